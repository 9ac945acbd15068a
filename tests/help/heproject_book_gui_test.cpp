// The toolkit's help viewer loads the book we write, and showing a book
// uses the application's internal viewer. Its reader needs the GUI font
// mapper, hence a display.

#include "help/heids.h"
#include "help/hereport.h"
#include "outputfixture.h"

#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpdata.h>

#include <algorithm>
#include <memory>

namespace
{
// Makes a wxHTML book from the fixture's project, or from new projects with names beyond ASCII,
// and reads it back with the toolkit's own classes. wxHtmlHelpData loads the archive, its contents
// and index are compared with the pages and keywords that went in, and pages are opened through
// wxFileSystem to show that the entries lead somewhere. Each test calls EnsureArchiveHandler
// first, because those pages lie inside a zip archive. ViewerServices stands in for the
// application where a book is shown, and keeps the viewer it handed out for the test to examine.
class ViewerServices : public RecordingServices
{
public:
    wxHtmlHelpController* GetInternalHelpViewer() override
    {
        // Each call makes a new controller and destroys the one before, so a pointer from an
        // earlier call no longer holds. The caller gets a plain pointer; the member stays the
        // owner.
        viewer.reset(new wxHtmlHelpController(wxHF_DEFAULT_STYLE, nullptr));
        return viewer.get();
    }
    std::unique_ptr<wxHtmlHelpController> viewer;
};

void EnsureArchiveHandler()
{
    // The handler list of wxFileSystem is shared by the whole process and owns what is added to
    // it, so the flag keeps later tests from adding a second handler.
    static bool added = false;
    if (!added)
    {
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
        added = true;
    }
}
} // namespace

class BookReader : public OutputFixture
{
};

TEST_F(BookReader, TheToolkitHelpViewerLoadsTheBook)
{
    EnsureArchiveHandler();
    qsLogCapture log;
    ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString));
    // The one picture the fixture lacks is told.
    EXPECT_TRUE(log.Contains(wxT("sub/missing.png is missing"))) << log.Text();
    const wxString book = dir.File(wxT("guide.htb"));

    wxHtmlHelpData data;
    ASSERT_TRUE(data.AddBook(book));
    ASSERT_EQ(1u, data.GetBookRecArray().GetCount());
    EXPECT_EQ(wxString(wxT("Guide")), data.GetBookRecArray()[0].GetTitle());
    EXPECT_EQ(welcome->GetRelativeOutputHtmlFilename(true), data.GetBookRecArray()[0].GetStart());

    // Contents: the heading without a page, the hidden page's child one level
    // up, in the order of the tree.
    const wxHtmlHelpDataItems& contents = data.GetContentsArray();
    // page points to the fixture's own page pointer, and is null for an entry without a page,
    // which is then checked by name and level alone.
    struct Entry
    {
        const char* name;
        int level;
        heTextEditorDocument** page;
    } expected[] = {
        {"Guide", 0, nullptr}, // the book itself
        {"Welcome", 1, &welcome},
        {"Chapter", 1, nullptr},
        {"Child & one", 2, &child},
        {"Grand", 2, &grand},
    };
    // Asserted before the loop, which uses one index for both lists.
    ASSERT_EQ(WXSIZEOF(expected), contents.GetCount());
    wxFileSystem fs;
    for (size_t i = 0; i < contents.GetCount(); i++)
    {
        EXPECT_EQ(wxString::FromUTF8(expected[i].name), contents[i].name);
        EXPECT_EQ(expected[i].level, contents[i].level) << expected[i].name;
        if (!expected[i].page)
            continue;
        EXPECT_EQ((*expected[i].page)->GetRelativeOutputHtmlFilename(true), contents[i].page);
        // Every page the contents name is in the archive.
        std::unique_ptr<wxFSFile> file(fs.OpenFile(contents[i].GetFullPath()));
        ASSERT_TRUE(file) << contents[i].GetFullPath();
        // The location must name the zip archive: a loose output file of the same name in the
        // project folder would not prove that the book holds the page.
        EXPECT_TRUE(file->GetLocation().Contains(wxT("#zip:")));
    }

    const wxHtmlHelpDataItems& index = data.GetIndexArray();
    // The index has all five pages, also the hidden one, which the contents leave out, and the
    // chapter, which they show only as a heading. Each is searched for by name and page, so the
    // order does not matter.
    ASSERT_EQ(5u, index.GetCount());
    for (heTextEditorDocument* page : {welcome, chapter, child, hidden, grand})
    {
        bool found = false;
        for (size_t i = 0; i < index.GetCount(); i++)
            found = found || (index[i].name == page->GetName() &&
                              index[i].page == page->GetRelativeOutputHtmlFilename(true));
        EXPECT_TRUE(found) << page->GetName();
    }
}

