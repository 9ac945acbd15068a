// The Elements page inside the settings dialog: what OK and Cancel do with
// the edited catalog and with "tags.db".

#include "app/appwindowfixture.h"
#include "app/heinsertids.h"
#include "app/settingsdlg.h"
#include "pages/attributecontainer.h"
#include "pages/attributegrid.h"
#include "pages/tageditordlg.h"
#include "pages/tagtree.h"
#include "pages/texteditorctrl.h"
#include "pages/texteditorview.h"
#include "help/texteditor.h"
#include "ui/besttoolbar.h"
#include "support/dialogdriver.h"
#include "support/envguard.h"
#include "utils/checkedcast.h"

#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/menu.h>

#include <filesystem>
#include <functional>

namespace
{
// The application folder of the test: the build's resources, but a
// "tags.db" of its own (tests/data/catalog, written by make_golden.py).
class SettingsElements : public AppWindowFixture
{
protected:
    // The base fixture comes first, as it provides core, frame and dir. Then the private folder is
    // filled, the application is pointed at it, and only after that is the catalog loaded from
    // there.
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        const wxString resources = core->GetAppDir();
        appDir = dir.File(wxT("app"));
        wxFileName::Mkdir(appDir);
        // The catalog is left out of the links, because a write through a link would change the
        // build's own file.
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(resources.utf8_str())))
            if (entry.path().filename() != "tags.db")
                std::filesystem::create_symlink(
                    entry.path(), std::string(appDir.utf8_str()) + "/" +
                                      entry.path().filename().string());
        tagsDb = appDir + wxT("/tags.db");
        shipped = qsReadBytes(qsTestData(wxT("catalog/elements_shipped.db")));
        ASSERT_TRUE(qsWriteBytes(tagsDb, shipped));
        core->SetAppDir(appDir);
        configHome = dir.File(wxT("config"));
        // The user's settings folder moves into the test's directory as well, so a catalog saved
        // there as a fallback does not land in the real one.
        env.reset(new qsEnvGuard(wxT("XDG_CONFIG_HOME"), &configHome));
        ASSERT_TRUE(core->GetTagDb()->LoadFile(tagsDb));
        // The window was built before this catalog was loaded, so its tree has to be filled again.
        Tree()->Populate();
    }
    // The dialog goes first, while the frame it belongs to still exists; the environment is put
    // back before the base fixture ends.
    void TearDown() override
    {
        if (dialog)
            dialog->Destroy();
        dialog = nullptr;
        env.reset();
        AppWindowFixture::TearDown();
    }

    heTagTreeCtrl* Tree() const { return pmCheckedCast<heTagTreeCtrl>(frame->GetTagTreeWindow()); }

    // Builds the dialog without showing it and keeps it in the member that Press and TearDown use.
    // The page belongs to the dialog and goes with it. To open a second one, destroy the first, or
    // its pointer is lost.
    heTagEditorDialog* Open()
    {
        dialog = new heSettingsDialog(frame);
        return dialog->GetElementsPage();
    }
    // Calls the handler directly with no modal loop around it, so dialog and page still exist
    // afterwards and a test can go on reading the page's catalog. An id other than wxID_OK counts
    // as Cancel.
    void Press(int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog->FindWindow(id));
        if (id == wxID_OK)
            dialog->OnOK(event);
        else
            dialog->OnCancel(event);
    }

    // Searches depth first by label beneath from, which is not compared itself. The first match in
    // tree order wins, and an invalid item means that nothing was found.
    static wxTreeItemId Find(wxTreeCtrl* tree, const wxTreeItemId& from, const wxString& text)
    {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree->GetFirstChild(from, cookie); item.IsOk();
             item = tree->GetNextChild(from, cookie))
        {
            if (tree->GetItemText(item) == text)
                return item;
            // Each level of the search has a cookie of its own, so looking deeper does not disturb
            // the walk at this level.
            const wxTreeItemId inner = Find(tree, item, text);
            if (inner.IsOk())
                return inner;
        }
        return wxTreeItemId();
    }
    // SelectItem sends the tree's selection events by itself, so unlike a list box it needs no
    // event made by hand.
    static void Select(heTagEditorDialog* page, const wxString& text)
    {
        wxTreeCtrl* tree = page->GetTreeCtrl();
        const wxTreeItemId item = Find(tree, tree->GetRootItem(), text);
        ASSERT_TRUE(item.IsOk()) << text;
        tree->SelectItem(item);
    }

    // The edits whose result elements_edited.db holds.
    void EditAsTheGoldenFileSays(heTagEditorDialog* page)
    {
        Select(page, wxT("Text"));
        qsType(page, 2408, wxT("Inline words"));
        Select(page, wxT("Bold"));
        prompter->AnswerText(wxT("title"));
        qsClick(page, 2410);
        heAttributeEditorGrid* grid = page->GetGrid();
        // Bold starts with one attribute, so adding title makes two rows. The check also protects
        // the next line, which writes into row 1, the new one.
        ASSERT_EQ(grid->GetNumberRows(), 2);
        grid->SetCellValue(1, 2, wxT("Hint"));
        Select(page, wxT("Italic"));
        prompter->AnswerText(wxT("Slanted"));
        qsClick(page, 2405);
        // The box decides whether the element needs an end tag; unchecked, the insert command for
        // Slanted later adds <i> alone. SetValue sends no event, so the page has to read the box
        // when it collects the edits.
        pmCheckedCast<wxCheckBox>(page->FindWindow(2415))->SetValue(false);
    }

    wxString appDir, tagsDb, configHome;
    std::string shipped;
    std::unique_ptr<qsEnvGuard> env;
    // Null means that there is nothing to take down. A test that destroys the dialog itself must
    // set this back to null, or TearDown would destroy it twice.
    heSettingsDialog* dialog = nullptr;
};
} // namespace

