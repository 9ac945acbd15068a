// The command line's run over its ledger: it ends without the project only
// while the ledger vouches for every output but a few pages, which it makes
// again as the full run would, and then says what the full run says.

#include "generate/hebatch.h"
#include "generate/hebook.h"
#include "generate/hegenerate.h"
#include "generate/hegenrun.h"
#include "generate/hehash.h"
#include "generate/hekept.h"
#include "generate/heledger.h"
#include "generate/hestamp.h"
#include "generate/hepagewalk.h"
#include "generate/heworkers.h"
#include "help/heids.h"
#include "help/heproject.h"
#include "help/hereport.h"
#include "help/helpfixture.h"
#include "help/texteditor.h"

#include "support/envguard.h"
#include "support/logcapture.h"
#include "support/zipentries.h"

#include <wx/filename.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
void Append(const wxString& path, const std::string& text)
{
    ASSERT_TRUE(qsWriteBytes(path, qsReadBytes(path) + text));
}

std::vector<wxString> Lines(const std::vector<heReportItem>& items)
{
    std::vector<wxString> lines;
    for (const heReportItem& item : items)
        lines.push_back(heFormatReportItem(item));
    return lines;
}
} // namespace

class LedgerRun : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        cacheValue = cache.Path();
        cacheGuard.reset(new qsEnvGuard(wxT("XDG_CACHE_HOME"), &cacheValue));
        epochGuard.reset(new qsEnvGuard(wxT("SOURCE_DATE_EPOCH"), &epoch));
        project = NewProject(wxString::FromUTF8("Hilfe Über/projekt.qsx"));
        ASSERT_NE(project, nullptr);
        folder = wxPathOnly(project->GetFilename());
        ASSERT_TRUE(qsWriteBytes(folder + wxT("/bild.png"), "PNG one"));
        ASSERT_TRUE(wxMkdir(folder + wxT("/inc")));
        ASSERT_TRUE(qsWriteBytes(folder + wxT("/inc/fuss.inc"), "<P>Fuß „eins“</P>\n"));
        page = AddPage(project->GetHelpRootNode(), wxString::FromUTF8("Kapitel „Eins“"),
                       wxString::FromUTF8("<P>你好</P>\n<IMG SRC=\"bild.png\">\n<IMG SRC=\"fehlt.png\">\n"));
        plain = AddPage(project->GetHelpRootNode(), wxString::FromUTF8("Übersicht"),
                        wxString::FromUTF8("<P>„Grüße“</P>\n#include \"inc/fuss.inc\"\n"));
        ASSERT_NE(page, nullptr);
        ASSERT_NE(plain, nullptr);
        ASSERT_TRUE(project->Save());
        settings = dir.File(wxT("einstellungen.conf"));
        ASSERT_TRUE(qsWriteBytes(settings, "[General]\n"));
        request.projectFile = project->GetFilename();
        request.wxhtml = true;
        request.runKey = 4711;
        request.extraInputs = {settings};
        request.say = [this](const heReportItem& item) { said.push_back(item); };
    }

    // A full run of the book as the command line makes it, on the open
    // project, with what it said.
    std::vector<heReportItem> FullRun()
    {
        said.clear();
        heGenerationRun run(*project, heFORMAT_WXHTML);
        run.SetSink(request.say);
        heBatchBegin(run, request);
        qsLogCapture log;
        EXPECT_TRUE(heGenerate(run)) << log.Text();
        heBatchEnd(run, request, true);
        return said;
    }

    // The run over the ledger alone; false when it leaves the work to a full run.
    bool QuickRun()
    {
        said.clear();
        qsLogCapture log;
        const bool quick = heQuickBatch(request);
        reasons = log.Text();
        return quick;
    }

    wxString Book() const { return folder + wxT("/projekt.htb"); }

    // Whether the kept ledger says the book holds what it holds: the hash
    // it keeps of the book written is the hash of the book's bytes.
    bool LedgerKnowsTheBook() const
    {
        heLedger ledger;
        if (!heLoadLedger(request.projectFile, ledger))
            return false;
        bool knows = false;
        const uint64_t hash = heHashBytes(qsReadBytes(Book()));
        ledger.ForEach([&](const std::string& key, const heLedgerEntry& entry) {
            if (key.compare(0, 5, "book:") == 0)
                for (const heLedgerUse& use : entry.uses)
                    if (use.kind == heLedgerUse::Written)
                        knows = use.hash == hash;
        });
        return knows;
    }

    qsTempDir cache;
    wxString cacheValue;
    wxString epoch = wxT("1700000000");
    std::unique_ptr<qsEnvGuard> cacheGuard, epochGuard;
    heProject* project = nullptr;
    heTextEditorDocument* page = nullptr;
    heTextEditorDocument* plain = nullptr;
    wxString folder, settings;
    heBatchRequest request;
    std::vector<heReportItem> said;
    wxString reasons;   // what the run's trace said of each output
};

