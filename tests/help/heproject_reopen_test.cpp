// A help project saved in either index form and opened again by a new
// project manager keeps every help setting, its tree and its page settings.
#include "helpfixture.h"

#include "framework/pmrecovery.h"
#include "workspace/pmhtmldoc.h"
#include "utils/checkedcast.h"

#include <wx/filename.h>

#include <vector>

namespace
{
// Every attribute of a document and its subtree, in pre-order, one text per
// document so that a difference names the document.
void Describe(pmDocument* doc, int depth, std::vector<wxString>& out)
{
    // Describe emits a single text per document: its class name, then each attribute as " |
    // name=value" in the order EnumerateAttributes gives them. A changed order therefore counts as
    // a difference just as a changed value does.
    pmVariantArray values;
    doc->EnumerateAttributes(values);
    // Two blanks per level put the depth into the text, so a page that comes back under another
    // parent level differs even when its attributes are equal.
    wxString text = wxString(wxT(' '), depth * 2) + doc->GetClassInfo()->GetClassName();
    for (size_t i = 0; i < values.GetCount(); ++i)
        text << wxT(" | ") << values[i].GetName() << wxT("=") << values[i].MakeString();
    // Pushed before the loop over the children, which places a parent ahead of its subtree and
    // keeps siblings in tree order.
    out.push_back(text);
    for (wxList::compatibility_iterator node = doc->GetChildren().GetFirst(); node;
         node = node->GetNext())
        Describe(static_cast<pmDocument*>(node->GetData()), depth + 1, out);
}

// The project's own attributes come first, one entry each, followed by the tree from the root node
// at depth 0. The test calls this before closing and after reopening and compares the two lists
// index by index.
std::vector<wxString> DescribeProject(heProject* project)
{
    std::vector<wxString> out;
    pmVariantArray values;
    project->EnumerateAttributes(values);
    for (size_t i = 0; i < values.GetCount(); ++i)
        out.push_back(values[i].GetName() + wxT("=") + values[i].MakeString());
    Describe(project->GetProjectRootNode(), 0, out);
    return out;
}
} // namespace

// The parameter goes to SetIOMethod as it is: 1 must give an index file that starts with an XML
// declaration, 0 one that does not.
class HelpProjectReopen : public HelpFixture, public ::testing::WithParamInterface<long>
{
protected:
    // Replaces the manager with a fresh one set up alike. SetUp calls it once and the reopen loop
    // once per pass, so what is read back comes from the files and not from objects the previous
    // manager held.
    void MakeManager()
    {
        // The old manager goes first: its destructor clears the singleton.
        manager.reset();
        manager.reset(new heProjectManager);
        manager->SetAppTitle(wxT("Quillstack"));
        manager->SetProjectExtension(wxT("qsx"));
        manager->SetIOMethod(GetParam());
        // Assigned anew for each manager, so that pageTemplate names a template registered with
        // the current one.
        pageTemplate = new pmDocumentTemplate(wxCLASSINFO(heTextEditorDocument), nullptr,
                                              wxT("HTML document"), wxT("text-editor-document"),
                                              wxT("htd"), true);
        manager->AddTemplate(pageTemplate);
        manager->AddTemplate(new pmDocumentTemplate(wxCLASSINFO(pmHTMLDocument), nullptr,
                                                    wxT("HTML note"), wxT("html-document"),
                                                    wxT("htn"), true));
    }

    void SetUp() override
    {
        // The base set-up comes first; MakeManager then replaces the manager it leaves with one
        // that uses the index form under test.
        HelpFixture::SetUp();
        MakeManager();
    }
};

