// The window helpers: list controls and list search, edit redirection, the
// AUI notebook, status messages, the modal menu, the bitmap button and the
// HTML window.
#include "ui/auinotebookenh.h"
#include "ui/bitmapbuttonex.h"
#include "ui/editredirection.h"
#include "ui/enhancedhtmlwindow.h"
#include "ui/helptopic.h"
#include "ui/listctrlutils.h"
#include "ui/listsearch.h"
#include "ui/modalmenu.h"
#include "ui/statusbarhelper.h"
#include "ui/uiutils.h"

#include "support/screenshot.h"
#include "support/testenv.h"

#include <gtest/gtest.h>
#include <wx/artprov.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/srchctrl.h>
#include <wx/statusbr.h>
#include <wx/sysopt.h>
#include <wx/uiaction.h>

#include <vector>

namespace
{

// A shown frame destroyed at the end of the test.
struct ShownFrame
{
    explicit ShownFrame(const wxSize& size = wxSize(500, 360))
        : frame(new wxFrame(nullptr, wxID_ANY, wxT("helpers"), wxPoint(40, 40), size))
    {
    }
    // Destroy() only queues a top-level window for deletion, so the windows get time to settle
    // before the next test. Children go with the frame, and locals declared after the ShownFrame
    // in a test are gone before this runs.
    ~ShownFrame()
    {
        frame->Destroy();
        qsLetWindowsSettle(2);
    }
    void Show()
    {
        frame->Show();
        frame->Raise();
        qsLetWindowsSettle();
    }
    wxFrame* frame;
};

// The tests below count on this fixed data: columns 100 and 60 pixels wide, and four rows of which
// row 2 reads gamma and 30 KB. The parent window owns the list.
wxListCtrl* MakeReportList(wxWindow* parent)
{
    wxListCtrl* list = new wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(300, 200),
                                      wxLC_REPORT);
    list->AppendColumn(wxT("Name"), wxLIST_FORMAT_LEFT, 100);
    list->AppendColumn(wxT("Size"), wxLIST_FORMAT_LEFT, 60);
    const char* names[] = {"alpha", "beta", "gamma", "delta"};
    for (long i = 0; i < 4; ++i)
    {
        list->InsertItem(i, names[i]);
        list->SetItem(i, 1, wxString::Format(wxT("%ld KB"), (i + 1) * 10));
    }
    return list;
}

// Finds rows whose name holds the text and selects a result by name.
class NameSearch : public wxListSearchHelper
{
public:
    using wxListSearchHelper::wxListSearchHelper;
    std::vector<wxString> selected;

protected:
    // An empty text matches no row. The results are names in row order, so a position among them
    // equals a row number only when every row matches, as with the text a below.
    void DoSearch(wxWindow* window, const wxString& text) override
    {
        wxListCtrl* list = wxStaticCast(window, wxListCtrl);
        wxArrayString results;
        for (long i = 0; i < list->GetItemCount(); ++i)
            if (!text.empty() && list->GetItemText(i).Contains(text))
                results.Add(list->GetItemText(i));
        SetSearchResults(results);
    }
    // The result is a name and not a row number, so the row is looked up again from the top. With
    // two rows of the same name the first would be selected.
    void DoSelectResult(wxWindow* window, const wxString& result) override
    {
        selected.push_back(result);
        wxListCtrl* list = wxStaticCast(window, wxListCtrl);
        ListCtrlUtilities::SelectItem(*list, list->FindItem(-1, result));
    }
};

// Records the edit commands that reach it.
class EditTarget : public wxEvtHandler
{
public:
    std::vector<int> commands;
    // The event is not skipped, so it counts as handled and ProcessEvent() returns true. The
    // redirection test reads that return value.
    void OnCommand(wxCommandEvent& event) { commands.push_back(event.GetId()); }
    void OnUpdate(wxUpdateUIEvent& event) { event.Enable(event.GetId() != wxID_UNDO); }
    wxDECLARE_EVENT_TABLE();
};

// Copy has both a command and an update entry, paste a command only and undo an update only. Cut
// and redo have none, which gives the test events that the target leaves unhandled.
wxBEGIN_EVENT_TABLE(EditTarget, wxEvtHandler)
    EVT_MENU(wxID_COPY, EditTarget::OnCommand)
    EVT_MENU(wxID_PASTE, EditTarget::OnCommand)
    EVT_UPDATE_UI(wxID_COPY, EditTarget::OnUpdate)
    EVT_UPDATE_UI(wxID_UNDO, EditTarget::OnUpdate)
