// The main window's element catalog: the tree on the Catalog page follows the
// application's catalog and the selected project's macros; the insertion
// panel below it shows, completes and inserts elements and macros.

#include "app/appwindowfixture.h"
#include "app/hecommandids.h"
#include "app/heinsertids.h"
#include "utils/checkedcast.h"
#include "help/macrodb.h"
#include "help/texteditor.h"
#include "pages/attributecontainer.h"
#include "pages/attributegrid.h"
#include "pages/imagedialog.h"
#include "pages/tagdb.h"
#include "pages/tagtree.h"
#include "pages/texteditorctrl.h"
#include "pages/texteditorview.h"
#include "pages/urlselector.h"
#include "support/dialogdriver.h"
#include "support/windowmanager.h"
#include "ui/besttoolbar.h"
#include "ui/filebrowser.h"

#include <wx/combobox.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace
{
// Collects the labels of the direct children only, in the order the tree shows them; grandchildren
// are not visited, and a parent without children gives an empty vector. The cookie holds the
// position of the walk, so the same variable has to go to both calls.
std::vector<wxString> Children(wxTreeCtrl* tree, const wxTreeItemId& parent)
{
    std::vector<wxString> texts;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
         child = tree->GetNextChild(parent, cookie))
        texts.push_back(tree->GetItemText(child));
    return texts;
}
} // namespace

// Tree() asks the frame for the window at the time of the call and owns nothing.
class CatalogWindows : public AppWindowFixture
{
protected:
    heTagTreeCtrl* Tree() { return frame->GetTagTreeWindow(); }
};

// Runs without a project, so the root's children must be exactly the catalog's groups; with a
// project open a macros group would stand after them.
TEST_F(CatalogWindows, TheCatalogPageShowsTheApplicationCatalog)
{
    heTagTreeCtrl* tree = Tree();
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->GetId(), heID_TAG_TREE);
    // Compares pointers: the tree has to work on the application's own catalog, not on another one
    // with equal contents.
    EXPECT_EQ(tree->GetTagDb(), core->GetTagDb());
    const heTagDb& db = *core->GetTagDb();
    // Without this check two empty lists would compare equal below and the test would prove
    // nothing.
    ASSERT_GT(db.GetGroups().GetCount(), 0u);
    // Comparing vectors checks the order and the number of groups as well as their names.
    EXPECT_EQ(Children(tree, tree->GetRootItem()),
              std::vector<wxString>(db.GetGroups().begin(), db.GetGroups().end()));
    const wxTreeItemId text = tree->FindGroupItem(wxT("Text"));
    ASSERT_TRUE(text.IsOk());
    const std::vector<wxString> elements = Children(tree, text);
    ASSERT_FALSE(elements.empty());
    EXPECT_EQ(elements.front(), wxT("Bold"));
}

// Follows the macros group through its life: absent without a project, filled once one is open,
// and gone after the project closes.
TEST_F(CatalogWindows, TheMacrosGroupFollowsTheSelectedProjectAndGoesWithIt)
{
    heTagTreeCtrl* tree = Tree();
    ASSERT_TRUE(tree);
    EXPECT_FALSE(tree->GetMacrosGroupItem().IsOk());

    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    qsLetWindowsSettle(3);
    const heMacroDb& macros = project->GetMacroDb();
    ASSERT_GT(macros.GetMacroCount(), 0u);
    const wxTreeItemId group = tree->GetMacrosGroupItem();
    ASSERT_TRUE(group.IsOk());
    // Macros come after the groups of the catalog, so the group must be the last child of the
    // root.
    EXPECT_EQ(tree->GetLastChild(tree->GetRootItem()), group);
    // The false argument counts direct children only, which makes this one item for each macro.
    ASSERT_EQ(tree->GetChildrenCount(group, false), macros.GetMacroCount());
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = tree->GetFirstChild(group, cookie);
    // The cast is unchecked, so it holds only for items that carry heTagTreeData, as the children
    // of this group do.
    heTagTreeData* data = static_cast<heTagTreeData*>(tree->GetItemData(first));
    ASSERT_TRUE(data);
    // The item refers to the very definition the project owns, not to a copy. That is why the
    // items must not outlive the project.
    EXPECT_EQ(data->GetMacroDef(), macros.GetMacros().GetFirst()->GetData());

    // Closing the project frees its macros: no item may point at them.
    ASSERT_TRUE(manager()->Close(true));
    qsLetWindowsSettle(3);
    EXPECT_FALSE(tree->GetMacrosGroupItem().IsOk());
    // Looks for the label as well, because an invalid id from GetMacrosGroupItem alone would not
    // show that the item has left the tree.
    for (const wxString& text : Children(tree, tree->GetRootItem()))
        EXPECT_NE(text, wxT("Macros"));
}

// ---- The insertion panel with a page of the sample project ----

class InsertionPanel : public CatalogWindows
{
protected:
    // Opens the sample project and finds a page and the panel for the tests below. A failed ASSERT
    // only returns from SetUp, but googletest then skips the test body, so the tests can use the
    // three pointers without checking them again.
    void SetUp() override
    {
        CatalogWindows::SetUp();
        project = OpenSample();
        ASSERT_TRUE(project);
        pmDocument* root = project->GetHelpRootNode();
        // Takes the first text page among the direct children of the help root; deeper pages are
        // not searched. The cast gives null for other kinds of document and page is overwritten in
        // each round, so it is null after the loop when nothing matched.
        for (wxList::compatibility_iterator node = root->GetChildren().GetFirst(); node;
             node = node->GetNext())
        {
            page = pmCheckedCast<heTextEditorDocument>(static_cast<pmDocument*>(node->GetData()));
            if (page)
                break;
        }
        ASSERT_TRUE(page);
        panel = frame->GetAttributeContainerWindow();
        ASSERT_TRUE(panel);
        qsLetWindowsSettle(3);
    }

