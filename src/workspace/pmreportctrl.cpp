/*
 * Runs the search list: a selected row has its hit displayed by the project manager, and a click
 * on a heading sorts the rows. Each row's item data is a pointer to its hit, which the list reads
 * but does not own. Sorting works on those pointers: pmSortSearchHits sets the order, SortByColumn
 * turns it into ranks for the toolkit's sort, and ResetDocuments must follow, since the documents
 * still hold their old rows. m_selecting tells the list's own selection changes from the user's.
 */
#include "workspace/pmreportctrl.h"

#include "framework/pmcommandids.h"
#include "framework/pmdocview.h"
#include "framework/pmprojman.h"
#include "framework/pmsearchdata.h"
#include "utils/busy.h"
#include "utils/checkedcast.h"

#include <algorithm>
#include <map>

namespace
{
// Null means that the hit is missing or is not a document's; the sort uses this to split the hits
// into two kinds.
pmDocument* DocumentOf(const pmSearchData* hit)
{
    return hit ? pmCheckedCast<pmDocument>(hit->GetObject()) : nullptr;
}

int CompareTitlesNoCase(const pmSearchData* a, const pmSearchData* b)
{
    return a->GetTitle().CmpNoCase(b->GetTitle());
}

// ranks carries the address of the map built in SortByColumn. An item without a rank goes last:
// with ranks 0 to 2 it counts as 3. That is where rows with null item data end up, as
// pmSortSearchHits drops them.
int wxCALLBACK CompareByRank(wxIntPtr a, wxIntPtr b, wxIntPtr ranks)
{
    const auto& rank = *reinterpret_cast<const std::map<wxIntPtr, size_t>*>(ranks);
    auto ra = rank.find(a);
    auto rb = rank.find(b);
    size_t x = ra == rank.end() ? rank.size() : ra->second;
    size_t y = rb == rank.end() ? rank.size() : rb->second;
    return x < y ? -1 : (x > y ? 1 : 0);
}
} // namespace

std::vector<pmSearchData*> pmSortSearchHits(const std::vector<pmSearchData*>& hits, int column,
                                            pmProjectManager& manager)
{
    // One comparison for both kinds could run in a circle, which std::stable_sort does not allow.
    // By date, document Zoo may precede document Ant, while by title Ant precedes module hit Map
    // and Map precedes Zoo. Hence each kind is sorted by itself.
    std::vector<pmSearchData*> docs;
    std::vector<pmSearchData*> others;
    for (pmSearchData* hit : hits)
    {
        if (!hit)
            continue;
        (DocumentOf(hit) ? docs : others).push_back(hit);
    }
    // Ties go by title, so the order does not hang on the rows' old order.
    std::stable_sort(docs.begin(), docs.end(), [&](pmSearchData* a, pmSearchData* b) {
        int cmp = manager.CompareItems(DocumentOf(a), DocumentOf(b), column);
        if (cmp == 0 && column != 0)
            cmp = manager.CompareItems(DocumentOf(a), DocumentOf(b), 0);
        return cmp < 0;
    });
    std::stable_sort(others.begin(), others.end(), [](pmSearchData* a, pmSearchData* b) {
        int cmp = CompareTitlesNoCase(a, b);
        // Titles that differ only in case still get a fixed order: "Notes" comes before "notes".
        return cmp != 0 ? cmp < 0 : a->GetTitle().Cmp(b->GetTitle()) < 0;
    });
    std::vector<pmSearchData*> sorted;
    sorted.reserve(docs.size() + others.size());
    size_t d = 0;
    size_t o = 0;
    while (d < docs.size() && o < others.size())
    {
        // Only the heads of the two runs are compared, and a document wins a tie. With documents
        // Zoo, Ant by date and the other hit Map, Map goes before Zoo, giving Map, Zoo, Ant.
        if (CompareTitlesNoCase(others[o], docs[d]) < 0)
            sorted.push_back(others[o++]);
        else
            sorted.push_back(docs[d++]);
    }
    // At most one of the two runs has anything left here.
    sorted.insert(sorted.end(), docs.begin() + d, docs.end());
    sorted.insert(sorted.end(), others.begin() + o, others.end());
    return sorted;
}

