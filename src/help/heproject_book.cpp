// wxHTML help book: the archive writer and the lists of what goes into a
// book or a project template.

#include "help/heproject.h"

#include "framework/pmprojman.h"
#include "help/hefilelooks.h"
#include "framework/pmsafesave.h"
#include "utils/checkedcast.h"
#include "help/heimport_page.h"
#include "help/heindexfile.h"
#include "help/heoutputkeeper.h"
#include "help/hewalk.h"
#include "help/heprogress.h"
#include "help/helinks.h"
#include "help/hereport.h"
#include "help/texteditor.h"
#include "help/hezipbook.h"
#include "utils/fileutils.h"
#include "utils/heldfolder.h"

#include <wx/datetime.h>
#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/tokenzr.h>
#include <wx/stream.h>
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

// A list that takes each name once; what it holds is also kept sorted, since
// a book of many thousand pages would make a search of the list quadratic.
class heNameList
{
public:
    explicit heNameList(wxArrayString& list) : m_list(list), m_held(list.begin(), list.end()) {}
    void AddOnce(const wxString& name)
    {
        if (m_held.insert(name).second)
            m_list.Add(name);
    }
    bool Holds(const wxString& name) const { return m_held.count(name) != 0; }

private:
    wxArrayString& m_list;
    std::set<wxString> m_held;
};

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

// Where the files a page uses may come from: the project folder, links
// followed. page's source is named when a file is left out (its path is
// made only then: these lists walk every page of a large project); tell
// says whether that is reported here (a later list of the same generation
// leaves the same files out without telling again).
struct heUsedFilesOrigin
{
    const qsFolderBounds& bounds;
    const pmDocument* page;
    bool tell;
    // Set when a file was left out for leading outside the folder.
    bool* leftOut = nullptr;
};

// Whether a used file (relative name) may go into an output: a file there
// that lies outside the project folder once links are followed may not.
bool MayUse(const heUsedFilesOrigin& origin, const wxString& name)
{
    const wxString path = origin.bounds.GetFolder() + wxT("/") + name;
    if (origin.bounds.AllowsRead(path))
        return true;
    if (origin.leftOut)
        *origin.leftOut = true;
    if (origin.tell)
        heReportWarning(origin.page->GetFullPath(), 0,
                        wxString::Format(_("%s lies outside the project folder and is left out."), name));
    return false;
}

// Adds the files a page output or a stylesheet (relative name with "/")
// uses: pictures, stylesheets, scripts and what stylesheets refer to; never
// the pages it leads to, nor anything outside the project folder. known, when
// given, holds the used links of the page output, which is then not read.
// viaStyles gathers the existing files that only style text (a stylesheet, a
// style element or attribute) refers to.
void AddUsedFiles(const heUsedFilesOrigin& origin, const wxString& relative, const std::vector<heUsedLink>* known,
                  heNameList& list, std::set<wxString>& scanned, heNameList* viaStyles = nullptr)
{
    const wxString& folder = origin.bounds.GetFolder();
    std::vector<std::pair<wxString, bool>> pending(1, std::make_pair(relative, false));
    std::vector<heUsedLink> read;
    while (!pending.empty())
    {
        const std::pair<wxString, bool> item = pending.back();
        pending.pop_back();
        if (!scanned.insert(item.first).second)
            continue;
        const std::vector<heUsedLink>* links = known;
        known = nullptr;
        if (!links)
        {
            read.clear();
            heFindUsedLinks(heReadLinkedText(folder + wxT("/") + item.first), item.second, read);
            links = &read;
        }
        for (const heUsedLink& link : *links)
        {
            const wxString& value = link.value;
            wxString path, rest, name;
            if (!heSplitLocalLink(value, path, rest))
            {
                // An absolute path names a file all the same: it is listed as
                // written, and the archive refuses it aloud.
                wxString written = heUnescapeSitemapValue(value);
                written.Trim(true).Trim(false);
                if (written.StartsWith(wxT("/")) || written.StartsWith(wxT("\\")))
                    list.AddOnce(written.BeforeFirst(wxT('?')).BeforeFirst(wxT('#')));
                continue;
            }
            if (!heJoinRelativePath(heFolderOf(item.first), path, name))
            {
                // So is one that climbs out of the project folder.
                const wxString folderOfItem = heFolderOf(item.first);
                list.AddOnce(folderOfItem.empty() ? path : folderOfItem + wxT("/") + path);
                continue;
            }
            if (!list.Holds(name) && !MayUse(origin, name))
                continue;
            list.AddOnce(name);
            if (viaStyles && link.inStyle && wxFileExists(folder + wxT("/") + name))
                viaStyles->AddOnce(name);
            if (name.Lower().EndsWith(wxT(".css")))
                pending.push_back(std::make_pair(name, true));
        }
    }
}

