#ifndef QS_GENERATE_HEFILELOOKS_H
#define QS_GENERATE_HEFILELOOKS_H

// Looks at files kept between generations in the window, told by the kernel
// (inotify) which of them changed: a generation after a small change looks
// again only at what changed, not at every page's source and output.

#include "generate/henametable.h"

#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <memory>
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
    // kept, when given: whether the answer stays true until the kernel
    // tells of the name (it was found in the table or put there).
    int Look(const char* path, bool follow, struct stat& st, bool* kept = nullptr);

    // What Catch took in since the last call, for answers kept elsewhere
    // from the kept looks: the full paths of the names told of, and whether
    // every kept look was let go (a watched folder gone, events lost).
    // Called on the thread of Catch, while no look runs.
    void TakeTold(std::vector<std::string>& paths, bool& all);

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
    struct Folder
    {
        std::string path;
        int watch = -1;        // -1: not watched, every look in it is taken
        dev_t device = 0;      // what the path named when the watch was added
        ino_t inode = 0;
        // By file name, in shards of their own lock: the looks of a round
        // run on every core, most of them in the one folder of the pages.
        static constexpr size_t kShards = 256;
        struct Shard
        {
            SpinLock lock;
            heNameTable<KeptLook> files;
        };
        Shard shards[kShards];
        Shard& ShardOf(const std::string& name) { return shards[std::hash<std::string>()(name) % kShards]; }
        size_t Size() const;
        void Clear();
    };

    int LookKept(const char* path, bool follow, struct stat& st, bool& keeps);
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
    // Held for the table of folders.
    mutable SpinLock m_mutex;
    std::unordered_map<std::string, std::unique_ptr<Folder>> m_folders;
    std::unordered_map<int, std::vector<Folder*>> m_byWatch;
    // Changes whenever a folder may have gone (each Catch): a thread's last
    // folder found is taken again only while it stands.
    std::atomic<uint64_t> m_round{0};
    std::atomic<size_t> m_kept{0};
    bool m_lost = false;
    std::vector<std::string> m_told;
    bool m_toldAll = false;
};

#endif
