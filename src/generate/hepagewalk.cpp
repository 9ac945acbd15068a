// The walk over the help tree's pages: which outputs the ledger finds
// current, the jobs for the others, the workers that make them and the
// results taken in, in page order.

#include "generate/hepagewalk.h"

#include "framework/pmprojman.h"
#include "generate/hebytes.h"
#include "generate/hefilelooks.h"
#include "generate/hegenrun.h"
#include "generate/hehash.h"
#include "generate/hekept.h"
#include "generate/heoutputkeeper.h"
#include "generate/hepagenames.h"
#include "generate/heworkers.h"
#include "generate/hezipbook.h"
#include "gpp/gpp.h"
#include "help/heids.h"
#include "help/heproject.h"
#include "help/hewalk.h"
#include "help/texteditor.h"
#include "utils/checkedcast.h"

#include <wx/log.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <unordered_map>
#include <unordered_set>
#include <mutex>
#include <thread>

namespace
{
// The index page among pages in the order of the tree: the last default
// page, else the first whose icon links to it.
heTextEditorDocument* PickIndexPage(const std::vector<heTextEditorDocument*>& pages, const pmDocument* root)
{
    heTextEditorDocument* candidate = nullptr;
    for (heTextEditorDocument* page : pages)
    {
        if (page == root)
            continue;
        if (!candidate && page->GetIconLinkedToPage())
            candidate = page;
        if (page->IsDefaultPage())
            candidate = page;
    }
    return candidate;
}

// The program file that runs: another build may make other outputs of the
// same inputs, so it never takes this one's for current.
uint64_t ProgramKey()
{
    static const uint64_t key = [] {
        struct stat st;
        if (stat("/proc/self/exe", &st) != 0)
            return uint64_t(0);
        return uint64_t(heHashMore(heHashStart, heStampOf(st)));
    }();
    return key;
}

// Tells which page output could not be made and why.
void OutputFailed(heGenerationRun& run, const heTextEditorDocument& page, const wxString& reason)
{
    wxString name = page.GetRelativeOutputHtmlFilename(true);
    if (page.GetFilename().empty())
        name = page.GetName();
    heReportItem item;
    item.level = heReportLevel::Error;
    item.page = page.GetFullPath();
    item.text = wxString::Format(_("could not make %s: %s"), name, reason);
    item.named = true;
    run.Say(item);
}

// What the walk knows of one page.
struct PageSlot
{
    heTextEditorDocument* page = nullptr;
    std::string key;
    heLedgerEntry* entry = nullptr;   // its entry when the walk began, found once
    heTextEditorDocument::Neighbours neighbours;
    uint64_t quick = 0;       // see heLedgerEntry::quick
    heVerdict verdict;
    bool make = false;        // not current: a job is made
    bool onThisThread = false;   // its output is an earlier page's too: made when taken
    bool jobOnWorker = false;    // its job is made by the worker that makes it
    bool madeOnWorker = false;   // what it held is let go by that worker once taken
    wxString workerOutput;       // the output of a job left to a worker
    // The job and what came of it, held only from when the job is made until
    // it is taken in: a walk of many pages does not hold them all.
    struct Work
    {
        hePageJob job;
        hePageResult result;
        hePagePacked packed;     // what the ledger keeps of the result, made on the worker
    };
    std::unique_ptr<Work> work;

    Work& Held()
    {
        if (!work)
            work = std::make_unique<Work>();
        return *work;
    }
    hePageJob& Job() { return Held().job; }
    hePageResult& Result() { return Held().result; }
    hePagePacked& Packed() { return Held().packed; }
    // Made, or failed, already: a job with neither output nor failure is none.
    bool HasJob() const { return work && (!work->job.output.empty() || !work->job.failure.empty()); }
    void LetGo() { work.reset(); }
    // As a slot is made, keeping the room of its key for the next page's.
    void Restart()
    {
        std::string room = std::move(key);
        *this = PageSlot();
        key = std::move(room);
    }
};

// Copies of the run's settings lent to the threads that prepare jobs, one
// to each at a time, so that no string is shared between threads.
class SettingsCopies
{
public:
    explicit SettingsCopies(const hePageRunSettings& settings) : m_settings(settings) {}

    class Lease
    {
    public:
        explicit Lease(SettingsCopies& copies) : m_copies(copies)
        {
            std::lock_guard<std::mutex> lock(m_copies.m_mutex);
            if (m_copies.m_free.empty())
                m_copies.m_free.push_back(std::make_unique<hePageRunSettings>(m_copies.m_settings));
            m_held = std::move(m_copies.m_free.back());
            m_copies.m_free.pop_back();
        }
        ~Lease()
        {
            std::lock_guard<std::mutex> lock(m_copies.m_mutex);
            m_copies.m_free.push_back(std::move(m_held));
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        const hePageRunSettings& operator*() const { return *m_held; }

    private:
        SettingsCopies& m_copies;
        std::unique_ptr<hePageRunSettings> m_held;
    };

private:
    const hePageRunSettings& m_settings;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<hePageRunSettings>> m_free;
};
} // namespace

std::vector<heTextEditorDocument*> heQuickPagesOf(heProject& project, pmDocument* doc)
{
    if (!doc)
        doc = project.GetHelpRootNode() ? project.GetHelpRootNode() : project.GetProjectRootNode();
    std::vector<heTextEditorDocument*> pages;
    heWalkDocuments(doc, [&pages](pmDocument* current) {
        if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(current))
            pages.push_back(page);
    });
    return pages;
}

std::string hePageKey(const heTextEditorDocument& page)
{
    // Held by name: the buffer of a temporary text does not outlive it.
    const wxString name = page.GetRelativeOutputHtmlFilename(true);
    const wxScopedCharBuffer utf8 = name.utf8_str();
    return std::string("page:") + std::string(utf8.data(), utf8.length());
}

std::vector<heTextEditorDocument::Neighbours> heNeighboursOf(heProject& project,
                                                             const std::vector<heTextEditorDocument*>& pages,
                                                             bool wholeTree)
{
    std::vector<heTextEditorDocument::Neighbours> found(pages.size());
    // Without a manager the definitions name no neighbours.
    if (!pmGetProjectManager())
        return found;
    if (pages.size() == 1 && !wholeTree)
    {
        found[0] = pages[0]->FindNeighbours();
        return found;
    }
    // Each page's place in the whole tree, walked once: a search around each
    // page would look through its siblings' list for every one of them.
    std::vector<heTextEditorDocument*> others;
    if (!wholeTree)
        others = heQuickPagesOf(project);
    const std::vector<heTextEditorDocument*>& all = wholeTree ? pages : others;
    std::unordered_map<const heTextEditorDocument*, size_t> place;
    if (!wholeTree)
    {
        place.reserve(all.size());
        for (size_t i = 0; i < all.size(); ++i)
            place.emplace(all[i], i);
    }
    for (size_t i = 0; i < pages.size(); ++i)
    {
        size_t at = i;
        if (!wholeTree)
        {
            const auto known = place.find(pages[i]);
            if (known == place.end())
                continue;
            at = known->second;
        }
        found[i].previous = at > 0 ? all[at - 1] : nullptr;
        found[i].next = at + 1 < all.size() ? all[at + 1] : nullptr;
    }
    return found;
}

