// The welcome dialog and the About box: what they show, where their links
// go, what each welcome button leads start-up to do, and that neither moves
// the process's working folder.

#include "app/appwindowfixture.h"
#include "app/heabout.h"
#include "app/hewelcome.h"
#include "ui/htmlaboutdlg.h"
#include "utils/checkedcast.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/statusbr.h>

#include <unistd.h>

namespace
{
// Copies the converted text into a string of its own, because the buffer from utf8_str may be a
// temporary. The tests use it for std::filesystem paths and for file contents.
std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

// Runs the welcome code against the main window with a private application folder. Tests that need
// the sample call UseCopiedSampleFolder before anything that opens it; the others build the
// dialogs directly or point the application folder elsewhere.
class Welcome : public AppWindowFixture
{
protected:
    void Configure(heSettings& settings) override { settings.m_multipleProjectsOpen = false; }

    // A copy of the application folder's sample where the welcome dialog
    // looks for it.
    wxString UseCopiedSampleFolder()
    {
        // QS_BUILD_DIR must be set, since a std::string cannot be made from a null pointer.
        const std::string sample =
            std::string(std::getenv("QS_BUILD_DIR")) + "/Resources/Samples";
        // Call this once per test: without an overwrite option, copying onto files that are
        // already there is an error. Each test has its own fixture object and so its own appCopy.
        std::filesystem::copy(sample, std::string(appCopy.File(wxT("Samples")).utf8_str()),
                              std::filesystem::copy_options::recursive);
        core->SetAppDir(appCopy.Path());
        return appCopy.File(wxT("Samples/Taletracks/taletracks.qsx"));
    }

    qsTempDir appCopy;
};
} // namespace

TEST_F(Welcome, ThePageShowsTheVersionAndTheLastProjectButtonNeedsARecentFile)
{
    // Taken before the page is built and compared after both dialogs exist, so a change of folder
    // by any of these steps shows.
    const wxString cwd = wxGetCwd();
    const wxString page = heGetWelcomePageText();
    EXPECT_FALSE(page.Contains(wxT("$VERSION$")));
    EXPECT_FALSE(page.Contains(wxT("$DATE$")));
    EXPECT_FALSE(page.Contains(wxT("could not find resource")));

    wxFileHistory& history = manager()->GetFileHistory();
    // Removing entry 0 moves the rest down, so the loop ends with an empty history.
    while (history.GetCount())
        history.RemoveFileFromHistory(0);
    {
        // The button state is checked straight after construction, so each state of the history
        // gets a fresh dialog. The block destroys this one before the second is made.
        heWelcomeDialog dialog(frame, wxID_ANY, wxT("Welcome to Quillstack"));
        EXPECT_FALSE(dialog.FindWindow(heID_WELCOME_OPEN_LAST)->IsEnabled());
        EXPECT_TRUE(dialog.FindWindow(heID_WELCOME_SAMPLE)->IsEnabled());
    }
    // The test never creates gone.qsx: an entry in the history is enough to enable the button,
    // whether or not the file exists.
    history.AddFileToHistory(dir.File(wxT("gone.qsx")));
    heWelcomeDialog dialog(frame, wxID_ANY, wxT("Welcome to Quillstack"));
    EXPECT_TRUE(dialog.FindWindow(heID_WELCOME_OPEN_LAST)->IsEnabled());
    EXPECT_EQ(wxGetCwd(), cwd);

    dialog.Show();
    // Positions are compared only after the pending layout and paint events have been handled.
    qsLetWindowsSettle(10);
    // No control hides another.
    const wxRect html = dialog.FindWindow(heID_WELCOME_HTML)->GetRect();
    const int ids[] = {heID_WELCOME_SAMPLE, heID_WELCOME_NEW, heID_WELCOME_OPEN_LAST,
                       heID_WELCOME_OPEN,   heID_WELCOME_HELP, wxID_CANCEL,
                       heID_WELCOME_SHOW_AGAIN};
    for (int id : ids)
    {
        // GetRect is relative to the parent, and the rectangle made from the client size starts at
        // 0,0, so the two can be compared directly.
        const wxRect rect = dialog.FindWindow(id)->GetRect();
        EXPECT_FALSE(rect.Intersects(html)) << id;
        EXPECT_TRUE(wxRect(dialog.GetClientSize()).Contains(rect)) << id;
    }
    EXPECT_FALSE(qsSaveScreenshot(&dialog, wxT("app_welcome")).empty());
    dialog.Hide();
}

