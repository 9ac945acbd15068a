// Font specifications: short texts that name a font, their parsing into font
// properties, and their source-code form.

#include "utils/datautils.h"

#include <wx/crt.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/settings.h>
#include <wx/tokenzr.h>

#include <climits>

namespace
{

const struct
{
    const wchar_t* name;
    wxSystemFont id;
} kSystemFonts[] = {
    { L"wxSYS_OEM_FIXED_FONT", wxSYS_OEM_FIXED_FONT },
    { L"wxSYS_ANSI_FIXED_FONT", wxSYS_ANSI_FIXED_FONT },
    { L"wxSYS_SYSTEM_FONT", wxSYS_SYSTEM_FONT },
    { L"wxSYS_DEVICE_DEFAULT_FONT", wxSYS_DEVICE_DEFAULT_FONT },
    { L"wxSYS_DEFAULT_GUI_FONT", wxSYS_DEFAULT_GUI_FONT },
};

// Drops "wx" and joins the rest to the prefix: "wxBOLD" with "wxFONTWEIGHT" gives
// "wxFONTWEIGHT_BOLD". Text with an opening parenthesis, text that does not begin with "wx", such
// as "default", and names already holding the prefix come back unchanged, so a second pass does no
// harm.
wxString OldToNew(const wxString& name, const wxString& prefix)
{
    if (name.Contains(wxT("(")) || !name.StartsWith(wxT("wx")) || name.Contains(prefix))
        return name;
    return prefix + wxT("_") + name.substr(2);
}

wxString Trimmed(const wxString& text)
{
    wxString result(text);
    return result.Trim(true).Trim(false);
}

enum TokenKind
{
    NotOneToken,  // a list, with or without a system font prefix
    SystemFontToken,
    PointSizeToken,
    UnreadableToken
};

// Sorts a text without "," and ":" into its one-token forms; token receives
// the trimmed text and size a readable point size (-1 or above 0).
TokenKind ClassifyOneToken(const wxString& spec, wxString& token, int& size)
{
    if (spec.Contains(wxT(",")) || spec.Contains(wxT(":")))
        return NotOneToken;
    token = Trimmed(spec);
    if (wbCheckSystemFontName(token))
        return SystemFontToken;
    long value;
    // The whole token must be a number, so "12pt" is unreadable; "0" is too, because it fails the
    // range test. The INT_MAX bound keeps the narrowing cast in range.
    if (!token.empty() && token.ToLong(&value) && (value == -1 || (value > 0 && value <= INT_MAX)))
    {
        size = static_cast<int>(value);
        return PointSizeToken;
    }
    return UnreadableToken;
}

// The leading whole number of the text, 0 when there is none.
int LeadingNumber(const wxString& text)
{
    // wxAtoi stops at the first character that is no digit, so "12pt" inside a list gives 12,
    // although the same text on its own is unreadable.
    return wxAtoi(text);
}

// Reads the longest number at the start of text; false when nothing is read.
bool ReadFactor(const wxString& text, double& value, bool& whole)
{
    const wxStringCharType* start = text.wx_str();
    wxStringCharType* end = nullptr;
    value = wxStrtod(start, &end);
    // A reading is whole when a number was found and nothing follows it; an empty text leaves end
    // at start and counts as nothing read.
    whole = end && *end == 0 && end != start;
    return end && end != start;
}

// The factor after "*": read in the locale's form, else with "," for ".",
// else as much as either reading got; 1 when neither reads anything.
double ParseFactor(const wxString& text)
{
    // In a locale with a decimal comma, "1.5" first reads as 1 and stops at the point; the second
    // reading, of "1,5", is whole and gives 1.5. In a locale with a decimal point the first
    // reading is already whole.
    double first = 0;
    bool firstWhole = false;
    const bool gotFirst = ReadFactor(text, first, firstWhole);
    if (firstWhole)
        return first;
    wxString comma(text);
    comma.Replace(wxT("."), wxT(","));
    double second = 0;
    bool secondWhole = false;
    const bool gotSecond = ReadFactor(comma, second, secondWhole);
    if (secondWhole)
        return second;
    // Neither reading used up the text, so the first one wins: with a decimal point, "1.5x" gives
    // 1.5 here and not the 1 read from "1,5x".
    if (gotFirst)
        return first;
    if (gotSecond)
        return second;
    return 1.0;
}

struct NamedValue
{
    const wchar_t* name;
    int value;
};

// A name in its old ("wxBOLD") or current ("wxFONTWEIGHT_BOLD") form; the
// fallback for any other text. "default" is the caller's to handle.
template <size_t N>
int ParseNamed(const wxString& field, const wxString& prefix, const NamedValue (&names)[N],
               int fallback)
{
    for (const NamedValue& named : names)
        if (field == wxString(wxT("wx")) + named.name || field == prefix + wxT("_") + named.name)
            return named.value;
    return fallback;
}

int ParseFamily(const wxString& field)
{
    static const NamedValue kFamilies[] = {
        { L"SWISS", wxFONTFAMILY_SWISS },   { L"DECORATIVE", wxFONTFAMILY_DECORATIVE },
        { L"ROMAN", wxFONTFAMILY_ROMAN },   { L"SCRIPT", wxFONTFAMILY_SCRIPT },
        { L"MODERN", wxFONTFAMILY_MODERN },
    };
    // Empty or unknown text gives wxFONTFAMILY_DEFAULT, not the Swiss family that a missing field
    // keeps.
    return ParseNamed(field, wxT("wxFONTFAMILY"), kFamilies, wxFONTFAMILY_DEFAULT);
}

int ParseStyle(const wxString& field)
{
    static const NamedValue kStyles[] = { { L"SLANT", wxFONTSTYLE_SLANT },
                                          { L"ITALIC", wxFONTSTYLE_ITALIC } };
    return ParseNamed(field, wxT("wxFONTSTYLE"), kStyles, wxFONTSTYLE_NORMAL);
}

int ParseWeight(const wxString& field)
{
    static const NamedValue kWeights[] = { { L"LIGHT", wxFONTWEIGHT_LIGHT },
                                           { L"BOLD", wxFONTWEIGHT_BOLD } };
    return ParseNamed(field, wxT("wxFONTWEIGHT"), kWeights, wxFONTWEIGHT_NORMAL);
}

// Splits "prefix:list" when there is a ":"; the prefix is stored in
// systemFontName when it names a system font and empties it otherwise.
// Answers the list; prefixFound tells whether a system font was named.
wxString SplitPrefix(const wxString& spec, wxString& systemFontName, bool& prefixFound)
{
    prefixFound = false;
    // The first colon divides the text: for "wxSYS_DEFAULT_GUI_FONT: 9, default" the name goes to
    // systemFontName and " 9, default" is returned, its spaces left for the callers to trim.
    const size_t colon = spec.find(wxT(':'));
    if (colon == wxString::npos)
        return spec;
    const wxString prefix = Trimmed(spec.substr(0, colon));
    prefixFound = wbCheckSystemFontName(prefix);
    systemFontName = prefixFound ? prefix : wxString();
    return spec.substr(colon + 1);
}

} // namespace