TEST_F(LedgerRun, WithNothingChangedItEndsWithoutTheProjectAndSaysWhatTheFullRunSaid)
{
    const std::vector<heReportItem> full = FullRun();
    ASSERT_FALSE(full.empty());
    const std::string book = qsReadBytes(Book());
    ASSERT_TRUE(QuickRun());
    EXPECT_EQ(Lines(said), Lines(full));
    EXPECT_TRUE(qsReadBytes(Book()) == book);
    // Another environment (language, time zone, working folder): another run.
    request.runKey = 4712;
    EXPECT_FALSE(QuickRun());
}

TEST_F(LedgerRun, EachChangeIsMadeAsTheFullRunMakesItOrLeftToIt)
{
    const struct
    {
        const char* what;
        std::function<void()> change;
        bool quick;   // the run over the ledger makes it
    } cases[] = {
        {"nothing", [] {}, true},
        {"a page no message names", [&] { Append(plain->GetFullPath(), "<P>再见</P>\n"); }, true},
        {"the file a page includes", [&] { Append(folder + wxT("/inc/fuss.inc"), "<P>mehr</P>\n"); }, true},
        {"the file a page includes, its size and time kept",
         [&] {
             const wxString inc = folder + wxT("/inc/fuss.inc");
             struct stat was {};
             ASSERT_EQ(stat(inc.fn_str(), &was), 0);
             std::string bytes = qsReadBytes(inc);
             bytes[bytes.find("eins")] = 'E';
             ASSERT_TRUE(qsWriteBytes(inc, bytes));
             const timespec times[2] = {was.st_atim, was.st_mtim};
             ASSERT_EQ(utimensat(AT_FDCWD, inc.fn_str(), times, 0), 0);
         },
         true},
        {"a page output changed by another program",
         [&] { Append(plain->GetOutputHtmlFilename(), "<!-- von Hand -->"); }, true},
        {"the page the reference check names", [&] { Append(page->GetFullPath(), "<P>mehr</P>\n"); }, false},
        {"a page whose links changed", [&] { Append(plain->GetFullPath(), "<A HREF=\"weg.htm\">weg</A>\n"); }, false},
        // Every page includes it, the one the check names among them.
        {"the macro header", [&] { Append(project->GetMacroHeaderFilename(), "#define NEU 2\n"); }, false},
        {"a picture the page shows", [&] { ASSERT_TRUE(qsWriteBytes(folder + wxT("/bild.png"), "PNG two")); },
         true},
        {"the keyword index", [&] { Append(project->GetKeywordIndexFilename(), "<!-- von Hand -->\n"); }, false},
        {"the book deleted", [&] { ASSERT_TRUE(wxRemoveFile(Book())); }, true},
        {"the program's settings", [&] { Append(settings, "Jobs=2\n"); }, false},
        {"the project file rewritten, its size and time as they were",
         [&] {
             const wxString file = project->GetFilename();
             struct stat was {};
             ASSERT_EQ(stat(file.fn_str(), &was), 0);
             std::string bytes = qsReadBytes(file);
             const size_t at = bytes.rfind('>');
             ASSERT_NE(at, std::string::npos);
             bytes[at] = '<';
             ASSERT_TRUE(qsWriteBytes(file, bytes));
             const timespec times[2] = {was.st_atim, was.st_mtim};
             ASSERT_EQ(utimensat(AT_FDCWD, file.fn_str(), times, 0), 0);
         },
         false},
        {"the ledger cut short",
         [&] {
             const wxString ledger = heLedgerPath(project->GetFilename());
             ASSERT_EQ(truncate(ledger.fn_str(), off_t(wxFileName::GetSize(ledger).GetValue() / 2)), 0);
         },
         false},
        {"the ledger written over",
         [&] { ASSERT_TRUE(qsWriteBytes(heLedgerPath(project->GetFilename()), std::string(512, 'x'))); }, false},
    };
    for (const auto& c : cases)
    {
        // The project file as the full run finds it: written back as it is.
        const std::string projectBytes = qsReadBytes(project->GetFilename());
        FullRun();
        EXPECT_TRUE(LedgerKnowsTheBook()) << c.what;
        c.change();
        const bool quick = QuickRun();
        EXPECT_EQ(quick, c.quick) << c.what << "\n" << reasons;
        if (quick && wxFileExists(Book()))
        {
            EXPECT_TRUE(LedgerKnowsTheBook()) << c.what;
        }
        const std::vector<heReportItem> quickSaid = said;
        const std::string quickBook = qsReadBytes(Book());
        if (!quick)
            continue;
        // What a full run makes of the same files: the same book, the same words.
        ASSERT_TRUE(qsWriteBytes(project->GetFilename(), projectBytes));
        heKeptFor(*project).ledger.Clear();
        ASSERT_TRUE(wxRemoveFile(heLedgerPath(project->GetFilename())));
        const std::vector<heReportItem> full = FullRun();
        EXPECT_EQ(Lines(quickSaid), Lines(full)) << c.what;
        EXPECT_TRUE(qsReadBytes(Book()) == quickBook) << c.what;
    }
}

