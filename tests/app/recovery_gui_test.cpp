// The writer's work in the main window: "No" when the project closes leaves
// every file of the project as it was last saved and "Yes" saves all of it;
// a page whose file cannot be written never keeps the writer from closing or
// quitting, its text waits in the recovery copy, and the copy is offered
// back when the project opens again; when several runs left copies, each is
// offered, and only those the writer discards go.

#include "appwindowfixture.h"

#include "framework/pmrecovery.h"
#include "help/texteditor.h"
#include "pages/texteditorctrl.h"
#include "pages/texteditorview.h"
#include "support/dialogdriver.h"
#include "workspace/pmrecoverydlg.h"
#include "workspace/pmtextnoteview.h"

#include <wx/dir.h>

#include <map>

#include <signal.h>

namespace
{
const int kClose = wxID_CLOSE;

// The tests share one pattern: open a fresh copy of the sample, take its files with OwnFiles, edit
// through the real views, close with scripted answers, then compare the files or decode the
// recovery copy. Several helpers use ASSERT, which leaves only the helper itself, so a failure in
// one does not stop the calling test.
class RecoveryWindow : public AppWindowFixture
{
protected:
    // A copy of the sample in a folder of its own.
    heProject* OpenSampleIn(const wxString& name)
    {
        // QS_BUILD_DIR must be set in the environment, since its value goes straight into a
        // std::string.
        const std::string sample =
            std::string(std::getenv("QS_BUILD_DIR")) + "/Resources/Samples/Taletracks";
        // The name must be new within the test: without an overwrite option the copy throws when a
        // file is already there.
        std::filesystem::copy(sample, std::string(dir.File(name).utf8_str()),
                              std::filesystem::copy_options::recursive);
        return pmCheckedCast<heProject>(
            manager()->Open(dir.File(name + wxT("/taletracks.qsx")), true));
    }

    // The project's own files with their bytes: everything but the page
    // outputs, which showing a page makes again.
    std::map<wxString, std::string> OwnFiles(const wxString& name)
    {
        // Keyed by full path, so two of these maps are equal only when the same files exist with
        // the same bytes; a file added or gone shows up just as a changed one does. Compare only
        // maps taken of the same folder.
        std::map<wxString, std::string> files;
        wxArrayString paths;
        wxDir::GetAllFiles(dir.File(name), &paths, wxEmptyString, wxDIR_FILES | wxDIR_DIRS);
        for (const wxString& path : paths)
            if (!path.EndsWith(wxT(".htm")))
                files[path] = qsReadBytes(path);
        return files;
    }

    // Shows a page and adds text at its end, as typing there does.
    void TypeIntoPage(pmDocument* page, const wxString& text)
    {
        ASSERT_TRUE(manager()->ShowDocument(page, true, nullptr));
        qsLetWindowsSettle(3);
        heTextEditorView* view = pmCheckedCast<heTextEditorView>(page->GetView());
        ASSERT_NE(view, nullptr);
        // AddText writes at the caret, so the caret has to go to the end first.
        view->GetTextCtrl()->DocumentEnd();
        view->GetTextCtrl()->AddText(text);
        // The questions at closing and the recovery copies checked later depend on the page
        // counting as changed, so a failure here explains failures further down.
        EXPECT_TRUE(page->IsModified());
    }

    // The new document goes under the help root. The result can be null, which callers check
    // before using it.
    pmDocument* NewDocument(heProject* project, const wxString& type, const wxString& title)
    {
        return manager()->CreateNewDocument(title, manager()->FindTemplateByType(type),
                                            project->GetHelpRootNode(),
                                            manager()->GetCurrentMultiDocumentContainerWindow(),
                                            wxEmptyString);
    }

    // Called before the project is opened. It puts the copies into the test's own folder and turns
    // on the offer made when a project opens.
    void KeepRecoveryCopies()
    {
        manager()->GetRecovery().SetFolder(dir.File(wxT("recovery")));
        manager()->SetOfferRecovery(true);
    }

    // Reads the content held by the open project, not the file on disk. A missing page gives a
    // marker text, so the caller's comparison fails with a readable value instead of using a null
    // pointer.
    wxString PageText(heProject* project, const wxString& file)
    {
        heTextEditorDocument* page =
            pmCheckedCast<heTextEditorDocument>(project->FindDocumentForFilename(file));
        return page ? page->GetContent() : wxString(wxT("<no page>"));
    }
};
} // namespace

