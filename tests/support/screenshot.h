#ifndef QS_TESTS_SCREENSHOT_H
#define QS_TESTS_SCREENSHOT_H

// Pictures of windows for a person to look at: the client area of a shown
// window, copied from the display into <build>/screenshots/<name>.png.
// Tests never compare these pictures; they check state.

#include <wx/string.h>

class wxWindow;

// Lets the window paint (pending events and idle time are processed), then
// saves its client area. Returns the file written, or an empty string. The
// window's frame is raised first unless raise is false (to keep a popup that
// lies over it in the picture).
wxString qsSaveScreenshot(wxWindow* window, const wxString& name, bool raise = true);

// Saves what the whole screen shows (popup menus and the stacking of
// windows included) after letting windows paint; the file written, or an
// empty string.
wxString qsSaveScreenPicture(const wxString& name);

// A picture of a message as the program asks it (message, caption and the
// message box style, over parent), for questions that tests answer through
// the prompt seam and so never see: the toolkit's own message dialog is
// shown without waiting and its picture saved like qsSaveScreenshot's.
wxString qsSaveMessageScreenshot(wxWindow* parent, const wxString& message,
                                 const wxString& caption, long style, const wxString& name);

// Processes pending events and idle time for a while, so that windows paint
// and deferred work runs, as between two user actions.
void qsLetWindowsSettle(int rounds = 10);

#endif
