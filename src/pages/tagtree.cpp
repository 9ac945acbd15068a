/*
 * Shows the element catalog in a tree control and turns edits made there into changes of both.
 * Populate builds the items from the catalog, and each item carries a heTagTreeData that tells its
 * kind and points at its element or macro. The editing methods mostly check the catalog first,
 * then change it and the matching items by hand instead of rebuilding. Group items are found by
 * their text and elements through the selection, so names, item texts and selection have to agree.
 * SetTagDb comes before Populate, and Populate before RefreshMacrosGroup, which needs a root.
 */
#include "pages/tagtree.h"

#include "help/macrodb.h"
#include "pages/heimages.h"
#include "pages/tagdb.h"
#include "utils/prompt.h"

namespace
{
// Positions in the control's image list. They hold only as long as the constructor adds the
// bitmaps in this same order.
enum
{
    ImageRoot = 0,
    ImageTag = 1,
    ImageGroup = 2,
    ImageMacro = 3,
    ImageFolder = 4
};

void Refuse(const wxString& message, const wxString& caption, wxWindow* parent)
{
    qsAsk(message, caption, wxOK | wxICON_EXCLAMATION, parent);
}

// Adding or moving an element needs its group; otherwise the refusal.
bool RequireGroup(const heTagDb& db, const wxString& group, const wxString& caption,
                  wxWindow* parent)
{
    if (db.GroupExists(group))
        return true;
    Refuse(_("Sorry, this group does not exist."), caption, parent);
    return false;
}

// The group as the catalog spells it: group names are found ignoring case,
// but an element shows only under the item whose text is its group exactly.
wxString StoredGroupName(const heTagDb& db, const wxString& group)
{
    // With a stored group "Tables", asking for "tables" gives "Tables". Without this step
    // FindGroupItem, which compares exactly, would find no item for the new element. A name that
    // matches nothing comes back unchanged.
    for (const wxString& known : db.GetGroups())
    {
        if (known.IsSameAs(group, false))
            return known;
    }
    return group;
}
} // namespace

// For items that stand for neither an element nor a macro: the root, the groups and the "Macros"
// folder.
heTagTreeData::heTagTreeData(heCatalogType kind) : m_tag(nullptr), m_macro(nullptr), m_kind(kind)
{
}

// A null element gives the kind heCatalogNone, so IsTag is true only when there is an element to
// point at.
heTagTreeData::heTagTreeData(heTagDef* tag)
    : m_tag(tag), m_macro(nullptr), m_kind(tag ? heCatalogTag : heCatalogNone)
{
}

heTagTreeData::heTagTreeData(heMacroDef* macro)
    : m_tag(nullptr), m_macro(macro), m_kind(macro ? heCatalogMacro : heCatalogNone)
{
}

wxIMPLEMENT_CLASS(heTagTreeCtrl, wxTreeCtrl);

wxBEGIN_EVENT_TABLE(heTagTreeCtrl, wxTreeCtrl)
    EVT_RIGHT_DOWN(heTagTreeCtrl::OnRightDown)
    EVT_LEFT_DCLICK(heTagTreeCtrl::OnLeftDClick)
wxEND_EVENT_TABLE()

heTagTreeCtrl::heTagTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                             const wxSize& size, long style)
    : wxTreeCtrl(parent, id, pos, size, style, wxDefaultValidator, wxT("treeCtrl")),
      m_imageList(16, 16, true, 5),
      m_tagDb(nullptr)
{
    // Each bitmap takes the next index, so "circle" becomes 0 and "bluefolder" 4, as the Image
    // constants expect.
    for (const char* name : {"circle", "tag", "taggroup", "macro", "bluefolder"})
        m_imageList.Add(heGetBuiltInBitmap(wxString::FromAscii(name)));
    // SetImageList leaves ownership with the caller, unlike AssignImageList, which is why a member
    // can be passed.
    SetImageList(&m_imageList);
}

heTagTreeCtrl::~heTagTreeCtrl()
{
    // The list is a member: the tree must not reach it while it goes.
    SetImageList(nullptr);
}

void heTagTreeCtrl::OnRightDown(wxMouseEvent&)
{
    // Taken so that the toolkit neither selects nor offers a menu.
}

void heTagTreeCtrl::OnLeftDClick(wxMouseEvent& event)
{
    // Not passed on: a double click inserts, it does not fold the item.
    SendDClick(event.GetPosition());
}

