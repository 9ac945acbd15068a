/*
 * Routes the events of a frame and handles its closing, docking, menu keys and find dialog. A
 * command is offered to the focused window, then to the frame's view, then to the modules, and
 * last to the tables of the handler and the frame; other events go straight to those tables. While
 * the first three stages run, the command's id and type stand in a list shared by all frames,
 * which stops a command that climbs back to the frame from being routed again. Docking takes two
 * steps: OnMove notes that the frame is over the main client area, and OnIdle docks it.
 */
#include "workspace/pmframe.h"

#include "utils/checkedcast.h"
#include "framework/pmdocview.h"
#include "framework/pmmodule.h"
#include "framework/pmprojman.h"
#include "framework/pmroot.h"
#include "workspace/pmcontain.h"
#include "workspace/pmtreectrl.h"
#include "ui/uiutils_menus.h"

#include <wx/app.h>
#include <wx/aui/framemanager.h>
#include <wx/fdrepdlg.h>
#include <wx/menu.h>
#include <wx/srchctrl.h>
#include <wx/splitter.h>

#include <algorithm>

wxIMPLEMENT_CLASS(pmFrame, wxFrame);

// Static, so a command being routed by one frame is also known to the handlers of the others.
pmEventRecursionInfoArray pmEventRecursionHelper::sm_eventInfos;

bool pmEventRecursionHelper::HasEventInfo(int id, int type)
{
    return std::any_of(sm_eventInfos.begin(), sm_eventInfos.end(),
                       [&](const pmEventRecursionInfo& info) {
                           return info.m_id == id && info.m_type == type;
                       });
}

void pmEventRecursionHelper::AddEventInfo(int id, int type)
{
    sm_eventInfos.push_back(pmEventRecursionInfo{id, type});
}

// Takes out one matching entry at most, so a pair added twice has to be removed twice.
void pmEventRecursionHelper::RemoveEventInfo(int id, int type)
{
    auto it = std::find_if(sm_eventInfos.begin(), sm_eventInfos.end(),
                           [&](const pmEventRecursionInfo& info) {
                               return info.m_id == id && info.m_type == type;
                           });
    if (it != sm_eventInfos.end())
        sm_eventInfos.erase(it);
}

namespace
{
// Takes the pair out of the routing list on every way out of the guarded
// stages.
class RoutingGuard
{
public:
    RoutingGuard(int id, int type) : m_id(id), m_type(type)
    {
        pmEventRecursionHelper::AddEventInfo(id, type);
    }
    ~RoutingGuard() { Release(); }
    void Release()
    {
        // Released early, the guard must do nothing in its destructor, or it could take out an
        // equal pair added by someone else since.
        if (m_active)
            pmEventRecursionHelper::RemoveEventInfo(m_id, m_type);
        m_active = false;
    }

private:
    int m_id;
    int m_type;
    bool m_active = true;
};
} // namespace

namespace
{
// Where the toolkit's search control is native, the focus is on the control
// itself, else on its text field.
bool IsSearchField(wxWindow* window)
{
    return pmCheckedCast<wxSearchCtrl>(window) ||
           (window->GetParent() && pmCheckedCast<wxSearchCtrl>(window->GetParent()));
}
} // namespace

wxWindow* pmFindFocusDescendant(wxWindow* frame)
{
    wxWindow* focus = wxWindow::FindFocus();
    if (!focus)
        return nullptr;
    // Climbs from the focused window to the frame. A dialog that has the frame as its parent lies
    // on such a path too, so a focus inside it counts as well.
    for (wxWindow* w = focus; w; w = w->GetParent())
    {
        if (w == frame)
            return focus;
        if (w->IsTopLevel() && !w->GetParent())
            return nullptr;
    }
    return nullptr;
}

bool wxIsDescendant(wxWindow* parent, wxWindow* child)
{
    // A window counts as its own descendant. The child is merely compared and not used, so its
    // pointer is not followed here.
    if (parent == child)
        return true;
    if (!parent)
        return false;
    for (wxWindowList::compatibility_iterator node = parent->GetChildren().GetFirst(); node;
         node = node->GetNext())
    {
        if (wxIsDescendant(node->GetData(), child))
            return true;
    }
    return false;
}

wxPoint pmDockProbePoint(const wxRect& frameRect)
{
    // The probe is the middle of the frame's upper edge, 5 pixels down: a frame at (100, 50) of
    // size 400 by 300 gives (300, 55).
    return wxPoint(frameRect.x + frameRect.width / 2, frameRect.y + 5);
}

