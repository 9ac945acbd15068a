/*
 * Builds the macro page and moves text between its fields and a private copy of the project's
 * macros. Validators bind the four macro fields to the strings of the macro at the selected list
 * position, while the option controls stay bound to the project itself. Handlers that switch or
 * rename a macro first transfer the window's text into the bound strings and only then rebind or
 * change the name; deletion unbinds the fields without a transfer. List positions stand for
 * positions in the copy, so both must keep the same order. Adding, deleting and renaming flag the
 * copy as modified, a changed option flags the project.
 */
#include "app/hemacrosettingsdlg.h"

#include "app/hesettingspage.h"
#include "app/htmlframe.h"
#include "app/ppoptionsvalidator.h"
#include "help/heproject.h"
#include "help/heprojman.h"
#include "utils/prompt.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>

namespace
{
// Each id ties a control made in CreateControls to its entries in the event table.
enum
{
    ID_NAME = 2300,
    ID_BODY = 2301,
    ID_MACROS = 2302,
    ID_ADD = 2303,
    ID_DELETE = 2304,
    ID_DESCRIPTION = 2305,
    ID_PARAMETERS = 2306,
    ID_CUSTOM_OPTIONS = 2307,
    ID_QUOTE_SYMBOL = 2308,
    ID_USE_PREPROCESSOR = 2309,
    ID_USE_C_COMMENTS = 2310,
    ID_RENAME = 2311
};
} // namespace

wxIMPLEMENT_CLASS(heMacroSettingsDialog, wxPanel);

// wxWidgets sends the update events by itself in idle time, so the controls follow the project and
// the selection without any handler having to enable or disable them.
wxBEGIN_EVENT_TABLE(heMacroSettingsDialog, wxPanel)
    EVT_UPDATE_UI(ID_ADD, heMacroSettingsDialog::OnUpdateAdd)
    EVT_UPDATE_UI(ID_DELETE, heMacroSettingsDialog::OnUpdateDelete)
    EVT_UPDATE_UI(ID_RENAME, heMacroSettingsDialog::OnUpdateRename)
    EVT_UPDATE_UI(ID_MACROS, heMacroSettingsDialog::OnUpdateSelectedProject)
    EVT_UPDATE_UI(ID_NAME, heMacroSettingsDialog::OnUpdateName)
    EVT_UPDATE_UI(ID_BODY, heMacroSettingsDialog::OnUpdateBody)
    EVT_UPDATE_UI(ID_PARAMETERS, heMacroSettingsDialog::OnUpdateParameters)
    EVT_UPDATE_UI(ID_DESCRIPTION, heMacroSettingsDialog::OnUpdateDescription)
    EVT_UPDATE_UI(ID_CUSTOM_OPTIONS, heMacroSettingsDialog::OnUpdateSelectedProject)
    EVT_UPDATE_UI(ID_QUOTE_SYMBOL, heMacroSettingsDialog::OnUpdateSelectedProject)
    EVT_UPDATE_UI(ID_USE_PREPROCESSOR, heMacroSettingsDialog::OnUpdateSelectedProject)
    EVT_UPDATE_UI(ID_USE_C_COMMENTS, heMacroSettingsDialog::OnUpdateSelectedProject)
    EVT_LISTBOX(ID_MACROS, heMacroSettingsDialog::OnListSelect)
    EVT_BUTTON(ID_ADD, heMacroSettingsDialog::OnAdd)
    EVT_BUTTON(ID_DELETE, heMacroSettingsDialog::OnDelete)
    EVT_BUTTON(ID_RENAME, heMacroSettingsDialog::OnRename)
wxEND_EVENT_TABLE()

heMacroSettingsDialog::heMacroSettingsDialog(wxWindow* parent)
    : m_project(nullptr), m_originalModified(false), m_macroList(nullptr), m_nameField(nullptr),
      m_parametersField(nullptr), m_bodyField(nullptr), m_descriptionField(nullptr)
{
    // The base was default-constructed, so the window comes into being here and must exist before
    // any control is made as its child.
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel"));
    // With this flag, command events that the page does not handle stop here instead of travelling
    // up to the parent window.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    m_project = heGetSelectedHelpProject();
    if (m_project)
    {
        m_macroDb = m_project->GetMacroDb();
        // Noted before CreateControls binds the option controls to the project, because from then
        // on a transfer can overwrite these values.
        m_original = NoteProjectOptions(*m_project);
        m_originalModified = m_project->IsModified();
    }
    CreateControls();
}

heMacroSettingsDialog::~heMacroSettingsDialog() = default;

