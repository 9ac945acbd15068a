/*
 * Writes a small zip archive into a temporary folder and checks how wxAppResources names, finds,
 * reads and copies what is in it. The fixture makes the archive first and then calls Init with the
 * same folder, so a test can put a plain file beside the archive and see which of the two a lookup
 * uses. The two name tests use no fixture and create no archive, because Init is expected to work
 * from the names alone. Image and file system handlers live as long as the process, so they carry
 * over from one test to the next.
 */
#include "support/testenv.h"
#include "utils/appresources.h"

#include <gtest/gtest.h>

#include <wx/filesys.h>
#include <wx/fs_mem.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Entries = std::vector<std::pair<std::string, std::string>>;

// Stores the pairs as entries in the order given, with names taken as UTF-8. An entry with empty
// data still gets its header, which is how empty.txt comes to exist.
bool MakeZip(const wxString& path, const Entries& entries)
{
    wxFFileOutputStream file(path);
    if (!file.IsOk())
        return false;
    wxZipOutputStream zip(file);
    for (const auto& entry : entries)
    {
        if (!zip.PutNextEntry(wxString::FromUTF8(entry.first)))
            return false;
        zip.Write(entry.second.data(), entry.second.size());
    }
    // The zip stream has to be closed first, because closing it writes the central directory into
    // the file stream. A failure there skips the second close and gives false.
    return zip.Close() && file.Close();
}

// Encodes an image of one colour in memory, so no picture file is needed on disk. The tests
// recognise the picture by its size alone.
std::string PngBytes(int width, int height)
{
    // The handler list is shared by the whole process and owns what it is given, so a handler is
    // created just when PNG has none yet. The loads in the image test depend on it too.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), 200, 30, 40);
    wxMemoryOutputStream out;
    image.SaveFile(out, wxBITMAP_TYPE_PNG);
    // CopyTo fills memory that already exists, so the string gets its full length first.
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

// Counts the file system handlers registered in the process.
struct HandlerCount : wxFileSystem
{
    // The list is a protected static member of wxFileSystem. Deriving from that class is what
    // gives access to it, and no object is needed.
    static size_t Get() { return m_Handlers.GetCount(); }
};

class AppResources : public ::testing::Test
{
protected:
    // A failed ASSERT in here makes Google Test skip the test body, so the tests may rely on the
    // archive being there.
    void SetUp() override
    {
        // The topics entry mixes both line endings, empty lines, a line of two spaces and a last
        // line without an ending. The byte E9 in latin1.txt is not valid UTF-8 by itself, which
        // forces the second decoding.
        ASSERT_TRUE(MakeZip(work.File(wxT("res.zip")),
                            {
                                {"lists/topics.txt", "first\n\nsecond line\r\n\n  \nthird"},
                                {"text/utf8.txt", "Grüße"},
                                {"text/latin1.txt", "caf\xe9"},
                                {"images/red.png", PngBytes(4, 3)},
                                {"empty.txt", ""},
                            }));
        ASSERT_TRUE(resources.Init(work.Path(), wxT("res.zip")));
    }

    // Declared before resources, so the folder is removed after that object is gone.
    qsTempDir work;
    wxAppResources resources;
};

} // namespace

