/*
 * Lays out, paints and operates a strip of tabs. pmTabLayout does the geometry without a window,
 * from the tab widths and the scroll state; pmTabCtrl keeps its labels and images in step with
 * those widths and copies the client size and spin button state into the layout through
 * SyncClientSize. Clicks and spin arrows meet in ChangeItem, which lets the owner veto the change,
 * calls SetSelection and then announces it. Inserting or deleting a tab runs UpdateSpinBtn, which
 * decides whether the row must scroll, before the strip is repainted by OnPaint.
 */
#include "workspace/pmtabctrl.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>
#include <numeric>

wxDEFINE_EVENT(pmEVT_COMMAND_TAB_SEL_CHANGING, pmTabCtrlEvent);
wxDEFINE_EVENT(pmEVT_COMMAND_TAB_SEL_CHANGED, pmTabCtrlEvent);

// The order of the tests settles mixed styles: bottom wins over right, and right over left. With
// none of these bits set the tabs lie on top.
pmTabDirection pmTabDirectionFromStyle(long style)
{
    if (style & pmTC_BOTTOM)
        return pmTAB_BOTTOM;
    if (style & pmTC_RIGHT)
        return pmTAB_RIGHT;
    if (style & pmTC_LEFT)
        return pmTAB_LEFT;
    return pmTAB_TOP;
}

// A 40x13 label with a 16x16 image and padding (6, 4) gives 40 + 16 + 5 + 12 = 73 wide and 16 + 8
// = 24 high. Without an image the same label gives 52x21.
wxSize pmTabExtent(const wxSize& text, const wxSize& image, const wxSize& padding)
{
    wxSize size = text;
    if (image.x >= 0)
    {
        size.x += image.x + 5;
        size.y = std::max(size.y, image.y);
    }
    return wxSize(size.x + 2 * padding.x, size.y + 2 * padding.y);
}

// ---------------------------------------------------------------------------
// pmTabLayout

int pmTabLayout::GetTabWidth(int index) const
{
    // A bad index counts as zero width, which keeps it from reading past the end of widths.
    if (!IsValid(index))
        return 0;
    return fixedSize ? fixedWidth : widths[index];
}

int pmTabLayout::GetWidthBefore(int index) const
{
    // The clamp lets callers pass the count itself, or one past the last visible tab: an index at
    // or beyond the end yields the width of the whole row.
    index = std::max(0, std::min(index, GetCount()));
    if (fixedSize)
        return index * fixedWidth;
    return std::accumulate(widths.begin(), widths.begin() + index, 0);
}

// The strip spans the full client length and is as deep as the tabs plus one indent. For a 300x100
// client with thickness 24 and indent 2, top tabs give (0, 0, 300, 26) and bottom tabs (0, 74,
// 300, 26). Without tabs the rectangle is empty, which callers test for.
wxRect pmTabLayout::GetAllTabsRect() const
{
    if (widths.empty())
        return wxRect();
    if (IsVertical())
    {
        const int width = indent.x + thickness;
        return wxRect(direction == pmTAB_LEFT ? 0 : client.x - width, 0, width, client.y);
    }
    const int height = indent.y + thickness;
    return wxRect(0, direction == pmTAB_TOP ? 0 : client.y - height, client.x, height);
}

// Where the first visible tab starts. With the strip of 26 pixels above, top tabs begin at (2, 2)
// and bottom tabs at (2, 74), both 24 high, so the spare indent is always on the outer side of the
// control.
wxRect pmTabLayout::GetTabsPart() const
{
    wxRect part = GetAllTabsRect();
    if (IsVertical())
    {
        part.x += indent.y;
        part.y += indent.x;
        return part;
    }
    part.x += indent.x;
    part.height -= indent.y;
    if (direction == pmTAB_TOP)
        part.y += indent.y;
    return part;
}

// Widths are stored along the strip, so a vertical strip swaps them into the height.
wxSize pmTabLayout::GetTabSize(int index) const
{
    const int width = GetTabWidth(index);
    return IsVertical() ? wxSize(thickness, width) : wxSize(width, thickness);
}

