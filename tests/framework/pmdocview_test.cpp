/*
 * Exercises the document tree, the attributes documents are saved with, and the HTML they write.
 * The tree tests build small trees from a minimal node class and compare child order as one
 * string. Tests that need a project, a manager or registered templates run on the fixture. The
 * attribute tests send values out through EnumerateAttributes and back through RecogniseAttribute,
 * with special attention to creation dates and to the link keys that tie a child to its parent.
 */
#include "docfixture.h"

#include "framework/pmlistof.h"

#include <wx/sstream.h>
#include <wx/txtstrm.h>

#include <vector>

namespace
{
// A bare node type for tree tests.
class Node : public pmDocument
{
public:
    explicit Node(const wxString& title) : pmDocument(title) {}
    bool GenerateHTMLBody(wxTextOutputStream&, bool) override { return true; }
};

// Joins the child titles with commas in list order. An id is appended only when it is nonzero, so
// nodes without one give d,a,c,b while numbered ones give A#4,B#2.
wxString Titles(pmDocument* doc)
{
    wxString out;
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
    {
        if (!out.empty())
            out << wxT(",");
        out << child->GetName();
        if (child->GetId())
            out << wxT("#") << child->GetId();
    }
    return out;
}
} // namespace

TEST(DocumentTree, SortingOrdersByCharacterCodeAndKeepsEqualTitlesInOrder)
{
    Node parent(wxT("p"));
    // Capitals have lower character codes than small letters, so A and B sort ahead of a and b.
    // The two nodes titled a carry ids 3 and 5, and that order has to survive the sort; without
    // ids a swap would go unseen.
    const wxChar* titles[] = {wxT("b"), wxT("B"), wxT("a"), wxT("A"), wxT("a")};
    long id = 1;
    for (const wxChar* t : titles)
    {
        Node* n = new Node(t);
        n->SetId(id++);
        parent.AddChild(n, nullptr);
    }
    ASSERT_TRUE(parent.SortChildren());
    EXPECT_EQ(Titles(&parent), wxT("A#4,B#2,a#3,a#5,b#1"));
    // The nodes came from new, so the flag is needed to free them as well as unlink them.
    parent.DeleteChildren(pmDELETE_OBJECTS);
    EXPECT_TRUE(parent.GetChildren().IsEmpty());
}

TEST(DocumentTree, TypedChildWalkGivesEachChildOnceInOrder)
{
    for (int count : {0, 1, 3})
    {
        Node parent(wxT("p"));
        // Declared after parent and so destroyed before it: each node unlinks itself in its
        // destructor while the parent's child list still exists.
        std::vector<std::unique_ptr<Node>> made;
        std::vector<pmDocument*> expected;
        for (int i = 0; i < count; i++)
        {
            made.push_back(std::make_unique<Node>(wxString::Format(wxT("c%d"), i)));
            parent.AddChild(made.back().get(), nullptr);
            expected.push_back(made.back().get());
        }
        std::vector<pmDocument*> seen;
        const pmDocument& constParent = parent;
        for (pmDocument* child : pmListOf<pmDocument>(constParent.GetChildren()))
            seen.push_back(child);
        EXPECT_EQ(seen, expected) << count << " children";
    }
}

TEST(DocumentTree, AddChildPlacesBeforeItsNeighbourFirstOrLast)
{
    Node parent(wxT("p"));
    Node outsider(wxT("x"));
    Node* a = new Node(wxT("a"));
    Node* b = new Node(wxT("b"));
    Node* c = new Node(wxT("c"));
    Node* d = new Node(wxT("d"));
    // A null neighbour appends, giving a,b. Inserting c before b gives a,c,b, and d, whose
    // neighbour is not a child of this parent, goes to the front: d,a,c,b.
    parent.AddChild(a, nullptr);
    parent.AddChild(b, nullptr);
    parent.AddChild(c, b);          // before a child: just before it
    parent.AddChild(d, &outsider);  // before a stranger: first
    EXPECT_EQ(Titles(&parent), wxT("d,a,c,b"));
    EXPECT_EQ(c->GetParent(), &parent);
    EXPECT_EQ(c->FindPreviousSibling(), a);
    EXPECT_EQ(c->FindNextSibling(), b);
    EXPECT_EQ(d->FindPreviousSibling(), nullptr);

    EXPECT_FALSE(outsider.Unlink()) << "a node without a parent has nothing to unlink";
    // Unlinking clears the parent pointer but does not free the node. A later RemoveChild finds
    // nothing to remove, and the test has to delete c itself.
    EXPECT_TRUE(c->Unlink());
    EXPECT_EQ(c->GetParent(), nullptr);
    EXPECT_FALSE(parent.RemoveChild(c));
    delete c;
    // The destructor unlinks: deleting a child directly leaves no dangling entry.
    delete a;
    EXPECT_EQ(Titles(&parent), wxT("d,b"));
    parent.DeleteChildren(pmDELETE_OBJECTS);
}

