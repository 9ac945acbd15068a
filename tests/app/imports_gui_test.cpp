// The Project menu's imports through their dialogs: a folder of HTML files
// becomes pages, and pictures land in the folder below Resources that is
// selected in the project tree.

#include "app/appwindowfixture.h"
#include "app/hecommandids.h"
#include "support/dialogdriver.h"
#include "framework/pmfolder.h"
#include "pages/imagedialog.h"
#include "ui/filebrowser.h"
#include "utils/checkedcast.h"
#include "workspace/pmtreectrl.h"

#include <wx/checklst.h>
#include <wx/choicdlg.h>
#include <wx/dirdlg.h>

namespace
{
class Imports : public AppWindowFixture
{
protected:
    pmDocument* LastChild(pmDocument* parent)
    {
        return parent->GetChildren().IsEmpty()
                   ? nullptr
                   : static_cast<pmDocument*>(parent->GetChildren().GetLast()->GetData());
    }

    qsTempDir source;
};
} // namespace

TEST_F(Imports, HtmlFolderThroughTheDialogsBecomesPages)
{
    heProject* project = OpenSample();
    ASSERT_NE(project, nullptr);
    ASSERT_TRUE(qsWriteBytes(source.File(wxT("old.htm")), "<title>Old</title>old"));
    ASSERT_TRUE(qsWriteBytes(source.File(wxT("keep.html")), "<title>Kept page</title>kept"));
    ASSERT_TRUE(qsWriteBytes(source.File(wxT("skip.html")), "<title>Skipped</title>skip"));
    ASSERT_TRUE(qsWriteBytes(source.File(wxT("notes.txt")), "x"));
    const size_t pages = project->GetHelpRootNode()->GetChildren().GetCount();

    // Cancelled at the folder: nothing happens.
    wxTEST_DIALOG(Command(heID_IMPORT_HTML_FILES), qsExpectDriven<wxDirDialog>([](wxDirDialog*) { return wxID_CANCEL; }));
    EXPECT_EQ(project->GetHelpRootNode()->GetChildren().GetCount(), pages);

    wxArrayString offered;
    wxTEST_DIALOG(Command(heID_IMPORT_HTML_FILES),
                  qsExpectDriven<wxDirDialog>([&](wxDirDialog* chooser) {
                      EXPECT_EQ(chooser->GetMessage(), wxT("Choose a folder of HTML files"));
                      // The toolkit's own dialog reports only what a person chose.
                      chooser->wxDirDialogBase::SetPath(source.Path());
                      return wxID_OK;
                  }),
                  qsExpectDriven<wxMultiChoiceDialog>([&](wxMultiChoiceDialog* choice) {
                      EXPECT_EQ(choice->GetTitle(), wxT("Import HTML Files"));
                      wxCheckListBox* list = nullptr;
                      for (wxWindow* child : choice->GetChildren())
                          if (!list)
                              list = pmCheckedCast<wxCheckListBox>(child);
                      if (!list)
                          return wxID_CANCEL;
                      offered = list->GetStrings();
                      // All are offered selected; the user keeps one.
                      wxArrayInt checked;
                      EXPECT_EQ(list->GetCheckedItems(checked), offered.GetCount());
                      wxArrayInt keep;
                      keep.Add(offered.Index(wxT("keep.html")));
                      choice->SetSelections(keep);
                      // As its OK button does.
                      choice->TransferDataFromWindow();
                      return wxID_OK;
                  }));
    EXPECT_NE(offered.Index(wxT("keep.html")), wxNOT_FOUND);
    EXPECT_NE(offered.Index(wxT("skip.html")), wxNOT_FOUND);
    EXPECT_EQ(offered.Index(wxT("notes.txt")), wxNOT_FOUND);
    ASSERT_EQ(project->GetHelpRootNode()->GetChildren().GetCount(), pages + 1);
    pmDocument* page = LastChild(project->GetHelpRootNode());
    EXPECT_EQ(page->GetName(), wxT("Kept page"));
    EXPECT_EQ(page->GetFilename(), wxT("keep.htd"));
    EXPECT_TRUE(wxFileName::FileExists(project->GetProjectFolder() + wxT("/keep.htd")));
    EXPECT_FALSE(wxFileName::FileExists(project->GetProjectFolder() + wxT("/skip.htd")));
    EXPECT_TRUE(project->IsModified());
}

