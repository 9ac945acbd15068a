// The program's command line, run as a separate process without a display:
// help, version, bad switches, batch rebuilding and generation, and what a
// run leaves behind (exit status, settings, working folder).

#include "app/batchfixture.h"
#include "app/htmleditor.h"
#include "support/envguard.h"

#include <wx/utils.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// ---- switches that end before any project is touched ----

TEST(CommandLine, EachCommandLineGetsItsAnswerOnTheRightStreamAndItsStatus)
{
    // Both folders are shared by all the cases, so a file left behind by any one of them shows in
    // the two listings after the loop.
    qsTempDir home;
    qsTempDir work;
    const std::string version = "quillstack 1.25\nCopyright (C) Corvantic Software\n";
    // The expected help is taken from the function itself, so these cases prove that the text goes
    // to standard output unchanged; what it has to contain is checked in the usage text test.
    const std::string usage = Utf8(heUsageText());
    const std::string again = "Try 'quillstack --help' for more information.\n";
    // Expected wherever the arguments amount to a window run: nothing at all, a project without a
    // step, "-j4" alone, or "-- -r", where "-r" is a project name and not a switch.
    const std::string noDisplay =
        "quillstack: cannot open a display; without one, only -r, -w or -c with a project file "
        "can run\n" + again;
    const std::string needsFile = "quillstack: -r, -w and -c need a project file\n" + again;
    // Arguments are judged from left to right and the first one that settles the run wins: "-r
    // --version --bogus" prints the version and never gets to "--bogus", while "--bogus=1 --help"
    // fails. Long switches may be shortened ("--vers", "--he") and short ones joined ("-wh").
    // After "--" everything is an operand, so "-c -- -r" is a valid batch run on a project named
    // "-r" and fails with 1, for the file, not with 2, for the command line.
    const CommandLineCase cases[] = {
        {{"--version"}, version, "", 0},
        {{"-v"}, version, "", 0},
        {{"--vers"}, version, "", 0},
        {{"-r", "--version", "--bogus"}, version, "", 0},
        {{"--help"}, usage, "", 0},
        {{"-h"}, usage, "", 0},
        {{"-wh"}, usage, "", 0},
        {{"--he", "one.qsx", "two.qsx"}, usage, "", 0},
        {{"--frobnicate"}, "", "quillstack: unrecognized option '--frobnicate'\n" + again, 2},
        {{"--bogus=1", "--help"}, "", "quillstack: unrecognized option '--bogus=1'\n" + again, 2},
        {{"-x", "project.qsx"}, "", "quillstack: invalid option -- 'x'\n" + again, 2},
        {{"-rwx", "project.qsx"}, "", "quillstack: invalid option -- 'x'\n" + again, 2},
        {{"--rebuild=yes", "p.qsx"}, "",
         "quillstack: option '--rebuild' doesn't allow an argument\n" + again, 2},
        {{"-r", "one.qsx", "two.qsx"}, "", "quillstack: extra operand 'two.qsx'\n" + again, 2},
        {{"-r"}, "", needsFile, 2},
        {{"-w", "--chm"}, "", needsFile, 2},
        {{"-c", "--", "-r"}, "", "", 1},
        {{}, "", noDisplay, 2},
        {{"project.qsx"}, "", noDisplay, 2},
        {{"--", "-r"}, "", noDisplay, 2},
        {{"-j4"}, "", noDisplay, 2},
        {{"-rj", "2"}, "", needsFile, 2},
        {{"--jobs"}, "", "quillstack: option '--jobs' requires an argument\n" + again, 2},
        {{"-r", "p.qsx", "-j"}, "", "quillstack: option requires an argument -- 'j'\n" + again, 2},
        {{"-j", "x", "p.qsx"}, "", "quillstack: invalid argument 'x' for '--jobs'\n" + again, 2},
        {{"--jobs=-1", "p.qsx"}, "", "quillstack: invalid argument '-1' for '--jobs'\n" + again, 2},
        {{"--jobs=", "p.qsx"}, "", "quillstack: invalid argument '' for '--jobs'\n" + again, 2},
        {{"-j99999999999999999999", "p.qsx"}, "",
         "quillstack: invalid argument '99999999999999999999' for '--jobs'\n" + again, 2},
    };
    for (const auto& c : cases)
    {
        // All arguments are joined for the failure messages because one case has none, and
        // c.args[0] would not exist there.
        std::string label;
        for (const std::string& arg : c.args)
            label += arg + " ";
        ProgramRun run = RunProgram(c.args, work.Path(), home.Path());
        EXPECT_EQ(run.status, c.status) << label << "\n" << run.All();
        EXPECT_EQ(run.out, c.out) << label;
        // Only "-c -- -r" expects status 1. It is held to naming its project by the absolute path,
        // the working folder plus "-r"; the empty err column of that row is not compared.
        if (c.status == 1)
            EXPECT_NE(run.err.find(Utf8(work.File(wxT("-r")))), std::string::npos)
                << label << "\n" << run.err;
        else
            EXPECT_EQ(run.err, c.err) << label;
    }
    EXPECT_EQ(Listing(home.Path()), "") << "no settings and no running marker are left behind";
    // Names such as project.qsx in the cases do not exist here, and no run may create them.
    EXPECT_EQ(Listing(work.Path()), "");
}

