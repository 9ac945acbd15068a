/*
 * Builds the menu bar of the main frame and of undocked document frames. CreateMenuBar makes each
 * menu on the heap, fills it and hands it to the bar, which owns it from then on; CreateInsertMenu
 * supplies the one menu whose content comes from the element catalog in m_tagDb. The bar also
 * reads m_settings for the check marks of the View menu and the project manager for the recent
 * projects, so both should be ready before it is built. No command is carried out here: an item is
 * tied to its action by its id, and to its key by the text after the tab in its label.
 */
#include "app/hecommandids.h"
#include "app/heinsertids.h"
#include "app/htmleditor.h"
#include "app/htmlframe.h"
#include "help/heprojman.h"
#include "pages/tagdb.h"
#include "ui/uiutils.h"

#include <wx/filehistory.h>
#include <wx/menu.h>

namespace
{
// Looks the text up when the menu is built, so a bar made after a change of language gets the new
// one; text without a translation comes back as it is. The key after "\t" is part of the text
// looked up, so a translation has to repeat it or the item loses its key.
wxString Tr(const char* text)
{
    return wxGetTranslation(text);
}

// Turns the flat command list into one submenu per group. An entry with a tag is an element and
// goes into the submenu being filled; an entry without one closes that submenu and hangs it in the
// menu under the group's name. Two tagged entries followed by an untagged one of group 0 thus give
// a submenu of two items, titled with the first group's name.
void AddInsertItems(wxMenu* menu, const heTagDb& db)
{
    // Owned by this function while it is being filled, and null between groups.
    wxMenu* groupMenu = nullptr;
    for (const heInsertCommand& command : heGetInsertCommands(db))
    {
        // Made before the kind of entry is known, so that a closing entry with no elements before
        // it still has a submenu to append, an empty one.
        if (!groupMenu)
            groupMenu = new wxMenu;
        if (command.tag)
        {
            wxString label = command.tag->GetName();
            // wxWidgets reads what follows the tab as the item's key. An element without a
            // shortcut keeps its bare name, as a tab with nothing after it would name no key.
            if (!command.tag->GetShortcut().empty())
                label << wxT("\t") << command.tag->GetShortcut();
            groupMenu->Append(command.id, label, command.tag->GetToolTipHelp(80));
            continue;
        }
        // The descriptions may be fewer than the groups: with five of them, group 4 gets the last
        // one and group 5 an empty help text instead of a read past the end.
        const wxArrayString& descriptions = db.GetGroupDescriptions();
        const wxString help = size_t(command.group) < descriptions.GetCount()
                                  ? descriptions[size_t(command.group)]
                                  : wxString();
        // From here on the parent menu owns the submenu and deletes it with itself.
        menu->Append(command.id, db.GetGroups()[size_t(command.group)], groupMenu, help);
        // Forgetting the pointer makes the next element start a new submenu, and keeps the delete
        // after the loop away from one the parent already owns.
        groupMenu = nullptr;
    }
    // Elements of a group the id range could not finish stay unlisted.
    delete groupMenu;
}
} // namespace

// Returns a new menu that belongs to the caller until it is appended to a bar. The three pickers
// do not depend on the catalog: when it yields no entries they are still there, below the
// separator.
wxMenu* heAppCore::CreateInsertMenu()
{
    wxMenu* insertMenu = new wxMenu;
    AddInsertItems(insertMenu, m_tagDb);
    insertMenu->AppendSeparator();
    insertMenu->Append(heID_INSERT_COLOUR, Tr("&Color..."), Tr("Insert a hex color"));
    insertMenu->Append(heID_INSERT_URL, Tr("&URL..."), Tr("Insert a URL from existing pages"));
    insertMenu->Append(heID_INSERT_IMAGE, Tr("&Image Resource..."), Tr("Insert an image resource"));
    return insertMenu;
}

