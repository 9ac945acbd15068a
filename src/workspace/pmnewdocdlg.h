#ifndef QS_WORKSPACE_PMNEWDOCDLG_H
#define QS_WORKSPACE_PMNEWDOCDLG_H

// The New Document dialog: a type of any visible document template, a
// title, and whether the new document goes under the tree's selection or
// beside it.

#include <wx/dialog.h>

class pmDocument;
class pmDocumentTemplate;
class pmMultiDocumentContainerWindow;
class wxCheckBox;
class wxListBox;
class wxStaticText;
class wxTextCtrl;

class pmNewDocumentDialog : public wxDialog
{
public:
    enum
    {
        MAX_TEMPLATES = 50
    };

    explicit pmNewDocumentDialog(wxWindow* parent);

    // The document that will receive the new one, or null.
    pmDocument* FindParentDocument();
    void WriteDescription();
    // Makes the document after OK; null when nothing was made.
    pmDocument* CreateDocument(pmMultiDocumentContainerWindow* where);

    // The child of parent with that title (any case); null when none.
    static pmDocument* FindSiblingTitled(pmDocument* parent, const wxString& title);

    // The template of a list row; null outside the table.
    pmDocumentTemplate* GetRowTemplate(int row) const;
    int GetRowCount() const { return m_templateCount; }
    pmDocumentTemplate* GetChosenTemplate() const { return m_chosenTemplate; }
    wxListBox* GetTypeList() const { return m_typeList; }
    wxTextCtrl* GetTitleCtrl() const { return m_titleCtrl; }
    wxStaticText* GetDescriptionCtrl() const { return m_description; }
    wxCheckBox* GetCreateAsChildCtrl() const { return m_createAsChild; }

    void OnOK(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnCreateAsChild(wxCommandEvent& event);

private:
    void CreateControls(const wxString& term);
    // False when the title is a sibling's already and the writer chose to
    // change it.
    bool ConfirmTitle();

    pmDocumentTemplate* m_templates[MAX_TEMPLATES];
    int m_templateCount = 0;
    pmDocumentTemplate* m_chosenTemplate = nullptr;
    wxListBox* m_typeList = nullptr;
    wxTextCtrl* m_titleCtrl = nullptr;
    wxStaticText* m_description = nullptr;
    wxCheckBox* m_createAsChild = nullptr;

    wxDECLARE_EVENT_TABLE();
};

#endif
