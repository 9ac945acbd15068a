// The Elements settings page on its own in a dialog: the working copy, the
// fields bound to the selection, every editing button and what enables it.

#include "pages/attributegrid.h"
#include "pages/pagehost.h"
#include "pages/tageditordlg.h"
#include "pages/tagtree.h"
#include "support/dialogdriver.h"
#include "support/screenshot.h"
#include "support/testenv.h"
#include "utils/checkedcast.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/cshelp.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <memory>

namespace
{
// Adds the element to the catalog before returning it. The pointer refers to the object inside the
// catalog, so the caller can go on setting it up but must not delete it.
heTagDef* MakeTag(heTagDb& db, const wxString& name, const wxString& realName,
                  const wxString& group)
{
    heTagDef* def = new heTagDef(name, wxT("The ") + name + wxT(" element."));
    def->SetRealName(realName);
    def->SetGroup(group);
    db.AddTag(def);
    return def;
}

// Two groups; "Text" holds Bold (two attributes), Italic and Code, "Lists"
// holds List.
void FillCatalog(heTagDb& db)
{
    // The order of these two calls sets the group order: "Text" is the first group and "Lists" the
    // last. The tests on moving and on enabled buttons depend on it.
    db.AddGroup(wxT("Text"), wxT("Words and phrases"));
    db.AddGroup(wxT("Lists"), wxT("Lists of things"));
    heTagDef* bold = MakeTag(db, wxT("Bold"), wxT("b"), wxT("Text"));
    bold->SetShortcut(wxT("Ctrl+B"));
    bold->SetShowOnToolbar(true);
    // Of the two attributes, "class" is unused with an empty default and "style" is used with a
    // value. They fill grid rows 0 and 1 in this order.
    bold->GetAttributes().AddAttribute(
        new heTagAttribute(wxT("class"), wxT(""), wxT("A style class"), wxT("String"), false));
    bold->GetAttributes().AddAttribute(
        new heTagAttribute(wxT("style"), wxT("color:red"), wxT("Inline style"), wxT("String"), true));
    MakeTag(db, wxT("Italic"), wxT("i"), wxT("Text"));
    MakeTag(db, wxT("List"), wxT("ul"), wxT("Lists"));
    // Added after the element of "Lists", so the catalog order is Bold, Italic, List, Code. Code
    // is still the last element of its own group, which is what the move buttons go by.
    heTagDef* code = MakeTag(db, wxT("Code"), wxT("code"), wxT("Text"));
    code->SetSupportedByWxHTML(false);
}

// The catalog and the tips setting, as the application hands them over.
class CatalogHost : public hePageHost
{
public:
    bool UsingTooltips() const override { return tips; }
    // Hands out the address of the member, so the host has to outlive the page that works with it.
    heTagDb* GetTagDb() override { return &db; }