TEST(CommandLine, TheUsageTextListsEverySwitchAndTheExitStatuses)
{
    const std::string usage = Utf8(heUsageText());
    // rfind with position 0 can match only at the very start, so 0 means that the text begins with
    // this line; a match further down gives npos.
    EXPECT_EQ(usage.rfind("Usage: quillstack [OPTION]... [PROJECT]\n", 0), 0u) << usage;
    // The blank after each long switch keeps a longer name from matching, and the line break
    // before each status number ties it to the start of a line. Exactly one match each also
    // catches a switch listed twice.
    for (const char* line : {"  -r, --rebuild ", "  -w, --wxhtml ", "  -c, --chm ", "  -j, --jobs=N ",
                             "  -h, --help ", "  -v, --version ", "\n 0  ", "\n 1  ", "\n 2  "})
        EXPECT_EQ(Count(usage, line), 1u) << line << " in\n" << usage;
    // A terminal's width.
    std::istringstream lines(usage);
    // size() counts bytes, so the limit of 79 equals columns only as long as the usage text is
    // plain ASCII.
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 79u) << line;
}

TEST(CommandLine, InputFileIsMadeAbsoluteAgainstTheWorkingFolder)
{
    // The parser runs inside the test process here, so "~" has to expand to this process's own
    // HOME.
    wxString home;
    ASSERT_TRUE(wxGetEnv(wxT("HOME"), &home));
    // The working folder is handed in as an argument, which makes the expected paths independent
    // of where the tests are started.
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
        // argv needs writable characters, which literals do not give. These strings own them and
        // have to live until the parser returns.
        std::wstring program = L"quillstack", rebuild = L"-r";
        std::wstring input = wxString::FromUTF8(c.arg).ToStdWstring();
        // The closing null follows the convention for argv and is not counted: three words, so 3
        // is passed below.
        wxChar* argv[] = {program.data(), rebuild.data(), input.data(), nullptr};
        heCommandLine line = heParseCommandLine(3, argv, cwd);
        EXPECT_EQ(line.outcome, heCommandLine::Run) << c.arg;
        EXPECT_TRUE(line.IsBatch()) << c.arg;
        EXPECT_EQ(line.inputFile, c.expected) << c.arg;
    }
}

