#ifndef QS_FRAMEWORK_PMPROJECT_H
#define QS_FRAMEWORK_PMPROJECT_H

// One open project: its index file, its two root nodes and the files
// created and given up since the last save.

#include "framework/pmattributes.h"
#include "framework/pmprojectlock.h"
#include "framework/pmsafesave.h"
#include "framework/pmsavecommit.h"
#include "utils/heldfolder.h"

#include <wx/arrstr.h>
#include <wx/filefn.h>
#include <wx/list.h>
#include <wx/object.h>
#include <wx/string.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class pmDocument;
class qsFolderBounds;
class pmSaveCommit;
class pmView;
class pmDataInputStream;
struct pmRecoveryData;
class wxConfigBase;
class wxDataOutputStream;
class wxFileOutputStream;
class wxInputStream;
class wxMBConv;
class wxOutputStream;
class wxTextOutputStream;
class wxWindow;

// How reading a document's content ended.
enum pmContentRead : int
{
    pmCONTENT_READ,
    pmCONTENT_MISSING,    // neither unsaved content nor a file
    pmCONTENT_UNREADABLE  // something is there that cannot be read
};

// What a document's file was when its content was last read from it or
// written to it here: its stamp (device, inode, size, modification and
// change time) and a hash of its bytes. A file that was not there has a
// stamp too, so that one made meanwhile counts as a change.
struct pmFileStamp
{
    bool there = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    size_t hash = 0;

    static pmFileStamp Of(const struct stat& st, const std::string& bytes);
    static size_t HashOf(const std::string& bytes);
    // Whether st is the status of the same file, unchanged.
    bool Matches(const struct stat& st) const;
};

// What the writer chose about a file another program changed.
enum pmChangedFileAnswer : int
{
    pmCHANGED_REPLACE,  // replace it with the content here
    pmCHANGED_RELOAD,   // keep it, and read the document again from it
    pmCHANGED_CANCEL    // stop the save
};

class pmProjectClientData : public wxObject
{
public:
    pmProjectClientData(wxClassInfo* info, wxObject* object) : m_info(info), m_object(object) {}
    ~pmProjectClientData() override { delete m_object; }

    wxClassInfo* GetClassInfoKey() const { return m_info; }
    wxObject* GetObject() const { return m_object; }
    void SetObject(wxObject* object);

private:
    wxClassInfo* m_info;
    wxObject* m_object;
};

class pmProjectClientDataStore : public wxObject
{
public:
    pmProjectClientDataStore() = default;
    ~pmProjectClientDataStore() override { Clear(); }

    void Clear();
    wxObject* GetClientData(wxClassInfo* info) const;
    void SetClientData(wxClassInfo* info, wxObject* object);
    void DestroyClientData(wxClassInfo* info);

private:
    wxList m_items;
};

class pmProject : public wxObject
{
    wxDECLARE_ABSTRACT_CLASS(pmProject);

public:
    explicit pmProject(bool addToManager = true);
    ~pmProject() override;

    virtual bool AddView(pmView* view);
    virtual bool RemoveView(pmView* view);
    virtual bool ClearAllDocuments();
    virtual bool ClearAllData();
    virtual bool ClearAllViews();

