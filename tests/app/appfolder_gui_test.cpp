// The application folder as the windows need it: Help with and without the
// manual, and the real program started through a link in another folder
// finding its catalog and manual there all the same.

#include "app/appwindowfixture.h"
#include "app/programdriver.h"

#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>

#include <filesystem>

namespace
{
class AppFolderHelp : public AppWindowFixture
{
};
} // namespace

TEST_F(AppFolderHelp, HelpWithoutItsManualSaysWhereItLookedInsteadOfAnEmptyWindow)
{
    const wxString appDir = dir.File(wxT("Programme für „Hilfe“/Resources"));
    ASSERT_TRUE(wxFileName::Mkdir(appDir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    core->SetAppDir(appDir);
    core->LoadManual();
    prompter->Answer(wxOK);
    EXPECT_FALSE(core->ShowHelp(wxEmptyString));
    ASSERT_EQ(prompter->Asked().size(), 1u);
    const wxString said = prompter->Asked()[0].message;
    EXPECT_NE(said.Find(appDir + wxT("/quillstack.htb")), wxNOT_FOUND) << said;
    EXPECT_NE(said.Find(wxT("missing")), wxNOT_FOUND) << said;
    EXPECT_EQ(core->GetHelpController()->GetFrame(), nullptr) << "no empty help window";

    // With the built manual the contents open.
    core->SetAppDir(wxString::FromUTF8(std::getenv("QS_BUILD_DIR")) + wxT("/Resources"));
    core->LoadManual();
    EXPECT_TRUE(core->ShowHelp(wxEmptyString));
    EXPECT_EQ(prompter->Asked().size(), 1u);
    wxHtmlHelpFrame* help = core->GetHelpController()->GetFrame();
    ASSERT_NE(help, nullptr);
    EXPECT_GT(core->GetHelpController()->GetHelpWindow()->GetData()->GetBookRecArray().size(), 0u);
    help->Close(true);
    qsLetWindowsSettle(5);
}

TEST(StartThroughALink, TheProgramFindsItsCatalogAndManualBesideItsRealSelf)
{
    if (!qsHaveXdotool())
        GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
    qsTempDir work;
    qsTempDir home;
    qsTempDir links;
    // A link in another folder, as /usr/local/bin or a wrapper folder holds
    // one: nothing of the program lies beside it.
    const wxString link = links.File(wxT("bin für Links/quillstack"));
    ASSERT_TRUE(wxFileName::Mkdir(wxPathOnly(link), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    std::filesystem::create_symlink(ProgramPath(), Utf8(link));

    qsRunningProgram program(work.Path(), home.Path(), {}, Utf8(link));
    // A missing catalog would be said in a message before the welcome dialog.
    const std::string welcome = program.FindWindow("^Welcome to Quillstack$");
    ASSERT_FALSE(welcome.empty()) << "no welcome dialog appeared";
    qsRunningProgram::Key(welcome, "Escape");
    const std::string main = program.FindWindow("^Quillstack$");
    ASSERT_FALSE(main.empty()) << "no main window appeared";
    qsRunningProgram::Key(main, "alt+h");
    qsRunningProgram::Key(main, "Return");
    const std::string help = program.FindWindow("^Help: ");
    EXPECT_FALSE(help.empty()) << "Help Contents showed no manual";
    program.Kill();
    ProgramRun run;
    program.Wait(10, run);
    EXPECT_EQ(run.err.find("catalog"), std::string::npos) << run.err;
}