bool hePageJobOnWorker(heProject& project, const heTextEditorDocument& page)
{
    return !page.IsLoaded() && !project.FindStoredContent(page.GetFilename());
}

namespace
{
// A key of what a page gives the definitions of the pages that name it
// (itself, or as their index page, parent or neighbour), and its own params:
// its names, encoding and flags, folded in as held.
size_t DocumentKey(const heTextEditorDocument* page)
{
    if (!page)
        return heHashNumber(heHashStart, 0x6e6f6e65);
    size_t h = heHashHeld(heHashStart, page->GetName());
    h = heHashHeld(h, page->GetFilename());
    h = heHashHeld(h, page->GetTopicName());
    h = heHashHeld(h, page->GetEncoding());
    const char flags[2] = {char(page->GetUseHeaderFooter()), char(page->GetPageBreak())};
    return heHashMore(h, flags, sizeof flags);
}
} // namespace

std::vector<uint64_t> hePageQuickKeys(heProject& project, const hePageRunSettings& settings, int format,
                                      const std::vector<heTextEditorDocument*>& pages,
                                      const std::vector<heTextEditorDocument::Neighbours>& neighbours,
                                      const heTextEditorDocument* index)
{
    size_t shared = heHashNumber(settings.key, uint64_t(format));
    shared = heHashNumber(shared, ProgramKey());
    shared = heHashNumber(shared, project.GetUsePageHeaderFooter() ? 1 : 0);
    shared = heHashHeld(shared, project.GetTargetFilename());
    shared = heHashHeld(shared, project.GetEffectiveHTMLEncoding());
    shared = heHashNumber(shared, DocumentKey(index));
    const pmDocument* helpRoot = project.GetHelpRootNode() ? project.GetHelpRootNode() : project.GetProjectRootNode();
    // Each document's key made once, on every core; a page's key then folds
    // in those of the pages its definitions name.
    std::vector<size_t> own(pages.size());
    heRunInShares(pages.size(), heGenerationJobs(), [&](size_t i) { own[i] = DocumentKey(pages[i]); });
    // By address, in one array: thousands of pages are looked up three times each.
    std::vector<std::pair<const heTextEditorDocument*, size_t>> ownOf(pages.size());
    for (size_t i = 0; i < pages.size(); ++i)
        ownOf[i] = {pages[i], own[i]};
    std::sort(ownOf.begin(), ownOf.end());
    const auto keyOf = [&ownOf](const heTextEditorDocument* page) {
        const auto found = std::lower_bound(ownOf.begin(), ownOf.end(), std::make_pair(page, size_t(0)));
        return found != ownOf.end() && found->first == page ? found->second : DocumentKey(page);
    };
    // The keys folded on every core too: each reads only what is made above.
    std::vector<uint64_t> keys(pages.size());
    heRunInShares(pages.size(), heGenerationJobs(), [&](size_t i) {
        const heTextEditorDocument* page = pages[i];
        const pmDocument* parent = page->GetParent();
        const size_t named[4] = {keyOf(neighbours[i].previous), keyOf(neighbours[i].next),
                                 keyOf(parent != helpRoot ? pmCheckedCast<heTextEditorDocument>(parent) : nullptr),
                                 size_t(page == index)};
        keys[i] = heHashMore(heHashNumber(shared, own[i]), named, sizeof named);
    });
    return keys;
}

namespace
{
// The most definitions heTextEditorDocument::MakeDefines gives a page.
const size_t kPageDefines = 20;

// A page's definitions as the preprocessor takes them.
std::vector<std::string> DefinesOf(heTextEditorDocument& page, const heTextEditorDocument::Neighbours& neighbours)
{
    // Room for every definition a page has: the arrays are not grown step by step.
    wxArrayString names, values;
    names.Alloc(kPageDefines);
    values.Alloc(kPageDefines);
    page.MakeDefines(names, values, neighbours);
    std::vector<std::string> defines;
    defines.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        defines.push_back(hePreprocessSetup::DefineArg(names[i] + wxT("=") + values[i]));
    return defines;
}
} // namespace

void hePreparePageJob(heGenerationRun& run, const hePageRunSettings& settings, heTextEditorDocument& page,
                      const heTextEditorDocument::Neighbours& neighbours, hePageJob& job, bool onWorker)
{
    heProject& project = run.Project();
    job.source = page.GetFullPath();
    if (job.source.empty())
    {
        job.failure = _("the page has no source file in the project folder");
        return;
    }
    job.output = page.GetOutputHtmlFilename();
    job.title = page.GetName();
    if (heOutputKeeper* keeper = onWorker ? nullptr : run.Keeper())
        job.keep = keeper->Wants(job.output);
    // Text not saved yet is the source as the project has it.
    const std::string* stored = project.FindStoredContent(page.GetFilename());
    if (!settings.usePreprocessor)
    {
        if (stored)
        {
            job.hasBytes = true;
            job.bytes = *stored;
        }
        job.params = hePageParams(settings, job);
        return;
    }
    // A loaded page is its text: changed and not saved, what the writer sees;
    // else the source file as it was read, in the encoding it was written in.
    if (page.IsLoaded())
    {
        if (page.IsModified() && page.GetView())
            page.GetView()->TransferDataToDocument(&page);
        job.hasText = true;
        job.text = page.GetText();
        job.textIsFile = !page.IsModified() && !stored;
    }
    else if (stored)
    {
        job.hasBytes = true;
        job.bytes = *stored;
    }
    job.sourceEncoding = page.GetEncoding();
    job.frame = project.GetUsePageHeaderFooter() && page.GetUseHeaderFooter();
    job.defines = DefinesOf(page, neighbours);
    job.engineName = hePreprocessSetup::EngineFileName(job.output);
    job.params = hePageParams(settings, job);
}

bool heEntryLinks(const heLedgerEntry& entry, std::string& links)
{
    const char* data = nullptr;
    size_t size = 0;
    if (!heEntryLinks(entry, data, size))
        return false;
    links.assign(data, size);
    return true;
}

