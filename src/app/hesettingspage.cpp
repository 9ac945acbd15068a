/*
 * Finds the settings through the running application and attaches help texts to controls, singly
 * or by list.
 */
#include "app/hesettingspage.h"

#include "app/appsettings.h"
#include "app/htmleditor.h"

#include <wx/window.h>

heSettings* heGetAppSettings()
{
    heAppCore* app = heGetAppCore();
    return app ? app->GetSettings() : nullptr;
}

void heSetControlHelp(wxWindow* window, const wxString& text)
{
    window->SetHelpText(text);
    heAppCore* app = heGetAppCore();
    // Without an application the context help is still set, but no tooltip.
    if (app && app->UsingTooltips())
        window->SetToolTip(text);
}

void heSetControlHelp(std::initializer_list<heControlHelp> helps)
{
    for (const heControlHelp& help : helps)
        heSetControlHelp(help.window, help.text);
}
