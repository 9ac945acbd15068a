#ifndef QS_UI_UIUTILS_H
#define QS_UI_UIUTILS_H

// Static helpers shared by the windows of the application.

#include <wx/string.h>

class UIUtilities
{
public:
    // Shows a local HTML file or a web address in the user's browser. A
    // location without "://" is a file path and is handed over as its file:
    // URL. False only when the browser could not be started.
    static bool ViewHTMLFile(const wxString& location);

private:
    UIUtilities() = delete;
};

#endif
