#include "help/heimport_page.h"

#include "framework/pmencoding.h"

#include "help/heindexfile.h"

#include <wx/ffile.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace
{
// windows-1252 at 0x80-0x9F; 0 where the code page has no character.
const wxUint32 kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

wxString DecodeCp1252(const char* data, size_t length)
{
    // Filled as wide characters and made a string once: every page output
    // is decoded for the book.
    wxWCharBuffer wide(length);
    wchar_t* out = wide.data();
    for (size_t i = 0; i < length; i++)
    {
        const unsigned char byte = static_cast<unsigned char>(data[i]);
        wxUint32 code = byte;
        if (byte >= 0x80 && byte < 0xA0)
            code = kCp1252High[byte - 0x80] ? kCp1252High[byte - 0x80] : 0xFFFD;
        out[i] = wchar_t(code);
    }
    return wxString(out, length);
}

bool DecodeStrictUtf8(const char* data, size_t length, wxString& text)
{
    wxMBConvStrictUTF8 utf8;
    const size_t needed = utf8.ToWChar(nullptr, 0, data, length);
    if (needed == wxCONV_FAILED)
        return false;
    wxWCharBuffer buffer(needed);
    utf8.ToWChar(buffer.data(), needed, data, length);
    text = wxString(buffer.data(), needed);
    return true;
}

bool IsLatinFamily(const wxString& name)
{
    return name == wxT("windows-1252") || name == wxT("iso-8859-1") || name == wxT("us-ascii");
}

bool IsWordChar(wxUniChar c)
{
    return (c >= wxT('a') && c <= wxT('z')) || (c >= wxT('A') && c <= wxT('Z')) ||
           (c >= wxT('0') && c <= wxT('9')) || c == wxT('_');
}

void AppendReference(std::string& out, wxUint32 code)
{
    out += "&#" + std::to_string(code) + ";";
}
} // namespace

wxString heNormaliseCharsetName(const wxString& name)
{
    wxString normal = name.Lower();
    normal.Trim(true).Trim(false);
    if (normal.empty())
        return normal;
    if (normal == wxT("cp1252") || normal == wxT("x-cp1252") || normal == wxT("windows1252"))
        normal = wxT("windows-1252");
    else if (normal == wxT("utf8"))
        normal = wxT("utf-8");
    else if (normal == wxT("latin1") || normal == wxT("latin-1") || normal == wxT("iso8859-1") ||
             normal == wxT("iso_8859-1") || normal == wxT("l1"))
        normal = wxT("iso-8859-1");
    else if (normal == wxT("ascii") || normal == wxT("us_ascii"))
        normal = wxT("us-ascii");
    wxLogNull quiet;
    if (!wxCSConv(normal).IsOk())
        return wxString();
    return normal;
}

wxString heDecodeHtmlBytes(const std::string& bytes, const wxString& declared, const wxString& fallback)
{
    const char* data = bytes.data();
    size_t length = bytes.size();
    wxString text;
    if (length >= 3 && static_cast<unsigned char>(data[0]) == 0xEF &&
        static_cast<unsigned char>(data[1]) == 0xBB && static_cast<unsigned char>(data[2]) == 0xBF)
    {
        if (DecodeStrictUtf8(data + 3, length - 3, text))
            return text;
        return DecodeCp1252(data + 3, length - 3);
    }
    if (length >= 2 && ((static_cast<unsigned char>(data[0]) == 0xFF && static_cast<unsigned char>(data[1]) == 0xFE) ||
                        (static_cast<unsigned char>(data[0]) == 0xFE && static_cast<unsigned char>(data[1]) == 0xFF)))
    {
        const bool little = static_cast<unsigned char>(data[0]) == 0xFF;
        wxLogNull quiet;
        wxMBConvUTF16LE le;
        wxMBConvUTF16BE be;
        const wxMBConv& conv = little ? static_cast<const wxMBConv&>(le) : static_cast<const wxMBConv&>(be);
        text = wxString(data + 2, conv, length - 2);
        if (!text.empty() || length == 2)
            return text;
    }

    wxString name = heNormaliseCharsetName(declared);
    if (name.empty())
    {
        if (DecodeStrictUtf8(data, length, text))
            return text;
        name = heNormaliseCharsetName(fallback);
    }
    if (name.empty() || IsLatinFamily(name))
        return DecodeCp1252(data, length);
    if (name == wxT("utf-8"))
        return DecodeStrictUtf8(data, length, text) ? text : DecodeCp1252(data, length);
    {
        wxLogNull quiet;
        text = wxString(data, wxCSConv(name), length);
    }
    if (text.empty() && length > 0)
        return DecodeCp1252(data, length);
    return text;
}

