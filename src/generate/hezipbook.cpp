// The help book's zip container: compressing, reading a previous archive's
// directory, writing in one pass.

#include "generate/hezipbook.h"

#include "generate/heworkers.h"

#include <wx/datetime.h>
#include <wx/zipstrm.h>

#include <zlib.h>

#include <csetjmp>
#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// The fixed fields the toolkit's writer puts in every header.
constexpr uint16_t kVersionNeeded = 20;
constexpr uint16_t kVersionMadeBy = 0x0020;
// Set in an entry's flags when its name is not plain ASCII. The writer sets it and Open expects it
// by the same test, IsAscii.
constexpr uint16_t kUtf8Name = 0x0800;
constexpr uint16_t kDeflated = 8;
// Numbers go out low byte first, so this one stands in the file as the bytes 50 4b 03 04.
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr size_t kLocalHeader = heZipLocalHeaderSize;
// The fixed part of a directory record; the entry's name follows it directly, as this writer adds
// no extra field or comment.
constexpr size_t kCentralHeader = 46;
constexpr size_t kEndRecord = 22;
// An entry this short (the toolkit's first buffer) is stored as it is when
// deflate does not make it shorter.
constexpr size_t kStoreBelow = 4096;

// Takes the value apart by shifts rather than copying its memory, so the bytes come out low first
// on a machine of either byte order: 0x0800 becomes 00 08.
void Put16(std::string& out, uint16_t value)
{
    const char bytes[2] = {char(value & 0xFF), char(value >> 8)};
    out.append(bytes, sizeof bytes);
}

void Put32(std::string& out, uint32_t value)
{
    const char bytes[4] = {char(value & 0xFF), char((value >> 8) & 0xFF), char((value >> 16) & 0xFF),
                           char(value >> 24)};
    out.append(bytes, sizeof bytes);
}

uint16_t Get16(const unsigned char* at)
{
    return uint16_t(at[0] | (at[1] << 8));
}

// Each byte is widened to uint32_t before its shift: as a plain int, a top byte of 0x80 or more
// shifted by 24 would not fit.
uint32_t Get32(const unsigned char* at)
{
    return uint32_t(at[0]) | (uint32_t(at[1]) << 8) | (uint32_t(at[2]) << 16) | (uint32_t(at[3]) << 24);
}

