// The kept table of file looks and what the kernel tells it.

#include "generate/hefilelooks.h"

#include <sys/inotify.h>
#include <sys/statfs.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>
#include <mutex>

namespace
{
std::atomic<bool> s_trustAll{true};

// Everything that changes what lstat says of a file in the folder, and the
// folder itself going away.
constexpr uint32_t WatchedEvents = IN_ATTRIB | IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                   IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr uint32_t FolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

// File systems whose every change reaches inotify: local ones. On a network
// or user-space file system another machine or process changes files
// without a word, and on an overlay a change to a lower layer says nothing.
bool Trusted(const char* folder)
{
    if (!s_trustAll.load())
        return false;
    struct statfs fs;
    if (statfs(folder, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type))
    {
        case 0xEF53UL:       // ext2, ext3, ext4
        case 0x58465342UL:   // xfs
        case 0x9123683EUL:   // btrfs
        case 0x01021994UL:   // tmpfs
        case 0x858458F6UL:   // ramfs
        case 0xF2F52010UL:   // f2fs
        case 0x3153464AUL:   // jfs
        case 0x52654973UL:   // reiserfs
        case 0xCA451A4EUL:   // bcachefs
        case 0x3434UL:       // nilfs
            return true;
        default:
            return false;
    }
}

// Whether a look stays true until an event in its folder says otherwise.
// A file with other names may be changed through a folder not watched, a
// folder's own times move with what is in it, and a file mounted over the
// name lies on another file system.
bool Keepable(const struct stat& st, dev_t folderDevice)
{
    if (S_ISLNK(st.st_mode))
        return st.st_dev == folderDevice;
    return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_dev == folderDevice;
}
} // namespace

void heFileLooks::SpinLock::lock()
{
    for (unsigned tries = 0; m_held.test_and_set(std::memory_order_acquire); ++tries)
        if (tries >= 64)
            std::this_thread::yield();
}

std::unique_ptr<heFileLooks> heFileLooks::Create()
{
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<heFileLooks>(new heFileLooks(fd));
}

namespace
{
// Rounds of every table: a thread's folder found in one table is never
// taken for another's that came later at the same address.
uint64_t NextRound()
{
    static std::atomic<uint64_t> rounds{0};
    return ++rounds;
}
} // namespace

heFileLooks::heFileLooks(int fd) : m_fd(fd), m_round(NextRound()) {}

void heFileLooks::KeptLook::Take(const struct stat& st)
{
    mode = st.st_mode;
    links = st.st_nlink;
    device = st.st_dev;
    inode = st.st_ino;
    size = st.st_size;
    modified = st.st_mtim;
    changed = st.st_ctim;
}

void heFileLooks::KeptLook::Give(struct stat& st) const
{
    std::memset(&st, 0, sizeof st);
    st.st_mode = mode;
    st.st_nlink = links;
    st.st_dev = device;
    st.st_ino = inode;
    st.st_size = size;
    st.st_mtim = modified;
    st.st_ctim = changed;
}

heFileLooks::~heFileLooks()
{
    if (m_fd >= 0)
        close(m_fd);
}

void heFileLooks::SetTrustAll(bool trust)
{
    s_trustAll.store(trust);
}

size_t heFileLooks::Folder::Size() const
{
    size_t size = 0;
    for (const Shard& shard : shards)
        size += shard.files.Size();
    return size;
}

void heFileLooks::Folder::Clear()
{
    for (Shard& shard : shards)
        shard.files.Clear();
}

size_t heFileLooks::Kept() const
{
    return m_kept.load();
}

void heFileLooks::Drop(Folder* folder)
{
    m_kept -= folder->Size();
    if (folder->watch >= 0)
    {
        const auto users = m_byWatch.find(folder->watch);
        if (users != m_byWatch.end())
        {
            auto& list = users->second;
            list.erase(std::remove(list.begin(), list.end(), folder), list.end());
            if (list.empty())
            {
                inotify_rm_watch(m_fd, folder->watch);
                m_byWatch.erase(users);
            }
        }
    }
    m_folders.erase(folder->path);
}