void heMacroSettingsDialog::CreateControls()
{
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);

    // Macros.
    wxStaticBoxSizer* macroBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Macros"));
    // Controls inside a static box are made as children of the box, not of the page; the options
    // box below does the same.
    wxWindow* macroWindow = macroBox->GetStaticBox();
    top->Add(macroBox, 1, wxEXPAND | wxALL, 5);

    wxBoxSizer* listRow = new wxBoxSizer(wxHORIZONTAL);
    macroBox->Add(listRow, 0, wxEXPAND);
    m_macroList = new wxListBox(macroWindow, ID_MACROS, wxDefaultPosition, wxSize(80, 90), 0, nullptr, wxLB_SINGLE);
    listRow->Add(m_macroList, 1, wxEXPAND | wxALL, 5);
    wxBoxSizer* buttons = new wxBoxSizer(wxVERTICAL);
    listRow->Add(buttons, 0, wxEXPAND);
    wxButton* add = new wxButton(macroWindow, ID_ADD, _("&Add..."));
    wxButton* remove = new wxButton(macroWindow, ID_DELETE, _("&Delete"));
    wxButton* rename = new wxButton(macroWindow, ID_RENAME, _("&Rename"));
    for (wxButton* button : {add, remove, rename})
        buttons->Add(button, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

    // The name and its parameters read as a call.
    wxBoxSizer* callRow = new wxBoxSizer(wxHORIZONTAL);
    macroBox->Add(callRow, 0, wxEXPAND);
    // Stacks a label above its field in a column that shares the row's width equally with the
    // other one. The field must already have been made with macroWindow as its parent.
    auto labelled = [&](wxSizer* row, const wxString& label, wxTextCtrl* field) {
        wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
        row->Add(column, 1, wxEXPAND);
        column->Add(new wxStaticText(macroWindow, wxID_STATIC, label), 0, wxLEFT | wxRIGHT | wxTOP, 5);
        column->Add(field, 1, wxEXPAND | wxALL, 5);
    };
    // Read-only, so that a name changes through OnRename, which checks it and also updates the
    // list entry.
    m_nameField = new wxTextCtrl(macroWindow, ID_NAME, wxEmptyString, wxDefaultPosition, wxSize(80, -1), wxTE_READONLY);
    labelled(callRow, _("&Name:"), m_nameField);
    // Aligned to the bottom with a margin, so that the parenthesis stands beside the fields and
    // not beside their labels.
    callRow->Add(new wxStaticText(macroWindow, wxID_STATIC, wxT("(")), 0, wxALIGN_BOTTOM | wxBOTTOM, 10);
    m_parametersField = new wxTextCtrl(macroWindow, ID_PARAMETERS, wxEmptyString, wxDefaultPosition, wxSize(80, -1));
    labelled(callRow, _("Op&tional parameters:"), m_parametersField);
    callRow->Add(new wxStaticText(macroWindow, wxID_STATIC, wxT(")")), 0, wxALIGN_BOTTOM | wxBOTTOM | wxRIGHT, 10);

    macroBox->Add(new wxStaticText(macroWindow, wxID_STATIC, _("&Body:")), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    m_bodyField = new wxTextCtrl(macroWindow, ID_BODY, wxEmptyString, wxDefaultPosition, wxSize(80, 40),
                                 wxTE_MULTILINE | wxTE_RICH);
    macroBox->Add(m_bodyField, 1, wxEXPAND | wxALL, 5);
    macroBox->Add(new wxStaticText(macroWindow, wxID_STATIC, _("D&escription")), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    m_descriptionField = new wxTextCtrl(macroWindow, ID_DESCRIPTION, wxEmptyString, wxDefaultPosition,
                                        wxSize(80, 40), wxTE_MULTILINE | wxTE_RICH);
    macroBox->Add(m_descriptionField, 0, wxEXPAND | wxALL, 5);

    // Preprocessor options.
    wxStaticBoxSizer* optionBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Preprocessor options"));
    wxWindow* optionWindow = optionBox->GetStaticBox();
    top->Add(optionBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    wxFlexGridSizer* grid = new wxFlexGridSizer(2);
    // The second column, with the fields, takes the spare width; the labels keep their own size.
    grid->AddGrowableCol(1);
    optionBox->Add(grid, 0, wxEXPAND);
    grid->Add(new wxStaticText(optionWindow, wxID_STATIC, _("Custom g&pp options:")), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, 5);
    wxTextCtrl* customOptions =
        new wxTextCtrl(optionWindow, ID_CUSTOM_OPTIONS, wxEmptyString, wxDefaultPosition, wxSize(80, -1));
    grid->Add(customOptions, 1, wxEXPAND | wxALL, 5);
    grid->Add(new wxStaticText(optionWindow, wxID_STATIC, _("&Quote symbol:")), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, 5);
    wxBoxSizer* quoteRow = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(quoteRow, 1, wxEXPAND);
    wxTextCtrl* quoteSymbol =
        new wxTextCtrl(optionWindow, ID_QUOTE_SYMBOL, wxEmptyString, wxDefaultPosition, wxSize(40, -1));
    quoteRow->Add(quoteSymbol, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    wxCheckBox* usePreprocessor = new wxCheckBox(optionWindow, ID_USE_PREPROCESSOR, _("&Use preprocessor"));
    quoteRow->Add(usePreprocessor, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    wxCheckBox* useComments = new wxCheckBox(optionWindow, ID_USE_C_COMMENTS, _("Use /* ... */ comments"));
    quoteRow->Add(useComments, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    // These validators point straight at the project's members and stay bound for the life of the
    // page, unlike those of the macro fields, which change with the selection. Without a project
    // nothing is bound, and OnUpdateSelectedProject keeps the controls disabled.
    if (m_project)
    {
        customOptions->SetValidator(
            hePreprocessorOptionsValidator(m_project, &m_project->m_customPreprocessorOptions));
        quoteSymbol->SetValidator(wxGenericValidator(&m_project->m_quoteSymbol));
        usePreprocessor->SetValidator(wxGenericValidator(&m_project->m_usePreprocessor));
        useComments->SetValidator(wxGenericValidator(&m_project->m_useCStyleComments));
    }

    heSetControlHelp({
        {m_macroList, _("Lists the macros currently defined for this project.")},
        {add, _("Click to add a new macro.")},
        {remove, _("Click to delete the selected macro.")},
        {m_nameField, _("Specify the macro name.")},
        {m_parametersField, _("Specify comma-separated macro parameters, if there are any.")},
        {m_bodyField, _("Specify the macro body. Newlines are acceptable.")},
        {m_descriptionField, _("Add an optional macro description.")},
        {customOptions, _("You can add further preprocessor options - see the gpp manual for details.")},
        {quoteSymbol, _("Set the symbol you wish to use for quoting (escaping) characters so the preprocessor "
                        "won't recognise them.")},
        {usePreprocessor, _("Check if you wish to use the preprocessor.")},
        {useComments, _("Check if you wish to use C-style comments.")},
    });

    SetSizer(top);
    SetAutoLayout(true);
    // Has to come last, since it fills the list and the fields through the controls and validators
    // set up above.
    InitDialog();
}

// Refreshes every bound control: the options from the project, the macro fields from the macro
// last bound. Text not yet transferred is overwritten, which is why the handlers call
// TransferDataFromWindow before anything that leads here.
bool heMacroSettingsDialog::TransferDataToWindow()
{
    return wxPanel::TransferDataToWindow();
}

// The validators write directly into the project, so a change can only be seen by comparing its
// options before and after. Ticking the preprocessor box, for example, turns usePreprocessor from
// false to true, the two notes differ and the project is flagged. The comparison also runs when
// the transfer fails, because some options may have been written before the failure.
bool heMacroSettingsDialog::TransferDataFromWindow()
{
    ProjectOptions before;
    if (m_project)
        before = NoteProjectOptions(*m_project);
    const bool result = wxPanel::TransferDataFromWindow();
    // The options live in the project file, so a change must be saved.
    if (m_project && NoteProjectOptions(*m_project) != before)
        m_project->SetModified(true);
    return result;
}

// Expects an empty list: the names are appended in the order of the copy, so that GetSelectedMacro
// can map a position back to its macro. With no macros the fields stay unbound and empty.
void heMacroSettingsDialog::InitDialog()
{
    if (!m_project || m_macroDb.GetMacroCount() == 0)
        return;
    for (const heMacroDef* def : m_macroDb.GetMacros())
        m_macroList->Append(def->GetName());
    m_macroList->SetSelection(0);
    FillFromSelection();
}

// Binds the macro fields to the selected macro and shows its text. The validators keep pointers to
// the macro's own strings, so the macro must outlive the binding; OnDelete therefore unbinds
// first. Pending edits must be transferred before this call, or they are lost.
void heMacroSettingsDialog::FillFromSelection()
{
    wxTextCtrl* fields[] = {m_nameField, m_bodyField, m_parametersField, m_descriptionField};
    heMacroDef* def = GetSelectedMacro();
    if (!def)
    {
        for (wxTextCtrl* field : fields)
        {
            // The default validator leaves the field with no target, so a later transfer skips it.
            field->SetValidator(wxDefaultValidator);
            field->ChangeValue(wxEmptyString);
        }
        return;
    }
    // wxGenericValidator needs a writable string, hence the casts; a transfer then changes the
    // macro's strings in place without going through its setters.
    m_nameField->SetValidator(wxGenericValidator(const_cast<wxString*>(&def->GetName())));
    m_bodyField->SetValidator(wxGenericValidator(const_cast<wxString*>(&def->GetBody())));
    m_descriptionField->SetValidator(wxGenericValidator(const_cast<wxString*>(&def->GetDescription())));
    m_parametersField->SetValidator(wxGenericValidator(const_cast<wxString*>(&def->GetParameters())));
    TransferDataToWindow();
}

// Looks at the project selected at the time of the call and at its own database, not at a page's
// copy, so an edited copy must have been handed over before. False also means that there was
// nothing to save.
bool heMacroSettingsDialog::SaveMacrosIfNecessary()
{
    heProject* project = heGetSelectedHelpProject();
    if (project && project->GetMacroDb().GetModified())
        return project->SaveMacros();
    return false;
}

bool heMacroSettingsDialog::IsValidMacroName(const wxString& name)
{
    if (name.empty())
        return false;
    for (size_t i = 0; i < name.length(); i++)
    {
        const wxUniChar c = name[i];
        // The explicit ranges admit ASCII letters only, so an accented letter is refused.
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        // A digit passes anywhere but in first place: "_a1" and "a1" are accepted, "1a" fails at
        // index 0.
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

// Needed even if OK was never pressed, because selecting, adding or renaming a macro also runs the
// transfer that writes the options into the project. The macros need no such step, as their edits
// stay in the copy.
void heMacroSettingsDialog::RestoreProjectSettings()
{
    if (!m_project)
        return;
    m_project->m_customPreprocessorOptions = m_original.customOptions;
    m_project->m_quoteSymbol = m_original.quoteSymbol;
    m_project->m_usePreprocessor = m_original.usePreprocessor;
    m_project->m_useCStyleComments = m_original.useCStyleComments;
    m_project->SetModified(m_originalModified);
}

// Covers the same four options as NoteProjectOptions and RestoreProjectSettings. An option added
// to the page belongs in all three, or its changes are neither flagged nor undone.
bool heMacroSettingsDialog::ProjectOptions::operator!=(const ProjectOptions& other) const
{
    return customOptions != other.customOptions || quoteSymbol != other.quoteSymbol ||
           usePreprocessor != other.usePreprocessor || useCStyleComments != other.useCStyleComments;
}

heMacroSettingsDialog::ProjectOptions heMacroSettingsDialog::NoteProjectOptions(const heProject& project)
{
    ProjectOptions options;
    options.customOptions = project.m_customPreprocessorOptions;
    options.quoteSymbol = project.m_quoteSymbol;
    options.usePreprocessor = project.m_usePreprocessor;
    options.useCStyleComments = project.m_useCStyleComments;
    return options;
}

bool heMacroSettingsDialog::HasSelection() const
{
    return m_macroList->GetSelection() != wxNOT_FOUND;
}

heMacroDef* heMacroSettingsDialog::GetSelectedMacro() const
{
    const int sel = m_macroList->GetSelection();
    if (sel == wxNOT_FOUND)
        return nullptr;
    // The list holds the copy's macros in their order; by position, a
    // database with names that differ only in case still shows each one.
    heMacroDefList::compatibility_iterator node = m_macroDb.GetMacros().Item(static_cast<size_t>(sel));
    // A position without a macro gives null, which FillFromSelection shows as empty fields and
    // which OnDelete and OnRename take as nothing to do.
    return node ? node->GetData() : nullptr;
}

bool heMacroSettingsDialog::CheckNewName(const wxString& name, const heMacroDef* except, const wxString& caption)
{
    if (!IsValidMacroName(name))
    {
        qsAsk(_("Please enter a name that starts with a letter or an underscore and holds only letters, "
                "digits and underscores."),
              caption, wxOK | wxICON_INFORMATION, this);
        return false;
    }
    // The exception is matched by pointer, not by name. With "Max" in the copy, a new "MAX" is
    // refused, yet "Max" itself may be renamed to "MAX".
    for (const heMacroDef* def : m_macroDb.GetMacros())
        if (def != except && def->GetName().IsSameAs(name, false))
        {
            qsAsk(_("Please choose a name that has not been used."), caption, wxOK | wxICON_INFORMATION, this);
            return false;
        }
    return true;
}

void heMacroSettingsDialog::OnUpdateAdd(wxUpdateUIEvent& event)
{
    event.Enable(m_project != nullptr);
}

void heMacroSettingsDialog::OnUpdateDelete(wxUpdateUIEvent& event)
{
    event.Enable(m_project && HasSelection());
}

void heMacroSettingsDialog::OnUpdateRename(wxUpdateUIEvent& event)
{
    event.Enable(m_project && HasSelection());
}

// Shared by the list and the option controls, which need a project but no selected macro.
void heMacroSettingsDialog::OnUpdateSelectedProject(wxUpdateUIEvent& event)
{
    event.Enable(m_project != nullptr);
}

void heMacroSettingsDialog::OnUpdateName(wxUpdateUIEvent& event)
{
    event.Enable(m_project && HasSelection());
}

// Without a selection the field has no validator, so text typed into it would have nowhere to go.
void heMacroSettingsDialog::OnUpdateBody(wxUpdateUIEvent& event)
{
    event.Enable(m_project && HasSelection());
}

void heMacroSettingsDialog::OnUpdateParameters(wxUpdateUIEvent& event)
{
    event.Enable(m_project && HasSelection());
}

void heMacroSettingsDialog::OnUpdateDescription(wxUpdateUIEvent& event)
{
    event.Enable(m_project && HasSelection());
}

// The list has already moved on, but the fields are still bound to the macro shown before. After
// editing A and clicking B, the transfer stores the text in A, and only then are the fields bound
// to B.
void heMacroSettingsDialog::OnListSelect(wxCommandEvent& WXUNUSED(event))
{
    TransferDataFromWindow();
    FillFromSelection();
}

void heMacroSettingsDialog::OnAdd(wxCommandEvent& WXUNUSED(event))
{
    if (!m_project)
        return;
    const wxString name = qsAskText(_("Please enter a macro name."), _("New macro"), wxEmptyString, this);
    // An empty answer ends quietly, without the message that CheckNewName would show for it.
    if (name.empty() || !CheckNewName(name, nullptr, _("New macro")))
        return;
    // Stores the edits of the macro still shown, before FillFromSelection binds the fields to the
    // new one.
    TransferDataFromWindow();
    m_macroDb.AddMacro(new heMacroDef(name));
    // Relies on AddMacro putting the new macro last in the copy, since the list entry goes to the
    // end as well.
    m_macroList->Append(name);
    m_macroList->SetSelection(static_cast<int>(m_macroList->GetCount()) - 1);
    FillFromSelection();
    m_macroDb.SetModified(true);
}

void heMacroSettingsDialog::OnDelete(wxCommandEvent& WXUNUSED(event))
{
    if (!m_project || !HasSelection())
        return;
    heMacroDef* def = GetSelectedMacro();
    if (!def)
        return;
    // Taken while the entry is still selected, as it is needed again to remove the entry once the
    // macro is gone.
    const int sel = m_macroList->GetSelection();
    // The fields must not write into the macro once it is gone.
    for (wxTextCtrl* field : {m_nameField, m_bodyField, m_parametersField, m_descriptionField})
        field->SetValidator(wxDefaultValidator);
    // Unlinked before it is freed, so that the copy never holds a pointer to a deleted macro.
    m_macroDb.RemoveMacro(def);
    delete def;
    m_macroList->Delete(static_cast<unsigned int>(sel));
    // Binds the fields to whatever the list has selected now, or empties them when that is
    // nothing.
    FillFromSelection();
    m_macroDb.SetModified(true);
}

void heMacroSettingsDialog::OnRename(wxCommandEvent& WXUNUSED(event))
{
    if (!m_project || !HasSelection())
        return;
    heMacroDef* def = GetSelectedMacro();
    if (!def)
        return;
    const wxString name = qsAskText(_("Please enter a macro name."), _("New macro"), def->GetName(), this);
    // This comparison is exact, so an unchanged name ends quietly, while a change of case alone
    // goes on to CheckNewName, where the macro does not clash with itself.
    if (name.empty() || name == def->GetName() || !CheckNewName(name, def, _("Rename macro")))
        return;
    // Must run before SetName: the name field still shows the old name and is bound to the macro,
    // so a later transfer would put the old name back.
    TransferDataFromWindow();
    def->SetName(name);
    // Brings the new name into the read-only field, so that the next transfer writes the same name
    // again.
    TransferDataToWindow();
    m_macroList->SetString(static_cast<unsigned int>(m_macroList->GetSelection()), name);
    m_macroDb.SetModified(true);
}
