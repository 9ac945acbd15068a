// The recovery copy: what it keeps of a project's unsaved state, and that a
// copy that is damaged, of another project or from a newer program, one
// whose file lists reach past what its run changed, one too large for the
// memory there is, or one that is not the writer's own private file is
// refused with a reason and never applied.

#include "docfixture.h"

#include "framework/pmattributes.h"
#include "framework/pmrecovery.h"

#include <wx/filename.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Every test here gets a recovery folder inside its own test directory, with offering switched on.
// SetFolder is only given the path: tests that plant a copy themselves, without calling Write,
// first have to make the folder.
class RecoveryFixture : public DocFixture
{
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        manager->GetRecovery().SetFolder(dir.File(wxT("recovery")));
        manager->SetOfferRecovery(true);
    }

    // A saved project with one note, then a second note and an edit of the
    // first that are not saved.
    pmProject* ProjectWithUnsavedWork()
    {
        // Leaves exactly three differences from the disk that the tests count on: one edited text,
        // one new text and one added note. A copy of it therefore holds two contents but only one
        // entry in its list of added files.
        pmProject* project = NewProject(wxT("work.qsx"));
        AddNote(project->GetProjectRootNode(), wxT("Saved note"), wxT("as saved"));
        EXPECT_TRUE(manager->Save(true));
        pmTextNoteDocument* saved =
            pmCheckedCast<pmTextNoteDocument>(Child(project->GetProjectRootNode(), 0));
        // The note's own Save only hands its text to the project; the file still reads "as saved"
        // until the manager saves. That is why dropping the project's stored content later is
        // enough to lose the edit.
        saved->Load();
        saved->SetText(wxT("edited, not saved"));
        saved->SetModified(true);
        saved->Save();
        AddNote(project->GetProjectRootNode(), wxT("New note"), wxT("new, not saved"));
        return project;
    }

    wxString ProjectFile() const { return dir.File(wxT("work.qsx")); }

    // The bytes of the copy of ProjectWithUnsavedWork, after the run ended
    // without saving: the project went, its files as saved.
    std::string CopyLeftByAnEndedRun()
    {
        // The copy is encoded while the unsaved work is still in the project. The calls after it
        // drop that work, so encoding any later would give a copy without the edit and the new
        // note.
        pmProject* project = ProjectWithUnsavedWork();
        const std::string bytes = pmEncodeRecovery(pmMakeRecoveryData(project));
        // The modified mark, the held texts and the list of new files are each cleared before
        // Close, so that closing has no unsaved work left to deal with and the disk stays as the
        // last save left it.
        project->SetModified(false);
        project->DiscardStoredContent();
        project->ClearAddList();
        EXPECT_TRUE(project->Close());
        return bytes;
    }
};

// Every entry below a folder by its relative name: a file by its bytes, a
// link by where it points, a folder by its mode.
std::map<std::string, std::string> Snapshot(const wxString& folder)
{
    namespace fs = std::filesystem;
    // A map sorts by name, so two snapshots compare equal whatever order the file system lists its
    // entries in.
    std::map<std::string, std::string> entries;
    // The iterator does not go into linked folders by default. A link to the folder itself, as one
    // test makes, is thus listed once and does not send the walk round in circles.
    for (const auto& entry : fs::recursive_directory_iterator(std::string(folder.utf8_str())))
    {
        const std::string name = fs::relative(entry.path(), std::string(folder.utf8_str())).string();
        // Links are asked for first because is_directory follows them: a link to a folder would
        // otherwise be recorded as a plain folder, and a changed target would go unseen. Folders
        // are recorded by their presence alone.
        if (entry.is_symlink())
            entries[name] = "link to " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            entries[name] = "folder";
        else
            entries[name] = qsReadBytes(wxString::FromUTF8(entry.path().string()));
    }
    return entries;
}

// A process number no process has now.
long DeadProcess(long from)
{
    // Signal 0 sends nothing and only tests whether the process exists. A failure other than
    // ESRCH, such as a refusal because the process is another user's, still means the number is
    // taken, so the search goes on.
    while (kill(pid_t(from), 0) == 0 || errno != ESRCH)
        from++;
    return from;
}

wxString NoteText(pmDocument* doc)
{
    // Where the cast yields null the marker text is returned, so a wrong kind of document shows up
    // as a readable mismatch in the comparison and not as a crash.
    pmTextNoteDocument* note = pmCheckedCast<pmTextNoteDocument>(doc);
    return note ? note->GetContent() : wxString(wxT("<no note>"));
}
} // namespace

TEST_F(RecoveryFixture, ACopyKeepsTheStructureAndTheUnsavedTextOfItsProject)
{
    pmProject* project = ProjectWithUnsavedWork();
    const pmRecoveryData made = pmMakeRecoveryData(project);
    pmRecoveryData read;
    wxString problem;
    // Decoding is told which project the copy is wanted for, since a whole copy of a different
    // project has to fail as well.
    ASSERT_TRUE(pmDecodeRecovery(pmEncodeRecovery(made), ProjectFile(), read, problem)) << problem;

    // The copy stores the project's path in the form KeyPath gives it, so the expectation has to
    // go through the same function and not compare with the plain file name.
    EXPECT_EQ(read.projectPath, pmRecoveryKeeper::KeyPath(ProjectFile()));
    EXPECT_EQ(read.processId, long(wxGetProcessId()));
    EXPECT_TRUE(read.structureChanged);
    EXPECT_EQ(read.index, made.index);
    EXPECT_EQ(read.content, made.content);
    // Two texts, the edited saved note and the new one, but below only one added file: the saved
    // note already has its file on disk.
    ASSERT_EQ(read.content.size(), 2u);
    EXPECT_EQ(read.added.GetCount(), 1u);
    const wxString told = pmDescribeRecovery(read);
    EXPECT_NE(told.Find(wxT("\"New note\"")), wxNOT_FOUND) << told;
    EXPECT_NE(told.Find(wxT("\"Saved note\"")), wxNOT_FOUND) << told;
}

