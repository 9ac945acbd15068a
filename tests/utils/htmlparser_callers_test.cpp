// What the rest of the program reads through the lenient parser: page titles,
// image sources and anchors, and the contents and keyword files of MS HTML
// Help projects. Each test walks the nodes the way those callers do.

#include "support/testenv.h"
#include "utils/htmlparser_support.h"

#include <gtest/gtest.h>
#include <wx/log.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// The page title: the node right after the first open TITLE, if it is text.
bool PageTitle(const wxSimpleHtmlParser& parser, wxString& title)
{
    // The top-level tag's children are one flat list in document order, with close tags and text
    // as nodes of their own, so following GetNext covers the whole page without recursion.
    for (wxSimpleHtmlTag* t = parser.GetTopLevelTag()->GetChildren(); t; t = t->GetNext())
    {
        if (t->GetType() == wxSIMPLEHTML_OPEN && t->NameIs(wxT("TITLE")))
        {
            // The first open TITLE decides. If a close tag or an entity follows it, the search
            // ends with false, even when a later TITLE has text, and `title` keeps its old value.
            wxSimpleHtmlTag* next = t->GetNext();
            if (next && next->GetType() == wxSIMPLEHTML_TEXT)
            {
                title = next->GetText();
                return true;
            }
            return false;
        }
    }
    return false;
}

// Every open node named `tag` gives the value of `attr`, without duplicates.
std::vector<std::string> Collect(const wxSimpleHtmlParser& parser, const wxString& tag,
                                 const wxString& attr, bool skipEmpty)
{
    std::vector<std::string> values;
    for (wxSimpleHtmlTag* t = parser.GetTopLevelTag()->GetChildren(); t; t = t->GetNext())
    {
        wxString value;
        // The order matters: `value` is filled only for an open node of the right name that has
        // the attribute, and only then can it be tested for being empty.
        if (t->GetType() != wxSIMPLEHTML_OPEN || !t->NameIs(tag) ||
            !t->GetAttributeValue(value, attr) || (skipEmpty && value.empty()))
            continue;
        // Values are compared byte for byte, so two spellings that differ in case both stay. The
        // list keeps the order of first appearance.
        const std::string v(value.utf8_str());
        if (std::find(values.begin(), values.end(), v) == values.end())
            values.push_back(v);
    }
    return values;
}

