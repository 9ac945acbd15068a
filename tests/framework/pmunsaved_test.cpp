// Edits reach a project's files only when the project is saved: until then
// the project holds them, giving them up leaves every file as it was at the
// last save, and a file that cannot be written never keeps the writer in.

#include "docfixture.h"

#include "framework/pmrecovery.h"
#include "workspace/pmhtmldoc.h"
#include "workspace/pmtextfolder.h"
#include "workspace/pmurl.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <functional>
#include <map>

namespace
{
// Every file under a folder with its bytes.
class UnsavedFixture : public DocFixture
{
protected:
    // The base has to be set up first, because the loop already uses manager. No template for
    // "text-document" is added here, although SavedProject looks one up by that type.
    void SetUp() override
    {
        DocFixture::SetUp();
        for (pmDocumentTemplate* temp :
             {new pmDocumentTemplate(wxCLASSINFO(pmHTMLDocument), nullptr, wxT("HTML note"),
                                     wxT("html-document"), wxT("htn"), true),
              new pmDocumentTemplate(wxCLASSINFO(pmURLDocument), nullptr, wxT("Web link"),
                                     wxT("url-document"), wxT("prl"), true),
              new pmDocumentTemplate(wxCLASSINFO(pmTextFolderDocument), nullptr,
                                     wxT("Text folder"), wxT("text-folder-document"), wxT("fol"),
                                     true)})
            manager->AddTemplate(temp);
    }

    // A saved project in its own folder with one document of each kind.
    pmProject* SavedProject()
    {
        // The project gets a subfolder of its own, so a test can compare or delete it whole
        // without touching a recovery folder that stands beside it.
        pmProject* project = manager->New(dir.File(wxT("p/work.qsx")), false);
        pmDocument* root = project->GetProjectRootNode();
        // This order fixes the child indexes the tests use: 0 text, 1 HTML, 2 link, 3 text folder.
        // The type is also passed as the first argument and shows up later as the title, as in
        // "text-document".
        for (const wxString& type :
             {wxString(wxT("text-document")), wxString(wxT("html-document")),
              wxString(wxT("url-document")), wxString(wxT("text-folder-document"))})
        {
            pmDocument* doc = manager->CreateNewDocument(
                type, manager->FindTemplateByType(type), root, nullptr, wxEmptyString);
            EXPECT_NE(doc, nullptr) << type;
            // EXPECT_NE lets the function run on after a failure, so a null document has to be
            // kept away from Edit, which dereferences it.
            if (doc)
                Edit(doc, wxT("saved ") + type);
        }
        // From here the files hold the "saved ..." texts, which the tests take as the last saved
        // state.
        EXPECT_TRUE(manager->Save(true));
        return project;
    }

    // Changes a document's text as its view would, and leaves it.
    static void Edit(pmDocument* doc, const wxString& text)
    {
        // The casts below are tried in turn and the first that fits takes the text. A document of
        // another kind would keep its text but still be marked modified and saved.
        doc->Load();
        if (auto* note = pmCheckedCast<pmTextNoteDocument>(doc))
            note->SetText(text);
        else if (auto* html = pmCheckedCast<pmHTMLDocument>(doc))
            html->SetText(text);
        else if (auto* link = pmCheckedCast<pmURLDocument>(doc))
            link->SetText(text);
        else if (auto* folder = pmCheckedCast<pmTextFolderDocument>(doc))
            folder->SetText(text);
        doc->SetModified(true);
        // Saving a document hands its text to the project, which keeps it under the document's
        // file name. The file itself changes only when the project is saved.
        doc->Save();
    }

    // Clearing the loaded flag makes Load fetch the text again, so the result is what the project
    // or the file holds and not just what SetText left in the object. A document of a kind not
    // listed gives an empty string.
    static wxString Text(pmDocument* doc)
    {
        doc->SetLoaded(false);
        doc->Load();
        if (auto* note = pmCheckedCast<pmTextNoteDocument>(doc))
            return note->GetText();
        if (auto* html = pmCheckedCast<pmHTMLDocument>(doc))
            return html->GetText();
        if (auto* link = pmCheckedCast<pmURLDocument>(doc))
            return link->GetText();
        if (auto* folder = pmCheckedCast<pmTextFolderDocument>(doc))
            return folder->GetText();
        return wxString();
    }

    wxString Folder() const { return dir.File(wxT("p")); }
};
} // namespace

