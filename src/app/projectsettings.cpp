/*
 * Builds and runs the settings page for one project, the one selected when the page is made.
 * Title, author, description and the XML choice pass through page members, which validators copy
 * to and from the controls. Topic id start and base name are bound straight to the project's own
 * fields, so the transfer itself changes the project. Accepted encodings are in the project before
 * the settings dialog is closed, so the state found at opening is kept for RestoreProject.
 * ApplyChanges belongs after TransferDataFromWindow, since it compares the members that the
 * transfer fills.
 */
#include "app/projectsettings.h"

#include "app/encodingsdlg.h"
#include "app/hecommandids.h"
#include "app/htmleditor.h"
#include "framework/pmprojman.h"
#include "help/heproject.h"
#include "utils/checkedcast.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/valgen.h>

#include <filesystem>
#include <system_error>

wxIMPLEMENT_CLASS(heProjectSettingsDialog, wxPanel);

wxBEGIN_EVENT_TABLE(heProjectSettingsDialog, wxPanel)
    EVT_BUTTON(heID_PROJECT_ENCODINGS, heProjectSettingsDialog::OnEditEncodings)
    EVT_UPDATE_UI(heID_PROJECT_FILENAME, heProjectSettingsDialog::UpdateIfProjectSelected)
    EVT_UPDATE_UI(heID_PROJECT_TITLE, heProjectSettingsDialog::UpdateIfProjectSelected)
    EVT_UPDATE_UI(heID_PROJECT_AUTHOR, heProjectSettingsDialog::UpdateIfProjectSelected)
    EVT_UPDATE_UI(heID_PROJECT_DESCRIPTION, heProjectSettingsDialog::UpdateIfProjectSelected)
    EVT_UPDATE_UI(heID_PROJECT_SAVE_AS_XML, heProjectSettingsDialog::UpdateIfProjectSelected)
    EVT_UPDATE_UI(heID_PROJECT_ENCODINGS, heProjectSettingsDialog::UpdateIfProjectSelected)
    EVT_BUTTON(pmID_CLEAN_PROJECT, heProjectSettingsDialog::OnCleanProject)
    EVT_UPDATE_UI(pmID_CLEAN_PROJECT, heProjectSettingsDialog::UpdateIfProjectSelected)
wxEND_EVENT_TABLE()

heProjectSettingsDialog::heProjectSettingsDialog(wxWindow* parent)
    : m_project(nullptr), m_saveAsXML(false), m_openedCharset(0), m_openedLanguage(0),
      m_openedModified(false), m_encodingsEdited(false)
{
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
           wxT("panel"));
    // Stops command events of the page's controls from travelling on to the parent windows, so the
    // buttons have to be handled in this class.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    if (pmProjectManager* manager = pmGetProjectManager())
        m_project = pmCheckedCast<heProject>(manager->GetSelectedProject());
    if (m_project)
    {
        // Taken before the encodings dialog can be opened, as these values are what RestoreProject
        // writes back.
        m_openedHtmlEncoding = m_project->GetHTMLEncoding();
        m_openedCharset = m_project->GetCHMContentsEncoding();
        m_openedLanguage = m_project->GetCHMContentsLanguage();
        m_openedModified = m_project->IsModified();
        m_openedKeywordsChanged = m_project->IsKeywordIndexChanged();
    }
    // Comes after m_project is set, because the project decides which controls get a validator and
    // what the filename field shows.
    CreateControls();
}

