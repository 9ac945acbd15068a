// The folder page: its HTML window on a painted background, the quick page
// and the full page at idle time, child links and outside links, and
// relative references resolved against the page's folder.

#include "windowfixture.h"


#include <wx/filename.h>
#include <wx/html/htmlcell.h>

namespace
{
// Goes from the folder's view through its container to the HTML window, and gives null when the
// view or the container is not there.
pmHTMLFolderHTMLWindow* PageWindow(pmDocument* folder)
{
    pmHTMLFolderView* view = pmCheckedCast<pmHTMLFolderView>(folder->GetView());
    return view && view->GetHtmlContainerWindow()
               ? view->GetHtmlContainerWindow()->GetHtmlWindow()
               : nullptr;
}

// Calls the link handler directly, so no mouse event or laid-out link cell is needed, and links
// that are not on the page can be tried as well.
void Click(pmHTMLFolderHTMLWindow* window, const wxString& href)
{
    wxHtmlLinkInfo link(href);
    window->OnLinkClicked(link);
}

// A provider of previews: the page's table is built only when it is full.
class PreviewNote : public pmTextNoteDocument
{
public:
    explicit PreviewNote(const wxString& title) : pmTextNoteDocument(title) {}
    bool ProvidesPreview() const override { return true; }
    // The note's title is "Picture", so the word "preview" can reach the page only through this
    // text. Searching the page for it tells whether the table was built.
    wxString GetPreviewHTML(const wxString& link) override
    {
        return wxT("<a href=\"") + link + wxT("\">preview</a>");
    }
};
} // namespace

class FolderPage : public WindowFixture
{
protected:
    // The base class comes first, since the manager and the area used here are its own. A failed
    // ASSERT in SetUp keeps the test body from running, so tests need not check these pointers
    // again.
    void SetUp() override
    {
        WindowFixture::SetUp();
        project = NewProject(wxT("guide.qsx"));
        ASSERT_NE(project, nullptr);
        folder = AddFolder(project->GetProjectRootNode(), wxT("Tom & Jerry <1>"));
        ASSERT_NE(folder, nullptr);
        a = AddNote(folder, wxT("Alpha"));
        b = AddNote(folder, wxT("Beta"));
        ASSERT_TRUE(a && b);
        ASSERT_TRUE(manager->DisplayDocument(folder, area, true, nullptr));
        page = PageWindow(folder);
        ASSERT_NE(page, nullptr);
    }

    // The page pointer belongs to the display made in SetUp. Tests that show another document in
    // between look the window up again.
    pmProject* project = nullptr;
    pmHTMLFolderDocument* folder = nullptr;
    pmTextNoteDocument* a = nullptr;
    pmTextNoteDocument* b = nullptr;
    pmHTMLFolderHTMLWindow* page = nullptr;
};

TEST_F(FolderPage, ChildLinksShowTheChildAndSelectItInTheTree)
{
    // ToText gives the text as rendered, so the title shows its plain & and < although it stands
    // escaped in the HTML.
    const wxString text = page->ToText();
    EXPECT_TRUE(text.Contains(wxT("Tom & Jerry <1>"))) << text;
    EXPECT_TRUE(text.Contains(wxT("Alpha")));
    EXPECT_TRUE(text.Contains(wxT("Beta")));

    struct Row
    {
        const char* href;
        pmDocument* shown;
    };
    // The folder has two children, so "$2" is one past the end and leaves the folder shown. "$01"
    // is read as 1 and shows Beta.
    const std::vector<Row> rows = {
        {"$2", folder}, {"$-1", folder}, {"$ 1", folder}, {"$1x", folder},
        {"$", folder},  {"$01", b},      {"$0", a},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.href);
        // A link that worked has left the page, so the folder is shown again before the next row.
        ASSERT_TRUE(manager->DisplayDocument(folder, area, true, nullptr));
        page = PageWindow(folder);
        Click(page, wxString::FromUTF8(row.href));
        EXPECT_EQ(ShownDocument(), row.shown);
        EXPECT_EQ(manager->SelectedForCommand(), row.shown);
    }
    // A malformed child link must not fall through to the browser as if it were an address.
    EXPECT_TRUE(launcher->urls.empty());
}