TEST_F(SettingsElements, EditingTheCatalogRewritesTagsDbAndTheCatalogTree)
{
    // The insertion panel shows an element of the catalog about to go.
    heAttributeEditorContainer* panel = frame->GetAttributeContainerWindow();
    ASSERT_NE(panel, nullptr);
    panel->FillTagComboBox();
    panel->ShowTag(core->GetTagDb()->FindTag(wxT("Bold")), true);
    // The single row belongs to Bold's one attribute, which gives the check for 0 rows after OK
    // something to remove.
    ASSERT_EQ(panel->GetGrid()->GetNumberRows(), 1);

    heTagEditorDialog* page = Open();
    ASSERT_NE(page, nullptr);
    EditAsTheGoldenFileSays(page);
    Press(wxID_OK);
    EXPECT_EQ(panel->GetGrid()->GetNumberRows(), 0) << "no row of a replaced element";
    EXPECT_NE(panel->GetComboBox()->FindString(wxT("<Slanted>")), wxNOT_FOUND);
    EXPECT_EQ(panel->GetComboBox()->FindString(wxT("<Italic>")), wxNOT_FOUND);

    // Comparing bytes fixes the layout of the file as well as its content.
    EXPECT_EQ(qsReadBytes(tagsDb), qsReadBytes(qsTestData(wxT("catalog/elements_edited.db"))));
    EXPECT_TRUE(*core->GetTagDb() == page->GetTagDb());
    EXPECT_FALSE(core->GetTagDb()->IsModified()) << "saved";
    EXPECT_TRUE(Find(Tree(), Tree()->GetRootItem(), wxT("Slanted")).IsOk());
    EXPECT_FALSE(Find(Tree(), Tree()->GetRootItem(), wxT("Italic")).IsOk());
    // The application folder could be written, so no second catalog may appear in the user's
    // folder.
    EXPECT_FALSE(wxFileName::FileExists(heGetUserTagDbPath()));
}

TEST_F(SettingsElements, ARebuiltCatalogTreeKeepsTheProjectsMacros)
{
    ASSERT_TRUE(OpenSample());
    qsLetWindowsSettle(3);
    ASSERT_TRUE(Tree()->GetMacrosGroupItem().IsOk()) << "the sample project has macros";
    // With false only direct children are counted. The macros come from the project and not from
    // the catalog, so a tree refilled from the catalog alone would lose them.
    const size_t macros = Tree()->GetChildrenCount(Tree()->GetMacrosGroupItem(), false);
    heTagEditorDialog* page = Open();
    EditAsTheGoldenFileSays(page);
    Press(wxID_OK);
    EXPECT_TRUE(Find(Tree(), Tree()->GetRootItem(), wxT("Slanted")).IsOk());
    // The group is asked for again, because the rebuilt tree has new items.
    ASSERT_TRUE(Tree()->GetMacrosGroupItem().IsOk());
    EXPECT_EQ(Tree()->GetChildrenCount(Tree()->GetMacrosGroupItem(), false), macros);
}

