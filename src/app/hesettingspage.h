#ifndef QS_APP_HESETTINGSPAGE_H
#define QS_APP_HESETTINGSPAGE_H

// What the pages of the settings dialog share: the settings record and the
// way they register their help texts.

#include <wx/string.h>

#include <initializer_list>

class heSettings;
class wxWindow;

// The application's settings record, or null when no application runs.
heSettings* heGetAppSettings();

// Registers text as the window's context help and, when tooltips are on,
// as its tooltip.
void heSetControlHelp(wxWindow* window, const wxString& text);

struct heControlHelp
{
    wxWindow* window;
    wxString text;
};
void heSetControlHelp(std::initializer_list<heControlHelp> helps);

#endif
