/*
 * Writes images as XPM text, to a file or to a string, and checks the result by reading it back
 * through the toolkit's reader or by comparing the text itself. The round trips cover colours,
 * masks, and alpha turned into a mask. The remaining cases cover array naming, failed writes and
 * the colour count. A temporary folder holds the files, and a scripted prompter answers the
 * message box, so nobody has to click.
 */
#include "ui/xpmwriter.h"

#include "support/testenv.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/imagxpm.h>
#include <wx/log.h>

namespace
{

// Reads an XPM file back through the toolkit's own reader.
wxImage ReadXPM(const wxString& path)
{
    // Handlers sit in one list for the whole process, and wxImage owns them. Looking first avoids
    // adding another handler at each read.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_XPM))
        wxImage::AddHandler(new wxXPMHandler);
    wxImage image;
    // The result is not checked here. A failed load returns an image that is not Ok, which the
    // callers test for.
    image.LoadFile(path, wxBITMAP_TYPE_XPM);
    return image;
}

bool IsMasked(const wxImage& image, int x, int y)
{
    return image.HasMask() && image.GetRed(x, y) == image.GetMaskRed() &&
           image.GetGreen(x, y) == image.GetMaskGreen() &&
           image.GetBlue(x, y) == image.GetMaskBlue();
}

// Same size, same transparent pixels, same colour everywhere else.
::testing::AssertionResult SamePicture(const wxImage& expected, const wxImage& actual)
{
    if (!actual.IsOk())
        return ::testing::AssertionFailure() << "image did not load";
    // The sizes have to agree before the loops, which use the expected size to read pixels of both
    // images.
    if (actual.GetSize() != expected.GetSize())
        return ::testing::AssertionFailure() << "size differs";
    for (int y = 0; y < expected.GetHeight(); ++y)
        for (int x = 0; x < expected.GetWidth(); ++x)
        {
            // Transparency is compared before colour, and the colour of a transparent pixel is
            // ignored, since the two images may mark transparency with different mask colours.
            bool masked = IsMasked(expected, x, y);
            if (masked != IsMasked(actual, x, y))
                return ::testing::AssertionFailure() << "mask differs at " << x << "," << y;
            if (!masked && (expected.GetRed(x, y) != actual.GetRed(x, y) ||
                            expected.GetGreen(x, y) != actual.GetGreen(x, y) ||
                            expected.GetBlue(x, y) != actual.GetBlue(x, y)))
                return ::testing::AssertionFailure() << "colour differs at " << x << "," << y;
        }
    return ::testing::AssertionSuccess();
}

// An image whose pixels all have different colours (up to 2^24).
wxImage DistinctColours(int width, int height)
{
    wxImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // 37 is odd, so no two pixel numbers below 2^24 give the same 24-bit value. Pixel 0 is
            // black, and pixel 7 gives 259, or 0x103: red 3, green 1, blue 0.
            int n = (y * width + x) * 37;    // spread over all three channels
            image.SetRGB(x, y, n & 0xff, (n >> 8) & 0xff, (n >> 16) & 0xff);
        }
    return image;
}

// The "%i %i %i %i" line: width, height, colours, characters per pixel.
wxString ValuesLine(const wxString& text)
{
    // Skips the XPM mark, the array declaration and the column comment, which come before the
    // values. The result keeps its quotes and comma, as in "5 5 25 1",.
    wxString rest = text.AfterFirst(wxT('\n')).AfterFirst(wxT('\n')).AfterFirst(wxT('\n'));
    return rest.BeforeFirst(wxT('\n'));
}

} // namespace

