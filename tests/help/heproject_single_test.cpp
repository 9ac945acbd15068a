// Single HTML file and PegHelp outputs: golden files for a small project,
// an outside HTML reader, keyword links that land on anchors, the edge cases
// of the writer and targets that cannot be written.

#include "help/heids.h"
#include "helpfixture.h"
#include "support/logcapture.h"

#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/regex.h>

#include <unistd.h>

#include <set>

namespace
{
std::string Golden(const char* name)
{
    return qsReadBytes(qsTestData(wxString(wxT("help/")) + name));
}

// The search resumes one character after each hit, so overlapping hits would count separately:
// "aa" occurs twice in "aaa". The tags and markers counted here cannot overlap themselves.
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Returns the distinct texts of the first group, so a link used on several pages counts once. The
// pattern needs one group and must match at least one character, since the loop ends only because
// the rest gets shorter.
std::set<std::string> Matches(const std::string& text, const char* pattern)
{
    std::set<std::string> found;
    wxRegEx re(pattern, wxRE_ADVANCED | wxRE_ICASE);
    wxString rest = wxString::FromUTF8(text.c_str());
    while (re.Matches(rest))
    {
        size_t start, len;
        re.GetMatch(&start, &len, 1);
        found.insert(std::string(rest.Mid(start, len).utf8_str()));
        // Group 0 is the whole match. It overwrites the offsets of group 1, so the group's text
        // has to be taken first; the next round then starts behind the complete match.
        re.GetMatch(&start, &len, 0);
        rest = rest.Mid(start + len);
    }
    return found;
}
} // namespace

// Each test starts with a fresh project of three pages: Contents, the default page, and Getting
// Started, a folder page with First Steps below it. The counts expected in the tests build on
// these three.
class SingleFile : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        project = NewProject(wxT("guide.qsx"));
        ASSERT_NE(project, nullptr);
        project->m_usePageHeaderFooter = true;
        pmDocument* root = project->GetHelpRootNode();
        contents = AddPage(root, wxT("Contents"), wxT("<P>Welcome.</P>"));
        started = AddPage(root, wxT("Getting Started"), wxT("<P>Start here.</P>"));
        steps = AddPage(started, wxT("First Steps"), wxT("<P>One, two.</P>"));
        ASSERT_TRUE(contents && started && steps);
        contents->SetDefaultPage(true);
        started->SetFolder(true);
    }

    // What the output driver does for the single-file codes: page outputs
    // in single-file form, then the writer.
    bool Generate(int code, const wxString& target)
    {
        // Format and target are set before UpdateHTML, because the page outputs are made for the
        // current format and the writer then joins those outputs.
        project->SetCurrentHelpFormat(code);
        project->SetTargetFilename(target);
        project->UpdateHTML(true);
        bool ok = GenerateSingle(*project, code, target);
        // Put back after a failure as well, which is why the result waits in a local variable.
        project->SetCurrentHelpFormat(heFORMAT_WXHTML);
        return ok;
    }

    heProject* project = nullptr;
    heTextEditorDocument* contents = nullptr;
    heTextEditorDocument* started = nullptr;
    heTextEditorDocument* steps = nullptr;
};

TEST_F(SingleFile, SmallProjectGivesTheGoldenFilesThatAnHtmlReaderAccepts)
{
    struct Case
    {
        // 1 is the single HTML file and 4 the PegHelp file.
        int code;
        const char* target;
        const char* golden;
    } cases[] = {
        {1, "guide_monolithic.html", "guide_monolithic.html"},
        {4, "guide_peghelp.htm", "guide_peghelp.htm"},
    };
    for (const Case& c : cases)
    {
        // The target carries the golden file's name, because the file's own name is part of its
        // keyword links and would otherwise make the bytes differ.
        wxString target = dir.File(c.target);
        ASSERT_TRUE(Generate(c.code, target)) << c.code;
        std::string written = qsReadBytes(target);
        EXPECT_EQ(Golden(c.golden), written) << c.golden;

        std::string out, err;
        // The exit status does not settle it alone: the messages are searched below for errors
        // other than the unknown KEYWORD tag.
        EXPECT_EQ(qsRunProgram({"xmllint", "--html", "--noout", std::string(target.utf8_str())}, &out,
                               &err),
                  0)
            << c.golden << "\n" << err;
        // Unknown elements (KEYWORD) are the only complaint allowed.
        for (const wxString& line : wxSplit(wxString::FromUTF8(err.c_str()), '\n'))
        {
            if (line.Contains(wxT("error")))
            {
                EXPECT_TRUE(line.Contains(wxT("Tag keyword invalid"))) << line;
            }
        }
    }
}

