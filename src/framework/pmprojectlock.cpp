#include "framework/pmprojectlock.h"

#include "framework/pmsavecommit.h"

#include <wx/filename.h>
#include <wx/arrstr.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>

namespace
{
const char kLockSuffix[] = ".lock";

// The lock files this process holds: a second object of this process would
// otherwise take its own lock for another's.
std::set<std::string>& HeldHere()
{
    static std::set<std::string> held;
    return held;
}

std::string LockPath(const wxString& indexFile)
{
    return std::string(pmProjectLock::LockFileFor(indexFile).fn_str());
}

// A value from the lock file, which anyone could have written: no control
// characters, and not longer than a name needs to be.
wxString CleanValue(const wxString& value)
{
    wxString clean;
    for (wxUniChar c : value)
    {
        if (c >= 0x20 && c != 0x7f)
            clean += c;
        if (clean.length() >= 100)
            break;
    }
    return clean;
}

bool ReadHolder(int fd, pmLockHolder& holder)
{
    char buffer[2048];
    const ssize_t n = pread(fd, buffer, sizeof(buffer), 0);
    if (n <= 0)
        return false;
    const wxString text = wxString::FromUTF8(buffer, size_t(n));
    holder = pmLockHolder();
    for (const wxString& line : wxSplit(text, wxT('\n'), 0))
    {
        const wxString key = line.BeforeFirst(wxT('='));
        const wxString value = CleanValue(line.AfterFirst(wxT('=')));
        if (key == wxT("program"))
            holder.program = value;
        else if (key == wxT("pid"))
        {
            long pid = 0;
            holder.processId = value.ToLong(&pid) && pid > 0 ? pid : 0;
        }
        else if (key == wxT("host"))
            holder.host = value;
        else if (key == wxT("user"))
            holder.user = value;
    }
    return holder.processId > 0 || !holder.program.empty();
}

bool WriteHolder(int fd, const wxString& program)
{
    const wxString text = wxString::Format(wxT("program=%s\npid=%ld\nhost=%s\nuser=%s\n"),
                                           CleanValue(program), long(getpid()),
                                           CleanValue(wxGetHostName()), CleanValue(wxGetUserId()));
    const wxScopedCharBuffer bytes = text.utf8_str();
    if (ftruncate(fd, 0) != 0)
        return false;
    size_t done = 0;
    while (done < bytes.length())
    {
        const ssize_t n = pwrite(fd, bytes.data() + done, bytes.length() - done, off_t(done));
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
} // namespace

// ---- the holder ----

wxString pmLockHolder::Describe() const
{
    if (program.empty() && processId <= 0)
        return _("another instance of the program (it does not say which)");
    wxString text = program.empty() ? wxString(_("another instance of the program")) : program;
    if (processId > 0)
        text += wxString::Format(_(" (process %ld)"), processId);
    if (!user.empty())
        text += wxString::Format(_(" of user %s"), user);
    if (!host.empty())
        text += wxString::Format(_(" on %s"), host);
    return text;
}

// ---- the lock ----

pmProjectLock::pmProjectLock(pmProjectLock&& other) noexcept
    : m_fd(other.m_fd), m_path(std::move(other.m_path))
{
    other.m_fd = -1;
    other.m_path.clear();
}

pmProjectLock& pmProjectLock::operator=(pmProjectLock&& other) noexcept
{
    if (this != &other)
    {
        Release();
        m_fd = other.m_fd;
        m_path = std::move(other.m_path);
        other.m_fd = -1;
        other.m_path.clear();
    }
    return *this;
}

wxString pmProjectLock::LockFileFor(const wxString& indexFile)
{
    const wxFileName index(indexFile);
    wxString folder = index.GetPath();
    if (folder.empty())
        folder = wxT(".");
    char* real = realpath(folder.fn_str(), nullptr);
    if (real)
    {
        folder = wxString(real, *wxConvFileName);
        free(real);
    }
    return folder + wxT("/.") + index.GetFullName() + wxString::FromAscii(kLockSuffix);
}

bool pmProjectLock::IsLockFileName(const wxString& name)
{
    const wxString suffix = wxString::FromAscii(kLockSuffix);
    return name.length() > suffix.length() + 1 && name.StartsWith(wxT(".")) && name.EndsWith(suffix);
}

bool pmProjectLock::HoldsFor(const wxString& indexFile) const
{
    return m_fd >= 0 && m_path == LockPath(indexFile);
}

pmLockResult pmProjectLock::Acquire(const wxString& indexFile, const wxString& program,
                                    pmLockHolder* holder, wxString* problem)
{
    const std::string path = LockPath(indexFile);
    if (problem)
        problem->clear();
    if (m_fd >= 0 && m_path == path)
        return pmLOCK_TAKEN;
    Release();
    if (HeldHere().count(path))
        return pmLOCK_HELD_HERE;
    auto refuse = [&](const wxString& why) {
        if (problem)
            *problem = why;
        return pmLOCK_UNAVAILABLE;
    };
    const wxString shown = wxString(path.c_str(), *wxConvFileName);
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        // Looked at before it is opened: a pipe or a device is never opened.
        struct stat found;
        if (lstat(path.c_str(), &found) == 0)
        {
            if (S_ISLNK(found.st_mode))
            {
                // No lock file of ours is ever a link: only the link goes.
                if (unlink(path.c_str()) != 0 && errno != ENOENT)
                    return refuse(wxString::Format(_("%s is a symbolic link that cannot be removed (%s)"), shown,
                                                   wxSysErrorMsgStr()));
                continue;
            }
            if (!S_ISREG(found.st_mode))
                return refuse(wxString::Format(_("%s is %s, not a lock file"), shown,
                                               pmDescribeFileKind(found.st_mode)));
        }
        else if (errno != ENOENT)
            return pmLOCK_UNAVAILABLE;
        bool writable = true;
        int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
        // Someone else's lock file in a shared folder: a read-only
        // descriptor locks as well.
        if (fd < 0 && errno == EACCES)
        {
            writable = false;
            fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        }
        if (fd < 0 && errno == ELOOP)
            continue;   // a link put there since it was looked at
        if (fd < 0)
            return pmLOCK_UNAVAILABLE;
        struct stat opened;
        if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))
        {
            close(fd);
            continue;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        {
            const int error = errno;
            pmLockHolder found;
            const bool named = error == EWOULDBLOCK && ReadHolder(fd, found);
            close(fd);
            if (error == EINTR)
                continue;
            if (error != EWOULDBLOCK)
                return pmLOCK_UNAVAILABLE;
            // A holder that has only just taken it writes its name next;
            // another instance may also only be looking who holds it.
            if (!named && attempt < 20)
            {
                usleep(10000);
                continue;
            }
            if (holder)
                *holder = found;
            return pmLOCK_HELD_ELSEWHERE;
        }
        // The holder before removed the file as it let go: this descriptor
        // locks a file nobody else finds any more.
        struct stat now;
        if (lstat(path.c_str(), &now) != 0 || !SameFile(now, opened))
        {
            close(fd);
            continue;
        }
        // A second name elsewhere (a hard link): what is written here would
        // land there too. Nobody holds it, since this lock is taken: this
        // name goes, the other keeps its content, and a file of its own is
        // made.
        if (now.st_nlink != 1)
        {
            const bool gone = unlink(path.c_str()) == 0;
            const int error = errno;
            close(fd);
            if (!gone)
                return refuse(wxString::Format(_("%s has a second name elsewhere and cannot be replaced (%s)"),
                                               shown, wxSysErrorMsgStr(error)));
            continue;
        }
        if (writable)
            WriteHolder(fd, program);
        m_fd = fd;
        m_path = path;
        HeldHere().insert(path);
        return pmLOCK_TAKEN;
    }
    return refuse(wxString::Format(_("%s kept changing while the lock was taken"), shown));
}

