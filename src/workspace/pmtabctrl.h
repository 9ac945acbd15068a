#ifndef QS_WORKSPACE_PMTABCTRL_H
#define QS_WORKSPACE_PMTABCTRL_H

// A strip of labelled tabs without pages, drawn by the control itself. One
// tab is selected; when the tabs do not fit, a small spin button scrolls the
// row. The owner decides what a selection means.

#include <wx/arrstr.h>
#include <wx/control.h>
#include <wx/event.h>
#include <wx/spinbutt.h>

#include <vector>

class wxImageList;

// Window style bits.
enum
{
    // The tabs all take the widest tab's width. Bit 0x20 places the tabs at
    // the left edge; fixed-size tabs have a bit of their own.
    pmTC_FIXEDWIDTH = 0x10,
    pmTC_LEFT = 0x20,
    pmTC_RIGHT = 0x40,
    pmTC_BOTTOM = 0x80
};

// Where the strip lies.
enum pmTabDirection
{
    pmTAB_LEFT = 16,
    pmTAB_RIGHT = 32,
    pmTAB_TOP = 64,
    pmTAB_BOTTOM = 128
};

pmTabDirection pmTabDirectionFromStyle(long style);

// A tab's size from its label's text extent and its image's size ((-1, -1)
// for none): the image and 5 pixels go beside the label, the padding on
// every side.
wxSize pmTabExtent(const wxSize& text, const wxSize& image, const wxSize& padding);

// Where the tabs go and which of them show: the geometry of the strip, kept
// apart from the window so that it can be checked without one. Lengths
// "along" the strip are widths for horizontal strips, heights for vertical.
struct pmTabLayout
{
    pmTabDirection direction = pmTAB_TOP;
    bool fixedSize = false;
    wxSize client;
    wxSize indent = wxSize(2, 2);
    int thickness = 0;
    int fixedWidth = 0;
    std::vector<int> widths;
    int scrollOffset = 0;
    int firstVisible = 0;
    int end = 0;
    int lastVisible = 0;
    // The first tab that does not fit (the count when all fit).
    int firstNotFitting = 0;
    bool spinShown = false;
    // The spin button's extent along the strip.
    int spinExtent = 0;

    bool IsVertical() const { return direction == pmTAB_LEFT || direction == pmTAB_RIGHT; }
    int GetCount() const { return int(widths.size()); }
    bool IsValid(int index) const { return index >= 0 && index < GetCount(); }
    int GetTabWidth(int index) const;
    // The summed widths of the tabs before index.
    int GetWidthBefore(int index) const;
    int GetClientLength() const { return IsVertical() ? client.y : client.x; }

    wxRect GetAllTabsRect() const;
    wxRect GetTabsPart() const;
    wxSize GetTabSize(int index) const;
    wxRect GetTabRect(int index) const;

    void CalcLastVisibleTab();
    // Scrolls back while the last tab shows; answers whether every tab fits
    // from the first one on (the spin button is then not needed).
    bool FitFromStart();
    bool ScrollTo(int index);
    void ScrollLastTo(int index);
    int HitTest(const wxPoint& point) const;
};

class pmTabCtrlEvent : public wxNotifyEvent
{
public:
    pmTabCtrlEvent(wxEventType type = wxEVT_NULL, int id = 0, int selection = -1,
                   int oldSelection = -1)
        : wxNotifyEvent(type, id), m_oldSelection(oldSelection)
    {
        m_commandInt = selection;
    }

    void SetSelection(int selection) { m_commandInt = selection; }
    void SetOldSelection(int selection) { m_oldSelection = selection; }
    int GetOldSelection() const { return m_oldSelection; }

    wxEvent* Clone() const override { return new pmTabCtrlEvent(*this); }

private:
    int m_oldSelection;
};

wxDECLARE_EVENT(pmEVT_COMMAND_TAB_SEL_CHANGING, pmTabCtrlEvent);
wxDECLARE_EVENT(pmEVT_COMMAND_TAB_SEL_CHANGED, pmTabCtrlEvent);

typedef void (wxEvtHandler::*pmTabCtrlEventFunction)(pmTabCtrlEvent&);
#define pmTabCtrlEventHandler(func) wxEVENT_HANDLER_CAST(pmTabCtrlEventFunction, func)
#define pmEVT_TAB_SEL_CHANGING(id, fn) \
    wx__DECLARE_EVT1(pmEVT_COMMAND_TAB_SEL_CHANGING, id, pmTabCtrlEventHandler(fn))
