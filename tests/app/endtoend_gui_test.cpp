// The real program on the test's display under a window manager, driven by
// keys as a person would: started with a copy of the sample project, it
// shows a page, makes the help book and the MS HTML Help files from the
// Tools menu and exits when asked, leaving the project's own files as they
// were; started for the first time, its welcome dialog comes above the main
// window with the focus.

#include "app/programdriver.h"
#include "support/envguard.h"
#include "support/screenshot.h"
#include "support/testenv.h"
#include "support/windowmanager.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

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

// Keys to a window the window manager makes active first, as a click on it would.
void ActivateAndKey(const std::string& window, const std::string& keys)
{
    qsXdotool({"windowactivate", "--sync", window});
    qsXdotool({"key", "--clearmodifiers", keys});
    qsPause(700);
}

// The windows the window manager keeps, bottom to top.
std::vector<unsigned long> StackingOrder()
{
    std::string out;
    qsRunProgram({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"}, &out);
    std::vector<unsigned long> ids;
    for (size_t at = out.find("0x"); at != std::string::npos; at = out.find("0x", at + 2))
        ids.push_back(std::strtoul(out.c_str() + at, nullptr, 16));
    return ids;
}
} // namespace

TEST(EndToEnd, TheSampleProjectIsShownGeneratedAndLeftUnchanged)
{
    if (!qsHaveXdotool())
        GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";

    qsTempDir work;
    qsTempDir home;
    const wxString folder = CopySampleProject(work);
    const auto before = ProjectFiles(folder);
    ASSERT_TRUE(before.count("taletracks.qsx"));

    qsWindowManager windowManager;
    qsRunningProgram program(work.Path(), home.Path(), {"Taletracks/taletracks.qsx"});
    // The main window carries the program's name.
    const std::string window = program.FindWindow("^Quillstack( |$)");
    ASSERT_FALSE(window.empty()) << "no main window appeared";
    qsPause(1000);
    auto key = [&](const std::string& keys) { ActivateAndKey(window, keys); };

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

TEST(EndToEnd, UnderTheCLocaleAProjectBelowANonAsciiPathOpensAndMakesItsBook)
{
    if (!qsHaveXdotool())
        GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";

    qsTempDir work;
    qsTempDir home;
    const wxString folder = work.File(wxT("T\u00e4le tracks \u4E2D\u6587"));
    std::filesystem::rename(Utf8(CopySampleProject(work)), Utf8(folder));
    // As cron and build machines start it.
    const wxString c = wxT("C");
    qsEnvGuard locale(wxT("LC_ALL"), &c);

    qsWindowManager windowManager;
    qsRunningProgram program(work.Path(), home.Path(), {Utf8(folder + wxT("/taletracks.qsx"))});
    // The project opened: its title is in the main window's.
    const std::string window = program.FindWindow("^Quillstack - \\[Taletracks Help\\]");
    ASSERT_FALSE(window.empty()) << "the project did not open";
    qsPause(1000);
    auto key = [&](const std::string& keys) { ActivateAndKey(window, keys); };
    // Tools, its first entry: the help book.
    key("alt+t");
    key("Return");
    qsPause(1500);
    EXPECT_TRUE(wxFileExists(folder + wxT("/taletracks.htb")));
    key("alt+x");
    // The book shows in the help viewer, which may hold the focus.
    if (!program.Ended())
    {
        const std::string viewer = program.FindWindow("^Taletracks Help$");
        if (!viewer.empty())
            qsXdotool({"windowclose", viewer});
        qsPause(500);
        key("alt+x");
    }
    ProgramRun run;
    ASSERT_TRUE(program.Wait(30, run)) << "the program did not exit";
    EXPECT_EQ(run.status, 0) << run.All();
}

TEST(EndToEnd, TheWelcomeDialogOfAFirstStartComesAboveTheMainWindowWithTheFocus)
{
    if (!qsHaveProgram("xdotool") || !qsHaveProgram("xprop"))
        GTEST_SKIP() << "xdotool or xprop is not installed (scripts/setup installs them)";
    qsWindowManager windowManager;
    if (!qsWindowManagerRuns())
        GTEST_SKIP() << "no window manager could be started (scripts/setup installs openbox)";

    qsTempDir work;
    qsTempDir home;
    qsRunningProgram program(work.Path(), home.Path(), {});
    const std::string welcome = program.FindWindow("^Welcome to Quillstack$");
    ASSERT_FALSE(welcome.empty()) << "no welcome dialog appeared";
    const std::string main = program.FindWindow("^Quillstack$");
    ASSERT_FALSE(main.empty()) << "no main window appeared";
    // The window manager has settled what is on top when nothing changes.
    std::vector<unsigned long> order;
    for (int i = 0; i < 10; i++)
    {
        qsPause(300);
        const std::vector<unsigned long> now = StackingOrder();
        if (now == order)
            break;
        order = now;
    }
    const auto position = [&](const std::string& id) {
        return std::find(order.begin(), order.end(), std::stoul(id)) - order.begin();
    };
    ASSERT_LT(size_t(position(main)), order.size());
    ASSERT_LT(size_t(position(welcome)), order.size());
    EXPECT_GT(position(welcome), position(main)) << "the welcome dialog is below the main window";
    std::string active;
    qsXdotool({"getactivewindow"}, &active);
    EXPECT_EQ(active.substr(0, active.find('\n')), welcome) << "the welcome dialog has no focus";
    EXPECT_FALSE(qsSaveScreenPicture(wxT("app_welcome_over_main_window")).empty());

    // A first start has no remembered place: the main window, status bar and
    // all, lies wholly on the screen.
    const auto shell = [](const std::vector<std::string>& args) {
        std::string out;
        qsXdotool(args, &out);
        std::map<std::string, int> values;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (const size_t eq = line.find('='); eq != std::string::npos)
                values[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
        return values;
    };
    std::map<std::string, int> frame = shell({"getwindowgeometry", "--shell", main});
    std::string screen;
    qsXdotool({"getdisplaygeometry"}, &screen);
    int screenWidth = 0, screenHeight = 0;
    std::istringstream(screen) >> screenWidth >> screenHeight;
    ASSERT_GT(screenWidth, 0) << screen;
    EXPECT_GE(frame["X"], 0);
    EXPECT_GE(frame["Y"], 0);
    EXPECT_LE(frame["X"] + frame["WIDTH"], screenWidth);
    EXPECT_LE(frame["Y"] + frame["HEIGHT"], screenHeight) << "the main window reaches below the screen";

    // Its Close button, then Exit: the program ends as usual.
    qsXdotool({"key", "--clearmodifiers", "Escape"});
    qsPause(1000);
    qsXdotool({"windowactivate", "--sync", main});
    qsXdotool({"key", "--clearmodifiers", "alt+x"});
    ProgramRun run;
    ASSERT_TRUE(program.Wait(30, run)) << "the program did not exit";
    EXPECT_EQ(run.status, 0) << run.All();
}
