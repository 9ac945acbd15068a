// The lenient parser's tokenizer: which nodes come out of which markup.

#include "support/testenv.h"
#include "utils/htmlparser_support.h"

#include <gtest/gtest.h>
#include <cstring>
#include <wx/log.h>
#include <wx/sstream.h>

namespace
{

// Checks a lenient HTML tokenizer by turning its flat node list into a short string and comparing
// that with an expected string. One table of markup feeds two parameterized tests: the first
// parses a decoded string in one go, the second compares a file parse with a loop that calls
// BeginBytes once and then ParseNext until it returns false. The remaining tests look at the
// reader functions, node lookups, line-end handling, charsets and failures. The failure tests
// first parse a known node, so that they can show that a refused input leaves the earlier result
// in place.
struct ParseCase
{
    // Also becomes the test name through qsHtmlCaseName, which drops everything but letters and
    // digits and capitalizes each word: "a nameless directive" turns into ANamelessDirective.
    // GoogleTest refuses duplicate names, so two rows must differ in more than punctuation.
    const char* what;
    // Ends at the first zero byte, because both tests treat it as a C string, so a row cannot hold
    // an embedded NUL.
    const char* html;     // UTF-8
    // An empty string here means a successful parse without nodes. A parser that has no top-level
    // node at all dumps as "(none)" instead.
    const char* nodes;    // qsHtmlDump form
};

// Outside pre, a leading whitespace run shrinks to its last character and tabs are then dropped.
// So "  My  Title  " becomes " My  Title  ", while "\n\t" ends in a tab and leaves a text node
// with no characters, which still counts as a node. In the script row the "<" of "a<b" opens a tag
// named b, and what follows up to the next ">" is split into its attributes. Rows added here run
// in both table tests, so their bytes must also be valid UTF-8.
const ParseCase kParseCases[] = {
    // Whitespace and text runs
    {"empty input has no nodes", "", ""},
    {"whitespace alone keeps its last character", " \n  ", "T\" \""},
    {"line end and indent between tags leave the last blank", "<p>\n  <b>", "<p>|T\" \"|<b>"},
    {"a tab ending the run leaves an empty text", "<p>\n\t<b>", "<p>|T\"\"|<b>"},
    {"text keeps one leading blank and all trailing ones", "<TITLE>  My  Title  </TITLE>",
     "<TITLE>|T\" My  Title  \"|</TITLE>"},
    {"tabs inside text are dropped", "a\tb", "T\"ab\""},
    {"form feed is not whitespace", "<a> \f <b>", "<a>|T\" \\u{c} \"|<b>"},
    {"carriage returns inside text stay", "x\r\ny", "T\"x\\r\\ny\""},
    {"whitespace at the very end becomes a final text", "<a>\n", "<a>|T\"\\n\""},
    // Byte order mark
    {"a leading byte order mark is removed", "\xEF\xBB\xBF<a>", "<a>"},
    {"only one leading byte order mark is removed", "\xEF\xBB\xBF\xEF\xBB\xBFx",
     "T\"\\u{feff}x\""},
    {"a later byte order mark stays", "x\xEF\xBB\xBF", "T\"x\\u{feff}\""},
    // Preformatted text
    {"inside pre whitespace and tabs stay whole", "<pre>\n\ta  b\n</pre>\n\tc",
     "<pre>|T\"\\n\\ta  b\\n\"|</pre>|T\"c\""},
    {"PRE counts as pre", "<PRE>  x</PRE>", "<PRE>|T\"  x\"|</PRE>"},
    {"an unbalanced close pre cancels the next open pre", "</pre><pre>  x",
     "</pre>|<pre>|T\" x\""},
    {"an empty pre element does not preformat", "<pre/>  x", "<pre>|</pre>|T\" x\""},
    // Comments
    {"comments vanish outside style", "a<!-- hidden <b> -->b", "T\"a\"|T\"b\""},
    {"an unterminated comment runs to the end", "x<!-- never closed <b>", "T\"x\""},
    {"a comment inside style becomes its text", "<style><!-- p {} --></style>",
     "<style>|T\" p {} \"|</style>"},
    {"an empty style element keeps comments until a close style",
     "<style/><!--c--></style><!--d-->", "<style>|</style>|T\"c\"|</style>"},
    {"comment markers ignore case", "<STYLE><!--X--></STYLE>", "<STYLE>|T\"X\"|</STYLE>"},
    // Entities
    {"named and numeric entities are not decoded", "&lt;&#169;&#x41;&Auml;",
     "&lt;|&#169;|&#x41;|&Auml;"},
    {"an ampersand before a blank is amp and the blank stays", "a & b",
     "T\"a \"|&amp;|T\" b\""},
    {"an ampersand at the end has an empty name", "x&", "T\"x\"|&;"},
    {"an entity without semicolon swallows up to whitespace", "&nbsp<b>bold</b> next",
     "&nbsp<b>bold</b>;|T\"next\""},
    {"an entity ends at a line end", "&copy\n2024", "&copy;|T\"2024\""},
    // Tags and names
    {"names keep their case", "<Html><BODY></body>", "<Html>|<BODY>|</body>"},
    {"names may hold colon, dash, underscore, dot and digits", "<o:p>x</o:p><my-tag_1.2>",
     "<o:p>|T\"x\"|</o:p>|<my-tag_1.2>"},
    {"a less-than sign in text starts a tag", "a < b", "T\"a \"|<b>"},
    {"a lone less-than at the end is a nameless open node", "a <", "T\"a \"|<>"},
    {"a digit after less-than becomes an attribute", "<3>", "<[3]>"},
    {"an unterminated tag still yields its node", "<a href=x", "<a[href=x]>"},
    {"script contents get no special treatment", "<script>if (a<b) x();</script>",
     "<script>|T\"if (a\"|<b[)][x();</script]>"},
    // Empty elements and processing instructions
    {"an empty element gets a close node", "<br/><br />", "<br>|</br>|<br>|</br>"},
    {"a slash after an unquoted value belongs to the value", "<img src=a.png/>",
     "<img[src=a.png/]>"},
    {"a slash after a bare name belongs to the name", "<input checked/>",
     "<input[checked/]>"},
    {"a slash not followed by the end bracket is text", "<a / >x", "<a>|T\"/ >x\""},
    {"the XML declaration is an open and a close node",
     "<?xml version=\"1.0\" encoding=\"utf-8\"?>", "<xml[version=1.0][encoding=utf-8]>|</xml>"},
    // Close tags
    {"spaces inside a close tag are allowed", "</ a >", "</a>"},
    {"junk in a close tag loses one character", "</a x>y", "</a>|T\">y\""},
    // Attributes
    {"quoted, unquoted, spaced and empty values",
     "<td nowrap width=30 align = \"left\" title='say \"hi\"' data-x=>",
     "<td[nowrap][width=30][align=left][title=say \"hi\"][data-x]>"},
    {"duplicate attributes stay in order", "<P Class=\"a\" CLASS=\"b\">", "<P[Class=a][CLASS=b]>"},
    {"number runs are bare attributes", "<x 12.5 -3>", "<x[12.5][-3]>"},
    {"a value without a name is dropped", "<a =\"x\">", "<a>"},
    {"values are verbatim", "<a href=\" x&amp;y \">", "<a[href= x&amp;y ]>"},
    {"attributes may span lines", "<param\n name=\"Name\"\n\tvalue=\"Intro\">",
     "<param[name=Name][value=Intro]>"},
    {"an unterminated quoted value takes the rest", "<a href=\"x.htm>more <b>",
     "<a[href=x.htm>more <b>]>"},
    {"a quoted empty string is an empty-named attribute", "<!x \"\">", "<!x[]>"},
    // Directives
    {"a document type declaration keeps its words and strings as names",
     "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">",
     "<!DOCTYPE[HTML][PUBLIC][-//IETF//DTD HTML//EN]>"},
    {"directive keywords ignore case for detection", "<!doctype html>", "<!doctype[html]>"},
    {"a nameless directive", "<!>x", "<!>|T\"x\""},
    {"an unterminated directive ends with the input", "<!DOCTYPE html", "<!DOCTYPE[html]>"},
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// ParseCase. Without it a failing parameter would be printed as the raw bytes of three pointers.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.what;
}

// Holds no state: every test builds its own parser, so the rows do not depend on the order in
// which they run.
class ParseTable : public ::testing::TestWithParam<ParseCase>
{
};

} // namespace

