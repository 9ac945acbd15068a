/*
 * Keeps a table of theme colours that overrides the system's, and paints notebook tabs and pane
 * buttons from one base colour of that table. A colour lookup tries the table first while the
 * theme is enabled, then the system. The art classes receive the base colour once, in their
 * constructors, and derive pens, brushes and button bitmaps there for the drawing methods to read.
 * A later change to the table therefore reaches only art created after it. In both art classes a
 * dark system theme takes precedence over the base colour, and an invalid base leaves the
 * toolkit's default colours in place.
 */
#include "ui/uitheme.h"

#include "ui/imageutils.h"
#include "ui/bitmapbundle.h"
#include "ui/uiutils.h"

#include <wx/aui/auibook.h>
#include <wx/dc.h>
#include <wx/log.h>
#include <wx/window.h>

#include <algorithm>

namespace
{
// A 16 by 16 bitmap of an art id from a bundle of the usual sizes; invalid
// when the art provider has none.
wxBitmap ArtBitmap(const char* id)
{
    // Silences the log for the whole lookup, since a missing art id is an expected case that
    // callers test with IsOk.
    wxLogNull quiet;
    qsBitmapBundle bundle(wxString::FromAscii(id), qsBUNDLE_ART, 16, 24, 32, 48, 64, 128);
    return bundle.GetBitmap(wxSize(16, 16));
}

// The longest start of text that fits width, with an ellipsis when cut.
wxString ChopText(wxDC& dc, const wxString& text, int width)
{
    if (dc.GetTextExtent(text).x <= width)
        return text;
    wxString chopped = text;
    // The ellipsis counts towards the width at each step. When not even one character fits, the
    // loop ends on the empty string and the result is the bare ellipsis, which may be wider than
    // width.
    while (!chopped.empty() && dc.GetTextExtent(chopped + wxT("...")).x > width)
        chopped.RemoveLast();
    return chopped + wxT("...");
}
} // namespace

wxColour qsLightContrastColour(const wxColour& colour)
{
    // One channel of 128 or more is enough to count as light: (100, 100, 100) is dark and becomes
    // (193, 193, 193), while (0, 0, 200) gets the smaller step.
    const bool dark = colour.Red() < 128 && colour.Green() < 128 && colour.Blue() < 128;
    return colour.ChangeLightness(dark ? 160 : 120);
}

// ---------------------------------------------------------------------------
// wxUITheme

void wxUITheme::Init()
{
    // Only the flag is set here; colours already in the table stay.
    m_enabled = true;
}

// The result is also the position in m_colours, because the two arrays are kept parallel.
int wxUITheme::FindColour(int id) const
{
    const int index = m_ids.Index(id);
    return index == wxNOT_FOUND ? -1 : index;
}

wxColour wxUITheme::GetColour(int id) const
{
    // A disabled theme keeps its entries, but the lookup passes them over and goes to the system.
    const int index = FindColour(id);
    if (m_enabled && index != -1)
        return m_colours[index];
    // Keeps ids the system does not know, negative ones included, away from the cast below. Id 36
    // without a table entry thus gives an invalid colour, which the art constructors detect with
    // IsOk.
    if (id < 0 || id >= wxSYS_COLOUR_EX_FIRST || id >= wxSYS_COLOUR_MAX)
        return wxColour();
    return wxSystemSettings::GetColour(wxSystemColour(id));
}

void wxUITheme::SetColour(int id, const wxColour& colour)
{
    const int index = FindColour(id);
    if (index != -1)
    {
        m_colours[index] = colour;
        return;
    }
    // Both arrays must grow together, or every later index from FindColour would point at the
    // wrong colour.
    m_ids.Add(id);
    m_colours.push_back(colour);
}

bool wxUITheme::SetPanelBackground(wxWindow* window) const
{
    // The entry is looked for explicitly because GetColour would otherwise fall back to the
    // system's button face and the window would be recoloured without a theme colour.
    if (!window || !m_enabled || FindColour(wxSYS_COLOUR_BTNFACE) == -1)
        return false;
    window->SetBackgroundColour(GetColour(wxSYS_COLOUR_BTNFACE));
    return true;
}

