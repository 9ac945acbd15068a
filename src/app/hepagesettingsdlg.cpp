/*
 * Binds the controls of a settings panel directly to the strings and flag of the help project
 * selected at creation, so a transfer from the window writes into the project at once, with no
 * working copy between. One pair of text fields serves four kinds of output: choosing another kind
 * stores the fields, rebinds their validators and loads the new texts. A snapshot taken before the
 * controls exist is what RestoreProjectSettings writes back. The page template travels separately,
 * through two members of the panel to the application settings. Update-UI handlers enable controls
 * from the live check boxes and the presence of a project.
 */
#include "app/hepagesettingsdlg.h"

#include "app/appsettings.h"
#include "app/hesettingspage.h"
#include "app/htmlframe.h"
#include "app/hetemplatedlg.h"
#include "app/htmleditor.h"
#include "help/heproject.h"
#include "help/heprojman.h"
#include "ui/uiutils.h"
#include "utils/checkedcast.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>

namespace
{
enum
{
    ID_USE_PAGE_TEMPLATE = 2501,
    ID_PAGE_TEMPLATE = 2502,
    ID_USE_HEADER_FOOTER = 2503,
    ID_HEADER = 2504,
    ID_FOOTER = 2505,
    ID_CHOOSE_TEMPLATE = 2506,
    ID_HEADER_FOOTER_STATIC = 2507,
    ID_FORMAT = 2508
};

// The header and footer fields of each kind of output, in the order of the
// format choice.
struct OutputKind
{
    // Marked for translation here but kept as the source string; CreateControls translates it when
    // the choice is filled, since a static table is built before a locale can be set up.
    const char* label;
    // Pointers to members, so that one table serves whichever project is selected.
    wxString heProject::*header;
    wxString heProject::*footer;
};

// A row's position is its index in the format choice, the value of m_formatIndex and the base of
// its slots in ProjectValues::texts. Four rows with two texts each fill the eight slots exactly,
// so a new row needs a larger array and a longer comparison loop as well.
const OutputKind kOutputKinds[] = {
    {wxTRANSLATE("Multipage formats (CHM, HTB)"), &heProject::m_pageHeader, &heProject::m_pageFooter},
    {wxTRANSLATE("Single page formats (HTML, HTP)"), &heProject::m_pageHeaderSingle, &heProject::m_pageFooterSingle},
    {wxTRANSLATE("Entire document (HTML)"), &heProject::m_documentHeaderHTML, &heProject::m_documentFooterHTML},
    {wxTRANSLATE("Entire document (HTP)"), &heProject::m_documentHeaderHTP, &heProject::m_documentFooterHTP},
};
const int kOutputKindCount = static_cast<int>(WXSIZEOF(kOutputKinds));
} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(hePageSettingsDialog, wxPanel);

wxBEGIN_EVENT_TABLE(hePageSettingsDialog, wxPanel)
    EVT_CHECKBOX(ID_USE_PAGE_TEMPLATE, hePageSettingsDialog::OnPageSettingsUsePageTemplateClick)
    EVT_UPDATE_UI(ID_USE_PAGE_TEMPLATE, hePageSettingsDialog::OnPageSettingsUsePageTemplateUpdate)
    EVT_UPDATE_UI(ID_PAGE_TEMPLATE, hePageSettingsDialog::OnPageSettingsPageTemplateUpdate)
    EVT_BUTTON(ID_CHOOSE_TEMPLATE, hePageSettingsDialog::OnPageSettingsChooseTemplateClick)
    EVT_UPDATE_UI(ID_CHOOSE_TEMPLATE, hePageSettingsDialog::OnPageSettingsChooseTemplateUpdate)
    EVT_CHECKBOX(ID_USE_HEADER_FOOTER, hePageSettingsDialog::OnPageSettingsUseAutomaticHeaderFooterClick)
    EVT_UPDATE_UI(ID_USE_HEADER_FOOTER, hePageSettingsDialog::OnPageSettingsUseAutomaticHeaderFooterUpdate)
    EVT_CHOICE(ID_FORMAT, hePageSettingsDialog::OnPageSettingsFormatSelected)
    EVT_UPDATE_UI(ID_FORMAT, hePageSettingsDialog::OnPageSettingsFormatUpdate)
    EVT_UPDATE_UI(ID_HEADER_FOOTER_STATIC, hePageSettingsDialog::OnPageSettingsHeaderFooterStaticUpdate)
    EVT_UPDATE_UI(ID_HEADER, hePageSettingsDialog::OnPageSettingsHeaderTextUpdate)
    EVT_UPDATE_UI(ID_FOOTER, hePageSettingsDialog::OnPageSettingsFooterTextUpdate)
