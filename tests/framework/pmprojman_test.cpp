/*
 * Drives a project manager through the life of its projects: making, numbering, copying, cutting,
 * dragging, deleting, saving and closing. Most tests run on DocFixture, which supplies the
 * manager, a temporary folder and a prompter that plays the user, giving queued answers in order
 * and recording the questions. Edits change the document tree at once, but the content files of
 * cut or deleted documents stay on disk until a save, and longer while the clipboard holds the cut
 * documents. The order of cut, paste, save and ClearClipboard therefore decides which files exist
 * at each check.
 */
#include "docfixture.h"
#include "framework/pmcommandids.h"

#include <wx/filename.h>

#include <cerrno>

namespace
{
// The content of a document's file as the project has it: what the file
// holds once the project is saved.
wxString FileText(pmProject* project, pmDocument* doc)
{
    std::string bytes;
    // Reads through the project, not from disk, so it also works before a save. The result is not
    // checked: if nothing is read, the text is empty and the caller's comparison fails. The
    // conversion below stops at a zero byte and gives an empty string for invalid UTF-8, so this
    // suits text content alone.
    project->ReadContent(doc->GetFilename(), bytes);
    return wxString::FromUTF8(bytes.c_str());
}
} // namespace

// A plain TEST, because DocFixture brings a manager of its own and the first check needs a moment
// when none exists.
TEST(ProjectManager, SingletonIsResetWhenTheManagerGoes)
{
    EXPECT_EQ(pmGetProjectManager(), nullptr);
    {
        pmProjectManager manager;
        EXPECT_EQ(pmGetProjectManager(), &manager);
        EXPECT_EQ(manager.GetNewProjectName(), wxT("project1"));
        // The number moves on with each call, although no project was made under the first name.
        EXPECT_EQ(manager.GetNewProjectName(), wxT("project2"));
    }
    EXPECT_EQ(pmGetProjectManager(), nullptr);
}

TEST_F(DocFixture, TermsIconNamesAndSaveFailureAnswers)
{
    EXPECT_EQ(manager->GetStandardTerminology(8, true), wxT("Document"));
    EXPECT_EQ(manager->GetStandardTerminology(5, false), wxT("projects"));
    EXPECT_EQ(manager->GetStandardTerminology(9, true), wxEmptyString);
    EXPECT_EQ(manager->GetHTMLIconName(wxT("ArtImage")), wxT("image.gif"));
    // The lookup is case-sensitive: "artimage" does not match "ArtImage" and falls back to the
    // icon for unknown names.
    EXPECT_EQ(manager->GetHTMLIconName(wxT("artimage")), wxT("none.gif"));
    EXPECT_FALSE(manager->GetStandardColour(1).IsOk());
    // An unknown name falls back to index 0, not to wxNOT_FOUND.
    EXPECT_EQ(manager->FindIconIndex(wxT("never-added")), 0);

    // The answers are used up in this order by the three failures below: Cancel gives
    // pmSAVE_CANCEL, Yes gives pmSAVE_RETRY and No gives pmSAVE_CONTINUE. The null project and
    // document are accepted, since the question is built from the path and the error number.
    prompter->Answer(wxCANCEL).Answer(wxYES).Answer(wxNO);
    EXPECT_EQ(manager->OnProjectSaveFailure(nullptr, wxT("/x/y.qsx"), EACCES), pmSAVE_CANCEL);
    EXPECT_EQ(manager->OnDocumentSaveFailure(nullptr, wxT("/x/y.txt"), ENOSPC), pmSAVE_RETRY);
    EXPECT_EQ(manager->OnProjectSaveFailure(nullptr, wxT("/x/y.qsx"), EISDIR), pmSAVE_CONTINUE);
    ASSERT_EQ(prompter->Asked().size(), 3u);
    EXPECT_EQ(prompter->Asked()[0].caption, wxT("Saving Problem"));
    // Each question gives the reason and names its buttons by what they do.
    struct Row
    {
        const wxChar* start;
        const wxChar* goOn;
    } rows[] = {
        {wxT("Could not save /x/y.qsx: permission denied.\n"), wxT("Skip This File")},
        {wxT("Could not save /x/y.txt: the disk is full.\n"), wxT("Skip This Page")},
        {wxT("Could not save /x/y.qsx: a folder is in its place.\n"), wxT("Skip This File")},
    };
    for (size_t i = 0; i < WXSIZEOF(rows); ++i)
    {
        const auto& asked = prompter->Asked()[i];
        EXPECT_TRUE(asked.message.StartsWith(rows[i].start)) << asked.message.utf8_str();
        EXPECT_EQ(asked.message.Find(wxT("(Yes)")), wxNOT_FOUND);
        EXPECT_EQ(asked.yes, wxT("Try Again"));
        EXPECT_EQ(asked.no, rows[i].goOn);
    }
}