// Covers the path where the text is already decoded. Line ends reach the tokenizer as written
// here, which is why the table expects "\r\n" and a final "\n" to survive.
TEST_P(ParseTable, YieldsTheseNodes)
{
    const ParseCase& c = GetParam();
    EXPECT_EQ(qsHtmlParseDump(wxString::FromUTF8(c.html)), c.nodes) << c.what;
}

// The two results are compared with each other and not with c.nodes, because reading bytes changes
// line ends. For "<a>\n" the table expects a final text "\n", but a file loses its last line end,
// so there the parse gives just <a>.
TEST_P(ParseTable, StepByStepYieldsTheNodesOfTheWholeFile)
{
    // Each step's nodes are dropped before the next step, as a reader that
    // keeps no node list drops them.
    const ParseCase& c = GetParam();
    qsTempDir dir;
    const wxString path = dir.File(wxT("case.htm"));
    ASSERT_TRUE(qsWriteBytes(path, c.html));
    wxSimpleHtmlParser whole;
    ASSERT_TRUE(whole.ParseFile(path, wxEmptyString));

    // BeginBytes takes a length, and strlen leaves out the terminating zero. The encoding argument
    // has to equal the one given to ParseFile above, or the comparison would mix two ways of
    // decoding.
    wxSimpleHtmlParser parser;
    ASSERT_TRUE(parser.BeginBytes(c.html, std::strlen(c.html), wxEmptyString));
    // Takes the place of the parser's own top-level node: ParseNext hangs the nodes of each step
    // below it.
    wxSimpleHtmlTag batch(wxT("TOPLEVEL"), wxSIMPLEHTML_TOPLEVEL);
    std::string nodes;
    // Nodes are collected after a true return only. If the final, false-returning call also
    // delivered nodes, they would be missing from the string and the comparison below would fail.
    while (parser.ParseNext(&batch))
    {
        // A step may deliver any number of nodes, for instance the open and close pair of "<br/>".
        // The separator depends on the text gathered so far, so that joints between steps look the
        // same as those that qsHtmlDump writes within one list.
        for (wxSimpleHtmlTag* t = batch.GetChildren(); t; t = t->GetNext())
            nodes += (nodes.empty() ? "" : "|") + qsHtmlDumpNode(t);
        // Without this the next round would walk the earlier nodes again and add them to the
        // string a second time.
        batch.ClearChildren();
    }
    EXPECT_EQ(qsHtmlDump(whole), nodes) << c.what;
}

