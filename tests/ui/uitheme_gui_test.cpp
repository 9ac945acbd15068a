// The colour theme: its colour table with system fallbacks, the art it
// hands out enabled and disabled, the art's colours, and the bundle's
// bitmaps loaded, chosen and made for a size.

#include "ui/bitmapbundle.h"
#include "ui/uitheme.h"
#include "ui/uiutils.h"

#include <gtest/gtest.h>

#include <wx/artprov.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <memory>

namespace
{
// One plain colour all over, so a single pixel tells which square a later bitmap was made from.
wxBitmap Square(int side, const wxColour& colour = *wxRED)
{
    wxImage image(side, side);
    image.SetRGB(wxRect(0, 0, side, side), colour.Red(), colour.Green(), colour.Blue());
    return wxBitmap(image);
}

const wxColour kBase(70, 110, 160);
const wxColour kPanel(230, 220, 200);

// The order of the two calls fixes the table positions: the button face is at 0 and the base
// colour at 1, which the FindColour() checks count on.
wxUITheme MakeTheme()
{
    wxUITheme theme;
    theme.SetColour(wxSYS_COLOUR_BTNFACE, kPanel);
    theme.SetColour(wxSYS_COLOUR_EX_AUI_BASE, kBase);
    return theme;
}
} // namespace

TEST(UITheme, TheColourTableFallsBackToTheSystemAndNothingAboveIt)
{
    wxUITheme theme = MakeTheme();
    EXPECT_TRUE(theme.IsEnabled());
    EXPECT_FALSE(theme.IsThemeEngineActive());
    struct Row
    {
        // The window colour is not in the theme, so the system's is given. Ids 40 and -1 have
        // neither a theme entry nor a system colour and give an invalid wxColour.
        int id;
        wxColour colour;
    } rows[] = {
        {wxSYS_COLOUR_BTNFACE, kPanel},
        {wxSYS_COLOUR_EX_AUI_BASE, kBase},
        {wxSYS_COLOUR_WINDOW, wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)},
        {40, wxColour()},
        {-1, wxColour()},
    };
    for (const Row& row : rows)
        EXPECT_EQ(theme.GetColour(row.id), row.colour) << row.id;
    EXPECT_EQ(theme.GetColour(wxSYS_COLOUR_EX_AUI_BASE), kBase);
    EXPECT_EQ(theme.FindColour(wxSYS_COLOUR_EX_AUI_BASE), 1);
    EXPECT_EQ(theme.FindColour(wxSYS_COLOUR_WINDOW), -1);

    // A known id is replaced, not added again.
    theme.SetColour(wxSYS_COLOUR_BTNFACE, *wxGREEN);
    EXPECT_EQ(theme.FindColour(wxSYS_COLOUR_BTNFACE), 0);
    EXPECT_EQ(theme.GetColour(wxSYS_COLOUR_BTNFACE), *wxGREEN);

    // Disabled: the system's colours and no colour above them.
    theme.Enable(false);
    EXPECT_EQ(theme.GetColour(wxSYS_COLOUR_BTNFACE),
              wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    // The entry is still in the table, as the copy below shows by finding it at 1, but a disabled
    // theme does not hand it out, and the system has no colour for this id.
    EXPECT_FALSE(theme.GetColour(wxSYS_COLOUR_EX_AUI_BASE).IsOk());

    wxUITheme copy;
    copy.Copy(theme);
    EXPECT_FALSE(copy.IsEnabled());
    EXPECT_EQ(copy.FindColour(wxSYS_COLOUR_EX_AUI_BASE), 1);
}

TEST(UITheme, PanelsAndArtTakeTheThemeOnlyWhileItIsEnabled)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("panel"));
    wxUITheme theme = MakeTheme();
    EXPECT_TRUE(theme.SetPanelBackground(frame));
    EXPECT_EQ(frame->GetBackgroundColour(), kPanel);
    // Each call gives a new art object for the caller to own, here through unique_ptr.
    std::unique_ptr<wxAuiTabArt> tabArt(theme.GetAuiTabArt());
    std::unique_ptr<wxAuiDockArt> dockArt(theme.GetAuiDockArt());
    EXPECT_NE(dynamic_cast<wxUIThemeAuiTabArt*>(tabArt.get()), nullptr);
    EXPECT_NE(dynamic_cast<wxUIThemeAuiDockArt*>(dockArt.get()), nullptr);

    theme.Enable(false);
    EXPECT_FALSE(theme.SetPanelBackground(frame));
    tabArt.reset(theme.GetAuiTabArt());
    dockArt.reset(theme.GetAuiDockArt());
    EXPECT_EQ(dynamic_cast<wxUIThemeAuiTabArt*>(tabArt.get()), nullptr);
    EXPECT_NE(dynamic_cast<wxAuiGenericTabArt*>(tabArt.get()), nullptr);
    EXPECT_EQ(dynamic_cast<wxUIThemeAuiDockArt*>(dockArt.get()), nullptr);
    // A theme without a panel colour leaves panels alone.
    EXPECT_FALSE(wxUITheme().SetPanelBackground(frame));
    frame->Destroy();
}

