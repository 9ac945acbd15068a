/*
 * Checks the lookup tables of wxEncodingEnumerator: Windows charsets, Windows languages, the font
 * mapper's encodings and the code page that belongs to a language. The charset and language tables
 * are state shared by the whole process, filled once by a wxModule, and a row number is the key
 * that ties a name to its codes. Tests that empty the tables must fill them again before they end,
 * because the others expect them to be ready. Failed lookups answer -1 or empty text, except for
 * encoding names, which fall back to index 0.
 */
#include "utils/encodings.h"

#include <gtest/gtest.h>
#include <wx/fontmap.h>
#include <wx/log.h>
#include <wx/strconv.h>

// The toolkit's start-up runs the module, so the tables are filled here.

TEST(WindowsCharsets, ModuleFillsTheTableAtStartUp)
{
    // The lists must be equally long, since one row number is used to index all of them. Adding a
    // row to a table means updating these counts.
    EXPECT_EQ(wxEncodingEnumerator::GetWindowsCharsetCount(), 16u);
    EXPECT_EQ(wxEncodingEnumerator::GetWindowsLanguageCount(), 211u);
    EXPECT_EQ(wxEncodingEnumerator::GetWindowsCharsetNames().size(), 16u);
    EXPECT_EQ(wxEncodingEnumerator::GetWindowsCharsetCodes().size(), 16u);
    EXPECT_EQ(wxEncodingEnumerator::GetWindowsLanguageNames().size(), 211u);
    EXPECT_EQ(wxEncodingEnumerator::GetWindowsLanguageISOCodes().size(), 211u);
    EXPECT_EQ(wxEncodingEnumerator::GetWindowsLanguageCodes().size(), 211u);
}

TEST(WindowsCharsets, RowsAreFoundByNameAndCode)
{
    // The two row fields differ only where several rows share a code.
    struct Case
    {
        const char* name;
        int code;
        int row;            // row found by name
        int rowByCode;      // row found by code
        const char* encoding;
    };
    // Rows are fixed by position, so inserting one shifts those after it. Code 0 stands in rows 0
    // and 4; the search stops at the first, which is why "ANSI" gets the encoding of UTF-8.
    const Case cases[] = {
        { "UTF-8", 0, 0, 0, "utf-8" },
        { "Default", 1, 1, 1, "iso-8859-1" },
        { "Symbol", 2, 2, 2, "iso-8859-1" },
        { "OEM", 255, 3, 3, "iso-8859-1" },
        // shares code 0 with UTF-8, so never found by code
        { "ANSI", 0, 4, 0, "utf-8" },
        { "Russian", 204, 5, 5, "windows-1251" },
        { "Latin 2 (EE)", 238, 6, 6, "cp1250" },
        { "Baltic", 186, 9, 9, "windows-1257" },
        { "ShiftJIS", 128, 12, 12, "SJIS" },
        { "Hangeul", 129, 13, 13, "windows-949" },
        { "GB2313", 134, 14, 14, "GB2312" },
        { "Chinese Big 5", 136, 15, 15, "BIG5" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wxEncodingEnumerator::FindWindowsCharsetForName(c.name), c.row);
        EXPECT_EQ(wxEncodingEnumerator::GetWindowsCharsetName(c.row), c.name);
        EXPECT_EQ(wxEncodingEnumerator::GetWindowsCharsetCode(c.row), c.code);
        EXPECT_EQ(wxEncodingEnumerator::FindWindowsCharsetForCode(c.code), c.rowByCode);
        EXPECT_EQ(wxEncodingEnumerator::GetEncodingForWindowsCharsetCode(c.code), c.encoding);
    }
}

