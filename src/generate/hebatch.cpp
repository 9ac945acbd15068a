// The ledger file of the program's cache, and the command line's runs.

#include "generate/hebatch.h"

#include "framework/pmsafesave.h"
#include "generate/hebook.h"
#include "generate/hebytes.h"
#include "generate/hegenerate.h"
#include "generate/hehash.h"
#include "generate/hekept.h"
#include "generate/heledger.h"
#include "generate/hepagerun.h"
#include "generate/hepagewalk.h"
#include "generate/hezipbook.h"
#include "help/heids.h"
#include "help/heproject.h"
#include "help/texteditor.h"
#include "utils/fileutils.h"
#include "utils/privatefolder.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

namespace
{
// More changed pages than this and the full run, whose workers share the
// pages, is the quicker way.
const size_t kMostPages = 64;
// The record of the run itself in the ledger.
const char kRunKey[] = "run";

// The user's cache folder, which is not the program's to judge.
wxString UserCacheFolder()
{
    wxString cache;
    if (!wxGetEnv(wxT("XDG_CACHE_HOME"), &cache) || !wxIsAbsolutePath(cache))
        cache = wxGetHomeDir() + wxT("/.cache");
    return cache;
}

std::string Utf8(const wxString& text)
{
    const wxScopedCharBuffer bytes = text.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

// What the run record keeps beside: the settings the pages were made with,
// and the pages' ledger keys in the order the run made them.
struct RunRecord
{
    std::string settings;
    std::vector<std::string> pages;
    std::string Encode() const
    {
        std::string out;
        hePutBytes(out, settings);
        hePutU64(out, pages.size());
        for (const std::string& page : pages)
            hePutBytes(out, page);
        return out;
    }
    bool Decode(const std::string& bytes)
    {
        heByteReader in(bytes, 0, bytes.size());
        settings = in.Bytes();
        pages.resize(in.Count(8));
        for (std::string& page : pages)
            page = in.Bytes();
        return in.Ok() && in.AtEnd();
    }
};

size_t RunParams(const heBatchRequest& request)
{
    return heHashNumber(request.runKey, 0x51);
}

// The files the run record reads: the project file and the macros its open
// reads, the settings and the program.
std::vector<wxString> RunInputs(const heBatchRequest& request)
{
    std::vector<wxString> inputs = {request.projectFile};
    wxString base = request.projectFile;
    FileUtilities::StripExtension(base, wxEmptyString);
    inputs.push_back(wxPathOnly(request.projectFile) + wxT("/macros.db"));
    for (const wxString& extra : request.extraInputs)
        inputs.push_back(extra);
    inputs.push_back(wxT("/proc/self/exe"));
    return inputs;
}

// The sources the steps after the pages spoke of: a page they name may make
// them say something else once remade.
std::set<std::string> Told(const heLedger& ledger)
{
    std::set<std::string> told;
    ledger.ForEach([&told](const std::string& key, const heLedgerEntry& entry) {
        if (key.compare(0, 5, "page:") == 0 || key == kRunKey)
            return;
        for (const heReportItem& item : entry.said)
            if (!item.page.empty())
                told.insert(Utf8(item.page));
    });
    return told;
}
} // namespace

wxString heGenerationCacheFolder()
{
    return UserCacheFolder() + wxT("/quillstack/generation");
}

bool heCheckGenerationCache(wxString& problem)
{
    problem.clear();
    // Each folder the program makes there, outermost first: one that another
    // user can change lets them change everything below it.
    const wxString program = UserCacheFolder() + wxT("/quillstack");
    for (const wxString& folder : {program, heGenerationCacheFolder()})
    {
        wxString why;
        const qsPrivateFolder found = qsCheckPrivateFolder(folder, false, qsPrivateFolderReaders::Refuse, why);
        // Nothing there yet: nothing to read, and what the run keeps is made
        // 0700 by the run itself. A folder that cannot be looked at is not
        // used, and nothing of another user's is read.
        if (found == qsPrivateFolder::Missing)
            return why.empty();
        if (found == qsPrivateFolder::Refused)
        {
            problem = wxString::Format(_("The generation cache folder %s is not used: %s Everything is "
                                         "generated afresh, and nothing is kept for the next run, until "
                                         "this is mended."),
                                       folder, why);
            return false;
        }
    }
    return true;
}

wxString heLedgerPath(const wxString& projectFile)
{
    const size_t hash = heHashMore(heHashStart, heRealPath(projectFile));
    return wxString::Format(wxT("%s/%016llx.ledger"), heGenerationCacheFolder(), static_cast<unsigned long long>(hash));
}

bool heLoadLedger(const wxString& projectFile, heLedger& ledger)
{
    ledger.Clear();
    wxString problem;
    if (!heCheckGenerationCache(problem))
        return false;
    const wxString path = heLedgerPath(projectFile);
    const int fd = open(path.fn_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    // Only a plain file of the user's own, of a size a ledger can have.
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 0077) == 0 &&
              st.st_size > 0 && uint64_t(st.st_size) < (uint64_t(1) << 34);
    std::string bytes;
    if (ok)
    {
        bytes.resize(size_t(st.st_size));
        size_t got = 0;
        while (got < bytes.size())
        {
            const ssize_t n = read(fd, &bytes[got], bytes.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += size_t(n);
        }
        ok = got == bytes.size();
    }
    close(fd);
    return ok && ledger.Decode(bytes);
}

bool heSaveLedger(const wxString& projectFile, const heLedger& ledger)
{
    wxString problem;
    if (!heCheckGenerationCache(problem))
        return false;
    wxString why;
    if (qsCheckPrivateFolder(heGenerationCacheFolder(), true, qsPrivateFolderReaders::Refuse, why) !=
        qsPrivateFolder::Usable)
        return false;
    const std::string bytes = ledger.Encode();
    return qsWritePrivateFile(heLedgerPath(projectFile), bytes.data(), bytes.size(), false);
}

void heBatchBegin(heGenerationRun& run, const heBatchRequest& request)
{
    heLedger& ledger = run.Ledger();
    // A rebuild decides afresh: it only leaves what it learned.
    if (request.rebuild || !request.useCache || !heLoadLedger(request.projectFile, ledger))
        ledger.Clear();
    // Made by another program, or in another environment: nothing of it holds.
    const heLedgerEntry* record = ledger.Find(kRunKey);
    if (record && record->params != RunParams(request))
        ledger.Clear();
}

void heBatchEnd(heGenerationRun& run, const heBatchRequest& request, bool ok)
{
    heLedger& ledger = run.Ledger();
    heProject& project = run.Project();
    ledger.Remove(kRunKey);
    // Only a run of the book that succeeded is one a next run may pass over.
    if (ok && request.wxhtml && !request.chm && !project.IsModified())
    {
        heLedgerEntry& record = ledger.Start(kRunKey);
        record.params = RunParams(request);
        RunRecord kept;
        hePageRunSettings settings(project, heFORMAT_WXHTML);
        settings.forBook = true;
        kept.settings = heEncodeRunSettings(settings);
        for (heTextEditorDocument* page : heQuickPagesOf(project))
            kept.pages.push_back(hePageKey(*page));
        record.extra = kept.Encode();
        // What the pages' walk said before the pages.
        for (const wxString& refused : project.GetRefusedOptions())
        {
            heReportItem item;
            item.page = project.GetFilename();
            item.text = refused;
            record.said.push_back(item);
        }
        for (const wxString& input : RunInputs(request))
        {
            const uint32_t file = ledger.File(input, true);
            ledger.LookOne(file, nullptr);
            uint64_t hash = 0;
            if (ledger.HashNow(file, hash))
                record.uses.push_back({file, heLedgerUse::Read, hash});
            else
                record.uses.push_back({file, heLedgerUse::Missing, 0});
        }
    }
    ledger.Compact();
    if (request.useCache)
        heSaveLedger(request.projectFile, ledger);
}

bool heQuickBatch(const heBatchRequest& request)
{
    if (request.rebuild || !request.wxhtml || request.chm || !request.useCache)
        return false;
    heGenerationRun run(heFORMAT_WXHTML);
    heLedger& ledger = run.Ledger();
    if (!heLoadLedger(request.projectFile, ledger))
        return false;
    const heLedgerEntry* record = ledger.Find(kRunKey);
    RunRecord kept;
    if (!record || !kept.Decode(record->extra))
        return false;
    // The project, its macros, the settings and the program as the run left
    // them: every page's params and every step's are as they were.
    {
        std::vector<const heLedgerEntry*> only = {record};
        ledger.LookNow(run.Jobs(), nullptr, &only);
        const heVerdict verdict = ledger.Judge(record, RunParams(request));
        run.Judged(kRunKey, verdict);
        if (!verdict.Current())
            return false;
    }
    hePageRunSettings settings((wxString()));
    if (!heDecodeRunSettings(kept.settings, settings))
        return false;
    ledger.LookNow(run.Jobs());

    // The pages whose files changed, made again from how they were made.
    const std::set<std::string> told = Told(ledger);
    std::vector<size_t> remake;
    std::set<std::string> seen;
    for (size_t i = 0; i < kept.pages.size(); ++i)
    {
        const heLedgerEntry* entry = ledger.Find(kept.pages[i]);
        // Pages that share an output are all made again by the full run.
        if (!entry || !seen.insert(kept.pages[i]).second)
            return false;
        const heVerdict verdict = ledger.Judge(entry, entry->params);
        run.Judged(kept.pages[i], verdict);
        if (verdict.Current())
            continue;
        if (remake.size() >= kMostPages)
            return false;
        remake.push_back(i);
    }
    struct Remade
    {
        hePageJob job;
        hePageResult result;
        std::string links;
    };
    std::vector<Remade> remade(remake.size());
    for (size_t k = 0; k < remake.size(); ++k)
    {
        const heLedgerEntry* entry = ledger.Find(kept.pages[remake[k]]);
        Remade& one = remade[k];
        // What the steps after the pages said of a page may change with its lines.
        if (!heEntryJob(*entry, one.job) || !heEntryLinks(*entry, one.links) ||
            told.count(Utf8(one.job.source)) || one.job.params != entry->params)
            return false;
    }
    settings.forBook = true;
    heKeptGeneration& state = *run.Kept();
    state.collectBookOutputs = true;
    for (Remade& one : remade)
    {
        one.result = heMakePageOutput(settings, one.job, nullptr);
        // A page whose links changed changes the contents, the book's list
        // or the reference check: the full run makes those.
        if (!one.result.made || !one.result.errors.empty() ||
            heEncodeOutputLinks(one.result.links, one.result.pageLinks) != one.links)
            return false;
    }

    // The contents and project files stand while the pages' links do.
    const heLedgerEntry* files = ledger.Find("files:" + std::to_string(heFORMAT_WXHTML));
    std::string bookKey;
    ledger.ForEach([&bookKey](const std::string& key, const heLedgerEntry&) {
        if (key.compare(0, 5, "book:") == 0)
            bookKey = key;
    });
    const heLedgerEntry* book = bookKey.empty() ? nullptr : ledger.Find(bookKey);
    const heLedgerEntry* check = ledger.Find("check:" + std::to_string(heFORMAT_WXHTML));
    if (!files || !book || !check)
        return false;
    // Taken in as the full run takes them, and said in the same order.
    std::vector<heReportItem> said = record->said;
    size_t next = 0;
    for (size_t i = 0; i < kept.pages.size(); ++i)
    {
        if (next < remake.size() && remake[next] == i)
        {
            Remade& one = remade[next++];
            const heLedgerEntry* entry = ledger.Find(kept.pages[i]);
            const uint64_t quick = entry->quick;
            heTakePageResult(run, kept.pages[i], one.job, one.result, quick);
        }
        const heLedgerEntry* entry = ledger.Find(kept.pages[i]);
        said.insert(said.end(), entry->said.begin(), entry->said.end());
    }
    // A step that left a file out for leading outside the folder, or failed,
    // is for the full run to make again.
    if (files->failed || book->failed)
        return false;
    {
        heByteReader in(files->extra, 0, files->extra.size());
        in.Names();
        if (in.Flag() || !in.Ok())
            return false;
    }
    const heVerdict filesVerdict = ledger.Judge(files, files->params);
    run.Judged("files:" + std::to_string(heFORMAT_WXHTML), filesVerdict);
    if (!filesVerdict.Current())
        return false;
    said.insert(said.end(), files->said.begin(), files->said.end());

    // The book: the same writer as the full run's, its entries as it listed them.
    heVerdict bookVerdict = ledger.Judge(book, book->params);
    run.Judged(bookKey, bookVerdict);
    if (!bookVerdict.Current())
    {
        heByteReader in(book->extra, 0, book->extra.size());
        const wxArrayString names = in.Names();
        const wxString bookPath = in.Text();
        const wxString folder = in.Text();
        const wxString base = in.Text();
        const wxString bookBase = in.Text();
        const wxString indexPath = in.Text();
        const wxString encoding = in.Text();
        const int charset = int(in.U64());
        if (!in.Ok())
            return false;
        // The list the book was made from is its names less its own files.
        const size_t own = 2 + (indexPath.empty() ? 0 : 1);
        if (names.size() < own)
            return false;
        wxArrayString pageFiles;
        for (size_t i = 0; i + own < names.size(); ++i)
            pageFiles.Add(names[i]);
        std::vector<heArchiveEntry> entries;
        std::vector<uint64_t> hashes;
        std::vector<heReportItem> bookSaid;
        bool written = false;
        {
            // What fails here the full run does again, and tells.
            wxLogNull quiet;
            heGenerationRun::Collect collect(run, bookSaid);
            heMakeBookEntriesFrom(run, folder, base, bookBase, pageFiles, indexPath, encoding, charset, entries);
            const qsFolderBounds bounds(folder);
            written = bounds.AllowsWrite(bookPath) && heWriteBook(run, bookPath, entries, bounds, &hashes);
        }
        if (!written || bookSaid != book->said)
            return false;
        heRecordBook(run, bookKey, book->params, entries, hashes, bookPath, std::move(bookSaid), book->extra, false);
        book = ledger.Find(bookKey);
    }
    said.insert(said.end(), book->said.begin(), book->said.end());
    // The check stands while the links, the names and the sources it spoke
    // of do (none of the remade pages is one of them), and the files it
    // looked for are there or not as they were.
    const heVerdict checkVerdict = ledger.Judge(check, check->params);
    run.Judged("check:" + std::to_string(heFORMAT_WXHTML), checkVerdict);
    if (!checkVerdict.Current())
        return false;
    said.insert(said.end(), check->said.begin(), check->said.end());

    for (const heReportItem& item : said)
        request.say(item);
    // A run that changed nothing leaves the ledger as it found it.
    if (!remade.empty() || !bookVerdict.Current())
    {
        ledger.Compact();
        heSaveLedger(request.projectFile, ledger);
    }
    return true;
}
