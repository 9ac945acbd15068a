/*
 * Checks the text helpers of FileUtilities that turn paths into URLs, decode escapes and cut links
 * at their query or anchor, then its XML tidying and C array writer, and finally
 * wxDataInputStreamEx reading strings that start with a byte count. Larger groups of cases are
 * tables run by one loop, so a new case is usually just a new row. Tests that touch the disk build
 * their own qsTempDir, write the input there, call the helper and compare the resulting bytes, so
 * they need no order among themselves. Failure cases check both the result and what must stay
 * unchanged.
 */
#include "utils/fileutils.h"

#include "support/testenv.h"
#include "utils/fileutils_testutil.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/mstream.h>

#include <string>

namespace
{

// Decodes as UTF-8 whatever the locale, which a plain wxString(const char*) would not. FromUTF8
// gives an empty string for invalid UTF-8, so a badly encoded row would be compared as empty text.
wxString U8(const char* text)
{
    return wxString::FromUTF8(text);
}

} // namespace

TEST(UrlConversions, PathsAndFileUrls)
{
    EXPECT_EQ(FileUtilities::NativePathToURL(wxT("/tmp/a b.htm")), wxT("file:///tmp/a%20b.htm"));
    EXPECT_EQ(FileUtilities::URLToNativePath(wxT("file:///tmp/a%20b.htm")), wxT("/tmp/a b.htm"));
    // A bare "#" in a URL would start an anchor, so the path must survive the round trip whole.
    // The form of the URL in between is left open.
    const wxString path = wxT("/home/u/x#y.htm");
    EXPECT_EQ(FileUtilities::URLToNativePath(FileUtilities::NativePathToURL(path)), path);
}

// Escapes are gathered as bytes before the charset is chosen: C3 A9 is one e-acute in UTF-8, while
// a lone E9 falls back. An empty result can mean malformed or empty input, so callers cannot tell
// the two apart. The last row mixes a raw non-ASCII letter with an escape, and both must survive.
TEST(UrlConversions, UnescapeUriDecodesUtf8ElseLatin1)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        { "a%20b", "a b" },
        { "a%C3%A9", "a\u00E9" },
        { "a%c3%a9", "a\u00E9" },
        { "a%E9", "a\u00E9" },   // not UTF-8: read as ISO-8859-1
        { "a%2", "" },           // malformed escapes give nothing
        { "a%zz", "" },
        { "a%", "" },
        { "%", "" },
        { "plain", "plain" },
        { "", "" },
        { "caf\u00E9%21", "caf\u00E9!" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileUtilities::UnescapeURI(U8(c.text)), U8(c.expected)) << c.text;
}

// On success the iterator rests on the last hex digit, not after it: "%41" gives 0x41 and index 2,
// so a loop's own increment moves to the next character. Text that ends too early or holds a
// non-hex digit gives -1.
TEST(UrlConversions, DecodeEscapeStopsAtTheEndOfTheText)
{
    struct Case
    {
        const char* text;
        int value;
        int stopsAt;  // index of the iterator afterwards, when decoded
    };
    const Case cases[] = {
        { "%41", 0x41, 2 }, { "%fF", 0xFF, 2 }, { "%4", -1, -1 }, { "%", -1, -1 }, { "%g1", -1, -1 },
    };
    for (const Case& c : cases)
    {
        const wxString text(c.text);
        wxString::const_iterator it = text.begin();
        EXPECT_EQ(wxURIDecodeEscape(it, text.end()), c.value) << c.text;
        // The iterator's position after a failed decode is not part of what is tested.
        if (c.value >= 0)
        {
            EXPECT_EQ(it - text.begin(), c.stopsAt) << c.text;
        }
    }
    EXPECT_EQ(wxURICharToHex(wxT('7')), 7);
    EXPECT_EQ(wxURICharToHex(wxT('b')), 11);
    EXPECT_EQ(wxURICharToHex(wxT('B')), 11);
    EXPECT_EQ(wxURICharToHex(wxT('g')), -1);
}

