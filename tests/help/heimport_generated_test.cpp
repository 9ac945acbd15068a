// A book as documentation generators make them, imported, rebuilt and
// generated again: every page, anchor, keyword, link, stylesheet, picture
// and setting comes through, and the MS HTML Help compiler workalike takes
// the result.

#include "generatedbook.h"
#include "help/heids.h"
#include "utils/checkedcast.h"

#include "help/heimport_page.h"
#include "help/texteditor.h"
#include "support/logcapture.h"
#include "workspace/pmhtmlfolder.h"
#include "workspace/pmurl.h"

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <iostream>
#include <regex>

namespace
{
bool HaveProgram(const char* name)
{
    return qsRunProgram({"sh", "-c", std::string("command -v ") + name + " >/dev/null"}) == 0;
}

// Generated file numbers depend on the project's counter.
wxString Masked(const wxString& text)
{
    std::string s = text.utf8_string();
    s = std::regex_replace(s, std::regex("-[0-9]{4,}\\.htd"), "-####.htd");
    s = std::regex_replace(s, std::regex("url[0-9]+\\.prl"), "url#.prl");
    return wxString::FromUTF8(s);
}

std::vector<std::string> ZipEntries(const wxString& path)
{
    std::vector<std::string> names;
    wxFFileInputStream file(path);
    wxZipInputStream zip(file, wxConvUTF8);
    while (wxZipEntry* entry = zip.GetNextEntry())
    {
        names.push_back(entry->GetName(wxPATH_UNIX).utf8_string());
        delete entry;
    }
    return names;
}

// The address of every link entry below doc, in tree order.
void CollectLinks(pmDocument* doc, wxArrayString& urls)
{
    for (wxList::compatibility_iterator node = doc->GetChildren().GetFirst(); node; node = node->GetNext())
    {
        pmDocument* child = static_cast<pmDocument*>(node->GetData());
        if (pmURLDocument* link = pmCheckedCast<pmURLDocument>(child))
            urls.Add(link->GetName() + wxT(" -> ") + link->GetURL());
        CollectLinks(child, urls);
    }
}
} // namespace

class GeneratedBook : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        book = dir.File(wxT("book"));
        ASSERT_TRUE(generatedbook::Write(book));
        project = NewProject(wxT("project/help.qsx"));
        ASSERT_NE(project, nullptr);
    }

    wxString ProjectFile(const wxString& name) const { return project->GetProjectFolder() + wxT("/") + name; }

    heTextEditorDocument* Page(const wxString& title)
    {
        return pmCheckedCast<heTextEditorDocument>(project->FindDocumentForTitle(title, true));
    }

    void Import()
    {
        qsLogCapture log;
        ASSERT_TRUE(project->ImportFromHHP(book + wxT("/manual.hhp")));
        importLog = log.Text();
        warnings = log.levels.size();
        errors = log.errors.size();
    }

    wxString book;
    heProject* project = nullptr;
    wxString importLog;
    size_t warnings = 0;
    size_t errors = 0;
};

TEST_F(GeneratedBook, ContentsAnchorsHeadingsAndWebEntriesKeepTheirPlaces)
{
    Import();
    // One page per file; entries that are anchors inside a page and the web
    // address are link entries; the heading is a folder with no page of its
    // own; the missing file is an empty page, reported.
    EXPECT_EQ(Masked(Outline(project->GetHelpRootNode())),
              wxT("Widget Manual [index.htd] F D\n"
                  "  Introduction [intro.htd] F\n"
                  "    Getting started [url#.prl]\n"
                  "    Files & Binary Data [url#.prl]\n"
                  "  Guide [] heading\n"
                  "    Working with files [guide/files.htd] F\n"
                  "      Reading [url#.prl]\n"
                  "      Writing [url#.prl]\n"
                  "    Code samples [guide/code.htd]\n"
                  "  API reference [reference/api.htd]\n"
                  "  Project site [url#.prl]\n"
                  "  Changes [changes.htd]\n"
                  "  Index [genindex.htd]\n"
                  "Appendix [guide/appendix.htd] H\n"));
    wxArrayString links;
    CollectLinks(project->GetHelpRootNode(), links);
    EXPECT_EQ(wxJoin(links, wxT('\n'), 0), wxT("Getting started -> intro.htm#getting-started\n"
                                                "Files & Binary Data -> intro.htm#files-binary-data\n"
                                                "Reading -> guide/files.htm#reading\n"
                                                "Writing -> guide/files.htm#writing\n"
                                                "Project site -> http://example.org/widgets/"));
    EXPECT_EQ(qsReadBytes(ProjectFile(wxT("changes.htd"))), "");
    EXPECT_NE(importLog.Find(wxT("\"Changes\" names changes.html")), wxNOT_FOUND) << importLog;
    EXPECT_EQ(warnings, 1u) << importLog;
    EXPECT_EQ(errors, 0u) << importLog;

    // Every file the pages use came along with its folder; nothing else.
    for (const wxChar* name : {wxT("_static/basic.css"), wxT("_static/extra.css"), wxT("_static/pygments.css"),
                               wxT("_static/doctools.js"), wxT("_images/diagram.png"), wxT("_images/bg.png"),
                               wxT("_images/figure.gif")})
        EXPECT_EQ(qsReadBytes(ProjectFile(name)), qsReadBytes(book + wxT("/") + name)) << name;
    EXPECT_FALSE(wxFileName::Exists(ProjectFile(wxT("_images/unused.png"))));

    // The settings of the book.
    EXPECT_EQ(project->GetTitle(), wxT("Widget Manual"));
    EXPECT_EQ(project->GetCHMContentsLanguage(), 0x407);
    EXPECT_EQ(project->m_defaultWindow, wxT("manual"));
    EXPECT_EQ(project->GetHTMLEncoding(), wxT("windows-1252"));
}

