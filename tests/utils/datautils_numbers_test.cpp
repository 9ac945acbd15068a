/*
 * Checks how DataUtilities reads, rounds, compares and formats numbers, and how it makes
 * identifiers, list numerals and ISO dates. Two tests need a fresh process: they run this same
 * executable again through qsRunProgram, with a filter that picks one DISABLED_ test, and then
 * examine the child's output. Renaming such a test means changing the filter string too, or the
 * child will run nothing.
 */
#include "utils/datautils.h"

#include "support/testenv.h"

#include <gtest/gtest.h>

#include <wx/datetime.h>
#include <wx/regex.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>

TEST(DataUtilitiesNumbers, ReadsDecimalsWithEitherMark)
{
    struct Case
    {
        const char* text;
        double expected;
    };
    // The whole part ends at the first mark and the fraction starts after the last, so "1,234.5"
    // gives 1.5 and "1.2.3" gives 1.3. Letters are skipped instead of ending the number: "1.5e3"
    // is 1.53, not 1500. "-0.5" guards the sign when the whole part is zero.
    const Case cases[] = {
        { "3,25", 3.25 }, { "12", 12 },      { "-1.5", -1.5 }, { "-0.5", -0.5 }, { " -0,25", -0.25 },
        { ".5", 0.5 },    { "1.2.3", 1.3 },  { "abc", 0 },     { "1,234.5", 1.5 }, { "1.5e3", 1.53 },
        { "", 0 },
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(DataUtilities::LocaleIndependentStringToDouble(c.text), c.expected) << c.text;
    EXPECT_EQ(DataUtilities::NormalizeDecimal(wxT("1,5,6")), wxT("1.5.6"));
}

TEST(DataUtilitiesNumbers, RoundsHalvesUpward)
{
    struct Case
    {
        double value;
        int places;
        double expected;
    };
    // Ties go towards positive infinity, so -2.5 gives -2. A negative number of places acts like
    // 0. 1.005 rounds down because the nearest double lies slightly below it.
    const Case cases[] = {
        { 1.25, 1, 1.3 }, { 7.5, 0, 8 }, { 12.7, -1, 13 }, { 1.005, 2, 1.0 },
        { 2.5, 0, 3 },    { -2.5, 0, -2 }, { 3.14159, 3, 3.142 },
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(DataUtilities::Round(c.value, c.places), c.expected)
            << c.value << " places " << c.places;
}

TEST(DataUtilitiesNumbers, ComparesAndConvertsArrays)
{
    // The tolerance is inclusive: a difference of exactly 2 still counts as equal.
    EXPECT_TRUE(DataUtilities::ApproxEq(3, 5, 2));
    EXPECT_FALSE(DataUtilities::ApproxEq(3, 6, 2));
    // the difference of far-apart values must not overflow into a small one
    EXPECT_FALSE(DataUtilities::ApproxEq(-2147483647 - 1, 2147483647, 10));

    wxArrayInt a;
    a.Add(1);
    a.Add(-2);
    wxArrayInt b(a);
    EXPECT_TRUE(DataUtilities::Eq(a, b));
    b.Add(3);
    EXPECT_FALSE(DataUtilities::Eq(a, b));
    // Restores equal lengths, so that the next comparison can fail only on an element's value.
    b = a;
    b[1] = 2;
    EXPECT_FALSE(DataUtilities::Eq(a, b));

    // Only b was altered above, so a still holds 1 and -2.
    const wxArrayString texts = DataUtilities::IntegerArrayToStringArray(a);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], wxT("-2"));
    wxArrayString mixed;
    // Leading digits count and the rest is dropped; text without any gives 0 and still fills its
    // slot, which keeps the two arrays aligned.
    mixed.Add(wxT("12abc"));
    mixed.Add(wxT("x"));
    const wxArrayInt values = DataUtilities::StringArrayToIntegerArray(mixed);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0], 12);
    EXPECT_EQ(values[1], 0);
}

