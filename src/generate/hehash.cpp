// The one hash of generation: sixteen bytes a step, each step one wide
// multiply, so that hashing a file costs little beside reading it.

#include "generate/hehash.h"

#include "generate/hestamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace
{
// Blocks folds bytes into a 64-bit seed sixteen at a time, and Finish folds in the zero-padded
// rest and the length. heHashMore does so for bytes in memory, heHasher for bytes in pieces and
// heHashOpenFile for a file; the last two agree with heHashBytes because they start from
// heHashStart ^ kP0 and give Finish the total length. The text, number and stamp forms end in
// heHashMore, whose result is the next call's h, so a key depends on the order of its parts.
const uint64_t kP0 = 0xa0761d6478bd642full;
const uint64_t kP1 = 0xe7037ed1a0b428dbull;
const uint64_t kP2 = 0x8ebc6af09c88c6e3ull;

inline uint64_t Load(const unsigned char* p)
{
    // Copied, since p may stand at any alignment; the value follows the machine's byte order.
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline uint64_t Mix(uint64_t a, uint64_t b)
{
    const unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
    return uint64_t(r) ^ uint64_t(r >> 64);
}

inline uint64_t Rotate(uint64_t v, int by)
{
    return (v << by) | (v >> (64 - by));
}

// Folds in whole sixteen-byte blocks of p (size a multiple of sixteen).
inline uint64_t Blocks(uint64_t seed, const unsigned char* p, size_t size)
{
    // Mix gives 0 when either factor is 0; the rotated seed still carries the earlier blocks on
    // then.
    for (; size >= 16; p += 16, size -= 16)
        seed = Mix(Load(p) ^ seed ^ kP1, Load(p + 8) ^ kP2) ^ Rotate(seed, 23);
    return seed;
}

// The last (fewer than sixteen) bytes and the total length.
inline uint64_t Finish(uint64_t seed, const unsigned char* p, size_t size, uint64_t total)
{
    unsigned char last[16] = {};
    std::memcpy(last, p, size);
    // Done even when no bytes are left. The padding makes "a" and "a\0" the same block; only total
    // tells them apart.
    seed = Mix(Load(last) ^ seed ^ kP1, Load(last + 8) ^ kP2) ^ Rotate(seed, 23);
    return Mix(seed ^ kP0, total ^ kP1);
}

} // namespace

// read may give less than asked, so it is repeated until size is reached or the file ends: true
// with got below size means the end.
bool heReadFull(int fd, void* into, size_t size, size_t& got)
{
    got = 0;
    while (got < size)
    {
        const ssize_t n = read(fd, static_cast<char*>(into) + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += size_t(n);
    }
    return true;
}

size_t heHashMore(size_t h, const void* data, size_t size)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    // Clears the low four bits: of 37 bytes, 32 go to Blocks and 5 to Finish.
    const size_t whole = size & ~size_t(15);
    const uint64_t seed = Blocks(uint64_t(h) ^ kP0, p, whole);
    // The length is this call's alone, so two calls over halves differ from one call over the
    // whole.
    return size_t(Finish(seed, p + whole, size - whole, size));
}

heHasher::heHasher() : m_seed(uint64_t(heHashStart) ^ kP0) {}

void heHasher::Add(const void* data, size_t size)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    m_total += size;
    if (m_partSize)
    {
        // With 10 bytes held and 20 coming, 6 complete the block and the other 14 are held in
        // turn.
        const size_t take = std::min(size, sizeof m_part - m_partSize);
        std::memcpy(m_part + m_partSize, p, take);
        m_partSize += take;
        p += take;
        size -= take;
        if (m_partSize < sizeof m_part)
            return;
        m_seed = Blocks(m_seed, m_part, sizeof m_part);
        m_partSize = 0;
    }
    const size_t whole = size & ~size_t(15);
    m_seed = Blocks(m_seed, p, whole);
    m_partSize = size - whole;
    std::memcpy(m_part, p + whole, m_partSize);
}

// Changes nothing held, so more can be added afterwards.
size_t heHasher::Value() const
{
    return size_t(Finish(m_seed, m_part, m_partSize, m_total));
}

size_t heHashMore(size_t h, const wxString& text)
{
    const wxScopedCharBuffer bytes = text.utf8_str();
    h = heHashMore(h, bytes.data(), bytes.length());
    const char end = '\x1f';
    return heHashMore(h, &end, 1);
}

size_t heHashMore(size_t h, const std::string& bytes)
{
    h = heHashMore(h, bytes.data(), bytes.size());
    const char end = '\x1f';
    return heHashMore(h, &end, 1);
}

size_t heHashNumber(size_t h, uint64_t value)
{
    // Shifted out lowest byte first, so 0x0102 gives 2, 1 and six zeros whatever the machine's
    // byte order.
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xff);
    return heHashMore(h, bytes, sizeof bytes);
}

size_t heHashHeld(size_t h, const wxString& text)
{
    h = heHashMore(h, text.wx_str(), text.length() * sizeof(wxChar));
    const char end = '\x1f';
    return heHashMore(h, &end, 1);
}

size_t heHashMore(size_t h, const heFileStamp& stamp)
{
    // Widened into a plain array, so that no padding of the structure gets into the hash.
    const uint64_t values[7] = {uint64_t(stamp.device),
                                uint64_t(stamp.inode),
                                uint64_t(int64_t(stamp.size)),
                                uint64_t(int64_t(stamp.modified.tv_sec)),
                                uint64_t(int64_t(stamp.modified.tv_nsec)),
                                uint64_t(int64_t(stamp.changed.tv_sec)),
                                uint64_t(int64_t(stamp.changed.tv_nsec))};
    return heHashMore(h, values, sizeof values);
}

bool heHashWithStamp(const char* path, bool followLinks, heFileStamp& stamp, uint64_t& hash)
{
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer; S_ISREG then turns it
    // away.
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return false;
    struct stat st;
    size_t h = 0;
    const bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && heHashOpenFile(fd, h);
    struct stat after;
    // Changed while it was read: what was read is no state the file had.
    const bool still = ok && fstat(fd, &after) == 0 && heStampOf(after) == heStampOf(st);
    close(fd);
    if (!still)
        return false;
    // Set only on success: a caller's stamp and hash stay as they were otherwise.
    stamp = heStampOf(st);
    hash = h;
    return true;
}

bool heHashOpenFile(int fd, size_t& hash)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // Pieces of a size the blocks divide: the pieces give what the whole
    // would, however the reads came back.
    const size_t kPiece = size_t(1) << 16;
    unsigned char piece[kPiece];
    uint64_t seed = uint64_t(heHashStart) ^ kP0;
    uint64_t total = 0;
    for (;;)
    {
        size_t got = 0;
        if (!heReadFull(fd, piece, kPiece, got))
            return false;
        total += got;
        // A short piece is the end. A file of exactly 65536 bytes goes round once more, gets 0 and
        // finishes with an empty rest.
        if (got < kPiece)
        {
            const size_t whole = got & ~size_t(15);
            seed = Blocks(seed, piece, whole);
            hash = size_t(Finish(seed, piece + whole, got - whole, total));
            return true;
        }
        seed = Blocks(seed, piece, got);
    }
}

bool heHashFileAt(const char* path, bool followLinks, size_t& hash)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return false;
    const bool ok = heHashOpenFile(fd, hash);
    close(fd);
    return ok;
}

bool heHashFile(const wxString& path, size_t& hash)
{
    const wxCharBuffer name = path.fn_str();
    return name.data() && heHashFileAt(name.data(), true, hash);
}