// Unlike UnescapeURI, this conversion keeps what it cannot decode instead of returning nothing.
// For "%4a" the value is 4 * 16 + 10 = 74, the letter J; "%E9" stays because E is not a decimal
// digit.
TEST(UrlConversions, PercentEncodingNeedsADecimalFirstDigit)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        { "a%20b", "a b" },
        { "a%41", "aA" },
        { "a%4a", "aJ" },    // second digit in lower case: no assertion, decoded
        { "a%4A", "aJ" },
        { "a%E9", "a%E9" },  // the first digit must be a decimal digit
        { "a%2", "a%2" },    // a "%" among the last two characters stays
        { "a%", "a%" },
        { "%4z", "%4z" },
        { "no escapes", "no escapes" },
        { "%25%25", "%%" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileUtilities::ConvertFromPercentEncoding(U8(c.text)), U8(c.expected)) << c.text;
}

// The last "#" splits, so "a.htm#x#y" gives "a.htm#x" and "y", but a "#" right after "&" does not
// count. "page.htm#" still returns true with an empty anchor, so the return value is what tells it
// from a link without "#".
TEST(UrlConversions, SplitsLinksAtTheirAnchor)
{
    struct Case
    {
        const char* url;
        bool split;
        const char* file;
        const char* anchor;
    };
    const Case cases[] = {
        { "page.htm#top", true, "page.htm", "top" },
        { "#top", true, "", "top" },
        { "page.htm", false, "page.htm", "" },
        { "a.htm?q=&#233", false, "a.htm?q=&#233", "" },
        { "a.htm#x#y", true, "a.htm#x", "y" },
        { "page.htm#", true, "page.htm", "" },
    };
    for (const Case& c : cases)
    {
        // Filled with old text to prove that both outputs are overwritten, even when the function
        // returns false and the anchor must become empty.
        wxString file = wxT("old");
        wxString anchor = wxT("old");
        EXPECT_EQ(FileUtilities::SplitURLAnchor(c.url, file, anchor), c.split) << c.url;
        EXPECT_EQ(file, U8(c.file)) << c.url;
        EXPECT_EQ(anchor, U8(c.anchor)) << c.url;
    }
}

// Pages are written with every character beyond ASCII as a reference, so a
// link to "außen.png" reads "au&#223;en.png": its "#" is no anchor.
TEST(UrlConversions, LinkPathsEndAtTheirQueryOrAnchorNotInAReference)
{
    struct Case
    {
        const char* value;
        const char* path; // the value up to where its path ends
        const char* decoded;
    };
    // Code 35 is "#" and 0x3F is "?", hence the two rows that end at a reference. D800 is a
    // surrogate, not a character, so that text is no reference and its bare "#" ends the path. Of
    // named references, the rows decode the five of XML and leave "&eacute;" as it stands.
    const Case cases[] = {
        { "bilder/au&#223;en.png", "bilder/au&#223;en.png", "bilder/außen.png" },
        { "&#x5E2E;&#21161;.htm#teil", "&#x5E2E;&#21161;.htm", "帮助.htm" },
        { "Gr&#246;&#223;e.htm?x#y", "Gr&#246;&#223;e.htm", "Größe.htm" },
        { "page.htm#&#223;", "page.htm", "page.htm" },
        // A "#" or "?" written as a reference still ends the path.
        { "page.htm&#35;top", "page.htm", "page.htm" },
        { "page.htm&#x3F;q", "page.htm", "page.htm" },
        // No reference: the "#" ends the path as always.
        { "a&#b.htm", "a&", "a&" },
        { "a&#;b.htm", "a&", "a&" },
        { "a&#xD800;b", "a&", "a&" },
        { "Tom &amp; &quot;Jerry&quot; &apos;&lt;&gt;.htm", "Tom &amp; &quot;Jerry&quot; &apos;&lt;&gt;.htm",
          "Tom & \"Jerry\" '<>.htm" },
        { "caf&eacute;.htm", "caf&eacute;.htm", "caf&eacute;.htm" },
        { "&#128512;.png", "&#128512;.png", "\xF0\x9F\x98\x80.png" },
        { "", "", "" },
        { "#top", "", "" },
    };
    for (const Case& c : cases)
    {
        const wxString value = U8(c.value);
        // The end is found in the raw value and used as a length, so a value without query or
        // anchor must yield its whole length. Decoding comes afterwards, on the cut part.
        const wxString path = value.Left(FileUtilities::FindLinkPathEnd(value));
        EXPECT_EQ(path, U8(c.path)) << c.value;
        EXPECT_EQ(FileUtilities::DecodeCharacterReferences(path), U8(c.decoded)) << c.value;
    }
}

