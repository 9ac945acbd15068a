#ifndef QS_WORKSPACE_PMREPORTCTRL_H
#define QS_WORKSPACE_PMREPORTCTRL_H

// The search list: one row per hit, each row's item data a pmSearchData
// owned by the project manager's results.

#include <wx/listctrl.h>

#include <vector>

class pmProjectManager;
class pmSearchData;

// The order of the rows when the list sorts by a column. Two document hits
// follow the manager's CompareItems; any pair with a module's hit goes by
// title without regard to case. Documents are ordered among themselves
// and module hits among themselves, then the two runs are merged by title,
// so the result is the same for every input order.
std::vector<pmSearchData*> pmSortSearchHits(const std::vector<pmSearchData*>& hits, int column,
                                            pmProjectManager& manager);

class pmSearchReportCtrl : public wxListCtrl
{
public:
    pmSearchReportCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize, long style = wxLC_REPORT);
    ~pmSearchReportCtrl() override;

    // Deselects every row and selects the given one.
    void SetSelection(long row);
    // Tells every listed document its row after a sort.
    void ResetDocuments();
    // Sorts the rows by a column (0 title, 1 created, 2 parent), ascending.
    void SortByColumn(int column);
    // Each column as wide as its widest text, its heading included.
    void FitColumns();

    void OnSelChanged(wxListEvent& event);
    void OnColClick(wxListEvent& event);

private:
    bool m_selecting = false;

    wxDECLARE_EVENT_TABLE();
};

#endif
