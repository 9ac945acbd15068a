/*
 * Shows a transient text in one status-bar field and lets a one-shot timer bring the persistent
 * text back. The timer runs only while there is a persistent text to return to.
 */
#include "ui/statusbarhelper.h"

#include <wx/frame.h>
#include <wx/statusbr.h>

wxBEGIN_EVENT_TABLE(wxStatusBarHelper, wxEvtHandler)
    EVT_TIMER(wxID_ANY, wxStatusBarHelper::Notify)
wxEND_EVENT_TABLE()

wxStatusBarHelper::~wxStatusBarHelper()
{
    delete m_timer;
}

void wxStatusBarHelper::Init()
{
    m_frame = nullptr;
    m_field = 0;
    m_timeout = 10;
    m_timer = new wxTimer(this);
}

bool wxStatusBarHelper::HasShownStatusBar() const
{
    return m_frame && m_frame->GetStatusBar() && m_frame->GetStatusBar()->IsShown();
}

void wxStatusBarHelper::Show(const wxString& text)
{
    wxStatusBar* bar = m_frame->GetStatusBar();
    bar->SetStatusText(text, m_field);
    bar->Update();
}

// While the timer runs the text is just stored; Notify shows it on expiry.
void wxStatusBarHelper::SetPersistentMessage(const wxString& text)
{
    m_persistentMessage = text;
    if (!m_timer->IsRunning() && HasShownStatusBar())
        Show(text);
}

// Empty text brings the persistent message back at once. Stopping first gives each new text its
// full time.
void wxStatusBarHelper::SetTransientMessage(const wxString& text)
{
    if (!HasShownStatusBar())
        return;
    Stop();
    if (text.empty())
    {
        Show(m_persistentMessage);
        return;
    }
    Show(text);
    if (!m_persistentMessage.empty())
        Start();
}

void wxStatusBarHelper::Start()
{
    m_timer->StartOnce(m_timeout * 1000);
}

void wxStatusBarHelper::Stop()
{
    if (m_timer->IsRunning())
        m_timer->Stop();
}

void wxStatusBarHelper::Notify(wxTimerEvent&)
{
    if (!m_persistentMessage.empty() && HasShownStatusBar())
        Show(m_persistentMessage);
}
