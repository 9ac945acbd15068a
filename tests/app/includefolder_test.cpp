// A relative include folder of the project's preprocessor options ("-I
// shared") is a folder of the project, wherever the program was started:
// a batch run started elsewhere, and a generation in a process whose working
// folder is elsewhere, make what a run started in the project folder makes.
// What lies outside the project stays out of reach.

#include "app/batchfixture.h"
#include "support/envguard.h"
#include "support/zipentries.h"

#include <wx/dir.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace
{
// What a generation made: every output of the project folder and every
// entry of the book.
std::map<std::string, std::string> Made(const wxString& folder)
{
    std::map<std::string, std::string> made;
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, wxEmptyString, wxDIR_FILES);
    for (const wxString& file : files)
    {
        const wxString ext = file.AfterLast(wxT('.'));
        if (ext == wxT("htb"))
            for (const auto& entry : qsZipEntryBytes(file))
                made["book:" + entry.first] = entry.second;
        if (ext == wxT("htm") || ext == wxT("hhc") || ext == wxT("hhp") || ext == wxT("htb"))
            made[Utf8(file.Mid(folder.length()))] = qsReadBytes(file);
    }
    return made;
}

void RemoveOutputs(const wxString& folder)
{
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, wxEmptyString, wxDIR_FILES);
    for (const wxString& file : files)
    {
        const wxString ext = file.AfterLast(wxT('.'));
        if (ext == wxT("htm") || ext == wxT("hhc") || ext == wxT("hhp") || ext == wxT("htb"))
            wxRemoveFile(file);
    }
}

// Puts the working folder back however a test ends.
class WorkingFolderGuard
{
public:
    WorkingFolderGuard() : m_was(wxGetCwd()) {}
    ~WorkingFolderGuard() { wxSetWorkingDirectory(m_was); }

private:
    wxString m_was;
};
} // namespace

class IncludeFolder : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        fixedTime.reset(new qsEnvGuard(wxT("SOURCE_DATE_EPOCH"), &epoch));
        // Where the program is started: it has a "shared" folder of its own,
        // which the project's options never mean.
        elsewhere = dir.File(wxT("Anders wo"));
        outside = dir.File(wxT("drau\u00dfen"));
        for (const wxString& folder : {elsewhere, elsewhere + wxT("/shared"), outside})
            ASSERT_TRUE(wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL));
        ASSERT_TRUE(qsWriteBytes(elsewhere + wxT("/shared/fuss.inc"), "<P>vom Startordner</P>\n"));
        ASSERT_TRUE(qsWriteBytes(outside + wxT("/fuss.inc"), "<P>von aussen</P>\n"));
    }

    void TearDown() override
    {
        fixedTime.reset();
        HelpFixture::TearDown();
    }

    // A project whose one page includes the file include with the options
    // given; its folder holds shared/fuß.inc, a link "verweis" to the folder
    // outside and a link shared/hinaus.inc to the file there.
    wxString MakeProject(const wxString& name, const wxString& options, const wxString& include)
    {
        heProject* project = NewProject(name + wxT("/projekt.qsx"));
        EXPECT_NE(project, nullptr);
        if (!project)
            return wxString();
        const wxString folder = project->GetProjectFolder();
        EXPECT_TRUE(wxMkdir(folder + wxT("/shared")));
        EXPECT_TRUE(qsWriteBytes(folder + wxT("/shared/fuss.inc"),
                                 "<P>Fusszeile \xe2\x80\x9e" "F\xc3\xbc\xc3\x9f" "e\xe2\x80\x9c \xe5\x85\xb1\xe4\xba\xab</P>\n"));
        EXPECT_EQ(symlink(outside.fn_str(), (folder + wxT("/verweis")).fn_str()), 0);
        EXPECT_EQ(symlink((outside + wxT("/fuss.inc")).fn_str(), (folder + wxT("/shared/hinaus.inc")).fn_str()),
                  0);
        project->m_customPreprocessorOptions = options;
        heTextEditorDocument* page = AddPage(project->GetHelpRootNode(), wxT("Seite \u201eeins\u201c"),
                                             wxT("<P>Anfang</P>\n#include \"") + include + wxT("\"\n<P>Ende</P>\n"));
        EXPECT_NE(page, nullptr);
        if (page)
            page->SetDefaultPage(true);
        EXPECT_TRUE(project->Save());
        const wxString file = project->GetFilename();
        EXPECT_TRUE(manager->Close(true));
        return file;
    }

    const wxString epoch = wxT("1700000000");
    std::unique_ptr<qsEnvGuard> fixedTime;
    wxString elsewhere, outside;
    qsTempDir home;
};

