/*
 * Builds, lays out and closes the editor's frames, both the main window and the frames that hold
 * one undocked document. The constructor puts up the bars that the settings ask for;
 * CreateMainFrameWindows then fills the main frame and hands its tree, list and splitter to the
 * project manager, from which the destructor withdraws them. LayoutWindows shares the client area
 * between the formatting toolbar and a single child window, and must run again whenever either
 * changes. Pointers to windows that a frame does not have stay null, which is how much of the code
 * tells the two kinds of frame apart. Closing the main frame writes its state to the settings, and
 * CreateMainFrameWindows reads the panel's sash position back from there.
 */
#include "app/htmlframe.h"

#include "app/hecommandids.h"
#include "pages/heimages.h"
#include "pages/texteditorview.h"
#include "app/heinsertids.h"
#include "app/htmleditor.h"
#include "utils/checkedcast.h"
#include "framework/pmprojman.h"
#include "help/heproject.h"
#include "help/heprojman.h"
#include "help/heutils.h"
#include "help/texteditor.h"
#include "pages/attributecontainer.h"
#include "pages/tagdb.h"
#include "pages/tagtree.h"
#include "ui/besttoolbar.h"
#include "ui/statusline.h"
#include "workspace/pmcontain.h"
#include "workspace/pmreportctrl.h"
#include "workspace/pmsearchwin.h"
#include "workspace/pmsplitwin.h"
#include "workspace/pmtreectrl.h"

#include <wx/filehistory.h>
#include <wx/menu.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

wxIMPLEMENT_CLASS(HtmlEditorFrame, pmFrame);

namespace
{
// Pixels that LayoutWindows reserves above the child window; its SetSize overrides the height of
// 30 the bar is created with.
const int kFormattingBarHeight = 20;

// The help text stays an untranslated literal here, because InitToolBar looks up the translation
// when it builds the bar.
struct MainTool
{
    int id;           // 0 for a separator
    const char* image;
    const char* help;
};

// Row order is button order, left to right.
const MainTool kMainTools[] = {
    {wxID_NEW, "new", "New project"},
    {wxID_OPEN, "open", "Open project"},
    {wxID_SAVE, "save", "Save project"},
    {0, nullptr, nullptr},
    {wxID_UNDO, "undo", "Undo"},
    {wxID_REDO, "redo", "Redo"},
    {0, nullptr, nullptr},
    {wxID_COPY, "copy", "Copy"},
    {wxID_CUT, "cut", "Cut"},
    {wxID_PASTE, "paste", "Paste"},
    {0, nullptr, nullptr},
    {pmID_DELETE_DOCUMENT, "delete", "Delete the selected document"},
    {0, nullptr, nullptr},
    {heID_NEW_HTML_PAGE, "htmldoc_tool", "New HTML document"},
    {heID_NEW_HTML_FOLDER, "helpbook_tool", "New HTML folder"},
    {0, nullptr, nullptr},
    {pmID_PREVIOUS_DOCUMENT, "up", "Previous document"},
    {pmID_NEXT_DOCUMENT, "down", "Next document"},
    {heID_FIND, "find", "Find text in documents"},
    {0, nullptr, nullptr},
    {heID_GENERATE_WXHTML, "run_wxhtml", "Generate wxHTML Help"},
    {heID_SETTINGS, "switch", "Settings"},
};

// Dereferences without a test, so the application core has to exist before a frame is constructed
// and until it has closed.
heAppCore& App()
{
    return *heGetAppCore();
}
} // namespace

// Makes only the icon and the bars. Until CreateMainFrameWindows is called there are no panes,
// m_notebook is null and LayoutWindows may find no child to place.
HtmlEditorFrame::HtmlEditorFrame(wxFrame* parent, int id, const wxString& title, const wxPoint& pos,
                                 const wxSize& size, long style)
    : pmFrame(parent, id, title, pos, size, style),
      m_notebook(nullptr),
      m_leftSplitter(nullptr),
      m_attributeContainer(nullptr),
      m_tagTree(nullptr),
      m_formattingToolBar(nullptr),
      m_searchText(nullptr),
      m_findReplaceDialog(nullptr)
{
    SetIcon(heGetBuiltInIcon(wxT("htmleditor")));
    // The first frame of the run is the main one (the toolkit's top window
    // until another is named); it gets the main frame's menus.
    if (IsMainFrame())
        GetFrameEventHandler().SetMainFrame(true);
    heSettings& settings = *App().GetSettings();
    if (settings.m_showStatusBar)
        MakeStatusBar();
    SetMenuBar(App().CreateMenuBar(!IsMainFrame()));
    if (settings.m_showToolBar)
        MakeMainToolBar();
    // Reads the tag database, so that must be available by the time a frame with this bar is
    // constructed.
    if (settings.m_showFormattingToolBar)
        InitFormattingToolBar();
}

