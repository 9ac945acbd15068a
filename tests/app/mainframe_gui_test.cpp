// The main window as a person meets it: which commands the menus offer in
// each state, the Insert menu and the formatting toolbar sharing ids, the
// toolbars and bars switched on and off, closing, and the preview.

#include "app/appwindowfixture.h"
#include "app/hecommandids.h"
#include "pages/hehtmlwindow.h"
#include "app/heinsertids.h"
#include "pages/texteditorview.h"
#include "utils/checkedcast.h"
#include "help/texteditor.h"
#include "pages/tagdb.h"
#include "ui/besttoolbar.h"
#include "workspace/pmcontain.h"
#include "workspace/pmtreectrl.h"

#include <wx/html/helpfrm.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/sysopt.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <map>

namespace
{
class MainFrame : public AppWindowFixture
{
protected:
    // Only direct children of the help root are looked at. pmCheckedCast gives null for a node of
    // another class, so such children are passed over and the first page in list order wins;
    // without a page the result is null.
    heTextEditorDocument* FirstPage(heProject* project)
    {
        pmDocument* root = project->GetHelpRootNode();
        for (wxList::compatibility_iterator node = root->GetChildren().GetFirst(); node;
             node = node->GetNext())
            if (heTextEditorDocument* page =
                    pmCheckedCast<heTextEditorDocument>(static_cast<pmDocument*>(node->GetData())))
                return page;
        return nullptr;
    }

    // With pages A and B, not_this = A gives B and not_this = B gives A. A null not_this gives the
    // same as FirstPage, and a project with one page gives null.
    heTextEditorDocument* OtherPage(heProject* project, pmDocument* not_this)
    {
        pmDocument* root = project->GetHelpRootNode();
        for (wxList::compatibility_iterator node = root->GetChildren().GetFirst(); node;
             node = node->GetNext())
        {
            heTextEditorDocument* page =
                pmCheckedCast<heTextEditorDocument>(static_cast<pmDocument*>(node->GetData()));
            if (page && page != not_this)
                return page;
        }
        return nullptr;
    }
};
} // namespace

TEST_F(MainFrame, CommandsAreOfferedOnlyWhereTheyCanAct)
{
    // Ids that need a help project, and ids that need a page in the frame.
    const std::vector<int> projectIds = {
        heID_GENERATE_WXHTML, heID_GENERATE_MSHTML,   heID_GENERATE_HTML,   heID_GENERATE_HTP,
        heID_REBUILD_HTML,    heID_IMPORT_IMAGES,     heID_IMPORT_MACROS,   heID_IMPORT_HTML_FILES,
        heID_EXPORT_TEMPLATE, heID_FIND,              heID_FIND_REPLACE};
    // These ids are asked again in each state the test goes through: no project, a project without
    // a shown page, and a shown page. Opening the sample alone leaves them off.
    const std::vector<int> pageIds = {heID_EXPORT_PAGE_TEMPLATE, heID_AUTOCOMPLETE,
                                      heID_TOGGLE_FOLDER,        heID_INSERT_FIRST,
                                      heID_INSERT_URL,           heID_INSERT_COLOUR,
                                      heID_INSERT_IMAGE};
    const std::vector<int> outputIds = {heID_SHOW_MSHTML, heID_SHOW_WXHTML, heID_SHOW_HTML};

    for (int id : projectIds)
        EXPECT_FALSE(Enabled(id)) << "no project: " << id;
    for (int id : pageIds)
        EXPECT_FALSE(Enabled(id)) << "no project: " << id;
    for (int id : outputIds)
        EXPECT_FALSE(Enabled(id)) << "no project: " << id;
    EXPECT_FALSE(Enabled(heID_NEW_DOCUMENT));
    EXPECT_FALSE(Enabled(pmID_ONE_OFF_SEARCH));
    // The window gives the manager its printing; there is nothing to print yet.
    EXPECT_TRUE(manager()->GetHTMLPrinting());
    EXPECT_FALSE(Enabled(wxID_PRINT));

    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    qsLetWindowsSettle(3);
    for (int id : projectIds)
        EXPECT_TRUE(Enabled(id)) << "project: " << id;
    for (int id : pageIds)
        EXPECT_FALSE(Enabled(id)) << "project, no page: " << id;
    EXPECT_TRUE(Enabled(pmID_ONE_OFF_SEARCH));
    EXPECT_TRUE(Enabled(wxID_PRINT));
    // Nothing generated yet: nothing to show.
    for (int id : outputIds)
        EXPECT_FALSE(Enabled(id)) << "not generated: " << id;

    heTextEditorDocument* page = FirstPage(project);
    ASSERT_TRUE(page);
    ASSERT_TRUE(manager()->ShowDocument(page, true, nullptr));
    qsLetWindowsSettle(3);
    ASSERT_EQ(Shown(), page);
    for (int id : pageIds)
        EXPECT_TRUE(Enabled(id)) << "page: " << id;
    for (int id : projectIds)
        EXPECT_TRUE(Enabled(id)) << "page: " << id;

    // After generating, the book can be shown; the chm is never made here.
    Command(heID_GENERATE_WXHTML);
    EXPECT_TRUE(Enabled(heID_SHOW_WXHTML));
    EXPECT_FALSE(Enabled(heID_SHOW_MSHTML));
    // Toggling the folder flag follows the page and marks the project.
    project->SetModified(false);
    // The modified flag was cleared just before, so the one found below comes from the command.
    // The old folder state is read instead of assumed, so the sample page may start in either.
    const bool wasFolder = page->IsFolder();
    Command(heID_TOGGLE_FOLDER);
    EXPECT_NE(page->IsFolder(), wasFolder);
    EXPECT_EQ(Checked(heID_TOGGLE_FOLDER), page->IsFolder());
    EXPECT_TRUE(project->IsModified());
}