TEST(DocumentTree, DescendantAndViewableQueriesWalkTheAncestors)
{
    Node root(wxT("r"));
    Node* folder = new Node(wxT("f"));
    Node* leaf = new Node(wxT("l"));
    Node* sibling = new Node(wxT("s"));
    root.AddChild(folder, nullptr);
    root.AddChild(sibling, nullptr);
    folder->AddChild(leaf, nullptr);

    // A node counts as its own descendant, so code that needs a strict ancestor must rule out
    // equality separately.
    EXPECT_TRUE(leaf->IsDescendant(leaf));
    EXPECT_TRUE(leaf->IsDescendant(&root));
    EXPECT_FALSE(leaf->IsDescendant(nullptr));
    EXPECT_FALSE(leaf->IsDescendant(sibling));
    EXPECT_FALSE(root.IsDescendant(leaf));

    // The search starts at the node itself and climbs to the nearest viewable one. With leaf
    // switched off it stops at folder; once folder and root are off too, it runs out of parents
    // and returns null.
    leaf->SetViewable(false);
    EXPECT_EQ(leaf->GetViewableDocument(), folder);
    folder->SetViewable(false);
    root.SetViewable(false);
    EXPECT_EQ(leaf->GetViewableDocument(), nullptr);
    root.DeleteChildren(pmDELETE_OBJECTS);
}

TEST(DocumentTree, DocumentWithoutProjectHasNoFullPath)
{
    Node n(wxT("n"));
    n.SetFilename(wxT("doc-0001.txt"));
    EXPECT_TRUE(n.GetFullPath().empty());
}

TEST_F(DocFixture, ParentPathNamesProjectAndFoldersButNotTheNodeItself)
{
    pmProject* project = NewProject(wxT("Demo.qsx"));
    ASSERT_NE(project, nullptr);
    pmDocument* guide = AddFolder(project->GetProjectRootNode(), wxT("Guide"));
    pmDocument* page = AddFolder(guide, wxT("Page"));
    // The path starts with the project's name, which is its file name without the extension, so
    // Demo.qsx gives Demo. The manager root above the project is left out, which is why the
    // project root's own parent path is empty.
    EXPECT_EQ(page->GetParentPath(), wxT("Demo/Guide"));
    EXPECT_EQ(guide->GetParentPath(), wxT("Demo"));
    EXPECT_EQ(project->GetProjectRootNode()->GetParentPath(), wxEmptyString);
    EXPECT_EQ(project->GetProjectRootNode()->GetEffectiveName(), wxT("Demo"));
    EXPECT_EQ(manager->GetRootNode()->GetEffectiveName(), wxT("Quillstack"));
}

TEST_F(DocFixture, TypesThatTakeTitlesFromFileNamesKeepTheFileName)
{
    // The setting lives on the template, yet it governs a document constructed directly, without
    // that template. While it is on and a file name is set, the title is the last path component
    // and a plain SetName is ignored. Passing true overrides that, and clearing the file name
    // makes the title editable again.
    folderTemplate->SetUseFileNameAsTitle(true);
    pmFolderDocument doc(wxT("start"));
    doc.SetFilename(wxT("sub/pic.png"));
    EXPECT_EQ(doc.GetName(), wxT("pic.png"));
    doc.SetName(wxT("other"));
    EXPECT_EQ(doc.GetName(), wxT("pic.png"));
    doc.SetName(wxT("forced"), true);
    EXPECT_EQ(doc.GetName(), wxT("forced"));
    doc.SetFilename(wxEmptyString);
    doc.SetName(wxT("free"));
    EXPECT_EQ(doc.GetName(), wxT("free"));

    folderTemplate->SetUseFileNameAsTitle(false);
    doc.SetFilename(wxT("sub/pic.png"));
    EXPECT_EQ(doc.GetName(), wxT("free"));
}

