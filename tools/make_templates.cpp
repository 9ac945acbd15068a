// Writes the templates that come with Quillstack through the help project's
// own API: the project template "Help Book.htb" (exported as the Export
// Project Template command exports one) and the page template
// "Topic Page.htd". Run once and commit the result:
//   build/tools/make_templates resources/Templates

#include "framework/pmdoctemplate.h"
#include "help/heprojman.h"
#include "help/heproject.h"
#include "help/texteditor.h"
#include "workspace/pmhtmldoc.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <cstdio>
#include <map>

namespace
{
struct PageSpec
{
    const char* parent; // file name of the parent page, empty for the help root
    const char* file;   // page source name without ".htd"
    const char* title;
    bool folder;
    const char* body;
};

const PageSpec sm_pages[] = {
    {"", "welcome", "Welcome", false,
     "<P>Welcome to the help of APPNAME APPVERSION.</P>\n"
     "<P>Replace this text with a few words on what APPNAME does and who it is for, then\n"
     "fill in the chapters below.</P>\n"
     "<UL>\n"
     "<LI>_HREF(getting-started,Getting started)</LI>\n"
     "<LI>_HREF(reference,Reference)</LI>\n"
     "<LI>_HREF(troubleshooting,Troubleshooting)</LI>\n"
     "</UL>\n"},
    {"", "getting-started", "Getting Started", true,
     "<P>The first steps with APPNAME, from installing it to a first result.</P>\n"},
    {"getting-started", "installing", "Installing", false,
     "<P>Describe how to install APPNAME and what it needs.</P>\n"
     "NOTE(Say where APPNAME keeps its settings, so readers can find them again.)\n"},
    {"getting-started", "first-steps", "First Steps", false,
     "<P>Walk the reader through one small task from start to end.</P>\n"
     "<OL>\n<LI>Choose MENU(File,New).</LI>\n<LI>Press KEY(Ctrl+S) to save.</LI>\n</OL>\n"},
    {"", "reference", "Reference", true,
     "<P>One page for each window, menu and option of APPNAME.</P>\n"},
    {"reference", "menus", "Menus", false,
     "<TABLE BORDER=\"1\" CELLPADDING=\"3\">\n"
     "<TR><TH>Command</TH><TH>What it does</TH></TR>\n"
     "<TR><TD>MENU(File,New)</TD><TD>Starts a new document.</TD></TR>\n"
     "</TABLE>\n"},
    {"reference", "options", "Options", false,
     "<P>List the options of APPNAME with what each of them changes.</P>\n"},
    {"", "troubleshooting", "Troubleshooting", false,
     "<P>Common problems and what to do about them.</P>\n"
     "<DL>\n<DT><B>APPNAME does not start</B></DT>\n"
     "<DD>Describe what to check first.</DD>\n</DL>\n"},
};

struct MacroSpec
{
    const char* name;
    const char* parameters;
    const char* body;
    const char* description;
};

const MacroSpec sm_macros[] = {
    {"APPNAME", "", "<B>Your Program</B>", "The name of the program this help is for"},
    {"APPVERSION", "", "1.0", "The version this help describes"},
    {"NOTE", "text", "<P><I>Note:</I> text</P>", "A note paragraph"},
    {"MENU", "menu, item", "<B>menu &gt; item</B>", "A menu command"},
    {"KEY", "keys", "<KBD>keys</KBD>", "A key or key combination"},
};

const char kPageTemplate[] =
    "<H2>_HELP_TITLE</H2>\n"
    "<P>Say in one sentence what this page helps the reader do.</P>\n"
    "<H3>Steps</H3>\n"
    "<OL>\n"
    "<LI>First step</LI>\n"
    "<LI>Second step</LI>\n"
    "</OL>\n"
    "<H3>See also</H3>\n"
    "<UL>\n"
    "<LI></LI>\n"
    "</UL>\n";

int Fail(const char* what)
{
    std::fprintf(stderr, "make_templates: %s\n", what);
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    wxInitializer init(argc, argv);
    if (!init.IsOk())
        return Fail("could not initialise the toolkit");
    if (argc != 2)
        return Fail("usage: make_templates <folder>");

    const wxString folder = wxFileName::DirName(wxString::FromUTF8(argv[1])).GetPath();
    if (!wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return Fail("could not make the folder");
    const wxString work = wxFileName::CreateTempFileName(wxT("qs-template"));
    wxRemoveFile(work);
    const wxString file = work + wxT("/helpbook.qsx");
    if (!wxFileName::Mkdir(work, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return Fail("could not make a working folder");

    int status = 0;
    {
        heProjectManager manager;
        manager.SetAppTitle(wxT("Quillstack"));
        manager.SetProjectExtension(wxT("qsx"));
        auto* pageTemplate = new pmDocumentTemplate(wxCLASSINFO(heTextEditorDocument), nullptr,
                                                    wxT("HTML document"),
                                                    wxT("text-editor-document"), wxT("htd"), true);
        manager.AddTemplate(pageTemplate);
        manager.AddTemplate(new pmDocumentTemplate(wxCLASSINFO(pmHTMLDocument), nullptr,
                                                   wxT("HTML information document"),
                                                   wxT("html-document"), wxT("htn"), false));

        heProject* project = wxDynamicCast(manager.New(file, false), heProject);
        if (!project || !project->GetHelpRootNode())
            return Fail("could not make the project");
        project->SetTitle(wxT("Help Book"));
        project->SetAuthor(wxT("The Quillstack developers"));
        project->SetDescription(wxT("A help book to fill in: a welcome page, chapters for getting "
                                    "started and for reference, a troubleshooting page, and macros "
                                    "for the program's name, menus, keys and notes."));
        project->SetHTMLEncoding(wxT("utf-8"));
        project->m_usePageHeaderFooter = true;

        for (const MacroSpec& m : sm_macros)
            project->GetMacroDb().AddMacro(new heMacroDef(m.name, m.body, m.parameters, m.description));
        if (!project->SaveMacros())
            return Fail("could not write the macros");

        std::map<wxString, heTextEditorDocument*> pages;
        for (const PageSpec& p : sm_pages)
        {
            pmDocument* parent = project->GetHelpRootNode();
            if (*p.parent)
                parent = pages[p.parent];
            auto* page = wxDynamicCast(manager.CreateNewDocument(wxString::FromUTF8(p.title),
                                                                 pageTemplate, parent, nullptr,
                                                                 wxEmptyString),
                                       heTextEditorDocument);
            if (!page)
                return Fail("could not make a page");
            // Readable source names, so that pages link to each other by name.
            wxRemoveFile(page->GetFullPath());
            page->SetFilename(wxString::FromUTF8(p.file) + wxT(".htd"));
            page->SetText(wxString::FromUTF8(p.body));
            page->SetFolder(p.folder);
            page->SetLoaded(true);
            page->SetModified(true);
            if (!page->Save())
                return Fail("could not write a page");
            pages[p.file] = page;
        }
        pages["welcome"]->SetDefaultPage(true);

        if (!project->Save())
            return Fail("could not write the project index");
        if (!project->GenerateHelpFile(2, false, true, folder + wxT("/Help Book.htb")))
            status = Fail("could not write the project template");
        manager.Close(true);
    }

    wxFFile page(folder + wxT("/Topic Page.htd"), wxT("wb"));
    if (!page.IsOpened() || !page.Write(kPageTemplate, sizeof kPageTemplate - 1) || !page.Close())
        status = Fail("could not write the page template");
    wxFileName::Rmdir(work, wxPATH_RMDIR_RECURSIVE);
    return status;
}
