/*
 * Reads cell text, handles the selection and maps a horizontal position to a column, keeping no
 * state outside the list control it is given.
 */
#include "ui/listctrlutils.h"

#include <wx/listctrl.h>

wxString ListCtrlUtilities::GetItemTextColumn(wxListCtrl& list, long item, int column)
{
    // The list asserts on a cell it does not have instead of failing.
    if (item < 0 || item >= list.GetItemCount() || column < 0 ||
        (list.InReportView() && column >= list.GetColumnCount()))
        return wxEmptyString;
    wxListItem info;
    info.SetId(item);
    info.SetColumn(column);
    info.SetMask(wxLIST_MASK_TEXT);
    if (!list.GetItem(info))
        return wxEmptyString;
    return info.GetText();
}

void ListCtrlUtilities::SelectItem(wxListCtrl& list, long item, bool deselectOthers)
{
    if (item < 0 || item >= list.GetItemCount())
        return;
    // Each search continues after the item just cleared, so changing states on the way skips none.
    if (deselectOthers)
        for (long i = list.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i != -1;
             i = list.GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            list.SetItemState(i, 0, wxLIST_STATE_SELECTED);
    list.SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

long ListCtrlUtilities::GetSelection(wxListCtrl& list)
{
    return list.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

// Adds up widths from the left: with columns of 50 and 80, x = 50 gives column 0 and x = 60 gives
// column 1, whose right edge is at 130.
int ListCtrlUtilities::FindColumn(wxListCtrl& list, int columnCount, int x)
{
    int right = 0;
    for (int column = 0; column < columnCount; ++column)
    {
        right += list.GetColumnWidth(column);
        if (right >= x)
            return column;
    }
    return 0;
}
