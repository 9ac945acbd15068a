#ifndef QS_PAGES_HEHTMLWINDOW_H
#define QS_PAGES_HEHTMLWINDOW_H

// The page view's preview: the page's output at the text size the settings
// choose; a link to another page of the project shows that page instead of
// loading its file.

#include <wx/html/htmlwin.h>

class pmContainerWindow;

class heHtmlWindow : public wxHtmlWindow
{
public:
    heHtmlWindow(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = wxHW_SCROLLBAR_AUTO);
    ~heHtmlWindow() override = default;

    // 0 to 4, as "Style/HtmlPreviewSize"; other values are taken as the
    // nearest end.
    void SetFontSize(int size);
    void SetContainerWindow(pmContainerWindow* container) { m_container = container; }
    pmContainerWindow* GetContainerWindow() const { return m_container; }

    void OnLinkClicked(const wxHtmlLinkInfo& link) override;
    bool ScrollToAnchor(const wxString& anchor);
    void ShowDisabled();
    // Shows a page's output file read in the given encoding, its links and
    // pictures relative to the file's folder; false when it cannot be read.
    bool ShowOutputFile(const wxString& path, const wxString& encoding);

private:
    pmContainerWindow* m_container;
};

// The seven point sizes of HTML font sizes 1 to 7 for a preview size.
const int* heGetPreviewFontSizes(int size);

// A link of a preview page as the project names page outputs: the part
// before "#" with escapes decoded and "." and ".." steps resolved. False
// (nothing to look up) for a link within the page, an address with a
// scheme, an absolute path or one that climbs out of the project.
bool heResolvePreviewLink(const wxString& href, wxString& page, wxString& anchor);

#endif
