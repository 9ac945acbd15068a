/*
 * Checks text decoding, file reading, HTML output, tag and attribute searches, read-only detection
 * and page launching. The text tests walk tables of rows, and SCOPED_TRACE names the row that
 * failed. Encoded input comes from the iconv program, so the expected text does not rest on the
 * converter being tested. Convert and AsHTML wrap the calls that need a terminated buffer, a log
 * capture or a stream. The read-only handler test shares file-level variables with its callback,
 * so it resets them before use.
 */
#include "framework/pmencoding.h"
#include "support/logcapture.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/txtstrm.h>

#include <string>
#include <vector>

namespace
{

// The bytes of a UTF-8 text in another encoding, made by iconv.
std::string Encode(const std::string& utf8, const std::string& encoding)
{
    qsTempDir work;
    wxString source = work.File(wxT("source.txt"));
    // A failed write reports nothing here and gives empty bytes; the decoding test then stops at
    // its check that empty bytes go with an empty expected text.
    if (!qsWriteBytes(source, utf8))
        return std::string();
    std::string out;
    int rc = qsRunProgram({"iconv", "-f", "UTF-8", "-t", encoding,
                           std::string(source.utf8_str())},
                          &out);
    // EXPECT and not ASSERT, because ASSERT leaves with a plain return and this function has to
    // return a string.
    EXPECT_EQ(rc, 0) << "iconv to " << encoding;
    return out;
}

// The byte count is passed on so that a zero byte inside the text survives; a conversion from the
// bare pointer would stop at it.
wxString U(const std::string& utf8)
{
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

// Works on its own copy of the bytes. The returned text still reads "unchanged" if the call did
// not touch it, and the errors logged meanwhile go to the caller.
wxString Convert(std::string bytes, const wxString& encoding, int quiet, bool* ok,
                 std::vector<wxString>* errors)
{
    qsLogCapture log;
    size_t size = bytes.size();
    // The size is taken before the zero is appended, so the terminator lies in the buffer without
    // counting as text: "café" in Latin-1 gives a size of 4 and a buffer of 5 bytes.
    bytes.push_back('\0');
    wxString text = wxT("unchanged");
    *ok = pmDoEncodingConversion(&bytes[0], static_cast<int>(size), encoding, text,
                                 wxT("notes.txt"), quiet);
    *errors = log.errors;
    return text;
}

std::string AsHTML(const wxString& text)
{
    wxMemoryOutputStream memory;
    {
        // The inner block destroys the text stream before the bytes are counted, so whatever its
        // destructor still writes is included. wxEOL_UNIX keeps a line end one byte long on every
        // platform.
        wxTextOutputStream stream(memory, wxEOL_UNIX, wxConvUTF8);
        pmOutputTextAsHTML(stream, text);
    }
    // For an empty text the length is 0, &bytes[0] is the string's own terminator and CopyTo has
    // nothing to copy.
    std::string bytes(memory.GetLength(), '\0');
    memory.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

// The slots take the encoding asked for, then the one used. The file name is fixed because Convert
// passes notes.txt each time.
const char* const kSubstituted =
    "notes.txt could not be loaded using the specified encoding, %s.\n%s was used instead.";

} // namespace

// Falling back to another encoding still counts as success: ok is true in each row, and the
// substitution shows only in the logged message, which quiet suppresses.
TEST(EncodingConversion, DecodesTheNamedEncodingOrTellsWhichOneWasUsed)
{
    const std::string kMixed = "Grüße, café – 10 €";
    const std::string kCyrillic = "Привет, мир";
    // These are 41 characters but 82 bytes in UTF-16LE, where each ASCII letter brings a zero
    // byte. A decoder that stopped at a zero or mixed up bytes and characters would return the
    // wrong amount of text.
    const std::string kLong = "First line, wörld\nSecond line\twith a tab\n";
    struct Row
    {
        const char* name;
        std::string bytes;
        const char* encoding;
        int quiet;
        bool ok;
        std::string expected; // UTF-8
        wxString error;       // empty: nothing logged
    };
    // Latin-1 "café" ends in the byte E9, which in UTF-8 opens a three-byte sequence; the rest is
    // missing, so decoding as UTF-8 fails and iso-8859-1 steps in. The expected texts hold no byte
    // order mark, so a mark has to be dropped. The row with the inner zero gives its length of 5
    // because a plain literal would end after "ab".
    const std::vector<Row> rows = {
        {"utf-8 by name", Encode(kMixed, "UTF-8"), "utf-8", 0, true, kMixed, wxString()},
        {"empty name means utf-8", Encode(kMixed, "UTF-8"), "", 0, true, kMixed, wxString()},
        {"<System> means utf-8", Encode(kMixed, "UTF-8"), "<System>", 0, true, kMixed,
         wxString()},
        {"latin-1 bytes named utf-8 fall back to iso-8859-1", Encode("café", "ISO-8859-1"),
         "utf-8", 0, true, "café",
         wxString::Format(kSubstituted, "utf-8", "iso-8859-1")},
        {"the same, quietly", Encode("café", "ISO-8859-1"), "utf-8", 1, true, "café",
         wxString()},
        {"latin-1 bytes with an empty name are named utf-8 in the message",
         Encode("café", "ISO-8859-1"), "", 0, true, "café",
         wxString::Format(kSubstituted, "utf-8", "iso-8859-1")},
        {"utf-16 with a byte order mark, in full", Encode(kLong, "UTF-16"), "utf-16", 0, true,
         kLong, wxString()},
        {"utf-16 big-endian with its mark", Encode(kLong, "UTF-16BE").insert(0, "\xfe\xff"),
         "UTF-16", 0, true, kLong, wxString()},
        {"utf-32 with a byte order mark", Encode(kLong, "UTF-32"), "utf-32", 0, true, kLong,
         wxString()},
        {"utf-16le without a mark, in full", Encode(kLong, "UTF-16LE"), "utf-16le", 0, true,
         kLong, wxString()},
        {"windows-1251", Encode(kCyrillic, "WINDOWS-1251"), "windows-1251", 0, true, kCyrillic,
         wxString()},
        {"koi8-r", Encode(kCyrillic, "KOI8-R"), "koi8-r", 0, true, kCyrillic, wxString()},
        {"a zero byte inside utf-8 text does not end it", std::string("ab\0cd", 5), "utf-8", 0,
         true, std::string("ab\0cd", 5), wxString()},
        {"an unknown encoding name falls back", "plain text", "x-no-such-encoding", 0, true,
         "plain text", wxString::Format(kSubstituted, "x-no-such-encoding", "iso-8859-1")},
        {"nothing to decode, even in an unknown encoding", "", "x-no-such-encoding", 0, true, "",
         wxString()},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Empty bytes where text is expected mean that Encode failed; stopping here keeps the
        // blame off the decoder.
        ASSERT_TRUE(!row.bytes.empty() || row.expected.empty());
        bool ok = false;
        std::vector<wxString> errors;
        wxString text = Convert(row.bytes, wxString::FromUTF8(row.encoding), row.quiet, &ok,
                                &errors);
        EXPECT_EQ(ok, row.ok);
        EXPECT_EQ(text, U(row.expected));
        EXPECT_EQ(text.length(), U(row.expected).length());
        if (row.error.empty())
        {
            // The streamed errors[0] is evaluated only when the check fails, and then the vector
            // has an element.
            EXPECT_TRUE(errors.empty()) << errors[0];
        }
        else
        {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0], row.error);
        }
    }
}

