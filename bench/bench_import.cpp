// Import of an MS HTML Help project shaped like a generator's reference book
// (tests/help/referencebook.h), for bench/import_bench.sh:
//   bench_import make <book folder> [big|whole|quarter]
//                                         writes the book: the reference book
//                                         (120 pages of about 40 KB, 1,400
//                                         contents entries of which 1,250 lead
//                                         to anchors, 2,400 keywords), or the
//                                         big one (1,020 pages of about 16 KB,
//                                         11,450 contents entries of which
//                                         10,400 lead to anchors, 6,000
//                                         keywords); whole: the shape of
//                                         a generator's reference book of
//                                         three libraries (4,285 pages,
//                                         84,325 contents entries, 169,876
//                                         index entries, 752 pictures);
//                                         quarter: a quarter of that
//   bench_import import <book.hhp> <project folder>
//                                         imports it into a new project, saves
//                                         the project, and prints "import
//                                         <seconds>", "save <seconds>" and
//                                         "pages <count> entries <count>
//                                         keywords <count>"

#include "framework/pmdoctemplate.h"
#include "framework/pmlistof.h"
#include "help/heprojman.h"
#include "help/heindexfile.h"
#include "help/heproject.h"
#include "help/referencebook.h"
#include "help/texteditor.h"
#include "workspace/pmurl.h"

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
referencebook::Shape BigBook()
{
    referencebook::Shape shape;
    shape.pages = 1020;
    shape.anchoredEntries = 10400;
    shape.plainEntries = 29;
    shape.keywords = 6000;
    shape.pageBytes = 16 * 1024;
    return shape;
}

// A generator's reference book of three libraries' headers (4,285 pages,
// 84,325 contents entries, 169,876 index entries, 752 pictures), or the
// divisor-th part of it in the same proportions.
referencebook::Shape ReferenceBook(int divisor)
{
    referencebook::Shape shape;
    shape.pages = 4285 / divisor;
    shape.anchoredEntries = 80009 / divisor;
    shape.plainEntries = 30 / divisor;
    shape.keywords = 97072 / divisor;
    shape.keywordsShareAnchors = true;
    shape.subKeywordsEvery = 4;
    shape.subKeywords = 3;
    shape.pictures = 752 / divisor;
    shape.pageBytes = 8 * 1024;
    return shape;
}

// Documents below doc, and how many of them are pages.
void Count(pmDocument* doc, size_t& entries, size_t& pages)
{
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
    {
        ++entries;
        if (wxDynamicCast(child, heTextEditorDocument))
            ++pages;
        Count(child, entries, pages);
    }
}

int Import(const wxString& hhp, const wxString& folder)
{
    if (!wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return 1;
    heProjectManager manager;
    manager.SetAppTitle(wxT("Quillstack"));
    manager.SetProjectExtension(wxT("qsx"));
    manager.SetIOMethod(1);
    manager.AddTemplate(new pmDocumentTemplate(wxCLASSINFO(heTextEditorDocument), nullptr, wxT("HTML document"),
                                               wxT("text-editor-document"), wxT("htd"), true));
    manager.AddTemplate(new pmDocumentTemplate(wxCLASSINFO(pmURLDocument), nullptr, wxT("URL document"),
                                               wxT("url-document"), wxT("qsu"), true));
    heProject* project = wxDynamicCast(manager.New(folder + wxT("/project.qsx"), false), heProject);
    if (!project)
        return 1;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const bool imported = project->ImportFromHHP(hhp);
    const auto importEnd = Clock::now();
    project->SetModified(true);
    const bool saved = imported && project->Save();
    const auto saveEnd = Clock::now();
    std::printf("import %.3f\n", std::chrono::duration<double>(importEnd - start).count());
    std::printf("save %.3f\n", std::chrono::duration<double>(saveEnd - importEnd).count());
    size_t entries = 0;
    size_t pages = 0;
    if (project->GetHelpRootNode())
        Count(project->GetHelpRootNode(), entries, pages);
    size_t keywords = 0;
    project->GetKeywordIndex().ForEachKeyword([&keywords](const heKeywordDef&) { ++keywords; });
    std::printf("pages %zu entries %zu keywords %zu\n", pages, entries, keywords);
    return saved ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    // The allocator set as the program's main sets it.
    mallopt(M_TOP_PAD, 2 << 20);
    wxInitializer init(argc, argv);
    if (init.IsOk() && (argc == 3 || argc == 4) && std::strcmp(argv[1], "make") == 0)
    {
        const std::string kind = argc == 4 ? argv[3] : "";
        referencebook::Shape shape;
        if (kind == "big")
            shape = BigBook();
        else if (kind == "whole" || kind == "quarter")
            shape = ReferenceBook(kind == "whole" ? 1 : 4);
        else if (!kind.empty())
            return 2;
        return referencebook::Make(argv[2], shape) ? 0 : 1;
    }
    if (init.IsOk() && argc == 4 && std::strcmp(argv[1], "import") == 0)
        return Import(wxString::FromUTF8(argv[2]), wxString::FromUTF8(argv[3]));
    std::fprintf(stderr,
                 "usage: bench_import make <book folder> [big|whole|quarter] | import <book.hhp> <project folder>\n");
    return 2;
}
