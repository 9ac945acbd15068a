/*
 * Tests the JPEG code from raw pixel buffers up to finished files: loading with reduction,
 * rotating, resizing, writing with an Exif thumbnail, and reading orientation and thumbnail back.
 * Helpers make the input, partly with the toolkit's encoder and partly byte by byte, so that
 * broken structures can be spelled out as well. The toolkit's decoder and exiftool, where
 * installed, act as independent partners for our reader and writer. Pixel buffers hold three bytes
 * per pixel, come from new[] and are freed by the tests with delete[].
 */
#include "ui/gaimage.h"
#include "ui/jpegutils.h"

#include "support/testenv.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/imagjpeg.h>
#include <wx/mstream.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{

// The lookup keeps repeated calls from registering a second handler. wxImage owns the handler once
// it is added, so nothing here deletes it.
void EnsureJpegHandler()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
}

// The picture is not cleared first, since the fill covers all of it.
wxImage SolidImage(int width, int height, unsigned char r, unsigned char g, unsigned char b)
{
    wxImage image(width, height, false);
    image.SetRGB(wxRect(0, 0, width, height), r, g, b);
    return image;
}

// A JPEG made by the toolkit's own encoder, so our reader is not checked
// against our writer alone.
std::string ToolkitJpeg(const wxImage& image, int quality = 90)
{
    EnsureJpegHandler();
    // The quality is set on a copy because the caller's image is const.
    wxImage copy = image;
    copy.SetOption(wxIMAGE_OPTION_QUALITY, quality);
    wxMemoryOutputStream out;
    EXPECT_TRUE(copy.SaveFile(out, wxBITMAP_TYPE_JPEG));
    std::string bytes(out.GetLength(), '\0');
    // CopyTo needs a buffer that is large enough already, hence the string is made at full length
    // in the line before.
    out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

std::string ToolkitJpeg(int width, int height, unsigned char r = 30, unsigned char g = 90,
                        unsigned char b = 200)
{
    return ToolkitJpeg(SolidImage(width, height, r, g, b));
}

// Puts a marker segment right behind SOI.
std::string WithSegment(const std::string& jpeg, int marker, const std::string& data)
{
    // The length field counts its own two bytes but not the marker, so 4 bytes of data are
    // announced as 6. It is written high byte first, whatever byte order the data uses inside.
    const size_t length = data.size() + 2;
    std::string segment;
    segment += '\xFF';
    segment += static_cast<char>(marker);
    segment += static_cast<char>((length >> 8) & 0xff);
    segment += static_cast<char>(length & 0xff);
    // The first two bytes are SOI. As the new segment goes straight behind them, a second call
    // puts its segment in front of the one from the first call.
    return jpeg.substr(0, 2) + segment + data + jpeg.substr(2);
}

// Little helpers to spell TIFF structures byte by byte.
std::string U16(unsigned v, bool little = true)
{
    // 42 becomes 2A 00 in little-endian order and 00 2A in big-endian order.
    std::string s(2, '\0');
    s[little ? 0 : 1] = static_cast<char>(v & 0xff);
    s[little ? 1 : 0] = static_cast<char>((v >> 8) & 0xff);
    return s;
}

std::string U32(uint32_t v, bool little = true)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[little ? i : 3 - i] = static_cast<char>((v >> (8 * i)) & 0xff);
    return s;
}

// Makes one 12-byte directory entry: tag, type, count and value. A type 3 value is a short and
// sits in the first two bytes of the four-byte value field in both byte orders. Big-endian 6 is
// thus 00 06 00 00; written as a long it would be 00 00 00 06, and a reader of the short would get
// 0.
std::string Entry(unsigned tag, unsigned type, uint32_t count, uint32_t value, bool little = true)
{
    std::string value4 = type == 3 ? U16(value, little) + std::string(2, '\0') : U32(value, little);
    return U16(tag, little) + U16(type, little) + U32(count, little) + value4;
}

// "Exif\0\0" and a TIFF header whose first directory is at offset 8.
std::string ExifStart(bool little = true)
{
    // The length 6 is given because the string would otherwise end at the first zero byte. TIFF
    // offsets count from the byte order mark, so the header of 2 + 2 + 4 bytes puts the directory
    // at 8, right where callers append it.
    return std::string("Exif\0\0", 6) + (little ? "II" : "MM") + U16(42, little) + U32(8, little);
}

// One marker segment as read back from a file; data is the content without the marker and the
// length field.
struct Segment
{
    int marker;
    std::string data;
};

// Collects the marker segments of a file in file order. A file that cannot be opened gives an
// empty list, which callers notice when the segment they look for is absent.
std::vector<Segment> ReadSegments(const wxString& path)
{
    std::vector<Segment> segments;
    FILE* file = std::fopen(path.fn_str(), "rb");
    if (!file)
        return segments;
    int marker;
    long length;
    // Each call leaves the file at the segment's data and sets length to the size of that data.
    // The body has to read all of it, or the next call would start in the middle of a segment.
    while (gaNextJpegSegment(file, marker, length))
    {
        std::string data(static_cast<size_t>(length), '\0');
        // A segment cut off by the end of the file is dropped, and those before it are kept.
        if (length > 0 && std::fread(&data[0], 1, data.size(), file) != data.size())
            break;
        segments.push_back({marker, data});
    }
    std::fclose(file);
    return segments;
}

