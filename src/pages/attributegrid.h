#ifndef QS_PAGES_ATTRIBUTEGRID_H
#define QS_PAGES_ATTRIBUTEGRID_H

// A grid of the attributes of one catalog element, or of the parameters of
// one macro, one per row. The owner decides the columns by their labels; each
// cell is filled and read back according to the label of its column. The
// grid keeps no pointer to what it shows: rows are matched to attributes by
// position when shown and by name when written back.

#include <wx/arrstr.h>
#include <wx/grid.h>

class heTagDef;
class heTagAttribute;
class heMacroDef;

class heAttributeEditorGrid : public wxGrid
{
    wxDECLARE_CLASS(heAttributeEditorGrid);

public:
    heAttributeEditorGrid(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                          const wxSize& size = wxDefaultSize, long style = wxWANTS_CHARS);

    void SetColumnsToDisplay(const wxArrayString& labels) { m_columnLabels = labels; }
    const wxArrayString& GetColumnsToDisplay() const { return m_columnLabels; }
    void DisplayLabels();
    // -1 for none.
    void SetStretchableColumn(int col) { m_stretchableColumn = col; }
    int GetStretchableColumn() const { return m_stretchableColumn; }

    bool Populate(heTagDef* def, wxWindow* parent, bool valueEditors);
    bool Populate(heMacroDef* def, wxWindow* parent);
    bool ClearAttributes();
    bool DisplayAttribute(int row, heTagDef* def, heTagAttribute* attr, bool valueEditors);
    bool DisplayParam(int row, heMacroDef* def, const wxString& param);
    bool SetValueEditor(int row, int col, heTagDef* def, heTagAttribute* attr);

    static void GetValidAttributeTypes(wxArrayString& types);
    // The choices of a constraints text: split at commas, trimmed; an empty
    // piece between two commas counts, a final comma adds nothing.
    static wxArrayString SplitChoices(const wxString& constraints);

    // The element takes the attribute on success; on refusal the caller
    // still owns it.
    bool AddAttribute(heTagDef* def, heTagAttribute* attr, wxWindow* parent);
    // Deletes the element's attribute of that name and its row.
    bool RemoveAttribute(heTagDef* def, heTagAttribute* attr, wxWindow* parent);
    int FindRowForAttribute(heTagDef* def, const wxString& name);
    heTagAttribute* GetAttributeSelection(heTagDef* def);

    bool TransferToTagDef(heTagDef* def);
    bool TransferToAttribute(int row, heTagDef* def, heTagAttribute* attr);
    // The Value column (column 2 of the insertion panel) of every row.
    bool TransferToMacroDef(heMacroDef* def, wxArrayString& values);

    void OnSize(wxSizeEvent& event);

private:
    enum ColumnKind
    {
        colOther,
        colName,
        colValue,
        colType,
        colConstraints,
        colDescription,
        colUse,
        colIE,
        colWxHTML
    };
    ColumnKind GetColumnKind(int col) const;
    int FindColumn(const wxString& label) const;
    // How many labelled columns the table really has.
    int GetLabelledColumnCount() const;
    void SendOwnSizeEvent();
    void SetCheckBoxCell(int row, int col, bool value);
    void SaveOpenEditor();

    wxArrayString m_columnLabels;
    int m_stretchableColumn;

    wxDECLARE_EVENT_TABLE();
};

#endif
