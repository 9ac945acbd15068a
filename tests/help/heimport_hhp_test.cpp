/*
 * Tests how an HTML Help project is brought in by heProject::ImportFromHHP, and the static
 * functions beneath it that read project file sections and clean up local names. The HHPReading
 * tests feed tables to those static functions and need no project. The HHPImport tests write a
 * small book into a source folder, import it into a project in a separate folder, then compare the
 * outline of the document tree, the files on disk, the keyword index and the log or prompts. The
 * book has to be complete before the import runs, as SetUp makes just the project and sets the
 * source path.
 */
#include "importfixture.h"
#include "utils/checkedcast.h"

#include "utils/htmlparser.h"
#include "workspace/pmurl.h"

#include <wx/textfile.h>

#include <algorithm>
#include <regex>

namespace
{
// Generated page numbers depend on the project's counter; the outline shows
// them as ####.
wxString Masked(const wxString& text)
{
    // The text goes through UTF-8 because std::regex works on the bytes of a std::string;
    // converting back afterwards keeps titles with non-ASCII letters intact.
    std::string s = text.utf8_string();
    // A hyphen and at least four digits are needed, so "doc-1234.htd" becomes "doc-####.htd",
    // while a name such as "part-12.htd" stays readable in the outline.
    s = std::regex_replace(s, std::regex("-[0-9]{4,}\\.htd"), "-####.htd");
    // Link entries have a number of any length straight after "url": "url17.prl" becomes
    // "url#.prl".
    s = std::regex_replace(s, std::regex("url[0-9]+\\.prl"), "url#.prl");
    return wxString::FromUTF8(s);
}

// Beside the odd nesting, two details matter here: the entry "A" spells its parameter "local" in
// lower case, and "Deep" wraps its path in an "mk:" address. Both must still lead to their files,
// a.html and topics/deep.htm.
const char* const kContents =
    "<HTML><HEAD><!-- Sitemap 1.0 --></HEAD><BODY>\n"
    "<OBJECT type=\"text/site properties\"><param name=\"ImageType\" value=\"Folder\"></OBJECT>\n"
    "<UL>\n"
    " <UL>\n"
    "  <LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Early\">"
    "<param name=\"Local\" value=\"early.htm\"></OBJECT>\n"
    " </UL>\n"
    " <LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Intro\">"
    "<param name=\"Local\" value=\"intro.htm\"></OBJECT>\n"
    " <UL>\n"
    "  <LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Page One\">"
    "<param name=\"Local\" value=\"Page One.html#top\"></OBJECT>\n"
    "  <LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"No file\"></OBJECT>\n"
    "  <LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Anchor\">"
    "<param name=\"Local\" value=\"#only\"></OBJECT>\n"
    "  <LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Again\">"
    "<param name=\"Local\" value=\"intro.htm\"></OBJECT>\n"
    " </UL>\n"
    " <LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"A\">"
    "<param name=\"local\" value=\"a.html\"></OBJECT>\n"
    " <LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Deep\">"
    "<param name=\"Local\" value=\"mk:@MSITStore:book.chm::/topics/deep.htm\"></OBJECT>\n"
    "</UL>\n"
    "</BODY></HTML>\n";

// Two of these links lead to pages whose extension changes on import. "data.html" and "sub/a.html"
// are decoys: the first ends in the letters "a.html" and the second has that file name in another
// folder, but neither is a page of the book.
const char* const kIntro =
    "<html><head><title>Intro</title></head><body>\n"
    "<a href=\"Page One.html#top\">one</a>\n"
    "<a href=\"a.html\">a</a> <a href=\"data.html\">data</a> <a href=\"sub/a.html\">sub</a>\n"
    "<img src=\"pic.gif\">\n"
    "</body></html>\n";

// What the imported page must hold: "Page One.html#top" loses the "l" but keeps its anchor, and
// "a.html" becomes "a.htm". A plain text replacement of "a.html" would also have changed both
// decoys.
const char* const kIntroRenamed =
    "<html><head><title>Intro</title></head><body>\n"
    "<a href=\"Page One.htm#top\">one</a>\n"
    "<a href=\"a.htm\">a</a> <a href=\"data.html\">data</a> <a href=\"sub/a.html\">sub</a>\n"
    "<img src=\"pic.gif\">\n"
    "</body></html>\n";

// The first target has to follow the renaming of its page to "Page One.htm"; the second already
// ends in ".htm" and must come through unchanged.
const char* const kKeywords =
    "<HTML><BODY><UL>\n"
    "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"first\">"
    "<param name=\"Local\" value=\"Page One.html\"></OBJECT>\n"
    "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"intro\">"
    "<param name=\"Local\" value=\"intro.htm\"></OBJECT>\n"
    "</UL></BODY></HTML>\n";
} // namespace

