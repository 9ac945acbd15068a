/*
 * Shows the project's documents as a tree and turns selection, dragging, the Delete key and
 * context menus into calls on the project manager. A selection shows the document, and goes back
 * to the old item if that is refused. A drag runs from OnBeginDrag, which stores the dragged
 * document, to OnEndDrag, which hands over to DropAt; mouse handlers in between record the Ctrl
 * and Shift keys. Two free functions hold the drop rules, apart from the control. Code that
 * selects items without wanting them shown has to set the suppress flag first.
 */
#include "workspace/pmtreectrl.h"

#include "framework/pmcommandids.h"
#include "utils/checkedcast.h"
#include "framework/pmdoctemplate.h"
#include "framework/pmproject.h"
#include "framework/pmprojman.h"
#include "framework/pmroot.h"
#include "workspace/pmcontain.h"
#include "workspace/pmframe.h"

#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/dc.h>
#include <wx/menu.h>

namespace
{
const int kTreeId = pmID_TREE_CTRL;
const int kDeleteCommand = pmID_TREE_DELETE;

// The empty space to the right of a label is not in this mask, so a click or drop there hits no
// item.
const int kOnItem =
    wxTREE_HITTEST_ONITEMBUTTON | wxTREE_HITTEST_ONITEMICON | wxTREE_HITTEST_ONITEMINDENT |
    wxTREE_HITTEST_ONITEMLABEL;

// Restores the tree's suppress flag however the caller leaves.
class SuppressDisplay
{
public:
    // The old value is kept, not assumed to be false, so nested uses leave the flag as the outer
    // one set it.
    explicit SuppressDisplay(pmTreeCtrl* tree) : m_tree(tree), m_old(tree->GetSuppressDisplay())
    {
        m_tree->SetSuppressDisplay(true);
    }
    ~SuppressDisplay() { m_tree->SetSuppressDisplay(m_old); }

private:
    pmTreeCtrl* m_tree;
    bool m_old;
};
} // namespace

pmDropPlacement pmChooseDropPlacement(bool control, bool shift, bool asChild, bool asSibling,
                                      int preference)
{
    // Ctrl asks for a sibling and nothing else, and wins over Shift. Shift asks for a child and
    // falls back to a sibling. With no key and both places possible the preference decides: 0, as
    // text notes give, makes a sibling, while 2 or 3 makes a child.
    if (control)
        return asSibling ? pmDROP_AS_SIBLING : pmDROP_NOWHERE;
    if (shift)
        return asChild ? pmDROP_AS_CHILD : (asSibling ? pmDROP_AS_SIBLING : pmDROP_NOWHERE);
    if (asChild && asSibling)
        return preference == 2 || preference == 3 ? pmDROP_AS_CHILD : pmDROP_AS_SIBLING;
    if (asChild)
        return pmDROP_AS_CHILD;
    return asSibling ? pmDROP_AS_SIBLING : pmDROP_NOWHERE;
}

bool pmIsDropTarget(pmDocument* dragged, pmDocument* target)
{
    if (!dragged || !target || target == dragged)
        return false;
    if (target->GetClassInfo() == wxCLASSINFO(pmRootDocument))
        return false;
    // Dragging works within one project only. The root was refused above, as was dropping a
    // document on itself.
    return target->GetProject() == dragged->GetProject();
}

wxBEGIN_EVENT_TABLE(pmTreeCtrl, wxTreeCtrl)
    EVT_TREE_SEL_CHANGED(kTreeId, pmTreeCtrl::OnSelChanged)
    EVT_TREE_BEGIN_DRAG(kTreeId, pmTreeCtrl::OnBeginDrag)
    EVT_TREE_END_DRAG(kTreeId, pmTreeCtrl::OnEndDrag)
    EVT_TREE_ITEM_EXPANDING(kTreeId, pmTreeCtrl::OnItemExpanding)
    EVT_TREE_KEY_DOWN(kTreeId, pmTreeCtrl::OnKeyDown)
    EVT_ERASE_BACKGROUND(pmTreeCtrl::OnEraseBackground)
    EVT_LEFT_UP(pmTreeCtrl::OnLeftUp)
    EVT_MOTION(pmTreeCtrl::OnMouseMove)
    EVT_CONTEXT_MENU(pmTreeCtrl::OnContextMenu)
wxEND_EVENT_TABLE()

pmTreeCtrl::pmTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                       long style)
    : wxTreeCtrl(parent, id, pos, size, style, wxDefaultValidator, wxT("treeCtrl"))
{
    SetDropEffectAboveItem(true);
    pmProjectManager* manager = pmGetProjectManager();
    if (manager)
    {
        SetHelpText(wxString::Format(_("Manage your %s and %s here."),
                                     manager->GetStandardTerminology(5, false),
                                     manager->GetStandardTerminology(7, false)));
        // The image list stays the manager's: SetImageList does not take ownership, and the
        // destructor detaches it before the tree goes.
        SetImageList(&manager->GetImageList());
    }
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
}

