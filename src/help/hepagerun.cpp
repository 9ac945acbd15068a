// Making page outputs, on as many threads as asked: the work of one page
// that needs no document, and the run that hands it to workers and applies
// the results in page order.

#include "help/hepagerun.h"

#include "framework/pmencoding.h"
#include "framework/pmproject.h"
#include "framework/pmsafesave.h"
#include "gpp/gpp.h"
#include "help/hegenstate.h"
#include "help/hefilelooks.h"
#include "help/heids.h"
#include "help/heimport_page.h"
#include "help/heoutputkeeper.h"
#include "help/heprogress.h"
#include "help/heproject.h"
#include "help/hequickpages.h"
#include "help/hezipbook.h"
#include "help/macrodb.h"
#include "help/texteditor.h"

#include <wx/strconv.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace
{
bool FileTime(const wxString& path, timespec& when)
{
    struct stat st;
    if (stat(path.fn_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    when = st.st_mtim;
    return true;
}

heFileStamp StampOf(const struct stat& st)
{
    heFileStamp stamp;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modified = st.st_mtim;
    stamp.changed = st.st_ctim;
    return stamp;
}

bool IsEarlier(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// The line after the frame's include of the macro header. What the header
// writes (the blank lines between its definitions) comes before it in the
// output and is not part of the page: a page begins with what its source
// begins with. Control characters, which no page holds and no macro is
// named by, and no line feed of its own, which the engine writes on.
const char kAfterMacroHeader[] = "\x01\x1F\x02\x1E\x03\x1D\n";

// The output without what the frame's include of the macro header wrote.
void DropMacroHeaderOutput(std::string& output)
{
    const size_t mark = output.find(kAfterMacroHeader);
    if (mark != std::string::npos)
        output.erase(0, mark + sizeof kAfterMacroHeader - 1);
}

int CountLineFeeds(const wxString& text)
{
    return int(std::count(text.begin(), text.end(), wxUniChar('\n')));
}

// Line number line (from 1) of text, without its line feed.
wxString LineOf(const wxString& text, int line)
{
    size_t start = 0;
    for (int i = 1; i < line && start != wxString::npos; ++i)
    {
        start = text.find(wxT('\n'), start);
        if (start != wxString::npos)
            ++start;
    }
    if (start == wxString::npos)
        return wxString();
    const size_t end = text.find(wxT('\n'), start);
    return text.substr(start, end == wxString::npos ? wxString::npos : end - start);
}

// The engine's words for a missing include, with the name the line gives.
wxString MissingIncludeText(const wxString& line, const wxString& engineText)
{
    const int at = line.Find(wxT("#include"));
    if (at == wxNOT_FOUND)
        return engineText;
    wxString name = line.Mid(size_t(at) + 8);
    name.Trim(true).Trim(false);
    if (name.empty())
        return engineText;
    return wxString::Format(_("#include %s: the file was not found"), name);
}

wxString SystemReason(int error)
{
    return wxSysErrorMsgStr(error ? error : EIO);
}

// The lines before the project's page header in the engine's input.
const int kFrameLines = 2;

// What the preprocessor said while making the output from input, whose lines
// bodyFirst to bodyLast hold the page body and whose footer starts at line
// footerFirst, in the lines of the page source.
std::vector<heReportItem> ReportOf(const std::vector<hePreprocessMessage>& messages, const wxString& input,
                                   const wxString& inputName, const wxString& source, const wxString& folder,
                                   int bodyFirst, int bodyLast, int footerFirst)
{
    std::vector<heReportItem> items;
    items.reserve(messages.size());
    for (const hePreprocessMessage& m : messages)
    {
        heReportItem item;
        item.level = m.error ? heReportLevel::Error : heReportLevel::Warning;
        item.page = source;
        wxString text = m.text;
        if (m.file == inputName)
        {
            if (m.text == wxT("Requested include file not found"))
                text = MissingIncludeText(LineOf(input, m.line), m.text);
            if (m.line >= bodyFirst && m.line <= bodyLast)
                item.line = m.line - bodyFirst + 1;
            else if (m.line <= kFrameLines)
                text = wxString::Format(_("the line that includes macros.h: %s"), text);
            else if (m.line < bodyFirst)
                text = wxString::Format(_("page header, line %d: %s"), m.line - kFrameLines, text);
            else
                text = wxString::Format(_("page footer, line %d: %s"), m.line - footerFirst + 1, text);
        }
        else
        {
            // In a file the page includes (the macro header, most often).
            wxString file = m.file;
            if (!folder.empty() && file.StartsWith(folder))
                file = file.Mid(folder.length());
            text = wxString::Format(wxT("%s:%d: %s"), file, m.line, text);
        }
        item.text = text;
        items.push_back(item);
    }
    return items;
}

// The links of output bytes, read as the book would read the file, which
// passes over huge ones.
void NoteLinks(const std::string& bytes, hePageResult& result)
{
    if (bytes.size() <= heMaxScannedFileBytes)
        heFindPageLinks(heDecodeHtmlBytes(bytes, FileUtilities::FindHtmlEncodingInBytes(bytes), wxString()),
                        result.links, result.pageLinks);
    result.links.shrink_to_fit();
    result.pageLinks.shrink_to_fit();
    result.linksKnown = true;
}

bool Write(const hePageJob& job, const std::string& bytes, bool outputMissing, hePageResult& result)
{
    const pmWriteResult written = pmWriteGeneratedFile(job.output, bytes.data(), bytes.size(),
                                                       job.keep ? &result.kept : nullptr, outputMissing);
    if (written != pmWRITE_DONE)
    {
        result.reason = SystemReason(errno);
        return false;
    }
    result.written = true;
    return true;
}

// Notes the stamps of the source and of the output just written, so that a
// later run can tell neither changed.
void NoteWrittenStamps(const hePageJob& job, bool sourceThere, const struct stat& sourceStat,
                       hePageResult& result)
{
    result.stampsKnown = sourceThere && heFileStampOf(job.output, false, result.outputStamp);
    if (result.stampsKnown)
        result.sourceStamp = StampOf(sourceStat);
}

// The output as the book will hold it, compressed here on the worker so
// that the book need neither read it back nor compress it on one thread.
void CompressForBook(const hePageRunSettings& run, const std::string& bytes, hePageResult& result)
{
    if (!run.forBook)
        return;
    auto data = std::make_shared<heZipData>();
    if (heZipCompress(bytes.data(), bytes.size(), *data))
        result.bookData = std::move(data);
}

size_t HashOf(const std::string& bytes)
{
    return heHashMore(heHashStart, bytes.data(), bytes.size());
}

void NoteSourceRead(const std::string& bytes, hePageResult& result)
{
    result.sourceHashKnown = true;
    result.sourceHash = HashOf(bytes);
}

hePageResult Failure(hePageResult& result, const wxString& reason)
{
    result.outcome = hePageResult::Failed;
    result.reason = reason;
    return std::move(result);
}

// The made text framed as a whole document (unless one file holds every
// page), written, and noted for the next run and the book.
hePageResult Finish(const hePageRunSettings& run, const hePageJob& job, std::string& text, bool sourceThere,
                    const struct stat& sourceStat, bool outputMissing, hePageResult& result)
{
    if (!run.single)
        text = heWholeHtmlDocument(text, job.title, run.charset);
    if (!Write(job, text, outputMissing, result))
        return Failure(result, result.reason);
    NoteWrittenStamps(job, sourceThere, sourceStat, result);
    NoteLinks(text, result);
    CompressForBook(run, text, result);
    result.outcome = hePageResult::Made;
    return std::move(result);
}
} // namespace

bool heFileStampOf(const wxString& path, bool followLinks, heFileStamp& stamp)
{
    return heFileStampAt(path.fn_str(), followLinks, stamp);
}

bool heFileStampAt(const char* path, bool followLinks, heFileStamp& stamp)
{
    struct stat st;
    if ((followLinks ? stat(path, &st) : lstat(path, &st)) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp = StampOf(st);
    return true;
}

bool heFileStampIn(int folder, const char* path, bool followLinks, heFileStamp& stamp)
{
    struct stat st;
    if (fstatat(folder, path, &st, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp = StampOf(st);
    return true;
}

bool heFileStampLooked(heFileLooks& looks, const char* path, bool followLinks, heFileStamp& stamp)
{
    struct stat st;
    if (looks.Look(path, followLinks, st) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp = StampOf(st);
    return true;
}

heWalkFolder::heWalkFolder(const wxString& folderPrefix) : key(heHashMore(heHashStart, folderPrefix))
{
    const wxCharBuffer bytes = folderPrefix.fn_str();
    prefix.assign(bytes.data(), bytes.length());
    // Names looked up from the folder held open, not from the root: each
    // look costs less.
    if (!prefix.empty())
        fd = open(prefix.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

heWalkFolder::~heWalkFolder()
{
    if (fd >= 0)
        close(fd);
}

hePageRunSettings::hePageRunSettings(heProject& project)
    : folder(project.GetProjectFolder()),
      folderPrefix(project.GetProjectFolder() + wxT("/")),
      usePreprocessor(project.GetUsePreprocessor())
{
    const int format = project.GetCurrentHelpFormat();
    single = format == heFORMAT_SINGLE_HTML || format == heFORMAT_PEGHELP;
    encoding = project.GetEffectiveHTMLEncoding();
    charset = wxCSConv(encoding).IsOk() ? encoding : wxString(wxT("utf-8"));
    if (project.GetUsePageHeaderFooter())
    {
        header = heConvertEntities(single ? project.GetPageHeaderSinglePage() : project.GetPageHeader(), false);
        footer = heConvertEntities(single ? project.GetPageFooterSinglePage() : project.GetPageFooter(), false);
    }
    if (usePreprocessor)
        preprocess = std::make_shared<const hePreprocessSetup>(project.GetProjectFolder(),
                                                                project.GetUsablePreprocessorOptions(),
                                                                project.GetQuoteSymbol(),
                                                                project.GetUseCStyleComments());
    forBook = project.GetCollectBookOutputs() && !single;
    for (int framed = 0; framed < 2; ++framed)
    {
        std::vector<wxString>& tail = inputsKeyTail[framed];
        tail.push_back(wxString::Format(wxT("%d %d %d"), single, framed == 1, project.GetUseCStyleComments()));
        if (framed)
        {
            tail.push_back(single ? project.GetPageHeaderSinglePage() : project.GetPageHeader());
            tail.push_back(single ? project.GetPageFooterSinglePage() : project.GetPageFooter());
        }
        tail.push_back(project.GetCustomPreprocessorOptions());
        tail.push_back(project.GetQuoteSymbol());
        tail.push_back(project.GetEffectiveHTMLEncoding());
    }
    macroHeaderKnown = FileTime(project.GetMacroHeaderFilename(), macroHeaderTime);
    projectTimeKnown = FileTime(project.GetFilename(), projectTime);
}

hePageRunSettings::hePageRunSettings(const wxString& projectFolder)
    : folder(projectFolder), folderPrefix(projectFolder + wxT("/"))
{
}

hePageResult heMakePageOutput(const hePageRunSettings& run, const hePageJob& job, gppIncludeCache* cache)
{
    hePageResult result;
    if (!job.failure.empty())
        return Failure(result, job.failure);
    // The source and the output are each looked at once: this runs for every
    // page of a project.
    struct stat sourceStat, outputStat, outputLink {};
    const wxCharBuffer sourceName = job.source.fn_str();
    const bool sourceThere =
        (run.looks ? run.looks->Look(sourceName, true, sourceStat) : stat(sourceName, &sourceStat)) == 0 &&
        S_ISREG(sourceStat.st_mode);
    if (!sourceThere && !job.unsaved)
        return Failure(result, wxString::Format(_("its source %s is missing"), job.source));
    // A page source that is a link to a file elsewhere is not read: the
    // project may come from someone else, the file beside it from the writer.
    if (sourceThere && !run.folder.Holds(job.source))
        return Failure(result, wxString::Format(_("its source %s lies outside the project folder"), job.source));
    // An output that is a link is never up to date: it is made again, which
    // puts a file of its own in the link's place. Only a link needs a second look.
    const wxCharBuffer outputName = job.output.fn_str();
    // Looked at anew: an earlier page of this run may have written it.
    const bool looked = lstat(outputName, &outputLink) == 0;
    // Nor is an output written through a link to a folder elsewhere.
    if (!pmProject::AllowsWritePath(job.output, run.folder, looked ? &outputLink : nullptr))
        return Failure(result, wxString::Format(_("its output %s lies outside the project folder once links "
                                                  "are followed"),
                                                job.output));
    const bool outputLinked = looked && S_ISLNK(outputLink.st_mode);
    bool outputThere = looked;
    outputStat = outputLink;
    if (outputLinked)
        outputThere = stat(outputName, &outputStat) == 0;
    // The same file under two names (a link, "./" in the name) is the same file.
    if (job.source == job.output || (outputThere && sourceThere && outputStat.st_dev == sourceStat.st_dev &&
                                     outputStat.st_ino == sourceStat.st_ino))
        return Failure(result, _("the output would replace the page's own source"));

    // A source whose stamp changed since its output was known current was
    // written again, whatever its time says (one rewritten with its time
    // put back). An output edited by hand is judged by its time, as always.
    bool sourceHolds = !job.stampsKnown || !job.sourceHashKnown;
    if (!sourceHolds && sourceThere && StampOf(sourceStat) == job.sourceStamp)
        sourceHolds = true;
    else if (!sourceHolds && sourceThere)
    {
        std::string bytes;
        sourceHolds = pmReadFileBytes(job.source, bytes) && HashOf(bytes) == job.sourceHash;
    }
    if (sourceHolds && job.sourceHashKnown)
    {
        result.sourceHashKnown = true;
        result.sourceHash = job.sourceHash;
    }
    if (job.mayBeCurrent && sourceHolds && !job.unsaved && outputThere && !outputLinked &&
        S_ISREG(outputStat.st_mode) &&
        !IsEarlier(outputStat.st_mtim, sourceStat.st_mtim) &&
        (!run.macroHeaderKnown || !IsEarlier(outputStat.st_mtim, run.macroHeaderTime)))
    {
        // The key tells an output made with the preprocessor turned the other
        // way too. One whose inputs are not known and older than the project
        // file may predate a move, a rename, new page settings or the
        // preprocessor turned on or off.
        const bool current = job.inputsKnown
                                 ? job.inputsKey == job.inputsKeyMade
                                 : !(run.projectTimeKnown && IsEarlier(outputStat.st_mtim, run.projectTime));
        result.adoptKey = current && !job.inputsKnown;
        if (current)
        {
            // The book and the reference check need the output's links: read
            // here, on a worker, rather than twice on the main thread.
            std::string bytes;
            if (job.wantLinks && pmReadFileBytes(job.output, bytes))
                NoteLinks(bytes, result);
            result.stampsKnown = true;
            result.sourceStamp = StampOf(sourceStat);
            result.outputStamp = StampOf(outputStat);
            result.outcome = hePageResult::Current;
            return result;
        }
    }

    if (!run.usePreprocessor)
    {
        // The source as the project has it, put in place in one step.
        std::string copy;
        if (job.hasBytes)
            copy = job.bytes;
        else if (!pmReadFileBytes(job.source, copy))
            return Failure(result, wxString::Format(_("its source %s cannot be read"), job.source));
        else
            NoteSourceRead(copy, result);
        result.reportKnown = true;
        return Finish(run, job, copy, sourceThere, sourceStat, !looked, result);
    }

    wxString body;
    if (job.hasText)
        body = job.text;
    else
    {
        // Read as the page would load it; without the body the old output
        // is better than an empty one, but the page was not made.
        std::string bytes;
        bool read = true;
        if (job.hasBytes)
            bytes = job.bytes;
        else if (sourceThere)
        {
            read = pmReadFileBytes(job.source, bytes);
            if (read)
                NoteSourceRead(bytes, result);
        }
        if (!read)
            result.errors.push_back(wxString::Format(_("Could not read %s."), job.source));
        else if (!heDecodePageSource(bytes, job.sourceEncoding, body))
            result.errors.push_back(wxString::Format(_("%s could not be loaded using the specified encoding, %s."),
                                                     job.source, job.sourceEncoding));
        if (!result.errors.empty())
            return Failure(result, wxString::Format(_("its source %s cannot be read"), job.source));
    }

    wxString text = wxT("#include \"macros.h\"\n") + wxString::FromAscii(kAfterMacroHeader);
    if (job.frame)
        text += run.header;
    // Where the body lies among the preprocessor's lines, so that what it
    // says is told in the lines of the page source.
    const int linesBefore = CountLineFeeds(text);
    const int bodyFirst = 1 + linesBefore;
    const int bodyFeeds = CountLineFeeds(body);
    const bool bodyEndsLine = !body.empty() && body.Last() == wxT('\n');
    const int bodyLast = bodyFirst + bodyFeeds - (bodyEndsLine ? 1 : 0);
    const int footerFirst = bodyEndsLine ? bodyLast + 1 : bodyLast;
    text += heConvertEntities(body, false);
    const int pageLines = bodyFeeds + 1;
    if (job.frame)
        text += run.footer;
    wxString().swap(body);

    // What the encoding cannot hold (the entities leave little) becomes a
    // character reference; an encoding the toolkit does not know, UTF-8.
    const std::string bytes = heEncodeWithReferences(text, run.encoding);

    // The text goes to the engine in memory, read as if it were the output
    // file (so includes are looked for beside it), and the result is put in
    // place whole: the previous output stays until the new one is complete.
    wxString reason;
    std::string output;
    std::vector<hePreprocessMessage> messages;
    int line = 0;
    const bool made =
        run.preprocess->Run(bytes, job.engineName, output, job.defines, &messages, &reason, cache, &line);
    result.report =
        ReportOf(messages, text, job.output, job.source, run.folderPrefix, bodyFirst, bodyLast, footerFirst);
    result.reportKnown = true;
    if (!made)
    {
        // A fault on a line of the page itself is told with that line.
        const int pageLine = line - linesBefore;
        if (pageLine > 0 && pageLine <= pageLines)
            reason = wxString::Format(_("line %d: %s"), pageLine, reason);
        return Failure(result, reason);
    }
    DropMacroHeaderOutput(output);
    return Finish(run, job, output, sourceThere, sourceStat, !looked, result);
}

namespace
{
std::atomic<unsigned> s_jobs{0};

// Calls work(i) for every i below count on jobs threads, each taking the
// next few items from a common counter: a thread that starts late (the
// machine is busy, a wake-up is slow) leaves its items to those running
// rather than holding back the whole pass with a fixed share.
template <class Work>
void RunInTurns(size_t count, unsigned jobs, Work work)
{
    // Few enough items that no thread is left with much at the end, enough
    // that the counter is not fought over for each.
    constexpr size_t chunk = 16;
    std::atomic<size_t> next{0};
    heRunInShares(count, jobs, [&](size_t) {
        // Called once for each item of the thread's share; once the items
        // are taken, only a read.
        if (next.load(std::memory_order_relaxed) >= count)
            return;
        for (size_t from = next.fetch_add(chunk, std::memory_order_relaxed); from < count;
             from = next.fetch_add(chunk, std::memory_order_relaxed))
        {
            const size_t to = std::min(count, from + chunk);
            for (size_t i = from; i < to; ++i)
                work(i);
        }
    });
}

void NoteForBook(heProject& project, const hePageJob& job, hePageResult& result)
{
    if (job.output.empty())
        return;
    project.NoteBookOutput(job.output, std::move(result.bookData), result.outcome == hePageResult::Current);
}

// A page passed over as known current: its report told again in its turn,
// its output noted for the book under the name the walk made.
class PassOver
{
public:
    PassOver() { m_current.outcome = hePageResult::Current; }

    // The same empty job and result for every page: a page passed over
    // leaves both as they are, and most pages of a loaded project are.
    bool operator()(heProject& project, heTextEditorDocument& page)
    {
        const bool ok = page.ApplyOutputResult(m_job, m_current, false);
        project.NoteBookOutput(page.GetWalkOutputName(), nullptr, true);
        return ok;
    }

private:
    const hePageJob m_job;
    hePageResult m_current;
};

// A few workers taking jobs in page order from one queue; the results are
// picked up in the same order by the thread that made the jobs.
class WorkerPool
{
public:
    struct Slot
    {
        hePageJob job;
        hePageResult result;
        bool ready = false;
        bool passedOver = false;   // known current: no job
    };

    WorkerPool(const hePageRunSettings& settings, unsigned count)
    {
        m_threads.reserve(count);
        for (unsigned i = 0; i < count; ++i)
        {
            // Each worker its own copy of the settings, made here, before it runs.
            auto own = std::make_shared<hePageRunSettings>(settings);
            m_threads.emplace_back([this, own] { Work(*own); });
        }
    }

    ~WorkerPool()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Hands the slots over at once: one wake-up for the lot rather than one
    // for each page, which for pages that are up to date costs more than
    // the page itself.
    void Push(std::vector<Slot*>& slots)
    {
        if (slots.empty())
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.insert(m_queue.end(), slots.begin(), slots.end());
        }
        if (slots.size() == 1)
            m_wake.notify_one();
        else
            m_wake.notify_all();
        slots.clear();
    }

    void WaitFor(Slot* slot)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_awaited = slot;
        m_done.wait(lock, [slot] { return slot->ready; });
        m_awaited = nullptr;
    }

private:
    void Work(const hePageRunSettings& settings)
    {
        std::unique_ptr<gppIncludeCache, void (*)(gppIncludeCache*)> cache(gppNewIncludeCache(),
                                                                            gppDeleteIncludeCache);
        for (;;)
        {
            Slot* slot;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
                if (m_queue.empty())
                    return;
                slot = m_queue.front();
                m_queue.pop_front();
            }
            hePageResult result = heMakePageOutput(settings, slot->job, cache.get());
            bool awaited;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                slot->result = std::move(result);
                slot->ready = true;
                awaited = slot == m_awaited;
            }
            // Only the page the main thread waits for wakes it, not every page.
            if (awaited)
                m_done.notify_one();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::deque<Slot*> m_queue;
    std::vector<std::thread> m_threads;
    Slot* m_awaited = nullptr;   // the one the main thread waits for
    bool m_stop = false;
};
} // namespace

unsigned heGenerationJobs()
{
    const unsigned set = s_jobs.load();
    if (set)
        return set;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores ? cores : 1;
}

void heSetGenerationJobs(unsigned jobs)
{
    s_jobs.store(jobs);
}

bool heMakePageOutputs(heProject& project, const std::vector<heTextEditorDocument*>& pages, bool force,
                       unsigned jobs)
{
    hePageRunSettings settings(project);
    // Every worker's copy remembers the folders its pages lie in.
    settings.folder.RememberFolders();
    settings.projectKey = heTextEditorDocument::ProjectOutputKey(project, settings);
    settings.projectKeyKnown = true;
    // The window keeps its looks at files, told by the kernel what changed
    // since the last run.
    settings.looks = project.FileLooks();
    if (settings.looks)
        settings.looks->Catch();
    // A page whose output is known current since a run with the same key
    // costs two looks at the disk, not a job; in a loaded project most pages
    // are, and the looks are taken on every core before the walk. A page
    // whose output an earlier page of the walk makes is made again, so that
    // its output is the one left, as when the pages are made in turn.
    std::vector<char> lookedCurrent(force ? 0 : pages.size(), 0);
    // The names looked at are kept on the pages, made again only for those
    // renamed or moved to another folder. A rebuild on several cores makes
    // them too, on every core before its pages, so that the first walk after
    // it only looks; on one core a rebuild does no more than it did, nor does
    // a run that only reads its project (the command line), which has no
    // walk after it to spare and thousands of names to hold.
    if (!force || (jobs > 1 && heProject::KeepsForNextRun()))
    {
        heWalkFolder folder(settings.folderPrefix);
        folder.looks = settings.looks;
        // Once the looks are kept, the walk is quicker on one thread than
        // handed round.
        const unsigned walkJobs = folder.looks && folder.looks->Kept() >= 2 * pages.size() ? 1 : jobs;
        RunInTurns(pages.size(), walkJobs, [&](size_t i) {
            pages[i]->KnowWalkNames(folder);
            if (!force)
                lookedCurrent[i] = pages[i]->OutputUnchangedSince(settings, folder);
        });
    }
    // The outputs made so far, by the names the walk keeps (UTF-8).
    std::unordered_set<std::string> madeOutputs;
    const auto unchanged = [&](size_t i) {
        return !force && lookedCurrent[i] &&
               (madeOutputs.empty() || !madeOutputs.count(pages[i]->GetWalkOutputName()));
    };
    const auto made = [&](const hePageJob& job) {
        if (!force)
            madeOutputs.insert(std::string(job.output.utf8_str()));
    };
    const size_t total = heProgressWanted() ? pages.size() : 0;
    // The words are made only when shown; what they need is reached through
    // one pointer, so that the step's function holds it without fresh memory.
    const auto words = [&pages, total](size_t i) {
        return wxString::Format(_("Page %zu of %zu: %s"), i + 1, total, pages[i]->GetName());
    };
    const auto step = [&words, total](size_t i) {
        const auto* say = &words;
        return heProgressStep(i, total, [say, i] { return (*say)(i); });
    };
    PassOver passOver;
    // Every page is tried; the result says whether all of them were made.
    bool ok = true;
    // One or two pages to make (a page edited in a loaded project) are made
    // here: starting the workers would cost more than the pages.
    const bool fewToMake =
        !force && size_t(std::count(lookedCurrent.begin(), lookedCurrent.end(), 0)) <= 2;
    if (jobs <= 1 || pages.size() <= 1 || fewToMake)
    {
        for (size_t i = 0; i < pages.size(); ++i)
        {
            if (!step(i))
                return false;
            if (unchanged(i))
            {
                ok = passOver(project, *pages[i]) && ok;
                continue;
            }
            hePageJob job;
            pages[i]->PrepareOutputJob(settings, force, job);
            made(job);
            hePageResult result = heMakePageOutput(settings, job, project.GetIncludeCache());
            ok = pages[i]->ApplyOutputResult(job, result, false) && ok;
            heNoteQuickPage(project, *pages[i], job);
            NoteForBook(project, job, result);
        }
        return ok && !heProgressCancelled();
    }

    WorkerPool pool(settings, std::min<size_t>(jobs, pages.size()));
    // Pages are applied in order, so one slow page holds back the results
    // behind it: enough pages per worker in flight that the others keep
    // working meanwhile, few enough that a large project's texts are not all
    // held at once.
    const size_t window = size_t(jobs) * 16;
    std::deque<std::unique_ptr<WorkerPool::Slot>> inFlight;
    // A page whose output an earlier page still in flight writes too waits
    // until that one is applied, so that the later page's output is the one
    // left, as when the pages are made in turn.
    std::unique_ptr<WorkerPool::Slot> held;
    std::unordered_map<wxString, size_t, wxStringHash, wxStringEqual> outputsInFlight;
    const auto writesToo = [&outputsInFlight](const WorkerPool::Slot& slot) {
        return outputsInFlight.count(slot.job.output) != 0;
    };
    // A page passed over writes nothing and has no job.
    const auto enter = [&](std::unique_ptr<WorkerPool::Slot> slot) {
        if (!slot->passedOver)
            ++outputsInFlight[slot->job.output];
        inFlight.push_back(std::move(slot));
    };
    const auto leave = [&]() {
        std::unique_ptr<WorkerPool::Slot> slot = std::move(inFlight.front());
        inFlight.pop_front();
        const auto found = slot->passedOver ? outputsInFlight.end() : outputsInFlight.find(slot->job.output);
        if (found != outputsInFlight.end() && --found->second == 0)
            outputsInFlight.erase(found);
        return slot;
    };
    size_t prepared = 0;
    bool stopped = false;
    std::vector<WorkerPool::Slot*> ready;
    ready.reserve(window);
    for (size_t applied = 0; applied < pages.size(); ++applied)
    {
        // Refilled once a page for each worker can go in, so that the workers
        // are woken for several pages at once.
        const bool refill = prepared - applied + jobs <= window;
        while (refill && !stopped && (held || prepared < pages.size()) && prepared - applied < window)
        {
            std::unique_ptr<WorkerPool::Slot> slot = std::move(held);
            if (slot)
            {
                // The earlier page may have kept the previous output by now.
                if (heOutputKeeper* keeper = heCurrentOutputKeeper())
                    slot->job.keep = keeper->Wants(slot->job.output);
            }
            else
            {
                slot = std::make_unique<WorkerPool::Slot>();
                if (unchanged(prepared))
                {
                    slot->passedOver = true;
                    slot->ready = true;
                }
                else
                {
                    pages[prepared]->PrepareOutputJob(settings, force, slot->job);
                    made(slot->job);
                }
                ++prepared;
            }
            if (slot->ready)
            {
                // Known current: nothing for a worker to do.
            }
            else if (!slot->job.failure.empty())
            {
                slot->result = heMakePageOutput(settings, slot->job, nullptr);
                slot->ready = true;
            }
            else if (writesToo(*slot))
            {
                held = std::move(slot);
                break;
            }
            else
                ready.push_back(slot.get());
            enter(std::move(slot));
        }
        pool.Push(ready);
        if (inFlight.empty())
            break;
        std::unique_ptr<WorkerPool::Slot> slot = leave();
        pool.WaitFor(slot.get());
        // Once stopped, what the workers still wrote is only noted, so that
        // Cancel can put it back.
        if (!stopped && !step(applied))
            stopped = true;
        if (slot->passedOver)
        {
            if (!stopped)
                ok = passOver(project, *pages[applied]) && ok;
            continue;
        }
        ok = pages[applied]->ApplyOutputResult(slot->job, slot->result, stopped) && ok;
        if (stopped)
            continue;
        heNoteQuickPage(project, *pages[applied], slot->job);
        NoteForBook(project, slot->job, slot->result);
    }
    return ok && !stopped && !heProgressCancelled();
}