TEST(DataUtilitiesNumbers, ReadsTruthValuesAndLongs)
{
    for (const char* yes : { "YES", "True", "1", "yes" })
        EXPECT_TRUE(DataUtilities::StringToBool(yes)) << yes;
    for (const char* no : { "y", "on", "2", "", "false" })
        EXPECT_FALSE(DataUtilities::StringToBool(no)) << no;
    // This value does not fit in 32 bits, so it shows that the full width of long is read.
    EXPECT_EQ(DataUtilities::StringToLong(wxT("-123456789012")), -123456789012L);
    EXPECT_TRUE(DataUtilities::HeapCheck());
}

TEST(DataUtilitiesNumbers, WritesHexadecimalDigits)
{
    // The third element is a sentinel: DecToHex must write two digits and no terminator.
    char buffer[3] = { 'x', 'x', 'x' };
    DataUtilities::DecToHex(171, buffer);
    EXPECT_EQ(buffer[0], 'A');
    EXPECT_EQ(buffer[1], 'B');
    EXPECT_EQ(buffer[2], 'x');

    EXPECT_EQ(DataUtilities::DecToHex4(4660), wxT("1234"));
    EXPECT_EQ(DataUtilities::DecToHex4(255), wxT("00FF"));
    EXPECT_EQ(DataUtilities::DecToHex4(65535), wxT("FFFF"));
}

TEST(DataUtilitiesNumbers, GeneratesVersionFourIdentifiers)
{
    // The third group must start with 4, the version, and the fourth with 8, 9, a or b, the
    // variant. 32 digits and 4 hyphens make the 36 characters checked below.
    const wxRegEx layout(wxT("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"),
                         wxRE_EXTENDED);
    ASSERT_TRUE(layout.IsValid());
    std::set<wxString> seen;
    for (int i = 0; i < 200; ++i)
    {
        const wxString id = DataUtilities::GenerateUUID();
        EXPECT_EQ(id.length(), 36u);
        EXPECT_TRUE(layout.Matches(id)) << id;
        EXPECT_TRUE(DataUtilities::IsValidUUID(id)) << id;
        seen.insert(id);
    }
    // The set drops repeats, so 200 entries mean that no identifier came twice.
    EXPECT_EQ(seen.size(), 200u);
}

// Prints one identifier; run in child processes by the test below.
TEST(DataUtilitiesNumbers, DISABLED_PrintsOneIdentifier)
{
    // The "ID:" marker lets the parent find the identifier among the test runner's own output. The
    // cast is needed because printf cannot take the buffer object that utf8_str() returns.
    std::printf("ID:%s\n", static_cast<const char*>(DataUtilities::GenerateUUID().utf8_str()));
}

TEST(DataUtilitiesNumbers, IdentifiersDifferBetweenRuns)
{
    // An unseeded generator gives the same identifier first in every process.
    auto firstIdOfARun = []() {
        std::string out;
        qsRunProgram({ "/proc/self/exe", "--gtest_also_run_disabled_tests",
                       "--gtest_filter=DataUtilitiesNumbers.DISABLED_PrintsOneIdentifier" },
                     &out);
        const size_t at = out.find("ID:");
        // An empty result makes the length assertions below fail, so two failed runs are not
        // mistaken for identifiers.
        return at == std::string::npos ? std::string() : out.substr(at + 3, 36);
    };
    const std::string first = firstIdOfARun();
    const std::string second = firstIdOfARun();
    ASSERT_EQ(first.size(), 36u);
    ASSERT_EQ(second.size(), 36u);
    EXPECT_NE(first, second);
}

