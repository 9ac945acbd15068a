/*
 * Passes seven edit commands and their update events through Redirect to the target handler. Both
 * kinds take the same path, so the target that carries out a command also decides whether its menu
 * item is enabled. What the target leaves unhandled is skipped and carries on along the normal
 * handler chain.
 */
#include "ui/editredirection.h"

#include <wx/defs.h>

wxBEGIN_EVENT_TABLE(wxEditRedirectionEvtHandler, wxEvtHandler)
    EVT_MENU(wxID_CUT, wxEditRedirectionEvtHandler::OnEditCommand)
    EVT_MENU(wxID_COPY, wxEditRedirectionEvtHandler::OnEditCommand)
    EVT_MENU(wxID_PASTE, wxEditRedirectionEvtHandler::OnEditCommand)
    EVT_MENU(wxID_CLEAR, wxEditRedirectionEvtHandler::OnEditCommand)
    EVT_MENU(wxID_SELECTALL, wxEditRedirectionEvtHandler::OnEditCommand)
    EVT_MENU(wxID_UNDO, wxEditRedirectionEvtHandler::OnEditCommand)
    EVT_MENU(wxID_REDO, wxEditRedirectionEvtHandler::OnEditCommand)
    EVT_UPDATE_UI(wxID_CUT, wxEditRedirectionEvtHandler::OnUpdateEditCommand)
    EVT_UPDATE_UI(wxID_COPY, wxEditRedirectionEvtHandler::OnUpdateEditCommand)
    EVT_UPDATE_UI(wxID_PASTE, wxEditRedirectionEvtHandler::OnUpdateEditCommand)
    EVT_UPDATE_UI(wxID_CLEAR, wxEditRedirectionEvtHandler::OnUpdateEditCommand)
    EVT_UPDATE_UI(wxID_SELECTALL, wxEditRedirectionEvtHandler::OnUpdateEditCommand)
    EVT_UPDATE_UI(wxID_UNDO, wxEditRedirectionEvtHandler::OnUpdateEditCommand)
    EVT_UPDATE_UI(wxID_REDO, wxEditRedirectionEvtHandler::OnUpdateEditCommand)
wxEND_EVENT_TABLE()

void wxEditRedirectionEvtHandler::Redirect(wxEvent& event)
{
    // Not handled there: the usual processing goes on.
    if (!m_target || m_redirecting)
    {
        // Also reached when the target's own processing leads back here; without the flag the
        // event would circle between the two handlers until the stack ran out.
        event.Skip();
        return;
    }
    m_redirecting = true;
    const bool handled = m_target->ProcessEvent(event);
    m_redirecting = false;
    // A matched table entry counts as handled unless the event is skipped, so the target's refusal
    // has to be passed on.
    if (!handled)
        event.Skip();
}

void wxEditRedirectionEvtHandler::OnEditCommand(wxCommandEvent& event)
{
    Redirect(event);
}

void wxEditRedirectionEvtHandler::OnUpdateEditCommand(wxUpdateUIEvent& event)
{
    Redirect(event);
}
