#ifndef QS_UI_FILTERLOG_H
#define QS_UI_FILTERLOG_H

// A log target that drops messages matching wildcard patterns (noise from a
// library, say) and hands every other message to the target that was active
// when it was made. Install it with wxLog::SetActiveTarget.

#include <wx/arrstr.h>
#include <wx/log.h>

class wxFilterLog : public wxLog
{
public:
    explicit wxFilterLog(const wxArrayString& patterns);

    bool MatchError(const wxString& message) const;
    void Flush() override;

    wxLog* GetPreviousLog() const { return m_previous; }

protected:
    // Sees every message before it is filtered.
    virtual void OnMessage(const wxString& message);

    void DoLogRecord(wxLogLevel level, const wxString& message,
                     const wxLogRecordInfo& info) override;
    void DoLogText(const wxString& message) override;

private:
    wxLog* m_previous;
    wxArrayString m_patterns;
};

#endif
