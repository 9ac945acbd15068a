/*
 * Builds real windows on the display and checks the helpers that search a window tree: by screen
 * point, by ancestry, by notebook page and by class. The cases create their children first and
 * show the frame afterwards, since screen positions are only worth asking for once the window is
 * up. Control then passes through wxYield, so that pending window events are handled before
 * results are compared. Child windows belong to their parents and are destroyed with them, which
 * is why the cases do not delete any.
 */
#include "ui/uiutils.h"
#include "utils/checkedcast.h"

#include "support/testenv.h"

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/mdi.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <vector>

namespace
{

// A shown frame destroyed at the end of the test.
class TestFrame
{
public:
    // The frame is created hidden, so a test can fill it before calling Show.
    TestFrame(const wxPoint& position = wxPoint(50, 50), const wxSize& size = wxSize(400, 300))
        : frame(new wxFrame(nullptr, wxID_ANY, wxT("test"), position, size))
    {
    }
    ~TestFrame()
    {
        // Destroy puts off deleting a top-level window until the event loop gets to it. The yield
        // gives it that chance, so an old frame is not left to turn up in a later search over all
        // top-level windows.
        frame->Destroy();
        wxYield();
    }
    void Show()
    {
        frame->Show();
        frame->Raise();
        wxYield();
    }
    wxFrame* frame;
};

// The result is in screen coordinates, which is what ChildWindowFromPoint takes. Ask only after
// the window is shown and laid out, or the position may still change.
wxPoint Inside(wxWindow* window)
{
    return window->GetScreenRect().GetPosition() + wxPoint(3, 3);
}

}  // namespace

TEST(WindowUnderPoint, DeepestShownWindowWithinTheDepth)
{
    TestFrame test;
    wxPanel* panel = new wxPanel(test.frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
    wxButton* button = new wxButton(panel, wxID_ANY, wxT("Here"), wxPoint(40, 40), wxSize(80, 30));
    wxButton* hidden = new wxButton(panel, wxID_ANY, wxT("Hidden"), wxPoint(150, 40), wxSize(80, 30));
    hidden->Hide();
    test.Show();

    struct Row
    {
        wxPoint point;
        bool includeHidden;
        int depth;
        wxWindow* expected;
    };
    // Depth counts levels below the starting window: 0 stops at the frame, 1 at the panel, 2
    // reaches the button, and -1 sets no limit. The panel point (155, 45) lies in the hidden
    // button, which spans 150 to 229 by 40 to 69. The search therefore gives the panel unless
    // hidden windows are included.
    const std::vector<Row> rows = {
        {Inside(button), false, -1, button},
        {Inside(button), false, 2, button},
        {Inside(button), false, 1, panel},
        {Inside(button), false, 0, test.frame},
        {panel->GetScreenPosition() + wxPoint(155, 45), false, -1, panel},
        {panel->GetScreenPosition() + wxPoint(155, 45), true, -1, hidden},
        {wxPoint(5000, 5000), false, -1, nullptr},
    };
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const Row& row = rows[i];
        EXPECT_EQ(UIUtilities::ChildWindowFromPoint(test.frame, row.point, row.includeHidden,
                                                    row.depth),
                  row.expected)
            << "row " << i;
    }
    // Over all top-level windows, and through the maker-prefixed class.
    EXPECT_EQ(UIUtilities::ChildWindowFromPoint(Inside(button), false, -1), button);
    EXPECT_EQ(CorvanticUI::ChildWindowFromPoint(Inside(button), false, -1), button);
    // A hidden starting window yields nothing, although the button below it was not hidden itself.
    test.frame->Hide();
    EXPECT_EQ(UIUtilities::ChildWindowFromPoint(test.frame, Inside(button), false, -1), nullptr);
}

