/*
 * Moves text between a text entry and a string owned elsewhere, and checks it on the way back. The
 * project and the string are held as bare pointers, so both must outlive the validator and its
 * clones. Validate tells the user why text is refused, while TransferFromWindow repeats the check
 * silently before it stores anything.
 */
#include "app/ppoptionsvalidator.h"

#include "framework/pmproject.h"
#include "help/hepreprocess.h"
#include "utils/prompt.h"

#include <wx/intl.h>
#include <wx/textctrl.h>

hePreprocessorOptionsValidator::hePreprocessorOptionsValidator(pmProject* project, wxString* options)
    : m_project(project), m_options(options)
{
}

hePreprocessorOptionsValidator::hePreprocessorOptionsValidator(
    const hePreprocessorOptionsValidator& other)
    : wxValidator(), m_project(other.m_project), m_options(other.m_options)
{
    // The base is default-constructed above, so this call carries over its state, such as the
    // window, to the clone.
    wxValidator::Copy(other);
}

wxString hePreprocessorOptionsValidator::GetWindowText() const
{
    wxTextEntry* entry = dynamic_cast<wxTextEntry*>(m_validatorWindow);
    return entry ? entry->GetValue() : wxString();
}

bool hePreprocessorOptionsValidator::Validate(wxWindow* parent)
{
    if (!m_project || !dynamic_cast<wxTextEntry*>(m_validatorWindow))
        return true;
    const wxString why = heCheckCustomPreprocessorOptions(GetWindowText(), m_project->GetProjectFolder());
    if (why.empty())
        return true;
    qsAsk(why, _("Validation conflict"), wxOK | wxICON_EXCLAMATION, parent);
    if (m_validatorWindow->IsFocusable())
        m_validatorWindow->SetFocus();
    return false;
}

bool hePreprocessorOptionsValidator::TransferToWindow()
{
    wxTextEntry* entry = dynamic_cast<wxTextEntry*>(m_validatorWindow);
    if (!entry || !m_options)
        return false;
    entry->ChangeValue(*m_options);
    return true;
}

bool hePreprocessorOptionsValidator::TransferFromWindow()
{
    if (!m_options || !dynamic_cast<wxTextEntry*>(m_validatorWindow))
        return false;
    const wxString text = GetWindowText();
    // Unchanged text succeeds before the check is made, and leaves the project's modified flag
    // alone.
    if (text == *m_options)
        return true;
    // Refused options never reach the project, whatever calls the transfer.
    if (m_project && !heCheckCustomPreprocessorOptions(text, m_project->GetProjectFolder()).empty())
        return false;
    *m_options = text;
    if (m_project)
        m_project->SetModified(true);
    return true;
}