// Keeps the book to be imported and the receiving project in sibling folders of one temporary
// directory, so a test can tell what was copied from what was there before.
class HHPImport : public HelpFixture
{
protected:
    // The base SetUp has to run first, since the lines after it use what the base class provides.
    // A failed assertion here keeps the test body from running, so tests can use the project
    // without checking it again.
    void SetUp() override
    {
        HelpFixture::SetUp();
        source = dir.File(wxT("source"));
        project = NewProject(wxT("project/help.qsx"));
        ASSERT_NE(project, nullptr);
    }

    // The assertion ends just this helper: the failure is recorded, but the calling test goes on.
    // The return type must stay void, as the ASSERT macros return without a value.
    void Write(const wxString& relative, const std::string& bytes)
    {
        ASSERT_TRUE(WriteFileAt(source + wxT("/") + relative, bytes));
    }

    // The crafted book: nested lists, a list before the first entry, an entry
    // without a file, a repeated file, renamed pages, unlisted files, a
    // keyword index and pictures.
    void WriteCraftedBook()
    {
        // The default topic says intro.html although the book holds intro.htm; the outline still
        // expects the D mark on Intro. The [FILES] list omits early.htm, a.html and
        // topics/deep.htm, which are reached through the contents alone, and it names missing.htm,
        // which is never written.
        Write(wxT("book.hhp"), "[OPTIONS]\r\nCompatibility=1.1\r\nContents file=toc.hhc\r\n"
                               "Index file=keys.hhk\r\nDefault topic=intro.html\r\nTitle=Crafted\r\n\r\n"
                               "[FILES]\r\nintro.htm\r\nPage One.html\r\nextra.htm\r\nnotitle.HTML\r\n"
                               "pic.gif\r\nmissing.htm\r\n");
        Write(wxT("toc.hhc"), kContents);
        Write(wxT("keys.hhk"), kKeywords);
        Write(wxT("intro.htm"), kIntro);
        Write(wxT("early.htm"), "<title>Early</title>early");
        Write(wxT("Page One.html"), "<title>P1</title><a name=\"top\">x</a>");
        Write(wxT("a.html"), "<title>A</title>a");
        Write(wxT("topics/deep.htm"), "<title>Deep</title>deep");
        Write(wxT("extra.htm"), "<html><title>Extra Title</title>extra</html>");
        // Has neither a title nor a contents entry, so the outline shows it as "Untitled"; its
        // upper-case extension must still count as a page's and become ".htd".
        Write(wxT("notitle.HTML"), "<html><body>no title</body></html>");
        Write(wxT("pic.gif"), "GIF89a-pic");
        // Not named in [FILES] or by any page: it is found because it lies beside the project
        // file. The two pictures after it test the limits of that search.
        Write(wxT("logo.png"), "PNG-logo");
        Write(wxT(".hidden.png"), "hidden");
        Write(wxT("sub/inner.png"), "inner");
    }

    wxString ProjectFile(const wxString& relative) const
    {
        return project->GetProjectFolder() + wxT("/") + relative;
    }

    // Folder of the book, without a slash at the end, since Write adds one. The test with several
    // books points it at a new folder for each.
    wxString source;
    // Made by NewProject and not deleted by this fixture; one test replaces it with a fresh
    // project for each case.
    heProject* project = nullptr;
};