wxEND_EVENT_TABLE()

hePageSettingsDialog::hePageSettingsDialog()
    : m_usePageTemplate(false), m_formatIndex(0), m_project(nullptr), m_originalModified(false),
      m_templateField(nullptr), m_headerField(nullptr), m_footerField(nullptr), m_formatChoice(nullptr)
{
}

// Delegates first, so that the pointers are null and the format index is 0 before Create runs.
hePageSettingsDialog::hePageSettingsDialog(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                           long style)
    : hePageSettingsDialog()
{
    Create(parent, id, pos, size, style);
}

bool hePageSettingsDialog::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    m_usePageTemplate = false;
    // The project is looked up once and kept: a later change of selection does not move the page
    // to another project. Null is allowed and leaves just the page template to edit.
    m_project = heGetSelectedHelpProject();
    if (m_project)
    {
        // Noted before any control can write to the project; a later snapshot might already
        // contain edits, and Cancel would then put those back.
        m_original = NoteProjectValues(*m_project);
        m_originalModified = m_project->IsModified();
    }
    // Keeps the panel's command events from travelling on to its parent windows.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxPanel::Create(parent, id, pos, size, style, wxT("panel"));
    CreateControls();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void hePageSettingsDialog::CreateControls()
{
    // A page of the settings dialog takes the dialog's font: its own small
    // variant would make that smaller again.
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    wxStaticBoxSizer* box = new wxStaticBoxSizer(wxVERTICAL, this, _("Page settings"));
    // The controls are children of the static box, not of the panel. FindWindow still reaches them
    // by id, because it searches descendants too.
    wxWindow* boxWindow = box->GetStaticBox();
    top->Add(box, 1, wxEXPAND | wxALL, 5);

    wxCheckBox* useTemplate = new wxCheckBox(boxWindow, ID_USE_PAGE_TEMPLATE, _("Use a &page template"));
    useTemplate->SetValue(false);
    box->Add(useTemplate, 0, wxALL, 5);

    wxBoxSizer* templateRow = new wxBoxSizer(wxHORIZONTAL);
    box->Add(templateRow, 0, wxEXPAND);
    templateRow->Add(5, 5, 0, wxALL, 5);
    m_templateField = new wxTextCtrl(boxWindow, ID_PAGE_TEMPLATE);
    templateRow->Add(m_templateField, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    wxButton* choose = new wxButton(boxWindow, ID_CHOOSE_TEMPLATE, _("Choo&se..."));
    templateRow->Add(choose, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    box->Add(5, 5, 0, wxALL, 5);

    wxCheckBox* useHeaderFooter = new wxCheckBox(boxWindow, ID_USE_HEADER_FOOTER, _("&Automatic header and footer"));
    useHeaderFooter->SetValue(false);
    box->Add(useHeaderFooter, 0, wxALL, 5);

    wxBoxSizer* formatRow = new wxBoxSizer(wxHORIZONTAL);
    box->Add(formatRow, 0, wxEXPAND);
    formatRow->Add(5, 5, 0, wxALL, 5);
    wxArrayString kinds;
    // Filled in table order, so the selection index can be used on kOutputKinds without a mapping.
    for (const OutputKind& kind : kOutputKinds)
        kinds.Add(wxGetTranslation(kind.label));
    m_formatChoice = new wxChoice(boxWindow, ID_FORMAT, wxDefaultPosition, wxDefaultSize, kinds);
    m_formatChoice->SetSelection(0);
    formatRow->Add(m_formatChoice, 1, wxALL, 5);

    // Builds one labelled multi-line field and returns it for its validator. Both labels get the
    // same id, so a single update handler greys the two together.
    auto addTextRow = [&](const wxString& label, int fieldId) {
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        box->Add(row, 1, wxEXPAND);
        row->Add(5, 5, 0, wxALL, 5);
        wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
        row->Add(column, 1, wxEXPAND);
        column->Add(new wxStaticText(boxWindow, ID_HEADER_FOOTER_STATIC, label), 0, wxLEFT | wxRIGHT | wxTOP, 5);
        wxTextCtrl* field = new wxTextCtrl(boxWindow, fieldId, wxEmptyString, wxDefaultPosition, wxSize(-1, 60),
                                           wxTE_MULTILINE | wxTE_RICH);
        column->Add(field, 1, wxEXPAND | wxALL, 5);
        return field;
    };
    m_headerField = addTextRow(_("H&eader:"), ID_HEADER);
    m_footerField = addTextRow(_("&Footer:"), ID_FOOTER);
    box->Add(5, 5, 0, wxALL, 5);

    heSetControlHelp({
        {useTemplate, _("Check to use a template for new HTML pages, uncheck to create blank pages.")},
        {m_templateField, _("The name of the page template.")},
        {choose, _("Click to choose a page template.")},
        {useHeaderFooter, _("Check to add a header and footer to each page.")},
        {m_formatChoice, _("Select the header and footer to edit.")},
        {m_headerField, _("The header to be prepended to each page.")},
        {m_footerField, _("The footer to be appended to each page.")},
    });

    // A validator stores the address it is given, not the value. These two point at members of the
    // panel, while the check box below points into the project, which therefore has to outlive the
    // transfers.
    useTemplate->SetValidator(wxGenericValidator(&m_usePageTemplate));
    m_templateField->SetValidator(wxGenericValidator(&m_pageTemplateFilename));
    // Without a project the box has no validator and stays unchecked, which also keeps the header
    // and footer controls disabled.
    if (m_project)
        useHeaderFooter->SetValidator(wxGenericValidator(&m_project->m_usePageHeaderFooter));
    SetValidators();
}

bool hePageSettingsDialog::ShowToolTips()
{
    heAppCore* app = heGetAppCore();
    return app && app->UsingTooltips();
}

// Points the header and footer fields at the texts of the current kind; index 2, for example,
// binds them to m_documentHeaderHTML and m_documentFooterHTML. No text moves here, so a transfer
// to the window has to follow before the fields show the new kind. Without a project, or with an
// index outside the table such as -1 for no selection, the earlier binding stays.
void hePageSettingsDialog::SetValidators()
{
    if (!m_project || m_formatIndex < 0 || m_formatIndex >= kOutputKindCount)
        return;
    const OutputKind& kind = kOutputKinds[m_formatIndex];
    m_headerField->SetValidator(wxGenericValidator(&(m_project->*kind.header)));
    m_footerField->SetValidator(wxGenericValidator(&(m_project->*kind.footer)));
}

// The members are loaded first because the base transfer shows whatever the validators' targets
// hold at that moment. When there are no settings, the members keep their present values.
bool hePageSettingsDialog::TransferDataToWindow()
{
    // The page template belongs to the application, so it is shown and
    // kept with or without a project.
    if (heSettings* settings = heGetAppSettings())
    {
        m_usePageTemplate = settings->m_usePageTemplate;
        m_pageTemplateFilename = settings->m_pageTemplate;
    }
    return wxPanel::TransferDataToWindow();
}

bool hePageSettingsDialog::TransferDataFromWindow()
{
    // The validators overwrite the project in place, so its old values have to be copied before
    // the base transfer for a change to be noticed.
    ProjectValues before;
    if (m_project)
        before = NoteProjectValues(*m_project);
    wxPanel::TransferDataFromWindow();
    // The project is marked modified just when a value differs: confirming the dialog without an
    // edit leaves its state alone, and a project already modified stays so.
    if (m_project && NoteProjectValues(*m_project) != before)
        m_project->SetModified(true);
    if (heSettings* settings = heGetAppSettings())
    {
        settings->m_pageTemplate = m_pageTemplateFilename;
        settings->m_usePageTemplate = m_usePageTemplate;
    }
    return true;
}

// Also takes back texts that a change of format has already stored in the project. The modified
// state is put back after the values, and the page template in the settings is not touched.
void hePageSettingsDialog::RestoreProjectSettings()
{
    if (!m_project)
        return;
    PutProjectValues(*m_project, m_original);
    m_project->SetModified(m_originalModified);
    // The base transfer, unlike the override, does not reload the page template from the settings;
    // it refreshes the fields from the restored texts.
    wxPanel::TransferDataToWindow();
}

bool hePageSettingsDialog::ProjectValues::operator!=(const ProjectValues& other) const
{
    if (useHeaderFooter != other.useHeaderFooter)
        return true;
    // Eight is two texts for each of the four rows of kOutputKinds.
    for (int i = 0; i < 8; i++)
        if (texts[i] != other.texts[i])
            return true;
    return false;
}

// Copies the texts as pairs: the header of kind i goes to slot 2 * i and its footer to the slot
// after it, so kind 2 uses slots 4 and 5. PutProjectValues relies on the same layout.
hePageSettingsDialog::ProjectValues hePageSettingsDialog::NoteProjectValues(const heProject& project)
{
    ProjectValues values;
    for (int i = 0; i < kOutputKindCount; i++)
    {
        // The subscript and the member access bind tighter than the pointer-to-member operator, so
        // this reads the project's field that row i names.
        values.texts[2 * i] = project.*kOutputKinds[i].header;
        values.texts[2 * i + 1] = project.*kOutputKinds[i].footer;
    }
    values.useHeaderFooter = project.m_usePageHeaderFooter;
    return values;
}

void hePageSettingsDialog::PutProjectValues(heProject& project, const ProjectValues& values)
{
    for (int i = 0; i < kOutputKindCount; i++)
    {
        project.*kOutputKinds[i].header = values.texts[2 * i];
        project.*kOutputKinds[i].footer = values.texts[2 * i + 1];
    }
    project.m_usePageHeaderFooter = values.useHeaderFooter;
}

// Asks the check box rather than the project's flag, which changes only at a transfer; the fields
// are thus enabled as soon as the box is clicked. False without a project.
bool hePageSettingsDialog::IsUsingHeaderFooter() const
{
    wxCheckBox* check = pmCheckedCast<wxCheckBox>(FindWindow(ID_USE_HEADER_FOOTER));
    return m_project && check && check->GetValue();
}

void hePageSettingsDialog::OnPageSettingsUsePageTemplateClick(wxCommandEvent& event)
{
    event.Skip();
}

void hePageSettingsDialog::OnPageSettingsUsePageTemplateUpdate(wxUpdateUIEvent& event)
{
    event.Enable(true);
}

void hePageSettingsDialog::OnPageSettingsPageTemplateUpdate(wxUpdateUIEvent& event)
{
    event.Enable(true);
}

void hePageSettingsDialog::OnPageSettingsChooseTemplateClick(wxCommandEvent& WXUNUSED(event))
{
    // Starts from the text now in the field, which may have been typed since the last transfer and
    // so be newer than the member.
    heTemplateDialog dialog(m_templateField->GetValue(), heTEMPLATE_PAGE, this, wxID_ANY, _("Choose a template"),
                            wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // Member and field are set together, but the settings receive the name only at the next
    // transfer from the window.
    m_pageTemplateFilename = dialog.GetTemplateFilename();
    m_templateField->SetValue(m_pageTemplateFilename);
}

void hePageSettingsDialog::OnPageSettingsChooseTemplateUpdate(wxUpdateUIEvent& event)
{
    wxCheckBox* check = pmCheckedCast<wxCheckBox>(FindWindow(ID_USE_PAGE_TEMPLATE));
    event.Enable(check && check->GetValue());
}

void hePageSettingsDialog::OnPageSettingsUseAutomaticHeaderFooterClick(wxCommandEvent& event)
{
    event.Skip();
}

void hePageSettingsDialog::OnPageSettingsUseAutomaticHeaderFooterUpdate(wxUpdateUIEvent& event)
{
    event.Enable(m_project != nullptr);
}

// The order matters. The validators still point at the old kind during the first transfer, so
// going from kind 0 to 1 stores the fields in m_pageHeader and m_pageFooter before they are
// rebound to the single-page texts and reloaded. Rebinding first would write the old kind's text
// over the new one's. The first transfer also saves the page template, so the reload does not lose
// a name just typed.
void hePageSettingsDialog::OnPageSettingsFormatSelected(wxCommandEvent& event)
{
    m_formatIndex = event.GetSelection();
    TransferDataFromWindow();
    SetValidators();
    TransferDataToWindow();
}

void hePageSettingsDialog::OnPageSettingsFormatUpdate(wxUpdateUIEvent& event)
{
    event.Enable(IsUsingHeaderFooter());
}

void hePageSettingsDialog::OnPageSettingsHeaderFooterStaticUpdate(wxUpdateUIEvent& event)
{
    event.Enable(IsUsingHeaderFooter());
}

void hePageSettingsDialog::OnPageSettingsHeaderTextUpdate(wxUpdateUIEvent& event)
{
    event.Enable(IsUsingHeaderFooter());
}

void hePageSettingsDialog::OnPageSettingsFooterTextUpdate(wxUpdateUIEvent& event)
{
    event.Enable(IsUsingHeaderFooter());
}
