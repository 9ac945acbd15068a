// Writing node lists back as markup, copying nodes, the list queries and the
// nesting-level counter.

#include "support/testenv.h"
#include "utils/htmlparser_support.h"

#include <gtest/gtest.h>
#include <wx/log.h>

#include <clocale>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Checks what happens to nodes after parsing: writing them back as markup, copying them, querying
// them and counting nesting levels. A table pairs markup with the exact bytes written for it, and
// a stored contents file is written, read again and compared node by node. The list helpers run on
// hand-made sibling lists, because a parse would not give every mix of names and texts they need.
// Nesting levels are tested last: AssignLevels has to run on a parsed list before
// SkipDeeperElement can compare levels.
struct WriteCase
{
    // Doubles as the test name once qsHtmlCaseName has reduced it to letters and digits, so it has
    // to be unique within this table.
    const char* what;
    const char* html;     // UTF-8
    // Compared with a std::string that holds the whole output, so a missing or extra line feed at
    // the end counts as a difference.
    const char* written;  // bytes
};

// Tags and directives are followed by a line feed, texts and entities are not. The last row shows
// how a stray "<" changes: "a < 5" parses into the text "a " and a nameless open node with the
// bare attribute 5, which is written as "<", a blank, "5", ">" and a line feed.
const WriteCase kWriteCases[] = {
    {"nothing parsed writes nothing", "", ""},
    {"a line feed follows every tag", "<a href=\"x\">link</a>", "<a href=\"x\">\nlink</a>\n"},
    {"unquoted values are written quoted and names keep case", "<a HREF=x target=_blank>",
     "<a HREF=\"x\" target=\"_blank\">\n"},
    {"an attribute without value is its bare name", "<td nowrap width=\"\">",
     "<td nowrap width>\n"},
    {"an empty element is written as open and close", "<br/>", "<br>\n</br>\n"},
    {"close tags lose their spaces", "</ p >", "</p>\n"},
    {"a document type declaration loses its quotes",
     "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">",
     "<!DOCTYPE HTML PUBLIC -//IETF//DTD HTML//EN>\n"},
    {"a directive always has a blank after its name", "<!x>", "<!x >\n"},
    {"a lone ampersand comes back as amp", "a & b", "a &amp; b"},
    {"entities are written as they were named", "&#169;&nbsp;&lt;", "&#169;&nbsp;&lt;"},
    {"comments are lost", "x<!-- c -->y", "xy"},
    {"a double quote inside a value is not escaped", "<a title='say \"hi\"'>",
     "<a title=\"say \"hi\"\">\n"},
    {"the XML declaration", "<?xml version=\"1.0\"?>", "<xml version=\"1.0\">\n</xml>\n"},
    {"tabs outside pre are gone", "<p>\n\tText\twith tabs</p>", "<p>\nTextwith tabs</p>\n"},
    {"text is written unencoded as UTF-8", "caf\xC3\xA9 &", "caf\xC3\xA9 &;"},
    {"a stray less-than comes back as a nameless tag", "a < 5", "a < 5>\n"},
};

// Needs to sit in the namespace of WriteCase, where GoogleTest looks for it when it prints a row.
void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.what;
}

class WriteTable : public ::testing::TestWithParam<WriteCase>
{
};

// A hand-made list of siblings under a fresh parent: each item is a name and
// a text; "TEXT" items are text nodes, others open nodes.
struct NodeList
{
    // The nodes created below are handed to this parent and nothing here deletes them, so pointers
    // from First must not be used after the list is gone.
    wxSimpleHtmlTag parent{wxT("TOPLEVEL"), wxSIMPLEHTML_TOPLEVEL};

