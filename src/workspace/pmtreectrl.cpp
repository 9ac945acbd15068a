#include "workspace/pmtreectrl.h"

pmTreeCtrl::pmTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                       long style)
    : wxTreeCtrl(parent, id, pos, size, style)
{
}

void pmTreeCtrl::SetDoubleEventChecking(bool check, const wxTreeItemId& item)
{
    m_doubleEventChecking = check;
    m_checkedItem = item;
    m_eventCount = 0;
}

pmDocument* pmTreeCtrl::GetDocument(const wxTreeItemId& item) const
{
    if (!item.IsOk())
        return nullptr;
    pmTreeData* data = static_cast<pmTreeData*>(GetItemData(item));
    return data ? data->GetDocument() : nullptr;
}
