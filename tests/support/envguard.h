#ifndef QS_TESTS_SUPPORT_ENVGUARD_H
#define QS_TESTS_SUPPORT_ENVGUARD_H

// Puts an environment variable back as it was when the guard goes.

#include <wx/string.h>
#include <wx/utils.h>

class qsEnvGuard
{
public:
    explicit qsEnvGuard(const wxString& name) : m_name(name), m_had(wxGetEnv(name, &m_old)) {}
    // Sets the variable to *value for the guard's life, or unsets it for a
    // null value.
    qsEnvGuard(const wxString& name, const wxString* value) : qsEnvGuard(name)
    {
        if (value)
            wxSetEnv(name, *value);
        else
            wxUnsetEnv(name);
    }
    ~qsEnvGuard()
    {
        if (m_had)
            wxSetEnv(m_name, m_old);
        else
            wxUnsetEnv(m_name);
    }
    qsEnvGuard(const qsEnvGuard&) = delete;
    qsEnvGuard& operator=(const qsEnvGuard&) = delete;

private:
    wxString m_name;
    wxString m_old;
    bool m_had;
};

#endif