wxBEGIN_EVENT_TABLE(pmSearchReportCtrl, wxListCtrl)
    EVT_LIST_ITEM_SELECTED(pmID_SEARCH_LIST, pmSearchReportCtrl::OnSelChanged)
    EVT_LIST_COL_CLICK(pmID_SEARCH_LIST, pmSearchReportCtrl::OnColClick)
wxEND_EVENT_TABLE()

pmSearchReportCtrl::pmSearchReportCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                       const wxSize& size, long style)
    : wxListCtrl(parent, id, pos, size, style, wxDefaultValidator, wxT("listCtrl"))
{
    // SetImageList, unlike AssignImageList, leaves the images in the manager's ownership.
    if (pmProjectManager* manager = pmGetProjectManager())
        SetImageList(&manager->GetImageList(), wxIMAGE_LIST_SMALL);
    InsertColumn(0, _("Title"), wxLIST_FORMAT_LEFT, 100);
    InsertColumn(1, _("Created"), wxLIST_FORMAT_LEFT, 100);
    InsertColumn(2, _("Parent"), wxLIST_FORMAT_LEFT, 200);
}

pmSearchReportCtrl::~pmSearchReportCtrl()
{
    SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    pmProjectManager* manager = pmGetProjectManager();
    // The manager may already point to another list, which must stay registered.
    if (manager && manager->GetListCtrl() == this)
        manager->SetListCtrl(nullptr);
}

void pmSearchReportCtrl::SetSelection(long row)
{
    // Stepping through the hits shows each one itself; the row only follows.
    m_selecting = true;
    long item = -1;
    while ((item = GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1)
        SetItemState(item, 0, wxLIST_STATE_SELECTED);
    // A row out of range, such as -1, just leaves nothing selected.
    if (row >= 0 && row < GetItemCount())
    {
        SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                     wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        EnsureVisible(row);
    }
    m_selecting = false;
}

void pmSearchReportCtrl::FitColumns()
{
    for (int column = 0; column < GetColumnCount(); column++)
    {
        SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
        const int heading = GetColumnWidth(column);
        if (GetItemCount() == 0)
            continue;
        // This measures the rows alone and may come out narrower than the heading. With a heading
        // of 80 and texts of 55, the column is set back to 80.
        SetColumnWidth(column, wxLIST_AUTOSIZE);
        if (GetColumnWidth(column) < heading)
            SetColumnWidth(column, heading);
    }
}

void pmSearchReportCtrl::ResetDocuments()
{
    for (long row = 0; row < GetItemCount(); row++)
    {
        if (pmDocument* doc = DocumentOf(reinterpret_cast<pmSearchData*>(GetItemData(row))))
            doc->SetListItem(row);
    }
}

void pmSearchReportCtrl::SortByColumn(int column)
{
    pmProjectManager* manager = pmGetProjectManager();
    if (!manager)
        return;
    std::vector<pmSearchData*> hits;
    for (long row = 0; row < GetItemCount(); row++)
        hits.push_back(reinterpret_cast<pmSearchData*>(GetItemData(row)));
    std::vector<pmSearchData*> sorted = pmSortSearchHits(hits, column, *manager);
    // The toolkit's sort gets ranks, a plain total order whatever the rows are.
    std::map<wxIntPtr, size_t> rank;
    for (size_t i = 0; i < sorted.size(); i++)
        rank[wxIntPtr(sorted[i])] = i;
    // SortItems hands the callback the rows' item data, not their indexes, which is why the ranks
    // are keyed by pointer. It finishes before returning, so the local map lives long enough.
    SortItems(CompareByRank, wxIntPtr(&rank));
}

void pmSearchReportCtrl::OnSelChanged(wxListEvent& event)
{
    // SetSelection raises this event too; without the check, stepping to a hit would display it a
    // second time.
    if (m_selecting)
        return;
    pmSearchData* hit = reinterpret_cast<pmSearchData*>(GetItemData(event.GetIndex()));
    pmProjectManager* manager = pmGetProjectManager();
    if (hit && manager)
        manager->DisplaySearchItem(*hit);
}

void pmSearchReportCtrl::OnColClick(wxListEvent& event)
{
    qsBusyCursor busy;
    SortByColumn(event.GetColumn());
    ResetDocuments();
}
