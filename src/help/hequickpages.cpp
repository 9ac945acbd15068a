// What a page of a run of the book is made from, kept for a run that remakes
// only changed pages, and the amendments such a run leaves the state.

#include "help/hequickpages.h"

#include "framework/pmencoding.h"
#include "framework/pmsafesave.h"
#include "help/hegenstate.h"
#include "help/heproject.h"
#include "help/hewalk.h"
#include "help/hezipbook.h"
#include "help/texteditor.h"
#include "utils/checkedcast.h"
#include "utils/privatefolder.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <unordered_map>

namespace
{
// Change whenever a layout or what it covers changes.
const char kPagesMagic[] = "QSQUICKPAGES";
// Open refuses a file of another version, so an old record is not read in a new layout.
const uint64_t kPagesVersion = 2;
const char kAmendMagic[] = "QSSTATEAMEND";
const uint64_t kAmendVersion = 1;

void Put(std::string& out, uint64_t value)
{
    hePutU64(out, value);
}

void Put(std::string& out, const std::string& bytes)
{
    hePutBytes(out, bytes);
}

void Put(std::string& out, const wxString& text)
{
    Put(out, std::string(text.utf8_str()));
}

void Put(std::string& out, const timespec& when)
{
    hePutU64(out, uint64_t(when.tv_sec));
    hePutU64(out, uint64_t(when.tv_nsec));
}

using Reader = heByteReader;

// Starts from the same value as the direct heHashMore calls here, so a hash taken over part of a
// buffer in Note equals the one Read takes over the bytes it loads.
size_t HashOf(const std::string& bytes)
{
    return heHashMore(heHashStart, bytes.data(), bytes.size());
}

// Reads exactly size bytes from the given offset, going on after short reads. It fails at the end
// of the file or on an error, and bytes may then be partly filled. pread leaves the descriptor's
// position alone, so reads do not depend on each other's order.
bool ReadAt(int fd, uint64_t at, size_t size, std::string& bytes)
{
    bytes.resize(size);
    size_t done = 0;
    while (done < size)
    {
        const ssize_t got = pread(fd, &bytes[done], size - done, off_t(at + done));
        if (got <= 0)
            return false;
        done += size_t(got);
    }
    return true;
}



// GetMemory reads these fields back by position alone, so the two must keep the same order. Flags
// take a whole 64-bit number, and a line number goes through int64_t so that a negative one keeps
// its sign.
void PutMemory(std::string& out, const heOutputMemory& memory)
{
    Put(out, uint64_t(memory.projectKey));
    hePutStamp(out, memory.sourceStamp);
    hePutStamp(out, memory.outputStamp);
    Put(out, uint64_t(memory.sourceHashKnown));
    Put(out, uint64_t(memory.sourceHash));
    Put(out, uint64_t(memory.inputsKnown));
    Put(out, uint64_t(memory.inputsKey));
    Put(out, memory.packedLinks);
    Put(out, uint64_t(memory.reportKnown));
    Put(out, uint64_t(memory.report.size()));
    for (const heReportItem& item : memory.report)
    {
        Put(out, uint64_t(item.level == heReportLevel::Error));
        Put(out, item.page);
        Put(out, uint64_t(int64_t(item.line)));
        Put(out, item.text);
    }
}

void GetMemory(Reader& in, heOutputMemory& memory)
{
    memory.projectKey = size_t(in.U64());
    memory.sourceStamp = in.Stamp();
    memory.outputStamp = in.Stamp();
    memory.sourceHashKnown = in.Flag();
    memory.sourceHash = size_t(in.U64());
    memory.inputsKnown = in.Flag();
    memory.inputsKey = size_t(in.U64());
    memory.packedLinks = in.Bytes();
    memory.reportKnown = in.Flag();
    memory.report.resize(in.Count(32));
    for (heReportItem& item : memory.report)
    {
        item.level = in.Flag() ? heReportLevel::Error : heReportLevel::Warning;
        item.page = in.Text();
        const int64_t line = int64_t(in.U64());
        // A line number that does not fit becomes 0: a stored -1 comes back as -1 and gives 0, and
        // so does 3000000000, which is past INT_MAX.
        item.line = line < 0 || line > INT_MAX ? 0 : int(line);
        item.text = in.Text();
    }
}
} // namespace

