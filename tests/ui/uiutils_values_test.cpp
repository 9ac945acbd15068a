/*
 * Pins down fixed values: the character set list, the theme colours, and the results of the HiDPI
 * class under its default and forced settings. The HiDPI settings are static members shared by the
 * whole process, so those cases run in a fixture that puts them back afterwards. Forced modes and
 * a null window are used for the scale factors, which keeps the results independent of the
 * display.
 */
#include "ui/uiutils.h"

#include <gtest/gtest.h>

#include <vector>

TEST(CharacterSets, ThirtySevenNamesInOrderFromBothClasses)
{
    wxArrayString names;
    // An entry already in the list proves that the call appends instead of clearing: 1 + 37 = 38.
    names.Add(wxT("kept"));
    ASSERT_TRUE(UIUtilities::GetCharacterSetNames(names));
    ASSERT_EQ(names.size(), 38u) << "appended after what was there";
    // With "kept" at index 0, each number is the name's one-based place in the list. Index 12 is
    // iso-8859-11 and 13 is iso-8859-13, because the ISO series has no part 12.
    const std::vector<std::pair<size_t, const char*>> expected = {
        {1, "utf-8"},        {2, "iso-8859-1"},   {12, "iso-8859-11"}, {13, "iso-8859-13"},
        {15, "iso-8859-15"}, {16, "windows-437"}, {25, "windows-950"}, {26, "windows-1250"},
        {34, "windows-1258"}, {35, "us-ascii"},   {36, "koi8-r"},      {37, "koi8-r-u"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(names[e.first], e.second) << e.first;
    EXPECT_EQ(names.Index(wxT("iso-8859-12")), wxNOT_FOUND);

    wxArrayString same;
    ASSERT_TRUE(CorvanticUI::GetCharacterSetNames(same));
    // Dropping "kept" leaves just the appended names, so the lists from the two classes can be
    // compared whole.
    names.RemoveAt(0);
    EXPECT_EQ(same, names);
}

TEST(UIColours, FixedThemeColours)
{
    struct Row
    {
        wxColour colour;
        wxColour expected;
    };
    const std::vector<Row> rows = {
        {UIUtilities::GetSuitableThemedBorderColour(), wxColour(170, 156, 143)},
        {UIUtilities::GetWindowText2(), wxColour(96, 96, 96)},
        {UIUtilities::GetWindowText2DarkTheme(), wxColour(160, 160, 160)},
        {UIUtilities::GetWindowText3(), wxColour(0xC0, 0, 0)},
        {UIUtilities::GetWindowText3DarkTheme(), wxColour(0xC0, 0, 0)},
        {UIUtilities::GetGreySelectionBackground(), wxColour(230, 230, 230)},
        {UIUtilities::GetGreySelectionBackgroundDarkTheme(), wxColour(40, 40, 40)},
        {UIUtilities::GetGreySelectionOutline(), wxColour(200, 200, 200)},
    };
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].colour, rows[i].expected) << "row " << i;
    EXPECT_EQ(UIUtilities::GetFontName(wxT("Arial")), wxEmptyString);
}

// The class-wide settings are restored after each case.
class HiDPISettings : public ::testing::Test
{
protected:
    // Runs even after a failed assertion, so a forced mode cannot leak into the next case. The
    // values are the defaults that DefaultsAndSetters expects. The Windows mode and artwork flags
    // are not covered here; the case that sets them turns them off itself.
    void TearDown() override
    {
        HiDPI::sm_useScaling = true;
        HiDPI::sm_scaleEmulation = 1.0;
        HiDPI::sm_retinaBitmapMode = 0;
    }
};

TEST_F(HiDPISettings, DefaultsAndSetters)
{
    EXPECT_TRUE(HiDPI::UsingScaling());
    EXPECT_EQ(HiDPI::GetRetinaBitmapMode(), 0);
    EXPECT_EQ(HiDPI::GetScaleEmulation(), 1.0);
    EXPECT_EQ(HiDPI::GetBitmapScaleMode(), 1);
    EXPECT_EQ(HiDPI::GetBitmapScaleThreshold(), 25);
    EXPECT_FALSE(HiDPI::GetBitmapChooseSmaller());
    EXPECT_EQ(HiDPI::sm_standardDPI, 96);
    EXPECT_FALSE(HiDPI::Emulating());
    EXPECT_TRUE(HiDPI::HasScaledBitmapSupport());
    EXPECT_EQ(HiDPI::GetContentScaleFactorXY(), 1.0);

    HiDPI::SetWindowsHiDPIMode(true);
    HiDPI::SetHQArtwork(true);
    EXPECT_TRUE(HiDPI::sm_hiDPIModeWindows);
    EXPECT_TRUE(HiDPI::sm_hqArtwork);
    HiDPI::SetWindowsHiDPIMode(false);
    HiDPI::SetHQArtwork(false);
}

TEST_F(HiDPISettings, ForcedFactorsAndEmulatedHtmlSizes)
{
    struct Row
    {
        bool useScaling;
        int retinaMode;
        double emulation;
        double factor;  // with no window and no top window asked
    };
    // Emulation is 1.5 in each row, so a plain 1.0 or 2.0 shows it was left out; applied to mode 2
    // it would give 3.0.
    const std::vector<Row> rows = {
        {false, 0, 1.5, 1.0},  // scaling off: always 1
        {true, 1, 1.5, 1.0},   // mode 1 forces 1
        {true, 2, 1.5, 2.0},   // mode 2 forces 2, emulation not applied
    };
    for (const Row& row : rows)
    {
        HiDPI::sm_useScaling = row.useScaling;
        HiDPI::sm_retinaBitmapMode = row.retinaMode;
        HiDPI::sm_scaleEmulation = row.emulation;
        EXPECT_EQ(HiDPI::GetContentScaleFactor(nullptr), row.factor);
        EXPECT_EQ(HiDPI::GetBitmapScale(nullptr), row.factor);
    }

    HiDPI::sm_scaleEmulation = 1.5;
    EXPECT_TRUE(HiDPI::Emulating());
    EXPECT_EQ(HiDPI::ScaleHtmlDimension(11), 17);  // 16.5 rounds up
    // -3 * 1.5 is -4.5 and gives -5, so halves round away from zero, not upwards.
    EXPECT_EQ(HiDPI::ScaleHtmlDimension(-3), -5);
    HiDPI::sm_scaleEmulation = 1.0;
    EXPECT_EQ(HiDPI::ScaleHtmlDimension(11), 11);

    // Forced to 2: only scale 2 (or up to 2) benefits.
    HiDPI::sm_retinaBitmapMode = 2;
    EXPECT_TRUE(HiDPI::BenefitsFromBitmapScaling(nullptr, 2.0));
    // At a factor of 2, bitmap scales below it (1.5) and above it (3.0) both give false.
    EXPECT_FALSE(HiDPI::BenefitsFromBitmapScaling(nullptr, 1.5));
    EXPECT_FALSE(HiDPI::BenefitsFromBitmapScaling(nullptr, 3.0));
    HiDPI::sm_retinaBitmapMode = 1;
    EXPECT_FALSE(HiDPI::BenefitsFromBitmapScaling(nullptr, 2.0));
}
