#ifndef QS_UTILS_LAUNCHER_H
#define QS_UTILS_LAUNCHER_H

// Every outside program the application starts (the web browser, the program
// associated with a file) goes through here, always as an argument vector and
// never as a shell command line. Tests install a recorder.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>

class qsLauncher
{
public:
    virtual ~qsLauncher() = default;

    // Opens a URL (web address or file: URL) in the user's browser. When
    // the opener finds no program for it, the writer is told so.
    virtual bool OpenURL(const wxString& url);

    // Starts a program without waiting; argv[0] is the program. When it
    // later ends with a failure status, failed is called (on the thread of
    // the windows, while their events are handled).
    virtual bool Run(const wxArrayString& argv, const std::function<void()>& failed = nullptr);
};

// The launcher in use.
qsLauncher& qsGetLauncher();

// Installs a launcher (not owned), returns the previous one; null restores the default.
qsLauncher* qsSetLauncher(qsLauncher* launcher);

#endif