TEST_F(DocFixture, NewProjectTakesTheProjectExtensionAndAsksBeforeReplacing)
{
    const wxString existing = dir.File(wxT("Guide.qsx"));
    qsWriteBytes(existing, "old index");

    prompter->Answer(wxNO);
    // The extension is replaced before the check for an existing file, so asking for Guide.txt
    // collides with Guide.qsx. After a No nothing may have changed: neither the old bytes, nor the
    // project list, nor the tree.
    EXPECT_EQ(manager->New(dir.File(wxT("Guide.txt")), false), nullptr);
    ASSERT_EQ(prompter->Asked().size(), 1u);
    EXPECT_NE(prompter->Asked()[0].message.Find(existing), wxNOT_FOUND)
        << "the question names the file that would go";
    EXPECT_EQ(qsReadBytes(existing), "old index");
    EXPECT_TRUE(manager->GetProjects().IsEmpty());
    EXPECT_TRUE(manager->GetRootNode()->GetChildren().IsEmpty());

    prompter->Answer(wxYES);
    pmProject* project = manager->New(dir.File(wxT("Guide.txt")), false);
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->GetFilename(), existing);
    EXPECT_TRUE(project->IsProjectNamed());
    // The old index is removed right after the Yes, while the new one is not on disk yet. The
    // project therefore has to count as modified until it is saved.
    EXPECT_TRUE(project->IsModified());
    EXPECT_FALSE(wxFileExists(existing)) << "replaced only after the Yes";

    // A name without an extension gets one too, and the missing folder "sub" is created on the
    // way.
    pmProject* fresh = manager->New(dir.File(wxT("sub/Other")), false);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetFilename(), dir.File(wxT("sub/Other.qsx")));
    EXPECT_TRUE(wxDirExists(dir.File(wxT("sub"))));
    // Still two questions, one for each try at Guide.txt: a name that is not taken is used without
    // asking.
    EXPECT_EQ(prompter->Asked().size(), 2u);
}

TEST_F(DocFixture, IdentifiersFollowTheTreeOrder)
{
    pmProject* one = NewProject(wxT("one.qsx"));
    pmProject* two = NewProject(wxT("two.qsx"));
    pmDocument* f = AddFolder(one->GetProjectRootNode(), wxT("F"));
    pmDocument* n = AddNote(f, wxT("N"), wxT("text"));
    pmDocument* g = AddFolder(two->GetProjectRootNode(), wxT("G"));

    // Numbers run depth first, parent before children, starting with 1 at the manager's root. The
    // first project and its subtree take 2 to 4, so the second project starts at 5.
    manager->AssignIdentifiers();
    EXPECT_EQ(manager->GetRootNode()->GetId(), 1);
    EXPECT_EQ(one->GetProjectRootNode()->GetId(), 2);
    EXPECT_EQ(f->GetId(), 3);
    EXPECT_EQ(n->GetId(), 4);
    EXPECT_EQ(two->GetProjectRootNode()->GetId(), 5);
    EXPECT_EQ(g->GetId(), 6);
    EXPECT_EQ(manager->FindDocumentById(4), n);
    EXPECT_EQ(manager->FindDocumentById(99), nullptr);

    // Previous and next follow the same depth-first order. F is the first child, so the document
    // before it is its parent.
    EXPECT_EQ(manager->FindPreviousDocument(f), one->GetProjectRootNode());
    EXPECT_EQ(manager->FindPreviousDocument(two->GetProjectRootNode()), n)
        << "the previous sibling's last descendant";
    // N has neither children nor a later sibling, so the search climbs past F to the first
    // project's root and goes on with that root's sibling.
    EXPECT_EQ(manager->FindNextDocument(n, nullptr), two->GetProjectRootNode());
    EXPECT_EQ(manager->FindNextDocument(g, nullptr), nullptr);
    EXPECT_EQ(manager->GetSelectedProject(), nullptr) << "two projects and no selection";
}

