// Showing documents: which container holds a document, making, caching and
// taking down its view, frame titles, docking documents in and out of the
// main frame, and the framework's own main frame layout.

#include "framework/pmcommandids.h"
#include "framework/pmlistof.h"
#include "utils/checkedcast.h"
#include "framework/pmmodule.h"
#include "framework/pmproject.h"
#include "framework/pmprojman.h"
#include "framework/pmroot.h"
#include "ui/uitheme.h"
#include "workspace/pmcontain.h"
#include "workspace/pmframe.h"
#include "workspace/pmnavbar.h"
#include "workspace/pmreportctrl.h"
#include "workspace/pmtreectrl.h"
#include "workspace/pmworkspace.h"

#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/aui/framemanager.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <vector>

namespace
{
// Puts documents on screen, takes them off again and builds the frames that hold them.
// DisplayDocument picks a container, creates or reuses a view, links document, view and container,
// then activates and shows the result; UndisplayDocument undoes the links and deletes the view or
// leaves it alive. Dock and Undock combine the two: take the document down with its view kept,
// then display it in another frame. Views of project documents are listed in m_views, while the
// root's view sits apart in m_rootView. One static busy flag turns away displays started inside
// another display.
const long pmAUI_MANAGER_FLAGS = wxAUI_MGR_ALLOW_FLOATING | wxAUI_MGR_TRANSPARENT_HINT |
                                 wxAUI_MGR_HINT_FADE | wxAUI_MGR_NO_VENETIAN_BLINDS_FADE |
                                 wxAUI_MGR_LIVE_RESIZE;

// Displays started while one is under way (tree selection and container
// switching raise events that come back here) return at once. The flag is
// cleared on every way out.
class DisplayGuard
{
public:
    // The flag is read into m_entered before the body sets it, so only the outermost guard counts
    // as entered.
    DisplayGuard() : m_entered(!sm_busy) { sm_busy = true; }
    ~DisplayGuard()
    {
        // A nested guard leaves the flag set, because the outer display is still running.
        if (m_entered)
            sm_busy = false;
    }
    bool Entered() const { return m_entered; }

private:
    bool m_entered;
    static bool sm_busy;
};

bool DisplayGuard::sm_busy = false;

// Selects a document's tree item and scrolls to it, ignoring the second
// selection event the control may send for it.
void SelectInTree(pmProjectManager* manager, pmTreeCtrl* tree, pmDocument* doc,
                  bool suppressDisplay)
{
    if (!tree || !doc)
        return;
    // Also makes missing items of ancestors, so a document in a branch never expanded can be
    // selected.
    const wxTreeItemId item = manager->MakeTreeItem(doc);
    if (!item.IsOk())
        return;
    if (suppressDisplay)
        tree->SetSuppressDisplay(true);
    tree->SetDoubleEventChecking(true, item);
    tree->SelectItem(item);
    tree->EnsureVisible(item);
    // Switched off again so that the check covers this one selection only.
    tree->SetDoubleEventChecking(false, wxTreeItemId());
    if (suppressDisplay)
        tree->SetSuppressDisplay(false);
}

wxTopLevelWindow* TopWindow()
{
    // The running instance may be a console application without a top window; the cast then gives
    // null.
    wxApp* app = dynamic_cast<wxApp*>(wxAppConsole::GetInstance());
    return app ? pmCheckedCast<wxTopLevelWindow>(app->GetTopWindow()) : nullptr;
}
} // namespace

// ---------------------------------------------------------------------------
// Views list

bool pmProjectManager::AddView(pmView* view)
{
    // A view is listed at most once, and adding it again still counts as success.
    if (!m_views.Find(view))
        m_views.Append(view);
    return true;
}

bool pmProjectManager::RemoveView(pmView* view)
{
    // UndisplayDocument goes on using the view after this call, so the list must not own its
    // views.
    return m_views.DeleteObject(view);
}