TEST(HHPReading, ValuesAndEntriesFollowSectionsKeysAndFirstEquals)
{
    qsTempDir dir;
    // Each oddity in this text has a check below: a section name in lower case, a blank after a
    // value, a second equals sign, a key without any, an indented entry and a blank line between
    // entries.
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("p.hhp")),
                             "[options]\nContents File=a b.hhc \nIndex file=x=y.hhk\n"
                             "Title\n\n[FILES]\n one.htm\n\nsub/two.html\n[ALIAS]\nk=v\n[EMPTY]\n"));
    wxTextFile file;
    ASSERT_TRUE(file.Open(dir.File(wxT("p.hhp"))));

    struct Case
    {
        const wxChar* section;
        const wxChar* key;
        bool found;
        const wxChar* value;
    };
    // Section and key match whatever their case, and the value is all that follows the first
    // equals sign: "Index file=x=y.hhk" gives "x=y.hhk". Nothing is trimmed, so the blank after "a
    // b.hhc" stays and " Index file" finds nothing. "Title" without an equals sign counts as not
    // found.
    const Case cases[] = {
        {wxT("OPTIONS"), wxT("contents file"), true, wxT("a b.hhc ")},
        {wxT("Options"), wxT("Index file"), true, wxT("x=y.hhk")},
        {wxT("OPTIONS"), wxT("Title"), false, wxT("")},
        {wxT("OPTIONS"), wxT("Default topic"), false, wxT("")},
        {wxT("OPTIONS"), wxT(" Index file"), false, wxT("")},
        {wxT("ALIAS"), wxT("K"), true, wxT("v")},
        {wxT("MISSING"), wxT("k"), false, wxT("")},
        // A section ends at the next one.
        {wxT("FILES"), wxT("k"), false, wxT("")},
    };
    for (const Case& c : cases)
    {
        // A fresh string for each case, so that a failed lookup is also shown to leave the value
        // empty.
        wxString value;
        EXPECT_EQ(heProject::GetHHPValue(file, c.section, c.key, value), c.found)
            << c.section << " " << c.key;
        EXPECT_EQ(value, c.value) << c.section << " " << c.key;
    }

    wxArrayString entries;
    ASSERT_TRUE(heProject::GetHHPEntries(file, wxT("files"), entries));
    // The section has three lines before [ALIAS]; the blank one is dropped, which leaves two. The
    // leading blank of " one.htm" is kept, so a caller has to expect it.
    ASSERT_EQ(entries.GetCount(), 2u);
    EXPECT_EQ(entries[0], wxT(" one.htm"));
    EXPECT_EQ(entries[1], wxT("sub/two.html"));
    wxArrayString none;
    // An empty section returns true and an absent one false, so the result tells whether the
    // section exists, not whether it has entries.
    EXPECT_TRUE(heProject::GetHHPEntries(file, wxT("EMPTY"), none));
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_FALSE(heProject::GetHHPEntries(file, wxT("WINDOWS"), none));
}

TEST(HHPReading, LocalNamesAreNormalisedAndUnsafeOnesRefused)
{
    struct Case
    {
        const wxChar* local;
        const wxChar* normal;
        bool safe;
    };
    const Case cases[] = {
        {wxT("intro.htm"), wxT("intro.htm"), true},
        {wxT("topics/a.htm"), wxT("topics/a.htm"), true},
        {wxT("its:help.chm::/intro.htm"), wxT("intro.htm"), true},
        {wxT("mk:@MSITStore:help.chm::/sub/x.htm"), wxT("sub/x.htm"), true},
        {wxT("a.htm#x#y"), wxT("a.htm#x"), true},
        {wxT("../evil.htm"), wxT("../evil.htm"), false},
        {wxT("a/../../evil.htm"), wxT("a/../../evil.htm"), false},
        {wxT("its:help.chm::/../evil.htm"), wxT("../evil.htm"), false},
        {wxT("/etc/passwd"), wxT("etc/passwd"), false},
        {wxT("//server/share/x.htm"), wxT("/server/share/x.htm"), false},
        {wxT("file:///etc/x.htm"), wxT("//etc/x.htm"), false},
        {wxT("sub\\x.htm"), wxT("sub\\x.htm"), false},
        {wxT("..\\evil.htm"), wxT("..\\evil.htm"), false},
        {wxT("C:/evil.htm"), wxT("evil.htm"), false},
        {wxT("C:evil.htm"), wxT("evil.htm"), false},
        {wxT("~/evil.htm"), wxT("~/evil.htm"), false},
        {wxT(""), wxT(""), false},
    };
    for (const Case& c : cases)
    {
        wxString name = c.local;
        // Normalising changes its argument in place, hence the copy. The check below must get the
        // name as written: "/etc/passwd" and "C:/evil.htm" normalise to "etc/passwd" and
        // "evil.htm", which look like ordinary relative names.
        heProject::NormalizeLocalFilename(name);
        EXPECT_EQ(name, c.normal) << c.local;
        // Names reach the check already cut at the first "#".
        EXPECT_EQ(heProject::IsSafeLocalName(wxString(c.local).BeforeFirst(wxT('#'))), c.safe) << c.local;
    }
}

