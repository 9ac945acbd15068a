/*
 * Keeps the tree of documents, moves their content between memory and project, and ties each
 * document to the view showing it. Edits go from the view into the document by
 * TransferDataToDocument, become bytes in SerializeContent and are handed to the project by
 * StoreContent; loading takes the opposite way. The modified flag and the edit counts tell what is
 * still to be handed over. Cutting and pasting detach and attach whole subtrees, and
 * DeleteDocument clears the view, search results and tree item before the object goes. The project
 * manager supplies templates, controls and clipboard, and many methods also work without one.
 */
#include "framework/pmdocview.h"

#include "framework/pmcommandids.h"
#include "framework/pmdoctemplate.h"
#include "framework/pmencoding.h"
#include "framework/pmlistof.h"
#include "framework/pmproject.h"
#include "framework/pmprojman.h"
#include "framework/pmroot.h"
#include "framework/pmsafesave.h"
#include "framework/pmsearchdata.h"
#include "workspace/pmcontain.h"
#include "workspace/pmheader.h"
#include "workspace/pmnavbar.h"
#include "workspace/pmtreectrl.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/tokenzr.h>
#include <wx/toplevel.h>
#include <wx/txtstrm.h>
#include <wx/wfstream.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

#include "framework/pmmodule.h"
#include "workspace/pmframe.h"
#include "workspace/pmreportctrl.h"
#include "utils/checkedcast.h"
#include "utils/heldfolder.h"

wxIMPLEMENT_ABSTRACT_CLASS(pmDocument, wxObject);
wxIMPLEMENT_ABSTRACT_CLASS(pmView, wxEvtHandler);

// The views alive at present. The constructor adds each view and the destructor takes it out, so
// the list does not own them.
wxList pmView::sm_views;

namespace
{
// Attribute names are told apart by length first: every value of a large
// project index passes these tests when it opens.
template <size_t N>
bool IsName(const wxString& name, const wchar_t (&literal)[N])
{
    // N counts the closing zero of the literal: "title" gives N = 6 and so matches only names of
    // length 5, before any character is compared.
    return name.length() == N - 1 && name.compare(literal) == 0;
}

void pmSetProjectPointers(pmDocument* doc, pmProject* project)
{
    doc->SetProject(project);
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
        pmSetProjectPointers(child, project);
}

// Compares class descriptors by identity, so a class derived from one of the two root kinds does
// not count as a root here.
bool IsExactlyRootKind(const pmDocument* doc)
{
    const wxClassInfo* info = doc->GetClassInfo();
    return info == wxCLASSINFO(pmRootDocument) || info == wxCLASSINFO(pmProjectRootNode);
}

pmDocumentTemplate* FindTemplateFor(const pmDocument* doc)
{
    pmProjectManager* manager = pmGetProjectManager();
    if (!manager)
        return nullptr;
    // The type name is tried first because templates that share a document class can be told apart
    // only by name. The class is the fallback, for instance while no type name is set.
    pmDocumentTemplate* temp = manager->FindTemplateByType(doc->GetTypeName());
    if (!temp)
        temp = manager->FindTemplateByInfo(doc->GetClassInfo());
    return temp;
}

void DeleteTreeItem(pmDocument* doc)
{
    if (!doc->GetTreeItem().IsOk())
        return;
    pmProjectManager* manager = pmGetProjectManager();
    if (manager && manager->GetTreeCtrl())
        manager->GetTreeCtrl()->Delete(doc->GetTreeItem());
    // Cleared even when there is no tree control, so that the document does not keep the id of an
    // item that is gone.
    doc->SetTreeItem(wxTreeItemId());
}

// Local midnight of a valid day. Making a date asks the system for the time
// zone each time, and opening an index makes one for every document, most
// of them made on the same few days: the last one is kept.
wxDateTime LocalMidnight(int day, int month, int year)
{
    static int lastDay = 0, lastMonth = 0, lastYear = 0;
    static wxDateTime last;
    // The starting zeros match no valid day, so the first call makes a real date.
    if (day != lastDay || month != lastMonth || year != lastYear)
    {
        // wxDateTime counts months from zero, while the callers here count from one: March comes
        // in as 3 and is passed on as 2.
        last = wxDateTime(wxDateTime::wxDateTime_t(day), wxDateTime::Month(month - 1), year, 0, 0, 0, 0);
        lastDay = day;
        lastMonth = month;
        lastYear = year;
    }
    return last;
}

} // namespace

// Works in one pass over the input, so the ampersands it writes are not escaped a second time. An
// ampersand already in the text is escaped even where it begins an entity.
wxString pmEscapeHTMLText(const wxString& text)
{
    wxString out;
    out.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
    {
        switch ((wxChar)*it)
        {
        case wxT('&'): out << wxT("&amp;"); break;
        case wxT('<'): out << wxT("&lt;"); break;
        case wxT('>'): out << wxT("&gt;"); break;
        case wxT('"'): out << wxT("&quot;"); break;
        default: out << *it; break;
        }
    }
    return out;
}

// Has the form of a sort callback for an array of pointers, hence the double indirection. Names
// that differ only in case compare as equal.
int pmCompareVariants(wxVariant** a, wxVariant** b)
{
    return wxStricmp((*a)->GetName(), (*b)->GetName());
}

// ---------------------------------------------------------------------------
// pmDocument

pmDocument::pmDocument(const wxString& title)
    : m_modified(false),
      m_loaded(false),
      m_title(pmIndexText(title)),
      m_view(nullptr),
      m_parent(nullptr),
      m_project(nullptr),
      m_titleMode(0),
      m_id(0),
      m_parentId(0),
      m_locked(false),
      m_transient(false),
      m_ownsFile(true),
      m_viewable(true),
      m_linkKey(0)
{
}

// The project is told first, while the document still has its place under its parent. Children are
// not deleted here; DeleteDocument does that before it destroys the object, and other code that
// deletes a document must see to them itself.
pmDocument::~pmDocument()
{
    if (m_project)
        m_project->OnDeleteDocument(this);
    if (m_parent)
        Unlink();
}

// ---- naming, type and file ----

void pmDocument::SetName(const wxString& name, bool force)
{
    if (name != m_title)
        InternalSetName(name, force);
}

void pmDocument::InternalSetName(const wxString& name, bool force)
{
    // Every way a title comes in (the tree, the dialogs, imports, the
    // index) ends here.
    if (force || !GetUseFileNameAsTitle() || m_filename.empty())
        m_title = pmIndexText(name);
    else
        m_title = pmIndexText(wxFileNameFromPath(m_filename));
}

void pmDocument::SetFilename(const wxString& filename)
{
    if (filename != m_filename)
        InternalSetFilename(filename);
}

void pmDocument::InternalSetFilename(const wxString& filename)
{
    m_filename = filename;
    // For types titled by their file, a new file name brings a new title: images/a.png gives
    // a.png. Passing force makes SetName take that name as it is.
    if (GetUseFileNameAsTitle() && !filename.empty())
        SetName(wxFileNameFromPath(filename), true);
}

bool pmDocument::GetUseFileNameAsTitle() const
{
    pmDocumentTemplate* temp = FindTemplateFor(this);
    return temp ? temp->GetUseFileNameAsTitle() : false;
}

