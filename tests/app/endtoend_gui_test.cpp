// The real program on the test's display, driven by keys as a person would:
// started with a copy of the sample project, it shows a page, makes the
// help book and the MS HTML Help files from the Tools menu and exits when
// asked, leaving the project's own files as they were.

#include "app/programdriver.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <filesystem>
#include <map>

namespace
{
// The project's own files (index and page sources) by name, with their bytes.
std::map<std::string, std::string> ProjectFiles(const wxString& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(folder.utf8_str())))
    {
        const std::string ext = entry.path().extension().string();
        if (ext == ".qsx" || ext == ".htd" || ext == ".htn" || ext == ".db")
            files[entry.path().filename().string()] =
                qsReadBytes(wxString::FromUTF8(entry.path().string()));
    }
    return files;
}
} // namespace

TEST(EndToEnd, TheSampleProjectIsShownGeneratedAndLeftUnchanged)
{
    if (!qsHaveXdotool())
        GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";

    qsTempDir work;
    qsTempDir home;
    const std::string sample =
        std::string(std::getenv("QS_BUILD_DIR")) + "/Resources/Samples/Taletracks";
    std::filesystem::copy(sample, Utf8(work.File(wxT("Taletracks"))),
                          std::filesystem::copy_options::recursive);
    const wxString folder = work.File(wxT("Taletracks"));
    const auto before = ProjectFiles(folder);
    ASSERT_TRUE(before.count("taletracks.qsx"));

    qsRunningProgram program(work.Path(), home.Path(), {"Taletracks/taletracks.qsx"});
    // The main window carries the program's name.
    const std::string window = program.FindWindow("^Quillstack( |$)");
    ASSERT_FALSE(window.empty()) << "no main window appeared";
    qsPause(1000);
    auto key = [&](const std::string& keys) { qsRunningProgram::Key(window, keys); };

    // The next document after the project: a page is shown.
    key("alt+Down");
    key("alt+Down");
    // Tools, its first entry: the help book; then the MS HTML Help files.
    key("alt+t");
    key("Return");
    qsPause(1500);
    key("alt+t");
    key("m");
    qsPause(1500);
    // Exit.
    key("alt+x");

    ProgramRun run;
    ASSERT_TRUE(program.Wait(30, run)) << "the program did not exit";
    EXPECT_EQ(run.status, 0) << run.All();

    const wxString book = folder + wxT("/taletracks.htb");
    const wxString hhp = folder + wxT("/taletracks.hhp");
    ASSERT_TRUE(wxFileExists(book));
    ASSERT_TRUE(wxFileExists(hhp));
    ASSERT_TRUE(wxFileExists(folder + wxT("/taletracks.hhc")));
    std::string out;
    EXPECT_EQ(qsRunProgram({"unzip", "-t", Utf8(book)}, &out), 0) << out;
    EXPECT_EQ(qsRunProgram({"sh", "-c", "cd '" + Utf8(folder) + "' && chmcmd taletracks.hhp"}, &out),
              0)
        << out;
    EXPECT_TRUE(wxFileExists(folder + wxT("/taletracks.chm"))) << out;

    EXPECT_EQ(ProjectFiles(folder), before);
}
