/*
 * Tests wildcard matching, the string parser, number-aware sorting and the mapping of help topic
 * ids between two versions of a header. Most tests are tables whose rows give an input and the
 * exact result. The sorter keeps its mode in static members, so tests that change it do so through
 * a guard object that puts the old values back. The mapping test writes small zip files to a
 * temporary folder and builds its tables from the headers in them.
 */
#include "utils/stringtools.h"

#include "support/testenv.h"
#include "utils/strings_testutil.h"

#include <gtest/gtest.h>

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

// Keeps the process-wide ordering mode as it was.
class SorterSettings
{
public:
    // The old values are saved in the initializer list, which runs before the body overwrites
    // them.
    SorterSettings(int ordering, bool fullPath)
        : m_ordering(wxStringSorter::sm_ordering), m_fullPath(wxStringSorter::sm_fullPath)
    {
        wxStringSorter::sm_ordering = ordering;
        wxStringSorter::sm_fullPath = fullPath;
    }
    // The destructor also runs when a failed ASSERT returns early, so later tests do not inherit
    // the mode.
    ~SorterSettings()
    {
        wxStringSorter::sm_ordering = m_ordering;
        wxStringSorter::sm_fullPath = m_fullPath;
    }

private:
    int m_ordering;
    bool m_fullPath;
};

// Writes each pair as a file name and its content. It gives up at the first entry that cannot be
// started.
bool MakeZip(const wxString& path, const std::vector<std::pair<const char*, std::string>>& entries)
{
    wxFFileOutputStream file(path);
    wxZipOutputStream zip(file);
    for (const auto& entry : entries)
    {
        if (!zip.PutNextEntry(entry.first))
            return false;
        zip.Write(entry.second.data(), entry.second.size());
    }
    // The zip stream is closed first because closing it writes the archive's directory into the
    // file stream.
    return zip.Close() && file.Close();
}

} // namespace

