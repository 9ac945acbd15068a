// General-purpose help utilities: image types, rectangles, stream and block
// copies, association lists, durations, whitespace, words, folders and the
// attribute record codec.
#include "help/heutils.h"

#include "framework/pmattributes.h"
#include "support/envguard.h"
#include "support/testenv.h"

#include <gtest/gtest.h>
#include <wx/event.h>
#include <wx/filename.h>
#include <wx/mstream.h>
#include <wx/utils.h>
#include <wx/wfstream.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
// Copies the stream's contents into a string of exactly its size, so that zero bytes survive and
// the tests can compare with ==.
std::string Bytes(wxMemoryOutputStream& out)
{
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}
} // namespace

TEST(HeDetermineImageType, KnowsTheSixPictureTypesByExtensionInAnyCase)
{
    // Only the last extension counts, so i.png.txt is no picture, and a bare "png" without a dot
    // has no extension at all. XBM and XPM are image types known to wxWidgets but not to this
    // function.
    const struct
    {
        const wxChar* name;
        wxBitmapType type;
    } cases[] = {
        {wxT("a.jpg"), wxBITMAP_TYPE_JPEG},  {wxT("a.JPEG"), wxBITMAP_TYPE_JPEG},
        {wxT("/p/b.gif"), wxBITMAP_TYPE_GIF}, {wxT("c.Bmp"), wxBITMAP_TYPE_BMP},
        {wxT("d.png"), wxBITMAP_TYPE_PNG},   {wxT("e.pcx"), wxBITMAP_TYPE_PCX},
        {wxT("f.tif"), wxBITMAP_TYPE_TIFF},  {wxT("f.TIFF"), wxBITMAP_TYPE_TIFF},
        {wxT("g.xbm"), wxBITMAP_TYPE_INVALID}, {wxT("h.xpm"), wxBITMAP_TYPE_INVALID},
        {wxT("png"), wxBITMAP_TYPE_INVALID},  {wxT(""), wxBITMAP_TYPE_INVALID},
        {wxT("i.png.txt"), wxBITMAP_TYPE_INVALID},
    };
    for (const auto& c : cases)
        EXPECT_EQ(heDetermineImageType(c.name), c.type) << c.name;
}

TEST(HeRectangles, EdgesCountAsInsideAndTheCombinationHoldsBoth)
{
    // The edge is taken as position plus size, 10 + 30 = 40, and still counts as inside. wxRect's
    // own GetRight would say 39, so the two must not be mixed.
    const wxRect rect(10, 20, 30, 40); // right edge 40, bottom edge 60
    const struct
    {
        wxPoint point;
        bool inside;
    } points[] = {
        {wxPoint(10, 20), true}, {wxPoint(40, 60), true}, {wxPoint(25, 30), true},
        {wxPoint(9, 30), false}, {wxPoint(41, 30), false}, {wxPoint(25, 61), false},
        {wxPoint(25, 19), false},
    };
    for (const auto& p : points)
        EXPECT_EQ(hePtInRect(p.point, rect), p.inside) << p.point.x << "," << p.point.y;

    EXPECT_TRUE(heWhollyContains(rect, rect));
    EXPECT_TRUE(heWhollyContains(rect, wxRect(15, 25, 5, 5)));
    // Starts inside but ends at 15 + 30 = 45, beyond the right edge at 40.
    EXPECT_FALSE(heWhollyContains(rect, wxRect(15, 25, 30, 5)));
    EXPECT_FALSE(heWhollyContains(wxRect(15, 25, 5, 5), rect));

    // The smallest left and top are 0 and 20; the largest right and bottom are 40 and 50 + 30 =
    // 80. That gives a width of 40 and a height of 60.
    EXPECT_EQ(heCombineRectangles(rect, wxRect(0, 50, 5, 30)), wxRect(0, 20, 40, 60));
    EXPECT_EQ(heCombineRectangles(rect, wxRect(12, 22, 2, 2)), rect);
}

