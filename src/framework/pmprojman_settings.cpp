// Settings asked of the manager, its own window and find settings, and the
// lists of recent and open projects.

#include "framework/pmlistof.h"
#include "framework/pmmodule.h"
#include "framework/pmproject.h"
#include "framework/pmprojman.h"

#include <wx/app.h>
#include <wx/choicdlg.h>
#include <wx/config.h>
#include <wx/display.h>
#include <wx/filename.h>

// Reads and writes typed settings by key, and carries the manager's state between its members and
// a config object. A typed getter reads m_config when there is one and otherwise converts the
// answer of the wxVariant overload, while a setter works only with m_config. SaveConfig and
// LoadConfig share one set of keys and then pass the same config to the modules, so a key changed
// in one must change in the other. SaveProjects fills m_projectFiles, the list LoadProjects opens
// from; SaveConfig itself does not write that list.
bool pmProjectManager::GetConfigValue(const wxString& key, bool& value)
{
    // Read leaves value as it was when the key is missing, and the path below also assigns only on
    // success. The getters with a default depend on this.
    if (m_config)
        return m_config->Read(key, &value);
    wxVariant answer;
    if (!GetConfigValue(key, answer))
        return false;
    value = answer.GetBool();
    return true;
}

bool pmProjectManager::GetConfigValue(const wxString& key, wxString& value)
{
    if (m_config)
        return m_config->Read(key, &value);
    wxVariant answer;
    if (!GetConfigValue(key, answer))
        return false;
    value = answer.GetString();
    return true;
}

bool pmProjectManager::GetConfigValue(const wxString& key, long& value)
{
    if (m_config)
        return m_config->Read(key, &value);
    wxVariant answer;
    if (!GetConfigValue(key, answer))
        return false;
    value = answer.GetLong();
    return true;
}

bool pmProjectManager::GetConfigValue(const wxString& key, int& value)
{
    // Goes through the long overload, so an int setting has the same stored form as a long one.
    long number = value;
    if (!GetConfigValue(key, number))
        return false;
    value = int(number);
    return true;
}

bool pmProjectManager::GetConfigValueBool(const wxString& key, bool defaultValue)
{
    // The result of the call can be ignored: on failure value still holds the default.
    bool value = defaultValue;
    GetConfigValue(key, value);
    return value;
}

wxString pmProjectManager::GetConfigValueString(const wxString& key, const wxString& defaultValue)
{
    wxString value = defaultValue;
    GetConfigValue(key, value);
    return value;
}

long pmProjectManager::GetConfigValueLong(const wxString& key, long defaultValue)
{
    long value = defaultValue;
    GetConfigValue(key, value);
    return value;
}

int pmProjectManager::GetConfigValueInt(const wxString& key, int defaultValue)
{
    int value = defaultValue;
    GetConfigValue(key, value);
    return value;
}

wxVariant pmProjectManager::GetConfigValueVariant(const wxString& key,
                                                  const wxVariant& defaultValue)
{
    wxVariant value;
    // Calls the wxVariant overload directly, so m_config is not consulted here first.
    return GetConfigValue(key, value) ? value : defaultValue;
}

bool pmProjectManager::SetConfigValue(const wxString& key, bool value)
{
    // Without m_config nothing is stored and the caller gets false, even for a key that the getter
    // could answer.
    return m_config && m_config->Write(key, value);
}

bool pmProjectManager::SetConfigValue(const wxString& key, const wxString& value)
{
    return m_config && m_config->Write(key, value);
}

bool pmProjectManager::SetConfigValue(const wxString& key, long value)
{
    return m_config && m_config->Write(key, value);
}

bool pmProjectManager::SetConfigValue(const wxString& key, int value)
{
    return m_config && m_config->Write(key, long(value));
}

wxRect pmProjectManager::DefaultMainWindowRect(const wxRect& clientArea)
{
    // A low screen is used whole; a higher one gets a centred window of 80 percent. For 1920 by
    // 1080 that is 1536 by 864 at (192, 108). Multiplying before dividing keeps the integer
    // arithmetic from losing the fraction.
    if (clientArea.height <= 600)
        return clientArea;
    int width = clientArea.width * 80 / 100;
    int height = clientArea.height * 80 / 100;
    return wxRect((clientArea.width - width) / 2, (clientArea.height - height) / 2, width, height);
}

bool pmProjectManager::SaveConfig(wxConfigBase& config)
{
    config.Write(wxT("Windows/MainWindowX"), long(m_mainWindowRect.x));
    config.Write(wxT("Windows/MainWindowY"), long(m_mainWindowRect.y));
    config.Write(wxT("Windows/MainWindowWidth"), long(m_mainWindowRect.width));
    config.Write(wxT("Windows/MainWindowHeight"), long(m_mainWindowRect.height));
    config.Write(wxT("Windows/MainWindowStatus"), long(m_mainWindowStatus));
    config.Write(wxT("Windows/WorkspaceSplitterSize"), long(m_workspaceSplitterSize));
    config.Write(wxT("Windows/TopLevelSplitterSize"), long(m_topSplitterSize));
    config.Write(wxT("View/MultiDocumentMode"), m_multiDocumentMode);
    config.Write(wxT("FindReplace/FindText"), m_findReplaceData.GetFindString());
    config.Write(wxT("FindReplace/ReplaceText"), m_findReplaceData.GetReplaceString());
    config.Write(wxT("FindReplace/FindReplaceFlags"), int(m_findReplaceData.GetFlags()));
    // Returning true keeps the walk going to the next module.
    pmForEachModuleWhileTrue([&](pmModule* m) {
        m->SaveConfig(config);
        return true;
    });
    return true;
}