TEST_F(SettingsElements, OkWithoutARealChangeSavesNothing)
{
    // Each script leaves the catalog as it was: untouched, only looked at,
    // or edited and put back by hand.
    const std::vector<std::pair<const char*, std::function<void(heTagEditorDialog*)>>> scripts = {
        {"untouched", [](heTagEditorDialog*) {}},
        {"looked at",
         [](heTagEditorDialog* page) {
             Select(page, wxT("List"));
             Select(page, wxT("Lists"));
             Select(page, wxT("Bold"));
         }},
        {"edited and undone",
         [this](heTagEditorDialog* page) {
             Select(page, wxT("Italic"));
             // The element is left between the two edits, so the page has to deal with "em" before
             // "i" is typed back.
             qsType(page, 2416, wxT("em"));
             Select(page, wxT("Text"));
             qsType(page, 2408, wxT("Other words"));
             Select(page, wxT("Italic"));
             qsType(page, 2416, wxT("i"));
             Select(page, wxT("Text"));
             qsType(page, 2408, wxT("Words"));
             // Two answers for the two clicks below: the first renames Italic to Emphasis, the
             // second turns it back.
             prompter->AnswerText(wxT("Emphasis")).AnswerText(wxT("Italic"));
             Select(page, wxT("Italic"));
             qsClick(page, 2405);
             qsClick(page, 2405);
         }},
    };
    for (const auto& script : scripts)
    {
        SCOPED_TRACE(script.first);
        const wxDateTime before = wxFileName(tagsDb).GetModificationTime();
        const wxTreeItemId shown = Find(Tree(), Tree()->GetRootItem(), wxT("Bold"));
        Tree()->SelectItem(shown);
        heTagEditorDialog* page = Open();
        script.second(page);
        // Merely selecting elements already counts as possibly modified, so this flag cannot
        // decide about saving; the checks below show that OK writes nothing when the catalog comes
        // out equal.
        EXPECT_EQ(page->PossiblyModified(), std::string(script.first) != "untouched");
        Press(wxID_OK);
        // The next round opens a dialog of its own, so this one is destroyed here and the pointer
        // cleared for TearDown.
        dialog->Destroy();
        dialog = nullptr;
        EXPECT_EQ(qsReadBytes(tagsDb), shipped);
        EXPECT_EQ(wxFileName(tagsDb).GetModificationTime(), before);
        // A temporary file left beside the catalog would show that a save had been started.
        EXPECT_FALSE(wxFileName::FileExists(tagsDb + wxT(".tmp")));
        // The main window's tree was not rebuilt: its selection is where it was.
        EXPECT_EQ(Tree()->GetSelection(), shown);
    }
}

TEST_F(SettingsElements, CancelWritesNothingAndKeepsTheCatalog)
{
    // A copy by value, to compare the catalog in use with its state before the dialog.
    const heTagDb before(*core->GetTagDb());
    heTagEditorDialog* page = Open();
    EditAsTheGoldenFileSays(page);
    Press(wxID_CANCEL);
    EXPECT_EQ(qsReadBytes(tagsDb), shipped);
    EXPECT_TRUE(*core->GetTagDb() == before);
    EXPECT_FALSE(wxFileName::FileExists(heGetUserTagDbPath()));
}

TEST_F(SettingsElements, AnApplicationFolderThatCannotBeWrittenSendsTheCatalogToTheUserFolder)
{
    // An immutable folder takes no new, renamed or removed entries, not even from root, whom plain
    // permissions would not stop. The object is held as a local so that the lock covers the whole
    // test.
    qsImmutable locked(appDir);
    if (!locked.IsOk())
        GTEST_SKIP() << "the file system cannot make a folder immutable";
    heTagEditorDialog* page = Open();
    EditAsTheGoldenFileSays(page);
    Press(wxID_OK);
    EXPECT_EQ(qsReadBytes(tagsDb), shipped);
    EXPECT_EQ(qsReadBytes(heGetUserTagDbPath()),
              qsReadBytes(qsTestData(wxT("catalog/elements_edited.db"))));
    // The application folder still holds the shipped catalog, so this also checks that the user's
    // copy goes before it.
    EXPECT_EQ(heFindTagDbFile(appDir), heGetUserTagDbPath()) << "read first at the next start";
}

TEST_F(SettingsElements, ACatalogThatCannotBeSavedAnywhereIsReported)
{
    qsImmutable locked(appDir);
    if (!locked.IsOk())
        GTEST_SKIP() << "the file system cannot make a folder immutable";
    // The user's settings folder cannot be made under a plain file.
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("plain")), "x"));
    const wxString impossible = dir.File(wxT("plain/config"));
    // Overrides the fixture's value for this test. As a local it is destroyed before TearDown
    // resets env, so the two settings are undone in reverse order.
    qsEnvGuard config(wxT("XDG_CONFIG_HOME"), &impossible);
    heTagEditorDialog* page = Open();
    EditAsTheGoldenFileSays(page);
    Press(wxID_OK);
    EXPECT_EQ(qsReadBytes(tagsDb), shipped);
    // An ASSERT, because back() on an empty list is undefined.
    ASSERT_FALSE(log->errors.empty());
    EXPECT_TRUE(log->errors.back().Contains(wxT("Could not save"))) << log->Text();
    // The edited catalog is the one in use, as the user asked.
    EXPECT_TRUE(core->GetTagDb()->FindTag(wxT("Slanted")));
    log->errors.clear();
}

