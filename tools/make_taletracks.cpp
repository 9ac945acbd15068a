// Writes the sample help project "Taletracks" (help for a made-up program
// for writing and tracking stories) through the help project's own API, so
// that its index, page sources, macros and keyword index are in our formats.
// Run once and commit the result:
//   build/tools/make_taletracks resources/Samples/Taletracks
// The folder must not hold a project yet.

#include "projectmaker.h"

#include "workspace/pmimage.h"
#include "workspace/pmtextnote.h"
#include "workspace/pmurl.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>

#include <algorithm>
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

// The second string names the parameters, and the body repeats those names where the arguments go:
// MENU(File,New Story) stands for a bold "File > New Story". The page texts above and the notes
// under Resources use these names, so a renamed macro must be changed there too.
const qsMacroSpec sm_macros[] = {
    {"APPNAME", "", "<B>Taletracks</B>", "The program's name"},
    {"APPVERSION", "", "2.1", "The version this help describes"},
    {"TIP", "text", "<P CLASS=\"tip\"><I>Tip:</I> text</P>", "A tip paragraph"},
    {"MENU", "menu, item", "<B>menu &gt; item</B>", "A menu command"},
    {"KEY", "keys", "<KBD>keys</KBD>", "A key or key combination"},
};

// Each keyword lists the names of the pages it leads to, as given in the second column of
// sm_pages. A page that is renamed there must be renamed here as well.
const qsKeywordSpec sm_keywords[] = {
    {"characters", {"writing-characters"}},
    {"chapters", {"writing-chapters"}},
    {"goals", {"tracking-goals"}},
    {"installing", {"installing"}},
    {"revisions", {"tracking-revisions"}},
    {"scenes", {"writing-chapters", "writing-timeline"}},
    {"shortcuts", {"shortcuts"}},
    {"timeline", {"writing-timeline"}},
    {"word count", {"tracking-goals", "shortcuts"}},
};

// A small book with a winding track across its cover.
bool WriteLogo(const wxString& path)
{
    // The same size as the welcome page states for this picture. The book takes up x 4 to 27 and y
    // 3 to 28; the pixels around it get alpha 0 and stay transparent.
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
            // The track changes height every four pixels: x 8 to 11 gives 16 - 3 = 13, x 12 to 15
            // gives 19, and so on. As it is two pixels thick, it fills rows 12 and 13, then rows
            // 18 and 19.
            const int track = 16 + ((x / 4) % 2 ? 3 : -3);
            // The order of the tests matters, since the pages, the spine and the track all lie
            // inside the cover, which has to come last. In each branch the comma joins the
            // assignments into one statement, so the alpha is set under the same condition as the
            // colour.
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
    // SaveFile does not make folders, so the one for the picture is made first, with its missing
    // parents; one that is there already is no failure. AddResourceNotes puts its sketch into the
    // same "images" folder, and main calls it after this.
    return wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL) &&
           image.SaveFile(path, wxBITMAP_TYPE_PNG);
}

// A sketch of the program's outline window: a title bar, the outline on
// the left and lines of text on the right.
wxImage DrawOutlineSketch()
{
    const int width = 200, height = 140;
    wxImage image(width, height);
    // Paints from (x0, y0) up to but not including (x1, y1), so neighbouring areas can share a
    // coordinate without overlapping. Nothing is clipped: callers must stay within the image.
    auto fill = [&](int x0, int y0, int x1, int y1, unsigned char r, unsigned char g,
                    unsigned char b) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                image.SetRGB(x, y, r, g, b);
    };
    // Later areas cover earlier ones. The second fill is one pixel smaller on each side, and what
    // remains of the first is the window's border.
    fill(0, 0, width, height, 120, 120, 120);
    fill(1, 1, width - 1, height - 1, 250, 250, 250);
    fill(1, 1, width - 1, 16, 40, 90, 170);
    fill(1, 16, 60, height - 1, 232, 236, 242);
    fill(60, 16, 61, height - 1, 180, 180, 180);
    for (int row = 0; row < 8; ++row)
    {
        // Rows 0, 3 and 6 start at x 6 like chapters, the others at x 14 like the scenes in them.
        // The right end alternates between 52 and 44, inside the pane that stops at 60.
        const int indent = row % 3 == 0 ? 6 : 14;
        fill(indent, 24 + row * 13, 52 - (row % 2) * 8, 29 + row * 13, 90, 100, 120);
    }
    // The right ends run through 190, 176, 162 and 148 and then start over, like the ragged edge
    // of real text. The last line ends at y 127, above the border.
    for (int line = 0; line < 10; ++line)
        fill(68, 24 + line * 11, width - 10 - (line % 4) * 14, 28 + line * 11, 60, 60, 60);
    // Lies on the title bar, so it has to be painted after it.
    fill(width - 48, 3, width - 6, 13, 220, 60, 40);
    return image;
}