    // Index reading and writing; the index forms are filled in by their own
    // units, the defaults report that nothing was read or written.
    virtual bool SaveIndex(const wxString& filename);
    virtual bool DoSaveIndex(const wxString& filename, bool skipHooks, bool noBackup);
    // With commit, the index goes into place through it, after what it staged.
    bool DoSaveIndex(const wxString& filename, bool skipHooks, bool noBackup, pmSaveCommit* commit);
    virtual bool SaveIndex(wxOutputStream& stream, wxDataOutputStream& data);
    virtual bool SaveIndex(pmDocument* doc, wxOutputStream& stream, wxDataOutputStream& data);
    // Told before each file a save writes (done of total); false stops the
    // save, which then changes nothing. A help project shows it as progress.
    virtual bool OnSaveStep(size_t /*done*/, size_t /*total*/) { return true; }
    virtual bool OpenIndex(const wxString& filename);
    virtual bool OpenIndex(wxConfigBase& config);
    virtual bool OpenIndex(wxList& documents, std::map<long, pmDocument*>& table,
                           wxConfigBase& config);
    virtual bool OpenIndexXML(const wxString& filename);
    // The XML form read from a stream (a project template's entry).
    bool OpenIndexXML(wxInputStream& stream);
    virtual bool SaveIndexXML(const wxString& filename);
    // The same to a file already open (closed at the end when the stream owns it).
    bool SaveIndexXML(wxFileOutputStream& file);
    virtual int GetFileType(const wxString& filename, int* subKind);
    // The index form of a file: 1 binary, 2 XML (subKind 2 the project's
    // own form, 1 the older configuration form), 0 neither, 4 unreadable.
    static int DetectFileType(const wxString& filename, int* subKind);
    // Whether the file holds a project index that can be opened, looked at
    // without reading it into a project (so before anything is closed or
    // written); reason gets a sentence saying why not, and invalid whether
    // the file has an index's form but is none.
    static bool CheckIndexFile(const wxString& filename, wxString* reason, bool* invalid = nullptr);
    // "Sorry, cannot open this project file." ("Sorry, this is not a valid
    // project file." when invalid) with the file and the reason.
    static void ShowOpenFailure(const wxString& filename, const wxString& reason, bool invalid);
    virtual bool OpenIndex(wxInputStream& stream, pmDataInputStream& data);

    virtual bool EnumerateAttributes(pmVariantArray& values);
    virtual bool RecogniseAttribute(const wxVariant& value);

    virtual bool SaveModified(bool ask);
    virtual bool Save();
    virtual bool SaveAs();
    virtual bool Close();
    virtual bool ExportHTML();
    virtual bool SaveDocuments(bool force);
    virtual bool SaveDocuments(pmDocument* doc, bool force);
    virtual bool SaveDocumentsAs(pmDocument* doc, const wxString& oldFolder,
                                 const wxString& newFolder);
    // Stages the unsaved content of the documents still in the project for
    // their files in folder, asking what to do about a file that cannot be
    // written or is read-only; staged receives the names staged. False when
    // the user cancelled (also through OnSaveStep); content that was skipped
    // stays unsaved.
    bool StageStoredContent(const wxString& folder, pmSaveCommit& commit, std::vector<wxString>& staged);
    // Files of the project other than documents that go with the save of
    // the index filename (staged in commit like the documents); false
    // cancels the save.
    virtual bool StageProjectFiles(const wxString& /*filename*/, pmSaveCommit& /*commit*/) { return true; }
    // Removes what saves killed before their end left beside the index of
    // filename and the documents' files (see pmRemoveLeftoverTempsIn);
    // nothing while the record of an unfinished save lies there.
    void RemoveLeftovers(const wxString& filename);
    // Finishes or undoes a save of filename that did not end, when
    // carryOut (open for editing here, under the project's lock); otherwise
    // only says that there is one. What the writer must know is said.
    void HandleCommitRecord(const wxString& filename, bool carryOut);
    // Whether the project as read or as it stands names a file (a full
    // path): a document's file, or one the project keeps beside filename.
    pmNamedByIndex NamesFile(const wxString& filename) const;

    virtual bool Clean(const wxArrayString& keepExtensions, wxWindow* parent);
    virtual bool Clean(wxWindow* parent);

    virtual void OnNewProject() {}
    // The type name of the document a writer most likely makes under
    // parent, offered first by the New Document dialog; empty when the
    // project has no preference.
    virtual wxString GetPreferredChildType(pmDocument*) const { return wxString(); }
    virtual bool InitNewProject(const wxString& filename);
    virtual bool DisplayProject();
    virtual void OnDeleteDocument(pmDocument*) {}