// Compares exactly, with case. id may be null when only the answer matters; otherwise it receives
// the system font's id, or -1 for an unknown name.
bool wbCheckSystemFontName(const wxString& name, int* id)
{
    for (const auto& font : kSystemFonts)
    {
        if (name == font.name)
        {
            if (id)
                *id = font.id;
            return true;
        }
    }
    if (id)
        *id = -1;
    return false;
}

wxFont wbSystemFontNameToFont(const wxString& name)
{
    int id;
    if (!wbCheckSystemFontName(name, &id))
        return wxFont();
    return wxSystemSettings::GetFont(static_cast<wxSystemFont>(id));
}

wxString wbFontFamilyOldToNew(const wxString& name)
{
    return OldToNew(name, wxT("wxFONTFAMILY"));
}

wxString wbFontStyleOldToNew(const wxString& name)
{
    return OldToNew(name, wxT("wxFONTSTYLE"));
}

wxString wbFontWeightOldToNew(const wxString& name)
{
    return OldToNew(name, wxT("wxFONTWEIGHT"));
}

// Writes the six-field list form that wbFontSpecToFont reads. An invalid font leaves spec empty
// and returns false.
bool wbFontToFontSpec(const wxFont& font, wxString& spec)
{
    spec.clear();
    if (!font.IsOk())
        return false;
    spec = wxString::Format(wxT("%d, %s, %s, %s, %s, %s"), font.GetPointSize(),
                            wbFontFamilyOldToNew(font.GetFamilyString()),
                            wbFontStyleOldToNew(font.GetStyleString()),
                            wbFontWeightOldToNew(font.GetWeightString()),
                            font.GetUnderlined() ? wxT("true") : wxT("false"), font.GetFaceName());
    return true;
}

