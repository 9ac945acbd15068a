// Search over the documents of the open projects and the list of its hits.

#include "framework/pmlistof.h"
#include "utils/checkedcast.h"
#include "framework/pmmodule.h"
#include "framework/pmproject.h"
#include "framework/pmprojman.h"
#include "framework/pmroot.h"
#include "framework/pmsearchdata.h"
#include "utils/busy.h"
#include "workspace/pmreportctrl.h"

#include <wx/frame.h>
#include <wx/statusbr.h>

// Finds documents by title or content, keeps the hits and lets the user step through them. A
// search empties the old results, walks the documents, lets the modules add hits of their own and
// then shows the first one. Each hit is a heap copy owned by the result list, and its row in the
// list control carries the same pointer, which ties the two together whatever the row order. The
// search position is a node of the result list, so whatever removes hits must also move or clear
// it.
wxIMPLEMENT_CLASS(pmSearchData, wxObject);

namespace
{
pmSearchData* HitOf(wxList::compatibility_iterator node)
{
    return node ? pmCheckedCast<pmSearchData>(node->GetData()) : nullptr;
}

int Order(int cmp)
{
    return cmp < 0 ? -1 : (cmp > 0 ? 1 : 0);
}

// An invalid date sorts before every valid one.
int CompareDates(const wxDateTime& a, const wxDateTime& b)
{
    // With one date invalid the difference of the two flags decides: valid against invalid gives
    // 1, the reverse -1, and two invalid dates are equal.
    if (!a.IsValid() || !b.IsValid())
        return Order(int(a.IsValid()) - int(b.IsValid()));
    if (a == b)
        return 0;
    return a < b ? -1 : 1;
}
} // namespace

bool pmProjectManager::Search(const wxString& text)
{
    // Without a list control the search ends before the old results are touched.
    if (!m_listCtrl)
        return false;
    qsBusyCursor busy;
    ClearSearchResults();

    bool underSelection = GetConfigValueBool(wxT("Search/SearchUnderSelection"), false);
    bool ignoreCase = GetConfigValueBool(wxT("Search/SearchIgnoreCase"), true);
    bool titlesOnly = GetConfigValueBool(wxT("Search/SearchTitlesOnly"), true);

    pmDocument* start = m_rootNode;
    if (underSelection)
    {
        // With nothing selected the search falls back to the whole tree.
        if (pmDocument* selected = SelectedForCommand())
            start = selected;
    }
    // A lone asterisk matches every document visited, without looking at titles or content.
    bool everything = text == wxT("*");
    wxString pattern = text;
    if (ignoreCase)
        pattern.MakeLower();
    // The value 2 is always set, 1 is added for ignoring case and 16 for titles only. Both options
    // on give 19, both off give 2.
    int flags = 2 | (ignoreCase ? 1 : 0) | (titlesOnly ? 16 : 0);

    for (pmDocument* doc = start; doc; doc = FindNextDocument(doc, start))
    {
        // Root documents are never hits themselves, but the walk goes on past them.
        if (pmCheckedCast<pmRootDocument>(doc))
            continue;
        bool hit = everything;
        if (!hit)
        {
            wxString title = doc->GetName();
            if (ignoreCase)
                title.MakeLower();
            hit = title.Find(pattern) != wxNOT_FOUND;
        }
        // Content is searched only when the title did not match. The result is compared with -1
        // because a match at position 0 is a hit as well.
        if (!hit && !titlesOnly)
            hit = doc->SearchContent(pattern, 0, flags) != -1;
        if (!hit)
            continue;
        wxString created =
            doc->GetCreationDate().IsValid() ? doc->GetCreationDate().FormatDate() : wxT("??");
        AddSearchItem(
            pmSearchData(doc->GetName(), created, doc->GetParentPath(), doc->GetIconName(), doc));
    }
    // Modules get the text as typed, not the lowered pattern, and can call AddSearchItem() on this
    // manager. Returning true keeps the loop going through all of them, and the count is taken
    // only afterwards so that it includes their hits.
    pmForEachModuleWhileTrue([&](pmModule* m) {
        m->OnSearch(text, flags, this);
        return true;
    });

    // Titles, dates and folders are read whole.
    if (m_listCtrl)
        m_listCtrl->FitColumns();
    size_t count = m_searchResults.GetCount();
    if (count > 0)
        SearchFirst();
    wxFrame* top = GetMainFrame();
    if (top && top->GetStatusBar())
    {
        wxString status;
        if (count == 0)
            status = _("No documents found.");
        else if (count == 1)
            status = _("1 document found.");
        else
            status = wxString::Format(_("%d documents found."), int(count));
        top->SetStatusText(status, 0);
    }
    OnCompleteSearch();
    return count > 0;
}

bool pmProjectManager::AddSearchItem(const pmSearchData& item)
{
    if (!m_listCtrl)
        return false;
    // The caller's item may be a temporary, so the list keeps its own copy, freed in
    // ClearSearchResults() or RemoveFromSearchResults().
    pmSearchData* copy = new pmSearchData(item);
    m_searchResults.Append(copy);
    long row = m_listCtrl->InsertItem(m_listCtrl->GetItemCount(), item.GetTitle(),
                                      ItemImageFor(item.GetIconName()));
    m_listCtrl->SetItemPtrData(row, wxUIntPtr(copy));
    m_listCtrl->SetItem(row, 1, item.GetCreated());
    m_listCtrl->SetItem(row, 2, item.GetParentPath());
    return true;
}