bool pmProjectManager::ClearAllViews()
{
    // Works on a copy, since UndisplayDocument takes views out of m_views during the loop.
    std::vector<pmView*> views;
    for (pmView* view : pmListOf<pmView>(m_views))
        views.push_back(view);
    for (pmView* view : views)
    {
        // Only views still listed are still alive.
        if (!m_views.Find(view))
            continue;
        if (view->GetDocument())
            UndisplayDocument(view->GetDocument(), view->GetMultiDocumentContainerWindow(), false,
                              true, true);
        // Catches views that UndisplayDocument did not unlist, such as those without a document.
        // The view may already be deleted here, so its pointer may be compared but not followed.
        m_views.DeleteObject(view);
    }
    // The root view is not in m_views and needs its own take-down.
    if (m_rootNode && m_rootView && m_rootView->GetDocument())
        UndisplayDocument(m_rootView->GetDocument(), m_rootView->GetMultiDocumentContainerWindow(),
                          false, true, true);
    return true;
}

// ---------------------------------------------------------------------------
// Current frame, client area and container

wxFrame* pmProjectManager::GetCurrentFrame() const
{
    if (dynamic_cast<wxApp*>(wxAppConsole::GetInstance()))
    {
        // Climbs from the active window to the nearest frame, so an undocked frame is the current
        // one while it or a child dialog is active. Otherwise the main frame is used.
        for (wxWindow* w = wxGetActiveWindow(); w; w = w->GetParent())
        {
            if (wxFrame* frame = pmCheckedCast<wxFrame>(w))
                return frame;
        }
    }
    return GetMainFrame();
}

pmMultiDocumentContainerWindow* pmProjectManager::GetCurrentMultiDocumentContainerWindow()
{
    wxFrame* frame = GetCurrentFrame();
    return frame ? GetMultiDocumentContainerWindowForFrame(frame) : nullptr;
}

pmContainerWindow* pmProjectManager::GetCurrentContainerWindow()
{
    pmMultiDocumentContainerWindow* where = GetCurrentMultiDocumentContainerWindow();
    return where ? where->GetCurrentContainer() : nullptr;
}

wxAuiManager& pmProjectManager::GetAuiManager()
{
    // Made on first use and without a window; CreateMainFrameElements gives it the frame to
    // manage.
    if (!m_auiManager)
        m_auiManager = new wxAuiManager(nullptr, pmAUI_MANAGER_FLAGS);
    return *m_auiManager;
}

void pmProjectManager::SetMultiDocumentMode(bool mode)
{
    if (!mode && m_multiDocumentMode)
    {
        // Single-document mode has no way to dock a document back: every
        // undocked one comes home first.
        std::vector<pmDocument*> undocked;
        // Gathered first, because docking can create and delete views while the list would still
        // be walked.
        for (pmView* view : pmListOf<pmView>(pmView::GetViews()))
        {
            if (!view->GetDocked() && view->GetDocument())
                undocked.push_back(view->GetDocument());
        }
        for (pmDocument* doc : undocked)
            Dock(doc);
    }
    // Changed only after the docking above, which therefore still runs in multiple-document mode.
    m_multiDocumentMode = mode;
    wxFrame* frame = GetMainFrame();
    pmMultiDocumentContainerWindow* where =
        frame ? GetMultiDocumentContainerWindowForFrame(frame) : nullptr;
    if (where)
        where->SetMultipleDocumentMode(mode);
}

// ---------------------------------------------------------------------------
// Frames

pmFrame* pmProjectManager::CreateMainFrame(int id, const wxString& title, const wxIcon& icon,
                                           long style)
{
    // The values count as unset only in pairs: -1, -1 leaves the position to the system, while -1,
    // 40 is used as it stands. Width and height are judged the same way.
    const wxRect& rect = m_mainWindowRect;
    wxPoint pos = rect.x == -1 && rect.y == -1 ? wxDefaultPosition : rect.GetPosition();
    wxSize size = rect.width == -1 && rect.height == -1 ? wxDefaultSize : rect.GetSize();
    pmFrame* frame = new pmFrame(nullptr, id, title, pos, size, style);
    if (icon.IsOk())
        frame->SetIcon(icon);
    if (m_mainWindowStatus == 1)
        frame->Maximize();
    else if (m_mainWindowStatus == 2)
        frame->Iconize();
    return frame;
}