    // Shows the page with this text and the caret at the end.
    heTextEditorCtrl* Edit(const wxString& text)
    {
        // The document has to be shown first, since the editor is reached through its view.
        manager()->ShowDocument(page, true, nullptr);
        qsLetWindowsSettle(3);
        heTextEditorView* view = pmCheckedCast<heTextEditorView>(page->GetView());
        // Callers must check the result for null before they use the editor.
        if (!view || !view->GetTextCtrl())
            return nullptr;
        heTextEditorCtrl* editor = view->GetTextCtrl();
        editor->SetText(text);
        // Drops the step made by SetText, so that Undo in a test cannot go back past the starting
        // text and CanUndo tells only of what the test did.
        editor->EmptyUndoBuffer();
        editor->GotoPos(editor->GetLength());
        // Comes after the text is set, so that a later IsModified answers for the command under
        // test and not for this preparation.
        page->SetModified(false);
        return editor;
    }

    // Gives the entry as the combo writes it: elements as "<Bold>", macros as "TIP()".
    wxString Selected() { return panel->GetComboBox()->GetStringSelection(); }
    // Looks up by the catalog's display name, "Bold" rather than "b", and returns the catalog's
    // own definition, which tests must not change or delete.
    heTagDef* Tag(const wxString& name) { return core->GetTagDb()->FindTag(name); }
    // The caret as characters from the start.
    long Caret(heTextEditorCtrl* editor)
    {
        // Editor positions count bytes of UTF-8, so the text before the caret is fetched and its
        // characters are counted. A dash such as "–" takes three bytes but adds one here.
        return long(editor->GetTextRange(0, editor->GetCurrentPos()).length());
    }

    // Borrowed pointers, filled by SetUp. googletest builds a new fixture object for each test, so
    // nothing carries over from one test to the next.
    heProject* project = nullptr;
    heTextEditorDocument* page = nullptr;
    heAttributeEditorContainer* panel = nullptr;
};

// Drives the tree with a made-up mouse event rather than calling the panel, so the whole path from
// the double click to the text in the page is covered.
TEST_F(InsertionPanel, ADoubleClickOnBoldInTheTreeWrapsTheCaret)
{
    heTextEditorCtrl* editor = Edit(wxT("Hello world"));
    ASSERT_TRUE(editor);
    // Position 6 is just before the "w", after the six characters of "Hello ".
    editor->GotoPos(6);
    heTagTreeCtrl* tree = Tree();
    const wxTreeItemId text = tree->FindGroupItem(wxT("Text"));
    // An item in a collapsed group is not visible and would have no bounding rectangle below.
    tree->Expand(text);
    wxTreeItemIdValue cookie;
    const wxTreeItemId bold = tree->GetFirstChild(text, cookie);
    ASSERT_EQ(tree->GetItemText(bold), wxT("Bold"));
    // Page 1 of the notebook holds the tree; it is brought to the front before the item's position
    // on screen is asked for.
    frame->GetNotebookWindow()->SetSelection(1);
    qsLetWindowsSettle(3);
    wxRect rect;
    // The true argument asks for the rectangle of the label alone, so a point inside it hits the
    // text and not the indent or the expand button.
    ASSERT_TRUE(tree->GetBoundingRect(bold, rect, true));

    // The point lies three pixels into the label and halfway down it. ProcessWindowEvent runs the
    // handlers before it returns, so the editor can be checked at once.
    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    click.SetPosition(rect.GetPosition() + wxPoint(3, rect.height / 2));
    click.SetEventObject(tree);
    tree->ProcessWindowEvent(click);

    EXPECT_EQ(editor->GetText(), wxT("Hello <b></b>world"));
    // Six characters stood before the caret and "<b>" adds three, which puts the caret between the
    // two tags.
    EXPECT_EQ(Caret(editor), 9);
    EXPECT_TRUE(page->IsModified());
    EXPECT_TRUE(editor->CanUndo());
}

