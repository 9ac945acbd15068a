/*
 * Edits the element catalog on a panel, working on its own copy, m_tagDb, which is assigned from
 * the page host's catalog. The tree selection drives everything: OnSelChanged stores the old
 * fields, unbinds them, and binds the controls to the newly selected element or group. Validators
 * then write straight into the element, while a group's description and the attribute grid are
 * stored by TransferDataFromWindow. Button handlers ask for a name and leave the change to the
 * tree or the grid. Bound controls hold pointers into the copy, so they must be unbound before an
 * element or the copy goes away.
 */
#include "pages/tageditordlg.h"

#include "pages/attributegrid.h"
#include "pages/heimages.h"
#include "pages/pagehost.h"
#include "pages/tagtree.h"
#include "ui/uiutils.h"
#include "utils/prompt.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>

#include <algorithm>

// Gives the class run-time type information without creation by name, which would need a
// constructor that takes no parent.
wxIMPLEMENT_CLASS(heTagEditorDialog, wxPanel);

// The update handlers mirror the tests in the button handlers, so change both together. "Add
// group" has no entry among them and stays enabled whatever is selected.
wxBEGIN_EVENT_TABLE(heTagEditorDialog, wxPanel)
    EVT_TREE_SEL_CHANGED(heTagEditorDialog::ID_TREE, heTagEditorDialog::OnSelChanged)
    EVT_BUTTON(heTagEditorDialog::ID_ADD_GROUP, heTagEditorDialog::OnAddGroup)
    EVT_BUTTON(heTagEditorDialog::ID_ADD_TAG, heTagEditorDialog::OnAddTag)
    EVT_BUTTON(heTagEditorDialog::ID_RENAME, heTagEditorDialog::OnRename)
    EVT_BUTTON(heTagEditorDialog::ID_MOVE_TAG, heTagEditorDialog::OnMoveTag)
    EVT_BUTTON(heTagEditorDialog::ID_DELETE, heTagEditorDialog::OnDelete)
    EVT_BUTTON(heTagEditorDialog::ID_MOVE_UP, heTagEditorDialog::OnMoveUp)
    EVT_BUTTON(heTagEditorDialog::ID_MOVE_DOWN, heTagEditorDialog::OnMoveDown)
    EVT_BUTTON(heTagEditorDialog::ID_ADD_ATTRIBUTE, heTagEditorDialog::OnAddAttribute)
    EVT_BUTTON(heTagEditorDialog::ID_DELETE_ATTRIBUTE, heTagEditorDialog::OnDeleteAttribute)
    EVT_BUTTON(heTagEditorDialog::ID_ATTRIBUTE_UP, heTagEditorDialog::OnAttributeUp)
    EVT_BUTTON(heTagEditorDialog::ID_ATTRIBUTE_DOWN, heTagEditorDialog::OnAttributeDown)
    EVT_UPDATE_UI(heTagEditorDialog::ID_ADD_TAG, heTagEditorDialog::OnUpdateGroupOrTag)
    EVT_UPDATE_UI(heTagEditorDialog::ID_RENAME, heTagEditorDialog::OnUpdateGroupOrTag)
    EVT_UPDATE_UI(heTagEditorDialog::ID_DELETE, heTagEditorDialog::OnUpdateGroupOrTag)
    EVT_UPDATE_UI(heTagEditorDialog::ID_MOVE_TAG, heTagEditorDialog::OnUpdateTagSelected)
    EVT_UPDATE_UI(heTagEditorDialog::ID_ADD_ATTRIBUTE, heTagEditorDialog::OnUpdateTagSelected)
    EVT_UPDATE_UI(heTagEditorDialog::ID_SUPPORTED_IE, heTagEditorDialog::OnUpdateTagSelected)
    EVT_UPDATE_UI(heTagEditorDialog::ID_SUPPORTED_WXHTML, heTagEditorDialog::OnUpdateTagSelected)
    EVT_UPDATE_UI(heTagEditorDialog::ID_NEEDS_TERMINATOR, heTagEditorDialog::OnUpdateTagSelected)
    EVT_UPDATE_UI(heTagEditorDialog::ID_REAL_NAME, heTagEditorDialog::OnUpdateTagSelected)
    EVT_UPDATE_UI(heTagEditorDialog::ID_SHORTCUT, heTagEditorDialog::OnUpdateTagSelected)
    EVT_UPDATE_UI(heTagEditorDialog::ID_SHOW_ON_TOOLBAR, heTagEditorDialog::OnUpdateTagSelected)
    EVT_UPDATE_UI(heTagEditorDialog::ID_DELETE_ATTRIBUTE, heTagEditorDialog::OnUpdateDeleteAttribute)
    EVT_UPDATE_UI(heTagEditorDialog::ID_MOVE_UP, heTagEditorDialog::OnUpdateMoveUp)
    EVT_UPDATE_UI(heTagEditorDialog::ID_MOVE_DOWN, heTagEditorDialog::OnUpdateMoveDown)
    EVT_UPDATE_UI(heTagEditorDialog::ID_ATTRIBUTE_UP, heTagEditorDialog::OnUpdateAttributeUp)
    EVT_UPDATE_UI(heTagEditorDialog::ID_ATTRIBUTE_DOWN, heTagEditorDialog::OnUpdateAttributeDown)