HtmlEditorFrame::~HtmlEditorFrame()
{
    // The manager outlives the frame's windows: its views, tree, list and
    // splitter go while they still exist, the File menu leaves the
    // recent-file list.
    pmProjectManager* manager = pmGetProjectManager();
    if (!manager)
        return;
    // Menu 0 is taken to be the File menu, so it has to stay first in the bar.
    if (GetMenuBar() && GetMenuBar()->GetMenuCount() > 0)
        manager->GetFileHistory().RemoveMenu(GetMenuBar()->GetMenu(0));
    // Only CreateMainFrameWindows sets m_notebook. Without this test, closing an undocked
    // document's frame would clear the views and windows the main frame still uses.
    if (m_notebook)
    {
        manager->ClearAllViews();
        manager->SetTreeCtrl(nullptr);
        manager->SetListCtrl(nullptr);
        manager->SetSplitterWindow(nullptr);
    }
}

void HtmlEditorFrame::MakeStatusBar()
{
    CreateStatusBar(1, wxSTB_DEFAULT_STYLE, 0, wxT("status_line"));
}

// wxFrame's CreateStatusBar calls this hook, which is how MakeStatusBar ends up with a
// qsStatusLine instead of the stock bar.
wxStatusBar* HtmlEditorFrame::OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name)
{
    qsStatusLine* bar = new qsStatusLine(this, id, style, name);
    bar->SetFieldsCount(number);
    return bar;
}

void HtmlEditorFrame::MakeMainToolBar()
{
    wxToolBar* toolBar =
        CreateToolBar(wxTB_FLAT | wxTB_HORIZONTAL | wxNO_BORDER, wxID_ANY, wxT("toolbar"));
    InitToolBar(toolBar);
}

