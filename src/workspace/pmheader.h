#ifndef QS_WORKSPACE_PMHEADER_H
#define QS_WORKSPACE_PMHEADER_H

// The title strip above a view: it paints the document's title, lets the
// writer rename the document by clicking the title and typing, and lets a
// document be dragged out into a frame of its own and back.

#include <wx/panel.h>
#include <wx/textctrl.h>

#include <memory>

class pmContainerWindow;
class pmHeaderWindow;
class pmView;
class wxPopupWindow;

// Bits of the manager's title style.
enum
{
    pmTITLE_SHADOW = 0x01,
    pmTITLE_CENTRED = 0x02,
    pmTITLE_SUNKEN = 0x08,
    pmTITLE_BOLD = 0x10,
    pmTITLE_NO_BACKGROUND = 0x20
};

// A press and release count as a click while the mouse stays within 2
// pixels of where it was pressed, on both axes.
bool pmIsDragMove(const wxPoint& press, const wxPoint& current);

// Ends the drag of a document out of (or back into) the main window: a
// docked view is undocked into a frame at the dragged outline; an undocked
// view's frame moves along and its document docks when released over the
// main window's shown document. Screen coordinates.
void pmDropDraggedDocument(pmView* view, const wxRect& dragRect, const wxPoint& pressScreen,
                           const wxPoint& releaseScreen);

// Where the header draws its title text of size textSize in a header of
// size headerSize with the given title style.
wxPoint pmHeaderTextPosition(const wxSize& headerSize, const wxSize& textSize, int titleStyle);

// The edit field's rectangle: the full width, 1.8 times the text height,
// centred vertically (never above the top).
wxRect pmTitleEditRect(const wxSize& headerSize, int textHeight);

// The outline that follows a dragged document. The screen cannot be drawn on
// with inverted lines under every windowing system, so the outline is a
// shaped top-level window of its own: a two-pixel ring that never hides
// what lies inside it.
class pmDragOutline
{
public:
    pmDragOutline();
    ~pmDragOutline();

    // The window the outline belongs to; it goes with that window.
    void SetParent(wxWindow* parent);

    // Shows the outline at rect (screen coordinates), or hides it when it is
    // already shown there, so that drawing the same rectangle twice leaves
    // the screen as it was.
    void Toggle(const wxRect& rect);
    void MoveTo(const wxRect& rect);
    void Hide();
    bool IsShown() const;
    wxRect GetRect() const { return m_rect; }

private:
    wxWindow* m_parent = nullptr;
    wxPopupWindow* m_window;
    wxRect m_rect;
};

// A document dragged by its title or its tab: the outline starts from the
// rectangle the document occupies (its undocked frame, or the window that
// holds the dragged one) and follows the mouse.
class pmDocumentDrag
{
public:
    explicit pmDocumentDrag(wxWindow* window);

    // A press: state 1, the mouse captured.
    void Begin(pmView* view, const wxPoint& position);
    // State 1 turns into 2 when start allows it, showing the outline where
    // the press left it; in state 2 the outline follows to current.
    void Move(const wxPoint& current, bool start);
    // Releases the mouse, takes the outline away; the state returns to 0.
    void End();

    int GetState() const { return m_state; }
    const wxPoint& GetPressPosition() const { return m_pressPosition; }
    const wxRect& GetRect() const { return m_rect; }
    pmDragOutline& GetOutline() { return m_outline; }
    const pmDragOutline& GetOutline() const { return m_outline; }

private:
    wxWindow* m_window;
    int m_state = 0;
    wxPoint m_pressPosition;
    wxPoint m_lastPosition;
    wxRect m_rect;
    pmDragOutline m_outline;
};

// The single-line field the header shows over itself while the title is
// edited. Enter and leaving the field commit the text; Escape ends editing
// without renaming.
class pmTitleTextCtrl : public wxTextCtrl
{
    wxDECLARE_DYNAMIC_CLASS(pmTitleTextCtrl);

public:
    pmTitleTextCtrl() = default;
    pmTitleTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                    const wxSize& size, long style);

    void OnKillFocus(wxFocusEvent& event);
    void OnTextEnter(wxCommandEvent& event);
    void OnKeyDown(wxKeyEvent& event);

private:
    pmHeaderWindow* GetHeader() const;

    wxDECLARE_EVENT_TABLE();
};

class pmHeaderWindow : public wxPanel
{
    wxDECLARE_CLASS(pmHeaderWindow);

public:
    pmHeaderWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize,
                   long style = wxNO_BORDER | wxFULL_REPAINT_ON_RESIZE);
    ~pmHeaderWindow() override;

    // The nearest container window above the header, or null.
    pmContainerWindow* GetContainerWindow() const;
    void SetText(const wxString& text) { m_text = text; }
    const wxString& GetText() const { return m_text; }
    pmTitleTextCtrl* GetEditCtrl() const { return m_editCtrl; }
    bool IsEditing() const;

    void ShowEditCtrl();
    void SizeEditCtrl();
    // Ends editing and offers the text to the view as the new title.
    void HideEditCtrl();
    // Ends editing and keeps the old title.
    void CancelEditCtrl();
    // Shows the drag outline at rect, or takes it away when it is there.
    void DrawDragRectangle(const wxRect& rect);
    int GetDragState() const { return m_drag.GetState(); }
    const pmDragOutline& GetDragOutline() const { return m_drag.GetOutline(); }

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

private:
    wxString m_text;
    pmTitleTextCtrl* m_editCtrl;
    pmDocumentDrag m_drag;

    wxDECLARE_EVENT_TABLE();
};

// Gives a view the keys: to its title field while its title is being
// edited, else to the window the view's SetFocus names.
void pmGiveViewTheKeys(pmView* view);

#endif