bool heEntryLinks(const heLedgerEntry& entry, const char*& links, size_t& size)
{
    heByteReader in(entry.extra, 0, entry.extra.size());
    links = in.Bytes(size);
    return in.Ok();
}

namespace
{
// A job as the ledger keeps it: compressed, since the command line keeps
// one for every page and a large project's would be most of the ledger.
std::string PackJob(const hePageJob& job)
{
    const std::string bytes = heEncodePageJob(job);
    heZipData data;
    if (!heZipCompress(bytes.data(), bytes.size(), data))
        return std::string();
    std::string packed;
    hePutU64(packed, data.stored);
    hePutU64(packed, data.size);
    hePutU64(packed, data.crc);
    hePutBytes(packed, data.data);
    return packed;
}

bool UnpackJob(const std::string& packed, hePageJob& job)
{
    heByteReader in(packed, 0, packed.size());
    heZipData data;
    data.stored = in.Flag();
    const uint64_t size = in.U64();
    const uint64_t crc = in.U64();
    data.data = in.Bytes();
    if (!in.Ok() || !in.AtEnd() || size > UINT32_MAX || crc > UINT32_MAX)
        return false;
    data.size = uint32_t(size);
    data.crc = uint32_t(crc);
    std::string bytes;
    return heZipInflate(data, bytes) && heDecodePageJob(bytes, job);
}
} // namespace

bool heEntryJob(const heLedgerEntry& entry, hePageJob& job)
{
    heByteReader in(entry.extra, 0, entry.extra.size());
    in.Bytes();
    const std::string packed = in.Bytes();
    return in.Ok() && !packed.empty() && UnpackJob(packed, job);
}

namespace
{
std::shared_ptr<const heOutputLinks> Unpacked(const std::string& packed)
{
    auto links = std::make_shared<heOutputLinks>();
    if (!heDecodeOutputLinks(packed, links->used, links->pages))
        return nullptr;
    return links;
}

// The links of a page learnt (see heLearnPageLinks), unpacked from its entry when not held unpacked.
std::shared_ptr<const heOutputLinks> LinksOfLearnt(const heKeptGeneration::PageLinks& learnt)
{
    std::string packed;
    if (learnt.links || !learnt.keyKnown || !learnt.entry || !heEntryLinks(*learnt.entry, packed))
        return learnt.links;
    return Unpacked(packed);
}
} // namespace

std::shared_ptr<const heOutputLinks> heUsedLinksOf(heGenerationRun& run, const heTextEditorDocument& page)
{
    const heKeptGeneration::PageLinks* learnt = run.Kept()->linksByPage.find(&page);
    if (!learnt || learnt->links || !learnt->keyKnown || !learnt->entry)
        return heLinksOf(run, page);
    std::string packed;
    if (!heEntryLinks(*learnt->entry, packed))
        return nullptr;
    auto links = std::make_shared<heOutputLinks>();
    if (!heDecodeUsedLinks(packed, links->used))
        return nullptr;
    return links;
}

std::shared_ptr<const heOutputLinks> heLinksOf(heGenerationRun& run, const heTextEditorDocument& page)
{
    heKeptGeneration& kept = *run.Kept();
    if (const heKeptGeneration::PageLinks* learnt = kept.linksByPage.find(&page))
        return LinksOfLearnt(*learnt);
    const std::string key = hePageKey(page);
    const heLedgerEntry* entry = run.Ledger().Find(key);
    if (!entry || entry->failed)
        return nullptr;
    // Nothing is kept for a next run: unpacked for this use only.
    if (!run.KeepsForNext())
    {
        std::string packed;
        return heEntryLinks(*entry, packed) ? Unpacked(packed) : nullptr;
    }
    auto& held = kept.links[key];
    if (!held)
    {
        auto links = std::make_shared<heOutputLinks>();
        std::string packed;
        if (!heEntryLinks(*entry, packed) || !heDecodeOutputLinks(packed, links->used, links->pages))
            return nullptr;
        held = std::move(links);
    }
    return held;
}

namespace
{
// Made from text held in memory, or from a source that changed while it
// was read: no file says what it was made from, and it is made again.
bool MadeFromMemory(const hePageJob& job, const hePageResult& result)
{
    return job.FromMemory() || (!result.sourceRead && !job.textIsFile);
}

std::string FileBytes(const wxString& path)
{
    const wxCharBuffer bytes = path.fn_str();
    return std::string(bytes.data() ? bytes.data() : "", bytes.data() ? bytes.length() : 0);
}
} // namespace

void hePackPageResult(const heGenerationRun& run, const hePageJob& job, const hePageResult& result,
                      hePagePacked& packed)
{
    packed = hePagePacked();
    if (!result.made)
        return;
    const std::string links = heEncodeOutputLinks(result.links, result.pageLinks);
    // The command line keeps how the page is made, to make it again without
    // the project while the project stays as it is.
    packed.withJob = !run.KeepsForNext() && !MadeFromMemory(job, result);
    const std::string how = packed.withJob ? PackJob(job) : std::string();
    // Held by the ledger for every page: sized once, not grown.
    packed.extra.reserve(16 + links.size() + how.size());
    hePutBytes(packed.extra, links);
    hePutBytes(packed.extra, how);
    packed.source = FileBytes(job.source);
    packed.output = FileBytes(job.output);
    const wxScopedCharBuffer utf8 = job.output.utf8_str();
    packed.outputUtf8.assign(utf8.data(), utf8.length());
    packed.ready = true;
}

