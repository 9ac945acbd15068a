#ifndef QS_FRAMEWORK_PMDOCVIEW_H
#define QS_FRAMEWORK_PMDOCVIEW_H

// Documents and views: the nodes of a project's document tree and the
// objects that show one document in a container window.

#include "framework/pmattributes.h"

#include <functional>
#include <string>

#include <wx/datetime.h>
#include <wx/event.h>
#include <wx/list.h>
#include <wx/object.h>
#include <wx/treebase.h>

class pmProject;
class pmView;
class pmContainerWindow;
class pmMultiDocumentContainerWindow;
class pmFrame;
class wxMenu;
class wxTextOutputStream;
class wxWindow;

// How reading a document's content ended (pmproject.h defines it).
enum pmContentRead : int;

// Bits of the flags of DeleteDocument: 2 gives up the content files too.
enum
{
    pmDELETE_OBJECTS = 1,
    pmDELETE_FILES = 2
};

class pmDocument : public wxObject
{
    wxDECLARE_ABSTRACT_CLASS(pmDocument);

public:
    explicit pmDocument(const wxString& title = wxEmptyString);
    ~pmDocument() override;

    virtual bool CreateNewDocument() { return true; }
    virtual bool RemoveFile() { return true; }
    virtual bool DeleteDocument(int flags);
    virtual bool Save() { return true; }

    virtual bool SaveAs(const wxString& oldFolder, const wxString& newFolder);
    virtual bool Load() { return true; }

    // The content of the document's file as its project has it: the unsaved
    // content the project holds, else the file's bytes.
    pmContentRead ReadContent(std::string& bytes) const;
    // Hands new content for the document's file to the project, which
    // writes it when the project is saved. False without a project or a
    // file name inside the project folder.
    bool StoreContent(std::string bytes);
    // The bytes the document's file would hold now; false when there is
    // nothing to give (not loaded, no file, text the file cannot hold).
    virtual bool SerializeContent(std::string&) { return false; }
    // Hands the edits of a shown, modified document to its project without
    // ending them, so that the recovery copy holds them.
    bool StoreShownEdits();
    // The shown text is back at what the document had when it was last read
    // or handed over (the writer undid the edits since): the document is no
    // longer modified, and the content the project holds for its file is
    // made to agree, so that neither the save nor the recovery copy keeps an
    // edit that was taken back.
    void ReturnToSavePoint();
    // Replace All on a document no view shows. The member that holds the
    // text a writer edits (a page's body, a note's text), null for a
    // document without one.
    virtual wxString* GetReplaceableText() { return nullptr; }
    // That text, read for the purpose when it is not in memory; false when
    // the document has none or it cannot be read.
    bool ReadReplaceableText(wxString& text);
    // Takes text over as the document's new text: an edit like any other,
    // handed to the project as a save hands it, so that the recovery copy
    // and the project's save take it. text is left empty.
    bool TakeReplaceableText(wxString& text);
    // Whether the document has changes that are not saved into its file:
    // edits not handed over yet, or content the project holds unsaved.
    bool HasUnsavedChanges() const;
    virtual pmDocument* Clone() { return nullptr; }
    virtual pmDocument* DeepClone();
    virtual bool EnumerateAttributes(pmVariantArray& values);
    // Folds in every value EnumerateAttributes lists but the parent's
    // number (the nesting tells it), without listing them.
    virtual void HashAttributes(pmAttributeHash& hash) const;
    virtual bool RecogniseAttribute(const wxVariant& value);
    virtual bool WriteHTMLFile(const wxString& path);
    virtual long SearchContent(const wxString& text, long, int flags);
    virtual wxMenu* CreateMenu();
    virtual bool CanCut();
    virtual bool CanCopy();
    virtual bool CanDelete();
    virtual bool CanPaste(pmDocument* parent, pmDocument* before);
    virtual int GetPastePreference(pmDocument* doc);
    virtual bool Cut();
    virtual bool Copy();
    virtual bool Delete();
    virtual bool Paste(pmDocument* parent, pmDocument* before);
    virtual bool ProvidesPreview() const { return false; }
    virtual wxString GetPreviewHTML(const wxString& link);
    virtual bool Link(pmDocument* parent, pmDocument* before);
    virtual bool Unlink();
    virtual bool Detach();
    virtual bool DoDetach();
    virtual bool Attach(pmDocument* parent, pmDocument* before, pmProject* project, int flags);
    virtual bool DoAttach(pmProject* project, int flags);
    virtual bool CopyOriginalFile();
    virtual bool AddChild(pmDocument* child, pmDocument* before);
    virtual bool RemoveChild(pmDocument* child);
    virtual bool IsDescendant(pmDocument* doc) const;
    virtual const pmDocument* GetViewableDocument() const;
    virtual pmDocument* GetViewableDocument();
    virtual bool DeleteChildren(int flags);
    virtual pmView* CreateViewObject() const;
    virtual bool GenerateHTMLHeader(wxTextOutputStream& stream);
    virtual bool GenerateHTMLFooter(wxTextOutputStream& stream);
    virtual bool GenerateHTMLHeading(wxTextOutputStream& stream);
    virtual bool GenerateHTMLBody(wxTextOutputStream& stream, bool flag) = 0;
    virtual bool SortChildren();
    virtual bool IsDisplayed() { return m_view != nullptr; }
    virtual bool IsFolder() { return false; }
    virtual bool IsTransient() const { return m_transient; }
    virtual void SetTransient(bool transient) { m_transient = transient; }
    virtual void SetViewable(bool viewable) { m_viewable = viewable; }
    virtual bool IsViewable() const { return m_viewable; }
    virtual void SetTitleMode(int mode) { m_titleMode = mode; }
    virtual int GetTitleMode() const { return m_titleMode; }
    virtual wxString GetIconName() const { return m_iconName; }
    virtual wxString GetSmallHTMLIconName() const;
    virtual wxString GetParentPath() const;
    virtual void SetUseFileNameAsTitle(bool use);
    virtual bool GetUseFileNameAsTitle() const;

