/*
 * Resolves file names against open folder descriptors and runs opens, renames, removals and folder
 * making relative to them. The full-path functions first compare the path by name with the
 * registered write roots: on a match the longest root is opened and the rest of the name is walked
 * down from it without following links, otherwise the path is used as it stands. The walk uses
 * openat2 where a probe found it working, and single openat steps otherwise. The root list is
 * shared behind a mutex. Errors travel in errno, so it is saved around close calls that follow a
 * failure.
 */
#include "utils/heldfolder.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#if defined(__has_include)
#if __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#define QS_HAVE_OPENAT2_HEADER 1
#endif
#endif

#include <atomic>
#include <cerrno>
#include <mutex>
#include <utility>
#include <vector>

namespace
{
#if defined(QS_HAVE_OPENAT2_HEADER) && defined(SYS_openat2)
const unsigned long long kResolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
#endif

// Whether openat2 may be used (-1: not tried yet) and whether a test turned
// it off.
std::atomic<int> s_kernel{-1};
// Kept apart from s_kernel so that switching the kernel way off and on again does not lose what
// the probe found.
std::atomic<bool> s_kernelAllowed{true};

std::string Bytes(const wxString& text)
{
    // A null buffer becomes an empty string, which the callers here treat as no path at all.
    const wxCharBuffer bytes = text.fn_str();
    return bytes.data() ? std::string(bytes.data(), bytes.length()) : std::string();
}

// A full path made plain by name: doubled slashes and "." dropped, ".."
// taking the part before it away. Empty for a path that is not absolute.
std::string PlainPath(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return std::string();
    // A path already plain (the common case: a save names every file) is
    // taken as it is.
    bool plain = path.size() > 1;
    // A part that is empty, "." or ".." ends the quick check. A final slash counts as an empty
    // part: "/a/" reaches start 3 with length 0 and takes the slow way, which gives "/a".
    for (size_t start = 1; plain && start <= path.size();)
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const size_t length = end - start;
        plain = length > 0 && !(length == 1 && path[start] == '.') &&
                !(length == 2 && path[start] == '.' && path[start + 1] == '.');
        start = end + 1;
    }
    if (plain)
        return path;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..")
        {
            // A ".." at the top has nothing to take away and is dropped, so "/../a" becomes "/a".
            // This works on the text alone and does not ask the disk whether a part is a link.
            if (!parts.empty())
                parts.pop_back();
        }
        else if (!part.empty() && part != ".")
            parts.push_back(part);
        start = end + 1;
    }
    std::string out;
    for (const std::string& part : parts)
        out += "/" + part;
    // With no parts left the path was the root itself.
    return out.empty() ? std::string("/") : out;
}

// name's parts below a folder, "." and empty parts dropped; false (EXDEV)
// for an absolute name or one that climbs.
bool Parts(const std::string& name, std::vector<std::string>& parts)
{
    parts.clear();
    if (!name.empty() && name[0] == '/')
    {
        errno = EXDEV;
        return false;
    }
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        std::string part = name.substr(start, end - start);
        // Refused even where it would stay below the folder, as in "a/../b": taking it out by name
        // would give another place than the disk does if "a" is a link.
        if (part == "..")
        {
            errno = EXDEV;
            return false;
        }
        if (!part.empty() && part != ".")
            parts.push_back(std::move(part));
        start = end + 1;
    }
    return true;
}

// The first count parts as a relative name; count 0 gives ".", the folder itself, since an empty
// name would fail with ENOENT.
std::string Join(const std::vector<std::string>& parts, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i)
    {
        if (i)
            out += '/';
        out += parts[i];
    }
    return out.empty() ? std::string(".") : out;
}

