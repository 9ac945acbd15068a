/*
 * Keeps a colour both as red, green and blue and as whole-number hue (degrees), saturation and
 * lightness (percent). Changes to lightness go through SetLightness, which limits the value and
 * recomputes the RGB side; ConvertToHSL goes the other way and must be called to bring the HSL
 * fields in line with the current RGB. BrightenColor and DarkenColor work on a packed value
 * instead and leave the object's fields alone.
 */
#include "utils/hslcolour.h"

#include <algorithm>

bool wxRGBToHSL::SetHSL(unsigned hue, unsigned saturation, unsigned lightness)
{
    m_hue = hue;
    m_saturation = saturation;
    m_lightness = lightness;
    return ConvertToRGB();
}

bool wxRGBToHSL::GetHSL(unsigned& hue, unsigned& saturation, unsigned& lightness) const
{
    hue = m_hue;
    saturation = m_saturation;
    lightness = m_lightness;
    return true;
}

bool wxRGBToHSL::ConvertToRGB()
{
    const unsigned rgb = HSLToRGB(m_hue, m_saturation, m_lightness);
    Set(GetRedValue(rgb), GetGreenValue(rgb), GetBlueValue(rgb), wxALPHA_OPAQUE);
    return true;
}

bool wxRGBToHSL::ConvertToHSL()
{
    // Without a valid colour there is nothing to read, and the HSL fields keep their old values.
    if (!IsOk())
        return false;
    RGBToHSL(GetRGB(Red(), Green(), Blue()), m_hue, m_saturation, m_lightness);
    return true;
}

void wxRGBToHSL::SetLightness(double lightness)
{
    // Limited while still a double: 30 darkened by 50 arrives as -20 and becomes 0, where an
    // unsigned would have wrapped. Fractions are cut off.
    m_lightness = static_cast<unsigned>(std::min(100.0, std::max(0.0, lightness)));
    ConvertToRGB();
}

bool wxRGBToHSL::Brighten(int amount)
{
    SetLightness(static_cast<double>(m_lightness) + amount);
    return true;
}

bool wxRGBToHSL::Darken(int amount)
{
    SetLightness(static_cast<double>(m_lightness) - amount);
    return true;
}

bool wxRGBToHSL::BrightenPercentage(float percentage)
{
    const double x = percentage;
    // percentage is the share of the distance to white that is kept: 80 at lightness 50 gives 20 +
    // 40 = 60, 100 changes nothing and 0 gives white.
    SetLightness(100.0 - x + x / 100.0 * m_lightness);
    return true;
}

bool wxRGBToHSL::DarkenPercentage(float percentage)
{
    const double x = percentage;
    // Here the share of the lightness itself is kept: 80 at lightness 50 gives 40.
    SetLightness(x / 100.0 * m_lightness);
    return true;
}

unsigned wxRGBToHSL::GetRGB(unsigned char red, unsigned char green, unsigned char blue)
{
    return (static_cast<unsigned>(red) << 16) | (static_cast<unsigned>(green) << 8) | blue;
}

void wxRGBToHSL::RGBToHSL(unsigned rgb, unsigned& hue, unsigned& saturation, unsigned& lightness)
{
    const float r = GetRedValue(rgb) / 255.0f;
    const float g = GetGreenValue(rgb) / 255.0f;
    const float b = GetBlueValue(rgb) / 255.0f;
    const float max = std::max(r, std::max(g, b));
    const float min = std::min(r, std::min(g, b));
    const float l = (max + min) / 2.0f;
    float h = 0.0f;
    float s = 0.0f;
    // Greys skip this block, as d would be 0 and divide; they keep hue and saturation 0.
    if (max != min)
    {
        const float d = max - min;
        s = l < 0.5f ? d / (max + min) : d / (2.0f - max - min);
        if (max == r)
            h = (g - b) / d;
        // On a tie the later test wins. For magenta red gives -1 and blue gives 5, the same angle,
        // and 5 needs no wrap: 300 degrees.
        if (max == g)
            h = 2.0f + (b - r) / d;
        if (max == b)
            h = 4.0f + (r - g) / d;
    }
    h *= 60.0f;
    if (h < 0.0f)
        h += 360.0f;
    hue = static_cast<unsigned>(h);
    saturation = static_cast<unsigned>(s * 100.0f);
    lightness = static_cast<unsigned>(l * 100.0f);
}

void wxRGBToHSL::HSLToRGB_Subfunction(unsigned& channel, const float& p, const float& q,
                                      const float& t)
{
    double value;
    // p is the highest and q the lowest channel level. Pure red (0, 100, 50) has p 1 and q 0: tr
    // 0.33333 gives p, while h 0 and tb 0.66667 give q.
    if (6.0f * t < 1.0f)
        value = q + (p - q) * 6.0f * t;
    else if (2.0f * t < 1.0f)
        value = p;
    else if (3.0f * t < 2.0f)
        value = q + (static_cast<double>(p) - q) * (0.66666 - t) * 6.0;
    else
        value = q;
    channel = static_cast<unsigned>(value * 100.0);
}

unsigned wxRGBToHSL::HSLToRGB(const unsigned& hue, const unsigned& saturation,
                              const unsigned& lightness)
{
    unsigned red, green, blue;
    if (saturation == 0)
        red = green = blue = lightness;
    else
    {
        const float l = lightness / 100.0f;
        const float s = saturation / 100.0f;
        const float h = hue / 360.0f;
        const float p = l < 0.5f ? l * (1.0f + s) : l + s - l * s;
        const float q = 2.0f * l - p;
        float tr = h + 0.33333f;
        if (tr > 1.0f)
            tr -= 1.0f;
        float tb = h - 0.33333f;
        if (tb < 0.0f)
            tb += 1.0f;
        HSLToRGB_Subfunction(red, p, q, tr);
        HSLToRGB_Subfunction(green, p, q, h);
        HSLToRGB_Subfunction(blue, p, q, tb);
    }
    auto channel = [](unsigned percent) {
        // Channels come as whole percents, so 50 becomes 127.
        return static_cast<unsigned>(percent / 100.0 * 255.0) & 0xFF;
    };
    return (channel(red) << 16) | (channel(green) << 8) | channel(blue);
}

unsigned wxRGBToHSL::BrightenColor(unsigned rgb, unsigned amount)
{
    unsigned h, s, l;
    RGBToHSL(rgb, h, s, l);
    // Compared with the room left up to 100, so that a huge amount cannot overflow the sum.
    l = amount >= 100 - std::min(l, 100u) ? 100 : l + amount;
    return HSLToRGB(h, s, l);
}

unsigned wxRGBToHSL::DarkenColor(unsigned rgb, unsigned amount)
{
    unsigned h, s, l;
    RGBToHSL(rgb, h, s, l);
    l = amount > l ? 0 : l - amount;
    return HSLToRGB(h, s, l);
}
