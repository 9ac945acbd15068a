#ifndef QS_GENERATE_HESTAMP_H
#define QS_GENERATE_HESTAMP_H

// Stamps and looks at files. A stamp is what a file was when looked at:
// device, inode, size, modification and change time; any write changes one
// of them, unless it falls in the same tick of the file system's clock as
// the change the stamp saw (see heStampVouches).

#include <sys/stat.h>

#include <wx/string.h>

#include <ctime>

class heFileLooks;

struct heFileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    // A file rewritten with its time put back keeps its modification time
    // but not this one.
    timespec changed{};
    bool operator==(const heFileStamp& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
    bool operator!=(const heFileStamp& other) const { return !(*this == other); }
};

heFileStamp heStampOf(const struct stat& st);

// The stamp of a plain file at path, links followed (followLinks) or not;
// false when there is none.
bool heFileStampOf(const wxString& path, bool followLinks, heFileStamp& stamp);
// The same for a path in the file system's own bytes.
bool heFileStampAt(const char* path, bool followLinks, heFileStamp& stamp);
// The same for a path relative to the open folder given (a descriptor).
bool heFileStampIn(int folder, const char* path, bool followLinks, heFileStamp& stamp);
// The same for a full path, answered by the kept looks when they know it.
bool heFileStampLooked(heFileLooks& looks, const char* path, bool followLinks, heFileStamp& stamp);

// The clock the file system stamps changes with: the coarse one (a finer
// clock may read later than a change made after it).
timespec heCoarseNow();
bool heEarlier(const timespec& a, const timespec& b);

// Whether a stamp taken when the coarse clock read takenBy (read after the
// look) vouches for the file's bytes: a later write gives it a later change
// time, while one in the same tick as the change seen may leave the stamp
// as it was. A stamp that does not vouch is checked by the file's bytes.
inline bool heStampVouches(const heFileStamp& stamp, const timespec& takenBy)
{
    return heEarlier(stamp.changed, takenBy);
}

// The time of the clock the file system stamps files with; with wait, once
// it has moved on from since (or now), so that every file written before is
// older than it.
timespec heTimeAfterWrites(bool wait, const timespec* since = nullptr);

// One look at a file: its stamp, links followed, and the times of the link
// itself (the file's own when it is none).
struct heFileLook
{
    bool found = false;   // a plain file
    heFileStamp stamp;
    timespec linkModified{}, linkChanged{};
};

// With looks, answered by the window's kept looks where they know the file.
heFileLook heLookAt(const wxString& path, heFileLooks* looks = nullptr);
heFileLook heLookAt(const char* path, heFileLooks* looks = nullptr);

// The path with its links followed; the path as given when it has none.
wxString heRealPath(const wxString& path);

#endif
