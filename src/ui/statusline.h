#ifndef QS_UI_STATUSLINE_H
#define QS_UI_STATUSLINE_H

// The main window's status bar. A new text is painted with the rest of the
// window when the event loop next comes round, not at once: painting at once
// waits for the display server to catch up, which cost long work in the
// window a round trip every time it told its step, and the progress of long
// work lets the windows paint right after telling it anyway.

#include <wx/statusbr.h>

class qsStatusLine : public wxStatusBar
{
public:
    qsStatusLine(wxWindow* parent, wxWindowID id, long style, const wxString& name);

protected:
    void DoUpdateStatusText(int field) override;
};

#endif
