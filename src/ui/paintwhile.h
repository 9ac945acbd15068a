#ifndef QS_UI_PAINTWHILE_H
#define QS_UI_PAINTWHILE_H

// Work that takes seconds but needs no window (removing thousands of files)
// runs beside the windows, which keep being painted meanwhile.

#include <functional>

// Lets the windows paint now: what is pending of the display's own events
// is handled, the writer's keys and clicks are kept for later. Works with
// or without an event loop running (tests, start-up).
void qsLetWindowsPaint();

// Runs work on a thread of its own and returns when it is done; until then
// the windows are painted, while what the writer types or clicks waits for
// the end. Without windows (a batch run), or without a thread to be had,
// work runs here and now. work must touch no window and log nothing.
void qsRunWhilePainting(const std::function<void()>& work);

#endif
