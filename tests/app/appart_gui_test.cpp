// The pictures built into the program and the help viewer's art.

#include "app/heartprovider.h"
#include "pages/heimages.h"
#include "framework/pmprojman.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <cstring>
#include <memory>

#include <set>

namespace
{
bool SamePicture(const wxBitmap& a, const wxBitmap& b)
{
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize())
        return false;
    wxImage ia = a.ConvertToImage();
    wxImage ib = b.ConvertToImage();
    const size_t bytes = size_t(ia.GetWidth()) * ia.GetHeight() * 3;
    return memcmp(ia.GetData(), ib.GetData(), bytes) == 0;
}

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
    EXPECT_EQ(heGetBuiltInImageData(wxT("no such picture")), nullptr);
    EXPECT_FALSE(heGetBuiltInBitmap(wxT("no such picture")).IsOk());
}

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
    EXPECT_TRUE(wxArtProvider::Pop());
}

// Folder pages show a small picture from the resource archive beside every
// child; a name the archive lacks is a broken image on every folder page.
TEST(BuiltInPictures, EveryFolderPageIconIsInTheResourceArchive)
{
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
