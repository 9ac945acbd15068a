/*
 * Carries one configuration entry into a control and back, and seeds missing entries with
 * defaults. TransferToWindow reads the entry and TransferFromWindow writes it; each finds the
 * control's class by a chain of casts, then checks that the validator's kind suits it. The two
 * chains must accept the same pairs of control and kind, or a value would be shown but not stored.
 * The store is shared by pointer and not owned, so it must outlive the validators and their
 * clones. Defaults have to be seeded before a dialog loads its controls for them to show there.
 */
#include "framework/valconfig.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxIMPLEMENT_CLASS(wxConfigValidator, wxValidator);

namespace
{
// A stored index that no longer fits the control is left alone: setting it
// would trip the toolkit's range checks.
bool FitsIndex(long index, unsigned int count)
{
    // wxNOT_FOUND (-1) passes because it means "no selection". With a count of 3, the indexes -1
    // to 2 pass, while 3 and -2 don't. The sign is tested before the cast, which would turn a
    // negative number into a huge one.
    return index == wxNOT_FOUND || (index >= 0 && static_cast<unsigned long>(index) < count);
}
} // namespace

// The value stays 0 here, so a validator of the choice-value kind made this way stands for entry
// value 0.
wxConfigValidator::wxConfigValidator(const wxString& key, int kind, wxConfigBase* config)
    : m_kind(kind), m_value(0), m_key(key), m_config(config)
{
}

wxConfigValidator::wxConfigValidator(const wxString& key, int kind, int value,
                                     wxConfigBase* config)
    : m_kind(kind), m_value(value), m_key(key), m_config(config)
{
}

wxConfigValidator::wxConfigValidator(const wxConfigValidator& other)
    : wxValidator(), m_kind(0), m_value(0), m_config(nullptr)
{
    Copy(other);
}

// The toolkit clones the validator given to a control, so callers can pass a temporary. The clone
// refers to the same store.
wxObject* wxConfigValidator::Clone() const
{
    return new wxConfigValidator(*this);
}

bool wxConfigValidator::Copy(const wxConfigValidator& other)
{
    wxValidator::Copy(other);
    m_kind = other.m_kind;
    m_key = other.m_key;
    m_config = other.m_config;
    m_value = other.m_value;
    return true;
}

// The value is left as it was; with no store both transfers return false before they would use it.
void wxConfigValidator::Initialize()
{
    m_key.clear();
    m_config = nullptr;
    m_kind = 0;
}

bool wxConfigValidator::Validate(wxWindow* WXUNUSED(parent))
{
    return true;
}

