// After a generation every reference that leads nowhere is told with the
// page, contents entry or keyword it stands in: links to deleted pages,
// pictures that are not there, entries of the contents and the keyword
// index that name pages no longer written.

#include "generate/heworkers.h"
#include "generate/hebytes.h"
#include "generate/hecheck.h"
#include "generate/hegenrun.h"
#include "generate/hekept.h"
#include "help/heids.h"
#include "bookfixtures.h"
#include "helpfixture.h"

#include "help/heprogress.h"
#include "help/hereport.h"
#include "support/logcapture.h"
#include "workspace/pmurl.h"

#include <wx/filename.h>

#include <algorithm>
#include <functional>
#include <vector>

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

namespace
{
// A loaded project generated again and again, as a writer does between
// changes: the check judges again only what changed, and says whatever a
// check that judges everything afresh says.
class CheckAfterChanges : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        folder = dir.File(wxT("Hilfe „Bücher“ ä"));
        ASSERT_TRUE(wxMkdir(folder));
        ASSERT_TRUE(wxMkdir(folder + wxT("/bilder")));
        project = NewProject(wxT("Hilfe „Bücher“ ä/Handbuch 手册.qsx"));
        ASSERT_NE(project, nullptr);
        picture = wxString::FromUTF8("bilder/Blume „groß“ 花.png");
        map = wxString::FromUTF8("bilder/Karte „Süd“ 图.png");
        ASSERT_TRUE(qsWriteBytes(folder + wxT("/") + picture, "png"));
        ASSERT_TRUE(qsWriteBytes(folder + wxT("/") + map, "png"));
        pmDocument* root = project->GetHelpRootNode();
        for (const wxChar* title : {wxT("Start „Anfang“"), wxT("Kapitel Über 章"), wxT("Anhang 附录"),
                                    wxT("Glossar „Wörter“ 词")})
            pages.push_back(AddPage(root, title, wxString(wxT("<P>")) + title + wxT("</P>\n")));
        // Enough pages that the first check shares them out, and a later one
        // judges a few of them among many it does not.
        for (int i = 0; i < 80; ++i)
            pages.push_back(AddPage(root, wxString::Format(wxT("Seite %d „Text“ 页"), i), wxT("<P>Text</P>\n")));
        for (heTextEditorDocument* page : pages)
        {
            ASSERT_NE(page, nullptr);
            outputs.push_back(page->GetRelativeOutputHtmlFilename(true));
        }
        pages[0]->SetDefaultPage(true);
        // The map is in a book only while a page shows it.
        pages[0]->SetText(pages[0]->GetText() + LinkTo(outputs[1]) + LinkTo(outputs[2]) + LinkTo(map));
        pages[70]->SetText(pages[70]->GetText() + wxT("<IMG SRC=\"") + map + wxT("\">\n"));
        pages[2]->SetText(pages[2]->GetText() + wxT("<IMG SRC=\"") + picture + wxT("\">\n") + LinkTo(outputs[0]));
        for (size_t i = 4; i < pages.size(); ++i)
            pages[i]->SetText(pages[i]->GetText() + LinkTo(outputs[i + 1 < pages.size() ? i + 1 : 0]));
        heKeywordDef* keyword = new heKeywordDef(wxT("Stichwort „Wort“ 词"));
        keyword->AddURL(pages[3]->GetName(), outputs[3]);
        project->GetKeywordIndex().AddKeyword(keyword);
        ASSERT_TRUE(project->SaveKeywordIndex());
        for (heTextEditorDocument* page : pages)
            page->SetModified(true);
        ASSERT_TRUE(project->Save());
    }

    static wxString LinkTo(const wxString& output) { return wxT("<A HREF=\"") + output + wxT("\">hin</A>\n"); }

    static std::vector<wxString> Lines(const std::vector<heReportItem>& items)
    {
        std::vector<wxString> lines;
        for (const heReportItem& item : items)
            lines.push_back(wxString::Format(wxT("%s|%d|%s"), item.page, item.line, item.text));
        return lines;
    }

    // What the check of a generation of code told (the book keeps it apart;
    // of the other report only the check's own words are kept).
    std::vector<wxString> Generate(int code)
    {
        heReport report;
        {
            heReportScope collect(report);
            EXPECT_TRUE(project->GenerateHelpFile(code, false, false, wxEmptyString));
        }
        if (code == heFORMAT_WXHTML)
        {
            const heLedgerEntry* check = heKeptFor(*project).ledger.Find("check:" + std::to_string(code));
            EXPECT_NE(check, nullptr);
            return check ? Lines(check->said) : std::vector<wxString>();
        }
        std::vector<heReportItem> said;
        for (const heReportItem& item : report.GetItems())
            if (item.text.Contains(wxT(" leads nowhere")) || item.text.Contains(wxT(" is missing")))
                said.push_back(item);
        return Lines(said);
    }

    // The check of the output as it stands, judging everything afresh.
    std::vector<wxString> FromScratch(int code)
    {
        // The book's names as the window's last generation left them.
        wxArrayString names;
        if (code == heFORMAT_WXHTML)
        {
            heKeptGeneration& kept = heKeptFor(*project);
            kept.ledger.ForEach([&names](const std::string& key, const heLedgerEntry& entry) {
                if (key.compare(0, 5, "book:") == 0)
                {
                    heByteReader in(entry.extra, 0, entry.extra.size());
                    names = in.Names();
                }
            });
        }
        // A run of its own knows nothing of the pages' links, nor of an
        // earlier check.
        heGenerationRun run(*project, code);
        std::vector<heReportItem> said;
        run.SetSink([&said](const heReportItem& item) { said.push_back(item); });
        heCheckReferences(run, code == heFORMAT_WXHTML ? &names : nullptr);
        return Lines(said);
    }

    void Change(size_t page, const wxString& from, const wxString& to)
    {
        wxString text = pages[page]->GetText();
        ASSERT_EQ(text.Replace(from, to), 1u) << from;
        pages[page]->SetText(text);
        pages[page]->SetModified(true);
    }

    // Moves a page before another at the top of the tree, as a drag does,
    // which may paste another document in its place.
    void Move(size_t page, pmDocument* before)
    {
        pages[page] = pmCheckedCast<heTextEditorDocument>(
            manager->DragMoveDocument(pages[page], project->GetHelpRootNode(), before));
        ASSERT_NE(pages[page], nullptr);
    }

    void Delete(size_t page)
    {
        ASSERT_TRUE(pages[page]->DeleteDocument(pmDELETE_OBJECTS | pmDELETE_FILES));
        pages[page] = nullptr;
    }

    void ChangesAreToldAsAFreshCheckTellsThem(int code)
    {
        ASSERT_EQ(Generate(code), std::vector<wxString>());
        const wxString missing = wxT("fehlt „nie“ 无.htm");
        const wxString renamed = wxT("Anhang neu „ß“ 新.htd");
        const wxString first = wxT("vorn „erst“ 前.htm");
        const wxString flower = wxT("bilder/Blüte 花.png");
        ASSERT_TRUE(qsWriteBytes(folder + wxT("/") + flower, "png"));
        const bool book = code == heFORMAT_WXHTML;
        const wxString source = wxFileNameFromPath(pages[58]->GetFullPath());
        const struct
        {
            const char* what;
            std::function<void()> change;
            wxString said;   // a finding that must be told now, or (told false) no longer
            bool told;
        } cases[] = {
            {"a link added to a page that is not there", [&] { Change(40, wxT("</P>"), wxT("</P>") + LinkTo(missing)); },
             wxT("the link to ") + missing + wxT(" leads nowhere"), true},
            {"another page changed, its links kept", [&] { Change(60, wxT("Text"), wxT("Text „mehr“ 多")); },
             wxT("the link to ") + missing + wxT(" leads nowhere"), true},
            {"the page with that link moved to another place in the tree",
             [&] { ASSERT_NE(manager->DragMoveDocument(pages[40], project->GetHelpRootNode(), pages[5]), nullptr); },
             wxT("the link to ") + missing + wxT(" leads nowhere"), true},
            {"the page a link leads to deleted", [&] { Delete(1); },
             wxT("the link to ") + outputs[1] + wxT(" leads nowhere"), true},
            {"a picture deleted on disk behind the window",
             [&] { ASSERT_TRUE(wxRemoveFile(folder + wxT("/") + picture)); }, picture + wxT(" is missing"), true},
            // Its old output stays on disk, where MS HTML Help finds it.
            {"a page renamed: links to its old name break in a book",
             [&] {
                 ASSERT_TRUE(project->RenameDocumentFile(pages[2]->GetFilename(), renamed));
                 pages[2]->SetFilename(renamed);
             },
             wxT("the link to ") + outputs[2] + wxT(" leads nowhere"), book},
            {"an index keyword's page removed", [&] { Delete(3); },
             wxT("the keyword \"Stichwort „Wort“ 词\" leads nowhere: the output holds no ") + outputs[3], true},
            {"a keyword added that leads to no page",
             [&] {
                 heKeywordDef* keyword = new heKeywordDef(wxT("Neu „Wort“ 新"));
                 keyword->AddURL(wxT("Nirgends"), missing);
                 project->GetKeywordIndex().AddKeyword(keyword);
                 ASSERT_TRUE(project->SaveKeywordIndex());
             },
             wxT("the keyword \"Neu „Wort“ 新\" leads nowhere"), true},
            {"the only page that shows a picture shows it no more: a link to it finds no entry in a book",
             [&] { Change(70, wxT("<IMG SRC=\"") + map + wxT("\">"), wxT("")); },
             wxT("the link to ") + map + wxT(" leads nowhere"), book},
            {"a page added under the name that link leads to",
             [&] {
                 heTextEditorDocument* added = AddPage(project->GetHelpRootNode(), wxT("Neu „da“"), wxT("<P>da</P>\n"));
                 ASSERT_NE(added, nullptr);
                 const wxString named = wxT("fehlt „nie“ 无.htd");
                 ASSERT_TRUE(project->RenameDocumentFile(added->GetFilename(), named));
                 added->SetFilename(named);
             },
             wxT("the link to ") + missing + wxT(" leads nowhere"), false},
            {"a link fixed again",
             [&] { Change(40, LinkTo(missing), LinkTo(pages[2]->GetRelativeOutputHtmlFilename(true))); },
             wxT("the link to ") + missing + wxT(" leads nowhere"), false},
            {"the picture back on disk", [&] { ASSERT_TRUE(qsWriteBytes(folder + wxT("/") + picture, "png")); },
             picture + wxT(" is missing"), false},
            // A page's source file is found on disk until its page is
            // deleted, and its file is on the list of those a save removes.
            {"a page links to another page's source file",
             [&] { Change(50, wxT("</P>"), wxT("</P>") + LinkTo(source)); },
             wxT("the link to ") + source + wxT(" leads nowhere"), book},
            {"that page deleted", [&] { Delete(58); }, wxT("the link to ") + source + wxT(" leads nowhere"), true},
            {"the project saved, which removes the file", [&] { ASSERT_TRUE(project->Save()); },
             wxT("the link to ") + source + wxT(" leads nowhere"), true},
            // Edits at either end of the tree, and one that reorders it
            // from end to end.
            {"the last page links to a page that is not there",
             [&] { Change(pages.size() - 1, wxT("</P>"), wxT("</P>") + LinkTo(first)); },
             wxT("the link to ") + first + wxT(" leads nowhere"), true},
            {"a page added first in the tree under the name that link leads to",
             [&] {
                 pmDocument* root = project->GetHelpRootNode();
                 pages.push_back(AddPage(root, wxT("Vorn „da“"), wxT("<P>vorn</P>\n")));
                 ASSERT_NE(pages.back(), nullptr);
                 const wxString named = wxT("vorn „erst“ 前.htd");
                 ASSERT_TRUE(project->RenameDocumentFile(pages.back()->GetFilename(), named));
                 pages.back()->SetFilename(named);
                 Move(pages.size() - 1, pages[0]);
             },
             wxT("the link to ") + first + wxT(" leads nowhere"), false},
            {"the page that links to it moved from the end of the tree to its start",
             [&] { Move(pages.size() - 2, pages.back()); },
             wxT("the link to ") + first + wxT(" leads nowhere"), false},
            {"the page it links to removed", [&] { Delete(pages.size() - 1); },
             wxT("the link to ") + first + wxT(" leads nowhere"), true},
            {"a page comes to show a picture no page showed",
             [&] { Change(4, wxT("</P>"), wxT("</P><IMG SRC=\"") + flower + wxT("\">")); },
             flower + wxT(" is missing"), false},
            {"that picture deleted on disk behind the window",
             [&] { ASSERT_TRUE(wxRemoveFile(folder + wxT("/") + flower)); }, flower + wxT(" is missing"), true},
        };
        for (const auto& c : cases)
        {
            c.change();
            const std::vector<wxString> told = Generate(code);
            EXPECT_EQ(told, FromScratch(code)) << c.what;
            const bool found = std::any_of(told.begin(), told.end(), [&](const wxString& line) {
                return line.AfterFirst(wxT('|')).AfterFirst(wxT('|')).StartsWith(c.said);
            });
            EXPECT_EQ(found, c.told) << c.what << ": " << c.said;
        }
    }

    wxString folder, picture, map;
    heProject* project = nullptr;
    std::vector<heTextEditorDocument*> pages;
    std::vector<wxString> outputs;
    JobsGuard jobsGuard;
};
} // namespace