pmTreeCtrl::~pmTreeCtrl()
{
    SetImageList(nullptr);
    delete m_popupMenu;
    pmProjectManager* manager = pmGetProjectManager();
    // Another tree may have been registered since, and its pointer must stay.
    if (manager && manager->GetTreeCtrl() == this)
        manager->SetTreeCtrl(nullptr);
}

void pmTreeCtrl::SetDoubleEventChecking(bool check, const wxTreeItemId& item)
{
    // Setting the check also resets the count, so the next selection of the item is handled once
    // more.
    m_doubleEventChecking = check;
    m_checkedItem = item;
    m_eventCount = 0;
}

pmDocument* pmTreeCtrl::GetDocument(const wxTreeItemId& item) const
{
    // The cast below is unchecked: whatever data is attached to an item of this tree has to be a
    // pmTreeData.
    if (!item.IsOk())
        return nullptr;
    pmTreeData* data = static_cast<pmTreeData*>(GetItemData(item));
    return data ? data->GetDocument() : nullptr;
}

wxTreeItemId pmTreeCtrl::HitItem(const wxPoint& point)
{
    int flags = 0;
    wxTreeItemId item = HitTest(point, flags);
    // HitTest can return an item for a point beside its label, so the flags decide whether the
    // item itself was hit.
    if (!item.IsOk() || !(flags & kOnItem))
        return wxTreeItemId();
    return item;
}

pmDocument* pmTreeCtrl::FindDropItem(const wxPoint& point)
{
    // With no drag under way m_draggedDocument is null, and pmIsDropTarget then refuses whatever
    // lies under the point.
    pmDocument* target = GetDocument(HitItem(point));
    return pmIsDropTarget(m_draggedDocument, target) ? target : nullptr;
}

void pmTreeCtrl::TileBitmap(const wxBitmap& bitmap, wxDC& dc)
{
    const int w = bitmap.GetWidth();
    const int h = bitmap.GetHeight();
    // A size of 0 would keep the loops below from advancing. A client width of 250 and a bitmap
    // 100 wide give columns at 0, 100 and 200, the last one cut off by the window edge.
    if (w <= 0 || h <= 0)
        return;
    const wxSize size = GetClientSize();
    for (int x = 0; x < size.x; x += w)
        for (int y = 0; y < size.y; y += h)
            dc.DrawBitmap(bitmap, x, y, false);
}

void pmTreeCtrl::OnSelChanged(wxTreeEvent& event)
{
    const wxTreeItemId item = event.GetItem();
    if (!item.IsOk() || m_suppressDisplay)
        return;
    // The first event for the checked item goes through and later ones are dropped, until
    // SetDoubleEventChecking is called again.
    if (m_doubleEventChecking && item == m_checkedItem)
    {
        if (m_eventCount > 0)
            return;
        m_eventCount++;
    }
    pmProjectManager* manager = pmGetProjectManager();
    pmDocument* doc = GetDocument(item);
    if (!manager || !doc)
        return;
    pmDocument* viewable = doc->GetViewableDocument();
    if (!viewable)
        return;
    // Set only when the selected document is shown through another one, so that ShowDocument
    // learns which part was meant.
    pmDocument* child = viewable != doc ? doc : nullptr;
    pmProject* project = viewable->GetProject();
    // While a project is closing nothing is shown, and the selection is not undone either.
    if (!(project && project->IsClosing()) && !manager->ShowDocument(viewable, false, child))
    {
        // Selecting the old item sends another selection event. Without the flag that event would
        // try to show the old document again.
        SuppressDisplay quiet(this);
        if (event.GetOldItem().IsOk())
            SelectItem(event.GetOldItem());
        return;
    }
    pmProject* selected = manager->GetSelectedProject();
    // The manager is told only when the selected project differs from the last one seen here.
    if (selected != m_currentProject)
        manager->OnSelProject(selected);
    m_currentProject = selected;

    pmFrame* frame = wxTheApp ? pmCheckedCast<pmFrame>(wxTheApp->GetTopWindow()) : nullptr;
    wxAuiNotebook* notebook = frame ? frame->GetClientAreaNotebook() : nullptr;
    if (notebook && frame->GetMultiDocumentContainerWindow())
    {
        int page = notebook->GetPageIndex(frame->GetMultiDocumentContainerWindow());
        // The page is switched only if it exists and is not in front already.
        if (page != wxNOT_FOUND && page != notebook->GetSelection())
            notebook->SetSelection(page);
    }
}

void pmTreeCtrl::OnBeginDrag(wxTreeEvent& event)
{
    pmProjectManager* manager = pmGetProjectManager();
    pmDocument* doc = GetDocument(event.GetItem());
    if (manager && doc && manager->CanCutNote(doc))
    {
        m_draggedDocument = doc;
        m_dragState = 2;
        // wxWidgets starts a tree drag only if the handler allows it. The state 2 set above is
        // what OnEndDrag looks for.
        event.Allow();
    }
    else
        event.Veto();
}

