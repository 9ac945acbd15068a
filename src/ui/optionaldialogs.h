#ifndef QS_UI_OPTIONALDIALOGS_H
#define QS_UI_OPTIONALDIALOGS_H

// On/off settings of dialogs a user may switch off ("Do not show this
// again"), kept as booleans under "<group>/<name>" in a configuration store.
// Without a store every option is on.

#include <wx/arrstr.h>
#include <wx/string.h>

class wxConfigBase;

class wxOptionalDialogSettings
{
public:
    wxOptionalDialogSettings() { Init(); }

    void Init();

    void SetConfig(wxConfigBase* config) { m_config = config; }
    wxConfigBase* GetConfig() const { return m_config; }
    void SetGroup(const wxString& group) { m_group = group; }
    const wxString& GetGroup() const { return m_group; }
    // The option names that Reset writes.
    wxArrayString& GetOptionNames() { return m_optionNames; }

    bool GetOption(const wxString& name) const;
    void SetOption(const wxString& name, bool value);
    void Reset(bool value);
    int FindOption(const wxString& name) const;

private:
    wxString Key(const wxString& name) const;

    wxConfigBase* m_config;
    wxArrayString m_optionNames;
    wxString m_group;
};

#endif
