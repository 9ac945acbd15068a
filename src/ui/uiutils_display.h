#ifndef QS_UI_UIUTILS_DISPLAY_H
#define QS_UI_UIUTILS_DISPLAY_H

// Display and clipboard helpers of UIUtilities: keeping stored window
// rectangles on the displays that exist now. Reach them as UIUtilities::.

#include <wx/gdicmn.h>

class wxBitmap;
class wxClipboard;
class wxDataObject;

class UIDisplayUtilities
{
public:
    // Moves or cuts a rectangle so that it lies on a display's client area.
    // A rectangle with the default position or size is left alone.
    static bool FixWindowRectForAvailableDisplays(wxRect& rect);
    // A position on no display moves to the first display's client area.
    static bool FixWindowPositionForAvailableDisplays(wxPoint& point);
    static bool IsWhollyOnOneDisplay(const wxRect& rect);

    static bool AddData(wxClipboard* clipboard, wxDataObject* data);
    static bool SetData(wxClipboard* clipboard, wxDataObject* data);

protected:
    UIDisplayUtilities() = delete;
};

// A bitmap's size in scaled (logical) pixels, cut to integers.
int wxBitmapGetScaledWidth(const wxBitmap& bitmap);
int wxBitmapGetScaledHeight(const wxBitmap& bitmap);
wxSize wxBitmapGetScaledSize(const wxBitmap& bitmap);

#endif
