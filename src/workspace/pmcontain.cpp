/*
 * Keeps one document container of a frame on show and fits windows into it. The client area holds
 * a list of per-document containers plus one transient container outside that list, and
 * m_currentContainer points at the one shown. A new size travels down from client area to current
 * container, to the window of its view, and there to toolbar, header and control. Displaying and
 * taking away documents is left to the project manager, while the navigation bar is told of
 * containers by their index in the list, so an index has to be read before the list changes.
 */
#include "workspace/pmcontain.h"

#include "framework/pmlistof.h"
#include "utils/checkedcast.h"
#include "framework/pmapppath.h"
#include "framework/pmdocview.h"
#include "framework/pmprojman.h"
#include "workspace/pmheader.h"
#include "workspace/pmnavbar.h"
#include "workspace/pmtreectrl.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

wxIMPLEMENT_CLASS(pmContainerWindow, wxWindow);
wxIMPLEMENT_CLASS(pmViewContainerWindow, wxPanel);
wxIMPLEMENT_CLASS(pmMultiDocumentContainerWindow, wxPanel);

// ---------------------------------------------------------------------------
// pmContainerWindow

wxBEGIN_EVENT_TABLE(pmContainerWindow, wxWindow)
    EVT_SIZE(pmContainerWindow::OnSize)
    EVT_ERASE_BACKGROUND(pmContainerWindow::OnEraseBackground)
wxEND_EVENT_TABLE()

pmContainerWindow::pmContainerWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                     const wxSize& size, long style)
    : wxWindow(parent, id, pos, size, style, wxT("panel")), m_view(nullptr)
{
}

// Cached views that are neither shown nor tied to a document are deleted with the container; the
// rest are left to whoever holds them.
pmContainerWindow::~pmContainerWindow()
{
    ClearViewCache();
}

// The result may be another view than the one passed in. In that case the argument was neither
// stored nor deleted here and stays with the caller.
pmView* pmContainerWindow::FindCachedView(pmView* view)
{
    for (pmView* cached : pmListOf<pmView>(m_viewCache))
    {
        // There is one class info object per class, so comparing the pointers finds the exact
        // class; a view of a derived class does not match.
        if (cached->GetClassInfo() == view->GetClassInfo())
            return cached;
    }
    m_viewCache.Append(view);
    return view;
}

void pmContainerWindow::ClearViewCache()
{
    // Without a manager no view counts as shown, and having a document is then the one thing that
    // saves a view from deletion.
    pmProjectManager* manager = pmGetProjectManager();
    for (pmView* view : pmListOf<pmView>(m_viewCache))
    {
        // Views on show stay; the root view is held apart from the list.
        bool shown = manager && (manager->GetViews().Find(view) || manager->GetRootView() == view);
        if (!shown && !view->GetDocument())
            delete view;
    }
    // Drops the pointers, not the views: those spared above live on outside the cache.
    m_viewCache.Clear();
}

wxFrame* pmContainerWindow::FindFrame()
{
    for (wxWindow* w = this; w; w = w->GetParent())
    {
        if (wxFrame* frame = pmCheckedCast<wxFrame>(w))
            return frame;
    }
    return nullptr;
}

void pmContainerWindow::OnSize(wxSizeEvent&)
{
    // Size events can come before a view is set or before it has made its window; there is nothing
    // to fit then.
    if (!m_view || !m_view->GetWindow())
        return;
    wxSize size = GetClientSize();
    m_view->GetWindow()->SetSize(0, 0, size.x, size.y);
}

// The event is not skipped, so it counts as handled and the default erasing does not run.
void pmContainerWindow::OnEraseBackground(wxEraseEvent&)
{
    // The view's window covers the whole container.
}

// ---------------------------------------------------------------------------
// pmViewContainerWindow

