/*
 * Supplies colours as wxColour values or HTML text, tests for a dark system theme and asks the
 * user for a colour. System colours are read afresh on each call, so a change of theme shows in
 * the next result. The fixed colours come in separate functions for light and dark, and the caller
 * picks between them after UsingDarkTheme.
 */
#include "ui/uiutils_colours.h"

#include <wx/colordlg.h>
#include <wx/settings.h>

namespace
{

wxString HtmlColour(const wxColour& colour)
{
    return colour.GetAsString(wxC2S_HTML_SYNTAX);
}

}  // namespace

wxColour UIColourUtilities::GetSuitableThemedBorderColour()
{
    return wxColour(170, 156, 143);
}

wxString UIColourUtilities::GetHtmlSystemBackgroundColour()
{
    return HtmlColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
}

wxString UIColourUtilities::GetHtmlSystemTextColour()
{
    return HtmlColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
}

// The result holds only the attributes, such as bgcolor="#FFFFFF" text="#000000"; the caller
// supplies the tag around them.
wxString UIColourUtilities::GetHtmlSystemBodyColours()
{
    return wxT("bgcolor=\"") + GetHtmlSystemBackgroundColour() + wxT("\" text=\"") +
           GetHtmlSystemTextColour() + wxT("\"");
}

void UIColourUtilities::SetSuitablePanelBackgroundColour(wxWindow*) {}

bool UIColourUtilities::UsingDarkTheme()
{
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    // The channels are summed without weights: (80, 80, 80) gives 240 and is light, (79, 80, 80)
    // gives 239 and is dark.
    return window.Red() + window.Green() + window.Blue() < 240;
}

wxColour UIColourUtilities::GetWindowText2()
{
    return wxColour(96, 96, 96);
}

wxColour UIColourUtilities::GetWindowText2DarkTheme()
{
    return wxColour(160, 160, 160);
}

wxColour UIColourUtilities::GetWindowText3()
{
    return wxColour(wxT("#C00000"));
}

wxColour UIColourUtilities::GetWindowText3DarkTheme()
{
    return wxColour(wxT("#C00000"));
}

wxColour UIColourUtilities::GetGreySelectionBackground()
{
    return wxColour(230, 230, 230);
}

wxColour UIColourUtilities::GetGreySelectionBackgroundDarkTheme()
{
    return wxColour(40, 40, 40);
}

wxColour UIColourUtilities::GetGreySelectionOutline()
{
    return wxColour(200, 200, 200);
}

wxColour UIColourUtilities::GetColourFromUserEx(wxWindow* parent, const wxColour& initial,
                                                const wxString& caption)
{
    wxColourData data;
    data.SetChooseFull(true);
    // An invalid colour is not passed on, so the dialog then starts from its own default.
    if (initial.IsOk())
        data.SetColour(initial);
    wxColourDialog dialog(parent, &data);
    if (!caption.empty())
        dialog.SetTitle(caption);
    // Callers must test the result with IsOk to tell a cancelled dialog from a choice.
    if (dialog.ShowModal() != wxID_OK)
        return wxColour();
    return dialog.GetColourData().GetColour();
}
