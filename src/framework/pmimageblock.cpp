/*
 * Holds an encoded image as raw bytes plus a bitmap type, and moves such blocks between files,
 * streams, wxImage objects and base64 text. A block is filled from a file, from a wxImage saved
 * through a temporary file, or from a stream; LoadFile goes the other way by writing the bytes to
 * a temporary file for wxImage to decode. Reads with a known byte count end in ReadExactly, which
 * yields either the full count or null. Data pointer and size change together: an empty block has
 * a null pointer and size 0, while the type is tracked separately. Failures come back as return
 * values, because wxWidgets logging is silenced around most file work.
 */
#include "framework/pmimageblock.h"

#include <wx/datstrm.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/stream.h>
#include <wx/wfstream.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace
{
// Doubles as the type of an unfilled block and as the answer for an unrecognised file extension.
const int kNoImageType = -1;

// Reads exactly size bytes into a new[] array, or gives null. The size comes
// from files and may be damaged, so nothing is allocated for more bytes than
// the stream can still deliver: a stream that knows its length is checked up
// front, any other one is read in chunks until it runs dry.
unsigned char* ReadExactly(wxInputStream& stream, std::uint64_t size)
{
    // Where size_t is 32 bits wide, a larger 64-bit size would be cut down in the allocations and
    // reads below.
    if (size > std::numeric_limits<size_t>::max())
        return nullptr;

    const wxFileOffset length = stream.GetLength();
    const wxFileOffset position = stream.TellI();
    if (length != wxInvalidOffset && position != wxInvalidOffset)
    {
        // The position is compared first because a negative difference would turn into a huge
        // unsigned number and let any size through.
        if (position > length || size > static_cast<std::uint64_t>(length - position))
            return nullptr;
        // At least one byte is allocated, so a request for zero bytes still returns a non-null
        // pointer and null keeps meaning failure. The caller must delete[] it even then.
        unsigned char* data = new (std::nothrow) unsigned char[size ? size : 1];
        if (!data)
            return nullptr;
        if (size > 0)
        {
            stream.Read(data, size);
            if (stream.LastRead() != size)
            {
                delete[] data;
                return nullptr;
            }
        }
        return data;
    }

    std::vector<unsigned char> bytes;
    const size_t chunk = 64 * 1024;
    while (bytes.size() < size)
    {
        // For a size of 100000 the first round asks for 65536 bytes and the second for 34464.
        const size_t want = std::min<std::uint64_t>(chunk, size - bytes.size());
        const size_t old = bytes.size();
        bytes.resize(old + want);
        stream.Read(bytes.data() + old, want);
        const size_t got = stream.LastRead();
        // Trims the part that was not filled, so a short read is continued from the right offset
        // in the next round. Only a read of no bytes at all counts as the end of the stream.
        bytes.resize(old + got);
        if (got == 0)
            return nullptr;
    }
    unsigned char* data = new (std::nothrow) unsigned char[size ? size : 1];
    if (data && size > 0)
        std::memcpy(data, bytes.data(), size);
    return data;
}

// Gives an empty string on failure. On success the file already exists on disk, so the caller has
// to remove it on each way out.
wxString MakeTempFileName(const wxString& prefix)
{
    wxLogNull quiet;
    return wxFileName::CreateTempFileName(prefix);
}

void RemoveTempFile(const wxString& path)
{
    wxLogNull quiet;
    // An empty path is accepted so that callers can clean up unconditionally, even when they made
    // no temporary file.
    if (!path.empty() && wxFileExists(path))
        wxRemoveFile(path);
}
} // namespace

pmImageBlock::pmImageBlock()
{
    Init();
}

pmImageBlock::pmImageBlock(const pmImageBlock& other) : wxObject()
{
    // Copy starts by deleting the current data, so the pointer must be null before it runs.
    Init();
    Copy(other);
}

pmImageBlock& pmImageBlock::operator=(const pmImageBlock& other)
{
    if (this != &other)
        Copy(other);
    return *this;
}

pmImageBlock::~pmImageBlock()
{
    FreeData();
}

void pmImageBlock::Init()
{
    m_data = nullptr;
    m_size = 0;
    m_type = kNoImageType;
}

// Leaves m_type alone; callers that need it reset do so themselves.
void pmImageBlock::FreeData()
{
    delete[] m_data;
    m_data = nullptr;
    m_size = 0;
}