// Decodes with the toolkit instead of our reader, to judge files that our writer made.
wxImage LoadWithToolkit(const wxString& path)
{
    EnsureJpegHandler();
    wxImage image;
    image.LoadFile(path, wxBITMAP_TYPE_JPEG);
    return image;
}

// JPEG is lossy, so decoded colours are compared within a tolerance, by default 12 of 255 levels.
bool Near(int a, int b, int tolerance = 12)
{
    return std::abs(a - b) <= tolerance;
}

// Gives a writable copy of the pixels, which the caller must free with delete[]. The cast comes
// before the multiplication so that the product is computed as size_t.
unsigned char* CopyBuffer(const wxImage& image)
{
    const size_t bytes = static_cast<size_t>(image.GetWidth()) * image.GetHeight() * 3;
    unsigned char* buffer = new unsigned char[bytes];
    std::memcpy(buffer, image.GetData(), bytes);
    return buffer;
}

// The shell's "command -v" exits with 0 if the program is found, which lets the exiftool tests
// skip themselves elsewhere.
bool HaveProgram(const char* name)
{
    return qsRunProgram({"sh", "-c", std::string("command -v ") + name}) == 0;
}

}  // namespace

TEST(JpegLoad, ReducesToFitTheWantedSizeAndNeverEnlarges)
{
    struct Row
    {
        int width, height, wantedWidth, wantedHeight, expectedWidth, expectedHeight;
    };
    // The picture is fitted inside the wanted box with its proportions kept. 4000x3000 is decoded
    // at 1/8 as 500x375 and then resized to 200x150. For 3001x2000 the width limits, and 2000 *
    // 200 / 3001 = 133.3 becomes 133. For 100x1000 the height limits, and 100 * 150 / 1000 gives
    // 15.
    const std::vector<Row> rows = {
        {4000, 3000, 200, 150, 200, 150},  // 1/8 by the decoder, then exact
        {3001, 2000, 200, 150, 200, 133},  // odd width: full scale, then resized
        {1000, 100, 200, 150, 200, 20},    // wide: the width limits
        {100, 1000, 200, 150, 15, 150},    // tall: the height limits
        {120, 80, 200, 150, 120, 80},      // smaller than wanted: own size
        {400, 300, 400, 300, 400, 300},    // exactly the wanted size
        {640, 480, -1, -1, 640, 480},      // no limit given
    };
    qsTempDir dir;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(wxString::Format("%dx%d for %dx%d", row.width, row.height, row.wantedWidth,
                                      row.wantedHeight).utf8_str());
        const wxString path = dir.File("in.jpg");
        ASSERT_TRUE(qsWriteBytes(path, ToolkitJpeg(row.width, row.height)));
        FILE* file = std::fopen(path.fn_str(), "rb");
        ASSERT_TRUE(file);
        wxSize size;
        unsigned char* pixels =
            gaLoadJpegImage(file, wxSize(row.wantedWidth, row.wantedHeight), size);
        // The loader does not close the file; that stays with the caller.
        std::fclose(file);
        ASSERT_TRUE(pixels);
        EXPECT_EQ(size, wxSize(row.expectedWidth, row.expectedHeight));
        // The colour survives scaling and resizing.
        const size_t middle = (static_cast<size_t>(size.y / 2) * size.x + size.x / 2) * 3;
        // The middle pixel must still have the default colour of ToolkitJpeg, which would fail if
        // channels were swapped or rows misplaced.
        EXPECT_TRUE(Near(pixels[middle], 30) && Near(pixels[middle + 1], 90) &&
                    Near(pixels[middle + 2], 200));
        delete[] pixels;
    }
}

TEST(JpegLoad, GreyPicturesBecomeRGBAndDamagedFilesGiveNothing)
{
    const std::string grey = ToolkitJpeg(SolidImage(16, 16, 128, 128, 128));
    wxSize size;
    unsigned char* pixels = gaLoadJpegImage(reinterpret_cast<const unsigned char*>(grey.data()),
                                            grey.size(), wxSize(100, 100), size);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(size, wxSize(16, 16));
    // The level may be off a little after compression, but the three channels must be exactly
    // equal.
    EXPECT_TRUE(Near(pixels[0], 128) && pixels[0] == pixels[1] && pixels[1] == pixels[2]);
    delete[] pixels;

    const std::string whole = ToolkitJpeg(32, 32);
    // These cover no data, foreign data, a file that ends within its header, and markers without a
    // picture between them. Each must give a null pointer.
    const std::vector<std::string> damaged = {
        "",
        "not a jpeg at all",
        whole.substr(0, 20),                 // header cut short
        std::string("\xFF\xD8\xFF\xD9", 4),  // SOI EOI only
    };
    for (const std::string& bytes : damaged)
    {
        wxSize out(-5, -5);
        EXPECT_EQ(gaLoadJpegImage(reinterpret_cast<const unsigned char*>(bytes.data()),
                                  bytes.size(), wxSize(10, 10), out),
                  nullptr);
    }
    // The cast selects the FILE overload, which must answer a null file with a null pointer.
    EXPECT_EQ(gaLoadJpegImage(static_cast<FILE*>(nullptr), wxSize(10, 10), size), nullptr);
}

