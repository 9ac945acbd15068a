/*
 * Passes what the framework asks of its project manager on to the application services, with the
 * base class as fallback or first step where it has a part. Search settings are looked up under
 * the application's own names, and an unknown key goes to the base class. A change of selection
 * moves the macros group to the selected project's macros, then refreshes the tag box and the
 * attribute editor.
 */
#include "help/heprojman.h"

#include "help/heproject.h"
#include "help/heservices.h"
#include "utils/checkedcast.h"

heProjectManager::~heProjectManager() = default;

bool heProjectManager::OnHelp(const wxString& topic, wxWindow* window)
{
    // The base class's answer is dropped: the services show the topic whatever it returned.
    pmProjectManager::OnHelp(topic, window);
    heGetAppServices().ShowHelp(topic, window);
    return true;
}

bool heProjectManager::ViewProjectProperties(wxWindow*)
{
    heGetAppServices().ShowSettingsDialog(wxT("Project"), nullptr);
    return true;
}

pmFrame* heProjectManager::CreateUndockedFrame(wxRect* rect)
{
    return heGetAppServices().CreateAppFrame(rect);
}

pmProject* heProjectManager::CreateProject()
{
    return new heProject(true);
}

bool heProjectManager::GetConfigValue(const wxString& key, wxVariant& value)
{
    // Maps a framework key to the application's: Search/SearchIgnoreCase reads Search/IgnoreCase,
    // and false is the default.
    static const struct
    {
        const wxChar* key;
        const wxChar* setting;
    } searchKeys[] = {
        {wxT("Search/SearchUnderSelection"), wxT("Search/UnderSelection")},
        {wxT("Search/SearchIgnoreCase"), wxT("Search/IgnoreCase")},
        {wxT("Search/SearchTitlesOnly"), wxT("Search/TitlesOnly")},
    };
    for (const auto& entry : searchKeys)
    {
        if (key == entry.key)
        {
            value = heGetAppServices().GetSettingBool(entry.setting, false);
            return true;
        }
    }
    if (key == wxT("General/UseImagePreviews"))
    {
        value = true;
        return true;
    }
    return pmProjectManager::GetConfigValue(key, value);
}

void heProjectManager::OnSelProject(pmProject* project)
{
    heAppServices& services = heGetAppServices();
    if (heProject* help = pmCheckedCast<heProject>(project))
        services.RefreshMacrosGroup(&help->GetMacroDb());
    else
        services.DeleteMacrosGroup();
    services.FillTagComboBox();
    services.ClearAttributeEditor();
}

heProject* heGetSelectedHelpProject()
{
    pmProjectManager* manager = pmGetProjectManager();
    return manager ? pmCheckedCast<heProject>(manager->GetSelectedProject()) : nullptr;
}
