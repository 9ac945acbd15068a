/*
 * Adapts the toolkit's HTML window: anchors, font steps and link clicks are adjusted here and then
 * mostly handed to the base class.
 */
#include "ui/enhancedhtmlwindow.h"

#include "ui/uiutils.h"
#include "utils/datautils.h"

#include <wx/log.h>
#include <wx/settings.h>

namespace
{

// One row for each SetFontSize step; the seven columns are the point sizes for HTML font sizes 1
// to 7, as SetFonts expects.
const int kFontSizes[5][7] = {
    {6, 7, 9, 12, 14, 16, 19},   {8, 9, 12, 14, 16, 19, 22},  {9, 12, 14, 18, 24, 30, 36},
    {14, 16, 18, 24, 32, 38, 45}, {16, 20, 24, 32, 38, 45, 50},
};

}  // namespace

wxEnhancedHtmlWindow::wxEnhancedHtmlWindow(wxWindow* parent, int id, const wxPoint& position,
                                           const wxSize& size, long style)
    : wxHtmlWindow(parent, id, position, size, style, wxT("htmlWindow"))
{
    SetBorders(10);
}

bool wxEnhancedHtmlWindow::ScrollToAnchor(const wxString& anchor)
{
    // The base class logs a warning for an unknown anchor; here the caller learns of it from the
    // result alone.
    wxLogNull quiet;
    const bool found = wxHtmlWindow::ScrollToAnchor(anchor);
    if (found)
    {
        int x = 0, y = 0;
        GetViewStart(&x, &y);
        // The view start counts scroll units, not pixels, and -1 leaves the horizontal position
        // alone. An anchor at row 0 stays there.
        if (y > 0)
            Scroll(-1, y - 1);
    }
    return found;
}

void wxEnhancedHtmlWindow::ShowDisabled()
{
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    SetPage(wxT("<HTML><HEAD></HEAD><BODY BGCOLOR=\"#") + DataUtilities::ColourToHexString(face) +
            wxT("\"></BODY></HTML>"));
}

void wxEnhancedHtmlWindow::SetFontSize(int size)
{
    if (size < 0 || size > 4)
        return;
    SetFonts(wxEmptyString, wxEmptyString, kFontSizes[size]);
}

void wxEnhancedHtmlWindow::OnLinkClicked(const wxHtmlLinkInfo& link)
{
    const wxString target = link.GetHref();
    if (target.empty())
        return;
    // Without a colon this is the whole target, so a relative page name matches neither scheme and
    // goes to the base class. The test is exact: https goes there too.
    const wxString scheme = target.BeforeFirst(wxT(':'));
    if (scheme == wxT("http") || scheme == wxT("externalhttp"))
        UIUtilities::ViewHTMLFile(wxT("http:") + target.AfterFirst(wxT(':')));
    else
        wxHtmlWindow::OnLinkClicked(link);
}
