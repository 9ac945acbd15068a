// Pages made by many workers at once: every output, the book and the report
// are what one worker makes, in the same order.

#include "generate/hegenerate.h"
#include "generate/hegenrun.h"
#include "generate/hekept.h"
#include "generate/hebook.h"
#include "generate/heledger.h"
#include "generate/hepagewalk.h"
#include "generate/heworkers.h"
#include "help/heids.h"
#include "generate/hepagerun.h"
#include "help/heproject.h"
#include "help/hereport.h"
#include "help/texteditor.h"
#include "helpfixture.h"

#include "support/envguard.h"
#include "support/logcapture.h"
#include "support/zipentries.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/regex.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
struct Made
{
    bool pagesMade = false;
    bool generated = false;
    std::map<std::string, std::string> files;   // every file of the folder but the sources
    std::map<std::string, std::string> book;    // the book's entries and their bytes
    std::vector<std::string> bookNames;         // in the book's order
    std::vector<std::string> report;            // the report's lines, in order
    std::string log;
};

std::vector<std::string> EntryNames(const wxString& archive)
{
    std::vector<std::string> names;
    wxFFileInputStream file(archive, wxT("rb"));
    if (!file.IsOk())
        return names;
    wxZipInputStream zip(file, wxConvUTF8);
    while (wxZipEntry* entry = zip.GetNextEntry())
    {
        names.push_back(std::string(entry->GetInternalName().utf8_str()));
        delete entry;
    }
    return names;
}
} // namespace

class ParallelPages : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        project = NewProject(wxT("Bücher und „Hefte“.qsx"));
        ASSERT_NE(project, nullptr);
        project->SetTitle(wxT("Handbuch 手册"));
        project->m_usePageHeaderFooter = true;
        project->m_pageHeader = wxT("<H1>_HELP_TITLE</H1>\nNAV\n");
        project->m_pageFooter = wxT("<HR>FOOT(_HELP_TOPIC)\n");
        ASSERT_TRUE(qsWriteBytes(project->GetMacroHeaderFilename(),
                                 "#define NAV <A href=\"_HELP_NEXT_FILE\">weiter</A>\n"
                                 "#define FOOT(t) <SMALL>t</SMALL>\n"
                                 "#define TERM(a, b) <I>a</I>/<I>b</I>\n"));
        ASSERT_TRUE(qsWriteBytes(dir.File(wxT("bild.png")), "png"));
        // Pages with links to other pages, to missing pages and images, with
        // text in German and Chinese; some leave a macro call open (a
        // warning) and, when asked for, some include what is not there (an
        // error: the page cannot be made).
        pmDocument* root = project->GetHelpRootNode();
        ASSERT_NE(root, nullptr);
        pmDocument* parent = root;
        for (int i = 0; i < kPages; ++i)
        {
            wxString body = wxString::Format(wxT("<P>Seite %d: „Grüße“ 你好 TERM(x, y)</P>\n"), i);
            if (i > 0)
                body += wxString::Format(wxT("<A href=\"page%d.htm\">zurück</A>\n"), i - 1);
            if (i % 7 == 3)
                body += wxT("<A href=\"fehlt.htm\">fehlt</A> <IMG src=\"bild.png\"><IMG src=\"kein.png\">\n");
            if (i % 11 == 5)
                body += wxT("<P>offen TERM(a</P>\n");
            heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(manager->CreateNewDocument(
                wxString::Format(wxT("Seite %d"), i), pageTemplate, parent, nullptr, wxEmptyString));
            ASSERT_NE(page, nullptr);
            page->SetText(body);
            page->SetModified(true);
            ASSERT_TRUE(page->Save());
            pages.push_back(page);
            if (i % 20 == 19)
                parent = i % 40 == 39 ? root : page;
        }
        ASSERT_TRUE(project->Save());
    }

    // Makes the outputs from nothing with that many workers.
    // keepIndex: the keyword index stays, as the writer's own file does.
    // forBook: the rebuild collects for the book that follows, as the
    // command line's "-r -w" runs it.
    Made Make(unsigned jobs, bool keepIndex = false, const std::function<void()>& prepare = nullptr,
              bool forBook = false)
    {
        heSetGenerationJobs(jobs);
        RemoveOutputs(keepIndex);
        project->ForgetPageOutputs();
        if (prepare)
            prepare();
        Made made;
        heReport report;
        {
            qsLogCapture log;
            heReportScope scope(report);
            heGenerationRun rebuild(*project, heFORMAT_WXHTML, &heKeptFor(*project));
            rebuild.SetSink([](const heReportItem& item) {
                heReportSay(item);
            });
            if (forBook)
                rebuild.Kept()->collectBookOutputs = true;
            made.pagesMade = heRebuildPages(rebuild);
            if (forBook && made.pagesMade)
                rebuild.Kept()->pagesJustMadeFormat = heFORMAT_WXHTML;
            made.generated = project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString);
            wxString text = log.Text();
            wxRegEx(wxT("\\.tmp-[A-Za-z0-9]+")).ReplaceAll(&text, wxT(".tmp"));
            made.log = std::string(text.utf8_str());
        }
        for (const heReportItem& item : report.GetItems())
            made.report.push_back(std::string(heFormatReportItem(item).utf8_str()));
        Collect(made);
        return made;
    }

    // The files of the folder and the book's entries as they are now.
    void Collect(Made& made)
    {
        wxArrayString files;
        wxDir::GetAllFiles(folder, &files, wxEmptyString, wxDIR_FILES);
        for (const wxString& file : files)
            if (!file.EndsWith(wxT(".htd")) && !file.EndsWith(wxT(".txt")) && !file.EndsWith(wxT(".qsx")))
                made.files[std::string(file.utf8_str())] = qsReadBytes(file);
        const wxString book = folder + wxT("/Bücher und „Hefte“.htb");
        if (wxFileExists(book))
        {
            made.book = qsZipEntryBytes(book);
            made.bookNames = EntryNames(book);
        }
        // The archive itself holds the files' times; its entries are compared instead.
        made.files.erase(std::string(book.utf8_str()));
    }

    void RemoveOutputs(bool keepIndex)
    {
        wxArrayString files;
        wxDir::GetAllFiles(folder, &files, wxEmptyString, wxDIR_FILES);
        for (const wxString& file : files)
            if (!file.EndsWith(wxT(".htd")) && !file.EndsWith(wxT(".txt")) && !file.EndsWith(wxT(".qsx")) &&
                !file.EndsWith(wxT(".png")) && !file.EndsWith(wxT(".css")) && !file.EndsWith(wxT("macros.h")) &&
                !(keepIndex && file.EndsWith(wxT(".hhk"))))
                wxRemoveFile(file);
    }

    static const int kPages = 240;
    heProject* project = nullptr;
    wxString folder = dir.Path();   // the project's, where its files are collected
    std::vector<heTextEditorDocument*> pages;
    JobsGuard jobsGuard;
};

