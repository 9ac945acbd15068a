/*
 * Draws a sunken frame and tiles a bitmap on a device context supplied by the caller. The frame
 * uses colours fixed at construction, so an object made before a change of system theme goes on
 * drawing the old ones. Tiling uses none of these colours.
 */
#include "ui/effects.h"

#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/gdicmn.h>
#include <wx/palette.h>
#include <wx/settings.h>

wxIMPLEMENT_CLASS(wxEffects, wxObject);

wxEffects::wxEffects()
    : m_highlightColour(wxSystemSettings::GetColour(wxSYS_COLOUR_3DHIGHLIGHT)),
      m_lightShadow(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT)),
      m_faceColour(wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE)),
      m_mediumShadow(wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW)),
      m_darkShadow(wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW))
{
}

wxEffects::wxEffects(const wxColour& highlight, const wxColour& lightShadow, const wxColour& face,
                     const wxColour& mediumShadow, const wxColour& darkShadow)
    : m_highlightColour(highlight),
      m_lightShadow(lightShadow),
      m_faceColour(face),
      m_mediumShadow(mediumShadow),
      m_darkShadow(darkShadow)
{
}

// Draws the outer and inner top-left lines first, then the outer and inner bottom-right ones.
// DrawLine leaves out its end point: with a 10 by 10 rectangle at 0, 0 the top line covers x 0 to
// 8, and the highlight line covers y 0 to 8 at x 9.
void wxEffects::DrawSunkenEdge(wxDC& dc, const wxRect& rect, int)
{
    const int x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    dc.SetPen(wxPen(m_mediumShadow, 1, wxPENSTYLE_SOLID));
    dc.DrawLine(x, y, x + w - 1, y);
    dc.DrawLine(x, y, x, y + h - 1);
    dc.SetPen(wxPen(m_darkShadow, 1, wxPENSTYLE_SOLID));
    dc.DrawLine(x + 1, y + 1, x + w - 2, y + 1);
    dc.DrawLine(x + 1, y + 1, x + 1, y + h - 1);
    dc.SetPen(wxPen(m_highlightColour, 1, wxPENSTYLE_SOLID));
    dc.DrawLine(x + w - 1, y, x + w - 1, y + h - 1);
    dc.DrawLine(x, y + h - 1, x + w, y + h - 1);
    dc.SetPen(wxPen(m_lightShadow, 1, wxPENSTYLE_SOLID));
    dc.DrawLine(x + w - 2, y + 1, x + w - 2, y + h - 2);
    // Drawn after the dark left line, which also reaches the inner bottom-left pixel, so the light
    // colour wins that corner.
    dc.DrawLine(x + 1, y + h - 2, x + w - 1, y + h - 2);
    dc.SetPen(wxNullPen);
}

bool wxEffects::TileBitmap(const wxRect& rect, wxDC& dc, const wxBitmap& bitmap)
{
    const int w = bitmap.GetWidth();
    const int h = bitmap.GetHeight();
    // A zero step would keep the tiling loops from ever advancing.
    if (w <= 0 || h <= 0)
        return true;
    // Read on the first call and kept for the rest of the run; 16 bits and more count as deep and
    // need no palette.
    static const bool deepDisplay = wxDisplayDepth() > 15;

    wxMemoryDC memory;
#if wxUSE_PALETTE
    const bool usePalette = bitmap.GetPalette() && !deepDisplay;
    if (usePalette)
    {
        dc.SetPalette(*bitmap.GetPalette());
        memory.SetPalette(*bitmap.GetPalette());
    }
#else
    (void)deepDisplay;
#endif
    // Selecting as a source accepts the const bitmap, which is read here and not drawn on.
    memory.SelectObjectAsSource(bitmap);
    // A 100-pixel-wide rectangle with a 32-pixel tile gets columns at 0, 32, 64 and 96 from its
    // left edge, the last reaching to 128.
    for (int x = rect.x; x < rect.x + rect.width; x += w)
        for (int y = rect.y; y < rect.y + rect.height; y += h)
            dc.Blit(x, y, w, h, &memory, 0, 0, wxCOPY, false);
    memory.SelectObject(wxNullBitmap);
#if wxUSE_PALETTE
    if (usePalette)
    {
        dc.SetPalette(wxNullPalette);
        memory.SetPalette(wxNullPalette);
    }
#endif
    return true;
}
