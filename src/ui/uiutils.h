#ifndef QS_UI_UIUTILS_H
#define QS_UI_UIUTILS_H

// Static helpers shared by the windows of the application.

#include "ui/uiutils_colours.h"
#include "ui/uiutils_display.h"
#include "ui/uiutils_exec.h"
#include "ui/uiutils_hidpi.h"
#include "ui/uiutils_menus.h"
#include "ui/uiutils_text.h"
#include "ui/uiutils_windows.h"

#include <wx/dynarray.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxWindow;

// The operations by concern live in the bases (uiutils_*.h).
class UIUtilities : public UIMenuUtilities,
                    public UIWindowUtilities,
                    public UIColourUtilities,
                    public UITextUtilities,
                    public UIDisplayUtilities,
                    public UIExecUtilities
{
public:
    // Shows a local HTML file or an address in the user's browser. A
    // location without a URL scheme is a file path and is handed over as its
    // file: URL. False only when the browser could not be started.
    static bool ViewHTMLFile(const wxString& location);
    // True when text starts with a URL scheme ("https:", "mailto:"): a
    // letter, then at least one more letter, digit, "+", "-" or ".", then
    // ":". One letter is a drive, not a scheme.
    static bool HasURLScheme(const wxString& text);

    // Gives a window the variant named by the "WindowVariant" system option,
    // else the small one. Call it before the window is created.
    static bool SetStandardWindowVariant(wxWindow* window);

    // The border style of the editing controls: the themed border.
    static long GetControlBorderStyle();

    // Shows a top-level window and returns once it is on the screen, or
    // after waitMilliseconds at most. Under a window manager the toolkit
    // maps a first window later, in its own time; a modal dialog shown over
    // it before then ends up beneath it.
    static void ShowOnScreen(wxWindow* window, int waitMilliseconds = 3000);

    // A menu label with its accelerator after a tab; the alternative
    // accelerator is not part of the label.
    static wxString MakeAccelerator(const wxString& label, const wxString& alternativeAccelerator,
                                    const wxString& accelerator);

private:
    UIUtilities() = delete;
};

// The maker-prefixed home of some UIUtilities operations.
class CorvanticUI : public UIAcceleratorUtilities,
                    public UIWindowPointUtilities,
                    public UICharacterSetUtilities
{
public:
    static long GetControlBorderStyle();
    static wxString MakeAccelerator(const wxString& label, const wxString& alternativeAccelerator,
                                    const wxString& accelerator);

private:
    CorvanticUI() = delete;
};

// Pixel scaling. This platform scales for the program, so sizes pass unchanged.
class HiDPI : public HiDPIUtilities
{
public:
    static int Scale(int value, const wxWindow* window = nullptr);
    static wxSize Scale(const wxSize& size, const wxWindow* window = nullptr);

    // The nearest smaller-or-equal and larger-or-equal of the widths (their
    // indices, -1 for none) with their distances in percent of width; false
    // for a width of 0 or no candidates.
    static bool FindNearestWidths(const wxArrayInt& widths, int width, int& smaller,
                                  int& smallerPercent, int& larger, int& largerPercent);
    // Which of the two the bitmap scale settings choose: 0 the smaller, 1 the
    // larger, -1 neither.
    static int ChooseNearest(bool hasSmaller, int smallerPercent, bool hasLarger,
                             int largerPercent);
    // The chosen width as a square size, or the size itself.
    static wxSize FindNearestSize(const wxSize& size, const wxArrayInt& widths);
    static wxSize FindNearestStandardSize(const wxSize& size);

private:
    HiDPI() = delete;
};

#endif
