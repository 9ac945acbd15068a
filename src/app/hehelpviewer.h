#ifndef QS_APP_HEHELPVIEWER_H
#define QS_APP_HEHELPVIEWER_H

// The help viewer of the program: the toolkit's help window, opened at a
// size a manual reads well at and centred on the main window, its contents
// tree starting with the book's own entries (the book is not a second root
// above its first page).

#include <wx/gdicmn.h>
#include <wx/html/helpctrl.h>

class heHelpViewer : public wxHtmlHelpController
{
public:
    heHelpViewer();

protected:
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override;
};

// Where a help viewer opens over a window (screen rectangles): three
// quarters of its size, never below 800 by 600 nor beyond the display,
// centred on it and wholly on the display.
wxRect heHelpViewerRect(const wxRect& over, const wxRect& display);

#endif
