/*
 * Rotates and resizes raw RGB buffers, resamples wxImages and converts 16 and 32 bit values to and
 * from bytes. Both ways of resizing go through Resample, which works out the source positions once
 * per column and row and then blends the pixels. Rotation and resizing fill a new buffer before
 * they delete the old one and replace the caller's pointer, so that pointer must come from new[]
 * and copies of it become invalid.
 */
#include "ui/gaimage.h"

#include <cstring>
#include <vector>

namespace
{

// One sampling rule for every buffer: the centre of each target cell is
// mapped into the source, and the two neighbours in each direction are
// blended by the fractional part; past the last column or row the last one
// repeats.
struct Taps
{
    // Both indices stay within 0 to source - 1, and they are equal at the last column or row.
    int first;
    int second;
    // The weight of the second neighbour, from 0 up to but not including 1.
    double fraction;
};

std::vector<Taps> MakeTaps(int source, int target)
{
    std::vector<Taps> taps(static_cast<size_t>(target));
    for (int i = 0; i < target; ++i)
    {
        // Enlarging 2 cells to 4 gives the positions 0.25, 0.75, 1.25 and 1.75: the first two
        // blend cells 0 and 1, the last two repeat cell 1.
        double position = (i + 0.5) * source / target;
        int first = static_cast<int>(position);
        if (first > source - 1)
            first = source - 1;
        int second = first + 1 < source ? first + 1 : source - 1;
        taps[static_cast<size_t>(i)] = {first, second, position - first};
    }
    return taps;
}

// All sizes must be at least 1, which the callers check. The target needs room for width * height
// * channels bytes and must not overlap the source, which is still being read while the target is
// written.
void Resample(const unsigned char* source, int sourceWidth, int sourceHeight, int channels,
              unsigned char* target, int targetWidth, int targetHeight)
{
    const std::vector<Taps> columns = MakeTaps(sourceWidth, targetWidth);
    const std::vector<Taps> rows = MakeTaps(sourceHeight, targetHeight);
    const size_t stride = static_cast<size_t>(sourceWidth) * channels;
    unsigned char* out = target;
    for (const Taps& row : rows)
    {
        const unsigned char* upper = source + row.first * stride;
        const unsigned char* lower = source + row.second * stride;
        for (const Taps& column : columns)
        {
            const size_t left = static_cast<size_t>(column.first) * channels;
            const size_t right = static_cast<size_t>(column.second) * channels;
            for (int c = 0; c < channels; ++c)
            {
                double top = upper[left + c] + column.fraction * (upper[right + c] - upper[left + c]);
                double bottom =
                    lower[left + c] + column.fraction * (lower[right + c] - lower[left + c]);
                // With 125 above, 0 below and a row fraction of 0.5 the value is 62.5, stored as
                // 63: adding 0.5 turns the cast's truncation into rounding.
                double value = top + row.fraction * (bottom - top);
                *out++ = static_cast<unsigned char>(value + 0.5);
            }
        }
    }
}

}  // namespace

void gaRotateImage(unsigned char*& buffer, wxSize& size, int angle)
{
    if (!buffer || (angle != 90 && angle != 180 && angle != 270))
        return;
    const int width = size.x;
    const int height = size.y;
    if (width <= 0 || height <= 0)
        return;
    unsigned char* rotated = new unsigned char[static_cast<size_t>(width) * height * 3];
    // A quarter turn swaps the sides, so the rows of the result are as long as the source is high.
    const int newWidth = angle == 180 ? width : height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // In an image 2 wide and 3 high, the top left pixel goes to (2, 0), the top right
            // corner, for 90 degrees, and to (0, 1), the bottom left corner, for 270.
            int nx, ny;
            if (angle == 90)
            {
                nx = height - 1 - y;
                ny = x;
            }
            else if (angle == 180)
            {
                nx = width - 1 - x;
                ny = height - 1 - y;
            }
            else
            {
                nx = y;
                ny = width - 1 - x;
            }
            std::memcpy(rotated + (static_cast<size_t>(ny) * newWidth + nx) * 3,
                        buffer + (static_cast<size_t>(y) * width + x) * 3, 3);
        }
    delete[] buffer;
    buffer = rotated;
    if (angle != 180)
        size = wxSize(height, width);
}

void gaBilinearResize(unsigned char*& buffer, int& width, int& height, int newWidth, int newHeight)
{
    if (!buffer || newWidth < 1 || newHeight < 1 || width < 1 || height < 1)
        return;
    unsigned char* resized = new unsigned char[static_cast<size_t>(newWidth) * newHeight * 3];
    Resample(buffer, width, height, 3, resized, newWidth, newHeight);
    delete[] buffer;
    buffer = resized;
    width = newWidth;
    height = newHeight;
}

int readShort(FILE* file, bool littleEndian)
{
    unsigned char bytes[2];
    if (std::fread(bytes, 1, 2, file) != 2)
        return -1;
    // The array argument selects the overload for bytes, so this is no recursion. Its result is 0
    // to 65535, which keeps -1 free for a failed read.
    return static_cast<int>(readShort(bytes, littleEndian));
}

long readLong(FILE* file, bool littleEndian)
{
    unsigned char bytes[4];
    if (std::fread(bytes, 1, 4, file) != 4)
        return -1;
    return static_cast<long>(readLong(bytes, littleEndian));
}

unsigned readShort(const unsigned char* bytes, bool littleEndian)
{
    // The bytes 0x34 0x12 give 0x1234 in little-endian order and 0x3412 in big-endian order.
    return littleEndian ? bytes[0] | (bytes[1] << 8) : (bytes[0] << 8) | bytes[1];
}

uint32_t readLong(const unsigned char* bytes, bool littleEndian)
{
    // Widened to unsigned first, because a byte promoted to int could overflow when shifted by 24.
    uint32_t b0 = bytes[0], b1 = bytes[1], b2 = bytes[2], b3 = bytes[3];
    return littleEndian ? b0 | (b1 << 8) | (b2 << 16) | (b3 << 24)
                        : (b0 << 24) | (b1 << 16) | (b2 << 8) | b3;
}

void writeShort(unsigned char* bytes, unsigned value)
{
    bytes[0] = static_cast<unsigned char>(value & 0xff);
    bytes[1] = static_cast<unsigned char>((value >> 8) & 0xff);
}

void writeLong(unsigned char* bytes, uint32_t value)
{
    // 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xff);
}

wxImage wxImageScaler::ResampleBilinear(int width, int height) const
{
    if (!m_image || !m_image->IsOk() || width < 1 || height < 1)
        return wxImage();
    const int sourceWidth = m_image->GetWidth();
    const int sourceHeight = m_image->GetHeight();
    // The pixels need no clearing, since Resample writes every one.
    wxImage result(width, height, false);
    Resample(m_image->GetData(), sourceWidth, sourceHeight, 3, result.GetData(), width, height);
    if (m_image->HasAlpha())
    {
        // Allocates the alpha plane, which must exist before GetAlpha can give a buffer to write
        // to.
        result.SetAlpha();
        Resample(m_image->GetAlpha(), sourceWidth, sourceHeight, 1, result.GetAlpha(), width,
                 height);
    }
    return result;
}
