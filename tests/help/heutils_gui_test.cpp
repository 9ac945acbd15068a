// Window helpers of the help utilities: finding notebook pages, splitting and
// unsplitting the tool pane, and the panel that keeps its child filling it.
#include "help/heutils.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/splitter.h>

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
    ~FrameGuard() { frame->Destroy(); }
    wxFrame* frame;
};
} // namespace

TEST(HeFindNotebookPage, FindsTheFirstPageWithExactlyThatTitle)
{
    FrameGuard guard;
    auto* book = new wxNotebook(guard.frame, wxID_ANY);
    EXPECT_EQ(heFindNotebookPage(book, wxT("General")), -1);
    for (const wxChar* title : {wxT("General"), wxT("Project"), wxT("Macros"), wxT("Project")})
        book->AddPage(new wxPanel(book), title);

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
        if (*m_recordInto)
            **m_recordInto = GetSashPosition();
        wxSplitterWindow::OnUnsplit(removed);
    }

private:
    int** m_recordInto;
};

class HeSplitUnsplitWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        splitter = new RecordingSplitter(guard.frame, &recordInto);
        first = new wxPanel(splitter);
        second = new wxPanel(splitter);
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
    EXPECT_EQ(splitter->GetWindow1(), second);
    EXPECT_FALSE(first->IsShown());
    EXPECT_TRUE(second->IsShown());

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
    EXPECT_EQ(panel->GetName(), wxT("panel"));
    EXPECT_FALSE(panel->HasFlag(wxSUNKEN_BORDER));
    EXPECT_TRUE(panel->HasFlag(wxTAB_TRAVERSAL));
    EXPECT_EQ(panel->GetChild(), nullptr);

    auto* child = new wxPanel(panel, wxID_ANY, wxPoint(5, 7), wxSize(10, 10));
    // Without a recorded child, sizing leaves the window alone.
    panel->SetSize(320, 210);
    panel->SendSizeEvent();
    EXPECT_EQ(child->GetPosition(), wxPoint(5, 7));

    panel->SetChild(child);
    for (const wxSize& size : {wxSize(320, 210), wxSize(150, 90)})
    {
        panel->SetSize(size);
        panel->SendSizeEvent();
        EXPECT_EQ(child->GetPosition(), wxPoint(0, 0));
        EXPECT_EQ(child->GetSize(), panel->GetClientSize());
    }
}
