/*
 * Checks how FileUtilities finds a declared encoding or document type, guesses an encoding from
 * bytes, and converts text or whole files. Fixture writes the exact bytes of a case to a new file,
 * and Encode gets non-UTF-8 bytes from the iconv program, so the expected data does not come from
 * the code under test. Most tests walk a table of such files and name the failing case through its
 * "what" text. The conversion tests rewrite files in place and therefore read the bytes back,
 * after failures too.
 */
#include "support/testenv.h"
#include "utils/fileutils.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/strconv.h>

#include <string>

namespace
{
// Converts UTF-8 text into another encoding with the system's iconv.
std::string Encode(const qsTempDir& dir, const std::string& utf8, const char* encoding)
{
    // One scratch file serves all calls in a folder and is overwritten each time. It stays there,
    // so a later listing of the folder has to allow for its name.
    const wxString source = dir.File("iconv-source");
    // EXPECT is used because ASSERT needs a void function, and this one returns the bytes.
    EXPECT_TRUE(qsWriteBytes(source, utf8));
    std::string out;
    EXPECT_EQ(qsRunProgram({ "iconv", "-f", "UTF-8", "-t", encoding, source.ToStdString() }, &out), 0)
        << encoding;
    return out;
}

wxString Fixture(const qsTempDir& dir, const std::string& bytes)
{
    // Shared by all tests, so no two fixtures get the same name and a table can create many files
    // in one folder.
    static int counter = 0;
    const wxString path = dir.File(wxString::Format("fixture%d.htm", ++counter));
    EXPECT_TRUE(qsWriteBytes(path, bytes));
    return path;
}

// The UTF-8 form of the byte order mark. Being a std::string, it can be joined to a literal with
// +.
const std::string kUtf8Mark = "\xEF\xBB\xBF";
}

// The table fixes the exact matching rules. The key must be lower case and touch its '=';
// encoding= is preferred even to an earlier charset=. The value ends at a quote, ';' or line end,
// but not at '>', which is why "utf-8>" is expected.
TEST(DeclaredEncoding, FindsTheFirstDeclarationInTheFirstBytes)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* expected;
    };
    // Exactly fills the 1000 bytes that are searched, so a key after it is not found. With 990
    // blanks, "charset=" ends at byte 998 and only "ut" of the value is left.
    const std::string padding(1000, ' ');
    const Case cases[] = {
        { "xml declaration", "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n<root/>\n",
          "ISO-8859-15" },
        { "content-type meta",
          "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">",
          "windows-1252" },
        { "html5 charset keeps the '>'", "<head><meta charset=utf-8>\n<title>", "utf-8>" },
        { "encoding= wins over an earlier charset=",
          "<meta charset=\"latin1\">\n<?xml-stylesheet encoding=\"koi8-r\"?>", "koi8-r" },
        { "blank before '=' is not a key", "<?xml version=\"1.0\" encoding =\"UTF-8\"?>", "" },
        { "blanks and quotes after '=' are skipped", "charset= \" '\tbig5' x", "big5" },
        { "value ends at ';'", "content=\"text/html; charset=us-ascii;x\"", "us-ascii" },
        { "value ends at a line end", "charset=koi8-u\r\nmore", "koi8-u" },
        { "value runs to the end of the text", "charset=euc-jp", "euc-jp" },
        { "value not checked or trimmed", "charset=No-Such_Thing", "No-Such_Thing" },
        { "key with an empty value", "charset=;", "" },
        { "upper-case key", "<meta CHARSET=\"utf-8\">", "" },
        { "key beyond the first 1000 bytes", padding + "charset=utf-8", "" },
        { "key cut at the 1000th byte", std::string(990, ' ') + "charset=utf-8", "ut" },
        { "text after a zero byte is not seen", std::string("<html>\0charset=utf-8", 21), "" },
        { "utf-8 mark before the declaration", kUtf8Mark + "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
          "UTF-8" },
        { "no declaration", "<html><body>plain</body></html>", "" },
        { "empty file", "", "" },
    };
    qsTempDir dir;
    for (const Case& c : cases)
        EXPECT_EQ(FileUtilities::FindHtmlEncoding(Fixture(dir, c.bytes)), c.expected) << c.what;
}