    virtual pmDocument* FindDocumentForFilename(const wxString& filename);
    virtual pmDocument* FindDocumentForFilename(pmDocument* doc, const wxString& filename);
    virtual pmDocument* FindDocumentForTitle(const wxString& title, bool recurse);
    virtual pmDocument* FindDocumentForTitle(int level, pmDocument* doc, const wxString& title,
                                             bool recurse);
    virtual bool AddFilesToDocument(pmDocument* doc, const wxArrayString& filenames);
    virtual bool RecoverFiles(const wxArrayString& filenames);

    virtual void AppendToAddList(const wxString& path);
    virtual void AppendToDeleteList(const wxString& path);
    virtual bool RemoveFromDeleteList(const wxString& path);
    virtual void ClearAddList();
    virtual void ClearDeleteList();
    virtual void RemoveAddedFiles();
    virtual void RemoveDeletedFiles();

    virtual bool CreateSpecialDocuments() { return true; }
    virtual void RefreshProjectTitle();
    virtual void AssignUniqueIdentifiers();
    virtual long AssignUniqueIdentifiers(pmDocument* doc, long counter);

    // The index's folder becomes a write root (see utils/heldfolder.h): the
    // project's files are written through it held open.
    virtual void SetFilename(const wxString& filename)
    {
        m_filename = filename;
        m_writeRoot.Set(wxIsAbsolutePath(filename) ? wxPathOnly(filename) : wxString());
    }
    virtual wxString GetFilename() const { return m_filename; }
    virtual void SetTitle(const wxString& title) { m_title = pmIndexText(title); }
    virtual wxString GetTitle() const { return m_title; }
    virtual void SetAuthor(const wxString& author) { m_author = author; }
    virtual wxString GetAuthor() const { return m_author; }
    virtual void SetDescription(const wxString& text) { m_description = text; }
    virtual wxString GetDescription() const { return m_description; }
    virtual wxString GetProjectName() const;
    virtual pmDocument* GetProjectRootNode() const { return m_projectRoot; }
    virtual void SetProjectRootNode(pmDocument* doc) { m_projectRoot = doc; }
    virtual pmDocument* GetDataRootNode() const { return m_dataRoot; }
    virtual void SetDataRootNode(pmDocument* doc) { m_dataRoot = doc; }
    virtual bool IsProjectNamed() const { return m_named; }
    virtual void SetProjectNamed(bool named) { m_named = named; }
    // Unsaved: changed structure or settings, or document content not yet
    // written to its file.
    virtual bool IsModified() const { return m_modified || !m_storedContent.empty(); }
    // Whether the structure or the settings changed since the last save.
    bool IsStructureModified() const { return m_modified; }
    virtual void SetModified(bool modified)
    {
        m_modified = modified;
        if (modified)
        {
            ++m_changeCount;
            ++m_structureCount;
        }
    }
    // Grows with every change of the project or of its unsaved content, so a
    // copy of the unsaved state can tell whether it is behind.
    unsigned long GetChangeCount() const { return m_changeCount; }
    // The same for changes of the structure and settings alone.
    unsigned long GetStructureCount() const { return m_structureCount; }
    virtual bool IsClosing() const { return m_closing; }
    virtual void SetClosing(bool closing) { m_closing = closing; }
    virtual bool ToBeDeleted(const wxString& filename);
    virtual wxString GetCurrentHTMLFilename() const { return m_currentHTMLFilename; }
    virtual void SetCurrentHTMLFilename(const wxString& f) { m_currentHTMLFilename = f; }
    virtual int GetFileFormat() const { return m_fileFormat; }
    virtual void SetFileFormat(int format) { m_fileFormat = format; }
    virtual wxString GetXmlEncoding() const { return m_xmlEncoding; }
    virtual void SetXmlEncoding(const wxString& encoding) { m_xmlEncoding = encoding; }