wxEND_EVENT_TABLE()

namespace
{
// The help text is set in every case, the tooltip only if the host uses tooltips at the time the
// page is built.
void SetHelp(wxWindow* window, const wxString& text)
{
    window->SetHelpText(text);
    if (heGetPageHost().UsingTooltips())
        window->SetToolTip(text);
}
} // namespace

heTagEditorDialog::heTagEditorDialog(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
              wxT("panel")),
      m_currentTag(nullptr),
      m_possiblyModified(false),
      m_attributesBox(nullptr),
      m_tree(nullptr),
      m_grid(nullptr),
      m_description(nullptr),
      m_realName(nullptr),
      m_shortcut(nullptr),
      m_supportedByIE(nullptr),
      m_supportedByWxHTML(nullptr),
      m_needsTerminator(nullptr),
      m_showOnToolbar(nullptr)
{
    // Events of the page's controls stay with the page: its fixed ids must
    // not reach the handlers of another page or of the dialog.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    // Must come before CreateControls, which hands the address of m_tagDb to the tree and fills
    // it. If the host has no catalog, the page starts with its own empty one.
    if (heTagDb* db = heGetPageHost().GetTagDb())
        m_tagDb = *db;
    CreateControls();
}

heTagEditorDialog::~heTagEditorDialog()
{
    // The fields and the tree point into the working copy, which goes with
    // this object before the base class deletes the children.
    m_currentTag = nullptr;
    // With tag and group name cleared, a transfer that runs during teardown skips its group and
    // grid steps. UnbindFields then takes away the pointers the validators hold.
    m_currentGroupName.clear();
    if (m_tree)
        UnbindFields();
    // Members are destroyed before the wxPanel destructor runs, so leaving the children to it
    // would let them outlive m_tagDb.
    DestroyChildren();
}