TEST(RGBBuffers, RotationMovesEveryPixelClockwise)
{
    // 3x2 picture, pixel value = its index.
    //   0 1 2
    //   3 4 5
    struct Row
    {
        int angle;
        wxSize size;
        std::vector<int> order;
    };
    // Each order lists which source pixel stands at each place of the result, row by row. At 90
    // degrees the left column, read from the bottom up, becomes the first row: 3, 0. At 270
    // degrees the right column, read downwards, does: 2, 5.
    const std::vector<Row> rows = {
        {90, wxSize(2, 3), {3, 0, 4, 1, 5, 2}},
        {180, wxSize(3, 2), {5, 4, 3, 2, 1, 0}},
        {270, wxSize(2, 3), {2, 5, 1, 4, 0, 3}},
        {45, wxSize(3, 2), {0, 1, 2, 3, 4, 5}},  // not a right angle: unchanged
        {0, wxSize(3, 2), {0, 1, 2, 3, 4, 5}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.angle);
        unsigned char* buffer = new unsigned char[18];
        // All three channels carry the pixel's index, so one channel is enough later to tell which
        // pixel arrived.
        for (int i = 0; i < 6; ++i)
            buffer[i * 3] = buffer[i * 3 + 1] = buffer[i * 3 + 2] = static_cast<unsigned char>(i);
        wxSize size(3, 2);
        // The size is both input and output: a quarter turn swaps width and height, here 3x2 to
        // 2x3.
        gaRotateImage(buffer, size, row.angle);
        EXPECT_EQ(size, row.size);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(buffer[i * 3], row.order[static_cast<size_t>(i)]) << "at " << i;
        delete[] buffer;
    }
}

TEST(RGBBuffers, BilinearResizeSamplesCellCentresAndRepeatsTheLastColumn)
{
    // One row: 0 and 200.
    unsigned char* buffer = new unsigned char[6]{0, 0, 0, 200, 200, 200};
    int width = 2, height = 1;
    // Four pixels need 12 bytes where 6 were allocated, so the call replaces the buffer and
    // updates the caller's pointer and size. The delete[] at the end therefore frees the new
    // buffer.
    gaBilinearResize(buffer, width, height, 4, 1);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 1);
    // Positions 0.25, 0.75, 1.25, 1.75: the last two only see the last
    // column.
    const int expected[4] = {50, 150, 200, 200};
    // At 0.25 the result is 0.75 * 0 + 0.25 * 200 = 50, and at 0.75 it is 150. Beyond 1 the right
    // neighbour would lie outside, so the last column is blended with itself and stays 200.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(buffer[i * 3], expected[i]) << "at " << i;

    // Shrinking 4x4 to 2x2 samples at 1.0 and 3.0: exact source pixels.
    unsigned char* square = new unsigned char[48];
    // Pixel (x, y) gets the value (y * 4 + x) * 10, so each value names its place.
    for (int i = 0; i < 16; ++i)
        square[i * 3] = square[i * 3 + 1] = square[i * 3 + 2] = static_cast<unsigned char>(i * 10);
    int w = 4, h = 4;
    gaBilinearResize(square, w, h, 2, 2);
    // The first cell centre is 0.5 * 4 / 2 = 1.0, a whole position with no share of a neighbour,
    // so pixel 5 with its value 50 is taken unchanged.
    EXPECT_EQ(square[0], 50);   // (1,1)
    EXPECT_EQ(square[3], 70);   // (3,1)
    EXPECT_EQ(square[6], 130);  // (1,3)
    EXPECT_EQ(square[9], 150);  // (3,3)

    // A target below one pixel leaves the buffer alone.
    gaBilinearResize(square, w, h, 0, 5);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    delete[] buffer;
    delete[] square;
}

TEST(RGBBuffers, ImageScalerResamplesColourAndAlpha)
{
    wxImage image(2, 1, false);
    image.SetRGB(0, 0, 0, 0, 0);
    image.SetRGB(1, 0, 200, 100, 0);
    image.SetAlpha();
    image.SetAlpha(0, 0, 0);
    image.SetAlpha(1, 0, 200);
    wxImageScaler scaler(&image);
    // Across, this is the same 2 to 4 step as for the plain buffer, so the second column takes 75%
    // of the right pixel: green is 0.75 * 100 = 75. Alpha is blended the same way, 0.25 * 200 = 50
    // in the first column. The single source row serves both result rows.
    wxImage result = scaler.ResampleBilinear(4, 2);
    ASSERT_TRUE(result.IsOk());
    ASSERT_TRUE(result.HasAlpha());
    EXPECT_EQ(result.GetSize(), wxSize(4, 2));
    EXPECT_EQ(result.GetRed(0, 0), 50);
    EXPECT_EQ(result.GetGreen(1, 1), 75);
    EXPECT_EQ(result.GetAlpha(0, 1), 50);
    EXPECT_EQ(result.GetAlpha(3, 0), 200);

    wxImage opaque = SolidImage(3, 3, 9, 9, 9);
    // An image without alpha must not gain one, and a width of 0 gives an invalid image.
    EXPECT_FALSE(wxImageScaler(&opaque).ResampleBilinear(6, 6).HasAlpha());
    EXPECT_FALSE(wxImageScaler(&opaque).ResampleBilinear(0, 6).IsOk());
}

