// The smaller windows of the main window read whole under a window manager:
// each at its natural size and centred on the window it belongs to, as the
// pictures in build/screenshots show for a person to look at.

#include "app/appwindowfixture.h"
#include "app/hecommandids.h"
#include "app/hehelpviewer.h"
#include "app/heprogressdlg.h"
#include "support/windowmanager.h"
#include "workspace/pmnewdocdlg.h"
#include "workspace/pmreportctrl.h"
#include "workspace/pmtreectrl.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/eventfilter.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/progdlg.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/treectrl.h>

#include <chrono>
#include <memory>
#include <thread>

#include <signal.h>

namespace
{
// Opens the windows that belong to the main window under a window manager, measures them and takes
// their pictures. SetUp waits until the main window stands still, since centring is judged against
// its place. The progress tests set the dialog's shared timing to zero, so that it comes with the
// first step, and put the usual values back at the end. Modal dialogs are met by wxTEST_DIALOG,
// whose callback inspects them and returns the answer. Measurements follow a short settling time,
// because the window manager works in a process of its own.
class ReadableDialogs : public AppWindowFixture
{
protected:
    void SetUp() override
    {
        // The window manager has to run before the base class makes the main window, so that it
        // manages that window from the start.
        wm.reset(new qsWindowManager);
        AppWindowFixture::SetUp();
        // A main window smaller than the screen, so that centring shows;
        // on a busy machine the window manager takes a while to move it.
        frame->SetSize(wxRect(60, 40, 1000, 760));
        wxRect last;
        int still = 0;
        // Ends after 20 rounds in a row with the same rectangle and the size asked for; any change
        // starts the count again. After 300 rounds the test goes on with the window as it is.
        for (int i = 0; i < 300 && still < 20; i++)
        {
            qsLetWindowsSettle(1);
            const wxRect now = frame->GetScreenRect();
            // The first round never counts, as last is still an empty rectangle.
            still = (now == last && now.GetSize() == wxSize(1000, 760)) ? still + 1 : 0;
            last = now;
        }
    }

    void TearDown() override
    {
        // The reverse of SetUp: the windows go while the window manager still runs.
        AppWindowFixture::TearDown();
        wm.reset();
    }

    // The test of the help viewer needs the help controller, which it asserts before use.
    bool WithHelp() const override { return true; }

    // How far a window's centre lies from its parent's (the window
    // manager's frame around each is allowed for).
    static wxPoint CentreOffset(wxWindow* window, wxWindow* parent)
    {
        // Centre minus centre, in screen pixels. A window of 900 by 600 at (110, 120) has its
        // centre at (560, 420), as has a main window of 1000 by 760 at (60, 40), which gives (0,
        // 0).
        const wxRect inner = window->GetScreenRect();
        const wxRect outer = parent->GetScreenRect();
        const wxPoint a(inner.x + inner.width / 2, inner.y + inner.height / 2);
        const wxPoint b(outer.x + outer.width / 2, outer.y + outer.height / 2);
        return wxPoint(a.x - b.x, a.y - b.y);
    }

    static void ExpectCentred(wxWindow* window, wxWindow* parent)
    {
        // The window manager places a new window when it gets to it.
        wxPoint off = CentreOffset(window, parent);
        // The loop goes on as long as one of the two checks below would fail, so a window placed
        // quickly costs no time and one never centred fails there after 300 rounds.
        for (int i = 0; i < 300 && (std::abs(off.x) > 30 || std::abs(off.y) > 40); i++)
        {
            qsLetWindowsSettle(1);
            off = CentreOffset(window, parent);
        }
        EXPECT_LE(std::abs(off.x), 30) << "placed at " << window->GetScreenPosition().x;
        EXPECT_LE(std::abs(off.y), 40) << "placed at " << window->GetScreenPosition().y;
    }

    std::unique_ptr<qsWindowManager> wm;
};
} // namespace

