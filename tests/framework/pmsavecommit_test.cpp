// A save changes the project's files as one: killed, cut short by a full
// disk or refused, it leaves every file as at the last save or as at the new
// one; what a killed save left is finished, undone or removed by the next
// open or save, and only the program's own temporary files ever go.

#include "docfixture.h"
#include "lockholder.h"

#include "framework/pmencoding.h"
#include "framework/pmlistof.h"
#include "framework/pmsavecommit.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <functional>
#include <map>
#include <memory>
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

namespace
{
// Lines of a commit record as a save writes them.
std::string Stamp(const std::string& bytes)
{
    return std::to_string(bytes.size()) + "\t" + pmContentHash(bytes);
}
std::string RenameLine(const std::string& temp, const std::string& target, const std::string& content)
{
    return "rename\t" + temp + "\t" + target + "\t" + Stamp(content) + "\n";
}
std::string RemoveLine(const std::string& target, const std::string& content)
{
    return "remove\t" + target + "\tfile\t" + Stamp(content) + "\n";
}
std::string Record(const std::string& index, const std::string& lines, const char* header = "quillstack-commit 2")
{
    return std::string(header) + "\nindex " + std::to_string(index.size()) + " " + pmContentHash(index) + "\n" +
           lines + "end\n";
}

// A project of two notes, closed, with a record beside it: what any open
// of it may find after a save was killed, or in a folder someone else
// filled.
class CommitRecord : public SaveCommit
{
protected:
    void SetUp() override
    {
        SaveCommit::SetUp();
        pmProject* project = SavedProject(2, wxT("alt"));
        a = Utf8(Child(project->GetProjectRootNode(), 0)->GetFilename());
        b = Utf8(Child(project->GetProjectRootNode(), 1)->GetFilename());
        project->SetModified(false);
        project->Close();
        // A second save, so that there is a backup.
        project = manager->Open(Index(), false);
        ASSERT_TRUE(project);
        project->SetModified(true);
        ASSERT_TRUE(project->Save());
        project->SetModified(false);
        project->Close();
        index = qsReadBytes(Index());
        backup = qsReadBytes(Index() + wxT(".bak"));
        ASSERT_FALSE(backup.empty());
        aTemp = a + ".tmp-Q1w2E3";
        ASSERT_TRUE(wxMkdir(dir.File(wxT("draußen"))));
        ASSERT_TRUE(qsWriteBytes(dir.File(wxT("draußen/fremd.txt")), "fremd"));
        ASSERT_TRUE(qsWriteBytes(dir.File(wxT("draußen/fremd.txt.tmp-Abc123")), "über den Link"));
        ASSERT_EQ(symlink("../draußen", File("link").utf8_str()), 0);
    }

    static std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }
    wxString File(const std::string& name) const { return Folder() + wxT("/") + wxString::FromUTF8(name); }
    wxString RecordFile() const { return pmSaveCommit::GetRecordName(Index()); }
    wxString Refused() const { return RecordFile() + wxT(".refused"); }

    // Everything in the project folder and the folder beside it.
    std::map<wxString, std::string> Everything() const
    {
        auto files = qsFilesUnder(Folder());
        for (const auto& file : qsFilesUnder(dir.File(wxT("draußen"))))
            files.insert(file);
        // Whoever holds the project has its lock file there.
        files.erase(pmProjectLock::LockFileFor(Index()));
        return files;
    }

public:
    // The two notes' files, a's temporary, the index and its backup as saved.
    std::string a, b, aTemp, index, backup;
};
} // namespace

