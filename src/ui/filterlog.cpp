/*
 * Shows each log message to the OnMessage hook first, then tests it against the patterns, and
 * passes it on to the previous target only if no pattern matches.
 */
#include "ui/filterlog.h"

wxFilterLog::wxFilterLog(const wxArrayString& patterns)
    : m_previous(wxLog::GetActiveTarget()), m_patterns(patterns)
{
}

bool wxFilterLog::MatchError(const wxString& message) const
{
    for (const wxString& pattern : m_patterns)
        if (message.Matches(pattern))
            return true;
    return false;
}

void wxFilterLog::Flush()
{
    if (m_previous)
        m_previous->Flush();
}

void wxFilterLog::OnMessage(const wxString&) {}

void wxFilterLog::DoLogRecord(wxLogLevel level, const wxString& message,
                              const wxLogRecordInfo& info)
{
    OnMessage(message);
    // Forwarding to this object itself would recurse without end.
    if (!MatchError(message) && m_previous && m_previous != this)
        m_previous->LogRecord(level, message, info);
}

void wxFilterLog::DoLogText(const wxString& message)
{
    OnMessage(message);
    if (!MatchError(message) && m_previous && m_previous != this)
        m_previous->LogText(message);
}
