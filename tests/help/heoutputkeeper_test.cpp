// A generation the writer cancels leaves the previous outputs whole: the
// keeper puts back what the writers replaced and removes what they made,
// and a progress that says stop ends the page walk.

#include "help/heids.h"
#include "helpfixture.h"

#include "generate/heoutputkeeper.h"
#include "help/heprogress.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Everything in a folder: name and bytes.
std::map<wxString, std::string> Contents(const wxString& folder)
{
    std::map<wxString, std::string> files;
    wxArrayString names;
    wxDir::GetAllFiles(folder, &names, wxEmptyString, wxDIR_FILES);
    for (const wxString& name : names)
        files[wxFileName(name).GetFullName()] = qsReadBytes(name);
    return files;
}

// Says stop at a given step and keeps the words of every step.
class StoppingProgress : public heProgress
{
public:
    explicit StoppingProgress(size_t stopAt) : m_stopAt(stopAt) {}
    bool Update(size_t done, size_t total, const std::function<wxString()>& what) override
    {
        steps.push_back(wxString::Format(wxT("%zu/%zu %s"), done, total, what()));
        return steps.size() < m_stopAt;
    }
    std::vector<wxString> steps;

private:
    size_t m_stopAt;
};
} // namespace

TEST(HeOutputKeeper, RestorePutsBackWhatWasReplacedAndRemovesWhatWasMade)
{
    qsTempDir dir;
    const wxString old = dir.File(wxT("old.htm"));
    const wxString made = dir.File(wxT("made.htm"));
    ASSERT_TRUE(qsWriteBytes(old, "previous"));
    {
        heOutputKeeper keeper;
        heKeepPreviousOutput(old);
        ASSERT_TRUE(qsWriteBytes(old + wxT(".new"), "new"));
        ASSERT_TRUE(wxRenameFile(old + wxT(".new"), old));   // as the writers replace a file
        heKeepPreviousOutput(made);
        ASSERT_TRUE(qsWriteBytes(made, "made"));
        heKeepPreviousOutput(old);   // noted once: the first content is what comes back
        ASSERT_TRUE(qsWriteBytes(old, "newer"));
        EXPECT_TRUE(keeper.Restore());
    }
    const std::map<wxString, std::string> expected = {{wxT("old.htm"), "previous"}};
    EXPECT_EQ(Contents(dir.Path()), expected);
}

TEST(HeOutputKeeper, WithoutRestoreTheNewFilesStandAndNothingIsLeftBehind)
{
    qsTempDir dir;
    const wxString old = dir.File(wxT("old.htm"));
    ASSERT_TRUE(qsWriteBytes(old, "previous"));
    {
        heOutputKeeper keeper;
        heKeepPreviousOutput(old);
        ASSERT_TRUE(qsWriteBytes(old + wxT(".new"), "new"));
        ASSERT_TRUE(wxRenameFile(old + wxT(".new"), old));
    }
    // Outside a keeper nothing is noted.
    heKeepPreviousOutput(old);
    const std::map<wxString, std::string> expected = {{wxT("old.htm"), "new"}};
    EXPECT_EQ(Contents(dir.Path()), expected);
}

