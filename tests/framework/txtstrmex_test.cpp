/*
 * Checks the text output stream by writing into a memory stream and comparing the exact bytes that
 * arrive. Text passes through two steps, line-end translation by mode and then conversion to the
 * stream's encoding, and the cases vary one or both. The bytes are mostly read while the text
 * stream is still alive, so its output has to arrive without a flush. The last test covers text
 * that the encoding cannot represent.
 */
#include "framework/txtstrmex.h"
#include "support/logcapture.h"

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/strconv.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Copies what has been written so far. An empty stream gives an empty string without calling
// CopyTo.
std::string Bytes(wxMemoryOutputStream& out)
{
    std::string bytes(out.GetLength(), '\0');
    if (!bytes.empty())
        out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

} // namespace

// One line feed in the text becomes CR LF, CR or LF depending on the mode. The native row expects
// a plain LF, so it fits Unix-like platforms.
TEST(TextOutputStreamEx, LineFeedsFollowTheLineEndMode)
{
    struct Case
    {
        wxEOL mode;
        std::string expected;
    };
    const Case cases[] = {
        {wxEOL_DOS, "a\r\nb"},
        {wxEOL_MAC, "a\rb"},
        {wxEOL_UNIX, "a\nb"},
        {wxEOL_NATIVE, "a\nb"},
    };
    for (const Case& c : cases)
    {
        wxMemoryOutputStream out;
        wxTextOutputStreamEx text(out, c.mode, wxConvUTF8);
        text.WriteString(wxT("a\nb"));
        EXPECT_EQ(Bytes(out), c.expected) << "mode " << c.mode;
    }
}

TEST(TextOutputStreamEx, NativeModeIsStoredAsUnix)
{
    wxMemoryOutputStream out;
    wxTextOutputStreamEx text(out, wxEOL_DOS, wxConvUTF8);
    // SetMode answers the mode actually stored: native is resolved at once, so callers never get
    // wxEOL_NATIVE back here.
    EXPECT_EQ(text.SetMode(wxEOL_NATIVE), wxEOL_UNIX);
    EXPECT_EQ(text.SetMode(wxEOL_MAC), wxEOL_MAC);
    text << wxT("x\n");
    // The line feed in a string, endl and PutChar are three separate ways to end a line. In Mac
    // mode they must all yield a CR, hence three of them after the x.
    endl(text);
    text.PutChar(wxT('\n'));
    EXPECT_EQ(Bytes(out), "x\r\r\r");
}

TEST(TextOutputStreamEx, NumbersAndCharactersAreWrittenAsText)
{
    using Write = std::function<void(wxTextOutputStreamEx&)>;
    struct Case
    {
        const char* what;
        Write write;
        std::string expected;
    };
    // Casts select the overload, since bare literals would be int. The values sit near the limits:
    // 4000000000 does not fit a signed 32-bit integer, and 255 through Write8 must appear as three
    // digits, not as one byte. The chain row works only if operators return the stream.
    const std::vector<Case> cases = {
        {"Write32", [](wxTextOutputStreamEx& s) { s.Write32(4000000000u); }, "4000000000"},
        {"Write16", [](wxTextOutputStreamEx& s) { s.Write16(65535); }, "65535"},
        {"Write8", [](wxTextOutputStreamEx& s) { s.Write8(255); }, "255"},
        {"WriteDouble", [](wxTextOutputStreamEx& s) { s.WriteDouble(1.5); }, "1.500000"},
        {"short", [](wxTextOutputStreamEx& s) { s << static_cast<short>(-3); }, "-3"},
        {"int", [](wxTextOutputStreamEx& s) { s << -2147483647; }, "-2147483647"},
        {"unsigned short", [](wxTextOutputStreamEx& s) { s << static_cast<unsigned short>(65535); }, "65535"},
        {"unsigned int", [](wxTextOutputStreamEx& s) { s << 4294967295u; }, "4294967295"},
        {"float", [](wxTextOutputStreamEx& s) { s << 0.25f; }, "0.250000"},
        {"char", [](wxTextOutputStreamEx& s) { s << 'x'; }, "x"},
        {"wchar_t", [](wxTextOutputStreamEx& s) { s << L'\u00e9'; }, "\xc3\xa9"},
        {"chain", [](wxTextOutputStreamEx& s) { s << L"n=" << 5 << wxString(wxT(" ok")); }, "n=5 ok"},
        {"empty text", [](wxTextOutputStreamEx& s) { s << wxString(); }, ""},
    };
    for (const Case& c : cases)
    {
        wxMemoryOutputStream out;
        wxTextOutputStreamEx text(out, wxEOL_UNIX, wxConvUTF8);
        c.write(text);
        EXPECT_EQ(Bytes(out), c.expected) << c.what;
    }
}

TEST(TextOutputStreamEx, TextIsWrittenInTheStreamsOwnEncoding)
{
    wxCSConv latin1(wxT("ISO-8859-1"));
    wxMemoryOutputStream out;
    wxTextOutputStreamEx text(out, wxEOL_DOS, latin1);
    // In Latin-1 é is the single byte E9, where UTF-8 would need two. The line end is still
    // translated.
    text << wxT("caf\u00e9\n");
    EXPECT_EQ(Bytes(out), "caf\xe9\r\n");
}

// Conversion is all or nothing for one string: a character outside the encoding blocks the whole
// string, while earlier output stays.
TEST(TextOutputStreamEx, TextTheEncodingCannotHoldIsRefusedAndLogged)
{
    qsLogCapture log;
    wxCSConv latin1(wxT("ISO-8859-1"));
    wxMemoryOutputStream out;
    {
        wxTextOutputStreamEx text(out, wxEOL_DOS, latin1);
        text << wxT("ok ");
        text << wxT("price\n\u20ac 12345678901234567890 and more text after it");
    }
    // Nothing of the failed text, not even the part before the euro sign.
    EXPECT_EQ(Bytes(out), "ok ");
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.levels[0], wxLOG_Error);
    // The first 30 characters of the text after line-end translation.
    EXPECT_EQ(log.messages[0],
              wxT("Could not convert price\r\n\u20ac 12345678901234567890  to the requested conversion. "
                  "Please check your encoding settings."));
}
