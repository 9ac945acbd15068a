// A folder of the project swapped with a link to a folder elsewhere, as fast
// as another thread can (renameat2 with RENAME_EXCHANGE), while 2,000 pages
// are saved and while the command line rebuilds the pages and writes the
// book: nothing outside the project changes, and the save either stands
// whole, every page new, or is refused whole and says so, every page as it
// was and still unsaved.

#include "app/batchfixture.h"

#include "framework/pmlistof.h"
#include "framework/pmsavecommit.h"
#include "utils/heldfolder.h"

#include <atomic>
#include <fcntl.h>
#include <stdio.h>
#include <thread>
#include <unistd.h>

namespace
{
const int kPages = 2000;

// Swaps two names back and forth on a thread of its own while it lives;
// the names stand as they were when it ends.
class Swapper
{
public:
    Swapper(const wxString& first, const wxString& second) : m_first(Utf8(first)), m_second(Utf8(second))
    {
        m_thread = std::thread([this] {
            while (!m_stop.load())
                if (renameat2(AT_FDCWD, m_first.c_str(), AT_FDCWD, m_second.c_str(), RENAME_EXCHANGE) == 0)
                    ++m_swaps;
        });
    }
    ~Swapper()
    {
        m_stop.store(true);
        m_thread.join();
        if (m_swaps % 2)
            renameat2(AT_FDCWD, m_first.c_str(), AT_FDCWD, m_second.c_str(), RENAME_EXCHANGE);
    }
    long Swaps() const { return m_swaps; }

private:
    std::string m_first, m_second;
    std::atomic<bool> m_stop{false};
    long m_swaps = 0;
    std::thread m_thread;
};

class FolderSwapRace : public HelpFixture
{
protected:
    // A saved project in "Projekt „Ü“" whose pages lie in kapitel/, beside
    // a link to a folder outside the project holding a page file and a
    // file of someone else's.
    void SetUp() override
    {
        HelpFixture::SetUp();
        services.settings[wxT("General/LeaveProjectBackups")] = true;
        project = NewProject(wxT("Projekt „Ü“/hilfe.qsx"));
        ASSERT_TRUE(project);
        folder = project->GetProjectFolder();
        for (int n = 0; n < kPages; ++n)
        {
            auto* page = pmCheckedCast<heTextEditorDocument>(manager->CreateNewDocument(
                wxString::Format(wxT("Seite %d „Ü“"), n), pageTemplate, project->GetHelpRootNode(), nullptr,
                wxEmptyString));
            ASSERT_TRUE(page);
            const wxString file = wxString::Format(wxT("kapitel/seite-%04d.htd"), n);
            ASSERT_TRUE(project->RenameDocumentFile(page->GetFilename(), file));
            page->SetFilename(file);
            pages.push_back(page);
        }
        Edit(wxT("alt"));
        ASSERT_TRUE(project->Save());
        elsewhere = dir.File(wxT("anderswo"));
        ASSERT_TRUE(wxMkdir(elsewhere));
        ASSERT_TRUE(qsWriteBytes(elsewhere + wxT("/seite-0000.htd"), "fremd"));
        ASSERT_TRUE(qsWriteBytes(elsewhere + wxT("/notiz.txt"), "nicht anfassen"));
        link = folder + wxT("/kapitel-link");
        ASSERT_EQ(symlink(Utf8(elsewhere).c_str(), Utf8(link).c_str()), 0);
    }

    void Edit(const wxString& version)
    {
        int n = 0;
        for (heTextEditorDocument* page : pages)
        {
            page->Load();
            page->SetText(Text(version, n++));
            page->SetModified(true);
            page->Save();
        }
    }

    static wxString Text(const wxString& version, int n)
    {
        return wxString::Format(wxT("<p>%s %d: „Grenzen“ 中文</p>"), version, n);
    }

    // How many page files hold the text of version.
    int PagesHolding(const wxString& version) const
    {
        int holding = 0;
        for (int n = 0; n < kPages; ++n)
            holding += qsReadBytes(folder + wxString::Format(wxT("/kapitel/seite-%04d.htd"), n)) ==
                       Utf8(Text(version, n));
        return holding;
    }