TEST_F(DocFixture, AttributesAreListedInOrderAndReadBack)
{
    pmProject* project = NewProject(wxT("attrs.qsx"));
    pmDocument* folder = AddFolder(project->GetProjectRootNode(), wxT("F"));
    // The time of day is lost on saving: 14:30 on 5 March 2021 is written as 5/3/2021, without
    // leading zeros, and reads back as midnight of that day.
    folder->SetCreationDate(wxDateTime(5, wxDateTime::Mar, 2021, 14, 30));
    folder->SetLocked(true);

    pmVariantArray values;
    ASSERT_TRUE(folder->EnumerateAttributes(values));
    // This order is part of the check. The key created comes last because it is optional, so
    // leaving it out for an undated document does not shift the others.
    const char* keys[] = {"title",     "type",   "filename", "icon-name", "is-transient", "owns-file",
                          "title-mode", "parent", "locked",   "created"};
    ASSERT_EQ(values.GetCount(), 10u);
    for (size_t i = 0; i < 10; i++)
        EXPECT_EQ(values[i].GetName(), keys[i]);
    EXPECT_EQ(values[4].GetType(), wxT("long")) << "flags are stored as longs";
    EXPECT_EQ(values[8].GetLong(), 1);
    EXPECT_EQ(values[9].GetString(), wxT("5/3/2021"));

    pmFolderDocument copy;
    for (size_t i = 0; i < values.GetCount(); i++)
        EXPECT_TRUE(copy.RecogniseAttribute(values[i])) << values[i].GetName();
    EXPECT_EQ(copy.GetName(), wxT("F"));
    EXPECT_TRUE(copy.GetLocked());
    EXPECT_EQ(copy.GetCreationDate(), wxDateTime(5, wxDateTime::Mar, 2021));

    // Keys are matched with case, so Title is not recognised. Empty values for type and icon-name
    // are refused, leaving the document with the type and icon it already had.
    EXPECT_FALSE(copy.RecogniseAttribute(wxVariant(wxString(wxT("X")), wxT("Title"))));
    EXPECT_FALSE(copy.RecogniseAttribute(wxVariant(wxString(), wxT("type"))));
    EXPECT_FALSE(copy.RecogniseAttribute(wxVariant(wxString(), wxT("icon-name"))));
    EXPECT_EQ(copy.GetTypeName(), wxT("folder-document"));
    EXPECT_EQ(copy.GetIconName(), wxT("folder"));

    pmFolderDocument undated;
    pmVariantArray none;
    undated.EnumerateAttributes(none);
    EXPECT_EQ(none.Last().GetName(), wxT("locked")) << "no created key without a date";
}

TEST(DocumentAttributes, DamagedCreationDatesAreNotMadeUp)
{
    const struct
    {
        const wxChar* text;
        bool valid;
    } cases[] = {
        {wxT("29/2/2020"), true}, {wxT("29/2/2021"), false}, {wxT("0/1/2020"), false},
        {wxT("31/4/2020"), false}, {wxT("1/13/2020"), false}, {wxT("1/0/2020"), false},
        {wxT("garbage"), false},  {wxT("5/3"), false},        {wxT("-1/-1/-1"), false},
        {wxT("99999999/99999999/99999999"), false},
        // Read as the numbers at the start of the first three parts.
        {wxT("01/02/2020"), true}, {wxT(" 1/2/2020"), true}, {wxT("1/2/2020/9"), true},
        {wxT("1/2/2020x"), true},  {wxT("1//2020"), false},  {wxT("0000001/2/2020"), true},
    };
    for (const auto& c : cases)
    {
        pmFolderDocument doc;
        // RecogniseAttribute returns true even for a damaged date, because the key itself is
        // known; the damage shows only as an invalid creation date. So 29/2/2020 is kept as a leap
        // day, while 29/2/2021 leaves no date instead of rolling over into March.
        EXPECT_TRUE(doc.RecogniseAttribute(wxVariant(wxString(c.text), wxT("created"))));
        EXPECT_EQ(doc.GetCreationDate().IsValid(), c.valid) << c.text;
    }
}