TEST(UITheme, ArtTakesItsColoursFromTheBaseColour)
{
    if (UIUtilities::UsingDarkTheme())
        GTEST_SKIP() << "the system uses a dark theme";
    wxUIThemeAuiTabArt tabs(kBase);
    EXPECT_EQ(tabs.GetBaseColour(), kBase);
    // ChangeLightness() darkens below 100 and brightens above it. At 75 the blue part of the base
    // colour goes from 160 to 120.
    EXPECT_EQ(tabs.GetBorderPen().GetColour(), kBase.ChangeLightness(75));
    tabs.SetNormalFont(*wxITALIC_FONT);
    // wxAuiNotebook clones its tab art for the tab controls it makes, so a clone has to keep both
    // the derived class and the base colour.
    std::unique_ptr<wxAuiTabArt> clone(tabs.Clone());
    wxUIThemeAuiTabArt* cloned = dynamic_cast<wxUIThemeAuiTabArt*>(clone.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->GetBaseColour(), kBase);

    wxAuiDefaultDockArt plain;
    wxUIThemeAuiDockArt dock(kBase);
    struct Row
    {
        // The inactive caption and the border are shades of the base colour, while the active
        // caption stays as the toolkit has it. Its gradient comes from the toolkit's border colour
        // and not from the base.
        int id;
        wxColour colour;
    } rows[] = {
        {wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR, kBase.ChangeLightness(85)},
        {wxAUI_DOCKART_INACTIVE_CAPTION_GRADIENT_COLOUR, kBase.ChangeLightness(97)},
        {wxAUI_DOCKART_INACTIVE_CAPTION_TEXT_COLOUR, *wxBLACK},
        {wxAUI_DOCKART_BORDER_COLOUR, kBase.ChangeLightness(75)},
        {wxAUI_DOCKART_ACTIVE_CAPTION_COLOUR,
         plain.GetColour(wxAUI_DOCKART_ACTIVE_CAPTION_COLOUR)},
        {wxAUI_DOCKART_ACTIVE_CAPTION_GRADIENT_COLOUR,
         qsLightContrastColour(plain.GetColour(wxAUI_DOCKART_BORDER_COLOUR))},
    };
    for (const Row& row : rows)
        EXPECT_EQ(dock.GetColour(row.id), row.colour) << row.id;
    EXPECT_EQ(dock.GetGripperPen(1).GetColour(), kBase.ChangeLightness(40));
    EXPECT_EQ(dock.GetGripperPen(2).GetColour(), kBase.ChangeLightness(60));
    EXPECT_EQ(dock.GetGripperPen(3).GetColour(), *wxWHITE);

    // An invalid base colour keeps the toolkit's colours.
    wxUIThemeAuiDockArt unthemed{wxColour()};
    EXPECT_EQ(unthemed.GetColour(wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR),
              plain.GetColour(wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR));
}

TEST(UITheme, TheLightContrastFormBrightensDarkColoursMore)
{
    // The limit lies between 127 and 128 for the largest part. Blue 127 is raised with 160 to
    // about 203, blue 128 with 120 to only about 153, so the darker colour ends up lighter.
    EXPECT_EQ(qsLightContrastColour(wxColour(10, 20, 127)), wxColour(10, 20, 127).ChangeLightness(160));
    EXPECT_EQ(qsLightContrastColour(wxColour(10, 20, 128)), wxColour(10, 20, 128).ChangeLightness(120));
}