// Builds the controls without values or validators; those arrive with a selection. The closing
// calls depend on their order: the tree gets its catalog and the grid its columns before
// InitDialog fills the tree.
void heTagEditorDialog::CreateControls()
{
    const wxBitmap up = heGetBuiltInBitmap(wxT("arrow_up"));
    const wxBitmap down = heGetBuiltInBitmap(wxT("arrow_down"));

    wxBoxSizer* pageSizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    pageSizer->Add(column, 1, wxEXPAND | wxALL, 5);

    // Element groups
    wxStaticBox* groupsBox = new wxStaticBox(this, wxID_ANY, _("Element Groups"));
    wxStaticBoxSizer* groupsSizer = new wxStaticBoxSizer(groupsBox, wxVERTICAL);
    // Proportion 0 here against 1 for the attributes box: extra height of the page goes to the
    // attribute grid.
    column->Add(groupsSizer, 0, wxEXPAND | wxALL, 5);
    wxBoxSizer* groupsRow = new wxBoxSizer(wxHORIZONTAL);
    groupsSizer->Add(groupsRow, 1, wxEXPAND);

    wxBoxSizer* treeColumn = new wxBoxSizer(wxVERTICAL);
    groupsRow->Add(treeColumn, 1, wxEXPAND | wxALL, 5);
    m_tree = new heTagTreeCtrl(this, ID_TREE, wxDefaultPosition, wxSize(190, 120),
                               wxSUNKEN_BORDER | wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT);
    treeColumn->Add(m_tree, 1, wxEXPAND | wxALL, 5);
    treeColumn->Add(new wxStaticText(this, wxID_STATIC, _("De&scription:")), 0,
                    wxLEFT | wxRIGHT | wxTOP, 5);
    // The fields are created without a validator because there is nothing to bind them to until
    // OnSelChanged runs.
    m_description = new wxTextCtrl(this, ID_DESCRIPTION, wxEmptyString, wxDefaultPosition,
                                   wxSize(80, 50), wxTE_MULTILINE | wxTE_RICH);
    treeColumn->Add(m_description, 0, wxEXPAND | wxALL, 5);

    wxBoxSizer* buttonsColumn = new wxBoxSizer(wxVERTICAL);
    groupsRow->Add(buttonsColumn, 0, wxALL, 5);
    wxBoxSizer* buttonsRow = new wxBoxSizer(wxHORIZONTAL);
    buttonsColumn->Add(buttonsRow, 0, wxALL, 5);

    wxBoxSizer* groupButtons = new wxBoxSizer(wxVERTICAL);
    buttonsRow->Add(groupButtons, 0, wxALL, 5);
    wxButton* addGroup = new wxButton(this, ID_ADD_GROUP, _("&Add group..."));
    groupButtons->Add(addGroup, 0, wxEXPAND | wxALL, 5);
    wxButton* rename = new wxButton(this, ID_RENAME, _("Re&name..."));
    groupButtons->Add(rename, 0, wxEXPAND | wxALL, 5);
    wxBoxSizer* arrows = new wxBoxSizer(wxHORIZONTAL);
    groupButtons->Add(arrows, 0, wxALL, 5);
    wxBitmapButton* moveUp = new wxBitmapButton(this, ID_MOVE_UP, up);
    arrows->Add(moveUp, 0, wxALL, 5);
    wxBitmapButton* moveDown = new wxBitmapButton(this, ID_MOVE_DOWN, down);
    arrows->Add(moveDown, 0, wxALL, 5);

    wxBoxSizer* tagButtons = new wxBoxSizer(wxVERTICAL);
    buttonsRow->Add(tagButtons, 0, wxALL, 5);
    wxButton* addTag = new wxButton(this, ID_ADD_TAG, _("Add &element..."));
    tagButtons->Add(addTag, 0, wxEXPAND | wxALL, 5);
    wxButton* moveTag = new wxButton(this, ID_MOVE_TAG, _("&Move element..."));
    tagButtons->Add(moveTag, 0, wxEXPAND | wxALL, 5);
    wxButton* deleteItem = new wxButton(this, ID_DELETE, _("&Delete item"));
    tagButtons->Add(deleteItem, 0, wxEXPAND | wxALL, 5);

    buttonsColumn->Add(new wxStaticLine(this, wxID_STATIC, wxDefaultPosition, wxSize(20, -1),
                                        wxLI_HORIZONTAL),
                       0, wxEXPAND | wxALL, 5);

    wxBoxSizer* fieldsRow = new wxBoxSizer(wxHORIZONTAL);
    buttonsColumn->Add(fieldsRow, 0, wxALL, 5);
    wxBoxSizer* texts = new wxBoxSizer(wxVERTICAL);
    fieldsRow->Add(texts, 0, wxALL, 5);
    texts->Add(new wxStaticText(this, wxID_STATIC, _("E&lement to insert:")), 0,
               wxLEFT | wxRIGHT | wxTOP, 5);
    m_realName = new wxTextCtrl(this, ID_REAL_NAME, wxEmptyString, wxDefaultPosition,
                                wxSize(80, -1));
    texts->Add(m_realName, 0, wxEXPAND | wxALL, 5);
    texts->Add(new wxStaticText(this, wxID_STATIC, _("Shortc&ut:")), 0,
               wxLEFT | wxRIGHT | wxTOP, 5);
    m_shortcut = new wxTextCtrl(this, ID_SHORTCUT, wxEmptyString, wxDefaultPosition,
                                wxSize(80, -1));
    texts->Add(m_shortcut, 0, wxEXPAND | wxALL, 5);

    wxBoxSizer* checks = new wxBoxSizer(wxVERTICAL);
    fieldsRow->Add(checks, 0, wxALL, 5);
    m_supportedByIE = new wxCheckBox(this, ID_SUPPORTED_IE, _("Supported by &IE"));
    checks->Add(m_supportedByIE, 0, wxALL, 5);
    m_supportedByWxHTML = new wxCheckBox(this, ID_SUPPORTED_WXHTML, _("Supported by &wxHTML"));
    checks->Add(m_supportedByWxHTML, 0, wxALL, 5);
    m_needsTerminator = new wxCheckBox(this, ID_NEEDS_TERMINATOR, _("Ta&g needs terminator"));
    checks->Add(m_needsTerminator, 0, wxALL, 5);
    m_showOnToolbar = new wxCheckBox(this, ID_SHOW_ON_TOOLBAR, _("Show on tool&bar"));
    checks->Add(m_showOnToolbar, 0, wxALL, 5);

    // Attributes
    m_attributesBox = new wxStaticBox(this, wxID_ANY, _("Attributes"));
    // The box is kept in a member because its label changes with the selection to name the element
    // whose attributes are listed.
    wxStaticBoxSizer* attributesSizer = new wxStaticBoxSizer(m_attributesBox, wxVERTICAL);
    column->Add(attributesSizer, 1, wxEXPAND | wxALL, 5);
    // wxWANTS_CHARS lets the grid receive keys such as Tab and Enter, which the panel's own
    // keyboard navigation would otherwise take.
    m_grid = new heAttributeEditorGrid(this, ID_GRID, wxDefaultPosition, wxSize(200, 100),
                                       CorvanticUI::GetControlBorderStyle() | wxWANTS_CHARS);
    attributesSizer->Add(m_grid, 1, wxEXPAND | wxALL, 5);
    wxBoxSizer* attributeButtons = new wxBoxSizer(wxHORIZONTAL);
    attributesSizer->Add(attributeButtons, 0, wxEXPAND | wxALL, 5);
    wxButton* addAttribute = new wxButton(this, ID_ADD_ATTRIBUTE, _("Add a&ttribute..."));
    attributeButtons->Add(addAttribute, 0, wxALL, 5);
    wxButton* deleteAttribute = new wxButton(this, ID_DELETE_ATTRIBUTE, _("Delete att&ribute"));
    attributeButtons->Add(deleteAttribute, 0, wxALL, 5);
    // The stretching space pushes the two arrow buttons to the right edge.
    attributeButtons->AddStretchSpacer(1);
    wxBitmapButton* attributeUp = new wxBitmapButton(this, ID_ATTRIBUTE_UP, up);
    attributeButtons->Add(attributeUp, 0, wxALL, 5);
    wxBitmapButton* attributeDown = new wxBitmapButton(this, ID_ATTRIBUTE_DOWN, down);
    attributeButtons->Add(attributeDown, 0, wxALL, 5);

    SetHelp(m_tree, _("Shows the HTML elements currently in the catalog."));
    SetHelp(m_description, _("A short description of the HTML element."));
    SetHelp(addGroup, _("Add a group for structuring elements in the catalog."));
    SetHelp(rename, _("Rename the selected element."));
    SetHelp(moveUp, _("Move the element up in its group."));
    SetHelp(moveDown, _("Move the element down in its group."));
    SetHelp(addTag, _("Add a new element."));
    SetHelp(moveTag, _("Move the element to a different group."));
    SetHelp(deleteItem, _("Delete the selected group or element."));
    SetHelp(m_realName, _("Specify the name that will be inserted into the page."));
    SetHelp(m_shortcut, _("Specify the keyboard shortcut for this element."));
    SetHelp(m_supportedByIE,
            _("Check, if this element is supported by MS Internet Explorer/MS HTML Help."));
    SetHelp(m_supportedByWxHTML, _("Check, if this element is supported by wxWindows HTML Help."));
    SetHelp(m_needsTerminator,
            _("Check, if this element should be terminated (for example, uncheck for BR)."));
    SetHelp(m_showOnToolbar, _("Check, if this element should show in the formatting toolbar."));
    SetHelp(m_grid, _("Displays the selected HTML element's attributes."));
    SetHelp(addAttribute, _("Add an attribute to the selected element."));
    SetHelp(deleteAttribute, _("Delete the selected attribute."));
    SetHelp(attributeUp, _("Move the selected attribute up."));
    SetHelp(attributeDown, _("Move the selected attribute down."));

    // The tree keeps working on this object's catalog, so m_tagDb must outlive it; the destructor
    // sees to that.
    m_tree->SetTagDb(&m_tagDb);
    InitGrid();
    SetSizer(pageSizer);
    // Fit comes after InitGrid because the grid's minimum width, set there, goes into the size of
    // the page.
    pageSizer->Fit(this);
    InitDialog();
}

