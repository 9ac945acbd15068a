// The toolkit's help reader is the judge of what a book means: each book of
// tests/data/import, imported and generated, reads in its help book as the
// book read itself (its pages under their new names), and so do the title,
// start page and contents of the project's own project and contents files. Its reader needs the GUI font
// mapper, hence a display.

#include "bookfixtures.h"

#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/html/helpdata.h>

namespace
{
// A page as the project names it: ".html" pages became ".htm".
wxString NewPageName(const wxString& page)
{
    wxString file = page.BeforeFirst(wxT('#'));
    const wxString rest = page.Mid(file.length());
    if (file.Lower().EndsWith(wxT(".html")))
        file.RemoveLast();
    return file + rest;
}

void AddItems(wxString& text, const wxChar* kind, const wxHtmlHelpDataItems& items)
{
    for (size_t i = 0; i < items.GetCount(); i++)
        text << kind << wxString(wxT(' '), size_t(2 * items[i].level)) << items[i].name << wxT(" -> ")
             << NewPageName(items[i].page) << wxT("\n");
}

// What the reader makes of a book: its title, start page, contents and
// index (unless left out).
std::string ReaderView(const wxString& path, bool withIndex = true)
{
    wxHtmlHelpData data;
    if (!data.AddBook(path) || data.GetBookRecArray().GetCount() != 1)
        return "(not read)";
    const wxHtmlBookRecord& record = data.GetBookRecArray()[0];
    wxString text;
    text << wxT("title ") << record.GetTitle() << wxT("\nstart ") << NewPageName(record.GetStart()) << wxT("\n");
    AddItems(text, wxT("C"), data.GetContentsArray());
    if (withIndex)
        AddItems(text, wxT("I"), data.GetIndexArray());
    return text.utf8_string();
}
} // namespace

class ImportedBookRead : public ImportedBookFixture
{
protected:
    void SetUp() override
    {
        ImportedBookFixture::SetUp();
        static bool added = false;
        if (!added)
            wxFileSystem::AddHandler(new wxArchiveFSHandler);
        added = true;
    }
};

TEST_F(ImportedBookRead, EveryBookReadsAsTheSourceInTheProjectFilesAndTheHelpBook)
{
    struct Case
    {
        const wxChar* folder;
        const wxChar* hhp;
        // Said to the reader for the source, which names no charset of its own.
        const char* sourceCharset;
        const char* contains; // a line of the view, UTF-8
    };
    const Case cases[] = {
        {wxT("noheader"), wxT("noheader.hhp"), "", "I  gamma -> second.htm#g\n"},
        {wxT("gbk"), wxT("gbk.hhp"), "cp936", "C    \xe5\xb8\xb8\xe8\xa7\x81\xe9\x97\xae\xe9\xa2\x98 -> setup.htm#faq\n"},
        {wxT("defaulttopic"), wxT("topic.hhp"), "", "start start.htm\n"},
        {wxT("popups"), wxT("popups.hhp"), "", "C  The dialog -> dialog.htm\n"},
        {wxT("windows"), wxT("windows.hhp"), "", "I  alpha -> a.htm\n"},
        {wxT("nextlinks"), wxT("next.hhp"), "", "C  Three -> three.htm\n"},
        {wxT("scriptfiles"), wxT("script.hhp"), "", "C    Members -> struct.htm#members\n"},
        {wxT("headings"), wxT("headings.hhp"), "", "C    Grundlagen -> \n"},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.folder);
        if (n > 0)
            project = NewProject(wxString::Format(wxT("project%d/help.qsx"), n));
        ASSERT_NE(project, nullptr);
        ++n;
        ASSERT_TRUE(Import(c.folder, c.hhp));
        ASSERT_TRUE(Generate(2));
        if (*c.sourceCharset)
        {
            const std::string hhp = Book(c.hhp);
            ASSERT_TRUE(qsWriteBytes(book + wxT("/") + c.hhp,
                                     "[OPTIONS]\r\nCharset=" + std::string(c.sourceCharset) + hhp.substr(9)));
        }
        // A book without an index gets the index of page titles every
        // project without one gets.
        const std::string source = ReaderView(book + wxT("/") + c.hhp);
        const bool indexed = source.find("\nI ") != std::string::npos;
        EXPECT_NE(source.find(c.contains), std::string::npos) << source;
        // The project folder's index is written for the MS tools, in the code
        // page of the help language and declared so; the toolkit's reader
        // takes its names in the charset of the book's project file, so only
        // the book holds an index for that reader.
        EXPECT_EQ(ReaderView(ProjectFile(wxT("help.hhp")), false), ReaderView(book + wxT("/") + c.hhp, false));
        EXPECT_EQ(ReaderView(ProjectFile(wxT("help.htb")), indexed), source);
    }
}
