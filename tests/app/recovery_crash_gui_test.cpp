// The real program killed in the middle of the writer's work: a page typed
// into and left, a new page made through New Document and typed into. The
// project's files stay as they were saved, nothing empty is left behind, the
// copy is private to the writer, and when the program starts again with the
// project it offers the work back and removes what the killed writing of a
// copy left; accepted and saved, every word typed is in the project.

#include "app/programdriver.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>

#include <filesystem>
#include <map>

#include <sys/stat.h>

namespace
{
// Every file of a folder by name, with its bytes: the page outputs aside,
// which showing a page makes, and the lock file a killed program leaves
// (nothing holds it any more).
std::map<std::string, std::string> OwnFiles(const wxString& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(folder.utf8_str())))
    {
        if (entry.is_regular_file() && entry.path().extension() != ".htm" && entry.path().extension() != ".lock")
            files[entry.path().filename().string()] =
                qsReadBytes(wxString::FromUTF8(entry.path().string()));
    }
    return files;
}

// The text of all recovery copies in the folder, joined.
std::string Copies(const wxString& folder)
{
    std::string all;
    wxArrayString files;
    if (wxDirExists(folder))
        wxDir::GetAllFiles(folder, &files, wxT("*.qsr"), wxDIR_FILES);
    for (const wxString& file : files)
        all += qsReadBytes(file);
    return all;
}
} // namespace

TEST(RecoveryAfterACrash, WorkTypedBeforeTheCrashIsOfferedBackAndKept)
{
    if (!qsHaveXdotool())
        GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";

    qsTempDir work;
    qsTempDir home;
    const wxString folder = CopySampleProject(work);
    const wxString copies = home.File(wxT(".local/share/quillstack/recovery"));
    const auto saved = OwnFiles(folder);

    {
        qsRunningProgram program(work.Path(), home.Path(), {"Taletracks/taletracks.qsx"});
        const std::string window = program.FindWindow("^Quillstack( |$)");
        ASSERT_FALSE(window.empty()) << "no main window appeared";
        qsPause(1000);
        // Page A: the first page after the project and its branch, through
        // View > Next Document.
        for (int i = 0; i < 2; i++)
        {
            qsRunningProgram::Key(window, "alt+v");
            qsRunningProgram::Key(window, "n");
        }
        qsRunningProgram::Click(window, 0.7, 0.75);
        qsRunningProgram::Key(window, "ctrl+End");
        qsRunningProgram::Type(window, "<p>Typed into A.</p>");
        // Left for the next document.
        qsRunningProgram::Key(window, "alt+v");
        qsRunningProgram::Key(window, "n");
        // New Document: the HTML page type, offered first in the help
        // pages' branch, titled.
        qsRunningProgram::Key(window, "ctrl+n");
        const std::string dialog = program.FindWindow("^New Document$");
        ASSERT_FALSE(dialog.empty()) << "no New Document dialog";
        qsRunningProgram::Type(dialog, "Page B");
        qsRunningProgram::Key(dialog, "Return");
        qsRunningProgram::Click(window, 0.7, 0.75);
        qsRunningProgram::Type(window, "<p>Typed into page B.</p>");

        // The recovery copy catches up within seconds, long before half a
        // minute has passed.
        std::string kept;
        for (int i = 0; i < 60 && kept.find("Typed into page B.") == std::string::npos; i++)
        {
            qsPause(500);
            kept = Copies(copies);
        }
        EXPECT_NE(kept.find("Typed into A."), std::string::npos);
        EXPECT_NE(kept.find("Typed into page B."), std::string::npos);
        program.Kill();
    }
    // Killed: the project's files are as they were saved, and no empty page
    // file is left behind.
    EXPECT_EQ(OwnFiles(folder), saved);
    // Only the writer can read the copy.
    wxArrayString left;
    wxDir::GetAllFiles(copies, &left, wxT("*.qsr"), wxDIR_FILES);
    ASSERT_EQ(left.GetCount(), 1u);
    struct stat st;
    ASSERT_EQ(lstat(copies.utf8_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_EQ(lstat(left[0].utf8_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // What a kill in the middle of writing the copy leaves beside it.
    const wxString half = left[0] + wxT(".tmp-zZ9yY8");
    ASSERT_TRUE(qsWriteBytes(half, "half a copy"));

    qsRunningProgram program(work.Path(), home.Path(), {"Taletracks/taletracks.qsx"});
    const std::string offer = program.FindWindow("^Bring Back Unsaved Work$");
    ASSERT_FALSE(offer.empty()) << "nothing was offered";
    qsRunningProgram::Key(offer, "Return");
    const std::string window = program.FindWindow("^Quillstack - ");
    ASSERT_FALSE(window.empty());
    qsRunningProgram::Key(window, "ctrl+s");
    qsRunningProgram::Key(window, "alt+x");
    ProgramRun run;
    ASSERT_TRUE(program.Wait(30, run)) << "the program did not exit";
    EXPECT_EQ(run.status, 0) << run.All();

    const auto now = OwnFiles(folder);
    EXPECT_NE(now.at("welcome.htd").find("<p>Typed into A.</p>"), std::string::npos);
    std::string pageB;
    for (const auto& file : now)
    {
        if (!saved.count(file.first) && file.first.size() > 4 &&
            file.first.compare(file.first.size() - 4, 4, ".htd") == 0)
            pageB = file.first;
    }
    ASSERT_FALSE(pageB.empty()) << "page B was not kept";
    EXPECT_EQ(now.at(pageB), "<p>Typed into page B.</p>");
    EXPECT_NE(now.at("taletracks.qsx").find(pageB), std::string::npos);
    EXPECT_NE(now.at("taletracks.qsx").find("Page B"), std::string::npos);
    // Saved, the project needs no copy any more, nor the half-written one.
    EXPECT_TRUE(Copies(copies).empty());
    EXPECT_FALSE(wxFileExists(half));
}