void pmDocument::SetUseFileNameAsTitle(bool use)
{
    // The setting belongs to the template, so this changes it for each document that resolves to
    // the same template.
    if (pmDocumentTemplate* temp = FindTemplateFor(this))
        temp->SetUseFileNameAsTitle(use);
}

wxString pmDocument::GetFullPath() const
{
    if (!m_project)
        return wxString();
    // A name that leads out of the project folder is accepted only from a type that may link
    // outside files, and only without control characters; otherwise the empty path means there is
    // no usable file. An empty file name skips this test and goes to the project, so callers that
    // would delete the result must rule it out first.
    if (!m_filename.empty() && !HasFileInProject() &&
        (!CanLinkOutsideFile() || pmProject::HasControlCharacters(m_filename)))
        return wxString();
    return m_project->GetFullPath(GetFilename());
}

bool pmDocument::HasFileInProject() const
{
    return pmProject::IsSafeRelativeName(m_filename);
}

void pmDocument::SetStoredFilename(const wxString& filename)
{
    // Three kinds of name are taken: none at all, one that stays inside the project folder, and an
    // outside one without control characters if the type may link such files.
    if (filename.empty() || pmProject::IsSafeRelativeName(filename) ||
        (CanLinkOutsideFile() && !pmProject::HasControlCharacters(filename)))
    {
        SetFilename(filename);
        m_refusedFilename.clear();
        return;
    }
    // The refused name is kept apart from m_filename, which stays as it was, so file operations do
    // not act on it.
    m_refusedFilename = filename;
    // Shown with its control characters made visible, so the message itself
    // stays one readable line.
    wxString shown;
    for (wxUniChar c : filename)
        shown += (c.GetValue() < 0x20 || c.GetValue() == 0x7f) ? wxUniChar('?') : c;
    wxLogWarning(_("The document %s names the file %s, which is no file name inside the project "
                   "folder; it is opened without its file."),
                 m_title, shown);
}

// Rises with each SetModified(true) on any document, which lets a caller see whether there was an
// edit anywhere since it last looked.
unsigned long pmDocument::sm_editSequence = 0;

void pmDocument::SetModified(bool modified)
{
    if (modified)
    {
        // Counted even when the flag is already set: StoreShownEdits compares the counts to find
        // edits made since its last hand-over, which the flag alone cannot show.
        ++m_editCount;
        ++sm_editSequence;
    }
    if (modified != m_modified)
        InternalSetModified(modified);
}

pmContentRead pmDocument::ReadContent(std::string& bytes) const
{
    if (m_project)
        return m_project->ReadContent(m_filename, bytes);
    bytes.clear();
    return pmCONTENT_MISSING;
}

bool pmDocument::StoreContent(std::string bytes)
{
    // Content is taken only for a file inside the project folder, so a linked outside file is not
    // overwritten this way. False tells the caller that nothing was handed over.
    if (!m_project || !HasFileInProject())
        return false;
    m_project->StoreContent(m_filename, std::move(bytes));
    return true;
}

// Hands the present text to the project but leaves the modified flag set, so the document still
// counts as edited. Having nothing new to hand over is a success.
bool pmDocument::StoreShownEdits()
{
    if (!m_project || !IsModified() || m_editCount == m_storedEditCount)
        return true;
    if (m_view)
        m_view->TransferDataToDocument(this);
    // Taken after the transfer, so that edits counted during it are included, and before
    // serialising, so a text that cannot be serialised is tried again only after a further edit.
    m_storedEditCount = m_editCount;
    std::string bytes;
    return SerializeContent(bytes) && StoreContent(std::move(bytes));
}

// Marks the document as unmodified and brings the project's stored copy into line with the text
// now shown. The stored copy is touched only when there is one and it differs from that text.
void pmDocument::ReturnToSavePoint()
{
    if (m_view)
        m_view->TransferDataToDocument(this);
    std::string bytes;
    const std::string* stored = m_project ? m_project->FindStoredContent(m_filename) : nullptr;
    if (stored && HasFileInProject() && SerializeContent(bytes) && *stored != bytes)
    {
        // The text is the file's again, or what was handed over before the
        // recovery copy took the edits now undone.
        std::string file;
        const wxString path = GetFullPath();
        // If the file already holds these bytes, nothing is left to save and the stored copy is
        // dropped. If the file differs, is missing or cannot be read, the present text replaces
        // the stored copy instead.
        if (wxFileName::FileExists(path) && pmReadFileBytes(path, file) && file == bytes)
            m_project->ForgetStoredContent(m_filename);
        else
            m_project->StoreContent(m_filename, std::move(bytes));
    }
    // Records the current count, so that StoreShownEdits does not hand over the same text again.
    m_storedEditCount = m_editCount;
    SetModified(false);
    if (m_view)
        m_view->RefreshTitle();
}

namespace
{
// Gives up a text read only for Replace All: a page of megabytes that no
// view shows is not kept in memory.
void ReleaseReadText(pmDocument& doc, wxString& member, bool wasLoaded)
{
    // The text is given up only if this operation loaded it, no view shows it, it has no pending
    // edits and it can be read again from a file in the project.
    if (!wasLoaded && !doc.GetView() && doc.IsLoaded() && !doc.IsModified() && doc.HasFileInProject())
    {
        // Swapping with an empty temporary gives the buffer back, whereas clearing the string
        // could keep its capacity. The loaded flag goes with it, so the next use reads the text
        // again.
        wxString().swap(member);
        doc.SetLoaded(false);
    }
}
} // namespace

bool pmDocument::ReadReplaceableText(wxString& text)
{
    wxString* member = GetReplaceableText();
    if (!member)
        return false;
    const bool wasLoaded = IsLoaded();
    // Both tests are needed: LoadFromProject can return true for a missing file and still leave
    // the document not loaded.
    if (!wasLoaded && (!Load() || !IsLoaded()))
        return false;
    text = *member;
    ReleaseReadText(*this, *member, wasLoaded);
    return true;
}

bool pmDocument::TakeReplaceableText(wxString& text)
{
    wxString* member = GetReplaceableText();
    if (!member)
        return false;
    const bool wasLoaded = IsLoaded();
    // The new text goes in by swap, without a copy. The caller's string then holds the old text
    // and is emptied at once to free it, so the caller must not expect its text back.
    member->swap(text);
    wxString().swap(text);
    // Set before Save, because SaveToProject stores nothing for a document that is not loaded.
    SetLoaded(true);
    SetModified(true);
    // A text the project's encoding cannot hold stays here, modified, as
    // after any failed hand-over.
    if (Save())
        ReleaseReadText(*this, *member, wasLoaded);
    return true;
}

bool pmDocument::HasUnsavedChanges() const
{
    // SaveToProject clears m_modified once the project has the bytes, but these may not be in the
    // file yet. The stored copy therefore counts as unsaved too.
    return m_modified || (m_project && !m_filename.empty() && m_project->FindStoredContent(m_filename));
}

void pmDocument::InternalSetModified(bool modified)
{
    m_modified = modified;
    // Clearing the flag also moves the view's save point to the present text. SetModified comes
    // here only when the flag changes.
    if (m_view && !modified)
        m_view->SetSavePoint();
    if (m_view)
        m_view->RefreshTitle();
}