TEST(WindowUnderPoint, ANotebooksSelectedPageIsSearchedFirst)
{
    TestFrame test;
    wxNotebook* notebook = new wxNotebook(test.frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
    wxPanel* first = new wxPanel(notebook);
    wxPanel* second = new wxPanel(notebook);
    notebook->AddPage(first, wxT("First"), true);
    notebook->AddPage(second, wxT("Second"));
    test.Show();
    // Pages of a notebook share one area, so this point lies in both of them and only the
    // selection decides which is found.
    const wxPoint point = Inside(first);
    // Hidden pages included: the later page would win a plain last-to-first
    // walk, but the selected one is asked first.
    EXPECT_EQ(UIUtilities::ChildWindowFromPoint(test.frame, point, true, -1), first);
    notebook->SetSelection(1);
    wxYield();
    EXPECT_EQ(UIUtilities::ChildWindowFromPoint(test.frame, point, true, -1), second);
}

TEST(WindowUnderPoint, OnlyTheActiveMDIChildTakesPart)
{
    wxMDIParentFrame* parent =
        new wxMDIParentFrame(nullptr, wxID_ANY, wxT("mdi"), wxPoint(50, 50), wxSize(500, 400));
    wxMDIChildFrame* first = new wxMDIChildFrame(parent, wxID_ANY, wxT("first"));
    wxMDIChildFrame* second = new wxMDIChildFrame(parent, wxID_ANY, wxT("second"));
    first->Show();
    second->Show();
    parent->Show();
    // wxYield handles what is pending at that moment, while showing and activating can bring
    // further events a little later. Several rounds give the frames time to settle before the
    // active child is relied on.
    for (int i = 0; i < 5; ++i)
        wxYield();
    first->Activate();
    for (int i = 0; i < 5; ++i)
        wxYield();
    // The checks below mean nothing unless the first child really is the active one.
    ASSERT_EQ(parent->GetActiveChild(), first);
    const wxPoint point = first->GetScreenRect().GetPosition() + wxPoint(20, 20);
    // Hidden windows included, so only the MDI rule keeps the second out.
    wxWindow* found = UIUtilities::ChildWindowFromPoint(parent, point, true, -1);
    // The hit may be the child frame or a window inside it, so ancestry is checked and not
    // equality. IsDescendant also accepts the window itself.
    EXPECT_TRUE(UIUtilities::IsDescendant(first, found));
    EXPECT_FALSE(UIUtilities::IsDescendant(second, found));
    // Starting at the inactive child gives nothing, even with hidden windows included.
    EXPECT_EQ(UIUtilities::ChildWindowFromPoint(second, point, true, -1), nullptr);
    parent->Destroy();
    wxYield();
}

TEST(WindowTree, AncestryAndNotebookPages)
{
    TestFrame test;
    wxPanel* holder = new wxPanel(test.frame);
    wxNotebook* notebook = new wxNotebook(holder, wxID_ANY);
    // The explicit IDs are there for the page lookup by window ID further down.
    wxPanel* one = new wxPanel(notebook, 701);
    wxPanel* two = new wxPanel(notebook, 702);
    notebook->AddPage(one, wxT("One"));
    notebook->AddPage(two, wxT("Two"));
    wxButton* button = new wxButton(two, wxID_ANY, wxT("b"));
    wxAuiNotebook* aui = new wxAuiNotebook(holder, wxID_ANY);
    wxPanel* auiOne = new wxPanel(aui);
    wxPanel* auiTwo = new wxPanel(aui);
    aui->AddPage(auiOne, wxT("Alpha"));
    aui->AddPage(auiTwo, wxT("Beta"));

    // The ancestor comes first and the window second. HasDescendant below takes them in the same
    // order.
    EXPECT_TRUE(UIUtilities::IsDescendant(holder, button));
    EXPECT_TRUE(UIUtilities::IsDescendant(button, button));
    EXPECT_FALSE(UIUtilities::IsDescendant(one, button));
    EXPECT_TRUE(UIUtilities::HasDescendant(test.frame, button));
    EXPECT_FALSE(UIUtilities::HasDescendant(button, holder));

    EXPECT_EQ(UIUtilities::FindNotebookPage(notebook, wxT("Two")), 1);
    // Titles are compared with regard to case.
    EXPECT_EQ(UIUtilities::FindNotebookPage(notebook, wxT("two")), -1);
    // The L suffix makes the argument a long and so selects the lookup by ID, not by title or
    // window.
    EXPECT_EQ(UIUtilities::FindNotebookPage(notebook, 702L), 1);
    EXPECT_EQ(UIUtilities::FindNotebookPage(notebook, 703L), -1);
    EXPECT_EQ(UIUtilities::FindNotebookPage(notebook, static_cast<wxWindow*>(one)), 0);
    // Only the pages themselves match. The button lies inside page 1 but is no page, so the answer
    // is -1.
    EXPECT_EQ(UIUtilities::FindNotebookPage(notebook, static_cast<wxWindow*>(button)), -1);
    EXPECT_EQ(UIUtilities::FindNotebookPage(aui, wxT("Beta")), 1);
    EXPECT_EQ(UIUtilities::FindNotebookPage(aui, static_cast<wxWindow*>(auiTwo)), 1);
    EXPECT_EQ(UIUtilities::FindNotebookPage(aui, static_cast<wxWindow*>(one)), -1);

    EXPECT_EQ(UIUtilities::FindNotebookAncestor(button), notebook);
    EXPECT_EQ(UIUtilities::FindNotebookAncestor(notebook), notebook);
    // The search goes upwards and starts with the window itself. The holder contains the notebook
    // but is not inside it, so nothing is found.
    EXPECT_EQ(UIUtilities::FindNotebookAncestor(holder), nullptr);
    EXPECT_EQ(UIUtilities::FindAuiNotebookAncestor(auiTwo), aui);
    // The button's notebook is a wxNotebook. The wxAuiNotebook hangs under the same holder but is
    // not among the button's ancestors.
    EXPECT_EQ(UIUtilities::FindAuiNotebookAncestor(button), nullptr);
}

TEST(WindowTree, AuiTabsHoldingAWindowAreBroughtForward)
{
    TestFrame test;
    wxAuiNotebook* outer = new wxAuiNotebook(test.frame, wxID_ANY);
    wxPanel* outerFirst = new wxPanel(outer);
    wxPanel* outerSecond = new wxPanel(outer);
    outer->AddPage(outerFirst, wxT("A"), true);
    outer->AddPage(outerSecond, wxT("B"));
    // The nesting is outer, page B, inner, page D, then the deep button, so two tabs have to
    // change before the button can be seen.
    wxAuiNotebook* inner = new wxAuiNotebook(outerSecond, wxID_ANY);
    wxPanel* innerFirst = new wxPanel(inner);
    wxPanel* innerSecond = new wxPanel(inner);
    inner->AddPage(innerFirst, wxT("C"), true);
    inner->AddPage(innerSecond, wxT("D"));
    wxButton* deep = new wxButton(innerSecond, wxID_ANY, wxT("deep"));
    wxButton* away = new wxButton(outerFirst, wxID_ANY, wxT("away"));
    test.Show();
    // Focus inside a page selects it, so keep the focus on the first page.
    away->SetFocus();
    inner->SetSelection(0);
    outer->SetSelection(0);
    wxYield();
    // Both notebooks must start on page 0, or the checks for page 1 could pass without the call
    // having done anything.
    ASSERT_EQ(outer->GetSelection(), 0);
    ASSERT_EQ(inner->GetSelection(), 0);
    UIUtilities::EnsureParentAuiTabSelected(deep);
    // Changing only the nearest notebook would leave page A in front and the button still out of
    // sight.
    EXPECT_EQ(outer->GetSelection(), 1);
    EXPECT_EQ(inner->GetSelection(), 1);
}

TEST(WindowTree, ShownDescendantsOfAClassAndBoldHeadings)
{
    TestFrame test;
    wxPanel* panel = new wxPanel(test.frame);
    wxTextCtrl* hiddenText = new wxTextCtrl(panel, wxID_ANY);
    hiddenText->Hide();
    wxPanel* inner = new wxPanel(panel);
    wxTextCtrl* shownText = new wxTextCtrl(inner, wxID_ANY);
    // Size 15 in a teletype family is meant to differ from the system GUI font, so that a replaced
    // font can be told from an untouched one.
    wxFont bold(wxFontInfo(15).Family(wxFONTFAMILY_TELETYPE).Bold());
    wxStaticText* heading = new wxStaticText(panel, wxID_ANY, wxT("Heading"));
    heading->SetFont(bold);
    wxStaticText* plain = new wxStaticText(panel, wxID_ANY, wxT("Plain"));
    plain->SetFont(wxFontInfo(15).Family(wxFONTFAMILY_TELETYPE));
    wxStaticText* nested = new wxStaticText(inner, wxID_ANY, wxT("Nested"));
    nested->SetFont(bold);
    test.Show();

    // The hidden text control was created first and sits nearer the frame, yet it is passed over
    // for the shown one a level deeper.
    EXPECT_EQ(UIUtilities::FindDescendantOfClass(test.frame, CLASSINFO(wxTextCtrl)), shownText);
    EXPECT_EQ(UIUtilities::FindDescendantOfClass(panel, CLASSINFO(wxButton)), nullptr);
    // The starting window counts as a match for its own class, ahead of the panel inside it.
    EXPECT_EQ(UIUtilities::FindDescendantOfClass(panel, CLASSINFO(wxPanel)), panel);

    const wxFont gui = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // Bold headings take the face and size of the GUI font and keep their weight. With false only
    // the panel's direct children are looked at, so the bold text in the inner panel keeps its 15
    // points.
    UIUtilities::FixBoldHeadings(panel, false);
    EXPECT_EQ(heading->GetFont().GetFaceName(), gui.GetFaceName());
    EXPECT_EQ(heading->GetFont().GetPointSize(), gui.GetPointSize());
    EXPECT_EQ(heading->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(plain->GetFont().GetPointSize(), 15) << "not bold: untouched";
    EXPECT_EQ(nested->GetFont().GetPointSize(), 15) << "no recursion asked";
    UIUtilities::FixBoldHeadings(panel, true);
    EXPECT_EQ(nested->GetFont().GetPointSize(), gui.GetPointSize());
}

TEST(WindowTree, ComboTextAndModalDialogs)
{
    TestFrame test;
    wxComboBox* box = new wxComboBox(test.frame, wxID_ANY);
    // The platform decides whether a combo box takes text focus itself or through a text control
    // inside it, so either answer is accepted.
    wxWindow* focus = UIUtilities::GetTextFocusWindow(box);
    EXPECT_TRUE(focus == box || (pmCheckedCast<wxTextCtrl>(focus) && focus->GetParent() == box));
    EXPECT_EQ(UIUtilities::GetTextFocusWindow(nullptr), nullptr);

    EXPECT_FALSE(UIUtilities::IsModalDialogShowing());
    wxDialog dialog(test.frame, wxID_ANY, wxT("modal"));
    bool seen = false;
    // ShowModal does not return until the dialog ends, so the question is queued beforehand and
    // runs inside the modal loop. EndModal then lets ShowModal return; without it the test would
    // hang. Capturing by reference is sound, because seen and dialog outlive the loop.
    dialog.CallAfter([&] {
        seen = UIUtilities::IsModalDialogShowing();
        dialog.EndModal(wxID_OK);
    });
    dialog.ShowModal();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(UIUtilities::IsModalDialogShowing());
}
