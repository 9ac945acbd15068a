#ifndef QS_UI_UIUTILS_COLOURS_H
#define QS_UI_UIUTILS_COLOURS_H

// Colour helpers of UIUtilities: system colours as HTML text, the dark theme
// test, fixed theme colours and the colour dialog. Reach them as
// UIUtilities::.

#include <wx/colour.h>
#include <wx/string.h>

class wxWindow;

class UIColourUtilities
{
public:
    static wxColour GetSuitableThemedBorderColour();

    // "#RRGGBB" of the system window and window text colours.
    static wxString GetHtmlSystemBackgroundColour();
    static wxString GetHtmlSystemTextColour();
    // bgcolor="..." text="..." for an HTML body.
    static wxString GetHtmlSystemBodyColours();

    // Panels keep the theme's background on this platform.
    static void SetSuitablePanelBackgroundColour(wxWindow* window);

    // True when the system window colour is dark (channel sum below 240).
    static bool UsingDarkTheme();

    static wxColour GetWindowText2();
    static wxColour GetWindowText2DarkTheme();
    static wxColour GetWindowText3();
    static wxColour GetWindowText3DarkTheme();
    static wxColour GetGreySelectionBackground();
    static wxColour GetGreySelectionBackgroundDarkTheme();
    static wxColour GetGreySelectionOutline();

    // The full colour dialog; an invalid colour when it is cancelled.
    static wxColour GetColourFromUserEx(wxWindow* parent, const wxColour& initial,
                                        const wxString& caption = wxEmptyString);

protected:
    UIColourUtilities() = delete;
};

#endif