    NodeList(std::initializer_list<std::pair<const char*, const char*>> items)
    {
        for (const auto& item : items)
        {
            const wxString name = wxString::FromUTF8(item.first);
            // The comparison is exact: an item named "text" becomes an open node. This allows a
            // list in which name and type disagree.
            wxSimpleHtmlTag* t = new wxSimpleHtmlTag(
                name, name == wxT("TEXT") ? wxSIMPLEHTML_TEXT : wxSIMPLEHTML_OPEN);
            // Open nodes get a text too, so that a test can see whether a helper changes nodes
            // that it should leave alone.
            t->SetText(wxString::FromUTF8(item.second));
            parent.AppendTag(t);
        }
    }
    wxSimpleHtmlTag* First() const { return parent.GetChildren(); }
    std::string Texts() const
    {
        // The separator depends on the node's place and not on the text so far, because texts may
        // be empty. Three nodes without text give "||", and each keeps its position.
        std::string out;
        for (wxSimpleHtmlTag* t = parent.GetChildren(); t; t = t->GetNext())
            out += (t == parent.GetChildren() ? "" : "|") + qsHtmlEscape(t->GetText());
        return out;
    }
};

} // namespace

TEST_P(WriteTable, WritesTheseBytes)
{
    const WriteCase& c = GetParam();
    wxSimpleHtmlParser parser;
    // The result is ignored. If the parse went wrong, the written bytes would differ from the row
    // anyway.
    parser.ParseString(wxString::FromUTF8(c.html));
    EXPECT_EQ(qsHtmlWritten(parser), c.written) << c.what;
}

INSTANTIATE_TEST_SUITE_P(NodeWriter, WriteTable, ::testing::ValuesIn(kWriteCases),
                         [](const ::testing::TestParamInfo<WriteCase>& info) {
                             return qsHtmlCaseName(info.param.what);
                         });

TEST(NodeWriter, ContentsFileIsWrittenBackByteForByte)
{
    wxSimpleHtmlParser parser;
    ASSERT_TRUE(parser.ParseFile(qsTestData(wxT("htmlparser/contents.hhc")), wxEmptyString));
    const std::string golden = qsReadBytes(qsTestData(wxT("htmlparser/contents.hhc.written")));
    // Stops here if the stored file is empty, since a writer that puts out nothing would otherwise
    // pass the comparison.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(qsHtmlWritten(parser), golden);

    qsTempDir dir;
    wxString path = dir.File(wxT("out.hhc"));
    // WriteFile has to give the same bytes as writing to a memory stream, without any conversion
    // of line ends on the way.
    ASSERT_TRUE(parser.WriteFile(path));
    EXPECT_EQ(qsReadBytes(path), golden);

    // What was written reads back to the same tags, except for the document
    // type declaration: its identifier lost its quotes, so it falls apart
    // (the rest of it becomes text).
    wxSimpleHtmlParser again;
    ASSERT_TRUE(again.ParseFile(path, wxEmptyString));
    wxSimpleHtmlTag* a = parser.GetTopLevelTag()->GetChildren();
    wxSimpleHtmlTag* b = again.GetTopLevelTag()->GetChildren();
    // Both lists need a first node, because the loop below starts by stepping past it.
    ASSERT_TRUE(a && b);
    // Written without quotes, the identifier begins with "-", which is kept as a bare attribute.
    // The slashes after it end the directive.
    EXPECT_EQ(qsHtmlDumpNode(b), "<!DOCTYPE[HTML][PUBLIC][-]>");
    for (a = a->GetNext(), b = b->GetNext(); a && b; a = a->GetNext(), b = b->GetNext())
    {
        // The line feed written after each tag turns into text when it is read back, and the torn
        // declaration leaves text as well. Skipping text on both sides keeps the tags in step.
        wxSimpleHtmlParser::EatText(&a);
        wxSimpleHtmlParser::EatText(&b);
        // The skip may have reached the end of either list. If just one of them ended, the checks
        // after the loop report it.
        if (!a || !b)
            break;
        EXPECT_EQ(qsHtmlDumpNode(b), qsHtmlDumpNode(a));
    }
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
}