TEST(RGBBuffers, ShortsAndLongsInBothByteOrders)
{
    const unsigned char bytes[4] = {0x12, 0x34, 0x56, 0x78};
    // The flag true means low byte first, so 12 34 is read as 0x3412.
    EXPECT_EQ(readShort(bytes, true), 0x3412u);
    EXPECT_EQ(readShort(bytes, false), 0x1234u);
    EXPECT_EQ(readLong(bytes, true), 0x78563412u);
    EXPECT_EQ(readLong(bytes, false), 0x12345678u);

    unsigned char out[4];
    // The write functions have no byte order flag and put the low byte first.
    writeShort(out, 0xBEEF);
    EXPECT_EQ(out[0], 0xEF);
    EXPECT_EQ(out[1], 0xBE);
    writeLong(out, 0xA1B2C3D4u);
    EXPECT_EQ(readLong(out, true), 0xA1B2C3D4u);

    // The stream reads directly from the array, and the cast is harmless because the mode allows
    // reading alone.
    FILE* file = fmemopen(const_cast<unsigned char*>(bytes), 4, "rb");
    ASSERT_TRUE(file);
    EXPECT_EQ(readShort(file, false), 0x1234);
    // The short has used up two of the four bytes. A long that cannot be read in full gives -1,
    // not a partial value.
    EXPECT_EQ(readLong(file, true), -1);  // only two bytes left
    std::fclose(file);
}

TEST(JpegWrite, TheExifSegmentHoldsTheThumbnailAsLaidDown)
{
    qsTempDir dir;
    const wxImage picture = SolidImage(64, 48, 200, 40, 40);
    unsigned char* pixels = CopyBuffer(picture);
    // Vary the thumbnail quality until both parities of its length showed up.
    std::map<size_t, bool> seenParity;
    // The length of the compressed thumbnail cannot be chosen directly, but it changes with the
    // quality. The loop ends as soon as one even and one odd length have been checked.
    for (int quality = 40; quality <= 95 && seenParity.size() < 2; ++quality)
    {
        const wxString path = dir.File("out.jpg");
        ASSERT_TRUE(gaWriteJPEG(path, wxEmptyString, 72, 80, wxSize(64, 48), pixels,
                                wxSize(32, 32), quality));
        const std::vector<Segment> segments = ReadSegments(path);
        const Segment* app1 = nullptr;
        for (const Segment& s : segments)
            if (s.marker == 0xE1)
                app1 = &s;
        ASSERT_TRUE(app1);
        const unsigned char* d = reinterpret_cast<const unsigned char*>(app1->data.data());
        // 56 is the fixed part before the thumbnail: 6 for the Exif name, 8 for the TIFF header, 2
        // for the entry count, 3 * 12 for the entries and 4 for the pointer to the next directory.
        ASSERT_GE(app1->data.size(), 56u);
        EXPECT_EQ(app1->data.substr(0, 8), std::string("Exif\0\0II", 8));
        EXPECT_EQ(readShort(d + 8, true), 42u);
        EXPECT_EQ(readLong(d + 10, true), 8u);
        EXPECT_EQ(readShort(d + 14, true), 3u);
        // Tag, type and value of the entries: compression 6 for JPEG, then the thumbnail's offset
        // and length. The offset is 50 because it counts from the TIFF header, 6 bytes into the
        // data. The last 0 merely fills the table, as the length varies and is checked on its own
        // below.
        const unsigned expected[3][3] = {{259, 3, 6}, {513, 4, 50}, {514, 4, 0}};
        for (int i = 0; i < 3; ++i)
        {
            // The entries follow the count at 14, so they start at 16, 28 and 40.
            const unsigned char* e = d + 16 + 12 * i;
            EXPECT_EQ(readShort(e, true), expected[i][0]);
            EXPECT_EQ(readShort(e + 2, true), expected[i][1]);
            EXPECT_EQ(readLong(e + 4, true), 1u);
            if (i < 2)
            {
                EXPECT_EQ(readLong(e + 8, true), expected[i][2]);
            }
        }
        // A next pointer of 0 ends the chain after this one directory.
        EXPECT_EQ(readLong(d + 52, true), 0u);
        // The third entry starts at 16 + 24 = 40, and its value field lies 8 bytes further on.
        const size_t length = readLong(d + 16 + 24 + 8, true);
        // An odd thumbnail gets one zero byte behind it that its length entry does not count. A
        // length of 701 would make 56 + 701 + 1 = 758 bytes of data.
        EXPECT_EQ(app1->data.size(), 56 + length + (length % 2));
        if (length % 2)
        {
            EXPECT_EQ(app1->data.back(), '\0');
        }
        // The thumbnail is a JPEG of the picture fitted to 32x32.
        wxSize size;
        // The exact length from the entry is passed, without the padding, so this also proves that
        // offset and length describe a complete JPEG.
        unsigned char* thumb = gaLoadJpegImage(d + 56, length, wxSize(500, 500), size);
        ASSERT_TRUE(thumb);
        EXPECT_EQ(size, wxSize(32, 24));
        EXPECT_TRUE(Near(thumb[0], 200) && Near(thumb[1], 40));
        delete[] thumb;
        // The key is 0 or 1, so the map reaches two entries once both parities have occurred.
        seenParity[length % 2] = true;
        // And the file as a whole is a JPEG the toolkit reads.
        EXPECT_EQ(LoadWithToolkit(path).GetSize(), wxSize(64, 48));
    }
    EXPECT_EQ(seenParity.size(), 2u) << "no thumbnail of both length parities came up";
    delete[] pixels;
}

