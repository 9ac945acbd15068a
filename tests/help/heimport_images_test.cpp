/*
 * These tests import pictures into a help project. A picture from elsewhere is copied into the
 * project folder, under a numbered name if its own is taken, while one already there is used in
 * place; either way a note for it is added to the resource tree. The tree selection decides which
 * node receives the note, so the fixture installs a manager whose selection is a plain field. The
 * tests compare the tree, the copied bytes, the add list and the log.
 */
#include "importfixture.h"

#include "framework/pmfolder.h"
#include "workspace/pmimage.h"
#include "utils/checkedcast.h"

namespace
{
// A manager whose tree selection a test sets directly.
class SelectingManager : public heProjectManager
{
public:
    pmDocument* GetSelectedDocument(int) const override { return selected; }
    // Null stands for no selection, in which case notes go to the Resources root.
    pmDocument* selected = nullptr;
};
} // namespace

class ImageImport : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        // The old manager is destroyed before the new one is built. Passing the new object
        // straight to reset would construct it while the old one still existed.
        manager.reset();
        // manager owns the object; this second pointer only gives the tests access to selected.
        selecting = new SelectingManager;
        manager.reset(selecting);
        // The new manager has none of the settings made on the one it replaces, so title,
        // extension and page template are set up here, before NewProject.
        manager->SetAppTitle(wxT("Quillstack"));
        manager->SetProjectExtension(wxT("qsx"));
        pageTemplate = new pmDocumentTemplate(wxCLASSINFO(heTextEditorDocument), nullptr,
                                              wxT("HTML document"), wxT("text-editor-document"),
                                              wxT("htd"), true);
        manager->AddTemplate(pageTemplate);
        project = NewProject(wxT("project/help.qsx"));
        ASSERT_NE(project, nullptr);
        // Cleared so that a later IsModified reflects the import.
        project->SetModified(false);
        pictures = dir.File(wxT("pictures"));
    }

    wxString Picture(const wxString& name, const std::string& bytes)
    {
        wxString path = pictures + wxT("/") + name;
        // EXPECT, because the ASSERT macros need a function that returns void.
        EXPECT_TRUE(WriteFileAt(path, bytes));
        return path;
    }

    wxString ProjectFile(const wxString& name) const
    {
        return project->GetProjectFolder() + wxT("/") + name;
    }

    SelectingManager* selecting = nullptr;
    heProject* project = nullptr;
    wxString pictures;
};

TEST_F(ImageImport, RepeatedNamesAreNumberedAndEachBecomesANote)
{
    wxString picture = Picture(wxT("picture.png"), "first");
    wxString raw = Picture(wxT("raw"), "raw");
    ASSERT_TRUE(project->ImportImage(picture));
    // Changing the source shows which import made which copy: picture.png keeps "first" and
    // picture1.png gets "second". The third import has the same bytes as the second and is
    // numbered all the same. A name without an extension gets its number at the end, as in raw1.
    ASSERT_TRUE(WriteFileAt(picture, "second"));
    ASSERT_TRUE(project->ImportImage(picture));
    ASSERT_TRUE(project->ImportImage(picture));
    ASSERT_TRUE(project->ImportImage(raw));
    ASSERT_TRUE(project->ImportImage(raw));
    EXPECT_EQ(Outline(project->GetResourceRootNode()),
              wxT("picture [picture.png]\npicture1 [picture1.png]\npicture2 [picture2.png]\n"
                  "raw [raw]\nraw1 [raw1]\n"));
    EXPECT_EQ(qsReadBytes(ProjectFile(wxT("picture.png"))), "first");
    EXPECT_EQ(qsReadBytes(ProjectFile(wxT("picture1.png"))), "second");
    EXPECT_TRUE(project->IsModified());
    EXPECT_NE(project->GetAddList().Index(ProjectFile(wxT("picture2.png"))), wxNOT_FOUND);

    // The list hands out untyped data, so the static cast only reaches the base class; the checked
    // cast on the next line tests the real type.
    pmDocument* note = static_cast<pmDocument*>(project->GetResourceRootNode()->GetChildren().GetFirst()->GetData());
    EXPECT_NE(pmCheckedCast<pmImageNoteDocument>(note), nullptr);
    EXPECT_EQ(note->GetProject(), project);
    // The project counts as changed, but the new note itself does not.
    EXPECT_FALSE(note->IsModified());
    EXPECT_TRUE(note->GetCreationDate().IsValid());
}