    // Naming, type and file.
    const wxString& GetName() const { return m_title; }
    void SetName(const wxString& name, bool force = false);
    wxString GetEffectiveName() const;
    const wxString& GetTypeName() const { return m_typeName; }
    void SetTypeName(const wxString& name) { m_typeName = name; }
    void SetIconName(const wxString& name) { m_iconName = name; }
    const wxString& GetFilename() const { return m_filename; }
    void SetFilename(const wxString& filename);
    // The content file's path; empty for a document without a project, and
    // for one whose file name leads outside the project folder, unless its
    // kind links an outside file by design (CanLinkOutsideFile).
    wxString GetFullPath() const;
    // Whether this kind of document may name a file outside the project
    // folder (an image note linking a picture). Such a file is only read: it
    // is never written, renamed or deleted by the project.
    virtual bool CanLinkOutsideFile() const { return false; }
    // Whether the file name is one inside the project folder
    // (pmProject::IsSafeRelativeName): only such a file is written, renamed or
    // deleted.
    bool HasFileInProject() const;
    // The file name an index gave that the check refused (the document then
    // has none); empty otherwise.
    const wxString& GetRefusedFilename() const { return m_refusedFilename; }
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified);
    // Grows with every edit of any document (each SetModified(true)), so
    // that a command can tell whether it is still the last change made.
    static unsigned long GetEditSequence() { return sm_editSequence; }
    bool IsLoaded() const { return m_loaded; }
    void SetLoaded(bool loaded) { m_loaded = loaded; }
    // Why the document's file could not be read when it was last loaded (a
    // folder in its place, permission denied); empty when it could. Such a
    // document is not shown as an empty one that takes edits.
    const wxString& GetUnreadableReason() const { return m_unreadable; }
    // Reads the document's file again, giving up what was changed here: the
    // writer chose the file as another program left it.
    void ReloadFromFile();

    // Tree.
    wxList& GetChildren() { return m_children; }
    const wxList& GetChildren() const { return m_children; }
    pmDocument* GetParent() const { return m_parent; }
    void SetParent(pmDocument* parent) { m_parent = parent; }
    // Each searches the parent's list for the document: it costs the number
    // of its siblings.
    pmDocument* FindPreviousSibling() const;
    pmDocument* FindNextSibling() const;
    // The siblings those searches have looked through in this process, all
    // threads together: whether a walk of the tree stays in proportion to
    // the tree.
    static size_t SiblingsSearched();

    // Project.
    pmProject* GetProject() const { return m_project; }
    void SetProject(pmProject* project) { m_project = project; }
    void PurgeFiles(pmProject* project);

    // Display.
    pmView* GetView() const { return m_view; }
    void SetView(pmView* view) { m_view = view; }
    void HideDocument();
    wxTreeItemId GetTreeItem() const { return m_treeItem; }
    void SetTreeItem(const wxTreeItemId& item) { m_treeItem = item; }
    void UpdateTreeItem();
    long GetListItem() const;
    void SetListItem(long) {}

    const wxDateTime& GetCreationDate() const { return m_creationDate; }
    void SetCreationDate(const wxDateTime& date) { m_creationDate = date; }
    long GetId() const { return m_id; }
    void SetId(long id) { m_id = id; }
    long GetParentId() const { return m_parentId; }
    void SetParentId(long id) { m_parentId = id; }
    bool GetLocked() const { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }
    bool GetOwnsFile() const { return m_ownsFile; }
    void SetOwnsFile(bool owns) { m_ownsFile = owns; }

    // Key that links a record to its parent's inside one index file; given
    // by the project before it writes, so files come out the same each time.
    long GetLinkKey() const { return m_linkKey; }
    void SetLinkKey(long key) { m_linkKey = key; }

    // What a help book's contents says of the document beyond its name and
    // target, kept from an imported book to be written back: its further
    // entry parameters, one "name=value" a line, and for a folder whether it
    // stands in the contents as a heading (a name with no page) instead of
    // only grouping its children.
    const wxString& GetContentsParams() const { return m_contentsParams; }
    void SetContentsParams(const wxString& params) { m_contentsParams = params; }
    bool IsContentsHeading() const { return m_contentsHeading; }
    void SetContentsHeading(bool heading) { m_contentsHeading = heading; }

    void CopyObject(const pmDocument& other);
    wxString GetHTMLIconName(const wxString& key) const;

