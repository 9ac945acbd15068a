// The save of a help project whose pages all changed, for bench/save_bench.sh:
//   bench_save <project folder> <pages>
// makes a project of that many pages of about 2 KB each and prints, in
// seconds:
//   first <s>    the first save, every page a new file (as after an import)
//   changed <s>  the save after every page's text changed
//   floor <s>    writing the same bytes to as many new files with no flush
//                and no rename, the least any save of them costs
// A save makes each page file durable and the set whole with its index
// (pmsavecommit.cpp), which the floor does not.

#include "framework/pmdoctemplate.h"
#include "framework/pmlistof.h"
#include "help/heprojman.h"
#include "help/heproject.h"
#include "help/texteditor.h"
#include "utils/checkedcast.h"

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
} // namespace

int main(int argc, char** argv)
{
    wxInitializer init(argc, argv);
    if (!init.IsOk() || argc != 3)
    {
        std::fprintf(stderr, "usage: bench_save <project folder> <pages>\n");
        return 2;
    }
    const wxString folder = wxString::FromUTF8(argv[1]);
    const int pages = std::atoi(argv[2]);
    if (pages <= 0 || !wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return 2;
    wxLog::EnableLogging(false);

    heProjectManager manager;
    manager.SetAppTitle(wxT("Quillstack"));
    manager.SetProjectExtension(wxT("qsx"));
    pmDocumentTemplate* pageTemplate = new pmDocumentTemplate(
        wxCLASSINFO(heTextEditorDocument), nullptr, wxT("HTML document"), wxT("text-editor-document"), wxT("htd"), true);
    manager.AddTemplate(pageTemplate);
    heProject* project = pmCheckedCast<heProject>(manager.New(folder + wxT("/project.qsx"), false));
    if (!project)
        return 1;
    for (int n = 0; n < pages; ++n)
        manager.CreateNewDocument(wxString::Format(wxT("Seite %d"), n), pageTemplate, project->GetHelpRootNode(),
                                  nullptr, wxEmptyString);
    Change(project, "neu");

    auto start = std::chrono::steady_clock::now();
    if (!project->Save())
        return 1;
    std::printf("first %.3f\n", Seconds(start));

    Change(project, "geändert");
    start = std::chrono::steady_clock::now();
    if (!project->Save() || project->IsModified())
        return 1;
    std::printf("changed %.3f\n", Seconds(start));

    const std::string bytes(PageText(0, "floor").utf8_str());
    const std::string floorFolder = std::string(argv[1]) + "/floor";
    wxFileName::Mkdir(wxString::FromUTF8(floorFolder), wxS_DIR_DEFAULT, 0);
    start = std::chrono::steady_clock::now();
    for (int n = 0; n < pages; ++n)
    {
        std::ofstream out(floorFolder + "/" + std::to_string(n) + ".htd", std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    std::printf("floor %.3f\n", Seconds(start));
    return 0;
}