bool IsAscii(const std::string& name)
{
    return std::all_of(name.begin(), name.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
}

// Reads exactly size bytes or fails; the end of the file before that is a failure too, and into
// may then be partly filled. pread leaves the descriptor's own position alone, so reads at
// different places do not disturb each other.
bool ReadAt(int fd, char* into, size_t size, uint64_t at)
{
    while (size > 0)
    {
        const ssize_t n = pread(fd, into, size, off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        into += n;
        size -= size_t(n);
        at += uint64_t(n);
    }
    return true;
}

// One deflate state per thread, reset for each entry: setting one up costs
// more than compressing a small page.
class Deflater
{
public:
    Deflater()
    {
        // The parameters the toolkit's zlib stream uses without a header.
        m_ok = deflateInit2(&m_stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    // The stream is released only when setting it up succeeded; Deflate refuses to work with one
    // that was not.
    ~Deflater()
    {
        if (m_ok)
            deflateEnd(&m_stream);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Compresses bytes into one raw deflate stream in out, whose former content is lost. The size
    // must fit zlib's uInt, which heZipCompress sees to before it calls. After a failure out holds
    // nothing of use.
    bool Deflate(const char* bytes, size_t size, std::string& out)
    {
        if (!m_ok || deflateReset(&m_stream) != Z_OK)
            return false;
        // Room for what text compresses to, grown when it is not enough: a
        // large file's bound, filled in advance, was megabytes of fresh
        // memory to touch. The stream is the same however its room comes.
        out.resize(std::min<size_t>(deflateBound(&m_stream, uLong(size)), size / 3 + 4096));
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
        m_stream.avail_in = uInt(size);
        m_stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
        m_stream.avail_out = uInt(out.size());
        for (;;)
        {
            // Z_FINISH is asked for again after every growth, until zlib reports the stream's end.
            // For 30000 bytes the first room is at most 30000 / 3 + 4096 = 14096; were that
            // filled, it would become 28192.
            const int result = deflate(&m_stream, Z_FINISH);
            if (result == Z_STREAM_END)
                break;
            // Stopping short of the end is expected only for want of room. With room left over it
            // is an error, and growing the buffer would not help.
            if ((result != Z_OK && result != Z_BUF_ERROR) || m_stream.avail_out != 0)
                return false;
            // The resize may move the buffer, so the place to go on from is kept as an offset and
            // the pointer taken anew.
            const size_t done = m_stream.total_out;
            out.resize(out.size() * 2);
            m_stream.next_out = reinterpret_cast<Bytef*>(&out[done]);
            m_stream.avail_out = uInt(out.size() - done);
        }
        out.resize(m_stream.total_out);
        return true;
    }

private:
    z_stream m_stream{};
    bool m_ok = false;
};
} // namespace

// Goes on from start, so the CRC of a long run can be built piece by piece by passing in the
// result for the bytes before. With size 0 it returns start unchanged.
uint32_t heZipCrc(const char* bytes, size_t size, uint32_t start)
{
    uLong crc = start;
    // zlib takes at most 4 GB at a time.
    while (size > 0)
    {
        // Parts of 1 GB at most, well within uInt: 2.5 GB go through in three calls.
        const uInt part = uInt(std::min<size_t>(size, 0x40000000));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes), part);
        bytes += part;
        size -= part;
    }
    return uint32_t(crc);
}

// Makes an entry's data ready for heZipWriter::Add: the CRC and size are those of the original
// bytes, whichever way the data is kept. False when the bytes or the result reach heZipMaxBytes,
// or when zlib fails; out may already be partly changed by then.
bool heZipCompress(const char* bytes, size_t size, heZipData& out)
{
    if (size >= heZipMaxBytes)
        return false;
    // One for each calling thread, so that workers can compress at the same time without a lock.
    thread_local Deflater deflater;
    out.crc = heZipCrc(bytes, size);
    out.size = uint32_t(size);
    if (!deflater.Deflate(bytes, size, out.data))
        return false;
    // Only entries under 4096 bytes can be stored. A longer one stays deflated even where deflate
    // made it larger, which is why the result's size is checked once more at the end.
    out.stored = size < kStoreBelow && out.data.size() >= size;
    if (out.stored)
        out.data.assign(bytes, size);
    // Held until the book is written, for every page: no room to spare.
    out.data.shrink_to_fit();
    return out.data.size() < heZipMaxBytes;
}

// Turns a file name into the name kept in the archive, as UTF-8 in the toolkit's internal form.
// Names of folders and names with nothing left are refused, and so are those of 65535 bytes or
// more, since the headers hold the length in 16 bits.
bool heZipEntryName(const wxString& name, std::string& stored)
{
    bool isDir = false;
    const wxString inside = wxZipEntry::GetInternalName(name, wxPATH_NATIVE, &isDir);
    if (isDir || inside.empty())
        return false;
    const wxScopedCharBuffer utf8 = inside.utf8_str();
    stored.assign(utf8.data(), utf8.length());
    return stored.size() < 0xFFFF;
}

heZipPrevious::~heZipPrevious()
{
    Close();
}

// The length given back must be the one MapEntries mapped, so m_directoryOffset may not change
// while the mapping stands. Pointers that DataIn or KnownDataIn returned are dead after this.
void heZipPrevious::Unmap()
{
    if (m_mapped)
        munmap(const_cast<char*>(m_mapped), size_t(m_directoryOffset));
    m_mapped = nullptr;
}

// Also invalidates the entries that Find returned. The flags go back to false here, so whoever
// opens a book must set them after this has run and not before.
void heZipPrevious::Close()
{
    Unmap();
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    m_names.clear();
    m_list.clear();
    m_positions.clear();
    m_indexed = false;
    m_fromWriter = false;
    m_timeKnown = false;
}

// Takes ownership of fd and remembers which file it is, for StillAt. It closes the former book
// first, which clears names, entries and flags: both Open functions call this before they fill
// those in.
void heZipPrevious::Take(int fd, const struct stat& st)
{
    Close();
    m_fd = fd;
    m_device = uint64_t(st.st_dev);
    m_inode = uint64_t(st.st_ino);
    m_fileSize = uint64_t(st.st_size);
    m_modified = st.st_mtim;
    m_changed = st.st_ctim;
}

// Reads the directory of a book from disk and accepts it only in the very layout heZipWriter
// produces, since its entries may later be copied as raw ranges. Everything is gathered in local
// variables and swapped in at the end; on failure the descriptor is closed and the object stays
// closed, the book it held before being gone already.
bool heZipPrevious::Open(const wxString& path)
{
    Close();
    // A symbolic link in the last part of the path is refused rather than followed, as StillAt
    // looks at the path with lstat.
    const int fd = open(path.fn_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    std::string directory;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) >= kEndRecord;
    unsigned char end[kEndRecord];
    if (ok)
        ok = ReadAt(fd, reinterpret_cast<char*>(end), kEndRecord, uint64_t(st.st_size) - kEndRecord);
    // One disk, no comment, the directory right before its end.
    const uint64_t fileSize = ok ? uint64_t(st.st_size) : 0;
    // The fields are taken from end only when it was read; otherwise the buffer is not filled at
    // all.
    const uint32_t count = ok ? Get16(end + 10) : 0;
    const uint32_t dirSize = ok ? Get32(end + 12) : 0;
    const uint32_t dirOffset = ok ? Get32(end + 16) : 0;
    // The sum is made in 64 bits, so that large 32-bit fields cannot wrap round to a matching
    // size. An archive with a comment after its end record fails here, because the record is
    // looked for only in the last 22 bytes.
    ok = ok && Get32(end) == kEndSignature && Get16(end + 4) == 0 && Get16(end + 6) == 0 &&
         Get16(end + 8) == count && Get16(end + 20) == 0 &&
         uint64_t(dirOffset) + dirSize + kEndRecord == fileSize;
    if (ok)
    {
        directory.resize(dirSize);
        ok = dirSize == 0 || ReadAt(fd, &directory[0], dirSize, dirOffset);
    }
    std::vector<std::string> names;
    std::vector<heZipOldEntry> list;
    std::unordered_map<std::string, size_t> positions;
    names.reserve(count);
    list.reserve(count);
    positions.reserve(count);
    const unsigned char* at = reinterpret_cast<const unsigned char*>(directory.data());
    const unsigned char* const last = at + directory.size();
    uint64_t expected = 0;
    // The time its entries carry, when they all carry one.
    bool uniform = true;
    uint16_t dosTime = 0, dosDate = 0;
    for (uint32_t i = 0; ok && i < count; ++i)
    {
        // The fixed fields are read only when a whole record's worth of bytes is left. The name
        // after them is cut to what remains, and a cut name fails the length comparison below.
        if (size_t(last - at) < kCentralHeader)
        {
            ok = false;
            break;
        }
        heZipOldEntry entry;
        const uint16_t flags = Get16(at + 8);
        const uint16_t method = Get16(at + 10);
        entry.crc = Get32(at + 16);
        entry.compressedSize = Get32(at + 20);
        entry.size = Get32(at + 24);
        entry.nameLength = Get16(at + 28);
        entry.headerOffset = Get32(at + 42);
        entry.stored = method == 0;
        if (i == 0)
        {
            dosTime = Get16(at + 12);
            dosDate = Get16(at + 14);
        }
        // Entries are compared with the first one; a single different time makes the book's time
        // unknown but does not make the book unusable.
        uniform = uniform && Get16(at + 12) == dosTime && Get16(at + 14) == dosDate;
        std::string name(reinterpret_cast<const char*>(at + kCentralHeader),
                         std::min<size_t>(entry.nameLength, size_t(last - at) - kCentralHeader));
        // Laid out as this writer lays it out: entries one after another
        // from the start, nothing between them.
        ok = Get32(at) == kCentralSignature && Get16(at + 4) == kVersionMadeBy && Get16(at + 6) == kVersionNeeded &&
             flags == (IsAscii(name) ? 0 : kUtf8Name) && (method == 0 || method == kDeflated) &&
             (method != 0 || entry.compressedSize == entry.size) && Get16(at + 30) == 0 && Get16(at + 32) == 0 &&
             Get16(at + 34) == 0 && Get16(at + 36) == 0 && Get32(at + 38) == 0 && name.size() == entry.nameLength &&
             entry.headerOffset == expected && positions.emplace(name, list.size()).second;
        // The place where the next local header must start: past this one's header, name and data.
        // The first must start at 0, so any gap or overlap between entries shows up as a different
        // headerOffset.
        expected += kLocalHeader + entry.nameLength + uint64_t(entry.compressedSize);
        at += kCentralHeader + entry.nameLength;
        if (ok)
        {
            names.push_back(std::move(name));
            list.push_back(entry);
        }
    }
    // The records must fill the directory exactly, and the last entry must end where the directory
    // starts.
    ok = ok && at == last && expected == dirOffset;
    if (!ok)
    {
        close(fd);
        return false;
    }
    Take(fd, st);
    // Set after Take, which resets it. An empty book has no entry to carry a time, though uniform
    // is still true for it.
    m_timeKnown = uniform && count > 0;
    m_dosTime = dosTime;
    m_dosDate = dosDate;
    m_fileSize = fileSize;
    m_directoryOffset = dirOffset;
    m_names.swap(names);
    m_list.swap(list);
    m_positions.swap(positions);
    m_indexed = true;
    return true;
}

// Opens the book that written has just finished, taking the directory from the writer's records
// instead of reading it back. The names are moved out and the records cleared, so this works once
// for each writer. The index of names is left to the first Find that needs it.
bool heZipPrevious::Open(const wxString& path, heZipWriter& written)
{
    Close();
    if (!written.m_finished || written.m_failed)
        return false;
    const int fd = open(path.fn_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    // The path must still lead to the file the writer finished: the same device and inode, and as
    // long as the bytes it put out. A file put there in its place fails this.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_dev) != written.m_device ||
        uint64_t(st.st_ino) != written.m_inode || uint64_t(st.st_size) != written.m_offset)
    {
        close(fd);
        return false;
    }
    Take(fd, st);
    m_names.reserve(written.m_records.size());
    m_list.reserve(written.m_records.size());
    uint64_t end = 0;
    for (heZipWriter::Record& record : written.m_records)
    {
        heZipOldEntry entry;
        entry.crc = record.crc;
        entry.size = record.size;
        entry.compressedSize = record.compressedSize;
        entry.stored = record.stored;
        entry.headerOffset = record.offset;
        entry.nameLength = uint16_t(record.name.size());
        // After the loop this is the end of the last entry, which is where the directory starts;
        // it stays 0 for a book without entries.
        end = heZipEntryEnd(entry);
        m_list.push_back(entry);
        m_names.push_back(std::move(record.name));
    }
    written.m_records.clear();
    m_directoryOffset = end;
    m_fromWriter = true;
    m_dosTime = written.m_dosTime;
    m_dosDate = written.m_dosDate;
    m_timeKnown = true;
    return true;
}

// Tells whether path still names the open file, unchanged since it was opened or since
// SetModified. The change time is compared as well, which catches a rewrite whose modification
// time was put back.
bool heZipPrevious::StillAt(const wxString& path) const
{
    struct stat st;
    return m_fd >= 0 && lstat(path.fn_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           uint64_t(st.st_dev) == m_device && uint64_t(st.st_ino) == m_inode &&
           uint64_t(st.st_size) == m_fileSize && st.st_mtim.tv_sec == m_modified.tv_sec &&
           st.st_mtim.tv_nsec == m_modified.tv_nsec && st.st_ctim.tv_sec == m_changed.tv_sec &&
           st.st_ctim.tv_nsec == m_changed.tv_nsec;
}

// Looks a name up in the index, which is built here on first use when the book came from a writer.
// The pointer leads into m_list and holds until the book is closed or another one opened; null
// when there is no such name.
const heZipOldEntry* heZipPrevious::Find(const std::string& name) const
{
    if (!m_indexed)
    {
        // Callers that arrive together wait here while one builds the index. The flag is looked at
        // again under the lock, so the others do not build it a second time.
        std::lock_guard<std::mutex> lock(m_indexing);
        if (!m_indexed)
        {
            m_positions.reserve(m_names.size());
            for (size_t i = 0; i < m_names.size(); ++i)
                m_positions.emplace(m_names[i], i);
            m_indexed = true;
        }
    }
    const auto found = m_positions.find(name);
    return found == m_positions.end() ? nullptr : &m_list[found->second];
}

// Tries the place where the caller expects the name before using the index. The names themselves
// are compared, so a wrong guess costs only time. With at 0, at - 1 wraps to the largest size_t
// and fails the bound check.
const heZipOldEntry* heZipPrevious::Find(const std::string& name, size_t at) const
{
    // After an entry was added or removed before it, a name stands one
    // place off: found there, the names are not indexed.
    for (const size_t near : {at, at - 1, at + 1})
        if (near < m_names.size() && m_names[near] == name)
            return &m_list[near];
    return Find(name);
}

// Checks a local header at bytes against its directory entry and returns where the data begins, or
// null. The caller must have made sure that the header, the name and the data lie within its
// memory. entry must be the element of m_list itself and not a copy, because its name is found
// through its address.
const char* heZipPrevious::CheckedData(const char* bytes, const heZipOldEntry& entry) const
{
    const unsigned char* at = reinterpret_cast<const unsigned char*>(bytes);
    // The local header says what the directory says (times aside).
    if (Get32(at) != kLocalSignature || Get16(at + 4) != kVersionNeeded ||
        Get16(at + 8) != (entry.stored ? 0 : kDeflated) || Get32(at + 14) != entry.crc ||
        Get32(at + 18) != entry.compressedSize || Get32(at + 22) != entry.size || Get16(at + 26) != entry.nameLength ||
        Get16(at + 28) != 0)
        return nullptr;
    // And names the entry the directory holds at this place.
    if (&entry < m_list.data() || &entry >= m_list.data() + m_list.size())
        return nullptr;
    const std::string& name = m_names[size_t(&entry - m_list.data())];
    if (name.size() != entry.nameLength || std::memcmp(bytes + kLocalHeader, name.data(), name.size()) != 0)
        return nullptr;
    return bytes + kLocalHeader + entry.nameLength;
}

// Reads header, name and data in one go, checks the first two and hands over only the data, still
// compressed if it was. Nothing here looks at the data's CRC; ReadVerified does that.
bool heZipPrevious::ReadData(const heZipOldEntry& entry, std::string& data) const
{
    const size_t headerSize = kLocalHeader + entry.nameLength;
    std::string bytes(headerSize + entry.compressedSize, '\0');
    // The range is held against the file's size when it was opened. A file that has become shorter
    // since then makes ReadAt fail instead.
    if (m_fd < 0 || entry.headerOffset + uint64_t(bytes.size()) > m_fileSize ||
        !ReadAt(m_fd, &bytes[0], bytes.size(), entry.headerOffset) || !CheckedData(bytes.data(), entry))
        return false;
    data.assign(bytes, headerSize, std::string::npos);
    return true;
}

// Maps the entries, from the start of the file up to the directory. A further call finds the
// mapping in place and returns true. When it returns false the book stays open and can still be
// read through ReadData and ReadStretch.
bool heZipPrevious::MapEntries()
{
    if (m_mapped || m_fd < 0)
        return m_mapped != nullptr;
    // Pages beyond the file's end cannot be read: a book cut short since
    // it was opened is not mapped.
    struct stat st;
    if (fstat(m_fd, &st) != 0 || uint64_t(st.st_size) < m_fileSize)
        return false;
    // A book without entries has nothing to map, and mmap refuses a length of 0.
    if (m_directoryOffset == 0)
        return false;
    // Entered into the page table at once: one call, not a fault per page.
    void* mapped = mmap(nullptr, size_t(m_directoryOffset), PROT_READ, MAP_SHARED | MAP_POPULATE, m_fd, 0);
    if (mapped == MAP_FAILED)
        return false;
    m_mapped = static_cast<const char*>(mapped);
    return true;
}

namespace
{
// Whether data inflates to size bytes with that CRC (or, stored, is them).
bool Verified(const char* data, uint32_t dataSize, bool stored, uint32_t size, uint32_t crc)
{
    if (stored)
        return dataSize == size && heZipCrc(data, dataSize) == crc;
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream.avail_in = uInt(dataSize);
    // The inflated bytes are needed only for the count and the CRC, so each chunk overwrites the
    // last and a large entry takes no more memory than a small one.
    unsigned char chunk[16384];
    uLong check = crc32(0L, Z_NULL, 0);
    uint64_t made = 0;
    int status = Z_OK;
    // Data that breaks off early ends the loop too: with no input left and nothing made, inflate
    // reports Z_BUF_ERROR, and the stream does not count as whole.
    while (status == Z_OK)
    {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        const size_t out = sizeof chunk - stream.avail_out;
        check = crc32(check, chunk, uInt(out));
        made += out;
        if (status == Z_BUF_ERROR && out > 0)
            status = Z_OK;
    }
    // The whole data is one deflate stream, ending where the data ends.
    const bool whole = status == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    return whole && made == size && uint32_t(check) == crc;
}
} // namespace

// Undoes heZipCompress. True only when the result has the recorded size and CRC; after a failure
// bytes may be empty or hold a part.
bool heZipInflate(const heZipData& data, std::string& bytes)
{
    bytes.clear();
    if (data.stored)
        bytes = data.data;
    else
    {
        z_stream stream{};
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            return false;
        bytes.resize(data.size);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data.data()));
        stream.avail_in = uInt(data.data.size());
        stream.next_out = reinterpret_cast<Bytef*>(&bytes[0]);
        stream.avail_out = uInt(bytes.size());
        const int status = inflate(&stream, Z_FINISH);
        // The buffer is exactly the recorded size, so a right stream ends with both input and room
        // used up. Data that inflates to more never reaches its end, and data that inflates to
        // less leaves room.
        const bool whole = status == Z_STREAM_END && stream.avail_in == 0 && stream.avail_out == 0;
        inflateEnd(&stream);
        if (!whole)
            return false;
    }
    return bytes.size() == data.size && heZipCrc(bytes.data(), bytes.size()) == data.crc;
}

bool heZipPrevious::ReadVerified(const heZipOldEntry& entry, std::string& data) const
{
    return ReadData(entry, data) && Verified(data.data(), uint32_t(data.size()), entry.stored, entry.size, entry.crc);
}

// Reads a run of the book that can span many entries, to be taken apart with DataIn given the same
// offset and size. A run that reaches into the directory is refused.
bool heZipPrevious::ReadStretch(uint64_t offset, size_t size, std::string& stretch) const
{
    stretch.resize(size);
    return m_fd >= 0 && offset + size <= m_directoryOffset && (size == 0 || ReadAt(m_fd, &stretch[0], size, offset));
}

// Finds an entry's data in area, a copy of size bytes of the book starting at offset. With offset
// 1000 and a header at 1200, the entry starts 200 bytes into area. Null when the entry is not
// wholly inside, when its header does not match or, with verify, when its data does not.
const char* heZipPrevious::DataIn(const char* area, uint64_t offset, size_t size, const heZipOldEntry& entry,
                                  bool verify) const
{
    // The first comparison comes before the subtraction, which would wrap round for an entry that
    // starts before the area.
    if (entry.headerOffset < offset ||
        entry.headerOffset - offset + uint64_t(kLocalHeader) + entry.nameLength + entry.compressedSize > size)
        return nullptr;
    const char* data = CheckedData(area + (entry.headerOffset - offset), entry);
    return data && (!verify || Verified(data, entry.compressedSize, entry.stored, entry.size, entry.crc)) ? data
                                                                                                        : nullptr;
}

namespace
{
// A book cut short by another program while it is mapped raises SIGBUS
// where its pages were: the read of the entry is given up, not the program
// (and with it the writer's unsaved work).
thread_local sigjmp_buf* t_mappedRead = nullptr;
// What handled SIGBUS before the guard was installed, kept so that faults of other code can be
// passed on to it.
struct sigaction g_busBefore;

// Leaves through the jump buffer of the thread that faulted. The buffer is thread-local and set
// only while DataIn reads the mapping, so a null one means the fault came from elsewhere.
void OnMappedReadBus(int signal, siginfo_t* info, void* context)
{
    if (sigjmp_buf* jump = t_mappedRead)
        siglongjmp(*jump, 1);
    // Not a read of ours: what was there before handles it.
    sigaction(SIGBUS, &g_busBefore, nullptr);
    // The earlier action was put back first, so when it has no handler to call, the signal raised
    // again meets that action and not this function.
    if (!(g_busBefore.sa_flags & SA_SIGINFO) && g_busBefore.sa_handler != SIG_DFL &&
        g_busBefore.sa_handler != SIG_IGN)
        g_busBefore.sa_handler(signal);
    else if ((g_busBefore.sa_flags & SA_SIGINFO) && g_busBefore.sa_sigaction)
        g_busBefore.sa_sigaction(signal, info, context);
    else
        raise(signal);
}

// Signal actions belong to the whole process, so this is done once. A second installation would
// record this handler as the earlier one in g_busBefore.
void GuardMappedReads()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction guard = {};
        guard.sa_sigaction = OnMappedReadBus;
        // Not blocked while handled: the jump out leaves the mask as it was
        // without a system call for every entry.
        guard.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&guard.sa_mask);
        sigaction(SIGBUS, &guard, &g_busBefore);
    });
}
} // namespace

