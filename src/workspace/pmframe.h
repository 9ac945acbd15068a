#ifndef QS_WORKSPACE_PMFRAME_H
#define QS_WORKSPACE_PMFRAME_H

// The framework frame: the main frame and every undocked document frame.
// Its command routing and layout come with the workspace windows.

#include <wx/frame.h>

class pmMultiDocumentContainerWindow;
class wxAuiNotebook;

class pmFrame : public wxFrame
{
public:
    pmFrame(wxFrame* parent, int id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
            const wxSize& size = wxDefaultSize, long style = wxDEFAULT_FRAME_STYLE)
        : wxFrame(parent, id, title, pos, size, style)
    {
    }

    virtual void SetMultiDocumentContainerWindow(pmMultiDocumentContainerWindow* window)
    {
        m_multiDocumentWindow = window;
    }
    virtual pmMultiDocumentContainerWindow* GetMultiDocumentContainerWindow()
    {
        return m_multiDocumentWindow;
    }
    void SetClientAreaNotebook(wxAuiNotebook* notebook) { m_notebook = notebook; }
    wxAuiNotebook* GetClientAreaNotebook() const { return m_notebook; }
    void SetRaise(bool raise) { m_raise = raise; }
    void SetJustUndocked(bool just) { m_justUndocked = just; }

protected:
    pmMultiDocumentContainerWindow* m_multiDocumentWindow = nullptr;
    wxAuiNotebook* m_notebook = nullptr;
    bool m_raise = false;
    bool m_justUndocked = false;
};

#endif