bool pmProjectManager::LoadConfig(wxConfigBase& config)
{
    long number;
    // The X key stands for a saved position: without it the whole rectangle starts from the
    // default, and whichever of the other three keys exist then replace their parts.
    if (config.Read(wxT("Windows/MainWindowX"), &number))
        m_mainWindowRect.x = int(number);
    else
    {
        m_mainWindowRect = m_defaultMainWindowRect;
        // The screen is measured only if no default was set, all four values being -1, and only in
        // a GUI run with a display, since wxDisplay has nothing to ask otherwise.
        if (m_mainWindowRect == wxRect(-1, -1, -1, -1) && wxAppConsole::GetInstance() && wxAppConsole::GetInstance()->IsGUI() &&
            wxDisplay::GetCount() > 0)
            m_mainWindowRect = DefaultMainWindowRect(wxDisplay(0u).GetClientArea());
    }
    if (config.Read(wxT("Windows/MainWindowY"), &number))
        m_mainWindowRect.y = int(number);
    // A negative position is moved to the edge, so a saved X of -8 becomes 0. This also catches
    // the -1 left when no screen could be measured.
    if (m_mainWindowRect.x < 0)
        m_mainWindowRect.x = 0;
    if (m_mainWindowRect.y < 0)
        m_mainWindowRect.y = 0;
    if (config.Read(wxT("Windows/MainWindowWidth"), &number))
        m_mainWindowRect.width = int(number);
    if (config.Read(wxT("Windows/MainWindowHeight"), &number))
        m_mainWindowRect.height = int(number);
    // A missing status resets to 0, whereas missing splitter sizes keep their present values.
    m_mainWindowStatus = int(config.ReadLong(wxT("Windows/MainWindowStatus"), 0));
    if (config.Read(wxT("Windows/WorkspaceSplitterSize"), &number))
        m_workspaceSplitterSize = int(number);
    if (config.Read(wxT("Windows/TopLevelSplitterSize"), &number))
        m_topSplitterSize = int(number);
    config.Read(wxT("View/MultiDocumentMode"), &m_multiDocumentMode);
    m_findReplaceData.SetFindString(config.Read(wxT("FindReplace/FindText"), wxEmptyString));
    m_findReplaceData.SetReplaceString(config.Read(wxT("FindReplace/ReplaceText"), wxEmptyString));
    m_findReplaceData.SetFlags(wxUint32(config.ReadLong(wxT("FindReplace/FindReplaceFlags"), 1)));

    bool wrap = false;
    // A missing WrapFind key means the wrap settings were never stored, so all three get their
    // starting values. Once it exists, the block is skipped and the user's choices stay.
    if (!GetConfigValue(wxT("FindReplace/WrapFind"), wrap))
    {
        SetConfigValue(wxT("FindReplace/WrapFind"), 1);
        SetConfigValue(wxT("FindReplace/DocWrapFind"), 0);
        SetConfigValue(wxT("FindReplace/DocWrapReplace"), 0);
    }
    // Modules load last, when the manager's own settings are already in place.
    pmForEachModuleWhileTrue([&](pmModule* m) {
        m->LoadConfig(config);
        return true;
    });
    return true;
}

bool pmProjectManager::SaveConfig()
{
    return m_config && SaveConfig(*m_config);
}

bool pmProjectManager::LoadConfig()
{
    return m_config && LoadConfig(*m_config);
}

bool pmProjectManager::SaveProjects()
{
    // Rebuilt from nothing, so projects closed since the last call drop out.
    m_projectFiles.Clear();
    for (pmProject* project : pmListOf<pmProject>(m_projects))
        m_projectFiles.Add(project->GetFilename());
    return true;
}

bool pmProjectManager::LoadProjects()
{
    // Opening may change the list, so the names are taken first.
    wxArrayString files = m_projectFiles;
    for (size_t i = 0; i < files.GetCount(); i++)
        if (wxFileName::FileExists(files[i]))
            Open(files[i], false);
    // Tells whether there were names to try, not whether a project opened; files that no longer
    // exist are passed over.
    return !files.IsEmpty();
}

bool pmProjectManager::LoadLastProject()
{
    if (m_fileHistory.GetCount() == 0)
        return false;
    // Entry 0 is the most recent file. If it is gone, older entries are not tried.
    wxString file = m_fileHistory.GetHistoryFile(0);
    if (!wxFileName::FileExists(file))
        return false;
    return Open(file, true) != nullptr;
}

void pmProjectManager::ClearFileHistory()
{
    // The entries behind move up after each removal, so index 0 is right until the list is empty.
    while (m_fileHistory.GetCount() > 0)
        m_fileHistory.RemoveFileFromHistory(0);
}

bool pmProjectManager::AskMultipleChoice(const wxString& message, const wxString& caption,
                                         const wxArrayString& choices, wxArrayInt& selections,
                                         wxWindow* parent)
{
    // A run without a GUI cannot show a dialog; it returns false like a cancelled one, with
    // selections untouched.
    if (!wxAppConsole::GetInstance() || !wxAppConsole::GetInstance()->IsGUI())
        return false;
    wxMultiChoiceDialog dialog(parent, message, caption, choices);
    // selections goes in as the boxes ticked at first and is replaced only after OK. An OK with
    // nothing ticked returns true and an empty array.
    dialog.SetSelections(selections);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    selections = dialog.GetSelections();
    return true;
}