bool heTagTreeCtrl::SendDClick(const wxPoint& point)
{
    int flags = 0;
    const wxTreeItemId item = HitTest(point, flags);
    // Only the icon and the label count as the item. A double click on the button, the indent or
    // the space beside the label sends nothing.
    if (!item.IsOk() || !(flags & wxTREE_HITTEST_ONITEM))
        return false;
    wxTreeItemData* data = GetItemData(item);
    if (!data)
        return false;
    wxCommandEvent command(wxEVT_COMMAND_LEFT_DCLICK, GetId());
    command.SetEventObject(this);
    // The pointer stays the tree's and lives no longer than its item. It travels as a void pointer
    // made from wxTreeItemData, so a receiver casts back to that type before going on to
    // heTagTreeData.
    command.SetClientData(data);
    // Handled before the call returns. The result is not looked at: true means sent, not that
    // someone reacted.
    GetEventHandler()->ProcessEvent(command);
    return true;
}

wxTreeItemId heTagTreeCtrl::AppendTagItem(const wxTreeItemId& parent, heTagDef* tag)
{
    return AppendItem(parent, tag->GetName(), ImageTag, ImageTag, new heTagTreeData(tag));
}

wxTreeItemId heTagTreeCtrl::AppendGroupItem(const wxString& name)
{
    return AppendItem(GetRootItem(), name, ImageFolder, ImageFolder,
                      new heTagTreeData(heCatalogGroup));
}

void heTagTreeCtrl::Populate()
{
    DeleteAllItems();
    // DeleteAllItems took the macros folder along. A kept id would make the next DeleteMacrosGroup
    // delete an item that no longer exists.
    m_macrosItem = wxTreeItemId();
    const wxTreeItemId root =
        AddRoot(_("Catalog"), ImageRoot, -1, new heTagTreeData(heCatalogNone));
    if (m_tagDb)
    {
        const wxArrayString& groups = m_tagDb->GetGroups();
        // All groups go in before any element, because each element looks up its group's item. An
        // element whose group has no item with exactly that text is left out of the tree.
        for (const wxString& group : groups)
            AppendGroupItem(group);
        for (heTagDef* tag : m_tagDb->GetTags())
        {
            const wxTreeItemId groupItem = FindGroupItem(tag->GetGroup());
            if (groupItem.IsOk())
                AppendTagItem(groupItem, tag);
        }
        if (!groups.IsEmpty())
            Expand(root);
    }
    SelectItem(root);
}

void heTagTreeCtrl::RefreshMacrosGroup(heMacroDb& db)
{
    // Removing the old folder first lets this be called again after each change of the macros
    // without a second folder appearing.
    DeleteMacrosGroup();
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk())
        return;
    // The kind heCatalogNone keeps the folder from being moved like a group, since CanMove asks
    // for heCatalogGroup.
    m_macrosItem =
        AppendItem(root, _("Macros"), ImageFolder, ImageFolder, new heTagTreeData(heCatalogNone));
    for (heMacroDef* macro : db.GetMacros())
        AppendItem(m_macrosItem, macro->GetName(), ImageMacro, ImageMacro,
                   new heTagTreeData(macro));
}

void heTagTreeCtrl::DeleteMacrosGroup()
{
    if (m_macrosItem.IsOk())
        Delete(m_macrosItem);
    m_macrosItem = wxTreeItemId();
}

wxTreeItemId heTagTreeCtrl::FindGroupItem(const wxString& name) const
{
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk())
        return wxTreeItemId();
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(root, cookie); child.IsOk();
         child = GetNextChild(root, cookie))
    {
        if (GetItemText(child) == name)
            return child;
    }
    return wxTreeItemId();
}

heTagTreeData* heTagTreeCtrl::GetSelectionData() const
{
    const wxTreeItemId item = GetSelection();
    // The root has data of its own, without an element, and would otherwise pass for a group in
    // IsGroupSelected.
    if (!item.IsOk() || item == GetRootItem())
        return nullptr;
    // The cast relies on every item being created with a heTagTreeData; new kinds of items have to
    // keep to that.
    return static_cast<heTagTreeData*>(GetItemData(item));
}

bool heTagTreeCtrl::IsGroupSelected() const
{
    heTagTreeData* data = GetSelectionData();
    // Decided by the missing element, not by the kind.
    return data && !data->GetTagDef();
}

wxString heTagTreeCtrl::GetGroupSelection() const
{
    return IsGroupSelected() ? GetItemText(GetSelection()) : wxString();
}

bool heTagTreeCtrl::IsTagSelected() const
{
    heTagTreeData* data = GetSelectionData();
    return data && data->GetTagDef();
}

