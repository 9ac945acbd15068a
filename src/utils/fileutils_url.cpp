// FileUtilities: URLs and paths, percent-decoding, link anchors, XML
// re-indenting, files as C arrays; the older string form of the data reader.

#include "utils/fileutils.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{

// Read in pieces, so a damaged count costs no more memory than the stream
// really holds.
bool ReadCountedBytes(wxInputStream& in, wxUint32 count, std::string& bytes)
{
    bytes.clear();
    // Room for the count up to 16 MB at once, but never for more than the
    // stream still holds: a count that lies costs nothing.
    size_t room = std::min<size_t>(count, 16 * 1024 * 1024);
    const wxFileOffset length = in.GetLength();
    const wxFileOffset at = in.TellI();
    if (length != wxInvalidOffset && at != wxInvalidOffset)
        room = std::min<size_t>(room, length > at ? size_t(length - at) : 0);
    bytes.reserve(room);
    char chunk[4096];
    while (bytes.size() < count)
    {
        size_t want = count - bytes.size();
        if (want > sizeof chunk)
            want = sizeof chunk;
        in.Read(chunk, want);
        const size_t got = in.LastRead();
        if (got == 0)
            return false;
        bytes.append(chunk, got);
    }
    return true;
}

// The next byte of the file; once asked for, a 0 takes the place of the end.
int myfgetc(FILE* file, bool& appendZero)
{
    const int ch = std::fgetc(file);
    if (ch == EOF && appendZero)
    {
        appendZero = false;
        return 0;
    }
    return ch;
}

// The array name: the file's name with every byte that is no ASCII letter or
// digit as "_", and a "_" in front when it would begin with a digit.
std::string CArrayName(const wxString& input)
{
    wxString name = input;
    size_t slash = name.rfind(wxT('/'));
    if (slash == wxString::npos)
        slash = name.rfind(wxT('\\'));
    if (slash != wxString::npos)
        name = name.substr(slash + 1);
    std::string bytes(name.utf8_str());
    for (char& c : bytes)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        const bool alnum = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
        if (!alnum)
            c = '_';
    }
    if (bytes.empty() || (bytes[0] >= '0' && bytes[0] <= '9'))
        bytes.insert(bytes.begin(), '_');
    return bytes;
}

} // namespace

int wxURICharToHex(wxUniChar ch)
{
    const wxUint32 c = ch.GetValue();
    if (c >= '0' && c <= '9')
        return static_cast<int>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<int>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<int>(c - 'a' + 10);
    return -1;
}

int wxURIDecodeEscape(wxString::const_iterator& it, const wxString::const_iterator& end)
{
    if (it == end || ++it == end)
        return -1;
    const int high = wxURICharToHex(*it);
    if (high < 0 || ++it == end)
        return -1;
    const int low = wxURICharToHex(*it);
    if (low < 0)
        return -1;
    return high * 16 + low;
}

wxString FileUtilities::URLToNativePath(const wxString& url)
{
    return wxFileSystem::URLToFileName(url).GetFullPath(wxPATH_NATIVE);
}

wxString FileUtilities::NativePathToURL(const wxString& path)
{
    return wxFileSystem::FileNameToURL(wxFileName(path));
}

wxString FileUtilities::UnescapeURI(const wxString& text)
{
    std::string bytes;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
    {
        const wxUniChar ch = *it;
        if (ch == wxT('%'))
        {
            const int byte = wxURIDecodeEscape(it, text.end());
            if (byte < 0)
                return wxEmptyString;
            bytes += static_cast<char>(byte);
        }
        else if (ch.GetValue() < 128)
            bytes += static_cast<char>(ch.GetValue());
        else
            // Characters that were never escaped keep their UTF-8 form.
            bytes += std::string(wxString(ch).utf8_str());
    }
    wxString decoded = wxString::FromUTF8(bytes.data(), bytes.size());
    if (decoded.empty() && !bytes.empty())
        decoded = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    return decoded;
}