TEST_F(ParallelPages, EightWorkersMakeWhatOneMakesByteForByte)
{
    struct Case
    {
        const char* what;
        bool failingPages;   // some pages include a file that is not there
        bool linkedFiles;    // a source and an output are links to files elsewhere
        bool keptIndex;      // the keyword index the case before made stays: read while the pages are made
        bool sharedOutput;   // two neighbours write one output: the later one's is left
        bool forBook;        // the rebuild is the command line's, for the book that follows
    };
    const Case cases[] = {
        {"warnings and links", false, false, false, false, false},
        {"a kept keyword index", false, false, true, false, false},
        {"a rebuild for the book", false, false, false, false, true},
        {"two pages with one output", false, false, false, true, false},
        {"two pages with one output, rebuilt for the book", false, false, false, true, true},
        {"pages that cannot be made", true, false, false, false, false},
        {"pages that cannot be made, rebuilt for the book", true, false, false, false, true},
        {"a source and an output that lead out of the project", true, true, false, false, false},
    };
    // Each worker resolves the folders its pages lie in once: a link among
    // the files must still be told from a file.
    qsTempDir elsewhere;
    const wxString outsideSource = elsewhere.File(wxT("fremd.htd"));
    const wxString outsideOutput = elsewhere.File(wxT("fremd.htm"));
    ASSERT_TRUE(qsWriteBytes(outsideSource, "<P>von draußen</P>\n"));
    ASSERT_TRUE(qsWriteBytes(outsideOutput, "draußen"));
    const auto linkFiles = [&] {
        ASSERT_EQ(symlink(outsideOutput.fn_str(), pages[8]->GetOutputHtmlFilename().fn_str()), 0);
    };
    for (const Case& c : cases)
    {
        if (c.sharedOutput && pages[30]->GetOutputHtmlFilename() != pages[31]->GetOutputHtmlFilename())
        {
            // The same name with another extension: the same output.
            wxString renamed = pages[31]->GetFilename().BeforeLast(wxT('.')) + wxT(".txt");
            ASSERT_TRUE(wxRenameFile(pages[30]->GetFullPath(), dir.File(renamed)));
            pages[30]->SetFilename(renamed);
            ASSERT_EQ(pages[30]->GetOutputHtmlFilename(), pages[31]->GetOutputHtmlFilename());
        }
        if (c.linkedFiles)
        {
            ASSERT_TRUE(wxRemoveFile(pages[7]->GetFullPath()));
            ASSERT_EQ(symlink(outsideSource.fn_str(), pages[7]->GetFullPath().fn_str()), 0);
        }
        if (c.failingPages && !c.linkedFiles)
            for (size_t i = 13; i < pages.size(); i += 50)
            {
                pages[i]->SetText(pages[i]->GetText() + wxT("#include \"nirgends.h\"\n"));
                pages[i]->SetModified(true);
                ASSERT_TRUE(pages[i]->Save());
            }
        const Made one = Make(1, c.keptIndex, c.linkedFiles ? linkFiles : std::function<void()>(), c.forBook);
        const Made eight = Make(8, c.keptIndex, c.linkedFiles ? linkFiles : std::function<void()>(), c.forBook);
        if (c.linkedFiles)
        {
            // Neither the linked source is read nor is the linked output
            // written through: both pages fail, what they lead to is left alone.
            EXPECT_EQ(one.report.size(), eight.report.size());
            std::string said;
            for (const std::string& line : one.report)
                said += line + "\n";
            EXPECT_NE(said.find("its source " + std::string(pages[7]->GetFullPath().utf8_str()) +
                                " lies outside the project folder"),
                      std::string::npos)
                << said;
            EXPECT_NE(said.find("its output " + std::string(pages[8]->GetOutputHtmlFilename().utf8_str()) +
                                " lies outside the project folder once links are followed"),
                      std::string::npos)
                << said;
            struct stat st;
            ASSERT_EQ(lstat(pages[8]->GetOutputHtmlFilename().fn_str(), &st), 0);
            EXPECT_TRUE(S_ISLNK(st.st_mode));
            EXPECT_EQ(qsReadBytes(outsideOutput), "draußen");
        }
        EXPECT_EQ(one.pagesMade, !c.failingPages) << c.what;
        EXPECT_EQ(eight.pagesMade, one.pagesMade) << c.what;
        EXPECT_EQ(eight.generated, one.generated) << c.what;
        ASSERT_EQ(eight.files.size(), one.files.size()) << c.what;
        for (const auto& file : one.files)
        {
            const auto it = eight.files.find(file.first);
            ASSERT_NE(it, eight.files.end()) << c.what << ": " << file.first;
            EXPECT_EQ(it->second, file.second) << c.what << ": " << file.first;
        }
        EXPECT_EQ(eight.bookNames, one.bookNames) << c.what;
        EXPECT_EQ(eight.book, one.book) << c.what;
        EXPECT_EQ(eight.report, one.report) << c.what;
        EXPECT_EQ(eight.log, one.log) << c.what;
        if (c.sharedOutput)
        {
            const auto shared = eight.files.find(std::string(pages[31]->GetOutputHtmlFilename().utf8_str()));
            ASSERT_NE(shared, eight.files.end());
            EXPECT_NE(shared->second.find("Seite 31:"), std::string::npos) << shared->second;
        }
        // What is compared is there to compare: every page made but the
        // five that cannot be, and the book with the pages, the picture,
        // the contents, the index and the project file.
        EXPECT_GE(one.files.size(), size_t(kPages) - 5) << c.what;
        EXPECT_FALSE(one.report.empty()) << c.what;
        EXPECT_EQ(one.bookNames.size(), c.failingPages ? 0 : size_t(kPages) + 4 - (c.sharedOutput ? 1 : 0))
            << c.what;
    }
}

