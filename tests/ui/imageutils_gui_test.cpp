/*
 * Exercises the image helpers at the bitmap level. Small pictures are built as wxImage, because
 * pixels can be set and read there, and become a wxBitmap directly or by way of a JPEG file.
 * Results are judged by size, scale and single pixels, and refused input is tried in each test
 * too.
 */
#include "ui/imageutils.h"
#include "ui/jpegutils.h"

#include "support/testenv.h"

#include <gtest/gtest.h>
#include <wx/image.h>

TEST(ImageUtilitiesGui, TransparentBitmapsAreFlattenedOntoTheColour)
{
    wxImage image(4, 4, false);
    image.SetRGB(wxRect(0, 0, 4, 4), 0, 0, 200);
    image.SetAlpha();
    // Columns 0 and 1 become fully transparent, 2 and 3 fully opaque, so (0, 0) and (3, 3) lie on
    // different sides.
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            image.SetAlpha(x, y, x < 2 ? 0 : 255);
    wxBitmap bitmap(image);
    ASSERT_TRUE(ImageUtilities::DrawBitmapOnBackground(bitmap, wxColour(0, 255, 0)));
    EXPECT_EQ(bitmap.GetSize(), wxSize(4, 4));
    wxImage flat = bitmap.ConvertToImage();
    EXPECT_FALSE(flat.HasAlpha());
    EXPECT_EQ(flat.GetGreen(0, 0), 255) << "transparent part shows the background";
    EXPECT_EQ(flat.GetBlue(3, 3), 200) << "opaque part keeps its colour";

    // Without alpha there is nothing to flatten, so the answer is false, as it is for an invalid
    // bitmap.
    wxBitmap opaque(wxImage(4, 4));
    EXPECT_FALSE(ImageUtilities::DrawBitmapOnBackground(opaque, *wxRED));
    wxBitmap invalid;
    EXPECT_FALSE(ImageUtilities::DrawBitmapOnBackground(invalid, *wxRED));
}

TEST(ImageUtilitiesGui, DisabledBitmapsKeepTheirScale)
{
    wxImage image(8, 8, false);
    image.SetRGB(wxRect(0, 0, 8, 8), 255, 0, 0);
    wxBitmap bitmap(image, -1, 2.0);
    wxBitmap disabled = ImageUtilities::ConvertToDisabled(bitmap);
    ASSERT_TRUE(disabled.IsOk());
    EXPECT_DOUBLE_EQ(disabled.GetScaleFactor(), 2.0);
    EXPECT_EQ(disabled.GetSize(), bitmap.GetSize());
    const wxImage faded = disabled.ConvertToImage();
    // Each channel moves 60% of the way to the brightness.
    EXPECT_EQ(faded.GetRed(1, 1), 255);
    // With a brightness of 255 green rises from 0 to 0.6 * 255 = 153, while red is there already.
    EXPECT_EQ(faded.GetGreen(1, 1), 153);
    EXPECT_FALSE(ImageUtilities::ConvertToDisabled(wxBitmap()).IsOk());
}

TEST(ImageUtilitiesGui, JpegLoadsIntoABitmapOrLeavesItAlone)
{
    qsTempDir dir;
    wxImage picture(400, 200, false);
    picture.SetRGB(wxRect(0, 0, 400, 200), 10, 200, 10);
    ASSERT_TRUE(picture.SaveFile(dir.File("p.jpg"), wxBITMAP_TYPE_JPEG));
    wxBitmap bitmap;
    gaLoadJpegImage(dir.File("p.jpg"), wxSize(100, 100), bitmap);
    ASSERT_TRUE(bitmap.IsOk());
    EXPECT_EQ(bitmap.GetSize(), wxSize(100, 50));

    ASSERT_TRUE(qsWriteBytes(dir.File("bad.jpg"), "no picture"));
    for (const char* name : {"bad.jpg", "missing.jpg"})
    {
        // The bitmap still holds the first picture, so an unchanged size shows that a failed load
        // does not touch it.
        gaLoadJpegImage(dir.File(name), wxSize(10, 10), bitmap);
        EXPECT_EQ(bitmap.GetSize(), wxSize(100, 50)) << name;
    }
}
