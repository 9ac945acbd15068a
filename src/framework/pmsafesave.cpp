#include "framework/pmsafesave.h"

#include "utils/heldfolder.h"
#include "utils/prompt.h"

#include <wx/defs.h>
#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/wfstream.h>


#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <vector>

wxString pmDescribeWriteError(int error)
{
    switch (error)
    {
    case EISDIR:
        return _("a folder is in its place");
    case EEXIST:
        return _("something that is not a file is in its place");
    case EACCES:
        return _("permission denied");
    case EPERM:
        return _("the file or its folder is locked against any change");
    case EROFS:
        return _("the disk is read-only");
    case ENOSPC:
    case EDQUOT:
        return _("the disk is full");
    case ENOENT:
    case ENOTDIR:
        return _("its folder does not exist");
    case ENAMETOOLONG:
        return _("its name is too long");
    case ELOOP:
        return _("a link stands on its way, and no file of a project is written through one");
    case EIO:
        return _("the disk could not be written");
    case 0:
        return _("the reason is unknown");
    default:
        return wxSysErrorMsgStr(unsigned(error));
    }
}

wxString pmDescribeReadError(int error)
{
    switch (error)
    {
    case EISDIR:
        return _("a folder is in its place");
    case EINVAL:
        return _("something that is not a file is in its place");
    case EACCES:
    case EPERM:
        return _("permission denied");
    case ENOENT:
    case ENOTDIR:
        return _("it does not exist");
    case ELOOP:
        return _("it is a link that leads nowhere or in a circle");
    case EIO:
        return _("the disk could not be read");
    case 0:
        return _("the reason is unknown");
    default:
        return wxSysErrorMsgStr(unsigned(error));
    }
}

namespace
{

// wxFile::Write takes a short write for success; this stream writes the rest
// and remembers any failure for good, so IsOk() at the end covers every write.
class pmCheckedFileOutputStream : public wxFileOutputStream
{
public:
    explicit pmCheckedFileOutputStream(const wxString& fileName)
        : wxFileOutputStream(fileName)
    {
    }
    // Takes the descriptor over.
    explicit pmCheckedFileOutputStream(int fd) : wxFileOutputStream(fd) {}

    bool WriteFailed() const { return m_failed; }

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        const char* bytes = static_cast<const char*>(buffer);
        size_t done = 0;
        while (done < size)
        {
            size_t n = m_file->Write(bytes + done, size - done);
            if (n == 0)
                break;
            done += n;
        }
        if (done < size)
            m_failed = true;
        m_lasterror = m_failed ? wxSTREAM_WRITE_ERROR : wxSTREAM_NO_ERROR;
        return done;
    }

private:
    bool m_failed = false;
};

bool AskToRetry(const wxString& message, const wxString& defaultMessage,
                const wxString& caption, const wxString& defaultCaption,
                const wxString& fileName, wxWindow* parent)
{
    wxString format = message.empty() ? defaultMessage : message;
    wxString text = wxString::Format(format, fileName);
    return qsAsk(text, caption.empty() ? defaultCaption : caption, wxYES_NO | wxICON_QUESTION,
                 parent) == wxYES;
}

wxString DefaultOpenMessage()
{
    return _("Sorry, could not write to %s.\nTry again?");
}

wxString DefaultOpenCaption()
{
    return _("File Saving Problem");
}

// A device, pipe or socket: no file to replace.
bool IsSpecialFile(const struct stat& st)
{
    return !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode) && !S_ISDIR(st.st_mode);
}

// The bits a new file gets when it is like no other: 0666 less the creation
// mask.
mode_t DefaultFileMode()
{
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

wxString RandomTag()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Outputs are written from several threads at once.
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, int(sizeof kLetters) - 2);
    wxString tag;
    for (int i = 0; i < 6; ++i)
        tag += wxChar(kLetters[pick(generator)]);
    return tag;
}

// While a pmSyncLater lives: one open descriptor on each file system that
// a sync was put off for.
// Files are written on several threads at once (an import's pages).
std::atomic<int> sm_syncLaterDepth{0};
std::mutex sm_syncLaterLock;
std::map<dev_t, int> sm_syncLater;

// Forces the file to the disk now, or remembers its file system for later;
// takes the descriptor.
void SyncDescriptor(int fd)
{
    struct stat st;
    if (sm_syncLaterDepth > 0 && fstat(fd, &st) == 0)
    {
        std::lock_guard<std::mutex> hold(sm_syncLaterLock);
        if (sm_syncLater.emplace(st.st_dev, fd).second)
            return;
    }
    if (sm_syncLaterDepth == 0)
        fsync(fd);
    close(fd);
}