// ValuesIn copies the rows, but the copies still point at the string literals of the table, which
// live as long as the program.
INSTANTIATE_TEST_SUITE_P(LenientParser, ParseTable, ::testing::ValuesIn(kParseCases),
                         [](const ::testing::TestParamInfo<ParseCase>& info) {
                             return qsHtmlCaseName(info.param.what);
                         });

// Pins the shape that all the other tests rely on: a flat list of siblings in which "</a>" is a
// node of its own and not the end of a nested one.
TEST(LenientParser, EveryNodeHangsFromOneTopLevelNode)
{
    wxSimpleHtmlParser parser;
    // A parser that has not parsed yet has no top-level node, whereas one that parsed empty input
    // has a node without children. Callers have to tell the two apart before they ask for
    // children.
    EXPECT_EQ(parser.GetTopLevelTag(), nullptr);
    EXPECT_TRUE(parser.ParseString(wxT("<a>x</a>")));
    wxSimpleHtmlTag* top = parser.GetTopLevelTag();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetName(), wxT("TOPLEVEL"));
    EXPECT_EQ(top->GetType(), wxSIMPLEHTML_TOPLEVEL);
    int count = 0;
    for (wxSimpleHtmlTag* t = top->GetChildren(); t; t = t->GetNext(), count++)
    {
        EXPECT_EQ(t->GetParent(), top);
        EXPECT_EQ(t->GetChildren(), nullptr) << "the parser builds no nesting";
        // Levels stay at 0 after parsing; a separate pass by wxSimpleHtmlRecursionHelper fills
        // them in.
        EXPECT_EQ(t->GetLevel(), 0);
    }
    // The three nodes are <a>, the text "x" and </a>, which puts the text at index 1.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(top->GetChild(1)->GetName(), wxT("TEXT"));
    EXPECT_EQ(top->GetChild(1)->GetType(), wxSIMPLEHTML_TEXT);
}

TEST(LenientParser, ASecondParseReplacesTheNodes)
{
    wxSimpleHtmlParser parser;
    // Leaves both elements open on purpose, so that any state carried over would change how the
    // next string is read.
    parser.ParseString(wxT("<pre><style>"));
    // With a leftover pre depth the text would keep both leading blanks, and with a leftover style
    // element the comment would come out as a text "gone". A fresh start shrinks the two blanks to
    // one and drops the comment.
    parser.ParseString(wxT("  a <!--gone-->"));
    // Neither the pre depth nor the style element of the first parse survive.
    EXPECT_EQ(qsHtmlDump(parser), "T\" a \"");
    // Clear goes back to the state before the first parse, without a top-level node, and not to
    // that of an empty parse.
    parser.Clear();
    EXPECT_EQ(parser.GetTopLevelTag(), nullptr);
}

