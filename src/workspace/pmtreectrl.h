#ifndef QS_WORKSPACE_PMTREECTRL_H
#define QS_WORKSPACE_PMTREECTRL_H

// The project tree: one item per shown document.

#include <wx/treectrl.h>

class pmDocument;

class pmTreeData : public wxTreeItemData
{
public:
    explicit pmTreeData(pmDocument* doc) : m_document(doc) {}
    pmDocument* GetDocument() const { return m_document; }

private:
    pmDocument* m_document;
};

class pmTreeCtrl : public wxTreeCtrl
{
public:
    pmTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = wxTR_HAS_BUTTONS);

    // While set, selecting an item does not display its document.
    void SetSuppressDisplay(bool suppress) { m_suppressDisplay = suppress; }
    bool GetSuppressDisplay() const { return m_suppressDisplay; }
    void SetDoubleEventChecking(bool check, const wxTreeItemId& item);

    // The document of an item, or null.
    pmDocument* GetDocument(const wxTreeItemId& item) const;

private:
    bool m_suppressDisplay = false;
    bool m_doubleEventChecking = false;
    wxTreeItemId m_checkedItem;
    int m_eventCount = 0;
};

#endif
