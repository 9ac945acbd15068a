#ifndef QS_UI_LISTSEARCH_H
#define QS_UI_LISTSEARCH_H

// Searching a list from a search field and stepping through the results.
// Derived classes do the search and select a result in their list.

#include <wx/arrstr.h>
#include <wx/string.h>

class wxCommandEvent;
class wxSearchCtrl;
class wxUpdateUIEvent;
class wxWindow;

class wxListSearchHelper
{
public:
    wxListSearchHelper(wxWindow* listWindow = nullptr, wxSearchCtrl* searchCtrl = nullptr)
        : m_index(-1), m_listWindow(listWindow), m_searchCtrl(searchCtrl)
    {
    }
    virtual ~wxListSearchHelper() = default;

    void SetListWindow(wxWindow* window) { m_listWindow = window; }
    wxWindow* GetListWindow() const { return m_listWindow; }
    void SetSearchCtrl(wxSearchCtrl* ctrl) { m_searchCtrl = ctrl; }
    wxSearchCtrl* GetSearchCtrl() const { return m_searchCtrl; }

    void Search();
    void SetSearchResults(const wxArrayString& results, bool selectFirst = true);
    const wxArrayString& GetSearchResults() const { return m_results; }
    int GetCurrentIndex() const { return m_index; }

    void First();
    void Next();
    void Previous();
    bool CanGoPrevious() const;
    bool CanGoNext() const;
    bool IsAtEnd() const;
    bool HasMatches() const;

    void OnUpdatePrevious(wxUpdateUIEvent& event);
    void OnUpdateNext(wxUpdateUIEvent& event);
    void OnTextEnter(wxCommandEvent& event);
    void OnTextUpdated(wxCommandEvent& event);

protected:
    // Looks for the text in the list and reports with SetSearchResults.
    virtual void DoSearch(wxWindow* listWindow, const wxString& text) = 0;
    // Shows a result in the list.
    virtual void DoSelectResult(wxWindow* listWindow, const wxString& result) = 0;

private:
    void SelectCurrent();

    int m_index;
    wxArrayString m_results;
    wxWindow* m_listWindow;
    wxSearchCtrl* m_searchCtrl;
};

#endif
