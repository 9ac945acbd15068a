#ifndef QS_FRAMEWORK_VALCONFIG_H
#define QS_FRAMEWORK_VALCONFIG_H

// A dialog validator that binds a standard control to one entry of a
// configuration store, and a helper that writes defaults only where the store
// has nothing yet.

#include <wx/config.h>
#include <wx/string.h>
#include <wx/validate.h>

// What kind of value a wxConfigValidator moves.
enum
{
    wxCONFIG_VALIDATOR_INTEGER = 1,
    wxCONFIG_VALIDATOR_TEXT = 2,
    wxCONFIG_VALIDATOR_BOOL = 3,
    // A check box or radio button that is on when the integer entry equals
    // the validator's value.
    wxCONFIG_VALIDATOR_CHOICE_VALUE = 5
};

class wxConfigValidator : public wxValidator
{
public:
    wxConfigValidator(const wxString& key, int kind, wxConfigBase* config);
    wxConfigValidator(const wxString& key, int kind, int value, wxConfigBase* config);
    wxConfigValidator(const wxConfigValidator& other);

    wxObject* Clone() const override;
    bool Copy(const wxConfigValidator& other);

    bool Validate(wxWindow* parent) override;
    bool TransferToWindow() override;
    bool TransferFromWindow() override;

    // Unbinds: no key, no store, kind 0.
    void Initialize();

protected:
    int m_kind;
    int m_value;
    wxString m_key;
    wxConfigBase* m_config;

private:
    wxConfigValidator& operator=(const wxConfigValidator&) = delete;

    wxDECLARE_CLASS(wxConfigValidator);
};

// Writes defaults into a configuration store where no group or entry of that
// name exists yet.
class wxConfigInit
{
public:
    explicit wxConfigInit(wxConfigBase* config) : m_config(config) {}

    bool Init(const wxString& key, long value);
    bool Init(const wxString& key, int value);
    bool Init(const wxString& key, bool value);
    bool Init(const wxString& key, const wxString& value);
    // Without these a string literal would pick the bool overload.
    bool Init(const wxString& key, const char* value) { return Init(key, wxString(value)); }
    bool Init(const wxString& key, const wchar_t* value) { return Init(key, wxString(value)); }

private:
    wxConfigBase* m_config;
};

#endif