bool pmProjectManager::CreateMainFrameElements(pmFrame* frame, int flags)
{
    if (!frame)
        return false;
    wxAuiManager& aui = GetAuiManager();
    aui.SetFlags(pmAUI_MANAGER_FLAGS);
    // The manager needs its frame before panes are added. The panes take their places together in
    // the Update call at the end.
    aui.SetManagedWindow(frame);
    frame->GetFrameEventHandler().SetMainFrame(true);
    // Bit 64 puts the client area inside a notebook and bit 128 adds the output window, so flags
    // 192 asks for both. The whole value also goes to the workspace.
    m_createClientAreaNotebook = (flags & 64) != 0;
    CreateMenuBar(frame, false);
    CreateToolBar(frame, false);
    if (flags & 128)
    {
        m_outputWindow = CreateOutputWindow(frame, frame);
        aui.AddPane(m_outputWindow, wxAuiPaneInfo()
                                        .Name(wxT("Output"))
                                        .MinSize(100, 100)
                                        .Bottom()
                                        .PaneBorder(false)
                                        .CaptionVisible(false));
    }
    pmWorkspace* workspace = new pmWorkspace(frame, this, wxID_ANY, flags, &m_imageList);
    SetWorkspaceWindow(workspace);
    aui.AddPane(workspace, wxAuiPaneInfo()
                               .Name(wxT("Workspace"))
                               .Left()
                               .PaneBorder(false)
                               .CaptionVisible(false)
                               .MinSize(100, 100)
                               .BestSize(250, 100));
    wxAuiNotebook* notebook = nullptr;
    wxWindow* parent = frame;
    if (m_createClientAreaNotebook)
    {
        notebook = new wxAuiNotebook(frame, pmID_DOCUMENT_NOTEBOOK, wxDefaultPosition, wxDefaultSize,
                                     wxAUI_NB_TOP | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE |
                                         wxAUI_NB_TAB_EXTERNAL_MOVE | wxAUI_NB_SCROLL_BUTTONS |
                                         wxAUI_NB_MIDDLE_CLICK_CLOSE | wxNO_BORDER);
        frame->SetClientAreaNotebook(notebook);
        // A notebook page must be a child of the notebook, so the client area is created under it.
        // The notebook then takes the centre pane and the client area becomes its first page.
        parent = notebook;
    }
    pmMultiDocumentContainerWindow* where =
        new pmMultiDocumentContainerWindow(m_multiDocumentMode, parent, wxID_ANY, wxDefaultPosition,
                                           wxDefaultSize, wxCLIP_CHILDREN | wxNO_BORDER);
    frame->SetMultiDocumentContainerWindow(where);
    wxWindow* centre = notebook ? static_cast<wxWindow*>(notebook) : where;
    aui.AddPane(centre, wxAuiPaneInfo()
                            .Name(wxT("Client Area"))
                            .CenterPane()
                            .PaneBorder(false)
                            .CaptionVisible(false));
    if (notebook)
        notebook->AddPage(where, GetStandardTerminology(7, true), true);
    aui.Update();
    return true;
}

wxMenuBar* pmProjectManager::CreateMenuBar(wxFrame* frame, bool undocked)
{
    if (!frame)
        return nullptr;
    wxMenuBar* menuBar = new wxMenuBar;
    // The callback returns true each time, so no module can end the walk and the later ones still
    // add their items. The undocked argument tells them which kind of frame the menu is for.
    pmForEachModuleWhileTrue([&](pmModule* module) {
        module->AddPermanentMenuItems(menuBar, undocked);
        return true;
    });
    frame->SetMenuBar(menuBar);
    return menuBar;
}

wxToolBar* pmProjectManager::CreateToolBar(wxFrame* frame, bool undocked)
{
    if (!frame)
        return nullptr;
    wxToolBar* toolBar = frame->CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT | wxNO_BORDER |
                                                  wxCLIP_CHILDREN,
                                              wxID_ANY, wxT("toolbar"));
    if (!toolBar)
        return nullptr;
    pmForEachModuleWhileTrue([&](pmModule* module) {
        module->AddPermanentToolBarItems(toolBar, undocked);
        return true;
    });
    // Must follow the last added tool, since wxWidgets lays out the tools here.
    toolBar->Realize();
    return toolBar;
}

