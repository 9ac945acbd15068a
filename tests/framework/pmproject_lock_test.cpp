// Two instances on one project: the one that opens it for editing holds it,
// a second is told who does and may open it read-only or not at all, a
// read-only project never writes into its folder, and a save that finds
// another index on disk than the one it opened asks before replacing it.

#include "docfixture.h"
#include "lockholder.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <map>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
class LockFixture : public DocFixture
{
protected:
    // A saved project with one note, closed again: its index file.
    wxString SavedProject(const wxString& name)
    {
        pmProject* project = NewProject(name);
        EXPECT_NE(project, nullptr);
        if (!project)
            return wxString();
        AddNote(project->GetProjectRootNode(), wxString::FromUTF8("Übersicht „neu“"),
                wxString::FromUTF8("Gespeicherter Text 帮助"));
        EXPECT_TRUE(manager->Save(true));
        const wxString file = project->GetFilename();
        EXPECT_TRUE(project->Close());
        return file;
    }

    wxString LastQuestion() const
    {
        return prompter->Asked().empty() ? wxString() : prompter->Asked().back().message;
    }
};
} // namespace

TEST_F(LockFixture, ASecondInstanceIsToldWhoHoldsTheProjectAndOpensItReadOnlyOrNotAtAll)
{
    const wxString file = SavedProject(wxString::FromUTF8("Hilfe „neu“/work.qsx"));
    const wxString folder = wxPathOnly(file);
    qsLockHolder other(file);
    ASSERT_TRUE(other.Holding());
    const auto before = qsFilesUnder(folder);

    const struct
    {
        int answer;
        bool opened;
    } cases[] = {{wxNO, false}, {wxYES, true}};
    for (const auto& c : cases)
    {
        prompter->Answer(c.answer);
        pmProject* project = manager->Open(file, true);
        const wxString question = LastQuestion();
        EXPECT_NE(question.Find(file), wxNOT_FOUND) << question;
        EXPECT_NE(question.Find(wxString::Format(wxT("Quillstack (process %ld)"), long(other.Pid()))),
                  wxNOT_FOUND)
            << question;
        EXPECT_NE(question.Find(wxT("read-only")), wxNOT_FOUND) << question;
        ASSERT_EQ(project != nullptr, c.opened);
        if (!project)
        {
            EXPECT_EQ(manager->GetProjects().GetCount(), 0u);
            continue;
        }
        EXPECT_TRUE(project->IsReadOnly());
        EXPECT_FALSE(project->HoldsLock());

        // A change, then Save: refused aloud, nothing written.
        AddNote(project->GetProjectRootNode(), wxT("Neu"), wxT("Nicht gespeichert"));
        pmDocument* first = Child(project->GetProjectRootNode(), 0);
        ASSERT_NE(first, nullptr);
        first->SetName(wxT("Umbenannt"));
        project->SetModified(true);
        EXPECT_FALSE(manager->Save(true));
        EXPECT_NE(LastQuestion().Find(wxT("opened read-only")), wxNOT_FOUND) << LastQuestion();
        EXPECT_TRUE(project->IsModified());
        EXPECT_EQ(qsFilesUnder(folder), before);

        // Closing asks whether to keep the changes elsewhere; No leaves the
        // folder as the holder has it.
        prompter->Answer(wxNO);
        EXPECT_TRUE(project->Close());
        EXPECT_NE(LastQuestion().Find(wxT("opened read-only")), wxNOT_FOUND) << LastQuestion();
        EXPECT_NE(LastQuestion().Find(wxT("\"Neu\"")), wxNOT_FOUND) << LastQuestion();
        EXPECT_EQ(qsFilesUnder(folder), before);
    }
    EXPECT_EQ(pmProjectLock::Probe(file), pmLOCK_HELD_ELSEWHERE);
}

TEST_F(LockFixture, AReadOnlyProjectKeepsItsChangesOnlyAsAProjectOfItsOwn)
{
    const wxString file = SavedProject(wxT("held/work.qsx"));
    qsLockHolder other(file);
    ASSERT_TRUE(other.Holding());
    const auto before = qsFilesUnder(wxPathOnly(file));

    prompter->Answer(wxYES);
    pmProject* project = manager->Open(file, true);
    ASSERT_NE(project, nullptr);
    ASSERT_TRUE(project->IsReadOnly());
    AddNote(project->GetProjectRootNode(), wxT("Kopie"), wxT("In der Kopie"));

    // Save As onto the held file itself is refused before anything is written.
    prompter->Answer(wxYES).AnswerFile(file);
    EXPECT_FALSE(project->Close());
    EXPECT_EQ(qsFilesUnder(wxPathOnly(file)), before);
    ASSERT_TRUE(manager->ProjectExists(project));

    // Save As to a new place: the copy is the writer's, held here.
    const wxString copy = dir.File(wxString::FromUTF8("Kopie für mich/work.qsx"));
    wxMkdir(wxPathOnly(copy));
    prompter->Answer(wxYES).AnswerFile(copy);
    ASSERT_TRUE(project->Close());
    EXPECT_EQ(qsFilesUnder(wxPathOnly(file)), before);
    ASSERT_TRUE(wxFileExists(copy));
    pmProject* mine = manager->Open(copy, true);
    ASSERT_NE(mine, nullptr);
    EXPECT_FALSE(mine->IsReadOnly());
    EXPECT_TRUE(mine->HoldsLock());
    EXPECT_EQ(Titles(mine->GetProjectRootNode()), wxString::FromUTF8("Übersicht „neu“,Kopie"));
}