// The main splitter holds the left splitter and the document area side by side; the left splitter
// holds the notebook above the insertion panel. The constructor must have run first, and the
// project manager must exist, as it supplies the icons and the document mode.
bool HtmlEditorFrame::CreateMainFrameWindows()
{
    pmProjectManager* manager = App().GetProjectManager();
    heSettings& settings = *App().GetSettings();
    GetFrameEventHandler().SetMainFrame(true);

    pmSplitterWindow* mainSplitter =
        new pmSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxSize(1200, 600),
                             wxSP_3DBORDER | wxSP_3DSASH | wxSP_LIVE_UPDATE);
    m_leftSplitter = new wxSplitterWindow(mainSplitter, wxID_ANY, wxDefaultPosition,
                                          wxSize(200, 600), wxSP_3DSASH | wxSP_LIVE_UPDATE,
                                          wxT("splitter"));
    // A minimum above zero also keeps the user from dragging the sash to the edge and so closing a
    // pane.
    mainSplitter->SetMinimumPaneSize(50);

    m_notebook = new wxNotebook(m_leftSplitter, heID_TOOL_NOTEBOOK, wxDefaultPosition, wxDefaultSize, 0,
                                wxT("notebook"));
    // SetImageList, unlike AssignImageList, leaves ownership with the manager, so the list must
    // outlive the notebook.
    m_notebook->SetImageList(&manager->GetImageList());

    heWrapperPanel* projectsPage = new heWrapperPanel(m_notebook, wxID_ANY, wxDefaultPosition,
                                                      wxDefaultSize, wxBORDER_NONE);
    pmTreeCtrl* tree = new pmTreeCtrl(projectsPage, pmID_TREE_CTRL, wxDefaultPosition, wxDefaultSize,
                                      wxTR_HAS_BUTTONS | wxSUNKEN_BORDER);
    tree->SetHelpText(_("Displays all the projects and documents currently loaded."));
    projectsPage->SetChild(tree);

    wxPanel* searchPage = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxBORDER_NONE | wxTAB_TRAVERSAL, wxT("panel"));
    pmSearchReportCtrl* list =
        new pmSearchReportCtrl(searchPage, pmID_SEARCH_LIST, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    list->SetHelpText(_("Displays a list of documents found by using One-Off Search."));
    // Without wxTE_PROCESS_ENTER the control would not send the Enter event that its hint promises
    // to act on.
    m_searchText = new pmSearchTextCtrl(searchPage, pmID_SEARCH_FIELD, wxEmptyString, wxDefaultPosition,
                                        wxSize(80, -1), wxTE_PROCESS_ENTER);
    m_searchText->SetHelpText(_("Type your search text and then press Enter for a One-Off Search."));
    m_searchText->SetHint(_("Search documents (Enter)"));
    wxBoxSizer* searchSizer = new wxBoxSizer(wxVERTICAL);
    // The list has proportion 1 and takes all spare height; the row with the text field has 0 and
    // keeps its natural height.
    searchSizer->Add(list, 1, wxEXPAND);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_searchText, 1, wxALIGN_CENTER_VERTICAL);
    searchSizer->Add(row, 0, wxEXPAND);
    searchPage->SetSizer(searchSizer);

    heWrapperPanel* catalogPage = new heWrapperPanel(m_notebook, wxID_ANY, wxDefaultPosition,
                                                     wxDefaultSize, wxBORDER_NONE);
    m_tagTree = new heTagTreeCtrl(catalogPage, heID_TAG_TREE, wxDefaultPosition, wxDefaultSize,
                                  wxSUNKEN_BORDER | wxTR_HAS_BUTTONS);
    m_tagTree->SetHelpText(_("Displays a catalog of HTML elements and user-defined macros."));
    m_tagTree->SetTagDb(App().GetTagDb());
    m_tagTree->Populate();
    catalogPage->SetChild(m_tagTree);

    // This has to come before LayoutWindows below, which asks the manager for the splitter when it
    // lays out the main frame.
    manager->SetTreeCtrl(tree);
    manager->SetListCtrl(list);
    manager->SetSplitterWindow(mainSplitter);

    // ShowSearchTab selects the Search page by its index, 2, so changing the order of these pages
    // means changing it there too.
    m_notebook->AddPage(projectsPage, _("Projects"), true, manager->FindIconIndex(wxT("journal")));
    m_notebook->AddPage(catalogPage, _("Catalog"), false, manager->FindIconIndex(wxT("tag")));
    m_notebook->AddPage(searchPage, _("Search"), false, manager->FindIconIndex(wxT("search")));

    m_attributeContainer = new heAttributeEditorContainer(m_leftSplitter, wxID_ANY);
    // Both panes are split at the stored sash position first; the next call then applies the
    // setting for showing the panel.
    m_leftSplitter->SplitHorizontally(m_notebook, m_attributeContainer,
                                      settings.m_toolWindowSashSize);
    heSplitUnsplitWindow(m_leftSplitter, false, m_notebook, m_attributeContainer, true,
                         settings.m_showAttributeEditor, settings.m_toolWindowSashSize);

    pmMultiDocumentContainerWindow* area = new pmMultiDocumentContainerWindow(
        manager->GetMultiDocumentMode(), mainSplitter, wxID_ANY, wxDefaultPosition,
        wxSize(300, 300), wxBORDER_NONE | wxCLIP_CHILDREN);
    SetMultiDocumentContainerWindow(area);

    mainSplitter->SplitVertically(m_leftSplitter, area, 400);
    m_leftSplitter->SetMinSize(wxSize(100, 100));
    LayoutWindows();
    return true;
}

