#ifndef QS_PAGES_TAGTREE_H
#define QS_PAGES_TAGTREE_H

// The element catalog as a tree: a root, the groups, their elements and, in
// the main window, the selected project's macros. The settings page edits the
// catalog through this control so that items and catalog stay in step.
// Item data point into the catalog and the macro database: whoever replaces
// either rebuilds the tree (Populate, RefreshMacrosGroup) first.

#include <wx/imaglist.h>
#include <wx/treectrl.h>

class heMacroDb;
class heMacroDef;
class heTagDb;
class heTagDef;

enum heCatalogType
{
    heCatalogNone = 0,
    heCatalogTag = 1,
    heCatalogMacro = 2,
    heCatalogGroup = 3
};

class heTagTreeData : public wxTreeItemData
{
public:
    explicit heTagTreeData(heCatalogType kind);
    explicit heTagTreeData(heTagDef* tag);
    explicit heTagTreeData(heMacroDef* macro);

    bool IsTag() const { return m_kind == heCatalogTag; }
    bool IsMacro() const { return m_kind == heCatalogMacro; }
    bool IsGroup() const { return m_kind == heCatalogGroup; }
    heTagDef* GetTagDef() const { return m_tag; }
    heMacroDef* GetMacroDef() const { return m_macro; }
    heCatalogType GetKind() const { return m_kind; }

private:
    heTagDef* m_tag;
    heMacroDef* m_macro;
    heCatalogType m_kind;
};

class heTagTreeCtrl : public wxTreeCtrl
{
    wxDECLARE_CLASS(heTagTreeCtrl);

public:
    heTagTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize,
                  long style = wxTR_HAS_BUTTONS | wxSUNKEN_BORDER);
    ~heTagTreeCtrl() override;

    void SetTagDb(heTagDb* db) { m_tagDb = db; }
    heTagDb* GetTagDb() const { return m_tagDb; }

    void Populate();
    void RefreshMacrosGroup(heMacroDb& db);
    void DeleteMacrosGroup();
    wxTreeItemId GetMacrosGroupItem() const { return m_macrosItem; }

    // The first child of the root whose text is exactly the name.
    wxTreeItemId FindGroupItem(const wxString& name) const;

    bool IsGroupSelected() const;
    wxString GetGroupSelection() const;
    bool IsTagSelected() const;
    heTagDef* GetTagSelection() const;

    // Editing; each reports its refusals to parent and is true when it
    // changed something.
    bool AddGroup(const wxString& group, wxWindow* parent);
    bool AddTag(const wxString& group, const wxString& name, wxWindow* parent);
    bool DeleteGroupOrTag(wxWindow* parent);
    bool RenameTag(const wxString& name, wxWindow* parent);
    bool RenameGroup(const wxString& oldName, const wxString& newName, wxWindow* parent);
    bool MoveTag(const wxString& name, const wxString& group, wxWindow* parent);
    bool MoveTagUpOrDown(const wxString& name, bool up);
    bool MoveGroupUpOrDown(const wxString& group, bool up);
    bool CanMoveTagUpOrDown(bool up) const;
    bool CanMoveGroupUpOrDown(bool up) const;

    void ExpandAll();

    // The double-click reaction on a point of the client area: sends the
    // command event when an item with data lies there. True when sent.
    bool SendDClick(const wxPoint& point);

    void OnRightDown(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);

private:
    heTagTreeData* GetSelectionData() const;
    wxTreeItemId AppendTagItem(const wxTreeItemId& parent, heTagDef* tag);
    wxTreeItemId AppendGroupItem(const wxString& name);
    // Where a moved item goes: after the sibling before prev, or first.
    wxTreeItemId InsertMoved(const wxTreeItemId& parent, const wxTreeItemId& prev,
                             const wxTreeItemId& next, bool up, const wxString& text, int image,
                             wxTreeItemData* data);
    bool CanMove(bool up, heCatalogType kind) const;

    wxImageList m_imageList;
    heTagDb* m_tagDb;
    wxTreeItemId m_macrosItem;

    wxDECLARE_EVENT_TABLE();
};

#endif
