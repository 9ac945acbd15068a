#ifndef QS_GENERATE_HEZIPBOOK_H
#define QS_GENERATE_HEZIPBOOK_H

// The help book's zip container, written here rather than by the toolkit's
// zip stream so that entries can be compressed on several threads and
// entries that did not change can be copied from the previous book as they
// stand. What is written is byte for byte what the toolkit's zip writer
// writes for the same entries at its default level (a test holds the two
// side by side).

#include "generate/hehash.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

// One entry's data as the archive holds it.
struct heZipData
{
    uint32_t crc = 0;
    uint32_t size = 0;     // before compression
    bool stored = false;   // held as it is: a small entry that deflate does not shrink
    std::string data;      // the bytes the archive holds
};

// The CRC-32 zip entries carry; crc: that of the bytes before these, when
// they come in parts.
uint32_t heZipCrc(const char* bytes, size_t size, uint32_t crc = 0);

// Compresses bytes as the toolkit's zip writer does at its default level.
// False for data too large for a plain (not 64-bit) archive.
bool heZipCompress(const char* bytes, size_t size, heZipData& out);
// The bytes heZipCompress made data of; false when data does not give
// them whole, with their size and CRC.
bool heZipInflate(const heZipData& data, std::string& bytes);

// The name an entry is stored under (UTF-8, "/" between folders), and
// whether the archive may hold it as written here: false for a folder entry.
bool heZipEntryName(const wxString& name, std::string& stored);

// An entry of an archive written before, as its directory names it.
struct heZipOldEntry
{
    uint32_t crc = 0;
    uint32_t size = 0;
    uint32_t compressedSize = 0;
    bool stored = false;
    uint32_t headerOffset = 0;
    uint16_t nameLength = 0;
};

class heZipWriter;
struct iovec;

// The fixed part of an entry's local header.
constexpr size_t heZipLocalHeaderSize = 30;

// Where entry's header and data end in its archive: the next entry's header
// begins there.
inline uint64_t heZipEntryEnd(const heZipOldEntry& entry)
{
    return uint64_t(entry.headerOffset) + heZipLocalHeaderSize + entry.nameLength + entry.compressedSize;
}

// The previous archive, read only as far as its directory until an entry's
// data is asked for. Nothing is trusted that is not laid out exactly as this
// writer lays it out.
class heZipPrevious
{
public:
    heZipPrevious() = default;
    ~heZipPrevious();
    heZipPrevious(const heZipPrevious&) = delete;
    heZipPrevious& operator=(const heZipPrevious&) = delete;

    // False (and nothing is kept) when path is no plain file (a link is not
    // followed), cannot be read, or is not an archive as this writer makes.
    bool Open(const wxString& path);
    // The archive written finished, now at path: its directory is taken from
    // the writer, not read back. False (and nothing is kept) when path is no
    // longer the file written.
    bool Open(const wxString& path, heZipWriter& written);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    // Whether path is, by its stamp, still the file opened: not replaced,
    // written, truncated or touched since.
    bool StillAt(const wxString& path) const;
    // Whether its directory was taken from the writer that wrote it: what
    // its entries hold is known byte for byte while StillAt says so.
    bool FromWriter() const { return m_fromWriter; }
    // Whether it is known from its writer and its entries carry the time
    // a writer made for when gives them.
    bool CarriesTime(time_t when) const;
    // Whether its entries all carry that time, known from its writer or
    // read from its directory.
    bool HoldsTime(time_t when) const;
    const heZipOldEntry* Find(const std::string& name) const;
    // The same, looked for first at position at and beside it: a book made
    // again holds most names where it held them, or one place off.
    const heZipOldEntry* Find(const std::string& name, size_t at) const;
    // The names it holds, in their order.
    const std::vector<std::string>& GetNames() const { return m_names; }
    // Its modification and change times.
    const timespec& GetModified() const { return m_modified; }
    const timespec& GetChanged() const { return m_changed; }
    // The stored bytes of entry, its local header checked against the
    // directory; false when they are not there as the directory says.
    bool ReadData(const heZipOldEntry& entry, std::string& data) const;
    // ReadData, and the data is what the entry's CRC and size say: a
    // damaged book is not copied on.
    bool ReadVerified(const heZipOldEntry& entry, std::string& data) const;
    // Maps every entry's header and data, for the entries copied after a
    // small change; false when they are not all there. The file's pages are
    // taken as the system holds them: no copy of a large book is made.
    bool MapEntries();
    // Where entry's data lies in what MapEntries mapped, checked as ReadData
    // (and, with verify, as ReadVerified) checks it; null when it is not
    // there as the directory says.
    const char* DataIn(const heZipOldEntry& entry, bool verify) const;
    // The headers and data of the entries from offset on, size bytes of
    // them, for a book copied a stretch at a time through the same memory:
    // fresh memory for a whole book costs more than the copying.
    bool ReadStretch(uint64_t offset, size_t size, std::string& stretch) const;
    // Where entry's data lies in what MapEntries mapped, taken as the
    // directory says without reading its header: only for a book known from
    // its writer and still at its stamp. Null when it lies beyond the mapping.
    const char* KnownDataIn(const heZipOldEntry& entry) const;
    // DataIn for a stretch read from offset.
    const char* DataIn(const std::string& stretch, uint64_t offset, const heZipOldEntry& entry, bool verify) const
    {
        return DataIn(stretch.data(), offset, stretch.size(), entry, verify);
    }
    // Sets the modification time of the file opened (the book left as it is
    // but found current at that time).
    bool SetModified(const timespec& when);

private:
    friend class heZipWriter;
struct iovec;