TEST_F(SingleFile, EveryKeywordAndPageLinkLandsOnAnAnchorOfTheFile)
{
    // A topic name of its own and a file in a folder must not move the
    // anchor away from the links.
    started->SetTopicName(wxT("start-topic"));
    heTextEditorDocument* nested = AddPage(steps, wxT("Deep Page"), wxT("<P>Deep.</P>"));
    ASSERT_NE(nested, nullptr);
    // The doubled escapes put a backslash before each quote in the header text; preprocessing
    // removes it, as the links searched for below have plain quotes. The #ifdef blocks let a page
    // without a next or parent page leave that link out.
    project->m_pageHeaderSingle +=
        wxT("#ifdef _HELP_NEXT_FILE\n<A HREF=\\\"_HELP_NEXT_FILE#_HELP_NEXT_TOPIC\\\">Next</A>\n#endif\n")
        wxT("#ifdef _HELP_PARENT_FILE\n<A HREF=\\\"_HELP_PARENT_FILE#_HELP_PARENT_TOPIC\\\">Up</A>\n#endif\n")
        wxT("<A HREF=\\\"_HELP_INDEX_FILE#_HELP_INDEX_TOPIC\\\">Contents</A>\n");
    wxString target = dir.File(wxT("links_peghelp.htm"));
    ASSERT_TRUE(Generate(4, target));
    std::string text = qsReadBytes(target);

    std::set<std::string> anchors = Matches(text, "<A NAME=\"([^\"]*)\"");
    // One anchor per page: Contents, Getting Started, First Steps and Deep Page.
    EXPECT_EQ(anchors.size(), 4u) << text;
    EXPECT_EQ(anchors.count("Main_Contents"), 1u) << text;
    std::set<std::string> links = Matches(text, "HREF=\"links_peghelp\\.htm#([^\"]*)\"");
    // Links are collected as distinct anchors, so four is the least when each page is linked at
    // least once, however often a link is repeated.
    EXPECT_GE(links.size(), 4u) << text;
    for (const std::string& link : links)
        EXPECT_EQ(anchors.count(link), 1u) << link << "\n" << text;
    // Checked by itself, since the pattern above takes only HREF attributes.
    EXPECT_NE(text.find("Content=\"links_peghelp.htm#Main_Contents\""), std::string::npos) << text;
    EXPECT_EQ(Count(text, "<KEYWORD "), 4u) << text;
}

