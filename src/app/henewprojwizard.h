#ifndef QS_APP_HENEWPROJWIZARD_H
#define QS_APP_HENEWPROJWIZARD_H

// The new-project wizard: step one asks for the project's name, file, author
// and description; step two whether the project starts blank, from a project
// template or from an MS HTML Help project. Finish fills the help project the
// caller handed in and registers it with the project manager.

#include "ui/scrollwizard.h"

#include <wx/weakref.h>
#include <wx/object.h>

class heProject;

// The controls of the two steps.
enum
{
    heID_NEWPROJ_PROJECT_NAME = 8001,
    heID_NEWPROJ_AUTHOR = 8002,
    heID_NEWPROJ_FILENAME = 8003,
    heID_NEWPROJ_CHOOSE_FILENAME = 8004,
    heID_NEWPROJ_DESCRIPTION = 8005,
    heID_NEWPROJ_USE_TEMPLATE = 8050,
    heID_NEWPROJ_CHOOSE_TEMPLATE = 8051,
    heID_NEWPROJ_TEMPLATE_NAME = 8052,
    heID_NEWPROJ_IMPORT_HHP = 8053,
    heID_NEWPROJ_CHOOSE_HHP = 8054,
    heID_NEWPROJ_HHP_NAME = 8055,
    heID_NEWPROJ_BLANK = 8056,
    heID_NEWPROJ_MISSING = 8057 // says what Finish still waits for
};
class heNewProjectWizardStartPage;
class heNewProjectWizardTemplatePage;

class heNewProjectWizardDialog : public wxScrollingWizard
{
public:
    heNewProjectWizardDialog() = default;

    void DoCreateControls() override;
    void OnHelp(wxCommandEvent& event);
    // Finish waits until the chosen way has its file.
    void OnUpdateForward(wxUpdateUIEvent& event);

    wxDECLARE_EVENT_TABLE();
};

class heNewProjectWizardStartPage : public wxWizardPage
{
public:
    explicit heNewProjectWizardStartPage(wxWizard* parent);

    void CreateControls();
    wxWizardPage* GetPrev() const override { return nullptr; }
    wxWizardPage* GetNext() const override;

    void OnWizardPageChanging(wxWizardEvent& event);
    void OnChooseFilename(wxCommandEvent& event);
    void OnProjectNameChanged(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};

class heNewProjectWizardTemplatePage : public wxWizardPage
{
public:
    explicit heNewProjectWizardTemplatePage(wxWizard* parent);

    void CreateControls();
    wxWizardPage* GetPrev() const override;
    wxWizardPage* GetNext() const override { return nullptr; }
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // What the chosen way still lacks before Finish can make the project
    // (a template, an HHP file), as the page says it; empty when nothing.
    wxString GetMissingChoice() const;

    void OnWizardPageChanging(wxWizardEvent& event);
    void OnChooseTemplate(wxCommandEvent& event);
    void OnChooseHHP(wxCommandEvent& event);
    void OnUpdateTemplateSelected(wxUpdateUIEvent& event);
    void OnUpdateHHPSelected(wxUpdateUIEvent& event);
    void OnUpdateMissing(wxUpdateUIEvent& event);

    wxDECLARE_EVENT_TABLE();
};

class heNewProjectWizard : public wxObject
{
public:
    heNewProjectWizard(wxWindow* parent, heProject* project);
    ~heNewProjectWizard() override;

    // Runs the wizard modally from firstPage (the start page when null) and
    // makes the project; false when cancelled or nothing was made.
    bool Run(wxWizardPage* firstPage = nullptr);

    static heNewProjectWizard* GetNewProjectWizard() { return m_newProjectWizard; }

    // Presets step two to the MS HTML Help import, before Run.
    void ChooseImportHHP();

    // The proposed project file: "unnamed/unnamed.qsx" below home, with the
    // first number that names neither an existing folder nor file.
    static wxString DefaultProjectFilename(const wxString& home);
    // The same named after the project: "brew-master/brew-master.qsx" for
    // "Brew Master" (letters and digits kept, lower case, other runs one
    // hyphen); "unnamed" when nothing is left.
    static wxString DefaultProjectFilename(const wxString& home, const wxString& projectName);

    heNewProjectWizardDialog* GetDialog() const { return m_dialog; }
    heNewProjectWizardStartPage* GetStartPage() const { return m_startPage; }
    heNewProjectWizardTemplatePage* GetTemplatePage() const { return m_templatePage; }

    // The answers, bound to the pages' controls.
    wxString m_projectName;
    wxString m_author;
    wxString m_description;
    wxString m_projectFilename;
    wxString m_templatePath;
    wxString m_templateName;
    wxString m_hhpFilename;
    bool m_useTemplate;
    bool m_importHHP;
    bool m_blankProject;
    // An existing file the user agreed to replace with the new index.
    wxString m_replaceConfirmed;
    // Until the writer picks a file, its name follows the project name.
    bool m_filenameChosen = false;

protected:
    bool MakeRoom();
    bool MakeBlank();
    bool MakeFromTemplate();
    bool MakeFromHHP();
    void ExpandHelpRoot();
    // Step one's name, author and description (and file) into the project.
    void ApplyAnswers(bool withFilename);
    static void RepaintTopWindow();

    // The window's own work (the progress of an import lets events run)
    // may have destroyed it by the time the wizard goes.
    wxWeakRef<heNewProjectWizardDialog> m_dialog;
    heNewProjectWizardStartPage* m_startPage;
    heNewProjectWizardTemplatePage* m_templatePage;
    heProject* m_project;

    static heNewProjectWizard* m_newProjectWizard;
};

#endif
