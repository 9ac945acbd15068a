// The keys that tell a generation whether the project-wide files may stay:
// each change the window can make changes them, putting it back gives the
// earlier key again, and how many workers made a key does not change it.

#include "generate/hegenerate.h"
#include "generate/hegenrun.h"
#include "generate/hekept.h"
#include "generate/heworkers.h"
#include "help/heproject.h"
#include "help/texteditor.h"
#include "helpfixture.h"

#include "support/logcapture.h"

#include <functional>
#include <vector>

namespace
{
// The fixture builds one project of 150 pages on disk and both tests change it step by step. One
// test asks for the key of settings and tree directly and never generates; the other runs whole
// generations and reads the verdict on the contents and project files. Pages are addressed by the
// number they were made with, so the list must keep that order even when a page is moved.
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
        // Two stylesheets with opposite roles: some pages link stil.css, while no page names
        // extra.css, so a change to the second must leave the verdict alone.
        ASSERT_TRUE(qsWriteBytes(folder + wxT("/stil.css"), "body { color: navy }\n"));
        ASSERT_TRUE(qsWriteBytes(folder + wxT("/extra.css"), "p { margin: 0 }\n"));
        pmDocument* root = project->GetHelpRootNode();
        ASSERT_NE(root, nullptr);
        // Enough pages that the documents are keyed in several shares.
        for (int i = 0; i < 150; ++i)
        {
            wxString body = wxString::Format(wxT("<P>Seite %d: „Grüße“ 你好</P>\n"), i);
            // Holds for pages 3, 10, 17 and so on up to 143, 21 pages in all, so one of them can
            // drop the link while 20 still use the file.
            if (i % 7 == 3)
                body += wxT("<LINK rel=\"stylesheet\" href=\"stil.css\">\n");
            // The first 50 pages lie at the top level, and each of them then gets two children:
            // pages 60 and 110 both go under page 10, since 60 % 50 and 110 % 50 are 10.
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
        // The move hands back another document object, so the pointer held before must not be used
        // again. When it returns null, the list keeps its old entry.
        heTextEditorDocument* moved = pmCheckedCast<heTextEditorDocument>(manager->DragMoveDocument(doc, parent, before));
        ASSERT_NE(moved, nullptr);
        doc = moved;
    }

    // The tree's key with one worker and with eight, which must agree.
    size_t TreeKey()
    {
        heSetGenerationJobs(1);
        const size_t one = heSettingsAndTreeKey(*project);
        heSetGenerationJobs(8);
        const size_t eight = heSettingsAndTreeKey(*project);
        EXPECT_EQ(one, eight);
        // Zero is ruled out as well, so that two equal but empty results do not pass as agreement.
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
    // Asked again with nothing changed in between, the key must repeat, or the comparisons below
    // would prove nothing.
    EXPECT_EQ(TreeKey(), start);

    // A reference to the list's slot, not a copy of the pointer: after Move has put the new
    // document there, the change and undo steps that follow reach that one.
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
    // The key each case is compared with. It cannot stay at start, because the three moves leave a
    // different key behind even when undone.
    size_t before = start;
    for (const auto& c : cases)
    {
        c.change();
        const size_t changed = TreeKey();
        EXPECT_NE(changed, before) << c.what;
        c.undo();
        const size_t undone = TreeKey();
        // Holds for moves too: the page back in its old place may not give the key it had in the
        // other place.
        EXPECT_NE(undone, changed) << c.what << ", undone";
        if (c.undoGivesKeyBack)
        {
            EXPECT_EQ(undone, before) << c.what << ", undone";
        }
        // The next case starts from the state this one left. After the swap, for example, the
        // title case is measured against the key of the tree with its pages put back.
        before = undone;
    }
    // The undone moves must have brought the page back under its first parent, otherwise the later
    // cases ran on another tree than meant.
    ASSERT_EQ(page->GetParent(), pages[10]);
}

TEST_F(ProjectKeys, TheContentsAndProjectFilesStandWhileTheFilesThePagesUseDo)
{
    // Leaves a finished generation behind, against which the first case can find nothing changed.
    ASSERT_TRUE(Generate());
    // What the window's next Generate finds of the contents and project files.
    const auto judged = [&]() {
        // This is a real generation using what is kept for the project, not a dry look: it remakes
        // what is out of date, so calling it twice gives the verdict before and after the remake.
        heGenerationRun run(*project, heFORMAT_WXHTML, &heKeptFor(*project));
        heVerdict files;
        // The listener hears of outputs by name; just the entry for the project-wide files of this
        // format is picked out, and the rest are passed over.
        run.SetListener([&files](const std::string& output, const heVerdict& verdict) {
            if (output == "files:" + std::to_string(heFORMAT_WXHTML))
                files = verdict;
        });
        qsLogCapture log;
        EXPECT_TRUE(heGenerate(run));
        return files;
    };
    // Page 5 links no stylesheet. Its output is later written with its own bytes, so being written
    // again must not count as a change by itself.
    const wxString output = folder + wxT("/") + pages[5]->GetRelativeOutputHtmlFilename(true);
    const struct
    {
        const char* what;
        std::function<void()> change;
        heRemake remake;
    } cases[] = {
        {"nothing changed", [] {}, heRemake::None},
        {"a stylesheet no page uses changed",
         [&] { ASSERT_TRUE(qsWriteBytes(folder + wxT("/extra.css"), "p { margin: 1em }\n")); }, heRemake::None},
        {"a page output written again as it was", [&] { ASSERT_TRUE(qsWriteBytes(output, qsReadBytes(output))); },
         heRemake::None},
        {"a stylesheet the pages use changed",
         [&] { ASSERT_TRUE(qsWriteBytes(folder + wxT("/stil.css"), "body { color: maroon; }\n")); },
         heRemake::InputChanged},
        {"the contents file edited by another program",
         [&] { ASSERT_TRUE(qsWriteBytes(folder + wxString::FromUTF8("/Buch 书.hhc"), "<!-- von Hand -->")); },
         heRemake::OutputChanged},
        {"a page that uses the stylesheet no more",
         [&] {
             // Page 3 is one of the 21 that link stil.css. The file itself is untouched here, so
             // the verdict is about what the files are made from, not about a changed input.
             pages[3]->SetText(wxT("<P>ohne Stil</P>\n"));
             pages[3]->SetModified(true);
             ASSERT_TRUE(pages[3]->Save());
         },
         heRemake::Params},
        {"the stylesheet removed", [&] { ASSERT_TRUE(wxRemoveFile(folder + wxT("/stil.css"))); }, heRemake::InputMissing},
    };
    // The cases build on each other and their order matters: the stylesheet is removed last, since
    // the earlier ones need it, and 20 pages still link it by then, so its absence is noticed.
    for (const auto& c : cases)
    {
        c.change();
        const heVerdict verdict = judged();
        EXPECT_EQ(verdict.remake, c.remake) << c.what << ": " << heDescribeVerdict(verdict);
        // Made again or not, the next Generate finds them current.
        EXPECT_TRUE(judged().Current()) << c.what;
    }
}