wxWindow* pmProjectManager::CreateOutputWindow(wxFrame*, wxWindow* parent)
{
    return new wxTextCtrl(parent, pmID_BLANK_CLIENT, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                          wxTE_MULTILINE | wxTE_RICH2, wxDefaultValidator, wxT("text"));
}

pmFrame* pmProjectManager::CreateUndockedFrame(wxRect* rect)
{
    pmFrame* frame = new pmFrame(nullptr, wxID_ANY, _("Undocked Frame"),
                                 rect ? rect->GetPosition() : wxDefaultPosition,
                                 rect ? rect->GetSize() : wxDefaultSize, wxDEFAULT_FRAME_STYLE);
    // Created in single-document mode whatever the manager's own mode is. UndisplayDocument
    // therefore does not close containers here; the whole frame goes when the document leaves.
    pmMultiDocumentContainerWindow* where = new pmMultiDocumentContainerWindow(
        false, frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN);
    frame->SetMultiDocumentContainerWindow(where);
    if (wxFrame* top = pmCheckedCast<wxFrame>(TopWindow()))
        frame->SetIcon(top->GetIcon());
    // The first moves place the new frame; they must not dock it back.
    frame->SetJustUndocked(true);
    CreateMenuBar(frame, true);
    CreateToolBar(frame, true);
    return frame;
}

// ---------------------------------------------------------------------------
// Display