// Finds an entry's data in the mapped book, checked as in the other DataIn. A page that can no
// longer be read while it is being checked gives null, just as a wrong header does. The pointer
// holds until the book is unmapped or closed.
const char* heZipPrevious::DataIn(const heZipOldEntry& entry, bool verify) const
{
    if (!m_mapped)
        return nullptr;
    GuardMappedReads();
    sigjmp_buf jump;
    // The former buffer is put back on both ways out, after a normal return and after a jump. Left
    // set, it would point into a stack frame that has ended.
    sigjmp_buf* const outer = t_mappedRead;
    // Volatile, because it is changed after sigsetjmp and read after a possible jump back, where
    // an ordinary local would have no defined value. If the jump happens it is still null.
    const char* volatile data = nullptr;
    // The 0 leaves the signal mask unsaved. That fits SA_NODEFER in the guard, under which SIGBUS
    // is not blocked while it is handled.
    if (sigsetjmp(jump, 0) == 0)
    {
        t_mappedRead = &jump;
        data = DataIn(m_mapped, 0, size_t(m_directoryOffset), entry, verify);
    }
    t_mappedRead = outer;
    return data;
}

// The data's place worked out from the entry alone, without touching the mapped pages. This is
// allowed only for a book opened from its writer, whose entries are the writer's own records; for
// one read from disk it returns null.
const char* heZipPrevious::KnownDataIn(const heZipOldEntry& entry) const
{
    if (!m_mapped || !m_fromWriter || heZipEntryEnd(entry) > m_directoryOffset)
        return nullptr;
    return m_mapped + entry.headerOffset + kLocalHeader + entry.nameLength;
}

