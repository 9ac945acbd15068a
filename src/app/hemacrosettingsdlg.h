#ifndef QS_APP_HEMACROSETTINGSDLG_H
#define QS_APP_HEMACROSETTINGSDLG_H

// The "Macros" page of the settings dialog: the selected project's macros,
// edited on a copy that the dialog takes over on OK when it differs from the
// project's, and the project's preprocessor options, edited in place (the
// page remembers them so that Cancel can put them back).

#include "help/macrodb.h"

#include <wx/panel.h>

class heProject;
class wxListBox;
class wxTextCtrl;

class heMacroSettingsDialog : public wxPanel
{
    wxDECLARE_CLASS(heMacroSettingsDialog);

public:
    explicit heMacroSettingsDialog(wxWindow* parent);
    ~heMacroSettingsDialog() override;

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;
    void InitDialog() override;

    void CreateControls();
    void FillFromSelection();

    // Saves "macros.db" and "macros.h" of the selected project when its own
    // macro database is flagged modified.
    static bool SaveMacrosIfNecessary();

    // Whether a name can stand as a preprocessor macro name: a letter or
    // underscore, then letters, digits and underscores.
    static bool IsValidMacroName(const wxString& name);

    // The working copy.
    heMacroDb& GetMacroDb() { return m_macroDb; }

    // Puts the project's preprocessor options and its modified state back as
    // they were when the page was made.
    void RestoreProjectSettings();

    void OnUpdateAdd(wxUpdateUIEvent& event);
    void OnUpdateDelete(wxUpdateUIEvent& event);
    void OnUpdateRename(wxUpdateUIEvent& event);
    void OnUpdateSelectedProject(wxUpdateUIEvent& event);
    void OnUpdateName(wxUpdateUIEvent& event);
    void OnUpdateBody(wxUpdateUIEvent& event);
    void OnUpdateParameters(wxUpdateUIEvent& event);
    void OnUpdateDescription(wxUpdateUIEvent& event);
    void OnListSelect(wxCommandEvent& event);
    void OnAdd(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnRename(wxCommandEvent& event);

private:
    struct ProjectOptions
    {
        wxString customOptions;
        wxString quoteSymbol;
        bool usePreprocessor = false;
        bool useCStyleComments = false;
        bool operator!=(const ProjectOptions& other) const;
    };
    static ProjectOptions NoteProjectOptions(const heProject& project);

    // The macro shown in the fields, or null.
    heMacroDef* GetSelectedMacro() const;
    bool HasSelection() const;
    // Refuses a name that cannot be a macro name or that another macro of
    // the copy has (without regard to case); except does not count. True
    // when the name may be used; otherwise the user was told why.
    bool CheckNewName(const wxString& name, const heMacroDef* except, const wxString& caption);

    heMacroDb m_macroDb;
    heProject* m_project;       // selected when the page was made
    ProjectOptions m_original;
    bool m_originalModified;

    wxListBox* m_macroList;
    wxTextCtrl* m_nameField;
    wxTextCtrl* m_parametersField;
    wxTextCtrl* m_bodyField;
    wxTextCtrl* m_descriptionField;

    wxDECLARE_EVENT_TABLE();
};

#endif
