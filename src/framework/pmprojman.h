#ifndef QS_FRAMEWORK_PMPROJMAN_H
#define QS_FRAMEWORK_PMPROJMAN_H

// The process-wide project manager: projects, document types, views, the
// project tree and search list, the tree clipboard and the messages.

#include "framework/pmdocview.h"

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dynarray.h>
#include <wx/filehistory.h>
#include <wx/fdrepdlg.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/icon.h>
#include <wx/imaglist.h>
#include <wx/list.h>

#include <map>
#include <string>
#include <vector>

class pmDocumentTemplate;
class pmProject;
class pmRecoveryKeeper;
struct pmRecoveryCopy;
class pmRootDocument;
class pmSearchData;
class pmTreeCtrl;
class pmSearchReportCtrl;
class pmWorkspace;
class wxAuiManager;
class wxAuiNotebook;
class wxConfigBase;
class wxDC;
class wxFrame;
class wxHtmlEasyPrinting;
class wxMenuBar;
class wxSplitterWindow;
class wxToolBar;
class wxUITheme;

class pmProjectManager : public wxObject
{
    wxDECLARE_DYNAMIC_CLASS(pmProjectManager);

public:
    pmProjectManager();
    ~pmProjectManager() override;

    // ---- virtual operations (hooks have harmless defaults) ----
    virtual pmMultiDocumentContainerWindow* GetMultiDocumentContainerWindowForFrame(wxFrame* frame);
    // mode 1 gives the viewable document of the selected tree item; any
    // other mode the item's own document.
    virtual pmDocument* GetSelectedDocument(int mode) const;
    // The document the menu, tool and tree commands act on.
    pmDocument* SelectedForCommand() const { return GetSelectedDocument(2); }
    virtual pmProject* GetSelectedProject() const;
    virtual wxString GetAppTitle() const { return m_appTitle; }
    virtual wxString GetAppDir() const { return m_appDir; }
    virtual wxString GetAppURL() const { return m_appURL; }
    virtual wxIcon GetAppIcon() const { return m_appIcon; }
    virtual wxString GetProjectExtension() const { return m_projectExtension; }
    virtual bool Initialize(const wxString& appDir);
    virtual void Cleanup();
    virtual bool SaveConfig(wxConfigBase& config);
    virtual bool LoadConfig(wxConfigBase& config);
    virtual bool InitializeRoot();
    virtual wxFrame* GetMainFrame() const;
    // Puts a line into the main frame's status bar (empty clears it).
    void SetStatusMessage(const wxString& text);
    virtual pmFrame* CreateMainFrame(int id, const wxString& title, const wxIcon& icon, long style);
    virtual bool CreateMainFrameElements(pmFrame* frame, int flags);
    virtual wxMenuBar* CreateMenuBar(wxFrame* frame, bool mainFrame);
    virtual wxToolBar* CreateToolBar(wxFrame* frame, bool mainFrame);
    virtual wxWindow* CreateOutputWindow(wxFrame* frame, wxWindow* parent);
    virtual pmDocument* CreateNewDocument(const wxString& title, wxClassInfo* info,
                                          pmDocument* parent,
                                          pmMultiDocumentContainerWindow* where,
                                          const wxString& name);
    virtual pmDocument* CreateNewDocument(const wxString& title, pmDocumentTemplate* temp,
                                          pmDocument* parent,
                                          pmMultiDocumentContainerWindow* where,
                                          const wxString& name);
    virtual bool DeleteDocument(pmDocument* doc);
    virtual bool AddView(pmView* view);
    virtual bool RemoveView(pmView* view);
    virtual bool AddTemplate(pmDocumentTemplate* temp);
    virtual pmDocumentTemplate* FindTemplateByInfo(wxClassInfo* info);
    virtual pmDocumentTemplate* FindTemplateByType(const wxString& typeName);
    virtual pmDocumentTemplate* FindTemplateByExtension(const wxString& extension);
    virtual pmDocumentTemplate* FindTemplateByDisplayName(const wxString& displayName);
    virtual void ClearTemplates();
    virtual bool IsProjectFilenameUsed(const wxString& filename) const;
    virtual bool AddProject(pmProject* project);
    virtual bool RemoveProject(pmProject* project);
    virtual bool ProjectExists(pmProject* project);
    virtual bool SaveProjects();
    virtual bool LoadProjects();
    virtual bool LoadLastProject();
    virtual bool ExpandDocument(pmTreeCtrl* tree, pmDocument* doc, int levels);
    virtual bool AssociateDocument(pmTreeCtrl* tree, pmDocument* doc, pmDocument* parent);
    virtual bool AssociateDocument(pmDocument* doc, pmDocument* parent);
    virtual bool CollapseDocument(pmTreeCtrl*, pmDocument*) { return true; }
    virtual bool CollapseDocument(pmDocument*) { return true; }
    virtual bool InsertDocument(pmTreeCtrl* tree, pmDocument* doc, pmDocument* parent);
    // Items are made when their parent is first expanded: these make the
    // items of a document's children, and every item on the way down to a
    // document (an invalid id when the document is not in the tree at all).
    void MakeChildItems(pmTreeCtrl* tree, pmDocument* doc);
    wxTreeItemId MakeTreeItem(pmDocument* doc);
    virtual bool ClearAllDocuments();
    virtual bool ClearAllViews();
    virtual void RefreshTitles();
    virtual void RefreshDocumentIcon(pmDocument* doc);
    virtual void RefreshAppearance();
    virtual bool OnHelp(const wxString&, wxWindow*) { return false; }
    virtual bool OnLinkClicked(const wxString&) { return false; }
    virtual wxMenu* CreateDocumentContextMenu(pmDocument* doc);
    virtual bool DisplayDocument(pmDocument* doc, pmMultiDocumentContainerWindow* where,
                                 bool selectInTree, pmDocument* treeDoc);
    virtual bool DisplayDocument(pmDocument* doc, bool selectInTree, pmDocument* treeDoc);
    virtual bool UndisplayDocument(pmDocument* doc, pmMultiDocumentContainerWindow* where,
                                   bool keepView, bool destroyUndockedFrame, bool hide);
    virtual bool ShowDocument(pmDocument* doc, bool selectInTree, pmDocument* child);
    virtual bool Dock(pmDocument* doc);
    virtual bool Undock(pmDocument* doc, wxRect* rect);
    virtual bool CanToggleDocking(pmView* view) const;
    virtual void AdjustUI() {}
    virtual void UpdateViewLayouts();
    virtual bool PrintOrPreviewDocument(pmDocument* doc, bool print, bool wholeSubtree,
                                        int exportFlags, wxArrayInt* ids);
    virtual bool DoPrintOrPreviewDocument(pmDocument* doc, wxTextOutputStream& stream,
                                          bool recurse, wxArrayInt* ids);
    virtual bool CutNote(pmDocument* doc);
    virtual bool DeleteNote(pmDocument* doc);
    // The question every way of deleting asks first (menus, toolbars, the
    // tree's context menu and Delete key): it names the document and how
    // many documents below it go with it. True when the writer agreed.
    virtual bool ConfirmDeleteNote(pmDocument* doc);
    virtual bool CopyNote(pmDocument* doc);
    virtual bool RenameDocument(pmDocument* doc);
    virtual pmDocument* PasteNote(pmDocument* parent, pmDocument* before);
    virtual bool CanPasteNote(pmDocument* parent, pmDocument* before);
    virtual bool CanCutNote(pmDocument* doc);
    virtual bool CanDeleteNote(pmDocument* doc);
    virtual bool CanCopyNote(pmDocument* doc);
    virtual bool CanRenameDocument(pmDocument* doc);
    virtual void ClearClipboard();
    virtual bool CanSortChildren() const;
    virtual bool SortChildren();
    virtual void ClearClipboardIfFromProject(pmProject* project);
    virtual void SetClipboard(pmDocument* doc);
    virtual bool CanImport() const;
    virtual bool Import(wxWindow* parent);
    virtual bool CanExplore() { return false; }
    virtual bool Explore();
    virtual bool CanViewProjectProperties();
    virtual bool ViewProjectProperties(wxWindow* parent);
    virtual bool CanExportHTML();
    virtual bool ExportHTML();
    virtual wxString GetHTMLIconName(const wxString& artName);
    virtual void AssignIdentifiers();
    virtual pmDocument* FindDocumentById(long id);
    // The question after a file could not be written (error: the system's
    // error of the failed write, told as the reason); pmSAVE_RETRY,
    // pmSAVE_CONTINUE (skip it) or pmSAVE_CANCEL.
    virtual int OnDocumentSaveFailure(pmDocument* doc, const wxString& filename, int error);
    virtual int OnProjectSaveFailure(pmProject* project, const wxString& filename, int error);
    virtual pmProject* Open(const wxString& filename, bool closeOthers);
    virtual bool Open(bool closeOthers);
    virtual bool Save(bool noQuestions);
    virtual bool SaveModifiedAll();
    virtual bool SaveAs();
    virtual bool New(bool closeOthers);
    virtual pmProject* New(const wxString& filename, bool closeOthers);
    virtual bool CloseProject();
    virtual bool Close(bool force);
    virtual bool Print();
    virtual bool CanPrint() const;
    virtual bool PrintPreview();
    virtual bool PageSetup();
    virtual bool EditTitle(pmContainerWindow* container);
    virtual bool EditTitle(pmMultiDocumentContainerWindow* where);
    virtual bool TreePasteBefore();
    virtual bool TreePasteAfter();
    virtual bool TreePasteAsChild();
    virtual bool TreeSwapPrevious() { return false; }
    virtual bool TreeSwapNext() { return false; }
    virtual bool TreeCut();
    virtual bool TreeCopy();
    virtual bool TreeDelete();
    virtual bool TreeRename();
    virtual bool TreeCanPasteBefore();
    virtual bool TreeCanPasteAfter();
    virtual bool TreeCanPasteAsChild();
    virtual bool TreeCanSwapPrevious() { return false; }
    virtual bool TreeCanSwapNext() { return false; }
    virtual bool TreeCanCut();
    virtual bool TreeCanCopy();
    virtual bool TreeCanDelete();
    virtual bool TreeCanRename();
    virtual bool Search(const wxString& text);
    virtual bool SearchFirst();
    virtual bool SearchLast();
    virtual bool SearchNext();
    virtual bool SearchPrevious();
    virtual bool DisplaySearchItem(const pmSearchData& item);
    virtual bool CanSearch() const;
    virtual bool CanSearchFirst() const;
    virtual bool CanSearchLast() const;
    virtual bool CanSearchNext() const;
    virtual bool CanSearchPrevious() const;
    virtual bool SearchOptions(wxWindow*) { return false; }
    virtual wxList& GetSearchResults() { return m_searchResults; }
    virtual wxObjectListNode* GetSearchPosition() const { return m_searchPosition; }
    virtual void SetSearchPosition(wxObjectListNode* node) { m_searchPosition = node; }
    virtual bool RemoveFromSearchResults(wxObject* object);
    virtual void ClearSearchResults();
    virtual bool AddSearchItem(const pmSearchData& item);
    virtual bool NewDocument(wxWindow* parent, pmMultiDocumentContainerWindow* where);
    virtual pmDocument* NewDocument(wxClassInfo* info, pmMultiDocumentContainerWindow* where,
                                    const wxString& name, int flags);
    virtual pmDocument* NewDocument(pmDocumentTemplate* temp,
                                    pmMultiDocumentContainerWindow* where,
                                    const wxString& name, int flags);
    virtual bool CanCreateNewDocument();
    virtual pmDocument* DetermineParentForNewNote() const;
    virtual bool PreviousDocument(pmMultiDocumentContainerWindow* where);
    virtual bool NextDocument(pmMultiDocumentContainerWindow* where);
    virtual bool DeleteDocument(pmMultiDocumentContainerWindow* where);
    virtual bool CanPasteNewNote(pmMultiDocumentContainerWindow* where);
    virtual pmDocument* PasteNewNote(pmMultiDocumentContainerWindow* where);
    virtual bool AddIcon(const wxString& name, const wxIcon& icon);
    virtual int FindIconIndex(const wxString& name) const;
    // The image of a tree item or list row for an icon name: none while no
    // icon is registered, since an empty image list has nothing to draw.
    int ItemImageFor(const wxString& name) const
    {
        return m_imageList.GetImageCount() > 0 ? FindIconIndex(name) : -1;
    }
    virtual int MsgBox(const wxString& message, const wxString& caption, long style,
                       wxWindow* parent, int x, int y);
    virtual long ExecuteFile(const wxString& command, wxWindow* parent);
    virtual pmFrame* CreateUndockedFrame(wxRect* rect);
    virtual pmProject* CreateProject();
    virtual pmRootDocument* CreateRootNode();
    virtual bool GetConfigValue(const wxString&, wxVariant&) { return false; }