bool heZipPrevious::SetModified(const timespec& when)
{
    if (m_fd < 0)
        return false;
    // The access time is left as it is; only the modification time is set.
    const timespec times[2] = {{0, UTIME_OMIT}, when};
    if (futimens(m_fd, times) != 0)
        return false;
    // Its stamp as it is now, so that it is still known for the file left.
    struct stat st;
    // Setting the time also moves the change time, so both are read back. With the old ones kept,
    // StillAt would take the file for a different one.
    if (fstat(m_fd, &st) == 0)
    {
        m_modified = st.st_mtim;
        m_changed = st.st_ctim;
    }
    return true;
}

wxDateTime heZipEntryDateTime(time_t when)
{
    // The fields of the time in UTC, taken by the toolkit's writer as they
    // stand: a book's bytes do not depend on the zone it was made in.
    struct tm fields {};
    gmtime_r(&when, &fields);
    // Both the toolkit's months and tm_mon count from 0, so the month passes over as it is, while
    // tm_year counts from 1900.
    return wxDateTime(wxDateTime::wxDateTime_t(fields.tm_mday), wxDateTime::Month(fields.tm_mon),
                      fields.tm_year + 1900, wxDateTime::wxDateTime_t(fields.tm_hour),
                      wxDateTime::wxDateTime_t(fields.tm_min), wxDateTime::wxDateTime_t(fields.tm_sec));
}