TEST_F(ParallelPages, ThePagesKnowTheirLinksAndReportWhateverTheWorkers)
{
    Make(8);
    heGenerationRun run(*project, heFORMAT_WXHTML, &heKeptFor(*project));
    std::vector<std::vector<wxString>> made;
    for (heTextEditorDocument* page : pages)
    {
        const std::shared_ptr<const heOutputLinks> links = heLinksOf(run, *page);
        ASSERT_TRUE(links) << page->GetName();
        made.push_back(links->pages);
    }
    // Made again from nothing known (as in a new session without a ledger)
    // by the workers: the same links.
    project->ForgetPageOutputs();
    heSetGenerationJobs(8);
    {
        qsLogCapture log;
        EXPECT_TRUE(project->UpdateHTML(false));
    }
    heGenerationRun again(*project, heFORMAT_WXHTML, &heKeptFor(*project));
    for (size_t i = 0; i < pages.size(); ++i)
    {
        const std::shared_ptr<const heOutputLinks> links = heLinksOf(again, *pages[i]);
        ASSERT_TRUE(links) << i;
        EXPECT_EQ(links->pages, made[i]) << i;
        const heLedgerEntry* entry = again.Ledger().Find(hePageKey(*pages[i]));
        ASSERT_NE(entry, nullptr) << i;
        EXPECT_EQ(entry->said.empty(), i % 11 != 5) << i;
        bool toBefore = false;
        for (const wxString& page : links->pages)
            toBefore = toBefore || page == wxString::Format(wxT("page%zu.htm"), i - 1);
        EXPECT_EQ(toBefore, i > 0) << i;
    }
}

TEST_F(ParallelPages, AnOutputChangedByAnotherProgramIsMadeAgainByManyWorkers)
{
    Make(8);
    heSetGenerationJobs(8);
    const wxString output = pages[100]->GetOutputHtmlFilename();
    const std::string before = qsReadBytes(output);
    const std::string untouched = qsReadBytes(pages[99]->GetOutputHtmlFilename());
    ASSERT_TRUE(wxRemoveFile(output));
    ASSERT_TRUE(qsWriteBytes(output, "stale but newer"));
    // Its bytes are not those the page made: it is made again, the others not.
    heGenerationRun run(*project, heFORMAT_WXHTML, &heKeptFor(*project));
    std::map<std::string, heVerdict> judged;
    run.SetListener([&judged](const std::string& key, const heVerdict& verdict) { judged[key] = verdict; });
    {
        qsLogCapture log;
        EXPECT_TRUE(heUpdatePages(run));
    }
    EXPECT_EQ(qsReadBytes(output), before);
    EXPECT_EQ(judged[hePageKey(*pages[100])].remake, heRemake::OutputChanged);
    EXPECT_TRUE(judged[hePageKey(*pages[99])].Current());
    EXPECT_EQ(qsReadBytes(pages[99]->GetOutputHtmlFilename()), untouched);
}

namespace
{
// What a ledger says of each page, without the stamps of its files (which
// every new write changes).
std::map<std::string, std::string> PagesOf(const heLedger& ledger)
{
    std::map<std::string, std::string> pages;
    ledger.ForEach([&](const std::string& key, const heLedgerEntry& entry) {
        if (key.compare(0, 5, "page:") != 0)
            return;
        std::string& held = pages[key];
        held = std::to_string(entry.params) + " " + std::to_string(entry.failed) + " " + entry.extra;
        for (const heLedgerUse& use : entry.uses)
            held += " " + ledger.PathOf(use.file) + ":" + std::to_string(use.kind) + ":" + std::to_string(use.hash);
        for (const heReportItem& item : entry.said)
            held += " " + std::string(heFormatReportItem(item).utf8_str());
    });
    return pages;
}
} // namespace

