// The main window's element catalog: the tree on the Catalog page follows the
// application's catalog and the selected project's macros.

#include "app/appwindowfixture.h"
#include "help/macrodb.h"
#include "pages/tagdb.h"
#include "pages/tagtree.h"

#include <vector>

namespace
{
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

class CatalogWindows : public AppWindowFixture
{
protected:
    heTagTreeCtrl* Tree() { return frame->GetTagTreeWindow(); }
};

TEST_F(CatalogWindows, TheCatalogPageShowsTheApplicationCatalog)
{
    heTagTreeCtrl* tree = Tree();
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->GetId(), 1408);
    EXPECT_EQ(tree->GetTagDb(), core->GetTagDb());
    const heTagDb& db = *core->GetTagDb();
    ASSERT_GT(db.GetGroups().GetCount(), 0u);
    EXPECT_EQ(Children(tree, tree->GetRootItem()),
              std::vector<wxString>(db.GetGroups().begin(), db.GetGroups().end()));
    const wxTreeItemId text = tree->FindGroupItem(wxT("Text"));
    ASSERT_TRUE(text.IsOk());
    const std::vector<wxString> elements = Children(tree, text);
    ASSERT_FALSE(elements.empty());
    EXPECT_EQ(elements.front(), wxT("Bold"));
}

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
    EXPECT_EQ(tree->GetLastChild(tree->GetRootItem()), group);
    ASSERT_EQ(tree->GetChildrenCount(group, false), macros.GetMacroCount());
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = tree->GetFirstChild(group, cookie);
    heTagTreeData* data = static_cast<heTagTreeData*>(tree->GetItemData(first));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetMacroDef(), macros.GetMacros().GetFirst()->GetData());

    // Closing the project frees its macros: no item may point at them.
    ASSERT_TRUE(manager()->Close(true));
    qsLetWindowsSettle(3);
    EXPECT_FALSE(tree->GetMacrosGroupItem().IsOk());
    for (const wxString& text : Children(tree, tree->GetRootItem()))
        EXPECT_NE(text, wxT("Macros"));
}
