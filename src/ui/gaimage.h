#ifndef QS_UI_GAIMAGE_H
#define QS_UI_GAIMAGE_H

// Raw RGB pixel buffers: three bytes a pixel, rows top to bottom without a
// gap, allocated with new[] and freed by whoever receives them.

#include <wx/gdicmn.h>
#include <wx/image.h>

#include <cstdint>
#include <cstdio>

// A buffer with its size; owns the buffer.
class gaImage
{
public:
    gaImage(unsigned char* buffer, int width, int height)
        : m_buffer(buffer), m_width(width), m_height(height)
    {
    }
    ~gaImage() { delete[] m_buffer; }
    gaImage(const gaImage&) = delete;
    gaImage& operator=(const gaImage&) = delete;

    unsigned char* m_buffer;
    int m_width;
    int m_height;
};

// Clockwise rotation by 90, 180 or 270 degrees; the buffer is replaced and
// the size updated. Other angles leave both alone.
void gaRotateImage(unsigned char*& buffer, wxSize& size, int angle);

// Bilinear resize; the buffer is replaced and the size updated. A target
// size below 1 leaves both alone.
void gaBilinearResize(unsigned char*& buffer, int& width, int& height, int newWidth,
                      int newHeight);

// 16 and 32 bit values in either byte order. The file forms return -1 at the
// end of the file.
int readShort(FILE* file, bool littleEndian);
long readLong(FILE* file, bool littleEndian);
unsigned readShort(const unsigned char* bytes, bool littleEndian);
uint32_t readLong(const unsigned char* bytes, bool littleEndian);
// Always little-endian.
void writeShort(unsigned char* bytes, unsigned value);
void writeLong(unsigned char* bytes, uint32_t value);

// Bilinear resampling of a wxImage, alpha included.
class wxImageScaler
{
public:
    explicit wxImageScaler(const wxImage* image) : m_image(image) {}

    wxImage ResampleBilinear(int width, int height) const;

private:
    const wxImage* m_image;
};

#endif