TEST(JpegWrite, FailuresLeaveNoFileBehind)
{
    qsTempDir dir;
    // Noise compresses badly: its thumbnail cannot fit into one segment.
    wxImage noise(300, 300, false);
    // A fixed seed makes the same noise in each run, and unsigned arithmetic wraps around without
    // harm.
    unsigned seed = 12345;
    for (int i = 0; i < 300 * 300 * 3; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        // Bits 16 to 23 are used because the lowest bits of such a generator repeat after very few
        // steps.
        noise.GetData()[i] = static_cast<unsigned char>(seed >> 16);
    }
    unsigned char* pixels = CopyBuffer(noise);
    const wxString big = dir.File("big.jpg");
    // The thumbnail is asked for at full size and quality 100. A segment's 16-bit length allows at
    // most 65535 bytes, while the raw noise has 270000, so writing must fail and the output file
    // must be gone afterwards.
    EXPECT_FALSE(gaWriteJPEG(big, wxEmptyString, 0, 90, wxSize(300, 300), pixels,
                             wxSize(300, 300), 100));
    EXPECT_FALSE(wxFileExists(big));
    // A folder that is not there.
    EXPECT_FALSE(gaWriteJPEG(dir.File("missing/out.jpg"), wxEmptyString, 0, 90,
                             wxSize(300, 300), pixels, wxSize(40, 40), 70));
    // Missing pixels are refused as well, again without leaving a file.
    EXPECT_FALSE(gaWriteJPEG(dir.File("null.jpg"), wxEmptyString, 0, 90, wxSize(300, 300),
                             nullptr, wxSize(40, 40), 70));
    EXPECT_FALSE(wxFileExists(dir.File("null.jpg")));
    delete[] pixels;
}

TEST(JpegWrite, TheSourcesFirstLongAPP13SegmentIsCopied)
{
    qsTempDir dir;
    // The length is given because of the zero byte inside: 14 bytes up to and including it, then
    // 15 more.
    const std::string press("Photoshop 3.0\0" "8BIM press data", 29);
    const std::string shortOne = "tiny";
    struct Row
    {
        std::string source;
        std::string expected;  // empty: no APP13 in the output
    };
    const std::string plain = ToolkitJpeg(20, 20);
    // Rows pair a source file with the APP13 data expected in the output. In the second row the
    // outer call runs last, so "tiny" stands before the long segment and must be skipped, not
    // taken as the end of the search.
    const std::vector<Row> rows = {
        {WithSegment(plain, 0xED, press), press},
        // Only the first long one counts; a short one before it is passed over.
        {WithSegment(WithSegment(plain, 0xED, press + "second"), 0xED, shortOne), press + "second"},
        {WithSegment(plain, 0xED, shortOne), ""},
        {plain, ""},
    };
    unsigned char* pixels = CopyBuffer(SolidImage(20, 20, 1, 2, 3));
    for (const Row& row : rows)
    {
        const wxString source = dir.File("source.jpg");
        const wxString out = dir.File("out.jpg");
        ASSERT_TRUE(qsWriteBytes(source, row.source));
        ASSERT_TRUE(gaWriteJPEG(out, source, 0, 80, wxSize(20, 20), pixels, wxSize(8, 8), 60));
        // All APP13 segments are collected, so a second copy in the output would be noticed too.
        std::vector<std::string> app13;
        for (const Segment& s : ReadSegments(out))
            if (s.marker == 0xED)
                app13.push_back(s.data);
        if (row.expected.empty())
            EXPECT_TRUE(app13.empty());
        else
        {
            ASSERT_EQ(app13.size(), 1u);
            EXPECT_EQ(app13[0], row.expected);
        }
    }
    delete[] pixels;
}