TEST_F(DocFixture, CopyPastedTwiceGivesTwoIndependentCopies)
{
    pmProject* project = NewProject(wxT("copy.qsx"));
    pmDocument* root = project->GetProjectRootNode();
    pmDocument* folder = AddFolder(root, wxT("Folder"));
    // The é takes two bytes in UTF-8, so a wrong conversion anywhere between copy, paste and save
    // would show in the comparisons below.
    pmTextNoteDocument* note = AddNote(root, wxT("Note"), wxString::FromUTF8("caf\xc3\xa9"));

    ASSERT_TRUE(manager->CopyNote(note));
    pmDocument* held = manager->GetTreeClipboard();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(manager->GetClipboardProject(), nullptr) << "a copy comes from no project";

    // Each paste makes new documents from the clipboard's copy. The two need different content
    // files, or editing one would change the other.
    pmDocument* first = manager->PasteNote(folder, nullptr);
    pmDocument* second = manager->PasteNote(folder, nullptr);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(manager->GetTreeClipboard(), held) << "pasting leaves the clipboard alone";
    EXPECT_EQ(Titles(folder), wxT("Note,Note"));
    EXPECT_NE(first->GetFilename(), second->GetFilename());
    EXPECT_NE(first->GetFilename(), note->GetFilename());
    EXPECT_EQ(first->GetProject(), project);
    EXPECT_EQ(FileText(project, first), wxString::FromUTF8("caf\xc3\xa9"));
    EXPECT_EQ(FileText(project, second), wxString::FromUTF8("caf\xc3\xa9"));
    EXPECT_TRUE(project->IsModified());
    // Before the save the content is checked through the project; the files themselves are read
    // only after it.
    ASSERT_TRUE(project->Save());
    EXPECT_EQ(qsReadBytes(first->GetFullPath()), "caf\xc3\xa9");
    EXPECT_EQ(qsReadBytes(second->GetFullPath()), "caf\xc3\xa9");
}