TEST_F(UnsavedFixture, EditsStayInTheProjectUntilItIsSaved)
{
    pmProject* project = SavedProject();
    pmDocument* root = project->GetProjectRootNode();
    // The snapshot maps files to their bytes, so comparing two of them shows a file added, removed
    // or changed. wxDIR_HIDDEN, which wxDir needs to list hidden files, is left out of the flags.
    const auto saved = qsFilesUnder(Folder(), wxDIR_FILES | wxDIR_DIRS);

    for (size_t i = 0; i < root->GetChildren().GetCount(); i++)
        Edit(Child(root, i), wxString::Format(wxT("edit %zu"), i));
    // The note is added after the loop, so it becomes child 4 and keeps its own text. Its path is
    // settled at once, though no file stands there before the save.
    pmDocument* made = AddNote(root, wxT("Made"), wxT("made, not saved"));
    const wxString madePath = made->GetFullPath();

    // The documents see their edits; the files do not.
    for (size_t i = 0; i < 4; i++)
        EXPECT_EQ(Text(Child(root, i)), wxString::Format(wxT("edit %zu"), i)) << i;
    EXPECT_EQ(qsFilesUnder(Folder(), wxDIR_FILES | wxDIR_DIRS), saved);
    EXPECT_FALSE(wxFileExists(madePath));
    EXPECT_TRUE(project->IsModified());
    // The description gives titles in double quotes, so the searches include the quotes and can't
    // match a title that is merely part of a longer word.
    const wxString unsaved = project->DescribeUnsavedChanges();
    EXPECT_NE(unsaved.Find(wxT("\"Made\"")), wxNOT_FOUND) << unsaved;
    EXPECT_NE(unsaved.Find(wxT("\"html-document\"")), wxNOT_FOUND) << unsaved;

    ASSERT_TRUE(manager->Save(true));
    EXPECT_FALSE(project->IsModified());
    EXPECT_EQ(qsReadBytes(madePath), "made, not saved");
    EXPECT_EQ(qsReadBytes(Child(root, 0)->GetFullPath()), "edit 0");
    EXPECT_NE(qsFilesUnder(Folder(), wxDIR_FILES | wxDIR_DIRS), saved);
}

TEST_F(UnsavedFixture, AnsweringNoLeavesEveryFileAsItWasSavedAndYesSavesEverything)
{
    const struct
    {
        int answer;
        // True when the folder must equal the snapshot taken before the edits, false when the
        // project is opened again to check what was saved.
        bool filesAsSaved;
    } cases[] = {{wxNO, true}, {wxYES, false}};
    for (const auto& c : cases)
    {
        pmProject* project = SavedProject();
        pmDocument* root = project->GetProjectRootNode();
        const auto saved = qsFilesUnder(Folder(), wxDIR_FILES | wxDIR_DIRS);
        // Text, a new document, a move and a deletion.
        Edit(Child(root, 0), wxT("changed text"));
        AddNote(root, wxT("New"), wxT("new text"));
        // Moves the HTML note before the text note: text, html, url, folder, New becomes html,
        // text, url, folder, New.
        pmDocument* moved = Child(root, 1);
        ASSERT_NE(manager->DragMoveDocument(moved, root, Child(root, 0)), nullptr);
        // The move only swapped the first two children, so index 3 is still the text folder.
        // Without it, html, text, url, New remain, which is the order expected after reopening.
        Child(root, 3)->Delete();

        // The answer is queued before Close, which asks its question while it runs.
        prompter->Answer(c.answer);
        ASSERT_TRUE(project->Close()) << c.answer;
        ASSERT_FALSE(prompter->Asked().empty());
        const wxString question = prompter->Asked().back().message;
        EXPECT_TRUE(question.StartsWith(
            wxString::Format(wxT("Do you want to save changes to %s?"), dir.File(wxT("p/work.qsx")))))
            << question;
        EXPECT_NE(question.Find(wxT("\"New\"")), wxNOT_FOUND) << question;
        EXPECT_NE(question.Find(wxT("\"text-document\"")), wxNOT_FOUND) << question;
        EXPECT_NE(question.Find(wxT("moved or renamed")), wxNOT_FOUND) << question;

        if (c.filesAsSaved)
            EXPECT_EQ(qsFilesUnder(Folder(), wxDIR_FILES | wxDIR_DIRS), saved);
        else
        {
            // Opening the index anew makes the titles and texts come from disk. The first project
            // is closed by now and its pointers are not used again.
            pmProject* reopened = manager->Open(dir.File(wxT("p/work.qsx")), false);
            ASSERT_NE(reopened, nullptr);
            pmDocument* again = reopened->GetProjectRootNode();
            EXPECT_EQ(Titles(again), wxT("html-document,text-document,url-document,New"));
            EXPECT_EQ(Text(Child(again, 1)), wxT("changed text"));
            EXPECT_EQ(Text(Child(again, 3)), wxT("new text"));
            ASSERT_TRUE(reopened->Close());
        }
        // The next round creates a project at the same path and needs the folder gone.
        wxFileName::Rmdir(Folder(), wxPATH_RMDIR_RECURSIVE);
    }
}