void pmProjectLock::Release()
{
    if (m_fd < 0)
        return;
    // Removed while still locked, and only when it is still this file, so
    // that the next holder never shares it with one that let go.
    struct stat opened, now;
    if (fstat(m_fd, &opened) == 0 && lstat(m_path.c_str(), &now) == 0 && SameFile(opened, now))
        unlink(m_path.c_str());
    close(m_fd);
    HeldHere().erase(m_path);
    m_fd = -1;
    m_path.clear();
}

pmLockResult pmProjectLock::Probe(const wxString& indexFile, pmLockHolder* holder)
{
    const std::string path = LockPath(indexFile);
    if (HeldHere().count(path))
        return pmLOCK_HELD_HERE;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT ? pmLOCK_FREE : pmLOCK_UNAVAILABLE;
    pmLockResult result = pmLOCK_FREE;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        result = pmLOCK_UNAVAILABLE;
    else if (flock(fd, LOCK_SH | LOCK_NB) == 0)
        flock(fd, LOCK_UN);
    else if (errno == EWOULDBLOCK)
    {
        pmLockHolder found;
        ReadHolder(fd, found);
        if (holder)
            *holder = found;
        result = pmLOCK_HELD_ELSEWHERE;
    }
    else
        result = pmLOCK_UNAVAILABLE;
    close(fd);
    return result;
}