TEST(DeclaredEncoding, FindsTheDeclarationOfUtf16FilesThroughTheLastDecoding)
{
    qsTempDir dir;
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<root>é</root>\n";
    // The text is encoded without a mark, so the same bytes serve twice: with FF FE put in front,
    // and bare. Each ASCII letter is followed by a zero byte here.
    const std::string utf16 = Encode(dir, xml, "UTF-16LE");
    // With the mark the single-byte decodings stop at the first zero byte.
    EXPECT_EQ(FileUtilities::FindHtmlEncoding(Fixture(dir, "\xFF\xFE" + utf16)), "UTF-16");
    EXPECT_EQ(FileUtilities::FindHtmlEncoding(Fixture(dir, utf16)), "UTF-16");

    // The result must be the plain declaration, with neither the mark nor the text after its '>'.
    const std::string html = "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<html>";
    EXPECT_EQ(FileUtilities::FindDocType(Fixture(dir, "\xFF\xFE" + Encode(dir, html, "UTF-16LE"))),
              "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\">");
}

TEST(DeclaredEncoding, MissingFileGivesNothing)
{
    qsTempDir dir;
    EXPECT_EQ(FileUtilities::FindHtmlEncoding(dir.File("missing.htm")), "");
    EXPECT_EQ(FileUtilities::FindDocType(dir.File("missing.htm")), "");
    // A path that names a folder gives an empty result too, just like a missing file.
    EXPECT_EQ(FileUtilities::FindHtmlEncoding(dir.Path()), "");
}

// Only the declaration is returned, without the text around it. The search is case-sensitive,
// covers the first 1000 bytes and supplies a missing end: "<!DOCTYPE html" comes back as
// "<!DOCTYPE html>".
TEST(DocType, FindsTheDeclarationInTheFirstBytes)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* expected;
    };
    const Case cases[] = {
        { "html 4", "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html>",
          "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">" },
        { "after an xml declaration", "<?xml version=\"1.0\"?>\n<!DOCTYPE book SYSTEM \"book.dtd\">\n<book/>",
          "<!DOCTYPE book SYSTEM \"book.dtd\">" },
        { "html5", "<!DOCTYPE html><html>", "<!DOCTYPE html>" },
        { "lower case is not seen", "<!doctype html><html>", "" },
        { "unclosed declaration", "<!DOCTYPE html", "<!DOCTYPE html>" },
        { "beyond the first 1000 bytes", std::string(1000, '\n') + "<!DOCTYPE html>", "" },
        { "none", "<html></html>", "" },
        { "empty file", "", "" },
    };
    qsTempDir dir;
    for (const Case& c : cases)
        EXPECT_EQ(FileUtilities::FindDocType(Fixture(dir, c.bytes)), c.expected) << c.what;
}

// hasMark is about the UTF-8 mark alone, so both UTF-16 files expect false. Bytes that are neither
// valid UTF-8 nor start with a UTF-16 mark are guessed as ISO8859-2, even when they were written
// as Latin-1. An empty file counts as valid UTF-8, whereas two of the mark's three bytes are a
// broken sequence.
TEST(EncodingGuess, MarksUtf8TestsAndGuessesAgreeWithTheBytes)
{
    qsTempDir dir;
    const std::string text = "Grüße aus Köln\nzweite Zeile\n";
    struct Case
    {
        const char* what;
        std::string bytes;
        bool hasMark;
        bool isUtf8;
        const char* guess;
    };
    const Case cases[] = {
        { "empty file", "", false, true, "UTF-8" },
        { "ascii", "plain text\n", false, true, "UTF-8" },
        { "utf-8 without mark", text, false, true, "UTF-8" },
        { "utf-8 with mark", kUtf8Mark + text, true, true, "UTF-8" },
        { "mark alone", kUtf8Mark, true, true, "UTF-8" },
        { "half a mark", "\xEF\xBB", false, false, "ISO8859-2" },
        { "latin-1", Encode(dir, text, "ISO-8859-1"), false, false, "ISO8859-2" },
        { "one invalid byte", "\xFF", false, false, "ISO8859-2" },
        { "utf-16 little-endian mark", "\xFF\xFE" + Encode(dir, text, "UTF-16LE"), false, false, "UTF-16" },
        { "utf-16 big-endian mark", "\xFE\xFF" + Encode(dir, text, "UTF-16BE"), false, false, "UTF-16" },
    };
    for (const Case& c : cases)
    {
        const wxString path = Fixture(dir, c.bytes);
        EXPECT_EQ(FileUtilities::FileHasUTF8Mark(path), c.hasMark) << c.what;
        EXPECT_EQ(FileUtilities::IsUTF8(path), c.isUtf8) << c.what;
        EXPECT_EQ(FileUtilities::GuessEncoding(path), c.guess) << c.what;
    }
}