protected:
    // ---- the steps the documents whose content the project holds share ----
    // A new document's file: a fresh numbered name in the project, registered
    // as added and, with unqueue, no longer to be deleted. False without a
    // project.
    bool StartNewFile(const wxString& prefix, const wxString& extension, bool unqueue = true);
    // CreateNewDocument of a note: its new file, the note marked modified and
    // loaded, then its first content: with copyOriginal the content of the
    // note it was copied from when there is one, else its own (Save).
    bool CreateNoteFile(const wxString& prefix, const wxString& extension, bool copyOriginal);
    // Save: the view hands its data over, and loaded content goes to the
    // project, which writes it when it is saved. A document that is not
    // loaded, and with noFileIsSaved one without a file name, has nothing to
    // hand over (true). unwritable tells why the content has no bytes (null:
    // nothing). Afterwards the document is not modified; with release (which
    // empties the content) it is not loaded either, so it is read again when
    // next needed.
    bool SaveToProject(bool noFileIsSaved, const std::function<void()>& release,
                       const std::function<void()>& unwritable = nullptr);
    // How Load differs between those documents; LoadFromProject runs the
    // shared steps.
    struct LoadSteps
    {
        // A document without a file name has nothing to read: Load fails,
        // or with this succeeds, the document counted as loaded.
        bool loadedWithoutFile = false;
        // ... and then also as not modified.
        bool unmodifiedWithoutFile = false;
        // A missing file gives empty content (clear); with this the
        // document counts as loaded and not modified, else its flags stay.
        bool missingFileLoads = false;
        // Empties the content.
        std::function<void()> clear;
        // Takes the bytes as the content; false when they cannot be decoded.
        std::function<bool(const std::string&)> take;
        // What a failed read (decoding false) or decode does besides
        // answering false; null leaves content and flags as they are. A
        // failed read has its reason in GetUnreadableReason.
        std::function<void(bool decoding)> failed;
    };
    bool LoadFromProject(const LoadSteps& steps);
    // The content of the file this document is a copy of, as the project it
    // comes from has it; false when there is none to read.
    bool ReadCopySource(std::string& bytes);
    // Puts the note's own file on the project's delete list.
    void QueueOwnFileForDeletion();

    void InternalSetName(const wxString& name, bool force);
    void InternalSetFilename(const wxString& filename);
    // A file name read from an index: taken when it passes the name check
    // (or names an outside file this kind may link); otherwise the document
    // stays without its file, and the log says so.
    void SetStoredFilename(const wxString& filename);
    void InternalSetModified(bool modified);

    bool m_modified;
    bool m_loaded;
    // Edits made (every SetModified(true)) and the count at the last hand-over.
    unsigned long m_editCount = 0;
    unsigned long m_storedEditCount = 0;
    static unsigned long sm_editSequence;
    wxString m_title;
    wxString m_typeName;
    wxString m_iconName;
    wxString m_filename;
    wxString m_copySourcePath;
    wxString m_refusedFilename;
    wxString m_unreadable;
    pmView* m_view;
    wxTreeItemId m_treeItem;
    wxList m_children;
    pmDocument* m_parent;
    pmProject* m_project;
    wxDateTime m_creationDate;
    int m_titleMode;
    long m_id;
    long m_parentId;
    bool m_locked;
    bool m_transient;
    bool m_ownsFile;
    bool m_viewable;
    long m_linkKey;
    wxString m_contentsParams;
    bool m_contentsHeading = false;
};