    // The frame the user works in: the first frame from the active window
    // upwards, else the main frame; its client area and current container.
    wxFrame* GetCurrentFrame() const;
    pmMultiDocumentContainerWindow* GetCurrentMultiDocumentContainerWindow();
    pmContainerWindow* GetCurrentContainerWindow();

    // Settings: from the attached store when there is one, else from the hook
    // above. The typed readers leave the variable as it is for an absent key.
    bool GetConfigValue(const wxString& key, bool& value);
    bool GetConfigValue(const wxString& key, wxString& value);
    bool GetConfigValue(const wxString& key, long& value);
    bool GetConfigValue(const wxString& key, int& value);
    bool GetConfigValueBool(const wxString& key, bool defaultValue);
    wxString GetConfigValueString(const wxString& key, const wxString& defaultValue);
    long GetConfigValueLong(const wxString& key, long defaultValue);
    int GetConfigValueInt(const wxString& key, int defaultValue);
    wxVariant GetConfigValueVariant(const wxString& key, const wxVariant& defaultValue);
    bool SetConfigValue(const wxString& key, bool value);
    bool SetConfigValue(const wxString& key, const wxString& value);
    bool SetConfigValue(const wxString& key, long value);
    bool SetConfigValue(const wxString& key, int value);
    bool SaveConfig();
    bool LoadConfig();
    void ClearFileHistory();
    // The main window's place on a screen whose client area is given, when
    // no setting says otherwise.
    static wxRect DefaultMainWindowRect(const wxRect& clientArea);
    virtual wxString GetFrameTitle(pmDocument* doc);
    virtual void OnCompleteSearch() {}
    virtual wxFont GetStandardFont(int kind);
    virtual wxColour GetStandardColour(int kind);
    virtual wxString GetStandardTerminology(int kind, bool capitalise);
    virtual void OnSelProject(pmProject*) {}
    virtual pmDocument* FindNextDocument(pmDocument* doc, pmDocument* stop) const;
    virtual pmDocument* FindNextSibling(pmDocument* doc) const;
    virtual pmDocument* FindFirstChild(pmDocument* doc) const;
    virtual pmDocument* FindPreviousDocument(pmDocument* doc) const;
    virtual pmDocument* FindPreviousSibling(pmDocument* doc) const;
    virtual pmDocument* FindLastChild(pmDocument* doc) const;
    virtual int CompareItems(pmDocument* a, pmDocument* b, int column);
    virtual bool TileBitmap(wxRect& rect, wxDC& dc, wxBitmap& bitmap);
    virtual bool ViewHTMLFile(const wxString& path);
    // The frame manager takes the theme's dock art while a theme is enabled.
    virtual bool SetDockArt();