// Plain arithmetic on rectangles, so it needs neither the fixture nor a window.
TEST(HelpViewerPlace, ThreeQuartersOfTheWindowCentredAndOnTheDisplay)
{
    const wxRect display(0, 0, 1280, 1000);
    struct Case
    {
        const char* what;
        wxRect over;
        wxRect place;
    };
    // In the first case 1200 by 880 gives 900 by 660, and 100 + (1200 - 900) / 2 = 250 across, 100
    // + (880 - 660) / 2 = 210 down. In the third, 750 by 600 becomes 800 wide; centred it would
    // start at 1000 and reach past 1280, so it moves left to 480. In the last, 1500 by 1200 is cut
    // to the display.
    const Case cases[] = {
        {"a large main window", wxRect(100, 100, 1200, 880), wxRect(250, 210, 900, 660)},
        {"a small one: never below 800 by 600", wxRect(0, 0, 640, 480), wxRect(0, 0, 800, 600)},
        {"off to the right: kept on the display", wxRect(900, 300, 1000, 800), wxRect(480, 400, 800, 600)},
        {"larger than the display", wxRect(-50, -50, 2000, 1600), wxRect(0, 0, 1280, 1000)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(heHelpViewerRect(c.over, display), c.place);
    }
}

TEST_F(ReadableDialogs, TheHelpViewerOfF1OpensCentredWithTheManualOnce)
{
    ASSERT_TRUE(core->GetHelpController());
    Command(wxID_HELP);
    qsLetWindowsSettle(20);
    wxHtmlHelpFrame* viewer = core->GetHelpController()->GetFrame();
    ASSERT_TRUE(viewer);
    EXPECT_GE(viewer->GetSize().x, 800);
    EXPECT_GE(viewer->GetSize().y, 600);
    ExpectCentred(viewer, frame);
    // The book's first entries stand at the top of the contents, not below
    // a second root of the same name.
    wxTreeCtrl* contents = core->GetHelpController()->GetHelpWindow()->GetTreeCtrl();
    ASSERT_TRUE(contents);
    wxTreeItemIdValue cookie;
    const wxTreeItemId root = contents->GetRootItem();
    ASSERT_TRUE(root.IsOk());
    const wxTreeItemId first = contents->GetFirstChild(root, cookie);
    ASSERT_TRUE(first.IsOk());
    // The inner lookup has a cookie of its own, since a cookie belongs to one walk over the
    // children of one item.
    wxTreeItemIdValue inner;
    const wxTreeItemId below = contents->GetFirstChild(first, inner);
    // A first entry with nothing below it is fine; only a child that repeats its name is not.
    if (below.IsOk())
    {
        EXPECT_NE(contents->GetItemText(below), contents->GetItemText(first));
    }
    EXPECT_FALSE(qsSaveScreenPicture(wxT("dialogs_help_viewer")).empty());
    // With true the viewer may not refuse to close; the settling after it lets the window go
    // before the fixture is taken down.
    viewer->Close(true);
    qsLetWindowsSettle(5);
}

TEST_F(ReadableDialogs, TheProgressDialogShowsItsWholeTitleOverItsWindow)
{
    const wxString title = wxString::FromUTF8("Generating the MS HTML Help project – „Taletracks“");
    // The timing is shared by all progress dialogs. With zeros the dialog comes at the first
    // Update, and the last line puts the usual values back for later tests.
    heProgressDialog::SetTiming(0, 0);
    {
        heProgressDialog progress(frame, title);
        progress.Update(1, 10, [] { return wxString(wxT("Page 1 of 10")); });
        wxGenericProgressDialog* dialog = progress.GetDialog();
        ASSERT_TRUE(dialog);
        qsLetWindowsSettle(10);
        // The title is measured in bold, the wider face, and 100 pixels more are asked for, since
        // the title bar does not hold the text alone.
        wxFont bold = dialog->GetFont();
        bold.MakeBold();
        int width = 0;
        dialog->GetTextExtent(title, &width, nullptr, nullptr, nullptr, &bold);
        EXPECT_GT(dialog->GetSize().x, width + 100) << "the title bar cuts the title";
        ExpectCentred(dialog, frame);
        EXPECT_FALSE(qsSaveScreenPicture(wxT("dialogs_progress")).empty());
    }
    heProgressDialog::SetTiming(1000, 200);
}

TEST_F(ReadableDialogs, TheProgressDialogIsPaintedWholeAsItAppears)
{
    // Work goes on right after the dialog comes up, and gives the display
    // no time until its next step: the dialog must stand painted by then.
    const int manager = wm->Pid();
    // Besides the missing window manager this guards the kill calls below: a process id of 0 or
    // less would address whole groups of processes.
    if (manager <= 0)
        GTEST_SKIP() << "no window manager of the test's own to hold still";
    struct PaintCounter : wxEventFilter
    {
        // A filter sees each event before its handlers do. Paints of the dialog's children count
        // too, as the top-level parent is what is compared. Event_Skip lets the event go on as
        // usual.
        int FilterEvent(wxEvent& event) override
        {
            wxWindow* window = wxDynamicCast(event.GetEventObject(), wxWindow);
            if (event.GetEventType() == wxEVT_PAINT && window &&
                dynamic_cast<wxGenericProgressDialog*>(wxGetTopLevelParent(window)))
                ++paints;
            return Event_Skip;
        }
        int paints = 0;
    } counter;
    // The filter is held by its address, so it has to be removed before counter goes out of scope.
    wxEvtHandler::AddFilter(&counter);
    heProgressDialog::SetTiming(0, 0);
    // -1 means that the observer has not run yet. The check at the end asks for more than 0, so it
    // fails both when the observer was never called and when nothing was painted.
    int paintsWhenShown = -1;
    size_t backgroundPixels = 0, textPixels = 0, pixels = 0;
    heProgressDialog::SetObserver([&](heProgressDialog& progress) {
        // Only the first call counts: later ones would find a dialog that had time to be painted.
        if (paintsWhenShown >= 0)
            return;
        paintsWhenShown = counter.paints;
        // What the display holds of it at this moment, nothing let through
        // in between.
        wxGenericProgressDialog* dialog = progress.GetDialog();
        const wxSize size = dialog->GetClientSize();
        wxBitmap bitmap(size);
        {
            // Copies the pixels from the window itself. The block ends the memory DC, which must
            // let go of the bitmap before it is turned into an image.
            wxMemoryDC memory(bitmap);
            wxClientDC client(dialog);
            memory.Blit(0, 0, size.x, size.y, &client, 0, 0);
        }
        const wxImage image = bitmap.ConvertToImage();
        const wxColour face = dialog->GetBackgroundColour();
        // Stays empty if there is no text control; then it contains no point and no text pixels
        // are counted.
        wxRect message;
        for (wxWindow* child : dialog->GetChildren())
            if (wxDynamicCast(child, wxStaticText))
            {
                message = child->GetRect();
                break;
            }
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
            {
                ++pixels;
                const wxColour at(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
                // A pixel of exactly the face colour is background. One inside the message that is
                // darker by more than 0.3 is text: on a face of 0.95, anything below 0.65. The
                // rest, such as the gauge, counts only towards the total.
                if (at == face)
                    ++backgroundPixels;
                else if (message.Contains(x, y) && at.GetLuminance() < face.GetLuminance() - 0.3)
                    ++textPixels;
            }
        bitmap.SaveFile(wxT(QS_BINARY_DIR) + wxString(wxT("/screenshots/dialogs_progress_as_it_appears.png")),
                        wxBITMAP_TYPE_PNG);
    });
    {
        // A busy desktop: the window manager gets to the new window only a
        // while after it is made (held still for that long here), so the
        // dialog's own first update finds nothing to paint yet.
        kill(manager, SIGSTOP);
        // A second thread wakes the window manager, because this one is busy making the dialog and
        // running its first step.
        std::thread holder([manager] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            kill(manager, SIGCONT);
        });
        heProgressDialog progress(frame, wxT("Importing the MS HTML Help project"));
        progress.Update(1, 10, [] { return wxString::FromUTF8("Contents entry 1 of 10200: „Einführung“"); });
        EXPECT_TRUE(progress.GetDialog());
        // The thread must be joined before its object is destroyed, or the program is terminated.
        // After it the window manager has been told to go on.
        holder.join();
    }
    // The observer holds references to locals of this test, so it is taken out before they end.
    heProgressDialog::SetObserver(nullptr);
    heProgressDialog::SetTiming(1000, 200);
    wxEvtHandler::RemoveFilter(&counter);
    EXPECT_GT(paintsWhenShown, 0) << "the dialog stood unpainted";
    EXPECT_GT(backgroundPixels, pixels / 2) << "the dialog's face is not on the display";
    EXPECT_GT(textPixels, 20u) << "the step's words are not on the display";
}

TEST_F(ReadableDialogs, TheProgressDialogShowsEachStepWholeOrCutInTheMiddleOnItsWindow)
{
    // Steps longer than the first, as a rebuild of a project in a deep
    // folder shows them: each must stand on the dialog's one line, never
    // wrapped out of sight nor widening the dialog past the screen.
    const wxString folder = wxString::FromUTF8("/home/schreiber/Projekte mit Ümlaut/Hilfe „Grüße“ 帮助 ") +
                            wxString(wxT('x'), 300) + wxT("/seite & anhang.htm");
    const struct
    {
        wxString step;
        wxString begins, ends; // what a cut step keeps
    } steps[] = {
        {wxT("Page 1 of 20400: Page 1"), wxT("Page 1 of"), wxT("Page 1")},
        {wxT("Page 10730 of 20400: Page 10257 „Einführung“"), wxT("Page 10730"), wxString::FromUTF8("„Einführung“")},
        {wxT("Writing ") + folder, wxT("Writing /home/"), wxT("seite & anhang.htm")},
        {wxString::FromUTF8("Tom & Jerry: 中文 Seite"), wxT("Tom & Jerry"), wxString::FromUTF8("中文 Seite")},
    };
    heProgressDialog::SetTiming(0, 0);
    {
        heProgressDialog progress(frame, wxT("Rebuilding the HTML files"));
        size_t done = 0;
        for (const auto& c : steps)
        {
            // The counts run from 1 to 4 of 10, so no step is the last one.
            progress.Update(++done, 10, [&c] { return c.step; });
            wxGenericProgressDialog* dialog = progress.GetDialog();
            ASSERT_TRUE(dialog);
            qsLetWindowsSettle(5);
            wxStaticText* message = nullptr;
            for (wxWindow* child : dialog->GetChildren())
                if ((message = wxDynamicCast(child, wxStaticText)) != nullptr)
                    break;
            ASSERT_TRUE(message);
            // GetLabelText takes out the marks for keyboard shortcuts. An ampersand in a step
            // comes back only if the dialog escaped it when setting the label.
            const wxString shown = message->GetLabelText();
            EXPECT_TRUE(shown.StartsWith(c.begins)) << shown;
            EXPECT_TRUE(shown.EndsWith(c.ends)) << shown;
            int width = 0, height = 0;
            message->GetTextExtent(shown, &width, &height);
            EXPECT_LE(width, message->GetSize().x) << shown;
            // Less than twice the height of one line means that the text stands on a single line.
            EXPECT_LT(message->GetSize().y, 2 * height) << "the step wraps: " << shown;
            const wxRect inside(wxPoint(), dialog->GetClientSize());
            EXPECT_TRUE(inside.Contains(message->GetRect())) << shown;
            EXPECT_LE(dialog->GetSize().x, wxDisplay(dialog).GetClientArea().GetWidth()) << shown;
            // The cut is made for the label alone: the dialog's record of the step and the status
            // bar keep the whole text.
            EXPECT_EQ(progress.GetLastStep(), c.step);
            EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), c.step);
        }
        EXPECT_FALSE(qsSaveScreenPicture(wxT("dialogs_progress_long_step")).empty());
    }
    heProgressDialog::SetTiming(1000, 200);
}

