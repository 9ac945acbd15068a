// DataUtilities: numbers, identifiers, list numbering and dates.

#include "utils/datautils.h"

#include <wx/crt.h>
#include <wx/datetime.h>

#include <cmath>
#include <cstdint>
#include <random>

namespace
{

// The digits are upper case. GenerateUUID lower-cases its finished text, while
// GenerateRandomHexNumber returns them as they are.
const char kHexDigits[] = "0123456789ABCDEF";

// One generator for the process, seeded from the system's entropy source so
// that identifiers differ between runs.
unsigned Draw()
{
    static std::mt19937 generator(std::random_device{}());
    return static_cast<unsigned>(generator());
}

} // namespace

// ---- numbers ----

double DataUtilities::LocaleIndependentStringToDouble(const wxString& text)
{
    wxString s = NormalizeDecimal(text);
    const size_t firstDot = s.find(wxT('.'));
    const wxString integerText = firstDot == wxString::npos ? s : s.substr(0, firstDot);
    // For "-3,25" the normalised text is "-3.25": the integer part is -3, the fraction is 2/10 +
    // 5/100 = 0.25, and the minus sign makes the result -3 - 0.25 = -3.25.
    const double integerPart = wxAtoi(integerText);
    if (firstDot == wxString::npos)
        return integerPart;

    double fraction = 0.0;
    double divisor = 10.0;
    for (wxUniChar ch : s.substr(s.rfind(wxT('.')) + 1))
    {
        if (ch >= wxT('0') && ch <= wxT('9'))
        {
            fraction += (ch.GetValue() - wxT('0')) / divisor;
            divisor *= 10.0;
        }
    }
    // The sign is read from the text, so that -0.5 keeps it although its
    // integer part is 0.
    wxString leading = integerText;
    // Leading blanks go first, otherwise " -0.5" would not be seen to start with a minus.
    leading.Trim(false);
    if (leading.StartsWith(wxT("-")))
        return integerPart - fraction;
    return integerPart + fraction;
}

wxString DataUtilities::NormalizeDecimal(const wxString& text)
{
    wxString result(text);
    result.Replace(wxT(","), wxT("."));
    return result;
}

// Scales up, rounds to a whole number and scales back: 2.375 to 2 places becomes 237.5, then 238,
// then 2.38. Halves go towards positive infinity, so -2.5 to 0 places gives -2.
double DataUtilities::Round(double value, int places)
{
    for (int i = 0; i < places; ++i)
        value *= 10.0;
    value = std::floor(value + 0.5);
    for (int i = 0; i < places; ++i)
        value /= 10.0;
    return value;
}

bool DataUtilities::ApproxEq(int a, int b, int tolerance)
{
    // Widened before subtracting, because the difference of two ints of opposite sign can overflow
    // an int.
    const long long difference = static_cast<long long>(a) - b;
    return (difference < 0 ? -difference : difference) <= tolerance;
}