pmViewContainerLayout pmComputeViewContainerLayout(const wxSize& clientSize, int toolbarHeight,
                                                   int headerHeight, bool clientIsTextCtrl)
{
    // Cuts strips off the top of the free rectangle and gives what is left to the control. With a
    // client size of 200 by 100, a toolbar of 24, a header of 30 and a text control, the toolbar
    // is (0, 0, 200, 24), the header (0, 24, 200, 30), the rest (0, 54, 200, 46), and the control
    // (5, 59, 190, 36) inside its margin. A hidden part leaves its rectangle empty.
    pmViewContainerLayout layout;
    wxRect free(0, 0, clientSize.x, clientSize.y);
    if (toolbarHeight >= 0)
    {
        layout.toolbar = wxRect(free.x, free.y, clientSize.x, toolbarHeight);
        free.y += toolbarHeight;
        // This can fall below zero for a while: a panel 20 high with a toolbar of 24 leaves -4,
        // which is raised to 0 at the end.
        free.height -= toolbarHeight;
    }
    if (headerHeight >= 0)
    {
        layout.header = wxRect(free.x, free.y, clientSize.x, headerHeight);
        free.y += headerHeight;
        free.height -= headerHeight;
    }
    if (clientIsTextCtrl)
        free = wxRect(free.x + 5, free.y + 5, free.width - 10, free.height - 10);
    // A panel smaller than its parts gives them no room rather than less than none.
    free.width = wxMax(0, free.width);
    free.height = wxMax(0, free.height);
    layout.client = free;
    return layout;
}

wxBEGIN_EVENT_TABLE(pmViewContainerWindow, wxPanel)
    EVT_SIZE(pmViewContainerWindow::OnSize)
wxEND_EVENT_TABLE()

pmViewContainerWindow::pmViewContainerWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                             const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style, wxT("panel")),
      m_headerWindow(nullptr),
      m_containerClientWindow(nullptr),
      m_view(nullptr)
{
    pmApplyThemeColours(this);
}

pmViewContainerWindow::~pmViewContainerWindow()
{
    // Deleting a child window takes it out of its parent's list of children, so the base class
    // does not delete the header a second time.
    delete m_headerWindow;
}

void pmViewContainerWindow::ShowHeader(const wxString& title)
{
    // The size given here is a placeholder, since DoLayout below sets the real one.
    if (!m_headerWindow)
        m_headerWindow = new pmHeaderWindow(this, 605, wxDefaultPosition, wxSize(10, 10),
                                            wxNO_BORDER | wxFULL_REPAINT_ON_RESIZE);
    if (!m_headerWindow->IsShown())
        m_headerWindow->Show();
    // The text goes in before the layout, because DoLayout measures it to find the header's
    // height.
    m_headerWindow->SetText(title);
    DoLayout();
    m_headerWindow->Refresh();
}

wxWindow* pmViewContainerWindow::GetFocusedHeaderEdit() const
{
    wxWindow* focus = wxWindow::FindFocus();
    return m_headerWindow && focus && focus == m_headerWindow->GetEditCtrl() ? focus : nullptr;
}

void pmViewContainerWindow::HideHeader()
{
    if (m_headerWindow && m_headerWindow->IsShown())
    {
        // The header is kept for the next ShowHeader, and the layout runs again so that the
        // control takes over its strip.
        m_headerWindow->Hide();
        DoLayout();
    }
}

