// The element catalog tree: how it shows a catalog and the macros, what a
// double click sends, and the editing operations that keep tree and catalog
// in step.

#include "help/macrodb.h"
#include "pages/tagdb.h"
#include "pages/tagtree.h"
#include "support/screenshot.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
heTagDef* MakeTag(const wxString& name, const wxString& group)
{
    heTagDef* tag = new heTagDef(name);
    tag->SetRealName(name.Lower());
    tag->SetGroup(group);
    return tag;
}

// Two groups "Text" (B, I, U) and "Lists" (UL), and one element whose group
// does not exist.
void FillCatalog(heTagDb& db)
{
    db.AddGroup(wxT("Text"), wxEmptyString);
    db.AddGroup(wxT("Lists"), wxEmptyString);
    db.AddTag(MakeTag(wxT("B"), wxT("Text")));
    db.AddTag(MakeTag(wxT("UL"), wxT("Lists")));
    db.AddTag(MakeTag(wxT("I"), wxT("Text")));
    db.AddTag(MakeTag(wxT("Lost"), wxT("Nowhere")));
    db.AddTag(MakeTag(wxT("U"), wxT("Text")));
}

std::vector<wxString> Children(wxTreeCtrl* tree, const wxTreeItemId& parent)
{
    std::vector<wxString> texts;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
         child = tree->GetNextChild(parent, cookie))
        texts.push_back(tree->GetItemText(child));
    return texts;
}

std::vector<wxString> Strings(std::initializer_list<const wchar_t*> texts)
{
    std::vector<wxString> result;
    for (const wchar_t* text : texts)
        result.push_back(text);
    return result;
}

std::vector<wxString> TagsOfGroup(const heTagDb& db, const wxString& group)
{
    std::vector<wxString> names;
    for (const heTagDef* tag : db.GetTags())
        if (tag->GetGroup() == group)
            names.push_back(tag->GetName());
    return names;
}

wxTreeItemId FindChild(wxTreeCtrl* tree, const wxTreeItemId& parent, const wxString& text)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
         child = tree->GetNextChild(parent, cookie))
        if (tree->GetItemText(child) == text)
            return child;
    return wxTreeItemId();
}
} // namespace

class TagTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prompter.reset(new qsScriptedPrompter);
        prompter->SetDefaultAnswer(wxOK);
        frame = new wxFrame(nullptr, wxID_ANY, wxT("Catalog tree"), wxDefaultPosition,
                            wxSize(300, 400));
        tree = new heTagTreeCtrl(frame, 1408, wxDefaultPosition, wxDefaultSize,
                                 wxSUNKEN_BORDER | wxTR_HAS_BUTTONS);
        frame->Bind(wxEVT_COMMAND_LEFT_DCLICK, [this](wxCommandEvent& event) {
            sent.push_back(static_cast<heTagTreeData*>(event.GetClientData()));
            sentIds.push_back(event.GetId());
        });
        frame->Show();
        FillCatalog(db);
        tree->SetTagDb(&db);
        tree->Populate();
    }

    void TearDown() override
    {
        frame->Destroy();
        qsLetWindowsSettle(2);
        prompter.reset();
    }

    wxTreeItemId Group(const wxString& name) { return tree->FindGroupItem(name); }
    wxTreeItemId Tag(const wxString& group, const wxString& name)
    {
        return FindChild(tree, Group(group), name);
    }

    std::unique_ptr<qsScriptedPrompter> prompter;
    wxFrame* frame = nullptr;
    heTagTreeCtrl* tree = nullptr;
    heTagDb db;
    std::vector<heTagTreeData*> sent;
    std::vector<int> sentIds;
};

TEST_F(TagTree, ShowsGroupsInOrderWithTheirElementsAndLeavesOutElementsWithoutGroup)
{
    const wxTreeItemId root = tree->GetRootItem();
    EXPECT_EQ(tree->GetItemText(root), wxT("Catalog"));
    EXPECT_EQ(Children(tree, root), Strings({L"Text", L"Lists"}));
    EXPECT_EQ(Children(tree, Group(wxT("Text"))), Strings({L"B", L"I", L"U"}));
    EXPECT_EQ(Children(tree, Group(wxT("Lists"))), Strings({L"UL"}));
    EXPECT_TRUE(tree->IsExpanded(root));
    EXPECT_FALSE(tree->IsExpanded(Group(wxT("Text"))));
    EXPECT_EQ(tree->GetSelection(), root);
    EXPECT_FALSE(tree->IsGroupSelected());
    EXPECT_FALSE(tree->IsTagSelected());

    heTagTreeData* data = static_cast<heTagTreeData*>(tree->GetItemData(Tag(wxT("Text"), wxT("I"))));
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->IsTag());
    EXPECT_EQ(data->GetTagDef(), db.FindTag(wxT("I")));
    EXPECT_EQ(tree->GetItemImage(Group(wxT("Text"))), 4);
    EXPECT_EQ(tree->GetItemImage(Tag(wxT("Text"), wxT("I"))), 1);
    // Group names are matched exactly: "text" is no group item.
    EXPECT_FALSE(tree->FindGroupItem(wxT("text")).IsOk());
}

