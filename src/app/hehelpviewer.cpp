/*
 * Places the help frame over the main window when the controller creates it; the arithmetic is a
 * separate function that needs no window.
 */
#include "app/hehelpviewer.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/html/helpfrm.h>

#include <algorithm>

wxRect heHelpViewerRect(const wxRect& over, const wxRect& display)
{
    // A window of 1600 by 1000 gives 1200 by 750; one of 900 by 700 is raised to 800 by 600.
    const int width = std::min(std::max(over.width * 3 / 4, 800), display.width);
    const int height = std::min(std::max(over.height * 3 / 4, 600), display.height);
    wxRect rect(0, 0, width, height);
    rect = rect.CentreIn(over);
    // GetRight() is the last column inside the display, hence the + 1.
    rect.x = std::max(display.x, std::min(rect.x, display.GetRight() + 1 - width));
    rect.y = std::max(display.y, std::min(rect.y, display.GetBottom() + 1 - height));
    return rect;
}

heHelpViewer::heHelpViewer() : wxHtmlHelpController(wxHF_DEFAULT_STYLE | wxHF_MERGE_BOOKS, nullptr) {}

wxHtmlHelpFrame* heHelpViewer::CreateHelpFrame(wxHtmlHelpData* data)
{
    wxHtmlHelpFrame* frame = wxHtmlHelpController::CreateHelpFrame(data);
    // Placed before it is shown, so the window manager takes the place.
    wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (frame && main && main != frame && main->IsShown())
    {
        const int index = wxDisplay::GetFromWindow(main);
        // A window on no known display falls back to display 0.
        const wxRect display = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
        frame->SetSize(heHelpViewerRect(main->GetScreenRect(), display));
    }
    return frame;
}
