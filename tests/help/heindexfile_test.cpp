/*
 * Checks how a keyword index is held in memory, written as a sitemap list and read back. Expected
 * contents are plain Keyword tables: MakeIndex turns such a table into a heIndexFile, and
 * ExpectIndex walks a loaded index against the same table, so one table can serve as both input
 * and expectation. The write tests save into a temporary directory, look at the raw bytes, then
 * load the file into a fresh index. The read tests write bytes by hand and state which entries,
 * errors and flags must result. Log and prompt captures are created before the call whose messages
 * they count.
 */
#include "help/heindexfile.h"
#include "utils/htmlparser.h"
#include "support/logcapture.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/log.h>

#include <string>
#include <vector>

namespace
{
// Returns the fixture's bytes undecoded, so a comparison also covers line ends and encoding.
std::string Golden(const char* name)
{
    return qsReadBytes(qsTestData(wxString(wxT("help/")) + name));
}

// One page of a keyword. Both strings are UTF-8 and must go through FromUTF8 before they meet a
// wxString, or accented text would be read in the locale's encoding.
struct Topic
{
    const char* title;
    const char* url;
};

// A keyword as a nested table, with sub-keywords of the same type to any depth. The defaults on
// the last two members let a row stop after its topics: {"no pages", {}} has no pages,
// sub-keywords or references.
struct Keyword
{
    const char* keyword;
    std::vector<Topic> topics;
    std::vector<Keyword> subs = {};
    std::vector<const char*> seeAlso = {};
};

// Builds the definition and its sub-keywords recursively. Pages go in through AddTarget and not
// AddURL, because AddURL refuses a second page under a title already present, while the tables
// need that case, such as "Weeding" with both weeds.htm and weeds-old.htm. The caller must hand
// the result to an index or a parent keyword, which then holds it.
heKeywordDef* MakeKeyword(const Keyword& k)
{
    heKeywordDef* def = new heKeywordDef(wxString::FromUTF8(k.keyword));
    for (const Topic& t : k.topics)
        def->AddTarget(wxString::FromUTF8(t.title), wxString::FromUTF8(t.url));
    for (const Keyword& sub : k.subs)
        def->AddSubKeyword(MakeKeyword(sub));
    for (const char* other : k.seeAlso)
        def->GetSeeAlso().Add(wxString::FromUTF8(other));
    return def;
}

heIndexFile MakeIndex(const std::vector<Keyword>& keywords)
{
    heIndexFile index;
    for (const Keyword& k : keywords)
        index.AddKeyword(MakeKeyword(k));
    return index;
}

// Compares two lists position by position and descends into sub-keywords, so order counts at each
// level. A failed ASSERT leaves just the current call: a mismatch in a sub-list is recorded, and
// the level above still goes on to check its own pages. The size checks come before the loops
// because those index both sides with one counter.
void ExpectKeywords(const std::vector<Keyword>& expected, const std::vector<const heKeywordDef*>& defs,
                    const char* what)
{
    ASSERT_EQ(expected.size(), defs.size()) << what;
    for (size_t i = 0; i < expected.size(); i++)
    {
        const heKeywordDef* def = defs[i];
        EXPECT_EQ(wxString::FromUTF8(expected[i].keyword), def->GetKeyword()) << what;
        ASSERT_EQ(expected[i].seeAlso.size(), def->GetSeeAlso().GetCount()) << what;
        for (size_t s = 0; s < expected[i].seeAlso.size(); s++)
            EXPECT_EQ(wxString::FromUTF8(expected[i].seeAlso[s]), def->GetSeeAlso()[s]) << what;
        // Copies the children into a vector of const pointers, the parameter type of this
        // function, so the same check can run one level down.
        ExpectKeywords(expected[i].subs,
                       std::vector<const heKeywordDef*>(def->GetSubKeywords().begin(), def->GetSubKeywords().end()),
                       what);
        ASSERT_EQ(expected[i].topics.size(), def->GetTitles().GetCount())
            << what << ": " << expected[i].keyword;
        // Titles and URLs are parallel arrays in which entry t of each describes one page. Their
        // lengths must agree before the loop reads both with the same t.
        ASSERT_EQ(def->GetTitles().GetCount(), def->GetURLs().GetCount()) << what;
        for (size_t t = 0; t < expected[i].topics.size(); t++)
        {
            EXPECT_EQ(wxString::FromUTF8(expected[i].topics[t].title), def->GetTitles()[t]) << what;
            EXPECT_EQ(wxString::FromUTF8(expected[i].topics[t].url), def->GetURLs()[t]) << what;
        }
    }
}

// Gathers the top-level keywords in index order and leaves the sub-keywords to the recursion in
// ExpectKeywords.
void ExpectIndex(const std::vector<Keyword>& expected, const heIndexFile& index, const char* what)
{
    std::vector<const heKeywordDef*> defs;
    for (size_t i = 0; i < index.GetKeywordCount(); i++)
        defs.push_back(index.GetKeyword(i));
    ExpectKeywords(expected, defs, what);
}

// What the real-form fixture holds: sub-keywords, a "See Also" and two pages
// under one title.
const std::vector<Keyword> kMsForm = {
    {"beds",
     {{"beds", "beds.htm"}},
     {{"raised beds", {{"raised beds", "beds.htm#raised"}}},
      {"sunken beds", {{"Dry gardens", "dry.htm"}, {"Beds & borders", "beds.htm#sunken"}}}}},
    {"compost", {}, {}, {"mulch"}},
    {"mulch", {{"mulch", "mulch.htm"}}},
    {"weeds", {{"Weeding", "weeds.htm"}, {"Weeding", "weeds-old.htm"}}},
};
} // namespace