TEST(AppResourcesNames, PathsAndURLsAreJoinedWithOneSeparator)
{
    struct Row
    {
        const char* folder;
        const char* archive;
        const char* name;
        const char* fullPath;
        const char* archiveFile;
    };
    // The second row shows that a folder's final slash is not doubled. The third shows that a
    // name's leading slash is absorbed, while an absolute archive path replaces the folder:
    // /srv/other.zip stays as it is.
    const std::vector<Row> rows = {
        {"/opt/qs/Resources", "res.zip", "a.txt", "/opt/qs/Resources/a.txt",
         "/opt/qs/Resources/res.zip"},
        {"/opt/qs/Resources/", "res.zip", "a.txt", "/opt/qs/Resources/a.txt",
         "/opt/qs/Resources/res.zip"},
        {"/opt/qs/Resources", "/srv/other.zip", "/a.txt", "/opt/qs/Resources/a.txt",
         "/srv/other.zip"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.folder);
        wxAppResources resources;
        EXPECT_TRUE(resources.GetAppDir().empty());
        ASSERT_TRUE(resources.Init(wxString::FromUTF8(row.folder), wxString::FromUTF8(row.archive)));
        // The folder comes back exactly as passed, so the second row keeps its final slash here
        // although the joined paths show one separator.
        EXPECT_EQ(resources.GetAppDir(), wxString::FromUTF8(row.folder));
        EXPECT_EQ(resources.GetFullAppPath(wxString::FromUTF8(row.name)),
                  wxString::FromUTF8(row.fullPath));
        EXPECT_EQ(resources.GetAppResourcesFilename(), wxString::FromUTF8(row.archiveFile));
        EXPECT_EQ(resources.GetAppResourcesURL(),
                  wxT("file://") + wxString::FromUTF8(row.archiveFile));
        EXPECT_EQ(resources.GetFullResourceName(wxT("lists/x.txt")),
                  wxT("file://") + wxString::FromUTF8(row.archiveFile) + wxT("#zip:lists/x.txt"));
    }
    EXPECT_EQ(wxNativePathToURL(wxT("/a b/c.zip")), wxT("file:///a%20b/c.zip"));
}

TEST(AppResourcesNames, TheArchiveHandlerIsAddedOncePerProcess)
{
    qsTempDir work;
    wxAppResources first;
    first.Init(work.Path(), wxT("res.zip"));
    // Counted after the first Init, so it does not matter whether an earlier test has already
    // registered the handler. The second object names another archive and still must not add one.
    size_t count = HandlerCount::Get();
    EXPECT_GE(count, 1u);
    wxAppResources second;
    second.Init(work.Path(), wxT("other.zip"));
    EXPECT_EQ(HandlerCount::Get(), count);
}

TEST_F(AppResources, GetArrayKeepsTheNonEmptyLinesInOrder)
{
    wxArrayString lines;
    // A stale element shows whether GetArray empties the array before filling it.
    lines.Add(wxT("left over"));
    ASSERT_TRUE(resources.GetArray(wxT("lists/topics.txt"), lines));
    // The entry has six lines, of which the second and fourth are empty, so four remain. The line
    // of two spaces counts as text, and the carriage return after "second line" is gone.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], wxT("first"));
    EXPECT_EQ(lines[1], wxT("second line"));
    EXPECT_EQ(lines[2], wxT("  "));
    EXPECT_EQ(lines[3], wxT("third"));

    EXPECT_TRUE(resources.GetArray(wxT("empty.txt"), lines));
    EXPECT_TRUE(lines.empty());

    // An empty entry and a missing one both leave the array empty, so the return value is what
    // tells them apart.
    lines.Add(wxT("left over"));
    EXPECT_FALSE(resources.GetArray(wxT("lists/missing.txt"), lines));
    EXPECT_TRUE(lines.empty());
}