// Every step below is taken at a name in a folder held open (see
// qsFilePlace): the folder is reached once, below a project's folder without
// following any link, and each file in it is then made, renamed or removed
// relative to it, never through its path again.
struct At
{
    int dir;
    std::string name;
};

At AtOf(const qsFilePlace& place)
{
    return At{place.GetDir(), place.GetLeaf()};
}

// What is at the name, a link as the link.
bool StatAt(const At& at, struct stat& st)
{
    return at.dir >= 0 && fstatat(at.dir, at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Gets the data on disk before the rename makes it the real file.
void SyncAt(const At& at)
{
    const int fd = openat(at.dir, at.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        SyncDescriptor(fd);
}

void UnlinkAt(const At& at)
{
    const int error = errno;
    unlinkat(at.dir, at.name.c_str(), 0);
    errno = error;
}

// A new file in target's folder, named after target with ".tmp-" and six
// random letters and digits (".qs-XXXXXX.tmp" where that name would be too
// long), made with O_EXCL and O_NOFOLLOW so that nothing already there is
// opened. Its name in the folder and its descriptor; an empty name, errno
// set, when none could be made.
std::string CreateTempAt(const At& target, mode_t createMode, int& fd, wxString* tag = nullptr)
{
    fd = -1;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const wxString made = RandomTag();
        const std::string letters(made.ToAscii().data());
        std::string name = target.name + ".tmp-" + letters;
        fd = openat(target.dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createMode);
        if (fd < 0 && errno == ENAMETOOLONG)
        {
            // A name at the length limit leaves no room for the suffix.
            name = ".qs-" + letters + ".tmp";
            fd = openat(target.dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createMode);
        }
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            return std::string();
        }
        if (tag)
            *tag = made;
        return name;
    }
    errno = EEXIST;
    return std::string();
}

// The full path of the temporary file name made beside the file path.
wxString TempPath(const wxString& path, const std::string& name, const wxString& tag)
{
    if (name.compare(0, 4, ".qs-") == 0)
    {
        const wxString folder = wxPathOnly(path);
        return (folder.empty() ? wxString() : folder + wxT("/")) + wxT(".qs-") + tag + wxT(".tmp");
    }
    return path + wxT(".tmp-") + tag;
}

// Copies the regular file at src next to dst under a unique name and renames
// that over dst, so dst changes in one step or not at all, also when src
// lies on another file system. The copy takes src's permission bits, as a
// rename would. A temporary file is taken only as what it is (never through
// a link); a source the user names may be reached through one.
bool CopyIntoPlace(const At& src, const At& dst, bool followSource = false)
{
    // Opened without waiting: a pipe in its place must not hang the save.
    const int in =
        openat(src.dir, src.name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followSource ? 0 : O_NOFOLLOW));
    if (in < 0)
        return false;
    struct stat st;
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode))
    {
        close(in);
        errno = EINVAL;
        return false;
    }
    int out = -1;
    const std::string temp = CreateTempAt(dst, 0600, out);
    if (temp.empty())
    {
        const int error = errno;
        close(in);
        errno = error;
        return false;
    }
    int error = 0;
    std::vector<char> buffer(64 * 1024);
    for (;;)
    {
        const ssize_t n = read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            error = errno;
            break;
        }
        if (n == 0)
            break;
        size_t done = 0;
        while (error == 0 && done < size_t(n))
        {
            const ssize_t written = write(out, buffer.data() + done, size_t(n) - done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                error = written < 0 ? errno : ENOSPC;
            else
                done += size_t(written);
        }
        if (error)
            break;
    }
    close(in);
    if (error == 0 && fchmod(out, st.st_mode & 07777) != 0)
        error = errno;
    if (close(out) != 0 && error == 0)
        error = errno;
    if (error == 0 && renameat(dst.dir, temp.c_str(), dst.dir, dst.name.c_str()) != 0)
        error = errno;
    if (error != 0)
    {
        unlinkat(dst.dir, temp.c_str(), 0);
        errno = error;
        return false;
    }
    return true;
}