void heFileLooks::TakeTold(std::vector<std::string>& paths, bool& all)
{
    std::unique_lock<SpinLock> lock(m_mutex);
    paths.clear();
    paths.swap(m_told);
    all = m_toldAll;
    m_toldAll = false;
}

void heFileLooks::DropAll()
{
    m_toldAll = true;
    for (const auto& watch : m_byWatch)
        inotify_rm_watch(m_fd, watch.first);
    m_byWatch.clear();
    m_folders.clear();
    m_kept = 0;
}

void heFileLooks::Catch()
{
    std::unique_lock<SpinLock> lock(m_mutex);
    if (m_fd < 0)
        return;
    Caught caught;
    caught.all = m_lost;
    m_lost = false;
    if (!ReadEvents(caught))
        return;
    if (caught.all)
    {
        DropAll();
        m_round = NextRound();
        return;
    }
    FindMovedFolders(caught.gone);
    std::sort(caught.gone.begin(), caught.gone.end());
    caught.gone.erase(std::unique(caught.gone.begin(), caught.gone.end()), caught.gone.end());
    for (Folder* folder : caught.gone)
    {
        // Nothing was kept of a folder not watched.
        if (folder->watch >= 0)
            m_toldAll = true;
        Drop(folder);
    }
    m_round = NextRound();
}

// Takes in every event the kernel holds; false when the instance failed, as nothing it kept can be trusted again.
bool heFileLooks::ReadEvents(Caught& caught)
{
    alignas(struct inotify_event) char buffer[64 * 1024];
    for (;;)
    {
        const ssize_t got = read(m_fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EAGAIN)
            return true;
        if (got <= 0)
        {
            DropAll();
            close(m_fd);
            m_fd = -1;
            m_round = NextRound();
            return false;
        }
        for (ssize_t at = 0; at < got;)
        {
            const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
            at += ssize_t(sizeof(struct inotify_event) + event->len);
            TakeEvent(*event, caught);
        }
    }
}

// One event: the looks it names forgotten, the folders it says are gone noted; none after an overflow.
void heFileLooks::TakeEvent(const struct inotify_event& event, Caught& caught)
{
    if (event.mask & IN_Q_OVERFLOW)
    {
        caught.all = true;
        return;
    }
    if (caught.all)
        return;
    const auto users = m_byWatch.find(event.wd);
    if (users == m_byWatch.end())
        return;
    const size_t nameLength = event.len ? strnlen(event.name, event.len) : 0;
    // A file written makes several events in a row, each naming it: the
    // first one said all.
    if (nameLength && !(event.mask & FolderGone) && event.wd == caught.lastWatch &&
        caught.lastName.compare(0, std::string::npos, event.name, nameLength) == 0)
        return;
    caught.lastWatch = -1;
    for (Folder* folder : users->second)
    {
        if (event.mask & FolderGone)
            caught.gone.push_back(folder);
        else if (nameLength)
        {
            caught.lastName.assign(event.name, nameLength);
            caught.lastWatch = event.wd;
            m_kept -= size_t(folder->ShardOf(caught.lastName).files.Erase(caught.lastName));
            m_told.push_back(folder->path == "/" ? "/" + caught.lastName : folder->path + "/" + caught.lastName);
            // A folder inside renamed, removed or a link to one re-pointed.
            if (m_folders.size() > 1)
            {
                const std::string& name = caught.lastName;
                const auto inside = m_folders.find(folder->path == "/" ? "/" + name : folder->path + "/" + name);
                if (inside != m_folders.end())
                    caught.gone.push_back(inside->second.get());
            }
        }
        else
        {
            m_kept -= folder->Size();
            folder->Clear();
            m_toldAll = true;
        }
    }
}

// Folders whose path names another folder now, or not watched: they are tried again.
void heFileLooks::FindMovedFolders(std::vector<Folder*>& gone) const
{
    // A folder is known by what its path names: a folder above it renamed,
    // a link on the way re-pointed or a file system mounted over it tells
    // nothing to its own watch.
    for (const auto& entry : m_folders)
    {
        Folder* folder = entry.second.get();
        struct stat st;
        if (folder->watch < 0 || stat(folder->path.c_str(), &st) != 0 || st.st_dev != folder->device ||
            st.st_ino != folder->inode)
            gone.push_back(folder);
    }
}

