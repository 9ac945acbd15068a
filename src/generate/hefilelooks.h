#ifndef QS_GENERATE_HEFILELOOKS_H
#define QS_GENERATE_HEFILELOOKS_H

// Looks at files kept between generations in the window, told by the kernel
// (inotify) which of them changed: a generation after a small change looks
// again only at what changed, not at every page's source and output.

#include "generate/henametable.h"

#include <sys/stat.h>

#include <memory>
#include <atomic>
#include <string>
#include <unordered_map>
#include <vector>

struct inotify_event;

class heFileLooks
{
public:
    // A table with its own inotify instance; null when none can be had.
    static std::unique_ptr<heFileLooks> Create();
    ~heFileLooks();
    heFileLooks(const heFileLooks&) = delete;
    heFileLooks& operator=(const heFileLooks&) = delete;

    // Takes in what the kernel told since the last call: the looks it names
    // are taken again when next asked for. Called before each round of looks
    // (and after any time those looks must be later than), on one thread
    // while no look runs.
    void Catch();
    // lstat (follow false) or stat of path, answered from the table when
    // nothing was told of the file since it was kept: 0, or -1 with errno
    // set. Fills the type, links, device, inode, size and the two times.
    // Safe on any number of threads between two calls of Catch.
    int Look(const char* path, bool follow, struct stat& st);

    // How many looks the table keeps (for deciding how to spend threads).
    size_t Kept() const;

    // For tests: file systems counted as untrusted (a network one, say),
    // and a queue that overflowed before the next Catch.
    static void SetTrustAll(bool trust);
    void LoseEvents() { m_lost = true; }

private:
    explicit heFileLooks(int fd);

    struct KeptLook
    {
        int error = 0;   // 0 or ENOENT
        mode_t mode = 0;
        nlink_t links = 0;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{}, changed{};
        void Take(const struct stat& st);
        void Give(struct stat& st) const;
    };
    struct Folder
    {
        std::string path;
        int watch = -1;        // -1: not watched, every look in it is taken
        dev_t device = 0;      // what the path named when the watch was added
        ino_t inode = 0;
        heNameTable<KeptLook> files;   // by file name
    };

    // The folder of that path, watched before its first look; made under
    // the lock held for writing.
    Folder* WatchedFolder(const std::string& path);
    void Drop(Folder* folder);
    void DropAll();

    // What one Catch learnt so far: whether every look is to be forgotten,
    // the folders gone, and the file the last event named.
    struct Caught
    {
        bool all = false;
        std::vector<Folder*> gone;
        int lastWatch = -1;
        std::string lastName;
    };
    bool ReadEvents(Caught& caught);
    void TakeEvent(const struct inotify_event& event, Caught& caught);
    void FindMovedFolders(std::vector<Folder*>& gone) const;

    int m_fd;
    // Held for a hash look-up or an insert, and over system calls only
    // when a folder is first seen or in Catch, which no look runs beside:
    // a lock that puts waiters to sleep costs far more than a look-up.
    class SpinLock
    {
    public:
        void lock();
        void unlock() { m_held.clear(std::memory_order_release); }

    private:
        std::atomic_flag m_held = ATOMIC_FLAG_INIT;
    };
    mutable SpinLock m_mutex;
    std::unordered_map<std::string, std::unique_ptr<Folder>> m_folders;
    std::unordered_map<int, std::vector<Folder*>> m_byWatch;
    size_t m_kept = 0;
    bool m_lost = false;
};

#endif
