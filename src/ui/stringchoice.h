#ifndef QS_UI_STRINGCHOICE_H
#define QS_UI_STRINGCHOICE_H

// Choices shown translated but stored untranslated, so a stored setting
// survives a change of language. Hidden options are still recognised when
// stored but not offered.

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

class wxPersistentStringChoiceHelper
{
public:
    void AddOption(const wxString& text, bool hidden = false);
    void SetDefaultChoice(const wxString& text) { m_defaultChoice = text; }
    void Copy(const wxPersistentStringChoiceHelper& other);

    wxArrayString GetTranslatedChoices() const;
    wxString GetUntranslatedChoice(const wxString& translated) const;
    wxString GetUntranslatedChoice(int index) const;
    // The choice to show for a stored value: the value, else the default,
    // else the first choice.
    wxString GetInitialChoice(const wxString& stored) const;
    int GetInitialChoiceIndex(const wxString& stored) const;

private:
    bool IsVisibleOption(const wxString& text) const;

    wxArrayString m_options;
    wxArrayInt m_hidden;
    wxString m_defaultChoice;
};

#endif