heTagDef* heTagTreeCtrl::GetTagSelection() const
{
    heTagTreeData* data = GetSelectionData();
    return data ? data->GetTagDef() : nullptr;
}

bool heTagTreeCtrl::AddGroup(const wxString& group, wxWindow* parent)
{
    if (!m_tagDb)
        return false;
    if (m_tagDb->GroupExists(group))
    {
        Refuse(_("Sorry, this group already exists."), _("Add group"), parent);
        return false;
    }
    m_tagDb->AddGroup(group, wxEmptyString);
    const wxTreeItemId item = AppendGroupItem(group);
    // Populate leaves the root folded when the catalog has no groups, so the first group added
    // would stay hidden.
    if (!IsExpanded(GetRootItem()))
        Expand(GetRootItem());
    Refresh();
    SelectItem(item);
    return true;
}

bool heTagTreeCtrl::AddTag(const wxString& group, const wxString& name, wxWindow* parent)
{
    if (!m_tagDb || !RequireGroup(*m_tagDb, group, _("Add tag"), parent))
        return false;
    // Element names are unique in the whole catalog, not just within one group.
    if (m_tagDb->FindTag(name))
    {
        Refuse(_("Sorry, this tag already exists."), _("Add tag"), parent);
        return false;
    }
    const wxString stored = StoredGroupName(*m_tagDb, group);
    heTagDef* tag = new heTagDef(name);
    tag->SetRealName(name);
    tag->SetGroup(stored);
    // The catalog holds the element from here on; the tree item merely points at it.
    m_tagDb->AddTag(tag);
    const wxTreeItemId groupItem = FindGroupItem(stored);
    // The element is already in the catalog, so the result is true even when there is no item to
    // show it under.
    if (!groupItem.IsOk())
        return true;
    const wxTreeItemId item = AppendTagItem(groupItem, tag);
    if (!IsExpanded(groupItem))
        Expand(groupItem);
    Refresh();
    SelectItem(item);
    return true;
}

bool heTagTreeCtrl::DeleteGroupOrTag(wxWindow*)
{
    if (!m_tagDb)
        return false;
    const wxTreeItemId item = GetSelection();
    heTagTreeData* data = item.IsOk() ? static_cast<heTagTreeData*>(GetItemData(item)) : nullptr;
    if (!data)
        return true;
    if (heTagDef* tag = data->GetTagDef())
    {
        // The item goes before the element, so that no item data is left pointing at freed memory.
        // RemoveTag only takes the element out of the catalog; freeing it is done here.
        Delete(item);
        m_tagDb->RemoveTag(tag);
        delete tag;
        return true;
    }
    // Read before the deletion, because the name exists here only as the text of the selected
    // item.
    const wxString group = GetGroupSelection();
    Delete(item);
    m_tagDb->RemoveGroup(group);
    return true;
}

bool heTagTreeCtrl::RenameTag(const wxString& name, wxWindow* parent)
{
    if (!m_tagDb)
        return false;
    if (m_tagDb->FindTag(name))
    {
        Refuse(_("Sorry, this tag already exists."), _("Add tag"), parent);
        return false;
    }
    if (heTagDef* tag = GetTagSelection())
    {
        tag->SetName(name);
        SetItemText(GetSelection(), name);
        Refresh();
    }
    return true;
}

bool heTagTreeCtrl::RenameGroup(const wxString& oldName, const wxString& newName, wxWindow* parent)
{
    if (!m_tagDb)
        return false;
    if (m_tagDb->GroupExists(newName))
    {
        Refuse(_("Sorry, this group already exists."), _("Add group"), parent);
        return false;
    }
    m_tagDb->RenameGroup(oldName, newName);
    // The item still bears the old name although the catalog already has the new one, so the
    // search goes by oldName.
    const wxTreeItemId item = FindGroupItem(oldName);
    if (item.IsOk())
        SetItemText(item, newName);
    Refresh();
    return true;
}

bool heTagTreeCtrl::MoveTag(const wxString& name, const wxString& group, wxWindow* parent)
{
    if (!m_tagDb || !RequireGroup(*m_tagDb, group, _("Move tag"), parent))
        return false;
    const wxString stored = StoredGroupName(*m_tagDb, group);
    const wxTreeItemId groupItem = FindGroupItem(stored);
    // The element comes from the selection, while name only supplies the new item's text; the
    // caller passes the name of the selected element.
    heTagDef* tag = GetTagSelection();
    if (!tag || !groupItem.IsOk())
        return true;
    tag->SetGroup(stored);
    // Deleting the item destroys its heTagTreeData but not the element, which gets fresh data
    // under the new group.
    Delete(GetSelection());
    const wxTreeItemId item =
        AppendItem(groupItem, name, ImageTag, ImageTag, new heTagTreeData(tag));
    if (!IsExpanded(groupItem))
        Expand(groupItem);
    Refresh();
    SelectItem(item);
    return true;
}

