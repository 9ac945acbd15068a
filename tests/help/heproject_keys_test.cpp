// The keys that tell a generation whether the project-wide files may stay:
// each change the window can make changes them, putting it back gives the
// earlier key again, and how many workers made a key does not change it.

#include "help/heproject.h"
#include "help/texteditor.h"
#include "helpfixture.h"

#include "support/logcapture.h"

#include <functional>
#include <vector>

namespace
{
class ProjectKeys : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        folder = dir.File(wxT("Hilfe „Keys“ äö"));
        ASSERT_TRUE(wxMkdir(folder));
        project = NewProject(wxT("Hilfe „Keys“ äö/Buch 书.qsx"));
        ASSERT_NE(project, nullptr);
        ASSERT_TRUE(qsWriteBytes(folder + wxT("/stil.css"), "body { color: navy }\n"));
        ASSERT_TRUE(qsWriteBytes(folder + wxT("/extra.css"), "p { margin: 0 }\n"));
        pmDocument* root = project->GetHelpRootNode();
        ASSERT_NE(root, nullptr);
        // Enough pages that the documents are keyed in several shares.
        for (int i = 0; i < 150; ++i)
        {
            wxString body = wxString::Format(wxT("<P>Seite %d: „Grüße“ 你好</P>\n"), i);
            if (i % 7 == 3)
                body += wxT("<LINK rel=\"stylesheet\" href=\"stil.css\">\n");
            heTextEditorDocument* page = AddPage(i < 50 ? root : pages[i % 50], wxString::Format(wxT("Seite %d"), i), body);
            ASSERT_NE(page, nullptr);
            pages.push_back(page);
        }
        ASSERT_TRUE(project->Save());
    }

    bool Generate()
    {
        qsLogCapture log;
        const bool ok = project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString);
        log.Text();
        return ok;
    }

    // Moves doc as a drag in the project tree does; the page moved takes
    // its place in the list.
    void Move(heTextEditorDocument*& doc, pmDocument* parent, pmDocument* before)
    {
        heTextEditorDocument* moved = pmCheckedCast<heTextEditorDocument>(manager->DragMoveDocument(doc, parent, before));
        ASSERT_NE(moved, nullptr);
        doc = moved;
    }

    // The tree's key with one worker and with eight, which must agree.
    size_t TreeKey()
    {
        heSetGenerationJobs(1);
        const size_t one = project->SettingsAndTreeKey();
        heSetGenerationJobs(8);
        const size_t eight = project->SettingsAndTreeKey();
        EXPECT_EQ(one, eight);
        EXPECT_NE(one, 0u);
        return one;
    }

    wxString folder;
    heProject* project = nullptr;
    std::vector<heTextEditorDocument*> pages;
    JobsGuard jobsGuard;
};
} // namespace

TEST_F(ProjectKeys, EveryChangeOfTheTreeOrTheSettingsChangesTheKeyAndUndoingItGivesItBack)
{
    const size_t start = TreeKey();
    EXPECT_EQ(TreeKey(), start);

    heTextEditorDocument*& page = pages[60];   // a child of pages[10], before pages[110]
    const wxString title = page->GetName();
    const wxString projectTitle = project->GetTitle();
    const wxString encoding = project->GetHTMLEncoding();
    const struct
    {
        const char* what;
        std::function<void()> change, undo;
        // A move is a cut and a paste: the page pasted back is a new
        // document, so the key differs from the one before as well.
        bool undoGivesKeyBack = true;
    } cases[] = {
        {"a page renamed", [&] { page->SetName(wxT("Kapitel „Sechzig“ 六十"), true); },
         [&] { page->SetName(title, true); }},
        {"a topic name given", [&] { page->SetTopicName(wxT("thema_60")); },
         [&] { page->SetTopicName(wxString()); }},
        {"a page hidden from the contents", [&] { page->SetVisibleInContents(false); },
         [&] { page->SetVisibleInContents(true); }},
        {"a contents anchor set", [&] { page->SetContentsAnchor(wxT("oben")); },
         [&] { page->SetContentsAnchor(wxString()); }},
        {"a context id set", [&] { page->SetContextId(4711); }, [&] { page->SetContextId(0); }},
        {"a page made the default page", [&] { page->SetDefaultPage(true); },
         [&] { page->SetDefaultPage(false); }},
        {"a page moved under another page", [&] { Move(page, pages[11], nullptr); },
         [&] { Move(page, pages[10], pages[110]); }, false},
        {"a page moved to the top level", [&] { Move(page, project->GetHelpRootNode(), nullptr); },
         [&] { Move(page, pages[10], pages[110]); }, false},
        {"two pages swapped", [&] { Move(pages[110], pages[10], page); },
         [&] { Move(page, pages[10], pages[110]); }, false},
        {"the project's title changed", [&] { project->SetTitle(wxT("Handbuch „Neu“ 新")); },
         [&] { project->SetTitle(projectTitle); }},
        {"the pages' encoding changed", [&] { project->SetHTMLEncoding(wxT("iso-8859-1")); },
         [&] { project->SetHTMLEncoding(encoding); }},
    };
    size_t before = start;
    for (const auto& c : cases)
    {
        c.change();
        const size_t changed = TreeKey();
        EXPECT_NE(changed, before) << c.what;
        c.undo();
        const size_t undone = TreeKey();
        EXPECT_NE(undone, changed) << c.what << ", undone";
        if (c.undoGivesKeyBack)
        {
            EXPECT_EQ(undone, before) << c.what << ", undone";
        }
        before = undone;
    }
    ASSERT_EQ(page->GetParent(), pages[10]);
}