// Makes the same four kinds of change in each round, to an old page, a new page, a note and the
// order of the tree, and differs only in the answer at closing. The No round ends at the file
// comparison; the Yes round opens the project again and reads the changes back.
TEST_F(RecoveryWindow, NoAtClosingLeavesTheProjectAsSavedAndYesSavesPagesNotesAndStructure)
{
    const struct
    {
        int answer;
        // Also names the round's copy of the project, so the Yes round starts from an untouched
        // sample and not from what the No round left.
        const char* folder;
    } cases[] = {{wxNO, "no"}, {wxYES, "yes"}};
    for (const auto& c : cases)
    {
        const wxString name = wxString::FromUTF8(c.folder);
        heProject* project = OpenSampleIn(name);
        ASSERT_NE(project, nullptr);
        // Taken before the first edit; both answers are judged against it.
        const auto saved = OwnFiles(name);
        pmDocument* welcome = project->FindDocumentForFilename(wxT("welcome.htd"));
        pmDocument* writing = project->FindDocumentForFilename(wxT("writing.htd"));
        ASSERT_NE(welcome, nullptr);
        ASSERT_NE(writing, nullptr);

        // A page edited and left, a new page typed into, a new note, a move.
        TypeIntoPage(welcome, wxT("<p>Typed into the welcome page.</p>"));
        pmDocument* page = NewDocument(project, wxT("text-editor-document"), wxT("Page B"));
        ASSERT_NE(page, nullptr);
        TypeIntoPage(page, wxT("<p>Typed into page B.</p>"));
        pmDocument* note = NewDocument(project, wxT("text-document"), wxT("Reminder"));
        ASSERT_NE(note, nullptr);
        ASSERT_TRUE(manager()->ShowDocument(note, true, nullptr));
        qsLetWindowsSettle(3);
        pmTextNoteView* noteView = pmCheckedCast<pmTextNoteView>(note->GetView());
        ASSERT_NE(noteView, nullptr);
        noteView->GetTextCtrl()->SetValue(wxT("Check the index."));
        // Moves the page behind everything else under the root, the new page and the note
        // included. The check of the last child after reopening relies on this being the final
        // change to the tree.
        ASSERT_NE(manager()->DragMoveDocument(writing, project->GetHelpRootNode(), nullptr), nullptr);
        // The names are read now because the documents are not touched again once the project is
        // closed.
        const wxString pageFile = page->GetFilename();
        const wxString noteFile = note->GetFilename();
        const wxString welcomeTitle = welcome->GetName();

        // The answer has to be waiting before the command runs, because the question comes up
        // while the command is being handled.
        prompter->Answer(c.answer);
        Command(kClose);
        qsLetWindowsSettle(3);
        ASSERT_EQ(manager()->GetProjects().GetCount(), 0u) << name;
        const wxString question = prompter->Asked().back().message;
        // The question names what is not saved.
        EXPECT_NE(question.Find(wxT("\"") + welcomeTitle + wxT("\"")), wxNOT_FOUND) << question;
        EXPECT_NE(question.Find(wxT("\"Page B\"")), wxNOT_FOUND) << question;
        EXPECT_NE(question.Find(wxT("\"Reminder\"")), wxNOT_FOUND) << question;
        EXPECT_NE(question.Find(wxT("moved or renamed")), wxNOT_FOUND) << question;

        if (c.answer == wxNO)
        {
            EXPECT_EQ(OwnFiles(name), saved);
            EXPECT_FALSE(wxFileExists(dir.File(name + wxT("/") + pageFile)));
            continue;
        }
        // Yes must have changed something on disk. What exactly is then read from a newly opened
        // project, so nothing left in memory can make the checks pass.
        EXPECT_NE(OwnFiles(name), saved);
        heProject* again =
            pmCheckedCast<heProject>(manager()->Open(dir.File(name + wxT("/taletracks.qsx")), true));
        ASSERT_NE(again, nullptr);
        EXPECT_NE(PageText(again, wxT("welcome.htd")).Find(wxT("Typed into the welcome page.")),
                  wxNOT_FOUND);
        // Page B began empty, so its whole content is compared, while the welcome page had text
        // before and is only searched.
        EXPECT_EQ(PageText(again, pageFile), wxT("<p>Typed into page B.</p>"));
        EXPECT_EQ(qsReadBytes(again->GetFullPath(noteFile)), "Check the index.");
        pmDocument* last = static_cast<pmDocument*>(
            again->GetHelpRootNode()->GetChildren().GetLast()->GetData());
        EXPECT_EQ(last->GetFilename(), wxT("writing.htd"));
    }
}