// Parses a specification into plain values. The defaults are set first, so a list that ends early
// leaves the remaining properties at them: "14, wxROMAN" gives 14 points and Roman, with normal
// style and weight, no underline and no face name.
bool wbFontSpecToFont(const wxString& spec, int& pointSize, int& family, int& style, int& weight,
                      bool& underlined, wxString& faceName, wxString& systemFontName)
{
    pointSize = 10;
    family = wxFONTFAMILY_SWISS;
    style = wxFONTSTYLE_NORMAL;
    weight = wxFONTWEIGHT_NORMAL;
    underlined = false;
    faceName.clear();
    if (spec.empty())
        return false;

    wxString token;
    int size;
    switch (ClassifyOneToken(spec, token, size))
    {
        case SystemFontToken:
        {
            const wxFont font = wbSystemFontNameToFont(token);
            systemFontName = token;
            pointSize = font.GetPointSize();
            family = font.GetFamily();
            style = font.GetStyle();
            weight = font.GetWeight();
            underlined = font.GetUnderlined();
            faceName = font.GetFaceName();
            return true;
        }
        case PointSizeToken:
            pointSize = size;
            return true;
        case UnreadableToken:
            return false;
        case NotOneToken:
            break;
    }

    bool prefixFound;
    const wxString list = SplitPrefix(spec, systemFontName, prefixFound);
    // The base font is only asked for where a field takes a value from it.
    wxFont base;
    // Fetches the base font on first use and keeps it for later fields. It is the named system
    // font when a valid prefix was found, otherwise wxNORMAL_FONT.
    auto baseFont = [&]() -> const wxFont& {
        if (!base.IsOk())
            base = prefixFound ? wbSystemFontNameToFont(systemFontName) : *wxNORMAL_FONT;
        return base;
    };

    // With a comma as delimiter wxStringTokenizer also returns empty tokens, so "10,,wxITALIC"
    // keeps the italic in the style position. Fields are known by position alone, and text after
    // the sixth is ignored.
    wxStringTokenizer fields(list, wxT(","));
    for (int index = 0; index < 6 && fields.HasMoreTokens(); ++index)
    {
        const wxString field = Trimmed(fields.GetNextToken());
        switch (index)
        {
            case 0:
                // "default" takes the base size. "*" multiplies it when a system font is named and
                // drops the fraction, so "*1.5" on a 9 point font gives 13. Other text gives its
                // leading number, or 0.
                if (field == wxT("default"))
                    pointSize = baseFont().GetPointSize();
                else if (field.StartsWith(wxT("*")) && !systemFontName.empty())
                    pointSize = static_cast<int>(baseFont().GetPointSize() *
                                                 ParseFactor(field.substr(1)));
                else
                    pointSize = LeadingNumber(field);
                break;
            case 1:
                family = field == wxT("default") ? static_cast<int>(baseFont().GetFamily())
                                                 : ParseFamily(field);
                break;
            case 2:
                style = ParseStyle(field);
                break;
            case 3:
                weight = field == wxT("default") ? static_cast<int>(baseFont().GetWeight())
                                                 : ParseWeight(field);
                break;
            case 4:
            {
                // Case is ignored here, unlike in the other fields; words besides "default",
                // "true" and "yes" mean not underlined.
                const wxString lower = field.Lower();
                if (lower == wxT("default"))
                    underlined = baseFont().GetUnderlined();
                else
                    underlined = lower == wxT("true") || lower == wxT("yes");
                break;
            }
            default:
                faceName = field == wxT("default") ? baseFont().GetFaceName() : field;
                break;
        }
    }
    return true;
}

// Keeps the fields as text instead of resolving them, which lets wbFontSpecToCode turn "default"
// and "*" into expressions that are evaluated when the generated code runs.
bool wbFontSpecToFont(const wxString& spec, wxString& pointSize, wxString& family,
                      wxString& style, wxString& weight, wxString& underlined,
                      wxString& faceName, wxString& systemFontName)
{
    family = wxT("wxFONTFAMILY_SWISS");
    style = wxT("wxFONTSTYLE_NORMAL");
    weight = wxT("wxFONTWEIGHT_NORMAL");
    faceName.clear();
    if (spec.empty())
        return false;

    wxString token;
    int size;
    switch (ClassifyOneToken(spec, token, size))
    {
        case SystemFontToken:
            systemFontName = token;
            pointSize = family = style = weight = underlined = faceName = wxT("default");
            return true;
        case PointSizeToken:
            pointSize = spec;
            return true;
        case UnreadableToken:
            return false;
        case NotOneToken:
            break;
    }

    bool prefixFound;
    const wxString list = SplitPrefix(spec, systemFontName, prefixFound);
    wxStringTokenizer fields(list, wxT(","));
    for (int index = 0; index < 6 && fields.HasMoreTokens(); ++index)
    {
        const wxString field = fields.GetNextToken();
        switch (index)
        {
            case 0:
                pointSize = field;
                break;
            case 1:
                // Trimming must come first, because OldToNew tests how the name begins and a
                // leading space would leave " wxROMAN" unconverted.
                family = wbFontFamilyOldToNew(Trimmed(field));
                break;
            case 2:
                style = wbFontStyleOldToNew(Trimmed(field));
                break;
            case 3:
                weight = wbFontWeightOldToNew(Trimmed(field));
                break;
            case 4:
                underlined = Trimmed(field).Lower();
                break;
            default:
                faceName = Trimmed(field);
                break;
        }
    }
    return true;
}

