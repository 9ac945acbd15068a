/*
 * Asks for the type, title and place of a new document and then creates it. The constructor builds
 * the controls and fills the type list from the manager's visible templates, OnOK stores the
 * chosen template and checks the title, and CreateDocument afterwards makes the document from that
 * template and the control contents. The place is not stored: FindParentDocument works it out from
 * the current selection and the check box each time, so the description, the duplicate check and
 * the creation follow the same rule.
 */
#include "workspace/pmnewdocdlg.h"

#include "utils/checkedcast.h"
#include "framework/pmdoctemplate.h"
#include "framework/pmproject.h"
#include "framework/pmprojman.h"
#include "framework/pmroot.h"
#include "ui/uiutils.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
enum
{
    ID_TYPE_LIST = 650,
    ID_TITLE = 651,
    ID_DESCRIPTION = 652,
    ID_CREATE_AS_CHILD = 653
};

// The user-visible word for a document comes from the manager, with a translated default when
// there is no manager.
wxString Term(bool capitalise)
{
    pmProjectManager* manager = pmGetProjectManager();
    return manager ? manager->GetStandardTerminology(8, capitalise)
                   : (capitalise ? wxString(_("Document")) : wxString(_("document")));
}
} // namespace

// Accelerators arrive as menu events, so wxID_OK is bound twice: once for the button and once for
// Ctrl+Enter.
wxBEGIN_EVENT_TABLE(pmNewDocumentDialog, wxDialog)
    EVT_BUTTON(wxID_OK, pmNewDocumentDialog::OnOK)
    EVT_MENU(wxID_OK, pmNewDocumentDialog::OnOK)
    EVT_BUTTON(wxID_HELP, pmNewDocumentDialog::OnHelp)
    EVT_CHECKBOX(ID_CREATE_AS_CHILD, pmNewDocumentDialog::OnCreateAsChild)
wxEND_EVENT_TABLE()

pmNewDocumentDialog::pmNewDocumentDialog(wxWindow* parent)
{
    for (pmDocumentTemplate*& temp : m_templates)
        temp = nullptr;
    // The dialog is default-constructed and created in a second step, which lets the window
    // variant be set before the window exists.
    UIUtilities::SetStandardWindowVariant(this);
    Create(parent, wxID_ANY, _("New ") + Term(true), wxDefaultPosition, wxSize(400, 300),
           wxDEFAULT_DIALOG_STYLE, wxT("dialog"));
    CreateControls(Term(false));

    wxAcceleratorEntry entry(wxACCEL_CTRL, WXK_RETURN, wxID_OK);
    SetAcceleratorTable(wxAcceleratorTable(1, &entry));

    pmProjectManager* manager = pmGetProjectManager();
    pmDocument* selected = manager ? manager->SelectedForCommand() : nullptr;
    // Starts ticked for a project root or a folder, so the new document goes inside it; for
    // another document it starts clear and the new one becomes a sibling. This must precede
    // FindParentDocument below, which reads the box.
    m_createAsChild->SetValue(selected &&
                              (pmCheckedCast<pmProjectRootNode>(selected) || selected->IsFolder()));

    // The type the project prefers under the new document's parent comes
    // first; the others keep their order.
    pmDocument* place = FindParentDocument();
    // Stays empty without a place or a project, and then the rows are not reordered.
    const wxString preferred =
        place && place->GetProject() ? place->GetProject()->GetPreferredChildType(place)
                                     : wxString();
    // One row per display name: a template with two names gives two rows holding the same pointer.
    std::vector<std::pair<pmDocumentTemplate*, wxString>> rows;
    if (manager)
    {
        for (wxList::compatibility_iterator node = manager->GetDocumentTemplates().GetFirst();
             node; node = node->GetNext())
        {
            pmDocumentTemplate* temp = static_cast<pmDocumentTemplate*>(node->GetData());
            if (!temp->IsVisible())
                continue;
            for (int i = 0; i < temp->GetDisplayNameCount(); i++)
                rows.emplace_back(temp, temp->GetDisplayName(i));
        }
    }
    // With B preferred, rows A, B1, C, B2 become B1, B2, A, C. A plain partition could shuffle the
    // rows within each group.
    std::stable_partition(rows.begin(), rows.end(), [&](const auto& row) {
        return !preferred.empty() && row.first->GetTypeName() == preferred;
    });
    for (const auto& row : rows)
    {
        // The table has room for a fixed number of rows; later names are
        // not offered.
        if (m_templateCount >= MAX_TEMPLATES)
            break;
        // Table and list box grow together, so a list row is also the index of its template.
        // Sorting the list box would break that link.
        m_templates[m_templateCount++] = row.first;
        m_typeList->Append(row.second);
    }
    // The first row is the preferred type if there is one. An empty list has no selection, which
    // GetRowTemplate turns into null.
    if (m_typeList->GetCount() > 0)
        m_typeList->SetSelection(0);
    // Every type in sight: the list is as tall as its rows (with the space
    // the toolkit puts around a row's text), never shorter than before.
    const int rowHeight = m_typeList->GetCharHeight() + 8;
    // With a character height of 16 a row takes 24 pixels: ten rows ask for 248, while three ask
    // for 80 and get the minimum of 100. The new size takes effect when WriteDescription applies
    // the sizer's hints.
    m_typeList->SetMinSize(
        wxSize(290, std::max(100, int(m_typeList->GetCount()) * rowHeight + 8)));

    // Sized to the text it shows before it is centred: a size that changes
    // later would leave it off the centre of its parent.
    WriteDescription();
    m_titleCtrl->SetFocus();
    if (wxWindow* ok = FindWindow(wxID_OK))
        SetDefaultItem(ok);
    CentreOnParent(wxBOTH);
}