TEST_F(HHPImport, CraftedBookBecomesTheContentsTreeWithHiddenPagesLinksKeywordsAndPictures)
{
    WriteCraftedBook();
    // Set up before the import so that its whole report can be compared at the end of the test.
    qsLogCapture log;
    ASSERT_TRUE(project->ImportFromHHP(source + wxT("/book.hhp")));
    EXPECT_TRUE(prompter->Asked().empty());

    // The contents come first in their own order, then the pages known from [FILES] alone, marked
    // H. "Early" sits in a list with no entry above it and so lands at the top level. missing.htm
    // gets no document at all.
    EXPECT_EQ(Masked(Outline(project->GetHelpRootNode())),
              wxT("Early [early.htd]\n"
                  "Intro [intro.htd] F D\n"
                  "  Page One [Page One.htd]\n"
                  "  No file [] heading\n"
                  "  Anchor [doc-####.htd]\n"
                  "  Again [url#.prl]\n"
                  "A [a.htd]\n"
                  "Deep [topics/deep.htd]\n"
                  "Extra Title [extra.htd] H\n"
                  "Untitled [notitle.htd] H\n"));

    // Each page holds its own file's text; links to renamed pages follow
    // them, whole names only.
    EXPECT_EQ(qsReadBytes(ProjectFile(wxT("intro.htd"))), kIntroRenamed);
    EXPECT_EQ(qsReadBytes(ProjectFile(wxT("early.htd"))), "<title>Early</title>early");
    EXPECT_EQ(qsReadBytes(ProjectFile(wxT("Page One.htd"))), "<title>P1</title><a name=\"top\">x</a>");
    EXPECT_EQ(qsReadBytes(ProjectFile(wxT("topics/deep.htd"))), "<title>Deep</title>deep");
    EXPECT_EQ(qsReadBytes(ProjectFile(wxT("notitle.htd"))), "<html><body>no title</body></html>");
    EXPECT_FALSE(wxFileName::FileExists(ProjectFile(wxT("missing.htd"))));
    // The page is stored under its new name only; no copy with the old extension may stay beside
    // it.
    EXPECT_FALSE(wxFileName::FileExists(ProjectFile(wxT("Page One.html"))));

    // The entry that names a page again leads into that page; the heading
    // is a folder with no page of its own; the entry that names only an
    // anchor is an empty page, reported.
    pmURLDocument* again = pmCheckedCast<pmURLDocument>(project->FindDocumentForTitle(wxT("Again"), true));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetURL(), wxT("intro.htm"));
    pmDocument* heading = project->FindDocumentForTitle(wxT("No file"), true);
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->IsFolder());
    EXPECT_TRUE(heading->GetFilename().empty());
    // The "#top" of the contents entry is no part of the file name; the document keeps it
    // separately, without the "#".
    EXPECT_EQ(pmCheckedCast<heTextEditorDocument>(project->FindDocumentForTitle(wxT("Page One"), true))
                  ->GetContentsAnchor(),
              wxT("top"));

    // The keyword index is the project's own, its links renamed too.
    EXPECT_TRUE(wxFileName::FileExists(ProjectFile(wxT("help.hhk"))));
    heIndexFile& keys = project->GetKeywordIndex();
    ASSERT_EQ(keys.GetKeywordCount(), 2u);
    EXPECT_EQ(keys.GetKeyword(0)->GetKeyword(), wxT("first"));
    EXPECT_EQ(keys.GetKeyword(0)->GetURLs()[0], wxT("Page One.htm"));
    EXPECT_EQ(keys.GetKeyword(1)->GetURLs()[0], wxT("intro.htm"));
    heIndexFile reread;
    // Reads the saved file with the project's own index encoding; another one could make the
    // comparison fail although the file is right.
    reread.LoadFile(ProjectFile(wxT("help.hhk")), project->GetKeywordIndexEncoding());
    EXPECT_TRUE(reread == keys);

    // Pictures directly beside the project file, gif before png, hidden and
    // sub-folder ones left out.
    EXPECT_EQ(Outline(project->GetResourceRootNode()), wxT("pic [pic.gif]\nlogo [logo.png]\n"));
    EXPECT_EQ(qsReadBytes(ProjectFile(wxT("pic.gif"))), "GIF89a-pic");
    EXPECT_FALSE(wxFileName::FileExists(ProjectFile(wxT(".hidden.png"))));
    EXPECT_FALSE(wxFileName::FileExists(ProjectFile(wxT("inner.png"))));
    // The add list holds full paths, so the lookup needs one too.
    EXPECT_NE(project->GetAddList().Index(ProjectFile(wxT("logo.png"))), wxNOT_FOUND);

    // Starts at the root and passes each document found back in until none is left, so nested
    // entries are checked as well as those at the top level.
    for (pmDocument* doc = manager->FindNextDocument(project->GetHelpRootNode(),
                                                     project->GetHelpRootNode());
         doc; doc = manager->FindNextDocument(doc, project->GetHelpRootNode()))
    {
        EXPECT_EQ(doc->GetProject(), project) << doc->GetName();
        EXPECT_TRUE(doc->GetCreationDate().IsValid()) << doc->GetName();
    }
    // An exact comparison, so further messages fail the test too: neither the heading without a
    // file nor the repeated page may be reported.
    EXPECT_EQ(log.Text(), wxT("The contents entry \"Anchor\" names no file; its page is empty.\n"
                              "The [FILES] entry \"missing.htm\" names a file that could not be read; "
                              "it is not imported.\n"));
}

