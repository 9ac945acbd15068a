#ifndef QS_UI_UIUTILS_EXEC_H
#define QS_UI_UIUTILS_EXEC_H

// Starting other programs from UIUtilities: files in their programs and
// commands whose output is collected. Programs are always started with an
// argument vector, never through a shell. Reach them as UIUtilities::.

#include <wx/arrstr.h>
#include <wx/string.h>

class UIExecUtilities
{
public:
    // HTML and SGML files go to the browser (true); any other file to the
    // program the desktop associates with it.
    static bool ExecuteFile(const wxString& file, const wxString& unused = wxEmptyString,
                            bool unusedFlag = false);
    static bool ViewPDFFile(const wxString& file);

    // Runs a command to its end with a busy cursor and logging suppressed,
    // appending its error lines and then its output lines to the output (and
    // to the lines when given). False, with the failure message appended,
    // only when the program could not be started. The command is split into
    // arguments as a shell would quote it, but no shell runs.
    static bool ExecuteCommand(const wxString& command, const wxString& failureMessage,
                               wxString& output, wxArrayString* lines = nullptr);
    // The same for an argument vector; the exit code is stored when asked.
    static bool ExecuteCommand(const wxArrayString& argv, const wxString& failureMessage,
                               wxString& output, wxArrayString* lines = nullptr,
                               long* exitCode = nullptr);

protected:
    UIExecUtilities() = delete;
};

#endif