// The contents import: from the first UL after the first node, LI, OBJECT
// and PARAM open nodes and UL open and close nodes, text nodes skipped.
// Each entry comes out as "<depth> <Name>|<Local>".
std::vector<std::string> ContentsOutline(const wxSimpleHtmlParser& parser)
{
    std::vector<std::string> entries;
    wxSimpleHtmlTag* first = parser.GetTopLevelTag()->GetChildren();
    if (!first)
        return entries;
    wxSimpleHtmlTag* ul = first->FindTag(wxT("UL"), wxEmptyString);
    if (!ul)
        return entries;

    // The opening UL is already behind the loop's start, so its level counts as 1, and its close
    // tag brings the depth to 0 and ends the walk.
    int depth = 1;
    wxString name, local;
    bool inEntry = false;
    // Writes out the pending entry, if there is one, at the current depth. Clearing both strings
    // keeps an entry without a Local from taking over the previous one's: "Reference" comes out as
    // "1 Reference|".
    auto flush = [&]() {
        if (inEntry)
            entries.push_back(std::to_string(depth) + " " + std::string(name.utf8_str()) + "|" +
                              std::string(local.utf8_str()));
        inEntry = false;
        name.clear();
        local.clear();
    };
    for (wxSimpleHtmlTag* t = ul->GetNext(); t; t = t->GetNext())
    {
        if (t->NameIs(wxT("TEXT")))
            continue;
        if (t->NameIs(wxT("UL")) && t->GetType() == wxSIMPLEHTML_OPEN)
        {
            // Must come before the depth changes: the pending entry belongs to the level outside
            // the new list. "Getting started" is written at 1, and only then do its children count
            // as 2.
            flush();
            depth++;
        }
        else if (t->NameIs(wxT("UL")) && t->GetType() == wxSIMPLEHTML_CLOSE)
        {
            flush();
            if (--depth == 0)
                break;
        }
        else if (t->NameIs(wxT("LI")) && t->GetType() == wxSIMPLEHTML_OPEN)
        {
            // An LI needs no close tag, so the start of the next one is what ends the entry before
            // it.
            flush();
        }
        else if (t->NameIs(wxT("OBJECT")) && t->GetType() == wxSIMPLEHTML_OPEN)
        {
            // Only objects after the first UL get here; the site properties object in the file's
            // header is passed over because the walk starts later.
            inEntry = true;
        }
        else if (t->NameIs(wxT("PARAM")) && t->GetType() == wxSIMPLEHTML_OPEN && inEntry)
        {
            wxString pname, pvalue;
            // A PARAM counts only with both attributes. Its name is matched without regard to
            // case, other names are ignored, and a repeated Name or Local replaces the earlier
            // one.
            if (t->GetAttributeValue(pname, wxT("NAME")) && t->GetAttributeValue(pvalue, wxT("VALUE")))
            {
                if (pname.CmpNoCase(wxT("Name")) == 0)
                    name = pvalue;
                else if (pname.CmpNoCase(wxT("Local")) == 0)
                    local = pvalue;
            }
        }
    }
    // Saves the last entry when the file ends without closing its lists. After a normal end
    // nothing is pending and this does nothing.
    flush();
    return entries;
}

// The keyword index: for each OBJECT after the first UL, its PARAMs in order
// as "Name=value" / "Local=value", joined with " ; ".
std::vector<std::string> KeywordObjects(const wxSimpleHtmlParser& parser)
{
    std::vector<std::string> objects;
    wxSimpleHtmlTag* first = parser.GetTopLevelTag()->GetChildren();
    wxSimpleHtmlTag* ul = first ? first->FindTag(wxT("UL"), wxEmptyString) : nullptr;
    if (!ul)
        return objects;
    for (wxSimpleHtmlTag* t = ul->GetNext(); t; t = t->GetNext())
    {
        if (t->NameIs(wxT("TEXT")))
            continue;
        // No depth is kept here: the first close UL ends the walk, even if it belongs to a nested
        // list.
        if (t->NameIs(wxT("UL")) && t->GetType() == wxSIMPLEHTML_CLOSE)
            break;
        // Each OBJECT starts a new string and the PARAMs after it are added to the last one, so a
        // PARAM ahead of the first OBJECT has no place to go and is dropped.
        if (t->NameIs(wxT("OBJECT")) && t->GetType() == wxSIMPLEHTML_OPEN)
            objects.emplace_back();
        else if (t->NameIs(wxT("PARAM")) && t->GetType() == wxSIMPLEHTML_OPEN && !objects.empty())
        {
            std::string& o = objects.back();
            if (!o.empty())
                o += " ; ";
            o += std::string(t->GetAttributeValue(wxT("NAME")).utf8_str()) + "=" +
                 std::string(t->GetAttributeValue(wxT("VALUE")).utf8_str());
        }
    }
    return objects;
}

// Re-encodes UTF-8 bytes with iconv into a file; empty string on failure.
wxString Encode(const qsTempDir& dir, const std::string& utf8, const char* charset,
                const wxString& name)
{
    // iconv reads from a file, so the UTF-8 text is first stored beside the target with an extra
    // suffix. A character the charset lacks makes iconv fail, which callers see as an empty path.
    const wxString source = dir.File(name + wxT(".utf8"));
    if (!qsWriteBytes(source, utf8))
        return wxEmptyString;
    std::string bytes;
    if (qsRunProgram({"iconv", "-f", "UTF-8", "-t", charset, std::string(source.utf8_str())},
                     &bytes) != 0)
        return wxEmptyString;
    const wxString target = dir.File(name);
    return qsWriteBytes(target, bytes) ? target : wxString();
}

