// The pictures built into the program and the help viewer's art.

#include "app/heartprovider.h"
#include "pages/heimages.h"
#include "framework/pmprojman.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/bmpbndl.h>
#include <wx/dcmemory.h>
#include <wx/mstream.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <set>

namespace
{
// Compares the sizes and then the RGB bytes, three to a pixel, which is 768 bytes for 16 by 16. A
// bitmap that is not valid equals nothing, not even another invalid one. Alpha is stored apart
// from these bytes and takes no part.
bool SamePicture(const wxBitmap& a, const wxBitmap& b)
{
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize())
        return false;
    wxImage ia = a.ConvertToImage();
    wxImage ib = b.ConvertToImage();
    const size_t bytes = size_t(ia.GetWidth()) * ia.GetHeight() * 3;
    return memcmp(ia.GetData(), ib.GetData(), bytes) == 0;
}

// Makes CreateBitmap public, so that a test can ask this one provider directly, past the provider
// stack and the cache behind wxArtProvider::GetBitmap.
class ArtProbe : public heArtProvider
{
public:
    using heArtProvider::CreateBitmap;
};

} // namespace

TEST(BuiltInPictures, EveryPictureLoadsAtItsSize)
{
    const struct
    {
        int size;
        std::vector<const char*> names;
    } groups[] = {
        {16, {"project", "journal", "clock", "folder1", "bluefolder", "helpbook", "helppage",
              "htmldoc", "yellowdiamond", "magnify", "pushpin", "easel", "hyperlink", "helproot",
              "edit", "preview_html", "raw_html", "tag", "taggroup", "circle", "macro",
              "arrow_up", "arrow_down", "helpsidepanel", "helpoptions", "helpback",
              "helpforward", "helpup", "helpdown", "helpuplevel", "helpicon", "book"}},
        {24, {"new", "open", "save", "undo", "redo", "copy", "cut", "paste", "delete",
              "htmldoc_tool", "helpbook_tool", "up", "down", "find", "run_wxhtml", "switch"}},
        {32, {"htmleditor"}},
    };
    // Collects names rather than counting rounds, so a name listed twice adds only one. The groups
    // hold 32, 16 and 1 names, which gives the 49 expected below.
    std::set<std::string> seen;
    for (const auto& group : groups)
    {
        for (const char* name : group.names)
        {
            wxBitmap bitmap = heGetBuiltInBitmap(name);
            ASSERT_TRUE(bitmap.IsOk()) << name;
            EXPECT_EQ(bitmap.GetWidth(), group.size) << name;
            EXPECT_EQ(bitmap.GetHeight(), group.size) << name;
            // Drawn on a clear background, so the corners show what lies below.
            EXPECT_TRUE(bitmap.ConvertToImage().HasMask() || bitmap.ConvertToImage().HasAlpha())
                << name;
            EXPECT_TRUE(heGetBuiltInIcon(name).IsOk()) << name;
            seen.insert(name);
        }
    }
    EXPECT_EQ(seen.size(), 49u);
    // An unknown name is answered with null data and an invalid bitmap, so callers can test for
    // it.
    EXPECT_EQ(heGetBuiltInImageData(wxT("no such picture")), nullptr);
    EXPECT_FALSE(heGetBuiltInBitmap(wxT("no such picture")).IsOk());
}