TEST_F(RecoveryWindow, APageThatCannotBeWrittenNeverKeepsTheWriterInAndComesBackOffered)
{
    KeepRecoveryCopies();
    heProject* project = OpenSampleIn(wxT("blocked"));
    ASSERT_NE(project, nullptr);
    pmDocument* welcome = project->FindDocumentForFilename(wxT("welcome.htd"));
    ASSERT_NE(welcome, nullptr);
    const wxString title = welcome->GetName();
    TypeIntoPage(welcome, wxT("<p>Not lost.</p>"));
    // Leaves the page, so its text has to be saved or kept without its being the document shown.
    ASSERT_TRUE(manager()->ShowDocument(project->GetHelpRootNode(), true, nullptr));
    // A folder in the page file's place: it cannot be written, even by root.
    const wxString pagePath = welcome->GetFullPath();
    ASSERT_TRUE(wxRemoveFile(pagePath));
    ASSERT_TRUE(wxMkdir(pagePath));
    const wxString projectFile = project->GetFilename();
    // The path holds this process's id, as the last test shows, so it stays the same when the
    // project is closed and opened again within this run.
    const wxString copy = manager()->GetRecovery().GetCopyPath(projectFile);

    // Closing the project: save, try again, then close without the page.
    prompter->Answer(wxYES).Answer(wxYES).Answer(wxNO);
    Command(kClose);
    qsLetWindowsSettle(3);
    EXPECT_EQ(manager()->GetProjects().GetCount(), 0u);
    // The last question is the one asked after both tries to save had failed. It must tell the
    // writer which file is blocked, which page is concerned and where the text is kept.
    const wxString question = prompter->Asked().back().message;
    EXPECT_NE(question.Find(pagePath), wxNOT_FOUND) << question;
    EXPECT_NE(question.Find(wxT("\"") + title + wxT("\"")), wxNOT_FOUND) << question;
    EXPECT_NE(question.Find(copy), wxNOT_FOUND) << question;
    ASSERT_TRUE(wxFileExists(copy));

    // Opened again, the copy is offered; the offer takes its picture.
    int offered = 0;
    // The dialog comes up inside Open, so the opening itself runs within the macro and the handler
    // answers before Open returns.
    wxTEST_DIALOG(
        project = pmCheckedCast<heProject>(manager()->Open(projectFile, true)),
        qsExpectDriven<pmRecoveryDialog>([&](pmRecoveryDialog* dialog) {
            offered++;
            EXPECT_NE(dialog->GetContentsCtrl()->GetValue().Find(wxT("\"") + title + wxT("\"")),
                      wxNOT_FOUND);
            // The testing hook answers in place of the modal loop and the dialog never appears by
            // itself, so it is shown just for the picture and hidden again.
            dialog->Show();
            EXPECT_FALSE(qsSaveScreenshot(dialog, wxT("recovery_offer")).empty());
            dialog->Hide();
            return wxID_YES;
        }));
    EXPECT_EQ(offered, 1);
    ASSERT_NE(project, nullptr);
    // The text brought back is not in the project's files yet, so the project has to count as
    // changed.
    EXPECT_TRUE(project->IsModified());
    EXPECT_NE(PageText(project, wxT("welcome.htd")).Find(wxT("<p>Not lost.</p>")), wxNOT_FOUND);

    // Quitting while the file still cannot be written: the frame closes.
    prompter->Answer(wxYES).Answer(wxNO);
    // Close returns true only when the frame did not refuse. Two answers are enough here: one try
    // at saving, then leaving without the page.
    EXPECT_TRUE(frame->Close());
    EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(frame));
    // The frame is only scheduled for destruction and is deleted while the windows settle, so the
    // pointer must not be used after this.
    frame = nullptr;
    qsLetWindowsSettle(3);
    EXPECT_EQ(manager()->GetProjects().GetCount(), 0u);
    ASSERT_TRUE(wxFileExists(copy));
    std::string bytes;
    ASSERT_TRUE(qsReadBytes(copy, bytes));
    pmRecoveryData data;
    wxString problem;
    ASSERT_TRUE(pmDecodeRecovery(bytes, projectFile, data, problem)) << problem;
    // Checked first because the lookup below would quietly add an empty entry for a missing page.
    ASSERT_EQ(data.content.count(wxT("welcome.htd")), 1u);
    EXPECT_NE(data.content[wxT("welcome.htd")].find("<p>Not lost.</p>"), std::string::npos);
    wxRmdir(pagePath);
}