TEST_F(Welcome, LinksOpenAsAddressesOrAsFilesOfTheApplicationFolder)
{
    const wxString app = wxT("/opt/my app/Resources");
    // The part from # on is dropped, full addresses and absolute paths stay as they are, and
    // relative names are put under the application folder. Nothing is escaped or decoded:
    // docs/a%20b.htm keeps its %20 while the space in "my app" stays a space. A bare fragment
    // leaves an empty result.
    const struct
    {
        const wxChar* href;
        wxString expected;
    } rows[] = {
        {wxT("https://example.org/news#latest"), wxT("https://example.org/news")},
        {wxT("mailto:help@example.org"), wxT("mailto:help@example.org")},
        {wxT("intro.htm#part2"), app + wxT("/intro.htm")},
        {wxT("docs/a%20b.htm"), app + wxT("/docs/a%20b.htm")},
        {wxT("/srv/page.htm"), wxT("/srv/page.htm")},
        {wxT("#only-here"), wxT("")},
    };
    for (const auto& row : rows)
        EXPECT_EQ(heResolveWelcomeLink(row.href, app), row.expected) << row.href;

    // A click goes to the browser as one address.
    heWelcomeDialog dialog(frame, wxID_ANY, wxT("Welcome"));
    heWelcomeHtmlWindow* html =
        pmCheckedCast<heWelcomeHtmlWindow>(dialog.FindWindow(heID_WELCOME_HTML));
    ASSERT_TRUE(html);
    // Cleared so that the count of one below covers this click alone.
    launcher->urls.clear();
    html->OnLinkClicked(wxHtmlLinkInfo(wxT("https://example.org/a#b"), wxEmptyString));
    ASSERT_EQ(launcher->urls.size(), 1u);
    EXPECT_EQ(launcher->urls[0], wxT("https://example.org/a"));
    EXPECT_TRUE(launcher->runs.empty());
}

