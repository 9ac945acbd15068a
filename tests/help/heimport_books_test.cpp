// Books shaped like real MS HTML Help projects that lost something in an
// import (tests/data/import): options without a section, a book in a
// Chinese code page, a default topic nothing else names, text popups,
// window definitions, pages that name each other as next and previous,
// files only a script uses. Imported, generated and compiled again, each
// keeps what it had.

#include "bookfixtures.h"

#include "help/heimport_page.h"
#include "help/texteditor.h"
#include "utils/checkedcast.h"

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <iostream>
#include <map>

namespace
{
bool HaveCompiler()
{
    static const bool have =
        qsRunProgram({"sh", "-c", "command -v chmcmd >/dev/null && command -v extract_chmLib >/dev/null"}) == 0;
    return have;
}

std::string Gbk(const char* utf8)
{
    return heEncodeWithReferences(wxString::FromUTF8(utf8), wxT("CP936"));
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}
} // namespace

class ImportedBook : public ImportedBookFixture
{
protected:
    // Generates the MS HTML Help project and compiles it; when the source
    // compiles too, every file of its compiled book is in the new one
    // (HTML pages under their new names). Returns the new book's files.
    std::set<std::string> ExpectCompilesLikeTheSource(const wxString& sourceProject, bool sourceCompiles)
    {
        EXPECT_TRUE(Generate(3));
        if (!HaveCompiler())
        {
            std::cout << "[  SKIPPED ] chmcmd or extract_chmLib is not installed: not compiled\n";
            return std::set<std::string>();
        }
        std::string report;
        const bool compiledSource = CompileAndExtract(book, dir.File(wxT("source-chm")), report, sourceProject);
        EXPECT_EQ(compiledSource, sourceCompiles) << report;
        EXPECT_TRUE(CompileAndExtract(project->GetProjectFolder(), dir.File(wxT("project-chm")), report)) << report;
        EXPECT_EQ(report.find("rror"), std::string::npos) << report;
        const std::set<std::string> made = UnpackedFiles(dir.File(wxT("project-chm")));
        for (std::string name : UnpackedFiles(dir.File(wxT("source-chm"))))
        {
            if (name.size() > 5 && name.compare(name.size() - 5, 5, ".html") == 0)
                name.pop_back();
            if (name.find(".hh") == std::string::npos)
            {
                EXPECT_TRUE(made.count(name)) << name;
            }
        }
        return made;
    }
};

TEST_F(ImportedBook, OptionLinesBeforeAnySectionAreOptions)
{
    ASSERT_TRUE(Import(wxT("noheader"), wxT("noheader.hhp")));
    EXPECT_EQ(project->GetTitle(), wxT("Options Without A Header"));
    EXPECT_EQ(project->GetKeywordIndex().GetKeywordCount(), 3u);
    EXPECT_EQ(MaskedNumbers(Outline(project->GetHelpRootNode())), "Start [start.htd]\nSecond [second.htd] D\n");
    // The compiler workalike takes no options without their section; the
    // project made from the book has them where it looks.
    ExpectCompilesLikeTheSource(wxT("noheader.hhp"), false);
    const std::string options = Lines(SectionLines(Project(wxT("help.hhp")), "OPTIONS"));
    for (const char* line : {"Title=Options Without A Header\n", "Index file=help.hhk\n", "Default topic=second.htm\n",
                             "Compiled file=noheader.chm\n"})
        EXPECT_NE(options.find(line), std::string::npos) << line << options;
}