bool pmProjectManager::DisplayDocument(pmDocument* doc, pmMultiDocumentContainerWindow* where,
                                       bool selectInTree, pmDocument* treeDoc)
{
    // A nested call returns true without displaying anything, so true does not prove that the
    // document is on screen.
    DisplayGuard guard;
    if (!guard.Entered())
        return true;
    if (!doc || !where)
        return false;

    // A document already on screen is selected and brought forward where it is; no second view is
    // made.
    if (doc->IsDisplayed())
    {
        if (selectInTree)
            SelectInTree(this, m_treeCtrl, treeDoc ? treeDoc : doc, true);
        pmView* view = doc->GetView();
        if (view && !view->GetDocked() && view->GetUndockedFrame())
            view->GetUndockedFrame()->Show();
        if (view && view->GetContainerWindow())
        {
            // An undocked document's container belongs to its own frame's
            // client area; another client area must never take it over.
            pmContainerWindow* container = view->GetContainerWindow();
            pmMultiDocumentContainerWindow* owner =
                pmCheckedCast<pmMultiDocumentContainerWindow>(container->GetParent());
            (owner ? owner : where)->ShowContainer(container, true, false);
        }
        return true;
    }

    // Transient and non-viewable documents share the client area's one transient container, so
    // each replaces the one before it. Others get theirs from NewContainer, which is told whether
    // several may be open.
    pmContainerWindow* container = (doc->IsTransient() || !doc->IsViewable())
                                       ? where->GetTransientContainer()
                                       : where->NewContainer(where->GetMultipleDocumentMode());
    if (!container)
        return false;
    if (container->GetView() && container->GetView()->GetDocument() == doc)
        return true;

    // The new view serves first as a sample for the cache lookup. If FindCachedView answers with a
    // different view, the sample is deleted and the cached one is used.
    pmView* view = doc->CreateViewObject();
    bool reused = false;
    if (view)
    {
        pmView* cached = container->FindCachedView(view);
        if (cached != view)
        {
            delete view;
            view = cached;
            reused = true;
        }
    }

    // If the document has no view of its own, the container's current view is left alone.
    if (pmView* old = view ? container->GetView() : nullptr)
    {
        pmDocument* oldDoc = old->GetDocument();
        if (!old->SaveBeforeUndisplay(oldDoc))
            return false;
        // Reaches the old view's Deactivate, which can thus tell a change of view class from a
        // swap within one class.
        const bool otherClass = !view || view->GetClassInfo() != old->GetClassInfo();
        if (oldDoc && !UndisplayDocument(oldDoc, where, true, false, otherClass))
            return false;
    }

    if (view)
    {
        // A document without a project belongs to the root, and its view is held in m_rootView
        // instead of the list.
        if (!doc->GetProject())
            SetRootView(view);
        else
            AddView(view);
        // Document, view and container must all refer to one another before CreateWindows and
        // Activate run. UndisplayDocument takes apart the same links.
        view->SetDocument(doc);
        doc->SetView(view);
        container->SetView(view);
        view->SetContainerWindow(container);
        wxFrame* frame = container->FindFrame();
        pmFrame* undockedFrame = frame && frame != GetMainFrame() ? pmCheckedCast<pmFrame>(frame)
                                                                  : nullptr;
        // Docking state follows from the frame found above the container: a pmFrame other than the
        // main frame makes the view undocked, anything else makes it docked.
        view->SetDocked(undockedFrame == nullptr);
        view->SetUndockedFrame(undockedFrame);
        // A reused view was taken down with its windows kept; creating them again would double
        // them.
        if (!reused)
            view->CreateWindows(container);
        view->Activate();

        if (GetAutoSetFrameTitle())
        {
            // Docked documents put their title on the application's top window, undocked ones on
            // their own frame.
            wxString title = GetFrameTitle(doc);
            if (view->GetDocked())
            {
                if (wxTopLevelWindow* top = TopWindow())
                    top->SetTitle(title);
            }
            else
                undockedFrame->SetTitle(title);
        }
        if (!doc->IsTransient() && where->GetMultipleDocumentMode() && where->GetNavigationBar())
            where->GetNavigationBar()->OnNewDocument(where->GetContainerWindowIndex(container));
        where->ShowContainer(container, true, true);
    }

    // Selection events are not suppressed this time, but the guard is still held, so a display
    // they start returns at once.
    if (selectInTree)
        SelectInTree(this, m_treeCtrl, treeDoc ? treeDoc : doc, false);
    // An index of -1 means that the document has no row in the list.
    if (m_listCtrl && doc->GetListItem() != -1)
        m_listCtrl->SetSelection(doc->GetListItem());
    if (view)
    {
        // Sent by hand so that the view is laid out even if the container's size has not changed
        // and the system sends no event.
        wxSizeEvent size(wxSize(0, 0), container->GetId());
        size.SetEventObject(container);
        container->GetEventHandler()->ProcessEvent(size);
    }
    return true;
}

// Always aims at the main frame, even while an undocked frame is active.
bool pmProjectManager::DisplayDocument(pmDocument* doc, bool selectInTree, pmDocument* treeDoc)
{
    wxFrame* frame = GetMainFrame();
    pmMultiDocumentContainerWindow* where =
        frame ? GetMultiDocumentContainerWindowForFrame(frame) : nullptr;
    return where ? DisplayDocument(doc, where, selectInTree, treeDoc) : false;
}

