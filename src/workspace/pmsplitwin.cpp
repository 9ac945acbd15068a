/*
 * A wxSplitterWindow with its own handling of resizing and unsplitting.
 */
#include "workspace/pmsplitwin.h"

wxBEGIN_EVENT_TABLE(pmSplitterWindow, wxSplitterWindow)
    EVT_SIZE(pmSplitterWindow::OnSize)
wxEND_EVENT_TABLE()

pmSplitterWindow::pmSplitterWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                   const wxSize& size, long style)
    : wxSplitterWindow(parent, id, pos, size, style, wxT("splitter"))
{
}

// The base version hides the removed pane; this one leaves it as it is.
void pmSplitterWindow::OnUnsplit(wxWindow*)
{
}