wxString FileUtilities::ConvertFromPercentEncoding(const wxString& text)
{
    if (text.find(wxT('%')) == wxString::npos)
        return text;
    wxString result;
    result.reserve(text.length());
    const size_t length = text.length();
    for (size_t i = 0; i < length; ++i)
    {
        const wxUniChar ch = text[i];
        if (ch == wxT('%') && i + 2 < length && text[i + 1] >= wxT('0') && text[i + 1] <= wxT('9'))
        {
            const int high = wxURICharToHex(text[i + 1]);
            const int low = wxURICharToHex(text[i + 2]);
            if (low >= 0)
            {
                result += wxUniChar(static_cast<wxUint32>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        result += ch;
    }
    return result;
}

namespace
{
// The character a reference at text[at] ("&#223;", "&amp;") stands for, and
// the index after its ";". False for an "&" that opens no reference.
bool ReferenceAt(const wxString& text, size_t at, wxString& character, size_t& next)
{
    const size_t semi = text.find(wxT(';'), at + 1);
    if (semi == wxString::npos || semi - at > 12)
        return false;
    const wxString name = text.Mid(at + 1, semi - at - 1);
    character.clear();
    if (name == wxT("amp"))
        character = wxT("&");
    else if (name == wxT("lt"))
        character = wxT("<");
    else if (name == wxT("gt"))
        character = wxT(">");
    else if (name == wxT("quot"))
        character = wxT("\"");
    else if (name == wxT("apos"))
        character = wxT("'");
    else if (name.length() > 1 && name[0] == wxT('#'))
    {
        unsigned long code = 0;
        const bool hex = name[1] == wxT('x') || name[1] == wxT('X');
        const wxString digits = name.Mid(hex ? 2 : 1);
        // Surrogates and values beyond Unicode name no character.
        if (!digits.empty() && digits.ToULong(&code, hex ? 16 : 10) && code > 0 && code <= 0x10FFFF &&
            (code < 0xD800 || code > 0xDFFF))
            character = wxString(wxUniChar(wxUint32(code)));
    }
    if (character.empty())
        return false;
    next = semi + 1;
    return true;
}
} // namespace

wxString FileUtilities::DecodeCharacterReferences(const wxString& text)
{
    if (text.Find(wxT('&')) == wxNOT_FOUND)
        return text;
    wxString out;
    out.reserve(text.length());
    size_t i = 0;
    while (i < text.length())
    {
        wxString character;
        size_t next = 0;
        if (text[i] == wxT('&') && ReferenceAt(text, i, character, next))
        {
            out << character;
            i = next;
            continue;
        }
        out << text[i];
        i++;
    }
    return out;
}

size_t FileUtilities::FindLinkPathEnd(const wxString& value)
{
    for (size_t i = 0; i < value.length(); i++)
    {
        const wxUniChar ch = value[i];
        if (ch == wxT('?') || ch == wxT('#'))
            return i;
        wxString character;
        size_t next = 0;
        if (ch != wxT('&') || !ReferenceAt(value, i, character, next))
            continue;
        // A "?" or "#" written as a reference ends the path all the same.
        if (character == wxT("?") || character == wxT("#"))
            return i;
        i = next - 1;
    }
    return wxString::npos;
}

bool FileUtilities::SplitURLAnchor(const wxString& url, wxString& file, wxString& anchor)
{
    const size_t hash = url.rfind(wxT('#'));
    // "&#" begins a numeric character reference, not an anchor.
    if (hash == wxString::npos || (hash > 0 && url[hash - 1] == wxT('&')))
    {
        file = url;
        anchor.clear();
        return false;
    }
    file = url.substr(0, hash);
    anchor = url.substr(hash + 1);
    return true;
}

bool FileUtilities::TidyXML(const wxString& path)
{
    wxLogNull quiet;
    wxXmlDocument doc;
    if (!doc.Load(path, wxT("UTF-8"), 0))
        return false;
    const wxString temp = path + wxT(".tmp");
    if (!doc.Save(temp, 2))
    {
        wxRemoveFile(temp);
        return false;
    }
    // The tidied copy replaces the file in one step; the file is never
    // removed first.
    return RenameOrCopyFile(temp, path);
}

bool FileUtilities::ConvertFileToCData(const wxString& input, const wxString& output,
                                       bool constant, bool appendZero)
{
    FILE* in = std::fopen(input.fn_str(), "rb");
    if (!in)
        return false;
    wxLogNull quiet;

    // The output is written beside its final name and only then put there, so
    // a failure never leaves half an array in place of an older one.
    wxFileName outName(output);
    const wxString temp = wxFileName::CreateTempFileName(
        outName.GetPathWithSep() + outName.GetFullName() + wxT("."));
    FILE* out = temp.empty() ? nullptr : std::fopen(temp.fn_str(), "wb");
    if (!out)
    {
        std::fclose(in);
        if (!temp.empty())
            wxRemoveFile(temp);
        return false;
    }

    bool ok = std::fprintf(out, "static %sunsigned char %s[] = {\n", constant ? "const " : "",
                           CArrayName(input).c_str()) > 0;
    int column = 1;
    for (int ch; ok && (ch = myfgetc(in, appendZero)) != EOF;)
    {
        if (column >= 72)
        {
            ok = std::fputc('\n', out) != EOF;
            column = 1;
        }
        ok = ok && std::fprintf(out, "0x%.2x, ", ch) > 0;
        column += 6;
    }
    ok = ok && !std::ferror(in);
    ok = ok && std::fputs("\n};\n", out) != EOF;
    std::fclose(in);
    ok = std::fclose(out) == 0 && ok;
    if (!ok || !RenameOrCopyFile(temp, output))
    {
        wxRemoveFile(temp);
        return false;
    }
    return true;
}

wxString wxDataInputStreamEx::ReadStringEx(bool utf8)
{
    const wxUint32 count = Read32();
    if (count == 0)
        return wxEmptyString;
    std::string bytes;
    if (!ReadCountedBytes(*m_input, count, bytes))
        return wxEmptyString;
    if (!utf8)
        return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
#if wxUSE_UNICODE
    return m_conv->cMB2WC(bytes.data(), bytes.size(), nullptr);
#else
    return wxString(bytes.data(), bytes.size());
#endif
}
