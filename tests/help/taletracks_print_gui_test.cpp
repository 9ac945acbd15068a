// The sample project printed and previewed through the toolkit's HTML
// printing: the HTML handed to it, the preview's pages and a printed PDF
// that a Debian tool reads the titles from.

#include "samplefixture.h"

#include "utils/checkedcast.h"

#include "framework/pmroot.h"
#include "support/screenshot.h"
#include "workspace/pmhtmldoc.h"
#include "workspace/pmtreectrl.h"

#include <wx/app.h>
#include <wx/frame.h>

#include <wx/html/htmprint.h>
#include <wx/log.h>
#include <wx/prntbase.h>
#include <wx/regex.h>

#include <memory>

class SamplePrint : public SampleFixture
{
protected:
    void SetUp() override
    {
        SampleFixture::SetUp();
        printing.reset(new wxHtmlEasyPrinting(wxT("Printing"), nullptr));
        printing->SetPromptMode(wxHtmlEasyPrinting::Prompt_Never);
        manager->SetHTMLPrinting(printing.get());
    }

    void TearDown() override
    {
        manager->SetHTMLPrinting(nullptr);
        SampleFixture::TearDown();
        printing.reset();
    }

    // The preview frames the toolkit opened, closed as a person would.
    std::vector<wxPreviewFrame*> PreviewFrames()
    {
        std::vector<wxPreviewFrame*> frames;
        for (wxWindowList::compatibility_iterator node = wxTopLevelWindows.GetFirst(); node;
             node = node->GetNext())
            if (wxPreviewFrame* frame = pmCheckedCast<wxPreviewFrame>(node->GetData()))
                frames.push_back(frame);
        return frames;
    }

    static pmDocument* Find(pmDocument* doc, const wxString& name)
    {
        if (doc->GetName() == name)
            return doc;
        for (wxList::compatibility_iterator node = doc->GetChildren().GetFirst(); node;
             node = node->GetNext())
            if (pmDocument* found = Find(static_cast<pmDocument*>(node->GetData()), name))
                return found;
        return nullptr;
    }

    std::unique_ptr<wxHtmlEasyPrinting> printing;
};

TEST_F(SamplePrint, PreviewWritesTheGoldenHTMLAndBuildsItsPages)
{
    ASSERT_TRUE(manager->PrintOrPreviewDocument(project->GetProjectRootNode(), false, true, 1,
                                                nullptr));
    EXPECT_EQ(manager->GetExportFlags(), 0);
    ASSERT_EQ(manager->GetTemporaryFiles().size(), 1u);
    const wxString html = manager->GetTemporaryFiles()[0];
    // A picture is shown from where the copy of the sample lies.
    wxString printed = wxString::FromUTF8(qsReadBytes(html));
    printed.Replace(wxT("file://") + folder + wxT("/"), wxT("file://$SAMPLE/"));
    EXPECT_EQ(std::string(printed.utf8_str()),
              qsReadBytes(qsTestData(wxT("help/taletracks_print.htm"))));
    std::string err;
    EXPECT_EQ(qsRunProgram({"xmllint", "--html", "--noout", std::string(html.utf8_str())},
                           nullptr, &err),
              0);
    // The HTML notes hold whole pages of their own, and a picture is centred
    // in a block inside the page's FONT, which the parser closes there, so
    // that the FONT's end tag comes unexpected; it accepts the page and says
    // nothing else.
    wxString complaints = wxString::FromUTF8(err);
    wxRegEx(wxT("[^\n]*(misplaced <(html|body)> tag|Unexpected end tag : font)\n[^\n]*\n[^\n]*\n"))
        .ReplaceAll(&complaints, wxEmptyString);
    EXPECT_EQ(complaints, wxT("")) << err;

    std::vector<wxPreviewFrame*> frames = PreviewFrames();
    ASSERT_EQ(frames.size(), 1u);
    // The frame's control bar knows the preview it drives.
    wxPrintPreviewBase* preview = nullptr;
    for (wxWindow* child : frames[0]->GetChildren())
        if (wxPreviewControlBar* bar = pmCheckedCast<wxPreviewControlBar>(child))
            preview = bar->GetPrintPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->IsOk());
    frames[0]->SetSize(900, 800);
    qsLetWindowsSettle();
    // The pages are counted once the preview has laid them out.
    EXPECT_GT(preview->GetMaxPage(), 1);
    EXPECT_TRUE(preview->RenderPage(preview->GetMaxPage()));
    EXPECT_FALSE(qsSaveScreenshot(frames[0], wxT("help_print_preview")).empty());
    frames[0]->Destroy();
    wxTheApp->ProcessIdle();
}