TEST_F(MainFrame, GenerationCommandsWriteTheOutputsAndShowTheFileJustMade)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    Command(heID_GENERATE_WXHTML);
    Command(heID_GENERATE_MSHTML);
    const wxString folder = dir.File(wxT("Taletracks"));
    EXPECT_TRUE(wxFileExists(folder + wxT("/taletracks.htb")));
    EXPECT_TRUE(wxFileExists(folder + wxT("/taletracks.hhp")));
    EXPECT_TRUE(wxFileExists(folder + wxT("/taletracks.hhc")));

    // A cancelled choice keeps the stored target.
    project->SetSingleFileTargetFilename(wxEmptyString);
    // The stored target was emptied first, so the command has to ask for a name. The answer must
    // be given before the command, which asks while it runs, and an empty one stands for a
    // cancelled choice.
    prompter->AnswerFile(wxEmptyString);
    Command(heID_GENERATE_HTML);
    EXPECT_EQ(project->GetSingleFileTargetFilename(), wxEmptyString);
    const wxString single = dir.File(wxT("one.htm"));
    prompter->AnswerFile(single);
    Command(heID_GENERATE_HTML);
    EXPECT_EQ(project->GetSingleFileTargetFilename(), single);
    EXPECT_TRUE(wxFileExists(single));
    // Show HTML shows the file just made, not the default name.
    ASSERT_TRUE(Enabled(heID_SHOW_HTML));
    // Addresses from earlier commands would be counted too, so the list starts empty and one entry
    // means one file shown. Only the end of it is compared, because the front holds the temporary
    // folder.
    launcher->urls.clear();
    Command(heID_SHOW_HTML);
    ASSERT_EQ(launcher->urls.size(), 1u);
    EXPECT_TRUE(launcher->urls[0].EndsWith(wxT("/one.htm"))) << launcher->urls[0];
    // Once that file is gone there is nothing to show.
    ASSERT_TRUE(wxRemoveFile(single));
    // No command runs between the removal and this check, so the state must come from looking for
    // the file on disk and not from a note taken when it was made.
    EXPECT_FALSE(Enabled(heID_SHOW_HTML));
}

TEST_F(MainFrame, InsertMenuAndFormattingToolbarGiveEachElementOneId)
{
    // Built from the application's catalog: every toolbar tool has the id of
    // the Insert menu item of the same element, found by id.
    ASSERT_GT(core->GetTagDb()->GetTagCount(), 0u);
    ASSERT_TRUE(frame->GetFormattingToolBar());
    // The count is needed because a comparison over no tools at all would pass; the catalog is
    // checked against zero above for the same reason.
    const size_t checkedTools = ExpectInsertCommandsFollowTheCatalog();
    EXPECT_GT(checkedTools, 0u);
    // The fixed items follow.
    wxMenuBar* bar = frame->GetMenuBar();
    EXPECT_TRUE(bar->FindItem(heID_INSERT_URL));
    EXPECT_TRUE(bar->FindItem(heID_INSERT_COLOUR));
    EXPECT_TRUE(bar->FindItem(heID_INSERT_IMAGE));
}