TEST_F(RecoveryFixture, DamagedForeignAndNewerCopiesAreRefusedWithTheReason)
{
    pmProject* project = ProjectWithUnsavedWork();
    const pmRecoveryData data = pmMakeRecoveryData(project);
    const std::string good = pmEncodeRecovery(data);
    // Changes the data and then encodes it anew, so the checksum fits the changed data. Such a
    // case can only be refused for what the copy says, whereas the cases that alter the finished
    // bytes test the checks on its form.
    auto with = [&](const std::function<void(pmRecoveryData&)>& change) {
        pmRecoveryData copy = data;
        change(copy);
        return pmEncodeRecovery(copy);
    };
    std::string flipped = good;
    // Flips a single bit in the middle and keeps the length, so nothing but the content of the
    // copy can give the change away.
    flipped[good.size() / 2] ^= 0x20;
    std::string newer = good;
    // The replacement is as long as the nine characters it replaces, so nothing else in the copy
    // moves. The reason expected is the newer program and not damage, although the rest of the
    // bytes was left as it was.
    newer.replace(newer.find("version 1"), 9, "version 2");

    const wxString damaged = wxT("It is damaged.");
    // Each case pairs the bytes with the project they are decoded for. In the last one the bytes
    // are the good copy and only the project asked for differs, so the path alone decides.
    const struct
    {
        const char* what;
        std::string bytes;
        wxString project;
        wxString problem;
    } cases[] = {
        {"nothing at all", "", ProjectFile(), wxT("It is not a recovery copy.")},
        {"a project index", "\x0a\0\0\0guide-utf8", ProjectFile(), wxT("It is not a recovery copy.")},
        {"a newer program's copy", newer, ProjectFile(),
         wxT("It was made by a newer version of the program.")},
        {"cut short", good.substr(0, good.size() / 2), ProjectFile(), damaged},
        {"its last byte lost", good.substr(0, good.size() - 1), ProjectFile(), damaged},
        {"one byte changed", flipped, ProjectFile(), damaged},
        {"something after its end", good + "x", ProjectFile(), damaged},
        {"an index that is none", with([](pmRecoveryData& d) { d.index = "not an index"; }),
         ProjectFile(), damaged},
        {"an index cut short", with([](pmRecoveryData& d) { d.index.resize(d.index.size() - 3); }),
         ProjectFile(), damaged},
        {"a file outside the folder",
         with([](pmRecoveryData& d) { d.content[wxT("../outside.txt")] = "x"; }), ProjectFile(),
         damaged},
        {"an absolute file",
         with([](pmRecoveryData& d) { d.added.Add(wxT("/etc/passwd")); }), ProjectFile(), damaged},
        {"another project's copy", good, dir.File(wxT("other.qsx")),
         wxString::Format(wxT("It belongs to another project, %s."),
                          pmRecoveryKeeper::KeyPath(ProjectFile()))},
    };
    // A fresh result and problem for each case keep a reason from an earlier one from passing for
    // this one. The text is compared whole, so changing a message in the program means changing it
    // here.
    for (const auto& c : cases)
    {
        pmRecoveryData read;
        wxString problem;
        EXPECT_FALSE(pmDecodeRecovery(c.bytes, c.project, read, problem)) << c.what;
        EXPECT_EQ(problem, c.problem) << c.what;
    }
}

TEST_F(RecoveryFixture, OpeningOffersTheLeftCopyAndAppliesItOnlyWhenWanted)
{
    // What the project looks like after each answer: the number of its
    // documents, the first note's text, and whether the copy is still there.
    const struct
    {
        int answer;
        size_t documents;
        const char* firstText;
        bool modified;
        bool copyStays;
    } cases[] = {
        {wxYES, 2, "edited, not saved", true, false},
        {wxNO, 1, "as saved", false, false},
        {wxCANCEL, 1, "as saved", false, true},
    };
    for (const auto& c : cases)
    {
        pmProject* project = ProjectWithUnsavedWork();
        // The copy is written and later found by the same process. That works because a run's own
        // process number does not count as another run still going, which the last test in this
        // file checks.
        ASSERT_TRUE(manager->GetRecovery().Write(project));
        const wxString copy = manager->GetRecovery().GetCopyPath(ProjectFile());
        // The run ends without saving: the project goes, its copy stays.
        project->SetModified(false);
        // Without this the edited text would still be held by the project when it closes, and it
        // would not be an ended run that is imitated.
        project->DiscardStoredContent();
        project->ClearAddList();
        ASSERT_TRUE(project->Close());
        ASSERT_TRUE(wxFileExists(copy));

        // The answer is queued before Open because the question is asked, and answered, inside
        // that call.
        prompter->Answer(c.answer);
        pmProject* opened = manager->Open(ProjectFile(), false);
        ASSERT_NE(opened, nullptr) << c.answer;
        pmDocument* root = opened->GetProjectRootNode();
        // Two notes mean the added one came back with the copy; one means the project was read
        // from its saved index alone.
        EXPECT_EQ(root->GetChildren().GetCount(), c.documents) << c.answer;
        EXPECT_EQ(NoteText(Child(root, 0)), wxString::FromUTF8(c.firstText)) << c.answer;
        EXPECT_EQ(opened->IsModified(), c.modified) << c.answer;
        // A copy brought back is this run's copy now; one discarded is gone.
        EXPECT_EQ(wxFileExists(copy), c.copyStays || c.modified) << c.answer;
        // Only work that was brought back has something to save. A successful save has to remove
        // the copy, since the files then hold everything it kept.
        if (c.modified)
        {
            ASSERT_TRUE(manager->Save(true));
            EXPECT_FALSE(wxFileExists(copy));
            // The second child is the note that was never saved before, so its file can only have
            // come from the text in the recovery copy.
            EXPECT_EQ(qsReadBytes(opened->GetFullPath(Child(root, 1)->GetFilename())),
                      "new, not saved");
        }
        // The three rounds share one project file name, so each must leave nothing behind: the
        // mark is cleared for closing, a copy kept by cancel is removed, and the index is deleted
        // so that the next round can make the project anew.
        opened->SetModified(false);
        ASSERT_TRUE(opened->Close());
        manager->GetRecovery().Remove(ProjectFile());
        wxRemoveFile(ProjectFile());
    }
}