// A file whose stamp could not vouch for its bytes when the ledger was kept
// (written just now, or touched since) is read by the next run; the ledger
// is then kept knowing it, so that the run after that reads none of them,
// even when the run changed nothing.
TEST_F(LedgerRun, TheLedgerIsKeptKnowingTheFilesItsRunRead)
{
    const auto touch = [](const wxString& path) {
        const timespec times[2] = {{0, UTIME_OMIT}, {1600000000, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.fn_str(), times, 0), 0);
    };
    const struct
    {
        const char* what;
        std::function<void()> change;
        bool quick;   // a run over the ledger follows
    } cases[] = {
        {"what a full run wrote", [] {}, false},
        {"sources touched, their bytes as they were",
         [&] {
             touch(page->GetFullPath());
             touch(folder + wxT("/inc/fuss.inc"));
         },
         true},
    };
    for (const auto& c : cases)
    {
        FullRun();
        c.change();
        // Every file written is older than the clock from now on.
        heTimeAfterWrites(true);
        if (c.quick)
        {
            ASSERT_TRUE(QuickRun()) << c.what;
        }
        heLedger ledger;
        ASSERT_TRUE(heLoadLedger(request.projectFile, ledger)) << c.what;
        ledger.LookNow(1);
        EXPECT_FALSE(ledger.Learned()) << c.what;
    }
}

