// DataUtilities: text and string-array operations.

#include "utils/datautils.h"

#include <wx/crt.h>
#include <wx/tokenzr.h>

namespace
{

// Tests against a fixed set of codes, so the answer does not depend on the locale. With
// lineEndsOnly, blanks and tabs are kept and only 0x0A and 0x0D count.
bool IsWhitespaceChar(wxUniChar ch, bool lineEndsOnly)
{
    const wxUint32 c = ch.GetValue();
    if (lineEndsOnly)
        return c == 0x0A || c == 0x0D;
    return c == 0x09 || c == 0x0A || c == 0x0D || c == 0x20 || c == 0xA0;
}

// Shared by the whole-word test and EscapeText, so a change here alters both word boundaries and
// which characters are escaped.
bool IsAlnum(wxUniChar ch)
{
    return wxIsalnum(static_cast<wxChar>(ch.GetValue())) != 0;
}

const char kHexDigits[] = "0123456789ABCDEF";

// Writes two digits even for small values, so 0x0A becomes "0A" and a reader of the escape can
// rely on its width.
void AppendHexByte(wxString& out, unsigned value)
{
    out += wxUniChar(kHexDigits[(value >> 4) & 0xF]);
    out += wxUniChar(kHexDigits[value & 0xF]);
}

} // namespace

// ---- white space and lines ----

namespace
{

// The part of text left after stripping white space at the chosen sides.
void WhitespaceBounds(const wxString& text, int sides, bool lineEndsOnly, size_t& start,
                      size_t& end)
{
    // The result is the half-open range from start to end. For "  ab " stripped at both sides it
    // is 2 to 4. If the text is all white space the two bounds meet, and the start < end tests
    // keep them from crossing.
    start = 0;
    end = text.length();
    if (sides & DataUtilities::StripStart)
        while (start < end && IsWhitespaceChar(text[start], lineEndsOnly))
            ++start;
    if (sides & DataUtilities::StripEnd)
        while (end > start && IsWhitespaceChar(text[end - 1], lineEndsOnly))
            --end;
}

} // namespace

wxString DataUtilities::StripWhitespace(const wxString& text, int sides, bool lineEndsOnly)
{
    size_t start, end;
    WhitespaceBounds(text, sides, lineEndsOnly, start, end);
    return text.substr(start, end - start);
}

// Strips the text in place and returns what was taken off, with the trailing run before the
// leading one: " a\n" leaves "a" and returns "\n" followed by the blank.
wxString DataUtilities::GetAndStripWhitespace(wxString& text, int sides)
{
    size_t start, end;
    WhitespaceBounds(text, sides, false, start, end);
    wxString removed = text.substr(end) + text.substr(0, start);
    // The text is assigned only when something was stripped, and only after the removed parts have
    // been copied out of it.
    if (end - start < text.length())
        text = text.substr(start, end - start);
    return removed;
}

// Replaces one character by one blank, so the length and all character positions stay the same.
// Runs of white space are not collapsed.
wxString DataUtilities::NormaliseWhitespace(const wxString& text)
{
    wxString result(text);
    for (wxString::iterator it = result.begin(); it != result.end(); ++it)
    {
        const wxUint32 c = (*it).GetValue();
        if (c == 0x09 || c == 0x0A || c == 0x0D || c == 0x1D || c == 0xA0)
            *it = wxT(' ');
    }
    return result;
}

// Deletes the character, which shortens the text, whereas NormaliseWhitespace puts a blank in its
// place.
void DataUtilities::RemoveBadCharacters(wxString& text)
{
    text.Replace(wxString(wxUniChar(0x1D)), wxEmptyString);
}

// Splits at line feeds only, so a carriage return before one stays at the end of its line.
// "a\n\nb\n" gives "a", "" and "b": empty lines inside are kept, but a final line feed adds no
// further line. Empty text gives no lines.
wxArrayString DataUtilities::StringToLines(const wxString& text)
{
    wxArrayString lines;
    size_t start = 0;
    while (start < text.length())
    {
        size_t lf = text.find(wxT('\n'), start);
        if (lf == wxString::npos)
        {
            lines.Add(text.substr(start));
            break;
        }
        lines.Add(text.substr(start, lf - start));
        start = lf + 1;
    }
    return lines;
}

// ---- matching and searching ----

