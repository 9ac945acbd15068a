// After a generation every reference that leads nowhere is told with the
// page, contents entry or keyword it stands in: links to deleted pages,
// pictures that are not there, entries of the contents and the keyword
// index that name pages no longer written.

#include "help/heids.h"
#include "bookfixtures.h"
#include "helpfixture.h"

#include "help/hereport.h"
#include "support/logcapture.h"
#include "workspace/pmurl.h"

#include <wx/filename.h>

#include <algorithm>

namespace
{
class ReferenceCheck : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        manager->AddTemplate(new pmURLNoteTemplate(wxCLASSINFO(pmURLDocument), nullptr, wxT("URL document"),
                                                   wxT("url-document"), wxT("qsu")));
        project = NewProject(wxT("guide.qsx"));
        ASSERT_NE(project, nullptr);
        pmDocument* root = project->GetHelpRootNode();
        gone = AddPage(root, wxT("Gone"), wxT("<P>Soon deleted</P>\n"));
        ASSERT_TRUE(gone);
        const wxString goneFile = gone->GetRelativeOutputHtmlFilename(true);
        // Line 3 holds the link to the page that goes, line 4 a missing picture.
        home = AddPage(root, wxT("Home"),
                       wxT("<P>Home</P>\n<IMG SRC=\"pic.png\"> <A HREF=\"#top\">top</A> <A HREF=\"http://example.org/\">web</A>\n")
                       wxT("<A HREF=\"") + goneFile + wxT("#part\">gone</A>\n<IMG SRC=\"images/missing.png\">\n")
                       wxT("<A HREF=\"doc.pdf\">manual</A>\n")
                       // A link a macro makes is found by the page name standing as a word.
                       wxT("<P>chapter-twofold</P>\n#define TO(p) <A HREF=\"p.htm\">p</A>\nRead TO(chapter-two).\n"));
        ASSERT_TRUE(home);
        home->SetDefaultPage(true);
        ASSERT_TRUE(qsWriteBytes(dir.File(wxT("pic.png")), "png"));
        ASSERT_TRUE(qsWriteBytes(dir.File(wxT("doc.pdf")), "pdf"));
    }

    // What a generation of code told, as "line|text" of the items of page.
    std::vector<wxString> Told(int code, const wxString& page)
    {
        heReport report;
        {
            heReportScope collect(report);
            project->GenerateHelpFile(code, false, false, wxEmptyString);
        }
        all = report.GetItems();
        std::vector<wxString> told;
        for (const heReportItem& item : all)
            if (item.page == page)
                told.push_back(wxString::Format(wxT("%d|%s"), item.line, item.text));
        return told;
    }

    heProject* project = nullptr;
    heTextEditorDocument* gone = nullptr;
    heTextEditorDocument* home = nullptr;
    std::vector<heReportItem> all;
};
} // namespace

TEST_F(ReferenceCheck, AWholeProjectGeneratesWithoutAWord)
{
    for (int code : {3, 2})
    {
        home->SetText(wxT("<P>Home</P>\n<IMG SRC=\"pic.png\"> <A HREF=\"") + gone->GetRelativeOutputHtmlFilename(true) +
                      wxT("\">gone</A>\n"));
        home->SetModified(true);
        EXPECT_TRUE(Told(code, home->GetFullPath()).empty()) << code;
        EXPECT_TRUE(all.empty()) << code << ": " << (all.empty() ? wxString() : all[0].text);
    }
}

TEST_F(ReferenceCheck, LinksAndPicturesThatLeadNowhereAreToldWithTheirLine)
{
    const wxString goneFile = gone->GetRelativeOutputHtmlFilename(true);
    // Generated once whole, so the keyword index lists the page that goes.
    Told(3, home->GetFullPath());
    ASSERT_TRUE(wxFileExists(project->GetKeywordIndexFilename()));
    ASSERT_TRUE(gone->DeleteDocument(pmDELETE_OBJECTS | pmDELETE_FILES));
    gone = nullptr;
    // Its output is still on disk until the project is saved; it counts for nothing.
    ASSERT_TRUE(wxFileExists(dir.File(goneFile)));

    const struct
    {
        int code;
        std::vector<wxString> told;
    } cases[] = {
        // MS HTML Help: files of the project folder count, pages only when written.
        {3,
         {wxString::Format(wxT("3|the link to %s#part leads nowhere: the output holds no %s"), goneFile, goneFile),
          wxT("8|the link to chapter-two.htm leads nowhere"), wxT("4|images/missing.png is missing")}},
        // A book holds only what it packs: the manual is not packed.
        {2,
         {wxString::Format(wxT("3|the link to %s#part leads nowhere: the output holds no %s"), goneFile, goneFile),
          wxT("5|the link to doc.pdf leads nowhere"), wxT("8|the link to chapter-two.htm leads nowhere"),
          wxT("4|images/missing.png is missing")}},
    };
    for (const auto& c : cases)
    {
        home->SetModified(true);
        EXPECT_EQ(Told(c.code, home->GetFullPath()), c.told) << c.code;
        // The keyword is told of the index file that holds it.
        EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const heReportItem& i) {
            return i.page == project->GetKeywordIndexFilename() && i.text.StartsWith(wxT("the keyword \"Gone\" leads nowhere"));
        })) << c.code;
    }
}