TEST(NodeWriter, TextTheLocaleCannotHoldIsWrittenAsUtf8NotDropped)
{
    // Console runs keep the "C" locale, whose multibyte form is ASCII only.
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    for (const char* locale : {"C", "C.UTF-8"})
    {
        // A system need not have C.UTF-8. setlocale then returns null and changes nothing, so the
        // round is skipped.
        if (!std::setlocale(LC_CTYPE, locale))
            continue;
        wxSimpleHtmlParser parser;
        // The literal is split after \x9F because the letter e is a hex digit and would otherwise
        // be read as part of the escape.
        parser.ParseString(wxString::FromUTF8("<p title=\"\xE2\x82\xAC 5\">Stra\xC3\x9F""e</p>"));
        EXPECT_EQ(qsHtmlWritten(parser),
                  "<p title=\"\xE2\x82\xAC 5\">\nStra\xC3\x9F""e</p>\n") << locale;
    }
    // The name was copied into a std::string because the buffer that setlocale returns may be
    // overwritten by later calls. The loop uses no ASSERT, so this line is reached even after a
    // failed check.
    std::setlocale(LC_CTYPE, saved.c_str());
}

TEST(NodeWriter, WriteFileFailsWhereNoFileCanBeMade)
{
    qsTempDir dir;
    ASSERT_TRUE(wxFileName::Mkdir(dir.File(wxT("taken.htm"))));
    wxSimpleHtmlParser parser;
    parser.ParseString(wxT("<p>"));
    wxLogNull quiet;
    // Two different reasons to fail: the parent folder does not exist, and the name already
    // belongs to a folder.
    for (const wxString& name : {wxString(wxT("no/such/folder/x.htm")), wxString(wxT("taken.htm"))})
    {
        wxString path = dir.File(name);
        EXPECT_FALSE(parser.WriteFile(path)) << name;
    }
}

TEST(NodeWriter, NodesWithoutMarkupWriteOnlyTheirChildren)
{
    for (int type : {wxSIMPLEHTML_TOPLEVEL, wxSIMPLEHTML_STYLESHEET, wxSIMPLEHTML_STYLE,
                     wxSIMPLEHTML_UNDEFINED})
    {
        // Name, text and attribute are all filled in, so that any of them would show up in the
        // output if the writer used it for these types.
        wxSimpleHtmlTag node(wxT("ignored"), type);
        node.SetText(wxT("not written"));
        node.AppendAttribute(wxT("a"), wxT("b"));
        wxSimpleHtmlTag* text = new wxSimpleHtmlTag(wxT("TEXT"), wxSIMPLEHTML_TEXT);
        text->SetText(wxT("child"));
        node.AppendTag(text);
        node.AppendTag(new wxSimpleHtmlTag(wxT("i"), wxSIMPLEHTML_CLOSE));

        wxMemoryOutputStream out;
        node.Write(out);
        std::string bytes(out.GetLength(), '\0');
        out.CopyTo(&bytes[0], bytes.size());
        // The nodes below are written as usual: the text without a line feed, then the close tag
        // with one.
        EXPECT_EQ(bytes, "child</i>\n") << type;
    }

    wxSimpleHtmlParser unparsed;
    // Write has to cope with a parser that has no top-level node yet.
    EXPECT_EQ(qsHtmlWritten(unparsed), "");
}

TEST(NodeCopy, DeepCopiesKeepOrderTextAndAttributes)
{
    wxSimpleHtmlParser parser;
    parser.ParseString(wxT("<p class=\"a\" id=x>one<b>two</b>"));
    wxSimpleHtmlTag* top = parser.GetTopLevelTag();
    // New nodes have level 0, so a copy that forgot the level would go unnoticed without another
    // value here.
    top->SetLevel(4);

    wxSimpleHtmlTag copy(*top);
    EXPECT_EQ(copy.GetName(), wxT("TOPLEVEL"));
    EXPECT_EQ(copy.GetType(), wxSIMPLEHTML_TOPLEVEL);
    EXPECT_EQ(copy.GetLevel(), 4);
    // An ASSERT, because the loop uses the same index in both lists and would meet a null node if
    // the counts differed.
    ASSERT_EQ(copy.GetChildCount(), top->GetChildCount());
    for (int i = 0; i < copy.GetChildCount(); i++)
    {
        EXPECT_NE(copy.GetChild(i), top->GetChild(i)) << "children are new nodes";
        EXPECT_EQ(qsHtmlDumpNode(copy.GetChild(i)), qsHtmlDumpNode(top->GetChild(i)));
        EXPECT_EQ(copy.GetChild(i)->GetParent(), &copy);
    }
    // The attributes must be new objects as well, or changing or deleting those of one node would
    // affect the other.
    EXPECT_NE(copy.GetChild(0)->GetFirstAttribute(), top->GetChild(0)->GetFirstAttribute());

    // Appending after a copy goes after the last copied child.
    copy.AppendTag(new wxSimpleHtmlTag(wxT("added"), wxSIMPLEHTML_OPEN));
    // The last copied child was </b>, so it must now stand just before the new node. A copy that
    // did not know its own last child would hang the node in the wrong place.
    EXPECT_EQ(copy.GetChild(copy.GetChildCount() - 2)->GetName(), wxT("b"));
    EXPECT_EQ(copy.GetChild(copy.GetChildCount() - 1)->GetName(), wxT("added"));

    // The copy outlives its original.
    parser.Clear();
    // The original nodes are gone by now, so these reads work only if the copy shares nothing with
    // them.
    EXPECT_EQ(copy.GetChild(1)->GetText(), wxT("one"));
    EXPECT_EQ(copy.GetChild(0)->GetAttributeValue(wxT("ID")), wxT("x"));
}

