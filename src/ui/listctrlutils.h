#ifndef QS_UI_LISTCTRLUTILS_H
#define QS_UI_LISTCTRLUTILS_H

// Small helpers for report-style list controls.

#include <wx/string.h>

class wxListCtrl;

class ListCtrlUtilities
{
public:
    // The cell's text, empty when the list cannot give it.
    static wxString GetItemTextColumn(wxListCtrl& list, long item, int column);
    static void SelectItem(wxListCtrl& list, long item, bool deselectOthers = true);
    // The first selected item, or -1.
    static long GetSelection(wxListCtrl& list);
    // The first column whose right edge reaches x; 0 when none does.
    static int FindColumn(wxListCtrl& list, int columnCount, int x);

private:
    ListCtrlUtilities() = delete;
};

#endif