// Makes the folder with its parents first, open to the user alone. Log messages are silenced, so
// the return value is the only sign of a failure.
bool heWriteCacheFile(const wxString& path, const std::string& bytes)
{
    wxLogNull quiet;
    if (!wxFileName::Mkdir(wxPathOnly(path), 0700, wxPATH_MKDIR_FULL))
        return false;
    return qsWritePrivateFile(path, bytes.data(), bytes.size(), false);
}

// The order of this walk is the order of the index: Finish writes one entry for each page in it,
// and heQuickPages::Read takes a position in the same list.
std::vector<heTextEditorDocument*> heQuickPagesOf(heProject& project)
{
    std::vector<heTextEditorDocument*> pages;
    pmDocument* root = project.GetHelpRootNode() ? project.GetHelpRootNode() : project.GetProjectRootNode();
    heWalkDocuments(root, [&pages](pmDocument* doc) {
        if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc))
            pages.push_back(page);
    });
    return pages;
}

namespace
{
// The file's lead: the magic, the version and where its tail begins.
const size_t kLeadSize = sizeof kPagesMagic + 16;
// One index entry is four 64-bit numbers, the part's offset, size, hash and told flag: 4 * 8 = 32
// bytes.
const size_t kIndexEntry = 32;
// What a writer gathers before it writes.
const size_t kFlushAt = size_t(1) << 20;

// What a part takes from what its page knows of its output.
size_t MemoryKey(const heOutputMemory& memory)
{
    // Finish compares this key with the one Note kept, to see whether the page's memory changed in
    // between. The source hash and the report are not in it, so a change in those alone does not
    // cause a new record.
    std::string bytes;
    hePutStamp(bytes, memory.sourceStamp);
    hePutStamp(bytes, memory.outputStamp);
    Put(bytes, uint64_t(memory.projectKey));
    Put(bytes, uint64_t(memory.inputsKnown));
    Put(bytes, uint64_t(memory.inputsKey));
    return heHashMore(HashOf(bytes), memory.packedLinks.data(), memory.packedLinks.size());
}
} // namespace