// The classes take an int because -1 is among their inputs: GetChar returns it at the end of the
// text. Since no class accepts -1, a loop that runs while a class holds also stops at the end.
TEST(LenientParser, CharacterClasses)
{
    for (int ch : std::initializer_list<int>{9, 10, 13, 32})
        EXPECT_TRUE(wxSimpleHtmlParser::IsWhitespace(ch)) << ch;
    // Vertical tab, form feed and the no-break space 0xA0 count as text, so they survive where a
    // whitespace run would shrink.
    for (int ch : std::initializer_list<int>{11, 12, 0xA0, -1, 'a'})
        EXPECT_FALSE(wxSimpleHtmlParser::IsWhitespace(ch)) << ch;

    // The sign and the point are numeric wherever they stand, since each character is judged
    // alone. That lets "-3" and "12.5" be read as single runs, while an exponent or a plus sign
    // ends one.
    for (int ch : std::initializer_list<int>{'0', '9', '-', '.'})
        EXPECT_TRUE(wxSimpleHtmlParser::IsNumeric(ch)) << ch;
    for (int ch : std::initializer_list<int>{'+', 'e', ',', -1})
        EXPECT_FALSE(wxSimpleHtmlParser::IsNumeric(ch)) << ch;

    for (int ch : std::initializer_list<int>{'a', 'Z', '_', '-', '.', '7'})
        EXPECT_TRUE(wxSimpleHtmlParser::IsWordChar(ch)) << ch;
    // The colon is no word character, although the table expects <o:p> to keep its whole name. Tag
    // names therefore accept more than this class does.
    for (int ch : std::initializer_list<int>{':', '/', '>', ' ', -1})
        EXPECT_FALSE(wxSimpleHtmlParser::IsWordChar(ch)) << ch;

    EXPECT_TRUE(wxSimpleHtmlParser::IsAlpha('q'));
    EXPECT_FALSE(wxSimpleHtmlParser::IsAlpha('1'));
    EXPECT_FALSE(wxSimpleHtmlParser::IsAlpha(-1));
}

TEST(LenientParser, TokenReadersAtTheEndReadNothing)
{
    // After a parse the position is at the end of the input.
    wxSimpleHtmlParser reader;
    // Three characters are consumed, so the position now stands at index 3.
    reader.ParseString(wxT("<a>"));
    EXPECT_TRUE(reader.Eof());
    EXPECT_EQ(reader.GetChar(), -1);
    // The indexed form ignores the current position: index 0 still gives "<", and index 3, one
    // past the last character, gives -1 like the form without an index.
    EXPECT_EQ(reader.GetChar(0u), '<');
    EXPECT_EQ(reader.GetChar(3u), -1);
    // The prefix shows whether a reader touches its output when there is nothing to read. All four
    // must leave it alone, whatever they return.
    wxString out = wxT("keep:");
    EXPECT_FALSE(reader.ReadWord(out));
    // ReadLiteral reports success even when it has read nothing, unlike the three other readers.
    // Its result is therefore no sign of progress, and a loop that ran on it alone would not end
    // here.
    EXPECT_TRUE(reader.ReadLiteral(out));
    EXPECT_FALSE(reader.ReadString(out));
    EXPECT_FALSE(reader.ReadNumber(out));
    EXPECT_EQ(out, wxT("keep:"));
    EXPECT_FALSE(reader.Matches(wxT("<"), true));
    // An empty search text matches at any position, the end included, because there is no
    // character that could differ.
    EXPECT_TRUE(reader.Matches(wxEmptyString, true));
    EXPECT_FALSE(reader.IsWord());
    EXPECT_FALSE(reader.IsString());

    // The position-taking form moves only the given position.
    wxSimpleHtmlParser blanks;
    blanks.ParseString(wxT(" \t\r\nx "));
    int pos = 0;
    // The string has four whitespace characters, then x at index 4 and a blank at index 5.
    // Starting from 0, the position stops on the x.
    EXPECT_TRUE(blanks.EatWhitespace(pos));
    EXPECT_EQ(pos, 4);
    // The parser's own position is still at the end, where the parse left it.
    EXPECT_TRUE(blanks.Eof());
    pos = 5;
    // Starting on the last blank moves to 6, the length of the string, and no further.
    blanks.EatWhitespace(pos);
    EXPECT_EQ(pos, 6);
}

