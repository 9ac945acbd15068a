/*
 * Checks the trees that parsing builds, the exact bytes written from them, searches and edits in a
 * tree, and reading and replacing files. Dump renders a tree as one line and Written collects
 * output in memory, so cases can be kept as plain literals. ParseTable and WriteTable run each
 * case as a separate named test with either the plain parser or the one for "path" and "value".
 * Failure cases check two things: the return value, and what is left of the tree or the file.
 */
#include "framework/pmhtmlparser.h"
#include "framework/pmxmlconfig.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cctype>
#include <cerrno>
#include <clocale>
#include <string>
#include <unistd.h>

namespace
{
// A compact picture of a tree: <name a=v> opening, </name> closing, 'text',
// <!name ...> directive, <?name ...> declaration; children in braces.
std::string Dump(const pmSimpleHtmlTag* tag);

// An attribute with an empty value shows as its bare name, so "k=" and "k" look the same in a
// dump.
std::string DumpAttributes(const pmSimpleHtmlTag* tag)
{
    std::string s;
    for (const pmSimpleHtmlAttribute* a = tag->GetFirstAttribute(); a; a = a->GetNextAttribute())
    {
        s += " " + std::string(a->GetName().utf8_str());
        if (!a->GetValue().empty())
            s += "=" + std::string(a->GetValue().utf8_str());
    }
    return s;
}

// Siblings are walked in a loop and only children recurse through Dump, so the call depth follows
// the nesting and not the length of a chain.
std::string DumpList(const pmSimpleHtmlTag* first)
{
    std::string s;
    for (const pmSimpleHtmlTag* t = first; t; t = t->GetNext())
    {
        if (!s.empty())
            s += " ";
        s += Dump(t);
    }
    return s;
}

std::string Dump(const pmSimpleHtmlTag* tag)
{
    const std::string name(tag->GetName().utf8_str());
    std::string s;
    switch (tag->GetType())
    {
        case pmSimpleHtmlTag::pmSIMPLEHTML_TEXT: s = "'" + std::string(tag->GetText().utf8_str()) + "'"; break;
        // Returns at once, so the root shows neither its name nor braces; BuildsTheExpectedTree
        // checks its name separately.
        case pmSimpleHtmlTag::pmSIMPLEHTML_TOPLEVEL: return DumpList(tag->GetChildren());
        case pmSimpleHtmlTag::pmSIMPLEHTML_OPEN: s = "<" + name + DumpAttributes(tag) + ">"; break;
        case pmSimpleHtmlTag::pmSIMPLEHTML_CLOSE: s = "</" + name + ">"; break;
        case pmSimpleHtmlTag::pmSIMPLEHTML_DIRECTIVE: s = "<!" + name + DumpAttributes(tag) + ">"; break;
        case pmSimpleHtmlTag::pmSIMPLEHTML_XMLDECL: s = "<?" + name + DumpAttributes(tag) + ">"; break;
    }
    if (tag->GetChildren())
        s += "{" + DumpList(tag->GetChildren()) + "}";
    return s;
}

// Gives an empty string when the parser holds no tree.
std::string Written(pmSimpleHtmlParser& parser)
{
    wxMemoryOutputStream out;
    parser.Write(out);
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

// Writes one tag with its children. Its closing tag is a sibling in the tree and therefore does
// not appear.
std::string Written(pmSimpleHtmlTag* tag)
{
    wxMemoryOutputStream out;
    tag->Write(out);
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

// Test names from the case descriptions.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    // GoogleTest accepts only letters and digits in such names, so other characters are dropped
    // and the letter after them is raised: "self-closing slash is an attribute" becomes
    // SelfClosingSlashIsAnAttribute. Names must be unique within a suite, so two descriptions may
    // not differ in punctuation alone.
    std::string name;
    bool upper = true;
    for (const char* p = info.param.what; *p; p++)
    {
        // The cast is needed because isalnum is undefined for negative values, which bytes above
        // 127 are where char is signed.
        if (std::isalnum(static_cast<unsigned char>(*p)))
        {
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
            upper = false;
        }
        else
            upper = true;
    }
    return name;
}

// Both ok and tree are checked, because a failed parse still leaves the part of the tree read so
// far.
struct ParseCase
{
    const char* what;
    bool xml;           // parse with the "path"/"value" parser
    const char* input;
    bool ok;
    const char* tree;
};

// Text and the closing tag become siblings after their element; only nested tags become its
// children. In <a><b>text the text is inside <b>, so it lands beside <b> among the children of
// <a>. A closing tag ends the innermost nesting element whatever its name: in <a><b></a>x the </a>
// closes <b>, <a> stays open, and its text x goes behind <a> at the top level.
const ParseCase kParseCases[] = {
    {"empty input", false, "", true, ""},
    {"P elements do not nest", false, "<P>one<P>two", true, "<P> 'one' <P> 'two'"},
    {"text and closing tag follow the nesting element", true,
     "<path name=\"a\"><value name=\"x\" type=\"string\">v</value></path>", true,
     "<path name=a>{<value name=x type=string> 'v' </value>} </path>"},
    {"empty value has no text node", true, "<value name=\"x\" type=\"string\"></value>", true,
     "<value name=x type=string> </value>"},
    {"trailing white space adds one empty text node", false, "<P> \n", true, "<P> ''"},
    {"entities decode one level", false, "&amp;lt; &gt;&quot;&apos;&#65;", true, "'&lt; >\"'&#65;'"},
    {"comment is dropped", false, "<P><!-- <a> -->x", true, "<P> 'x'"},
    {"unterminated comment swallows the rest", false, "<P><!-- <a>", true, "<P>"},
    {"directive", false, "<!DOCTYPE html>", true, "<!DOCTYPE html>"},
    {"xml declaration keeps its question mark", false, "<?xml version=\"1.0\" ?>", true,
     "<?xml version=1.0 ?>"},
    {"xml declaration in any case", false, "<?XML version=\"1.0\"?>", true, "<?XML version=1.0 ?>"},
    {"attribute forms", true, "<a b=c d=\"e f\" g 'h' \"q\" 12 i = j k=>", true,
     "<a b=c d=e f g 'h' q 12 i=j k>"},
    {"attribute entities decode", true, "<a t=\"&lt;&quot;&amp;\">", true, "<a t=<\"&>"},
    {"self-closing slash is an attribute", true, "<br/>", true, "<br />"},
    {"missing end bracket is tolerated", true, "<a b=c", true, "<a b=c>"},
    {"unterminated string runs to the end", true, "<a b=\"xyz", true, "<a b=xyz>"},
    {"names keep their case", true, "<WoRt Ä=\"ü\">", true, "<WoRt Ä=ü>"},
    {"any closing tag ends the innermost element", false, "<a><b></a>x", true, "<a>{<b> </a>} 'x'"},
    {"unclosed element owns the rest", false, "<a><b>text", true, "<a>{<b> 'text'}"},
    {"non-nesting closing tags stay inside", true, "<value>x</b>y</value>", true,
     "<value>{</b>} 'x' 'y' </value>"},
    {"closing tag at the top level fails, keeping what came before", false, "<a>x</a></b>y", false,
     "<a> 'x' </a>"},
    {"stray closing tag is fine when it does not nest", true, "</b>x", true, "</b> 'x'"},
    {"tag without a name", true, "< >x", true, "<> 'x'"},
};

class ParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, BuildsTheExpectedTree)
{
    const ParseCase& c = GetParam();
    pmSimpleHtmlParser html;
    pmXMLHelperParser xml;
    // A reference keeps the chosen object whole; copying it into a variable of the base class
    // would slice off what the derived parser adds.
    pmSimpleHtmlParser& parser = c.xml ? static_cast<pmSimpleHtmlParser&>(xml) : html;
    // EXPECT and not ASSERT, so that the tree is compared after a failed parse as well.
    EXPECT_EQ(parser.ParseString(wxString::FromUTF8(c.input)), c.ok) << c.what;
    ASSERT_NE(parser.GetTopLevelTag(), nullptr);
    EXPECT_EQ(parser.GetTopLevelTag()->GetName(), wxT("TOPLEVEL"));
    EXPECT_EQ(Dump(parser.GetTopLevelTag()), c.tree) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Parser, ParseTable, ::testing::ValuesIn(kParseCases), CaseName<ParseCase>);

// As many open elements as sm_maxDepth are accepted, with text inside the innermost one, and one
// more is refused. Refusal is a plain false with the tree built so far kept, so the caller still
// has something to look at.
TEST(Parser, NestingDeeperThanTheBoundFailsInsteadOfOverflowing)
{
    const int limit = pmSimpleHtmlParser::sm_maxDepth;
    wxString atLimit, beyond;
    for (int i = 0; i < limit; i++)
        atLimit += wxT("<value>");
    beyond = atLimit + wxT("<value>x");

    pmXMLHelperParser parser;
    EXPECT_TRUE(parser.ParseString(atLimit + wxT("x")));
    EXPECT_FALSE(parser.ParseString(beyond));
    ASSERT_NE(parser.GetTopLevelTag(), nullptr);
    EXPECT_NE(parser.GetTopLevelTag()->GetChildren(), nullptr);

    // A hostile file far deeper than any stack could take.
    wxString hostile;
    for (int i = 0; i < 200000; i++)
        hostile += wxT("<a>");
    pmSimpleHtmlParser html;
    EXPECT_FALSE(html.ParseString(hostile));
    // The part read before the bound was hit can still be written out.
    EXPECT_FALSE(Written(html).empty());
}

TEST(Parser, VeryLongSiblingChainsParseAndFree)
{
    wxString text;
    for (int i = 0; i < 200000; i++)
        text += wxT("<P>");
    {
        // P does not nest, so this is one chain of 200000 siblings. The parser dies at the end of
        // the block, which makes freeing part of the test: a destructor that recursed from sibling
        // to sibling would use one stack frame per tag.
        pmSimpleHtmlParser parser;
        EXPECT_TRUE(parser.ParseString(text));
        EXPECT_EQ(parser.GetTopLevelTag()->GetChildCount(), 200000);
    }
}

// After Clear there is no top-level tag at all, unlike after parsing an empty text, which leaves a
// top-level tag without children.
TEST(Parser, ClearForgetsTheTree)
{
    pmSimpleHtmlParser parser;
    ASSERT_TRUE(parser.ParseString(wxT("<P>x")));
    parser.Clear();
    EXPECT_EQ(parser.GetTopLevelTag(), nullptr);
    EXPECT_TRUE(parser.Eof());
    EXPECT_EQ(Written(parser), "");
}

// Encoding and decoding must undo each other. For "&lt;" the ampersand alone is encoded, giving
// "&amp;lt;", and decoding takes off just that one level instead of going on to "<".
TEST(Parser, SpecialCharactersEncodeAndDecode)
{
    const struct
    {
        const char* plain;
        const char* encoded;
    } cases[] = {
        {"a&b", "a&amp;b"},
        {"<x>", "&lt;x&gt;"},
        {"say \"it's\"", "say &quot;it&apos;s&quot;"},
        {"&lt;", "&amp;lt;"},
        {"plain", "plain"},
    };
    for (const auto& c : cases)
    {
        const wxString plain = wxString::FromUTF8(c.plain);
        EXPECT_EQ(pmSimpleHtmlParser::EncodeSpecialChars(plain), wxString::FromUTF8(c.encoded)) << c.plain;
        // Decoding changes its argument in place, whereas encoding returns a new string, so each
        // case needs its own copy.
        wxString decoded = wxString::FromUTF8(c.encoded);
        pmSimpleHtmlParser::DecodeSpecialChars(decoded);
        EXPECT_EQ(decoded, plain) << c.encoded;
    }
}

struct WriteCase
{
    const char* what;
    bool xml;
    const char* input;
    const char* output;
};

// A path with entries puts its closing tag on a line of its own, while a value keeps text and
// closing tag on one line and an empty path stays together. Indentation is one tab per level, so x
// inside b inside a gets two. Input is decoded and encoded again, which is why a plain apostrophe
// comes back as &apos;.
const WriteCase kWriteCases[] = {
    {"group holding an entry takes three lines", true,
     "<path name=\"a\"><value name=\"x\" type=\"string\">v</value></path>",
     "<path name=\"a\">\n\t<value name=\"x\" type=\"string\">v</value>\n</path>\n"},
    {"nested groups indent one tab per level", true,
     "<path name=\"a\"><path name=\"b\"><value name=\"x\" type=\"string\">1</value></path>"
     "<path name=\"c\"></path></path>",
     "<path name=\"a\">\n\t<path name=\"b\">\n\t\t<value name=\"x\" type=\"string\">1</value>\n"
     "\t</path>\n\t<path name=\"c\"></path>\n</path>\n"},
    {"empty attribute value is written bare", true, "<value name=\"\" type=\"string\">x</value>",
     "<value name type=\"string\">x</value>\n"},
    {"xml declaration is followed by a blank line", true, "<?xml version=\"1.0\"?>",
     "<?xml version=\"1.0\" ?>\n\n"},
    {"directive", false, "<!DOCTYPE html>", "<!DOCTYPE html>\n"},
    {"comment does not come back", true, "<!-- note --><path name=\"a\"></path>",
     "<path name=\"a\"></path>\n"},
    {"special characters are escaped", true,
     "<path name=\"a&amp;b\"><value name=\"it's\" type=\"string\">x &amp; y's &lt;z&gt;</value></path>",
     "<path name=\"a&amp;b\">\n\t<value name=\"it&apos;s\" type=\"string\">x &amp; y&apos;s &lt;z&gt;</value>\n"
     "</path>\n"},
};

class WriteTable : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteTable, WritesTheExactBytes)
{
    const WriteCase& c = GetParam();
    pmSimpleHtmlParser html;
    pmXMLHelperParser xml;
    pmSimpleHtmlParser& parser = c.xml ? static_cast<pmSimpleHtmlParser&>(xml) : html;
    ASSERT_TRUE(parser.ParseString(wxString::FromUTF8(c.input))) << c.what;
    EXPECT_EQ(Written(parser), c.output) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Writer, WriteTable, ::testing::ValuesIn(kWriteCases), CaseName<WriteCase>);

