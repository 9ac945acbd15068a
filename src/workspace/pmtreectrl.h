#ifndef QS_WORKSPACE_PMTREECTRL_H
#define QS_WORKSPACE_PMTREECTRL_H

// The project tree: one item per shown document.

#include <wx/dnd.h>
#include <wx/treectrl.h>

class pmDocument;
class pmProject;
class wxMenu;

class pmTreeData : public wxTreeItemData
{
public:
    explicit pmTreeData(pmDocument* doc) : m_document(doc) {}
    pmDocument* GetDocument() const { return m_document; }
    // Whether the items of the document's children are made: until the item
    // is first expanded it only shows that it has children.
    bool GetChildrenMade() const { return m_childrenMade; }
    void SetChildrenMade(bool made) { m_childrenMade = made; }

private:
    pmDocument* m_document;
    bool m_childrenMade = false;
};

// Where a dropped document goes.
enum pmDropPlacement
{
    pmDROP_NOWHERE,
    pmDROP_AS_CHILD,  // the target's last child
    pmDROP_AS_SIBLING // under the target's parent, before the target
};

// The placement for the keys held at the drop, the two placements' paste
// tests and the target's paste preference for the dragged document.
pmDropPlacement pmChooseDropPlacement(bool control, bool shift, bool asChild, bool asSibling,
                                      int preference);

// Whether a dragged document may be dropped on a target item's document:
// not itself, not the top root, and in the same project.
bool pmIsDropTarget(pmDocument* dragged, pmDocument* target);

class pmTreeCtrl : public wxTreeCtrl
{
public:
    pmTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = wxTR_HAS_BUTTONS);
    ~pmTreeCtrl() override;

    // While set, selecting an item does not display its document.
    void SetSuppressDisplay(bool suppress) { m_suppressDisplay = suppress; }
    bool GetSuppressDisplay() const { return m_suppressDisplay; }
    void SetDoubleEventChecking(bool check, const wxTreeItemId& item);
    pmProject* GetCurrentProject() const { return m_currentProject; }

    // The document of an item, or null.
    pmDocument* GetDocument(const wxTreeItemId& item) const;
    // The document under a point (client coordinates) that may receive the
    // dragged document, or null.
    pmDocument* FindDropItem(const wxPoint& point);
    // Draws the bitmap over the client area, column by column.
    void TileBitmap(const wxBitmap& bitmap, wxDC& dc);

    // The drag as the tree sees it; tests drive the drop through these.
    int GetDragState() const { return m_dragState; }
    pmDocument* GetDraggedDocument() const { return m_draggedDocument; }
    wxMenu* GetPopupMenu() const { return m_popupMenu; }
    // Finishes a drag at a point with the given keys; true when a document
    // moved.
    bool DropAt(const wxPoint& point, bool control, bool shift);

    void OnSelChanged(wxTreeEvent& event);
    void OnBeginDrag(wxTreeEvent& event);
    void OnEndDrag(wxTreeEvent& event);
    void OnItemExpanding(wxTreeEvent& event);
    void OnKeyDown(wxTreeEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);

private:
    // The item under a client point when the point is on its button, icon,
    // indent or label.
    wxTreeItemId HitItem(const wxPoint& point);

    int m_dragState = 0;
    pmDocument* m_draggedDocument = nullptr;
    wxMenu* m_popupMenu = nullptr;
    pmProject* m_currentProject = nullptr;
    bool m_controlDown = false;
    bool m_shiftDown = false;
    bool m_suppressDisplay = false;
    bool m_doubleEventChecking = false;
    wxTreeItemId m_checkedItem;
    int m_eventCount = 0;

    wxDECLARE_EVENT_TABLE();
};

// A text drop target that shows what was dropped.
class pmDnDText : public wxTextDropTarget
{
public:
    bool OnDropText(wxCoord x, wxCoord y, const wxString& text) override;
};

#endif
