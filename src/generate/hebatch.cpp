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
#include "generate/heworkers.h"
#include "generate/hezipbook.h"
#include "help/heids.h"
#include "help/heproject.h"
#include "help/texteditor.h"
#include "utils/fileutils.h"
#include "utils/heldfolder.h"
#include "utils/privatefolder.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <unordered_set>

namespace
{
// The quick way holds every remade page until the book is written: more
// changed pages than the larger of these, and the full run, which lets each
// page go once it is taken in, is the way.
const size_t kMostPages = 64;
const size_t kMostShare = 10;   // a tenth of the pages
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

// What the run record keeps beside: the environment the run had, the
// settings the pages were made with, and the pages' ledger keys in the order
// the run made them.
struct RunRecord
{
    uint64_t environment = 0;
    std::string settings;
    std::vector<std::string> pages;
    std::string Encode() const
    {
        std::string out;
        hePutU64(out, environment);
        hePutBytes(out, settings);
        hePutU64(out, pages.size());
        for (const std::string& page : pages)
            hePutBytes(out, page);
        return out;
    }
    bool Decode(const std::string& bytes)
    {
        heByteReader in(bytes, 0, bytes.size());
        environment = in.U64();
        settings = in.Bytes();
        pages.resize(in.Count(8));
        for (std::string& page : pages)
            page = in.Bytes();
        return in.Ok() && in.AtEnd();
    }
};

// The run's environment and the book's entry time: the run may pass over the
// project while both are as they were. Only the book depends on its time,
// and its own params hold that.
size_t RunParams(const heBatchRequest& request)
{
    time_t when = 0;
    const bool fixed = heBookEntryTimeFixed(when);
    return heHashNumber(heHashNumber(request.runKey, 0x51), fixed ? uint64_t(when) + 1 : 0);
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
    const size_t size = ok ? size_t(st.st_size) : 0;
    // Mapped as the system holds it: no copy into fresh memory, which costs
    // more than decoding from it.
    void* mapped = ok ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0) : MAP_FAILED;
    if (mapped != MAP_FAILED)
    {
        close(fd);
        const bool decoded = ledger.Decode(std::string_view(static_cast<const char*>(mapped), size));
        munmap(mapped, size);
        if (decoded)
            ledger.NoteReadFrom(heStampOf(st));
        return decoded;
    }
    // Not a string: filling a large one with zeros before the read cost
    // as much as the read.
    std::unique_ptr<char[]> bytes(ok ? new char[size] : nullptr);
    if (ok)
    {
        size_t got = 0;
        while (got < size)
        {
            const ssize_t n = read(fd, bytes.get() + got, size - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += size_t(n);
        }
        ok = got == size;
    }
    close(fd);
    ok = ok && ledger.Decode(std::string_view(bytes.get(), size));
    if (ok)
        ledger.NoteReadFrom(heStampOf(st));
    return ok;
}

namespace
{
// Where the ledger of projectFile is written, its folder checked (and made)
// on the calling thread; empty when it may not be written.
wxString LedgerTarget(const wxString& projectFile)
{
    wxString problem;
    if (!heCheckGenerationCache(problem))
        return wxString();
    wxString why;
    if (qsCheckPrivateFolder(heGenerationCacheFolder(), true, qsPrivateFolderReaders::Refuse, why) !=
        qsPrivateFolder::Usable)
        return wxString();
    return heLedgerPath(projectFile);
}

bool WriteLedger(const wxString& path, const heLedger& ledger)
{
    // Written as it is encoded.
    return qsWritePrivateFile(path, [&ledger](const qsPutBytes& put) { return ledger.Write(put); }, false);
}

// Appends what changed to the ledger file at path while it is the file the
// ledger was read from, untouched since; false when the ledger is to be
// written whole instead. A part not written whole is cut off again: the file
// holds the ledger it held.
bool AppendToLedger(const wxString& path, heLedger& ledger)
{
    const heFileStamp* from = ledger.ReadFrom();
    std::string part;
    if (!from || !ledger.Amendment(part))
        return false;
    if (part.empty())
        return true;
    const int fd = open(path.fn_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    // Another run appending at once waits: it then finds the file changed.
    bool ok = flock(fd, LOCK_EX) == 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
              (st.st_mode & 0077) == 0 && heStampOf(st) == *from;
    if (ok && !qsWriteAll(fd, part.data(), part.size()))
    {
        // Should this fail too, the part cut short is refused when read.
        const int cut = ftruncate(fd, st.st_size);
        (void)cut;
        ok = false;
    }
    close(fd);
    return ok;
}

// A ledger the process lets go of as it ends: freeing it piece by piece
// would cost as long as writing it.
void LeaveToExit(std::shared_ptr<heLedger> ledger)
{
    static std::mutex holding;
    static auto* left = new std::vector<std::shared_ptr<heLedger>>;
    const std::lock_guard<std::mutex> lock(holding);
    left->push_back(std::move(ledger));
}

std::future<bool> Ready(bool value)
{
    std::promise<bool> done;
    done.set_value(value);
    return done.get_future();
}
} // namespace

bool heSaveLedger(const wxString& projectFile, const heLedger& ledger)
{
    const wxString path = LedgerTarget(projectFile);
    return !path.empty() && WriteLedger(path, ledger);
}

std::function<bool(const heLedger&)> heLedgerWriter(const wxString& projectFile)
{
    const wxString path = LedgerTarget(projectFile);
    return [path](const heLedger& ledger) { return !path.empty() && WriteLedger(path, ledger); };
}

std::future<bool> heSaveLedgerAside(const wxString& projectFile, heLedger&& ledger, bool processEnds)
{
    const wxString path = LedgerTarget(projectFile);
    if (path.empty())
        return Ready(false);
    // The files just written or read are read again once the clock has
    // passed their last change, before the ledger is written: the next run
    // finds them vouched for, not to be read again.
    ledger.SettleAhead(heGenerationJobs());
    // The thread holds the ledger from now on and lets it go as it writes
    // it: a large one takes a while to free.
    // After a small change only what changed is appended to the file read.
    return std::async(std::launch::async, [path, processEnds,
                                           held = std::make_shared<heLedger>(std::move(ledger))]() mutable {
        const bool written =
            AppendToLedger(path, *held) ||
            qsWritePrivateFile(path, [&held](const qsPutBytes& put) { return held->WriteOut(put); }, false);
        if (processEnds)
            LeaveToExit(std::move(held));
        held.reset();
        return written;
    });
}

void heBatchBegin(heGenerationRun& run, const heBatchRequest& request)
{
    heLedger& ledger = run.Ledger();
    // A rebuild decides afresh: it only leaves what it learned.
    if (request.rebuild || !request.useCache || !heLoadLedger(request.projectFile, ledger))
        ledger.Clear();
    // Made in another environment: nothing of it holds.
    const heLedgerEntry* record = ledger.Find(kRunKey);
    RunRecord recorded;
    if (record && (!recorded.Decode(record->extra) || recorded.environment != request.runKey))
        ledger.Clear();
    // Read while the pages are made, for the run record and the steps.
    ledger.LookAhead(RunInputs(request));
}

std::future<bool> heBatchEnd(heGenerationRun& run, const heBatchRequest& request, bool ok)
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
        kept.environment = request.runKey;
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
    if (!request.useCache)
        return Ready(false);
    // A ledger kept for a next run stays where it is.
    if (run.KeepsForNext())
        return Ready(heSaveLedger(request.projectFile, ledger));
    return heSaveLedgerAside(request.projectFile, std::move(ledger), request.processEnds);
}

namespace
{
// The command line's run over the ledger without the project, a step at a
// time; a step that returns false leaves the decision to the full run.
class QuickRun
{
public:
    explicit QuickRun(const heBatchRequest& request)
        : m_request(request), m_run(heFORMAT_WXHTML), m_ledger(m_run.Ledger()), m_settings((wxString()))
    {
    }