    heTagDb db;
    bool tips = true;
};

// Each test gets its own host, catalog, prompter and page. Helpers act through the tree and the
// controls, as a user would, and the tests then compare the page's working copy with the host's
// catalog.
class ElementsPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.reset(new CatalogHost);
        // The call returns the host that was set before, which is kept so that TearDown can put it
        // back.
        previousHost = heSetPageHost(host.get());
        // The catalog must be filled before the page is made, because the page starts from a copy
        // of it.
        FillCatalog(host->db);
        prompter.reset(new qsScriptedPrompter);
        MakePage();
    }
    void TearDown() override
    {
        // A top-level window is only queued for deletion by Destroy, so events get a chance to run
        // before the prompter and the host are released. The previous host is put back before the
        // current one is freed, so the global pointer never refers to a deleted object.
        dialog->Destroy();
        qsLetWindowsSettle(2);
        prompter.reset();
        heSetPageHost(previousHost);
        host.reset();
    }
    void MakePage()
    {
        // May be called again within a test, for example after changing the tips setting. The old
        // dialog goes first; on the first call from SetUp there is none.
        if (dialog)
            dialog->Destroy();
        dialog = new wxDialog(nullptr, wxID_ANY, wxT("Elements"), wxPoint(10, 10),
                              wxSize(720, 640), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
        page = new heTagEditorDialog(dialog);
        wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(page, 1, wxEXPAND);
        dialog->SetSizer(sizer);
        dialog->Show();
        dialog->Layout();
        // Loads the catalog data into the controls. Tests start from the state after this call,
        // with the root selected.
        page->TransferDataToWindow();
    }
    heTagTreeCtrl* tree() const { return page->GetTreeCtrl(); }
    heAttributeEditorGrid* grid() const { return page->GetGrid(); }
    // This is the page's own catalog, not the host's. Edits have to show up here and must stay out
    // of host->db. Pointers to elements taken from it end with the element's deletion.
    heTagDb& copy() const { return page->GetTagDb(); }

    // Looks among the groups first, then among the elements of each group, so a text that named
    // both would give the group. The match is on the full item text: "List" finds the element, not
    // the group "Lists".
    wxTreeItemId Item(const wxString& text) const
    {
        wxTreeItemId group = tree()->FindGroupItem(text);
        if (group.IsOk())
            return group;
        // The nested loops need a cookie each. With a shared one the inner loop would overwrite
        // the position of the outer one.
        wxTreeItemIdValue cookie, inner;
        for (wxTreeItemId g = tree()->GetFirstChild(tree()->GetRootItem(), cookie); g.IsOk();
             g = tree()->GetNextChild(tree()->GetRootItem(), cookie))
            for (wxTreeItemId t = tree()->GetFirstChild(g, inner); t.IsOk();
                 t = tree()->GetNextChild(g, inner))
                if (tree()->GetItemText(t) == text)
                    return t;
        // Records a failure but does not end the test, so the caller carries on with an invalid
        // item.
        ADD_FAILURE() << "no item " << text;
        return wxTreeItemId();
    }
    // Goes through the tree control, so the page gets its usual selection events, stores the old
    // fields and loads the new ones.
    void Select(const wxString& text) { tree()->SelectItem(Item(text)); }
    void SelectRoot() { tree()->SelectItem(tree()->GetRootItem()); }
    wxString Text(int id) const { return qsTextAt(page, id)->GetValue(); }
    bool Checked(int id) const
    {
        return pmCheckedCast<wxCheckBox>(page->FindWindow(id))->GetValue();
    }
    bool Enabled(int id) const { return qsEnabledAfterUpdate(page->FindWindow(id)); }
    // Looks for the box by the start of its label, because the rest changes with the selection, as
    // in "Attributes for Bold". Children of another class fail the cast and are passed over.
    wxString BoxLabel() const
    {
        for (wxWindow* child : page->GetChildren())
            if (wxStaticBox* box = pmCheckedCast<wxStaticBox>(child))
                if (box->GetLabel().StartsWith(wxT("Attributes")))
                    return box->GetLabel();
        return wxT("(no box)");
    }
    // Lists the elements in the order the tree shows them, which lets tests check the tree
    // separately from the catalog order. The group has to exist in the tree.
    wxArrayString Children(const wxString& group) const
    {
        wxArrayString names;
        wxTreeItemIdValue cookie;
        const wxTreeItemId item = tree()->FindGroupItem(group);
        for (wxTreeItemId t = tree()->GetFirstChild(item, cookie); t.IsOk();
             t = tree()->GetNextChild(item, cookie))
            names.Add(tree()->GetItemText(t));
        return names;
    }

    std::unique_ptr<CatalogHost> host;
    hePageHost* previousHost = nullptr;
    std::unique_ptr<qsScriptedPrompter> prompter;
    // Both are plain pointers because the window library owns them: the dialog is removed through
    // Destroy and takes the page with it as its child.
    wxDialog* dialog = nullptr;
    heTagEditorDialog* page = nullptr;
};
} // namespace