// A name made safe for use inside HTML markup.
wxString pmEscapeHTMLText(const wxString& text);

// Orders a pmVariantArray by name, ignoring case.
int pmCompareVariants(wxVariant** a, wxVariant** b);

class pmView : public wxEvtHandler
{
    wxDECLARE_ABSTRACT_CLASS(pmView);

public:
    explicit pmView(const wxString& name);
    ~pmView() override;

    virtual bool Activate() = 0;
    virtual bool Deactivate(bool hide) = 0;
    virtual bool SaveBeforeUndisplay(pmDocument*) { return true; }
    virtual void ShowChildDocument(pmDocument*) {}
    virtual bool TransferDataToDocument(pmDocument*) { return true; }
    virtual bool TransferDataToView(pmDocument*) { return true; }
    virtual bool CreateWindows(pmContainerWindow* container) = 0;
    virtual bool DestroyWindows(pmContainerWindow* container) = 0;
    virtual bool SetFocus() = 0;
    virtual bool OnChangeTitle(const wxString& title);
    virtual void RefreshTitle();
    // The document's text as shown is what it now holds (read, or handed
    // over): an editor that tracks a save point sets it here.
    virtual void SetSavePoint() {}
    virtual void RefreshHeader();
    virtual void RefreshAppearance();
    virtual bool EditTitle();
    virtual bool EndEditTitle();
    virtual bool Dock() { return true; }
    virtual bool Undock() { return true; }
    virtual bool CanImport() const { return false; }
    virtual bool Import(wxWindow*) { return false; }
    virtual bool ShowProperties(wxWindow*) { return false; }
    virtual bool CanShowProperties() const { return false; }

    const wxString& GetName() const { return m_name; }
    pmDocument* GetDocument() const { return m_document; }
    void SetDocument(pmDocument* doc) { m_document = doc; }
    wxWindow* GetWindow() const { return m_window; }
    wxWindow* GetToolbar() const { return m_toolbar; }
    pmContainerWindow* GetContainerWindow() const { return m_containerWindow; }
    void SetContainerWindow(pmContainerWindow* container) { m_containerWindow = container; }
    bool GetDocked() const { return m_docked; }
    void SetDocked(bool docked) { m_docked = docked; }
    pmFrame* GetUndockedFrame() const { return m_undockedFrame; }
    void SetUndockedFrame(pmFrame* frame) { m_undockedFrame = frame; }

    wxWindow* GetFrame() const;
    pmMultiDocumentContainerWindow* GetMultiDocumentContainerWindow();

    static wxList& GetViews() { return sm_views; }

protected:
    wxString m_name;
    pmDocument* m_document;
    wxWindow* m_window;
    wxWindow* m_toolbar;
    pmContainerWindow* m_containerWindow;
    bool m_docked;
    pmFrame* m_undockedFrame;

    static wxList sm_views;
};

#endif
