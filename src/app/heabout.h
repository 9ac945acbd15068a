#ifndef QS_APP_HEABOUT_H
#define QS_APP_HEABOUT_H

// The About box that the Help menu opens.

#include <wx/string.h>

class heAppCore;
class wxWindow;

// "about.htm" from the resources, with "$VERSION$" filled in;
// a warning page when the resource is missing.
wxString heGetAboutPageText(heAppCore& app);

// Shows the About box modally. Its page finds its pictures in the resource
// archive, so the process's working folder is left as it is.
int heShowAboutBox(heAppCore& app, wxWindow* parent);

#endif
