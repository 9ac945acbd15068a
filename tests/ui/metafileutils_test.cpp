/*
 * Checks how Windows metafiles are validated, freed of their placeable header and turned into SVG
 * by an external command. Small builders assemble a good picture byte by byte, and the tests use
 * it whole or damaged at known offsets. The bytes go to a file in a temporary folder, and the
 * results are judged by return values, output arguments and the files left on disk. Real SVG
 * output needs wmf2svg on the path; other conversion tests put shell commands in its place. Where
 * TMPDIR is redirected, that must come before the expected SVG path is built from the temporary
 * directory.
 */
#include "ui/metafileutils.h"

#include "support/envguard.h"
#include "support/testenv.h"
#include "utils/fileutils.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <string>
#include <vector>

namespace
{

// Low byte first, as metafiles store their words: 0x0300 becomes 00 03. The casts are needed
// because braces refuse narrowing from unsigned to char. The braces also give a string of exactly
// two characters, so zero bytes are kept.
std::string U16(unsigned v)
{
    return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
}

// Low word first, so 0x9AC6CDD7 is stored as D7 CD C6 9A.
std::string U32(uint32_t v)
{
    return U16(v & 0xffff) + U16(v >> 16);
}

// One record: size in words, function, parameters.
std::string Record(unsigned function, const std::vector<int>& parameters)
{
    // The size field counts itself (two words) and the function (one word), hence the 3: four
    // parameters give 7 words, or 14 bytes.
    std::string r = U32(static_cast<uint32_t>(3 + parameters.size())) + U16(function);
    for (int p : parameters)
        r += U16(static_cast<unsigned>(p) & 0xffff);
    return r;
}

// A metafile drawing a red rectangle on a 100x100 window.
std::string PlainMetafile()
{
    std::string body;
    body += Record(0x020B, {0, 0});        // SetWindowOrg
    body += Record(0x020C, {100, 100});    // SetWindowExt
    // Built by hand because the colour is one 32-bit value, while Record writes 16-bit parameters.
    // The length is 2 + 1 + 1 + 2 + 1 = 7 words. Red is the colour's low byte, so 0xFF is pure
    // red, which the wmf2svg test looks for as fill:red.
    body += U32(7) + U16(0x02FC) + U16(0) + U32(0x000000FF) + U16(0);  // CreateBrushIndirect
    // Object 0 is the brush just created; the rectangle is filled with it only because it is
    // selected first.
    body += Record(0x012D, {0});           // SelectObject
    // Parameters are stored in reverse of the drawing call: bottom, right, top, left. This is the
    // square from (10, 10) to (90, 90).
    body += Record(0x041B, {90, 90, 10, 10});  // Rectangle
    body += Record(0x0000, {});            // end of file
    // The size is in words and includes the 18-byte header: 18 + 62 bytes of records make 80
    // bytes, so 40 words.
    const uint32_t words = static_cast<uint32_t>((18 + body.size()) / 2);
    // Type 1 (memory), header 9 words, version 3.0, size, 1 object, largest
    // record 7 words, no parameters.
    return U16(1) + U16(9) + U16(0x0300) + U32(words) + U16(1) + U32(7) + U16(0) + body;
}

// Gives 22 bytes: the key at 0, the bounds at 6 to 13, the units per inch at 14 and the checksum
// at 20. The offsets in DamagedFiles rely on this layout.
std::string PlaceableHeader(int left, int top, int right, int bottom, unsigned inch)
{
    std::string header = U32(0x9AC6CDD7) + U16(0) + U16(left & 0xffff) + U16(top & 0xffff) +
                         U16(right & 0xffff) + U16(bottom & 0xffff) + U16(inch) + U32(0);
    // The checksum is the XOR of the ten words before it. Going through unsigned char matters: a
    // byte such as 0xCD could otherwise be sign-extended and spoil the upper half of its word.
    unsigned checksum = 0;
    for (size_t i = 0; i < header.size(); i += 2)
        checksum ^= static_cast<unsigned char>(header[i]) |
                    (static_cast<unsigned char>(header[i + 1]) << 8);
    return header + U16(checksum);
}

// The negative left edge is deliberate input: -5 is stored as 0xFFFB and has to be read back as a
// signed value.
std::string PlaceableMetafile()
{
    return PlaceableHeader(-5, 0, 100, 100, 1440) + PlainMetafile();
}

bool HaveWmf2svg()
{
    return !FileUtilities::FindInPath(wxT("wmf2svg")).empty();
}

// Bytes with one 16-bit value replaced.
std::string Patched(std::string bytes, size_t at, unsigned value)
{
    // Two bytes replace two, so the length and all later offsets stay the same. The string was
    // passed by value, so the caller's good file is untouched. The checksum is not recomputed.
    bytes.replace(at, 2, U16(value));
    return bytes;
}

struct Damaged
{
    const char* what;
    std::string bytes;
};

// Placeable files that are damaged in their headers.
std::vector<Damaged> DamagedFiles()
{
    // The metafile's own header starts at 22: type at 22, header size at 24, version at 26, file
    // size at 28 (low word) and 30 (high word), largest record at 34. The true size is 40 words,
    // so 0x7fff is too large and 4 is less than the 9-word header. Dropping 10 bytes leaves 35
    // words where 40 are declared.
    const std::string good = PlaceableMetafile();
    return {
        {"wrong key", Patched(good, 0, 0x1234)},
        {"cut inside the placeable header", good.substr(0, 15)},
        {"no metafile header after it", good.substr(0, 22)},
        {"zero units per inch", Patched(good, 14, 0)},
        {"metafile type 5", Patched(good, 22, 5)},
        {"header size not 9 words", Patched(good, 24, 8)},
        {"unknown version", Patched(good, 26, 0x0200)},
        {"declared size past the end", Patched(good, 28, 0x7fff)},
        {"declared size below the header", Patched(Patched(good, 28, 4), 30, 0)},
        {"file cut short", good.substr(0, good.size() - 10)},
        {"largest record past the size", Patched(good, 34, 0x7fff)},
    };
}

}  // namespace

