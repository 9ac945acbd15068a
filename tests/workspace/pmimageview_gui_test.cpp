// The image note's commands in its view: export, import, rename, the
// properties dialog and what applying it does to the picture file.
#include "noteviewfixture.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

namespace
{
// True only when both files open, have equal length and hold the same bytes. A missing or
// unreadable file counts as a difference, so a comparison with a file that was never written
// cannot pass.
bool SameBytes(const wxString& a, const wxString& b)
{
    wxFFile fa(a, wxT("rb"));
    wxFFile fb(b, wxT("rb"));
    // The lengths are compared before any buffer is made, so both vectors below have the same size
    // and the final comparison covers the whole of each file.
    if (!fa.IsOpened() || !fb.IsOpened() || fa.Length() != fb.Length())
        return false;
    std::vector<char> ba(size_t(fa.Length()));
    std::vector<char> bb(size_t(fb.Length()));
    // A short read fails the comparison as well, instead of comparing buffers that are partly
    // zero.
    return fa.Read(ba.data(), ba.size()) == ba.size() &&
           fb.Read(bb.data(), bb.size()) == bb.size() && ba == bb;
}

// The last question's message, or empty.
wxString LastMessage(const qsScriptedPrompter& prompter)
{
    // The list is tested first because calling back() on an empty one is undefined behaviour.
    return prompter.Asked().empty() ? wxString() : prompter.Asked().back().message;
}
} // namespace

// Adds one image note to the fixture. A test calls ShowPicture first, then works with the returned
// view and with the note member, which refer to the same document.
class ImageViews : public NoteViews
{
protected:
    // A shown image note on a 300x200 picture in image0001.png.
    pmImageNoteView* ShowPicture(const wxImage& picture = qsStripes(300, 200),
                                 const wxString& name = wxT("image0001.png"))
    {
        // The result goes into the member before the check. Failure is reported as a null view
        // because the ASSERT macros need a function returning void; each caller therefore asserts
        // on the view before using it or the note.
        note = AddPicture(picture, name);
        if (!note)
            return nullptr;
        Show(note);
        return ImageView(note);
    }

    // Null until ShowPicture runs. Further notes that a test makes with AddPicture do not replace
    // it; the tests keep those in a local variable.
    pmImageNoteDocument* note = nullptr;
};

TEST_F(ImageViews, ExportCopiesTheSameTypeAndConvertsOthers)
{
    pmImageNoteView* view = ShowPicture();
    ASSERT_NE(view, nullptr);
    // The last two rows fail at different stages, as their messages show: other.pnm has a known
    // type but cannot be written, while notes.txt is refused for its type.
    const struct
    {
        const wxChar* name;
        bool ok;
        const wxChar* message; // empty: none
        int readAs;            // the type the written file reads as; 0: nothing written
    } rows[] = {
        {wxT("same.png"), true, wxT(""), wxBITMAP_TYPE_PNG},
        {wxT("other.jpg"), true, wxT(""), wxBITMAP_TYPE_JPEG},
        {wxT("other.bmp"), true, wxT(""), wxBITMAP_TYPE_BMP},
        {wxT("other.pnm"), false, wxT("Sorry, could not save this image file."), 0},
        {wxT("notes.txt"), false, wxT("Sorry, cannot save this type of image file."), 0},
    };
    // The application installs no PNM handler; the note's own table knows the type.
    wxImageHandler* pnm = wxImage::FindHandler(wxBITMAP_TYPE_PNM);
    // FindHandler returns null when nothing handles the type, hence the check. RemoveHandler also
    // deletes the handler, so the pointer must not be used after this.
    if (pnm)
        wxImage::RemoveHandler(pnm->GetName());
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const wxString target = dir.File(row.name);
        // Counted before the export so that the difference belongs to this row alone. A successful
        // export asks one question, for the file; a message box on top of it would make the count
        // asked + 2.
        const size_t asked = prompter->Asked().size();
        prompter->AnswerFile(target);
        EXPECT_EQ(view->Export(frame), row.ok);
        // The file question, and the message when there is one.
        if (wxString(row.message).empty())
            EXPECT_EQ(prompter->Asked().size(), asked + 1);
        else
            EXPECT_EQ(LastMessage(*prompter), row.message);
        // Checked for the refused rows too: an export that fails must not leave an empty or
        // half-written file at the target.
        EXPECT_EQ(wxFileExists(target), row.readAs != 0);
        if (row.readAs)
        {
            // Loading with an explicit type proves a real conversion, since PNG data merely named
            // other.jpg would not load as JPEG. Only the size is compared, as JPEG does not keep
            // exact pixels.
            wxImage back;
            ASSERT_TRUE(back.LoadFile(target, static_cast<wxBitmapType>(row.readAs)));
            EXPECT_EQ(back.GetSize(), wxSize(300, 200));
        }
    }
    // A new handler is needed because the removed one was deleted. wxImage takes ownership of it,
    // and later tests in the same process find PNM support again.
    wxImage::AddHandler(new wxPNMHandler);
    // Exporting to the note's own type has to copy the file, not encode the picture again; a
    // second encoding could show the same image with different bytes.
    EXPECT_TRUE(SameBytes(dir.File(wxT("same.png")), note->GetFullPath()));

    // Cancel is no failure and writes nothing.
    prompter->AnswerFile(wxEmptyString);
    // An empty path is how the scripted file dialog reports Cancel. True here means that nothing
    // went wrong, not that a file was written.
    EXPECT_TRUE(view->Export(frame));
}