// What goes into the printed HTML: the whole subtree under a title made of
// the escaped project name, only the documents whose ids are given, or one
// document alone under its own page head.
TEST_F(SamplePrint, PrintedHTMLHoldsTheChosenDocumentsUnderAnEscapedTitle)
{
    project->SetTitle(wxT("Tales \"<&> Tracks"));
    pmDocument* root = project->GetProjectRootNode();
    pmDocument* welcome = Find(root, wxT("Welcome to Taletracks"));
    pmDocument* started = Find(root, wxT("Getting Started"));
    ASSERT_TRUE(welcome && started);
    ASSERT_FALSE(started->GetChildren().IsEmpty());
    project->AssignUniqueIdentifiers();
    wxArrayInt onlyWelcome;
    onlyWelcome.Add(int(welcome->GetId()));
    const struct
    {
        const char* what;
        pmDocument* doc;
        bool whole;
        wxArrayInt* ids;
        const char* head;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    } cases[] = {
        {"whole project", root, true, nullptr,
         "<TITLE>Tales &quot;&lt;&amp;&gt; Tracks</TITLE>",
         {"<H3>Welcome to Taletracks</H3>", "<H3>Keyboard Shortcuts</H3>"}, {"\"<&>"}},
        {"chosen ids", root, true, &onlyWelcome,
         "<TITLE>Tales &quot;&lt;&amp;&gt; Tracks</TITLE>", {"<H3>Welcome to Taletracks</H3>"},
         {"<H3>Help Files</H3>", "<H3>Getting Started</H3>"}},
        {"one document alone", started, false, nullptr, "<TITLE>Getting Started</TITLE>",
         {"<H3>Getting Started</H3>"}, {"<H3>Installing Taletracks</H3>", "Tales"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        manager->DeleteTemporaryFiles();
        ASSERT_TRUE(manager->PrintOrPreviewDocument(c.doc, false, c.whole, 1, c.ids));
        ASSERT_EQ(manager->GetTemporaryFiles().size(), 1u);
        EXPECT_EQ(project->GetCurrentHTMLFilename(), manager->GetTemporaryFiles()[0]);
        const std::string html = qsReadBytes(manager->GetTemporaryFiles()[0]);
        EXPECT_NE(html.find(c.head), std::string::npos) << html;
        for (const char* text : c.present)
            EXPECT_NE(html.find(text), std::string::npos) << text;
        for (const char* text : c.absent)
            EXPECT_EQ(html.find(text), std::string::npos) << text;
        EXPECT_EQ(html.substr(html.size() - 22), "</FONT></BODY></HTML>\n");
        for (wxPreviewFrame* frame : PreviewFrames())
            frame->Destroy();
        wxTheApp->ProcessIdle();
    }
}

// GTK's own printing waits for a printer even when asked not to prompt, so
// the toolkit's PostScript printing writes the file here. The process keeps
// that printing afterwards; CTest runs every test in a process of its own.
// The page header shows the project's name as text: an unescaped "<&>"
// would vanish as markup.
TEST_F(SamplePrint, PrintingToAFileGivesPostScriptWithTheTitles)
{
    wxPrintFactory::SetPrintFactory(new wxNativePrintFactory);
    wxLogNull quiet; // its font metrics files are not installed
    project->SetTitle(wxT("Tales \"<&> Tracks"));
    const wxString ps = dir.File(wxT("printed.ps"));
    printing->GetPrintData()->SetFilename(ps);
    printing->GetPrintData()->SetPrintMode(wxPRINT_MODE_FILE);
    ASSERT_TRUE(manager->PrintOrPreviewDocument(project->GetProjectRootNode(), true, true, 1,
                                                nullptr))
        << (prompter->Asked().empty() ? "" : prompter->Asked()[0].message);
    EXPECT_EQ(manager->GetExportFlags(), 0);
    ASSERT_GT(wxFileName::GetSize(ps), 0u);
    std::string printed;
    ASSERT_EQ(qsRunProgram({"ps2ascii", std::string(ps.utf8_str())}, &printed), 0);
    // The reader spaces words as it measures them.
    wxString text = wxString::FromUTF8(printed);
    wxRegEx(wxT("[ \t\n]+")).ReplaceAll(&text, wxT(" "));
    for (const wxChar* title : {wxT("Tales \"<&> Tracks (1/3)"), wxT("Tales \"<&> Tracks (3/3)"),
                                wxT("Welcome to Taletracks"), wxT("Installing Taletracks"),
                                wxT("Keyboard Shortcuts"), wxT("Release Checklist")})
        EXPECT_TRUE(text.Contains(title)) << title << "\n" << printed;
}

TEST_F(SamplePrint, WithoutAPrintingObjectEveryRequestSaysSo)
{
    manager->SetHTMLPrinting(nullptr);
    EXPECT_FALSE(manager->PrintOrPreviewDocument(project->GetProjectRootNode(), true, true, 1,
                                                 nullptr));
    EXPECT_FALSE(manager->PageSetup());
    ASSERT_EQ(prompter->Asked().size(), 2u);
    EXPECT_EQ(prompter->Asked()[0].caption, wxT("Printing Problem"));
    EXPECT_EQ(prompter->Asked()[1].caption, wxT("Page Setup"));
    for (const auto& asked : prompter->Asked())
        EXPECT_EQ(asked.message, wxT("No print controller found, unable to continue."));
    EXPECT_TRUE(manager->GetTemporaryFiles().empty());
}

// The commands act on the document selected in the tree: nothing, the root
// document and an empty project root cannot be printed; a project root with
// documents and a single page can. A preview takes the files of earlier
// previews away.
TEST_F(SamplePrint, SelectionDecidesWhatPrintsAndPreviewsReplaceTheirFiles)
{
    heProject* empty = NewProject(wxT("empty.qsx"));
    ASSERT_NE(empty, nullptr);
    ASSERT_TRUE(empty->GetProjectRootNode()->DeleteChildren(0));
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("Tree"));
    pmTreeCtrl* tree = new pmTreeCtrl(frame, wxID_ANY);
    tree->SetSuppressDisplay(true);
    manager->SetTreeCtrl(tree);
    pmRootDocument root;
    pmDocument* page = Find(project->GetProjectRootNode(), wxT("Keyboard Shortcuts"));
    ASSERT_NE(page, nullptr);
    const wxTreeItemId top = tree->AddRoot(wxT("root"), -1, -1, new pmTreeData(&root));
    const struct
    {
        const char* what;
        pmDocument* doc;
        bool can;
    } cases[] = {
        {"nothing selected", nullptr, false},
        {"root document", &root, false},
        {"project root without documents", empty->GetProjectRootNode(), false},
        {"project root with documents", project->GetProjectRootNode(), true},
        {"a page", page, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.doc == &root)
            tree->SelectItem(top);
        else if (c.doc)
            tree->SelectItem(tree->AppendItem(top, c.what, -1, -1, new pmTreeData(c.doc)));
        EXPECT_EQ(manager->CanPrint(), c.can);
        if (!c.can)
        {
            EXPECT_FALSE(manager->Print());
            EXPECT_FALSE(manager->PrintPreview());
            EXPECT_TRUE(manager->GetTemporaryFiles().empty());
        }
    }

    // The page is selected: two previews, and only the second's file stays.
    ASSERT_TRUE(manager->PrintPreview());
    ASSERT_EQ(manager->GetTemporaryFiles().size(), 1u);
    const wxString first = manager->GetTemporaryFiles()[0];
    const std::string html = qsReadBytes(first);
    EXPECT_NE(html.find("<TITLE>Taletracks Help</TITLE>"), std::string::npos);
    EXPECT_NE(html.find(std::string(page->GetName().utf8_str())), std::string::npos);
    ASSERT_TRUE(manager->PrintPreview());
    ASSERT_EQ(manager->GetTemporaryFiles().size(), 1u);
    EXPECT_FALSE(wxFileExists(first));
    EXPECT_TRUE(wxFileExists(manager->GetTemporaryFiles()[0]));
    EXPECT_TRUE(prompter->Asked().empty());

    for (wxPreviewFrame* preview : PreviewFrames())
        preview->Destroy();
    manager->SetTreeCtrl(nullptr);
    frame->Destroy();
    wxTheApp->ProcessIdle();
}