wxEND_EVENT_TABLE()

}  // namespace

// SelectItem() with false as its last argument adds to the selection, with true it replaces it.
// The list goes from rows 3 and 1 selected together to row 2 alone, and a row out of range leaves
// that as it is.
TEST(ListCtrlUtilities, CellsSelectionAndColumns)
{
    ShownFrame test;
    wxListCtrl* list = MakeReportList(test.frame);
    test.Show();
    EXPECT_EQ(ListCtrlUtilities::GetItemTextColumn(*list, 2, 0), wxT("gamma"));
    EXPECT_EQ(ListCtrlUtilities::GetItemTextColumn(*list, 2, 1), wxT("30 KB"));
    EXPECT_EQ(ListCtrlUtilities::GetItemTextColumn(*list, 9, 0), wxEmptyString);
    EXPECT_EQ(ListCtrlUtilities::GetItemTextColumn(*list, -1, 0), wxEmptyString);
    EXPECT_EQ(ListCtrlUtilities::GetItemTextColumn(*list, 1, 2), wxEmptyString);
    EXPECT_EQ(ListCtrlUtilities::GetItemTextColumn(*list, 1, -1), wxEmptyString);

    EXPECT_EQ(ListCtrlUtilities::GetSelection(*list), -1);
    ListCtrlUtilities::SelectItem(*list, 3, false);
    ListCtrlUtilities::SelectItem(*list, 1, false);
    EXPECT_EQ(ListCtrlUtilities::GetSelection(*list), 1);
    EXPECT_EQ(list->GetSelectedItemCount(), 2);
    ListCtrlUtilities::SelectItem(*list, 2, true);
    EXPECT_EQ(list->GetSelectedItemCount(), 1);
    EXPECT_EQ(ListCtrlUtilities::GetSelection(*list), 2);
    ListCtrlUtilities::SelectItem(*list, 9, true);  // no such item: nothing changes
    EXPECT_EQ(ListCtrlUtilities::GetSelection(*list), 2);

    struct Row
    {
        // A right edge belongs to its own column: x = 100 is still column 0 and 101 is column 1.
        // Beyond the last edge, at 161, the answer falls back to column 0 and not to -1.
        int x, column;
    };
    // Columns 100 and 60 wide: the right edges are at 100 and 160.
    for (const Row& row : std::vector<Row>{{50, 0}, {100, 0}, {101, 1}, {160, 1}, {161, 0}})
        EXPECT_EQ(ListCtrlUtilities::FindColumn(*list, 2, row.x), row.column) << row.x;
}

