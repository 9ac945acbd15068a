#ifndef QS_GENERATE_HEZIPSPILL_H
#define QS_GENERATE_HEZIPSPILL_H

// Compressed book entries set aside in a file that has no name, from the
// moment a page's output is made until the book takes it: tens of thousands
// of them would otherwise all be held in memory at the book's step, the
// busiest of a run.

#include <cstdint>
#include <string>

struct heZipData;

// Where one entry's data was set aside, and what the book needs to know of
// it without reading it.
struct heSpilledZip
{
    uint64_t at = 0;          // in the file
    uint32_t length = 0;      // of the data as the archive holds it
    uint32_t crc = 0;
    uint32_t size = 0;        // before compression
    bool stored = false;
};

// The file, written at its end and read back in the order written, on one
// thread at a time.
class heZipSpill
{
public:
    heZipSpill() = default;
    ~heZipSpill();
    heZipSpill(const heZipSpill&) = delete;
    heZipSpill& operator=(const heZipSpill&) = delete;

    // Opens a file of no name in folder (a path in UTF-8); false when the
    // system gives none there.
    bool Open(const std::string& folder);
    bool IsOpen() const { return m_fd >= 0; }
    // Sets data aside; false (and nothing set aside) when it cannot be written.
    bool Put(const heZipData& data, heSpilledZip& spilled);
    // The data set aside as spilled, valid until the next call; null when it
    // cannot be read back whole.
    const char* Get(const heSpilledZip& spilled);

private:
    bool WritePending();

    int m_fd = -1;
    bool m_broken = false;     // a write failed: nothing more is taken
    uint64_t m_end = 0;        // what the file and the pending bytes hold
    std::string m_pending;     // written to the file once large enough
    uint64_t m_pendingAt = 0;  // where the pending bytes go
    std::string m_read;        // a stretch read back
    uint64_t m_readAt = 0;
};

#endif