// Renames a new note's file to a readable name, so the sample reads well
// in a listing; the file is written under it by the next save.
void UseReadableName(pmDocument* doc, const wxString& name)
{
    // Comes before SetFilename, while the document still gives the path of its first file;
    // otherwise that file would stay behind under the old name.
    if (wxFileExists(doc->GetFullPath()))
        wxRemoveFile(doc->GetFullPath());
    doc->SetFilename(name);
    // Saving the new note let go of its content; what is set next is whole.
    doc->SetLoaded(true);
}

// Gives null when no template of that type is registered. The new note still has the file name the
// manager chose, which is why the callers go on to UseReadableName.
pmDocument* MakeNote(heProjectManager& manager, const wxString& typeName, const wxString& title,
                     pmDocument* parent)
{
    pmDocumentTemplate* temp = manager.FindTemplateByType(typeName);
    return temp ? manager.CreateNewDocument(title, temp, parent, nullptr, wxEmptyString) : nullptr;
}

// One note of every kind under "Resources", so a newcomer meets each.
bool AddResourceNotes(heProjectManager& manager, heProject& project, const wxString& folder)
{
    pmDocument* resources = project.GetResourceRootNode();
    if (!resources)
        return false;

    // wxDynamicCast gives null for a null pointer as well as for a note of another class, so the
    // one test below covers both. The other notes are made in the same way.
    auto* text = wxDynamicCast(MakeNote(manager, wxT("text-document"), wxT("Notes for Writers"),
                                        resources),
                               pmTextNoteDocument);
    if (!text)
        return false;
    // The order matters for each note saved here: rename, set the content, mark it as modified,
    // then save. UseReadableName has removed the first file, so it is this later Save that puts
    // the note on disk under its new name.
    UseReadableName(text, wxT("writers-notes.txt"));
    text->SetText(wxT("Notes for the writers of this book; they are not part of the help.\n\n"
                      "- Speak to the reader as \"you\".\n"
                      "- Menu commands go through MENU(menu, item), keys through KEY(keys).\n"
                      "- A folder page says in one sentence what its pages cover.\n"));
    text->SetModified(true);
    if (!text->Save())
        return false;

    auto* html = wxDynamicCast(MakeNote(manager, wxT("html-document"), wxT("Release Checklist"),
                                        resources),
                               pmHTMLDocument);
    if (!html)
        return false;
    UseReadableName(html, wxT("release-checklist.htn"));
    html->SetText(wxT("<HTML><BODY>\n<H3>Before a release</H3>\n<UL>\n"
                      "<LI>Check APPVERSION in the project's macros.</LI>\n"
                      "<LI>Rebuild every page and read the ones that changed.</LI>\n"
                      "<LI>Generate the help book and open it once.</LI>\n"
                      "</UL>\n</BODY></HTML>\n"));
    html->SetModified(true);
    if (!html->Save())
        return false;

    auto* picture = wxDynamicCast(MakeNote(manager, wxT("image-document"),
                                           wxT("Outline Window Sketch"), resources),
                                  pmImageNoteDocument);
    if (!picture)
        return false;
    // The name is relative to the project folder and must match the path the sketch is saved to
    // just below.
    UseReadableName(picture, wxT("images/outline-window.png"));
    wxImage sketch = DrawOutlineSketch();
    if (!sketch.SaveFile(folder + wxT("/images/outline-window.png"), wxBITMAP_TYPE_PNG))
        return false;
    // The preview the note shows in lists, as the program makes it.
    const wxSize size = manager.GetPreviewSize();
    // The smaller of the two ratios keeps the picture's proportions, and 1.0 keeps it from being
    // enlarged. For the 200 by 140 sketch, a preview size of 100 by 100 gives the smaller of 0.5
    // and 0.71, and so a preview of 100 by 70.
    const double factor = std::min(1.0, std::min(double(size.x) / sketch.GetWidth(),
                                                 double(size.y) / sketch.GetHeight()));
    // At least one pixel each way, since a very small factor would round a side down to 0, which
    // Scale does not accept.
    wxImage preview = sketch.Scale(std::max(1, int(sketch.GetWidth() * factor)),
                                   std::max(1, int(sketch.GetHeight() * factor)));
    // JPEG quality on a scale from 0 to 100; it must be set before SaveFile, which reads it.
    preview.SetOption(wxIMAGE_OPTION_QUALITY, 60);
    if (!preview.SaveFile(picture->GetPreviewFilename(), wxBITMAP_TYPE_JPEG))
        return false;
    // Unlike the other notes this one is not saved through Save: the picture and its preview were
    // both written directly above, so no change is left pending.
    picture->SetModified(false);

    auto* link = wxDynamicCast(MakeNote(manager, wxT("url-document"), wxT("Taletracks Web Site"),
                                        resources),
                               pmURLDocument);
    if (!link)
        return false;
    UseReadableName(link, wxT("web-site.prl"));
    link->SetURL(wxT("https://taletracks.example.org/"));
    link->SetText(wxT("Where Taletracks and its news are published."));
    link->SetModified(true);
    return link->Save();
}

