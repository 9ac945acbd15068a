// The command line with a display open: a batch run still ends by itself,
// with its messages on standard error and its honest exit status.

#include "app/batchfixture.h"

TEST_F(BatchRun, WithADisplayRebuildEndsByItselfAndSucceeds)
{
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display && *display) << "GUI tests run with a display";
    ProgramRun run = RunProgram({"-r", Utf8(projectFile)}, dir.Path(), home.Path(), true);
    EXPECT_EQ(run.status, 0) << run.All();
    for (const wxString& output : outputs)
        EXPECT_TRUE(wxFileExists(output)) << output;
    EXPECT_EQ(Listing(home.Path()), "") << "a batch run writes no settings";
}

TEST_F(BatchRun, WithADisplayVersionAndBadSwitchesAnswerOnTheConsole)
{
    const std::string again = "Try 'quillstack --help' for more information.\n";
    const CommandLineCase cases[] = {
        {{"--version"}, "quillstack 1.25\nCopyright (C) Corvantic Software\n", "", 0},
        {{"--bogus"}, "", "quillstack: unrecognized option '--bogus'\n" + again, 2},
        // A step without a project would otherwise quietly open the window.
        {{"-w"}, "", "quillstack: -r, -w and -c need a project file\n" + again, 2},
    };
    for (const auto& c : cases)
    {
        ProgramRun run = RunProgram(c.args, dir.Path(), home.Path(), true);
        EXPECT_EQ(run.status, c.status) << c.args[0] << "\n" << run.All();
        EXPECT_EQ(run.out, c.out) << c.args[0];
        EXPECT_EQ(run.err, c.err) << c.args[0];
    }
}

TEST_F(BatchRun, WithADisplayEveryBatchStepLeavesTheHomeFolderEmpty)
{
    // The toolkit's recent-files list and its data folders live in the home
    // folder; a batch run must not reach them.
    ProgramRun run = RunProgram({"-r", "-w", "-c", Utf8(projectFile)}, dir.Path(), home.Path(), true, true);
    EXPECT_EQ(run.status, 0) << run.All();
    EXPECT_TRUE(wxFileExists(Book()));
    EXPECT_EQ(EverythingBelow(home.Path()), "");
}