TEST_F(RecoveryFixture, ANewProjectNeverSavedComesBackFromItsCopyAlone)
{
    // A project made new, given a note and left without ever being saved:
    // its index file does not exist, only its copy.
    const struct
    {
        // With no index on disk, no and cancel both end without a project; they differ only in
        // whether the copy is still there for another try.
        int answer;
        bool opened;
        bool copyStays;
    } cases[] = {
        {wxYES, true, false},
        {wxNO, false, false},
        {wxCANCEL, false, true},
    };
    const wxString file = dir.File(wxT("fresh.qsx"));
    for (const auto& c : cases)
    {
        pmProject* project = NewProject(wxT("fresh.qsx"));
        ASSERT_TRUE(project);
        AddNote(project->GetProjectRootNode(), wxT("Typed"), wxT("typed, never saved"));
        ASSERT_TRUE(manager->GetRecovery().Write(project));
        const wxString copy = manager->GetRecovery().GetCopyPath(file);
        project->SetModified(false);
        project->DiscardStoredContent();
        project->ClearAddList();
        ASSERT_TRUE(project->Close());
        // Makes sure the index was never written; if it existed, Open could succeed without the
        // copy and the case would prove nothing.
        ASSERT_FALSE(wxFileExists(file));

        prompter->Answer(c.answer);
        // When the copy is not taken a second prompt follows, the message that the project does
        // not exist. Its answer is queued after the first, in the order the two are asked.
        if (!c.opened)
            prompter->Answer(wxOK);
        // Counted before Open, so that only the prompts of this opening are compared below.
        const size_t asked = prompter->Asked().size();
        pmProject* opened = manager->Open(file, false);
        EXPECT_EQ(opened != nullptr, c.opened) << c.answer;
        // For yes the flag says false, yet a copy is expected: false || true. The restored work is
        // still unsaved and stays covered by a copy until the save further down.
        EXPECT_EQ(wxFileExists(copy), c.copyStays || c.opened) << c.answer;
        if (opened)
        {
            pmDocument* root = opened->GetProjectRootNode();
            ASSERT_EQ(root->GetChildren().GetCount(), 1u);
            EXPECT_EQ(NoteText(Child(root, 0)), wxT("typed, never saved"));
            EXPECT_TRUE(opened->IsModified());
            // Saved, it becomes a project like any other.
            ASSERT_TRUE(manager->Save(true));
            EXPECT_TRUE(wxFileExists(file));
            EXPECT_FALSE(wxFileExists(copy));
            EXPECT_EQ(qsReadBytes(opened->GetFullPath(Child(root, 0)->GetFilename())),
                      "typed, never saved");
            // The save just before has left nothing unsaved, so the project can be closed here
            // without clearing its state by hand.
            ASSERT_TRUE(opened->Close());
            wxRemoveFile(file);
        }
        else
        {
            // Without the copy there is nothing to open, and that is said.
            ASSERT_EQ(prompter->Asked().size(), asked + 2) << c.answer;
            EXPECT_NE(prompter->Asked().back().message.Find(wxT("It does not exist.")), wxNOT_FOUND) << c.answer;
        }
        // After cancel the copy is still there, and the next round would otherwise start with it.
        manager->GetRecovery().Remove(file);
    }
}