TEST(ChildLink, OnlyDollarAndDigitsForAChildThatExists)
{
    struct Row
    {
        const char* href;
        int children;
        int index;
    };
    // An index must be below the number of children: "$12" is the last of 13, while "$2" of 2
    // gives -1. Digits are decimal, so "$012" is 12 and not the octal 10, which would also be in
    // range. Twenty nines exceed 64 bits and must give -1, not some wrapped index. Signs, spaces
    // and trailing letters are refused.
    const std::vector<Row> rows = {
        {"$0", 1, 0},   {"$1", 2, 1},    {"$2", 2, -1},     {"$12", 13, 12}, {"$012", 13, 12},
        {"$-1", 3, -1}, {"$+1", 3, -1},  {"$ 1", 3, -1},    {"$1a", 3, -1},  {"$", 3, -1},
        {"1", 3, -1},   {"#$1", 3, -1},  {"$99999999999999999999", 3, -1},   {"$0", 0, -1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(pmParseChildLink(wxString::FromUTF8(row.href), row.children), row.index)
            << row.href;
}

TEST_F(FolderPage, OutsideLinksOpenInTheBrowserWithoutTheirFragment)
{
    folderTemplate->SetCwd(dir.Path());
    // The folder is already on display from SetUp. Showing Alpha in between makes the next display
    // a new one, built with the working folder just set.
    ASSERT_TRUE(manager->DisplayDocument(a, area, true, nullptr));
    ASSERT_TRUE(manager->DisplayDocument(folder, area, true, nullptr));
    page = PageWindow(folder);
    struct Row
    {
        const char* href;
        wxString opened; // empty: nothing opened
    };
    const wxString base = wxFileName::DirName(dir.Path()).GetPath();
    const std::vector<Row> rows = {
        {"http://example.com/a.htm#part", wxT("http://example.com/a.htm")},
        {"HTTPS://Example.com/", wxT("HTTPS://Example.com/")},
        {"notes/page.htm#top", wxT("file://") + base + wxT("/notes/page.htm")},
        {"/tmp/abs.htm", wxT("file:///tmp/abs.htm")},
        {"#only-a-fragment", wxString()},
        {"", wxString()},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.href);
        // Emptied for each row, so that a size of 1 counts this click alone.
        launcher->urls.clear();
        Click(page, wxString::FromUTF8(row.href));
        if (row.opened.empty())
        {
            EXPECT_TRUE(launcher->urls.empty());
        }
        else
        {
            ASSERT_EQ(launcher->urls.size(), 1u);
            EXPECT_EQ(launcher->urls[0], row.opened);
        }
        EXPECT_EQ(ShownDocument(), folder);
    }
}

TEST_F(FolderPage, RelativeReferencesResolveAgainstThePagesFolderNotTheWorkingFolder)
{
    qsTempDir pictures;
    ASSERT_TRUE(qsWriteBytes(pictures.File(wxT("mark.txt")), "x"));
    folderTemplate->SetCwd(pictures.Path());
    folderTemplate->SetHTMLText(wxT("<html><body><h1>$DOCNAME$</h1><img src=\"pic.png\">$CHILDREN$"
                                    "</body></html>"));
    // The working folder belongs to the whole process, so it is noted here and compared after each
    // display: resolving references must not change it.
    const wxString cwd = wxGetCwd();
    ASSERT_TRUE(manager->DisplayDocument(a, area, true, nullptr));
    ASSERT_TRUE(manager->DisplayDocument(folder, area, true, nullptr));
    page = PageWindow(folder);
    EXPECT_EQ(wxGetCwd(), cwd);
    EXPECT_EQ(page->GetBaseFolder(), pictures.Path());
    // The parser's file system keeps its path with a trailing separator, while the base folder is
    // compared without one.
    EXPECT_EQ(page->GetParser()->GetFS()->GetPath(),
              wxFileName::DirName(pictures.Path()).GetPath(wxPATH_GET_SEPARATOR));
    // The name goes into the template escaped.
    EXPECT_TRUE(folder->GetContent(false).Contains(wxT("<h1>Tom &amp; Jerry &lt;1&gt;</h1>")));

    // A working folder that does not exist leaves the references unresolved.
    folderTemplate->SetCwd(pictures.File(wxT("missing")));
    ASSERT_TRUE(manager->DisplayDocument(a, area, true, nullptr));
    ASSERT_TRUE(manager->DisplayDocument(folder, area, true, nullptr));
    EXPECT_EQ(PageWindow(folder)->GetBaseFolder(), wxString());
    EXPECT_EQ(PageWindow(folder)->GetParser()->GetFS()->GetPath(), wxString());
    EXPECT_EQ(wxGetCwd(), cwd);
}

TEST_F(FolderPage, TheQuickPageBecomesTheFullPageAtIdleTime)
{
    PreviewNote* preview = new PreviewNote(wxT("Picture"));
    preview->SetProject(project);
    folder->AddChild(preview, nullptr);
    ASSERT_TRUE(manager->DisplayDocument(a, area, true, nullptr));
    ASSERT_TRUE(manager->DisplayDocument(folder, area, true, nullptr));
    pmHTMLFolderView* view = pmCheckedCast<pmHTMLFolderView>(folder->GetView());
    ASSERT_NE(view, nullptr);
    // No idle event has run since the display, so this is still the quick page, without the
    // preview table.
    EXPECT_FALSE(view->GetDisplayFull());
    EXPECT_FALSE(PageWindow(folder)->ToText().Contains(wxT("preview")));
    // Lets pending events and idle handling run, which is when the page is completed.
    qsLetWindowsSettle(3);
    EXPECT_TRUE(view->GetDisplayFull());
    EXPECT_TRUE(PageWindow(folder)->ToText().Contains(wxT("preview")));

    // A page hidden before idle time is never completed.
    ASSERT_TRUE(manager->DisplayDocument(a, area, true, nullptr));
    EXPECT_TRUE(view->GetDisplayFull());

    // Renaming rebuilds the full page at once.
    ASSERT_TRUE(manager->DisplayDocument(folder, area, true, nullptr));
    ASSERT_TRUE(view->OnChangeTitle(wxT("Gallery")));
    EXPECT_TRUE(view->GetDisplayFull());
    EXPECT_TRUE(PageWindow(folder)->ToText().Contains(wxT("Gallery")));
    // RemoveChild only detaches the note, so the test has to delete it itself.
    folder->RemoveChild(preview);
    delete preview;
}

TEST_F(FolderPage, ThePageSitsInItsBackgroundAsTheTemplateAligns)
{
    pmHtmlContainerWindow* container =
        pmCheckedCast<pmHTMLFolderView>(folder->GetView())->GetHtmlContainerWindow();
    const wxSize client = container->GetClientSize();
    // Vertical alignment 1: from the top, the full height.
    EXPECT_EQ(page->GetRect(), wxRect(0, 0, client.x, client.y));
    folderTemplate->SetVerticalAlignment(2);
    // The new alignment is taken up at the next layout, which is asked for here by hand.
    container->DoLayout();
    EXPECT_EQ(page->GetRect().x, 0);
    EXPECT_LT(page->GetRect().height, client.y);
    EXPECT_EQ(page->GetRect().y, (client.y - page->GetRect().height) / 2);
    qsSaveScreenshot(frame, wxT("workspace_folder_page"));
    folderTemplate->SetVerticalAlignment(1);
}

TEST(FolderPageRect, WidthHeightAndPlaceFollowTheAlignment)
{
    struct Row
    {
        wxSize client, max;
        int border;
        bool centred;
        int content;
        wxRect rect;
    };
    // With centring, the height is the content plus 18, at most the room there is: 50 gives 68,
    // placed at (300 - 68) / 2 = 116, and 900 is cut to 300. A border of 20 is taken off once and
    // split, so 400 becomes 380 at 10. A narrower page is centred sideways whatever the flag says,
    // rounded down: (401 - 200) / 2 = 100.
    const std::vector<Row> rows = {
        {{400, 300}, {10000, 10000}, 0, false, 50, {0, 0, 400, 300}},
        {{400, 300}, {10000, 10000}, 0, true, 50, {0, 116, 400, 68}},
        {{400, 300}, {10000, 10000}, 0, true, 900, {0, 0, 400, 300}},
        {{400, 300}, {200, 100}, 0, true, 900, {100, 100, 200, 100}},
        {{400, 300}, {10000, 10000}, 20, true, 900, {10, 10, 380, 280}},
        {{401, 300}, {200, 10000}, 0, false, 10, {100, 0, 200, 300}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(pmFolderPageRect(row.client, row.max, row.border, row.centred, row.content),
                  row.rect);
}

TEST_F(FolderPage, TheRootNodesShowNoTitleHeaderOtherFoldersDo)
{
    pmViewContainerWindow* panel =
        pmCheckedCast<pmViewContainerWindow>(folder->GetView()->GetWindow());
    ASSERT_NE(panel->GetHeaderWindow(), nullptr);
    EXPECT_TRUE(panel->GetHeaderWindow()->IsShown());
    // The header is a plain text window, so the name appears in it unescaped.
    EXPECT_EQ(panel->GetHeaderWindow()->GetText(), wxT("Tom & Jerry <1>"));
    ASSERT_TRUE(manager->DisplayDocument(project->GetProjectRootNode(), area, true, nullptr));
    panel = pmCheckedCast<pmViewContainerWindow>(project->GetProjectRootNode()->GetView()->GetWindow());
    // A root node may have no header at all or a hidden one; both count as showing none.
    EXPECT_TRUE(!panel->GetHeaderWindow() || !panel->GetHeaderWindow()->IsShown());
}
