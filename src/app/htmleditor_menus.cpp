#include "app/heinsertids.h"
#include "app/htmleditor.h"
#include "help/heprojman.h"
#include "pages/tagdb.h"
#include "ui/uiutils.h"

#include <wx/filehistory.h>
#include <wx/menu.h>

namespace
{
wxString Tr(const char* text)
{
    return wxGetTranslation(text);
}

void AddInsertItems(wxMenu* menu, const heTagDb& db)
{
    wxMenu* groupMenu = nullptr;
    for (const heInsertCommand& command : heGetInsertCommands(db))
    {
        if (!groupMenu)
            groupMenu = new wxMenu;
        if (command.tag)
        {
            wxString label = command.tag->GetName();
            if (!command.tag->GetShortcut().empty())
                label << wxT("\t") << command.tag->GetShortcut();
            groupMenu->Append(command.id, label, command.tag->GetToolTipHelp(80));
            continue;
        }
        const wxArrayString& descriptions = db.GetGroupDescriptions();
        const wxString help = size_t(command.group) < descriptions.GetCount()
                                  ? descriptions[size_t(command.group)]
                                  : wxString();
        menu->Append(command.id, db.GetGroups()[size_t(command.group)], groupMenu, help);
        groupMenu = nullptr;
    }
    // Elements of a group the id range could not finish stay unlisted.
    delete groupMenu;
}
} // namespace

wxMenu* heAppCore::CreateInsertMenu()
{
    wxMenu* insertMenu = new wxMenu;
    AddInsertItems(insertMenu, m_tagDb);
    insertMenu->AppendSeparator();
    insertMenu->Append(1982, Tr("&Color..."), Tr("Insert a hex color"));
    insertMenu->Append(1981, Tr("&URL..."), Tr("Insert a URL from existing pages"));
    insertMenu->Append(1983, Tr("&Image Resource..."), Tr("Insert an image resource"));
    return insertMenu;
}

