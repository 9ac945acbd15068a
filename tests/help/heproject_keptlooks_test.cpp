// In the window a generation answers its looks at files from what it kept,
// told by the kernel what changed: whatever another program does to the
// project between two generations, every output and the book come out as a
// generation from scratch makes them, also where the kernel is not trusted.

#include "framework/pmlistof.h"
#include "generate/heworkers.h"
#include "generate/hefilelooks.h"
#include "generate/hepagerun.h"
#include "help/heproject.h"
#include "help/texteditor.h"
#include "helpfixture.h"

#include "support/envguard.h"
#include "support/logcapture.h"

#include <wx/dir.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
std::string Quoted(const wxString& path)
{
    return "'" + std::string(path.fn_str()) + "'";
}

void Shell(const std::string& command)
{
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The modification time of path as touch -d takes it.
std::string TimeOf(const wxString& path)
{
    struct stat st;
    if (lstat(path.fn_str(), &st) != 0)
        return "@0";
    char when[64];
    std::snprintf(when, sizeof when, "@%lld.%09ld", static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec);
    return when;
}
} // namespace

class KeptLooks : public HelpFixture, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        heFileLooks::SetTrustAll(GetParam());
        // The project is reached through a link to its folder, as a writer
        // may keep versions of it side by side.
        real = dir.File(wxT("Projekt „Blick“ äö 看"));
        folder = dir.File(wxT("Zugang ’aktuell’"));
        ASSERT_TRUE(wxMkdir(real));
        ASSERT_EQ(symlink(wxFileName(real).GetFullName().fn_str(), folder.fn_str()), 0);
        project = NewProject(wxT("Zugang ’aktuell’/Hilfe 帮助.qsx"));
        ASSERT_NE(project, nullptr);
        for (int i = 0; i < 12; ++i)
        {
            heTextEditorDocument* page =
                AddPage(project->GetHelpRootNode(), wxString::Format(wxT("Seite „%d“ 第%d页"), i, i),
                        wxString::Format(wxT("<P>Seite %02d: „Grüße“ 你好</P>\n"), i));
            ASSERT_NE(page, nullptr);
            pages.push_back(page);
        }
        ASSERT_TRUE(project->Save());
        // Opened again, as a writer finds it: the pages' texts are read
        // from their files, not held.
        const wxString file = project->GetFilename();
        ASSERT_TRUE(manager->Close(true));
        project = pmCheckedCast<heProject>(manager->Open(file, false));
        ASSERT_NE(project, nullptr);
        pages.clear();
        for (pmDocument* doc : pmListOf<pmDocument>(project->GetHelpRootNode()->GetChildren()))
            if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc))
                pages.push_back(page);
        ASSERT_EQ(pages.size(), 12u);
        book = folder + wxT("/Hilfe 帮助.htb");
    }

    void TearDown() override
    {
        heFileLooks::SetTrustAll(true);
        HelpFixture::TearDown();
    }

    bool Generate()
    {
        qsLogCapture log;
        const bool ok = project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString);
        log.Text();
        return ok;
    }

    // The outputs and the book, by name.
    std::map<wxString, std::string> Made() const
    {
        std::map<wxString, std::string> made;
        wxArrayString files;
        wxDir::GetAllFiles(folder, &files, wxT("*.htm"), wxDIR_FILES);
        for (const wxString& file : files)
            made[file] = qsReadBytes(file);
        made[book] = qsReadBytes(book);
        return made;
    }

    std::map<wxString, std::string> FromScratch()
    {
        wxArrayString files;
        wxDir::GetAllFiles(folder, &files, wxT("*.htm"), wxDIR_FILES);
        for (const wxString& file : files)
            wxRemoveFile(file);
        wxRemoveFile(book);
        project->ForgetPageOutputs();
        EXPECT_TRUE(Generate());
        return Made();
    }

    // A source written again with the same length, its time put back.
    void Rewrite(size_t page, const std::string& from, const std::string& to, bool rename)
    {
        const wxString source = pages[page]->GetFullPath();
        const std::string when = TimeOf(source);
        if (rename)
            Shell("sed 's/" + from + "/" + to + "/' " + Quoted(source) + " >" + Quoted(folder + wxT("/neu.tmp")) +
                  " && mv " + Quoted(folder + wxT("/neu.tmp")) + " " + Quoted(source));
        else
            Shell("sed 's/" + from + "/" + to + "/' " + Quoted(source) + " >" + Quoted(folder + wxT("/neu.tmp")) +
                  " && dd if=" + Quoted(folder + wxT("/neu.tmp")) + " of=" + Quoted(source) +
                  " conv=notrunc status=none && rm " + Quoted(folder + wxT("/neu.tmp")));
        Shell("touch -d " + when + " " + Quoted(source));
    }

    wxString real, folder, book;
    heProject* project = nullptr;
    std::vector<heTextEditorDocument*> pages;
    JobsGuard jobsGuard;
};

