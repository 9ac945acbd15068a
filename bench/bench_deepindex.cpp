// Project indexes nested 10,000 and 100,000 levels deep, in the binary form
// (records deepest first, so every parent is read after its children) and in
// the XML form. Both are refused, since a project may nest 1,000 levels; the
// benchmark times the refusal: it must stay linear in the file (100,000 deep
// within 15x of 10,000 deep) and take seconds, not minutes. With the program's
// path as argument it also times the batch run ("-r -w -c") on each file.
// Run: build/bench/bench_deepindex [build/bin/quillstack]
#include "framework/indexbytes.h"
#include "framework/pmdoctemplate.h"
#include "framework/pmproject.h"
#include "framework/pmprojman.h"
#include "workspace/pmtextfolder.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
const double kGrowthLimit = 15.0;
const double kSecondsLimit = 10.0;

using namespace indexbytes;

// Processor time of this process: other work on the machine barely moves it.
double Now()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Best of three opens; -1 when one was accepted.
double TimeOpen(pmProjectManager& manager, const wxString& path)
{
    double best = -1;
    for (int round = 0; round < 3; round++)
    {
        double start = Now();
        pmProject* project = manager.Open(path, false);
        const double t = (Now() - start);
        if (project)
        {
            project->SetModified(false);
            project->Close();
            return -1;
        }
        best = best < 0 ? t : std::min(best, t);
    }
    return best;
}

double TimeProgram(const std::string& program, const wxString& path, const wxString& home)
{
    const std::string command = "HOME='" + std::string(home.utf8_str()) + "' '" + program +
                                "' -r -w -c '" + std::string(path.utf8_str()) +
                                "' >/dev/null 2>&1";
    // A child's time: on the wall clock.
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double t =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 1 ? t : -1;
}
} // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    wxLogNull quiet;
    pmProjectManager manager;
    manager.SetAppTitle(wxT("Quillstack"));
    manager.AddTemplate(new pmDocumentTemplate(wxCLASSINFO(pmTextFolderDocument), nullptr,
                                               wxT("Folder"), wxT("text-folder-document"),
                                               wxEmptyString, true));
    const std::string program = argc > 1 ? argv[1] : "";
    wxString folder = wxFileName::CreateTempFileName(wxT("qsdeep"));
    wxRemoveFile(folder);
    wxFileName::Mkdir(folder);
    wxFileName::Mkdir(folder + wxT("/home"));
    int status = 0;
    for (int form = 0; form < 2; form++)
    {
        const char* name = form == 0 ? "binary" : "XML";
        double times[2];
        const int depths[2] = {10000, 100000};
        for (int d = 0; d < 2; d++)
        {
            const wxString path = folder + wxString::Format(wxT("/deep%d-%d.qsx"), depths[d], form);
            const std::string bytes = form == 0 ? BinaryChain(depths[d], "text-folder-document", true)
                                                : XmlChain(depths[d], "text-folder-document");
            wxFFile(path, wxT("wb")).Write(bytes.data(), bytes.size());
            times[d] = TimeOpen(manager, path);
            std::printf("%-6s index %6d deep (%5.1f MB): refused in %.3f s", name, depths[d],
                        bytes.size() / 1048576.0, times[d]);
            if (!program.empty())
            {
                // The program knows no folder documents of the framework's
                // own: its chain is of pages, or it would drop the documents
                // unread and never meet the depth.
                const wxString pages = folder + wxString::Format(wxT("/pages%d-%d.qsx"), depths[d], form);
                const std::string pageBytes =
                    form == 0 ? BinaryChain(depths[d], "text-editor-document", true, true)
                              : XmlChain(depths[d], "text-editor-document");
                wxFFile(pages, wxT("wb")).Write(pageBytes.data(), pageBytes.size());
                const double run = TimeProgram(program, pages, folder + wxT("/home"));
                if (run < 0)
                    std::printf(", batch run NOT REFUSED");
                else
                    std::printf(", batch run %.3f s wall", run);
                if (run < 0 || run > kSecondsLimit)
                    status = 1;
            }
            std::printf("\n");
            if (times[d] < 0 || times[d] > kSecondsLimit)
                status = 1;
        }
        const double growth = times[1] / times[0];
        std::printf("%-6s 10,000 -> 100,000 deep: %.2fx %s\n", name, growth,
                    growth <= kGrowthLimit ? "(linear)" : "(TOO SLOW)");
        if (growth > kGrowthLimit)
            status = 1;
    }
    std::printf("verdict: %s\n", status == 0 ? "PASS" : "FAIL");
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    return status;
}
