#ifndef QS_WORKSPACE_PMREPORTCTRL_H
#define QS_WORKSPACE_PMREPORTCTRL_H

// The search list: one row per hit, each row's item data a pmSearchData.

#include <wx/listctrl.h>

class pmSearchReportCtrl : public wxListCtrl
{
public:
    pmSearchReportCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize, long style = wxLC_REPORT)
        : wxListCtrl(parent, id, pos, size, style)
    {
    }

    // Deselects every row and selects the given one.
    void SetSelection(long row);
};

#endif
