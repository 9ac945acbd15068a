// The state one generation leaves for the next: written and read here, kept
// in the program's cache folder for batch runs.

#include "help/hegenstate.h"

#include "framework/pmencoding.h"
#include "framework/pmsafesave.h"
#include "help/hepagerun.h"
#include "help/heproject.h"
#include "help/hequickpages.h"
#include "help/hewalk.h"
#include "help/hezipbook.h"
#include "help/texteditor.h"
#include "utils/checkedcast.h"
#include "utils/fileutils.h"
#include "utils/privatefolder.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace
{
// Changes whenever the layout below or what a key covers changes: a state
// of another version is never read.
const char kMagic[] = "QSGENSTATE";
const uint64_t kVersion = 4;
// Pages a worker encodes at a time: enough that a hand-over costs little
// beside them.
const size_t kPagesPerRun = 128;

// The program file that runs: another build may make other outputs, book
// entries or messages of the same inputs, so it never trusts this one's.
const std::string& ProgramIdentity()
{
    static const std::string identity = [] {
        struct stat st;
        if (stat("/proc/self/exe", &st) != 0)
            return std::string();
        return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) +
               ":" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + ":" +
               std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
    }();
    return identity;
}

class Writer
{
public:
    void Put(uint64_t value) { hePutU64(m_bytes, value); }
    void Put(const std::string& text) { hePutBytes(m_bytes, text); }
    void Put(const wxString& text) { Put(std::string(text.utf8_str())); }
    void Put(const heFileStamp& stamp) { hePutStamp(m_bytes, stamp); }
    void Put(const std::vector<heReportItem>& items)
    {
        Put(uint64_t(items.size()));
        for (const heReportItem& item : items)
        {
            Put(uint64_t(item.level == heReportLevel::Error));
            Put(item.page);
            Put(uint64_t(int64_t(item.line)));
            Put(item.text);
        }
    }
    void Put(const wxArrayString& names)
    {
        Put(uint64_t(names.size()));
        for (const wxString& name : names)
            Put(name);
    }
    std::string& Bytes() { return m_bytes; }

private:
    std::string m_bytes;
};

// The shared reader with the state's lists.
class Reader : public heByteReader
{
public:
    Reader(const std::string& bytes, size_t end, size_t start = 0) : heByteReader(bytes, start, end) {}
    wxArrayString Names()
    {
        const size_t count = Count(8);
        wxArrayString names;
        names.Alloc(count);
        for (size_t i = 0; i < count && Ok(); ++i)
            names.Add(Text());
        return names;
    }
    std::vector<heReportItem> Items()
    {
        std::vector<heReportItem> items(Count(32));
        for (heReportItem& item : items)
        {
            item.level = Flag() ? heReportLevel::Error : heReportLevel::Warning;
            item.page = Text();
            const int64_t line = int64_t(U64());
            item.line = line < 0 || line > INT_MAX ? 0 : int(line);
            item.text = Text();
        }
        return items;
    }
};


// The macro header as it stands, or a stamp of nothing when there is none.
heFileStamp MacroHeaderStamp(heProject& project)
{
    heFileStamp stamp;
    if (!heFileStampOf(project.GetMacroHeaderFilename(), true, stamp))
        stamp = heFileStamp();
    return stamp;
}

std::vector<heTextEditorDocument*> PagesOf(heProject& project)
{
    std::vector<heTextEditorDocument*> pages;
    heWalkDocuments(project.GetProjectRootNode(), [&pages](pmDocument* doc) {
        if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc))
            pages.push_back(page);
    });
    return pages;
}

