#ifndef QS_APP_HETEMPLATEDLG_H
#define QS_APP_HETEMPLATEDLG_H

// The template browser: one tab per folder of templates (the application's
// "Templates" folder, its sub-folders, and the user's custom folder), the
// templates as icons, and a preview of the selected one.

#include <wx/dialog.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/panel.h>

class wxHtmlWindow;
class wxNotebook;

enum
{
    heTEMPLATE_PROJECT = 1,   // ".htb" project templates
    heTEMPLATE_PAGE = 2       // ".htd" page templates
};

class heTemplateDialog : public wxDialog
{
public:
    heTemplateDialog(const wxString& templateFilename, int flags, wxWindow* parent,
                     wxWindowID id = wxID_ANY, const wxString& title = _("Choose a template"),
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                     long style = wxDEFAULT_DIALOG_STYLE);
    ~heTemplateDialog() override;

    bool AddControls(wxWindow* parent);
    bool AddTemplateGroups();

    wxString GetTemplateFilename() const { return m_templateFilename; }
    void SetTemplateFilename(const wxString& filename) { m_templateFilename = filename; }
    int GetFlags() const { return m_flags; }
    wxHtmlWindow* GetInfoWindow() const { return m_previewWindow; }
    wxNotebook* GetNotebook() const { return m_notebook; }

    static wxString GenerateBlankHtml();
    static wxString GenerateHtml(const wxString& path, const wxString& description, int kind);

    static heTemplateDialog* GetTemplateDialog() { return ms_templateDialog; }

    void OnHelp(wxCommandEvent& event);

protected:
    wxNotebook* m_notebook;
    wxHtmlWindow* m_previewWindow;
    wxString m_templateFilename;
    int m_flags;

    static heTemplateDialog* ms_templateDialog;

    wxDECLARE_EVENT_TABLE();
};

class heTemplatePanel : public wxPanel
{
public:
    heTemplatePanel(bool custom, const wxString& folder, wxWindow* parent, wxWindowID id = wxID_ANY);
    ~heTemplatePanel() override;

    // Fills the list; true when it selected the dialog's template.
    bool DisplayFiles();
    void AddControls();

    const wxString& GetFolder() const { return m_folder; }
    wxListCtrl* GetListCtrl() const { return m_listCtrl; }

    void OnBrowse(wxCommandEvent& event);
    void OnFileSelected(wxListEvent& event);
    void OnFileDeselected(wxListEvent& event);

    // Previews one template as a selection of it does; kind is the item data.
    void PreviewTemplate(const wxString& label, int kind);
    // A page template's bytes as the preview shows them: the selected
    // project's HTML encoding, else one character per byte up to a zero byte.
    static wxString DecodePageTemplate(const std::string& bytes, const wxString& encoding);

protected:
    // The file of a listed label; the label dropped its extension's case.
    wxString FindTemplateFile(const wxString& label, const wxString& extension) const;

    wxString m_folder;
    bool m_custom;
    wxImageList m_imageList;
    wxListCtrl* m_listCtrl;

    wxDECLARE_EVENT_TABLE();
};

#endif
