/*
 * Fills a grid with one row per attribute or macro parameter and writes edited attribute cells
 * back to the element. The column labels set by the owner are the key to both directions:
 * GetColumnKind turns a label into a kind, and DisplayAttribute and TransferToAttribute switch on
 * the same kinds, so a column is read back the way it was filled. Labels and table columns must be
 * in place before Populate, or the rows stay blank. Populate and AddAttribute send a size event
 * after adding rows, so that the stretching column is fitted again.
 */
#include "pages/attributegrid.h"

#include "help/macrodb.h"
#include "pages/tagdb.h"
#include "utils/prompt.h"

#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/tokenzr.h>

#include <algorithm>

wxIMPLEMENT_CLASS(heAttributeEditorGrid, wxGrid);

wxBEGIN_EVENT_TABLE(heAttributeEditorGrid, wxGrid)
    EVT_SIZE(heAttributeEditorGrid::OnSize)
wxEND_EVENT_TABLE()

namespace
{
// Serves both as the toolkit's minimum and as the floor in OnSize; if the floor were the smaller
// one, SetColSize would ignore the narrowest width.
const int kMinStretchWidth = 5;

// Offered in the Type cell and used by ShownType to recognise a stored type, so a type added here
// is both selectable and shown under its own name.
const wxChar* const kValidTypes[] = {wxT("String"), wxT("YesNo"),          wxT("Integer"),
                                     wxT("Float"),  wxT("Choice"),         wxT("ChoiceReadOnly"),
                                     wxT("Image"),  wxT("Colour"),         wxT("File"),
                                     wxT("URL")};

// What a Type cell shows for a stored type: unknown types show as the
// plain string type.
wxString ShownType(const wxString& type)
{
    for (const wxChar* valid : kValidTypes)
        if (type == valid)
            return type;
    return wxT("String");
}

void ShowProblem(const wxString& message, const wxString& caption, wxWindow* parent)
{
    qsAsk(message, caption, wxOK | wxICON_EXCLAMATION, parent);
}
} // namespace

heAttributeEditorGrid::heAttributeEditorGrid(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                             const wxSize& size, long style)
    : wxGrid(parent, id, pos, size, style, wxT("grid")), m_stretchableColumn(-1)
{
    // The toolkit ignores widths below this minimum, which would leave a
    // narrowed stretching column at its old width.
    SetColMinimalAcceptableWidth(kMinStretchWidth);
}

void heAttributeEditorGrid::DisplayLabels()
{
    const int count = GetLabelledColumnCount();
    for (int i = 0; i < count; i++)
        SetColLabelValue(i, m_columnLabels[i]);
}

// There may be more labels than table columns; the smaller number keeps the loops off cells that
// do not exist. Five labels on a table of three columns give 3.
int heAttributeEditorGrid::GetLabelledColumnCount() const
{
    return std::min(int(m_columnLabels.GetCount()), GetNumberCols());
}

int heAttributeEditorGrid::FindColumn(const wxString& label) const
{
    const int count = GetLabelledColumnCount();
    for (int i = 0; i < count; i++)
        if (m_columnLabels[i] == label)
            return i;
    return -1;
}

// Labels are compared exactly, and several can share a kind: "Default", "Value" and "Default
// value" are all colValue. A label not listed here gives colOther, whose cells are neither filled
// nor read back.
heAttributeEditorGrid::ColumnKind heAttributeEditorGrid::GetColumnKind(int col) const
{
    if (col < 0 || col >= int(m_columnLabels.GetCount()))
        return colOther;
    const wxString& label = m_columnLabels[col];
    if (label == wxT("Name"))
        return colName;
    if (label == wxT("Default") || label == wxT("Value") || label == wxT("Default value"))
        return colValue;
    if (label == wxT("Type"))
        return colType;
    if (label == wxT("Constraints"))
        return colConstraints;
    if (label == wxT("Description"))
        return colDescription;
    if (label == wxT("Use") || label == wxT("Present"))
        return colUse;
    if (label == wxT("MS IE") || label == wxT("MSIE"))
        return colIE;
    if (label == wxT("wxHTML") || label == wxT("wxHT"))
        return colWxHTML;
    return colOther;
}

