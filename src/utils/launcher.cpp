#include "utils/launcher.h"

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
