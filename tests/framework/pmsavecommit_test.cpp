// A save changes the project's files as one: killed, cut short by a full
// disk or refused, it leaves every file as at the last save or as at the new
// one; what a killed save left is finished, undone or removed by the next
// open or save, and only the program's own temporary files ever go.

#include "docfixture.h"

#include "framework/pmencoding.h"
#include "framework/pmlistof.h"
#include "framework/pmsavecommit.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <map>
#include <random>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
class SaveCommit : public DocFixture
{
protected:
    wxString Index() const { return dir.File(wxT("Mappe „Ä“/werk.qsx")); }

    // A saved project of count notes, each holding "<version> <n>".
    pmProject* SavedProject(int count, const wxString& version)
    {
        pmProject* project = manager->New(Index(), false);
        for (int n = 0; n < count; ++n)
            AddNote(project->GetProjectRootNode(), wxString::Format(wxT("Notiz %d"), n),
                    wxString::Format(wxT("%s %d"), version, n));
        EXPECT_TRUE(project->Save());
        return project;
    }

    static void EditAll(pmProject* project, const wxString& version)
    {
        int n = 0;
        for (pmDocument* doc : pmListOf<pmDocument>(project->GetProjectRootNode()->GetChildren()))
        {
            auto* note = pmCheckedCast<pmTextNoteDocument>(doc);
            note->Load();
            note->SetText(wxString::Format(wxT("%s %d"), version, n++));
            note->SetModified(true);
            note->Save();
        }
    }

    wxString Folder() const { return wxPathOnly(Index()); }
};
} // namespace

TEST_F(SaveCommit, AFullDiskAtAnyFileLeavesEveryFileAsAtTheLastSave)
{
    // The limit hits a note's content, or only the index, which is larger.
    const struct
    {
        const char* what;
        long limit;
    } cases[] = {{"a note", 40}, {"the index", 400}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        pmProject* project = SavedProject(3, wxT("alt"));
        const auto saved = qsFilesUnder(Folder(), wxDIR_FILES | wxDIR_HIDDEN);
        EditAll(project, wxT("neu ") + wxString(wxT('x'), 60));
        AddNote(project->GetProjectRootNode(), wxT("Neu"), wxT("neu"));
        {
            qsFileSizeLimit full(c.limit);
            prompter->SetDefaultAnswer(wxCANCEL);
            EXPECT_FALSE(project->Save());
            prompter->SetDefaultAnswer(wxNO);
        }
        EXPECT_EQ(qsFilesUnder(Folder(), wxDIR_FILES | wxDIR_HIDDEN), saved);
        EXPECT_TRUE(project->IsModified());
        EXPECT_EQ(project->GetStoredContent().size(), 4u);

        // With room again the same save goes through whole.
        ASSERT_TRUE(project->Save());
        EXPECT_FALSE(project->IsModified());
        EXPECT_EQ(qsReadBytes(project->GetFullPath(Child(project->GetProjectRootNode(), 0)->GetFilename())),
                  "neu " + std::string(60, 'x') + " 0");
        project->SetModified(false);
        ASSERT_TRUE(project->Close());
        wxFileName::Rmdir(Folder(), wxPATH_RMDIR_RECURSIVE);
    }
}

// A child saving new versions over and over is killed at random moments;
// opened again, the project is one whole version: every note of the same
// one, every file the index names there, nothing of the save left over.
TEST_F(SaveCommit, AKilledSaveLeavesOneWholeVersionOnceOpenedAgain)
{
    pmProject* project = SavedProject(12, wxT("v0"));
    project->SetModified(false);
    ASSERT_TRUE(project->Close());
    std::mt19937 random(4321);
    for (int round = 0; round < 25; ++round)
    {
        SCOPED_TRACE(round);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            pmProject* mine = manager->Open(Index(), false);
            for (int k = 1; mine; ++k)
            {
                const wxString version = wxString::Format(wxT("r%dv%d"), round, k);
                EditAll(mine, version);
                AddNote(mine->GetProjectRootNode(), version, version);
                mine->Save();
            }
            _exit(1);
        }
        usleep(20000 + random() % 60000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        pmProject* opened = manager->Open(Index(), false);
        ASSERT_TRUE(opened);
        wxString version;
        int n = 0;
        for (pmDocument* doc : pmListOf<pmDocument>(opened->GetProjectRootNode()->GetChildren()))
        {
            std::string bytes;
            ASSERT_EQ(opened->ReadContent(doc->GetFilename(), bytes), pmCONTENT_READ) << doc->GetFilename();
            const wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
            if (n < 12)
            {
                const wxString mine = text.BeforeLast(wxT(' '));
                if (version.empty())
                    version = mine;
                EXPECT_EQ(mine, version) << doc->GetFilename();
                EXPECT_EQ(text.AfterLast(wxT(' ')), wxString::Format(wxT("%d"), n));
            }
            ++n;
        }
        wxArrayString left;
        wxDir::GetAllFiles(Folder(), &left, wxT("*.tmp-*"), wxDIR_FILES | wxDIR_HIDDEN);
        EXPECT_TRUE(left.IsEmpty()) << left[0];
        EXPECT_FALSE(wxFileExists(pmSaveCommit::GetRecordName(Index())));
        opened->SetModified(false);
        ASSERT_TRUE(opened->Close());
    }
}