heQuickPagesWriter::heQuickPagesWriter(const wxString& path) : m_path(path)
{
    wxLogNull quiet;
    const wxString folder = wxPathOnly(path);
    m_ok = wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
    if (!m_ok)
        return;
    // A file without a name vanishes when it is closed, so a run that stops early leaves nothing
    // behind. Where the file system does not offer this, a named temporary file is used instead.
    m_fd = open(folder.fn_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (m_fd < 0)
    {
        // mkostemp replaces the six X in place. The file lies in the target's folder, since the
        // rename in Finish works only within one file system.
        m_tempName = std::string(path.fn_str()) + ".XXXXXX";
        m_fd = mkostemp(&m_tempName[0], O_CLOEXEC);
        if (m_fd < 0)
            m_tempName.clear();
    }
    m_ok = m_fd >= 0;
    // The magic takes 13 bytes with its closing zero, so the version stands at 13, the tail's
    // offset at 21, and the first part begins at 29.
    m_buffer.assign(kPagesMagic, sizeof kPagesMagic);
    Put(m_buffer, kPagesVersion);
    // Where the tail begins, filled in at the end.
    Put(m_buffer, uint64_t(0));
}

// After a successful Finish the descriptor is -1 and the name empty, and nothing is done here.
// Otherwise the unfinished file is removed.
heQuickPagesWriter::~heQuickPagesWriter()
{
    if (m_fd >= 0)
        close(m_fd);
    if (!m_tempName.empty())
        unlink(m_tempName.c_str());
}

// Writes out the whole buffer, going on after short writes and interrupted calls. A failure clears
// m_ok for good: later calls write nothing and return false, and the buffer is emptied all the
// same.
bool heQuickPagesWriter::Flush()
{
    size_t done = 0;
    while (m_ok && done < m_buffer.size())
    {
        const ssize_t put = write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        m_ok = put > 0;
        if (m_ok)
            done += size_t(put);
    }
    // m_written is the file offset at which the buffer begins, which Note and Finish add to a
    // position in the buffer.
    m_written += done;
    m_buffer.clear();
    return m_ok;
}

// Appends the page's record to the buffer and remembers its place, size and hash. A page noted
// twice leaves its first record in the file as unused bytes, as the index names only the latest.
void heQuickPagesWriter::Note(heTextEditorDocument& page, const hePageJob& job)
{
    heOutputMemory memory;
    std::string bookName;
    // Only a page the run made or found current is known this well. A
    // later run reads the source from its file: a page held loaded and
    // unmodified (GetOutputMemory) holds what the file holds.
    if (!m_ok || !job.failure.empty() || job.hasBytes || job.unsaved || !page.GetOutputMemory(memory) ||
        !heZipEntryName(page.GetRelativeOutputHtmlFilename(true), bookName))
    {
        // An earlier record of the page goes too, so that Finish prepares the page again and does
        // not index what no longer holds.
        m_parts.erase(&page);
        return;
    }
    const size_t start = m_buffer.size();
    std::string& record = m_buffer;
    // heQuickPages::Read takes these fields in this same order. The inputs key is stored twice:
    // the job's own, then the one from the page's memory with its known flag.
    Put(record, job.source);
    Put(record, job.output);
    Put(record, job.engineName);
    Put(record, job.title);
    Put(record, job.sourceEncoding);
    Put(record, uint64_t(job.frame));
    Put(record, uint64_t(job.defines.size()));
    for (const std::string& define : job.defines)
        Put(record, define);
    Put(record, uint64_t(memory.projectKey));
    Put(record, uint64_t(job.inputsKey));
    Put(record, uint64_t(memory.inputsKnown));
    Put(record, uint64_t(memory.inputsKey));
    Put(record, page.GetFilename());
    Put(record, page.GetRelativeOutputHtmlFilename(false));
    Put(record, bookName);
    Put(record, memory.packedLinks);
    Part& part = m_parts[&page];
    // The first page noted begins at 0 + 29; if its record takes 400 bytes, the next begins at
    // 429. The offset stays right after a flush, because m_written has grown by what left the
    // buffer.
    part.at = m_written + start;
    part.size = m_buffer.size() - start;
    part.hash = heHashMore(heHashStart, m_buffer.data() + start, size_t(part.size));
    part.memory = MemoryKey(memory);
    // Flushing comes last, as it clears the bytes the hash was just taken from. It keeps the
    // buffer near 1 MiB however large the book is.
    if (m_buffer.size() >= kFlushAt)
        Flush();
}

// Adds the tail (the run's settings and the index of pages), fills in the lead and puts the file
// in place. On failure the file at the target path stays as it was and the destructor removes the
// temporary one. The id is what Open must be given later; it counts only when the result is true.
bool heQuickPagesWriter::Finish(heProject& project, const std::set<wxString>& told, size_t& id)
{
    wxLogNull quiet;
    // What the settings say was said by the run itself.
    hePageRunSettings run(project);
    std::string tail;
    // Open reads the tail by position, so a field added or moved here must change there too,
    // together with kPagesVersion.
    Put(tail, project.GetProjectFolder());
    Put(tail, project.GetProjectFolder() + wxT("/") + project.GetOutputBaseName() + wxT(".htb"));
    Put(tail, uint64_t(run.usePreprocessor));
    Put(tail, uint64_t(run.single));
    Put(tail, run.encoding);
    Put(tail, run.charset);
    Put(tail, run.header);
    Put(tail, run.footer);
    Put(tail, project.GetUsablePreprocessorOptions());
    Put(tail, project.GetQuoteSymbol());
    Put(tail, uint64_t(project.GetUseCStyleComments()));
    Put(tail, uint64_t(run.macroHeaderKnown));
    Put(tail, run.macroHeaderTime);
    Put(tail, uint64_t(run.projectTimeKnown));
    Put(tail, run.projectTime);

    const std::vector<heTextEditorDocument*> pages = heQuickPagesOf(project);
    Put(tail, uint64_t(pages.size()));
    tail.reserve(tail.size() + kIndexEntry * pages.size() + 8);
    hePageJob job;
    heOutputMemory memory;
    for (heTextEditorDocument* page : pages)
    {
        auto part = m_parts.find(page);
        // The part is used as it is only when the page was noted, still knows its output, and
        // knows the same as it did then.
        if (part == m_parts.end() || !page->GetOutputMemory(memory) || part->second.memory != MemoryKey(memory))
        {
            // Not made by a walk of this run (a run that found it current
            // without a job), or made again since.
            job = hePageJob();
            page->PrepareOutputJob(run, true, job);
            Note(*page, job);
            part = m_parts.find(page);
            // One page that cannot be recorded fails the whole file, since the index must have an
            // entry for each page of the walk.
            if (part == m_parts.end())
                return false;
        }
        Put(tail, part->second.at);
        Put(tail, part->second.size);
        Put(tail, part->second.hash);
        Put(tail, uint64_t(!told.empty() && told.count(page->GetFullPath()) != 0));
    }
    // The tail's key covers the parts through their hashes.
    id = HashOf(tail);
    // Taken before the tail joins the buffer: what is written plus what still waits is where the
    // tail will begin.
    const uint64_t tailAt = m_written + m_buffer.size();
    m_buffer += tail;
    Put(m_buffer, uint64_t(id));
    if (!Flush())
        return false;
    std::string lead;
    Put(lead, tailAt);
    // Overwrites the zero the constructor put at offset 21. It must follow the flush, which may be
    // what first writes the lead and would put the zero back.
    if (pwrite(m_fd, lead.data(), lead.size(), off_t(sizeof kPagesMagic + 8)) != ssize_t(lead.size()))
        return false;
    const std::string target(m_path.fn_str());
    if (m_tempName.empty())
    {
        // Named beside the file, then put in its place in one step.
        const std::string linked = target + ".new" + std::to_string(getpid());
        // linkat does not replace an existing name, so a leftover from a process with the same id
        // has to go first.
        unlink(linked.c_str());
        const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
        // The unnamed file is reached through its entry in /proc, and following that link gives
        // the file itself a name.
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, linked.c_str(), AT_SYMLINK_FOLLOW) != 0)
            return false;
        // From here the destructor removes the new name if the rename does not succeed.
        m_tempName = linked;
    }
    // A write error may show only at close, so the result counts. The descriptor is forgotten in
    // either case, or the destructor would close it a second time.
    const bool closed = close(m_fd) == 0;
    m_fd = -1;
    if (!closed || rename(m_tempName.c_str(), target.c_str()) != 0)
        return false;
    m_tempName.clear();
    // The writer is used up: Note and Flush write nothing more.
    m_ok = false;
    return true;
}