TEST_F(ParallelPages, TheLedgerIsTheSameWhateverTheWorkersAndReadsBackWhole)
{
    Make(1, false, nullptr, true);
    const std::map<std::string, std::string> one = PagesOf(heKeptFor(*project).ledger);
    Make(8, false, nullptr, true);
    const heLedger& ledger = heKeptFor(*project).ledger;
    const std::map<std::string, std::string> eight = PagesOf(ledger);
    ASSERT_EQ(eight.size(), pages.size());
    EXPECT_TRUE(one == eight);

    const std::string bytes = ledger.Encode();
    heLedger read;
    ASSERT_TRUE(read.Decode(bytes));
    EXPECT_EQ(read.Encode(), bytes);
    EXPECT_TRUE(PagesOf(read) == eight);
    // Any byte changed, or the bytes cut short, and nothing of it is taken.
    for (const size_t at : {size_t(3), bytes.size() / 3, bytes.size() / 2, bytes.size() - 1})
    {
        std::string changed = bytes;
        changed[at] = char(changed[at] ^ 0x20);
        heLedger broken;
        EXPECT_FALSE(broken.Decode(changed)) << at;
        EXPECT_EQ(broken.EntryCount(), 0u) << at;
    }
    heLedger cut;
    EXPECT_FALSE(cut.Decode(bytes.substr(0, bytes.size() - 9)));
}

TEST_F(ParallelPages, TheBookCarriesTheKeywordIndexAsItStandsWhenTheBookIsWritten)
{
    // The book's index entry is made while the pages are; an index file
    // replaced meanwhile must still be the one the book carries.
    const Made first = Make(8);
    const wxString index = project->GetKeywordIndexFilename();
    const std::string original = qsReadBytes(index);
    ASSERT_NE(original.find("Seite 0\""), std::string::npos);
    std::string renamed = original;
    // The index is read in its own encoding: a name any encoding holds.
    renamed.replace(renamed.find("Seite 0\""), 8, "Sonderseite Null\"");
    struct Case
    {
        const char* what;
        const char* replacement;   // nullptr: the file stays
        const char* bookHolds;
        bool told;                 // the file is no index: said once
    };
    const Case cases[] = {
        {"unchanged", nullptr, "Seite 0\"", false},
        {"another index", renamed.c_str(), "Sonderseite Null\"", false},
        {"no index at all", "kein Index", "kein Index", true},
    };
    const auto hhk = [](const Made& made) {
        for (const auto& entry : made.book)
            if (entry.first.size() > 4 && entry.first.compare(entry.first.size() - 4, 4, ".hhk") == 0)
                return entry.second;
        return std::string();
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(qsWriteBytes(index, original));
        const Made made = Make(8, true, [&] {
            heGenerationRun ahead(*project, heFORMAT_WXHTML, &heKeptFor(*project));
            ahead.Kept()->collectBookOutputs = true;
            heReadKeywordIndexAhead(ahead, index);
            if (!c.replacement)
                return;
            // Most often after it was read: put in place as a new file.
            wxMilliSleep(200);
            const wxString temp = index + wxT(".neu");
            ASSERT_TRUE(qsWriteBytes(temp, c.replacement));
            ASSERT_TRUE(wxRenameFile(temp, index));
        });
        EXPECT_TRUE(made.generated) << c.what;
        EXPECT_NE(hhk(made).find(c.bookHolds), std::string::npos) << c.what << ": " << hhk(made);
        if (!c.replacement)
        {
            EXPECT_EQ(hhk(made), hhk(first)) << c.what;
        }
        size_t told = 0;
        for (size_t at = made.log.find("could not read the keyword index"); at != std::string::npos;
             at = made.log.find("could not read the keyword index", at + 1))
            ++told;
        EXPECT_EQ(told, c.told ? 1u : 0u) << c.what << ": " << made.log;
        EXPECT_EQ(made.bookNames, first.bookNames) << c.what;
    }
}

TEST_F(ParallelPages, AnIndexKeptFromTheLastBookIsTakenOnlyWhileItsFileAndEncodingStand)
{
    // The window keeps the index it read for the next book; a file changed
    // or an encoding chosen since must be read again.
    Make(8);
    const wxString index = project->GetKeywordIndexFilename();
    const std::string original = qsReadBytes(index);
    ASSERT_NE(original.find("Seite 0\""), std::string::npos);
    const int charset = project->GetCHMContentsEncoding();
    const int other = charset == 0 ? 238 : 0;   // Central European or Western
    const auto replaced = [&original](const char* name) {
        std::string text = original;
        text.replace(text.find("Seite 0\""), 8, name);
        return text;
    };
    const struct
    {
        const char* what;
        std::function<void()> change;
        std::string bookHolds;
    } cases[] = {
        {"nothing", [] {}, "Seite 0\""},
        {"a keyword changed in place, the size the same",
         [&] { ASSERT_TRUE(qsWriteBytes(index, replaced("Seite Q\""))); }, "Seite Q\""},
        {"nothing again", [] {}, "Seite Q\""},
        {"replaced by another file",
         [&] {
             const wxString temp = index + wxT(".neu");
             ASSERT_TRUE(qsWriteBytes(temp, replaced("Sonderseite Null\"")));
             ASSERT_TRUE(wxRenameFile(temp, index));
         },
         "Sonderseite Null\""},
        {"the contents' character set",
         [this, other] {
             // One that holds the project's names.
             project->SetTitle(wxT("Handbuch „Hefte“"));
             project->SetCHMContentsEncoding(other);
         },
         "MS Sans Serif,8," + std::to_string(other) + "\""},
        {"the character set back", [this, charset] { project->SetCHMContentsEncoding(charset); },
         "MS Sans Serif,8," + std::to_string(charset) + "\""},
    };
    for (const auto& c : cases)
    {
        // Times on disk differ from those the index had.
        wxMilliSleep(5);
        c.change();
        {
            qsLogCapture log;
            EXPECT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString)) << c.what << ": " << log.Text();
        }
        std::string hhk;
        for (const auto& entry : qsZipEntryBytes(folder + wxT("/Bücher und „Hefte“.htb")))
            if (entry.first.size() > 4 && entry.first.compare(entry.first.size() - 4, 4, ".hhk") == 0)
                hhk = entry.second;
        EXPECT_NE(hhk.find(c.bookHolds), std::string::npos) << c.what << ": " << hhk.substr(0, 600);
    }
}