TEST_F(SingleFile, HiddenPagesMissingOutputsAndPageNamesInTheKeywords)
{
    // A hidden folder page with a visible child, a name with two blanks,
    // and a page that never got an output.
    started->SetVisibleInContents(false);
    heTextEditorDocument* spaced = AddPage(project->GetHelpRootNode(), wxT("Say \"Hi\" Now"),
                                           wxT("<P>Spaced.</P>"));
    ASSERT_NE(spaced, nullptr);
    wxString target = dir.File(wxT("edge_peghelp.htm"));
    // The steps of Generate are written out here because one page output has to be removed between
    // UpdateHTML and the writer.
    project->SetCurrentHelpFormat(heFORMAT_PEGHELP);
    project->SetTargetFilename(target);
    ASSERT_TRUE(project->UpdateHTML(true));
    project->SetCurrentHelpFormat(heFORMAT_WXHTML);
    ASSERT_TRUE(wxRemoveFile(spaced->GetOutputHtmlFilename()));
    ASSERT_TRUE(GenerateSingle(*project, heFORMAT_PEGHELP, target));
    std::string text = qsReadBytes(target);

    // Hiding a page takes out its own text but not its children: First Steps, below the hidden
    // page, must still be there.
    EXPECT_EQ(text.find("Start here."), std::string::npos) << text;
    EXPECT_NE(text.find("One, two."), std::string::npos) << text;
    EXPECT_NE(text.find("Welcome."), std::string::npos) << text;
    EXPECT_EQ(text.find("Spaced."), std::string::npos) << text;
    // Contents and First Steps only: the hidden page and the missing output
    // add nothing between header and footer.
    EXPECT_EQ(Count(text, "<!-- PegHelp -->"), 2u) << text;
    // A hidden page keeps its keyword. VALUE has the name split at its blanks, "Getting;Started",
    // TITLE has it whole, and the anchor is the page's file name without folder and extension.
    const std::string hidden = "<KEYWORD VALUE=\"Getting;Started\" TITLE=\"Getting Started\" HREF=\"edge_peghelp.htm#" +
                               std::string(wxFileName(started->GetFilename()).GetName().utf8_str()) + "\">\n";
    EXPECT_NE(text.find(hidden), std::string::npos) << text;
    // The page without an output keeps its keyword too. Blanks become semicolons and quotes become
    // entities, so Say "Hi" Now gives two semicolons in a row after Hi: one ends the entity, one
    // separates the words.
    EXPECT_NE(text.find("<KEYWORD VALUE=\"Say;&quot;Hi&quot;;Now\" TITLE=\"Say &quot;Hi&quot; Now\""),
              std::string::npos)
        << text;
}

TEST_F(SingleFile, HeaderTextsArePlaceholdersAndEntitiesInAnyEncoding)
{
    project->SetTitle(wxT("Caf\u00e9 Guide"));
    project->m_documentHeaderHTML = wxT("<HTML><HEAD><TITLE>%TITLE% \u00e9</TITLE></HEAD><BODY>\n")
                                    wxT("<!-- %FILENAME% -->\n%KEYWORDS%");
    project->m_documentFooterHTML = wxT("<!-- %FILENAME% %TITLE% %KEYWORDS% \u00e9 -->\n</BODY></HTML>\n");
    project->m_documentHeaderHTP = wxT("<P>\u00e9 %TITLE%</P>\n");
    project->m_documentFooterHTP = wxT("\n");
    struct Case
    {
        const wxChar* encoding;
        int code;
        // The same letter therefore comes out in two ways: in the title as byte E9 or as C3 A9,
        // depending on the encoding, but as &#233; where it stands in the header or footer text
        // itself.
        std::string title; // %TITLE% is put in after the entity conversion
    } cases[] = {
        {wxT("iso-8859-1"), 1, "Caf\xe9 Guide"},
        {wxT("utf-8"), 1, "Caf\xc3\xa9 Guide"},
        {wxT("iso-8859-1"), 4, "Caf\xe9 Guide"},
        {wxT("utf-8"), 4, "Caf\xc3\xa9 Guide"},
    };
    for (const Case& c : cases)
    {
        project->SetHTMLEncoding(c.encoding);
        wxString target = dir.File(wxT("enc.html"));
        ASSERT_TRUE(Generate(c.code, target));
        std::string text = qsReadBytes(target);
        SCOPED_TRACE(std::string(wxString(c.encoding).utf8_str()) + " " + std::to_string(c.code) + "\n" + text);
        if (c.code == heFORMAT_SINGLE_HTML)
        {
            // Searching backwards from position 0 can only match at the very start, so this is a
            // test for a prefix.
            EXPECT_EQ(text.rfind("<HTML><HEAD><TITLE>" + c.title + " &#233;</TITLE></HEAD><BODY>\n<!-- enc.html -->\n"
                                 "<KEYWORD VALUE=\"Contents\" TITLE=\"Contents\" HREF=\"enc.html#Main_Contents\">\n",
                                 0),
                      0u);
            // One keyword for each of the three pages. Had the footer's placeholder been filled in
            // as well, there would be six.
            EXPECT_EQ(Count(text, "<KEYWORD "), 3u);
            // The footer keeps its %KEYWORDS%.
            EXPECT_NE(text.find("<!-- enc.html " + c.title + " %KEYWORDS% &#233; -->\n</BODY></HTML>\n"),
                      std::string::npos);
        }
        else
        {
            EXPECT_EQ(text.rfind("<P>&#233; " + c.title + "</P>\n", 0), 0u);
            // The PegHelp output takes the HTP header, which has no %KEYWORDS% here, so no keyword
            // may appear.
            EXPECT_EQ(Count(text, "<KEYWORD "), 0u);
        }
    }
}

