// Rules behind the main window that need no display: the catalog's command
// ids, the preview's link resolution and text sizes, and page templates.

#include "app/hecommandids.h"
#include "pages/hehtmlwindow.h"
#include "app/heinsertids.h"
#include "app/hepagetemplate.h"
#include "help/helpfixture.h"
#include "pages/tagdb.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Makes a tag on the heap, names its group and hands it to db by raw pointer; the tests never
// delete it. The returned pointer lets them check by identity which tag a command id leads to. The
// group is only a name here and need not have been added to db.
heTagDef* AddTag(heTagDb& db, const wxString& name, const wxString& group)
{
    heTagDef* tag = new heTagDef(name);
    tag->SetGroup(group);
    db.AddTag(tag);
    return tag;
}
} // namespace

// Ids count up from 1700 group by group: first one for each element, then one for the group
// itself. The tags are added out of group order, so a2, added last, must still get 1701, ahead of
// everything in B.
TEST(InsertCommands, ElementsOfAGroupComeBeforeTheGroupsOwnId)
{
    heTagDb db;
    db.AddGroup(wxT("A"), wxT("first"));
    db.AddGroup(wxT("Empty"), wxT("none"));
    db.AddGroup(wxT("B"), wxT("second"));
    heTagDef* a1 = AddTag(db, wxT("a1"), wxT("A"));
    // No group of this name is added, so the tag must neither get a command nor shift the ids of
    // the others.
    heTagDef* stray = AddTag(db, wxT("stray"), wxT("NoSuchGroup"));
    heTagDef* b1 = AddTag(db, wxT("b1"), wxT("B"));
    heTagDef* a2 = AddTag(db, wxT("a2"), wxT("A"));

    const struct
    {
        int id;
        int group;
        heTagDef* tag;
    } expected[] = {
        {1700, 0, a1}, {1701, 0, a2}, {1702, 0, nullptr}, // A
        {1703, 1, nullptr},                               // the empty group still takes one
        {1704, 2, b1}, {1705, 2, nullptr},                // B
    };
    const std::vector<heInsertCommand> commands = heGetInsertCommands(db);
    // Stops the test on a mismatch, since the loop below indexes expected by the position in
    // commands.
    ASSERT_EQ(commands.size(), std::size(expected));
    for (size_t i = 0; i < commands.size(); i++)
    {
        EXPECT_EQ(commands[i].id, expected[i].id) << i;
        EXPECT_EQ(commands[i].group, expected[i].group) << i;
        EXPECT_EQ(commands[i].tag, expected[i].tag) << i;
    }
    // Found by id; a group's id, an unused id and the stray element give none.
    EXPECT_EQ(heFindTagForCommand(db, 1701), a2);
    EXPECT_EQ(heFindTagForCommand(db, 1704), b1);
    // 1702 and 1703 are the ids of groups A and Empty, 1706 is one past the last id given out,
    // 1699 lies just below the first and 1981 just above the highest a catalog may use.
    for (int id : {1702, 1703, 1706, 1699, 1981})
        EXPECT_EQ(heFindTagForCommand(db, id), nullptr) << id;
    for (const heInsertCommand& command : commands)
        EXPECT_NE(command.tag, stray);
}

// Four groups of 120 elements would need 4 * 121 = 484 ids, but 1700 to 1980 holds only 281. The
// numbering has to stop at the limit, in the middle of the catalog.
TEST(InsertCommands, AHugeCatalogNeverReachesTheFixedCommands)
{
    heTagDb db;
    for (int g = 0; g < 4; g++)
    {
        const wxString group = wxString::Format(wxT("G%d"), g);
        db.AddGroup(group, wxEmptyString);
        for (int i = 0; i < 120; i++)
            AddTag(db, wxString::Format(wxT("t%d_%d"), g, i), group);
    }
    const std::vector<heInsertCommand> commands = heGetInsertCommands(db);
    // back() further down needs at least one command.
    ASSERT_FALSE(commands.empty());
    std::set<int> ids;
    for (const heInsertCommand& command : commands)
    {
        EXPECT_GE(command.id, 1700);
        EXPECT_LE(command.id, 1980);
        // insert() reports false in second for an id already in the set, so this catches
        // duplicates.
        EXPECT_TRUE(ids.insert(command.id).second) << command.id;
    }
    // The range is used up to its last id; the list is not cut earlier, at the end of a whole
    // group.
    EXPECT_EQ(commands.back().id, 1980);
    EXPECT_EQ(heFindTagForCommand(db, heID_INSERT_URL), nullptr);
}

TEST(InsertCommands, TheThirdGroupsFirstElementCountsBothGroupsBefore)
{
    heTagDb db;
    const int sizes[] = {5, 3, 1};
    for (int g = 0; g < 3; g++)
    {
        const wxString group = wxString::Format(wxT("G%d"), g);
        db.AddGroup(group, wxEmptyString);
        for (int i = 0; i < sizes[g]; i++)
            AddTag(db, wxString::Format(wxT("t%d_%d"), g, i), group);
    }
    // 1700 + (5 + 1) + (3 + 1) = 1710: each group before takes its elements and one id more.
    EXPECT_EQ(heFindTagForCommand(db, 1710)->GetName(), wxT("t2_0"));
}