wxRect pmTabLayout::GetTabRect(int index) const
{
    wxRect rect = GetTabsPart();
    // Tabs before the first visible one get a negative shift, since scrollOffset is the summed
    // width of what has been scrolled away. With widths of 50 and an offset of 100, tab 3 starts
    // 50 pixels into the row.
    const int shift = GetWidthBefore(index) - scrollOffset;
    if (IsVertical())
    {
        rect.y += shift;
        rect.height = GetTabWidth(index);
    }
    else
    {
        rect.x += shift;
        rect.width = GetTabWidth(index);
    }
    return rect;
}

// Works out three limits from firstVisible. With a start of 2, three tabs of 50 and a client
// length of 120, the edges fall at 52, 102 and 152, so firstNotFitting is 2, lastVisible is 1 and
// end is 3.
void pmTabLayout::CalcLastVisibleTab()
{
    const int count = GetCount();
    const wxRect part = GetTabsPart();
    const int start = IsVertical() ? part.y : part.x;
    const int limit = GetClientLength();
    firstNotFitting = count;
    int edge = start;
    for (int i = firstVisible; i < count; ++i)
    {
        edge += GetTabWidth(i);
        if (edge > limit)
        {
            firstNotFitting = i;
            break;
        }
    }
    // The first visible tab counts as visible even when it is itself too wide, so lastVisible
    // never drops below firstVisible.
    lastVisible = std::max(firstVisible, firstNotFitting - 1);
    // The spin button covers the far end of the strip. In the example above, a button of 32 leaves
    // 120 - 32 = 88, less than the 102 that tab 1 reaches, so lastVisible steps back to 0.
    if (spinShown && lastVisible > firstVisible &&
        start + GetWidthBefore(lastVisible + 1) - GetWidthBefore(firstVisible) >
            limit - spinExtent)
        --lastVisible;
    // Painting and hit testing stop before end. It takes in the tab that is cut off by the edge,
    // so that its visible piece is still drawn and clickable.
    end = firstNotFitting < count ? firstNotFitting + 1 : count;
}

bool pmTabLayout::FitFromStart()
{
    const int count = GetCount();
    // After deletions the first visible tab may lie past the end.
    if (firstVisible >= count)
    {
        firstVisible = std::max(0, count - 1);
        scrollOffset = GetWidthBefore(firstVisible);
    }
    CalcLastVisibleTab();
    // While the last tab shows there may be unused room after it, so earlier tabs are brought back
    // one at a time. scrollOffset has to shrink by the same tab's width to stay equal to the width
    // before firstVisible.
    while (lastVisible == count - 1 && firstVisible > 0)
    {
        --firstVisible;
        scrollOffset -= GetTabWidth(firstVisible);
        CalcLastVisibleTab();
    }
    const wxRect part = GetTabsPart();
    const int start = IsVertical() ? part.y : part.x;
    // The answer measures the whole row from tab 0, whatever the scroll position, and leaves out
    // the spin button, which would not be there if all tabs fit.
    return start + GetWidthBefore(count) <= GetClientLength();
}

bool pmTabLayout::ScrollTo(int index)
{
    if (!IsValid(index))
        return false;
    // firstVisible and scrollOffset describe the same position and must change together; the
    // visible limits are derived from them afterwards.
    firstVisible = index;
    scrollOffset = GetWidthBefore(index);
    CalcLastVisibleTab();
    return true;
}

// Looks for the earliest first tab that still leaves the given tab in view, by adding widths
// backwards from it. With 100 pixels free and tabs of 40, asking for tab 4 sums 40, 80, 120 and
// settles on tab 3 as the first.
void pmTabLayout::ScrollLastTo(int index)
{
    if (!IsValid(index))
        return;
    const int available = GetClientLength() - (spinShown ? spinExtent : 0);
    int first = index;
    int sum = GetTabWidth(index);
    while (sum <= available && first > 0)
    {
        --first;
        sum += GetTabWidth(first);
    }
    // The loop ends one tab too far when the sum overflows, so that tab is dropped again. A target
    // wider than the room available stays first itself.
    if (sum > available && first != index)
        ++first;
    ScrollTo(first);
}

