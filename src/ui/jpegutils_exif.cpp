// Reading the Exif directory of a JPEG file: orientation and thumbnail.
// Every offset and count comes from the file, so each is checked against
// the bytes that are really there before it is used.

#include "ui/jpegutils.h"

#include "ui/gaimage.h"

#include <wx/image.h>

#include <cstring>
#include <vector>

namespace
{

// Exif keeps the main picture's and the thumbnail's directories; a chain
// longer than this is damaged or loops back on itself.
constexpr int kMaxDirectories = 16;
// A directory with more entries than this ends the parse, though what earlier directories gave
// stays in the scan.
constexpr unsigned kMaxEntries = 60;

struct ExifScan
{
    // Makes ScanExif stop at the first thumbnail. Without it the scan reads on and reuses the
    // buffer, so the thumbnail position no longer fits the buffer's contents.
    bool wantThumbnail = false;
    int orientation = 1;
    // Where the first thumbnail lies inside the segment buffer.
    bool thumbnailFound = false;
    // Counted from the start of the buffer, so it includes the six bytes of the Exif header that
    // the TIFF offsets leave out.
    size_t thumbnailStart = 0;
    size_t thumbnailLength = 0;
};

// Reads the TIFF structure of one APP1 segment held in memory.
void ParseExifSegment(const unsigned char* segment, size_t length, ExifScan& scan)
{
    static const unsigned char exifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
    // Six bytes of Exif header and eight of TIFF header: with these present, the fixed reads down
    // to the first directory offset stay inside the segment.
    if (length < 6 + 8 || std::memcmp(segment, exifHeader, 6) != 0)
        return;
    const unsigned char* tiff = segment + 6;
    const size_t tiffLength = length - 6;
    bool little;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        little = true;
    else if (tiff[0] == 'M' && tiff[1] == 'M')
        little = false;
    else
        return;
    if (readShort(tiff + 2, little) != 42)
        return;
    size_t offset = readLong(tiff + 4, little);
    for (int directories = 0; offset != 0 && directories < kMaxDirectories; ++directories)
    {
        // The offset is compared first, so that the subtraction cannot wrap around.
        if (offset > tiffLength || tiffLength - offset < 2)
            return;
        const unsigned count = readShort(tiff + offset, little);
        // Dividing the room left avoids an overflowing product. With 100 TIFF bytes and a
        // directory at 8, (100 - 8 - 2) / 12 gives 7, so a count of 8 is refused.
        if (count < 1 || count > kMaxEntries || (tiffLength - offset - 2) / 12 < count)
            return;
        bool hasThumbnail = false;
        uint32_t thumbnailOffset = 0;
        uint32_t thumbnailLength = 0;
        bool hasLength = false;
        const unsigned char* entry = tiff + offset + 2;
        for (unsigned i = 0; i < count; ++i, entry += 12)
        {
            const unsigned tag = readShort(entry, little);
            const unsigned type = readShort(entry + 2, little);
            // A single short or long lies in the entry's own value field; several values may lie
            // elsewhere, with only their offset here.
            if (readLong(entry + 4, little) != 1)
                continue;
            uint32_t value;
            // A short fills the first two bytes of the field in either byte order. Big-endian 00
            // 06 00 00 is 6 as a short but would be 393216 as a long.
            if (type == 3)
                value = readShort(entry + 8, little);
            else if (type == 4)
                value = readLong(entry + 8, little);
            else
                continue;
            if (tag == 274 && type == 3)
                scan.orientation = static_cast<int>(value);
            else if (tag == 513)
            {
                hasThumbnail = true;
                thumbnailOffset = value;
            }
            else if (tag == 514)
            {
                hasLength = true;
                thumbnailLength = value;
            }
        }
        // Judged after the whole directory is read, since offset and length arrive as separate
        // entries.
        if (hasThumbnail && !scan.thumbnailFound && thumbnailOffset < tiffLength)
        {
            const size_t available = tiffLength - thumbnailOffset;
            scan.thumbnailFound = true;
            scan.thumbnailStart = 6 + thumbnailOffset;
            // A missing or too large length becomes the rest of the segment: with 1000 TIFF bytes
            // and offset 400, a declared 900 is cut to 600, while 500 is kept.
            scan.thumbnailLength =
                hasLength && thumbnailLength < available ? thumbnailLength : available;
        }
        // The count check above keeps this within tiffLength, so the next subtraction cannot wrap.
        // A directory at 8 with 3 entries ends at 8 + 2 + 36 = 46.
        const size_t next = offset + 2 + 12 * static_cast<size_t>(count);
        if (tiffLength - next < 4)
            return;
        offset = readLong(tiff + next, little);
    }
}

// Walks the file's segments and reads every Exif one. With a thumbnail
// wanted, stops at the first thumbnail, which stays in the buffer.
void ScanExif(FILE* file, ExifScan& scan, std::vector<unsigned char>& buffer)
{
    if (std::fseek(file, 0, SEEK_SET) != 0)
        return;
    // A segment's length is a 16-bit number, so one buffer of that size
    // holds any segment.
    buffer.resize(65535);
    int marker;
    long length;
    while (gaNextJpegSegment(file, marker, length))
    {
        if (marker == 0xE1)
        {
            // gaNextJpegSegment returns a length from 0 to 65533, so the cast loses nothing and
            // the buffer is large enough.
            const size_t bytes = static_cast<size_t>(length);
            // Reading the payload also brings the file to the next marker, as the seek below does
            // for other segments.
            if (std::fread(buffer.data(), 1, bytes, file) != bytes)
                return;
            ParseExifSegment(buffer.data(), bytes, scan);
            if (scan.wantThumbnail && scan.thumbnailFound)
                return;
        }
        else if (std::fseek(file, length, SEEK_CUR) != 0)
        {
            return;
        }
    }
}

// Restores the position it found, because gaNextJpegSegment goes on reading from there. Gives -1
// when a seek or the first position query fails.
long FileSize(FILE* file)
{
    const long position = std::ftell(file);
    if (position < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long size = std::ftell(file);
    if (std::fseek(file, position, SEEK_SET) != 0)
        return -1;
    return size;
}

// Takes over the array, which must come from new[]. The pixels are copied, three bytes each,
// because wxImage releases its own data with free().
void TakePixels(wxImage& image, unsigned char* pixels, const wxSize& size)
{
    image.Create(size.x, size.y, false);
    std::memcpy(image.GetData(), pixels, static_cast<size_t>(size.x) * size.y * 3);
    delete[] pixels;
}

}  // namespace

// The file must stand at a marker. On success it stands at the first payload byte, and the caller
// must move exactly length bytes on before calling again.
bool gaNextJpegSegment(FILE* file, int& marker, long& length)
{
    for (;;)
    {
        if (std::fgetc(file) != 0xFF)
            return false;
        int code;
        // Any number of 0xFF fill bytes may come before the marker code.
        do
            code = std::fgetc(file);
        while (code == 0xFF);
        if (code == EOF || code == 0x00)
            return false;
        // SOI, EOI and the markers that carry no length.
        if (code == 0xD8 || code == 0xD9 || (code >= 0xD0 && code <= 0xD7) || code == 0x01)
            continue;
        // Entropy-coded data follows the start of scan: no more segments.
        if (code == 0xDA)
            return false;
        // The stored length is big-endian and counts its own two bytes, so 2 means an empty
        // payload.
        const int declared = readShort(file, false);
        if (declared < 2)
            return false;
        const long position = std::ftell(file);
        const long size = FileSize(file);
        // The payload must lie wholly in the file: at position 900 of 1000, a declared 102 passes
        // and 103 is refused. A failed FileSize is caught by size < position.
        if (position < 0 || size < position || declared - 2 > size - position)
            return false;
        marker = code;
        length = declared - 2;
        return true;
    }
}

void gaReadJpegOrientation(FILE* file, int& orientation)
{
    orientation = 1;
    if (!file)
        return;
    ExifScan scan;
    std::vector<unsigned char> buffer;
    ScanExif(file, scan, buffer);
    orientation = scan.orientation;
}

void gaReadJpegOrientation(const wxString& path, int& orientation)
{
    orientation = 1;
    FILE* file = std::fopen(path.fn_str(), "rb");
    if (!file)
        return;
    gaReadJpegOrientation(file, orientation);
    std::fclose(file);
}

// Tries the embedded thumbnail for small sizes and otherwise decodes the main picture. The image
// stays empty when neither can be decoded; the file stays open, with its position moved.
void gaLoadJpegThumbnailImage(FILE* file, const wxSize& wanted, wxImage& image)
{
    image = wxImage();
    if (!file)
        return;
    if (wanted.x <= 200 && wanted.y <= 200)
    {
        ExifScan scan;
        scan.wantThumbnail = true;
        std::vector<unsigned char> buffer;
        ScanExif(file, scan, buffer);
        if (scan.thumbnailFound)
        {
            wxSize size;
            unsigned char* pixels = gaLoadJpegImage(buffer.data() + scan.thumbnailStart,
                                                    scan.thumbnailLength, wanted, size);
            // One side must match exactly: for a wanted 160 x 160, pixels of 160 x 120 are taken,
            // while 120 x 90 are dropped and the main picture is decoded.
            if (pixels && (size.x == wanted.x || size.y == wanted.y))
            {
                TakePixels(image, pixels, size);
                return;
            }
            delete[] pixels;
        }
    }
    // The scan may have left the file anywhere, and the main picture has to be read from its
    // start.
    if (std::fseek(file, 0, SEEK_SET) != 0)
        return;
    wxSize size;
    unsigned char* pixels = gaLoadJpegImage(file, wanted, size);
    if (pixels)
        TakePixels(image, pixels, size);
}

void gaLoadJpegThumbnailImage(const wxString& path, const wxSize& wanted, wxImage& image)
{
    image = wxImage();
    FILE* file = std::fopen(path.fn_str(), "rb");
    if (!file)
        return;
    gaLoadJpegThumbnailImage(file, wanted, image);
    std::fclose(file);
}