TEST_F(ElementsPage, StartsOnACopyWithTheRootSelectedAndNothingPossiblyModified)
{
    EXPECT_FALSE(page->PossiblyModified());
    EXPECT_TRUE(copy() == host->db);
    // Equal content alone would also hold for one shared object, so the addresses are compared
    // too.
    EXPECT_NE(&copy(), &host->db);
    EXPECT_EQ(tree()->GetSelection(), tree()->GetRootItem());
    // Counts direct children only, that is the two groups and not the four elements below them.
    EXPECT_EQ(tree()->GetChildrenCount(tree()->GetRootItem(), false), 2u);
    EXPECT_EQ(page->GetName(), wxT("panel"));
    // With this style, command events from the controls stop at the page and do not travel on to
    // the dialog.
    EXPECT_TRUE(page->HasExtraStyle(wxWS_EX_BLOCK_EVENTS));
    EXPECT_EQ(grid()->GetNumberCols(), 8);
    EXPECT_EQ(grid()->GetRowLabelSize(), 0);
    const char* labels[] = {"Name", "Type", "Default", "Constraints", "Description", "Use",
                            "MSIE", "wxHTML"};
    // These are minimum widths. The font of the machine may need more room for a label, hence the
    // comparison with the measured text instead of a fixed width.
    const int widths[] = {90, 110, 90, 90, 90, 40, 40, 40};
    const wxFont font = grid()->GetLabelFont();
    for (int col = 0; col < 8; col++)
    {
        SCOPED_TRACE(labels[col]);
        EXPECT_EQ(grid()->GetColLabelValue(col), wxString(labels[col]));
        // At least as wide as planned, and never narrower than its label.
        int w = 0, h = 0;
        grid()->GetTextExtent(labels[col], &w, &h, nullptr, nullptr, &font);
        EXPECT_GE(grid()->GetColSize(col), widths[col]);
        EXPECT_GT(grid()->GetColSize(col), w);
        EXPECT_GT(grid()->GetColLabelSize(), h);
    }
    EXPECT_EQ(BoxLabel(), wxT("Attributes"));
}

TEST_F(ElementsPage, ControlsHaveHelpTextsAndTooltipsOnlyWhenTipsAreOn)
{
    const struct
    {
        int id;
        const char* help;
    } controls[] = {
        {2401, "Shows the HTML elements currently in the catalog."},
        {2408, "A short description of the HTML element."},
        {2402, "Add a group for structuring elements in the catalog."},
        {2405, "Rename the selected element."},
        {2417, "Move the element up in its group."},
        {2403, "Add a new element."},
        {2407, "Delete the selected group or element."},
        {2416, "Specify the name that will be inserted into the page."},
        {2412, "Check, if this element is supported by MS Internet Explorer/MS HTML Help."},
        {2415, "Check, if this element should be terminated (for example, uncheck for BR)."},
        {2400, "Displays the selected HTML element's attributes."},
        {2420, "Move the selected attribute down."},
    };
    // The program installs this at start-up; without it help texts are dropped.
    wxHelpProvider* previous = wxHelpProvider::Set(new wxSimpleHelpProvider);
    // The help text must be there in both rounds, while the tooltip repeats it only in the first
    // and is empty in the second.
    for (bool tips : {true, false})
    {
        host->tips = tips;
        // The page is built anew so that the changed tips setting takes effect.
        MakePage();
        for (const auto& c : controls)
        {
            wxWindow* control = page->FindWindow(c.id);
            ASSERT_NE(control, nullptr) << c.id;
            EXPECT_EQ(control->GetHelpText(), wxString(c.help)) << c.id;
            EXPECT_EQ(control->GetToolTipText(), tips ? wxString(c.help) : wxString()) << c.id;
        }
    }
    dialog->Destroy();
    // Clearing the pointer keeps MakePage from destroying the same dialog a second time. The new
    // page gives TearDown a dialog to destroy.
    dialog = nullptr;
    MakePage();
    // Set returns the provider being replaced, so this one statement restores the earlier provider
    // and frees the one installed by this test.
    delete wxHelpProvider::Set(previous);
}