    // Moves a document as a drag in the project tree does: as the last child
    // of the target when it takes children, else before it. Nothing is cut
    // when the paste would be refused; the document pasted, or null.
    virtual pmDocument* DragMoveDocument(pmDocument* doc, pmDocument* target);
    // The same move to a given place: as a child of parent before "before"
    // (null: at the end). A paste refused after the cut puts the document
    // back where it was.
    virtual pmDocument* DragMoveDocument(pmDocument* doc, pmDocument* parent, pmDocument* before);

    // Asks for a file to open or a new project file; the headless default
    // gives an empty name, the windowed manager shows the toolkit's dialogs.
    virtual wxString AskOpenProjectFilename();
    virtual wxString AskNewProjectFilename();
    virtual wxString AskSaveProjectFilename(const wxString& title, const wxString& current);
    // Lets the user pick entries of a list; selections holds the preselected
    // entries and receives the chosen ones. False when cancelled; the
    // headless default cancels.
    virtual bool AskMultipleChoice(const wxString& message, const wxString& caption,
                                   const wxArrayString& choices, wxArrayInt& selections,
                                   wxWindow* parent);
    // Text-entry question; returns the default when nobody can answer.
    virtual wxString AskText(const wxString& message, const wxString& caption,
                             const wxString& defaultValue);
    // Asks for a folder: the toolkit's folder dialog where windows run,
    // otherwise the prompt seam's file question (scripted in tests, no
    // answer in batch runs). Empty when cancelled.
    virtual wxString AskFolder(const wxString& title, const wxString& start);