TEST_F(ImageViews, ConversionToXPMWritesCThatCompilesAndReadsBack)
{
    pmImageNoteView* view = ShowPicture(qsStripes(24, 16));
    ASSERT_NE(view, nullptr);
    const wxString oldPath = note->GetFullPath();
    const pmImageData oldData = pmImageData::FromDocument(*note);
    // Starting from a copy leaves the size and m_type as they were. Only the names differ, so the
    // .xpm extension alone asks for the conversion.
    pmImageData newData = oldData;
    newData.m_filename = wxT("image0001.xpm");
    newData.m_title = wxT("image0001.xpm");
    ASSERT_TRUE(view->ApplyImageProperties(oldData, newData, frame));
    EXPECT_EQ(note->GetFilename(), wxT("image0001.xpm"));
    EXPECT_EQ(note->GetName(), wxT("image0001.xpm"));
    // The converted picture takes the old one's place with the project's save.
    const wxString xpm = note->GetFullPath();
    // Between applying and saving, the note already answers with the new name while the disk still
    // holds only the old file. A project closed without saving thus still finds its picture.
    EXPECT_TRUE(wxFileExists(oldPath));
    EXPECT_FALSE(wxFileExists(xpm));
    ASSERT_TRUE(project->Save());
    EXPECT_FALSE(wxFileExists(oldPath));
    ASSERT_TRUE(wxFileExists(xpm));

    wxImage back;
    ASSERT_TRUE(back.LoadFile(xpm, wxBITMAP_TYPE_XPM));
    EXPECT_EQ(back.GetSize(), wxSize(24, 16));

    const wxString object = dir.File(wxT("picture.o"));
    const wxString errors = dir.File(wxT("cc.txt"));
    // An XPM file is C source, but the compiler does not know the extension, so -x c names the
    // language. With -c it stops before linking, which would fail for want of a main function. The
    // quotes allow for spaces in the paths.
    const wxString command = wxString::Format(wxT("cc -c -x c \"%s\" -o \"%s\""), xpm, object);
    wxArrayString output;
    wxArrayString errorLines;
    const long status = wxExecute(command, output, errorLines, wxEXEC_SYNC);
    // A synchronous wxExecute returns the exit code, or -1 when the command could not be run. Only
    // -1 skips the test; any other nonzero status fails it and prints the compiler's messages.
    if (status == -1)
        GTEST_SKIP() << "no C compiler";
    EXPECT_EQ(status, 0) << wxJoin(errorLines, wxT('\n'));
    EXPECT_TRUE(wxFileExists(object));
}