TEST(NodeCopy, CopyReplacesWhatTheNodeHadAndCopyingItselfChangesNothing)
{
    wxSimpleHtmlTag text(wxT("TEXT"), wxSIMPLEHTML_TEXT);
    text.SetText(wxT("kept text"));

    wxSimpleHtmlTag target(wxT("old"), wxSIMPLEHTML_OPEN);
    target.AppendAttribute(wxT("gone"), wxT("1"));
    target.AppendTag(new wxSimpleHtmlTag(wxT("gone"), wxSIMPLEHTML_OPEN));
    // The source has neither attributes nor children, so whatever the target still shows
    // afterwards would be left over from its earlier content.
    target.Copy(text);
    EXPECT_EQ(qsHtmlDumpNode(&target), "T\"kept text\"");
    EXPECT_EQ(target.GetAttributeCount(), 0);
    EXPECT_EQ(target.GetChildCount(), 0);

    wxSimpleHtmlTag self(wxT("p"), wxSIMPLEHTML_OPEN);
    self.AppendAttribute(wxT("a"), wxT("1"));
    self.AppendTag(new wxSimpleHtmlTag(wxT("b"), wxSIMPLEHTML_OPEN));
    // Copy discards the target's old content. When source and target are the same node, that would
    // throw away what is to be copied, so this case has to be recognized first.
    self.Copy(self);
    EXPECT_EQ(self.GetAttributeCount(), 1);
    EXPECT_EQ(self.GetChildCount(), 1);

    wxSimpleHtmlAttribute attr(wxT("name"), wxT("value"));
    wxSimpleHtmlAttribute other(wxT("x"), wxT("y"));
    attr.SetNextAttribute(&other);
    wxSimpleHtmlAttribute attrCopy(attr);
    EXPECT_EQ(attrCopy.GetName(), wxT("name"));
    EXPECT_EQ(attrCopy.GetValue(), wxT("value"));
    // A copied attribute stands alone. If it took over the link, two lists would run into the same
    // following attribute.
    EXPECT_EQ(attrCopy.GetNextAttribute(), nullptr);
    // Cuts the link while both objects exist. Locals are destroyed in reverse order, so attr would
    // otherwise outlive the attribute it points to.
    attr.SetNextAttribute(nullptr);
}