bool DataUtilities::MatchString(const wxString& text, const wxString& sought, bool wholeWord,
                                int* position)
{
    // Without the whole-word condition the first occurrence decides, and position is optional in
    // both branches.
    if (!wholeWord)
    {
        size_t found = text.find(sought);
        int pos = found == wxString::npos ? -1 : static_cast<int>(found);
        if (position)
            *position = pos;
        return pos != -1;
    }

    // Set in advance so that each of the failing returns below leaves -1 behind.
    if (position)
        *position = -1;
    if (text.empty())
        return false;
    // Overlapping occurrences count: each search starts one character after
    // the previous occurrence began.
    size_t from = 0;
    for (;;)
    {
        size_t found = text.find(sought, from);
        if (found == wxString::npos)
            return false;
        const size_t after = found + sought.length();
        // An occurrence is a whole word if it touches no letter or digit on either side; the ends
        // of the text count as boundaries. Seeking "cat" in "concat cat", the hit at 3 fails
        // because "n" precedes it, and the one at 7 succeeds.
        const bool startOk = found == 0 || !IsAlnum(text[found - 1]);
        const bool endOk = after >= text.length() || !IsAlnum(text[after]);
        if (startOk && endOk)
        {
            if (position)
                *position = static_cast<int>(found);
            return true;
        }
        from = found + 1;
        // Ends the loop when an empty sought string has been found at every position up to the end
        // of the text.
        if (from > text.length())
            return false;
    }
}

// Ignoring case is done by lower-casing both strings and using the overload above, so position
// then refers to the lower-cased copy.
bool DataUtilities::MatchString(const wxString& text, const wxString& sought, bool wholeWord,
                                bool matchCase, int* position)
{
    if (matchCase)
        return MatchString(text, sought, wholeWord, position);
    return MatchString(text.Lower(), sought.Lower(), wholeWord, position);
}

bool DataUtilities::MatchesWild(const wxString& pattern, const wxString& text)
{
    // Escaped wildcards and the text's own "*" and "?" become characters the
    // toolkit's matcher treats literally, so they only match each other.
    const wxString star(wxUniChar(1));
    const wxString question(wxUniChar(2));
    wxString p(pattern);
    // The escaped pairs are replaced while unescaped wildcards are left for the matcher. Pattern
    // "5\*?" therefore matches the text "5*x" but not "55x". The whole text has to match, not just
    // a part of it.
    p.Replace(wxT("\\*"), star);
    p.Replace(wxT("\\?"), question);
    wxString t(text);
    t.Replace(wxT("*"), star);
    t.Replace(wxT("?"), question);
    return t.Matches(p);
}

// Returns the position of the first match at or after start, or -1. A negative start counts as 0,
// and a start at or beyond the end finds nothing, even when the sought text is empty.
int DataUtilities::FindFrom(const wxString& text, int start, const wxString& sought)
{
    if (start < 0)
        start = 0;
    const size_t length = text.length();
    if (static_cast<size_t>(start) >= length)
        return -1;
    const size_t soughtLength = sought.length();
    // Written as a sum because length - soughtLength would wrap round in unsigned arithmetic when
    // the sought text is the longer one.
    for (size_t p = static_cast<size_t>(start); p + soughtLength <= length; ++p)
    {
        size_t i = 0;
        while (i < soughtLength && text[p + i] == sought[i])
            ++i;
        if (i == soughtLength)
            return static_cast<int>(p);
    }
    return -1;
}

int DataUtilities::Freq(const wxString& text, wxUniChar ch)
{
    int count = 0;
    for (wxUniChar c : text)
        if (c == ch)
            ++count;
    return count;
}

// The result is the index of the first array element that occurs in the text, not a position in
// the text. Array order decides when several elements occur, and an empty element matches any
// text.
int DataUtilities::ArrayElementsInString(const wxString& text, const wxArrayString& array,
                                         bool ignoreCase)
{
    const wxString haystack = ignoreCase ? text.Lower() : text;
    for (size_t i = 0; i < array.size(); ++i)
    {
        const wxString element = ignoreCase ? array[i].Lower() : array[i];
        if (haystack.find(element) != wxString::npos)
            return static_cast<int>(i);
    }
    return -1;
}

// Compares whole elements, unlike ArrayElementsInString, which looks for parts. The first match
// wins.
int DataUtilities::FindCaseInsensitive(const wxArrayString& array, const wxString& text)
{
    for (size_t i = 0; i < array.size(); ++i)
        if (array[i].IsSameAs(text, false))
            return static_cast<int>(i);
    return -1;
}

// ---- joining, splitting and arrays ----

wxString DataUtilities::ArrayToString(const wxArrayString& array, const wxString& separator)
{
    wxString result;
    for (const wxString& element : array)
    {
        // The separator depends on there being text already, so empty elements at the front add
        // none: "", "a", "b" joined with "," gives "a,b", while "a", "", "b" gives "a,,b".
        if (!result.empty())
            result += separator;
        result += element;
    }
    return result;
}