// Points on the far side of the strip are rejected first; the visible tabs are then walked by
// their sizes. Answers -1 for a point on no tab.
int pmTabLayout::HitTest(const wxPoint& point) const
{
    if (!wxRect(client).Contains(point))
        return -1;
    const wxRect strip = GetAllTabsRect();
    if (strip.IsEmpty())
        return -1;
    switch (direction)
    {
    case pmTAB_LEFT:
        if (point.x > strip.GetRight())
            return -1;
        break;
    case pmTAB_RIGHT:
        if (point.x < strip.x)
            return -1;
        break;
    case pmTAB_TOP:
        if (point.y > strip.GetBottom())
            return -1;
        break;
    case pmTAB_BOTTOM:
        if (point.y < strip.y)
            return -1;
        break;
    }
    wxPoint at = strip.GetPosition();
    // The count is checked as well as end, because end holds the value of the last
    // CalcLastVisibleTab and tabs may have been removed since.
    for (int i = firstVisible; i < end && i < GetCount(); ++i)
    {
        const wxSize size = GetTabSize(i);
        if (wxRect(at, size).Contains(point))
            return i;
        if (IsVertical())
            at.y += size.y;
        else
            at.x += size.x;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// wxTabSpinBtn

wxBEGIN_EVENT_TABLE(wxTabSpinBtn, wxSpinButton)
    EVT_SPIN(wxID_ANY, wxTabSpinBtn::OnSpin)
wxEND_EVENT_TABLE()

wxTabSpinBtn::wxTabSpinBtn(pmTabCtrl* tabCtrl, wxWindowID id, const wxPoint& pos,
                           const wxSize& size, long style)
    : wxSpinButton(tabCtrl, id, pos, size, style, wxT("wxSpinButton")), m_tabCtrl(tabCtrl)
{
}

// The button's value is a tab index, so an arrow step takes the same path as a click, events and
// veto included.
void wxTabSpinBtn::OnSpin(wxSpinEvent& event)
{
    m_tabCtrl->ChangeItem(event.GetPosition());
    // A vetoed change leaves the arrows where the selection is.
    if (m_tabCtrl->GetSelection() >= 0 && GetValue() != m_tabCtrl->GetSelection())
        SetValue(m_tabCtrl->GetSelection());
}

// ---------------------------------------------------------------------------
// pmTabCtrl

wxIMPLEMENT_DYNAMIC_CLASS(pmTabCtrl, wxControl);

wxBEGIN_EVENT_TABLE(pmTabCtrl, wxControl)
    EVT_PAINT(pmTabCtrl::OnPaint)
    EVT_LEFT_DOWN(pmTabCtrl::OnLeftDown)
    EVT_ERASE_BACKGROUND(pmTabCtrl::OnEraseBackground)
wxEND_EVENT_TABLE()

pmTabCtrl::pmTabCtrl()
{
    Init();
}

pmTabCtrl::pmTabCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                     long style, const wxString& name)
{
    Init();
    Create(parent, id, pos, size, style, name);
}

// Both constructors run this first, so that a control on which Create has not been called still
// has defined members: the destructor reads the image list and its ownership flag.
void pmTabCtrl::Init()
{
    m_selection = -1;
    m_spinButton = nullptr;
    m_padding = wxSize(6, 4);
    m_imageList = nullptr;
    m_ownsImageList = false;
}

pmTabCtrl::~pmTabCtrl()
{
    // The spin button needs no delete here, since wxWidgets destroys child windows with their
    // parent. The image list is deleted if it came through AssignImageList and has not been
    // replaced since.
    if (m_ownsImageList)
        delete m_imageList;
}

bool pmTabCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                       long style, const wxString& name)
{
    // wxAutoBufferedPaintDC in OnPaint expects this style, so it is set before the window exists
    // and can be painted.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(parent, id, pos, size, style, wxDefaultValidator, name))
        return false;
    // GetTabPadding is virtual, but a call made while the pmTabCtrl constructor runs reaches this
    // class's version. A derived class that overrides it gets its own padding by default
    // construction followed by Create.
    m_padding = GetTabPadding();
    m_layout.direction = pmTabDirectionFromStyle(style);
    m_layout.fixedSize = (style & pmTC_FIXEDWIDTH) != 0;
    m_layout.indent = GetTabIndent();
    // A control made without a width (its owner sizes it) still needs one
    // now, or the toolkit gives it no height either.
    wxSize initial = size;
    const wxSize best = DoGetBestSize();
    if (initial.x <= 0)
        initial.x = std::max(best.x, 1);
    if (initial.y <= 0)
        initial.y = best.y;
    SetInitialSize(initial);
    SyncClientSize();
    return true;
}