wxAuiTabArt* wxUITheme::GetAuiTabArt() const
{
    // The base colour may be invalid here when the table has no entry for it; the art's
    // constructor accepts that.
    if (m_enabled)
        return new wxUIThemeAuiTabArt(GetColour(wxSYS_COLOUR_EX_AUI_BASE));
    return new wxAuiGenericTabArt;
}

wxAuiDockArt* wxUITheme::GetAuiDockArt() const
{
    if (m_enabled)
        return new wxUIThemeAuiDockArt(GetColour(wxSYS_COLOUR_EX_AUI_BASE));
    return new wxAuiDefaultDockArt;
}

// The enabled flag is copied along with the colours, so copying a disabled theme disables this
// one.
void wxUITheme::Copy(const wxUITheme& other)
{
    m_ids = other.m_ids;
    m_colours = other.m_colours;
    m_enabled = other.m_enabled;
}

// ---------------------------------------------------------------------------
// wxUIThemeAuiTabArt

wxUIThemeAuiTabArt::wxUIThemeAuiTabArt(const wxColour& base) : m_themeColour(base)
{
    if (UIUtilities::UsingDarkTheme())
    {
        m_baseColour = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
        m_borderPen = *wxWHITE_PEN;
        m_baseColourPen = wxPen(m_baseColour);
        m_baseColourBrush = wxBrush(m_baseColour);
    }
    else if (base.IsOk())
    {
        m_baseColour = base;
        // The border is the base darkened by a quarter: a channel of 200 becomes 150.
        m_borderPen = wxPen(base.ChangeLightness(75));
        m_baseColourPen = wxPen(m_baseColour);
        m_baseColourBrush = wxBrush(m_baseColour);
    }
    struct Button
    {
        const char* id;
        wxBitmapBundle* active;
        wxBitmapBundle* disabled;
    } buttons[] = {
        {"wxART_TAB_AUI_CLOSE_ACTIVE", &m_activeCloseBmp, &m_disabledCloseBmp},
        {"wxART_TAB_AUI_LEFTARROW_ACTIVE", &m_activeLeftBmp, &m_disabledLeftBmp},
        {"wxART_TAB_AUI_RIGHTARROW_ACTIVE", &m_activeRightBmp, &m_disabledRightBmp},
        {"wxART_TAB_AUI_WINDOWLIST_ACTIVE", &m_activeWindowListBmp, &m_disabledWindowListBmp},
    };
    for (const Button& button : buttons)
    {
        const wxBitmap bitmap = ArtBitmap(button.id);
        // Without a bitmap from the art provider the generic art's own button stays.
        if (!bitmap.IsOk())
            continue;
        *button.active = wxBitmapBundle(bitmap);
        *button.disabled = wxBitmapBundle(ImageUtilities::ConvertToDisabled(bitmap, 255));
    }
}

// Builds the copy through the constructor, so its colours follow the system theme at the time of
// cloning. The fonts are set after construction and must be carried over by hand; other state
// starts as the constructor leaves it.
wxAuiTabArt* wxUIThemeAuiTabArt::Clone()
{
    wxUIThemeAuiTabArt* art = new wxUIThemeAuiTabArt(m_themeColour);
    art->SetNormalFont(m_normalFont);
    art->SetSelectedFont(m_selectedFont);
    art->SetMeasuringFont(m_measuringFont);
    return art;
}

