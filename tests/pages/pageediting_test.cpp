// The rules of page editing that need no window: what an inserted element or
// macro call puts where, find texts and matching, decoding page bytes, and
// comparing page properties.

#include "pages/findreplace.h"
#include "pages/pagebytes.h"
#include "pages/pageproperties.h"
#include "help/texteditor.h"
#include "pages/texteditorctrl.h"
#include "pages/texteditorview.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
wxString U(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}
} // namespace

TEST(PageInsertion, TagsGoAroundOrAfterTheSelectionAndTheCaretFollows)
{
    struct Row
    {
        long from, to;
        const char* start;
        const char* end;
        const char* before;
        long beforeAt;
        const char* after;
        long afterAt, caret;
    } rows[] = {
        // No selection: both texts at the caret, caret between them.
        {3, 3, "<b>", "</b>", "<b></b>", 3, "", 0, 6},
        // A selection is enclosed; the caret ends after the end text.
        {2, 5, "<b>", "</b>", "<b>", 2, "</b>", 8, 12},
        // No end text: the start text goes after the selection, not over it.
        {2, 5, "<br>", "", "<br>", 5, "", 9, 9},
        // Positions count UTF-8 bytes: "é" takes two.
        {0, 0, "<é>", "</é>", "<é></é>", 0, "", 0, 4},
        {1, 4, "<€>", "</€>", "<€>", 1, "</€>", 9, 15},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.start);
        const heInsertion ins = heTagInsertion(r.from, r.to, U(r.start), U(r.end));
        EXPECT_EQ(ins.before, U(r.before));
        EXPECT_EQ(ins.beforeAt, r.beforeAt);
        EXPECT_EQ(ins.after, U(r.after));
        if (!ins.after.empty())
        {
            EXPECT_EQ(ins.afterAt, r.afterAt);
        }
        EXPECT_EQ(ins.caret, r.caret);
    }
}

TEST(PageInsertion, MacroCallsJoinTheirValuesOrTakeTheSelection)
{
    struct Row
    {
        long from, to;
        std::vector<const char*> params;
        const char* before;
        const char* after;
        long caret;
    } rows[] = {
        {0, 0, {}, "M()", "", 2},
        {0, 0, {"", ""}, "M()", "", 2},
        {4, 4, {"a", "", "c"}, "M(a, , c)", "", 12},
        // With a selection the values are ignored: the selection is the argument.
        {1, 3, {"x"}, "M(", ")", 6},
        {0, 0, {"中"}, "M(中)", "", 5},
    };
    for (const Row& r : rows)
    {
        wxArrayString params;
        for (const char* p : r.params)
            params.Add(U(p));
        const heInsertion ins = heMacroInsertion(r.from, r.to, wxT("M"), params);
        EXPECT_EQ(ins.before, U(r.before));
        EXPECT_EQ(ins.beforeAt, r.from);
        EXPECT_EQ(ins.after, U(r.after));
        EXPECT_EQ(ins.caret, r.caret) << r.before;
    }
}

TEST(FindText, BackslashNIsALineFeedAndCanBeEscaped)
{
    const struct
    {
        const char* typed;
        const char* meant;
    } rows[] = {
        {"a\\nb", "a\nb"},
        {"\\n", "\n"},
        {"a\\\\nb", "a\\nb"},   // the escape: a backslash and the letter n
        {"a\\tb", "a\\tb"},     // other backslashes stay
        {"end\\", "end\\"},
        {"", ""},
    };
    for (const auto& r : rows)
        EXPECT_EQ(heConvertFindText(U(r.typed)), U(r.meant)) << r.typed;
}

TEST(FindText, MatchesHonourCaseAndWholeWords)
{
    const struct
    {
        const char* haystack;
        long start;
        const char* text;
        bool matchCase, wholeWord;
        long found;
    } rows[] = {
        {"Word word", 0, "word", true, false, 5},
        {"Word word", 0, "word", false, false, 0},
        {"Word word", 1, "word", false, false, 5},
        {"swordfish word", 0, "word", false, true, 10},
        {"word", 0, "word", false, true, 0},          // whole text
        {"(word)", 0, "word", false, true, 1},        // punctuation around
        {"xword", 0, "word", false, true, wxNOT_FOUND},
        {"wordé", 0, "word", false, true, wxNOT_FOUND},  // letters beyond ASCII count
        {"ab\ncd", 0, "b\nc", true, false, 1},
        {"tail abc", 0, "abc", true, false, 5},       // the last characters
        {"abc", 0, "", true, false, wxNOT_FOUND},
    };
    for (const auto& r : rows)
        EXPECT_EQ(heFindInText(U(r.haystack), r.start, U(r.text), r.matchCase, r.wholeWord), r.found)
            << r.haystack << " / " << r.text;
}