TEST_F(TagTree, AnEmptyCatalogGivesTheRootAloneCollapsedAndSelected)
{
    heTagDb empty;
    tree->SetTagDb(&empty);
    tree->Populate();
    const wxTreeItemId root = tree->GetRootItem();
    EXPECT_EQ(tree->GetChildrenCount(root, true), 0u);
    EXPECT_FALSE(tree->IsExpanded(root));
    EXPECT_EQ(tree->GetSelection(), root);
}

TEST_F(TagTree, TheMacrosGroupIsReplacedNotAddedAndGoesWithPopulate)
{
    heMacroDb macros;
    macros.AddMacro(new heMacroDef(wxT("NOTE"), wxT("<b>x</b>")));
    macros.AddMacro(new heMacroDef(wxT("WARN"), wxT("<i>x</i>")));
    tree->RefreshMacrosGroup(macros);
    tree->RefreshMacrosGroup(macros);
    const wxTreeItemId root = tree->GetRootItem();
    EXPECT_EQ(Children(tree, root), Strings({L"Text", L"Lists", L"Macros"}));
    const wxTreeItemId group = tree->GetMacrosGroupItem();
    EXPECT_EQ(tree->GetLastChild(root), group);
    EXPECT_EQ(Children(tree, group), Strings({L"NOTE", L"WARN"}));
    EXPECT_FALSE(tree->IsExpanded(group));
    heTagTreeData* data = static_cast<heTagTreeData*>(tree->GetItemData(FindChild(tree, group, wxT("WARN"))));
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->IsMacro());
    EXPECT_EQ(data->GetMacroDef(), macros.FindMacro(wxT("WARN")));

    tree->Populate();
    EXPECT_EQ(Children(tree, tree->GetRootItem()), Strings({L"Text", L"Lists"}));
    EXPECT_FALSE(tree->GetMacrosGroupItem().IsOk());

    tree->RefreshMacrosGroup(macros);
    tree->DeleteMacrosGroup();
    EXPECT_EQ(Children(tree, tree->GetRootItem()), Strings({L"Text", L"Lists"}));
}

TEST_F(TagTree, ADoubleClickSendsTheItemDataAndNothingOnEmptySpace)
{
    heMacroDb macros;
    macros.AddMacro(new heMacroDef(wxT("NOTE")));
    tree->RefreshMacrosGroup(macros);
    tree->Expand(Group(wxT("Text")));
    tree->Expand(tree->GetMacrosGroupItem());
    qsLetWindowsSettle(2);

    struct Case
    {
        const char* what;
        wxTreeItemId item;
        heCatalogType kind;
    };
    const Case cases[] = {
        {"root", tree->GetRootItem(), heCatalogNone},
        {"group", Group(wxT("Text")), heCatalogGroup},
        {"element", Tag(wxT("Text"), wxT("B")), heCatalogTag},
        {"macros group", tree->GetMacrosGroupItem(), heCatalogNone},
        {"macro", FindChild(tree, tree->GetMacrosGroupItem(), wxT("NOTE")), heCatalogMacro},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        sent.clear();
        wxRect rect;
        ASSERT_TRUE(tree->GetBoundingRect(c.item, rect, true));
        EXPECT_TRUE(tree->SendDClick(rect.GetPosition() + wxPoint(2, rect.height / 2)));
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], tree->GetItemData(c.item));
        EXPECT_EQ(sent[0]->GetKind(), c.kind);
        EXPECT_EQ(sentIds[0], 1408);
    }
    EXPECT_EQ(sent[0]->GetMacroDef(), macros.FindMacro(wxT("NOTE")));

    sent.clear();
    const wxSize client = tree->GetClientSize();
    EXPECT_FALSE(tree->SendDClick(wxPoint(client.x - 2, client.y - 2)));
    EXPECT_TRUE(sent.empty());
}