// Output must not depend on earlier writes. Writing the group alone skips its closing tag, so an
// indent level lowered only by closing tags would stay raised.
TEST(Writer, EveryWriteStartsAtTheLeftMargin)
{
    pmXMLHelperParser parser;
    ASSERT_TRUE(parser.ParseString(
        wxT("<path name=\"a\"><value name=\"x\" type=\"string\">1</value></path>")));
    const std::string whole = Written(parser);

    // The group's opening tag alone leaves its closing tag unwritten.
    pmSimpleHtmlTag* group = parser.GetTopLevelTag()->GetChildren();
    ASSERT_TRUE(group && group->NameIs(wxT("path")));
    EXPECT_EQ(Written(group), "<path name=\"a\">\n\t<value name=\"x\" type=\"string\">1</value>\n");

    // Any level left over from writing the group would show here as extra tabs.
    EXPECT_EQ(Written(parser), whole);
    EXPECT_EQ(whole, "<path name=\"a\">\n\t<value name=\"x\" type=\"string\">1</value>\n</path>\n");
}

// A conversion through the C locale could not express these characters, so correct bytes show that
// the writer does not follow the locale.
TEST(Writer, NonAsciiTextIsWrittenAsUtf8EvenUnderTheCLocale)
{
    // Copied into a string at once, because the next setlocale call may overwrite the text the
    // pointer refers to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    pmXMLHelperParser parser;
    ASSERT_TRUE(parser.ParseString(wxString::FromUTF8("<value name=\"é\">Grüße € 𝄞</value>")));
    const std::string bytes = Written(parser);
    std::setlocale(LC_ALL, saved.c_str());
    // A hex escape takes in all hex digits that follow, so the e after \x9F is spelled \x65;
    // written plainly it would become part of the escape. The last character lies beyond U+FFFF
    // and takes four bytes.
    EXPECT_EQ(bytes, "<value name=\"\xC3\xA9\">Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC \xF0\x9D\x84\x9E</value>\n");
}

