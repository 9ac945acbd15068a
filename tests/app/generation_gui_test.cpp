// Output work from the window: the result list of what a generation found
// (a double-click opens the page at the line), the preview's notice of what
// the preprocessor found, progress with Cancel that keeps the previous
// outputs, the status bar line that says what was written where, and the
// book shown once the progress is gone.

#include "app/appwindowfixture.h"
#include "app/hecommandids.h"
#include "app/heprogressdlg.h"
#include "app/hereportdlg.h"
#include "pages/texteditorctrl.h"
#include "pages/texteditorview.h"
#include "generate/heoutputkeeper.h"
#include "generate/hepagerun.h"
#include "generate/heworkers.h"
#include "help/texteditor.h"

#include <wx/button.h>
#include <wx/dir.h>
#include <wx/eventfilter.h>
#include <wx/html/helpfrm.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/progdlg.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <map>

namespace
{
class Generation : public AppWindowFixture
{
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        project = OpenSample();
        ASSERT_TRUE(project);
        qsLetWindowsSettle(3);
        for (wxList::compatibility_iterator node = project->GetHelpRootNode()->GetChildren().GetFirst(); node;
             node = node->GetNext())
            if (heTextEditorDocument* page =
                    pmCheckedCast<heTextEditorDocument>(static_cast<pmDocument*>(node->GetData())))
                pages.push_back(page);
        ASSERT_GE(pages.size(), 2u);
    }

    void TearDown() override
    {
        heProgressDialog::SetTiming(1000, 100);
        heProgressDialog::SetObserver(nullptr);
        AppWindowFixture::TearDown();
    }

    // Gives a page new text as the writer would save it.
    void Write(heTextEditorDocument* page, const wxString& text)
    {
        if (!page->IsLoaded())
            page->Load();
        page->SetText(text);
        page->SetModified(true);
        ASSERT_TRUE(page->Save());
    }

    wxString StatusLine() { return frame->GetStatusBar() ? frame->GetStatusBar()->GetStatusText() : wxString(); }

    // Every file of the project folder with its bytes.
    std::map<wxString, std::string> Outputs()
    {
        std::map<wxString, std::string> files;
        wxArrayString names;
        wxDir::GetAllFiles(project->GetProjectFolder(), &names);
        for (const wxString& name : names)
            files[name] = qsReadBytes(name);
        return files;
    }

    heProject* project = nullptr;
    std::vector<heTextEditorDocument*> pages;
};
} // namespace

TEST_F(Generation, TheResultListNamesPageAndLineAndADoubleClickOpensThePageThere)
{
    heTextEditorDocument* page = pages[1];
    Write(page, wxT("<P>Quit with KEY(Ctrl+Q)</P>\n<P><A HREF=\"deleted-page.htm\">old link</A></P>\n")
                wxT("<P>Save with KEY(Ctrl+S</P>\n<P>More text that the open call swallows.</P>\n"));
    Command(heID_GENERATE_MSHTML);
    qsLetWindowsSettle(3);
    EXPECT_TRUE(StatusLine().StartsWith(wxT("Generated the MS HTML Help project ") + project->GetProjectFolder()))
        << StatusLine();
    EXPECT_TRUE(StatusLine().Contains(wxT("see the result list"))) << StatusLine();

    heReportDialog* results = frame->GetReportDialog();
    ASSERT_TRUE(results);
    EXPECT_TRUE(results->IsShown());
    const std::vector<heReportItem>& items = results->GetItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].page, page->GetFullPath());
    EXPECT_EQ(items[0].line, 3);
    EXPECT_EQ(items[0].text, wxT("Call of macro KEY not closed before the end of the input"));
    EXPECT_EQ(items[1].line, 2);
    EXPECT_TRUE(items[1].text.StartsWith(wxT("the link to deleted-page.htm leads nowhere"))) << items[1].text;
    // The list names the page by its title.
    EXPECT_EQ(results->GetList()->GetItemText(0, 1), page->GetName());
    EXPECT_EQ(results->GetList()->GetItemText(0, 2), wxT("3"));
    qsSaveScreenshot(results, wxT("generation_result_list"));

    // A double-click on the entry opens the page in the editor at its line.
    manager()->ShowDocument(pages[0], true, nullptr);
    qsLetWindowsSettle(3);
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, results->GetList()->GetId());
    activated.SetIndex(0);
    activated.SetEventObject(results->GetList());
    results->GetList()->GetEventHandler()->ProcessEvent(activated);
    qsLetWindowsSettle(3);
    EXPECT_EQ(Shown(), page);
    heTextEditorView* view = frame->GetFramePageView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetNotebook()->GetSelection(), 0);
    EXPECT_EQ(view->GetTextCtrl()->GetCurrentLine(), 2);

    // Mended in the editor, the next generation finds nothing and the list goes.
    view->GetTextCtrl()->SetValue(wxT("<P>Quit with KEY(Ctrl+Q)</P>\n"));
    page->SetModified(true);
    Command(heID_GENERATE_WXHTML);
    qsLetWindowsSettle(3);
    EXPECT_FALSE(results->IsShown()) << (results->GetItems().empty() ? wxString() : results->GetItems()[0].text);
    EXPECT_EQ(StatusLine(), wxT("Generated the wxHTML help book ") + project->GetProjectFolder() +
                                wxT("/taletracks.htb."));
}

