// The toolkit's help viewer reads the books made from imported projects (a
// generated one and the toolkit's own help sample): every contents entry
// opens a page of the book at its anchor, and the index has every keyword
// with its targets. Its reader needs the GUI font mapper, hence a display.

#include "generatedbook.h"
#include "help/heids.h"
#include "samplebooks.h"

#include "support/logcapture.h"

#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/html/helpdata.h>

#include <memory>

namespace
{
void EnsureArchiveHandler()
{
    static bool added = false;
    if (!added)
    {
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
        added = true;
    }
}

// "name -> page" of every item of the viewer's list, in order, with the
// item's depth as indent.
std::string Items(const wxHtmlHelpDataItems& items)
{
    wxString text;
    for (size_t i = 0; i < items.GetCount(); i++)
        text << wxString(wxT(' '), size_t(2 * items[i].level)) << items[i].name << wxT(" -> ") << items[i].page
             << wxT("\n");
    return text.utf8_string();
}

// Every item with a page of the book opens it, at an anchor the page has
// (as an id or a name); returns how many were opened.
size_t ExpectItemsOpen(const wxHtmlHelpDataItems& items)
{
    wxFileSystem fs;
    size_t opened = 0;
    for (size_t i = 0; i < items.GetCount(); i++)
    {
        const wxString page = items[i].page;
        if (page.empty() || page.StartsWith(wxT("http:")))
            continue;
        std::unique_ptr<wxFSFile> file(fs.OpenFile(items[i].GetFullPath()));
        EXPECT_TRUE(file) << items[i].GetFullPath();
        if (!file)
            continue;
        ++opened;
        if (page.Find(wxT('#')) == wxNOT_FOUND)
            continue;
        wxString text;
        wxInputStream* stream = file->GetStream();
        char buffer[4096];
        while (!stream->Eof() && stream->Read(buffer, sizeof buffer).LastRead() > 0)
            text << wxString::From8BitData(buffer, stream->LastRead());
        const wxString anchor = wxT("=\"") + page.AfterFirst(wxT('#')).Lower() + wxT("\"");
        text.MakeLower();
        EXPECT_TRUE(text.Contains(wxT("id") + anchor) || text.Contains(wxT("name") + anchor)) << page;
    }
    return opened;
}

// Imports the book, rebuilds the pages and makes the help book; the path
// of the book, empty on failure. The import's report is kept from the GUI
// log, whose message box would wait for a person at the next idle time.
wxString MakeBook(heProject* project, const wxString& hhp, wxString& report)
{
    qsLogCapture log;
    const bool made = project->ImportFromHHP(hhp) && project->UpdateHTML(true) &&
                      project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString);
    report = log.Text();
    return made ? project->GetProjectFolder() + wxT("/help.htb") : wxString();
}
} // namespace

class ImportedBookReader : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        EnsureArchiveHandler();
        project = NewProject(wxT("project/help.qsx"));
        ASSERT_NE(project, nullptr);
    }

    heProject* project = nullptr;
};