bool pmIsDockProbeInside(const wxPoint& probe, const wxRect& area)
{
    // The edges are outside: with x at 0 and a width of 100, the values 1 to 99 are inside while 0
    // and 100 are not.
    return probe.x > area.x && probe.x < area.x + area.width && probe.y > area.y &&
           probe.y < area.y + area.height;
}

// ---------------------------------------------------------------------------
// pmFrameEventHandler: routing

wxIMPLEMENT_DYNAMIC_CLASS(pmFrameEventHandler, wxEvtHandler);

pmFrameEventHandler::pmFrameEventHandler()
{
    Init();
}

void pmFrameEventHandler::Init()
{
    m_multiDocumentWindow = nullptr;
    m_mainFrame = false;
    m_frame = nullptr;
}

bool pmFrameEventHandler::IsMainFrame() const
{
    if (m_mainFrame)
        return true;
    // Without the explicit mark, the application's top window is taken as the main frame.
    return m_frame && wxTheApp && wxTheApp->GetTopWindow() == m_frame;
}

pmMultiDocumentContainerWindow* pmFrameEventHandler::GetMultiDocumentContainerWindow()
{
    return m_multiDocumentWindow;
}

pmContainerWindow* pmFrameEventHandler::GetContainerWindow()
{
    if (!m_multiDocumentWindow)
        return nullptr;
    // The transient container stands in while no container is current, so with a client area set
    // the result is not null.
    if (pmContainerWindow* current = m_multiDocumentWindow->GetCurrentContainer())
        return current;
    return m_multiDocumentWindow->GetTransientContainer();
}

pmView* pmFrameEventHandler::GetView()
{
    pmContainerWindow* container = GetContainerWindow();
    return container ? container->GetView() : nullptr;
}

bool pmFrameEventHandler::DoFrameProcessEvent(wxEvent& event)
{
    // A child focus event is a command event by class, but it reports a change of focus and is no
    // command to offer to views and modules.
    if (!event.IsCommandEvent() || pmCheckedCast<wxChildFocusEvent>(&event))
        return DoProcessFrameBaseEvent(event);

    const int id = event.GetId();
    const int type = event.GetEventType();
    // The command has come back, for example by climbing from the focused window through its
    // parents. Answering false ends this inner round, and the outer call goes on with the view and
    // the modules.
    if (pmEventRecursionHelper::HasEventInfo(id, type))
        return false;
    RoutingGuard guard(id, type);

    wxWindow* focus = m_frame ? pmFindFocusDescendant(m_frame) : nullptr;
    if (focus && !wxIsDescendant(m_frame, focus))
        focus = nullptr;
    // A search field never takes frame commands first.
    if (focus && IsSearchField(focus))
        focus = nullptr;
    if (focus)
    {
        // A handler that passed the event on leaves it marked as skipped; the mark is cleared
        // before each stage so that the stage starts afresh.
        event.Skip(false);
        if (focus->GetEventHandler()->ProcessEvent(event))
            return true;
    }

    event.Skip(false);
    const bool handled = DoPriorityProcessing(event);
    // Released before the frame's tables run, so that a handler there can send the same command
    // again and have it routed in full.
    guard.Release();
    if (handled)
        return true;
    return DoProcessFrameBaseEvent(event);
}

bool pmFrameEventHandler::DoPriorityProcessing(wxEvent& event)
{
    // The view goes before the modules, and these are asked in list order until one handles the
    // event.
    if (pmView* view = GetView())
    {
        event.Skip(false);
        if (view->ProcessEvent(event))
            return true;
    }
    pmModuleList& modules = pmModule::GetModules();
    for (pmModuleList::compatibility_iterator node = modules.GetFirst(); node;
         node = node->GetNext())
    {
        event.Skip(false);
        if (node->GetData()->ProcessEvent(event))
            return true;
    }
    return false;
}

bool pmFrameEventHandler::DoProcessFrameBaseEvent(wxEvent& event)
{
    event.Skip(false);
    // The handler's own table is searched before the frame's, so an entry there wins. The
    // qualified call goes past any override of ProcessEvent.
    if (wxEvtHandler::ProcessEvent(event))
        return true;
    if (!m_frame)
        return false;
    event.Skip(false);
    // The frame's own tables, without coming back through its override.
    return m_frame->wxEvtHandler::ProcessEvent(event);
}