TEST(UrlConversions, TidyXmlReindentsInPlace)
{
    qsTempDir dir;
    const wxString path = dir.File(wxT("a.xml"));
    ASSERT_TRUE(qsWriteBytes(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><a><b>x</b></a></r>"));
    ASSERT_TRUE(FileUtilities::TidyXML(path));
    const std::string tidy = qsReadBytes(path);
    // Two spaces per level, and an element holding just text stays on one line. The search starts
    // at the first child, leaving the declaration and root line unchecked.
    EXPECT_NE(tidy.find("\n  <a>\n    <b>x</b>\n  </a>\n"), std::string::npos) << tidy;
    EXPECT_FALSE(wxFileExists(path + wxT(".tmp")));
}

TEST(UrlConversions, TidyXmlLeavesTheFileAloneOnFailure)
{
    qsTempDir dir;
    // not XML: nothing is written
    const wxString broken = dir.File(wxT("broken.xml"));
    // The unclosed "a" makes parsing fail before any output is due.
    ASSERT_TRUE(qsWriteBytes(broken, "<r><a></r>"));
    EXPECT_FALSE(FileUtilities::TidyXML(broken));
    EXPECT_EQ(qsReadBytes(broken), "<r><a></r>");
    EXPECT_FALSE(wxFileExists(broken + wxT(".tmp")));

    // the tidied copy cannot be written (a folder holds its name): the
    // original stays whole
    const wxString path = dir.File(wxT("good.xml"));
    const std::string original = "<r><a/></r>";
    ASSERT_TRUE(qsWriteBytes(path, original));
    ASSERT_TRUE(wxMkdir(path + wxT(".tmp")));
    EXPECT_FALSE(FileUtilities::TidyXML(path));
    EXPECT_EQ(qsReadBytes(path), original);
}

// The array name comes from the input's file name: "-" and "." become "_", and a leading digit
// gets a "_" in front. Twelve values fill a line, so the thirteenth byte, or a zero appended after
// twelve, starts a new one.
TEST(UrlConversions, WritesFilesAsCArrays)
{
    qsTempDir dir;
    struct Case
    {
        const char* name;
        // Built from a plain literal, so a row's bytes end at the first zero; data with zeros
        // inside would need an explicit length.
        std::string bytes;
        bool constant;
        bool appendZero;
        std::string expected;
    };
    const Case cases[] = {
        { "empty.bin", "", false, false, "static unsigned char empty_bin[] = {\n\n};\n" },
        { "empty.bin", "", true, true, "static const unsigned char empty_bin[] = {\n0x00, \n};\n" },
        { "1.png", "\x01\xff", false, false,
          "static unsigned char _1_png[] = {\n0x01, 0xff, \n};\n" },
        { "thirteen-bytes", "abcdefghijklm", false, false,
          "static unsigned char thirteen_bytes[] = {\n"
          "0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x6b, 0x6c, \n"
          "0x6d, \n};\n" },
        { "twelve", "abcdefghijkl", false, true,
          "static unsigned char twelve[] = {\n"
          "0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x6b, 0x6c, \n"
          "0x00, \n};\n" },
    };
    for (const Case& c : cases)
    {
        const wxString input = dir.File(wxString::FromUTF8(c.name));
        const wxString output = dir.File(wxT("out.c"));
        ASSERT_TRUE(qsWriteBytes(input, c.bytes));
        ASSERT_TRUE(FileUtilities::ConvertFileToCData(input, output, c.constant, c.appendZero))
            << c.name;
        EXPECT_EQ(qsReadBytes(output), c.expected) << c.name;
    }
    // Two rows share "empty.bin", so five rows leave four inputs, plus the one out.c that is
    // rewritten each time.
    EXPECT_EQ(qsListFolder(dir.Path()).size(), 5u) << "no temporary file may stay behind";
}

TEST(UrlConversions, CArrayFailuresLeaveTheOutputAlone)
{
    qsTempDir dir;
    const wxString output = dir.File(wxT("out.c"));
    ASSERT_TRUE(qsWriteBytes(output, "keep"));
    EXPECT_FALSE(FileUtilities::ConvertFileToCData(dir.File(wxT("missing")), output, false, false));
    EXPECT_EQ(qsReadBytes(output), "keep");

    const wxString input = dir.File(wxT("in"));
    ASSERT_TRUE(qsWriteBytes(input, "x"));
    // The input is readable here, so the failure comes from the output's folder, which does not
    // exist.
    EXPECT_FALSE(FileUtilities::ConvertFileToCData(input, dir.File(wxT("no/such/out.c")), false, false));
}

TEST(DataInputStreamEx, ReadsBothStringForms)
{
    // count 3 little-endian, "\xE9t\xE9" in ISO-8859-1; then count 2 with
    // the UTF-8 bytes of e-acute; then a count of 0.
    const char bytes[] = "\x03\x00\x00\x00\xE9t\xE9"
                         "\x02\x00\x00\x00\xC3\xA9"
                         "\x00\x00\x00\x00";
    // The literal's own terminating zero is left out, so the stream ends exactly after the third
    // count.
    wxMemoryInputStream in(bytes, sizeof bytes - 1);
    wxDataInputStreamEx data(in);
    // The flag selects UTF-8, and the count is in bytes, not characters: two bytes give one
    // e-acute. Each read starts where the last one stopped, so the calls must follow the layout
    // above.
    EXPECT_EQ(data.ReadStringEx(false), U8("\u00E9t\u00E9"));
    EXPECT_EQ(data.ReadStringEx(true), U8("\u00E9"));
    EXPECT_EQ(data.ReadStringEx(false), wxEmptyString);
    EXPECT_TRUE(data.IsOk());
}

TEST(DataInputStreamEx, CountsBeyondTheDataAreRefused)
{
    struct Case
    {
        std::string bytes;
        bool utf8;
    };
    // The lengths are explicit because the data holds zero bytes. "abc" is a separate literal
    // since its letters are hex digits and would otherwise join the escape before it. The last row
    // is cut inside the four-byte count itself.
    const Case cases[] = {
        // a count of four thousand million before three bytes of data
        { std::string("\xff\xff\xff\xf0" "abc", 7), false },
        { std::string("\xff\xff\xff\xf0" "abc", 7), true },
        { std::string("\x05\x00\x00\x00" "ab", 6), false },
        { std::string("\x05\x00\x00\x00" "ab", 6), true },
        { std::string("\x05\x00", 2), false },
    };
    for (const Case& c : cases)
    {
        // The stream reads straight from the row's buffer without copying it, so the row must
        // outlive the stream.
        wxMemoryInputStream in(c.bytes.data(), c.bytes.size());
        wxDataInputStreamEx data(in);
        EXPECT_EQ(data.ReadStringEx(c.utf8), wxEmptyString);
        // This tells a refused string from a real one of count 0, which is also empty but leaves
        // the stream in order.
        EXPECT_FALSE(data.IsOk());
    }
}