TEST_F(UnsavedFixture, AFileThatCannotBeWrittenIsRetriedSkippedOrTheSaveCancelled)
{
    // Answers to the failure question, and what the save did: whether the
    // index was written and whether the text is still waiting.
    const struct
    {
        // One answer for each time the write fails. Cancel ends the save at the first question.
        // Yes tries again, fails on the same obstacle and asks a second time, and No then skips
        // the file and lets the save finish.
        std::vector<int> answers;
        // Checked twice: as the result of Save, and by whether the bytes of the index changed.
        bool saved;
        // True in both rows: a skipped file doesn't lose its text, and the project stays modified
        // even though the save succeeded.
        bool textWaits;
    } cases[] = {
        {{wxCANCEL}, false, true},
        {{wxYES, wxNO}, true, true},
    };
    for (const auto& c : cases)
    {
        pmProject* project = SavedProject();
        pmDocument* note = Child(project->GetProjectRootNode(), 0);
        Edit(note, wxT("cannot be written"));
        // The added note gives the index something new to record, so its bytes differ once it is
        // written.
        AddNote(project->GetProjectRootNode(), wxT("Other"), wxT("other text"));
        // A folder in the note file's place: root may write anywhere else.
        const wxString path = note->GetFullPath();
        // The file must go first, since a folder can't be made under a name that is in use.
        ASSERT_TRUE(wxRemoveFile(path));
        ASSERT_TRUE(wxMkdir(path));
        const wxString index = dir.File(wxT("p/work.qsx"));
        const std::string indexBefore = qsReadBytes(index);

        // The prompter keeps the questions of earlier rounds, so only the growth of the list is
        // compared.
        const size_t asked = prompter->Asked().size();
        for (int answer : c.answers)
            prompter->Answer(answer);
        EXPECT_EQ(manager->Save(true), c.saved);
        EXPECT_EQ(prompter->Asked().size(), asked + c.answers.size());
        EXPECT_NE(prompter->Asked().back().message.Find(path), wxNOT_FOUND);
        EXPECT_EQ(qsReadBytes(index) != indexBefore, c.saved);
        EXPECT_EQ(project->FindStoredContent(note->GetFilename()) != nullptr, c.textWaits);
        EXPECT_TRUE(project->IsModified());
        EXPECT_EQ(Text(note), wxT("cannot be written"));

        wxRmdir(path);
        // The unsaved work is given up before closing, as no answer is queued for a question about
        // it.
        project->SetModified(false);
        project->DiscardStoredContent();
        ASSERT_TRUE(project->Close());
        wxFileName::Rmdir(Folder(), wxPATH_RMDIR_RECURSIVE);
    }
}

TEST_F(UnsavedFixture, ClosingWithoutWhatCannotBeWrittenKeepsItInTheRecoveryCopy)
{
    // This folder lies beside the project's, so the copy survives when the project's folder is
    // deleted at the end of a round.
    manager->GetRecovery().SetFolder(dir.File(wxT("recovery")));
    manager->SetOfferRecovery(true);
    // The note's file, or the index itself, cannot be written.
    for (bool indexFails : {false, true})
    {
        pmProject* project = SavedProject();
        pmDocument* note = Child(project->GetProjectRootNode(), 0);
        Edit(note, wxT("kept for later"));
        const wxString notePath = note->GetFullPath();
        // With the index blocked the note's own file stays writable, which lets that round check
        // that the note wasn't written either.
        const wxString blocked = indexFails ? dir.File(wxT("p/work.qsx")) : notePath;
        ASSERT_TRUE(wxRemoveFile(blocked));
        ASSERT_TRUE(wxMkdir(blocked));

        // Save? Yes; try again: Yes; then close without it: No.
        prompter->Answer(wxYES).Answer(wxYES).Answer(wxNO);
        const wxString copy = manager->GetRecovery().GetCopyPath(dir.File(wxT("p/work.qsx")));
        // Close succeeds although the save failed twice, because the last answer agrees to leave
        // the work in the copy. That question has to name the copy's path.
        ASSERT_TRUE(project->Close()) << indexFails;
        const wxString question = prompter->Asked().back().message;
        EXPECT_NE(question.Find(copy), wxNOT_FOUND) << question;
        if (!indexFails)
        {
            EXPECT_NE(question.Find(wxT("\"text-document\"")), wxNOT_FOUND) << question;
        }

        std::string bytes;
        ASSERT_TRUE(qsReadBytes(copy, bytes)) << indexFails;
        pmRecoveryData data;
        wxString problem;
        ASSERT_TRUE(pmDecodeRecovery(bytes, dir.File(wxT("p/work.qsx")), data, problem)) << problem;
        // The obstacle is removed before the project is opened again or its folder deleted. The
        // file that stood there stays gone.
        wxRmdir(blocked);
        if (indexFails)
        {
            // Without its index the save changed no file: the text waits in
            // the copy, its file is as it was saved.
            ASSERT_EQ(data.content.size(), 1u);
            EXPECT_EQ(data.content.begin()->second, "kept for later");
            EXPECT_EQ(qsReadBytes(notePath), "saved text-document");
            manager->GetRecovery().Remove(dir.File(wxT("p/work.qsx")));
            wxFileName::Rmdir(Folder(), wxPATH_RMDIR_RECURSIVE);
            // Here the index was deleted to make room for the obstacle, so there is no project
            // left to open again.
            continue;
        }
        ASSERT_EQ(data.content.size(), 1u);
        EXPECT_EQ(data.content.begin()->second, "kept for later");
        // Opened again, the copy is offered and brings the text back.
        prompter->Answer(wxYES);
        pmProject* reopened = manager->Open(dir.File(wxT("p/work.qsx")), false);
        ASSERT_NE(reopened, nullptr);
        // The note's file was deleted above, so this text can only have come from the copy.
        EXPECT_EQ(Text(Child(reopened->GetProjectRootNode(), 0)), wxT("kept for later"));
        reopened->SetModified(false);
        reopened->DiscardStoredContent();
        ASSERT_TRUE(reopened->Close());
        // Both rounds use the same index path and so the same copy path. Removing the copy makes
        // sure the next round reads its own.
        manager->GetRecovery().Remove(dir.File(wxT("p/work.qsx")));
        wxFileName::Rmdir(Folder(), wxPATH_RMDIR_RECURSIVE);
    }
}