wxTreeItemId heTagTreeCtrl::InsertMoved(const wxTreeItemId& parent, const wxTreeItemId& prev,
                                        const wxTreeItemId& next, bool up, const wxString& text,
                                        int image, wxTreeItemData* data)
{
    // Called after the moved item was deleted, with the neighbours it had before. Take A, B, C.
    // Moving A down inserts it after next, B, giving B, A, C. Moving C up inserts it after the
    // sibling before B, which is A, giving A, C, B. Moving B up finds nothing before A, so B is
    // put first.
    if (!up)
        return InsertItem(parent, next, text, image, image, data);
    const wxTreeItemId before = GetPrevSibling(prev);
    if (before.IsOk())
        return InsertItem(parent, before, text, image, image, data);
    return PrependItem(parent, text, image, image, data);
}

bool heTagTreeCtrl::MoveTagUpOrDown(const wxString& name, bool up)
{
    if (!CanMove(up, heCatalogTag))
        return false;
    const wxTreeItemId item = GetSelection();
    // Both neighbours and the element are fetched while the item exists; after Delete its id and
    // data can no longer be asked.
    const wxTreeItemId prev = GetPrevSibling(item);
    const wxTreeItemId next = GetNextSibling(item);
    heTagDef* tag = static_cast<heTagTreeData*>(GetItemData(item))->GetTagDef();
    if (!tag)
        return false;
    const wxTreeItemId groupItem = GetItemParent(item);
    Delete(item);
    const wxTreeItemId moved =
        InsertMoved(groupItem, prev, next, up, name, ImageTag, new heTagTreeData(tag));
    if (moved.IsOk())
        SelectItem(moved);
    if (m_tagDb)
        m_tagDb->MoveTagUpOrDown(name, up);
    return true;
}

bool heTagTreeCtrl::MoveGroupUpOrDown(const wxString& group, bool up)
{
    if (!CanMove(up, heCatalogGroup))
        return false;
    const wxTreeItemId item = GetSelection();
    const wxTreeItemId prev = GetPrevSibling(item);
    const wxTreeItemId next = GetNextSibling(item);
    Delete(item);
    const wxTreeItemId moved = InsertMoved(GetRootItem(), prev, next, up, group, ImageFolder,
                                           new heTagTreeData(heCatalogGroup));
    if (moved.IsOk())
    {
        if (m_tagDb)
        {
            // Deleting the group item took its child items along, so they are made anew from the
            // catalog, in catalog order. The elements themselves were not touched.
            for (heTagDef* tag : m_tagDb->GetTags())
            {
                if (tag->GetGroup() == group)
                    AppendTagItem(moved, tag);
            }
        }
        Expand(moved);
        SelectItem(moved);
    }
    if (m_tagDb)
        m_tagDb->MoveGroupUpOrDown(group, up);
    return true;
}

bool heTagTreeCtrl::CanMove(bool up, heCatalogType kind) const
{
    const wxTreeItemId item = GetSelection();
    if (!item.IsOk())
        return false;
    heTagTreeData* data = static_cast<heTagTreeData*>(GetItemData(item));
    // Checking the kind keeps an element move from acting on a selected group and the other way
    // round. It also rules out the root and macros.
    if (!data || data->GetKind() != kind)
        return false;
    // InsertMoved depends on this: going up needs a valid prev, going down a valid next. The first
    // item cannot go up, nor the last one down.
    return up ? GetPrevSibling(item).IsOk() : GetNextSibling(item).IsOk();
}

bool heTagTreeCtrl::CanMoveTagUpOrDown(bool up) const
{
    return CanMove(up, heCatalogTag);
}

bool heTagTreeCtrl::CanMoveGroupUpOrDown(bool up) const
{
    return CanMove(up, heCatalogGroup);
}

void heTagTreeCtrl::ExpandAll()
{
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk())
        return;
    Expand(root);
    wxTreeItemIdValue cookie;
    // One level below the root is enough, as elements and macros have no children.
    for (wxTreeItemId child = GetFirstChild(root, cookie); child.IsOk();
         child = GetNextChild(root, cookie))
        Expand(child);
}