// A hard link costs nothing and keeps the destination where it is; a copy
// serves where links are not possible.
bool MakeBackup(const At& dest, const At& backup)
{
    if (linkat(dest.dir, dest.name.c_str(), backup.dir, backup.name.c_str(), 0) == 0)
        return true;
    return CopyIntoPlace(dest, backup);
}

// pmSafelyCopyFile at places already open; without ask a failed copy is not
// offered again. destPath names the destination in the question.
bool PutInPlaceAt(const At& temp, const At& dest, const At* backup, bool keepBackup, const wxString& destPath,
                  wxWindow* parent, bool ask, bool sync)
{
    struct stat st;
    if (backup && StatAt(*backup, st) && !S_ISDIR(st.st_mode))
        unlinkat(backup->dir, backup->name.c_str(), 0);

    // The destination stays in place until the new content replaces it. When
    // no backup can be made the save still goes ahead: the user asked for the
    // new content, and the destination is never left empty.
    struct stat destStat;
    const bool destThere = StatAt(dest, destStat);
    if (keepBackup && backup && destThere && S_ISREG(destStat.st_mode))
        MakeBackup(dest, *backup);

    // A device, pipe or socket under the destination's name is no file to
    // replace; a regular file or a link is.
    if (destThere && IsSpecialFile(destStat))
    {
        errno = EEXIST;
        return false;
    }

    // Only a regular file may become the destination (never a folder, a link
    // or a device given by mistake).
    int error = EINVAL;
    if (StatAt(temp, st) && S_ISREG(st.st_mode))
    {
        if (sync)
            SyncAt(temp);
        if (renameat(temp.dir, temp.name.c_str(), dest.dir, dest.name.c_str()) == 0)
            return true;
        error = errno;
    }

    for (;;)
    {
        if (CopyIntoPlace(temp, dest))
        {
            UnlinkAt(temp);
            return true;
        }
        if (!ask || !AskToRetry(wxEmptyString, _("Sorry, could not write to %s.\nTry again?"),
                                wxEmptyString, _("File Saving"), destPath, parent))
        {
            // Why the first attempt failed, for the caller's message.
            errno = error;
            return false;
        }
    }
}

// pmSafelyCopyFile for paths: each is given its place first.
bool PutInPlace(const wxString& tempFile, const wxString& destFile, const wxString& backupFile,
                bool keepBackup, wxWindow* parent, bool ask, bool sync = true)
{
    qsFilePlace temp, dest, backup;
    if (!temp.Open(tempFile) || !dest.Open(destFile))
        return false;
    const bool backed = !backupFile.empty() && backup.Open(backupFile);
    const At backupAt = backed ? AtOf(backup) : At{-1, std::string()};
    return PutInPlaceAt(AtOf(temp), AtOf(dest), backed ? &backupAt : nullptr, keepBackup, destFile, parent, ask,
                        sync);
}

// A temporary file made beside target: its full path and its name in
// target's folder.
struct Temp
{
    wxString path;
    std::string name;
};

// pmCreateTempFileBeside with target's place open and its lstat already
// taken: targetStat is null when target is no regular file. A file replacing
// a regular one is made private and then given that file's bits before
// anything is written to it; any other gets 0666 less the creation mask from
// the kernel itself, so the mask is never asked for (and a mask changed
// meanwhile still counts).
Temp CreateTempBesideAt(const qsFilePlace& target, const struct stat* targetStat, wxFile& file)
{
    int fd = -1;
    wxString tag;
    const At at = AtOf(target);
    const std::string name = CreateTempAt(at, targetStat ? 0600 : 0666, fd, &tag);
    if (name.empty())
        return Temp();
    if (targetStat && fchmod(fd, targetStat->st_mode & 07777) != 0)
    {
        const int error = errno;
        close(fd);
        unlinkat(at.dir, name.c_str(), 0);
        errno = error;
        return Temp();
    }
    file.Attach(fd);
    return Temp{TempPath(target.GetPath(), name, tag), name};
}

// Target's status when it is a regular file, else null.
const struct stat* RegularFileStat(const qsFilePlace& target, struct stat& st)
{
    return StatAt(AtOf(target), st) && S_ISREG(st.st_mode) ? &st : nullptr;
}

Temp CreateTempBeside(const wxString& target, qsFilePlace& place, wxFile& file)
{
    if (target.empty())
    {
        errno = ENOENT;
        return Temp();
    }
    if (!place.Open(target))
        return Temp();
    struct stat st;
    return CreateTempBesideAt(place, RegularFileStat(place, st), file);
}
} // namespace