wxString heProtectFromPreprocessor(const wxString& text, wxChar quote, bool cComments,
                                   const std::set<wxString>& names)
{
    wxString out;
    out.reserve(text.length() + text.length() / 16);
    const size_t n = text.length();
    size_t i = 0;
    while (i < n)
    {
        const wxUniChar c = text[i];
        if (IsWordChar(c) && (i == 0 || !IsWordChar(text[i - 1])))
        {
            size_t end = i;
            while (end < n && IsWordChar(text[end]))
                end++;
            const wxString word = text.Mid(i, end - i);
            if (names.count(word))
                out << quote;
            out << word;
            i = end;
            continue;
        }
        const bool lineStart = i == 0 || text[i - 1] == wxT('\n');
        if (c == quote || (c == wxT('#') && lineStart) ||
            (cComments && c == wxT('/') && i + 1 < n && text[i + 1] == wxT('*')))
            out << quote;
        out << c;
        i++;
    }
    return out;
}

const std::set<wxString>& hePageDefinitionNames()
{
    static const std::set<wxString> names = {
        wxT("_PAGE_BREAK"),          wxT("_HELP_TITLE"),         wxT("_HELP_FILE"),
        wxT("_HELP_TOPIC"),          wxT("_HELP_INDEX_FILE"),    wxT("_HELP_INDEX_TITLE"),
        wxT("_HELP_INDEX_TOPIC"),    wxT("_HELP_NEXT_FILE"),     wxT("_HELP_NEXT_TITLE"),
        wxT("_HELP_NEXT_TOPIC"),     wxT("_HELP_PREVIOUS_FILE"), wxT("_HELP_PREVIOUS_TITLE"),
        wxT("_HELP_PREVIOUS_TOPIC"), wxT("_HELP_PARENT_FILE"),   wxT("_HELP_PARENT_TITLE"),
        wxT("_HELP_PARENT_TOPIC"),   wxT("_FORMAT_HTML"),        wxT("_FORMAT_PEGHELP"),
        wxT("_FORMAT_WXHTML"),       wxT("_FORMAT_MSHTML"),      wxT("_FORMAT_SINGLE_FILE"),
        wxT("_FORMAT_MULTI_FILE"),   wxT("_TOPIC_NAME"),         wxT("_HTML_ENCODING"),
        wxT("_HREF"),
    };
    return names;
}

std::string heEncodeWithReferences(const wxString& text, const wxString& encoding)
{
    wxLogNull quiet;
    wxCSConv conv(encoding);
    if (!conv.IsOk())
    {
        const wxScopedCharBuffer utf8 = text.utf8_str();
        return std::string(utf8.data(), utf8.length());
    }
    size_t length = 0;
    const wxCharBuffer whole = conv.cWC2MB(text.wc_str(), text.length(), &length);
    if (whole.data() && length != wxCONV_FAILED)
        return std::string(whole.data(), length);

    // Character by character: only what the encoding cannot hold becomes a
    // reference.
    std::string out;
    out.reserve(text.length());
    for (wxUniChar c : text)
    {
        const wxUint32 code = c.GetValue();
        if (code < 0x80)
        {
            out += char(code);
            continue;
        }
        const wxString one(c);
        size_t got = 0;
        const wxCharBuffer bytes = conv.cWC2MB(one.wc_str(), one.length(), &got);
        if (bytes.data() && got != wxCONV_FAILED && got > 0)
            out.append(bytes.data(), got);
        else
            AppendReference(out, code);
    }
    return out;
}

wxString heHtmlTitleOfText(const wxString& html)
{
    const wxString lower = html.Lower();
    const size_t open = lower.find(wxT("<title"));
    if (open == wxString::npos)
        return wxString();
    const size_t start = lower.find(wxT('>'), open);
    if (start == wxString::npos)
        return wxString();
    size_t end = lower.find(wxT("</title"), start);
    if (end == wxString::npos)
        end = html.length();
    wxString title;
    bool inTag = false;
    bool blank = false;
    for (size_t i = start + 1; i < end; i++)
    {
        const wxUniChar c = html[i];
        if (c == wxT('<'))
            inTag = true;
        else if (c == wxT('>'))
            inTag = false;
        else if (!inTag)
        {
            const bool space = c == wxT(' ') || c == wxT('\t') || c == wxT('\n') || c == wxT('\r');
            if (space)
                blank = !title.empty();
            else
            {
                if (blank)
                    title << wxT(' ');
                blank = false;
                title << c;
            }
        }
    }
    return heUnescapeSitemapValue(title);
}

bool heReadFileBytes(const wxString& path, std::string& bytes)
{
    return pmReadFileBytes(path, bytes);
}