TEST_F(BookReader, ShowingABookOpensItInTheInternalViewer)
{
    EnsureArchiveHandler();
    ViewerServices viewer;
    heSetAppServices(&viewer);
    qsLogCapture log;
    ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString));
    EXPECT_TRUE(heProject::ShowHelpFile(dir.File(wxT("guide.htb")), true, true));
    // The pointer is set only when ShowHelpFile has asked the services for a viewer, so this
    // proves the internal viewer was used, and it guards the dereference below.
    ASSERT_TRUE(viewer.viewer);
    EXPECT_NE(nullptr, viewer.viewer->GetFrame());
    // A viewer is still on offer here, so the failure comes from the book that does not exist.
    EXPECT_FALSE(heProject::ShowHelpFile(dir.File(wxT("missing.htb")), true, true));
    // The fixture's services go back in place before the local viewer, which the application still
    // points to, is destroyed.
    heSetAppServices(&services);
}

namespace
{
// Whether the viewer's index holds the keyword at the level with that page,
// and the page opens from the book.
bool IndexLeadsTo(const wxHtmlHelpData& data, const wxString& keyword, int level, const wxString& page)
{
    const wxHtmlHelpDataItems& index = data.GetIndexArray();
    wxFileSystem fs;
    for (size_t i = 0; i < index.GetCount(); i++)
    {
        // All three must match, since a keyword with several pages stands in the index once for
        // each of them. Looking for the name alone would stop at its first page and miss the
        // others.
        if (index[i].name != keyword || index[i].level != level || index[i].page != page)
            continue;
        std::unique_ptr<wxFSFile> file(fs.OpenFile(index[i].GetFullPath()));
        // The first full match decides: if its page cannot be opened, the answer is false without
        // looking further.
        return file != nullptr;
    }
    return false;
}
} // namespace

TEST_F(BookReader, EveryPageOfAKeywordIsReachableFromTheBooksIndex)
{
    EnsureArchiveHandler();
    heIndexFile& index = project->GetKeywordIndex();
    index.Clear();
    auto url = [](heTextEditorDocument* page) { return page->GetRelativeOutputHtmlFilename(true); };
    // The keywords form a tree: scenes with three pages holds night with two, which holds rain
    // with one, and compost with one page stands beside scenes. That makes seven index entries,
    // one for each page of a keyword.
    heKeywordDef* scenes = new heKeywordDef(wxT("scenes"));
    scenes->AddURL(wxT("Welcome"), url(welcome));
    scenes->AddURL(wxT("The chapter"), url(chapter));
    // This address points into a page, so the part from "#" on has to survive in the index, and
    // the page must still open with it.
    scenes->AddURL(wxT("scenes"), url(grand) + wxT("#end"));
    heKeywordDef* night = new heKeywordDef(wxT("night"));
    night->AddURL(wxT("Child"), url(child));
    night->AddURL(wxT("Hidden"), url(hidden));
    heKeywordDef* rain = new heKeywordDef(wxT("rain"));
    rain->AddURL(wxT("rain"), url(grand));
    night->AddSubKeyword(rain);
    scenes->AddSubKeyword(night);
    index.AddKeyword(scenes);
    heKeywordDef* compost = new heKeywordDef(wxT("compost"));
    compost->AddURL(wxT("compost"), url(welcome));
    index.AddKeyword(compost);
    ASSERT_TRUE(project->SaveKeywordIndex());
    {
        // The fixture's missing picture is told; nothing else may be.
        qsLogCapture log;
        ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString));
        EXPECT_TRUE(log.errors.empty()) << log.Text();
    }

    wxHtmlHelpData data;
    ASSERT_TRUE(data.AddBook(dir.File(wxT("guide.htb"))));
    const struct
    {
        const char* keyword;
        int depth;
        std::string page;
    } expected[] = {
        {"scenes", 0, Rel(welcome)}, {"scenes", 0, Rel(chapter)}, {"scenes", 0, Rel(grand) + "#end"},
        {"night", 1, Rel(child)},    {"night", 1, Rel(hidden)},   {"rain", 2, Rel(grand)},
        {"compost", 0, Rel(welcome)},
    };
    // With the count equal and each expected entry found below, the index can hold no surplus or
    // repeated entry.
    ASSERT_EQ(WXSIZEOF(expected), data.GetIndexArray().GetCount());
    // Depths are compared relative to the first entry, whatever level the viewer gives it: rain,
    // two below scenes, must be at top + 2.
    const int top = data.GetIndexArray()[0].level;
    for (const auto& e : expected)
        EXPECT_TRUE(IndexLeadsTo(data, e.keyword, top + e.depth, wxString::FromUTF8(e.page)))
            << e.keyword << " " << e.page;
}

