#ifndef QS_UTILS_LAUNCHER_H
#define QS_UTILS_LAUNCHER_H

// Every outside program the application starts (the web browser, the program
// associated with a file) goes through here, always as an argument vector and
// never as a shell command line. Tests install a recorder.

#include <wx/arrstr.h>
#include <wx/string.h>

class qsLauncher
{
public:
    virtual ~qsLauncher() = default;

    // Opens a URL (web address or file: URL) in the user's browser.
    virtual bool OpenURL(const wxString& url);

    // Starts a program without waiting; argv[0] is the program.
    virtual bool Run(const wxArrayString& argv);
};

// The launcher in use.
qsLauncher& qsGetLauncher();

// Installs a launcher (not owned), returns the previous one; null restores the default.
qsLauncher* qsSetLauncher(qsLauncher* launcher);

#endif
