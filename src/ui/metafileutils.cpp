/*
 * Checks Windows metafiles in memory, splits off a placeable header and has an outside program
 * turn metafiles into SVG. Both file operations load the whole file and pass it through
 * IsValidMetafile before they write or run anything. They report success only once the output is
 * complete, and remove a partial or failed result. Drawing into bitmaps always returns false.
 */
#include "ui/metafileutils.h"

#include "ui/gaimage.h"
#include "ui/uiutils.h"
#include "utils/fileutils.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include <vector>

namespace
{

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableHeaderLength = 22;
constexpr size_t kMetaHeaderLength = 18;

struct PlaceableHeader
{
    wxRect bounds;
    int unitsPerInch;
};

bool HasPlaceableKey(const unsigned char* data, size_t length)
{
    return length >= 4 && readLong(data, true) == kPlaceableKey;
}

// Coordinates may be negative: the stored 0xFFFF becomes -1 rather than 65535.
int16_t Signed16(const unsigned char* data)
{
    return static_cast<int16_t>(readShort(data, true));
}

bool ReadPlaceableHeader(const unsigned char* data, size_t length, PlaceableHeader& header)
{
    if (length < kPlaceableHeaderLength || !HasPlaceableKey(data, length))
        return false;
    const int left = Signed16(data + 6);
    const int top = Signed16(data + 8);
    const int right = Signed16(data + 10);
    const int bottom = Signed16(data + 12);
    // This wxRect constructor counts both corners as inside, so left 0 and right 100 give a width
    // of 101.
    header.bounds = wxRect(wxPoint(left, top), wxPoint(right, bottom));
    header.unitsPerInch = static_cast<int>(readShort(data + 14, true));
    // Every drawing unit is divided by this.
    return header.unitsPerInch > 0;
}

// The metafile header proper: its type, its own size and the file size it
// declares (in 16-bit words), which must fit in what is left of the file.
bool IsValidMetaHeader(const unsigned char* data, size_t remaining)
{
    if (remaining < kMetaHeaderLength)
        return false;
    const unsigned type = readShort(data, true);
    const unsigned headerWords = readShort(data + 2, true);
    const unsigned version = readShort(data + 4, true);
    // Sizes are doubled in 64 bits; in 32 bits a declared 0x80000000 words would wrap to 0 bytes.
    const uint64_t sizeBytes = static_cast<uint64_t>(readLong(data + 6, true)) * 2;
    const uint64_t maxRecordBytes = static_cast<uint64_t>(readLong(data + 12, true)) * 2;
    return (type == 1 || type == 2) && headerWords == 9 &&
           (version == 0x0100 || version == 0x0300) && sizeBytes >= kMetaHeaderLength &&
           sizeBytes <= remaining && maxRecordBytes <= sizeBytes;
}

// An empty file counts as read and gives an empty vector, which the header checks then refuse for
// its length.
bool ReadWholeFile(const wxString& path, std::vector<unsigned char>& bytes)
{
    wxFFile file;
    if (!wxFileExists(path) || !file.Open(path, wxT("rb")))
        return false;
    const wxFileOffset length = file.Length();
    if (length < 0)
        return false;
    bytes.resize(static_cast<size_t>(length));
    return bytes.empty() || file.Read(bytes.data(), bytes.size()) == bytes.size();
}

}  // namespace

void wxMetaFileUtils::Init() {}

bool wxMetaFileUtils::CreateBitmapFromMetafile(const wxString&, wxBitmap&, int)
{
    return false;
}

bool wxMetaFileUtils::PasteToBitmap(wxBitmap&, int)
{
    return false;
}

bool wxMetaFileUtils::IsValidMetafile(const unsigned char* data, size_t length)
{
    if (!data)
        return false;
    if (HasPlaceableKey(data, length))
    {
        PlaceableHeader header;
        if (!ReadPlaceableHeader(data, length, header))
            return false;
        // ReadPlaceableHeader has made sure of these 22 bytes, so the length cannot wrap. From
        // here both kinds of metafile go through the same check.
        data += kPlaceableHeaderLength;
        length -= kPlaceableHeaderLength;
    }
    return IsValidMetaHeader(data, length);
}