// A missing file differs from an empty one: it is not UTF-8, and its guess is empty instead of the
// ISO8859-2 fallback.
TEST(EncodingGuess, MissingFileIsNotUtf8AndHasNoGuess)
{
    qsTempDir dir;
    const wxString missing = dir.File("missing.txt");
    EXPECT_FALSE(FileUtilities::FileHasUTF8Mark(missing));
    EXPECT_FALSE(FileUtilities::IsUTF8(missing));
    EXPECT_EQ(FileUtilities::GuessEncoding(missing), "");
}

TEST(EncodingRepair, TryConvertFromUtf8RepairsOnlyWhatDecodes)
{
    struct Case
    {
        const char* what;
        const wchar_t* text;
        const wchar_t* expected;
    };
    const Case cases[] = {
        { "two bytes of the copyright sign", L"\u00C2\u00A9", L"\u00A9" },
        { "word", L"\u00C3\u00A9t\u00C3\u00A9", L"\u00E9t\u00E9" },
        { "ascii", L"plain", L"plain" },
        { "empty", L"", L"" },
        { "character above 255", L"\u00C2\u00A9 \u20AC", L"\u00C2\u00A9 \u20AC" },
        { "not utf-8", L"caf\u00E9", L"caf\u00E9" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileUtilities::TryConvertFromUTF8(c.text), wxString(c.expected)) << c.what;
}

TEST(EncodingConversion, RewritesTheLinesInTheTargetEncoding)
{
    qsTempDir dir;
    const std::string utf8 = "Grüße\r\nzweite Zeile";
    const wxString path = Fixture(dir, utf8);
    ASSERT_TRUE(FileUtilities::ConvertEncoding(path, wxCSConv("UTF-8"), wxCSConv("ISO8859-1")));
    // Native line ends, and one after the last line too.
    EXPECT_EQ(qsReadBytes(path), Encode(dir, "Grüße\nzweite Zeile\n", "ISO-8859-1"));

    // Converts the result back. The last line now ends with a line end already, and no second one
    // may be added.
    ASSERT_TRUE(FileUtilities::ConvertEncoding(path, wxCSConv("ISO8859-1"), wxCSConv("UTF-8")));
    EXPECT_EQ(qsReadBytes(path), "Grüße\nzweite Zeile\n");

    // Old Mac line ends and a blank line survive.
    const wxString utf16 = Fixture(dir, Encode(dir, "Köln\r\rende\n", "UTF-16LE"));
    ASSERT_TRUE(FileUtilities::ConvertEncoding(utf16, wxCSConv("UTF-16"), wxCSConv("UTF-8")));
    EXPECT_EQ(qsReadBytes(utf16), "Köln\n\nende\n");

    // No lines means no line end is added, so an empty file stays empty.
    const wxString empty = Fixture(dir, "");
    EXPECT_TRUE(FileUtilities::ConvertEncoding(empty, wxCSConv("UTF-8"), wxCSConv("ISO8859-1")));
    EXPECT_EQ(qsReadBytes(empty), "");
}

// Each failure must be found before the file is rewritten. One character that the target lacks,
// such as the euro sign in ISO8859-1, fails the whole file, although the line "end" could be
// converted.
TEST(EncodingConversion, FailureLeavesTheFileAsItWas)
{
    qsTempDir dir;
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* source;
        const char* target;
    };
    const Case cases[] = {
        { "not valid in the source encoding", Encode(dir, "Grüße\n", "ISO-8859-1"), "UTF-8", "ISO8859-1" },
        { "short invalid file", "\xFF\xFE", "UTF-8", "ISO8859-1" },
        { "character the target cannot hold", "price: 5 €\nend\n", "UTF-8", "ISO8859-1" },
    };
    for (const Case& c : cases)
    {
        const wxString path = Fixture(dir, c.bytes);
        EXPECT_FALSE(FileUtilities::ConvertEncoding(path, wxCSConv(c.source), wxCSConv(c.target))) << c.what;
        EXPECT_EQ(qsReadBytes(path), c.bytes) << c.what;
    }

    const wxString missing = dir.File("missing.txt");
    EXPECT_FALSE(FileUtilities::ConvertEncoding(missing, wxCSConv("UTF-8"), wxCSConv("ISO8859-1")));
    // The failed call must not create the file it was asked to convert.
    EXPECT_FALSE(wxFileName::FileExists(missing));

    // Lists everything left in the folder. Only fixtures and the scratch file of Encode may
    // remain, so a temporary file from a failed conversion is caught unless it ends in one of
    // these names.
    wxArrayString left;
    wxDir::GetAllFiles(dir.Path(), &left);
    for (const wxString& f : left)
        EXPECT_TRUE(f.EndsWith(".htm") || f.EndsWith("iconv-source")) << f;
}
