// The project tree's own clipboard: one detached document subtree.

#include "framework/pmdoctemplate.h"
#include "framework/pmlistof.h"
#include "framework/pmproject.h"
#include "framework/pmprojman.h"
#include "framework/pmroot.h"
#include "utils/promptwords.h"

#include <wx/frame.h>

namespace
{
// Whether doc or one of its descendants has the content file at path when
// its file name is read in the given project's folder.
bool SubtreeHasFile(const pmDocument* doc, pmProject* project, const wxString& path)
{
    if (!doc->GetFilename().empty() && project->GetFullPath(doc->GetFilename()) == path)
        return true;
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
    {
        if (SubtreeHasFile(child, project, path))
            return true;
    }
    return false;
}
} // namespace

bool pmProjectManager::ClipboardHoldsFile(pmProject* project, const wxString& path) const
{
    if (!m_treeClipboard || !project || m_clipboardProject != project || path.empty())
        return false;
    return SubtreeHasFile(m_treeClipboard, project, path);
}

void pmProjectManager::ForgetClipboardProject(pmProject* project)
{
    if (m_clipboardProject == project)
        m_clipboardProject = nullptr;
}

void pmProjectManager::SetClipboard(pmDocument* doc)
{
    if (!doc)
    {
        m_treeClipboard = nullptr;
        m_clipboardProject = nullptr;
        return;
    }
    m_treeClipboard = doc;
    m_clipboardProject = doc->GetProject();
    // A drag keeps the moved document's files; a cut gives them up at the
    // next save, unless they come back or the clipboard still holds them.
    if (!m_pasteInDrag)
        doc->PurgeFiles(m_clipboardProject);
}

void pmProjectManager::ClearClipboard()
{
    if (m_treeClipboard)
    {
        pmDocument* doc = m_treeClipboard;
        m_treeClipboard = nullptr;
        doc->DeleteDocument(pmDELETE_OBJECTS);
    }
    m_treeClipboard = nullptr;
    m_clipboardProject = nullptr;
}

void pmProjectManager::ClearClipboardIfFromProject(pmProject* project)
{
    if (m_treeClipboard && m_clipboardProject == project)
        ClearClipboard();
}

bool pmProjectManager::CutNote(pmDocument* doc)
{
    return doc ? doc->Cut() : false;
}

bool pmProjectManager::CopyNote(pmDocument* doc)
{
    return doc ? doc->Copy() : false;
}

bool pmProjectManager::DeleteNote(pmDocument* doc)
{
    return doc ? doc->Delete() : false;
}

namespace
{
size_t CountDescendants(const pmDocument* doc)
{
    size_t count = 0;
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
        count += 1 + CountDescendants(child);
    return count;
}
} // namespace

bool pmProjectManager::ConfirmDeleteNote(pmDocument* doc)
{
    if (!doc)
        return false;
    wxString message = wxString::Format(_("Are you sure you wish to delete %s?"), doc->GetName());
    const size_t below = CountDescendants(doc);
    if (below == 1)
        message << wxT("\n") << _("The document below it will be deleted with it.");
    else if (below > 1)
        message << wxT("\n")
                << wxString::Format(_("The %d documents below it will be deleted with it."), int(below));
    // The buttons say what they do, and Enter keeps the document.
    qsButtonWords words(_("Delete"), _("Cancel"));
    return MsgBox(message, _("Delete Document"), wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION,
                  GetMainFrame(), -1, -1) == wxYES;
}

bool pmProjectManager::CanCutNote(pmDocument* doc)
{
    return doc ? doc->CanCut() : false;
}

bool pmProjectManager::CanCopyNote(pmDocument* doc)
{
    return doc ? doc->CanCopy() : false;
}

bool pmProjectManager::CanDeleteNote(pmDocument* doc)
{
    return doc ? doc->CanDelete() : false;
}

bool pmProjectManager::CanPasteNote(pmDocument* parent, pmDocument* before)
{
    if (!m_treeClipboard)
        return false;
    return m_treeClipboard->CanPaste(parent, before);
}

pmDocument* pmProjectManager::PasteNote(pmDocument* parent, pmDocument* before)
{
    if (!CanPasteNote(parent, before))
        return nullptr;
    pmDocument* doc = m_treeClipboard->DeepClone();
    if (!doc)
    {
        // A type without copies: the clipboard's own document goes.
        doc = m_treeClipboard;
        m_treeClipboard = nullptr;
    }
    doc->SetProject(parent->GetProject());
    doc->Paste(parent, before);
    return doc;
}

namespace
{
// Clears the paste-in-drag flag on every way out of a drag.
class PasteInDragGuard
{
public:
    PasteInDragGuard(pmProjectManager* manager, bool keepFiles) : m_manager(manager)
    {
        m_manager->SetPasteInDrag(keepFiles);
    }
    ~PasteInDragGuard() { m_manager->SetPasteInDrag(false); }

private:
    pmProjectManager* m_manager;
};
} // namespace

pmDocument* pmProjectManager::DragMoveDocument(pmDocument* doc, pmDocument* target)
{
    if (!doc || !target || doc == target)
        return nullptr;
    if (target->GetPastePreference(doc) == 2)
        return DragMoveDocument(doc, target, nullptr);
    return DragMoveDocument(doc, target->GetParent(), target);
}