    // The project, its macros, the settings and the program as the run left
    // them: every page's params and every step's are as they were.
    bool RecordStands()
    {
        if (!heLoadLedger(m_request.projectFile, m_ledger))
            return false;
        m_record = m_ledger.Find(kRunKey);
        if (!m_record || !m_recorded.Decode(m_record->extra))
            return false;
        std::vector<const heLedgerEntry*> only = {m_record};
        m_ledger.LookNow(m_run.Jobs(), nullptr, &only);
        const heVerdict verdict = m_ledger.Judge(m_record, RunParams(m_request));
        m_run.Judged(kRunKey, verdict);
        if (!verdict.Current() || !heDecodeRunSettings(m_recorded.settings, m_settings))
            return false;
        m_ledger.LookNow(m_run.Jobs());
        return true;
    }

    // The pages whose files changed, as few as the quick way is for.
    bool FindPagesToRemake()
    {
        // Judged on every core: a project has thousands of pages.
        const size_t count = m_recorded.pages.size();
        std::vector<const heLedgerEntry*> entries(count);
        std::vector<heVerdict> verdicts(count);
        heRunInShares(count, m_run.Jobs(), [&](size_t i) {
            entries[i] = m_ledger.Find(m_recorded.pages[i]);
            if (entries[i])
                verdicts[i] = m_ledger.Judge(entries[i], entries[i]->params);
        });
        std::unordered_set<std::string_view> seen;
        seen.reserve(count);
        for (size_t i = 0; i < count; ++i)
        {
            // Pages that share an output are all made again by the full run.
            if (!entries[i] || !seen.insert(m_recorded.pages[i]).second)
                return false;
            const heVerdict& verdict = verdicts[i];
            m_run.Judged(m_recorded.pages[i], verdict);
            if (verdict.Current())
                continue;
            if (m_remake.size() >= std::max(kMostPages, m_recorded.pages.size() / kMostShare))
                return false;
            m_remake.push_back(i);
        }
        return true;
    }

