#ifndef QS_APP_PROJECTSETTINGS_H
#define QS_APP_PROJECTSETTINGS_H

// The "Project" page of the settings dialog: the selected project's title,
// author, description, index file form, topic id start and page base name,
// its encodings dialog and the clean-up of redundant files.

#include <wx/panel.h>

class heProject;

class heProjectSettingsDialog : public wxPanel
{
public:
    explicit heProjectSettingsDialog(wxWindow* parent);

    void CreateControls();
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // Hands title, author and description to the project; true when one of
    // them changed.
    bool ApplyChanges();
    // Puts back what the page changed in the project while the dialog was
    // open (its encodings, with the keyword index rewritten in them, and the
    // modified flag), for a cancelled dialog.
    void RestoreProject();

    heProject* GetProject() const { return m_project; }

    void OnEditEncodings(wxCommandEvent& event);
    void OnCleanProject(wxCommandEvent& event);
    void UpdateIfProjectSelected(wxUpdateUIEvent& event);

    // Whether the project folder is the user's home folder, where a clean-up
    // would offer the user's own files for deletion.
    static bool IsHomeFolder(const wxString& folder);

private:
    heProject* m_project;
    wxString m_title;
    wxString m_author;
    wxString m_description;
    bool m_saveAsXML;

    // The project as the dialog found it.
    wxString m_openedHtmlEncoding;
    int m_openedCharset;
    int m_openedLanguage;
    bool m_openedModified;
    bool m_openedKeywordsChanged = false;
    bool m_encodingsEdited;

    wxDECLARE_CLASS(heProjectSettingsDialog);
    wxDECLARE_EVENT_TABLE();
};

#endif