TEST_F(ReferenceCheck, AContentsEntryThatLeadsNowhereIsToldWithItsDocument)
{
    pmURLDocument* link = pmCheckedCast<pmURLDocument>(manager->CreateNewDocument(
        wxT("Old chapter"), manager->FindTemplateByType(wxT("url-document")), project->GetHelpRootNode(),
        nullptr, wxEmptyString));
    ASSERT_TRUE(link);
    link->SetURL(wxT("chapter-old.htm#intro"));
    Told(3, wxEmptyString);
    std::vector<wxString> told;
    for (const heReportItem& item : all)
        if (item.page == link->GetFullPath())
            told.push_back(item.text);
    EXPECT_EQ(told, std::vector<wxString>{
                        wxT("the contents entry \"Old chapter\" leads nowhere: the output holds no chapter-old.htm#intro")});
}

TEST_F(ReferenceCheck, TheCommandLineGetsOneLinePerReference)
{
    ASSERT_TRUE(gone->DeleteDocument(pmDELETE_OBJECTS | pmDELETE_FILES));
    qsLogCapture log;
    EXPECT_TRUE(project->GenerateHelpFile(heFORMAT_MSHTML, false, false, wxEmptyString));
    size_t lines = 0;
    for (size_t i = 0; i < log.messages.size(); ++i)
        if (log.levels[i] == wxLOG_Warning && log.messages[i].StartsWith(home->GetFullPath() + wxT(":")))
            ++lines;
    EXPECT_EQ(lines, 3u) << log.Text();
    EXPECT_TRUE(log.errors.empty()) << log.Text();
}

// A page's output writes every character beyond ASCII as a reference
// ("bilder/au&#223;en.png"): files named so are found and packed, and what
// is missing is told as the writer wrote it.
TEST_F(ReferenceCheck, FilesNamedBeyondAsciiAreFoundAndPacked)
{
    const wxString picture = wxString::FromUTF8("bilder/außen „groß“.png");
    const wxString document = wxString::FromUTF8("Über uns 帮助.pdf");
    const wxString missing = wxString::FromUTF8("bilder/fehlt ß.png");
    ASSERT_TRUE(wxFileName::Mkdir(dir.File(wxT("bilder")), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(qsWriteBytes(dir.File(picture), "png"));
    ASSERT_TRUE(qsWriteBytes(dir.File(document), "pdf"));
    home->SetText(wxT("<P>Home</P>\n<IMG SRC=\"") + picture + wxT("\"> <A HREF=\"") + document +
                  wxT("#seite\">mehr</A>\n<IMG SRC=\"") + missing + wxT("\">\n"));
    ASSERT_TRUE(gone->DeleteDocument(pmDELETE_OBJECTS | pmDELETE_FILES));
    const struct
    {
        int code;
        std::vector<wxString> told;
    } cases[] = {
        {heFORMAT_MSHTML, {wxT("3|") + missing + wxT(" is missing")}},
        // A book packs no document a link leads to.
        {heFORMAT_WXHTML,
         {wxT("2|the link to ") + document + wxT("#seite leads nowhere: the output holds no ") + document,
          wxT("3|") + missing + wxT(" is missing")}},
    };
    for (const auto& c : cases)
    {
        home->SetModified(true);
        EXPECT_EQ(Told(c.code, home->GetFullPath()), c.told) << c.code;
        // The output holds the names as references, as the case is about.
        EXPECT_NE(qsReadBytes(home->GetOutputHtmlFilename()).find("au&#223;en"), std::string::npos);
    }
    const std::map<std::string, int> packed =
        ZipEntryCounts(project->GetProjectFolder() + wxT("/") + project->GetBookBaseName() + wxT(".htb"));
    EXPECT_EQ(packed.count(picture.utf8_string()), 1u);
}