// Each character in separators splits on its own, and tokens lose the white space around them, so
// "a; b,c" with ";," gives "a", "b" and "c". SplitString differs on both points.
wxArrayString DataUtilities::StringToArray(const wxString& text, const wxString& separators)
{
    wxArrayString tokens;
    wxStringTokenizer tokenizer(text, separators);
    while (tokenizer.HasMoreTokens())
    {
        wxString token = tokenizer.GetNextToken();
        token.Trim(true).Trim(false);
        tokens.Add(token);
    }
    return tokens;
}

// Splits at the separator as a whole and keeps blanks. "a::::b" at "::" gives "a", "" and "b"; a
// separator at the very end adds no empty piece.
wxArrayString DataUtilities::SplitString(const wxString& text, const wxString& separator)
{
    wxArrayString pieces;
    if (separator.empty())
    {
        // Nothing to split at; looking for it would never move on.
        if (!text.empty())
            pieces.Add(text);
        return pieces;
    }
    size_t start = 0;
    while (start < text.length())
    {
        size_t found = text.find(separator, start);
        if (found == wxString::npos)
        {
            pieces.Add(text.substr(start));
            break;
        }
        pieces.Add(text.substr(start, found - start));
        start = found + separator.length();
    }
    return pieces;
}

// Adds only elements that are not there yet, comparing with case. The destination is searched
// again for each element, so duplicates within the source are also added once; RemoveDuplicates
// relies on this.
void DataUtilities::MergeArrays(wxArrayString& destination, const wxArrayString& source)
{
    for (const wxString& element : source)
        if (destination.Index(element, true) == wxNOT_FOUND)
            destination.Add(element);
}

void DataUtilities::RemoveDuplicates(wxArrayString& array)
{
    // Merging into an empty array keeps the first occurrence of each element and the original
    // order.
    wxArrayString unique;
    MergeArrays(unique, array);
    array = unique;
}

// Keeps duplicates, unlike MergeArrays. The source must be a different array, because adding to
// the array being iterated can move its elements.
void DataUtilities::AppendArray(wxArrayString& destination, const wxArrayString& source)
{
    for (const wxString& element : source)
        destination.Add(element);
}

wxArrayString DataUtilities::ReverseArray(const wxArrayString& array)
{
    wxArrayString reversed;
    reversed.reserve(array.size());
    // Counts from size down to 1 and subtracts inside, as an unsigned index can never become
    // negative to end the loop.
    for (size_t i = array.size(); i > 0; --i)
        reversed.Add(array[i - 1]);
    return reversed;
}

// ---- escaping and character classes ----

void DataUtilities::ConvertTextToHTML(wxString& text)
{
    // The ampersand has to go first; otherwise "<" would become "&lt;" and then "&amp;lt;". For
    // the same reason a second call on converted text escapes it again.
    text.Replace(wxT("&"), wxT("&amp;"));
    text.Replace(wxT("<"), wxT("&lt;"));
    text.Replace(wxT(">"), wxT("&gt;"));
}

// Leaves the argument alone and returns the converted copy, where ConvertTextToHTML works in
// place.
wxString DataUtilities::TextToHTML(const wxString& text)
{
    wxString result(text);
    ConvertTextToHTML(result);
    return result;
}

wxString DataUtilities::EscapeText(const wxString& text)
{
    wxString result;
    for (wxUniChar ch : text)
    {
        const wxUint32 code = ch.GetValue();
        if (code > 255)
        {
            result += wxT("%E2");
            AppendHexByte(result, (code >> 8) & 0xFF);
            AppendHexByte(result, code & 0xFF);
        }
        else if (IsAlnum(ch))
            result += ch;
        else
        {
            result += wxT('%');
            // The code is at most 255 here, so two digits hold it: a blank (32) becomes "%20".
            AppendHexByte(result, code);
        }
    }
    return result;
}

// Escapes only the listed characters, so blanks and letters outside ASCII pass through. "a,b%"
// first becomes "a,b%25" and then "a%2Cb%25".
wxString DataUtilities::EscapeText2(const wxString& text)
{
    // "%" first, so that the escapes made below are not escaped again.
    static const wchar_t* const kEscapes[][2] = {
        { L"%", L"%25" }, { L"#", L"%23" }, { L":", L"%3A" }, { L"&", L"%26" },
        { L"!", L"%21" }, { L"$", L"%24" }, { L"'", L"%27" }, { L"(", L"%28" },
        { L")", L"%29" }, { L"*", L"%2A" }, { L"+", L"%2B" }, { L",", L"%2C" },
        { L"/", L"%2F" }, { L";", L"%3B" }, { L"=", L"%3D" }, { L"?", L"%3F" },
        { L"@", L"%40" }, { L"[", L"%5B" }, { L"]", L"%5D" }, { L"\"", L"%22" },
    };
    wxString result(text);
    for (const auto& escape : kEscapes)
        result.Replace(escape[0], escape[1]);
    return result;
}