namespace
{
// Inode and modification time of every file of a folder but the sources.
std::map<std::string, std::string> Stamps(const wxString& folder)
{
    std::map<std::string, std::string> stamps;
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, wxEmptyString, wxDIR_FILES);
    for (const wxString& file : files)
    {
        struct stat st;
        if (file.EndsWith(wxT(".htd")) || file.EndsWith(wxT(".qsx")) || stat(file.fn_str(), &st) != 0)
            continue;
        stamps[std::string(file.utf8_str())] = std::to_string(st.st_ino) + " " + std::to_string(st.st_mtim.tv_sec) +
                                               "." + std::to_string(st.st_mtim.tv_nsec);
    }
    return stamps;
}
} // namespace

TEST_F(ParallelPages, GeneratingAgainRewritesOnlyWhatChangedAndTheBookEqualsOneMadeFromScratch)
{
    // The book's entries carry the time a reproducible build names, so that
    // books made at different moments can be compared byte for byte.
    const wxString epoch = wxT("1700000000");
    qsEnvGuard fixedTime(wxT("SOURCE_DATE_EPOCH"), &epoch);
    const wxString book = dir.File(wxT("Bücher und „Hefte“.htb"));
    Make(8);
    const std::string first = qsReadBytes(book);
    ASSERT_FALSE(first.empty());
    wxMilliSleep(20);

    // Nothing changed: no page output, contents, project file or header is
    // written again; the book is written again with the same bytes.
    const std::map<std::string, std::string> before = Stamps(dir.Path());
    {
        qsLogCapture log;
        EXPECT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString));
    }
    std::map<std::string, std::string> after = Stamps(dir.Path());
    after.erase(std::string(book.utf8_str()));
    std::map<std::string, std::string> expected = before;
    expected.erase(std::string(book.utf8_str()));
    EXPECT_EQ(after, expected);
    EXPECT_TRUE(qsReadBytes(book) == first);

    // One page changed, in its title too (its neighbours and the contents
    // name it): the book holds the change and equals one made from scratch
    // (beside the same keyword index, which is the writer's and stays).
    pages[120]->SetText(pages[120]->GetText() + wxT("<P>Neu: „geändert“ 改</P>\n"));
    pages[120]->SetModified(true);
    ASSERT_TRUE(pages[120]->Save());
    pages[120]->SetName(wxT("Seite 120 (neu)"));
    ASSERT_TRUE(project->Save());
    {
        qsLogCapture log;
        EXPECT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString));
    }
    const std::string again = qsReadBytes(book);
    const std::map<std::string, std::string> entries = qsZipEntryBytes(book);
    const std::string name = std::string(pages[120]->GetRelativeOutputHtmlFilename(true).utf8_str());
    ASSERT_TRUE(entries.count(name)) << name;
    EXPECT_NE(entries.at(name).find("Neu: "), std::string::npos);
    const Made scratch = Make(8, true);
    EXPECT_TRUE(scratch.generated);
    EXPECT_EQ(entries, scratch.book);
    EXPECT_TRUE(again == qsReadBytes(book));
    EXPECT_FALSE(again == first);
}

TEST_F(ParallelPages, AfterTheProjectIsSavedInAnotherFolderAnEditIsGeneratedThereAsFromScratch)
{
    const wxString epoch = wxT("1700000000");
    qsEnvGuard fixedTime(wxT("SOURCE_DATE_EPOCH"), &epoch);
    Make(4, true);
    const std::map<std::string, std::string> left = Stamps(dir.Path());
    // Every page known current in the old folder; in the new one, of
    // another name, one page is edited before the first generation there.
    const wxString moved = dir.File(wxT("Neuer Ordner „Ä“ 新"));
    ASSERT_TRUE(wxFileName::Mkdir(moved));
    prompter->AnswerFile(moved + wxT("/Bücher und „Hefte“.qsx"));
    ASSERT_TRUE(manager->SaveAs());
    folder = moved;
    wxMilliSleep(5);
    pages[60]->SetText(pages[60]->GetText() + wxT("<P>Im neuen Ordner „bearbeitet“ 新</P>\n"));
    pages[60]->SetModified(true);
    Made incremental;
    {
        qsLogCapture log;
        incremental.generated = project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString);
    }
    Collect(incremental);
    EXPECT_EQ(Stamps(dir.Path()), left);
    const Made scratch = Make(4, true);
    EXPECT_TRUE(incremental.generated);
    EXPECT_TRUE(scratch.generated);
    ASSERT_FALSE(scratch.book.empty());
    // Every file made from scratch is there with the same bytes (the
    // macro database the project keeps is made when it opens).
    for (const auto& file : scratch.files)
    {
        const auto found = incremental.files.find(file.first);
        ASSERT_NE(found, incremental.files.end()) << file.first;
        EXPECT_TRUE(found->second == file.second) << file.first;
    }
    EXPECT_TRUE(incremental.book == scratch.book);
    EXPECT_EQ(incremental.bookNames, scratch.bookNames);
}

