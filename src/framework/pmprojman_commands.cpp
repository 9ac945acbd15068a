// Document commands, tree navigation and the project tree's items.

#include "framework/pmdoctemplate.h"
#include "framework/pmlistof.h"
#include "framework/pmproject.h"
#include "framework/pmprojman.h"
#include "framework/pmroot.h"
#include "workspace/pmcontain.h"
#include "workspace/pmheader.h"
#include "workspace/pmnewdocdlg.h"
#include "workspace/pmtreectrl.h"
#include "utils/checkedcast.h"

#include <wx/dc.h>
#include <wx/font.h>

namespace
{
// Carries out commands on the selected document and keeps the project tree in step with the
// document hierarchy. Creating, deleting, importing and sorting start from SelectedForCommand and
// go on only if its result suits the command. Tree items are made lazily: a flag in pmTreeData
// tells whether an item's children have items yet, InsertDocument refuses to add below a parent
// whose flag is clear, and MakeChildItems sets the flag and then inserts the children. Each
// document keeps its own tree item id, so a parent's id must be valid before its children can get
// theirs.
bool IsRootKind(const pmDocument* doc)
{
    return pmCheckedCast<pmRootDocument>(doc) != nullptr;
}
} // namespace

bool pmProjectManager::NewDocument(wxWindow* parent, pmMultiDocumentContainerWindow* where)
{
    pmNewDocumentDialog dialog(parent);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    return dialog.CreateDocument(where) != nullptr;
}

pmDocument* pmProjectManager::NewDocument(wxClassInfo* info, pmMultiDocumentContainerWindow* where,
                                          const wxString& name, int flags)
{
    pmDocumentTemplate* temp = FindTemplateByInfo(info);
    return temp ? NewDocument(temp, where, name, flags) : nullptr;
}

pmDocument* pmProjectManager::NewDocument(pmDocumentTemplate* temp,
                                          pmMultiDocumentContainerWindow* where,
                                          const wxString& name, int flags)
{
    // Checked before the title prompt, so the user is not asked for a title that could not be
    // used.
    if (!CanCreateNewDocument())
        return nullptr;
    wxString title = _("Untitled");
    pmDocument* parent = SelectedForCommand();
    if (!parent)
        return nullptr;
    // Bit 1 asks for a title: flags 3 prompts, flags 2 does not. An empty answer keeps the default
    // title and creation goes on.
    if (flags & 1)
    {
        wxString answer = AskText(_("Please enter a title for this document."), _("New document"),
                                  title);
        if (!answer.empty() && answer != title)
            title = answer;
    }
    // Project roots and folders take the new document themselves. Anything else passes it to its
    // own parent, so it becomes a sibling of the selected document.
    if (!pmCheckedCast<pmProjectRootNode>(parent) && !parent->IsFolder())
        parent = parent->GetParent();
    if (!parent)
        return nullptr;
    return CreateNewDocument(title, temp, parent, where, name);
}

bool pmProjectManager::CanCreateNewDocument()
{
    if (m_projects.IsEmpty())
        return false;
    pmDocument* doc = SelectedForCommand();
    return doc && doc != m_rootNode;
}

// The folder test leaves out the root node, so even if that counts as a folder it gets the null
// result further down. An ordinary document gives its parent, which puts the note beside it.
pmDocument* pmProjectManager::DetermineParentForNewNote() const
{
    if (m_projects.IsEmpty())
        return nullptr;
    pmDocument* doc = SelectedForCommand();
    if (!doc)
        return nullptr;
    if (doc->IsFolder() && doc != m_rootNode)
        return doc;
    if (pmCheckedCast<pmProjectRootNode>(doc))
        return doc;
    if (doc == m_rootNode)
        return nullptr;
    return doc->GetParent();
}

pmDocument* pmProjectManager::CreateNewDocument(const wxString& title, wxClassInfo* info,
                                                pmDocument* parent,
                                                pmMultiDocumentContainerWindow* where,
                                                const wxString& name)
{
    pmDocumentTemplate* temp = FindTemplateByInfo(info);
    return temp ? CreateNewDocument(title, temp, parent, where, name) : nullptr;
}