// Handled at once, not queued, so OnSize has fitted the stretching column by the time this
// returns. New rows can bring up a scroll bar, which narrows the client area without the grid
// itself changing size.
void heAttributeEditorGrid::SendOwnSizeEvent()
{
    wxSizeEvent event(GetSize(), GetId());
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
}

// Closing the editor stores what was typed into its cell; without this the last edit would be
// missing from GetCellValue.
void heAttributeEditorGrid::SaveOpenEditor()
{
    if (IsCellEditControlEnabled())
        DisableCellEditControl();
}

bool heAttributeEditorGrid::ClearAttributes()
{
    if (GetNumberRows() > 0)
        DeleteRows(0, GetNumberRows());
    return true;
}

// valueEditors gives the value cells an editor that suits the attribute's type; without it they
// take free text. A null element, or one without attributes, leaves the grid empty and still
// counts as success.
bool heAttributeEditorGrid::Populate(heTagDef* def, wxWindow*, bool valueEditors)
{
    ClearAttributes();
    if (!def || def->GetAttributes().GetCount() == 0)
        return true;
    // The rows must exist before they are filled, because DisplayAttribute refuses a row outside
    // the grid.
    AppendRows(int(def->GetAttributes().GetCount()));
    int row = 0;
    for (heTagAttributeList::compatibility_iterator node = def->GetAttributes().GetList().GetFirst();
         node; node = node->GetNext())
        DisplayAttribute(row++, def, node->GetData(), valueEditors);
    SendOwnSizeEvent();
    return true;
}

// Rows follow the order in which ParseParameters lists the names; TransferToMacroDef returns the
// values in that same order. A null macro just empties the grid.
bool heAttributeEditorGrid::Populate(heMacroDef* def, wxWindow*)
{
    ClearAttributes();
    wxArrayString params;
    if (def)
        def->ParseParameters(params);
    if (!params.IsEmpty())
    {
        AppendRows(int(params.GetCount()));
        for (size_t i = 0; i < params.GetCount(); i++)
            DisplayParam(int(i), def, params[i]);
    }
    SendOwnSizeEvent();
    return true;
}

// UseStringValues is static and so holds for every check box editor of the program, not just this
// cell. The grid takes over the new renderer and editor.
void heAttributeEditorGrid::SetCheckBoxCell(int row, int col, bool value)
{
    // The toolkit's check box editor takes "" for false unless told, and
    // fails on a click in a "0" cell; these cells say "1" and "0".
    wxGridCellBoolEditor::UseStringValues(wxT("1"), wxT("0"));
    SetCellValue(row, col, value ? wxT("1") : wxT("0"));
    SetCellRenderer(row, col, new wxGridCellBoolRenderer);
    SetCellEditor(row, col, new wxGridCellBoolEditor);
}

bool heAttributeEditorGrid::DisplayAttribute(int row, heTagDef* def, heTagAttribute* attr,
                                             bool valueEditors)
{
    if (!attr || row < 0 || row >= GetNumberRows())
        return false;
    const int count = GetLabelledColumnCount();
    for (int col = 0; col < count; col++)
    {
        SetCellBackgroundColour(row, col, *wxWHITE);
        switch (GetColumnKind(col))
        {
            case colName:
                SetCellValue(row, col, attr->GetName());
                // The name is the key by which TransferToTagDef finds the row again; an edited
                // name would lose the row's other changes.
                SetReadOnly(row, col, true);
                break;
            case colValue:
                SetCellValue(row, col, attr->GetValue());
                // Must follow SetCellValue, since for an empty value SetValueEditor puts the first
                // choice into the cell.
                if (valueEditors)
                    SetValueEditor(row, col, def, attr);
                break;
            case colType:
            {
                wxArrayString types;
                GetValidAttributeTypes(types);
                SetCellEditor(row, col, new wxGridCellChoiceEditor(types, false));
                SetCellValue(row, col, ShownType(attr->GetType()));
                break;
            }
            case colConstraints:
                SetCellValue(row, col, attr->GetConstraints());
                break;
            case colDescription:
                SetCellValue(row, col, attr->GetDescription());
                break;
            case colUse:
                SetCheckBoxCell(row, col, attr->GetUseAttribute());
                break;
            case colIE:
                SetCheckBoxCell(row, col, attr->GetSupportedByIE());
                break;
            case colWxHTML:
                SetCheckBoxCell(row, col, attr->GetSupportedByWxHTML());
                break;
            case colOther:
                break;
        }
    }
    return true;
}