TEST(CommandLine, TheNumberOfJobsIsTakenInEveryForm)
{
    const struct
    {
        std::vector<const char*> args;
        // -1 stands for "not given" and differs from an explicit 0, which is kept as 0. The last
        // switch wins, so "-j 1 -j 7" gives 7. In a joined group whatever follows the j is its
        // value: "-rwj2" sets rebuild and 2 jobs.
        int jobs;
        bool rebuild;
    } cases[] = {
        {{"-r", "h.qsx"}, -1, true},
        {{"-j", "3", "h.qsx"}, 3, false},
        {{"-j0", "h.qsx"}, 0, false},
        {{"--jobs=12", "h.qsx"}, 12, false},
        {{"--jo", "5", "h.qsx"}, 5, false},
        {{"-rwj2", "h.qsx"}, 2, true},
        {{"h.qsx", "-j", "1", "-j", "7"}, 7, false},
    };
    for (const auto& c : cases)
    {
        std::vector<std::wstring> words{L"quillstack"};
        for (const char* arg : c.args)
            words.push_back(wxString::FromUTF8(arg).ToStdWstring());
        // The pointers are collected only once words is complete. Taken while it still grows, they
        // could dangle, since a push_back may move the strings.
        std::vector<wxChar*> argv;
        for (std::wstring& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        const heCommandLine line = heParseCommandLine(int(words.size()), argv.data(), wxT("/data"));
        EXPECT_EQ(line.outcome, heCommandLine::Run) << c.args[0];
        EXPECT_EQ(line.jobs, c.jobs) << c.args[0];
        EXPECT_EQ(line.rebuild, c.rebuild) << c.args[0];
        EXPECT_EQ(line.inputFile, wxT("/data/h.qsx")) << c.args[0];
    }
}

TEST(CommandLine, OnlyAWindowRunOpensTheDisplay)
{
    // Decided from the process's own bytes, before the toolkit converts them.
    const struct
    {
        std::vector<const char*> args;
        // False when the arguments ask only for an answer, or name a step together with a project.
        // "-j 4 -r -- -w.qsx" is such a batch run: 4 belongs to -j, -r is the step and -w.qsx the
        // project. In "--jobs=2 -- -w.qsx -r" both last words are operands, no step is left, and
        // the answer is true. So it is for "-w" alone, which has no project.
        bool mayOpenWindow;
    } cases[] = {
        {{}, true},
        {{"Hilfe \xe2\x80\x9e\xc3\xbc\x62\x65rsicht\xe2\x80\x9c.qsx"}, true},
        {{"--version"}, false},
        {{"-h"}, false},
        {{"-w", "Handbuch f\xc3\xbcr alle.qsx"}, false},
        {{"\xe5\xb8\xae\xe5\x8a\xa9.qsx", "-rc"}, false},
        {{"--jobs=2", "--", "-w.qsx", "-r"}, true},
        {{"-j", "4", "-r", "--", "-w.qsx"}, false},
        // Not ours: may be the toolkit's, so the window's start says what is wrong.
        {{"--display=:1", "-w", "h.qsx"}, true},
        {{"-w"}, true},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> words{"quillstack"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        // Filled after words is complete, for the same reason as in the jobs test: growing the
        // vector could move the characters away.
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        // The first case has no arguments, so the label must not touch c.args[0] there.
        EXPECT_EQ(heCommandLineMayOpenWindow(int(words.size()), argv.data()), c.mayOpenWindow)
            << (c.args.empty() ? "(none)" : c.args[0]);
    }
}

// ---- batch runs on a help project ----

TEST_F(BatchRun, RebuildWritesEveryPageAndLeavesNoSettings)
{
    ProgramRun run = RunProgram({"-r", Utf8(projectFile)}, dir.Path(), home.Path());
    EXPECT_EQ(run.status, 0) << run.All();
    for (const wxString& output : outputs)
        EXPECT_TRUE(wxFileExists(output)) << output;
    // An empty page would pass the existence check, so one page is also read for text that its
    // source contributes.
    std::string section = qsReadBytes(outputs[2]);
    EXPECT_NE(section.find("<P>Section</P>"), std::string::npos) << section;
    EXPECT_EQ(Listing(home.Path()), "") << "a batch run writes no settings";
}

TEST_F(BatchRun, ARunWithoutWindowsNeverStartsTheFontMachinery)
{
    // Started, fontconfig reads its configuration: a missing one it names
    // on standard error, where a script would read it as the run's.
    const wxString missing = dir.File(wxT("fehlt/fonts.conf"));
    // The runs below have to inherit this value; only then does a start of fontconfig betray
    // itself by a message about the missing file.
    qsEnvGuard fonts(wxT("FONTCONFIG_FILE"), &missing);
    const struct
    {
        // Null means a run without a settings file; otherwise the text is written as the settings
        // before the run. The two font entries check that a stored editor font does not start the
        // font code in a batch run either.
        const char* settings;
        std::vector<std::string> args;
    } cases[] = {
        {nullptr, {"--version"}},
        {nullptr, {"-r", "-w", Utf8(projectFile)}},
        {"[Style]\nEditWindowFont=11,76,90,400,0,DejaVu Sans Mono\n", {"-w", Utf8(projectFile)}},
        {"[Style]\nEditWindowFont=9,75,90,92,1,\n", {"-r", Utf8(projectFile)}},
    };
    for (const auto& c : cases)
    {
        const wxString conf = home.File(wxT(".config/quillstack/quillstack.conf"));
        // Takes away what the previous case wrote, so that a case without settings really starts
        // without any.
        wxRemoveFile(conf);
        if (c.settings)
        {
            // With wxPATH_MKDIR_FULL missing parents are made and an existing folder counts as
            // success, which the second case with settings relies on.
            ASSERT_TRUE(wxFileName::Mkdir(wxPathOnly(conf), 0700, wxPATH_MKDIR_FULL));
            ASSERT_TRUE(qsWriteBytes(conf, c.settings));
        }
        const ProgramRun run = RunProgram(c.args, dir.Path(), home.Path(), false, true);
        EXPECT_EQ(run.status, 0) << c.args[0] << "\n" << run.All();
        // Searched without its first letter so that both "Fontconfig" and "fontconfig" are found.
        // Other messages are not judged here.
        EXPECT_EQ(run.err.find("ontconfig"), std::string::npos) << c.args[0] << "\n" << run.err;
    }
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
    // Serves only as a working folder beside dir: the third case climbs out of it with ".." and
    // goes down again into dir by name, which needs both temporary folders to share one parent.
    qsTempDir sibling;
    const struct
    {
        std::string arg;
        wxString cwd;
        // The second case swaps the folders. dir becomes the home, so "~/proj/help.qsx" leads to
        // the project, while the working folder holds none and cannot help to find it.
        wxString home;
    } cases[] = {
        {"proj/help.qsx", dir.Path(), home.Path()},
        {"~/proj/help.qsx", home.Path(), dir.Path()},
        {"../" + Utf8(wxFileName(dir.Path()).GetFullName()) + "/proj/help.qsx", sibling.Path(),
         home.Path()},
    };
    for (const auto& c : cases)
    {
        // Outputs of the previous case are removed first, otherwise the check after the run would
        // pass on old files.
        for (const wxString& output : outputs)
            wxRemoveFile(output);
        ProgramRun run = RunProgram({"--rebuild", c.arg}, c.cwd, c.home);
        EXPECT_EQ(run.status, 0) << c.arg << "\n" << run.All();
        EXPECT_TRUE(wxFileExists(outputs[0])) << c.arg;
    }
}

TEST_F(BatchRun, MissingInputFileFailsWithAMessage)
{
    // The name is given relative, yet the message is expected to show it with the working folder
    // in front, which tells the user where the program looked.
    ProgramRun run = RunProgram({"-r", "-w", "missing.qsx"}, dir.Path(), home.Path());
    EXPECT_NE(run.status, 0);
    // Said once, on one line.
    EXPECT_EQ(run.err, "quillstack: Sorry, cannot open this project file. " +
                           Utf8(dir.File(wxT("missing.qsx"))) + ": It does not exist.\n");
    EXPECT_EQ(Listing(home.Path()), "");
}

// A pipe or a device given as the project is named for what it is and never
// read: reading would wait for a writer, or never end.
TEST_F(BatchRun, APipeOrADeviceGivenAsTheProjectIsNamedAndNeverRead)
{
    // The umlauts, blank and typographic quotes in the name also check that the message repeats a
    // non-ASCII path unchanged.
    ASSERT_EQ(mkfifo(dir.File(wxT("Röhre „neu“.qsx")).utf8_str(), 0644), 0);
    const struct
    {
        wxString file;
        const char* said;
    } cases[] = {
        {dir.File(wxT("Röhre „neu“.qsx")), "It is a named pipe (FIFO), not a file."},
        {wxT("/dev/zero"), "It is a device, not a file."},
    };
    for (const auto& c : cases)
    {
        // The program is started through qsRunProgram here so that timeout can stand in front of
        // it. env then has to set up the run by hand: no display, dir as the working folder, and
        // home for both HOME and the settings.
        ProgramRun run;
        // Bounded, so that a run that waits fails instead of hanging the tests.
        run.status = qsRunProgram({"timeout", "60", "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u",
                                   "QUILLSTACKDIR", "-C", Utf8(dir.Path()), "HOME=" + Utf8(home.Path()),
                                   "XDG_CONFIG_HOME=" + Utf8(home.Path()) + "/.config", ProgramPath(), "-r", "-w",
                                   Utf8(c.file)},
                                  &run.out, &run.err);
        // timeout itself exits with 124 when the 60 seconds are over. Asking for exactly 1, and
        // not just for a failure, tells a refused file from a run that hung.
        EXPECT_EQ(run.status, 1) << run.All();
        EXPECT_EQ(run.err, "quillstack: Sorry, cannot open this project file. " + Utf8(c.file) + ": " + c.said +
                               "\n");
    }
    EXPECT_EQ(Listing(home.Path()), "");
}

TEST_F(BatchRun, FileThatIsNoProjectFailsWithoutWritingAnything)
{
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("junk.qsx")), "not a project index\n"));
    ProgramRun run = RunProgram({"-r", "junk.qsx"}, dir.Path(), home.Path());
    EXPECT_NE(run.status, 0) << run.All();
    // The reason is matched only by its beginning, since more may follow on the line; the count of
    // line breaks below makes sure that there is no second message.
    EXPECT_EQ(Count(run.err, "Sorry, cannot open this project file. " + Utf8(dir.File(wxT("junk.qsx"))) +
                                ": It is not a project file"),
              1u)
        << run.err;
    EXPECT_EQ(Count(run.err, "\n"), 1u) << "said once, on one line:\n" << run.err;
    for (const wxString& output : outputs)
        EXPECT_FALSE(wxFileExists(output)) << output;
}