TEST_F(ImageViews, PropertiesConvertResampleAndStopAtARefusedRename)
{
    pmImageNoteView* view = ShowPicture(qsStripes(400, 300), wxT("image0001.jpg"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(note->GetBitmap().IsOk());
    const pmImageData oldData = pmImageData::FromDocument(*note);
    EXPECT_EQ(oldData.m_type, wxBITMAP_TYPE_JPEG);
    EXPECT_EQ(oldData.m_depth, 24);
    EXPECT_EQ(oldData.m_width, 400);

    // Another note's picture is never overwritten, and nothing after the
    // refused rename happens: no resample either.
    pmImageNoteDocument* other = AddPicture(qsStripes(10, 10), wxT("other.jpg"));
    ASSERT_NE(other, nullptr);
    const wxString otherPath = other->GetFullPath();
    // The content is kept, not just the path: a picture written over this one would still pass a
    // check that the file exists.
    const wxString before = qsReadFileText(otherPath);
    pmImageData takeOver = oldData;
    takeOver.m_filename = wxT("other.jpg");
    // The name and the size change in one request, so a bitmap that is still 400x300 afterwards
    // shows that the rename is decided before the resample.
    takeOver.m_width = 200;
    takeOver.m_height = 150;
    EXPECT_FALSE(view->ApplyImageProperties(oldData, takeOver, frame));
    EXPECT_EQ(LastMessage(*prompter), wxT("Sorry, this filename already exists."));
    EXPECT_EQ(qsReadFileText(otherPath), before);
    EXPECT_EQ(note->GetFilename(), wxT("image0001.jpg"));
    EXPECT_EQ(note->GetBitmap().GetSize(), wxSize(400, 300));

    // Names that lead out of the project folder are refused whatever the step.
    for (const wxChar* name : {wxT("../escape.jpg"), wxT("sub/inner.jpg"), wxT("../escape.png")})
    {
        SCOPED_TRACE(name);
        pmImageData away = oldData;
        away.m_filename = name;
        EXPECT_FALSE(view->ApplyImageProperties(oldData, away, frame));
        EXPECT_EQ(note->GetFilename(), wxT("image0001.jpg"));
    }
    // The return value alone would not reveal a file written before the refusal, so the disk is
    // checked for both extensions.
    EXPECT_FALSE(wxFileExists(dir.File(wxT("../escape.png"))));
    EXPECT_FALSE(wxFileExists(dir.File(wxT("../escape.jpg"))));

    // JPG to PNG at half the size: resampled, converted, the old file gone.
    const wxString jpg = note->GetFullPath();
    pmImageData half = oldData;
    half.m_filename = wxT("image0001.png");
    half.m_title = wxT("image0001.png");
    half.m_width = 200;
    half.m_height = 150;
    ASSERT_TRUE(view->ApplyImageProperties(oldData, half, frame));
    EXPECT_EQ(note->GetFilename(), wxT("image0001.png"));
    // Applying leaves nothing unsaved in the note itself. The pending exchange of files is carried
    // by the project, which is why the project must be the one marked as modified.
    EXPECT_FALSE(note->IsModified());
    EXPECT_TRUE(project->IsModified());
    // The old file goes, and the new one comes, with the project's save.
    EXPECT_TRUE(wxFileExists(jpg));
    ASSERT_TRUE(project->Save());
    EXPECT_FALSE(wxFileExists(jpg));
    // Read from the disk as PNG, this covers both changes at once: the format, and the size halved
    // from 400x300 to 200x150.
    wxImage back(note->GetFullPath(), wxBITMAP_TYPE_PNG);
    EXPECT_EQ(back.GetSize(), wxSize(200, 150));

    // A name the framework cannot type is refused before anything happens.
    pmImageData unknown = pmImageData::FromDocument(*note);
    pmImageData typeless = unknown;
    typeless.m_filename = wxT("photo.xyz");
    EXPECT_FALSE(view->ApplyImageProperties(unknown, typeless, frame));
    EXPECT_EQ(LastMessage(*prompter),
              wxT("Sorry, could not determine the file type for this filename."));
}

TEST_F(ImageViews, PropertiesDialogFollowsTheAspectRatioAndRefusesBadValues)
{
    // The dialog works on plain data, so this test fills the fields by hand and needs no note or
    // picture file.
    pmImageData data;
    data.m_title = wxT("image0001.jpg");
    data.m_filename = wxT("image0001.jpg");
    data.m_type = wxBITMAP_TYPE_JPEG;
    data.m_width = 400;
    data.m_height = 300;
    data.m_useFileNameAsTitle = true;
    pmImagePropertiesDialog* dialog =
        new pmImagePropertiesDialog(data, frame, wxID_ANY, wxT("Image properties"));
    // This fills the controls from the data, so it has to come before any control is read or
    // edited.
    ASSERT_TRUE(dialog->TransferDataToWindow());
    EXPECT_EQ(dialog->GetTypeCtrl()->GetStringSelection(), wxT("JPG"));
    EXPECT_EQ(dialog->GetWidthCtrl()->GetValue(), wxT("400"));
    EXPECT_EQ(dialog->GetImageType(wxT("PNG")), wxBITMAP_TYPE_PNG);
    // The lookup by name is case-sensitive and returns -1 for a name it does not find. Callers
    // must pass the name as the type list spells it.
    EXPECT_EQ(dialog->GetImageType(wxT("png")), -1);
    EXPECT_EQ(dialog->GetImageName(wxBITMAP_TYPE_GIF), wxT("GIF"));
    dialog->Show();
    qsSaveScreenshot(dialog, wxT("note_image_properties"));

    // SetValue sends a text event, which makes the dialog work out the other side. The ratio is
    // 400:300, so a width of 200 gives 200 * 300 / 400 = 150.
    dialog->GetWidthCtrl()->SetValue(wxT("200"));
    EXPECT_EQ(dialog->GetHeightCtrl()->GetValue(), wxT("150"));
    // The same works from the height: 30 * 400 / 300 = 40. The width set by the dialog must not in
    // turn start another round of changes.
    dialog->GetHeightCtrl()->SetValue(wxT("30"));
    EXPECT_EQ(dialog->GetWidthCtrl()->GetValue(), wxT("40"));
    // With the ratio still kept, a width of 77 would give a height of about 58. The height staying
    // at 30 shows that the box is respected.
    dialog->GetKeepAspectCtrl()->SetValue(false);
    dialog->GetWidthCtrl()->SetValue(wxT("77"));
    EXPECT_EQ(dialog->GetHeightCtrl()->GetValue(), wxT("30"));

    // Choosing a type changes the extension; the title follows the name.
    dialog->GetTypeCtrl()->SetStringSelection(wxT("PNG"));
    // Selecting an entry from code sends no event, so the choice event a user would cause is built
    // and processed by hand. Without it the filename would keep its .jpg extension.
    wxCommandEvent choose(wxEVT_CHOICE, dialog->GetTypeCtrl()->GetId());
    choose.SetEventObject(dialog->GetTypeCtrl());
    dialog->GetTypeCtrl()->GetEventHandler()->ProcessEvent(choose);
    EXPECT_EQ(dialog->GetFilenameCtrl()->GetValue(), wxT("image0001.png"));
    EXPECT_EQ(dialog->GetTitleCtrl()->GetValue(), wxT("image0001.png"));
    // The type name becomes a lower-case extension and is added when the name has none. An empty
    // name stays empty, so choosing a type never produces a bare ".gif".
    EXPECT_EQ(pmReplaceImageExtension(wxT("photo"), wxT("GIF")), wxT("photo.gif"));
    EXPECT_EQ(pmReplaceImageExtension(wxEmptyString, wxT("GIF")), wxT(""));

    // Each refused row has one fault only: bad names come with a valid 77 by 30, bad sizes with a
    // valid a.png. The expected message therefore does not depend on which check runs first. Text
    // that is no number, such as x, counts as a size not greater than zero.
    const struct
    {
        const wxChar* filename;
        const wxChar* width;
        const wxChar* height;
        const wxChar* problem; // empty: accepted
    } rows[] = {
        {wxT("image0001.png"), wxT("77"), wxT("30"), wxT("")},
        {wxT("photo"), wxT("77"), wxT("30"), wxT("Please choose a valid image filename.")},
        {wxT("photo.xyz"), wxT("77"), wxT("30"), wxT("Please choose a valid image filename.")},
        {wxT(""), wxT("77"), wxT("30"), wxT("Please choose a valid image filename.")},
        {wxT("a.png"), wxT("0"), wxT("30"), wxT("Please enter a width and height greater than zero.")},
        {wxT("a.png"), wxT("-5"), wxT("30"), wxT("Please enter a width and height greater than zero.")},
        {wxT("a.png"), wxT("10"), wxT("x"), wxT("Please enter a width and height greater than zero.")},
    };
    dialog->GetKeepAspectCtrl()->SetValue(false);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.filename);
        // ChangeValue sends no text event, unlike SetValue. The three fields hold exactly the
        // row's values, with no handler adjusting one after another.
        dialog->GetFilenameCtrl()->ChangeValue(row.filename);
        dialog->GetWidthCtrl()->ChangeValue(row.width);
        dialog->GetHeightCtrl()->ChangeValue(row.height);
        EXPECT_EQ(dialog->CheckValues(), row.problem);
    }

    // OK with a refused value keeps the dialog open and the data unchanged.
    dialog->GetWidthCtrl()->ChangeValue(wxT("0"));
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dialog);
    dialog->GetEventHandler()->ProcessEvent(ok);
    EXPECT_TRUE(dialog->IsShown());
    // Still 400 although the width control has held 200, 40, 77 and more since. Edits live in the
    // controls and reach the data only when OK accepts them.
    EXPECT_EQ(dialog->GetImageData().m_width, 400);
    // A wxWidgets top-level window is freed with Destroy, not delete, so that events still pending
    // for it are dealt with first.
    dialog->Destroy();
}