// Until AddChild the new document belongs to this method alone, and each refusal deletes it. With
// a null container window the document still joins its parent, but gets no tree item or view here.
pmDocument* pmProjectManager::CreateNewDocument(const wxString& title, pmDocumentTemplate* temp,
                                                pmDocument* parent,
                                                pmMultiDocumentContainerWindow* where,
                                                const wxString& name)
{
    if (!temp || !parent)
        return nullptr;
    // Made before the check because CanCreateAsChild receives the document too. It may be null at
    // that point; the null test waits until the template has had its chance to explain a refusal.
    pmDocument* doc = temp->CreateDocumentForName(name);
    wxString message;
    if (!temp->CanCreateAsChild(parent, doc, title, name, message))
    {
        MsgBox(message, _("Document Creation Problem"), wxOK | wxICON_INFORMATION, GetMainFrame(),
               -1, -1);
        delete doc;
        return nullptr;
    }
    if (!doc)
        return nullptr;
    // Name and project are in place before the document's own CreateNewDocument runs.
    doc->SetName(title, false);
    doc->SetProject(parent->GetProject());
    if (!doc->CreateNewDocument())
    {
        delete doc;
        return nullptr;
    }
    parent->AddChild(doc, nullptr);
    if (where)
    {
        // The item must be made explicitly: if the parent's children already have items,
        // MakeChildItems returns at once and would never add this one. It follows AddChild because
        // the position in the tree comes from the previous sibling.
        AssociateDocument(m_treeCtrl, doc, parent);
        DisplayDocument(doc, where, true, nullptr);
    }
    // Called after the display step, so the template can find the view if one was made.
    temp->OnNewDocument(parent, doc);
    // The writer types into the new document at once, not into the tree
    // or menu that made it.
    if (where && doc->GetView())
        pmGiveViewTheKeys(doc->GetView());
    if (parent->GetProject())
        parent->GetProject()->SetModified(true);
    return doc;
}

bool pmProjectManager::DeleteDocument(pmMultiDocumentContainerWindow*)
{
    // What the user selected in the tree goes, as with the frame's delete
    // command: a child shown through its viewable ancestor must never take
    // the ancestor with it.
    pmDocument* doc = SelectedForCommand();
    // Locked and root documents are turned away before the user is asked to confirm.
    if (!doc || doc->GetLocked() || IsRootKind(doc))
        return false;
    return ConfirmDeleteNote(doc) && DeleteDocument(doc);
}

// Deletes without asking and without looking at the lock; the overload above does both first.
bool pmProjectManager::DeleteDocument(pmDocument* doc)
{
    if (!doc)
        return false;
    // The view goes while the document is still whole. The arguments delete the view instead of
    // keeping it and destroy an undocked document's frame.
    if (doc->GetView())
        UndisplayDocument(doc, doc->GetView()->GetMultiDocumentContainerWindow(), false, true, true);
    // The item id is copied out and the project marked beforehand, so nothing reads doc after
    // DeleteDocument.
    wxTreeItemId item = doc->GetTreeItem();
    if (doc->GetProject())
        doc->GetProject()->SetModified(true);
    doc->SetTreeItem(wxTreeItemId());
    if (!doc->DeleteDocument(pmDELETE_OBJECTS | pmDELETE_FILES))
        return false;
    if (item.IsOk() && m_treeCtrl)
        m_treeCtrl->Delete(item);
    return true;
}

// A given container decides alone: if it has no view the call fails. Only a null container falls
// back to the selected document's view.
bool pmProjectManager::EditTitle(pmContainerWindow* container)
{
    pmView* view = container ? container->GetView() : nullptr;
    if (!container)
    {
        pmDocument* doc = SelectedForCommand();
        view = doc ? doc->GetView() : nullptr;
    }
    if (!view)
        return false;
    view->EditTitle();
    return true;
}

bool pmProjectManager::EditTitle(pmMultiDocumentContainerWindow* where)
{
    pmContainerWindow* container = where ? where->GetCurrentContainer() : nullptr;
    // A window with nothing current fails here; passing its null container on would edit the title
    // of the selected document instead.
    if (where && !container)
        return false;
    return EditTitle(container);
}

