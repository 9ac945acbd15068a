/*
 * Checks picture notes from naming to deletion: the file types they write, their previews, the
 * HTML they put on a page, copies, linked pictures and property changes. Most pictures are four
 * coloured quarters, so a written file can be judged by four pixels, with a tolerance for lossy
 * types. Saving a note hands the encoded bytes to its project, and the project's own save puts
 * them on disk; tests therefore look into the project's store before that save and at the files
 * after it. Pictures linked from outside the project are read and previewed, but must stay
 * untouched.
 */
#include "imagefixture.h"

#include "framework/pmimageblock.h"
#include "support/logcapture.h"
#include "utils/checkedcast.h"
#include "workspace/pmimageprops.h"

#include <wx/base64.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/txtstrm.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace
{
// Runs GenerateHTMLBody into a string. Unix line ends are forced so that the result can be
// compared with literals containing "\n", and the flush comes before the string is returned. The
// call's own result goes to the optional pointer.
wxString Body(pmImageNoteDocument& note, bool useFileURL, bool* result = nullptr)
{
    wxString out;
    wxStringOutputStream stream(&out);
    wxTextOutputStream text(stream, wxEOL_UNIX);
    bool ok = note.GenerateHTMLBody(text, useFileURL);
    text.Flush();
    if (result)
        *result = ok;
    return out;
}

// The type is given rather than detected, so a file written in another format than its name
// promises does not load. The image is then invalid, which callers see through IsOk or its size.
wxImage ReadBack(const wxString& path, wxBitmapType type)
{
    wxImage image;
    image.LoadFile(path, type);
    return image;
}

// A picture as the project holds it, saved or not.
wxImage ReadBack(pmProject* project, const wxString& name, wxBitmapType type)
{
    std::string bytes;
    wxImage image;
    if (project->ReadContent(name, bytes) == pmCONTENT_READ)
    {
        // The memory stream reads straight from the string's buffer, so the bytes must stay alive
        // and unchanged until the image is loaded.
        wxMemoryInputStream memory(bytes.data(), bytes.size());
        image.LoadFile(memory, type);
    }
    return image;
}

// The colour at the middle of each quarter, within tol of the one written.
::testing::AssertionResult HasQuarters(const wxImage& image, int tol)
{
    if (!image.IsOk())
        return ::testing::AssertionFailure() << "unreadable";
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    // The points lie mid-quarter, away from the edges where JPEG and scaling mix colours. For
    // 40x30 they are at x 10 and 30 and y 7 and 22.
    const struct
    {
        int x, y;
        int r, g, b;
    } spots[] = {{w / 4, h / 4, 255, 0, 0},
                 {3 * w / 4, h / 4, 0, 255, 0},
                 {w / 4, 3 * h / 4, 0, 0, 255},
                 {3 * w / 4, 3 * h / 4, 255, 255, 255}};
    for (const auto& s : spots)
    {
        int dr = std::abs(image.GetRed(s.x, s.y) - s.r);
        int dg = std::abs(image.GetGreen(s.x, s.y) - s.g);
        int db = std::abs(image.GetBlue(s.x, s.y) - s.b);
        // The first point that is off ends the check with its position and colour. The channels
        // are cast to int because an unsigned char would be printed as a character.
        if (dr > tol || dg > tol || db > tol)
            return ::testing::AssertionFailure()
                   << "pixel " << s.x << "," << s.y << " is " << int(image.GetRed(s.x, s.y)) << ","
                   << int(image.GetGreen(s.x, s.y)) << "," << int(image.GetBlue(s.x, s.y));
    }
    return ::testing::AssertionSuccess();
}

// The standard library is used because the tests set modification times. The name is converted as
// wx does for file calls, so both mean the same file.
std::filesystem::path FsPath(const wxString& path)
{
    return std::filesystem::path(std::string(path.fn_str()));
}

// Counts the save failure questions asked since position "from", as the prompter keeps its history
// over several rows. The comparison adds 0 or 1 for each question.
size_t CountFailureQuestions(const qsScriptedPrompter& prompter, size_t from)
{
    size_t n = 0;
    for (size_t i = from; i < prompter.Asked().size(); ++i)
        n += prompter.Asked()[i].caption == wxT("Saving Problem");
    return n;
}
} // namespace

TEST_F(ImageFixture, NewNotesAreNamedAfterTheirPictureType)
{
    qsTempDir outside;
    // These need not be real pictures: a pasted copy takes the bytes as they are, without decoding
    // them.
    ASSERT_TRUE(qsWriteBytes(outside.File(wxT("logo.gif")), "GIF89a-bytes"));
    ASSERT_TRUE(qsWriteBytes(outside.File(wxT("mark.ico")), "ico-bytes"));
    const struct
    {
        int defaultType;
        const wxChar* original; // file in "outside" the new note is a copy of
        const wxChar* taken;    // a file already in the project folder
        const wxChar* expected;
    } cases[] = {
        {wxBITMAP_TYPE_PNG, nullptr, nullptr, wxT("image0001.png")},
        {wxBITMAP_TYPE_JPEG, nullptr, nullptr, wxT("image0001.jpg")},
        {wxBITMAP_TYPE_TIFF, nullptr, nullptr, wxT("image0001.tif")},
        {wxBITMAP_TYPE_ICO, nullptr, nullptr, wxT("image0001.png")}, // no extension for ICO
        {wxBITMAP_TYPE_XBM, nullptr, nullptr, wxT("image0001.png")},
        {wxBITMAP_TYPE_PNG, nullptr, wxT("image0001.png"), wxT("image0002.png")},
        {wxBITMAP_TYPE_PNG, wxT("logo.gif"), nullptr, wxT("image0001.gif")},
        {wxBITMAP_TYPE_JPEG, wxT("mark.ico"), nullptr, wxT("image0001.jpg")},
    };
    int i = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        // The default type is static and shared by all notes, so each row sets its own.
        pmImageNoteDocument::SetDefaultImageType(c.defaultType);
        // Each row works in a folder of its own, which lets the numbering start at image0001
        // again.
        const wxString folder = wxString::Format(wxT("p%d"), i++);
        ASSERT_TRUE(wxFileName::Mkdir(dir.File(folder)));
        pmProject* project = NewProject(folder + wxT("/naming.qsx"));
        ASSERT_NE(project, nullptr);
        if (c.taken)
        {
            // This file lies on disk but belongs to no note. The numbering must still pass over
            // it, which gives image0002.png.
            ASSERT_TRUE(qsWriteBytes(project->GetFullPath(c.taken), "taken"));
        }
        // Cleared after the preparations, so the modified flag checked below can come only from
        // the new note.
        project->SetModified(false);

        pmImageNoteDocument* note = nullptr;
        if (c.original)
        {
            // A copy of a note whose picture lies elsewhere, pasted here.
            ASSERT_TRUE(wxFileName::Mkdir(dir.File(folder + wxT("src"))));
            pmProject* source = NewProject(folder + wxT("src/source.qsx"));
            pmImageNoteDocument* linked = new pmImageNoteDocument(wxT("Linked"));
            linked->SetProject(source);
            // An extension that new notes can use wins over the default type: logo.gif stays a GIF
            // although PNG is set. For mark.ico there is none, so the default .jpg is used while
            // the bytes remain those of the original.
            linked->SetFilename(outside.File(c.original));
            source->GetProjectRootNode()->AddChild(linked, nullptr);
            linked->SetParent(source->GetProjectRootNode());
            ASSERT_TRUE(manager->CopyNote(linked));
            note = pmCheckedCast<pmImageNoteDocument>(
                manager->PasteNote(project->GetProjectRootNode(), nullptr));
            ASSERT_NE(note, nullptr);
            // Read from disk without a project save: the pasted picture's bytes are already in the
            // folder.
            EXPECT_EQ(qsReadBytes(note->GetFullPath()), qsReadBytes(outside.File(c.original)));
        }
        else
        {
            note = pmCheckedCast<pmImageNoteDocument>(
                manager->CreateNewDocument(wxT("Typed title"), imageTemplate,
                                           project->GetProjectRootNode(), nullptr, wxEmptyString));
            ASSERT_NE(note, nullptr);
        }
        EXPECT_EQ(note->GetFilename(), wxString(c.expected));
        EXPECT_EQ(note->GetName(), wxString(c.expected)); // the title is the file name
        EXPECT_EQ(note->GetFullPath(), project->GetProjectFolder() + wxT("/") + c.expected);
        EXPECT_TRUE(project->IsModified());
        // The full path must be on the project's list of added files. The second argument makes
        // the comparison exact in letter case.
        EXPECT_NE(project->GetAddList().Index(note->GetFullPath(), true), wxNOT_FOUND);
        EXPECT_FALSE(note->GetScaleToFit());
    }
}