TEST_F(ImportedBook, BookInAChineseCodePageIsReadAndWrittenInIt)
{
    ASSERT_TRUE(Import(wxT("gbk"), wxT("gbk.hhp")));
    EXPECT_EQ(importLog, wxT(""));
    EXPECT_EQ(MaskedNumbers(Outline(project->GetHelpRootNode())),
              "\xe6\xac\xa2\xe8\xbf\x8e\xe4\xbd\xbf\xe7\x94\xa8 [welcome.htd] F D\n"   // 欢迎使用
              "  \xe5\xae\x89\xe8\xa3\x85\xe6\xad\xa5\xe9\xaa\xa4 [setup.htd]\n"       // 安装步骤
              "  \xe5\xb8\xb8\xe8\xa7\x81\xe9\x97\xae\xe9\xa2\x98 [url#.prl]\n");   // 常见问题
    EXPECT_EQ(project->GetTitle().utf8_string(), "\xe5\xb8\xae\xe5\x8a\xa9\xe6\x89\x8b\xe5\x86\x8c"); // 帮助手册
    EXPECT_NE(project->GetKeywordIndex().FindKeyword(wxString::FromUTF8("\xe5\xae\x89\xe8\xa3\x85")), nullptr);
    EXPECT_EQ(project->GetCHMContentsLanguage(), 0x804);
    EXPECT_EQ(project->GetCHMContentsEncoding(), 134);
    EXPECT_EQ(project->GetHTMLEncoding(), wxT("gb2312"));

    // Written back in the book's code page: contents, index and both
    // project files (the book's names its charset for its reader).
    const std::set<std::string> made = ExpectCompilesLikeTheSource(wxT("gbk.hhp"), true);
    EXPECT_NE(Project(wxT("help.hhc")).find(Gbk("value=\"欢迎使用\"")), std::string::npos);
    EXPECT_NE(Project(wxT("help.hhk")).find(Gbk("\"安装\"")), std::string::npos);
    EXPECT_NE(Project(wxT("help.hhp")).find(Gbk("\nTitle=帮助手册\n")), std::string::npos);
    ASSERT_TRUE(Generate(2));
    const std::string hhp = Project(wxT("help.hhp"));
    EXPECT_NE(hhp.find("\nCharset=GB2312\n"), std::string::npos) << hhp;
    EXPECT_NE(hhp.find(Gbk("\nTitle=帮助手册\n")), std::string::npos);
    EXPECT_NE(Project(wxT("help.hhc")).find(Gbk("value=\"安装步骤\"")), std::string::npos);
}

// Which charset a contents file is read in: its own declaration, the
// project file's charset, its language's code page, the pages' declared
// charset, UTF-8, windows-1252; what does not read cleanly is reported.
TEST_F(ImportedBook, ContentsCharsetComesFromTheFileTheProjectTheLanguageOrThePages)
{
    struct Case
    {
        const char* name;
        const char* options;  // of the project file
        const char* head;     // of the contents file
        const char* page;     // charset the page declares
        const char* title;    // bytes of the entry's title
        const char* expected; // the title read, UTF-8
        bool reported;
    };
    const Case cases[] = {
        {"own declaration first", "Language=0x804\n",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">", "gb2312", "\xcf\xf0\xe8",
         "\xd0\x9f\xd1\x80\xd0\xb8", false},
        {"project charset before language", "Charset=windows-1250\nLanguage=0x419\n", "", "windows-1251",
         "\x8a\xe8", "\xc5\xa0\xc4\x8d", false},
        {"language code page", "Language=0x419 Russian\n", "", "", "\xcf\xf0\xe8", "\xd0\x9f\xd1\x80\xd0\xb8", false},
        {"Chinese code page of the language", "Language=0x804\n", "", "", "\xbb\xb6\xd3\xad",
         "\xe6\xac\xa2\xe8\xbf\x8e", false},
        {"pages' charset", "", "", "windows-1253", "\xc1\xe8", "\xce\x91\xce\xb8", false},
        {"UTF-8", "", "", "", "caf\xc3\xa9", "caf\xc3\xa9", false},
        {"windows-1252 last", "", "", "", "caf\xe9 \x93q\x94", "caf\xc3\xa9 \xe2\x80\x9cq\xe2\x80\x9d", false},
        // A Western language's code page gives way to bytes that are UTF-8.
        {"UTF-8 over a Western language", "Language=0x409\n", "", "", "caf\xc3\xa9", "caf\xc3\xa9", false},
        {"bytes the code page does not hold", "Language=0x804\n", "", "", "\xbb\xb6\xff",
         "\xe6\xac\xa2\xef\xbf\xbd", true},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        book = dir.File(wxString::Format(wxT("charset%d"), n));
        ASSERT_TRUE(WriteFileAt(book + wxT("/b.hhp"), std::string("[OPTIONS]\nContents file=b.hhc\n") + c.options +
                                                         "Default topic=p.htm\n\n[FILES]\np.htm\n"));
        ASSERT_TRUE(WriteFileAt(book + wxT("/b.hhc"),
                                std::string("<HTML><HEAD>") + c.head + "</HEAD><BODY><UL><LI><OBJECT type=\"text/sitemap\">"
                                "<param name=\"Name\" value=\"" + c.title + "\"><param name=\"Local\" value=\"p.htm\">"
                                "</OBJECT></UL></BODY></HTML>"));
        const std::string meta = *c.page ? std::string("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=") +
                                               c.page + "\">"
                                         : std::string();
        ASSERT_TRUE(WriteFileAt(book + wxT("/p.htm"), "<html><head>" + meta + "<title>P</title></head></html>"));
        project = NewProject(wxString::Format(wxT("charset-project%d/help.qsx"), n++));
        ASSERT_NE(project, nullptr);
        ASSERT_TRUE(ImportCopied(wxT("b.hhp")));
        pmDocument* page = project->FindDocumentForFilename(wxT("p.htd"));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetName().utf8_string(), c.expected);
        EXPECT_EQ(importLog.Contains(wxT("does not read cleanly")), c.reported) << importLog;
    }
}