    heProject* project = nullptr;
    std::vector<heTextEditorDocument*> pages;
    wxString folder, elsewhere, link;
};
} // namespace

TEST_F(FolderSwapRace, ASaveStandsWholeOrIsRefusedWholeAndNothingOutsideChanges)
{
    const auto outside = qsFilesUnder(elsewhere);
    wxString version = wxT("alt");
    int saved = 0, refused = 0;
    for (int round = 0; round < 4; ++round)
    {
        // The kernel's way and the step-by-step way take turns.
        qsHeldFolder::SetKernelResolution(round % 2 == 0);
        SCOPED_TRACE(round % 2 == 0 ? "openat2" : "openat");
        SCOPED_TRACE(round);
        const wxString next = wxString::Format(wxT("neu %d"), round);
        Edit(next);
        const std::string index = qsReadBytes(project->GetFilename());
        const size_t asked = prompter->Asked().size();
        prompter->SetDefaultAnswer(wxCANCEL);
        bool ok;
        {
            Swapper swapping(folder + wxT("/kapitel"), link);
            ok = project->Save();
            EXPECT_GT(swapping.Swaps(), 0);
        }
        prompter->SetDefaultAnswer(wxNO);
        EXPECT_EQ(qsFilesUnder(elsewhere), outside);
        EXPECT_FALSE(wxFileExists(pmSaveCommit::GetRecordName(project->GetFilename())));
        if (ok)
        {
            ++saved;
            EXPECT_EQ(PagesHolding(next), kPages);
            EXPECT_FALSE(project->IsModified());
            version = next;
        }
        else
        {
            ++refused;
            // Said, and nothing of it on disk: the index and every page as
            // at the last save, the new text still unsaved here.
            ASSERT_GT(prompter->Asked().size(), asked);
            EXPECT_NE(prompter->Asked().back().message.Find(wxT("link")), wxNOT_FOUND)
                << prompter->Asked().back().message;
            EXPECT_EQ(PagesHolding(version), kPages);
            EXPECT_EQ(qsReadBytes(project->GetFilename()), index);
            EXPECT_TRUE(project->IsModified());
            EXPECT_EQ(project->GetStoredContent().size(), size_t(kPages));
        }
    }
    qsHeldFolder::SetKernelResolution(true);
    std::printf("saves that stood: %d, refused: %d\n", saved, refused);
    // Once the swapping stops the save goes through.
    ASSERT_TRUE(project->Save());
    EXPECT_EQ(PagesHolding(wxT("neu 3")), kPages);
}

TEST_F(FolderSwapRace, TheCommandLineWritesNoOutputOutsideAndSaysWhenItFails)
{
    project->SetModified(false);
    const wxString index = project->GetFilename();
    ASSERT_TRUE(manager->CloseProject());
    const auto outside = qsFilesUnder(elsewhere);
    const wxString home = dir.File(wxT("home"));
    ASSERT_TRUE(wxMkdir(home));
    int whole = 0, failed = 0;
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        ProgramRun run;
        {
            Swapper swapping(folder + wxT("/kapitel"), link);
            run = RunProgram({"-r", "-w", Utf8(index)}, dir.Path(), home, false, true);
            EXPECT_GT(swapping.Swaps(), 0);
        }
        EXPECT_EQ(qsFilesUnder(elsewhere), outside) << run.err;
        // Whole, or said.
        if (run.status == 0)
        {
            ++whole;
            for (int n = 0; n < kPages; n += 97)
            {
                const std::string output =
                    qsReadBytes(folder + wxString::Format(wxT("/kapitel/seite-%04d.htm"), n));
                EXPECT_NE(output.find(Utf8(Text(wxT("alt"), n))), std::string::npos) << n;
            }
        }
        else
        {
            ++failed;
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find("quillstack:"), std::string::npos) << run.err;
        }
    }
    std::printf("runs that stood: %d, failed and said so: %d\n", whole, failed);
}