    virtual pmDocument* CreateRootNode();
    virtual pmDocument* CreateDataRootNode();
    virtual wxString GetProjectFolder() const;
    // The folder of the documents of a project whose index file that is.
    static wxString GetProjectFolderFor(const wxString& indexFile);
    // A name relative to a project folder made a path inside it.
    static wxString JoinPath(const wxString& folder, const wxString& name);
    virtual wxString GetFullPath(const wxString& name) const;
    virtual wxString GetHTMLPath() const { return m_htmlPath; }
    virtual void SetHTMLPath(const wxString& path) { m_htmlPath = path; }
    virtual wxString GenerateDocumentFilename(const wxString& prefix, const wxString& extension);
    // While the folder is listed (work that makes many documents at once,
    // an import), a new document's name is checked against one listing of
    // the project folder taken when it began, not against the disk name by
    // name. A file that appears there meanwhile is still never written over:
    // a save makes new files exclusively.
    void BeginFolderListing();
    void EndFolderListing() { m_listedNames.reset(); }
    virtual wxString GenerateHTMLFilename(const wxString& prefix, const wxString& extension);
    virtual wxString GenerateDocumentId();
    virtual wxString GenerateHTMLId();
    virtual void ResetHTMLId() { m_htmlIdCounter = 0; }

    virtual bool ExportHTMLOutputIndex(const wxString& filename);
    virtual bool ExportHTMLOutputToolbarHeader(wxTextOutputStream& stream);
    virtual bool ExportHTMLOutputToolbarFooter(wxTextOutputStream& stream);
    virtual bool ExportHTMLOutputFrontPage(const wxString& filename);
    virtual bool ExportHTMLGenerateNotes(pmDocument* doc, wxTextOutputStream& stream,
                                         const wxString& folder);

    virtual long GetCount();
    virtual long CountDocuments(pmDocument* doc, long counter);
    virtual wxConfigBase* CreatProjectConfig(const wxString& filename);
    virtual bool SortByTitle(pmDocument* doc, bool includeFolders);

    // The one check of a document's file name, used wherever documents get
    // their names and wherever their files are read, written, renamed or
    // deleted: true when the name stays inside the project folder (not
    // absolute, no "..", no leading "~", not the folder itself) and holds no
    // NUL or other control character.
    static bool IsSafeRelativeName(const wxString& name);
    // Whether the name holds a NUL or another control character, which no
    // file name of a project may hold.
    static bool HasControlCharacters(const wxString& name);

    // ---- where the program may write ----
    // The one place where a file the program writes, renames or deletes for
    // the project is resolved and checked. name is a document's file name
    // relative to folder (the project folder when empty) or a full path; it
    // must lie below folder by name (a full path: below the index's folder,
    // which holds the project folder), with no link on its way below folder
    // as far as it exists (writes never follow one); a link in the file's
    // own place counts only when it leads inside.
    // Returns the full path; empty when it may not be written, with problem
    // set to a sentence naming the document (when given) and the file.
    wxString ResolveWritePath(const wxString& name, const pmDocument* doc = nullptr,
                              wxString* problem = nullptr, const wxString& folder = wxString()) const;
    // The sentence that says why the file path (of doc, when given) below
    // within is not written: error ELOOP for a link on its way, EXDEV for a
    // path outside, anything else as a write's failure.
    static wxString DescribeWriteRefusal(const wxString& path, const pmDocument* doc, const wxString& within,
                                         int error);
    // Tells the writer that a save stopped whole, for the reason given.
    static void TellSaveStopped(const wxString& problem);
    // ResolveWritePath for a full path, the refusal told to the user
    // (logged as an error); true when path may be written.
    bool CheckWritePath(const wxString& path, const pmDocument* doc = nullptr) const;
    // The same check of a full path against bounds made once for many paths
    // (the outputs of one generation); safe to call from any thread.
    static bool AllowsWritePath(const wxString& path, const qsFolderBounds& within);
    // The same for a path just looked at with lstat: found is what was there,
    // null for nothing.
    static bool AllowsWritePath(const wxString& path, const qsFolderBounds& within, const struct stat* found);

    // XML index pieces appended to out, which goes to stream in large
    // pieces as it grows; a writer's false means a text could not be
    // converted or a write failed.
    bool WriteXMLProjectAttributes(std::string& out, const wxMBConv* conv, int level);
    bool WriteXMLDocuments(std::string& out, wxOutputStream& stream, const wxMBConv* conv, pmDocument* doc,
                           int level);