// ---- the index stamp ----

namespace
{
bool StatFile(const wxString& file, struct stat& st)
{
    return stat(file.fn_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A hash of the whole file: enough to tell one index from another within a
// run (it is never stored). Four words at a time in four lanes, so that the
// multiplications of a large index overlap instead of waiting on each other
// byte by byte.
class FileHasher
{
public:
    void Add(const unsigned char* bytes, size_t length)
    {
        size_t i = 0;
        for (; i + 32 <= length; i += 32)
            for (int lane = 0; lane < 4; ++lane)
                Mix(m_lanes[lane], Word(bytes + i + 8 * size_t(lane)));
        for (; i < length; ++i)
            Mix(m_lanes[m_tail++ & 3], bytes[i]);
        m_length += length;
    }

    std::uint64_t Result() const
    {
        std::uint64_t result = m_length;
        for (std::uint64_t lane : m_lanes)
            Mix(result, lane);
        return result;
    }

private:
    static std::uint64_t Word(const unsigned char* p)
    {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        return word;
    }

    static void Mix(std::uint64_t& lane, std::uint64_t value)
    {
        lane = (lane ^ value) * 0x9E3779B97F4A7C15ull;
        lane ^= lane >> 29;
    }

    std::uint64_t m_lanes[4] = {14695981039346656037ull, 1099511628211ull, 0x243F6A8885A308D3ull,
                                0x13198A2E03707344ull};
    unsigned m_tail = 0;
    std::uint64_t m_length = 0;
};

bool HashFile(const wxString& file, std::uint64_t& hash)
{
    const int fd = open(file.fn_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    FileHasher hasher;
    // Whole multiples of the lanes' width, so that how the reads fall does
    // not change the hash.
    alignas(8) unsigned char buffer[64 * 1024];
    size_t held = 0;
    ssize_t n;
    while ((n = read(fd, buffer + held, sizeof(buffer) - held)) > 0)
    {
        held += size_t(n);
        const size_t whole = held - held % 32;
        hasher.Add(buffer, whole);
        std::memmove(buffer, buffer + whole, held - whole);
        held -= whole;
    }
    close(fd);
    hasher.Add(buffer, held);
    hash = hasher.Result();
    return n == 0;
}
} // namespace

void pmIndexStamp::Take(const wxString& file)
{
    struct stat st;
    known = StatFile(file, st) && HashFile(file, hash);
    size = known ? st.st_size : 0;
}

bool pmIndexStamp::ChangedOn(const wxString& file) const
{
    // The content decides, not the time: the file clock is too coarse to
    // tell two writes apart, and a file only touched lost nothing.
    struct stat st;
    if (!known || !StatFile(file, st))
        return false;
    std::uint64_t now = 0;
    return st.st_size != size || !HashFile(file, now) || now != hash;
}