TEST_F(BatchRun, WxHtmlBookAndHelpProjectAreWrittenAndTheRunSucceeds)
{
    const struct
    {
        const char* flag;
        // A pointer to a member function lets the table name the fixture's path methods; the path
        // is worked out only when the case calls it on this fixture.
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
    // The switches stand in exactly the reverse of the expected order, so a program that simply
    // followed the command line would fail the time checks.
    ProgramRun run = RunProgram({"-c", "-w", "-r", Utf8(projectFile)}, dir.Path(), home.Path());
    // The rebuild runs whatever becomes of the later steps.
    for (const wxString& output : outputs)
        EXPECT_TRUE(wxFileExists(output)) << output;
    // These have to stop the test when they fail, because the times compared below mean something
    // only for files that a successful run has made.
    ASSERT_EQ(run.status, 0) << run.All();
    ASSERT_TRUE(wxFileExists(Book()));
    ASSERT_TRUE(wxFileExists(HelpProject()));
    // The help project comes last, and makes the pages again for its own
    // format after the book was packed.
    for (const wxString& output : outputs)
        EXPECT_GE(Stamp(output), Stamp(Book())) << output;
    // Equal times are accepted here and above, since files written shortly after one another can
    // carry the same stamp.
    EXPECT_LE(Stamp(Book()), Stamp(HelpProject()));
}

TEST_F(BatchRun, GenerationThatCannotWriteFailsTheRunAndNamesEachFailedStep)
{
    // Folders where the book and the help project file should go.
    ASSERT_TRUE(wxFileName::Mkdir(Book()));
    // A folder of the same name blocks the file even for root, whom missing write permission would
    // not stop.
    ASSERT_TRUE(wxFileName::Mkdir(HelpProject()));
    ProgramRun run = RunProgram({"-w", "-c", "-r", Utf8(projectFile)}, dir.Path(), home.Path());
    EXPECT_NE(run.status, 0) << run.All();
    EXPECT_NE(run.err.find("generating the wxHTML help book failed"), std::string::npos) << run.err;
    // Both failures have to appear in one run: the book comes first, and its failure must not keep
    // the help project from being tried.
    EXPECT_NE(run.err.find("generating the MS HTML Help files failed"), std::string::npos)
        << run.err;
    // The rebuild succeeded, so it must not be listed among the failed steps.
    EXPECT_EQ(run.err.find("rebuilding"), std::string::npos) << run.err;
    for (const wxString& output : outputs)
        EXPECT_TRUE(wxFileExists(output)) << "the rebuild still ran: " << output;
}

TEST_F(BatchRun, InProcessRunLeavesTheWorkingFolderAsItFoundIt)
{
    qsTempDir elsewhere;
    const wxString before = wxGetCwd();
    // The working folder belongs to the whole process. It is moved to a folder unrelated to the
    // project so that a batch run that changes it without going back is noticed.
    ASSERT_TRUE(wxSetWorkingDirectory(elsewhere.Path()));
    {
        // The inner block ends the life of core before the services are compared below. The setup
        // calls come in the order that the run needs: folder, manager, resources, templates, and
        // only then RunBatch.
        heAppCore core;
        core.SetAppDir(dir.Path());
        core.CreateManager();
        core.AddResources();
        core.AddTemplates();
        core.RunBatch(projectFile, true, true, true);
        EXPECT_EQ(wxGetCwd(), elsewhere.Path());
        EXPECT_TRUE(wxFileExists(outputs[0]));
    }
    // Addresses are compared, so it has to be the very same object and not an equal one.
    EXPECT_EQ(&heGetAppServices(), &services) << "the fixture's services are back";
    // Later tests in this process start from the old folder again, and nothing stays inside
    // elsewhere when it goes away.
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
    // The run works on a copy, so that generated pages do not end up in the build's own
    // application folder.
    CopySampleProject(work);
    ProgramRun run = RunProgram({"-r", "-w", "-c", "Taletracks/taletracks.qsx"}, work.Path(),
                                home.Path());
    EXPECT_TRUE(wxFileExists(work.File(wxT("Taletracks/welcome.htm"))));
    // Only this one complaint is ruled out; other messages on standard error do not fail the test.
    EXPECT_EQ(run.err.find("could not open"), std::string::npos) << run.err;
    EXPECT_EQ(run.status, 0) << run.All();
    EXPECT_TRUE(wxFileExists(work.File(wxT("Taletracks/taletracks.htb"))));
    EXPECT_TRUE(wxFileExists(work.File(wxT("Taletracks/taletracks.hhp"))));
    EXPECT_EQ(Listing(home.Path()), "");
}

TEST_F(BatchRun, WhatGenerationFindsIsOneLineEachOnStandardError)
{
    // The page's source lies beside its output and differs only in the extension: x.htm becomes
    // x.htd.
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
         {"quillstack: warning: " + page + ":3: #ifdef without #endif\n",
          "quillstack: warning: " + page + ":1: the link to gone.htm leads nowhere\n"}},
        {"a missing include fails the run", "<P>a</P>\n#include \"gone.h\"\n", 1,
         {"quillstack: " + page + ":2: #include \"gone.h\": the file was not found\n"}},
    };
    for (const auto& c : cases)
    {
        // Each case overwrites the source of the one before, so a finding cannot carry over.
        ASSERT_TRUE(qsWriteBytes(source, c.text));
        ProgramRun run = RunProgram({"-c", Utf8(projectFile)}, dir.Path(), home.Path());
        EXPECT_EQ(run.status != 0, c.status != 0) << c.what << "\n" << run.err;
        // Each line is counted by itself, so neither the order of the findings nor further output
        // is fixed here.
        for (const std::string& line : c.lines)
            EXPECT_EQ(Count(run.err, line), 1u) << c.what << ": " << line << "in\n" << run.err;
    }
}