// Asks for art by the strings that the toolkit's macros stand for; wxART_TOOLBAR, for one, is
// "wxART_TOOLBAR_C". The same id can be answered for one client and refused for another:
// wxART_HELP gives a picture to the help browser and none to a toolbar.
TEST(BuiltInPictures, TheHelpViewerGetsOurArtAndNothingElse)
{
    ArtProbe art;
    const struct
    {
        const char* id;
        const char* client;
        const char* image; // null: this provider gives nothing
    } cases[] = {
        {"wxART_HELP_SIDE_PANEL", "wxART_TOOLBAR_C", "helpsidepanel"},
        {"wxART_HELP_SETTINGS", "wxART_HELP_BROWSER_C", "helpoptions"},
        {"wxART_HELP_BOOK", "wxART_OTHER_C", "helpbook"},
        {"wxART_HELP_FOLDER", "wxART_OTHER_C", "helpbook"},
        {"wxART_HELP_PAGE", "wxART_OTHER_C", "helppage"},
        {"wxART_GO_BACK", "wxART_TOOLBAR_C", "helpback"},
        {"wxART_GO_FORWARD", "wxART_TOOLBAR_C", "helpforward"},
        {"wxART_GO_UP", "wxART_TOOLBAR_C", "helpup"},
        {"wxART_GO_DOWN", "wxART_TOOLBAR_C", "helpdown"},
        {"wxART_GO_TO_PARENT", "wxART_TOOLBAR_C", "helpuplevel"},
        {"wxART_HELP", "wxART_HELP_BROWSER_C", "helpicon"},
        {"wxART_FRAME_ICON_C", "wxART_HELP_BROWSER_C", "helpicon"},
        {"wxART_HELP", "wxART_TOOLBAR_C", nullptr},
        {"wxART_FILE_OPEN", "wxART_TOOLBAR_C", nullptr},
        {"wxART_GO_HOME", "wxART_HELP_BROWSER_C", nullptr},
    };
    for (const auto& c : cases)
    {
        wxBitmap bitmap = art.CreateBitmap(c.id, c.client, wxSize(16, 16));
        if (!c.image)
            EXPECT_FALSE(bitmap.IsOk()) << c.id << " " << c.client;
        else
            EXPECT_TRUE(SamePicture(bitmap, heGetBuiltInBitmap(c.image))) << c.id << " " << c.client;
    }

    // Pushed, it answers before the toolkit's own art.
    wxArtProvider::Push(new heArtProvider);
    EXPECT_TRUE(SamePicture(wxArtProvider::GetBitmap(wxART_GO_BACK, wxART_TOOLBAR),
                            heGetBuiltInBitmap(wxT("helpback"))));
    // Pop removes the provider pushed last and deletes it. The stack belongs to the whole process,
    // so a provider left there would also answer in later tests.
    EXPECT_TRUE(wxArtProvider::Pop());
}

// Folder pages show a small picture from the resource archive beside every
// child; a name the archive lacks is a broken image on every folder page.
TEST(BuiltInPictures, EveryFolderPageIconIsInTheResourceArchive)
{
    // File system handlers are shared by the whole process, so one is added only if no handler
    // takes such a path yet.
    if (!wxFileSystem::HasHandlerForPath(wxT("x.zip#zip:y")))
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
    const wxString archive = wxString::FromUTF8(QS_BINARY_DIR "/Resources/quillstack.bin");
    ASSERT_TRUE(wxFileExists(archive));
    pmProjectManager manager;
    wxFileSystem fs;
    for (const wxChar* art : {wxT("ArtFolder"), wxT("ArtImage"), wxT("ArtText"), wxT("ArtURL"),
                              wxT("ArtProject"), wxT("ArtShortcut"), wxT("ArtNone")})
    {
        const wxString name = manager.GetHTMLIconName(art);
        SCOPED_TRACE(name);
        // OpenFile returns an object that the caller owns, and its stream goes with it, so the
        // pointer has to live until the bytes are copied.
        std::unique_ptr<wxFSFile> file(
            fs.OpenFile(wxFileSystem::FileNameToURL(wxFileName(archive)) + wxT("#zip:") + name));
        ASSERT_TRUE(file);
        // The GIF reader seeks; an archive entry's stream cannot.
        wxMemoryOutputStream bytes;
        bytes.Write(*file->GetStream());
        wxMemoryInputStream in(bytes);
        wxImage image(in, wxBITMAP_TYPE_GIF);
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(wxSize(16, 16), image.GetSize());
    }
}

namespace
{
// Of the places where a row of the picture changes colour or cover, the
// share that lies off the grid of a 32-pixel picture scaled to its size:
// none for a small picture scaled up, most for one drawn at its size.
double ShareOffTheSmallGrid(const wxImage& image)
{
    // At 256 pixels the step is 8: a change at x = 16 lies on the grid, one at x = 19 off it. A
    // width under 64 gives a step of 1 or 0, and then every change counts as off the grid; testing
    // the step first also avoids a division by zero below.
    const int step = image.GetWidth() / 32;
    size_t changes = 0, offGrid = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 1; x < image.GetWidth(); ++x)
        {
            // Each pixel is compared with its left neighbour, which is why x starts at 1. Alpha
            // counts only where the image has it, because GetAlpha may not be called otherwise.
            const bool same = image.GetRed(x, y) == image.GetRed(x - 1, y) &&
                              image.GetGreen(x, y) == image.GetGreen(x - 1, y) &&
                              image.GetBlue(x, y) == image.GetBlue(x - 1, y) &&
                              (!image.HasAlpha() || image.GetAlpha(x, y) == image.GetAlpha(x - 1, y));
            if (same)
                continue;
            ++changes;
            if (step < 2 || x % step != 0)
                ++offGrid;
        }
    // A picture without a single change gives 0.0 instead of dividing by zero, and so fails a
    // check for more than one half.
    return changes ? double(offGrid) / double(changes) : 0.0;
}
} // namespace