TEST(NodeQueries, CountsIndexesAndAttributeTests)
{
    wxSimpleHtmlParser parser;
    parser.ParseString(wxT("<img SRC=\"Pic.PNG\" alt border=0>"));
    wxSimpleHtmlTag* top = parser.GetTopLevelTag();
    wxSimpleHtmlTag* img = top->GetChildren();
    ASSERT_NE(img, nullptr);

    EXPECT_EQ(top->GetChildCount(), 1);
    EXPECT_EQ(img->GetChildCount(), 0);
    EXPECT_EQ(img->GetAttributeCount(), 3);
    EXPECT_EQ(img->GetAttribute(0)->GetName(), wxT("SRC"));
    EXPECT_EQ(img->GetAttribute(2)->GetName(), wxT("border"));
    EXPECT_EQ(img->GetAttribute(3), nullptr);
    // Indexes outside the list give null at both ends, so a loop can run until null without asking
    // for the count.
    EXPECT_EQ(img->GetAttribute(-1), nullptr);
    EXPECT_EQ(top->GetChild(0), img);
    EXPECT_EQ(top->GetChild(1), nullptr);
    EXPECT_EQ(top->GetChild(-1), nullptr);

    EXPECT_TRUE(img->HasAttribute(wxT("src")));
    EXPECT_TRUE(img->HasAttribute(wxT("ALT")));
    EXPECT_FALSE(img->HasAttribute(wxT("width")));
    // With two arguments the value is compared without case too: "pic.png" matches "Pic.PNG".
    EXPECT_TRUE(img->HasAttribute(wxT("src"), wxT("pic.png")));
    EXPECT_FALSE(img->HasAttribute(wxT("src"), wxT("pic.gif")));
    EXPECT_FALSE(img->HasAttribute(wxT("width"), wxEmptyString));
    // A bare attribute counts as having an empty value, while a missing one, as in the check
    // before, matches no value at all.
    EXPECT_TRUE(img->HasAttribute(wxT("alt"), wxEmptyString));
    EXPECT_EQ(img->GetAttributeValue(wxT("Src")), wxT("Pic.PNG"));
    // The empty result does not tell a missing attribute from one without a value. Use
    // HasAttribute where that matters.
    EXPECT_EQ(img->GetAttributeValue(wxT("width")), wxEmptyString);

    EXPECT_TRUE(img->IsOpen());
    EXPECT_FALSE(img->IsClose());
}

TEST(NodeQueries, TextCollection)
{
    wxSimpleHtmlParser parser;
    // Gives twelve siblings. The ones used below are <p> at 0, "Soil " at 1, <b> at 4 and </b> at
    // 6. The texts on both sides of the entity each bring a blank, which explains the two blanks
    // in the collected string.
    parser.ParseString(wxT("<p>Soil &amp; <b>compost</b> mix</p><i>x</i>"));
    wxSimpleHtmlTag* top = parser.GetTopLevelTag();

    // Markup and entities leave nothing behind.
    EXPECT_EQ(top->GetTagText(), wxT("Soil  compost mixx"));
    // The open node has no children, because the list is flat, so the text of the element has to
    // be gathered along its siblings.
    EXPECT_EQ(top->GetChildren()->GetTagText(), wxEmptyString);
    EXPECT_EQ(top->GetChild(1)->GetTagText(), wxT("Soil "));

    // Starts with a character already in it, to show that the text is appended and not replaced.
    wxString text = wxT(">");
    EXPECT_TRUE(top->GetChildren()->FindTextUntilTagClose(text, wxT("P")));
    EXPECT_EQ(text, wxT(">Soil  compost mix"));

    // Starting on the close node itself gathers nothing.
    wxSimpleHtmlTag* closeB = top->GetChild(6);
    ASSERT_TRUE(closeB->IsClose());
    text.clear();
    EXPECT_TRUE(closeB->FindTextUntilTagClose(text, wxT("b")));
    EXPECT_EQ(text, wxEmptyString);

    // No such close node: everything to the end.
    text.clear();
    // The return value is left unchecked here; what counts is that the text of all the remaining
    // siblings is gathered, the "x" inside <i> included.
    top->GetChild(4)->FindTextUntilTagClose(text, wxT("table"));
    EXPECT_EQ(text, wxT("compost mixx"));
}

TEST(NodeQueries, PreviousSibling)
{
    wxSimpleHtmlParser parser;
    parser.ParseString(wxT("<a><b><c>"));
    wxSimpleHtmlTag* top = parser.GetTopLevelTag();
    wxSimpleHtmlTag* a = top->GetChild(0);
    wxSimpleHtmlTag* c = top->GetChild(2);
    // The argument is the parent whose children are searched, so the right one has to be passed
    // in.
    EXPECT_EQ(c->GetPrevious(top), top->GetChild(1));
    EXPECT_EQ(a->GetPrevious(top), nullptr);

    wxSimpleHtmlTag stranger(wxT("x"), wxSIMPLEHTML_OPEN);
    // A node that is not among the children gives null, just like the first child, so null does
    // not prove that a node comes first.
    EXPECT_EQ(stranger.GetPrevious(top), nullptr);
    EXPECT_EQ(c->GetPrevious(nullptr), nullptr);
}