TEST_F(SettingsElements, AnIdOfThisPageNeverReachesAControlOfAnotherPage)
{
    heTagEditorDialog* page = Open();
    // Another page with a button under one of this page's ids.
    wxBookCtrlBase* book = dialog->GetBookCtrl();
    wxPanel* other = new wxPanel(book);
    // Keeps command events of this panel from climbing to the book and the dialog, where a handler
    // for the same id could take them.
    other->SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxButton* stranger = new wxButton(other, heTagEditorDialog::ID_ADD_TAG, wxT("Other"));
    book->AddPage(other, wxT("Other"));

    // The root is selected: this page's own button is disabled, the stranger
    // is not touched by its update handler.
    EXPECT_FALSE(qsEnabledAfterUpdate(page->FindWindow(heTagEditorDialog::ID_ADD_TAG)));
    EXPECT_TRUE(qsEnabledAfterUpdate(stranger));
    EXPECT_NE(page->FindWindow(heTagEditorDialog::ID_ADD_TAG), stranger);

    // A press on the stranger asks nothing of the user and adds nothing.
    Select(page, wxT("Text"));
    qsClick(other, heTagEditorDialog::ID_ADD_TAG);
    // Adding an element asks for its name first, so an empty record of prompts shows that this
    // page's handler did not run.
    EXPECT_TRUE(prompter->Asked().empty());
    EXPECT_EQ(page->GetTagDb().GetTagCount(), 3u);
}

TEST_F(SettingsElements, PictureOfTheElementsPage)
{
    heTagEditorDialog* page = Open();
    wxBookCtrlBase* book = dialog->GetBookCtrl();
    // The page number is looked up from the page itself, so the test does not depend on its title
    // or position.
    book->SetSelection(book->FindPage(page));
    dialog->Show();
    Select(page, wxT("List"));
    page->GetGrid()->SetGridCursor(0, 0);
    EXPECT_FALSE(qsSaveScreenshot(dialog, wxT("settings_elements")).empty());
}

TEST_F(SettingsElements, TheInsertMenuAndToolbarAreMadeAgainFromTheEditedCatalog)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    frame->RebuildCatalogCommands(); // the test's catalog replaced the build's after start-up
    wxMenuBar* bar = frame->GetMenuBar();
    // Reads the menu afresh on each call, because OK makes its entries again. An entry combines
    // group and element, as in "Text/Italic".
    auto labels = [&]() {
        wxArrayString found;
        wxMenu* insert = bar->GetMenu(size_t(bar->FindMenu(wxT("Insert"))));
        for (wxMenuItem* group : insert->GetMenuItems())
            if (wxMenu* sub = group->GetSubMenu())
                for (wxMenuItem* item : sub->GetMenuItems())
                    found.Add(group->GetItemLabelText() + wxT("/") + item->GetItemLabelText());
        return found;
    };
    // Without this check the absence of the entry after the edit would prove nothing.
    EXPECT_NE(labels().Index(wxT("Text/Italic")), wxNOT_FOUND);

    heTagEditorDialog* page = Open();
    EditAsTheGoldenFileSays(page);
    Press(wxID_OK);

    // Every item names an element that exists.
    const wxArrayString now = labels();
    EXPECT_EQ(now.Index(wxT("Text/Italic")), wxNOT_FOUND);
    EXPECT_NE(now.Index(wxT("Text/Slanted")), wxNOT_FOUND);
    ExpectInsertCommandsFollowTheCatalog();
    int slantedId = 0;
    // The commands are worked out from the catalog as it is now. A command can have no tag, hence
    // the null test, and slantedId stays 0 when none carries the new name.
    for (const heInsertCommand& command : heGetInsertCommands(*core->GetTagDb()))
        if (command.tag && command.tag->GetName() == wxT("Slanted"))
            slantedId = command.id;
    ASSERT_NE(slantedId, 0);

    // The renamed element's item inserts it into a page.
    pmDocument* root = project->GetHelpRootNode();
    // The first page beneath the help root serves as the target, provided that it is a text
    // document.
    heTextEditorDocument* target = pmCheckedCast<heTextEditorDocument>(
        static_cast<pmDocument*>(root->GetChildren().GetFirst()->GetData()));
    ASSERT_TRUE(target);
    ASSERT_TRUE(manager()->ShowDocument(target, true, nullptr));
    qsLetWindowsSettle(3);
    heTextEditorView* view = pmCheckedCast<heTextEditorView>(target->GetView());
    ASSERT_TRUE(view && view->GetTextCtrl());
    view->GetTextCtrl()->SetText(wxT("x"));
    // The caret goes behind the x, so the command has to insert at the caret: x followed by <i>
    // gives "x<i>".
    view->GetTextCtrl()->GotoPos(1);
    Command(slantedId);
    // Edited to need no end tag.
    EXPECT_EQ(view->GetTextCtrl()->GetText(), wxT("x<i>"));
}
