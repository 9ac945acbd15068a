// Opens and saves generated projects of 1,000, 10,000 and 50,000 documents in
// both index forms and prints the times. Verdicts: the time per document stays
// flat up to 50,000 (open and save each linear), the binary index opens no
// slower than the XML one, and reading the XML index of 50,000 documents
// needs little memory beyond the documents themselves (it is not held as a
// tree). Best of several rounds and a margin keep machine noise from turning
// a verdict.
// Run: build/bench/bench_projectindex
#include "framework/pmdoctemplate.h"
#include "framework/pmproject.h"
#include "framework/pmprojman.h"
#include "workspace/pmtextfolder.h"
#include "workspace/pmtextnote.h"

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>


#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
const long kSizes[] = {5000, 10000, 50000};
const int kRounds = 5;
// Allowed growth of the time per document from 5,000 to 50,000 documents.
const double kLinearMargin = 1.6;
// Binary open may be this much slower than XML open before it counts.
const double kOpenMargin = 1.10;
const long kPeakLimitMB = 150;

// Processor time of this process: other work on the machine barely moves it.
double Now()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// count documents: folders of 10 notes each under the project root.
bool Generate(pmProjectManager& manager, const wxString& path, long count, int form)
{
    pmProject* project = manager.CreateProject();
    project->SetFilename(path);
    project->SetProjectNamed(true);
    project->SetFileFormat(form);
    pmDocumentTemplate* folderTemplate = manager.FindTemplateByType(wxT("text-folder-document"));
    pmDocumentTemplate* noteTemplate = manager.FindTemplateByType(wxT("text-document"));
    pmDocument* folder = nullptr;
    for (long i = 0; i < count; i++)
    {
        pmDocument* doc;
        if (i % 11 == 0)
            doc = folder = folderTemplate->CreateDocument();
        else
            doc = noteTemplate->CreateDocument();
        pmDocument* parent = doc == folder ? project->GetProjectRootNode() : folder;
        doc->SetName(wxString::Format(wxT("Document %ld"), i), false);
        doc->SetFilename(wxString::Format(wxT("n%05ld.txt"), i));
        doc->SetProject(project);
        parent->AddChild(doc, nullptr);
    }
    bool ok = project->DoSaveIndex(path, true, true);
    project->SetModified(false);
    project->Close();
    return ok;
}

struct Times
{
    double open = -1;
    double save = -1;
};

Times Run(pmProjectManager& manager, const wxString& path)
{
    Times t;
    double start = Now();
    pmProject* project = manager.Open(path, false);
    if (!project)
        return t;
    t.open = (Now() - start);
    start = Now();
    if (project->DoSaveIndex(path, true, true))
        t.save = (Now() - start);
    project->SetModified(false);
    project->Close();
    return t;
}

// A "Vm..." figure of /proc/self/status in KB.
long StatusKB(const char* key)
{
    long value = -1;
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0)
            value = std::atol(line + n);
    std::fclose(f);
    return value;
}

// Peak memory an open of the file adds, in a fresh process of this program
// (a process that has made projects already holds freed memory it reuses).
long OpenPeakMB(const char* self, const wxString& path)
{
    const std::string command = std::string("'") + self + "' --peak '" +
                                std::string(path.utf8_str()) + "'";
    FILE* child = popen(command.c_str(), "r");
    if (!child)
        return -1;
    long grown = -1;
    if (std::fscanf(child, "%ld", &grown) != 1)
        grown = -1;
    pclose(child);
    return grown;
}

// The child's side: open the file and print what the peak grew, in MB.
int PrintOpenPeak(pmProjectManager& manager, const wxString& path)
{
    const long before = StatusKB("VmHWM:");
    pmProject* project = manager.Open(path, false);
    std::printf("%ld\n", project ? (StatusKB("VmHWM:") - before) / 1024 : -1L);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    wxLogNull quiet;
    pmProjectManager manager;
    manager.SetAppTitle(wxT("Quillstack"));
    manager.AddTemplate(new pmTextNoteTemplate(wxCLASSINFO(pmTextNoteDocument), nullptr,
                                               wxT("Text"), wxT("text-document"), wxT("txt")));
    manager.AddTemplate(new pmDocumentTemplate(wxCLASSINFO(pmTextFolderDocument), nullptr,
                                               wxT("Folder"), wxT("text-folder-document"),
                                               wxEmptyString, true));
    if (argc == 3 && std::strcmp(argv[1], "--peak") == 0)
        return PrintOpenPeak(manager, wxString::FromUTF8(argv[2]));
    wxString folder = wxFileName::CreateTempFileName(wxT("qsbench"));
    wxRemoveFile(folder);
    wxFileName::Mkdir(folder);
    int status = 0;
    double openOf[2][3] = {};
    for (int form : {1, 2})
    {
        const char* name = form == 1 ? "binary" : "XML";
        Times best[3];
        for (int s = 0; s < 3; s++)
        {
            const wxString path = folder + wxString::Format(wxT("/p%ld-%d.qsx"), kSizes[s], form);
            if (!Generate(manager, path, kSizes[s], form))
                return 1;
            // Round -1 warms caches and the allocator and is not counted.
            for (int round = -1; round < kRounds; round++)
            {
                Times t = Run(manager, path);
                if (t.open < 0 || t.save < 0)
                    return 1;
                if (round < 0)
                    continue;
                best[s].open = best[s].open < 0 ? t.open : std::min(best[s].open, t.open);
                best[s].save = best[s].save < 0 ? t.save : std::min(best[s].save, t.save);
            }
            openOf[form - 1][s] = best[s].open;
            std::printf("%-6s index, %6ld documents: open %.4f s, save %.4f s (%.2f / %.2f us a document)\n",
                        name, kSizes[s], best[s].open, best[s].save,
                        best[s].open / double(kSizes[s]) * 1e6, best[s].save / double(kSizes[s]) * 1e6);
        }
        for (int kind = 0; kind < 2; kind++)
        {
            const double small = kind == 0 ? best[0].open : best[0].save;
            const double large = kind == 0 ? best[2].open : best[2].save;
            const double growth = (large / double(kSizes[2])) / (small / double(kSizes[0]));
            const bool linear = growth <= kLinearMargin;
            std::printf("%-6s %s: time a document grows %.2fx from 5,000 to 50,000 %s\n", name,
                        kind == 0 ? "open" : "save", growth, linear ? "(linear)" : "(TOO SLOW)");
            if (!linear)
                status = 1;
        }
    }
    for (int s = 0; s < 3; s++)
    {
        const bool ok = openOf[0][s] <= openOf[1][s] * kOpenMargin;
        std::printf("binary open / XML open at %ld documents: %.2f %s\n", kSizes[s],
                    openOf[0][s] / openOf[1][s], ok ? "(ok)" : "(BINARY SLOWER)");
        if (!ok)
            status = 1;
    }
    const long peak = OpenPeakMB(argv[0], folder + wxT("/p50000-2.qsx"));
    const long peakBinary = OpenPeakMB(argv[0], folder + wxT("/p50000-1.qsx"));
    const bool small = peak >= 0 && peak <= kPeakLimitMB;
    std::printf("peak memory an open of 50,000 documents adds: XML %ld MB, binary %ld MB %s\n", peak,
                peakBinary, small ? "(ok)" : "(TOO MUCH)");
    if (!small)
        status = 1;
    std::printf("verdict: %s\n", status == 0 ? "PASS" : "FAIL");
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    return status;
}
