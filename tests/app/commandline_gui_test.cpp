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
    ProgramRun version = RunProgram({"--version"}, dir.Path(), home.Path(), true);
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.err.find("Quillstack Version 1.25 Dec 14 2020"), std::string::npos)
        << version.All();
    ProgramRun bad = RunProgram({"--bogus"}, dir.Path(), home.Path(), true);
    EXPECT_NE(bad.status, 0);
    EXPECT_EQ(Count(bad.All(), "Usage:"), 1u) << bad.All();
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
