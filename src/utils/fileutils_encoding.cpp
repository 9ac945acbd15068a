/*
 * Works out how a text file is encoded and rewrites it in another encoding. One path decodes a
 * short window from the start of the data in several trial encodings and searches the result for a
 * declaration or a document type. The other converts the whole file and takes a conversion without
 * error to mean that the encoding fits. Rewriting gets its lines from that second path and sends
 * them to a temporary file that replaces the original at the end.
 */
#include "utils/fileutils.h"

#include <wx/ffile.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/txtstrm.h>
#include <wx/wfstream.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Bounds both the read from a file and the part of a byte string that is searched, so a
// declaration further in goes unseen.
const size_t kSniffSize = 1000;

// Decodes exactly the given bytes; false when the conversion fails. Converts
// in one pass into room for one character per byte: the toolkit's size query
// does not always agree with the conversion (byte-order marks).
bool DecodeBytes(const wxMBConv& conv, const char* data, size_t length, wxString& text)
{
    text.clear();
    if (length == 0)
        return true;
    std::vector<wchar_t> buffer(length + 1);
    const size_t count = conv.ToWChar(buffer.data(), buffer.size(), data, length);
    if (count == wxCONV_FAILED)
        return false;
    // The buffer has one slot more than there are bytes; the cap keeps a count that includes it
    // from adding a stray character.
    text.assign(buffer.data(), std::min(count, length));
    return true;
}

wxString Decode(const wxMBConv& conv, const char* data, size_t length)
{
    wxString text;
    return DecodeBytes(conv, data, length, text) ? text : wxString();
}

// The first bytes of the file, at most kSniffSize; false when it cannot be opened.
bool ReadSniffWindow(const wxString& path, std::string& bytes)
{
    wxLogNull noLog;
    wxFFile file(path, wxT("r"));
    if (!file.IsOpened())
        return false;
    // std::string keeps a zero byte after the data for the single-byte trials.
    bytes.resize(kSniffSize);
    bytes.resize(file.Read(&bytes[0], kSniffSize));
    return true;
}

// The sniffed bytes as text in trial decoding number 'trial' (ASCII,
// ISO8859-1, UTF-8, UTF-16), ending at the first zero unit.
wxString DecodeTrial(const std::string& bytes, int trial)
{
    wxLogNull noLog;
    if (trial == 3)
    {
        // Steps by whole two-byte units, so a zero byte inside a character does not end the text:
        // 3C 00 3E 00 00 00 gives a length of 4. An odd last byte is left out.
        size_t length = 0;
        while (length + 1 < bytes.size() && (bytes[length] != '\0' || bytes[length + 1] != '\0'))
            length += 2;
        return Decode(wxCSConv(wxT("UTF-16")), bytes.data(), length);
    }

    const size_t length = std::strlen(bytes.c_str());
    switch (trial)
    {
    case 0:
    {
        wxString text;
        text.reserve(length);
        // The cast through unsigned char keeps bytes above 127 positive: 0xE9 becomes character
        // 233.
        for (size_t i = 0; i < length; ++i)
            text += wxUniChar(static_cast<unsigned int>(static_cast<unsigned char>(bytes[i])));
        return text;
    }
    case 1:
        return Decode(wxCSConv(wxT("ISO8859-1")), bytes.data(), length);
    default:
        return Decode(wxCSConv(wxT("UTF-8")), bytes.data(), length);
    }
}

const int kTrialCount = 4;

bool IsBlank(wxUniChar c)
{
    return c == wxT(' ') || c == wxT('\t');
}

// Looks for "encoding=" first, so it wins over "charset=" wherever the two stand. In
// encoding="UTF-8" the opening quote is skipped and the closing one ends the value, giving UTF-8;
// a key with nothing after it gives an empty string.
wxString DeclaredEncoding(const wxString& text)
{
    const wxString keys[] = { wxT("encoding="), wxT("charset=") };
    for (const wxString& key : keys)
    {
        const int at = text.Find(key);
        if (at == wxNOT_FOUND)
            continue;
        size_t pos = at + key.length();
        while (pos < text.length()
               && (text[pos] == wxT('"') || text[pos] == wxT('\'') || IsBlank(text[pos])))
            ++pos;
        size_t end = pos;
        while (end < text.length())
        {
            const wxUniChar c = text[end];
            if (c == wxT('"') || c == wxT('\'') || IsBlank(c) || c == wxT(';') || c == wxT('\n')
                || c == wxT('\r'))
                break;
            ++end;
        }
        return text.Mid(pos, end - pos);
    }
    return wxString();
}

// Reads the whole file through the conversion, split into lines as text
// files are ("\n", "\r\n" or "\r"); false when it cannot be read or does not
// convert. wxTextFile is not used: it opens such files as if they were empty.
bool ReadsAsText(const wxString& path, const wxMBConv& conv, wxArrayString* lines = nullptr)
{
    wxLogNull noLog;
    wxFFile file(path, wxT("rb"));
    if (!file.IsOpened())
        return false;
    std::string bytes;
    char buffer[8192];
    size_t count;
    while ((count = file.Read(buffer, sizeof buffer)) > 0)
        bytes.append(buffer, count);
    // Read returns 0 at the end and on failure alike, so the error flag has to tell them apart.
    if (file.Error())
        return false;

    wxString text;
    // Converted in one go, since a multi-byte character could straddle two of the 8192-byte
    // pieces. An empty file converts and yields no lines.
    if (!DecodeBytes(conv, bytes.data(), bytes.size(), text))
        return false;
    if (lines)
    {
        wxString line;
        for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
        {
            const wxUniChar c = *it;
            if (c == wxT('\n') || c == wxT('\r'))
            {
                lines->Add(line);
                line.clear();
                // Without this, "a\r\nb" would give an empty line between a and b.
                if (c == wxT('\r') && it + 1 != text.end() && *(it + 1) == wxT('\n'))
                    ++it;
            }
            else
                line += c;
        }
        if (!line.empty())
            lines->Add(line);
    }
    return true;
}
}

