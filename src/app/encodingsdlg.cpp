/*
 * Lets the user choose a project's HTML encoding, CHM contents character set and CHM contents
 * language from three lists. Create() builds the controls and turns the project's values into list
 * positions held in int members, which generic validators bind to the choice boxes. wxWidgets
 * carries those positions to the boxes when the dialog is initialised and back when it is
 * confirmed. TransferDataFromWindow() then writes to the project the selections that moved from
 * the positions remembered at creation, so cancelling leaves the project as it was.
 */
#include "app/encodingsdlg.h"

#include "app/htmleditor.h"
#include "help/heproject.h"
#include "help/heservices.h"
#include "ui/uiutils.h"
#include "utils/encodings.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/valgen.h>

// Creation by class name uses the default constructor, which makes no window; Create() has to
// follow before the dialog can be shown.
wxIMPLEMENT_DYNAMIC_CLASS(heEncodingsDialog, wxDialog);

wxBEGIN_EVENT_TABLE(heEncodingsDialog, wxDialog)
    EVT_BUTTON(wxID_HELP, heEncodingsDialog::OnHelpClick)
    EVT_BUTTON(wxID_OK, heEncodingsDialog::OnOkClick)
wxEND_EVENT_TABLE()

heEncodingsDialog::heEncodingsDialog()
    : m_project(nullptr),
      m_htmlEncodingIndex(0),
      m_contentsCharsetIndex(-1),
      m_contentsLanguageIndex(-1),
      m_initialHtmlEncodingIndex(0),
      m_initialCharsetIndex(-1),
      m_initialLanguageIndex(-1),
      m_changed(false)
{
}

heEncodingsDialog::heEncodingsDialog(heProject* project, wxWindow* parent, wxWindowID id,
                                     const wxString& caption, const wxPoint& pos,
                                     const wxSize& size, long style)
    : heEncodingsDialog()
{
    // The delegated constructor has already given the indexes their defaults, which
    // CreateControls() keeps when project is null.
    Create(project, parent, id, caption, pos, size, style);
}