TEST(ExifRead, OrientationAndThumbnailFromHandMadeSegments)
{
    qsTempDir dir;
    // Blue picture and red thumbnail let the colour tell which of the two was loaded, since both
    // come out at the same size here.
    const std::string plain = ToolkitJpeg(300, 200, 20, 20, 220);  // blue picture
    const std::string thumb = ToolkitJpeg(120, 80, 220, 20, 20);   // red thumbnail
    const bool II = true, MM = false;

    // Directory 0 with the orientation, directory 1 with the thumbnail right
    // behind it.
    auto twoDirectories = [&](bool little, unsigned orientation, uint32_t thumbLength) {
        std::string tiff = ExifStart(little);
        // Directory 0 takes 2 + 12 + 4 = 18 bytes from offset 8, so the next one starts at 26.
        tiff += U16(1, little) + Entry(274, 3, 1, orientation, little) + U32(26, little);
        // Directory 1 at TIFF offset 26; thumbnail at 26 + 2 + 24 + 4 = 56.
        tiff += U16(2, little) + Entry(513, 4, 1, 56, little) +
                Entry(514, 4, 1, thumbLength, little) + U32(0, little);
        return tiff + thumb;
    };

    struct Row
    {
        const char* what;
        std::string exif;
        int orientation;
        bool thumbnail;
    };
    // An orientation of 1 is the answer whenever no usable one is found. Damage counts only where
    // it matters: a missing next pointer still leaves the orientation 8 readable, and a thumbnail
    // length beyond the segment is cut to the bytes that are there. The directory that points to
    // itself must end the search instead of looping. Where no thumbnail can be had, the picture
    // itself is loaded.
    const std::vector<Row> rows = {
        {"little-endian", twoDirectories(II, 6, static_cast<uint32_t>(thumb.size())), 6, true},
        {"big-endian", twoDirectories(MM, 8, static_cast<uint32_t>(thumb.size())), 8, true},
        {"thumbnail length past the segment is cut to it",
         twoDirectories(II, 3, 0x7fffffff), 3, true},
        {"no Exif name", "Exig" + twoDirectories(II, 6, 100).substr(4), 1, false},
        {"bad byte order", ExifStart(II).replace(6, 2, "IM"), 1, false},
        {"bad magic", std::string("Exif\0\0II", 8) + U16(43) + U32(8) + U16(1) + Entry(274, 3, 1, 6) + U32(0), 1, false},
        {"zero entries", ExifStart() + U16(0) + U32(0), 1, false},
        {"61 entries", ExifStart() + U16(61) + std::string(61 * 12 + 4, '\0'), 1, false},
        {"more entries than the segment holds", ExifStart() + U16(5) + Entry(274, 3, 1, 6), 1, false},
        {"first directory past the end", std::string("Exif\0\0II", 8) + U16(42) + U32(0xfffffff0), 1, false},
        {"orientation with count 2 is not one", ExifStart() + U16(1) + Entry(274, 3, 2, 6) + U32(0), 1, false},
        {"directory pointing to itself", ExifStart() + U16(1) + Entry(274, 3, 1, 3) + U32(8), 3, false},
        {"thumbnail offset past the segment",
         ExifStart() + U16(1) + Entry(513, 4, 1, 0x10000) + U32(0), 1, false},
        {"no next-directory pointer", ExifStart() + U16(1) + Entry(274, 3, 1, 8), 8, false},
        {"segment too short", std::string("Exif\0\0II", 8), 1, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        const wxString path = dir.File("exif.jpg");
        ASSERT_TRUE(qsWriteBytes(path, WithSegment(plain, 0xE1, row.exif)));
        // No valid orientation is -1, so a 1 afterwards shows that the function wrote it.
        int orientation = -1;
        gaReadJpegOrientation(path, orientation);
        EXPECT_EQ(orientation, row.orientation);
        wxImage image;
        // The 300x200 picture reduced to fit 120x120 is 120x80, just like the thumbnail, so only
        // the colour checks below separate the two sources.
        gaLoadJpegThumbnailImage(path, wxSize(120, 120), image);
        ASSERT_TRUE(image.IsOk());
        if (row.thumbnail)
        {
            EXPECT_EQ(image.GetSize(), wxSize(120, 80));
            EXPECT_GT(image.GetRed(60, 40), 150) << "the thumbnail is red";
        }
        else
        {
            EXPECT_EQ(image.GetSize(), wxSize(120, 80));
            EXPECT_GT(image.GetBlue(60, 40), 150) << "the picture is blue";
        }
    }
}

TEST(ExifRead, ThumbnailOnlyForSmallWantsThatItFills)
{
    qsTempDir dir;
    const std::string thumb = ToolkitJpeg(120, 80, 220, 20, 20);
    // Here the thumbnail entries are in the first directory, as our own writer lays them out. The
    // offset adds up the header, count, two entries and next pointer to 38, which is where the
    // thumbnail is appended.
    std::string tiff = ExifStart() + U16(2) + Entry(513, 4, 1, 8 + 2 + 24 + 4) +
                       Entry(514, 4, 1, static_cast<uint32_t>(thumb.size())) + U32(0) + thumb;
    const wxString path = dir.File("t.jpg");
    ASSERT_TRUE(qsWriteBytes(path, WithSegment(ToolkitJpeg(600, 400, 20, 20, 220), 0xE1, tiff)));
    struct Row
    {
        wxSize wanted;
        wxSize size;
        bool red;
    };
    // The 120x80 thumbnail can be reduced to 60x40, but it is never enlarged to 200. The 600x400
    // picture serves the larger wants, giving 200x133 and, limited by the height, 150x100.
    const std::vector<Row> rows = {
        {wxSize(60, 60), wxSize(60, 40), true},     // reduced thumbnail fills the width
        {wxSize(200, 200), wxSize(200, 133), false},  // thumbnail would not fill: picture
        {wxSize(201, 100), wxSize(150, 100), false},  // above 200: never the thumbnail
    };
    for (const Row& row : rows)
    {
        wxImage image;
        gaLoadJpegThumbnailImage(path, row.wanted, image);
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetSize(), row.size);
        EXPECT_EQ(image.GetRed(5, 5) > 150, row.red);
    }
    // The image starts out valid, so the check after the call shows that a failed load clears it.
    // Loading a bitmap from a JPEG, by contrast, leaves the old one in place.
    wxImage none = SolidImage(2, 2, 0, 0, 0);
    gaLoadJpegThumbnailImage(dir.File("missing.jpg"), wxSize(50, 50), none);
    EXPECT_FALSE(none.IsOk());
    ASSERT_TRUE(qsWriteBytes(dir.File("bad.jpg"), "garbage"));
    gaLoadJpegThumbnailImage(dir.File("bad.jpg"), wxSize(50, 50), none);
    EXPECT_FALSE(none.IsOk());
}