TEST_F(RecoveryFixture, ACopyThatCannotBeUsedIsToldAboutAndNeverApplied)
{
    pmProject* other = NewProject(wxT("other.qsx"));
    AddNote(other->GetProjectRootNode(), wxT("Other"), wxT("other project"));
    // Made from a real project under another name, so the copy is whole in itself and only the
    // path in it is wrong for the project opened later.
    const std::string foreign = pmEncodeRecovery(pmMakeRecoveryData(other));
    other->SetModified(false);
    other->DiscardStoredContent();
    ASSERT_TRUE(other->Close());

    pmProject* project = NewProject(wxT("work.qsx"));
    AddNote(project->GetProjectRootNode(), wxT("Saved note"), wxT("as saved"));
    ASSERT_TRUE(manager->Save(true));
    ASSERT_TRUE(project->Close());

    const wxString copy = manager->GetRecovery().GetCopyPath(ProjectFile());
    // The damaged case is the other project's copy without its last five bytes. It is wrong in
    // both ways, and damage is the reason expected, so the copy's wholeness is judged before its
    // owner.
    const struct
    {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"another project's", foreign, "It belongs to another project"},
        {"damaged", foreign.substr(0, foreign.size() - 5), "It is damaged."},
    };
    for (const auto& c : cases)
    {
        // No Write is called in this test, so the folder is made by hand. In the second round it
        // exists already, and the second half of the condition accepts that.
        ASSERT_TRUE(wxFileName::Mkdir(manager->GetRecovery().GetFolder(), wxS_DIR_DEFAULT,
                                      wxPATH_MKDIR_FULL) ||
                    wxDirExists(manager->GetRecovery().GetFolder()));
        // The bytes go straight to the path the keeper itself uses for this project, so that
        // opening the project comes upon them as it would upon a real copy.
        ASSERT_TRUE(qsWriteBytes(copy, c.bytes));
        const size_t asked = prompter->Asked().size();
        pmProject* opened = manager->Open(ProjectFile(), false);
        ASSERT_NE(opened, nullptr) << c.what;
        // Told once, with the reason; nothing of it is in the project.
        ASSERT_EQ(prompter->Asked().size(), asked + 1) << c.what;
        const wxString message = prompter->Asked().back().message;
        EXPECT_NE(message.Find(copy), wxNOT_FOUND) << message;
        EXPECT_NE(message.Find(wxString::FromUTF8(c.reason)), wxNOT_FOUND) << message;
        EXPECT_EQ(opened->GetProjectRootNode()->GetChildren().GetCount(), 1u) << c.what;
        EXPECT_EQ(NoteText(Child(opened->GetProjectRootNode(), 0)), wxT("as saved")) << c.what;
        EXPECT_FALSE(opened->IsModified()) << c.what;
        // Kept for a person to look at, out of the way of the next opening.
        EXPECT_FALSE(wxFileExists(copy)) << c.what;
        EXPECT_TRUE(wxFileExists(copy + wxT(".refused"))) << c.what;
        // Clears the file put aside, so that in the next round its presence can only come from
        // that round's refusal.
        wxRemoveFile(copy + wxT(".refused"));
        ASSERT_TRUE(opened->Close());
    }
}

TEST_F(RecoveryFixture, RenamesMovesAndDeletionsComeBackWithTheCopyAndReachTheFilesOnSave)
{
    pmProject* project = NewProject(wxT("work.qsx"));
    pmDocument* root = project->GetProjectRootNode();
    for (const wxChar* title : {wxT("A"), wxT("B"), wxT("C")})
        AddNote(root, title, wxString(title) + wxT(" text"));
    ASSERT_TRUE(manager->Save(true));
    pmDocument* a = Child(root, 0);
    pmDocument* b = Child(root, 1);
    // The paths are noted now because the notes' file names change below, while the checks need
    // the places where the files were last saved.
    const wxString aPath = a->GetFullPath();
    const wxString bPath = b->GetFullPath();
    const wxString cPath = Child(root, 2)->GetFullPath();

    // A renamed (the title change of a note named by its file), C moved
    // first, B deleted.
    ASSERT_TRUE(project->RenameDocumentFile(a->GetFilename(), wxT("renamed.txt")));
    a->SetFilename(wxT("renamed.txt"));
    a->SetName(wxT("Renamed"), false);
    project->SetModified(true);
    // The order A, B, C becomes C, A, B, and with B deleted and A retitled it is C, Renamed. The
    // copy has to bring back exactly this order.
    ASSERT_NE(manager->DragMoveDocument(Child(root, 2), root, a), nullptr);
    ASSERT_TRUE(b->Delete());
    ASSERT_TRUE(manager->GetRecovery().Write(project));
    // The run ends without saving; the saved files are untouched.
    project->SetModified(false);
    project->DiscardStoredContent();
    project->ClearAddList();
    // A deletion also waits for the save, so the list of files to delete has to be dropped as
    // well; B's file must outlive a run that never saved.
    project->ClearDeleteList();
    ASSERT_TRUE(project->Close());
    EXPECT_TRUE(wxFileExists(aPath));
    EXPECT_TRUE(wxFileExists(bPath));
    EXPECT_FALSE(wxFileExists(dir.File(wxT("renamed.txt"))));

    prompter->Answer(wxYES);
    pmProject* opened = manager->Open(ProjectFile(), false);
    ASSERT_NE(opened, nullptr);
    root = opened->GetProjectRootNode();
    EXPECT_EQ(Titles(root), wxT("C,Renamed"));
    // The note already goes by its new file name, yet its bytes still lie in the old file, which
    // the next check confirms. The text therefore has to be found although the rename has not been
    // carried out.
    EXPECT_EQ(NoteText(Child(root, 1)), wxT("A text"));
    EXPECT_TRUE(wxFileExists(aPath));
    ASSERT_TRUE(manager->Save(true));
    // Only this save carries out what the copy listed: A's bytes move to the new name, the old
    // file and B's go, and C's file keeps its content because moving a note changes only the
    // index.
    EXPECT_EQ(qsReadBytes(dir.File(wxT("renamed.txt"))), "A text");
    EXPECT_FALSE(wxFileExists(aPath));
    EXPECT_FALSE(wxFileExists(bPath));
    EXPECT_EQ(qsReadBytes(cPath), "C text");
    ASSERT_TRUE(opened->Close());
}

