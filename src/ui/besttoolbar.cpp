/*
 * Adapts tool images to the bar's colour before the toolkit gets them. The short AddTool forwards
 * to the long one, which recolours the images against the theme's face colour and then lets
 * ChooseDisabledBitmap settle the disabled one, working from the recoloured image. The bitmap form
 * of ForBackground applies the colour form pixel by pixel. The face colour is read as a tool is
 * added, so a later theme change does not reach images already handed over.
 */
#include "ui/besttoolbar.h"

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/sysopt.h>

#include <algorithm>
#include <cmath>

wxIMPLEMENT_CLASS(wxBestToolBar, wxAuiToolBar);

wxBestToolBar::wxBestToolBar(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size,
                             long style)
    : wxAuiToolBar(parent, id, pos, size, style)
{
}

bool wxBestToolBar::Create(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size,
                           long style)
{
    return wxAuiToolBar::Create(parent, id, pos, size, style);
}

wxSize wxBestToolBar::DoGetBestSize() const
{
    // The width just repeats the present one, so a layout asking for the best size gets no reason
    // to change it; the height is the minimum size's.
    return wxSize(GetSize().x, GetMinSize().y);
}

wxBitmap wxBestToolBar::ChooseDisabledBitmap(const wxBitmap& bitmap,
                                             const wxBitmap& disabledBitmap)
{
    if (disabledBitmap.IsOk())
        return disabledBitmap;
    if (wxSystemOptions::GetOptionInt(wxT("osx.auitoolbar.nodisabled")) != 1 || !bitmap.IsOk())
        return wxNullBitmap;
    // Transparent parts come out grey, not transparent, before graying.
    wxBitmap flat(int(bitmap.GetScaledWidth()), int(bitmap.GetScaledHeight()), -1);
    {
        wxMemoryDC dc(flat);
        dc.SetBackground(wxBrush(wxColour(192, 192, 192), wxBRUSHSTYLE_SOLID));
        dc.Clear();
        dc.DrawBitmap(bitmap, 0, 0, true);
        // The bitmap has to leave the device context before it is converted below.
        dc.SelectObject(wxNullBitmap);
    }
    return flat.ConvertToDisabled(255);
}

namespace
{
bool IsDark(const wxColour& colour)
{
    return colour.IsOk() && colour.GetLuminance() < 0.5;
}
} // namespace

wxColour wxBestToolBar::ForBackground(const wxColour& colour, const wxColour& background)
{
    if (!IsDark(background) || !colour.IsOk())
        return colour;
    // Half the sum of the strongest and weakest channel, on a scale of 0 to 1; 510 is twice 255.
    const auto lightnessOf = [](const wxColour& c) {
        const int high = std::max({c.Red(), c.Green(), c.Blue()}), low = std::min({c.Red(), c.Green(), c.Blue()});
        return (high + low) / 510.0;
    };
    const double r = colour.Red() / 255.0, g = colour.Green() / 255.0, b = colour.Blue() / 255.0;
    const double lightness = lightnessOf(colour);
    // As far from the dark bar as the pixel was from a white one: the
    // picture keeps the contrast it was drawn with.
    const double bar = lightnessOf(background);
    // On a bar of lightness 0.2, black goes to 0.2 + 1 * 0.8 = 1, white to 0.2 and a middle 0.5 to
    // 0.6.
    const double mirrored = bar + (1 - lightness) * (1 - bar);
    // The same hue and saturation at the other lightness: each channel's
    // distance from the grey of that lightness grows or shrinks with the
    // room the new lightness leaves.
    const double room = std::min(lightness, 1 - lightness);
    // Room is 0 for pure black and white, which have no hue to keep, and the test avoids dividing
    // by it. Dark blue (0, 0, 128) on a grey bar of 51 has lightness 0.25, mirrored 0.8 and scale
    // 0.8, and comes out as (153, 153, 255).
    const double scale = room > 0 ? std::min(mirrored, 1 - mirrored) / room : 0;
    auto channel = [&](double c) {
        const double value = mirrored + (c - lightness) * scale;
        // Rounding errors could push a value just past 0 or 1, and the cast to a byte would then
        // wrap.
        return static_cast<unsigned char>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
    };
    return wxColour(channel(r), channel(g), channel(b), colour.Alpha());
}

wxBitmap wxBestToolBar::ForBackground(const wxBitmap& bitmap, const wxColour& background)
{
    if (!IsDark(background) || !bitmap.IsOk())
        return bitmap;
    wxImage image = bitmap.ConvertToImage();
    unsigned char* data = image.GetData();
    const size_t pixels = size_t(image.GetWidth()) * size_t(image.GetHeight());
    // A mask's colour is left alone: it marks what is not drawn.
    const bool masked = image.HasMask();
    const wxColour mask(image.GetMaskRed(), image.GetMaskGreen(), image.GetMaskBlue());
    for (size_t i = 0; i < pixels; ++i)
    {
        // Three bytes a pixel: wxImage keeps alpha in a separate array, which this loop leaves
        // untouched.
        unsigned char* p = data + 3 * i;
        const wxColour colour(p[0], p[1], p[2]);
        if (masked && colour == mask)
            continue;
        const wxColour shown = ForBackground(colour, background);
        p[0] = shown.Red();
        p[1] = shown.Green();
        p[2] = shown.Blue();
    }
    return wxBitmap(image);
}

void wxBestToolBar::AddTool(int id, const wxString& label, const wxBitmap& bitmap,
                            const wxBitmap& disabledBitmap, wxItemKind kind,
                            const wxString& shortHelp, const wxString& longHelp)
{
    // The bar is painted in the theme's face colour.
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE);
    const wxBitmap shown = ForBackground(bitmap, face);
    const wxBitmap disabled = disabledBitmap.IsOk() ? ForBackground(disabledBitmap, face) : wxNullBitmap;
    wxAuiToolBar::AddTool(id, label, shown, ChooseDisabledBitmap(shown, disabled), kind, shortHelp, longHelp,
                          nullptr);
}

void wxBestToolBar::AddTool(int id, const wxString& label, const wxBitmap& bitmap,
                            const wxString& shortHelp, wxItemKind kind)
{
    AddTool(id, label, bitmap, wxNullBitmap, kind, shortHelp, wxEmptyString);
}