// The handlers are called directly, with events made here. The index starts at -1, goes to 0 with
// the first results and returns to -1 when a search finds nothing.
TEST(ListSearchHelper, SteppingThroughResultsAndWrappingOnEnter)
{
    ShownFrame test;
    wxPanel* panel = new wxPanel(test.frame);
    wxListCtrl* list = MakeReportList(panel);
    wxSearchCtrl* search = new wxSearchCtrl(panel, wxID_ANY, wxEmptyString, wxPoint(0, 210));
    test.Show();

    NameSearch helper(list, search);
    wxUpdateUIEvent previousUpdate, nextUpdate;
    EXPECT_FALSE(helper.HasMatches());
    helper.OnUpdateNext(nextUpdate);
    EXPECT_FALSE(nextUpdate.GetEnabled()) << "index -1: nothing to go to";

    // ChangeValue() sends no text event, unlike SetValue(), so the search is started by the
    // OnTextUpdated() call alone.
    search->ChangeValue(wxT("a"));  // alpha, beta, gamma, delta all hold "a"
    wxCommandEvent text(wxEVT_TEXT);
    helper.OnTextUpdated(text);
    ASSERT_EQ(helper.GetSearchResults().size(), 4u);
    EXPECT_EQ(helper.GetCurrentIndex(), 0);
    ASSERT_EQ(helper.selected.size(), 1u);
    EXPECT_EQ(ListCtrlUtilities::GetSelection(*list), 0);
    EXPECT_FALSE(helper.CanGoPrevious());
    EXPECT_TRUE(helper.CanGoNext());

    helper.Next();
    helper.Next();
    helper.Previous();
    EXPECT_EQ(helper.GetCurrentIndex(), 1);
    EXPECT_EQ(ListCtrlUtilities::GetSelection(*list), 1);
    helper.OnUpdatePrevious(previousUpdate);
    EXPECT_TRUE(previousUpdate.GetEnabled());

    wxCommandEvent enter(wxEVT_TEXT_ENTER);
    // Enter steps forward like Next(): from 1 to 2 and then to 3, the last of four results.
    helper.OnTextEnter(enter);
    helper.OnTextEnter(enter);
    EXPECT_TRUE(helper.IsAtEnd());
    helper.Next();  // at the end: nothing happens
    EXPECT_EQ(helper.GetCurrentIndex(), 3);
    helper.OnTextEnter(enter);  // at the end, Enter starts again
    EXPECT_EQ(helper.GetCurrentIndex(), 0);
    EXPECT_EQ(helper.selected.back(), wxT("alpha"));

    search->ChangeValue(wxT("zzz"));
    helper.Search();
    EXPECT_FALSE(helper.HasMatches());
    EXPECT_EQ(helper.GetCurrentIndex(), -1);
    const size_t before = helper.selected.size();
    helper.First();
    helper.OnTextEnter(enter);
    EXPECT_EQ(helper.selected.size(), before);

    // Without a list window nothing can be stepped through.
    NameSearch detached;
    wxArrayString results;
    results.Add(wxT("x"));
    results.Add(wxT("y"));
    // The results are kept, so HasMatches() is true, yet both CanGoNext() and IsAtEnd() are false.
    // IsAtEnd() is therefore not simply the opposite of CanGoNext().
    detached.SetSearchResults(results, false);
    EXPECT_TRUE(detached.HasMatches());
    EXPECT_FALSE(detached.CanGoNext());
    EXPECT_FALSE(detached.IsAtEnd());
}

// An event given to the redirecting handler is offered to the target, and the return value of
// ProcessEvent() tells whether it was handled there. What the target does not handle has to come
// back as false, so that the usual processing can go on.
TEST(EditRedirection, EditCommandsReachTheTargetOrGoOn)
{
    EditTarget target;
    wxEditRedirectionEvtHandler redirect(&target);
    struct Row
    {
        int id;
        bool handled;
    };
    for (const Row& row : std::vector<Row>{{wxID_COPY, true}, {wxID_PASTE, true},
                                          {wxID_CUT, false}, {wxID_OPEN, false}})
    {
        wxCommandEvent event(wxEVT_MENU, row.id);
        EXPECT_EQ(redirect.ProcessEvent(event), row.handled) << row.id;
    }
    EXPECT_EQ(target.commands, (std::vector<int>{wxID_COPY, wxID_PASTE}));

    wxUpdateUIEvent undo(wxID_UNDO);
    EXPECT_TRUE(redirect.ProcessEvent(undo));
    EXPECT_FALSE(undo.GetEnabled());
    wxUpdateUIEvent redo(wxID_REDO);
    EXPECT_FALSE(redirect.ProcessEvent(redo)) << "not handled by the target: skipped";

    wxEditRedirectionEvtHandler noTarget;
    wxCommandEvent copy(wxEVT_MENU, wxID_COPY);
    EXPECT_FALSE(noTarget.ProcessEvent(copy));

    // Pushed onto a frame whose own child is the target: the command the
    // child passes up to the frame does not come round again for ever.
    ShownFrame test;
    wxPanel* child = new wxPanel(test.frame);
    // On the heap because PopEventHandler(true) below deletes it.
    wxEditRedirectionEvtHandler* pushed = new wxEditRedirectionEvtHandler(child);
    test.frame->PushEventHandler(pushed);
    wxCommandEvent paste(wxEVT_MENU, wxID_PASTE);
    // GetEventHandler() returns the top of the frame's handler chain, which is the pushed handler,
    // so the paste event starts there. Neither the child nor the frame has an entry for it, and it
    // ends as unhandled.
    EXPECT_FALSE(test.frame->GetEventHandler()->ProcessEvent(paste));
    // Must come before the frame is destroyed, since wxWidgets requires pushed handlers to be
    // removed from a window first.
    test.frame->PopEventHandler(true);
}

