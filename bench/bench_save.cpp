// The save of a help project whose pages all changed, for bench/save_bench.sh:
//   bench_save <project folder> <pages>
// makes a project of that many pages of about 2 KB each, saves it twice and
// prints two lines, in seconds:
//   first <save> <user> <system> <floor> <replace>     every page a new file (as after an import)
//   changed <save> <user> <system> <floor> <replace>   after every page's text changed
// user and system are the save's processor time in the program and in the
// kernel (the calls it makes). The floors are
// measured right after each save, in the same process, with the bytes that
// save wrote (every page file and the index, read back), at the same names
// in a folder of their own (new files after the first save, over the files
// of the first after the second), each ended by one flush of the file
// system (syncfs) as the save makes one:
//   floor    each file written plainly (open, write, close)
//   replace  each file written to a new temporary beside it and renamed
//            over it: the least a save that stands whole or not at all
//            costs, without the record and the checks the save makes
//            (pmsavecommit.cpp), nor its look for files changed on disk.

#include "framework/pmdoctemplate.h"
#include "framework/pmlistof.h"
#include "help/heprojman.h"
#include "help/heproject.h"
#include "help/texteditor.h"
#include "utils/checkedcast.h"

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Seconds(const timeval& time)
{
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

wxString PageText(int n, const char* version)
{
    wxString text = wxString::Format(wxT("<h1>Seite %d (%s)</h1>\n"), n, version);
    while (text.length() < 2048)
        text += wxT("<p>Ein Absatz mit „Anführungszeichen“, Umlauten äöü und etwas Text.</p>\n");
    return text;
}

void Change(heProject* project, const char* version)
{
    int n = 0;
    for (pmDocument* doc : pmListOf<pmDocument>(project->GetHelpRootNode()->GetChildren()))
    {
        heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc);
        page->SetText(PageText(n++, version));
        page->SetModified(true);
        page->Save();
    }
}

struct Written
{
    std::string name;
    std::string bytes;
};

bool ReadBack(const std::string& folder, const std::string& name, std::vector<Written>& files)
{
    std::ifstream in(folder + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in)
        return false;
    files.push_back({name, bytes.str()});
    return true;
}

// What the save wrote: every page file and the index.
bool WhatWasSaved(heProject* project, const std::string& folder, std::vector<Written>& files)
{
    files.clear();
    for (pmDocument* doc : pmListOf<pmDocument>(project->GetHelpRootNode()->GetChildren()))
        if (!ReadBack(folder, std::string(doc->GetFilename().utf8_str()), files))
            return false;
    return ReadBack(folder, "project.qsx", files);
}

// A floor: the same bytes written plainly, or each through a temporary
// renamed over the file; then one flush.
double Floor(const std::string& folder, const std::vector<Written>& files, bool replace)
{
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return -1;
    bool ok = true;
    const auto start = std::chrono::steady_clock::now();
    for (const Written& file : files)
    {
        const std::string name = replace ? file.name + ".tmp" : file.name;
        const int fd = openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        ok = fd >= 0 && write(fd, file.bytes.data(), file.bytes.size()) == ssize_t(file.bytes.size()) && ok;
        ok = fd >= 0 && close(fd) == 0 && ok;
    }
    if (replace)
        for (const Written& file : files)
            ok = renameat(dir, (file.name + ".tmp").c_str(), dir, file.name.c_str()) == 0 && ok;
    ok = syncfs(dir) == 0 && ok;
    const double seconds = Seconds(start);
    close(dir);
    return ok ? seconds : -1;
}

// One save timed, and its floor.
bool SaveAndFloor(heProject* project, const char* label, const std::string& folder)
{
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    if (!project->Save() || project->IsModified())
        return false;
    const double save = Seconds(start);
    getrusage(RUSAGE_SELF, &after);
    const double user = Seconds(after.ru_utime) - Seconds(before.ru_utime);
    const double system = Seconds(after.ru_stime) - Seconds(before.ru_stime);
    std::vector<Written> files;
    if (!WhatWasSaved(project, folder, files))
        return false;
    // Each floor over files of its own, as they stood before the save.
    const double floor = Floor(folder + "/floor", files, false);
    const double replace = Floor(folder + "/replace", files, true);
    if (floor < 0 || replace < 0)
        return false;
    std::printf("%s %.3f %.3f %.3f %.3f %.3f\n", label, save, user, system, floor, replace);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    wxInitializer init(argc, argv);
    if (!init.IsOk() || argc != 3)
    {
        std::fprintf(stderr, "usage: bench_save <project folder> <pages>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int pages = std::atoi(argv[2]);
    if (pages <= 0 || !wxFileName::Mkdir(wxString::FromUTF8(folder + "/floor"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL) ||
        !wxFileName::Mkdir(wxString::FromUTF8(folder + "/replace"), wxS_DIR_DEFAULT, 0))
        return 2;
    wxLog::EnableLogging(false);

    heProjectManager manager;
    manager.SetAppTitle(wxT("Quillstack"));
    manager.SetProjectExtension(wxT("qsx"));
    pmDocumentTemplate* pageTemplate = new pmDocumentTemplate(
        wxCLASSINFO(heTextEditorDocument), nullptr, wxT("HTML document"), wxT("text-editor-document"), wxT("htd"), true);
    manager.AddTemplate(pageTemplate);
    heProject* project =
        pmCheckedCast<heProject>(manager.New(wxString::FromUTF8(folder) + wxT("/project.qsx"), false));
    if (!project)
        return 1;
    for (int n = 0; n < pages; ++n)
        manager.CreateNewDocument(wxString::Format(wxT("Seite %d"), n), pageTemplate, project->GetHelpRootNode(),
                                  nullptr, wxEmptyString);
    Change(project, "neu");
    if (!SaveAndFloor(project, "first", folder))
        return 1;
    Change(project, "geändert");
    if (!SaveAndFloor(project, "changed", folder))
        return 1;
    return 0;
}