// The layout knows no window, so its copies of the client size, indent and button state must be
// renewed before geometry that depends on them.
void pmTabCtrl::SyncClientSize()
{
    m_layout.client = GetClientSize();
    m_layout.indent = GetTabIndent();
    // spinExtent is measured even while the button is hidden; the layout and OnPaint use it only
    // together with spinShown.
    m_layout.spinShown = m_spinButton && m_spinButton->IsShown();
    if (m_spinButton)
    {
        const wxSize size = m_spinButton->GetSize();
        m_layout.spinExtent = m_layout.IsVertical() ? size.y : size.x;
    }
}

// Index -1 measures a sample label "X" without an image; any other index outside the items gives
// an empty size. The result is the screen width and height, not along and across the strip.
wxSize pmTabCtrl::CalcTabSize(int index) const
{
    if (index < -1 || index >= GetItemCount())
        return wxSize(0, 0);
    const wxString label = index == -1 ? wxString(wxT("X")) : m_texts[index];
    // pmTabExtent takes a negative width to mean no image, so this value must survive when the tab
    // has none.
    wxSize image(-1, -1);
    if (m_imageList && index >= 0 && m_images[index] != -1)
        m_imageList->GetSize(m_images[index], image.x, image.y);
    return pmTabExtent(GetTextExtent(label), image, m_padding);
}

void pmTabCtrl::CalcLastVisibleTab()
{
    SyncClientSize();
    m_layout.CalcLastVisibleTab();
}

// The button goes to the far end of the strip, against the edge that faces the inside of the
// control: the lower edge for top tabs, the upper edge for bottom tabs, and likewise for the
// sides.
void pmTabCtrl::PositionSpinBtn()
{
    if (!m_spinButton)
        return;
    const wxSize size = m_spinButton->GetSize();
    const wxRect strip = m_layout.GetAllTabsRect();
    wxPoint at;
    if (m_layout.direction == pmTAB_RIGHT)
        at = wxPoint(strip.x, strip.y + strip.height - size.y);
    else if (m_layout.direction == pmTAB_BOTTOM)
        at = wxPoint(strip.x + strip.width - size.x, strip.y);
    else
        at = wxPoint(strip.x + strip.width - size.x, strip.y + strip.height - size.y);
    m_spinButton->Move(at);
}

// Decides whether the row needs the spin button and brings the visible range up to date. It has to
// run after widths or the client size change, since both affect what fits.
void pmTabCtrl::UpdateSpinBtn()
{
    SyncClientSize();
    if (m_texts.IsEmpty())
    {
        m_layout.firstVisible = m_layout.end = m_layout.lastVisible = 0;
        m_layout.scrollOffset = 0;
        if (m_spinButton)
            m_spinButton->Hide();
        // Set by hand because this path returns without another SyncClientSize after hiding the
        // button.
        m_layout.spinShown = false;
        return;
    }
    if (m_layout.FitFromStart())
    {
        m_layout.scrollOffset = 0;
        m_layout.firstVisible = 0;
        if (m_spinButton)
            m_spinButton->Hide();
        // Run again after hiding, so that spinShown is refreshed and no room is held back for the
        // button.
        CalcLastVisibleTab();
        return;
    }
    // The button is created the first time the tabs do not fit, and afterwards just hidden and
    // shown. A thickness of 24 asks for 48x24 on a horizontal strip; a thickness below 16 is
    // treated as 16.
    if (!m_spinButton)
    {
        const bool vertical = m_layout.IsVertical();
        const int side = std::max(m_layout.thickness, 16);
        m_spinButton = new wxTabSpinBtn(this, wxID_ANY, wxDefaultPosition,
                                        vertical ? wxSize(side, 2 * side) : wxSize(2 * side, side),
                                        vertical ? wxSP_VERTICAL : wxSP_HORIZONTAL);
        // The toolkit's buttons may need more room along the strip than asked.
        const wxSize best = m_spinButton->GetBestSize();
        wxSize size = m_spinButton->GetSize();
        if (vertical)
            size.y = std::max(size.y, best.y);
        else
            size.x = std::max(size.x, best.x);
        m_spinButton->SetSize(size);
        // The range comes before the value, so that the selected index lies inside it when it is
        // set.
        m_spinButton->SetRange(0, std::max(0, GetItemCount() - 1));
        m_spinButton->SetValue(std::max(0, m_selection));
    }
    PositionSpinBtn();
    m_spinButton->Show();
    m_spinButton->SetRange(0, GetItemCount() - 1);
    // Comes after Show, because the button now takes room from the last visible tab.
    CalcLastVisibleTab();
}