// The two kinds of root are named after the project and the application. Each falls back to its
// own title when the project or manager is absent.
wxString pmDocument::GetEffectiveName() const
{
    if (const pmProjectRootNode* root = pmCheckedCast<pmProjectRootNode>(this))
    {
        if (root->GetProject())
            return root->GetProject()->GetProjectName();
        return m_title;
    }
    if (pmCheckedCast<pmRootDocument>(this))
    {
        pmProjectManager* manager = pmGetProjectManager();
        return manager ? manager->GetAppTitle() : m_title;
    }
    return m_title;
}

// ---- tree ----

bool pmDocument::AddChild(pmDocument* child, pmDocument* before)
{
    // A null position appends the child. A position that is not among the children puts the new
    // child first, since Insert without a node adds at the front.
    if (before)
    {
        wxList::compatibility_iterator node = m_children.Find(before);
        if (node)
            m_children.Insert(node, child);
        else
            m_children.Insert(child);
    }
    else
        m_children.Append(child);
    // The list of a former parent is not touched, so a child has to be unlinked there before it is
    // added here.
    child->SetParent(this);
    return true;
}

bool pmDocument::RemoveChild(pmDocument* child)
{
    // Takes the entry out of the list without deleting the document. The parent link is cleared
    // even if the child was not found.
    bool found = m_children.DeleteObject(child);
    child->SetParent(nullptr);
    return found;
}

bool pmDocument::Link(pmDocument* parent, pmDocument* before)
{
    parent->AddChild(this, before);
    return true;
}

bool pmDocument::Unlink()
{
    if (!m_parent)
        return false;
    m_parent->RemoveChild(this);
    return true;
}

bool pmDocument::SortChildren()
{
    wxList temp;
    // The list is emptied first because AddChild below inserts into the same list, and each
    // document may be in it only once.
    while (wxList::compatibility_iterator node = m_children.GetFirst())
    {
        temp.Append(node->GetData());
        m_children.Erase(node);
    }
    // An insertion sort: each document goes before the first child with a greater title, or to the
    // end. B, A, C becomes B, then A B, then A B C. Equal titles keep their order, and case
    // matters, so Zoo comes before apple.
    for (pmDocument* doc : pmListOf<pmDocument>(temp))
    {
        pmDocument* before = nullptr;
        for (wxList::compatibility_iterator c = m_children.GetFirst(); c; c = c->GetNext())
        {
            pmDocument* child = static_cast<pmDocument*>(c->GetData());
            if (child->GetName().compare(doc->GetName()) > 0)
            {
                before = child;
                break;
            }
        }
        AddChild(doc, before);
    }
    return true;
}

// Answers whether this document is doc itself or lies somewhere below it, by walking up the
// parents. A null doc gives false.
bool pmDocument::IsDescendant(pmDocument* doc) const
{
    if (doc == this)
        return true;
    if (!doc || !m_parent)
        return false;
    return m_parent->IsDescendant(doc);
}

// Gives the document itself or its nearest ancestor that can be shown, and null if there is none
// up to the root.
const pmDocument* pmDocument::GetViewableDocument() const
{
    if (IsViewable())
        return this;
    return m_parent ? m_parent->GetViewableDocument() : nullptr;
}

pmDocument* pmDocument::GetViewableDocument()
{
    if (IsViewable())
        return this;
    return m_parent ? m_parent->GetViewableDocument() : nullptr;
}

namespace
{
// A running total of list entries searched for siblings. Atomic, so threads can add to it at once;
// relaxed order is enough because no other data depends on it.
std::atomic<size_t> sm_siblingsSearched{0};
} // namespace

size_t pmDocument::SiblingsSearched()
{
    return sm_siblingsSearched.load(std::memory_order_relaxed);
}

pmDocument* pmDocument::FindPreviousSibling() const
{
    if (!m_parent)
        return nullptr;
    // Adds the full number of siblings, the most that Find can walk, even if the match comes
    // early.
    sm_siblingsSearched.fetch_add(m_parent->GetChildren().GetCount(), std::memory_order_relaxed);
    wxList::compatibility_iterator node = m_parent->GetChildren().Find(const_cast<pmDocument*>(this));
    if (!node || !node->GetPrevious())
        return nullptr;
    return static_cast<pmDocument*>(node->GetPrevious()->GetData());
}

pmDocument* pmDocument::FindNextSibling() const
{
    if (!m_parent)
        return nullptr;
    sm_siblingsSearched.fetch_add(m_parent->GetChildren().GetCount(), std::memory_order_relaxed);
    wxList::compatibility_iterator node = m_parent->GetChildren().Find(const_cast<pmDocument*>(this));
    if (!node || !node->GetNext())
        return nullptr;
    return static_cast<pmDocument*>(node->GetNext()->GetData());
}

// Walks up from the parent and puts each name in front, leaving out the document's own. Under B,
// in A, in project P, the path grows from B to A/B to P/A/B. The application's root ends the walk
// and adds no name.
wxString pmDocument::GetParentPath() const
{
    wxString path;
    bool first = true;
    for (const pmDocument* doc = m_parent; doc; doc = doc->GetParent())
    {
        wxString name;
        if (pmCheckedCast<pmProjectRootNode>(doc))
            name = doc->GetProject() ? doc->GetProject()->GetProjectName() : doc->GetName();
        else if (pmCheckedCast<pmRootDocument>(doc))
            break;
        else
            name = doc->GetName();
        path = first ? name : name + wxT("/") + path;
        first = false;
    }
    return path;
}

bool pmDocument::DeleteChildren(int flags)
{
    // Each child unlinks itself while it is destroyed, so the next entry is
    // taken before the call.
    wxList::compatibility_iterator node = m_children.GetFirst();
    while (node)
    {
        wxList::compatibility_iterator next = node->GetNext();
        pmDocument* child = static_cast<pmDocument*>(node->GetData());
        child->DeleteDocument(flags);
        node = next;
    }
    // A child whose deletion was refused by a subclass stays; the rest are gone.
    return true;
}

// ---- project ----

bool pmDocument::Attach(pmDocument* parent, pmDocument* before, pmProject* project, int flags)
{
    // The project is set before linking, and then for the whole subtree, so DoAttach finds each
    // document already pointing at its new project.
    SetProject(project);
    Link(parent, before);
    pmSetProjectPointers(this, project);
    if (project)
        project->SetModified(true);
    DoAttach(project, flags);
    if (pmProjectManager* manager = pmGetProjectManager())
        manager->AssociateDocument(manager->GetTreeCtrl(), this, GetParent());
    return true;
}

bool pmDocument::DoAttach(pmProject* project, int flags)
{
    SetProject(project);
    pmProjectManager* manager = pmGetProjectManager();
    // A document keeps its file only if it has one and the target is the project the manager names
    // for the clipboard. In other cases it gets a file of its own. Copies take this way because
    // CopyObject clears the file name.
    if (m_filename.empty() || !manager || project != manager->GetClipboardProject())
    {
        CreateNewDocument();
        SetProject(project);
        Save();
    }
    // The file is in use again; left on the delete list, it could be removed although this
    // document needs it.
    if (project)
        project->RemoveFromDeleteList(GetFullPath());
    for (pmDocument* child : pmListOf<pmDocument>(m_children))
        child->DoAttach(project, flags);
    return true;
}

