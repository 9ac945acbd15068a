// MS HTML Help projects that nobody here wrote: the two books that Debian's
// wx3.2-examples package ships with the toolkit's help sample. Imported,
// they keep their contents tree, hidden and default pages, links, pictures
// and keywords, and the projects made from them compile again.

#include "generatedbook.h"
#include "help/heids.h"
#include "importfixture.h"
#include "samplebooks.h"

#include "utils/fileutils.h"
#include "utils/htmlparser.h"
#include "utils/checkedcast.h"
#include "workspace/pmurl.h"

#include <wx/dir.h>

#include <algorithm>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>

namespace
{
bool HaveProgram(const char* name)
{
    return qsRunProgram({"sh", "-c", std::string("command -v ") + name + " >/dev/null"}) == 0;
}

// Copies the package's help files into folder, unpacking gzip-compressed
// ones; false when the package is not installed.
bool CopySampleBooks(const wxString& folder)
{
    std::string listing;
    if (qsRunProgram({"dpkg", "-L", "wx3.2-examples"}, &listing) != 0)
        return false;
    std::istringstream lines(listing);
    std::string line;
    int copied = 0;
    while (std::getline(lines, line))
    {
        const std::string marker = "/samples/html/help/helpfiles/";
        size_t at = line.find(marker);
        if (at == std::string::npos || !wxFileName::FileExists(wxString::FromUTF8(line)))
            continue;
        std::string name = line.substr(at + marker.size());
        std::string bytes;
        if (name.size() > 3 && name.compare(name.size() - 3, 3, ".gz") == 0)
        {
            if (qsRunProgram({"gzip", "-dc", line}, &bytes) != 0)
                return false;
            name.resize(name.size() - 3);
        }
        else if (!qsReadBytes(wxString::FromUTF8(line), bytes))
            return false;
        if (!WriteFileAt(folder + wxT("/") + wxString::FromUTF8(name), bytes))
            return false;
        ++copied;
    }
    return copied > 0;
}

wxString Masked(const wxString& text)
{
    std::string s = text.utf8_string();
    s = std::regex_replace(s, std::regex("-[0-9]{4,}\\.htd"), "-####.htd");
    s = std::regex_replace(s, std::regex("url[0-9]+\\.prl"), "url#.prl");
    return wxString::FromUTF8(s);
}
} // namespace

class SampleBooks : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        books = dir.File(wxT("books"));
        if (!CopySampleBooks(books))
            GTEST_SKIP() << "the wx3.2-examples package is not installed (scripts/setup installs it)";
        project = NewProject(wxT("project/help.qsx"));
        ASSERT_NE(project, nullptr);
    }

    wxString ProjectFile(const wxString& name) const
    {
        return project->GetProjectFolder() + wxT("/") + name;
    }

    std::string Book(const wxString& name) const { return qsReadBytes(books + wxT("/") + name); }

    // Every link of every page leads to a page or a file of the project.
    void ExpectLinksResolve()
    {
        std::set<wxString> outputs;
        std::vector<heTextEditorDocument*> pages;
        for (pmDocument* doc = manager->FindNextDocument(project->GetHelpRootNode(), project->GetHelpRootNode());
             doc; doc = manager->FindNextDocument(doc, project->GetHelpRootNode()))
            if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc))
            {
                outputs.insert(page->GetRelativeOutputHtmlFilename(true));
                pages.push_back(page);
            }
        for (heTextEditorDocument* page : pages)
        {
            wxSimpleHtmlParser parser;
            ASSERT_TRUE(parser.ParseFile(page->GetFullPath(), wxT("iso-8859-1")));
            for (wxSimpleHtmlTag* node = parser.GetTopLevelTag()->GetChildren(); node; node = node->GetNext())
            {
                if (!node->IsOpen() || !node->NameIs(wxT("A")) || !node->HasAttribute(wxT("HREF")))
                    continue;
                wxString target = node->GetAttributeValue(wxT("HREF")).BeforeFirst(wxT('#'));
                if (target.empty() || target.Contains(wxT(":")))
                    continue;
                EXPECT_TRUE(outputs.count(target) || wxFileName::FileExists(ProjectFile(target)))
                    << page->GetFilename() << " links to " << target;
            }
        }
    }

    // The project made from the book compiles with the MS help compiler
    // workalike.
    void ExpectGeneratedProjectCompiles()
    {
        ASSERT_TRUE(project->UpdateHTML(true));
        ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_MSHTML, false, false, wxEmptyString));
        if (!HaveProgram("chmcmd") || !HaveProgram("extract_chmLib"))
        {
            std::cout << "[  SKIPPED ] chmcmd or extract_chmLib is not installed: not compiled\n";
            return;
        }
        // Every file the project file lists is in the compiled book as written.
        const wxString extracted = dir.File(wxT("extracted"));
        std::string report;
        ASSERT_TRUE(CompileAndExtract(project->GetProjectFolder(), extracted, report)) << report;
        EXPECT_EQ(report.find("Error"), std::string::npos) << report;
        const std::vector<std::string> listed = ListedFiles(qsReadBytes(ProjectFile(wxT("help.hhp"))));
        EXPECT_FALSE(listed.empty());
        for (const std::string& name : listed)
            EXPECT_EQ(qsReadBytes(extracted + wxT("/") + wxString::FromUTF8(name)),
                      qsReadBytes(ProjectFile(wxString::FromUTF8(name))))
                << name;
    }

    wxString books;
    heProject* project = nullptr;
};

