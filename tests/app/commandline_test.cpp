// The program's command line, run as a separate process without a display:
// help, version, bad switches, batch rebuilding and generation, and what a
// run leaves behind (exit status, settings, working folder).

#include "app/batchfixture.h"
#include "app/htmleditor.h"

#include <wx/utils.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

// ---- switches that end before any project is touched ----

TEST(CommandLine, HelpAndVersionPrintTheirTextAndSucceedWithoutADisplay)
{
    qsTempDir home;
    const struct
    {
        const char* arg;
        const char* expected;
    } cases[] = {
        {"--help", "rebuild HTML files"},
        {"-h", "generate wxWindows HTML help"},
        {"--version", "Quillstack Version 1.25 Dec 14 2020"},
        {"-v", "Quillstack Version 1.25 Dec 14 2020"},
    };
    for (const auto& c : cases)
    {
        ProgramRun run = RunProgram({c.arg}, home.Path(), home.Path());
        EXPECT_EQ(run.status, 0) << c.arg << "\n" << run.All();
        EXPECT_NE(run.All().find(c.expected), std::string::npos) << c.arg << "\n" << run.All();
    }
    ProgramRun help = RunProgram({"--help"}, home.Path(), home.Path());
    EXPECT_EQ(Count(help.All(), "Usage:"), 1u) << help.All();
    EXPECT_NE(help.All().find("-c, --chm"), std::string::npos) << help.All();
    EXPECT_NE(help.All().find("input file"), std::string::npos) << help.All();
    EXPECT_EQ(Listing(home.Path()), "") << "help and version read no settings";
}

TEST(CommandLine, BadCommandLinesFailWithTheUsageTextOnce)
{
    qsTempDir home;
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"}, {"-x", "project.qsx"}, {"one.qsx", "two.qsx"}};
    for (const auto& args : cases)
    {
        ProgramRun run = RunProgram(args, home.Path(), home.Path());
        EXPECT_NE(run.status, 0) << args[0];
        EXPECT_EQ(Count(run.All(), "Usage:"), 1u) << args[0] << "\n" << run.All();
    }
    EXPECT_EQ(Listing(home.Path()), "");
}

TEST(CommandLine, StartWithoutBatchWorkSaysTheWindowedProgramIsMissingAndEndsCleanly)
{
    qsTempDir home;
    qsTempDir work;
    const std::vector<std::vector<std::string>> cases = {
        {}, {"-w"}, {"-r", "-c"}, {"project.qsx"}};
    for (const auto& args : cases)
    {
        ProgramRun run = RunProgram(args, work.Path(), home.Path());
        std::string label = args.empty() ? "(none)" : args[0];
        EXPECT_EQ(run.status, 0) << label << "\n" << run.All();
        EXPECT_EQ(Count(run.err, "windowed program is not available"), 1u) << label << "\n"
                                                                           << run.All();
    }
    EXPECT_EQ(Listing(home.Path()), "") << "no running marker is left behind";
}

TEST(CommandLine, InputFileIsMadeAbsoluteAgainstTheWorkingFolder)
{
    wxString home;
    ASSERT_TRUE(wxGetEnv(wxT("HOME"), &home));
    const wxString cwd = wxT("/data/work/sub");
    const struct
    {
        const char* arg;
        wxString expected;
    } cases[] = {
        {"help.qsx", wxT("/data/work/sub/help.qsx")},
        {"proj/help.qsx", wxT("/data/work/sub/proj/help.qsx")},
        {"../help.qsx", wxT("/data/work/help.qsx")},
        {"./a/../help.qsx", wxT("/data/work/sub/help.qsx")},
        {"~/help.qsx", home + wxT("/help.qsx")},
        {"/abs/help.qsx", wxT("/abs/help.qsx")},
    };
    for (const auto& c : cases)
    {
        std::wstring program = L"quillstack", rebuild = L"-r";
        std::wstring input = wxString::FromUTF8(c.arg).ToStdWstring();
        wxChar* argv[] = {program.data(), rebuild.data(), input.data(), nullptr};
        heCommandLine line = heParseCommandLine(3, argv, cwd);
        EXPECT_EQ(line.outcome, heCommandLine::Run) << c.arg;
        EXPECT_TRUE(line.IsBatch()) << c.arg;
        EXPECT_EQ(line.inputFile, c.expected) << c.arg;
    }
}

// ---- batch runs on a help project ----

TEST_F(BatchRun, RebuildWritesEveryPageAndLeavesNoSettings)
{
    ProgramRun run = RunProgram({"-r", Utf8(projectFile)}, dir.Path(), home.Path());
    EXPECT_EQ(run.status, 0) << run.All();
    for (const wxString& output : outputs)
        EXPECT_TRUE(wxFileExists(output)) << output;
    std::string section = qsReadBytes(outputs[2]);
    EXPECT_NE(section.find("<P>Section</P>"), std::string::npos) << section;
    EXPECT_EQ(Listing(home.Path()), "") << "a batch run writes no settings";
}