void wxUIThemeAuiTabArt::DrawTab(wxDC& dc, wxWindow* wnd, const wxAuiNotebookPage& page,
                                 const wxRect& inRect, int closeButtonState,
                                 wxRect* outTabRect, wxRect* outButtonRect, int* xExtent)
{
    if (!UIUtilities::UsingDarkTheme())
    {
        wxAuiGenericTabArt::DrawTab(dc, wnd, page, inRect, closeButtonState, outTabRect,
                                    outButtonRect, xExtent);
        return;
    }
    // The generic shape, filled flat in the base colour, with light text.
    const wxString measured = page.caption.empty() ? wxString(wxT("Xj")) : page.caption;
    dc.SetFont(page.active ? m_selectedFont : m_normalFont);
    const wxSize text = dc.GetTextExtent(measured);
    const wxSize tabSize = GetTabSize(dc, wnd, page.caption, page.bitmap, page.active,
                                      closeButtonState, xExtent);
    const int tabHeight = m_tabCtrlHeight - 3;
    const int tabWidth = tabSize.x;
    const int tabX = inRect.x;
    const int tabY = inRect.y + inRect.height - tabHeight;
    // A tab wider than the space left is cut at the edge of inRect: a tab of 120 in a rectangle of
    // 100 is clipped to 100.
    int clipWidth = tabWidth;
    if (tabX + clipWidth > inRect.x + inRect.width)
        clipWidth = inRect.x + inRect.width - tabX;
    // The extra column lets the right border show, as it is drawn at tabX + tabWidth. The height
    // ends exactly on the lowest border row, tabY + tabHeight - 4.
    dc.SetClippingRegion(tabX, tabY, clipWidth + 1, tabHeight - 3);

    const bool bottom = (m_flags & wxAUI_NB_BOTTOM) != 0;
    // The outline runs from one end of the page side round to the other, with corners cut by two
    // pixels. Points 0 and 5 lie on the page side: the top edge for bottom tabs, the lower edge
    // for top tabs.
    wxPoint border[6];
    if (bottom)
    {
        border[0] = wxPoint(tabX, tabY);
        border[1] = wxPoint(tabX, tabY + tabHeight - 6);
        border[2] = wxPoint(tabX + 2, tabY + tabHeight - 4);
        border[3] = wxPoint(tabX + tabWidth - 2, tabY + tabHeight - 4);
        border[4] = wxPoint(tabX + tabWidth, tabY + tabHeight - 6);
        border[5] = wxPoint(tabX + tabWidth, tabY);
    }
    else
    {
        border[0] = wxPoint(tabX, tabY + tabHeight - 4);
        border[1] = wxPoint(tabX, tabY + 2);
        border[2] = wxPoint(tabX + 2, tabY);
        border[3] = wxPoint(tabX + tabWidth - 2, tabY);
        border[4] = wxPoint(tabX + tabWidth, tabY + 2);
        border[5] = wxPoint(tabX + tabWidth, tabY + tabHeight - 4);
    }
    // The straight part of the side, used for filling and centring. With tabY 0 and tabHeight 20,
    // a top tab gives top 2 and height 14, a bottom tab top 0 and height 14.
    const int drawnTop = std::min(border[0].y, border[1].y);
    const int drawnHeight = std::abs(border[0].y - border[1].y);

    const wxRect body(tabX, tabY, tabWidth, tabHeight);
    if (page.active)
    {
        dc.SetPen(m_baseColourPen);
        dc.SetBrush(m_baseColourBrush);
        dc.DrawRectangle(body.x + 1, body.y + 1, body.width - 1, body.height - 4);
    }
    // Both ends of the gradient have the same colour, so this is a flat fill, for active and
    // inactive tabs alike.
    dc.GradientFillLinear(wxRect(body.x + 1, drawnTop + 1, body.width - 1, drawnHeight),
                          m_baseColour, m_baseColour, wxNORTH);

    dc.SetPen(m_borderPen);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawPolygon(WXSIZEOF(border), border);
    // DrawPolygon closes the outline along the page side. For the active tab that line is painted
    // over so that the tab looks joined to its page. Starting one pixel in, and with DrawLine
    // leaving out its end point, the side borders stay whole.
    if (page.active)
    {
        dc.SetPen(bottom ? wxPen(m_baseColour.ChangeLightness(170)) : m_baseColourPen);
        dc.DrawLine(border[0].x + 1, border[0].y, border[5].x, border[5].y);
    }

    int textOffset = tabX + 8;
    int closeWidth = 0;
    wxBitmap close;
    // For a hidden button the bitmap stays invalid and closeWidth 0, so the caption gains the room
    // and the drawing below is skipped.
    if (closeButtonState != wxAUI_BUTTON_STATE_HIDDEN)
    {
        close = (page.active ? m_activeCloseBmp : m_disabledCloseBmp).GetBitmapFor(wnd);
        closeWidth = close.IsOk() ? HiDPI::GetScaledBitmapWidth(close) : 0;
    }
    const wxBitmap pageBitmap = page.bitmap.GetBitmapFor(wnd);
    if (pageBitmap.IsOk())
    {
        const int height = HiDPI::GetScaledBitmapHeight(pageBitmap);
        dc.DrawBitmap(pageBitmap, textOffset, drawnTop + drawnHeight / 2 - height / 2, true);
        textOffset += HiDPI::GetScaledBitmapWidth(pageBitmap) + 3;
    }
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    // Leaves 8 pixels free on the right, like on the left. A tab of 120 at x 0 with a 16 pixel
    // close button and no page bitmap has 120 - 8 - 16 - 8 = 88 for the caption.
    const wxString caption =
        ChopText(dc, page.caption, tabX + tabWidth - textOffset - closeWidth - 8);
    dc.DrawText(caption, textOffset, drawnTop + drawnHeight / 2 - text.y / 2 - 1);

    if (close.IsOk())
    {
        const int height = HiDPI::GetScaledBitmapHeight(close);
        wxRect rect(tabX + tabWidth - closeWidth - 1, tabY + tabHeight / 2 - height / 2,
                    closeWidth, tabHeight);
        // The shift moves the reported rectangle as well as the drawn bitmap.
        if (closeButtonState == wxAUI_BUTTON_STATE_PRESSED)
            rect.Offset(1, 1);
        dc.DrawBitmap(close, rect.x, rect.y, true);
        // Written only when a button is drawn; otherwise the caller's rectangle keeps its old
        // value.
        if (outButtonRect)
            *outButtonRect = rect;
    }
    // The reported rectangle has the full tab width, even where the drawing was clipped.
    if (outTabRect)
        *outTabRect = body;
    // Clipping regions intersect, so one left behind would also cut whatever is drawn next on this
    // dc.
    dc.DestroyClippingRegion();
}