bool pmProjectManager::DisplaySearchItem(const pmSearchData& item)
{
    // Modules are asked first and the first one that shows the hit ends the matter. A hit that
    // none of them takes can only be shown if its object is a document.
    if (pmForEachModuleUntilTrue([&](pmModule* m) { return m->DisplaySearchItem(item); }))
        return true;
    pmDocument* doc = pmCheckedCast<pmDocument>(item.GetObject());
    if (!doc)
        return false;
    DisplayDocument(doc, true, nullptr);
    return true;
}

// Shows the hit at the search position and selects its row.
bool pmProjectManager::ShowSearchPosition()
{
    pmSearchData* hit = HitOf(m_searchPosition);
    if (!hit)
        return false;
    if (m_listCtrl)
    {
        // The row is looked up by the hit's pointer, because its index need not match the place in
        // the result list.
        long row = m_listCtrl->FindItem(-1, wxUIntPtr(hit));
        if (row != wxNOT_FOUND)
            m_listCtrl->SetSelection(row);
    }
    return DisplaySearchItem(*hit);
}

bool pmProjectManager::SearchFirst()
{
    if (m_searchResults.IsEmpty())
        return false;
    m_searchPosition = m_searchResults.GetFirst();
    return ShowSearchPosition();
}

bool pmProjectManager::SearchLast()
{
    if (m_searchResults.IsEmpty())
        return false;
    m_searchPosition = m_searchResults.GetLast();
    return ShowSearchPosition();
}

bool pmProjectManager::SearchNext()
{
    if (!m_searchPosition)
        return false;
    // At the last hit the position stays and the same hit is shown again, so true does not mean
    // that it moved; CanSearchNext() tells whether it can.
    if (m_searchPosition->GetNext())
        m_searchPosition = m_searchPosition->GetNext();
    return ShowSearchPosition();
}

bool pmProjectManager::SearchPrevious()
{
    if (!m_searchPosition)
        return false;
    if (m_searchPosition->GetPrevious())
        m_searchPosition = m_searchPosition->GetPrevious();
    return ShowSearchPosition();
}

bool pmProjectManager::CanSearch() const
{
    return GetSelectedProject() != nullptr;
}

bool pmProjectManager::CanSearchFirst() const
{
    return !m_searchResults.IsEmpty();
}

bool pmProjectManager::CanSearchLast() const
{
    return !m_searchResults.IsEmpty();
}

bool pmProjectManager::CanSearchNext() const
{
    return !m_searchResults.IsEmpty() && m_searchPosition && m_searchPosition->GetNext();
}

bool pmProjectManager::CanSearchPrevious() const
{
    return !m_searchResults.IsEmpty() && m_searchPosition && m_searchPosition->GetPrevious();
}

bool pmProjectManager::RemoveFromSearchResults(wxObject* object)
{
    // Every hit of the object goes, list or no list: a hit must never point
    // at a document that is gone.
    bool removed = false;
    wxList::compatibility_iterator node = m_searchResults.GetFirst();
    while (node)
    {
        // Fetched now because erasing the node below makes it unusable.
        wxList::compatibility_iterator next = node->GetNext();
        pmSearchData* data = static_cast<pmSearchData*>(node->GetData());
        if (data->GetObject() == object)
        {
            // Removing B from A, B, C moves the position to C. Removing the last hit leaves no
            // position, and stepping then fails until SearchFirst() or SearchLast() sets one.
            if (m_searchPosition == node)
                m_searchPosition = next;
            if (m_listCtrl)
            {
                // The row goes before the hit is deleted, since it is found through the pointer
                // and still carries it.
                long row = m_listCtrl->FindItem(-1, wxUIntPtr(data));
                if (row != wxNOT_FOUND)
                    m_listCtrl->DeleteItem(row);
            }
            m_searchResults.Erase(node);
            delete data;
            removed = true;
        }
        node = next;
    }
    return removed;
}

void pmProjectManager::ClearSearchResults()
{
    // The rows go first, as they hold pointers to the hits deleted next.
    if (m_listCtrl)
        m_listCtrl->DeleteAllItems();
    for (pmSearchData* entry : pmListOf<pmSearchData>(m_searchResults))
        delete entry;
    m_searchResults.Clear();
    // The old position named a node that no longer exists.
    m_searchPosition = nullptr;
}

// The columns are those filled by AddSearchItem(). Dates are compared as dates, not as the text
// shown, and names with regard to case, so "Zoo" comes before "apple". An unknown column makes all
// items equal.
int pmProjectManager::CompareItems(pmDocument* a, pmDocument* b, int column)
{
    switch (column)
    {
    case 0:
        return Order(a->GetName().Cmp(b->GetName()));
    case 1:
        return CompareDates(a->GetCreationDate(), b->GetCreationDate());
    case 2:
        return Order(a->GetParentPath().Cmp(b->GetParentPath()));
    default:
        return 0;
    }
}
