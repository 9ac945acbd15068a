/*
 * Asks for a new project's details on two wizard pages, then makes the project blank, from a
 * template or by importing an HHP file. heNewProjectWizard holds the answers; validators copy them
 * between controls and members, and the pages reach it through one static pointer that must be set
 * before they are built. Run shows the dialog and, once it is finished, hands over to one of three
 * Make methods. These fill the project passed to the constructor, register it with the project
 * manager and unregister it if a later step fails. The template and import branches also take away
 * the files they had written.
 */
#include "app/henewprojwizard.h"

#include "app/heprogressdlg.h"
#include "app/hetemplatedlg.h"
#include "app/htmleditor.h"
#include "app/htmlframe.h"
#include "framework/pmlistof.h"
#include "framework/pmprojman.h"
#include "help/heprogress.h"
#include "help/heproject.h"
#include "help/heservices.h"
#include "ui/paintwhile.h"
#include "ui/uiutils.h"
#include "utils/busy.h"
#include "utils/checkedcast.h"
#include "utils/fileutils.h"
#include "utils/prompt.h"

#include <wx/button.h>
#include <wx/dir.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/valgen.h>
#include <wx/valtext.h>

#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

namespace
{

heAppCore* App()
{
    return heGetAppCore();
}

// A null window is let through, so callers can pass a FindWindow result unchecked. The help text
// is set in either case, the tooltip only when the application uses tooltips.
void SetHelp(wxWindow* window, const wxString& text)
{
    if (!window)
        return;
    window->SetHelpText(text);
    if (App() && App()->UsingTooltips())
        window->SetToolTip(text);
}

// Dereferences the static pointer without a check, so it may be called only while a wizard exists:
// the constructor sets the pointer and the destructor clears it. The dialog's own handlers, OnHelp
// and OnUpdateForward, test the pointer themselves.
heNewProjectWizard& Wizard()
{
    return *heNewProjectWizard::GetNewProjectWizard();
}

void WizardMessage(const wxString& message, wxWindow* parent)
{
    qsAsk(message, _("New Project Wizard"), wxOK | wxICON_EXCLAMATION, parent);
}

// What a branch wrote into the project folder, so that a branch that fails
// can take it away again: the whole folder when the branch made it, else
// the files and folders that were not there before.
class FolderSnapshot
{
public:
    // Must be built before the branch writes anything, because whatever is found now counts as
    // there before. Only paths are kept, not contents: a file that already existed is left by
    // Restore as the branch wrote it.
    explicit FolderSnapshot(const wxString& folder) : m_folder(folder)
    {
        m_existed = !folder.empty() && wxFileName::DirExists(folder);
        if (m_existed)
            List(m_before);
    }

    // Takes away what was made since. It touches no window and logs
    // nothing, so that it may run on a thread of its own.
    void Restore() const
    {
        // An empty name also leaves m_existed false, so without this return it would be treated as
        // a folder that the branch had made.
        if (m_folder.empty())
            return;
        const std::filesystem::path folder(std::string(m_folder.utf8_str()));
        std::error_code error;
        if (!m_existed)
        {
            // The folder was not there before, so all of it goes. symlink_status looks at the
            // entry itself, so a link standing in its place is not taken for a directory and
            // stays.
            if (std::filesystem::is_directory(std::filesystem::symlink_status(folder, error)))
                std::filesystem::remove_all(folder, error);
            return;
        }
        wxArrayString now;
        List(now);
        std::set<wxString> before(m_before.begin(), m_before.end());
        // Deepest first, so that folders are empty when their turn comes;
        // a link is removed, never what it leads to.
        for (size_t i = now.GetCount(); i-- > 0;)
            if (!before.count(now[i]))
                std::filesystem::remove_all(std::filesystem::path(std::string(now[i].utf8_str())), error);
    }

private:
    // Files and folders below the folder; links are listed, never followed.
    void List(wxArrayString& paths) const
    {
        // The error_code forms report failure without throwing, so a missing or unreadable folder
        // cannot end the constructor or Restore with an exception.
        std::error_code error;
        std::filesystem::recursive_directory_iterator it(std::string(m_folder.utf8_str()), error), end;
        for (; !error && it != end; it.increment(error))
            paths.Add(wxString::FromUTF8(it->path().string()));
        // Restore depends on this order. A folder's path is the beginning of the paths below it
        // and so sorts before them: "a", "a/b", "a/b/c". Walking the list backwards then meets
        // "a/b/c" first and "a" last.
        paths.Sort();
    }

    wxString m_folder;
    bool m_existed = false;
    wxArrayString m_before;
};

// Whether path is the index file of a project that is open now.
bool IsOpenProjectIndex(const wxString& path)
{
    // Without a manager no project can be open. Projects that have no filename yet are skipped,
    // and SameAs compares normalised paths, so two spellings of one file still match.
    pmProjectManager* manager = pmGetProjectManager();
    if (!manager)
        return false;
    const wxFileName wanted(path);
    for (pmProject* project : pmListOf<pmProject>(manager->GetProjects()))
    {
        if (!project->GetFilename().empty() && wxFileName(project->GetFilename()).SameAs(wanted))
            return true;
    }
    return false;
}
} // namespace