namespace
{
// A page not made: its entry says so, and its output is neither known to the ledger nor taken into the book.
void TakeFailure(heLedger& ledger, heKeptGeneration& kept, heLedgerEntry& entry, const hePageJob& job)
{
    entry.failed = true;
    if (!job.output.empty())
        ledger.Gone(ledger.File(job.output, false));
    if (kept.collectBookOutputs && !job.output.empty())
        kept.bookOutputs.outputs.Neither(std::string(job.output.utf8_str()));
}

// The source a page was made from, as read or as its loaded text stands for it; from memory if it cannot be hashed.
void TakeSource(heLedger& ledger, heLedgerEntry& entry, const hePagePacked& packed, const hePageResult& result)
{
    const uint32_t source = ledger.File(packed.source, true);
    uint64_t hash = result.sourceHash;
    if (result.sourceRead)
        ledger.Read(source, result.sourceStamp, result.sourceHash, result.sourceTakenBy);
    else
    {
        // The loaded text stands for the file as it is now.
        ledger.LookOne(source, nullptr);
        if (!ledger.HashNow(source, hash))
            entry.fromMemory = true;
    }
    entry.uses.push_back({source, heLedgerUse::Read, hash});
}

// What the page's preprocessing looked for, found or missing, and its macro header with the macros it asked for.
void TakeLooks(heLedger& ledger, heLedgerEntry& entry, const hePageResult& result)
{
    entry.uses.reserve(entry.uses.size() + result.looks.size() + 1);
    bool headerTaken = false;
    for (const hePageLook& look : result.looks)
    {
        const uint32_t file = ledger.File(look.path, true);
        if (!look.found)
            entry.uses.push_back({file, heLedgerUse::Missing, 0});
        else
        {
            if (look.known)
                ledger.Read(file, look.stamp, look.hash, look.takenBy);
            // The macro header, when what the preprocessor read of it is what
            // the file held when looked at: the page depends on the macros it
            // asked for. One that changed while it was read is never found to
            // hold it.
            const hePageMacros& macros = result.macros;
            const bool header = !headerTaken && macros.known && look.known && look.path == macros.path &&
                                macros.bytes == look.hash;
            if (header)
            {
                headerTaken = true;
                entry.macros = ledger.KeepMacros(macros.table);
                entry.asked = ledger.KeepAsked(macros.asked);
            }
            entry.uses.push_back({file, header ? heLedgerUse::Macros : heLedgerUse::Read, look.known ? look.hash : 0});
        }
    }
}

// The output as written, or gone when it could not be looked at after; forBook: with its row for the book.
void TakeOutput(heLedger& ledger, heLedgerEntry& entry, const hePagePacked& packed, const hePageResult& result,
                bool forBook)
{
    const uint32_t output = ledger.File(packed.output, false);
    if (result.outputKnown)
        ledger.Wrote(output, result.outputStamp, result.outputHash, result.outputTakenBy);
    else
        ledger.Gone(output);
    // The book that follows reads the output through links: its row is made
    // now, while the walk waits for the workers, not one after another then.
    if (forBook)
        ledger.File(packed.output, true);
    entry.uses.push_back({output, heLedgerUse::Written, result.outputHash});
}

// A page found made from memory only after it was packed: its links are kept, its job is not.
void DropPackedJob(hePagePacked& packed)
{
    const std::string links = heByteReader(packed.extra, 0, packed.extra.size()).Bytes();
    std::string extra;
    extra.reserve(16 + links.size());
    hePutBytes(extra, links);
    hePutBytes(extra, std::string());
    packed.extra = std::move(extra);
}
} // namespace

bool heTakePageResult(heGenerationRun& run, const std::string& key, const hePageJob& job, hePageResult& result,
                      uint64_t quick, hePagePacked* packed)
{
    hePagePacked own;
    if (!packed || !packed->ready)
    {
        hePackPageResult(run, job, result, own);
        packed = &own;
    }
    heLedger& ledger = run.Ledger();
    heKeptGeneration& kept = *run.Kept();
    if (job.keep && result.written)
    {
        if (heOutputKeeper* keeper = run.Keeper())
            keeper->NoteWritten(job.output, std::move(result.kept));
    }
    run.Say(result.report);
    if (!kept.linksByPage.empty())
        kept.linksByPage.Clear();
    kept.linksKeyKnown = false;
    kept.links.erase(key);
    heLedgerEntry& entry = ledger.Start(key);
    entry.params = job.params;
    entry.quick = quick;
    entry.said = std::move(result.report);
    if (!result.made)
    {
        TakeFailure(ledger, kept, entry, job);
        return false;
    }
    entry.fromMemory = MadeFromMemory(job, result);
    if (!entry.fromMemory)
        TakeSource(ledger, entry, *packed, result);
    TakeLooks(ledger, entry, result);
    TakeOutput(ledger, entry, *packed, result, kept.collectBookOutputs);
    if (entry.fromMemory && packed->withJob)
        DropPackedJob(*packed);
    entry.extra = std::move(packed->extra);
    if (kept.collectBookOutputs)
        kept.bookOutputs.outputs.Made(packed->outputUtf8, std::move(result.bookData));
    return true;
}

bool heLinksKeyOf(heGenerationRun& run, const heTextEditorDocument& page, size_t& key)
{
    const heKeptGeneration& kept = *run.Kept();
    if (const heKeptGeneration::PageLinks* learnt = kept.linksByPage.find(&page))
    {
        key = learnt->key;
        return learnt->keyKnown;
    }
    const heLedgerEntry* entry = run.Ledger().Find(hePageKey(page));
    std::string links;
    if (!entry || entry->failed || !heEntryLinks(*entry, links))
        return false;
    key = heHashBytes(links);
    return true;
}

std::shared_ptr<const heOutputLinks> heLearntLinksOf(const heGenerationRun& run, const heTextEditorDocument& page)
{
    const heKeptGeneration& kept = *run.Kept();
    if (const heKeptGeneration::PageLinks* learnt = kept.linksByPage.find(&page))
        return LinksOfLearnt(*learnt);
    const heLedgerEntry* entry = kept.ledger.Find(hePageKey(page));
    std::string packed;
    auto links = std::make_shared<heOutputLinks>();
    if (!entry || entry->failed || !heEntryLinks(*entry, packed) ||
        !heDecodeOutputLinks(packed, links->used, links->pages))
        return nullptr;
    return links;
}

void heLearnPageLinks(heGenerationRun& run)
{
    heKeptGeneration& kept = *run.Kept();
    const heLedger& ledger = run.Ledger();
    const heTreePages& tree = heTreePagesOf(run);
    const std::vector<heTextEditorDocument*>& pages = tree.pages;
    // Filled in the room the last generation learnt in, in place.
    std::vector<heKeptGeneration::PageLinks> found;
    kept.linksByPage.TakeRoom(found);
    kept.linksKeyKnown = false;
    found.resize(pages.size());
    std::vector<char> unpacked(pages.size(), 0);
    const bool keepsForNext = run.KeepsForNext();
    // Looked up and unpacked on every core; what was unpacked is kept here.
    // A run that keeps nothing for a next one keeps them packed instead:
    // unpacked, every page's links at once were a large part of its peak.
    heRunInShares(pages.size(), run.Jobs(), [&](size_t i) {
        heKeptGeneration::PageLinks& learnt = found[i];
        learnt = heKeptGeneration::PageLinks();
        const std::string& key = tree.names[i]->key;
        const heLedgerEntry* entry = ledger.Find(key);
        // Hashed where the entry holds them: copied only to be unpacked.
        const char* packed = nullptr;
        size_t size = 0;
        if (!entry || entry->failed || !heEntryLinks(*entry, packed, size))
            return;
        learnt.keyKnown = true;
        learnt.key = heHashBytes(packed, size);
        if (!keepsForNext)
        {
            learnt.entry = entry;
            return;
        }
        const auto held = kept.links.find(key);
        if (held != kept.links.end() && held->second)
        {
            learnt.links = held->second;
            return;
        }
        auto links = std::make_shared<heOutputLinks>();
        if (heDecodeOutputLinks(std::string(packed, size), links->used, links->pages))
        {
            learnt.links = std::move(links);
            unpacked[i] = 1;
        }
    });
    for (size_t i = 0; i < pages.size(); ++i)
        if (unpacked[i])
            kept.links[tree.names[i]->key] = found[i].links;
    kept.linksByPage.Learn(tree.index, found);
}