TEST_F(HHPImport, MissingContentsKeyUsesTheProjectNameAndMissingFilesSectionAddsNoPages)
{
    Write(wxT("manual.hhp"), "[OPTIONS]\nTitle=No contents key\nDefault topic=start.htm\n");
    Write(wxT("manual.hhc"), "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Start\">"
                             "<param name=\"Local\" value=\"start.htm\"></OBJECT></UL>");
    Write(wxT("start.htm"), "<title>S</title>start");
    Write(wxT("stray.htm"), "<title>Stray</title>");
    ASSERT_TRUE(project->ImportFromHHP(source + wxT("/manual.hhp")));
    EXPECT_EQ(Outline(project->GetHelpRootNode()), wxT("Start [start.htd] D\n"));
    EXPECT_EQ(qsReadBytes(ProjectFile(wxT("start.htd"))), "<title>S</title>start");
    // A book without keywords keeps an empty index.
    EXPECT_TRUE(wxFileName::FileExists(ProjectFile(wxT("help.hhk"))));
    EXPECT_EQ(project->GetKeywordIndex().GetKeywordCount(), 0u);
}

TEST_F(HHPImport, FailuresSayWhyAndMakeNoDocuments)
{
    Write(wxT("nocontents.hhp"), "[OPTIONS]\nContents file=gone.hhc\n[FILES]\na.htm\n");
    Write(wxT("folder.hhp"), "[OPTIONS]\nContents file=sub\n[FILES]\n");
    // Written for the sake of its folder: "sub" serves below both as a project file and as a
    // contents file, and a directory must be turned down in either place.
    Write(wxT("sub/x.htm"), "x");
    struct Case
    {
        const wxChar* file;
        const wxChar* message;
    };
    const Case cases[] = {
        {wxT("absent.hhp"), wxT("Sorry, could not open the HHP file.")},
        {wxT("sub"), wxT("Sorry, could not open the HHP file.")},
        {wxT("nocontents.hhp"), wxT("Sorry, could not find the HHC file.")},
        {wxT("folder.hhp"), wxT("Sorry, could not find the HHC file.")},
    };
    for (const Case& c : cases)
    {
        // The prompter keeps its questions across cases, so the count before the call shows that
        // each failure asks exactly once.
        size_t asked = prompter->Asked().size();
        EXPECT_FALSE(project->ImportFromHHP(source + wxT("/") + c.file)) << c.file;
        // Has to stop the test on failure, because back() on an empty list is undefined.
        ASSERT_EQ(prompter->Asked().size(), asked + 1) << c.file;
        const qsScriptedPrompter::Question& q = prompter->Asked().back();
        EXPECT_EQ(q.message, c.message) << c.file;
        EXPECT_EQ(q.caption, wxT("Import from HHP"));
        EXPECT_EQ(q.style, long(wxOK | wxICON_EXCLAMATION));
        // The cases share one project, so a document left behind by one failure would also show in
        // the cases after it.
        EXPECT_TRUE(project->GetHelpRootNode()->GetChildren().IsEmpty()) << c.file;
    }
}

