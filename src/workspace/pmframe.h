#ifndef QS_WORKSPACE_PMFRAME_H
#define QS_WORKSPACE_PMFRAME_H

// The framework frame: the main frame and every undocked document frame.
// Every event that reaches a frame goes through its frame event handler,
// which offers commands to the focused control, the shown view, the modules
// and the framework's own command table, in that order.

#include <wx/frame.h>

#include <vector>

class pmContainerWindow;
class pmMultiDocumentContainerWindow;
class pmView;
class wxAuiNotebook;
class wxAuiNotebookEvent;
class wxFindDialogEvent;
class wxFindReplaceDialog;
class wxToolBar;

// One event being routed: its id and type.
struct pmEventRecursionInfo
{
    int m_id;
    int m_type;
};

typedef std::vector<pmEventRecursionInfo> pmEventRecursionInfoArray;

// The events being routed right now, shared by every frame: a command that
// comes back while it is still being routed is answered "not handled", which
// stops loops between the routing stages.
class pmEventRecursionHelper
{
public:
    static bool HasEventInfo(int id, int type);
    static void AddEventInfo(int id, int type);
    static void RemoveEventInfo(int id, int type);

private:
    static pmEventRecursionInfoArray sm_eventInfos;
};

// The router embedded in every pmFrame. Its event table holds the
// framework's commands.
class pmFrameEventHandler : public wxEvtHandler
{
    wxDECLARE_DYNAMIC_CLASS(pmFrameEventHandler);

public:
    pmFrameEventHandler();

    void Init();

    virtual pmContainerWindow* GetContainerWindow();
    virtual pmMultiDocumentContainerWindow* GetMultiDocumentContainerWindow();
    virtual bool DoCloseWindow();
    // The last stage: the framework's table, then the frame's own tables.
    virtual bool DoProcessFrameBaseEvent(wxEvent& event);
    // The shown view, then every module by priority.
    virtual bool DoPriorityProcessing(wxEvent& event);
    // The whole routing of one event.
    virtual bool DoFrameProcessEvent(wxEvent& event);

    void SetMultiDocumentContainerWindow(pmMultiDocumentContainerWindow* window)
    {
        m_multiDocumentWindow = window;
    }
    void SetMainFrame(bool mainFrame) { m_mainFrame = mainFrame; }
    bool IsMainFrame() const;
    void SetFrame(wxFrame* frame) { m_frame = frame; }
    wxFrame* GetFrame() const { return m_frame; }
    pmView* GetView();

