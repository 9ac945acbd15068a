#ifndef QS_TESTS_SUPPORT_LOGCAPTURE_H
#define QS_TESTS_SUPPORT_LOGCAPTURE_H

// Collects what the code under test logs while it lives, instead of letting
// it reach standard error; the previous log target comes back afterwards.

#include <wx/log.h>

#include <vector>

class qsLogCapture : public wxLog
{
public:
    qsLogCapture() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~qsLogCapture() override { wxLog::SetActiveTarget(m_previous); }
    qsLogCapture(const qsLogCapture&) = delete;
    qsLogCapture& operator=(const qsLogCapture&) = delete;

    // Whether any message contains part.
    bool Contains(const wxString& part) const
    {
        for (const wxString& m : messages)
            if (m.Contains(part))
                return true;
        return false;
    }

    // Every message, each followed by a line feed.
    wxString Text() const
    {
        wxString text;
        for (const wxString& m : messages)
            text << m << wxT("\n");
        return text;
    }

    std::vector<wxString> messages;  // every message, as logged
    std::vector<wxLogLevel> levels;  // the level of each message
    std::vector<wxString> errors;    // the messages of error level and worse

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        messages.push_back(msg);
        levels.push_back(level);
        if (level <= wxLOG_Error)
            errors.push_back(msg);
    }

private:
    wxLog* m_previous;
};

#endif