bool wxMetaFileUtils::CopyPlaceableToMetafile(const wxString& file, wxRect& bounds,
                                              int& unitsPerInch, wxString& metafile)
{
    std::vector<unsigned char> bytes;
    PlaceableHeader header;
    // Both checks are needed, as IsValidMetafile also accepts a file without a placeable header.
    // Together they guarantee 22 + 18 bytes, so the copy below has at least a header to write.
    if (!ReadWholeFile(file, bytes) || !ReadPlaceableHeader(bytes.data(), bytes.size(), header) ||
        !IsValidMetafile(bytes.data(), bytes.size()))
        return false;
    // Set before the copy is written, so the caller gets them even when writing fails.
    bounds = header.bounds;
    unitsPerInch = header.unitsPerInch;

    metafile = file + wxT(".mf");
    if (wxFileExists(metafile))
        wxRemoveFile(metafile);
    wxFFile out;
    if (!out.Open(metafile, wxT("wb")))
        return false;
    const size_t rest = bytes.size() - kPlaceableHeaderLength;
    // Closing flushes the buffered data, so the copy counts as written only when that succeeds
    // too.
    const bool written =
        out.Write(bytes.data() + kPlaceableHeaderLength, rest) == rest && out.Close();
    if (!written)
        wxRemoveFile(metafile);
    return written;
}

// An empty command returns false without touching messages; svgFile is cleared first, so it holds
// a path only after success.
bool wxMetaFileUtils::ConvertWMFToSVG(const wxString& wmfFile, wxString& svgFile,
                                      const wxString& command, wxString& messages)
{
    svgFile.clear();
    if (command.empty())
        return false;
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(wmfFile, bytes) || !IsValidMetafile(bytes.data(), bytes.size()))
    {
        messages = wxString::Format(_("%s is not a readable Windows metafile."), wmfFile);
        return false;
    }

    wxString name = wxFileName(wmfFile).GetFullName();
    FileUtilities::StripExtension(name);
    const wxString svg = FileUtilities::GetTempDirectory() + wxT("/_tmp_") + name + wxT(".svg");
    // A leftover from an earlier run would otherwise pass for this run's output in the check at
    // the end.
    if (wxFileExists(svg))
        wxRemoveFile(svg);

    // The paths are added as separate arguments after the split, so spaces in them need no
    // quoting.
    wxArrayString argv = FileUtilities::SplitCommand(command);
    if (argv.empty())
        return false;
    // libwmf's wmf2svg reads the output after "-o" and the input last;
    // other converters take the input and then the output.
    if (wxFileName(argv[0]).GetFullName() == wxT("wmf2svg"))
    {
        argv.Add(wxT("-o"));
        argv.Add(svg);
        argv.Add(wmfFile);
    }
    else
    {
        argv.Add(wmfFile);
        argv.Add(svg);
    }
    // Serves only the error message; what runs is argv.
    const wxString commandLine =
        command + wxT(" \"") + wmfFile + wxT("\" \"") + svg + wxT("\"");

    long exitCode = -1;
    bool ok;
    if (!UIUtilities::ExecuteCommand(argv, wxEmptyString, messages, nullptr, &exitCode))
    {
        messages = wxString(_("There was a problem executing")) + wxT(" ") + commandLine +
                   wxT(". ") + _("Please check your WMF2SVG and Java settings.");
        ok = false;
    }
    else
    {
        // Triples go first: three line breaks become one, whereas replacing pairs first would
        // leave two.
        messages.Replace(wxT("\n\n\n"), wxT("\n"));
        messages.Replace(wxT("\n\n"), wxT("\n"));
        // A failed run may leave an empty file behind.
        ok = exitCode == 0 && wxFileExists(svg) && wxFileName::GetSize(svg) > 0;
    }
    if (ok)
        svgFile = svg;
    else if (wxFileExists(svg))
        wxRemoveFile(svg);
    return ok;
}
