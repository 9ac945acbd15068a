// Compressed book entries set aside in a file of no name.

#include "generate/hezipspill.h"

#include "generate/hezipbook.h"
#include "utils/heldfolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace
{
// Written a stretch at a time, and read back likewise while the book takes
// the entries in the order they were made.
constexpr size_t kStretch = 1 << 20;
} // namespace

heZipSpill::~heZipSpill()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool heZipSpill::Open(const std::string& folder)
{
    if (m_fd >= 0)
        return true;
    // Reached as every output is: below the project folder through the held
    // folder, never through a link on the way.
    qsFilePlace place;
    if (!place.OpenFolder(wxString::FromUTF8(folder.c_str())))
        return false;
    // No name: nothing is left behind, and no other program sees it.
    m_fd = openat(place.GetDir(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    return m_fd >= 0;
}

bool heZipSpill::WritePending()
{
    size_t done = 0;
    while (done < m_pending.size())
    {
        const ssize_t n = pwrite(m_fd, m_pending.data() + done, m_pending.size() - done, off_t(m_pendingAt + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            // What was not written stays pending, and nothing more is taken.
            m_pending.erase(0, done);
            m_pendingAt += done;
            return false;
        }
        done += size_t(n);
    }
    m_pendingAt += m_pending.size();
    m_pending.clear();
    return true;
}

bool heZipSpill::Put(const heZipData& data, heSpilledZip& spilled)
{
    if (m_fd < 0 || m_broken || data.data.size() > UINT32_MAX)
        return false;
    spilled.at = m_end;
    spilled.length = uint32_t(data.data.size());
    spilled.crc = data.crc;
    spilled.size = data.size;
    spilled.stored = data.stored;
    if (m_pending.empty())
        m_pending.reserve(kStretch);
    m_pending += data.data;
    m_end += data.data.size();
    if (m_pending.size() >= kStretch && !WritePending())
        m_broken = true;
    return true;
}

const char* heZipSpill::Get(const heSpilledZip& spilled)
{
    const uint64_t end = spilled.at + spilled.length;
    if (m_fd < 0 || end > m_end)
        return nullptr;
    if (spilled.at >= m_readAt && end <= m_readAt + m_read.size())
        return m_read.data() + (spilled.at - m_readAt);
    if (spilled.at >= m_pendingAt)
        return m_pending.data() + (spilled.at - m_pendingAt);
    if (end > m_pendingAt)
        return nullptr;
    // A stretch when the book goes on where it left off; where it leaves the
    // order the entries were made in, only the entry.
    const bool follows = m_read.empty() || spilled.at == m_readAt + m_read.size();
    const uint64_t want = follows ? std::max<uint64_t>(spilled.length, kStretch) : spilled.length;
    m_read.resize(size_t(std::min<uint64_t>(want, m_pendingAt - spilled.at)));
    m_readAt = spilled.at;
    size_t done = 0;
    while (done < m_read.size())
    {
        const ssize_t n = pread(m_fd, &m_read[done], m_read.size() - done, off_t(m_readAt + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    m_read.resize(done);
    return done >= spilled.length ? m_read.data() : nullptr;
}