// A page source is read whole at any size, a read piece's size and either
// side of it among them, and an empty one too: the ledger keeps the hash of
// every byte the file holds, as a later run reading it all compares.
TEST_F(LedgerRun, APageSourceIsReadWholeAtEverySize)
{
    const std::string line = "<P>Zeile</P>\n";
    for (const size_t size : {size_t(0), size_t(1), size_t(65535), size_t(65536), size_t(65537), size_t(200000)})
    {
        std::string bytes;
        while (bytes.size() < size)
            bytes += line;
        bytes.resize(size, '\n');
        const wxString source = plain->GetFullPath();
        ASSERT_TRUE(qsWriteBytes(source, bytes)) << size;
        FullRun();
        heLedger ledger;
        ASSERT_TRUE(heLoadLedger(request.projectFile, ledger)) << size;
        bool found = false;
        ledger.ForEach([&](const std::string&, const heLedgerEntry& entry) {
            for (const heLedgerUse& use : entry.uses)
                if (use.kind == heLedgerUse::Read && ledger.PathOf(use.file) == std::string(source.fn_str()))
                {
                    found = true;
                    EXPECT_EQ(use.hash, heHashBytes(bytes)) << size;
                }
        });
        EXPECT_TRUE(found) << size;
    }
}

// The book written again over the ledger of the run before, its keyword
// index taken from the previous book while that holds what the file makes
// now, is byte for byte the book a writer with no previous book and no
// ledger makes of the same files and settings.
TEST_F(LedgerRun, TheBookWrittenAgainHoldsTheKeywordIndexAsItsFileMakesItNow)
{
    const wxString indexFile = project->GetKeywordIndexFilename();
    const auto keywords = [](const char* name) {
        return std::string("<HTML><BODY>\n<UL>\n<LI> <OBJECT type=\"text/sitemap\">\n<param name=\"Name\" value=\"") +
               name + "\">\n<param name=\"Local\" value=\"grüße.htm\">\n</OBJECT>\n</UL>\n</BODY></HTML>\n";
    };
    // The book written from the names the previous one held, with the
    // ledger of the run before (or none) and the previous book there (or not).
    const auto writeAgain = [&](const heBookExtra& was, const wxString& encoding, int charset, bool afresh) {
        heGenerationRun run(*project, heFORMAT_WXHTML);
        heBatchBegin(run, request);
        if (afresh)
        {
            run.Ledger().Clear();
            EXPECT_TRUE(!wxFileExists(Book()) || wxRemoveFile(Book()));
        }
        run.Ledger().LookNow(run.Jobs());
        wxArrayString names = was.names;
        names.RemoveAt(names.size() - 3, 3);   // its own: project, contents, index
        std::vector<heArchiveEntry> entries;
        qsLogCapture log;
        heMakeBookEntriesFrom(run, Book(), was.folder, was.base, was.bookBase, names, was.indexPath, encoding,
                              charset, entries);
        EXPECT_TRUE(heWriteBook(run, Book(), entries, qsFolderBounds(folder))) << log.Text();
        return std::make_pair(qsZipEntryBytes(Book()), qsReadBytes(Book()));
    };
    const struct
    {
        const char* what;
        std::function<void()> change;
        bool otherEncoding;   // than the project's
        int charset;          // 0: the project's
    } cases[] = {
        {"nothing", [] {}, false, 0},
        {"the index file", [&] { ASSERT_TRUE(qsWriteBytes(indexFile, keywords("Straße"))); }, false, 0},
        {"the index file, its size and time kept",
         [&] {
             struct stat was {};
             ASSERT_EQ(stat(indexFile.fn_str(), &was), 0);
             ASSERT_TRUE(qsWriteBytes(indexFile, keywords("Grüsse")));
             ASSERT_EQ(wxFileName::GetSize(indexFile), was.st_size);
             const timespec times[2] = {was.st_atim, was.st_mtim};
             ASSERT_EQ(utimensat(AT_FDCWD, indexFile.fn_str(), times, 0), 0);
         },
         false, 0},
        {"the encoding", [] {}, true, 0},
        {"the charset", [] {}, false, 1},
        {"the entry time", [] { wxSetEnv(wxT("SOURCE_DATE_EPOCH"), wxT("1700003600")); }, false, 0},
    };
    for (const auto& c : cases)
    {
        wxSetEnv(wxT("SOURCE_DATE_EPOCH"), epoch);
        ASSERT_TRUE(qsWriteBytes(indexFile, keywords("Grüße")));
        FullRun();
        heBookExtra was;
        {
            heLedger ledger;
            ASSERT_TRUE(heLoadLedger(request.projectFile, ledger)) << c.what;
            const heLedgerEntry* book = ledger.Find("book:" + std::string(Book().utf8_str()));
            ASSERT_NE(book, nullptr) << c.what;
            ASSERT_TRUE(heReadBookExtra(book->extra, was)) << c.what;
            ASSERT_EQ(was.indexPath, indexFile) << c.what;
        }
        c.change();
        const wxString other = was.encoding.Lower() == wxT("utf-8") ? wxT("iso-8859-1") : wxT("utf-8");
        const wxString encoding = c.otherEncoding ? other : was.encoding;
        const int charset = c.charset ? c.charset : was.charset;
        const auto again = writeAgain(was, encoding, charset, false);
        const auto fresh = writeAgain(was, encoding, charset, true);
        ASSERT_EQ(again.first.count("projekt.hhk"), 1u) << c.what;
        EXPECT_EQ(again.first.at("projekt.hhk"), fresh.first.at("projekt.hhk")) << c.what;
        EXPECT_TRUE(again.second == fresh.second) << c.what;
    }
}