    // ---- recovery copies ----
    // The keeper of this run's recovery copies; switched off until a folder
    // is given.
    pmRecoveryKeeper& GetRecovery() { return *m_recovery; }
    // Whether opening a project offers the copy an ended run left for it.
    void SetOfferRecovery(bool offer) { m_offerRecovery = offer; }
    bool GetOfferRecovery() const { return m_offerRecovery; }
    // Hands the edits of shown documents to their projects and brings the
    // recovery copy of every project with unsaved changes up to date.
    virtual void UpdateRecoveryCopies();
    // After a project was saved, or its changes were given up.
    virtual void OnProjectSaved(pmProject* project);
    virtual void OnProjectChangesDiscarded(pmProject* project);
    // A project closes with changes that could not be saved: they are kept
    // in its recovery copy. False when the copy could not be written and the
    // user keeps the project open.
    virtual bool LeaveToRecovery(pmProject* project);
    // A close nobody can refuse (the session ends): every unsaved change of
    // every project goes to its recovery copy, and the projects are left
    // without a question and without touching their files.
    virtual void LeaveAllToRecovery();
    // Whether LeaveAllToRecovery runs: nothing may ask the user then.
    bool IsLeavingAllToRecovery() const { return m_leavingAllToRecovery; }
    // Offers the copies that ended runs left for projects not open; true
    // when it opened one.
    virtual bool OfferLeftRecoveryCopies(bool closeOthers);
    // Asks whether to bring back a copy, number of count left for the
    // project (newest first): 1 bring it back, 0 discard it, -1 decide later
    // (the copy stays). Without canBringBack another copy is being brought
    // back, and this one can only be kept or discarded.
    virtual int AskRecovery(const wxString& projectFile, const pmRecoveryCopy& copy,
                            size_t number = 1, size_t count = 1, bool canBringBack = true);
    // The bytes of a file as the open project it belongs to holds them (its
    // unsaved content), else as the file holds them. False when unreadable.
    bool ReadProjectContent(const wxString& path, std::string& bytes);
    // Whether an open project holds content for a file of that path that is
    // not written yet: projects sharing a folder must not both take the name.
    bool IsFileWaiting(const wxString& path) const;

