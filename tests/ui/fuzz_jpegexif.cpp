// Fuzz target for the JPEG and Exif readers: the marker walk, the Exif
// directory with its offsets and counts, the thumbnail and the decoder.
#include "ui/jpegutils.h"

#include <wx/image.h>
#include <wx/init.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer initializer;
    return initializer.IsOk() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file)
        return 0;
    int orientation = 0;
    gaReadJpegOrientation(file, orientation);
    wxImage image;
    gaLoadJpegThumbnailImage(file, wxSize(64, 48), image);
    std::fclose(file);

    wxSize loaded;
    unsigned char* pixels = gaLoadJpegImage(data, size, wxSize(300, 300), loaded);
    if (pixels && (loaded.x < 1 || loaded.y < 1 || loaded.x > 300 || loaded.y > 300))
        std::abort();
    delete[] pixels;
    return 0;
}
