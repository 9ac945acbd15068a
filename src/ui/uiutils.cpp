/*
 * Implements the helpers for opening documents in the browser, preparing and showing windows, and
 * building menu labels, plus pixel scaling that leaves values unchanged. The functions keep no
 * state between calls. Most return at once, but ShowOnScreen runs the event loop while it waits,
 * so other handlers can run before it returns.
 */
#include "ui/uiutils.h"

#include "utils/launcher.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/math.h>
#include <wx/sysopt.h>
#include <wx/time.h>
#include <wx/utils.h>
#include <wx/window.h>

bool UIUtilities::ViewHTMLFile(const wxString& location)
{
    wxString url = location;
    // An address of any scheme ("mailto:" too) stays an address.
    if (!HasURLScheme(url))
        url = wxFileSystem::FileNameToURL(wxFileName(url, wxPATH_NATIVE));
    // The launcher passes the URL as one argument, so no character in a file
    // name can change what is started.
    return qsGetLauncher().OpenURL(url);
}

bool UIUtilities::HasURLScheme(const wxString& text)
{
    const size_t colon = text.find(wxT(':'));
    // A colon at index 1, as in "C:\a.html", marks a drive, and one at index 0 has no scheme
    // before it.
    if (colon == wxString::npos || colon < 2 || !wxIsascii(text[0]) || !wxIsalpha(text[0]))
        return false;
    for (size_t i = 1; i < colon; i++)
    {
        const wxUniChar c = text[i];
        // The ASCII test comes first because the wide character test may accept accented letters.
        // A path such as "notes/a:b" fails here on its slash.
        if (!c.IsAscii() || !(wxIsalnum(c) || c == wxT('+') || c == wxT('-') || c == wxT('.')))
            return false;
    }
    return true;
}

bool UIUtilities::SetStandardWindowVariant(wxWindow* window)
{
    const wxString option = wxT("WindowVariant");
    // The option must hold the number of a wxWindowVariant value, since it is cast as it is.
    const wxWindowVariant variant =
        wxSystemOptions::HasOption(option)
            ? static_cast<wxWindowVariant>(wxSystemOptions::GetOptionInt(option))
            : wxWINDOW_VARIANT_SMALL;
    window->SetWindowVariant(variant);
    return true;
}

// Waits for the show event by yielding in short steps until the deadline. The window must outlive
// the wait, as it is used again afterwards.
void UIUtilities::ShowOnScreen(wxWindow* window, int waitMilliseconds)
{
    if (!window)
        return;
    bool mapped = false;
    auto noteShown = [&mapped](wxShowEvent& event) {
        if (event.IsShown())
            mapped = true;
        event.Skip();
    };
    // Bound first: without a window manager the event comes within Show.
    window->Bind(wxEVT_SHOW, noteShown);
    window->Show(true);
    const wxMilliClock_t until = wxGetLocalTimeMillis() + waitMilliseconds;
    // A wait of 0 skips the loop, and without an application object there is nothing to yield to.
    while (!mapped && wxTheApp && wxGetLocalTimeMillis() < until)
    {
        // True makes a nested call return quietly when a yield is already running.
        wxTheApp->Yield(true);
        if (!mapped)
            wxMilliSleep(5);
    }
    // The handler refers to the local flag, so it must go before the function returns. Unbind
    // finds it by the same functor object, which is why the lambda has a name.
    window->Unbind(wxEVT_SHOW, noteShown);
}

long UIUtilities::GetControlBorderStyle()
{
    return wxBORDER_THEME;
}

wxString UIUtilities::MakeAccelerator(const wxString& label, const wxString&,
                                      const wxString& accelerator)
{
    // No tab is added for an empty accelerator. "Open" with "Ctrl+O" gives "Open", a tab, then
    // "Ctrl+O".
    if (accelerator.empty())
        return label;
    return label + wxT("\t") + accelerator;
}

long CorvanticUI::GetControlBorderStyle()
{
    return UIUtilities::GetControlBorderStyle();
}

wxString CorvanticUI::MakeAccelerator(const wxString& label,
                                      const wxString& alternativeAccelerator,
                                      const wxString& accelerator)
{
    return UIUtilities::MakeAccelerator(label, alternativeAccelerator, accelerator);
}

int HiDPI::Scale(int value, const wxWindow*)
{
    return wxRound(static_cast<double>(value));
}

wxSize HiDPI::Scale(const wxSize& size, const wxWindow* window)
{
    // The default size is a marker for "unspecified", not a measure, so it must never be scaled.
    if (size == wxDefaultSize)
        return size;
    return wxSize(Scale(size.x, window), Scale(size.y, window));
}
