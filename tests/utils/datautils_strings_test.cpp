/*
 * Checks the text and string-array helpers of DataUtilities: stripping, searching, wildcards,
 * splitting and joining, escaping and sorting keys. Some helpers return a new value while others
 * change their argument in place, and the tests for the latter build a fresh variable first.
 * Results that are arrays are flattened by qsJoin with "|" between elements, so an empty element
 * shows up as two adjacent bars or as a bar at the edge.
 */
#include "utils/datautils.h"

#include "utils/strings_testutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Decodes a literal as UTF-8 whatever the current locale is; the no-break spaces, curly quotes and
// accented letters below depend on it.
wxString U8(const char* text)
{
    return wxString::FromUTF8(text);
}

} // namespace

TEST(DataUtilitiesStrings, StripWhitespaceRemovesTheChosenSides)
{
    struct Case
    {
        const char* text;
        int sides;
        bool lineEndsOnly;
        const char* expected;
    };
    // The sides are bits: 1 is the left, 2 the right, 3 both, and 0 leaves the text alone. The
    // no-break space counts as whitespace, except when only line ends may go.
    const Case cases[] = {
        { "\t x\n\u00A0", 3, false, "x" },
        { "\t x\n\u00A0", 1, false, "x\n\u00A0" },
        { "\t x\n\u00A0", 2, false, "\t x" },
        { "\t x\n\u00A0", 0, false, "\t x\n\u00A0" },
        // the tab is no line end, and the no-break space ends the trailing run
        { "\t x\n\u00A0", 3, true, "\t x\n\u00A0" },
        { "x\r\n", 3, true, "x" },
        { " \t\r\n ", 3, false, "" },
        { "", 3, false, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataUtilities::StripWhitespace(U8(c.text), c.sides, c.lineEndsOnly), U8(c.expected))
            << c.text << " sides " << c.sides;
}

TEST(DataUtilitiesStrings, GetAndStripWhitespaceReturnsEveryRemovedCharacterOnce)
{
    struct Case
    {
        const char* text;
        int sides;
        const char* left;
        const char* removed;
    };
    // Removed characters come back with the trailing run first: " a\n" gives "\n " and not " \n".
    // Text made only of spaces is used up by one side, so two spaces return two, not four.
    const Case cases[] = {
        { " a\n", 3, "a", "\n " },
        { " a\n", 1, "a\n", " " },
        { " a\n", 2, " a", "\n" },
        { "  ", 3, "", "  " },
        { "a", 3, "a", "" },
    };
    for (const Case& c : cases)
    {
        // The call strips its argument in place, so the remaining text is checked after the
        // returned one.
        wxString text = U8(c.text);
        EXPECT_EQ(DataUtilities::GetAndStripWhitespace(text, c.sides), U8(c.removed)) << c.text;
        EXPECT_EQ(text, U8(c.left)) << c.text;
    }
}

TEST(DataUtilitiesStrings, NormaliseAndRemoveBadCharacters)
{
    // The literal is split after \x1D because a hexadecimal escape takes in all digits that
    // follow, and the "e" would become part of it.
    const wxString odd = U8("a\tb\nc\rd\x1D" "e\u00A0f");
    wxString normal = DataUtilities::NormaliseWhitespace(odd);
    EXPECT_EQ(normal, U8("a b c d e f"));
    // Whitespace is replaced one for one, so positions found in the normalised text are valid in
    // the original too.
    EXPECT_EQ(normal.length(), odd.length());

    wxString bad = U8("x\x1Dy\x1D\x1D");
    DataUtilities::RemoveBadCharacters(bad);
    EXPECT_EQ(bad, wxT("xy"));
}

TEST(DataUtilitiesStrings, StringToLinesCutsAtLineFeedsOnly)
{
    // The carriage return stays with its line, and a final line feed ends the last line without
    // opening another. A lone "\n" is therefore one empty line, whereas empty text has none.
    EXPECT_EQ(qsJoin(DataUtilities::StringToLines(wxT("a\r\nb\n"))), "a\r|b");
    EXPECT_EQ(qsJoin(DataUtilities::StringToLines(wxT("a\n\nb"))), "a||b");
    EXPECT_TRUE(DataUtilities::StringToLines(wxEmptyString).empty());
    EXPECT_EQ(DataUtilities::StringToLines(wxT("\n")).size(), 1u);
}

TEST(DataUtilitiesStrings, MatchStringFindsWholeWords)
{
    struct Case
    {
        const char* text;
        const char* sought;
        bool wholeWord;
        bool matchCase;
        bool found;
        int position;
    };
    // A whole word needs a boundary on both sides. In "cats cat" the hit at 0 is followed by "s",
    // so the search goes on to 5; a full stop counts as a boundary.
    const Case cases[] = {
        { "cats cat", "cat", true, true, true, 5 },
        { "concatenate", "cat", true, true, false, -1 },
        { "cat", "at", true, true, false, -1 },
        { "cat.", "cat", true, true, true, 0 },
        { "", "cat", true, true, false, -1 },
        // overlapping occurrences are examined too
        { "aaa a", "a", true, true, true, 4 },
        { "concatenate", "cat", false, true, true, 3 },
        { "dog", "cat", false, true, false, -1 },
        { "The CAT sat", "cat", true, false, true, 4 },
        { "The CAT sat", "cat", true, true, false, -1 },
    };
    for (const Case& c : cases)
    {
        // 99 is no expected position, so a successful call that leaves the output unset is
        // noticed.
        int position = 99;
        EXPECT_EQ(DataUtilities::MatchString(U8(c.text), U8(c.sought), c.wholeWord, c.matchCase,
                                             &position),
                  c.found)
            << c.text << " / " << c.sought;
        if (c.found)
        {
            EXPECT_EQ(position, c.position) << c.text << " / " << c.sought;
        }
    }
    // The last two arguments are optional; a caller may ask just whether the word occurs.
    EXPECT_TRUE(DataUtilities::MatchString(wxT("a cat"), wxT("cat"), true));
}

TEST(DataUtilitiesStrings, MatchesWildHonoursEscapes)
{
    struct Case
    {
        const char* pattern;
        const char* text;
        bool matches;
    };
    // After C++ unescaping, "a\\*b" is a\*b, where the backslash makes the star literal. Letters
    // must match in case, and "*" accepts empty text.
    const Case cases[] = {
        { "a\\*b", "a*b", true },   { "a\\*b", "axb", false }, { "a*b", "a*b", true },
        { "a*b", "axxb", true },    { "a?b", "axb", true },    { "a\\?b", "axb", false },
        { "a\\?b", "a?b", true },   { "*.htm", "x.HTM", false }, { "*", "", true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataUtilities::MatchesWild(U8(c.pattern), U8(c.text)), c.matches)
            << c.pattern << " ~ " << c.text;
}

TEST(DataUtilitiesStrings, FindFromSearchesFromTheStart)
{
    struct Case
    {
        const char* text;
        int start;
        const char* sought;
        int expected;
    };
    // A start at or past the end finds nothing, not even empty text: ("abc", 3, "") gives -1,
    // while start 1 gives 1. Results count from the beginning of the text, not from the start
    // position.
    const Case cases[] = {
        { "abc", 0, "bc", 1 }, { "abc", 2, "bc", -1 }, { "abc", 1, "", 1 }, { "abc", 3, "", -1 },
        { "abc", 7, "a", -1 }, { "", 0, "", -1 },
        // a negative start is taken as the beginning, never read before it
        { "abc", -5, "a", 0 }, { "abc", -1, "", 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataUtilities::FindFrom(U8(c.text), c.start, U8(c.sought)), c.expected)
            << c.text << " from " << c.start << " for " << c.sought;
}

TEST(DataUtilitiesStrings, CountsAndLooksUpArrayElements)
{
    EXPECT_EQ(DataUtilities::Freq(wxT("banana"), wxT('a')), 3);
    EXPECT_EQ(DataUtilities::Freq(wxEmptyString, wxT('a')), 0);

    const wxArrayString words = qsArray({ "Foo", "bar" });
    // The result is the index of an element found inside the text, not a count, so 0 is a hit and
    // -1 a miss.
    EXPECT_EQ(DataUtilities::ArrayElementsInString(wxT("a bar here"), words), 1);
    EXPECT_EQ(DataUtilities::ArrayElementsInString(wxT("FOO"), words), -1);
    EXPECT_EQ(DataUtilities::ArrayElementsInString(wxT("FOO"), words, true), 0);
    // Empty text is contained in anything, so an empty element matches whenever those before it do
    // not.
    EXPECT_EQ(DataUtilities::ArrayElementsInString(wxT("x"), qsArray({ "y", "" })), 1);

    EXPECT_EQ(DataUtilities::FindCaseInsensitive(words, wxT("BAR")), 1);
    EXPECT_EQ(DataUtilities::FindCaseInsensitive(words, wxT("baz")), -1);
}

TEST(DataUtilitiesStrings, JoinsAndSplits)
{
    // An empty first element leaves no separator behind, while one in the middle does. Joining and
    // splitting again can therefore lose an element.
    EXPECT_EQ(DataUtilities::ArrayToString(qsArray({ "", "a", "b" }), wxT(",")), wxT("a,b"));
    EXPECT_EQ(DataUtilities::ArrayToString(qsArray({ "a", "", "b" }), wxT(",")), wxT("a,,b"));
    EXPECT_EQ(DataUtilities::ArrayToString(wxArrayString(), wxT(",")), wxEmptyString);

    // The second argument is a set of single separators, and pieces are trimmed. SplitString below
    // takes its separator as one whole string instead.
    EXPECT_EQ(qsJoin(DataUtilities::StringToArray(wxT(" a , b;;c "), wxT(",;"))), "a|b||c");

    struct Case
    {
        const char* text;
        const char* separator;
        const char* pieces;
        size_t count;
    };
    // Empty pieces are kept at the front and in the middle but not at the end: ",a,,b," has four
    // separators and gives four pieces, not five.
    const Case cases[] = {
        { "a--b", "--", "a|b", 2 },
        { ",a,,b,", ",", "|a||b", 4 },
        { "", ",", "", 0 },
        { "abc", ";", "abc", 1 },
        // an empty separator cannot split; the call still ends
        { "abc", "", "abc", 1 },
    };
    for (const Case& c : cases)
    {
        const wxArrayString pieces = DataUtilities::SplitString(U8(c.text), U8(c.separator));
        // The count is checked separately because no pieces and one empty piece both join to "".
        EXPECT_EQ(pieces.size(), c.count) << c.text;
        EXPECT_EQ(qsJoin(pieces), c.pieces) << c.text;
    }
}

TEST(DataUtilitiesStrings, ArraySetOperations)
{
    wxArrayString dest = qsArray({ "a" });
    // Elements are compared with those merged a moment ago as well, so the second "b" is dropped;
    // "A" differs from "a" and stays. First appearances set the order.
    DataUtilities::MergeArrays(dest, qsArray({ "b", "a", "b", "A" }));
    EXPECT_EQ(qsJoin(dest), "a|b|A");

    wxArrayString dupes = qsArray({ "b", "a", "b", "A" });
    DataUtilities::RemoveDuplicates(dupes);
    EXPECT_EQ(qsJoin(dupes), "b|a|A");

    wxArrayString appended = qsArray({ "x" });
    // Unlike MergeArrays, appending keeps repeats.
    DataUtilities::AppendArray(appended, qsArray({ "x", "y" }));
    EXPECT_EQ(qsJoin(appended), "x|x|y");

    EXPECT_EQ(qsJoin(DataUtilities::ReverseArray(qsArray({ "1", "2", "3" }))), "3|2|1");
    EXPECT_TRUE(DataUtilities::ReverseArray(wxArrayString()).empty());
}

TEST(DataUtilitiesStrings, EscapesTextForHtmlAndAddresses)
{
    // Existing entities are not recognised, so "&amp;" is escaped once more. Double quotes pass
    // through.
    EXPECT_EQ(DataUtilities::TextToHTML(wxT("<a href=\"x\">&amp;</a>")),
              wxT("&lt;a href=\"x\"&gt;&amp;amp;&lt;/a&gt;"));

    struct Case
    {
        const char* text;
        const char* escaped;
        const char* escaped2;
    };
    // The two forms differ in that EscapeText2 leaves spaces and the non-ASCII characters tried
    // here as they are. The percent sign of the input becomes "%25", but those that the escaping
    // inserts are not escaped again.
    const Case cases[] = {
        { "a b!", "a%20b%21", "a b%21" },
        { "100% sure?", "100%25%20sure%3F", "100%25 sure%3F" },
        { "\u2019", "%E22019", "\u2019" },
        { "\u00E9", "%E9", "\u00E9" },
        { "#:&!$'()*+,/;=?@[]\"", "%23%3A%26%21%24%27%28%29%2A%2B%2C%2F%3B%3D%3F%40%5B%5D%22",
          "%23%3A%26%21%24%27%28%29%2A%2B%2C%2F%3B%3D%3F%40%5B%5D%22" },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(DataUtilities::EscapeText(U8(c.text)), U8(c.escaped)) << c.text;
        EXPECT_EQ(DataUtilities::EscapeText2(U8(c.text)), U8(c.escaped2)) << c.text;
    }
}

TEST(DataUtilitiesStrings, CharacterClassesAndCase)
{
    EXPECT_TRUE(DataUtilities::IsAllDigits(wxT("0123")));
    // Empty text contains no offending character, so it passes; a caller that needs a number must
    // test for emptiness itself.
    EXPECT_TRUE(DataUtilities::IsAllDigits(wxEmptyString));
    EXPECT_FALSE(DataUtilities::IsAllDigits(wxT("12a")));
    EXPECT_TRUE(DataUtilities::IsAllAlpha(wxT("abcXYZ")));
    EXPECT_FALSE(DataUtilities::IsAllAlpha(wxT("ab1")));

    wxString zeros = wxT("000120");
    DataUtilities::TrimLeadingZeroes(zeros);
    EXPECT_EQ(zeros, wxT("120"));
    // Nothing protects the last zero: "000" becomes empty, not "0".
    zeros = wxT("000");
    DataUtilities::TrimLeadingZeroes(zeros);
    EXPECT_EQ(zeros, wxEmptyString);

    // A space, hyphen or slash starts a new word, but an apostrophe or a digit does not, hence
    // "O'neil" and "3rd".
    EXPECT_EQ(DataUtilities::MakeTitleCase(wxT("hELLO wORLD-wide/web o'neil 3rd")),
              wxT("Hello World-Wide/Web O'neil 3rd"));

    // Repeated spaces add nothing, digits may serve as initials, and a word with neither letter
    // nor digit is passed over.
    EXPECT_EQ(DataUtilities::GetInitialsForName(wxT(" ada  lovelace")), wxT("AL"));
    EXPECT_EQ(DataUtilities::GetInitialsForName(wxT("3rd street")), wxT("3S"));
    EXPECT_EQ(DataUtilities::GetInitialsForName(wxT("- x")), wxT("X"));

    // Quotes, commas and semicolons vanish but spaces stay, so the result keeps the space that
    // stood before the final quotes.
    EXPECT_EQ(DataUtilities::RemoveUnwantedCharactersForSorting(
                  U8("\u201CDon\u2019t\u201D, they said; \u00ABok\u00BB \"'")),
              wxT("Dont they said ok "));
}

TEST(DataUtilitiesStrings, CutsAtACharacterOnlyWhenPresent)
{
    struct Case
    {
        const char* text;
        wchar_t ch;
        const char* beforeFirst;
        const char* beforeLast;
        const char* afterFirst;
        const char* afterLast;
    };
    // When the character is absent, all four return the whole text. When it is the entire text,
    // all four return empty text, so an empty result means that the character was there, unless
    // the input was empty.
    const Case cases[] = {
        { "a.b.c", L'.', "a", "a.b", "b.c", "c" },
        { "abc", L'x', "abc", "abc", "abc", "abc" },
        { ".", L'.', "", "", "", "" },
    };
    for (const Case& c : cases)
    {
        const wxUniChar ch(c.ch);
        EXPECT_EQ(DataUtilities::BeforeFirstIfPresent(U8(c.text), ch), U8(c.beforeFirst));
        EXPECT_EQ(DataUtilities::BeforeLastIfPresent(U8(c.text), ch), U8(c.beforeLast));
        EXPECT_EQ(DataUtilities::AfterFirstIfPresent(U8(c.text), ch), U8(c.afterFirst));
        EXPECT_EQ(DataUtilities::AfterLastIfPresent(U8(c.text), ch), U8(c.afterLast));
    }
}