TEST(AuiNotebookEnh, LiveResizingAndSplitPages)
{
    ShownFrame test;
    wxAuiNotebookEnh* notebook = new wxAuiNotebookEnh(test.frame);
    for (const char* title : {"Pages", "Macros", "Keywords"})
    {
        wxPanel* page = new wxPanel(notebook);
        notebook->AddPage(page, title);
    }
    test.Show();
    // Compares the complete flag value, so a flag added to or dropped from the manager makes the
    // test fail.
    EXPECT_EQ(notebook->GetAuiManager().GetFlags(), 457u);
    EXPECT_TRUE(notebook->IsKindOf(CLASSINFO(wxAuiNotebookEnh)));
    EXPECT_FALSE(notebook->IsSplit());
    notebook->Split(2, wxRIGHT);
    qsLetWindowsSettle();
    EXPECT_TRUE(notebook->IsSplit());
    qsSaveScreenshot(test.frame, wxT("ui_auinotebookenh_split"));
    // A notebook with no pages is not split either. It lives on the stack and is destroyed before
    // the frame, taking itself off the frame's children, so it is not deleted twice.
    wxAuiNotebookEnh empty(test.frame);
    EXPECT_FALSE(empty.IsSplit());
}

TEST(StatusBarHelper, TransientMessagesGiveWayToThePersistentOne)
{
    ShownFrame test;
    wxStatusBar* bar = test.frame->CreateStatusBar(2);
    wxStatusBarHelper helper;
    EXPECT_EQ(helper.GetTimeout(), 10);
    helper.SetPersistentMessage(wxT("no frame yet"));  // nothing to show it in
    helper.SetFrame(test.frame);
    test.Show();

    helper.SetPersistentMessage(wxT("Project: Guide"));
    EXPECT_EQ(bar->GetStatusText(0), wxT("Project: Guide"));
    helper.SetTransientMessage(wxT("Saved."));
    EXPECT_EQ(bar->GetStatusText(0), wxT("Saved."));
    EXPECT_TRUE(helper.IsTransientShowing());
    // While the transient one shows, a new persistent one waits.
    helper.SetPersistentMessage(wxT("Project: Manual"));
    EXPECT_EQ(bar->GetStatusText(0), wxT("Saved."));
    qsSaveScreenshot(bar, wxT("ui_statusbarhelper"));
    // A wxTimerEvent needs a timer to refer to; this one is never started. Calling Notify() by
    // hand plays the end of the timeout, so the test does not wait.
    wxTimer timer;
    wxTimerEvent timeout(timer);
    helper.Notify(timeout);
    // Manual and not Guide: the message set in the meantime was kept although it was not shown.
    EXPECT_EQ(bar->GetStatusText(0), wxT("Project: Manual"));

    helper.SetTransientMessage(wxT("Working"));
    helper.SetTransientMessage(wxEmptyString);
    EXPECT_EQ(bar->GetStatusText(0), wxT("Project: Manual"));
    EXPECT_FALSE(helper.IsTransientShowing());

    // Another field, and a hidden bar takes nothing.
    helper.SetField(1);
    helper.SetTransientMessage(wxT("second field"));
    EXPECT_EQ(bar->GetStatusText(1), wxT("second field"));
    helper.Stop();
    bar->Hide();
    helper.SetTransientMessage(wxT("hidden"));
    EXPECT_EQ(bar->GetStatusText(1), wxT("second field"));
    EXPECT_FALSE(helper.IsTransientShowing());

    // With no persistent message there is nothing to come back to, so no timer.
    bar->Show();
    wxStatusBarHelper fresh;
    fresh.SetFrame(test.frame);
    fresh.SetTransientMessage(wxT("only this"));
    EXPECT_FALSE(fresh.IsTransientShowing());
}