// False means that the close was refused and the frame has to stay.
bool pmFrameEventHandler::DoCloseWindow()
{
    pmProjectManager* manager = pmGetProjectManager();
    if (!manager)
        return true;
    if (IsMainFrame())
    {
        manager->SaveProjects();
        // The modules and then the manager can refuse. Both are asked before anything is taken
        // down, so a refused close leaves the window whole.
        bool allowed = pmForEachModuleWhileTrue(
            [](pmModule* module) { return module->OnCloseMainWindow(); });
        if (!allowed)
            return false;
        if (!manager->Close(false))
            return false;
        // The docking manager has to let go of its frame before that frame is destroyed.
        manager->GetAuiManager().UnInit();
        // The rectangle is kept for a plain window alone, so the size of a maximized one does not
        // replace it. It has to be read before the frame is hidden below, since the test asks
        // whether it is shown.
        if (m_frame && !m_frame->IsIconized() && !m_frame->IsMaximized() && m_frame->IsShown())
            manager->SetMainWindowRect(m_frame->GetRect());
        if (m_frame)
            m_frame->Show(false);
        manager->ClearAllViews();
        if (manager->GetTreeCtrl())
            manager->GetTreeCtrl()->DeleteAllItems();
        // The status is 0 for a plain window, 1 for a maximized and 2 for an iconized one.
        int status = 0;
        if (m_frame && m_frame->IsMaximized())
            status = 1;
        else if (m_frame && m_frame->IsIconized())
            status = 2;
        manager->SetMainWindowStatus(status);
        return true;
    }
    pmView* view = GetView();
    pmDocument* doc = view ? view->GetDocument() : nullptr;
    if (!doc)
        return true;
    // Closing an undocked frame docks the document that commands now apply to, and takes any other
    // off display. Neither case refuses the close.
    if (manager->SelectedForCommand() == doc)
        manager->Dock(doc);
    else
        manager->UndisplayDocument(doc, m_multiDocumentWindow, false, true, true);
    return true;
}

// ---------------------------------------------------------------------------
// pmFrame

wxBEGIN_EVENT_TABLE(pmFrame, wxFrame)
    EVT_CHAR_HOOK(pmFrame::OnCharHook)
    EVT_MOVE(pmFrame::OnMove)
    EVT_IDLE(pmFrame::OnIdle)
    EVT_ACTIVATE(pmFrame::OnActivate)
    EVT_SIZE(pmFrame::OnSize)
    EVT_CLOSE(pmFrame::OnCloseWindow)
    EVT_FIND_CLOSE(wxID_ANY, pmFrame::OnFindClose)
    EVT_FIND(wxID_ANY, pmFrame::OnFind)
    EVT_FIND_NEXT(wxID_ANY, pmFrame::OnFind)
    EVT_FIND_REPLACE(wxID_ANY, pmFrame::OnFind)
    EVT_FIND_REPLACE_ALL(wxID_ANY, pmFrame::OnFind)
wxEND_EVENT_TABLE()

pmFrame::pmFrame(wxFrame* parent, int id, const wxString& title, const wxPoint& pos,
                 const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style, wxT("frame")),
      m_clientAreaNotebook(nullptr),
      m_justUndocked(false),
      m_dockPending(false),
      m_raisePending(false),
      m_findDialog(nullptr)
{
    m_frameEventHandler.SetFrame(this);
}

pmFrame::~pmFrame()
{
    if (m_findDialog)
        m_findDialog->Destroy();
    m_findDialog = nullptr;
}

pmContainerWindow* pmFrame::GetContainerWindow()
{
    return m_frameEventHandler.GetContainerWindow();
}

pmMultiDocumentContainerWindow* pmFrame::GetMultiDocumentContainerWindow()
{
    return m_frameEventHandler.GetMultiDocumentContainerWindow();
}

void pmFrame::SetMultiDocumentContainerWindow(pmMultiDocumentContainerWindow* window)
{
    m_frameEventHandler.SetMultiDocumentContainerWindow(window);
}

pmView* pmFrame::GetView()
{
    pmContainerWindow* container = GetContainerWindow();
    return container ? container->GetView() : nullptr;
}

bool pmFrame::DoCloseWindow()
{
    return m_frameEventHandler.DoCloseWindow();
}

void pmFrame::LayoutWindows()
{
    pmProjectManager* manager = pmGetProjectManager();
    if (!manager)
        return;
    wxWindow* splitter = manager->GetTopLevelSplitterWindow();
    // The top-level splitter is preferred; the inner one fills the frame when there is no outer
    // one.
    if (!splitter)
        splitter = manager->GetSplitterWindow();
    if (!splitter)
        return;
    wxSize size = GetClientSize();
    splitter->SetSize(0, 0, size.x, size.y);
}