void pmTabCtrl::RefreshTab(int index, bool grow)
{
    if (!m_layout.IsValid(index))
        return;
    wxRect rect = m_layout.GetTabRect(index);
    // The selected tab's area is widened by the indent on each side. Callers pass grow for a tab
    // that has just lost the selection, since m_selection no longer names it.
    if (grow || index == m_selection)
        rect.Inflate(m_layout.indent);
    RefreshRect(rect);
}

void pmTabCtrl::RefreshStrip()
{
    wxRect strip = m_layout.GetAllTabsRect();
    if (strip.IsEmpty())
        return;
    // One more row takes in the border line, which DrawTabBorder draws just below the strip.
    strip.height += 1;
    RefreshRect(strip);
}

// Brings everything in line after a change of size or tabs. Refreshing before the new layout is
// worked out is fine, because the painting itself happens later, from the layout as it then
// stands.
void pmTabCtrl::Relayout()
{
    SyncClientSize();
    if (m_texts.IsEmpty())
    {
        Refresh();
        return;
    }
    RefreshStrip();
    UpdateSpinBtn();
    // UpdateSpinBtn may have moved the row, so the selected tab is brought back into view. Without
    // the button the row starts at tab 0 and nothing can be scrolled out.
    if (m_selection != -1 && m_layout.spinShown)
        ScrollIntoView(m_selection);
}

// A tab before the view becomes the first one and a tab after it becomes the last, which keeps the
// scrolling as short as possible. A tab already in view is just repainted.
void pmTabCtrl::ScrollIntoView(int index)
{
    if (index < m_layout.firstVisible)
        ScrollTo(index);
    else if (index > m_layout.lastVisible)
        ScrollLastTo(index);
    else
        RefreshTab(index, true);
}

void pmTabCtrl::ScrollTo(int index)
{
    SyncClientSize();
    if (m_layout.ScrollTo(index))
        RefreshStrip();
}

void pmTabCtrl::ScrollLastTo(int index)
{
    SyncClientSize();
    if (!m_layout.IsValid(index))
        return;
    m_layout.ScrollLastTo(index);
    RefreshStrip();
}

int pmTabCtrl::SetSelection(int index)
{
    if (!m_layout.IsValid(index))
        return -1;
    if (index == m_selection)
        return m_selection;
    const int old = m_selection;
    m_selection = index;
    // m_selection must change before this, as the paint handler reads it. An old selection of -1
    // is ignored by RefreshTab.
    RefreshTab(old, true);
    if (m_spinButton && m_spinButton->IsShown())
        m_spinButton->SetValue(index);
    ScrollIntoView(index);
    return old;
}

bool pmTabCtrl::GetItemRect(int index, wxRect& rect) const
{
    if (!m_layout.IsValid(index))
        return false;
    rect = m_layout.GetTabRect(index);
    return true;
}

bool pmTabCtrl::SetItemText(int index, const wxString& text)
{
    if (!m_layout.IsValid(index))
        return false;
    if (m_texts[index] == text)
        return true;
    m_texts[index] = text;
    // With fixed-size tabs a new label leaves the layout alone, so repainting the one tab is
    // enough.
    if (m_layout.fixedSize)
        RefreshTab(index);
    else
        ResizeTab(index);
    return true;
}

// Measures the tab again after its label changed. The tab's own width may shrink, while thickness
// and fixedWidth only rise here, as they are shared by the other tabs.
void pmTabCtrl::ResizeTab(int index)
{
    const wxSize size = CalcTabSize(index);
    const bool vertical = m_layout.IsVertical();
    const int across = vertical ? size.x : size.y;
    const int along = vertical ? size.y : size.x;
    const bool grew = across > m_layout.thickness;
    m_layout.thickness = std::max(m_layout.thickness, across);
    m_layout.widths[index] = along;
    m_layout.fixedWidth = std::max(m_layout.fixedWidth, along);
    UpdateSpinBtn();
    // A thicker strip moves or resizes all tabs and the button, so it takes a full relayout;
    // otherwise repainting the strip will do.
    if (grew)
        Relayout();
    else
        RefreshStrip();
}