    // The pages whose files changed, made again from how they were made.
    bool RemakePages()
    {
        // What the steps after the pages said of a page may change with its lines.
        const std::set<std::string> told = Told(m_ledger);
        m_remade.resize(m_remake.size());
        for (size_t k = 0; k < m_remake.size(); ++k)
        {
            const heLedgerEntry* entry = m_ledger.Find(m_recorded.pages[m_remake[k]]);
            Remade& one = m_remade[k];
            if (!heEntryJob(*entry, one.job) || !heEntryLinks(*entry, one.links) ||
                told.count(Utf8(one.job.source)) || one.job.params != entry->params)
                return false;
        }
        m_settings.forBook = true;
        m_run.Kept()->collectBookOutputs = true;
        // On every core, as the full run makes its pages.
        std::vector<char> same(m_remade.size(), 0);
        heRunInShares(m_remade.size(), m_run.Jobs(), [this, &same](size_t k) {
            Remade& one = m_remade[k];
            one.result = heMakePageOutput(m_settings, one.job, nullptr);
            // A page whose links changed changes the contents, the book's list
            // or the reference check: the full run makes those.
            same[k] = one.result.made && one.result.errors.empty() &&
                      heEncodeOutputLinks(one.result.links, one.result.pageLinks) == one.links;
        });
        return std::find(same.begin(), same.end(), 0) == same.end();
    }

    // The entries of the steps after the pages.
    bool FindSteps()
    {
        m_files = m_ledger.Find(FilesKey());
        m_ledger.ForEach([this](const std::string& key, const heLedgerEntry&) {
            if (key.compare(0, 5, "book:") == 0)
                m_bookKey = key;
        });
        m_book = m_bookKey.empty() ? nullptr : m_ledger.Find(m_bookKey);
        m_check = m_ledger.Find(CheckKey());
        return m_files && m_book && m_check;
    }

    // The remade pages taken in as the full run takes them, and what every
    // page's maker said, in the same order.
    void TakePages()
    {
        m_said = m_record->said;
        size_t next = 0;
        for (size_t i = 0; i < m_recorded.pages.size(); ++i)
        {
            if (next < m_remake.size() && m_remake[next] == i)
            {
                Remade& one = m_remade[next++];
                const uint64_t quick = m_ledger.Find(m_recorded.pages[i])->quick;
                heTakePageResult(m_run, m_recorded.pages[i], one.job, one.result, quick);
            }
            const heLedgerEntry* entry = m_ledger.Find(m_recorded.pages[i]);
            m_said.insert(m_said.end(), entry->said.begin(), entry->said.end());
        }
    }

    // The contents and project files stand while the pages' links do. A
    // step that left a file out for leading outside the folder, or failed,
    // is for the full run to make again.
    bool FilesStand()
    {
        if (m_files->failed || m_book->failed)
            return false;
        {
            heByteReader in(m_files->extra, 0, m_files->extra.size());
            in.Names();
            if (in.Flag() || !in.Ok())
                return false;
        }
        const heVerdict verdict = m_ledger.Judge(m_files, m_files->params);
        m_run.Judged(FilesKey(), verdict);
        if (!verdict.Current())
            return false;
        m_said.insert(m_said.end(), m_files->said.begin(), m_files->said.end());
        return true;
    }