TEST(MetafileHeader, PlaceableHeaderGivesBoundsUnitsAndThePlainMetafile)
{
    qsTempDir dir;
    const wxString path = dir.File("picture.wmf");
    ASSERT_TRUE(qsWriteBytes(path, PlaceableMetafile()));
    // An older copy already stands at the output path; the byte comparison at the end fails unless
    // it is fully replaced.
    ASSERT_TRUE(qsWriteBytes(path + wxT(".mf"), "stale"));
    wxRect bounds;
    int units = 0;
    wxString metafile;
    ASSERT_TRUE(wxMetaFileUtils::CopyPlaceableToMetafile(path, bounds, units, metafile));
    EXPECT_EQ(metafile, path + wxT(".mf"));
    EXPECT_EQ(bounds.GetLeft(), -5);
    EXPECT_EQ(bounds.GetTop(), 0);
    // wxRect's right and bottom edges are inclusive, so from -5 to 100 the width has to be 106,
    // not 105.
    EXPECT_EQ(bounds.GetRight(), 100);
    EXPECT_EQ(bounds.GetBottom(), 100);
    EXPECT_EQ(units, 1440);
    EXPECT_EQ(qsReadBytes(metafile), PlainMetafile()) << "the rest, unchanged";
}

TEST(MetafileHeader, DamagedOrMissingHeadersAreRefused)
{
    qsTempDir dir;
    std::vector<Damaged> cases = DamagedFiles();
    cases.push_back({"no placeable header at all", PlainMetafile()});
    cases.push_back({"empty file", ""});
    for (const Damaged& c : cases)
    {
        SCOPED_TRACE(c.what);
        const wxString path = dir.File("bad.wmf");
        ASSERT_TRUE(qsWriteBytes(path, c.bytes));
        wxRect bounds(1, 2, 3, 4);
        // A value no case contains, so a refused file that still wrote its units would show.
        int units = 7;
        wxString metafile;
        EXPECT_FALSE(wxMetaFileUtils::CopyPlaceableToMetafile(path, bounds, units, metafile));
        EXPECT_FALSE(wxFileExists(path + wxT(".mf")));
        EXPECT_EQ(units, 7);
        // The case without a placeable header is itself a valid plain metafile, so it is exempt
        // here; the other cases must not pass as valid.
        EXPECT_FALSE(wxMetaFileUtils::IsValidMetafile(
            reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size()) &&
                     c.bytes != PlainMetafile());
    }
    wxRect bounds;
    int units = 0;
    wxString metafile;
    EXPECT_FALSE(wxMetaFileUtils::CopyPlaceableToMetafile(dir.File("missing.wmf"), bounds, units,
                                                          metafile));
    // The copy cannot be written: a folder stands where it would go.
    const wxString path = dir.File("blocked.wmf");
    ASSERT_TRUE(qsWriteBytes(path, PlaceableMetafile()));
    ASSERT_TRUE(wxMkdir(path + wxT(".mf")));
    // Silences wxWidgets' log messages from here to the end of the test, as the failed write is
    // expected.
    wxLogNull quiet;
    EXPECT_FALSE(wxMetaFileUtils::CopyPlaceableToMetafile(path, bounds, units, metafile));

    const std::string plain = PlainMetafile();
    EXPECT_TRUE(wxMetaFileUtils::IsValidMetafile(
        reinterpret_cast<const unsigned char*>(plain.data()), plain.size()));
    EXPECT_FALSE(wxMetaFileUtils::IsValidMetafile(nullptr, 10));
}

