#ifndef QS_UI_BITMAPBUTTONEX_H
#define QS_UI_BITMAPBUTTONEX_H

// A bitmap button that is made at the normal window variant when its bitmap
// is small, so that a small-variant dialog does not shrink the button below
// its picture.

#include <wx/bmpbuttn.h>

class wxBitmapButtonEx : public wxBitmapButton
{
public:
    wxBitmapButtonEx(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap,
                     const wxPoint& position = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, long style = 0,
                     const wxValidator& validator = wxDefaultValidator,
                     const wxString& name = wxASCII_STR(wxButtonNameStr));
};

#endif