// ---- navigation ----

pmDocument* pmProjectManager::FindFirstChild(pmDocument* doc) const
{
    if (!doc || doc->GetChildren().IsEmpty())
        return nullptr;
    return static_cast<pmDocument*>(doc->GetChildren().GetFirst()->GetData());
}

// Follows last children down to the deepest one and gives doc itself when it has none. If A holds
// B and C, and C holds D, the result for A is D.
pmDocument* pmProjectManager::FindLastChild(pmDocument* doc) const
{
    if (!doc)
        return nullptr;
    if (doc->GetChildren().IsEmpty())
        return doc;
    return FindLastChild(static_cast<pmDocument*>(doc->GetChildren().GetLast()->GetData()));
}

pmDocument* pmProjectManager::FindNextSibling(pmDocument* doc) const
{
    return doc ? doc->FindNextSibling() : nullptr;
}

pmDocument* pmProjectManager::FindPreviousSibling(pmDocument* doc) const
{
    return doc ? doc->FindPreviousSibling() : nullptr;
}

// Walks in tree order: first child, else next sibling, else the next sibling of the nearest
// ancestor that has one. If R holds A and C, and A holds B, then B leads up to A and on to C. The
// climb ends at stop without trying its siblings, so with A as stop, B gives null.
pmDocument* pmProjectManager::FindNextDocument(pmDocument* doc, pmDocument* stop) const
{
    if (!doc)
        return nullptr;
    if (pmDocument* child = FindFirstChild(doc))
        return child;
    for (pmDocument* d = doc; d && d != stop; d = d->GetParent())
    {
        if (pmDocument* next = FindNextSibling(d))
            return next;
    }
    return nullptr;
}

// Exact reverse of the walk above: the deepest last descendant of the previous sibling, else the
// parent. In the same tree C gives B, B gives A and A gives R.
pmDocument* pmProjectManager::FindPreviousDocument(pmDocument* doc) const
{
    if (!doc)
        return nullptr;
    if (pmDocument* prev = FindPreviousSibling(doc))
        return FindLastChild(prev);
    return doc->GetParent();
}

bool pmProjectManager::PreviousDocument(pmMultiDocumentContainerWindow* where)
{
    pmDocument* doc = FindPreviousDocument(SelectedForCommand());
    if (!doc)
        return false;
    DisplayDocument(doc, where, true, nullptr);
    return true;
}

bool pmProjectManager::NextDocument(pmMultiDocumentContainerWindow* where)
{
    pmDocument* doc = FindNextDocument(SelectedForCommand(), nullptr);
    if (!doc)
        return false;
    DisplayDocument(doc, where, true, nullptr);
    return true;
}

// ---- project tree ----

bool pmProjectManager::InitializeRoot()
{
    if (!m_treeCtrl || !m_rootNode)
        return false;
    m_treeCtrl->DeleteAllItems();
    m_rootNode->SetName(GetStandardTerminology(5, true), false);
    // InsertDocument refuses a document whose item id is still valid, so an id left from the
    // emptied tree would leave the control without a root.
    m_rootNode->SetTreeItem(wxTreeItemId());
    if (!AssociateDocument(m_treeCtrl, m_rootNode, nullptr))
        return false;
    // The projects' items are always there.
    MakeChildItems(m_treeCtrl, m_rootNode);
    return true;
}

namespace
{
pmTreeData* TreeDataOf(pmTreeCtrl* tree, const wxTreeItemId& item)
{
    return item.IsOk() ? static_cast<pmTreeData*>(tree->GetItemData(item)) : nullptr;
}
} // namespace