TEST_F(ImportedBook, DefaultTopicNothingNamesIsAPageAndOnlyHtmlFilesArePages)
{
    ASSERT_TRUE(Import(wxT("defaulttopic"), wxT("topic.hhp")));
    // The entry for the project file of the same name leads to that file;
    // the start page is the default topic's own, hidden as it was.
    EXPECT_EQ(MaskedNumbers(Outline(project->GetHelpRootNode())), "Guide [guide.htd]\n"
                                                                  "Project source [url#.prl]\n"
                                                                  "Start here [start.htd] D H\n");
    pmURLDocument* link = pmCheckedCast<pmURLDocument>(project->FindDocumentForTitle(wxT("Project source"), true));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetURL(), wxT("start.hhp"));
    EXPECT_EQ(Project(wxT("start.hhp")), Book(wxT("start.hhp")));
    EXPECT_EQ(Project(wxT("start.htd")), Book(wxT("start.htm")));
    ExpectCompilesLikeTheSource(wxT("topic.hhp"), true);
    EXPECT_NE(Project(wxT("help.hhp")).find("\nDefault topic=start.htm\n"), std::string::npos);
}

TEST_F(ImportedBook, TextPopupsAndTheirIdsStay)
{
    struct Case
    {
        const char* name;
        bool headerListed; // the id header is a text popup file too
    };
    int n = 0;
    for (const Case& c : {Case{"header among the popup files", true}, Case{"header only in the map", false}})
    {
        SCOPED_TRACE(c.name);
        if (n > 0)
            project = NewProject(wxString::Format(wxT("project%d/help.qsx"), n));
        ASSERT_NE(project, nullptr);
        ASSERT_TRUE(CopyBook(wxT("popups"), wxString::Format(wxT("popups%d"), n++)));
        if (!c.headerListed)
        {
            std::string hhp = Book(wxT("popups.hhp"));
            hhp.replace(hhp.find("[TEXT POPUPS]\r\ncontext.h\r\n"), 26, "[TEXT POPUPS]\r\n");
            ASSERT_TRUE(qsWriteBytes(book + wxT("/popups.hhp"), hhp));
        }
        ASSERT_TRUE(ImportCopied(wxT("popups.hhp")));
        ASSERT_TRUE(Generate(3));
        const std::string hhp = Project(wxT("help.hhp"));
        for (const char* file : {"context.h", "cshelp.txt"})
            EXPECT_EQ(Project(wxString::FromUTF8(file)), Book(wxString::FromUTF8(file))) << file;
        // The page keeps its id; the popups' ids stay in their header when
        // it is listed, else in the map.
        EXPECT_EQ(Project(wxT("help_ids.h")), "#define IDH_DIALOG 1000\n");
        const std::string popups = c.headerListed ? "context.h\ncshelp.txt\n" : "cshelp.txt\n";
        EXPECT_EQ(Lines(SectionLines(hhp, "TEXT POPUPS")), popups) << hhp;
        const std::string map = c.headerListed ? "#include \"help_ids.h\"\n"
                                               : "#include \"help_ids.h\"\n#define IDH_OK_BUTTON 2001\n"
                                                 "#define IDH_NAME_FIELD 2002\n";
        EXPECT_EQ(Lines(SectionLines(hhp, "MAP")), map) << hhp;
        // With the ids in their header, the compiler workalike takes the
        // project, which it did not take as the book had it.
        std::string report;
        if (c.headerListed && HaveCompiler())
        {
            EXPECT_FALSE(CompileAndExtract(book, dir.File(wxT("source-chm")), report, wxT("popups.hhp")));
            EXPECT_TRUE(CompileAndExtract(project->GetProjectFolder(), dir.File(wxT("project-chm")), report))
                << report;
        }
    }
}