TEST_F(HHPImport, ContentsThatOnlyReadsAsCp1250IsReadSo)
{
    // 0x9A is "s with caron" in cp1250 and no UTF-8 at all.
    Write(wxT("cz.hhp"), "[OPTIONS]\nContents file=cz.hhc\n[FILES]\n");
    // A lone 0x9A is a UTF-8 continuation byte without a lead byte, so decoding the file as UTF-8
    // fails. k.htm is never written; the entry is still expected to get its page.
    Write(wxT("cz.hhc"), "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" "
                         "value=\"Kapitola \x9a\"><param name=\"Local\" value=\"k.htm\"></OBJECT></UL>");
    ASSERT_TRUE(project->ImportFromHHP(source + wxT("/cz.hhp")));
    // The byte 0x9A has to arrive as U+0161, whose UTF-8 form is C5 A1.
    EXPECT_EQ(Outline(project->GetHelpRootNode()), wxString::FromUTF8("Kapitola \xc5\xa1 [k.htd]\n"));
}

TEST_F(HHPImport, CraftedLocalNamesNeverReachOutsideTheFolders)
{
    // Files a hostile contents file could aim at, beside and above the
    // book and the project.
    ASSERT_TRUE(WriteFileAt(dir.File(wxT("evil.htm")), "SECRET-above"));
    ASSERT_TRUE(WriteFileAt(dir.File(wxT("etc/passwd")), "SECRET-etc"));
    // Only the last name, ok.htm, is acceptable. It shows that the import still reads proper files
    // among the refused ones, and it is the one taken off the warning count below.
    const char* const locals[] = {
        "../evil.htm", "../project/../evil.htm", "/etc/passwd", "//server/evil.htm",
        "its:x.chm::/../evil.htm", "..\\evil.htm", "sub\\evil.htm", "C:/evil.htm",
        "C:evil.htm", "file:///etc/passwd", "~/evil.htm", "ok.htm",
    };
    std::string contents = "<HTML><BODY><UL>\n";
    // Each name also serves as the entry's title, which lets the loop further down match pages to
    // names by position.
    for (const char* local : locals)
        contents += std::string("<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"") +
                    local + "\"><param name=\"Local\" value=\"" + local + "\"></OBJECT>\n";
    contents += "</UL></BODY></HTML>\n";
    Write(wxT("evil.hhp"), "[OPTIONS]\nContents file=evil.hhc\n[FILES]\n");
    Write(wxT("evil.hhc"), contents);
    Write(wxT("ok.htm"), "fine");
    // The target that "sub\evil.htm" would reach if its backslash were taken for a folder
    // separator.
    Write(wxT("sub/evil.htm"), "SECRET-sub");

    // Taken after the last source file is written, as a later write would count as a change. The
    // project folder is left out because the import is meant to write there.
    const std::map<wxString, std::string> before = Snapshot(dir.Path(), wxT("project"));
    qsLogCapture log;
    ASSERT_TRUE(project->ImportFromHHP(source + wxT("/evil.hhp")));
    EXPECT_EQ(Snapshot(dir.Path(), wxT("project")), before);

    // Every entry keeps its place in the tree; the refused ones have a file
    // name of their own inside the project and no content from outside.
    wxList& pages = project->GetHelpRootNode()->GetChildren();
    // Must stop the test on a mismatch, since the loop uses the position of each page as an index
    // into the names.
    ASSERT_EQ(pages.GetCount(), WXSIZEOF(locals));
    size_t i = 0;
    for (wxList::compatibility_iterator node = pages.GetFirst(); node; node = node->GetNext(), ++i)
    {
        pmDocument* page = static_cast<pmDocument*>(node->GetData());
        EXPECT_EQ(page->GetName(), wxString(locals[i]));
        EXPECT_TRUE(pmProject::IsSafeRelativeName(page->GetFilename())) << locals[i];
        // Without a slash the page lies directly in the project folder, so no folder is made from
        // a refused name.
        EXPECT_EQ(page->GetFilename().Find(wxT('/')), wxNOT_FOUND) << locals[i];
    }
    // One warning for each refused name: twelve entries less ok.htm make eleven.
    EXPECT_EQ(size_t(std::count(log.levels.begin(), log.levels.end(), wxLOG_Warning)),
              WXSIZEOF(locals) - 1);
    EXPECT_EQ(qsReadBytes(ProjectFile(wxT("ok.htd"))), "fine");
    for (const auto& file : Snapshot(project->GetProjectFolder()))
        EXPECT_EQ(file.second.find("SECRET"), std::string::npos) << file.first;
}

// A book without keywords has no index; made again, it still has none,
// rather than one the generation makes of its page titles. A new project
// without an index file gets that one.
TEST_F(HHPImport, ABookWithoutKeywordsKeepsAnEmptyIndex)
{
    struct Case
    {
        const char* what;
        const char* indexOption; // of the project file
        const char* index;       // the index file's bytes; nullptr: no file
    };
    // The first two books have an index file without entries, one with an empty list and one with
    // no list at all; the third names no index file and has none.
    const Case cases[] = {
        {"Sphinx without index entries", "Index file=book.hhk\n",
         "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<HTML>\n<HEAD>\n</HEAD>\n<BODY>\n<UL>\n</UL>\n</BODY></HTML>\n"},
        {"a hand-made file with no entries", "Index file=keys.hhk\n", "<HTML><BODY></BODY></HTML>"},
        {"no index file", "", nullptr},
    };
    // Looks for the opening of a list item in either case, so an entry is found however the tags
    // are written.
    auto entries = [](const std::string& hhk) { return std::regex_search(hhk, std::regex("<LI", std::regex::icase)); };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The counter goes up only when the project is made below, so source0 belongs to project0.
        // Separate folders keep an index file of one case from reaching the next.
        source = dir.File(wxString::Format(wxT("source%d"), n));
        Write(wxT("book.hhp"), std::string("[OPTIONS]\nContents file=book.hhc\nDefault topic=a.htm\n") +
                                   c.indexOption + "\n[FILES]\na.htm\n");
        Write(wxT("book.hhc"), "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Seite \xc3\xa4\">"
                               "<param name=\"Local\" value=\"a.htm\"></OBJECT></UL>");
        Write(wxT("a.htm"), "<title>A</title>a");
        // The file name is cut out of the option itself: "Index file=keys.hhk" gives "keys.hhk",
        // so the project file and the file on disk cannot drift apart.
        if (c.index)
            Write(wxString(c.indexOption).AfterFirst(wxT('=')).BeforeFirst(wxT('\n')), c.index);
        project = NewProject(wxString::Format(wxT("project%d/help.qsx"), n++));
        ASSERT_NE(project, nullptr);
        ASSERT_TRUE(project->ImportFromHHP(source + wxT("/book.hhp")));
        // Both generations run on the same project, so the second starts from the index file that
        // the first one left behind and must not fill it either.
        for (int code : {3, 2})
        {
            ASSERT_TRUE(project->UpdateHTML(true) && project->GenerateHelpFile(code, false, false, wxString()));
            EXPECT_EQ(project->GetKeywordIndex().GetKeywordCount(), 0u) << code;
            const std::string hhk = qsReadBytes(ProjectFile(wxT("help.hhk")));
            // Without this check an empty index file would pass the next one, as it has no entries
            // to find.
            EXPECT_FALSE(hhk.empty()) << code;
            EXPECT_FALSE(entries(hhk)) << code << hhk;
        }
    }

    // A new project is given the index of its page titles, as always.
    project = NewProject(wxT("new/help.qsx"));
    ASSERT_NE(project, nullptr);
    ASSERT_NE(AddPage(project->GetHelpRootNode(), wxT("Seite \xe4"), wxT("<p>a</p>")), nullptr);
    ASSERT_TRUE(project->UpdateHTML(true) && project->GenerateHelpFile(3, false, false, wxString()));
    // The counterpart to the cases above: it also proves that the pattern does find entries in a
    // generated index, without which their checks would mean little.
    EXPECT_TRUE(entries(qsReadBytes(ProjectFile(wxT("help.hhk")))));
}
