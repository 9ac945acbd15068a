// Window helpers of the help utilities: finding notebook pages, splitting and
// unsplitting the tool pane, the panel that keeps its child filling it,
// wrapped text drawing, list control helpers and the context help button.
#include "help/heutils.h"
#include "utils/checkedcast.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/cshelp.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/splitter.h>

#include <algorithm>

namespace
{
// A frame removed at the end of each test.
class FrameGuard
{
public:
    FrameGuard() : frame(new wxFrame(nullptr, wxID_ANY, wxT("test"), wxDefaultPosition, wxSize(600, 400)))
    {
        frame->Show();
    }
    // Destroy() is the wxWidgets way to end a top-level window, as it can wait for pending events.
    // Child windows go with the frame, so the notebooks, splitters and lists the tests create with
    // new need no delete.
    ~FrameGuard() { frame->Destroy(); }
    wxFrame* frame;
};

// Draws the text into rect on a white 200x200 picture and returns the box
// of its dark pixels (empty when nothing was drawn) and the line height.
wxRect InkOf(const wxString& text, const wxRect& rect, int flags, int* lineHeight = nullptr)
{
    wxBitmap bitmap(200, 200, 24);
    {
        // The inner block ends the life of the DC before the conversion below, since a bitmap
        // still selected into a memory DC is not free for other use.
        wxMemoryDC dc(bitmap);
        // A new bitmap has undefined content; without this fill, leftover dark pixels would count
        // as ink.
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_SWISS)));
        dc.SetTextForeground(*wxBLACK);
        // Measured with the same font that draws the text, so callers can compare ink positions
        // against whole lines.
        if (lineHeight)
            *lineHeight = dc.GetTextExtent(wxT("X")).y;
        heFormatText(dc, text, rect, flags);
    }
    const wxImage image = bitmap.ConvertToImage();
    // The box starts inside out, so the first dark pixel sets all four edges, and right stays -1
    // when no pixel is dark.
    int left = 200, top = 200, right = -1, bottom = -1;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (image.GetRed(x, y) < 128)
            {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return wxRect();
    // Both corners belong to the rectangle: a single dark pixel gives a 1x1 box, not an empty one.
    return wxRect(wxPoint(left, top), wxPoint(right, bottom));
}
} // namespace

TEST(HeFindNotebookPage, FindsTheFirstPageWithExactlyThatTitle)
{
    FrameGuard guard;
    auto* book = new wxNotebook(guard.frame, wxID_ANY);
    EXPECT_EQ(heFindNotebookPage(book, wxT("General")), -1);
    // "Project" is added twice, at 1 and 3, so the expected index 1 below shows that the first
    // match wins.
    for (const wxChar* title : {wxT("General"), wxT("Project"), wxT("Macros"), wxT("Project")})
        book->AddPage(new wxPanel(book), title);

    // The -1 rows show that the title must match in full and in case: neither "project" nor the
    // beginning "Gen" finds a page.
    const struct
    {
        wxString title;
        int index;
    } cases[] = {
        {wxT("General"), 0}, {wxT("Project"), 1}, {wxT("Macros"), 2},
        {wxT("project"), -1}, {wxT("Gen"), -1},   {wxT(""), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(heFindNotebookPage(book, c.title), c.index) << c.title;
    EXPECT_EQ(heFindNotebookPage(nullptr, wxT("General")), -1);
}

// Plays the part of a window owner that saves the sash position when a pane closes. It works
// through a pointer to a pointer because the fixture builds the splitter before a test has its own
// sash variable to record into.
class RecordingSplitter : public wxSplitterWindow
{
public:
    RecordingSplitter(wxWindow* parent, int** recordInto)
        : wxSplitterWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(600, 400)),
          m_recordInto(recordInto)
    {
    }
    void OnUnsplit(wxWindow* removed) override
    {
        // A null target means that the test does not want recording.
        if (*m_recordInto)
            **m_recordInto = GetSashPosition();
        // The base version hides the removed pane, so it still has to run.
        wxSplitterWindow::OnUnsplit(removed);
    }

private:
    // Address of the fixture's recordInto, not owned. It is read at each unsplit, so a test can
    // switch recording on later.
    int** m_recordInto;
};

// Starts each test with both panes side by side; the tests then call heSplitUnsplitWindow on that
// splitter.
class HeSplitUnsplitWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        splitter = new RecordingSplitter(guard.frame, &recordInto);
        first = new wxPanel(splitter);
        second = new wxPanel(splitter);
        // The start position 200 differs from the 230, 120 and 150 the tests pass, so a live
        // position that replaced a remembered one would show up.
        splitter->SplitVertically(first, second, 200);
    }

    FrameGuard guard;
    int* recordInto = nullptr;
    wxSplitterWindow* splitter = nullptr;
    wxWindow* first = nullptr;
    wxWindow* second = nullptr;
};