TEST_F(BatchRun, EveryBatchStepLeavesTheHomeFolderEmpty)
{
    ProgramRun run = RunProgram({"-r", "-w", "-c", Utf8(projectFile)}, dir.Path(), home.Path(), false, true);
    EXPECT_EQ(run.status, 0) << run.All();
    EXPECT_TRUE(wxFileExists(Book()));
    EXPECT_EQ(EverythingBelow(home.Path()), "");
}

TEST_F(BatchRun, RelativeTildeAndDotDotInputFilesOpenTheSameProject)
{
    qsTempDir sibling;
    const struct
    {
        std::string arg;
        wxString cwd;
        wxString home;
    } cases[] = {
        {"proj/help.qsx", dir.Path(), home.Path()},
        {"~/proj/help.qsx", home.Path(), dir.Path()},
        {"../" + Utf8(wxFileName(dir.Path()).GetFullName()) + "/proj/help.qsx", sibling.Path(),
         home.Path()},
    };
    for (const auto& c : cases)
    {
        for (const wxString& output : outputs)
            wxRemoveFile(output);
        ProgramRun run = RunProgram({"--rebuild", c.arg}, c.cwd, c.home);
        EXPECT_EQ(run.status, 0) << c.arg << "\n" << run.All();
        EXPECT_TRUE(wxFileExists(outputs[0])) << c.arg;
    }
}

TEST_F(BatchRun, MissingInputFileFailsWithAMessage)
{
    ProgramRun run = RunProgram({"-r", "-w", "missing.qsx"}, dir.Path(), home.Path());
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("Sorry, cannot open this project file."), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("It does not exist."), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(Utf8(dir.File(wxT("missing.qsx")))), std::string::npos) << run.err;
    EXPECT_EQ(Listing(home.Path()), "");
}

TEST_F(BatchRun, FileThatIsNoProjectFailsWithoutWritingAnything)
{
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("junk.qsx")), "not a project index\n"));
    ProgramRun run = RunProgram({"-r", "junk.qsx"}, dir.Path(), home.Path());
    EXPECT_NE(run.status, 0) << run.All();
    EXPECT_NE(run.err.find("could not open the project"), std::string::npos) << run.err;
    for (const wxString& output : outputs)
        EXPECT_FALSE(wxFileExists(output)) << output;
}

TEST_F(BatchRun, WxHtmlBookAndHelpProjectAreWrittenAndTheRunSucceeds)
{
    const struct
    {
        const char* flag;
        wxString (BatchRun::*target)() const;
    } cases[] = {
        {"-w", &BatchRun::Book},
        {"--chm", &BatchRun::HelpProject},
    };
    for (const auto& c : cases)
    {
        ProgramRun run = RunProgram({c.flag, Utf8(projectFile)}, dir.Path(), home.Path());
        EXPECT_EQ(run.status, 0) << c.flag << "\n" << run.All();
        EXPECT_TRUE(wxFileExists((this->*c.target)())) << c.flag;
        EXPECT_TRUE(wxFileExists(outputs[0])) << "pages are brought up to date first";
    }
    EXPECT_EQ(Listing(home.Path()), "");
}

TEST_F(BatchRun, StepsRunRebuildThenBookThenHelpProjectWhateverTheSwitchOrder)
{
    ProgramRun run = RunProgram({"-c", "-w", "-r", Utf8(projectFile)}, dir.Path(), home.Path());
    // The rebuild runs whatever becomes of the later steps.
    for (const wxString& output : outputs)
        EXPECT_TRUE(wxFileExists(output)) << output;
    ASSERT_EQ(run.status, 0) << run.All();
    ASSERT_TRUE(wxFileExists(Book()));
    ASSERT_TRUE(wxFileExists(HelpProject()));
    // The help project comes last, and makes the pages again for its own
    // format after the book was packed.
    for (const wxString& output : outputs)
        EXPECT_GE(Stamp(output), Stamp(Book())) << output;
    EXPECT_LE(Stamp(Book()), Stamp(HelpProject()));
}

