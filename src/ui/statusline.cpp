/*
 * Marks the changed field's rectangle for repainting; a field without a rectangle is skipped.
 */
#include "ui/statusline.h"

qsStatusLine::qsStatusLine(wxWindow* parent, wxWindowID id, long style, const wxString& name)
    : wxStatusBar(parent, id, style, name)
{
}

void qsStatusLine::DoUpdateStatusText(int field)
{
    wxRect rect;
    if (GetFieldRect(field, rect))
        RefreshRect(rect);
}
