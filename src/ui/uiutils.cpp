#include "ui/uiutils.h"

#include "utils/launcher.h"

#include <wx/filename.h>
#include <wx/filesys.h>

bool UIUtilities::ViewHTMLFile(const wxString& location)
{
    wxString url = location;
    if (!url.Lower().Contains(wxT("://")))
        url = wxFileSystem::FileNameToURL(wxFileName(url, wxPATH_NATIVE));
    // The launcher passes the URL as one argument, so no character in a file
    // name can change what is started.
    return qsGetLauncher().OpenURL(url);
}