// A parameter has just a name here: its use box is ticked and locked, and its value cell stays
// blank for the writer to fill.
bool heAttributeEditorGrid::DisplayParam(int row, heMacroDef*, const wxString& param)
{
    if (row < 0 || row >= GetNumberRows())
        return false;
    const int count = GetLabelledColumnCount();
    for (int col = 0; col < count; col++)
    {
        SetCellBackgroundColour(row, col, *wxWHITE);
        switch (GetColumnKind(col))
        {
            case colName:
                SetCellValue(row, col, param);
                SetReadOnly(row, col, true);
                break;
            case colUse:
                SetCheckBoxCell(row, col, true);
                SetReadOnly(row, col, true);
                break;
            default:
                break;
        }
    }
    return true;
}

// For example "left, right,,top," gives "left", "right", an empty choice and "top".
wxArrayString heAttributeEditorGrid::SplitChoices(const wxString& constraints)
{
    wxArrayString choices;
    // With a non-blank delimiter the tokenizer returns the empty pieces
    // between commas but none after a final comma.
    wxStringTokenizer tokens(constraints, wxT(","), wxTOKEN_RET_EMPTY);
    while (tokens.HasMoreTokens())
    {
        wxString choice = tokens.GetNextToken();
        choice.Trim(true).Trim(false);
        choices.Add(choice);
    }
    return choices;
}

// "YesNo" has two fixed choices, and the two choice types take theirs from the constraints. Other
// types, and a choice type with empty constraints, keep the ordinary text editor, which is a
// success too.
bool heAttributeEditorGrid::SetValueEditor(int row, int col, heTagDef*, heTagAttribute* attr)
{
    if (!attr)
        return false;
    const wxString& type = attr->GetType();
    wxArrayString choices;
    if (type == wxT("YesNo"))
    {
        choices.Add(wxT("YES"));
        choices.Add(wxT("NO"));
    }
    else if (type == wxT("Choice") || type == wxT("ChoiceReadOnly"))
        choices = SplitChoices(attr->GetConstraints());
    if (choices.IsEmpty())
        return true;
    SetCellEditor(row, col, new wxGridCellChoiceEditor(choices, false));
    // A choice cell without a value starts on its first choice, and TransferToTagDef then stores
    // that as the attribute's value. With constraints ",left,right" the first choice is the empty
    // one, so the value stays empty.
    if (attr->GetValue().empty())
        SetCellValue(row, col, choices[0]);
    return true;
}

// Appends to the array without clearing it first.
void heAttributeEditorGrid::GetValidAttributeTypes(wxArrayString& types)
{
    for (const wxChar* type : kValidTypes)
        types.Add(type);
}

// The name is checked before the element or the grid changes, so a refusal leaves both as they
// were. The new row goes at the end with a plain value cell.
bool heAttributeEditorGrid::AddAttribute(heTagDef* def, heTagAttribute* attr, wxWindow* parent)
{
    if (!def || !attr)
        return false;
    if (def->GetAttributes().FindAttribute(attr->GetName()))
    {
        ShowProblem(_("Sorry, this attribute name already exists."), _("Add attribute"), parent);
        return false;
    }
    def->GetAttributes().AddAttribute(attr);
    AppendRows(1);
    SendOwnSizeEvent();
    DisplayAttribute(GetNumberRows() - 1, def, attr, false);
    return true;
}

// The attribute is looked up by name, so attr may be a separate object of the same name; the one
// deleted is the element's own. If attr is that very object, the caller must not use it
// afterwards.
bool heAttributeEditorGrid::RemoveAttribute(heTagDef* def, heTagAttribute* attr, wxWindow* parent)
{
    if (!def || !attr)
        return false;
    heTagAttribute* found = def->GetAttributes().FindAttribute(attr->GetName());
    if (!found)
    {
        ShowProblem(_("Sorry, cannot find this attribute."), _("Remove attribute"), parent);
        return false;
    }
    // Both the attribute and its row are found before either is removed, so that grid and element
    // do not drift apart on a refusal.
    const int row = FindRowForAttribute(def, found->GetName());
    if (row < 0)
    {
        ShowProblem(_("Sorry, cannot find the row for this attribute."), _("Remove attribute"),
                    parent);
        return false;
    }
    DeleteRows(row, 1);
    def->GetAttributes().RemoveAttribute(found);
    delete found;
    return true;
}