TEST_F(Imports, PictureGoesIntoTheSelectedFolderBelowResources)
{
    heProject* project = OpenSample();
    ASSERT_NE(project, nullptr);
    pmDocument* resources = project->GetResourceRootNode();
    ASSERT_NE(resources, nullptr);
    // The writer opens Resources, which holds the sample's notes, to reach
    // the folder made in it.
    manager()->ExpandDocument(manager()->GetTreeCtrl(), resources, 1);
    pmFolderDocument* pictures = new pmFolderDocument(wxT("Pictures"));
    resources->AddChild(pictures, nullptr);
    pictures->SetProject(project);
    manager()->AssociateDocument(pictures, resources);
    ASSERT_TRUE(pictures->GetTreeItem().IsOk());
    manager()->GetTreeCtrl()->SelectItem(pictures->GetTreeItem());
    ASSERT_EQ(manager()->GetSelectedDocument(0), pictures);

    wxImage image(8, 8);
    ASSERT_TRUE(image.SaveFile(source.File(wxT("shot.png")), wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(image.SaveFile(source.File(wxT("other.png")), wxBITMAP_TYPE_PNG));
    core->GetSettings()->m_imageDir = source.Path();
    wxArrayString listed;
    // The user picks one picture of the folder in the image dialog and adds it to the list.
    wxTEST_DIALOG(Command(heID_IMPORT_IMAGES), qsExpectDriven<heImportImageDialog>([&](heImportImageDialog* dialog) {
                      EXPECT_EQ(dialog->GetTitle(), wxT("Image Chooser"));
                      // The last import's folder lies outside this project: not
                      // chosen for it, so the dialog starts in the project's own.
                      EXPECT_EQ(dialog->GetSelectedImageFolder(), project->GetProjectFolder());
                      dialog->GetFileBrowser()->SetSelection(source.File(wxT("shot.png")));
                      qsClick(dialog, 10036);
                      qsClick(dialog, wxID_OK);
                      listed = dialog->GetMultipleSelection();
                      return wxID_OK;
                  }));
    ASSERT_EQ(listed.GetCount(), 1u);
    EXPECT_EQ(listed[0], source.File(wxT("shot.png")));
    EXPECT_FALSE(wxFileName::FileExists(project->GetProjectFolder() + wxT("/other.png")));
    pmDocument* note = LastChild(pictures);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetFilename(), wxT("shot.png"));
    EXPECT_TRUE(wxFileName::FileExists(project->GetProjectFolder() + wxT("/shot.png")));
    EXPECT_EQ(core->GetSettings()->m_imageDir, source.Path());

    // Cancelled: nothing is imported and the folder is kept.
    const size_t notes = pictures->GetChildren().GetCount();
    wxTEST_DIALOG(Command(heID_IMPORT_IMAGES), qsExpectDriven<heImportImageDialog>([&](heImportImageDialog* dialog) {
                      EXPECT_EQ(dialog->GetSelectedImageFolder(), source.Path())
                          << "it starts in the folder last chosen for this project";
                      dialog->GetFileBrowser()->SetSelection(source.File(wxT("other.png")));
                      qsClick(dialog, 10036);
                      return wxID_CANCEL;
                  }));
    EXPECT_EQ(pictures->GetChildren().GetCount(), notes);
    EXPECT_FALSE(wxFileName::FileExists(project->GetProjectFolder() + wxT("/other.png")));
}