TEST(LenientParser, FindTagLooksOnlyAtFollowingSiblings)
{
    wxSimpleHtmlParser parser;
    // Gives five siblings: <UL>, <li>, <ul type=disc>, <LI class=x> and </UL>, at indexes 0 to 4.
    // The differing case shows that names are compared without it.
    parser.ParseString(wxT("<UL><li><ul type=disc><LI class=x></UL>"));
    wxSimpleHtmlTag* first = parser.GetTopLevelTag()->GetChildren();
    ASSERT_NE(first, nullptr);

    // An empty attribute name means that the tag name alone decides. The search begins behind the
    // start node and finds index 2.
    wxSimpleHtmlTag* ul = first->FindTag(wxT("UL"), wxEmptyString);
    ASSERT_NE(ul, nullptr);
    EXPECT_NE(ul, first) << "the start node itself is never tested";
    EXPECT_EQ(ul->GetName(), wxT("ul"));

    // The li at index 1 has the right name but no class attribute, so the search goes on to index
    // 3.
    wxSimpleHtmlTag* li = first->FindTag(wxT("li"), wxT("CLASS"));
    ASSERT_NE(li, nullptr);
    EXPECT_EQ(li->GetName(), wxT("LI"));

    // Any type matches: the next "ul" after the open one is the close node.
    wxSimpleHtmlTag* close = ul->FindTag(wxT("ul"), wxEmptyString);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetType(), wxSIMPLEHTML_CLOSE);

    EXPECT_EQ(first->FindTag(wxT("table"), wxEmptyString), nullptr);
    // The name matches twice, yet neither node has an id. Both conditions must hold on the same
    // node, otherwise the search runs off the end and gives null.
    EXPECT_EQ(first->FindTag(wxT("li"), wxT("id")), nullptr);
}

TEST(LenientParser, AttributeLookupsIgnoreCaseAndKeepValuesVerbatim)
{
    wxSimpleHtmlParser parser;
    // NAME and name are the same attribute to a lookup, but both stay in the list, so their order
    // decides which value is found.
    parser.ParseString(wxT("<param NAME=\"Name\" value=\" A &amp; B \" name=\"second\">"));
    wxSimpleHtmlTag* param = parser.GetTopLevelTag()->GetChildren();
    ASSERT_NE(param, nullptr);

    EXPECT_TRUE(param->NameIs(wxT("PARAM")));
    wxString value = wxT("untouched");
    // A failed lookup leaves the output as it was, so a caller can preset a default and ignore the
    // result.
    EXPECT_FALSE(param->GetAttributeValue(value, wxT("local")));
    EXPECT_EQ(value, wxT("untouched"));
    EXPECT_TRUE(param->GetAttributeValue(value, wxT("name")));
    EXPECT_EQ(value, wxT("Name")) << "the first of duplicate attributes wins";
    EXPECT_TRUE(param->GetAttributeValue(value, wxT("VALUE")));
    // The outer blanks and the undecoded entity belong to the value. Anyone who shows it to a user
    // has to decode it first.
    EXPECT_EQ(value, wxT(" A &amp; B "));
    ASSERT_NE(param->FindAttribute(wxT("Value")), nullptr);
    // The lookup ignores case, but the attribute reports its name as the markup spelled it.
    EXPECT_EQ(param->FindAttribute(wxT("Value"))->GetName(), wxT("value"));
}

// ---- files and streams --------------------------------------------------

namespace
{

// Text of the single text node after <pre>, which keeps every character.
std::string PreText(const wxSimpleHtmlParser& parser)
{
    // Call this after a successful parse, because the top-level node is used without a check. The
    // result is "(none)" if <pre> is missing or nothing follows it; otherwise the node after it is
    // taken to be the text.
    wxSimpleHtmlTag* pre = parser.GetTopLevelTag()->GetChildren();
    if (!pre || !pre->GetNext())
        return "(none)";
    return qsHtmlEscape(pre->GetNext()->GetText());
}

} // namespace