void heTagEditorDialog::InitGrid()
{
    // The 8 columns must agree with the entries in labels and widths below. There are no rows
    // until Populate adds them for an element.
    m_grid->CreateGrid(0, 8, wxGrid::wxGridSelectRows);
    m_grid->SetRowLabelSize(0);
    const wxChar* const labels[] = {wxT("Name"), wxT("Type"),  wxT("Default"), wxT("Constraints"),
                                    wxT("Description"), wxT("Use"), wxT("MSIE"), wxT("wxHTML")};
    // Smallest widths in pixels, matched to labels by index. A new column needs an entry in both
    // arrays, or the loop reads past the end of this one.
    const int widths[] = {90, 110, 90, 90, 90, 40, 40, 40};
    // Every label is read whole in the font the grid draws it with.
    const wxFont labelFont = m_grid->GetLabelFont();
    int labelHeight = 0;
    wxArrayString columns;
    int total = 0;
    for (size_t i = 0; i < WXSIZEOF(labels); i++)
    {
        int w = 0, h = 0;
        m_grid->GetTextExtent(labels[i], &w, &h, nullptr, nullptr, &labelFont);
        labelHeight = std::max(labelHeight, h);
        // The larger of the preset width and the measured text plus 12 wins. A label 35 pixels
        // wide in a 40 pixel column gives 47; one 25 pixels wide stays at 40.
        const int width = std::max(widths[i], w + 12);
        columns.Add(labels[i]);
        m_grid->SetColSize(int(i), width);
        total += width;
    }
    // A text height of 15 gives a label row of 21 pixels, and one of 10 gives the minimum of 18.
    m_grid->SetColLabelSize(std::max(18, labelHeight + 6));
    // Wide enough for every column, so the page does not open with some of them cut off.
    m_grid->SetMinSize(wxSize(total + 4, m_grid->GetMinSize().y));
    m_grid->SetColumnsToDisplay(columns);
    m_grid->DisplayLabels();
    m_grid->SetDefaultCellBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
}

