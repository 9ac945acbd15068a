/*
 * Checks colour conversion between packed 0xRRGGBB values and hue in degrees with saturation and
 * lightness in whole percents. A table drives the static functions both ways, with a separate
 * column for the way back because rounding loses some colours. Objects are then given a known
 * lightness, shifted and read back as HSL and as channels, so both views have to agree.
 */
#include "utils/hslcolour.h"

#include <gtest/gtest.h>

namespace
{

struct Hsl
{
    unsigned h, s, l;
};

Hsl ToHsl(unsigned rgb)
{
    Hsl hsl;
    wxRGBToHSL::RGBToHSL(rgb, hsl.h, hsl.s, hsl.l);
    return hsl;
}

} // namespace

TEST(HslColour, ConvertsBetweenRgbAndHsl)
{
    struct Case
    {
        unsigned rgb;
        unsigned h, s, l;
        unsigned back;  // what HSLToRGB gives for those values
    };
    const Case cases[] = {
        { 0xFF0000, 0, 100, 50, 0xFF0000 },
        { 0x00FF00, 120, 100, 50, 0x00FF00 },
        { 0x0000FF, 240, 100, 50, 0x0000FF },
        { 0xFFFFFF, 0, 0, 100, 0xFFFFFF },
        { 0x000000, 0, 0, 0, 0x000000 },
        // whole percents lose precision: a grey of 128 comes back as 127
        { 0x808080, 0, 0, 50, 0x7F7F7F },
        // the thirds are 0.33333 and 0.66666, so some hues come back dimmer
        { 0xFF00FF, 300, 100, 50, 0xFC00FC },
    };
    for (const Case& c : cases)
    {
        const Hsl hsl = ToHsl(c.rgb);
        EXPECT_EQ(hsl.h, c.h) << std::hex << c.rgb;
        EXPECT_EQ(hsl.s, c.s) << std::hex << c.rgb;
        EXPECT_EQ(hsl.l, c.l) << std::hex << c.rgb;
        // Converts back from the table's numbers, not from the result above, so an error in one
        // direction doesn't hide or cause one in the other.
        EXPECT_EQ(wxRGBToHSL::HSLToRGB(c.h, c.s, c.l), c.back) << std::hex << c.rgb;
    }

    // With no saturation the hue of 200 must have no effect: all three channels come out equal.
    const unsigned grey = wxRGBToHSL::HSLToRGB(200, 0, 30);
    EXPECT_EQ(wxRGBToHSL::GetRedValue(grey), wxRGBToHSL::GetGreenValue(grey));
    EXPECT_EQ(wxRGBToHSL::GetGreenValue(grey), wxRGBToHSL::GetBlueValue(grey));
    EXPECT_EQ(wxRGBToHSL::GetRGB(0x12, 0x34, 0x56), 0x123456u);
}

TEST(HslColour, BrightensAndDarkens)
{
    wxRGBToHSL colour(wxColour(255, 0, 0));
    ASSERT_TRUE(colour.ConvertToHSL());
    unsigned h, s, l;
    colour.GetHSL(h, s, l);
    EXPECT_EQ(l, 50u);

    struct Case
    {
        unsigned lightness;
        int step;  // 0: Brighten, 1: Darken, 2: BrightenPercentage, 3: DarkenPercentage
        float amount;
        unsigned expected;
    };
    // Plain steps add or subtract points and stop at the ends: 90 + 30 gives 100, 20 - 30 gives 0.
    // The percentage is the share of the distance that is kept, so 100 changes nothing:
    // brightening 50 by 80 keeps 40 of the 50 points up to white and gives 60, darkening keeps 80%
    // of 50 and gives 40.
    const Case cases[] = {
        { 90, 0, 30, 100 }, { 20, 1, 30, 0 },   { 50, 2, 80, 60 },  { 50, 3, 80, 40 },
        { 50, 2, 100, 50 }, { 50, 2, 0, 100 },  { 50, 3, 100, 50 }, { 50, 3, 0, 0 },
        { 40, 0, 5, 45 },   { 40, 1, 5, 35 },
    };
    for (const Case& c : cases)
    {
        wxRGBToHSL shade(wxColour(0, 0, 0));
        shade.SetHSL(210, 60, c.lightness);
        switch (c.step)
        {
            case 0:
                shade.Brighten(static_cast<int>(c.amount));
                break;
            case 1:
                shade.Darken(static_cast<int>(c.amount));
                break;
            case 2:
                shade.BrightenPercentage(c.amount);
                break;
            default:
                shade.DarkenPercentage(c.amount);
                break;
        }
        shade.GetHSL(h, s, l);
        EXPECT_EQ(l, c.expected) << "from " << c.lightness << " step " << c.step;
        // the colour follows the new lightness
        EXPECT_EQ(wxRGBToHSL::GetRGB(shade.Red(), shade.Green(), shade.Blue()),
                  wxRGBToHSL::HSLToRGB(210, 60, c.expected));
        EXPECT_EQ(shade.Alpha(), wxALPHA_OPAQUE);
    }

    // Pure red has lightness 50, so adding 50 reaches white and taking 60 stops at black. The
    // largest unsigned amount must also end at white, not wrap round.
    EXPECT_EQ(wxRGBToHSL::BrightenColor(0xFF0000, 50), 0xFFFFFFu);
    EXPECT_EQ(wxRGBToHSL::DarkenColor(0xFF0000, 60), 0x000000u);
    EXPECT_EQ(wxRGBToHSL::BrightenColor(0x000000, 0xFFFFFFFFu), 0xFFFFFFu);
    EXPECT_EQ(wxRGBToHSL::DarkenColor(0xFF0000, 25), wxRGBToHSL::HSLToRGB(0, 100, 25));

    // A default-constructed object holds no valid colour, which the conversion has to report.
    wxRGBToHSL invalid;
    EXPECT_FALSE(invalid.ConvertToHSL());
}