void heProjectSettingsDialog::CreateControls()
{
    heAppCore* core = heGetAppCore();
    const bool tips = core && core->UsingTooltips();
    // Help text is set in any case, but tooltips only if they are switched on when the page is
    // made; a later change of that setting does not reach these controls.
    auto describe = [tips](wxWindow* window, const wxString& help, const wxString& tip) {
        window->SetHelpText(help);
        if (tips)
            window->SetToolTip(tip);
    };
    // Bound only when there is a project to bind to.
    auto bind = [this](wxWindow* window, const wxGenericValidator& validator) {
        // The window keeps its own clone of the validator, but the clone points at the same
        // variable. That variable, in the page or in the project, must therefore live as long as
        // the control is used.
        if (m_project)
            window->SetValidator(validator);
    };

    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    wxStaticBoxSizer* box = new wxStaticBoxSizer(wxVERTICAL, this, _("Project information"));
    top->Add(box, 1, wxEXPAND | wxALL, 5);

    auto label = [this, box](const wxString& text) {
        box->Add(new wxStaticText(this, wxID_STATIC, text), 0, wxALIGN_LEFT | wxLEFT | wxRIGHT | wxTOP,
                 5);
    };
    // A proportion of 0 keeps the field at its natural height; the description below is added with
    // 1 and takes the spare height of the box.
    auto field = [this, box](int id, int width, long style, int proportion) {
        wxTextCtrl* text = new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition,
                                          wxSize(width, -1), style);
        box->Add(text, proportion, wxEXPAND | wxALL, 5);
        return text;
    };

    label(_("&Filename:"));
    wxTextCtrl* filename = field(heID_PROJECT_FILENAME, 80, wxTE_READONLY, 0);
    if (m_project)
        filename->ChangeValue(m_project->GetFilename());
    describe(filename, _("The full project path (not editable)."),
             _("The project folder (not editable)."));

    label(_("&Title:"));
    wxTextCtrl* title = field(heID_PROJECT_TITLE, 80, 0, 0);
    bind(title, wxGenericValidator(&m_title));
    describe(title, _("The project title."), _("The project title."));

    label(_("&Author:"));
    wxTextCtrl* author = field(heID_PROJECT_AUTHOR, 80, 0, 0);
    bind(author, wxGenericValidator(&m_author));
    describe(author, _("The project author."), _("The project author."));

    label(_("&Description:"));
    wxTextCtrl* description = new wxTextCtrl(this, heID_PROJECT_DESCRIPTION, wxEmptyString, wxDefaultPosition,
                                              wxSize(80, 40), wxTE_MULTILINE | wxTE_RICH);
    box->Add(description, 1, wxEXPAND | wxALL, 5);
    bind(description, wxGenericValidator(&m_description));
    describe(description, _("The project description."), _("The project description."));

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    box->Add(row, 0, wxEXPAND);
    wxCheckBox* xml = new wxCheckBox(this, heID_PROJECT_SAVE_AS_XML, _("Save project as &XML"));
    bind(xml, wxGenericValidator(&m_saveAsXML));
    const wxString xmlHelp = _("Check to save this project as XML (otherwise a binary format is used).");
    describe(xml, xmlHelp, xmlHelp);
    row->Add(xml, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->Add(new wxButton(this, heID_PROJECT_ENCODINGS, _("Edit Encodings...")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->Add(new wxButton(this, pmID_CLEAN_PROJECT, _("Clean &Redundant Files...")), 0,
             wxALIGN_CENTER_VERTICAL | wxALL, 5);

    label(_("To&pic id start:"));
    wxTextCtrl* topicId = field(heID_PROJECT_TOPIC_ID_START, 50, 0, 0);
    // This test is needed besides the one inside bind, because the address of a project field is
    // formed here, before bind is entered.
    if (m_project)
        bind(topicId, wxGenericValidator(&m_project->m_topicIdStart));
    const wxString topicHelp = _("The starting value for generated topic identifiers.");
    describe(topicId, topicHelp, topicHelp);

    label(_("HTML page &base name:"));
    wxTextCtrl* baseName = field(heID_PROJECT_BASE_NAME, 180, 0, 0);
    if (m_project)
        bind(baseName, wxGenericValidator(&m_project->m_documentBaseName));
    const wxString baseHelp = _("The base name for new HTML pages.");
    describe(baseName, baseHelp, baseHelp);

    SetHelpText(_("The project settings dialog allows you to adjust settings related to the "
                  "currently selected project."));
}

bool heProjectSettingsDialog::TransferDataToWindow()
{
    if (m_project)
    {
        // File format 2 stands for XML on this page; TransferDataFromWindow maps the check box
        // back to 2 or 1.
        m_saveAsXML = m_project->GetFileFormat() == 2;
        m_title = m_project->GetTitle();
        m_description = m_project->GetDescription();
        m_author = m_project->GetAuthor();
    }
    // The base call runs the validators, which copy the members into the controls, so the members
    // have to be filled first.
    return wxPanel::TransferDataToWindow();
}

bool heProjectSettingsDialog::TransferDataFromWindow()
{
    // These are copies of the old values, because the base call below writes the new ones directly
    // into the project. With 10 in the project and 20 typed, the copy keeps 10, the transfer
    // stores 20, and the difference marks the project modified. Read after the call, both sides
    // would be 20 and the change would go unsaved.
    const int topicIdStart = m_project ? m_project->m_topicIdStart : 0;
    const wxString baseName = m_project ? m_project->m_documentBaseName : wxString();
    if (!wxPanel::TransferDataFromWindow())
        return false;
    if (m_project)
    {
        const int format = m_saveAsXML ? 2 : 1;
        // Only a real change marks the project for saving, so an OK that
        // changed nothing leaves the project file alone.
        if (format != m_project->GetFileFormat() || topicIdStart != m_project->m_topicIdStart ||
            baseName != m_project->m_documentBaseName)
        {
            m_project->SetFileFormat(format);
            m_project->SetModified(true);
        }
    }
    return true;
}

bool heProjectSettingsDialog::ApplyChanges()
{
    if (!m_project)
        return false;
    // All three texts are compared before any is written, so an unchanged page neither sets the
    // modified flag nor makes the caller refresh the project's title.
    if (m_title == m_project->GetTitle() && m_author == m_project->GetAuthor() &&
        m_description == m_project->GetDescription())
        return false;
    m_project->SetTitle(m_title);
    m_project->SetAuthor(m_author);
    m_project->SetDescription(m_description);
    m_project->SetModified(true);
    return true;
}

void heProjectSettingsDialog::RestoreProject()
{
    // Without an accepted change in the encodings dialog there is nothing to put back, and the
    // project's modified flag is left as it is.
    if (!m_project || !m_encodingsEdited)
        return;
    // Worked out before the setters run; after them the project would equal the opened values and
    // the keyword index flag would never be put back.
    const bool differ = m_project->GetHTMLEncoding() != m_openedHtmlEncoding ||
                        m_project->GetCHMContentsEncoding() != m_openedCharset ||
                        m_project->GetCHMContentsLanguage() != m_openedLanguage;
    m_project->SetHTMLEncoding(m_openedHtmlEncoding);
    m_project->SetCHMContentsEncoding(m_openedCharset);
    m_project->SetCHMContentsLannguage(m_openedLanguage);
    // The keyword index waits for the save in the encoding it had.
    if (differ)
        m_project->SetKeywordIndexChanged(m_openedKeywordsChanged);
    // Set last, so that whatever the calls above do to the flag, it ends with the value found at
    // opening.
    m_project->SetModified(m_openedModified);
    m_encodingsEdited = false;
}

void heProjectSettingsDialog::OnEditEncodings(wxCommandEvent&)
{
    heEncodingsDialog* dialog =
        new heEncodingsDialog(m_project, wxGetTopLevelParent(this), heID_ENCODINGS_DIALOG, _("Encodings"),
                              wxDefaultPosition, wxSize(400, 300),
                              wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    // The order of the tests matters: without a project the dialog is never shown, and its changes
    // are asked for only after OK. Destroy below is reached on every one of these ways.
    if (m_project && dialog->ShowModal() == wxID_OK && dialog->HasChanged())
    {
        m_encodingsEdited = true;
        // The keyword index is written in the new encoding with the save.
        m_project->KeywordIndexChanged();
    }
    dialog->Destroy();
}

bool heProjectSettingsDialog::IsHomeFolder(const wxString& folder)
{
    const wxString home = wxGetHomeDir();
    if (home.empty() || folder.empty())
        return false;
    // DirName takes the whole string as a folder; otherwise the last part of a path without a
    // trailing separator would count as a file name.
    wxFileName a = wxFileName::DirName(folder);
    wxFileName b = wxFileName::DirName(home);
    // Brings both paths to one absolute form, so that /home/u/docs/.. compares equal to /home/u.
    // Links are not resolved by these flags, which is why a second comparison follows.
    a.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE);
    b.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE);
    if (a.SameAs(b))
        return true;
    // The same folder reached through a link.
    std::error_code error;
    // This overload reports failure through the error code instead of throwing. A path that cannot
    // be examined, such as one that does not exist, therefore counts as not being the home folder.
    return std::filesystem::equivalent(std::filesystem::path(a.GetPath().utf8_string()),
                                       std::filesystem::path(b.GetPath().utf8_string()), error) &&
           !error;
}

void heProjectSettingsDialog::OnCleanProject(wxCommandEvent&)
{
    // The update handler disables the button without a project; this test covers a call that
    // arrives in any other way.
    if (!m_project)
        return;
    if (IsHomeFolder(m_project->GetProjectFolder()))
    {
        pmProjectManager* manager = pmGetProjectManager();
        manager->MsgBox(_("This project lies in your home folder. Cleaning up its folder would offer "
                          "your own files for deletion, so it is not done."),
                        manager->GetAppTitle() + wxT(" ") + _("Maintenance"),
                        wxOK | wxICON_EXCLAMATION, nullptr, -1, -1);
        return;
    }
    wxArrayString keep;
    keep.Add(wxT("htm"));
    keep.Add(wxT("html"));
    keep.Add(wxT("qsx"));
    keep.Add(wxT("htb"));
    m_project->Clean(keep, nullptr);
}

void heProjectSettingsDialog::UpdateIfProjectSelected(wxUpdateUIEvent& event)
{
    // m_project is set only in the constructor, so the answer stays the same for the life of the
    // page, even if another project is selected meanwhile.
    event.Enable(m_project != nullptr);
}