TEST_F(GeneratedBook, PagesComeOutOfTheRebuildWithTheirTextAndWorkingLinks)
{
    Import();
    ASSERT_TRUE(project->UpdateHTML(true));

    struct Case
    {
        const char* title;
        const char* source;
    };
    const Case cases[] = {
        {"Widget Manual", "index.html"},   {"Introduction", "intro.html"},
        {"Working with files", "guide/files.html"}, {"Code samples", "guide/code.html"},
        {"API reference", "reference/api.html"}, {"Appendix", "guide/appendix.html"},
        {"Index", "genindex.html"},
    };
    for (const Case& c : cases)
    {
        heTextEditorDocument* page = Page(wxString::FromUTF8(c.title));
        ASSERT_NE(page, nullptr) << c.title;
        const std::string source = qsReadBytes(book + wxT("/") + c.source);
        const std::string output = qsReadBytes(page->GetOutputHtmlFilename());
        EXPECT_EQ(VisibleText(wxString::FromUTF8(output.c_str())),
                  VisibleText(heDecodeHtmlBytes(source, wxT("cp1252"), wxString())))
            << c.title;
        // Characters beyond ASCII go out as their Unicode references, never
        // as the C1 controls of a misread code page.
        EXPECT_FALSE(std::regex_search(output, std::regex("&#1[2-5][0-9];"))) << c.title;
    }
    const std::string intro = qsReadBytes(Page(wxT("Introduction"))->GetOutputHtmlFilename());
    EXPECT_NE(intro.find("It&#8217;s a &#8220;widget&#8221; &#8211; worth &#8364; 5."), std::string::npos) << intro;

    // The code page has no link to a renamed page in its sample: the output
    // is the source, byte for byte, up to the renamed links.
    // (The preprocessor ends lines with a line feed alone.)
    const std::string code = qsReadBytes(Page(wxT("Code samples"))->GetOutputHtmlFilename());
    std::string expected = std::regex_replace(generatedbook::Files()["guide/code.html"], std::regex("\r\n"), "\n");
    expected.replace(expected.find("files.html#writing"), 18, "files.htm#writing");
    EXPECT_EQ(code, expected);

    // Links: resolved from each page's folder, anchors and queries kept,
    // capitals mended; only links broken in the book stay broken.
    const std::string index = qsReadBytes(Page(wxT("Widget Manual"))->GetOutputHtmlFilename());
    for (const char* link : {"href=\"intro.htm\"", "href=\"guide/files.htm#reading\"",
                             "href=\"reference/api.htm?view=full#Widget\"", "src=\"_images/diagram.png\"",
                             "href=\"http://example.org/widgets/\""})
        EXPECT_NE(index.find(link), std::string::npos) << link;
    const std::string api = qsReadBytes(Page(wxT("API reference"))->GetOutputHtmlFilename());
    EXPECT_NE(api.find("href=\"../index.htm\""), std::string::npos);
    EXPECT_NE(api.find("href=\"../intro.htm\""), std::string::npos);

    const std::set<wxString> before = BrokenLinks(book);
    EXPECT_EQ(before, (std::set<wxString>{wxT("guide/files.html -> missing-page.html"),
                                          wxT("reference/api.html -> ../Intro.HTML")}));
    const std::set<wxString> after = BrokenLinks(project->GetProjectFolder(), wxT("htm"));
    EXPECT_EQ(after, (std::set<wxString>{wxT("guide/files.htm -> missing-page.html")}));
}