TEST_F(ImageViews, RenamingKeepsTheTypeAndTheProjectFolder)
{
    pmImageNoteView* view = ShowPicture();
    ASSERT_NE(view, nullptr);
    pmImageNoteDocument* other = AddPicture(qsStripes(8, 8), wxT("taken.png"));
    ASSERT_NE(other, nullptr);
    // The accepted row has to stay last. It renames the note and saves the project, while the rows
    // above it rely on the note still being image0001.png.
    const struct
    {
        const wxChar* title;
        bool ok;
        const wxChar* message;
    } rows[] = {
        {wxT("photo.jpg"), false, wxT("Please change the image type using the Properties dialog.")},
        {wxT("../up.png"), false, wxT("Sorry, could not rename file.")},
        {wxT("sub/down.png"), false, wxT("Sorry, could not rename file.")},
        {wxT("/tmp/abs.png"), false, wxT("Sorry, could not rename file.")},
        {wxT("taken.png"), false, wxT("Sorry, this filename already exists.")},
        {wxT("photo.png"), true, wxT("")},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.title);
        const wxString oldPath = note->GetFullPath();
        const size_t asked = prompter->Asked().size();
        EXPECT_EQ(view->OnChangeTitle(row.title), row.ok);
        if (row.ok)
        {
            EXPECT_EQ(note->GetFilename(), row.title);
            EXPECT_EQ(note->GetName(), row.title);
            // The saved project keeps the old name until it is saved again.
            EXPECT_TRUE(wxFileExists(oldPath));
            ASSERT_TRUE(project->Save());
            EXPECT_FALSE(wxFileExists(oldPath));
            EXPECT_TRUE(wxFileExists(note->GetFullPath()));
        }
        else
        {
            // A refusal gives one message and no second one from a later step, and the note goes
            // on pointing at its existing file.
            EXPECT_EQ(prompter->Asked().size(), asked + 1);
            EXPECT_EQ(LastMessage(*prompter), row.message);
            EXPECT_EQ(note->GetFullPath(), oldPath);
            EXPECT_TRUE(wxFileExists(oldPath));
        }
    }
    // Neither the refused rename to taken.png nor the project save that removes old files may
    // touch the other note's picture.
    EXPECT_TRUE(wxFileExists(other->GetFullPath()));
    pmImageViewContainerWindow* window =
        pmCheckedCast<pmImageViewContainerWindow>(view->GetWindow());
    // The status text has to be refreshed by the rename, since it shows the filename together with
    // the picture's size.
    EXPECT_EQ(window->GetStatusWindow()->GetStatusText(), wxT("photo.png 300x200"));
}

