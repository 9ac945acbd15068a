// Writes the sample help project "Taletracks" (help for a made-up program
// for writing and tracking stories) through the help project's own API, so
// that its index, page sources, macros and keyword index are in our formats.
// Run once and commit the result:
//   build/tools/make_taletracks resources/Samples/Taletracks
// The folder must not hold a project yet.

#include "projectmaker.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>
#include <map>

namespace
{
// Links between pages go through the built-in _HREF, so they work in the
// multi-file books and inside the single file alike.
const qsPageSpec sm_pages[] = {
    {"", "welcome", "Welcome to Taletracks", false,
     "<P><IMG SRC=\"images/taletracks.png\" WIDTH=\"32\" HEIGHT=\"32\" ALT=\"Taletracks\"></P>\n"
     "<P>APPNAME APPVERSION helps you write stories and keep track of them: chapters and\n"
     "scenes, the people in them, when things happen, and how far along you are.</P>\n"
     "<UL>\n"
     "<LI>_HREF(getting-started,Getting started) with your first story</LI>\n"
     "<LI>_HREF(writing,Writing) chapters, characters and timelines</LI>\n"
     "<LI>_HREF(tracking,Tracking) goals and revisions</LI>\n"
     "<LI>_HREF(shortcuts,Keyboard shortcuts)</LI>\n"
     "</UL>\n"},
    {"", "getting-started", "Getting Started", true,
     "<P>This part takes you from installing APPNAME to a first story with one chapter.</P>\n"},
    {"getting-started", "installing", "Installing Taletracks", false,
     "<P>Unpack the archive into a folder of your choice and start APPNAME from there.\n"
     "APPNAME APPVERSION keeps its settings in your home folder.</P>\n"
     "TIP(You can keep several story collections side by side: each is a folder of its own.)\n"},
    {"getting-started", "first-story", "Your First Story", false,
     "<P>Choose MENU(File,New Story) and give the story a name. APPNAME makes the first\n"
     "chapter for you; type away, and save with KEY(Ctrl+S).</P>\n"
     "<P>Next, read about _HREF(writing-chapters,chapters and scenes).</P>\n"},
    {"", "writing", "Writing", true,
     "<P>A story in APPNAME is a list of chapters; each chapter holds scenes. Characters and\n"
     "the timeline are kept beside the text.</P>\n"},
    {"writing", "writing-chapters", "Chapters and Scenes", false,
     "<P>Add a chapter with MENU(Story,New Chapter) and a scene inside it with KEY(Ctrl+Enter).\n"
     "Drag chapters and scenes in the outline to reorder them.</P>\n"
     "TIP(A scene can be marked as a draft: drafts are left out of the word count.)\n"},
    {"writing", "writing-characters", "Characters", false,
     "<P>Every character has a card with a name, a short description and the scenes where\n"
     "they appear. Open the cards with MENU(Story,Characters).</P>\n"},
    {"writing", "writing-timeline", "Story Timeline", false,
     "<P>The timeline shows scenes in the order they happen, which need not be the order\n"
     "in which they are told. Give a scene a date in its properties to place it.</P>\n"},
    {"", "tracking", "Tracking", true,
     "<P>APPNAME counts words as you write and remembers every saved version.</P>\n"},
    {"tracking", "tracking-goals", "Progress Goals", false,
     "<P>Set a daily goal with MENU(Tracking,Goals). The status bar shows the words written\n"
     "today against the goal.</P>\n"
     "TIP(Goals are per story, so a short story and a novel can move at their own pace.)\n"},
    {"tracking", "tracking-revisions", "Revision History", false,
     "<P>Each save keeps a revision. MENU(Tracking,Compare Revisions) shows what changed\n"
     "between two of them, and any revision can be restored.</P>\n"},
    {"", "shortcuts", "Keyboard Shortcuts", false,
     "<TABLE BORDER=\"1\" CELLPADDING=\"3\">\n"
     "<TR><TD>KEY(Ctrl+N)</TD><TD>New story</TD></TR>\n"
     "<TR><TD>KEY(Ctrl+S)</TD><TD>Save</TD></TR>\n"
     "<TR><TD>KEY(Ctrl+Enter)</TD><TD>New scene</TD></TR>\n"
     "<TR><TD>KEY(F7)</TD><TD>Word count</TD></TR>\n"
     "</TABLE>\n"},
};

const qsMacroSpec sm_macros[] = {
    {"APPNAME", "", "<B>Taletracks</B>", "The program's name"},
    {"APPVERSION", "", "2.1", "The version this help describes"},
    {"TIP", "text", "<P CLASS=\"tip\"><I>Tip:</I> text</P>", "A tip paragraph"},
    {"MENU", "menu, item", "<B>menu &gt; item</B>", "A menu command"},
    {"KEY", "keys", "<KBD>keys</KBD>", "A key or key combination"},
};

struct KeywordSpec
{
    const char* keyword;
    const char* pages[2];
};

const KeywordSpec sm_keywords[] = {
    {"characters", {"writing-characters", nullptr}},
    {"chapters", {"writing-chapters", nullptr}},
    {"goals", {"tracking-goals", nullptr}},
    {"installing", {"installing", nullptr}},
    {"revisions", {"tracking-revisions", nullptr}},
    {"scenes", {"writing-chapters", "writing-timeline"}},
    {"shortcuts", {"shortcuts", nullptr}},
    {"timeline", {"writing-timeline", nullptr}},
    {"word count", {"tracking-goals", "shortcuts"}},
};

// A small book with a winding track across its cover.
bool WriteLogo(const wxString& path)
{
    const int size = 32;
    wxImage image(size, size);
    image.InitAlpha();
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            unsigned char r = 0, g = 0, b = 0, a = 0;
            const bool cover = x >= 4 && x < 28 && y >= 3 && y < 29;
            const bool pages = x >= 25 && x < 28 && y >= 5 && y < 27;
            const bool spine = x >= 4 && x < 7 && cover;
            const int track = 16 + ((x / 4) % 2 ? 3 : -3);
            if (pages)
                r = g = b = 245, a = 255;
            else if (spine)
                r = 20, g = 50, b = 110, a = 255;
            else if (cover && x >= 8 && x < 24 && y >= track - 1 && y <= track)
                r = 220, g = 60, b = 40, a = 255;
            else if (cover)
                r = 40, g = 90, b = 170, a = 255;
            image.SetRGB(x, y, r, g, b);
            image.SetAlpha(x, y, a);
        }
    }
    return wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL) &&
           image.SaveFile(path, wxBITMAP_TYPE_PNG);
}