TEST_F(IncludeFolder, ARelativeIncludeFolderIsTheProjectsWhereverTheProgramWasStarted)
{
    const wxString projectFile = MakeProject(wxT("Hilfe \u00dcber"), wxT("-I shared"), wxT("fuss.inc"));
    const wxString folder = wxPathOnly(projectFile);

    // Started in the project folder, as the manual's example assumes.
    ProgramRun there = RunProgram({"-r", "-w", "projekt.qsx"}, folder, home.Path());
    ASSERT_EQ(there.status, 0) << there.All();
    const std::map<std::string, std::string> expected = Made(folder);
    ASSERT_NE(expected.find("book:projekt.hhc"), expected.end());
    bool included = false;
    for (const auto& made : expected)
        included = included || made.second.find("Fusszeile") != std::string::npos;
    ASSERT_TRUE(included) << "the page holds the included file";

    const wxString cLocale = wxT("C");
    for (bool plainLocale : {false, true})
    {
        SCOPED_TRACE(plainLocale ? "LC_ALL=C" : "the locale of the tests");
        qsEnvGuard locale(wxT("LC_ALL"), plainLocale ? &cLocale : nullptr);
        RemoveOutputs(folder);
        ProgramRun started = RunProgram({"-r", "-w", Utf8(projectFile)}, elsewhere, home.Path());
        EXPECT_EQ(started.status, 0) << started.All();
        EXPECT_EQ(started.err, there.err);
        EXPECT_EQ(Made(folder), expected);
    }

    // In this process, its working folder elsewhere: the window's generation.
    RemoveOutputs(folder);
    {
        WorkingFolderGuard keep;
        ASSERT_TRUE(wxSetWorkingDirectory(elsewhere));
        heProject* project = pmCheckedCast<heProject>(manager->Open(projectFile, false));
        ASSERT_NE(project, nullptr);
        EXPECT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString));
        EXPECT_TRUE(manager->Close(true));
    }
    EXPECT_EQ(Made(folder), expected);
}

TEST_F(IncludeFolder, WhatLiesOutsideTheProjectStaysOutOfReachWhereverTheProgramWasStarted)
{
    const struct
    {
        const char* what;
        wxString options;
        wxString include;
    } cases[] = {
        {"a folder beside the project", wxT("-I ../drau\u00dfen"), wxT("fuss.inc")},
        {"a folder of the project that is a link leading out", wxT("-I verweis"), wxT("fuss.inc")},
        {"a file of the include folder that is a link leading out", wxT("-I shared"), wxT("hinaus.inc")},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const wxString projectFile = MakeProject(wxString::Format(wxT("Fall %d"), ++n), c.options, c.include);
        const wxString folder = wxPathOnly(projectFile);
        for (const wxString& cwd : {folder, elsewhere})
        {
            RemoveOutputs(folder);
            ProgramRun run = RunProgram({"-r", "-w", Utf8(projectFile)}, cwd, home.Path());
            EXPECT_NE(run.status, 0) << run.All();
            EXPECT_NE(run.err.find("outside the project folder"), std::string::npos) << run.err;
            for (const auto& made : Made(folder))
            {
                EXPECT_EQ(made.second.find("von aussen"), std::string::npos) << made.first;
                EXPECT_EQ(made.second.find("vom Startordner"), std::string::npos) << made.first;
            }
        }
    }
}