TEST_F(ImageFixture, PreviewLiesBesideAProjectPictureAndInsideTheProjectForALinkedOne)
{
    ASSERT_TRUE(wxFileName::Mkdir(dir.File(wxT("Proj"))));
    pmProject* project = NewProject(wxT("Proj/previews.qsx"));
    const wxString folder = project->GetProjectFolder();
    qsTempDir elsewhere;
    const struct
    {
        const wxChar* filename;
        wxString expected; // empty: checked as a linked picture's preview
    } cases[] = {
        {wxT("image0001.png"), folder + wxT("/image0001.prv.jpg")},
        {wxT("photo.png"), folder + wxT("/photo.prv.jpg")},
        {wxT("noext"), folder + wxT("/noext.prv.jpg")},
        {wxT("sub/a.b.gif"), folder + wxT("/sub/a.b.prv.jpg")},
        {wxT("Sub/./x.JPG"), folder + wxT("/Sub/x.prv.jpg")},
    };
    // None of these files exists; the name alone decides. Just the last extension is replaced, so
    // a.b.gif becomes a.b.prv.jpg, and "Sub/./x.JPG" loses its dot folder.
    for (const auto& c : cases)
    {
        pmImageNoteDocument note;
        note.SetProject(project);
        note.SetFilename(c.filename);
        EXPECT_EQ(note.GetPreviewFilename(), c.expected) << c.filename;
    }

    // Pictures linked from other folders: the preview goes into the project
    // folder, under a name that keeps same-named pictures apart.
    const wxString linked[] = {elsewhere.File(wxT("a/pic.png")), elsewhere.File(wxT("b/pic.png")),
                               wxT("../") + wxFileName(elsewhere.Path()).GetFullName() +
                                   wxT("/c/pic.png"),
                               folder + wxT("2/pic.png"),
                               // another folder to an exact comparison
                               dir.File(wxT("PROJ/pic.png"))};
    wxArrayString seen;
    // The folder ending in "2" starts with the project folder's full name, so a comparison of
    // beginnings without the separator would wrongly take it as inside. The preview names must
    // differ although each picture is called pic.png.
    for (const wxString& name : linked)
    {
        pmImageNoteDocument note;
        note.SetProject(project);
        note.SetFilename(name);
        const wxString preview = note.GetPreviewFilename();
        EXPECT_EQ(wxPathOnly(preview), folder) << name;
        EXPECT_TRUE(wxFileNameFromPath(preview).StartsWith(wxT("pic_"))) << preview;
        EXPECT_TRUE(preview.EndsWith(wxT(".prv.jpg"))) << preview;
        EXPECT_EQ(seen.Index(preview), wxNOT_FOUND) << preview;
        seen.Add(preview);
    }

    // Without a project there is no folder to put a preview in, so the name is empty.
    pmImageNoteDocument loose;
    loose.SetFilename(wxT("image0001.png"));
    EXPECT_TRUE(loose.GetPreviewFilename().empty());
}