void HtmlEditorFrame::LayoutWindows()
{
    wxWindow* child = nullptr;
    if (IsMainFrame())
    {
        pmProjectManager* manager = pmGetProjectManager();
        child = manager ? manager->GetSplitterWindow() : nullptr;
    }
    else
        child = GetMultiDocumentContainerWindow(); // an undocked document's frame
    // Size events can arrive before the panes have been made, and then there is nothing to place.
    if (!child)
        return;
    const wxSize size = GetClientSize();
    // This bar is an ordinary child that wxFrame does not manage, so its strip must be cut from
    // the client area by hand. With a client area of 1000 by 700, a shown bar puts the child at y
    // 20 with height 680; a hidden one leaves it the full 700.
    if (m_formattingToolBar && m_formattingToolBar->IsShown())
    {
        m_formattingToolBar->SetSize(0, 0, size.x, kFormattingBarHeight);
        child->SetSize(0, kFormattingBarHeight, size.x, size.y - kFormattingBarHeight);
    }
    else
        child->SetSize(0, 0, size.x, size.y);
}

void HtmlEditorFrame::InitToolBar(wxToolBar* toolBar)
{
    toolBar->SetHelpText(_("The main toolbar gives you easy access to commonly used commands."));
    toolBar->SetToolBitmapSize(wxSize(24, 24));
    for (const MainTool& tool : kMainTools)
    {
        if (!tool.id)
            toolBar->AddSeparator();
        else
            toolBar->AddTool(tool.id, wxEmptyString, heGetBuiltInBitmap(tool.image), wxNullBitmap,
                             wxITEM_NORMAL, wxGetTranslation(tool.help), wxEmptyString);
    }
    // wxWidgets needs Realize after the last tool is added, or the new tools may not appear.
    toolBar->Realize();
}

// Overwrites m_formattingToolBar without deleting an earlier bar, so the caller removes that
// first. It does not place the bar either: a LayoutWindows call has to follow.
void HtmlEditorFrame::InitFormattingToolBar()
{
    m_formattingToolBar = new wxBestToolBar(this, wxID_ANY, wxPoint(0, 0), wxSize(1400, 30), 0);
    m_formattingToolBar->SetHelpText(
        _("The formatting toolbar shows a subset of available HTML elements."));
    m_formattingToolBar->Hide();
    m_formattingToolBar->SetToolBitmapSize(wxSize(16, 16));
    heTagDb& db = *App().GetTagDb();
    int added = 0;
    // Starts at a value meant to differ from the first group, so the first button always opens a
    // group. Commands of one group must be adjacent in the list: groups 4, 4, 7 give two buttons,
    // a separator and one button.
    int lastGroup = -1;
    for (const heInsertCommand& command : heGetInsertCommands(db))
    {
        if (!command.tag || !command.tag->GetShowOnToolbar())
            continue;
        if (command.group != lastGroup)
        {
            // Keeps a separator from standing at the very start of the bar.
            if (added > 0)
                m_formattingToolBar->AddSeparator();
            lastGroup = command.group;
        }
        wxBitmap bitmap;
        // A missing icon costs only its own button; the loop goes on with the next command.
        if (!App().LoadBitmapResource(bitmap, command.tag->GetIconName(), wxBITMAP_TYPE_XPM, false))
        {
            wxLogError(_("Failed to load the bitmap."));
            continue;
        }
        m_formattingToolBar->AddTool(command.id, command.tag->GetName(), bitmap, wxNullBitmap,
                                     wxITEM_NORMAL, command.tag->GetName(),
                                     command.tag->GetToolTipHelp(60));
        added++;
    }
    m_formattingToolBar->Realize();
    m_formattingToolBar->Show();
}

void HtmlEditorFrame::RebuildCatalogCommands()
{
    if (wxMenuBar* bar = GetMenuBar())
    {
        // FindMenu ignores mnemonics but compares the translated title, so it finds the menu only
        // if the bar was made in the current language.
        const int index = bar->FindMenu(_("Insert"));
        // Replace hands the old menu back to the caller, who must delete it. GetMenuLabel keeps
        // the mnemonic in the title.
        if (index != wxNOT_FOUND)
            delete bar->Replace(size_t(index), App().CreateInsertMenu(), bar->GetMenuLabel(size_t(index)));
    }
    // A frame without a formatting toolbar gets none here.
    if (m_formattingToolBar)
    {
        delete m_formattingToolBar;
        m_formattingToolBar = nullptr;
        InitFormattingToolBar();
        LayoutWindows();
    }
}

