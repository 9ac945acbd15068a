#include "importfixture.h"
#include "framework/pmcast.h"

#include <unistd.h>

class HtmlImport : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        folder = dir.File(wxT("pages"));
        project = NewProject(wxT("project/help.qsx"));
        ASSERT_NE(project, nullptr);
        project->SetModified(false);
    }

    void Write(const wxString& name, const std::string& bytes)
    {
        ASSERT_TRUE(WriteFileAt(folder + wxT("/") + name, bytes));
    }

    // A chooser that records what it was offered and picks the given names.
    heProject::heChooseFiles Pick(const wxArrayString& picks, bool ok = true)
    {
        return [this, picks, ok](const wxArrayString& names, wxArrayString& chosen) {
            offered = names;
            chosen = picks;
            return ok;
        };
    }

    static wxArrayString Names(std::initializer_list<const wxChar*> list)
    {
        wxArrayString names;
        for (const wxChar* name : list)
            names.Add(name);
        return names;
    }

    wxString folder;
    heProject* project = nullptr;
    wxArrayString offered;
};

TEST(HtmlTitle, TitleIsTheTextAfterTheFirstTitleTag)
{
    qsTempDir dir;
    struct Case
    {
        const char* html;
        const wxChar* title;
    };
    const Case cases[] = {
        {"<html><head><title>Plain</title></head></html>", wxT("Plain")},
        {"<HTML><TITLE>Upper</TITLE><title>Second</title>", wxT("Upper")},
        {"<title>Tom &amp; Jerry</title>", wxT("Tom ")},
        {"<title></title>", wxT("")},
        {"<title><b>bold</b></title>", wxT("")},
        {"<body>none</body>", wxT("")},
        {"</title>closing only", wxT("")},
        {"<title>\xc3\xa9t\xc3\xa9</title>", wxT("\u00e9t\u00e9")},
    };
    for (const Case& c : cases)
    {
        wxString path = dir.File(wxT("t.htm"));
        ASSERT_TRUE(qsWriteBytes(path, c.html));
        EXPECT_EQ(heProject::ExtractHTMLTitle(path), wxString(c.title)) << c.html;
    }
    EXPECT_EQ(heProject::ExtractHTMLTitle(dir.File(wxT("missing.htm"))), wxT(""));
}

TEST_F(HtmlImport, OffersHtmAndHtmlFilesDirectlyInTheFolderSorted)
{
    Write(wxT("b.html"), "b");
    Write(wxT("a.htm"), "a");
    Write(wxT("C.HTM"), "c");
    Write(wxT("notes.txt"), "t");
    Write(wxT("page.htmx"), "x");
    Write(wxT(".hidden.htm"), "h");
    Write(wxT("sub/deep.htm"), "d");
    wxArrayString names;
    ASSERT_TRUE(heProject::FindHtmlFiles(folder, names));
    EXPECT_EQ(wxJoin(names, wxT(',')), wxT("C.HTM,a.htm,b.html"));
    wxArrayString none;
    EXPECT_FALSE(heProject::FindHtmlFiles(folder + wxT("/absent"), none));
}

TEST_F(HtmlImport, ChosenFilesBecomeVisiblePagesTitledFromTheirTitle)
{
    Write(wxT("a.htm"), "<html><head><title>Alpha</title></head><body>a</body></html>");
    Write(wxT("b.html"), "<title>Tom &amp; Jerry</title>b");
    Write(wxT("c.htm"), "<title></title>c");
    Write(wxT("skip.htm"), "<title>Skip</title>");
    ASSERT_TRUE(project->ImportHtmlFiles(nullptr, folder, Pick(Names({wxT("a.htm"), wxT("b.html"), wxT("c.htm")}))));
    EXPECT_EQ(wxJoin(offered, wxT(',')), wxT("a.htm,b.html,c.htm,skip.htm"));
    EXPECT_EQ(Outline(project->GetHelpRootNode()),
              wxT("Alpha [a.htd]\nTom  [b.htd]\nUntitled [c.htd]\n"));
    // The whole file, head included, is the page source.
    const wxString target = project->GetProjectFolder() + wxT("/a.htd");
    EXPECT_EQ(qsReadBytes(target), "<html><head><title>Alpha</title></head><body>a</body></html>");
    EXPECT_TRUE(project->IsModified());
    EXPECT_NE(project->GetAddList().Index(target), wxNOT_FOUND);
    heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(
        project->GetHelpRootNode()->GetChildren().GetFirst()->GetData());
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->IsLoaded());
    EXPECT_EQ(page->GetProject(), project);
    EXPECT_TRUE(page->GetCreationDate().IsValid());
    EXPECT_EQ(page->GetContent(), wxT("<html><head><title>Alpha</title></head><body>a</body></html>"));
    EXPECT_TRUE(prompter->Asked().empty());
}