TEST_F(ParallelPages, AWalkAfterPagesJustMadePassesThemOverOnceAndOnlyInTheirFormat)
{
    Make(8);
    const wxString output = pages[7]->GetOutputHtmlFilename();
    const struct
    {
        const char* what;
        int format;
        bool passedOver;
    } cases[] = {
        {"same format", heFORMAT_WXHTML, true},
        {"another format", heFORMAT_MSHTML, false},
    };
    for (const auto& c : cases)
    {
        project->SetCurrentHelpFormat(heFORMAT_WXHTML);
        ASSERT_TRUE(project->UpdateHTML(true)) << c.what;
        heKeptFor(*project).pagesJustMadeFormat = heFORMAT_WXHTML;
        ASSERT_TRUE(wxRemoveFile(output)) << c.what;
        project->SetCurrentHelpFormat(c.format);
        EXPECT_TRUE(project->UpdateHTML(false)) << c.what;
        EXPECT_EQ(wxFileExists(output), !c.passedOver) << c.what;
        // The next walk looks again.
        EXPECT_TRUE(project->UpdateHTML(false)) << c.what;
        EXPECT_TRUE(wxFileExists(output)) << c.what;
    }
    project->SetCurrentHelpFormat(heFORMAT_WXHTML);
}

TEST_F(ParallelPages, EachChangeInALoadedProjectGivesWhatAGenerationFromScratchGives)
{
    const wxString epoch = wxT("1700000000");
    qsEnvGuard fixedTime(wxT("SOURCE_DATE_EPOCH"), &epoch);
    pmDocument* root = project->GetHelpRootNode();
    heTextEditorDocument* added = nullptr;
    pmDocument* movedFrom = nullptr;
    pmDocument* movedBefore = nullptr;
    const struct
    {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"nothing", [] {}},
        {"a page's text in its document",
         [this] {
             pages[50]->SetText(pages[50]->GetText() + wxT("<P>„Neu“ 新</P>\n"));
             pages[50]->SetModified(true);
         }},
        {"that text saved",
         [this] { ASSERT_TRUE(pages[50]->Save()); }},
        {"a page's file behind the program's back",
         [this] {
             // Not loaded, as most pages of a large project are not.
             pages[61]->SetModified(false);
             pages[61]->SetLoaded(false);
             ASSERT_TRUE(qsWriteBytes(pages[61]->GetFullPath(), "<P>Von außen geändert TERM(1, 2)</P>\n"));
         }},
        {"a title (the neighbours name it)", [this] { pages[70]->SetName(wxT("Seite 70 „umbenannt“")); }},
        {"a page moved",
         [this, root] {
             ASSERT_TRUE(pages[80]->Detach());
             ASSERT_TRUE(pages[80]->Attach(root, pages[3], project, 0));
         }},
        {"a macro",
         [this] {
             ASSERT_TRUE(qsWriteBytes(project->GetMacroHeaderFilename(),
                                      "#define NAV <A href=\"_HELP_PREVIOUS_FILE\">zurück</A>\n"
                                      "#define FOOT(t) <B>t</B>\n"
                                      "#define TERM(a, b) <I>b</I>/<I>a</I>\n"));
         }},
        {"the header", [this] { project->m_pageHeader = wxT("<H2>_HELP_TITLE</H2>\nNAV\n"); }},
        {"a page added",
         [this, root, &added] {
             added = pmCheckedCast<heTextEditorDocument>(manager->CreateNewDocument(
                 wxT("Neue Seite"), pageTemplate, root, nullptr, wxEmptyString));
             ASSERT_NE(added, nullptr);
             added->SetText(wxT("<P>Neu hinzu</P>\n"));
             added->SetModified(true);
             ASSERT_TRUE(added->Save());
         }},
        {"that page removed", [&added] { ASSERT_TRUE(added && added->Detach()); }},
        {"an output deleted by hand", [this] { ASSERT_TRUE(wxRemoveFile(pages[90]->GetOutputHtmlFilename())); }},
        {"the last page's output replaced by a link to a copy of it",
         [this] {
             const wxString output = pages.back()->GetOutputHtmlFilename();
             const wxString copy = dir.File(wxT("Kopie „letzte“.txt"));
             ASSERT_TRUE(qsWriteBytes(copy, qsReadBytes(output)));
             ASSERT_TRUE(wxRemoveFile(output));
             ASSERT_EQ(symlink(copy.fn_str(), output.fn_str()), 0);
         }},
        {"a setting", [this] { project->m_pageFooter = wxT("<HR>FOOT(_HELP_TITLE)\n"); }},
        // With nothing unsaved, the contents and project files stand while
        // the links of the pages and the files they use stand.
        {"the project saved", [this] { ASSERT_TRUE(project->Save()); }},
        {"a page's text, its links the same, saved",
         [this] {
             pages[20]->SetText(pages[20]->GetText() + wxT("<P>Nur Text, 只有文字</P>\n"));
             pages[20]->SetModified(true);
             ASSERT_TRUE(pages[20]->Save());
         }},
        {"a page now styled by a stylesheet that shows a picture, saved",
         [this] {
             ASSERT_TRUE(qsWriteBytes(dir.File(wxT("stil.css")), "p { background: url(bild.png) }\n"));
             pages[21]->SetText(pages[21]->GetText() + wxT("<LINK REL=\"stylesheet\" HREF=\"stil.css\">\n"));
             pages[21]->SetModified(true);
             ASSERT_TRUE(pages[21]->Save());
         }},
        {"the stylesheet names a picture not there yet",
         [this] {
             ASSERT_TRUE(qsWriteBytes(dir.File(wxT("stil.css")),
                                      "p { background: url(bild.png) }\ndiv { background: url(später.png) }\n"));
         }},
        {"that picture appears", [this] { ASSERT_TRUE(qsWriteBytes(dir.File(wxT("später.png")), "png later")); }},
        // Changes in memory that the contents, project and alias files or
        // the book's list hold, none of them saved.
        {"a page's unsaved text, its links the same",
         [this] {
             pages[22]->SetText(pages[22]->GetText() + wxT("<P>„Entwurf“ 草稿</P>\n"));
             pages[22]->SetModified(true);
         }},
        {"a title in the tree", [this] { pages[23]->SetName(wxT("Seite 23 – 第二十三页")); }},
        {"the help title", [this] { project->SetTitle(wxT("Hilfe „neu“ 新帮助")); }},
        {"the default topic", [this] { pages[5]->SetDefaultPage(true); }},
        {"the default page an ordinary one again, another page's icon linked to it",
         [this] {
             pages[5]->SetDefaultPage(false);
             pages[9]->SetIconLinkedToPage(true);
         }},
        {"a topic name", [this] { pages[6]->SetTopicName(wxT("Thema sechs")); }},
        {"a page left out of the contents", [this] { pages[7]->SetVisibleInContents(false); }},
        {"a context id", [this] { pages[8]->SetContextId(4711); }},
        {"a contents anchor", [this] { pages[9]->SetContentsAnchor(wxT("abschnitt-„zwei“")); }},
        {"a page made a contents heading", [this] { pages[10]->SetContentsHeading(true); }},
        {"a page's icon linked to it", [this] { pages[11]->SetIconLinkedToPage(true); }},
        {"a page without the header and footer", [this] { pages[12]->SetUseHeaderFooter(false); }},
        {"a page made a folder", [this] { pages[13]->SetFolder(true); }},
        {"a page's icon", [this] { pages[14]->SetIconName(wxT("book")); }},
        {"another page moved",
         [this, root, &movedFrom, &movedBefore] {
             movedFrom = pages[81]->GetParent();
             wxList::compatibility_iterator node = movedFrom->GetChildren().Find(pages[81]);
             movedBefore = node && node->GetNext() ? static_cast<pmDocument*>(node->GetNext()->GetData()) : nullptr;
             ASSERT_TRUE(pages[81]->Detach());
             ASSERT_TRUE(pages[81]->Attach(root, nullptr, project, 0));
         }},
        {"that move undone",
         [this, &movedFrom, &movedBefore] {
             ASSERT_TRUE(pages[81]->Detach());
             ASSERT_TRUE(pages[81]->Attach(movedFrom, movedBefore, project, 0));
         }},
        {"an unsaved link to a picture not there",
         [this] {
             pages[30]->SetText(pages[30]->GetText() + wxT("<IMG src=\"neu bild.png\">\n"));
             pages[30]->SetModified(true);
         }},
        {"that picture added", [this] { ASSERT_TRUE(qsWriteBytes(dir.File(wxT("neu bild.png")), "png new")); }},
        {"that picture deleted again", [this] { ASSERT_TRUE(wxRemoveFile(dir.File(wxT("neu bild.png")))); }},
        {"a title changed, then that page edited",
         [this] {
             pages[24]->SetName(wxT("Seite 24 „neu benannt“"));
             pages[24]->SetText(pages[24]->GetText() + wxT("<P>Danach bearbeitet, 之后编辑</P>\n"));
             pages[24]->SetModified(true);
         }},
        // What a walk keeps of each page (its names, what it was made
        // from) is made again when that changes, also when the page is then
        // the only one made.
        {"a page's file renamed, then the page edited",
         [this] {
             const wxString renamed = wxT("„Grüße“ aus Köln 你好.htd");
             ASSERT_TRUE(wxRenameFile(pages[42]->GetFullPath(), dir.File(renamed)));
             pages[42]->SetFilename(renamed);
             pages[42]->SetText(pages[42]->GetText() + wxT("<P>Umbenannt, dann „bearbeitet“</P>\n"));
             pages[42]->SetModified(true);
         }},
        {"that page edited again",
         [this] {
             pages[42]->SetText(pages[42]->GetText() + wxT("<P>Noch einmal 再一次</P>\n"));
             pages[42]->SetModified(true);
         }},
        {"a page's file given a name longer than most paths, then edited",
         [this] {
             wxString renamed;
             while (strlen(renamed.utf8_str()) < 200)
                 renamed += wxT("Länger „als“ üblich 很长的名字 ");
             renamed += wxT(".htd");
             ASSERT_TRUE(wxRenameFile(pages[44]->GetFullPath(), dir.File(renamed)));
             pages[44]->SetFilename(renamed);
             pages[44]->SetText(pages[44]->GetText() + wxT("<P>Langer Name 长名</P>\n"));
             pages[44]->SetModified(true);
         }},
        {"that page's output deleted by hand",
         [this] { ASSERT_TRUE(wxRemoveFile(pages[44]->GetOutputHtmlFilename())); }},
        {"a page moved under another, then edited",
         [this] {
             ASSERT_TRUE(pages[82]->Detach());
             ASSERT_TRUE(pages[82]->Attach(pages[19], nullptr, project, 0));
             pages[82]->SetText(pages[82]->GetText() + wxT("<P>Verschoben 移动</P>\n"));
             pages[82]->SetModified(true);
         }},
        {"a page added before one that is edited",
         [this] {
             pmDocument* parent = pages[100]->GetParent();
             heTextEditorDocument* before = pmCheckedCast<heTextEditorDocument>(manager->CreateNewDocument(
                 wxT("Davor „eingefügt“"), pageTemplate, parent, nullptr, wxEmptyString));
             ASSERT_NE(before, nullptr);
             before->SetText(wxT("<P>Eingefügt vor Seite 100</P>\n"));
             before->SetModified(true);
             ASSERT_TRUE(before->Save());
             ASSERT_TRUE(before->Detach());
             ASSERT_TRUE(before->Attach(parent, pages[100], project, 0));
             pages[100]->SetText(pages[100]->GetText() + wxT("<P>Nach der neuen Seite</P>\n"));
             pages[100]->SetModified(true);
         }},
        // Outputs made with the preprocessor are not those made without it.
        {"the preprocessor turned off", [this] { project->m_usePreprocessor = false; }},
        {"a page edited with the preprocessor off",
         [this] {
             pages[43]->SetText(pages[43]->GetText() + wxT("<P>Ohne „Makros“ 无宏 TERM(1, 2)</P>\n"));
             pages[43]->SetModified(true);
         }},
        {"the preprocessor turned on again", [this] { project->m_usePreprocessor = true; }},
        // One that holds German and Chinese alike.
        {"the pages' encoding", [this] { project->SetHTMLEncoding(wxT("GB18030")); }},
        {"two pages with one output",
         [this] {
             // The same name with another extension: the later page's output is left.
             const wxString renamed = pages[41]->GetFilename().BeforeLast(wxT('.')) + wxT(".txt");
             ASSERT_TRUE(wxRenameFile(pages[40]->GetFullPath(), dir.File(renamed)));
             pages[40]->SetFilename(renamed);
             ASSERT_EQ(pages[40]->GetOutputHtmlFilename(), pages[41]->GetOutputHtmlFilename());
         }},
        {"the first of them changed",
         [this] {
             pages[40]->SetText(pages[40]->GetText() + wxT("<P>Zuerst geschrieben</P>\n"));
             pages[40]->SetModified(true);
         }},
    };
    Make(4, true);
    for (const auto& c : cases)
    {
        // Times on disk differ from those of the outputs already there.
        wxMilliSleep(5);
        c.change();
        Made incremental;
        wxString said;
        {
            qsLogCapture log;
            incremental.generated = project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString);
            said = log.Text();
        }
        Collect(incremental);
        const Made scratch = Make(4, true);
        EXPECT_TRUE(incremental.generated) << c.what << "\n" << said;
        EXPECT_EQ(incremental.generated, scratch.generated) << c.what;
        // An output a removed page left behind may stay; every file made from
        // scratch is there with the same bytes.
        for (const auto& file : scratch.files)
        {
            const auto found = incremental.files.find(file.first);
            ASSERT_NE(found, incremental.files.end()) << c.what << ": " << file.first;
            EXPECT_TRUE(found->second == file.second) << c.what << ": " << file.first;
        }
        EXPECT_TRUE(incremental.book == scratch.book) << c.what;
        for (const auto& entry : scratch.book)
            if (!incremental.book.count(entry.first) || incremental.book.at(entry.first) != entry.second)
                ADD_FAILURE() << c.what << ": the book's " << entry.first;
        EXPECT_EQ(incremental.bookNames, scratch.bookNames) << c.what;
    }
    delete added;
}