TEST_F(SingleFile, TargetThatCannotBeWrittenIsNeverReportedAsWritten)
{
    ASSERT_TRUE(wxFileName::Mkdir(dir.File(wxT("taken.html"))));
    const wxString targets[] = {
        dir.File(wxT("taken.html")),              // a folder in the way
        dir.File(wxT("missing/out.html")),        // no parent folder
        wxString(wxT("/dev/full")),               // every write fails
    };
    for (const wxString& target : targets)
    {
        // Left out on a system where this device is not found.
        if (target == wxT("/dev/full") && !wxFileExists(target))
            continue;
        wxLogNull quiet;
        for (int code : {1, 4})
            EXPECT_FALSE(Generate(code, target)) << target << " " << code;
    }
    // A failed run must neither remove the folder in the way nor create the missing parent folder.
    EXPECT_TRUE(wxDirExists(dir.File(wxT("taken.html"))));
    EXPECT_FALSE(wxDirExists(dir.File(wxT("missing"))));
}

TEST_F(SingleFile, TheFileIsReplacedWholeOrNotAtAll)
{
    const wxString target = dir.File(wxT("guide.html"));
    ASSERT_TRUE(Generate(1, target));
    const std::string made = qsReadBytes(target);
    ASSERT_FALSE(made.empty());

    // A disk that fills up: the previous file stays, and the log says why.
    {
        qsLogCapture log;
        // The limit lasts only for this block. The writer is called directly instead of through
        // Generate, so the page outputs made above are reused and just the single file meets the
        // limit.
        qsFileSizeLimit full(64);
        project->SetCurrentHelpFormat(heFORMAT_SINGLE_HTML);
        EXPECT_FALSE(GenerateSingle(*project, heFORMAT_SINGLE_HTML, target));
        project->SetCurrentHelpFormat(heFORMAT_WXHTML);
        EXPECT_TRUE(log.Contains(wxT("Could not save ") + target));
    }
    EXPECT_EQ(qsReadBytes(target), made);

    // A link where the file goes leads outside the project folder: nothing
    // is written, what it names is kept and the refusal names the file.
    qsTempDir elsewhere;
    const wxString outside = elsewhere.File(wxT("outside.txt"));
    ASSERT_TRUE(qsWriteBytes(outside, "outside"));
    ASSERT_TRUE(wxRemoveFile(target));
    ASSERT_EQ(symlink(outside.utf8_str(), target.utf8_str()), 0);
    {
        qsLogCapture log;
        EXPECT_FALSE(Generate(4, target));
        EXPECT_TRUE(log.Contains(target)) << log.Text();
    }
    EXPECT_EQ(qsReadBytes(outside), "outside");
    // NO_FOLLOW asks about the link itself; without it the check would look at the file the link
    // leads to.
    EXPECT_TRUE(wxFileName::Exists(target, wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_NO_FOLLOW));
    wxArrayString files;
    // The trailing star also finds a working file named after the target with something appended,
    // and hidden files are included. The one file left is the link.
    wxDir::GetAllFiles(dir.Path(), &files, wxT("guide.html*"), wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_EQ(files.size(), 1u) << "no working file stays";
}

TEST_F(SingleFile, OutputDriverWritesBothFormatsBesideTheProjectAndRestoresThePages)
{
    struct Case
    {
        int code;
        const char* golden;
    } cases[] = {
        {1, "guide_monolithic.html"},
        {4, "guide_peghelp.htm"},
    };
    for (const Case& c : cases)
    {
        // An empty target name leaves the choice to the project: the results are expected beside
        // it under the golden files' names.
        ASSERT_TRUE(project->GenerateHelpFile(c.code, false, false, wxEmptyString)) << c.code;
        EXPECT_EQ(Golden(c.golden), qsReadBytes(dir.File(c.golden))) << c.golden;
        EXPECT_EQ(project->GetCurrentHelpFormat(), 2);
        // The page outputs are in multi-file form again.
        std::string page = qsReadBytes(steps->GetOutputHtmlFilename());
        // The single-file form of a page has an anchor at its head, the multi-file form a complete
        // HTML header, so the two checks together tell which one is on disk.
        EXPECT_EQ(page.find("<A NAME="), std::string::npos) << page;
        EXPECT_NE(page.find("<HTML>"), std::string::npos) << page;
    }

    // A single-page file name of the project's own that cannot be written.
    ASSERT_TRUE(wxFileName::Mkdir(dir.File(wxT("in-the-way.html"))));
    // With the target argument empty, this name is used instead of the derived one. A folder
    // stands there, so both formats must report failure.
    project->SetSingleFileTargetFilename(dir.File(wxT("in-the-way.html")));
    wxLogNull quiet;
    for (int code : {1, 4})
        EXPECT_FALSE(project->GenerateHelpFile(code, false, false, wxEmptyString)) << code;
}

// A page output that is a link to a file outside the project (its page could
// not be made, so the link stayed) is not copied into the single file.
TEST_F(SingleFile, APageOutputThatIsALinkOutsideIsLeftOutAndNamed)
{
    const wxString target = dir.File(wxT("linked_peghelp.htm"));
    project->SetCurrentHelpFormat(heFORMAT_PEGHELP);
    project->SetTargetFilename(target);
    // The outputs are made first and one is swapped for a link afterwards, so the writer, which
    // does not make them again, meets the link.
    ASSERT_TRUE(project->UpdateHTML(true));
    project->SetCurrentHelpFormat(heFORMAT_WXHTML);
    qsTempDir elsewhere;
    const wxString outside = elsewhere.File(wxT("outside.txt"));
    ASSERT_TRUE(qsWriteBytes(outside, "SECRET-of-the-writer\n"));
    const wxString output = started->GetOutputHtmlFilename();
    ASSERT_TRUE(wxRemoveFile(output));
    ASSERT_EQ(symlink(outside.utf8_str(), output.utf8_str()), 0);

    qsLogCapture log;
    // Leaving a page out does not fail the run: the file is written with the other pages, and the
    // log is where the omission shows.
    ASSERT_TRUE(GenerateSingle(*project, heFORMAT_PEGHELP, target));
    const std::string text = qsReadBytes(target);
    EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
    EXPECT_NE(text.find("Welcome."), std::string::npos) << text;
    EXPECT_NE(text.find("One, two."), std::string::npos) << text;
    // The message names the output by its relative name, and the page's full path must be in the
    // log as well, so the page to look at can be found.
    const wxString told = started->GetRelativeOutputHtmlFilename(true) +
                          wxT(" lies outside the project folder and is left out.");
    EXPECT_TRUE(log.Contains(told)) << log.Text();
    EXPECT_TRUE(log.Contains(started->GetFullPath())) << log.Text();
}