TEST_F(RecoveryFixture, ACopyWhoseListsReachPastItsOwnChangesIsRefusedWholeAndNothingChanges)
{
    // The project in a folder of its own, beside a folder outside it, with
    // the files a crafted copy might aim at: macros, the index's backup, a
    // link to the outside folder and one back to the project folder itself.
    ASSERT_TRUE(wxMkdir(dir.File(wxT("Über Projekt"))));
    ASSERT_TRUE(wxMkdir(dir.File(wxT("outside"))));
    const wxString file = dir.File(wxT("Über Projekt/work.qsx"));
    pmProject* project = manager->New(file, false);
    ASSERT_NE(project, nullptr);
    pmDocument* root = project->GetProjectRootNode();
    pmTextNoteDocument* kept = AddNote(root, wxT("Behalten"), wxT("„bleibt“"));
    pmTextNoteDocument* gone = AddNote(root, wxT("Gone"), wxT("to be deleted"));
    ASSERT_TRUE(manager->Save(true));
    // Kept as a string because the cases below need the name after the project, and the note with
    // it, has been closed.
    const wxString keptFile = kept->GetFilename();
    // notes.css is the odd one here: it is neither a file the project keeps for itself nor the
    // file of a document, so it tests the rule about removed documents on its own.
    for (const wxChar* name : {wxT("macros.db"), wxT("macros.h"), wxT("work.qsx.bak"), wxT("notes.css")})
        ASSERT_TRUE(qsWriteBytes(dir.File(wxString(wxT("Über Projekt/")) + name), "kept"));
    const wxString victim = dir.File(wxT("outside/victim.txt"));
    ASSERT_TRUE(qsWriteBytes(victim, "outside"));
    // Both targets are relative to the project folder. Through the first, linked/victim.txt is a
    // file outside although the name looks like one inside; through the second, self/work.qsx is
    // the index under a name that no plain comparison with work.qsx would catch.
    ASSERT_EQ(symlink("../outside", dir.File(wxT("Über Projekt/linked")).utf8_str()), 0);
    ASSERT_EQ(symlink(".", dir.File(wxT("Über Projekt/self")).utf8_str()), 0);

    // The run's own changes: a note deleted, one made.
    ASSERT_TRUE(gone->Delete());
    AddNote(root, wxT("新的"), wxT("new text"));
    // Taken from true changes, with one file to delete and one made. It has to pass the check as
    // it is, so that each refusal below is due to the one entry its case adds.
    const pmRecoveryData honest = pmMakeRecoveryData(project);
    ASSERT_EQ(honest.deleted.GetCount(), 1u);
    ASSERT_EQ(honest.added.GetCount(), 1u);
    wxString problem;
    EXPECT_TRUE(pmCheckRecoveryLists(file, honest, problem)) << problem;
    project->SetModified(false);
    project->DiscardStoredContent();
    project->ClearAddList();
    project->ClearDeleteList();
    ASSERT_TRUE(project->Close());

    using Change = std::function<void(pmRecoveryData&)>;
    // Each helper returns a change that holds its own copy of the name, since the change is stored
    // in the table and run long after the helper has returned.
    auto deletes = [](const wxString& name) -> Change { return [name](pmRecoveryData& d) { d.deleted.Add(name); }; };
    auto adds = [](const wxString& name) -> Change { return [name](pmRecoveryData& d) { d.added.Add(name); }; };
    auto writes = [](const wxString& name) -> Change {
        return [name](pmRecoveryData& d) { d.content[name] = "written by the copy"; };
    };
    const char* own = "a file the project keeps for itself";
    const char* outside = "which lies outside the project folder";
    // Deleting is allowed only for a file that belonged to a document of the saved project and no
    // longer belongs to one in the copy. The kept note fails because the copy still has it,
    // notes.css because no document ever had it.
    const char* notRemoved = "is no file of a document removed since the project was saved";
    // The saved note fails here because its document was already there at the last save, so its
    // file is not one this run made.
    const char* notMade = "is no file of a document made since the project was saved";
    // The reasons also show where a name is stopped. An absolute name or one with ../ is refused
    // as damage in the copy; one that leads out through a link is told as outside; the index
    // reached through self is still known as the project's own.
    const struct
    {
        const char* what;
        Change change;
        const char* reason;
    } cases[] = {
        {"deletes the index", deletes(wxT("work.qsx")), own},
        {"deletes the index's backup", deletes(wxT("work.qsx.bak")), own},
        {"deletes macros.db", deletes(wxT("macros.db")), own},
        {"deletes macros.h", deletes(wxT("macros.h")), own},
        {"deletes the index through a link to the folder", deletes(wxT("self/work.qsx")), own},
        {"deletes a note the project keeps", deletes(keptFile), notRemoved},
        {"deletes a file no document has", deletes(wxT("notes.css")), notRemoved},
        {"deletes through a folder link", deletes(wxT("linked/victim.txt")), outside},
        {"deletes by an absolute name", deletes(victim), "It is damaged."},
        {"deletes ../x", deletes(wxT("../outside/victim.txt")), "It is damaged."},
        {"takes a saved note for new", adds(keptFile), notMade},
        {"takes the index for new", adds(wxT("work.qsx")), own},
        {"takes macros.db for new", adds(wxT("macros.db")), own},
        {"takes a file through a folder link for new", adds(wxT("linked/victim.txt")), outside},
        {"writes into macros.h", writes(wxT("macros.h")), own},
        {"writes through a folder link", writes(wxT("linked/victim.txt")), outside},
    };
    const wxString copy = manager->GetRecovery().GetCopyPath(file);
    for (const auto& c : cases)
    {
        // Starts from the honest data each time, so cases do not add up and each copy has just one
        // wrong entry.
        pmRecoveryData data = honest;
        c.change(data);
        ASSERT_TRUE(wxFileName::Mkdir(manager->GetRecovery().GetFolder(), 0700, wxPATH_MKDIR_FULL) ||
                    wxDirExists(manager->GetRecovery().GetFolder()));
        // A whole copy with a true checksum: only its lists are crafted.
        ASSERT_TRUE(qsWriteBytes(copy, pmEncodeRecovery(data)));
        // Taken after the copy is in place and before the project is opened. The copy lies in the
        // recovery folder, outside both trees, so putting it aside does not show up as a
        // difference.
        const auto before = Snapshot(dir.File(wxT("Über Projekt")));
        const auto outsideBefore = Snapshot(dir.File(wxT("outside")));

        const size_t asked = prompter->Asked().size();
        pmProject* opened = manager->Open(file, false);
        ASSERT_NE(opened, nullptr) << c.what;
        // Told once, with the reason; nothing offered, nothing applied.
        ASSERT_EQ(prompter->Asked().size(), asked + 1) << c.what;
        const wxString message = prompter->Asked().back().message;
        EXPECT_NE(message.Find(wxString::FromUTF8(c.reason)), wxNOT_FOUND) << c.what << ": " << message;
        EXPECT_FALSE(opened->IsModified()) << c.what;
        // Gone is still listed: its deletion was never saved, and the refused copy that recorded
        // it must not have been applied in part either.
        EXPECT_EQ(Titles(opened->GetProjectRootNode()), wxT("Behalten,Gone")) << c.what;
        EXPECT_FALSE(wxFileExists(copy)) << c.what;
        EXPECT_TRUE(wxRemoveFile(copy + wxT(".refused"))) << c.what;
        // Saving and closing afterwards change nothing either.
        ASSERT_TRUE(manager->Save(true));
        ASSERT_TRUE(opened->Close());
        EXPECT_EQ(Snapshot(dir.File(wxT("Über Projekt"))), before) << c.what;
        EXPECT_EQ(Snapshot(dir.File(wxT("outside"))), outsideBefore) << c.what;
    }
}