TEST_F(RecoveryWindow, AClosingSessionAsksNothingAndKeepsTheTextInTheRecoveryCopy)
{
    KeepRecoveryCopies();
    heProject* project = OpenSampleIn(wxT("session"));
    ASSERT_NE(project, nullptr);
    const auto saved = OwnFiles(wxT("session"));
    pmDocument* welcome = project->FindDocumentForFilename(wxT("welcome.htd"));
    TypeIntoPage(welcome, wxT("<p>Typed as the session ended.</p>"));
    const wxString projectFile = project->GetFilename();

    // Counted rather than expected to be zero, so only questions raised by this close matter.
    const size_t asked = prompter->Asked().size();
    wxCloseEvent close(wxEVT_CLOSE_WINDOW, frame->GetId());
    close.SetEventObject(frame);
    // An event that cannot be vetoed is how wxWidgets reports a close that must go through, so the
    // frame has no way to stay open for an answer.
    close.SetCanVeto(false);
    frame->GetEventHandler()->ProcessEvent(close);
    EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(frame));
    frame = nullptr;
    qsLetWindowsSettle(3);
    EXPECT_EQ(prompter->Asked().size(), asked);
    EXPECT_EQ(OwnFiles(wxT("session")), saved);

    std::string bytes;
    ASSERT_TRUE(qsReadBytes(manager()->GetRecovery().GetCopyPath(projectFile), bytes));
    pmRecoveryData data;
    wxString problem;
    ASSERT_TRUE(pmDecodeRecovery(bytes, projectFile, data, problem)) << problem;
    ASSERT_EQ(data.content.count(wxT("welcome.htd")), 1u);
    EXPECT_NE(data.content[wxT("welcome.htd")].find("Typed as the session ended."),
              std::string::npos);
}