TEST(WindowsCharsets, UnknownNamesAndCodesAreNotFound)
{
    EXPECT_EQ(wxEncodingEnumerator::FindWindowsCharsetForCode(163), -1);
    EXPECT_EQ(wxEncodingEnumerator::GetEncodingForWindowsCharsetCode(163), "");
    // "GB2312" and "utf-8" are encodings in the table above, not row names, and names are matched
    // with their exact case.
    EXPECT_EQ(wxEncodingEnumerator::FindWindowsCharsetForName("GB2312"), -1);
    EXPECT_EQ(wxEncodingEnumerator::FindWindowsCharsetForName("utf-8"), -1);
    EXPECT_EQ(wxEncodingEnumerator::GetDefaultWindowsCharsetCode(), 0);
    // Walks from default code to row to name: 0 leads to row 0 and so to "UTF-8", not to "ANSI"
    // with the same code.
    EXPECT_EQ(wxEncodingEnumerator::GetWindowsCharsetName(
                  wxEncodingEnumerator::FindWindowsCharsetForCode(
                      wxEncodingEnumerator::GetDefaultWindowsCharsetCode())),
              "UTF-8");
}

TEST(WindowsLanguages, RowsAreFoundByNameAndCodeOddSpellingsIncluded)
{
    struct Case
    {
        int row;
        const char* name;
        const char* iso;
        int lcid;
    };
    // These spellings are keys: a missing space, a final full stop or a small letter must be
    // matched exactly. Tidying a name would break lookups by the old text. Three of the rows have
    // no ISO code.
    const Case cases[] = {
        { 0, "System Default Language", "", 2048 },
        { 1, "Afrikaans (South Africa)", "af-ZA", 1078 },
        { 23, "Azeri (Latin)", "az-AZ-Latn", 1068 },
        { 25, "Bashkir(Russia)", "ba-RU", 1133 },
        { 34, "Chinese (Simplified)", "zh-CHS", 4 },
        { 40, "Chinese (Traditional)", "zh-CHT", 31748 },
        { 41, "Corsican (France).", "co-FR", 1155 },
        { 51, "English (United Kingdom)", "en-GB", 2057 },
        { 57, "English (Jamaica)", "en-JA", 8201 },
        { 103, "Khmer (Cambodia)", "kh-KH", 1107 },
        { 104, "K'iche (Guatemala)", "qut-GT", 1158 },
        { 108, "Korean (Johab)", "", 2066 },
        { 113, "Lithuanian (Classic)", "", 2087 },
        { 153, "Sanskrit (india)", "sa-IN", 1103 },
        { 155, "Serbian (Bosnia, and Herzegovina, Cyrillic)", "sr-BA-Cyrl", 7194 },
        { 163, "Spanish (Spain, Traditional Sort)", "es-ES-ts", 1034 },
        { 176, "Spanish (Uruguay)", "es-UR", 14346 },
        { 189, "Tamazight(Algeria, Latin)", "ber-DZ", 2143 },
        { 202, "Urdu (India)", "tr-IN", 2080 },
        { 210, "Yoruba (Nigeria)", "yo-NG", 1130 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wxEncodingEnumerator::GetWindowsLanguageName(c.row), c.name);
        EXPECT_EQ(wxEncodingEnumerator::GetWindowsLanguageISOCode(c.row), c.iso);
        EXPECT_EQ(wxEncodingEnumerator::GetWindowsLanguageCode(c.row), c.lcid);
        EXPECT_EQ(wxEncodingEnumerator::FindWindowsLanguageForName(c.name), c.row);
        EXPECT_EQ(wxEncodingEnumerator::FindWindowsLanguageForCode(c.lcid), c.row);
        // Takes the display name straight to the code, skipping the row number used by the lookups
        // above.
        EXPECT_EQ(wxEncodingEnumerator::FindWindowsLanguageCodeForName(c.name), c.lcid);
    }
    EXPECT_EQ(wxEncodingEnumerator::GetDefaultWindowsLanguageCode(), 2057);
    // 0x809 is 8 * 256 + 9 = 2057, the default language.
    EXPECT_EQ(wxEncodingEnumerator::FindWindowsLanguageForCode(0x809), 51);
    EXPECT_EQ(wxEncodingEnumerator::FindWindowsLanguageForCode(12345), -1);
    // Differs from row 153 only in the capital "I", which is enough to miss.
    EXPECT_EQ(wxEncodingEnumerator::FindWindowsLanguageForName("Sanskrit (India)"), -1);
}

