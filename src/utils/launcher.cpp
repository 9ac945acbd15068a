#include "utils/launcher.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <vector>

namespace
{
qsLauncher s_defaultLauncher;
qsLauncher* s_launcher = &s_defaultLauncher;
} // namespace

bool qsLauncher::OpenURL(const wxString& url)
{
    if (url.empty())
        return false;
    wxArrayString argv;
    argv.Add(wxT("xdg-open"));
    argv.Add(url);
    return Run(argv);
}

bool qsLauncher::Run(const wxArrayString& argv)
{
    if (argv.empty() || argv[0].empty())
        return false;
    // The child's failure to start would go unnoticed: a program that is
    // not there is known before.
    if (!wxFileName(argv[0]).IsAbsolute())
    {
        wxPathList path;
        path.AddEnvList(wxT("PATH"));
        if (path.FindAbsoluteValidPath(argv[0]).empty())
            return false;
    }
    else if (!wxFileName::IsFileExecutable(argv[0]))
        return false;
    std::vector<const wchar_t*> args;
    args.reserve(argv.size() + 1);
    for (const wxString& a : argv)
        args.push_back(a.wc_str());
    args.push_back(nullptr);
    return wxExecute(args.data(), wxEXEC_ASYNC) != 0;
}

qsLauncher& qsGetLauncher()
{
    return *s_launcher;
}

qsLauncher* qsSetLauncher(qsLauncher* launcher)
{
    qsLauncher* previous = s_launcher == &s_defaultLauncher ? nullptr : s_launcher;
    s_launcher = launcher ? launcher : &s_defaultLauncher;
    return previous;
}