TEST_F(DocFixture, CutSubtreeMovesToAnotherProject)
{
    // The projects sit in different folders so that a pasted document still pointing at its old
    // file would fail the check for the "b/" path.
    pmProject* source = NewProject(wxT("a/source.qsx"));
    pmProject* target = NewProject(wxT("b/target.qsx"));
    pmDocument* folder = AddFolder(source->GetProjectRootNode(), wxT("Chapter"));
    pmTextNoteDocument* n1 = AddNote(folder, wxT("One"), wxT("first"));
    pmTextNoteDocument* n2 = AddNote(folder, wxT("Two"), wxT("second"));
    // Paths are kept as strings because the documents may be gone by the time the files are
    // checked.
    const wxString file1 = n1->GetFullPath();
    const wxString file2 = n2->GetFullPath();
    ASSERT_TRUE(source->Save());

    ASSERT_TRUE(manager->CutNote(folder));
    EXPECT_TRUE(source->GetProjectRootNode()->GetChildren().IsEmpty());
    // A cut remembers the project it came from, unlike a copy, and puts the files of the whole
    // subtree on that project's delete list.
    EXPECT_EQ(manager->GetClipboardProject(), source);
    EXPECT_NE(source->GetDeleteList().Index(file1), wxNOT_FOUND);
    EXPECT_NE(source->GetDeleteList().Index(file2), wxNOT_FOUND);

    pmDocument* pasted = manager->PasteNote(target->GetProjectRootNode(), nullptr);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(Titles(pasted), wxT("One,Two"));
    for (auto node = pasted->GetChildren().GetFirst(); node; node = node->GetNext())
    {
        pmDocument* child = static_cast<pmDocument*>(node->GetData());
        EXPECT_EQ(child->GetProject(), target);
        EXPECT_TRUE(child->GetFullPath().StartsWith(dir.File(wxT("b/"))));
    }
    EXPECT_EQ(FileText(target, Child(pasted, 1)), wxT("second"));

    // Saving the source while the clipboard holds the cut folder keeps its
    // files, so the content can still be pasted back.
    ASSERT_TRUE(source->Save());
    EXPECT_TRUE(wxFileExists(file1));
    EXPECT_TRUE(wxFileExists(file2));
    EXPECT_NE(manager->GetTreeClipboard(), nullptr);

    pmDocument* back = manager->PasteNote(source->GetProjectRootNode(), nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(FileText(source, Child(back, 0)), wxT("first"));

    // Once the clipboard lets go, the next save removes the cut files.
    manager->ClearClipboard();
    ASSERT_TRUE(source->Save());
    EXPECT_FALSE(wxFileExists(file1));
    EXPECT_FALSE(wxFileExists(file2));
    // The document pasted back has a content file of its own, which is why it survives the removal
    // of file1.
    EXPECT_TRUE(wxFileExists(Child(back, 0)->GetFullPath()));
}

TEST_F(DocFixture, DeletingASubtreeGivesUpItsFilesAtTheNextSave)
{
    pmProject* project = NewProject(wxT("del.qsx"));
    pmDocument* folder = AddFolder(project->GetProjectRootNode(), wxT("Old"));
    pmDocument* inner = AddFolder(folder, wxT("Inner"));
    pmTextNoteDocument* n1 = AddNote(folder, wxT("A"), wxT("a"));
    pmTextNoteDocument* n2 = AddNote(inner, wxT("B"), wxT("b"));
    const wxString f1 = n1->GetFullPath();
    const wxString f2 = n2->GetFullPath();
    pmTextNoteDocument* keep = AddNote(project->GetProjectRootNode(), wxT("Keep"), wxT("k"));
    // Saved first so that the content files are on disk; otherwise their absence at the end would
    // prove nothing.
    ASSERT_TRUE(project->Save());

    ASSERT_TRUE(manager->CanDeleteNote(folder));
    // Deleting the folder takes the nested one with it, so B's file, two levels down, must go at
    // the save as well.
    ASSERT_TRUE(manager->DeleteNote(folder));
    EXPECT_EQ(Titles(project->GetProjectRootNode()), wxT("Keep"));
    EXPECT_TRUE(wxFileExists(f1)) << "files go only when the project is saved";
    ASSERT_TRUE(project->Save());
    EXPECT_FALSE(wxFileExists(f1));
    EXPECT_FALSE(wxFileExists(f2));
    EXPECT_TRUE(wxFileExists(keep->GetFullPath()));
    EXPECT_TRUE(wxFileExists(project->GetFilename()));
    EXPECT_FALSE(project->IsModified());
    EXPECT_FALSE(manager->DeleteNote(nullptr));
    // A project's root cannot be deleted as a note, and a null document is refused without a
    // crash.
    EXPECT_FALSE(manager->CanDeleteNote(project->GetProjectRootNode()));
}

TEST_F(DocFixture, PasteIsRefusedWhereTheTreeForbidsIt)
{
    pmProject* project = NewProject(wxT("rules.qsx"));
    pmDocument* root = project->GetProjectRootNode();
    pmDocument* outer = AddFolder(root, wxT("Outer"));
    pmDocument* inner = AddFolder(outer, wxT("Inner"));

    EXPECT_FALSE(manager->CanPasteNote(outer, nullptr)) << "empty clipboard";
    ASSERT_TRUE(manager->CutNote(outer));
    pmDocument* held = manager->GetTreeClipboard();
    // The cut document is detached now; its own subtree is still no target.
    EXPECT_FALSE(manager->CanPasteNote(held, nullptr));
    EXPECT_FALSE(manager->CanPasteNote(Child(held, 0), nullptr));
    // The manager's own root takes no pasted folder, whether or not a second document is given.
    EXPECT_FALSE(manager->CanPasteNote(manager->GetRootNode(), nullptr));
    EXPECT_FALSE(manager->CanPasteNote(manager->GetRootNode(), root));
    EXPECT_FALSE(manager->CanPasteNote(nullptr, nullptr));
    // The same clipboard is accepted under the project's root, so the refusals above come from the
    // target and not from what was cut.
    EXPECT_TRUE(manager->CanPasteNote(root, nullptr));
    // PasteNote applies the rule itself and returns null, so it does not depend on the caller
    // having asked CanPasteNote.
    EXPECT_EQ(manager->PasteNote(manager->GetRootNode(), nullptr), nullptr);
    (void)inner;
}

TEST_F(DocFixture, DragMoveKeepsTheFileAndARefusedDragLeavesTheDocument)
{
    pmProject* project = NewProject(wxT("drag.qsx"));
    pmDocument* root = project->GetProjectRootNode();
    pmDocument* a = AddFolder(root, wxT("A"));
    pmDocument* b = AddFolder(root, wxT("B"));
    pmTextNoteDocument* note = AddNote(a, wxT("N"), wxT("moving"));
    const wxString file = note->GetFilename();

    // The checks go on with the returned document; a move may hand back another object than the
    // one passed in.
    pmDocument* moved = manager->DragMoveDocument(note, b);
    ASSERT_NE(moved, nullptr);
    // The drag state must be off after a finished drag and after a refused one, because the
    // ordinary paste at the end must not be taken for part of a drag.
    EXPECT_FALSE(manager->GetPasteInDrag());
    EXPECT_EQ(moved->GetParent(), b);
    EXPECT_EQ(moved->GetFilename(), file) << "a move keeps its content file";
    EXPECT_TRUE(a->GetChildren().IsEmpty());
    EXPECT_EQ(FileText(project, moved), wxT("moving"));

    // Dropping a folder into its own child is refused before anything is cut.
    pmDocument* sub = AddFolder(a, wxT("Sub"));
    // Refused since Sub lies inside A. Both the parent and the order "A,B" are checked, as a cut
    // followed by a paste back could have moved A to the end.
    EXPECT_EQ(manager->DragMoveDocument(a, sub), nullptr);
    EXPECT_FALSE(manager->GetPasteInDrag());
    EXPECT_EQ(a->GetParent(), root);
    EXPECT_EQ(Titles(root), wxT("A,B"));

    // A later ordinary paste of the clipboard gets a file of its own.
    pmDocument* again = manager->PasteNote(root, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->GetFilename(), file);
}

TEST_F(DocFixture, ClosingAskedToSaveTakesTheAnswer)
{
    pmProject* project = NewProject(wxT("close.qsx"));
    pmTextNoteDocument* note = AddNote(project->GetProjectRootNode(), wxT("N"), wxT("x"));
    // Taken now, because closing the project does away with the document that knows the path.
    const wxString added = note->GetFullPath();

    prompter->Answer(wxCANCEL);
    // Cancel stops the whole close: the call returns false and the project stays open, which lets
    // the same project be closed again below with another answer.
    EXPECT_FALSE(manager->Close(false));
    EXPECT_TRUE(manager->ProjectExists(project));
    // The question names what is not saved.
    EXPECT_EQ(prompter->Asked().back().message,
              wxT("Do you want to save changes to ") + project->GetFilename() +
                  wxT("?\n\nNot saved yet:\n- new documents: \"N\"\n- documents added, removed, ")
                  wxT("moved or renamed, or the project's settings\n"));

    prompter->Answer(wxNO);
    EXPECT_TRUE(manager->Close(false));
    EXPECT_TRUE(manager->GetProjects().IsEmpty());
    EXPECT_FALSE(wxFileExists(added)) << "discarding removes the files made since the save";
    EXPECT_TRUE(manager->GetRootNode()->GetChildren().IsEmpty());
}

TEST_F(DocFixture, SavingTheSameTreeTwiceWritesTheSameBytes)
{
    pmProject* project = NewProject(wxT("repro.qsx"));
    pmDocument* f = AddFolder(project->GetProjectRootNode(), wxT("F"));
    AddNote(f, wxT("N"), wxT("x"));
    AddFolder(project->GetProjectRootNode(), wxT("G"));
    ASSERT_TRUE(project->Save());
    const std::string first = qsReadBytes(project->GetFilename());
    ASSERT_FALSE(first.empty());
    // The length is given because the expected text contains zero bytes, at which a string built
    // from the bare literal would end. It is 4 bytes plus the 10 characters of "guide-utf8".
    EXPECT_EQ(first.substr(0, 14), std::string("\x0a\0\0\0guide-utf8", 14));

    // Rebuilt objects live at other addresses; the file must not change.
    pmDocument* g = Child(project->GetProjectRootNode(), 1);
    ASSERT_TRUE(manager->CutNote(g));
    ASSERT_NE(manager->PasteNote(project->GetProjectRootNode(), nullptr), nullptr);
    manager->ClearClipboard();
    // Set by hand so that the second save does not hinge on what the cut and paste marked as
    // changed.
    project->SetModified(true);
    ASSERT_TRUE(project->Save());
    EXPECT_EQ(qsReadBytes(project->GetFilename()), first);
}
