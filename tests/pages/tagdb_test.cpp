// The element catalog in memory: the text an element inserts, its help and
// icon names, lookups, and the moves and group edits the catalog tree makes.

#include "pages/tagdb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Builds an element whose description is "About " plus its name. Without a third argument the
// inserted name is the lower-case form, so "Bold" in "Text" gets "bold". The result is a bare new
// object that Fill passes straight to AddTag; nothing here deletes it afterwards.
heTagDef* MakeTag(const wxString& name, const wxString& group, const wxString& realName = wxEmptyString)
{
    heTagDef* def = new heTagDef(name, wxT("About ") + name, wxEmptyString, wxEmptyString);
    def->SetGroup(group);
    def->SetRealName(realName.empty() ? name.Lower() : realName);
    return def;
}

// A catalog given as "group:name" pairs, groups in first-seen order.
void Fill(heTagDb& db, const std::vector<std::string>& entries)
{
    // The text is split at the first colon, so an element name may itself contain colons. An entry
    // without a colon would become a group with an unnamed element.
    for (const std::string& entry : entries)
    {
        const wxString text = wxString::FromUTF8(entry);
        const wxString group = text.BeforeFirst(wxT(':'));
        // Runs for each entry, so "A:a1" and "A:a2" both add group A. This relies on AddGroup
        // leaving a known group alone; otherwise the group list would hold duplicates and the
        // order checks would fail.
        db.AddGroup(group, group + wxT(" things"));
        db.AddTag(MakeTag(text.AfterFirst(wxT(':')), group));
    }
}

// Gives the element names in catalog order with one blank between them. The catalog is one flat
// list across groups, so elements of different groups can alternate here, as in "a1 a2 b1 a3 b2".
std::string Order(const heTagDb& db)
{
    std::string order;
    for (const heTagDef* def : db.GetTags())
    {
        if (!order.empty())
            order += ' ';
        order += def->GetName().ToStdString();
    }
    return order;
}

std::string Join(const wxArrayString& items)
{
    std::string text;
    for (const wxString& item : items)
    {
        if (!text.empty())
            text += ' ';
        text += item.ToStdString();
    }
    return text;
}

// Puts no separator between names, so one-letter names read as a plain sequence, and "widthwidth"
// means two entries that are both called width.
std::string AttributeOrder(const heTagAttributes& attrs)
{
    std::string order;
    for (const heTagAttribute* attr : attrs.GetList())
        order += attr->GetName().ToStdString();
    return order;
}
} // namespace

TEST(TagDef, StartAndEndTextsWriteTheUsedAttributesAsTheyStand)
{
    heTagDef link(wxT("Link"), wxT("A link"), wxEmptyString, wxEmptyString);
    link.SetRealName(wxT("a"));
    // The quotes inside this value must come out unescaped, which is why the expected start text
    // ends in two quotes before the next attribute.
    link.GetAttributes().AddAttribute(new heTagAttribute(wxT("href"), wxT("page.htm?a=1&b=\"2\""),
                                                         wxEmptyString, wxT("URL"), true));
    // The last argument is the use flag. With false the attribute stays in the list but is left
    // out of the start text.
    link.GetAttributes().AddAttribute(
        new heTagAttribute(wxT("target"), wxT("_blank"), wxEmptyString, wxT("String"), false));
    // An empty value does not suppress a used attribute: it is written as name="".
    link.GetAttributes().AddAttribute(
        new heTagAttribute(wxT("name"), wxEmptyString, wxEmptyString, wxT("String"), true));

    heTagDef nbsp(wxT("Non-breaking space"), wxEmptyString, wxEmptyString, wxEmptyString);
    // The leading ampersand is what sets this name apart from the others in the table. The start
    // text then has no angle brackets, while the end text is still built in the usual form.
    nbsp.SetRealName(wxT("&nbsp;"));
    // The copy is taken before the attribute is added. If copies shared their attribute list, the
    // plain entity would also show x="1" and its row would fail.
    heTagDef entityWithAttribute(nbsp);
    // No use flag is passed, yet the attribute appears in the expected start text, so a new
    // attribute counts as used by default.
    entityWithAttribute.GetAttributes().AddAttribute(new heTagAttribute(wxT("x"), wxT("1")));
    heTagDef unnamed;

    const struct
    {
        const heTagDef* def;
        bool entity;
        const char* start;
        const char* end;
    } cases[] = {
        {&link, false, "<a href=\"page.htm?a=1&b=\"2\"\" name=\"\">", "</a>"},
        {&nbsp, true, "&nbsp;", "</&nbsp;>"},
        {&entityWithAttribute, true, "&nbsp; x=\"1\"", "</&nbsp;>"},
        {&unnamed, false, "<>", "</>"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.def->IsEntity(), c.entity) << c.start;
        EXPECT_EQ(c.def->GetTagStart().ToStdString(), c.start);
        EXPECT_EQ(c.def->GetTagEnd().ToStdString(), c.end);
    }
}

