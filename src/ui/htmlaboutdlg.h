#ifndef QS_UI_HTMLABOUTDLG_H
#define QS_UI_HTMLABOUTDLG_H

// An About box: an HTML page above a "Close" button, sized to fit the page.
// Links to outside resources open in the user's browser through the
// launcher; other links load inside the box.

#include <wx/dialog.h>
#include <wx/html/htmlwin.h>

class wxAboutDialogHtmlWindow : public wxHtmlWindow
{
public:
    wxAboutDialogHtmlWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                            const wxSize& size, long style);

    // Where relative references of the page resolve (a folder, or an archive
    // location ending in "#zip:"), in place of the process's working folder.
    void SetBaseLocation(const wxString& location);

    void OnLinkClicked(const wxHtmlLinkInfo& link) override;
};

class wxHtmlAboutDialog : public wxDialog
{
public:
    wxHtmlAboutDialog() { Init(); }
    // baseLocation: see wxAboutDialogHtmlWindow::SetBaseLocation; empty
    // leaves relative references to the working folder.
    wxHtmlAboutDialog(const wxString& htmlText, const wxString& caption, wxWindow* parent,
                      const wxSize& htmlWindowSize, wxWindowID id = wxID_ANY,
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                      long style = wxDEFAULT_DIALOG_STYLE,
                      const wxString& baseLocation = wxEmptyString);

    bool Create(const wxString& htmlText, const wxString& caption, wxWindow* parent,
                const wxSize& htmlWindowSize, wxWindowID id = wxID_ANY,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxDEFAULT_DIALOG_STYLE, const wxString& baseLocation = wxEmptyString);

    void Init();
    void AddControls(wxWindow* parent);

    // Opens an outside link in the user's browser; false, after telling the
    // user, when no browser could be started.
    virtual bool ViewHTMLFile(const wxString& url);

    wxAboutDialogHtmlWindow* GetHtmlWindow() const { return m_htmlWindow; }

private:
    wxString m_htmlText;
    wxSize m_htmlWindowSize;
    wxString m_baseLocation;
    wxAboutDialogHtmlWindow* m_htmlWindow;
};

#endif