// wxModalMenu shows the popup in its constructor and comes back only when the menu has closed, so
// the simulated keys have to be queued beforehand.
TEST(ModalMenu, TheChosenCommandIsRecordedNotSent)
{
    ShownFrame test;
    wxPanel* panel = new wxPanel(test.frame);
    // Menu commands travel up from the panel to the frame, so a chosen command sent as an ordinary
    // event would be counted here.
    int reachedFrame = 0;
    test.frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++reachedFrame; });
    test.Show();
    panel->SetFocus();
    wxUIActionSimulator sim;
    sim.MouseMove(panel->GetScreenPosition() + wxPoint(50, 50));
    qsLetWindowsSettle();

    wxMenu* menu = new wxMenu;
    menu->Append(801, wxT("First"));
    menu->Append(802, wxT("Second"));
    // Once the popup runs, pick the second item with the keyboard.
    panel->CallAfter([&] {
        // Gives the popup time to appear, as keys sent too early would miss the menu.
        qsLetWindowsSettle(3);
        // The first Down highlights First, the next one Second, and Return picks item 802.
        sim.Char(WXK_DOWN);
        sim.Char(WXK_DOWN);
        sim.Char(WXK_RETURN);
    });
    wxModalMenu chosen(panel, menu);
    EXPECT_EQ(chosen.GetChosenId(), 802);
    EXPECT_EQ(reachedFrame, 0);

    wxMenu* second = new wxMenu;
    second->Append(803, wxT("Only"));
    panel->CallAfter([&] {
        qsLetWindowsSettle(3);
        sim.Char(WXK_ESCAPE);
    });
    wxModalMenu cancelled(panel, second);
    EXPECT_EQ(cancelled.GetChosenId(), -1);
}

namespace
{

// Notes every change of its window variant.
class VariantPanel : public wxPanel
{
public:
    VariantPanel(wxWindow* parent, const wxPoint& position)
        : wxPanel(parent, wxID_ANY, position, wxSize(240, 80))
    {
    }
    std::vector<wxWindowVariant> changes;

protected:
    // SetWindowVariant() calls this only when the variant differs from the current one, so setting
    // the same variant again adds no entry. The base call is needed for the change to take effect.
    void DoSetWindowVariant(wxWindowVariant variant) override
    {
        changes.push_back(variant);
        wxPanel::DoSetWindowVariant(variant);
    }
};

}  // namespace

TEST(BitmapButtonEx, SmallBitmapsAreMadeAtTheNormalVariant)
{
    wxSystemOptions::SetOption(wxT("WindowVariant"), wxEmptyString);
    ShownFrame test;
    VariantPanel* panel = new VariantPanel(test.frame, wxPoint(0, 0));
    panel->SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    // Drops the entry made by the switch to the small variant, leaving only what the button
    // causes.
    panel->changes.clear();
    const wxBitmap small = wxArtProvider::GetBitmap(wxART_NEW, wxART_BUTTON, wxSize(16, 16));
    const wxBitmap large = wxArtProvider::GetBitmap(wxART_NEW, wxART_BUTTON, wxSize(32, 32));
    ASSERT_EQ(small.GetWidth(), 16);

    new wxBitmapButtonEx(panel, wxID_ANY, small, wxPoint(10, 10));
    EXPECT_EQ(panel->changes,
              (std::vector<wxWindowVariant>{wxWINDOW_VARIANT_NORMAL, wxWINDOW_VARIANT_SMALL}))
        << "normal while the button is made, then the standard variant again";
    panel->changes.clear();
    new wxBitmapButtonEx(panel, wxID_ANY, large, wxPoint(60, 10));
    EXPECT_TRUE(panel->changes.empty()) << "a large bitmap leaves the parent alone";

    // A parent at the normal variant is left alone too, until the standard
    // variant is applied after the button.
    VariantPanel* normal = new VariantPanel(test.frame, wxPoint(0, 100));
    new wxBitmapButtonEx(normal, wxID_ANY, small, wxPoint(10, 10));
    // No entry for the normal variant comes first, unlike above, since this panel never left it.
    EXPECT_EQ(normal->changes, (std::vector<wxWindowVariant>{wxWINDOW_VARIANT_SMALL}));
    test.Show();
    qsSaveScreenshot(test.frame, wxT("ui_bitmapbuttonex"));
}

