/*
 * Checks image helpers that work on wxImage, plain numbers and text: cropping white borders,
 * blending, turning a mask into alpha, and reading sizes out of SVG files. Most tests run a table
 * of rows through one function and compare what it returns with what it writes to its reference
 * arguments. SVG input goes through files in a temporary folder, and the two forms of the size
 * search are tested one after the other.
 */
#include "ui/imageutils.h"

#include "support/testenv.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// A white picture with a dark rectangle.
wxImage WhiteWithBox(int width, int height, const wxRect& box)
{
    // The false leaves the pixels uncleared, so the white fill on the next line has to cover the
    // whole picture.
    wxImage image(width, height, false);
    image.SetRGB(wxRect(0, 0, width, height), 255, 255, 255);
    // SetRGB takes a default rectangle to mean the whole image, so without this check the
    // all-white row would come out dark.
    if (!box.IsEmpty())
        image.SetRGB(box, 10, 20, 30);
    return image;
}

}  // namespace

TEST(ImageUtilities, AutoCropKeepsOneWhitePixelRoundThePicture)
{
    struct Row
    {
        wxRect box;
        bool cropped;
        wxSize size;
        wxPoint firstDark;  // the box's corner in the result
    };
    // The margin is one pixel per side, as far as the picture reaches. A 2x2 box at (4,3) grows to
    // 4x4 with its corner at (1,1), while a 3x3 box at (0,0) can grow to the right and downwards
    // alone, giving 4x4 with the corner at (0,0).
    const std::vector<Row> rows = {
        {wxRect(4, 3, 2, 2), true, wxSize(4, 4), wxPoint(1, 1)},
        {wxRect(0, 0, 3, 3), true, wxSize(4, 4), wxPoint(0, 0)},  // at the corner: no margin
        {wxRect(7, 7, 3, 3), true, wxSize(4, 4), wxPoint(1, 1)},  // at the far corner
        {wxRect(1, 1, 8, 8), false, wxSize(), wxPoint()},         // box with margin is all
        {wxRect(0, 0, 10, 10), false, wxSize(), wxPoint()},       // nothing white
        {wxRect(), false, wxSize(), wxPoint()},                   // nothing but white
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(wxString::Format("%d,%d %dx%d", row.box.x, row.box.y, row.box.width,
                                      row.box.height).utf8_str());
        wxImage result;
        EXPECT_EQ(ImageUtilities::AutoCrop(WhiteWithBox(10, 10, row.box), result), row.cropped);
        if (row.cropped)
        {
            EXPECT_EQ(result.GetSize(), row.size);
            // White has red 255 and the box has 10, so this pixel proves where the crop began,
            // which the size alone would not.
            EXPECT_EQ(result.GetRed(row.firstDark.x, row.firstDark.y), 10);
        }
        else
        {
            EXPECT_FALSE(result.IsOk()) << "nothing is written";
        }
    }
}

TEST(ImageUtilities, BlendingAndTheDisabledLook)
{
    struct Row
    {
        unsigned char a, b;
        double factor;
        unsigned char expected;
    };
    // The result is a * factor + b * (1 - factor). A factor of 2 leaves the byte range on either
    // side: 250 and 0 give 500, cut to 255, while 0 and 200 give -200, cut to 0.
    const std::vector<Row> rows = {
        {200, 100, 0.5, 150}, {200, 100, 0.0, 100}, {200, 100, 1.0, 200},
        {250, 0, 2.0, 255},   // clamped above
        {0, 200, 2.0, 0},     // clamped below
        {0, 255, 0.4, 153},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ImageUtilities::AlphaBlend(row.a, row.b, row.factor), row.expected)
            << int(row.a) << " " << int(row.b) << " " << row.factor;

    unsigned char red = 255, green = 0, blue = 128;
    // The three channels are changed in place, each keeping 40% of its distance from the
    // brightness of 100.
    ImageUtilities::MakeDisabled(red, green, blue, 100);
    EXPECT_EQ(red, 162);    // 100 + 0.4 * 155
    EXPECT_EQ(green, 60);   // 100 - 0.4 * 100
    EXPECT_EQ(blue, 111);   // 100 + 0.4 * 28
}