TEST(LenientParserFile, LinesAreJoinedWithLineFeedsAndTheLastLineEndIsDropped)
{
    // The inputs start with <pre> because whitespace inside it is kept whole, which makes every
    // line end visible. "a\r\nb\rc\n" has three kinds of line end: the first two become "\n" and
    // the last one goes. "a\n\n" loses just one of its two.
    struct
    {
        const char* bytes;
        const char* text;
    } cases[] = {
        {"<pre>a\r\nb\rc\n", "a\\nb\\nc"},
        {"<pre>a\nb", "a\\nb"},
        {"<pre>a\n\n", "a\\n"},
        {"<pre>\r\n\r\n x", "\\n\\n x"},
    };
    qsTempDir dir;
    for (const auto& c : cases)
    {
        // Each round overwrites the same file, so the rows must not depend on what an earlier one
        // left there.
        const wxString path = dir.File(wxT("lines.htm"));
        ASSERT_TRUE(qsWriteBytes(path, c.bytes));
        wxSimpleHtmlParser parser;
        ASSERT_TRUE(parser.ParseFile(path, wxEmptyString));
        EXPECT_EQ(PreText(parser), c.text) << qsHtmlEscape(wxString::FromUTF8(c.bytes));
    }
}

// Reading nothing is a success and leaves an empty node list. Callers must not take a missing
// first child for a read error.
TEST(LenientParserFile, EmptyFileParsesToNoNodes)
{
    qsTempDir dir;
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("empty.htm")), ""));
    wxSimpleHtmlParser parser;
    EXPECT_TRUE(parser.ParseFile(dir.File(wxT("empty.htm")), wxEmptyString));
    ASSERT_NE(parser.GetTopLevelTag(), nullptr);
    EXPECT_EQ(parser.GetTopLevelTag()->GetChildren(), nullptr);
}

TEST(LenientParserFile, UnreadableFilesFailAndKeepThePreviousNodes)
{
    qsTempDir dir;
    // 0xE9 opens a three-byte sequence in UTF-8, but a quote follows it, so the text cannot be
    // decoded.
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("bad-utf8.htm")), "<a title=\"caf\xE9\">"));
    ASSERT_TRUE(wxFileName::Mkdir(dir.File(wxT("folder.htm"))));
    // This file is readable and plain ASCII, so in the last row nothing but the encoding name can
    // cause the failure.
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("good.htm")), "<a>"));

    const struct
    {
        const char* what;
        wxString path;
        wxString encoding;
    } cases[] = {
        {"missing file", dir.File(wxT("missing.htm")), wxEmptyString},
        {"missing folder", dir.File(wxT("no/such.htm")), wxEmptyString},
        {"a folder", dir.File(wxT("folder.htm")), wxEmptyString},
        {"bytes that are not UTF-8", dir.File(wxT("bad-utf8.htm")), wxEmptyString},
        {"bytes that are not UTF-8, named", dir.File(wxT("bad-utf8.htm")), wxT("utf-8")},
        {"an unknown encoding name", dir.File(wxT("good.htm")), wxT("no-such-charset")},
    };
    for (const auto& c : cases)
    {
        // The failures are expected, so wxWidgets' log messages are silenced until the end of this
        // round.
        wxLogNull quiet;
        wxSimpleHtmlParser parser;
        parser.ParseString(wxT("<kept>"));
        // The old nodes may be replaced only once opening and decoding have both succeeded. A
        // parser that cleared them first would return false here as well, but the dump below would
        // no longer be "<kept>".
        EXPECT_FALSE(parser.ParseFile(c.path, c.encoding)) << c.what;
        EXPECT_EQ(qsHtmlDump(parser), "<kept>") << c.what;
    }
}

TEST(LenientParserFile, BytesThatCannotBeDecodedKeepThePreviousNodes)
{
    const struct
    {
        const char* what;
        const char* bytes;
        const char* encoding;
    } cases[] = {
        {"bytes that are not UTF-8", "<a title=\"caf\xE9\">", ""},
        {"an unknown encoding name", "<a>", "no-such-charset"},
    };
    for (const auto& c : cases)
    {
        wxLogNull quiet;
        wxSimpleHtmlParser parser;
        parser.ParseString(wxT("<kept>"));
        // No file is involved, so these rows show that decoding alone already decides the result,
        // before any call of ParseNext.
        EXPECT_FALSE(parser.BeginBytes(c.bytes, std::strlen(c.bytes), wxString::FromUTF8(c.encoding)))
            << c.what;
        EXPECT_EQ(qsHtmlDump(parser), "<kept>") << c.what;
    }
}

