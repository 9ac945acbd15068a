/*
 * Turns mouse presses on a document's title into either an in-place rename or a drag that docks or
 * undocks the document, and paints that title. A press starts a pmDocumentDrag, motion advances it
 * while the manager allows docking, and the release ends it and then picks between
 * pmDropDraggedDocument and the edit field. The edit field reports Enter, Escape and loss of focus
 * back to the header, which hides the field before it moves the focus, so the focus event that
 * follows finds editing already over. Drag positions are kept in client coordinates and the
 * outline in screen coordinates; differences between positions can be used in both.
 */
#include "workspace/pmheader.h"

#include "utils/checkedcast.h"
#include "framework/pmdocview.h"
#include "framework/pmprojman.h"
#include "ui/uitheme.h"
#include "workspace/pmcontain.h"
#include "workspace/pmframe.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/popupwin.h>
#include <wx/region.h>
#include <wx/settings.h>

#include <cstdlib>

wxIMPLEMENT_DYNAMIC_CLASS(pmTitleTextCtrl, wxTextCtrl);
wxIMPLEMENT_CLASS(pmHeaderWindow, wxPanel);

namespace
{
// EVT_TEXT_ENTER matches on this id, so the field has to be created with it or Enter would no
// longer reach OnTextEnter.
const int pmID_TITLE_EDIT = 608;

// Looks at the direct parent alone, unlike GetContainerWindow, which climbs further. Callers must
// handle null.
pmView* ViewOfHeader(const pmHeaderWindow* header)
{
    pmViewContainerWindow* panel = pmCheckedCast<pmViewContainerWindow>(header->GetParent());
    return panel ? panel->GetView() : nullptr;
}

int TextHeight(wxWindow* window, const wxString& text)
{
    wxClientDC dc(window);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    return dc.GetTextExtent(text).y;
}
} // namespace

// The distance is measured from the press, not from the last position. From (10, 10), a release at
// (12, 12) is still a click, while (13, 10) is a drag.
bool pmIsDragMove(const wxPoint& press, const wxPoint& current)
{
    return std::abs(current.x - press.x) > 2 || std::abs(current.y - press.y) > 2;
}

// Both coordinates stop at 3, so a text larger than the header loses its end rather than its
// beginning. Centred, a 100x16 text in a 300x30 header lands at (100, 7); a 350-pixel text would
// give x = -25 and is put at 3.
wxPoint pmHeaderTextPosition(const wxSize& headerSize, const wxSize& textSize, int titleStyle)
{
    int x = 7;
    if (titleStyle & pmTITLE_CENTRED)
        x = wxMax(3, (headerSize.x - textSize.x) / 2);
    int y = wxMax(3, (headerSize.y - textSize.y) / 2);
    return wxPoint(x, y);
}

wxRect pmTitleEditRect(const wxSize& headerSize, int textHeight)
{
    // The product is cut to a whole number: a text height of 16 gives 28, not 28.8. In a header 30
    // high the field then starts at y = 1; in one 20 high, -4 becomes 0.
    int height = int(textHeight * 1.8);
    return wxRect(0, wxMax(0, (headerSize.y - height) / 2), headerSize.x, height);
}

void pmDropDraggedDocument(pmView* view, const wxRect& dragRect, const wxPoint& pressScreen,
                           const wxPoint& releaseScreen)
{
    pmProjectManager* manager = pmGetProjectManager();
    pmDocument* doc = view ? view->GetDocument() : nullptr;
    if (!manager || !doc)
        return;
    // Both points are screen points, so their difference can be added to any screen rectangle. A
    // press at (110, 105) and a release at (400, 300) shift the document by (290, 195).
    const wxPoint moved = releaseScreen - pressScreen;
    if (view->GetDocked())
    {
        // The size is kept and the position shifted. The manager gets a pointer to this local,
        // which is valid just for the duration of the call.
        wxRect target(dragRect.GetPosition() + moved, dragRect.GetSize());
        manager->Undock(doc, &target);
        return;
    }
    // The frame moves first, whether or not the document is then docked; a release outside the
    // main container leaves it at the new place.
    if (pmFrame* frame = view->GetUndockedFrame())
        frame->Move(frame->GetPosition() + moved);
    // Each link of this chain may be null, for instance when no document is shown in the main
    // window; the drop then merely moves the frame.
    pmFrame* main = pmCheckedCast<pmFrame>(manager->GetMainFrame());
    pmMultiDocumentContainerWindow* area = main ? main->GetMultiDocumentContainerWindow() : nullptr;
    pmContainerWindow* mainContainer = area ? area->GetCurrentContainer() : nullptr;
    if (mainContainer &&
        wxRect(mainContainer->ClientToScreen(wxPoint(0, 0)), mainContainer->GetSize())
            .Contains(releaseScreen))
        manager->Dock(doc);
}