TEST_F(Generation, TheResultListShowsEachMessageWholeOverAsManyRowsAsItTakes)
{
    // A link with a long name, and a title the Western code page cannot hold whole.
    heTextEditorDocument* page = pages[1];
    const wxString missing = wxT("kapitel-über-das-brauen-mit-hopfen-aus-der-hallertau-und-malz-aus-franken-")
                             wxT("für-gäste-die-zum-ersten-mal-kommen-und-alles-wissen-wollen.htm");
    Write(page, wxT("<P>Text</P>\n<P><A HREF=\"") + missing + wxT("\">weiter</A></P>\n"));
    project->SetCHMContentsLannguage(0x407);
    project->SetTitle(wxT("Hilfe Grüße 手册 – Handbuch für Brauer, Wirte und Gäste im ganzen Land, ")
                      wxT("mit Rezepten, Zeittafeln und einem Verzeichnis der Brauereien"));
    Command(heID_GENERATE_MSHTML);
    qsLetWindowsSettle(3);
    heReportDialog* results = frame->GetReportDialog();
    ASSERT_TRUE(results);
    ASSERT_TRUE(results->IsShown());
    qsSaveScreenshot(results, wxT("generation_result_list_wrapped"));
    wxListCtrl* list = results->GetList();
    const std::vector<heReportItem>& items = results->GetItems();
    ASSERT_GE(items.size(), 2u);
    EXPECT_GT(list->GetItemCount(), int(items.size()));

    // Each message is its rows' texts (the blanks where they break aside),
    // each row within its column.
    const int column = list->GetColumnWidth(3);
    std::vector<wxString> shown(items.size());
    long linkRow = -1;
    for (long row = 0; row < list->GetItemCount(); ++row)
    {
        const long item = results->GetItemOfRow(row);
        ASSERT_GE(item, 0);
        const wxString text = list->GetItemText(row, 3);
        EXPECT_LE(list->GetTextExtent(text).x, column) << text;
        const bool first = row == 0 || results->GetItemOfRow(row - 1) != item;
        EXPECT_EQ(first, !list->GetItemText(row, 0).empty()) << row;
        shown[size_t(item)] << text;
        if (!first && items[size_t(item)].page == page->GetFullPath())
            linkRow = row;
    }
    for (size_t i = 0; i < items.size(); ++i)
    {
        wxString whole = items[i].text;
        whole.Replace(wxT(" "), wxEmptyString);
        shown[i].Replace(wxT(" "), wxEmptyString);
        EXPECT_EQ(shown[i], whole);
    }

    // A double-click on a row that goes on with a message opens its page.
    ASSERT_GE(linkRow, 0);
    manager()->ShowDocument(pages[0], true, nullptr);
    qsLetWindowsSettle(3);
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
    activated.SetIndex(linkRow);
    activated.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(activated);
    qsLetWindowsSettle(3);
    EXPECT_EQ(Shown(), page);

    // Narrower, the messages take more rows and stay whole.
    const int rows = list->GetItemCount();
    results->SetSize(results->GetSize().x / 2, results->GetSize().y);
    qsLetWindowsSettle(3);
    EXPECT_GT(list->GetItemCount(), rows);
    EXPECT_LE(list->GetColumnWidth(3), column);
}

