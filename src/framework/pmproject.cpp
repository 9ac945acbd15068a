#include "framework/pmproject.h"

#include "framework/pmcommandids.h"
#include "framework/pmdocview.h"
#include "framework/pmencoding.h"
#include "framework/pmlistof.h"
#include "framework/pmmodule.h"
#include "framework/pmprojman.h"
#include "framework/pmroot.h"
#include "framework/pmrecovery.h"
#include "framework/pmsafesave.h"
#include "framework/pmsavecommit.h"
#include "framework/pmdoctemplate.h"
#include "utils/busy.h"
#include "utils/fileutils.h"
#include "utils/heldfolder.h"
#include "utils/promptwords.h"
#include "workspace/pmtreectrl.h"

#include <wx/datstrm.h>
#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/wfstream.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string_view>
#include <cerrno>

wxIMPLEMENT_ABSTRACT_CLASS(pmProject, wxObject);

// ---------------------------------------------------------------------------
// Client data

void pmProjectClientData::SetObject(wxObject* object)
{
    if (object != m_object)
        delete m_object;
    m_object = object;
}

void pmProjectClientDataStore::Clear()
{
    for (pmProjectClientData* item : pmListOf<pmProjectClientData>(m_items))
        delete item;
    m_items.Clear();
}

wxObject* pmProjectClientDataStore::GetClientData(wxClassInfo* info) const
{
    for (pmProjectClientData* item : pmListOf<pmProjectClientData>(m_items))
    {
        if (item->GetClassInfoKey() == info)
            return item->GetObject();
    }
    return nullptr;
}

void pmProjectClientDataStore::SetClientData(wxClassInfo* info, wxObject* object)
{
    for (pmProjectClientData* item : pmListOf<pmProjectClientData>(m_items))
    {
        if (item->GetClassInfoKey() == info)
        {
            item->SetObject(object);
            return;
        }
    }
    m_items.Append(new pmProjectClientData(info, object));
}

