/*
 * Keeps an array of results and an index into it, and moves the index within its bounds. A text
 * change passes the field's content to the derived class's DoSearch, which reports through
 * SetSearchResults. That resets the index, and each step afterwards has DoSelectResult show the
 * current entry.
 */
#include "ui/listsearch.h"

#include <wx/event.h>
#include <wx/srchctrl.h>

void wxListSearchHelper::Search()
{
    if (m_searchCtrl && m_listWindow)
        DoSearch(m_listWindow, m_searchCtrl->GetValue());
}

void wxListSearchHelper::SetSearchResults(const wxArrayString& results, bool selectFirst)
{
    m_results = results;
    // An index of -1 means there is no current result, which SelectCurrent and the update handlers
    // test for.
    m_index = m_results.empty() ? -1 : 0;
    if (selectFirst && m_index == 0)
        SelectCurrent();
}

void wxListSearchHelper::SelectCurrent()
{
    if (m_listWindow && m_index >= 0 && static_cast<size_t>(m_index) < m_results.size())
        DoSelectResult(m_listWindow, m_results[static_cast<size_t>(m_index)]);
}

void wxListSearchHelper::First()
{
    if (!HasMatches())
        return;
    m_index = 0;
    SelectCurrent();
}

void wxListSearchHelper::Next()
{
    if (!CanGoNext())
        return;
    ++m_index;
    SelectCurrent();
}

void wxListSearchHelper::Previous()
{
    if (!CanGoPrevious())
        return;
    --m_index;
    SelectCurrent();
}

bool wxListSearchHelper::CanGoPrevious() const
{
    return m_listWindow && m_index > 0;
}

bool wxListSearchHelper::CanGoNext() const
{
    // The size becomes an int before the subtraction; unsigned, an empty array would wrap to a
    // huge number instead of giving -1.
    return m_listWindow && m_index < static_cast<int>(m_results.size()) - 1;
}

bool wxListSearchHelper::IsAtEnd() const
{
    return m_listWindow && m_index != -1 && m_index == static_cast<int>(m_results.size()) - 1;
}

bool wxListSearchHelper::HasMatches() const
{
    return !m_results.empty();
}

void wxListSearchHelper::OnUpdatePrevious(wxUpdateUIEvent& event)
{
    event.Enable(CanGoPrevious());
}

void wxListSearchHelper::OnUpdateNext(wxUpdateUIEvent& event)
{
    event.Enable(m_index != -1 && CanGoNext());
}

// Enter cycles through the results: with three, the index goes 0, 1, 2 and back to 0.
void wxListSearchHelper::OnTextEnter(wxCommandEvent&)
{
    if (!HasMatches())
        return;
    if (IsAtEnd())
        First();
    else
        Next();
}

void wxListSearchHelper::OnTextUpdated(wxCommandEvent&)
{
    Search();
}