    // ---- plain accessors ----
    pmRootDocument* GetRootNode() const { return m_rootNode; }
    wxList& GetProjects() { return m_projects; }
    wxList& GetViews() { return m_views; }
    wxList& GetDocumentTemplates() { return m_templates; }
    wxFileHistory& GetFileHistory() { return m_fileHistory; }
    // Adds a project to the recent list unless this run keeps none. A batch
    // run keeps none: on GTK the list is the desktop's, kept in the home folder.
    void AddToRecentFiles(const wxString& filename)
    {
        if (m_keepRecentFiles)
            m_fileHistory.AddFileToHistory(filename);
    }
    void SetKeepRecentFiles(bool keep) { m_keepRecentFiles = keep; }
    // A run that only reads its projects (generation from the command line)
    // opens them read-only, takes no lock and asks nothing about a holder.
    void SetOpenReadOnly(bool readOnly) { m_openReadOnly = readOnly; }
    bool GetOpenReadOnly() const { return m_openReadOnly; }
    wxArrayString& GetProjectFiles() { return m_projectFiles; }
    wxImageList& GetImageList() { return m_imageList; }
    wxFindReplaceData& GetFindReplaceData() { return m_findReplaceData; }

    void SetAppTitle(const wxString& title) { m_appTitle = title; }
    void SetProjectExtension(const wxString& ext) { m_projectExtension = ext; }
    void SetAppURL(const wxString& url) { m_appURL = url; }
    void SetAppIcon(const wxIcon& icon) { m_appIcon = icon; }
    void SetLogoBitmap(const wxBitmap& bitmap) { m_logoBitmap = bitmap; }
    const wxBitmap& GetLogoBitmap() const { return m_logoBitmap; }
    void SetResourcePrefix(const wxString& prefix) { m_resourcePrefix = prefix; }
    const wxString& GetResourcePrefix() const { return m_resourcePrefix; }
    const wxSize& GetPreviewSize() const { return m_previewSize; }
    void SetRootView(pmView* view) { m_rootView = view; }
    pmView* GetRootView() const { return m_rootView; }