// The number comes out as decimal digits and the character as itself, with no separators between
// the items.
TEST(Writer, StreamInsertionWritesUtf8NumbersAndCharacters)
{
    wxMemoryOutputStream out;
    out << wxString::FromUTF8("ä") << -42L << 'x';
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(&bytes[0], bytes.size());
    EXPECT_EQ(bytes, "\xC3\xA4-42x");
}

// The steps build on one another: the same tree is searched first and then edited, so the later
// counts and positions depend on the edits before them.
TEST(Tag, TreeQueriesAndEdits)
{
    pmSimpleHtmlParser parser;
    ASSERT_TRUE(parser.ParseString(
        wxT("<html><body class=\"Main\" id=\"b\"><h1>Title</h1>Text <b>bold</b></body></html>")));
    pmSimpleHtmlTag* top = parser.GetTopLevelTag();
    pmSimpleHtmlTag* html = top->GetChildren();
    ASSERT_TRUE(html && html->NameIs(wxT("HTML")));

    // With true the search goes down the tree; with false not even body, a direct child of html,
    // is found. An empty attribute name accepts any tag of that name, while "style" rules body out
    // because it has no such attribute.
    pmSimpleHtmlTag* body = html->FindTag(wxT("body"), wxEmptyString, true);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(html->FindTag(wxT("body"), wxEmptyString, false), nullptr);
    EXPECT_EQ(html->FindTag(wxT("body"), wxT("class"), true), body);
    EXPECT_EQ(html->FindTag(wxT("body"), wxT("style"), true), nullptr);
    EXPECT_NE(html->FindTag(wxT("b"), wxEmptyString, true), nullptr);

    EXPECT_EQ(body->GetAttributeCount(), 2);
    EXPECT_EQ(body->GetAttribute(1)->GetName(), wxT("id"));
    // Two attributes make 0 and 1 the valid indexes; one past the end and a negative index both
    // give null.
    EXPECT_EQ(body->GetAttribute(2), nullptr);
    EXPECT_EQ(body->GetAttribute(-1), nullptr);
    // Name and value are both compared without regard to case.
    EXPECT_TRUE(body->HasAttribute(wxT("CLASS"), wxT("main")));
    EXPECT_FALSE(body->HasAttribute(wxT("class"), wxT("side")));
    wxString value;
    EXPECT_TRUE(body->GetAttributeValue(value, wxT("Id")));
    EXPECT_EQ(value, wxT("b"));
    // A missing attribute leaves the value alone, so it still holds "b" from the call before.
    EXPECT_FALSE(body->GetAttributeValue(value, wxT("style")));
    EXPECT_EQ(value, wxT("b"));

    // Text of an element's content lies among its parent's children.
    EXPECT_EQ(html->GetTagText(), wxT("TitleboldText "));
    // The children of body are <h1>, Title, </h1>, <b>, bold and </b>. "Text " stands directly in
    // body and so lies behind it, among the children of html. The search from h1 runs along its
    // siblings and therefore collects Title and bold but not "Text ".
    wxString found;
    pmSimpleHtmlTag* h1 = body->GetChildren();
    ASSERT_TRUE(h1 && h1->NameIs(wxT("h1")));
    EXPECT_TRUE(h1->FindTextUntilTagClose(found, wxT("body")));
    EXPECT_EQ(found, wxT("Titlebold"));

    // Six at this point, so index 6 is already out of range. Inserting a tag makes it seven, and
    // removing h1 brings it back to six.
    const int children = body->GetChildCount();
    EXPECT_EQ(body->GetChild(children), nullptr);
    // Made with new and not deleted here, because it is handed over to the tree.
    pmSimpleHtmlTag* added = new pmSimpleHtmlTag(wxT("TEXT"), pmSimpleHtmlTag::pmSIMPLEHTML_TEXT);
    added->SetText(wxT("!"));
    h1->AppendTagAfterUs(added);
    EXPECT_EQ(body->GetChild(1), added);
    EXPECT_EQ(added->GetParent(), body);
    EXPECT_EQ(body->GetChildCount(), children + 1);

    // This tag lives on the stack and is no child of body, so RemoveChild has to look for it among
    // the children and leave everything as it is.
    pmSimpleHtmlTag stranger(wxT("x"), pmSimpleHtmlTag::pmSIMPLEHTML_OPEN);
    body->RemoveChild(&stranger);
    EXPECT_EQ(body->GetChildCount(), children + 1);
    // Removing the first child means that the head of the list must move on to the tag behind it.
    body->RemoveChild(h1);
    EXPECT_EQ(body->GetChildren(), added);
    EXPECT_EQ(body->GetChildCount(), children);

    // Appending after the last child keeps later appends in order.
    pmSimpleHtmlTag* last = body->GetChild(children - 1);
    pmSimpleHtmlTag* tail = new pmSimpleHtmlTag(wxT("i"), pmSimpleHtmlTag::pmSIMPLEHTML_OPEN);
    last->AppendTagAfterUs(tail);
    pmSimpleHtmlTag* end = new pmSimpleHtmlTag(wxT("u"), pmSimpleHtmlTag::pmSIMPLEHTML_OPEN);
    // The tail was added through its sibling, not through body. If body went by a last child noted
    // earlier, end would be linked behind the wrong tag and tail would drop out of the list.
    body->AppendTag(end);
    EXPECT_EQ(tail->GetNext(), end);
    // Appending null changes nothing; end stays the last child.
    body->AppendTag(nullptr);
    EXPECT_EQ(end->GetNext(), nullptr);
}