// Does nothing unless the project holds a record for the current run.
void heNoteQuickPage(heProject& project, heTextEditorDocument& page, const hePageJob& job)
{
    if (heQuickPagesWriter* record = project.GetQuickPagesRecord().get())
        record->Note(page, job);
}

// Takes the record off the project, so it serves one run only. With no record, or one begun for
// another path, a new writer starts empty and its Finish prepares each page itself.
bool heWriteQuickPages(heProject& project, const wxString& path, const std::set<wxString>& told, size_t& id)
{
    std::shared_ptr<heQuickPagesWriter> record = project.GetQuickPagesRecord();
    project.SetQuickPagesRecord(nullptr);
    if (!record || record->GetPath() != path)
        record = std::make_shared<heQuickPagesWriter>(path);
    return record->Finish(project, told, id);
}

heQuickPages::~heQuickPages()
{
    if (m_fd >= 0)
        close(m_fd);
}

// Loads the settings and the index but no page; Read fetches those one at a time. The id must be
// the one Finish gave for this file. After false the object may be partly filled, so Read is to be
// used only after true.
bool heQuickPages::Open(const wxString& path, size_t id)
{
    m_fd = open(path.fn_str(), O_RDONLY | O_CLOEXEC);
    struct stat file {};
    if (m_fd < 0 || fstat(m_fd, &file) != 0)
        return false;
    std::string lead;
    if (!ReadAt(m_fd, 0, kLeadSize, lead) || lead.compare(0, sizeof kPagesMagic, kPagesMagic, sizeof kPagesMagic) != 0)
        return false;
    Reader leadIn(lead, sizeof kPagesMagic, kLeadSize);
    const uint64_t version = leadIn.U64();
    const uint64_t tailAt = leadIn.U64();
    const uint64_t size = uint64_t(file.st_size);
    // The tail must at least hold its 8-byte key, and one above 4 GiB is refused before memory is
    // taken for it.
    if (!leadIn.Ok() || version != kPagesVersion || tailAt < kLeadSize || tailAt + 8 > size ||
        size - tailAt > (uint64_t(1) << 32))
        return false;
    std::string bytes;
    if (!ReadAt(m_fd, tailAt, size_t(size - tailAt), bytes))
        return false;
    // The last 8 bytes are the key, which does not cover itself: in a tail of 1000 bytes the
    // fields end at 992. Both the stored key and the hash of the fields must equal id, so a file
    // of another run and a damaged one are both refused.
    const size_t end = bytes.size() - 8;
    size_t at = end;
    uint64_t sum = 0;
    if (!heGetU64(bytes, at, bytes.size(), sum) || sum != id || heHashMore(heHashStart, bytes.data(), end) != id)
        return false;

    Reader in(bytes, 0, end);
    const wxString folder = in.Text();
    m_settings = std::make_unique<hePageRunSettings>(folder);
    hePageRunSettings& run = *m_settings;
    m_book = in.Text();
    run.usePreprocessor = in.Flag();
    run.single = in.Flag();
    run.encoding = in.Text();
    run.charset = in.Text();
    run.header = in.Text();
    run.footer = in.Text();
    const wxString options = in.Text();
    const wxString quote = in.Text();
    const bool cStyle = in.Flag();
    run.macroHeaderKnown = in.Flag();
    run.macroHeaderTime = in.Time();
    run.projectTimeKnown = in.Flag();
    run.projectTime = in.Time();
    m_index.resize(in.Count(kIndexEntry));
    for (Place& place : m_index)
    {
        place.at = in.U64();
        place.size = in.U64();
        place.hash = in.U64();
        place.told = in.Flag();
        // The parts lie between the lead and the tail.
        if (place.at < kLeadSize || place.at > tailAt || place.size > tailAt - place.at)
            return false;
    }
    // The fields must use up the tail exactly; bytes left over mean the layout is not the one read
    // here.
    if (!in.Ok() || !in.AtEnd())
        return false;
    if (run.usePreprocessor)
    {
        // What it refused was said by the run that kept it.
        wxLogNull quiet;
        run.preprocess = std::make_shared<const hePreprocessSetup>(folder, options, quote, cStyle);
    }
    // Not stored, as it follows from single.
    run.forBook = !run.single;
    return true;
}