// openat2 beneath dir with no link followed; -1 with ENOSYS where the kernel
// or the headers lack it.
int OpenBeneath(int dir, const std::string& name, int flags, mode_t mode)
{
#if defined(QS_HAVE_OPENAT2_HEADER) && defined(SYS_openat2)
    open_how how{};
    how.flags = static_cast<unsigned long long>(flags);
    // openat2 rejects a mode with EINVAL when nothing is created, where openat ignores it.
    // O_TMPFILE holds more than one bit, O_DIRECTORY among them, so it is compared whole: a plain
    // folder open must not count as creating.
    how.mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode : 0;
    how.resolve = kResolve;
    // A rename elsewhere on the system during the walk makes the kernel ask
    // for another try.
    for (int attempt = 0; attempt < 64; ++attempt)
    {
        const long fd = syscall(SYS_openat2, dir, name.c_str(), &how, sizeof how);
        if (fd >= 0)
            return int(fd);
        if (errno != EAGAIN && errno != EINTR)
            return -1;
    }
    // The tries are used up and errno still holds EAGAIN or EINTR; on EAGAIN the callers go over
    // to the walk by steps.
    return -1;
#else
    (void)dir;
    (void)name;
    (void)flags;
    (void)mode;
    errno = ENOSYS;
    return -1;
#endif
}

// Whether openat2 works here, found out once with a folder at hand: a
// kernel without it says ENOSYS, a sandbox that filters it EPERM.
bool UseKernel(int dir)
{
    if (!s_kernelAllowed.load())
        return false;
    int known = s_kernel.load();
    if (known >= 0)
        return known == 1;
    // The probe may fail as part of normal work, so errno is put back and the caller's value
    // survives.
    const int saved = errno;
    const int fd = OpenBeneath(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd >= 0)
    {
        close(fd);
        known = 1;
    }
    else if (errno == ENOSYS || errno == EPERM || errno == EINVAL || errno == E2BIG)
        known = 0;
    errno = saved;
    // Any other error, such as running out of descriptors, says nothing about the kernel: s_kernel
    // stays at -1, this call answers false and the next one probes again. Two threads probing at
    // once do no harm, as each stores its own finding.
    if (known >= 0)
        s_kernel.store(known);
    return known == 1;
}

// One step down to the folder part of dir, never through a link: a link
// there fails with ELOOP, as openat2 says it (openat calls it ENOTDIR). A
// folder there now that was none at the open was swapped in meanwhile, as
// a link is swapped in and out: told the same way, never as a missing or
// wrong name, so no caller takes the place for empty.
int OpenStep(int dir, const char* part)
{
    const int fd = openat(dir, part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && (errno == ENOTDIR || errno == ELOOP))
    {
        struct stat st;
        // fstatat may overwrite errno, so the error of the open is kept for the case where nothing
        // was swapped.
        const int error = errno;
        const bool swapped =
            fstatat(dir, part, &st, AT_SYMLINK_NOFOLLOW) == 0 && (S_ISLNK(st.st_mode) || S_ISDIR(st.st_mode));
        errno = swapped ? ELOOP : error;
    }
    return fd;
}

// The folder of parts[0 .. count) below dir, one openat with O_NOFOLLOW per
// step; always a new descriptor.
int WalkFolders(int dir, const std::vector<std::string>& parts, size_t count)
{
    // Opening "." gives a descriptor of its own, so the loop can close current at each step
    // without touching the caller's dir. With count 0 this is already the result.
    int current = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (size_t i = 0; i < count && current >= 0; ++i)
    {
        const int next = OpenStep(current, parts[i].c_str());
        const int error = errno;
        // The parent is closed whether or not the step worked. On failure current becomes -1,
        // which ends the loop, and errno still tells why the step failed.
        close(current);
        errno = error;
        current = next;
    }
    return current;
}