TEST_F(HeSplitUnsplitWindow, ShowingOnePaneKeepsTheRememberedSashPosition)
{
    int sash = 230;
    // Records the sash position while the unsplit happens, as a frame that
    // remembers its pane sizes does.
    recordInto = &sash;

    // The first flag picks the direction, true for a vertical split; the two after the panes say
    // which of them to show. The splitter stands at 200 while sash holds 230, so a recorded live
    // position that survived the call would fail the last check of this step.
    heSplitUnsplitWindow(splitter, true, first, second, true, false, sash);
    EXPECT_FALSE(splitter->IsSplit());
    EXPECT_EQ(splitter->GetWindow1(), first);
    EXPECT_TRUE(first->IsShown());
    EXPECT_FALSE(second->IsShown());
    EXPECT_EQ(sash, 230);

    heSplitUnsplitWindow(splitter, true, first, second, true, true, sash);
    EXPECT_TRUE(splitter->IsSplit());
    EXPECT_EQ(splitter->GetSplitMode(), wxSPLIT_VERTICAL);
    EXPECT_EQ(splitter->GetWindow1(), first);
    EXPECT_EQ(splitter->GetWindow2(), second);
    EXPECT_TRUE(first->IsShown());
    EXPECT_TRUE(second->IsShown());
    EXPECT_EQ(sash, 230);
}

TEST_F(HeSplitUnsplitWindow, ShowingOnlyTheSecondPaneRemovesTheFirstAndBothComeBackHorizontally)
{
    int sash = 120;
    heSplitUnsplitWindow(splitter, false, first, second, false, true, sash);
    EXPECT_FALSE(splitter->IsSplit());
    // An unsplit splitter keeps its only pane as window 1, so the second pane is expected there
    // and not in window 2.
    EXPECT_EQ(splitter->GetWindow1(), second);
    EXPECT_FALSE(first->IsShown());
    EXPECT_TRUE(second->IsShown());

    // The first pane has to take place 1 back from the second, and the direction now follows the
    // false flag instead of the fixture's vertical split.
    heSplitUnsplitWindow(splitter, false, first, second, true, true, sash);
    ASSERT_TRUE(splitter->IsSplit());
    EXPECT_EQ(splitter->GetSplitMode(), wxSPLIT_HORIZONTAL);
    EXPECT_EQ(splitter->GetWindow1(), first);
    EXPECT_EQ(splitter->GetWindow2(), second);
    EXPECT_EQ(sash, 120);
}

TEST_F(HeSplitUnsplitWindow, SwitchingFromOnePaneToTheOtherShowsTheRightOne)
{
    int sash = 150;
    heSplitUnsplitWindow(splitter, true, first, second, true, false, sash);
    // The splitter is already unsplit here, so there is no split to undo: the only pane has to be
    // exchanged for the other one.
    heSplitUnsplitWindow(splitter, true, first, second, false, true, sash);
    EXPECT_FALSE(splitter->IsSplit());
    EXPECT_EQ(splitter->GetWindow1(), second);
    EXPECT_FALSE(first->IsShown());
    EXPECT_TRUE(second->IsShown());
    EXPECT_EQ(sash, 150);
}

TEST(HeWrapperPanel, KeepsItsChildFillingItOnceTheChildIsSet)
{
    FrameGuard guard;
    auto* panel = new heWrapperPanel(guard.frame, wxID_ANY, wxDefaultPosition, wxSize(300, 200),
                                     wxSUNKEN_BORDER);
    // The panel has the default wxPanel name and tab traversal, while the sunken border passed to
    // the constructor does not show up in its flags.
    EXPECT_EQ(panel->GetName(), wxT("panel"));
    EXPECT_FALSE(panel->HasFlag(wxSUNKEN_BORDER));
    EXPECT_TRUE(panel->HasFlag(wxTAB_TRAVERSAL));
    EXPECT_EQ(panel->GetChild(), nullptr);

    // The odd position and small size make it visible if the panel moves this child before
    // SetChild() names it.
    auto* child = new wxPanel(panel, wxID_ANY, wxPoint(5, 7), wxSize(10, 10));
    // Without a recorded child, sizing leaves the window alone.
    panel->SetSize(320, 210);
    panel->SendSizeEvent();
    EXPECT_EQ(child->GetPosition(), wxPoint(5, 7));

    panel->SetChild(child);
    // One larger and one smaller size, so the child must both grow and shrink with the panel.
    for (const wxSize& size : {wxSize(320, 210), wxSize(150, 90)})
    {
        panel->SetSize(size);
        // Delivers the size event at once, with no event loop running. The first size equals the
        // one set earlier, so SetSize() alone might bring no event.
        panel->SendSizeEvent();
        EXPECT_EQ(child->GetPosition(), wxPoint(0, 0));
        EXPECT_EQ(child->GetSize(), panel->GetClientSize());
    }
}

