// The files a page or stylesheet uses, as the help book gathers them, and
// reading a file's bytes whole.
#include "help/heimport_page.h"
#include "help/helinks.h"

#include "support/testenv.h"

#include <gtest/gtest.h>
#include <wx/arrstr.h>
#include <wx/filename.h>

#include <string>
#include <vector>

namespace
{
// The used links of text as "value" or "style:value".
std::vector<wxString> Used(const wxString& text, bool css = false)
{
    std::vector<heUsedLink> links;
    // With css false the text is read as a page; with css true the whole text is read as a
    // stylesheet, with no tags around it.
    heFindUsedLinks(text, css, links);
    std::vector<wxString> r;
    // The prefix folds inStyle into the string, so one vector comparison checks each link's value,
    // its kind and its place in the order.
    for (const heUsedLink& link : links)
        r.push_back(link.inStyle ? wxT("style:") + link.value : link.value);
    return r;
}

// Each row compares the complete list, so a link missed, found in excess or found out of order
// fails it.
TEST(UsedLinks, FindsWhatAPageUsesInAnyCaseAndSkipsWhatItLeadsTo)
{
    struct Case
    {
        const char* what;
        const wxChar* html;
        std::vector<wxString> used;
    };
    const Case cases[] = {
        {"attributes in any case, quoted and bare",
         wxT("<IMG SRC=\"a.png\"><img Src='b.gif'><TABLE BackGround=c.jpg><Object DATA=d.svg>"),
         {wxT("a.png"), wxT("b.gif"), wxT("c.jpg"), wxT("d.svg")}},
        {"pages it leads to are not used files",
         wxT("<A HREF=\"p.htm\">x</A><area href=q.htm><IFRAME src=r.htm><frame SRC=s.htm><LINK href=t.css>"),
         {wxT("t.css")}},
        {"a comment in any case hides its tags", wxT("<!-- <img src=no.png> --><IMG src=yes.png>"),
         {wxT("yes.png")}},
        {"a script is skipped up to its end tag in another case",
         wxT("<SCRIPT src=s.js>var a = '<img src=no.png>';</Script ><img src=after.png>"),
         {wxT("s.js"), wxT("after.png")}},
        {"an unclosed script hides the rest", wxT("<script>x = '<img src=no.png>'"), {}},
        {"a style element and a style attribute are style text",
         wxT("<STYLE>p { background: URL(bg.png) } @IMPORT \"more.css\";</STYLE>"
             "<p STYLE=\"background:url('x.gif')\">"),
         {wxT("style:bg.png"), wxT("style:more.css"), wxT("style:x.gif")}},
        {"end tags, declarations and a lone < are passed over",
         wxT("<!DOCTYPE html><?xml x?>a < b </p src=no.png><br/><img/src=k.png>"), {wxT("k.png")}},
        {"a value runs to its closing quote across lines", wxT("<img src=\"a\nb.png\" alt=x>"), {wxT("a\nb.png")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Used(c.html), c.used) << c.what;

    // The commented url() must yield nothing. In the second one the blanks around the quotes are
    // dropped, while the blank inside them belongs to the name.
    EXPECT_EQ(Used(wxT("/* url(no.png) */ a { b: url( \"c d.png\" ) }"), true), std::vector<wxString>{wxT("style:c d.png")});
}

TEST(ReadFileBytes, ReadsAFileWholeAndRefusesWhatIsNoFile)
{
    qsTempDir dir;
    // Starting with old content shows that a read replaces the string rather than appending to it.
    std::string bytes = "stale";
    // The explicit length is needed because the second byte is zero: without it the string would
    // end after "a". The six bytes also cover a line end and a byte that is not valid UTF-8.
    const std::string content("a\0b\r\n\xff", 6);
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("page.htd")), content));
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("empty.htd")), std::string()));
    // The folder has the same extension as the files, so its refusal cannot come from the name.
    ASSERT_TRUE(wxFileName::Mkdir(dir.File(wxT("folder.htd"))));

    EXPECT_TRUE(heReadFileBytes(dir.File(wxT("page.htd")), bytes));
    EXPECT_EQ(bytes, content);
    EXPECT_TRUE(heReadFileBytes(dir.File(wxT("empty.htd")), bytes));
    EXPECT_EQ(bytes, "");
    // The empty file just left bytes empty; it is filled again so that the next check can see a
    // failed read clear it.
    bytes = "stale";
    EXPECT_FALSE(heReadFileBytes(dir.File(wxT("folder.htd")), bytes));
    EXPECT_EQ(bytes, "");
    EXPECT_FALSE(heReadFileBytes(dir.File(wxT("missing.htd")), bytes));
    // A file larger than one read gives all of its bytes.
    const std::string big(3 * 1024 * 1024 + 7, 'x');
    // The size is 3145735 bytes; the odd 7 keeps the end off any even block boundary, so a short
    // last block is read too.
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("big.htm")), big));
    EXPECT_TRUE(heReadFileBytes(dir.File(wxT("big.htm")), bytes));
    EXPECT_EQ(bytes.size(), big.size());
}
} // namespace

TEST(LinksToRename, FindsTheLinksThatNameTheOldOutput)
{
    const struct
    {
        const char* html;
        // The folder of the page that holds the links, which relative links start from. From
        // "teil", "../alt.htm?q=1" leads to alt.htm, and the new link must climb out again:
        // "../neu/seite.htm?q=1".
        const char* folder;
        const char* expected; // the values found, joined by "|"
    } rows[] = {
        {"<a href=\"alt.htm\">", "", "neu/seite.htm"},
        {"<a href=\"alt.htm#x\"><img src=\"ALT.htm\">", "", "neu/seite.htm#x|neu/seite.htm"},
        {"<a href=\"../alt.htm?q=1\">", "teil", "../neu/seite.htm?q=1"},
        {"<a href=\"alt.htm\">", "teil", ""},  // names teil/alt.htm
        {"<a href=\"http://x/alt.htm\"><a href=\"#alt.htm\">", "", ""},
        {"<!-- <a href=\"alt.htm\"> -->", "", ""},
        {"<a href='../alt.htm'>", "neu", "seite.htm"},
    };
    for (const auto& row : rows)
    {
        const wxString html = wxString::FromUTF8(row.html);
        std::vector<heLinkRename> renames;
        heFindLinksToRename(html, wxString::FromUTF8(row.folder), wxT("alt.htm"), wxT("neu/seite.htm"), renames);
        wxArrayString found;
        for (const heLinkRename& rename : renames)
        {
            found.Add(rename.value);
            // start and length must mark the old link within html; lowering the case admits the
            // row that writes ALT.htm.
            EXPECT_TRUE(html.Mid(rename.start, rename.length).Lower().Contains(wxT("alt.htm"))) << row.html;
        }
        // The escape character 0 makes wxJoin leave the values unaltered. A row without renames
        // joins to an empty string.
        EXPECT_EQ(wxJoin(found, wxT('|'), 0), wxString::FromUTF8(row.expected)) << row.html;
    }
    // A blank in the new name is escaped where the link escaped; "&" is a
    // character reference.
    std::vector<heLinkRename> renames;
    // The link matches only once its %20 is decoded to the blank in the old name.
    heFindLinksToRename(wxT("<a href=\"alt%20x.htm\">"), wxString(), wxT("alt x.htm"), wxT("a b&c.htm"), renames);
    // Must stop the test on failure, since the next line reads the first element.
    ASSERT_EQ(renames.size(), 1u);
    EXPECT_EQ(renames[0].value, wxT("a%20b&amp;c.htm"));
}
