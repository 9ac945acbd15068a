#ifndef QS_UI_EDITREDIRECTION_H
#define QS_UI_EDITREDIRECTION_H

// Sends the standard edit commands (cut, copy, paste, clear, select all,
// undo, redo) and their update events to another handler, for windows whose
// editing is done by a control that does not have the focus.

#include <wx/event.h>

class wxEditRedirectionEvtHandler : public wxEvtHandler
{
public:
    explicit wxEditRedirectionEvtHandler(wxEvtHandler* target = nullptr)
        : m_target(target), m_redirecting(false)
    {
    }

    void SetTarget(wxEvtHandler* target) { m_target = target; }
    wxEvtHandler* GetTarget() const { return m_target; }

    void OnEditCommand(wxCommandEvent& event);
    void OnUpdateEditCommand(wxUpdateUIEvent& event);

private:
    void Redirect(wxEvent& event);

    wxEvtHandler* m_target;
    // The target may pass the event up to the window this handler sits on.
    bool m_redirecting;

    wxDECLARE_EVENT_TABLE();
};

#endif