// Picks the way down for the first count parts. A count of 0 skips the kernel since there is no
// name to resolve.
int FolderOf(int dir, const std::vector<std::string>& parts, size_t count)
{
    if (dir < 0)
    {
        errno = EBADF;
        return -1;
    }
    if (count > 0 && UseKernel(dir))
    {
        // Errors other than EAGAIN are final: ELOOP or ENOENT from the kernel is the answer and is
        // not tried again by steps.
        const int fd = OpenBeneath(dir, Join(parts, count), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
        // Renames that never let the kernel's walk finish: the walk by steps
        // is as safe and does not mind them.
        if (fd >= 0 || errno != EAGAIN)
            return fd;
    }
    return WalkFolders(dir, parts, count);
}

// ---- write roots ----

struct RootEntry
{
    // Serves only as the key by which Set finds its own entry. qsWriteRoot cannot be copied or
    // moved, so the address stays valid as a key until the destructor removes the entry.
    const qsWriteRoot* owner;
    std::string prefix;   // plain, with a final "/"
    wxString folder;
};

// A static inside the function is built at first use, so a write root that is itself a global
// object can register whatever the order of start-up. Roots works the same way.
std::mutex& RootsLock()
{
    static std::mutex lock;
    return lock;
}

// Read or change the list only with RootsLock held.
std::vector<RootEntry>& Roots()
{
    static std::vector<RootEntry> roots;
    return roots;
}

// The final slash makes a prefix match end at a folder border: "/a/b/" matches "/a/b/x" but not
// "/a/bc/x". A relative folder gives an empty prefix, and "/" stays "/".
std::string PrefixOf(const wxString& folder)
{
    std::string plain = PlainPath(Bytes(folder));
    if (!plain.empty() && plain.back() != '/')
        plain += '/';
    return plain;
}

// path split into its folder and last part, by name.
bool SplitPlain(const wxString& path, std::string& folder, std::string& leaf)
{
    const std::string bytes = Bytes(path);
    if (bytes.empty())
    {
        errno = ENOENT;
        return false;
    }
    const size_t slash = bytes.rfind('/');
    // "page.htd" gives folder ".", "/page.htd" gives "/", and "a/b/page.htd" gives "a/b".
    folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : bytes.substr(0, slash);
    leaf = slash == std::string::npos ? bytes : bytes.substr(slash + 1);
    // A path ending in a slash has an empty last part and is refused here, as it names a folder
    // and not a file.
    if (leaf.empty() || leaf == "." || leaf == "..")
    {
        errno = EISDIR;
        return false;
    }
    return true;
}
} // namespace

// ---- the held folder ----

qsHeldFolder::qsHeldFolder(qsHeldFolder&& other) noexcept
    : m_fd(other.m_fd), m_path(std::move(other.m_path)), m_prefix(std::move(other.m_prefix))
{
    // Ownership moves with the number: left in place, both destructors would close the same
    // descriptor.
    other.m_fd = -1;
}

// The folder held so far is closed before the new one is taken over. The check for self-assignment
// keeps Close from dropping the very descriptor that is to be kept.
qsHeldFolder& qsHeldFolder::operator=(qsHeldFolder&& other) noexcept
{
    if (this != &other)
    {
        Close();
        m_fd = other.m_fd;
        m_path = std::move(other.m_path);
        m_prefix = std::move(other.m_prefix);
        other.m_fd = -1;
    }
    return *this;
}

bool qsHeldFolder::Open(const wxString& folder)
{
    Close();
    const std::string bytes = Bytes(folder);
    if (bytes.empty())
    {
        errno = ENOENT;
        return false;
    }
    m_fd = open(bytes.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    m_path = folder;
    // For a relative folder the prefix is empty, and RelativeName then answers false for every
    // path, while the methods taking relative names still work.
    m_prefix = PrefixOf(folder);
    return true;
}

void qsHeldFolder::Close()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    m_path.clear();
    m_prefix.clear();
}

bool qsHeldFolder::RelativeName(const wxString& path, std::string& name) const
{
    const std::string plain = PlainPath(Bytes(path));
    // plain must be longer than the prefix, so the folder itself is not below itself. With prefix
    // "/p/", the path "/p/./sub//a" gives "sub/a", while "/p/../q" is plainly "/q" and fails.
    if (m_prefix.empty() || plain.size() <= m_prefix.size() || plain.compare(0, m_prefix.size(), m_prefix) != 0)
        return false;
    name = plain.substr(m_prefix.size());
    return true;
}