TEST_F(SaveCommit, AnOpenFinishesOrUndoesARecordedSaveAndTrustsNoNameInIt)
{
    pmProject* project = SavedProject(2, wxT("alt"));
    const wxString a = Child(project->GetProjectRootNode(), 0)->GetFilename();
    const wxString b = Child(project->GetProjectRootNode(), 1)->GetFilename();
    project->SetModified(false);
    ASSERT_TRUE(project->Close());
    const std::string index = qsReadBytes(Index());
    ASSERT_TRUE(wxMkdir(dir.File(wxT("draußen"))));
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("draußen/fremd.txt")), "fremd"));
    ASSERT_EQ(symlink("../draußen", (Folder() + wxT("/link")).utf8_str()), 0);
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("draußen/fremd.txt.tmp-Abc123")), "über den Link"));

    // The index the record was written for (matching or another one), and
    // what becomes of each file it names.
    const struct
    {
        const char* what;
        bool matches;
        std::string aAfter;        // a's content afterwards
        bool bRemoved;             // b, listed for removal
    } cases[] = {
        {"the index was put in place", true, "neu", true},
        {"the index was not put in place", false, "alt 0", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string stamp = c.matches ? index : index + "x";
        ASSERT_TRUE(qsWriteBytes(Folder() + wxT("/") + a + wxT(".tmp-Q1w2E3"), "neu"));
        ASSERT_TRUE(qsWriteBytes(Folder() + wxT("/werk.qsx.tmp-Zz9Yy8"), "kein Index"));
        ASSERT_TRUE(qsWriteBytes(Folder() + wxT("/werk.qsx.bak.tmp-Zz9Yy8"), "kein Backup"));
        const std::string record =
            "quillstack-commit 1\nindex " + std::to_string(stamp.size()) + " " + pmContentHash(stamp) + "\n" +
            "rename\t" + std::string(a.utf8_str()) + ".tmp-Q1w2E3\t" + std::string(a.utf8_str()) + "\n" +
            // Never the index, its backup, a name through a link or outside.
            "rename\twerk.qsx.tmp-Zz9Yy8\twerk.qsx\n" + "rename\twerk.qsx.bak.tmp-Zz9Yy8\twerk.qsx.bak\n" +
            "rename\tlink/fremd.txt.tmp-Abc123\tlink/fremd.txt\n" + "remove\tlink/fremd.txt\n" +
            "remove\t../draußen/fremd.txt\n" + "remove\twerk.qsx\n" + "remove\tmacros.db\n" + "remove\t" +
            std::string(b.utf8_str()) + "\nend\n";
        ASSERT_TRUE(qsWriteBytes(pmSaveCommit::GetRecordName(Index()), record));
        ASSERT_TRUE(qsWriteBytes(Folder() + wxT("/macros.db"), "Makros"));

        pmProject* opened = manager->Open(Index(), false);
        ASSERT_TRUE(opened);
        EXPECT_EQ(qsReadBytes(Folder() + wxT("/") + a), c.aAfter);
        EXPECT_EQ(wxFileExists(Folder() + wxT("/") + b), !c.bRemoved);
        EXPECT_EQ(qsReadBytes(Index()), index);
        EXPECT_EQ(qsReadBytes(Folder() + wxT("/macros.db")), "Makros");
        EXPECT_EQ(qsReadBytes(dir.File(wxT("draußen/fremd.txt"))), "fremd");
        EXPECT_EQ(qsReadBytes(dir.File(wxT("draußen/fremd.txt.tmp-Abc123"))), "über den Link");
        EXPECT_FALSE(wxFileExists(pmSaveCommit::GetRecordName(Index())));
        EXPECT_FALSE(wxFileExists(Folder() + wxT("/") + a + wxT(".tmp-Q1w2E3")));
        opened->SetModified(false);
        ASSERT_TRUE(opened->Close());
        // The next round starts from the saved state again.
        ASSERT_TRUE(qsWriteBytes(Folder() + wxT("/") + a, "alt 0"));
        ASSERT_TRUE(qsWriteBytes(Folder() + wxT("/") + b, "alt 1"));
    }
}