TEST(EnhancedHtmlWindow, WebLinksGoToTheBrowserOthersToTheWindow)
{
    ShownFrame test;
    wxEnhancedHtmlWindow* html = new wxEnhancedHtmlWindow(test.frame);
    EXPECT_EQ(html->GetName(), wxT("htmlWindow"));
    // The window's own handling starts with a link event; taking it here
    // keeps the window from loading anything.
    std::vector<wxString> inside;
    html->Bind(wxEVT_HTML_LINK_CLICKED,
               [&](wxHtmlLinkEvent& event) { inside.push_back(event.GetLinkInfo().GetHref()); });
    test.Show();

    qsRecordingLauncher launcher;
    struct Row
    {
        const char* href;
        const char* browser;  // null: not sent to the browser
        bool window;
    };
    // The plain http address goes to the browser as it stands, and the external prefix is cut off
    // before the launch. The https and page links stay with the window. An empty address goes to
    // neither.
    const std::vector<Row> rows = {
        {"http://example.com/a", "http://example.com/a", false},
        {"externalhttp://example.com/b", "http://example.com/b", false},
        {"https://example.com/c", nullptr, true},
        {"page.htm#top", nullptr, true},
        {"", nullptr, false},
    };
    for (const Row& row : rows)
    {
        // One launcher and one list serve all rows, so both are emptied to count a single click.
        launcher.urls.clear();
        inside.clear();
        html->OnLinkClicked(wxHtmlLinkInfo(row.href));
        if (row.browser)
        {
            // Stops the test when nothing was launched, because reading urls[0] from an empty list
            // would be undefined.
            ASSERT_EQ(launcher.urls.size(), 1u) << row.href;
            EXPECT_EQ(launcher.urls[0], row.browser);
        }
        else
        {
            EXPECT_TRUE(launcher.urls.empty()) << row.href;
        }
        EXPECT_EQ(inside.size(), row.window ? 1u : 0u) << row.href;
    }
}

TEST(EnhancedHtmlWindow, DisabledPageFontStepsAndAnchors)
{
    ShownFrame test(wxSize(400, 200));
    wxEnhancedHtmlWindow* html = new wxEnhancedHtmlWindow(test.frame);
    test.Show();

    html->ShowDisabled();
    const wxString source = html->ToText();
    EXPECT_TRUE(source.empty());
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    qsLetWindowsSettle();
    const wxString shot = qsSaveScreenshot(html, wxT("ui_enhancedhtml_disabled"));
    wxImage picture;
    ASSERT_FALSE(shot.empty());
    ASSERT_TRUE(picture.LoadFile(shot, wxBITMAP_TYPE_PNG));
    // Point 20, 20 lies inside the window, away from its border, and shows the plain background of
    // the disabled page.
    EXPECT_EQ(wxColour(picture.GetRed(20, 20), picture.GetGreen(20, 20), picture.GetBlue(20, 20)),
              face);

    // A long page with an anchor far down.
    wxString page = wxT("<html><body>");
    for (int i = 0; i < 80; ++i)
        page << wxT("<p>Line ") << i << wxT("</p>");
    page << wxT("<a name=\"end\"></a><p>The end</p></body></html>");
    html->SetPage(page);
    qsLetWindowsSettle();
    EXPECT_TRUE(html->ScrollToAnchor(wxT("end")));
    int x = 0, y = 0;
    // GetViewStart() counts in scroll units and not in pixels, so the test asks only that the view
    // has moved down.
    html->GetViewStart(&x, &y);
    EXPECT_GT(y, 0);
    EXPECT_FALSE(html->ScrollToAnchor(wxT("nowhere")));

    // Larger steps lay the same text out taller; out-of-range steps change nothing.
    html->SetPage(wxT("<html><body><p>Some words to lay out.</p></body></html>"));
    std::vector<int> heights;
    for (int step = 0; step <= 4; ++step)
    {
        html->SetFontSize(step);
        // The root cell is fetched anew each time, since a new layout can replace it.
        heights.push_back(html->GetInternalRepresentation()->GetHeight());
    }
    for (size_t i = 1; i < heights.size(); ++i)
        EXPECT_GT(heights[i], heights[i - 1]) << "step " << i;
    // Step 4 was the last valid one, so the height has to stay at the last recorded value.
    html->SetFontSize(9);
    html->SetFontSize(-1);
    EXPECT_EQ(html->GetInternalRepresentation()->GetHeight(), heights.back());

    wxHelpTopic topic(wxT("Macros"), wxHelpTopic::HELP_TOPIC_CLOSE_LINK);
    topic.SetText(wxT("Macros are names for text that the preprocessor puts in."));
    topic.HelpLink(wxT("macros"));
    html->SetFontSize(2);
    html->SetPage(topic.GetHtml());
    qsSaveScreenshot(test.frame, wxT("ui_helptopic"));
}