// The records of up to count pages from first on, of those whose output
// memory is known; how many were written. Reads the pages only: safe on a
// worker while no page changes.
uint64_t PutPages(Writer& out, const std::vector<heTextEditorDocument*>& pages, size_t first, size_t count)
{
    uint64_t written = 0;
    heOutputMemory memory;
    const size_t end = std::min(pages.size(), first + count);
    for (size_t i = first; i < end; ++i)
    {
        heTextEditorDocument* page = pages[i];
        if (!page->GetOutputMemory(memory))
            continue;
        ++written;
        // Names in the project folder, whose real path the head holds.
        out.Put(page->GetFilename());
        out.Put(page->GetRelativeOutputHtmlFilename(false));
        out.Put(uint64_t(memory.projectKey));
        out.Put(memory.sourceStamp);
        out.Put(memory.outputStamp);
        out.Put(uint64_t(memory.sourceHashKnown));
        out.Put(uint64_t(memory.sourceHash));
        out.Put(uint64_t(memory.inputsKnown));
        out.Put(uint64_t(memory.inputsKey));
        out.Put(memory.packedLinks);
        out.Put(uint64_t(memory.reportKnown));
        out.Put(memory.report);
    }
    return written;
}

void PutHead(Writer& out, heProject& project, size_t projectHash)
{
    out.Bytes().append(kMagic, sizeof kMagic);
    out.Put(kVersion);
    out.Put(ProgramIdentity());
    out.Put(heRealPath(project.GetFilename()));
    out.Put(uint64_t(projectHash));
    out.Put(MacroHeaderStamp(project));
}
} // namespace

void hePutU64(std::string& out, uint64_t value)
{
    char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xff);
    out.append(bytes, 8);
}

void hePutBytes(std::string& out, const std::string& bytes)
{
    hePutU64(out, bytes.size());
    out += bytes;
}

bool heGetU64(const std::string& bytes, size_t& at, size_t end, uint64_t& value)
{
    if (at > end || end - at < 8 || end > bytes.size())
        return false;
    value = 0;
    for (int i = 0; i < 8; ++i)
        value |= uint64_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    at += 8;
    return true;
}

void hePutStamp(std::string& out, const heFileStamp& stamp)
{
    for (const uint64_t value :
         {uint64_t(stamp.device), uint64_t(stamp.inode), uint64_t(int64_t(stamp.size)),
          uint64_t(int64_t(stamp.modified.tv_sec)), uint64_t(int64_t(stamp.modified.tv_nsec)),
          uint64_t(int64_t(stamp.changed.tv_sec)), uint64_t(int64_t(stamp.changed.tv_nsec))})
        hePutU64(out, value);
}

bool heGetStamp(const std::string& bytes, size_t& at, size_t end, heFileStamp& stamp)
{
    uint64_t values[7];
    for (uint64_t& value : values)
        if (!heGetU64(bytes, at, end, value))
            return false;
    stamp.device = dev_t(values[0]);
    stamp.inode = ino_t(values[1]);
    stamp.size = off_t(int64_t(values[2]));
    stamp.modified.tv_sec = time_t(int64_t(values[3]));
    stamp.modified.tv_nsec = long(int64_t(values[4]));
    stamp.changed.tv_sec = time_t(int64_t(values[5]));
    stamp.changed.tv_nsec = long(int64_t(values[6]));
    return true;
}

wxString heRealPath(const wxString& path)
{
    char* real = realpath(path.fn_str(), nullptr);
    if (!real)
        return path;
    const wxString result = wxString(real, *wxConvFileName);
    std::free(real);
    return result;
}

size_t heHashMore(size_t h, const void* data, size_t size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
    {
        h ^= bytes[i];
        h *= size_t(1099511628211ull);
    }
    return h;
}