// Breaks the links between document, view and container. With keepView the view object and its
// windows stay alive for reuse; without it both are destroyed. False means that there was no view
// in a container to take down.
bool pmProjectManager::UndisplayDocument(pmDocument* doc, pmMultiDocumentContainerWindow* where,
                                         bool keepView, bool destroyFrame, bool deactivateArgument)
{
    pmView* view = doc ? doc->GetView() : nullptr;
    if (!view || !view->GetContainerWindow())
        return false;
    // Title editing ends while the view still has its document and container.
    view->EndEditTitle();
    pmContainerWindow* container = view->GetContainerWindow();
    if (!where)
    {
        // With no client area given, an undocked view uses that of its own frame, and a docked one
        // that of the current frame.
        if (!view->GetDocked() && view->GetUndockedFrame())
            where = view->GetUndockedFrame()->GetMultiDocumentContainerWindow();
        else
            where = GetCurrentMultiDocumentContainerWindow();
    }
    if (!view->GetDocked() && GetAutoSetFrameTitle())
    {
        if (wxTopLevelWindow* main = pmCheckedCast<wxTopLevelWindow>(GetMainFrame()))
            main->SetTitle(GetFrameTitle(nullptr));
    }
    if (view == m_rootView)
        m_rootView = nullptr;
    else
        RemoveView(view);

    // Deactivate still sees the document. Afterwards both pointers are cleared, so neither side
    // keeps a link to the other.
    view->Deactivate(deactivateArgument);
    view->SetDocument(nullptr);
    doc->SetView(nullptr);
    // Read now, because the view may be deleted before the frame is destroyed at the end.
    pmFrame* undockedFrame = view->GetDocked() ? nullptr : view->GetUndockedFrame();
    if (container->GetView() == view)
        container->SetView(nullptr);

    if (!keepView)
    {
        // Needs the living view, as do the removals from the project and the cache, so the delete
        // comes last.
        view->DestroyWindows(container);
        if (doc->GetProject())
            doc->GetProject()->RemoveView(view);
        else if (m_rootView == view)
            m_rootView = nullptr;
        // Out of every cache before it goes.
        container->GetViewCache().DeleteObject(view);
        delete view;
    }
    // The transient container is never closed, since the next transient document uses it again. An
    // index of -1 means that this client area does not hold the container.
    if (where && where->GetMultipleDocumentMode() && container != where->GetTransientContainer() &&
        where->GetContainerWindowIndex(container) != -1)
        where->CloseContainer(container);
    // Comes last because the container lives inside this frame. wxWidgets puts off the real
    // deletion of a top-level window until pending events are handled.
    if (destroyFrame && undockedFrame)
        undockedFrame->Destroy();
    return true;
}

bool pmProjectManager::ShowDocument(pmDocument* doc, bool selectInTree, pmDocument* child)
{
    if (!doc)
        return false;
    // A document that cannot be viewed itself is shown through its viewable document and handed on
    // as the child. If C is shown through P, P is displayed, C is selected in the tree and P's
    // view is asked to show C.
    if (!child && !doc->IsViewable())
    {
        child = doc;
        doc = doc->GetViewableDocument();
        if (!doc)
            return false;
    }
    wxFrame* main = GetMainFrame();
    if (!main)
        return false;
    pmView* view = doc->GetView();
    // Documents that are docked or not yet displayed go to the main frame; an undocked one is only
    // restored and raised in its own frame.
    if (!view || view->GetDocked())
    {
        if (!DisplayDocument(doc, GetMultiDocumentContainerWindowForFrame(main), selectInTree,
                             child))
            return false;
    }
    else if (pmFrame* frame = view->GetUndockedFrame())
    {
        frame->Iconize(false);
        frame->SetRaise(true);
    }
    // Asked for anew, because DisplayDocument may have just created the view.
    if (doc->GetView())
        doc->GetView()->ShowChildDocument(child ? child : doc);
    return true;
}

// ---------------------------------------------------------------------------
// Docking

bool pmProjectManager::Dock(pmDocument* doc)
{
    pmView* view = doc ? doc->GetView() : nullptr;
    if (!view)
        return false;
    // Already docked counts as success, just as an undocked view does in Undock.
    if (view->GetDocked())
        return true;
    // Keeps the view but destroys the frame it leaves, which held nothing else.
    UndisplayDocument(doc, view->GetMultiDocumentContainerWindow(), true, true, true);
    wxFrame* main = GetMainFrame();
    pmMultiDocumentContainerWindow* where =
        main ? GetMultiDocumentContainerWindowForFrame(main) : nullptr;
    if (!where)
        return false;
    DisplayDocument(doc, where, true, nullptr);
    if (doc->GetView())
    {
        doc->GetView()->SetDocked(true);
        doc->GetView()->SetUndockedFrame(nullptr);
    }
    return true;
}