TEST(DocumentAttributes, CreationDatesInAnyOrderAreTheirOwnDays)
{
    // Days repeated, alternating and after a damaged one: each document gets
    // the local midnight of its own day.
    const struct
    {
        const wxChar* text;
        int day, month, year;    // day 0: no date
    } cases[] = {
        {wxT("1/1/2020"), 1, 1, 2020},  {wxT("1/1/2020"), 1, 1, 2020},  {wxT("2/1/2020"), 2, 1, 2020},
        {wxT("1/1/2020"), 1, 1, 2020},  {wxT("1/2/2020"), 1, 2, 2020},  {wxT("1/1/2021"), 1, 1, 2021},
        {wxT("31/4/2020"), 0, 0, 0},    {wxT("1/1/2021"), 1, 1, 2021},  {wxT("29/3/2026"), 29, 3, 2026},
    };
    for (const auto& c : cases)
    {
        // A fresh document per row means that a date carried over from the previous row could come
        // only from state shared between calls. The row after 31/4/2020 checks that a rejected
        // date does not spoil the next good one.
        pmFolderDocument doc;
        EXPECT_TRUE(doc.RecogniseAttribute(wxVariant(wxString(c.text), wxT("created"))));
        if (c.day == 0)
        {
            EXPECT_FALSE(doc.GetCreationDate().IsValid()) << c.text;
            continue;
        }
        // wxDateTime counts months from zero, so the table's 1 for January becomes 0 here.
        const wxDateTime expected(wxDateTime::wxDateTime_t(c.day), wxDateTime::Month(c.month - 1), c.year,
                                  0, 0, 0, 0);
        EXPECT_TRUE(doc.GetCreationDate() == expected) << c.text;
    }
}

TEST_F(DocFixture, ParentLinkKeysAreDeterministicNonZeroAndUnique)
{
    pmProject* project = NewProject(wxT("keys.qsx"));
    pmDocument* root = project->GetProjectRootNode();
    pmDocument* a = AddFolder(root, wxT("A"));
    AddFolder(a, wxT("A1"));
    AddFolder(a, wxT("A2"));
    AddFolder(root, wxT("B"));

    auto collect = [&]() {
        // Keys have to be assigned before the walk, since the parent attribute is read from them.
        // The walk takes each node before its children, data root first: data root 1, project root
        // 2, A 3, A1 4, A2 5, B 6.
        project->AssignLinkKeys();
        std::vector<long> keys;
        std::vector<long> parents;
        // A std::function is used because the lambda calls itself, which a variable declared with
        // auto could not do from its own initialiser.
        std::function<void(pmDocument*)> walk = [&](pmDocument* d) {
            pmVariantArray values;
            d->EnumerateAttributes(values);
            keys.push_back(d->GetLinkKey());
            for (size_t i = 0; i < values.GetCount(); i++)
                if (values[i].GetName() == wxT("parent"))
                    parents.push_back(values[i].GetLong());
            for (auto n = d->GetChildren().GetFirst(); n; n = n->GetNext())
                walk(static_cast<pmDocument*>(n->GetData()));
        };
        walk(project->GetDataRootNode());
        walk(root);
        return std::make_pair(keys, parents);
    };
    // Collecting twice shows that assignment starts over from 1 instead of continuing from the
    // last key, so an unchanged tree gets the same numbers. Since keys begin at 1, a stored parent
    // of 0 cannot be confused with a real node.
    auto first = collect();
    auto second = collect();
    EXPECT_EQ(first, second);
    std::vector<long> expectedKeys = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(first.first, expectedKeys);
    std::vector<long> expectedParents = {0, 0, 2, 3, 3, 2};
    EXPECT_EQ(first.second, expectedParents) << "roots store 0, others their parent's key";
}

TEST(DocumentHtml, HeaderEscapesTheTitle)
{
    pmFolderDocument doc(wxT("A <b> & \"c\""));
    wxStringOutputStream out;
    {
        // The inner scope ends the text stream before the string is read, so nothing written is
        // still held back in it.
        wxTextOutputStream text(out);
        doc.GenerateHTMLHeader(text);
        doc.GenerateHTMLBody(text, false);
        doc.GenerateHTMLFooter(text);
    }
    const wxString& html = out.GetString();
    // Quotes are escaped in the TITLE element but stay as they are in the H2 heading, whereas
    // angle brackets and ampersands are escaped in both.
    EXPECT_NE(html.Find(wxT("<TITLE>A &lt;b&gt; &amp; &quot;c&quot;</TITLE>")), wxNOT_FOUND);
    EXPECT_NE(html.Find(wxT("<H2>A &lt;b&gt; &amp; \"c\"</H2>")), wxNOT_FOUND);
    EXPECT_TRUE(html.EndsWith(wxT("</FONT></BODY></HTML>\n")));
}

TEST(VariantOrder, CompareVariantsIgnoresCase)
{
    pmVariantArray values;
    values.Add(wxVariant(1L, wxT("beta")));
    values.Add(wxVariant(2L, wxT("Alpha")));
    values.Add(wxVariant(3L, wxT("gamma")));
    // The order follows the variants' names, not the numbers they hold: Alpha with 2 comes ahead
    // of beta with 1.
    values.Sort(pmCompareVariants);
    EXPECT_EQ(values[0].GetName(), wxT("Alpha"));
    EXPECT_EQ(values[2].GetName(), wxT("gamma"));
}