TEST_F(RecoveryFixture, CopiesAreKeptOnlyInAPrivateFolderOfTheWritersOwn)
{
    pmProject* project = ProjectWithUnsavedWork();
    const std::string copyBytes = pmEncodeRecovery(pmMakeRecoveryData(project));
    // The mode given to mkdir is cut down by the process's umask, so chmod sets it exactly; a
    // folder meant to be writable by everyone would otherwise often not be.
    auto folderWithMode = [](mode_t mode) {
        return [mode](const wxString& path) { return wxMkdir(path) && chmod(path.utf8_str(), mode) == 0; };
    };
    const struct
    {
        const char* what;
        // Prepares the folder at the path it is given and tells whether that worked. The first
        // case does nothing on purpose, so that the keeper has to make the folder itself.
        std::function<bool(const wxString&)> make;
        const char* problem;    // null: the folder is used
        bool mendable;          // made private and the writer's own, it is used again
    } cases[] = {
        {"missing", [](const wxString&) { return true; }, nullptr, false},
        {"readable by others", folderWithMode(0755), nullptr, false},
        {"a link to a private folder",
         [](const wxString& path) {
             return wxMkdir(path + wxT(".real"), 0700) &&
                    symlink((path + wxT(".real")).utf8_str(), path.utf8_str()) == 0;
         },
         "It is a link.", false},
        {"another user's",
         [](const wxString& path) { return wxMkdir(path, 0700) && chown(path.utf8_str(), 4242, 4242) == 0; },
         "It belongs to another user.", true},
        {"writable by the group", folderWithMode(0770), "Other users can write to it.", true},
        {"writable by everyone", folderWithMode(0777), "Other users can write to it.", true},
        {"a file", [](const wxString& path) { return qsWriteBytes(path, "x"); }, "It is not a folder.", false},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        // A new folder for each case, copies 0, copies 1 and so on, so that a link, file or
        // foreign folder from one case is never in the way of the next.
        const wxString folder = dir.File(wxString::Format(wxT("copies %d"), n++));
        // The cases that give something to user 4242 need the rights to do so, usually those of
        // root; without them chown fails and the test stops here.
        ASSERT_TRUE(c.make(folder)) << c.what;
        // A keeper tells of a bad folder only once, so each case needs one that has not spoken
        // yet.
        pmRecoveryKeeper keeper;
        keeper.SetFolder(folder);
        // A copy already there, as an ended run would have left it.
        qsWriteBytes(keeper.GetCopyPath(ProjectFile()), copyBytes);
        const size_t asked = prompter->Asked().size();
        const bool written = keeper.Write(project);
        EXPECT_EQ(written, c.problem == nullptr) << c.what;
        struct stat st;
        if (!c.problem)
        {
            ASSERT_EQ(lstat(folder.utf8_str(), &st), 0);
            // The mask drops the file type and keeps all permission bits. The folder made with
            // 0755 has to come out as 0700, so the keeper tightens a folder that others could only
            // read instead of refusing it.
            EXPECT_EQ(st.st_mode & 07777, 0700u) << c.what;
            ASSERT_EQ(lstat(keeper.GetCopyPath(ProjectFile()).utf8_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0600u) << c.what;
            EXPECT_EQ(prompter->Asked().size(), asked) << c.what;
            continue;
        }
        // Said once a run, however often the folder is asked for.
        EXPECT_FALSE(keeper.Write(project)) << c.what;
        // In most of these cases a whole copy lies in the folder. Reading must refuse the folder
        // just as writing does, or a copy put there by someone else could be offered.
        EXPECT_TRUE(keeper.FindLeftCopies(ProjectFile()).empty()) << c.what;
        EXPECT_TRUE(keeper.FindProjectsWithLeftCopies().IsEmpty()) << c.what;
        ASSERT_EQ(prompter->Asked().size(), asked + 1) << c.what;
        const wxString message = prompter->Asked().back().message;
        EXPECT_NE(message.Find(folder), wxNOT_FOUND) << message;
        EXPECT_NE(message.Find(wxString::FromUTF8(c.problem)), wxNOT_FOUND) << message;
        if (!c.mendable)
            continue;
        // Once the folder is the writer's own and private, the same keeper has to accept it: it
        // remembers that it has spoken, not that the folder was bad. The count of prompts
        // therefore stays where it was.
        ASSERT_EQ(chown(folder.utf8_str(), geteuid(), getegid()), 0);
        ASSERT_EQ(chmod(folder.utf8_str(), 0700), 0);
        EXPECT_TRUE(keeper.Write(project)) << c.what;
        EXPECT_EQ(prompter->Asked().size(), asked + 1) << c.what;
    }
}

TEST_F(RecoveryFixture, ACopyThatIsNotTheWritersOwnFileIsNeverOffered)
{
    const std::string bytes = CopyLeftByAnEndedRun();
    const wxString copy = manager->GetRecovery().GetCopyPath(ProjectFile());
    const wxString elsewhere = dir.File(wxT("planted.qsr"));
    // The bytes are a good copy of this very project, so ownership or the link is the only ground
    // on which it can be refused.
    const struct
    {
        const char* what;
        std::function<bool()> plant;
        const char* reason;
    } cases[] = {
        {"another user's",
         [&] { return qsWriteBytes(copy, bytes) && chown(copy.utf8_str(), 4242, 4242) == 0; },
         "It belongs to another user."},
        {"a link to a copy elsewhere",
         [&] { return qsWriteBytes(elsewhere, bytes) && symlink(elsewhere.utf8_str(), copy.utf8_str()) == 0; },
         "It is a link."},
    };
    // Made private at once, because a folder others can write to would be refused itself and the
    // copy in it would never be looked at.
    ASSERT_TRUE(wxFileName::Mkdir(manager->GetRecovery().GetFolder(), 0700, wxPATH_MKDIR_FULL));
    for (const auto& c : cases)
    {
        ASSERT_TRUE(c.plant()) << c.what;
        const size_t asked = prompter->Asked().size();
        pmProject* opened = manager->Open(ProjectFile(), false);
        ASSERT_NE(opened, nullptr) << c.what;
        // Only the refusal is said: no offer.
        ASSERT_EQ(prompter->Asked().size(), asked + 1) << c.what;
        EXPECT_NE(prompter->Asked().back().message.Find(wxString::FromUTF8(c.reason)), wxNOT_FOUND)
            << prompter->Asked().back().message;
        EXPECT_EQ(NoteText(Child(opened->GetProjectRootNode(), 0)), wxT("as saved")) << c.what;
        EXPECT_FALSE(opened->IsModified()) << c.what;
        // The refused copy has been moved to this name, which leaves its old one free. The next
        // case needs that, since symlink fails where a file already exists.
        EXPECT_TRUE(wxRemoveFile(copy + wxT(".refused"))) << c.what;
        ASSERT_TRUE(opened->Close());
    }
}

TEST_F(RecoveryFixture, TemporaryFilesOfKilledWritesAreRemovedAndNothingElse)
{
    const wxString folder = manager->GetRecovery().GetFolder();
    ASSERT_TRUE(wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL));
    // Another instance of the program, still writing its copy.
    const pid_t running = fork();
    ASSERT_GE(running, 0);
    // The child only waits to be killed. Should pause ever return, _exit ends it at once, so that
    // it neither goes on with the test nor runs the parent's clean-up.
    if (running == 0)
    {
        pause();
        _exit(0);
    }
    const wxString dead = wxString::Format(wxT("%ld"), DeadProcess(4000000));
    const wxString alive = wxString::Format(wxT("%ld"), long(running));
    // Together with the process number this gives names such as
    // work-0123456789abcdef-4000000.qsr.tmp-a1B2c3, the form the sweep has to recognise.
    const wxString prefix = wxT("work-0123456789abcdef-");
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("target.txt")), "outside"));
    // Only the first entry meets every condition. Each other one misses one: its process lives,
    // its ending has five characters and not six, it is a folder, a link or another user's, it is
    // a finished copy, or its name is not that of a copy with a process number.
    const struct
    {
        wxString name;
        std::function<bool(const wxString&)> make;
        bool removed;
    } cases[] = {
        {prefix + dead + wxT(".qsr.tmp-a1B2c3"), [](const wxString& p) { return qsWriteBytes(p, "half"); }, true},
        {prefix + alive + wxT(".qsr.tmp-a1B2c3"), [](const wxString& p) { return qsWriteBytes(p, "half"); }, false},
        {prefix + dead + wxT(".qsr.tmp-a1B2c"), [](const wxString& p) { return qsWriteBytes(p, "half"); }, false},
        {prefix + dead + wxT(".qsr.tmp-d4E5f6"), [](const wxString& p) { return wxMkdir(p); }, false},
        {prefix + dead + wxT(".qsr.tmp-g7H8i9"),
         [&](const wxString& p) { return symlink(dir.File(wxT("target.txt")).utf8_str(), p.utf8_str()) == 0; },
         false},
        {prefix + dead + wxT(".qsr.tmp-j1K2l3"),
         [](const wxString& p) { return qsWriteBytes(p, "half") && chown(p.utf8_str(), 4242, 4242) == 0; },
         false},
        {prefix + dead + wxT(".qsr"), [](const wxString& p) { return qsWriteBytes(p, "a copy"); }, false},
        {wxT("page.htd.tmp-m4N5o6"), [](const wxString& p) { return qsWriteBytes(p, "half"); }, false},
        {wxT("notes-.qsr.tmp-p7Q8r9"), [](const wxString& p) { return qsWriteBytes(p, "half"); }, false},
    };
    for (const auto& c : cases)
        ASSERT_TRUE(c.make(folder + wxT("/") + c.name)) << c.name;
    // The number must agree with the entries marked as removed in the table; another such entry
    // means raising it.
    EXPECT_EQ(manager->GetRecovery().RemoveLeftTemporaryFiles(), 1);
    // Killed only after the sweep, because the second entry is kept for the very reason that this
    // process is alive. waitpid then collects it.
    kill(running, SIGKILL);
    waitpid(running, nullptr, 0);
    for (const auto& c : cases)
    {
        struct stat st;
        // lstat looks at the entry itself, so a link counts as present whatever its target; a
        // result other than 0 means that the entry is gone.
        EXPECT_EQ(lstat((folder + wxT("/") + c.name).utf8_str(), &st) != 0, c.removed) << c.name;
    }
    EXPECT_EQ(qsReadBytes(dir.File(wxT("target.txt"))), "outside");
}

