#include "workspace/pmcontain.h"

#include "framework/pmdocview.h"
#include "framework/pmcast.h"

pmContainerWindow::pmContainerWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                     const wxSize& size, long style)
    : wxWindow(parent, id, pos, size, style)
{
}

pmView* pmContainerWindow::FindCachedView(pmView* view)
{
    for (wxList::compatibility_iterator node = m_viewCache.GetFirst(); node;
         node = node->GetNext())
    {
        pmView* cached = static_cast<pmView*>(node->GetData());
        if (cached->GetClassInfo() == view->GetClassInfo())
            return cached;
    }
    m_viewCache.Append(view);
    return view;
}

wxFrame* pmContainerWindow::FindFrame()
{
    for (wxWindow* w = this; w; w = w->GetParent())
    {
        if (wxFrame* frame = pmCheckedCast<wxFrame>(w))
            return frame;
    }
    return nullptr;
}
