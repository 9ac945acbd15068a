#ifndef QS_UI_ENHANCEDHTMLWINDOW_H
#define QS_UI_ENHANCEDHTMLWINDOW_H

// An HTML window that opens web links in the browser, shows an empty
// disabled page and offers five font size steps.

#include <wx/html/htmlwin.h>

class wxEnhancedHtmlWindow : public wxHtmlWindow
{
public:
    wxEnhancedHtmlWindow(wxWindow* parent, int id = wxID_ANY,
                         const wxPoint& position = wxDefaultPosition,
                         const wxSize& size = wxDefaultSize, long style = wxHW_DEFAULT_STYLE);

    // Scrolls to the anchor, one line less far when that is possible, so the
    // anchor's line is not flush against the top.
    bool ScrollToAnchor(const wxString& anchor);
    // An empty page in the button face colour.
    void ShowDisabled();
    // Font size steps 0 (smallest) to 4; other values are ignored.
    void SetFontSize(int size);

    void OnLinkClicked(const wxHtmlLinkInfo& link) override;
};

#endif