TEST_F(ElementsPage, ButtonsAreEnabledByWhatIsSelected)
{
    // Columns: root, group "Text" (first), group "Lists" (last), element
    // "Bold" (first of its group, with attributes), element "Code" (last of
    // its group, without).
    const struct
    {
        int id;
        // The index is the same as in the selections array below. Row 2417, for example, is true
        // for "Lists" and Code, which have something above them, and false for "Text" and Bold,
        // which come first.
        bool enabled[5];
    } cases[] = {
        {2402, {true, true, true, true, true}},
        {2403, {false, true, true, true, true}},
        {2405, {false, true, true, true, true}},
        {2406, {false, false, false, true, true}},
        {2407, {false, true, true, true, true}},
        {2410, {false, false, false, true, true}},
        {2411, {false, false, false, true, false}},
        {2417, {false, false, true, false, true}},
        {2418, {false, true, false, true, false}},
        {2412, {false, false, false, true, true}},
        {2413, {false, false, false, true, true}},
        {2415, {false, false, false, true, true}},
        {2416, {false, false, false, true, true}},
        {2421, {false, false, false, true, true}},
        {2422, {false, false, false, true, true}},
    };
    // The null pointer stands for the root, which is selected through its own helper and not by
    // its text.
    const char* selections[] = {nullptr, "Text", "Lists", "Bold", "Code"};
    for (int s = 0; s < 5; s++)
    {
        if (selections[s])
            Select(selections[s]);
        else
            SelectRoot();
        for (const auto& c : cases)
            EXPECT_EQ(Enabled(c.id), c.enabled[s])
                << "id " << c.id << " with " << (selections[s] ? selections[s] : "root");
    }
}

TEST_F(ElementsPage, FieldsFollowTheSelectionAndGoIntoTheCopy)
{
    Select(wxT("Bold"));
    // Selecting an element is enough to set this, before anything is typed: from now on its fields
    // can be written to the copy.
    EXPECT_TRUE(page->PossiblyModified());
    EXPECT_EQ(Text(2408), wxT("The Bold element."));
    EXPECT_EQ(Text(2416), wxT("b"));
    EXPECT_EQ(Text(2421), wxT("Ctrl+B"));
    EXPECT_TRUE(Checked(2422));
    EXPECT_TRUE(Checked(2412));
    EXPECT_EQ(BoxLabel(), wxT("Attributes for Bold"));
    ASSERT_EQ(grid()->GetNumberRows(), 2);
    EXPECT_EQ(grid()->GetCellValue(1, 2), wxT("color:red"));

    // Nothing is stored while typing. The edits below reach Bold only when the selection moves on
    // to Code, so the page has to save the old element before it loads the new one.
    qsType(page, 2416, wxT("strong"));
    qsType(page, 2408, wxT("Now strong."));
    pmCheckedCast<wxCheckBox>(page->FindWindow(2415))->SetValue(false);
    // Row 0 is "class" and column 2 is the default value, so this ends up as the value of that
    // attribute.
    grid()->SetCellValue(0, 2, wxT("note"));
    Select(wxT("Code"));
    EXPECT_EQ(Text(2416), wxT("code"));
    EXPECT_FALSE(Checked(2413));
    EXPECT_FALSE(Checked(2422));
    EXPECT_EQ(grid()->GetNumberRows(), 0);

    const heTagDef* bold = copy().FindTag(wxT("Bold"));
    EXPECT_EQ(bold->GetRealName(), wxT("strong"));
    EXPECT_EQ(bold->GetDescription(), wxT("Now strong."));
    EXPECT_FALSE(bold->GetNeedsTerminator());
    EXPECT_EQ(bold->GetAttributes().FindAttributeValue(wxT("class")), wxT("note"));
    EXPECT_EQ(host->db.FindTag(wxT("Bold"))->GetRealName(), wxT("b"))
        << "the application's catalog is untouched";

    // The root shows nothing and binds nothing.
    SelectRoot();
    EXPECT_EQ(Text(2416), wxT(""));
    EXPECT_EQ(Text(2408), wxT(""));
    EXPECT_EQ(BoxLabel(), wxT("Attributes"));
    // Code was the last element shown. If it were still bound to the fields, this text would
    // become its inserted name at the transfer below.
    qsType(page, 2416, wxT("stray"));
    page->TransferDataFromWindow();
    EXPECT_EQ(copy().FindTag(wxT("Code"))->GetRealName(), wxT("code"));
}

