// DataUtilities: rectangles and sizes, colours and hexadecimal text, font
// description strings, operating-system texts.

#include "utils/datautils.h"

#include "utils/fileutils.h"

#include <wx/colour.h>
#include <wx/crt.h>
#include <wx/font.h>
#include <wx/settings.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <algorithm>

namespace
{

// Two hexadecimal digits from position pos, or -1.
int HexPair(const wxString& text, size_t pos)
{
    // Both positions must lie inside the text, so callers check the length beforehand. "8F" gives
    // 8 * 16 + 15 = 143; one bad digit spoils the pair.
    const int high = wxURICharToHex(text[pos]);
    const int low = wxURICharToHex(text[pos + 1]);
    if (high < 0 || low < 0)
        return -1;
    return high * 16 + low;
}

wxString HtmlSystemColour(wxSystemColour id)
{
    return wxSystemSettings::GetColour(id).GetAsString(wxC2S_HTML_SYNTAX).Upper();
}

} // namespace

// ---- geometry ----

bool DataUtilities::PtInRect(const wxRect& rect, const wxPoint& pt)
{
    return pt.x >= rect.GetLeft() && pt.x <= rect.GetRight() && pt.y >= rect.GetTop() &&
           pt.y <= rect.GetBottom();
}

bool DataUtilities::WhollyContains(const wxRect& outer, const wxRect& inner)
{
    // Testing the corners is enough because both rectangles are axis-aligned. Shared edges count
    // as inside.
    return PtInRect(outer, inner.GetTopLeft()) && PtInRect(outer, inner.GetTopRight()) &&
           PtInRect(outer, inner.GetBottomRight()) && PtInRect(outer, inner.GetBottomLeft());
}

wxRect DataUtilities::CombineRectangles(const wxRect& a, const wxRect& b)
{
    const int left = std::min(a.GetLeft(), b.GetLeft());
    const int top = std::min(a.GetTop(), b.GetTop());
    const int right = std::max(a.GetRight(), b.GetRight());
    const int bottom = std::max(a.GetBottom(), b.GetBottom());
    // The + 1 makes up for the inclusive right and bottom edges: x 0 to 9 combined with x 20 to 24
    // gives a width of 24 - 0 + 1 = 25. Empty rectangles get no special treatment, so their
    // position still counts.
    return wxRect(left, top, right - left + 1, bottom - top + 1);
}

wxSize DataUtilities::ScaleSizeToFit(const wxSize& size, const wxSize& maxSize)
{
    double ratio = 1.0;
    if (size.x > maxSize.x || size.y > maxSize.y)
    {
        // For 200 x 100 with a maximum of 100 x 20, the width is the longer side, so the ratio is
        // 100 / 200 = 0.5 and the result is 100 x 50.
        if (size.x > size.y)
            ratio = static_cast<double>(maxSize.x) / size.x;
        else
            ratio = static_cast<double>(maxSize.y) / size.y;
    }
    // A size within both limits is returned as it is. Scaled sides lose their fraction in the
    // casts below instead of being rounded.
    if (ratio == 1.0)
        return size;
    return wxSize(static_cast<int>(size.x * ratio), static_cast<int>(size.y * ratio));
}

// ---- colours and hexadecimal text ----

wxString DataUtilities::ColourToHexString(const wxColour& colour)
{
    return wxDecToHex(colour.Red()) + wxDecToHex(colour.Green()) + wxDecToHex(colour.Blue());
}

wxColour DataUtilities::HexStringToColour(const wxString& text)
{
    // The length test guards the reads up to index 5. Characters after the sixth are ignored, and
    // a leading "#" fails as a digit.
    if (text.length() < 6)
        return wxColour();
    const int red = HexPair(text, 0);
    const int green = HexPair(text, 2);
    const int blue = HexPair(text, 4);
    if (red < 0 || green < 0 || blue < 0)
        return wxColour();
    return wxColour(static_cast<unsigned char>(red), static_cast<unsigned char>(green),
                    static_cast<unsigned char>(blue), wxALPHA_OPAQUE);
}

int DataUtilities::HexToDec(const wxString& text)
{
    const size_t length = text.length();
    if (length == 0 || length > 4)
        return 0;
    // Padding to an even length lets HexPair read full pairs: "F" becomes "0F" and gives 15, "1FF"
    // becomes "01FF" and gives 1 * 256 + 255 = 511.
    const wxString digits = length % 2 ? wxT("0") + text : text;
    if (digits.length() == 2)
        return HexPair(digits, 0);
    const int high = HexPair(digits, 0);
    const int low = HexPair(digits, 2);
    if (high < 0 || low < 0)
        return -1;
    return high * 256 + low;
}