bool pmFrame::ProcessEvent(wxEvent& event)
{
    return m_frameEventHandler.DoFrameProcessEvent(event);
}

namespace
{
// The commands a text field carries out on its own text with the same keys.
bool IsTextFieldCommand(int id)
{
    return id == wxID_CUT || id == wxID_COPY || id == wxID_PASTE || id == wxID_UNDO ||
           id == wxID_REDO || id == wxID_SELECTALL || id == wxID_CLEAR;
}
} // namespace

// True means that the key is used up, even where no command ran; false lets it go on to the
// focused window.
bool pmFrame::RunMenuKey(const wxKeyEvent& event)
{
    wxMenuItem* item = UIAcceleratorUtilities::FindItemForKey(GetMenuBar(), event);
    wxMenu* menu = item ? item->GetMenu() : nullptr;
    if (!menu)
        return false;
    const int id = item->GetId();
    // The frame's commands reach the focused window first, and a text field
    // copies and pastes its own text there; a search field, which frame
    // commands pass by, does it with the keys themselves.
    wxWindow* focus = pmFindFocusDescendant(this);
    if (focus && IsSearchField(focus) && IsTextFieldCommand(id))
        return false;
    // The command decides whether it can run now, as when its menu opens; a
    // key whose command cannot run does nothing, and never types. Where the
    // key is also Alt with a menu's underlined letter, it opens that menu.
    wxUpdateUIEvent update(id);
    update.SetEventObject(this);
    // An update event is a command event too, so it takes the same route through focused window,
    // view and modules as the command itself would.
    ProcessWindowEvent(update);
    // If no handler gave an answer, the menu item's present state decides.
    if (!(update.GetSetEnabled() ? update.GetEnabled() : item->IsEnabled()))
        return !UIAcceleratorUtilities::IsMenuBarMnemonic(GetMenuBar(), event);
    int checked = -1;
    if (item->IsCheckable())
    {
        const bool now = update.GetSetChecked() ? update.GetChecked() : item->IsChecked();
        // A radio item that is already on has nothing to change, so the key is used up without a
        // command.
        if (item->GetKind() == wxITEM_RADIO && now)
            return true;
        // The command carries the new state: 0 for an item that was on, 1 for one that was off.
        // Items that cannot be checked keep -1.
        checked = now ? 0 : 1;
        // The mark changes before the command is sent, so its handler finds the item in its new
        // state, as after a click.
        item->Check(checked == 1);
    }
    menu->SendEvent(id, checked);
    return true;
}

void pmFrame::OnCharHook(wxKeyEvent& event)
{
    if (!RunMenuKey(event))
        event.Skip();
}

void pmFrame::OnMove(wxMoveEvent&)
{
    pmView* view = GetView();
    // A frame just undocked may still lie over the client area, and without m_justUndocked its
    // first moves would dock it again. OnIdle clears that flag.
    if (IsMainFrame() || !view || !view->GetDocument() || view->GetDocked() || m_justUndocked)
        return;
    // Worked out anew on each move, so dragging the frame away again cancels the docking.
    m_dockPending = false;
    pmFrame* main = wxTheApp ? pmCheckedCast<pmFrame>(wxTheApp->GetTopWindow()) : nullptr;
    pmMultiDocumentContainerWindow* area = main ? main->GetMultiDocumentContainerWindow() : nullptr;
    if (!area || !area->GetParent())
        return;
    // The area's position is relative to its parent, so it is the parent that converts it to
    // screen coordinates, in which the frame's rectangle is given.
    wxRect areaRect(area->GetParent()->ClientToScreen(area->GetPosition()), area->GetSize());
    m_dockPending = pmIsDockProbeInside(pmDockProbePoint(GetRect()), areaRect);
}

void pmFrame::OnIdle(wxIdleEvent& event)
{
    m_justUndocked = false;
    if (m_raisePending)
    {
        m_raisePending = false;
        Raise();
    }
    if (!IsMainFrame() && m_dockPending)
    {
        pmView* view = GetView();
        pmProjectManager* manager = pmGetProjectManager();
        if (view && view->GetDocument() && manager)
        {
            // Cleared before docking, and nothing of the frame is touched afterwards, because
            // docking can lead to the frame's destruction.
            m_dockPending = false;
            manager->Dock(view->GetDocument());
            return;
        }
    }
    event.Skip();
}