TEST(DataUtilitiesNumbers, ValidatesAndMakesRandomHexNumbers)
{
    // IsValidUUID looks at characters, not at layout or length; even empty text passes. This is
    // why the generator test also matches a pattern.
    EXPECT_TRUE(DataUtilities::IsValidUUID(wxT("hello-world")));
    EXPECT_TRUE(DataUtilities::IsValidUUID(wxEmptyString));
    EXPECT_FALSE(DataUtilities::IsValidUUID(wxT("a b")));
    EXPECT_FALSE(DataUtilities::IsValidUUID(wxT("{x}")));

    const wxRegEx upperHex(wxT("^[0-9A-F]{8}$"), wxRE_EXTENDED);
    // The argument counts groups of four digits, so 2 gives eight.
    const wxString hex = DataUtilities::GenerateRandomHexNumber(2);
    EXPECT_TRUE(upperHex.Matches(hex)) << hex;
    EXPECT_EQ(DataUtilities::GenerateRandomHexNumber(0), wxEmptyString);
    EXPECT_EQ(DataUtilities::GenerateRandomHexNumber(-3), wxEmptyString);
}

TEST(DataUtilitiesNumbers, NumbersListsWithLettersAndRomanNumerals)
{
    // Letters cover 1 to 26 only; 27 does not continue with "aa".
    EXPECT_EQ(DataUtilities::ConvertNumberToLetter(1), wxT("a"));
    EXPECT_EQ(DataUtilities::ConvertNumberToLetter(26), wxT("z"));
    EXPECT_EQ(DataUtilities::ConvertNumberToLetter(27), wxEmptyString);
    EXPECT_EQ(DataUtilities::ConvertNumberToLetter(0), wxEmptyString);

    struct Case
    {
        int n;
        const char* numeral;
    };
    // 1994 splits into 1000 + 900 + 90 + 4, M CM XC IV. Thousands simply repeat, so 4000 is
    // "MMMM". 0 and -5 give "0", but -1 is reserved, as shown below.
    const Case cases[] = { { 1994, "MCMXCIV" }, { 4, "IV" },  { 0, "0" },     { -5, "0" },
                           { 4000, "MMMM" },    { 9, "IX" },  { 3888, "MMMDCCCLXXXVIII" } };
    for (const Case& c : cases)
        EXPECT_EQ(DataUtilities::ConvertNumberToRomanNumeral(c.n), c.numeral) << c.n;
    // -1 empties the tables; the next call fills them again
    EXPECT_EQ(DataUtilities::ConvertNumberToRomanNumeral(-1), wxEmptyString);
    EXPECT_EQ(DataUtilities::ConvertNumberToRomanNumeral(14), wxT("XIV"));
}

// Run in a child process: the toolkit keeps the time zone it saw first.
TEST(DataUtilitiesNumbers, DISABLED_FormatsIsoDateTimesOneHourEast)
{
    // POSIX offsets count westward, so "XST-1" is one hour ahead of UTC: 14:05:09 local is
    // 13:05:09Z. It must be set before the first wxDateTime is used.
    setenv("TZ", "XST-1", 1);
    tzset();
    const wxDateTime moment(1, wxDateTime::Mar, 2024, 14, 5, 9);
    EXPECT_EQ(DataUtilities::FormatISODateTime(moment), wxT("2024-03-01 14:05:09"));
    EXPECT_EQ(DataUtilities::FormatISODateTTime(moment), wxT("2024-03-01T14:05:09"));
    EXPECT_EQ(DataUtilities::FormatISODateTimeUTC(moment), wxT("2024-03-01T13:05:09Z"));
}

TEST(DataUtilitiesNumbers, FormatsIsoDateTimesInLocalTimeAndUtc)
{
    std::string out;
    const int status =
        qsRunProgram({ "/proc/self/exe", "--gtest_also_run_disabled_tests",
                       "--gtest_filter=DataUtilitiesNumbers.DISABLED_FormatsIsoDateTimesOneHourEast" },
                     &out);
    EXPECT_EQ(status, 0) << out;
    // A filter that matches no test can also exit with 0, so the runner's summary is needed to
    // prove that the child's test ran.
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}