    void SetTreeCtrl(pmTreeCtrl* tree) { m_treeCtrl = tree; }
    pmTreeCtrl* GetTreeCtrl() const { return m_treeCtrl; }
    void SetListCtrl(pmSearchReportCtrl* list) { m_listCtrl = list; }
    pmSearchReportCtrl* GetListCtrl() const { return m_listCtrl; }
    void SetWorkspaceWindow(pmWorkspace* workspace) { m_workspace = workspace; }
    pmWorkspace* GetWorkspaceWindow() const { return m_workspace; }
    void SetSplitterWindow(wxSplitterWindow* splitter) { m_docSplitter = splitter; }
    wxSplitterWindow* GetSplitterWindow() const { return m_docSplitter; }
    void SetDocumentWorkspaceSplitterWindow(wxSplitterWindow* s) { m_docSplitter = s; }
    wxSplitterWindow* GetDocumentWorkspaceSplitterWindow() const { return m_docSplitter; }
    void SetTopLevelSplitterWindow(wxSplitterWindow* s) { m_topSplitter = s; }
    wxSplitterWindow* GetTopLevelSplitterWindow() const { return m_topSplitter; }
    wxWindow* GetOutputWindow() const { return m_outputWindow; }
    void SetOutputWindow(wxWindow* window) { m_outputWindow = window; }

    bool GetSeparateDataFolder() const { return m_separateDataFolder; }
    void SetSeparateDataFolder(bool separate) { m_separateDataFolder = separate; }
    bool GetMultiDocumentMode() const { return m_multiDocumentMode; }
    // Records the mode and switches the main frame's client area to it.
    void SetMultiDocumentMode(bool mode);
    void SetMainWindowRect(const wxRect& rect) { m_mainWindowRect = rect; }
    const wxRect& GetMainWindowRect() const { return m_mainWindowRect; }
    void SetMainWindowStatus(int status) { m_mainWindowStatus = status; }
    int GetMainWindowStatus() const { return m_mainWindowStatus; }
    wxConfigBase* GetConfig() const { return m_config; }
    void SetConfig(wxConfigBase* config, bool owns = true);
    void SetDocumentTitleColour(const wxColour& colour) { m_titleColour = colour; }
    const wxColour& GetDocumentTitleColour() const { return m_titleColour; }
    bool CreateClientAreaNotebook() const { return m_createClientAreaNotebook; }
    void SetIOMethod(long method) { m_ioMethod = method; }
    long GetIOMethod() const { return m_ioMethod; }
    void SetPasteInDrag(bool drag) { m_pasteInDrag = drag; }
    bool GetPasteInDrag() const { return m_pasteInDrag; }
    wxUITheme* GetUITheme() const { return m_uiTheme; }
    // The theme is not owned; null for the system's colours.
    void SetUITheme(wxUITheme* theme) { m_uiTheme = theme; }
    void SetTitleStyle(int style) { m_titleStyle = style; }
    int GetTitleStyle() const { return m_titleStyle; }
    bool GetDockingAllowed() const { return m_dockingAllowed; }
    void SetDockingAllowed(bool allowed) { m_dockingAllowed = allowed; }
    bool GetAutoSetFrameTitle() const { return m_autoSetFrameTitle; }
    void SetAutoSetFrameTitle(bool set) { m_autoSetFrameTitle = set; }
    void SetExportFlags(int flags) { m_exportFlags = flags; }
    int GetExportFlags() const { return m_exportFlags; }
    wxHtmlEasyPrinting* GetHTMLPrinting() const { return m_htmlPrinting; }
    // The application sets it once windows run (not owned); null leaves
    // printing, preview and page setup with their "no controller" message.
    void SetHTMLPrinting(wxHtmlEasyPrinting* printing) { m_htmlPrinting = printing; }
    // Made on first use: it needs the windowing system.
    wxAuiManager& GetAuiManager();