TEST(WindowsLanguages, TheTableHasNoDuplicateNamesOrLcids)
{
    // Lookups return the first row; a duplicate would hide a later row.
    const wxArrayString names = wxEncodingEnumerator::GetWindowsLanguageNames();
    // ISO codes are left out of this check because they do repeat: rows 0, 108 and 113 all have an
    // empty one.
    const wxArrayInt codes = wxEncodingEnumerator::GetWindowsLanguageCodes();
    for (size_t i = 0; i < names.size(); ++i)
    {
        EXPECT_EQ(wxEncodingEnumerator::FindWindowsLanguageForName(names[i]), int(i)) << names[i];
        EXPECT_EQ(wxEncodingEnumerator::FindWindowsLanguageForCode(codes[i]), int(i)) << names[i];
    }
}

TEST(WindowsLanguages, LanguageCodeForNameTriesNamesIsoCodesThenBareLanguages)
{
    struct Case
    {
        const char* name;
        int lcid;
    };
    // Three passes run in order: display name, exact ISO code, then a bare language that takes the
    // first row whose ISO code starts with it and a hyphen. "fr" thus finds a French row, but "f"
    // finds nothing because "f-" begins no code. Empty text is settled in the second pass by row
    // 0, before the third is reached.
    const Case cases[] = {
        { "English (United States)", 1033 },  // display name
        { "de-AT", 3079 },                    // ISO code
        { "sr-SP-Latn", 2074 },
        { "fr", 1036 },                       // first French row
        { "tr", 1055 },                       // Turkish, not "tr-IN" of Urdu
        { "es", 1034 },
        { "", 2048 },                         // first empty ISO code
        { "xx", -1 },
        { "fr-XX", -1 },                      // has "-": no wildcard pass
        { "FR", -1 },                         // case-sensitive
        { "f", -1 },
        { "fr-", -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(wxEncodingEnumerator::FindWindowsLanguageCodeForName(c.name), c.lcid) << c.name;
}

TEST(WindowsTables, CleanUpEmptiesAndInitRefillsOnce)
{
    wxEncodingEnumerator::Init();   // already filled: adds nothing
    EXPECT_EQ(wxEncodingEnumerator::GetWindowsCharsetCount(), 16u);
    EXPECT_EQ(wxEncodingEnumerator::GetWindowsLanguageCount(), 211u);

    // From here until Init() the whole process has empty tables.
    wxEncodingEnumerator::CleanUp();
    EXPECT_EQ(wxEncodingEnumerator::GetWindowsCharsetCount(), 0u);
    EXPECT_EQ(wxEncodingEnumerator::GetWindowsLanguageCount(), 0u);
    EXPECT_EQ(wxEncodingEnumerator::GetWindowsCharsetCodes().size(), 0u);
    EXPECT_EQ(wxEncodingEnumerator::GetWindowsLanguageISOCodes().size(), 0u);
    // Lookups on empty tables report a plain miss, in the same way as an unknown key.
    EXPECT_EQ(wxEncodingEnumerator::FindWindowsCharsetForCode(0), -1);
    EXPECT_EQ(wxEncodingEnumerator::FindWindowsLanguageForCode(2057), -1);
    EXPECT_EQ(wxEncodingEnumerator::FindWindowsLanguageCodeForName("fr"), -1);
    EXPECT_EQ(wxEncodingEnumerator::GetEncodingForWindowsCharsetCode(0), "");

    // Besides being tested, this call restores the tables for tests that run later. The full
    // counts show that nothing was left over or added twice, and row 51 shows that the order is
    // the same as before.
    wxEncodingEnumerator::Init();
    EXPECT_EQ(wxEncodingEnumerator::GetWindowsCharsetCount(), 16u);
    EXPECT_EQ(wxEncodingEnumerator::GetWindowsLanguageCount(), 211u);
    EXPECT_EQ(wxEncodingEnumerator::GetWindowsLanguageCodes().size(), 211u);
    EXPECT_EQ(wxEncodingEnumerator::FindWindowsLanguageForCode(2057), 51);
}

TEST(WindowsTables, ModuleIsRegisteredByName)
{
    // The class is reached through the toolkit's run-time type information, so its declaration is
    // not needed here, only its registered name.
    wxClassInfo* info = wxClassInfo::FindClass("wxEncodingEnumeratorModule");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->IsKindOf(wxCLASSINFO(wxModule)));

    // This is a second module object beside the one used at start-up, but both work on the same
    // shared tables.
    wxModule* module = static_cast<wxModule*>(info->CreateObject());
    ASSERT_NE(module, nullptr);
    // OnExit comes first because the tables are already full: OnInit alone would prove nothing.
    // This order also leaves them filled for other tests.
    module->OnExit();
    EXPECT_EQ(wxEncodingEnumerator::GetWindowsCharsetCount(), 0u);
    EXPECT_TRUE(module->OnInit());
    EXPECT_EQ(wxEncodingEnumerator::GetWindowsCharsetCount(), 16u);
    // CreateObject hands over a new object that the toolkit does not keep track of, so the test
    // must free it.
    delete module;
}

TEST(FontMapperEncodings, ListsFollowTheFontMappersOrder)
{
    const size_t count = wxEncodingEnumerator::GetEncodingNamesCount();
    // The indexes used below are the font mapper's own, so the counts must agree before the loop
    // relies on them.
    ASSERT_EQ(count, wxFontMapperBase::GetSupportedEncodingsCount());
    ASSERT_GT(count, 0u);
    const wxArrayString names = wxEncodingEnumerator::GetEncodingNames();
    const wxArrayString descriptions = wxEncodingEnumerator::GetEncodingDescriptions();
    // The settings page relies on descriptions lining up with indexes.
    ASSERT_EQ(descriptions.size(), count);
    for (size_t i = 0; i < count; ++i)
    {
        EXPECT_EQ(descriptions[i], wxEncodingEnumerator::GetEncodingDescription(i));
        // Goes from index to description and back to a name, so two entries with the same
        // description but different names would fail here.
        EXPECT_EQ(wxEncodingEnumerator::GetEncodingNameForDescription(descriptions[i]),
                  wxEncodingEnumerator::GetEncodingName(i));
    }
    // The list of names may be shorter than the count, so a position in it must not be used as an
    // encoding index. Descriptions have no such gap.
    EXPECT_LE(names.size(), count);
}

TEST(FontMapperEncodings, NamesAreFoundAndUnknownNamesGiveTheFirstEntry)
{
    // The result is an index into the font mapper's list, not a wxFontEncoding value; GetEncoding
    // does the conversion.
    const size_t utf8 = wxEncodingEnumerator::FindEncodingForName("UTF-8");
    EXPECT_EQ(wxFontMapperBase::GetEncoding(utf8), wxFONTENCODING_UTF8);
    EXPECT_EQ(wxEncodingEnumerator::GetEncodingName(utf8),
              wxFontMapperBase::GetEncodingName(wxFONTENCODING_UTF8));

    const size_t latin1 = wxEncodingEnumerator::FindEncodingForName("iso-8859-1");
    EXPECT_EQ(wxFontMapperBase::GetEncoding(latin1), wxFONTENCODING_ISO8859_1);

    // Index 0 is also a real entry, so the caller cannot tell a miss from a hit on the first
    // encoding.
    EXPECT_EQ(wxEncodingEnumerator::FindEncodingForName("no-such-encoding"), 0u);
    // "default" stands for the toolkit's default encoding, listed by the mapper.
    EXPECT_EQ(wxFontMapperBase::GetEncoding(wxEncodingEnumerator::FindEncodingForName("default")),
              wxFONTENCODING_DEFAULT);

    EXPECT_EQ(wxEncodingEnumerator::GetEncodingDescriptionForName("UTF-8"),
              wxFontMapperBase::GetEncodingDescription(wxFONTENCODING_UTF8));
    // Lookups that return text do show a miss, as empty text, instead of falling back to the first
    // entry.
    EXPECT_EQ(wxEncodingEnumerator::GetEncodingDescriptionForName("no-such-encoding"), "");
    EXPECT_EQ(wxEncodingEnumerator::GetEncodingNameForDescription("no such description"), "");
}

TEST(WindowsCodePages, EachLanguageGivesTheAnsiCodePageItsFilesAreReadIn)
{
    // A row links a language code to the page its bytes are converted with and to the charset name
    // declared for that page. The two often differ: "cp932" is declared as "shift_jis".
    const struct
    {
        int lcid;
        const char* codePage;
        const char* declared;
    } cases[] = {
        {0, "", ""},
        {2057, "cp1252", "windows-1252"},   // English (United Kingdom), the default
        {1031, "cp1252", "windows-1252"},   // German
        {1036, "cp1252", "windows-1252"},   // French
        {2048, "cp1252", "windows-1252"},   // System Default Language
        {1081, "cp1252", "windows-1252"},   // Hindi has no ANSI code page of its own
        {1029, "cp1250", "windows-1250"},   // Czech
        {2074, "cp1250", "windows-1250"},   // Serbian in Latin letters
        {1049, "cp1251", "windows-1251"},   // Russian
        {3098, "cp1251", "windows-1251"},   // Serbian in Cyrillic
        {2092, "cp1251", "windows-1251"},   // Azeri in Cyrillic
        {1068, "cp1254", "windows-1254"},   // Azeri in Latin letters
        {1032, "cp1253", "windows-1253"},   // Greek
        {1055, "cp1254", "windows-1254"},   // Turkish
        {1037, "cp1255", "windows-1255"},   // Hebrew
        {1025, "cp1256", "windows-1256"},   // Arabic
        {1063, "cp1257", "windows-1257"},   // Lithuanian
        {1066, "cp1258", "windows-1258"},   // Vietnamese
        {1054, "cp874", "windows-874"},     // Thai
        {1041, "cp932", "shift_jis"},       // Japanese
        {2052, "cp936", "gb2312"},          // Chinese (PRC)
        {4, "cp936", "gb2312"},             // Chinese (Simplified)
        {4100, "cp936", "gb2312"},          // Chinese (Singapore)
        {1042, "cp949", "ks_c_5601-1987"},  // Korean
        {1028, "cp950", "big5"},            // Chinese (Taiwan)
        {3076, "cp950", "big5"},            // Chinese (Hong Kong)
        {31748, "cp950", "big5"},           // Chinese (Traditional)
    };
    // The language part of a code, its low ten bits, is not enough to choose a page. 2074 (0x81A)
    // and 3098 (0xC1A) are both Serbian, yet one needs cp1250 and the other cp1251. Chinese splits
    // likewise between cp936 and cp950. Code 0 gives no page at all.
    for (const auto& c : cases)
    {
        const wxString codePage = wxEncodingEnumerator::GetCodePageOfLanguage(c.lcid);
        EXPECT_EQ(wxString(c.codePage), codePage) << c.lcid;
        // The declared name is derived from the page just returned, so a wrong page usually makes
        // both expectations fail.
        EXPECT_EQ(wxString(c.declared), wxEncodingEnumerator::GetDeclaredCodePageName(codePage)) << c.lcid;
    }
    // A name that is not one of the code pages above comes back unchanged.
    EXPECT_EQ(wxString(wxT("utf-8")), wxEncodingEnumerator::GetDeclaredCodePageName(wxT("utf-8")));
}

TEST(WindowsCodePages, EveryLanguageOfTheTableHasACodePageTheToolkitConvertsWith)
{
    // Silences the toolkit's log messages while converters are tried, so that failures are
    // reported only by the expectation. It has to be a named object: a temporary would end at once
    // and logging would resume.
    wxLogNull quiet;
    // Walks the live table, so a language added later is covered without changing this test.
    for (int lcid : wxEncodingEnumerator::GetWindowsLanguageCodes())
    {
        const wxString codePage = wxEncodingEnumerator::GetCodePageOfLanguage(lcid);
        // A page name may look right and still be unknown to the converter; IsOk() tells whether
        // wxCSConv can really use it on this system.
        EXPECT_TRUE(wxCSConv(codePage).IsOk()) << lcid << " " << codePage;
    }
}