// Fills the tree and leaves out the base class version, which would transfer data to the window:
// the fields have nothing to show until a selection binds them.
void heTagEditorDialog::InitDialog()
{
    m_tree->Populate();
}

// Runs the validators alone. The grid has none and is filled separately by Populate.
bool heTagEditorDialog::TransferDataToWindow()
{
    return wxPanel::TransferDataToWindow();
}

// Stores the pending edits of whatever is selected. The base call lets the validators write into
// the element, or into m_currentGroupDescription for a group; that text reaches the catalog only
// through the step by name below. The grid is copied into the element last. Both steps run even if
// a validator failed, and the result reports the validators alone.
bool heTagEditorDialog::TransferDataFromWindow()
{
    const bool result = wxPanel::TransferDataFromWindow();
    if (!m_currentGroupName.empty())
        m_tagDb.SetGroupDescription(m_currentGroupName, m_currentGroupDescription);
    if (m_currentTag)
        m_grid->TransferToTagDef(m_currentTag);
    return result;
}

void heTagEditorDialog::ClearGrid()
{
    if (m_grid->GetNumberRows() > 0)
        m_grid->DeleteRows(0, m_grid->GetNumberRows());
}

// Old rows are removed first, so Populate starts from an empty grid.
void heTagEditorDialog::FillGrid(heTagDef* def)
{
    ClearGrid();
    m_grid->Populate(def, this, false);
}