    // Why the last index read failed, when the reader could tell; shown with
    // the failure, empty otherwise.
    const wxString& GetIndexProblem() const { return m_indexProblem; }
    void SetIndexProblem(const wxString& problem) { m_indexProblem = problem; }

    // Whether a file name of the project folder is one the program keeps
    // there itself (the index and its backup, macros, generated help files).
    virtual bool IsProjectOwnFile(const wxString& name) const;

    // Numbers the data root subtree, then the project root subtree, in
    // pre-order from 1: the link keys of the next index written.
    void AssignLinkKeys();

    // ---- unsaved document content ----
    // Documents hand the content of their files here instead of writing
    // them; it reaches the files when the project is saved, so until then
    // every file of the project stays as it was at its last save. Keyed by
    // the document's file name relative to the project folder.
    void StoreContent(const wxString& filename, std::string bytes);
    const std::string* FindStoredContent(const wxString& filename) const;
    const std::map<wxString, std::string>& GetStoredContent() const { return m_storedContent; }
    void ForgetStoredContent(const wxString& filename);
    void DiscardStoredContent();
    // The content a document's file has for the project: the unsaved content
    // when there is, else the file's bytes (their stamp noted, see
    // FindFileStamp). For content that cannot be read, why says why.
    pmContentRead ReadContent(const wxString& filename, std::string& bytes, wxString* why = nullptr) const;
    bool ContentExists(const wxString& filename) const;
    // Whether a document file name is in use: by unsaved content, or by a
    // file that stays at the next save.
    bool IsNameTaken(const wxString& filename) const;
    // Gives a document's file a new name: new since the last save it is
    // renamed at once, else the new name gets the content at the next save
    // and the old one goes then. False when the file cannot be read.
    bool RenameDocumentFile(const wxString& from, const wxString& to);
    // The documents of both trees by file name.
    std::map<wxString, pmDocument*> MapDocumentsByFilename() const;
    // ---- files another program changes ----
    // The stamp of a document's file as its content was last read or saved
    // here; null when it was neither.
    const pmFileStamp* FindFileStamp(const wxString& filename) const;
    void NoteFileStamp(const wxString& filename, const pmFileStamp& stamp) const;
    void ForgetFileStamps() { m_fileStamps.clear(); }
    // Before a save replaces the file of doc at path (whose status now is
    // now, null when nothing is there): when the file changed since it was
    // read or saved here, asks the writer whether to keep it and read doc
    // again from it, replace it, or cancel the save; asked, when given,
    // says whether the question was asked.
    pmChangedFileAnswer CheckChangedOnDisk(pmDocument* doc, const wxString& path, const struct stat* now,
                                           bool* asked = nullptr);
    // A document whose file could not be read when the project was saved
    // under another name: it is not shown as an empty one there. why says
    // what stood in the way.
    void NoteUnreadableFile(const wxString& filename, const wxString& why);

    // Lists what is not saved, one line each, for the question before closing.
    wxString DescribeUnsavedChanges();
    // The names of the documents whose changed content is not saved (a save
    // skipped them), quoted.
    wxArrayString GetUnsavedDocumentNames();
    // Set while the project is being closed: a file that cannot be written
    // may then be left to the recovery copy.
    bool IsSavingToClose() const { return m_savingToClose; }
    // Set while the project's files are being written.
    bool IsSaving() const { return m_saving; }
    // Set when the user chose to close without saving what could not be
    // written; the close keeps the recovery copy.
    bool GetLeaveToRecovery() const { return m_leaveToRecovery; }
    void SetLeaveToRecovery(bool leave) { m_leaveToRecovery = leave; }
    // A recovery copy to open the project from: its index in place of the
    // file's, its unsaved content (taken over, not copied) and file lists.
    // Not owned; set only while the index is opened.
    void SetRecoveredState(pmRecoveryData* data) { m_recovered = data; }
    // Whether the index is opened from a recovery copy alone: a project that
    // was never saved has no file yet.
    bool OpensFromRecoveryAlone(const wxString& filename) const;