// ---------------------------------------------------------------------------
// pmDragOutline

pmDragOutline::pmDragOutline() : m_window(nullptr)
{
}

// As part of the header's drag member, the outline is destroyed before the wxWindow base deletes
// its children, so the popup pointer is still valid here.
pmDragOutline::~pmDragOutline()
{
    if (m_window)
        m_window->Destroy();
}

// Needed before the first MoveTo, which does nothing without a parent. A later call does not move
// a popup that already exists.
void pmDragOutline::SetParent(wxWindow* parent)
{
    m_parent = parent;
}

bool pmDragOutline::IsShown() const
{
    return m_window && m_window->IsShown();
}

void pmDragOutline::Toggle(const wxRect& rect)
{
    if (IsShown() && rect == m_rect)
        Hide();
    else
        MoveTo(rect);
}

void pmDragOutline::MoveTo(const wxRect& rect)
{
    // A rectangle without area leaves the outline and m_rect as they were.
    if (!m_parent || rect.width <= 0 || rect.height <= 0)
        return;
    if (!m_window)
    {
        // Created on first use, so a header that is not dragged costs no extra window. SetShape
        // requires wxFRAME_SHAPED.
        m_window = new wxPopupWindow(m_parent, wxBORDER_NONE | wxFRAME_SHAPED);
        m_window->SetBackgroundColour(*wxBLACK);
    }
    // Compared before m_rect is overwritten. m_rect starts empty, so the first call counts as a
    // resize and gives the new popup its shape; plain moves skip rebuilding the region.
    const bool resized = rect.GetSize() != m_rect.GetSize();
    m_rect = rect;
    m_window->SetSize(rect);
    if (resized)
    {
        // A two-pixel ring: what lies inside the outline stays visible.
        wxRegion ring(0, 0, rect.width, rect.height);
        // A 300x200 outline loses a 296x196 hole at (2, 2). At 4 pixels or less in either
        // direction there is no inside left to cut out, and the shape stays solid.
        if (rect.width > 4 && rect.height > 4)
            ring.Subtract(wxRect(2, 2, rect.width - 4, rect.height - 4));
        m_window->SetShape(ring);
    }
    if (!m_window->IsShown())
        m_window->Show();
}

void pmDragOutline::Hide()
{
    if (m_window && m_window->IsShown())
        m_window->Hide();
}

// ---------------------------------------------------------------------------
// pmDocumentDrag

pmDocumentDrag::pmDocumentDrag(wxWindow* window) : m_window(window)
{
    m_outline.SetParent(window);
}

// The view must not be null. The press position is relative to the dragged window, while m_rect is
// in screen coordinates.
void pmDocumentDrag::Begin(pmView* view, const wxPoint& position)
{
    m_state = 1;
    m_pressPosition = m_lastPosition = position;
    pmFrame* frame = view->GetUndockedFrame();
    wxWindow* holder = m_window->GetParent();
    if (!view->GetDocked() && frame)
        m_rect = frame->GetRect();
    else if (holder)
        m_rect = wxRect(holder->ClientToScreen(wxPoint(0, 0)), holder->GetSize());
    // With the capture, motion and the release still arrive here after the mouse has left the
    // window. End gives it back.
    if (!m_window->HasCapture())
        m_window->CaptureMouse();
}

// In state 0 nothing happens, so motion without a press is harmless. The move that starts the drag
// shows the outline at its original place, since last and press position are still equal;
// following begins with the next one. With the rectangle at (100, 50) and the press at (10, 5), a
// move to (14, 5) shows it at (100, 50), and one to (20, 9) puts it at (110, 54).
void pmDocumentDrag::Move(const wxPoint& current, bool start)
{
    if (m_state == 1 && start)
    {
        m_window->SetCursor(wxCursor(wxCURSOR_SIZING));
        m_state = 2;
        m_outline.Toggle(
            wxRect(m_rect.GetPosition() + (m_lastPosition - m_pressPosition), m_rect.GetSize()));
    }
    else if (m_state == 2)
    {
        m_outline.MoveTo(
            wxRect(m_rect.GetPosition() + (current - m_pressPosition), m_rect.GetSize()));
        m_lastPosition = current;
    }
}