TEST(NodeLists, EatTextSkipsTextNodes)
{
    // The second item is an open node with the name "text", yet it is skipped as well. EatText
    // therefore goes by the name, without case, and not by the node type.
    NodeList list{{"TEXT", "a"}, {"text", ""}, {"b", ""}, {"TEXT", "c"}};
    wxSimpleHtmlTag* t = list.First();
    wxSimpleHtmlParser::EatText(&t);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetName(), wxT("b"));
    wxSimpleHtmlParser::EatText(&t);
    EXPECT_EQ(t->GetName(), wxT("b")) << "a non-text node stays";
    t = t->GetNext();
    wxSimpleHtmlParser::EatText(&t);
    EXPECT_EQ(t, nullptr);
    // The pointer is null at this point. Both a pointer to null and a null argument must be
    // accepted.
    wxSimpleHtmlParser::EatText(&t);
    wxSimpleHtmlParser::EatText(nullptr);
}

TEST(NodeLists, EatWhitespaceTagsAfterTrimsUntilTextRemains)
{
    // Nodes are emptied but not removed, so the number of separators stays the same. In the first
    // row "  \n" becomes empty, " \t x " becomes "x ", and since text remains there, " y" keeps
    // its blank. In the third row the b node ends the walk before it reaches " x".
    const struct
    {
        NodeList list;
        const char* texts;
    } cases[] = {
        {{{"a", ""}, {"TEXT", ""}, {"TEXT", "  \n"}, {"TEXT", " \t x "}, {"TEXT", " y"}},
         "|||x | y"},
        {{{"a", ""}, {"TEXT", " \t\r\n"}}, "|"},
        {{{"a", ""}, {"b", ""}, {"TEXT", " x"}}, "|| x"},
        {{{"a", ""}, {"TEXT", "\f x"}}, "|\\u{c} x"},
        {{{"a", ""}}, ""},
    };
    for (const auto& c : cases)
    {
        // The row is const, but First returns a plain pointer, so the helper can change the nodes
        // in place.
        wxSimpleHtmlParser::EatWhitespaceTagsAfter(c.list.First());
        EXPECT_EQ(c.list.Texts(), c.texts);
    }
    wxSimpleHtmlParser::EatWhitespaceTagsAfter(nullptr);
}

TEST(NodeLists, EatNewLineAfterRemovesOneLeadingLineFeed)
{
    // An empty text is passed over and the next node is examined, but the first text with
    // characters ends the search, whether it starts with a line feed or not. A node with another
    // name ends it as well, and the start node's own text is never touched.
    const struct
    {
        NodeList list;
        const char* texts;
    } cases[] = {
        {{{"a", ""}, {"TEXT", "\nx"}}, "|x"},
        {{{"a", ""}, {"TEXT", "\n\nx"}}, "|\\nx"},
        {{{"a", ""}, {"TEXT", ""}, {"TEXT", "\nx"}}, "||x"},
        {{{"a", ""}, {"TEXT", " \nx"}}, "| \\nx"},
        {{{"a", ""}, {"TEXT", ""}, {"b", "\nx"}}, "||\\nx"},
        {{{"a", ""}, {"b", "\nx"}}, "|\\nx"},
        {{{"a", "\nlast"}}, "\\nlast"},
    };
    for (const auto& c : cases)
    {
        wxSimpleHtmlParser::EatNewLineAfter(c.list.First());
        EXPECT_EQ(c.list.Texts(), c.texts);
    }
    wxSimpleHtmlParser::EatNewLineAfter(nullptr);
}