// Many changed pages are made again on every core by the run over the ledger
// as the full run makes them, up to a tenth of the project's pages; more are
// left to the full run.
TEST_F(LedgerRun, ATenthOfThePagesChangedIsMadeByTheQuickWayAndMoreByTheFullRun)
{
    const unsigned jobsBefore = heGenerationJobs();
    struct JobsBack
    {
        unsigned jobs;
        ~JobsBack() { heSetGenerationJobs(jobs); }
    } back{jobsBefore};
    heSetGenerationJobs(4);
    std::vector<heTextEditorDocument*> pages;
    for (int i = 0; i < 698; ++i)
    {
        pages.push_back(AddPage(project->GetHelpRootNode(), wxString::Format(wxString::FromUTF8("Seite „%d“"), i),
                                wxString::Format(wxString::FromUTF8("<P>第 %d 页: Grüße</P>\n"), i)));
        ASSERT_NE(pages.back(), nullptr);
    }
    ASSERT_TRUE(project->Save());
    const struct
    {
        size_t changed;
        bool quick;
    } cases[] = {{70, true}, {71, false}};
    int round = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.changed);
        const std::string projectBytes = qsReadBytes(project->GetFilename());
        FullRun();
        ++round;
        for (size_t i = 0; i < c.changed; ++i)
            Append(pages[i * 9]->GetFullPath(), "<P>Runde " + std::to_string(round) + ": noch ein Satz „mehr“.</P>\n");
        const bool quick = QuickRun();
        EXPECT_EQ(quick, c.quick) << reasons;
        if (!quick)
            continue;
        const std::vector<heReportItem> quickSaid = said;
        const std::string quickBook = qsReadBytes(Book());
        std::vector<std::string> outputs;
        for (heTextEditorDocument* one : pages)
            outputs.push_back(qsReadBytes(one->GetOutputHtmlFilename()));
        ASSERT_TRUE(qsWriteBytes(project->GetFilename(), projectBytes));
        heKeptFor(*project).ledger.Clear();
        ASSERT_TRUE(wxRemoveFile(heLedgerPath(project->GetFilename())));
        const std::vector<heReportItem> full = FullRun();
        EXPECT_EQ(Lines(quickSaid), Lines(full));
        EXPECT_TRUE(qsReadBytes(Book()) == quickBook);
        for (size_t i = 0; i < pages.size(); ++i)
            EXPECT_TRUE(qsReadBytes(pages[i]->GetOutputHtmlFilename()) == outputs[i]) << i;
    }
}