wxString pmTabCtrl::GetItemText(int index) const
{
    return m_layout.IsValid(index) ? m_texts[index] : wxString();
}

int pmTabCtrl::GetItemImage(int index) const
{
    return m_layout.IsValid(index) ? m_images[index] : -1;
}

bool pmTabCtrl::SetItemImage(int index, int image)
{
    if (!m_imageList || !m_layout.IsValid(index) || image < -1 ||
        image >= m_imageList->GetImageCount())
        return false;
    const int old = m_images[index];
    if (old == image)
        return true;
    m_images[index] = image;
    if (old == -1 || image == -1)
        RefreshStrip();
    else
        RefreshTab(index);
    return true;
}

void pmTabCtrl::SetPadding(const wxSize& padding)
{
    if (padding == m_padding)
        return;
    m_padding = padding;
    Relayout();
}

void pmTabCtrl::SetItemSize(const wxSize& size)
{
    if (!m_layout.fixedSize)
        return;
    const bool vertical = m_layout.IsVertical();
    m_layout.fixedWidth = vertical ? size.y : size.x;
    m_layout.thickness = vertical ? size.x : size.y;
}

// The caller keeps ownership of the list given here. An owned list is deleted when a different one
// replaces it; passing the same list again keeps it alive but gives up ownership.
void pmTabCtrl::SetImageList(wxImageList* imageList)
{
    if (m_ownsImageList && imageList != m_imageList)
        delete m_imageList;
    m_imageList = imageList;
    m_ownsImageList = false;
}

void pmTabCtrl::AssignImageList(wxImageList* imageList)
{
    SetImageList(imageList);
    // Set after SetImageList, which clears the flag. A null list leaves nothing to own.
    m_ownsImageList = imageList != nullptr;
}

bool pmTabCtrl::DeleteAllItems()
{
    m_texts.Clear();
    m_layout.widths.clear();
    m_images.clear();
    m_selection = -1;
    // With no texts left this resets the scroll state and hides the button; Relayout then repaints
    // the whole control, as there is no strip rectangle to refresh.
    UpdateSpinBtn();
    Relayout();
    return true;
}

// An index equal to the count appends. Texts, images and widths must each gain an entry at the
// same index, as the other methods use one index for all three.
bool pmTabCtrl::InsertItem(int index, const wxString& text, int image, void*)
{
    if (index < 0 || index > GetItemCount())
        return false;
    const bool hadTabs = !m_texts.IsEmpty();
    m_texts.Insert(text, index);
    m_images.insert(m_images.begin() + index, image);
    // CalcTabSize reads the label and image of this index, so both are inserted before it is
    // called; the width can only follow after.
    const wxSize size = CalcTabSize(index);
    m_layout.thickness = std::max(m_layout.thickness, size.y);
    if (m_layout.fixedSize)
        m_layout.fixedWidth = std::max(m_layout.fixedWidth, size.x);
    m_layout.widths.insert(m_layout.widths.begin() + index, size.x);
    // The selected tab stays selected when a tab goes in before it.
    if (hadTabs && m_selection >= index)
        ++m_selection;
    UpdateSpinBtn();
    if (m_spinButton && m_spinButton->IsShown() && m_selection >= 0)
        m_spinButton->SetValue(m_selection);
    if (!hadTabs)
    {
        // The first tab is selected at once, through SetSelection, so the owner gets no event for
        // it.
        Relayout();
        SetSelection(index);
    }
    else
        RefreshStrip();
    return true;
}