TEST(HeStreams, CopiesExactlyTheCountAndAShortSourceIsAFailure)
{
    const char source[] = "0123456789abcdefghij";
    std::string big(3000, 'x');
    // Marks at the end of the first kilobyte and at the very end: a block lost, repeated or cut
    // short would move or drop one of them.
    big[1023] = 'A';
    big[2999] = 'Z';
    {
        wxMemoryInputStream in(big.data(), big.size());
        wxMemoryOutputStream out;
        EXPECT_TRUE(heBufferedCopy(in, out, big.size()));
        EXPECT_EQ(Bytes(out), big);
    }
    {
        // The length is 20 and not sizeof source, which would count the terminating zero as well.
        wxMemoryInputStream in(source, 20);
        wxMemoryOutputStream out;
        EXPECT_TRUE(heBufferedCopy(in, out, 5));
        EXPECT_EQ(Bytes(out), "01234");
    }
    {
        wxMemoryInputStream in(source, 20);
        wxMemoryOutputStream out;
        // Asks for 25 bytes where 20 exist. The result is false, yet what could be read has been
        // written, so a caller must not take a failure to mean an empty target.
        EXPECT_FALSE(heBufferedCopy(in, out, 25));
        EXPECT_EQ(Bytes(out), std::string(source, 20));
    }

    qsTempDir dir;
    const wxString file = dir.File(wxT("copy.bin"));
    {
        wxMemoryInputStream in(source, 20);
        // Stops at the count although the source has eight bytes more.
        EXPECT_TRUE(heCopyStreamToFile(in, file, 12));
        EXPECT_EQ(qsReadBytes(file), "0123456789ab");
    }
    {
        wxMemoryOutputStream out;
        EXPECT_TRUE(heCopyFileToStream(out, file));
        EXPECT_EQ(Bytes(out), "0123456789ab");
        wxMemoryOutputStream none;
        EXPECT_FALSE(heCopyFileToStream(none, dir.File(wxT("missing.bin"))));
    }
    {
        wxMemoryInputStream in(source, 20);
        // The folder does not exist and is not created, so opening the file fails.
        EXPECT_FALSE(heCopyStreamToFile(in, dir.File(wxT("no/folder/x.bin")), 5));
    }
}

TEST(HeBlocks, ReadWholeBlocksOrNothingAndWriteThemBack)
{
    // Holds a zero and 255, so that code treating the block as text, or its bytes as signed, would
    // be found out.
    const unsigned char data[] = {1, 2, 3, 0, 255, 7};
    qsTempDir dir;
    const wxString file = dir.File(wxT("block.bin"));
    EXPECT_TRUE(heWriteBlock(file, const_cast<unsigned char*>(data), sizeof data));
    EXPECT_EQ(qsReadBytes(file), std::string(reinterpret_cast<const char*>(data), sizeof data));

    // Fewer bytes than the file holds may be asked for; the result is then its beginning.
    std::unique_ptr<unsigned char[]> read = heReadBlock(file, 4);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(0, memcmp(read.get(), data, 4));
    // The file has six bytes, so a block of seven cannot be filled. The answer is null and not a
    // shorter block, as the caller could not tell the difference.
    EXPECT_EQ(heReadBlock(file, 7), nullptr);
    EXPECT_EQ(heReadBlock(dir.File(wxT("missing.bin")), 1), nullptr);
    EXPECT_FALSE(heWriteBlock(dir.File(wxT("no/folder/x.bin")), const_cast<unsigned char*>(data), 2));

    wxMemoryInputStream in(data, sizeof data);
    read = heReadBlock(in, 6);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read[4], 255);
    wxMemoryOutputStream out;
    EXPECT_TRUE(heWriteBlock(out, const_cast<unsigned char*>(data), 3));
    // The count is given so that the string is exactly the three bytes written.
    EXPECT_EQ(Bytes(out), std::string("\x01\x02\x03", 3));
}

TEST(HeAssociations, ParallelListsAnswerInBothDirections)
{
    // Empty objects serve here because the lists hold pointers, and the checks compare addresses
    // only.
    wxObject a, b, c, x, y;
    wxList keys, values;
    heAddAssociation(keys, values, &a, &x);
    heAddAssociation(keys, values, &b, &y);
    EXPECT_EQ(heFindAssociation(keys, values, &a), &x);
    EXPECT_EQ(heFindAssociation(keys, values, &b), &y);
    EXPECT_EQ(heFindAssociation(keys, values, &c), nullptr);
    EXPECT_EQ(heFindReverseAssociation(keys, values, &y), &b);
    // &a is a key and not a value, so the reverse search must not find it.
    EXPECT_EQ(heFindReverseAssociation(keys, values, &a), nullptr);
    // A key without a partner (the lists out of step) finds nothing.
    keys.Append(&c);
    // There are now three keys but two values. The position found for &c has no counterpart, and
    // the function has to return null instead of reading past the values.
    EXPECT_EQ(heFindAssociation(keys, values, &c), nullptr);
}

TEST(HeCopyList, AppendsEveryElementAndEndsWhenAListIsAppendedToItself)
{
    wxObject a, b, c;
    wxList from, to;
    from.Append(&a);
    from.Append(&b);
    to.Append(&c);
    heCopyList(to, from);
    ASSERT_EQ(to.GetCount(), 3u);
    EXPECT_EQ(to.Item(1)->GetData(), &a);
    EXPECT_EQ(to.Item(2)->GetData(), &b);
    EXPECT_EQ(from.GetCount(), 2u);

    // Source and target are the same list, which grows while it is read. Copying must stop after
    // the two elements present at the start, giving a, b, a, b; following the list to its moving
    // end would never finish.
    heCopyList(from, from);
    ASSERT_EQ(from.GetCount(), 4u);
    EXPECT_EQ(from.Item(3)->GetData(), &b);
}