// The press position and rectangle survive this call; OnLeftUp reads them afterwards to work out
// the drop.
void pmDocumentDrag::End()
{
    if (m_window->HasCapture())
        m_window->ReleaseMouse();
    if (m_state == 2)
    {
        m_outline.Hide();
        m_window->SetCursor(wxCursor(wxCURSOR_ARROW));
    }
    m_state = 0;
}

// ---------------------------------------------------------------------------
// pmTitleTextCtrl

wxBEGIN_EVENT_TABLE(pmTitleTextCtrl, wxTextCtrl)
    EVT_KILL_FOCUS(pmTitleTextCtrl::OnKillFocus)
    EVT_TEXT_ENTER(pmID_TITLE_EDIT, pmTitleTextCtrl::OnTextEnter)
    EVT_KEY_DOWN(pmTitleTextCtrl::OnKeyDown)
wxEND_EVENT_TABLE()

pmTitleTextCtrl::pmTitleTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value,
                                 const wxPoint& pos, const wxSize& size, long style)
    : wxTextCtrl(parent, id, value, pos, size, style, wxDefaultValidator, wxT("text"))
{
}

pmHeaderWindow* pmTitleTextCtrl::GetHeader() const
{
    return pmCheckedCast<pmHeaderWindow>(GetParent());
}

void pmTitleTextCtrl::OnKillFocus(wxFocusEvent& event)
{
    if (pmHeaderWindow* header = GetHeader())
        header->HideEditCtrl();
    // Skipped so that the native control also handles losing the focus.
    event.Skip();
}

void pmTitleTextCtrl::OnTextEnter(wxCommandEvent&)
{
    if (pmHeaderWindow* header = GetHeader())
        header->HideEditCtrl();
}

void pmTitleTextCtrl::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE)
    {
        // Cancelling hides the field first, so the kill-focus event that follows finds no editing
        // in progress and does not commit the text.
        if (pmHeaderWindow* header = GetHeader())
            header->CancelEditCtrl();
        return;
    }
    event.Skip();
}

// ---------------------------------------------------------------------------
// pmHeaderWindow

wxBEGIN_EVENT_TABLE(pmHeaderWindow, wxPanel)
    EVT_PAINT(pmHeaderWindow::OnPaint)
    EVT_SIZE(pmHeaderWindow::OnSize)
    EVT_LEFT_DOWN(pmHeaderWindow::OnLeftDown)
    EVT_MOTION(pmHeaderWindow::OnMotion)
    EVT_LEFT_UP(pmHeaderWindow::OnLeftUp)
    EVT_MOUSE_CAPTURE_LOST(pmHeaderWindow::OnCaptureLost)
wxEND_EVENT_TABLE()

pmHeaderWindow::pmHeaderWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                               const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style, wxT("panel")), m_editCtrl(nullptr), m_drag(this)
{
    pmProjectManager* manager = pmGetProjectManager();
    int titleStyle = manager ? manager->GetTitleStyle() : 0;
    if (!(titleStyle & pmTITLE_NO_BACKGROUND))
    {
        wxUITheme* theme = manager ? manager->GetUITheme() : nullptr;
        // The system colour is the fallback when there is no enabled theme or the theme declines
        // to set the background.
        if (!theme || !theme->IsEnabled() || !theme->SetPanelBackground(this))
            SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
        // OnPaint fills the whole client area itself, so a separate erase beforehand would just
        // cause flicker.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
    }
    // Starts hidden and without size; SizeEditCtrl gives it its rectangle when editing begins.
    // Without wxTE_PROCESS_ENTER the control would send no text-enter event.
    m_editCtrl = new pmTitleTextCtrl(this, pmID_TITLE_EDIT, wxEmptyString, wxPoint(0, 0),
                                     wxSize(0, 0), wxTE_PROCESS_ENTER | wxSUNKEN_BORDER);
    m_editCtrl->Hide();
    m_editCtrl->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    SetHelpText(_("Click to edit this title."));
}

