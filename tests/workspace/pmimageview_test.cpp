// The image viewer's rules: where the picture goes at each zoom, what the
// zoom box accepts, and how the image view container stacks its parts.
#include "workspace/pmimageview.h"

#include <gtest/gtest.h>

// Each expected size is the scaled picture plus two pixels each way, and the offset is half of
// what the client area has left over, held at zero when the picture is larger. At zoom 50 a 50x40
// picture gives 27x22, so x is (300 - 27) / 2 = 136, rounded down.
TEST(ImageViewerRules, PictureRectangleAtEachZoom)
{
    const struct
    {
        const char* what;
        wxSize client;
        wxSize picture;
        // -1 asks for fitting: 1000x500 in a client area 502 wide scales by half to 500x250,
        // giving 502x252 at y = (400 - 252) / 2 = 74.
        long zoom;
        // When set, neither zoom nor fitting scales the picture: 32x32 gives 34x34 even in a 20x20
        // client area.
        bool icon;
        wxRect rect;
    } rows[] = {
        {"centred at 100%", {300, 200}, {50, 40}, 100, false, {124, 79, 52, 42}},
        {"fit shrinks", {502, 400}, {1000, 500}, -1, false, {0, 74, 502, 252}},
        {"fit never enlarges", {300, 200}, {50, 40}, -1, false, {124, 79, 52, 42}},
        {"zoom 200 is larger than the window", {502, 400}, {1000, 500}, 200, false,
         {0, 0, 2002, 1002}},
        {"zoom 600 draws as 100", {300, 200}, {50, 40}, 600, false, {124, 79, 52, 42}},
        {"zoom 0 draws as 100", {300, 200}, {50, 40}, 0, false, {124, 79, 52, 42}},
        {"zoom 50", {300, 200}, {50, 40}, 50, false, {136, 89, 27, 22}},
        {"icons keep their size", {300, 200}, {32, 32}, 300, true, {133, 83, 34, 34}},
        {"icons keep their size when fitted", {20, 20}, {32, 32}, -1, true, {0, 0, 34, 34}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(pmComputePictureRect(row.client, row.picture, row.zoom, row.icon), row.rect);
    }
}

TEST(ImageViewerRules, ZoomTextsTheBoxAccepts)
{
    const struct
    {
        const char* text;
        bool accepted;
        // Compared only for accepted texts; the zeros in the rejected rows are fillers.
        long zoom;
    } rows[] = {
        {"250", true, 250},   {"250%", true, 250}, {"Fit window", true, -1},
        {"0", false, 0},      {"-5", false, 0},    {"abc", false, 0},
        {"", false, 0},       {"%", false, 0},     {"1000%", true, 1000},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.text);
        // No row expects 77, so finding it afterwards proves that a rejected text left the
        // caller's value untouched.
        long zoom = 77;
        EXPECT_EQ(pmParseZoomText(wxString::FromUTF8(row.text), zoom), row.accepted);
        EXPECT_EQ(zoom, row.accepted ? row.zoom : 77);
    }
    EXPECT_EQ(pmZoomText(-1), wxT("Fit window"));
    EXPECT_EQ(pmZoomText(150), wxT("150%"));
}

TEST(ImageViewerRules, ContainerStacksHeaderToolbarViewerAndStatusBar)
{
    // The viewer takes what the three fixed heights leave: 300 - 30 - 22 - 20 = 228, starting at
    // 30 + 22 = 52.
    pmImageContainerLayout all = pmComputeImageContainerLayout(wxSize(400, 300), 30, 22, 20);
    EXPECT_EQ(all.header, wxRect(0, 0, 400, 30));
    EXPECT_EQ(all.toolbar, wxRect(0, 30, 400, 22));
    EXPECT_EQ(all.client, wxRect(0, 52, 400, 228));
    EXPECT_EQ(all.status, wxRect(0, 280, 400, 20));

    // Without a header the toolbar starts at the top.
    pmImageContainerLayout noHeader = pmComputeImageContainerLayout(wxSize(400, 300), -1, 22, 20);
    EXPECT_EQ(noHeader.toolbar, wxRect(0, 0, 400, 22));
    EXPECT_EQ(noHeader.client, wxRect(0, 22, 400, 258));

    // Too small for its parts: the viewer gets no room, not less than none.
    pmImageContainerLayout tiny = pmComputeImageContainerLayout(wxSize(6, 6), 30, 22, 20);
    EXPECT_EQ(tiny.client.height, 0);
}
