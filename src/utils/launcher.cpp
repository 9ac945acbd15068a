#include "utils/launcher.h"

#include "utils/prompt.h"

#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/process.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <vector>

namespace
{
qsLauncher s_defaultLauncher;
qsLauncher* s_launcher = &s_defaultLauncher;

// A started program whose failure someone wants to hear of.
class WatchedProcess : public wxProcess
{
public:
    explicit WatchedProcess(const std::function<void()>& failed) : m_failed(failed) {}

    void OnTerminate(int, int status) override
    {
        const std::function<void()> failed = m_failed;
        delete this;
        if (status != 0)
            failed();
    }

private:
    std::function<void()> m_failed;
};
} // namespace

bool qsLauncher::OpenURL(const wxString& url)
{
    if (url.empty())
        return false;
    wxArrayString argv;
    argv.Add(wxT("xdg-open"));
    argv.Add(url);
    // The opener starts and says nothing on the screen when it finds no
    // browser: that would leave the writer waiting for a window.
    return Run(argv, [url] {
        qsAsk(wxString::Format(_("Sorry, no program could open %s.\nInstall a web browser, or choose the "
                                 "program for such links in your desktop's settings."),
                               url),
              _("Browsing problem"), wxOK | wxICON_EXCLAMATION, nullptr);
    });
}

bool qsLauncher::Run(const wxArrayString& argv, const std::function<void()>& failed)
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
    if (!failed)
        return wxExecute(args.data(), wxEXEC_ASYNC) != 0;
    WatchedProcess* process = new WatchedProcess(failed);
    if (wxExecute(args.data(), wxEXEC_ASYNC, process) != 0)
        return true;
    delete process;
    return false;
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