pmHeaderWindow::~pmHeaderWindow()
{
    // wxWidgets does not allow a window to be destroyed while it holds the mouse capture.
    if (HasCapture())
        ReleaseMouse();
}

pmContainerWindow* pmHeaderWindow::GetContainerWindow() const
{
    for (wxWindow* w = GetParent(); w; w = w->GetParent())
    {
        if (pmContainerWindow* container = pmCheckedCast<pmContainerWindow>(w))
            return container;
    }
    return nullptr;
}

bool pmHeaderWindow::IsEditing() const
{
    // The null test covers size events that come before the constructor has made the field.
    return m_editCtrl && m_editCtrl->IsShown();
}

void pmHeaderWindow::ShowEditCtrl()
{
    m_editCtrl->SetValue(m_text);
    m_editCtrl->Show();
    m_editCtrl->SetFocus();
    m_editCtrl->SetInsertionPointEnd();
    // Comes after the insertion point is set, since moving that would drop the selection. Typing
    // now replaces the old title.
    m_editCtrl->SelectAll();
    // Must follow Show, because SizeEditCtrl returns at once while the field is hidden.
    SizeEditCtrl();
    Refresh();
}

void pmHeaderWindow::SizeEditCtrl()
{
    if (!IsEditing())
        return;
    // An empty title may measure no height, so a letter stands in to keep the field usable.
    int height = TextHeight(this, m_text.empty() ? wxString(wxT("X")) : m_text);
    m_editCtrl->SetSize(pmTitleEditRect(GetClientSize(), height));
}

void pmHeaderWindow::HideEditCtrl()
{
    if (!IsEditing() || !GetParent())
        return;
    // Hidden first: the focus change below ends up here again.
    m_editCtrl->Hide();
    wxString title = m_editCtrl->GetValue();
    pmView* view = ViewOfHeader(this);
    if (view)
    {
        // The title as the document took it: what the index cannot hold
        // (a pasted control character) is not shown as if it were kept.
        if (view->OnChangeTitle(title))
            m_text = view->GetDocument() ? view->GetDocument()->GetEffectiveName() : title;
        // Runs whether or not the view accepted the title; after a refusal m_text keeps the old
        // one.
        view->SetFocus();
    }
    Refresh();
}

void pmHeaderWindow::CancelEditCtrl()
{
    if (!IsEditing())
        return;
    m_editCtrl->Hide();
    if (pmView* view = ViewOfHeader(this))
        view->SetFocus();
    Refresh();
}

void pmHeaderWindow::DrawDragRectangle(const wxRect& rect)
{
    m_drag.GetOutline().Toggle(rect);
}

void pmHeaderWindow::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    pmProjectManager* manager = pmGetProjectManager();
    const int style = manager ? manager->GetTitleStyle() : 0;
    const wxSize size = GetClientSize();
    const int w = size.x;
    const int h = size.y;

    if (!(style & pmTITLE_NO_BACKGROUND))
    {
        wxColour background = GetBackgroundColour();
        dc.SetBrush(wxBrush(background));
        dc.SetPen(wxPen(background, 1));
        dc.DrawRectangle(0, 0, w, h);
        wxUITheme* theme = manager ? manager->GetUITheme() : nullptr;
        wxColour title = theme && theme->IsEnabled() ? theme->GetColour(wxSYS_COLOUR_BTNFACE)
                         : manager ? manager->GetDocumentTitleColour()
                                   : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
        dc.SetBrush(wxBrush(title));
        dc.SetPen(*wxTRANSPARENT_PEN);
        // Leaves a 2-pixel margin at the left, top and bottom but runs to the right edge. In a
        // 200x24 header it covers x 2 to 199 and y 2 to 21, the same bounds the sunken border
        // uses.
        dc.DrawRectangle(2, 2, w - 2, h - 4);
    }
    else
    {
        // Nothing is filled; the buffered DC still needs the system background.
        dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
        dc.Clear();
    }

    wxFont font = manager ? manager->GetStandardFont(2)
                          : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // Changes this copy of the font, not the manager's. It has to happen before the text is
    // measured, as bold text is wider.
    if (style & pmTITLE_BOLD)
        font.SetWeight(wxFONTWEIGHT_BOLD);
    dc.SetFont(font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxPoint at = pmHeaderTextPosition(size, dc.GetTextExtent(m_text), style);
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    if (style & pmTITLE_SHADOW)
    {
        // The dark copy goes down first, one pixel right and below, so the light text covers all
        // but its edge.
        dc.SetTextForeground(text);
        dc.DrawText(m_text, at.x + 1, at.y + 1);
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
        dc.DrawText(m_text, at.x, at.y);
    }
    else
    {
        dc.SetTextForeground(text);
        dc.DrawText(m_text, at.x, at.y);
    }

    if (style & pmTITLE_SUNKEN)
    {
        const int left = 2, top = 2, right = w - 1, bottom = h - 3;
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW), 1));
        dc.DrawLine(left, top, left, bottom);
        dc.DrawLine(left, top, right, top);
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW), 1));
        dc.DrawLine(left + 1, top + 1, left + 1, bottom - 1);
        dc.DrawLine(left + 1, top + 1, right - 1, top + 1);
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT), 1));
        // DrawLine leaves out its end point, so the extra pixel is what fills the corner at the
        // right and bottom.
        dc.DrawLine(left, bottom, right + 1, bottom);
        dc.DrawLine(right, top, right, bottom + 1);
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT), 1));
        dc.DrawLine(left + 1, bottom - 1, right - 1, bottom - 1);
        dc.DrawLine(right - 1, top + 1, right - 1, bottom);
    }
}