TEST(LenientParserFile, ReadsTheNamedEightBitEncodings)
{
    // The fixtures are made from UTF-8 by iconv, so the bytes are the real
    // Windows and Latin-1 ones.
    const std::string utf8Text =
        "<p title=\"P\xC5\x99\xC3\xAD""li\xC5\xA1 \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD\">"
        "K\xC5\xAF\xC5\x88</p>";
    const std::string latinText = "<p title=\"caf\xC3\xA9 cr\xC3\xA8me\">na\xC3\xAFve</p>";

    // Each charset appears under two spellings, to show that aliases and letter case of the
    // encoding name do not matter. The first name goes to iconv, the second to the parser.
    struct
    {
        const std::string* utf8;
        const char* charset;
        const char* encoding;
    } cases[] = {
        {&utf8Text, "CP1250", "cp1250"},
        {&utf8Text, "CP1250", "windows-1250"},
        {&latinText, "ISO-8859-1", "ISO-8859-1"},
        {&latinText, "ISO-8859-1", "iso-8859-1"},
    };
    qsTempDir dir;
    for (const auto& c : cases)
    {
        ASSERT_TRUE(qsWriteBytes(dir.File(wxT("utf8.htm")), *c.utf8));
        const wxString encoded = dir.File(wxT("encoded.htm"));
        std::string bytes;
        ASSERT_EQ(qsRunProgram({"iconv", "-f", "UTF-8", "-t", c.charset,
                                std::string(dir.File(wxT("utf8.htm")).utf8_str())},
                               &bytes),
                  0);
        // If the bytes were the same, reading them as UTF-8 would give the right text too, and the
        // test would pass without using the named encoding.
        ASSERT_NE(bytes, *c.utf8) << "iconv must have re-encoded the text";
        ASSERT_TRUE(qsWriteBytes(encoded, bytes));

        wxSimpleHtmlParser expected;
        // The expected nodes come from the UTF-8 original, so both sides can be equal only if the
        // file's bytes were decoded correctly.
        expected.ParseString(wxString::FromUTF8(c.utf8->c_str()));
        wxSimpleHtmlParser parser;
        ASSERT_TRUE(parser.ParseFile(encoded, wxString::FromUTF8(c.encoding))) << c.encoding;
        EXPECT_EQ(qsHtmlDump(parser), qsHtmlDump(expected)) << c.encoding;
    }
}

// Large files take a quicker way through single-byte charsets and ASCII;
// what they decode to must not depend on the size, and bytes a charset does
// not define still fail the read.
TEST(LenientParserFile, LargeFilesDecodeAsSmallOnesInEveryCharset)
{
    const struct
    {
        const char* what;
        const char* utf8;      // one line of the file, as UTF-8
        const char* charset;   // iconv's name, or null: the bytes as they are
        const char* encoding;
    } cases[] = {
        {"ASCII as UTF-8", "<li><a href=\"page 1.htm\">Page one</a>\r\n", nullptr, ""},
        {"German and Chinese as UTF-8",
         "<li title=\"\xE2\x80\x9EGr\xC3\xBC\xC3\x9F\xE2\x80\x9C\">\xE5\xB8\xAE\xE5\x8A\xA9\r", nullptr, ""},
        {"German in Windows-1252, typographic quotes",
         "<li title=\"\xE2\x80\x9EGr\xC3\xBC\xC3\x9F" "e\xE2\x80\x9C\">\xC3\x84rger \xE2\x82\xAC\r\n", "CP1252",
         "windows-1252"},
        {"Latin-1", "<p title=\"caf\xC3\xA9\">na\xC3\xAFve\n", "ISO-8859-1", "iso-8859-1"},
        {"Chinese in GBK", "<li>\xE5\xB8\xAE\xE5\x8A\xA9 \xE6\x96\x87\xE4\xBB\xB6 [x]\r\n", "GBK", "gbk"},
        {"Japanese in Shift-JIS, a trail byte that reads as ASCII",
         "<li>\xE3\x83\x98\xE3\x83\xAB\xE3\x83\x97 \xEF\xBD\xB1 \xE8\xA1\xA8\r\n", "SHIFT_JIS", "shift_jis"},
    };
    qsTempDir dir;
    for (const auto& c : cases)
    {
        // Well past the size where the quick way starts, with a line end at the very end.
        std::string utf8;
        // Appending whole lines keeps multi-byte characters intact and ends the file with a line
        // end. The size passes 204800 bytes by less than one line.
        while (utf8.size() < 200 * 1024)
            utf8 += c.utf8;
        // Stays as it is for rows without a charset; otherwise iconv's output replaces it.
        std::string bytes = utf8;
        if (c.charset)
        {
            ASSERT_TRUE(qsWriteBytes(dir.File(wxT("utf8.htm")), utf8));
            ASSERT_EQ(qsRunProgram({"iconv", "-f", "UTF-8", "-t", c.charset,
                                    std::string(dir.File(wxT("utf8.htm")).utf8_str())},
                                   &bytes),
                      0)
                << c.what;
        }
        // Repeats on the UTF-8 text what a file read does to line ends, so that the expected nodes
        // can come from a plain string parse.
        std::string joined;
        for (size_t i = 0; i < utf8.size(); i++)
        {
            // The CR of a CRLF pair is skipped and its LF is copied in the next round. A CR on its
            // own becomes an LF, so both give one line feed.
            if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')
                continue;
            joined += utf8[i] == '\r' ? '\n' : utf8[i];
        }
        // Removes the last line end, as a file read does. It relies on each row's line ending in
        // one; without it, a real character would be lost here.
        joined.pop_back();
        wxSimpleHtmlParser expected;
        expected.ParseString(wxString::FromUTF8(joined));
        // The name has letters outside ASCII, so opening the file must cope with them as well.
        const wxString path = dir.File(wxT("gro\u00DF und gr\u00FCn.htm"));
        ASSERT_TRUE(qsWriteBytes(path, bytes));
        wxSimpleHtmlParser parser;
        ASSERT_TRUE(parser.ParseFile(path, wxString::FromUTF8(c.encoding))) << c.what;
        EXPECT_EQ(qsHtmlDump(parser), qsHtmlDump(expected)) << c.what;
    }

    // A byte Windows-1252 leaves undefined, and a broken UTF-8 sequence, far into a large file.
    const struct
    {
        const char* what;
        const char* bad;
        const char* encoding;
    } failing[] = {
        {"0x81 in Windows-1252", "\x81", "windows-1252"},
        {"a lone lead byte in UTF-8", "\xC3(", ""},
    };
    for (const auto& f : failing)
    {
        std::string bytes;
        // The line has 15 bytes, so the loop stops after 6827 lines and the bad bytes start at
        // offset 102405. Everything before them is ASCII, which the quick way can take.
        while (bytes.size() < 100 * 1024)
            bytes += "<li>Seite</li>\n";
        bytes += f.bad;
        // More text follows, so the fault is a wrong byte in the middle and not a sequence cut off
        // by the end of the input.
        bytes += "<li>";
        wxLogNull quiet;
        wxSimpleHtmlParser parser;
        parser.ParseString(wxT("<kept>"));
        EXPECT_FALSE(parser.BeginBytes(bytes.data(), bytes.size(), wxString::FromUTF8(f.encoding))) << f.what;
        EXPECT_EQ(qsHtmlDump(parser), "<kept>") << f.what;
    }
}