// Runs the autocomplete command over a table of texts with the caret at the end. What stands left
// of the caret and what the combo has selected together decide between replacing the typed name,
// selecting another entry, inserting at the caret and doing nothing.
TEST_F(InsertionPanel, AutocompleteReplacesSelectsOrInsertsByWhatIsLeftOfTheCaret)
{
    heMacroDb& macros = project->GetMacroDb();
    struct Case
    {
        const char* what;
        const wchar_t* text;
        const wchar_t* element;   // selected in the combo, or null
        const wchar_t* macro;     // selected in the combo, or null
        const wchar_t* after;
        long caret;
        const wchar_t* selectedAfter;
    };
    // In the first row "<b" goes, "x " stays and "<b></b>" comes in, so the caret is at 2 + 3 = 5.
    // The second row removes the word together with its two trailing blanks and ends the same.
    // "zz" is not the selected name, so it stays and the caret is at 4 + 3 = 7. For the macro, 3
    // characters of "<p>", 7 of the name and the opening bracket give 11, between the brackets. In
    // the rows that only select, text and caret stay as they were.
    const Case cases[] = {
        {"typed element of the selection", L"x <b", L"Bold", nullptr, L"x <b></b>", 5, L"<Bold>"},
        {"plain word and blanks", L"x b  ", L"Bold", nullptr, L"x <b></b>", 5, L"<Bold>"},
        {"word of another name: insert at caret", L"x zz", L"Bold", nullptr, L"x zz<b></b>", 7, L"<Bold>"},
        {"typed unknown element: nothing", L"x <zz", L"Bold", nullptr, L"x <zz", 5, L"<Bold>"},
        {"typed element of another: select it", L"x <b", L"Italic", nullptr, L"x <b", 4, L"<Bold>"},
        {"macro name after >", L"<p>APPNAME", nullptr, L"APPNAME", L"<p>APPNAME()", 11, L"APPNAME()"},
        {"macro name not selected: select it", L"x TIP", L"Bold", nullptr, L"x TIP", 5, L"TIP()"},
        {"entity being typed matches nothing", L"x &zz", L"Bold", nullptr, L"x &zz", 5, L"<Bold>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        heTextEditorCtrl* editor = Edit(c.text);
        ASSERT_TRUE(editor);
        // A row sets either element or macro and leaves the other null; a row with neither would
        // pass null to FindMacro.
        if (c.element)
            panel->ShowTag(Tag(c.element), true);
        else
            panel->ShowMacro(macros.FindMacro(c.macro), true);
        Command(heID_AUTOCOMPLETE);
        EXPECT_EQ(editor->GetText(), c.after);
        EXPECT_EQ(Caret(editor), c.caret);
        EXPECT_EQ(Selected(), c.selectedAfter);
        // The page must count as modified exactly when the text changed. One side is wrapped in
        // wxString so that contents are compared; two bare pointers would compare addresses.
        EXPECT_EQ(page->IsModified(), wxString(c.text) != c.after);
        if (wxString(c.text) != c.after)
        {
            // One undo step takes back both the removal and the insertion.
            editor->Undo();
            EXPECT_EQ(editor->GetText(), c.text);
        }
    }
}

// The catalog has two elements written as "a". The command cannot choose between them, so it shows
// a popup, and the choice only changes the selection; a second run of the command then does the
// replacing.
TEST_F(InsertionPanel, SeveralElementsOfOneNameAreOfferedInAPopup)
{
    heTextEditorCtrl* editor = Edit(wxT("x <a"));
    ASSERT_TRUE(editor);
    // Italic is selected so that the selection matches neither candidate; with Link or Anchor
    // selected the typed name would be replaced without a popup.
    panel->ShowTag(Tag(wxT("Italic")), true);
    frame->Raise();
    editor->SetFocus();
    qsLetWindowsSettle(3);
    // The simulated keys go to whatever window has the keyboard focus. Without focus they would
    // miss the popup and leave it waiting, so the test is skipped instead.
    if (wxWindow::FindFocus() != editor)
        GTEST_SKIP() << "the display gives no keyboard focus";
    // The lambda below fills this by reference. That is sound because the settling after the
    // command comes before this function returns.
    std::vector<wxString> offered;
    // The popup runs its own loop; choose the second item from inside it.
    wxTheApp->CallAfter([&] {
        // The menu can be asked for only here, because the command builds it after this lambda has
        // been queued.
        wxMenu* menu = panel->GetAutoCompleteMenu();
        for (wxMenuItem* item : menu->GetMenuItems())
            offered.push_back(item->GetItemLabelText());
        wxUIActionSimulator sim;
        // The popup opens with nothing highlighted: the first Down reaches "Link", the second
        // "Anchor", and Return chooses it.
        sim.Char(WXK_DOWN);
        sim.Char(WXK_DOWN);
        sim.Char(WXK_RETURN);
    });
    // Must come after CallAfter, as this call does not return until the popup has closed.
    Command(heID_AUTOCOMPLETE);
    qsLetWindowsSettle(5);
    EXPECT_EQ(offered, (std::vector<wxString>{wxT("Link"), wxT("Anchor")}));
    EXPECT_EQ(Selected(), wxT("<Anchor>"));
    // Choosing from the popup leaves the typed "<a" alone.
    EXPECT_EQ(editor->GetText(), wxT("x <a"));
    // Now the selection matches: the typed name becomes the element.
    Command(heID_AUTOCOMPLETE);
    // The grid was not edited, so the name "here" is the value that comes with the element.
    EXPECT_EQ(editor->GetText(), wxT("x <a name=\"here\"></a>"));
}

// Items get the ids 4000 to 4100, both included, which leaves room for 101 of them. Of the 150
// names the last 49 are left out.
TEST_F(InsertionPanel, APopupOffersNoItemBeyondTheRoutedIds)
{
    wxArrayString names;
    for (int i = 0; i < 150; i++)
        names.Add(wxString::Format(wxT("name%d"), i));
    // No frame with a page: the menu is built but not shown.
    panel->ShowAutoCompleteMenu(names, 0, nullptr);
    wxMenu* menu = panel->GetAutoCompleteMenu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->GetMenuItemCount(), 101u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetId(), 4000);
    // Ids run in step with the names: item 100 has the id 4000 + 100 and the label "name100".
    EXPECT_EQ(menu->FindItemByPosition(100)->GetId(), 4100);
    EXPECT_EQ(menu->FindItemByPosition(100)->GetItemLabelText(), wxT("name100"));
}

