#ifndef QS_WORKSPACE_PMNAVBAR_H
#define QS_WORKSPACE_PMNAVBAR_H

// The strip of document tabs below the client area in multiple-document
// mode. The client area and the manager keep it in step through the four
// notifications, each given a container's position in the client area.
// Until the tabs themselves are built, the strip is an empty window of the
// height the client area lays out, and the notifications change nothing.

#include <wx/window.h>

class pmMultiDocumentContainerWindow;

class pmDocumentNavigationBar : public wxWindow
{
    wxDECLARE_CLASS(pmDocumentNavigationBar);

public:
    pmDocumentNavigationBar(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                            const wxSize& size = wxDefaultSize, long style = wxNO_BORDER);

    virtual void OnCloseDocument(int) {}
    virtual void OnNewDocument(int) {}
    virtual void OnChangeDocumentTitle(int) {}
    virtual void OnShowDocument(int) {}

    // The nearest client area above the bar, or null.
    pmMultiDocumentContainerWindow* GetMultiDocumentContainerWindow() const;
};

#endif