// The text starts as "unchanged": failing rows must leave it so, while an empty file succeeds and
// empties it.
TEST(EncodingConversion, ReadingAFileDecodesItWholeOrLeavesTheTextAlone)
{
    qsTempDir work;
    const std::string kLong = "Erste Zeile\nzweite Zeile mit ü\n";
    struct Row
    {
        const char* name;
        const char* file;
        std::string bytes; // written unless the file is a folder or missing
        const char* encoding;
        bool ok;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {"utf-16 file", "u16.txt", Encode(kLong, "UTF-16"), "utf-16", true, kLong},
        {"utf-8 file", "u8.txt", kLong, "", true, kLong},
        {"empty file", "empty.txt", "", "utf-8", true, ""},
        {"missing file", "missing.txt", "", "utf-8", false, "unchanged"},
        {"a folder", "folder", "", "utf-8", false, "unchanged"},
    };
    ASSERT_TRUE(wxMkdir(work.File(wxT("folder"))));
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        wxString path = work.File(wxString::FromUTF8(row.file));
        // Compared as std::string, since comparing two char pointers would compare addresses.
        if (std::string(row.file) != "missing.txt" && std::string(row.file) != "folder")
        {
            ASSERT_TRUE(qsWriteBytes(path, row.bytes));
        }
        qsLogCapture log;
        wxString text = wxT("unchanged");
        EXPECT_EQ(pmReadText(path, text, wxString::FromUTF8(row.encoding), 0), row.ok);
        EXPECT_EQ(text, U(row.expected));
        // No row logs an error, the failing ones included; the caller learns of a failure from the
        // return value alone.
        EXPECT_TRUE(log.errors.empty());
    }
}