TEST_F(BatchRun, GenerationThatCannotWriteFailsTheRunAndNamesEachFailedStep)
{
    // Folders where the book and the help project file should go.
    ASSERT_TRUE(wxFileName::Mkdir(Book()));
    ASSERT_TRUE(wxFileName::Mkdir(HelpProject()));
    ProgramRun run = RunProgram({"-w", "-c", "-r", Utf8(projectFile)}, dir.Path(), home.Path());
    EXPECT_NE(run.status, 0) << run.All();
    EXPECT_NE(run.err.find("generating the wxHTML help book failed"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("generating the MS HTML Help files failed"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("rebuilding"), std::string::npos) << run.err;
    for (const wxString& output : outputs)
        EXPECT_TRUE(wxFileExists(output)) << "the rebuild still ran: " << output;
}

TEST_F(BatchRun, InProcessRunLeavesTheWorkingFolderAsItFoundIt)
{
    qsTempDir elsewhere;
    const wxString before = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(elsewhere.Path()));
    {
        heAppCore core;
        core.SetAppDir(dir.Path());
        core.CreateManager();
        core.AddResources();
        core.AddTemplates();
        core.RunBatch(projectFile, true, true, true);
        EXPECT_EQ(wxGetCwd(), elsewhere.Path());
        EXPECT_TRUE(wxFileExists(outputs[0]));
    }
    EXPECT_EQ(&heGetAppServices(), &services) << "the fixture's services are back";
    wxSetWorkingDirectory(before);
}

TEST(CommandLine, SampleProjectOfTheApplicationFolderIsRebuiltAndGenerated)
{
    // The build assembles the application folder beside the program.
    const std::string sample = std::string(std::getenv("QS_BUILD_DIR")) +
                               "/Resources/Samples/Taletracks";
    ASSERT_TRUE(std::filesystem::exists(sample + "/taletracks.qsx")) << sample;
    qsTempDir work;
    qsTempDir home;
    CopySampleProject(work);
    ProgramRun run = RunProgram({"-r", "-w", "-c", "Taletracks/taletracks.qsx"}, work.Path(),
                                home.Path());
    EXPECT_TRUE(wxFileExists(work.File(wxT("Taletracks/welcome.htm"))));
    EXPECT_EQ(run.err.find("could not open"), std::string::npos) << run.err;
    EXPECT_EQ(run.status, 0) << run.All();
    EXPECT_TRUE(wxFileExists(work.File(wxT("Taletracks/taletracks.htb"))));
    EXPECT_TRUE(wxFileExists(work.File(wxT("Taletracks/taletracks.hhp"))));
    EXPECT_EQ(Listing(home.Path()), "");
}

TEST_F(BatchRun, WhatGenerationFindsIsOneLineEachOnStandardError)
{
    const wxString source = outputs[2].BeforeLast(wxT('.')) + wxT(".htd");
    const std::string page = Utf8(source);
    const struct
    {
        const char* what;
        const char* text;
        int status;   // 0: warnings only
        std::vector<std::string> lines;
    } cases[] = {
        {"an unfinished conditional and a link to a page that is gone",
         "<P><A HREF=\"gone.htm\">gone</A></P>\n<P>kept</P>\n#ifdef NOPE\n<P>lost</P>\n", 0,
         {"Quillstack: warning: " + page + ":3: #ifdef without #endif\n",
          "Quillstack: warning: " + page + ":1: the link to gone.htm leads nowhere\n"}},
        {"a missing include fails the run", "<P>a</P>\n#include \"gone.h\"\n", 1,
         {"Quillstack: " + page + ":2: #include \"gone.h\": the file was not found\n"}},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(qsWriteBytes(source, c.text));
        ProgramRun run = RunProgram({"-c", Utf8(projectFile)}, dir.Path(), home.Path());
        EXPECT_EQ(run.status != 0, c.status != 0) << c.what << "\n" << run.err;
        for (const std::string& line : c.lines)
            EXPECT_EQ(Count(run.err, line), 1u) << c.what << ": " << line << "in\n" << run.err;
    }
}

TEST_F(BatchRun, GeneratedFilesThatAreLinksToFilesElsewhereAreNeverWrittenThrough)
{
    // Outputs of "-r -w -c" replaced by links to a writer's files outside
    // the project folder, relative or absolute: a page's output (which stops
    // the generation, as any page that cannot be made does), then the book,
    // the help project file and a header.
    qsTempDir outside;
    ASSERT_TRUE(wxMkdir(dir.File(wxT("anderswo"))));
    struct Link
    {
        wxString output;
        wxString target;
        std::string link;
    };
    // One run each: the first output refused ends its step.
    const std::vector<std::vector<Link>> runs = {
        {{outputs[0], dir.File(wxT("anderswo/seite.htm")), "../anderswo/seite.htm"}},
        {{HelpProject(), dir.File(wxT("anderswo/hilfe „1“.hhp")), "../anderswo/hilfe „1“.hhp"}},
        {{Book(), outside.File(wxT("buch.htb")), Utf8(outside.File(wxT("buch.htb")))}},
        {{dir.File(wxT("proj/help_alias.h")), outside.File(wxT("alias.h")), Utf8(outside.File(wxT("alias.h")))}},
    };
    for (const auto& links : runs)
    {
        for (const Link& l : links)
        {
            ASSERT_TRUE(qsWriteBytes(l.target, "Arbeit des Schreibers"));
            // What an earlier run made there gives way to the link.
            wxRemoveFile(l.output);
            ASSERT_EQ(symlink(l.link.c_str(), Utf8(l.output).c_str()), 0) << l.output;
        }
        ProgramRun run = RunProgram({"-r", "-w", "-c", Utf8(projectFile)}, dir.Path(), home.Path());
        EXPECT_NE(run.status, 0) << run.All();
        EXPECT_NE(run.err.find("outside the project folder"), std::string::npos) << run.err;
        for (const Link& l : links)
        {
            EXPECT_EQ(qsReadBytes(l.target), "Arbeit des Schreibers") << l.target;
            EXPECT_NE(run.err.find(Utf8(l.output)), std::string::npos) << l.output << "\n" << run.err;
            ASSERT_TRUE(wxRemoveFile(l.output));
        }
    }
    // The pages themselves are made as ever.
    EXPECT_TRUE(wxFileExists(outputs[1]));
}