bool heTagEditorDialog::IsGroupSelected() const
{
    return m_tree->IsGroupSelected();
}

bool heTagEditorDialog::IsTagSelected() const
{
    return m_tree->IsTagSelected();
}

// Replaces each validator with the default one, so that no control keeps a pointer into an element
// or to the group description. Callers that still need the typed text must transfer it first,
// because the text fields and the grid are emptied here.
void heTagEditorDialog::UnbindFields()
{
    m_description->SetValidator(wxDefaultValidator);
    m_description->Clear();
    m_realName->SetValidator(wxDefaultValidator);
    m_realName->Clear();
    m_attributesBox->SetLabel(_("Attributes"));
    m_supportedByIE->SetValidator(wxDefaultValidator);
    m_supportedByWxHTML->SetValidator(wxDefaultValidator);
    m_needsTerminator->SetValidator(wxDefaultValidator);
    // Clearing changes the control alone: wxGenericValidator writes to its variable on a transfer,
    // not on each edit. That is why the order of these two calls does not matter.
    m_shortcut->Clear();
    m_shortcut->SetValidator(wxDefaultValidator);
    // The check boxes keep their last tick, and OnUpdateTagSelected greys them out while no
    // element is selected.
    m_showOnToolbar->SetValidator(wxDefaultValidator);
    ClearGrid();
}

void heTagEditorDialog::OnSelChanged(wxTreeEvent& event)
{
    // Must be the first step, while m_currentTag, the group name and the validators still describe
    // the old selection. Any later and the edits would be lost.
    TransferDataFromWindow();
    m_currentTag = nullptr;
    m_currentGroupName.clear();
    m_currentGroupDescription.clear();
    UnbindFields();

    const wxTreeItemId item = event.GetItem();
    // The root, or no item at all, leaves the page with empty, unbound fields.
    if (!item.IsOk() || item == m_tree->GetRootItem())
        return;
    heTagTreeData* data = static_cast<heTagTreeData*>(m_tree->GetItemData(item));
    if (!data)
        return;
    // Item data without an element stands for a group, which the other branch handles.
    if (heTagDef* def = data->GetTagDef())
    {
        m_currentTag = def;
        // Set on selection already: from here on transfers write into the element directly, and
        // nothing compares old and new values.
        m_possiblyModified = true;
        // Each validator holds the address of a member of def, so def must stay alive until
        // UnbindFields runs or another selection replaces it.
        m_description->SetValidator(wxGenericValidator(&def->m_description));
        m_realName->SetValidator(wxGenericValidator(&def->m_realName));
        m_supportedByIE->SetValidator(wxGenericValidator(&def->m_supportedByIE));
        m_supportedByWxHTML->SetValidator(wxGenericValidator(&def->m_supportedByWxHTML));
        m_needsTerminator->SetValidator(wxGenericValidator(&def->m_needsTerminator));
        m_shortcut->SetValidator(wxGenericValidator(&def->m_shortcut));
        m_showOnToolbar->SetValidator(wxGenericValidator(&def->m_showOnToolbar));
        m_attributesBox->SetLabel(_("Attributes for ") + def->GetName());
        m_grid->Populate(def, this, false);
    }
    else
    {
        m_currentGroupName = m_tree->GetGroupSelection();
        // The description is fetched by group name into a member, which gives the validator a
        // stable address. TransferDataFromWindow stores it back under the same name.
        m_currentGroupDescription = m_tagDb.FindGroupDescription(m_currentGroupName);
        m_description->SetValidator(wxGenericValidator(&m_currentGroupDescription));
        m_possiblyModified = true;
    }
    // Shows the values of the members just bound; until this call the controls are blank or show
    // old ticks.
    TransferDataToWindow();
}

void heTagEditorDialog::OnAddGroup(wxCommandEvent&)
{
    const wxString name = qsAskText(_("Please enter a group name."), _("New element group"),
                                     wxEmptyString, this);
    if (name.empty())
        return;
    // Set before the tree is asked, so it stays set even if the tree adds nothing.
    m_possiblyModified = true;
    m_tree->AddGroup(name, this);
}

