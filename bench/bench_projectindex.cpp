// Opens and saves generated projects of 1,000 and 10,000 documents in both
// index forms and prints the times; the time per document should stay flat.
// Run: build/bench/bench_projectindex
#include "framework/pmdoctemplate.h"
#include "framework/pmproject.h"
#include "framework/pmprojman.h"
#include "workspace/pmtextfolder.h"
#include "workspace/pmtextnote.h"

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdio>

namespace
{
double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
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
        doc->SetParent(parent);
    }
    bool ok = project->DoSaveIndex(path, true, true);
    project->SetModified(false);
    project->Close();
    return ok;
}

double Run(pmProjectManager& manager, const wxString& path, long count, int form)
{
    if (!Generate(manager, path, count, form))
        return -1;
    auto start = std::chrono::steady_clock::now();
    pmProject* project = manager.Open(path, false);
    if (!project)
        return -1;
    project->DoSaveIndex(path, true, true);
    project->SetModified(false);
    project->Close();
    return Seconds(start);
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
    int status = 0;
    for (int form : {1, 2})
    {
        double small = 0, large = 0;
        for (int round = 0; round < 3; round++)
        {
            double a = Run(manager, folder + wxT("/small.qsx"), 1000, form);
            double b = Run(manager, folder + wxT("/large.qsx"), 10000, form);
            if (a < 0 || b < 0)
                return 1;
            small = round == 0 || a < small ? a : small;
            large = round == 0 || b < large ? b : large;
        }
        double ratio = large / small;
        std::printf("%s index: open+save 1,000 docs %.4f s, 10,000 docs %.4f s, ratio %.2f %s\n",
                    form == 1 ? "binary" : "XML", small, large, ratio,
                    ratio <= 12.0 ? "(linear)" : "(TOO SLOW)");
        if (ratio > 12.0)
            status = 1;
    }
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    return status;
}
