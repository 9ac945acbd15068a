// Stamps of files and the clock they are compared with.

#include "generate/hestamp.h"

#include "generate/hefilelooks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

// Turns what the system says of a file into stamps that can be compared, and reads the coarse
// clock they are judged by. Each stamp is built by heStampOf; the stamp functions refuse what is
// not a plain file and then leave the caller's stamp untouched, while heLookAt tells it through
// found. A caller that relies on a stamp needs a clock reading taken after the look, and
// heTimeAfterWrites can wait for one in a later tick.
heFileStamp heStampOf(const struct stat& st)
{
    heFileStamp stamp;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modified = st.st_mtim;
    stamp.changed = st.st_ctim;
    return stamp;
}

bool heFileStampOf(const wxString& path, bool followLinks, heFileStamp& stamp)
{
    const wxCharBuffer name = path.fn_str();
    return name.data() && heFileStampAt(name.data(), followLinks, stamp);
}

bool heFileStampAt(const char* path, bool followLinks, heFileStamp& stamp)
{
    struct stat st;
    if ((followLinks ? stat(path, &st) : lstat(path, &st)) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp = heStampOf(st);
    return true;
}

bool heFileStampIn(int folder, const char* path, bool followLinks, heFileStamp& stamp)
{
    struct stat st;
    if (fstatat(folder, path, &st, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp = heStampOf(st);
    return true;
}

bool heFileStampLooked(heFileLooks& looks, const char* path, bool followLinks, heFileStamp& stamp)
{
    struct stat st;
    if (looks.Look(path, followLinks, st) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp = heStampOf(st);
    return true;
}

timespec heCoarseNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}

bool heEarlier(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

timespec heTimeAfterWrites(bool wait, const timespec* since)
{
    timespec first = heCoarseNow();
    timespec now = first;
    if (since)
        first = *since;
    // An equal reading is not enough. With since at 10.004 s and the clock still at 10.004 it
    // sleeps, and a reading of 10.008 ends the loop.
    while (wait && !heEarlier(first, now))
    {
        usleep(500);
        now = heCoarseNow();
    }
    return now;
}

heFileLook heLookAt(const wxString& path, heFileLooks* looks)
{
    const wxCharBuffer name = path.fn_str();
    return heLookAt(name.data() ? name.data() : "", looks);
}

heFileLook heLookAt(const char* name, heFileLooks* looks)
{
    heFileLook look;
    // A plain file (most of a book) is looked at once; a link twice.
    struct stat st;
    if ((looks ? looks->Look(name, false, st) : lstat(name, &st)) != 0)
        return look;
    look.linkModified = st.st_mtim;
    look.linkChanged = st.st_ctim;
    // The second look overwrites st, so the link's own times are saved before it. A link to
    // nothing returns here with found false but those times filled in.
    if (S_ISLNK(st.st_mode) && (looks ? looks->Look(name, true, st) : stat(name, &st)) != 0)
        return look;
    look.found = S_ISREG(st.st_mode);
    look.stamp = heStampOf(st);
    return look;
}

wxString heRealPath(const wxString& path)
{
    // realpath allocates its answer, so it is freed once copied.
    char* real = realpath(path.fn_str(), nullptr);
    if (!real)
        return path;
    const wxString result = wxString(real, *wxConvFileName);
    std::free(real);
    return result;
}