TEST_F(ImageViews, ImportCopiesOrLinksAndGivesUpTheOldFileOnlyAfterwards)
{
    pmImageNoteView* view = ShowPicture(qsStripes(20, 20), wxT("photo.png"));
    ASSERT_NE(view, nullptr);
    qsTempDir elsewhere;
    // The name equals that of the note's own file on purpose, so the later copy meets a name that
    // is already taken. The sizes differ, 20x20 against 1000x400, which shows whose picture the
    // note has loaded.
    const wxString source = elsewhere.File(wxT("photo.png"));
    ASSERT_TRUE(qsStripes(1000, 400).SaveFile(source, wxBITMAP_TYPE_PNG));
    const wxString first = note->GetFullPath();

    // Cancel at the first question leaves everything as it was.
    prompter->Answer(wxCANCEL);
    EXPECT_FALSE(view->ImportImage(frame, source));
    EXPECT_EQ(note->GetFilename(), wxT("photo.png"));
    EXPECT_TRUE(wxFileExists(first));

    // A copy that fails keeps the old file whole.
    const wxString broken = elsewhere.File(wxT("broken.png"));
    // A folder named like a picture passes the check of the extension but cannot be copied as a
    // file, so the import fails at the copy itself.
    ASSERT_TRUE(wxMkdir(broken));
    // The first answer picks the way to import: yes copies the file into the project, no links to
    // it. The second is yes in both cases.
    prompter->Answer(wxYES).Answer(wxYES);
    EXPECT_FALSE(view->ImportImage(frame, broken));
    EXPECT_EQ(LastMessage(*prompter),
              wxT("Sorry, could not copy this image file to the project folder."));
    EXPECT_TRUE(wxFileExists(first));
    EXPECT_EQ(note->GetFilename(), wxT("photo.png"));

    // Copy into a project that has photo.png already: a generated name, and
    // the note's old file goes with the project's next save.
    prompter->Answer(wxYES).Answer(wxYES);
    ASSERT_TRUE(view->ImportImage(frame, source));
    EXPECT_NE(note->GetFilename(), wxT("photo.png"));
    EXPECT_TRUE(note->GetFilename().StartsWith(wxT("image")));
    EXPECT_TRUE(note->GetFilename().EndsWith(wxT(".png")));
    EXPECT_TRUE(wxFileExists(note->GetFullPath()));
    EXPECT_TRUE(wxFileExists(first));
    EXPECT_TRUE(wxFileExists(source));
    EXPECT_TRUE(note->GetOwnsFile());
    EXPECT_EQ(note->GetBitmap().GetSize(), wxSize(1000, 400));
    EXPECT_EQ(note->GetName(), note->GetFilename());
    qsSaveScreenshot(frame, wxT("note_image_imported"));

    // Link: a relative path to the picture where it lies; it is never deleted.
    const wxString copied = note->GetFullPath();
    prompter->Answer(wxNO).Answer(wxYES);
    ASSERT_TRUE(view->ImportImage(frame, source));
    EXPECT_FALSE(note->GetOwnsFile());
    // The name is stored relative to the project folder and starts with two dots because the
    // picture lies outside it. It uses forward slashes.
    EXPECT_TRUE(note->GetFilename().StartsWith(wxT("..")));
    EXPECT_TRUE(note->GetFilename().EndsWith(wxT("/photo.png")));
    EXPECT_EQ(wxFileName(note->GetFullPath()).GetFullPath(), wxFileName(source).GetFullPath());
    ASSERT_TRUE(project->Save());
    EXPECT_FALSE(wxFileExists(first));
    EXPECT_FALSE(wxFileExists(copied));
    // The linked picture survives the save because the note does not own it. GetOwnsFile separates
    // the files the project may delete from those it may not.
    EXPECT_TRUE(wxFileExists(source));

    // A type the note does not know is refused at once.
    EXPECT_FALSE(view->ImportImage(frame, elsewhere.File(wxT("notes.txt"))));
    EXPECT_EQ(LastMessage(*prompter), wxT("Sorry, cannot open this type of image file."));
}

