// The macros of another macro database appended to a project's or put in
// their place.

#include "help/heproject.h"

#include "framework/pmprojman.h"
#include "help/heservices.h"
#include "utils/prompt.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

namespace
{
int Ask(wxWindow* parent, const wxString& message, long style)
{
    pmProjectManager* manager = pmGetProjectManager();
    if (manager)
        return manager->MsgBox(message, _("Macro Import"), style, parent, -1, -1);
    return qsAsk(message, _("Macro Import"), style, parent);
}
} // namespace

bool heProject::ImportMacros(wxWindow* parent, const wxString& path)
{
    if (path.empty() || !wxFileName::FileExists(path))
        return false;

    heMacroDb loaded;
    // A damaged database gives only the macros before the damage; importing
    // those (or replacing the project's macros with them) would lose macros
    // without the user knowing which.
    if (!loaded.LoadFile(path) || loaded.GetLoadFailed())
    {
        Ask(parent, _("Sorry, could not open this macro database."), wxOK | wxICON_INFORMATION);
        return false;
    }

    int answer = Ask(parent, _("Append to the existing macros (Yes) or replace them (No)?"),
                     wxYES_NO | wxCANCEL | wxICON_QUESTION);
    if (answer != wxYES && answer != wxNO)
        return false;

    int skipped = 0;
    if (answer == wxNO)
        m_macroDb = loaded;
    else
    {
        for (heMacroDefList::compatibility_iterator node = loaded.GetMacros().GetFirst(); node;
             node = node->GetNext())
        {
            const heMacroDef* def = node->GetData();
            if (m_macroDb.FindMacro(def->GetName()))
                ++skipped;
            else
                m_macroDb.AddMacro(new heMacroDef(*def));
        }
    }

    m_macroDb.SetModified(true);
    // The macros are in the project either way; a failed write has been
    // reported and leaves the database marked modified for the next save.
    bool saved = SaveMacros();
    heGetAppServices().RefreshMacrosGroup(&m_macroDb);
    if (!saved)
        return false;

    wxString message = _("The macros were imported.");
    if (skipped > 0)
        message += wxString::Format(wxT("\n\n%d"), skipped) +
                   _(" macros were not imported due to name clases.");
    Ask(parent, message, wxOK | wxICON_INFORMATION);
    return true;
}