// Only a record whose every name is canonical, inside the folder and none
// of the project's own files, whose temporaries are the program's and hold
// what it says, and whose removals the index no longer names, is carried
// out; any other is refused whole, set aside and said, and changes nothing.
TEST_F(CommitRecord, ARecordIsCarriedOutWholeOrRefusedWholeAndSaid)
{
    enum Outcome
    {
        FINISHED, // a holds the new text, gone.txt is removed
        UNDONE,   // a as before, its temporary gone
        REFUSED   // nothing changed; the record is set aside
    };
    const struct
    {
        const char* what;
        std::function<std::string(CommitRecord&)> lines;
        bool indexInPlace;
        Outcome outcome;
        const char* said; // part of the reason given
        const char* header;
    } cases[] = {
        {"a save whose index was put in place",
         [](CommitRecord& t) { return RenameLine(t.aTemp, t.a, "neu") + RemoveLine("gone.txt", "weg"); }, true,
         FINISHED, "", "quillstack-commit 2"},
        {"a save whose index was not put in place",
         [](CommitRecord& t) { return RenameLine(t.aTemp, t.a, "neu") + RemoveLine("gone.txt", "weg"); }, false,
         UNDONE, "", "quillstack-commit 2"},
        {"names spelt otherwise are the same names",
         [](CommitRecord& t) { return RenameLine("./" + t.aTemp, ".//" + t.a, "neu") + RemoveLine("gone.txt/", "weg"); },
         true, FINISHED, "", "quillstack-commit 2"},
        {"it removes a note the index names",
         [](CommitRecord& t) { return RenameLine(t.aTemp, t.a, "neu") + RemoveLine(t.b, "alt 1"); }, true, REFUSED,
         "which the project names", "quillstack-commit 2"},
        {"it removes the index as ./werk.qsx", [](CommitRecord& t) { return RemoveLine("./werk.qsx", t.index); },
         true, REFUSED, "werk.qsx", "quillstack-commit 2"},
        {"it replaces the index as werk.qsx/",
         [](CommitRecord&) { return RenameLine("werk.qsx.tmp-Zz9Yy8", "werk.qsx/", "kein Index"); }, true,
         REFUSED, "werk.qsx", "quillstack-commit 2"},
        {"it removes the backup as .//werk.qsx.bak",
         [](CommitRecord& t) { return RemoveLine(".//werk.qsx.bak", t.backup); }, true, REFUSED, "werk.qsx.bak",
         "quillstack-commit 2"},
        {"its temporary holds other text than it says",
         [](CommitRecord& t) { return RenameLine(t.aTemp, t.a, "was die Sicherung schrieb"); }, true, REFUSED,
         "is not the file the save wrote", "quillstack-commit 2"},
        {"it renames a file the program never makes",
         [](CommitRecord& t) { return RenameLine("untergeschoben.txt", t.a, "neu"); }, true, REFUSED,
         "is not a temporary file the program makes", "quillstack-commit 2"},
        {"it writes through a link",
         [](CommitRecord&) {
             return RenameLine("link/fremd.txt.tmp-Abc123", "link/fremd.txt", "über den Link");
         },
         true, REFUSED, "link", "quillstack-commit 2"},
        {"it removes a file outside", [](CommitRecord&) { return RemoveLine("../draußen/fremd.txt", "fremd"); },
         true, REFUSED, "no file inside the project folder", "quillstack-commit 2"},
        {"it removes the writer's file that changed since",
         [](CommitRecord&) { return RemoveLine("eigen.txt", "eine alte Fassung"); }, true, REFUSED,
         "eigen.txt is not the file the save was to remove", "quillstack-commit 2"},
        {"it removes the macros", [](CommitRecord&) { return RemoveLine("macros.db", "Makros"); }, true, REFUSED,
         "macros.db", "quillstack-commit 2"},
        {"it names a file twice",
         [](CommitRecord& t) { return RenameLine(t.aTemp, t.a, "neu") + RemoveLine("./" + t.a, "alt 0"); }, true,
         REFUSED, "more than once", "quillstack-commit 2"},
        {"it goes on after its end",
         [](CommitRecord& t) { return RenameLine(t.aTemp, t.a, "neu") + "end\n" + RemoveLine(t.b, "alt 1"); },
         true, REFUSED, "after its end", "quillstack-commit 2"},
        {"an earlier layout, its index in place",
         [](CommitRecord& t) { return "rename\t" + t.aTemp + "\t" + t.a + "\n"; }, true, REFUSED,
         "earlier version", "quillstack-commit 1"},
        {"an earlier layout, its index not in place",
         [](CommitRecord& t) { return "rename\t" + t.aTemp + "\t" + t.a + "\n"; }, false, UNDONE, "",
         "quillstack-commit 1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(qsWriteBytes(File(aTemp), "neu"));
        ASSERT_TRUE(qsWriteBytes(File("werk.qsx.tmp-Zz9Yy8"), "kein Index"));
        ASSERT_TRUE(qsWriteBytes(File("untergeschoben.txt"), "neu"));
        ASSERT_TRUE(qsWriteBytes(File("gone.txt"), "weg"));
        ASSERT_TRUE(qsWriteBytes(File("eigen.txt"), "mein"));
        ASSERT_TRUE(qsWriteBytes(File("macros.db"), "Makros"));
        const std::string record = Record(c.indexInPlace ? index : index + "x", c.lines(*this), c.header);
        ASSERT_TRUE(qsWriteBytes(RecordFile(), record));
        auto before = Everything();
        const size_t asked = prompter->Asked().size();

        pmProject* opened = manager->Open(Index(), false);
        ASSERT_TRUE(opened);
        EXPECT_EQ(qsReadBytes(Index()), index);
        EXPECT_EQ(qsReadBytes(Index() + wxT(".bak")), backup);
        EXPECT_EQ(qsReadBytes(dir.File(wxT("draußen/fremd.txt"))), "fremd");
        EXPECT_EQ(qsReadBytes(File(b)), "alt 1");
        EXPECT_EQ(qsReadBytes(File("eigen.txt")), "mein");
        EXPECT_EQ(qsReadBytes(File("macros.db")), "Makros");
        EXPECT_FALSE(wxFileExists(RecordFile()));
        switch (c.outcome)
        {
            case FINISHED:
                EXPECT_EQ(qsReadBytes(File(a)), "neu");
                EXPECT_FALSE(wxFileExists(File("gone.txt")));
                EXPECT_FALSE(wxFileExists(File(aTemp)));
                EXPECT_EQ(prompter->Asked().size(), asked);
                break;
            case UNDONE:
                EXPECT_EQ(qsReadBytes(File(a)), "alt 0");
                EXPECT_TRUE(wxFileExists(File("gone.txt")));
                EXPECT_FALSE(wxFileExists(File(aTemp)));
                EXPECT_EQ(prompter->Asked().size(), asked);
                break;
            case REFUSED:
            {
                // Not a file touched, the record kept beside under a name
                // of its own, its temporaries kept too.
                before.erase(RecordFile());
                before[Refused()] = record;
                EXPECT_EQ(Everything(), before);
                ASSERT_EQ(prompter->Asked().size(), asked + 1);
                const wxString said = prompter->Asked().back().message;
                EXPECT_NE(said.Find(wxT("is refused")), wxNOT_FOUND) << said;
                EXPECT_NE(said.Find(wxString::FromUTF8(c.said)), wxNOT_FOUND) << said;
                EXPECT_NE(said.Find(Refused()), wxNOT_FOUND) << said;
                // Saves go on, and keep what the refused record names.
                opened->SetModified(true);
                EXPECT_TRUE(opened->Save());
                EXPECT_TRUE(wxFileExists(File(aTemp)));
                break;
            }
        }
        opened->SetModified(false);
        ASSERT_TRUE(opened->Close());
        // The next round starts from the saved state again.
        for (const std::string& name : {std::string("gone.txt"), std::string("untergeschoben.txt"),
                                        std::string("werk.qsx.tmp-Zz9Yy8"), aTemp})
            unlink(File(name).utf8_str());
        unlink(Refused().utf8_str());
        ASSERT_TRUE(qsWriteBytes(File(a), "alt 0"));
        ASSERT_TRUE(qsWriteBytes(Index(), index));
        ASSERT_TRUE(qsWriteBytes(Index() + wxT(".bak"), backup));
    }
}

// A file a save made where nothing stood goes when the open undoes that
// save, but only while it holds what the record says and the index does not
// name it: anything else there is another's, and stays. A save whose index
// is in place keeps what it made.
TEST_F(CommitRecord, AMadeFileGoesWithItsSaveUndoneOnlyWhileItHoldsWhatTheSaveWrote)
{
    const struct
    {
        const char* what;
        std::string name;        // the made file
        const char* there;       // what it holds on disk; null: nothing there
        std::string recorded;    // what the record says it holds
        bool indexInPlace;
        const char* header;
        const char* after;       // what it holds once opened; null: gone
        bool refused;
    } cases[] = {
        {"undone", "neu „Ä“.txt", "neu", "neu", false, "quillstack-commit 3", nullptr, false},
        {"finished", "neu „Ä“.txt", "neu", "neu", true, "quillstack-commit 3", "neu", false},
        {"another program's text there", "neu „Ä“.txt", "anders", "neu", false, "quillstack-commit 3", "anders",
         false},
        {"a note the index names", b, "alt 1", "alt 1", false, "quillstack-commit 3", "alt 1", false},
        {"never made", "neu „Ä“.txt", nullptr, "neu", false, "quillstack-commit 3", nullptr, false},
        {"a layout that makes nothing", "neu „Ä“.txt", "neu", "neu", false, "quillstack-commit 2", "neu", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.there)
        {
            ASSERT_TRUE(qsWriteBytes(File(c.name), c.there));
        }
        const std::string lines = "create\t" + c.name + "\t" + Stamp(c.recorded) + "\n";
        ASSERT_TRUE(qsWriteBytes(RecordFile(), Record(c.indexInPlace ? index : index + "x", lines, c.header)));
        const size_t asked = prompter->Asked().size();

        pmProject* opened = manager->Open(Index(), false);
        ASSERT_TRUE(opened);
        if (c.after)
            EXPECT_EQ(qsReadBytes(File(c.name)), c.after);
        else
            EXPECT_FALSE(wxFileExists(File(c.name)));
        EXPECT_FALSE(wxFileExists(RecordFile()));
        EXPECT_EQ(wxFileExists(Refused()), c.refused);
        EXPECT_EQ(prompter->Asked().size(), asked + (c.refused ? 1 : 0));
        EXPECT_EQ(qsReadBytes(File(a)), "alt 0");
        opened->SetModified(false);
        ASSERT_TRUE(opened->Close());
        unlink(File("neu „Ä“.txt").utf8_str());
        unlink(Refused().utf8_str());
        ASSERT_TRUE(qsWriteBytes(File(b), "alt 1"));
        ASSERT_TRUE(qsWriteBytes(Index(), index));
    }
}

// A temporary with a second name elsewhere is no temporary of a save: its
// content would change there too.
TEST_F(CommitRecord, ATemporaryWithASecondNameIsRefused)
{
    ASSERT_TRUE(qsWriteBytes(File(aTemp), "neu"));
    ASSERT_EQ(link(File(aTemp).utf8_str(), dir.File(wxT("draußen/zweiter Name")).utf8_str()), 0);
    ASSERT_TRUE(qsWriteBytes(RecordFile(), Record(index, RenameLine(aTemp, a, "neu"))));
    pmProject* opened = manager->Open(Index(), false);
    ASSERT_TRUE(opened);
    EXPECT_EQ(qsReadBytes(File(a)), "alt 0");
    EXPECT_EQ(qsReadBytes(dir.File(wxT("draußen/zweiter Name"))), "neu");
    EXPECT_TRUE(wxFileExists(Refused()));
    opened->SetModified(false);
    ASSERT_TRUE(opened->Close());
}

// A build script and a second instance that opens the project read-only
// leave a save that did not end to the open for editing, and say so.
TEST_F(CommitRecord, OnlyAnOpenForEditingUnderTheLockFinishesASave)
{
    const std::string record = Record(index, RenameLine(aTemp, a, "neu") + RemoveLine("gone.txt", "weg"));
    ASSERT_TRUE(qsWriteBytes(File(aTemp), "neu"));
    ASSERT_TRUE(qsWriteBytes(File("gone.txt"), "weg"));
    ASSERT_TRUE(qsWriteBytes(RecordFile(), record));
    const auto before = Everything();
    for (const char* how : {"a run that only reads", "another instance holds it"})
    {
        SCOPED_TRACE(how);
        const bool batch = std::string(how) == "a run that only reads";
        std::unique_ptr<qsLockHolder> other;
        if (batch)
            manager->SetOpenReadOnly(true);
        else
        {
            other.reset(new qsLockHolder(Index()));
            ASSERT_TRUE(other->Holding());
            prompter->Answer(wxYES);
        }
        const size_t asked = prompter->Asked().size();
        pmProject* opened = manager->Open(Index(), false);
        manager->SetOpenReadOnly(false);
        ASSERT_TRUE(opened);
        EXPECT_TRUE(opened->IsReadOnly());
        EXPECT_EQ(Everything(), before);
        ASSERT_GT(prompter->Asked().size(), asked);
        const wxString said = prompter->Asked().back().message;
        EXPECT_NE(said.Find(wxT("has a save that did not end")), wxNOT_FOUND) << said;
        EXPECT_NE(said.Find(RecordFile()), wxNOT_FOUND) << said;
        opened->SetModified(false);
        ASSERT_TRUE(opened->Close());
    }
    pmProject* opened = manager->Open(Index(), false);
    ASSERT_TRUE(opened);
    EXPECT_EQ(qsReadBytes(File(a)), "neu");
    EXPECT_FALSE(wxFileExists(File("gone.txt")));
    EXPECT_FALSE(wxFileExists(RecordFile()));
    opened->SetModified(false);
    ASSERT_TRUE(opened->Close());
}

// Only a plain file is read as a record, and only one of bounded size:
// whatever else stands in its place is named, never read (a pipe would
// keep every open waiting, a huge file fill the memory), and set aside by
// an open for editing, so that saves go on.
TEST_F(CommitRecord, WhatIsNoRecordFileIsNamedAndNeverRead)
{
    const std::string valid = Record(index, RenameLine(aTemp, a, "neu"));
    const struct
    {
        const char* what;
        std::function<void(const wxString&)> make;
        const char* said;
    } cases[] = {
        {"a folder",
         [](const wxString& path) {
             ASSERT_TRUE(wxMkdir(path));
             ASSERT_TRUE(qsWriteBytes(path + wxT("/darin.txt"), "x"));
         },
         "a folder"},
        {"a pipe", [](const wxString& path) { ASSERT_EQ(mkfifo(path.utf8_str(), 0644), 0); },
         "a named pipe (FIFO)"},
        {"a sparse file of 3 GB",
         [](const wxString& path) {
             ASSERT_TRUE(qsWriteBytes(path, ""));
             ASSERT_EQ(truncate(path.utf8_str(), 3LL << 30), 0);
         },
         "larger than any record"},
        {"a link to a record elsewhere",
         [&](const wxString& path) {
             ASSERT_TRUE(qsWriteBytes(dir.File(wxT("draußen/record")), valid));
             ASSERT_EQ(symlink("../draußen/record", path.utf8_str()), 0);
         },
         "a symbolic link"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(qsWriteBytes(File(aTemp), "neu"));
        c.make(RecordFile());
        struct stat made;
        ASSERT_EQ(lstat(RecordFile().utf8_str(), &made), 0);
        for (bool editing : {false, true})
        {
            SCOPED_TRACE(editing ? "opened for editing" : "opened by a run that only reads");
            manager->SetOpenReadOnly(!editing);
            const size_t asked = prompter->Asked().size();
            pmProject* opened = manager->Open(Index(), false);
            manager->SetOpenReadOnly(false);
            ASSERT_TRUE(opened);
            ASSERT_EQ(prompter->Asked().size(), asked + 1);
            const wxString said = prompter->Asked().back().message;
            EXPECT_NE(said.Find(RecordFile()), wxNOT_FOUND) << said;
            EXPECT_NE(said.Find(wxString::FromUTF8(c.said)), wxNOT_FOUND) << said;
            EXPECT_EQ(qsReadBytes(File(a)), "alt 0");
            EXPECT_EQ(qsReadBytes(File(aTemp)), "neu");
            // Set aside as it is, by an open for editing alone.
            struct stat now;
            const wxString where = editing ? Refused() : RecordFile();
            ASSERT_EQ(lstat(where.utf8_str(), &now), 0);
            EXPECT_EQ(now.st_ino, made.st_ino);
            EXPECT_EQ(lstat(RecordFile().utf8_str(), &now) == 0, !editing);
            if (editing)
            {
                AddNote(opened->GetProjectRootNode(), wxT("Neu"), wxT("neu gespeichert"));
                EXPECT_TRUE(opened->Save());
                EXPECT_EQ(prompter->Asked().size(), asked + 1) << prompter->Asked().back().message;
                EXPECT_FALSE(opened->IsModified());
            }
            opened->SetModified(false);
            ASSERT_TRUE(opened->Close());
        }
        if (wxFileExists(dir.File(wxT("draußen/record"))))
        {
            EXPECT_EQ(qsReadBytes(dir.File(wxT("draußen/record"))), valid);
        }
        if (wxDirExists(Refused()))
            wxFileName::Rmdir(Refused(), wxPATH_RMDIR_RECURSIVE);
        unlink(Refused().utf8_str());
        unlink(File(aTemp).utf8_str());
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