// Gives the page at this position of the index, in the order heQuickPagesOf had when the file was
// written. After false the page may be partly filled and must not be used.
bool heQuickPages::Read(size_t index, heQuickPage& page) const
{
    // A part above 1 GiB is refused before its buffer is allocated.
    if (index >= m_index.size() || m_index[index].size > (uint64_t(1) << 30))
        return false;
    const Place& place = m_index[index];
    std::string bytes;
    // The part's hash comes from the tail, which the id covers, so the id vouches for the page's
    // bytes as well.
    if (!ReadAt(m_fd, place.at, size_t(place.size), bytes) || HashOf(bytes) != place.hash)
        return false;
    Reader in(bytes, 0, bytes.size());
    hePageJob& job = page.job;
    // Clears what the caller's job held from an earlier page.
    job = hePageJob();
    job.source = in.Text();
    job.output = in.Text();
    job.engineName = in.Bytes();
    job.title = in.Text();
    job.sourceEncoding = in.Text();
    job.frame = in.Flag();
    job.defines.resize(in.Count(8));
    for (std::string& define : job.defines)
        define = in.Bytes();
    job.projectKeyKnown = true;
    job.projectKey = size_t(in.U64());
    job.inputsKey = size_t(in.U64());
    page.inputsKnown = in.Flag();
    page.inputsKey = size_t(in.U64());
    // Not stored, since Note refuses a job with unsaved text or bytes of its own: the source is
    // what the file holds.
    job.fromFile = true;
    job.wantLinks = true;
    page.filename = in.Text();
    page.outputName = in.Text();
    page.bookName = in.Bytes();
    page.packedLinks = in.Bytes();
    // Comes from the index, not the record: it is known only in Finish, when the record may
    // already be written.
    page.told = place.told;
    return in.Ok() && in.AtEnd();
}

wxString heStateAmendmentPath(const wxString& statePath)
{
    return statePath + wxT(".amend");
}

