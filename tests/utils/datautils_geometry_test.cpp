/*
 * Pins down the results of the DataUtilities helpers for rectangles, sizes, hexadecimal text,
 * colours, font weights and system names. The tests share no state and can run in any order. Where
 * a table drives a test, the loop streams the row's input into the expectation, so a failure names
 * the row that broke.
 */
#include "utils/datautils.h"

#include <gtest/gtest.h>

#include <wx/colour.h>

TEST(DataUtilitiesGeometry, PointsAndRectanglesIncludeTheirEdges)
{
    // Covers x and y from 10 to 14, since 10 + 5 - 1 = 14; a point at 15 is already outside.
    const wxRect rect(10, 10, 5, 5);
    struct Case
    {
        int x, y;
        bool inside;
    };
    const Case cases[] = { { 14, 14, true },  { 10, 10, true },  { 15, 14, false },
                           { 14, 15, false }, { 9, 12, false },  { 12, 9, false } };
    for (const Case& c : cases)
        EXPECT_EQ(DataUtilities::PtInRect(rect, wxPoint(c.x, c.y)), c.inside) << c.x << "," << c.y;

    // A rectangle contains itself. Moving it right by one puts its last column at 15, past 14, and
    // that is enough to fail.
    EXPECT_TRUE(DataUtilities::WhollyContains(rect, rect));
    EXPECT_FALSE(DataUtilities::WhollyContains(rect, wxRect(11, 10, 5, 5)));
    EXPECT_TRUE(DataUtilities::WhollyContains(wxRect(0, 0, 100, 100), wxRect(10, 10, 5, 5)));
    EXPECT_FALSE(DataUtilities::WhollyContains(wxRect(10, 10, 5, 5), wxRect(0, 0, 100, 100)));

    // The right edge comes from the second rectangle (20 + 5 = 25) and the bottom from both (10).
    EXPECT_EQ(DataUtilities::CombineRectangles(wxRect(0, 0, 10, 10), wxRect(20, 5, 5, 5)),
              wxRect(0, 0, 25, 10));
    // With a negative origin the width still spans both: from -5 up to 1 gives 6.
    EXPECT_EQ(DataUtilities::CombineRectangles(wxRect(-5, 3, 2, 2), wxRect(0, 0, 1, 1)),
              wxRect(-5, 0, 6, 5));
}

TEST(DataUtilitiesGeometry, ScalesAlongTheLongerSide)
{
    struct Case
    {
        wxSize size, max, expected;
    };
    // One ratio scales both sides. 200x100 in 100x100 uses 100/200 and gives 100x50; 30x90 in
    // 20x30 uses 30/90 and gives 10x30. 50x50 already fits 100x100 and is not enlarged.
    const Case cases[] = {
        { wxSize(200, 100), wxSize(100, 100), wxSize(100, 50) },
        // equal sides take the height ratio
        { wxSize(100, 100), wxSize(50, 80), wxSize(80, 80) },
        // the shorter side overflows: the result can exceed the maximum
        { wxSize(100, 50), wxSize(200, 40), wxSize(200, 100) },
        { wxSize(50, 50), wxSize(100, 100), wxSize(50, 50) },
        { wxSize(30, 90), wxSize(20, 30), wxSize(10, 30) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataUtilities::ScaleSizeToFit(c.size, c.max), c.expected)
            << c.size.x << "x" << c.size.y << " in " << c.max.x << "x" << c.max.y;
}

TEST(DataUtilitiesGeometry, HexadecimalTextAndColours)
{
    struct HexCase
    {
        const char* text;
        int value;
    };
    // Up to four digits are read, in either case: "aBcD" is 43981. Five digits give 0, the same as
    // empty text, while a character that is no hexadecimal digit gives -1.
    const HexCase hexCases[] = { { "F", 15 },    { "0F", 15 },  { "1FF", 511 }, { "ff", 255 },
                                 { "aBcD", 43981 }, { "12345", 0 }, { "", 0 },   { "G", -1 },
                                 { "1G00", -1 } };
    for (const HexCase& c : hexCases)
        EXPECT_EQ(DataUtilities::HexToDec(c.text), c.value) << c.text;

    EXPECT_EQ(DataUtilities::ColourToHexString(wxColour(255, 128, 0)), wxT("FF8000"));
    // Small channels keep a leading zero, so 1 becomes "01"; 171 is 10 * 16 + 11, hence "AB".
    EXPECT_EQ(DataUtilities::ColourToHexString(wxColour(1, 2, 171)), wxT("0102AB"));

    struct ColourCase
    {
        const char* text;
        bool ok;
        unsigned char r, g, b;
    };
    // "#FF800" has the right length of six, so only the digit check can refuse it.
    const ColourCase colourCases[] = {
        { "FF8000", true, 255, 128, 0 },
        { "ff8000", true, 255, 128, 0 },
        { "aBcDeF99", true, 0xAB, 0xCD, 0xEF },
        // too short, or not hexadecimal: refused without touching memory
        // after the text and without a toolkit assertion
        { "FF80", false, 0, 0, 0 },
        { "", false, 0, 0, 0 },
        { "GG0000", false, 0, 0, 0 },
        { "#FF800", false, 0, 0, 0 },
    };
    for (const ColourCase& c : colourCases)
    {
        const wxColour colour = DataUtilities::HexStringToColour(c.text);
        EXPECT_EQ(colour.IsOk(), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(colour, wxColour(c.r, c.g, c.b)) << c.text;
            // The fourth pair of "aBcDeF99" does not become the alpha value.
            EXPECT_EQ(colour.Alpha(), wxALPHA_OPAQUE) << c.text;
        }
    }
}

TEST(DataUtilitiesGeometry, ConvertsFontWeightsBetweenSchemes)
{
    struct Case
    {
        int weight;
        int current;
        int standard;
    };
    // Two scales meet here: 90, 91 and 92 for normal, light and bold, and 400, 300 and 700. Going
    // back to the old scale groups weights, so 600 becomes 92, which would return as 700. 50 and
    // 1000 lie outside the converted range and pass unchanged.
    const Case cases[] = {
        { 90, 400, 90 },   { 91, 300, 91 },  { 92, 700, 92 },   { 400, 400, 90 },
        { 700, 700, 92 },  { 300, 300, 91 }, { 100, 100, 91 },  { 350, 350, 90 },
        { 600, 600, 92 },  { 999, 999, 92 }, { 1000, 1000, 1000 }, { 50, 50, 50 },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(DataUtilities::ConvertBoldToCurrentValue(c.weight), c.current) << c.weight;
        EXPECT_EQ(DataUtilities::ConvertBoldToStandardValue(c.weight), c.standard) << c.weight;
    }
}

TEST(DataUtilitiesGeometry, NamesWindowsVersions)
{
    struct Case
    {
        const char* description;
        const char* expected;
    };
    // A recognised version replaces the whole text, build number included; other text comes back
    // as it was.
    const Case cases[] = {
        { "Windows NT 6.1 (build 7601, Service Pack 1)", "Windows 7" },
        { "Windows NT 10.0 (build 19045)", "Windows 10" },
        { "Windows NT 5.1", "Windows XP (32-bit)" },
        { "Linux 6.1.0 x86_64", "Linux 6.1.0 x86_64" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataUtilities::GetMoreHelpfulOSVersion(c.description), c.expected) << c.description;
    // The real description depends on the host, so only its presence can be checked.
    EXPECT_FALSE(DataUtilities::GetOsDescription().empty());
}
