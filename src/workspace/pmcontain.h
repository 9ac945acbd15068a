#ifndef QS_WORKSPACE_PMCONTAIN_H
#define QS_WORKSPACE_PMCONTAIN_H

// Containers of the client area: each shows one document's view.

#include <wx/frame.h>
#include <wx/list.h>
#include <wx/window.h>

class pmView;

class pmContainerWindow : public wxWindow
{
public:
    pmContainerWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize, long style = wxCLIP_CHILDREN);

    pmView* GetView() const { return m_view; }
    void SetView(pmView* view) { m_view = view; }
    wxList& GetViewCache() { return m_viewCache; }
    // Returns a cached view of the same class, or caches the given one.
    pmView* FindCachedView(pmView* view);
    // The first frame among this window and its parents.
    wxFrame* FindFrame();

private:
    pmView* m_view = nullptr;
    wxList m_viewCache;
};

#endif
