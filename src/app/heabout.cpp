/*
 * Prepares the About page's text and shows it in a modal HTML dialog, with a folder or archive
 * location from which the page's relative links are resolved.
 */
#include "app/heabout.h"

#include "app/htmleditor.h"
#include "ui/htmlaboutdlg.h"

#include <wx/filefn.h>
#include <wx/intl.h>

wxString heGetAboutPageText(heAppCore& app)
{
    wxString page;
    app.LoadTextResource(page, wxT("about.htm"), false);
    if (page.empty())
        page = wxT("<html><head><title>Warning</title></head><body><P>Sorry, could not find "
                   "resource for About dialog<P></body></html>");
    // Only the marker is replaced: a version of "2.1" would show as "2.1.0 (64-bit)".
    page.Replace(wxT("$VERSION$"), heGetVersion() + wxT(".0 (64-bit)"));
    return page;
}

int heShowAboutBox(heAppCore& app, wxWindow* parent)
{
    // Without the resource archive on disk, the program's own folder serves as the base.
    const wxString base = wxFileExists(app.GetAppResourcesFilename()) ? app.GetResourceLocation()
                                                                      : app.GetAppDir();
    wxHtmlAboutDialog box(heGetAboutPageText(app),
                          wxString(_("About ")) + app.GetSettings()->GetAppName(), parent,
                          wxSize(400, 290), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          wxDEFAULT_DIALOG_STYLE, base);
    return box.ShowModal();
}