TEST_F(ElementsPage, AGroupDescriptionIsEditedWhileTheGroupIsSelected)
{
    Select(wxT("Lists"));
    EXPECT_TRUE(page->PossiblyModified());
    EXPECT_EQ(Text(2408), wxT("Lists of things"));
    // The same field serves elements and groups. While a group is selected, its text goes to the
    // description of that group and leaves the other group's alone.
    qsType(page, 2408, wxT("Numbered and bulleted"));
    page->TransferDataFromWindow();
    EXPECT_EQ(copy().FindGroupDescription(wxT("Lists")), wxT("Numbered and bulleted"));
    EXPECT_EQ(copy().FindGroupDescription(wxT("Text")), wxT("Words and phrases"));
    EXPECT_EQ(host->db.FindGroupDescription(wxT("Lists")), wxT("Lists of things"));
}

TEST_F(ElementsPage, AddingGroupsAndElementsAsksForNamesAndUsesTheSelectedGroup)
{
    // Answers are used up in order, one per prompt. The empty text serves the first click and
    // counts as cancelled; the second click gets "Forms".
    prompter->AnswerText(wxT("")).AnswerText(wxT("Forms"));
    qsClick(page, 2402); // cancelled: nothing
    EXPECT_FALSE(page->PossiblyModified());
    EXPECT_EQ(copy().GetGroups().GetCount(), 2u);
    qsClick(page, 2402);
    ASSERT_EQ(prompter->Asked().size(), 2u);
    EXPECT_EQ(prompter->Asked()[1].message, wxT("Please enter a group name."));
    EXPECT_EQ(prompter->Asked()[1].caption, wxT("New element group"));
    EXPECT_TRUE(page->PossiblyModified());
    EXPECT_TRUE(copy().GroupExists(wxT("Forms")));
    // The new group becomes the current one, so an element added next would go into it.
    EXPECT_EQ(page->GetCurrentGroupName(), wxT("Forms"));

    // With an element of "Lists" selected the new element goes to "Lists".
    Select(wxT("List"));
    prompter->AnswerText(wxT("Definition list"));
    qsClick(page, 2403);
    EXPECT_EQ(prompter->Asked().back().message, wxT("Please enter an element name."));
    EXPECT_EQ(prompter->Asked().back().caption, wxT("New element"));
    const heTagDef* added = copy().FindTag(wxT("Definition list"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetGroup(), wxT("Lists"));
    // A new element inserts its own name, spelled as entered, until the field is edited.
    EXPECT_EQ(added->GetRealName(), wxT("Definition list"));
    EXPECT_EQ(page->GetCurrentTag(), added);
    EXPECT_EQ(Text(2416), wxT("Definition list"));

    // A name the catalog has already is refused by the tree.
    prompter->AnswerText(wxT("bold")).Answer(wxOK);
    qsClick(page, 2403);
    EXPECT_EQ(prompter->Asked().back().message, wxT("Sorry, this tag already exists."));
    // Four elements from the start plus "Definition list"; the refused one is not counted.
    EXPECT_EQ(copy().GetTagCount(), 5u);
}

TEST_F(ElementsPage, RenamingAnElementKeepsItsInsertedName)
{
    Select(wxT("Italic"));
    prompter->AnswerText(wxT("Slanted"));
    qsClick(page, 2405);
    EXPECT_EQ(prompter->Asked().back().message, wxT("Please enter a new element name."));
    EXPECT_EQ(prompter->Asked().back().caption, wxT("Rename element"));
    const heTagDef* def = copy().FindTag(wxT("Slanted"));
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->GetRealName(), wxT("i"));
    EXPECT_EQ(tree()->GetItemText(tree()->GetSelection()), wxT("Slanted"));
    EXPECT_EQ(BoxLabel(), wxT("Attributes for Slanted"));
    // Unchanged answer (the proposed name) does nothing.
    qsClick(page, 2405);
    // The second prompt did appear, so it is the unchanged name that stops the rename. The same
    // pointer below shows that the element was neither replaced nor lost.
    EXPECT_EQ(prompter->Asked().size(), 2u);
    EXPECT_EQ(copy().FindTag(wxT("Slanted")), def);
}