TEST(HeFormatText, AlignsWrapsAndClipsToTheRectangle)
{
    // Covers x 20 to 139 and y 30 to 129, with its centre at (80, 80).
    const wxRect rect(20, 30, 120, 100);
    int lineHeight = 0;
    const wxRect plain = InkOf(wxT("Word"), rect, 0, &lineHeight);
    ASSERT_FALSE(plain.IsEmpty());
    EXPECT_TRUE(rect.Contains(plain));
    // A few pixels of slack allow for the blank space a glyph carries beside its ink.
    EXPECT_LT(plain.x - rect.x, 4);
    EXPECT_LT(plain.y - rect.y, lineHeight);

    const wxRect right = InkOf(wxT("Word"), rect, heFORMAT_RIGHT);
    EXPECT_LT(rect.GetRight() - right.GetRight(), 4);
    const wxRect centred = InkOf(wxT("Word"), rect, heFORMAT_CENTRE);
    EXPECT_NEAR(centred.x + centred.width / 2, rect.x + rect.width / 2, 3);
    const wxRect bottom = InkOf(wxT("Word"), rect, heFORMAT_BOTTOM);
    // "Word" has no descenders, so its ink ends above the bottom of its line; the slack is
    // therefore a whole line.
    EXPECT_LT(rect.GetBottom() - bottom.GetBottom(), lineHeight);
    EXPECT_GT(bottom.y, rect.y + rect.height / 2);
    const wxRect middle = InkOf(wxT("Word"), rect, heFORMAT_CENTRE_VERTICAL);
    EXPECT_NEAR(middle.y + middle.height / 2, rect.y + rect.height / 2, lineHeight / 2 + 1);

    // "%n" and line ends break; "%" before another letter stays in the word.
    const struct
    {
        const wxChar* text;
        int lines;
    } breaks[] = {
        {wxT("one two"), 1},
        {wxT("one%ntwo"), 2},
        {wxT("one\r\ntwo\nthree"), 3},
        {wxT("one\n\nthree"), 3},
        {wxT("100%d done"), 1},
    };
    for (const auto& b : breaks)
    {
        const wxRect ink = InkOf(b.text, rect, 0);
        // Counts lines from the lowest ink. With a line height of 16 and ink ending at y 60, (60 -
        // 30) / 16 + 1 gives 2. Blank lines count too, which is why "one\n\nthree" must give 3.
        const int lines = (ink.GetBottom() - rect.y) / lineHeight + 1;
        EXPECT_EQ(lines, b.lines) << b.text;
        EXPECT_LE(ink.GetRight(), rect.GetRight()) << b.text;
    }

    // Words wrap at the rectangle's width.
    const wxRect wrapped = InkOf(wxT("alpha beta gamma delta epsilon zeta eta theta"), rect, 0);
    EXPECT_GT(wrapped.GetBottom() - rect.y, lineHeight);
    EXPECT_LE(wrapped.GetRight(), rect.GetRight());

    // Too much text for the rectangle is cut at its edge.
    const wxRect small(20, 30, 60, lineHeight + 2);
    // The height leaves room for one line and two pixels, so a second wrapped line would cross the
    // lower edge.
    const wxRect clipped = InkOf(wxT("a very long text that will not fit at all"), small, 0);
    EXPECT_TRUE(small.Contains(clipped));
    const wxRect tiny(20, 30, 40, 40);
    // One word wider than 40 pixels has no place to wrap, so only clipping can keep it inside.
    EXPECT_TRUE(tiny.Contains(InkOf(wxT("Unbreakablewordthatiswide"), tiny, 0)));
}