// Bytes such as FC DF cannot be UTF-8, so that file is read as Latin-1. The UTF-16 case gives its
// length, two bytes of mark and four characters of two bytes, because the literal holds zeros. CR
// LF and a lone CR both turn into one line feed between lines, and the line end after the last
// line is dropped.
TEST(ParseFile, DetectsTheEncodingAndJoinsLines)
{
    qsTempDir dir;
    const struct
    {
        const char* what;
        std::string bytes;
        const char* text;
    } cases[] = {
        {"UTF-8", "<P>Gr\xC3\xBC\xC3\x9F\x65", "Grüße"},
        {"UTF-8 with BOM", "\xEF\xBB\xBF<P>\xC3\xA9", "é"},
        {"Latin-1", "<P>Gr\xFC\xDF\x65", "Grüße"},
        {"UTF-16 with BOM", std::string("\xFF\xFE<\0P\0>\0\xE9\0", 10), "é"},
        {"CR LF lines", "<P>one\r\ntwo\r\n", "one\ntwo"},
        {"CR lines", "<P>one\rtwo", "one\ntwo"},
    };
    for (const auto& c : cases)
    {
        const wxString file = dir.File(wxT("in.htm"));
        ASSERT_TRUE(qsWriteBytes(file, c.bytes));
        pmSimpleHtmlParser parser;
        ASSERT_TRUE(parser.ParseFile(file)) << c.what;
        // Child 0 is the <P>, and its text follows as the next sibling.
        pmSimpleHtmlTag* text = parser.GetTopLevelTag()->GetChild(1);
        ASSERT_NE(text, nullptr) << c.what;
        EXPECT_EQ(text->GetText(), wxString::FromUTF8(c.text)) << c.what;
    }
}

