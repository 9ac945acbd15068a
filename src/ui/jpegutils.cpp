/*
 * Decodes JPEGs to raw RGB buffers and writes such buffers back with an Exif thumbnail. The
 * gaLoadJpegImage forms, from a path, an open file or memory, all end in Decode, which is told by
 * a source setter where to read. gaWriteJPEG starts the compressor, lets gaWriteAPP1 and CopyAPP13
 * add their segments and then writes the rows; gaWriteAPP1 runs a second compressor into memory
 * for the thumbnail. Library errors leave by longjmp to the setjmp in the function that owns the
 * codec struct. gaCreateViewingJpeg chains loading, turning and writing.
 */
#include "ui/jpegutils.h"

#include "ui/gaimage.h"

#include <wx/bitmap.h>
#include <wx/filefn.h>
#include <wx/image.h>

#include <algorithm>
#include <cstring>
#include <new>

#include <jerror.h>

namespace
{

// Upper bounds for what one decode may take: the header's dimensions are not
// to be trusted. Fuzzing runs get tighter ones.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr long kDecoderMemory = 64L * 1024 * 1024;
constexpr size_t kMaxOutputBytes = 48UL * 1024 * 1024;
#else
constexpr long kDecoderMemory = 512L * 1024 * 1024;
// The pixel buffer is allocated outside the library's memory manager, so kDecoderMemory does not
// cover it. At three bytes a pixel this admits exactly 16384 x 16384.
constexpr size_t kMaxOutputBytes = 768UL * 1024 * 1024;
#endif

void SilentOutputMessage(j_common_ptr) {}

// Warnings about damaged data arrive here. Ignoring them lets decoding carry on, and the library's
// warning count stays at zero.
void SilentEmitMessage(j_common_ptr, int) {}

// Fits a size into a box keeping the aspect ratio, never enlarging; a box
// dimension below 1 does not limit.
wxSize ReduceToFit(int width, int height, const wxSize& box)
{
    // Width is fitted first and height then works on the reduced values: 4000x3000 in a 1000x500
    // box becomes 1000x750, then 666x500. The products are formed in long long so that they do not
    // overflow int.
    long long w = width, h = height;
    if (box.x > 0 && w > box.x)
    {
        h = h * box.x / w;
        w = box.x;
    }
    if (box.y > 0 && h > box.y)
    {
        w = w * box.y / h;
        h = box.y;
    }
    // Integer division can reach 0, as when 5000x2 is fitted to a width of 100, so each side is
    // kept at 1 or more.
    return wxSize(static_cast<int>(std::max(1LL, w)), static_cast<int>(std::max(1LL, h)));
}

// Fits a size into a box keeping the aspect ratio, enlarging when smaller.
wxSize ScaleToFit(int width, int height, const wxSize& box)
{
    long long w, h;
    // Compares the two aspect ratios by cross-multiplying, which avoids fractions. For a 160x160
    // box, 4000x3000 is limited by width and gives 160x120, and 3000x4000 by height and gives
    // 120x160. Both box sides must be positive.
    if (static_cast<long long>(width) * box.y > static_cast<long long>(height) * box.x)
    {
        w = box.x;
        h = static_cast<long long>(height) * box.x / width;
    }
    else
    {
        h = box.y;
        w = static_cast<long long>(width) * box.y / height;
    }
    return wxSize(static_cast<int>(std::max(1LL, w)), static_cast<int>(std::max(1LL, h)));
}

// Expands one decoded row to three bytes a pixel. Any count other than 1 or 3 is read as four
// bytes a pixel, so Decode turns away other counts first.
void ToRGB(const JSAMPLE* row, int components, int width, unsigned char* out)
{
    for (int x = 0; x < width; ++x, out += 3)
    {
        if (components == 1)
        {
            out[0] = out[1] = out[2] = row[x];
        }
        else if (components == 3)
        {
            std::memcpy(out, row + x * 3, 3);
        }
        else
        {
            // CMYK as Adobe writes it: stored inverted.
            const JSAMPLE* p = row + x * 4;
            // With inverted values 255 means no ink, so colour and black simply multiply: 200 with
            // a black of 128 gives 100, and 255 with 255 stays white.
            out[0] = static_cast<unsigned char>(p[0] * p[3] / 255);
            out[1] = static_cast<unsigned char>(p[1] * p[3] / 255);
            out[2] = static_cast<unsigned char>(p[2] * p[3] / 255);
        }
    }
}

typedef void (*SourceSetter)(j_decompress_ptr cinfo, void* source);

// Borrows the caller's bytes. They must stay valid until Decode returns, as the library reads them
// in place.
struct MemorySource
{
    const unsigned char* data;
    size_t length;
};

void SetFileSource(j_decompress_ptr cinfo, void* source)
{
    jpeg_stdio_src(cinfo, static_cast<FILE*>(source));
}

void SetMemorySource(j_decompress_ptr cinfo, void* source)
{
    const MemorySource* memory = static_cast<const MemorySource*>(source);
    jpeg_mem_src(cinfo, memory->data, static_cast<unsigned long>(memory->length));
}

// The decoding steps shared by the file and memory forms. Only plain data
// lives in this frame, as a libjpeg error jumps back into it.
unsigned char* Decode(SourceSetter setSource, void* source, const wxSize& wanted, wxSize& size)
{
    jpeg_decompress_struct cinfo;
    GIFT_jpeg_error_mgr errors;
    // Assigned after setjmp and read after a longjmp; without volatile its value would be
    // indeterminate in the recovery block. It starts as null so that an error before the
    // allocation deletes nothing.
    unsigned char* volatile buffer = nullptr;
    cinfo.err = GIFT_setup_jpeg_error(&errors);
    if (setjmp(errors.setjmp_buffer))
    {
        jpeg_destroy_decompress(&cinfo);
        delete[] buffer;
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = kDecoderMemory;
    setSource(&cinfo, source);
    jpeg_read_header(&cinfo, TRUE);

    unsigned denominator = 1;
    JDIMENSION w = cinfo.image_width, h = cinfo.image_height;
    // Lets the decoder do the coarse reduction. 4000x3000 for 800x800 halves twice to 1000x750 and
    // stops, as 1000 is below 1600; the bilinear step then makes 800x600. Whichever side passes
    // the test limits the final fit, so halving never goes below the final size. Odd sides stop
    // the loop, and a wanted side below 1 sets no limit.
    while (denominator < 8 && w % 2 == 0 && h % 2 == 0 &&
           ((wanted.x > 0 && w >= 2u * wanted.x) || (wanted.y > 0 && h >= 2u * wanted.y)))
    {
        denominator *= 2;
        w /= 2;
        h /= 2;
    }
    cinfo.scale_num = 1;
    cinfo.scale_denom = denominator;
    // The library turns YCCK into CMYK but not into RGB, so four-component pictures are taken as
    // CMYK and ToRGB finishes the job.
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK)
        cinfo.out_color_space = JCS_CMYK;
    else if (cinfo.num_components == 1)
        cinfo.out_color_space = JCS_GRAYSCALE;
    else
        cinfo.out_color_space = JCS_RGB;

    // Fills in the output dimensions without starting the decoder, so an oversized picture is
    // refused before its pixels cost any memory.
    jpeg_calc_output_dimensions(&cinfo);
    const size_t bytes = static_cast<size_t>(cinfo.output_width) * cinfo.output_height * 3;
    if (bytes == 0 || bytes > kMaxOutputBytes)
    {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    jpeg_start_decompress(&cinfo);
    const int width = static_cast<int>(cinfo.output_width);
    const int height = static_cast<int>(cinfo.output_height);
    const int components = cinfo.output_components;
    if (components != 1 && components != 3 && components != 4)
    {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    buffer = new (std::nothrow) unsigned char[bytes];
    if (!buffer)
    {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    // The row belongs to the decoder's image pool and is released with it, also on the error path,
    // so it is not freed here.
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo),
                                                 JPOOL_IMAGE, width * components, 1);
    while (cinfo.output_scanline < cinfo.output_height)
    {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        const size_t y = cinfo.output_scanline;
        // Leaving early makes jpeg_finish_decompress raise an error for the missing rows, and the
        // recovery block then frees the buffer and returns null.
        if (jpeg_read_scanlines(&cinfo, row, 1) != 1)
            break;
        ToRGB(row[0], components, width, buffer + y * width * 3);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);

    unsigned char* pixels = buffer;
    int finalWidth = width, finalHeight = height;
    const wxSize fit = ReduceToFit(width, height, wanted);
    // Skips the resize when the decoder's own scaling already hit the target. The output size is
    // set only after this, so a failed decode leaves it alone.
    if (fit.x <= width && fit.y <= height && (fit.x != width || fit.y != height))
        gaBilinearResize(pixels, finalWidth, finalHeight, fit.x, fit.y);
    size = wxSize(finalWidth, finalHeight);
    return pixels;
}

// Copies the first APP13 segment of the source picture (the press data some
// cameras and editors keep there) into the new file.
void CopyAPP13(j_compress_ptr cinfo, const wxString& sourcePath)
{
    if (sourcePath.empty() || !wxFileExists(sourcePath))
        return;
    FILE* source = std::fopen(sourcePath.fn_str(), "rb");
    if (!source)
        return;
    int marker;
    long length;
    while (gaNextJpegSegment(source, marker, length))
    {
        // 0xED is APP13. The length excludes the two length bytes, so the test asks for at least 9
        // bytes of data; shorter segments are skipped like other markers.
        if (marker == 0xED && length + 2 > 10)
        {
            unsigned char* data = new unsigned char[static_cast<size_t>(length)];
            // The file already stands at the segment's data. A short read writes nothing, so no
            // partial segment gets into the output.
            if (std::fread(data, 1, static_cast<size_t>(length), source) ==
                static_cast<size_t>(length))
                jpeg_write_marker(cinfo, JPEG_APP0 + 13, data, static_cast<unsigned>(length));
            delete[] data;
            break;
        }
        if (std::fseek(source, length, SEEK_CUR) != 0)
            break;
    }
    std::fclose(source);
}

// The steps both compressors share. A libjpeg error in them jumps back to
// the caller's recovery point, so they hold no objects of their own.
void DescribeRGBInput(j_compress_ptr cinfo, int width, int height)
{
    cinfo->image_width = static_cast<JDIMENSION>(width);
    cinfo->image_height = static_cast<JDIMENSION>(height);
    cinfo->input_components = 3;
    // jpeg_set_defaults picks its settings from the input colour space, so that must be set first.
    // It also resets density and quality, so callers set those afterwards.
    cinfo->in_color_space = JCS_RGB;
    jpeg_set_defaults(cinfo);
}

void WriteRGBRows(j_compress_ptr cinfo, const unsigned char* pixels, int width)
{
    while (cinfo->next_scanline < cinfo->image_height)
    {
        // The library's row type is not const, but compressing does not change the input. Row y
        // starts y * width * 3 bytes in.
        JSAMPROW row = const_cast<JSAMPROW>(pixels + static_cast<size_t>(cinfo->next_scanline) *
                                                         width * 3);
        jpeg_write_scanlines(cinfo, &row, 1);
    }
}

// Compresses an RGB buffer into the in-memory destination; the result is
// copied out, as the destination dies with the compressor.
bool CompressToMemory(const unsigned char* pixels, int width, int height, int quality,
                      JOCTET* out, size_t& outLength)
{
    // The out buffer must have room for gaJpegMemoryLimit bytes. On failure neither it nor
    // outLength is touched.
    jpeg_compress_struct cinfo;
    GIFT_jpeg_error_mgr errors;
    cinfo.err = GIFT_setup_jpeg_error(&errors);
    if (setjmp(errors.setjmp_buffer))
    {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    gaJpegMemoryDestination* destination = jpeg_memory_dest(&cinfo);
    DescribeRGBInput(&cinfo, width, height);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    WriteRGBRows(&cinfo, pixels, width);
    jpeg_finish_compress(&cinfo);
    // The length is final only now: jpeg_finish_compress calls TermDestination, which appends the
    // last partial buffer.
    outLength = destination->resultLength;
    std::memcpy(out, destination->result, outLength);
    jpeg_destroy_compress(&cinfo);
    return true;
}

void InitDestination(j_compress_ptr cinfo)
{
    // The library knows only the pub part. The cast back to the whole struct works because pub is
    // its first member; the callbacks below rely on that too.
    gaJpegMemoryDestination* destination = reinterpret_cast<gaJpegMemoryDestination*>(cinfo->dest);
    destination->pub.next_output_byte = destination->buffer;
    destination->pub.free_in_buffer = gaJpegMemoryLimit;
    destination->resultLength = 0;
}

void AppendToResult(j_compress_ptr cinfo, size_t count)
{
    gaJpegMemoryDestination* destination = reinterpret_cast<gaJpegMemoryDestination*>(cinfo->dest);
    // Comparing with the remaining room cannot overflow. One full buffer of 81920 bytes just fits;
    // after that even a single byte is an error. ERREXIT does not return, so the copy is not
    // reached then.
    if (count > gaJpegMemoryLimit - destination->resultLength)
        ERREXIT(cinfo, JERR_BUFFER_SIZE);
    std::memcpy(destination->result + destination->resultLength, destination->buffer, count);
    destination->resultLength += count;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo)
{
    // The library calls this when the buffer is full and expects all of it to be taken, whatever
    // free_in_buffer says at that moment. Returning TRUE tells it to go on.
    AppendToResult(cinfo, gaJpegMemoryLimit);
    gaJpegMemoryDestination* destination = reinterpret_cast<gaJpegMemoryDestination*>(cinfo->dest);
    destination->pub.next_output_byte = destination->buffer;
    destination->pub.free_in_buffer = gaJpegMemoryLimit;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo)
{
    // Only the used part is appended: with 71920 bytes still free, that is 10000.
    AppendToResult(cinfo, gaJpegMemoryLimit - cinfo->dest->free_in_buffer);
}

}  // namespace

// The library requires that this handler does not return. The function that called setjmp must
// still be running, which is why each user sets its own recovery point instead of leaving that to
// GIFT_setup_jpeg_error.
void GIFT_error_exit(j_common_ptr cinfo)
{
    GIFT_jpeg_error_mgr* manager = reinterpret_cast<GIFT_jpeg_error_mgr*>(cinfo->err);
    longjmp(manager->setjmp_buffer, 1);
}

jpeg_error_mgr* GIFT_setup_jpeg_error(GIFT_jpeg_error_mgr* manager)
{
    // Fills in every handler, so the replacements must come after it. Callers store the result in
    // cinfo.err before creating the codec, since creation reports errors through it as well.
    jpeg_error_mgr* standard = jpeg_std_error(&manager->pub);
    standard->error_exit = GIFT_error_exit;
    standard->output_message = SilentOutputMessage;
    standard->emit_message = SilentEmitMessage;
    return standard;
}

gaJpegMemoryDestination* jpeg_memory_dest(j_compress_ptr cinfo)
{
    // Needs a compressor that is already created, as its pool supplies the block. Nobody frees the
    // block separately; jpeg_destroy_compress does.
    void* block = (*cinfo->mem->alloc_large)(reinterpret_cast<j_common_ptr>(cinfo),
                                              JPOOL_PERMANENT, sizeof(gaJpegMemoryDestination));
    gaJpegMemoryDestination* destination = static_cast<gaJpegMemoryDestination*>(block);
    destination->pub.init_destination = InitDestination;
    destination->pub.empty_output_buffer = EmptyOutputBuffer;
    destination->pub.term_destination = TermDestination;
    destination->resultLength = 0;
    cinfo->dest = &destination->pub;
    return destination;
}

unsigned char* gaLoadJpegImage(FILE* file, const wxSize& wanted, wxSize& size)
{
    if (!file)
        return nullptr;
    // The file is read from its current position and stays open; closing it is up to the caller.
    return Decode(SetFileSource, file, wanted, size);
}

unsigned char* gaLoadJpegImage(const unsigned char* data, size_t length, const wxSize& wanted,
                               wxSize& size)
{
    if (!data || length == 0)
        return nullptr;
    MemorySource source = {data, length};
    return Decode(SetMemorySource, &source, wanted, size);
}

void gaLoadJpegImage(const wxString& path, const wxSize& wanted, wxBitmap& bitmap)
{
    FILE* file = std::fopen(path.fn_str(), "rb");
    if (!file)
        return;
    wxSize size;
    unsigned char* pixels = gaLoadJpegImage(file, wanted, size);
    std::fclose(file);
    if (!pixels)
        return;
    wxImage image(size.x, size.y, false);
    // The pixels are copied because wxImage frees its own data with free, while this buffer comes
    // from new[].
    std::memcpy(image.GetData(), pixels, static_cast<size_t>(size.x) * size.y * 3);
    bitmap = wxBitmap(image);
    delete[] pixels;
}

bool gaWriteAPP1(j_compress_ptr cinfo, int thumbnailQuality, const wxSize& size,
                 const unsigned char* buffer, const wxSize& thumbnailSize)
{
    if (!buffer || size.x < 1 || size.y < 1 || thumbnailSize.x < 1 || thumbnailSize.y < 1)
        return false;
    const size_t bytes = static_cast<size_t>(size.x) * size.y * 3;
    unsigned char* thumbnail = new unsigned char[bytes];
    // The resize works on a copy, as the caller still needs its buffer at full size for the main
    // picture.
    std::memcpy(thumbnail, buffer, bytes);
    int width = size.x, height = size.y;
    const wxSize fit = ScaleToFit(width, height, thumbnailSize);
    gaBilinearResize(thumbnail, width, height, fit.x, fit.y);

    // The segment: Exif header, TIFF header, one directory of three entries
    // and the thumbnail right behind it.
    const size_t headerLength = 56;
    // The 56 header bytes are 6 for Exif, 8 for the TIFF header, 2 for the entry count, 36 for
    // three entries and 4 for the next directory's offset. The extra byte at the end is room for
    // the padding.
    unsigned char* segment = new unsigned char[headerLength + gaJpegMemoryLimit + 1];
    size_t thumbnailLength = 0;
    bool ok = CompressToMemory(thumbnail, width, height, thumbnailQuality, segment + headerLength,
                               thumbnailLength);
    delete[] thumbnail;
    size_t segmentLength = headerLength + thumbnailLength;
    // Pads to an even length: a thumbnail of 10001 bytes makes 10057 and is written as 10058. With
    // the padding, the largest thumbnail that passes the check below is 65476 bytes.
    if (segmentLength % 2 == 1)
        segment[segmentLength++] = 0;
    // A marker segment holds at most 65533 bytes of data.
    if (ok && segmentLength <= 65533)
    {
        static const unsigned char exifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
        std::memcpy(segment, exifHeader, 6);
        segment[6] = 'I';
        segment[7] = 'I';
        writeShort(segment + 8, 42);
        // Offsets count from the TIFF header at segment byte 6, so 8 points to byte 14, where the
        // entry count goes.
        writeLong(segment + 10, 8);
        writeShort(segment + 14, 3);
        const struct
        {
            unsigned tag, type;
            // The 50 is the thumbnail's offset from the TIFF header, 56 - 6. It must change along
            // with headerLength or the number of entries.
            uint32_t value;
        } entries[3] = {{259, 3, 6}, {513, 4, 50}, {514, 4, static_cast<uint32_t>(thumbnailLength)}};
        unsigned char* entry = segment + 16;
        for (const auto& e : entries)
        {
            writeShort(entry, e.tag);
            writeShort(entry + 2, e.type);
            writeLong(entry + 4, 1);
            writeLong(entry + 8, e.value);
            entry += 12;
        }
        // An offset of 0 ends the chain of directories.
        writeLong(segment + 52, 0);
        jpeg_write_marker(cinfo, JPEG_APP0 + 1, segment, static_cast<unsigned>(segmentLength));
    }
    else
    {
        ok = false;
    }
    delete[] segment;
    return ok;
}

bool gaWriteJPEG(const wxString& outputPath, const wxString& sourcePath, int dpi, int quality,
                 const wxSize& size, const unsigned char* buffer, const wxSize& thumbnailSize,
                 int thumbnailQuality)
{
    if (!buffer || size.x < 1 || size.y < 1)
        return false;
    FILE* file = std::fopen(outputPath.fn_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct cinfo;
    GIFT_jpeg_error_mgr errors;
    cinfo.err = GIFT_setup_jpeg_error(&errors);
    if (setjmp(errors.setjmp_buffer))
    {
        jpeg_destroy_compress(&cinfo);
        // The file is closed before it is removed, since Windows does not delete a file that is
        // open this way.
        std::fclose(file);
        wxRemoveFile(outputPath);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    DescribeRGBInput(&cinfo, size.x, size.y);
    if (dpi > 0)
    {
        // Comes after DescribeRGBInput, whose defaults would overwrite the density. Unit 1 means
        // dots per inch.
        cinfo.write_JFIF_header = TRUE;
        cinfo.density_unit = 1;
        cinfo.X_density = static_cast<UINT16>(dpi);
        cinfo.Y_density = static_cast<UINT16>(dpi);
    }
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // Extra segments may be written only between jpeg_start_compress and the first row. A
    // thumbnail that cannot be made or stored fails the whole file.
    if (!gaWriteAPP1(&cinfo, thumbnailQuality, size, buffer, thumbnailSize))
    {
        jpeg_destroy_compress(&cinfo);
        std::fclose(file);
        wxRemoveFile(outputPath);
        return false;
    }
    CopyAPP13(&cinfo, sourcePath);
    WriteRGBRows(&cinfo, buffer, size.x);
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Buffered data may reach the disk only on closing, so both the stream's error flag, read
    // while it is still open, and the result of fclose decide.
    const bool written = std::ferror(file) == 0;
    if (std::fclose(file) != 0 || !written)
    {
        wxRemoveFile(outputPath);
        return false;
    }
    return true;
}

bool gaCreateViewingJpeg(const wxString& sourcePath, const wxString& outputPath,
                         const wxSize& maxSize, int, const wxSize& thumbnailSize,
                         int thumbnailQuality)
{
    int orientation = 1;
    gaReadJpegOrientation(sourcePath, orientation);
    FILE* file = std::fopen(sourcePath.fn_str(), "rb");
    if (!file)
        return false;
    wxSize size;
    unsigned char* pixels = gaLoadJpegImage(file, maxSize, size);
    std::fclose(file);
    if (!pixels)
        return false;
    // The new Exif segment has no orientation entry, so the pixels themselves must be upright
    // before writing. Other values, including the mirrored ones, are written as they are.
    if (orientation == 3)
        gaRotateImage(pixels, size, 180);
    else if (orientation == 6)
        gaRotateImage(pixels, size, 90);
    else if (orientation == 8)
        gaRotateImage(pixels, size, 270);
    const bool ok = gaWriteJPEG(outputPath, sourcePath, 300, 70, size, pixels, thumbnailSize,
                                thumbnailQuality);
    delete[] pixels;
    return ok;
}