namespace
{
// Tells which page output could not be made and why, after what making it
// said before it failed.
bool ApplyResult(heGenerationRun& run, PageSlot& slot)
{
    for (const wxString& error : slot.Result().errors)
        wxLogError("%s", error);
    const wxString reason = slot.Result().reason;
    if (heTakePageResult(run, slot.key, slot.Job(), slot.Result(), slot.quick, &slot.Packed()))
        return true;
    OutputFailed(run, *slot.page, reason);
    return false;
}

// A page found current: what making it said is said again in its turn.
void PassOver(heGenerationRun& run, PageSlot&, const heLedgerEntry* entry)
{
    if (entry)
        run.Say(entry->said);
}
} // namespace

namespace
{
// The macro headers whose bytes changed since pages were made with them:
// what each gives now, beside the tables of those pages, so that only the
// pages that asked for a macro it changed are made again. The definitions
// of a page of the walk stand for every page's: a header that looks up a
// name the pages define differently tells so in its table.
void LookAtMacrosNow(heGenerationRun& run, const hePageRunSettings& settings, std::vector<PageSlot>& slots)
{
    if (!settings.usePreprocessor || slots.empty())
        return;
    heLedger& ledger = run.Ledger();
    std::unordered_set<uint32_t> seen;
    std::vector<std::string> defines;
    bool definesMade = false;
    for (const PageSlot& slot : slots)
    {
        const heLedgerEntry* entry = slot.entry;
        if (!entry)
            continue;
        for (const heLedgerUse& use : entry->uses)
        {
            if (use.kind != heLedgerUse::Macros || ledger.Holds(use) || !ledger.FoundNow(use.file) ||
                !seen.insert(use.file).second)
                continue;
            if (!definesMade)
            {
                defines = DefinesOf(*slots.front().page, slots.front().neighbours);
                definesMade = true;
            }
            hePageMacros now;
            if (heMacrosNow(settings, ledger.PathOf(use.file), defines, now))
                ledger.MacrosNow(use.file, now.bytes, now.table);
        }
    }
}

// The keys more than one of slots has, found through their hashes in
// order: the keys of thousands of pages are not copied into a set.
std::unordered_set<std::string> SharedKeys(const std::vector<PageSlot>& slots)
{
    std::vector<std::pair<size_t, size_t>> hashes(slots.size());
    heRunInShares(slots.size(), heGenerationJobs(),
                  [&](size_t i) { hashes[i] = {std::hash<std::string>()(slots[i].key), i}; });
    std::sort(hashes.begin(), hashes.end());
    std::unordered_set<std::string> shared;
    for (size_t i = 0; i < hashes.size();)
    {
        size_t end = i + 1;
        while (end < hashes.size() && hashes[end].first == hashes[i].first)
            ++end;
        for (size_t a = i; a < end; ++a)
            for (size_t b = a + 1; b < end; ++b)
                if (slots[hashes[a].second].key == slots[hashes[b].second].key)
                    shared.insert(slots[hashes[a].second].key);
        i = end;
    }
    return shared;
}

// Whether a page's params must be made to judge it, and where.
enum class Params : char
{
    NotNeeded,         // judged without them
    MadeHere,          // its job is made on this thread
    MadeOnEveryCore,   // its job is made on every core: its text is its file
};

// One walk over pages: what it knows of them and of its workers, and its
// steps, in the order Run takes them.
class Walk
{
public:
    // wholeTree: pages are every page of the help tree, which the index page
    // is picked among.
    Walk(heGenerationRun& run, const std::vector<heTextEditorDocument*>& pages, bool wholeTree);
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    // Judges, makes and takes in the pages, in their order.
    bool Run();

private:
    using IncludeCache = std::unique_ptr<gppIncludeCache, void (*)(gppIncludeCache*)>;

    void SetUpSlots();
    void FindSharedOutputs();
    void LookAtFilesNow();
    void JudgeOnEveryCore();
    void SortOutParams();
    void MakeParamsOnEveryCore();
    void SettleVerdicts();
    void SetUpWorkers();
    size_t WorkerOfThisThread();
    void LetGoTaken(size_t w);
    void StartContentsAhead();
    void LeaveJobsToWorkers();
    void MakeAndTake();
    bool Prepare(size_t i);
    void Make(size_t i);
    bool Take(size_t i);
    wxString StepWords(size_t i) const;
    void NoteWhatStoppedWrote();
    bool Finish();

