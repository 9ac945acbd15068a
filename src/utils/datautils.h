#ifndef QS_UTILS_DATAUTILS_H
#define QS_UTILS_DATAUTILS_H

// Value functions of the utility library: static operations only.

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/gdicmn.h>
#include <wx/hashmap.h>
#include <wx/string.h>

class wxColour;
class wxDateTime;
class wxFont;

WX_DECLARE_STRING_HASH_MAP(wxString, wxGeneralPurposeStringHashMap);

class DataUtilities
{
public:
    // ---- geometry ----

    // Edges are inclusive: the right edge is x + width - 1.
    static bool PtInRect(const wxRect& rect, const wxPoint& pt);
    static bool WhollyContains(const wxRect& outer, const wxRect& inner);
    static wxRect CombineRectangles(const wxRect& a, const wxRect& b);
    // The ratio follows the size's longer side, so the result can exceed
    // the maximum along the other one.
    static wxSize ScaleSizeToFit(const wxSize& size, const wxSize& maxSize);

    // ---- colours and hexadecimal text ----

    // Six upper-case digits RRGGBB, no "#".
    static wxString ColourToHexString(const wxColour& colour);
    // Digits in either case; text shorter than six characters or holding a
    // character that is no hexadecimal digit gives an invalid colour.
    static wxColour HexStringToColour(const wxString& text);
    // One to four digits; 0 for any other length, -1 for a character that
    // is no hexadecimal digit.
    static int HexToDec(const wxString& text);
    // "#RRGGBB" of the system's window background and text colours.
    static wxString GetHtmlSystemBackgroundColour();
    static wxString GetHtmlSystemTextColour();
    // bgcolor="..." text="..."
    static wxString GetHtmlSystemBodyColours();

    // ---- fonts ----

    // "size,family,style,weight,underlined,face"
    static wxString FontToString(const wxFont& font);
    static wxFont StringToFont(const wxString& text);
    // Between the older weights (90 normal, 91 light, 92 bold) and the
    // current ones (400, 300, 700).
    static int ConvertBoldToCurrentValue(int weight);
    static int ConvertBoldToStandardValue(int weight);

    // ---- system texts ----

    static wxString GetOsDescription();
    // Windows version numbers become product names; " (build ..." is cut.
    static wxString GetMoreHelpfulOSVersion(const wxString& description);

    // ---- white space and lines ----

    enum
    {
        StripStart = 1,
        StripEnd = 2,
        StripBoth = 3
    };

    static wxString StripWhitespace(const wxString& text, int sides = StripBoth,
                                    bool lineEndsOnly = false);
    // Removes the white space at the chosen sides and returns it: the
    // trailing run first, then the leading one.
    static wxString GetAndStripWhitespace(wxString& text, int sides = StripBoth);
    static wxString NormaliseWhitespace(const wxString& text);
    // Removes every U+001D.
    static void RemoveBadCharacters(wxString& text);
    // Cut at line feeds; carriage returns stay in the lines.
    static wxArrayString StringToLines(const wxString& text);

    // ---- matching and searching ----

    // With wholeWord, an occurrence needs no letter or digit on either side.
    static bool MatchString(const wxString& text, const wxString& sought, bool wholeWord,
                            int* position = nullptr);
    static bool MatchString(const wxString& text, const wxString& sought, bool wholeWord,
                            bool matchCase, int* position);
    // "*" and "?" as wildcards, "\*" and "\?" for themselves; case-sensitive.
    static bool MatchesWild(const wxString& pattern, const wxString& text);
    // A negative start is taken as 0.
    static int FindFrom(const wxString& text, int start, const wxString& sought);
    static int Freq(const wxString& text, wxUniChar ch);
    static int ArrayElementsInString(const wxString& text, const wxArrayString& array,
                                     bool ignoreCase = false);
    static int FindCaseInsensitive(const wxArrayString& array, const wxString& text);

    // ---- joining, splitting and arrays ----

    static wxString ArrayToString(const wxArrayString& array, const wxString& separator);
    // Any of the separator characters splits; tokens are trimmed, empty ones kept.
    static wxArrayString StringToArray(const wxString& text, const wxString& separators);
    // Splits at the whole separator; an empty separator gives the whole text
    // as one piece.
    static wxArrayString SplitString(const wxString& text, const wxString& separator);
    static void MergeArrays(wxArrayString& destination, const wxArrayString& source);
    static void RemoveDuplicates(wxArrayString& array);
    static void AppendArray(wxArrayString& destination, const wxArrayString& source);
    static wxArrayString ReverseArray(const wxArrayString& array);

