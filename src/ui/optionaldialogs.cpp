/*
 * Reads and writes named booleans through a configuration object set from outside, building each
 * key from the group and the name.
 */
#include "ui/optionaldialogs.h"

#include <wx/config.h>

void wxOptionalDialogSettings::Init()
{
    m_config = nullptr;
    m_group = wxT("General");
}

wxString wxOptionalDialogSettings::Key(const wxString& name) const
{
    return m_group + wxT("/") + name;
}

bool wxOptionalDialogSettings::GetOption(const wxString& name) const
{
    if (!m_config)
        return true;
    // An option not stored yet reads as true.
    bool value = true;
    m_config->Read(Key(name), &value, true);
    return value;
}

void wxOptionalDialogSettings::SetOption(const wxString& name, bool value)
{
    if (m_config)
        m_config->Write(Key(name), value);
}

void wxOptionalDialogSettings::Reset(bool value)
{
    for (const wxString& name : m_optionNames)
        SetOption(name, value);
}

int wxOptionalDialogSettings::FindOption(const wxString& name) const
{
    // The comparison is case-sensitive, and an unknown name gives wxNOT_FOUND.
    return m_optionNames.Index(name, true);
}
