// The toolkit's help viewer loads the book we write, and showing a book
// uses the application's internal viewer. Its reader needs the GUI font
// mapper, hence a display.

#include "help/heids.h"
#include "outputfixture.h"

#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpdata.h>

#include <memory>

namespace
{
class ViewerServices : public RecordingServices
{
public:
    wxHtmlHelpController* GetInternalHelpViewer() override
    {
        viewer.reset(new wxHtmlHelpController(wxHF_DEFAULT_STYLE, nullptr));
        return viewer.get();
    }
    std::unique_ptr<wxHtmlHelpController> viewer;
};

void EnsureArchiveHandler()
{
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
        EXPECT_TRUE(file->GetLocation().Contains(wxT("#zip:")));
    }

    const wxHtmlHelpDataItems& index = data.GetIndexArray();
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
    ASSERT_TRUE(viewer.viewer);
    EXPECT_NE(nullptr, viewer.viewer->GetFrame());
    EXPECT_FALSE(heProject::ShowHelpFile(dir.File(wxT("missing.htb")), true, true));
    heSetAppServices(&services);
}
