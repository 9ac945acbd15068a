#ifndef QS_UI_JPEGUTILS_H
#define QS_UI_JPEGUTILS_H

// JPEG loading at a reduced size, writing with an Exif thumbnail, and reading
// the Exif orientation and thumbnail. Pixel buffers are raw RGB (see
// gaimage.h). Nothing here shows or logs a message.

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

class wxBitmap;
class wxImage;

// libjpeg error manager that prints nothing and jumps back to the caller's
// recovery point instead of ending the program.
struct GIFT_jpeg_error_mgr
{
    jpeg_error_mgr pub;
    jmp_buf setjmp_buffer;
};
jpeg_error_mgr* GIFT_setup_jpeg_error(GIFT_jpeg_error_mgr* manager);
void GIFT_error_exit(j_common_ptr cinfo);

// A compressed output collected in memory, at most gaJpegMemoryLimit bytes;
// more than that is a libjpeg error. The block comes from the compressor's
// permanent pool, so it lives until the compressor is destroyed.
constexpr size_t gaJpegMemoryLimit = 81920;
struct gaJpegMemoryDestination
{
    jpeg_destination_mgr pub;
    JOCTET result[gaJpegMemoryLimit];
    JOCTET buffer[gaJpegMemoryLimit];
    size_t resultLength;
};
gaJpegMemoryDestination* jpeg_memory_dest(j_compress_ptr cinfo);

// Decodes a JPEG reduced to fit the wanted size (the decoder's own 1/2, 1/4,
// 1/8 scaling first, then a bilinear reduction); never enlarges. Null when
// the file is not a JPEG the library can decode; the caller frees the buffer.
unsigned char* gaLoadJpegImage(FILE* file, const wxSize& wanted, wxSize& size);
unsigned char* gaLoadJpegImage(const unsigned char* data, size_t length, const wxSize& wanted,
                               wxSize& size);
// The bitmap is left alone when the file cannot be opened or decoded.
void gaLoadJpegImage(const wxString& path, const wxSize& wanted, wxBitmap& bitmap);

// The embedded Exif thumbnail when the wanted size is at most 200x200 and the
// thumbnail fills it in one direction; else the whole picture decoded to fit.
// The image is empty when nothing could be decoded.
void gaLoadJpegThumbnailImage(const wxString& path, const wxSize& wanted, wxImage& image);
void gaLoadJpegThumbnailImage(FILE* file, const wxSize& wanted, wxImage& image);

// The Exif orientation (tag 274), 1 when there is none.
void gaReadJpegOrientation(const wxString& path, int& orientation);
void gaReadJpegOrientation(FILE* file, int& orientation);

// Writes an RGB buffer as a JPEG with a JFIF density (dpi above 0), an Exif
// thumbnail and the source file's APP13 segment when there is one. False,
// and no file left behind, when anything fails.
bool gaWriteJPEG(const wxString& outputPath, const wxString& sourcePath, int dpi, int quality,
                 const wxSize& size, const unsigned char* buffer, const wxSize& thumbnailSize,
                 int thumbnailQuality);

// Writes the Exif APP1 segment with a thumbnail of the buffer fitted to the
// thumbnail size. False when the thumbnail cannot be made or does not fit in
// one segment; nothing is written then.
bool gaWriteAPP1(j_compress_ptr cinfo, int thumbnailQuality, const wxSize& size,
                 const unsigned char* buffer, const wxSize& thumbnailSize);

// Loads a photograph fitted to the maximum size, turns it upright by its Exif
// orientation and writes it at 300 dpi, quality 70, with a thumbnail.
bool gaCreateViewingJpeg(const wxString& sourcePath, const wxString& outputPath,
                         const wxSize& maxSize, int unused, const wxSize& thumbnailSize,
                         int thumbnailQuality);

// Walks the marker segments of a JPEG file from the current position: gives
// the marker and the data length of the next segment with a length, the file
// positioned at its data. SOI and EOI are stepped over; false at the end of
// the file, at a byte that is not a marker, at the start of the scan data or
// when a length runs past the end of the file.
bool gaNextJpegSegment(FILE* file, int& marker, long& length);

#endif