TEST(StringMatch, MatchesAnyPatternOfTheList)
{
    struct Case
    {
        const char* patterns;
        long flags;
        const char* text;
        bool matches;
    };
    // Flag 1 trims blanks around patterns and flag 2 gives a leading "!" its meaning; 3 is both.
    // The inversion covers the whole list: with "!*.bak | *.tmp", x.tmp is refused because it
    // matches the second pattern, and x.htm passes because it matches neither. An empty list
    // matches nothing, so a lone "!" matches everything. A backslash makes the next "*" literal.
    const Case cases[] = {
        { "*.htm|*.html", 0, "a.html", true },
        { "*.htm|*.html", 0, "a.txt", false },
        { "!*.bak | *.tmp", 3, "x.bak", false },
        { "!*.bak | *.tmp", 3, "x.tmp", false },
        { "!*.bak | *.tmp", 3, "x.htm", true },
        // without trimming the blanks belong to the patterns
        { "*.bak | *.tmp", 0, "x.tmp", false },
        // without flag 2 the "!" is part of the first pattern
        { "!*.bak", 1, "x.bak", false },
        { "!*.bak", 1, "!x.bak", true },
        { "", 0, "anything", false },
        { "!", 2, "anything", true },
        { "a\\*", 0, "a*", true },
        { "a\\*", 0, "ab", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(wxStringMatch(c.patterns, c.flags).Matches(c.text), c.matches)
            << c.patterns << " flags " << c.flags << " ~ " << c.text;
}

TEST(StringMatch, SeparatorsTrimmingAndCopies)
{
    wxStringMatch semicolons(wxT(" *.a ; *.b "), wxT(";"), true);
    EXPECT_EQ(qsJoin(semicolons.GetPatterns()), "*.a|*.b");
    EXPECT_TRUE(semicolons.Matches(wxT("x.b")));

    // an empty piece between separators counts, a trailing one does not
    wxStringMatch gaps(wxT("a||b|"), wxT("|"), false);
    // The pieces are "a", "" and "b". The empty pattern is the one that matches the empty text
    // below.
    EXPECT_EQ(gaps.GetPatterns().size(), 3u);
    EXPECT_TRUE(gaps.Matches(wxEmptyString));

    wxStringMatch inverted(wxT("!*.x"), 2L);
    wxStringMatch copy(wxT("q"), wxT(";"), false);
    copy.Copy(inverted);
    EXPECT_TRUE(copy.IsInverted());
    EXPECT_TRUE(copy.Matches(wxT("y")));
    // the copy keeps its own separator
    copy.Compile(wxT("*.a;*.b"), false);
    // Compile replaces the copied "*.x"; adding to it would give three patterns.
    EXPECT_EQ(copy.GetPatterns().size(), 2u);

    copy.Clear();
    EXPECT_TRUE(copy.GetPatterns().empty());
    EXPECT_FALSE(copy.IsInverted());
}

TEST(StringParser, TakesCharactersStringsAndSymbolsOffTheFront)
{
    wxStringParser parser(wxT("ab"));
    EXPECT_TRUE(parser.StartCharacterIs(L'a'));
    EXPECT_EQ(parser.GetFirst(), wxT('a'));
    EXPECT_EQ(parser.ConsumeFirst(), wxT('a'));
    EXPECT_EQ(parser.ConsumeFirst(), wxT('b'));
    // Taking a character from an exhausted parser yields the null character, again and again,
    // instead of failing.
    EXPECT_EQ(parser.ConsumeFirst(), wxUniChar(0));
    EXPECT_EQ(parser.GetFirst(), wxUniChar(0));
    EXPECT_FALSE(parser.StartCharacterIs(L'a'));

    struct Case
    {
        const char* text;
        bool symbol;
        const char* stop;
        const char* out;
        const char* rest;
    };
    // ConsumeString removes enclosing quotes, stops before a blank and leaves that blank in the
    // text. ConsumeSymbol skips leading blanks, keeps quotes and also takes the blank after the
    // symbol, so "   abc def" leaves "def". Stop characters stay in the rest in both. A backslash
    // disappears only in front of a quote: "a\b" is unchanged. A quote in the middle of an
    // unquoted word ends it and is consumed.
    const Case cases[] = {
        { "\"say \\\"hi\\\" now\" tail", false, "", "say \"hi\" now", " tail" },
        { "word more", false, "", "word", " more" },
        { "ab,cd", false, ",", "ab", ",cd" },
        { "ab\"cd", false, "", "ab", "cd" },
        { "end\\", false, "", "end\\", "" },
        { "a\\b", false, "", "a\\b", "" },
        { "   abc def", true, "", "abc", "def" },
        { "a\"b\" c", true, "", "a\"b\"", "c" },
        { "x\\\"y z", true, "", "x\"y", "z" },
        { "key=value", true, "=", "key", "=value" },
        { "", true, "", "", "" },
    };
    for (const Case& c : cases)
    {
        wxStringParser p(wxString::FromUTF8(c.text));
        // The old content shows that the output is overwritten, even when the parsed text is
        // empty.
        wxString out = wxT("stale");
        if (c.symbol)
            EXPECT_TRUE(p.ConsumeSymbol(out, c.stop));
        else
            EXPECT_TRUE(p.ConsumeString(out, c.stop));
        EXPECT_EQ(out, wxString::FromUTF8(c.out)) << c.text;
        EXPECT_EQ(p.GetText(), wxString::FromUTF8(c.rest)) << c.text;
    }

    wxStringParser spaces(wxT("  \tx"));
    // Only spaces are skipped here; the tab stays.
    spaces.ConsumeSpace();
    EXPECT_EQ(spaces.GetText(), wxT("\tx"));
}

TEST(StringSorter, SortsByNumbers)
{
    struct Case
    {
        int ordering;
        bool fullPath;
        std::vector<const char*> names;
        const char* sorted;
    };
    // Mode 0 leaves the order alone, 1 compares text, 2 leading digits and 3 the digits before the
    // extension. Text puts page10 before page2 because "1" sorts before "2", while mode 3 compares
    // 10 with 2. In the full path case 9 sorts before 10, although the folders 7 and 99 would give
    // the opposite order.
    const Case cases[] = {
        { 2, false, { "10-intro.htm", "9-setup.htm", "100-end.htm" }, "9-setup.htm|10-intro.htm|100-end.htm" },
        { 3, false, { "page10.htm", "page2.htm" }, "page2.htm|page10.htm" },
        { 1, false, { "page10.htm", "page2.htm" }, "page10.htm|page2.htm" },
        { 0, false, { "b", "a" }, "b|a" },
        // mixed: prefixes when both have one, else suffixes, else text
        { 4, false, { "b", "a" }, "a|b" },
        { 4, false, { "x3.htm", "x12.htm" }, "x3.htm|x12.htm" },
        // only the file-name part counts for full paths
        { 2, true, { "/d/7/10.htm", "/d/99/9.htm" }, "/d/99/9.htm|/d/7/10.htm" },
    };
    for (const Case& c : cases)
    {
        // Declared inside the loop, so each case restores the mode before the next one sets its
        // own.
        SorterSettings settings(c.ordering, c.fullPath);
        wxArrayString names = qsArray(c.names);
        wxStringSorter::Sort(names);
        EXPECT_EQ(qsJoin(names), c.sorted) << "ordering " << c.ordering;
    }
}

TEST(StringSorter, DigitRunsAndEqualNumbers)
{
    EXPECT_EQ(wxStringSorter::GetPrefix(wxT("012abc3")), wxT("012"));
    EXPECT_EQ(wxStringSorter::GetSuffix(wxT("a.b12.htm")), wxT("12"));
    EXPECT_EQ(wxStringSorter::GetSuffix(wxT("page7")), wxT("7"));
    EXPECT_EQ(wxStringSorter::GetSuffix(wxT("page.htm")), wxEmptyString);

    SorterSettings prefix(2, false);
    // Both prefixes have the value 5, and the remaining text does not break the tie.
    EXPECT_EQ(wxStringSorter::Cmp(wxT("5a"), wxT("05b")), 0);
    EXPECT_EQ(wxStringSorter::Cmp(wxT("x"), wxT("1")), -1);
    // runs too long for an int keep their order instead of wrapping round
    EXPECT_EQ(wxStringSorter::Cmp(wxT("99999999999999999999-a"), wxT("1-b")), 1);
    // 4294967297 is 2^32 + 1 and would become 1 in 32 bits, making the two names equal; -1 shows
    // that it still counts as larger.
    EXPECT_EQ(wxStringSorter::Cmp(wxT("1-b"), wxT("4294967297-a")), -1);
    EXPECT_FALSE(wxStringSorter::GetFullPath());
}

TEST(HelpTopicMapping, ReadsTopicLines)
{
    struct Case
    {
        const char* line;
        bool ok;
        const char* name;
        int id;
    };
    // The word "#define" must be followed by a space, as a tab is refused. A value that is not a
    // number still succeeds with id 0, and one too large for an int stops at 2147483647.
    const Case cases[] = {
        { "#define intro 10", true, "intro", 10 },
        { "#define   spaced    42  extra words", true, "spaced", 42 },
        { "#define notnumber abc", true, "notnumber", 0 },
        { "#define big 99999999999", true, "big", 2147483647 },
        { "intro 10", false, "", 0 },
        { "#define\tintro\t10", false, "", 0 },
    };
    for (const Case& c : cases)
    {
        wxString name;
        // No case expects -7, so an id that was never written would show up.
        int id = -7;
        EXPECT_EQ(wxHelpTopicMapping::ReadTopic(c.line, name, id), c.ok) << c.line;
        if (c.ok)
        {
            EXPECT_EQ(name, c.name) << c.line;
            EXPECT_EQ(id, c.id) << c.line;
        }
    }
}

TEST(HelpTopicMapping, MapsOldIdsToNewOnes)
{
    qsTempDir dir;
    // The blank line and "only two" are not definitions and must be skipped without ending the
    // read, since "gone" comes after them.
    ASSERT_TRUE(MakeZip(dir.File(wxT("old.zip")),
                        { { "old.h", "#define intro 5\n\n#define setup 6\nonly two\n#define gone 7\n" } }));
    ASSERT_TRUE(MakeZip(dir.File(wxT("new.zip")),
                        { { "new.h", "#define setup 18\n#define intro 17\n#define fresh 30\n" } }));

    wxHelpTopicMapping mapping;
    EXPECT_FALSE(mapping.IsValid());
    // Without a valid mapping an id comes back unchanged, whereas a valid one answers -1 for a
    // topic that has no new id.
    EXPECT_EQ(mapping.MapTopic(5), 5);

    // Ids are paired by topic name, so the different order in the new header does not matter:
    // intro links 5 to 17 and setup links 6 to 18.
    ASSERT_TRUE(mapping.CreateMapping(dir.Path(), wxT("old.zip"), wxT("new.zip"), wxT("old.h"),
                                      wxT("new.h"), wxT("guide")));
    EXPECT_TRUE(mapping.IsValid());
    EXPECT_EQ(mapping.MapTopic(5), 17);
    EXPECT_EQ(mapping.MapTopic(6), 18);
    EXPECT_EQ(mapping.MapTopic(7), -1);
    // names come from the new list when there is one
    EXPECT_EQ(mapping.GetTopic(wxT("intro")), 17);
    EXPECT_EQ(mapping.GetTopic(wxT("fresh")), 30);
    EXPECT_EQ(mapping.GetTopic(wxT("gone")), -1);
    EXPECT_EQ(mapping.GetBookForTopic(30), wxT("guide"));
    // Books are recorded for the new ids, and 5 is only an old one.
    EXPECT_EQ(mapping.GetBookForTopic(5), wxEmptyString);

    mapping.Clear();
    EXPECT_FALSE(mapping.IsValid());
    EXPECT_EQ(mapping.GetTopic(wxT("intro")), -1);

    // without a new list the old names and ids are recorded, nothing mapped
    ASSERT_TRUE(mapping.CreateMapping(dir.Path(), wxT("old.zip"), wxEmptyString, wxT("old.h"),
                                      wxEmptyString, wxEmptyString));
    EXPECT_EQ(mapping.GetTopic(wxT("gone")), 7);
    EXPECT_EQ(mapping.GetBookForTopic(7), wxEmptyString);
    EXPECT_EQ(mapping.MapTopic(6), 6);

    // a missing old list fails; a missing new list falls back to the old one
    wxHelpTopicMapping other;
    EXPECT_FALSE(other.CreateMapping(dir.Path(), wxT("old.zip"), wxT("new.zip"), wxT("nosuch.h"),
                                     wxT("new.h"), wxT("guide")));
    EXPECT_TRUE(other.CreateMapping(dir.Path(), wxT("old.zip"), wxT("new.zip"), wxT("old.h"),
                                    wxT("nosuch.h"), wxT("book")));
    // CreateMapping succeeded, yet there is nothing to map with; callers have to ask IsValid to
    // tell the two apart.
    EXPECT_FALSE(other.IsValid());
    EXPECT_EQ(other.GetBookForTopic(6), wxT("book"));
}