// The ASCII letters a Latin letter with marks is read as: one character per
// code point from U+00C0 and from U+0100; "*" has no letter.
const char kLatin1Letters[] = "AAAAAA*CEEEEIIIIDNOOOOO*OUUUUY**"
                              "aaaaaa*ceeeeiiiidnooooo*ouuuuy*y";
const char kLatinExtendedLetters[] = "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiJjJjKkkLlLlLlLlLlNnNnNnnNnOoOoOo"
                                     "OoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

struct LetterPair
{
    wxUint32 code;
    const wxChar* letters;
};
const LetterPair kLetterPairs[] = {
    {0xC6, wxT("AE")}, {0xDE, wxT("TH")}, {0xDF, wxT("ss")}, {0xE6, wxT("ae")}, {0xFE, wxT("th")},
    {0x132, wxT("IJ")}, {0x133, wxT("ij")}, {0x152, wxT("OE")}, {0x153, wxT("oe")},
};

// A name made of ASCII characters only: letters with marks lose them ("ß"
// gives "ss", "Æ" "AE"), anything else beyond ASCII is left out.
wxString FoldToAscii(const wxString& name)
{
    wxString folded;
    for (wxUniChar c : name)
    {
        const wxUint32 code = c.GetValue();
        char letter = '*';
        const auto pair = std::find_if(std::begin(kLetterPairs), std::end(kLetterPairs),
                                       [code](const LetterPair& row) { return row.code == code; });
        if (code < 0x80)
            folded << c;
        else if (pair != std::end(kLetterPairs))
            folded << pair->letters;
        else if (code >= 0xC0 && code <= 0xFF)
            letter = kLatin1Letters[code - 0xC0];
        else if (code >= 0x100 && code <= 0x17F)
            letter = kLatinExtendedLetters[code - 0x100];
        if (letter != '*')
            folded << wxUniChar(letter);
    }
    return folded;
}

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

