/*
 * Holds the frame, field, texts and timer; SetFrame must come before messages can appear, as they
 * need a visible status bar.
 */
#ifndef QS_UI_STATUSBARHELPER_H
#define QS_UI_STATUSBARHELPER_H

// A persistent status-bar message that a transient one replaces for a while
// (ten seconds unless told otherwise).

#include <wx/event.h>
#include <wx/timer.h>

class wxFrame;

class wxStatusBarHelper : public wxEvtHandler
{
public:
    wxStatusBarHelper() { Init(); }
    ~wxStatusBarHelper() override;

    // Makes a new timer without freeing an earlier one, so it is meant to run once, from the
    // constructor.
    void Init();

    void SetFrame(wxFrame* frame) { m_frame = frame; }
    wxFrame* GetFrame() const { return m_frame; }
    void SetField(int field) { m_field = field; }
    void SetTimeout(int seconds) { m_timeout = seconds; }
    int GetTimeout() const { return m_timeout; }
    const wxString& GetPersistentMessage() const { return m_persistentMessage; }
    // False for a transient text shown without a persistent one, since no timer runs then.
    bool IsTransientShowing() const { return m_timer && m_timer->IsRunning(); }

    void SetPersistentMessage(const wxString& text);
    void SetTransientMessage(const wxString& text);
    void Start();
    void Stop();
    void Notify(wxTimerEvent& event);

private:
    bool HasShownStatusBar() const;
    void Show(const wxString& text);

    wxTimer* m_timer;
    int m_field;
    wxString m_persistentMessage;
    wxFrame* m_frame;
    int m_timeout;

    wxDECLARE_EVENT_TABLE();
};

#endif