    heGenerationRun& m_run;
    heProject& m_project;
    heKeptGeneration& m_kept;
    const std::vector<heTextEditorDocument*>& m_pages;
    const bool m_wholeTree;
    heTextEditorDocument* const m_index;
    const heProject::PageWalk m_inWalk;   // the project knows the index page meanwhile
    hePageRunSettings m_settings;
    heLedger& m_ledger;
    std::vector<PageSlot> m_slots;
    std::unordered_set<std::string> m_shared;   // keys of outputs more than one page writes
    std::vector<Params> m_params;
    // This thread's include cache, for the pages made when taken; the
    // workers, each with its own copy of the settings and include cache.
    IncludeCache m_mainCache{nullptr, gppDeleteIncludeCache};
    unsigned m_jobs = 1;
    std::vector<std::unique_ptr<hePageRunSettings>> m_own;
    std::vector<IncludeCache> m_caches;
    std::mutex m_handOut;
    std::unordered_map<std::thread::id, size_t> m_workerOf;
    // For each worker, the pages it made, in order, and how many of them it
    // let go; the pages taken in and done with here, which a worker may let go.
    std::vector<std::vector<size_t>> m_madeBy;
    std::vector<size_t> m_letGoBy;
    std::atomic<size_t> m_doneWith{0};
    std::future<std::shared_ptr<heContentsAhead>> m_contents;
    size_t m_total = 0;   // the pages the progress counts, none when it is not shown
    // The outputs of pages prepared but not yet taken, each with the number
    // of those pages that write it.
    std::unordered_map<wxString, size_t, wxStringHash, wxStringEqual> m_inFlight;
    bool m_ok = true;
    bool m_stopped = false;
    size_t m_taken = 0;
};

Walk::Walk(heGenerationRun& run, const std::vector<heTextEditorDocument*>& pages, bool wholeTree)
    : m_run(run),
      m_project(run.Project()),
      m_kept(*run.Kept()),
      m_pages(pages),
      m_wholeTree(wholeTree),
      m_index(wholeTree && pmGetProjectManager() ? PickIndexPage(pages, m_project.GetHelpRootNode())
                                                 : m_project.GetIndexDocument()),
      m_inWalk(m_project, m_index),
      m_settings(m_project, run.Format(), &run),
      m_ledger(run.Ledger())
{
    m_settings.forBook = m_kept.collectBookOutputs && !m_settings.single;
    // A walk over the whole tree fills the room the last one left (see
    // Finish); SetUpSlots makes each slot as new.
    if (m_wholeTree && m_kept.walkRoom)
    {
        m_slots.swap(*std::static_pointer_cast<std::vector<PageSlot>>(m_kept.walkRoom));
        m_kept.walkRoom.reset();
    }
    m_slots.resize(pages.size());
}

bool Walk::Run()
{
    // The contents need nothing the walk finds: they are made from its start.
    StartContentsAhead();
    SetUpSlots();
    FindSharedOutputs();
    if (m_kept.collectBookOutputs)
        m_kept.bookOutputs.outputs.Reserve(m_slots.size());
    if (!m_run.Forced())
        LookAtFilesNow();
    JudgeOnEveryCore();
    SortOutParams();
    MakeParamsOnEveryCore();
    SettleVerdicts();
    SetUpWorkers();
    m_total = m_run.WantsProgress() ? m_slots.size() : 0;
    if (m_jobs > 1)
        LeaveJobsToWorkers();
    MakeAndTake();
    if (m_stopped || m_taken < m_slots.size())
        NoteWhatStoppedWrote();
    return Finish();
}

// Each page's key, neighbours and quick key, made on every core: judging the page asks for them.
void Walk::SetUpSlots()
{
    const std::vector<heTextEditorDocument::Neighbours> neighbours = heNeighboursOf(m_project, m_pages, m_wholeTree);
    const std::vector<uint64_t> quick =
        hePageQuickKeys(m_project, m_settings, m_run.Format(), m_pages, neighbours, m_index);
    // The tree's pages know their names already: not looked up again.
    std::vector<const hePageName*> names;
    const heTreePages* tree = m_wholeTree ? &heTreePagesOf(m_run) : nullptr;
    if (tree && tree->pages == m_pages)
        names = tree->names;
    else
    {
        names.resize(m_pages.size());
        for (size_t i = 0; i < m_pages.size(); ++i)
            names[i] = &heNamesOf(m_run, *m_pages[i]);
    }
    heRunInShares(m_pages.size(), m_run.Jobs(), [&](size_t i) {
        m_slots[i].Restart();
        m_slots[i].page = m_pages[i];
        m_slots[i].key = names[i]->key;
        m_slots[i].entry = m_ledger.Find(m_slots[i].key);
        m_slots[i].neighbours = neighbours[i];
        m_slots[i].quick = quick[i];
    });
}

// Outputs more than one page writes: their shared ledger entry tells of the last made, so each is made in turn.
void Walk::FindSharedOutputs()
{
    m_shared = SharedKeys(m_slots);
}

// The ledger's files and changed macro headers looked at once, so that judging each page only compares.
void Walk::LookAtFilesNow()
{
    // On every core: sources, outputs and what their preprocessing read.
    if (heFileLooks* looks = m_run.Looks())
        looks->Catch();
    if (m_wholeTree)
        m_ledger.LookNow(m_run.Jobs(), m_run.Looks());
    else
    {
        std::vector<const heLedgerEntry*> entries;
        for (const PageSlot& slot : m_slots)
            if (const heLedgerEntry* entry = slot.entry)
                entries.push_back(entry);
        m_ledger.LookNow(m_run.Jobs(), m_run.Looks(), &entries);
    }
    LookAtMacrosNow(m_run, m_settings, m_slots);
}

// Each page judged on every core where its params need not be made; the others are left to make them first.
void Walk::JudgeOnEveryCore()
{
    // Params are needed where the settings, the page or a page its
    // definitions name changed since the ledger's entry.
    m_params.assign(m_slots.size(), Params::NotNeeded);
    heRunInShares(m_slots.size(), m_run.Jobs(), [this](size_t i) {
        PageSlot& slot = m_slots[i];
        if (m_run.Forced())
        {
            slot.verdict.remake = heRemake::Forced;
            return;
        }
        const heLedgerEntry* entry = slot.entry;
        if (slot.page->IsModified())
            slot.verdict.remake = heRemake::InMemory;
        else if (m_shared.count(slot.key))
            slot.verdict.remake = heRemake::Shared;
        else if (entry && entry->quick == slot.quick)
            slot.verdict = m_ledger.Judge(entry, entry->params);
        else if (entry)
            m_params[i] = Params::MadeHere;
        else
            slot.verdict.remake = heRemake::NoEntry;
    });
}

// Where each page still needing params makes them, none for a page made from text the project holds.
void Walk::SortOutParams()
{
    for (size_t i = 0; i < m_slots.size(); ++i)
    {
        PageSlot& slot = m_slots[i];
        // Text the project holds is made from memory, params or not.
        if (slot.verdict.remake != heRemake::InMemory && m_project.FindStoredContent(slot.page->GetFilename()))
        {
            slot.verdict.remake = heRemake::InMemory;
            m_params[i] = Params::NotNeeded;
        }
        // The job is made for its params, and kept for the make when the
        // page is not current: on every core where the page's text is its
        // file, here for the others.
        if (m_params[i] != Params::NotNeeded && hePageJobOnWorker(m_project, *slot.page))
            m_params[i] = Params::MadeOnEveryCore;
    }
}

// Jobs of pages whose text is their file, made on every core for their params and judged by them.
void Walk::MakeParamsOnEveryCore()
{
    // Mostly there are none: the cores are not woken for nothing.
    if (std::find(m_params.begin(), m_params.end(), Params::MadeOnEveryCore) == m_params.end())
        return;
    // Each thread borrows a copy of the settings: no string is shared
    // between threads.
    SettingsCopies copies(m_settings);
    heRunInShares(m_slots.size(), m_run.Jobs(), [&](size_t i) {
        if (m_params[i] != Params::MadeOnEveryCore)
            return;
        PageSlot& slot = m_slots[i];
        const SettingsCopies::Lease mine(copies);
        hePreparePageJob(m_run, *mine, *slot.page, slot.neighbours, slot.Job(), true);
        slot.verdict = m_ledger.Judge(slot.entry, slot.Job().params);
    });
}

// The other jobs made here and judged, then each verdict settled in page order and told to the run.
void Walk::SettleVerdicts()
{
    for (size_t i = 0; i < m_slots.size(); ++i)
    {
        PageSlot& slot = m_slots[i];
        if (m_params[i] == Params::MadeHere)
        {
            hePreparePageJob(m_run, m_settings, *slot.page, slot.neighbours, slot.Job());
            slot.verdict = m_ledger.Judge(slot.entry, slot.Job().params);
        }
        if (m_params[i] != Params::NotNeeded && slot.verdict.Current())
        {
            // Current with its key as it is now: known so for the next walk.
            if (heLedgerEntry* entry = slot.entry)
                entry->quick = slot.quick;
            slot.LetGo();
        }
        else if (m_params[i] == Params::MadeOnEveryCore && slot.Job().failure.empty())
        {
            if (heOutputKeeper* keeper = m_run.Keeper())
                slot.Job().keep = keeper->Wants(slot.Job().output);
        }
        slot.make = !slot.verdict.Current();
        if (!slot.make && slot.verdict.renewMacros)
            if (heLedgerEntry* entry = slot.entry)
                m_ledger.RenewMacros(*entry);
        m_run.Judged(slot.key, slot.verdict);
    }
}

// The workers, each with its own copy of the settings and include cache, so that they share nothing.
void Walk::SetUpWorkers()
{
    m_mainCache.reset(gppNewIncludeCache());
    const size_t toMake =
        size_t(std::count_if(m_slots.begin(), m_slots.end(), [](const PageSlot& slot) { return slot.make; }));
    // One or two pages to make (a page edited in a loaded project) are made
    // here: starting the workers would cost more than the pages.
    m_jobs = toMake <= 2 ? 1 : m_run.Jobs();
    for (unsigned w = 0; w < m_jobs; ++w)
    {
        m_own.push_back(std::make_unique<hePageRunSettings>(m_settings));
        // The folders its pages lie in are resolved once, not for every file.
        m_own.back()->folder.RememberFolders();
        m_caches.emplace_back(gppNewIncludeCache(), gppDeleteIncludeCache);
    }
    m_madeBy.resize(m_jobs);
    m_letGoBy.assign(m_jobs, 0);
}

// The calling thread's worker, named at its first call: which settings copy and include cache are its own.
size_t Walk::WorkerOfThisThread()
{
    std::lock_guard<std::mutex> lock(m_handOut);
    const auto found = m_workerOf.find(std::this_thread::get_id());
    if (found != m_workerOf.end())
        return found->second;
    const size_t next = m_workerOf.size() % m_jobs;
    m_workerOf.emplace(std::this_thread::get_id(), next);
    return next;
}

// What pages worker w made and this thread took in and is done with, let go
// by w: their memory is mostly w's own, and freeing it here would wait on
// w's allocator, which a busy machine may have descheduled meanwhile.
void Walk::LetGoTaken(size_t w)
{
    const std::vector<size_t>& made = m_madeBy[w];
    size_t& letGo = m_letGoBy[w];
    const size_t doneWith = m_doneWith.load(std::memory_order_acquire);
    for (; letGo < made.size() && made[letGo] < doneWith; ++letGo)
        m_slots[made[letGo]].LetGo();
}

// A full book rebuild, or one after the tree changed, makes the contents entries meanwhile on a thread of their own.
void Walk::StartContentsAhead()
{
    m_kept.contentsAhead.reset();
    m_kept.contentsComing = {};
    m_kept.contentsFile.reset();
    heProject& project = m_project;
    if (!(m_run.Forced() || m_kept.contentsWanted) || !m_kept.collectBookOutputs || m_run.Jobs() < 2 || !m_wholeTree)
        return;
    // The file is made whole and compressed for the book here too, while
    // the main thread makes the project file: the contents of a large book
    // take as long to compress as the project file to make.
    auto file = std::make_shared<heKeptGeneration::ContentsFile>();
    m_kept.contentsFile = file;
    m_contents = std::async(std::launch::async, [&project, file] {
        std::shared_ptr<heContentsAhead> ahead = project.MakeContentsAhead();
        if (!ahead || !project.HHCBytesAhead(ahead->code, ahead->topics, ahead->ids, *ahead, file->path, file->bytes))
            return ahead;
        auto zipped = std::make_shared<heZipData>();
        if (heZipCompress(file->bytes.data(), file->bytes.size(), *zipped))
            file->zipped = std::move(zipped);
        return ahead;
    });
}

// Jobs still to make of pages whose text is their file are left to the workers; only their outputs are needed here.
void Walk::LeaveJobsToWorkers()
{
    heRunInShares(m_slots.size(), m_run.Jobs(), [this](size_t i) {
        PageSlot& slot = m_slots[i];
        if (slot.make && !slot.HasJob() && hePageJobOnWorker(m_project, *slot.page))
        {
            slot.workerOutput = slot.page->GetOutputHtmlFilename();
            slot.jobOnWorker = !slot.workerOutput.empty();
        }
    });
}

// Pages made on the workers and taken in here in page order: what a writer sees is the same with any number of them.
void Walk::MakeAndTake()
{
    // Each page made adds its source and output to the ledger's files, and
    // its output again as the book reads it.
    const size_t making =
        size_t(std::count_if(m_slots.begin(), m_slots.end(), [](const PageSlot& slot) { return slot.make; }));
    m_ledger.ReserveFiles(making * (m_kept.collectBookOutputs ? 2 : 1), making);
    heRunInOrder(
        m_slots.size(), m_jobs, size_t(m_jobs) * 128, [this](size_t i) { return Prepare(i); },
        [this](size_t i) { Make(i); }, [this](size_t i) { return Take(i); });
}

// Here, ahead of the workers: the page's job unless a worker makes it; false when no worker makes the page.
bool Walk::Prepare(size_t i)
{
    PageSlot& slot = m_slots[i];
    if (!slot.make)
        return false;
    if (slot.jobOnWorker)
    {
        slot.Job().output = slot.workerOutput;
        if (heOutputKeeper* keeper = m_run.Keeper())
            slot.Job().keep = keeper->Wants(slot.Job().output);
    }
    else if (!slot.HasJob())
        hePreparePageJob(m_run, m_settings, *slot.page, slot.neighbours, slot.Job());
    if (!slot.Job().failure.empty())
        return false;
    // A later page that writes an output of one in flight is made once that
    // one is taken, so that its output is the one left, as when the pages
    // are made in turn.
    if (m_inFlight[slot.Job().output]++ > 0)
    {
        // Made when taken, from a job made here.
        if (slot.jobOnWorker)
        {
            slot.jobOnWorker = false;
            const bool keep = slot.Job().keep;
            hePreparePageJob(m_run, m_settings, *slot.page, slot.neighbours, slot.Job(), true);
            slot.Job().keep = keep;
        }
        slot.onThisThread = true;
        return false;
    }
    return true;
}

// On a worker: the job when left to it, the output, and its ledger entry packed so that taking it costs little.
void Walk::Make(size_t i)
{
    const size_t w = WorkerOfThisThread();
    LetGoTaken(w);
    PageSlot& slot = m_slots[i];
    slot.madeOnWorker = true;
    m_madeBy[w].push_back(i);
    if (slot.jobOnWorker)
    {
        const bool keep = slot.Job().keep;
        hePreparePageJob(m_run, *m_own[w], *slot.page, slot.neighbours, slot.Job(), true);
        slot.Job().keep = keep;
        if (!slot.Job().failure.empty())
            return;
    }
    slot.Result() = heMakePageOutput(*m_own[w], slot.Job(), m_caches[w].get());
    hePackPageResult(m_run, slot.Job(), slot.Result(), slot.Packed());
}

// Here, in page order: progress told, then a page passed over or taken in (made now if left here); false once stopped.
bool Walk::Take(size_t i)
{
    PageSlot& slot = m_slots[i];
    m_taken = i + 1;
    if (!m_run.Step(i, m_total, [this, i] { return StepWords(i); }))
        m_stopped = true;
    if (!slot.make)
    {
        if (m_stopped)
            return false;
        PassOver(m_run, slot, slot.entry);
        m_doneWith.store(i + 1, std::memory_order_release);
        return true;
    }
    if (slot.onThisThread || !slot.Job().failure.empty())
    {
        if (heOutputKeeper* keeper = m_run.Keeper())
            slot.Job().keep = keeper->Wants(slot.Job().output);
        slot.Result() = heMakePageOutput(m_settings, slot.Job(), m_mainCache.get());
    }
    if (!slot.Job().output.empty())
    {
        const auto found = m_inFlight.find(slot.Job().output);
        if (found != m_inFlight.end() && --found->second == 0)
            m_inFlight.erase(found);
    }
    if (m_stopped)
        return false;
    m_ok = ApplyResult(m_run, slot) && m_ok;
    // What the job held is let go once taken, by the worker that made it.
    if (!slot.madeOnWorker)
        slot.LetGo();
    m_doneWith.store(i + 1, std::memory_order_release);
    return true;
}

// The progress's words for page i, made only when shown.
wxString Walk::StepWords(size_t i) const
{
    return wxString::Format(_("Page %zu of %zu: %s"), i + 1, m_total, m_slots[i].page->GetName());
}

// Once stopped, what the workers still wrote is only noted for Cancel to put back; the ledger learns nothing of it.
void Walk::NoteWhatStoppedWrote()
{
    for (size_t i = m_taken ? m_taken - 1 : 0; i < m_slots.size(); ++i)
    {
        PageSlot& slot = m_slots[i];
        if (!slot.work)
            continue;
        if (slot.Job().keep && slot.Result().written)
            if (heOutputKeeper* keeper = m_run.Keeper())
                keeper->NoteWritten(slot.Job().output, std::move(slot.Result().kept));
        if (slot.Result().written)
            m_ledger.Remove(slot.key);
    }
    m_stopped = true;
}

// The contents made ahead kept when all went well, and the slots freed on the side by a run that keeps nothing.
bool Walk::Finish()
{
    // Taken when the contents are written, which need not wait for them here.
    if (m_contents.valid())
    {
        if (m_ok && !m_stopped)
            m_kept.contentsComing = m_contents.share();
        else
            m_contents.wait();
    }
    // The steps after the pages need none of what the walk knew of them.
    if (!m_run.KeepsForNext())
        m_kept.LetGo(std::make_shared<std::vector<PageSlot>>(std::move(m_slots)));
    // Their room is kept for the next walk over the tree, once every job
    // was taken in and let go.
    else if (m_wholeTree && !m_stopped && m_taken == m_slots.size())
        m_kept.walkRoom = std::make_shared<std::vector<PageSlot>>(std::move(m_slots));
    return m_ok && !m_stopped && !m_run.Cancelled();
}

// Judges, makes and takes in the pages given, in their order. wholeTree: they
// are every page of the help tree, which the index page is picked among.
bool UpdatePages(heGenerationRun& run, const std::vector<heTextEditorDocument*>& pages, bool wholeTree)
{
    Walk walk(run, pages, wholeTree);
    return walk.Run();
}
} // namespace