void pmViewContainerWindow::DoLayout()
{
    wxWindow* toolbar = m_view ? m_view->GetToolbar() : nullptr;
    // The toolbar keeps the height it has now, so repeated layouts do not change it; -1 marks it
    // as hidden for the layout function.
    int toolbarHeight = toolbar && toolbar->IsShown() ? toolbar->GetSize().y : -1;
    int headerHeight = -1;
    if (m_headerWindow && m_headerWindow->IsShown())
    {
        wxClientDC dc(this);
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        // The header is twice as high as its text in the default GUI font: a text height of 13
        // gives 26.
        headerHeight = 2 * dc.GetTextExtent(m_headerWindow->GetText()).y;
    }
    bool text = pmCheckedCast<wxTextCtrl>(m_containerClientWindow) != nullptr;
    pmViewContainerLayout layout =
        pmComputeViewContainerLayout(GetClientSize(), toolbarHeight, headerHeight, text);
    // A height of zero or more implies that the pointer was found not null above, so the toolbar
    // and the header need no second check.
    if (toolbarHeight >= 0)
        toolbar->SetSize(layout.toolbar);
    if (headerHeight >= 0)
        m_headerWindow->SetSize(layout.header);
    // A hidden control keeps its old size, so DoLayout has to run again after it is shown.
    if (m_containerClientWindow && m_containerClientWindow->IsShown())
        m_containerClientWindow->SetSize(layout.client);
}

void pmViewContainerWindow::OnSize(wxSizeEvent&)
{
    DoLayout();
}

// ---------------------------------------------------------------------------
// pmMultiDocumentContainerWindow

void pmFollowInTree(pmContainerWindow* container)
{
    // A null at any step of this chain ends in an invalid tree item, and the selection then stays
    // where it is.
    pmView* view = container ? container->GetView() : nullptr;
    pmDocument* doc = view ? view->GetDocument() : nullptr;
    pmProjectManager* manager = pmGetProjectManager();
    pmTreeCtrl* tree = manager ? manager->GetTreeCtrl() : nullptr;
    const wxTreeItemId item = doc && tree ? manager->MakeTreeItem(doc) : wxTreeItemId();
    if (!item.IsOk())
        return;
    // The selection events are sent while SelectItem runs, so the flag has to be set before the
    // call and cleared after it, with no way out in between.
    tree->SetSuppressDisplay(true);
    tree->SelectItem(item);
    tree->SetSuppressDisplay(false);
}

wxBEGIN_EVENT_TABLE(pmMultiDocumentContainerWindow, wxPanel)
    EVT_SIZE(pmMultiDocumentContainerWindow::OnSize)
wxEND_EVENT_TABLE()

pmMultiDocumentContainerWindow::pmMultiDocumentContainerWindow(bool multipleDocumentMode,
                                                               wxWindow* parent, wxWindowID id,
                                                               const wxPoint& pos,
                                                               const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style, wxT("panel")),
      m_transientContainer(nullptr),
      m_currentContainer(nullptr),
      m_navigationBar(nullptr),
      m_multipleDocumentMode(multipleDocumentMode)
{
    // The bar is made, and hidden if need be, before the area is computed, because
    // GetContainerArea takes the height of a visible bar off the area.
    m_navigationBar =
        new pmDocumentNavigationBar(this, wxID_ANY, wxPoint(0, 0), wxSize(100, 30), wxNO_BORDER);
    if (!multipleDocumentMode)
        m_navigationBar->Hide();
    wxRect area = GetContainerArea();
    // The transient container stays out of m_containers, so it has no index, and it does not
    // become current until ShowContainer is called with it.
    m_transientContainer =
        new pmContainerWindow(this, wxID_ANY, area.GetPosition(), area.GetSize(), wxCLIP_CHILDREN);
}

pmMultiDocumentContainerWindow::~pmMultiDocumentContainerWindow()
{
    // A client area that goes while it still shows documents (its frame was
    // destroyed) takes their views down first, while its containers are still
    // whole, so that neither a document nor the manager keeps a view whose
    // windows are gone.
    pmProjectManager* manager = pmGetProjectManager();
    // Works on a copy, since taking a document off display may close its container and so change
    // m_containers during the loop.
    std::vector<pmContainerWindow*> containers = ContainerList();
    containers.push_back(m_transientContainer);
    for (pmContainerWindow* container : containers)
    {
        pmView* view = container ? container->GetView() : nullptr;
        if (manager && view && view->GetDocument())
            manager->UndisplayDocument(view->GetDocument(), this, false, false, true);
    }
    m_currentContainer = nullptr;
}