TEST(PreviewLinks, NamesResolveToThePageOutputTheProjectKnows)
{
    const struct
    {
        const wxChar* href;
        bool resolved;
        const wxChar* page;
        const wxChar* anchor;
    } rows[] = {
        {wxT("intro.htm"), true, wxT("intro.htm"), wxT("")},
        {wxT("./intro.htm"), true, wxT("intro.htm"), wxT("")},
        {wxT("sub/../intro.htm"), true, wxT("intro.htm"), wxT("")},
        {wxT("a/./b//c.htm#top"), true, wxT("a/b/c.htm"), wxT("top")},
        {wxT("my%20page.htm"), true, wxT("my page.htm"), wxT("")},
        {wxT("caf%C3%A9.htm"), true, wxT("caf\u00e9.htm"), wxT("")},
        {wxT("#top"), false, wxT(""), wxT("top")},
        {wxT("../outside.htm"), false, wxT(""), wxT("")},
        {wxT("sub/../../x.htm"), false, wxT(""), wxT("")},
        {wxT("https://example.org/x.htm"), false, wxT(""), wxT("")},
        {wxT("mailto:a@example.org"), false, wxT(""), wxT("")},
        {wxT("/etc/passwd"), false, wxT(""), wxT("")},
    };
    for (const auto& row : rows)
    {
        // Fresh strings for each row, so a page left over from the row before cannot pass for a
        // result.
        wxString page;
        wxString anchor;
        EXPECT_EQ(heResolvePreviewLink(row.href, page, anchor), row.resolved) << row.href;
        // Checked for refused links too: these must leave page empty.
        EXPECT_EQ(page, row.page) << row.href;
        // The anchor counts only for links that resolve; for the other rows the table's value is
        // not compared.
        if (row.resolved)
        {
            EXPECT_EQ(anchor, row.anchor) << row.href;
        }
    }
}

TEST(PreviewLinks, NormalTextSizeFollowsTheSetting)
{
    // HTML font size 3 is normal text.
    const int normal[] = {9, 12, 14, 18, 24};
    // Index 2 holds HTML size 3, as the list starts with size 1.
    for (int size = 0; size < 5; size++)
        EXPECT_EQ(heGetPreviewFontSizes(size)[2], normal[size]) << size;
    // Settings outside 0 to 4 are held to the nearest end.
    EXPECT_EQ(heGetPreviewFontSizes(-3), heGetPreviewFontSizes(0));
    EXPECT_EQ(heGetPreviewFontSizes(9), heGetPreviewFontSizes(4));
}

class PageTemplate : public HelpFixture
{
};

TEST_F(PageTemplate, TheTemplateIsTheSavedSourceInTheProjectEncoding)
{
    heProject* project = NewProject();
    ASSERT_TRUE(project);
    project->SetHTMLEncoding(wxT("iso-8859-1"));
    heTextEditorDocument* page =
        AddPage(project->GetHelpRootNode(), wxT("Page"), wxT("<p>old</p>"));
    ASSERT_TRUE(page);
    // A change not yet saved is saved first and goes into the template.
    page->SetText(wxT("<p>caf\u00e9</p>"));
    page->SetModified(true);
    const wxString path = dir.File(wxT("page.htd"));
    ASSERT_TRUE(heExportPageTemplate(page, path));
    EXPECT_EQ(qsReadBytes(path), std::string("<p>caf\xe9</p>"));
    // The export saved the page itself, which cleared the mark set above.
    EXPECT_FALSE(page->IsModified());

    // Text the encoding cannot hold goes in as the page source has it: the
    // writer kept the encoding, so a character reference.
    page->SetText(wxT("<p>\u4e2d</p>"));
    page->SetModified(true);
    ASSERT_TRUE(heExportPageTemplate(page, path));
    // 20013 is the decimal form of 4E2D.
    EXPECT_EQ(qsReadBytes(path), std::string("<p>&#20013;</p>"));
    // A place that cannot be written fails and leaves the earlier template alone.
    page->SetText(wxT("<p>x</p>"));
    EXPECT_FALSE(heExportPageTemplate(page, dir.File(wxT("missing/folder/page.htd"))));
    EXPECT_EQ(qsReadBytes(path), std::string("<p>&#20013;</p>"));
    // A folder already has the target name: the export must fail and leave it standing.
    ASSERT_TRUE(wxMkdir(dir.File(wxT("taken.htd"))));
    EXPECT_FALSE(heExportPageTemplate(page, dir.File(wxT("taken.htd"))));
    EXPECT_TRUE(wxDirExists(dir.File(wxT("taken.htd"))));
}