namespace
{
// Packs a time, in UTC, into the two 16-bit fields of the headers. Seconds are kept halved:
// 14:30:45 is packed as 14, 30 and 22, which reads back as 14:30:44. Two times in the same such
// pair of seconds therefore count as equal wherever stamps are compared.
void DosStamp(time_t when, uint16_t& time, uint16_t& date)
{
    struct tm fields {};
    gmtime_r(&when, &fields);
    // The oldest time the format holds is 1980.
    if (fields.tm_year < 80)
    {
        time = 0;
        // Year 0, month 1, day 1: month and day count from 1 here, so an all-zero date would be
        // none.
        date = uint16_t((1 << 5) | 1);
        return;
    }
    time = uint16_t((fields.tm_hour << 11) | (fields.tm_min << 5) | (fields.tm_sec / 2));
    // tm_year counts from 1900 and the field from 1980, so the year 2000, a tm_year of 100, is
    // stored as 20.
    date = uint16_t(((fields.tm_year - 80) << 9) | ((fields.tm_mon + 1) << 5) | fields.tm_mday);
}
} // namespace

// Stricter than HoldsTime: it is true only for a book opened from its writer, while HoldsTime also
// accepts one read from disk whose entries all carry the same time.
bool heZipPrevious::CarriesTime(time_t when) const
{
    uint16_t time = 0, date = 0;
    DosStamp(when, time, date);
    return m_fromWriter && time == m_dosTime && date == m_dosDate;
}