// AddURL compares titles with regard to case: the second "Weeding" is refused and the first URL
// stays, while "weeding" is accepted as a new title. That leaves two URLs.
TEST(KeywordDef, TitlesAreUniqueAndCopiesCompareEqual)
{
    heKeywordDef def(wxT("weeds"));
    EXPECT_TRUE(def.AddURL(wxT("Weeding"), wxT("weeds.htm")));
    EXPECT_FALSE(def.AddURL(wxT("Weeding"), wxT("other.htm")));
    EXPECT_TRUE(def.AddURL(wxT("weeding"), wxT("lower.htm")));
    ASSERT_EQ(2u, def.GetURLs().GetCount());
    EXPECT_EQ(wxT("weeds.htm"), def.GetURLs()[0]);

    heKeywordDef copy(def);
    EXPECT_TRUE(copy == def);
    heKeywordDef assigned(wxT("other"));
    assigned = def;
    EXPECT_TRUE(assigned == def);

    // Editing a copy must not reach the definition it came from. If the two shared their URL
    // array, this change would appear in both and they would still compare equal.
    assigned.GetURLs()[1] = wxT("changed.htm");
    EXPECT_FALSE(assigned == def);
    copy.SetKeyword(wxT("Weeds"));
    EXPECT_FALSE(copy == def);
}

TEST(IndexFile, FindsKeywordsWithoutRegardToCase)
{
    heIndexFile index = MakeIndex({{"HELP", {}}, {"help", {}}, {"Index", {}}});
    // Two keywords match "help" when case is ignored, and the first in index order must be
    // returned, although the second matches exactly.
    EXPECT_EQ(index.GetKeyword(0), index.FindKeyword(wxT("help")));
    EXPECT_EQ(index.GetKeyword(2), index.FindKeyword(wxT("INDEX")));
    EXPECT_EQ(nullptr, index.FindKeyword(wxT("helps")));
    EXPECT_EQ(nullptr, index.GetKeyword(3));

    heKeywordDef* first = index.GetKeyword(0);
    // Removing takes the keyword out of the index without destroying it, so the caller deletes it.
    // The rest move up: the former keyword 1 is now keyword 0, and the search for "HELP" finds it
    // with its own lower-case spelling.
    EXPECT_TRUE(index.RemoveKeyword(first));
    delete first;
    EXPECT_EQ(index.GetKeyword(0), index.FindKeyword(wxT("HELP")));
    EXPECT_EQ(wxT("help"), index.FindKeyword(wxT("HELP"))->GetKeyword());
}