TEST_F(Welcome, UntickingTheBoxAndClosingTurnsTheDialogOff)
{
    // The box must start ticked, or the final check could pass without the dialog having changed
    // the setting.
    core->GetSettings()->m_showWelcomeDialog = true;
    heWelcomeDialog dialog(frame, wxID_ANY, wxT("Welcome"));
    wxCheckBox* again = pmCheckedCast<wxCheckBox>(dialog.FindWindow(heID_WELCOME_SHOW_AGAIN));
    ASSERT_TRUE(again);
    // Queued before ShowModal, which blocks until the dialog ends; its event loop then runs this
    // function. The captured references stay valid because the locals outlive that call.
    dialog.CallAfter([&] {
        EXPECT_TRUE(again->GetValue());
        again->SetValue(false);
        // A hand-made button event takes the place of the click, with the real button as its
        // source.
        wxCommandEvent close(wxEVT_BUTTON, wxID_CANCEL);
        close.SetEventObject(dialog.FindWindow(wxID_CANCEL));
        dialog.ProcessWindowEvent(close);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_FALSE(core->GetSettings()->m_showWelcomeDialog);
}

TEST_F(Welcome, EachAnswerLeadsToItsStart)
{
    // Has to come before the sample choice, which copies from the application folder.
    UseCopiedSampleFolder();
    const wxString documents = heGetDocumentsFolder();
    // A folder left over from before would push the copy to another name, such as "Taletracks 2",
    // and the path check would fail.
    std::filesystem::remove_all(Utf8(documents + wxT("/Taletracks")));
    core->DoWelcomeChoice(heID_WELCOME_SAMPLE);
    ASSERT_TRUE(manager()->GetSelectedProject());
    const wxString sample = documents + wxT("/Taletracks/taletracks.qsx");
    EXPECT_EQ(manager()->GetSelectedProject()->GetFilename(), sample);

    // The last project: only the newest recent file, the others stay shut.
    manager()->Close(true);
    wxFileHistory& history = manager()->GetFileHistory();
    while (history.GetCount())
        history.RemoveFileFromHistory(0);
    // The history puts the newest entry first, so the sample added next becomes entry 0 and
    // older.qsx entry 1. As older.qsx is never created, only the sample can be opened.
    history.AddFileToHistory(dir.File(wxT("older.qsx")));
    history.AddFileToHistory(sample);
    core->DoWelcomeChoice(heID_WELCOME_OPEN_LAST);
    ASSERT_TRUE(manager()->GetSelectedProject());
    EXPECT_EQ(manager()->GetSelectedProject()->GetFilename(), sample);
    EXPECT_EQ(manager()->GetProjects().GetCount(), 1u);

    // Closing the dialog does nothing.
    manager()->Close(true);
    // The project was closed just before, so a selected project afterwards could only come from
    // this choice.
    core->DoWelcomeChoice(wxID_CANCEL);
    EXPECT_EQ(manager()->GetSelectedProject(), nullptr);
    std::filesystem::remove_all(Utf8(documents + wxT("/Taletracks")));
}

TEST_F(Welcome, TheAboutBoxShowsTheVersionAndLeavesTheWorkingFolder)
{
    const wxString cwd = wxGetCwd();
    const wxString page = heGetAboutPageText(*core);
    // The version is written out here, so it has to change together with the program's, and the
    // test expects a 64-bit build.
    EXPECT_TRUE(page.Contains(wxT("1.25.0 (64-bit)")));
    EXPECT_FALSE(page.Contains(wxT("$DATE$")));
    wxHtmlAboutDialog box(page, wxT("About Quillstack"), frame, wxSize(400, 290), wxID_ANY,
                          wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
                          core->GetResourceLocation());
    box.Show();
    qsLetWindowsSettle(10);
    EXPECT_FALSE(qsSaveScreenshot(&box, wxT("app_about")).empty());
    box.Hide();
    EXPECT_EQ(wxGetCwd(), cwd);
}

TEST_F(Welcome, TheSampleIsCopiedIntoTheDocumentsUnderAFreeNameAndTheCopyOpens)
{
    UseCopiedSampleFolder();
    // The desktop names the documents folder: with umlauts and a space.
    wxString config;
    // The test needs this variable set, because the file that names the documents folder is
    // written below it.
    ASSERT_TRUE(wxGetEnv(wxT("XDG_CONFIG_HOME"), &config));
    const wxString documents = dir.File(wxT("Eigene Dateien – Jörg"));
    ASSERT_TRUE(wxFileName::Mkdir(documents, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(qsWriteBytes(config + wxT("/user-dirs.dirs"),
                             "XDG_DOCUMENTS_DIR=\"" + Utf8(documents) + "\"\n"));
    // Confirms that the setting is in effect before anything is copied, so the sample cannot land
    // in another documents folder.
    EXPECT_EQ(heGetDocumentsFolder(), documents);
    // One of the writer's own there already, under the sample's name.
    ASSERT_TRUE(wxFileName::Mkdir(documents + wxT("/Taletracks"), wxS_DIR_DEFAULT,
                                  wxPATH_MKDIR_FULL));
    // The marker file shows later that the existing folder was neither replaced nor merged into.
    ASSERT_TRUE(qsWriteBytes(documents + wxT("/Taletracks/mine.txt"), "mine"));
    // The installed sample cannot be written, as in a system-wide install
    // (where chattr works; the copy is made the same way without it).
    qsImmutable locked(appCopy.File(wxT("Samples/Taletracks")));

    // "Taletracks" is taken, so the first pass gets "Taletracks 2"; that copy stays on disk after
    // its project is closed, so the second pass gets "Taletracks 3".
    for (const wxChar* expected : {wxT("Taletracks 2"), wxT("Taletracks 3")})
    {
        pmProject* project = core->OpenSampleProject();
        ASSERT_NE(project, nullptr) << expected;
        const wxString copy = documents + wxT("/") + expected;
        EXPECT_EQ(project->GetFilename(), copy + wxT("/taletracks.qsx"));
        EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0),
                  wxT("The sample project was copied to ") + copy + wxT("."));
        // The prompter is never asked in either pass, so the total stays at zero.
        EXPECT_EQ(prompter->Asked().size(), 0u) << "no read-only question";
        // The copy is the writer's: it can be saved and generated.
        EXPECT_EQ(access(copy.fn_str(), W_OK), 0);
        EXPECT_EQ(access((copy + wxT("/taletracks.qsx")).fn_str(), W_OK), 0);
        EXPECT_TRUE(project->Save());
        // Wrapping one side in a wxString compares the text; two bare pointers would compare
        // addresses.
        if (expected == wxString(wxT("Taletracks 3")))
        {
            qsLetWindowsSettle(10);
            EXPECT_FALSE(qsSaveScreenshot(frame, wxT("app_sample_copied")).empty());
            EXPECT_FALSE(qsSaveScreenshot(frame->GetStatusBar(), wxT("app_sample_copied_status")).empty());
        }
        manager()->Close(true);
    }
    EXPECT_EQ(qsReadBytes(documents + wxT("/Taletracks/mine.txt")), "mine");
    EXPECT_FALSE(wxFileExists(documents + wxT("/Taletracks/taletracks.qsx")));
    // While this file exists, the documents folder keeps resolving to the one made here.
    wxRemoveFile(config + wxT("/user-dirs.dirs"));
}

TEST_F(Welcome, ASampleThatCannotBeCopiedIsSaidAndNothingHalfMadeStays)
{
    qsTempDir into;
    wxString error;
    // With no source folder the result is an empty path, and the error text names the folder that
    // was missing.
    EXPECT_EQ(heCopySampleFolder(dir.File(wxT("no sample")), into.Path(), error), wxT(""));
    EXPECT_NE(error.Find(wxT("no sample")), wxNOT_FOUND) << error;

    // A sample with a file the copy cannot read.
    const wxString sample = dir.File(wxT("Broken/Sample"));
    ASSERT_TRUE(wxFileName::Mkdir(sample, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(qsWriteBytes(sample + wxT("/a.qsx"), "a"));
    // The link's target does not exist, so copying fails on it although a.qsx beside it is
    // readable. The copy may therefore already have begun when it fails.
    std::filesystem::create_symlink("/nonexistent/target", Utf8(sample + wxT("/dangling")));
    // Emptied so that the text checked below can only come from the second call.
    error.clear();
    EXPECT_EQ(heCopySampleFolder(sample, into.Path(), error), wxT(""));
    EXPECT_FALSE(error.empty());
    // The copy would take the last part of the source path as its name, so this is where a partial
    // one would lie.
    EXPECT_FALSE(wxDirExists(into.File(wxT("Sample"))));

    // Through the welcome answer: a message names where it should have gone.
    core->SetAppDir(dir.File(wxT("no app folder")));
    // The answer must be waiting before the call, which shows its message while it runs.
    prompter->Answer(wxOK);
    EXPECT_EQ(core->OpenSampleProject(), nullptr);
    // An ASSERT, because the next check reads entry 0.
    ASSERT_EQ(prompter->Asked().size(), 1u);
    EXPECT_NE(prompter->Asked()[0].message.Find(heGetDocumentsFolder()), wxNOT_FOUND)
        << prompter->Asked()[0].message;
    EXPECT_EQ(manager()->GetSelectedProject(), nullptr);
}