TEST(OutputLinksBytes, TheUsedLinksAloneAreReadAsTheWholeDecodingReadsThem)
{
    // Reading only the files a page uses must accept and refuse exactly what
    // reading everything does, and find the same files.
    const wxString umlaut = wxString::FromUTF8("Bilder/\xc3\x9c" "bersicht \xe5\x9b\xbe.png");
    const std::string both = heEncodeOutputLinks({{umlaut, false}, {wxT("style.css"), true}},
                                                 {wxT("n\xe4" "chste.htm"), wxT("index.htm#oben")});
    const std::string pagesOnly = heEncodeOutputLinks({}, {wxString::FromUTF8("\xe2\x80\x9e" "Seite\xe2\x80\x9c.htm")});
    std::string notUtf8 = pagesOnly;
    notUtf8.replace(notUtf8.find("\xe2\x80\x9e"), 3, "\xe2\x28\x9e");
    std::vector<std::pair<std::string, std::string>> cases = {
        {"files and pages", both},
        {"pages only", pagesOnly},
        {"nothing", heEncodeOutputLinks({}, {})},
        {"a page link that is no UTF-8", notUtf8},
        {"a byte too many", both + '\0'},
    };
    for (size_t cut = 0; cut < both.size(); cut++)
        cases.push_back({"cut at " + std::to_string(cut), both.substr(0, cut)});
    for (const auto& c : cases)
    {
        std::vector<heUsedLink> all, used;
        std::vector<wxString> pages;
        const bool whole = heDecodeOutputLinks(c.second, all, pages);
        EXPECT_EQ(heDecodeUsedLinks(c.second, used), whole) << c.first;
        ASSERT_EQ(used.size(), all.size()) << c.first;
        for (size_t i = 0; i < used.size(); i++)
        {
            EXPECT_EQ(used[i].value, all[i].value) << c.first;
            EXPECT_EQ(used[i].inStyle, all[i].inStyle) << c.first;
        }
    }
}