TEST_F(SampleBooks, TestingBookKeepsItsTreeHiddenDefaultPageKeywordsAndLinks)
{
    ASSERT_TRUE(project->ImportFromHHP(books + wxT("/testing.hhp")));
    // main.htm is listed only in [FILES] and is the default topic.
    EXPECT_EQ(Outline(project->GetHelpRootNode()),
              wxT("Book 1 [book1.htd]\n"
                  "Book 2 [book2.htd] F\n"
                  "  sub book [page2-b.htd]\n"
                  "Untitled [main.htd] D H\n"));
    for (const wxChar* name : {wxT("book1"), wxT("book2"), wxT("page2-b"), wxT("main")})
        EXPECT_EQ(qsReadBytes(ProjectFile(wxString(name) + wxT(".htd"))), Book(wxString(name) + wxT(".htm")))
            << name;

    // The index is the book's, written again in the project's own form.
    heIndexFile source;
    source.LoadFile(books + wxT("/Index.hhk"), wxT("iso-8859-1"));
    heIndexFile written;
    written.LoadFile(ProjectFile(wxT("help.hhk")), project->GetKeywordIndexEncoding());
    ASSERT_EQ(written.GetKeywordCount(), source.GetKeywordCount());
    for (size_t i = 0; i < source.GetKeywordCount(); ++i)
        EXPECT_TRUE(*written.GetKeyword(i) == *source.GetKeyword(i)) << source.GetKeyword(i)->GetKeyword();
    // In order: the book repeats keywords, which a lookup by name cannot tell apart.
    const heIndexFile& kept = project->GetKeywordIndex();
    ASSERT_EQ(kept.GetKeywordCount(), source.GetKeywordCount());
    size_t keywords = 0;
    source.ForEachKeyword([&](heKeywordDef&) { ++keywords; });
    EXPECT_GT(keywords, 10u);
    for (size_t i = 0; i < source.GetKeywordCount(); ++i)
        EXPECT_TRUE(*source.GetKeyword(i) == *kept.GetKeyword(i)) << source.GetKeyword(i)->GetKeyword();

    // The book has no pictures; none appear.
    EXPECT_EQ(Outline(project->GetResourceRootNode()), wxT(""));
    ExpectLinksResolve();
    ExpectGeneratedProjectCompiles();
}

TEST_F(SampleBooks, AnotherBookWithoutFilesSectionImportsItsContents)
{
    ASSERT_TRUE(project->ImportFromHHP(books + wxT("/another.hhp")));
    // Both entries name files of the book that are no pages (its project
    // and contents files): they stay entries that lead to those files, which
    // come along. The default topic, named by nothing else, is a page
    // hidden from the contents.
    EXPECT_EQ(Masked(Outline(project->GetHelpRootNode())), wxT("Project file [url#.prl]\n"
                                                               "Contents file [url#.prl]\n"
                                                               "Another HTML Help book [another.htd] D H\n"));
    wxArrayString links;
    for (const wxChar* title : {wxT("Project file"), wxT("Contents file")})
    {
        pmURLDocument* link = pmCheckedCast<pmURLDocument>(project->FindDocumentForTitle(title, true));
        ASSERT_NE(link, nullptr) << title;
        links.Add(link->GetURL());
    }
    EXPECT_EQ(wxJoin(links, wxT(' '), 0), wxT("another.hhp another.hhc"));
    for (const wxChar* name : {wxT("another.hhp"), wxT("another.hhc")})
        EXPECT_EQ(qsReadBytes(ProjectFile(name)), Book(name)) << name;
    EXPECT_EQ(qsReadBytes(ProjectFile(wxT("another.htd"))), Book(wxT("another.htm")));
    // A book without keywords keeps an empty index.
    EXPECT_TRUE(wxFileName::FileExists(ProjectFile(wxT("help.hhk"))));
    EXPECT_EQ(project->GetKeywordIndex().GetKeywordCount(), 0u);
    ExpectLinksResolve();
    ExpectGeneratedProjectCompiles();
}