TEST_F(GeneratedBook, KeywordIndexKeepsSubKeywordsTargetsAndSeeAlsoFollowingThePages)
{
    Import();
    const heIndexFile& index = project->GetKeywordIndex();
    ASSERT_EQ(index.GetKeywordCount(), 5u);
    const heKeywordDef* files = index.FindKeyword(wxT("files"));
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(wxJoin(files->GetURLs(), wxT(' '), 0), wxT("guide/files.htm#reading guide/files.htm#writing"));
    ASSERT_EQ(files->GetSubKeywords().size(), 2u);
    EXPECT_EQ(files->GetSubKeywords()[1]->GetKeyword(), wxT("writing & closing"));
    EXPECT_EQ(files->GetSubKeywords()[1]->GetURLs()[0], wxT("guide/files.htm#writing"));
    EXPECT_EQ(index.FindKeyword(wxT("binary data"))->GetURLs()[0], wxT("intro.htm#files-binary-data"));
    EXPECT_EQ(index.FindKeyword(wxT("appendix"))->GetURLs()[0], wxT("guide/appendix.htm"));
    EXPECT_EQ(index.FindKeyword(wxT("streams"))->GetSeeAlso()[0], wxT("files"));

    // The project's index file gives the same index back.
    heIndexFile reread;
    reread.LoadFile(ProjectFile(wxT("help.hhk")), project->GetKeywordIndexEncoding());
    EXPECT_TRUE(reread == index);
    // Read and written again, the book's own index is the same index too.
    heIndexFile original;
    original.LoadFile(book + wxT("/manual.hhk"), wxT("windows-1252"));
    ASSERT_TRUE(original.SaveFile(dir.File(wxT("again.hhk")), wxT("utf-8"), 0));
    heIndexFile again;
    again.LoadFile(dir.File(wxT("again.hhk")), wxT("utf-8"));
    EXPECT_TRUE(again == original);
    EXPECT_EQ(again.GetKeywordCount(), 5u);
}