TEST_F(ProjectKeys, TheUsedFilesKeyFollowsTheListAndTheFilesThatAreNoPageOutput)
{
    ASSERT_TRUE(Generate());
    const auto tail = project->GetTailMemories().find(heFORMAT_WXHTML);
    ASSERT_NE(tail, project->GetTailMemories().end());
    const wxArrayString listed = tail->second.pageFiles;
    ASSERT_NE(listed.Index(wxT("stil.css")), wxNOT_FOUND);
    const size_t filesKey = 12345;
    wxArrayString withoutStyle = listed;
    withoutStyle.Remove(wxT("stil.css"));
    wxArrayString withExtra = listed;
    withExtra.Add(wxT("extra.css"));
    wxArrayString outputTwice = listed;
    outputTwice.Add(pages[5]->GetRelativeOutputHtmlFilename(true));

    enum Expect { Same, Changed, AsFirst };
    const struct
    {
        const char* what;
        std::function<void()> change;
        const wxArrayString* list;
        Expect expect;
    } cases[] = {
        {"nothing changed", [] {}, &listed, Same},
        {"the stylesheet left out of the list", [] {}, &withoutStyle, Changed},
        {"the stylesheet listed again", [] {}, &listed, AsFirst},
        {"a file that is no page output listed", [] {}, &withExtra, Changed},
        {"that file changed", [&] { ASSERT_TRUE(qsWriteBytes(folder + wxT("/extra.css"), "p { margin: 1em }\n")); },
         &withExtra, Changed},
        {"the list as it was", [] {}, &listed, AsFirst},
        {"a page output listed twice", [] {}, &outputTwice, AsFirst},
        {"a page output touched (the output is keyed by its links)",
         [&] {
             const wxString output = folder + wxT("/") + pages[5]->GetRelativeOutputHtmlFilename(true);
             ASSERT_TRUE(qsWriteBytes(output, qsReadBytes(output)));
         },
         &listed, AsFirst},
        {"the stylesheet changed",
         [&] { ASSERT_TRUE(qsWriteBytes(folder + wxT("/stil.css"), "body { color: maroon; }\n")); }, &listed,
         Changed},
    };
    const size_t first = project->UsedFilesKey(filesKey, listed);
    ASSERT_NE(first, 0u);
    size_t previous = first;
    for (const auto& c : cases)
    {
        c.change();
        const size_t key = project->UsedFilesKey(filesKey, *c.list);
        ASSERT_NE(key, 0u) << c.what;
        if (c.expect == Same)
            EXPECT_EQ(key, previous) << c.what;
        else if (c.expect == Changed)
            EXPECT_NE(key, previous) << c.what;
        else
            EXPECT_EQ(key, first) << c.what;
        // Asked again without a change, the same.
        EXPECT_EQ(project->UsedFilesKey(filesKey, *c.list), key) << c.what;
        previous = key;
    }
    // Another files key gives another key.
    EXPECT_NE(project->UsedFilesKey(filesKey + 1, listed), previous);
    EXPECT_EQ(project->UsedFilesKey(0, listed), 0u);
}