TEST_F(ReadableDialogs, TheSearchListShowsWholeTitles)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    Command(pmID_ONE_OFF_SEARCH);
    qsLetWindowsSettle(5);
    // A single common letter brings many hits, and so titles of many lengths.
    manager()->Search(wxT("e"));
    qsLetWindowsSettle(5);
    pmSearchReportCtrl* list = manager()->GetListCtrl();
    ASSERT_TRUE(list);
    ASSERT_GT(list->GetItemCount(), 3);
    for (int column = 0; column < list->GetColumnCount(); column++)
    {
        wxListItem heading;
        heading.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(column, heading);
        // The heading counts as a cell too, so a column of short entries must still be wide enough
        // for its name.
        int widest = list->GetTextExtent(heading.GetText()).x;
        for (long row = 0; row < list->GetItemCount(); row++)
            widest = std::max(widest, list->GetTextExtent(list->GetItemText(row, column)).x);
        EXPECT_GT(list->GetColumnWidth(column), widest) << heading.GetText();
    }
    EXPECT_FALSE(qsSaveScreenshot(frame, wxT("dialogs_search_tab")).empty());
}

TEST_F(ReadableDialogs, TheDeleteQuestionNamesItsButtonsAndKeepsTheDocumentOnEnter)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    pmDocument* root = project->GetHelpRootNode();
    pmDocument* doc = static_cast<pmDocument*>(root->GetChildren().GetFirst()->GetData());
    manager()->GetTreeCtrl()->SelectItem(doc->GetTreeItem());
    qsLetWindowsSettle(3);
    const size_t before = root->GetChildren().GetCount();
    // The toolkit's own question, as the writer gets it.
    qsSetPrompter(nullptr);
    bool asked = false;
    // The hook catches the dialog as it is about to be shown modally; the callback's return value
    // becomes the answer, so nothing waits for a person.
    wxTEST_DIALOG(Command(pmID_DELETE_DOCUMENT),
                  qsExpectDriven<wxMessageDialog>([&](wxMessageDialog* question) {
                      asked = true;
                      EXPECT_EQ(question->GetMessage(),
                                wxString::Format(wxT("Are you sure you wish to delete %s?"), doc->GetName()));
                      EXPECT_EQ(question->GetYesLabel(), wxT("Delete"));
                      EXPECT_EQ(question->GetNoLabel(), wxT("Cancel"));
                      // With this style the No button, labelled Cancel here, is the default one.
                      EXPECT_TRUE(question->GetMessageDialogStyle() & wxNO_DEFAULT)
                          << "Enter must keep the document";
                      EXPECT_FALSE(qsSaveMessageScreenshot(frame, question->GetMessage(), wxT("Delete Document"),
                                                           question->GetMessageDialogStyle(),
                                                           wxT("dialogs_delete_question"))
                                       .empty());
                      return wxID_NO;
                  }));
    // The fixture keeps its prompter all along; only the pointer in use is put back.
    qsSetPrompter(prompter.get());
    EXPECT_TRUE(asked);
    EXPECT_EQ(root->GetChildren().GetCount(), before);
}