// Controls are created in the order in which the Tab key visits them. The type list has the only
// stretch factor inside the group, so it takes any spare height.
void pmNewDocumentDialog::CreateControls(const wxString& term)
{
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    wxStaticBox* box = new wxStaticBox(this, wxID_ANY, _("New ") + term, wxDefaultPosition,
                                       wxDefaultSize, 0, wxT("groupBox"));
    wxStaticBoxSizer* group = new wxStaticBoxSizer(box, wxVERTICAL);
    top->Add(group, 1, wxEXPAND | wxALL, 5);

    group->Add(new wxStaticText(this, wxID_STATIC, _("Ty&pe of ") + term, wxDefaultPosition,
                                wxDefaultSize, 0, wxT("staticText")),
               0, wxLEFT | wxRIGHT | wxTOP, 5);
    m_typeList = new wxListBox(this, ID_TYPE_LIST, wxDefaultPosition, wxSize(290, 100), 0,
                               nullptr, wxLB_SINGLE | wxSUNKEN_BORDER, wxDefaultValidator,
                               wxT("listBox"));
    group->Add(m_typeList, 1, wxEXPAND | wxALL, 5);
    group->Add(new wxStaticText(this, wxID_STATIC, _("&Title:"), wxDefaultPosition,
                                wxDefaultSize, 0, wxT("staticText")),
               0, wxLEFT | wxRIGHT | wxTOP, 5);
    m_titleCtrl = new wxTextCtrl(this, ID_TITLE, wxEmptyString, wxDefaultPosition,
                                 wxSize(80, -1));
    group->Add(m_titleCtrl, 0, wxEXPAND | wxALL, 5);
    m_description = new wxStaticText(this, ID_DESCRIPTION, wxEmptyString, wxDefaultPosition,
                                     wxDefaultSize, 0, wxT("staticText"));
    group->Add(m_description, 0, wxEXPAND | wxALL, 5);
    m_createAsChild = new wxCheckBox(this, ID_CREATE_AS_CHILD,
                                     _("Create as child of &selected ") + term, wxDefaultPosition,
                                     wxDefaultSize, 0, wxDefaultValidator, wxT("check"));
    group->Add(m_createAsChild, 0, wxALL, 5);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_HELP, _("&Help"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, wxT("button")),
                 0, wxALL, 5);
    buttons->Add(5, 5, 1);
    buttons->Add(new wxButton(this, wxID_CANCEL, _("&Cancel"), wxDefaultPosition, wxDefaultSize,
                              0, wxDefaultValidator, wxT("button")),
                 0, wxALL, 5);
    wxButton* ok = new wxButton(this, wxID_OK, _("&OK"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, wxT("button"));
    ok->SetDefault();
    buttons->Add(ok, 0, wxALL, 5);
    group->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 5);

    SetSizer(top);
    top->SetSizeHints(this);
}

pmDocumentTemplate* pmNewDocumentDialog::GetRowTemplate(int row) const
{
    // Also catches the -1 that a list box without a selection returns.
    if (row < 0 || row >= m_templateCount)
        return nullptr;
    return m_templates[row];
}

// With document A selected inside folder F, a ticked box gives A and a clear one gives F. A
// project root is always the parent itself, since a new document cannot go beside it. With nothing
// selected the root of the selected project serves; null means there is no place at all.
pmDocument* pmNewDocumentDialog::FindParentDocument()
{
    pmProjectManager* manager = pmGetProjectManager();
    if (!manager)
        return nullptr;
    pmDocument* parent = manager->SelectedForCommand();
    if (parent && !m_createAsChild->GetValue() && !pmCheckedCast<pmProjectRootNode>(parent))
        parent = parent->GetParent();
    if (parent)
        return parent;
    pmProject* project = manager->GetSelectedProject();
    return project ? project->GetProjectRootNode() : nullptr;
}

