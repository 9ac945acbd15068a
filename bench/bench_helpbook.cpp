// Writes a synthetic help project for bench/helpbook_bench.sh, which times
// the program's batch rebuild with the book on it against Debian's gpp:
//   bench_helpbook <folder> <pages> [flat]
// The pages lie in folders of 50, or with "flat" all side by side at the top
// level, where a walk that looks for a page among its siblings costs most.
// The project goes through our own API; "all.txt" beside it holds the same
// page bytes as one file for gpp.

#include "framework/pmdoctemplate.h"
#include "help/heprojman.h"
#include "help/heproject.h"
#include "help/macrodb.h"
#include "help/texteditor.h"
#include "workspace/pmhtmldoc.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
const int sm_macroCount = 40;
const int sm_pagesPerFolder = 50;

pmDocumentTemplate* RegisterTemplates(heProjectManager& manager)
{
    manager.SetAppTitle(wxT("Quillstack"));
    manager.SetProjectExtension(wxT("qsx"));
    auto* pageTemplate = new pmDocumentTemplate(wxCLASSINFO(heTextEditorDocument), nullptr,
                                                wxT("HTML document"), wxT("text-editor-document"),
                                                wxT("htd"), true);
    manager.AddTemplate(pageTemplate);
    manager.AddTemplate(new pmDocumentTemplate(wxCLASSINFO(pmHTMLDocument), nullptr,
                                               wxT("HTML information document"),
                                               wxT("html-document"), wxT("htn"), false));
    return pageTemplate;
}

// About 4 KB of text that calls the macros, links to its neighbours and
// carries a few conditionals; every hundredth page also calls a macro no
// other page calls.
wxString PageBody(int n, int pages)
{
    wxString body;
    if (n % 100 == 0)
        body << wxT("<P>RARE</P>\n");
    int k = 0;
    while (body.length() < 4000)
    {
        const int a = (n * 7 + k) % sm_macroCount;
        const int b = (n * 13 + k * 3) % sm_macroCount;
        body << wxString::Format(wxT("<P>Paragraph %d of page %d: NAME%d and TERM%d(first %d, second NAME%d) "),
                                 k, n, a, b, k, b)
             << wxT("with plain words that need no expansion at all, as most text in a help page.</P>\n");
        if (k % 3 == 0)
            body << wxString::Format(wxT("<P>See _HREF(page-%05d,the page after) for more.</P>\n"),
                                     (n + 1) % pages);
        if (k % 4 == 1)
            body << wxT("#ifdef _FORMAT_WXHTML\n<P>In the book.</P>\n#else\n<P>Elsewhere.</P>\n#endif\n");
        ++k;
    }
    return body;
}

int Make(const wxString& folder, int pages, bool flat)
{
    if (!wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return 1;
    const wxString file = folder + wxT("/project.qsx");
    heProjectManager manager;
    manager.SetIOMethod(1);
    pmDocumentTemplate* pageTemplate = RegisterTemplates(manager);
    heProject* project = wxDynamicCast(manager.New(file, false), heProject);
    if (!project || !project->GetHelpRootNode())
        return 1;
    project->m_usePageHeaderFooter = true;
    for (int i = 0; i < sm_macroCount; ++i)
    {
        project->GetMacroDb().AddMacro(
            new heMacroDef(wxString::Format(wxT("NAME%d"), i), wxString::Format(wxT("<B>Name %d</B>"), i)));
        project->GetMacroDb().AddMacro(new heMacroDef(wxString::Format(wxT("TERM%d"), i),
                                                      wxString::Format(wxT("<I class=\"t%d\">a</I> and b"), i),
                                                      wxT("a, b")));
    }
    project->GetMacroDb().AddMacro(new heMacroDef(wxT("RARE"), wxT("<B>Selten</B>")));
    if (!project->SaveMacros())
        return 1;

    // gpp gets the macro header, then each page framed as our temporary
    // input files frame it, in one file.
    wxString all = project->GetMacroDb().GetMacroHeaderText(project->GetQuoteSymbol());
    pmDocument* folderPage = nullptr;
    for (int n = 0; n < pages; ++n)
    {
        if (flat)
            folderPage = project->GetHelpRootNode();
        else if (n % sm_pagesPerFolder == 0)
        {
            folderPage = manager.CreateNewDocument(wxString::Format(wxT("Part %d"), n / sm_pagesPerFolder),
                                                   pageTemplate, project->GetHelpRootNode(), nullptr,
                                                   wxEmptyString);
            if (!folderPage)
                return 1;
        }
        auto* page = wxDynamicCast(manager.CreateNewDocument(wxString::Format(wxT("Page %d"), n),
                                                             pageTemplate, folderPage, nullptr,
                                                             wxEmptyString),
                                   heTextEditorDocument);
        if (!page)
            return 1;
        // A new page may or may not have written an empty file of its own name.
        if (wxFileExists(page->GetFullPath()))
            wxRemoveFile(page->GetFullPath());
        page->SetFilename(wxString::Format(wxT("page-%05d.htd"), n));
        wxString body = PageBody(n, pages);
        page->SetText(body);
        page->SetLoaded(true);
        page->SetModified(true);
        if (!page->Save())
            return 1;
        all << project->GetPageHeader() << body << project->GetPageFooter();
    }
    if (!project->Save())
        return 1;
    manager.Close(true);

    wxFFile gppInput(folder + wxT("/all.txt"), wxT("wb"));
    return gppInput.IsOpened() && gppInput.Write(all, wxConvUTF8) && gppInput.Close() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init(argc, argv);
    const bool flat = argc == 4 && std::strcmp(argv[3], "flat") == 0;
    if (!init.IsOk() || (argc != 3 && !flat) || std::atoi(argv[2]) <= 0)
    {
        std::fprintf(stderr, "usage: bench_helpbook <folder> <pages> [flat]\n");
        return 2;
    }
    return Make(wxString::FromUTF8(argv[1]), std::atoi(argv[2]), flat);
}
