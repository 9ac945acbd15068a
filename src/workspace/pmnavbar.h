#ifndef QS_WORKSPACE_PMNAVBAR_H
#define QS_WORKSPACE_PMNAVBAR_H

// The strip of document tabs below the client area in multiple-document
// mode, one tab per per-document container. The client area and the manager
// keep it in step through the four notifications, each given a container's
// position in the client area (which is also the tab's index).

#include "workspace/pmheader.h"
#include "workspace/pmtabctrl.h"

#include <wx/window.h>

class pmMultiDocumentContainerWindow;
class wxMenu;

// The bar's tab control: a right click on a tab offers to close its document.
class pmDocumentTabCtrl : public pmTabCtrl
{
    wxDECLARE_DYNAMIC_CLASS(pmDocumentTabCtrl);

public:
    pmDocumentTabCtrl();
    pmDocumentTabCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                      long style, const wxString& name);
    ~pmDocumentTabCtrl() override;

    wxMenu* GetPopupMenu() const { return m_popupMenu; }

    void OnRightClick(wxMouseEvent& event);

private:
    wxMenu* m_popupMenu;

    wxDECLARE_EVENT_TABLE();
};

class pmDocumentNavigationBar : public wxWindow
{
    wxDECLARE_CLASS(pmDocumentNavigationBar);

public:
    pmDocumentNavigationBar(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                            const wxSize& size = wxDefaultSize, long style = wxNO_BORDER);
    ~pmDocumentNavigationBar() override;

    virtual void OnCloseDocument(int position);
    virtual void OnNewDocument(int position);
    virtual void OnChangeDocumentTitle(int position);
    virtual void OnShowDocument(int position);

    // The nearest client area above the bar, or null.
    pmMultiDocumentContainerWindow* GetMultiDocumentContainerWindow() const;
    pmDocumentTabCtrl* GetTabCtrl() const { return m_tabCtrl; }
    // The tab control overhangs the bar by 2 pixels at each end.
    void SizeControls();
    void DrawDragRectangle(const wxRect& rect);
    int GetDragState() const { return m_drag.GetState(); }
    const pmDragOutline& GetDragOutline() const { return m_drag.GetOutline(); }

    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnTabSelected(pmTabCtrlEvent& event);

private:
    pmDocumentTabCtrl* m_tabCtrl;
    pmDocumentDrag m_drag;

    wxDECLARE_EVENT_TABLE();
};

#endif
