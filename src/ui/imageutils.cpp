/*
 * Crops, flattens, greys and converts toolkit images, and reads the size out of SVG files. The
 * operations keep no state and work on what the caller passes in. The SVG side is a small chain:
 * the file's text goes through AttributeValue to get the raw attributes, and the numeric overload
 * then passes each one to ParseDimension.
 */
#include "ui/imageutils.h"

#include "utils/fileutils.h"

#include <wx/dcmemory.h>
#include <wx/strconv.h>

namespace
{

bool IsWhite(const unsigned char* pixel)
{
    return pixel[0] == 255 && pixel[1] == 255 && pixel[2] == 255;
}

// The text between `key` and the next double quote, empty when absent.
wxString AttributeValue(const wxString& text, const wxString& key)
{
    const int start = text.Find(key);
    if (start == wxNOT_FOUND)
        return wxEmptyString;
    const wxString rest = text.Mid(static_cast<size_t>(start) + key.length());
    const int end = rest.Find(wxT('"'));
    return end == wxNOT_FOUND ? wxString() : rest.Left(static_cast<size_t>(end));
}

}  // namespace

bool ImageUtilities::AutoCrop(const wxImage& image, wxImage& result)
{
    if (!image.IsOk())
        return false;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const unsigned char* data = image.GetData();
    // The bounds start inside out, so the first pixel that is not white sets all four, and right
    // stays at -1 when there is none.
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!IsWhite(data + (static_cast<size_t>(y) * width + x) * 3))
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return false;
    // Each side moves out by one pixel unless it is already at the edge. In a picture 10 wide with
    // its content in columns 3 to 5, left becomes 2 and right 6, a crop 5 wide. Margins of at most
    // one pixel thus end up as the full picture, which counts as nothing to crop.
    if (left > 0)
        --left;
    if (top > 0)
        --top;
    if (right < width - 1)
        ++right;
    if (bottom < height - 1)
        ++bottom;
    if (left == 0 && top == 0 && right == width - 1 && bottom == height - 1)
        return false;
    result = image.GetSubImage(wxRect(left, top, right - left + 1, bottom - top + 1));
    return result.IsOk();
}

bool ImageUtilities::DrawBitmapOnBackground(wxBitmap& bitmap, const wxColour& colour)
{
    if (!bitmap.IsOk() || (!bitmap.HasAlpha() && !bitmap.GetMask()))
        return false;
    wxBitmap flat;
    // A depth of 24 leaves no alpha channel in the new bitmap, and taking over the scale factor
    // keeps its logical size.
    flat.CreateWithDIPSize(bitmap.GetDIPSize(), bitmap.GetScaleFactor(), 24);
    {
        // The inner block destroys the DC, and so deselects flat, before the bitmap is handed on.
        wxMemoryDC dc(flat);
        dc.SetBackground(wxBrush(colour));
        dc.Clear();
        dc.DrawBitmap(bitmap, 0, 0, true);
    }
    bitmap = flat;
    return true;
}

unsigned char ImageUtilities::AlphaBlend(unsigned char a, unsigned char b, double factor)
{
    // The difference is taken as int and may be negative: a 100, b 200 and factor 0.4 give 160. A
    // factor outside 0 to 1 can leave the byte range, hence the clamps; the fraction is cut off,
    // not rounded.
    const double value = b + factor * (a - b);
    if (value < 0)
        return 0;
    if (value > 255)
        return 255;
    return static_cast<unsigned char>(value);
}

void ImageUtilities::MakeDisabled(unsigned char& red, unsigned char& green, unsigned char& blue,
                                  unsigned char grey)
{
    red = AlphaBlend(red, grey, 0.4);
    green = AlphaBlend(green, grey, 0.4);
    blue = AlphaBlend(blue, grey, 0.4);
}

wxBitmap ImageUtilities::ConvertToDisabled(const wxBitmap& bitmap, unsigned char brightness)
{
    if (!bitmap.IsOk())
        return wxBitmap();
    wxImage image = bitmap.ConvertToImage().ConvertToDisabled(brightness);
    return wxBitmap(image, -1, bitmap.GetScaleFactor());
}

bool ImageUtilities::ConvertMaskToAlpha(wxImage& image)
{
    if (!image.IsOk() || !image.HasMask() || image.HasAlpha())
        return false;
    const unsigned char maskRed = image.GetMaskRed();
    const unsigned char maskGreen = image.GetMaskGreen();
    const unsigned char maskBlue = image.GetMaskBlue();
    // The new alpha channel has no defined content until the loop below has set every pixel.
    image.SetAlpha();
    const size_t count = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    const unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    for (size_t i = 0; i < count; ++i, rgb += 3)
        alpha[i] = rgb[0] == maskRed && rgb[1] == maskGreen && rgb[2] == maskBlue ? 0 : 255;
    image.SetMask(false);
    return true;
}

bool ImageUtilities::SVGFindSize(const wxString& path, wxString& width, wxString& height)
{
    const wxString text = FileUtilities::LoadTextFileIntoString(path, wxConvUTF8);
    // An attribute that is absent and one that is empty look the same here, and either makes the
    // result false. Both outputs are overwritten even then.
    width = AttributeValue(text, wxT("width=\""));
    height = AttributeValue(text, wxT("height=\""));
    return !width.empty() && !height.empty();
}

bool ImageUtilities::SVGFindSize(const wxString& path, double& width, double& height,
                                 wxString& widthUnit, wxString& heightUnit)
{
    wxString widthText, heightText;
    if (!SVGFindSize(path, widthText, heightText))
        return false;
    ParseDimension(widthText, width, widthUnit);
    ParseDimension(heightText, height, heightUnit);
    return true;
}

bool ImageUtilities::ParseDimension(const wxString& text, double& value, wxString& unit)
{
    static const wxChar* const units[] = {wxT("px"), wxT("mm"), wxT("cm"), wxT("in"),
                                          wxT("em"), wxT("pt"), wxT("%")};
    wxString number = text;
    unit = wxT("px");
    // The first unit in table order that occurs in the text wins, and the number is what stands
    // before it: "12.5 mm" gives 12.5 and mm, while "24" keeps the default px.
    for (const wxChar* candidate : units)
    {
        const int at = text.Find(candidate);
        if (at != wxNOT_FOUND)
        {
            unit = candidate;
            number = text.Left(static_cast<size_t>(at));
            break;
        }
    }
    number.Trim(true).Trim(false);
    // ToCDouble expects a point as decimal separator whatever the user's locale. Text that is not
    // a number gives 0, so value is set on every path.
    if (!number.ToCDouble(&value))
        value = 0;
    return true;
}