// Changes the first match only, and returns the text as it was when there is none.
std::string Replace(std::string s, const std::string& from, const std::string& to)
{
    const size_t at = s.find(from);
    if (at != std::string::npos)
        s.replace(at, from.size(), to);
    return s;
}

// The outline expected of contents.hhc, shared by two tests. The charset test overwrites entries 4
// and 5 by index, so the order here matters. "&amp;" stays as written because attribute values are
// not decoded.
const std::vector<std::string> kContentsOutline = {
    "1 Getting started|start.htm",
    "2 Installing the garden planner|install.htm",
    "2 Your first bed &amp; border|first.htm#beds",
    "1 Reference|",
    "2 Plants|ref/plants.htm",
    "3 Tomatoes|ref/tomatoes.htm",
    "1 Frequently asked questions|faq.htm",
};

} // namespace

TEST(PageScan, TitleIsTheTextRightAfterTheFirstTitle)
{
    // A leading line end with its indentation becomes one space, while double spaces inside the
    // text stay. An entity ends the text node, so "Beds &amp; borders" gives only "Beds ", and a
    // title that starts with one gives nothing.
    const struct
    {
        const char* html;
        bool found;
        const char* title;
    } cases[] = {
        {"<html><head><TITLE>Planting plan</TITLE></head>", true, "Planting plan"},
        {"<title>\n    Spaced  out  </title>", true, " Spaced  out  "},
        {"<Title>Caf\xC3\xA9 menu</Title>", true, "Caf\xC3\xA9 menu"},
        {"<title>Beds &amp; borders</title>", true, "Beds "},
        {"<title>&amp; more</title>", false, ""},
        {"<title></title>", false, ""},
        {"<title/>Later text", false, ""},
        {"<body>No title here</body>", false, ""},
        {"</title>x<title>second</title>", true, "second"},
    };
    qsTempDir dir;
    for (const auto& c : cases)
    {
        // The same file is overwritten for each case, but the parser and `title` are new, so a
        // case without a title also shows that the string was left empty.
        const wxString path = dir.File(wxT("page.htm"));
        ASSERT_TRUE(qsWriteBytes(path, c.html));
        wxSimpleHtmlParser parser;
        ASSERT_TRUE(parser.ParseFile(path, wxEmptyString));
        wxString title;
        EXPECT_EQ(PageTitle(parser, title), c.found) << c.html;
        EXPECT_EQ(std::string(title.utf8_str()), c.title) << c.html;
    }
}

TEST(PageScan, ImageSourcesAndAnchorNamesAreCollectedOnce)
{
    // Mixes double, single and missing quotes, upper and lower case and self-closed tags. The logo
    // appears twice and must be listed once; "imgx" must not pass for IMG, and an image without a
    // source adds nothing.
    const std::string page =
        "<html><head><title>Beds</title></head>\n"
        "<body><IMG SRC=\"images/logo.png\"><img src='images/bed one.jpg' alt=x>\n"
        "<p><img src=\"images/logo.png\"/><Img Src=images/plan.gif><img alt=\"no source\">\n"
        "<img src=\"images/caf\xC3\xA9.png\"></img><imgx src=\"not-an-image.png\">\n"
        "<a name=\"top\"></a><A NAME=\"\">empty</A><a href=\"#top\" name=beds>x</a>\n"
        "<a href=\"other.htm\">no name</a><A Name=\"top\">again</A>\n"
        "</body></html>\n";
    qsTempDir dir;
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("page.htm")), page));
    wxSimpleHtmlParser parser;
    ASSERT_TRUE(parser.ParseFile(dir.File(wxT("page.htm")), wxEmptyString));

    EXPECT_EQ(Collect(parser, wxT("IMG"), wxT("SRC"), false),
              (std::vector<std::string>{"images/logo.png", "images/bed one.jpg", "images/plan.gif",
                                        "images/caf\xC3\xA9.png"}));
    // Skipping empty values drops the anchor with NAME="", and the second "top" is a duplicate,
    // which leaves two names.
    EXPECT_EQ(Collect(parser, wxT("A"), wxT("NAME"), true),
              (std::vector<std::string>{"top", "beds"}));
}