TEST(HeOutputKeeper, OutputsWrittenThroughTheKeeperComeBackOrStand)
{
    for (const bool restore : {true, false})
    {
        SCOPED_TRACE(restore ? "restored" : "not restored");
        qsTempDir dir;
        qsTempDir elsewhere;
        const wxString old = dir.File(wxT("old.htm"));
        const wxString made = dir.File(wxT("made.htm"));
        const wxString link = dir.File(wxT("link.htm"));
        const wxString outside = elsewhere.File(wxT("outside.htm"));
        ASSERT_TRUE(qsWriteBytes(old, "previous"));
        ASSERT_TRUE(qsWriteBytes(outside, "outside"));
        ASSERT_EQ(symlink(outside.utf8_str(), link.utf8_str()), 0);
        {
            heOutputKeeper keeper;
            EXPECT_EQ(heWriteKeptOutput(old, "new", 3), pmWRITE_DONE);
            EXPECT_EQ(heWriteKeptOutput(made, "made", 4), pmWRITE_DONE);
            EXPECT_EQ(heWriteKeptOutput(old, "newer", 5), pmWRITE_DONE);
            EXPECT_EQ(heWriteKeptOutput(link, "replaced", 8), pmWRITE_DONE);
            // A file that cannot be written keeps nothing and puts nothing back.
            EXPECT_NE(heWriteKeptOutput(dir.File(wxT("missing/page.htm")), "x", 1), pmWRITE_DONE);
            if (restore)
            {
                EXPECT_TRUE(keeper.Restore());
            }
        }
        wxArrayString names;
        wxDir::GetAllFiles(dir.Path(), &names, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
        if (restore)
        {
            EXPECT_EQ(names.size(), 2u);
            EXPECT_EQ(qsReadBytes(old), "previous");
            EXPECT_FALSE(wxFileExists(made));
            char target[4096] = {};
            ASSERT_GT(readlink(link.utf8_str(), target, sizeof(target) - 1), 0);
            EXPECT_EQ(wxString::FromUTF8(target), outside);
        }
        else
        {
            EXPECT_EQ(names.size(), 3u);
            EXPECT_EQ(qsReadBytes(old), "newer");
            EXPECT_EQ(qsReadBytes(made), "made");
            EXPECT_EQ(qsReadBytes(link), "replaced");
        }
        EXPECT_EQ(qsReadBytes(outside), "outside");
    }

    // Outside a keeper the file is just written.
    qsTempDir dir;
    EXPECT_EQ(heWriteKeptOutput(dir.File(wxT("page.htm")), "page", 4), pmWRITE_DONE);
    EXPECT_EQ(Contents(dir.Path()), (std::map<wxString, std::string>{{wxT("page.htm"), "page"}}));
}

namespace
{
// Every name below folder (links to folders followed) that holds ".tmp-",
// or that begins with a dot when hidden is set.
wxArrayString Leftovers(const wxString& folder, bool hidden)
{
    wxArrayString names;
    wxDir::GetAllFiles(folder, &names, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    wxArrayString found;
    for (const wxString& name : names)
    {
        const wxString relative = name.Mid(folder.length());
        if (relative.Contains(wxT(".tmp-")) || (hidden && relative.Contains(wxT("/."))))
            found.Add(relative);
    }
    return found;
}
} // namespace

TEST(HeOutputKeeper, KeptCopiesAreOutOfTheWritersSightWhenTheKeeperEnds)
{
    // Enough outputs that their copies are deleted in the background, in
    // the project folder, a folder of it, and a folder link to another file
    // system (where they cannot be hidden, so they go at once).
    struct stat tmpStat, shmStat;
    const bool otherFileSystem = stat("/dev/shm", &shmStat) == 0 && S_ISDIR(shmStat.st_mode) &&
                                 stat(wxFileName::GetTempDir().fn_str(), &tmpStat) == 0 &&
                                 shmStat.st_dev != tmpStat.st_dev && access("/dev/shm", W_OK) == 0;
    for (const bool hide : {true, false})
    {
        SCOPED_TRACE(hide ? "hidden in the project folder" : "with nowhere to hide them");
        qsTempDir base;
        const wxString project = base.File(wxT("Projekt „Grüße“ 帮助"));
        ASSERT_TRUE(wxFileName::Mkdir(project + wxT("/Kapitel Eins"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        std::string elsewhere;
        if (otherFileSystem)
        {
            char made[] = "/dev/shm/qs-keeper-XXXXXX";
            ASSERT_TRUE(mkdtemp(made));
            elsewhere = made;
            ASSERT_EQ(symlink(made, (project + wxT("/verlinkt")).fn_str()), 0);
        }
        std::vector<wxString> outputs;
        for (int i = 0; i < 300; ++i)
            outputs.push_back(project + wxString::Format(wxT("/Seite %d.htm"), i));
        for (int i = 0; i < 50; ++i)
            outputs.push_back(project + wxString::Format(wxT("/Kapitel Eins/Seite %d.htm"), i));
        for (int i = 0; otherFileSystem && i < 20; ++i)
            outputs.push_back(project + wxString::Format(wxT("/verlinkt/Seite %d.htm"), i));
        for (const wxString& output : outputs)
            ASSERT_TRUE(qsWriteBytes(output, "previous"));
        {
            heOutputKeeper keeper(hide ? project : base.File(wxT("missing")));
            for (const wxString& output : outputs)
                ASSERT_EQ(heWriteKeptOutput(output, "new", 3), pmWRITE_DONE);
            EXPECT_FALSE(Leftovers(project, false).empty()) << "nothing was kept";
        }
        // At once: what the writer sees is the new outputs alone.
        wxArrayString left = Leftovers(project, !hide);
        EXPECT_TRUE(left.empty()) << wxJoin(left, wxT('\n'), 0);
        for (const wxString& output : outputs)
            EXPECT_EQ(qsReadBytes(output), "new") << output;
        // Once deleted, the hidden folder is gone too.
        heWaitForDiscardedOutputs();
        left = Leftovers(project, true);
        EXPECT_TRUE(left.empty()) << wxJoin(left, wxT('\n'), 0);
        if (!elsewhere.empty())
            wxFileName::Rmdir(wxString(elsewhere.c_str(), wxConvFile), wxPATH_RMDIR_RECURSIVE);
    }
}

TEST(HeOutputKeeper, WhatAKilledRunLeftHiddenGoesWithTheNextDiscard)
{
    // A run killed while its copies were being deleted left its hidden
    // folder; the next run that hides copies deletes it too, and nothing
    // else of that look: a link of the name, a folder with a longer name.
    qsTempDir project;
    qsTempDir elsewhere;
    const wxString stale = project.File(wxT(".qs-discard-Ab3x9Q"));
    ASSERT_TRUE(wxFileName::Mkdir(stale));
    for (const char* name : {"0", "1", "17"})
        ASSERT_TRUE(qsWriteBytes(stale + wxT("/") + name, "old copy"));
    ASSERT_TRUE(wxFileName::Mkdir(elsewhere.File(wxT("kept"))));
    ASSERT_TRUE(qsWriteBytes(elsewhere.File(wxT("kept/0")), "not ours"));
    ASSERT_EQ(symlink(elsewhere.File(wxT("kept")).fn_str(), project.File(wxT(".qs-discard-LiNk00")).fn_str()), 0);
    const wxString longer = project.File(wxT(".qs-discard-notes-of-mine"));
    ASSERT_TRUE(wxFileName::Mkdir(longer));
    ASSERT_TRUE(qsWriteBytes(longer + wxT("/0"), "mine"));
    const wxString page = project.File(wxT("seite.htm"));
    ASSERT_TRUE(qsWriteBytes(page, "previous"));
    {
        heOutputKeeper keeper(project.Path());
        ASSERT_EQ(heWriteKeptOutput(page, "new", 3), pmWRITE_DONE);
    }
    heWaitForDiscardedOutputs();
    EXPECT_FALSE(wxFileName::Exists(stale));
    EXPECT_EQ(qsReadBytes(elsewhere.File(wxT("kept/0"))), "not ours");
    EXPECT_TRUE(wxFileName::Exists(project.File(wxT(".qs-discard-LiNk00")), wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_NO_FOLLOW));
    EXPECT_EQ(qsReadBytes(longer + wxT("/0")), "mine");
    EXPECT_EQ(qsReadBytes(page), "new");
}

TEST(HeOutputKeeper, ManyOutputsWithLongNamesComeBackInAFolderWithUmlauts)
{
    // Many long names, held by the keeper until it ends; some
    // outputs are new, some replaced, some written twice, some written by
    // a worker and only noted.
    qsTempDir base;
    const wxString folder = base.File(wxT("Hilfe für „Kunden“ 帮助"));
    ASSERT_TRUE(wxFileName::Mkdir(folder));
    const auto name = [&folder](int i) {
        return folder + wxString::Format(wxT("/Seite %03d – Grüße, 说明 und ein recht langer Name für den Keeper.htm"), i);
    };
    for (int i = 0; i < 600; i += 2)
        ASSERT_TRUE(qsWriteBytes(name(i), "previous " + std::to_string(i)));
    const std::map<wxString, std::string> before = qsFilesUnder(folder);
    {
        heOutputKeeper keeper;
        for (int i = 0; i < 600; ++i)
        {
            if (i % 3 == 0)
            {
                ASSERT_TRUE(keeper.Wants(name(i)));
                wxString kept;
                ASSERT_EQ(pmWriteGeneratedFile(name(i), "new", 3, &kept), pmWRITE_DONE);
                keeper.NoteWritten(name(i), std::move(kept));
                EXPECT_FALSE(keeper.Wants(name(i)));
            }
            else
                ASSERT_EQ(heWriteKeptOutput(name(i), "new", 3), pmWRITE_DONE);
        }
        for (int i = 0; i < 600; i += 7)
            ASSERT_EQ(heWriteKeptOutput(name(i), "newer", 5), pmWRITE_DONE);
        EXPECT_EQ(qsReadBytes(name(7)), "newer");
        EXPECT_TRUE(keeper.Restore());
    }
    heWaitForDiscardedOutputs();
    EXPECT_EQ(qsFilesUnder(folder), before);
}

class CancelledWalk : public HelpFixture
{
};

TEST_F(CancelledWalk, AStoppedRebuildLeavesEveryOutputAsItWas)
{
    heProject* project = NewProject();
    ASSERT_TRUE(project);
    pmDocument* root = project->GetHelpRootNode();
    heTextEditorDocument* pages[4];
    for (int i = 0; i < 4; ++i)
    {
        pages[i] = AddPage(root, wxString::Format(wxT("Page %d"), i + 1), wxString::Format(wxT("<P>%d</P>\n"), i));
        ASSERT_TRUE(pages[i]);
    }
    ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString));
    for (heTextEditorDocument* page : pages)
    {
        page->SetText(page->GetText() + wxT("<P>changed</P>\n"));
        page->SetModified(true);
        page->Save();
    }
    const std::map<wxString, std::string> before = Contents(dir.Path());

    struct Case
    {
        const char* what;
        int code;   // 0: a rebuild
        size_t stopAt;
    };
    const Case cases[] = {
        {"a rebuild stopped at the third page", 0, 3},
        {"a book stopped while its pages are made", 2, 2},
        {"a book stopped while it is packed", 2, 6},
        {"an MS HTML Help project stopped after its pages", 3, 5},
        {"a single file stopped in the second round of pages", 1, 8},
    };
    for (const Case& c : cases)
    {
        StoppingProgress progress(c.stopAt);
        bool result;
        {
            heOutputKeeper keeper;
            heProgressScope scope(progress);
            result = c.code == 0 ? project->UpdateHTML(true)
                                 : project->GenerateHelpFile(c.code, false, false, wxEmptyString);
            EXPECT_TRUE(scope.IsCancelled()) << c.what;
            EXPECT_TRUE(keeper.Restore()) << c.what;
            project->ForgetPageOutputs();
        }
        EXPECT_FALSE(result) << c.what;
        EXPECT_EQ(progress.steps.size(), c.stopAt) << c.what;
        EXPECT_EQ(Contents(dir.Path()), before) << c.what;
    }

    // The steps of pages say which page of how many.
    StoppingProgress whole(1000);
    {
        heProgressScope scope(whole);
        EXPECT_TRUE(project->UpdateHTML(true));
    }
    ASSERT_EQ(whole.steps.size(), 4u);
    EXPECT_EQ(whole.steps[0], wxT("0/4 Page 1 of 4: Page 1"));
    EXPECT_EQ(whole.steps[3], wxT("3/4 Page 4 of 4: Page 4"));
}