bool heUpdatePages(heGenerationRun& run, pmDocument* doc)
{
    heProject& project = run.Project();
    heKeptGeneration& kept = *run.Kept();
    pmDocument* root = project.GetHelpRootNode() ? project.GetHelpRootNode() : project.GetProjectRootNode();
    if (!doc)
        doc = root;
    if (!doc)
        return true;
    const bool justMade = !run.Forced() && kept.pagesJustMadeFormat == run.Format() && doc == root;
    kept.pagesJustMadeFormat = -1;
    if (justMade)
        return true;
    if (run.Cancelled())
        return false;
    // The whole tree as the steps after the walk find it, found once.
    if (doc == root)
    {
        const std::vector<heTextEditorDocument*> pages = heTreePagesOf(run).pages;
        return UpdatePages(run, pages, true);
    }
    return UpdatePages(run, heQuickPagesOf(project, doc), false);
}

bool heMakePageNow(heTextEditorDocument& page, std::vector<heReportItem>* said, bool force, bool* current)
{
    heProject* project = page.GetHelpProject();
    if (!project)
        return false;
    heGenerationRun run(*project, project->GetCurrentHelpFormat(),
                        heProject::KeepsForNextRun() ? &heKeptFor(*project) : nullptr);
    run.SetJobs(1);
    run.SetForced(force);
    if (current)
    {
        *current = false;
        run.SetListener([current](const std::string&, const heVerdict& verdict) { *current = verdict.Current(); });
    }
    std::vector<heReportItem> items;
    run.SetSink([&items](const heReportItem& item) { items.push_back(item); });
    const bool made = UpdatePages(run, {&page}, false);
    if (said)
        *said = std::move(items);
    return made;
}