wxMenuBar* heAppCore::CreateMenuBar(bool documentFrame)
{
    const bool mainFrame = !documentFrame;

    wxMenu* fileMenu = new wxMenu;
    if (mainFrame && m_projectManager)
    {
        m_projectManager->GetFileHistory().UseMenu(fileMenu);
        fileMenu->Append(wxID_NEW, Tr("&New Project..."), Tr("Create a new project"));
        fileMenu->Append(wxID_OPEN, Tr("&Open Project...\tCtrl+O"), Tr("Open an existing project"));
        fileMenu->AppendSeparator();
        fileMenu->Append(wxID_CLOSE, Tr("&Close Project"), Tr("Close the selected project"));
        fileMenu->Append(708, Tr("Close A&ll"), Tr("Close all projects"));
        fileMenu->AppendSeparator();
        fileMenu->Append(wxID_SAVE, Tr("&Save Project\tCtrl+S"), Tr("Save the selected project"));
        fileMenu->AppendSeparator();
    }
    wxMenu* importMenu = new wxMenu;
    importMenu->Append(750, Tr("&Import File..."), Tr("Import a file for the selected document"));
    importMenu->Append(1022, Tr("Import &HTML Files..."),
                       Tr("Import HTML files from a specified folder"));
    importMenu->AppendSeparator();
    importMenu->Append(1015, Tr("I&mport Images...\tAlt+M"), Tr("Import one or more image files"));
    importMenu->Append(1016, Tr("Import Ma&cros..."), Tr("Import macros from another project"));
    wxMenu* exportMenu = new wxMenu;
    exportMenu->Append(1019, Tr("&Export Project Template..."),
                       Tr("Export this project as a template"));
    exportMenu->Append(1020, Tr("&Export Page Template..."),
                       Tr("Export this document as an HTML page template"));
    fileMenu->Append(1017, Tr("&Import"), importMenu, wxEmptyString);
    fileMenu->Append(1018, Tr("&Export"), exportMenu, wxEmptyString);
    fileMenu->AppendSeparator();
    fileMenu->Append(1009, Tr("&Document &Properties...\tCtrl+Alt+Enter"),
                     Tr("Shows a property dialog for this document"));
    fileMenu->Append(623, Tr("&Project Properties..."), Tr("Shows a property dialog for this project"));
    if (mainFrame)
        fileMenu->Append(wxID_EXIT, Tr("E&xit\tAlt+X"), Tr("Exits this application"));
    else
    {
        fileMenu->Append(wxID_EXIT, Tr("&Quit\tCtrl+Q"), Tr("Exits the application"));
        fileMenu->Append(755, Tr("&Close\tAlt+X"), Tr("Closes this window"));
    }
    if (mainFrame && m_projectManager)
        m_projectManager->GetFileHistory().AddFilesToMenu(fileMenu);

    wxMenu* editMenu = new wxMenu;
    editMenu->Append(wxID_UNDO, Tr("&Undo\tCtrl+Z"), Tr("Undoes the last command"));
    editMenu->Append(wxID_REDO, Tr("&Redo\tCtrl+Y"), Tr("Redoes the last command"));
    editMenu->AppendSeparator();
    editMenu->Append(1007, Tr("&New Document...\tCtrl+N"), Tr("Creates a document from available types"));
    wxMenu* newMenu = new wxMenu;
    newMenu->Append(1005, Tr("&HTML Page\tCtrl+P"), Tr("Creates an HTML page document"));
    newMenu->Append(1006, Tr("HTML &Folder"), Tr("Creates an HTML folder document"));
    newMenu->AppendSeparator();
    newMenu->Append(1002, Tr("&Image Resource"), Tr("Creates an image resource document"));
    newMenu->Append(1003, Tr("&URL Resource"), Tr("Creates a web link resource document"));
    newMenu->Append(1001, Tr("&Text Resource"), Tr("Creates a text note resource document"));
    newMenu->Append(1004, Tr("&Ordinary Folder"), Tr("Creates a plain folder"));
    editMenu->Append(1008, Tr("Ne&w"), newMenu, wxEmptyString);
    editMenu->AppendSeparator();
    editMenu->Append(703, UIUtilities::MakeAccelerator(Tr("&Delete Document"), wxT("Alt+Del"),
                                                       wxEmptyString),
                     Tr("Deletes this document"));
    editMenu->Append(704, Tr("Edit &Title\tCtrl+T"), Tr("Edits this document's title"));
    editMenu->AppendSeparator();
    editMenu->Append(wxID_COPY, Tr("&Copy\tCtrl+C"), Tr("Copies selected data to the clipboard"));
    editMenu->Append(wxID_CUT, Tr("Cu&t\tCtrl+X"), Tr("Removes selected data, copying to the clipboard"));
    editMenu->Append(wxID_PASTE, Tr("&Paste\tCtrl+V"), wxEmptyString);
    editMenu->Append(705, Tr("Paste &New Document\tAlt+V"),
                     Tr("Pastes data from the clipboard as a new document"));
    editMenu->AppendSeparator();
    editMenu->AppendCheckItem(1253, Tr("&Word Wrap"), Tr("Toggles word wrap on and off"));
    editMenu->AppendSeparator();
    editMenu->Append(1250, Tr("&Autocomplete\tAlt+Enter"), Tr("Searches for the element just typed"));
    editMenu->AppendSeparator();
    editMenu->AppendCheckItem(1030, Tr("&HTML Folder"), Tr("Toggles between HTML page and folder"));

    wxMenu* findMenu = new wxMenu;
    findMenu->Append(1251, Tr("&Find...\tCtrl+F"), Tr("Finds text one match at a time"));
    findMenu->Append(1252, Tr("&Replace...\tCtrl+R"), Tr("Replaces text in the selected project"));
    if (mainFrame)
    {
        findMenu->AppendSeparator();
        findMenu->Append(616, Tr("&One-Off Search"), Tr("Lists all matching documents in the Search window"));
        findMenu->AppendSeparator();
        findMenu->Append(619, Tr("Search &Previous"), Tr("Activates the previous document in the one-off search"));
        findMenu->Append(620, Tr("Search &Next"), Tr("Activates the next document in the one-off search"));
        findMenu->AppendSeparator();
        findMenu->Append(617, Tr("Search F&irst"), Tr("Activates the first document in the one-off search"));
        findMenu->Append(618, Tr("Search &Last"), Tr("Activates the last document in the one-off search"));
    }

    wxMenu* insertMenu = CreateInsertMenu();

    wxMenu* viewMenu = new wxMenu;
    viewMenu->AppendCheckItem(1081, Tr("Show &Main Toolbar"), Tr("Shows/hides the main toolbar"));
    viewMenu->AppendCheckItem(1082, Tr("Show &Formatting Toolbar"), Tr("Shows/hides the HTML formatting toolbar"));
    viewMenu->AppendCheckItem(1085, Tr("Show Stat&us Bar"), Tr("Shows/hides the status bar"));
    viewMenu->Check(1081, m_settings.m_showToolBar);
    viewMenu->Check(1082, m_settings.m_showFormattingToolBar);
    viewMenu->Check(1085, m_settings.m_showStatusBar);
    if (mainFrame)
    {
        viewMenu->AppendCheckItem(1084, Tr("Show &Attribute Editor"),
                                  Tr("Shows/hides the element and macro attribute editor"));
        viewMenu->AppendCheckItem(1083, Tr("Show Att&ribute Description"),
                                  Tr("Shows/hides the attribute description field"));
        viewMenu->Check(1084, m_settings.m_showAttributeEditor);
        viewMenu->Check(1083, m_settings.m_showAttributeDescription);
    }
    viewMenu->AppendSeparator();
    viewMenu->Append(1086, Tr("Show &HTML Editor\tF2"), Tr("Shows the HTML editor tab"));
    viewMenu->Append(1087, Tr("Show HTML &Preview\tF3"), Tr("Shows the HTML preview tab"));
    viewMenu->Append(1088, Tr("Show &Raw HTML\tF4"), Tr("Shows the raw HTML tab"));
    viewMenu->AppendSeparator();
    viewMenu->Append(701, Tr("&Previous Document\tAlt+Up"), Tr("Shows the previous document"));
    viewMenu->Append(702, Tr("&Next Document\tAlt+Down"), Tr("Shows the next document"));
    if (mainFrame)
        viewMenu->Append(706, Tr("&Undock Window"), Tr("Shows this document in its own window"));
    else
        viewMenu->Append(706, Tr("&Dock Window"), Tr("Shows this document in the main application window"));
    // Ctrl+T belongs to Edit Title; preferences take the desktop's Ctrl+Comma.
    viewMenu->Append(1080, Tr("Preference&s...\tCtrl+,"), wxEmptyString);

    wxMenu* toolsMenu = new wxMenu;
    toolsMenu->Append(1090, Tr("Generate &wxHTML Help"), Tr("Creates a .HTB file"));
    toolsMenu->Append(1091, Tr("Generate &MS HTML Help"),
                      Tr("Creates the MS HTML Help project, contents and index files"));
    toolsMenu->Append(1095, Tr("Generate Monolithic &HTML Help"), Tr("Creates one big HTML file"));
    toolsMenu->Append(1096, Tr("Generate &WinCE Help"), Tr("Creates Windows CE HTP file"));
    toolsMenu->AppendSeparator();
    toolsMenu->Append(1094, Tr("Show wxHTM&L Help"), Tr("Shows the .HTB file associated with this project"));
    toolsMenu->Append(1097, Tr("Show H&TML"), Tr("Shows the monolothic HTML file associated with this project"));
    toolsMenu->AppendSeparator();
    toolsMenu->Append(1092, Tr("&Rebuild HTML Files"), Tr("Rebuild all the HTML files from source"));

    wxMenu* helpMenu = new wxMenu;
    helpMenu->Append(wxID_HELP, Tr("&Help Contents"), Tr("Show the online help contents"));
    helpMenu->AppendSeparator();
    helpMenu->Append(1101, Tr("&Go to the Quillstack Web Site"),
                     Tr("Visit the Quillstack web site for more information and updates"));
    helpMenu->Append(wxID_ABOUT, Tr("&About..."), Tr("Gives Quillstack version information"));

    wxMenuBar* bar = new wxMenuBar;
    bar->Append(fileMenu, Tr("&File"));
    bar->Append(editMenu, Tr("&Edit"));
    bar->Append(insertMenu, Tr("&Insert"));
    bar->Append(findMenu, Tr("&Find"));
    bar->Append(viewMenu, Tr("&View"));
    bar->Append(toolsMenu, Tr("&Tools"));
    bar->Append(helpMenu, Tr("&Help"));
    return bar;
}