TEST_F(GeneratedBook, GeneratedProjectCompilesWithEveryPageAnchorAndStylesheet)
{
    Import();
    ASSERT_TRUE(project->UpdateHTML(true));
    ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_MSHTML, false, false, wxEmptyString));

    const std::string hhp = qsReadBytes(ProjectFile(wxT("help.hhp")));
    // The window keeps every field, naming the project's own contents and
    // index and the renamed start page; the book's options stay.
    for (const char* line : {"Title=Widget Manual\n", "Default Window=manual\n",
                             "\nmanual=\"Widget Manual\",\"help.hhc\",\"help.hhk\",\"index.htm\",\"index.htm\","
                             ",,,,0x63520,220,0x10384e,[0,0,1024,768],,,,,,,0\n",
                             "Language=0x407 ", "Default topic=index.htm\n", "\nCompiled file=manual.chm\n",
                             "\nBinary TOC=No\n", "\nBinary Index=No\n", "\nDisplay compile progress=No\n"})
        EXPECT_NE(hhp.find(line), std::string::npos) << line << "\n" << hhp;
    const std::string hhc = qsReadBytes(ProjectFile(wxT("help.hhc")));
    for (const char* local : {"\"intro.htm#getting-started\"", "\"guide/files.htm#writing\"",
                              "\"http://example.org/widgets/\"", "value=\"Files &amp; Binary Data\""})
        EXPECT_NE(hhc.find(local), std::string::npos) << local;
    EXPECT_EQ(hhc.find("value=\"Guide\">\n      <param name=\"Local\""), std::string::npos);
    // The contents' own properties come back.
    EXPECT_NE(hhc.find("<OBJECT type=\"text/site properties\">\n<param name=\"Font\" value=\"MS Sans Serif,8,"),
              std::string::npos)
        << hhc;
    EXPECT_NE(hhc.find("\">\n<param name=\"Window Styles\" value=\"0x801227\">\n<param name=\"ImageType\" "
                       "value=\"Folder\">\n</OBJECT>\n"),
              std::string::npos)
        << hhc;
    // Files that only stylesheets lead to are listed for the compiler.
    for (const char* name : {"\n_static/extra.css\n", "\n_images/bg.png\n"})
        EXPECT_NE(hhp.find(name), std::string::npos) << name << "\n" << hhp;
    EXPECT_EQ(hhp.find("never.png"), std::string::npos);
    // Every file the project file lists was written (the missing page too,
    // as an empty page): eight pages (none for the heading), the two files
    // only stylesheets lead to and the book's own listed files.
    const std::vector<std::string> listed = ListedFiles(hhp);
    EXPECT_EQ(listed.size(), 13u);
    for (const char* name : {"_static/basic.css", "_static/pygments.css", "_images/diagram.png"})
        EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;
    for (const std::string& name : listed)
        EXPECT_TRUE(wxFileName::FileExists(ProjectFile(wxString::FromUTF8(name)))) << name;

    if (!HaveProgram("chmcmd") || !HaveProgram("extract_chmLib"))
    {
        std::cout << "[  SKIPPED ] chmcmd or extract_chmLib is not installed: not compiled\n";
        return;
    }
    const wxString extracted = dir.File(wxT("extracted"));
    std::string report;
    // chmcmd knows only "name" anchors, so it calls the pages' "id" anchors
    // undefined; the viewer test shows they are there.
    ASSERT_TRUE(CompileAndExtract(project->GetProjectFolder(), extracted, report)) << report;
    for (const char* name : {"index.htm", "intro.htm", "guide/files.htm", "guide/code.htm", "guide/appendix.htm",
                             "reference/api.htm", "genindex.htm", "changes.htm", "_static/basic.css",
                             "_static/extra.css", "_static/pygments.css", "_static/doctools.js",
                             "_images/diagram.png", "_images/bg.png", "_images/figure.gif"})
        EXPECT_TRUE(wxFileName::FileExists(extracted + wxT("/") + name)) << name;
    for (const std::string& name : listed)
        EXPECT_EQ(qsReadBytes(extracted + wxT("/") + wxString::FromUTF8(name)),
                  qsReadBytes(ProjectFile(wxString::FromUTF8(name))))
            << name;
}

// Saved in either index form and opened by a new manager, the imported
// project generates the same contents, project file and headers: anchors,
// link entries, context ids, title, language and window are kept.
TEST_F(GeneratedBook, ReopenedImportGeneratesTheSameFilesInBothIndexForms)
{
    for (long form : {0L, 1L})
    {
        SCOPED_TRACE(form == 0 ? "binary index" : "XML index");
        manager.reset();
        manager.reset(new heProjectManager);
        manager->SetProjectExtension(wxT("qsx"));
        manager->SetIOMethod(form);
        pageTemplate = new pmDocumentTemplate(wxCLASSINFO(heTextEditorDocument), nullptr, wxT("HTML document"),
                                              wxT("text-editor-document"), wxT("htd"), true);
        manager->AddTemplate(pageTemplate);
        manager->AddTemplate(new pmDocumentTemplate(wxCLASSINFO(pmURLDocument), nullptr, wxT("URL document"),
                                                    wxT("url-document"), wxT("qsu"), true));
        manager->AddTemplate(new pmDocumentTemplate(wxCLASSINFO(pmHTMLFolderDocument), nullptr, wxT("Folder"),
                                                    wxT("html-folder-document"), wxEmptyString, true));
        const wxString file = dir.File(wxString::Format(wxT("reopen%ld/help.qsx"), form));
        project = pmCheckedCast<heProject>(manager->New(file, false));
        ASSERT_NE(project, nullptr);
        Import();
        const wxString outline = Outline(project->GetHelpRootNode());
        ASSERT_TRUE(project->Save());
        ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString));
        const char* const generated[] = {"help.hhc", "help.hhp", "help_ids.h", "help_alias.h", "help.hhk"};
        std::map<std::string, std::string> before;
        for (const char* name : generated)
            before[name] = qsReadBytes(ProjectFile(name));
        ASSERT_TRUE(manager->Close(true));

        project = pmCheckedCast<heProject>(manager->Open(file, false));
        ASSERT_NE(project, nullptr);
        EXPECT_EQ(Outline(project->GetHelpRootNode()), outline);
        EXPECT_EQ(project->GetTitle(), wxT("Widget Manual"));
        EXPECT_EQ(project->GetCHMContentsLanguage(), 0x407);
        EXPECT_EQ(project->GetHTMLEncoding(), wxT("windows-1252"));
        // The keyword index file stays: without it the index would be made anew.
        for (const char* name : generated)
            if (std::string(name) != "help.hhk")
                wxRemoveFile(ProjectFile(name));
        ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString));
        for (const char* name : generated)
            EXPECT_EQ(qsReadBytes(ProjectFile(name)), before[name]) << name;
        EXPECT_NE(before["help.hhc"].find("\"intro.htm#getting-started\""), std::string::npos);
        ASSERT_TRUE(manager->Close(true));
    }
}