TEST_P(HelpProjectReopen, EveryHelpSettingTheTreeAndThePageSettingsSurvive)
{
    const wxString file = dir.File(wxT("guide.qsx"));
    std::vector<wxString> before;
    {
        heProject* project = pmCheckedCast<heProject>(manager->New(file, false));
        ASSERT_NE(project, nullptr);
        // Markup characters, line ends and a non-ASCII word in one value: each has to be escaped
        // or encoded by the index form and come back unchanged.
        project->m_pageHeader = wxT("<HTML><TITLE>_HELP_TITLE</TITLE>\n<BODY BGCOLOR=#1A2B3C>\n\u00e9t\u00e9\n");
        // An XML reader turns a literal CR LF into LF, so this value survives the XML form only if
        // the carriage return is written in an escaped way.
        project->m_pageFooter = wxT("\n</BODY></HTML>\r\n");
        project->m_pageHeaderSingle = wxT("<A NAME=\"_TOPIC_NAME\"></A><H1>_HELP_TITLE</H1>");
        project->m_pageFooterSingle = wxT("<HR>");
        project->m_documentHeaderHTP = wxT("<HTML><HEAD>%KEYWORDS%</HEAD><BODY>");
        project->m_documentFooterHTP = wxT("</BODY></HTML><!-- htp -->");
        project->m_documentHeaderHTML = wxT("<HTML><BODY class=\"book\">");
        project->m_documentFooterHTML = wxT("</BODY></HTML><!-- html -->");
        project->m_usePageHeaderFooter = true;
        project->m_usePreprocessor = false;
        project->m_useCStyleComments = true;
        project->m_quoteSymbol = wxT("`");
        project->m_customPreprocessorOptions = wxT("-D EDITION=\"Pro \u00e9\" -I inc");
        project->m_autoGenerateFilenames = false;
        project->SetHTMLEncoding(wxT("utf-8"));
        project->SetCHMContentsEncoding(204);
        project->SetCHMContentsLannguage(1049);
        project->m_topicIdStart = 5000;
        // Set before the pages are added, because the file name of a page made afterwards is
        // checked below to start with "chapter-".
        project->m_documentBaseName = wxT("chapter");
        project->SetSingleFileTargetFilename(wxT("whole-book.html"));
        project->SetTitle(wxT("Guide \u00fcber alles"));
        project->SetAuthor(wxT("A. Writer"));

        // The order of the AddPage calls matters: after reopening, Contents is looked up as child
        // 0 of the help root and the chapter as child 1.
        heTextEditorDocument* contents = AddPage(project->GetHelpRootNode(), wxT("Contents"),
                                                 wxT("<P>Welcome</P>"));
        heTextEditorDocument* folder = AddPage(project->GetHelpRootNode(), wxT("Chapter \u00e9"),
                                               wxT("<P>Chapter</P>"));
        ASSERT_TRUE(contents && folder);
        // A page below a page, so the saved tree has more than one level under the help root.
        heTextEditorDocument* child = AddPage(folder, wxT("Hidden detail"), wxT("<P>Detail</P>"));
        heTextEditorDocument* resource = AddPage(project->GetResourceRootNode(), wxT("Snippets"),
                                                 wxT("<P>Snippet</P>"));
        ASSERT_TRUE(child && resource);
        contents->SetDefaultPage(true);
        contents->SetTopicName(wxT("welcome_topic"));
        contents->SetPageBreak(false);
        folder->SetFolder(true);
        folder->SetIconLinkedToPage(false);
        child->SetVisibleInContents(false);
        child->SetUseHeaderFooter(false);
        EXPECT_TRUE(wxFileName(child->GetFilename()).GetFullName().StartsWith(wxT("chapter-")));

        // The macros and the keyword index have files of their own.
        project->GetMacroDb().AddMacro(
            new heMacroDef(wxT("EDITION"), wxT("Pro é #1"), wxT("a,b"), wxT("which one")));
        ASSERT_TRUE(project->SaveMacros());
        auto* keyword = new heKeywordDef(wxT("café"));
        // The ampersand needs escaping in the keyword file. The URL is computed from the page, and
        // the same call on the reopened page must give the same text.
        keyword->AddURL(wxT("Welcome & more"), contents->GetRelativeOutputHtmlFilename(true));
        project->GetKeywordIndex().AddKeyword(keyword);
        ASSERT_TRUE(project->GetKeywordIndex().SaveFile(project->GetKeywordIndexFilename(),
                                                         project->GetKeywordIndexEncoding(),
                                                         project->GetCHMContentsEncoding()));

        ASSERT_TRUE(project->Save());
        // Taken after the save, so whatever the save itself changes in the attributes is already
        // part of the expected list.
        before = DescribeProject(project);
        ASSERT_TRUE(manager->Close(true));
    }

    // Looks at the raw bytes, so a run cannot pass with the other index form: parameter 1 needs
    // the five characters at the start, parameter 0 needs them absent.
    const bool xml = qsReadBytes(file).compare(0, 5, "<?xml") == 0;
    EXPECT_EQ(xml, GetParam() == 1);

    // A new manager, as at the next start of the program: for the window, and
    // for a batch run, which opens read-only and reads the keyword index
    // only when it is asked for.
    for (bool batch : {false, true})
    {
        SCOPED_TRACE(batch ? "opened by a batch run" : "opened in the window");
        MakeManager();
        // Set on the new manager before Open, since it governs how the project is opened.
        manager->SetOpenReadOnly(batch);
        heProject* reopened = pmCheckedCast<heProject>(manager->Open(file, false));
        ASSERT_NE(reopened, nullptr);
        const std::vector<wxString> after = DescribeProject(reopened);
        // Fatal on a mismatch, because the loop below indexes both lists by the length of the
        // first.
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(after[i], before[i]) << i;

        // The special roots are found again and the page settings are those set.
        pmDocument* help = reopened->GetHelpRootNode();
        // The two lists show only what EnumerateAttributes reports. The checks from here on go
        // through the getters and compare with the literal values set above, so a setting missing
        // from both lists is noticed too.
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->GetName(), wxT("Help Files"));
        ASSERT_NE(reopened->GetResourceRootNode(), nullptr);
        EXPECT_EQ(reopened->GetResourceRootNode()->GetName(), wxT("Resources"));
        ASSERT_EQ(help->GetChildren().GetCount(), 2u);
        auto* contents = pmCheckedCast<heTextEditorDocument>(help->GetChildren().Item(0)->GetData());
        auto* folder = pmCheckedCast<heTextEditorDocument>(help->GetChildren().Item(1)->GetData());
        ASSERT_TRUE(contents && folder);
        // The page marked with SetDefaultPage(true) must be found as the index document, and as
        // the very same object that hangs in the tree.
        EXPECT_EQ(reopened->GetIndexDocument(), contents);
        EXPECT_EQ(contents->GetTopicName(), wxT("welcome_topic"));
        EXPECT_FALSE(contents->GetPageBreak());
        EXPECT_TRUE(folder->IsFolder());
        EXPECT_FALSE(folder->GetIconLinkedToPage());
        ASSERT_EQ(folder->GetChildren().GetCount(), 1u);
        auto* child = pmCheckedCast<heTextEditorDocument>(folder->GetChildren().Item(0)->GetData());
        ASSERT_NE(child, nullptr);
        EXPECT_FALSE(child->IsVisibleInContents());
        EXPECT_FALSE(child->GetUseHeaderFooter());
        EXPECT_EQ(child->GetContent(), wxT("<P>Detail</P>"));
        EXPECT_EQ(folder->GetName(), wxT("Chapter \u00e9"));
        EXPECT_EQ(reopened->GetQuoteSymbol(), wxT("`"));
        EXPECT_EQ(reopened->GetHTMLEncoding(), wxT("utf-8"));
        EXPECT_EQ(reopened->GetCHMContentsLanguage(), 1049);
        EXPECT_EQ(reopened->GetTopicIdStart(), 5000);

        ASSERT_EQ(reopened->GetMacroDb().GetMacroCount(), 1u);
        EXPECT_TRUE(*reopened->GetMacroDb().FindMacro(wxT("EDITION")) ==
                    heMacroDef(wxT("EDITION"), wxT("Pro é #1"), wxT("a,b"), wxT("which one")));
        // The first call to GetKeywordIndex in the loop body. In the batch pass the index has to
        // be read by now, and exactly one keyword shows it was neither lost nor loaded twice.
        ASSERT_EQ(reopened->GetKeywordIndex().GetKeywordCount(), 1u);
        const heKeywordDef* keyword = reopened->GetKeywordIndex().GetKeyword(0);
        EXPECT_EQ(keyword->GetKeyword(), wxT("café"));
        // Titles and URLs run in parallel: entry 0 of one belongs to entry 0 of the other, as
        // added by the single AddURL call.
        ASSERT_EQ(keyword->GetTitles().GetCount(), 1u);
        EXPECT_EQ(keyword->GetTitles()[0], wxT("Welcome & more"));
        EXPECT_EQ(keyword->GetURLs()[0], contents->GetRelativeOutputHtmlFilename(true));
        ASSERT_TRUE(manager->Close(true));
    }
}

