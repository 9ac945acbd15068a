#ifndef QS_HELP_HEZIPBOOK_H
#define QS_HELP_HEZIPBOOK_H

// The help book's zip container, written here rather than by the toolkit's
// zip stream so that entries can be compressed on several threads and
// entries that did not change can be copied from the previous book as they
// stand. What is written is byte for byte what the toolkit's zip writer
// writes for the same entries at its default level (a test holds the two
// side by side).

#include <wx/string.h>

#include <atomic>
#include <cstdint>
#include <ctime>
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

// The CRC-32 zip entries carry.
uint32_t heZipCrc(const char* bytes, size_t size);

// Compresses bytes as the toolkit's zip writer does at its default level.
// False for data too large for a plain (not 64-bit) archive.
bool heZipCompress(const char* bytes, size_t size, heZipData& out);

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

// Where entry's header and data end in its archive: the next entry's header
// begins there.
inline uint64_t heZipEntryEnd(const heZipOldEntry& entry)
{
    return uint64_t(entry.headerOffset) + 30 + entry.nameLength + entry.compressedSize;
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
    bool IsOpen() const { return m_fd >= 0; }
    const heZipOldEntry* Find(const std::string& name) const;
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
    // Every entry's header and data in one read, for the entries copied
    // after a small change; false when they are not all there.
    bool ReadEntries(std::string& area) const;
    // Where entry's data lies in what ReadEntries read, checked as ReadData
    // (and, with verify, as ReadVerified) checks it; null when it is not
    // there as the directory says.
    const char* DataIn(const std::string& area, const heZipOldEntry& entry, bool verify) const
    {
        return DataIn(area.data(), 0, area.size(), entry, verify);
    }
    // The headers and data of the entries from offset on, size bytes of
    // them, for a book copied a stretch at a time through the same memory:
    // fresh memory for a whole book costs more than the copying.
    bool ReadStretch(uint64_t offset, size_t size, std::string& stretch) const;
    // DataIn for a stretch read from offset.
    const char* DataIn(const std::string& stretch, uint64_t offset, const heZipOldEntry& entry, bool verify) const
    {
        return DataIn(stretch.data(), offset, stretch.size(), entry, verify);
    }
    // Sets the modification time of the file opened (the book left as it is
    // but found current at that time).
    bool SetModified(const timespec& when) const;

private:
    // The data of entry behind its local header at bytes (the header and
    // data read whole), when the header says what the directory says.
    const char* CheckedData(const char* bytes, const heZipOldEntry& entry) const;
    const char* DataIn(const char* area, uint64_t offset, size_t size, const heZipOldEntry& entry, bool verify) const;

    int m_fd = -1;
    uint64_t m_fileSize = 0;
    uint64_t m_directoryOffset = 0;
    timespec m_modified{};
    timespec m_changed{};
    std::vector<std::string> m_names;
    std::unordered_map<std::string, heZipOldEntry> m_entries;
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
             size_t dataSize);
    bool Add(const std::string& name, const heZipData& data)
    {
        return Add(name, data.crc, data.size, data.stored, data.data.data(), data.data.size());
    }
    // The directory and its end; false when a write failed.
    bool Finish();
    // Why the first write failed (errno), 0 when none did or the archive grew too large.
    int Error() const { return m_error; }
    bool Failed() const { return m_failed; }

private:
    struct Record
    {
        std::string name;
        uint32_t crc, size, compressedSize, offset;
        bool stored;
    };

    void Put(const char* bytes, size_t size);
    void Flush();

    int m_fd;
    uint16_t m_dosTime = 0, m_dosDate = 0;
    std::vector<Record> m_records;
    std::vector<char> m_buffer;
    uint64_t m_offset = 0;
    bool m_failed = false;
    int m_error = 0;
};

// The most entries and bytes the writer takes: a plain zip's limits.
constexpr size_t heZipMaxEntries = 0xFFFF;
constexpr uint64_t heZipMaxBytes = 0xFFFFFFFFull;

// Runs work(i) for i from 0 to count - 1 on up to jobs threads and hands each
// index to take(i) on the calling thread in order, as soon as its work is
// done. take returning false stops the run: work not begun is not begun.
// ahead bounds how far the work may run ahead of take.
void heRunInOrder(size_t count, unsigned jobs, size_t ahead, const std::function<void(size_t)>& work,
                  const std::function<bool(size_t)>& take);

// Runs work(i) for i from 0 to count - 1 on up to jobs threads, each taking
// a run of neighbouring indexes, and returns when all are done: for work too
// short to be handed over one index at a time (a look at a file).
void heRunInShares(size_t count, unsigned jobs, const std::function<void(size_t)>& work);

#endif
