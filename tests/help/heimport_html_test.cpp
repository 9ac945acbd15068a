/*
 * These tests drive the import of a folder of HTML files into a help project and then the rebuild
 * that writes them out again. Source files are written into a temporary folder, a chooser callback
 * stands in for the dialog and names the files to take, and the import copies them into the
 * project folder as .htd page sources. The checks then look at the page tree, the bytes on disk,
 * the add list, the prompts and the captured log. Title extraction, the folder listing and the
 * byte decoding are also called directly, without an import.
 */
#include "importfixture.h"
#include "help/heimport_page.h"
#include "utils/checkedcast.h"

#include <unistd.h>

// Write fills the source folder, Pick builds the chooser passed to ImportHtmlFiles, and offered
// keeps the names that chooser was shown.
class HtmlImport : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        folder = dir.File(wxT("pages"));
        project = NewProject(wxT("project/help.qsx"));
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use
        // project without a null check.
        ASSERT_NE(project, nullptr);
        // Saving leaves the project unmodified, so a later IsModified tells whether the import
        // changed anything.
        project->Save();
    }

    void Write(const wxString& name, const std::string& bytes)
    {
        // The assertion returns from this helper alone; after a failed write the calling test is
        // marked failed but runs on.
        ASSERT_TRUE(WriteFileAt(folder + wxT("/") + name, bytes));
    }

    // A chooser that records what it was offered and picks the given names.
    heProject::heChooseFiles Pick(const wxArrayString& picks, bool ok = true)
    {
        // picks is captured by value because callers pass temporaries. The names are handed over
        // even when ok is false, so a cancelled import has to go by the return value and not by an
        // empty list.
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
    // Stays empty until the chooser is called.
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
    // The expected text ends at the first "<" or "&": "Tom &amp; Jerry" gives "Tom " with its
    // trailing blank, and "<b>bold</b>" gives nothing. Tag names match in either letter case, and
    // the UTF-8 bytes c3 a9 are read as one character, U+00E9.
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
        // The same file is overwritten for each row, so the HTML streamed into the failure message
        // is what identifies the row.
        wxString path = dir.File(wxT("t.htm"));
        ASSERT_TRUE(qsWriteBytes(path, c.html));
        EXPECT_EQ(heProject::ExtractHTMLTitle(path), wxString(c.title)) << c.html;
    }
    // A file that cannot be read gives the same empty title as a page without one.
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
    // The extension matches in any letter case, but the sort goes by character code, which puts
    // "C" (0x43) before "a" (0x61). The hidden file, the longer extension .htmx and the page in
    // the subfolder are left out.
    EXPECT_EQ(wxJoin(names, wxT(',')), wxT("C.HTM,a.htm,b.html"));
    wxArrayString none;
    // A folder that does not exist is reported through the return value, not as an empty list.
    EXPECT_FALSE(heProject::FindHtmlFiles(folder + wxT("/absent"), none));
}

TEST_F(HtmlImport, ChosenFilesBecomeVisiblePagesTitledFromTheirTitle)
{
    Write(wxT("a.htm"), "<html><head><title>Alpha</title></head><body>a</body></html>");
    Write(wxT("b.html"), "<title>Tom &amp; Jerry</title>b");
    Write(wxT("c.htm"), "<title></title>c");
    Write(wxT("skip.htm"), "<title>Skip</title>");
    ASSERT_TRUE(project->ImportHtmlFiles(nullptr, folder, Pick(Names({wxT("a.htm"), wxT("b.html"), wxT("c.htm")}))));
    // The chooser sees the full listing, including skip.htm, which it then does not pick.
    EXPECT_EQ(wxJoin(offered, wxT(',')), wxT("a.htm,b.html,c.htm,skip.htm"));
    // The title keeps its trailing blank, hence two spaces after "Tom", and an empty title falls
    // back to "Untitled". Both .htm and .html are replaced by .htd.
    EXPECT_EQ(Outline(project->GetHelpRootNode()),
              wxT("Alpha [a.htd]\nTom  [b.htd]\nUntitled [c.htd]\n"));
    // The whole file, head included, is the page source.
    const wxString target = project->GetProjectFolder() + wxT("/a.htd");
    EXPECT_EQ(qsReadBytes(target), "<html><head><title>Alpha</title></head><body>a</body></html>");
    EXPECT_TRUE(project->IsModified());
    // The add list must name the copied file, since it records files the project gained since it
    // was last saved.
    EXPECT_NE(project->GetAddList().Index(target), wxNOT_FOUND);
    heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(
        project->GetHelpRootNode()->GetChildren().GetFirst()->GetData());
    ASSERT_NE(page, nullptr);
    // Checked ahead of GetContent, which must return the full text although the import left the
    // page unloaded.
    EXPECT_FALSE(page->IsLoaded());
    EXPECT_EQ(page->GetProject(), project);
    EXPECT_TRUE(page->GetCreationDate().IsValid());
    EXPECT_EQ(page->GetContent(), wxT("<html><head><title>Alpha</title></head><body>a</body></html>"));
    EXPECT_TRUE(prompter->Asked().empty());
}

