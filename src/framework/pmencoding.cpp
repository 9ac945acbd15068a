#include "framework/pmencoding.h"

#include "ui/uiutils.h"

#include <wx/file.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/tokenzr.h>
#include <wx/txtstrm.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

namespace
{

pmReadOnlyHandler s_readOnlyHandler = nullptr;

// Decodes exactly size bytes, zero bytes included; empty when the bytes are
// not valid in that encoding (or the encoding is unknown).
wxString Decode(const wxMBConv& conv, const char* data, size_t size)
{
    size_t length = 0;
    wxWCharBuffer buffer = conv.cMB2WC(data, size, &length);
    if (!buffer.data() || length == 0 || length == wxCONV_FAILED)
        return wxString();
    return wxString(buffer.data(), length);
}

// "utf-16" and "utf-32" without a byte order in the name take it from the
// byte order mark (the toolkit's conversion fails on a marked text), big-endian
// when there is none.
bool DecodeByteOrderMarked(const wxString& encoding, const char* data, size_t size,
                           wxString& text)
{
    wxString name = encoding.Lower();
    name.Replace(wxT("-"), wxT(""));
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    if (name == wxT("utf16"))
    {
        if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
            text = Decode(wxMBConvUTF16LE(), data + 2, size - 2);
        else if (size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
            text = Decode(wxMBConvUTF16BE(), data + 2, size - 2);
        else
            text = Decode(wxMBConvUTF16BE(), data, size);
        return true;
    }
    if (name == wxT("utf32"))
    {
        if (size >= 4 && bytes[0] == 0xFF && bytes[1] == 0xFE && bytes[2] == 0 && bytes[3] == 0)
            text = Decode(wxMBConvUTF32LE(), data + 4, size - 4);
        else if (size >= 4 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0xFE &&
                 bytes[3] == 0xFF)
            text = Decode(wxMBConvUTF32BE(), data + 4, size - 4);
        else
            text = Decode(wxMBConvUTF32BE(), data, size);
        return true;
    }
    return false;
}

wxString DecodeNamed(const wxString& encoding, const char* data, size_t size)
{
    wxString text;
    if (DecodeByteOrderMarked(encoding, data, size, text))
        return text;
    wxCSConv conv(encoding);
    // An unknown name would otherwise pass the bytes through as Latin-1.
    if (!conv.IsOk())
        return wxString();
    return Decode(conv, data, size);
}

const wxChar* const s_fallbackEncodings =
    wxT(":iso-8859-1:iso-8859-2:iso-8859-3:iso-8859-4:iso-8859-5:iso-8859-6:iso-8859-7:")
    wxT("iso-8859-8:iso-8859-9:iso-8859-10:iso-8859-11:iso-8859-12:iso-8859-13:")
    wxT("iso-8859-14:iso-8859-15::utf-8:koi8-r:windows-1250:windows-1251:windows-1252:")
    wxT("windows-1253::windows-1254:windows-1255:windows-1256:windows-1257:");

const wxChar* const s_eightSpaces =
    wxT("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;");

// A tab becomes spaces after escaping, so the "&" of "&nbsp;" stays as it is.
void AppendAsHTML(wxString& out, wxUniChar c)
{
    if (c == wxT('\t'))
        out += s_eightSpaces;
    else
        out += pmConvertCharacterToHTML(static_cast<wchar_t>(c.GetValue()));
}

// One replacement pass of pmRemoveNewlines: the neighbour before is what has
// been written so far, the one after is the next character of this pass's input.
wxString ReplaceBreaks(const wxString& text, const wxString& lineBreak)
{
    wxString out;
    out.reserve(text.length());
    size_t n = text.length();
    size_t i = 0;
    while (i < n)
    {
        if (text.compare(i, lineBreak.length(), lineBreak) != 0)
        {
            out += text[i];
            ++i;
            continue;
        }
        i += lineBreak.length();
        bool spaceBefore = !out.empty() && out.Last() == wxT(' ');
        bool spaceAfter = i < n && text[i] == wxT(' ');
        if (!spaceBefore && !spaceAfter)
            out += wxT(' ');
    }
    return out;
}

void TrimLineEnds(wxString& text)
{
    size_t start = 0;
    while (start < text.length() && (text[start] == wxT('\r') || text[start] == wxT('\n')))
        ++start;
    size_t end = text.length();
    while (end > start && (text[end - 1] == wxT('\r') || text[end - 1] == wxT('\n')))
        --end;
    text = text.Mid(start, end - start);
}

} // namespace

bool pmDoEncodingConversion(char* data, int size, const wxString& encoding, wxString& text,
                            const wxString& fileName, int quiet)
{
    if (size <= 0 || !data)
    {
        text.clear();
        return true;
    }
    const size_t length = static_cast<size_t>(size);

    bool asUTF8 = encoding.empty() || encoding == wxT("<System>");
    wxString shownName = asUTF8 ? wxString(wxT("utf-8")) : encoding;
    wxString result = asUTF8 ? Decode(wxConvUTF8, data, length)
                             : DecodeNamed(encoding, data, length);
    if (!result.empty())
    {
        text = result;
        return true;
    }

    wxStringTokenizer names(s_fallbackEncodings, wxT(":"), wxTOKEN_STRTOK);
    wxString substitute;
    while (names.HasMoreTokens() && result.empty())
    {
        substitute = names.GetNextToken();
        result = DecodeNamed(substitute, data, length);
    }
    if (result.empty())
    {
        substitute = _("the current character set");
        result = Decode(*wxConvCurrent, data, length);
    }

    if (result.empty())
    {
        wxLogError(_("%s could not be loaded using the specified encoding, %s."), fileName,
                   shownName);
        text.clear();
        return false;
    }
    if (!quiet)
        wxLogError(_("%s could not be loaded using the specified encoding, %s.\n%s was used instead."),
                   fileName, shownName, substitute);
    text = result;
    return true;
}

bool pmReadText(const wxString& fileName, wxString& text, const wxString& encoding, int quiet)
{
    std::vector<char> buffer;
    wxFileOffset length;
    {
        wxLogNull noLog;
        wxFile file;
        if (!wxFileExists(fileName) || !file.Open(fileName, wxFile::read))
            return false;
        length = file.Length();
        if (length < 0 || length >= INT_MAX)
            return false;
        buffer.assign(static_cast<size_t>(length) + 1, '\0');
        if (length > 0 && file.Read(buffer.data(), static_cast<size_t>(length)) != length)
            return false;
    }
    return pmDoEncodingConversion(buffer.data(), static_cast<int>(length), encoding, text,
                                  fileName, quiet);
}

void pmOutputTextAsHTML(wxTextOutputStream& stream, const wxString& text)
{
    wxString out;
    out.reserve(text.length() + text.length() / 8);
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
    {
        if (*it != wxT('\n'))
        {
            AppendAsHTML(out, *it);
            continue;
        }
        // A line feed looks at the character after it: a second break makes a
        // paragraph, anything else a line break.
        if (++it == text.end())
        {
            out += wxT("<BR>\n");
            break;
        }
        if (*it == wxT('\r') || *it == wxT('\n'))
        {
            out += wxT("<P>\n");
        }
        else
        {
            out += wxT("<BR>\n");
            AppendAsHTML(out, *it);
        }
    }
    stream.WriteString(out);
}

wxString pmConvertCharacterToHTML(wchar_t c)
{
    switch (c)
    {
    case L'&':
        return wxT("&amp;");
    case L'>':
        return wxT("&gt;");
    case L'<':
        return wxT("&lt;");
    default:
        return wxString(c);
    }
}

bool pmStartsWith(const wxString& text, const wxString& prefix)
{
    return text.Left(prefix.length()).CmpNoCase(prefix) == 0;
}

int pmStringFindInsens(const wxString& text, const wxString& part)
{
    if (text.empty())
        return -1;
    return text.Lower().Find(part.Lower());
}

wxString pmFindTag(wxString& html, const wxString& tagName)
{
    wxString lower = html.Lower();
    wxString name = tagName.Lower();
    size_t start = lower.find(wxT("<") + name);
    if (start == wxString::npos)
        return wxString();

    size_t after = start + 1 + name.length();
    wxString result;
    if (after < html.length() && html[after] == wxT('>'))
    {
        wxString closing = wxT("</") + name + wxT(">");
        size_t end = lower.find(closing, after + 1);
        if (end == wxString::npos)
            return wxString();
        result = html.Mid(after + 1, end - after - 1);
        html = html.Mid(end + closing.length());
    }
    else
    {
        if (after < html.length() && html[after] == wxT(' '))
            ++after;
        size_t end = html.find(wxT('>'), after);
        if (end == wxString::npos)
            return wxString();
        result = html.Mid(after, end - after);
        html = html.Mid(end + 1);
    }
    result.Trim(true).Trim(false);
    TrimLineEnds(result);
    return result;
}

bool pmFindTagAttributeValue(const wxString& tagText, const wxString& name, wxString& value)
{
    value.clear();
    size_t pos = tagText.Lower().find(name.Lower());
    if (pos == wxString::npos)
        return false;
    wxString rest = tagText.Mid(pos + name.length());
    rest.Trim(true);
    if (!rest.StartsWith(wxT("="), &rest))
        return false;
    rest.Trim(true);
    if (rest.StartsWith(wxT("\"")))
    {
        size_t quote = rest.find(wxT('"'), 1);
        value = quote == wxString::npos ? rest.Mid(1) : rest.Mid(1, quote - 1);
    }
    else
    {
        size_t blank = rest.find(wxT(' '));
        value = blank == wxString::npos ? rest : rest.Left(blank);
    }
    return true;
}

wxString pmFindMatchingTag(wxString& html, const wxString& tagName,
                           const wxString& attributeName, const wxString& attributeValue)
{
    for (;;)
    {
        size_t before = html.length();
        wxString tag = pmFindTag(html, tagName);
        // pmFindTag shortens html whenever it finds a tag; no change means no more tags.
        if (html.length() == before)
            return wxString();
        wxString value;
        if (!tag.empty() && pmFindTagAttributeValue(tag, attributeName, value) &&
            value.CmpNoCase(attributeValue) == 0)
            return tag;
    }
}

void pmRemoveNewlines(wxString& text)
{
    text = ReplaceBreaks(ReplaceBreaks(text, wxT("\r\n")), wxT("\n"));
}

bool pmIsReadOnly(const wxString& fileName)
{
    // A file nobody may write is read-only also for the administrator,
    // whom the system lets write it anyway: its owner marked it so.
    struct stat st;
    return wxFileExists(fileName) && (access(fileName.fn_str(), W_OK) != 0 ||
                                      (stat(fileName.fn_str(), &st) == 0 && (st.st_mode & 0222) == 0));
}

bool pmNotifyReadOnly(pmProject* project, const wxString& fileName)
{
    return s_readOnlyHandler && s_readOnlyHandler(project, fileName);
}

pmReadOnlyHandler pmSetReadOnlyHandler(pmReadOnlyHandler handler)
{
    pmReadOnlyHandler previous = s_readOnlyHandler;
    s_readOnlyHandler = handler;
    return previous;
}

bool pmViewHTMLFile(const wxString& fileName)
{
    return UIUtilities::ViewHTMLFile(fileName);
}

bool pmReadFileBytes(const wxString& path, std::string& bytes)
{
    return pmReadFileBytes(path, bytes, nullptr);
}

bool pmReadFileBytes(const wxString& path, std::string& bytes, struct stat* status)
{
    // One open and one status of the open file: a rebuild reads every page
    // this way. A folder opens like a file but is no source of bytes.
    bytes.clear();
    const int fd = open(path.fn_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    int error = ok ? 0 : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    if (status)
        *status = st;
    if (ok)
    {
        // The size is a hint: a file that grows or shrinks meanwhile is read to its end.
        bytes.resize(size_t(st.st_size) + 1);
        size_t got = 0;
        for (;;)
        {
            if (got == bytes.size())
                bytes.resize(bytes.size() * 2);
            const size_t wanted = bytes.size() - got;
            const ssize_t n = read(fd, &bytes[got], wanted);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                ok = n == 0;
                error = ok ? 0 : errno;
                break;
            }
            got += size_t(n);
            // A regular file reads short only at its end (the system caps a
            // single read near 2 GB): the size-plus-one request tells the end
            // without another call.
            if (size_t(n) < wanted && wanted < (size_t(1) << 30))
                break;
        }
        bytes.resize(got);
    }
    close(fd);
    if (!ok)
        bytes.clear();
    errno = error;
    return ok;
}