TEST_F(GeneratedBook, HelpBookTakesStylesheetsScriptsAndPicturesThePagesUse)
{
    Import();
    ASSERT_TRUE(project->UpdateHTML(true));
    ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString));
    const std::vector<std::string> entries = ZipEntries(ProjectFile(wxT("help.htb")));
    for (const char* name : {"index.htm", "guide/code.htm", "_static/basic.css", "_static/extra.css",
                             "_static/pygments.css", "_static/doctools.js", "_images/diagram.png",
                             "_images/bg.png", "_images/figure.gif", "help.hhp", "help.hhc", "help.hhk"})
        EXPECT_NE(std::find(entries.begin(), entries.end(), name), entries.end()) << name;
    // Pages are in once; what no page uses is not.
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "index.htm"), 1);
    for (const char* name : {"_images/unused.png", "never.png", "help.qsx"})
        EXPECT_EQ(std::find(entries.begin(), entries.end(), name), entries.end()) << name;
}

TEST_F(GeneratedBook, ImportReadsNothingOutsideTheBooksFolder)
{
    // A book whose lists and links name files beside it and above it.
    ASSERT_TRUE(WriteFileAt(dir.File(wxT("secret.htm")), "<title>SECRET</title>SECRET-above"));
    ASSERT_TRUE(WriteFileAt(dir.File(wxT("secret.hhk")), "<UL><LI><OBJECT><param name=\"Name\" value=\"SECRET\">"
                                                         "</OBJECT></UL>"));
    ASSERT_TRUE(WriteFileAt(dir.File(wxT("secret.css")), "SECRET-css"));
    ASSERT_TRUE(WriteFileAt(dir.File(wxT("secret.h")), "#define SECRET 1\n"));
    const wxString evil = dir.File(wxT("evil"));
    ASSERT_TRUE(WriteFileAt(evil + wxT("/evil.hhp"),
                            "[OPTIONS]\nContents file=evil.hhc\nIndex file=../secret.hhk\n[FILES]\n../secret.htm\n"
                            "/etc/passwd\n" +
                                dir.File(wxT("secret.htm")).utf8_string() + "\nlinked.htm\n[MAP]\n#include ../secret.h\n"));
    ASSERT_TRUE(WriteFileAt(evil + wxT("/evil.hhc"), "<UL><LI><OBJECT><param name=\"Name\" value=\"Page\">"
                                                     "<param name=\"Local\" value=\"page.htm\"></OBJECT></UL>"));
    ASSERT_TRUE(WriteFileAt(evil + wxT("/page.htm"), "<link rel=stylesheet href=\"../secret.css\">"
                                                     "<a href=\"../secret.htm\">up</a> <a href=\"inside.htm\">in</a>"));
    ASSERT_EQ(symlink(dir.File(wxT("secret.htm")).fn_str(), (evil + wxT("/linked.htm")).fn_str()), 0);
    ASSERT_EQ(symlink(dir.File(wxT("secret.htm")).fn_str(), (evil + wxT("/inside.htm")).fn_str()), 0);

    qsLogCapture log;
    ASSERT_TRUE(project->ImportFromHHP(evil + wxT("/evil.hhp")));
    EXPECT_EQ(Outline(project->GetHelpRootNode()), wxT("Page [page.htd]\n"));
    EXPECT_EQ(project->GetKeywordIndex().GetKeywordCount(), 0u);
    for (const auto& file : Snapshot(project->GetProjectFolder()))
        EXPECT_EQ(file.second.find("SECRET"), std::string::npos) << file.first;
    // Each refusal is in the import's log.
    for (const wxChar* name : {wxT("../secret.hhk"), wxT("../secret.htm"), wxT("/etc/passwd"), wxT("linked.htm"),
                               wxT("../secret.h")})
        EXPECT_NE(log.Text().Find(name), wxNOT_FOUND) << name << "\n" << log.Text();
}