TEST_F(MainFrame, MenuBarsOfTheMainAndOfADocumentFrameDiffer)
{
    std::unique_ptr<wxMenuBar> doc(core->CreateMenuBar(true));
    wxMenuBar* main = frame->GetMenuBar();
    struct Row
    {
        int id;
        bool inMain;
        bool inDocument;
    };
    const Row rows[] = {
        {wxID_NEW, true, false}, {wxID_OPEN, true, false}, {wxID_SAVE, true, false},
        {pmID_CLOSE_ALL, true, false},
        {pmID_ONE_OFF_SEARCH, true, false},
        {pmID_SEARCH_FIRST, true, false},
        {heID_TOGGLE_ATTRIBUTE_EDITOR, true, false},
        {heID_SHOW_ATTRIBUTE_DESCRIPTION, true, false},
        {pmID_CLOSE_FRAME, false, true},
        {heID_EXPORT_TEMPLATE, true, true},
        {heID_FIND, true, true},
        {heID_GENERATE_WXHTML, true, true},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(main->FindItem(row.id) != nullptr, row.inMain) << row.id;
        EXPECT_EQ(doc->FindItem(row.id) != nullptr, row.inDocument) << row.id;
    }
    // One id carries a different label in each bar. GetItemLabel keeps the mnemonic mark and any
    // shortcut, while GetItemLabelText below strips both, so the first pair pins the full label
    // and the second only the words.
    EXPECT_EQ(main->FindItem(pmID_TOGGLE_DOCKING)->GetItemLabel(), wxT("Un&dock Window"));
    EXPECT_EQ(doc->FindItem(pmID_TOGGLE_DOCKING)->GetItemLabel(), wxT("&Dock Window"));
    EXPECT_EQ(main->FindItem(wxID_EXIT)->GetItemLabelText(), wxT("Exit"));
    EXPECT_EQ(doc->FindItem(wxID_EXIT)->GetItemLabelText(), wxT("Quit"));

    // Ctrl+T edits the title; preferences take Ctrl+Comma, not the same key.
    std::unique_ptr<wxAcceleratorEntry> title(main->FindItem(pmID_EDIT_TITLE)->GetAccel());
    // GetAccel makes a new entry that the caller has to delete, or gives null for an item without
    // a shortcut. The pointers therefore own what they get and are asserted before use.
    std::unique_ptr<wxAcceleratorEntry> prefs(main->FindItem(heID_SETTINGS)->GetAccel());
    ASSERT_TRUE(title && prefs);
    EXPECT_EQ(title->GetKeyCode(), 'T');
    EXPECT_EQ(prefs->GetKeyCode(), ',');
    EXPECT_EQ(prefs->GetFlags(), wxACCEL_CTRL);
}