TEST_F(ImportedBook, WindowDefinitionsAndOptionsAreWrittenBackWhole)
{
    ASSERT_TRUE(Import(wxT("windows"), wxT("windows.hhp")));
    const std::set<std::string> made = ExpectCompilesLikeTheSource(wxT("windows.hhp"), true);
    const std::string hhp = Project(wxT("help.hhp"));
    // Every field as read; the contents and index are the project's own,
    // the renamed page goes by its new name.
    EXPECT_EQ(Lines(SectionLines(hhp, "WINDOWS")),
              "main=\"My Caption\",\"help.hhc\",\"help.hhk\",\"a.htm\",\"a.htm\",,,,,0x63520,220,0x10384e,"
              "[93,94,816,705],,,,,,,0\n"
              "popup=\"Popup Window\",,,\"b.htm\",,\"a.htm\",\"Back\",,,0x2020,,0x3006,[10,10,400,300],0xb0000,,,,,,0\n");
    const std::string options = Lines(SectionLines(hhp, "OPTIONS"));
    for (const char* line : {"Compatibility=1.1 or later\n", "Compiled file=libwidget.chm\n", "Binary Index=Yes\n",
                             "Binary TOC=Yes\n", "Display compile progress=No\n",
                             "Full text search stop list file=stop.stp\n", "Default Window=main\n"})
        EXPECT_NE(options.find(line), std::string::npos) << line << options;
    EXPECT_EQ(Project(wxT("stop.stp")), Book(wxT("stop.stp")));
    if (!made.empty())
    {
        EXPECT_TRUE(wxFileName::FileExists(ProjectFile(wxT("libwidget.chm"))));
    }

    // Saved and opened again, the project writes the same project file.
    ASSERT_TRUE(project->Save());
    const wxString file = dir.File(wxT("project/help.qsx"));
    ASSERT_TRUE(manager->Close(true));
    project = pmCheckedCast<heProject>(manager->Open(file, false));
    ASSERT_NE(project, nullptr);
    ASSERT_TRUE(Generate(3));
    EXPECT_EQ(Project(wxT("help.hhp")), hhp);
}

TEST_F(ImportedBook, HelpBookHoldsEachFileOnce)
{
    // Each page names the next and the previous one in its head.
    ASSERT_TRUE(Import(wxT("nextlinks"), wxT("next.hhp")));
    ASSERT_TRUE(Generate(2));
    EXPECT_EQ(ZipEntryCounts(ProjectFile(wxT("help.htb"))), (std::map<std::string, int>{{"genindex.htm", 1}, {"help.hhc", 1}, {"help.hhk", 1},
                                                   {"help.hhp", 1}, {"one.htm", 1}, {"three.htm", 1},
                                                   {"two.htm", 1}}));
}

TEST_F(ImportedBook, FilesTheBookListedStayListed)
{
    // The pictures only a script shows.
    ASSERT_TRUE(Import(wxT("scriptfiles"), wxT("script.hhp")));
    const std::set<std::string> made = ExpectCompilesLikeTheSource(wxT("script.hhp"), true);
    const std::vector<std::string> listed = ListedFiles(Project(wxT("help.hhp")));
    for (const char* name : {"struct.htm", "dynsections.js", "open.png", "closed.png"})
    {
        EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;
        if (!made.empty())
        {
            EXPECT_TRUE(made.count(name)) << name;
        }
    }
}