int Fail(const char* what)
{
    return qsToolFail("make_taletracks", what);
}
} // namespace

int main(int argc, char** argv)
{
    wxInitializer init(argc, argv);
    if (!init.IsOk())
        return Fail("could not initialise the toolkit");
    if (argc != 2)
        return Fail("usage: make_taletracks <folder>");
    wxImage::AddHandler(new wxPNGHandler);

    const wxString folder = wxFileName::DirName(wxString::FromUTF8(argv[1])).GetPath();
    const wxString file = folder + wxT("/taletracks.qsx");
    if (wxFileExists(file))
        return Fail("the folder already holds the project");
    if (!wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return Fail("could not make the folder");

    int status = 0;
    {
        heProjectManager manager;
        pmDocumentTemplate* pageTemplate = qsPrepareManager(manager);
        manager.SetIOMethod(1); // the XML index form, readable in a diff
        heProject* project = wxDynamicCast(manager.New(file, false), heProject);
        if (!project || !project->GetHelpRootNode())
            return Fail("could not make the project");
        project->SetTitle(wxT("Taletracks Help"));
        project->SetAuthor(wxT("The Quillstack developers"));
        project->SetDescription(wxT("Sample help book for Taletracks, a program for writing stories"));
        project->SetHTMLEncoding(wxT("utf-8"));
        project->m_usePageHeaderFooter = true;
        project->m_documentHeaderHTML =
            wxT("<HTML><HEAD><TITLE>%TITLE%</TITLE></HEAD>\n<BODY>\n");

        if (!qsAddMacros(*project, sm_macros))
            return Fail("could not write the macros");
        std::map<wxString, heTextEditorDocument*> pages;
        if (!qsAddPages(manager, pageTemplate, *project, sm_pages, pages))
            return Fail("could not write a page");
        pages["welcome"]->SetDefaultPage(true);

        if (!WriteLogo(folder + wxT("/images/taletracks.png")))
            return Fail("could not write the picture");

        heIndexFile& index = project->GetKeywordIndex();
        for (const KeywordSpec& k : sm_keywords)
        {
            auto* keyword = new heKeywordDef(wxString::FromUTF8(k.keyword));
            for (const char* name : k.pages)
            {
                if (!name)
                    continue;
                heTextEditorDocument* page = pages[name];
                keyword->AddURL(page->GetName(), page->GetRelativeOutputHtmlFilename(true));
            }
            index.AddKeyword(keyword);
        }
        if (!index.SaveFile(project->GetKeywordIndexFilename(), project->GetKeywordIndexEncoding(),
                            project->GetCHMContentsEncoding()))
            return Fail("could not write the keyword index");

        if (!project->Save())
            status = Fail("could not write the project index");
        manager.Close(true);
    }
    return status;
}
