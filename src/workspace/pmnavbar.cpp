/*
 * Keeps one tab per document container, showing a document when its tab is selected and dropping
 * the current document elsewhere when the bar is dragged. A tab's index doubles as the container's
 * position in the client area, so both must gain and lose entries in the same order. The client
 * area is looked up through the parent chain on each use rather than stored. A press on the bar
 * starts m_drag, movement updates it and release ends it, while selection changes from the tab
 * control arrive in OnTabSelected.
 */
#include "workspace/pmnavbar.h"

#include "framework/pmcommandids.h"
#include "utils/checkedcast.h"
#include "framework/pmdocview.h"
#include "framework/pmprojman.h"
#include "workspace/pmcontain.h"
#include "workspace/pmframe.h"

#include <wx/menu.h>
#include <wx/settings.h>

namespace
{
// Yields null at whichever link is absent (area, container, view or document), so callers need a
// single test.
pmDocument* DocumentAt(pmMultiDocumentContainerWindow* area, int position)
{
    pmContainerWindow* container = area ? area->GetContainerWindow(position) : nullptr;
    pmView* view = container ? container->GetView() : nullptr;
    return view ? view->GetDocument() : nullptr;
}

// The view the bar's client area shows now, or null.
pmView* CurrentView(pmMultiDocumentContainerWindow* area)
{
    pmContainerWindow* container = area ? area->GetCurrentContainer() : nullptr;
    return container ? container->GetView() : nullptr;
}
} // namespace

// ---------------------------------------------------------------------------
// pmDocumentTabCtrl

wxIMPLEMENT_DYNAMIC_CLASS(pmDocumentTabCtrl, pmTabCtrl);

wxBEGIN_EVENT_TABLE(pmDocumentTabCtrl, pmTabCtrl)
    EVT_RIGHT_DOWN(pmDocumentTabCtrl::OnRightClick)
wxEND_EVENT_TABLE()

pmDocumentTabCtrl::pmDocumentTabCtrl() : m_popupMenu(nullptr)
{
}

pmDocumentTabCtrl::pmDocumentTabCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                     const wxSize& size, long style, const wxString& name)
    : m_popupMenu(nullptr)
{
    Create(parent, id, pos, size, style, name);
}

pmDocumentTabCtrl::~pmDocumentTabCtrl()
{
    // PopupMenu does not take ownership of the menu, so it is freed here; the pointer is still
    // null if no tab was right-clicked.
    delete m_popupMenu;
}

void pmDocumentTabCtrl::OnRightClick(wxMouseEvent& event)
{
    const int index = HitTest(event.GetPosition());
    // An index of -1 means no tab was hit: no menu opens and the current document stays.
    if (index == -1)
        return;
    // The clicked document becomes the current one, so that the menu's
    // command closes it.
    ChangeItem(index);
    // Built on the first right click and reused for later ones.
    if (!m_popupMenu)
    {
        m_popupMenu = new wxMenu;
        m_popupMenu->Append(pmID_CLOSE_DOCUMENT, _("&Close Document"), wxEmptyString);
    }
    PopupMenu(m_popupMenu, event.GetPosition());
}

// ---------------------------------------------------------------------------
// pmDocumentNavigationBar

wxIMPLEMENT_CLASS(pmDocumentNavigationBar, wxWindow);

wxBEGIN_EVENT_TABLE(pmDocumentNavigationBar, wxWindow)
    EVT_LEFT_DOWN(pmDocumentNavigationBar::OnLeftDown)
    EVT_LEFT_UP(pmDocumentNavigationBar::OnLeftUp)
    EVT_MOTION(pmDocumentNavigationBar::OnMotion)
    EVT_SIZE(pmDocumentNavigationBar::OnSize)
    EVT_MOUSE_CAPTURE_LOST(pmDocumentNavigationBar::OnCaptureLost)
    pmEVT_TAB_SEL_CHANGED(wxID_ANY, pmDocumentNavigationBar::OnTabSelected)
wxEND_EVENT_TABLE()

pmDocumentNavigationBar::pmDocumentNavigationBar(wxWindow* parent, wxWindowID id,
                                                 const wxPoint& pos, const wxSize& size,
                                                 long style)
    : wxWindow(parent, id, pos, size, style, wxT("panel")), m_tabCtrl(nullptr), m_drag(this)
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    SetHelpText(_("Document navigation bar"));
    m_tabCtrl = new pmDocumentTabCtrl(this, pmID_DOCUMENT_TAB_CTRL, wxDefaultPosition,
                                      wxDefaultSize, wxNO_BORDER | wxCLIP_CHILDREN | pmTC_BOTTOM,
                                      wxT("tabCtrl"));
    m_tabCtrl->SetBackgroundColour(GetBackgroundColour());
    // The bar takes its height from the tab control, so this has to follow the control's creation.
    SetSize(0, 0, GetClientSize().x, m_tabCtrl->GetSize().y);
}

