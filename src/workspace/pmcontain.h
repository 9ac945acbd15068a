#ifndef QS_WORKSPACE_PMCONTAIN_H
#define QS_WORKSPACE_PMCONTAIN_H

// The client area of a frame and its containers: the client area shows one
// container at a time; each container shows one document's view; a view
// fills its container with a view container window (toolbar, title header,
// the view's own control).

#include <wx/frame.h>
#include <wx/list.h>
#include <wx/panel.h>
#include <wx/window.h>

#include <vector>

class pmDocumentNavigationBar;
class pmHeaderWindow;
class pmView;

// One document slot of the client area, with the views shown in it before.
class pmContainerWindow : public wxWindow
{
    wxDECLARE_CLASS(pmContainerWindow);

public:
    pmContainerWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize, long style = wxCLIP_CHILDREN);
    ~pmContainerWindow() override;

    pmView* GetView() const { return m_view; }
    void SetView(pmView* view) { m_view = view; }
    wxList& GetViewCache() { return m_viewCache; }
    // Returns a cached view of exactly the same class, or caches the given one.
    pmView* FindCachedView(pmView* view);
    // Deletes the cached views that are not shown now and empties the cache.
    void ClearViewCache();
    // The first frame among this window and its parents.
    wxFrame* FindFrame();

    void OnSize(wxSizeEvent& event);
    void OnEraseBackground(wxEraseEvent& event);

private:
    pmView* m_view;
    wxList m_viewCache;

    wxDECLARE_EVENT_TABLE();
};

// Where the parts of a view container window go, top to bottom: the view's
// toolbar and the title header (each only when shown, a height of -1 means
// hidden) and the view's own control, which keeps a 5 pixel margin when it
// is a text control.
struct pmViewContainerLayout
{
    wxRect toolbar;
    wxRect header;
    wxRect client;
};
pmViewContainerLayout pmComputeViewContainerLayout(const wxSize& clientSize, int toolbarHeight,
                                                   int headerHeight, bool clientIsTextCtrl);

// The panel a view makes as its window inside a container.
class pmViewContainerWindow : public wxPanel
{
    wxDECLARE_CLASS(pmViewContainerWindow);

public:
    pmViewContainerWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                          const wxSize& size = wxDefaultSize,
                          long style = wxNO_BORDER | wxCLIP_CHILDREN);
    ~pmViewContainerWindow() override;

    bool AcceptsFocus() const override { return false; }

    // Makes the title header on first use, shows it with the title, repaints.
    void ShowHeader(const wxString& title);
    void HideHeader();
    pmHeaderWindow* GetHeaderWindow() const { return m_headerWindow; }
    // The title header's edit field when it has the focus, else null.
    wxWindow* GetFocusedHeaderEdit() const;

    void SetView(pmView* view) { m_view = view; }
    pmView* GetView() const { return m_view; }
    void SetContainerClientWindow(wxWindow* window) { m_containerClientWindow = window; }
    wxWindow* GetContainerClientWindow() const { return m_containerClientWindow; }

    virtual void DoLayout();
    void OnSize(wxSizeEvent& event);

private:
    pmHeaderWindow* m_headerWindow;
    wxWindow* m_containerClientWindow;
    pmView* m_view;

    wxDECLARE_EVENT_TABLE();
};

// Moves the project tree's selection to the document the container shows,
// without the tree showing it again.
void pmFollowInTree(pmContainerWindow* container);

// A frame's document client area: a transient container that serves every
// document in single-document mode (and transient or non-viewable documents
// always), and one container per document in multiple-document mode.
class pmMultiDocumentContainerWindow : public wxPanel
{
    wxDECLARE_CLASS(pmMultiDocumentContainerWindow);

public:
    pmMultiDocumentContainerWindow(bool multipleDocumentMode, wxWindow* parent, wxWindowID id,
                                   const wxPoint& pos = wxDefaultPosition,
                                   const wxSize& size = wxDefaultSize,
                                   long style = wxNO_BORDER | wxCLIP_CHILDREN);
    ~pmMultiDocumentContainerWindow() override;

    bool AcceptsFocus() const override { return false; }

    // The client rectangle, less the navigation bar below it while that shows.
    wxRect GetContainerArea() const;
    void ResizeContents();
    // A new per-document container, or (false) the transient one, shown.
    pmContainerWindow* NewContainer(bool perDocument);
    bool ShowContainer(pmContainerWindow* container, bool notifyBar, bool force);
    bool ShowContainer(int index, bool notifyBar, bool force);
    // Returns the container current afterwards, or null.
    pmContainerWindow* CloseContainer(pmContainerWindow* container);
    pmContainerWindow* CloseContainer(int index);
    pmContainerWindow* GetContainerWindow(int index) const;
    int GetContainerWindowIndex(pmContainerWindow* container) const;
    int GetContainerCount() const { return int(m_containers.GetCount()); }
    pmContainerWindow* GetCurrentContainer() const { return m_currentContainer; }
    pmContainerWindow* GetTransientContainer() const { return m_transientContainer; }
    pmDocumentNavigationBar* GetNavigationBar() const { return m_navigationBar; }
    bool GetMultipleDocumentMode() const { return m_multipleDocumentMode; }
    void SetMultipleDocumentMode(bool multiple);

    void OnSize(wxSizeEvent& event);

private:
    std::vector<pmContainerWindow*> ContainerList() const;

    wxList m_containers;
    pmContainerWindow* m_transientContainer;
    pmContainerWindow* m_currentContainer;
    pmDocumentNavigationBar* m_navigationBar;
    bool m_multipleDocumentMode;

    wxDECLARE_EVENT_TABLE();
};

#endif
