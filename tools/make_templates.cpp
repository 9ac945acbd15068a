// Writes the templates that come with Quillstack through the help project's
// own API: the project template "Help Book.htb" (exported as the Export
// Project Template command exports one) and the page template
// "Topic Page.htd". Run once and commit the result:
//   build/tools/make_templates resources/Templates

#include "projectmaker.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/init.h>

namespace
{
// qsAddPageList walks this table from top to bottom and looks up each parent by file name among
// the pages already made, so a parent's row must come before its children's: "getting-started"
// precedes "installing". An empty parent hangs the page on the help root. The file names are also
// the targets in the _HREF links, so rename both together.
const qsPageSpec sm_pages[] = {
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

// Each row gives name, parameters, body and description. The body repeats the parameter names
// where they apply, as MENU does with menu and item.
const qsMacroSpec sm_macros[] = {
    {"APPNAME", "", "<B>Your Program</B>", "The name of the program this help is for"},
    {"APPVERSION", "", "1.0", "The version this help describes"},
    {"NOTE", "text", "<P><I>Note:</I> text</P>", "A note paragraph"},
    {"MENU", "menu, item", "<B>menu &gt; item</B>", "A menu command"},
    {"KEY", "keys", "<KBD>keys</KBD>", "A key or key combination"},
};

// Kept as an array, not a pointer, because main takes the text's length from sizeof.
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

// Returns the failing exit status, 1, so a caller can either return it at once or store it and
// carry on.
int Fail(const char* what)
{
    return qsToolFail("make_templates", what);
}
} // namespace

int main(int argc, char** argv)
{
    wxInitializer init(argc, argv);
    if (!init.IsOk())
        return Fail("could not initialise the toolkit");
    if (argc != 2)
        return Fail("usage: make_templates <folder>");

    // DirName treats the whole argument as a folder, so the last part of "resources/Templates"
    // isn't taken for a file name. GetPath drops any trailing separator, which is why the names
    // appended below begin with a slash.
    const wxString folder = wxFileName::DirName(wxString::FromUTF8(argv[1])).GetPath();
    // With the full flag, missing parent folders are made too and an existing folder counts as
    // success, so the tool can be run again over its earlier output.
    if (!wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return Fail("could not make the folder");
    const wxString work = wxFileName::CreateTempFileName(wxT("qs-template"));
    // CreateTempFileName leaves an empty file behind to reserve the name; it has to go before a
    // folder can take that name.
    wxRemoveFile(work);
    const wxString file = work + wxT("/helpbook.qsx");
    if (!wxFileName::Mkdir(work, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return Fail("could not make a working folder");

    int status = 0;
    {
        // Lives in its own block so that it is destroyed before the working folder holding its
        // project is removed.
        heProjectManager manager;
        pmDocumentTemplate* pageTemplate = qsPrepareManager(manager);
        // The cast gives null for a failed creation as well as for another class. The root node is
        // needed too, since top-level pages are attached to it.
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

        if (!qsAddMacros(*project, sm_macros))
            return Fail("could not write the macros");
        std::map<wxString, heTextEditorDocument*> pages;
        if (!qsAddPages(manager, pageTemplate, *project, sm_pages, pages))
            return Fail("could not write a page");
        // This key must match a file name in sm_pages: operator[] would insert a null pointer for
        // an unknown one.
        pages["welcome"]->SetDefaultPage(true);

        if (!project->Save())
            return Fail("could not write the project index");
        // From here on a failure only sets the status, so the manager is still closed, the page
        // template still written and the working folder still removed.
        if (!project->GenerateHelpFile(2, false, true, folder + wxT("/Help Book.htb")))
            status = Fail("could not write the project template");
        manager.Close(true);
    }

    // Binary mode keeps the line ends as plain newlines on Windows too.
    wxFFile page(folder + wxT("/Topic Page.htd"), wxT("wb"));
    // One is subtracted to leave out the terminating zero. Close is checked as well, because
    // buffered data may reach the disk only then.
    if (!page.IsOpened() || !page.Write(kPageTemplate, sizeof kPageTemplate - 1) || !page.Close())
        status = Fail("could not write the page template");
    wxFileName::Rmdir(work, wxPATH_RMDIR_RECURSIVE);
    return status;
}