TEST_F(ReadableDialogs, NewDocumentOpensCentredOnTheMainWindow)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    // A folder whose name is longer than the room the dialog keeps for one.
    pmDocument* longFolder = manager()->CreateNewDocument(
        wxString::FromUTF8("Kapitel 3 – Die Einrichtung der Übersetzungsumgebung für „Taletracks“"),
        manager()->FindTemplateByType(wxT("html-folder-document")), project->GetHelpRootNode(),
        manager()->GetCurrentMultiDocumentContainerWindow(), wxEmptyString);
    ASSERT_TRUE(longFolder);
    const struct
    {
        pmDocument* selected;
        const char* picture;
    } cases[] = {
        {project->GetHelpRootNode(), "dialogs_new_document"},
        {longFolder, "dialogs_new_document_long_parent"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.picture);
        // The dialog takes its parent document from the selection, so the tree is set before the
        // command is sent.
        manager()->GetTreeCtrl()->SelectItem(c.selected->GetTreeItem());
        qsLetWindowsSettle(3);
        bool seen = false;
        wxTEST_DIALOG(Command(heID_NEW_DOCUMENT),
                      qsExpectDriven<pmNewDocumentDialog>([&](pmNewDocumentDialog* dialog) {
                          seen = true;
                          EXPECT_EQ(dialog->GetParent(), frame);
                          EXPECT_TRUE(dialog->GetDescriptionCtrl()->GetLabel().Contains(c.selected->GetName()));
                          // Shown as the writer sees it before it is answered.
                          dialog->Show();
                          qsLetWindowsSettle(10);
                          ExpectCentred(dialog, frame);
                          wxStaticText* description = dialog->GetDescriptionCtrl();
                          // A control narrower than its best size would cut the label, which
                          // matters for the folder with the long name.
                          EXPECT_GE(description->GetSize().x, description->GetBestSize().x)
                              << "the parent's name is cut";
                          EXPECT_FALSE(qsSaveScreenPicture(wxString::FromUTF8(c.picture)).empty());
                          dialog->Hide();
                          // Cancel creates no document, so the next case starts from the same
                          // project.
                          return wxID_CANCEL;
                      }));
        // Proves that the callback ran, and its checks with it.
        EXPECT_TRUE(seen);
    }
}
