/*
 * Gives help project code one access point for application services, with defaults that work when
 * none are installed.
 */
#include "help/heservices.h"

#include "framework/pmprojman.h"

#include <wx/ffile.h>
#include <wx/filename.h>

namespace
{
heAppServices sm_defaultServices;
heAppServices* sm_services = nullptr;
} // namespace

wxString heAppServices::GetAppDir() const
{
    pmProjectManager* manager = pmGetProjectManager();
    return manager ? manager->GetAppDir() : wxString();
}

bool heAppServices::LoadTextResource(wxString& text, const wxString& name, bool)
{
    wxString dir = GetAppDir();
    // Without this check an empty folder would turn name into a path at the file system's root.
    if (dir.empty())
        return false;
    wxString path = dir + wxFILE_SEP_PATH + name;
    if (!wxFileName::FileExists(path))
        return false;
    wxFFile file(path, wxT("rb"));
    if (!file.IsOpened())
        return false;
    wxString content;
    if (!file.ReadAll(&content, wxConvUTF8))
        return false;
    // Assigned only after the whole file was read and decoded, so a failure leaves the caller's
    // text untouched.
    text = content;
    return true;
}

bool heAppServices::GetSettingBool(const wxString&, bool defaultValue) const
{
    return defaultValue;
}

heAppServices& heGetAppServices()
{
    return sm_services ? *sm_services : sm_defaultServices;
}

heAppServices* heSetAppServices(heAppServices* services)
{
    heAppServices* previous = sm_services;
    sm_services = services;
    return previous;
}