    // ---- the framework's commands ----
    void OnClose(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnCloseFrame(wxCommandEvent& event);
    void OnToggleDocking(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnAdd(wxCommandEvent& event);
    void OnCloseAll(wxCommandEvent& event);
    void OnNew(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnPrintPreview(wxCommandEvent& event);
    void OnPageSetup(wxCommandEvent& event);
    void OnImport(wxCommandEvent& event);
    void OnPreviousDocument(wxCommandEvent& event);
    void OnNextDocument(wxCommandEvent& event);
    void OnDeleteDocument(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnCut(wxCommandEvent& event);
    void OnPaste(wxCommandEvent& event);
    void OnEditTitle(wxCommandEvent& event);
    void OnPasteNewDocument(wxCommandEvent& event);
    void OnNewDocument(wxCommandEvent& event);
    void OnCleanProject(wxCommandEvent& event);
    void OnTreeCommand(wxCommandEvent& event);
    void OnDocumentProperties(wxCommandEvent& event);
    void OnProjectProperties(wxCommandEvent& event);
    void OnCloseDocument(wxCommandEvent& event);
    void OnToggleMultipleDocumentMode(wxCommandEvent& event);
    void OnSortChildren(wxCommandEvent& event);
    void OnRecentFile(wxCommandEvent& event);
    void OnOneOffSearch(wxCommandEvent& event);
    void OnSearchStep(wxCommandEvent& event);
    void OnNotebookAllowDND(wxAuiNotebookEvent& event);
    void OnNotebookPageClose(wxAuiNotebookEvent& event);

    void OnUpdateProjectOpen(wxUpdateUIEvent& event);
    void OnUpdateAlwaysEnabled(wxUpdateUIEvent& event);
    void OnUpdateAlwaysDisabled(wxUpdateUIEvent& event);
    void OnUpdateToggleDocking(wxUpdateUIEvent& event);
    void OnUpdatePrint(wxUpdateUIEvent& event);
    void OnUpdateImport(wxUpdateUIEvent& event);
    void OnUpdatePreviousDocument(wxUpdateUIEvent& event);
    void OnUpdateNextDocument(wxUpdateUIEvent& event);
    void OnUpdateDeleteDocument(wxUpdateUIEvent& event);
    void OnUpdateCopy(wxUpdateUIEvent& event);
    void OnUpdateCut(wxUpdateUIEvent& event);
    void OnUpdatePaste(wxUpdateUIEvent& event);
    void OnUpdateEditTitle(wxUpdateUIEvent& event);
    void OnUpdatePasteNewDocument(wxUpdateUIEvent& event);
    void OnUpdateNewDocument(wxUpdateUIEvent& event);
    void OnUpdateCleanProject(wxUpdateUIEvent& event);
    void OnUpdateTreeCommand(wxUpdateUIEvent& event);
    void OnUpdateDocumentProperties(wxUpdateUIEvent& event);
    void OnUpdateProjectProperties(wxUpdateUIEvent& event);
    void OnUpdateCloseDocument(wxUpdateUIEvent& event);
    void OnUpdateToggleMultipleDocumentMode(wxUpdateUIEvent& event);
    void OnUpdateSortChildren(wxUpdateUIEvent& event);
    void OnUpdateOneOffSearch(wxUpdateUIEvent& event);
    void OnUpdateSearchStep(wxUpdateUIEvent& event);

protected:
    pmMultiDocumentContainerWindow* m_multiDocumentWindow;
    bool m_mainFrame;
    wxFrame* m_frame;

    wxDECLARE_EVENT_TABLE();
};

class pmFrame : public wxFrame
{
    wxDECLARE_CLASS(pmFrame);

public:
    pmFrame(wxFrame* parent, int id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
            const wxSize& size = wxDefaultSize, long style = wxDEFAULT_FRAME_STYLE);
    ~pmFrame() override;

    virtual pmContainerWindow* GetContainerWindow();
    virtual pmMultiDocumentContainerWindow* GetMultiDocumentContainerWindow();
    virtual bool DoCloseWindow();
    // Sizes the manager's top-level (or else document) splitter to the client area.
    virtual void LayoutWindows();

    bool ProcessEvent(wxEvent& event) override;

    void SetMultiDocumentContainerWindow(pmMultiDocumentContainerWindow* window);
    pmFrameEventHandler& GetFrameEventHandler() { return m_frameEventHandler; }
    bool IsMainFrame() const { return m_frameEventHandler.IsMainFrame(); }
    pmView* GetView();

    void SetClientAreaNotebook(wxAuiNotebook* notebook) { m_clientAreaNotebook = notebook; }
    wxAuiNotebook* GetClientAreaNotebook() const { return m_clientAreaNotebook; }
    void SetRaise(bool raise) { m_raisePending = raise; }
    bool GetRaise() const { return m_raisePending; }
    void SetJustUndocked(bool just) { m_justUndocked = just; }
    bool GetJustUndocked() const { return m_justUndocked; }
    bool GetDockPending() const { return m_dockPending; }

    wxToolBar* GetFrameToolBar() { return GetToolBar(); }
    void SetFrameToolBar(wxToolBar* toolbar) { SetToolBar(toolbar); }
    void ResizeToolBar() {}

    void ActivateFindDialog(int flags);
    void ActivateFindReplaceDialog(int flags);
    wxFindReplaceDialog* GetFindDialog() const { return m_findDialog; }

    // A key shown on this frame's menus runs its command (when the command
    // is enabled) before any window of the frame sees the key; true when
    // the key was a menu key and is used up.
    bool RunMenuKey(const wxKeyEvent& event);

    void OnCharHook(wxKeyEvent& event);
    void OnMove(wxMoveEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnFindClose(wxFindDialogEvent& event);
    void OnFind(wxFindDialogEvent& event);

protected:
    void ShowFindDialog(int flags, const wxString& title);

    wxAuiNotebook* m_clientAreaNotebook;
    bool m_justUndocked;
    bool m_dockPending;
    bool m_raisePending;
    wxFindReplaceDialog* m_findDialog;
    pmFrameEventHandler m_frameEventHandler;

    wxDECLARE_EVENT_TABLE();
};

// The focused window when it lies inside frame (or is the frame), else null.
wxWindow* pmFindFocusDescendant(wxWindow* frame);

// True when child is parent or lies anywhere below it.
bool wxIsDescendant(wxWindow* parent, wxWindow* child);

// Where a dragged undocked frame's document docks back: the point half the
// frame's width right of its left edge and 5 pixels below its top edge,
// strictly inside the main client area's screen rectangle.
wxPoint pmDockProbePoint(const wxRect& frameRect);
bool pmIsDockProbeInside(const wxPoint& probe, const wxRect& clientArea);

#endif
