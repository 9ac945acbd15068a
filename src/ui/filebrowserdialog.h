/*
 * Wraps a wxFileBrowserWindow in a modal dialog and passes selection and property calls on to it.
 * Construct the dialog, call Create and check its result, set the initial selection, then call
 * ShowModal and read GetSelection if it returned wxID_OK. Derived dialogs adapt it through two
 * virtual methods that Create calls while it builds the layout.
 */
#ifndef QS_UI_FILEBROWSERDIALOG_H
#define QS_UI_FILEBROWSERDIALOG_H

// A modal dialog for picking one file with previews: an optional message,
// a file browser window and OK/Cancel.

#include "ui/filebrowser.h"

#include <wx/dialog.h>

class wxBoxSizer;

class wxFileBrowserDialog : public wxDialog
{
    wxDECLARE_CLASS(wxFileBrowserDialog);

public:
    // Only sets the fields. Create is a separate step because it calls CreateBrowserWindow and
    // OnAddCustomButtons, and virtual calls made from this constructor would not reach a derived
    // class's overrides.
    wxFileBrowserDialog() { Init(); }
    wxFileBrowserDialog(const wxFileBrowserDialog&) = delete;
    wxFileBrowserDialog& operator=(const wxFileBrowserDialog&) = delete;

    bool Create(wxWindow* parent, const wxString& title, const wxString& message = wxEmptyString,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxDEFAULT_DIALOG_STYLE, long browserStyle = wxFB_DEFAULT_STYLE,
                const wxString& filter = wxT("*.*"), int filterIndex = 0,
                wxFileBrowserCacheBase* cache = nullptr, wxFileBrowserWindowFactory* factory = nullptr);

    // An override may return its own browser class. Returning null makes Create fail.
    virtual wxFileBrowserWindow* CreateBrowserWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                     const wxSize& size, long style, long browserStyle,
                                                     const wxString& filter, int filterIndex,
                                                     wxFileBrowserCacheBase* cache,
                                                     wxFileBrowserWindowFactory* factory,
                                                     const wxString& name);
    // Lets a derived dialog add buttons after OK.
    virtual void OnAddCustomButtons(wxBoxSizer*) {}

    int ShowModal() override;

    // Before Create has made the browser this returns an empty string, and the two setters below
    // do nothing.
    wxString GetSelection() const { return m_browser ? m_browser->GetSelection() : wxString(); }
    void SetSelection(const wxString& path)
    {
        if (m_browser)
            m_browser->SetSelection(path);
    }
    void SetDirSelection(const wxString& path)
    {
        if (m_browser)
            m_browser->SetDirSelection(path);
    }
    void SetBrowserSize(const wxSize& size);
    wxFileBrowserWindow* GetFileBrowserWindow() const { return m_browser; }

    // The property calls go straight to the browser window, so Create must have succeeded first.
    wxVariant GetProperty(const wxString& name) const { return m_browser->GetProperty(name); }
    void SetProperty(const wxString& name, const wxVariant& value) { m_browser->SetProperty(name, value); }
    bool HasProperty(const wxString& name) const { return m_browser->HasProperty(name); }
    wxVariant* AddProperty(const wxString& name) { return m_browser->AddProperty(name); }
    wxVariant* FindProperty(const wxString& name) const { return m_browser->FindProperty(name); }
    void ClearProperties() { m_browser->ClearProperties(); }

    void OnOK(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnIdle(wxIdleEvent& event);

private:
    void Init();
    // Lets the selected file's plug-in know the dialog is active.
    void NotifyActivate();

    // A child window of this dialog, so the toolkit destroys it along with the dialog.
    wxFileBrowserWindow* m_browser;
    wxSize m_browserSize;
    // True from the start of ShowModal until the first idle event or the end of the modal run,
    // whichever comes first.
    bool m_firstIdle;

    wxDECLARE_EVENT_TABLE();
};

#endif