void HtmlEditorFrame::ShowSearchTab(bool select)
{
    // The page is switched before the focus moves, since a field on a hidden page could not
    // usefully take it.
    if (select && m_notebook)
        m_notebook->SetSelection(2);
    if (m_searchText)
    {
        m_searchText->SetFocus();
        // With the old text selected, typing replaces it at once.
        m_searchText->SelectAll();
    }
}

pmDocument* HtmlEditorFrame::GetFrameDocument()
{
    pmContainerWindow* container = GetContainerWindow();
    pmView* view = container ? container->GetView() : nullptr;
    return view ? view->GetDocument() : nullptr;
}

// The three getters below all go through this one, so a null here becomes a null there.
heTextEditorView* HtmlEditorFrame::GetFramePageView()
{
    pmContainerWindow* container = GetContainerWindow();
    return container ? pmCheckedCast<heTextEditorView>(container->GetView()) : nullptr;
}

wxNotebook* HtmlEditorFrame::GetContentNotebook()
{
    heTextEditorView* view = GetFramePageView();
    return view ? view->GetNotebook() : nullptr;
}

heHtmlWindow* HtmlEditorFrame::GetHtmlPreviewWindow()
{
    heTextEditorView* view = GetFramePageView();
    return view ? view->GetHtmlPreviewWindow() : nullptr;
}

wxTextCtrl* HtmlEditorFrame::GetRawHtmlWindow()
{
    heTextEditorView* view = GetFramePageView();
    return view ? view->GetRawHtmlWindow() : nullptr;
}

// A main frame answers with its own pointer even when that is null; other frames ask the main one.
// The test against this ends the recursion after one step.
heAttributeEditorContainer* HtmlEditorFrame::GetAttributeContainerWindow()
{
    if (m_attributeContainer || IsMainFrame())
        return m_attributeContainer;
    HtmlEditorFrame* main = App().GetMainFrame();
    return main && main != this ? main->GetAttributeContainerWindow() : nullptr;
}

void HtmlEditorFrame::OnSize(wxSizeEvent&)
{
    LayoutWindows();
}

// The caller passes both states in because the frame is already hidden by now.
void HtmlEditorFrame::StoreFrameSettings(bool maximized, bool iconized)
{
    heSettings& settings = *App().GetSettings();
    // Maximized wins when both flags are set.
    settings.m_frameStatus = maximized ? 3 : iconized ? 2 : 1;
    // A maximized or iconized frame's rectangle is not the one to restore.
    if (!maximized && !iconized)
        settings.m_frameRect = GetRect();
    // While the panel is hidden there is no sash to read, so the last stored position is kept for
    // when it is shown again.
    if (settings.m_showAttributeEditor && m_leftSplitter && m_leftSplitter->IsSplit())
        settings.m_toolWindowSashSize = m_leftSplitter->GetSashPosition();
}

void HtmlEditorFrame::OnCloseWindow(wxCloseEvent& event)
{
    pmProjectManager* manager = pmGetProjectManager();
    if (manager)
        manager->SetMainWindowRect(GetRect());
    // A close nobody can refuse (the session ends) asks nothing: what is
    // not saved goes to the recovery copies instead.
    if (!event.CanVeto() && manager && IsMainFrame())
        manager->LeaveAllToRecovery();
    // When the close cannot be vetoed, a false result is ignored and the frame goes down anyway.
    if (!DoCloseWindow() && event.CanVeto())
    {
        event.Veto();
        return;
    }
    // Read before Hide, so that hiding cannot affect what StoreFrameSettings records.
    const bool maximized = IsMaximized();
    const bool iconized = IsIconized();
    Hide();
    if (IsMainFrame())
    {
        if (m_findReplaceDialog)
        {
            m_findReplaceDialog->Destroy();
            m_findReplaceDialog = nullptr;
        }
        App().CleanUpInternalHelpViewer();
        StoreFrameSettings(maximized, iconized);
    }
    // Avoids a second Destroy when the frame is already on the list of pending deletions. Destroy
    // on a frame defers the delete, so this handler can still return normally.
    if (!wxTheApp || !wxTheApp->IsScheduledForDestruction(this))
        Destroy();
}