TEST(HelpContentsFile, ImportWalkFindsEveryEntryAtItsDepth)
{
    wxSimpleHtmlParser parser;
    ASSERT_TRUE(parser.ParseFile(qsTestData(wxT("htmlparser/contents.hhc")), wxEmptyString));

    // The walk starts its search for the UL from this node, so the doctype has to be present in
    // the list as its first entry.
    wxSimpleHtmlTag* first = parser.GetTopLevelTag()->GetChildren();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetType(), wxSIMPLEHTML_DIRECTIVE);
    EXPECT_EQ(first->GetName(), wxT("DOCTYPE"));

    EXPECT_EQ(ContentsOutline(parser), kContentsOutline);
}

TEST(HelpContentsFile, NodeListOfTheHeaderAndFirstEntry)
{
    wxSimpleHtmlParser parser;
    ASSERT_TRUE(parser.ParseFile(qsTestData(wxT("htmlparser/contents.hhc")), wxEmptyString));

    // Up to the first entry's close OBJECT, without the text nodes.
    std::string nodes;
    // Counts only the nodes that are dumped, not the text between them. The nineteenth is the open
    // OBJECT in the first nested list.
    int n = 0;
    for (wxSimpleHtmlTag* t = parser.GetTopLevelTag()->GetChildren(); t && n < 19; t = t->GetNext())
    {
        if (t->GetType() == wxSIMPLEHTML_TEXT)
        {
            // Whitespace between tags must already be reduced: a text node here is empty, one line
            // end or one space, never a run of indentation.
            EXPECT_TRUE(t->GetText().empty() || t->GetText() == wxT("\n") || t->GetText() == wxT(" "))
                << qsHtmlEscape(t->GetText());
            continue;
        }
        nodes += (nodes.empty() ? "" : "|") + qsHtmlDumpNode(t);
        n++;
    }
    EXPECT_EQ(nodes,
              "<!DOCTYPE[HTML][PUBLIC][-//IETF//DTD HTML//EN]>|<HTML>|<HEAD>"
              "|<meta[name=GENERATOR][content=Quillstack test fixture]>|</HEAD>|<BODY>"
              "|<OBJECT[type=text/site properties]>|<param[name=Window Styles][value=0x800025]>"
              "|<param[name=ImageType][value=Folder]>|</OBJECT>|<UL>|<LI>"
              "|<OBJECT[type=text/sitemap]>|<param[name=Name][value=Getting started]>"
              "|<param[name=Local][value=start.htm]>|</OBJECT>|<UL>|<LI>"
              "|<OBJECT[type=text/sitemap]>");
}

TEST(HelpContentsFile, WindowsLineEndsGiveTheSameNodes)
{
    const std::string lf = qsReadBytes(qsTestData(wxT("htmlparser/contents.hhc")));
    // Without this, a fixture that could not be read would leave nothing worth comparing.
    ASSERT_FALSE(lf.empty());
    std::string crlf;
    for (char c : lf)
    {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    qsTempDir dir;
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("crlf.hhc")), crlf));

    wxSimpleHtmlParser fromLf, fromCrlf;
    ASSERT_TRUE(fromLf.ParseFile(qsTestData(wxT("htmlparser/contents.hhc")), wxEmptyString));
    ASSERT_TRUE(fromCrlf.ParseFile(dir.File(wxT("crlf.hhc")), wxEmptyString));
    EXPECT_EQ(qsHtmlDump(fromCrlf), qsHtmlDump(fromLf));
}