TEST(XPMWriter, RoundTripsThroughTheToolkitReaderWithColoursAndMasks)
{
    struct Case
    {
        const char* what;
        wxImage image;
        int charsPerPixel;
    };
    wxImage twoColours(3, 2);
    twoColours.SetRGB(wxRect(0, 0, 3, 2), 10, 20, 30);
    twoColours.SetRGB(1, 1, 255, 255, 255);

    // 120 colours need two characters. The toolkit writes black by name, so
    // a black mask colour is the case that can lose the mask.
    wxImage blackMask = DistinctColours(12, 10);
    blackMask.SetMaskColour(0, 0, 0);               // the first pixel's colour
    // A second black pixel, so the mask covers more than the corner.
    blackMask.SetRGB(5, 5, 0, 0, 0);
    wxImage colourMask = DistinctColours(12, 10);
    colourMask.SetRGB(5, 5, 1, 2, 3);
    colourMask.SetMaskColour(1, 2, 3);

    wxImage withAlpha = DistinctColours(20, 8);
    withAlpha.InitAlpha();
    // In row 3 the left ten pixels are fully transparent and the right ten opaque, so the mask
    // edge falls inside a row.
    for (int x = 0; x < 20; ++x)
        withAlpha.SetAlpha(x, 3, x < 10 ? 0 : 255);

    std::vector<Case> cases = {
        {"two colours", twoColours, 1},
        {"black mask colour", blackMask, 2},
        {"other mask colour", colourMask, 2},
        {"alpha turned into a mask", withAlpha, 2},
        {"9000 colours need three characters", DistinctColours(100, 90), 3},
    };

    qsTempDir dir;
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The copy has its own pixels, so turning its alpha into a mask leaves c.image as it was,
        // and the writer still receives the alpha channel.
        wxImage expected = c.image.Copy();
        if (expected.HasAlpha())
            expected.ConvertAlphaToMask(128);
        wxString path = dir.File(wxT("picture.xpm"));
        wxXPMWriter writer;
        ASSERT_TRUE(writer.WriteImage(c.image, path, wxT("picture")));
        EXPECT_TRUE(SamePicture(expected, ReadXPM(path)));

        wxString values = ValuesLine(wxString::FromAscii(qsReadBytes(path).c_str()));
        // The last number before the closing quote is the characters per pixel. The leading space
        // in the pattern stops a 12 from passing as a 2.
        EXPECT_TRUE(values.EndsWith(wxString::Format(wxT(" %d\","), c.charsPerPixel)))
            << values;
    }
}

TEST(XPMWriter, AlphaBelow128BecomesTheMaskAnd128KeepsTheColour)
{
    wxImage image(2, 1);
    // Both pixels have the same colour, so only their alpha, 127 against 128, can make one
    // transparent and not the other.
    image.SetRGB(0, 0, 200, 100, 50);
    image.SetRGB(1, 0, 200, 100, 50);
    image.InitAlpha();
    image.SetAlpha(0, 0, 127);
    image.SetAlpha(1, 0, 128);

    qsTempDir dir;
    wxString path = dir.File(wxT("alpha.xpm"));
    wxXPMWriter writer;
    ASSERT_TRUE(writer.WriteImage(image, path, wxEmptyString));
    wxImage back = ReadXPM(path);
    ASSERT_TRUE(back.IsOk());
    EXPECT_TRUE(IsMasked(back, 0, 0));
    EXPECT_FALSE(IsMasked(back, 1, 0));
    EXPECT_EQ(200, back.GetRed(1, 0));
    EXPECT_EQ(100, back.GetGreen(1, 0));
    EXPECT_EQ(50, back.GetBlue(1, 0));
    // None is the XPM word for a transparent colour.
    EXPECT_NE(std::string::npos, qsReadBytes(path).find("None"));
}

TEST(XPMWriter, ArrayNameComesFromTheNameOrTheFileName)
{
    struct Case
    {
        const char* file;
        const char* name;
        const char* array;
    };
    // With an empty name the file name is used, and its spaces, hyphens and dots become
    // underscores. A given name gains _xpm unless it already ends that way.
    const Case cases[] = {
        {"my file-1.xpm", "", "my_file_1_xpm"},
        {"picture-1 2.xpm", "", "picture_1_2_xpm"},
        {"image0004.xpm", "", "image0004_xpm"},
        {"x.xpm", "abc_xpm", "abc_xpm"},
        {"x.xpm", "toolbar_open", "toolbar_open_xpm"},
        {"x.xpm", "toolbar_open_xpm", "toolbar_open_xpm"},
    };
    qsTempDir dir;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file + std::string(" / ") + c.name);
        // A new wxImage is cleared to black, so it has one colour, which gives the "4 3 1 1" line
        // below.
        wxImage image(4, 3);
        wxString path = dir.File(wxString::FromUTF8(c.file));
        wxXPMWriter writer;
        ASSERT_TRUE(writer.WriteImage(image, path, wxString::FromUTF8(c.name)));
        std::string expected = std::string("/* XPM */\nstatic const char *") + c.array +
                               "[] = {\n/* columns rows colors chars-per-pixel */\n\"4 3 1 1\",\n";
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with check.
        EXPECT_EQ(0u, qsReadBytes(path).rfind(expected, 0)) << qsReadBytes(path);
    }
}