wxString FileUtilities::FindHtmlEncoding(const wxString& path)
{
    std::string bytes;
    if (!ReadSniffWindow(path, bytes))
        return wxString();
    return FindHtmlEncodingInBytes(bytes);
}

wxString FileUtilities::FindHtmlEncodingInBytes(const std::string& data)
{
    const std::string bytes = data.substr(0, kSniffSize);
    for (int trial = 0; trial < kTrialCount; ++trial)
    {
        const wxString text = DecodeTrial(bytes, trial);
        if (text.empty())
            continue;
        if (text.Find(wxT("encoding=")) != wxNOT_FOUND || text.Find(wxT("charset=")) != wxNOT_FOUND)
            return DeclaredEncoding(text);
    }
    return wxString();
}

wxString FileUtilities::FindDocType(const wxString& path)
{
    std::string bytes;
    if (!ReadSniffWindow(path, bytes))
        return wxString();
    for (int trial = 0; trial < kTrialCount; ++trial)
    {
        const wxString text = DecodeTrial(bytes, trial);
        const int at = text.Find(wxT("<!DOCTYPE"));
        if (at == wxNOT_FOUND)
            continue;
        // BeforeFirst drops the ">" and it is put back. When the window ends before a ">", the
        // rest of the window is returned with one added.
        const wxString rest = text.Mid(at);
        return rest.BeforeFirst(wxT('>')) + wxT(">");
    }
    return wxString();
}

bool FileUtilities::FileHasUTF8Mark(const wxString& path)
{
    wxLogNull noLog;
    wxFFile file(path, wxT("rb"));
    if (!file.IsOpened())
        return false;
    unsigned char mark[3];
    return file.Read(mark, 3) == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF;
}

// The mark alone is enough, and the rest is then not checked. An empty file also counts as UTF-8,
// as nothing in it fails to convert.
bool FileUtilities::IsUTF8(const wxString& path)
{
    return FileHasUTF8Mark(path) || ReadsAsText(path, wxCSConv(wxT("UTF-8")));
}

wxString FileUtilities::GuessEncoding(const wxString& path)
{
    {
        wxLogNull noLog;
        wxFFile file(path, wxT("r"));
        if (file.IsOpened())
        {
            unsigned char start[4];
            const size_t count = file.Read(start, sizeof start);
            if (count >= 2 && ((start[0] == 0xFF && start[1] == 0xFE) || (start[0] == 0xFE && start[1] == 0xFF)))
                return wxT("UTF-16");
            if (count >= 3 && start[0] == 0xEF && start[1] == 0xBB && start[2] == 0xBF)
                return wxT("UTF-8");
        }
    }
    // Order matters: UTF-8 rejects most byte runs above 127 that other encodings produce, while
    // single-byte ISO8859-2 accepts nearly anything and so must come later. Plain ASCII and empty
    // files are reported as UTF-8.
    const wxString trials[] = { wxT("UTF-8"), wxT("ISO8859-2"), wxT("UTF-16") };
    for (const wxString& name : trials)
        if (ReadsAsText(path, wxCSConv(name)))
            return name;
    return wxString();
}

// Undoes UTF-8 that was read as one character per byte: U+00C3 U+00A9 become the bytes C3 A9 and
// decode to U+00E9. Text with a character above 255, or whose bytes are not valid UTF-8, comes
// back unchanged.
wxString FileUtilities::TryConvertFromUTF8(const wxString& text)
{
    std::string bytes;
    bytes.reserve(text.length());
    for (wxUniChar c : text)
    {
        if (c.GetValue() > 255)
            return text;
        bytes += static_cast<char>(c.GetValue());
    }
    const wxString decoded = wxString::FromUTF8(bytes.data(), bytes.size());
    return decoded.empty() ? text : decoded;
}

bool FileUtilities::ConvertEncoding(const wxString& path, const wxMBConv& source,
                                    const wxMBConv& target)
{
    wxArrayString lines;
    if (!ReadsAsText(path, source, &lines))
        return false;

    // A line the target cannot hold would be dropped: refuse instead.
    for (const wxString& line : lines)
    {
        if (!line.empty() && target.FromWChar(nullptr, 0, line.wc_str(), line.length()) == wxCONV_FAILED)
            return false;
    }

    wxLogNull noLog;
    // Output goes to a temporary file; the original stays as it was until Commit.
    wxTempFileOutputStream out(path);
    if (!out.IsOk())
        return false;
    {
        wxTextOutputStream text(out, wxEOL_NATIVE, target);
        // Each line is ended afresh, so mixed line ends become native ones and a last line without
        // one gains it.
        for (const wxString& line : lines)
            text.WriteString(line + wxT("\n"));
        text.Flush();
    }
    if (!out.IsOk())
    {
        out.Discard();
        return false;
    }
    return out.Commit();
}
