/*
 * Opens files in the desktop's programs and runs commands while collecting their output. Files go
 * through the launcher, whereas commands run synchronously through wxExecute. The string form of
 * ExecuteCommand splits its text and calls the argument form, which does the work.
 */
#include "ui/uiutils_exec.h"

#include "ui/uiutils.h"
#include "utils/busy.h"
#include "utils/fileutils.h"
#include "utils/launcher.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/process.h>
#include <wx/stream.h>
#include <wx/txtstrm.h>
#include <wx/utils.h>

#include <vector>

namespace
{

// wxExecute on this platform reports a program that cannot be run only
// through the child's exit code, so look for it first.
bool CanStart(const wxString& program)
{
    if (program.empty())
        return false;
    const wxString path = program.Contains(wxT("/")) ? program : FileUtilities::FindInPath(program);
    // A directory can carry the execute permission too, so it is ruled out separately.
    return !path.empty() && wxFileName::IsFileExecutable(path) && !wxDirExists(path);
}

void AppendLines(wxInputStream* stream, wxString& output, wxArrayString* lines)
{
    if (!stream)
        return;
    wxTextInputStream text(*stream);
    while (true)
    {
        const wxString line = text.ReadLine();
        // Only an empty line at the end stops here, so a last line without a newline is kept: "a",
        // newline, "b" yields two lines.
        if (stream->Eof() && line.empty())
            break;
        output << line << wxT("\n");
        if (lines)
            lines->Add(line);
        if (!stream->IsOk())
            break;
    }
}

}  // namespace

bool UIExecUtilities::ExecuteFile(const wxString& file, const wxString&, bool)
{
    wxString extension;
    FileUtilities::SplitPath(file, nullptr, nullptr, &extension);
    extension.MakeLower();
    // HTML files give true whatever ViewHTMLFile reports.
    if (extension == wxT("html") || extension == wxT("htm") || extension == wxT("sgml"))
    {
        UIUtilities::ViewHTMLFile(file);
        return true;
    }
    wxArrayString argv;
    argv.Add(wxT("xdg-open"));
    argv.Add(file);
    return qsGetLauncher().Run(argv);
}

bool UIExecUtilities::ViewPDFFile(const wxString& file)
{
    return ExecuteFile(file);
}

bool UIExecUtilities::ExecuteCommand(const wxString& command, const wxString& failureMessage,
                                     wxString& output, wxArrayString* lines)
{
    return ExecuteCommand(FileUtilities::SplitCommand(command), failureMessage, output, lines);
}

bool UIExecUtilities::ExecuteCommand(const wxArrayString& argv, const wxString& failureMessage,
                                     wxString& output, wxArrayString* lines, long* exitCode)
{
    wxLogNull quiet;
    qsBusyCursor busy;
    // Stays -1 unless the program was started, and is its exit code otherwise.
    long result = -1;
    if (!argv.empty() && CanStart(argv[0]))
    {
        // The pointers refer to the strings in argv, which must stay unchanged until wxExecute
        // returns. The closing null marks the end of the arguments.
        std::vector<const wchar_t*> args;
        for (const wxString& arg : argv)
            args.push_back(arg.wc_str());
        args.push_back(nullptr);
        wxProcess process;
        // Must come before wxExecute, or the process has no streams to read.
        process.Redirect();
        result = wxExecute(args.data(), wxEXEC_SYNC, &process);
        if (result != -1)
        {
            // Error output comes first, whatever order the program wrote in.
            AppendLines(process.GetErrorStream(), output, lines);
            AppendLines(process.GetInputStream(), output, lines);
        }
    }
    if (exitCode)
        *exitCode = result;
    // A program that ran and failed still counts as executed: exit code 2 returns true, and only
    // exitCode tells.
    if (result == -1)
    {
        if (!failureMessage.empty())
            output << failureMessage << wxT("\n");
        return false;
    }
    return true;
}