    // ---- escaping and character classes ----

    static void ConvertTextToHTML(wxString& text);
    static wxString TextToHTML(const wxString& text);
    static wxString EscapeText(const wxString& text);
    static wxString EscapeText2(const wxString& text);
    static bool IsAllDigits(const wxString& text);
    static bool IsAllAlpha(const wxString& text);
    static void TrimLeadingZeroes(wxString& text);
    static wxString MakeTitleCase(const wxString& text);
    static wxString GetInitialsForName(const wxString& name);
    static wxString RemoveUnwantedCharactersForSorting(const wxString& text);

    // The whole text when the character does not occur.
    static wxString BeforeFirstIfPresent(const wxString& text, const wxUniChar& ch);
    static wxString BeforeLastIfPresent(const wxString& text, const wxUniChar& ch);
    static wxString AfterFirstIfPresent(const wxString& text, const wxUniChar& ch);
    static wxString AfterLastIfPresent(const wxString& text, const wxUniChar& ch);

    // ---- accent folding ----

    // Folds accented and related Latin letters to plain ASCII letters. With
    // singleLettersOnly, letters that would become two letters stay as they are.
    static wxString RemoveAccents(const wxString& text, bool singleLettersOnly = false);
    // Fills the fold table; called on first use.
    static void InitializeRemoveAccents();

    static wxGeneralPurposeStringHashMap sm_accentNormalizerHashMap;

    // ---- numbers ----

    // "," or "." as the decimal mark.
    static double LocaleIndependentStringToDouble(const wxString& text);
    static wxString NormalizeDecimal(const wxString& text);
    // Halves round upward.
    static double Round(double value, int places);
    static bool ApproxEq(int a, int b, int tolerance);
    static bool Eq(const wxArrayInt& a, const wxArrayInt& b);
    static wxArrayString IntegerArrayToStringArray(const wxArrayInt& array);
    static wxArrayInt StringArrayToIntegerArray(const wxArrayString& array);
    // "true", "yes" or "1" in any case.
    static bool StringToBool(const wxString& text);
    static long StringToLong(const wxString& text);
    static bool HeapCheck();

    // ---- hexadecimal digits and identifiers ----

    // Two upper-case digits into buffer[0] and buffer[1], no terminator;
    // value 0 to 255.
    static void DecToHex(int value, char* buffer);
    // Four upper-case digits; value 0 to 65535.
    static wxString DecToHex4(int value);
    // xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx in lower case.
    static wxString GenerateUUID();
    // Only "-", digits and letters; the empty text passes.
    static bool IsValidUUID(const wxString& text);
    // count groups of four upper-case digits.
    static wxString GenerateRandomHexNumber(int count);

    // ---- list numbering ----

    // 1 to 26 give "a" to "z"; anything else "".
    static wxString ConvertNumberToLetter(int n);
    // -1 empties the numeral tables and gives "".
    static wxString ConvertNumberToRomanNumeral(int n);

    // ---- dates ----

    static wxString FormatISODateTime(const wxDateTime& dateTime);
    static wxString FormatISODateTTime(const wxDateTime& dateTime);
    static wxString FormatISODateTimeUTC(const wxDateTime& dateTime);

private:
    DataUtilities() = delete;
};

// ---- font specifications ----
//
// A point size alone, a system font name alone ("wxSYS_DEFAULT_GUI_FONT"), or
// "[system font:]size, family, style, weight, underlined, face".

bool wbCheckSystemFontName(const wxString& name, int* id = nullptr);
wxFont wbSystemFontNameToFont(const wxString& name);
bool wbFontToFontSpec(const wxFont& font, wxString& spec);
wxString wbFontFamilyOldToNew(const wxString& name);
wxString wbFontStyleOldToNew(const wxString& name);
wxString wbFontWeightOldToNew(const wxString& name);
bool wbFontSpecToFont(const wxString& spec, wxFont& font);
bool wbFontSpecToFont(const wxString& spec, int& pointSize, int& family, int& style,
                      int& weight, bool& underlined, wxString& faceName,
                      wxString& systemFontName);
bool wbFontSpecToFont(const wxString& spec, wxString& pointSize, wxString& family,
                      wxString& style, wxString& weight, wxString& underlined,
                      wxString& faceName, wxString& systemFontName);
// A wxFont constructor expression as source text.
wxString wbFontSpecToCode(const wxString& spec);

#endif