TEST_F(ImageViews, DroppingFilesImportsOnlyTheFirst)
{
    pmImageNoteView* view = ShowPicture(qsStripes(20, 20), wxT("image0001.png"));
    ASSERT_NE(view, nullptr);
    qsTempDir elsewhere;
    wxArrayString files;
    for (const wxChar* name : {wxT("one.png"), wxT("two.png"), wxT("three.png")})
    {
        files.Add(elsewhere.File(name));
        ASSERT_TRUE(qsStripes(30, 10).SaveFile(files.Last(), wxBITMAP_TYPE_PNG));
    }
    pmImageNoteTarget* target =
        static_cast<pmImageNoteTarget*>(view->GetImageWindow()->GetDropTarget());
    ASSERT_NE(target, nullptr);
    // Two answers are enough for one import. A second dropped file would need more and would show
    // up as a copy in the project folder.
    prompter->Answer(wxYES).Answer(wxYES);
    EXPECT_TRUE(target->OnDropFiles(1, 1, files));
    // Nothing in the project is called one.png, so the copy keeps its own name; a generated name
    // is needed only when the name is taken.
    EXPECT_EQ(note->GetFilename(), wxT("one.png"));
    EXPECT_TRUE(wxFileExists(project->GetFullPath(wxT("one.png"))));
    EXPECT_FALSE(wxFileExists(project->GetFullPath(wxT("two.png"))));
    EXPECT_FALSE(wxFileExists(project->GetFullPath(wxT("three.png"))));
    // A drop without files is accepted and does nothing; the handler must not reach for a first
    // entry that is not there.
    EXPECT_TRUE(target->OnDropFiles(1, 1, wxArrayString()));
}

