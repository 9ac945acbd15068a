// MS HTML Help projects that nobody here wrote: the two books that Debian's
// wx3.2-examples package ships with the toolkit's help sample. Imported,
// they keep their contents tree, hidden and default pages, links, pictures
// and keywords, and the projects made from them compile again.

#include "importfixture.h"

#include "utils/fileutils.h"
#include "utils/htmlparser.h"
#include "framework/pmcast.h"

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
    return wxString::FromUTF8(s);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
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

    // Every link of every page leads to a page of the project.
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
                EXPECT_TRUE(outputs.count(target)) << page->GetFilename() << " links to " << target;
            }
        }
    }

    // The project made from the book compiles with the MS help compiler
    // workalike.
    void ExpectGeneratedProjectCompiles(bool fullTextSearch = true)
    {
        ASSERT_TRUE(project->UpdateHTML(true));
        ASSERT_TRUE(project->GenerateHelpFile(3, false, false, wxEmptyString));
        if (!fullTextSearch)
        {
            const wxString hhp = ProjectFile(wxT("help.hhp"));
            std::string text = Replaced(qsReadBytes(hhp), "Full-text search=Yes", "Full-text search=No");
            ASSERT_TRUE(qsWriteBytes(hhp, text));
        }
        if (!HaveProgram("chmcmd"))
        {
            std::cout << "[  SKIPPED ] chmcmd is not installed (Debian fp-utils): not compiled\n";
            return;
        }
        std::string out, err;
        const int status = qsRunProgram({"sh", "-c", "cd \"$1\" && exec chmcmd help.hhp", "sh",
                                         project->GetProjectFolder().utf8_string()},
                                        &out, &err);
        ASSERT_EQ(status, 0) << out << err;
        EXPECT_EQ(out.find("Error"), std::string::npos) << out;
        EXPECT_TRUE(wxFileName::FileExists(ProjectFile(wxT("help.chm"))));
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

    EXPECT_EQ(qsReadBytes(ProjectFile(wxT("help.hhk"))), Book(wxT("Index.hhk")));
    heIndexFile source;
    source.LoadFile(books + wxT("/Index.hhk"), wxT("iso-8859-1"));
    // In order: the book repeats keywords, which a lookup by name cannot tell apart.
    const heIndexFile& kept = project->GetKeywordIndex();
    ASSERT_EQ(kept.GetKeywordCount(), source.GetKeywordCount());
    EXPECT_GT(source.GetKeywordCount(), 10u);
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
    // Both entries name non-page files of the book; each page gets its own
    // file, and the first takes the output name of the default topic.
    const wxString outline = Outline(project->GetHelpRootNode());
    EXPECT_EQ(Masked(outline), wxT("Project file [another.htd] D\n"
                                   "Contents file [another-####.htd]\n"));
    pmDocument* second = project->FindDocumentForTitle(wxT("Contents file"), true);
    ASSERT_NE(second, nullptr);
    wxString secondFile = second->GetFilename();
    FileUtilities::StripExtension(secondFile, wxEmptyString);
    const std::string secondOutput = secondFile.utf8_string() + ".htm";

    // Their texts are the named files, with the names turned into the
    // pages' output names.
    EXPECT_EQ(qsReadBytes(ProjectFile(wxT("another.htd"))),
              Replaced(Book(wxT("another.hhp")), "another.hhc", secondOutput));
    EXPECT_EQ(qsReadBytes(second->GetFullPath()),
              Replaced(Replaced(Book(wxT("another.hhc")), "\"another.hhc\"", "\"" + secondOutput + "\""),
                       "\"another.hhp\"", "\"another.htm\""));
    EXPECT_FALSE(wxFileName::FileExists(ProjectFile(wxT("help.hhk"))));
    ExpectLinksResolve();
    // These two pages are plain text, not HTML; chmcmd's full-text indexer
    // crashes on a page without markup (the book as shipped does not
    // compile with chmcmd at all), so this one compiles without the index.
    ExpectGeneratedProjectCompiles(false);
}
