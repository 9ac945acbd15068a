/*
 * Lets an AUI notebook resize its panes live and finds a split by comparing the tab controls its
 * pages lie in.
 */
#include "ui/auinotebookenh.h"

wxIMPLEMENT_CLASS(wxAuiNotebookEnh, wxAuiNotebook);

wxAuiNotebookEnh::wxAuiNotebookEnh(wxWindow* parent, wxWindowID id, const wxPoint& position,
                                   const wxSize& size, long style)
    : wxAuiNotebook(parent, id, position, size, style)
{
    // The toolkit's default manager flags with live resizing.
    m_mgr.SetFlags(wxAUI_MGR_DEFAULT | wxAUI_MGR_LIVE_RESIZE);
}

bool wxAuiNotebookEnh::IsSplit()
{
    wxAuiTabCtrl* first = nullptr;
    for (size_t i = 0; i < GetPageCount(); ++i)
    {
        wxAuiTabCtrl* control = nullptr;
        int index = 0;
        if (!FindTab(GetPage(i), &control, &index))
            continue;
        // The first control found is the reference, so an empty notebook or a single page gives
        // false.
        if (!first)
            first = control;
        else if (control != first)
            return true;
    }
    return false;
}
