// The record that lets a batch run which would change nothing end at once,
// and one in which only some pages' sources changed remake just those.

#include "help/hequickrun.h"

#include "framework/pmencoding.h"
#include "framework/pmsafesave.h"
#include "help/hegenstate.h"
#include "help/heids.h"
#include "help/hepagerun.h"
#include "help/heproject.h"
#include "help/hequickpages.h"
#include "help/hereport.h"
#include "help/hewalk.h"
#include "help/hezipbook.h"
#include "help/texteditor.h"
#include "utils/checkedcast.h"
#include "utils/heldfolder.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace
{
// Changes whenever the layout or what the record covers changes.
const char kMagic[] = "QSQUICKRUN";
const uint64_t kVersion = 3;
// More changed pages than this and the full run, whose workers share the
// pages, is the quicker way.
const size_t kMostPages = 64;

// What each file of a record is to the run: the pages are numbered in the
// order the run makes them.
enum Role : uint64_t
{
    kOther = 0,
    kSource = 1,
    kOutput = 2,
    kBook = 3
};

uint64_t RoleOf(Role role, size_t page)
{
    return uint64_t(role) + 4 * uint64_t(page);
}

using Reader = heByteReader;

bool Before(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// The files of a record, each once, with the stamps they must still have.
class Entries
{
public:
    // The entries follow lead, the record's bytes before them.
    Entries(const timespec& started, std::string lead) : m_started(started), m_bytes(std::move(lead)) {}
    bool Ok() const { return m_ok; }
    size_t Count() const { return m_count; }
    std::string& Bytes() { return m_bytes; }

    // A file whose stamp the run knows as what it made or read: the next
    // run compares it with the file, so it need not be looked at now.
    void Known(const wxString& path, bool followLinks, const heFileStamp& stamp, uint64_t role = kOther)
    {
        if (Add(path, followLinks, role))
            Put(stamp);
    }
    // A file the run read, or looked for (a stamp of nothing when it is not
    // there), without noting its stamp: changed since the run began, it may
    // have been read before the change or after.
    void Read(const wxString& path, bool followLinks)
    {
        if (!Add(path, followLinks, kOther))
            return;
        heFileStamp now;
        if (!heFileStampAt(m_name.c_str(), followLinks, now))
            now = heFileStamp();
        // The change time is the kernel's own: no program can put it back.
        if (now != heFileStamp() && !Before(now.changed, m_started))
            m_ok = false;
        Put(now);
    }

private:
    // Whether path is new to the record (then m_name holds it as the file system names it).
    bool Add(const wxString& path, bool followLinks, uint64_t role)
    {
        m_name = path.fn_str();
        if (!m_ok || m_name.empty() || !m_seen.insert(m_name).second)
            return false;
        hePutBytes(m_bytes, m_name);
        hePutU64(m_bytes, followLinks);
        hePutU64(m_bytes, role);
        return true;
    }
    void Put(const heFileStamp& stamp)
    {
        hePutStamp(m_bytes, stamp);
        ++m_count;
    }

    timespec m_started;
    std::string m_name;
    std::unordered_set<std::string> m_seen;
    std::string m_bytes;
    size_t m_count = 0;
    bool m_ok = true;
};

std::string Head(const wxString& projectFile, size_t key)
{
    std::string head(kMagic, sizeof kMagic);
    hePutU64(head, kVersion);
    hePutU64(head, key);
    hePutBytes(head, std::string(heRealPath(projectFile).utf8_str()));
    return head;
}

// What a run said: what its pages said, each apart, between what came
// before them and what the steps after them said.
struct Said
{
    bool pagesApart = false;   // else all of it is in before
    size_t pagesId = 0;        // the file of how the pages are made, when they are apart
    std::string before;
    std::vector<std::string> pages;
    std::string after;

    std::string Whole() const
    {
        std::string whole = before;
        for (const std::string& page : pages)
            whole += page;
        return whole + after;
    }
    void Put(std::string& out) const
    {
        hePutU64(out, pagesApart);
        hePutU64(out, pagesId);
        hePutBytes(out, before);
        hePutU64(out, pages.size());
        for (const std::string& page : pages)
            hePutBytes(out, page);
        hePutBytes(out, after);
    }
    bool Get(Reader& in)
    {
        size_t size = 0;
        pagesApart = in.U64() != 0;
        pagesId = size_t(in.U64());
        const char* bytes = in.Bytes(size);
        before.assign(bytes, size);
        const uint64_t count = in.U64();
        if (!in.Ok() || count > 1u << 24)
            return false;
        pages.resize(size_t(count));
        for (std::string& page : pages)
        {
            bytes = in.Bytes(size);
            page.assign(bytes, size);
        }
        bytes = in.Bytes(size);
        after.assign(bytes, size);
        return in.Ok() && in.AtEnd();
    }
};

// A record as read, and how it stands against the files now.
struct Record
{
    enum Standing
    {
        Broken,        // no record, another run's or one that does not hold
        Holds,         // every file as the run left it
        PagesChanged   // the files as the run left them but the sources of pages
    } standing = Broken;
    std::string bytes;
    size_t saidAt = 0;   // where what the run said begins
    Said said;
    // The pages whose sources changed, and where their stamps lie in bytes.
    std::vector<std::pair<size_t, size_t>> changed;
    std::vector<size_t> outputAt;   // by page
    size_t bookAt = 0;
};

void ReadRecord(const wxString& projectFile, size_t key, Record& record)
{
    record.standing = Record::Broken;
    std::string& bytes = record.bytes;
    {
        wxLogNull quiet;
        if (!pmReadFileBytes(heQuickRunPath(projectFile), bytes))
            return;
    }
    const std::string head = Head(projectFile, key);
    if (bytes.size() < head.size() + 8 || bytes.compare(0, head.size(), head) != 0)
        return;
    const size_t end = bytes.size() - 8;
    if (Reader(bytes, end, bytes.size()).U64() != heHashMore(heHashStart, bytes.data(), end))
        return;

    Reader in(bytes, head.size(), end);
    const uint64_t count = in.U64();
    struct Looked
    {
        const char* path;
        size_t size;
        bool follow;
        uint64_t role;
        size_t stampAt;
        heFileStamp was, now;
    };
    std::vector<Looked> files;
    files.reserve(size_t(std::min<uint64_t>(count, bytes.size() / 8)));
    for (uint64_t i = 0; i < count && in.Ok(); ++i)
    {
        Looked file;
        file.path = in.Bytes(file.size);
        file.follow = in.U64() != 0;
        file.role = in.U64();
        file.stampAt = in.At();
        file.was = in.Stamp();
        if (!in.Ok())
            return;
        files.push_back(file);
    }
    // Tens of thousands of files are looked at: on every core.
    heRunInShares(files.size(), heGenerationJobs(), [&files](size_t i) {
        Looked& file = files[i];
        const std::string name(file.path, file.size);
        if (!heFileStampAt(name.c_str(), file.follow, file.now))
            file.now = heFileStamp();
    });
    for (const Looked& file : files)
    {
        const size_t page = size_t(file.role / 4);
        if ((file.role & 3) == kOutput)
        {
            if (record.outputAt.size() <= page)
                record.outputAt.resize(page + 1);
            record.outputAt[page] = file.stampAt;
        }
        else if ((file.role & 3) == kBook)
            record.bookAt = file.stampAt;
        if (file.now == file.was)
            continue;
        // A page's source may change, as long as it is there; nothing else.
        if ((file.role & 3) != kSource || file.now == heFileStamp() || record.changed.size() >= kMostPages)
            return;
        record.changed.emplace_back(page, file.stampAt);
    }
    record.saidAt = in.At();
    if (!in.Ok() || !record.said.Get(in))
        return;
    record.standing = record.changed.empty() ? Record::Holds : Record::PagesChanged;
}

// What items say, one after the other; false when one would say nothing
// (the log that says them is not the one the run said them to).
bool SayAll(const heSayItem& say, const std::vector<heReportItem>& items, std::string& said)
{
    said.clear();
    for (const heReportItem& item : items)
    {
        const std::string one = say(item);
        if (one.empty())
            return false;
        said += one;
    }
    return true;
}

// One page remade for the book.
struct Remade
{
    heQuickPage page;
    hePageResult result;
};

// The book with the remade pages' entries in place of the ones it holds:
// what the full run's book writer writes when only they changed.
bool RemakeBook(const wxString& archive, const std::vector<Remade>& remade, heFileStamp& stamp)
{
    heZipPrevious previous;
    if (!previous.Open(archive))
        return false;
    std::unordered_map<std::string, const heZipData*> changed;
    bool same = true;
    for (const Remade& one : remade)
    {
        const heZipOldEntry* old = previous.Find(one.page.bookName);
        if (!old || !changed.emplace(one.page.bookName, one.result.bookData.get()).second)
            return false;
        const heZipData& data = *one.result.bookData;
        same = same && old->crc == data.crc && old->size == data.size && old->stored == data.stored &&
               old->compressedSize == data.data.size();
    }
    // Files changed from here on are newer than the book.
    const timespec start = heTimeAfterWrites(true);
    if (same)
    {
        // The book holds them already, as of now.
        return previous.SetModified(start) && heFileStampOf(archive, false, stamp);
    }
    wxFile file;
    const wxString temp = pmCreateTempFileBeside(archive, file);
    if (temp.empty())
        return false;
    const int fd = file.Detach();
    bool whole = true;
    {
        heZipWriter writer(fd, heBookEntryTime());
        // The entries kept are read a stretch of neighbours at a time into
        // the same memory: a read of each of ten thousand entries, or fresh
        // memory for all of them, costs more than the copying.
        const size_t kStretch = size_t(1) << 18;
        const std::vector<std::string>& names = previous.GetNames();
        std::string stretch;
        uint64_t stretchAt = 0;
        for (size_t i = 0; i < names.size() && whole; ++i)
        {
            const std::string& name = names[i];
            const auto made = changed.find(name);
            if (made != changed.end())
            {
                whole = writer.Add(name, *made->second);
                continue;
            }
            const heZipOldEntry* old = previous.Find(name);
            if (!old)
            {
                whole = false;
                break;
            }
            const char* data = previous.DataIn(stretch, stretchAt, *old, false);
            if (!data)
            {
                // The names are in the order the entries lie in: the
                // stretch runs on over the neighbours that follow.
                uint64_t end = heZipEntryEnd(*old);
                for (size_t j = i + 1; j < names.size(); ++j)
                {
                    const heZipOldEntry* next = previous.Find(names[j]);
                    if (!next || next->headerOffset != end)
                        break;
                    if (heZipEntryEnd(*next) - old->headerOffset > kStretch)
                        break;
                    end = heZipEntryEnd(*next);
                }
                stretchAt = old->headerOffset;
                data = previous.ReadStretch(stretchAt, size_t(end - stretchAt), stretch)
                           ? previous.DataIn(stretch, stretchAt, *old, false)
                           : nullptr;
            }
            whole = data && writer.Add(name, old->crc, old->size, old->stored, data, old->compressedSize);
        }
        whole = whole && writer.Finish();
    }
    if (whole)
    {
        const timespec times[2] = {{0, UTIME_OMIT}, start};
        whole = futimens(fd, times) == 0;
    }
    whole = close(fd) == 0 && whole;
    wxLogNull quiet;
    if (!whole || !pmReplaceFile(temp, archive, false))
    {
        qsRemoveFile(temp);
        return false;
    }
    return heFileStampOf(archive, false, stamp);
}

// Remakes the changed pages of record and everything that depends on them.
bool RemakePages(const wxString& projectFile, Record& record, const heSayItem& say, const timespec& started,
                 std::string& said)
{
    if (!record.said.pagesApart || !say || !record.bookAt)
        return false;
    heQuickPages pages;
    if (!pages.Open(heQuickPagesPath(projectFile), record.said.pagesId) ||
        pages.Count() != record.said.pages.size())
        return false;
    // The state is amended, not rewritten: there must be one.
    const wxString statePath = heGenerationStatePath(projectFile);
    heFileStamp state;
    if (!heFileStampOf(statePath, false, state))
        return false;

    std::vector<Remade> remade(record.changed.size());
    for (size_t i = 0; i < remade.size(); ++i)
    {
        const size_t index = record.changed[i].first;
        // What the contents, the book or the check said of a page may
        // change with its lines: that takes the full run.
        if (index >= record.outputAt.size() || !record.outputAt[index] || !pages.Read(index, remade[i].page) ||
            remade[i].page.told)
            return false;
    }
    const hePageRunSettings& run = pages.Settings();
    for (Remade& one : remade)
    {
        one.result = heMakePageOutput(run, one.page.job, nullptr);
        const hePageResult& result = one.result;
        // A page whose links changed changes the contents, the book's list
        // or the reference check: the full run makes those.
        if (result.outcome != hePageResult::Made || !result.stampsKnown || !result.linksKnown ||
            !result.reportKnown || !result.bookData || !result.errors.empty() ||
            heEncodeOutputLinks(result.links, result.pageLinks) != one.page.packedLinks)
            return false;
    }
    heFileStamp bookStamp;
    if (!RemakeBook(pages.GetBookPath(), remade, bookStamp))
        return false;

    // What a full run would say, the remade pages' part said anew.
    Said now = std::move(record.said);
    for (size_t i = 0; i < remade.size(); ++i)
        if (!SayAll(say, remade[i].result.report, now.pages[record.changed[i].first]))
            return false;
    said = now.Whole();

    // The state learns of the pages; without that it is not to be trusted.
    std::vector<heStateAmendment> amended(remade.size());
    for (size_t i = 0; i < remade.size(); ++i)
    {
        const heQuickPage& page = remade[i].page;
        hePageResult& result = remade[i].result;
        heStateAmendment& amend = amended[i];
        amend.filename = page.filename;
        amend.output = page.outputName;
        heOutputMemory& memory = amend.memory;
        memory.projectKey = page.job.projectKey;
        memory.sourceStamp = result.sourceStamp;
        memory.outputStamp = result.outputStamp;
        memory.sourceHashKnown = result.sourceHashKnown;
        memory.sourceHash = result.sourceHash;
        // An output made without the preprocessor carries the key that says so.
        memory.inputsKnown = true;
        memory.inputsKey = page.job.engineName.empty() ? hePlainOutputKey : page.job.inputsKey;
        memory.packedLinks = page.packedLinks;
        memory.reportKnown = true;
        memory.report = std::move(result.report);
    }
    if (!heAmendGenerationState(statePath, std::move(amended)))
    {
        unlink(statePath.fn_str());
        heForgetQuickRun(projectFile);
        return true;
    }

    // The record, for the files as this run left them. A source changed
    // since the run began may have been read before the change or after.
    std::string& bytes = record.bytes;
    bool vouched = true;
    for (size_t i = 0; i < remade.size(); ++i)
    {
        const hePageResult& result = remade[i].result;
        vouched = vouched && Before(result.sourceStamp.changed, started);
        std::string stamp;
        hePutStamp(stamp, result.sourceStamp);
        bytes.replace(record.changed[i].second, stamp.size(), stamp);
        stamp.clear();
        hePutStamp(stamp, result.outputStamp);
        bytes.replace(record.outputAt[record.changed[i].first], stamp.size(), stamp);
    }
    std::string stamp;
    hePutStamp(stamp, bookStamp);
    bytes.replace(record.bookAt, stamp.size(), stamp);
    bytes.resize(record.saidAt);
    now.Put(bytes);
    hePutU64(bytes, heHashMore(heHashStart, bytes.data(), bytes.size()));
    if (!vouched || !heWriteCacheFile(heQuickRunPath(projectFile), bytes))
        heForgetQuickRun(projectFile);
    return true;
}
} // namespace

wxString heQuickRunPath(const wxString& projectFile)
{
    return heGenerationStatePath(projectFile) + wxT(".run");
}

wxString heQuickPagesPath(const wxString& projectFile)
{
    return heGenerationStatePath(projectFile) + wxT(".pages");
}

void heForgetQuickRun(const wxString& projectFile)
{
    unlink(heQuickRunPath(projectFile).fn_str());
}

bool heQuickRunHolds(const wxString& projectFile, size_t key, std::string& said)
{
    Record record;
    ReadRecord(projectFile, key, record);
    if (record.standing != Record::Holds)
        return false;
    said = record.said.Whole();
    return true;
}

bool heQuickRun(const wxString& projectFile, size_t key, const heSayItem& say, const timespec& started,
                std::string& said)
{
    Record record;
    ReadRecord(projectFile, key, record);
    if (record.standing == Record::Holds)
    {
        said = record.said.Whole();
        return true;
    }
    return record.standing == Record::PagesChanged && RemakePages(projectFile, record, say, started, said);
}

void heStartQuickRunRecord(heProject& project)
{
    project.SetQuickPagesRecord(std::make_shared<heQuickPagesWriter>(heQuickPagesPath(project.GetFilename())));
}

bool heRecordQuickRun(heProject& project, size_t key, const std::vector<wxString>& extraInputs,
                      const std::string& said, const timespec& started, const heSayItem& say)
{
    const auto found = project.GetTailMemories().find(heFORMAT_WXHTML);
    // A book the next run would make again (one that left a file out) is
    // no run to pass over.
    if (found == project.GetTailMemories().end() || !found->second.bookKey || !found->second.filesKey ||
        !found->second.checkKey || project.IsModified())
        return false;
    const heTailMemory& tail = found->second;
    const wxString folder = project.GetProjectFolder();
    const wxString base = folder + wxT("/") + project.GetOutputBaseName();

    // The pages in the order the run made them, each with what it said.
    const std::vector<heTextEditorDocument*> made = heQuickPagesOf(project);
    std::unordered_map<const heTextEditorDocument*, size_t> numbers;
    Said apart;
    apart.pagesApart = bool(say);
    for (size_t i = 0; i < made.size() && apart.pagesApart; ++i)
    {
        numbers.emplace(made[i], i);
        const std::vector<heReportItem>* report = made[i]->GetOutputReport();
        apart.pages.emplace_back();
        // An output found current that this process did not see made (a
        // session without kept state) is told of by nothing: its part is
        // empty, and the run's text is checked against that below.
        apart.pagesApart = !report || SayAll(say, *report, apart.pages.back());
    }

    // The record is made in the entries' memory: at 50,000 pages a copy of
    // them would take tens of megabytes more at the run's end.
    std::string head = Head(project.GetFilename(), key);
    const size_t countAt = head.size();
    head.append(8, '\0');
    Entries entries(started, std::move(head));
    // Its stamp vouches for its bytes: written again with its time put
    // back, it still has a new change time.
    entries.Read(project.GetFilename(), true);
    // What the run made, each as it left it, and every page's source as its
    // output was made from it.
    bool known = true;
    heWalkDocuments(project.GetProjectRootNode(), [&](pmDocument* doc) {
        heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc);
        heFileStamp source, output;
        if (!page || !known)
            return;
        known = page->GetOutputStamps(source, output);
        const wxString path = page->GetFullPath();
        if (!known || path.empty())
            return;
        const auto number = numbers.find(page);
        const bool counted = number != numbers.end();
        entries.Known(path, true, source, counted ? RoleOf(kSource, number->second) : kOther);
        // Named as the book's list names it, so that it is listed once.
        entries.Known(folder + wxT("/") + page->GetRelativeOutputHtmlFilename(true), false, output,
                      counted ? RoleOf(kOutput, number->second) : kOther);
    });
    if (!known)
        return false;
    for (const auto& file : tail.files)
        entries.Known(file.first, false, file.second);
    entries.Known(base + wxT(".htb"), false, tail.bookStamp, kBook);
    // What it read besides: the macros, the keyword index, what the book
    // holds besides the pages and the names the reference check looks for.
    entries.Read(project.GetMacroHeaderFilename(), true);
    entries.Read(project.GetMacroFilename(), true);
    entries.Read(project.GetKeywordIndexFilename(), true);
    for (const wxString& name : tail.pageFiles)
        entries.Read(folder + wxT("/") + name, true);
    for (const wxString& name : tail.bookNames)
        entries.Read(folder + wxT("/") + name, true);
    for (const wxString& path : extraInputs)
        entries.Read(path, true);
    if (!entries.Ok())
        return false;

    // The pages said theirs after whatever came before them, and the
    // contents, the book and the reference check theirs after: when said
    // is not laid out so, the pages are not told apart.
    if (apart.pagesApart)
    {
        std::string files, book, check;
        apart.pagesApart = SayAll(say, tail.filesSaid, files) && SayAll(say, tail.bookSaid, book) &&
                           SayAll(say, tail.checkSaid, check);
        apart.after = files + book + check;
        size_t pagesSize = 0;
        for (const std::string& page : apart.pages)
            pagesSize += page.size();
        const size_t tailSize = pagesSize + apart.after.size();
        apart.pagesApart = tailSize <= said.size();
        const size_t beforeSize = apart.pagesApart ? said.size() - tailSize : 0;
        for (size_t i = 0, at = beforeSize; i < apart.pages.size() && apart.pagesApart; ++i)
        {
            apart.pagesApart = said.compare(at, apart.pages[i].size(), apart.pages[i]) == 0;
            at += apart.pages[i].size();
        }
        apart.pagesApart = apart.pagesApart && said.compare(said.size() - apart.after.size(), apart.after.size(),
                                                            apart.after) == 0;
        if (apart.pagesApart)
            apart.before = said.substr(0, beforeSize);
    }
    if (apart.pagesApart)
    {
        // Pages the steps after them speak of are for the full run to remake.
        std::set<wxString> told;
        for (const std::vector<heReportItem>* items : {&tail.filesSaid, &tail.bookSaid, &tail.checkSaid})
            for (const heReportItem& item : *items)
                told.insert(item.page);
        apart.pagesApart = heWriteQuickPages(project, heQuickPagesPath(project.GetFilename()), told, apart.pagesId);
    }
    if (!apart.pagesApart)
    {
        apart = Said();
        apart.before = said;
    }

    std::string& bytes = entries.Bytes();
    std::string count;
    hePutU64(count, entries.Count());
    bytes.replace(countAt, count.size(), count);
    apart.Put(bytes);
    hePutU64(bytes, heHashMore(heHashStart, bytes.data(), bytes.size()));

    return heWriteCacheFile(heQuickRunPath(project.GetFilename()), bytes);
}