TEST_F(UnsavedFixture, AClosingSessionAsksNothingAndLeavesTheWorkToTheRecoveryCopy)
{
    manager->GetRecovery().SetFolder(dir.File(wxT("recovery")));
    pmProject* project = SavedProject();
    const auto saved = qsFilesUnder(Folder(), wxDIR_FILES | wxDIR_DIRS);
    Edit(Child(project->GetProjectRootNode(), 0), wxT("at session end"));
    AddNote(project->GetProjectRootNode(), wxT("Late"), wxT("late note"));

    const size_t asked = prompter->Asked().size();
    // This has to come before Close, which then neither asks nor writes to the project's folder
    // and leaves the changes in the recovery copy.
    manager->LeaveAllToRecovery();
    ASSERT_TRUE(manager->Close(true));
    EXPECT_EQ(prompter->Asked().size(), asked);
    EXPECT_EQ(qsFilesUnder(Folder(), wxDIR_FILES | wxDIR_DIRS), saved);

    std::string bytes;
    ASSERT_TRUE(qsReadBytes(manager->GetRecovery().GetCopyPath(dir.File(wxT("p/work.qsx"))), bytes));
    pmRecoveryData data;
    wxString problem;
    ASSERT_TRUE(pmDecodeRecovery(bytes, dir.File(wxT("p/work.qsx")), data, problem)) << problem;
    // Two texts wait: the edited note and the new one. Adding the new note is also what changed
    // the structure.
    EXPECT_EQ(data.content.size(), 2u);
    EXPECT_TRUE(data.structureChanged);
}

TEST_F(UnsavedFixture, ProjectsSharingAFolderNeverTakeTheSameNewFileName)
{
    pmProject* first = manager->New(dir.File(wxT("p/first.qsx")), false);
    pmProject* second = manager->New(dir.File(wxT("p/second.qsx")), false);
    pmDocument* mine = AddNote(first->GetProjectRootNode(), wxT("Mine"), wxT("first's text"));
    // The first note has no file yet, so the disk alone wouldn't show that its name is taken. The
    // second project has to avoid a name that is only waiting in the first.
    pmDocument* theirs = AddNote(second->GetProjectRootNode(), wxT("Theirs"), wxT("second's text"));
    ASSERT_TRUE(mine && theirs);
    EXPECT_NE(mine->GetFullPath(), theirs->GetFullPath());
    // A rename onto the other's waiting file is refused as well.
    EXPECT_TRUE(first->IsNameTaken(theirs->GetFilename()));

    ASSERT_TRUE(first->Save());
    ASSERT_TRUE(second->Save());
    // Both files are read after both saves, so a shared name would show up as the second text in
    // place of the first.
    EXPECT_EQ(qsReadBytes(mine->GetFullPath()), "first's text");
    EXPECT_EQ(qsReadBytes(theirs->GetFullPath()), "second's text");
}