TEST_P(KeptLooks, AfterChangesByAnotherProgramTheOutputsAreAsFromScratch)
{
    const wxString epoch = wxT("1700000000");
    qsEnvGuard fixedTime(wxT("SOURCE_DATE_EPOCH"), &epoch);
    heSetGenerationJobs(4);
    ASSERT_TRUE(Generate());
    const wxString copy = dir.File(wxT("Kopie „B“ 副本"));
    const struct
    {
        const char* what;
        std::function<void()> change;
        const char* expected;   // in some output afterwards
    } cases[] = {
        {"a source written in place, its size and time kept", [&] { Rewrite(1, "Seite 01", "SEITE 01", false); },
         "SEITE 01"},
        {"a source replaced by a rename, its size and time kept", [&] { Rewrite(2, "Seite 02", "SEITE 02", true); },
         "SEITE 02"},
        {"an output deleted", [&] { Shell("rm " + Quoted(pages[3]->GetOutputHtmlFilename())); }, "Seite 03"},
        {"the link to the project folder re-pointed to a changed copy",
         [&] {
             Shell("cp -a " + Quoted(real) + " " + Quoted(copy));
             const wxString source = copy + wxT("/") + wxFileName(pages[4]->GetFullPath()).GetFullName();
             const std::string when = TimeOf(source);
             Shell("sed -i 's/Seite 04/KOPIE 04/' " + Quoted(source) + " && touch -d " + when + " " + Quoted(source));
             Shell("ln -sfn " + Quoted(wxFileName(copy).GetFullName()) + " " + Quoted(folder));
         },
         "KOPIE 04"},
        {"the project folder renamed away, changed and renamed back",
         [&] {
             const wxString away = dir.File(wxT("weg"));
             Shell("mv " + Quoted(copy) + " " + Quoted(away));
             const wxString source = away + wxT("/") + wxFileName(pages[5]->GetFullPath()).GetFullName();
             Shell("sed -i 's/Seite 05/WEG.. 05/' " + Quoted(source));
             Shell("mv " + Quoted(away) + " " + Quoted(copy));
         },
         "WEG.. 05"},
        {"the book replaced by a copy of itself", [&] {
             Rewrite(6, "Seite 06", "SEITE 06", false);
             Shell("cp " + Quoted(book) + " " + Quoted(book + wxT(".alt")) + " && mv " + Quoted(book + wxT(".alt")) +
                   " " + Quoted(book));
         },
         "SEITE 06"},
        {"the book replaced by garbage", [&] { Shell("head -c 3000 /dev/zero >" + Quoted(book)); }, "Seite 07"},
        // A backup copied back by hand is no book this program left: an
        // output changed since, its size kept, is not taken from it.
        {"an older book copied back after a page changed, its size kept",
         [&] {
             Shell("cp " + Quoted(book) + " " + Quoted(book + wxT(".alt")));
             Rewrite(9, "Seite 09", "SEITE 09", false);
             ASSERT_TRUE(Generate());
             Shell("cp " + Quoted(book + wxT(".alt")) + " " + Quoted(book) + " && rm " + Quoted(book + wxT(".alt")));
         },
         "SEITE 09"},
    };
    for (const auto& c : cases)
    {
        c.change();
        ASSERT_TRUE(Generate()) << c.what;
        const std::map<wxString, std::string> made = Made();
        bool found = false;
        for (const auto& file : made)
            found = found || file.second.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << c.what;
        EXPECT_TRUE(made == FromScratch()) << c.what;
    }

    // An output a folder took the place of cannot be made, as from scratch.
    const wxString output = pages[8]->GetOutputHtmlFilename();
    Shell("rm " + Quoted(output) + " && mkdir " + Quoted(output));
    EXPECT_FALSE(Generate());
    Shell("rmdir " + Quoted(output));
    ASSERT_TRUE(Generate());
    const std::map<wxString, std::string> made = Made();
    EXPECT_TRUE(made == FromScratch());
}

INSTANTIATE_TEST_SUITE_P(TrustedOrNot, KeptLooks, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "KernelTrusted" : "KernelNotTrusted";
                         });