TEST_F(ImageImport, PictureAlreadyInTheProjectFolderGetsASecondNoteWithoutACopy)
{
    ASSERT_TRUE(project->ImportImage(Picture(wxT("logo.gif"), "logo")));
    const auto before = Snapshot(project->GetProjectFolder());
    // The first import put its copy on the add list; emptying it lets the check below see only the
    // two imports that follow.
    project->ClearAddList();
    ASSERT_TRUE(project->ImportImage(ProjectFile(wxT("logo.gif"))));
    // The "/./" spelling names the same file, so it must be recognised as already in place and not
    // copied to logo1.gif.
    ASSERT_TRUE(project->ImportImage(project->GetProjectFolder() + wxT("/./logo.gif")));
    EXPECT_EQ(Snapshot(project->GetProjectFolder()), before);
    EXPECT_EQ(Outline(project->GetResourceRootNode()),
              wxT("logo [logo.gif]\nlogo [logo.gif]\nlogo [logo.gif]\n"));
    // Closing unsaved must not take away the file the project already had.
    EXPECT_TRUE(project->GetAddList().IsEmpty());
    // Letter case counts: LOGO.GIF is another file here.
    ASSERT_TRUE(WriteFileAt(ProjectFile(wxT("LOGO.GIF")), "upper"));
    ASSERT_TRUE(project->ImportImage(ProjectFile(wxT("LOGO.GIF"))));
    EXPECT_EQ(qsReadBytes(ProjectFile(wxT("LOGO.GIF"))), "upper");
}

TEST_F(ImageImport, SelectedFolderBelowResourcesReceivesThePicture)
{
    pmFolderDocument* folder = new pmFolderDocument(wxT("Pictures"));
    project->GetResourceRootNode()->AddChild(folder, nullptr);
    folder->SetProject(project);
    pmFolderDocument* helpFolder = new pmFolderDocument(wxT("Help folder"));
    project->GetHelpRootNode()->AddChild(helpFolder, nullptr);
    helpFolder->SetProject(project);
    heTextEditorDocument* page = AddPage(project->GetHelpRootNode(), wxT("Page"), wxT("body"));
    ASSERT_NE(page, nullptr);
    // A picture's note below Resources is no folder: it takes no children.
    pmImageNoteDocument* image = new pmImageNoteDocument(wxT("Picture"));
    folder->AddChild(image, nullptr);
    image->SetProject(project);

    // parent is the node expected to receive the note when selected is the current selection.
    struct Case
    {
        pmDocument* selected;
        const wxChar* name;
        pmDocument* parent;
    };
    // Only the folder below Resources takes the picture itself. A page, a folder in the help tree,
    // no selection, the root and an image note all lead to the Resources root.
    const Case cases[] = {
        {folder, wxT("a.png"), folder},
        {page, wxT("b.png"), project->GetResourceRootNode()},
        {helpFolder, wxT("c.png"), project->GetResourceRootNode()},
        {nullptr, wxT("d.png"), project->GetResourceRootNode()},
        {project->GetResourceRootNode(), wxT("e.png"), project->GetResourceRootNode()},
        {image, wxT("f.png"), project->GetResourceRootNode()},
    };
    for (const Case& c : cases)
    {
        selecting->selected = c.selected;
        ASSERT_TRUE(project->ImportImage(Picture(c.name, "x")));
        // New notes are appended, so the last child is the one just made. Each row uses a
        // different name, which rules out a match with an earlier note and keeps numbering out of
        // play.
        pmDocument* last = static_cast<pmDocument*>(c.parent->GetChildren().GetLast()->GetData());
        EXPECT_EQ(last->GetFilename(), c.name);
    }
    EXPECT_TRUE(image->GetChildren().IsEmpty());
}

TEST_F(ImageImport, FailedCopyIsLoggedAndTheOtherPicturesStillCome)
{
    wxArrayString paths;
    // The two bad paths stand between the good ones, so two.jpg arrives only if the loop goes on
    // after a failure.
    paths.Add(Picture(wxT("one.png"), "1"));
    paths.Add(pictures + wxT("/missing.png"));
    paths.Add(pictures);  // a folder is no picture
    paths.Add(Picture(wxT("two.jpg"), "2"));
    qsLogCapture log;
    // The batch returns true despite two failures, which show up only in the log; ImportImage
    // returns false for the same missing file.
    EXPECT_TRUE(project->ImportImages(nullptr, paths));
    EXPECT_EQ(Outline(project->GetResourceRootNode()), wxT("one [one.png]\ntwo [two.jpg]\n"));
    ASSERT_EQ(log.errors.size(), 2u);
    // Errors come in the order of the paths, so the first is for missing.png and names both source
    // and target.
    EXPECT_EQ(log.errors[0], wxT("Could not copy ") + pictures + wxT("/missing.png to ") +
                                 ProjectFile(wxT("missing.png")));
    EXPECT_FALSE(wxFileName::Exists(ProjectFile(wxT("missing.png"))));
    EXPECT_FALSE(project->ImportImage(pictures + wxT("/missing.png")));
}
