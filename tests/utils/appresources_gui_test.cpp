/*
 * Loads bitmaps and icons through wxAppResources from a zip archive, with a plain file in the same
 * folder as the fallback. The fixture builds both afresh for each case and then calls Init with
 * the folder and the archive name. The pictures differ in size, so the width of a loaded image
 * tells which source it came from. Log messages are captured, because a bitmap missing from the
 * archive is reported while an icon is not.
 */
#include "support/logcapture.h"
#include "support/testenv.h"
#include "utils/appresources.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <string>
#include <vector>

namespace
{

// Encodes a one-colour picture in memory, which needs the PNG handler to be registered already.
// The string is sized from the stream first, as CopyTo fills existing space and does not grow it.
std::string PngBytes(int width, int height)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), 10, 120, 240);
    wxMemoryOutputStream out;
    image.SaveFile(out, wxBITMAP_TYPE_PNG);
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

class AppResourcesGui : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wxFFileOutputStream file(work.File(wxT("res.zip")));
        wxZipOutputStream zip(file);
        zip.PutNextEntry(wxT("art/logo.png"));
        std::string logo = PngBytes(6, 4);
        zip.Write(logo.data(), logo.size());
        zip.PutNextEntry(wxT("art/logo@2x.png"));
        std::string logo2 = PngBytes(12, 8);
        zip.Write(logo2.data(), logo2.size());
        // The zip stream goes first, because closing it writes the archive's directory into the
        // file stream below it.
        ASSERT_TRUE(zip.Close());
        ASSERT_TRUE(file.Close());
        ASSERT_TRUE(qsWriteBytes(work.File(wxT("plain.png")), PngBytes(9, 9)));
        resources.Init(work.Path(), wxT("res.zip"));
    }

    // Members are destroyed in reverse order, so the folder outlives the resources object that was
    // given its path.
    qsTempDir work;
    wxAppResources resources;
};

} // namespace

TEST_F(AppResourcesGui, BitmapsComeFromTheArchiveElseThePlainFileAfterALoggedError)
{
    struct Row
    {
        const char* name;
        bool ok;
        int width;
        bool logged;
    };
    // plain.png succeeds and is still logged, since the error is raised for the archive before the
    // plain file is tried.
    const std::vector<Row> rows = {
        {"art/logo.png", true, 6, false},
        {"plain.png", true, 9, true},
        {"nowhere.png", false, 0, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        qsLogCapture log;
        // Starts out valid at 3 by 3, so the IsOk check shows that a failed load clears the old
        // picture.
        wxBitmap bitmap(3, 3);
        wxString name = wxString::FromUTF8(row.name);
        EXPECT_EQ(resources.LoadBitmapResource(bitmap, name, wxBITMAP_TYPE_PNG), row.ok);
        EXPECT_EQ(bitmap.IsOk(), row.ok);
        if (row.ok)
        {
            EXPECT_EQ(bitmap.GetWidth(), row.width);
        }
        if (row.logged)
        {
            ASSERT_EQ(log.errors.size(), 1u);
            EXPECT_EQ(log.errors[0], wxT("Failed to load bitmap from resources: ") +
                                         resources.GetFullResourceName(name));
        }
        else
            EXPECT_TRUE(log.errors.empty());
    }
}

TEST_F(AppResourcesGui, IconsComeFromTheArchiveOrThePlainFileWithoutAMessage)
{
    qsLogCapture log;
    wxIcon icon;
    EXPECT_TRUE(resources.LoadIconResource(icon, wxT("art/logo.png"), wxBITMAP_TYPE_PNG));
    EXPECT_EQ(icon.GetWidth(), 6);
    EXPECT_TRUE(resources.LoadIconResource(icon, wxT("plain.png"), wxBITMAP_TYPE_PNG));
    EXPECT_EQ(icon.GetWidth(), 9);
    // The icon still holds the 9-pixel picture here, and the failed load must not leave it in
    // place.
    EXPECT_FALSE(resources.LoadIconResource(icon, wxT("nowhere.png"), wxBITMAP_TYPE_PNG));
    EXPECT_FALSE(icon.IsOk());
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(AppResourcesGui, AtScaleOneTheEntryItselfIsUsedNotTheDoubleSizeOne)
{
    wxBitmap bitmap;
    ASSERT_TRUE(resources.LoadBitmapResourceWithScaling(bitmap, wxT("art/logo.png"),
                                                        wxBITMAP_TYPE_PNG, 1.0));
    EXPECT_EQ(bitmap.GetWidth(), 6);
    EXPECT_EQ(bitmap.GetScaleFactor(), 1.0);
}