TEST(BitmapBundleImages, BitmapsAreChosenLoadedAndMadeForASize)
{
    qsBitmapBundle bundle;
    bundle.AddBitmap(Square(16));
    bundle.AddBitmap(Square(24));
    bundle.AddBitmap(Square(32));
    EXPECT_EQ(bundle.GetItem(2).m_kind, qsBUNDLE_BITMAP);
    EXPECT_EQ(bundle.GetItem(2).m_size, wxSize(32, 32));
    struct Row
    {
        // An exact size wins, otherwise the next larger one is taken, so 20 gives 24. Above the
        // largest item the largest has to do: 40 gives 32, without scaling.
        int asked;
        int width;
    } rows[] = {{20, 24}, {24, 24}, {40, 32}};
    for (const Row& row : rows)
        EXPECT_EQ(bundle.GetBitmap(wxSize(row.asked, row.asked)).GetWidth(), row.width)
            << row.asked;
    EXPECT_EQ(bundle.GetCount(), 3u);
    EXPECT_TRUE(bundle.GetFirstBitmap().IsOk());
    EXPECT_TRUE(bundle.GetIcon(wxSize(16, 16)).IsOk());
    EXPECT_FALSE(qsBitmapBundle().GetIcon(wxSize(16, 16)).IsOk());
    EXPECT_FALSE(qsBitmapBundle().GetFirstBitmap().IsOk());

    // Without a choice (scale mode 0) the widest is scaled to the width
    // asked for, keeping its proportions, and kept.
    const int mode = HiDPIUtilities::sm_bitmapScaleMode;
    HiDPIUtilities::sm_bitmapScaleMode = 0;
    const wxBitmap made = bundle.GetBitmap(wxSize(40, 40));
    HiDPIUtilities::sm_bitmapScaleMode = mode;
    EXPECT_EQ(made.GetWidth(), 40);
    EXPECT_EQ(made.GetHeight(), 40);
    EXPECT_EQ(bundle.GetCount(), 4u);
}

TEST(BitmapBundleImages, OnAScaleTwoScreenTheDoubleItemMakesAScaledBitmap)
{
    const int retina = HiDPIUtilities::sm_retinaBitmapMode;
    // Forces the double scale, so the test does not need such a screen.
    HiDPIUtilities::sm_retinaBitmapMode = 2;
    qsBitmapBundle bundle;
    bundle.AddBitmap(Square(16, *wxRED));
    bundle.AddBitmap(Square(32, *wxBLUE));
    const wxBitmap bitmap = bundle.GetBitmap(wxSize(16, 16));
    // Only a size without an item of its own and without a double: made
    // from the widest at twice the size.
    const wxBitmap odd = bundle.GetBitmap(wxSize(20, 20));
    HiDPIUtilities::sm_retinaBitmapMode = retina;

    // The 32 item holds twice the pixels asked for, so it is used at scale 2: 32 pixels wide, 16
    // in logical units.
    EXPECT_EQ(bitmap.GetScaleFactor(), 2.0);
    EXPECT_EQ(bitmap.GetWidth(), 32);
    EXPECT_EQ(HiDPI::GetScaledBitmapWidth(bitmap), 16);
    EXPECT_EQ(bitmap.ConvertToImage().GetBlue(5, 5), 255);  // from the 32 item
    // The scaled bitmap takes the place of the red one in the 16 item, so no third item is added.
    EXPECT_EQ(bundle.GetItem(0).m_bitmap.GetScaleFactor(), 2.0);
    EXPECT_EQ(bundle.GetCount(), 2u);
    // 20 wide: the nearest larger item (32) serves it.
    EXPECT_EQ(odd.GetWidth(), 32);
}

TEST(BitmapBundleImages, PngDataInMemoryLoadsAndBrokenDataDoesNot)
{
    wxMemoryOutputStream out;
    ASSERT_TRUE(Square(16).ConvertToImage().SaveFile(out, wxBITMAP_TYPE_PNG));
    std::vector<char> data(out.GetLength());
    out.CopyTo(data.data(), data.size());

    wxBitmapBundleItem good(wxSize(16, 16), wxT("png"), qsBUNDLE_PNG_DATA);
    // Points into the local vector, which has to live until the item is loaded.
    good.m_data = data.data();
    good.m_dataLength = int(data.size());
    EXPECT_TRUE(qsBitmapBundle::LoadIfNecessary(good));
    EXPECT_EQ(good.m_bitmap.GetWidth(), 16);

    // Twenty bytes hold the PNG signature and the start of the header chunk, cut off after the
    // width. The data is recognisable as PNG but cannot be decoded.
    std::vector<char> broken(data.begin(), data.begin() + 20);
    wxBitmapBundleItem bad(wxSize(16, 16), wxT("png"), qsBUNDLE_PNG_DATA);
    bad.m_data = broken.data();
    bad.m_dataLength = int(broken.size());
    {
        wxLogNull quiet;
        EXPECT_FALSE(qsBitmapBundle::LoadIfNecessary(bad));
    }
    // Art the provider does not know is not loaded either.
    wxBitmapBundleItem unknown(wxSize(16, 16), wxT("no-such-art"), qsBUNDLE_ART);
    EXPECT_FALSE(qsBitmapBundle::LoadIfNecessary(unknown));
    // A standard art id loads and takes the size the provider gave.
    wxBitmapBundleItem known(wxSize(16, 16), wxART_INFORMATION, qsBUNDLE_ART);
    // Not every platform's provider has to supply this art, so the size is checked only when it
    // loaded.
    if (qsBitmapBundle::LoadIfNecessary(known))
    {
        EXPECT_EQ(known.m_size.x, HiDPI::GetScaledBitmapWidth(known.m_bitmap));
    }
}