TEST_F(MainFrame, BarsSwitchedOffAndOnLeaveTheWindowsLaidOut)
{
    wxWindow* splitter = manager()->GetSplitterWindow();
    ASSERT_TRUE(splitter);
    heSettings& settings = *core->GetSettings();
    // The command toggles, so the start state is kept and both results are compared with it. Two
    // runs bring the setting back to where it was.
    const bool hadStatus = settings.m_showStatusBar;
    Command(heID_SHOW_STATUS_BAR);
    qsLetWindowsSettle(3);
    EXPECT_EQ(frame->GetStatusBar() != nullptr, !hadStatus);
    Command(heID_SHOW_STATUS_BAR);
    qsLetWindowsSettle(3);
    EXPECT_EQ(frame->GetStatusBar() != nullptr, hadStatus);

    // Without the formatting bar the splitter takes the whole client area;
    // with it, all but the bar's strip.
    if (frame->GetFormattingToolBar())
        Command(heID_SHOW_FORMATTING_TOOLBAR);
    // The bar was switched off above only if it was there, so the layout is the same here
    // whichever state the settings started in, and the next command is sure to switch it on.
    qsLetWindowsSettle(3);
    EXPECT_EQ(splitter->GetRect(), wxRect(wxPoint(0, 0), frame->GetClientSize()));
    Command(heID_SHOW_FORMATTING_TOOLBAR);
    qsLetWindowsSettle(3);
    ASSERT_TRUE(frame->GetFormattingToolBar());
    // The strip is 20 pixels high and sits on top: in a client area 600 high the splitter starts
    // at 20 and is 580 high. Position and height are both checked, because either alone could
    // leave a gap or an overlap.
    EXPECT_EQ(splitter->GetPosition(), wxPoint(0, 20));
    EXPECT_EQ(splitter->GetSize().y, frame->GetClientSize().y - 20);

    Command(heID_SHOW_MAIN_TOOLBAR);
    // After the first command only the agreement of window and setting is checked. After the
    // second the bar must exist, so the test counts on starting with it shown.
    EXPECT_EQ(frame->GetToolBar() == nullptr, settings.m_showToolBar == false);
    Command(heID_SHOW_MAIN_TOOLBAR);
    qsLetWindowsSettle(5);
    ASSERT_TRUE(frame->GetToolBar());
    // The main toolbar shows its tools whole.
    EXPECT_GE(frame->GetToolBar()->GetSize().y, 24);

    // The insertion panel comes back where the user left its sash.
    wxSplitterWindow* left = frame->GetLeftSplitterWindow();
    if (!settings.m_showAttributeEditor)
        Command(heID_TOGGLE_ATTRIBUTE_EDITOR);
    ASSERT_TRUE(left->IsSplit());
    // Hiding the panel removes the sash, so its position has to be stored by then. 260 is followed
    // through: set by hand, found in m_toolWindowSashSize while the panel is hidden, and back in
    // the sash when it is shown again.
    left->SetSashPosition(260);
    Command(heID_TOGGLE_ATTRIBUTE_EDITOR);
    EXPECT_FALSE(left->IsSplit());
    EXPECT_EQ(settings.m_toolWindowSashSize, 260);
    Command(heID_TOGGLE_ATTRIBUTE_EDITOR);
    EXPECT_TRUE(left->IsSplit());
    EXPECT_EQ(left->GetSashPosition(), 260);
}

TEST_F(MainFrame, ClosingWhileMaximizedStoresTheStatusAndKeepsTheRectangle)
{
    // Xvfb has no window manager to maximize a frame, so the state closing
    // finds is given here.
    heSettings& settings = *core->GetSettings();
    const wxRect before(11, 12, 613, 414);
    // Maximized wins when both are set: true and true give 3, the same as maximized alone, and
    // iconized gives 2 only without it. A normal close stores 1, as the next test checks.
    const struct
    {
        bool maximized;
        bool iconized;
        int status;
    } rows[] = {{true, false, 3}, {false, true, 2}, {true, true, 3}};
    for (const auto& row : rows)
    {
        settings.m_frameRect = before;
        frame->StoreFrameSettings(row.maximized, row.iconized);
        EXPECT_EQ(settings.m_frameStatus, row.status);
        EXPECT_EQ(settings.m_frameRect, before);
    }
}

TEST_F(MainFrame, ClosingNormallyStoresTheRectangleAndTheSash)
{
    heSettings& settings = *core->GetSettings();
    frame->SetSize(wxRect(40, 30, 900, 640));
    qsLetWindowsSettle(5);
    // Writing the setting does not split the window as the menu command would, so the split is
    // made by hand where it is missing. SplitHorizontally refuses a window that is already split,
    // hence the check.
    settings.m_showAttributeEditor = true;
    wxSplitterWindow* left = frame->GetLeftSplitterWindow();
    if (!left->IsSplit())
        left->SplitHorizontally(frame->GetNotebookWindow(), left->GetWindow2() ? left->GetWindow2()
                                                                              : left->GetWindow1(),
                                200);
    left->SetSashPosition(222);
    // Read back from the frame, not taken from SetSize, because the toolkit may adjust what was
    // asked for, and read before Close, after which the frame may not be used.
    const wxRect rect = frame->GetRect();
    frame->Close();
    // The closed frame is destroyed by the toolkit, so the old pointer must not stay behind in the
    // fixture.
    frame = nullptr;
    qsLetWindowsSettle(3);
    EXPECT_EQ(settings.m_frameStatus, 1);
    EXPECT_EQ(settings.m_frameRect, rect);
    EXPECT_EQ(settings.m_toolWindowSashSize, 222);
}