void heTagEditorDialog::OnAddTag(wxCommandEvent&)
{
    // The new element goes into the selected group, or into the group of the selected element.
    // With neither, or with an element that has no group, the method ends before it asks for a
    // name.
    wxString group;
    if (IsGroupSelected())
        group = m_tree->GetGroupSelection();
    else if (heTagDef* def = IsTagSelected() ? m_tree->GetTagSelection() : nullptr)
        group = def->GetGroup();
    if (group.empty())
        return;
    const wxString name = qsAskText(_("Please enter an element name."), _("New element"),
                                     wxEmptyString, this);
    if (name.empty())
        return;
    m_possiblyModified = true;
    m_tree->AddTag(group, name, this);
}

void heTagEditorDialog::OnDelete(wxCommandEvent&)
{
    if (!IsGroupSelected() && !IsTagSelected())
        return;
    if (IsTagSelected())
    {
        // Nothing may write into the element once it is gone: neither a
        // later transfer nor the validators bound to its fields.
        m_currentTag = nullptr;
        // The typed text is dropped without a transfer, since it belongs to the element about to
        // be deleted.
        UnbindFields();
    }
    m_tree->DeleteGroupOrTag(this);
    m_possiblyModified = true;
}

void heTagEditorDialog::OnRename(wxCommandEvent&)
{
    if (IsTagSelected())
    {
        // The old name is offered as the default text, and an empty or unchanged answer does
        // nothing. The label is set only if RenameTag succeeds, and it reads the name back from
        // def, so def must still exist after the rename.
        heTagDef* def = m_tree->GetTagSelection();
        const wxString name = qsAskText(_("Please enter a new element name."),
                                      _("Rename element"), def->GetName(), this);
        if (!name.empty() && name != def->GetName() && m_tree->RenameTag(name, this))
            m_attributesBox->SetLabel(_("Attributes for ") + def->GetName());
    }
    else if (IsGroupSelected())
    {
        // Copied before anything changes, because both the rename and the comparison after it need
        // the old name.
        const wxString oldName = m_tree->GetGroupSelection();
        const wxString name =
            qsAskText(_("Please enter a new group name."), _("Rename group"), wxEmptyString, this);
        if (name.empty() || name == oldName)
            return;
        m_possiblyModified = true;
        // The description typed so far belongs to the group under its old
        // name; store it before the name goes, and follow the new name.
        TransferDataFromWindow();
        // Without the new name, the next transfer would store the description under a group that
        // no longer exists. The comparison leaves m_currentGroupName alone if it has come to mean
        // another group in the meantime.
        if (m_tree->RenameGroup(oldName, name, this) && m_currentGroupName == oldName)
            m_currentGroupName = name;
    }
}

void heTagEditorDialog::OnMoveTag(wxCommandEvent&)
{
    if (!IsTagSelected())
        return;
    heTagDef* def = m_tree->GetTagSelection();
    const wxString group =
        qsAskText(_("Please enter the name of the group you wish to move this tag to."),
                  _("Move tag"), wxEmptyString, this);
    // Naming the group the element is already in does nothing, and neither does an empty answer.
    if (!group.empty() && group != def->GetGroup())
        m_tree->MoveTag(def->GetName(), group, this);
}

// Shared by both arrow buttons. An element is tried first, then a group; with neither selected
// nothing happens.
void heTagEditorDialog::MoveItem(bool up)
{
    if (IsTagSelected())
        m_tree->MoveTagUpOrDown(m_tree->GetTagSelection()->GetName(), up);
    else if (IsGroupSelected())
        m_tree->MoveGroupUpOrDown(m_tree->GetGroupSelection(), up);
}

void heTagEditorDialog::OnMoveUp(wxCommandEvent&)
{
    MoveItem(true);
}

void heTagEditorDialog::OnMoveDown(wxCommandEvent&)
{
    MoveItem(false);
}