TEST_F(BookReader, ABookWhoseProjectNameIsNotAsciiOpensWholeWithItsPagesNamedBeyondAscii)
{
    EnsureArchiveHandler();
    // The book's own files get ASCII names. Letters with an ASCII spelling take it, as in Grossen;
    // a name of which nothing would remain becomes "book"; quotation marks and the dash drop out,
    // which leaves two blanks in "Taletracks  Tales".
    const struct
    {
        const char* project;
        const char* entries; // the base name of the book's own files
    } cases[] = {
        {"Brauhaus-Gr\xc3\xb6\xc3\x9f" "en", "Brauhaus-Grossen"},
        {"\xe5\xb8\xae\xe5\x8a\xa9\xe6\x89\x8b\xe5\x86\x8c", "book"},
        {"\xe2\x80\x9cTaletracks\xe2\x80\x9d \xe2\x80\x93 Tales", "Taletracks  Tales"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.project);
        const wxString name = wxString::FromUTF8(c.project);
        heProject* book = NewProject(name + wxT(".qsx"));
        ASSERT_NE(nullptr, book);
        book->SetTitle(name);
        book->SetHTMLEncoding(wxT("utf-8"));
        pmDocument* root = book->GetHelpRootNode();
        heTextEditorDocument* plain = AddPage(root, wxT("Plain"), wxT("<P>plain</P>\n"));
        heTextEditorDocument* german = AddPage(root, wxT("x"), wxT("<P>Gr\u00f6\u00dfe</P>\n"));
        // This page goes under the German one, so the contents run: book, Plain, German page,
        // Chinese page. The checks by position further down, at 2 and 3, rely on that order.
        heTextEditorDocument* chinese = AddPage(german, wxT("y"), wxT("<P>\u5e2e\u52a9</P>\n"));
        ASSERT_TRUE(plain && german && chinese);
        // The start page's name is one the viewer reads in Latin-1.
        for (const auto& named : {std::make_pair(german, wxString(wxT("Gr\u00f6\u00dfe.htd"))),
                                  std::make_pair(chinese, wxString(wxT("\u5e2e\u52a9 \u201eHilfe\u201c.htd")))})
        {
            named.first->SetFilename(named.second);
            named.first->SetName(wxFileNameFromPath(named.second).BeforeLast(wxT('.')));
            named.first->SetModified(true);
            ASSERT_TRUE(named.first->Save());
        }
        // Makes the renamed page the start page, so that the book's start entry also carries a
        // name beyond ASCII.
        german->SetDefaultPage(true);
        heKeywordDef* def = new heKeywordDef(wxT("Gr\u00f6\u00dfe"));
        def->AddURL(german->GetName(), german->GetRelativeOutputHtmlFilename(true));
        def->AddURL(chinese->GetName(), chinese->GetRelativeOutputHtmlFilename(true));
        book->GetKeywordIndex().Clear();
        book->GetKeywordIndex().AddKeyword(def);
        ASSERT_TRUE(book->SaveKeywordIndex());
        ASSERT_TRUE(book->Save());
        heReport report;
        {
            heReportScope scope(report);
            ASSERT_TRUE(book->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString));
        }
        // GetItems()[0] is evaluated only when the check fails, that is, when the report has at
        // least one item.
        EXPECT_TRUE(report.IsEmpty()) << heFormatReportItem(report.GetItems()[0]);

        const wxString archive = dir.File(name + wxT(".htb"));
        const std::vector<std::string> entries = ZipEntries(archive);
        for (const char* extension : {".hhp", ".hhc", ".hhk"})
            EXPECT_NE(entries.end(), std::find(entries.begin(), entries.end(), c.entries + std::string(extension)));

        // Silences the toolkit's log while the book is read. It comes after the generation, whose
        // messages are checked through the report.
        wxLogNull quiet;
        wxHtmlHelpData data;
        ASSERT_TRUE(data.AddBook(archive));
        ASSERT_EQ(1u, data.GetBookRecArray().GetCount());
        EXPECT_EQ(name, data.GetBookRecArray()[0].GetTitle());
        wxFileSystem fs;
        // The start page, every contents entry and every keyword lead to a page.
        std::unique_ptr<wxFSFile> start(fs.OpenFile(data.GetBookRecArray()[0].GetFullPath(
            data.GetBookRecArray()[0].GetStart())));
        EXPECT_TRUE(start) << data.GetBookRecArray()[0].GetStart();
        const wxHtmlHelpDataItems& contents = data.GetContentsArray();
        ASSERT_EQ(4u, contents.GetCount());
        for (size_t i = 0; i < contents.GetCount(); i++)
        {
            std::unique_ptr<wxFSFile> file(fs.OpenFile(contents[i].GetFullPath()));
            EXPECT_TRUE(file) << contents[i].name << " " << contents[i].page;
        }
        EXPECT_EQ(german->GetName(), contents[2].name);
        EXPECT_EQ(chinese->GetName(), contents[3].name);
        const wxHtmlHelpDataItems& index = data.GetIndexArray();
        // One keyword with two pages gives two entries, both at the level of the first.
        ASSERT_EQ(2u, index.GetCount());
        for (heTextEditorDocument* page : {german, chinese})
            EXPECT_TRUE(IndexLeadsTo(data, def->GetKeyword(), index[0].level, page->GetRelativeOutputHtmlFilename(true)))
                << page->GetName();
    }
}