TEST(HeCalculateHMS, SplitsMillisecondsIntoHoursMinutesAndWholeSeconds)
{
    // 3723456 ms is one hour, leaving 123456; two minutes leave 3456, which is 3 seconds with 456
    // ms dropped, not rounded. Hours are not carried into days, so 90000000 ms gives 25.
    const struct
    {
        long ms;
        int h, m, s;
    } cases[] = {
        {0, 0, 0, 0},         {999, 0, 0, 0},        {59999, 0, 0, 59},
        {60000, 0, 1, 0},     {3599999, 0, 59, 59},  {3600000, 1, 0, 0},
        {3723456, 1, 2, 3},   {90000000, 25, 0, 0},
    };
    for (const auto& c : cases)
    {
        // Starting at -1, a value no case expects, shows up an output that was never set.
        int h = -1, m = -1, s = -1;
        heCalculateHMS(c.ms, h, m, s);
        EXPECT_EQ(h, c.h) << c.ms;
        EXPECT_EQ(m, c.m) << c.ms;
        EXPECT_EQ(s, c.s) << c.ms;
    }
}

TEST(HeStripWhitespace, RemovesTheEndsAskedForOrOnlyLineEnds)
{
    // With lineEndsOnly, blanks stop the stripping: "\r\n word \r\n" keeps the blanks around the
    // word. With no flag set the text comes back as it was, and text of nothing but blanks becomes
    // empty.
    const struct
    {
        const wxChar* text;
        int flags;
        bool lineEndsOnly;
        const wxChar* expected;
    } cases[] = {
        {wxT(" \t\r\nword one\r\n \t"), heSTRIP_LEADING, false, wxT("word one\r\n \t")},
        {wxT(" \t\r\nword one\r\n \t"), heSTRIP_TRAILING, false, wxT(" \t\r\nword one")},
        {wxT(" \t\r\nword one\r\n \t"), heSTRIP_LEADING | heSTRIP_TRAILING, false, wxT("word one")},
        {wxT("\r\n word \r\n"), heSTRIP_LEADING | heSTRIP_TRAILING, true, wxT(" word ")},
        {wxT("\n\n"), heSTRIP_LEADING, true, wxT("")},
        {wxT(" \t "), heSTRIP_TRAILING, false, wxT("")},
        {wxT(" kept "), 0, false, wxT(" kept ")},
        {wxT(""), heSTRIP_LEADING | heSTRIP_TRAILING, false, wxT("")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(heStripWhitespace(c.text, c.flags, c.lineEndsOnly), c.expected) << c.text;
}

TEST(HeMatchString, WholeWordsNeedNoLetterOrDigitOnEitherSide)
{
    // An underscore counts as a boundary, a digit does not. In "cat2 cat_" the first hit fails on
    // the 2 and the second succeeds, so the search must go on after a rejected hit. Case matters,
    // and an empty word is never found.
    const struct
    {
        const wxChar* text;
        const wxChar* word;
        bool wholeWord;
        bool found;
    } cases[] = {
        {wxT("cats cat"), wxT("cat"), true, true},
        {wxT("concatenate"), wxT("cat"), true, false},
        {wxT("concatenate"), wxT("cat"), false, true},
        {wxT("cat"), wxT("at"), true, false},
        {wxT("cat."), wxT("cat"), true, true},
        {wxT("cat2 cat_"), wxT("cat"), true, true},
        {wxT("cat2 1cat"), wxT("cat"), true, false},
        {wxT("Cat"), wxT("cat"), false, false},
        {wxT("anything"), wxT(""), false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(heMatchString(c.text, c.word, c.wholeWord), c.found)
            << c.text << " / " << c.word << " / " << c.wholeWord;
}

TEST(HeFolders, TempFolderFollowsTmpThenTempAndAppPathTheEnvironmentFirst)
{
    // The guards keep the changes to these variables from reaching other tests.
    qsEnvGuard tmp(wxT("TMP"));
    qsEnvGuard temp(wxT("TEMP"));
    wxSetEnv(wxT("TMP"), wxT("/t/one"));
    wxSetEnv(wxT("TEMP"), wxT("/t/two"));
    EXPECT_EQ(wxGetTempDir(), wxT("/t/one"));
    wxUnsetEnv(wxT("TMP"));
    EXPECT_EQ(wxGetTempDir(), wxT("/t/two"));
    wxUnsetEnv(wxT("TEMP"));
    // With both variables gone, the fixed fallback is used.
    EXPECT_EQ(wxGetTempDir(), wxT("/tmp"));

    qsTempDir dir;
    ASSERT_TRUE(wxFileName::Mkdir(dir.File(wxT("bin"))));
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("bin/prog")), "#!/bin/sh\n"));
    qsEnvGuard app(wxT("QS_TEST_APPDIR"));
    // A set variable wins over everything else, even though this folder need not exist.
    wxSetEnv(wxT("QS_TEST_APPDIR"), wxT("/opt/app"));
    EXPECT_EQ(heFindAppPath(wxT("prog"), dir.Path(), wxT("QS_TEST_APPDIR")), wxT("/opt/app"));
    wxUnsetEnv(wxT("QS_TEST_APPDIR"));
    // For an absolute program name the folder part is the answer, whatever the current folder
    // passed in.
    EXPECT_EQ(heFindAppPath(wxT("/usr/local/bin/prog"), dir.Path(), wxT("QS_TEST_APPDIR")),
              wxT("/usr/local/bin"));
    // A relative name with a folder is resolved against the folder passed as the second argument,
    // where the test made bin/prog.
    EXPECT_EQ(heFindAppPath(wxT("bin/prog"), dir.Path(), wxT("QS_TEST_APPDIR")),
              dir.File(wxT("bin")));
    // Nothing matches, so the result is empty; callers have to expect that.
    EXPECT_EQ(heFindAppPath(wxT("no-such-program-anywhere"), dir.Path(), wxT("QS_TEST_APPDIR")),
              wxT(""));
}

TEST(HeURLs, FileURLsGoBackToTheNativePath)
{
    // The blank and the accented letters need escaping in a URL, so they test both directions of
    // the conversion.
    for (const wxChar* path : {wxT("/tmp/a b/page.htm"), wxT("/p/\u00e9t\u00e9.htm")})
        EXPECT_EQ(wxURLToNativePath(wxNativePathToURL(path)), path);
}

TEST(HeAttributeRecords, TheFrameworkCodecRoundTripsAndStopsAtEnd)
{
    wxMemoryOutputStream out;
    {
        // Writer and reader are given the same UTF-8 conversion; the accented name would not
        // survive two different ones.
        wxDataOutputStream data(out, wxConvUTF8);
        EXPECT_TRUE(heWriteAttributeValue(wxVariant(42L, wxT("count")), data));
        EXPECT_TRUE(heWriteAttributeValue(wxVariant(1.5, wxT("scale")), data));
        EXPECT_TRUE(heWriteAttributeValue(wxVariant(wxString(wxT("caf\u00e9")), wxT("name")), data));
        EXPECT_TRUE(heWriteAttributeValue(wxVariant(true, wxT("flag")), data));
        EXPECT_TRUE(heWriteAttributeEnd(data));
    }
    const std::string bytes = Bytes(out);
    // The stream reads from the string's buffer, so bytes has to live as long as the reading goes
    // on.
    wxMemoryInputStream in(bytes.data(), bytes.size());
    pmDataInputStream data(in, wxConvUTF8);
    wxVariant value;
    // Values carry no index and come back strictly in the order written, each read replacing the
    // one before.
    ASSERT_TRUE(heReadAttributeValue(value, data));
    EXPECT_EQ(value.GetName(), wxT("count"));
    EXPECT_EQ(value.GetLong(), 42);
    ASSERT_TRUE(heReadAttributeValue(value, data));
    EXPECT_DOUBLE_EQ(value.GetDouble(), 1.5);
    ASSERT_TRUE(heReadAttributeValue(value, data));
    EXPECT_EQ(value.GetString(), wxT("caf\u00e9"));
    ASSERT_TRUE(heReadAttributeValue(value, data));
    EXPECT_EQ(value.GetName(), wxT("flag"));
    // The end record gives false, which ends a reading loop, but value has still been overwritten
    // and now bears the name END.
    EXPECT_FALSE(heReadAttributeValue(value, data));
    EXPECT_EQ(value.GetName(), wxT("END"));
}

TEST(HeMenuLabelsAndFonts, UpdateEventsCarryTheLabelAndTheEnumeratorCollectsFaces)
{
    wxUpdateUIEvent event(wxID_SAVE);
    heSetMenuLabelOptimally(event, wxT("&Save Page\tCtrl+S"));
    // The label travels in the event: wxWidgets applies the text to the menu item only if this
    // flag is set.
    EXPECT_TRUE(event.GetSetText());
    EXPECT_EQ(event.GetText(), wxT("&Save Page\tCtrl+S"));

    heFontEnumerator fonts;
    // Returning true asks wxWidgets to go on enumerating; false would end the list after the first
    // face.
    EXPECT_TRUE(fonts.OnFacename(wxT("Courier")));
    EXPECT_TRUE(fonts.OnFacename(wxT("DejaVu Sans")));
    ASSERT_EQ(fonts.GetFacenames().GetCount(), 2u);
    EXPECT_EQ(fonts.GetFacenames()[1], wxT("DejaVu Sans"));
}
