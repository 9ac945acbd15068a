// The toolkit's help viewer reads the book made from an imported generated
// project: every contents entry opens a page of the book at its anchor, and
// the index has every keyword with its targets. Its reader needs the GUI
// font mapper, hence a display.

#include "generatedbook.h"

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
} // namespace

class GeneratedBookReader : public HelpFixture
{
};

TEST_F(GeneratedBookReader, TheToolkitHelpViewerOpensEveryEntryAndKeyword)
{
    EnsureArchiveHandler();
    const wxString book = dir.File(wxT("book"));
    ASSERT_TRUE(generatedbook::Write(book));
    heProject* project = NewProject(wxT("project/help.qsx"));
    ASSERT_NE(project, nullptr);
    {
        // The missing page is reported; kept from the GUI log, whose message
        // box would wait for a person at the next idle time.
        qsLogCapture log;
        ASSERT_TRUE(project->ImportFromHHP(book + wxT("/manual.hhp")));
        ASSERT_TRUE(project->UpdateHTML(true));
        ASSERT_TRUE(project->GenerateHelpFile(2, false, false, wxEmptyString));
        EXPECT_EQ(log.levels.size(), 1u) << log.Text();
    }

    wxHtmlHelpData data;
    ASSERT_TRUE(data.AddBook(project->GetProjectFolder() + wxT("/help.htb")));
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
    // Every entry with a page of the book opens it, at an anchor it has.
    wxFileSystem fs;
    const wxHtmlHelpDataItems& contents = data.GetContentsArray();
    for (size_t i = 0; i < contents.GetCount(); i++)
    {
        const wxString page = contents[i].page;
        if (page.empty() || page.StartsWith(wxT("http:")))
            continue;
        std::unique_ptr<wxFSFile> file(fs.OpenFile(contents[i].GetFullPath()));
        ASSERT_TRUE(file) << contents[i].GetFullPath();
        if (page.Find(wxT('#')) != wxNOT_FOUND)
        {
            wxString text;
            wxInputStream* stream = file->GetStream();
            char buffer[4096];
            while (!stream->Eof() && stream->Read(buffer, sizeof buffer).LastRead() > 0)
                text << wxString::From8BitData(buffer, stream->LastRead());
            EXPECT_NE(text.Find(wxT("id=\"") + page.AfterFirst(wxT('#')) + wxT("\"")), wxNOT_FOUND) << page;
        }
    }

    // The index: every keyword, sorted, sub-keywords one level down. The
    // viewer keeps one page per entry, the last one given, so of the two
    // pages of "files" it shows the second; "streams" only refers to
    // "files" and has none.
    EXPECT_EQ(Items(data.GetIndexArray()), "  appendix -> guide/appendix.htm\n"
                                           "  binary data -> intro.htm#files-binary-data\n"
                                           "  files -> guide/files.htm#writing\n"
                                           "    reading -> guide/files.htm#reading\n"
                                           "    writing & closing -> guide/files.htm#writing\n"
                                           "  streams -> \n"
                                           "  Widget() -> reference/api.htm#Widget\n");
}