// One line feed gives <BR>, and a second one right behind it turns the pair into <P>. Counting
// then starts again, so three give <P> and <BR>. A "\n\r" counts as a pair too, but the \r of
// "\r\n" is passed through. A tab becomes eight non-breaking spaces.
TEST(TextAsHTML, EscapesBreaksAndTabs)
{
    struct Row
    {
        const char* text;
        const char* html;
    };
    const std::vector<Row> rows = {
        {"a<b & c>d", "a&lt;b &amp; c&gt;d"},
        {"x\ny", "x<BR>\ny"},
        {"x\n\ny", "x<P>\ny"},
        {"x\n\n\ny", "x<P>\n<BR>\ny"},
        {"x\n\ry", "x<P>\ny"},
        {"x\r\ny", "x\r<BR>\ny"},
        {"end\n", "end<BR>\n"},
        {"a\tb", "a&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;b"},
        {"x\n\ty", "x<BR>\n&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;y"},
        {"x\n<y", "x<BR>\n&lt;y"},
        {"\"quoted\" & 'single'", "\"quoted\" &amp; 'single'"},
        {"", ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(AsHTML(wxString::FromUTF8(row.text)), row.html);
    }
}

TEST(TextHelpers, StartsWithAndFindIgnoreCase)
{
    EXPECT_TRUE(pmStartsWith(wxT("HTTP://EXAMPLE.COM"), wxT("http://")));
    EXPECT_TRUE(pmStartsWith(wxT("www.x"), wxT("")));
    EXPECT_FALSE(pmStartsWith(wxT("ht"), wxT("http")));
    EXPECT_FALSE(pmStartsWith(wxT("ftp://x"), wxT("http")));

    struct Row
    {
        const char* text;
        const char* part;
        int index;
    };
    // An empty part is found at 0 in "Hello" but not in an empty text. In "aAaB" the letters at 0
    // and 1 are each followed by another a, so "ab" first fits at 2.
    const std::vector<Row> rows = {
        {"Hello World", "WORLD", 6}, {"Hello", "", 0},   {"", "", -1},
        {"", "a", -1},               {"abc", "abcd", -1}, {"aAaB", "ab", 2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.text) + " / " + row.part);
        EXPECT_EQ(pmStringFindInsens(wxString::FromUTF8(row.text), wxString::FromUTF8(row.part)),
                  row.index);
    }
}

// An element with content gives that content, trimmed; meta gives its attributes. A match also
// removes everything before it, as the "x " in the first row. Without a closing tag or bracket the
// result is empty and the text stays whole.
TEST(TextHelpers, FindTagReturnsContentOrAttributesAndConsumesTheText)
{
    struct Row
    {
        const char* html;
        const char* tag;
        const char* result;
        const char* rest;
    };
    const std::vector<Row> rows = {
        {"x <TITLE>\r\n  My Page \n</title> after", "title", "My Page", " after"},
        {"<meta name=\"a\" content=\"b\">rest", "META", "name=\"a\" content=\"b\"", "rest"},
        {"<title>no end", "title", "", "<title>no end"},
        {"<meta name=x", "meta", "", "<meta name=x"},
        {"nothing here", "title", "", "nothing here"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.html);
        wxString html = wxString::FromUTF8(row.html);
        EXPECT_EQ(pmFindTag(html, wxString::FromUTF8(row.tag)), wxString::FromUTF8(row.result));
        EXPECT_EQ(html, wxString::FromUTF8(row.rest));
    }
}

// The name matches in any case but must be followed directly by the equals sign, so "name =x" is
// not found. A quoted value may hold spaces; a bare one ends at a space or the end of the text.
TEST(TextHelpers, AttributeValuesAndMatchingTags)
{
    struct Row
    {
        const char* tag;
        const char* name;
        bool found;
        const char* value;
    };
    const std::vector<Row> rows = {
        {"name=\"Key Words\" content=x", "NAME", true, "Key Words"},
        {"name=plain other=1", "name", true, "plain"},
        {"name=last", "name", true, "last"},
        {"name =x", "name", false, ""},
        {"content=x", "name", false, ""},
        {"name", "name", false, ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.tag);
        // Starts as "old" to show that a failed search empties the value rather than leaving it.
        wxString value = wxT("old");
        EXPECT_EQ(pmFindTagAttributeValue(wxString::FromUTF8(row.tag), wxString::FromUTF8(row.name),
                                          value),
                  row.found);
        EXPECT_EQ(value, wxString::FromUTF8(row.value));
    }

    wxString html = wxT("<meta name=\"author\" content=\"me\"><meta name=\"Keywords\" ")
                    wxT("content=\"a, b\"><p>text");
    // The author tag is passed over and removed along with the match, so html then begins at <p>
    // and the same search finds nothing more.
    EXPECT_EQ(pmFindMatchingTag(html, wxT("meta"), wxT("name"), wxT("keywords")),
              wxT("name=\"Keywords\" content=\"a, b\""));
    EXPECT_EQ(html, wxT("<p>text"));
    EXPECT_EQ(pmFindMatchingTag(html, wxT("meta"), wxT("name"), wxT("keywords")), wxT(""));
}