TEST_F(TagTree, RefusalsAreReportedAndChangeNeitherTreeNorCatalog)
{
    struct Case
    {
        const char* what;
        std::function<bool()> run;
        const wchar_t* message;
        const wchar_t* caption;
    };
    const Case cases[] = {
        {"add an existing group in other case", [&] { return tree->AddGroup(wxT("TEXT"), frame); },
         L"Sorry, this group already exists.", L"Add group"},
        {"add an element to a missing group", [&] { return tree->AddTag(wxT("Forms"), wxT("Form"), frame); },
         L"Sorry, this group does not exist.", L"Add tag"},
        {"add an existing element in other case", [&] { return tree->AddTag(wxT("Lists"), wxT("b"), frame); },
         L"Sorry, this tag already exists.", L"Add tag"},
        {"rename an element to its own name in other case",
         [&] {
             tree->SelectItem(Tag(wxT("Text"), wxT("B")));
             return tree->RenameTag(wxT("b"), frame);
         },
         L"Sorry, this tag already exists.", L"Add tag"},
        {"rename a group onto another", [&] { return tree->RenameGroup(wxT("Text"), wxT("lists"), frame); },
         L"Sorry, this group already exists.", L"Add group"},
        {"move an element to a missing group",
         [&] {
             tree->SelectItem(Tag(wxT("Text"), wxT("B")));
             return tree->MoveTag(wxT("B"), wxT("Forms"), frame);
         },
         L"Sorry, this group does not exist.", L"Move tag"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const heTagDb before(db);
        const size_t items = tree->GetCount();
        const size_t asked = prompter->Asked().size();
        EXPECT_FALSE(c.run());
        ASSERT_EQ(prompter->Asked().size(), asked + 1);
        const qsScriptedPrompter::Question& q = prompter->Asked().back();
        EXPECT_EQ(q.message, c.message);
        EXPECT_EQ(q.caption, c.caption);
        EXPECT_EQ(q.style & (wxOK | wxICON_EXCLAMATION), wxOK | wxICON_EXCLAMATION);
        EXPECT_TRUE(db == before);
        EXPECT_EQ(tree->GetCount(), items);
        EXPECT_EQ(Children(tree, Group(wxT("Text"))), Strings({L"B", L"I", L"U"}));
    }

    heTagTreeCtrl bare(frame, wxID_ANY);
    bare.Populate();
    EXPECT_FALSE(bare.AddGroup(wxT("X"), frame));
    EXPECT_FALSE(bare.DeleteGroupOrTag(frame));
}

TEST_F(TagTree, AddingRenamingAndDeletingKeepTreeAndCatalogInStep)
{
    ASSERT_TRUE(tree->AddGroup(wxT("Forms"), frame));
    EXPECT_TRUE(db.GroupExists(wxT("Forms")));
    EXPECT_EQ(tree->GetLastChild(tree->GetRootItem()), tree->GetSelection());
    EXPECT_EQ(tree->GetGroupSelection(), wxT("Forms"));

    // The group given in other case: the element still lands under the item.
    ASSERT_TRUE(tree->AddTag(wxT("forms"), wxT("Form"), frame));
    heTagDef* form = db.FindTag(wxT("Form"));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->GetRealName(), wxT("Form"));
    EXPECT_EQ(form->GetGroup(), wxT("Forms"));
    EXPECT_EQ(tree->GetTagSelection(), form);
    EXPECT_TRUE(tree->IsExpanded(Group(wxT("Forms"))));

    ASSERT_TRUE(tree->RenameTag(wxT("Input"), frame));
    EXPECT_EQ(form->GetName(), wxT("Input"));
    EXPECT_EQ(form->GetRealName(), wxT("Form"));
    EXPECT_EQ(tree->GetItemText(tree->GetSelection()), wxT("Input"));

    ASSERT_TRUE(tree->RenameGroup(wxT("Forms"), wxT("Fields"), frame));
    EXPECT_EQ(form->GetGroup(), wxT("Fields"));
    EXPECT_TRUE(Group(wxT("Fields")).IsOk());

    tree->SelectItem(Tag(wxT("Text"), wxT("I")));
    ASSERT_TRUE(tree->DeleteGroupOrTag(frame));
    EXPECT_FALSE(db.FindTag(wxT("I")));
    EXPECT_EQ(Children(tree, Group(wxT("Text"))), Strings({L"B", L"U"}));

    tree->SelectItem(Group(wxT("Text")));
    ASSERT_TRUE(tree->DeleteGroupOrTag(frame));
    EXPECT_FALSE(db.GroupExists(wxT("Text")));
    EXPECT_FALSE(db.FindTag(wxT("B")));
    EXPECT_FALSE(db.FindTag(wxT("U")));
    EXPECT_EQ(Children(tree, tree->GetRootItem()), Strings({L"Lists", L"Fields"}));
    EXPECT_TRUE(prompter->Asked().empty());
}