TEST_F(SampleBooks, DocBookKeepsItsMapIdsAnchorsTitleAndWindow)
{
    const wxString doc = dir.File(wxT("doc"));
    if (!CopyDocBook(doc))
        GTEST_SKIP() << "the help sample's doc book could not be unpacked";
    qsLogCapture log;
    ASSERT_TRUE(project->ImportFromHHP(doc + wxT("/doc.hhp")));
    EXPECT_TRUE(log.errors.empty()) << log.Text();

    // Each entry opens its page at its anchor; the pages named in the map
    // keep their ids.
    EXPECT_EQ(Outline(project->GetHelpRootNode()), wxT("Contents [doc.htd] D\n"
                                                       "Introduction [doc1.htd] F\n"
                                                       "  Classes [doc2.htd]\n"
                                                       "  Functions [doc3.htd]\n"
                                                       "  About [doc4.htd]\n"
                                                       "Chapter 2 [doc5.htd]\n"));
    struct Case
    {
        const wxChar* file;
        const wxChar* anchor;
        const wxChar* topic;
        long id;
    };
    const Case cases[] = {
        {wxT("doc.htd"), wxT(""), wxT(""), 0},
        {wxT("doc1.htd"), wxT("intro"), wxT("doc1"), 100},
        {wxT("doc2.htd"), wxT("classes"), wxT("doc2"), 2},
        {wxT("doc3.htd"), wxT("functions"), wxT("doc3"), 1},
        {wxT("doc4.htd"), wxT("about"), wxT("doc4"), 3},
        {wxT("doc5.htd"), wxT("chapter2"), wxT(""), 0},
    };
    for (const Case& c : cases)
    {
        heTextEditorDocument* page =
            pmCheckedCast<heTextEditorDocument>(project->FindDocumentForFilename(c.file));
        ASSERT_NE(page, nullptr) << c.file;
        EXPECT_EQ(page->GetContentsAnchor(), c.anchor) << c.file;
        EXPECT_EQ(page->GetTopicName(), c.topic) << c.file;
        EXPECT_EQ(page->GetContextId(), c.id) << c.file;
    }
    EXPECT_EQ(project->GetTitle(), wxT("Help Demo"));
    EXPECT_EQ(project->m_defaultWindow, wxT("docHelp"));
    EXPECT_EQ(qsReadBytes(ProjectFile(wxT("doc.h"))), qsReadBytes(doc + wxT("/doc.h")));
    // Its index ("Local" before "Name") is the project's, written again and read back the same.
    heIndexFile source;
    source.LoadFile(doc + wxT("/doc.hhk"), wxT("iso-8859-1"));
    EXPECT_EQ(source.GetKeywordCount(), 5u);
    heIndexFile written;
    written.LoadFile(ProjectFile(wxT("help.hhk")), project->GetKeywordIndexEncoding());
    EXPECT_TRUE(written == source);
    EXPECT_EQ(Outline(project->GetResourceRootNode()),
              wxT("back [back.gif]\nbooks [books.gif]\ncontents [contents.gif]\nforward [forward.gif]\nup [up.gif]\n"));
    ExpectLinksResolve();

    // Generated again, the ids are the book's and the contents has its anchors.
    ASSERT_TRUE(project->UpdateHTML(true));
    // Every local link of the page outputs (pictures too) leads to a file, as in the book.
    EXPECT_EQ(BrokenLinks(doc), std::set<wxString>());
    EXPECT_EQ(BrokenLinks(project->GetProjectFolder(), wxT("htm")), std::set<wxString>());
    ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString));
    EXPECT_EQ(qsReadBytes(ProjectFile(wxT("help_ids.h"))),
              "#define doc1 100\n#define doc2 2\n#define doc3 1\n#define doc4 3\n");
    EXPECT_EQ(qsReadBytes(ProjectFile(wxT("help_alias.h"))),
              "doc1=doc1.htm\ndoc2=doc2.htm\ndoc3=doc3.htm\ndoc4=doc4.htm\n");
    const std::string hhc = qsReadBytes(ProjectFile(wxT("help.hhc")));
    EXPECT_TRUE(std::regex_search(hhc, std::regex("value=\"doc2.htm#classes\">\n +<param name=\"ID\" value=2>")))
        << hhc;
    const std::string hhp = qsReadBytes(ProjectFile(wxT("help.hhp")));
    EXPECT_NE(hhp.find("Title=Help Demo\n"), std::string::npos) << hhp;
    EXPECT_NE(hhp.find("Default Window=docHelp\n"), std::string::npos) << hhp;
    ExpectGeneratedProjectCompiles();
}