TEST(LenientParserFile, AByteOrderMarkIsNotPartOfTheText)
{
    qsTempDir dir;
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("bom.htm")), "\xEF\xBB\xBFx<b>"));
    wxSimpleHtmlParser parser;
    ASSERT_TRUE(parser.ParseFile(dir.File(wxT("bom.htm")), wxEmptyString));
    EXPECT_EQ(qsHtmlDump(parser), "T\"x\"|<b>");
}

TEST(LenientParserStream, EveryLineEndsWithALineFeed)
{
    // A stream differs from a file in its last line: "a\nb" gains a line feed here, while the same
    // bytes in a file end in "b". A line that already has its end does not get a second one.
    struct
    {
        const char* bytes;
        const char* text;
    } cases[] = {
        {"<pre>a\nb", "a\\nb\\n"},
        {"<pre>a\r\nb\n", "a\\nb\\n"},
        {"<pre>\n", "\\n"},
    };
    for (const auto& c : cases)
    {
        wxStringInputStream in(wxString::FromUTF8(c.bytes));
        wxSimpleHtmlParser parser;
        EXPECT_TRUE(parser.ParseStream(in, wxEmptyString));
        EXPECT_EQ(PreText(parser), c.text) << c.bytes;
    }

    // An encoding it does not know still reads the stream, as UTF-8.
    wxStringInputStream unknown(wxT("<pre>x"));
    wxSimpleHtmlParser fallback;
    // ParseFile and BeginBytes refuse this same encoding name, so a caller cannot count on a
    // stream read to report a misspelt one.
    EXPECT_TRUE(fallback.ParseStream(unknown, wxT("no-such-charset")));
    EXPECT_EQ(PreText(fallback), "x\\n");

    // Without any line there is nothing to end, so no line feed is added and the node list stays
    // empty.
    wxStringInputStream empty(wxEmptyString);
    wxSimpleHtmlParser parser;
    EXPECT_TRUE(parser.ParseStream(empty, wxEmptyString));
    EXPECT_EQ(qsHtmlDump(parser), "");
}
