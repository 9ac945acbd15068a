#include "workspace/pmnavbar.h"

#include "framework/pmcast.h"
#include "workspace/pmcontain.h"

#include <wx/settings.h>

wxIMPLEMENT_CLASS(pmDocumentNavigationBar, wxWindow);

pmDocumentNavigationBar::pmDocumentNavigationBar(wxWindow* parent, wxWindowID id,
                                                 const wxPoint& pos, const wxSize& size,
                                                 long style)
    : wxWindow(parent, id, pos, size, style, wxT("panel"))
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    SetHelpText(_("Document navigation bar"));
}

pmMultiDocumentContainerWindow* pmDocumentNavigationBar::GetMultiDocumentContainerWindow() const
{
    for (wxWindow* w = GetParent(); w; w = w->GetParent())
    {
        if (pmMultiDocumentContainerWindow* area = pmCheckedCast<pmMultiDocumentContainerWindow>(w))
            return area;
    }
    return nullptr;
}