bool DataUtilities::Eq(const wxArrayInt& a, const wxArrayInt& b)
{
    // Equal sizes must be established first, since the loop uses the index of one array on both.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

wxArrayString DataUtilities::IntegerArrayToStringArray(const wxArrayInt& array)
{
    wxArrayString result;
    for (int value : array)
        result.Add(wxString::Format(wxT("%d"), value));
    return result;
}

// Adds one number for each string, so indexes in the two arrays correspond. Text that does not
// start with a number gives 0.
wxArrayInt DataUtilities::StringArrayToIntegerArray(const wxArrayString& array)
{
    wxArrayInt result;
    for (const wxString& text : array)
        result.Add(wxAtoi(text));
    return result;
}

// Ignores case. Text other than these three words, including surrounding blanks or an empty
// string, counts as false.
bool DataUtilities::StringToBool(const wxString& text)
{
    const wxString lower = text.Lower();
    return lower == wxT("true") || lower == wxT("yes") || lower == wxT("1");
}

long DataUtilities::StringToLong(const wxString& text)
{
    return wxAtol(text);
}

bool DataUtilities::HeapCheck()
{
    return true;
}

// ---- hexadecimal digits and identifiers ----

void DataUtilities::DecToHex(int value, char* buffer)
{
    // Writes exactly two characters and no terminator, from the low 8 bits of the value: 0x2F
    // gives '2' and 'F'.
    buffer[0] = kHexDigits[(value >> 4) & 0xF];
    buffer[1] = kHexDigits[value & 0xF];
}

wxString DataUtilities::DecToHex4(int value)
{
    char digits[4];
    // 6699 splits into 26 and 43, giving "1A" and "2B". The buffer has no terminator, so its
    // length is passed on below.
    DecToHex((value / 256) & 0xFF, digits);
    DecToHex(value % 256, digits + 2);
    return wxString::FromAscii(digits, 4);
}

// Builds the 8-4-4-4-12 layout of a version 4 UUID. Or-ing 12 random bits with 16384 (0x4000)
// makes the third group start with 4, and adding 32768 (0x8000) to a number below 16383 makes the
// fourth start with 8, 9, a or b.
wxString DataUtilities::GenerateUUID()
{
    wxString id;
    id << DecToHex4(Draw() & 0xFFFF) << DecToHex4(Draw() & 0xFFFF) << wxT("-")
       << DecToHex4(Draw() & 0xFFFF) << wxT("-")
       << DecToHex4(static_cast<int>((Draw() & 4095) | 16384)) << wxT("-")
       << DecToHex4(static_cast<int>(Draw() % 16383) + 32768) << wxT("-");
    for (int i = 0; i < 3; ++i)
        id << DecToHex4(Draw() & 0xFFFF);
    return id.Lower();
}

bool DataUtilities::IsValidUUID(const wxString& text)
{
    for (wxUniChar ch : text)
    {
        const wxChar c = static_cast<wxChar>(ch.GetValue());
        if (c != wxT('-') && !wxIsdigit(c) && !wxIsalpha(c))
            return false;
    }
    return true;
}

// The count is in groups of four digits, not in digits: 2 gives eight characters.
wxString DataUtilities::GenerateRandomHexNumber(int count)
{
    wxString result;
    for (int i = 0; i < count; ++i)
        result << DecToHex4(Draw() & 0xFFFF);
    return result;
}

// ---- list numbering ----

wxString DataUtilities::ConvertNumberToLetter(int n)
{
    // Maps 1 to "a" and 26 to "z"; there is no two-letter continuation after that.
    if (n < 1 || n > 26)
        return wxEmptyString;
    return wxString(wxUniChar(static_cast<wxUint32>(wxT('a') + n - 1)));
}

wxString DataUtilities::ConvertNumberToRomanNumeral(int n)
{
    static wxArrayInt decimalNumbers;
    static wxArrayString romanNumbers;
    // -1 is a request to empty the two static tables, not a number to convert. The next ordinary
    // call fills them again.
    if (n == -1)
    {
        decimalNumbers.Clear();
        romanNumbers.Clear();
        return wxEmptyString;
    }
    if (decimalNumbers.empty())
    {
        static const struct
        {
            int value;
            const wchar_t* numeral;
        } kPairs[] = { { 1000, L"M" }, { 900, L"CM" }, { 500, L"D" }, { 400, L"CD" },
                       { 100, L"C" },  { 90, L"XC" },  { 50, L"L" },  { 40, L"XL" },
                       { 10, L"X" },   { 9, L"IX" },   { 5, L"V" },   { 4, L"IV" },
                       { 1, L"I" } };
        for (const auto& pair : kPairs)
        {
            decimalNumbers.Add(pair.value);
            romanNumbers.Add(pair.numeral);
        }
    }

    wxString numeral;
    size_t i = 0;
    // Takes the largest value that still fits, which needs the table in descending order with
    // pairs such as CM included. The index stays put after a match so that a numeral can repeat:
    // 1994 gives M, CM, XC, IV.
    while (n > 0 && i < decimalNumbers.size())
    {
        if (n < decimalNumbers[i])
            ++i;
        else
        {
            numeral += romanNumbers[i];
            n -= decimalNumbers[i];
        }
    }
    // Zero and negative numbers other than -1 never enter the loop and come out as "0".
    return numeral.empty() ? wxString(wxT("0")) : numeral;
}

// ---- dates ----

wxString DataUtilities::FormatISODateTime(const wxDateTime& dateTime)
{
    return dateTime.Format(wxT("%Y-%m-%d %H:%M:%S"));
}

wxString DataUtilities::FormatISODateTTime(const wxDateTime& dateTime)
{
    return dateTime.Format(wxT("%Y-%m-%dT%H:%M:%S"));
}

wxString DataUtilities::FormatISODateTimeUTC(const wxDateTime& dateTime)
{
    // The conversion to UTC has to go with the literal Z, which declares the time to be UTC.
    return dateTime.Format(wxT("%Y-%m-%dT%H:%M:%SZ"), wxDateTime::UTC);
}
