#include "workspace/pmreportctrl.h"

void pmSearchReportCtrl::SetSelection(long row)
{
    long item = -1;
    while ((item = GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1)
        SetItemState(item, 0, wxLIST_STATE_SELECTED);
    SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}