// Checks the picker first through InsertColour alone, then through the command that writes into a
// page.
TEST_F(InsertionPanel, TheColourPickerStartsFromTheValueAndReturnsUpperCaseHex)
{
    struct Case
    {
        const char* what;
        const wchar_t* value;
        const wchar_t* start;
    };
    // A value must be a hash and exactly six hex digits to be used as the start; anything else
    // here, such as seven digits, starts the picker from white.
    const Case cases[] = {
        {"lower-case digits", L"#a0b1c2", L"#A0B1C2"},
        {"no hash", L"a0b1c2", L"#FFFFFF"},
        {"too long", L"#a0b1c2d", L"#FFFFFF"},
        {"empty", L"", L"#FFFFFF"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The answer has to be set before the call, because InsertColour asks and returns within
        // it.
        prompter->AnswerColour(wxColour(0xAA, 0xBB, 0xCC));
        EXPECT_EQ(panel->InsertColour(frame, c.value), wxT("#AABBCC"));
        // back() on an empty list is undefined, so the test stops here if nothing was asked.
        ASSERT_FALSE(prompter->Asked().empty());
        // The prompter records the starting colour as the message of the question.
        EXPECT_EQ(prompter->Asked().back().message, c.start);
        EXPECT_EQ(prompter->Asked().back().caption, wxT("Please choose a colour"));
    }
    // A default wxColour is not valid and stands for a cancelled picker; the result is then an
    // empty string, not the old value.
    prompter->AnswerColour(wxColour());
    EXPECT_EQ(panel->InsertColour(frame, wxT("#a0b1c2")), wxString());

    heTextEditorCtrl* editor = Edit(wxT("color="));
    ASSERT_TRUE(editor);
    prompter->AnswerColour(wxColour(0xAA, 0xBB, 0xCC));
    Command(heID_INSERT_COLOUR);
    EXPECT_EQ(editor->GetText(), wxT("color=#AABBCC"));
    // "color=" has 6 characters and "#AABBCC" has 7, so the caret stands at 13, after the inserted
    // value.
    EXPECT_EQ(Caret(editor), 13);
    // Cancelled: the page stays as it is.
    page->SetModified(false);
    // Only one answer was set for the two commands; this second one gets no colour and must leave
    // both the text and the modified flag alone.
    Command(heID_INSERT_COLOUR);
    EXPECT_EQ(editor->GetText(), wxT("color=#AABBCC"));
    EXPECT_FALSE(page->IsModified());
}

// Takes one element from the tree through the grid and the colour picker into the page. In the
// grid, column 0 says whether the attribute is used, column 1 is its name and column 2 its value.
TEST_F(InsertionPanel, AnElementWithAttributesIsInsertedAsTheGridSaysIncludingAPickedColour)
{
    heTextEditorCtrl* editor = Edit(wxT("Say "));
    ASSERT_TRUE(editor);
    heTagDef* font = Tag(wxT("Font"));
    ASSERT_TRUE(font);
    // Chosen in the tree on the Catalog page.
    frame->GetNotebookWindow()->SetSelection(1);
    heTagTreeCtrl* tree = Tree();
    const wxTreeItemId group = tree->FindGroupItem(font->GetGroup());
    ASSERT_TRUE(group.IsOk());
    wxTreeItemIdValue cookie;
    wxTreeItemId item = tree->GetFirstChild(group, cookie);
    // Stops at an invalid item when the group has no Font; the ASSERT after the loop catches that
    // before the item is selected.
    while (item.IsOk() && tree->GetItemText(item) != wxT("Font"))
        item = tree->GetNextChild(group, cookie);
    ASSERT_TRUE(item.IsOk());
    tree->SelectItem(item);
    EXPECT_EQ(Selected(), wxT("<Font>"));
    heAttributeEditorGrid* grid = panel->GetGrid();
    ASSERT_EQ(grid->GetNumberRows(), 3);
    EXPECT_EQ(grid->GetCellValue(2, 1), wxT("color"));
    EXPECT_NE(panel->GetDescriptionSource().Find(wxT("another typeface")), wxNOT_FOUND);

    // The colour row: the "..." button opens the colour picker for it.
    grid->SetGridCursor(2, 2);
    // Handing the event straight to the grid runs its handlers at once, so the description can be
    // read on the next line.
    wxGridEvent select(grid->GetId(), wxEVT_GRID_SELECT_CELL, grid, 2, 2);
    grid->ProcessWindowEvent(select);
    EXPECT_NE(panel->GetDescriptionSource().Find(wxT("colour of the text")), wxNOT_FOUND);
    // 2004 is the "..." button. Its state is worked out by an update event, so it is read through
    // the helper that sends one.
    EXPECT_TRUE(qsEnabledAfterUpdate(panel->FindWindow(2004)));
    prompter->AnswerColour(wxColour(0xAA, 0xBB, 0xCC));
    qsClick(panel, 2004);
    // The picker starts from the value in the cell, which is still the catalog's default.
    EXPECT_EQ(prompter->Asked().back().message, wxT("#000080"));
    EXPECT_EQ(grid->GetCellValue(2, 2), wxT("#AABBCC"));
    // Switches colour on and the first attribute off, then gives the second one a value. The
    // result therefore holds size and color, in the order of the rows, and nothing for row 0.
    grid->SetCellValue(2, 0, wxT("1"));
    grid->SetCellValue(0, 0, wxT("0"));
    grid->SetCellValue(1, 2, wxT("+2"));

    // A non-colour row has no picker.
    grid->SetGridCursor(0, 2);
    EXPECT_FALSE(qsEnabledAfterUpdate(panel->FindWindow(2004)));

    // 2001 is the insert button, which reads the grid as it stands at the click.
    EXPECT_TRUE(qsEnabledAfterUpdate(panel->FindWindow(2001)));
    qsClick(panel, 2001);
    EXPECT_EQ(editor->GetText(), wxT("Say <font size=\"+2\" color=\"#AABBCC\"></font>"));
    // The catalog keeps its defaults.
    EXPECT_EQ(font->GetAttributes().FindAttributeValue(wxT("color")), wxT("#000080"));
    qsSaveScreenshot(frame, wxT("catalog_main_window"));
    qsSaveScreenshot(frame->GetLeftSplitterWindow(), wxT("catalog_left_side"));
}

// Covers the combo before and after a choice: the lookups, the insert button, the grid and the
// description have to agree with it.
TEST_F(InsertionPanel, TheComboListsElementsThenTheProjectsMacros)
{
    wxComboBox* combo = panel->GetComboBox();
    // The prompt is only the text of the field and not an entry, so it does not add to the count
    // checked next.
    EXPECT_EQ(combo->GetValue(), wxT("<Choose an element or macro>"));
    EXPECT_EQ(combo->GetCount(),
              core->GetTagDb()->GetTagCount() + project->GetMacroDb().GetMacroCount());
    EXPECT_NE(combo->FindString(wxT("<Bold>")), wxNOT_FOUND);
    EXPECT_NE(combo->FindString(wxT("TIP()")), wxNOT_FOUND);
    // While the prompt stands there, neither lookup finds anything and the insert button is
    // disabled.
    EXPECT_FALSE(panel->FindTagForSelection());
    EXPECT_FALSE(panel->FindMacroForSelection());
    EXPECT_FALSE(qsEnabledAfterUpdate(panel->FindWindow(2001)));

    // Choosing an entry shows it without asking the combo again.
    combo->SetSelection(combo->FindString(wxT("TIP()")));
    // SetSelection sends no event, so the one a user's choice would cause is sent by hand; 2000 is
    // the id of the combo.
    wxCommandEvent chosen(wxEVT_COMBOBOX, 2000);
    chosen.SetEventObject(combo);
    combo->ProcessWindowEvent(chosen);
    EXPECT_EQ(panel->FindMacroForSelection(), project->GetMacroDb().FindMacro(wxT("TIP")));
    // TIP takes one parameter, and the grid shows one row for each.
    EXPECT_EQ(panel->GetGrid()->GetNumberRows(), 1);
    EXPECT_EQ(panel->GetDescriptionSource(),
              wxT("<HTML><BODY><FONT SIZE=-2>") +
                  project->GetMacroDb().FindMacro(wxT("TIP"))->GetDescription() +
                  wxT("</FONT></BODY></HTML>"));
    EXPECT_TRUE(qsEnabledAfterUpdate(panel->FindWindow(2001)));
}

// Selecting an item in the tree must bring the combo, the grid and the description to the same
// element or macro.
TEST_F(InsertionPanel, SelectingInTheTreeShowsTheElementOrMacro)
{
    heTagTreeCtrl* tree = Tree();
    const wxTreeItemId text = tree->FindGroupItem(wxT("Text"));
    wxTreeItemIdValue cookie;
    tree->SelectItem(tree->GetFirstChild(text, cookie));
    EXPECT_EQ(Selected(), wxT("<Bold>"));
    EXPECT_EQ(panel->GetGrid()->GetNumberRows(), 1);
    // The description is wrapped in a page with small type. For an element with a shortcut the key
    // is added at the end; the macro further down has none, so its text stands alone.
    EXPECT_EQ(panel->GetDescriptionSource(),
              wxT("<HTML><BODY><FONT SIZE=-2>") + Tag(wxT("Bold"))->GetDescription() +
                  wxT("<P>\nShortcut: Ctrl+B</FONT></BODY></HTML>"));

    const wxTreeItemId macros = tree->GetMacrosGroupItem();
    ASSERT_TRUE(macros.IsOk());
    // The cookie can be used again for another group because GetFirstChild starts it afresh.
    tree->SelectItem(tree->GetFirstChild(macros, cookie));
    EXPECT_EQ(Selected(), wxT("APPNAME()"));
    EXPECT_EQ(panel->GetDescriptionSource(),
              wxT("<HTML><BODY><FONT SIZE=-2>The program's name</FONT></BODY></HTML>"));

    // A group changes nothing.
    tree->SelectItem(text);
    EXPECT_EQ(Selected(), wxT("APPNAME()"));

    // Showing no element empties the grid and the description, without even the HTML frame around
    // the text.
    panel->ShowTag(nullptr, false);
    EXPECT_EQ(panel->GetGrid()->GetNumberRows(), 0);
    EXPECT_EQ(panel->GetDescriptionSource(), wxString());
}

TEST_F(InsertionPanel, InsertMenuElementsAndPlainTextNeedAPage)
{
    heTextEditorCtrl* editor = Edit(wxT("Press "));
    ASSERT_TRUE(editor);
    // Zero stands for "not found", so the assertion after the loop stops the test before a
    // meaningless command is sent.
    int boldId = 0;
    // The ids depend on the catalog, so Bold's is looked up by name. The tag pointer is tested
    // before it is used, as a command may come without an element.
    for (const heInsertCommand& command : heGetInsertCommands(*core->GetTagDb()))
        if (command.tag && command.tag->GetName() == wxT("Bold"))
            boldId = command.id;
    ASSERT_NE(boldId, 0);
    EXPECT_TRUE(Enabled(boldId));
    Command(boldId);
    EXPECT_EQ(editor->GetText(), wxT("Press <b></b>"));
    EXPECT_EQ(Caret(editor), 9);
    EXPECT_EQ(Selected(), wxT("<Bold>"));

    // Selects the seven characters of "<b></b>", from 6 to 13. InsertText replaces them, which
    // puts the caret at 6 + 4 = 10.
    editor->SetSelection(6, 13);
    EXPECT_TRUE(panel->InsertText(wxT("Ctrl"), frame));
    EXPECT_EQ(editor->GetText(), wxT("Press Ctrl"));
    EXPECT_EQ(Caret(editor), 10);
    // Removing the selection and inserting the text form one undo step.
    editor->Undo();
    EXPECT_EQ(editor->GetText(), wxT("Press <b></b>"));

    // Without a frame there is no page to insert into; the three calls must report false instead
    // of failing on the null pointer.
    EXPECT_FALSE(panel->InsertTag(Tag(wxT("Bold")), true, nullptr));
    EXPECT_FALSE(panel->InsertText(wxT("x"), nullptr));
    EXPECT_FALSE(panel->InsertMacro(project->GetMacroDb().FindMacro(wxT("TIP")), true, nullptr));
}

TEST_F(InsertionPanel, MacroParametersComeFromTheGridAndEmptyOnesLeaveEmptyBrackets)
{
    // The definition belongs to the project and stays valid while that is open, so one lookup
    // serves both rows.
    heMacroDef* tip = project->GetMacroDb().FindMacro(wxT("TIP"));
    ASSERT_TRUE(tip);
    struct Case
    {
        const char* what;
        const wchar_t* value;
        const wchar_t* after;
    };
    const Case cases[] = {
        {"a value", L"Save often", L"<p>TIP(Save often)"},
        {"left empty", L"", L"<p>TIP()"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        heTextEditorCtrl* editor = Edit(wxT("<p>"));
        ASSERT_TRUE(editor);
        // Shows the macro anew in each round, before the value is set, so the second row does not
        // start from what the first one typed.
        panel->ShowMacro(tip, true);
        panel->GetGrid()->SetCellValue(0, 2, c.value);
        qsClick(panel, 2001);
        EXPECT_EQ(editor->GetText(), c.after);
    }
}

// Hiding takes the pane out of the sizer and showing puts it back. Two rounds are run because a
// pane left in, or added twice, would show in the number of sizer items.
TEST_F(InsertionPanel, TheDescriptionCommandHidesAndShowsThePaneOnce)
{
    heSettings& settings = *core->GetSettings();
    // The first command is expected to hide the pane, so the setting has to start as true.
    const bool before = settings.m_showAttributeDescription;
    wxWindow* pane = panel->GetDescriptionWindow();
    for (int round = 0; round < 2; round++)
    {
        Command(heID_SHOW_ATTRIBUTE_DESCRIPTION);
        EXPECT_NE(settings.m_showAttributeDescription, before);
        EXPECT_FALSE(pane->IsShown());
        // The sizer must no longer know the pane; a pane that was merely hidden would still be
        // found here.
        EXPECT_FALSE(panel->GetSizer()->GetItem(pane));
        Command(heID_SHOW_ATTRIBUTE_DESCRIPTION);
        EXPECT_EQ(settings.m_showAttributeDescription, before);
        EXPECT_TRUE(pane->IsShown());
        EXPECT_EQ(panel->GetSizer()->GetChildren().GetCount(), 3u);
    }
    // Showing a pane that is already there must not add it again: the count stays at three.
    panel->ShowDescriptionWindow(true);
    EXPECT_EQ(panel->GetSizer()->GetChildren().GetCount(), 3u);
}

// A file below the project's folder comes back relative to it, another one with its full path, and
// no usable choice gives an empty string.
TEST_F(InsertionPanel, TheFilePickerGivesPathsInsideTheProjectRelativeAndOthersWhole)
{
    const wxString folder = project->GetProjectFolder();
    // wxPATH_MKDIR_FULL creates "docs" on the way to "docs/sub".
    ASSERT_TRUE(wxFileName::Mkdir(folder + wxT("/docs/sub"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const wxString inside = folder + wxT("/docs/sub/notes.htm");
    // The temporary wxFFile closes the file at the end of the statement, so it is complete on disk
    // before the picker looks for it.
    wxFFile(inside, wxT("w")).Write(wxT("x"));
    const wxString outside = dir.File(wxT("outside.htm"));
    wxFFile(outside, wxT("w")).Write(wxT("x"));
    // Only a separator after the folder's name makes a file part of it.
    const wxString sibling = folder + wxT("2.htm");
    wxFFile(sibling, wxT("w")).Write(wxT("x"));

    struct Case
    {
        const char* what;
        wxString answer;
        wxString expected;
    };
    // The file beside the folder begins with the same characters as the folder's path, with
    // "2.htm" right after them. A plain comparison of beginnings would take it for a file inside
    // and cut its path down to "2.htm".
    const Case cases[] = {
        {"inside, in a sub-folder", inside, wxT("docs/sub/notes.htm")},
        {"outside", outside, outside},
        {"beside the folder", sibling, sibling},
        {"cancelled", wxString(), wxString()},
        {"missing file", folder + wxT("/gone.htm"), wxString()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        prompter->AnswerFile(c.answer);
        // The third argument is the old value. It must not come back when the picker is cancelled
        // or names a missing file.
        EXPECT_EQ(panel->InsertFile(frame, project, wxT("docs/old.htm")), c.expected);
    }
    EXPECT_EQ(panel->InsertURL(frame, nullptr, wxT("x.htm")), wxString());
}

// Puts a real picture into the project, chooses it in the dialog and expects an image element with
// a relative path; a second run is cancelled.
TEST_F(InsertionPanel, TheImageCommandInsertsThePictureChosenInTheDialogRelativeToThePage)
{
    const wxString folder = project->GetProjectFolder();
    ASSERT_TRUE(wxFileName::Mkdir(folder + wxT("/images/sub"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    // The false argument leaves the pixels unset, which does not matter here: only a readable PNG
    // is needed.
    wxImage picture(40, 20, false);
    ASSERT_TRUE(picture.SaveFile(folder + wxT("/images/sub/x.png"), wxBITMAP_TYPE_PNG));
    // The note refers to the file by its path from the project's folder, so the picture is saved
    // under that path first.
    ASSERT_TRUE(project->AddImageNote(project->GetResourceRootNode(), wxT("x"), wxT("images/sub/x.png")));
    qsLetWindowsSettle(2);

    heTextEditorCtrl* editor = Edit(wxT("src="));
    ASSERT_TRUE(editor);
    // The note "x" on the dialog's Resources page.
    const auto chooseNote = [](heImportImageDialog* dialog) {
        EXPECT_EQ(dialog->GetTitle(), wxT("Image Chooser"));
        wxTreeCtrl* tree = dialog->GetProjectImageBrowser()->GetTreeCtrl();
        wxTreeItemIdValue cookie;
        // The first child of the root is the resources branch; the note is then looked for among
        // its direct children by label.
        const wxTreeItemId resources = tree->GetFirstChild(tree->GetRootItem(), cookie);
        wxTreeItemId note = tree->GetFirstChild(resources, cookie);
        while (note.IsOk() && tree->GetItemText(note) != wxT("x"))
            note = tree->GetNextChild(resources, cookie);
        EXPECT_TRUE(note.IsOk());
        tree->SelectItem(note);
        // The returned id becomes the result of the dialog, as if its button had been pressed.
        return wxID_OK;
    };
    // The dialog is modal and would block the command, so the driver that answers it has to be in
    // place before the command runs.
    wxTEST_DIALOG(Command(heID_INSERT_IMAGE), qsExpectDriven<heImportImageDialog>(chooseNote));
    const wxString inserted = wxT("src=<img src=\"images/sub/x.png\" alt=\"\">");
    EXPECT_EQ(editor->GetText(), inserted);
    EXPECT_TRUE(page->IsModified());

    // Cancelled: the page stays as it is.
    page->SetModified(false);
    // This time the driver chooses nothing, and wxID_CANCEL must leave the text and the modified
    // flag alone.
    wxTEST_DIALOG(Command(heID_INSERT_IMAGE),
                  qsExpectDriven<heImportImageDialog>([](heImportImageDialog*) { return wxID_CANCEL; }));
    EXPECT_EQ(editor->GetText(), inserted);
    EXPECT_FALSE(page->IsModified());
}

// The link's text depends on the selection: selected words are kept as the text, otherwise the
// title of the chosen page is written.
TEST_F(InsertionPanel, TheUrlCommandLinksTheSelectionOrNamesThePage)
{
    heTextEditorCtrl* editor = Edit(wxT("Read about chapters first."));
    ASSERT_TRUE(editor);

    // Words selected: they become the link's text.
    editor->SetSelection(11, 19);
    // "Read about " has 11 characters and "chapters" has 8, hence the range from 11 to 19. This
    // check stops the test if the range and the text no longer agree.
    ASSERT_EQ(editor->GetSelectedText(), wxT("chapters"));
    wxTEST_DIALOG(Command(heID_INSERT_URL), qsPickPage(wxT("Chapters and Scenes")));
    EXPECT_EQ(editor->GetText(),
              wxT("Read about <a href=\"writing-chapters.htm\">chapters</a> first."));
    EXPECT_TRUE(page->IsModified());
    // 11 characters before the link, 31 for the start tag, 8 for the word and 4 for the end tag
    // make 54.
    EXPECT_EQ(Caret(editor), 54) << "after the link";
    qsSaveScreenshot(frame, wxT("insert_link_from_selection"));

    // Nothing selected: the page's title is the text.
    editor->GotoPos(editor->GetLength());
    // GotoPos has dropped any selection, so this run takes the other path and uses the title.
    wxTEST_DIALOG(Command(heID_INSERT_URL), qsPickPage(wxT("Story Timeline")));
    EXPECT_TRUE(editor->GetText().EndsWith(
        wxT(" first.<a href=\"writing-timeline.htm\">Story Timeline</a>")));

    // Cancelled: nothing changes.
    const wxString before = editor->GetText();
    page->SetModified(false);
    wxTEST_DIALOG(Command(heID_INSERT_URL),
                  qsExpectDriven<heURLSelectorDialog>([](heURLSelectorDialog*) { return wxID_CANCEL; }));
    EXPECT_EQ(editor->GetText(), before);
    EXPECT_FALSE(page->IsModified());
}

// The same button updates or inserts, depending on whether the caret is inside an element of the
// selected kind. An update keeps the attributes the grid does not set.
TEST_F(InsertionPanel, TheInsertButtonUpdatesTheElementAtTheCaretAndSaysSo)
{
    wxWindow* button = panel->FindWindow(2001);
    ASSERT_TRUE(button);
    EXPECT_NE(button->GetToolTipText().Find(wxT("attributes are updated")), wxNOT_FOUND);

    heTextEditorCtrl* editor = Edit(wxT("<p>Go <a href=\"old.htm\" class=\"x\">there</a> now</p>"));
    ASSERT_TRUE(editor);
    panel->ShowTag(Tag(wxT("Link")), true);
    heAttributeEditorGrid* grid = panel->GetGrid();
    // Makes sure that row 0 is href before its value is changed, as rows are addressed by number
    // from here on.
    ASSERT_EQ(grid->GetCellValue(0, 1), wxT("href"));
    // Set once for the three rounds below; none of them fills the grid again.
    grid->SetCellValue(0, 2, wxT("new.htm"));
    struct Case
    {
        const char* what;
        int caret; // characters from the start
        const char* after;
    };
    // "<p>Go " has 6 characters and the start tag 28, so the link's text begins at 34 and position
    // 36 is after "th". Position 9 is just before href. The end tag stops at 43, so 44 is after
    // the blank and before "now"; there the old link stays and a new one comes in. class="x"
    // survives both updates, though it is not set in the grid.
    const Case cases[] = {
        {"caret in the link's text", 36,
         "<p>Go <a href=\"new.htm\" class=\"x\">there</a> now</p>"},
        {"caret in the start tag", 9,
         "<p>Go <a href=\"new.htm\" class=\"x\">there</a> now</p>"},
        // Outside any link the button inserts one as before.
        {"caret after the link", 44,
         "<p>Go <a href=\"old.htm\" class=\"x\">there</a> <a href=\"new.htm\"></a>now</p>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each round starts from the same text with the caret placed again, because the previous
        // round moved it.
        editor->SetText(wxT("<p>Go <a href=\"old.htm\" class=\"x\">there</a> now</p>"));
        editor->GotoPos(c.caret);
        page->SetModified(false);
        qsClick(panel, 2001);
        EXPECT_EQ(editor->GetText(), wxString::FromUTF8(c.after));
        EXPECT_TRUE(page->IsModified());
        editor->Undo();
        // Undo must give back the whole old element at once, not one attribute at a time.
        EXPECT_EQ(editor->GetText(), wxT("<p>Go <a href=\"old.htm\" class=\"x\">there</a> now</p>"))
            << "one undo step";
    }

    // An element without an end tag is updated only with the caret in it.
    editor->SetText(wxT("<img src=\"a.png\" alt=\"\">"));
    // Position 5 is after "<img ", inside the tag.
    editor->GotoPos(5);
    panel->ShowTag(Tag(wxT("Image")), true);
    ASSERT_EQ(grid->GetCellValue(1, 1), wxT("alt"));
    // Row 0 is switched off, yet src="a.png" stays in the page: the update changes only what the
    // grid has switched on. The empty alt is replaced, not written a second time.
    grid->SetCellValue(0, 0, wxT("0"));
    grid->SetCellValue(1, 2, wxT("A map"));
    qsClick(panel, 2001);
    EXPECT_EQ(editor->GetText(), wxT("<img src=\"a.png\" alt=\"A map\">"));
}

// Moves the caret with real key presses and checks that the panel shows the element at the caret,
// then that the button changes that element instead of adding another.
TEST_F(InsertionPanel, ThePanelFollowsTheCaretAndItsButtonUpdatesTheElementJustInserted)
{
    // Created before the frame asks for the keyboard focus, and kept until the test returns.
    qsWindowManager windowManager;
    // The dash and the quotation marks take three bytes each in UTF-8, so byte positions and
    // character counts drift apart before the end of the line. Mixing up the two would make the
    // last checks fail.
    const wxString start = wxString::FromUTF8("<p>Ein <b>fettes</b> Wort – „so“</p>");
    heTextEditorCtrl* editor = Edit(start);
    ASSERT_TRUE(editor);
    frame->Raise();
    editor->SetFocus();
    qsLetWindowsSettle(5);
    if (wxWindow::FindFocus() != editor)
        GTEST_SKIP() << "the display gives no keyboard focus";
    wxUIActionSimulator sim;
    // Lets the windows settle after the last press, so that the panel has caught up with the caret
    // before it is checked.
    auto key = [&](int code, int times = 1) {
        for (int i = 0; i < times; i++)
            sim.Char(code);
        qsLetWindowsSettle(5);
    };

    // An image inserted at the end of the line; the caret stands after it.
    panel->ShowTag(Tag(wxT("Image")), true);
    qsClick(panel, 2001);
    qsLetWindowsSettle(5);
    // Takes just the added part, so the test does not depend on the attributes the catalog gives a
    // new image.
    const wxString inserted = editor->GetText().Mid(start.length());
    ASSERT_TRUE(inserted.StartsWith(wxT("<img "))) << editor->GetText();
    EXPECT_EQ(Selected(), wxT("<Image>"));

    // Into the bold text: the panel shows Bold.
    key(WXK_HOME);
    // "<p>Ein <b>" has 10 characters, so 12 steps from the start of the line put the caret after
    // "fe" in "fettes".
    key(WXK_RIGHT, 12);
    EXPECT_EQ(Selected(), wxT("<Bold>"));
    // Back to the end, just after the image: the panel shows it with its
    // attributes as written.
    key(WXK_END);
    EXPECT_EQ(Selected(), wxT("<Image>"));
    heAttributeEditorGrid* grid = panel->GetGrid();
    ASSERT_EQ(grid->GetCellValue(1, 1), wxT("alt"));
    // The grid now holds the values read from the element in the page.
    EXPECT_EQ(grid->GetCellValue(0, 2), wxT("picture.png"));
    qsSaveScreenshot(frame, wxT("insertion_panel_follows_the_caret"));

    // The button updates that image: one image, with the new text.
    grid->SetCellValue(1, 2, wxString::FromUTF8("Karte „Nord“"));
    qsClick(panel, 2001);
    qsLetWindowsSettle(5);
    const wxString after = editor->GetText();
    // Counts opening angle brackets: an image has one, so a difference of 1 means the image was
    // updated, while a second image would give 2.
    EXPECT_EQ(after.Freq(wxT('<')) - start.Freq(wxT('<')), 1) << after;
    EXPECT_NE(after.Find(wxString::FromUTF8("alt=\"Karte „Nord“\"")), wxNOT_FOUND) << after;
    EXPECT_TRUE(after.StartsWith(start));
    // One undo step gives the image back as inserted.
    sim.Char('z', wxMOD_CONTROL);
    qsLetWindowsSettle(5);
    // Only the update is undone; the insertion before it remains.
    EXPECT_EQ(editor->GetText(), start + inserted);
}

namespace
{
// The build's application folder without its catalog, as a copy taken
// half-way through an install would be.
class MissingCatalog : public CatalogWindows
{
protected:
    // Builds a folder of links to the real resources, leaves out tags.db and makes it the
    // application's folder.
    void Configure(heSettings&) override
    {
        // QS_BUILD_DIR has to be set, since a std::string cannot be made from a null pointer.
        const std::string resources = std::string(std::getenv("QS_BUILD_DIR")) + "/Resources";
        appDir = dir.File(wxT("app"));
        wxFileName::Mkdir(appDir);
        // Visits only the top level. A sub-folder gets a single link, so its contents are there
        // without being copied.
        for (const auto& entry : std::filesystem::directory_iterator(resources))
            if (entry.path().filename() != "tags.db")
                std::filesystem::create_symlink(entry.path(), std::string(appDir.utf8_str()) + "/" +
                                                                  entry.path().filename().string());
        // Done last, when the folder is complete.
        core->SetAppDir(appDir);
    }

    // Kept as a member so that the test can check the path named in the message.
    wxString appDir;
};
} // namespace

// The problem is found early but told only when TellCatalogProblem is called with a window, and
// then a single time.
TEST_F(MissingCatalog, TheWriterIsToldOnceWhichFileAndWhatToDo)
{
    // Makes sure the user has no catalog of their own either; the test is about having none at
    // all.
    ASSERT_FALSE(wxFileExists(heGetUserTagDbPath()));
    const wxString problem = core->GetCatalogProblem();
    EXPECT_NE(problem.Find(appDir + wxT("/tags.db")), wxNOT_FOUND) << problem;
    EXPECT_NE(problem.Find(wxT("Install Quillstack again")), wxNOT_FOUND) << problem;
    EXPECT_TRUE(prompter->Asked().empty()) << "nothing is asked before the window shows";

    core->TellCatalogProblem(frame);
    ASSERT_EQ(prompter->Asked().size(), 1u);
    EXPECT_EQ(prompter->Asked()[0].message, problem);
    // The style is masked because other flags, such as those for the buttons, may be set with the
    // icon.
    EXPECT_EQ(prompter->Asked()[0].style & wxICON_EXCLAMATION, wxICON_EXCLAMATION);
    // Calling again must ask nothing, so callers need not remember whether the message was shown.
    core->TellCatalogProblem(frame);
    EXPECT_EQ(prompter->Asked().size(), 1u) << "told once";

    // What the message explains: no groups anywhere.
    EXPECT_EQ(core->GetTagDb()->GetTagCount(), 0u);
    // With an empty catalog there are no insert commands and no tools, but the toolbar itself must
    // still exist.
    EXPECT_TRUE(heGetInsertCommands(*core->GetTagDb()).empty());
    ASSERT_TRUE(frame->GetFormattingToolBar());
    EXPECT_EQ(frame->GetFormattingToolBar()->GetToolCount(), 0u);
    qsSaveMessageScreenshot(frame, problem, wxT("Quillstack"), wxOK | wxICON_EXCLAMATION,
                            wxT("catalog_missing_message"));
}