    // The data of entry behind its local header at bytes (the header and
    // data read whole), when the header says what the directory says.
    const char* CheckedData(const char* bytes, const heZipOldEntry& entry) const;
    void Take(int fd, const struct stat& st);
    void Unmap();
    const char* DataIn(const char* area, uint64_t offset, size_t size, const heZipOldEntry& entry, bool verify) const;

    int m_fd = -1;
    uint64_t m_device = 0, m_inode = 0;
    uint64_t m_fileSize = 0;
    uint64_t m_directoryOffset = 0;
    timespec m_modified{};
    timespec m_changed{};
    std::vector<std::string> m_names;
    std::vector<heZipOldEntry> m_list;   // in the order of m_names
    // Names to positions, made when a name is first looked for elsewhere
    // than at its position (by whichever thread looks first).
    mutable std::unordered_map<std::string, size_t> m_positions;
    mutable std::atomic<bool> m_indexed{false};
    mutable std::mutex m_indexing;
    const char* m_mapped = nullptr;   // the first m_directoryOffset bytes
    bool m_fromWriter = false;
    uint16_t m_dosTime = 0, m_dosDate = 0;   // its entries', when known from its writer or its directory
    bool m_timeKnown = false;
};

// Writes the container to a file descriptor it does not own, in one pass:
// every entry's sizes are known before it is written.
class heZipWriter
{
public:
    // when: the time every entry carries.
    heZipWriter(int fd, time_t when);

    // False once the archive would outgrow a plain zip (this writer has no
    // 64-bit records) or a write failed.
    bool Add(const std::string& name, uint32_t crc, uint32_t size, bool stored, const char* data,
             size_t dataSize)
    {
        return Add(name, crc, size, stored, data, dataSize, false);
    }
    bool Add(const std::string& name, const heZipData& data)
    {
        return Add(name, data.crc, data.size, data.stored, data.data.data(), data.data.size());
    }
    // Add, but data is not copied: it must stay as it is until Finish.
    bool AddHeld(const std::string& name, uint32_t crc, uint32_t size, bool stored, const char* data,
                 size_t dataSize)
    {
        return Add(name, crc, size, stored, data, dataSize, true);
    }
    // Whether an entry of previous, known from its writer, is written here
    // byte for byte as it stands there, header and all: both carry the same time.
    bool WritesAsIn(const heZipPrevious& previous) const
    {
        return previous.m_fromWriter && previous.m_fd >= 0 && previous.m_dosTime == m_dosTime &&
               previous.m_dosDate == m_dosDate;
    }
    // Adds entry of previous (WritesAsIn) by copying its header and data
    // from previous's file; neighbours there are copied as one range.
    bool AddCopied(const std::string& name, const heZipOldEntry& entry, const heZipPrevious& previous);
    // Room for the records of this many entries, taken at once.
    void Reserve(size_t entries) { m_records.reserve(entries); }
    // The directory and its end; false when a write failed.
    bool Finish();
    // Why the first write failed (errno), 0 when none did or the archive grew too large.
    int Error() const { return m_error; }
    bool Failed() const { return m_failed; }
    // Once finished, the hash of the archive's bytes (heHashBytes of them
    // whole) and the file it was written to: known when every byte went
    // through memory here, not when a range was copied inside the system.
    bool Written(uint64_t& hash, uint64_t& device, uint64_t& inode, uint64_t& size) const;
    // Once finished, the file it was written to, hashed or not.
    bool WrittenTo(uint64_t& device, uint64_t& inode, uint64_t& size) const;

private:
    friend class heZipPrevious;

    struct Record
    {
        std::string name;
        uint32_t crc, size, compressedSize, offset;
        bool stored;
    };
    // A piece of what is to be written: held by the caller, at an offset
    // of m_own (which may move as it grows), or in file from at on.
    struct Piece
    {
        const char* held;
        size_t at, size;
        int file;
    };

    bool Add(const std::string& name, uint32_t crc, uint32_t size, bool stored, const char* data,
             size_t dataSize, bool held);
    void Put(const char* bytes, size_t size, bool held);
    void Flush();
    void WriteVectors(iovec* at, size_t left);
    void CopyRange(int file, uint64_t from, size_t size);

    int m_fd;
    uint16_t m_dosTime = 0, m_dosDate = 0;
    std::vector<Record> m_records;
    std::string m_own;
    std::vector<Piece> m_pieces;
    uint64_t m_offset = 0;
    bool m_failed = false;
    bool m_finished = false;
    int m_error = 0;
    uint64_t m_device = 0, m_inode = 0;   // of the file, once finished
    heHasher m_hasher;                    // of every byte put, in order
    bool m_hashing = true;                // until a range is copied inside the system
};

// What the writer copies a range of another file with: copy_file_range,
// which may fail or copy less; the writer reads and writes what is left. A
// test puts its own in place.
using heZipRangeCopy = ssize_t (*)(int from, off_t* at, int to, size_t size);
heZipRangeCopy heZipSetRangeCopy(heZipRangeCopy copy);

// The time a book's entries carry as the toolkit's own writer takes it: the
// fields of when in UTC, whatever zone the program runs in.
wxDateTime heZipEntryDateTime(time_t when);

// The most entries and bytes the writer takes: a plain zip's limits.
constexpr size_t heZipMaxEntries = 0xFFFF;
constexpr uint64_t heZipMaxBytes = 0xFFFFFFFFull;

#endif