void pmNewDocumentDialog::WriteDescription()
{
    pmDocument* parent = FindParentDocument();
    if (parent)
        m_description->SetLabel(wxString::Format(_("%s will be created as a child of %s"),
                                                 Term(true), parent->GetEffectiveName()));
    else
        m_description->SetLabel(_("Could not find a suitable parent."));
    // Room for a long parent name, so that the dialog keeps its width as
    // the place changes; a longer one widens it.
    const int room = m_description->GetTextExtent(wxString(wxT('x'), 45)).x;
    // The label has to be set before this, because GetBestSize measures the current text. If 45
    // letters need 270 pixels, a 200-pixel text still reserves 270 and a 320-pixel one gets 320.
    m_description->SetMinSize(wxSize(std::max(room, m_description->GetBestSize().x), -1));
    GetSizer()->SetSizeHints(this);
}

void pmNewDocumentDialog::OnOK(wxCommandEvent&)
{
    // Stored anew at each attempt, so a refused OK followed by another choice leaves the later
    // template for CreateDocument.
    m_chosenTemplate = GetRowTemplate(m_typeList->GetSelection());
    // A validator that refuses keeps the dialog open.
    if (!Validate() || !TransferDataFromWindow())
        return;
    // On a refusal the title is focused and fully selected, ready to be typed over.
    if (!ConfirmTitle())
    {
        m_titleCtrl->SetFocus();
        m_titleCtrl->SelectAll();
        return;
    }
    // EndModal is valid only for a modal dialog; a modeless one records the result and hides.
    // Neither path destroys the controls, which CreateDocument still reads.
    if (IsModal())
        EndModal(wxID_OK);
    else
    {
        SetReturnCode(wxID_OK);
        Hide();
    }
}

// Looks at direct children only and ignores case, so "notes" matches "Notes". An empty title or a
// null parent matches nothing.
pmDocument* pmNewDocumentDialog::FindSiblingTitled(pmDocument* parent, const wxString& title)
{
    if (!parent || title.empty())
        return nullptr;
    for (wxList::compatibility_iterator node = parent->GetChildren().GetFirst(); node;
         node = node->GetNext())
    {
        pmDocument* child = static_cast<pmDocument*>(node->GetData());
        if (child->GetName().IsSameAs(title, false))
            return child;
    }
    return nullptr;
}

bool pmNewDocumentDialog::ConfirmTitle()
{
    pmProjectManager* manager = pmGetProjectManager();
    pmDocument* parent = FindParentDocument();
    const wxString title = m_titleCtrl->GetValue();
    // Past this test the parent cannot be null, since a null parent never yields a sibling, so the
    // message may use its name.
    if (!manager || !FindSiblingTitled(parent, title))
        return true;
    // Two documents of one title are allowed, but hard to tell apart.
    return manager->MsgBox(wxString::Format(_("%s already holds a %s titled \"%s\".\n"
                                              "Create another one with the same title?"),
                                            parent->GetEffectiveName(), Term(false), title),
                           _("New ") + Term(true), wxYES_NO | wxICON_QUESTION, this, -1,
                           -1) == wxYES;
}

void pmNewDocumentDialog::OnHelp(wxCommandEvent&)
{
    if (pmProjectManager* manager = pmGetProjectManager())
        manager->OnHelp(_("New ") + Term(false), this);
}

void pmNewDocumentDialog::OnCreateAsChild(wxCommandEvent&)
{
    // The box changes the parent and with it the text and perhaps the dialog's width. The order of
    // the types stays as it was when the dialog opened.
    WriteDescription();
}

pmDocument* pmNewDocumentDialog::CreateDocument(pmMultiDocumentContainerWindow* where)
{
    pmProjectManager* manager = pmGetProjectManager();
    if (!manager)
        return nullptr;
    // Looked up again from the live selection, so a selection changed since OK changes the place
    // too.
    pmDocument* parent = FindParentDocument();
    if (!parent)
    {
        manager->MsgBox(wxString::Format(_("Please select a parent %s first."), Term(false)),
                        wxString::Format(_("New %s"), Term(false)), wxOK | wxCENTRE, nullptr, -1,
                        -1);
        return nullptr;
    }
    wxString title = m_titleCtrl->GetValue();
    if (title.empty())
        title = _("Untitled");
    // Null when no type was selected at OK; nothing is created then.
    if (!m_chosenTemplate)
        return nullptr;
    // The row's text goes along because several rows can share one template, and the class alone
    // would not tell which name was picked.
    return manager->CreateNewDocument(title, m_chosenTemplate->GetDocumentClassInfo(), parent,
                                      where, m_typeList->GetStringSelection());
}
