// Writes Quillstack's own manual as a help project (pages in a folder per
// chapter, keywords, macros for the product's name and version) through the
// help project's own API. The build makes the application's help book from
// it with the program itself. Run once and commit the result:
//   build/tools/make_manual resources/helpbook resources/catalog/tags.txt <pictures>
// where <pictures> is a folder of window pictures the GUI tests wrote
// (build/screenshots). The folder must not hold a project yet; the writer
// edits the project in Quillstack from then on.

#include "projectmaker.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/textfile.h>

#include <map>
#include <vector>

namespace
{
// Chapters are folder pages; a dialog's page is titled with the section name
// its Help button asks for.
const qsPageSpec sm_pages[] = {
    {"", "index", "Quillstack Help", false,
     "<P><IMG SRC=\"images/main-window.png\" ALT=\"The main window with the sample project\"></P>\n"
     "<P>PRODUCT VERSION is a program for writing HTML help. A help project is a tree of pages,\n"
     "folders and resources; pages are HTML source that runs through a macro preprocessor;\n"
     "the program turns the project into a wxHTML help book, MS HTML Help project files,\n"
     "one HTML file or a PegHelp file, from its window or from the command line.</P>\n"
     "<P>This manual follows the order in which you meet the program:</P>\n"
     "<UL>\n"
     "<LI>_HREF(gettingstarted,Getting started): the welcome dialog, a new project, the main window</LI>\n"
     "<LI>_HREF(projects,Projects and documents): pages, folders and resources</LI>\n"
     "<LI>_HREF(editing,Editing pages): the editor, the catalog, links and pictures</LI>\n"
     "<LI>_HREF(macrosandkeywords,Macros and keywords)</LI>\n"
     "<LI>_HREF(generating,Generating help): the output formats and the command line</LI>\n"
     "<LI>_HREF(settings,Settings): every page of the settings dialog</LI>\n"
     "<LI>_HREF(menus,Menu reference): every command of every menu</LI>\n"
     "</UL>\n"
     "<P>The manual is itself a PRODUCT project, generated into this book when the program\n"
     "is built.</P>\n"},

    // ---- Getting started
    {"", "gettingstarted", "Getting started", true,
     "<P>This chapter takes you from the first start to a project of your own with one\n"
     "page in it.</P>\n"},
    {"gettingstarted", "welcome", "The welcome dialog", false,
     "<P>The first time PRODUCT starts it shows the welcome dialog. Its buttons are\n"
     "<B>Open sample project</B> (the sample help book Taletracks), <B>Create new\n"
     "project...</B> (the _HREF(wizardstart,New Project Wizard)), <B>Open last project</B>,\n"
     "<B>Open existing project...</B>, <B>Browse online help</B> (this manual) and\n"
     "<B>Close dialog</B>. Clear <B>Show this dialog next time</B> to start straight in the\n"
     "main window; the same choice is on the _HREF(generalsettings,General settings)\n"
     "page.</P>\n"
     "<P><IMG SRC=\"images/welcome.png\" ALT=\"The welcome dialog\"></P>\n"
     "TIP(The sample project shows every kind of page and resource. Open it and look\n"
     "around before you start your own.)\n"},
    {"gettingstarted", "wizardstart", "New Project Wizard Start Page", false,
     "<P>MENU(File,New Project...) (<KBD>Ctrl+Shift+N</KBD>) starts the New Project Wizard. On its\n"
     "first page you give:</P>\n"
     "<UL>\n"
     "<LI><B>Project name</B>: the title of the help, shown in the project tree and as the\n"
     "book title.</LI>\n"
     "<LI><B>Project filename</B>: the project file (.qsx), at first in a folder named after\n"
     "the project in your home folder. Give each project a folder of its own: pages,\n"
     "pictures and generated files are written beside the project file.</LI>\n"
     "<LI><B>Author name</B> and <B>Project description</B>, both optional.</LI>\n"
     "</UL>\n"
     "<P><IMG SRC=\"images/wizard-start.png\" ALT=\"The wizard's first page\"></P>\n"
     "<P><B>Next</B> goes to the _HREF(wizardfinish,finish page).</P>\n"},
    {"gettingstarted", "wizardfinish", "New Project Wizard Finish Page", false,
     "<P>The second page says how the project starts:</P>\n"
     "<UL>\n"
     "<LI><B>Use a template</B>: <B>Choose...</B> opens the _HREF(templateselector,template\n"
     "selector); the project starts as a copy of the template.</LI>\n"
     "<LI><B>Import HTML Help project (HHP)</B>: the project is made from an existing MS HTML\n"
     "Help project, its contents becoming the page tree and its index the keywords.</LI>\n"
     "<LI><B>Create a blank project</B>: an empty help tree.</LI>\n"
     "</UL>\n"
     "<P><IMG SRC=\"images/wizard-finish.png\" ALT=\"The wizard's second page\"></P>\n"
     "<P><B>Finish</B> writes the project file and opens the project in the main window.</P>\n"},
    {"gettingstarted", "templateselector", "Template selector dialog", false,
     "<P>The template selector lists the project templates in groups: those that come with\n"
     "PRODUCT and those you exported yourself with MENU(File,Export) &gt; <B>Export Project\n"
     "Template...</B>. Choose a group on the left and a template on the right; the preview\n"
     "shows the template's description. <B>OK</B> takes it.</P>\n"},
    {"gettingstarted", "mainwindow", "The main window", false,
     "<P><IMG SRC=\"images/main-window.png\" ALT=\"The main window\"></P>\n"
     "<P>The left side holds three tabs:</P>\n"
     "<UL>\n"
     "<LI><B>Projects</B>: the project tree. Each project has a <B>Help Files</B> branch, whose\n"
     "pages become the help, and a <B>Resources</B> branch for pictures, web links and notes\n"
     "that are not part of the help.</LI>\n"
     "<LI><B>Catalog</B>: the _HREF(inserting,element catalog), the HTML elements and macros\n"
     "you insert into pages.</LI>\n"
     "<LI><B>Search</B>: the documents the last one-off search found.</LI>\n"
     "</UL>\n"
     "<P>Below the tabs is the attribute editor: choose an element or macro, fill in its\n"
     "attributes, and insert it. The right side shows the selected document; a page shows\n"
     "the _HREF(pageeditor,page editor). The main toolbar and the formatting toolbar sit\n"
     "above; MENU(View,Show Main Toolbar) and its neighbours show and hide each part.</P>\n"},

    // ---- Projects and documents
    {"", "projects", "Projects and documents", true,
     "<P>A project is a file (.qsx) that names its documents and their order; each document\n"
     "keeps its text in a file of its own beside the project file. PRODUCT can keep several\n"
     "projects open at once (see _HREF(generalsettings,General settings)). MENU(File,Save\n"
     "Project) (<KBD>Ctrl+S</KBD>) saves the project and its documents; MENU(File,Save Project As...)\n"
     "writes a copy under a new name.</P>\n"
     "<P>While you work, PRODUCT keeps recovery copies of changed documents. After a crash it\n"
     "offers them when the project is opened again.</P>\n"},
    {"projects", "newdocument", "New document", false,
     "<P>MENU(Edit,New Document...) (<KBD>Ctrl+N</KBD>) opens the New Document dialog: choose the\n"
     "kind of document (HTML page, HTML folder, image, web link, text note, folder), its\n"
     "title and, for a page, the _HREF(pagetemplates,page template) to start from. The\n"
     "document goes below the document selected in the project tree.</P>\n"
     "<P><IMG SRC=\"images/new-document.png\" ALT=\"The New Document dialog\"></P>\n"
     "<P>MENU(Edit,New) &gt; <B>HTML Page</B> (<KBD>Ctrl+P</KBD>) makes a page at once, without the\n"
     "dialog; the other entries of that submenu make the other kinds.</P>\n"},
    {"projects", "pageproperties", "HTML page properties dialog", false,
     "<P>MENU(File,Document Properties...) (<KBD>Ctrl+Alt+Enter</KBD>) on a page shows its\n"
     "properties:</P>\n"
     "<UL>\n"
     "<LI><B>Title</B> and <B>Filename</B> of the page source (.htd); the generated page has\n"
     "the same name with .htm.</LI>\n"
     "<LI><B>Topic name</B> and <B>Identifier</B>: names for the page that programs use to\n"
     "open it in the help (the MS HTML Help alias and id headers).</LI>\n"
     "<LI><B>Show as a folder</B>: the page becomes a chapter that holds other pages.</LI>\n"
     "<LI><B>Visible in contents</B>, <B>Link contents icon to page</B>, <B>Default help file\n"
     "page</B> (the page the help opens with), <B>Use auto header and footer</B> and\n"
     "<B>Insert page break</B> (in one-file output).</LI>\n"
     "</UL>\n"
     "<P><IMG SRC=\"images/page-properties.png\" ALT=\"The page properties dialog\"></P>\n"},
    {"projects", "imageproperties", "Image document properties dialog", false,
     "<P>An image resource's properties give its title, its file and the file type it is\n"
     "saved as. Pages use image resources through the\n"
     "_HREF(imageselector,image selector).</P>\n"},
    {"projects", "resources", "Resources and notes", false,
     "<P>The <B>Resources</B> branch of a project holds what the writers need but the help\n"
     "does not show: text notes, HTML notes, pictures and web links. MENU(Edit,New) has an\n"
     "entry for each kind. A picture resource shows the picture; a web link opens in your\n"
     "browser. Documents can be dragged within the tree, and MENU(View,Undock Window) shows\n"
     "the selected document in a window of its own.</P>\n"},
    {"projects", "importing", "Importing and exporting", false,
     "<P>MENU(File,Import) brings existing material in:</P>\n"
     "<UL>\n"
     "<LI><B>Import File...</B>: a file into the selected document.</LI>\n"
     "<LI><B>Import HTML Files...</B>: every HTML file of a folder, as pages.</LI>\n"
     "<LI><B>Import Images...</B> (<KBD>Alt+M</KBD>): picture files, as image resources.</LI>\n"
     "<LI><B>Import Macros...</B>: the macros of another project.</LI>\n"
     "<LI><B>MS HTML Help Project...</B>: a new project made from an .hhp file.</LI>\n"
     "</UL>\n"
     "<P>MENU(File,Export) writes things out: <B>Export Project Template...</B> and\n"
     "<B>Export Page Template...</B> make templates of the project or of the page, and\n"
     "<B>Project as HTML Site...</B> writes the help as a web site of framed pages.</P>\n"},
    {"projects", "printing", "Printing", false,
     "<P>MENU(File,Print...) prints the selected document and the documents below it;\n"
     "MENU(File,Print Preview) shows them as they will print, and MENU(File,Page Setup...)\n"
     "sets the paper and margins.</P>\n"},

    // ---- Editing pages
    {"", "editing", "Editing pages", true,
     "<P>A page is HTML source. You type it in the page editor and insert elements, links,\n"
     "pictures and macros from the catalog, the Insert menu and the formatting toolbar.</P>\n"},
    {"editing", "pageeditor", "The page editor", false,
     "<P><IMG SRC=\"images/page-editor.png\" ALT=\"The page editor\"></P>\n"
     "<P>A page has three tabs: <B>Edit</B> (<KBD>F2</KBD>) with the HTML source, coloured;\n"
     "<B>Preview</B> (<KBD>F3</KBD>) with the page as the help will show it; and <B>Raw HTML</B>\n"
     "(<KBD>F4</KBD>) with the HTML after the preprocessor and the project's header and footer.\n"
     "MENU(Edit,Word Wrap) wraps long lines. MENU(Edit,Autocomplete) (<KBD>Alt+Enter</KBD>) looks\n"
     "up the element whose name you just typed. MENU(Edit,HTML Folder) turns a page into a\n"
     "chapter and back.</P>\n"
     "<P>MENU(Edit,Undo) (<KBD>Ctrl+Z</KBD>) and MENU(Edit,Redo) (<KBD>Ctrl+Y</KBD>) work on the text;\n"
     "MENU(Edit,Copy), MENU(Edit,Cut) and MENU(Edit,Paste) on the text or, in the project\n"
     "tree, on whole documents; MENU(Edit,Paste New Document) (<KBD>Alt+V</KBD>) makes a new\n"
     "document of what the clipboard holds. MENU(Edit,Edit Title) (<KBD>Ctrl+T</KBD>) renames the\n"
     "selected document and MENU(Edit,Delete Document) deletes it, after asking.</P>\n"
     "<P>MENU(View,Previous Document) (<KBD>Alt+Up</KBD>) and MENU(View,Next Document)\n"
     "(<KBD>Alt+Down</KBD>) step through the project.</P>\n"},
    {"editing", "inserting", "Inserting elements and macros", false,
     "<P><IMG SRC=\"images/catalog.png\" ALT=\"The catalog tab\"></P>\n"
     "<P>The <B>Catalog</B> tab lists the HTML elements in groups and the project's macros.\n"
     "Double-click an entry to insert it at the cursor with its usual attributes. A single\n"
     "click puts it in the attribute editor below: tick the attributes you want, fill in\n"
     "their values and press the insert button beside the element's name.\n"
     "The same elements are in the _HREF(insertmenu,Insert menu), and the common ones on the\n"
     "formatting toolbar.</P>\n"
     "<P>To add a <B>link</B> to another page, choose <B>Link</B> in the catalog's\n"
     "<B>Links and images</B> group, or MENU(Insert,URL...), which opens the\n"
     "_HREF(urlselector,URL selector). To add a <B>picture</B>, import it first as an image\n"
     "resource, then choose <B>Image</B> in the catalog or MENU(Insert,Image Resource...),\n"
     "which opens the _HREF(imageselector,image selector). MENU(Insert,Color...) inserts a\n"
     "colour as six hexadecimal digits.</P>\n"
     "<P>The catalog itself is yours to change: see _HREF(elementsettings,Element\n"
     "settings).</P>\n"},
    {"editing", "urlselector", "URL selector dialog", false,
     "<P>The URL selector lists the project's pages and resources. Choose a page, and\n"
     "optionally a <B>Fragment</B> (a named place in it); the link is written relative to the\n"
     "page you are editing. <B>OK</B> inserts it.</P>\n"
     "<P><IMG SRC=\"images/link-picker.png\" ALT=\"The URL selector\"></P>\n"},
    {"editing", "imageselector", "Image selector dialog", false,
     "<P>The image selector lists the project's image resources and previews the one you\n"
     "choose. Add pictures to the list with <B>Add</B> or all of a folder with <B>Add all</B>,\n"
     "and remove them again with <B>Remove</B>; <B>OK</B> inserts them into the page.</P>\n"
     "<P><IMG SRC=\"images/image-picker.png\" ALT=\"The image selector\"></P>\n"},
    {"editing", "finding", "Finding and replacing", false,
     "<P>MENU(Find,Find...) (<KBD>Ctrl+F</KBD>) finds text one match at a time in the page you are\n"
     "editing; MENU(Find,Replace...) (<KBD>Ctrl+R</KBD>) replaces text throughout the selected\n"
     "project. MENU(Find,One-Off Search) lists every document that matches in the\n"
     "<B>Search</B> tab; MENU(Find,Search Next), MENU(Find,Search Previous),\n"
     "MENU(Find,Search First) and MENU(Find,Search Last) then step through them.</P>\n"
     "<P><IMG SRC=\"images/find.png\" ALT=\"The find dialog\"></P>\n"},
    {"editing", "pagetemplates", "Page templates", false,
     "<P>A page template is the text a new page starts with. PRODUCT comes with\n"
     "<B>Topic Page</B>; MENU(File,Export) &gt; <B>Export Page Template...</B> makes one of\n"
     "the selected page. The New Document dialog offers them when\n"
     "_HREF(generalsettings,General settings) ask for it.</P>\n"},
    {"editing", "encodings", "Encodings dialog", false,
     "<P>The encodings dialog says how the help files are written: the <B>HTML encoding</B>\n"
     "of the generated pages, and the <B>CHM contents file encoding</B> and <B>language</B>\n"
     "of the MS HTML Help contents and index files. Choose the encoding of the language your\n"
     "help is written in; utf-8 suits most.</P>\n"},

    // ---- Macros and keywords
    {"", "macrosandkeywords", "Macros and keywords", true,
     "<P>Macros keep repeated text in one place; keywords make the help's index.</P>\n"},
    {"macrosandkeywords", "macros", "Macros and the preprocessor", false,
     "<P>Before a page becomes HTML it runs through PRODUCT's macro preprocessor. A macro\n"
     "has a name, optional parameters and a body; wherever the name appears in a page, the\n"
     "body takes its place, the parameters filled in. This manual uses macros for the\n"
     "product's name and version, menu commands and keys.</P>\n"
     "<P>Define macros on the _HREF(macrosettings,Macros) page of the settings dialog; they\n"
     "are kept in the project's macros.db and written to macros.h for the preprocessor.\n"
     "Lines starting with #define, #ifdef and #endif work in pages too. PRODUCT defines\n"
     "some macros itself for each page, such as the page title, the help file name and the\n"
     "files of the previous and next pages, which the page header uses for its links.</P>\n"
     "<P>The preprocessor can be turned off, or given options of its own, on the\n"
     "_HREF(projectsettings,Project) page.</P>\n"},
    {"macrosandkeywords", "keywords", "The keyword index", false,
     "<P>The keyword index is the list of words a reader looks up. Each keyword leads to one\n"
     "or more pages. Edit it on the _HREF(indexsettings,Index) page of the settings dialog\n"
     "(MENU(File,Project Properties...)): <B>Add...</B> a keyword, then <B>Add URL...</B> to\n"
     "choose the pages it leads to. <B>Add all titles</B> makes a keyword of every page\n"
     "title.</P>\n"
     "<P>The index goes into the wxHTML help book and into the MS HTML Help index file\n"
     "(.hhk).</P>\n"},

    // ---- Generating help
    {"", "generating", "Generating help", true,
     "<P>The Tools menu turns the selected project into help. Every page is brought up to\n"
     "date first: its source runs through the preprocessor and is written as an .htm file\n"
     "beside the project file.</P>\n"
     "<P><IMG SRC=\"images/generation-results.png\" ALT=\"The generation results\"></P>\n"
     "<P>A progress window shows how far generation has gone; when pages have problems\n"
     "(a link to a missing page, a macro error), the <B>Generation Results</B> list names each\n"
     "with its page and line. Double-click an entry to open the page at that line.</P>\n"},
    {"generating", "formats", "Output formats", false,
     "<UL>\n"
     "<LI>MENU(Tools,Generate wxHTML Help): the help book <I>project</I>.htb beside the project\n"
     "file, a zip archive that wxWidgets programs show with their help viewer.\n"
     "MENU(Tools,Show wxHTML Help) opens it.</LI>\n"
     "<LI>MENU(Tools,Generate MS HTML Help): the MS HTML Help project <I>project</I>.hhp with\n"
     "its contents (.hhc) and index (.hhk) files and the alias and id headers\n"
     "(<I>project</I>_alias.h, <I>project</I>_ids.h), beside the project file. A help\n"
     "compiler makes the .chm from them; on Linux, chmcmd from the Free Pascal utilities:\n"
     "<PRE>chmcmd project.hhp</PRE></LI>\n"
     "<LI>MENU(Tools,Generate Monolithic HTML Help): all pages in one HTML file of the name\n"
     "you choose; MENU(Tools,Show HTML) opens it.</LI>\n"
     "<LI>MENU(Tools,Generate WinCE Help): one PegHelp file (.htp) for handheld\n"
     "devices.</LI>\n"
     "<LI>MENU(Tools,Rebuild HTML Files): only the .htm files of all pages, rebuilt from\n"
     "their sources.</LI>\n"
     "</UL>\n"
     "<P>_HREF(generalsettings,General settings) can open each output as soon as it is\n"
     "made.</P>\n"},
    {"generating", "commandline", "The command line", false,
     "<P>PRODUCT rebuilds and generates without a window, for build scripts:</P>\n"
     "<PRE>quillstack [-r] [-w] [-c] project.qsx</PRE>\n"
     "<TABLE BORDER=\"1\" CELLPADDING=\"3\">\n"
     "<TR><TD>-r, --rebuild</TD><TD>rebuild the HTML file of every page</TD></TR>\n"
     "<TR><TD>-w, --wxhtml</TD><TD>generate the wxHTML help book</TD></TR>\n"
     "<TR><TD>-c, --chm</TD><TD>generate the MS HTML Help project files</TD></TR>\n"
     "<TR><TD>-v, --version</TD><TD>print the version</TD></TR>\n"
     "<TR><TD>-h, --help</TD><TD>list the switches</TD></TR>\n"
     "</TABLE>\n"
     "<P>The steps run in that order, whatever the order on the line. No display is needed.\n"
     "The exit status is 0 when every step worked, 1 when one failed (standard error says\n"
     "which) and 2 for a command line it cannot read. A project file alone opens it in the\n"
     "main window.</P>\n"},

    // ---- Settings
    {"", "settings", "Settings", true,
     "<P>MENU(View,Preferences...) (<KBD>Ctrl+,</KBD>) opens the settings dialog, and\n"
     "MENU(File,Project Properties...) opens it at the project's page. Each page has its own\n"
     "help. Program settings are kept in the file .config/quillstack/quillstack.conf in your\n"
     "home folder; project settings in the project file.</P>\n"
     "<P><IMG SRC=\"images/settings-general.png\" ALT=\"The settings dialog\"></P>\n"},
    {"settings", "generalsettings", "General settings dialog", false,
     "<P>The <B>General</B> page holds settings of the program itself: whether the welcome\n"
     "dialog shows at start, whether the last project opens again, whether several projects\n"
     "may be open at once, documents in tabs, word wrap, whether projects are saved in the\n"
     "readable XML form, whether the New Document dialog is shown, whether a generated help\n"
     "file is shown at once, the editor's font and the background.</P>\n"},
    {"settings", "projectsettings", "Project settings dialog", false,
     "<P>The <B>Project</B> page holds the selected project's title, author and description,\n"
     "where its HTML files go, whether file names are made from page titles, the\n"
     "preprocessor (on or off, its options, the quote symbol, C-style comments) and the\n"
     "encodings (the _HREF(encodings,Encodings dialog)).</P>\n"},
    {"settings", "pagesettings", "Page settings dialog", false,
     "<P>The <B>Page</B> page holds the header and footer put around every page that uses\n"
     "them, and those of the one-file formats. The header usually holds the page title and\n"
     "the links to the contents and the previous and next pages, written with the macros\n"
     "PRODUCT defines for each page.</P>\n"},
    {"settings", "indexsettings", "Keyword index settings dialog", false,
     "<P>The <B>Index</B> page edits the project's _HREF(keywords,keyword index): the keywords\n"
     "on the left, the pages of the selected keyword on the right. <B>Add...</B>,\n"
     "<B>Rename</B> and <B>Delete</B> work on keywords; <B>Add URL...</B>, <B>Edit URL...</B>\n"
     "and <B>Delete URL</B> on its pages; <B>Add from project...</B> picks a page title as a\n"
     "keyword, <B>Add all titles</B> takes them all and <B>Clear all</B> empties the\n"
     "index.</P>\n"},
    {"settings", "macrosettings", "Macro settings dialog", false,
     "<P>The <B>Macros</B> page lists the project's _HREF(macros,macros). Add, change and\n"
     "delete them here: a name, its parameters separated by commas, a body and a description\n"
     "that the catalog shows.</P>\n"},
    {"settings", "elementsettings", "Element settings dialog", false,
     "<P>The <B>Elements</B> page edits the element catalog: groups, the elements in each,\n"
     "their attributes, descriptions, shortcuts, and whether an element has a tool on the\n"
     "formatting toolbar. Your catalog is kept in your settings folder\n"
     "($XDG_CONFIG_HOME/Quillstack/tags.db); the catalog that comes with PRODUCT stays as\n"
     "it is.</P>\n"
     "<P><IMG SRC=\"images/settings-elements.png\" ALT=\"The Elements page\"></P>\n"},

    // ---- Menu reference
    {"", "menus", "Menu reference", true,
     "<P>Every command of the main window's menus, menu by menu.</P>\n"},
    {"menus", "filemenu", "File menu", false, nullptr},
    {"menus", "editmenu", "Edit menu", false, nullptr},
    {"menus", "insertmenu", "Insert menu", false, nullptr},
    {"menus", "findmenu", "Find menu", false, nullptr},
    {"menus", "viewmenu", "View menu", false, nullptr},
    {"menus", "toolsmenu", "Tools menu", false, nullptr},
    {"menus", "helpmenu", "Help menu", false, nullptr},
    {"menus", "shortcuts", "Keyboard shortcuts", false, nullptr},
};

// One menu command, written once and used in two places: MenuPages makes a list item of it on its
// menu's page and, if it has keys, a row of the shortcut table. The order of the entries is the
// order in which both show them, so a new command goes where the menu has it.
struct CommandSpec
{
    const char* menu; // file name of the menu's page
    // The label as the menu shows it, dots included. It goes into the page as HTML source, so an
    // ampersand would have to be written as an entity. Labels need not be unique: "HTML Folder"
    // stands twice among the Edit menu's commands.
    const char* label;
    // An empty string means no shortcut and leaves out both the key in the list item and the row
    // in the table. It must not be null, since the code looks at its first character without a
    // check.
    const char* keys;
    // The text after the colon, beginning in lower case and without a full stop. It is page
    // source, so macros work in it: _HREF takes a page's file name and the link text, as in
    // _HREF(wizardstart,New Project Wizard), and that file name has to be one from sm_pages.
    const char* what;
};

// The menus as the main window has them; the Insert menu's element groups
// come from the catalog.
const CommandSpec sm_commands[] = {
    {"filemenu", "New Project...", "Ctrl+Shift+N", "starts the _HREF(wizardstart,New Project Wizard)"},
    {"filemenu", "Open Project...", "Ctrl+O", "opens a project file"},
    {"filemenu", "Close Project", "", "closes the selected project, asking to save changes"},
    {"filemenu", "Close All", "", "closes every project"},
    {"filemenu", "Save Project", "Ctrl+S", "saves the selected project and its documents"},
    {"filemenu", "Save Project As...", "", "saves the project under a new name"},
    {"filemenu", "Import", "", "_HREF(importing,imports) a file, HTML files, images, macros or an MS HTML Help project"},
    {"filemenu", "Import File...", "", "imports a file into the selected document"},
    {"filemenu", "Import HTML Files...", "", "imports the HTML files of a folder as pages"},
    {"filemenu", "Import Images...", "Alt+M", "imports picture files as image resources"},
    {"filemenu", "Import Macros...", "", "imports the macros of another project"},
    {"filemenu", "MS HTML Help Project...", "", "makes a new project from an .hhp file"},
    {"filemenu", "Export", "", "exports templates or the project as a web site"},
    {"filemenu", "Export Project Template...", "", "exports the project as a project template"},
    {"filemenu", "Export Page Template...", "", "exports the page as a _HREF(pagetemplates,page template)"},
    {"filemenu", "Project as HTML Site...", "", "writes the help as a web site of framed pages"},
    {"filemenu", "Print Preview", "", "shows the selected document and those below it as printed"},
    {"filemenu", "Print...", "", "prints the selected document and those below it"},
    {"filemenu", "Page Setup...", "", "sets up the printed page"},
    {"filemenu", "Document Properties...", "Ctrl+Alt+Enter", "shows the _HREF(pageproperties,properties) of the selected document"},
    {"filemenu", "Project Properties...", "", "opens the _HREF(projectsettings,settings) at the project's page"},
    {"filemenu", "Exit", "Alt+X", "ends PRODUCT, asking to save changes"},

    {"editmenu", "Undo", "Ctrl+Z", "undoes the last change"},
    {"editmenu", "Redo", "Ctrl+Y", "does the undone change again"},
    {"editmenu", "New Document...", "Ctrl+N", "opens the _HREF(newdocument,New Document dialog)"},
    {"editmenu", "New", "", "makes a document of one kind at once:"},
    {"editmenu", "HTML Page", "Ctrl+P", "a page"},
    {"editmenu", "HTML Folder", "", "a chapter page that holds pages"},
    {"editmenu", "Image Resource", "", "a picture among the resources"},
    {"editmenu", "URL Resource", "", "a web link among the resources"},
    {"editmenu", "Text Resource", "", "a text note among the resources"},
    {"editmenu", "Ordinary Folder", "", "a plain folder"},
    {"editmenu", "Delete Document", "Alt+Del", "deletes the selected document after asking"},
    {"editmenu", "Edit Title", "Ctrl+T", "renames the selected document"},
    {"editmenu", "Copy", "Ctrl+C", "copies the selection"},
    {"editmenu", "Cut", "Ctrl+X", "moves the selection to the clipboard"},
    {"editmenu", "Paste", "Ctrl+V", "pastes the clipboard"},
    {"editmenu", "Paste New Document", "Alt+V", "makes a new document of the clipboard's content"},
    {"editmenu", "Word Wrap", "", "wraps long lines in the editor"},
    {"editmenu", "Autocomplete", "Alt+Enter", "looks up the element just typed"},
    {"editmenu", "HTML Folder", "", "turns the page into a chapter and back (a check item)"},

    {"insertmenu", "Color...", "", "inserts a colour as six hexadecimal digits"},
    {"insertmenu", "URL...", "", "inserts a link chosen in the _HREF(urlselector,URL selector)"},
    {"insertmenu", "Image Resource...", "", "inserts a picture chosen in the _HREF(imageselector,image selector)"},

    {"findmenu", "Find...", "Ctrl+F", "finds text one match at a time"},
    {"findmenu", "Replace...", "Ctrl+R", "replaces text in the selected project"},
    {"findmenu", "One-Off Search", "", "lists every matching document in the Search tab"},
    {"findmenu", "Search Previous", "", "shows the previous document the search found"},
    {"findmenu", "Search Next", "", "shows the next document the search found"},
    {"findmenu", "Search First", "", "shows the first document the search found"},
    {"findmenu", "Search Last", "", "shows the last document the search found"},

    {"viewmenu", "Show Main Toolbar", "", "shows or hides the main toolbar"},
    {"viewmenu", "Show Formatting Toolbar", "", "shows or hides the formatting toolbar"},
    {"viewmenu", "Show Status Bar", "", "shows or hides the status bar"},
    {"viewmenu", "Show Attribute Editor", "", "shows or hides the attribute editor"},
    {"viewmenu", "Show Attribute Description", "", "shows or hides the attribute's description"},
    {"viewmenu", "Show HTML Editor", "F2", "shows the page's source"},
    {"viewmenu", "Show HTML Preview", "F3", "shows the page as the help shows it"},
    {"viewmenu", "Show Raw HTML", "F4", "shows the HTML the page generates"},
    {"viewmenu", "Previous Document", "Alt+Up", "shows the previous document of the project"},
    {"viewmenu", "Next Document", "Alt+Down", "shows the next document of the project"},
    {"viewmenu", "Undock Window", "", "shows the document in a window of its own"},
    {"viewmenu", "Preferences...", "Ctrl+,", "opens the _HREF(settings,settings dialog)"},

    {"toolsmenu", "Generate wxHTML Help", "", "writes the wxHTML help book (.htb)"},
    {"toolsmenu", "Generate MS HTML Help", "", "writes the MS HTML Help project, contents, index and headers"},
    {"toolsmenu", "Generate Monolithic HTML Help", "", "writes every page into one HTML file"},
    {"toolsmenu", "Generate WinCE Help", "", "writes one PegHelp file (.htp)"},
    {"toolsmenu", "Show wxHTML Help", "", "opens the generated help book"},
    {"toolsmenu", "Show HTML", "", "opens the generated single HTML file"},
    {"toolsmenu", "Rebuild HTML Files", "", "rebuilds the HTML file of every page"},

    {"helpmenu", "Help Contents", "", "opens this manual"},
    {"helpmenu", "Go to the Quillstack Web Site", "", "opens the program's web site in your browser"},
    {"helpmenu", "About...", "", "shows the version"},
};

// The fields are name, parameters, body and description. A parameter stands in the body as a plain
// word and is replaced there: MENU(File,Exit) becomes "File > Exit" in bold. PRODUCT VERSION on
// the first page reads Quillstack 1.25, so a new release needs a change in this one place. Commas
// separate the arguments, so the text given to TIP has to do without them. The names are ordinary
// words in capitals, and page text that happens to use one as a word is replaced too.
const qsMacroSpec sm_macros[] = {
    {"PRODUCT", "", "Quillstack", "The program's name"},
    {"VERSION", "", "1.25", "The version this manual describes"},
    {"TIP", "text", "<P><I>Tip:</I> text</P>", "A tip paragraph"},
    {"MENU", "menu, item", "<B>menu &gt; item</B>", "A menu command"},
    {"KEY", "keys", "<KBD>keys</KBD>", "A key or key combination"},
};

// A keyword goes with the file names of the pages it leads to. The names are looked up among the
// pages made from sm_pages, so one that is renamed there has to be renamed here too. Several names
// give the reader a choice: catalog leads to inserting, elementsettings and insertmenu.
const qsKeywordSpec sm_keywords[] = {
    {"attribute editor", {"mainwindow", "inserting"}},
    {"catalog", {"inserting", "elementsettings", "insertmenu"}},
    {"chapters", {"projects", "pageproperties"}},
    {"chm", {"formats"}},
    {"chmcmd", {"formats"}},
    {"command line", {"commandline"}},
    {"crash", {"projects"}},
    {"encodings", {"encodings"}},
    {"exit status", {"commandline"}},
    {"exporting", {"importing"}},
    {"finding", {"finding"}},
    {"generating", {"generating", "formats"}},
    {"header and footer", {"pagesettings"}},
    {"images", {"imageselector", "imageproperties", "inserting"}},
    {"importing", {"importing"}},
    {"keyword index", {"keywords", "indexsettings"}},
    {"keyboard shortcuts", {"shortcuts"}},
    {"links", {"urlselector", "inserting"}},
    {"macros", {"macros", "macrosettings"}},
    {"main window", {"mainwindow"}},
    {"new project", {"wizardstart", "wizardfinish"}},
    {"page properties", {"pageproperties"}},
    {"preprocessor", {"macros", "projectsettings"}},
    {"preview", {"pageeditor"}},
    {"printing", {"printing"}},
    {"recovery", {"projects"}},
    {"replacing", {"finding"}},
    {"resources", {"resources"}},
    {"settings", {"settings", "generalsettings"}},
    {"templates", {"templateselector", "pagetemplates"}},
    {"welcome dialog", {"welcome"}},
    {"wxHTML help book", {"formats"}},
};

// Pictures of windows the GUI tests make, under the names the pages use,
// scaled to a width a help viewer shows whole.
const struct
{
    // File name, without its extension, in the folder given as the third argument. The name is set
    // by the test that takes the picture, so renaming it there means changing it here.
    const char* screenshot;
    // Name of the copy in the images folder, again without its extension. The page bodies refer to
    // it, main-window for instance as images/main-window.png, so a change here has to be made in
    // the bodies as well.
    const char* name;
} sm_pictures[] = {
    {"readme_main_window", "main-window"},
    {"app_welcome", "welcome"},
    {"newproject_wizard_start", "wizard-start"},
    {"newproject_wizard_finish", "wizard-finish"},
    {"new-document-dialog-sample", "new-document"},
    {"pages_properties", "page-properties"},
    {"pages_editor", "page-editor"},
    {"catalog_main_window", "catalog"},
    {"pages_link_picker", "link-picker"},
    {"image_dialog_picker", "image-picker"},
    {"find_dialog", "find"},
    {"generation_result_list", "generation-results"},
    {"settings_general", "settings-general"},
    {"settings_elements", "settings-elements"},
};

// Loads the pictures one after another, shrinks the wide ones and writes them out, stopping at the
// first failure; pictures written before that stay in the folder. A false result ends the program
// before a project is made, so no manual comes out with gaps where its pictures belong.
bool CopyPictures(const wxString& from, const wxString& folder)
{
    // With wxPATH_MKDIR_FULL missing parent folders are made too, and a folder that is already
    // there counts as success. Saving an image does not create folders, so this has to come before
    // the loop.
    if (!wxFileName::Mkdir(folder + wxT("/images"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return false;
    for (const auto& p : sm_pictures)
    {
        wxImage image;
        const wxString source = from + wxT("/") + p.screenshot + wxT(".png");
        // Loading works only after main has added the PNG handler; without it the very first
        // picture would fail here.
        if (!image.LoadFile(source, wxBITMAP_TYPE_PNG))
        {
            // The file is named here because main can say only that copying failed, not which
            // picture was the cause.
            std::fprintf(stderr, "make_manual: no picture %s\n", (const char*)source.utf8_str());
            return false;
        }
        const int widest = 640;
        // The height is multiplied before it is divided, because in whole numbers 640 / 900 would
        // be 0. A picture of 900 by 600 becomes 640 by 600 * 640 / 900 = 426, the fraction being
        // dropped. One that is 640 wide or less keeps its size, so small dialogs are not blown up.
        if (image.GetWidth() > widest)
            image.Rescale(widest, image.GetHeight() * widest / image.GetWidth(),
                          wxIMAGE_QUALITY_HIGH);
        // A picture that kept its size is encoded anew as well, so the copy need not be the same
        // as its source byte for byte.
        if (!image.SaveFile(folder + wxT("/images/") + p.name + wxT(".png"), wxBITMAP_TYPE_PNG))
            return false;
    }
    return true;
}

// The catalog's groups and elements with the first line of each description.
bool ReadCatalog(const wxString& file, wxString& html)
{
    // The catalog is read as lines of a fixed shape: "group " and "element " begin in the first
    // column, and the lines that belong to an element are indented by two spaces. Lines of another
    // shape are passed over. The list is appended to html, so the caller hands in an empty string
    // to get the list alone.
    wxTextFile text;
    if (!text.Open(file, wxConvUTF8))
        return false;
    // Holds an element's name from its own line until its list item is written. The item has to
    // wait, because the description comes on a later line. An empty string means that no element
    // is waiting.
    wxString element;
    // Turns true at the first group and stays so. It tells whether an earlier list has to be
    // closed and, at the end, whether the file held a group at all.
    bool inGroup = false;
    for (wxString line = text.GetFirstLine(); !text.Eof(); line = text.GetNextLine())
    {
        if (line.StartsWith(wxT("group ")))
        {
            // The first group has no list before it to close; a later one ends the previous list
            // ahead of its own heading. Mid(6) skips the six characters of "group ", so "group
            // Tables" gives the heading Tables.
            html << (inGroup ? wxT("</UL>\n") : wxT("")) << wxT("<H3>") << line.Mid(6)
                 << wxT("</H3>\n<UL>\n");
            inGroup = true;
        }
        else if (line.StartsWith(wxT("element ")))
            element = line.Mid(8);
        else if (!element.empty() && line.StartsWith(wxT("  description: ")))
        {
            // Mid(15) skips two spaces, the twelve characters of "description:" and one more
            // space. BeforeFirst keeps what stands before the first backslash, so a description
            // stored as "Bold text\nMore" gives "Bold text", and one without a backslash comes
            // through whole.
            html << wxT("<LI><B>") << element << wxT("</B>: ")
                 << line.Mid(15).BeforeFirst(wxT('\\')) << wxT("</LI>\n");
            // Clearing the name holds the list to one item for the element: the attribute lines
            // that follow find nothing waiting and are skipped.
            element.clear();
        }
        else if (!element.empty() && line.StartsWith(wxT("  attribute")))
        {
            // An attribute line that comes while the name is still waiting means that no
            // description stood before it, so the element gets an item with its name alone.
            // Because the name is cleared, a description further down would no longer be used.
            html << wxT("<LI><B>") << element << wxT("</B></LI>\n");
            element.clear();
        }
    }
    // The last group has no other group after it to end its list.
    if (inGroup)
        html << wxT("</UL>\n");
    // A file that opens but holds no group counts as a failure. So main stops when it is given a
    // wrong text file instead of putting an empty catalog into the Insert menu page.
    return inGroup;
}

// Builds one list item. Undo gives its label in bold, Ctrl+Z in brackets as a key, then a colon
// and "undoes the last change". Close All has no keys, so the colon follows the label directly.
// Macros in the text are left as they are, for the preprocessor to expand when the page is
// generated.
wxString CommandItem(const CommandSpec& c)
{
    wxString item = wxT("<LI><B>") + wxString::FromUTF8(c.label) + wxT("</B>");
    if (*c.keys)
        item << wxT(" (<KBD>") << c.keys << wxT("</KBD>)");
    return item + wxT(": ") + wxString::FromUTF8(c.what) + wxT("</LI>\n");
}

// The bodies of the menu pages and of the shortcut table.
std::map<wxString, wxString> MenuPages(const wxString& catalog)
{
    // Keyed by the file names that sm_pages gives its pages without a body. A menu's entry comes
    // into being with its first command, so a menu page for which sm_commands has no command would
    // have no entry, and main would stop at it.
    std::map<wxString, wxString> pages;
    // Grows in the same pass as the menu pages, so the shortcut table follows the order of the
    // menus and cannot disagree with the keys shown in their lists.
    wxString shortcuts = wxT("<TABLE BORDER=\"1\" CELLPADDING=\"3\">\n");
    for (const CommandSpec& c : sm_commands)
    {
        // The lookup by name finds a menu's page again wherever its commands stand in the table.
        // For the first command of a menu it creates an empty string, which the test below takes
        // as the sign to open the list.
        wxString& page = pages[c.menu];
        if (page.empty())
            page = wxT("<UL>\n");
        page << CommandItem(c);
        // Commands without keys are left out of the table. Undo adds a row with Ctrl+Z in the
        // first cell and Undo in the second; the menu's name is not shown.
        if (*c.keys)
            shortcuts << wxT("<TR><TD><KBD>") << c.keys << wxT("</KBD></TD><TD>") << c.label
                      << wxT("</TD></TR>\n");
    }
    // The lists can be closed only when the whole table has been read, since a later command may
    // still belong to an earlier menu. The shortcuts entry is added after this loop because it is
    // a table, and the loop would put a list end behind it.
    for (auto& page : pages)
        page.second << wxT("</UL>\n");
    // The right side reads the finished command list stored under the same key before the
    // assignment replaces it, so the page ends up as introduction, catalog, then commands. The
    // text speaks of three commands, which are the insertmenu entries of sm_commands; adding one
    // there means changing the wording here.
    pages[wxT("insertmenu")] =
        wxT("<P>The Insert menu holds the element catalog, a submenu per group, and below it\n"
            "three commands of its own. The catalog's elements, group by group:</P>\n") +
        catalog + wxT("<P>The commands:</P>\n") + pages[wxT("insertmenu")];
    // The rows come from sm_commands alone. Keys that belong to catalog elements are not
    // collected, so the closing sentence sends the reader to the Insert menu for those.
    pages[wxT("shortcuts")] =
        shortcuts + wxT("</TABLE>\n<P>Elements of the catalog may have keys of their own, such "
                        "as <KBD>Ctrl+B</KBD> for Bold; the Insert menu shows them.</P>\n");
    return pages;
}

// Adds the tool's name to a message and passes on the result of qsToolFail, so that main can
// report a problem and leave in a single return statement.
int Fail(const char* what)
{
    return qsToolFail("make_manual", what);
}
} // namespace

// Deals with the arguments, the target folder, the catalog and the pictures before it makes a
// project, so that a wrong path shows up early. It then fills in the generated page bodies,
// creates the project and adds settings, macros, pages and keywords in that order, with the save
// at the end. A failure returns at once through Fail, except for the save, whose result waits
// until the project has been closed.
int main(int argc, char** argv)
{
    // wxWidgets has to be initialised before the images and the project manager are used. The
    // object has to live until main returns, because its destructor shuts the toolkit down; being
    // declared first, it is destroyed last.
    wxInitializer init(argc, argv);
    if (!init.IsOk())
        return Fail("could not initialise the toolkit");
    // The program's own name is counted in argc, so three arguments make 4.
    if (argc != 4)
        return Fail("usage: make_manual <folder> <catalog tags.txt> <pictures folder>");
    // wxImage starts out knowing only BMP, so PNG has to be added before CopyPictures loads or
    // saves a file. wxImage takes over the handler and deletes it at shutdown.
    wxImage::AddHandler(new wxPNGHandler);

    // Stays null if the target can be used; otherwise qsNewProjectFile points it at the reason,
    // which is then printed. The test below goes by this pointer and not by the returned file
    // name.
    const char* problem = nullptr;
    const wxString file = qsNewProjectFile(argv[1], wxT("quillstack.qsx"), problem);
    if (problem)
        return Fail(problem);
    // The pictures go beside the project file, which is what lets a page name them by a relative
    // path such as images/find.png.
    const wxString folder = wxPathOnly(file);
    wxString catalog;
    // The catalog is read before the pictures are copied, so a wrong catalog path ends the run
    // without leaving pictures in the folder.
    if (!ReadCatalog(wxString::FromUTF8(argv[2]), catalog))
        return Fail("could not read the catalog");
    if (!CopyPictures(wxString::FromUTF8(argv[3]), folder))
        return Fail("could not copy the pictures");
    const std::map<wxString, wxString> menus = MenuPages(catalog);

    // Bodies made here go in by file name; the table keeps the order.
    std::vector<std::string> bodies;
    // sm_pages is constant, so the missing bodies are filled in on a copy. The copy keeps the
    // table's order, in which a chapter stands before the pages that name it as their parent.
    std::vector<qsPageSpec> specs(std::begin(sm_pages), std::end(sm_pages));
    // The room has to be reserved before the loop. p.body keeps a pointer into a string held by
    // this vector, and if the vector grew it would move its strings; a short string stores its
    // characters inside itself, so the pointer would be left dangling. At most one body is added
    // for a page, so specs.size() is enough and no growth takes place.
    bodies.reserve(specs.size());
    for (qsPageSpec& p : specs)
    {
        // A page with text of its own in the table is left alone. A null body marks the pages that
        // MenuPages writes, which are the seven menus and the list of shortcuts.
        if (p.body)
            continue;
        // A null body without generated text means that the tables disagree, for instance when the
        // commands of a menu spell its page name differently. Stopping here keeps a null body from
        // reaching qsAddPageList.
        auto it = menus.find(wxString::FromUTF8(p.file));
        if (it == menus.end())
            return Fail("a page has no text");
        // utf8_str gives a temporary buffer that is gone after this statement, so the bytes are
        // copied into a string that stays.
        bodies.push_back(std::string(it->second.utf8_str()));
        // The pointer stays good for as long as bodies does. bodies is declared outside the block
        // below, so it is still there when qsAddPageList reads the specs.
        p.body = bodies.back().c_str();
    }

    // Set only by the final save. The block after it ends the manager's life before the status is
    // returned.
    int status = 0;
    {
        heProjectManager manager;
        // The manager has to be prepared before New is called on it. The template that comes back
        // is the one the pages are made from further down.
        pmDocumentTemplate* pageTemplate = qsPrepareManager(manager);
        manager.SetIOMethod(1); // the XML index form, readable in a diff
        // wxDynamicCast gives null both when New returns nothing and when it returns another kind
        // of project, so one test covers the two. The pages need the help root node, so a project
        // without one is given up as well.
        heProject* project = wxDynamicCast(manager.New(file, false), heProject);
        if (!project || !project->GetHelpRootNode())
            return Fail("could not make the project");
        project->SetTitle(wxT("Quillstack Help"));
        project->SetAuthor(wxT("The Quillstack developers"));
        project->SetDescription(wxT("The manual of Quillstack, written in Quillstack"));
        // This agrees with the generated bodies, which were turned into UTF-8 bytes above.
        project->SetHTMLEncoding(wxT("utf-8"));
        project->m_usePageHeaderFooter = true;
        project->m_documentHeaderHTML =
            wxT("<HTML><HEAD><TITLE>%TITLE%</TITLE></HEAD>\n<BODY>\n");
        // The adjacent literals join into one text. Its line breaks are written out because the
        // preprocessor needs #ifdef and #endif on lines of their own. Where a macro is not
        // defined, its link is left out together with the label, so a page without a next page
        // shows no dead link. Three backslashes and a quote in the source leave a backslash and a
        // quote in the stored text; this form stands around the values that contain a macro name,
        // while the plain Content-Type value goes without.
        project->m_pageHeader =
            wxT("<html>\n<head>\n")
            wxT("<meta http-equiv=\"Content-Type\" content=\\\"text/html; charset=_HTML_ENCODING\\\">\n")
            wxT("<title>_HELP_TITLE</title>\n</head>\n<body>\n<p>\n")
            wxT("#ifdef _HELP_INDEX_FILE\n<a href=\\\"_HELP_INDEX_FILE\\\">Contents</a>\n#endif\n")
            wxT("#ifdef _HELP_PARENT_FILE\n<a href=\\\"_HELP_PARENT_FILE\\\">Up</a>\n#endif\n")
            wxT("#ifdef _HELP_PREVIOUS_FILE\n<a href=\\\"_HELP_PREVIOUS_FILE\\\">Previous</a>\n#endif\n")
            wxT("#ifdef _HELP_NEXT_FILE\n<a href=\\\"_HELP_NEXT_FILE\\\">Next</a>\n#endif\n")
            wxT("</p>\n<hr>\n<h2>_HELP_TITLE</h2>\n");
        project->m_pageFooter = wxT("</body>\n</html>\n");

        // The macros go in ahead of the pages, whose bodies use PRODUCT, TIP and MENU.
        if (!qsAddMacros(*project, sm_macros))
            return Fail("could not write the macros");
        // Filled by qsAddPageList and then used twice: to pick the default page and to find the
        // pages the keywords lead to. It points at documents of the project, so it is of use only
        // inside this block.
        std::map<wxString, heTextEditorDocument*> pages;
        // The copy is passed and not sm_pages, because only the copy has text for the menu pages.
        if (!qsAddPageList(manager, pageTemplate, *project, specs.data(), specs.size(), pages))
            return Fail("could not write a page");
        // Relies on the table having a page with the file name index. For a missing key the
        // operator would put in a null pointer and the call would go through it, so that entry
        // must not be renamed on its own.
        pages["index"]->SetDefaultPage(true);

        // This has to follow qsAddPageList, since a keyword can be tied only to a page that is
        // already in the map.
        if (!qsWriteKeywords(*project, sm_keywords, pages))
            return Fail("could not write the keyword index");

        // The save comes after the last change, so the default page and the keywords are part of
        // it. A failure is noted and not returned at once, so that the project is still closed
        // below.
        if (!project->Save())
            status = Fail("could not write the project index");
        manager.Close(true);
    }
    return status;
}