void pmProjectClientDataStore::DestroyClientData(wxClassInfo* info)
{
    for (wxList::compatibility_iterator node = m_items.GetFirst(); node; node = node->GetNext())
    {
        pmProjectClientData* item = static_cast<pmProjectClientData*>(node->GetData());
        if (item->GetClassInfoKey() == info)
        {
            m_items.Erase(node);
            delete item;
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Construction

pmProject::pmProject(bool addToManager)
    : m_fileFormat(1),
      m_projectRoot(nullptr),
      m_dataRoot(nullptr),
      m_modified(false),
      m_named(false),
      m_closing(false),
      m_nameCounter(0),
      m_htmlIdCounter(0)
{
    pmProjectManager* manager = pmGetProjectManager();
    m_fileFormat = (manager && manager->GetIOMethod() == 1) ? 2 : 1;
    m_projectRoot = CreateRootNode();
    m_dataRoot = CreateDataRootNode();
    if (m_projectRoot)
        m_projectRoot->SetProject(this);
    if (m_dataRoot)
        m_dataRoot->SetProject(this);
    if (addToManager && manager)
        manager->AddProject(this);
    if (manager)
        m_filename = manager->GetNewProjectName();
}

pmProject::~pmProject()
{
    pmForEachModuleWhileTrue([this](pmModule* m) {
        m->OnProjectDestroy(this);
        return true;
    });
    SetClosing(true);
    ClearAllViews();
    if (pmProjectManager* manager = pmGetProjectManager())
    {
        // Content cut from this project stays on the clipboard (held in
        // memory); only the link to the project goes.
        manager->ForgetClipboardProject(this);
        manager->RemoveProject(this);
    }
    if (m_projectRoot)
    {
        pmDocument* root = m_projectRoot;
        m_projectRoot = nullptr;
        root->DeleteDocument(pmDELETE_OBJECTS);
    }
    if (m_dataRoot)
    {
        pmDocument* root = m_dataRoot;
        m_dataRoot = nullptr;
        root->DeleteDocument(pmDELETE_OBJECTS);
    }
}

pmDocument* pmProject::CreateRootNode()
{
    return new pmProjectRootNode;
}

pmDocument* pmProject::CreateDataRootNode()
{
    return new pmDataDocument(wxEmptyString);
}

// ---------------------------------------------------------------------------
// Views and teardown

bool pmProject::AddView(pmView* view)
{
    pmProjectManager* manager = pmGetProjectManager();
    return manager ? manager->AddView(view) : false;
}

bool pmProject::RemoveView(pmView* view)
{
    pmProjectManager* manager = pmGetProjectManager();
    return manager ? manager->RemoveView(view) : false;
}

bool pmProject::ClearAllViews()
{
    pmProjectManager* manager = pmGetProjectManager();
    if (!manager)
        return true;
    SetClosing(true);
    // Undisplaying changes the list, so it is searched afresh each time.
    for (;;)
    {
        pmView* found = nullptr;
        for (pmView* view : pmListOf<pmView>(manager->GetViews()))
        {
            pmDocument* doc = view->GetDocument();
            if (doc && (doc->GetProject() == this || doc == m_projectRoot))
            {
                found = view;
                break;
            }
        }
        if (!found)
            break;
        manager->UndisplayDocument(found->GetDocument(), found->GetMultiDocumentContainerWindow(),
                                   false, true, true);
        RemoveView(found);
    }
    SetClosing(false);
    return true;
}

bool pmProject::ClearAllDocuments()
{
    SetClosing(true);
    if (m_projectRoot)
        m_projectRoot->DeleteChildren(pmDELETE_OBJECTS);
    SetClosing(false);
    return true;
}

bool pmProject::ClearAllData()
{
    if (m_dataRoot)
        m_dataRoot->DeleteChildren(pmDELETE_OBJECTS);
    return true;
}

// ---------------------------------------------------------------------------
// Saving

bool pmProject::SaveIndex(const wxString& filename)
{
    if (!PrepareSave(filename))
        return false;
    // What a save of the project's own index that did not end left is
    // dealt with before this one stages anything; never another's.
    const bool own = IsProjectNamed() && filename == GetFilename();
    const bool carryOut = own && !m_readOnly && (m_lock.HoldsFor(filename) || m_newLock.HoldsFor(filename));
    HandleCommitRecord(filename, carryOut);
    pmProjectManager* manager = pmGetProjectManager();
    // Questions asked meanwhile let timers run: nothing else may change
    // what is being written.
    struct Saving
    {
        bool& flag;
        explicit Saving(bool& f) : flag(f) { flag = true; }
        ~Saving() { flag = false; }
    } saving(m_saving);
    // Everything the save writes and removes beside the index, also before
    // the project takes the new name, goes through the folder held open.
    const qsWriteRoot writing(wxPathOnly(filename));
    const wxString folder = GetProjectFolderFor(filename);
    for (;;)
    {
        // The documents' content and the project's own files are staged
        // first and take their names only once the index is in place (see
        // pmsavecommit.cpp): a save that does not end changes nothing. Every
        // file is written, renamed and removed through the index's folder
        // held open, never through a link.
        pmSaveCommit commit(filename);
        commit.SetRecordHandling(carryOut, NamesFile(filename));
        std::vector<wxString> staged;
        if (!StageStoredContent(folder, commit, staged) || !StageProjectFiles(filename, commit))
            return false;
        // The clipboard keeps a document cut from this project: its files
        // stay queued and go at a later save, once nothing holds them.
        wxArrayString kept;
        for (const wxString& path : m_deleteList)
        {
            if (manager && manager->ClipboardHoldsFile(this, path))
            {
                kept.Add(path);
                continue;
            }
            // A file elsewhere is never the project's to remove, nor one
            // behind a link: the save stops whole and says why. A link in
            // the file's own place is what goes, never what it leads to.
            struct stat st;
            errno = 0;
            const bool inside = FileUtilities::IsInsideFolder(folder, path);
            const bool there = inside && commit.Look(path, st);
            if (!inside || (!there && errno != ENOENT && errno != ENOTDIR) ||
                (there && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) && !commit.StageRemoval(path)))
            {
                TellSaveStopped(DescribeWriteRefusal(path, nullptr, folder, inside ? errno : EXDEV));
                return false;
            }
        }
        bool ok;
        int error = 0;
        {
            qsBusyCursor busy;
            errno = 0;
            ok = DoSaveIndex(filename, false, false, &commit);
            error = errno;
        }
        if (ok)
        {
            // What each file holds now is what was read from it: another
            // program's later change is told apart from this save.
            for (const wxString& name : staged)
            {
                struct stat st;
                auto content = m_storedContent.find(name);
                if (content != m_storedContent.end() && commit.GetCommitted(JoinPath(folder, name), st))
                    m_fileStamps[name] = pmFileStamp::Of(st, content->second);
                else
                    m_fileStamps.erase(name);
                if (content != m_storedContent.end())
                    m_storedContent.erase(content);
            }
            if (!staged.empty())
                ++m_changeCount;
            m_deleteList = kept;
            break;
        }
        // A file another program made where a new one was to be: it stays,
        // the save is not made, and the next save asks about it as about
        // any file changed on disk.
        if (!commit.GetAppeared().empty())
        {
            wxString names;
            for (const wxString& path : commit.GetAppeared())
            {
                names << wxT("\n") << path;
                const wxString name = path.Mid(folder.length() + 1);
                if (m_storedContent.count(name))
                    m_fileStamps[name] = pmFileStamp();
            }
            TellSaveStopped(wxString::Format(_("Another program made these files while the project was being "
                                               "saved, where new ones of the project were to be; they are not "
                                               "overwritten:%s"),
                                             names));
            return false;
        }
        const wxString failed = commit.GetFailedTarget().empty() ? filename : commit.GetFailedTarget();
        int answer = manager ? manager->OnProjectSaveFailure(this, failed, error) : pmSAVE_CANCEL;
        // Whatever the answer, an index that was not written is no save:
        // nothing below may run as if it were, and the staged files are
        // gone with the commit. Closing anyway leaves the whole unsaved
        // state to the recovery copy.
        if (answer == pmSAVE_CONTINUE && m_savingToClose)
            m_leaveToRecovery = true;
        if (answer == pmSAVE_CANCEL || answer == pmSAVE_CONTINUE)
            return false;
    }
    CommitSave(filename);
    // What saves killed before their end left beside the index and the
    // documents goes now.
    if (filename == GetFilename())
        m_hold.Hold(wxPathOnly(filename));
    RemoveLeftovers(filename);
    ClearAddList();
    SetModified(false);
    if (manager)
    {
        manager->AddToRecentFiles(filename);
        manager->OnProjectSaved(this);
    }
    return true;
}

bool pmProject::DoSaveIndex(const wxString& filename, bool skipHooks, bool noBackup)
{
    return DoSaveIndex(filename, skipHooks, noBackup, nullptr);
}

bool pmProject::DoSaveIndex(const wxString& filename, bool skipHooks, bool noBackup, pmSaveCommit* commit)
{
    if (!skipHooks &&
        !pmForEachModuleWhileTrue([&](pmModule* m) { return m->OnProjectSavePre(this, filename); }))
        return false;

    pmProjectManager* manager = pmGetProjectManager();
    wxWindow* parent = manager ? manager->GetMainFrame() : nullptr;
    wxString backup = filename + wxT(".bak");
    bool keepBackup = true;
    if (manager && manager->GetConfig())
        keepBackup = manager->GetConfigValueBool(wxT("General/LeaveProjectBackups"), true);
    if (noBackup)
        keepBackup = false;
    // The index and its backup obey the folder's bounds like every other
    // file of the project.
    const wxString indexFolder = wxPathOnly(filename);
    wxString problem;
    if (ResolveWritePath(filename, nullptr, &problem, indexFolder).empty() ||
        ResolveWritePath(backup, nullptr, &problem, indexFolder).empty())
    {
        wxLogError(wxT("%s"), problem);
        return false;
    }

    // Either way the temporary file is new, made with O_EXCL, and written
    // where it was made: never removed and made again by name, so nothing
    // that appears under its name (a link in a shared folder) is written to.
    wxString temp;
    if (manager && manager->GetConfig() &&
        manager->GetConfigValueBool(wxT("General/UseSystemTempDir"), false))
        temp = pmCreateTempFileName(wxT("project"), filename);

    bool written = false;
    if (m_fileFormat == 2)
    {
        // Written through the descriptor the temporary file was made with,
        // never opened by its name again.
        wxFile made;
        if (temp.empty())
            temp = pmCreateTempFileBeside(filename, made);
        else
            made.Open(temp, wxFile::write);
        if (!temp.empty() && made.IsOpened())
        {
            wxFileOutputStream out(made);
            written = SaveIndexXML(out);
            written = made.Close() && written;
        }
    }
    else
    {
        wxFileOutputStream* file = nullptr;
        written = temp.empty() ? pmSafelyCreateTempOutputStream(&file, temp, filename, parent)
                               : pmSafelyCreateFileOutputStream(&file, temp, parent);
        if (written)
        {
            {
                wxBufferedOutputStream buffered(*file);
                wxDataOutputStream data(buffered, wxConvUTF8);
                SaveIndex(buffered, data);
                written = data.IsOk() && buffered.Close() && buffered.IsOk();
            }
            // Every write and the close must have worked before the index is replaced.
            written = pmSafelyCloseFileOutputStream(&file) && written;
        }
    }
    pmSaveCommit alone(filename);
    if (!commit)
        commit = &alone;
    if (!written || !commit->Commit(temp, backup, keepBackup, parent))
    {
        // Why it failed is what the writer is told, not how the clean-up went.
        const int error = errno;
        commit->Abandon();
        if (!temp.empty())
        {
            wxLogNull quiet;
            qsRemoveFile(temp);
        }
        errno = error;
        return false;
    }

    if (!skipHooks &&
        !pmForEachModuleWhileTrue([&](pmModule* m) { return m->OnProjectSavePost(this, filename); }))
        return false;
    return true;
}

bool pmProject::SaveIndex(wxOutputStream& stream, wxDataOutputStream& data)
{
    AssignLinkKeys();
    data.WriteString(wxT("guide-utf8"));
    pmVariantArray values;
    EnumerateAttributes(values);
    pmWriteAttributeList(values, data);
    if (m_dataRoot)
        SaveIndex(m_dataRoot, stream, data);
    if (m_projectRoot)
        SaveIndex(m_projectRoot, stream, data);
    return true;
}

bool pmProject::SaveIndex(pmDocument* doc, wxOutputStream& stream, wxDataOutputStream& data)
{
    pmVariantArray values;
    doc->EnumerateAttributes(values);
    values.Add(wxVariant(doc->GetLinkKey(), wxT("id")));
    pmWriteAttributeList(values, data);
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
        SaveIndex(child, stream, data);
    return true;
}

int pmProject::GetFileType(const wxString& filename, int* subKind)
{
    return DetectFileType(filename, subKind);
}

int pmProject::DetectFileType(const wxString& filename, int* subKind)
{
    if (subKind)
        *subKind = 0;
    wxFFile file(filename, wxT("rb"));
    if (!file.IsOpened())
        return 4;
    char buffer[81] = {0};
    size_t n = file.Read(buffer, 80);
    if (n < 3)
        return 0;
    if (buffer[1] == 0 && buffer[2] == 0)
        return 1;
    if (buffer[0] == '<' && buffer[1] == '?')
    {
        if (subKind)
            *subKind = strstr(buffer, "<corvantic-project") ? 2 : 1;
        return 2;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Attributes

bool pmProject::EnumerateAttributes(pmVariantArray& values)
{
    values.Add(wxVariant(m_nameCounter, wxT("name_counter")));
    values.Add(wxVariant(m_htmlPath, wxT("html_path")));
    values.Add(wxVariant(m_title, wxT("title")));
    values.Add(wxVariant(m_author, wxT("author")));
    values.Add(wxVariant(m_description, wxT("description")));
    values.Add(wxVariant(GetCount(), wxT("doc_count")));
    pmForEachModuleWhileTrue([&](pmModule* m) {
        m->ProjectEnumerateAttributes(this, values);
        return true;
    });
    return true;
}

bool pmProject::RecogniseAttribute(const wxVariant& value)
{
    // Names and texts are not copied more than once: a project file may
    // hold long ones.
    const wxString& name = value.GetName();
    if (name == wxT("doc_count"))
        return true;
    if (name == wxT("name_counter"))
        m_nameCounter = value.GetLong();
    else if (name == wxT("html_path"))
        pmGetVariantString(value, m_htmlPath);
    else if (name == wxT("title"))
    {
        pmGetVariantString(value, m_title);
        m_title = pmIndexText(m_title);
    }
    else if (name == wxT("author"))
        pmGetVariantString(value, m_author);
    else if (name == wxT("description"))
        pmGetVariantString(value, m_description);
    else
        return pmForEachModuleUntilTrue(
            [&](pmModule* m) { return m->ProjectRecogniseAttribute(this, value); });
    return true;
}

// ---------------------------------------------------------------------------
// Save, close

bool pmProject::SaveModified(bool ask)
{
    if (!IsModified())
        return true;
    if (!ask)
        return Save();
    pmProjectManager* manager = pmGetProjectManager();
    // Nothing is saved into a project opened read-only: its changes can be
    // kept as a project of their own.
    wxString question =
        m_readOnly ? wxString::Format(_("%s was opened read-only: its changes cannot be saved "
                                        "into it.\nSave them as a project of their own (Yes), "
                                        "close without them (No), or cancel (Cancel)?"),
                                      GetFilename())
                   : wxString::Format(_("Do you want to save changes to %s?"), GetFilename());
    const wxString unsaved = DescribeUnsavedChanges();
    if (!unsaved.empty())
        question += wxT("\n\n") + _("Not saved yet:") + wxT("\n") + unsaved;
    int answer = manager ? manager->MsgBox(question,
                                           manager->GetAppTitle(),
                                           wxYES_NO | wxCANCEL | wxICON_QUESTION,
                                           manager->GetMainFrame(), -1, -1)
                         : wxCANCEL;
    if (answer == wxYES)
        return m_readOnly ? SaveAs() : Save();
    if (answer == wxNO)
    {
        // Every file of the project stays as it was at its last save.
        SetModified(false);
        DiscardStoredContent();
        if (manager)
            manager->ClearClipboardIfFromProject(this);
        RemoveAddedFiles();
        ClearAddList();
        ClearDeleteList();
        if (manager)
            manager->OnProjectChangesDiscarded(this);
        return true;
    }
    return false;
}

bool pmProject::Save()
{
    if (IsProjectNamed())
        return SaveIndex(GetFilename());
    pmProjectManager* manager = pmGetProjectManager();
    if (!manager)
        return false;
    wxString term = manager->GetStandardTerminology(6, true);
    wxString path = manager->AskSaveProjectFilename(_("Save ") + term, GetFilename());
    if (path.empty())
        return false;
    if (!SaveIndex(path))
        return false;
    SetFilename(path);
    SetProjectNamed(true);
    return true;
}

bool pmProject::SaveAs()
{
    pmProjectManager* manager = pmGetProjectManager();
    if (!manager)
        return false;
    wxString path = manager->AskSaveProjectFilename(_("Save As"), GetFilename());
    if (path.empty())
        return false;
    // Checked before the documents go to the new place.
    if (!PrepareSave(path))
        return false;
    const wxString oldFolder = GetProjectFolder();
    const wxString newFolder = GetProjectFolderFor(path);
    // The project goes whole to the new place; the old one stays as it was
    // at its last save, less the files made since then for the new one.
    const wxArrayString added = m_addList;
    // What was read in the old place says nothing of the files in the new.
    const std::map<wxString, pmFileStamp> stamps = m_fileStamps;
    const std::map<wxString, wxString> unreadable = m_unreadableFiles;
    m_fileStamps.clear();
    bool ok = SaveDocumentsAs(m_projectRoot, oldFolder, newFolder);
    if (ok)
    {
        const wxArrayString deleted = m_deleteList;
        ClearDeleteList();
        ok = SaveIndex(path);
        if (ok)
        {
            SetFilename(path);
            // A project of its own now, held for editing here.
            SetReadOnly(false);
            for (const wxString& file : added)
            {
                if (FileUtilities::IsInsideFolder(oldFolder, file) && wxFileExists(file) &&
                    !ResolveWritePath(file, nullptr, nullptr, oldFolder).empty())
                    qsRemoveFile(file);
            }
        }
        else
            m_deleteList = deleted;
    }
    if (!ok)
    {
        m_fileStamps = stamps;
        m_unreadableFiles = unreadable;
    }
    RefreshProjectTitle();
    if (ok)
    {
        manager->AddToRecentFiles(path);
        return true;
    }
    AbandonSave();
    manager->MsgBox(wxString::Format(_("Sorry, there was a problem saving the %s to this location."),
                                     manager->GetStandardTerminology(6, false)),
                    _("Save As"), wxOK | wxICON_EXCLAMATION, manager->GetMainFrame(), -1, -1);
    return false;
}

bool pmProject::Close()
{
    if (!pmForEachModuleWhileTrue([this](pmModule* m) { return m->OnProjectClosePre(this); }))
        return false;
    if (!SaveDocuments(false))
        return false;
    m_savingToClose = true;
    m_leaveToRecovery = false;
    const bool saved = SaveModified(true);
    m_savingToClose = false;
    if (!saved && !m_leaveToRecovery)
        return false;
    pmProjectManager* manager = pmGetProjectManager();
    // What could not be written is left in the recovery copy, and offered
    // when the project is opened again.
    if ((m_leaveToRecovery || IsModified()) && manager && !manager->LeaveToRecovery(this))
    {
        m_leaveToRecovery = false;
        return false;
    }
    m_leaveToRecovery = false;
    ClearAllViews();
    ClearAllDocuments();
    ClearAllData();
    if (pmProjectManager* manager = pmGetProjectManager())
        manager->RemoveProject(this);
    if (m_projectRoot)
    {
        pmDocument* root = m_projectRoot;
        m_projectRoot = nullptr;
        root->DeleteDocument(pmDELETE_OBJECTS);
    }
    if (m_dataRoot)
    {
        pmDocument* root = m_dataRoot;
        m_dataRoot = nullptr;
        root->DeleteDocument(pmDELETE_OBJECTS);
    }
    SetProjectNamed(false);
    if (!pmForEachModuleWhileTrue([this](pmModule* m) { return m->OnProjectClosePost(this); }))
        return false;
    delete this;
    return true;
}

bool pmProject::SaveDocuments(bool force)
{
    return m_projectRoot ? SaveDocuments(m_projectRoot, force) : true;
}

bool pmProject::SaveDocuments(pmDocument* doc, bool force)
{
    if (doc->IsModified() || force)
    {
        if (!doc->Save())
            return false;
        doc->SetModified(false);
    }
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
    {
        if (!SaveDocuments(child, force))
            return false;
    }
    return true;
}

bool pmProject::SaveDocumentsAs(pmDocument* doc, const wxString& oldFolder,
                                const wxString& newFolder)
{
    if (!doc)
        return true;
    if (!doc->SaveAs(oldFolder, newFolder))
        return false;
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
    {
        if (!SaveDocumentsAs(child, oldFolder, newFolder))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// New projects and display

bool pmProject::InitNewProject(const wxString& filename)
{
    pmProjectManager* manager = pmGetProjectManager();
    // Another instance's project is never replaced.
    if (!PrepareSave(filename))
        return false;
    if (wxFileExists(filename))
    {
        // Only a file the user agreed to replace goes.
        int answer = manager ? manager->MsgBox(
                                   wxString::Format(_("%s already exists.\nDo you want to replace it?"),
                                                    filename),
                                   manager->GetAppTitle(), wxYES_NO | wxICON_QUESTION,
                                   manager->GetMainFrame(), -1, -1)
                             : wxNO;
        if (answer != wxYES)
            return false;
        qsRemoveFile(filename);
    }
    SetFilename(filename);
    SetProjectNamed(true);
    wxString folder = GetProjectFolder();
    if (!folder.empty() && !wxDirExists(folder))
        wxFileName::Mkdir(folder, 0777, wxPATH_MKDIR_FULL);
    SetModified(true);

    if (!pmForEachModuleWhileTrue([&](pmModule* m) { return m->OnProjectNewPre(this, filename); }))
        return false;
    OnNewProject();
    CreateSpecialDocuments();

    if (manager && m_projectRoot)
    {
        manager->AssociateDocument(m_projectRoot, manager->GetRootNode());
        wxFrame* frame = manager->GetMainFrame();
        pmMultiDocumentContainerWindow* where =
            frame ? manager->GetMultiDocumentContainerWindowForFrame(frame) : nullptr;
        if (where)
            manager->DisplayDocument(m_projectRoot, where, true, nullptr);
        if (!m_projectRoot->GetChildren().IsEmpty())
            manager->ExpandDocument(manager->GetTreeCtrl(), m_projectRoot, 1);
    }
    return pmForEachModuleWhileTrue([&](pmModule* m) { return m->OnProjectNewPost(this, filename); });
}

bool pmProject::DisplayProject()
{
    pmProjectManager* manager = pmGetProjectManager();
    if (!manager || !manager->ProjectExists(this))
        return true;
    manager->AssociateDocument(m_projectRoot, manager->GetRootNode());
    wxFrame* frame = manager->GetMainFrame();
    pmMultiDocumentContainerWindow* where =
        frame ? manager->GetMultiDocumentContainerWindowForFrame(frame) : nullptr;
    if (where)
    {
        manager->DisplayDocument(m_projectRoot, where, true, nullptr);
        manager->ExpandDocument(manager->GetTreeCtrl(), m_projectRoot, 1);
    }
    return true;
}

void pmProject::RefreshProjectTitle()
{
    pmProjectManager* manager = pmGetProjectManager();
    if (!manager || !m_projectRoot)
        return;
    if (m_projectRoot->GetTreeItem().IsOk() && manager->GetTreeCtrl())
        manager->GetTreeCtrl()->SetItemText(m_projectRoot->GetTreeItem(), GetProjectName());
    m_projectRoot->UpdateTreeItem();
    if (m_projectRoot->GetView())
    {
        m_projectRoot->GetView()->RefreshHeader();
        m_projectRoot->GetView()->RefreshTitle();
    }
}

// ---------------------------------------------------------------------------
// Lookups

pmDocument* pmProject::FindDocumentForFilename(const wxString& filename)
{
    return m_projectRoot ? FindDocumentForFilename(m_projectRoot, filename) : nullptr;
}

pmDocument* pmProject::FindDocumentForFilename(pmDocument* doc, const wxString& filename)
{
    if (doc->GetFilename().IsSameAs(filename, false))
        return doc;
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
    {
        if (pmDocument* found =
                FindDocumentForFilename(child, filename))
            return found;
    }
    return nullptr;
}

pmDocument* pmProject::FindDocumentForTitle(const wxString& title, bool recurse)
{
    return m_projectRoot ? FindDocumentForTitle(0, m_projectRoot, title, recurse) : nullptr;
}

pmDocument* pmProject::FindDocumentForTitle(int level, pmDocument* doc, const wxString& title,
                                            bool recurse)
{
    if (doc->GetName().IsSameAs(title, false))
        return doc;
    if (!recurse && level >= 1)
        return nullptr;
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
    {
        if (pmDocument* found = FindDocumentForTitle(
                level + 1, child, title, recurse))
            return found;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// File lists

bool pmProject::HasControlCharacters(const wxString& name)
{
    for (wxUniChar c : name)
    {
        if (c.GetValue() < 0x20 || c.GetValue() == 0x7f)
            return true;
    }
    return false;
}

bool pmProject::IsSafeRelativeName(const wxString& name)
{
    if (name.empty() || name.StartsWith(wxT("~")) || wxIsAbsolutePath(name) ||
        name.StartsWith(wxT("/")) || name.StartsWith(wxT("\\")) || HasControlCharacters(name))
        return false;
    // Both slashes part the names; checked in place, as every document's
    // name is when a project opens.
    bool namesSomething = false;
    const wxString::const_iterator end = name.end();
    for (wxString::const_iterator part = name.begin(); part != end;)
    {
        wxString::const_iterator after = part;
        size_t length = 0;
        for (; after != end && *after != wxT('/') && *after != wxT('\\'); ++after)
            ++length;
        const bool dot = length >= 1 && *part == wxT('.');
        if (length == 2 && dot && *(part + 1) == wxT('.'))
            return false;
        if (length > 0 && !(length == 1 && dot))
            namesSomething = true;
        part = after == end ? end : after + 1;
    }
    return namesSomething;
}

namespace
{
// Whether the file path, found by name below the held folder, may be written:
// no link stands on its way, as far as it exists; a link in its own place
// is replaced by a write, and counts only when it leads inside within.
bool HeldWriteAllowed(const wxString& path, const wxString& within, int& error)
{
    const qsHeldFolder root(within);
    std::string name;
    error = EXDEV;
    if (!root.IsOpen() || !root.RelativeName(path, name))
        return false;
    std::string leaf;
    const int dir = root.OpenParent(name, leaf);
    if (dir < 0)
    {
        error = errno;
        if (error != ENOENT)
            return false;
        // Folders not made yet: the nearest one there has no link on its way.
        for (size_t cut = name.rfind('/'); cut != std::string::npos && cut > 0; cut = name.rfind('/', cut - 1))
        {
            const int found = root.OpenFolder(name.substr(0, cut));
            if (found >= 0)
            {
                close(found);
                return true;
            }
            error = errno;
            if (error != ENOENT)
                return false;
        }
        return true;
    }
    struct stat st;
    const bool linked = fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
    close(dir);
    if (linked && !qsFolderBounds(within).AllowsWrite(path))
    {
        error = EXDEV;
        return false;
    }
    return true;
}
} // namespace

wxString pmProject::DescribeWriteRefusal(const wxString& path, const pmDocument* doc, const wxString& within,
                                         int error)
{
    // Each path on a line of its own: a message box does not wrap them.
    if (error == ELOOP)
        return doc ? wxString::Format(_("The file of \"%s\" is not changed:\n%s\nis reached through a link, and no "
                                        "file of a project is written through one, since it may lead outside the "
                                        "project folder\n%s"),
                                      doc->GetName(), path, within)
                   : wxString::Format(_("This file is not changed:\n%s\nis reached through a link, and no file of a "
                                        "project is written through one, since it may lead outside the project "
                                        "folder\n%s"),
                                      path, within);
    if (error == EXDEV || error == 0)
        return doc ? wxString::Format(_("The file of \"%s\" is not changed:\n%s\nlies outside the project "
                                        "folder\n%s\nonce links are followed."),
                                      doc->GetName(), path, within)
                   : wxString::Format(_("This file is not changed:\n%s\nlies outside the project folder\n%s\n"
                                        "once links are followed."),
                                      path, within);
    return doc ? wxString::Format(_("The file of \"%s\" is not changed:\n%s\n%s."), doc->GetName(), path,
                                  pmDescribeWriteError(error))
               : wxString::Format(_("This file is not changed:\n%s\n%s."), path, pmDescribeWriteError(error));
}

void pmProject::TellSaveStopped(const wxString& problem)
{
    const wxString text = problem + wxT("\n\n") + _("Nothing is saved: every change stays here, unsaved.");
    pmProjectManager* manager = pmGetProjectManager();
    if (manager)
        manager->MsgBox(text, manager->GetAppTitle(), wxOK | wxICON_EXCLAMATION, manager->GetMainFrame(), -1, -1);
    else
        wxLogError(wxT("%s"), text);
}

wxString pmProject::ResolveWritePath(const wxString& name, const pmDocument* doc, wxString* problem,
                                    const wxString& folder) const
{
    const bool full = wxIsAbsolutePath(name);
    const wxString within = !folder.empty() ? folder : full ? wxPathOnly(m_filename) : GetProjectFolder();
    const wxString path = full ? name : JoinPath(within, name);
    int error = EXDEV;
    const bool allowed = !name.empty() && !HasControlCharacters(name) && (full || IsSafeRelativeName(name)) &&
                         HeldWriteAllowed(path, within, error);
    if (allowed)
        return path;
    if (problem)
        *problem = DescribeWriteRefusal(path.empty() ? name : path, doc, within, error);
    return wxString();
}

bool pmProject::AllowsWritePath(const wxString& path, const qsFolderBounds& within)
{
    return !path.empty() && !HasControlCharacters(path) && within.AllowsWrite(path);
}

bool pmProject::AllowsWritePath(const wxString& path, const qsFolderBounds& within, const struct stat* found)
{
    return !path.empty() && !HasControlCharacters(path) && within.AllowsWrite(path, found);
}

bool pmProject::CheckWritePath(const wxString& path, const pmDocument* doc) const
{
    wxString problem;
    if (!ResolveWritePath(path, doc, &problem).empty())
        return true;
    wxLogError(wxT("%s"), problem);
    return false;
}

void pmProject::AppendToAddList(const wxString& path)
{
    if (FileUtilities::IsInsideFolder(GetProjectFolder(), path))
        m_addList.Add(path);
}

void pmProject::AppendToDeleteList(const wxString& path)
{
    if (FileUtilities::IsInsideFolder(GetProjectFolder(), path))
        m_deleteList.Add(path);
}

bool pmProject::RemoveFromDeleteList(const wxString& path)
{
    int index = m_deleteList.Index(path, true);
    if (index == wxNOT_FOUND)
        return false;
    m_deleteList.RemoveAt(index);
    return true;
}

void pmProject::ClearAddList()
{
    m_addList.Clear();
}

void pmProject::ClearDeleteList()
{
    m_deleteList.Clear();
}

void pmProject::RemoveAddedFiles()
{
    for (size_t i = 0; i < m_addList.GetCount(); i++)
    {
        if (FileUtilities::IsInsideFolder(GetProjectFolder(), m_addList[i]) && wxFileExists(m_addList[i]) &&
            CheckWritePath(m_addList[i]))
            qsRemoveFile(m_addList[i]);
    }
    m_addList.Clear();
}

void pmProject::RemoveDeletedFiles()
{
    pmProjectManager* manager = pmGetProjectManager();
    wxArrayString kept;
    for (size_t i = 0; i < m_deleteList.GetCount(); i++)
    {
        const wxString& path = m_deleteList[i];
        if (manager && manager->ClipboardHoldsFile(this, path))
        {
            kept.Add(path);
            continue;
        }
        if (FileUtilities::IsInsideFolder(GetProjectFolder(), path) && wxFileExists(path) && CheckWritePath(path))
            qsRemoveFile(path);
    }
    m_deleteList = kept;
}

namespace
{
template <typename Visit>
void VisitTree(pmDocument* doc, const Visit& visit)
{
    if (!doc)
        return;
    visit(doc);
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
        VisitTree(child, visit);
}
} // namespace

void pmProject::RemoveLeftovers(const wxString& filename)
{
    // The temporaries of a save that did not end hold what its index
    // names, and those of a refused record what the writer may want back.
    if (pmSaveCommit::HasRecord(filename))
        return;
    // The names the program writes under a temporary one: the documents'
    // files, files of the kinds documents have (a new one whose save was
    // killed is in no index yet), the index and its commit record, the
    // macros. Nothing else there is touched, whatever its name.
    const wxString indexFolder = wxPathOnly(filename);
    const wxString folder = GetProjectFolderFor(filename);
    wxArrayString folders;
    folders.Add(indexFolder);
    if (folder != indexFolder)
        folders.Add(folder);
    // A name with a folder in it, or a dot name that moves up, may lie
    // anywhere; every other one lies in the project folder, written as the
    // joined paths write it. Of documents sharing a name the first one
    // counts, as in the map below.
    const wxString plainFolder = wxPathOnly(JoinPath(folder, wxT("x")));
    bool plainListed = folders.Index(plainFolder) != wxNOT_FOUND;
    std::set<wxString> seen;
    auto addFolder = [&](pmDocument* doc) {
        const wxString& name = doc->GetFilename();
        if (name.empty())
            return;
        const bool plain = name.Find(wxT('/')) == wxNOT_FOUND && name != wxT(".") && name != wxT("..");
        if (plain ? plainListed : !seen.insert(name).second)
            return;
        if (!doc->GetOwnsFile() || !doc->HasFileInProject())
            return;
        const wxString there = plain ? plainFolder : wxPathOnly(JoinPath(folder, name));
        plainListed = plainListed || plain;
        if (folders.Index(there) == wxNOT_FOUND)
            folders.Add(there);
    };
    VisitTree(m_dataRoot, addFolder);
    VisitTree(m_projectRoot, addFolder);
    // Made only when a folder holds a temporary file: most opens find none.
    std::set<wxString> names;
    std::set<wxString> kinds;
    bool known = false;
    auto know = [&]() {
        known = true;
        names = {filename, pmSaveCommit::GetRecordName(filename), folder + wxT("/macros.db"),
                 folder + wxT("/macros.h")};
        for (const auto& entry : MapDocumentsByFilename())
            if (entry.second->GetOwnsFile() && entry.second->HasFileInProject())
                names.insert(JoinPath(folder, entry.first));
        if (pmProjectManager* manager = pmGetProjectManager())
            for (pmDocumentTemplate* temp : pmListOf<pmDocumentTemplate>(manager->GetDocumentTemplates()))
                if (!temp->GetDefaultExtension().empty())
                    kinds.insert(temp->GetDefaultExtension().Lower());
    };
    pmRemoveLeftoverTempsIn(indexFolder, folders, [&](const wxString& in, const wxString& base) {
        if (!known)
            know();
        const wxString path = in + wxT("/") + base;
        if (base == wxT("*") || names.count(path))
            return true;
        const wxString extension = base.AfterLast(wxT('.')).Lower();
        return base.Find(wxT('.')) != wxNOT_FOUND && kinds.count(extension) > 0;
    });
}

bool pmProject::ToBeDeleted(const wxString& filename)
{
    for (size_t i = 0; i < m_deleteList.GetCount(); i++)
    {
        if (wxFileNameFromPath(m_deleteList[i]).IsSameAs(filename, false))
            return true;
    }
    pmProjectManager* manager = pmGetProjectManager();
    if (manager && manager->GetClipboardProject() == this && manager->GetTreeClipboard())
        return manager->GetTreeClipboard()->GetFilename().IsSameAs(filename, false);
    return false;
}

// ---------------------------------------------------------------------------
// Names and paths

wxString pmProject::GetProjectName() const
{
    if (!m_title.empty())
        return m_title;
    wxFileName name(m_filename);
    return name.GetName();
}

wxString pmProject::GetProjectFolder() const
{
    return GetProjectFolderFor(m_filename);
}

wxString pmProject::GetProjectFolderFor(const wxString& indexFile)
{
    pmProjectManager* manager = pmGetProjectManager();
    if (manager && manager->GetSeparateDataFolder())
    {
        wxFileName name(indexFile);
        name.ClearExt();
        return name.GetFullPath() + wxT(".dat");
    }
    return wxPathOnly(indexFile);
}

wxString pmProject::GetFullPath(const wxString& name) const
{
    return JoinPath(GetProjectFolder(), name);
}

wxString pmProject::JoinPath(const wxString& folder, const wxString& name)
{
    if (name.empty())
        return wxString();
    if (wxIsAbsolutePath(name))
        return name;
    // "." and ".." are resolved; a leading "~" stays a plain name.
    wxString joined = folder.empty() ? name : folder + wxT("/") + name;
    // Most paths have nothing to resolve and are taken as they are: every
    // document's path is made here, often.
    bool plain = true;
    size_t partStart = 0;
    const size_t length = joined.length();
    for (size_t i = 0; plain && i <= length; ++i)
    {
        if (i < length && joined[i] != wxT('/'))
            continue;
        const size_t partLength = i - partStart;
        if ((partLength == 0 && i > 0) || (partLength == 1 && joined[partStart] == wxT('.')) ||
            (partLength == 2 && joined[partStart] == wxT('.') && joined[partStart + 1] == wxT('.')))
            plain = false;
        partStart = i + 1;
    }
    if (plain)
        return joined;
    wxArrayString parts = wxSplit(joined, wxT('/'), 0);
    wxArrayString out;
    for (size_t i = 0; i < parts.GetCount(); i++)
    {
        if (parts[i] == wxT(".") || (parts[i].empty() && i > 0))
            continue;
        if (parts[i] == wxT("..") && !out.IsEmpty() && out.Last() != wxT("..") &&
            !out.Last().empty())
        {
            out.RemoveAt(out.GetCount() - 1);
            continue;
        }
        out.Add(parts[i]);
    }
    return wxJoin(out, wxT('/'), 0);
}

namespace
{
// At least four digits, zeros in front; made without the formatting of
// wxString, since an import asks for tens of thousands.
wxString PaddedId(long number)
{
    char digits[32];
    std::snprintf(digits, sizeof digits, "%04ld", number);
    return wxString::FromAscii(digits);
}
} // namespace

wxString pmProject::GenerateDocumentId()
{
    return PaddedId(++m_nameCounter);
}

wxString pmProject::GenerateHTMLId()
{
    return PaddedId(++m_htmlIdCounter);
}

wxString pmProject::GenerateDocumentFilename(const wxString& prefix, const wxString& extension)
{
    for (;;)
    {
        wxString name = prefix + GenerateDocumentId() + wxT(".") + extension;
        // A new document not saved yet has no file, only its content here
        // or in another project of the same folder.
        const wxString path = GetProjectFolder() + wxT("/") + name;
        pmProjectManager* manager = pmGetProjectManager();
        const bool listed = m_listedNames && name.Find(wxT('/')) == wxNOT_FOUND;
        if (!(listed ? m_listedNames->count(std::string(name.fn_str())) > 0 : wxFileExists(path)) &&
            !FindStoredContent(name) &&
            !(manager && manager->IsFileWaiting(path)))
            return name;
    }
}

void pmProject::BeginFolderListing()
{
    auto names = std::make_unique<std::unordered_set<std::string>>();
    DIR* dir = opendir(GetProjectFolder().fn_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir))
        names->insert(entry->d_name);
    closedir(dir);
    m_listedNames = std::move(names);
}

wxString pmProject::GenerateHTMLFilename(const wxString& prefix, const wxString& extension)
{
    return prefix + GenerateHTMLId() + wxT(".") + extension;
}

// ---------------------------------------------------------------------------
// Counting and identifiers

long pmProject::GetCount()
{
    long count = 0;
    if (m_dataRoot)
        count = CountDocuments(m_dataRoot, count);
    if (m_projectRoot)
        count = CountDocuments(m_projectRoot, count);
    return count;
}

long pmProject::CountDocuments(pmDocument* doc, long counter)
{
    counter++;
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
        counter = CountDocuments(child, counter);
    return counter;
}

void pmProject::AssignUniqueIdentifiers()
{
    if (m_projectRoot)
        AssignUniqueIdentifiers(m_projectRoot, 0);
}

long pmProject::AssignUniqueIdentifiers(pmDocument* doc, long counter)
{
    if (!doc)
        doc = m_projectRoot;
    if (!doc)
        return counter;
    doc->SetId(counter++);
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
        counter = AssignUniqueIdentifiers(child, counter);
    return counter;
}

namespace
{
long AssignKeys(pmDocument* doc, long next)
{
    doc->SetLinkKey(next++);
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
        next = AssignKeys(child, next);
    return next;
}
} // namespace

void pmProject::AssignLinkKeys()
{
    long next = 1;
    if (m_dataRoot)
        next = AssignKeys(m_dataRoot, next);
    if (m_projectRoot)
        AssignKeys(m_projectRoot, next);
}

bool pmProject::SortByTitle(pmDocument* doc, bool includeFolders)
{
    if (!doc || doc->GetChildren().IsEmpty())
        return false;
    pmProjectManager* manager = pmGetProjectManager();
    wxList taken;
    wxList::compatibility_iterator node = doc->GetChildren().GetFirst();
    while (node)
    {
        wxList::compatibility_iterator next = node->GetNext();
        pmDocument* child = static_cast<pmDocument*>(node->GetData());
        if (includeFolders || !child->IsFolder())
        {
            taken.Append(child);
            doc->GetChildren().Erase(node);
            if (child->GetTreeItem().IsOk() && manager && manager->GetTreeCtrl())
            {
                manager->GetTreeCtrl()->Delete(child->GetTreeItem());
            }
            // The whole subtree loses its items with the deleted one.
            std::function<void(pmDocument*)> clear = [&](pmDocument* d) {
                d->SetTreeItem(wxTreeItemId());
                for (pmDocument* child : pmListOf<pmDocument>(d->GetChildren()))
                    clear(child);
            };
            clear(child);
        }
        node = next;
    }
    for (node = taken.GetFirst(); node; node = node->GetNext())
    {
        pmDocument* child = static_cast<pmDocument*>(node->GetData());
        pmDocument* before = nullptr;
        for (pmDocument* other : pmListOf<pmDocument>(doc->GetChildren()))
        {
            if (other->GetName().compare(child->GetName()) > 0)
            {
                before = other;
                break;
            }
        }
        doc->AddChild(child, before);
    }
    if (manager)
        manager->AssociateDocument(doc, doc->GetParent());
    if (!taken.IsEmpty())
        SetModified(true);
    return true;
}

// ---------------------------------------------------------------------------
// Unsaved content

void pmProject::StoreContent(const wxString& filename, std::string bytes)
{
    if (filename.empty())
        return;
    m_storedContent[filename] = std::move(bytes);
    ++m_changeCount;
}

const std::string* pmProject::FindStoredContent(const wxString& filename) const
{
    auto found = m_storedContent.find(filename);
    return found == m_storedContent.end() ? nullptr : &found->second;
}

void pmProject::ForgetStoredContent(const wxString& filename)
{
    if (m_storedContent.erase(filename))
        ++m_changeCount;
}

void pmProject::DiscardStoredContent()
{
    if (m_storedContent.empty())
        return;
    m_storedContent.clear();
    ++m_changeCount;
}

pmContentRead pmProject::ReadContent(const wxString& filename, std::string& bytes, wxString* why) const
{
    bytes.clear();
    if (const std::string* stored = FindStoredContent(filename))
    {
        bytes = *stored;
        return pmCONTENT_READ;
    }
    const wxString path = GetFullPath(filename);
    if (path.empty() || !wxFileName::Exists(path))
    {
        // Not copied when the project was saved under this name: no empty
        // document stands in for it.
        auto lost = m_unreadableFiles.find(filename);
        if (!path.empty() && lost != m_unreadableFiles.end())
        {
            if (why)
                *why = lost->second;
            return pmCONTENT_UNREADABLE;
        }
        if (!path.empty())
            NoteFileStamp(filename, pmFileStamp());
        return pmCONTENT_MISSING;
    }
    // A folder or another non-file in its place cannot be read as content.
    struct stat st;
    errno = 0;
    if (!pmReadFileBytes(path, bytes, &st))
    {
        if (why)
            *why = pmDescribeReadError(errno ? errno : EIO);
        return pmCONTENT_UNREADABLE;
    }
    NoteFileStamp(filename, pmFileStamp::Of(st, bytes));
    return pmCONTENT_READ;
}

// ---------------------------------------------------------------------------
// Files another program changes

size_t pmFileStamp::HashOf(const std::string& bytes)
{
    return std::hash<std::string_view>()(std::string_view(bytes));
}

pmFileStamp pmFileStamp::Of(const struct stat& st, const std::string& bytes)
{
    pmFileStamp stamp;
    stamp.there = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modified = st.st_mtim;
    stamp.changed = st.st_ctim;
    stamp.hash = HashOf(bytes);
    return stamp;
}

bool pmFileStamp::Matches(const struct stat& st) const
{
    return there && S_ISREG(st.st_mode) && device == st.st_dev && inode == st.st_ino && size == st.st_size &&
           modified.tv_sec == st.st_mtim.tv_sec && modified.tv_nsec == st.st_mtim.tv_nsec &&
           changed.tv_sec == st.st_ctim.tv_sec && changed.tv_nsec == st.st_ctim.tv_nsec;
}

const pmFileStamp* pmProject::FindFileStamp(const wxString& filename) const
{
    auto found = m_fileStamps.find(filename);
    return found == m_fileStamps.end() ? nullptr : &found->second;
}

void pmProject::NoteFileStamp(const wxString& filename, const pmFileStamp& stamp) const
{
    m_fileStamps[filename] = stamp;
}

void pmProject::NoteUnreadableFile(const wxString& filename, const wxString& why)
{
    m_unreadableFiles[filename] = why;
}

pmChangedFileAnswer pmProject::CheckChangedOnDisk(pmDocument* doc, const wxString& path, const struct stat* now,
                                                  bool* asked)
{
    if (asked)
        *asked = false;
    auto known = m_fileStamps.find(doc->GetFilename());
    if (known == m_fileStamps.end())
        return pmCHANGED_REPLACE;
    pmFileStamp& stamp = known->second;
    // A link in the file's place was read as what it leads to.
    struct stat followed;
    if (now && S_ISLNK(now->st_mode) && stat(path.fn_str(), &followed) == 0)
        now = &followed;
    if (!now ? !stamp.there : stamp.Matches(*now))
        return pmCHANGED_REPLACE;
    // Something else than a file stands there: the save's own checks say so.
    if (now && !S_ISREG(now->st_mode) && !S_ISLNK(now->st_mode))
        return pmCHANGED_REPLACE;
    // Content decides: a file written again with the same bytes (a checkout
    // of the same version) changed nothing the writer would lose.
    std::string bytes;
    struct stat read;
    if (now && stamp.there && S_ISREG(now->st_mode) && now->st_size == stamp.size &&
        pmReadFileBytes(path, bytes, &read) && pmFileStamp::HashOf(bytes) == stamp.hash)
    {
        stamp = pmFileStamp::Of(*now, bytes);
        return pmCHANGED_REPLACE;
    }
    pmProjectManager* manager = pmGetProjectManager();
    // Each path on a line of its own: a message box does not wrap them.
    const wxString what = !now ? _("The file\n%s\nof \"%s\" was removed by another program since it was opened or "
                                   "last saved here.")
                               : _("The file\n%s\nof \"%s\" was changed on disk by another program since it was "
                                   "opened or last saved here.");
    const wxString question =
        wxString::Format(what, path, doc->GetName()) + wxT("\n\n") +
        wxString::Format(_("Keep the File: show \"%s\" as the file is now, giving up the changes made here.\n"
                           "Replace It: put the text here in the file's place.\n"
                           "Cancel: stop the save; nothing is saved, and the changes here stay open."),
                         doc->GetName());
    qsButtonWords words(_("Keep the File"), _("Replace It"));
    if (asked)
        *asked = true;
    const int answer = manager ? manager->MsgBox(question, manager->GetAppTitle(),
                                                 wxYES_NO | wxCANCEL | wxICON_EXCLAMATION,
                                                 manager->GetMainFrame(), -1, -1)
                               : wxCANCEL;
    if (answer == wxYES)
        return pmCHANGED_RELOAD;
    return answer == wxNO ? pmCHANGED_REPLACE : pmCHANGED_CANCEL;
}

bool pmProject::ContentExists(const wxString& filename) const
{
    if (FindStoredContent(filename))
        return true;
    const wxString path = GetFullPath(filename);
    return !path.empty() && wxFileName::Exists(path);
}

bool pmProject::IsNameTaken(const wxString& filename) const
{
    if (FindStoredContent(filename))
        return true;
    const wxString path = GetFullPath(filename);
    pmProjectManager* manager = pmGetProjectManager();
    if (!path.empty() && manager && manager->IsFileWaiting(path))
        return true;
    return !path.empty() && wxFileName::Exists(path) &&
           m_deleteList.Index(path, true) == wxNOT_FOUND;
}

bool pmProject::RenameDocumentFile(const wxString& from, const wxString& to)
{
    // The file the new name gets was read by no one here.
    m_fileStamps.erase(to);
    const wxString oldPath = GetFullPath(from);
    const wxString newPath = GetFullPath(to);
    if (oldPath.empty() || newPath.empty())
        return false;
    const int added = m_addList.Index(oldPath, true);
    if (added != wxNOT_FOUND)
    {
        // Made since the last save: no saved index names it.
        if (wxFileExists(oldPath) &&
            (!CheckWritePath(oldPath) || !CheckWritePath(newPath) || wxFileExists(newPath) ||
             !qsRenameFile(oldPath, newPath)))
            return false;
        m_addList[added] = newPath;
    }
    else if (!FindStoredContent(from) && wxFileName::Exists(oldPath))
    {
        std::string bytes;
        if (ReadContent(from, bytes) != pmCONTENT_READ)
            return false;
        m_storedContent[to] = std::move(bytes);
        AppendToDeleteList(oldPath);
    }
    else if (wxFileName::Exists(oldPath))
        AppendToDeleteList(oldPath);
    auto stored = m_storedContent.find(from);
    if (stored != m_storedContent.end())
    {
        m_storedContent[to] = std::move(stored->second);
        m_storedContent.erase(from);
    }
    RemoveFromDeleteList(newPath);
    SetModified(true);
    return true;
}

namespace
{
void CollectByFilename(pmDocument* doc, std::map<wxString, pmDocument*>& out)
{
    if (!doc)
        return;
    if (!doc->GetFilename().empty())
        out.emplace(doc->GetFilename(), doc);
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
        CollectByFilename(child, out);
}

// Creates the folders a document's file lies in, inside the project folder
// (held open, no link followed); false, errno set, when that failed.
bool MakeParentFolder(const wxString& path)
{
    const wxString folder = wxPathOnly(path);
    return folder.empty() || qsMakeFolders(folder, wxS_DIR_DEFAULT);
}
} // namespace

std::map<wxString, pmDocument*> pmProject::MapDocumentsByFilename() const
{
    std::map<wxString, pmDocument*> out;
    CollectByFilename(m_dataRoot, out);
    CollectByFilename(m_projectRoot, out);
    return out;
}

bool pmProject::StageStoredContent(const wxString& folder, pmSaveCommit& commit, std::vector<wxString>& staged)
{
    if (m_storedContent.empty())
        return true;
    pmProjectManager* manager = pmGetProjectManager();
    wxWindow* parent = manager ? manager->GetMainFrame() : nullptr;
    const std::map<wxString, pmDocument*> documents = MapDocumentsByFilename();
    const size_t total = m_storedContent.size();
    size_t done = 0;
    for (auto it = m_storedContent.begin(); it != m_storedContent.end();)
    {
        if (!OnSaveStep(done++, total))
            return false;
        auto owner = documents.find(it->first);
        // Content of a document that left the project is not written.
        if (owner == documents.end() || !IsSafeRelativeName(it->first))
        {
            it = m_storedContent.erase(it);
            ++m_changeCount;
            continue;
        }
        // The file's folder is reached from the index's folder held open and
        // stays held to the commit. A file through a link (which may lead
        // elsewhere) is not written, and the save stops whole: its content
        // and every other change stay unsaved (and in the recovery copy).
        const wxString path = JoinPath(folder, it->first);
        struct stat now;
        errno = 0;
        bool there = commit.Look(path, now);
        int error = there ? 0 : errno;
        // Only a name that is not there is made new: a look that failed
        // otherwise says nothing of what stands there.
        bool skip = false;
        while (!there && error != ENOENT && error != ELOOP && error != EXDEV)
        {
            const int answer = manager ? manager->OnDocumentSaveFailure(owner->second, path, error) : pmSAVE_CANCEL;
            if (answer == pmSAVE_CANCEL)
                return false;
            if (answer == pmSAVE_CONTINUE)
            {
                skip = true;
                break;
            }
            errno = 0;
            there = commit.Look(path, now);
            error = there ? 0 : errno;
        }
        if (skip)
        {
            ++it;
            continue;
        }
        // A link in the file's own place is replaced, never written through;
        // it counts only when it leads inside, as everywhere.
        if (there && S_ISLNK(now.st_mode) && !qsFolderBounds(folder).AllowsWrite(path))
            error = EXDEV;
        if (error == ELOOP || error == EXDEV)
        {
            TellSaveStopped(DescribeWriteRefusal(path, owner->second, folder, error));
            return false;
        }
        // A file another program changed since it was read or saved here is
        // never replaced without asking.
        if (there || error == ENOENT)
        {
            bool asked = false;
            const pmChangedFileAnswer answer =
                CheckChangedOnDisk(owner->second, path, there ? &now : nullptr, &asked);
            if (answer == pmCHANGED_CANCEL)
                return false;
            if (answer == pmCHANGED_RELOAD)
            {
                it = m_storedContent.erase(it);
                ++m_changeCount;
                owner->second->ReloadFromFile();
                continue;
            }
            // While the question waited, the file may have changed again.
            if (asked)
                there = commit.Look(path, now);
        }
        // A file marked read-only is replaced only when the writer says so,
        // as a read-only project is opened only then.
        if (there && commit.IsReadOnly(path, now))
        {
            pmNotifyReadOnly(this, path);
            if (commit.IsReadOnly(path))
            {
                const int answer =
                    manager ? manager->MsgBox(wxString::Format(_("The file %s of \"%s\" is read-only. Do you "
                                                                 "still want to replace it?"),
                                                               path, owner->second->GetName()),
                                              manager->GetAppTitle(), wxYES_NO | wxICON_QUESTION, parent, -1, -1)
                            : wxNO;
                // Closing the question ends the save; No leaves the text unsaved.
                if (answer == wxCANCEL)
                    return false;
                if (answer != wxYES)
                {
                    ++it;
                    continue;
                }
            }
        }
        for (;;)
        {
            bool done;
            {
                wxLogNull quiet;
                errno = 0;
                // A new file is made in its place at the commit; what
                // stands there is replaced through a staged temporary.
                auto stage = [&]() {
                    return there ? commit.Stage(path, it->second.data(), it->second.size())
                                 : commit.StageNew(path, it->second.data(), it->second.size());
                };
                done = stage();
                // A new file's folders are made first, in the held folder.
                if (!done && errno == ENOENT)
                    done = MakeParentFolder(path) && stage();
                error = errno;
            }
            if (done)
            {
                staged.push_back(it->first);
                break;
            }
            // A link that appeared on the way meanwhile: never written through.
            if (error == ELOOP || error == EXDEV)
            {
                TellSaveStopped(DescribeWriteRefusal(path, owner->second, folder, error));
                return false;
            }
            int answer = manager ? manager->OnDocumentSaveFailure(owner->second, path, error) : pmSAVE_CANCEL;
            if (answer == pmSAVE_CANCEL)
                return false;
            if (answer == pmSAVE_CONTINUE)
                break;
        }
        ++it;
    }
    return true;
}

wxArrayString pmProject::GetUnsavedDocumentNames()
{
    wxArrayString names;
    if (m_storedContent.empty())
        return names;
    const std::map<wxString, pmDocument*> documents = MapDocumentsByFilename();
    for (const auto& entry : m_storedContent)
    {
        auto owner = documents.find(entry.first);
        if (owner != documents.end())
            names.Add(wxT("\"") + owner->second->GetName() + wxT("\""));
    }
    return names;
}

wxString pmProject::DescribeUnsavedChanges()
{
    const std::map<wxString, pmDocument*> documents = MapDocumentsByFilename();
    wxArrayString edited, made;
    for (const auto& entry : m_storedContent)
    {
        auto owner = documents.find(entry.first);
        if (owner == documents.end())
            continue;
        const wxString name = wxT("\"") + owner->second->GetName() + wxT("\"");
        if (wxFileName::Exists(GetFullPath(entry.first)))
            edited.Add(name);
        // The project's own locked documents (its root folders) are no
        // documents the writer made.
        else if (!owner->second->GetLocked())
            made.Add(name);
    }
    wxString lines;
    if (!edited.IsEmpty())
        lines += _("- changed text: ") + pmListNames(edited) + wxT("\n");
    if (!made.IsEmpty())
        lines += _("- new documents: ") + pmListNames(made) + wxT("\n");
    if (m_modified)
        lines += _("- documents added, removed, moved or renamed, or the project's settings") +
                 wxString(wxT("\n"));
    return lines;
}