TEST(XPMWriter, CreateXPMMakesTheSameTextInMemory)
{
    wxImage image = DistinctColours(5, 5);
    wxXPMWriter writer;
    wxString text;
    ASSERT_TRUE(writer.CreateXPM(image, wxT("icon"), text));
    EXPECT_TRUE(text.StartsWith(wxT("/* XPM */\nstatic const char *icon_xpm[] = {\n")));
    EXPECT_EQ(wxT("\"5 5 25 1\","), ValuesLine(text));

    // An image without size or pixels is not Ok, and the call must refuse it.
    wxImage bad;
    wxString none;
    EXPECT_FALSE(writer.CreateXPM(bad, wxT("icon"), none));
}

TEST(XPMWriter, UnwritableFileIsReportedOnceAndGivesFalse)
{
    qsTempDir dir;
    wxImage image(2, 2);

    {
        qsScriptedPrompter prompter;
        prompter.Answer(wxOK);
        // The parent folders do not exist, so the file cannot be opened.
        wxString path = dir.File(wxT("missing/folder/p.xpm"));
        wxXPMWriter writer;
        EXPECT_FALSE(writer.WriteImage(image, path, wxEmptyString));
        ASSERT_EQ(1u, prompter.Asked().size());
        EXPECT_EQ(wxString::Format(wxT("Sorry, could not open file %s."), path),
                  prompter.Asked()[0].message);
        EXPECT_EQ(wxT("XPM Write Problem"), prompter.Asked()[0].caption);
        EXPECT_EQ(wxOK | wxICON_EXCLAMATION, prompter.Asked()[0].style);
        EXPECT_FALSE(wxFileExists(path));
    }
    {
        // Opening succeeds but every write fails: that is no success either.
        wxLogNull quiet;
        // No answer is scripted, since this failure must come back as false without a message box.
        // On Linux /dev/full opens normally but reports a full disk on writing.
        qsScriptedPrompter prompter;
        wxXPMWriter writer;
        EXPECT_FALSE(writer.WriteImage(image, wxT("/dev/full"), wxT("full")));
        EXPECT_TRUE(prompter.Asked().empty());
    }
}

TEST(XPMWriter, CountColoursStopsAt257AndFindColourSearchesThePalette)
{
    struct Case
    {
        int colours;
        int expected;
    };
    // 256 and 257 lie on either side of the limit. With 1000 colours the count still gives 257,
    // which therefore means "more than 256".
    for (Case c : {Case{1, 1}, Case{256, 256}, Case{257, 257}, Case{1000, 257}})
    {
        SCOPED_TRACE(c.colours);
        wxImage image(c.colours, 2);
        for (int x = 0; x < c.colours; ++x)
        {
            // Red holds the low byte of x and green the rest, so x = 256 gives (0, 1, 7) and
            // differs from x = 0 with (0, 0, 7).
            image.SetRGB(x, 0, x & 0xff, x >> 8, 7);
            image.SetRGB(x, 1, x & 0xff, x >> 8, 7);    // repeats add nothing
        }
        wxXPMWriter writer;
        // The palette is empty until CountColours fills it. After that, FindColour gives the index
        // in order of first appearance, or -1.
        EXPECT_EQ(-1, writer.FindColour(0, 0, 7));
        EXPECT_EQ(c.expected, writer.CountColours(image));
        EXPECT_EQ(0, writer.FindColour(0, 0, 7));
        EXPECT_EQ(c.colours > 1 ? 1 : -1, writer.FindColour(1, 0, 7));
        EXPECT_EQ(-1, writer.FindColour(1, 2, 3));
    }
}