TEST(HelpContentsFile, WindowsCharsetIsFoundByTheRetryChain)
{
    // The import tries its encodings in turn; bytes of Windows-1250 are not
    // UTF-8, so the first try must fail for the second to be made.
    std::string text = qsReadBytes(qsTestData(wxT("htmlparser/contents.hhc")));
    // The quotes are part of the search, so only the whole attribute value matches. The literal is
    // split after \x8D because the "a" that follows would otherwise be read as another hex digit.
    text = Replace(text, "\"Tomatoes\"", "\"Raj\xC4\x8D""ata\"");
    text = Replace(text, "\"Plants\"", "\"Rostliny a kv\xC4\x9Btiny\"");
    qsTempDir dir;
    const wxString path = Encode(dir, text, "CP1250", wxT("czech.hhc"));
    ASSERT_FALSE(path.empty());

    wxSimpleHtmlParser parser;
    wxString used;
    {
        // The failed first try is expected, so its log messages are silenced, but only within this
        // block.
        wxLogNull quiet;
        for (const wxChar* encoding : {wxT("utf-8"), wxT("cp1250"), wxT("ISO-8859-1")})
        {
            if (parser.ParseFile(path, encoding))
            {
                used = encoding;
                break;
            }
        }
    }
    EXPECT_EQ(used, wxT("cp1250"));

    std::vector<std::string> expected = kContentsOutline;
    // Only the two replaced names differ; comparing the whole outline also shows that the failed
    // try left no nodes in the reused parser.
    expected[4] = "2 Rostliny a kv\xC4\x9Btiny|ref/plants.htm";
    expected[5] = "3 Raj\xC4\x8D""ata|ref/tomatoes.htm";
    EXPECT_EQ(ContentsOutline(parser), expected);
}

TEST(HelpKeywordFile, EachKeywordObjectKeepsItsParamsInOrder)
{
    wxSimpleHtmlParser parser;
    ASSERT_TRUE(parser.ParseFile(qsTestData(wxT("htmlparser/index.hhk")), wxEmptyString));
    // The second object holds two Name and Local pairs after its keyword, so the order of the
    // PARAMs is the only thing that tells which page belongs to which title.
    EXPECT_EQ(KeywordObjects(parser),
              (std::vector<std::string>{
                  "Name=compost ; Name=Feeding the soil ; Local=soil.htm",
                  "Name=watering ; Name=Your first bed &amp; border ; Local=first.htm#beds ; "
                  "Name=Tomatoes ; Local=ref/tomatoes.htm",
                  "Name=zucchini ; Local=ref/zucchini.htm",
              }));
}

TEST(HelpKeywordFile, IsReadInTheEncodingItIsGiven)
{
    std::string text = qsReadBytes(qsTestData(wxT("htmlparser/index.hhk")));
    text = Replace(text, "\"compost\"", "\"cr\xC3\xA8me br\xC3\xBBl\xC3\xA9""e\"");
    qsTempDir dir;
    const wxString path = Encode(dir, text, "ISO-8859-1", wxT("latin1.hhk"));
    ASSERT_FALSE(path.empty());

    wxSimpleHtmlParser parser;
    ASSERT_TRUE(parser.ParseFile(path, wxT("ISO-8859-1")));
    const std::vector<std::string> objects = KeywordObjects(parser);
    // Stops the test here if the count is wrong, since the first element is read next.
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0], "Name=cr\xC3\xA8me br\xC3\xBBl\xC3\xA9""e ; Name=Feeding the soil ; Local=soil.htm");

    // Given as UTF-8 the same bytes are refused, not read as an empty index.
    wxLogNull quiet;
    // In Latin-1 the "è" is the byte 0xE8, which in UTF-8 would need two continuation bytes, but
    // an "m" follows.
    wxSimpleHtmlParser asUtf8;
    EXPECT_FALSE(asUtf8.ParseFile(path, wxT("utf-8")));
}