// Gives the first row whose name cell is exactly equal, or -1. A grid without a "Name" column is
// reported to the user.
int heAttributeEditorGrid::FindRowForAttribute(heTagDef*, const wxString& name)
{
    const int nameCol = FindColumn(wxT("Name"));
    if (nameCol < 0)
    {
        ShowProblem(_("Could not find the Name column"), wxT("FindRowForAttribute"), nullptr);
        return -1;
    }
    for (int row = 0; row < GetNumberRows(); row++)
        if (GetCellValue(row, nameCol) == name)
            return row;
    return -1;
}

// Goes from the grid cursor's row through its name cell to the attribute. The result still belongs
// to the element; it is null when the cursor is on no row or there is no "Name" column.
heTagAttribute* heAttributeEditorGrid::GetAttributeSelection(heTagDef* def)
{
    const int row = GetGridCursorRow();
    if (!def || row < 0 || row >= GetNumberRows())
        return nullptr;
    const int nameCol = FindColumn(wxT("Name"));
    if (nameCol < 0)
        return nullptr;
    return def->GetAttributes().FindAttribute(GetCellValue(row, nameCol));
}

// Attributes without a row are left untouched. A null element still gets the open editor closed.
bool heAttributeEditorGrid::TransferToTagDef(heTagDef* def)
{
    SaveOpenEditor();
    if (!def)
        return true;
    for (heTagAttributeList::compatibility_iterator node = def->GetAttributes().GetList().GetFirst();
         node; node = node->GetNext())
    {
        heTagAttribute* attr = node->GetData();
        const int row = FindRowForAttribute(def, attr->GetName());
        if (row >= 0)
            TransferToAttribute(row, def, attr);
    }
    return true;
}

// Only what has a column is written; a property whose column is not displayed keeps its old value.
// Check box cells count as set for "1" and as unset for any other text.
bool heAttributeEditorGrid::TransferToAttribute(int row, heTagDef*, heTagAttribute* attr)
{
    if (!attr || row < 0 || row >= GetNumberRows())
        return false;
    const int count = GetLabelledColumnCount();
    for (int col = 0; col < count; col++)
    {
        const wxString text = GetCellValue(row, col);
        switch (GetColumnKind(col))
        {
            case colValue:
                attr->SetValue(text);
                break;
            case colType:
                // A type the grid does not offer is shown as "String"; it is
                // kept unless the writer chose another type, so that looking
                // at an element changes nothing.
                if (text != ShownType(attr->GetType()))
                    attr->SetType(text);
                break;
            case colConstraints:
                attr->SetConstraints(text);
                break;
            case colDescription:
                attr->SetDescription(text);
                break;
            case colUse:
                attr->SetUseAttribute(text == wxT("1"));
                break;
            case colIE:
                attr->SetSupportedByIE(text == wxT("1"));
                break;
            case colWxHTML:
                attr->SetSupportedByWxHTML(text == wxT("1"));
                break;
            case colName:
            case colOther:
                break;
        }
    }
    return true;
}

// Gives one value per row, so that the index of a value is the index of its parameter. A table of
// fewer than three columns gives empty strings, which keeps the count right.
bool heAttributeEditorGrid::TransferToMacroDef(heMacroDef*, wxArrayString& values)
{
    SaveOpenEditor();
    values.Clear();
    for (int row = 0; row < GetNumberRows(); row++)
        values.Add(GetNumberCols() > 2 ? GetCellValue(row, 2) : wxString());
    return true;
}

// The stretching column gets what the others leave, less one pixel: a client width of 400 with 180
// taken gives 219, while a width of 150 would give -31 and is raised to 5.
void heAttributeEditorGrid::OnSize(wxSizeEvent& event)
{
    if (m_stretchableColumn >= 0 && m_stretchableColumn < GetNumberCols())
    {
        int others = 0;
        for (int col = 0; col < GetNumberCols(); col++)
            if (col != m_stretchableColumn)
                others += GetColSize(col);
        SetColSize(m_stretchableColumn, std::max(kMinStretchWidth, GetClientSize().x - others - 1));
    }
    // Lets the grid's own size handling run as well.
    event.Skip();
}