std::vector<pmContainerWindow*> pmMultiDocumentContainerWindow::ContainerList() const
{
    std::vector<pmContainerWindow*> containers;
    for (pmContainerWindow* entry : pmListOf<pmContainerWindow>(m_containers))
        containers.push_back(entry);
    return containers;
}

wxRect pmMultiDocumentContainerWindow::GetContainerArea() const
{
    // With a client size of 300 by 200 and a bar 30 high on show, the area is (0, 0, 300, 170). A
    // window lower than its bar gives a height of 0.
    wxSize size = GetClientSize();
    wxRect area(0, 0, size.x, size.y);
    if (m_multipleDocumentMode && m_navigationBar && m_navigationBar->IsShown())
        area.height = wxMax(0, area.height - m_navigationBar->GetSize().y);
    return area;
}

void pmMultiDocumentContainerWindow::ResizeContents()
{
    // The bar goes below the area also while no container is shown, so that
    // it never sits where a document will appear.
    wxRect area = GetContainerArea();
    if (m_multipleDocumentMode && m_navigationBar && m_navigationBar->IsShown())
        m_navigationBar->SetSize(0, area.height, GetClientSize().x,
                                 m_navigationBar->GetSize().y);
    // Hidden containers keep their old size; ShowContainer fits them when their turn comes.
    if (m_currentContainer)
        m_currentContainer->SetSize(area);
}

pmContainerWindow* pmMultiDocumentContainerWindow::NewContainer(bool perDocument)
{
    // The transient container is made current at once, but a new per-document one merely joins the
    // list, and ShowContainer still has to be called for it.
    if (!perDocument)
    {
        ShowContainer(m_transientContainer, false, false);
        return m_transientContainer;
    }
    wxRect area = GetContainerArea();
    pmContainerWindow* container =
        new pmContainerWindow(this, wxID_ANY, area.GetPosition(), area.GetSize(), wxCLIP_CHILDREN);
    m_containers.Append(container);
    return container;
}

bool pmMultiDocumentContainerWindow::ShowContainer(pmContainerWindow* container, bool notifyBar,
                                                   bool force)
{
    if (!container)
        return false;
    // With force the steps below run again for the container already shown, for example to renew
    // the frame title after its view has changed.
    if (container == m_currentContainer && !force)
        return true;
    if (m_currentContainer && m_currentContainer != container)
        m_currentContainer->Hide();
    container->SetSize(GetContainerArea());
    container->Show();
    pmProjectManager* manager = pmGetProjectManager();
    pmView* view = container->GetView();
    if (view && manager && manager->GetAutoSetFrameTitle())
    {
        if (wxFrame* frame = container->FindFrame())
            frame->SetTitle(manager->GetFrameTitle(view->GetDocument()));
    }
    // ResizeContents below sizes the current container, so the pointer has to be switched first.
    m_currentContainer = container;
    // The transient container is not in the list, so there is no index to give to the bar.
    if (m_multipleDocumentMode && m_navigationBar && notifyBar &&
        container != m_transientContainer)
        m_navigationBar->OnShowDocument(GetContainerWindowIndex(container));
    ResizeContents();
    return true;
}

bool pmMultiDocumentContainerWindow::ShowContainer(int index, bool notifyBar, bool force)
{
    // An index of -1 means the transient container here; any other index outside the list shows
    // nothing and returns false.
    pmContainerWindow* container = index == -1 ? m_transientContainer : GetContainerWindow(index);
    return container ? ShowContainer(container, notifyBar, force) : false;
}