TEST(IndexFile, CopyAssignmentAndEquality)
{
    heIndexFile source = MakeIndex(kMsForm);
    // The source is marked modified to show that neither copying nor assignment carries the flag
    // over.
    source.SetModified(true);

    heIndexFile copied(source);
    heIndexFile assigned = MakeIndex({{"old", {}}});
    assigned = source;
    for (heIndexFile* index : {&copied, &assigned})
    {
        EXPECT_FALSE(index->GetModified());
        EXPECT_TRUE(*index == source);
        // The pointers must differ, as each index needs definitions of its own. Sharing them would
        // let a removal and delete through one index leave the other with a dangling pointer.
        EXPECT_NE(source.GetKeyword(0), index->GetKeyword(0));
        ExpectIndex(kMsForm, *index, "copy");
    }

    struct Case
    {
        const char* what;
        std::vector<Keyword> keywords;
        bool equal;
    };
    // Equality of indexes ignores the order of top-level keywords but not their case, their URLs
    // or their number: {b, a} equals {a, b}, while "A" does not equal "a". This is stricter than
    // FindKeyword, which ignores case.
    const heIndexFile two = MakeIndex({{"a", {{"A", "a.htm"}}}, {"b", {}}});
    const Case cases[] = {
        {"other order", {{"b", {}}, {"a", {{"A", "a.htm"}}}}, true},
        {"url differs", {{"a", {{"A", "b.htm"}}}, {"b", {}}}, false},
        {"one more", {{"a", {{"A", "a.htm"}}}, {"b", {}}, {"c", {}}}, false},
        {"keyword case differs", {{"A", {{"A", "a.htm"}}}, {"b", {}}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.equal, MakeIndex(c.keywords) == two) << c.what;
}

TEST(IndexFileWrite, WritesTheGoldenFiles)
{
    struct Case
    {
        const char* golden;
        std::vector<Keyword> keywords;
    };
    const Case cases[] = {
        {"index_one_title.hhk",
         {{"compost", {{"compost", "soil.htm"}}}, {"mulch", {{"Feeding the soil", "soil.htm#mulch"}}}}},
        {"index_two_titles.hhk",
         {{"watering", {{"Your first bed & border", "first.htm"}, {"Tomatoes", "ref/tomatoes.htm"}}}}},
    };
    qsTempDir dir;
    for (const Case& c : cases)
    {
        heIndexFile index = MakeIndex(c.keywords);
        // Sets the flag first, so that finding it false after the save proves that SaveFile
        // cleared it.
        index.SetModified(true);
        const wxString path = dir.File(wxT("guide.hhk"));
        ASSERT_TRUE(index.SaveFile(path, wxT("utf-8"), 0)) << c.golden;
        EXPECT_FALSE(index.GetModified());
        EXPECT_EQ(Golden(c.golden), qsReadBytes(path)) << c.golden;
        // A successful save must leave no temporary file next to the index.
        EXPECT_FALSE(wxFileName::FileExists(path + wxT(".tmp")));

        // Besides matching the golden bytes, the file has to load into the same keywords, which
        // ties the writer's form to the reader's rules.
        heIndexFile reread;
        EXPECT_TRUE(reread.LoadFile(path, wxT("utf-8")));
        ExpectIndex(c.keywords, reread, c.golden);
    }
}

TEST(IndexFileRead, ReadsTheRealSitemapForm)
{
    heIndexFile index;
    EXPECT_TRUE(index.LoadFile(qsTestData(wxT("help/ms_form.hhk")), wxT("utf-8")));
    EXPECT_FALSE(index.GetLoadFailed());
    ExpectIndex(kMsForm, index, "fixture");

    // The same file as such tools usually leave it: CR LF line ends and a
    // Windows code page, here with accents.
    qsTempDir dir;
    std::string text = Golden("ms_form.hhk");
    std::string crlf;
    // Puts a CR before each LF, so "a\nb" becomes "a\r\nb". The fixture's own text is kept
    // otherwise.
    for (char ch : text)
    {
        if (ch == '\n')
            crlf += '\r';
        crlf += ch;
    }
    const std::string from = "value=\"compost\"";
    crlf.replace(crlf.find(from), from.size(), "value=\"compost \xc3\xa0 la cr\xc3\xa8me\"");
    const wxString utf8Path = dir.File(wxT("utf8.hhk"));
    const wxString cp1252Path = dir.File(wxT("cp1252.hhk"));
    ASSERT_TRUE(qsWriteBytes(utf8Path, crlf));
    // The conversion is done by the external iconv program, which must be installed, so the input
    // does not come from the same conversion code that the reader uses. The two bytes C3 A0 for
    // the first accented letter become the single byte E0.
    std::string converted;
    ASSERT_EQ(0, qsRunProgram({"iconv", "-f", "UTF-8", "-t", "WINDOWS-1252",
                               std::string(utf8Path.utf8_str())}, &converted));
    ASSERT_TRUE(qsWriteBytes(cp1252Path, converted));

    heIndexFile windows;
    EXPECT_TRUE(windows.LoadFile(cp1252Path, wxT("windows-1252")));
    // The expectation is the fixture's table with one keyword renamed. Anything else that changed
    // through the line ends or the code page would show up as a difference.
    std::vector<Keyword> expected = kMsForm;
    expected[1].keyword = "compost \xc3\xa0 la cr\xc3\xa8me";
    ExpectIndex(expected, windows, "windows-1252 with CR LF");
}

// Each row is a list body that is wrapped in HTML, BODY and an outer UL before loading, so a UL
// inside a row is already a nested list.
TEST(IndexFileRead, OddEntriesFollowTheReadingRules)
{
    struct Case
    {
        const char* what;
        const char* list;
        std::vector<Keyword> keywords;
    };
    // In an entry the first Name gives the keyword and a later Name the title for the Local values
    // after it. The first row thus yields k with (T, 1.htm) and (T, 2.htm), and the repeated pair
    // adds nothing. With no title of its own, a page takes the keyword as title. In the nested
    // row, the list before any entry puts "first" on the outer level, and the doubled UL adds no
    // level, so b sits directly under a.
    const Case cases[] = {
        {"two Local under one title are two pages, the same pair twice is one",
         "<LI><OBJECT><param name=\"Name\" value=\"k\"><param name=\"Name\" value=\"T\">"
         "<param name=\"Local\" value=\"1.htm\"><param name=\"Local\" value=\"2.htm\">"
         "<param name=\"Name\" value=\"T\"><param name=\"Local\" value=\"1.htm\"></OBJECT>",
         {{"k", {{"T", "1.htm"}, {"T", "2.htm"}}}}},
        {"Keyword names the keyword as Name does; See Also is kept",
         "<LI><OBJECT><param name=\"Keyword\" value=\"k\"><param name=\"Local\" value=\"k.htm\"></OBJECT>"
         "<LI><OBJECT><param name=\"keyword\" value=\"see\"><param name=\"See Also\" value=\"k\"></OBJECT>"
         "<LI><OBJECT><param name=\"Keyword\" value=\"many\"><param name=\"Name\" value=\"[0] a\">"
         "<param name=\"Local\" value=\"a.htm\"><param name=\"Name\" value=\"[1] b\">"
         "<param name=\"Local\" value=\"b.htm\"></OBJECT>",
         {{"k", {{"k", "k.htm"}}}, {"see", {}, {}, {"k"}}, {"many", {{"[0] a", "a.htm"}, {"[1] b", "b.htm"}}}}},
        {"Local before Name joins the keyword",
         "<LI><OBJECT><param name=\"local\" value=\"l.htm\"><param name=\"NAME\" value=\"k\"></OBJECT>",
         {{"k", {{"k", "l.htm"}}}}},
        {"a nested list holds the sub-keywords of the entry before it",
         "<UL><LI><OBJECT><param name=\"Name\" value=\"first\"></OBJECT></UL>"
         "<LI><OBJECT><param name=\"Name\" value=\"a\"></OBJECT><UL><UL>"
         "<LI><OBJECT><param name=\"Name\" value=\"b\"></OBJECT><UL>"
         "<LI><OBJECT><param name=\"Name\" value=\"b1\"></OBJECT></UL></UL></UL>"
         "<LI><OBJECT><param name=\"Name\" value=\"c\"></OBJECT>",
         {{"first", {}}, {"a", {}, {{"b", {}, {{"b1", {}}}}}}, {"c", {}}}},
        {"a parameter without a name is passed over",
         "<LI><OBJECT><param name=\"Name\" value=\"k\"><param value=\"v\">"
         "<param name=\"Local\" value=\"\"></OBJECT>",
         {{"k", {{"k", ""}}}}},
        {"entry without Name is dropped",
         "<LI><OBJECT><param name=\"Local\" value=\"x.htm\"></OBJECT>"
         "<LI><OBJECT><param name=\"Name\" value=\"y\"></OBJECT>",
         {{"y", {}}}},
        {"character references are decoded, references to no character stay as written",
         "<LI><OBJECT><param name=\"Name\" value=\"&lt;b&gt; &quot;q&quot; &#233;&#xE8; &nbsp; "
         "&#x110000; &#1114112; &#xD800;\"></OBJECT>",
         {{"<b> \"q\" \xc3\xa9\xc3\xa8 &nbsp; &#x110000; &#1114112; &#xD800;", {}}}},
    };
    qsTempDir dir;
    const wxString path = dir.File(wxT("odd.hhk"));
    for (const Case& c : cases)
    {
        ASSERT_TRUE(qsWriteBytes(path, std::string("<HTML><BODY>\n<UL>\n") + c.list +
                                           "\n</UL>\n</BODY></HTML>\n"));
        heIndexFile index;
        // Odd entries are not errors: the load succeeds for each row, and what cannot be used is
        // left out.
        EXPECT_TRUE(index.LoadFile(path, wxT("utf-8")));
        ExpectIndex(c.keywords, index, c.what);
    }
}

TEST(IndexFileWrite, RoundTripKeepsTitlesAccentsAndMarkup)
{
    // The values include characters that markup gives a meaning, and texts that already look like
    // references. A keyword spelled "&amp;" must return as those five characters, which needs its
    // ampersand escaped on writing and decoded exactly once on reading. "nested" adds two levels
    // of sub-keywords, two pages under one title and references to other keywords.
    const std::vector<Keyword> keywords = {
        {"compost", {{"Feeding the soil", "soil.htm"}}},
        {"mulch", {{"mulch", "mulch.htm"}}},
        {"short", {{"short", "a\"b&c<d.htm#x"}}},
        {"&#x110000; &#xD800; &amp;", {{"&#x110000;", "big.htm"}}},
        {"nested", {{"nested", "n.htm"}},
         {{"sub", {{"Sub page", "s.htm"}, {"Sub page", "t.htm"}}, {{"deeper", {}, {}, {"mulch"}}}}},
         {"compost", "mulch"}},
        {"\"quoted\" <b> & co", {{"Tips & \"tricks\" <i>", "tips.htm?a=1&b=2"}}},
        {"cr\xc3\xa8me", {{"caf\xc3\xa9", "cafe.htm"}, {"na\xc3\xafve", "naive.htm"}}},
        {"no pages", {}},
    };
    qsTempDir dir;
    const wxString path = dir.File(wxT("guide.hhk"));
    for (const char* encoding : {"utf-8", "iso-8859-1", "windows-1252"})
    {
        heIndexFile index = MakeIndex(keywords);
        // Created inside the loop, so errors are counted for each encoding on its own. Every
        // character in the table exists in all three encodings, so no save has reason to complain.
        qsLogCapture log;
        ASSERT_TRUE(index.SaveFile(path, encoding, 0)) << encoding;
        EXPECT_TRUE(log.errors.empty()) << encoding;
        heIndexFile reread;
        EXPECT_TRUE(reread.LoadFile(path, encoding));
        ExpectIndex(keywords, reread, encoding);
        EXPECT_TRUE(reread == index) << encoding;
    }
    // The Latin-1 file holds the accents as single bytes.
    heIndexFile latin = MakeIndex(keywords);
    ASSERT_TRUE(latin.SaveFile(path, wxT("iso-8859-1"), 0));
    // In Latin-1 the accented letter is the one byte E8. Had the writer used UTF-8 or a numeric
    // reference, the search would fail even though the text could still be read back.
    EXPECT_NE(std::string::npos, qsReadBytes(path).find("VALUE=\"cr\xe8me\""));
}

TEST(IndexFileWrite, FontCarriesTheCharsetAndAnUnknownEncodingFallsBackToUtf8)
{
    qsTempDir dir;
    const wxString path = dir.File(wxT("guide.hhk"));
    heIndexFile index = MakeIndex({{"euro \xe2\x82\xac", {}}});

    {
        // The inner scope ends this capture before the next save, whose single expected error is
        // then counted alone.
        qsLogCapture log;
        ASSERT_TRUE(index.SaveFile(path, wxT("utf-8"), 0));
        EXPECT_TRUE(log.errors.empty());
    }
    std::string bytes = qsReadBytes(path);
    EXPECT_NE(std::string::npos, bytes.find("value=\"MS Sans Serif,8,0\""));
    EXPECT_NE(std::string::npos, bytes.find("euro \xe2\x82\xac"));

    {
        qsLogCapture log;
        // The charset number 204 goes into the font value even though the text encoding falls
        // back, so "8,0" from the first save becomes "8,204" here. The two arguments act
        // independently.
        ASSERT_TRUE(index.SaveFile(path, wxT("x-no-such-charset"), 204));
        ASSERT_EQ(1u, log.errors.size());
        EXPECT_EQ(wxT("Sorry, could not convert text in the HHK file to x-no-such-charset. Writing in UTF-8 "
                      "instead."),
                  log.errors[0]);
    }
    bytes = qsReadBytes(path);
    EXPECT_NE(std::string::npos, bytes.find("value=\"MS Sans Serif,8,204\""));
    EXPECT_NE(std::string::npos, bytes.find("euro \xe2\x82\xac"));
    EXPECT_NE(std::string::npos, bytes.find("charset=utf-8\""));
    // The file must not start with a byte order mark. Its encoding is announced by the charset
    // declaration checked just above.
    EXPECT_NE(0, bytes.compare(0, 3, "\xef\xbb\xbf"));

    // The file says what it is written in, whatever the reader expected.
    heIndexFile reread;
    EXPECT_TRUE(reread.LoadFile(path, wxT("iso-8859-1")));
    ExpectIndex({{"euro \xe2\x82\xac", {}}}, reread, "UTF-8 fallback read as declared");
}

// Each row saves with one code page name and checks the declared name, the stored characters and
// the reading back. The name passed in and the name declared can differ: cp932 is declared as
// shift_jis and cp936 as gb2312.
TEST(IndexFileWrite, EachCodePageHoldsItsScriptAndReferencesWhatItCannotHold)
{
    const struct
    {
        const char* codePage;
        const char* declared;
        const char* keyword;
        const char* title;
        bool held; // every character in the code page itself
    } cases[] = {
        {"cp1252", "windows-1252", "Schl\xc3\xbcssel \xe2\x80\x9e" "Bier\xe2\x80\x9c \xe2\x80\x93 5 \xe2\x82\xac",
         "Gr\xc3\xb6\xc3\x9f" "e \xe2\x80\xa6 \xe2\x84\xa2 \xe2\x80\x99s", true},
        {"iso-8859-1", "iso-8859-1", "caf\xc3\xa9 \xe2\x80\x9cq\xe2\x80\x9d", "na\xc3\xafve", false},
        {"cp1250", "windows-1250", "P\xc5\x99\xc3\xadli\xc5\xa1 \xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd",
         "\xc4\x8c" "e\xc5\xa1tina", true},
        {"cp1251", "windows-1251", "\xd0\xa1\xd0\xbf\xd1\x80\xd0\xb0\xd0\xb2\xd0\xba\xd0\xb0",
         "\xd0\x9a\xd0\xbb\xd1\x8e\xd1\x87", true},
        {"cp1253", "windows-1253", "\xce\x92\xce\xbf\xce\xae\xce\xb8\xce\xb5\xce\xb9\xce\xb1",
         "\xce\xbb\xce\xad\xce\xbe\xce\xb7", true},
        {"cp932", "shift_jis", "\xe3\x83\x98\xe3\x83\xab\xe3\x83\x97", "\xe3\x82\xad\xe3\x83\xbc", true},
        {"cp936", "gb2312", "\xe5\xb8\xae\xe5\x8a\xa9\xe6\x89\x8b\xe5\x86\x8c",
         "\xe5\x85\xb3\xe9\x94\xae\xe8\xaf\x8d", true},
        {"cp949", "ks_c_5601-1987", "\xeb\x8f\x84\xec\x9b\x80\xeb\xa7\x90", "\xed\x82\xa4", true},
        {"cp950", "big5", "\xe8\xaa\xaa\xe6\x98\x8e\xe6\x89\x8b\xe5\x86\x8a",
         "\xe9\x97\x9c\xe9\x8d\xb5\xe5\xad\x97", true},
        // Chinese and Cyrillic in a German book.
        {"cp1252", "windows-1252", "\xe5\xb8\xae\xe5\x8a\xa9 in Gr\xc3\xb6\xc3\x9f" "e",
         "\xd0\x9a\xd0\xbb\xd1\x8e\xd1\x87", false},
    };
    qsTempDir dir;
    const wxString path = dir.File(wxT("guide.hhk"));
    for (const auto& c : cases)
    {
        // Two rows use cp1252, so the trace adds the keyword to tell them apart when a check
        // fails.
        SCOPED_TRACE(std::string(c.codePage) + " " + c.keyword);
        const std::vector<Keyword> keywords = {
            {c.keyword, {{c.title, "p.htm"}, {c.keyword, "q.htm#a"}}}};
        heIndexFile index = MakeIndex(keywords);
        qsLogCapture log;
        ASSERT_TRUE(index.SaveFile(path, wxString(c.codePage), 0));
        // A character that the code page lacks is not an error, unlike an unknown encoding: it is
        // written as a reference and the save stays silent.
        EXPECT_TRUE(log.errors.empty());

        const std::string bytes = qsReadBytes(path);
        EXPECT_NE(std::string::npos,
                  bytes.find(std::string("content=\"text/html; charset=") + c.declared + "\""));
        // Numeric references must appear exactly when the row has a character outside the code
        // page. In the iso-8859-1 row the accented letters fit, but the curly quotes do not, so
        // held is false and "&#" must be found.
        EXPECT_EQ(!c.held, bytes.find("&#") != std::string::npos);
        wxLogNull quiet;
        // Decodes the bytes with the code page and then resolves references, so the two searches
        // below work for both kinds of row, whether a character was stored as bytes or as a
        // reference.
        const wxString text = heUnescapeSitemapValue(wxString(bytes.data(), wxCSConv(c.codePage), bytes.size()));
        EXPECT_NE(wxNOT_FOUND, text.Find(wxString::FromUTF8(c.keyword)));
        EXPECT_NE(wxNOT_FOUND, text.Find(wxString::FromUTF8(c.title)));

        // Read back as declared, whatever the project's own encoding says.
        heIndexFile reread;
        // The argument says utf-8 for each row although none was saved that way. The declaration
        // in the file has to win, or these bytes would be misread or rejected.
        EXPECT_TRUE(reread.LoadFile(path, wxT("utf-8")));
        ExpectIndex(keywords, reread, c.codePage);
    }
}

TEST(IndexFileWrite, TheBookFormHasAnEntryPerPageAndFileNamesAsReferences)
{
    // Keywords of one page each are written as in the index file.
    const heIndexFile single =
        MakeIndex({{"compost", {{"compost", "soil.htm"}}}, {"mulch", {{"Feeding the soil", "soil.htm#mulch"}}}});
    // With one page per keyword there is nothing to split, and with plain ASCII file names nothing
    // to write as a reference, so both forms give identical text.
    EXPECT_EQ(single.GetFileText(0), single.GetBookFileText(0));

    const heIndexFile several = MakeIndex({
        {"scenes",
         {{"Night", "n.htm"}, {"scenes", "gr\xc3\xb6\xc3\x9f" "e.htm"}, {"Rain", "\xe5\xb8\xae.htm#a"}},
         {{"sub", {{"A", "a.htm"}, {"B", "b.htm"}}}},
         {"streams"}},
    });
    const wxString text = several.GetBookFileText(0);
    // Accented and Chinese file names must have become references, which makes the text
    // independent of the encoding it is later stored in.
    EXPECT_TRUE(text.IsAscii()) << text;
    qsTempDir dir;
    const wxString path = dir.File(wxT("book.hhk"));
    ASSERT_TRUE(qsWriteBytes(path, std::string(text.utf8_str())));
    heIndexFile reread;
    ASSERT_TRUE(reread.LoadFile(path, wxT("utf-8")));
    // Three pages make three entries named "scenes", in page order. The See Also goes with the
    // first entry and the sub-keywords with the last, so neither is repeated. The split applies
    // below as well: "sub" with two pages becomes two entries under the last "scenes".
    ExpectIndex({{"scenes", {{"Night", "n.htm"}}, {}, {"streams"}},
                 {"scenes", {{"scenes", "gr\xc3\xb6\xc3\x9f" "e.htm"}}},
                 {"scenes", {{"Rain", "\xe5\xb8\xae.htm#a"}}, {{"sub", {{"A", "a.htm"}}}, {"sub", {{"B", "b.htm"}}}}}},
                reread, "book form");
}

TEST(IndexFileRead, UnreadableFileIsReportedAndNeverOverwrittenByAnEmptyIndex)
{
    qsTempDir dir;
    struct Case
    {
        const char* what;
        std::string bytes;
        bool failed;
    };
    // A file counts as unreadable when its bytes do not decode or when it has text but no list. An
    // empty file and a list without entries are valid empty indexes.
    const Case cases[] = {
        {"not UTF-8 at all", "<UL><LI><OBJECT><param name=\"Name\" value=\"\xff\xfe\"></UL>", true},
        {"no list in it", "just some notes, not an index", true},
        {"empty file", "", false},
        {"list without entries", "<HTML><BODY><UL>\n</UL></BODY></HTML>", false},
    };
    const wxString path = dir.File(wxT("guide.hhk"));
    for (const Case& c : cases)
    {
        ASSERT_TRUE(qsWriteBytes(path, c.bytes));
        // Starts with a keyword in place, to show that loading discards the old contents even when
        // the file cannot be read.
        heIndexFile index = MakeIndex({{"stale", {}}});
        qsLogCapture log;
        // LoadFile returns true for the unreadable files too. Callers learn of the failure from
        // GetLoadFailed and the one logged error, not from the result.
        EXPECT_TRUE(index.LoadFile(path, wxT("utf-8"))) << c.what;
        EXPECT_EQ(0u, index.GetKeywordCount()) << c.what;
        EXPECT_EQ(c.failed, index.GetLoadFailed()) << c.what;
        EXPECT_EQ(c.failed ? 1u : 0u, log.errors.size()) << c.what;

        // After a failed load SaveFile must refuse. The index in memory is empty then, and writing
        // it would replace content that could not be read. After a valid empty load saving is
        // allowed.
        EXPECT_EQ(!c.failed, index.SaveFile(path, wxT("utf-8"), 0)) << c.what;
        if (c.failed)
        {
            EXPECT_EQ(c.bytes, qsReadBytes(path)) << c.what;
        }
    }

    // A missing file is simply an empty index.
    heIndexFile index;
    qsLogCapture log;
    EXPECT_TRUE(index.LoadFile(dir.File(wxT("none.hhk")), wxT("utf-8")));
    EXPECT_FALSE(index.GetLoadFailed());
    EXPECT_TRUE(log.errors.empty());
}

TEST(IndexFileWrite, FileThatCannotBeCreatedIsReportedAndKeepsTheModifiedFlag)
{
    qsTempDir dir;
    // The directory "missing" is not created, so the file cannot be opened for writing.
    const wxString path = dir.File(wxT("missing/guide.hhk"));
    heIndexFile index = MakeIndex({{"a", {}}});
    index.SetModified(true);
    qsScriptedPrompter prompter;
    // The answer is queued before the save, because SaveFile reports this failure by a message box
    // and not through the log.
    prompter.Answer(wxOK);
    EXPECT_FALSE(index.SaveFile(path, wxT("utf-8"), 0));
    // The flag must survive a failed save, or the unsaved changes would pass for written ones.
    EXPECT_TRUE(index.GetModified());
    ASSERT_EQ(1u, prompter.Asked().size());
    EXPECT_EQ(wxT("Sorry, could not open ") + path, prompter.Asked()[0].message);
    EXPECT_EQ(wxT("File Export Problem"), prompter.Asked()[0].caption);
    EXPECT_TRUE(prompter.Asked()[0].style & wxICON_EXCLAMATION);
}

TEST(IndexFile, AddAllTitlesMakesOneKeywordPerPage)
{
    heIndexFile index;
    wxArrayString titles, urls;
    titles.Add(wxT("Intro"));
    urls.Add(wxT("doc-1.htm"));
    titles.Add(wxT("Intro"));
    urls.Add(wxT("guide/doc-2.htm"));
    // Titles and URLs are matched by position. The same title twice gives two keywords with a page
    // each; they are not merged into one keyword with two pages.
    index.AddAllTitles(titles, urls);
    EXPECT_TRUE(index.GetModified());
    ExpectIndex({{"Intro", {{"Intro", "doc-1.htm"}}}, {"Intro", {{"Intro", "guide/doc-2.htm"}}}},
                index, "all titles");
}

TEST(IndexFileRead, DeepNestingIsReadWithoutExhaustingTheStack)
{
    // Far deeper than any index; past the bound the entries join the level
    // they are in.
    const int depth = 30000;
    // Builds "top", then 30000 lists nested in one another with one entry each, closes them all
    // and adds "after" to the outermost list.
    std::string text = "<HTML><BODY><UL><LI><OBJECT><param name=\"Name\" value=\"top\"></OBJECT>";
    for (int i = 0; i < depth; i++)
        text += "<UL><LI><OBJECT><param name=\"Name\" value=\"k\"></OBJECT>";
    for (int i = 0; i < depth; i++)
        text += "</UL>";
    text += "<LI><OBJECT><param name=\"Name\" value=\"after\"></OBJECT></UL></BODY></HTML>";
    qsTempDir dir;
    const wxString path = dir.File(wxT("deep.hhk"));
    ASSERT_TRUE(qsWriteBytes(path, text));

    heIndexFile index;
    EXPECT_TRUE(index.LoadFile(path, wxT("utf-8")));
    ASSERT_GE(index.GetKeywordCount(), 1u);
    EXPECT_EQ(wxT("top"), index.GetKeyword(0)->GetKeyword());
    size_t keywords = 0;
    index.ForEachKeyword([&](heKeywordDef&) { keywords++; });
    // No entry may be lost at the bound: 30000 nested ones plus "top" and "after" make 30002.
    EXPECT_EQ(size_t(depth) + 2, keywords);
    // "after" must land on the top level again. For that the reader has to pair the closing tags
    // with the lists beyond the bound too; otherwise they would close outer levels too early.
    ASSERT_EQ(2u, index.GetKeywordCount());
    EXPECT_EQ(wxT("after"), index.GetKeyword(1)->GetKeyword());
    int deepest = 0;
    // Follows the first child of each level. As each nested list begins with its one entry, this
    // chain is the deepest in the tree, and a loop measures it without recursion.
    for (const heKeywordDef* def = index.GetKeyword(0); !def->GetSubKeywords().empty();
         def = def->GetSubKeywords().front())
        deepest++;
    EXPECT_LT(deepest, heMAX_SITEMAP_DEPTH);

    // Written and read again, the index is the same.
    ASSERT_TRUE(index.SaveFile(path, wxT("utf-8"), 0));
    heIndexFile reread;
    EXPECT_TRUE(reread.LoadFile(path, wxT("utf-8")));
    EXPECT_TRUE(reread == index);
}

// Runs each input through both ways of reading and compares the results. The rows concentrate on
// places where streaming could differ: line ends, a byte order mark, text and comments between
// tags, and files that stop inside a parameter or with lists still open.
TEST(IndexFileRead, ReadingAsTheNodesComeAgreesWithTheWholeNodeList)
{
    // LoadFile hands each node over as the parser makes it; the reference
    // here parses the whole file into a node list first and walks that.
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* encoding;     // as the project names it
        const char* decodedAs;    // what the file is read as
        bool failed;
    };
    const std::string entry = "<LI> <OBJECT type=\"text/sitemap\">\n"
                              "  <param name=\"Name\" value=\"k\">\n"
                              "  <param name=\"Local\" value=\"k.htm\">\n"
                              "  </OBJECT>\n";
    const Case cases[] = {
        {"CR LF and lone CR line ends", "<HTML>\r\n<UL>\r" + entry + "\r\n</UL>\r\n", "utf-8",
         "utf-8", false},
        {"a byte order mark", "\xEF\xBB\xBF<UL>" + entry + "</UL>", "utf-8", "utf-8", false},
        {"Latin-1 bytes", "<UL><LI><OBJECT><param name=\"Name\" value=\"caf\xE9\"></OBJECT></UL>",
         "iso-8859-1", "iso-8859-1", false},
        {"UTF-8 bytes in a file named Latin-1",
         "<UL><LI><OBJECT><param name=\"Name\" value=\"caf\xC3\xA9\"></OBJECT></UL>", "iso-8859-1",
         "utf-8", false},
        {"entities, comments and text between the nodes",
         "<UL>&amp; text <!-- <LI> --><LI>&nbsp;<OBJECT>x<param name=\"Name\" value=\"a&amp;b\">"
         "&lt;<param name=\"See Also\" value=\"c\"></OBJECT></UL>",
         "utf-8", "utf-8", false},
        {"empty-element parameters end the entry at their close node",
         "<UL><LI><OBJECT><param name=\"Name\" value=\"a\"/><param name=\"Local\" value=\"a.htm\"/>"
         "</OBJECT><LI><OBJECT><PARAM NAME=\"name\" VALUE=\"b\"></OBJECT></UL>",
         "utf-8", "utf-8", false},
        {"a close list before the first open list", "</UL>" + entry + "<UL>" + entry + "</UL>",
         "utf-8", "utf-8", false},
        {"empty and unnamed values",
         "<UL><LI><OBJECT><param name=\"Name\" value=\"\"><param value=\"v\"><param name=\"Name\">"
         "<param name=\"Local\" value=\"\"></OBJECT><LI><OBJECT><param name=\"Name\" value=\" \">"
         "</OBJECT></UL>",
         "utf-8", "utf-8", false},
        {"cut in the middle of a parameter",
         "<UL>" + entry + "<LI><OBJECT><param name=\"Name\" value=\"cut\"><param name=\"Local\" va",
         "utf-8", "utf-8", false},
        {"cut right after the list opens", "<HTML><BODY><UL>", "utf-8", "utf-8", false},
        {"nested lists left open at the end",
         "<UL>" + entry + "<UL>" + entry + "<UL><UL>" + entry, "utf-8", "utf-8", false},
        {"no list at all", "<HTML><BODY>" + entry + "</BODY></HTML>", "utf-8", "utf-8", true},
    };
    qsTempDir dir;
    const wxString path = dir.File(wxT("index.hhk"));
    for (const Case& c : cases)
    {
        ASSERT_TRUE(qsWriteBytes(path, c.bytes));
        heIndexFile streamed;
        {
            // Silences the error logged for the row without a list; that failure is checked
            // through GetLoadFailed instead.
            wxLogNull quiet;
            EXPECT_TRUE(streamed.LoadFile(path, wxString::FromUTF8(c.encoding))) << c.what;
        }
        EXPECT_EQ(c.failed, streamed.GetLoadFailed()) << c.what;

        wxSimpleHtmlParser parser;
        // The reference parser is told the encoding that LoadFile is expected to settle on. For
        // UTF-8 bytes in a file named Latin-1 that is utf-8, so both sides see the same
        // characters.
        ASSERT_TRUE(parser.ParseFile(path, wxString::FromUTF8(c.decodedAs))) << c.what;
        wxSimpleHtmlTag* first = parser.GetTopLevelTag()->GetChildren();
        // The first node is tested by itself before FindTag is asked, since a file may begin
        // directly with the list. With no nodes at all the result is null, the same as when no
        // list is found.
        wxSimpleHtmlTag* list =
            first && first->NameIs(wxT("UL")) ? first : first ? first->FindTag(wxT("UL"), wxEmptyString) : nullptr;
        heIndexFile whole;
        if (list)
            whole.ParseHHKList(list->GetNext());
        EXPECT_EQ(c.failed, list == nullptr) << c.what;
        // Compares the written text and not the indexes, because index equality ignores the order
        // of keywords and would miss entries that came out in a different order. Where no list
        // exists, both sides are empty indexes.
        EXPECT_EQ(whole.GetFileText(0), streamed.GetFileText(0)) << c.what;
    }
}