TEST(CommandLine, TheManualPageRendersCleanlyAndCoversTheSwitchesStatusesAndFiles)
{
    const wxString page = wxT(QS_SOURCE_DIR "/docs/quillstack.1");
    std::string groff;
    if (qsRunProgram({"sh", "-c", "command -v groff"}, &groff) != 0)
        GTEST_SKIP() << "groff is not installed (scripts/setup installs groff-base)";
    ProgramRun render;
    // -ww turns on all of groff's warnings and -z drops the formatted page, so whatever arrives on
    // standard error is a complaint about the source.
    render.status = qsRunProgram({"groff", "-man", "-ww", "-z", Utf8(page)}, &render.out, &render.err);
    EXPECT_EQ(render.status, 0) << render.All();
    EXPECT_EQ(render.err, "") << "groff warns";
    // The second pass makes the text that is searched. -cbou goes to the terminal driver and turns
    // off colours and overstriking, which would otherwise put control characters inside the words
    // looked for.
    ProgramRun text;
    text.status = qsRunProgram({"env", "MANWIDTH=80", "groff", "-man", "-Tutf8", "-P", "-cbou",
                                Utf8(page)},
                               &text.out, &text.err);
    ASSERT_EQ(text.status, 0) << text.err;
    for (const char* part : {"-r, --rebuild", "-w, --wxhtml", "-c, --chm", "-j, --jobs=N", "-h, --help",
                             "-v, --version", "EXIT STATUS", "QUILLSTACKDIR", "XDG_CONFIG_HOME",
                             "XDG_DATA_HOME", "XDG_CACHE_HOME", "quillstack/quillstack.conf", "quillstack/tags.db",
                             "quillstack/recovery", "quillstack/generation", "~/.Quillstack"})
        EXPECT_NE(text.out.find(part), std::string::npos) << part;
}