void pmImageBlock::Copy(const pmImageBlock& other)
{
    // Without this check, FreeData would delete the very bytes about to be copied.
    if (this == &other)
        return;
    FreeData();
    m_type = other.m_type;
    if (other.m_data && other.m_size > 0)
    {
        m_data = new unsigned char[other.m_size];
        std::memcpy(m_data, other.m_data, other.m_size);
        m_size = other.m_size;
    }
}

// Replaces the bytes but never sets m_type, which is the caller's job.
bool pmImageBlock::ReadFileIntoBlock(const wxString& fileName)
{
    wxLogNull quiet;
    // Only regular files: a folder opens on this platform but has no byte length.
    if (!wxFileExists(fileName))
        return false;
    wxFile file;
    if (!file.Open(fileName, wxFile::read))
        return false;
    const wxFileOffset length = file.Length();
    file.Close();
    if (length < 0)
        return false;

    // Up to here a failure keeps the old bytes; from here on a failure leaves the block empty.
    FreeData();
    std::unique_ptr<unsigned char[]> data = pmReadBlock(fileName, static_cast<size_t>(length));
    if (!data)
        return false;
    // For an empty file pmReadBlock returns a one-byte placeholder. It is left to the smart
    // pointer, so the block stays null with size 0 and the call still succeeds.
    if (length != 0)
    {
        m_data = data.release();
        m_size = static_cast<std::uint64_t>(length);
    }
    return true;
}

// Takes the file's bytes as they are, unless a conversion is asked for and the type is not JPEG
// already. In that case the bytes come from the image argument, not from the file, so the caller
// must have loaded it beforehand; otherwise the image is not touched.
bool pmImageBlock::MakeImageBlock(const wxString& fileName, int type, wxImage& image,
                                  bool convertToJpeg)
{
    m_type = type;
    if (type == kNoImageType)
        return false;

    wxString source = fileName;
    wxString temp;
    if (type != wxBITMAP_TYPE_JPEG && convertToJpeg)
    {
        temp = MakeTempFileName(_("image"));
        if (temp.empty())
            return false;
        bool saved;
        {
            wxLogNull quiet;
            saved = image.IsOk() && image.SaveFile(temp, wxBITMAP_TYPE_JPEG);
        }
        // Reading the empty temporary file would pass for success.
        if (!saved)
        {
            RemoveTempFile(temp);
            return false;
        }
        source = temp;
        m_type = wxBITMAP_TYPE_JPEG;
    }

    const bool ok = ReadFileIntoBlock(source);
    // When nothing was converted, temp is empty and this does nothing.
    RemoveTempFile(temp);
    return ok;
}

// Encodes the image by saving it to a temporary file in the given type and reading that file back.
// The quality option is set on the caller's image and stays there afterwards.
bool pmImageBlock::MakeImageBlock(wxImage& image, int type, int quality)
{
    m_type = type;
    image.SetOption(wxIMAGE_OPTION_QUALITY, quality);
    if (type == kNoImageType)
        return false;

    const wxString temp = MakeTempFileName(_("image"));
    if (temp.empty())
        return false;
    bool saved;
    {
        wxLogNull quiet;
        saved = image.IsOk() && image.SaveFile(temp, static_cast<wxBitmapType>(type));
    }
    if (!saved)
    {
        RemoveTempFile(temp);
        return false;
    }
    const bool ok = ReadFileIntoBlock(temp);
    RemoveTempFile(temp);
    return ok;
}

// Decodes through a temporary file, passing m_type as the format, so the stored type has to match
// the bytes. The block itself is not changed.
bool pmImageBlock::LoadFile(wxImage& image)
{
    if (!m_data || m_size == 0 || m_type == kNoImageType)
        return false;
    const wxString temp = MakeTempFileName(wxT("image"));
    if (temp.empty())
        return false;
    if (!pmWriteBlock(temp, m_data, m_size))
    {
        RemoveTempFile(temp);
        return false;
    }
    bool ok;
    {
        wxLogNull quiet;
        ok = image.LoadFile(temp, static_cast<wxBitmapType>(m_type));
    }
    RemoveTempFile(temp);
    return ok;
}