// An empty text returns false, while an unreadable one such as "abc" still asks for a font with
// the parser's defaults: 10 points, Swiss, normal.
bool wbFontSpecToFont(const wxString& spec, wxFont& font)
{
    if (spec.empty())
        return false;
    int pointSize, family, style, weight;
    bool underlined;
    wxString faceName;
    wxString systemFontName;
    wbFontSpecToFont(spec, pointSize, family, style, weight, underlined, faceName, systemFontName);
    // Replaces values that are no usable point size: -1 from a lone "-1", and 0 from an empty or
    // non-numeric size field.
    if (pointSize <= 0)
        pointSize = 10;
    // FindOrCreateFont reuses a matching font from the list, which keeps ownership of the object.
    // Without a list or a result, the function fails and leaves the caller's font alone.
    wxFont* found = wxTheFontList
                        ? wxTheFontList->FindOrCreateFont(
                              pointSize, static_cast<wxFontFamily>(family),
                              static_cast<wxFontStyle>(style), static_cast<wxFontWeight>(weight),
                              underlined, faceName, wxFONTENCODING_DEFAULT)
                        : nullptr;
    if (!found)
        return false;
    font = *found;
    return font.IsOk();
}

// Produces source text, not a font: "12" becomes wxFont(12, wxFONTFAMILY_SWISS,
// wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxT("")).
wxString wbFontSpecToCode(const wxString& spec)
{
    if (spec.empty())
        return wxT("wxFont()");
    wxString pointSize, family, style, weight, underlined, faceName, systemFontName;
    wbFontSpecToFont(spec, pointSize, family, style, weight, underlined, faceName, systemFontName);

    // Expression from which "default" fields take their value. It ends in "->" for the
    // wxNORMAL_FONT pointer and in "." for the font object that GetFont returns, so a getter call
    // can follow directly.
    const wxString base = systemFontName.empty()
                              ? wxString(wxT("wxNORMAL_FONT->"))
                              : wxT("wxSystemSettings::GetFont(") + systemFontName + wxT(").");
    if (family == wxT("default"))
        family = base + wxT("GetFamily()");
    if (style == wxT("default"))
        style = base + wxT("GetStyle()");
    if (weight == wxT("default"))
        weight = base + wxT("GetWeight()");

    const wxString face = faceName == wxT("default") ? base + wxT("GetFaceName()")
                                                     : wxT("wxT(\"") + faceName + wxT("\")");

    wxString size = Trimmed(pointSize);
    // A size of "0" is treated like "default". After the prefix wxSYS_DEFAULT_GUI_FONT, "*1.5"
    // becomes int(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize()*1.5), so the
    // scaling happens at run time and int drops the fraction. An empty size becomes -1.
    if (size == wxT("default") || size == wxT("0"))
        size = base + wxT("GetPointSize()");
    else if (!systemFontName.empty() && size.StartsWith(wxT("*")))
        size = wxT("int(") + base + wxT("GetPointSize()*") + size.substr(1) + wxT(")");
    else if (size.empty())
        size = wxT("-1");

    // The underline text carries its own trailing comma and space in each branch, which is why the
    // final expression joins it to face without a separator.
    wxString underline;
    if (underlined == wxT("default"))
        underline = base + wxT("GetUnderlined(), ");
    else
    {
        const wxString lower = underlined.Lower();
        underline = lower == wxT("yes") || lower == wxT("true") || lower == wxT("1")
                        ? wxT("true, ")
                        : wxT("false, ");
    }

    return wxT("wxFont(") + size + wxT(", ") + family + wxT(", ") + style + wxT(", ") + weight +
           wxT(", ") + underline + face + wxT(")");
}