// Returns false when unbound, when the kind doesn't suit the control, or when the control's class
// isn't known here. A stored number that the range checks reject is no failure: the control keeps
// its state and the result is true.
bool wxConfigValidator::TransferToWindow()
{
    if (!m_validatorWindow || !m_config)
        return false;

    wxWindow* win = m_validatorWindow;
    const bool isInt = m_kind == wxCONFIG_VALIDATOR_INTEGER;
    const bool isText = m_kind == wxCONFIG_VALIDATOR_TEXT;
    // Both forms are read before the control is known. A missing entry counts as 0 or empty text,
    // so a choice-value button whose value is 0 comes on.
    const long number = m_config->ReadLong(m_key, 0);
    const wxString text = m_config->Read(m_key, wxString());

    if (wxCheckBox* check = dynamic_cast<wxCheckBox*>(win))
    {
        if (m_kind == wxCONFIG_VALIDATOR_BOOL)
            check->SetValue(m_config->ReadBool(m_key, false));
        else if (m_kind == wxCONFIG_VALIDATOR_CHOICE_VALUE)
            check->SetValue(number == m_value);
        else
            return false;
        return true;
    }
    if (wxRadioButton* radio = dynamic_cast<wxRadioButton*>(win))
    {
        // Several radio buttons can share one key, each with its own value: an entry of 2 turns on
        // the button with value 2 and turns the others off.
        if (m_kind == wxCONFIG_VALIDATOR_BOOL)
            radio->SetValue(m_config->ReadBool(m_key, false));
        else if (m_kind == wxCONFIG_VALIDATOR_CHOICE_VALUE)
            radio->SetValue(number == m_value);
        else
            return false;
        return true;
    }
    if (wxGauge* gauge = dynamic_cast<wxGauge*>(win))
    {
        if (!isInt)
            return false;
        // The upper bound is inclusive, unlike an index: a range of 100 accepts 0 to 100.
        if (number >= 0 && number <= gauge->GetRange())
            gauge->SetValue(static_cast<int>(number));
        return true;
    }
    if (wxRadioBox* radioBox = dynamic_cast<wxRadioBox*>(win))
    {
        if (!isInt)
            return false;
        // FitsIndex alone would let -1 through, but a radio box can't be set to no selection.
        if (number >= 0 && FitsIndex(number, radioBox->GetCount()))
            radioBox->SetSelection(static_cast<int>(number));
        return true;
    }
    if (wxScrollBar* scrollBar = dynamic_cast<wxScrollBar*>(win))
    {
        if (!isInt)
            return false;
        scrollBar->SetThumbPosition(static_cast<int>(number));
        return true;
    }
    if (wxSpinCtrl* spin = dynamic_cast<wxSpinCtrl*>(win))
    {
        if (!isInt)
            return false;
        spin->SetValue(static_cast<int>(number));
        return true;
    }
    if (wxSpinButton* spinButton = dynamic_cast<wxSpinButton*>(win))
    {
        if (!isInt)
            return false;
        spinButton->SetValue(static_cast<int>(number));
        return true;
    }
    if (wxSlider* slider = dynamic_cast<wxSlider*>(win))
    {
        if (!isInt)
            return false;
        slider->SetValue(static_cast<int>(number));
        return true;
    }
    if (wxButton* button = dynamic_cast<wxButton*>(win))
    {
        if (!isText)
            return false;
        button->SetLabel(text);
        return true;
    }
    // This test must come before the one for wxChoice: on GTK, for one, wxComboBox derives from
    // wxChoice and would be caught there, losing text that isn't in the list.
    if (wxComboBox* combo = dynamic_cast<wxComboBox*>(win))
    {
        if (isText)
        {
            // FindString ignores case by default, so a stored "red" selects an item "Red". Text
            // that matches no item goes into the edit field instead.
            const int index = combo->FindString(text);
            if (index != wxNOT_FOUND)
                combo->SetSelection(index);
            else
                combo->SetValue(text);
            return true;
        }
        if (isInt)
        {
            // A stored -1 clears the selection, which matches what TransferFromWindow writes when
            // nothing is selected.
            if (FitsIndex(number, combo->GetCount()))
                combo->SetSelection(static_cast<int>(number));
            return true;
        }
        return false;
    }
    if (wxChoice* choice = dynamic_cast<wxChoice*>(win))
    {
        if (isText)
        {
            const int index = choice->FindString(text);
            // A choice has no edit field, so text that matches no item leaves the selection
            // unchanged.
            if (index != wxNOT_FOUND)
                choice->SetSelection(index);
            return true;
        }
        if (isInt)
        {
            if (FitsIndex(number, choice->GetCount()))
                choice->SetSelection(static_cast<int>(number));
            return true;
        }
        return false;
    }
    if (wxStaticText* label = dynamic_cast<wxStaticText*>(win))
    {
        if (!isText)
            return false;
        label->SetLabel(text);
        return true;
    }
    if (wxTextCtrl* textCtrl = dynamic_cast<wxTextCtrl*>(win))
    {
        if (isInt)
            textCtrl->SetValue(wxString::Format(wxT("%d"), static_cast<int>(number)));
        else if (isText)
            textCtrl->SetValue(text);
        else
            return false;
        return true;
    }
    return false;
}