bool pmTreeCtrl::DropAt(const wxPoint& point, bool control, bool shift)
{
    pmProjectManager* manager = pmGetProjectManager();
    pmDocument* dragged = m_draggedDocument;
    pmDocument* target = FindDropItem(point);
    // Cleared after FindDropItem, which reads it, and before the first return, so that no way out
    // leaves a drag pending. The local copy serves the rest.
    m_draggedDocument = nullptr;
    m_dragState = 0;
    // A target is found only if there is a dragged document, so dragged needs no null test of its
    // own below.
    if (!manager || !target)
        return false;
    const bool asChild = dragged->CanPaste(target, nullptr);
    // A document without a parent can have no siblings. The target is passed as well, to mark the
    // place among the parent's children.
    const bool asSibling = target->GetParent() && dragged->CanPaste(target->GetParent(), target);
    pmDocument* pasted = nullptr;
    switch (pmChooseDropPlacement(control, shift, asChild, asSibling,
                                  target->GetPastePreference(dragged)))
    {
    case pmDROP_AS_CHILD:
        pasted = manager->DragMoveDocument(dragged, target, nullptr);
        break;
    case pmDROP_AS_SIBLING:
        pasted = manager->DragMoveDocument(dragged, target->GetParent(), target);
        break;
    case pmDROP_NOWHERE:
        return false;
    }
    const wxTreeItemId item = pasted ? manager->MakeTreeItem(pasted) : wxTreeItemId();
    if (item.IsOk())
        SelectItem(item);
    return true;
}

void pmTreeCtrl::OnItemExpanding(wxTreeEvent& event)
{
    pmProjectManager* manager = pmGetProjectManager();
    pmDocument* doc = GetDocument(event.GetItem());
    // Child items are made when a branch is about to open, so they are in place before it is drawn
    // open.
    if (manager && doc)
        manager->MakeChildItems(this, doc);
    event.Skip();
}

void pmTreeCtrl::OnEndDrag(wxTreeEvent& event)
{
    if (m_dragState != 2)
    {
        event.Skip();
        return;
    }
    // The tree event carries no key state, so the values recorded by the last mouse event are
    // used.
    if (DropAt(event.GetPoint(), m_controlDown, m_shiftDown))
        event.Skip();
}

void pmTreeCtrl::OnKeyDown(wxTreeEvent& event)
{
    if (event.GetKeyCode() != WXK_DELETE)
    {
        event.Skip();
        return;
    }
    // The delete command asks before anything goes.
    pmProjectManager* manager = pmGetProjectManager();
    pmDocument* doc = manager ? manager->SelectedForCommand() : nullptr;
    // A document is only found through a manager, so manager is not null once doc is known to be
    // set.
    if (!doc || !manager->CanDeleteNote(doc))
        return;
    // Sent as a menu command, so the key takes the same path as the menu entry with this id.
    wxCommandEvent command(wxEVT_MENU, kDeleteCommand);
    command.SetEventObject(this);
    GetEventHandler()->ProcessEvent(command);
}

void pmTreeCtrl::OnEraseBackground(wxEraseEvent& event)
{
    event.Skip();
}

void pmTreeCtrl::OnLeftUp(wxMouseEvent& event)
{
    m_controlDown = event.ControlDown();
    m_shiftDown = event.ShiftDown();
    event.Skip();
}

void pmTreeCtrl::OnMouseMove(wxMouseEvent& event)
{
    m_controlDown = event.ControlDown();
    m_shiftDown = event.ShiftDown();
    event.Skip();
}

void pmTreeCtrl::OnContextMenu(wxContextMenuEvent& event)
{
    // Context menu events travel up from child windows; those are passed on, not answered with an
    // item's menu.
    if (event.GetEventObject() != this)
    {
        event.Skip();
        return;
    }
    const wxPoint point = ScreenToClient(event.GetPosition());
    const wxTreeItemId item = HitItem(point);
    if (!item.IsOk())
        return;
    // The item is selected before its menu opens, so that commands working on the selection act on
    // the item clicked.
    SelectItem(item);
    pmDocument* doc = GetDocument(item);
    pmProjectManager* manager = pmGetProjectManager();
    if (!doc || !manager)
        return;
    pmDocumentTemplate* temp = manager->FindTemplateByInfo(doc->GetClassInfo());
    wxMenu* menu = temp ? temp->CreateMenu(doc) : doc->CreateMenu();
    // The tree owns the menu and keeps it after it closes, until the next one replaces it or the
    // destructor deletes it.
    delete m_popupMenu;
    m_popupMenu = menu;
    if (menu)
        PopupMenu(menu, point);
}

bool pmDnDText::OnDropText(wxCoord, wxCoord, const wxString& text)
{
    // The dropped text is only shown in a message and goes into no document.
    if (pmProjectManager* manager = pmGetProjectManager())
        manager->MsgBox(_("Dropped: ") + text, _("Message"), wxOK, nullptr, -1, -1);
    return true;
}