bool heZipPrevious::HoldsTime(time_t when) const
{
    uint16_t time = 0, date = 0;
    DosStamp(when, time, date);
    return m_timeKnown && time == m_dosTime && date == m_dosDate;
}

namespace
{
// At most this many pieces and bytes of its own wait to be written: its
// own bytes stay in memory taken once, small enough to come from the heap
// again for the next book rather than from fresh pages.
constexpr size_t kPiecesAtOnce = 1024;
constexpr size_t kOwnBytes = 64 * 1024;

// Copies at the output descriptor's own position and moves it on, so ranges and ordinary writes
// follow each other in the file. The input position is kept in at and the input descriptor's own
// is not used.
ssize_t SystemRangeCopy(int from, off_t* at, int to, size_t size)
{
    loff_t offset = *at;
    const ssize_t n = copy_file_range(from, &offset, to, nullptr, size, 0);
    *at = off_t(offset);
    return n;
}

std::atomic<heZipRangeCopy> g_rangeCopy{SystemRangeCopy};
} // namespace

// Puts another function in place of the system's range copy, for all writers, and returns the
// former one so that it can be put back. Null restores the system's.
heZipRangeCopy heZipSetRangeCopy(heZipRangeCopy copy)
{
    return g_rangeCopy.exchange(copy ? copy : SystemRangeCopy);
}