// Both a.htm and a.html map to a.htd, which already exists, so neither may overwrite it. The file
// ../outside.htm does exist one level above the folder, but it was not among the offered names.
// Skipping all three still counts as success.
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

// Four ways of having nothing to do: the chooser cancels, the folder name is empty, the path is a
// file, or no name is picked. Each returns true without a prompt, unlike a real folder that holds
// no HTML files.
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
    // Captures by reference so that asked shows whether the chooser ran; with nothing to offer it
    // must not.
    EXPECT_FALSE(project->ImportHtmlFiles(nullptr, folder, [&](const wxArrayString&, wxArrayString&) {
        asked = true;
        return true;
    }));
    EXPECT_FALSE(asked);
    // Fatal, because the lines below index the first prompt.
    ASSERT_EQ(prompter->Asked().size(), 1u);
    EXPECT_EQ(prompter->Asked()[0].message, wxT("No HTML files were found."));
    EXPECT_EQ(prompter->Asked()[0].caption, wxT("Import HTML Files"));
    EXPECT_EQ(prompter->Asked()[0].style, long(wxOK | wxICON_EXCLAMATION));
}

TEST_F(HtmlImport, FailedCopyIsReportedAndMakesNoPage)
{
    Write(wxT("good.htm"), "<title>Good</title>");
    // A dangling link appears in the folder listing but cannot be opened, so the name is offered
    // and only the copy fails.
    ASSERT_EQ(symlink("/nonexistent/target.htm", (folder + wxT("/broken.htm")).fn_str()), 0);
    qsLogCapture log;
    // One failed copy makes the result false, yet good.htm, which comes after it, is still
    // imported.
    EXPECT_FALSE(project->ImportHtmlFiles(nullptr, folder, Pick(Names({wxT("broken.htm"), wxT("good.htm")}))));
    EXPECT_EQ(Outline(project->GetHelpRootNode()), wxT("Good [good.htd]\n"));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_TRUE(log.errors[0].StartsWith(wxT("Could not copy ") + folder + wxT("/broken.htm to ")));
    EXPECT_FALSE(wxFileName::Exists(project->GetProjectFolder() + wxT("/broken.htd")));
}

// Whatever the project's preprocessor settings, an imported page comes out
// of the rebuild as it went in: backslashes, lines starting with "#",
// comments, quote characters and words named like macros or page
// definitions are text, not syntax.
TEST_F(HtmlImport, PagesComeOutOfTheRebuildAsTheyWentIn)
{
    // After C++ escaping, the #define line holds doubled backslashes and the line before </pre>
    // ends in a single one, which a C preprocessor would join to the next line.
    const std::string page = "<html><head><title>Code</title></head><body><pre>\n"
                             "#include &lt;stdio.h&gt;\n"
                             "#define PATH \"C:\\\\dir\\\\\"\n"
                             "#\n"
                             "printf(\"%s\\n\", PATH); /* note */ `tick` $dollar $\n"
                             "_HELP_TITLE and _HREF(a,b) and WIDGET(1) WIDGET\n"
                             "a trailing backslash \\\n"
                             "</pre></body></html>\n";
    Write(wxT("code.htm"), page);
    struct Case
    {
        const char* what;
        const wxChar* quote;
        bool cComments;
        bool preprocess;
    };
    // The dollar and backtick rows choose quote symbols that occur in the page itself, so treating
    // them as syntax would alter the output.
    const Case cases[] = {
        {"default settings", wxT(""), false, true},
        {"dollar as quote, C comments", wxT("$"), true, true},
        {"backtick as quote", wxT("`"), false, true},
        {"no preprocessor", wxT("\\"), false, false},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each row gets its own folder, p0 to p3. In a shared one, the code.htd from the first row
        // would make the later imports skip the page.
        heProject* target = NewProject(wxString::Format(wxT("p%d/help.qsx"), n++));
        ASSERT_NE(target, nullptr);
        target->m_quoteSymbol = c.quote;
        target->m_useCStyleComments = c.cComments;
        target->m_usePreprocessor = c.preprocess;
        // WIDGET occurs twice in the page, so an expansion would show up as "gadget" in the
        // output.
        target->GetMacroDb().AddMacro(new heMacroDef(wxT("WIDGET"), wxT("gadget")));
        ASSERT_TRUE(target->SaveMacros());
        ASSERT_TRUE(target->ImportHtmlFiles(nullptr, folder, Pick(Names({wxT("code.htm")}))));
        qsLogCapture log;
        ASSERT_TRUE(target->UpdateHTML(true)) << log.Text();
        EXPECT_TRUE(log.messages.empty()) << log.Text();
        // Only leading newlines are dropped, and only with the preprocessor on. The page starts
        // with "<", so none of its own text is lost before the exact comparison.
        std::string output = qsReadBytes(target->GetProjectFolder() + wxT("/code.htm"));
        // The macro header leaves its empty lines in front.
        if (c.preprocess)
            output.erase(0, output.find_first_not_of('\n'));
        EXPECT_EQ(output, page);
    }
}