TEST(NestingLevels, CountsPerNameAsWritten)
{
    wxSimpleHtmlRecursionHelper helper;
    // Closing a name that was never opened creates no count, so it stays at 0. This differs from
    // the last lines, where a known name drops to -1.
    EXPECT_EQ(helper.EndTag(wxT("ul")), 0);
    EXPECT_EQ(helper.GetTagCount(wxT("ul")), 0);
    // StartTag returns the count after raising it and EndTag the one before lowering it, so an
    // open tag and its matching close tag get the same number.
    EXPECT_EQ(helper.StartTag(wxT("ul")), 1);
    EXPECT_EQ(helper.StartTag(wxT("ul")), 2);
    EXPECT_EQ(helper.EndTag(wxT("ul")), 2);
    EXPECT_EQ(helper.GetTagCount(wxT("ul")), 1);
    EXPECT_EQ(helper.GetTagCount(wxT("UL")), 0) << "names are compared with case";
    EXPECT_EQ(helper.EndTag(wxT("ul")), 1);
    EXPECT_EQ(helper.EndTag(wxT("ul")), 0);
    EXPECT_EQ(helper.GetTagCount(wxT("ul")), -1);
}

TEST(NestingLevels, MatchingOpenAndCloseNodesShareALevel)
{
    wxSimpleHtmlParser parser;
    // The li elements are never closed, so their count keeps growing and the second one gets level
    // 2. UL is counted apart from ul and begins at 1 again.
    parser.ParseString(wxT("<ul> <li><ul><li></ul></ul><UL></UL><br/>"));
    wxSimpleHtmlRecursionHelper helper;
    helper.AssignLevels(parser);

    std::string levels;
    for (wxSimpleHtmlTag* t = parser.GetTopLevelTag()->GetChildren(); t; t = t->GetNext())
        levels += qsHtmlDumpNode(t) + std::to_string(t->GetLevel()) + " ";
    EXPECT_EQ(levels,
              "<ul>1 T\" \"0 <li>1 <ul>2 <li>2 </ul>2 </ul>1 <UL>1 </UL>1 <br>1 </br>1 ");

    wxSimpleHtmlParser empty;
    // This parser has parsed nothing, so there is no top-level node to walk. The call just has to
    // return.
    helper.AssignLevels(empty);
}

TEST(NestingLevels, SkipDeeperElementJumpsPastItsCloseNode)
{
    // Levels: ul1 li1 ul2 li2 /ul2 p1 /ul1 ul1 ul2
    wxSimpleHtmlParser parser;
    parser.ParseString(wxT("<ul><li><ul><li></ul><p></ul><ul><ul>"));
    wxSimpleHtmlRecursionHelper helper;
    helper.AssignLevels(parser);
    wxSimpleHtmlTag* n = parser.GetTopLevelTag();

    // The inner list is deeper than 1: skip to the node after its close.
    wxSimpleHtmlTag* t = n->GetChild(2);
    // The name is matched without case here, although the levels were counted with it. The ul at
    // index 2 has level 2, its close node is at index 4, and the pointer lands on <p> at index 5.
    EXPECT_TRUE(helper.SkipDeeperElement(&t, wxT("UL"), 1));
    EXPECT_EQ(t, n->GetChild(5));

    // Not deeper, not open, not that name, null: nothing moves.
    const struct
    {
        wxSimpleHtmlTag* start;
        const char* name;
        int level;
    } refused[] = {
        {n->GetChild(2), "ul", 2},
        {n->GetChild(4), "ul", 0},
        {n->GetChild(1), "ul", 0},
        {nullptr, "ul", 0},
    };
    for (const auto& r : refused)
    {
        // A copy, so that the row keeps the original pointer for the comparison.
        wxSimpleHtmlTag* p = r.start;
        EXPECT_FALSE(helper.SkipDeeperElement(&p, wxString::FromUTF8(r.name), r.level));
        EXPECT_EQ(p, r.start);
    }
    EXPECT_FALSE(helper.SkipDeeperElement(nullptr, wxT("ul"), 0));

    // An element never closed: the pointer runs off the end.
    t = n->GetChild(8);
    ASSERT_EQ(t->GetLevel(), 2);
    // False does not mean that the pointer stayed where it was: here the search moved it to the
    // end. Callers have to check it for null before they go on.
    EXPECT_FALSE(helper.SkipDeeperElement(&t, wxT("ul"), 1));
    EXPECT_EQ(t, nullptr);
}