// Writes out the waiting pieces in order and forgets them. Held pieces must still be in memory at
// this point, and m_own may not change before the last write, since the vectors point into it.
void heZipWriter::Flush()
{
    // Written straight from where the pieces lie: a book of thousands of
    // entries copied from the previous one is not copied once more here.
    // Ranges of another file are copied inside the system where it can.
    std::vector<iovec> vectors;
    vectors.reserve(m_pieces.size());
    for (const Piece& piece : m_pieces)
    {
        if (piece.file >= 0)
        {
            // What was gathered so far comes before the range in the book, so it must be written
            // before the range is copied.
            WriteVectors(vectors.data(), vectors.size());
            vectors.clear();
            CopyRange(piece.file, piece.at, piece.size);
            continue;
        }
        vectors.push_back({const_cast<char*>(piece.held ? piece.held : m_own.data() + piece.at), piece.size});
    }
    WriteVectors(vectors.data(), vectors.size());
    m_pieces.clear();
    m_own.clear();
}

// The time is packed once and goes into every header made from Add and into the directory, so the
// entries agree on it.
heZipWriter::heZipWriter(int fd, time_t when) : m_fd(fd)
{
    DosStamp(when, m_dosTime, m_dosDate);
    m_own.reserve(kOwnBytes);
}