int qsHeldFolder::OpenFolder(const std::string& name) const
{
    std::vector<std::string> parts;
    if (!Parts(name, parts))
        return -1;
    return FolderOf(m_fd, parts, parts.size());
}

int qsHeldFolder::OpenParent(const std::string& name, std::string& leaf) const
{
    std::vector<std::string> parts;
    if (!Parts(name, parts))
        return -1;
    // An empty name or "." is the held folder itself, which has no last part to give.
    if (parts.empty())
    {
        errno = EISDIR;
        return -1;
    }
    leaf = parts.back();
    return FolderOf(m_fd, parts, parts.size() - 1);
}

int qsHeldFolder::TakeParent(const std::string& name, std::string& leaf)
{
    std::vector<std::string> parts;
    if (!Parts(name, parts))
        return -1;
    // For a deeper name, or when nothing is held, this is OpenParent: the caller gets a new
    // descriptor and the held one stays as it is.
    if (parts.size() != 1 || m_fd < 0)
        return OpenParent(name, leaf);
    // A file right in the held folder: its place is the folder itself, not
    // a second descriptor of it.
    leaf = parts.back();
    const int fd = m_fd;
    // Cleared before Close, which would otherwise close the descriptor being handed over; Close
    // then only empties the path and prefix. The caller must close fd.
    m_fd = -1;
    Close();
    return fd;
}

int qsHeldFolder::OpenFile(const std::string& name, int flags, mode_t mode) const
{
    std::vector<std::string> parts;
    if (!Parts(name, parts))
        return -1;
    if (parts.empty())
    {
        errno = EISDIR;
        return -1;
    }
    // O_NOFOLLOW covers the last part in the openat below; the folders before it are guarded by
    // FolderOf.
    flags |= O_NOFOLLOW | O_CLOEXEC;
    if (m_fd >= 0 && UseKernel(m_fd))
    {
        const int fd = OpenBeneath(m_fd, Join(parts, parts.size()), flags, mode);
        if (fd >= 0 || errno != EAGAIN)
            return fd;
    }
    const int dir = FolderOf(m_fd, parts, parts.size() - 1);
    if (dir < 0)
        return -1;
    const int fd = openat(dir, parts.back().c_str(), flags, mode);
    const int error = errno;
    close(dir);
    errno = error;
    return fd;
}