TEST_F(MainFrame, RecentFileCommandsOpenTheirEntry)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    const wxString file = project->GetFilename();
    wxFileHistory& history = manager()->GetFileHistory();
    while (history.GetCount())
        history.RemoveFileFromHistory(0);
    // New entries go to the front, so the list becomes missing-b, the sample, missing-a.
    // wxID_FILE1 stands for the first and wxID_FILE2 for the second. Both neighbours are files
    // that do not exist, so a command off by one in either direction would not open the sample.
    history.AddFileToHistory(dir.File(wxT("missing-a.qsx")));
    history.AddFileToHistory(file);
    history.AddFileToHistory(dir.File(wxT("missing-b.qsx")));
    manager()->Close(true);
    ASSERT_EQ(manager()->GetSelectedProject(), nullptr);
    // Entry 2 (the newest is first): the sample project.
    Command(wxID_FILE2);
    ASSERT_TRUE(manager()->GetSelectedProject());
    EXPECT_EQ(manager()->GetSelectedProject()->GetFilename(), file);
}

TEST_F(MainFrame, ThePreviewShowsThePageOutputAndFollowsLinksToOtherPages)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    heTextEditorDocument* page = FirstPage(project);
    heTextEditorDocument* other = OtherPage(project, page);
    ASSERT_TRUE(page && other);
    const wxString target = other->GetRelativeOutputHtmlFilename(true);
    wxString escaped = target;
    // With a name such as a-b.htm this gives a%2Db.htm, so the link only leads to the page if it
    // is decoded before the lookup.
    escaped.Replace(wxT("-"), wxT("%2D"));
    ASSERT_TRUE(page->Load());
    page->SetText(wxT("<h1>Links</h1><a name=\"top\"></a><p><a href=\"") + target +
                  wxT("\">plain</a></p>"));
    page->SetModified(true);
    ASSERT_TRUE(page->Save());
    ASSERT_TRUE(manager()->ShowDocument(page, true, nullptr));
    qsLetWindowsSettle(5);
    heTextEditorView* view = pmCheckedCast<heTextEditorView>(page->GetView());
    ASSERT_TRUE(view);
    view->GetNotebook()->SetSelection(1);
    qsLetWindowsSettle(3);
    heHtmlWindow* html = view->GetHtmlPreviewWindow();
    ASSERT_TRUE(html);
    EXPECT_TRUE(html->ToText().Contains(wxT("Links")));
    qsSaveScreenshot(frame, wxT("app_preview"));

    // Five spellings of one page: plain, with ./, through a folder that is left again at once,
    // escaped, and with an anchor. Each has to come down to the same output name.
    const wxString links[] = {target, wxT("./") + target, wxT("sub/../") + target, escaped,
                              target + wxT("#top")};
    for (const wxString& link : links)
    {
        SCOPED_TRACE(link.utf8_str());
        // The link before this one left the other page shown. Going back first makes sure that
        // only the link at hand can bring it up, and the preview is fetched again from the page's
        // current view instead of being kept from the last round.
        ASSERT_TRUE(manager()->ShowDocument(page, true, nullptr));
        qsLetWindowsSettle(3);
        html = pmCheckedCast<heTextEditorView>(page->GetView())->GetHtmlPreviewWindow();
        html->OnLinkClicked(wxHtmlLinkInfo(link, wxEmptyString));
        qsLetWindowsSettle(3);
        EXPECT_EQ(Shown(), other);
    }
    // Web addresses and files of no page are not followed.
    for (const wxString& link : {wxString(wxT("https://example.org/")), wxString(wxT("nothing.htm")),
                                 wxString(wxT("../../etc/passwd"))})
    {
        ASSERT_TRUE(manager()->ShowDocument(page, true, nullptr));
        qsLetWindowsSettle(3);
        launcher->urls.clear();
        pmCheckedCast<heTextEditorView>(page->GetView())
            ->GetHtmlPreviewWindow()
            ->OnLinkClicked(wxHtmlLinkInfo(link, wxEmptyString));
        EXPECT_EQ(Shown(), page) << link;
        EXPECT_TRUE(launcher->urls.empty());
    }
}