// Copies a range of another file to the output, first inside the system and then through memory
// for whatever is left. at moves along with every copied part, so the second loop goes on where
// the first stopped, even in the middle of the range.
void heZipWriter::CopyRange(int file, uint64_t from, size_t size)
{
    off_t at = off_t(from);
    const heZipRangeCopy copy = g_rangeCopy.load();
    while (size > 0 && !m_failed)
    {
        const ssize_t n = copy(file, &at, m_fd, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        size -= size_t(std::min<ssize_t>(n, ssize_t(size)));
    }
    // Not copied inside the system (another file system, no support, or
    // less than asked): what is left goes through memory.
    std::vector<char> buffer(std::min<size_t>(size, 256 * 1024));
    while (size > 0 && !m_failed)
    {
        const size_t part = std::min(size, buffer.size());
        if (!ReadAt(file, buffer.data(), part, uint64_t(at)))
        {
            // The file copied from is shorter than its entries say.
            m_failed = true;
            m_error = EIO;
            break;
        }
        iovec vector{buffer.data(), part};
        WriteVectors(&vector, 1);
        at += off_t(part);
        size -= part;
    }
}

// Writes the vectors whole, however many calls that takes, changing them as it goes. Once m_failed
// is set it does nothing, so the later steps need no check of their own.
void heZipWriter::WriteVectors(iovec* at, size_t left)
{
    while (left > 0 && !m_failed)
    {
        // Empty pieces are stepped over: a writev of nothing else would return 0, which counts as
        // a failure below.
        if (at->iov_len == 0)
        {
            ++at;
            --left;
            continue;
        }
        const ssize_t n = writev(m_fd, at, int(std::min<size_t>(left, kPiecesAtOnce)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            m_failed = true;
            m_error = n < 0 ? errno : ENOSPC;
            break;
        }
        // Past what was written whole; the rest of a piece cut short is
        // written next.
        size_t done = size_t(n);
        // With pieces of 10 and 20 bytes and 15 written, the first is passed and 5 remain done, so
        // the second starts 5 bytes further on with 15 to go.
        while (left > 0 && done >= at->iov_len)
        {
            done -= at->iov_len;
            ++at;
            --left;
        }
        if (left > 0)
        {
            at->iov_base = static_cast<char*>(at->iov_base) + done;
            at->iov_len -= done;
        }
    }
}

// Queues bytes for the book and moves m_offset, which counts queued bytes as well as written ones.
// With held only the pointer is kept, so the caller's bytes must stay where they are until a
// Flush; otherwise they are copied into m_own.
void heZipWriter::Put(const char* bytes, size_t size, bool held)
{
    if (m_failed)
        return;
    if (m_hashing)
        m_hasher.Add(bytes, size);
    // Flushed before the copy rather than after it, so that m_own does not outgrow its reserved
    // room. A single run larger than kOwnBytes still makes it grow, and is flushed right
    // afterwards.
    if (!held && !m_own.empty() && m_own.size() + size > kOwnBytes)
        Flush();
    m_offset += size;
    if (held)
        m_pieces.push_back({bytes, 0, size, -1});
    else
    {
        // Bytes of its own after those before them are one piece.
        Piece* last = m_pieces.empty() ? nullptr : &m_pieces.back();
        // A header of 40 bytes followed by 100 copied ones becomes one piece of 140. A held piece
        // or a file range in between starts a new one, as the order in the book must be kept.
        if (last && !last->held && last->file < 0 && last->at + last->size == m_own.size())
            last->size += size;
        else
            m_pieces.push_back({nullptr, m_own.size(), size, -1});
        m_own.append(bytes, size);
    }
    if (m_pieces.size() >= kPiecesAtOnce || m_own.size() >= kOwnBytes)
        Flush();
}

// Adds an entry whose data was made ready before, as by heZipCompress; crc and size are those of
// the original bytes and dataSize that of data. The first failure is final: every later call
// returns false, and so does Finish.
bool heZipWriter::Add(const std::string& name, uint32_t crc, uint32_t size, bool stored, const char* data,
                      size_t dataSize, bool held)
{
    if (m_failed)
        return false;
    // Checked before the record is made, because the offset and sizes are narrowed to 32 bits
    // there and the name's length to 16.
    if (m_records.size() >= heZipMaxEntries || name.size() >= 0xFFFF ||
        m_offset + kLocalHeader + name.size() + dataSize >= heZipMaxBytes)
    {
        m_failed = true;
        return false;
    }
    // The offset is taken before the header is queued, as Put moves it on.
    m_records.push_back({name, crc, size, uint32_t(dataSize), uint32_t(m_offset), stored});
    std::string header;
    header.reserve(kLocalHeader + name.size());
    Put32(header, kLocalSignature);
    Put16(header, kVersionNeeded);
    Put16(header, IsAscii(name) ? 0 : kUtf8Name);
    Put16(header, stored ? 0 : kDeflated);
    Put16(header, m_dosTime);
    Put16(header, m_dosDate);
    Put32(header, crc);
    Put32(header, uint32_t(dataSize));
    Put32(header, size);
    Put16(header, uint16_t(name.size()));
    Put16(header, 0);
    header += name;
    Put(header.data(), header.size(), false);
    Put(data, dataSize, held);
    return !m_failed;
}

// Takes an entry over from an earlier book as raw bytes, header and name included, so its time
// fields come along unchanged. The previous book must stay open until the next Flush, since only
// its descriptor and the range are kept. Only the name's length is checked here; the caller must
// pass the entry's own name.
bool heZipWriter::AddCopied(const std::string& name, const heZipOldEntry& entry, const heZipPrevious& previous)
{
    if (m_failed)
        return false;
    const uint64_t size = heZipEntryEnd(entry) - entry.headerOffset;
    if (!WritesAsIn(previous) || name.size() != entry.nameLength || heZipEntryEnd(entry) > previous.m_directoryOffset)
    {
        m_failed = true;
        m_error = EINVAL;
        return false;
    }
    if (m_records.size() >= heZipMaxEntries || m_offset + size >= heZipMaxBytes)
    {
        m_failed = true;
        return false;
    }
    m_records.push_back({name, entry.crc, entry.size, entry.compressedSize, uint32_t(m_offset), entry.stored});
    m_offset += size;
    // The copied bytes never pass through this program's memory, so no hash of the whole book can
    // be given any more. Written returns false from here on, while WrittenTo still works.
    m_hashing = false;
    // Neighbours in the previous book are one range.
    if (!m_pieces.empty() && m_pieces.back().file == previous.m_fd &&
        m_pieces.back().at + m_pieces.back().size == entry.headerOffset)
        m_pieces.back().size += size_t(size);
    else
        m_pieces.push_back({nullptr, size_t(entry.headerOffset), size_t(size), previous.m_fd});
    if (m_pieces.size() >= kPiecesAtOnce)
        Flush();
    return !m_failed;
}

// Writes the directory and the end record and flushes all that waits. No entry may be added
// afterwards, as the directory must be the last thing in the book. The descriptor is neither
// synced nor closed here.
bool heZipWriter::Finish()
{
    if (m_failed)
        return false;
    const uint64_t dirOffset = m_offset;
    std::string directory;
    directory.reserve(kCentralHeader + 256);
    for (const Record& record : m_records)
    {
        directory.clear();
        Put32(directory, kCentralSignature);
        Put16(directory, kVersionMadeBy);
        Put16(directory, kVersionNeeded);
        Put16(directory, IsAscii(record.name) ? 0 : kUtf8Name);
        Put16(directory, record.stored ? 0 : kDeflated);
        Put16(directory, m_dosTime);
        Put16(directory, m_dosDate);
        Put32(directory, record.crc);
        Put32(directory, record.compressedSize);
        Put32(directory, record.size);
        Put16(directory, uint16_t(record.name.size()));
        // Extra field, comment, disk, attributes: none.
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put32(directory, 0);
        Put32(directory, record.offset);
        directory += record.name;
        // Put copies these bytes, so the same string can serve for the next record.
        Put(directory.data(), directory.size(), false);
    }
    const uint64_t dirSize = m_offset - dirOffset;
    if (m_offset + kEndRecord >= heZipMaxBytes)
    {
        m_failed = true;
        return false;
    }
    std::string end;
    Put32(end, kEndSignature);
    Put16(end, 0);
    Put16(end, 0);
    Put16(end, uint16_t(m_records.size()));
    Put16(end, uint16_t(m_records.size()));
    Put32(end, uint32_t(dirSize));
    Put32(end, uint32_t(dirOffset));
    Put16(end, 0);
    Put(end.data(), end.size(), false);
    Flush();
    struct stat st;
    // When the file cannot be looked at, the book is written all the same and the result is true,
    // but m_finished stays false: Written and WrittenTo then return false, and heZipPrevious::Open
    // refuses this writer.
    if (!m_failed && fstat(m_fd, &st) == 0)
    {
        m_device = uint64_t(st.st_dev);
        m_inode = uint64_t(st.st_ino);
        m_finished = true;
    }
    return !m_failed;
}

// Adds the hash of the book's bytes to what WrittenTo gives. It is known only when every byte went
// through Put, so a book with a copied entry has none.
bool heZipWriter::Written(uint64_t& hash, uint64_t& device, uint64_t& inode, uint64_t& size) const
{
    if (!m_hashing || !WrittenTo(device, inode, size))
        return false;
    hash = uint64_t(m_hasher.Value());
    return true;
}

bool heZipWriter::WrittenTo(uint64_t& device, uint64_t& inode, uint64_t& size) const
{
    if (!m_finished)
        return false;
    device = m_device;
    inode = m_inode;
    // After Finish the offset has moved past the end record, so it is the size of the whole file.
    size = m_offset;
    return true;
}