    // ---- one writer per project ----
    // Opened read-only, since another instance held the project for
    // editing: its own files (index, pages, notes, macros, keyword index)
    // are never saved from here; Save As makes a project of its own.
    bool IsReadOnly() const { return m_readOnly; }
    // why: the reason when it is not another instance's hold.
    void SetReadOnly(bool readOnly, const wxString& why = wxString())
    {
        m_readOnly = readOnly;
        m_readOnlyWhy = readOnly ? why : wxString();
    }
    // Takes over a lock taken for the project's index file (a lock not
    // held changes nothing).
    void AdoptLock(pmProjectLock& lock);
    bool HoldsLock() const { return m_lock.IsHeld(); }
    // Takes the lock of filename for opening it: true with readOnly set
    // when another instance holds it and the user chose to open it
    // read-only; false when the project is not to be opened (the user
    // said so, or this process has it open under another name). Runs that
    // only read their projects (see pmProjectManager::SetOpenReadOnly) take
    // no lock and open read-only. A lock file that cannot be used (a folder
    // in its place) opens the project read-only too, why saying so.
    static bool LockForOpening(const wxString& filename, pmProjectLock& lock, bool& readOnly,
                               wxString* why = nullptr);
    // Notes what the index file holds now, after it was read or written.
    void RememberIndexOnDisk(const wxString& filename) { m_indexStamp.Take(filename); }
    // The first step of every save to filename, before anything is written:
    // refuses the own index of a read-only project and an index that
    // another instance holds, and asks before replacing an index that
    // changed on disk since it was opened or last saved here. A name the
    // project holds no lock for yet gets one, kept once the save is done.
    bool PrepareSave(const wxString& filename);
    // The last step of a save to filename that went through.
    void CommitSave(const wxString& filename);
    // A save to a new name that did not go through lets its lock go.
    void AbandonSave() { m_newLock.Release(); }

    const wxArrayString& GetAddList() const { return m_addList; }
    const wxArrayString& GetDeleteList() const { return m_deleteList; }
    long GetNameCounter() const { return m_nameCounter; }
    pmProjectClientDataStore& GetClientDataStore() { return m_clientData; }

protected:
    wxString m_filename;
    wxString m_title;
    wxString m_author;
    int m_fileFormat;
    wxString m_xmlEncoding;
    wxString m_description;
    wxString m_htmlPath;
    pmDocument* m_projectRoot;
    pmDocument* m_dataRoot;
    bool m_modified;
    bool m_named;
    wxArrayString m_addList;
    wxArrayString m_deleteList;
    std::map<wxString, std::string> m_storedContent;
    std::unique_ptr<std::unordered_set<std::string>> m_listedNames;
    unsigned long m_changeCount = 0;
    unsigned long m_structureCount = 0;
    bool m_savingToClose = false;
    bool m_saving = false;
    bool m_leaveToRecovery = false;
    pmRecoveryData* m_recovered = nullptr;
    bool m_closing;
    long m_nameCounter;
    long m_htmlIdCounter;
    wxString m_currentHTMLFilename;
    pmProjectClientDataStore m_clientData;
    wxString m_indexProblem;
    // Tells other instances that this one has the project open, so that
    // none sweeps temporary files of a save in progress here.
    pmFolderHold m_hold;
    qsWriteRoot m_writeRoot;
    // Tells other instances that this one edits the project.
    pmProjectLock m_lock;
    // Taken by a save to a name not held yet (a first save, Save As).
    pmProjectLock m_newLock;
    bool m_readOnly = false;
    wxString m_readOnlyWhy;
    pmIndexStamp m_indexStamp;
    // Kept by reads, which do not change the project otherwise.
    mutable std::map<wxString, pmFileStamp> m_fileStamps;
    std::map<wxString, wxString> m_unreadableFiles;
};

#endif