// Expects the layout made by Write: 32-bit type, 32-bit size, then the raw bytes. Both arguments
// must work on the same underlying stream, since the header goes through dataStream while its
// length checks and the bytes use stream.
bool pmImageBlock::Read(wxInputStream& stream, wxDataInputStream& dataStream)
{
    FreeData();
    m_type = kNoImageType;

    const wxUint32 type = dataStream.Read32();
    if (stream.LastRead() != 4)
        return false;
    const wxUint32 size = dataStream.Read32();
    if (stream.LastRead() != 4)
        return false;

    unsigned char* data = ReadExactly(stream, size);
    if (!data)
        return false;
    // Set only once all bytes have arrived, so a failed read leaves an empty block without a type.
    // The signed cast restores -1, which Write stores as 0xFFFFFFFF.
    m_type = static_cast<wxInt32>(type);
    if (size == 0)
        delete[] data;
    else
    {
        m_data = data;
        m_size = size;
    }
    return true;
}

bool pmImageBlock::Write(wxOutputStream& stream, wxDataOutputStream& dataStream)
{
    // The stream form has a 32-bit size; a larger block cannot be stored.
    if (m_size > std::numeric_limits<wxUint32>::max())
        return false;
    // The order and width of these two fields must stay in step with Read.
    dataStream.Write32(static_cast<wxUint32>(m_type));
    dataStream.Write32(static_cast<wxUint32>(m_size));
    if (m_data && m_size > 0)
        stream.Write(m_data, m_size);
    return stream.IsOk();
}

// Goes by the extension alone, ignoring case, and never opens the file.
int pmDetermineImageType(const wxString& fileName)
{
    wxString ext;
    wxFileName::SplitPath(fileName, nullptr, nullptr, &ext);
    ext.MakeLower();
    if (ext == wxT("jpg") || ext == wxT("jpeg"))
        return wxBITMAP_TYPE_JPEG;
    if (ext == wxT("gif"))
        return wxBITMAP_TYPE_GIF;
    if (ext == wxT("bmp"))
        return wxBITMAP_TYPE_BMP;
    if (ext == wxT("png"))
        return wxBITMAP_TYPE_PNG;
    if (ext == wxT("xpm"))
        return wxBITMAP_TYPE_XPM;
    if (ext == wxT("pcx"))
        return wxBITMAP_TYPE_PCX;
    if (ext == wxT("tif") || ext == wxT("tiff"))
        return wxBITMAP_TYPE_TIFF;
    if (ext == wxT("ico"))
        return wxBITMAP_TYPE_ICO;
    if (ext == wxT("xbm"))
        return wxBITMAP_TYPE_XBM;
    return kNoImageType;
}

// Gives one spelling per type, so a name ending in "jpeg" or "tiff" comes back as "jpg" or "tif".
// Types not listed give an empty string.
wxString pmDetermineImageExtension(int type)
{
    switch (type)
    {
        case wxBITMAP_TYPE_JPEG: return wxT("jpg");
        case wxBITMAP_TYPE_GIF: return wxT("gif");
        case wxBITMAP_TYPE_BMP: return wxT("bmp");
        case wxBITMAP_TYPE_PNG: return wxT("png");
        case wxBITMAP_TYPE_XPM: return wxT("xpm");
        case wxBITMAP_TYPE_PCX: return wxT("pcx");
        case wxBITMAP_TYPE_TIFF: return wxT("tif");
        default: return wxString();
    }
}

wxString pmGetImageMimeType(int type)
{
    switch (type)
    {
        case wxBITMAP_TYPE_JPEG: return wxT("image/jpeg");
        case wxBITMAP_TYPE_GIF: return wxT("image/gif");
        case wxBITMAP_TYPE_BMP: return wxT("image/bmp");
        case wxBITMAP_TYPE_PNG: return wxT("image/png");
        case wxBITMAP_TYPE_XPM: return wxT("image/xpm");
        case wxBITMAP_TYPE_PCX: return wxT("image/pcx");
        case wxBITMAP_TYPE_TIFF: return wxT("image/tiff");
        default: return wxT("image/unknown");
    }
}