// The values carry an L because the parameter type is long. The lambda gives the runs readable
// names, which GoogleTest requires to be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(BothIndexForms, HelpProjectReopen, ::testing::Values(0L, 1L),
                         [](const ::testing::TestParamInfo<long>& info) {
                             return info.param == 0 ? std::string("Binary") : std::string("XML");
                         });

class HelpProjectFromRecovery : public HelpFixture
{
};

TEST_F(HelpProjectFromRecovery, ANewProjectNeverSavedOpensWithItsPageFromTheCopy)
{
    // Set before the project is created, and inside the test's own folder, so the copies stay with
    // the test's other files.
    manager->GetRecovery().SetFolder(dir.File(wxT("recovery")));
    manager->SetOfferRecovery(true);
    heProject* project = NewProject(wxT("fresh.qsx"));
    ASSERT_TRUE(project && project->GetHelpRootNode());
    // A page typed and left, the project never saved: no index file, only
    // the recovery copy.
    heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(manager->CreateNewDocument(
        wxT("High Water"), pageTemplate, project->GetHelpRootNode(), nullptr, wxEmptyString));
    ASSERT_TRUE(page);
    page->SetText(wxT("<P>Tides rise twice a day.</P>"));
    page->SetModified(true);
    page->Save();
    // Read while the project is still open; after Close only this string leads back to it.
    const wxString file = project->GetFilename();
    // The copy must be written before the next lines, which clear the modified flag and drop the
    // stored content and the add list. After them the recovery copy is the one place that still
    // holds the page.
    ASSERT_TRUE(manager->GetRecovery().Write(project));
    project->SetModified(false);
    project->DiscardStoredContent();
    project->ClearAddList();
    ASSERT_TRUE(project->Close());
    // Without an index file, Open cannot succeed from an ordinary saved project, so a page found
    // below must come from the copy.
    ASSERT_FALSE(wxFileExists(file));

    // The answer is given in advance, as Open asks its question before it returns.
    prompter->Answer(wxYES);
    heProject* opened = pmCheckedCast<heProject>(manager->Open(file, false));
    ASSERT_TRUE(opened && opened->GetHelpRootNode());
    ASSERT_EQ(opened->GetHelpRootNode()->GetChildren().GetCount(), 1u);
    heTextEditorDocument* back = pmCheckedCast<heTextEditorDocument>(
        static_cast<pmDocument*>(opened->GetHelpRootNode()->GetChildren().GetFirst()->GetData()));
    ASSERT_TRUE(back && back->Load());
    EXPECT_EQ(back->GetText(), wxT("<P>Tides rise twice a day.</P>"));
    ASSERT_TRUE(manager->Save(true));
    EXPECT_TRUE(wxFileExists(file));
    // Checks the page's own file on disk, not just the text in memory: the save after recovery has
    // to write the recovered content out.
    EXPECT_EQ(qsReadBytes(back->GetFullPath()), "<P>Tides rise twice a day.</P>");
}