wxString DataUtilities::GetHtmlSystemBackgroundColour()
{
    return HtmlSystemColour(wxSYS_COLOUR_WINDOW);
}

wxString DataUtilities::GetHtmlSystemTextColour()
{
    return HtmlSystemColour(wxSYS_COLOUR_WINDOWTEXT);
}

wxString DataUtilities::GetHtmlSystemBodyColours()
{
    return wxString::Format(wxT("bgcolor=\"%s\" text=\"%s\""), GetHtmlSystemBackgroundColour(),
                            GetHtmlSystemTextColour());
}

// ---- fonts ----

wxString DataUtilities::FontToString(const wxFont& font)
{
    // The numeric weight is written, such as 700 for bold, and StringToFont reads that back
    // unchanged.
    return wxString::Format(wxT("%d,%d,%d,%d,%d,%s"), font.GetPointSize(),
                            static_cast<int>(font.GetFamily()), static_cast<int>(font.GetStyle()),
                            font.GetNumericWeight(), font.GetUnderlined() ? 1 : 0,
                            font.GetFaceName());
}

wxFont DataUtilities::StringToFont(const wxString& text)
{
    // These values stand for fields the text leaves out, so "14" alone gives 14 points, Swiss,
    // normal.
    int pointSize = 12;
    int family = wxFONTFAMILY_SWISS;
    int style = wxFONTSTYLE_NORMAL;
    int weight = wxFONTWEIGHT_NORMAL;
    bool underlined = false;
    wxString faceName;

    wxStringTokenizer tokens(text, wxT(","));
    for (int field = 1; field <= 6 && tokens.HasMoreTokens(); ++field)
    {
        const wxString token = tokens.GetNextToken();
        switch (field)
        {
            case 1:
                // Sizes below 9 are raised to 9, which also covers text that is no number, as
                // wxAtoi gives 0 for it.
                pointSize = std::max(wxAtoi(token), 9);
                break;
            case 2:
                family = wxAtoi(token);
                break;
            case 3:
                style = wxAtoi(token);
                break;
            case 4:
                // Accepts both weight scales: an older 92 becomes 700, while 700 stays 700.
                weight = ConvertBoldToCurrentValue(wxAtoi(token));
                break;
            case 5:
                underlined = wxAtoi(token) != 0;
                break;
            default:
                faceName = token;
                break;
        }
    }
    wxFontInfo info(pointSize);
    info.Family(static_cast<wxFontFamily>(family))
        .Style(static_cast<wxFontStyle>(style))
        .Weight(weight)
        .Underlined(underlined)
        .FaceName(faceName)
        .Encoding(wxFONTENCODING_DEFAULT);
    return wxFont(info);
}

int DataUtilities::ConvertBoldToCurrentValue(int weight)
{
    switch (weight)
    {
        case 90:
            return 400;
        case 91:
            return 300;
        case 92:
            return 700;
        default:
            return weight;
    }
}

// Works on ranges, so it does not exactly reverse ConvertBoldToCurrentValue: 500 becomes 92, which
// converts back to 700. Values below 100, among them 90 to 92, and above 999 are returned
// unchanged, so converting twice is harmless.
int DataUtilities::ConvertBoldToStandardValue(int weight)
{
    if (weight == 700)
        return 92;
    if (weight >= 100 && weight <= 300)
        return 91;
    if (weight >= 301 && weight <= 400)
        return 90;
    if (weight >= 401 && weight <= 999)
        return 92;
    return weight;
}

// ---- system texts ----

wxString DataUtilities::GetOsDescription()
{
    return wxGetOsDescription();
}

wxString DataUtilities::GetMoreHelpfulOSVersion(const wxString& description)
{
    static const wchar_t* const kNames[][2] = {
        { L"Windows NT 5.0", L"Windows 2000" },        { L"Windows NT 5.1", L"Windows XP (32-bit)" },
        { L"Windows NT 5.2", L"Windows XP (64-bit)" }, { L"Windows NT 6.0", L"Windows Vista" },
        { L"Windows NT 6.1", L"Windows 7" },           { L"Windows NT 6.2", L"Windows 8+" },
        { L"Windows NT 6.3", L"Windows 8.1" },         { L"Windows NT 10.0", L"Windows 10" },
    };
    wxString result(description);
    // Only the matching part is replaced, so text around it stays: "Windows NT 6.1 (build 7601)"
    // first becomes "Windows 7 (build 7601)", and the cut below leaves "Windows 7".
    for (const auto& name : kNames)
        result.Replace(name[0], name[1]);
    const size_t build = result.find(wxT(" (build"));
    if (build != wxString::npos)
        result.erase(build);
    return result;
}