bool pmProjectManager::Undock(pmDocument* doc, wxRect* rect)
{
    pmView* view = doc ? doc->GetView() : nullptr;
    if (!view)
        return false;
    if (!view->GetDocked())
        return true;
    // Whoever asks (a dragged tab does not check), the root view and views
    // outside multiple-document mode stay where they are.
    if (!CanToggleDocking(view))
        return false;
    // Asked without a place (the menu), the document keeps the size it had
    // in the main window and the window manager places it.
    wxRect asShown;
    // Declared outside the block because rect may point at it until the frame is created. The size
    // is taken now, since taking the document down can close its container.
    if (!rect && view->GetContainerWindow())
    {
        asShown = wxRect(wxDefaultPosition, view->GetContainerWindow()->GetSize());
        rect = &asShown;
    }
    UndisplayDocument(doc, view->GetMultiDocumentContainerWindow(), true, true, true);
    pmFrame* frame = CreateUndockedFrame(rect);
    if (!frame)
    {
        wxLogError(wxT("CreateUndockedFrame returned NULL"));
        return false;
    }
    // The client area passed in lies in the new frame, which is how DisplayDocument finds the view
    // to be undocked.
    DisplayDocument(doc, frame->GetMultiDocumentContainerWindow(), true, nullptr);
    if (pmView* shown = doc->GetView())
    {
        shown->SetUndockedFrame(frame);
        shown->SetDocked(false);
    }
    if (GetAutoSetFrameTitle())
        frame->SetTitle(GetFrameTitle(doc));
    // Shown last, with the document and title already in place.
    frame->Show();
    return true;
}

bool pmProjectManager::CanToggleDocking(pmView* view) const
{
    // Consulted by Undock only; Dock brings a view back without asking.
    return view && m_multiDocumentMode && !pmCheckedCast<pmRootView>(view);
}

// ---------------------------------------------------------------------------
// Titles and layout

wxString pmProjectManager::GetFrameTitle(pmDocument* doc)
{
    wxString title = GetAppTitle();
    // Only a document with a parent is named, so the topmost root and null give the plain
    // application title. For an application App and an edited document Plan in a read-only project
    // the result is "App - [Plan*] (read-only)".
    if (doc && doc->GetParent())
    {
        title << wxT(" - [") << doc->GetEffectiveName();
        // Edits handed to the project (a page undocked, or left for
        // another) are unsaved all the same.
        if (doc->HasUnsavedChanges())
            title << wxT("*");
        title << wxT("]");
        // Nothing of it is saved: the writer sees so where the page is.
        if (doc->GetProject() && doc->GetProject()->IsReadOnly())
            title << _(" (read-only)");
    }
    return title;
}

void pmProjectManager::RefreshTitles()
{
    for (pmView* view : pmListOf<pmView>(pmView::GetViews()))
        view->RefreshTitle();
    if (!GetAutoSetFrameTitle())
        return;
    // While the selected document is displayed and has a parent, the top window keeps its title.
    // In the other cases it goes back to the application title alone.
    pmDocument* selected = SelectedForCommand();
    if (selected && selected->GetView() && selected->GetParent())
        return;
    if (wxTopLevelWindow* top = TopWindow())
        top->SetTitle(GetFrameTitle(nullptr));
}

bool pmProjectManager::SetDockArt()
{
    if (!m_uiTheme || !m_uiTheme->IsEnabled())
        return false;
    // The AUI manager takes over the provider and deletes it later, so each call needs one that
    // nobody else owns.
    GetAuiManager().SetArtProvider(m_uiTheme->GetAuiDockArt());
    return true;
}

void pmProjectManager::UpdateViewLayouts()
{
    // Toolbars are shown when the setting was never stored.
    const bool showToolbars = GetConfigValueBool(wxT("ShowDocToolBar"), true);
    for (pmView* view : pmListOf<pmView>(pmView::GetViews()))
    {
        pmContainerWindow* container = view->GetContainerWindow();
        if (!container)
            continue;
        wxWindow* toolbar = view->GetToolbar();
        if (toolbar && toolbar->IsShown() != showToolbars)
            toolbar->Show(showToolbars);
        wxSizeEvent size(container->GetSize(), container->GetId());
        size.SetEventObject(container);
        // Called directly so that the layout runs although the container keeps its size; the space
        // of a toolbar just shown or hidden has to be shared out again.
        container->OnSize(size);
    }
}