// Headings of a contents (entries with a name and no page, as documentation
// generators write them) stay headings: no page, no topic in either book.
// The contents' own properties and each entry's further parameters come
// back, also after the project was saved and opened again.
TEST_F(ImportedBook, ContentsHeadingsStayHeadingsAndThePropertiesComeBack)
{
    ASSERT_TRUE(Import(wxT("headings"), wxT("headings.hhp")));
    EXPECT_EQ(importLog, wxT(""));
    EXPECT_EQ(MaskedNumbers(Outline(project->GetHelpRootNode())),
              "Einführung [intro.htd] D\n"
              "„Anleitung“ 指南 [] heading\n"
              "  Grundlagen [] heading\n"
              "    Erste Schritte [erste.htd]\n"
              "  Optionen [optionen.htd]\n"
              "Leer [] heading\n"
              "Ende [ende.htd]\n");

    // The compiled book holds the four pages and the contents' picture.
    const std::set<std::string> made = ExpectCompilesLikeTheSource(wxT("headings.hhp"), true);
    const std::set<std::string> pages = {"intro.htm", "erste.htm", "optionen.htm", "ende.htm"};
    const std::vector<std::string> listed = ListedFiles(Project(wxT("help.hhp")));
    std::set<std::string> expected = pages;
    expected.insert("images/icons.bmp");
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), expected);
    if (!made.empty())
    {
        std::set<std::string> compiledPages;
        for (const std::string& name : made)
            if (name.find(".htm") != std::string::npos)
                compiledPages.insert(name);
        EXPECT_EQ(compiledPages, pages);
        EXPECT_TRUE(made.count("images/icons.bmp"));
    }
    const std::string source = ContentsStructure(Book(wxT("headings.hhc")));
    for (const char* line : {"text/site properties [Background=0xFFFFF0] [ExWindow Styles=0x100] [Font=Arial,10,0] "
                             "[Foreground=0x000080] [FrameName=rechts] [ImageList=images/icons.bmp] "
                             "[ImageType=Folder] [Window Styles=0x800025]\n",
                             "\n    text/sitemap [Name=Grundlagen]\n"})
        EXPECT_NE(source.find(line), std::string::npos) << source;
    EXPECT_EQ(ContentsStructure(Project(wxT("help.hhc"))), source);

    // The help book's contents is the same; the book has no page for a heading.
    ASSERT_TRUE(Generate(2));
    EXPECT_EQ(ContentsStructure(Project(wxT("help.hhc"))), source);
    std::map<std::string, int> inBook;
    for (const std::string& page : pages)
        inBook[page] = 1;
    for (const char* made : {"help.hhp", "help.hhc", "help.hhk"})
        inBook[made] = 1;
    EXPECT_EQ(ZipEntryCounts(ProjectFile(wxT("help.htb"))), inBook);

    // Saved and opened again, the project writes the same contents.
    ASSERT_TRUE(Generate(3));
    const std::string hhc = Project(wxT("help.hhc"));
    ASSERT_TRUE(project->Save());
    const wxString file = dir.File(wxT("project/help.qsx"));
    ASSERT_TRUE(manager->Close(true));
    project = pmCheckedCast<heProject>(manager->Open(file, false));
    ASSERT_NE(project, nullptr);
    wxRemoveFile(ProjectFile(wxT("help.hhc")));
    ASSERT_TRUE(Generate(3));
    EXPECT_EQ(Project(wxT("help.hhc")), hhc);
}

TEST(PageText, UtfEightIsReadOnlyWhenStrictAndWrittenBackByteForByte)
{
    // Valid text comes through whole, and is written back as it was; any
    // byte sequence strict UTF-8 does not allow is read as windows-1252,
    // one character a byte.
    const struct
    {
        const char* what;
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"umlauts, quotes, Chinese and a character past the first plane",
         "Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x9E" "Zitat\xE2\x80\x9C \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80", true},
        {"plain ASCII", "<p>plain</p>\r\n", true},
        {"the largest code point", "\xF4\x8F\xBF\xBF", true},
        {"an overlong slash", "a\xC0\xAF" "b", false},
        {"an overlong three-byte form", "\xE0\x80\xAF", false},
        {"a surrogate", "x\xED\xA0\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"cut off at the end", "ab\xE2\x82", false},
        {"a lone continuation byte", "caf\xA9", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const wxString text = heDecodeHtmlBytes(c.bytes, wxT("utf-8"), wxString());
        if (c.utf8)
        {
            EXPECT_EQ(text, wxString::FromUTF8(c.bytes.data(), c.bytes.size()));
            EXPECT_EQ(heEncodeWithReferences(text, wxT("utf-8")), c.bytes);
        }
        else
        {
            EXPECT_EQ(text.length(), c.bytes.size());
        }
    }
}