TEST_F(ElementsPage, RenamingAGroupKeepsTheDescriptionTypedBefore)
{
    Select(wxT("Text"));
    qsType(page, 2408, wxT("Inline styles"));
    prompter->AnswerText(wxT("Inline"));
    qsClick(page, 2405);
    EXPECT_EQ(prompter->Asked().back().caption, wxT("Rename group"));
    // Typed after the rename, so the field has to be bound to the new name by now. Still bound to
    // "Text", it would write to a group that no longer exists and the text would be dropped.
    qsType(page, 2408, wxT("Inline styles, edited again"));
    Select(wxT("Lists"));
    EXPECT_FALSE(copy().GroupExists(wxT("Text")));
    EXPECT_EQ(copy().FindGroupDescription(wxT("Inline")), wxT("Inline styles, edited again"));
    EXPECT_EQ(copy().FindTag(wxT("Bold"))->GetGroup(), wxT("Inline"));
}

TEST_F(ElementsPage, DeletingTheSelectedElementWritesNoFieldsAnywhere)
{
    Select(wxT("Bold"));
    // This text is still waiting to be stored when the element is deleted. It must be discarded,
    // not written to the deleted object or to the element selected next.
    qsType(page, 2416, wxT("typed into the deleted one"));
    qsClick(page, 2407);
    EXPECT_EQ(copy().FindTag(wxT("Bold")), nullptr);
    EXPECT_EQ(page->GetCurrentTag(), nullptr);
    EXPECT_EQ(Text(2416), wxT(""));
    // Lets events that are still waiting run before the next selection, so a late one that wrote
    // to the fields or the catalog would show up in the checks below.
    qsLetWindowsSettle(3);
    Select(wxT("Italic"));
    page->TransferDataFromWindow();
    EXPECT_EQ(copy().FindTag(wxT("Italic"))->GetRealName(), wxT("i"));
    EXPECT_EQ(copy().GetTagCount(), 3u);
    for (const wxString& name : {wxString(wxT("Italic")), wxString(wxT("Code"))})
        EXPECT_EQ(copy().FindTag(name)->GetRealName(), host->db.FindTag(name)->GetRealName());

    // A group goes with its elements, without a question.
    Select(wxT("Text"));
    // Italic and Code go with their group. Of the three elements left after the first deletion,
    // only List remains.
    qsClick(page, 2407);
    EXPECT_FALSE(copy().GroupExists(wxT("Text")));
    EXPECT_EQ(copy().GetTagCount(), 1u);
    EXPECT_TRUE(prompter->Asked().empty());
}

TEST_F(ElementsPage, ElementsMoveToAnotherGroupAndWithinTheirGroup)
{
    Select(wxT("Italic"));
    // The first answer names the group Italic is in already and changes nothing; the second one
    // moves it.
    prompter->AnswerText(wxT("Text")).AnswerText(wxT("Lists"));
    qsClick(page, 2406); // its own group: nothing
    EXPECT_EQ(prompter->Asked().back().message,
              wxT("Please enter the name of the group you wish to move this tag to."));
    EXPECT_EQ(prompter->Asked().back().caption, wxT("Move tag"));
    EXPECT_EQ(copy().FindTag(wxT("Italic"))->GetGroup(), wxT("Text"));
    qsClick(page, 2406);
    EXPECT_EQ(copy().FindTag(wxT("Italic"))->GetGroup(), wxT("Lists"));
    // The moved element is put at the end of its new group, after List.
    EXPECT_EQ(wxJoin(Children(wxT("Lists")), ','), wxT("List,Italic"));

    Select(wxT("Code"));
    qsClick(page, 2417);
    EXPECT_EQ(wxJoin(Children(wxT("Text")), ','), wxT("Code,Bold"));
    // The moved element stays selected, so the same button can be pressed again to move it
    // further.
    EXPECT_EQ(page->GetCurrentTag(), copy().FindTag(wxT("Code")));
    Select(wxT("Lists"));
    // The up and down buttons work on whatever is selected: with a group selected they reorder the
    // groups, here from Text,Lists to Lists,Text and back.
    qsClick(page, 2417);
    EXPECT_EQ(wxJoin(copy().GetGroups(), ','), wxT("Lists,Text"));
    qsClick(page, 2418);
    EXPECT_EQ(wxJoin(copy().GetGroups(), ','), wxT("Text,Lists"));
}