#define pmEVT_TAB_SEL_CHANGED(id, fn) \
    wx__DECLARE_EVT1(pmEVT_COMMAND_TAB_SEL_CHANGED, id, pmTabCtrlEventHandler(fn))

class pmTabCtrl;

// The tab control's own spin button: its arrows step the selection.
class wxTabSpinBtn : public wxSpinButton
{
public:
    wxTabSpinBtn(pmTabCtrl* tabCtrl, wxWindowID id, const wxPoint& pos, const wxSize& size,
                 long style);

    void OnSpin(wxSpinEvent& event);

private:
    pmTabCtrl* m_tabCtrl;

    wxDECLARE_EVENT_TABLE();
};

class pmTabCtrl : public wxControl
{
    wxDECLARE_DYNAMIC_CLASS(pmTabCtrl);

public:
    pmTabCtrl();
    pmTabCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = 0,
              const wxString& name = wxT("tabCtrl"));
    ~pmTabCtrl() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0,
                const wxString& name = wxT("tabCtrl"));

    // Answers the previous selection, or -1 for a bad index. Sends no events.
    virtual int SetSelection(int index);
    virtual int GetSelection() const { return m_selection; }
    virtual bool GetItemRect(int index, wxRect& rect) const;
    virtual int GetRowCount() const { return 1; }
    virtual bool SetItemText(int index, const wxString& text);
    virtual wxString GetItemText(int index) const;
    virtual int GetItemImage(int index) const;
    virtual bool SetItemImage(int index, int image);
    virtual void SetPadding(const wxSize& padding);
    virtual void SetItemSize(const wxSize& size);
    virtual void SetImageList(wxImageList* imageList);
    virtual bool DeleteAllItems();
    virtual bool InsertItem(int index, const wxString& text, int image = -1,
                            void* data = nullptr);
    virtual bool DeleteItem(int index);
    virtual wxSize GetTabIndent() const { return wxSize(2, 2); }
    virtual wxSize GetTabPadding() const { return wxSize(6, 4); }
    virtual void DrawTab(wxDC& dc, const wxRect& rect, int direction, const wxString& label,
                         const wxBitmap& bitmap, int flags, int accelIndex);
    virtual void DrawButtonLabel(wxDC& dc, const wxString& label, const wxBitmap& bitmap,
                                 const wxRect& rect, int flags, int alignment, int accelIndex,
                                 wxRect* rectBounding);

    int GetItemCount() const { return int(m_texts.GetCount()); }
    void AssignImageList(wxImageList* imageList);
    wxImageList* GetImageList() const { return m_imageList; }
    wxSize GetPadding() const { return m_padding; }
    int HitTest(const wxPoint& point) const;
    // Selects a tab as a click does, with the changing and changed events.
    void ChangeItem(int index);
    int GetNextPage(bool forward) const;
    void RefreshCurrent();
    void ScrollTo(int index);
    void ScrollLastTo(int index);

    const pmTabLayout& GetLayout() const { return m_layout; }
    wxTabSpinBtn* GetSpinButton() const { return m_spinButton; }
    // The tab's extent (width, height) from its label, image and padding.
    wxSize CalcTabSize(int index) const;

    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnEraseBackground(wxEraseEvent& event);

protected:
    wxSize DoGetBestSize() const override;
    wxSize DoGetBestClientSize() const override;
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;
    void DoMoveWindow(int x, int y, int width, int height) override;

    void Init();
    void SyncClientSize();
    void CalcLastVisibleTab();
    void UpdateSpinBtn();
    void PositionSpinBtn();
    void Relayout();
    void ResizeTab(int index);
    void RefreshTab(int index, bool grow = false);
    void RefreshStrip();
    void DrawTabBorder(wxDC& dc);
    void DoDrawTab(wxDC& dc, const wxRect& rect, int index);
    // Shows a newly selected tab: scrolls when it lies outside the view.
    void ScrollIntoView(int index);

    wxArrayString m_texts;
    int m_selection;
    wxTabSpinBtn* m_spinButton;
    std::vector<int> m_images;
    wxSize m_padding;
    wxImageList* m_imageList;
    bool m_ownsImageList;
    pmTabLayout m_layout;

    wxDECLARE_EVENT_TABLE();
};

#endif
