/*
 * Declares the window class, which holds its bitmap by value and keeps the drawing itself private.
 */
#ifndef QS_WORKSPACE_PMWELCOME_H
#define QS_WORKSPACE_PMWELCOME_H

// A window that shows one picture centred on a fixed background colour.

#include <wx/bitmap.h>
#include <wx/window.h>

class pmWelcomeWindow : public wxWindow
{
    wxDECLARE_CLASS(pmWelcomeWindow);

public:
    pmWelcomeWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize, long style = 0);

    // The reference is to the member itself, so it must not be used after the window is destroyed.
    const wxBitmap& GetBitmap() const { return m_bitmap; }

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);

private:
    void CentreBitmap(wxDC& dc);

    wxBitmap m_bitmap;

    wxDECLARE_EVENT_TABLE();
};

#endif