// A sign or a decimal point makes the answer false, while empty text gives true because no
// character fails the test.
bool DataUtilities::IsAllDigits(const wxString& text)
{
    for (wxUniChar ch : text)
        if (!wxIsdigit(static_cast<wxChar>(ch.GetValue())))
            return false;
    return true;
}

// As with IsAllDigits, empty text passes; a blank between two words does not.
bool DataUtilities::IsAllAlpha(const wxString& text)
{
    for (wxUniChar ch : text)
        if (!wxIsalpha(static_cast<wxChar>(ch.GetValue())))
            return false;
    return true;
}

// Removes every leading zero, so "007" becomes "7" and "000" becomes empty rather than "0".
void DataUtilities::TrimLeadingZeroes(wxString& text)
{
    size_t zeros = 0;
    while (zeros < text.length() && text[zeros] == wxT('0'))
        ++zeros;
    text.erase(0, zeros);
}

wxString DataUtilities::MakeTitleCase(const wxString& text)
{
    wxString result;
    result.reserve(text.length());
    wxUniChar previous = 0;
    bool first = true;
    for (wxUniChar ch : text)
    {
        const wxChar c = static_cast<wxChar>(ch.GetValue());
        if (wxIsalpha(c))
        {
            // A word starts at the beginning of the text or after a blank, hyphen or slash. Other
            // letters are lowered, so "new-york USA" becomes "New-York Usa".
            const bool boundary = first || previous == wxT(' ') || previous == wxT('-') ||
                                  previous == wxT('/');
            result += wxUniChar(static_cast<wxUint32>(boundary ? wxToupper(c) : wxTolower(c)));
        }
        else
            result += ch;
        previous = ch;
        first = false;
    }
    return result;
}

// Takes the first character of each blank-separated piece in upper case and passes over pieces
// that start with neither a letter nor a digit: "red (blue) green" gives "RG".
wxString DataUtilities::GetInitialsForName(const wxString& name)
{
    wxString initials;
    for (const wxString& piece : StringToArray(name, wxT(" ")))
    {
        if (piece.empty())
            continue;
        const wxChar c = static_cast<wxChar>(piece[0].GetValue());
        if (wxIsalnum(c))
            initials += wxUniChar(static_cast<wxUint32>(wxToupper(c)));
    }
    return initials;
}

// Deletes the listed punctuation without putting a blank in its place, so a word with quotes
// around it and the same word without them yield equal keys. Case and blanks are unchanged.
wxString DataUtilities::RemoveUnwantedCharactersForSorting(const wxString& text)
{
    static const wxUint32 kUnwanted[] = { ',', ';', '\'', '"', 0x00BB, 0x00AB,
                                          0x2018, 0x2019, 0x201C, 0x201D };
    wxString result(text);
    for (wxUint32 code : kUnwanted)
        result.Replace(wxString(wxUniChar(code)), wxEmptyString);
    return result;
}

// For "a.b.c" and "." this gives "a". Text without the character comes back whole, as in the three
// functions below.
wxString DataUtilities::BeforeFirstIfPresent(const wxString& text, const wxUniChar& ch)
{
    size_t pos = text.find(ch);
    return pos == wxString::npos ? text : text.substr(0, pos);
}

// Gives "a.b" for "a.b.c". wxString::BeforeLast differs in returning an empty string when the
// character is absent.
wxString DataUtilities::BeforeLastIfPresent(const wxString& text, const wxUniChar& ch)
{
    size_t pos = text.rfind(ch);
    return pos == wxString::npos ? text : text.substr(0, pos);
}

// Gives "b.c" for "a.b.c". An empty result means the character was found at the very end;
// wxString::AfterFirst also returns empty when it is absent.
wxString DataUtilities::AfterFirstIfPresent(const wxString& text, const wxUniChar& ch)
{
    size_t pos = text.find(ch);
    return pos == wxString::npos ? text : text.substr(pos + 1);
}

// Gives "c" for "a.b.c", searching from the right.
wxString DataUtilities::AfterLastIfPresent(const wxString& text, const wxUniChar& ch)
{
    size_t pos = text.rfind(ch);
    return pos == wxString::npos ? text : text.substr(pos + 1);
}
