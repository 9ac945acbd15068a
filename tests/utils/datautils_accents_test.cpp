/*
 * Checks the folding of accented Latin letters to plain ASCII letters, both through RemoveAccents
 * and by looking into the static map behind it. The map goes from a one-character string to a
 * replacement of one or two letters; it is filled on first use and then shared by all tests in the
 * process. Tests that read the map therefore get it through a helper that triggers the filling,
 * and the test that alters an entry loads the table again at its end.
 */
#include "utils/datautils.h"

#include <gtest/gtest.h>

namespace
{
wxString U8(const char* text)
{
    return wxString::FromUTF8(text);
}

// Builds the one-character key for a code point, in the form the map uses.
wxString Char(wxUint32 code)
{
    return wxString(wxUniChar(code));
}

// Folding an empty text is enough to load the table, so a test can read the map even when it runs
// alone.
const wxGeneralPurposeStringHashMap& FilledMap()
{
    DataUtilities::RemoveAccents(wxString());
    return DataUtilities::sm_accentNormalizerHashMap;
}
}

TEST(AccentFolding, FoldsTextsAsExpected)
{
    struct Case
    {
        const char* text;
        // When set, folds that yield two letters are skipped and the others still apply: in
        // "Ærøskøbing" both ø become o while Æ stays.
        bool singleLettersOnly;
        const char* expected;
    };
    // Some rows pin irregular results: U+00D4 folds to O but its lower-case partner U+00F4 stays,
    // and the dotted capital İ turns into a lower-case i.
    const Case cases[] = {
        { u8"Crème Brûlée", false, "Creme Brulee" },
        { u8"Dvořák", false, "Dvorak" },
        { u8"Łódź", false, "Lodz" },
        { u8"Straße", false, "Strasse" },
        { u8"Œuvre", false, "OEuvre" },
        { u8"Ærøskøbing", false, "AEroskobing" },
        { u8"Straße", true, u8"Straße" },
        { u8"Œuvre", true, u8"Œuvre" },
        { u8"Ærøskøbing", true, u8"Æroskobing" },
        { u8"İstanbul", false, "istanbul" },
        { u8"\u00D4\u00F4", false, u8"O\u00F4" },
        { u8"\u01C5\u01C8\u01CB", false, "DzLjNj" },
        { u8"\u1E68", false, "SS" },
        { u8"\u1E68", true, u8"\u1E68" },
        // a decomposed letter: combining marks are not removed
        { u8"e\u0301", false, u8"e\u0301" },
        { "", false, "" },
        { "plain ASCII 123 !?", false, "plain ASCII 123 !?" },
        { u8"Ελληνικά кириллица", false, u8"Ελληνικά кириллица" },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(DataUtilities::RemoveAccents(U8(c.text), c.singleLettersOnly), U8(c.expected))
            << c.text << " single=" << c.singleLettersOnly;
    }
}

TEST(AccentFolding, TwoLetterFoldsLengthenTheTextByOnePerFold)
{
    // Five characters, of which all but x fold to two letters: ae, ue, ss, x, dz. That gives 9,
    // which is 5 + 4.
    const wxString text = U8(u8"æ\u1D6Bßx\u01F3");
    const wxString folded = DataUtilities::RemoveAccents(text);
    EXPECT_EQ(folded, "aeuessxdz");
    EXPECT_EQ(folded.length(), text.length() + 4);
}

TEST(AccentFolding, TableHasTheExpectedCounts)
{
    const wxGeneralPurposeStringHashMap& map = FilledMap();
    EXPECT_EQ(map.size(), 921u);
    size_t one = 0, two = 0;
    for (const auto& entry : map)
    {
        // Fatal, because the next check reads the first character of the key.
        ASSERT_EQ(entry.first.length(), 1u);
        EXPECT_GE(entry.first[0].GetValue(), 0xC0u) << entry.second;
        for (wxUniChar c : entry.second)
            EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
        // A replacement of any other length would be counted in neither total, so 887 + 34 = 921
        // also shows that there is none.
        if (entry.second.length() == 1)
            ++one;
        else if (entry.second.length() == 2)
            ++two;
    }
    EXPECT_EQ(one, 887u);
    EXPECT_EQ(two, 34u);
}