pmContainerWindow* pmMultiDocumentContainerWindow::CloseContainer(pmContainerWindow* container)
{
    if (!container)
        return m_currentContainer;
    bool perDocument = container != m_transientContainer;
    // Read before the container leaves the list, as the lookup would give -1 afterwards. Closing
    // the second of three containers tells the bar 1, when the list already holds two.
    int position = GetContainerWindowIndex(container);
    if (perDocument)
    {
        container->Hide();
        // Removes the list entry, not the window, which is destroyed further down.
        m_containers.DeleteObject(container);
    }
    bool wasCurrent = container == m_currentContainer;
    // Cleared so that ShowContainer below does not try to hide the container being closed. The
    // transient one merely stops being current and is used again later.
    if (wasCurrent)
        m_currentContainer = nullptr;
    if (perDocument)
    {
        // Destroyed at idle time: the close may come from a window inside the
        // container (its title header ending a drag), which must outlive its
        // own event handler.
        if (wxTheApp)
            wxTheApp->ScheduleForDestruction(container);
        else
            container->Destroy();
        if (position >= 0 && m_multipleDocumentMode && m_navigationBar)
            m_navigationBar->OnCloseDocument(position);
    }
    if (!wasCurrent)
        return m_currentContainer;
    if (m_containers.IsEmpty())
        return nullptr;
    // The successor is the first container in the list, not a neighbour of the closed one.
    pmContainerWindow* first = static_cast<pmContainerWindow*>(m_containers.GetFirst()->GetData());
    ShowContainer(first, true, false);
    // The tree still points at the closed document otherwise.
    pmFollowInTree(first);
    return first;
}

pmContainerWindow* pmMultiDocumentContainerWindow::CloseContainer(int index)
{
    // Unlike in ShowContainer, -1 does not stand for the transient container here: an index
    // outside the list closes nothing.
    pmContainerWindow* container = GetContainerWindow(index);
    return container ? CloseContainer(container) : m_currentContainer;
}

pmContainerWindow* pmMultiDocumentContainerWindow::GetContainerWindow(int index) const
{
    // The item lookup gives no node past the end of the list, so the range is checked before the
    // node is used.
    if (index < 0 || index >= GetContainerCount())
        return nullptr;
    return static_cast<pmContainerWindow*>(m_containers.Item(index)->GetData());
}

int pmMultiDocumentContainerWindow::GetContainerWindowIndex(pmContainerWindow* container) const
{
    // Gives -1 for a container that is not in the list, which includes the transient one.
    return m_containers.IndexOf(container);
}

void pmMultiDocumentContainerWindow::SetMultipleDocumentMode(bool multiple)
{
    pmProjectManager* manager = pmGetProjectManager();
    pmDocument* current = nullptr;
    // Noted before any document is taken off display, since that can change the current container.
    if (m_currentContainer && m_currentContainer->GetView())
        current = m_currentContainer->GetView()->GetDocument();
    pmDocument* showAgain = nullptr;
    if (!multiple && m_multipleDocumentMode)
    {
        // Leaving multiple-document mode takes away the document of each container in the list;
        // the one that was current is then shown again under the new mode.
        for (pmContainerWindow* container : ContainerList())
        {
            pmView* view = container->GetView();
            if (manager && view && view->GetDocument())
                manager->UndisplayDocument(view->GetDocument(), this, false, true, true);
        }
        m_navigationBar->Hide();
        showAgain = current;
    }
    else if (multiple && !m_multipleDocumentMode)
    {
        // In single-document mode the documents share the transient container, so there is just
        // the current one to move.
        if (manager && current)
            manager->UndisplayDocument(current, this, false, true, true);
        m_navigationBar->Show();
        showAgain = current;
    }
    // Switched after the documents are taken away, so that closing their containers still follows
    // the old mode and reaches the bar, and before the layout and the new display, which need the
    // new mode.
    m_multipleDocumentMode = multiple;
    ResizeContents();
    if (manager && showAgain)
        manager->DisplayDocument(showAgain, this, true, nullptr);
}

void pmMultiDocumentContainerWindow::OnSize(wxSizeEvent&)
{
    ResizeContents();
}
