/*
 * Turns pages into a scrambled byte form and back, and offers the reading side to the toolkit as
 * an HTML page filter. ReadFile drains the stream and hands the bytes to Unscramble, which checks
 * the marker and undoes Mix; Scramble goes the other way through the same Mix. Both directions
 * leave the marker itself unmixed.
 */
#include "ui/htmlfilterencrypted.h"

#include <wx/filesys.h>
#include <wx/stream.h>

wxIMPLEMENT_DYNAMIC_CLASS(wxHtmlFilterEncrypted, wxHtmlFilter);

namespace
{

const char kMarker[] = "QSHTE1\n";
constexpr size_t kMarkerLength = sizeof(kMarker) - 1;

// The same operation scrambles and unscrambles.
void Mix(std::string& bytes, size_t start)
{
    // The key counts from start, not from the beginning of the string: 0x5A, then 0xF8, then 0x96,
    // adding 0x9E modulo 256. Both directions must pass the same start.
    for (size_t i = start; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(static_cast<unsigned char>(bytes[i]) ^
                                     static_cast<unsigned char>(((i - start) * 0x9E + 0x5A) & 0xff));
}

}  // namespace

std::string wxHtmlFilterEncrypted::Scramble(const wxString& page)
{
    const wxScopedCharBuffer utf8 = page.utf8_str();
    std::string bytes = kMarker;
    bytes.append(utf8.data(), utf8.length());
    Mix(bytes, kMarkerLength);
    return bytes;
}

bool wxHtmlFilterEncrypted::Unscramble(const std::string& bytes, wxString& page)
{
    if (bytes.compare(0, kMarkerLength, kMarker) != 0)
        return false;
    std::string plain = bytes;
    Mix(plain, kMarkerLength);
    // FromUTF8 gives an empty string for invalid input, so an empty page is accepted below only
    // when nothing followed the marker.
    page = wxString::FromUTF8(plain.data() + kMarkerLength, plain.size() - kMarkerLength);
    // Bytes that are not UTF-8 after unscrambling were not our page.
    return !page.empty() || plain.size() == kMarkerLength;
}

bool wxHtmlFilterEncrypted::CanRead(const wxFSFile& file) const
{
    return file.GetLocation().AfterLast(wxT('.')).Lower() == wxT("hte");
}

wxString wxHtmlFilterEncrypted::ReadFile(const wxFSFile& file) const
{
    wxInputStream* stream = file.GetStream();
    if (!stream)
        return wxEmptyString;
    std::string bytes;
    char buffer[4096];
    while (stream->CanRead())
    {
        stream->Read(buffer, sizeof(buffer));
        const size_t count = stream->LastRead();
        if (count == 0)
            break;
        bytes.append(buffer, count);
    }
    wxString page;
    return Unscramble(bytes, page) ? page : wxString();
}