// Puts the archive made at temp in place of archive when it is whole (the
// previous one kept for Cancel), or removes it.
bool PutInPlace(const wxString& temp, const wxString& archive, bool whole)
{
    if (whole)
        heKeepPreviousOutput(archive);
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

// The time the book's entries carry: the moment of writing, or the one a
// reproducible build names in SOURCE_DATE_EPOCH (never one still to come),
// so that two builds of the same sources give the same bytes.
time_t heBookEntryTime()
{
    const time_t now = time(nullptr);
    const char* fixed = std::getenv("SOURCE_DATE_EPOCH");
    if (!fixed || !*fixed)
        return now;
    char* end = nullptr;
    errno = 0;
    const long long seconds = std::strtoll(fixed, &end, 10);
    if (*end || errno || seconds < 0 || seconds > static_cast<long long>(now))
        return now;
    return static_cast<time_t>(seconds);
}

bool CreateZipArchive(const wxString& archive, const wxArrayString& sources,
                      const wxArrayString& names, const qsFolderBounds* readFrom)
{
    std::vector<heArchiveEntry> entries(std::min(sources.GetCount(), names.GetCount()));
    for (size_t i = 0; i < entries.size(); i++)
    {
        entries[i].name = names[i];
        entries[i].source = sources[i];
    }
    return CreateZipArchive(archive, entries, readFrom);
}

bool CreateZipArchive(const wxString& archive, const std::vector<heArchiveEntry>& entries,
                      const qsFolderBounds* readFrom)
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
        const time_t entryTime = heBookEntryTime();
        const wxString step = heProgressWanted() ? wxString::Format(_("Writing %s"), archive) : wxString();
        for (size_t i = 0; i < count; i++)
        {
            // A cancelled book is no book: the previous one stays.
            if (!heProgressStep(i, count, step))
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
            if (!entry.made && readFrom && !readFrom->AllowsRead(entry.source))
            {
                heReportWarning(entry.source, 0, _("It lies outside the project folder and is left out."));
                continue;
            }
            if (!entry.made && !heReadFileBytes(entry.source, read))
            {
                // A missing file is left out; one that is there but cannot
                // be read is not.
                if (wxFileExists(entry.source))
                {
                    wxLogError(_("Could not add %s to archive."), entry.source);
                    whole = false;
                }
                continue;
            }
            const std::string& bytes = entry.made ? entry.Bytes() : read;
            // Made from the clock's count directly, since the way through
            // broken-down local time looks at the time zone file again for
            // every entry.
            if (!zip.PutNextEntry(entry.name, wxDateTime(entryTime)) ||
                !zip.WriteAll(bytes.data(), bytes.size()) || !zip.IsOk())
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
    return PutInPlace(temp, archive, whole) && result;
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

struct BookItem
{
    std::string name;                          // as the archive stores it
    const heZipOldEntry* old = nullptr;        // the previous book's entry of that name
    std::shared_ptr<const heZipData> data;     // for Compressed
    std::string copied;                        // for Copied: the previous book's data, checked, when read alone
    const char* at = nullptr;                  // for Copied: where that data is
    BookItemKind kind = BookItemKind::Copied;
    bool work = false;                         // read, compared and maybe compressed on a worker
    bool unchanged = false;                    // the previous book holds this content under this name
    bool pageVerified = false;                 // a page output found unchanged by its content, not its times
    bool remade = false;                       // to be copied, but the previous book did not hold it whole
    bool checkFolder = false;                  // a file to be read: whether it lies inside the project folder
};

bool Earlier(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

bool Matches(const heZipOldEntry* old, const heZipData& data)
{
    return old && old->crc == data.crc && old->size == data.size && old->stored == data.stored &&
           old->compressedSize == data.data.size();
}

// Whether the previous book's time says when its entries were read: it was
// put in place by this program soon after it was written. A book copied
// with its time, or given one by hand, is not trusted.
bool BookTimeTrusted(const heZipPrevious& previous)
{
    const timespec& modified = previous.GetModified();
    const timespec& changed = previous.GetChanged();
    return !Earlier(changed, modified) && changed.tv_sec - modified.tv_sec <= 3600;
}

// Whether the file looked at, a page output this run left as it was, still
// holds what the previous book holds for it: of that size and neither
// written nor replaced (nor a link to it replaced) since the book's time.
bool UnchangedSince(const heFileLook& look, const heZipOldEntry& old, const timespec& book)
{
    return look.found && Earlier(look.linkChanged, book) && Earlier(look.linkModified, book) &&
           uint64_t(look.stamp.size) == old.size && Earlier(look.stamp.changed, book) &&
           Earlier(look.stamp.modified, book);
}

// Whether the file at path holds, as it is read now, what old holds: read a
// part at a time, since a large file that did not change (the contents after
// a small change) is not worth fresh memory of its size.
bool HoldsAsBefore(const wxString& path, const heZipOldEntry& old)
{
    const int fd = open(path.fn_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool same = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) == old.size;
    char part[32768];
    uint64_t total = 0;
    uint32_t crc = 0;
    while (same)
    {
        const ssize_t n = read(fd, part, sizeof part);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            same = n == 0;
            break;
        }
        crc = heZipCrc(part, size_t(n), crc);
        total += uint64_t(n);
        same = total <= old.size;
    }
    close(fd);
    return same && total == old.size && crc == old.crc;
}

// Reads, compares with the previous book and compresses when it changed:
// what a worker does with one entry.
void MakeBookItem(const heArchiveEntry& entry, BookItem& item)
{
    if (!entry.made && item.old && HoldsAsBefore(entry.source, *item.old))
    {
        item.kind = BookItemKind::Copied;
        item.unchanged = true;
        return;
    }
    std::string read;
    if (!entry.made && !heReadFileBytes(entry.source, read))
    {
        struct stat st;
        item.kind = stat(entry.source.fn_str(), &st) == 0 ? BookItemKind::Unreadable : BookItemKind::Missing;
        return;
    }
    const std::string& bytes = entry.made ? entry.Bytes() : read;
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
} // namespace

heFileLook heLookAt(const wxString& path, heFileLooks* looks)
{
    const wxCharBuffer name = path.fn_str();
    return heLookAt(name.data() ? name.data() : "", looks);
}

heFileLook heLookAt(const char* name, heFileLooks* looks)
{
    heFileLook look;
    // A plain file (most of a book) is looked at once; a link twice.
    struct stat st;
    if ((looks ? looks->Look(name, false, st) : lstat(name, &st)) != 0)
        return look;
    look.linkModified = st.st_mtim;
    look.linkChanged = st.st_ctim;
    if (S_ISLNK(st.st_mode) && (looks ? looks->Look(name, true, st) : stat(name, &st)) != 0)
        return look;
    look.found = S_ISREG(st.st_mode);
    look.stamp.device = st.st_dev;
    look.stamp.inode = st.st_ino;
    look.stamp.size = st.st_size;
    look.stamp.modified = st.st_mtim;
    look.stamp.changed = st.st_ctim;
    return look;
}

// The time of the clock the file system stamps files with (not the finer
// one: a file changed later could be stamped before that). With wait, once
// it has moved on from since (or now), so that every file written before is
// older than it.
timespec heTimeAfterWrites(bool wait, const timespec* since)
{
    timespec first{};
    clock_gettime(CLOCK_REALTIME_COARSE, &first);
    timespec now = first;
    if (since)
        first = *since;
    while (wait && !Earlier(first, now))
    {
        usleep(500);
        clock_gettime(CLOCK_REALTIME_COARSE, &now);
    }
    return now;
}

bool heWriteBook(const wxString& archive, const std::vector<heArchiveEntry>& entries, const qsFolderBounds& readFrom,
                 const heBookOutputs* outputs, unsigned jobs, bool previousMadeHere, const heBookLooks* looks,
                 heZipPrevious* keptBook)
{
    // Files changed from here on are newer than the book: the book carries
    // this time, so the next run does not take them for unchanged. The
    // outputs made before are older than it.
    const timespec start = looks ? looks->taken : heTimeAfterWrites(outputs && outputs->outputs.AnyMade());

    const size_t count = entries.size();
    std::vector<BookItem> items(count);

    // A book that is a link or lies outside the project folder is not read.
    // One kept from the run before is taken while it is, by its stamp, the
    // file that run left: its directory is not read again.
    heZipPrevious alone;
    heZipPrevious& previous = keptBook ? *keptBook : alone;
    const bool inside = readFrom.Holds(archive);
    const bool still = inside && previous.StillAt(archive);
    if (!still)
    {
        struct stat bookStat;
        if (inside && lstat(archive.fn_str(), &bookStat) == 0 && S_ISREG(bookStat.st_mode))
            previous.Open(archive);
        else
            previous.Close();
    }
    // Only the book this program left says by its time when its entries
    // were read: a backup copied back gets a fresh time too.
    const bool timesTrusted = previous.IsOpen() && previousMadeHere && BookTimeTrusted(previous);

    // Each entry's name, where it comes from and, for an output found
    // current whose file is as the previous book holds it, that it is copied
    // from it (its data is read and checked only when the book is written):
    // on every core, since a look at thousands of entries one after another
    // costs more than a small change does.
    std::atomic<bool> plain{count < heZipMaxEntries};
    heRunInShares(plain ? count : 0, jobs, [&](size_t i) {
        const heArchiveEntry& entry = entries[i];
        BookItem& item = items[i];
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
        item.old = previous.IsOpen() ? previous.Find(item.name, i) : nullptr;
        if (entry.made && entry.zipped)
        {
            // Made and compressed ahead.
            item.kind = BookItemKind::Compressed;
            item.data = entry.zipped;
            item.unchanged = Matches(item.old, *item.data);
            return;
        }
        // The page outputs of this run were checked against the project
        // folder when they were made or found current.
        if (!entry.made && outputs)
        {
            const std::string source(entry.source.utf8_str());
            const heNotedOutputs::Noted* noted = outputs->outputs.Find(source);
            if (noted && noted->data)
            {
                // Made in this run: its bytes are in memory, compressed.
                item.kind = BookItemKind::Compressed;
                item.data = noted->data;
                item.unchanged = Matches(item.old, *item.data);
                item.pageVerified = item.unchanged;
                return;
            }
            const auto coming = outputs->coming.find(source);
            if (coming != outputs->coming.end())
            {
                // Written in this run and compressed meanwhile.
                std::shared_ptr<const heZipData> data = coming->second.get();
                if (data)
                {
                    item.kind = BookItemKind::Compressed;
                    item.data = std::move(data);
                    item.unchanged = Matches(item.old, *item.data);
                    return;
                }
            }
            if (noted && noted->current)
            {
                if (timesTrusted && item.old &&
                    UnchangedSince(looks && i < looks->files.size() ? looks->files[i] : heLookAt(entry.source),
                                   *item.old, previous.GetModified()))
                {
                    item.kind = BookItemKind::Copied;
                    item.unchanged = true;
                    return;
                }
                item.pageVerified = true;
                item.work = true;
                return;
            }
        }
        // Asked below: the bounds may remember folders, for one thread.
        item.checkFolder = !entry.made;
        item.work = true;
    });

    if (!plain)
        return CreateZipArchive(archive, entries, &readFrom);
    for (size_t i = 0; i < count; i++)
    {
        if (items[i].checkFolder && !readFrom.AllowsRead(entries[i].source))
        {
            items[i].kind = BookItemKind::Outside;
            items[i].work = false;
        }
    }
    bool result = true;
    bool whole = true;
    bool stopped = false;
    const wxString step = heProgressWanted() ? wxString::Format(_("Writing %s"), archive) : wxString();
    // Few entries to read (most of a book is copied after a small change):
    // they are read first, and the entries are told on this thread alone;
    // handing thousands of entries round costs more than they do.
    std::vector<size_t> toRead;
    for (size_t i = 0; i < count; i++)
        if (items[i].work)
            toRead.push_back(i);
    const bool few = toRead.size() <= size_t(std::max(jobs, 1u)) * 64;
    if (few)
    {
        heRunInShares(toRead.size(), jobs, [&](size_t k) {
            MakeBookItem(entries[toRead[k]], items[toRead[k]]);
            items[toRead[k]].work = false;
        });
    }
    heRunInOrder(
        count, few ? 1 : jobs, size_t(std::max(jobs, 1u)) * 64,
        [&](size_t i) {
            if (items[i].work)
                MakeBookItem(entries[i], items[i]);
        },
        [&](size_t i) {
            // A cancelled book is no book: the previous one stays.
            if (!heProgressStep(i, count, step))
            {
                stopped = true;
                return false;
            }
            const heArchiveEntry& entry = entries[i];
            switch (items[i].kind)
            {
                case BookItemKind::Refused:
                    wxLogError(_("Could not add %s to archive."), entry.made ? entry.name : entry.source);
                    result = false;
                    break;
                case BookItemKind::Outside:
                    heReportWarning(entry.source, 0, _("It lies outside the project folder and is left out."));
                    break;
                case BookItemKind::Unreadable:
                case BookItemKind::Failed:
                    wxLogError(_("Could not add %s to archive."), entry.made ? entry.name : entry.source);
                    whole = false;
                    break;
                case BookItemKind::Missing:
                case BookItemKind::Copied:
                case BookItemKind::Compressed:
                    break;
            }
            return true;
        });
    if (stopped || !whole)
        return false;

    // Nothing changed: the same entries in the same order, each holding
    // what it held. The book stays as it is.
    std::vector<const BookItem*> kept;
    kept.reserve(count);
    bool unchanged = previous.IsOpen();
    bool verified = false;
    for (const BookItem& item : items)
    {
        if (item.kind != BookItemKind::Copied && item.kind != BookItemKind::Compressed)
            continue;
        kept.push_back(&item);
        unchanged = unchanged && item.unchanged;
        verified = verified || item.pageVerified;
    }
    if (unchanged && kept.size() == previous.GetNames().size() &&
        std::equal(kept.begin(), kept.end(), previous.GetNames().begin(),
                   [](const BookItem* item, const std::string& name) { return item->name == name; }))
    {
        // Page outputs found unchanged by their content are, as of this
        // run's start: the book's time says so for the next run.
        if (verified)
            previous.SetModified(start);
        return result;
    }

    // What is copied is checked first: a damaged book is not copied on. One
    // this program left and nobody touched since is read only as its
    // directory lays it out. A book whose every entry was made in this run
    // copies nothing: its many entries are not handed round for nothing.
    const size_t copied = size_t(std::count_if(
        items.begin(), items.end(), [](const BookItem& item) { return item.kind == BookItemKind::Copied; }));
    // Most of the book copied (a small change): the previous book is mapped
    // whole, not read an entry at a time.
    const time_t entryTime = heBookEntryTime();
    // The book this process wrote, still at its stamp: its headers are as
    // its writer wrote them, not read again. When its entries carry this
    // run's time too, they are copied header and all, inside the system.
    const bool fromWriter = copied && still && previous.FromWriter() && previous.StillAt(archive);
    const bool asTheyStand = fromWriter && previous.CarriesTime(entryTime);
    const bool inArea = !asTheyStand && copied * 2 >= count && previous.MapEntries();
    const bool known = inArea && fromWriter;
    if (known)
    {
        for (BookItem& item : items)
            if (item.kind == BookItemKind::Copied)
                item.at = previous.KnownDataIn(*item.old);
    }
    heRunInShares(copied && !known && !asTheyStand ? count : 0, jobs, [&](size_t i) {
        BookItem& item = items[i];
        if (item.kind != BookItemKind::Copied)
            return;
        if (inArea)
            item.at = previous.DataIn(*item.old, !previousMadeHere);
        else if (previousMadeHere ? previous.ReadData(*item.old, item.copied)
                                  : previous.ReadVerified(*item.old, item.copied))
            item.at = item.copied.data();
        if (!item.at)
        {
            item.old = nullptr;
            item.copied.clear();
            item.remade = true;
            MakeBookItem(entries[i], item);
        }
    });
    for (size_t i = 0; copied && known && i < count; i++)
    {
        BookItem& item = items[i];
        if (item.kind == BookItemKind::Copied && !item.at)
        {
            item.old = nullptr;
            item.remade = true;
            MakeBookItem(entries[i], item);
        }
    }
    for (size_t i = 0; copied && i < count && whole; i++)
    {
        if (items[i].remade && items[i].kind != BookItemKind::Compressed)
        {
            // Gone or unreadable since it was compared.
            wxLogError(_("Could not add %s to archive."), entries[i].made ? entries[i].name : entries[i].source);
            whole = false;
        }
    }
    if (!whole)
        return false;

    wxFile made;
    const wxString temp = pmCreateTempFileBeside(archive, made);
    if (temp.empty())
        return false;
    const int fd = made.Detach();
    int error = 0;
    bool tooLarge = false;
    // The items and the previous book hold every entry's data until the end.
    heZipWriter writer(fd, entryTime);
    writer.Reserve(count);
    for (size_t i = 0; i < count && whole; i++)
    {
        const BookItem& item = items[i];
        if (item.kind == BookItemKind::Compressed)
            whole = writer.AddHeld(item.name, item.data->crc, item.data->size, item.data->stored,
                                   item.data->data.data(), item.data->data.size());
        else if (item.kind == BookItemKind::Copied && asTheyStand)
            whole = writer.AddCopied(item.name, *item.old, previous);
        else if (item.kind == BookItemKind::Copied)
            whole = writer.AddHeld(item.name, item.old->crc, item.old->size, item.old->stored, item.at,
                                   item.old->compressedSize);
    }
    if (whole)
        whole = writer.Finish();
    error = writer.Error();
    tooLarge = writer.Failed() && error == 0;
    if (tooLarge)
    {
        // Beyond a plain zip's 4 GB: the toolkit's writer, which writes the
        // 64-bit records, makes it.
        close(fd);
        qsRemoveFile(temp);
        return CreateZipArchive(archive, entries, &readFrom) && result;
    }
    if (whole)
    {
        const timespec times[2] = {{0, UTIME_OMIT}, start};
        futimens(fd, times);
    }
    if (close(fd) != 0 && whole)
    {
        error = errno;
        whole = false;
    }
    if (error)
        wxLogError(_("Could not save %s (%s)."), archive, wxString(wxSysErrorMsgStr(error)));
    const bool placed = PutInPlace(temp, archive, whole);
    // The book just written is the next run's previous book.
    if (keptBook && placed)
        keptBook->Open(archive, writer);
    return placed && result;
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

void heProject::ReadKeywordIndexAhead(const wxString& path)
{
    m_indexAhead.reset();
    const wxString encoding = GetKeywordIndexEncoding();
    // Read, converted and compressed for an earlier book: a large index
    // costs more than the pages of a small change.
    if (m_indexKept && m_indexKept->path == path && m_indexKept->encoding == encoding &&
        m_indexKept->charsetCode == m_chmContentsEncoding && IndexFileKey(path, encoding) == m_indexKept->key)
    {
        m_indexAhead = m_indexKept;
        return;
    }
    m_indexKept.reset();
    auto ahead = std::make_shared<heIndexReadAhead>();
    ahead->path = path;
    ahead->encoding = encoding;
    ahead->charsetCode = m_chmContentsEncoding;
    heIndexReadAhead* work = ahead.get();
    ahead->thread = std::thread([work] { work->Read(); });
    m_indexAhead = std::move(ahead);
}

bool heProject::KeepsForNextRun()
{
    pmProjectManager* manager = pmGetProjectManager();
    return !manager || !manager->GetOpenReadOnly();
}

heZipPrevious* heProject::KeptBook()
{
    if (!KeepsForNextRun())
        return nullptr;
    if (!m_bookKept)
        m_bookKept = std::make_shared<heZipPrevious>();
    return m_bookKept.get();
}

std::shared_ptr<const heIndexFile> heProject::ReadKeywordIndexFile(const wxString& path, bool quiet)
{
    const wxString encoding = GetKeywordIndexEncoding();
    const std::string key = IndexFileKey(path, encoding);
    if (!key.empty() && key == m_indexFileKey && m_indexFileRead)
        return m_indexFileRead;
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
        m_indexFileKey = key;
        m_indexFileRead = index;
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
    noted.current = false;
    ++m_made;
}

void heNotedOutputs::Current(const std::string& path)
{
    Noted& noted = Note(path);
    noted.data.reset();
    noted.current = true;
}

void heNotedOutputs::Neither(const std::string& path)
{
    if (Noted* noted = m_noted.Find(path))
    {
        noted->data.reset();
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
        m_noted.ForEach([](Noted& noted) { noted.data.reset(); });
    ++m_round;
    m_count = 0;
    m_made = 0;
}

void heProject::ForgetBookOutputs()
{
    m_bookOutputs.outputs.Restart(KeepsForNextRun());
    m_bookOutputs.coming.clear();
}

void heProject::SetCollectBookOutputs(bool collect)
{
    m_collectBookOutputs = collect;
    if (!collect)
    {
        // Held for one generation only.
        ForgetBookOutputs();
        m_indexAhead.reset();
        m_contentsAhead.reset();
        m_indexFileKey.clear();
        m_indexFileRead.reset();
    }
}

void heProject::NoteBookOutput(const wxString& output, std::shared_ptr<const heZipData> data, bool current)
{
    if (m_collectBookOutputs)
        NoteBookOutput(std::string(output.utf8_str()), std::move(data), current);
}

void heProject::NoteBookOutput(const std::string& path, std::shared_ptr<const heZipData> data, bool current)
{
    if (!m_collectBookOutputs || path.empty())
        return;
    if (data)
        m_bookOutputs.outputs.Made(path, std::move(data));
    else if (current)
        m_bookOutputs.outputs.Current(path);
    else
        m_bookOutputs.outputs.Neither(path);
}

void heProject::NoteBookFileWritten(const wxString& output, std::string bytes)
{
    if (!m_collectBookOutputs)
        return;
    auto held = std::make_shared<const std::string>(std::move(bytes));
    m_bookOutputs.coming[std::string(output.utf8_str())] =
        std::async(std::launch::async, [held]() -> std::shared_ptr<const heZipData> {
            auto data = std::make_shared<heZipData>();
            if (!heZipCompress(held->data(), held->size(), *data))
                return nullptr;
            return data;
        }).share();
}

bool heProject::GetHTMLFiles(pmDocument* doc, wxArrayString& list, bool scanImages, bool* leftOut)
{
    const qsFolderBounds bounds(GetProjectFolder());
    std::set<wxString> scanned;
    // Reserved: past a few thousand names the toolkit's array grows by a
    // fixed step, copying every string each time.
    list.Alloc(list.GetCount() + CountPages(doc));
    heNameList names(list);
    heWalkDocuments(doc, [&](pmDocument* current) {
        heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(current);
        if (!page)
            return;
        const wxString output = page->GetRelativeOutputHtmlFilename(true);
        // An earlier page may have named it already (a "next" link).
        names.AddOnce(output);
        // The project file's list, made before the book's in every
        // generation, has told what is left out.
        if (scanImages)
            AddUsedFiles({bounds, page, false, leftOut}, output, page->GetOutputLinks(), names,
                         scanned);
    });
    return true;
}

void heProject::GetFilesOfStyles(wxArrayString& list)
{
    const qsFolderBounds bounds(GetProjectFolder());
    std::set<wxString> scanned;
    wxArrayString allFiles;
    allFiles.Alloc(CountPages(m_helpRootNode));
    heNameList all(allFiles);
    heNameList styled(list);
    heWalkDocuments(m_helpRootNode, [&](pmDocument* current) {
        if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(current))
            AddUsedFiles({bounds, page, true}, page->GetRelativeOutputHtmlFilename(true),
                         page->GetOutputLinks(), all, scanned, &styled);
    });
}

bool heProject::GetProjectFiles(pmDocument* doc, wxArrayString& list)
{
    {
        heNameList names(list);
        names.AddOnce(wxFileNameFromPath(GetMacroFilename()));
        names.AddOnce(wxFileNameFromPath(GetMacroHeaderFilename()));
        names.AddOnce(wxFileNameFromPath(GetFilename()));
    }
    return GetProjectFiles1(doc, list);
}

bool heProject::GetProjectFiles1(pmDocument* doc, wxArrayString& list)
{
    heNameList names(list);
    heWalkDocuments(doc, [&](pmDocument* current) {
        if (!current->GetFilename().empty())
            names.AddOnce(current->GetFilename());
    });
    return true;
}

wxString heProject::GetBookBaseName() const
{
    return heBookBaseName(GetOutputBaseName());
}

wxString heBookBaseName(const wxString& base)
{
    if (base.IsAscii())
        return base;
    const wxString folded = FoldToAscii(base);
    for (wxUniChar c : folded)
    {
        if (wxIsalnum(c))
            return folded;
    }
    return wxT("book");
}

void heProject::MakeBookEntries(bool includeProjectFiles, bool withIndex, const wxArrayString* pageFiles,
                                std::vector<heArchiveEntry>& entries)
{
    const wxString folder = GetProjectFolder();
    const wxString base = GetOutputBaseName();
    const wxString bookBase = GetBookBaseName();
    // The list given is taken as it is: thousands of names are not copied.
    wxArrayString made;
    if (!pageFiles)
        GetHTMLFiles(m_helpRootNode, made, true);
    if (includeProjectFiles)
    {
        if (pageFiles)
            made = *pageFiles;
        GetProjectFiles(GetProjectRootNode(), made);
    }
    const wxArrayString& names = pageFiles && !includeProjectFiles ? *pageFiles : made;
    // Room for the contents, project and index files too.
    entries.reserve(names.GetCount() + 3);
    entries.resize(names.GetCount());
    for (size_t i = 0; i < names.GetCount(); i++)
    {
        heArchiveEntry& entry = entries[i];
        entry.name = names[i];
        entry.source.assign(folder);
        entry.source += wxT('/');
        entry.source += names[i];
        entry.bytes.clear();
        entry.made = false;
        entry.zipped.reset();
        entry.shared.reset();
    }
    for (const wxChar* extension : {wxT(".hhp"), wxT(".hhc")})
    {
        entries.emplace_back();
        entries.back().name = bookBase + extension;
        entries.back().source = folder + wxT("/") + base + extension;
    }
    if (!withIndex)
        return;

    heArchiveEntry index;
    index.name = bookBase + wxT(".hhk");
    index.source = GetKeywordIndexFilename();
    // A template carries the project's own index file, for the project
    // made from it.
    if (includeProjectFiles)
    {
        entries.push_back(std::move(index));
        return;
    }
    // Read ahead while the contents were written: taken when it read this
    // file as it still is; anything else is done here again, and told.
    std::shared_ptr<heIndexReadAhead> ahead = std::move(m_indexAhead);
    if (ahead)
    {
        if (ahead->thread.joinable())
            ahead->thread.join();
        const wxString encoding = GetKeywordIndexEncoding();
        if (ahead->read && ahead->path == index.source && ahead->encoding == encoding &&
            ahead->charsetCode == m_chmContentsEncoding && IndexFileKey(index.source, encoding) == ahead->key)
        {
            m_indexFileKey = ahead->key;
            m_indexFileRead = ahead->index;
            if (ahead->converted)
            {
                index.shared = ahead->bytes;
                index.zipped = ahead->zipped;
                index.made = true;
                entries.push_back(std::move(index));
                m_indexKept = KeepsForNextRun() ? std::move(ahead) : nullptr;
                return;
            }
        }
    }
    m_indexKept.reset();
    // A file that is no keyword index the program can read goes in as it is.
    const std::shared_ptr<const heIndexFile> keywords = ReadKeywordIndexFile(index.source, false);
    if (!keywords->GetLoadFailed())
    {
        index.bytes = BookBytes(keywords->GetBookFileText(m_chmContentsEncoding), GetKeywordIndexEncoding(), wxT("HHK"));
        index.made = true;
    }
    entries.push_back(std::move(index));
}

bool heProject::GetProjectURLs(wxArrayString& titles, wxArrayString& urls)
{
    return GetProjectURLs1(m_helpRootNode, titles, urls);
}

bool heProject::GetProjectURLs1(pmDocument* doc, wxArrayString& titles, wxArrayString& urls)
{
    heWalkDocuments(doc, [&](pmDocument* current) {
        if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(current))
        {
            titles.Add(page->GetName());
            urls.Add(page->GetRelativeOutputHtmlFilename(true));
        }
    });
    return true;
}