// Makes one document's item and stores its id in the document. False means that no item was made
// by this call, which is normal under a parent whose children are not made yet; AssociateDocument
// ignores the result.
bool pmProjectManager::InsertDocument(pmTreeCtrl* tree, pmDocument* doc, pmDocument* parent)
{
    if (!tree || !doc || doc->GetTreeItem().IsOk())
        return false;
    wxTreeItemId parentItem = parent ? parent->GetTreeItem() : wxTreeItemId();
    if (parent && !parentItem.IsOk())
        return false;
    pmTreeData* parentData = TreeDataOf(tree, parentItem);
    if (parentData && !parentData->GetChildrenMade())
    {
        // The child's item comes with its brothers when the parent expands.
        tree->SetItemHasChildren(parentItem, true);
        return false;
    }
    wxString label = doc->GetName();
    bool bold = false;
    // A root document that has a parent is a project's root and carries the project's name in
    // bold. The topmost root has no parent and keeps its own name.
    if (IsRootKind(doc) && doc->GetParent())
    {
        label = doc->GetProject() ? doc->GetProject()->GetProjectName() : label;
        bold = true;
    }
    int image = ItemImageFor(doc->GetIconName());
    pmTreeData* data = new pmTreeData(doc);
    // With no children there is nothing left to make, so the flag starts set and a child added
    // later gets its item at once. Otherwise it starts clear and MakeChildItems does the work on
    // demand.
    data->SetChildrenMade(doc->GetChildren().IsEmpty());
    wxTreeItemId item;
    if (parentItem.IsOk())
    {
        // The new item follows its previous sibling. Put C between A and B: A has an item but is
        // not the last one, so C is inserted right after A. With no previous sibling, or one
        // without an item, it goes first.
        pmDocument* prev = doc->FindPreviousSibling();
        // Children made in order go at the end, with no search for the
        // previous one among thousands of brothers.
        if (prev && prev->GetTreeItem().IsOk() && tree->GetLastChild(parentItem) == prev->GetTreeItem())
            item = tree->AppendItem(parentItem, label, image, image, data);
        else if (prev && prev->GetTreeItem().IsOk())
            item = tree->InsertItem(parentItem, prev->GetTreeItem(), label, image, image, data);
        else
            item = tree->InsertItem(parentItem, 0, label, image, image, data);
    }
    else
        item = tree->AddRoot(label, image, image, data);
    if (bold)
        tree->SetItemBold(item, true);
    // Shows the expand button although no child items exist yet.
    if (!data->GetChildrenMade())
        tree->SetItemHasChildren(item, true);
    doc->SetTreeItem(item);
    return true;
}

void pmProjectManager::MakeChildItems(pmTreeCtrl* tree, pmDocument* doc)
{
    pmTreeData* data = tree && doc ? TreeDataOf(tree, doc->GetTreeItem()) : nullptr;
    if (!data || data->GetChildrenMade())
        return;
    // Set before the loop, because InsertDocument turns away children of a parent whose flag is
    // still clear.
    data->SetChildrenMade(true);
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
        InsertDocument(tree, child, doc);
    tree->SetItemHasChildren(doc->GetTreeItem(), !doc->GetChildren().IsEmpty());
}

// Works from the top down. With R holding A, A holding B and only R's item made, the call for B
// first calls itself for A, which makes R's children, and then makes A's. If no ancestor has an
// item the result is an invalid id.
wxTreeItemId pmProjectManager::MakeTreeItem(pmDocument* doc)
{
    if (!m_treeCtrl || !doc)
        return wxTreeItemId();
    if (!doc->GetTreeItem().IsOk() && doc->GetParent() && MakeTreeItem(doc->GetParent()).IsOk())
        MakeChildItems(m_treeCtrl, doc->GetParent());
    return doc->GetTreeItem();
}

bool pmProjectManager::AssociateDocument(pmTreeCtrl* tree, pmDocument* doc, pmDocument* parent)
{
    if (!tree || !doc)
        return false;
    InsertDocument(tree, doc, parent);
    pmTreeData* data = TreeDataOf(tree, doc->GetTreeItem());
    // Still a success: under an unexpanded parent the item is made later.
    if (!data)
        return true;
    // Children not made yet stay unmade; only the expand button is brought up to date. This keeps
    // large closed branches cheap.
    if (!data->GetChildrenMade())
    {
        tree->SetItemHasChildren(doc->GetTreeItem(), !doc->GetChildren().IsEmpty());
        return true;
    }
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
        AssociateDocument(tree, child, doc);
    return true;
}

