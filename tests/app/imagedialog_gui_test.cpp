// The image dialog: collecting pictures for an import, choosing one for a
// page from the project's image notes, and what the picker hands the page.

#include "app/appwindowfixture.h"
#include "pages/imagedialog.h"
#include "app/hecommandids.h"
#include "support/dialogdriver.h"
#include "support/envguard.h"
#include "ui/filebrowser.h"
#include "utils/checkedcast.h"
#include "workspace/pmimage.h"

#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/stattext.h>

namespace
{
// Writes a one-colour PNG of exactly w by h pixels. ASSERT_TRUE only returns from this helper: a
// failed save marks the test as failed, but the caller runs on without the picture.
void WritePicture(const wxString& path, int w, int h)
{
    // With false the image is not cleared, so its pixels are undefined until SetRGB below has
    // painted the whole rectangle.
    wxImage image(w, h, false);
    image.SetRGB(wxRect(0, 0, w, h), 60, 140, 90);
    ASSERT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
}

// GetStrings returns a copy, so a result kept from here is a snapshot that later clicks do not
// change. In choice mode there is no list box, and the answer is an empty array instead of a null
// access.
wxArrayString Listed(heImportImageDialog* dialog)
{
    return dialog->GetListBox() ? dialog->GetListBox()->GetStrings() : wxArrayString();
}

class ImageDialog : public AppWindowFixture
{
protected:
    // A picture in images/sub of the project folder with an image note for
    // it in Resources.
    pmDocument* AddPictureNote(heProject* project)
    {
        // The picture is written under the project folder, while the note gets its path relative
        // to that folder. The tests rely on the pair: "images/sub/x.png" in the note, the full
        // path from the dialog.
        const wxString folder = project->GetProjectFolder();
        wxFileName::Mkdir(folder + "/images/sub", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        WritePicture(folder + "/images/sub/x.png", 240, 120);
        return project->AddImageNote(project->GetResourceRootNode(), "x", "images/sub/x.png");
    }

    // A folder apart from the project's, for pictures that have to be imported before a page can
    // use them. Each test builds its own fixture object and so has its own folder.
    qsTempDir source;
};
}

// Runs the dialog without a project and without a modal loop: Show returns at once, so the test
// can click buttons and read the state after each step, even after OK. The steps build on each
// other: the list filled by adding all is the one that later steps add to, remove from and
// confirm.
TEST_F(ImageDialog, ImportModeListsImagesOnlyAndEachFileOnce)
{
    // The two names differ in case only, so the test needs a file system that tells them apart;
    // otherwise the second save would replace the first and only two pictures would be there.
    WritePicture(source.File("a.png"), 300, 200);
    WritePicture(source.File("A.png"), 40, 40);
    WritePicture(source.File("b.png"), 10, 10);
    ASSERT_TRUE(qsWriteBytes(source.File("notes.txt"), "text"));
    ASSERT_TRUE(qsWriteBytes(source.File(".hidden.png"), "x"));
    ASSERT_TRUE(wxMkdir(source.File("sub")));
    WritePicture(source.File("sub/c.png"), 10, 10);

    heImportImageDialog dialog(source.Path(), nullptr, heIMAGE_BROWSER_IMPORT, true,
                               "Please choose one or more images to import into the project.", frame,
                               "Image Chooser");
    dialog.Show();
    ASSERT_NE(dialog.GetListBox(), nullptr);
    EXPECT_EQ(dialog.GetNotebook()->GetSelection(), 0) << "the Files page comes first";
    EXPECT_EQ(pmCheckedCast<wxStaticText>(dialog.FindWindow(10040))->GetLabel(),
              "Please choose one or more images to import into the project.");
    EXPECT_EQ(dialog.GetSelectedImageFolder(), source.Path());
    // The buttons are found by number, and the clicks here and in later tests use the same
    // numbers: 10036 adds, 10037 removes, 10038 adds all, 10039 removes all.
    wxWindow* add = dialog.FindWindow(10036);
    wxWindow* addAll = dialog.FindWindow(10038);
    wxWindow* remove = dialog.FindWindow(10037);
    wxWindow* removeAll = dialog.FindWindow(10039);
    // The folder itself, as a click on it in the tree selects it.
    wxTreeCtrl* folders = dialog.GetFileBrowser()->GetDirCtrl()->GetTreeCtrl();
    // Selecting a file first gives the tree an item inside the folder; the parent of that item is
    // then the folder's own item, which the next line selects.
    dialog.GetFileBrowser()->SetSelection(source.File("notes.txt"));
    folders->SelectItem(folders->GetItemParent(folders->GetSelection()));
    EXPECT_EQ(dialog.GetFileBrowser()->GetSelection(), "");
    EXPECT_EQ(dialog.GetSelectedImageFolder(), source.Path());
    EXPECT_FALSE(qsEnabledAfterUpdate(add)) << "a folder is no picture";
    EXPECT_TRUE(qsEnabledAfterUpdate(addAll));
    EXPECT_FALSE(qsEnabledAfterUpdate(removeAll));

    qsClick(&dialog, 10038);
    wxArrayString listed = Listed(&dialog);
    // Both arrays go through the same Sort, so the comparison depends neither on the order of
    // listing nor on how capitals sort against small letters.
    listed.Sort();
    const wxArrayString images = [&] {
        wxArrayString all;
        for (const char* name : {"A.png", "a.png", "b.png"})
            all.Add(source.File(name));
        all.Sort();
        return all;
    }();
    EXPECT_EQ(listed, images) << "pictures only, no sub-folders, no hidden files; names differing in case "
                                 "are two files";

    dialog.GetFileBrowser()->SetSelection(source.File("notes.txt"));
    EXPECT_FALSE(qsEnabledAfterUpdate(add)) << "not a picture";
    dialog.GetFileBrowser()->SetSelection(source.File("a.png"));
    qsLetWindowsSettle(2);
    EXPECT_EQ(dialog.GetSelectedImageFilename(), source.File("a.png"));
    EXPECT_EQ(dialog.GetSelectedImageFolder(), source.Path());
    EXPECT_TRUE(qsEnabledAfterUpdate(add));
    // a.png is already listed from adding all, so the count has to stay at three although the
    // button is enabled.
    qsClick(&dialog, 10036);
    EXPECT_EQ(Listed(&dialog).GetCount(), 3u) << "a listed picture is not added twice";
    EXPECT_EQ(dialog.GetSelection(), "") << "import mode has no single choice";
    qsSaveScreenshot(&dialog, "image_dialog_import");

    // Three pictures are listed but no row is selected: removing needs a selected row, not just a
    // filled list.
    EXPECT_FALSE(qsEnabledAfterUpdate(remove));
    dialog.GetListBox()->SetSelection(0);
    EXPECT_TRUE(qsEnabledAfterUpdate(remove));
    const wxString first = dialog.GetListBox()->GetString(0);
    qsClick(&dialog, 10037);
    EXPECT_EQ(Listed(&dialog).Index(first), wxNOT_FOUND);
    // Taken before OK and compared unsorted, so the result must hold the two remaining pictures in
    // the order of the list.
    const wxArrayString kept = Listed(&dialog);
    qsClick(&dialog, wxID_OK);
    EXPECT_EQ(dialog.GetMultipleSelection(), kept);

    // The Resources page of import mode offers the other open projects only.
    wxTreeCtrl* tree = dialog.GetProjectImageBrowser()->GetTreeCtrl();
    ASSERT_TRUE(tree->GetRootItem().IsOk());
    EXPECT_EQ(tree->GetItemText(tree->GetRootItem()), "Projects");
    // The dialog was given no project and the test opens none, so the root stands alone.
    EXPECT_EQ(tree->GetChildrenCount(tree->GetRootItem()), 0u);
    EXPECT_FALSE(tree->IsExpanded(tree->GetRootItem()));
    qsClick(&dialog, 10039);
    EXPECT_TRUE(Listed(&dialog).IsEmpty());
}

// Follows the choice from one page to the other: a note selected on the Resources page yields its
// picture's path and a preview, a folder there yields neither, and after the switch to the Files
// page the file browser decides.
TEST_F(ImageDialog, ChoiceModeOffersTheProjectsImageNotesWithAPreview)
{
    heProject* project = OpenSample();
    ASSERT_NE(project, nullptr);
    pmDocument* note = AddPictureNote(project);
    heImportImageDialog dialog(wxEmptyString, project, heIMAGE_BROWSER_CHOOSE, false,
                               "Please choose an image to embed.", frame, "Image Chooser");
    dialog.Show();
    EXPECT_EQ(dialog.GetListBox(), nullptr) << "choice mode has no list";
    EXPECT_EQ(dialog.GetNotebook()->GetSelection(), 1) << "the Resources page comes first";
    wxTreeCtrl* tree = dialog.GetProjectImageBrowser()->GetTreeCtrl();
    const wxTreeItemId root = tree->GetRootItem();
    ASSERT_TRUE(root.IsOk());
    EXPECT_EQ(tree->GetItemText(root), project->GetProjectName());
    // Only the way to the image notes is offered: Resources, then the
    // sample's picture and the note; the other notes there are left out.
    wxTreeItemIdValue cookie;
    const wxTreeItemId resources = tree->GetFirstChild(root, cookie);
    ASSERT_TRUE(resources.IsOk());
    // With false only direct children are counted: one below the project, two below Resources.
    EXPECT_EQ(tree->GetChildrenCount(root, false), 1u);
    EXPECT_EQ(tree->GetChildrenCount(resources, false), 2u);
    // GetFirstChild starts the cookie anew, so from here on it walks the children of Resources and
    // no longer those of the root.
    const wxTreeItemId sketch = tree->GetFirstChild(resources, cookie);
    ASSERT_TRUE(sketch.IsOk());
    EXPECT_EQ(tree->GetItemText(sketch), "Outline Window Sketch");
    const wxTreeItemId noteItem = tree->GetNextChild(resources, cookie);
    ASSERT_TRUE(noteItem.IsOk());
    EXPECT_EQ(tree->GetItemText(noteItem), note->GetName());

    EXPECT_EQ(dialog.GetSelection(), "");
    tree->SelectItem(noteItem);
    qsLetWindowsSettle(2);
    // One selection is read in two forms: the browser gives the note itself, the dialog the full
    // path of its picture.
    EXPECT_EQ(dialog.GetProjectImageBrowser()->GetSelection(), note);
    EXPECT_EQ(dialog.GetSelection(), note->GetFullPath());
    EXPECT_TRUE(dialog.GetProjectImageBrowser()->GetPreviewWindow()->GetBitmap().IsOk());
    qsSaveScreenshot(&dialog, "image_dialog_picker");

    tree->SelectItem(resources);
    EXPECT_EQ(dialog.GetSelection(), "") << "a folder is no choice";
    EXPECT_FALSE(dialog.GetProjectImageBrowser()->GetPreviewWindow()->GetBitmap().IsOk());

    // On the Files page the choice is the browser's picture.
    dialog.GetNotebook()->SetSelection(0);
    dialog.GetFileBrowser()->SetSelection(project->GetProjectFolder() + "/images/sub/x.png");
    qsLetWindowsSettle(2);
    EXPECT_EQ(dialog.GetSelection(), project->GetProjectFolder() + "/images/sub/x.png");
    qsSaveScreenshot(&dialog, "image_dialog_picker_files");
}

// Checks the value a page receives for a picture path, first by calling the conversion directly
// for a table of paths, then through the whole dialog. A picture inside the project gives a
// relative path without a question; one outside is copied in after a yes, and gives an empty value
// after a no.
TEST_F(ImageDialog, ThePickerGivesPagesAPathTheyCanUse)
{
    heProject* project = OpenSample();
    ASSERT_NE(project, nullptr);
    AddPictureNote(project);
    const wxString folder = project->GetProjectFolder();
    WritePicture(source.File("x.png"), 30, 30);
    WritePicture(source.File("new.png"), 30, 30);
    // A folder whose name only begins like the project's, and one spelt in other case.
    const wxString sibling = folder + "2";
    // Only the last part of the path is put in capitals, so a project in /tmp/abc gets a neighbour
    // /tmp/ABC. The wxMkdir below fails if that folder already exists, so the name needs a small
    // letter and the file system must distinguish case.
    const wxString otherCase = wxFileName(folder).GetPath() + "/" + wxFileName(folder).GetFullName().Upper();
    for (const wxString& f : {sibling, otherCase})
    {
        ASSERT_TRUE(wxMkdir(f));
        WritePicture(f + "/x.png", 30, 30);
    }
    WritePicture(folder + "/x.png", 20, 20);   // takes the name an import of x.png would use

    // The rows run in order and share one project folder, so the order matters. x.png is taken
    // from the start, the first import of that name becomes x1.png, the refused one uses up no
    // number, and the sibling's picture becomes x2.png.
    const struct
    {
        // The value is relative to pageFolder, or to the project folder when that is empty:
        // images/sub/x.png becomes sub/x.png for a page in images.
        wxString path, pageFolder;
        int answer;   // to "Import this image into the project?", 0 when not asked
        wxString value;
    } cases[] = {
        {folder + "/images/sub/x.png", "", 0, "images/sub/x.png"},
        {folder + "/images/sub/x.png", folder + "/images", 0, "sub/x.png"},
        {folder + "/images/sub/../sub/x.png", "", 0, "images/sub/x.png"},
        {source.File("new.png"), "", wxYES, "new.png"},
        {source.File("x.png"), "", wxYES, "x1.png"},       // the numbered copy's name
        {source.File("x.png"), "", wxNO, ""},
        {sibling + "/x.png", "", wxYES, "x2.png"},
        {otherCase + "/x.png", "", wxNO, ""},
        {source.File("missing.png"), "", 0, ""},
        {"", "", 0, ""},
    };
    for (const auto& c : cases)
    {
        // The prompter keeps its questions across rows, so each row is measured by the increase.
        // The answer has to be set beforehand because the question comes up inside the call; a row
        // with answer 0 fails if anything is asked.
        const size_t asked = prompter->Asked().size();
        if (c.answer)
            prompter->Answer(c.answer);
        EXPECT_EQ(heImageAttributeValue(frame, project, c.path, c.pageFolder), c.value) << c.path;
        EXPECT_EQ(prompter->Asked().size(), asked + (c.answer ? 1 : 0)) << c.path;
        if (c.answer)
        {
            EXPECT_EQ(prompter->Asked().back().message, "Import this image into the project?");
            EXPECT_EQ(prompter->Asked().back().caption, "Import Image");
        }
    }
    EXPECT_TRUE(wxFileName::FileExists(folder + "/x1.png"));
    EXPECT_TRUE(wxFileName::FileExists(folder + "/new.png"));
    EXPECT_EQ(heImageAttributeValue(frame, nullptr, source.File("x.png")), "x.png") << "no project: the name";

    // The whole picker: the dialog in choice mode, a note chosen on its Resources page.
    wxString value;
    // The callback stands in for the user while heChooseImage waits for its modal dialog, and the
    // id it returns is the dialog's result. The note must therefore be selected before wxID_OK is
    // returned.
    wxTEST_DIALOG(value = heChooseImage(frame, project),
                  qsExpectDriven<heImportImageDialog>([](heImportImageDialog* dialog) {
                      EXPECT_EQ(dialog->GetTitle(), "Image Chooser");
                      wxTreeCtrl* tree = dialog->GetProjectImageBrowser()->GetTreeCtrl();
                      wxTreeItemIdValue cookie;
                      const wxTreeItemId resources = tree->GetFirstChild(tree->GetRootItem(), cookie);
                      // The note "x", not the sample's own picture.
                      wxTreeItemId item = tree->GetFirstChild(resources, cookie);
                      // The item is tested before its text is read, as GetNextChild gives an
                      // invalid item after the last child. Without a note "x" the loop ends there
                      // and the expectation below reports it.
                      while (item.IsOk() && tree->GetItemText(item) != "x")
                          item = tree->GetNextChild(resources, cookie);
                      EXPECT_TRUE(item.IsOk());
                      tree->SelectItem(item);
                      return wxID_OK;
                  }));
    EXPECT_EQ(value, "images/sub/x.png");
    // value still holds the path from the first run, so the empty string afterwards can only come
    // from the cancelled call.
    wxTEST_DIALOG(value = heChooseImage(frame, project),
                  qsExpectDriven<heImportImageDialog>([](heImportImageDialog*) { return wxID_CANCEL; }));
    EXPECT_EQ(value, "");
}

// Loads pictures into previews of known size and compares the scaled bitmaps, then checks what two
// kinds of failed load leave behind.
TEST_F(ImageDialog, ThePreviewFitsBothSides)
{
    wxFrame* host = new wxFrame(frame, wxID_ANY, "preview");
    heImagePreviewWindow* preview = new heImagePreviewWindow(host, wxID_ANY);
    host->Show();
    const struct
    {
        // The expected sizes leave four pixels of each dimension free and never enlarge. In
        // 200x200, 196 remain: 400x100 shrinks by 0.49 to 196x49, 100x300 to 65x196, and 50x40
        // stays as it is. In 404x104, 400x100 remain, so the height decides for 300x200: half,
        // 150x100.
        wxSize client, picture, shown;
    } cases[] = {
        {{200, 200}, {400, 100}, {196, 49}},
        {{200, 200}, {100, 300}, {65, 196}},
        {{200, 200}, {50, 40}, {50, 40}},
        {{404, 104}, {300, 200}, {150, 100}},
    };
    for (const auto& c : cases)
    {
        host->SetClientSize(c.client);
        // Sized by hand and checked before loading, because the expected bitmap follows from the
        // client size; a border would shift every number.
        preview->SetSize(host->GetClientSize());
        ASSERT_EQ(preview->GetClientSize(), c.client);
        // The name carries the size, and the damaged picture below is cut from the first row's
        // p400x100.png.
        const wxString path = source.File(wxString::Format("p%dx%d.png", c.picture.x, c.picture.y));
        WritePicture(path, c.picture.x, c.picture.y);
        ASSERT_TRUE(preview->LoadFile(path));
        EXPECT_EQ(preview->GetBitmap().GetSize(), c.shown) << path;
    }
    ASSERT_TRUE(qsWriteBytes(source.File("notes.txt"), "x"));
    EXPECT_FALSE(preview->LoadFile(source.File("notes.txt")));
    EXPECT_TRUE(preview->GetBitmap().IsOk()) << "an unknown type leaves the preview as it was";
    std::string bytes = qsReadBytes(source.File("p400x100.png"));
    // Half of a real PNG still begins like one, so the type is recognised and only the decoding
    // fails. LoadFile returns false here as for the text file; the difference lies in whether the
    // former bitmap remains.
    ASSERT_TRUE(qsWriteBytes(source.File("cut.png"), bytes.substr(0, bytes.size() / 2)));
    EXPECT_FALSE(preview->LoadFile(source.File("cut.png")));
    EXPECT_FALSE(preview->GetBitmap().IsOk()) << "a damaged picture leaves none";
    preview->ClearImage();
    // Destroy takes the preview along as a child of the frame; neither is deleted by hand.
    host->Destroy();
}

// Follows the start folder and the path field through several dialogs in one project and then a
// second project. Each dialog depends on what the one before it left as the last chosen folder, so
// the order cannot be changed.
TEST_F(ImageDialog, ItOpensWhereTheProjectsPicturesAreAndGoesWhereATypedPathLeads)
{
    // Declared before the guard, which is given the address of its path: locals go in reverse
    // order, so the path outlives the guard.
    qsTempDir home;
    qsEnvGuard homeGuard(wxT("HOME"), &home.Path());
    heProject* project = OpenSample(wxString::FromUTF8("Projekt „Grüße“"));
    ASSERT_NE(project, nullptr);
    const wxString folder = project->GetProjectFolder();
    const wxString pictures = source.File(wxString::FromUTF8("Bilder für 帮助"));
    ASSERT_TRUE(wxMkdir(pictures));
    WritePicture(pictures + wxString::FromUTF8("/Straße am Meer.png"), 40, 30);
    ASSERT_TRUE(wxMkdir(home.File(wxT("Fotos"))));
    WritePicture(home.File(wxT("Fotos/urlaub.png")), 20, 20);
    ASSERT_TRUE(wxMkdir(folder + wxT("/neu")));
    // What an earlier version kept: the root of the file system.
    core->GetSettings()->m_imageDir = wxT("/");

    const auto enter = [](heImportImageDialog* dialog, const wxString& typed) {
        // ChangeValue sends no text event, so the dialog learns of the new path only through the
        // Enter event below. ProcessEvent handles that at once, and the result can be read right
        // after the call.
        dialog->GetPathCtrl()->ChangeValue(typed);
        wxCommandEvent event(wxEVT_TEXT_ENTER, dialog->GetPathCtrl()->GetId());
        event.SetEventObject(dialog->GetPathCtrl());
        dialog->GetPathCtrl()->GetEventHandler()->ProcessEvent(event);
    };
    // The import starts in the project's folder, and the path typed leads
    // to a picture elsewhere, which is listed and imported.
    wxTEST_DIALOG(Command(heID_IMPORT_IMAGES), qsExpectDriven<heImportImageDialog>([&](heImportImageDialog* dialog) {
                      EXPECT_EQ(dialog->GetSelectedImageFolder(), folder);
                      // The field says what the browser shows: the folder, or the file in it
                      // that the browser selects first.
                      const wxString shown = dialog->GetPathCtrl()->GetValue();
                      EXPECT_TRUE(shown == folder || wxPathOnly(shown) == folder) << shown;
                      // The callback runs in place of the modal loop, so the dialog is shown by
                      // hand for the screenshots and hidden again before OK.
                      dialog->Show();
                      qsSaveScreenshot(dialog, wxT("image_chooser_import"));
                      // Nothing there: the browser stays where it was.
                      enter(dialog, folder + wxT("/keine Bilder"));
                      EXPECT_EQ(dialog->GetSelectedImageFolder(), folder);
                      // A folder below the one shown, by a relative path.
                      enter(dialog, wxT("neu"));
                      // "neu" counts from the folder the browser shows. This works only because
                      // the failed entry before it left the browser in the project's folder.
                      EXPECT_EQ(dialog->GetSelectedImageFolder(), folder + wxT("/neu"));
                      // The home folder's "~".
                      enter(dialog, wxT("~/Fotos/urlaub.png"));
                      EXPECT_EQ(dialog->GetSelectedImageFilename(), home.File(wxT("Fotos/urlaub.png")));
                      enter(dialog, pictures + wxString::FromUTF8("/Straße am Meer.png"));
                      EXPECT_EQ(dialog->GetSelectedImageFilename(), pictures + wxString::FromUTF8("/Straße am Meer.png"));
                      EXPECT_EQ(dialog->GetPathCtrl()->GetValue(), dialog->GetSelectedImageFilename());
                      qsClick(dialog, 10036);   // Add
                      EXPECT_EQ(Listed(dialog).GetCount(), 1u);
                      qsSaveScreenshot(dialog, wxT("image_chooser_typed_path"));
                      dialog->Hide();
                      qsClick(dialog, wxID_OK);
                      return wxID_OK;
                  }));
    EXPECT_TRUE(wxFileExists(folder + wxString::FromUTF8("/Straße am Meer.png")));

    // Next time, for this project, where the writer chose last; the page's
    // picker too, which used to start at the root.
    wxTEST_DIALOG(Command(heID_IMPORT_IMAGES), qsExpectDriven<heImportImageDialog>([&](heImportImageDialog* dialog) {
                      EXPECT_EQ(dialog->GetSelectedImageFolder(), pictures);
                      return wxID_CANCEL;
                  }));
    wxTEST_DIALOG(heChooseImage(frame, project), qsExpectDriven<heImportImageDialog>([&](heImportImageDialog* dialog) {
                      // The cancelled dialog before this one must not have changed the remembered
                      // folder.
                      EXPECT_EQ(dialog->GetSelectedImageFolder(), pictures);
                      return wxID_CANCEL;
                  }));
    // A picture typed and OK pressed without Enter is the one chosen.
    WritePicture(folder + wxT("/neu/karte.png"), 30, 30);
    wxString value;
    wxTEST_DIALOG(value = heChooseImage(frame, project),
                  qsExpectDriven<heImportImageDialog>([&](heImportImageDialog* dialog) {
                      // Choice mode opens on the Resources page, where the selected note would
                      // count; the typed path belongs to the Files page.
                      dialog->GetNotebook()->SetSelection(0);
                      // No Enter event follows, so the browser has not moved to the picture yet;
                      // OK itself has to take up the typed text.
                      dialog->GetPathCtrl()->ChangeValue(folder + wxT("/neu/karte.png"));
                      qsClick(dialog, wxID_OK);
                      return wxID_OK;
                  }));
    // The picture already lies in the project, so the value is its path from the project folder
    // and no import is involved.
    EXPECT_EQ(value, wxT("neu/karte.png"));

    // Another project starts in its own folder.
    manager()->Close(true);
    heProject* other = OpenSample(wxT("Zweites"));
    ASSERT_NE(other, nullptr);
    wxTEST_DIALOG(heChooseImage(frame, other), qsExpectDriven<heImportImageDialog>([&](heImportImageDialog* dialog) {
                      EXPECT_EQ(dialog->GetSelectedImageFolder(), other->GetProjectFolder());
                      return wxID_CANCEL;
                  }));
}