    pmDocument* GetTreeClipboard() const { return m_treeClipboard; }
    pmProject* GetClipboardProject() const { return m_clipboardProject; }
    // True when the clipboard holds a document cut from the project whose
    // content file is the given full path.
    bool ClipboardHoldsFile(pmProject* project, const wxString& path) const;
    // A closing project leaves its cut content on the clipboard, unlinked.
    void ForgetClipboardProject(pmProject* project);

    wxString GetNewProjectName();
    void AddTemporaryFile(const wxString& path) { m_temporaryFiles.Add(path); }
    void DeleteTemporaryFiles();
    void ClearTemporaryFiles() { m_temporaryFiles.Clear(); }
    const wxArrayString& GetTemporaryFiles() const { return m_temporaryFiles; }
    void Test() {}

    static int GetProcessEventStyle() { return sm_processEventStyle; }

protected:
    // Menu, tool and tree command helpers shared by the command units.
    // Shows the hit at the search position and selects its row.
    bool ShowSearchPosition();

    pmRootDocument* m_rootNode;
    int m_projectNameCounter;
    wxList m_projects;
    wxBitmap m_logoBitmap;
    wxString m_resourcePrefix;
    wxSize m_previewSize;
    pmView* m_rootView;
    wxImageList m_imageList;
    wxList m_searchResults;
    wxObjectListNode* m_searchPosition;
    pmDocument* m_treeClipboard;
    pmProject* m_clipboardProject;
    wxList m_views;
    wxList m_templates;
    wxString m_appTitle;
    wxString m_projectExtension;
    wxIcon m_appIcon;
    wxString m_appURL;
    wxString m_appDir;
    std::map<wxString, int> m_iconNameIndex;
    wxSplitterWindow* m_docSplitter;
    wxSplitterWindow* m_topSplitter;
    pmTreeCtrl* m_treeCtrl;
    pmSearchReportCtrl* m_listCtrl;
    pmWorkspace* m_workspace;
    wxWindow* m_outputWindow;
    wxArrayString m_temporaryFiles;
    wxHtmlEasyPrinting* m_htmlPrinting;
    wxFileHistory m_fileHistory;
    bool m_keepRecentFiles = true;
    bool m_openReadOnly = false;
    wxArrayString m_projectFiles;
    bool m_separateDataFolder;
    bool m_multiDocumentMode;
    wxRect m_mainWindowRect;
    wxRect m_defaultMainWindowRect;
    int m_mainWindowStatus;
    int m_workspaceSplitterSize;
    int m_topSplitterSize;
    wxConfigBase* m_config;
    bool m_ownsConfig;
    wxFindReplaceData m_findReplaceData;
    wxColour m_titleColour;
    bool m_createClientAreaNotebook;
    long m_ioMethod;
    bool m_pasteInDrag;
    wxUITheme* m_uiTheme;
    int m_titleStyle;
    bool m_dockingAllowed;
    bool m_autoSetFrameTitle;
    int m_exportFlags;
    wxAuiManager* m_auiManager = nullptr;
    pmRecoveryKeeper* m_recovery = nullptr;
    bool m_offerRecovery = false;
    // The copy the user already chose to bring back, by its path.
    wxString m_recoveryAccepted;
    bool m_leavingAllToRecovery = false;

    // Chooses the copy to bring back when the project is opened; false
    // when there is none or the user did not want it.
    bool ChooseRecovery(const wxString& filename, pmRecoveryCopy& chosen);
    // The copies ended runs left for the project that can be used, newest
    // first; each that cannot is put aside and the user told why.
    std::vector<pmRecoveryCopy> FindUsableRecoveryCopies(const wxString& projectFile);
    // Offers each copy in turn and removes those discarded; the index of
    // the one to bring back, or -1.
    int OfferRecoveryCopies(const wxString& projectFile, const std::vector<pmRecoveryCopy>& copies);

    static pmProjectManager* sm_projectManager;
    static int sm_processEventStyle;

    friend pmProjectManager* pmGetProjectManager();
};

// The manager registered by the most recent construction; null when none.
pmProjectManager* pmGetProjectManager();

#endif