// Merges the pages into the amendments already kept for this state file and writes them all anew.
// It needs the state file, whose stamp ties the amendments to it. On failure the earlier
// amendments are removed too.
bool heAmendGenerationState(const wxString& statePath, std::vector<heStateAmendment>&& pages)
{
    const wxString path = heStateAmendmentPath(statePath);
    heFileStamp state;
    std::vector<heStateAmendment> all;
    // Amendments that do not exist or belong to an earlier state read as an empty list, which is
    // no failure; the new pages then start the list.
    if (!heFileStampOf(statePath, false, state) || !heReadStateAmendments(statePath, state, all))
    {
        unlink(path.fn_str());
        return false;
    }
    for (heStateAmendment& page : pages)
    {
        // A page amended before is replaced, so each file name is added only when the list does
        // not have it yet.
        auto same = std::find_if(all.begin(), all.end(),
                                 [&page](const heStateAmendment& was) { return was.filename == page.filename; });
        if (same != all.end())
            *same = std::move(page);
        else
            all.push_back(std::move(page));
    }
    std::string bytes(kAmendMagic, sizeof kAmendMagic);
    Put(bytes, kAmendVersion);
    hePutStamp(bytes, state);
    Put(bytes, uint64_t(all.size()));
    for (const heStateAmendment& page : all)
    {
        Put(bytes, page.filename);
        Put(bytes, page.output);
        PutMemory(bytes, page.memory);
    }
    // The hash is taken before it is appended, so it covers everything in front of it, the magic
    // included.
    Put(bytes, uint64_t(HashOf(bytes)));
    if (heWriteCacheFile(path, bytes))
        return true;
    // A file left from before could still match the state's stamp while lacking these pages, and
    // would be read as complete.
    unlink(path.fn_str());
    return false;
}

// True with no pages means there is nothing to apply: no file, or one made to another state. False
// means the file could not be read, is damaged or has another version.
bool heReadStateAmendments(const wxString& statePath, const heFileStamp& state, std::vector<heStateAmendment>& pages)
{
    pages.clear();
    const wxString path = heStateAmendmentPath(statePath);
    std::string bytes;
    {
        wxLogNull quiet;
        if (!wxFileName::Exists(path, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW))
            return true;
        if (!pmReadFileBytes(path, bytes))
            return false;
    }
    // The smallest size is 13 + 16 = 29 bytes, for magic, version and hash. The check also keeps
    // the subtraction of 8 below from wrapping around.
    if (bytes.size() < sizeof kAmendMagic + 16 ||
        bytes.compare(0, sizeof kAmendMagic, kAmendMagic, sizeof kAmendMagic) != 0)
        return false;
    size_t end = bytes.size() - 8;
    uint64_t sum = 0;
    if (!heGetU64(bytes, end, bytes.size(), sum) || sum != heHashMore(heHashStart, bytes.data(), bytes.size() - 8))
        return false;
    Reader in(bytes, sizeof kAmendMagic, bytes.size() - 8);
    if (in.U64() != kAmendVersion)
        return false;
    // Made to a state written over since: that one knows more.
    if (in.Stamp() != state)
        return in.Ok();
    pages.resize(in.Count(64));
    for (heStateAmendment& page : pages)
    {
        page.filename = in.Text();
        page.output = in.Text();
        GetMemory(in, page.memory);
    }
    // All or nothing: pages read before the fault showed are dropped as well.
    if (!in.Ok() || !in.AtEnd())
    {
        pages.clear();
        return false;
    }
    return true;
}

// Gives each page of the project the memory amended under its file name. Amendments for files no
// longer in the tree are passed over, and an empty list returns before the state is marked as
// changed.
void heApplyStateAmendments(heProject& project, std::vector<heStateAmendment>&& pages)
{
    if (pages.empty())
        return;
    std::unordered_map<wxString, heStateAmendment*, wxStringHash, wxStringEqual> byName;
    for (heStateAmendment& page : pages)
        byName[page.filename] = &page;
    for (heTextEditorDocument* page : heQuickPagesOf(project))
    {
        const auto found = byName.find(page->GetFilename());
        if (found == byName.end())
            continue;
        // A page now made to another output knows nothing of it.
        if (found->second->output == page->GetRelativeOutputHtmlFilename(false))
            page->SetOutputMemory(std::move(found->second->memory));
        else
            page->ForgetOutput();
        // The memory may have been moved out, so a second document with the same file name must
        // not find this entry again.
        byName.erase(found);
    }
    // The state file does not hold them yet.
    project.SetGenerationStateChanged();
}