TEST(DesktopIcons, TheLargeAndTheScalableIconAreDrawnAtTheirSize)
{
    const wxString folder = wxT(QS_SOURCE_DIR) + wxString(wxT("/desktop/icons/"));
    for (int size : {64, 128, 256})
    {
        wxImage icon;
        ASSERT_TRUE(icon.LoadFile(folder + wxString::Format(wxT("quillstack-%d.png"), size), wxBITMAP_TYPE_PNG));
        ASSERT_EQ(icon.GetWidth(), size);
        EXPECT_GT(ShareOffTheSmallGrid(icon), 0.5) << size << " px: the 32-pixel picture scaled up";
    }
    // The scalable icon as the toolkit draws it for a large size.
    const wxBitmapBundle scalable = wxBitmapBundle::FromSVGFile(folder + wxT("quillstack.svg"), wxSize(256, 256));
    ASSERT_TRUE(scalable.IsOk());
    const wxBitmap drawn = scalable.GetBitmap(wxSize(256, 256));
    ASSERT_TRUE(drawn.IsOk());
    const wxImage image = drawn.ConvertToImage();
    EXPECT_GT(ShareOffTheSmallGrid(image), 0.5) << "the scalable icon is the 32-pixel picture in squares";
    // It shows the same picture as the PNG of that size: their colours
    // agree in most places.
    wxImage png;
    ASSERT_TRUE(png.LoadFile(folder + wxT("quillstack-256.png"), wxBITMAP_TYPE_PNG));
    // Looks at every fourth pixel in both directions, 64 by 64 or 4096 places. The limit below
    // works out as 36864 / 10 = 3686 in whole numbers, so at least 3687 places must agree.
    size_t near = 0;
    for (int y = 0; y < 256; y += 4)
        for (int x = 0; x < 256; x += 4)
        {
            const int alphaA = image.HasAlpha() ? image.GetAlpha(x, y) : 255;
            const int alphaB = png.HasAlpha() ? png.GetAlpha(x, y) : 255;
            // A nearly transparent pixel can carry any colour underneath, so two of them match
            // without their colours being compared.
            const bool bothClear = alphaA < 16 && alphaB < 16;
            // The two pictures come from different drawing code and may differ a little at edges.
            // Alpha values of 200 and 150 still match, 200 and 130 do not, and each colour channel
            // has the same margin.
            const bool alike = std::abs(alphaA - alphaB) < 64 && std::abs(image.GetRed(x, y) - png.GetRed(x, y)) < 64 &&
                               std::abs(image.GetGreen(x, y) - png.GetGreen(x, y)) < 64 &&
                               std::abs(image.GetBlue(x, y) - png.GetBlue(x, y)) < 64;
            if (bothClear || alike)
                ++near;
        }
    EXPECT_GT(near, size_t(64 * 64 * 9 / 10));
    // Puts the drawn SVG on the left half and the PNG on the right half of a white sheet, saved
    // for comparing them by eye.
    wxImage picture(512, 256);
    picture.SetRGB(wxRect(0, 0, 512, 256), 255, 255, 255);
    wxBitmap both(picture);
    {
        // The inner block ends the device context before the sheet is saved, since a bitmap should
        // not be used elsewhere while it is selected into one.
        wxMemoryDC dc(both);
        dc.DrawBitmap(drawn, 0, 0, true);
        dc.DrawBitmap(wxBitmap(png), 256, 0, true);
    }
    const wxString folderOut = wxT(QS_BINARY_DIR) + wxString(wxT("/screenshots"));
    wxFileName::Mkdir(folderOut, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    EXPECT_TRUE(both.SaveFile(folderOut + wxT("/desktop_icons_svg_and_png.png"), wxBITMAP_TYPE_PNG));
}