void pmHeaderWindow::OnSize(wxSizeEvent& event)
{
    SizeEditCtrl();
    // A centred title moves with the width, so the whole strip is painted again.
    Refresh();
    event.Skip();
}

void pmHeaderWindow::OnLeftDown(wxMouseEvent& event)
{
    pmContainerWindow* container = GetContainerWindow();
    pmView* view = container ? container->GetView() : nullptr;
    if (view)
        m_drag.Begin(view, event.GetPosition());
}

void pmHeaderWindow::OnMotion(wxMouseEvent& event)
{
    pmProjectManager* manager = pmGetProjectManager();
    pmContainerWindow* container = GetContainerWindow();
    pmView* view = container ? container->GetView() : nullptr;
    // Checked on each motion, so a drag cannot start or advance while docking is not permitted for
    // this view.
    if (!manager || !view || !manager->GetDockingAllowed() || !manager->CanToggleDocking(view))
        return;
    const wxPoint current = event.GetPosition();
    m_drag.Move(current, pmIsDragMove(m_drag.GetPressPosition(), current));
}

void pmHeaderWindow::OnLeftUp(wxMouseEvent& event)
{
    pmProjectManager* manager = pmGetProjectManager();
    pmContainerWindow* container = GetContainerWindow();
    pmView* view = container ? container->GetView() : nullptr;
    // A release without a matching press, such as after the capture was lost, is ignored.
    if (!manager || !view || m_drag.GetState() == 0)
        return;
    const wxPoint current = event.GetPosition();
    m_drag.End();
    pmDocument* doc = view->GetDocument();
    const wxPoint press = m_drag.GetPressPosition();
    // Decided by the distance at release, not by the drag state: a drag brought back to within 2
    // pixels of the press counts as a click.
    if (manager->GetDockingAllowed() && manager->CanToggleDocking(view) &&
        pmIsDragMove(press, current))
    {
        pmDropDraggedDocument(view, m_drag.GetRect(), ClientToScreen(press),
                              ClientToScreen(current));
        return;
    }
    // A click opens the field unless the document is locked or bit 0 of its title mode is set.
    if (doc && !doc->GetLocked() && !(doc->GetTitleMode() & 1))
        ShowEditCtrl();
}

// wxWidgets expects a window that captures the mouse to handle this event. Since the state returns
// to 0, a later release does not drop the document.
void pmHeaderWindow::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // Another window took the mouse: the drag ends where it is, untouched.
    m_drag.End();
}

void pmGiveViewTheKeys(pmView* view)
{
    if (!view)
        return;
    pmViewContainerWindow* panel = pmCheckedCast<pmViewContainerWindow>(view->GetWindow());
    pmHeaderWindow* header = panel ? panel->GetHeaderWindow() : nullptr;
    // Focusing the view during editing would take the focus from the field, and OnKillFocus would
    // then commit a half-typed title.
    if (header && header->IsShown() && header->IsEditing())
        header->GetEditCtrl()->SetFocus();
    else
        view->SetFocus();
}