bool heEncodingsDialog::Create(heProject* project, wxWindow* parent, wxWindowID id,
                               const wxString& caption, const wxPoint& pos, const wxSize& size,
                               long style)
{
    // Kept as a plain pointer and not deleted here, so the project must outlive the dialog's use.
    // It is set first because CreateControls() reads it.
    m_project = project;
    UIUtilities::SetStandardWindowVariant(this);
    // The context help style has to be set before the window is created to take effect.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_CONTEXTHELP);
    wxDialog::Create(parent, id, caption, pos, size, style, wxT("dialog"));
    CreateControls();
    // Fits the window to its contents and makes that its minimum size. It comes after the lists
    // are filled, so their text counts towards the width, and before centring, which needs the
    // final size.
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

bool heEncodingsDialog::ShowToolTips()
{
    // Without an application core there are no tooltips; the help text is still set.
    heAppCore* core = heGetAppCore();
    return core && core->UsingTooltips();
}

void heEncodingsDialog::CreateControls()
{
    const bool tips = ShowToolTips();
    auto describe = [tips](wxWindow* window, const wxString& help) {
        window->SetHelpText(help);
        if (tips)
            window->SetToolTip(help);
    };

    wxBoxSizer* outer = new wxBoxSizer(wxVERTICAL);
    SetSizer(outer);
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxALL, 5);

    auto label = [this, column](const wxString& text) {
        column->Add(new wxStaticText(this, wxID_STATIC, text), 0,
                    wxALIGN_LEFT | wxLEFT | wxRIGHT | wxTOP, 5);
    };
    // The validator keeps the address of the index member, not its value, so the member can be
    // loaded after the box is made.
    auto choice = [this, column, &describe](int id, int* index, const wxString& help) {
        wxChoice* box = new wxChoice(this, id, wxDefaultPosition, wxDefaultSize, wxArrayString(), 0,
                                     wxGenericValidator(index));
        describe(box, help);
        column->Add(box, 0, wxGROW | wxALL, 5);
        return box;
    };

    column->Add(5, 5, 0);
    column->Add(new wxStaticText(this, wxID_STATIC,
                                 _("The following properties determine how help files are encoded.")),
                0, wxALIGN_LEFT | wxALL, 5);
    column->Add(5, 5, 0);
    label(_("HTML &encoding:"));
    wxChoice* html = choice(3402, &m_htmlEncodingIndex, _("Select an encoding for HTML files."));
    label(_("CHM contents &file encoding:"));
    wxChoice* charset =
        choice(3403, &m_contentsCharsetIndex, _("Select an encoding for CHM contents files."));
    label(_("CHM contents file &language:"));
    wxChoice* language =
        choice(3404, &m_contentsLanguageIndex, _("Select a language for CHM contents files."));
    column->Add(5, 5, 0);
    column->Add(new wxStaticLine(this, wxID_STATIC, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL),
                0, wxGROW | wxALL, 5);
    column->Add(5, 5, 0);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    column->Add(buttons, 0, wxGROW, 0);
    auto button = [this, buttons, &describe](int id, const wxString& text, const wxString& help) {
        wxButton* b = new wxButton(this, id, text);
        describe(b, help);
        buttons->Add(b, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        return b;
    };
    button(wxID_HELP, _("&Help"), _("Click to show help on this dialog."));
    // The only item in the row with a stretch factor: it takes the spare width, leaving Help on
    // the left and pushing Cancel and OK to the right.
    buttons->Add(5, 5, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    button(wxID_CANCEL, _("&Cancel"), _("Click to cancel changes to this dialog."));
    button(wxID_OK, _("&OK"), _("Click to confirm changes on this dialog."))->SetDefault();
    buttons->Add(5, 5, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    // The boxes are unsorted and filled in the enumerator's order, so a selected position is also
    // the index used to look up the name or code later.
    html->Append(wxEncodingEnumerator::GetEncodingDescriptions());
    charset->Append(wxEncodingEnumerator::GetWindowsCharsetNames());
    language->Append(wxEncodingEnumerator::GetWindowsLanguageNames());

    if (m_project)
    {
        m_htmlEncodingIndex =
            static_cast<int>(wxEncodingEnumerator::FindEncodingForName(m_project->GetHTMLEncoding()));
        m_contentsCharsetIndex =
            wxEncodingEnumerator::FindWindowsCharsetForCode(m_project->GetCHMContentsEncoding());
        m_contentsLanguageIndex =
            wxEncodingEnumerator::FindWindowsLanguageForCode(m_project->GetCHMContentsLanguage());
    }
    // Remembered after loading, so a box left alone compares equal later and its project value is
    // not rewritten from the list.
    m_initialHtmlEncodingIndex = m_htmlEncodingIndex;
    m_initialCharsetIndex = m_contentsCharsetIndex;
    m_initialLanguageIndex = m_contentsLanguageIndex;
}

bool heEncodingsDialog::TransferDataToWindow()
{
    wxDialog::TransferDataToWindow();
    return true;
}

bool heEncodingsDialog::TransferDataFromWindow()
{
    // Copies the selections into the index members, so it must run before they are compared below.
    wxDialog::TransferDataFromWindow();
    m_changed = false;
    if (!m_project)
        return true;

    // A negative index means nothing is selected and is skipped, which also keeps it from becoming
    // a huge size_t. With an initial index of 2, choosing 4 writes entry 4's name, while leaving
    // it at 2 writes nothing.
    if (m_htmlEncodingIndex >= 0 && m_htmlEncodingIndex != m_initialHtmlEncodingIndex)
    {
        const wxString name = wxEncodingEnumerator::GetEncodingName(size_t(m_htmlEncodingIndex));
        // Compared before the setter runs, since afterwards the two would be equal. The flag
        // builds up over the three settings, so a later equal value doesn't clear it.
        m_changed = m_changed || name != m_project->GetHTMLEncoding();
        m_project->SetHTMLEncoding(name);
    }
    if (m_contentsCharsetIndex >= 0 && m_contentsCharsetIndex != m_initialCharsetIndex)
    {
        const int code = wxEncodingEnumerator::GetWindowsCharsetCode(size_t(m_contentsCharsetIndex));
        m_changed = m_changed || code != m_project->GetCHMContentsEncoding();
        m_project->SetCHMContentsEncoding(code);
    }
    if (m_contentsLanguageIndex >= 0 && m_contentsLanguageIndex != m_initialLanguageIndex)
    {
        const int code = wxEncodingEnumerator::GetWindowsLanguageCode(size_t(m_contentsLanguageIndex));
        m_changed = m_changed || code != m_project->GetCHMContentsLanguage();
        m_project->SetCHMContentsLannguage(code);
    }
    return true;
}

wxBitmap heEncodingsDialog::GetBitmapResource(const wxString&)
{
    return wxNullBitmap;
}

wxIcon heEncodingsDialog::GetIconResource(const wxString&)
{
    return wxNullIcon;
}

void heEncodingsDialog::OnHelpClick(wxCommandEvent&)
{
    heGetAppServices().ShowHelp(wxT("Encodings dialog"), this);
}

void heEncodingsDialog::OnOkClick(wxCommandEvent& event)
{
    // Passes the event on to wxDialog's own OK handling, which validates, calls
    // TransferDataFromWindow() and closes the dialog; without it the button would do nothing.
    event.Skip();
}