// ---------------------------------------------------------------------------
// wxUIThemeAuiDockArt

wxUIThemeAuiDockArt::wxUIThemeAuiDockArt(const wxColour& base)
{
    if (UIUtilities::UsingDarkTheme())
    {
        m_baseColour = *wxBLACK;
        // Reads the border pen inherited from the default art, so it must come before m_borderPen
        // is replaced below.
        m_activeCaptionGradientColour = m_borderPen.GetColour();
        m_activeCaptionTextColour = m_gripperBrush.GetColour();
        m_inactiveCaptionColour = *wxBLACK;
        m_inactiveCaptionGradientColour = *wxBLACK;
        m_inactiveCaptionTextColour = *wxWHITE;
        m_borderPen = wxPen(*wxBLACK, 1);
        m_gripperPen1 = wxPen(*wxBLACK);
        m_gripperPen2 = wxPen(*wxBLACK);
        m_gripperPen3 = wxPen(*wxWHITE);
    }
    else if (base.IsOk())
    {
        m_baseColour = base;
        // Here too the inherited border pen is read before its replacement.
        m_activeCaptionGradientColour = qsLightContrastColour(m_borderPen.GetColour());
        m_activeCaptionTextColour = m_gripperBrush.GetColour();
        // Each shade is a percentage of the base. A channel of 200 gives 170 for the caption, 194
        // for its gradient end, 150 for the border, and 80 and 120 for the first two gripper pens.
        m_inactiveCaptionColour = base.ChangeLightness(85);
        m_inactiveCaptionGradientColour = base.ChangeLightness(97);
        m_inactiveCaptionTextColour = *wxBLACK;
        m_borderPen = wxPen(base.ChangeLightness(75));
        m_gripperPen1 = wxPen(base.ChangeLightness(40));
        m_gripperPen2 = wxPen(base.ChangeLightness(60));
        m_gripperPen3 = wxPen(*wxWHITE);
    }
    struct Button
    {
        const char* id;
        wxBitmapBundle* inactive;
        wxBitmapBundle* active;
    } buttons[] = {
        {"wxART_AUI_CLOSE_INACTIVE", &m_inactiveCloseBitmap, &m_activeCloseBitmap},
        {"wxART_AUI_RESTORE_INACTIVE", &m_inactiveRestoreBitmap, &m_activeRestoreBitmap},
        {"wxART_AUI_MAXIMISE_INACTIVE", &m_inactiveMaximizeBitmap, &m_activeMaximizeBitmap},
        {"wxART_AUI_PIN_INACTIVE", &m_inactivePinBitmap, &m_activePinBitmap},
    };
    // Both states share one bitmap; a missing one leaves the default art's pair untouched.
    for (const Button& button : buttons)
    {
        const wxBitmap bitmap = ArtBitmap(button.id);
        if (!bitmap.IsOk())
            continue;
        *button.inactive = wxBitmapBundle(bitmap);
        *button.active = wxBitmapBundle(bitmap);
    }
    // Measured after the loop, so that a replaced close bitmap sets the sizes. A width of 16 gives
    // a button size of 14 and a caption of at least 15: an inherited 12 grows to 15, while 17
    // stays.
    const wxBitmap close = m_inactiveCloseBitmap.GetBitmap(m_inactiveCloseBitmap.GetDefaultSize());
    if (close.IsOk())
    {
        m_buttonSize = HiDPI::GetScaledBitmapWidth(close) - 2;
        m_captionSize = std::max(HiDPI::Scale(m_captionSize), m_buttonSize + 1);
    }
    m_gripperSize = HiDPI::Scale(m_gripperSize);
}