bool heHashFile(const wxString& path, size_t& hash)
{
    const int fd = open(path.fn_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    std::string piece(size_t(1) << 18, '\0');
    size_t h = heHashStart;
    bool end = false;
    while (ok && !end)
    {
        // Each piece filled whole before its hash is folded in: the pieces
        // are cut at the same places every time, so the same bytes give the
        // same hash however the reads came back.
        size_t got = 0;
        while (got < piece.size())
        {
            const ssize_t n = read(fd, &piece[got], piece.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                ok = n == 0;
                end = true;
                break;
            }
            got += size_t(n);
        }
        if (ok && got > 0)
        {
            const size_t pieceHash = std::hash<std::string_view>()(std::string_view(piece.data(), got));
            h = heHashMore(h, &pieceHash, sizeof pieceHash);
        }
    }
    close(fd);
    if (ok)
        hash = h;
    return ok;
}

size_t heHashMore(size_t h, const wxString& text)
{
    const wxScopedCharBuffer bytes = text.utf8_str();
    h = heHashMore(h, bytes.data(), bytes.length());
    // A separator, so that "ab"+"c" differs from "a"+"bc".
    const char end = '\x1f';
    return heHashMore(h, &end, 1);
}

size_t heHashMore(size_t h, const heFileStamp& stamp)
{
    // The bytes hePutStamp writes, put together on the stack: asked for
    // each of thousands of files in every generation.
    const uint64_t values[7] = {uint64_t(stamp.device),
                                uint64_t(stamp.inode),
                                uint64_t(int64_t(stamp.size)),
                                uint64_t(int64_t(stamp.modified.tv_sec)),
                                uint64_t(int64_t(stamp.modified.tv_nsec)),
                                uint64_t(int64_t(stamp.changed.tv_sec)),
                                uint64_t(int64_t(stamp.changed.tv_nsec))};
    unsigned char bytes[sizeof values];
    for (size_t v = 0; v < 7; ++v)
        for (size_t i = 0; i < 8; ++i)
            bytes[8 * v + i] = static_cast<unsigned char>((values[v] >> (8 * i)) & 0xff);
    return heHashMore(h, bytes, sizeof bytes);
}

std::string heEncodeOutputLinks(const std::vector<heUsedLink>& links, const std::vector<wxString>& pageLinks)
{
    Writer out;
    out.Put(uint64_t(links.size()));
    for (const heUsedLink& link : links)
    {
        out.Put(link.value);
        out.Put(uint64_t(link.inStyle));
    }
    out.Put(uint64_t(pageLinks.size()));
    for (const wxString& link : pageLinks)
        out.Put(link);
    return std::move(out.Bytes());
}

bool heDecodeOutputLinks(const std::string& bytes, std::vector<heUsedLink>& links, std::vector<wxString>& pageLinks)
{
    Reader in(bytes, bytes.size());
    std::vector<heUsedLink> used(in.Count(16));
    for (heUsedLink& link : used)
    {
        link.value = in.Text();
        link.inStyle = in.Flag();
    }
    std::vector<wxString> toPages(in.Count(8));
    for (wxString& link : toPages)
        link = in.Text();
    if (!in.Ok() || in.At() != bytes.size())
        return false;
    links = std::move(used);
    pageLinks = std::move(toPages);
    return true;
}

namespace
{
// The user's cache folder, which is not the program's to judge.
wxString UserCacheFolder()
{
    wxString cache;
    if (!wxGetEnv(wxT("XDG_CACHE_HOME"), &cache) || !wxIsAbsolutePath(cache))
        cache = wxGetHomeDir() + wxT("/.cache");
    return cache;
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
        // Nothing there yet: nothing to read, and what the run keeps is
        // made 0700 by the run itself. A folder that cannot be looked at
        // is not used, and nothing of another user's is read.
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

wxString heGenerationStatePath(const wxString& projectFile)
{
    const size_t hash = heHashMore(heHashStart, heRealPath(projectFile));
    return wxString::Format(wxT("%s/%016llx"), heGenerationCacheFolder(), static_cast<unsigned long long>(hash));
}

std::string heEncodeGenerationState(heProject& project)
{
    // A project file another program changed is another project, whatever
    // its stamp says.
    size_t projectHash = 0;
    if (!project.GetProjectFileHash(projectHash))
        return std::string();
    Writer out;
    PutHead(out, project, projectHash);

    // Written page by page, the count put in its place afterwards: a copy of
    // every page's memory would cost a large project tens of megabytes. The
    // records are independent, so runs of pages are encoded on the workers
    // and joined in page order.
    const size_t countAt = out.Bytes().size();
    out.Put(uint64_t(0));
    const std::vector<heTextEditorDocument*> pages = PagesOf(project);
    const size_t runs = (pages.size() + kPagesPerRun - 1) / kPagesPerRun;
    std::vector<Writer> encoded(runs);
    std::vector<uint64_t> counts(runs, 0);
    heRunInOrder(
        runs, heGenerationJobs(), runs,
        [&](size_t run) { counts[run] = PutPages(encoded[run], pages, run * kPagesPerRun, kPagesPerRun); },
        [](size_t) { return true; });
    // Joined in memory taken once: grown step by step, megabytes would be
    // copied and faulted in again at each step.
    size_t size = out.Bytes().size();
    for (Writer& run : encoded)
        size += run.Bytes().size();
    out.Bytes().reserve(size + 4096);
    uint64_t count = 0;
    for (size_t run = 0; run < runs; ++run)
    {
        out.Bytes() += encoded[run].Bytes();
        std::string().swap(encoded[run].Bytes());
        count += counts[run];
    }
    for (int i = 0; i < 8; ++i)
        out.Bytes()[countAt + i] = char((count >> (8 * i)) & 0xff);

    const std::map<int, heTailMemory>& tails = project.GetTailMemories();
    out.Put(uint64_t(tails.size()));
    for (const auto& entry : tails)
    {
        const heTailMemory& tail = entry.second;
        out.Put(uint64_t(entry.first));
        out.Put(uint64_t(tail.filesKey));
        out.Put(uint64_t(tail.files.size()));
        for (const auto& file : tail.files)
        {
            out.Put(file.first);
            out.Put(file.second);
        }
        out.Put(tail.filesSaid);
        out.Put(uint64_t(tail.usedKey));
        out.Put(uint64_t(tail.bookKey));
        out.Put(tail.bookStamp);
        out.Put(tail.pageFiles);
        out.Put(tail.bookNames);
        out.Put(tail.bookSaid);
        out.Put(uint64_t(tail.checkKey));
        out.Put(tail.checkSaid);
    }
    // Every byte before it: a file cut short or written over is never read.
    const size_t check = heHashMore(heHashStart, out.Bytes().data(), out.Bytes().size());
    out.Put(uint64_t(check));
    return std::move(out.Bytes());
}

bool heDecodeGenerationState(heProject& project, const std::string& bytes)
{
    if (bytes.size() < sizeof kMagic + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return false;
    const size_t end = bytes.size() - 8;
    {
        // The check sum at the end.
        const std::string sum = bytes.substr(end);
        Reader last(sum, sum.size());
        if (size_t(last.U64()) != heHashMore(heHashStart, bytes.data(), end))
            return false;
    }
    size_t projectHash = 0;
    if (!project.GetProjectFileHash(projectHash))
        return false;
    // What this project and its macro header are now must be what the state
    // was written for, byte for byte.
    Writer head;
    PutHead(head, project, projectHash);
    if (bytes.compare(0, head.Bytes().size(), head.Bytes()) != 0)
        return false;

    // Past the head, which was compared as a whole.
    {
        Reader body(bytes, end, head.Bytes().size());
        struct PageEntry
        {
            wxString source;
            wxString output;
            heOutputMemory memory;
        };
        std::vector<PageEntry> entries(body.Count(64));
        for (PageEntry& entry : entries)
        {
            entry.source = body.Text();
            entry.output = body.Text();
            heOutputMemory& memory = entry.memory;
            memory.projectKey = size_t(body.U64());
            memory.sourceStamp = body.Stamp();
            memory.outputStamp = body.Stamp();
            memory.sourceHashKnown = body.Flag();
            memory.sourceHash = size_t(body.U64());
            memory.inputsKnown = body.Flag();
            memory.inputsKey = size_t(body.U64());
            memory.packedLinks = body.Bytes();
            memory.reportKnown = body.Flag();
            memory.report = body.Items();
            if (!body.Ok())
                break;
        }
        std::vector<std::pair<int, heTailMemory>> tails(body.Count(64));
        for (auto& entry : tails)
        {
            heTailMemory& memory = entry.second;
            entry.first = int(body.U64());
            memory.filesKey = size_t(body.U64());
            memory.files.resize(body.Count(64));
            for (auto& file : memory.files)
            {
                file.first = body.Text();
                file.second = body.Stamp();
            }
            memory.filesSaid = body.Items();
            memory.usedKey = size_t(body.U64());
            memory.bookKey = size_t(body.U64());
            memory.bookStamp = body.Stamp();
            memory.pageFiles = body.Names();
            memory.bookNames = body.Names();
            memory.bookSaid = body.Items();
            memory.checkKey = size_t(body.U64());
            memory.checkSaid = body.Items();
        }
        if (!body.Ok() || body.At() != end)
            return false;

        // The pages are kept in their order: most are where they were, and
        // only those that are not are looked for by name.
        const std::vector<heTextEditorDocument*> pages = PagesOf(project);
        std::unordered_map<wxString, PageEntry*, wxStringHash, wxStringEqual> byName;
        for (size_t i = 0; i < pages.size(); ++i)
        {
            heTextEditorDocument* page = pages[i];
            const wxString& source = page->GetFilename();
            PageEntry* entry = i < entries.size() && entries[i].source == source ? &entries[i] : nullptr;
            if (!entry)
            {
                if (byName.empty())
                    for (PageEntry& candidate : entries)
                        byName.emplace(candidate.source, &candidate);
                const auto found = byName.find(source);
                entry = found == byName.end() ? nullptr : found->second;
            }
            // A page now made to another output starts afresh; a name taken
            // twice is used once.
            if (!entry || entry->source.empty() || entry->output != page->GetRelativeOutputHtmlFilename(false))
                continue;
            page->SetOutputMemory(std::move(entry->memory));
            entry->source.clear();
        }
        for (auto& entry : tails)
            project.SetTailMemory(entry.first, std::move(entry.second));
    }
    project.SetGenerationStateChanged(false);
    return true;
}

bool heLoadGenerationState(heProject& project)
{
    wxLogNull quiet;
    const wxString path = heGenerationStatePath(project.GetFilename());
    // What runs that made only some pages learned since amends the state:
    // a state whose amendments cannot be read is not trusted.
    heFileStamp stamp, after;
    std::vector<heStateAmendment> amended;
    std::string bytes;
    if (!heFileStampOf(path, false, stamp) || !heReadStateAmendments(path, stamp, amended) ||
        !pmReadFileBytes(path, bytes) || !heFileStampOf(path, false, after) || after != stamp)
        return false;
    if (!heDecodeGenerationState(project, bytes))
        return false;
    heApplyStateAmendments(project, std::move(amended));
    return true;
}

bool heSaveGenerationState(heProject& project)
{
    // Nothing learned since it was read: the file holds it already.
    if (!project.IsGenerationStateChanged())
        return true;
    wxLogNull quiet;
    const wxString path = heGenerationStatePath(project.GetFilename());
    const std::string bytes = heEncodeGenerationState(project);
    if (bytes.empty())
        return false;
    if (!wxFileName::Mkdir(wxPathOnly(path), 0700, wxPATH_MKDIR_FULL))
        return false;
    if (!qsWritePrivateFile(path, bytes.data(), bytes.size(), false))
        return false;
    // It holds what they said now.
    unlink(heStateAmendmentPath(path).fn_str());
    project.SetGenerationStateChanged(false);
    return true;
}
