/*
 * Paints a bitmap in the middle of a plain coloured window. A paint event leads to CentreBitmap,
 * and a size event invalidates the window so that the next paint works out the position again.
 */
#include "workspace/pmwelcome.h"

#include "framework/pmprojman.h"

#include <wx/dcclient.h>

wxIMPLEMENT_CLASS(pmWelcomeWindow, wxWindow);

wxBEGIN_EVENT_TABLE(pmWelcomeWindow, wxWindow)
    EVT_PAINT(pmWelcomeWindow::OnPaint)
    EVT_SIZE(pmWelcomeWindow::OnSize)
wxEND_EVENT_TABLE()

pmWelcomeWindow::pmWelcomeWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                 const wxSize& size, long style)
    : wxWindow(parent, id, pos, size, style, wxT("panel"))
{
    SetBackgroundColour(wxColour(140, 172, 179));
    pmProjectManager* manager = pmGetProjectManager();
    SetHelpText(wxString::Format(_("Welcome to %s!"),
                                 manager ? manager->GetAppTitle() : wxString()));
}

void pmWelcomeWindow::CentreBitmap(wxDC& dc)
{
    if (!m_bitmap.IsOk())
        return;
    wxSize size = GetClientSize();
    // In a client area 300 pixels wide a 100-pixel picture starts at x = 100. One wider than the
    // window starts at 0, which keeps its left edge in view.
    dc.DrawBitmap(m_bitmap, wxMax(0, (size.x - m_bitmap.GetWidth()) / 2),
                  wxMax(0, (size.y - m_bitmap.GetHeight()) / 2), true);
}

void pmWelcomeWindow::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    CentreBitmap(dc);
}

void pmWelcomeWindow::OnSize(wxSizeEvent& event)
{
    Refresh();
    event.Skip();
}