TEST_F(HtmlImport, ExistingPageSourcesAndUnofferedNamesAreSkippedSilently)
{
    Write(wxT("a.htm"), "<title>A</title>new");
    Write(wxT("a.html"), "<title>A2</title>other");
    ASSERT_TRUE(WriteFileAt(dir.File(wxT("outside.htm")), "outside"));
    ASSERT_TRUE(WriteFileAt(project->GetProjectFolder() + wxT("/a.htd"), "old"));
    ASSERT_TRUE(project->ImportHtmlFiles(
        nullptr, folder, Pick(Names({wxT("a.htm"), wxT("a.html"), wxT("../outside.htm")}))));
    EXPECT_EQ(Outline(project->GetHelpRootNode()), wxT(""));
    EXPECT_EQ(qsReadBytes(project->GetProjectFolder() + wxT("/a.htd")), "old");
    EXPECT_FALSE(wxFileName::Exists(dir.File(wxT("outside.htd"))));
    EXPECT_TRUE(prompter->Asked().empty());
}

TEST_F(HtmlImport, CancelledOrMissingFolderChangesNothing)
{
    Write(wxT("a.htm"), "a");
    ASSERT_TRUE(WriteFileAt(dir.File(wxT("file.htm")), "f"));
    EXPECT_TRUE(project->ImportHtmlFiles(nullptr, folder, Pick(Names({wxT("a.htm")}), false)));
    EXPECT_TRUE(project->ImportHtmlFiles(nullptr, wxEmptyString, Pick(Names({wxT("a.htm")}))));
    EXPECT_TRUE(project->ImportHtmlFiles(nullptr, dir.File(wxT("file.htm")), Pick(Names({wxT("a.htm")}))));
    EXPECT_TRUE(project->ImportHtmlFiles(nullptr, folder, Pick(wxArrayString())));
    EXPECT_TRUE(project->GetHelpRootNode()->GetChildren().IsEmpty());
    EXPECT_FALSE(project->IsModified());
    EXPECT_TRUE(prompter->Asked().empty());
}

TEST_F(HtmlImport, FolderWithoutHtmlFilesSaysSo)
{
    Write(wxT("readme.txt"), "t");
    bool asked = false;
    EXPECT_FALSE(project->ImportHtmlFiles(nullptr, folder, [&](const wxArrayString&, wxArrayString&) {
        asked = true;
        return true;
    }));
    EXPECT_FALSE(asked);
    ASSERT_EQ(prompter->Asked().size(), 1u);
    EXPECT_EQ(prompter->Asked()[0].message, wxT("No HTML files were found."));
    EXPECT_EQ(prompter->Asked()[0].caption, wxT("Import HTML Files"));
    EXPECT_EQ(prompter->Asked()[0].style, long(wxOK | wxICON_EXCLAMATION));
}

TEST_F(HtmlImport, FailedCopyIsReportedAndMakesNoPage)
{
    Write(wxT("good.htm"), "<title>Good</title>");
    ASSERT_EQ(symlink("/nonexistent/target.htm", (folder + wxT("/broken.htm")).fn_str()), 0);
    qsLogCapture log;
    EXPECT_FALSE(project->ImportHtmlFiles(nullptr, folder, Pick(Names({wxT("broken.htm"), wxT("good.htm")}))));
    EXPECT_EQ(Outline(project->GetHelpRootNode()), wxT("Good [good.htd]\n"));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_TRUE(log.errors[0].StartsWith(wxT("Could not copy ") + folder + wxT("/broken.htm to ")));
    EXPECT_FALSE(wxFileName::Exists(project->GetProjectFolder() + wxT("/broken.htd")));
}