TEST_F(ElementsPage, AttributesAreAddedDeletedAndMoved)
{
    Select(wxT("Bold"));
    // The third answer closes the message that follows the second name, since "class" is already
    // in the list.
    prompter->AnswerText(wxT("title")).AnswerText(wxT("class")).Answer(wxOK);
    qsClick(page, 2410);
    qsClick(page, 2410); // a duplicate is refused by the grid
    EXPECT_EQ(prompter->Asked().back().message, wxT("Sorry, this attribute name already exists."));
    // Points into the working copy. It stays valid through the whole test because only attributes
    // change, never the element itself.
    heTagDef* bold = copy().FindTag(wxT("Bold"));
    ASSERT_EQ(bold->GetAttributes().GetCount(), 3u);
    const heTagAttribute* title = bold->GetAttributes().FindAttribute(wxT("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->GetUseAttribute());
    EXPECT_EQ(title->GetType(), wxT(""));
    EXPECT_EQ(grid()->GetNumberRows(), 3);

    // Rows: class, style, title. Move "title" up to the top in two steps.
    grid()->SetGridCursor(2, 0);
    EXPECT_FALSE(Enabled(2420));
    EXPECT_TRUE(Enabled(2419));
    // Changed in the grid but not yet stored. The move has to save it before it rebuilds the rows,
    // and the text has to travel with "title" to index 0.
    grid()->SetCellValue(2, 4, wxT("Tooltip text"));
    // The cursor must follow the moved row. The rows go from class,style,title to
    // class,title,style and then to title,class,style; with the cursor left on row 2 the second
    // click would move "style" instead.
    qsClick(page, 2419);
    qsClick(page, 2419);
    EXPECT_EQ(grid()->GetCellValue(0, 0), wxT("title"));
    EXPECT_EQ(grid()->GetCellValue(1, 0), wxT("class"));
    EXPECT_EQ(grid()->GetCellValue(2, 0), wxT("style"));
    EXPECT_EQ(bold->GetAttributes().GetList()[0]->GetDescription(), wxT("Tooltip text"));
    EXPECT_FALSE(Enabled(2419));
    EXPECT_TRUE(Enabled(2420));
    qsClick(page, 2419); // disabled at the top: the handler changes nothing either
    EXPECT_EQ(grid()->GetCellValue(0, 0), wxT("title"));
    // Moves "title" down again, giving class,title,style. The catalog list is checked here, not
    // the grid, so both have to stay in step.
    qsClick(page, 2420);
    EXPECT_EQ(bold->GetAttributes().GetList()[1]->GetName(), wxT("title"));

    // The delete button acts on the row of the grid cursor, which is "class" at this point.
    grid()->SetGridCursor(0, 0);
    qsClick(page, 2411);
    EXPECT_EQ(bold->GetAttributes().FindAttribute(wxT("class")), nullptr);
    EXPECT_EQ(grid()->GetNumberRows(), 2);
    EXPECT_EQ(host->db.FindTag(wxT("Bold"))->GetAttributes().GetCount(), 2u);
}

TEST_F(ElementsPage, PictureOfThePageWithAnElementSelected)
{
    // The size, the selection, the expanded group and the grid cursor are set explicitly, so the
    // picture shows the page in a known state. Only the returned path is checked; the image is
    // compared with nothing.
    dialog->SetSize(760, 620);
    dialog->Layout();
    Select(wxT("Bold"));
    tree()->Expand(Item(wxT("Lists")));
    grid()->SetGridCursor(1, 0);
    const wxString path = qsSaveScreenshot(dialog, wxT("settings_elements_page"));
    EXPECT_FALSE(path.empty());
}
