#ifndef QS_UI_IMAGEUTILS_H
#define QS_UI_IMAGEUTILS_H

// Picture helpers on the toolkit's image classes: static operations only.

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/image.h>
#include <wx/string.h>

class ImageUtilities
{
public:
    // Crops the white margins, keeping one white pixel round the picture where
    // there is one. False when there is nothing to crop or nothing but white.
    static bool AutoCrop(const wxImage& image, wxImage& result);

    // Flattens a bitmap with alpha or a mask onto a background colour.
    static bool DrawBitmapOnBackground(wxBitmap& bitmap, const wxColour& colour);

    // b + factor * (a - b), clamped to a byte.
    static unsigned char AlphaBlend(unsigned char a, unsigned char b, double factor);
    // Moves each channel 60% of the way to the grey.
    static void MakeDisabled(unsigned char& red, unsigned char& green, unsigned char& blue,
                             unsigned char grey);
    // The toolkit's disabled look, keeping the bitmap's scale factor.
    static wxBitmap ConvertToDisabled(const wxBitmap& bitmap, unsigned char brightness = 255);

    // Mask colour becomes alpha 0, everything else 255; the mask goes. Only
    // for an image with a mask and no alpha.
    static bool ConvertMaskToAlpha(wxImage& image);

    // The width and height attributes of an SVG file as written, or as
    // numbers with their unit ("px" when none is given).
    static bool SVGFindSize(const wxString& path, wxString& width, wxString& height);
    static bool SVGFindSize(const wxString& path, double& width, double& height,
                            wxString& widthUnit, wxString& heightUnit);
    // A number with an optional unit: px, mm, cm, in, em, pt or %.
    static bool ParseDimension(const wxString& text, double& value, wxString& unit);

private:
    ImageUtilities() = delete;
};

#endif