TEST_F(MainFrame, MainWindowWithTheSampleProjectOpen)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    frame->SetSize(1100, 720);
    qsLetWindowsSettle(10);
    // More than two tabs are asked for, so the loop over the icons has something to check; a tab
    // without an icon gives -1.
    EXPECT_GT(frame->GetNotebookWindow()->GetPageCount(), 2u);
    // Every tab's icon is registered.
    for (size_t i = 0; i < frame->GetNotebookWindow()->GetPageCount(); i++)
        EXPECT_GE(frame->GetNotebookWindow()->GetPageImage(i), 0) << i;
    EXPECT_FALSE(qsSaveScreenshot(frame, wxT("app_main_window")).empty());
}

TEST_F(MainFrame, AnUndockedFrameHasTheDocumentMenusAndUsesTheMainPanel)
{
    heSettings& settings = *core->GetSettings();
    // A copy, while settings is a reference to the live values. Comparing the two at the end shows
    // that closing an undocked frame leaves the stored status, rectangle and sash of the main
    // window alone.
    const heSettings before(settings);
    HtmlEditorFrame* undocked = pmCheckedCast<HtmlEditorFrame>(core->CreateAppFrame(nullptr));
    ASSERT_TRUE(undocked);
    EXPECT_FALSE(undocked->IsMainFrame());
    EXPECT_TRUE(undocked->GetMultiDocumentContainerWindow());
    EXPECT_TRUE(undocked->GetMenuBar()->FindItem(pmID_CLOSE_FRAME));
    EXPECT_FALSE(undocked->GetMenuBar()->FindItem(wxID_OPEN));
    EXPECT_EQ(undocked->GetNotebookWindow(), nullptr);
    ASSERT_TRUE(frame->GetAttributeContainerWindow());
    EXPECT_EQ(undocked->GetAttributeContainerWindow(), frame->GetAttributeContainerWindow());
    undocked->Show();
    qsLetWindowsSettle(3);
    undocked->Close();
    qsLetWindowsSettle(3);
    EXPECT_EQ(settings.m_frameStatus, before.m_frameStatus);
    EXPECT_EQ(settings.m_frameRect, before.m_frameRect);
    EXPECT_EQ(settings.m_toolWindowSashSize, before.m_toolWindowSashSize);
}

TEST_F(MainFrame, ANewWriterSeesHintsAReadableHelpViewerAndMuchOfTheTree)
{
    EXPECT_FALSE(frame->GetSearchTextCtrl()->GetHint().empty());

    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    pmTreeCtrl* tree = manager()->GetTreeCtrl();
    manager()->ExpandDocument(tree, manager()->GetRootNode(), -1);
    qsLetWindowsSettle(5);
    wxRect row;
    ASSERT_TRUE(tree->GetBoundingRect(project->GetProjectRootNode()->GetTreeItem(), row));
    // Only whole rows count: a pane 270 high with rows of 20 gives 13 and fails, 280 gives 14 and
    // passes.
    EXPECT_GE(tree->GetClientSize().y / row.height, 14) << "rows the tree pane shows at first";

    // The viewer of a generated book: named after the book, big enough to read.
    // Pages are known by their extension, as the program's start-up says.
    wxSystemOptions::SetOption(wxT("filesys.no-mimetypesmanager"), 1);
    Command(heID_GENERATE_WXHTML);
    const wxString book = dir.File(wxT("Taletracks/taletracks.htb"));
    ASSERT_TRUE(wxFileExists(book));
    ASSERT_TRUE(heProject::ShowHelpFile(book, true, true));
    qsLetWindowsSettle(10);
    // ShowHelpFile does not hand out the window it opens, so the viewer is searched among the
    // top-level windows. The cast is null for windows of other classes, and the last match is
    // kept.
    wxHtmlHelpFrame* viewer = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (wxHtmlHelpFrame* candidate = pmCheckedCast<wxHtmlHelpFrame>(window))
            viewer = candidate;
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->GetTitle(), wxT("Taletracks Help"));
    const wxRect screen = wxGetClientDisplayRect();
    // The wanted size gives way on a small screen: at 1280 by 1024 the least is 900 by 700, at
    // 1024 by 768 it is 768 by 576. The upper limits keep the viewer no larger than the screen.
    EXPECT_GE(viewer->GetSize().x, std::min(900, screen.width * 3 / 4));
    EXPECT_GE(viewer->GetSize().y, std::min(700, screen.height * 3 / 4));
    EXPECT_LE(viewer->GetSize().x, screen.width);
    EXPECT_LE(viewer->GetSize().y, screen.height);
    qsSaveScreenshot(viewer, wxT("help_viewer_generated_book"));
}