TEST_F(SaveCommit, OpenAndSaveRemoveOnlyTheProgramsOwnLeftovers)
{
    pmProject* project = SavedProject(1, wxT("alt"));
    const wxString note = Folder() + wxT("/") + Child(project->GetProjectRootNode(), 0)->GetFilename();
    ASSERT_TRUE(wxMkdir(Folder() + wxT("/unter")));
    // A document whose file lies in a folder of its own: that folder is looked at too.
    const wxString part = wxT("Teil \u201E\u00FC\u201C");
    ASSERT_TRUE(wxMkdir(Folder() + wxT("/") + part));
    pmDocument* inPart = AddNote(project->GetProjectRootNode(), wxT("Notiz im Teil"), wxT("teil"));
    ASSERT_TRUE(inPart);
    inPart->SetFilename(part + wxT("/notiz.txt"));
    ASSERT_TRUE(qsWriteBytes(Folder() + wxT("/") + part + wxT("/notiz.txt"), "teil"));
    ASSERT_TRUE(project->Save());
    const struct
    {
        wxString name;
        const char* kind; // "file", "link", "folder"
        bool removed;
    } cases[] = {
        {note + wxT(".tmp-Ab3dE1"), "file", true},
        {Folder() + wxT("/werk.qsx.tmp-q2W3e4"), "file", true},
        {Folder() + wxT("/werk.qsx.commit.tmp-q2W3e4"), "file", true},
        {Folder() + wxT("/0099.txt.tmp-ZZZZZZ"), "file", true},   // a new note's, killed
        {Folder() + wxT("/.qs-a1B2c3.tmp"), "file", true},
        {Folder() + wxT("/unter/x.txt.tmp-abcdef"), "file", false}, // no document there
        {Folder() + wxT("/") + part + wxT("/notiz.txt.tmp-Ab3dE1"), "file", true},
        {Folder() + wxT("/") + part + wxT("/neu.txt.tmp-Ab3dE1"), "file", true},
        {Folder() + wxT("/") + part + wxT("/daten.csv.tmp-abcdef"), "file", false},
        {note + wxT(".tmp-Ab3dE2"), "link", false},
        {note + wxT(".tmp-Ab3dE3"), "folder", false},
        {note + wxT(".tmp-Ab3dE"), "file", false},
        {note + wxT(".tmp-Ab3dE!"), "file", false},
        {Folder() + wxT("/daten.csv.tmp-abcdef"), "file", false},
        {Folder() + wxT("/Notizen „alt“.txt"), "file", false},
    };
    for (bool bySave : {false, true})
    {
        SCOPED_TRACE(bySave ? "by a save" : "by an open");
        for (const auto& c : cases)
        {
            const std::string kind = c.kind;
            if (kind == "file")
                ASSERT_TRUE(qsWriteBytes(c.name, "x"));
            else if (kind == "link")
                ASSERT_EQ(symlink("/etc/hostname", c.name.utf8_str()), 0);
            else
                ASSERT_TRUE(wxMkdir(c.name));
        }
        if (bySave)
        {
            project->SetModified(true);
            ASSERT_TRUE(project->Save());
        }
        else
        {
            project->SetModified(false);
            ASSERT_TRUE(project->Close());
            project = manager->Open(Index(), false);
            ASSERT_TRUE(project);
        }
        for (const auto& c : cases)
        {
            struct stat st;
            EXPECT_EQ(lstat(c.name.utf8_str(), &st) != 0, c.removed) << c.name;
            if (std::string(c.kind) == "folder")
                wxRmdir(c.name);
            else
                wxRemoveFile(c.name);
        }
    }
}

TEST_F(SaveCommit, AReadOnlyFileIsReplacedOnlyWhenTheWriterSaysSo)
{
    for (int answer : {wxNO, wxYES})
    {
        pmProject* project = SavedProject(1, wxT("alt"));
        pmDocument* doc = Child(project->GetProjectRootNode(), 0);
        const wxString path = project->GetFullPath(doc->GetFilename());
        ASSERT_EQ(chmod(path.utf8_str(), 0444), 0);
        EditAll(project, wxT("neu"));
        const size_t asked = prompter->Asked().size();
        prompter->Answer(answer);
        ASSERT_TRUE(project->Save());
        ASSERT_EQ(prompter->Asked().size(), asked + 1);
        const wxString question = prompter->Asked().back().message;
        EXPECT_NE(question.Find(path), wxNOT_FOUND) << question;
        EXPECT_NE(question.Find(wxT("\"Notiz 0\"")), wxNOT_FOUND) << question;
        EXPECT_NE(question.Find(wxT("read-only")), wxNOT_FOUND) << question;
        EXPECT_EQ(qsReadBytes(path), answer == wxYES ? "neu 0" : "alt 0");
        // Declined, the text stays unsaved; replaced, the file stays read-only.
        EXPECT_EQ(project->IsModified(), answer == wxNO);
        struct stat st;
        ASSERT_EQ(stat(path.utf8_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0444u);
        project->DiscardStoredContent();
        project->SetModified(false);
        ASSERT_TRUE(project->Close());
        wxFileName::Rmdir(Folder(), wxPATH_RMDIR_RECURSIVE);
    }
}