TEST(AccentFolding, ExceptionsAndOverridesAreKept)
{
    const wxGeneralPurposeStringHashMap& map = FilledMap();
    // These code points must have no entry at all, so such letters pass through RemoveAccents
    // unchanged.
    const wxUint32 excluded[] = { 0x00F4, 0x010C, 0x011D, 0x011F, 0x0121, 0x0123, 0x01DF, 0x01E7,
                                  0x01F5, 0x1E21, 0x1E28, 0x1E7A, 0x1EC6, 0x1EF0, 0x212A, 0x212B };
    for (wxUint32 code : excluded)
        EXPECT_TRUE(map.find(Char(code)) == map.end()) << std::hex << code;

    struct Fold
    {
        wxUint32 code;
        const char* replacement;
    };
    const Fold folds[] = {
        // case partners of left-out letters are folded
        { 0x00D4, "O" }, { 0x010D, "c" }, { 0x011C, "G" }, { 0x1E20, "G" },
        // overrides of the decomposition
        { 0x0130, "i" }, { 0x1E68, "SS" },
        // letters without a decomposition
        { 0x00D8, "O" }, { 0x0111, "d" }, { 0x0131, "i" }, { 0x0138, "k" }, { 0x017F, "s" },
        { 0x1D6B, "ue" }, { 0xA732, "AA" }, { 0x00DF, "ss" }, { 0x0238, "db" }, { 0x02A6, "ts" },
        { 0x1EFA, "LL" }, { 0xA7FF, "M" }, { 0x2C7F, "Z" }, { 0x2094, "e" },
        // title-case digraphs keep their case
        { 0x01C5, "Dz" }, { 0x01C8, "Lj" }, { 0x01CB, "Nj" }, { 0x01F2, "Dz" },
        // ordinary decompositions from each block
        { 0x00C5, "A" }, { 0x0159, "r" }, { 0x01D4, "u" }, { 0x1EA0, "A" }, { 0x1E9B, "s" },
        // neither decomposable nor listed
        { 0x01C4, "" }, { 0x01C7, "" },
    };
    for (const Fold& f : folds)
    {
        auto found = map.find(Char(f.code));
        // An empty replacement in a row means that the letter must be missing from the map.
        if (*f.replacement == '\0')
        {
            EXPECT_TRUE(found == map.end()) << std::hex << f.code;
            continue;
        }
        // Fatal, since the iterator is dereferenced next.
        ASSERT_TRUE(found != map.end()) << std::hex << f.code;
        EXPECT_EQ(found->second, f.replacement) << std::hex << f.code;
    }
}

TEST(AccentFolding, OtherScriptsMarksAndPunctuationAreNotInTheTable)
{
    const wxGeneralPurposeStringHashMap& map = FilledMap();
    // Both ends are included. U+00D7 and U+00F7, the multiplication and division signs, stand
    // alone because they sit among the Latin-1 letters that are folded.
    const std::pair<wxUint32, wxUint32> ranges[] = {
        { 0x0001, 0x00BF }, { 0x00D7, 0x00D7 }, { 0x00F7, 0x00F7 }, { 0x0300, 0x036F },
        { 0x0370, 0x03FF }, { 0x0400, 0x04FF }, { 0x2000, 0x206F }, { 0xFF00, 0xFFEF },
    };
    for (const auto& range : ranges)
        for (wxUint32 code = range.first; code <= range.second; ++code)
            EXPECT_TRUE(map.find(Char(code)) == map.end()) << std::hex << code;
}

TEST(AccentFolding, FirstCallFillsTheMapAndLaterCallsDoNotRefill)
{
    // A reference to the live map, not a copy, so the changes below affect what RemoveAccents
    // does.
    wxGeneralPurposeStringHashMap& map = DataUtilities::sm_accentNormalizerHashMap;
    // Earlier tests may have filled the map already; emptying it makes the next call load the
    // table.
    map.clear();
    EXPECT_EQ(DataUtilities::RemoveAccents(U8(u8"é")), "e");
    EXPECT_EQ(map.size(), 921u);

    // A changed entry survives the next call: the table is not loaded again.
    map[U8(u8"é")] = "X";
    EXPECT_EQ(DataUtilities::RemoveAccents(U8(u8"é")), "X");
    EXPECT_EQ(map.size(), 921u);

    // Filling again overwrites entries with the same key and adds none.
    DataUtilities::InitializeRemoveAccents();
    EXPECT_EQ(map.size(), 921u);
    EXPECT_EQ(DataUtilities::RemoveAccents(U8(u8"é")), "e");
}