void pmFrame::OnActivate(wxActivateEvent& event)
{
    pmView* view = GetView();
    // A view implies a container, so the container needs no null check. While it is not visible on
    // screen, its view gets no focus.
    if (event.GetActive() && view && GetContainerWindow()->IsShownOnScreen())
        view->SetFocus();
    event.Skip();
}

void pmFrame::OnSize(wxSizeEvent& event)
{
    if (!IsMainFrame())
    {
        // Other frames leave their layout to the default handling; the main frame does its own and
        // does not skip the event.
        event.Skip();
        return;
    }
    pmProjectManager* manager = pmGetProjectManager();
    // Recorded for the plain state alone, so that the stored rectangle is one the window can be
    // restored to.
    if (manager && !IsIconized() && !IsMaximized())
        manager->SetMainWindowRect(GetRect());
    LayoutWindows();
}

void pmFrame::OnCloseWindow(wxCloseEvent& event)
{
    pmProjectManager* manager = pmGetProjectManager();
    // A close nobody can refuse (the session ends) asks nothing: what is
    // not saved goes to the recovery copies instead.
    if (!event.CanVeto() && manager && IsMainFrame())
        manager->LeaveAllToRecovery();
    // A refusal counts only while the close can be vetoed; otherwise the frame goes whatever the
    // answer was.
    if (!DoCloseWindow() && event.CanVeto())
    {
        event.Veto();
        return;
    }
    // The manager destroys an undocked frame as it takes its document away;
    // one that showed nothing must still go when the user closes it.
    if (!wxTheApp || !wxTheApp->IsScheduledForDestruction(this))
        Destroy();
}

void pmFrame::ShowFindDialog(int flags, const wxString& title)
{
    // The kind of dialog is fixed when it is made, so an open one is replaced instead of changed.
    if (m_findDialog)
        m_findDialog->Destroy();
    m_findDialog = nullptr;
    pmProjectManager* manager = pmGetProjectManager();
    if (!manager)
        return;
    // The dialog keeps a pointer to the manager's data, which therefore has to outlive it, and the
    // next dialog starts from the same search text and options.
    m_findDialog = new wxFindReplaceDialog(this, &manager->GetFindReplaceData(), title, flags);
    m_findDialog->Show();
}

void pmFrame::ActivateFindDialog(int flags)
{
    // The replace bit is cleared here and set in the function below, whatever the caller passed,
    // so the flags cannot contradict the title.
    ShowFindDialog(flags & ~wxFR_REPLACEDIALOG, _("Find"));
}

void pmFrame::ActivateFindReplaceDialog(int flags)
{
    ShowFindDialog(flags | wxFR_REPLACEDIALOG, _("Replace"));
}

void pmFrame::OnFindClose(wxFindDialogEvent& event)
{
    // The event can come from a dialog that has already been replaced; the pointer to the newer
    // one then stays.
    if (event.GetDialog() == m_findDialog)
        m_findDialog = nullptr;
    event.GetDialog()->Destroy();
}

// Find events are commands, so this runs after the view and the modules have left the event
// unhandled. It then moves on to another document and sends the event round again.
void pmFrame::OnFind(wxFindDialogEvent& event)
{
    // Showing a document or the message box can let further find events in; these are dropped
    // while one is being worked on.
    static bool s_busy = false;
    pmProjectManager* manager = pmGetProjectManager();
    if (!IsMainFrame() || s_busy || !manager)
        return;
    s_busy = true;
    pmMultiDocumentContainerWindow* area = GetMultiDocumentContainerWindow();
    pmDocument* selected = manager->SelectedForCommand();
    if (manager->NextDocument(area))
    {
        // The document the search began in is noted once and travels with the event through the
        // later rounds.
        if (!event.GetClientData())
            event.SetClientData(selected);
        // Posted, not processed at once: an inner call would find s_busy set and end the search,
        // while the queued copy arrives after it is cleared.
        wxPostEvent(this, event);
    }
    else if (manager->GetRootNode() && manager->GetRootNode() != selected)
    {
        // With no next document the search goes on at the root node. If that was already the
        // selected document, the message below ends the search.
        manager->DisplayDocument(manager->GetRootNode(), area, true, nullptr);
        wxPostEvent(this, event);
    }
    else
    {
        manager->MsgBox(wxString::Format(_("No more matches for \"%s\" found."),
                                         event.GetFindString()),
                        _("Find Text"), wxOK | wxICON_EXCLAMATION, this, -1, -1);
    }
    s_busy = false;
}