TEST(ExifRead, SegmentLengthsPastTheFileEndTheScan)
{
    qsTempDir dir;
    const std::string plain = ToolkitJpeg(20, 20);
    // An APP1 that claims more bytes than the file has, holding an orientation.
    std::string exif = ExifStart() + U16(1) + Entry(274, 3, 1, 6) + U32(0);
    // The length field promises 60000 bytes, but only 32 follow. The orientation 6 among them must
    // not be used, since the segment is incomplete.
    std::string file = plain.substr(0, 2) + "\xFF\xE1" + U16(60000, false) + exif;
    ASSERT_TRUE(qsWriteBytes(dir.File("cut.jpg"), file));
    int orientation = 0;
    gaReadJpegOrientation(dir.File("cut.jpg"), orientation);
    EXPECT_EQ(orientation, 1);
    // A length below two.
    ASSERT_TRUE(qsWriteBytes(dir.File("len.jpg"), plain.substr(0, 2) + "\xFF\xE1" + U16(1, false)));
    // The length counts its own two bytes, so 1 is impossible and ends the scan with the default
    // 1. A file that does not exist gives 1 as well.
    gaReadJpegOrientation(dir.File("len.jpg"), orientation);
    EXPECT_EQ(orientation, 1);
    gaReadJpegOrientation(dir.File("none.jpg"), orientation);
    EXPECT_EQ(orientation, 1);
}

// What exiftool writes (big-endian TIFF, the orientation in IFD0, the
// thumbnail in IFD1 after the Exif sub-directory) is what our reader reads.
TEST(ExifRead, ReadsOrientationsAndThumbnailsWrittenByExiftool)
{
    if (!HaveProgram("exiftool"))
        GTEST_SKIP() << "exiftool is not installed";
    qsTempDir dir;
    const wxString thumbPath = dir.File("thumb.jpg");
    ASSERT_TRUE(qsWriteBytes(thumbPath, ToolkitJpeg(160, 120, 220, 20, 20)));
    // These are the half turn and the two quarter turns; the test needs no row for 1, which is
    // also the answer when nothing is found.
    for (int orientation : {3, 6, 8})
    {
        SCOPED_TRACE(orientation);
        const wxString path = dir.File(wxString::Format("o%d.jpg", orientation));
        ASSERT_TRUE(qsWriteBytes(path, ToolkitJpeg(400, 300, 20, 20, 220)));
        std::string err;
        // The option -n makes exiftool take the orientation as a number, and "<=" loads the
        // thumbnail from the named file.
        ASSERT_EQ(qsRunProgram({"exiftool", "-q", "-overwrite_original", "-n",
                                "-Orientation=" + std::to_string(orientation),
                                "-ThumbnailImage<=" + std::string(thumbPath.utf8_str()),
                                std::string(path.utf8_str())},
                               nullptr, &err),
                  0)
            << err;
        int read = 0;
        gaReadJpegOrientation(path, read);
        EXPECT_EQ(read, orientation);
        wxImage image;
        gaLoadJpegThumbnailImage(path, wxSize(160, 160), image);
        ASSERT_TRUE(image.IsOk());
        // Picture and thumbnail both fit 160x160 as 160x120, so the size cannot tell them apart
        // and the red check has to.
        EXPECT_EQ(image.GetSize(), wxSize(160, 120));
        EXPECT_GT(image.GetRed(80, 60), 150) << "exiftool's thumbnail, not the picture";
    }
}