TEST(ImageUtilities, MaskBecomesAlphaOnlyForMaskedImagesWithoutAlpha)
{
    wxImage image(2, 1, false);
    image.SetRGB(0, 0, 1, 2, 3);
    image.SetRGB(1, 0, 9, 9, 9);
    // Pixel 0 has exactly this colour and pixel 1 does not, so they must end up with alpha 0 and
    // 255.
    image.SetMaskColour(1, 2, 3);
    ASSERT_TRUE(ImageUtilities::ConvertMaskToAlpha(image));
    EXPECT_FALSE(image.HasMask());
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.GetAlpha(0, 0), 0);
    EXPECT_EQ(image.GetAlpha(1, 0), 255);
    // Already alpha, or no mask at all: refused.
    EXPECT_FALSE(ImageUtilities::ConvertMaskToAlpha(image));
    // This image has neither mask nor alpha, and the next one is not even valid.
    wxImage plain(2, 2);
    EXPECT_FALSE(ImageUtilities::ConvertMaskToAlpha(plain));
    wxImage none;
    EXPECT_FALSE(ImageUtilities::ConvertMaskToAlpha(none));
}

TEST(ImageUtilities, DimensionsWithAndWithoutUnits)
{
    struct Row
    {
        const char* text;
        double value;
        const char* unit;
    };
    // A number without a unit counts as pixels, blanks before the unit are skipped, and empty text
    // is accepted as 0 px.
    const std::vector<Row> rows = {
        {"12.5mm", 12.5, "mm"}, {"300", 300, "px"},    {"50%", 50, "%"},
        {"2in", 2, "in"},       {"1.5 cm", 1.5, "cm"}, {"10pt", 10, "pt"},
        {"3em", 3, "em"},       {"640px", 640, "px"},  {"", 0, "px"},
    };
    for (const Row& row : rows)
    {
        // Starting at -1 makes the expected 0 for empty text prove that the value was written.
        double value = -1;
        wxString unit;
        EXPECT_TRUE(ImageUtilities::ParseDimension(row.text, value, unit));
        EXPECT_DOUBLE_EQ(value, row.value) << row.text;
        EXPECT_EQ(unit, row.unit) << row.text;
    }
}

TEST(ImageUtilities, SVGSizeFromTheFirstWidthAndHeightAttributes)
{
    qsTempDir dir;
    struct Row
    {
        const char* text;
        bool found;
        const char* width;
        const char* height;
    };
    // The first row must take the outer size, not the 5 and 6 of the inner rectangle. In the
    // second the height is missing, so the search fails but still hands back the width it found.
    // The last row shows that the order of the two attributes does not matter.
    const std::vector<Row> rows = {
        {"<svg width=\"120mm\" height=\"80mm\"><rect width=\"5\" height=\"6\"/></svg>", true,
         "120mm", "80mm"},
        {"<svg width=\"100\" viewBox=\"0 0 1 1\"></svg>", false, "100", ""},
        {"<svg></svg>", false, "", ""},
        // UTF-8 text before the attributes does not disturb them.
        {"<!-- \xC3\xBC --><svg height=\"7.5in\" width=\"50%\"/>", true, "50%", "7.5in"},
    };
    for (const Row& row : rows)
    {
        const wxString path = dir.File("a.svg");
        ASSERT_TRUE(qsWriteBytes(path, row.text));
        wxString width, height;
        EXPECT_EQ(ImageUtilities::SVGFindSize(path, width, height), row.found) << row.text;
        EXPECT_EQ(width, row.width);
        EXPECT_EQ(height, row.height);
    }
    const wxString path = dir.File("b.svg");
    // This form splits each size into number and unit. The height has no unit and comes back as
    // px, and the unclosed element does not hinder the search.
    ASSERT_TRUE(qsWriteBytes(path, "<svg width=\"120mm\" height=\"80\">"));
    double width = 0, height = 0;
    wxString widthUnit, heightUnit;
    ASSERT_TRUE(ImageUtilities::SVGFindSize(path, width, height, widthUnit, heightUnit));
    EXPECT_DOUBLE_EQ(width, 120);
    EXPECT_EQ(widthUnit, "mm");
    EXPECT_DOUBLE_EQ(height, 80);
    EXPECT_EQ(heightUnit, "px");
    EXPECT_FALSE(ImageUtilities::SVGFindSize(dir.File("missing.svg"), width, height, widthUnit,
                                             heightUnit));
}
