#ifndef QS_UI_EFFECTS_H
#define QS_UI_EFFECTS_H

// Two decorations drawn on a device context: a two-pixel sunken frame in the
// system's 3-D colours, and a rectangle filled with copies of a bitmap.

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/object.h>

class wxDC;

class wxEffects : public wxObject
{
    wxDECLARE_CLASS(wxEffects);

public:
    // The colours of the system at the time of construction.
    wxEffects();
    wxEffects(const wxColour& highlight, const wxColour& lightShadow, const wxColour& face,
              const wxColour& mediumShadow, const wxColour& darkShadow);

    // The border size is not used: the frame is always two pixels wide.
    void DrawSunkenEdge(wxDC& dc, const wxRect& rect, int borderSize = 1);
    // Copies of the bitmap from the rectangle's top-left corner on; the last
    // row and column are not cut at the rectangle's edge. Always true.
    bool TileBitmap(const wxRect& rect, wxDC& dc, const wxBitmap& bitmap);

    const wxColour& GetHighlightColour() const { return m_highlightColour; }
    const wxColour& GetLightShadow() const { return m_lightShadow; }
    const wxColour& GetFaceColour() const { return m_faceColour; }
    const wxColour& GetMediumShadow() const { return m_mediumShadow; }
    const wxColour& GetDarkShadow() const { return m_darkShadow; }

private:
    wxColour m_highlightColour;
    wxColour m_lightShadow;
    wxColour m_faceColour;
    wxColour m_mediumShadow;
    wxColour m_darkShadow;
};

#endif
