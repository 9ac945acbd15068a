#ifndef QS_UTILS_HSLCOLOUR_H
#define QS_UTILS_HSLCOLOUR_H

// A colour that also carries its hue, saturation and lightness, for making
// lighter and darker shades of it.

#include <wx/colour.h>

class wxRGBToHSL : public wxColour
{
public:
    // The HSL fields start at 0; ConvertToHSL or SetHSL fills them.
    explicit wxRGBToHSL(const wxColour& colour = wxColour())
        : wxColour(colour), m_hue(0), m_saturation(0), m_lightness(0)
    {
    }

    // Hue in degrees (0-359), saturation and lightness in percent.
    bool SetHSL(unsigned hue, unsigned saturation, unsigned lightness);
    bool GetHSL(unsigned& hue, unsigned& saturation, unsigned& lightness) const;
    bool ConvertToRGB();
    bool ConvertToHSL();
    // Amounts are percentage points of lightness, clamped to 0..100.
    bool Brighten(int amount);
    bool Darken(int amount);
    // percentage of the old lightness that remains; the rest moves toward
    // white (Brighten) or is lost toward black (Darken).
    bool BrightenPercentage(float percentage);
    bool DarkenPercentage(float percentage);

    // Packed values are 0xRRGGBB.
    static unsigned GetRGB(unsigned char red, unsigned char green, unsigned char blue);
    static unsigned char GetRedValue(unsigned rgb) { return (rgb >> 16) & 0xFF; }
    static unsigned char GetGreenValue(unsigned rgb) { return (rgb >> 8) & 0xFF; }
    static unsigned char GetBlueValue(unsigned rgb) { return rgb & 0xFF; }
    static void RGBToHSL(unsigned rgb, unsigned& hue, unsigned& saturation, unsigned& lightness);
    static unsigned HSLToRGB(const unsigned& hue, const unsigned& saturation,
                             const unsigned& lightness);
    static void HSLToRGB_Subfunction(unsigned& channel, const float& p, const float& q,
                                     const float& t);
    static unsigned BrightenColor(unsigned rgb, unsigned amount);
    static unsigned DarkenColor(unsigned rgb, unsigned amount);

private:
    void SetLightness(double lightness);

    unsigned m_hue;
    unsigned m_saturation;
    unsigned m_lightness;
};

#endif