// Writes to the store but doesn't flush it. The casts follow the order used in TransferToWindow,
// for the same reasons.
bool wxConfigValidator::TransferFromWindow()
{
    if (!m_validatorWindow || !m_config)
        return false;

    wxWindow* win = m_validatorWindow;
    const bool isInt = m_kind == wxCONFIG_VALIDATOR_INTEGER;
    const bool isText = m_kind == wxCONFIG_VALIDATOR_TEXT;

    // Both helpers return true so that a line such as "isInt && writeNumber(...)" yields false
    // just for an unsuitable kind, and then writes nothing.
    auto writeNumber = [this](long n) { m_config->Write(m_key, n); return true; };
    auto writeText = [this](const wxString& s) { m_config->Write(m_key, s); return true; };

    if (wxCheckBox* check = dynamic_cast<wxCheckBox*>(win))
    {
        if (m_kind == wxCONFIG_VALIDATOR_BOOL)
            m_config->Write(m_key, check->GetValue());
        else if (m_kind == wxCONFIG_VALIDATOR_CHOICE_VALUE)
        {
            if (check->GetValue())
                writeNumber(m_value);
        }
        else
            return false;
        return true;
    }
    if (wxRadioButton* radio = dynamic_cast<wxRadioButton*>(win))
    {
        if (m_kind == wxCONFIG_VALIDATOR_BOOL)
            m_config->Write(m_key, radio->GetValue());
        else if (m_kind == wxCONFIG_VALIDATOR_CHOICE_VALUE)
        {
            // Only the button that is on writes. If the others wrote too, the last one handled
            // would decide the entry; with values 0, 1 and 2 and the second button on, just 1 is
            // stored.
            if (radio->GetValue())
                writeNumber(m_value);
        }
        else
            return false;
        return true;
    }
    if (wxGauge* gauge = dynamic_cast<wxGauge*>(win))
        return isInt && writeNumber(gauge->GetValue());
    if (wxRadioBox* radioBox = dynamic_cast<wxRadioBox*>(win))
        return isInt && writeNumber(radioBox->GetSelection());
    if (wxScrollBar* scrollBar = dynamic_cast<wxScrollBar*>(win))
        return isInt && writeNumber(scrollBar->GetThumbPosition());
    if (wxSpinCtrl* spin = dynamic_cast<wxSpinCtrl*>(win))
        return isInt && writeNumber(spin->GetValue());
    if (wxSpinButton* spinButton = dynamic_cast<wxSpinButton*>(win))
        return isInt && writeNumber(spinButton->GetValue());
    if (wxSlider* slider = dynamic_cast<wxSlider*>(win))
        return isInt && writeNumber(slider->GetValue());
    // GetLabel keeps the mnemonic ampersands, so a label set from the store goes back unchanged.
    if (wxButton* button = dynamic_cast<wxButton*>(win))
        return isText && writeText(button->GetLabel());
    if (wxComboBox* combo = dynamic_cast<wxComboBox*>(win))
    {
        // Takes what the edit field holds, including typed text that isn't in the list.
        if (isText)
            return writeText(combo->GetValue());
        return isInt && writeNumber(combo->GetSelection());
    }
    if (wxChoice* choice = dynamic_cast<wxChoice*>(win))
    {
        // With nothing selected this stores empty text.
        if (isText)
            return writeText(choice->GetStringSelection());
        return isInt && writeNumber(choice->GetSelection());
    }
    if (wxStaticText* label = dynamic_cast<wxStaticText*>(win))
        return isText && writeText(label->GetLabel());
    if (wxTextCtrl* textCtrl = dynamic_cast<wxTextCtrl*>(win))
    {
        // wxAtoi reads leading digits and gives 0 when there are none: "12ab" is stored as 12.
        if (isInt)
            return writeNumber(wxAtoi(textCtrl->GetValue()));
        return isText && writeText(textCtrl->GetValue());
    }
    return false;
}

// An existing entry wins and counts as success: with 5 stored, a default of 10 changes nothing and
// returns true. False means there is no store or the write failed.
bool wxConfigInit::Init(const wxString& key, long value)
{
    if (!m_config)
        return false;
    if (m_config->Exists(key))
        return true;
    return m_config->Write(key, value);
}

bool wxConfigInit::Init(const wxString& key, int value)
{
    return Init(key, static_cast<long>(value));
}

// Has its own body because forwarding to the long overload would store a number through a
// different Write overload than the one for bool.
bool wxConfigInit::Init(const wxString& key, bool value)
{
    if (!m_config)
        return false;
    if (m_config->Exists(key))
        return true;
    return m_config->Write(key, value);
}

bool wxConfigInit::Init(const wxString& key, const wxString& value)
{
    if (!m_config)
        return false;
    if (m_config->Exists(key))
        return true;
    return m_config->Write(key, value);
}