// Removes the entry from all three arrays before the layout is worked out again. No selection
// event is sent, even when the selected tab is the one that goes.
bool pmTabCtrl::DeleteItem(int index)
{
    if (!m_layout.IsValid(index))
        return false;
    m_texts.RemoveAt(index);
    m_layout.widths.erase(m_layout.widths.begin() + index);
    m_images.erase(m_images.begin() + index);
    UpdateSpinBtn();
    const int count = GetItemCount();
    // Deleting the selected tab hands the selection to the one that moves into its place, or to
    // the new last tab. Of three tabs with 2 selected, deleting 2 selects 1, and deleting 0 also
    // gives 1, which is then the same tab as before.
    if (count == 0)
        m_selection = -1;
    else if (index == m_selection)
        m_selection = std::min(m_selection, count - 1);
    else if (index < m_selection)
        --m_selection;
    if (m_spinButton && m_spinButton->IsShown() && m_selection >= 0)
        m_spinButton->SetValue(m_selection);
    Relayout();
    return true;
}

int pmTabCtrl::HitTest(const wxPoint& point) const
{
    return m_layout.HitTest(point);
}

// Choosing the tab that is already selected sends nothing. The changing event goes out while
// m_selection still has the old value, so a handler that asks the control sees the state before
// the change.
void pmTabCtrl::ChangeItem(int index)
{
    if (!m_layout.IsValid(index) || index == m_selection)
        return;
    pmTabCtrlEvent event(pmEVT_COMMAND_TAB_SEL_CHANGING, GetId(), index, m_selection);
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
    if (!event.IsAllowed())
        return;
    SetSelection(index);
    // The same event object is sent again under the new type, so it still carries the new and the
    // old index.
    event.SetEventType(pmEVT_COMMAND_TAB_SEL_CHANGED);
    GetEventHandler()->ProcessEvent(event);
}

// Computes the neighbour without selecting it; the caller decides what to do with the index.
int pmTabCtrl::GetNextPage(bool forward) const
{
    const int count = GetItemCount();
    if (count == 0)
        return -1;
    if (m_selection < 0)
        return forward ? 0 : count - 1;
    // Adding count - 1 steps back by one without a negative remainder. With four tabs, going back
    // from 0 gives 3 % 4 = 3, and going forward from 3 gives 4 % 4 = 0.
    return (m_selection + (forward ? 1 : count - 1)) % count;
}

void pmTabCtrl::RefreshCurrent()
{
    RefreshTab(m_selection, true);
}

// An empty control has no strip to measure, so the height comes from a sample letter: 13 pixels of
// text with a padding of 4 give 13 + 8 + 4 = 25. Otherwise one pixel is added for the border line.
wxSize pmTabCtrl::DoGetBestSize() const
{
    if (m_texts.IsEmpty())
        return wxSize(GetClientSize().x, GetTextExtent(wxT("X")).y + 2 * m_padding.y + 4);
    const wxRect strip = m_layout.GetAllTabsRect();
    return wxSize(strip.width, strip.y + strip.height + 1);
}

// Zero along the strip leaves the length open: only the depth of the strip is asked for.
wxSize pmTabCtrl::DoGetBestClientSize() const
{
    const wxRect strip = m_layout.GetAllTabsRect();
    return m_layout.IsVertical() ? wxSize(strip.width, 0) : wxSize(0, strip.height);
}

void pmTabCtrl::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    const wxSize old = GetClientSize();
    wxControl::DoSetSize(x, y, width, height, sizeFlags);
    // A pure move leaves the client size alone and needs no new layout.
    if (GetClientSize() != old)
        Relayout();
}

void pmTabCtrl::DoMoveWindow(int x, int y, int width, int height)
{
    wxControl::DoMoveWindow(x, y, width, height);
    PositionSpinBtn();
}

void pmTabCtrl::OnEraseBackground(wxEraseEvent&)
{
    // The paint handler covers everything.
}

void pmTabCtrl::DrawTabBorder(wxDC& dc)
{
    const wxRect strip = m_layout.GetAllTabsRect();
    if (strip.IsEmpty())
        return;
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT), 1));
    const int y = strip.y + strip.height;
    dc.DrawLine(strip.x, y, m_layout.client.x, y);
}