TEST_F(CheckAfterChanges, TheBookIsToldWhatAFreshCheckTells)
{
    heSetGenerationJobs(8);
    ChangesAreToldAsAFreshCheckTellsThem(heFORMAT_WXHTML);
}

TEST_F(CheckAfterChanges, MSHTMLHelpIsToldWhatAFreshCheckTells)
{
    heSetGenerationJobs(8);
    ChangesAreToldAsAFreshCheckTellsThem(heFORMAT_MSHTML);
}

// Where nothing shows progress the book's check is made on a thread of its
// own while the book is written, else after it: it tells the same.
TEST_F(CheckAfterChanges, TheBookIsToldTheSameWhetherItsCheckRunsBesideItOrAfterIt)
{
    heSetGenerationJobs(8);
    Change(40, wxT("</P>"), wxT("</P>") + LinkTo(wxT("fehlt „nie“ 无.htm")));
    ASSERT_TRUE(wxRemoveFile(folder + wxT("/") + picture));
    struct Shown : heProgress
    {
        bool Update(size_t, size_t, const std::function<wxString()>&) override { return true; }
    } shown;
    std::vector<wxString> after;
    {
        heProgressScope scope(shown);
        after = Generate(heFORMAT_WXHTML);
    }
    // A page whose output changes, and so the book, but none of its links.
    Change(60, wxT("Text"), wxT("Text „mehr“ 多"));
    const std::vector<wxString> beside = Generate(heFORMAT_WXHTML);
    EXPECT_EQ(beside, after);
    EXPECT_EQ(after.size(), 2u);
}