// The viewing copy is straightened by the orientation, and exiftool reads
// back what we wrote: the density, the thumbnail directory and the
// thumbnail itself.
TEST(ExifWrite, ExiftoolReadsTheViewingCopy)
{
    if (!HaveProgram("exiftool"))
        GTEST_SKIP() << "exiftool is not installed";
    qsTempDir dir;
    struct Row
    {
        int orientation;
        wxSize size;
        // Where the picture's red top-left corner ends up.
        wxPoint corner;
    };
    // The 400x200 source is halved to 200x100, and the point (5,5) lies well inside its red
    // corner, now 20x20. A half turn moves it to (199 - 5, 99 - 5) = (194, 94), a quarter turn
    // clockwise to (99 - 5, 5) = (94, 5), and three quarters to (5, 199 - 5) = (5, 194).
    const std::vector<Row> rows = {
        {1, wxSize(200, 100), wxPoint(5, 5)},
        {3, wxSize(200, 100), wxPoint(194, 94)},
        {6, wxSize(100, 200), wxPoint(94, 5)},
        {8, wxSize(100, 200), wxPoint(5, 194)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.orientation);
        wxImage picture = SolidImage(400, 200, 20, 20, 220);
        picture.SetRGB(wxRect(0, 0, 40, 40), 230, 10, 10);
        const wxString source = dir.File("source.jpg");
        const wxString out = dir.File("view.jpg");
        ASSERT_TRUE(qsWriteBytes(source, ToolkitJpeg(picture)));
        // For orientation 1 the source stays without an Exif tag, which covers the ordinary case
        // of a file that has none.
        if (row.orientation != 1)
        {
            ASSERT_EQ(qsRunProgram({"exiftool", "-q", "-overwrite_original", "-n",
                                    "-Orientation=" + std::to_string(row.orientation),
                                    std::string(source.utf8_str())}),
                      0);
        }
        ASSERT_TRUE(gaCreateViewingJpeg(source, out, wxSize(200, 200), 0, wxSize(64, 64), 75));

        const wxImage written = LoadWithToolkit(out);
        ASSERT_EQ(written.GetSize(), row.size);
        EXPECT_GT(written.GetRed(row.corner.x, row.corner.y), 150);

        std::string text;
        // With -s twice exiftool prints one "Name: value" line per tag it finds, and -n keeps the
        // values as plain numbers.
        ASSERT_EQ(qsRunProgram({"exiftool", "-s", "-s", "-n", "-XResolution", "-YResolution",
                                "-ResolutionUnit", "-Compression", "-OtherImageStart",
                                "-OtherImageLength", "-Orientation", "-ImageWidth",
                                "-ImageHeight", std::string(out.utf8_str())},
                               &text),
                  0);
        std::map<std::string, std::string> tags;
        size_t start = 0;
        // Splits the output into lines and stores each tag by name. The last line may lack its
        // newline, so the end of the text then counts as the end of the line.
        while (start < text.size())
        {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(start, end - start);
            const size_t colon = line.find(": ");
            if (colon != std::string::npos)
                tags[line.substr(0, colon)] = line.substr(colon + 2);
            start = end + 1;
        }
        // The call passes 0 between its two sizes, and the file then carries a density of 300.
        EXPECT_EQ(tags["XResolution"], "300");
        EXPECT_EQ(tags["YResolution"], "300");
        EXPECT_EQ(tags["ResolutionUnit"], "1");  // JFIF's code for inches
        EXPECT_EQ(tags["Compression"], "6");
        // A thumbnail in the first directory is "OtherImage" to exiftool; it
        // gives its place in the file: SOI, the JFIF segment, the APP1
        // marker and length, "Exif\0\0" and our TIFF offset of 50.
        EXPECT_EQ(tags["OtherImageStart"], std::to_string(2 + 18 + 4 + 6 + 50));
        EXPECT_EQ(tags["ImageWidth"], std::to_string(row.size.x));
        EXPECT_EQ(tags["ImageHeight"], std::to_string(row.size.y));
        EXPECT_EQ(tags.count("Orientation"), 0u) << "the copy is upright, no tag needed";

        // The thumbnail exiftool extracts is the one in our segment.
        std::string extracted;
        // The option -b gives the raw bytes of the thumbnail, so their number must equal the
        // length entry, without any padding byte.
        ASSERT_EQ(qsRunProgram({"exiftool", "-b", "-OtherImage", std::string(out.utf8_str())},
                               &extracted),
                  0);
        EXPECT_EQ(std::to_string(extracted.size()), tags["OtherImageLength"]);
        wxSize size;
        unsigned char* thumb =
            gaLoadJpegImage(reinterpret_cast<const unsigned char*>(extracted.data()),
                            extracted.size(), wxSize(500, 500), size);
        ASSERT_TRUE(thumb);
        // The thumbnail follows the straightened picture: 200x100 gives 64x32 and 100x200 gives
        // 32x64.
        EXPECT_EQ(size, row.size.x > row.size.y ? wxSize(64, 32) : wxSize(32, 64));
        delete[] thumb;
        int orientation = 0;
        // The pixels are already turned, so our reader must report 1; otherwise viewers would turn
        // the copy a second time.
        gaReadJpegOrientation(out, orientation);
        EXPECT_EQ(orientation, 1);
    }
    // A source that cannot be read makes the call fail before any output file is left behind.
    EXPECT_FALSE(gaCreateViewingJpeg(dir.File("missing.jpg"), dir.File("x.jpg"), wxSize(10, 10),
                                     0, wxSize(8, 8), 50));
    EXPECT_FALSE(wxFileExists(dir.File("x.jpg")));
}