heFileLooks::Folder* heFileLooks::WatchedFolder(const std::string& path)
{
    const auto found = m_folders.find(path);
    if (found != m_folders.end())
        return found->second.get();
    auto folder = std::make_unique<Folder>();
    folder->path = path;
    // The watch comes first: whatever changes after it is told, the look
    // at the folder included.
    const int watch = Trusted(path.c_str()) ? inotify_add_watch(m_fd, path.c_str(), WatchedEvents) : -1;
    struct stat st;
    if (watch >= 0 && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    {
        folder->watch = watch;
        folder->device = st.st_dev;
        folder->inode = st.st_ino;
        // The same folder under another name shares the watch.
        m_byWatch[watch].push_back(folder.get());
    }
    else if (watch >= 0 && !m_byWatch.count(watch))
        inotify_rm_watch(m_fd, watch);
    Folder* made = folder.get();
    m_folders.emplace(path, std::move(folder));
    return made;
}

int heFileLooks::Look(const char* path, bool follow, struct stat& st, bool* kept)
{
    bool keeps = false;
    const int got = LookKept(path, follow, st, keeps);
    if (kept)
        *kept = keeps;
    return got;
}

int heFileLooks::LookKept(const char* path, bool follow, struct stat& st, bool& keeps)
{
    // Only a name in a folder given in full is kept.
    const char* slash = path[0] == '/' ? std::strrchr(path, '/') : nullptr;
    const char* name = slash ? slash + 1 : nullptr;
    if (!name || !*name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return follow ? stat(path, &st) : lstat(path, &st);
    // Kept once a thread: thousands of looks a round, most in one folder.
    thread_local std::string folderPath, fileName;
    thread_local std::string lastPath;
    thread_local uint64_t lastRound = 0;
    thread_local Folder* lastFolder = nullptr;
    folderPath.assign(path, slash == path ? 1 : size_t(slash - path));
    fileName.assign(name);
    Folder* folder = nullptr;
    bool ask = m_fd < 0;   // taken with the system call, not kept
    const uint64_t round = m_round.load();
    if (!ask && lastRound == round && lastPath == folderPath)
        folder = lastFolder;
    else if (!ask)
    {
        std::unique_lock<SpinLock> lock(m_mutex);
        const auto found = m_folders.find(folderPath);
        folder = found == m_folders.end() ? WatchedFolder(folderPath) : found->second.get();
        lastRound = round;
        lastPath = folderPath;
        lastFolder = folder;
    }
    if (folder && folder->watch < 0)
        ask = true;
    Folder::Shard* shard = ask ? nullptr : &folder->ShardOf(fileName);
    if (shard)
    {
        std::unique_lock<SpinLock> lock(shard->lock);
        if (const KeptLook* file = shard->files.Find(fileName))
        {
            const KeptLook& kept = *file;
            if (kept.error)
            {
                keeps = true;
                errno = kept.error;
                return -1;
            }
            // Where a link leads is no part of its folder.
            if (follow && S_ISLNK(kept.mode))
                ask = true;
            else
            {
                kept.Give(st);
                keeps = true;
                return 0;
            }
        }
    }
    if (ask)
        return follow ? stat(path, &st) : lstat(path, &st);
    // Taken after the folder's watch was added: a change after it is told.
    struct stat own;
    const int got = lstat(path, &own);
    const int error = got == 0 ? 0 : errno;
    if (got == 0 ? Keepable(own, folder->device) : error == ENOENT)
    {
        KeptLook kept;
        kept.error = error;
        if (got == 0)
            kept.Take(own);
        std::unique_lock<SpinLock> lock(shard->lock);
        // Folders go only in Catch, which no look runs beside.
        bool made = false;
        KeptLook& held = shard->files.Get(fileName, &made);
        if (made)
        {
            held = kept;
            ++m_kept;
        }
        // What another thread put there first stands for the same file, or
        // is let go with it when told.
        keeps = true;
    }
    if (got != 0)
    {
        errno = error;
        return -1;
    }
    if (follow && S_ISLNK(own.st_mode))
    {
        keeps = false;
        return stat(path, &st);
    }
    st = own;
    return 0;
}
