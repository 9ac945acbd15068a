// wxHTML help book: the archive writer, the book's entries and the keyword
// index read while the pages are made.

#include "generate/hebook.h"

#include "generate/hebytes.h"

#include "framework/pmproject.h"
#include "framework/pmsafesave.h"
#include "generate/hegenrun.h"
#include "generate/hehash.h"
#include "generate/hekept.h"
#include "generate/hepagewalk.h"
#include "generate/heworkers.h"
#include "generate/hezipbook.h"
#include "help/heimport_page.h"
#include "help/heindexfile.h"
#include "help/heoutputsink.h"
#include "help/heproject.h"
#include "utils/fileutils.h"
#include "utils/heldfolder.h"

#include <wx/datetime.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/stream.h>
#include <wx/tokenzr.h>
#include <wx/zipstrm.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// Whether an entry name would be stored as an absolute path or climb above
// the archive's root; such a name could write outside the folder a reader
// unpacks the book into.
bool LeavesArchiveRoot(const wxString& name)
{
    if (name.empty() || name[0] == wxT('/') || name[0] == wxT('\\'))
        return true;
    if (name.length() > 1 && name[1] == wxT(':'))
        return true;
    // Only a part ".." climbs: most names hold none.
    if (name.find(wxT("..")) == wxString::npos)
        return false;
    int depth = 0;
    wxStringTokenizer parts(name, wxT("/\\"), wxTOKEN_RET_EMPTY_ALL);
    while (parts.HasMoreTokens())
    {
        const wxString part = parts.GetNextToken();
        if (part == wxT(".."))
        {
            if (--depth < 0)
                return true;
        }
        else if (!part.empty() && part != wxT("."))
            depth++;
    }
    return false;
}

// The zip writer goes back to each entry's header to fill in its checksum
// and sizes once the data is written. This stream keeps the archive's tail in
// memory, so those corrections land in memory and the file gets few large
// writes instead of a flush and three seeks per entry; a correction that falls
// before the tail (an entry larger than the tail) is written in place. Like
// every generated file, the book is not forced to the disk.
// A failed write is kept here and told by Failed() and Close(), never to the
// zip writer: the toolkit's writer crashes when it is closed after its
// stream failed. What comes after a failure is dropped.
class heZipFileStream : public wxOutputStream
{
public:
    // Takes the descriptor over.
    explicit heZipFileStream(int fd) : m_fd(fd) { m_tail.reserve(kTailBytes); }
    ~heZipFileStream() override { Close(); }

    bool Failed() const { return m_failed; }
    // Why the first failed write or the close failed.
    int Error() const { return m_error; }
    bool IsSeekable() const override { return true; }
    wxFileOffset GetLength() const override { return m_base + wxFileOffset(m_tail.size()); }

    // Writes what is held and closes the file, once; false when any write
    // or the close failed.
    bool Close() override
    {
        if (m_fd < 0)
            return !m_failed;
        if (!m_tail.empty())
            WriteTail();
        if (close(m_fd) != 0 && !m_failed)
            Fail(errno);
        m_fd = -1;
        return !m_failed;
    }

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        if (m_fd < 0)
            return 0;
        const char* bytes = static_cast<const char*>(buffer);
        size_t done = 0;
        if (m_pos < m_base)
        {
            const size_t before = size_t(std::min<wxFileOffset>(m_base - m_pos, wxFileOffset(size)));
            WriteAt(bytes, before, m_pos);
            done = before;
            m_pos += wxFileOffset(before);
        }
        if (done < size)
        {
            const size_t at = size_t(m_pos - m_base);
            const size_t rest = size - done;
            if (at + rest > m_tail.size())
                m_tail.resize(at + rest);
            std::copy(bytes + done, bytes + size, m_tail.begin() + at);
            m_pos += wxFileOffset(rest);
            if (m_tail.size() >= kTailBytes)
                WriteTail();
        }
        return size;
    }

    wxFileOffset OnSysSeek(wxFileOffset pos, wxSeekMode mode) override
    {
        wxFileOffset to = pos;
        if (mode == wxFromCurrent)
            to += m_pos;
        else if (mode == wxFromEnd)
            to += GetLength();
        // The archive never has holes: nothing lies beyond its end.
        if (to < 0 || to > GetLength())
            return wxInvalidOffset;
        m_pos = to;
        return m_pos;
    }

    wxFileOffset OnSysTell() const override { return m_pos; }

