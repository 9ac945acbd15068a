// The recovery copy while a writer types: every few seconds the shown page's
// edits go to the project and the copy is written again. Measured on a
// project of 10,000 documents with a 2 MB page being typed into: one such
// catch-up must stay well inside the pause between two keys a person
// notices. Verdict: the best of several catch-ups takes at most 150 ms.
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

namespace
{
const long kDocuments = 10000;
const size_t kPageBytes = 2 * 1024 * 1024;
const int kRounds = 7;
const double kLimitSeconds = 0.150;

double Now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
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
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    return ok ? 0 : 1;
}