TEST(HeListCtrl, CellsSelectionAndColumnsOfAReportList)
{
    FrameGuard guard;
    auto* list = new wxListCtrl(guard.frame, wxID_ANY, wxDefaultPosition, wxSize(400, 300),
                                wxLC_REPORT);
    list->AppendColumn(wxT("Name"), wxLIST_FORMAT_LEFT, 100);
    list->AppendColumn(wxT("Size"), wxLIST_FORMAT_LEFT, 50);
    list->AppendColumn(wxT("Kind"), wxLIST_FORMAT_LEFT, 80);
    for (int i = 0; i < 3; ++i)
    {
        const long item = list->InsertItem(i, wxString::Format(wxT("page%d"), i));
        // The sizes are 0, 10 and 20. The third column stays unfilled, for the check of an
        // existing but empty cell.
        list->SetItem(item, 1, wxString::Format(wxT("%d"), 10 * i));
    }

    EXPECT_EQ(wxListCtrlGetItemTextColumn(list, 1, 0), wxT("page1"));
    EXPECT_EQ(wxListCtrlGetItemTextColumn(list, 2, 1), wxT("20"));
    EXPECT_EQ(wxListCtrlGetItemTextColumn(list, 2, 2), wxT(""));
    // Rows and columns outside the list, -1 included, give an empty text like an unfilled cell, so
    // a caller cannot tell them apart.
    EXPECT_EQ(wxListCtrlGetItemTextColumn(list, 3, 0), wxT(""));
    EXPECT_EQ(wxListCtrlGetItemTextColumn(list, 0, 3), wxT(""));
    EXPECT_EQ(wxListCtrlGetItemTextColumn(list, -1, 0), wxT(""));

    EXPECT_EQ(wxListCtrlGetSelection(list), -1);
    // With false the row joins the selection; with true, further down, it replaces it. Row 2 is
    // chosen before row 1, so the answer 1 is the lowest selected row and not the latest.
    wxListCtrlSelectItem(list, 2, false);
    wxListCtrlSelectItem(list, 1, false);
    EXPECT_EQ(list->GetSelectedItemCount(), 2);
    EXPECT_EQ(wxListCtrlGetSelection(list), 1);
    wxListCtrlSelectItem(list, 2, true);
    EXPECT_EQ(list->GetSelectedItemCount(), 1);
    EXPECT_EQ(wxListCtrlGetSelection(list), 2);
    // Row 9 does not exist. The call must leave row 2 selected, although true asks for the other
    // rows to be dropped.
    wxListCtrlSelectItem(list, 9, true);
    EXPECT_EQ(wxListCtrlGetSelection(list), 2);

    // Widths 100, 50 and 80 put the columns at 0-99, 100-149 and 150-229. Positions beyond either
    // end, 230 and -5, fall back to column 0.
    const struct
    {
        int x;
        int column;
    } columns[] = {{0, 0}, {99, 0}, {100, 1}, {149, 1}, {150, 2}, {229, 2}, {230, 0}, {-5, 0}};
    for (const auto& c : columns)
        EXPECT_EQ(wxListCtrlFindColumn(list, c.x), c.column) << c.x;
}

TEST(HeNotebookGetSelectedPage, TheShownPageOrNullWithoutPages)
{
    FrameGuard guard;
    auto* book = new wxNotebook(guard.frame, wxID_ANY);
    // No page is selected in an empty notebook, so this must not turn the missing selection into a
    // page index.
    EXPECT_EQ(heNotebookGetSelectedPage(book), nullptr);
    EXPECT_EQ(heNotebookGetSelectedPage(nullptr), nullptr);
    auto* first = new wxPanel(book);
    auto* second = new wxPanel(book);
    book->AddPage(first, wxT("General"));
    book->AddPage(second, wxT("Macros"));
    // The notebook selects its first page by itself when that page is added.
    EXPECT_EQ(heNotebookGetSelectedPage(book), first);
    book->SetSelection(1);
    EXPECT_EQ(heNotebookGetSelectedPage(book), second);
}

TEST(HeAddContextHelpButton, AddsATwentyPixelButtonWithItsHelpTextAndASpacer)
{
    // Help texts are kept by the application's help provider.
    wxHelpProvider* previous = wxHelpProvider::Set(new wxSimpleHelpProvider);
    // The provider is set before the button exists, because a window hands its help text to the
    // current provider.
    FrameGuard guard;
    auto* panel = new wxPanel(guard.frame);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    panel->SetSizer(sizer);
    heAddContextHelpButton(panel, sizer, 5, wxALL);
    ASSERT_EQ(sizer->GetItemCount(), 2u);
    // The size_t cast picks the overload by index; a plain 0 could also be a null window or sizer
    // pointer.
    auto* button = pmCheckedCast<wxContextHelpButton>(sizer->GetItem(size_t(0))->GetWindow());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetSize(), wxSize(20, 20));
    EXPECT_EQ(button->GetHelpText(), wxT("Invokes context-sensitive help for the clicked-on window."));
    EXPECT_TRUE(sizer->GetItem(size_t(1))->IsSpacer());
    // Set() returns the provider it replaces, so this puts the previous one back and deletes the
    // one made for the test.
    delete wxHelpProvider::Set(previous);
}