// Builds a complete new bar at each call; the caller owns it until a frame takes it. A document
// frame gets no project commands, one-off search or attribute editor items, and its exit and
// docking items differ. Code that looks up an item by id must therefore allow for its absence in
// one kind of frame.
wxMenuBar* heAppCore::CreateMenuBar(bool documentFrame)
{
    const bool mainFrame = !documentFrame;

    wxMenu* fileMenu = new wxMenu;
    // Without a project manager there is no file history to attach, and the whole block of project
    // commands is left out with it; the File menu then begins with Import.
    if (mainFrame && m_projectManager)
    {
        // This registers the menu with the history, so that projects opened later appear in it,
        // but adds no entries yet. The history keeps a plain pointer: the menu has to be taken out
        // of it before the menu is destroyed.
        m_projectManager->GetFileHistory().UseMenu(fileMenu);
        // A stock item without a key of its own takes the desktop's (Ctrl+N,
        // New Document's key); it gets one of its own.
        fileMenu->Append(wxID_NEW, Tr("&New Project...\tCtrl+Shift+N"), Tr("Create a new project"));
        fileMenu->Append(wxID_OPEN, Tr("&Open Project...\tCtrl+O"), Tr("Open an existing project"));
        fileMenu->AppendSeparator();
        // The desktop gives these stock items keys of its own (Ctrl+W, F1);
        // written out, they are the keys the menus show and run everywhere.
        fileMenu->Append(wxID_CLOSE, Tr("&Close Project\tCtrl+W"), Tr("Close the selected project"));
        fileMenu->Append(pmID_CLOSE_ALL, Tr("Close A&ll"), Tr("Close all projects"));
        fileMenu->AppendSeparator();
        fileMenu->Append(wxID_SAVE, Tr("&Save Project\tCtrl+S"), Tr("Save the selected project"));
        fileMenu->Append(wxID_SAVEAS, Tr("Save Project &As..."),
                         Tr("Save the selected project under a new name"));
        fileMenu->AppendSeparator();
    }
    // Import and Export are built for both kinds of frame, whether or not there is a project
    // manager.
    wxMenu* importMenu = new wxMenu;
    importMenu->Append(pmID_IMPORT, Tr("&Import File..."), Tr("Import a file for the selected document"));
    importMenu->Append(heID_IMPORT_HTML_FILES, Tr("Import &HTML Files..."),
                       Tr("Import HTML files from a specified folder"));
    importMenu->AppendSeparator();
    importMenu->Append(heID_IMPORT_IMAGES, Tr("I&mport Images...\tAlt+M"), Tr("Import one or more image files"));
    importMenu->Append(heID_IMPORT_MACROS, Tr("Import Ma&cros..."), Tr("Import macros from another project"));
    importMenu->AppendSeparator();
    importMenu->Append(heID_IMPORT_HHP, Tr("MS HTML Help &Project..."),
                       Tr("Create a new project from an MS HTML Help project"));
    wxMenu* exportMenu = new wxMenu;
    exportMenu->Append(heID_EXPORT_TEMPLATE, Tr("&Export Project Template..."),
                       Tr("Export this project as a template"));
    exportMenu->Append(heID_EXPORT_PAGE_TEMPLATE, Tr("Export Pa&ge Template..."),
                       Tr("Export this document as an HTML page template"));
    exportMenu->AppendSeparator();
    // What these make is a listing of the sources (tags as text, macros
    // unexpanded, notes included), not the help: the labels say so.
    exportMenu->Append(heID_EXPORT_HTML_SITE, Tr("Project &Listing as HTML..."),
                       Tr("Writes the source of every document as a site of framed pages"));
    // The submenu item has an id of its own, so the whole submenu can be addressed like any other
    // item. The File menu owns importMenu and exportMenu after these two calls.
    fileMenu->Append(heID_IMPORT_MENU, Tr("&Import"), importMenu, wxEmptyString);
    fileMenu->Append(heID_EXPORT_MENU, Tr("&Export"), exportMenu, wxEmptyString);
    fileMenu->AppendSeparator();
    // Printing takes the source of the selected document and the ones below it.
    fileMenu->Append(wxID_PREVIEW, Tr("Print Source Pre&view"),
                     Tr("Shows the source of the selected document and the documents below it as printed"));
    fileMenu->Append(wxID_PRINT, Tr("&Print Source..."),
                     Tr("Prints the source of the selected document and the documents below it"));
    fileMenu->Append(wxID_PRINT_SETUP, Tr("Page Set&up..."), Tr("Sets up the printed page"));
    fileMenu->AppendSeparator();
    fileMenu->Append(heID_PROPERTIES, Tr("&Document &Properties...\tCtrl+Alt+Enter"),
                     Tr("Shows a property dialog for this document"));
    fileMenu->Append(pmID_PROJECT_PROPERTIES, Tr("P&roject Properties..."), Tr("Shows a property dialog for this project"));
    // Alt+X leaves the program from the main frame but closes just the window in a document frame,
    // where quitting is on Ctrl+Q. Both frames use wxID_EXIT for leaving, so one handler id covers
    // them.
    if (mainFrame)
        fileMenu->Append(wxID_EXIT, Tr("E&xit\tAlt+X"), Tr("Exits this application"));
    else
    {
        fileMenu->Append(wxID_EXIT, Tr("&Quit\tCtrl+Q"), Tr("Exits the application"));
        fileMenu->Append(pmID_CLOSE_FRAME, Tr("&Close\tAlt+X"), Tr("Closes this window"));
    }
    // Done after Exit was appended, so that the recent projects end up at the bottom, below a
    // separator the history adds itself when it has entries. The condition has to match the one
    // around UseMenu above.
    if (mainFrame && m_projectManager)
        m_projectManager->GetFileHistory().AddFilesToMenu(fileMenu);

    wxMenu* editMenu = new wxMenu;
    editMenu->Append(wxID_UNDO, Tr("&Undo\tCtrl+Z"), Tr("Undoes the last command"));
    editMenu->Append(wxID_REDO, Tr("&Redo\tCtrl+Y"), Tr("Redoes the last command"));
    editMenu->AppendSeparator();
    editMenu->Append(heID_NEW_DOCUMENT, Tr("&New Document...\tCtrl+N"), Tr("Creates a document from available types"));
    wxMenu* newMenu = new wxMenu;
    newMenu->Append(heID_NEW_HTML_PAGE, Tr("&HTML Page\tCtrl+P"), Tr("Creates an HTML page document"));
    newMenu->Append(heID_NEW_HTML_FOLDER, Tr("HTML &Folder"), Tr("Creates an HTML folder document"));
    newMenu->AppendSeparator();
    newMenu->Append(heID_NEW_IMAGE_NOTE, Tr("&Image Resource"), Tr("Creates an image resource document"));
    newMenu->Append(heID_NEW_URL_NOTE, Tr("&URL Resource"), Tr("Creates a web link resource document"));
    newMenu->Append(heID_NEW_TEXT_NOTE, Tr("&Text Resource"), Tr("Creates a text note resource document"));
    newMenu->Append(heID_NEW_FOLDER, Tr("&Ordinary Folder"), Tr("Creates a plain folder"));
    editMenu->Append(heID_NEW_MENU, Tr("Ne&w"), newMenu, wxEmptyString);
    editMenu->AppendSeparator();
    // The key is passed apart from the label, so here the translated text holds no key, unlike in
    // the other items.
    editMenu->Append(pmID_DELETE_DOCUMENT, UIUtilities::MakeAccelerator(Tr("&Delete Document"), wxT("Alt+Del"),
                                                       wxEmptyString),
                     Tr("Deletes this document"));
    editMenu->Append(pmID_EDIT_TITLE, Tr("Edit T&itle\tCtrl+T"), Tr("Edits this document's title"));
    editMenu->AppendSeparator();
    editMenu->Append(wxID_COPY, Tr("&Copy\tCtrl+C"), Tr("Copies selected data to the clipboard"));
    editMenu->Append(wxID_CUT, Tr("Cu&t\tCtrl+X"), Tr("Removes selected data, copying to the clipboard"));
    editMenu->Append(wxID_PASTE, Tr("&Paste\tCtrl+V"), wxEmptyString);
    editMenu->Append(pmID_PASTE_NEW_DOCUMENT, Tr("Paste N&ew Document\tAlt+V"),
                     Tr("Pastes data from the clipboard as a new document"));
    editMenu->AppendSeparator();
    // This item and HTML Folder below start unchecked: their marks are not set while the bar is
    // built, unlike those of the View menu.
    editMenu->AppendCheckItem(heID_WORD_WRAP, Tr("W&ord Wrap"), Tr("Toggles word wrap on and off"));
    editMenu->AppendSeparator();
    editMenu->Append(heID_AUTOCOMPLETE, Tr("&Autocomplete\tAlt+Enter"), Tr("Searches for the element just typed"));
    editMenu->AppendSeparator();
    editMenu->AppendCheckItem(heID_TOGGLE_FOLDER, Tr("&HTML Folder"), Tr("Toggles between HTML page and folder"));

    wxMenu* findMenu = new wxMenu;
    findMenu->Append(heID_FIND, Tr("&Find...\tCtrl+F"), Tr("Finds text one match at a time"));
    findMenu->Append(heID_FIND_REPLACE, Tr("&Replace...\tCtrl+R"), Tr("Replaces text in the selected project"));
    // An undocked frame has just Find and Replace; the commands that step through the one-off
    // search belong to the main frame.
    if (mainFrame)
    {
        findMenu->AppendSeparator();
        findMenu->Append(pmID_ONE_OFF_SEARCH, Tr("&One-Off Search"), Tr("Lists all matching documents in the Search window"));
        findMenu->AppendSeparator();
        findMenu->Append(pmID_SEARCH_PREVIOUS, Tr("Search &Previous"), Tr("Activates the previous document in the one-off search"));
        findMenu->Append(pmID_SEARCH_NEXT, Tr("Search &Next"), Tr("Activates the next document in the one-off search"));
        findMenu->AppendSeparator();
        findMenu->Append(pmID_SEARCH_FIRST, Tr("Search F&irst"), Tr("Activates the first document in the one-off search"));
        findMenu->Append(pmID_SEARCH_LAST, Tr("Search &Last"), Tr("Activates the last document in the one-off search"));
    }

    // Made anew for each bar, because a wxMenu can be attached to one bar at a time.
    wxMenu* insertMenu = CreateInsertMenu();

    wxMenu* viewMenu = new wxMenu;
    viewMenu->AppendCheckItem(heID_SHOW_MAIN_TOOLBAR, Tr("Show &Main Toolbar"), Tr("Shows/hides the main toolbar"));
    viewMenu->AppendCheckItem(heID_SHOW_FORMATTING_TOOLBAR, Tr("Show &Formatting Toolbar"), Tr("Shows/hides the HTML formatting toolbar"));
    viewMenu->AppendCheckItem(heID_SHOW_STATUS_BAR, Tr("Show Stat&us Bar"), Tr("Shows/hides the status bar"));
    // Check finds the item by its id, so the marks can be set only after the items are appended.
    // They copy the settings as they are now: a later change of a setting has to be carried to the
    // bars that already exist.
    viewMenu->Check(heID_SHOW_MAIN_TOOLBAR, m_settings.m_showToolBar);
    viewMenu->Check(heID_SHOW_FORMATTING_TOOLBAR, m_settings.m_showFormattingToolBar);
    viewMenu->Check(heID_SHOW_STATUS_BAR, m_settings.m_showStatusBar);
    // These items and their marks stay in one block, since checking an id that the menu does not
    // hold fails an assertion in debug builds of wxWidgets.
    if (mainFrame)
    {
        viewMenu->AppendCheckItem(heID_TOGGLE_ATTRIBUTE_EDITOR, Tr("Show &Attribute Editor"),
                                  Tr("Shows/hides the element and macro attribute editor"));
        viewMenu->AppendCheckItem(heID_SHOW_ATTRIBUTE_DESCRIPTION, Tr("Show Attribute Descr&iption"),
                                  Tr("Shows/hides the attribute description field"));
        viewMenu->Check(heID_TOGGLE_ATTRIBUTE_EDITOR, m_settings.m_showAttributeEditor);
        viewMenu->Check(heID_SHOW_ATTRIBUTE_DESCRIPTION, m_settings.m_showAttributeDescription);
    }
    viewMenu->AppendSeparator();
    viewMenu->Append(heID_SHOW_EDITOR_TAB, Tr("Show &HTML Editor\tF2"), Tr("Shows the HTML editor tab"));
    viewMenu->Append(heID_SHOW_PREVIEW_TAB, Tr("Show HTML &Preview\tF3"), Tr("Shows the HTML preview tab"));
    viewMenu->Append(heID_SHOW_RAW_HTML_TAB, Tr("Show &Raw HTML\tF4"), Tr("Shows the raw HTML tab"));
    viewMenu->AppendSeparator();
    viewMenu->Append(pmID_PREVIOUS_DOCUMENT, Tr("Pre&vious Document\tAlt+Up"), Tr("Shows the previous document"));
    viewMenu->Append(pmID_NEXT_DOCUMENT, Tr("&Next Document\tAlt+Down"), Tr("Shows the next document"));
    // One command works both ways; the label names what it will do from the frame it is chosen in.
    if (mainFrame)
        viewMenu->Append(pmID_TOGGLE_DOCKING, Tr("Un&dock Window"), Tr("Shows this document in its own window"));
    else
        viewMenu->Append(pmID_TOGGLE_DOCKING, Tr("&Dock Window"), Tr("Shows this document in the main application window"));
    // Ctrl+T belongs to Edit Title; preferences take the desktop's Ctrl+Comma.
    viewMenu->Append(heID_SETTINGS, Tr("Preference&s...\tCtrl+,"), wxEmptyString);

    // The same in both kinds of frame. The items are appended enabled; whether a project is there
    // to generate from is not looked at here.
    wxMenu* toolsMenu = new wxMenu;
    toolsMenu->Append(heID_GENERATE_WXHTML, Tr("Generate &wxHTML Help"), Tr("Creates a .HTB file"));
    toolsMenu->Append(heID_GENERATE_MSHTML, Tr("Generate &MS HTML Help"),
                      Tr("Creates the MS HTML Help project, contents and index files"));
    toolsMenu->Append(heID_GENERATE_HTML, Tr("Generate Monolithic &HTML Help"), Tr("Creates one big HTML file"));
    toolsMenu->Append(heID_GENERATE_HTP, Tr("Generate Win&CE Help"), Tr("Creates Windows CE HTP file"));
    toolsMenu->AppendSeparator();
    toolsMenu->Append(heID_SHOW_WXHTML, Tr("Show wxHTM&L Help"), Tr("Shows the .HTB file associated with this project"));
    toolsMenu->Append(heID_SHOW_HTML, Tr("Show H&TML"), Tr("Shows the monolothic HTML file associated with this project"));
    toolsMenu->AppendSeparator();
    toolsMenu->Append(heID_REBUILD_HTML, Tr("&Rebuild HTML Files"), Tr("Rebuild all the HTML files from source"));

    wxMenu* helpMenu = new wxMenu;
    helpMenu->Append(wxID_HELP, Tr("&Help Contents\tF1"), Tr("Show the online help contents"));
    helpMenu->AppendSeparator();
    helpMenu->Append(heID_VISIT_WEB_SITE, Tr("&Go to the Quillstack Web Site"),
                     Tr("Visit the Quillstack web site for more information and updates"));
    helpMenu->Append(wxID_ABOUT, Tr("&About..."), Tr("Gives Quillstack version information"));

    // The order of these calls is the order on screen, so Insert stands before Find although it
    // was built after it. The bar takes ownership of all seven menus.
    wxMenuBar* bar = new wxMenuBar;
    bar->Append(fileMenu, Tr("&File"));
    bar->Append(editMenu, Tr("&Edit"));
    bar->Append(insertMenu, Tr("&Insert"));
    // The mnemonic is "n" because "F" is taken by File and "i" by Insert; the seven titles use
    // seven different letters.
    bar->Append(findMenu, Tr("Fi&nd"));
    bar->Append(viewMenu, Tr("&View"));
    bar->Append(toolsMenu, Tr("&Tools"));
    bar->Append(helpMenu, Tr("&Help"));
    return bar;
}
