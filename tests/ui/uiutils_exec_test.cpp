/*
 * Runs real programs through UIUtilities::ExecuteCommand and recorded launches through ExecuteFile
 * and ViewPDFFile. The command tests rely on sh and printf being on the path, and compare the
 * collected text, the return value and, for the argument-array form, the exit code. The file tests
 * start nothing they check for: a qsRecordingLauncher must exist before the call, and its urls and
 * runs lists show which way the file went.
 */
#include "ui/uiutils.h"

#include "support/testenv.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ExecuteCommand, ErrorLinesComeBeforeOutputLines)
{
    wxString output = wxT("before\n");
    wxArrayString lines;
    // The error line is written last but collected first.
    ASSERT_TRUE(UIUtilities::ExecuteCommand(
        wxT("sh -c 'echo out1; echo out2; echo err1 >&2'"), wxT("unused"), output, &lines));
    // The text is appended, so what the caller already had in output stays in front.
    EXPECT_EQ(output, wxT("before\nerr1\nout1\nout2\n"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], wxT("err1"));
    EXPECT_EQ(lines[2], wxT("out2"));
}

TEST(ExecuteCommand, ArgumentsReachTheProgramAsGivenWithoutAShell)
{
    struct Row
    {
        wxString command;
        wxString output;
    };
    // Quotes group words and are then removed, while $HOME and backquotes stay literal. printf
    // writes no newline here, so the one at the end is added during collection.
    const std::vector<Row> rows = {
        {wxT("printf %s 'a b; echo x'"), wxT("a b; echo x\n")},
        {wxT("printf %s \"$HOME\""), wxT("$HOME\n")},
        {wxT("printf %s `id`"), wxT("`id`\n")},
    };
    for (const Row& row : rows)
    {
        wxString output;
        EXPECT_TRUE(UIUtilities::ExecuteCommand(row.command, wxEmptyString, output));
        EXPECT_EQ(output, row.output) << row.command;
    }
    wxArrayString argv;
    argv.Add(wxT("printf"));
    argv.Add(wxT("%s|%s"));
    argv.Add(wxT("one two"));
    argv.Add(wxT("\"three\""));
    wxString output;
    // Starts at a value the program does not return, so the 0 below proves that the code was
    // written.
    long code = -5;
    EXPECT_TRUE(UIUtilities::ExecuteCommand(argv, wxEmptyString, output, nullptr, &code));
    EXPECT_EQ(output, wxT("one two|\"three\"\n"));
    EXPECT_EQ(code, 0);
}

TEST(ExecuteCommand, FalseOnlyWhenTheProgramCannotBeStarted)
{
    qsTempDir dir;
    ASSERT_TRUE(wxMkdir(dir.File("folder")));
    struct Row
    {
        wxString command;
        wxString message;
        bool started;
        wxString output;
    };
    // A failed start adds the message and a newline, or nothing at all when the message is empty.
    // A folder and an empty command count as failed starts too.
    const std::vector<Row> rows = {
        {wxT("no-such-program-qs --x"), wxT("Could not run it."), false, wxT("Could not run it.\n")},
        {wxT("no-such-program-qs"), wxEmptyString, false, wxEmptyString},
        {dir.File("folder"), wxT("m"), false, wxT("m\n")},
        {wxEmptyString, wxT("m"), false, wxT("m\n")},
        // A program that runs and fails is still a started program.
        {wxT("sh -c 'echo bad >&2; exit 3'"), wxT("m"), true, wxT("bad\n")},
    };
    for (const Row& row : rows)
    {
        wxString output;
        EXPECT_EQ(UIUtilities::ExecuteCommand(row.command, row.message, output), row.started)
            << row.command;
        EXPECT_EQ(output, row.output) << row.command;
    }
    wxArrayString argv;
    argv.Add(wxT("sh"));
    argv.Add(wxT("-c"));
    argv.Add(wxT("exit 3"));
    wxString output;
    long code = 0;
    EXPECT_TRUE(UIUtilities::ExecuteCommand(argv, wxEmptyString, output, nullptr, &code));
    EXPECT_EQ(code, 3);
}

TEST(ExecuteFile, PagesGoToTheBrowserAndOtherFilesToTheirProgram)
{
    struct Row
    {
        wxString file;
        bool browser;
    };
    const std::vector<Row> rows = {
        {wxT("/tmp/a.html"), true},       {wxT("/tmp/a.HTM"), true},
        {wxT("/tmp/a.sgml"), true},       {wxT("/tmp/report.pdf"), false},
        {wxT("/tmp/a.html.txt"), false},  {wxT("/tmp/noextension"), false},
        {wxT("/tmp/a b; rm x.png"), false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.file.utf8_str());
        // Made anew for each row, so the counts below cover one launch only.
        qsRecordingLauncher launcher;
        EXPECT_TRUE(UIUtilities::ExecuteFile(row.file));
        if (row.browser)
        {
            ASSERT_EQ(launcher.urls.size(), 1u);
            EXPECT_TRUE(launcher.urls[0].StartsWith(wxT("file://")));
            EXPECT_TRUE(launcher.runs.empty());
        }
        else
        {
            ASSERT_EQ(launcher.runs.size(), 1u);
            ASSERT_EQ(launcher.runs[0].size(), 2u);
            EXPECT_EQ(launcher.runs[0][0], wxT("xdg-open"));
            // The path stays one argument even with spaces and a semicolon in it.
            EXPECT_EQ(launcher.runs[0][1], row.file);
        }
    }
    // The launch's result is the result for other files; pages are true.
    qsRecordingLauncher failing;
    failing.result = false;
    EXPECT_FALSE(UIUtilities::ViewPDFFile(wxT("/tmp/x.pdf")));
    EXPECT_TRUE(UIUtilities::ExecuteFile(wxT("/tmp/x.htm")));
}
