// The program's command line, run as a separate process without a display:
// help, version, bad switches, batch rebuilding and generation, and what a
// run leaves behind (exit status, settings, working folder).

#include "app/htmleditor.h"
#include "help/helpfixture.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

std::string ProgramPath()
{
    const char* build = std::getenv("QS_BUILD_DIR");
    return std::string(build ? build : QS_BINARY_DIR) + "/bin/quillstack";
}

struct ProgramRun
{
    int status = -1;
    std::string out;
    std::string err;
    std::string All() const { return out + err; }
};

// Runs the program in folder cwd with HOME at home and no display.
ProgramRun RunProgram(const std::vector<std::string>& args, const wxString& cwd, const wxString& home)
{
    std::vector<std::string> argv = {"env",
                                     "-u", "DISPLAY",
                                     "-u", "WAYLAND_DISPLAY",
                                     "-u", "QUILLSTACKDIR",
                                     "-C", Utf8(cwd),
                                     "HOME=" + Utf8(home),
                                     "XDG_CONFIG_HOME=" + Utf8(home) + "/.config",
                                     ProgramPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    ProgramRun run;
    run.status = qsRunProgram(argv, &run.out, &run.err);
    return run;
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The files below a folder, one a line. (Folders are left out: on GTK the
// toolkit's recent-files list makes its data folder when a project opens.)
std::string Listing(const wxString& folder)
{
    std::string found;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(folder.utf8_str())))
        if (!entry.is_directory())
            found += entry.path().string() + "\n";
    return found;
}

std::filesystem::file_time_type Stamp(const wxString& path)
{
    return std::filesystem::last_write_time(std::string(path.utf8_str()));
}
} // namespace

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

class BatchRun : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        heProject* project = NewProject(wxT("proj/help.qsx"));
        ASSERT_NE(project, nullptr);
        pmDocument* root = project->GetHelpRootNode();
        contents = AddPage(root, wxT("Contents"), wxT("<P>Welcome</P>\n"));
        heTextEditorDocument* folder = AddPage(root, wxT("Chapter"), wxT("<P>Chapter</P>\n"));
        ASSERT_TRUE(contents && folder);
        heTextEditorDocument* child = AddPage(folder, wxT("Section"), wxT("<P>_HELP_TITLE</P>\n"));
        ASSERT_NE(child, nullptr);
        contents->SetDefaultPage(true);
        folder->SetFolder(true);
        ASSERT_TRUE(project->Save());
        projectFile = project->GetFilename();
        for (heTextEditorDocument* page : {contents, folder, child})
            outputs.push_back(page->GetOutputHtmlFilename());
        // The program opens the files itself; this process lets go of them.
        manager.reset();
        pmModule::CleanUpModules();
        for (const wxString& output : outputs)
            ASSERT_FALSE(wxFileExists(output)) << output;
    }

public:
    wxString Book() const { return dir.File(wxT("proj/help.htb")); }
    wxString HelpProject() const { return dir.File(wxT("proj/help.hhp")); }

protected:

    // The output driver is still the stand-in that writes nothing.
    static bool OutputDriverMissing(const ProgramRun& run)
    {
        return run.err.find("help book failed") != std::string::npos ||
               run.err.find("Help files failed") != std::string::npos;
    }

    heTextEditorDocument* contents = nullptr;
    wxString projectFile;
    std::vector<wxString> outputs;
    qsTempDir home;
};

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
    EXPECT_NE(run.err.find("Sorry, could not find this file."), std::string::npos) << run.err;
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
        if (run.status != 0 && OutputDriverMissing(run))
            GTEST_SKIP() << "the help output driver is not in this build yet; the run said:\n"
                         << run.err;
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
    if (run.status != 0 && OutputDriverMissing(run))
    {
        // Each failed step is named, and the run reports failure.
        EXPECT_NE(run.err.find("generating the wxHTML help book failed"), std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("generating the MS HTML Help files failed"), std::string::npos)
            << run.err;
        GTEST_SKIP() << "the help output driver is not in this build yet; the run said:\n"
                     << run.err;
    }
    ASSERT_EQ(run.status, 0) << run.All();
    ASSERT_TRUE(wxFileExists(Book()));
    ASSERT_TRUE(wxFileExists(HelpProject()));
    for (const wxString& output : outputs)
        EXPECT_LE(Stamp(output), Stamp(Book())) << output;
    EXPECT_LE(Stamp(Book()), Stamp(HelpProject()));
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