TEST_F(LockFixture, OpeningTakesTheLockAndClosingLetsItGo)
{
    const wxString file = SavedProject(wxT("mine/work.qsx"));
    EXPECT_EQ(pmProjectLock::Probe(file), pmLOCK_FREE);
    pmProject* project = manager->Open(file, true);
    ASSERT_NE(project, nullptr);
    EXPECT_FALSE(project->IsReadOnly());
    EXPECT_TRUE(project->HoldsLock());
    const std::string content = qsReadBytes(pmProjectLock::LockFileFor(file));
    EXPECT_NE(content.find("pid=" + std::to_string(getpid()) + "\n"), std::string::npos) << content;
    // The lock file is none of the project's files to clean up.
    EXPECT_TRUE(project->IsProjectOwnFile(wxFileName(pmProjectLock::LockFileFor(file)).GetFullName()));

    EXPECT_TRUE(project->Close());
    EXPECT_FALSE(wxFileExists(pmProjectLock::LockFileFor(file)));
    EXPECT_EQ(pmProjectLock::Probe(file), pmLOCK_FREE);
}

TEST_F(LockFixture, ANewProjectNeverReplacesOneThatAnotherInstanceEdits)
{
    const wxString file = SavedProject(wxT("taken/work.qsx"));
    qsLockHolder other(file);
    ASSERT_TRUE(other.Holding());
    const auto before = qsFilesUnder(wxPathOnly(file));

    prompter->Answer(wxYES);  // would agree to replace it
    EXPECT_EQ(manager->New(file, false), nullptr);
    EXPECT_NE(LastQuestion().Find(wxString::Format(wxT("process %ld"), long(other.Pid()))),
              wxNOT_FOUND)
        << LastQuestion();
    EXPECT_EQ(qsFilesUnder(wxPathOnly(file)), before);
    EXPECT_EQ(manager->GetProjects().GetCount(), 0u);
}

TEST_F(LockFixture, ASaveAsksBeforeReplacingAnIndexThatChangedOnDisk)
{
    const struct
    {
        const char* what;
        bool otherBytes;
        int answer;  // 0: nothing asked
    } cases[] = {
        {"replaced by another instance, Yes", true, wxYES},
        {"replaced by another instance, No", true, wxNO},
        {"only written again the same", false, 0},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        const wxString file = SavedProject(wxString::Format(wxT("stale%d/work.qsx"), n++));
        pmProject* project = manager->Open(file, true);
        ASSERT_NE(project, nullptr);
        // Another instance's save: the index with another title.
        std::string outside = qsReadBytes(file);
        if (c.otherBytes)
        {
            pmProject* other = new pmProject(false);
            other->SetFilename(file);
            ASSERT_TRUE(other->OpenIndex(file));
            other->SetTitle(wxT("Fremder Titel"));
            ASSERT_TRUE(other->DoSaveIndex(file, true, true));
            delete other;
            outside = qsReadBytes(file);
        }
        else
            ASSERT_TRUE(qsWriteBytes(file, outside));

        AddNote(project->GetProjectRootNode(), wxT("Meins"), wxT("Meine Arbeit"));
        const size_t asked = prompter->Asked().size();
        if (c.answer)
            prompter->Answer(c.answer);
        const bool saved = manager->Save(true);
        if (!c.answer)
        {
            EXPECT_TRUE(saved) << c.what;
            EXPECT_EQ(prompter->Asked().size(), asked) << c.what;
        }
        else
        {
            ASSERT_EQ(prompter->Asked().size(), asked + 1) << c.what;
            EXPECT_NE(LastQuestion().Find(file), wxNOT_FOUND) << LastQuestion();
            EXPECT_NE(LastQuestion().Find(wxT("changed on disk")), wxNOT_FOUND) << LastQuestion();
            EXPECT_EQ(saved, c.answer == wxYES) << c.what;
        }
        if (c.answer == wxNO)
        {
            // Nothing lost on either side: the other index stays, the
            // work here stays open and unsaved.
            EXPECT_EQ(qsReadBytes(file), outside);
            EXPECT_TRUE(project->IsModified());
            project->SetModified(false);
            project->DiscardStoredContent();
        }
        else
            EXPECT_NE(qsReadBytes(file), outside) << c.what;
        // Once saved, the index on disk is the one this project knows.
        if (saved)
        {
            AddNote(project->GetProjectRootNode(), wxT("Noch mehr"), wxT("Weiter"));
            const size_t before = prompter->Asked().size();
            EXPECT_TRUE(manager->Save(true));
            EXPECT_EQ(prompter->Asked().size(), before);
        }
        prompter->SetDefaultAnswer(wxNO);
        EXPECT_TRUE(project->Close());
    }
}