TEST_F(Generation, ThePreviewShowsWhatThePreprocessorFoundAboveThePage)
{
    heTextEditorDocument* page = pages[0];
    Write(page, wxT("<P>Kept</P>\n#ifdef NOT_DEFINED\n<P>Everything from here on is left out.</P>\n"));
    ASSERT_TRUE(manager()->ShowDocument(page, true, nullptr));
    qsLetWindowsSettle(3);
    heTextEditorView* view = frame->GetFramePageView();
    ASSERT_TRUE(view);
    view->GetNotebook()->SetSelection(1);
    qsLetWindowsSettle(3);
    ASSERT_TRUE(view->GetPreviewNotice());
    EXPECT_TRUE(view->GetPreviewNotice()->IsShown());
    EXPECT_EQ(view->GetPreviewNoticeText()->GetLabelText(), wxT("Warning, line 2: #ifdef without #endif"));
    qsSaveScreenshot(view->GetNotebook(), wxT("preview_warning"));

    // Another page with nothing to say shows no notice; back again, it does.
    ASSERT_TRUE(manager()->ShowDocument(pages[1], true, nullptr));
    qsLetWindowsSettle(3);
    view = frame->GetFramePageView();
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->GetPreviewNotice()->IsShown());
    ASSERT_TRUE(manager()->ShowDocument(page, true, nullptr));
    qsLetWindowsSettle(3);
    view = frame->GetFramePageView();
    EXPECT_TRUE(view->GetPreviewNotice()->IsShown());
}

TEST_F(Generation, ProgressSaysWhichPageAndCancelKeepsThePreviousOutputs)
{
    heProgressDialog::SetTiming(0, 0);
    std::vector<wxString> steps;
    bool pictured = false;
    heProgressDialog::SetObserver([&](heProgressDialog& progress) {
        steps.push_back(progress.GetDialog()->GetMessage());
        // The status bar tells the same step as the dialog.
        EXPECT_EQ(StatusLine(), steps.back());
        EXPECT_TRUE(wxIsBusy());
        if (!pictured && steps.size() == 2)
            pictured = !qsSaveScreenshot(progress.GetDialog(), wxT("generation_progress")).empty();
    });
    Command(heID_GENERATE_WXHTML);
    qsLetWindowsSettle(3);
    const size_t count = heProject::CountPages(project->GetHelpRootNode());
    ASSERT_FALSE(steps.empty());
    EXPECT_TRUE(steps[0].StartsWith(wxString::Format(wxT("Page 1 of %zu: "), count))) << steps[0];
    EXPECT_TRUE(StatusLine().StartsWith(wxT("Generated the wxHTML help book"))) << StatusLine();
    EXPECT_FALSE(wxIsBusy());

    // Every page changed, then Cancel on the third step: nothing changes.
    for (heTextEditorDocument* page : pages)
    {
        if (!page->IsLoaded())
            page->Load();
        Write(page, page->GetText() + wxT("<P>Changed.</P>\n"));
    }
    const std::map<wxString, std::string> before = Outputs();
    // Cancel on the third step shown; and with steps shown seldom (as on a
    // slow display), on the only one shown, the steps after it passing
    // unseen: either way nothing changes.
    const struct
    {
        int updateEvery;
        size_t cancelAt;
    } runs[] = {{0, 3}, {60000, 1}};
    // With one worker and with many: pages the workers already wrote when
    // Cancel came are put back too.
    const unsigned jobsBefore = heGenerationJobs();
    for (unsigned jobs : {1u, 8u})
    {
        heSetGenerationJobs(jobs);
        for (const auto& run : runs)
        {
            heProgressDialog::SetTiming(0, run.updateEvery);
            heProgressDialog::SetObserver([&](heProgressDialog& progress) {
                steps.push_back(progress.GetDialog()->GetMessage());
                if (steps.size() == run.cancelAt)
                {
                    wxWindow* cancel = progress.GetDialog()->FindWindow(wxID_CANCEL);
                    ASSERT_TRUE(cancel);
                    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
                    click.SetEventObject(cancel);
                    cancel->GetEventHandler()->ProcessEvent(click);
                }
            });
            for (int id : {heID_GENERATE_WXHTML, heID_GENERATE_MSHTML, heID_REBUILD_HTML})
            {
                steps.clear();
                Command(id);
                qsLetWindowsSettle(3);
                EXPECT_EQ(steps.size(), run.cancelAt) << id << " every " << run.updateEvery << " jobs " << jobs;
                EXPECT_TRUE(StatusLine().EndsWith(wxT("cancelled: the previous outputs are kept."))) << StatusLine();
                EXPECT_TRUE(Outputs() == before) << id << " every " << run.updateEvery << " jobs " << jobs;
            }
        }
    }
    heSetGenerationJobs(jobsBefore);

    // Let through, the rebuild says how many pages it made and where.
    heProgressDialog::SetObserver(nullptr);
    Command(heID_REBUILD_HTML);
    qsLetWindowsSettle(3);
    EXPECT_EQ(StatusLine(), wxString::Format(wxT("Rebuilt %zu pages in %s."), count, project->GetProjectFolder()));
    EXPECT_FALSE(Outputs() == before);
}