TEST_F(ImportedBookReader, GeneratedBookOpensEveryEntryAndKeyword)
{
    const wxString book = dir.File(wxT("book"));
    ASSERT_TRUE(generatedbook::Write(book));
    wxString report;
    const wxString htb = MakeBook(project, book + wxT("/manual.hhp"), report);
    ASSERT_FALSE(htb.empty()) << report;
    // Only the missing page is reported, and the generation tells the one
    // link of the book that leads to it.
    EXPECT_EQ(report, wxT("The contents entry \"Changes\" names changes.html, which could not be read; "
                          "its page is empty.\n") +
                          project->GetProjectFolder() +
                          wxT("/guide/files.htd:15: the link to missing-page.html leads nowhere: the output holds "
                              "no guide/missing-page.html\n"))
        << report;

    wxHtmlHelpData data;
    ASSERT_TRUE(data.AddBook(htb));
    ASSERT_EQ(1u, data.GetBookRecArray().GetCount());
    EXPECT_EQ(data.GetBookRecArray()[0].GetTitle(), wxT("Widget Manual"));

    // The viewer puts the book itself in front of the entries.
    EXPECT_EQ(Items(data.GetContentsArray()), std::string("Widget Manual -> index.htm\n"
                                                          "  Widget Manual -> index.htm\n"
                                                          "    Introduction -> intro.htm\n"
                                                          "      Getting started -> intro.htm#getting-started\n"
                                                          "      Files & Binary Data -> intro.htm#files-binary-data\n"
                                                          "    Guide -> \n"
                                                          "      Working with files -> guide/files.htm\n"
                                                          "        Reading -> guide/files.htm#reading\n"
                                                          "        Writing -> guide/files.htm#writing\n"
                                                          "      Code samples -> guide/code.htm\n"
                                                          "    API reference -> reference/api.htm\n"
                                                          "    Project site -> http://example.org/widgets/\n"
                                                          "    Changes -> changes.htm\n"
                                                          "    Index -> genindex.htm\n"));
    EXPECT_EQ(ExpectItemsOpen(data.GetContentsArray()), 12u);

    // The index: every keyword, sorted, sub-keywords one level down. Each
    // of the two pages of "files" has an entry of its own, so the viewer
    // offers both; "streams" only refers to "files" and has none.
    EXPECT_EQ(Items(data.GetIndexArray()), "  appendix -> guide/appendix.htm\n"
                                           "  binary data -> intro.htm#files-binary-data\n"
                                           "  files -> guide/files.htm#reading\n"
                                           "  files -> guide/files.htm#writing\n"
                                           "    reading -> guide/files.htm#reading\n"
                                           "    writing & closing -> guide/files.htm#writing\n"
                                           "  streams -> \n"
                                           "  Widget() -> reference/api.htm#Widget\n");
    EXPECT_EQ(ExpectItemsOpen(data.GetIndexArray()), 7u);
}

TEST_F(ImportedBookReader, ToolkitSampleBookOpensEveryEntryAndKeyword)
{
    const wxString book = dir.File(wxT("doc"));
    if (!CopyDocBook(book))
        GTEST_SKIP() << "the help sample's doc book could not be unpacked (scripts/setup installs wx3.2-examples)";
    wxString report;
    const wxString htb = MakeBook(project, book + wxT("/doc.hhp"), report);
    ASSERT_FALSE(htb.empty()) << report;
    // The sample lists a text popup file it does not have.
    EXPECT_EQ(report, wxT("The text popup file cshelp.txt could not be read from the book's folder; "
                          "it is left out.\n"));

    wxHtmlHelpData data;
    ASSERT_TRUE(data.AddBook(htb));
    ASSERT_EQ(1u, data.GetBookRecArray().GetCount());
    EXPECT_EQ(data.GetBookRecArray()[0].GetTitle(), wxT("Help Demo"));
    EXPECT_EQ(Items(data.GetContentsArray()), "Help Demo -> doc.htm\n"
                                              "  Contents -> doc.htm\n"
                                              "  Introduction -> doc1.htm#intro\n"
                                              "    Classes -> doc2.htm#classes\n"
                                              "    Functions -> doc3.htm#functions\n"
                                              "    About -> doc4.htm#about\n"
                                              "  Chapter 2 -> doc5.htm#chapter2\n");
    EXPECT_EQ(ExpectItemsOpen(data.GetContentsArray()), 7u);
    // The map's ids reach the viewer through the contents.
    const wxHtmlHelpDataItems& contents = data.GetContentsArray();
    std::map<wxString, int> ids;
    for (size_t i = 0; i < contents.GetCount(); i++)
        ids[contents[i].name] = contents[i].id;
    EXPECT_EQ(ids[wxT("Introduction")], 100);
    EXPECT_EQ(ids[wxT("Classes")], 2);
    EXPECT_EQ(ids[wxT("Functions")], 1);
    EXPECT_EQ(ids[wxT("About")], 3);

    EXPECT_EQ(Items(data.GetIndexArray()), "  About -> doc4.htm#about\n"
                                           "  Chapter 2 -> doc5.htm#chapter2\n"
                                           "  Classes -> doc2.htm#classes\n"
                                           "  Functions -> doc3.htm#functions\n"
                                           "  Introduction -> doc1.htm#intro\n");
    EXPECT_EQ(ExpectItemsOpen(data.GetIndexArray()), 5u);
}
