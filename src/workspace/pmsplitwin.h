#ifndef QS_WORKSPACE_PMSPLITWIN_H
#define QS_WORKSPACE_PMSPLITWIN_H

// The splitter of the main window. Unsplitting leaves the removed pane
// shown: the code that unsplits decides what becomes of it.

#include <wx/splitter.h>

class pmSplitterWindow : public wxSplitterWindow
{
public:
    pmSplitterWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, long style = wxSP_3D | wxSP_LIVE_UPDATE);

    void OnUnsplit(wxWindow* removed) override;

private:
    wxDECLARE_EVENT_TABLE();
};

#endif