TEST_F(LockFixture, ARunThatOnlyReadsOpensReadOnlyWithoutAQuestionOrALock)
{
    const wxString file = SavedProject(wxT("built/work.qsx"));
    manager->SetOpenReadOnly(true);
    {
        qsLockHolder other(file);
        ASSERT_TRUE(other.Holding());
        pmProject* project = manager->Open(file, true);
        ASSERT_NE(project, nullptr);
        EXPECT_TRUE(project->IsReadOnly());
        // Told, not asked: a build script has nobody to answer.
        EXPECT_EQ(prompter->Asked().back().style & (wxYES_NO | wxCANCEL), 0);
        EXPECT_NE(LastQuestion().Find(wxString::Format(wxT("process %ld"), long(other.Pid()))),
                  wxNOT_FOUND);
        EXPECT_TRUE(project->Close());
    }
    const size_t asked = prompter->Asked().size();
    pmProject* project = manager->Open(file, true);
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(prompter->Asked().size(), asked);
    EXPECT_FALSE(project->HoldsLock());
    EXPECT_EQ(pmProjectLock::Probe(file), pmLOCK_FREE);
}

// A lock file that is a link or a second name of a file elsewhere is
// replaced and the project opens for editing, the file elsewhere untouched;
// one that cannot be replaced (a folder) opens the project read-only and
// says why, and a save names it again.
TEST_F(LockFixture, AnUnusableLockFileOpensTheProjectReadOnlyAndSaysWhy)
{
    const wxString file = SavedProject(wxString::FromUTF8("Hilfe „entpackt“/work.qsx"));
    const wxString lockFile = pmProjectLock::LockFileFor(file);
    const wxString outside = dir.File(wxT("fremde Datei.txt"));
    const struct
    {
        const char* what;
        int (*make)(const char* outside, const char* lock);
        bool readOnly;
    } cases[] = {
        {"a second name of a file elsewhere", [](const char* o, const char* l) { return link(o, l); }, false},
        {"a link to a file elsewhere", [](const char* o, const char* l) { return symlink(o, l); }, false},
        {"a folder", [](const char*, const char* l) { return mkdir(l, 0755); }, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(qsWriteBytes(outside, "program=Evil\npid=1\n"));
        ASSERT_EQ(c.make(outside.utf8_str(), lockFile.utf8_str()), 0);
        const size_t asked = prompter->Asked().size();
        pmProject* project = manager->Open(file, true);
        ASSERT_NE(project, nullptr);
        EXPECT_EQ(qsReadBytes(outside), "program=Evil\npid=1\n");
        EXPECT_EQ(project->IsReadOnly(), c.readOnly);
        EXPECT_EQ(project->HoldsLock(), !c.readOnly);
        if (c.readOnly)
        {
            ASSERT_EQ(prompter->Asked().size(), asked + 1);
            EXPECT_NE(LastQuestion().Find(wxT("read-only")), wxNOT_FOUND) << LastQuestion();
            EXPECT_NE(LastQuestion().Find(lockFile), wxNOT_FOUND) << LastQuestion();
            EXPECT_NE(LastQuestion().Find(wxT("a folder")), wxNOT_FOUND) << LastQuestion();
            project->SetModified(true);
            EXPECT_FALSE(project->Save());
            EXPECT_NE(LastQuestion().Find(wxT("its lock file cannot be used")), wxNOT_FOUND) << LastQuestion();
        }
        else
        {
            EXPECT_EQ(prompter->Asked().size(), asked);
            struct stat st;
            ASSERT_EQ(lstat(lockFile.utf8_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_nlink, 1u);
        }
        project->SetModified(false);
        ASSERT_TRUE(project->Close());
        // Whatever it is now.
        if (rmdir(lockFile.fn_str()) != 0)
            unlink(lockFile.fn_str());
    }
}