// A new project reads the pages in the charset they declare and takes it;
// a project that has pages keeps its own, and text its encoding cannot
// hold reaches the output as Unicode references, never as C1 controls.
TEST_F(HtmlImport, DeclaredCharsetIsReadAndANewProjectTakesIt)
{
    // In windows-1252 the bytes 92, 93, 94, 96 and 80 are punctuation and the euro sign; in
    // iso-8859-1 the same values are C1 controls.
    Write(wxT("quotes.htm"), "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=cp1252\">"
                             "<title>Q</title><p>It\x92s \x93quoted\x94 \x96 \x80 5 caf\xe9</p>");
    ASSERT_TRUE(project->ImportHtmlFiles(nullptr, folder, Pick(Names({wxT("quotes.htm")}))));
    // The page declares the alias cp1252, and the project stores the name windows-1252.
    EXPECT_EQ(project->GetHTMLEncoding(), wxT("windows-1252"));
    heProject* older = NewProject(wxT("older/help.qsx"));
    ASSERT_NE(older, nullptr);
    older->SetHTMLEncoding(wxT("iso-8859-1"));
    // The page has to exist before the import, because it is what makes this project keep its own
    // encoding.
    ASSERT_NE(AddPage(older->GetHelpRootNode(), wxT("First"), wxT("<p>first</p>")), nullptr);
    ASSERT_TRUE(older->ImportHtmlFiles(nullptr, folder, Pick(Names({wxT("quotes.htm")}))));
    EXPECT_EQ(older->GetHTMLEncoding(), wxT("iso-8859-1"));

    for (heProject* p : {project, older})
    {
        SCOPED_TRACE(p->GetHTMLEncoding().utf8_string());
        ASSERT_TRUE(p->UpdateHTML(true));
        const std::string output = qsReadBytes(p->GetProjectFolder() + wxT("/quotes.htm"));
        // Both encodings must give the same references: byte 92 becomes U+2019, written &#8217;.
        // Even e9, which either charset could hold, comes out as &#233;.
        EXPECT_NE(output.find("It&#8217;s &#8220;quoted&#8221; &#8211; &#8364; 5 caf&#233;"), std::string::npos)
            << output;
    }
}

TEST(HtmlBytes, UndeclaredBytesAreStrictUtf8OrElseWindows1252)
{
    // What a page or output without a declared charset reads as: UTF-8 when
    // every byte of it is strictly that, else the Windows code page.
    struct Case
    {
        const char* what;
        std::string bytes;
        std::wstring text;
    };
    const Case cases[] = {
        {"empty", "", L""},
        {"plain", "<p>a</p>", L"<p>a</p>"},
        {"German", "Gr\xc3\xbc\xc3\x9f" "e", L"Gr\u00fc\u00dfe"},
        {"Chinese and quotes", "\xe2\x80\x9e\xe4\xb8\xad\xe6\x96\x87\xe2\x80\x9c", L"\u201e\u4e2d\u6587\u201c"},
        {"four bytes", "a\xf0\x9f\x98\x80z", L"a\U0001F600z"},
        {"a NUL inside", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
        {"a lone continuation", "a\x80", L"a\u20ac"},
        {"overlong", "\xc0\xaf", L"\u00c0\u00af"},
        {"cut short at the end", "Gr\xc3", L"Gr\u00c3"},
        {"a surrogate", "\xed\xa0\x80", L"\u00ed\u00a0\u20ac"},
        {"past the last code point", "\xf4\x90\x80\x80", L"\u00f4\ufffd\u20ac\u20ac"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wxString(c.text), heDecodeHtmlBytes(c.bytes, wxString(), wxString()));
    }
}