TEST_F(RecoveryFixture, ACopyTooLargeForTheMemoryThereIsIsRefusedAndTheProjectStillOpens)
{
    const std::string bytes = CopyLeftByAnEndedRun();
    // The copy's records up to its end, then one more page of the size it
    // claims; a hole in the file stands for the text, so that no disk is used.
    const std::string head = bytes.substr(0, bytes.rfind("end 8\n")) + "file 7\nbig.txt\n";
    // 512 MiB, four times the 128 MiB of room the child gets below, so this page cannot fit
    // whatever the process already uses.
    const size_t large = size_t(512) << 20;
    const struct
    {
        const char* what;
        size_t claimed;
        size_t held;
        const char* reason;
    } cases[] = {
        {"a page larger than the memory left", large, large, "It is too large to be read in the memory there is."},
        {"a length beyond what the file holds", size_t(1500) << 20, 100, "It is damaged."},
    };
    // Left by a run that ended: this one goes on while the child reads.
    wxString copy = manager->GetRecovery().GetCopyPath(ProjectFile());
    copy.Replace(wxString::Format(wxT("-%ld.qsr"), long(wxGetProcessId())),
                 wxString::Format(wxT("-%ld.qsr"), DeadProcess(4000000)));
    ASSERT_TRUE(wxFileName::Mkdir(manager->GetRecovery().GetFolder(), 0700, wxPATH_MKDIR_FULL));
    for (const auto& c : cases)
    {
        {
            // The inner block closes the stream before the fork, so the whole file is on disk when
            // the child opens it and no unwritten buffer is duplicated into the child.
            std::ofstream out(std::string(copy.utf8_str()), std::ios::binary | std::ios::trunc);
            out << head << "content " << c.claimed << "\n";
            // Seeking past the end and writing there leaves a gap that reads as zero bytes but
            // takes up next to no disk space.
            out.seekp(std::streamoff(c.held), std::ios::cur);
            out << "\nend 8\n00000000\n";
            ASSERT_TRUE(out.good()) << c.what;
        }
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The limit on memory can be felt only in the child and cannot upset the rest of the
        // tests. A failed check there would not reach the parent, so each outcome has an exit
        // code: 10 no limit set, 11 no project, 12 wrong or missing message, 13 changed content,
        // 20 an exception.
        if (child == 0)
        {
            // Like the program, the child must not see an exception escape.
            try
            {
                // Room for the project and little more.
                long pages = 0;
                std::ifstream("/proc/self/statm") >> pages;
                rlimit limit;
                // The first number in statm is the size of the address space in pages. Times the
                // page size it is what the process uses now, and 128 MiB more are allowed on top,
                // so the limit fits however large the test program is.
                limit.rlim_cur = limit.rlim_max = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(128) << 20);
                if (setrlimit(RLIMIT_AS, &limit) != 0)
                    _exit(10);
                const size_t asked = prompter->Asked().size();
                pmProject* opened = manager->Open(ProjectFile(), false);
                if (!opened)
                    _exit(11);
                if (prompter->Asked().size() != asked + 1 ||
                    prompter->Asked().back().message.Find(wxString::FromUTF8(c.reason)) == wxNOT_FOUND)
                    _exit(12);
                if (NoteText(Child(opened->GetProjectRootNode(), 0)) != wxT("as saved") || opened->IsModified())
                    _exit(13);
            }
            catch (...)
            {
                _exit(20);
            }
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child that crashed, for instance on a failed allocation, has no exit code to read, so
        // that is ruled out before the code is compared.
        ASSERT_TRUE(WIFEXITED(status)) << c.what << ": ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.what;
        // Put aside, so that no later start meets it again.
        EXPECT_FALSE(wxFileExists(copy)) << c.what;
        EXPECT_TRUE(wxRemoveFile(copy + wxT(".refused"))) << c.what;
    }
}

TEST(RecoveryRuns, ARunIsGoingOnlyWhileItsProcessLives)
{
    // A child of this test binary counts as a run of the program; killed and
    // not yet collected it has ended all the same, and its work is offered.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        pause();
        _exit(0);
    }
    EXPECT_TRUE(pmRecoveryKeeper::IsRunning(child)) << "alive";
    ASSERT_EQ(kill(child, SIGKILL), 0);
    // Ended, not collected: wait until the kernel says so.
    for (int i = 0; i < 200; i++)
    {
        siginfo_t info{};
        // WNOWAIT leaves the child uncollected, the state the next check needs. waitid also
        // returns 0 when nothing has happened yet, so the zeroed si_pid is compared to tell the
        // two apart.
        if (waitid(P_PID, id_t(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child)
            break;
        usleep(10000);
    }
    // An uncollected process keeps its number and still answers to signal 0, so testing whether
    // the number exists is not enough for IsRunning.
    EXPECT_FALSE(pmRecoveryKeeper::IsRunning(child)) << "killed, not yet collected";
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(pmRecoveryKeeper::IsRunning(child)) << "collected";
    EXPECT_FALSE(pmRecoveryKeeper::IsRunning(long(getpid()))) << "this run's own copies are not another's";
}