// Returns a null-terminated string without line breaks; null data gives an empty string.
std::unique_ptr<wchar_t[]> pmEncodeImageBase64(unsigned char* data, size_t size)
{
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (!data)
        size = 0;
    // Each started group of three bytes becomes four characters: 1 to 3 bytes give 4, and 4 bytes
    // give 8.
    const size_t outLen = (size + 2) / 3 * 4;
    std::unique_ptr<wchar_t[]> out(new wchar_t[outLen + 1]);
    size_t o = 0;
    for (size_t i = 0; i < size; i += 3)
    {
        const size_t left = size - i;
        const unsigned int b0 = data[i];
        const unsigned int b1 = left > 1 ? data[i + 1] : 0;
        const unsigned int b2 = left > 2 ? data[i + 2] : 0;
        // Packs three bytes into 24 bits, which are then cut into four 6-bit indexes. The single
        // byte 0x4D gives 0x4D0000, so the indexes are 19 and 16 and, with padding, the text is
        // "TQ==".
        const unsigned int group = (b0 << 16) | (b1 << 8) | b2;
        out[o++] = alphabet[(group >> 18) & 0x3F];
        out[o++] = alphabet[(group >> 12) & 0x3F];
        out[o++] = left > 1 ? alphabet[(group >> 6) & 0x3F] : L'=';
        out[o++] = left > 2 ? alphabet[group & 0x3F] : L'=';
    }
    out[o] = L'\0';
    return out;
}

// Encodes the file's bytes without decoding the picture; the image is only there to satisfy the
// signature. An unrecognised extension gives null before the file is opened.
std::unique_ptr<wchar_t[]> pmEncodeImageBase64(const wxString& fileName)
{
    pmImageBlock block;
    wxImage image;
    if (!block.MakeImageBlock(fileName, pmDetermineImageType(fileName), image, false))
        return nullptr;
    return pmEncodeImageBase64(block.GetData(), static_cast<size_t>(block.GetDataSize()));
}

std::unique_ptr<unsigned char[]> pmReadBlock(wxInputStream& stream, size_t size)
{
    return std::unique_ptr<unsigned char[]>(ReadExactly(stream, size));
}

std::unique_ptr<unsigned char[]> pmReadBlock(const wxString& fileName, size_t size)
{
    wxLogNull quiet;
    wxFileInputStream stream(fileName);
    if (!stream.IsOk())
        return nullptr;
    return std::unique_ptr<unsigned char[]>(ReadExactly(stream, size));
}

// Null data is accepted only together with size 0, in which case just the stream's state is
// reported.
bool pmWriteBlock(wxOutputStream& stream, unsigned char* data, size_t size)
{
    if (size > 0)
    {
        if (!data)
            return false;
        stream.Write(data, size);
    }
    return stream.IsOk();
}

bool pmWriteBlock(const wxString& fileName, unsigned char* data, size_t size)
{
    wxLogNull quiet;
    wxFileOutputStream stream(fileName);
    if (!stream.IsOk())
        return false;
    const bool written = pmWriteBlock(stream, data, size);
    // Close comes first in the condition so that it runs even after a failed write, and its own
    // result counts as well.
    return stream.Close() && written;
}

bool pmBufferedCopy(wxInputStream& in, wxOutputStream& out, size_t count)
{
    static char buffer[1024];
    while (count > 0)
    {
        const size_t chunk = std::min<size_t>(sizeof(buffer), count);
        in.Read(buffer, chunk);
        const size_t got = in.LastRead();
        if (got == 0)
            break;
        out.Write(buffer, got);
        count -= chunk;
    }
    return true;
}

bool pmCopyFileToStream(wxOutputStream& out, const wxString& fileName)
{
    wxLogNull quiet;
    wxFile file;
    if (!file.Open(fileName, wxFile::read))
        return false;
    // The file is opened separately just to learn its length, which then bounds the copy.
    const wxFileOffset length = file.Length();
    file.Close();
    wxFileInputStream in(fileName);
    if (!in.IsOk())
        return false;
    // A negative length, meaning it could not be found, becomes 0 instead of wrapping to a huge
    // count.
    pmBufferedCopy(in, out, length > 0 ? static_cast<size_t>(length) : 0);
    return true;
}

bool pmCopyStreamToFile(wxInputStream& in, const wxString& fileName, size_t count)
{
    wxLogNull quiet;
    // Opening the output stream replaces an existing file of that name, even when count is 0.
    wxFileOutputStream out(fileName);
    if (!out.IsOk())
        return false;
    pmBufferedCopy(in, out, count);
    out.Close();
    return true;
}