TEST(PageBytes, DecodingFollowsTheEncodingName)
{
    const char latin[] = "caf\xe9";
    const char utf8[] = "caf\xc3\xa9";
    const char withNul[] = "ab\0cd";
    const struct
    {
        const char* data;
        size_t length;
        const char* encoding;
        bool ok;
        const char* text;
    } rows[] = {
        {latin, 4, "ISO-8859-1", true, "café"},
        {utf8, 5, "UTF-8", true, "café"},
        // One character per byte: two bytes of UTF-8 show as two characters.
        {utf8, 5, "<System>", true, "cafÃ©"},
        {utf8, 5, "", true, "cafÃ©"},
        {withNul, 5, "<System>", true, "ab"},
        {latin, 4, "UTF-8", false, ""},
        {latin, 4, "no-such-encoding", false, ""},
    };
    for (const auto& r : rows)
    {
        wxString text;
        EXPECT_EQ(heDecodePageBytes(r.data, r.length, U(r.encoding), text), r.ok) << r.encoding;
        if (r.ok)
        {
            EXPECT_EQ(text, U(r.text)) << r.encoding;
        }
    }
}

TEST(PageBytes, TheEditorsConversionsMatchUtf8AndKeepTextAfterBadBytes)
{
    // Text both ways: the bytes are what UTF-8 makes of it.
    const char* texts[] = {"", "<p>plain</p>\n", "Caf\xc3\xa9 \xe2\x82\xac 5",
                           "\xf0\x9f\x98\x80 at the start, \xc3\xa9 at the end \xc3\xa9"};
    for (const char* t : texts)
    {
        const wxString text = U(t);
        EXPECT_EQ(heEditorBytes(text), std::string(t)) << t;
        EXPECT_EQ(heEditorText(t, std::strlen(t)), text) << t;
    }
    // A character UTF-8 cannot hold is written as the replacement character.
    wxString lone = wxT("a");
    lone += wxUniChar(0xD800);
    lone += wxT("b");
    EXPECT_EQ(heEditorBytes(lone), std::string("a\xef\xbf\xbd" "b"));

    // Bytes that are not UTF-8 each read as one replacement character, and
    // what follows them is kept.
    const struct
    {
        const char* bytes;
        const char* text;
    } bad[] = {
        {"a\xff" "b", "a\xef\xbf\xbd" "b"},
        {"\xe2\x82", "\xef\xbf\xbd\xef\xbf\xbd"},              // cut short at the end
        {"\xc0\xaf!", "\xef\xbf\xbd\xef\xbf\xbd!"},            // too long a form
        {"\xed\xa0\x80x", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbdx"}, // a surrogate
        {"\xe2(\xa1", "\xef\xbf\xbd(\xef\xbf\xbd"},            // broken in the middle
    };
    for (const auto& b : bad)
        EXPECT_EQ(heEditorText(b.bytes, std::strlen(b.bytes)), U(b.text)) << b.bytes;

    // A long page comes back whole both ways, and a bad byte near its end
    // fails the page file's strict reading.
    wxString page;
    for (int i = 0; i < 5000; ++i)
        page += U("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80" "a");
    const std::string bytes = heEditorBytes(page);
    EXPECT_EQ(heEditorText(bytes.data(), bytes.size()), page);
    wxString strict;
    EXPECT_TRUE(heDecodeUtf8(bytes.data(), bytes.size(), strict, false));
    EXPECT_EQ(strict, page);
    std::string broken = bytes;
    broken[broken.size() - 3] = '\xff';
    EXPECT_FALSE(heDecodeUtf8(broken.data(), broken.size(), strict, false));
    EXPECT_TRUE(strict.empty());
}

TEST(PageProperties, ValuesCompareFieldByField)
{
    heTextEditorData a;
    EXPECT_TRUE(a.m_visibleInContents);
    EXPECT_FALSE(a.m_defaultPage);
    heTextEditorData b(a);
    EXPECT_TRUE(a == b);
    b.m_pageBreak = true;
    EXPECT_FALSE(a == b);
    a = b;
    EXPECT_TRUE(a == b);
    b.m_filename = wxT("x.htd");
    EXPECT_FALSE(a == b);
}