bool qsHeldFolder::Stat(const std::string& name, struct stat& st) const
{
    std::vector<std::string> parts;
    if (!Parts(name, parts))
        return false;
    // The held folder has no leaf to look up, so its own descriptor is asked.
    if (parts.empty())
        return m_fd >= 0 ? fstat(m_fd, &st) == 0 : (errno = EBADF, false);
    const int dir = FolderOf(m_fd, parts, parts.size() - 1);
    if (dir < 0)
        return false;
    const bool found = fstatat(dir, parts.back().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    const int error = errno;
    close(dir);
    errno = error;
    return found;
}

// Both parent folders are open before renameat runs, so a folder swapped on either path afterwards
// does not change where the file goes. errno is that of the step that failed, kept over both
// closes.
bool qsHeldFolder::Rename(const std::string& from, const std::string& to) const
{
    std::string fromLeaf, toLeaf;
    const int fromDir = OpenParent(from, fromLeaf);
    if (fromDir < 0)
        return false;
    const int toDir = OpenParent(to, toLeaf);
    bool done = false;
    if (toDir >= 0)
        done = renameat(fromDir, fromLeaf.c_str(), toDir, toLeaf.c_str()) == 0;
    const int error = errno;
    close(fromDir);
    if (toDir >= 0)
        close(toDir);
    errno = error;
    return done;
}

bool qsHeldFolder::Unlink(const std::string& name) const
{
    std::string leaf;
    const int dir = OpenParent(name, leaf);
    if (dir < 0)
        return false;
    const bool done = unlinkat(dir, leaf.c_str(), 0) == 0;
    const int error = errno;
    close(dir);
    errno = error;
    return done;
}

// Walks down like WalkFolders, making what is missing on the way. If a step fails, folders already
// made stay. An empty name makes nothing and succeeds.
bool qsHeldFolder::MakeFolders(const std::string& name, mode_t mode) const
{
    std::vector<std::string> parts;
    if (!Parts(name, parts))
        return false;
    if (m_fd < 0)
    {
        errno = EBADF;
        return false;
    }
    int current = openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (size_t i = 0; i < parts.size() && current >= 0; ++i)
    {
        int next = OpenStep(current, parts[i].c_str());
        // EEXIST counts as made, since another program may have been quicker. The new folder is
        // opened through OpenStep again, so a link put there in the meantime fails instead of
        // being followed.
        if (next < 0 && errno == ENOENT && (mkdirat(current, parts[i].c_str(), mode) == 0 || errno == EEXIST))
            next = OpenStep(current, parts[i].c_str());
        const int error = errno;
        close(current);
        errno = error;
        current = next;
    }
    if (current < 0)
        return false;
    close(current);
    return true;
}

bool qsHeldFolder::KernelResolves()
{
    // Also true while the probe has not run yet; only a probe that failed or
    // SetKernelResolution(false) makes it false.
    return s_kernelAllowed.load() && s_kernel.load() != 0;
}

void qsHeldFolder::SetKernelResolution(bool use)
{
    s_kernelAllowed.store(use);
}

// ---- write roots ----

void qsWriteRoot::Set(const wxString& folder)
{
    std::lock_guard<std::mutex> hold(RootsLock());
    std::vector<RootEntry>& roots = Roots();
    // The old entry goes first, so an owner has at most one and a folder refused below leaves
    // none.
    for (auto it = roots.begin(); it != roots.end(); ++it)
        if (it->owner == this)
        {
            roots.erase(it);
            break;
        }
    m_folder.clear();
    const std::string prefix = folder.empty() ? std::string() : PrefixOf(folder);
    // The root of the file system is no project's folder.
    if (prefix.empty() || prefix == "/")
        return;
    m_folder = folder;
    // The same folder may be listed for several owners; when one of them goes, the others keep it
    // a root.
    roots.push_back(RootEntry{this, prefix, folder});
}

bool qsFindWriteRoot(const wxString& path, qsHeldFolder& held, std::string& name)
{
    const std::string plain = PlainPath(Bytes(path));
    if (plain.empty())
        return false;
    wxString folder;
    size_t best = 0;
    {
        std::lock_guard<std::mutex> hold(RootsLock());
        for (const RootEntry& root : Roots())
        {
            const std::string& prefix = root.prefix;
            // The longest prefix wins: with roots "/p/" and "/p/sub/", the path "/p/sub/a" ends
            // with best 7 and the name "a".
            if (prefix.size() > best && plain.size() > prefix.size() && plain.compare(0, prefix.size(), prefix) == 0)
            {
                best = prefix.size();
                folder = root.folder;
            }
        }
    }
    if (best == 0)
        return false;
    name = plain.substr(best);
    // Opened after the lock is released, so a slow disk does not hold up other threads; folder is
    // a copy for that reason. The result stays true even if the open fails, so callers must test
    // IsOpen.
    held.Open(folder);
    return true;
}

// ---- places ----

qsFilePlace::qsFilePlace(qsFilePlace&& other) noexcept
    : m_dir(other.m_dir), m_leaf(std::move(other.m_leaf)), m_path(std::move(other.m_path)), m_held(other.m_held)
{
    other.m_dir = -1;
}

qsFilePlace& qsFilePlace::operator=(qsFilePlace&& other) noexcept
{
    if (this != &other)
    {
        Close();
        m_dir = other.m_dir;
        m_leaf = std::move(other.m_leaf);
        m_path = std::move(other.m_path);
        m_held = other.m_held;
        other.m_dir = -1;
    }
    return *this;
}

// Leaves m_path as it was; the Open functions set it anew.
void qsFilePlace::Close()
{
    if (m_dir >= 0)
        close(m_dir);
    m_dir = -1;
    m_leaf.clear();
    m_held = false;
}

bool qsFilePlace::Open(const wxString& path)
{
    Close();
    m_path = path;
    qsHeldFolder held;
    std::string name;
    if (qsFindWriteRoot(path, held, name))
    {
        m_held = true;
        // The path lies below a root that cannot be opened. Going on by the plain path would
        // follow links, so the call fails with errno from the root's open.
        if (!held.IsOpen())
            return false;
        // held is a local that ends here, so its descriptor can be taken over for a file directly
        // in the root.
        m_dir = held.TakeParent(name, m_leaf);
        return m_dir >= 0;
    }
    std::string folder;
    if (!SplitPlain(path, folder, m_leaf))
        return false;
    m_dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return m_dir >= 0;
}

bool qsFilePlace::Open(const qsHeldFolder& held, const std::string& name, const wxString& path)
{
    Close();
    m_path = path;
    m_held = true;
    // held belongs to the caller and stays open, hence a new descriptor rather than TakeParent.
    m_dir = held.OpenParent(name, m_leaf);
    return m_dir >= 0;
}

bool qsFilePlace::OpenFolder(const wxString& path)
{
    Close();
    m_path = path;
    qsHeldFolder held;
    std::string name;
    // The root's own path does not lie below itself, so it is opened by the plain way further
    // down.
    if (qsFindWriteRoot(path, held, name))
    {
        m_held = true;
        if (!held.IsOpen())
            return false;
        m_dir = held.OpenFolder(name);
        return m_dir >= 0;
    }
    const std::string bytes = Bytes(path);
    m_dir = bytes.empty() ? (errno = ENOENT, -1) : open(bytes.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return m_dir >= 0;
}

// ---- single steps ----

bool qsRemoveFile(const wxString& path)
{
    qsFilePlace place;
    return place.Open(path) && unlinkat(place.GetDir(), place.GetName(), 0) == 0;
}

// The two places are found separately and may lie below different roots, or only one below any.
// renameat does not copy: across file systems it fails with EXDEV.
bool qsRenameFile(const wxString& from, const wxString& to)
{
    qsFilePlace source, target;
    return source.Open(from) && target.Open(to) &&
           renameat(source.GetDir(), source.GetName(), target.GetDir(), target.GetName()) == 0;
}

bool qsMakeFolders(const wxString& path, mode_t mode)
{
    qsHeldFolder held;
    std::string name;
    if (qsFindWriteRoot(path, held, name))
        return held.IsOpen() && held.MakeFolders(name, mode);
    const std::string plain = Bytes(path);
    if (plain.empty())
    {
        errno = ENOENT;
        return false;
    }
    // Each folder on the way that is missing, from the top.
    for (size_t slash = plain.find('/', 1);; slash = plain.find('/', slash + 1))
    {
        const std::string part = slash == std::string::npos ? plain : plain.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), mode) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    // mkdir says EEXIST for a file as well, so the end result is checked. stat follows links here,
    // so a link to a folder is accepted outside the write roots.
    struct stat st;
    if (stat(plain.c_str(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode))
    {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

bool qsStatFile(const wxString& path, struct stat& st)
{
    qsFilePlace place;
    return place.Open(path) && fstatat(place.GetDir(), place.GetName(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool qsWriteAll(int fd, const char* data, size_t length)
{
    while (length > 0)
    {
        const ssize_t n = write(fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            // A write that takes nothing sets no errno of its own, and trying again could loop
            // forever.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        // After a write that took 4 of 10 bytes, the next one starts at the fifth with 6 left.
        data += n;
        length -= size_t(n);
    }
    return true;
}
