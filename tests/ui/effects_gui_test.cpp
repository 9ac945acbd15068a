#include "ui/effects.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
const wxColour kHighlight(250, 0, 0), kLight(0, 250, 0), kFace(1, 2, 3), kMedium(0, 0, 250),
    kDark(250, 250, 0), kPaper(255, 255, 255);

wxImage Paint(const wxSize& size, const std::function<void(wxDC&)>& draw)
{
    wxBitmap bitmap(size, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(kPaper));
        dc.Clear();
        draw(dc);
    }
    return bitmap.ConvertToImage();
}

// Colours compared as text, so that a failure shows them. Lines may be
// drawn smoothed, so a pixel counts as the shade of the palette it is
// nearest to.
std::string At(const wxImage& image, int x, int y)
{
    const wxColour palette[] = {kHighlight, kLight, kMedium, kDark, kPaper};
    const wxColour pixel(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    wxColour nearest = pixel;
    long best = 3 * 40 * 40;
    for (const wxColour& c : palette)
    {
        long dr = c.Red() - pixel.Red(), dg = c.Green() - pixel.Green(), db = c.Blue() - pixel.Blue();
        long d = dr * dr + dg * dg + db * db;
        if (d < best)
        {
            best = d;
            nearest = c;
        }
    }
    return nearest.GetAsString(wxC2S_HTML_SYNTAX).ToStdString();
}

std::string Text(const wxColour& colour)
{
    return colour.GetAsString(wxC2S_HTML_SYNTAX).ToStdString();
}
} // namespace

TEST(Effects, TheSunkenEdgeIsTwoPixelsOfTheFourShades)
{
    wxEffects effects(kHighlight, kLight, kFace, kMedium, kDark);
    bool penAfter = true;
    // x=2, y=3, w=10, h=8 on a 16 x 16 picture.
    wxImage image = Paint(wxSize(16, 16), [&](wxDC& dc) {
        effects.DrawSunkenEdge(dc, wxRect(2, 3, 10, 8), 5);
        penAfter = dc.GetPen().IsOk();
    });
    EXPECT_FALSE(penAfter);
    struct Row
    {
        int x, y;
        wxColour colour;
    };
    const std::vector<Row> rows = {
        {5, 3, kMedium},     {2, 6, kMedium},     // top and left, outside
        {5, 4, kDark},       {3, 6, kDark},       // top and left, inside
        {11, 6, kHighlight}, {6, 10, kHighlight}, // right and bottom, outside
        {10, 6, kLight},     {6, 9, kLight},      // right and bottom, inside
        // The bottom line runs one pixel further right than the top one.
        {11, 10, kHighlight},
        {6, 6, kPaper},      {1, 6, kPaper},      {6, 2, kPaper},  {6, 12, kPaper},
    };
    for (const Row& row : rows)
        EXPECT_EQ(At(image, row.x, row.y), Text(row.colour)) << row.x << "," << row.y;
}

TEST(Effects, TilingCoversTheRectangleWithWholeCopies)
{
    wxBitmap tile(10, 10, 24);
    {
        wxMemoryDC dc(tile);
        dc.SetBackground(wxBrush(kMedium));
        dc.Clear();
    }
    wxEffects effects;
    bool result = false;
    wxImage image = Paint(wxSize(40, 40), [&](wxDC& dc) {
        result = effects.TileBitmap(wxRect(0, 0, 25, 25), dc, tile);
    });
    EXPECT_TRUE(result);
    // Three copies a row and a column: the last reach 5 pixels past the edge.
    EXPECT_EQ(At(image, 0, 0), Text(kMedium));
    EXPECT_EQ(At(image, 29, 29), Text(kMedium));
    EXPECT_EQ(At(image, 30, 5), Text(kPaper));
    EXPECT_EQ(At(image, 5, 30), Text(kPaper));

    for (const wxRect& empty : {wxRect(0, 0, 0, 25), wxRect(0, 0, 25, -3)})
    {
        wxImage none = Paint(wxSize(40, 40), [&](wxDC& dc) {
            result = effects.TileBitmap(empty, dc, tile);
        });
        EXPECT_TRUE(result);
        EXPECT_EQ(At(none, 0, 0), Text(kPaper));
    }
}

TEST(Effects, TheDefaultColoursAreTheSystemsThreeDColours)
{
    wxEffects effects;
    EXPECT_EQ(effects.GetHighlightColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_3DHIGHLIGHT));
    EXPECT_EQ(effects.GetLightShadow(), wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT));
    EXPECT_EQ(effects.GetFaceColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE));
    EXPECT_EQ(effects.GetMediumShadow(), wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW));
    EXPECT_EQ(effects.GetDarkShadow(), wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW));
}