TEST_F(Generation, TheBookIsShownOnceTheProgressIsGone)
{
    // The viewer reads the whole book before it shows it; the progress
    // dialog, still up, would stand frozen over that saying "Writing".
    struct Watch : wxEventFilter
    {
        int shown = 0;
        int shownUnderProgress = 0;
        int FilterEvent(wxEvent& event) override
        {
            if (event.GetEventType() == wxEVT_SHOW && wxDynamicCast(event.GetEventObject(), wxHtmlHelpFrame))
            {
                ++shown;
                for (wxWindow* window : wxTopLevelWindows)
                    if (wxDynamicCast(window, wxGenericProgressDialog))
                        ++shownUnderProgress;
            }
            return Event_Skip;
        }
    } watch;
    wxEvtHandler::AddFilter(&watch);
    heProgressDialog::SetTiming(0, 0);
    core->GetSettings()->m_viewAfterGenerating = true;
    Command(heID_GENERATE_WXHTML);
    qsLetWindowsSettle(10);
    core->GetSettings()->m_viewAfterGenerating = false;
    wxEvtHandler::RemoveFilter(&watch);
    EXPECT_GE(watch.shown, 1);
    EXPECT_EQ(watch.shownUnderProgress, 0);
    EXPECT_TRUE(StatusLine().StartsWith(wxT("Generated the wxHTML help book"))) << StatusLine();
    wxHtmlHelpFrame* viewer = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (wxHtmlHelpFrame* candidate = wxDynamicCast(window, wxHtmlHelpFrame))
            viewer = candidate;
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->GetTitle(), wxT("Taletracks Help"));
    EXPECT_FALSE(wxIsBusy());
    viewer->Close(true);
    qsLetWindowsSettle(3);
}

TEST_F(Generation, OnceItSaysDoneOrCancelledNothingOfTheProgramsStandsInTheFolder)
{
    // Enough pages that the outputs kept for Cancel are many: a rebuild
    // replaces every output and keeps each previous one until it ends.
    pmDocumentTemplate* pageTemplate = manager()->FindTemplateByInfo(wxCLASSINFO(heTextEditorDocument));
    ASSERT_TRUE(pageTemplate);
    for (int i = 0; i < 600; ++i)
    {
        heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(manager()->CreateNewDocument(
            wxString::Format(wxT("Seite %d – „Grüße“"), i), pageTemplate, project->GetHelpRootNode(), nullptr,
            wxEmptyString));
        ASSERT_TRUE(page);
        page->SetText(wxString::Format(wxT("<P>Seite %d</P>\n"), i));
        page->SetModified(true);
        ASSERT_TRUE(page->Save());
    }
    ASSERT_TRUE(project->Save());
    Command(heID_REBUILD_HTML);
    heWaitForDiscardedOutputs();

    // What the writer sees in the project folder (hidden names left out),
    // the moment the window says the work is over.
    const auto leftovers = [this] {
        wxArrayString names;
        wxDir::GetAllFiles(project->GetProjectFolder(), &names, wxEmptyString, wxDIR_FILES | wxDIR_DIRS);
        wxArrayString found;
        for (const wxString& name : names)
            if (name.Contains(wxT(".tmp-")))
                found.Add(name);
        return found;
    };
    heProgressDialog::SetTiming(0, 0);
    for (const bool cancel : {false, true})
    {
        SCOPED_TRACE(cancel ? "cancelled" : "done");
        size_t steps = 0;
        heProgressDialog::SetObserver([&](heProgressDialog& progress) {
            if (cancel && ++steps == 300)
            {
                wxWindow* button = progress.GetDialog()->FindWindow(wxID_CANCEL);
                ASSERT_TRUE(button);
                wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
                click.SetEventObject(button);
                button->GetEventHandler()->ProcessEvent(click);
            }
        });
        Command(heID_REBUILD_HTML);
        // The window has said so now.
        EXPECT_TRUE(cancel ? StatusLine().EndsWith(wxT("cancelled: the previous outputs are kept."))
                           : StatusLine().StartsWith(wxT("Rebuilt ")))
            << StatusLine();
        const wxArrayString seen = leftovers();
        EXPECT_TRUE(seen.IsEmpty()) << seen.GetCount() << " left, such as " << seen[0];
        // The hidden folder they went to goes once they are deleted.
        heWaitForDiscardedOutputs();
        wxArrayString all;
        wxDir::GetAllFiles(project->GetProjectFolder(), &all, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
        for (const wxString& name : all)
            EXPECT_FALSE(name.Contains(wxT("/.qs-discard-")) || name.Contains(wxT(".tmp-"))) << name;
    }
    heProgressDialog::SetObserver(nullptr);
}