// A missing file and a folder both fail before the old tree is given up, so the earlier result
// stays usable.
TEST(ParseFile, UnreadableFileFailsAndKeepsTheTree)
{
    qsTempDir dir;
    pmSimpleHtmlParser parser;
    ASSERT_TRUE(parser.ParseString(wxT("<P>kept")));
    // Keeps the expected wxWidgets error messages out of the test output until the end of the
    // scope.
    wxLogNull quiet;
    EXPECT_FALSE(parser.ParseFile(dir.File(wxT("missing.htm"))));
    EXPECT_FALSE(parser.ParseFile(dir.Path()));
    EXPECT_EQ(Dump(parser.GetTopLevelTag()), "<P> 'kept'");
}

TEST(WriteFile, ReplacesTheFileOrLeavesItWhole)
{
    qsTempDir dir;
    const wxString file = dir.File(wxT("out.xml"));
    pmXMLHelperParser parser;
    ASSERT_TRUE(parser.ParseString(wxT("<path name=\"a\"></path>")));

    // The old content is longer than the 23 new bytes, so writing over it without cutting it off
    // would leave a tail behind.
    ASSERT_TRUE(qsWriteBytes(file, "old content that is longer than the new one"));
    EXPECT_TRUE(parser.WriteFile(file));
    EXPECT_EQ(qsReadBytes(file), "<path name=\"a\"></path>\n");
    EXPECT_FALSE(wxFileName::Exists(file + wxT(".tmp")));

    wxLogNull quiet;
    EXPECT_FALSE(parser.WriteFile(dir.File(wxT("no/such/folder/out.xml"))));

    // A folder where the file should be stays a folder.
    const wxString folder = dir.File(wxT("folder.xml"));
    ASSERT_TRUE(wxFileName::Mkdir(folder));
    EXPECT_FALSE(parser.WriteFile(folder));
    EXPECT_TRUE(wxFileName::DirExists(folder));
    EXPECT_FALSE(wxFileName::Exists(folder + wxT(".tmp")));
}