// Only text up to the first line break counts, and a carriage return before it is dropped. If that
// part exceeds the limit, it is cut at a full stop within the limit, else at a comma, else hard at
// the limit with three dots. The comma row gives 44 characters plus a full stop in place of the
// comma.
TEST(TagDef, ToolTipHelpShortensTheFirstLine)
{
    const std::string seventy(70, 'x');
    const struct
    {
        std::string description;
        // The limit is inclusive: "Exactly four" has 12 characters and passes a limit of 12
        // unchanged. It does not include the dots, so a hard cut at 60 gives 63 characters. A full
        // stop beyond the limit is no use: after 61 letters y the text is still cut at 60.
        int max;
        std::string help;
    } cases[] = {
        {"Bold text", 60, "Bold text"},
        {"Short line\nand a second line that goes on", 60, "Short line"},
        {"Windows line\r\nnext", 60, "Windows line"},
        {"Makes the text bold, which draws the reader's eye to it. Use it sparingly in help.", 60,
         "Makes the text bold, which draws the reader's eye to it."},
        {"A very long first part without any full stop, but with a comma in it somewhere", 60,
         "A very long first part without any full stop."},
        {seventy, 60, std::string(60, 'x') + "..."},
        {std::string(61, 'y') + ". rest", 60, std::string(60, 'y') + "..."},
        {"", 60, ""},
        {"Exactly four", 12, "Exactly four"},
    };
    for (const auto& c : cases)
    {
        heTagDef def(wxT("T"), wxString::FromUTF8(c.description));
        EXPECT_EQ(def.GetToolTipHelp(c.max).ToStdString(), c.help) << c.description;
    }
}