// ---- the dialog ----

wxBEGIN_EVENT_TABLE(heNewProjectWizardDialog, wxScrollingWizard)
    EVT_BUTTON(wxID_HELP, heNewProjectWizardDialog::OnHelp)
    EVT_UPDATE_UI(wxID_FORWARD, heNewProjectWizardDialog::OnUpdateForward)
wxEND_EVENT_TABLE()

void heNewProjectWizardDialog::DoCreateControls()
{
    // The base class has to make the buttons first, or FindWindow would find none of them to give
    // a help text to.
    wxScrollingWizard::DoCreateControls();
    const struct
    {
        int id;
        const wxChar* text;
    } texts[] = {
        {wxID_HELP, wxT("Shows the online help for the current wizard dialog.")},
        {wxID_BACKWARD, wxT("Returns to the previous step in the wizard.")},
        {wxID_FORWARD, wxT("Goes to the next step in the wizard, or finishes the wizard.")},
        {wxID_CANCEL, wxT("Cancels the wizard.")},
    };
    for (const auto& text : texts)
        SetHelp(FindWindow(text.id), text.text);
}

void heNewProjectWizardDialog::OnHelp(wxCommandEvent&)
{
    // The dialog is destroyed with a delay and can outlive the wizard object, hence the test
    // before Wizard() is used. The help topic follows from the page that is showing.
    if (!heNewProjectWizard::GetNewProjectWizard())
        return;
    if (GetCurrentPage() == Wizard().GetStartPage())
        heGetAppServices().ShowHelp(wxT("New Project Wizard Start Page"), this);
    else if (GetCurrentPage() == Wizard().GetTemplatePage())
        heGetAppServices().ShowHelp(wxT("New Project Wizard Finish Page"), this);
}

void heNewProjectWizardDialog::OnUpdateForward(wxUpdateUIEvent& event)
{
    heNewProjectWizard* wizard = heNewProjectWizard::GetNewProjectWizard();
    // The button is disabled only on the template page, and only while a choice is missing there.
    // The start page leaves it enabled and explains what is wrong when the user tries to go on.
    event.Enable(!wizard || GetCurrentPage() != wizard->GetTemplatePage() ||
                 wizard->GetTemplatePage()->GetMissingChoice().empty());
}

// ---- step one ----

wxBEGIN_EVENT_TABLE(heNewProjectWizardStartPage, wxWizardPage)
    EVT_WIZARD_PAGE_CHANGING(wxID_ANY, heNewProjectWizardStartPage::OnWizardPageChanging)
    EVT_BUTTON(heID_NEWPROJ_CHOOSE_FILENAME, heNewProjectWizardStartPage::OnChooseFilename)
    EVT_TEXT(heID_NEWPROJ_PROJECT_NAME, heNewProjectWizardStartPage::OnProjectNameChanged)
wxEND_EVENT_TABLE()

heNewProjectWizardStartPage::heNewProjectWizardStartPage(wxWizard* parent) : wxWizardPage(parent)
{
    // Keeps command events of the page's controls from travelling on to the wizard dialog and the
    // windows above it; the page's own event table still gets them.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    // No project name has been typed yet, so the suggestion is unnamed/unnamed.qsx below the home
    // folder, or unnamed1/unnamed1.qsx if a folder "unnamed" is already there.
    Wizard().m_projectFilename = heNewProjectWizard::DefaultProjectFilename(wxGetUserHome(wxEmptyString));
    CreateControls();
}

wxWizardPage* heNewProjectWizardStartPage::GetNext() const
{
    // Looked up on each call and not stored, because the template page does not exist yet when
    // this page is built.
    return Wizard().GetTemplatePage();
}