TEST_F(TagTree, MovingAnElementToAGroupGivenInOtherCaseKeepsItVisible)
{
    tree->SelectItem(Tag(wxT("Text"), wxT("I")));
    ASSERT_TRUE(tree->MoveTag(wxT("I"), wxT("LISTS"), frame));
    heTagDef* moved = db.FindTag(wxT("I"));
    EXPECT_EQ(moved->GetGroup(), wxT("Lists"));
    EXPECT_EQ(Children(tree, Group(wxT("Lists"))), Strings({L"UL", L"I"}));
    EXPECT_EQ(Children(tree, Group(wxT("Text"))), Strings({L"B", L"U"}));
    EXPECT_EQ(tree->GetTagSelection(), moved);
    // The catalog order is not changed by a move between groups.
    EXPECT_EQ(db.GetTags().Item(2)->GetData(), moved);
}

TEST_F(TagTree, MovingUpAndDownFollowsSiblingsAndStopsAtTheEnds)
{
    struct Case
    {
        const char* what;
        bool group;
        const wchar_t* name;
        bool up;
        bool allowed;
        std::vector<wxString> after;
    };
    const Case cases[] = {
        {"first element up", false, L"B", true, false, Strings({L"B", L"I", L"U"})},
        {"last element down", false, L"U", false, false, Strings({L"B", L"I", L"U"})},
        {"middle element up", false, L"I", true, true, Strings({L"I", L"B", L"U"})},
        {"then down again", false, L"I", false, true, Strings({L"B", L"I", L"U"})},
        {"last element up", false, L"U", true, true, Strings({L"B", L"U", L"I"})},
        {"first element down", false, L"B", false, true, Strings({L"U", L"B", L"I"})},
        {"first group up", true, L"Text", true, false, Strings({L"Text", L"Lists"})},
        {"last group down", true, L"Lists", false, false, Strings({L"Text", L"Lists"})},
        {"last group up", true, L"Lists", true, true, Strings({L"Lists", L"Text"})},
        {"first group down", true, L"Lists", false, true, Strings({L"Text", L"Lists"})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        tree->SelectItem(c.group ? Group(c.name) : Tag(wxT("Text"), c.name));
        if (c.group)
        {
            EXPECT_FALSE(tree->CanMoveTagUpOrDown(c.up));
            EXPECT_EQ(tree->CanMoveGroupUpOrDown(c.up), c.allowed);
            EXPECT_EQ(tree->MoveGroupUpOrDown(c.name, c.up), c.allowed);
            EXPECT_EQ(Children(tree, tree->GetRootItem()), c.after);
            EXPECT_EQ(std::vector<wxString>(db.GetGroups().begin(), db.GetGroups().end()), c.after);
            EXPECT_EQ(tree->GetGroupSelection(), c.name);
        }
        else
        {
            EXPECT_FALSE(tree->CanMoveGroupUpOrDown(c.up));
            EXPECT_EQ(tree->CanMoveTagUpOrDown(c.up), c.allowed);
            EXPECT_EQ(tree->MoveTagUpOrDown(c.name, c.up), c.allowed);
            EXPECT_EQ(Children(tree, Group(wxT("Text"))), c.after);
            EXPECT_EQ(TagsOfGroup(db, wxT("Text")), c.after);
            EXPECT_EQ(tree->GetTagSelection(), db.FindTag(c.name));
        }
    }
    // A moved group brings its elements along in catalog order, expanded.
    const wxTreeItemId text = Group(wxT("Text"));
    EXPECT_EQ(Children(tree, text), TagsOfGroup(db, wxT("Text")));
    EXPECT_TRUE(tree->IsExpanded(Group(wxT("Lists"))));
    heTagTreeData* data = static_cast<heTagTreeData*>(tree->GetItemData(FindChild(tree, text, wxT("B"))));
    EXPECT_EQ(data->GetTagDef(), db.FindTag(wxT("B")));
}