private:
    static constexpr size_t kTailBytes = 256 * 1024;

    void Fail(int error)
    {
        m_failed = true;
        m_error = error;
    }

    void WriteAt(const char* bytes, size_t size, wxFileOffset at)
    {
        while (size > 0 && !m_failed)
        {
            const ssize_t n = pwrite(m_fd, bytes, size, off_t(at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                Fail(n < 0 ? errno : ENOSPC);
            else
            {
                bytes += n;
                size -= size_t(n);
                at += n;
            }
        }
    }

    void WriteTail()
    {
        WriteAt(m_tail.data(), m_tail.size(), m_base);
        m_base += wxFileOffset(m_tail.size());
        m_tail.clear();
    }

    int m_fd;
    std::vector<char> m_tail;  // the bytes from m_base to the end
    wxFileOffset m_base = 0;   // where the tail starts in the file
    wxFileOffset m_pos = 0;
    bool m_failed = false;
    int m_error = 0;
};

// Text for a book entry in the book's encoding; what it cannot hold is
// written in UTF-8, as the contents are.
std::string BookBytes(const wxString& text, const wxString& encoding, const wxChar* kind)
{
    {
        wxLogNull quiet;
        wxCSConv conv(encoding);
        const wxCharBuffer bytes = conv.IsOk() ? text.mb_str(conv) : wxCharBuffer();
        if (text.empty() || bytes.length() > 0)
            return std::string(bytes.data(), bytes.length());
    }
    wxLogError(_("Sorry, could not convert text in the %s file to %s. Writing in UTF-8 instead."), kind, encoding);
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

// The book's entry of the keyword index at entry.source made on any thread,
// without a word: a file that is no index the program reads goes in as it
// is. False when it cannot be made (what is wrong is told where the entry
// is made on the run's own thread).
bool MakeIndexBytes(const heArchiveEntry& entry, std::string& out)
{
    wxLogNull quiet;
    heIndexFile index;
    index.LoadFile(entry.source, entry.fromIndex->encoding);
    if (index.GetLoadFailed())
        return heReadFileBytes(entry.source, out);
    const wxString text = index.GetBookFileText(entry.fromIndex->charset);
    wxCSConv conv(entry.fromIndex->encoding);
    if (!conv.IsOk())
        return false;
    const wxCharBuffer made = text.mb_str(conv);
    if (!text.empty() && made.length() == 0)
        return false;
    out.assign(made.data(), made.length());
    return true;
}

// An entry's bytes when it is not made: its file's, or for the keyword
// index, what the book holds of it.
bool ReadEntryBytes(const heArchiveEntry& entry, std::string& out)
{
    return entry.fromIndex ? MakeIndexBytes(entry, out) : heReadFileBytes(entry.source, out);
}

// Puts the archive made at temp in place of archive when it is whole (the
// previous one kept for Cancel), or removes it.
bool PutInPlace(const wxString& temp, const wxString& archive, bool whole, heOutputSink* sink)
{
    if (whole && sink)
        sink->KeepPrevious(archive);
    if (whole && !pmReplaceFile(temp, archive, false))
    {
        wxLogError(_("Could not save %s (%s)."), archive, wxString(wxSysErrorMsgStr(errno)));
        whole = false;
    }
    if (!whole)
        qsRemoveFile(temp);
    return whole;
}
} // namespace

bool heBookEntryTimeFixed(time_t& when)
{
    const time_t now = time(nullptr);
    const char* fixed = std::getenv("SOURCE_DATE_EPOCH");
    if (!fixed || !*fixed)
        return false;
    char* end = nullptr;
    errno = 0;
    const long long seconds = std::strtoll(fixed, &end, 10);
    if (*end || errno || seconds < 0 || seconds > static_cast<long long>(now))
        return false;
    when = static_cast<time_t>(seconds);
    return true;
}

time_t heBookEntryTime()
{
    time_t when = 0;
    return heBookEntryTimeFixed(when) ? when : time(nullptr);
}

bool CreateZipArchive(const wxString& archive, const wxArrayString& sources, const wxArrayString& names,
                      const qsFolderBounds* readFrom, heOutputSink* sink)
{
    std::vector<heArchiveEntry> entries(std::min(sources.GetCount(), names.GetCount()));
    for (size_t i = 0; i < entries.size(); i++)
    {
        entries[i].name = names[i];
        entries[i].source = sources[i];
    }
    return CreateZipArchive(archive, entries, readFrom, sink);
}

bool CreateZipArchive(const wxString& archive, const std::vector<heArchiveEntry>& entries,
                      const qsFolderBounds* readFrom, heOutputSink* sink)
{
    // Made beside the archive and put in its place whole: a failed write keeps
    // the previous archive, and a link standing there is replaced, not written
    // through. Entries that are refused are told and fail the call, but the
    // archive without them is still put in place.
    wxFile made;
    const wxString temp = pmCreateTempFileBeside(archive, made);
    if (temp.empty())
        return false;
    heZipFileStream file(made.Detach());

    bool result = true;
    bool whole = true;
    {
        wxZipOutputStream zip(file, -1, wxConvUTF8);
        std::string read;
        const size_t count = entries.size();
        const wxDateTime entryTime = heZipEntryDateTime(heBookEntryTime());
        const wxString step = wxString::Format(_("Writing %s"), archive);
        for (size_t i = 0; i < count; i++)
        {
            // A cancelled book is no book: the previous one stays.
            if (sink && !sink->Step(i, count, [&step] { return step; }))
            {
                whole = false;
                break;
            }
            const heArchiveEntry& entry = entries[i];
            if (LeavesArchiveRoot(entry.name))
            {
                wxLogError(_("Could not add %s to archive."), entry.made ? entry.name : entry.source);
                result = false;
                continue;
            }
            if (!entry.made && !entry.fromIndex && readFrom && !readFrom->AllowsRead(entry.source))
            {
                if (sink)
                    sink->Warning(entry.source, 0, _("It lies outside the project folder and is left out."));
                else
                    wxLogWarning("%s: %s", entry.source, _("It lies outside the project folder and is left out."));
                continue;
            }
            if (!entry.made && !ReadEntryBytes(entry, read))
            {
                // A missing file is left out; one that is there but cannot
                // be read is not.
                if (entry.fromIndex || wxFileExists(entry.source))
                {
                    wxLogError(_("Could not add %s to archive."), entry.source);
                    whole = false;
                }
                continue;
            }
            const std::string& bytes = entry.made ? entry.Bytes() : read;
            if (!zip.PutNextEntry(entry.name, entryTime) || !zip.WriteAll(bytes.data(), bytes.size()) ||
                !zip.IsOk())
            {
                wxLogError(_("Could not add %s to archive."), entry.made ? entry.name : entry.source);
                whole = false;
            }
            // A full disk ends the archive: it will not be put in place.
            if (file.Failed())
                break;
        }
        if (!zip.Close())
            whole = false;
    }
    if (!file.Close())
    {
        wxLogError(_("Could not save %s (%s)."), archive, wxString(wxSysErrorMsgStr(file.Error())));
        whole = false;
    }
    return PutInPlace(temp, archive, whole, sink) && result;
}

namespace
{
// How an entry of the book is come by.
enum class BookItemKind
{
    Refused,     // its name would lead out of the archive
    Outside,     // its file lies outside the project folder
    Missing,     // its file is not there: left out
    Unreadable,  // its file is there but cannot be read
    Failed,      // too large to compress
    Copied,      // the previous book's data as it stands
    Compressed   // data made in this run
};

// The hash of the file at path while it holds what it held at stamp;
// nothing when it changed or could not be read whole.
std::optional<uint64_t> HashAtStamp(const char* path, const heFileStamp& stamp)
{
    heFileStamp read;
    uint64_t hash = 0;
    if (!heHashWithStamp(path, false, read, hash) || !(read == stamp))
        return std::nullopt;
    return hash;
}

struct BookItem
{
    std::string name;                          // as the archive stores it
    const heZipOldEntry* old = nullptr;        // the previous book's entry of that name
    std::shared_ptr<const heZipData> data;     // for Compressed: held, or
    bool spilled = false;                      // set aside by the page walk
    heSpilledZip spill;
    std::string copied;                        // for Copied: the previous book's data, checked, when read alone
    const char* at = nullptr;                  // for Copied: where that data is
    BookItemKind kind = BookItemKind::Copied;
    bool work = false;                         // read, compared and maybe compressed on a worker
    bool unchanged = false;                    // the previous book holds this content under this name
    bool pageVerified = false;                 // a page output found unchanged by its content, not its times
    bool remade = false;                       // to be copied, but the previous book did not hold it whole
    bool checkFolder = false;                  // a file to be read: whether it lies inside the project folder
    uint64_t hash = 0;                         // of the bytes the entry holds, for the ledger
    bool hashKnown = false;
};

bool Matches(const heZipOldEntry* old, const heZipData& data)
{
    return old && old->crc == data.crc && old->size == data.size && old->stored == data.stored &&
           old->compressedSize == data.data.size();
}

bool Matches(const heZipOldEntry* old, const heSpilledZip& data)
{
    return old && old->crc == data.crc && old->size == data.size && old->stored == data.stored &&
           old->compressedSize == data.length;
}

// Reads, compares with the previous book and compresses when it changed:
// what a worker does with one entry.
void MakeBookItem(const heArchiveEntry& entry, BookItem& item)
{
    std::string read;
    if (!entry.made && !ReadEntryBytes(entry, read))
    {
        struct stat st;
        item.kind = entry.fromIndex || stat(entry.source.fn_str(), &st) == 0 ? BookItemKind::Unreadable
                                                                               : BookItemKind::Missing;
        return;
    }
    const std::string& bytes = entry.made ? entry.Bytes() : read;
    // The ledger knows the index by its file, not by what was made of it.
    item.hash = entry.fromIndex ? 0 : heHashBytes(bytes);
    item.hashKnown = !entry.fromIndex;
    if (item.old && item.old->size == bytes.size() && item.old->crc == heZipCrc(bytes.data(), bytes.size()))
    {
        item.kind = BookItemKind::Copied;
        item.unchanged = true;
        return;
    }
    auto data = std::make_shared<heZipData>();
    if (!heZipCompress(bytes.data(), bytes.size(), *data))
    {
        item.kind = BookItemKind::Failed;
        return;
    }
    item.kind = BookItemKind::Compressed;
    item.data = std::move(data);
}

// One writing of the book, step by step: what its steps share.
class BookWrite
{
public:
    BookWrite(heGenerationRun& run, const wxString& archive, const std::vector<heArchiveEntry>& entries,
              const qsFolderBounds& readFrom)
        : m_run(run), m_archive(archive), m_entries(entries), m_readFrom(readFrom), m_kept(*run.Kept()),
          m_ledger(run.Ledger()), m_jobs(run.Jobs()), m_count(entries.size()), m_keptBook(m_kept.Book()),
          m_previous(m_keptBook ? *m_keptBook : m_alone)
    {
        // The window's items are made in the room its last book left:
        // thousands of them made in fresh memory were a part of every book.
        if (m_run.KeepsForNext() && m_kept.bookRoom)
        {
            m_items.swap(*std::static_pointer_cast<std::vector<BookItem>>(m_kept.bookRoom));
            m_kept.bookRoom.reset();
        }
        m_items.resize(m_count);
    }

    ~BookWrite()
    {
        if (!m_run.KeepsForNext())
            return;
        m_items.clear();
        m_kept.bookRoom = std::make_shared<std::vector<BookItem>>(std::move(m_items));
    }

    BookWrite(const BookWrite&) = delete;
    BookWrite& operator=(const BookWrite&) = delete;

    // A book that is a link or lies outside the project folder is not read.
    // One kept from the run before is taken while it is, by its stamp, the
    // file that run left: its directory is not read again.
    void OpenPrevious()
    {
        const bool inside = m_readFrom.Holds(m_archive);
        m_still = inside && m_previous.StillAt(m_archive);
        if (m_still)
            return;
        struct stat bookStat;
        if (inside && lstat(m_archive.fn_str(), &bookStat) == 0 && S_ISREG(bookStat.st_mode))
            m_previous.Open(m_archive);
        else
            m_previous.Close();
    }

    // The previous book is, by the ledger, the one the last generation wrote:
    // an entry whose file holds what that book took is copied from it as it
    // stands. Any other book (a backup copied back) has its entries read and
    // compared.
    void LearnWhatPreviousTook()
    {
        const std::string bookKey = "book:" + std::string(m_archive.utf8_str());
        const heLedgerEntry* made = m_ledger.Find(bookKey);
        if (made && !made->failed && m_previous.IsOpen())
        {
            for (const heLedgerUse& use : made->uses)
            {
                if (use.kind == heLedgerUse::Written)
                    m_previousIsOurs = m_ledger.Holds(use);
                else if (use.kind == heLedgerUse::Read)
                {
                    // By row, in one array: the book names thousands of files.
                    if (m_took.size() <= use.file)
                        m_took.resize(std::max<size_t>(use.file + 1, m_ledger.FileCount()));
                    m_took[use.file] = {true, use.hash};
                }
            }
        }
    }

    // Each file entry's file in the ledger, which knows what it holds now.
    void FindFiles()
    {
        m_files.assign(m_count, UINT32_MAX);
        // Those the ledger knows, on every core; the others made here.
        heRunInShares(m_count, m_jobs, [this](size_t i) {
            if (!m_entries[i].made)
                m_files[i] = m_ledger.FindFile(m_entries[i].source, true);
        });
        for (size_t i = 0; i < m_count; ++i)
            if (!m_entries[i].made && m_files[i] == UINT32_MAX)
                m_files[i] = m_ledger.File(m_entries[i].source, true);
    }

    // Each entry's name, where it comes from and, for a file that holds what
    // the previous book took from it, that it is copied from that book: on
    // every core, since a look at thousands of entries one after another
    // costs more than a small change does. False when a name is one a plain
    // archive cannot hold.
    bool PlaceEntries()
    {
        std::atomic<bool> plain{m_count < heZipMaxEntries};
        heRunInShares(plain ? m_count : 0, m_jobs, [&](size_t i) { PlaceEntry(i, plain); });
        return plain;
    }

    // An entry whose file lies outside the project folder is left out.
    void LeaveOutsideOut()
    {
        for (size_t i = 0; i < m_count; i++)
        {
            if (m_items[i].checkFolder && !m_readFrom.AllowsRead(m_entries[i].source))
            {
                m_items[i].kind = BookItemKind::Outside;
                m_items[i].work = false;
            }
        }
    }

    // Reads, compares and compresses what is not known yet, and tells what
    // could not be taken, in order; false when the book is not to be made
    // (cancelled, or an entry could not be added).
    bool ReadAndTell()
    {
        bool stopped = false;
        const wxString step = m_run.WantsProgress() ? wxString::Format(_("Writing %s"), m_archive) : wxString();
        // Few entries to read (most of a book is copied after a small change):
        // they are read first, and the entries are told on this thread alone;
        // handing thousands of entries round costs more than they do.
        std::vector<size_t> toRead;
        for (size_t i = 0; i < m_count; i++)
            if (m_items[i].work)
                toRead.push_back(i);
        const size_t ahead = size_t(std::max(m_jobs, 1u)) * 64;
        const bool few = toRead.size() <= ahead;
        if (few)
        {
            heRunInShares(toRead.size(), m_jobs, [&](size_t k) {
                MakeBookItem(m_entries[toRead[k]], m_items[toRead[k]]);
                m_items[toRead[k]].work = false;
            });
            // Told in order, without handing thousands of entries round.
            for (size_t i = 0; i < m_count; i++)
            {
                // A cancelled book is no book: the previous one stays.
                if (!m_run.Step(i, m_count, step))
                    return false;
                Tell(i);
            }
            return m_whole;
        }
        heRunInOrder(
            m_count, m_jobs, ahead,
            [&](size_t i) {
                if (m_items[i].work)
                    MakeBookItem(m_entries[i], m_items[i]);
            },
            [&](size_t i) {
                // A cancelled book is no book: the previous one stays.
                if (!m_run.Step(i, m_count, step))
                {
                    stopped = true;
                    return false;
                }
                Tell(i);
                return true;
            });
        return !stopped && m_whole;
    }

    // The hash of each entry's bytes as the book takes them, for the ledger.
    void TakeHashes(std::vector<uint64_t>* hashes) const
    {
        if (!hashes)
            return;
        hashes->assign(m_count, 0);
        for (size_t i = 0; i < m_count; ++i)
            if (m_items[i].hashKnown &&
                (m_items[i].kind == BookItemKind::Copied || m_items[i].kind == BookItemKind::Compressed))
                (*hashes)[i] = m_items[i].hash;
    }

    // The time the entries carry: the one a reproducible build names, else now.
    void TakeEntryTime()
    {
        m_timeFixed = heBookEntryTimeFixed(m_entryTime);
        if (!m_timeFixed)
            m_entryTime = time(nullptr);
    }

    // Nothing changed: the same entries in the same order, each holding
    // what it held, carrying the time this book would give them. The book
    // stays as it is.
    bool Unchanged() const
    {
        std::vector<const BookItem*> taken;
        taken.reserve(m_count);
        // A reproducible build's book carries its time: one of another time
        // is another book.
        bool unchanged = m_previous.IsOpen() && (!m_timeFixed || m_previous.HoldsTime(m_entryTime));
        for (const BookItem& item : m_items)
        {
            if (item.kind != BookItemKind::Copied && item.kind != BookItemKind::Compressed)
                continue;
            taken.push_back(&item);
            unchanged = unchanged && item.unchanged;
        }
        return unchanged && taken.size() == m_previous.GetNames().size() &&
               std::equal(taken.begin(), taken.end(), m_previous.GetNames().begin(),
                          [](const BookItem* item, const std::string& name) { return item->name == name; });
    }

    // What is copied is checked first: a damaged book is not copied on. An
    // entry whose copy fails is made from its file again. False when one of
    // them is gone or unreadable since it was compared.
    bool TakeCopies(std::vector<uint64_t>* hashes)
    {
        const size_t copied = size_t(std::count_if(m_items.begin(), m_items.end(), [](const BookItem& item) {
            return item.kind == BookItemKind::Copied;
        }));
        if (!copied)
            return true;
        FindCopies(copied);
        bool whole = true;
        for (size_t i = 0; i < m_count && whole; i++)
        {
            if (m_items[i].remade && m_items[i].kind != BookItemKind::Compressed)
            {
                wxLogError(_("Could not add %s to archive."),
                           m_entries[i].made ? m_entries[i].name : m_entries[i].source);
                whole = false;
            }
            else if (m_items[i].remade && hashes)
                (*hashes)[i] = m_items[i].hashKnown ? m_items[i].hash : 0;
        }
        return whole;
    }

    // The archive written beside the book and put in its place.
    bool WriteArchive()
    {
        wxFile file;
        const wxString temp = pmCreateTempFileBeside(m_archive, file);
        if (temp.empty())
            return false;
        const int fd = file.Detach();
        // The items and the previous book hold every entry's data until the end.
        heZipWriter writer(fd, m_entryTime);
        writer.Reserve(m_count);
        bool whole = true;
        for (size_t i = 0; i < m_count && whole; i++)
            whole = AddEntry(writer, m_items[i]);
        if (whole)
            whole = writer.Finish();
        int error = writer.Error();
        if (writer.Failed() && error == 0)
        {
            // Beyond a plain zip's 4 GB: the toolkit's writer, which writes the
            // 64-bit records, makes it.
            close(fd);
            qsRemoveFile(temp);
            return CreateZipArchive(m_archive, m_entries, &m_readFrom, &m_run) && m_result;
        }
        if (close(fd) != 0 && whole)
        {
            error = errno;
            whole = false;
        }
        if (error)
            wxLogError(_("Could not save %s (%s)."), m_archive, wxString(wxSysErrorMsgStr(error)));
        const bool placed = PutInPlace(temp, m_archive, whole, &m_run);
        // The book just written is the next run's previous book.
        if (m_keptBook && placed)
            m_keptBook->Open(m_archive, writer);
        if (placed && m_written)
            KnowWritten(writer);
        return placed && m_result;
    }

    // What is known of the book written is kept in written.
    void KeepWrittenIn(heBookWritten* written) { m_written = written; }

    // False once an entry was refused for its name.
    bool Result() const { return m_result; }
    const std::vector<uint32_t>& Files() const { return m_files; }

private:
    void PlaceEntry(size_t i, std::atomic<bool>& plain)
    {
        const heArchiveEntry& entry = m_entries[i];
        BookItem& item = m_items[i];
        if (LeavesArchiveRoot(entry.name))
        {
            item.kind = BookItemKind::Refused;
            return;
        }
        // What a plain archive cannot hold the toolkit's writer writes.
        if (!heZipEntryName(entry.name, item.name))
        {
            plain = false;
            return;
        }
        item.old = m_previous.IsOpen() ? m_previous.Find(item.name, i) : nullptr;
        if (entry.made && entry.zipped)
        {
            // Made and compressed ahead.
            item.kind = BookItemKind::Compressed;
            item.data = entry.zipped;
            item.unchanged = Matches(item.old, *item.data);
            item.hash = heHashBytes(entry.Bytes());
            item.hashKnown = true;
            return;
        }
        if (!entry.made && PlaceFile(i))
            return;
        // Asked below: the bounds may remember folders, for one thread. The
        // index is read wherever it lies, as when it is made.
        item.checkFolder = !entry.made && !entry.fromIndex;
        item.work = true;
    }

    // A file's entry taken from this run's outputs or the previous book;
    // false when it is to be read.
    bool PlaceFile(size_t i)
    {
        const heArchiveEntry& entry = m_entries[i];
        BookItem& item = m_items[i];
        uint64_t now = 0;
        const bool known = m_ledger.HashNow(m_files[i], now);
        const std::string source(entry.source.utf8_str());
        const heBookOutputs& outputs = m_kept.bookOutputs;
        // Made in this run: its bytes compressed, set aside or in memory.
        std::shared_ptr<const heZipData> data;
        const heNotedOutputs::Noted* noted = outputs.outputs.Find(source);
        if (noted && noted->spilled)
        {
            item.kind = BookItemKind::Compressed;
            item.spilled = true;
            item.spill = noted->spill;
            item.unchanged = Matches(item.old, item.spill);
            item.hash = now;
            item.hashKnown = known;
            return true;
        }
        if (noted && noted->data)
            data = noted->data;
        else
        {
            // Written in this run and compressed meanwhile.
            const auto coming = outputs.coming.find(source);
            if (coming != outputs.coming.end())
                data = coming->second.get();
        }
        if (data)
        {
            item.kind = BookItemKind::Compressed;
            item.data = std::move(data);
            item.unchanged = Matches(item.old, *item.data);
            item.hash = now;
            item.hashKnown = known;
            return true;
        }
        const bool took = m_files[i] < m_took.size() && m_took[m_files[i]].first;
        if (m_previousIsOurs && item.old && known && took && m_took[m_files[i]].second == now)
        {
            item.kind = BookItemKind::Copied;
            item.unchanged = true;
            item.hash = now;
            item.hashKnown = true;
            return true;
        }
        return false;
    }

    // The book at the archive's path known without reading it back: its
    // hash as the writer made it, while the file there is the one written
    // (its device, inode and size are the writer's).
    void KnowWritten(const heZipWriter& writer)
    {
        uint64_t hash = 0, device = 0, inode = 0, size = 0;
        heFileStamp stamp;
        const bool hashed = writer.Written(hash, device, inode, size);
        if ((!hashed && !writer.WrittenTo(device, inode, size)) || !heFileStampOf(m_archive, false, stamp) ||
            uint64_t(stamp.device) != device || uint64_t(stamp.inode) != inode || uint64_t(stamp.size) != size)
            return;
        m_written->stamp = stamp;
        m_written->hash = hash;
        m_written->takenBy = heCoarseNow();
        m_written->known = true;
        // Read while the steps after the book go on: a large book takes a
        // while to hash.
        if (!hashed)
            m_written->hashComing = std::async(std::launch::async, [path = std::string(m_archive.fn_str()), stamp] {
                return HashAtStamp(path.c_str(), stamp);
            });
    }

    // Tells what became of entry i when it could not be taken.
    void Tell(size_t i)
    {
        const heArchiveEntry& entry = m_entries[i];
        switch (m_items[i].kind)
        {
            case BookItemKind::Refused:
                wxLogError(_("Could not add %s to archive."), entry.made ? entry.name : entry.source);
                m_result = false;
                break;
            case BookItemKind::Outside:
                m_run.Warning(entry.source, 0, _("It lies outside the project folder and is left out."));
                break;
            case BookItemKind::Unreadable:
            case BookItemKind::Failed:
                wxLogError(_("Could not add %s to archive."), entry.made ? entry.name : entry.source);
                m_whole = false;
                break;
            case BookItemKind::Missing:
            case BookItemKind::Copied:
            case BookItemKind::Compressed:
                break;
        }
    }

    // Where each copied entry's data is found in the previous book; an entry
    // whose data is not found there is made from its file again.
    void FindCopies(size_t copied)
    {
        // The book this process wrote, still at its stamp: its headers are as
        // its writer wrote them, not read again. When its entries carry this
        // run's time too, they are copied header and all, inside the system.
        const bool fromWriter = m_still && m_previous.FromWriter() && m_previous.StillAt(m_archive);
        m_asTheyStand = fromWriter && m_previous.CarriesTime(m_entryTime);
        if (m_asTheyStand)
            return;
        // Most of the book copied (a small change): the previous book is
        // mapped whole, not read an entry at a time. One this program left
        // and nobody touched since is read only as its directory lays it out.
        const bool inArea = copied * 2 >= m_count && m_previous.MapEntries();
        if (inArea && fromWriter)
        {
            for (size_t i = 0; i < m_count; i++)
            {
                BookItem& item = m_items[i];
                if (item.kind != BookItemKind::Copied)
                    continue;
                item.at = m_previous.KnownDataIn(*item.old);
                if (!item.at)
                    MakeAgain(i);
            }
            return;
        }
        heRunInShares(m_count, m_jobs, [&](size_t i) {
            BookItem& item = m_items[i];
            if (item.kind != BookItemKind::Copied)
                return;
            if (inArea)
                item.at = m_previous.DataIn(*item.old, !m_previousIsOurs);
            else if (m_previousIsOurs ? m_previous.ReadData(*item.old, item.copied)
                                      : m_previous.ReadVerified(*item.old, item.copied))
                item.at = item.copied.data();
            if (!item.at)
                MakeAgain(i);
        });
    }

    void MakeAgain(size_t i)
    {
        BookItem& item = m_items[i];
        item.old = nullptr;
        item.copied.clear();
        item.remade = true;
        MakeBookItem(m_entries[i], item);
    }

    bool AddEntry(heZipWriter& writer, const BookItem& item)
    {
        if (item.kind == BookItemKind::Compressed && item.spilled)
        {
            // Read back a stretch at a time, so copied here.
            const char* data = m_kept.bookOutputs.outputs.Spilled(item.spill);
            if (!data)
            {
                wxLogError(_("Could not add %s to archive."), m_entries[&item - m_items.data()].source);
                return false;
            }
            return writer.Add(item.name, item.spill.crc, item.spill.size, item.spill.stored, data,
                              item.spill.length);
        }
        if (item.kind == BookItemKind::Compressed)
            return writer.AddHeld(item.name, item.data->crc, item.data->size, item.data->stored,
                                  item.data->data.data(), item.data->data.size());
        if (item.kind == BookItemKind::Copied && m_asTheyStand)
            return writer.AddCopied(item.name, *item.old, m_previous);
        if (item.kind == BookItemKind::Copied)
            return writer.AddHeld(item.name, item.old->crc, item.old->size, item.old->stored, item.at,
                                  item.old->compressedSize);
        return true;
    }

    heGenerationRun& m_run;
    const wxString& m_archive;
    const std::vector<heArchiveEntry>& m_entries;
    const qsFolderBounds& m_readFrom;
    heKeptGeneration& m_kept;
    heLedger& m_ledger;
    const unsigned m_jobs;
    const size_t m_count;
    std::vector<BookItem> m_items;
    // The previous book: the one the run before kept, or one opened here.
    heZipPrevious m_alone;
    heZipPrevious* m_keptBook;
    heZipPrevious& m_previous;
    bool m_still = false;   // the kept book is still the file at the archive
    bool m_previousIsOurs = false;
    // What the previous book took from each file, by the ledger.
    std::vector<std::pair<bool, uint64_t>> m_took;
    std::vector<uint32_t> m_files;   // each file entry's file in the ledger
    bool m_result = true;
    bool m_whole = true;
    time_t m_entryTime = 0;
    bool m_timeFixed = false;
    bool m_asTheyStand = false;   // copied entries go in header and all
    heBookWritten* m_written = nullptr;
};
} // namespace

bool heWriteBook(heGenerationRun& run, const wxString& archive, const std::vector<heArchiveEntry>& entries,
                 const qsFolderBounds& readFrom, std::vector<uint64_t>* hashes, heBookWritten* written)
{
    BookWrite book(run, archive, entries, readFrom);
    book.KeepWrittenIn(written);
    book.OpenPrevious();
    book.LearnWhatPreviousTook();
    book.FindFiles();
    if (written)
        written->files = book.Files();
    if (!book.PlaceEntries())
    {
        // Written by the toolkit's writer, which reads every file.
        const bool written = CreateZipArchive(archive, entries, &readFrom, &run);
        if (hashes)
            hashes->assign(entries.size(), 0);
        return written;
    }
    book.LeaveOutsideOut();
    if (!book.ReadAndTell())
        return false;
    book.TakeHashes(hashes);
    book.TakeEntryTime();
    if (book.Unchanged())
        return book.Result();
    if (!book.TakeCopies(hashes))
        return false;
    return book.WriteArchive();
}

namespace
{
// What tells a file's content apart from what it held before, and the
// encoding it is read in; empty when it is no plain file.
std::string IndexFileKey(const wxString& path, const wxString& encoding)
{
    struct stat st;
    if (stat(path.fn_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::string();
    char identity[160];
    snprintf(identity, sizeof identity, "%llu:%llu:%lld:%lld.%09ld:%lld.%09ld\n", (unsigned long long)st.st_dev,
             (unsigned long long)st.st_ino, (long long)st.st_size, (long long)st.st_mtim.tv_sec, st.st_mtim.tv_nsec,
             (long long)st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
    return identity + std::string(path.utf8_str()) + "\n" + std::string(encoding.utf8_str());
}
} // namespace

// The keyword index read, and its book entry made, on a thread of its own.
// It tells nothing: what failed there is done again where it is told.
struct heIndexReadAhead
{
    wxString path, encoding;
    int charsetCode = 0;
    std::string key;                        // of the file as it was read
    std::shared_ptr<heIndexFile> index;
    bool read = false;                      // read whole, and the same file before and after
    std::shared_ptr<const std::string> bytes;
    bool converted = false;                 // bytes hold the book's entry
    std::shared_ptr<const heZipData> zipped;   // and compressed, unless that failed
    std::thread thread;

    ~heIndexReadAhead()
    {
        if (thread.joinable())
            thread.join();
    }

    void Read()
    {
        wxLogNull quiet;
        key = IndexFileKey(path, encoding);
        index = std::make_shared<heIndexFile>();
        index->LoadFile(path, encoding);
        read = !key.empty() && !index->GetLoadFailed() && IndexFileKey(path, encoding) == key;
        if (!read)
            return;
        wxCharBuffer made;
        {
            // The text is let go before its bytes are copied: for a large
            // index it is the largest thing held.
            const wxString text = index->GetBookFileText(charsetCode);
            wxCSConv conv(encoding);
            if (conv.IsOk())
                made = text.mb_str(conv);
            converted = text.empty() || made.length() > 0;
        }
        if (converted)
        {
            auto held = std::make_shared<const std::string>(made.data(), made.length());
            auto data = std::make_shared<heZipData>();
            if (heZipCompress(held->data(), held->size(), *data))
                zipped = std::move(data);
            bytes = std::move(held);
        }
    }
};

void heReadKeywordIndexAhead(heGenerationRun& run, const wxString& path)
{
    heKeptGeneration& kept = *run.Kept();
    heProject& project = run.Project();
    kept.indexAhead.reset();
    const wxString encoding = project.GetKeywordIndexEncoding();
    const int charset = project.GetCHMContentsEncoding();
    // Read, converted and compressed for an earlier book: a large index
    // costs more than the pages of a small change.
    if (kept.indexKept && kept.indexKept->path == path && kept.indexKept->encoding == encoding &&
        kept.indexKept->charsetCode == charset && IndexFileKey(path, encoding) == kept.indexKept->key)
    {
        kept.indexAhead = kept.indexKept;
        return;
    }
    kept.indexKept.reset();
    auto ahead = std::make_shared<heIndexReadAhead>();
    ahead->path = path;
    ahead->encoding = encoding;
    ahead->charsetCode = charset;
    heIndexReadAhead* work = ahead.get();
    ahead->thread = std::thread([work] { work->Read(); });
    kept.indexAhead = std::move(ahead);
}

std::shared_ptr<const heIndexFile> heReadKeywordIndexFile(heGenerationRun& run, const wxString& path, bool quiet)
{
    return heReadKeywordIndexFile(run, path, run.Project().GetKeywordIndexEncoding(), quiet);
}

std::shared_ptr<const heIndexFile> heReadKeywordIndexFile(heGenerationRun& run, const wxString& path,
                                                          const wxString& encoding, bool quiet)
{
    heKeptGeneration& kept = *run.Kept();
    const std::string key = IndexFileKey(path, encoding);
    {
        std::lock_guard<std::mutex> lock(kept.indexFileLock);
        if (!key.empty() && key == kept.indexFileKey && kept.indexFileRead)
            return kept.indexFileRead;
    }
    auto index = std::make_shared<heIndexFile>();
    {
        std::unique_ptr<wxLogNull> silence(quiet ? new wxLogNull : nullptr);
        index->LoadFile(path, encoding);
    }
    if (index->GetLoadFailed())
        return index;
    // Kept only when the file did not change while it was read.
    if (!key.empty() && IndexFileKey(path, encoding) == key)
    {
        std::lock_guard<std::mutex> lock(kept.indexFileLock);
        kept.indexFileKey = key;
        kept.indexFileRead = index;
    }
    return index;
}

heNotedOutputs::Noted& heNotedOutputs::Note(const std::string& path)
{
    Noted& noted = m_noted.Get(path);
    if (noted.round != m_round)
    {
        noted = Noted();
        noted.round = m_round;
    }
    ++m_count;
    return noted;
}

void heNotedOutputs::Made(const std::string& path, std::shared_ptr<const heZipData> data)
{
    Noted& noted = Note(path);
    noted.data = std::move(data);
    noted.spilled = false;
    noted.current = false;
    ++m_made;
    if (!noted.data)
        return;
    if (!m_spill)
    {
        m_spill = std::make_unique<heZipSpill>();
        const size_t slash = path.rfind('/');
        if (slash != std::string::npos)
            m_spill->Open(path.substr(0, slash + 1));
    }
    if (m_spill->Put(*noted.data, noted.spill))
    {
        noted.spilled = true;
        noted.data.reset();
    }
}

const char* heNotedOutputs::Spilled(const heSpilledZip& spill)
{
    return m_spill ? m_spill->Get(spill) : nullptr;
}

void heNotedOutputs::Current(const std::string& path)
{
    Noted& noted = Note(path);
    noted.data.reset();
    noted.spilled = false;
    noted.current = true;
}

void heNotedOutputs::Neither(const std::string& path)
{
    if (Noted* noted = m_noted.Find(path))
    {
        noted->data.reset();
        noted->spilled = false;
        noted->current = false;
    }
}

const heNotedOutputs::Noted* heNotedOutputs::Find(const std::string& path) const
{
    const Noted* noted = m_noted.Find(path);
    return noted && noted->round == m_round ? noted : nullptr;
}

void heNotedOutputs::Restart(bool keep)
{
    // Names of pages gone or renamed are let go once they are most of it.
    if (!keep || (m_count && m_noted.Size() > 2 * m_count + 1024))
        m_noted.Clear();
    else if (m_made)
        m_noted.ForEach([](Noted& noted) {
            noted.data.reset();
            noted.spilled = false;
        });
    // Nothing set aside is wanted again, nor the file kept open meanwhile.
    m_spill.reset();
    ++m_round;
    m_count = 0;
    m_made = 0;
}

std::shared_ptr<void> heNotedOutputs::RestartKeeping()
{
    std::shared_ptr<heNameTable<Noted>> held;
    // The condition Restart lets go of the names by.
    if (m_count && m_noted.Size() > 2 * m_count + 1024)
    {
        held = std::make_shared<heNameTable<Noted>>();
        std::swap(*held, m_noted);
    }
    Restart(true);
    return held;
}

void heNoteBookFileWritten(heGenerationRun& run, const wxString& output, std::string bytes)
{
    heKeptGeneration& kept = *run.Kept();
    if (!kept.collectBookOutputs)
        return;
    auto held = std::make_shared<const std::string>(std::move(bytes));
    kept.bookOutputs.coming[std::string(output.utf8_str())] =
        std::async(std::launch::async, [held]() mutable -> std::shared_ptr<const heZipData> {
            auto data = std::make_shared<heZipData>();
            const bool compressed = heZipCompress(held->data(), held->size(), *data);
            // The task is held until the book is written: its bytes are not.
            held.reset();
            if (!compressed)
                return nullptr;
            return data;
        }).share();
}

void heNoteBookFileZipped(heGenerationRun& run, const wxString& output, std::shared_ptr<const heZipData> zipped)
{
    heKeptGeneration& kept = *run.Kept();
    if (!kept.collectBookOutputs)
        return;
    std::promise<std::shared_ptr<const heZipData>> ready;
    ready.set_value(std::move(zipped));
    kept.bookOutputs.coming[std::string(output.utf8_str())] = ready.get_future().share();
}

namespace
{
void FillEntries(const wxString& folder, const wxArrayString& names, std::vector<heArchiveEntry>& entries)
{
    // Room for the contents, project and index files too, and, once grown,
    // for pages added later: the window fills the same entries again.
    const size_t room = names.GetCount() + 3;
    if (entries.capacity() < room)
        entries.reserve(room + room / 16);
    entries.resize(names.GetCount());
    for (size_t i = 0; i < names.GetCount(); i++)
    {
        heArchiveEntry& entry = entries[i];
        entry.name = names[i];
        // Sized once: grown a piece at a time, tens of thousands of paths held twice their room.
        entry.source.reserve(folder.length() + 1 + names[i].length());
        entry.source.assign(folder);
        entry.source += wxT('/');
        entry.source += names[i];
        entry.bytes.clear();
        entry.made = false;
        entry.zipped.reset();
        entry.shared.reset();
        entry.fromIndex.reset();
    }
}

// Whether the book at bookPath, by the ledger, holds the index entry made
// from the file at path as it is now, in that encoding and charset, and
// making the book said nothing (so neither did making that entry). known:
// what that book's entry keeps beside, when the caller read it already.
bool PreviousBookHoldsIndex(heGenerationRun& run, const wxString& bookPath, const wxString& path,
                            const wxString& encoding, int charset, const heBookExtra* known)
{
    const heLedger& ledger = run.Ledger();
    const heLedgerEntry* book = ledger.Find("book:" + std::string(bookPath.utf8_str()));
    heBookExtra read;
    if (!book || book->failed || !book->said.empty() || (!known && !heReadBookExtra(book->extra, read)))
        return false;
    const heBookExtra& was = known ? *known : read;
    if (was.indexPath != path || was.encoding != encoding || was.charset != charset)
        return false;
    const uint32_t file = ledger.FindFile(path, true);
    uint64_t now = 0;
    if (file == UINT32_MAX || !ledger.HashNow(file, now))
        return false;
    for (const heLedgerUse& use : book->uses)
        if (use.file == file)
            return use.kind == heLedgerUse::Read && use.hash == now;
    return false;
}

void AddProjectAndContents(const wxString& folder, const wxString& base, const wxString& bookBase,
                           std::vector<heArchiveEntry>& entries)
{
    for (const wxChar* extension : {wxT(".hhp"), wxT(".hhc")})
    {
        entries.emplace_back();
        entries.back().name = bookBase + extension;
        entries.back().source = folder + wxT("/") + base + extension;
    }
}

// heMakeBookEntriesFrom; known: what the previous book's ledger entry keeps
// beside, when the caller read it already.
void MakeBookEntriesFrom(heGenerationRun& run, const wxString& bookPath, const wxString& folder,
                         const wxString& base, const wxString& bookBase, const wxArrayString& names,
                         const wxString& indexPath, const wxString& encoding, int charset,
                         std::vector<heArchiveEntry>& entries, const heBookExtra* known);
} // namespace

void heMakeBookEntries(heGenerationRun& run, bool withIndex, const wxArrayString& names,
                       std::vector<heArchiveEntry>& entries)
{
    heProject& project = run.Project();
    heMakeBookEntriesFrom(run, project.GetBookPath(), project.GetProjectFolder(), project.GetOutputBaseName(),
                          project.GetBookBaseName(), names,
                          withIndex ? project.GetKeywordIndexFilename() : wxString(),
                          project.GetKeywordIndexEncoding(), project.GetCHMContentsEncoding(), entries);
}

void heMakeBookEntriesFrom(heGenerationRun& run, const wxString& bookPath, const wxString& folder,
                           const wxString& base, const wxString& bookBase, const wxArrayString& names,
                           const wxString& indexPath, const wxString& encoding, int charset,
                           std::vector<heArchiveEntry>& entries)
{
    MakeBookEntriesFrom(run, bookPath, folder, base, bookBase, names, indexPath, encoding, charset, entries, nullptr);
}

void heMakeBookEntriesFrom(heGenerationRun& run, const heBookExtra& extra, const wxArrayString& names,
                           std::vector<heArchiveEntry>& entries)
{
    MakeBookEntriesFrom(run, extra.bookPath, extra.folder, extra.base, extra.bookBase, names, extra.indexPath,
                        extra.encoding, extra.charset, entries, &extra);
}

namespace
{
void MakeBookEntriesFrom(heGenerationRun& run, const wxString& bookPath, const wxString& folder,
                         const wxString& base, const wxString& bookBase, const wxArrayString& names,
                         const wxString& indexPath, const wxString& encoding, int charset,
                         std::vector<heArchiveEntry>& entries, const heBookExtra* known)
{
    heKeptGeneration& kept = *run.Kept();
    FillEntries(folder, names, entries);
    AddProjectAndContents(folder, base, bookBase, entries);
    if (indexPath.empty())
        return;
    heArchiveEntry index;
    index.name = bookBase + wxT(".hhk");
    index.source = indexPath;
    // Read ahead while the contents were written: taken when it read this
    // file as it still is; anything else is done here again, and told.
    std::shared_ptr<heIndexReadAhead> ahead = std::move(kept.indexAhead);
    if (ahead)
    {
        if (ahead->thread.joinable())
            ahead->thread.join();
        if (ahead->read && ahead->path == index.source && ahead->encoding == encoding &&
            ahead->charsetCode == charset && IndexFileKey(index.source, encoding) == ahead->key)
        {
            {
                std::lock_guard<std::mutex> lock(kept.indexFileLock);
                kept.indexFileKey = ahead->key;
                kept.indexFileRead = ahead->index;
            }
            if (ahead->converted)
            {
                index.shared = ahead->bytes;
                index.zipped = ahead->zipped;
                index.made = true;
                entries.push_back(std::move(index));
                kept.indexKept = kept.KeepsForNext() ? std::move(ahead) : nullptr;
                return;
            }
        }
    }
    kept.indexKept.reset();
    // Not read ahead and the previous book holds it as it would be made:
    // a large index costs more to read and convert than a small change.
    if (!ahead && PreviousBookHoldsIndex(run, bookPath, index.source, encoding, charset, known))
    {
        index.fromIndex = std::make_shared<const heIndexEntryMaking>(heIndexEntryMaking{encoding, charset});
        entries.push_back(std::move(index));
        return;
    }
    // A file that is no keyword index the program can read goes in as it is.
    const std::shared_ptr<const heIndexFile> keywords = heReadKeywordIndexFile(run, index.source, encoding, false);
    if (!keywords->GetLoadFailed())
    {
        index.bytes = BookBytes(keywords->GetBookFileText(charset), encoding, wxT("HHK"));
        index.made = true;
    }
    entries.push_back(std::move(index));
}
} // namespace

std::string heWriteBookExtra(const heBookExtra& extra)
{
    return heWriteBookExtra(extra, extra.names);
}

std::string heWriteBookExtra(const heBookExtra& extra, const wxArrayString& names)
{
    std::string bytes;
    hePutNames(bytes, names);
    for (const wxString* text : {&extra.bookPath, &extra.folder, &extra.base, &extra.bookBase, &extra.indexPath,
                                 &extra.encoding})
        hePutText(bytes, *text);
    hePutU64(bytes, uint64_t(extra.charset));
    return bytes;
}

bool heReadBookExtra(const std::string& bytes, heBookExtra& extra)
{
    heByteReader in(bytes, 0, bytes.size());
    extra.names = in.Names();
    for (wxString* text : {&extra.bookPath, &extra.folder, &extra.base, &extra.bookBase, &extra.indexPath,
                           &extra.encoding})
        *text = in.Text();
    extra.charset = int(in.U64());
    return in.Ok();
}

void heMakeTemplateEntries(heGenerationRun& run, bool withIndex, std::vector<heArchiveEntry>& entries)
{
    heProject& project = run.Project();
    wxArrayString names;
    project.GetHTMLFiles(project.GetHelpRootNode(), names, true, nullptr, [&run](const heTextEditorDocument& page) {
        return heLinksOf(run, page);
    });
    project.GetProjectFiles(project.GetProjectRootNode(), names);
    FillEntries(project.GetProjectFolder(), names, entries);
    AddProjectAndContents(project.GetProjectFolder(), project.GetOutputBaseName(), project.GetBookBaseName(), entries);
    if (!withIndex)
        return;
    // A template carries the project's own index file, for the project
    // made from it.
    heArchiveEntry index;
    index.name = project.GetBookBaseName() + wxT(".hhk");
    index.source = project.GetKeywordIndexFilename();
    entries.push_back(std::move(index));
}