TEST(WriteFile, WriteErrorIsReportedAndTheOldFileKept)
{
    qsTempDir dir;
    const wxString file = dir.File(wxT("out.xml"));
    ASSERT_TRUE(qsWriteBytes(file, "previous"));
    // A link standing where the old temporary name was is never written to.
    const wxString outside = dir.File(wxT("outside.txt"));
    ASSERT_TRUE(qsWriteBytes(outside, "untouched"));
    ASSERT_EQ(symlink(std::string(outside.utf8_str()).c_str(),
                      std::string((file + wxT(".tmp")).utf8_str()).c_str()),
              0);
    pmXMLHelperParser parser;
    ASSERT_TRUE(parser.ParseString(wxT("<path name=\"a\"></path>")));
    {
        // The 23 bytes do not fit into a limit of 4, so the write breaks off part way. The block
        // confines the limit to this one call.
        qsFileSizeLimit full(4);
        // Cleared first so that the value checked below comes from this call. Cleaning up after
        // the failed write must not replace it either.
        errno = 0;
        EXPECT_FALSE(parser.WriteFile(file));
        EXPECT_EQ(errno, EFBIG);
    }
    EXPECT_EQ(qsReadBytes(file), "previous");
    EXPECT_EQ(qsReadBytes(outside), "untouched");
    wxArrayString left;
    // The three entries are out.xml, outside.txt and the link out.xml.tmp. The hidden flag makes a
    // leftover whose name starts with a dot count as well.
    wxDir::GetAllFiles(dir.Path(), &left, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_EQ(left.size(), 3u) << "no temporary file stays behind";
}

} // namespace