void heNewProjectWizardStartPage::CreateControls()
{
    heNewProjectWizard& wizard = Wizard();
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    const wxString intro = wxString(_("This wizard takes you through two simple steps to create a\n")) +
                           _("new Quillstack project.\n") + wxT("\n") +
                           _("To begin, please enter the name of the project, the project filename,\n") +
                           _("and some further optional details. Please create the project file\n") +
                           _("in its own directory, to avoid confusion with other files.");
    sizer->Add(new wxStaticText(this, wxID_STATIC, intro), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    sizer->Add(5, 5);

    // Each label is made just before its field. Creation order is the tab order, and the key
    // marked with & in a label moves the focus to the control that follows it.
    auto label = [&](const wxString& text) {
        sizer->Add(new wxStaticText(this, wxID_STATIC, text), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    };
    label(_("&Project name:"));
    wxTextCtrl* name = new wxTextCtrl(this, heID_NEWPROJ_PROJECT_NAME, wxEmptyString, wxDefaultPosition,
                                      wxSize(310, -1));
    sizer->Add(name, 0, wxEXPAND | wxALL, 5);

    label(_("Project &filename:"));
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(row, 0, wxEXPAND);
    // Read-only, so the filename changes in two ways only: it follows the project name through
    // OnProjectNameChanged, or it comes from the Choose button.
    wxTextCtrl* file = new wxTextCtrl(this, heID_NEWPROJ_FILENAME, wxEmptyString, wxDefaultPosition,
                                      wxSize(110, -1), wxTE_READONLY);
    row->Add(file, 1, wxEXPAND | wxALL, 5);
    wxButton* choose = new wxButton(this, heID_NEWPROJ_CHOOSE_FILENAME, _("Ch&oose..."));
    row->Add(choose, 0, wxALL, 5);

    label(_("&Author name:"));
    wxTextCtrl* author = new wxTextCtrl(this, heID_NEWPROJ_AUTHOR, wxEmptyString, wxDefaultPosition,
                                        wxSize(80, -1));
    sizer->Add(author, 0, wxEXPAND | wxALL, 5);

    label(_("Project &description:"));
    wxTextCtrl* description = new wxTextCtrl(this, heID_NEWPROJ_DESCRIPTION, wxEmptyString,
                                             wxDefaultPosition, wxSize(80, 50),
                                             wxTE_MULTILINE | wxTE_RICH);
    sizer->Add(description, 1, wxEXPAND | wxALL, 5);

    SetHelp(name, wxT("Enter the project name here."));
    SetHelp(author, wxT("Enter your name here."));
    SetHelp(description, wxT("Enter your project description here."));
    SetHelp(file, wxT("Displays the project filename."));
    SetHelp(choose, wxT("Click to choose a project filename."));

    // The validators keep pointers to the wizard's members, so the wizard must live as long as the
    // page moves data. The members get the typed text only when the page is transferred, not with
    // each key.
    name->SetValidator(wxTextValidator(wxFILTER_NONE, &wizard.m_projectName));
    file->SetValidator(wxTextValidator(wxFILTER_NONE, &wizard.m_projectFilename));
    author->SetValidator(wxTextValidator(wxFILTER_NONE, &wizard.m_author));
    description->SetValidator(wxTextValidator(wxFILTER_NONE, &wizard.m_description));
    SetSizer(sizer);
    sizer->Fit(this);
}

void heNewProjectWizardStartPage::OnWizardPageChanging(wxWizardEvent& event)
{
    // wxWizard transfers the page's fields before it sends this event, so the members already hold
    // what the page shows. The checks run from cheap to intrusive: empty answers, an open project,
    // a lock held elsewhere, and only then the question about replacing. That way nobody is asked
    // to confirm a file that would be refused anyway. Each veto keeps the user on this page.
    heNewProjectWizard& wizard = Wizard();
    if (wizard.m_projectName.empty())
    {
        WizardMessage(_("Please enter a project name."), this);
        event.Veto();
        if (wxWindow* field = FindWindow(heID_NEWPROJ_PROJECT_NAME))
            field->SetFocus();
        return;
    }
    if (wizard.m_projectFilename.empty())
    {
        WizardMessage(_("Please enter a filename."), this);
        event.Veto();
        if (wxWindow* field = FindWindow(heID_NEWPROJ_FILENAME))
            field->SetFocus();
        return;
    }
    // The index of an open project is never replaced: closing it to make
    // room would otherwise delete it.
    if (IsOpenProjectIndex(wizard.m_projectFilename))
    {
        WizardMessage(wxString::Format(_("%s is the project file of an open project.\nPlease choose another filename."),
                                       wizard.m_projectFilename),
                      this);
        event.Veto();
        return;
    }
    // Nor is the index of a project another instance edits.
    pmLockHolder holder;
    // The probe also fills in holder, which is read only in this case, to tell the user who has
    // the project open.
    if (pmProjectLock::Probe(wizard.m_projectFilename, &holder) == pmLOCK_HELD_ELSEWHERE)
    {
        WizardMessage(wxString::Format(_("%s is the project file of a project open for editing in "
                                         "%s.\nPlease choose another filename."),
                                       wizard.m_projectFilename, holder.Describe()),
                      this);
        event.Veto();
        return;
    }
    if (wxFileName::Exists(wizard.m_projectFilename) &&
        wizard.m_replaceConfirmed != wizard.m_projectFilename)
    {
        // Something that exists but is not a file, such as a folder, cannot be replaced: the first
        // test then skips the question, and the user gets a message instead. For a real file the
        // question is asked, and any answer but Yes keeps the page without a second message.
        if (!wxFileName::FileExists(wizard.m_projectFilename) ||
            qsAsk(wxString::Format(_("%s already exists.\nDo you want to replace it?"),
                                   wizard.m_projectFilename),
                  _("New Project Wizard"), wxYES_NO | wxICON_QUESTION, this) != wxYES)
        {
            if (!wxFileName::FileExists(wizard.m_projectFilename))
                WizardMessage(_("Please enter a filename."), this);
            event.Veto();
            return;
        }
        // The path itself is remembered, not just a yes. Going back and forward with the same
        // filename does not ask again, while another existing filename does. MakeBlank later
        // compares the same value before it removes the old file.
        wizard.m_replaceConfirmed = wizard.m_projectFilename;
    }
}

void heNewProjectWizardStartPage::OnChooseFilename(wxCommandEvent&)
{
    wxTextCtrl* field = pmCheckedCast<wxTextCtrl>(FindWindow(heID_NEWPROJ_FILENAME));
    const wxString current = field ? field->GetValue() : wxString();
    const wxString path = qsAskFileName(_("Choose a project filename"), current,
                                        _("Project files (*.qsx)|*.qsx|All files (*.*)|*.*"),
                                        true, this);
    if (path.empty() || !field)
        return;
    // Only the control is changed here; m_projectFilename follows when the page is transferred.
    // The flag set next stops OnProjectNameChanged from overwriting the user's own choice while
    // the project name is still being edited.
    field->SetValue(path);
    Wizard().m_filenameChosen = true;
    // The file dialog asked before it let an existing file be chosen.
    if (wxFileName::FileExists(path))
        Wizard().m_replaceConfirmed = path;
}

void heNewProjectWizardStartPage::OnProjectNameChanged(wxCommandEvent& event)
{
    wxTextCtrl* file = pmCheckedCast<wxTextCtrl>(FindWindow(heID_NEWPROJ_FILENAME));
    if (!file || Wizard().m_filenameChosen)
        return;
    // Worked out anew from the whole name at each change, so the suggestion follows the typing.
    // ChangeValue sets the text without sending a text event.
    file->ChangeValue(heNewProjectWizard::DefaultProjectFilename(wxGetUserHome(wxEmptyString),
                                                                 event.GetString()));
}

// ---- step two ----

wxBEGIN_EVENT_TABLE(heNewProjectWizardTemplatePage, wxWizardPage)
    EVT_WIZARD_PAGE_CHANGING(wxID_ANY, heNewProjectWizardTemplatePage::OnWizardPageChanging)
    EVT_BUTTON(heID_NEWPROJ_CHOOSE_TEMPLATE, heNewProjectWizardTemplatePage::OnChooseTemplate)
    EVT_BUTTON(heID_NEWPROJ_CHOOSE_HHP, heNewProjectWizardTemplatePage::OnChooseHHP)
    EVT_UPDATE_UI(heID_NEWPROJ_CHOOSE_TEMPLATE, heNewProjectWizardTemplatePage::OnUpdateTemplateSelected)
    EVT_UPDATE_UI(heID_NEWPROJ_TEMPLATE_NAME, heNewProjectWizardTemplatePage::OnUpdateTemplateSelected)
    EVT_UPDATE_UI(heID_NEWPROJ_CHOOSE_HHP, heNewProjectWizardTemplatePage::OnUpdateHHPSelected)
    EVT_UPDATE_UI(heID_NEWPROJ_HHP_NAME, heNewProjectWizardTemplatePage::OnUpdateHHPSelected)
    EVT_UPDATE_UI(heID_NEWPROJ_MISSING, heNewProjectWizardTemplatePage::OnUpdateMissing)
wxEND_EVENT_TABLE()

heNewProjectWizardTemplatePage::heNewProjectWizardTemplatePage(wxWizard* parent)
    : wxWizardPage(parent)
{
    // As on the start page, command events of the controls stop at this page and do not reach the
    // dialog.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    CreateControls();
}

wxWizardPage* heNewProjectWizardTemplatePage::GetPrev() const
{
    return Wizard().GetStartPage();
}

void heNewProjectWizardTemplatePage::CreateControls()
{
    heNewProjectWizard& wizard = Wizard();
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_STATIC,
                                _("You can use a template, import from an HTML Help Project, or create\na blank project.")),
               0, wxALL, 5);
    sizer->Add(10, 10);

    wxBoxSizer* row1 = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(row1, 0, wxEXPAND);
    // wxRB_GROUP starts the group, and the two radio buttons made later without it join in, so
    // choosing one of the three clears the others. A radio button added with this style in between
    // would split the group.
    wxRadioButton* useTemplate = new wxRadioButton(this, heID_NEWPROJ_USE_TEMPLATE, _("Use a &template"),
                                                   wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    row1->Add(useTemplate, 0, wxALIGN_CENTRE_VERTICAL | wxALL, 5);
    row1->Add(20, 5, 1);
    wxButton* chooseTemplate = new wxButton(this, heID_NEWPROJ_CHOOSE_TEMPLATE, _("Ch&oose..."));
    row1->Add(chooseTemplate, 0, wxALL, 5);

    wxBoxSizer* row2 = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(row2, 0, wxEXPAND);
    row2->Add(20, 20);
    wxTextCtrl* templateName = new wxTextCtrl(this, heID_NEWPROJ_TEMPLATE_NAME, wxEmptyString,
                                              wxDefaultPosition, wxSize(10, -1), wxTE_READONLY);
    row2->Add(templateName, 1, wxALL, 5);

    wxBoxSizer* row3 = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(row3, 0, wxEXPAND);
    wxRadioButton* importHHP = new wxRadioButton(this, heID_NEWPROJ_IMPORT_HHP,
                                                 _("&Import HTML Help project (HHP)"));
    row3->Add(importHHP, 0, wxALIGN_CENTRE_VERTICAL | wxALL, 5);
    row3->Add(20, 5, 1);
    wxButton* chooseHHP = new wxButton(this, heID_NEWPROJ_CHOOSE_HHP, _("Choo&se..."));
    row3->Add(chooseHHP, 0, wxALL, 5);

    wxBoxSizer* row4 = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(row4, 0, wxEXPAND);
    row4->Add(20, 20);
    wxTextCtrl* hhpName = new wxTextCtrl(this, heID_NEWPROJ_HHP_NAME, wxEmptyString, wxDefaultPosition,
                                         wxSize(40, -1), wxTE_READONLY);
    row4->Add(hhpName, 1, wxALL, 5);

    wxRadioButton* blank = new wxRadioButton(this, heID_NEWPROJ_BLANK, _("Create a b&lank project"));
    sizer->Add(blank, 0, wxALL, 5);
    sizer->Add(10, 10);
    // Sized for its longest text; the update handler says what is missing.
    wxStaticText* missing = new wxStaticText(
        this, heID_NEWPROJ_MISSING, _("To finish, choose the MS HTML Help project (.hhp) to import."),
        wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    sizer->Add(missing, 0, wxEXPAND | wxALL, 5);

    SetHelp(templateName, wxT("Shows the selected template name (read-only)."));
    SetHelp(useTemplate, wxT("Click to create the project using a template."));
    SetHelp(blank, wxT("Click to create a blank project."));
    SetHelp(importHHP, wxT("Click to import an MS HTML Help project."));
    SetHelp(hhpName, wxT("Shows the selected HHP filename (read-only)."));
    SetHelp(chooseTemplate, wxT("Click to choose a template."));
    SetHelp(chooseHHP, wxT("Click to choose an HHP filename."));

    // Each radio button has a bool of its own. After a transfer from the window one of the three
    // is true, and Run picks the branch by them.
    useTemplate->SetValidator(wxGenericValidator(&wizard.m_useTemplate));
    importHHP->SetValidator(wxGenericValidator(&wizard.m_importHHP));
    blank->SetValidator(wxGenericValidator(&wizard.m_blankProject));
    templateName->SetValidator(wxTextValidator(wxFILTER_NONE, &wizard.m_templateName));
    hhpName->SetValidator(wxTextValidator(wxFILTER_NONE, &wizard.m_hhpFilename));
    SetSizer(sizer);
    sizer->Fit(this);
}

bool heNewProjectWizardTemplatePage::TransferDataToWindow()
{
    // The result of the base call is dropped, so a validator that cannot fill its control does not
    // make the page report failure.
    wxWizardPage::TransferDataToWindow();
    return true;
}

bool heNewProjectWizardTemplatePage::TransferDataFromWindow()
{
    return wxWizardPage::TransferDataFromWindow();
}

wxString heNewProjectWizardTemplatePage::GetMissingChoice() const
{
    // Reads the radio buttons themselves, since the wizard's flags change only when the page is
    // transferred, while this is asked again and again as the user clicks. An empty result means
    // that nothing is missing, as with a blank project. The Forward button, the hint text and the
    // check on Finish all use this one answer, so they cannot disagree.
    auto chosen = [this](int id) {
        wxRadioButton* radio = pmCheckedCast<wxRadioButton>(FindWindow(id));
        return radio && radio->GetValue();
    };
    // The path is tested, not the field, because the field shows only the template's name.
    // OnChooseTemplate stores the path at once, so it is up to date here.
    if (chosen(heID_NEWPROJ_USE_TEMPLATE) && Wizard().m_templatePath.empty())
        return _("To finish, choose the template to start from.");
    if (chosen(heID_NEWPROJ_IMPORT_HHP))
    {
        // Here the field holds the full path and m_hhpFilename gets it only on transfer, so the
        // control has to be asked.
        wxTextCtrl* field = pmCheckedCast<wxTextCtrl>(FindWindow(heID_NEWPROJ_HHP_NAME));
        if (!field || field->GetValue().empty())
            return _("To finish, choose the MS HTML Help project (.hhp) to import.");
    }
    return wxEmptyString;
}

void heNewProjectWizardTemplatePage::OnUpdateMissing(wxUpdateUIEvent& event)
{
    event.SetText(GetMissingChoice());
}

void heNewProjectWizardTemplatePage::OnWizardPageChanging(wxWizardEvent& event)
{
    // Finish never ends the wizard with nothing made and nothing said.
    if (!event.GetDirection())
        return;
    const wxString missing = GetMissingChoice();
    if (missing.empty())
        return;
    WizardMessage(missing, this);
    event.Veto();
}

void heNewProjectWizardTemplatePage::OnChooseTemplate(wxCommandEvent&)
{
    heNewProjectWizard& wizard = Wizard();
    heTemplateDialog dialog(wizard.m_templatePath, heTEMPLATE_PROJECT, this, wxID_ANY,
                            _("Choose a template"), wxDefaultPosition, wxDefaultSize,
                            wxDEFAULT_DIALOG_STYLE);
    // Cancel or an empty selection leaves the earlier template in place.
    if (dialog.ShowModal() != wxID_OK || dialog.GetTemplateFilename().empty())
        return;
    // Stored straight in the wizard, as no control on the page holds the full path; the read-only
    // field gets just the name without folder and extension.
    wizard.m_templatePath = dialog.GetTemplateFilename();
    wxString name = wxFileNameFromPath(wizard.m_templatePath);
    FileUtilities::StripExtension(name, wxEmptyString);
    if (wxTextCtrl* field = pmCheckedCast<wxTextCtrl>(FindWindow(heID_NEWPROJ_TEMPLATE_NAME)))
        field->SetValue(name);
}

void heNewProjectWizardTemplatePage::OnChooseHHP(wxCommandEvent&)
{
    wxWindow* parent = App() && App()->GetMainFrame() ? static_cast<wxWindow*>(App()->GetMainFrame()) : this;
    const wxString path = qsAskFileName(
        _("Choose an HTML Help project filename"), wxEmptyString,
        _("MS HTML Help project files (*.hhp)|*.hhp|All files (*.*)|*.*"), false, parent);
    if (path.empty())
        return;
    // Only the field is set. Its validator carries the path to m_hhpFilename when the page is
    // transferred.
    if (wxTextCtrl* field = pmCheckedCast<wxTextCtrl>(FindWindow(heID_NEWPROJ_HHP_NAME)))
        field->SetValue(path);
}

void heNewProjectWizardTemplatePage::OnUpdateTemplateSelected(wxUpdateUIEvent& event)
{
    // Serves both the Choose button and the name field, so the two are enabled together and only
    // while their radio button is selected.
    wxRadioButton* radio = pmCheckedCast<wxRadioButton>(FindWindow(heID_NEWPROJ_USE_TEMPLATE));
    event.Enable(radio && radio->GetValue());
}

void heNewProjectWizardTemplatePage::OnUpdateHHPSelected(wxUpdateUIEvent& event)
{
    wxRadioButton* radio = pmCheckedCast<wxRadioButton>(FindWindow(heID_NEWPROJ_IMPORT_HHP));
    event.Enable(radio && radio->GetValue());
}

// ---- the wizard ----

heNewProjectWizard* heNewProjectWizard::m_newProjectWizard = nullptr;

heNewProjectWizard::heNewProjectWizard(wxWindow* parent, heProject* project)
    : m_useTemplate(false), m_importHHP(false), m_blankProject(true), m_dialog(nullptr),
      m_startPage(nullptr), m_templatePage(nullptr), m_project(project)
{
    // Set before the pages are built, because their constructors already call Wizard(). There is
    // one pointer for the whole program, so only one wizard may exist at a time.
    m_newProjectWizard = this;
    wxBitmap bitmap;
    if (App())
        App()->LoadBitmapResource(bitmap, wxT("newprojwizard.png"), wxBITMAP_TYPE_PNG, false);
    // Made with the default constructor and created in a second step: the extra styles have to be
    // set before Create, which builds the buttons, or there would be no Help button.
    m_dialog = new heNewProjectWizardDialog;
    UIUtilities::SetStandardWindowVariant(m_dialog);
    m_dialog->SetExtraStyle(wxWS_EX_CONTEXTHELP | wxWIZARD_EX_HELPBUTTON);
    m_dialog->Create(parent, wxID_ANY, _("Create a new Quillstack project"), bitmap,
                     wxDefaultPosition, wxDEFAULT_DIALOG_STYLE);
    m_startPage = new heNewProjectWizardStartPage(m_dialog);
    // Pages put into the page area sizer count towards the size of the dialog, so it has room for
    // the larger of the two.
    m_dialog->GetPageAreaSizer()->Add(m_startPage, 0, 0, 0);
    m_templatePage = new heNewProjectWizardTemplatePage(m_dialog);
    m_dialog->GetPageAreaSizer()->Add(m_templatePage, 0, 0, 0);
}

void heNewProjectWizard::ChooseImportHHP()
{
    // Meant to be called before Run: the validators bring the flags to the radio buttons when the
    // page is shown. All three are set, so that exactly one stays true.
    m_useTemplate = false;
    m_importHHP = true;
    m_blankProject = false;
}

heNewProjectWizard::~heNewProjectWizard()
{
    // Destroy also takes the pages, which are children of the dialog. The project is not deleted
    // here.
    if (m_dialog)
        m_dialog->Destroy();
    m_newProjectWizard = nullptr;
}

wxString heNewProjectWizard::DefaultProjectFilename(const wxString& home)
{
    return DefaultProjectFilename(home, wxEmptyString);
}

wxString heNewProjectWizard::DefaultProjectFilename(const wxString& home,
                                                    const wxString& projectName)
{
    wxString stem;
    for (wxUniChar c : projectName.Lower())
    {
        // Letters beyond ASCII stay (the C locale would call them none).
        if (c.IsAscii() ? wxIsalnum(c) != 0 : !wxIsspace(c))
            stem += c;
        else if (!stem.empty() && !stem.EndsWith(wxT("-")))
            stem += wxT('-');
    }
    if (stem.EndsWith(wxT("-")))
        stem.RemoveLast();
    if (stem.empty())
        stem = wxT("unnamed");
    // Takes the first name whose folder is free: for the stem "guide" it tries guide, guide1,
    // guide2 and so on. If guide exists, the result is guide1/guide1.qsx below home. Nothing is
    // created here.
    for (int number = 0;; number++)
    {
        const wxString name =
            number == 0 ? stem : wxString::Format(wxT("%s%d"), stem, number);
        const wxString folder = home + wxT("/") + name;
        // Whatever bears the name counts as taken, be it a file, a folder or a link. With
        // NO_FOLLOW the link itself is looked at, so one that leads nowhere is not reused.
        if (!wxFileName::Exists(folder, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW))
            return folder + wxT("/") + name + wxT(".qsx");
    }
}

bool heNewProjectWizard::Run(wxWizardPage* firstPage)
{
    // False means that the user cancelled, and nothing has been closed or written by then. The
    // Make methods run after the dialog has ended, so they work from the members, not from the
    // controls.
    if (!m_dialog->RunWizard(firstPage ? firstPage : m_startPage))
        return false;
    if (m_blankProject)
        return MakeBlank();
    if (m_useTemplate)
        return MakeFromTemplate();
    if (m_importHHP)
        return MakeFromHHP();
    return false;
}

bool heNewProjectWizard::MakeRoom()
{
    // Callers run this before AddProject, so that closing the open projects does not take the new
    // one along. If saving fails or is called off, nothing is closed and the caller gives up.
    // Without an application core it acts as if only one project may be open.
    pmProjectManager* manager = pmGetProjectManager();
    heAppCore* app = App();
    if (app && app->GetSettings()->m_multipleProjectsOpen)
        return true;
    if (!manager->SaveModifiedAll())
        return false;
    manager->Close(true);
    // "Saved." spoke of the projects now closed; the new one is not saved yet.
    manager->SetStatusMessage(wxEmptyString);
    return true;
}

void heNewProjectWizard::ApplyAnswers(bool withFilename)
{
    m_project->SetTitle(m_projectName);
    m_project->SetAuthor(m_author);
    m_project->SetDescription(m_description);
    // MakeBlank leaves the filename out, because it passes it to InitNewProject itself; the other
    // two branches need it set before they ask for the project folder.
    if (withFilename)
        m_project->SetFilename(m_projectFilename);
}

void heNewProjectWizard::RepaintTopWindow()
{
    // The wizard has gone; the window below is painted before the long work.
    if (wxTheApp && wxTheApp->GetTopWindow())
        wxTheApp->GetTopWindow()->Update();
}

void heNewProjectWizard::ExpandHelpRoot()
{
    // A project without a help root is left as it is.
    pmProjectManager* manager = pmGetProjectManager();
    if (m_project->GetHelpRootNode())
        manager->ExpandDocument(manager->GetTreeCtrl(), m_project->GetHelpRootNode(), 1);
}

bool heNewProjectWizard::MakeBlank()
{
    if (m_projectFilename.empty())
        return false;
    pmProjectManager* manager = pmGetProjectManager();
    if (!MakeRoom())
        return false;
    manager->AddProject(m_project);
    // The filename is held back on purpose. The project is already registered, so with its
    // filename set, IsOpenProjectIndex below would find the new project itself and the old file
    // would not be removed.
    ApplyAnswers(false);
    // The user agreed to replace it on the first page; not asked again.
    if (m_replaceConfirmed == m_projectFilename && wxFileName::FileExists(m_projectFilename) &&
        !IsOpenProjectIndex(m_projectFilename))
        wxRemoveFile(m_projectFilename);
    if (!m_project->InitNewProject(m_projectFilename))
    {
        // Undoes AddProject, so that a project that could not be set up does not stay in the
        // manager.
        manager->RemoveProject(m_project);
        return false;
    }
    return true;
}

bool heNewProjectWizard::MakeFromTemplate()
{
    if (m_templatePath.empty())
        return false;
    // A template whose index cannot be read is refused before anything is
    // closed, registered or written.
    {
        // The index is read into a throwaway project, so m_project is still untouched when the
        // template is refused. The result tells a missing index from an unreadable one, and the
        // message follows it.
        heProject probe(false);
        const heProject::TemplateIndexResult read = heProject::ReadTemplateIndexOnly(m_templatePath, probe);
        if (read != heProject::TemplateIndexRead)
        {
            qsAsk(read == heProject::TemplateIndexMissing
                      ? _("Sorry, could not find the template index.")
                      : _("Sorry, could not read the template index."),
                  _("Create from template"), wxOK | wxICON_EXCLAMATION, nullptr);
            return false;
        }
    }
    RepaintTopWindow();
    qsBusyCursor busy;
    pmProjectManager* manager = pmGetProjectManager();
    if (!MakeRoom())
        return false;
    manager->AddProject(m_project);
    ApplyAnswers(true);
    // Taken after ApplyAnswers, which sets the filename, and before LoadFromTemplate, which does
    // the writing. Earlier the folder would not be settled; later the new files would count as old
    // ones.
    const FolderSnapshot snapshot(m_project->GetProjectFolder());
    if (!m_project->LoadFromTemplate(m_templatePath))
    {
        // It has said why; nothing of the half-made project stays.
        manager->RemoveProject(m_project);
        snapshot.Restore();
        return false;
    }
    m_project->SetProjectNamed(true);
    m_project->SaveMacros();
    m_project->DisplayProject();
    ExpandHelpRoot();
    return true;
}

bool heNewProjectWizard::MakeFromHHP()
{
    if (m_hhpFilename.empty())
        return false;
    RepaintTopWindow();
    qsBusyCursor busy;
    pmProjectManager* manager = pmGetProjectManager();
    heAppCore* app = App();
    // The projects open now stay open until the new one is made, so that
    // Cancel leaves the writer where they were; what they changed is saved
    // first, as closing them would ask.
    const bool closeOthers = !(app && app->GetSettings()->m_multipleProjectsOpen);
    if (closeOthers && !manager->SaveModifiedAll())
        return false;
    ApplyAnswers(true);
    m_project->SetProjectNamed(true);
    // Must come before the folder is made. For a new folder the snapshot then records that it did
    // not exist, and Restore removes it whole; taken after MkDirRecursively, it would leave the
    // folder behind.
    const FolderSnapshot snapshot(m_project->GetProjectFolder());
    if (!wxFileName::DirExists(m_project->GetProjectFolder()))
        FileUtilities::MkDirRecursively(m_project->GetProjectFolder());
    m_project->CreateSpecialDocuments();

    // A big book takes a while to read, save and generate: the progress
    // offers Cancel, which leaves nothing of the new project behind.
    wxFrame* frame = app ? static_cast<wxFrame*>(app->GetMainFrame()) : nullptr;
    // registered says whether there is an AddProject to undo; made becomes true only when import
    // and save have succeeded and Cancel was not pressed up to the end of the HTML update. Every
    // other way through the block leads to the cleanup.
    bool registered = false;
    bool made = false;
    bool cancelled = false;
    {
        heProgressDialog progress(frame, _("Importing the MS HTML Help project"));
        heProgressScope told(progress);
        if (m_project->ImportFromHHP(m_hhpFilename) && !told.IsCancelled())
        {
            manager->AddProject(m_project);
            registered = true;
            m_project->SetModified(true);
            if (!m_project->Save())
            {
                // A cancel can make Save fail too. The user asked for that, so the error message
                // is kept for real failures.
                if (!told.IsCancelled())
                    qsAsk(wxString::Format(_("Sorry, could not save the project file %s."), m_projectFilename),
                          _("New Project Wizard"), wxOK | wxICON_EXCLAMATION, nullptr);
            }
            else
            {
                m_project->SaveMacros();
                m_project->UpdateHTML(true);
                // Cancel may come while the HTML is generated, after the project was saved. It
                // still counts, and the saved files are removed like the rest.
                made = !told.IsCancelled();
            }
        }
        // Copied out because told ends with this block, while the cleanup below still needs to
        // know whether it was a cancel or a failure.
        cancelled = told.IsCancelled();
    }

    if (!made)
    {
        // Thousands of files may have to go: the window keeps being painted
        // meanwhile, and says what it does.
        if (registered)
            manager->RemoveProject(m_project);
        wxStatusBar* bar = frame ? frame->GetStatusBar() : nullptr;
        // Kept so that after a failure the earlier status text can be put back; after a cancel the
        // bar says that no project was made.
        const wxString said = bar ? bar->GetStatusText() : wxString();
        if (bar)
            bar->SetStatusText(_("Removing what the import made..."));
        // The lambda refers to snapshot by reference, so snapshot has to outlive the work. The
        // project is unregistered before its files go.
        qsRunWhilePainting([&snapshot] { snapshot.Restore(); });
        wxFileHistory& history = manager->GetFileHistory();
        // The recent files list must not offer an index that has just been removed. Going
        // backwards keeps the indexes right: removing entry 2 moves entry 3 down to 2, but the
        // loop goes on with 1.
        for (size_t i = history.GetCount(); i-- > 0;)
        {
            if (history.GetHistoryFile(i) == m_projectFilename)
                history.RemoveFileFromHistory(i);
        }
        if (bar)
            bar->SetStatusText(cancelled ? wxString::Format(_("Import of %s cancelled: no project was made."),
                                                            m_hhpFilename)
                                         : said);
        return false;
    }
    if (closeOthers)
    {
        // Collected first and closed afterwards, so that closing a project cannot disturb the walk
        // over the manager's list. The new project is in that list too and has to be left out.
        std::vector<pmProject*> others;
        for (pmProject* other : pmListOf<pmProject>(manager->GetProjects()))
            if (other != m_project)
                others.push_back(other);
        for (pmProject* other : others)
            other->Close();
    }
    // Shown last, once the other projects are closed, so the new one is what the user is left
    // with.
    m_project->DisplayProject();
    ExpandHelpRoot();
    return true;
}