    // The book, written again unless it stands.
    bool BookStands()
    {
        const heVerdict verdict = m_ledger.Judge(m_book, m_book->params);
        m_run.Judged(m_bookKey, verdict);
        m_bookRemade = !verdict.Current();
        if (m_bookRemade && !RewriteBook())
            return false;
        m_said.insert(m_said.end(), m_book->said.begin(), m_book->said.end());
        return true;
    }

    // The check stands while the links, the names and the sources it spoke
    // of do (none of the remade pages is one of them), and the files it
    // looked for are there or not as they were.
    bool CheckStands()
    {
        const heVerdict verdict = m_ledger.Judge(m_check, m_check->params);
        m_run.Judged(CheckKey(), verdict);
        if (!verdict.Current())
            return false;
        m_said.insert(m_said.end(), m_check->said.begin(), m_check->said.end());
        return true;
    }

    // Everything said as the full run says it; the ledger kept (written
    // aside) when the run changed something or read files its rows did not
    // vouch for (one that did neither leaves it as it found it).
    std::future<bool> SayAndKeep()
    {
        for (const heReportItem& item : m_said)
            m_request.say(item);
        if (m_remade.empty() && !m_bookRemade && !m_ledger.Learned())
        {
            if (m_request.processEnds)
                LeaveToExit(std::make_shared<heLedger>(std::move(m_ledger)));
            return std::future<bool>();
        }
        m_ledger.Compact();
        return heSaveLedgerAside(m_request.projectFile, std::move(m_ledger), m_request.processEnds);
    }

private:
    struct Remade
    {
        hePageJob job;
        hePageResult result;
        std::string links;
    };

    static std::string FilesKey() { return "files:" + std::to_string(heFORMAT_WXHTML); }
    static std::string CheckKey() { return "check:" + std::to_string(heFORMAT_WXHTML); }

    // The same writer as the full run's, its entries as it listed them.
    bool RewriteBook()
    {
        heBookExtra extra;
        if (!heReadBookExtra(m_book->extra, extra))
            return false;
        const wxString& bookPath = extra.bookPath;
        const wxString& folder = extra.folder;
        // The list the book was made from is its names less its own files,
        // taken from the names as read.
        const size_t own = 2 + (extra.indexPath.empty() ? 0 : 1);
        if (extra.names.size() < own)
            return false;
        wxArrayString pageFiles;
        pageFiles.swap(extra.names);
        pageFiles.RemoveAt(pageFiles.size() - own, own);
        std::vector<heArchiveEntry> entries;
        std::vector<uint64_t> hashes;
        std::vector<heReportItem> bookSaid;
        heBookWritten book;
        bool written = false;
        {
            // What fails here the full run does again, and tells.
            wxLogNull quiet;
            heGenerationRun::Collect collect(m_run, bookSaid);
            heMakeBookEntriesFrom(m_run, extra, pageFiles, entries);
            const qsFolderBounds bounds(folder);
            written = bounds.AllowsWrite(bookPath) && heWriteBook(m_run, bookPath, entries, bounds, &hashes, &book);
        }
        if (!written || bookSaid != m_book->said)
            return false;
        heRecordBook(m_run, m_bookKey, m_book->params, entries, hashes, bookPath, std::move(bookSaid), m_book->extra,
                     false, book);
        m_book = m_ledger.Find(m_bookKey);
        return true;
    }

    const heBatchRequest& m_request;
    heGenerationRun m_run;
    heLedger& m_ledger;
    const heLedgerEntry* m_record = nullptr;
    RunRecord m_recorded;   // what the run record keeps beside
    hePageRunSettings m_settings;
    // The pages to remake, by their place in the run record, and their remaking.
    std::vector<size_t> m_remake;
    std::vector<Remade> m_remade;
    const heLedgerEntry* m_files = nullptr;
    std::string m_bookKey;
    const heLedgerEntry* m_book = nullptr;
    const heLedgerEntry* m_check = nullptr;
    bool m_bookRemade = false;
    std::vector<heReportItem> m_said;
};
} // namespace

bool heQuickBatch(const heBatchRequest& request, std::future<bool>* saving)
{
    if (request.rebuild || !request.wxhtml || request.chm || !request.useCache)
        return false;
    QuickRun quick(request);
    if (!quick.RecordStands() || !quick.FindPagesToRemake() || !quick.RemakePages() || !quick.FindSteps())
        return false;
    quick.TakePages();
    if (!quick.FilesStand() || !quick.BookStands() || !quick.CheckStands())
        return false;
    std::future<bool> saved = quick.SayAndKeep();
    if (saving)
        *saving = std::move(saved);
    return true;
}