wxString pmCreateTempFileName(const wxString& prefix, const wxString& likeFile)
{
    // The toolkit makes the file with O_EXCL; its mode is set through the
    // open descriptor, never again by name.
    wxFile file;
    wxString name = wxFileName::CreateTempFileName(prefix, &file);
    if (name.empty())
        return name;

    mode_t mode;
    struct stat st;
    if (!likeFile.empty() && stat(likeFile.fn_str(), &st) == 0)
        mode = st.st_mode & 07777;
    else
        mode = DefaultFileMode();
    if (!file.IsOpened() || fchmod(file.fd(), mode) != 0)
        wxLogSysError(_("Failed to set temporary file permissions"));
    return name;
}

wxString pmCreateTempFileBeside(const wxString& target, wxFile& file)
{
    qsFilePlace place;
    return CreateTempBeside(target, place, file).path;
}

bool pmCreateTempFileIn(int folder, const std::string& name, std::string& tempName, wxFile& file)
{
    struct stat st;
    const bool there = StatAt(At{folder, name}, st);
    return pmCreateTempFileIn(folder, name, there ? &st : nullptr, tempName, file);
}

bool pmCreateTempFileIn(int folder, const std::string& name, const struct stat* target, std::string& tempName,
                        wxFile& file)
{
    const At at{folder, name};
    const bool regular = target && S_ISREG(target->st_mode);
    int fd = -1;
    tempName = CreateTempAt(at, regular ? 0600 : 0666, fd);
    if (tempName.empty())
        return false;
    if (regular && fchmod(fd, target->st_mode & 07777) != 0)
    {
        const int error = errno;
        close(fd);
        unlinkat(folder, tempName.c_str(), 0);
        tempName.clear();
        errno = error;
        return false;
    }
    file.Attach(fd);
    return true;
}

bool pmSafelyCreateTempOutputStream(wxFileOutputStream** stream, wxString& tempName,
                                    const wxString& target, wxWindow* parent,
                                    const wxString& message, const wxString& caption)
{
    if (!stream)
        return false;
    *stream = nullptr;
    for (;;)
    {
        wxFile file;
        tempName = pmCreateTempFileBeside(target, file);
        if (!tempName.empty())
        {
            *stream = new pmCheckedFileOutputStream(file.Detach());
            return true;
        }
        if (!AskToRetry(message, DefaultOpenMessage(), caption, DefaultOpenCaption(), target,
                        parent))
            return false;
    }
}

namespace
{
// pmSafelyCreateTempFile keeping the place the file was made in.
bool SafelyCreateTemp(wxFile** file, Temp& temp, qsFilePlace& place, const wxString& target, wxWindow* parent,
                      const wxString& message, const wxString& caption)
{
    if (!file)
        return false;
    *file = nullptr;
    for (;;)
    {
        wxFile* made = new wxFile;
        temp = CreateTempBeside(target, place, *made);
        if (!temp.path.empty())
        {
            *file = made;
            return true;
        }
        const int error = errno;
        delete made;
        errno = error;
        if (!AskToRetry(message, DefaultOpenMessage(), caption, DefaultOpenCaption(), target,
                        parent))
        {
            errno = error;
            return false;
        }
    }
}
} // namespace

bool pmSafelyCreateTempFile(wxFile** file, wxString& tempName, const wxString& target,
                            wxWindow* parent, const wxString& message, const wxString& caption)
{
    Temp temp;
    qsFilePlace place;
    const bool made = SafelyCreateTemp(file, temp, place, target, parent, message, caption);
    tempName = temp.path;
    return made;
}

pmSyncLater::pmSyncLater()
{
    sm_syncLaterDepth++;
}

pmSyncLater::~pmSyncLater()
{
    if (--sm_syncLaterDepth > 0)
        return;
    std::lock_guard<std::mutex> hold(sm_syncLaterLock);
    for (const auto& kept : sm_syncLater)
    {
        if (!m_givenUp)
            syncfs(kept.second);
        close(kept.second);
    }
    sm_syncLater.clear();
}