TEST_F(RecoveryWindow, EachCopyLeftForAProjectIsOfferedAndOnlyThoseDiscardedGo)
{
    KeepRecoveryCopies();
    // The answers to the newest copy and to the older one, and what follows.
    const struct
    {
        const char* folder;
        // In both answers wxID_YES brings the copy back, wxID_NO discards it and wxID_CANCEL keeps
        // it for another time. The last two fields follow from this: a copy stays only where its
        // answer is wxID_CANCEL.
        int newest;
        int older;
        // For both texts only null or not null is looked at: null means that run's typing must not
        // be in the project.
        const char* welcomeHas;     // the older run's typing
        const char* writingHas;     // the newest run's typing
        bool newestStays;
        bool olderStays;
    } cases[] = {
        {"bring back the newest", wxID_YES, wxID_NO, nullptr, "Zweiter Lauf", false, false},
        {"bring back the older", wxID_CANCEL, wxID_YES, "„Erster Lauf“", nullptr, true, false},
        {"discard the newest, keep the older", wxID_NO, wxID_CANCEL, nullptr, nullptr, false, true},
    };
    for (const auto& c : cases)
    {
        const wxString name = wxString::FromUTF8(c.folder);
        heProject* project = OpenSampleIn(name);
        ASSERT_NE(project, nullptr);
        const wxString projectFile = project->GetFilename();
        const auto saved = OwnFiles(name);
        const std::string writingSaved = qsReadBytes(project->GetFullPath(wxT("writing.htd")));

        // Two runs that ended without saving, each with typing of its own:
        // the older one in the welcome page, the newest in another page.
        TypeIntoPage(project->FindDocumentForFilename(wxT("welcome.htd")), wxT("<p>„Erster Lauf“</p>"));
        // Writes the copies at once instead of waiting for the program to do it in its own time.
        manager()->UpdateRecoveryCopies();
        pmRecoveryData older = pmMakeRecoveryData(project);
        ASSERT_EQ(older.content.count(wxT("welcome.htd")), 1u);
        // Starts from the older data so that everything describing the project agrees, then swaps
        // the page content: the older copy holds only the first run's typing, the newest only the
        // second's.
        pmRecoveryData newest = older;
        newest.content.clear();
        newest.content[wxT("writing.htd")] = writingSaved + "<p>Zweiter Lauf</p>";
        prompter->Answer(wxNO);
        Command(kClose);
        qsLetWindowsSettle(3);
        ASSERT_EQ(manager()->GetProjects().GetCount(), 0u);

        // The ending this process gives its own copies. Swapping the id makes a copy look like
        // another run's: with process 1234, "-1234.qsr" becomes "-4000000.qsr".
        const wxString own = wxString::Format(wxT("-%ld.qsr"), long(wxGetProcessId()));
        // Changes the data it is given as well as writing it: process id and time are set inside
        // the copy, and the same id goes into the file name.
        auto leave = [&](pmRecoveryData& data, long pid, int hoursAgo) {
            data.processId = pid;
            data.written = wxDateTime::Now() - wxTimeSpan::Hours(hoursAgo);
            wxString path = manager()->GetRecovery().GetCopyPath(projectFile);
            path.Replace(own, wxString::Format(wxT("-%ld.qsr"), pid));
            EXPECT_TRUE(qsWriteBytes(path, pmEncodeRecovery(data)));
            return path;
        };
        long pid = 4000000;
        // Signal 0 sends nothing and only asks whether the process exists. Success, or an error
        // other than ESRCH, means the id may be in use, so the search goes on until an id belongs
        // to no process, as after a run that has ended.
        while (kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            pid++;
        const wxString olderCopy = leave(older, pid, 2);
        // Moves past the id just used; with the same id the second copy would overwrite the first.
        pid++;
        while (kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            pid++;
        // One hour old against two, which makes this copy the newest and the first to be offered.
        const wxString newestCopy = leave(newest, pid, 1);

        std::vector<wxString> contents;
        std::vector<bool> bringBackOffered;
        auto answer = [&](int id, const wxString& picture) {
            // The id and the picture name are captured by value because the handler runs after
            // this lambda has returned; the two result lists outlive it and are shared by
            // reference.
            return qsExpectDriven<pmRecoveryDialog>([&, id, picture](pmRecoveryDialog* dialog) {
                // Without a Yes button in the dialog the copy cannot be brought back, and
                // FindWindow gives null.
                bringBackOffered.push_back(dialog->FindWindow(wxID_YES) != nullptr);
                contents.push_back(dialog->GetContentsCtrl()->GetValue());
                if (!picture.empty())
                {
                    dialog->Show();
                    EXPECT_FALSE(qsSaveScreenshot(dialog, picture).empty());
                    dialog->Hide();
                }
                return id;
            });
        };
        const bool first = &c == &cases[0];
        // The expectations are used up in the order the dialogs appear, so the answer for the
        // newest copy comes first. Only the first round takes a picture, as only there the second
        // offer lacks the choice to bring back.
        wxTEST_DIALOG(project = pmCheckedCast<heProject>(manager()->Open(projectFile, true)),
                      answer(c.newest, wxEmptyString),
                      answer(c.older, first ? wxT("recovery_offer_keep_or_discard") : wxT("")));
        // Must hold before the two entries are read by index.
        ASSERT_EQ(contents.size(), 2u) << c.folder;
        // Newest first: it holds the second run's page.
        EXPECT_NE(contents[0].Find(wxT("Writing")), wxNOT_FOUND) << contents[0];
        EXPECT_TRUE(bringBackOffered[0]) << c.folder;
        // Once one copy is brought back, the other can only be kept or discarded.
        EXPECT_EQ(bringBackOffered[1], c.newest != wxID_YES) << c.folder;
        ASSERT_NE(project, nullptr) << c.folder;
        const wxString welcome = PageText(project, wxT("welcome.htd"));
        const wxString writing = PageText(project, wxT("writing.htd"));
        EXPECT_EQ(welcome.Find(wxT("„Erster Lauf“")) != wxNOT_FOUND, c.welcomeHas != nullptr) << c.folder;
        EXPECT_EQ(writing.Find(wxT("Zweiter Lauf")) != wxNOT_FOUND, c.writingHas != nullptr) << c.folder;
        // True in the first two rounds. In the third nothing is brought back, and opening the
        // project must not mark it as changed.
        EXPECT_EQ(project->IsModified(), c.welcomeHas || c.writingHas) << c.folder;
        EXPECT_EQ(wxFileExists(newestCopy), c.newestStays) << c.folder;
        EXPECT_EQ(wxFileExists(olderCopy), c.olderStays) << c.folder;
        // Nothing reaches the project's files until it is saved.
        EXPECT_EQ(OwnFiles(name), saved) << c.folder;
        // An answer is queued only when a question is expected; the third round closes an
        // unchanged project.
        if (project->IsModified())
            prompter->Answer(wxNO);
        Command(kClose);
        qsLetWindowsSettle(3);
        ASSERT_EQ(manager()->GetProjects().GetCount(), 0u);
    }
}