// A run of line breaks and the spaces touching it shrinks to one space: the four characters in
// "a\r\n\r\nb" become one.
TEST(TextHelpers, RemoveNewlinesLeavesOneSpace)
{
    struct Row
    {
        const char* text;
        const char* result;
    };
    const std::vector<Row> rows = {
        {"a\r\nb", "a b"}, {"a\nb", "a b"},     {"a \nb", "a b"},
        {"a\n b", "a b"},  {"a\n\nb", "a b"},   {"a\r\n\r\nb", "a b"},
        {"no breaks", "no breaks"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        wxString text = wxString::FromUTF8(row.text);
        pmRemoveNewlines(text);
        EXPECT_EQ(text, wxString::FromUTF8(row.result));
    }
}

TEST(ReadOnlyFiles, OnlyAnExistingFileThatCannotBeWrittenIsReadOnly)
{
    qsTempDir work;
    wxString plain = work.File(wxT("plain.txt"));
    ASSERT_TRUE(qsWriteBytes(plain, "x"));
    EXPECT_FALSE(pmIsReadOnly(plain));
    EXPECT_FALSE(pmIsReadOnly(work.File(wxT("missing.txt"))));

    // Tests run as root, which may write any file mode: only an immutable
    // file is read-only for root.
    wxString locked = work.File(wxT("locked.txt"));
    ASSERT_TRUE(qsWriteBytes(locked, "x"));
    std::string path(locked.utf8_str());
    if (qsRunProgram({"chattr", "+i", path}) != 0)
        GTEST_SKIP() << "this file system cannot make a file immutable";
    // EXPECT and not ASSERT, so that a failure still reaches the chattr -i below; an immutable
    // file cannot be deleted, not even by root.
    EXPECT_TRUE(pmIsReadOnly(locked));
    qsRunProgram({"chattr", "-i", path});
}

namespace
{
// The calls RecordReadOnly received, in order, and the answer it gives next. They live outside the
// test because the handler's parameters have no place for test data.
std::vector<std::pair<pmProject*, wxString>> s_offered;
bool s_handled = false;
bool RecordReadOnly(pmProject* project, const wxString& fileName)
{
    s_offered.emplace_back(project, fileName);
    return s_handled;
}
} // namespace

TEST(ReadOnlyFiles, NotifyAsksTheConnectedModulesAndReturnsTheirAnswer)
{
    s_offered.clear();
    // Made before RecordReadOnly is set: the answer is false, and the count of two at the end
    // proves that nothing was recorded for it.
    EXPECT_FALSE(pmNotifyReadOnly(nullptr, wxT("/x/a.htd")));

    pmReadOnlyHandler previous = pmSetReadOnlyHandler(RecordReadOnly);
    // Only the address is passed on and compared. There is no project behind it, so it must not be
    // dereferenced.
    pmProject* project = reinterpret_cast<pmProject*>(0x10);
    s_handled = true;
    EXPECT_TRUE(pmNotifyReadOnly(project, wxT("/x/a.htd")));
    s_handled = false;
    EXPECT_FALSE(pmNotifyReadOnly(project, wxT("/x/b.htd")));
    // Put back before the ASSERT below, which may leave the test early and would otherwise leave
    // RecordReadOnly in place for later tests.
    pmSetReadOnlyHandler(previous);

    ASSERT_EQ(s_offered.size(), 2u);
    EXPECT_EQ(s_offered[0].first, project);
    EXPECT_EQ(s_offered[1].second, wxT("/x/b.htd"));
}

// A path gains the file scheme and its space becomes %20, while a text that is already a URL
// passes unchanged. The return value follows the launcher's result.
TEST(PageViewing, APathReachesTheLauncherAsAFileURL)
{
    qsRecordingLauncher launcher;
    EXPECT_TRUE(pmViewHTMLFile(wxT("/projects/help/front page.htm")));
    launcher.result = false;
    EXPECT_FALSE(pmViewHTMLFile(wxT("http://example.com/")));
    ASSERT_EQ(launcher.urls.size(), 2u);
    EXPECT_EQ(launcher.urls[0], wxT("file:///projects/help/front%20page.htm"));
    EXPECT_EQ(launcher.urls[1], wxT("http://example.com/"));
    EXPECT_TRUE(launcher.runs.empty());
}