bool pmWriteAllAndClose(wxFile& file, const char* data, size_t length, bool sync)
{
    int error = 0;
    size_t done = 0;
    while (done < length)
    {
        ssize_t n = write(file.fd(), data + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += size_t(n);
    }
    if (error == 0 && sync && sm_syncLaterDepth > 0)
    {
        const int kept = dup(file.fd());
        if (kept >= 0)
            SyncDescriptor(kept);
    }
    else if (error == 0 && sync && fsync(file.fd()) != 0 && errno != EINVAL)
        error = errno;
    // One close, checked; the descriptor is let go whatever it answers.
    if (close(file.Detach()) != 0 && error == 0)
        error = errno;
    errno = error;
    return error == 0;
}

pmWriteResult pmWriteFileThroughTemp(const wxString& target, const char* data, size_t length,
                                     bool askToRetry, wxWindow* parent, const wxString& message,
                                     const wxString& caption)
{
    // The temporary file is made, written and renamed in one folder held
    // open: what happens to the path meanwhile cannot move the write.
    wxFile* file = nullptr;
    Temp temp;
    qsFilePlace place;
    if (askToRetry)
    {
        if (!SafelyCreateTemp(&file, temp, place, target, parent, message, caption))
            return pmWRITE_NOT_CREATED;
    }
    else
    {
        file = new wxFile;
        temp = CreateTempBeside(target, place, *file);
        if (temp.path.empty())
        {
            const int error = errno;
            delete file;
            errno = error;
            return pmWRITE_NOT_CREATED;
        }
    }

    const At tempAt{place.GetDir(), temp.name};
    int error = pmWriteAllAndClose(*file, data, length, true) ? 0 : errno;
    delete file;
    if (error == 0 &&
        !PutInPlaceAt(tempAt, AtOf(place), nullptr, false, target, parent, askToRetry, true))
        error = errno ? errno : EIO;
    if (error != 0)
    {
        unlinkat(tempAt.dir, tempAt.name.c_str(), 0);
        errno = error;
        return pmWRITE_FAILED;
    }
    return pmWRITE_DONE;
}

namespace
{
// A file that is not there yet is made without a name in its folder and
// named once whole: the folder changes once, as for a plain creation,
// instead of for a temporary file and again for its rename. False, nothing
// left behind, where the file system cannot or the name was taken meanwhile.
bool PutNewFile(const At& target, const char* data, size_t length)
{
#ifdef O_TMPFILE
    const int fd = openat(target.dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool written = qsWriteAll(fd, data, length);
    // Named through the descriptor's entry in /proc: naming by the
    // descriptor itself needs a privilege.
    char self[40];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    bool named = written && linkat(AT_FDCWD, self, target.dir, target.name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    // A close that fails may mean bytes that never arrived: the name goes again.
    if (close(fd) != 0 && named)
    {
        unlinkat(target.dir, target.name.c_str(), 0);
        named = false;
    }
    return named;
#else
    (void)target;
    (void)data;
    (void)length;
    return false;
#endif
}

// pmKeepCopyBeside at a place already open.
wxString KeepCopyAt(const At& at, const wxString& path)
{
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const wxString tag = RandomTag();
        const std::string kept = at.name + ".tmp-" + std::string(tag.ToAscii().data());
        // A hard link keeps the content under the new name at no cost.
        if (linkat(at.dir, at.name.c_str(), at.dir, kept.c_str(), 0) == 0)
            return path + wxT(".tmp-") + tag;
        if (errno == EEXIST)
            continue;
        // No links here: a copy of the bytes.
        const int in = openat(at.dir, at.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        struct stat st;
        if (in >= 0 && (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)))
        {
            close(in);
            errno = EINVAL;
            return wxString();
        }
        if (in < 0)
            return wxString();
        const int out = openat(at.dir, kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        int error = out < 0 ? errno : 0;
        char buffer[65536];
        while (error == 0)
        {
            const ssize_t n = read(in, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                error = n < 0 ? errno : 0;
                break;
            }
            for (ssize_t done = 0; error == 0 && done < n;)
            {
                const ssize_t written = write(out, buffer + done, size_t(n - done));
                if (written < 0 && errno == EINTR)
                    continue;
                if (written <= 0)
                    error = written < 0 ? errno : ENOSPC;
                else
                    done += written;
            }
        }
        close(in);
        if (out >= 0 && close(out) != 0 && error == 0)
            error = errno;
        if (error == 0)
            return path + wxT(".tmp-") + tag;
        if (out >= 0)
            unlinkat(at.dir, kept.c_str(), 0);
        errno = error;
        return wxString();
    }
    errno = EEXIST;
    return wxString();
}
} // namespace

pmWriteResult pmWriteGeneratedFile(const wxString& target, const char* data, size_t length, wxString* keptAs,
                                   bool foundMissing)
{
    // Thousands of these run in a row, so each step is taken once: one look
    // at the target gives both its bits and whether it may be replaced, and
    // the temporary file, new and made without following links, is renamed
    // without another look. Every step is taken in the target's folder held
    // open.
    if (keptAs)
        keptAs->clear();
    if (target.empty())
    {
        errno = ENOENT;
        return pmWRITE_NOT_CREATED;
    }
    qsFilePlace place;
    if (!place.Open(target))
        return pmWRITE_NOT_CREATED;
    const At at = AtOf(place);
    struct stat st;
    bool exists = !foundMissing && StatAt(at, st);
    if (!exists && (foundMissing || errno == ENOENT))
    {
        if (PutNewFile(at, data, length))
            return pmWRITE_DONE;
        // Maybe made by someone else meanwhile.
        exists = StatAt(at, st);
    }
    if (exists && IsSpecialFile(st))
    {
        errno = EEXIST;
        return pmWRITE_FAILED;
    }
    const bool plain = exists && S_ISREG(st.st_mode);
    // A link is replaced, not written through: the link itself is kept.
    const bool keep = keptAs && (plain || (exists && S_ISLNK(st.st_mode)));
    wxFile file;
    const Temp temp = CreateTempBesideAt(place, plain ? &st : nullptr, file);
    if (temp.path.empty())
        return pmWRITE_NOT_CREATED;
    const At tempAt{at.dir, temp.name};
    int error = pmWriteAllAndClose(file, data, length, false) ? 0 : errno;
    if (error == 0 && keep)
    {
        // Swapping the two names keeps the previous content at no cost: the
        // temporary name now holds it.
        if (renameat2(at.dir, temp.name.c_str(), at.dir, at.name.c_str(), RENAME_EXCHANGE) == 0)
        {
            *keptAs = temp.path;
            return pmWRITE_DONE;
        }
        // Where the file system cannot swap, a link or a copy keeps it.
        if (errno != ENOENT)
        {
            *keptAs = KeepCopyAt(at, target);
            if (keptAs->empty())
                error = errno ? errno : EIO;
        }
    }
    if (error == 0)
    {
        if (renameat(at.dir, temp.name.c_str(), at.dir, at.name.c_str()) == 0)
            return pmWRITE_DONE;
        // Where a rename cannot do it, the same steps as any other save.
        error = errno;
        if (CopyIntoPlace(tempAt, at))
            error = 0;
    }
    unlinkat(at.dir, temp.name.c_str(), 0);
    if (error != 0 && keptAs && !keptAs->empty())
    {
        // The target was not replaced: its copy is not needed.
        unlinkat(at.dir, (at.name + keptAs->Mid(target.length()).ToStdString()).c_str(), 0);
        keptAs->clear();
    }
    errno = error;
    return error == 0 ? pmWRITE_DONE : pmWRITE_FAILED;
}

wxString pmKeepCopyBeside(const wxString& path)
{
    qsFilePlace place;
    if (!place.Open(path))
        return wxString();
    return KeepCopyAt(AtOf(place), path);
}

namespace
{
// A file to write opened by name: below a write root in its folder held
// open, and never through a link there; elsewhere as the path stands.
int OpenForWritingAt(const wxString& fileName, bool& held)
{
    qsFilePlace place;
    held = false;
    if (!place.Open(fileName))
    {
        held = place.IsHeld();
        return -1;
    }
    held = place.IsHeld();
    if (!held)
        return -1;
    return openat(place.GetDir(), place.GetName(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
}

// What the opening and closing functions do differently for each kind of
// file object; the retry loop and the checks around the close are shared.
wxFileOutputStream* OpenForWriting(const wxString& fileName, wxFileOutputStream*)
{
    wxLogNull noLog;
    bool held;
    const int fd = OpenForWritingAt(fileName, held);
    if (fd >= 0)
        return new pmCheckedFileOutputStream(fd);
    return held ? new pmCheckedFileOutputStream(wxString()) : new pmCheckedFileOutputStream(fileName);
}

wxFile* OpenForWriting(const wxString& fileName, wxFile*)
{
    bool held;
    const int fd = OpenForWritingAt(fileName, held);
    if (fd >= 0)
        return new wxFile(fd);
    return held ? new wxFile : new wxFile(fileName, wxFile::write);
}

wxFFile* OpenForWriting(const wxString& fileName, wxFFile*)
{
    bool held;
    const int fd = OpenForWritingAt(fileName, held);
    if (fd >= 0)
    {
        FILE* stream = fdopen(fd, "w");
        if (!stream)
            close(fd);
        return stream ? new wxFFile(stream) : new wxFFile;
    }
    return held ? new wxFFile : new wxFFile(fileName, wxT("w"));
}

bool IsOpen(const wxFileOutputStream& stream)
{
    return stream.IsOk();
}

bool IsOpen(const wxFile& file)
{
    return file.IsOpened();
}

bool IsOpen(const wxFFile& file)
{
    return file.IsOpened();
}

// Whether every write reached the file.
bool WroteAll(const wxFileOutputStream& stream)
{
    const auto* checked = dynamic_cast<const pmCheckedFileOutputStream*>(&stream);
    return stream.IsOk() && !(checked && checked->WriteFailed());
}

template <class File>
bool WroteAll(const File& file)
{
    return file.IsOpened() && !file.Error();
}

// A file whose close failed lets its handle go all the same; a stream
// does that itself.
void LetGo(wxFileOutputStream&) {}

template <class File>
void LetGo(File& file)
{
    file.Detach();
}

template <class T>
bool SafelyCreate(T** object, const wxString& fileName, wxWindow* parent,
                  const wxString& message, const wxString& caption)
{
    if (!object)
        return false;
    for (;;)
    {
        *object = OpenForWriting(fileName, static_cast<T*>(nullptr));
        if (IsOpen(**object))
            return true;
        delete *object;
        *object = nullptr;
        if (!AskToRetry(message, DefaultOpenMessage(), caption, DefaultOpenCaption(), fileName,
                        parent))
            return false;
    }
}

template <class T>
bool SafelyClose(T** object)
{
    if (!object || !*object)
        return false;
    T* made = *object;
    *object = nullptr;
    bool ok = WroteAll(*made);
    if (!made->Close())
    {
        LetGo(*made);
        ok = false;
    }
    delete made;
    return ok;
}
} // namespace

bool pmSafelyCreateFileOutputStream(wxFileOutputStream** stream, const wxString& fileName,
                                    wxWindow* parent, const wxString& message,
                                    const wxString& caption)
{
    return SafelyCreate(stream, fileName, parent, message, caption);
}

bool pmSafelyCreateFile(wxFile** file, const wxString& fileName, wxWindow* parent,
                        const wxString& message, const wxString& caption)
{
    return SafelyCreate(file, fileName, parent, message, caption);
}

bool pmSafelyCreateFile(wxFFile** file, const wxString& fileName, wxWindow* parent,
                        const wxString& message, const wxString& caption)
{
    return SafelyCreate(file, fileName, parent, message, caption);
}

bool pmSafelyCloseFileOutputStream(wxFileOutputStream** stream)
{
    return SafelyClose(stream);
}

bool pmSafelyCloseFile(wxFile** file)
{
    return SafelyClose(file);
}

bool pmSafelyCloseFile(wxFFile** file)
{
    return SafelyClose(file);
}

bool pmSafelyCopyFile(const wxString& tempFile, const wxString& destFile,
                      const wxString& backupFile, bool keepBackup, wxWindow* parent)
{
    return PutInPlace(tempFile, destFile, backupFile, keepBackup, parent, true);
}

bool pmReplaceFile(const wxString& tempFile, const wxString& destFile, bool sync)
{
    return PutInPlace(tempFile, destFile, wxEmptyString, false, nullptr, false, sync);
}

bool pmCopyFileIntoPlace(const wxString& source, const wxString& destFile)
{
    // The source is read as the user named it; the copy is made and renamed
    // in the destination's folder held open.
    qsFilePlace dest;
    if (source.empty() || !dest.Open(destFile))
        return false;
    return CopyIntoPlace(At{AT_FDCWD, std::string(source.fn_str())}, AtOf(dest), true);
}

// ---- holds and leftovers ----

namespace
{
// The folder's path with its links followed; empty when it is not there.
std::string FolderKey(const wxString& folder)
{
    const wxCharBuffer name = folder.fn_str();
    char* real = name.data() ? realpath(name.data(), nullptr) : nullptr;
    if (!real)
        return std::string();
    std::string key(real);
    free(real);
    return key;
}

struct HeldFolder
{
    int fd = -1;
    int holds = 0;
};

std::map<std::string, HeldFolder>& HeldFolders()
{
    static std::map<std::string, HeldFolder> held;
    return held;
}

// Takes the lock without waiting long: another instance holds the folder
// alone only for the moment it looks for leftovers.
bool LockFolder(int fd, int kind)
{
    for (int attempt = 0; attempt < 200; ++attempt)
    {
        if (flock(fd, kind | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        usleep(5000);
    }
    return false;
}

// The name a temporary file of the program was made for: "name.tmp-" and
// six letters or digits, or "" for a name of another kind. The form made for
// names at the length limit (".qs-XXXXXX.tmp") stands for any name: "*".
wxString LeftoverBase(const wxString& name)
{
    auto tagged = [](const wxString& text, size_t from) {
        for (size_t i = from; i < from + 6; ++i)
        {
            const wxUniChar c = text[i];
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
                return false;
        }
        return true;
    };
    const size_t cut = name.length() >= 12 ? name.length() - 11 : 0;
    if (cut > 0 && name.compare(cut, 5, wxT(".tmp-")) == 0 && tagged(name, cut + 5))
        return name.Left(cut);
    if (name.length() == 14 && name.StartsWith(wxT(".qs-")) && name.EndsWith(wxT(".tmp")) && tagged(name, 4))
        return wxT("*");
    return wxString();
}
} // namespace

bool pmFolderHold::Hold(const wxString& folder)
{
    const std::string key = FolderKey(folder);
    if (!key.empty() && key == m_key)
        return true;
    Release();
    if (key.empty())
        return false;
    HeldFolder& held = HeldFolders()[key];
    if (held.holds == 0)
    {
        held.fd = open(key.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (held.fd < 0 || !LockFolder(held.fd, LOCK_SH))
        {
            if (held.fd >= 0)
                close(held.fd);
            HeldFolders().erase(key);
            return false;
        }
    }
    ++held.holds;
    m_key = key;
    return true;
}

void pmFolderHold::Release()
{
    if (m_key.empty())
        return;
    auto it = HeldFolders().find(m_key);
    if (it != HeldFolders().end() && --it->second.holds <= 0)
    {
        close(it->second.fd);
        HeldFolders().erase(it);
    }
    m_key.clear();
}

int pmRemoveLeftoverTemps(const wxString& target)
{
    const wxFileName name(target);
    const wxString base = name.GetFullName();
    wxArrayString folders;
    folders.Add(name.GetPath());
    return pmRemoveLeftoverTempsIn(name.GetPath(), folders,
                                   [&base](const wxString&, const wxString& of) { return of == base; });
}

int pmRemoveLeftoverTempsIn(const wxString& lockFolder, const wxArrayString& folders,
                            const std::function<bool(const wxString& folder, const wxString& base)>& ours)
{
    const std::string key = FolderKey(lockFolder);
    if (key.empty())
        return 0;
    // This process's own hold turns into the only one, or nothing is done.
    auto held = HeldFolders().find(key);
    const bool own = held != HeldFolders().end();
    const int fd = own ? held->second.fd : open(key.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    int removed = 0;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0)
    {
        for (const wxString& folder : folders)
        {
            // Read and cleared in the folder held open: below a project's
            // folder it is reached without following a link.
            qsFilePlace place;
            if (!place.OpenFolder(folder))
                continue;
            std::vector<std::string> found;
            // Read with the names as bytes: a project folder holds thousands
            // of files, and only the few with ".tmp" in their names matter.
            const int listed = dup(place.GetDir());
            if (DIR* dir = listed >= 0 ? fdopendir(listed) : nullptr)
            {
                while (const dirent* item = readdir(dir))
                {
                    if (!std::strstr(item->d_name, ".tmp") || item->d_type == DT_DIR)
                        continue;
                    const wxString entry(item->d_name, *wxConvFileName);
                    const wxString base = LeftoverBase(entry);
                    if (!base.empty() && ours(folder, base))
                        found.push_back(item->d_name);
                }
                closedir(dir);
            }
            else if (listed >= 0)
                close(listed);
            for (const std::string& entry : found)
            {
                struct stat st;
                if (fstatat(place.GetDir(), entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
                    unlinkat(place.GetDir(), entry.c_str(), 0) == 0)
                    ++removed;
            }
        }
    }
    // A failed conversion may have let the shared lock go: it is taken again.
    if (own)
        LockFolder(fd, LOCK_SH);
    else
        close(fd);
    return removed;
}