TEST(MetafileToSVG, Wmf2svgConvertsPlaceableAndPlainMetafiles)
{
    if (!HaveWmf2svg())
        GTEST_SKIP() << "wmf2svg (libwmf-bin) is not installed";
    qsTempDir dir;
    // The converted file goes to the temporary folder: this test's own.
    const wxString tmp = dir.Path();
    qsEnvGuard tmpdir(wxT("TMPDIR"), &tmp);
    for (const std::string& bytes : {PlaceableMetafile(), PlainMetafile()})
    {
        const wxString path = dir.File("drawing.wmf");
        ASSERT_TRUE(qsWriteBytes(path, bytes));
        wxString svg, messages;
        ASSERT_TRUE(wxMetaFileUtils::ConvertWMFToSVG(path, svg, wxT("wmf2svg"), messages))
            << messages;
        EXPECT_EQ(svg, FileUtilities::GetTempDirectory() + wxT("/_tmp_drawing.svg"));
        const std::string text = qsReadBytes(svg);
        EXPECT_NE(text.find("<svg"), std::string::npos);
        EXPECT_NE(text.find("<rect"), std::string::npos) << text;
        EXPECT_NE(text.find("fill:red"), std::string::npos) << text;
        // Removed so that the second round, which uses the same output name, cannot pass on the
        // first round's file.
        wxRemoveFile(svg);
    }
}

TEST(MetafileToSVG, DamagedMetafilesAreRefusedBeforeTheConverterRuns)
{
    qsTempDir dir;
    const wxString marker = dir.File("ran");
    // A converter that would leave a mark.
    const wxString command = wxT("touch \"") + marker + wxT("\"");
    for (const Damaged& c : DamagedFiles())
    {
        SCOPED_TRACE(c.what);
        const wxString path = dir.File("bad.wmf");
        ASSERT_TRUE(qsWriteBytes(path, c.bytes));
        // Starts non-empty to show that a refusal clears the output path.
        wxString svg = wxT("old"), messages;
        EXPECT_FALSE(wxMetaFileUtils::ConvertWMFToSVG(path, svg, command, messages));
        EXPECT_TRUE(svg.empty());
        EXPECT_TRUE(messages.Contains(wxT("not a readable Windows metafile")));
        EXPECT_FALSE(wxFileExists(marker));
    }
}

TEST(MetafileToSVG, FailedRunsReportFalseAndLeaveNoSVG)
{
    qsTempDir dir;
    const wxString tmp = dir.Path();
    qsEnvGuard tmpdir(wxT("TMPDIR"), &tmp);
    const wxString path = dir.File("pic.wmf");
    ASSERT_TRUE(qsWriteBytes(path, PlaceableMetafile()));
    const wxString svgPath = FileUtilities::GetTempDirectory() + wxT("/_tmp_pic.svg");
    struct Row
    {
        const char* what;
        wxString command;
        bool ok;
        wxString messages;  // expected, when not empty
    };
    // In these commands the trailing sh becomes $0, so the appended paths arrive as $1 (the
    // metafile) and $2 (the SVG). An exit code of 0 is not enough for success: the converter that
    // writes nothing must still be reported as failed.
    const std::vector<Row> rows = {
        {"no command", wxEmptyString, false, wxEmptyString},
        {"a converter that fails after an empty file",
         wxT("sh -c 'echo broken >&2; : > \"$2\"; exit 1' sh"), false, wxT("broken\n")},
        {"a converter that writes nothing", wxT("sh -c 'exit 0' sh"), false, wxEmptyString},
        {"blank lines in the messages are folded",
         wxT("sh -c 'echo a; echo; echo; echo b; echo; echo c; cp \"$1\" \"$2\"' sh"), true,
         wxT("a\nb\nc\n")},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // A stale result is planted before each row, so a failed run cannot be mistaken for a
        // success because of an old file.
        ASSERT_TRUE(qsWriteBytes(svgPath, "left over from before"));
        wxString svg, messages;
        EXPECT_EQ(wxMetaFileUtils::ConvertWMFToSVG(path, svg, row.command, messages), row.ok);
        EXPECT_EQ(svg.empty(), !row.ok);
        if (!row.messages.empty())
        {
            EXPECT_EQ(messages, row.messages);
        }
        if (row.ok)
        {
            // The last command merely copies its input, so equal bytes prove that both paths were
            // passed in the right order.
            EXPECT_EQ(qsReadBytes(svgPath), qsReadBytes(path));
        }
        else if (!row.command.empty())
        {
            EXPECT_FALSE(wxFileExists(svgPath)) << "the stale or empty file is gone";
        }
        if (wxFileExists(svgPath))
            wxRemoveFile(svgPath);
    }

    wxString svg, messages;
    // A program that cannot be started gives a message quoting the whole command line, with both
    // paths in quotes.
    EXPECT_FALSE(wxMetaFileUtils::ConvertWMFToSVG(path, svg, wxT("no-such-converter-qs --opt"),
                                                  messages));
    EXPECT_EQ(messages, wxT("There was a problem executing no-such-converter-qs --opt \"") + path +
                            wxT("\" \"") + svgPath +
                            wxT("\". Please check your WMF2SVG and Java settings."));
}