bool pmProjectManager::AssociateDocument(pmDocument* doc, pmDocument* parent)
{
    return AssociateDocument(m_treeCtrl, doc, parent);
}

bool pmProjectManager::ExpandDocument(pmTreeCtrl* tree, pmDocument* doc, int levels)
{
    // The recursion ends where documents have no children, so 10000 serves as no limit. A value of
    // 1 expands doc alone, 2 its children as well.
    if (levels == -1)
        levels = 10000;
    if (levels == 0 || !tree || !doc)
        return true;
    // Expanding makes the children's items.
    if (doc->GetTreeItem().IsOk() && !doc->GetChildren().IsEmpty())
        tree->Expand(doc->GetTreeItem());
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
        ExpandDocument(tree, child, levels - 1);
    return true;
}

void pmProjectManager::RefreshDocumentIcon(pmDocument* doc)
{
    if (!m_treeCtrl || !doc || !doc->GetTreeItem().IsOk())
        return;
    int image = ItemImageFor(doc->GetIconName());
    // Both states get the image, or the old icon would come back when the item is selected.
    m_treeCtrl->SetItemImage(doc->GetTreeItem(), image, wxTreeItemIcon_Normal);
    m_treeCtrl->SetItemImage(doc->GetTreeItem(), image, wxTreeItemIcon_Selected);
}

bool pmProjectManager::ClearAllDocuments()
{
    wxList::compatibility_iterator node = m_projects.GetFirst();
    while (node)
    {
        // Fetched first, so the loop does not depend on the current node outliving the call.
        wxList::compatibility_iterator next = node->GetNext();
        static_cast<pmProject*>(node->GetData())->ClearAllDocuments();
        node = next;
    }
    return true;
}

// ---- icons ----

bool pmProjectManager::AddIcon(const wxString& name, const wxIcon& icon)
{
    // The first icon under a name stays, so image indexes already handed to tree items remain
    // right.
    if (m_iconNameIndex.count(name))
        return true;
    m_iconNameIndex[name] = m_imageList.Add(icon);
    return true;
}

int pmProjectManager::FindIconIndex(const wxString& name) const
{
    auto it = m_iconNameIndex.find(name);
    // Unknown names fall back to the first image in the list.
    return it == m_iconNameIndex.end() ? 0 : it->second;
}

// ---- other commands ----

bool pmProjectManager::CanImport() const
{
    pmDocument* doc = SelectedForCommand();
    return doc && doc->GetView() && doc->GetView()->CanImport();
}

bool pmProjectManager::Import(wxWindow* parent)
{
    if (!CanImport())
        return false;
    // CanImport has just shown that the selection and its view exist, so neither is tested again.
    return SelectedForCommand()->GetView()->Import(parent);
}

bool pmProjectManager::Explore()
{
    MsgBox(_("Sorry, this feature only implemented under Windows."), GetAppTitle(),
           wxOK | wxICON_EXCLAMATION, nullptr, -1, -1);
    return false;
}

wxMenu* pmProjectManager::CreateDocumentContextMenu(pmDocument* doc)
{
    return doc ? doc->CreateMenu() : nullptr;
}

bool pmProjectManager::CanSortChildren() const
{
    pmDocument* doc = SelectedForCommand();
    return doc && doc->IsFolder() && GetSelectedProject() != nullptr;
}

bool pmProjectManager::SortChildren()
{
    if (!CanSortChildren())
        return false;
    return GetSelectedProject()->SortByTitle(SelectedForCommand(), true);
}

bool pmProjectManager::TileBitmap(wxRect& rect, wxDC& dc, wxBitmap& bitmap)
{
    int w = bitmap.GetWidth();
    int h = bitmap.GetHeight();
    // A zero width or height would keep the loops below from ever advancing.
    if (w <= 0 || h <= 0)
        return false;
    // Copies in the last column and row may reach past the rectangle: a width of 250 with a 100
    // wide bitmap draws at offsets 0, 100 and 200, covering 300.
    for (int x = rect.x; x < rect.x + rect.width; x += w)
        for (int y = rect.y; y < rect.y + rect.height; y += h)
            dc.DrawBitmap(bitmap, x, y, false);
    return true;
}