pmDocument* pmProjectManager::DragMoveDocument(pmDocument* doc, pmDocument* parent,
                                               pmDocument* before)
{
    if (!doc || !parent || doc == parent || doc == before || !CanCutNote(doc))
        return nullptr;
    // Asked before the cut: a refused paste must leave the document in place.
    if (!doc->CanPaste(parent, before))
        return nullptr;
    pmProject* source = doc->GetProject();
    pmDocument* oldParent = doc->GetParent();
    pmDocument* oldNext = doc->FindNextSibling();
    // Within a project the moved document keeps its file. Into another
    // project it gets a new file there, and its old one is queued for
    // removal in the source, so no file is left that nobody owns.
    bool sameProject = parent->GetProject() == source;
    pmDocument* pasted = nullptr;
    {
        PasteInDragGuard guard(this, sameProject);
        if (!CutNote(doc))
            return nullptr;
        pasted = PasteNote(parent, before);
        if (!pasted && m_treeClipboard == doc && oldParent)
        {
            // Refused after all: the document goes back where it was, with
            // its file, and its files are no longer queued for removal.
            // The clipboard project stays recorded while it lands, which is
            // what lets it keep its file name.
            m_treeClipboard = nullptr;
            doc->SetProject(oldParent->GetProject());
            doc->Paste(oldParent, oldNext);
            m_clipboardProject = nullptr;
        }
    }
    return pasted;
}

bool pmProjectManager::CanRenameDocument(pmDocument* doc)
{
    return doc && doc->GetParent() && !doc->GetLocked() && doc->GetView();
}

bool pmProjectManager::RenameDocument(pmDocument* doc)
{
    if (!CanRenameDocument(doc))
        return false;
    wxString answer = AskText(_("Please enter a new title."), _("Rename document"), doc->GetName());
    if (!answer.empty() && answer != doc->GetName())
        doc->GetView()->OnChangeTitle(answer);
    return true;
}

// ---- tree commands on the selection ----

bool pmProjectManager::TreeCanPasteBefore()
{
    pmDocument* doc = SelectedForCommand();
    return doc && doc->GetParent() && CanPasteNote(doc->GetParent(), doc);
}

bool pmProjectManager::TreeCanPasteAfter()
{
    pmDocument* doc = SelectedForCommand();
    return doc && doc->GetParent() && CanPasteNote(doc->GetParent(), doc->FindNextSibling());
}

bool pmProjectManager::TreeCanPasteAsChild()
{
    pmDocument* doc = SelectedForCommand();
    return doc && CanPasteNote(doc, nullptr);
}

bool pmProjectManager::TreePasteBefore()
{
    if (!TreeCanPasteBefore())
        return false;
    pmDocument* doc = SelectedForCommand();
    return PasteNote(doc->GetParent(), doc) != nullptr;
}

bool pmProjectManager::TreePasteAfter()
{
    if (!TreeCanPasteAfter())
        return false;
    pmDocument* doc = SelectedForCommand();
    return PasteNote(doc->GetParent(), doc->FindNextSibling()) != nullptr;
}

bool pmProjectManager::TreePasteAsChild()
{
    if (!TreeCanPasteAsChild())
        return false;
    return PasteNote(SelectedForCommand(), nullptr) != nullptr;
}

bool pmProjectManager::TreeCanCut()
{
    return CanCutNote(SelectedForCommand());
}

bool pmProjectManager::TreeCanCopy()
{
    return CanCopyNote(SelectedForCommand());
}

bool pmProjectManager::TreeCanDelete()
{
    return CanDeleteNote(SelectedForCommand());
}

bool pmProjectManager::TreeCanRename()
{
    return CanRenameDocument(SelectedForCommand());
}

bool pmProjectManager::TreeCut()
{
    return TreeCanCut() && CutNote(SelectedForCommand());
}

bool pmProjectManager::TreeCopy()
{
    return TreeCanCopy() && CopyNote(SelectedForCommand());
}

bool pmProjectManager::TreeDelete()
{
    pmDocument* doc = SelectedForCommand();
    return TreeCanDelete() && ConfirmDeleteNote(doc) && DeleteNote(doc);
}

bool pmProjectManager::TreeRename()
{
    return TreeCanRename() && RenameDocument(SelectedForCommand());
}

// ---- paste from the system clipboard as a new document ----

bool pmProjectManager::CanPasteNewNote(pmMultiDocumentContainerWindow*)
{
    if (m_projects.IsEmpty())
        return false;
    pmDocument* doc = SelectedForCommand();
    if (!doc || !doc->GetProject())
        return false;
    for (pmDocumentTemplate* temp : pmListOf<pmDocumentTemplate>(m_templates))
    {
        if (temp->CanPasteNewFromClipboard())
            return true;
    }
    return false;
}

pmDocument* pmProjectManager::PasteNewNote(pmMultiDocumentContainerWindow* where)
{
    pmDocument* parent = DetermineParentForNewNote();
    if (!parent)
    {
        MsgBox(_("Please select a document that will be the parent or sibling of the new "
                 "document."),
               GetAppTitle(), wxOK, nullptr, -1, -1);
        return nullptr;
    }
    pmDocument* doc = nullptr;
    for (wxList::compatibility_iterator node = m_templates.GetFirst(); node && !doc;
         node = node->GetNext())
    {
        pmDocumentTemplate* temp = static_cast<pmDocumentTemplate*>(node->GetData());
        if (temp->CanPasteNewFromClipboard())
            doc = temp->PasteNewFromClipboard();
    }
    if (!doc)
        return nullptr;
    parent->AddChild(doc, nullptr);
    doc->SetProject(parent->GetProject());
    doc->CreateNewDocument();
    AssociateDocument(doc, parent);
    DisplayDocument(doc, where, true, nullptr);
    if (parent->GetProject())
        parent->GetProject()->SetModified(true);
    doc->Save();
    return doc;
}