void wxUIThemeAuiDockArt::DrawPaneButton(wxDC& dc, wxWindow* window, int button,
                                         int buttonState, const wxRect& rect,
                                         wxAuiPaneInfo& pane)
{
    const bool active = (pane.state & wxAuiPaneInfo::optionActive) != 0;
    const wxBitmapBundle* bundle;
    switch (button)
    {
    case wxAUI_BUTTON_MAXIMIZE_RESTORE:
        if (pane.IsMaximized())
            bundle = active ? &m_activeRestoreBitmap : &m_inactiveRestoreBitmap;
        else
            bundle = active ? &m_activeMaximizeBitmap : &m_inactiveMaximizeBitmap;
        break;
    case wxAUI_BUTTON_PIN:
        bundle = active ? &m_activePinBitmap : &m_inactivePinBitmap;
        break;
    // Any other button id is drawn as a close button, so bundle is set on every path.
    default:
        bundle = active ? &m_activeCloseBitmap : &m_inactiveCloseBitmap;
        break;
    }
    const wxBitmap bitmap = bundle->GetBitmapFor(window);
    if (!bitmap.IsOk())
        return;
    const bool pressed = buttonState == wxAUI_BUTTON_STATE_PRESSED;
    const bool hover = buttonState == wxAUI_BUTTON_STATE_HOVER;
    int x = rect.x;
    int y = rect.y + (rect.height - HiDPI::GetScaledBitmapHeight(bitmap)) / 2;
    // The offset comes before the background is drawn, so square and bitmap move together.
    if (pressed)
    {
        ++x;
        ++y;
    }
    if (hover || pressed)
    {
        const wxColour caption = active ? m_activeCaptionColour : m_inactiveCaptionColour;
        const wxBitmap close = m_inactiveCloseBitmap.GetBitmapFor(window);
        // The square takes its side from the close bitmap whichever button is drawn, so that the
        // highlights match in size. A black caption gives a (51, 51, 51) fill with a black
        // outline.
        const int side = (close.IsOk() ? HiDPI::GetScaledBitmapWidth(close) : rect.width) - 1;
        dc.SetBrush(wxBrush(caption.ChangeLightness(120)));
        dc.SetPen(wxPen(caption.ChangeLightness(70)));
        dc.DrawRectangle(x, y, side, side);
    }
    dc.DrawBitmap(bitmap, x, y, true);
}