TEST_F(ImageViews, EditingExternallyHandsTheFileToTheLauncher)
{
    pmImageNoteView* view = ShowPicture();
    ASSERT_NE(view, nullptr);
    // Earlier runs are dropped so that the loop below sees only what this call started. The call's
    // result is not checked, because it depends on the machine.
    launcher->runs.clear();
    view->EditExternally(frame);
    // Whether a program is associated with PNG depends on the machine; when
    // one is, it gets the file's full path as one argument.
    for (const wxArrayString& argv : launcher->runs)
        EXPECT_NE(argv.Index(note->GetFullPath()), wxNOT_FOUND);

    wxRemoveFile(note->GetFullPath());
    // With the file gone and the note marked as unmodified, there is no pending change to write
    // out, and the call has no file to hand over.
    note->SetModified(false);
    EXPECT_FALSE(view->EditExternally(frame));
    EXPECT_EQ(LastMessage(*prompter), wxT("Sorry, could not edit this image file."));
}

TEST_F(ImageViews, PropertiesNeedAPicture)
{
    pmImageNoteDocument* empty = pmCheckedCast<pmImageNoteDocument>(
        manager->CreateNewDocument(wxT("Untitled"), imageTemplate, project->GetProjectRootNode(),
                                   area, wxEmptyString));
    ASSERT_NE(empty, nullptr);
    Show(empty);
    pmImageNoteView* view = ImageView(empty);
    ASSERT_NE(view, nullptr);
    // The bitmap is cleared explicitly, so the refusal below does not depend on what a new note
    // starts with.
    empty->SetBitmap(wxNullBitmap);
    // The command stays available without a picture; it is ShowProperties that refuses and tells
    // the user why.
    EXPECT_TRUE(view->CanShowProperties());
    EXPECT_FALSE(view->ShowProperties(frame));
    EXPECT_EQ(LastMessage(*prompter), wxT("The properties can only be shown when a valid image "
                                          "has been imported or pasted."));
    // Update events normally arrive in idle time. Here they are built and sent straight to the
    // view, so the state of Copy and Cut can be read at once.
    wxUpdateUIEvent canCopy(wxID_COPY);
    view->ProcessEvent(canCopy);
    EXPECT_FALSE(canCopy.GetEnabled());
    wxUpdateUIEvent canCut(wxID_CUT);
    view->ProcessEvent(canCut);
    EXPECT_FALSE(canCut.GetEnabled());
}
