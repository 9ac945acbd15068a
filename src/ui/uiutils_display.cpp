/*
 * Fits stored window rectangles and positions to the displays present now, hands data to the
 * clipboard and reads scaled bitmap sizes. The display functions share one search, which ties a
 * rectangle to the display whose client area holds its top left corner.
 */
#include "ui/uiutils_display.h"

#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/display.h>

namespace
{

bool IsDefault(const wxRect& rect)
{
    // Either part being default is enough, since the toolkit will then choose it.
    return rect.GetPosition() == wxDefaultPosition || rect.GetSize() == wxDefaultSize;
}

// The client area of the first display that holds the point.
bool FindArea(const wxPoint& point, wxRect& area)
{
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
    {
        const wxRect candidate = wxDisplay(i).GetClientArea();
        if (candidate.Contains(point))
        {
            area = candidate;
            return true;
        }
    }
    return false;
}

// Brings one side of the rectangle inside [start, start + length).
void FitSpan(int& position, int& size, int start, int length)
{
    // Expects position to lie inside the span already, so only the far end can stick out. In a
    // span of 1000 from 0, a size of 400 at 800 moves to 600, while a size of 1200 becomes 1000 at
    // 0.
    if (position + size > start + length)
    {
        if (size > length)
        {
            position = start;
            size = length;
        }
        else
        {
            position = start + length - size;
        }
    }
}

}  // namespace

bool UIDisplayUtilities::FixWindowRectForAvailableDisplays(wxRect& rect)
{
    if (IsDefault(rect) || wxDisplay::GetCount() == 0)
        return true;
    wxRect area;
    if (FindArea(rect.GetTopLeft(), area))
    {
        FitSpan(rect.x, rect.width, area.x, area.width);
        FitSpan(rect.y, rect.height, area.y, area.height);
        return true;
    }
    // The corner is on no client area, for instance after a display was removed, so the rectangle
    // moves to the first display's corner and is cut to its size.
    area = wxDisplay(0u).GetClientArea();
    rect.SetPosition(area.GetPosition());
    rect.width = std::min(rect.width, area.width);
    rect.height = std::min(rect.height, area.height);
    return true;
}

bool UIDisplayUtilities::FixWindowPositionForAvailableDisplays(wxPoint& point)
{
    wxRect area;
    if (wxDisplay::GetCount() > 0 && !FindArea(point, area))
        point = wxDisplay(0u).GetClientArea().GetPosition();
    return true;
}

// Once the top left corner is inside, comparing the right and bottom edges is enough. A rectangle
// that spans two displays gives false.
bool UIDisplayUtilities::IsWhollyOnOneDisplay(const wxRect& rect)
{
    if (IsDefault(rect))
        return true;
    wxRect area;
    if (!FindArea(rect.GetTopLeft(), area))
        return false;
    return rect.GetRight() <= area.GetRight() && rect.GetBottom() <= area.GetBottom();
}

// The clipboard owns the data it is given, so without one it is freed here.
bool UIDisplayUtilities::AddData(wxClipboard* clipboard, wxDataObject* data)
{
    if (!clipboard)
    {
        delete data;
        return false;
    }
    return clipboard->AddData(data);
}

// Takes over data on every path, as AddData does, so the caller must not use or free it
// afterwards.
bool UIDisplayUtilities::SetData(wxClipboard* clipboard, wxDataObject* data)
{
    if (!clipboard)
    {
        delete data;
        return false;
    }
    return clipboard->SetData(data);
}

int wxBitmapGetScaledWidth(const wxBitmap& bitmap)
{
    // A fraction is dropped: 33 pixels at a scale of 2 are 16.5 and give 16.
    return static_cast<int>(bitmap.GetScaledWidth());
}

int wxBitmapGetScaledHeight(const wxBitmap& bitmap)
{
    return static_cast<int>(bitmap.GetScaledHeight());
}

wxSize wxBitmapGetScaledSize(const wxBitmap& bitmap)
{
    return wxSize(wxBitmapGetScaledWidth(bitmap), wxBitmapGetScaledHeight(bitmap));
}