bool pmDocument::Detach()
{
    pmProject* project = m_project;
    Unlink();
    // Done before DoDetach, which clears the project pointers of this subtree.
    if (project)
        project->SetModified(true);
    return DoDetach();
}

bool pmDocument::DoDetach()
{
    // Saving and loading both need the project, so they come before SetProject(nullptr). Loading
    // brings the content into memory, where it stays available once the document has no project.
    if (IsModified())
        Save();
    if (!IsLoaded())
        Load();
    // Children are detached from the project but stay linked to this document, so the subtree can
    // be pasted later as a whole.
    for (pmDocument* child : pmListOf<pmDocument>(m_children))
        child->DoDetach();
    if (pmProjectManager* manager = pmGetProjectManager())
        manager->RemoveFromSearchResults(this);
    HideDocument();
    SetProject(nullptr);
    DeleteTreeItem(this);
    return true;
}

// Goes through the whole subtree. A document that does not own its file leaves it in place, but
// its children are still visited.
void pmDocument::PurgeFiles(pmProject* project)
{
    if (!project)
        return;
    if (m_ownsFile)
        RemoveFile();
    for (pmDocument* child : pmListOf<pmDocument>(m_children))
        child->PurgeFiles(project);
}

bool pmDocument::SaveAs(const wxString& oldFolder, const wxString& newFolder)
{
    // A file kept in a subfolder (images/…) needs that folder in the new place.
    const wxString destFolder =
        HasFileInProject() ? wxPathOnly(pmProject::JoinPath(newFolder, m_filename)) : wxString();
    if (!destFolder.empty() && !wxDirExists(destFolder) && !qsMakeFolders(destFolder, wxS_DIR_DEFAULT))
        return false;
    if (IsLoaded())
    {
        // A loaded document is handed over from memory instead of having its old file copied, so
        // the new place gets the present text.
        SetModified(true);
        return Save();
    }
    // A linked outside file stays where it is; unsaved content reaches the
    // new place with the project's save.
    if (m_filename.empty() || !HasFileInProject() ||
        (m_project && m_project->FindStoredContent(m_filename)))
        return true;
    wxString source = pmProject::JoinPath(oldFolder, m_filename);
    wxString dest = pmProject::JoinPath(newFolder, m_filename);
    // A file that is there but cannot be read (a folder in its place) is not
    // copied; the document is not shown as an empty one in the new place.
    struct stat st;
    int unreadable = 0;
    // Nothing is examined when source and destination are the same path or the source does not
    // exist; a missing file is no error here.
    if (!dest.empty() && source != dest && stat(source.fn_str(), &st) == 0)
    {
        // Opening tests whether the file can really be read. O_NONBLOCK keeps the call from
        // waiting if the path has become a pipe since stat looked at it.
        const int fd = S_ISREG(st.st_mode) ? open(source.fn_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        // A folder gives EISDIR, another special file EINVAL, and a regular file the errno of its
        // failed open. It is read at once, before another call can change it.
        unreadable = S_ISDIR(st.st_mode) ? EISDIR : !S_ISREG(st.st_mode) ? EINVAL : fd < 0 ? errno : 0;
        if (fd >= 0)
            close(fd);
    }
    if (unreadable && m_project)
    {
        const wxString why = wxString::Format(_("when the project was saved under another name, its file %s "
                                                "could not be copied: %s"),
                                              source, pmDescribeReadError(unreadable));
        // The failure is noted with the project and logged, but the result is true, so one
        // unreadable file does not count as a failed save.
        m_project->NoteUnreadableFile(m_filename, why);
        wxLogWarning(_("\"%s\" is saved without its file: %s."), GetName(), why);
        return true;
    }
    if (!dest.empty() && source != dest && wxFileExists(source))
    {
        wxString problem;
        // An empty answer means that the file may not be written in the new folder; problem then
        // holds the message to show.
        if (m_project && m_project->ResolveWritePath(m_filename, this, &problem, newFolder).empty())
        {
            wxLogError(wxT("%s"), problem);
            return false;
        }
        return pmCopyFileIntoPlace(source, dest);
    }
    return true;
}

// ---- display ----

void pmDocument::HideDocument()
{
    pmProjectManager* manager = pmGetProjectManager();
    if (m_view && manager)
        manager->UndisplayDocument(this, m_view->GetMultiDocumentContainerWindow(), false, true,
                                   true);
}

pmView* pmDocument::CreateViewObject() const
{
    pmProjectManager* manager = pmGetProjectManager();
    pmDocumentTemplate* temp = manager ? manager->FindTemplateByType(GetTypeName()) : nullptr;
    return temp ? temp->CreateView() : nullptr;
}

void pmDocument::UpdateTreeItem()
{
    pmProjectManager* manager = pmGetProjectManager();
    if (!manager)
        return;
    int image = manager->ItemImageFor(GetIconName());
    if (m_treeItem.IsOk() && manager->GetTreeCtrl())
    {
        manager->GetTreeCtrl()->SetItemImage(m_treeItem, image, wxTreeItemIcon_Normal);
        manager->GetTreeCtrl()->SetItemImage(m_treeItem, image, wxTreeItemIcon_Selected);
        // A project's item is labelled with the project's name, as when it
        // was put in the tree.
        pmProject* project = GetProject();
        // Compares with the project's own root node, since only that item carries the project's
        // name; other documents show their title.
        const bool projectItem = project && project->GetProjectRootNode() == this;
        manager->GetTreeCtrl()->SetItemText(m_treeItem,
                                            projectItem ? project->GetProjectName() : GetName());
    }
    long row = GetListItem();
    if (row >= 0)
    {
        manager->GetListCtrl()->SetItem(row, 0, GetName(), image);
    }
}

// Searches the result rows one by one for the entry that refers to this document. Gives -1 when
// there is no manager, no list or no match.
long pmDocument::GetListItem() const
{
    pmProjectManager* manager = pmGetProjectManager();
    if (!manager || !manager->GetListCtrl())
        return -1;
    pmSearchReportCtrl* list = manager->GetListCtrl();
    for (long row = 0; row < list->GetItemCount(); row++)
    {
        pmSearchData* data = reinterpret_cast<pmSearchData*>(list->GetItemData(row));
        if (data && data->GetObject() == this)
            return row;
    }
    return -1;
}

// ---- deletion ----

bool pmDocument::DeleteDocument(int flags)
{
    pmProjectManager* manager = pmGetProjectManager();
    // The view is closed first, while the document, its children and its project are all still in
    // place for it.
    if (m_view && manager)
        manager->UndisplayDocument(this, m_view->GetMultiDocumentContainerWindow(), true, true,
                                   true);
    if (manager)
        manager->RemoveFromSearchResults(this);
    if (flags & pmDELETE_FILES)
        RemoveFile();
    DeleteChildren(flags);
    DeleteTreeItem(this);
    // The destructor tells the project and unlinks the document from its parent. Neither this
    // object nor its children may be used after the call.
    delete this;
    return true;
}

// ---- attributes ----

bool pmDocument::EnumerateAttributes(pmVariantArray& values)
{
    // The names written here are the ones RecogniseAttribute reads back, so the two must change
    // together.
    values.Add(wxVariant(GetName(), wxT("title")));
    values.Add(wxVariant(GetTypeName(), wxT("type")));
    values.Add(wxVariant(GetFilename(), wxT("filename")));
    values.Add(wxVariant(GetIconName(), wxT("icon-name")));
    values.Add(wxVariant(long(IsTransient() ? 1 : 0), wxT("is-transient")));
    values.Add(wxVariant(long(m_ownsFile ? 1 : 0), wxT("owns-file")));
    values.Add(wxVariant(long(GetTitleMode()), wxT("title-mode")));

    long parentKey = 0;
    // The project's two root nodes are stored with parent 0, as is a document without a parent.
    bool isRoot = m_project && (this == m_project->GetProjectRootNode() ||
                                this == m_project->GetDataRootNode());
    if (!isRoot && m_parent)
    {
        // A key of 0 means that none was given yet. The project assigns the keys at the first
        // need, so the child does not store 0 for a parent it has.
        if (m_parent->GetLinkKey() == 0 && m_project)
            m_project->AssignLinkKeys();
        parentKey = m_parent->GetLinkKey();
    }
    values.Add(wxVariant(parentKey, wxT("parent")));
    values.Add(wxVariant(long(m_locked ? 1 : 0), wxT("locked")));
    if (m_creationDate.IsValid())
    {
        // Every document has one: made without a format string, from the
        // date taken apart once.
        const wxDateTime::Tm tm = m_creationDate.GetTm();
        // Written without leading zeros, and with 1 added because wxDateTime months start at zero:
        // 5 March 2024 becomes 5/3/2024, the form ParsePlainDate reads.
        const std::string created = std::to_string(tm.mday) + '/' + std::to_string(int(tm.mon) + 1) + '/' +
                                    std::to_string(tm.year);
        values.Add(wxVariant(wxString::FromAscii(created.c_str()), wxT("created")));
    }
    // Stored only when set, so the indexes of other documents stay as they were.
    if (!m_contentsParams.empty())
        values.Add(wxVariant(m_contentsParams, wxT("contents-params")));
    if (m_contentsHeading)
        values.Add(wxVariant(1L, wxT("contents-heading")));
    return true;
}

namespace
{
// Reads "day/month/year" written as the program writes it, digits only; any
// other form is left to the general reading. Every document of a project
// carries one, so the common form is read without a tokenizer.
bool ParsePlainDate(const wxString& text, int& day, int& month, int& year)
{
    int* const fields[3] = {&day, &month, &year};
    size_t field = 0;
    int digits = 0;
    int number = 0;
    for (wxUniChar c : text)
    {
        const wxUint32 v = c.GetValue();
        // At most six digits are taken for a field, so the number stays below one million and
        // cannot overflow an int. A seventh digit makes the function return false.
        if (v >= '0' && v <= '9' && digits < 6)
        {
            number = number * 10 + int(v - '0');
            digits++;
        }
        else if (v == '/' && digits > 0 && field < 2)
        {
            *fields[field++] = number;
            number = 0;
            digits = 0;
        }
        else
            return false;
    }
    // Two slashes and a last number are required: 5/3/2024 gives 5, 3 and 2024, while 5/3 and 5/3/
    // are refused. Day and month may already be written when it fails, so the caller has to set
    // them again. Ranges are not checked here.
    if (field != 2 || digits == 0)
        return false;
    year = number;
    return true;
}
} // namespace

void pmDocument::HashAttributes(pmAttributeHash& hash) const
{
    // Covers what EnumerateAttributes stores for the document apart from the parent key. An
    // attribute added there must be added here too, or a change of it leaves the hash as it was.
    hash.Add(GetName());
    hash.Add(GetTypeName());
    hash.Add(m_filename);
    hash.Add(GetIconName());
    hash.Add(IsTransient());
    hash.Add(m_ownsFile);
    hash.Add(long(GetTitleMode()));
    hash.Add(m_locked);
    // The project file holds the day only; any change of it changes the time.
    hash.Add(m_creationDate.IsValid() ? static_cast<long long>(m_creationDate.GetValue().GetValue()) : -1LL);
    hash.Add(m_contentsParams);
    hash.Add(m_contentsHeading);
}

// Takes one stored attribute and puts it in its field. False means that the name is not known
// here, or that a type or icon name was empty, in which case the present one stays.
bool pmDocument::RecogniseAttribute(const wxVariant& value)
{
    const wxString& name = value.GetName();
    if (IsName(name, wxT("title")))
    {
        wxString title;
        pmGetVariantString(value, title);
        SetName(title, false);
    }
    else if (IsName(name, wxT("id")))
        SetId(value.GetLong());
    else if (IsName(name, wxT("parent")))
        SetParentId(value.GetLong());
    else if (IsName(name, wxT("type")))
    {
        if (value.GetString().empty())
            return false;
        // The type name decides which template is found. It is stored ahead of the file name, so
        // the right template's title rule is in force when the file name arrives.
        SetTypeName(value.GetString());
    }
    else if (IsName(name, wxT("filename")))
        SetStoredFilename(value.GetString());
    else if (IsName(name, wxT("locked")))
        m_locked = value.GetLong() != 0;
    else if (IsName(name, wxT("is-transient")))
        SetTransient(value.GetLong() != 0);
    else if (IsName(name, wxT("owns-file")))
        m_ownsFile = value.GetLong() != 0;
    else if (IsName(name, wxT("title-mode")))
        SetTitleMode(int(value.GetLong()));
    else if (IsName(name, wxT("icon-name")))
    {
        if (value.GetString().empty())
            return false;
        SetIconName(value.GetString());
    }
    else if (IsName(name, wxT("contents-params")))
        m_contentsParams = value.MakeString();
    else if (IsName(name, wxT("contents-heading")))
    {
        // Convert fails on a value that is no number, and the heading is then off.
        long heading = 0;
        m_contentsHeading = value.Convert(&heading) && heading != 0;
    }
    else if (IsName(name, wxT("created")))
    {
        const wxString text = value.GetString();
        int day = 0, month = 0, year = 0;
        if (!ParsePlainDate(text, day, month, year))
        {
            // The general reading accepts looser forms, such as spaces before a number. A part
            // that is missing or no number becomes 0, which the range test then rejects, as it
            // does a day the month lacks, such as 31/2/2024.
            wxStringTokenizer tokens(text, wxT("/"));
            day = wxAtoi(tokens.GetNextToken());
            month = wxAtoi(tokens.GetNextToken());
            year = wxAtoi(tokens.GetNextToken());
        }
        // A damaged value leaves the date unset rather than making one up.
        if (month >= 1 && month <= 12 && year >= 1 && year <= 9999 && day >= 1 &&
            day <= wxDateTime::GetNumberOfDays(wxDateTime::Month(month - 1), year))
            m_creationDate = LocalMidnight(day, month, year);
        else
            m_creationDate = wxDateTime();
    }
    else
        return false;
    return true;
}

// ---- cloning ----

void pmDocument::CopyObject(const pmDocument& other)
{
    // Copies what describes the document and clears what ties it to a place: file, project,
    // parent, ids, link key and tree item. Children are not copied; DeepClone adds them. A new
    // descriptive field needs a line here to survive copying.
    m_title = other.m_title;
    m_typeName = other.m_typeName;
    m_iconName = other.m_iconName;
    m_loaded = other.m_loaded;
    m_locked = other.m_locked;
    m_transient = other.m_transient;
    m_viewable = other.m_viewable;
    m_ownsFile = other.m_ownsFile;
    m_titleMode = other.m_titleMode;
    m_contentsParams = other.m_contentsParams;
    m_contentsHeading = other.m_contentsHeading;
    m_modified = false;
    m_filename.clear();
    m_project = nullptr;
    m_parent = nullptr;
    m_id = 0;
    m_parentId = 0;
    m_linkKey = 0;
    m_treeItem = wxTreeItemId();
    // Remembers where the content can be fetched when the copy gets a file of its own. A copy of a
    // copy that has not fetched its content yet takes over the first original's path; otherwise
    // the path of the copied document is used.
    if (m_copySourcePath.empty())
    {
        m_copySourcePath = other.m_copySourcePath;
        if (m_copySourcePath.empty() && other.m_project)
            m_copySourcePath = other.GetFullPath();
    }
}

pmDocument* pmDocument::DeepClone()
{
    pmDocument* copy = Clone();
    if (!copy)
        return nullptr;
    for (pmDocument* original : pmListOf<pmDocument>(m_children))
    {
        pmDocument* child = original->DeepClone();
        if (!child)
        {
            // If one child cannot be cloned, the whole partial copy is thrown away. Only objects
            // are deleted, since clones have no files of their own.
            copy->DeleteDocument(pmDELETE_OBJECTS);
            return nullptr;
        }
        child->Link(copy, nullptr);
    }
    return copy;
}

bool pmDocument::CopyOriginalFile()
{
    std::string bytes;
    // Moves the bytes across as they are, without decoding them. False leaves it to the caller to
    // save the document from memory.
    if (!ReadCopySource(bytes) || !StoreContent(std::move(bytes)))
        return false;
    // The text in memory dates from before the copy, so it is read again from the bytes just
    // stored.
    if (IsLoaded())
    {
        SetLoaded(false);
        Load();
    }
    return true;
}

void pmDocument::ReloadFromFile()
{
    // Unsaved content is given up first, so that it cannot be taken for the file's content when
    // the document is loaded again.
    if (m_project)
        m_project->ForgetStoredContent(m_filename);
    // Only what is in memory or shown is read again; the rest is read when
    // it is next needed.
    if (IsLoaded() || m_view)
    {
        SetLoaded(false);
        Load();
    }
    SetModified(false);
    m_storedEditCount = m_editCount;
    if (m_view)
    {
        m_view->TransferDataToView(this);
        // Needed although SetModified can set the save point: that happens only when the flag
        // changes, and before the new text was put into the view.
        m_view->SetSavePoint();
        m_view->RefreshTitle();
    }
}

bool pmDocument::ReadCopySource(std::string& bytes)
{
    if (m_copySourcePath.empty() || !HasFileInProject())
        return false;
    // The original as its project has it, unsaved edits included.
    pmProjectManager* manager = pmGetProjectManager();
    if (!manager || !manager->ReadProjectContent(m_copySourcePath, bytes))
        return false;
    // The path serves for one copy. It is cleared only after a successful read, so a failed
    // attempt can be repeated.
    m_copySourcePath.clear();
    return true;
}

// ---- clipboard ----

bool pmDocument::CanCut()
{
    if (IsExactlyRootKind(this))
        return false;
    return !m_locked;
}

bool pmDocument::CanCopy()
{
    return !IsExactlyRootKind(this);
}

bool pmDocument::CanDelete()
{
    return CanCut();
}

bool pmDocument::CanPaste(pmDocument* parent, pmDocument* before)
{
    if (!parent)
        return false;
    // Refuses to paste a document into itself or into its own subtree, which would close the tree
    // into a loop.
    if (parent->IsDescendant(this))
        return false;
    if (before && IsExactlyRootKind(before))
        return false;
    // The application's root takes no pasted documents. The test is for that exact class, so it
    // does not shut out classes derived from it.
    if (parent->GetClassInfo() == wxCLASSINFO(pmRootDocument))
        return false;
    return parent->GetProject() != nullptr;
}

int pmDocument::GetPastePreference(pmDocument*)
{
    return IsFolder() ? 2 : 0;
}

bool pmDocument::Cut()
{
    if (m_project)
        m_project->SetModified(true);
    if (pmProjectManager* manager = pmGetProjectManager())
    {
        manager->ClearClipboard();
        // The manager receives the document while it still has its project; Detach below takes the
        // project away.
        manager->SetClipboard(this);
    }
    return Detach();
}

bool pmDocument::Copy()
{
    pmProjectManager* manager = pmGetProjectManager();
    if (manager)
        manager->ClearClipboard();
    // The clone has neither file nor project. DoAttach gives it both when it is pasted.
    pmDocument* copy = DeepClone();
    if (!copy)
        return false;
    if (manager)
        manager->SetClipboard(copy);
    return true;
}

bool pmDocument::Delete()
{
    // Has to come first, because the object no longer exists once DeleteDocument has run.
    if (m_project)
        m_project->SetModified(true);
    return DeleteDocument(pmDELETE_OBJECTS | pmDELETE_FILES);
}

// The parent must not be null; CanPaste checks that and the other conditions, and nothing here
// repeats them.
bool pmDocument::Paste(pmDocument* parent, pmDocument* before)
{
    if (parent->GetProject())
        parent->GetProject()->SetModified(true);
    Attach(parent, before, parent->GetProject(), 0);
    pmProjectManager* manager = pmGetProjectManager();
    const wxTreeItemId item = manager ? manager->MakeTreeItem(this) : wxTreeItemId();
    // A valid item also proves that there is a manager, as the id is left invalid without one.
    if (item.IsOk())
        manager->GetTreeCtrl()->EnsureVisible(item);
    return true;
}

long pmDocument::SearchContent(const wxString&, long, int)
{
    // Means not found. Document types with text to search override this.
    return -1;
}

wxString pmDocument::GetPreviewHTML(const wxString&)
{
    return wxString();
}

// ---- HTML output ----

bool pmDocument::GenerateHTMLHeader(wxTextOutputStream& stream)
{
    stream << wxT("<HTML><HEAD>\n");
    stream << wxT("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=");
    stream << wxT("utf-8");
    stream << wxT("\">\n");
    stream << wxT("<TITLE>") << pmEscapeHTMLText(GetName()) << wxT("</TITLE></HEAD>\n");
    stream << wxT("<BODY>\n");
    // BODY and FONT stay open around the document's own output, and GenerateHTMLFooter closes
    // them, so the two methods must change together.
    stream << wxT("<FONT FACE=\"Arial, Lucida Sans, Helvetica\">\n");
    return true;
}

bool pmDocument::GenerateHTMLFooter(wxTextOutputStream& stream)
{
    stream << wxT("</FONT></BODY></HTML>\n");
    return true;
}

bool pmDocument::GenerateHTMLHeading(wxTextOutputStream& stream)
{
    stream << wxT("<H3>");
    pmOutputTextAsHTML(stream, GetName());
    stream << wxT("</H3>\n");
    return true;
}

bool pmDocument::WriteHTMLFile(const wxString& path)
{
    // Tested again after the notice, so writing goes on if the file has become writable in the
    // meantime.
    if (pmIsReadOnly(path))
    {
        pmNotifyReadOnly(m_project, path);
        if (pmIsReadOnly(path))
            return false;
    }
    // Put in place whole: a failure keeps the previous file.
    wxMemoryOutputStream memory;
    bool ok;
    {
        // Converts to UTF-8 when writing, which matches the charset named in the header. The inner
        // block ends the stream before the memory behind it is read.
        wxTextOutputStream stream(memory, wxEOL_NATIVE, wxConvAuto());
        ok = GenerateHTMLHeader(stream) && GenerateHTMLBody(stream, false) &&
             GenerateHTMLFooter(stream);
        stream.Flush();
    }
    if (!ok)
        return false;
    std::vector<char> bytes(memory.GetLength());
    if (!bytes.empty())
        memory.CopyTo(bytes.data(), bytes.size());
    return pmWriteFileThroughTemp(path, bytes.data(), bytes.size(), false) == pmWRITE_DONE;
}

wxString pmDocument::GetSmallHTMLIconName() const
{
    return GetHTMLIconName(wxT("ArtNone"));
}

wxString pmDocument::GetHTMLIconName(const wxString& key) const
{
    pmProjectManager* manager = pmGetProjectManager();
    return manager ? manager->GetHTMLIconName(key) : wxString(wxT("none.gif"));
}

// ---- context menu ----

wxMenu* pmDocument::CreateMenu()
{
    pmProjectManager* manager = pmGetProjectManager();
    wxString term = manager ? manager->GetStandardTerminology(8, true) : wxString(wxT("Document"));
    // The caller takes over the menu. The word for a document is added after each translated
    // phrase, so a translation must leave room for it at the end.
    wxMenu* menu = new wxMenu;
    menu->Append(pmID_NEW_DOCUMENT, _("&New") + wxT(" ") + term + wxT("..."));
    menu->AppendSeparator();
    menu->Append(pmID_TREE_PASTE_BEFORE, _("Paste &Before This ") + term);
    menu->Append(pmID_TREE_PASTE_AFTER, _("Paste &After This ") + term);
    menu->Append(pmID_TREE_PASTE_AS_CHILD, _("Paste As &Child of This ") + term);
    menu->AppendSeparator();
    menu->Append(pmID_TREE_COPY, _("C&opy"));
    menu->Append(pmID_TREE_CUT, _("Cu&t"));
    menu->Append(pmID_TREE_DELETE, _("&Delete"));
    menu->AppendSeparator();
    menu->Append(pmID_SORT_CHILDREN, _("&Sort"));
    menu->AppendSeparator();
    menu->Append(pmID_TREE_RENAME, _("&Rename..."));
    menu->AppendSeparator();
    menu->Append(pmID_DOCUMENT_PROPERTIES, _("&Properties..."));
    return menu;
}

// ---------------------------------------------------------------------------
// pmView

pmView::pmView(const wxString& name)
    : m_name(name),
      m_document(nullptr),
      m_window(nullptr),
      m_toolbar(nullptr),
      m_containerWindow(nullptr),
      m_docked(true),
      m_undockedFrame(nullptr)
{
    sm_views.Append(this);
}

pmView::~pmView()
{
    sm_views.DeleteObject(this);
}

wxWindow* pmView::GetFrame() const
{
    if (m_undockedFrame)
        return m_undockedFrame;
    pmProjectManager* manager = pmGetProjectManager();
    return manager ? manager->GetMainFrame() : nullptr;
}

// Found afresh through the frame on each call, so the answer follows the container if it moves to
// another frame. Null when the view has no container, frame or manager.
pmMultiDocumentContainerWindow* pmView::GetMultiDocumentContainerWindow()
{
    if (!m_containerWindow)
        return nullptr;
    wxFrame* frame = m_containerWindow->FindFrame();
    pmProjectManager* manager = pmGetProjectManager();
    if (!frame || !manager)
        return nullptr;
    return manager->GetMultiDocumentContainerWindowForFrame(frame);
}

// Gives the document a new title and, for types titled by their file, renames the file first.
// False means that the rename was refused, with title and file name left as they were. No
// document, or an unchanged title, counts as success.
bool pmView::OnChangeTitle(const wxString& title)
{
    if (!m_document || title == m_document->GetName())
        return true;
    pmProjectManager* manager = pmGetProjectManager();
    pmProject* project = m_document->GetProject();
    if (m_document->GetUseFileNameAsTitle() && project)
    {
        // The file is renamed only inside the project folder, and only to a
        // name that stays there.
        if (!pmProject::IsSafeRelativeName(title) ||
            (!m_document->GetFilename().empty() && !m_document->HasFileInProject()))
        {
            if (manager)
                manager->MsgBox(_("Sorry, could not rename file."), _("Rename document"),
                                wxOK | wxICON_EXCLAMATION, nullptr, -1, -1);
            return false;
        }
        wxString oldPath = m_document->GetFullPath();
        wxString newPath = project->GetFullPath(title);
        if (oldPath != newPath)
        {
            // Asked before renaming, so that another file of the project is not replaced.
            if (project->IsNameTaken(title))
            {
                if (manager)
                    manager->MsgBox(_("Sorry, this filename already exists."), _("Rename document"),
                                    wxOK | wxICON_EXCLAMATION, nullptr, -1, -1);
                return false;
            }
            // The saved project keeps the old name until it is saved again.
            if (m_document->GetFilename().empty() ||
                project->RenameDocumentFile(m_document->GetFilename(), title))
                m_document->SetFilename(title);
            else
            {
                if (manager)
                    manager->MsgBox(_("Sorry, could not rename file."), _("Rename document"),
                                    wxOK | wxICON_EXCLAMATION, nullptr, -1, -1);
                return false;
            }
        }
    }
    // Passing force takes the title as typed instead of deriving it from the file name.
    m_document->SetName(title, true);
    if (project)
        project->SetModified(true);
    RefreshHeader();
    RefreshTitle();
    return true;
}

void pmView::RefreshTitle()
{
    if (!m_document || !m_containerWindow)
        return;
    pmProjectManager* manager = pmGetProjectManager();
    if (!manager)
        return;
    const bool autoTitle = manager->GetAutoSetFrameTitle();
    const wxString caption = manager->GetFrameTitle(m_document);
    // A docked view shares its window with others and may write the caption only when in front. An
    // undocked view has a frame of its own.
    if (m_docked)
    {
        wxFrame* frame = m_containerWindow->FindFrame();
        pmMultiDocumentContainerWindow* where =
            frame ? manager->GetMultiDocumentContainerWindowForFrame(frame) : nullptr;
        // Of the documents in tabs, only the one in front names the window.
        const bool inFront = !where || !where->GetMultipleDocumentMode() || !where->GetCurrentContainer() ||
                             where->GetCurrentContainer() == m_containerWindow;
        if (autoTitle && inFront)
        {
            if (wxTopLevelWindow* top = pmCheckedCast<wxTopLevelWindow>(manager->GetMainFrame()))
                top->SetTitle(caption);
            if (frame)
                frame->SetTitle(caption);
        }
        // The tab's label is brought up to date even when another tab is in front, unlike the
        // window caption.
        if (where && where->GetMultipleDocumentMode() && where->GetNavigationBar())
        {
            int index = where->GetContainerWindowIndex(m_containerWindow);
            if (index >= 0)
                where->GetNavigationBar()->OnChangeDocumentTitle(index);
        }
    }
    else if (autoTitle)
    {
        if (wxTopLevelWindow* frame = pmCheckedCast<wxTopLevelWindow>(GetFrame()))
            frame->SetTitle(caption);
    }
}

namespace
{
// The shown title header of a view's window, or null.
pmHeaderWindow* ShownHeader(wxWindow* window)
{
    pmViewContainerWindow* panel = pmCheckedCast<pmViewContainerWindow>(window);
    pmHeaderWindow* header = panel ? panel->GetHeaderWindow() : nullptr;
    return header && header->IsShown() ? header : nullptr;
}
} // namespace

void pmView::RefreshHeader()
{
    pmHeaderWindow* header = ShownHeader(m_window);
    if (!header || !m_document)
        return;
    // The effective name is used in the header, the tree and the result list alike, so a project's
    // root shows the project's name in all three.
    const wxString name = m_document->GetEffectiveName();
    header->SetText(name);
    header->Refresh();
    pmProjectManager* manager = pmGetProjectManager();
    if (!manager)
        return;
    if (m_document->GetTreeItem().IsOk() && manager->GetTreeCtrl())
        manager->GetTreeCtrl()->SetItemText(m_document->GetTreeItem(), name);
    long row = m_document->GetListItem();
    if (row >= 0 && manager->GetListCtrl())
        manager->GetListCtrl()->SetItem(row, 0, name,
                                        manager->ItemImageFor(m_document->GetIconName()));
}

void pmView::RefreshAppearance()
{
    RefreshHeader();
    if (m_window)
        m_window->Refresh(true);
}

bool pmView::EditTitle()
{
    // Editing needs a header that is shown and a document that is not locked; otherwise the call
    // does nothing and returns false.
    pmHeaderWindow* header = ShownHeader(m_window);
    if (!header || !m_document || m_document->GetLocked())
        return false;
    header->ShowEditCtrl();
    return true;
}

bool pmView::EndEditTitle()
{
    pmHeaderWindow* header = ShownHeader(m_window);
    if (!header || !m_document || m_document->GetLocked())
        return false;
    header->HideEditCtrl();
    return true;
}

namespace
{
// The local time now, which the toolkit gives to the second: documents made
// by the thousand in one go (an import) share it instead of each asking the
// system's time zone again.
wxDateTime NowToTheSecond()
{
    // Each thread keeps its own copy, so no lock is needed. The validity test makes the first call
    // read the time.
    thread_local time_t second = 0;
    thread_local wxDateTime now;
    const time_t clock = time(nullptr);
    if (clock != second || !now.IsValid())
    {
        now = wxDateTime::Now();
        second = clock;
    }
    return now;
}
} // namespace

bool pmDocument::StartNewFile(const wxString& prefix, const wxString& extension, bool unqueue)
{
    pmProject* project = GetProject();
    if (!project)
        return false;
    // Comes before the other steps, since both lists below are given the full path built from this
    // name.
    SetFilename(project->GenerateDocumentFilename(prefix, extension));
    SetCreationDate(NowToTheSecond());
    project->SetModified(true);
    project->AppendToAddList(GetFullPath());
    // The generated name may equal one that is still waiting to be deleted; it is taken off that
    // list so the new file is not removed in its place.
    if (unqueue)
        project->RemoveFromDeleteList(GetFullPath());
    return true;
}

bool pmDocument::CreateNoteFile(const wxString& prefix, const wxString& extension,
                                bool copyOriginal)
{
    if (!StartNewFile(prefix, extension))
        return false;
    // Both flags are set before anything is stored: SaveToProject passes over a document that is
    // not loaded, and CopyOriginalFile reads the text again only for a loaded one.
    SetModified(true);
    SetLoaded(true);
    // When the original's bytes were copied, they are the new file's content and nothing else is
    // saved. Without them, the text in memory becomes the file.
    if (!copyOriginal || !CopyOriginalFile())
        Save();
    return true;
}

bool pmDocument::SaveToProject(bool noFileIsSaved, const std::function<void()>& release,
                               const std::function<void()>& unwritable)
{
    if (GetView())
        GetView()->TransferDataToDocument(this);
    // A document that is not loaded has no text in memory to store, so this is a success. Whether
    // a document without a file is one too is the caller's choice.
    if (!IsLoaded() || (noFileIsSaved && m_filename.empty()))
        return true;
    if (GetFullPath().empty())
        return false;
    std::string bytes;
    if (!SerializeContent(bytes))
    {
        // Tells the caller that the text could not be turned into bytes. The document stays
        // modified and keeps its text.
        if (unwritable)
            unwritable();
        return false;
    }
    if (!StoreContent(std::move(bytes)))
        return false;
    // Runs only after the project has the bytes, so a failed save does not lose the text. The
    // loaded flag is cleared below, and the next use reads it from the project again.
    if (release)
        release();
    SetModified(false);
    if (release)
        SetLoaded(false);
    return true;
}

// The reading common to document types, with the type's own work passed in as steps: take decodes
// the bytes, clear empties the content and failed reports an error. The flags are set only when
// the outcome is known.
bool pmDocument::LoadFromProject(const LoadSteps& steps)
{
    if (steps.loadedWithoutFile && m_filename.empty())
    {
        if (steps.unmodifiedWithoutFile)
            SetModified(false);
        SetLoaded(true);
        return true;
    }
    if (!steps.loadedWithoutFile && GetFullPath().empty())
        return false;
    std::string bytes;
    m_unreadable.clear();
    const pmContentRead read =
        m_project ? m_project->ReadContent(m_filename, bytes, &m_unreadable) : ReadContent(bytes);
    // The reason is kept only for content that is there but cannot be read. If the project gave
    // none, a general description takes its place, so m_unreadable is set in that case.
    if (read != pmCONTENT_UNREADABLE)
        m_unreadable.clear();
    else if (m_unreadable.empty())
        m_unreadable = pmDescribeReadError(0);
    // A missing file gives empty content and still returns true. Unless missingFileLoads is set,
    // the loaded flag is left alone, so callers that need the text must test IsLoaded as well.
    if (read == pmCONTENT_MISSING)
    {
        steps.clear();
        if (steps.missingFileLoads)
        {
            SetLoaded(true);
            SetModified(false);
        }
        return true;
    }
    // Tells the two failures apart for the failed step: true when the bytes were read but could
    // not be decoded, false when they could not be read at all.
    const bool decoding = read == pmCONTENT_READ;
    if (!decoding || !steps.take(bytes))
    {
        if (steps.failed)
            steps.failed(decoding);
        return false;
    }
    SetModified(false);
    SetLoaded(true);
    return true;
}

// Only queues the file with the project and removes nothing itself. A file the document does not
// own is left out.
void pmDocument::QueueOwnFileForDeletion()
{
    // Without a file name the full path would be the project folder itself.
    if (GetOwnsFile() && !m_filename.empty() && GetProject())
        GetProject()->AppendToDeleteList(GetFullPath());
}
