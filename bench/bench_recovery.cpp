// The recovery copy while a writer types, and when a start reads it back.
// 1. Every few seconds the shown page's edits go to the project and the copy
//    is written again. Measured on a project of 10,000 documents with a 2 MB
//    page being typed into: one such catch-up must stay well inside the pause
//    between two keys a person notices. Verdict: the best of several
//    catch-ups takes at most 150 ms.
// 2. Decoding a 200 MB copy (100 unsaved pages of 2 MB) as a start does,
//    from a file the system has in its cache: read in one pass, its peak
//    memory above what the process held before at most 1.5 times the copy's
//    size, and at most 2 s. Shown beside it, the floor measured in the same
//    run: the file's bytes read into memory of their size and nothing more.
//    Also shown: the whole finding of the copy with its lists checked
//    against the saved project.
// Run: build/bench/bench_recovery
#include "framework/pmdoctemplate.h"
#include "framework/pmproject.h"
#include "framework/pmprojman.h"
#include "framework/pmrecovery.h"
#include "workspace/pmtextfolder.h"
#include "workspace/pmtextnote.h"

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include <malloc.h>

namespace
{
const long kDocuments = 10000;
const size_t kPageBytes = 2 * 1024 * 1024;
const int kRounds = 7;
const double kLimitSeconds = 0.150;
const int kCopyPages = 100;
const double kDecodeSeconds = 2.0;
const double kDecodeMemory = 1.5;

double Now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
double StatusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::stod(line.substr(field.size() + 1)) * 1024;
    return 0;
}

// From here on the peak counts from what is resident now.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Writes a copy of kCopyPages unsaved pages of 2 MB for a project of that
// many notes, then decodes it as a start would. False when a target fails.
bool DecodeLargeCopy(pmProjectManager& manager, const wxString& folder)
{
    pmProject* project = manager.CreateProject();
    project->SetFilename(folder + wxT("/large.qsx"));
    project->SetProjectNamed(true);
    pmDocumentTemplate* noteTemplate = manager.FindTemplateByType(wxT("text-document"));
    for (int i = 0; i < kCopyPages; i++)
    {
        pmDocument* doc = noteTemplate->CreateDocument();
        doc->SetName(wxString::Format(wxT("Page %d"), i), false);
        doc->SetFilename(wxString::Format(wxT("p%03d.txt"), i));
        doc->SetProject(project);
        project->GetProjectRootNode()->AddChild(doc, nullptr);
    }
    // Saved once, then every page changed and not saved.
    project->SaveIndex(project->GetFilename());
    for (int i = 0; i < kCopyPages; i++)
        project->StoreContent(wxString::Format(wxT("p%03d.txt"), i), std::string(kPageBytes, char('a' + i % 26)));
    const bool written = manager.GetRecovery().Write(project);
    const wxString copy = manager.GetRecovery().GetCopyPath(project->GetFilename());
    project->DiscardStoredContent();
    project->SetModified(false);
    project->Close();
    malloc_trim(0);
    if (!written)
    {
        std::printf("the large recovery copy was not written\n");
        return false;
    }
    const double size = double(wxFileName::GetSize(copy).GetValue());
    // Into the system's cache, as a copy written shortly before a crash is.
    {
        std::ifstream in(std::string(copy.utf8_str()), std::ios::binary);
        static char piece[65536];
        while (in.read(piece, sizeof piece))
        {
        }
    }

    double best = -1, peak = 0;
    for (int round = 0; round < 3; round++)
    {
        malloc_trim(0);
        ResetPeak();
        const double before = StatusBytes("VmRSS");
        const double start = Now();
        pmRecoveryData data;
        wxString problem;
        const bool read = pmReadRecoveryCopy(copy, folder + wxT("/large.qsx"), data, problem);
        const double took = Now() - start;
        peak = std::max(peak, StatusBytes("VmHWM") - before);
        if (!read || data.content.size() != size_t(kCopyPages))
        {
            std::printf("the large recovery copy was not read: %s (%zu pages)\n", (const char*)problem.utf8_str(), data.content.size());
            return false;
        }
        best = best < 0 ? took : std::min(best, took);
    }
    // The floor: the file's bytes into memory of their size, and nothing else.
    double floor = -1;
    for (int round = 0; round < 3; round++)
    {
        malloc_trim(0);
        const double start = Now();
        std::string whole;
        whole.reserve(size_t(size));
        std::ifstream in(std::string(copy.utf8_str()), std::ios::binary);
        static char piece[256 * 1024];
        while (in.read(piece, sizeof piece) || in.gcount() > 0)
            whole.append(piece, size_t(in.gcount()));
        const double took = Now() - start;
        floor = floor < 0 ? took : std::min(floor, took);
    }
    const bool fast = best <= kDecodeSeconds;
    const bool small = peak <= kDecodeMemory * size;
    std::printf("decoding a %.0f MB copy: %.2f s %s (floor, reading its bytes into memory: %.2f s), "
                "peak %.0f MB = %.2f x its size %s\n",
                size / 1048576, best, fast ? "(ok)" : "(TOO SLOW)", floor, peak / 1048576, peak / size,
                small ? "(ok)" : "(TOO MUCH MEMORY)");

    const double start = Now();
    const size_t found = manager.GetRecovery().FindLeftCopies(folder + wxT("/large.qsx")).size();
    std::printf("finding it with its lists checked against the saved project: %.2f s (%zu copy)\n",
                Now() - start, found);
    wxRemoveFile(copy);
    return fast && small && found == 1;
}
} // namespace