TEST_F(ImageFixture, PreviewsAreScaledDownToFitNeverUp)
{
    // The longer side is brought down to 128 and the other follows, rounded down: 1000x400 gives
    // 400 * 128 / 1000 = 51. Smaller pictures keep their size. 2000x3 would give a height of 0, so
    // 1 is the least.
    const struct
    {
        int w, h;
        int pw, ph;
    } cases[] = {
        {1000, 400, 128, 51}, {100, 50, 100, 50}, {400, 1000, 51, 128},
        {128, 128, 128, 128}, {256, 256, 128, 128}, {2000, 3, 128, 1},
    };
    pmProject* project = NewProject(wxT("scale.qsx"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(wxString::Format(wxT("%dx%d"), c.w, c.h));
        pmImageNoteDocument* note = AddImage(project, Quarters(c.w, c.h));
        ASSERT_NE(note, nullptr);
        ASSERT_TRUE(note->MakePreview(true));
        wxImage preview = ReadBack(note->GetPreviewFilename(), wxBITMAP_TYPE_JPEG);
        ASSERT_TRUE(preview.IsOk());
        EXPECT_EQ(preview.GetWidth(), c.pw);
        EXPECT_EQ(preview.GetHeight(), c.ph);
        // A preview one pixel high has no quarters left to sample.
        if (c.ph > 8)
        {
            EXPECT_TRUE(HasQuarters(preview, 40));
        }
    }
}

TEST_F(ImageFixture, PreviewIsRemadeOnlyWhenThePictureIsNewerOrWhenForced)
{
    pmProject* project = NewProject(wxT("times.qsx"));
    pmImageNoteDocument* note = AddImage(project, Quarters(64, 48));
    ASSERT_NE(note, nullptr);
    const wxString picture = note->GetFullPath();
    const wxString preview = note->GetPreviewFilename();
    // Taken from the picture itself, so the ages below are exact differences and do not depend on
    // how long the test runs.
    const auto base = std::filesystem::last_write_time(FsPath(picture));

    const struct
    {
        int previewAge; // seconds the preview is older than the picture
        bool force;
        bool remade;
    } cases[] = {
        {0, false, false}, // same time: current
        {-5, false, false}, // preview newer
        {1, false, true},  // picture newer
        {0, true, true},   // forced
        {-5, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(wxString::Format(wxT("age %d force %d"), c.previewAge, int(c.force)));
        // Writing the file gives it the current time, so the wanted time must be set afterwards.
        // An age of 1 puts the preview a second before the picture, -5 five seconds after it.
        ASSERT_TRUE(qsWriteBytes(preview, "old preview"));
        std::filesystem::last_write_time(FsPath(preview),
                                         base - std::chrono::seconds(c.previewAge));
        // True means that a usable preview is there, not that one was made: rows that keep the old
        // file return true as well.
        EXPECT_TRUE(note->MakePreview(c.force));
        if (c.remade)
        {
            EXPECT_EQ(ReadBack(preview, wxBITMAP_TYPE_JPEG).GetSize(), wxSize(64, 48));
        }
        else
        {
            EXPECT_EQ(qsReadBytes(preview), "old preview");
        }
    }

    // Loading a note brings its preview up to date when previews are in use.
    ASSERT_TRUE(wxRemoveFile(preview));
    // The flag and the bitmap are both cleared, so that Load has to go back to the picture file.
    note->SetLoaded(false);
    note->SetBitmap(wxNullBitmap);
    settings->previews = false;
    ASSERT_TRUE(note->Load());
    EXPECT_FALSE(wxFileExists(preview));
    // The load above marked the note as loaded, so the flag is cleared again before the second
    // try.
    note->SetLoaded(false);
    settings->previews = true;
    ASSERT_TRUE(note->Load());
    EXPECT_TRUE(ReadBack(preview, wxBITMAP_TYPE_JPEG).IsOk());
}

TEST_F(ImageFixture, PicturesAreWrittenInTheTypeOfTheirExtension)
{
    // Zero tolerance asks for exact colours. GIF can meet it because the four colours fit its
    // palette; JPEG is lossy and is allowed 24 per channel. The capitals in shot.PCX must not
    // matter.
    const struct
    {
        const wxChar* name;
        wxBitmapType type;
        int tolerance;
    } cases[] = {
        {wxT("shot.png"), wxBITMAP_TYPE_PNG, 0},   {wxT("shot.jpg"), wxBITMAP_TYPE_JPEG, 24},
        {wxT("shot.jpeg"), wxBITMAP_TYPE_JPEG, 24}, {wxT("shot.gif"), wxBITMAP_TYPE_GIF, 0},
        {wxT("shot.bmp"), wxBITMAP_TYPE_BMP, 0},   {wxT("photo-1 a.xpm"), wxBITMAP_TYPE_XPM, 0},
        {wxT("shot.tif"), wxBITMAP_TYPE_TIFF, 0},  {wxT("shot.PCX"), wxBITMAP_TYPE_PCX, 0},
    };
    pmProject* project = NewProject(wxT("types.qsx"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        pmImageNoteDocument note(wxT("Shot"));
        note.SetProject(project);
        note.SetFilename(c.name);
        note.SetBitmap(wxBitmap(Quarters(40, 30)));
        note.SetLoaded(true);
        // Without this flag Save would leave the file alone, as the test of unchanged pictures
        // shows.
        note.SetModified(true);
        ASSERT_TRUE(note.Save());
        EXPECT_FALSE(note.IsModified());
        // The project has not been saved, so the bytes are looked up in its store and not on disk.
        wxImage back = ReadBack(project, c.name, c.type);
        ASSERT_TRUE(back.IsOk());
        EXPECT_EQ(back.GetSize(), wxSize(40, 30));
        EXPECT_TRUE(HasQuarters(back, c.tolerance));

        // What was written loads into a note of its own.
        pmImageNoteDocument again;
        again.SetProject(project);
        again.SetFilename(c.name);
        // This note has no bitmap of its own, so Load must find the picture while it still waits
        // in the project.
        ASSERT_TRUE(again.Load());
        EXPECT_TRUE(again.IsLoaded());
        EXPECT_EQ(again.GetBitmap().GetSize(), wxSize(40, 30));
    }
    // A GIF of more than 256 colours is written with a reduced set.
    wxImage many(64, 64);
    // Every pixel gets a colour of its own, 64 * 64 = 4096 in all, far beyond the 256 of a GIF.
    for (int y = 0; y < 64; ++y)
    {
        for (int x = 0; x < 64; ++x)
            many.SetRGB(x, y, x * 4, y * 4, 128);
    }
    pmImageNoteDocument gif(wxT("Gif"));
    gif.SetProject(project);
    gif.SetFilename(wxT("many.gif"));
    gif.SetBitmap(wxBitmap(many));
    gif.SetModified(true);
    ASSERT_TRUE(gif.Save());
    wxImage back = ReadBack(project, wxT("many.gif"), wxBITMAP_TYPE_GIF);
    ASSERT_TRUE(back.IsOk());
    EXPECT_EQ(back.GetSize(), wxSize(64, 64));
    // Red was written as 60 * 4 = 240 here, and green likewise at the mirrored point. The margin
    // of 24 leaves room for the reduction of colours.
    EXPECT_NEAR(back.GetRed(60, 2), 240, 24);
    EXPECT_NEAR(back.GetGreen(2, 60), 240, 24);

    // The XPM array is named after the picture file, not a temporary one.
    std::string xpm = *project->FindStoredContent(wxT("photo-1 a.xpm"));
    // The array's name must be a C identifier, so the dash, the space and the dot of "photo-1
    // a.xpm" turn into underscores.
    EXPECT_NE(xpm.find("photo_1_a_xpm[]"), std::string::npos) << xpm.substr(0, 80);
}

TEST_F(ImageFixture, UnchangedPictureIsNeverRewritten)
{
    pmProject* project = NewProject(wxT("keep.qsx"));
    pmImageNoteDocument* note = AddImage(project, Quarters(40, 30));
    ASSERT_NE(note, nullptr);
    // The extra bytes after the picture would be lost if it were encoded again, so finding them
    // afterwards proves that the file was not rewritten.
    ASSERT_TRUE(qsWriteBytes(note->GetFullPath(), qsReadBytes(note->GetFullPath()) + "tail"));
    const std::string before = qsReadBytes(note->GetFullPath());
    EXPECT_TRUE(note->Save());
    EXPECT_EQ(qsReadBytes(note->GetFullPath()), before);
}

TEST_F(ImageFixture, FailedPictureWriteKeepsTheNoteModified)
{
    // Answers to the save failure question, and whether the project's save
    // went on without the picture.
    const struct
    {
        std::vector<int> answers;
        bool saved;
    } cases[] = {
        {{wxCANCEL}, false},        // cancel
        {{wxNO}, true},             // continue without it
        {{wxYES, wxCANCEL}, false}, // retry, then cancel
    };
    // Temporary files go to a folder of this test's own, checked empty at the end.
    qsTempDir temporary;
    // Copied into a string at once, since the pointer from getenv need not stay valid after
    // setenv.
    const std::string previousTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    setenv("TMPDIR", std::string(temporary.Path().fn_str()).c_str(), 1);
    // Puts the variable back in its destructor, so a failed ASSERT that leaves the test early
    // restores it too. An empty old value is treated as unset.
    struct Restore
    {
        std::string value;
        ~Restore()
        {
            if (value.empty())
                unsetenv("TMPDIR");
            else
                setenv("TMPDIR", value.c_str(), 1);
        }
    } restore{previousTmp};

    pmProject* project = NewProject(wxT("fail.qsx"));
    pmImageNoteDocument* note = AddImage(project, Quarters(40, 30));
    ASSERT_NE(note, nullptr);
    const wxString path = note->GetFullPath();
    ASSERT_TRUE(wxRemoveFile(path));
    // A folder now has the picture's name, so writing a file there fails whatever rights the test
    // runs with.
    ASSERT_TRUE(wxFileName::Mkdir(path));
    for (const auto& c : cases)
    {
        note->SetModified(true);
        // The note's save succeeds because it only hands the bytes to the project. The failure
        // comes up when the project saves.
        EXPECT_TRUE(note->Save());
        // The prompter remembers earlier rows, so the count of questions starts from here.
        size_t asked = prompter->Asked().size();
        // The answers are queued before the save that asks for them. None may be left over, and
        // each must match one question: retry and then cancel makes two.
        for (int answer : c.answers)
            prompter->Answer(answer);
        EXPECT_EQ(project->Save(), c.saved);
        EXPECT_EQ(prompter->Pending(), 0u);
        EXPECT_EQ(CountFailureQuestions(*prompter, asked), c.answers.size());
        // The picture that was not written waits in the project.
        EXPECT_TRUE(project->IsModified());
        // Still readable from the store after the failed write, so a later project save can try
        // again.
        EXPECT_EQ(ReadBack(project, note->GetFilename(), wxBITMAP_TYPE_PNG).GetSize(),
                  wxSize(40, 30));
        EXPECT_TRUE(note->GetBitmap().IsOk());
        EXPECT_TRUE(wxDirExists(path));
    }

    // Types the toolkit cannot write: said in the log, the note stays
    // modified and the old file as it was.
    const wxChar* const unwritable[] = {wxT("old.xbm"), wxT("old.pnm"), wxT("old.xyz")};
    for (const wxChar* name : unwritable)
    {
        pmImageNoteDocument other(wxT("Other"));
        other.SetProject(project);
        other.SetFilename(name);
        // Real bytes on disk, so that a file emptied or replaced by a failed attempt would show.
        ASSERT_TRUE(qsWriteBytes(other.GetFullPath(), "original bytes"));
        other.SetBitmap(wxBitmap(Quarters(8, 8)));
        other.SetLoaded(true);
        other.SetModified(true);
        qsLogCapture log;
        // Here the note's own save fails, unlike above: nothing can encode the type, so no bytes
        // may reach the project's store either.
        EXPECT_FALSE(other.Save()) << name;
        EXPECT_TRUE(log.Contains(other.GetFullPath())) << log.Text();
        EXPECT_TRUE(other.IsModified());
        EXPECT_EQ(project->FindStoredContent(name), nullptr);
        EXPECT_EQ(qsReadBytes(other.GetFullPath()), "original bytes");
    }
    // Covers both kinds of failure above. The first name is printed only if there is one, as
    // indexing an empty array is an error.
    wxArrayString left;
    wxDir::GetAllFiles(temporary.Path(), &left);
    EXPECT_EQ(left.GetCount(), 0u) << (left.IsEmpty() ? wxString() : left[0]);
}

TEST_F(ImageFixture, FailedPreviewWriteIsReported)
{
    pmProject* project = NewProject(wxT("prevfail.qsx"));
    pmImageNoteDocument* note = AddImage(project, Quarters(40, 30));
    ASSERT_NE(note, nullptr);
    // A folder takes the preview's name. The unforced call must fail as well and not take the
    // folder for a current preview, and the HTML stays empty instead of linking to something that
    // cannot be shown.
    ASSERT_TRUE(wxFileName::Mkdir(note->GetPreviewFilename()));
    EXPECT_FALSE(note->MakePreview(true));
    EXPECT_FALSE(note->MakePreview(false));
    EXPECT_EQ(note->GetPreviewHTML(wxT("$0")), wxString());
    EXPECT_TRUE(wxDirExists(note->GetPreviewFilename()));
}

TEST_F(ImageFixture, PreviewHTMLLinksTheCurrentPreview)
{
    pmProject* project = NewProject(wxT("prevhtml.qsx"));
    pmImageNoteDocument* note = AddImage(project, Quarters(300, 200));
    ASSERT_NE(note, nullptr);
    const wxString html = note->GetPreviewHTML(wxT("$3"));
    // The link is a file URL made from the full path, so the page can show the preview wherever
    // the page itself lies.
    const wxString url = wxFileSystem::FileNameToURL(wxFileName(note->GetPreviewFilename()));
    EXPECT_EQ(html, wxT("<a href=\"$3\"><img border=0 src=\"") + url + wxT("\"></a>\n"));
    // Asking for the HTML also made the preview: 300x200 becomes 128 wide and 200 * 128 / 300 = 85
    // high.
    EXPECT_EQ(ReadBack(note->GetPreviewFilename(), wxBITMAP_TYPE_JPEG).GetSize(), wxSize(128, 85));

    // A note without a file name, and then one whose file does not exist, give no HTML at all, not
    // even the bare link.
    pmImageNoteDocument empty(wxT("Empty"));
    empty.SetProject(project);
    EXPECT_EQ(empty.GetPreviewHTML(wxT("$0")), wxString());
    empty.SetFilename(wxT("missing.png"));
    EXPECT_EQ(empty.GetPreviewHTML(wxT("$0")), wxString());
}

TEST_F(ImageFixture, PageBodyShowsThePictureWithItsLongerSideAtMost500)
{
    // The size is written only when a side exceeds 500, so 500x500 has none. The longer side
    // becomes 500 and the other is rounded down: 600x601 gives 600 * 500 / 601 = 499, and 501x10
    // gives 10 * 500 / 501 = 9.
    const struct
    {
        int w, h;
        bool loaded;
        bool fileURL;
        const wxChar* size;
    } cases[] = {
        {1000, 400, true, false, wxT(" width=500 height=200")},
        {500, 500, true, false, wxT("")},
        {600, 601, true, false, wxT(" width=499 height=500")},
        {400, 1000, false, false, wxT(" width=200 height=500")},
        {501, 10, false, true, wxT(" width=500 height=9")},
        {20, 10, false, true, wxT("")},
    };
    pmProject* project = NewProject(wxT("body.qsx"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(wxString::Format(wxT("%dx%d"), c.w, c.h));
        pmImageNoteDocument* note = AddImage(project, Quarters(c.w, c.h));
        ASSERT_NE(note, nullptr);
        if (!c.loaded)
        {
            // Sizes then come from the file.
            note->SetBitmap(wxNullBitmap);
            note->SetLoaded(false);
        }
        const wxString src = c.fileURL ? wxFileSystem::FileNameToURL(wxFileName(note->GetFullPath()))
                                       : note->GetFilename();
        bool ok = false;
        // The whole text is compared, line ends included, so a change to the generated markup has
        // to be made here too.
        EXPECT_EQ(Body(*note, c.fileURL, &ok),
                  wxT("<H3>") + note->GetName() + wxT("</H3>\n<center>\n<img src=\"") + src +
                      wxT("\"") + c.size + wxT(">\n</center><P>\n"));
        EXPECT_TRUE(ok);
    }
}

TEST_F(ImageFixture, PageBodyForPrintingEmbedsThePictureBytes)
{
    pmProject* project = NewProject(wxT("print.qsx"));
    pmImageNoteDocument* note = AddImage(project, Quarters(30, 20));
    ASSERT_NE(note, nullptr);
    // The flags stay with the manager, so they are set back as soon as the body is generated.
    manager->SetExportFlags(2);
    const wxString body = Body(*note, true);
    manager->SetExportFlags(0);
    const wxString prefix = wxT("<img src=\"data:image/png;base64,");
    const int start = body.Find(prefix);
    ASSERT_NE(start, wxNOT_FOUND) << body;
    const wxString rest = body.Mid(start + prefix.length());
    // Base64 contains no quotation mark, so the first one ends the data. What follows must close
    // the tag directly, as 30x20 needs no size.
    const wxString encoded = rest.BeforeFirst(wxT('"'));
    EXPECT_EQ(rest.AfterFirst(wxT('"')), wxT(">\n</center><P>\n"));
    wxMemoryBuffer decoded = wxBase64Decode(encoded);
    // The decoded data equals the file byte for byte, so the picture is embedded as stored and not
    // encoded anew.
    EXPECT_EQ(std::string(static_cast<const char*>(decoded.GetData()), decoded.GetDataLen()),
              qsReadBytes(note->GetFullPath()));
}

TEST_F(ImageFixture, PageBodyFailsWithoutAReadablePicture)
{
    pmProject* project = NewProject(wxT("nobody.qsx"));
    // Four ways to have no usable picture: no name, no file, an extension without a type, and
    // content that does not match its extension.
    const struct
    {
        const wxChar* filename;
        const char* bytes;
    } cases[] = {
        {wxT(""), nullptr},
        {wxT("gone.png"), nullptr},
        {wxT("unknown.xyz"), "data"},
        {wxT("broken.png"), "not a png"},
    };
    for (const auto& c : cases)
    {
        pmImageNoteDocument note(wxT("Title <b>"));
        note.SetProject(project);
        note.SetFilename(c.filename);
        if (c.bytes)
        {
            ASSERT_TRUE(qsWriteBytes(note.GetFullPath(), c.bytes));
        }
        // Starts as true, so the false expected below must have been set by the call.
        bool ok = true;
        // Keeps the image library's error about the broken file out of the test's output.
        wxLogNull quiet;
        const wxString body = Body(note, false, &ok);
        EXPECT_FALSE(ok) << c.filename;
        // The heading is written first, escaped.
        EXPECT_TRUE(body.StartsWith(wxT("<H3>"))) << body;
        EXPECT_EQ(body.Find(wxT("<img")), wxNOT_FOUND) << body;
    }

    // A file name that would break out of the attribute is written escaped.
    pmImageNoteDocument odd(wxT("Odd"));
    odd.SetProject(project);
    // The & and the quotation mark become &amp; and &quot;, so the attribute ends where it should.
    // At 10x10 no size follows the name.
    odd.SetFilename(wxT("a&\"b.png"));
    ASSERT_TRUE(Quarters(10, 10).SaveFile(odd.GetFullPath(), wxBITMAP_TYPE_PNG));
    EXPECT_NE(Body(odd, false).Find(wxT("<img src=\"a&amp;&quot;b.png\">")), wxNOT_FOUND);
}

TEST_F(ImageFixture, IconNoteLoadsIntoTheIconAndIsNeverWritten)
{
    pmProject* project = NewProject(wxT("icons.qsx"));
    pmImageNoteDocument note(wxT("Icon"));
    note.SetProject(project);
    note.SetFilename(wxT("mark.ico"));
    ASSERT_TRUE(Quarters(32, 32).SaveFile(note.GetFullPath(), wxBITMAP_TYPE_ICO));
    const std::string bytes = qsReadBytes(note.GetFullPath());

    ASSERT_TRUE(note.Load());
    EXPECT_TRUE(note.IsLoaded());
    EXPECT_TRUE(note.GetIcon().IsOk());
    EXPECT_EQ(note.GetIcon().GetWidth(), 32);
    // An icon is kept apart from the bitmap, which stays empty. Code that works on the bitmap
    // finds no picture in such a note.
    EXPECT_FALSE(note.GetBitmap().IsOk());

    // Even a modified icon note saves successfully without touching its file, so the result of
    // Save does not tell whether anything was written.
    note.SetModified(true);
    EXPECT_TRUE(note.Save());
    EXPECT_EQ(qsReadBytes(note.GetFullPath()), bytes);
    // Previews are refused for icons even when forced, and no file may be left behind by the
    // attempt.
    EXPECT_FALSE(note.MakePreview(true));
    EXPECT_FALSE(wxFileExists(note.GetPreviewFilename()));
    EXPECT_EQ(note.GetPreviewHTML(wxT("$0")), wxString());
    // The page still shows it, sized from the file.
    EXPECT_NE(Body(note, false).Find(wxT("<img src=\"mark.ico\">")), wxNOT_FOUND);
}

TEST_F(ImageFixture, MissingPictureLoadsNothingWithoutError)
{
    pmProject* project = NewProject(wxT("missing.qsx"));
    pmImageNoteDocument note(wxT("Missing"));
    note.SetProject(project);
    EXPECT_TRUE(note.Load()); // no file name
    EXPECT_FALSE(note.IsLoaded());
    note.SetFilename(wxT("nothing-here.png"));
    // A file that does not exist is no error, but the note stays unloaded. Callers must ask
    // IsLoaded, since the result alone does not say that a picture is there.
    EXPECT_TRUE(note.Load());
    EXPECT_FALSE(note.IsLoaded());
    EXPECT_FALSE(note.GetBitmap().IsOk());
    EXPECT_FALSE(note.MakePreview(true));

    // An unreadable picture is a failed load.
    ASSERT_TRUE(qsWriteBytes(note.GetFullPath(), "not a png"));
    wxLogNull quiet;
    EXPECT_FALSE(note.Load());
    EXPECT_FALSE(note.IsLoaded());
}

TEST_F(ImageFixture, TitleConstructorMakesAnImportableNote)
{
    pmImageNoteDocument note(wxT("Logo"));
    EXPECT_EQ(note.GetName(), wxT("Logo"));
    EXPECT_EQ(note.GetTypeName(), wxT("image-document"));
    EXPECT_EQ(note.GetIconName(), wxT("image"));
    EXPECT_EQ(note.GetZoomLevel(), 100);
    EXPECT_FALSE(note.GetScaleToFit());
    EXPECT_TRUE(note.ProvidesPreview());
    EXPECT_FALSE(note.IsFolder());
    EXPECT_EQ(note.GetPastePreference(nullptr), 0);
    EXPECT_EQ(note.GetSmallHTMLIconName(), wxT("image.gif"));
    EXPECT_TRUE(note.Save()); // nothing to write yet
    EXPECT_TRUE(note.GetPreviewFilename().empty());

    // As an import does it: an existing picture of the project folder.
    pmProject* project = NewProject(wxT("import.qsx"));
    ASSERT_TRUE(Quarters(60, 40).SaveFile(project->GetFullPath(wxT("logo.png")),
                                          wxBITMAP_TYPE_PNG));
    auto* imported = new pmImageNoteDocument(wxT("logo.png"));
    imported->SetProject(project);
    imported->SetFilename(wxT("logo.png"));
    project->GetProjectRootNode()->AddChild(imported, nullptr);
    imported->SetParent(project->GetProjectRootNode());
    // The load also makes the preview checked below. 60x40 is under the limit and keeps its size.
    ASSERT_TRUE(imported->Load());
    EXPECT_EQ(imported->GetBitmap().GetSize(), wxSize(60, 40));
    EXPECT_EQ(ReadBack(imported->GetPreviewFilename(), wxBITMAP_TYPE_JPEG).GetSize(),
              wxSize(60, 40));

    // Creating by class name works only while the class is registered with wx's run-time type
    // information and has a default constructor.
    auto* made = pmCheckedCast<pmImageNoteDocument>(
        wxCreateDynamicObject(wxT("pmImageNoteDocument")));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), wxString());
    EXPECT_EQ(made->GetTypeName(), wxT("image-document"));
    // The note was never put into a project, so nothing else would delete it.
    delete made;
}

TEST_F(ImageFixture, ZoomLevelRoundTripsThroughTheProjectIndex)
{
    // Each form of the project index has to carry the value through a save, a close and an
    // opening.
    const struct
    {
        long ioMethod;
        const wxChar* name;
    } forms[] = {{0, wxT("zoom-binary.qsx")}, {1, wxT("zoom-xml.qsx")}};
    for (const auto& form : forms)
    {
        SCOPED_TRACE(form.name);
        manager->SetIOMethod(form.ioMethod);
        pmProject* project = NewProject(form.name);
        ASSERT_NE(project, nullptr);
        // The -1 checks that the sign survives, 250 an ordinary value. 100 is also what a note has
        // without any record.
        const long levels[] = {-1, 250, 100};
        wxArrayString files;
        for (long level : levels)
        {
            pmImageNoteDocument* note = AddImage(project, Quarters(16, 16));
            ASSERT_NE(note, nullptr);
            note->SetZoomLevel(level);
            files.Add(note->GetFilename());
        }
        // Copied before the project is closed, as the project is not used after that.
        const wxString path = project->GetFilename();
        ASSERT_TRUE(project->Save());
        ASSERT_TRUE(project->Close());

        pmProject* opened = manager->Open(path, false);
        ASSERT_NE(opened, nullptr);
        for (size_t i = 0; i < files.GetCount(); ++i)
        {
            auto* note = pmCheckedCast<pmImageNoteDocument>(
                opened->FindDocumentForFilename(files[i]));
            ASSERT_NE(note, nullptr) << files[i];
            EXPECT_EQ(note->GetZoomLevel(), levels[i]);
            // The notes return in the order of their files, each with its own level and still
            // titled by its file name.
            EXPECT_EQ(note->GetName(), files[i]);
        }
        ASSERT_TRUE(opened->Close());
    }

    // Only "zoom-level" is taken; a record without it leaves 100.
    pmImageNoteDocument note;
    // The name must match in full: "zoom" is refused and its value 5 is not taken over.
    EXPECT_FALSE(note.RecogniseAttribute(wxVariant(long(5), wxT("zoom"))));
    EXPECT_EQ(note.GetZoomLevel(), 100);
    EXPECT_TRUE(note.RecogniseAttribute(wxVariant(long(-1), wxT("zoom-level"))));
    EXPECT_EQ(note.GetZoomLevel(), -1);
    pmVariantArray values;
    ASSERT_TRUE(note.EnumerateAttributes(values));
    EXPECT_EQ(values.Last().GetName(), wxT("zoom-level"));
    EXPECT_EQ(values.Last().GetLong(), -1);
}

TEST_F(ImageFixture, DeletingANoteRemovesOnlyFilesOfTheProjectFolder)
{
    pmProject* project = NewProject(wxT("delete.qsx"));
    pmImageNoteDocument* inside = AddImage(project, Quarters(40, 30));
    ASSERT_NE(inside, nullptr);
    // Both the picture and its preview must be there first, or their absence at the end would
    // prove nothing.
    ASSERT_TRUE(inside->MakePreview(true));
    const wxString insidePicture = inside->GetFullPath();
    const wxString insidePreview = inside->GetPreviewFilename();

    // A linked picture with a file of the same preview name beside it.
    qsTempDir outside;
    const wxString picture = outside.File(wxT("pic.png"));
    const wxString besides = outside.File(wxT("pic.prv.jpg"));
    ASSERT_TRUE(Quarters(40, 30).SaveFile(picture, wxBITMAP_TYPE_PNG));
    // If the preview of a linked picture were looked for beside it, this is the file that deleting
    // the note would take away.
    ASSERT_TRUE(qsWriteBytes(besides, "the user's own file"));
    auto* linked = new pmImageNoteDocument(wxT("Linked"));
    linked->SetProject(project);
    linked->SetFilename(picture);
    project->GetProjectRootNode()->AddChild(linked, nullptr);
    linked->SetParent(project->GetProjectRootNode());
    ASSERT_TRUE(linked->Load());
    const wxString linkedPreview = linked->GetPreviewFilename();
    ASSERT_TRUE(wxFileExists(linkedPreview));
    EXPECT_EQ(wxPathOnly(linkedPreview), project->GetProjectFolder());

    ASSERT_TRUE(inside->Delete());
    ASSERT_TRUE(linked->Delete());
    // The files are checked after this save, as a deletion belongs to the project's changes.
    ASSERT_TRUE(project->Save());
    EXPECT_FALSE(wxFileExists(insidePicture));
    EXPECT_FALSE(wxFileExists(insidePreview));
    // The preview of the linked picture was made in the project folder, so it goes with the note,
    // while the picture outside stays.
    EXPECT_FALSE(wxFileExists(linkedPreview));
    EXPECT_TRUE(wxFileExists(picture));
    EXPECT_EQ(qsReadBytes(besides), "the user's own file");
}

TEST_F(ImageFixture, CopiesGetTheirOwnFileUnchangedAndMovesKeepTheirs)
{
    pmProject* project = NewProject(wxT("copy.qsx"));
    pmImageNoteDocument::SetDefaultImageType(wxBITMAP_TYPE_JPEG);
    pmImageNoteDocument* note = AddImage(project, Quarters(80, 60));
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->GetFilename().EndsWith(wxT(".jpg")));
    note->SetZoomLevel(300);
    note->SetScaleToFit(true);
    const std::string bytes = qsReadBytes(note->GetFullPath());

    std::unique_ptr<pmDocument> clone(note->Clone());
    auto* copy = pmCheckedCast<pmImageNoteDocument>(clone.get());
    ASSERT_NE(copy, nullptr);
    // A plain clone carries the bitmap and the scale setting but neither the file name nor the
    // zoom level, which falls back to 100. Sharing the name would let two notes write the same
    // file.
    EXPECT_TRUE(copy->GetFilename().empty());
    EXPECT_EQ(copy->GetZoomLevel(), 100);
    EXPECT_TRUE(copy->GetScaleToFit());
    EXPECT_EQ(copy->GetBitmap().GetSize(), wxSize(80, 60));

    // Pasted, the copy gets a new file with the very same bytes (a JPEG is
    // not encoded a second time).
    pmImageNoteDocument::SetDefaultImageType(wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(manager->CopyNote(note));
    auto* pasted = pmCheckedCast<pmImageNoteDocument>(
        manager->PasteNote(project->GetProjectRootNode(), nullptr));
    ASSERT_NE(pasted, nullptr);
    EXPECT_NE(pasted->GetFilename(), note->GetFilename());
    EXPECT_TRUE(pasted->GetFilename().EndsWith(wxT(".jpg")));
    EXPECT_EQ(qsReadBytes(pasted->GetFullPath()), bytes);
    EXPECT_EQ(qsReadBytes(note->GetFullPath()), bytes);

    manager->SetPasteInDrag(true);
    std::unique_ptr<pmDocument> moved(note->Clone());
    // Switched off at once, because a clone made with the flag on shares its file name with the
    // original.
    manager->SetPasteInDrag(false);
    EXPECT_EQ(moved->GetFilename(), note->GetFilename());
}

TEST(ImageNoteTypes, TheTwoExtensionTablesDifferOnlyInPnmAndXbm)
{
    // Each name is looked up in both tables, and -1 means no type. A dot in a folder name is no
    // extension, and neither is a bare "png" without a dot.
    const struct
    {
        const wxChar* name;
        int note;
        int framework;
    } cases[] = {
        {wxT("a.jpg"), wxBITMAP_TYPE_JPEG, wxBITMAP_TYPE_JPEG},
        {wxT("a.JPEG"), wxBITMAP_TYPE_JPEG, wxBITMAP_TYPE_JPEG},
        {wxT("a.gif"), wxBITMAP_TYPE_GIF, wxBITMAP_TYPE_GIF},
        {wxT("a.tif"), wxBITMAP_TYPE_TIFF, wxBITMAP_TYPE_TIFF},
        {wxT("a.Tiff"), wxBITMAP_TYPE_TIFF, wxBITMAP_TYPE_TIFF},
        {wxT("a.bmp"), wxBITMAP_TYPE_BMP, wxBITMAP_TYPE_BMP},
        {wxT("dir.x/a.png"), wxBITMAP_TYPE_PNG, wxBITMAP_TYPE_PNG},
        {wxT("a.pnm"), wxBITMAP_TYPE_PNM, -1},
        {wxT("a.pcx"), wxBITMAP_TYPE_PCX, wxBITMAP_TYPE_PCX},
        {wxT("a.ico"), wxBITMAP_TYPE_ICO, wxBITMAP_TYPE_ICO},
        {wxT("a.xpm"), wxBITMAP_TYPE_XPM, wxBITMAP_TYPE_XPM},
        {wxT("a.xbm"), -1, wxBITMAP_TYPE_XBM},
        {wxT("a.qsi"), -1, -1},
        {wxT("png"), -1, -1},
    };
    pmImageNoteDocument note;
    for (const auto& c : cases)
    {
        EXPECT_EQ(note.DetermineImageType(c.name), c.note) << c.name;
        EXPECT_EQ(pmDetermineImageType(c.name), c.framework) << c.name;
    }
}

TEST(ImageNoteTypes, TemplateMakesNotesForPictureExtensionsOnly)
{
    pmImageNoteTemplate temp(wxCLASSINFO(pmImageNoteDocument), nullptr, wxT("Image document"),
                             wxT("image-document"), wxT("qsi"));
    EXPECT_TRUE(temp.IsVisible());
    EXPECT_EQ(temp.GetDefaultExtension(), wxT("qsi"));
    // Letter case is ignored, but the list is shorter than the note's own table: jpeg, tiff and
    // xpm are refused here although DetermineImageType knows them. The template's own extension,
    // qsi, makes no note either.
    const struct
    {
        const wxChar* ext;
        bool made;
    } cases[] = {
        {wxT("Png"), true},  {wxT("BMP"), true},  {wxT("jpg"), true},   {wxT("gif"), true},
        {wxT("ICO"), true},  {wxT("tif"), true},  {wxT("jpeg"), false}, {wxT("tiff"), false},
        {wxT("qsi"), false}, {wxT("xpm"), false}, {wxT(""), false},
    };
    for (const auto& c : cases)
    {
        // The pointer owns what the template made, and null is a normal answer for a refused
        // extension.
        std::unique_ptr<pmDocument> doc(temp.CreateDocumentForExtension(c.ext));
        EXPECT_EQ(doc != nullptr, c.made) << c.ext;
        if (doc)
        {
            EXPECT_TRUE(doc->IsKindOf(wxCLASSINFO(pmImageNoteDocument)));
            EXPECT_EQ(doc->GetName(), wxString());
            EXPECT_EQ(doc->GetTypeName(), wxT("image-document"));
        }
    }
}

TEST(ImageNoteClipboard, WithoutAWindowingSystemNothingIsExchanged)
{
    pmImageNoteDocument note(wxT("Clip"));
    // The note has a picture, so the copy cannot fail for want of one.
    note.SetBitmap(wxBitmap(wxImage(8, 8)));
    EXPECT_FALSE(note.ClipboardCopy());
    EXPECT_FALSE(note.ClipboardPaste());
    pmImageNoteTemplate temp(wxCLASSINFO(pmImageNoteDocument), nullptr, wxT("Image document"),
                             wxT("image-document"), wxT("qsi"));
    EXPECT_FALSE(temp.CanPasteNewFromClipboard());
    EXPECT_EQ(temp.PasteNewFromClipboard(), nullptr);
}

TEST_F(ImageFixture, APictureLinkedOutsideTheProjectIsReadButNeverWrittenRenamedOrDeleted)
{
    // The index names pictures where they lie: above the project folder, and
    // by an absolute path that happens to lead into it.
    qsTempDir outside;
    const wxString picture = outside.File(wxT("pic.png"));
    ASSERT_TRUE(Quarters(40, 30).SaveFile(picture, wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(wxFileName::Mkdir(dir.File(wxT("proj"))));
    // This file does lie in the project folder, but it is named by its absolute path. That alone
    // makes it count as linked.
    const wxString inProject = dir.File(wxT("proj/own.png"));
    ASSERT_TRUE(Quarters(20, 20).SaveFile(inProject, wxBITMAP_TYPE_PNG));
    const std::string pictureBytes = qsReadBytes(picture);
    const std::string ownBytes = qsReadBytes(inProject);

    pmProject* project = NewProject(wxT("proj/linked.qsx"));
    ASSERT_TRUE(project);
    std::vector<pmImageNoteDocument*> notes;
    for (const wxString& name : {picture, inProject})
    {
        auto* note = new pmImageNoteDocument(wxT("Linked"));
        project->GetProjectRootNode()->AddChild(note, nullptr);
        note->SetParent(project->GetProjectRootNode());
        note->SetProject(project);
        // The name is set as a record of the index would set it, and the absolute path must be
        // kept as it stands.
        ASSERT_TRUE(note->RecogniseAttribute(wxVariant(name, wxT("filename"))));
        EXPECT_EQ(note->GetFilename(), name);
        EXPECT_FALSE(note->HasFileInProject());
        ASSERT_TRUE(note->Load());
        EXPECT_TRUE(note->GetBitmap().IsOk());
        notes.push_back(note);
    }

    // Changed, saved: the picture is left as it is, and the log says so.
    for (pmImageNoteDocument* note : notes)
    {
        // A capture for each note, so that the message of the first cannot satisfy the check for
        // the second.
        qsLogCapture log;
        note->SetBitmap(wxBitmap(Quarters(8, 8)));
        note->SetModified(true);
        // The save counts as a success although nothing is written, so the log line is the one
        // sign that the change did not reach the file.
        EXPECT_TRUE(note->Save());
        EXPECT_TRUE(log.Contains(wxT("lies outside the project folder; it is not written.")));
    }
    EXPECT_EQ(qsReadBytes(picture), pictureBytes);
    EXPECT_EQ(qsReadBytes(inProject), ownBytes);

    // Deleted with the project saved: the pictures stay.
    for (pmImageNoteDocument* note : notes)
        ASSERT_TRUE(note->Delete());
    ASSERT_TRUE(project->Save());
    EXPECT_EQ(qsReadBytes(picture), pictureBytes);
    EXPECT_EQ(qsReadBytes(inProject), ownBytes);
}

TEST_F(ImageFixture, ApplyingImagePropertiesRenamesResamplesConvertsAndRetitles)
{
    using Outcome = pmImagePropertiesOutcome;
    const struct
    {
        const char* what;
        const wxChar* name;  // the dialog's file name; the note starts as image0001.png
        int width;           // the note starts at 40x30
        const wxChar* title; // null: the title stays
        bool byTitle;        // the note's title is its file name
        bool overwrite;      // the answer when a file no note owns has the new name
        Outcome outcome;
        const wxChar* file;  // the note's file name afterwards
        int widthAfter;
        bool projectModified;
    } rows[] = {
        {"an unknown type changes nothing", wxT("photo.xyz"), 20, nullptr, false, true,
         Outcome::UnknownType, wxT("image0001.png"), 40, false},
        {"rename within the type", wxT("renamed.png"), 40, nullptr, false, true, Outcome::Applied,
         wxT("renamed.png"), 40, true},
        {"a name out of the folder is refused", wxT("../escape.png"), 20, nullptr, false, true,
         Outcome::BadName, wxT("image0001.png"), 40, false},
        {"another note's file is never taken, nor anything after", wxT("image0002.png"), 20,
         nullptr, false, true, Outcome::NameTaken, wxT("image0001.png"), 40, false},
        {"a stray file is replaced when the writer agrees", wxT("stray.png"), 40, nullptr, false,
         true, Outcome::Applied, wxT("stray.png"), 40, true},
        {"declining keeps the name and goes on", wxT("stray.png"), 20, nullptr, false, false,
         Outcome::Applied, wxT("image0001.png"), 20, false},
        {"the title rename does it for a note named by its file", wxT("titled.png"), 40, nullptr,
         true, true, Outcome::Applied, wxT("titled.png"), 40, true},
        {"a refused title rename stops", wxT("refused.png"), 20, nullptr, true, true,
         Outcome::TitleRenameRefused, wxT("image0001.png"), 40, false},
        {"resample only", wxT("image0001.png"), 20, nullptr, false, true, Outcome::Applied,
         wxT("image0001.png"), 20, false},
        {"convert, resampled on the way", wxT("image0001.jpg"), 20, nullptr, false, true,
         Outcome::Applied, wxT("image0001.jpg"), 20, true},
        {"a type nothing writes keeps the picture's", wxT("image0001.xbm"), 40, nullptr, false,
         true, Outcome::NoWriterForType, wxT("image0001.png"), 40, false},
        {"title only", wxT("image0001.png"), 40, wxT("Sunset"), false, true, Outcome::Applied,
         wxT("image0001.png"), 40, true},
    };
    int i = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        const wxString folder = wxString::Format(wxT("apply%d"), ++i);
        ASSERT_TRUE(wxFileName::Mkdir(dir.File(folder)));
        pmProject* project = NewProject(folder + wxT("/apply.qsx"));
        ASSERT_NE(project, nullptr);
        pmImageNoteDocument* note = AddImage(project, Quarters(40, 30));
        // Owns image0002.png, the name that one of the rows tries to take.
        ASSERT_NE(AddImage(project, Quarters(10, 10)), nullptr);
        ASSERT_NE(note, nullptr);
        ASSERT_EQ(note->GetFilename(), wxT("image0001.png"));
        // Belongs to no note, so its name may be taken once the question about overwriting is
        // answered with yes.
        ASSERT_TRUE(qsWriteBytes(project->GetFullPath(wxT("stray.png")), "stray"));
        note->SetUseFileNameAsTitle(row.byTitle);
        project->SetModified(false);
        // Noted before anything is renamed: the rename step below needs the old path after the
        // note has its new name.
        const wxString oldPath = note->GetFullPath();

        // The old values are kept beside the new ones, so each row changes just the fields it is
        // about.
        const pmImageData oldData = pmImageData::FromDocument(*note);
        pmImageData newData = oldData;
        newData.m_filename = row.name;
        newData.m_width = row.width;
        // Keeps the proportions: 40 gives 30, the present height, so nothing is resampled, and 20
        // gives 15.
        newData.m_height = row.width * 3 / 4;
        if (row.title)
            newData.m_title = row.title;
        wxArrayString asked;
        wxArrayString renamed;
        pmImagePropertiesSteps steps;
        // The paths are collected so that the number of questions can be checked along with the
        // answer.
        steps.confirmOverwrite = [&](const wxString& path) {
            asked.Add(path);
            return row.overwrite;
        };
        // What the view's title rename does to the file, or its refusal.
        steps.renameByTitle = [&](const wxString& title) {
            renamed.Add(title);
            if (title == wxT("refused.png"))
                return false;
            // The note takes the new name before the file is moved, so the old path must come from
            // the variable and not from the note.
            note->SetFilename(title);
            note->SetName(title, true);
            return wxRenameFile(oldPath, project->GetFullPath(title));
        };
        const pmImagePropertiesResult result =
            pmApplyImageProperties(*note, *project, oldData, newData, steps);

        EXPECT_EQ(result.outcome, row.outcome);
        // A type that cannot be written still counts as success. The picture keeps its old type
        // and name, and the outcome is what tells the difference.
        EXPECT_EQ(result.Succeeded(),
                  row.outcome == Outcome::Applied || row.outcome == Outcome::NoWriterForType);
        EXPECT_EQ(note->GetFilename(), row.file);
        EXPECT_EQ(note->GetBitmap().GetWidth(), row.widthAfter);
        EXPECT_EQ(result.resampled, row.widthAfter != 40);
        // Resampling alone does not mark the project as modified, since the index still names the
        // same file. A new name or title does.
        EXPECT_EQ(project->IsModified(), row.projectModified);
        // The question comes up only for the stray file. Another note's file is refused without
        // asking.
        EXPECT_EQ(asked.size(), wxString(row.name) == wxT("stray.png") ? 1u : 0u);
        EXPECT_EQ(renamed.size(), row.byTitle ? 1u : 0u);
        // A conversion changes the title as well, although the row names none.
        EXPECT_EQ(result.retitled, row.title != nullptr || wxString(row.file).EndsWith(wxT(".jpg")));
        if (row.title)
        {
            EXPECT_EQ(note->GetName(), row.title);
        }
        // The other note's picture and files outside the folder stay as they were.
        EXPECT_TRUE(wxFileExists(project->GetFullPath(wxT("image0002.png"))));
        // From the project's own folder, "../escape.png" would land here.
        EXPECT_FALSE(wxFileExists(dir.File(wxT("escape.png"))));
        // A rename moves the file at once; a conversion waits for the save.
        const wxString now = note->GetFullPath();
        if (wxString(row.file).EndsWith(wxT(".jpg")))
        {
            EXPECT_TRUE(wxFileExists(oldPath));
            EXPECT_FALSE(wxFileExists(now));
            // The note counts as saved because its converted bytes are already with the project.
            // Until the project saves, the old file stays, so the index on disk still names an
            // existing picture.
            EXPECT_FALSE(note->IsModified());
            ASSERT_TRUE(project->Save());
            EXPECT_FALSE(wxFileExists(oldPath));
            // Converted and resampled in one go: the new file is a JPEG of 20x15, and the PNG is
            // gone after the same save.
            EXPECT_EQ(ReadBack(now, wxBITMAP_TYPE_JPEG).GetSize(), wxSize(20, 15));
        }
        else
        {
            EXPECT_TRUE(wxFileExists(now));
            // An unchanged name means the old path must still exist; after a rename it must not,
            // or a second copy would be left behind.
            EXPECT_EQ(wxFileExists(oldPath), now == oldPath);
        }
    }
}