TEST_F(AppResources, TextComesFromTheArchiveOrThePlainFile)
{
    ASSERT_TRUE(qsWriteBytes(work.File(wxT("plain.txt")), "aus der Datei: Grüße"));
    ASSERT_TRUE(qsWriteBytes(work.File(wxT("plainlatin1.txt")), "caf\xe9"));
    struct Row
    {
        const char* name;
        bool ok;
        const char* text;
    };
    const std::vector<Row> rows = {
        {"text/utf8.txt", true, "Grüße"},
        {"text/latin1.txt", true, "café"},        // archive: ISO-8859-1 second try
        {"plain.txt", true, "aus der Datei: Grüße"}, // not in the archive
        {"plainlatin1.txt", true, ""},             // plain files get no second try
        {"empty.txt", true, ""},
        {"nowhere.txt", false, "unchanged"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The preset text separates two outcomes: empty.txt succeeds and replaces it with nothing,
        // while nowhere.txt fails and must leave it alone.
        wxString text = wxT("unchanged");
        EXPECT_EQ(resources.LoadTextResource(text, wxString::FromUTF8(row.name)), row.ok);
        EXPECT_EQ(text, wxString::FromUTF8(row.text));
    }
    wxString text;
    // The archive does have this entry, but the memory lookup must not find it there.
    EXPECT_FALSE(resources.GetMemoryTextResource(wxT("text/utf8.txt"), text));
}

TEST_F(AppResources, AMissingArchiveIsLikeAMissingEntry)
{
    wxAppResources elsewhere;
    elsewhere.Init(work.Path(), wxT("no-such.zip"));
    ASSERT_TRUE(wxMkdir(work.File(wxT("lists"))));
    // The plain file has the name of an entry the fixture's archive holds. GetArray must not fall
    // back to it, whereas LoadTextResource must.
    ASSERT_TRUE(qsWriteBytes(work.File(wxT("lists/topics.txt")), "x"));
    wxArrayString lines;
    EXPECT_FALSE(elsewhere.GetArray(wxT("lists/topics.txt"), lines));
    wxString text;
    EXPECT_TRUE(elsewhere.LoadTextResource(text, wxT("lists/topics.txt")));
    EXPECT_EQ(text, wxT("x"));
}

TEST_F(AppResources, CopyingAnEntryWritesItsBytes)
{
    wxString target = work.File(wxT("copy.txt"));
    EXPECT_TRUE(resources.CopyTextResourceToFile(wxT("text/latin1.txt"), target));
    // The copy is made byte for byte: E9 stays one byte and is not converted to UTF-8.
    EXPECT_EQ(qsReadBytes(target), "caf\xe9");
    EXPECT_FALSE(resources.CopyTextResourceToFile(wxT("missing.txt"), work.File(wxT("m.txt"))));
    // A failed lookup must not leave an empty target file behind.
    EXPECT_FALSE(wxFileExists(work.File(wxT("m.txt"))));
    EXPECT_FALSE(resources.CopyTextResourceToFile(wxT("text/utf8.txt"),
                                                  work.File(wxT("no/such/folder.txt"))));
}

TEST_F(AppResources, ImagesComeFromTheArchiveOrThePlainFileAndCanBeRegistered)
{
    // Plain and archived pictures differ in size, so a width of 7 or 4 tells where the image came
    // from.
    ASSERT_TRUE(qsWriteBytes(work.File(wxT("plain.png")), PngBytes(7, 5)));
    struct Row
    {
        const char* name;
        bool ok;
        int width;
    };
    const std::vector<Row> rows = {
        {"images/red.png", true, 4},
        {"plain.png", true, 7},
        {"text/utf8.txt", false, 0}, // an entry that is no image, no plain file
        {"nowhere.png", false, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Starts as a valid image, so the IsOk check below proves that a failed load clears it.
        wxImage image(2, 2);
        EXPECT_EQ(resources.LoadImageResource(image, wxString::FromUTF8(row.name),
                                              wxBITMAP_TYPE_PNG),
                  row.ok);
        EXPECT_EQ(image.IsOk(), row.ok);
        if (row.ok)
        {
            EXPECT_EQ(image.GetWidth(), row.width);
        }
    }

    wxFileSystem::AddHandler(new wxMemoryFSHandler);
    wxImage image;
    // The last argument also registers the loaded picture in the memory file system, under the
    // same name it was loaded by.
    ASSERT_TRUE(resources.LoadImageResource(image, wxT("images/red.png"), wxBITMAP_TYPE_PNG, true));
    wxFileSystem fs;
    std::unique_ptr<wxFSFile> registered(fs.OpenFile(wxT("memory:images/red.png")));
    ASSERT_TRUE(registered);
    wxImage again(*registered->GetStream(), wxBITMAP_TYPE_PNG);
    EXPECT_EQ(again.GetWidth(), 4);
    // The open file reads from the memory that the registration holds, so it is closed before that
    // entry is removed. The store is shared by the process, so without the removal the picture
    // would outlast this test.
    registered.reset();
    wxMemoryFSHandler::RemoveFile(wxT("images/red.png"));

    ASSERT_FALSE(resources.LoadImageResource(image, wxT("nowhere.png"), wxBITMAP_TYPE_PNG, true));
    std::unique_ptr<wxFSFile> none(fs.OpenFile(wxT("memory:nowhere.png")));
    EXPECT_FALSE(none);
}