// The name is lower-cased and loses blanks, commas, parentheses, ampersands and semicolons, while
// the hyphen stays. "Heading (1)" thus becomes heading1.xpm.
TEST(TagDef, IconNameDropsPunctuationAndBlanks)
{
    const struct
    {
        const wxChar* name;
        const char* icon;
    } cases[] = {
        {wxT("Bold"), "bold.xpm"},
        {wxT("Heading (1)"), "heading1.xpm"},
        {wxT("Non-breaking space (&nbsp;)"), "non-breakingspacenbsp.xpm"},
        {wxT("Table, Row"), "tablerow.xpm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(heTagDef(c.name).GetIconName().ToStdString(), c.icon);
}

TEST(TagDb, FindsElementsAndGroupsWithoutRegardToCase)
{
    heTagDb db;
    Fill(db, {"Text:Bold", "Text:Strong", "Lists:Item"});
    // The two inserted names differ only in case, so the lookup for "b" further down has to return
    // both elements, in catalog order.
    db.FindTag(wxT("Bold"))->SetRealName(wxT("b"));
    db.FindTag(wxT("Strong"))->SetRealName(wxT("B"));

    ASSERT_NE(db.FindTag(wxT("bOLD")), nullptr);
    EXPECT_EQ(db.FindTag(wxT("bOLD"))->GetName(), wxT("Bold"));
    EXPECT_EQ(db.FindTag(wxT("Bol")), nullptr);

    wxArrayString names;
    // An entry left from earlier use must not survive: the lookup empties the caller's array
    // first, also when it finds nothing and returns false.
    names.Add(wxT("stale"));
    EXPECT_TRUE(db.FindTagsByRealName(wxT("b"), names));
    EXPECT_EQ(Join(names), "Bold Strong");
    EXPECT_FALSE(db.FindTagsByRealName(wxT("ul"), names));
    EXPECT_TRUE(names.IsEmpty());

    EXPECT_TRUE(db.GroupExists(wxT("text")));
    // A name that differs only in case counts as the same group. Neither the stored spelling nor
    // the description changes, which the next two checks confirm.
    db.AddGroup(wxT("TEXT"), wxT("another description"));
    EXPECT_EQ(Join(db.GetGroups()), "Text Lists");
    EXPECT_EQ(db.FindGroupDescription(wxT("tExt")), wxT("Text things"));
    db.SetGroupDescription(wxT("lists"), wxT("Bullets"));
    // Setting a description for an unknown group is ignored and creates no group.
    db.SetGroupDescription(wxT("none"), wxT("ignored"));
    EXPECT_EQ(db.FindGroupDescription(wxT("Lists")), wxT("Bullets"));
    EXPECT_EQ(db.FindGroupDescription(wxT("none")), wxT(""));
    // Names and descriptions are parallel arrays joined by index, so their lengths must stay equal
    // after every add, remove or move.
    EXPECT_EQ(db.GetGroupDescriptions().GetCount(), db.GetGroups().GetCount());
}

// Each row starts from "a1 a2 b1 a3 b2". A move skips over elements of other groups: a3 going up
// lands before a2, not before b1. The ends differ: the first of a group does not move up, but the
// last of a group moves down to the end of the whole catalog.
TEST(TagDb, MovingAnElementKeepsItInItsGroup)
{
    const struct
    {
        const char* name;
        bool up;
        const char* order;
    } cases[] = {
        {"a2", true, "a2 a1 b1 a3 b2"},
        {"a3", true, "a1 a3 a2 b1 b2"},  // before the previous element of its group
        {"a1", true, "a1 a2 b1 a3 b2"},  // first of its group: nothing
        {"b1", true, "a1 a2 b1 a3 b2"},
        {"a1", false, "a2 a1 b1 a3 b2"},
        {"a2", false, "a1 b1 a3 a2 b2"}, // after the next element of its group
        {"a3", false, "a1 a2 b1 b2 a3"}, // last of its group: to the end of the catalog
        {"b2", false, "a1 a2 b1 a3 b2"},
        {"B1", false, "a1 a2 a3 b2 b1"}, // found without regard to case
        {"zz", true, "a1 a2 b1 a3 b2"},
    };
    for (const auto& c : cases)
    {
        heTagDb db;
        Fill(db, {"A:a1", "A:a2", "B:b1", "A:a3", "B:b2"});
        db.MoveTagUpOrDown(c.name, c.up);
        EXPECT_EQ(Order(db), c.order) << c.name << (c.up ? " up" : " down");
        // The names are chosen so that their first letter in upper case is their group. This shows
        // that a move changes only the position and never the group.
        for (const heTagDef* def : db.GetTags())
            EXPECT_EQ(def->GetGroup(), wxString(def->GetName()[0]).Upper());
    }
}

// Groups move one place in the group list and stop at either end. Unlike the element move, the
// name must match in case, so "b" moves nothing.
TEST(TagDb, MovingAGroupMovesItsDescriptionAndNoElement)
{
    const struct
    {
        const char* name;
        bool up;
        const char* groups;
    } cases[] = {
        {"B", true, "B A C"},
        {"A", true, "A B C"},
        {"C", false, "A B C"},
        {"A", false, "B A C"},
        {"B", false, "A C B"},
        {"b", true, "A B C"}, // exact comparison only
    };
    for (const auto& c : cases)
    {
        heTagDb db;
        Fill(db, {"A:a1", "B:b1", "C:c1"});
        db.MoveGroupUpOrDown(c.name, c.up);
        EXPECT_EQ(Join(db.GetGroups()), c.groups) << c.name;
        // Fill made each description from its group name, so the pairing can be checked by index.
        // If only the names moved, B would stand first beside "A things".
        for (size_t i = 0; i < db.GetGroups().GetCount(); i++)
            EXPECT_EQ(db.GetGroupDescriptions()[i], db.GetGroups()[i] + wxT(" things"));
        EXPECT_EQ(Order(db), "a1 b1 c1");
    }
}

TEST(TagDb, RenamingAndRemovingGroupsFollowTheElements)
{
    heTagDb db;
    Fill(db, {"Text:Bold", "Lists:Item", "Text:Italic", "Lists:Ordered"});
    // Differs from "Text" in case only, so group operations that compare members exactly pass this
    // element by.
    db.FindTag(wxT("Italic"))->SetGroup(wxT("TEXT")); // not the exact group name

    db.RenameGroup(wxT("text"), wxT("Inline")); // found ignoring case ...
    EXPECT_EQ(Join(db.GetGroups()), "Inline Lists");
    EXPECT_EQ(db.FindGroupDescription(wxT("Inline")), wxT("Text things"));
    EXPECT_EQ(db.FindTag(wxT("Bold"))->GetGroup(), wxT("Text")); // ... members matched exactly
    // With the exact spelling both the group entry and its elements change, so Item and Ordered
    // now name "Bullets".
    db.RenameGroup(wxT("Lists"), wxT("Bullets"));
    EXPECT_EQ(db.FindTag(wxT("Item"))->GetGroup(), wxT("Bullets"));
    db.RenameGroup(wxT("Missing"), wxT("X"));
    EXPECT_EQ(Join(db.GetGroups()), "Inline Bullets");

    // The group entry is found ignoring case and goes together with its description, but elements
    // are compared with the argument as written. Item and Ordered therefore stay in the catalog
    // and still name "Bullets".
    db.RemoveGroup(wxT("bullets"));
    EXPECT_EQ(Join(db.GetGroups()), "Inline");
    EXPECT_EQ(db.GetGroupDescriptions().GetCount(), 1u);
    EXPECT_EQ(Order(db), "Bold Item Italic Ordered"); // "bullets" is not exactly "Bullets"
    // The two elements match this spelling exactly, yet they stay, because elements are removed
    // only if the group itself is found.
    db.RemoveGroup(wxT("Bullets"));                  // no such group any more
    EXPECT_EQ(Order(db), "Bold Item Italic Ordered");

    // Adding the group again lets the next removal find it, and this time the exact name takes
    // Item and Ordered along. Bold and Italic name "Text" and "TEXT" and remain.
    db.AddGroup(wxT("Bullets"), wxEmptyString);
    db.RemoveGroup(wxT("Bullets"));
    EXPECT_EQ(Order(db), "Bold Italic");
}

// The attribute swaps places with its neighbour: index 1 up turns "abcd" into "bacd". Moves past
// either end and indexes outside the list, such as 9 or -1, leave the order alone.
TEST(TagAttributes, MovingAnAttribute)
{
    const struct
    {
        int index;
        bool up;
        const char* order;
    } cases[] = {
        {0, true, "abcd"}, {3, false, "abcd"}, {1, true, "bacd"},  {3, true, "abdc"},
        {0, false, "bacd"}, {2, false, "abdc"}, {9, false, "abcd"}, {-1, true, "abcd"},
    };
    for (const auto& c : cases)
    {
        heTagAttributes attrs;
        for (const wxChar* name : {wxT("a"), wxT("b"), wxT("c"), wxT("d")})
            attrs.AddAttribute(new heTagAttribute(name));
        attrs.MoveAttributeUpOrDown(c.index, c.up);
        EXPECT_EQ(AttributeOrder(attrs), c.order) << c.index << (c.up ? " up" : " down");
    }
}

TEST(TagAttributes, LookupsAndCreation)
{
    heTagAttributes attrs;
    // Created as not used, so the test can see later that SetAttribute leaves this flag alone.
    attrs.AddAttribute(new heTagAttribute(wxT("align"), wxT("left"), wxT("Alignment"),
                                          wxT("Choice"), false));
    EXPECT_EQ(attrs.FindAttribute(wxT("ALIGN")), nullptr); // exact names
    EXPECT_EQ(attrs.FindAttributeValue(wxT("align")), wxT("left"));
    EXPECT_EQ(attrs.FindAttributeValue(wxT("width")), wxT(""));

    // For a name already in the list only the value is replaced. For a new name, as in the next
    // call, an attribute with an empty type is appended and marked as used. Two calls therefore
    // give two attributes, not three.
    attrs.SetAttribute(wxT("align"), wxT("right"));
    attrs.SetAttribute(wxT("width"), wxT("50"));
    ASSERT_EQ(attrs.GetCount(), 2u);
    EXPECT_FALSE(attrs.FindAttribute(wxT("align"))->GetUseAttribute());
    EXPECT_EQ(attrs.FindAttributeValue(wxT("align")), wxT("right"));
    const heTagAttribute* width = attrs.FindAttribute(wxT("width"));
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->GetValue(), wxT("50"));
    EXPECT_TRUE(width->GetUseAttribute());
    EXPECT_TRUE(width->GetType().empty());

    // Removal takes the attribute out of the list without destroying it, so the caller owns it
    // from then on and has to delete it.
    heTagAttribute* taken = attrs.FindAttribute(wxT("align"));
    attrs.RemoveAttribute(taken);
    EXPECT_EQ(AttributeOrder(attrs), "width");
    delete taken;

    // Copy appends; assignment replaces.
    heTagAttributes more(attrs);
    more.Copy(attrs);
    EXPECT_EQ(AttributeOrder(more), "widthwidth");
    more = attrs;
    EXPECT_EQ(AttributeOrder(more), "width");
    // Copying a list onto itself has to stop after the entries it began with: one "width" becomes
    // two. A loop that ran to the growing end of the list would not finish.
    more.Copy(more);
    EXPECT_EQ(AttributeOrder(more), "widthwidth");
}

TEST(TagDb, CopiesAreDeepAndEqualityLooksAtEveryField)
{
    heTagDb db;
    Fill(db, {"Text:Bold", "Text:Italic", "Lists:Item"});
    db.FindTag(wxT("Bold"))->GetAttributes().AddAttribute(new heTagAttribute(wxT("class")));
    // Set before copying to show that a copy starts unmodified although its source is marked as
    // modified.
    db.SetModified(true);

    heTagDb copy(db);
    EXPECT_TRUE(copy == db);
    EXPECT_FALSE(copy.IsModified());
    EXPECT_NE(copy.FindTag(wxT("Bold")), db.FindTag(wxT("Bold")));
    // Changes the attribute two levels down in the copy. The original value must stay empty, which
    // shows that attributes are duplicated together with their elements.
    copy.FindTag(wxT("Bold"))->GetAttributes().FindAttribute(wxT("class"))->SetValue(wxT("x"));
    EXPECT_TRUE(db.FindTag(wxT("Bold"))->GetAttributes().FindAttributeValue(wxT("class")).empty());
    EXPECT_FALSE(copy == db);

    using Change = void (*)(heTagDb&);
    const struct
    {
        const char* what;
        // A plain function pointer is enough because none of the lambdas below captures anything.
        Change change;
    } changes[] = {
        {"group of one element", [](heTagDb& d) { d.FindTag(wxT("Item"))->SetGroup(wxT("Text")); }},
        {"one group description", [](heTagDb& d) { d.SetGroupDescription(wxT("Lists"), wxT("L")); }},
        {"order of two elements", [](heTagDb& d) { d.MoveTagUpOrDown(wxT("Italic"), true); }},
        {"order of groups", [](heTagDb& d) { d.MoveGroupUpOrDown(wxT("Lists"), true); }},
        {"inserted name", [](heTagDb& d) { d.FindTag(wxT("Bold"))->SetRealName(wxT("B")); }},
        {"toolbar flag", [](heTagDb& d) { d.FindTag(wxT("Bold"))->SetShowOnToolbar(true); }},
        {"terminator flag", [](heTagDb& d) { d.FindTag(wxT("Bold"))->SetNeedsTerminator(false); }},
        {"shortcut", [](heTagDb& d) { d.FindTag(wxT("Bold"))->SetShortcut(wxT("Ctrl+B")); }},
        {"body", [](heTagDb& d) { d.FindTag(wxT("Bold"))->SetBody(wxT("x")); }},
        {"parameters", [](heTagDb& d) { d.FindTag(wxT("Bold"))->SetParameters(wxT("x")); }},
        {"wxHTML support", [](heTagDb& d) { d.FindTag(wxT("Bold"))->SetSupportedByWxHTML(false); }},
        {"attribute use",
         [](heTagDb& d) {
             d.FindTag(wxT("Bold"))->GetAttributes().FindAttribute(wxT("class"))->SetUseAttribute(false);
         }},
        {"attribute constraints",
         [](heTagDb& d) {
             d.FindTag(wxT("Bold"))->GetAttributes().FindAttribute(wxT("class"))->SetConstraints(wxT("a,b"));
         }},
        {"description case", [](heTagDb& d) { d.FindTag(wxT("Bold"))->SetDescription(wxT("about bold")); }},
    };
    for (const auto& c : changes)
    {
        // A fresh copy for each row keeps changes from piling up. The assertion before the change
        // proves equality first, so the inequality after it comes from that one change alone.
        heTagDb other;
        other = db;
        ASSERT_TRUE(other == db);
        c.change(other);
        EXPECT_FALSE(other == db) << c.what;
    }

    heTagDb same;
    same = db;
    // The source is still marked as modified, so the two flags surely differ when the catalogs are
    // compared.
    same.SetModified(false);
    EXPECT_TRUE(same == db); // the modified flag is not compared
    const heTagDb& alias = same;
    // This is a self-assignment through a reference. An assignment that emptied the target before
    // reading the source would lose all three elements.
    same = alias;
    EXPECT_EQ(Order(same), "Bold Italic Item");
}
