// The recovery copy: what it keeps of a project's unsaved state, and that a
// copy that is damaged, of another project or from a newer program is
// refused with a reason and never applied.

#include "docfixture.h"

#include "framework/pmrecovery.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <functional>

namespace
{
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
        pmProject* project = NewProject(wxT("work.qsx"));
        AddNote(project->GetProjectRootNode(), wxT("Saved note"), wxT("as saved"));
        EXPECT_TRUE(manager->Save(true));
        pmTextNoteDocument* saved =
            pmCheckedCast<pmTextNoteDocument>(Child(project->GetProjectRootNode(), 0));
        saved->Load();
        saved->SetText(wxT("edited, not saved"));
        saved->SetModified(true);
        saved->Save();
        AddNote(project->GetProjectRootNode(), wxT("New note"), wxT("new, not saved"));
        return project;
    }

    wxString ProjectFile() const { return dir.File(wxT("work.qsx")); }
};

wxString NoteText(pmDocument* doc)
{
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
    ASSERT_TRUE(pmDecodeRecovery(pmEncodeRecovery(made), ProjectFile(), read, problem)) << problem;

    EXPECT_EQ(read.projectPath, pmRecoveryKeeper::KeyPath(ProjectFile()));
    EXPECT_EQ(read.processId, long(wxGetProcessId()));
    EXPECT_TRUE(read.structureChanged);
    EXPECT_EQ(read.index, made.index);
    EXPECT_EQ(read.content, made.content);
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
    auto with = [&](const std::function<void(pmRecoveryData&)>& change) {
        pmRecoveryData copy = data;
        change(copy);
        return pmEncodeRecovery(copy);
    };
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x20;
    std::string newer = good;
    newer.replace(newer.find("version 1"), 9, "version 2");

    const wxString damaged = wxT("It is damaged.");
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
        ASSERT_TRUE(manager->GetRecovery().Write(project));
        const wxString copy = manager->GetRecovery().GetCopyPath(ProjectFile());
        // The run ends without saving: the project goes, its copy stays.
        project->SetModified(false);
        project->DiscardStoredContent();
        project->ClearAddList();
        ASSERT_TRUE(project->Close());
        ASSERT_TRUE(wxFileExists(copy));

        prompter->Answer(c.answer);
        pmProject* opened = manager->Open(ProjectFile(), false);
        ASSERT_NE(opened, nullptr) << c.answer;
        pmDocument* root = opened->GetProjectRootNode();
        EXPECT_EQ(root->GetChildren().GetCount(), c.documents) << c.answer;
        EXPECT_EQ(NoteText(Child(root, 0)), wxString::FromUTF8(c.firstText)) << c.answer;
        EXPECT_EQ(opened->IsModified(), c.modified) << c.answer;
        // A copy brought back is this run's copy now; one discarded is gone.
        EXPECT_EQ(wxFileExists(copy), c.copyStays || c.modified) << c.answer;
        if (c.modified)
        {
            ASSERT_TRUE(manager->Save(true));
            EXPECT_FALSE(wxFileExists(copy));
            EXPECT_EQ(qsReadBytes(opened->GetFullPath(Child(root, 1)->GetFilename())),
                      "new, not saved");
        }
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
        ASSERT_FALSE(wxFileExists(file));

        prompter->Answer(c.answer);
        if (!c.opened)
            prompter->Answer(wxOK);
        const size_t asked = prompter->Asked().size();
        pmProject* opened = manager->Open(file, false);
        EXPECT_EQ(opened != nullptr, c.opened) << c.answer;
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
            ASSERT_TRUE(opened->Close());
            wxRemoveFile(file);
        }
        else
        {
            // Without the copy there is nothing to open, and that is said.
            ASSERT_EQ(prompter->Asked().size(), asked + 2) << c.answer;
            EXPECT_NE(prompter->Asked().back().message.Find(wxT("It does not exist.")), wxNOT_FOUND) << c.answer;
        }
        manager->GetRecovery().Remove(file);
    }
}

TEST_F(RecoveryFixture, ACopyThatCannotBeUsedIsToldAboutAndNeverApplied)
{
    pmProject* other = NewProject(wxT("other.qsx"));
    AddNote(other->GetProjectRootNode(), wxT("Other"), wxT("other project"));
    const std::string foreign = pmEncodeRecovery(pmMakeRecoveryData(other));
    other->SetModified(false);
    other->DiscardStoredContent();
    ASSERT_TRUE(other->Close());

    pmProject* project = NewProject(wxT("work.qsx"));
    AddNote(project->GetProjectRootNode(), wxT("Saved note"), wxT("as saved"));
    ASSERT_TRUE(manager->Save(true));
    ASSERT_TRUE(project->Close());

    const wxString copy = manager->GetRecovery().GetCopyPath(ProjectFile());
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
        ASSERT_TRUE(wxFileName::Mkdir(manager->GetRecovery().GetFolder(), wxS_DIR_DEFAULT,
                                      wxPATH_MKDIR_FULL) ||
                    wxDirExists(manager->GetRecovery().GetFolder()));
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
    const wxString aPath = a->GetFullPath();
    const wxString bPath = b->GetFullPath();
    const wxString cPath = Child(root, 2)->GetFullPath();

    // A renamed (the title change of a note named by its file), C moved
    // first, B deleted.
    ASSERT_TRUE(project->RenameDocumentFile(a->GetFilename(), wxT("renamed.txt")));
    a->SetFilename(wxT("renamed.txt"));
    a->SetName(wxT("Renamed"), false);
    project->SetModified(true);
    ASSERT_NE(manager->DragMoveDocument(Child(root, 2), root, a), nullptr);
    ASSERT_TRUE(b->Delete());
    ASSERT_TRUE(manager->GetRecovery().Write(project));
    // The run ends without saving; the saved files are untouched.
    project->SetModified(false);
    project->DiscardStoredContent();
    project->ClearAddList();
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
    EXPECT_EQ(NoteText(Child(root, 1)), wxT("A text"));
    EXPECT_TRUE(wxFileExists(aPath));
    ASSERT_TRUE(manager->Save(true));
    EXPECT_EQ(qsReadBytes(dir.File(wxT("renamed.txt"))), "A text");
    EXPECT_FALSE(wxFileExists(aPath));
    EXPECT_FALSE(wxFileExists(bPath));
    EXPECT_EQ(qsReadBytes(cPath), "C text");
    ASSERT_TRUE(opened->Close());
}