pmDocumentNavigationBar::~pmDocumentNavigationBar()
{
    // wxWidgets requires a window to give up the mouse before it is destroyed, and a drag may
    // still be under way.
    if (HasCapture())
        ReleaseMouse();
}

pmMultiDocumentContainerWindow* pmDocumentNavigationBar::GetMultiDocumentContainerWindow() const
{
    for (wxWindow* w = GetParent(); w; w = w->GetParent())
    {
        if (pmMultiDocumentContainerWindow* area = pmCheckedCast<pmMultiDocumentContainerWindow>(w))
            return area;
    }
    return nullptr;
}

void pmDocumentNavigationBar::OnNewDocument(int position)
{
    // The name is read from the client area, so the container must already be at this position;
    // otherwise no tab is added.
    pmDocument* doc = DocumentAt(GetMultiDocumentContainerWindow(), position);
    if (!doc)
        return;
    m_tabCtrl->InsertItem(position, doc->GetName(), -1, nullptr);
    m_tabCtrl->SetSelection(position);
    // Undoes the Hide made when the last tab was closed.
    m_tabCtrl->Show();
}

void pmDocumentNavigationBar::OnCloseDocument(int position)
{
    // Works on the tab alone, with no lookup of the container, so the container may already be
    // gone.
    m_tabCtrl->DeleteItem(position);
    if (m_tabCtrl->GetItemCount() == 0)
        m_tabCtrl->Hide();
}

void pmDocumentNavigationBar::OnChangeDocumentTitle(int position)
{
    if (position < 0 || position >= m_tabCtrl->GetItemCount())
        return;
    if (pmDocument* doc = DocumentAt(GetMultiDocumentContainerWindow(), position))
        m_tabCtrl->SetItemText(position, doc->GetName());
}

void pmDocumentNavigationBar::OnShowDocument(int position)
{
    m_tabCtrl->SetSelection(position);
}

void pmDocumentNavigationBar::SizeControls()
{
    // For a client width of 300 the control runs from -2 with width 304, ending at 302; its height
    // is kept.
    m_tabCtrl->SetSize(-2, 0, GetClientSize().x + 4, m_tabCtrl->GetSize().y);
}

void pmDocumentNavigationBar::DrawDragRectangle(const wxRect& rect)
{
    m_drag.GetOutline().Toggle(rect);
}

void pmDocumentNavigationBar::OnSize(wxSizeEvent&)
{
    SizeControls();
}

void pmDocumentNavigationBar::OnTabSelected(pmTabCtrlEvent&)
{
    // Showing the container can change the tab selection again; the flag drops such nested events.
    // Being static, it is shared by all bars, and each path past this point must reset it.
    static bool s_busy = false;
    if (s_busy)
        return;
    s_busy = true;
    pmMultiDocumentContainerWindow* area = GetMultiDocumentContainerWindow();
    pmContainerWindow* container =
        area ? area->GetContainerWindow(m_tabCtrl->GetSelection()) : nullptr;
    if (container)
    {
        area->ShowContainer(container, false, false);
        pmFollowInTree(container);
    }
    s_busy = false;
}

void pmDocumentNavigationBar::OnLeftDown(wxMouseEvent& event)
{
    if (pmView* view = CurrentView(GetMultiDocumentContainerWindow()))
        m_drag.Begin(view, event.GetPosition());
}

void pmDocumentNavigationBar::OnMotion(wxMouseEvent& event)
{
    // Unlike the title, any movement starts the outline.
    m_drag.Move(event.GetPosition(), true);
}

void pmDocumentNavigationBar::OnLeftUp(wxMouseEvent& event)
{
    pmMultiDocumentContainerWindow* area = GetMultiDocumentContainerWindow();
    if (!area || !area->GetCurrentContainer() || m_drag.GetState() == 0)
        return;
    // The press position and the rectangle are read after End, so End must leave both intact.
    m_drag.End();
    const wxPoint current = event.GetPosition();
    const wxPoint press = m_drag.GetPressPosition();
    // A release that does not count as a move from the press is treated as a click and drops
    // nothing.
    if (!pmIsDragMove(press, current))
        return;
    // The manager itself refuses what may not be undocked.
    pmDropDraggedDocument(area->GetCurrentContainer()->GetView(), m_drag.GetRect(),
                          ClientToScreen(press), ClientToScreen(current));
}

void pmDocumentNavigationBar::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture was taken away in mid-drag: the drag ends without dropping the document.
    m_drag.End();
}