void heTagEditorDialog::OnAddAttribute(wxCommandEvent&)
{
    // Both tests are needed: the tree must show an element as selected, and the fields must be
    // bound to one, since m_currentTag is what gets changed.
    if (!IsTagSelected() || !m_currentTag)
        return;
    const wxString name = qsAskText(_("Please enter a new attribute name."), _("Add attribute"),
                                     wxEmptyString, this);
    if (name.empty())
        return;
    heTagAttribute* attr = new heTagAttribute(name, wxEmptyString, wxEmptyString, wxEmptyString, true);
    // The grid takes over the attribute when it returns true. On false it still belongs to this
    // method and has to be deleted.
    if (!m_grid->AddAttribute(m_currentTag, attr, this))
        delete attr;
}

void heTagEditorDialog::OnDeleteAttribute(wxCommandEvent&)
{
    if (!IsTagSelected() || !m_currentTag)
        return;
    // A null selection, as when no row is chosen, leaves the element unchanged.
    if (heTagAttribute* attr = m_grid->GetAttributeSelection(m_currentTag))
        m_grid->RemoveAttribute(m_currentTag, attr, this);
}

// Moves the attribute in the element's list and rebuilds the grid from that list. The row number
// doubles as the index into the list, so the grid must show the attributes in list order.
void heTagEditorDialog::MoveAttribute(bool up)
{
    if (!IsTagSelected() || !m_currentTag)
        return;
    const int row = m_grid->GetGridCursorRow();
    const int rows = m_grid->GetNumberRows();
    // With 4 rows, rows 1 to 3 can move up and rows 0 to 2 can move down. A row of -1, meaning no
    // cursor, is refused first.
    if (row < 0 || row >= rows || (up ? row < 1 : row >= rows - 1))
        return;
    // Unsaved cell edits go into the element before the move; the rebuild below would otherwise
    // overwrite them with the old values.
    TransferDataFromWindow();
    m_currentTag->GetAttributes().MoveAttributeUpOrDown(row, up);
    m_grid->ClearAttributes();
    m_grid->Populate(m_currentTag, this, false);
    // The cursor follows the attribute, so that it can be moved again.
    m_grid->SetGridCursor(up ? row - 1 : row + 1, std::max(0, m_grid->GetGridCursorCol()));
}

void heTagEditorDialog::OnAttributeUp(wxCommandEvent&)
{
    MoveAttribute(true);
}

void heTagEditorDialog::OnAttributeDown(wxCommandEvent&)
{
    MoveAttribute(false);
}

// Also serves "Add element", which is allowed on an element because OnAddTag then uses that
// element's group.
void heTagEditorDialog::OnUpdateGroupOrTag(wxUpdateUIEvent& event)
{
    event.Enable(IsGroupSelected() || IsTagSelected());
}

void heTagEditorDialog::OnUpdateTagSelected(wxUpdateUIEvent& event)
{
    event.Enable(IsTagSelected());
}

// An element without attributes has no rows, so there is nothing to delete.
void heTagEditorDialog::OnUpdateDeleteAttribute(wxUpdateUIEvent& event)
{
    event.Enable(IsTagSelected() && m_grid->GetNumberRows() > 0);
}

// One button serves elements and groups, so it is enabled if the tree allows either move. The tree
// knows the limits; this page does not compute them.
void heTagEditorDialog::OnUpdateMoveUp(wxUpdateUIEvent& event)
{
    event.Enable(m_tree->CanMoveTagUpOrDown(true) || m_tree->CanMoveGroupUpOrDown(true));
}

void heTagEditorDialog::OnUpdateMoveDown(wxUpdateUIEvent& event)
{
    event.Enable(m_tree->CanMoveTagUpOrDown(false) || m_tree->CanMoveGroupUpOrDown(false));
}

// The same limit as in MoveAttribute: row 0 cannot go up, and -1, for no cursor, fails the test as
// well.
void heTagEditorDialog::OnUpdateAttributeUp(wxUpdateUIEvent& event)
{
    event.Enable(IsTagSelected() && m_grid->GetGridCursorRow() > 0);
}

// The lower bound matters here, since -1 would pass the second test whenever there are rows. With
// 4 rows the button is enabled for rows 0 to 2, and with one row not at all.
void heTagEditorDialog::OnUpdateAttributeDown(wxUpdateUIEvent& event)
{
    event.Enable(IsTagSelected() && m_grid->GetGridCursorRow() >= 0 &&
                 m_grid->GetGridCursorRow() < m_grid->GetNumberRows() - 1);
}