TEST(CommandLine, BashCompletesTheSwitchesAndProjectFiles)
{
    const std::string script = QS_SOURCE_DIR "/desktop/bash-completion/quillstack";
    ProgramRun check;
    // bash -n only parses the script, so a syntax error is reported here and not as a puzzling
    // failure of every case.
    check.status = qsRunProgram({"bash", "-n", script}, &check.out, &check.err);
    ASSERT_EQ(check.status, 0) << check.All();

    qsTempDir dir;
    // One project name with a blank and quotes, one with a capital extension, one file that is no
    // project, and one folder. Completion has to offer the first two and the folder, since a
    // project may lie inside it, but not notes.txt.
    for (const wxChar* file : {wxT("Hilfe „neu“.qsx"), wxT("help.QSX"), wxT("notes.txt"),
                               wxT("Kapitel/page.htd")})
    {
        wxFileName::Mkdir(wxPathOnly(dir.File(file)), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        ASSERT_TRUE(qsWriteBytes(dir.File(file), ""));
    }
    const struct
    {
        // The text is evaluated by bash, so '' stands for an empty last word, as after typing a
        // blank. After "--jobs" or "-rwj" that word is the number, so nothing is offered; in "-j 4
        // ''" the number is there already and files follow.
        std::string words;   // the command line so far, the last word being completed
        std::string expected;
    } cases[] = {
        {"quillstack --re", "--rebuild\n"},
        {"quillstack -", "-r\n--rebuild\n-w\n--wxhtml\n-c\n--chm\n-j\n--jobs\n-h\n--help\n-v\n--version\n"},
        {"quillstack --jobs ''", ""},
        {"quillstack -rwj ''", ""},
        {"quillstack -j 4 ''", "Kapitel\nHilfe „neu“.qsx\nhelp.QSX\n"},
        {"quillstack -r ''", "Kapitel\nHilfe „neu“.qsx\nhelp.QSX\n"},
        {"quillstack -w K", "Kapitel\n"},
        {"quillstack -- -", ""},
    };
    for (const auto& c : cases)
    {
        ProgramRun run;
        // Script, folder and words are passed as $0, $1 and $2, which spares quoting them inside
        // the command. "quillstack -j 4 ''" gives four words, so COMP_CWORD becomes 3, the index
        // of the last. With no suggestions printf still prints one empty line, which sed removes
        // so that the output is really empty.
        run.status = qsRunProgram(
            {"bash", "-c",
             "source \"$0\"; cd \"$1\"; eval \"COMP_WORDS=($2)\"; "
             "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _quillstack; "
             "printf '%s\\n' \"${COMPREPLY[@]}\" | sed '/^$/d'",
             script, Utf8(dir.Path()), c.words},
            &run.out, &run.err);
        EXPECT_EQ(run.status, 0) << c.words << "\n" << run.err;
        // Compared as sets: bash lists folders and files in its own order.
        auto sorted = [](std::string text) {
            std::vector<std::string> lines;
            std::istringstream in(text);
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            std::sort(lines.begin(), lines.end());
            return lines;
        };
        EXPECT_EQ(sorted(run.out), sorted(c.expected)) << c.words;
    }
}

TEST(CommandLine, ABatchRunInAFolderThatCannotBeWrittenFailsAtOnceInOneLine)
{
    qsTempDir work;
    qsTempDir home;
    const wxString folder = CopySampleProject(work);
    // Declared after work and therefore destroyed before it: a folder that is still immutable
    // could not be deleted. The attribute holds even for root, but setting it needs rights and a
    // file system that not every machine offers, hence the skip.
    qsImmutable locked(folder);
    if (!locked.IsOk())
        GTEST_SKIP() << "chattr +i is not possible on " << Utf8(folder);
    ProgramRun run = RunProgram({"-r", "-w", "-c", "Taletracks/taletracks.qsx"}, work.Path(),
                                home.Path());
    EXPECT_EQ(run.status, 1) << run.All();
    EXPECT_EQ(run.out, "");
    // Writing into an immutable folder fails with EPERM, not with the EACCES of missing
    // permissions. The wording is fetched from the system, so the test does not depend on its
    // language.
    EXPECT_EQ(run.err, "quillstack: cannot write to the project folder " + Utf8(folder) + ": " +
                           Utf8(wxSysErrorMsgStr(EPERM)) + "\n");
    EXPECT_FALSE(wxFileExists(work.File(wxT("Taletracks/welcome.htm"))));
    EXPECT_EQ(Listing(home.Path()), "");
}

TEST(CommandLine, AnOldSettingsFileIsMovedToTheConfigFolderByTheFirstRun)
{
    qsTempDir work;
    qsTempDir home;
    CopySampleProject(work);
    const std::string old = "[Misc]\nSaveAsXML=1\n[FileHistory]\nfile1=/p/a.qsx\n";
    ASSERT_TRUE(qsWriteBytes(home.File(wxT(".Quillstack")), old));
    // The first turn moves the old file; the second finds the new one in place and has to leave it
    // alone.
    for (int run = 0; run < 2; ++run)
    {
        ProgramRun batch = RunProgram({"-r", "Taletracks/taletracks.qsx"}, work.Path(), home.Path());
        EXPECT_EQ(batch.status, 0) << batch.All();
        // A single path in the listing also proves that the old file is gone and that no copy was
        // kept beside the new one.
        EXPECT_EQ(Listing(home.Path()), Utf8(home.File(wxT(".config/quillstack/quillstack.conf"))) +
                                            "\n")
            << "run " << run;
        EXPECT_EQ(qsReadBytes(home.File(wxT(".config/quillstack/quillstack.conf"))), old);
    }
}

TEST_F(BatchRun, GeneratedFilesThatAreLinksToFilesElsewhereAreNeverWrittenThrough)
{
    // Outputs of "-r -w -c" replaced by links to a writer's files outside
    // the project folder, relative or absolute: a page's output (which stops
    // the generation, as any page that cannot be made does), then the book,
    // the help project file and a header.
    qsTempDir outside;
    // This folder lies inside dir but beside proj, so it is outside the project and still within
    // reach of a relative link.
    ASSERT_TRUE(wxMkdir(dir.File(wxT("anderswo"))));
    struct Link
    {
        wxString output;
        wxString target;
        // The text stored in the link, while target is the same file as the test reaches it. A
        // relative link counts from the folder that holds it, so "../anderswo/seite.htm" in proj
        // leads to dir/anderswo/seite.htm.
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
            // The known text put there before the run has to survive it; a failing status alone
            // would not show that nothing was written through the link.
            EXPECT_EQ(qsReadBytes(l.target), "Arbeit des Schreibers") << l.target;
            EXPECT_NE(run.err.find(Utf8(l.output)), std::string::npos) << l.output << "\n" << run.err;
            // Removes the link and not its target, so the next run meets only its own.
            ASSERT_TRUE(wxRemoveFile(l.output));
        }
    }
    // The pages themselves are made as ever.
    EXPECT_TRUE(wxFileExists(outputs[1]));
}

TEST_F(BatchRun, OneWorkerAndManyWorkersWriteTheSameOutputs)
{
    std::vector<std::string> made[2];
    std::string said[2];
    const char* jobs[2] = {"--jobs=1", "-j8"};
    for (int i = 0; i < 2; ++i)
    {
        ProgramRun run = RunProgram({"-r", "-w", jobs[i], Utf8(projectFile)}, dir.Path(), home.Path());
        EXPECT_EQ(run.status, 0) << run.All();
        // Messages and pages are kept in memory because the second run writes to the same files.
        said[i] = run.err;
        for (const wxString& output : outputs)
            made[i].push_back(qsReadBytes(output));
        EXPECT_TRUE(wxFileExists(Book())) << jobs[i];
    }
    EXPECT_EQ(made[0], made[1]);
    // The messages have to match as a whole, so their order must not depend on which worker
    // finishes first.
    EXPECT_EQ(said[0], said[1]);
    // Two runs that both made empty pages would compare equal; this rules that out for the first
    // page.
    EXPECT_FALSE(made[0].front().empty());
}
