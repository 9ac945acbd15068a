#ifndef QS_TOOLS_PROJECTMAKER_H
#define QS_TOOLS_PROJECTMAKER_H

// What the tools that write our sample project and templates share: a help
// project made through the project's own API, filled from tables of pages
// and macros.

#include "framework/pmdoctemplate.h"
#include "help/heprojman.h"
#include "help/heproject.h"
#include "help/texteditor.h"
#include "workspace/pmhtmldoc.h"

#include <wx/filename.h>

#include <cstdio>
#include <map>
#include <vector>

struct qsPageSpec
{
    const char* parent; // file name of the parent page, empty for the help root
    const char* file;   // page source name without ".htd"
    const char* title;
    bool folder;
    const char* body;
};

struct qsMacroSpec
{
    const char* name;
    const char* parameters;
    const char* body;
    const char* description;
};

// A keyword of the index and the pages (by file name) it leads to.
struct qsKeywordSpec
{
    const char* keyword;
    std::vector<const char*> pages;
};

// Prints "<tool>: <what>" and gives the failing exit status.
inline int qsToolFail(const char* tool, const char* what)
{
    std::fprintf(stderr, "%s: %s\n", tool, what);
    return 1;
}

// The project file's path in the folder argument names, the folder made;
// empty (and problem set) when the folder already holds the project or
// cannot be made.
inline wxString qsNewProjectFile(const char* folderArgument, const wxString& name,
                                 const char*& problem)
{
    const wxString folder = wxFileName::DirName(wxString::FromUTF8(folderArgument)).GetPath();
    const wxString file = folder + wxT("/") + name;
    problem = nullptr;
    if (wxFileExists(file))
        problem = "the folder already holds the project";
    else if (!wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        problem = "could not make the folder";
    return problem ? wxString() : file;
}

// A manager that knows the page types a help project's index names; the
// page template is returned for making pages.
inline pmDocumentTemplate* qsPrepareManager(heProjectManager& manager)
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

// Adds the macros and saves them; false when they could not be written.
template <size_t N>
bool qsAddMacros(heProject& project, const qsMacroSpec (&macros)[N])
{
    for (const qsMacroSpec& m : macros)
        project.GetMacroDb().AddMacro(new heMacroDef(m.name, m.body, m.parameters, m.description));
    return project.SaveMacros();
}

// Makes and saves the pages, parents before children, each under a readable
// source name so that pages can link to each other by name. The pages by
// file name go to pages; false when one could not be made or written.
inline bool qsAddPageList(heProjectManager& manager, pmDocumentTemplate* pageTemplate,
                          heProject& project, const qsPageSpec* specs, size_t count,
                          std::map<wxString, heTextEditorDocument*>& pages)
{
    for (const qsPageSpec* p = specs; p != specs + count; ++p)
    {
        pmDocument* parent = project.GetHelpRootNode();
        if (*p->parent)
            parent = pages[p->parent];
        auto* page = wxDynamicCast(manager.CreateNewDocument(wxString::FromUTF8(p->title),
                                                             pageTemplate, parent, nullptr,
                                                             wxEmptyString),
                                   heTextEditorDocument);
        if (!page)
            return false;
        if (wxFileExists(page->GetFullPath()))
            wxRemoveFile(page->GetFullPath());
        page->SetFilename(wxString::FromUTF8(p->file) + wxT(".htd"));
        page->SetText(wxString::FromUTF8(p->body));
        page->SetFolder(p->folder);
        page->SetLoaded(true);
        page->SetModified(true);
        if (!page->Save())
            return false;
        pages[p->file] = page;
    }
    return true;
}

template <size_t N>
bool qsAddPages(heProjectManager& manager, pmDocumentTemplate* pageTemplate, heProject& project,
                const qsPageSpec (&specs)[N], std::map<wxString, heTextEditorDocument*>& pages)
{
    return qsAddPageList(manager, pageTemplate, project, specs, N, pages);
}

// Fills the keyword index from the table and writes it; false when a
// keyword names a page that was not made or the index could not be written.
template <size_t N>
bool qsWriteKeywords(heProject& project, const qsKeywordSpec (&keywords)[N],
                     std::map<wxString, heTextEditorDocument*>& pages)
{
    heIndexFile& index = project.GetKeywordIndex();
    for (const qsKeywordSpec& k : keywords)
    {
        auto* keyword = new heKeywordDef(wxString::FromUTF8(k.keyword));
        index.AddKeyword(keyword);
        for (const char* name : k.pages)
        {
            heTextEditorDocument* page = pages[name];
            if (!page)
                return false;
            keyword->AddURL(page->GetName(), page->GetRelativeOutputHtmlFilename(true));
        }
    }
    return index.SaveFile(project.GetKeywordIndexFilename(), project.GetKeywordIndexEncoding(),
                          project.GetCHMContentsEncoding());
}

#endif