// The value is handed on as the exit status of the program, so main can report and leave in one
// statement.
int Fail(const char* what)
{
    return qsToolFail("make_taletracks", what);
}
} // namespace

int main(int argc, char** argv)
{
    // Declared first so that it is destroyed last, after the manager and its documents, which need
    // the toolkit while they are being closed.
    wxInitializer init(argc, argv);
    if (!init.IsOk())
        return Fail("could not initialise the toolkit");
    if (argc != 2)
        return Fail("usage: make_taletracks <folder>");
    // The toolkit's start does not register these formats. PNG is needed for the logo and the
    // sketch, JPEG for the preview, and SaveFile fails for a format without a handler. wxImage
    // takes ownership of the handlers.
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);

    const char* problem = nullptr;
    // The outcome comes back through problem: it stays null when the file name can be used, and
    // otherwise holds the text to report.
    const wxString file = qsNewProjectFile(argv[1], wxT("taletracks.qsx"), problem);
    if (problem)
        return Fail(problem);
    const wxString folder = wxPathOnly(file);

    int status = 0;
    {
        heProjectManager manager;
        pmDocumentTemplate* pageTemplate = qsPrepareManager(manager);
        // The type names given here are what MakeNote looks up, so they must match the strings in
        // AddResourceNotes, and the templates must be in place before it runs. "html-document" is
        // not among them and has to be known to the manager already.
        manager.AddTemplate(new pmTextNoteTemplate(wxCLASSINFO(pmTextNoteDocument), nullptr,
                                                   wxT("Text document"), wxT("text-document"),
                                                   wxT("txt")));
        manager.AddTemplate(new pmURLNoteTemplate(wxCLASSINFO(pmURLDocument), nullptr,
                                                  wxT("URL document"), wxT("url-document"),
                                                  wxT("qsu")));
        manager.AddTemplate(new pmImageNoteTemplate(wxCLASSINFO(pmImageNoteDocument), nullptr,
                                                    wxT("Image document"), wxT("image-document"),
                                                    wxT("qsi")));
        manager.SetIOMethod(1); // the XML index form, readable in a diff
        // The cast gives null both when no project was made and when it is of another class. The
        // help root is tested too, as the pages need a place to go.
        heProject* project = wxDynamicCast(manager.New(file, false), heProject);
        if (!project || !project->GetHelpRootNode())
            return Fail("could not make the project");
        project->SetTitle(wxT("Taletracks Help"));
        project->SetAuthor(wxT("The Quillstack developers"));
        project->SetDescription(wxT("Sample help book for Taletracks, a program for writing stories"));
        project->SetHTMLEncoding(wxT("utf-8"));
        // The texts in sm_pages are fragments without HTML or BODY tags of their own; the header
        // set here opens both.
        project->m_usePageHeaderFooter = true;
        project->m_documentHeaderHTML =
            wxT("<HTML><HEAD><TITLE>%TITLE%</TITLE></HEAD>\n<BODY>\n");

        if (!qsAddMacros(*project, sm_macros))
            return Fail("could not write the macros");
        // Filled by qsAddPages with the documents it makes, under their names from sm_pages. The
        // default page and the keyword index below are found through it, so the pages must be
        // added first.
        std::map<wxString, heTextEditorDocument*> pages;
        if (!qsAddPages(manager, pageTemplate, *project, sm_pages, pages))
            return Fail("could not write a page");
        // The lookup would insert a null pointer for a name that is not there, and the call would
        // then go through it. "welcome" must therefore stay in sm_pages.
        pages["welcome"]->SetDefaultPage(true);

        if (!WriteLogo(folder + wxT("/images/taletracks.png")))
            return Fail("could not write the picture");
        if (!AddResourceNotes(manager, *project, folder))
            return Fail("could not write the notes under Resources");

        if (!qsWriteKeywords(*project, sm_keywords, pages))
            return Fail("could not write the keyword index");

        // Comes after the pages, notes and keywords so that the index is written with all of them
        // in place. A failure only sets the status here, so the manager is still closed below.
        if (!project->Save())
            status = Fail("could not write the project index");
        manager.Close(true);
    }
    return status;
}
