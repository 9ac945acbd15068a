// The real program on the test's display, driven by keys as a person would:
// started with a copy of the sample project, it shows a page, makes the
// help book and the MS HTML Help files from the Tools menu and exits when
// asked, leaving the project's own files as they were.

#include "app/batchfixture.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <thread>

namespace
{
bool Xdotool(const std::vector<std::string>& args, std::string* out = nullptr)
{
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return qsRunProgram(argv, out) == 0;
}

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

void Pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
} // namespace

TEST(EndToEnd, TheSampleProjectIsShownGeneratedAndLeftUnchanged)
{
    std::string xdotoolPath;
    if (qsRunProgram({"sh", "-c", "command -v xdotool"}, &xdotoolPath) != 0)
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

    // The shell tells the program's process id before it becomes the
    // program, so a program that does not end can be stopped.
    const std::string pidFile = Utf8(work.File(wxT("pid")));
    std::future<ProgramRun> program = std::async(std::launch::async, [&] {
        ProgramRun run;
        run.status = qsRunProgram({"sh", "-c", "echo $$ > \"$0\"; exec \"$@\"", pidFile, "env", "-u",
                                   "QUILLSTACKDIR", "-C", Utf8(work.Path()),
                                   "HOME=" + Utf8(home.Path()),
                                   "XDG_CONFIG_HOME=" + Utf8(home.Path()) + "/.config",
                                   ProgramPath(), "Taletracks/taletracks.qsx"},
                                  &run.out, &run.err);
        return run;
    });
    struct Stopper
    {
        std::string pidFile;
        std::future<ProgramRun>& program;
        ~Stopper()
        {
            if (!program.valid() ||
                program.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
                return;
            const std::string pid = qsReadBytes(wxString::FromUTF8(pidFile));
            if (!pid.empty())
                qsRunProgram({"kill", "-9", pid.substr(0, pid.find('\n'))});
        }
    } stopper{pidFile, program};

    // The main window carries the program's name.
    std::string found;
    for (int i = 0; i < 100 && found.empty(); i++)
    {
        if (program.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready)
            break;
        Xdotool({"search", "--onlyvisible", "--name", "^Quillstack( |$)"}, &found);
        if (found.empty())
            Pause(200);
    }
    ASSERT_FALSE(found.empty()) << "no main window appeared";
    const std::string window = found.substr(0, found.find('\n'));
    Pause(1000);
    auto key = [&](const std::string& keys) {
        // Xvfb has no window manager to activate windows; focus will do.
        Xdotool({"windowfocus", "--sync", window});
        Xdotool({"key", "--clearmodifiers", keys});
        Pause(700);
    };

    // The next document after the project: a page is shown.
    key("alt+Down");
    key("alt+Down");
    // Tools, its first entry: the help book; then the MS HTML Help files.
    key("alt+t");
    key("Return");
    Pause(1500);
    key("alt+t");
    key("m");
    Pause(1500);
    // Exit.
    key("alt+x");

    ASSERT_EQ(program.wait_for(std::chrono::seconds(30)), std::future_status::ready)
        << "the program did not exit";
    ProgramRun run = program.get();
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