void pmTabCtrl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    SyncClientSize();
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    // OnEraseBackground does nothing, so the background has to be cleared here before anything is
    // drawn.
    dc.Clear();
    dc.SetFont(GetFont());
    dc.SetTextForeground(GetForegroundColour());
    DrawTabBorder(dc);
    const wxRect strip = m_layout.GetAllTabsRect();
    // Clipping keeps a partly visible tab from being painted where the spin button sits. The
    // border is drawn before this and runs the full width.
    if (m_layout.spinShown)
    {
        wxRect clip = strip;
        if (m_layout.IsVertical())
            clip.height -= m_layout.spinExtent;
        else
            clip.width -= m_layout.spinExtent;
        dc.SetClippingRegion(clip);
    }
    const wxRect part = m_layout.GetTabsPart();
    wxPoint at = part.GetPosition();
    // The selected tab is remembered and drawn last. It stays empty when the selection is scrolled
    // out of view, and then nothing more is drawn.
    wxRect selected;
    for (int i = m_layout.firstVisible; i < m_layout.end && i < GetItemCount(); ++i)
    {
        const wxSize size = m_layout.GetTabSize(i);
        const wxRect rect(at, size);
        if (i == m_selection)
            selected = rect;
        else
            DoDrawTab(dc, rect, i);
        if (m_layout.IsVertical())
            at.y += size.y;
        else
            at.x += size.x;
    }
    // Over its neighbours.
    if (!selected.IsEmpty())
        DoDrawTab(dc, selected, m_selection);
    dc.DestroyClippingRegion();
}

void pmTabCtrl::DoDrawTab(wxDC& dc, const wxRect& rect, int index)
{
    wxBitmap bitmap;
    if (m_imageList && m_images[index] != -1)
        bitmap = m_imageList->GetBitmap(m_images[index]);
    // Flag 0x20 tells DrawTab that the tab is selected, which it shows with the highlight colour
    // as fill. An accelIndex of -1 underlines no letter.
    DrawTab(dc, rect, m_layout.direction, m_texts[index], bitmap,
            index == m_selection ? 0x20 : 0, -1);
}

void pmTabCtrl::DrawTab(wxDC& dc, const wxRect& rect, int direction, const wxString& label,
                        const wxBitmap& bitmap, int flags, int accelIndex)
{
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    if (GetBackgroundColour().IsOk())
        face = GetBackgroundColour();
    dc.SetLogicalFunction(wxCOPY);
    dc.SetPen(wxPen(shadow, 1));
    dc.SetBrush(wxBrush((flags & 0x20) ? highlight : face));
    if (direction == pmTAB_TOP || direction == pmTAB_BOTTOM)
        dc.DrawRoundedRectangle(rect, 3);
    wxRect area = rect;
    area.Deflate(1);
    DrawButtonLabel(dc, label, bitmap, area, flags, wxALIGN_CENTER, accelIndex, nullptr);
}

// Bit 1 of flags engraves the label, 2 marks focus and 4 shows it pressed. rectBounding may be
// null; otherwise it receives the extent of the drawn label.
void pmTabCtrl::DrawButtonLabel(wxDC& dc, const wxString& label, const wxBitmap& bitmap,
                                const wxRect& rect, int flags, int alignment, int accelIndex,
                                wxRect* rectBounding)
{
    const bool engraved = (flags & 1) != 0;
    const bool focused = (flags & 2) != 0;
    const bool pressed = (flags & 4) != 0;
    if (pressed)
        accelIndex = -1;
    wxRect area = rect;
    if (!label.empty())
    {
        if (pressed)
            area.Offset(1, 1);
        if (engraved)
        {
            // The label's shadow: drawn once in the highlight colour, offset.
            dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT));
            wxRect shifted = area;
            shifted.Offset(1, 1);
            dc.DrawLabel(label, bitmap, shifted, alignment, accelIndex);
            dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
        }
        if (focused)
            area.Deflate(2);
    }
    dc.DrawLabel(label, bitmap, area, alignment, accelIndex, rectBounding);
    if (!label.empty() && focused)
    {
        // The label was moved by one pixel for the pressed look; the focus outline goes back to
        // the unmoved position.
        if (pressed)
        {
            area.Offset(-1, -1);
            area.width -= 1;
            area.height -= 1;
        }
        // The toolkit's own focus outline shows where an inverted dotted
        // line would not.
        wxRendererNative::Get().DrawFocusRect(this, dc, area);
        dc.SetLogicalFunction(wxCOPY);
    }
}

// A click beside the tabs gives -1 and changes nothing.
void pmTabCtrl::OnLeftDown(wxMouseEvent& event)
{
    const int index = HitTest(event.GetPosition());
    if (index != -1)
        ChangeItem(index);
}
