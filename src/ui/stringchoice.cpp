/*
 * Keeps option texts and hidden flags in two parallel arrays and maps between stored text, shown
 * text and list position. Translation is looked up on each call, so results follow the current
 * language.
 */
#include "ui/stringchoice.h"

#include <wx/intl.h>

// Both arrays must grow together, because the other methods index them alike.
void wxPersistentStringChoiceHelper::AddOption(const wxString& text, bool hidden)
{
    m_options.Add(text);
    m_hidden.Add(hidden ? 1 : 0);
}

void wxPersistentStringChoiceHelper::Copy(const wxPersistentStringChoiceHelper& other)
{
    m_options = other.m_options;
    m_hidden = other.m_hidden;
    m_defaultChoice = other.m_defaultChoice;
}

bool wxPersistentStringChoiceHelper::IsVisibleOption(const wxString& text) const
{
    for (size_t i = 0; i < m_options.size(); ++i)
        if (m_hidden[i] == 0 && m_options[i] == text)
            return true;
    return false;
}

wxArrayString wxPersistentStringChoiceHelper::GetTranslatedChoices() const
{
    wxArrayString choices;
    for (size_t i = 0; i < m_options.size(); ++i)
        if (m_hidden[i] == 0)
            choices.Add(wxGetTranslation(m_options[i]));
    return choices;
}

// If two visible options translate alike, the first one wins.
wxString wxPersistentStringChoiceHelper::GetUntranslatedChoice(const wxString& translated) const
{
    for (size_t i = 0; i < m_options.size(); ++i)
        if (m_hidden[i] == 0 && wxGetTranslation(m_options[i]) == translated)
            return m_options[i];
    return wxEmptyString;
}

// The index counts visible options: with A, hidden B and C, index 1 gives C.
wxString wxPersistentStringChoiceHelper::GetUntranslatedChoice(int index) const
{
    const wxArrayString choices = GetTranslatedChoices();
    if (index < 0 || static_cast<size_t>(index) >= choices.size())
        return wxEmptyString;
    return GetUntranslatedChoice(choices[static_cast<size_t>(index)]);
}

// A hidden or unknown stored value falls through to the default, which is not checked against the
// visible options.
wxString wxPersistentStringChoiceHelper::GetInitialChoice(const wxString& stored) const
{
    if (IsVisibleOption(stored))
        return wxGetTranslation(stored);
    if (!m_defaultChoice.empty())
        return wxGetTranslation(m_defaultChoice);
    const wxArrayString choices = GetTranslatedChoices();
    return choices.empty() ? wxString() : choices[0];
}

// Returns 0 also when there are no choices or the default is not among them.
int wxPersistentStringChoiceHelper::GetInitialChoiceIndex(const wxString& stored) const
{
    const wxString initial = GetInitialChoice(stored);
    if (initial.empty())
        return 0;
    const int index = GetTranslatedChoices().Index(initial);
    return index == wxNOT_FOUND ? 0 : index;
}