int main()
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
    wxString folder = wxFileName::CreateTempFileName(wxT("qsbench"));
    wxRemoveFile(folder);
    wxFileName::Mkdir(folder);
    manager.GetRecovery().SetFolder(folder + wxT("/recovery"));

    pmProject* project = manager.CreateProject();
    project->SetFilename(folder + wxT("/big.qsx"));
    project->SetProjectNamed(true);
    pmDocumentTemplate* folderTemplate = manager.FindTemplateByType(wxT("text-folder-document"));
    pmDocumentTemplate* noteTemplate = manager.FindTemplateByType(wxT("text-document"));
    pmDocument* parent = nullptr;
    pmTextNoteDocument* page = nullptr;
    for (long i = 0; i < kDocuments; i++)
    {
        pmDocument* doc = i % 11 == 0 ? folderTemplate->CreateDocument() : noteTemplate->CreateDocument();
        doc->SetName(wxString::Format(wxT("Document %ld"), i), false);
        doc->SetFilename(wxString::Format(wxT("n%05ld.txt"), i));
        doc->SetProject(project);
        (i % 11 == 0 ? project->GetProjectRootNode() : parent)->AddChild(doc, nullptr);
        if (i % 11 == 0)
            parent = doc;
        else if (!page)
            page = static_cast<pmTextNoteDocument*>(doc);
    }
    wxString text(wxT('x'), kPageBytes);
    page->SetLoaded(true);

    double best = -1;
    for (int round = -1; round < kRounds; round++)
    {
        // A key typed since the last catch-up.
        text[round + 10] = wxT('y');
        page->SetText(text);
        page->SetModified(true);
        const double start = Now();
        page->StoreShownEdits();
        const bool written = manager.GetRecovery().WriteIfBehind(project);
        const double took = Now() - start;
        if (!written)
        {
            std::printf("the recovery copy was not written\n");
            return 1;
        }
        if (round >= 0)
            best = best < 0 ? took : std::min(best, took);
    }
    const bool ok = best <= kLimitSeconds;
    std::printf("catch-up of a 2 MB page in a project of %ld documents: %.1f ms %s\n", kDocuments,
                best * 1000, ok ? "(ok)" : "(TOO SLOW)");
    page->SetModified(false);
    project->SetModified(false);
    project->DiscardStoredContent();
    project->ClearAddList();
    project->Close();
    const bool decoded = DecodeLargeCopy(manager, folder);
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    return ok && decoded ? 0 : 1;
}
