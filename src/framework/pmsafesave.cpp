#include "framework/pmsafesave.h"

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

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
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
    case EIO:
        return _("the disk could not be written");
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

bool IsRegularFile(const wxString& path)
{
    struct stat st;
    return stat(path.fn_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A link is not followed: a temporary file that turned into a link must not
// put the link (and what it names) in the destination's place.
bool IsPlainFile(const wxString& path)
{
    struct stat st;
    return lstat(path.fn_str(), &st) == 0 && S_ISREG(st.st_mode);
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
int sm_syncLaterDepth = 0;
std::map<dev_t, int> sm_syncLater;

// Forces the file to the disk now, or remembers its file system for later;
// takes the descriptor.
void SyncDescriptor(int fd)
{
    struct stat st;
    if (sm_syncLaterDepth > 0 && fstat(fd, &st) == 0 && sm_syncLater.emplace(st.st_dev, fd).second)
        return;
    if (sm_syncLaterDepth == 0)
        fsync(fd);
    close(fd);
}

// Gets the data on disk before the rename makes it the real file.
void SyncFile(const wxString& path)
{
    int fd = open(path.fn_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0)
        SyncDescriptor(fd);
}

// Copies src next to dst under a unique name and renames that over dst, so
// dst changes in one step or not at all, also when src lies on another file
// system. The copy takes src's permission bits, as a rename would.
// A temporary file is taken only as what it is (never through a link); a
// source the user names may be reached through one.
bool CopyIntoPlace(const wxString& src, const wxString& dst, bool followSource = false)
{
    struct stat st;
    const int got = followSource ? stat(src.fn_str(), &st) : lstat(src.fn_str(), &st);
    if (got != 0 || !S_ISREG(st.st_mode))
        return false;

    wxFileName target(dst);
    target.MakeAbsolute();
    wxFile out;
    wxString temp = wxFileName::CreateTempFileName(target.GetFullPath(), &out);
    if (temp.empty())
        return false;

    bool ok = out.IsOpened();
    wxFile in;
    if (ok)
        ok = in.Open(src, wxFile::read);
    std::vector<char> buffer(64 * 1024);
    while (ok)
    {
        ssize_t n = in.Read(buffer.data(), buffer.size());
        if (n == wxInvalidOffset)
        {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        size_t done = 0;
        while (ok && done < static_cast<size_t>(n))
        {
            size_t written = out.Write(buffer.data() + done, static_cast<size_t>(n) - done);
            if (written == 0)
                ok = false;
            done += written;
        }
    }
    if (ok && fchmod(out.fd(), st.st_mode & 07777) != 0)
        ok = false;
    if (ok && !out.Flush())
        ok = false;
    if (!out.Close())
    {
        out.Detach();
        ok = false;
    }
    if (ok && std::rename(temp.fn_str(), target.GetFullPath().fn_str()) != 0)
        ok = false;
    if (!ok)
        wxRemoveFile(temp);
    return ok;
}

// A hard link costs nothing and keeps the destination where it is; a copy
// serves where links are not possible.
bool MakeBackup(const wxString& destFile, const wxString& backupFile)
{
    if (link(destFile.fn_str(), backupFile.fn_str()) == 0)
        return true;
    return CopyIntoPlace(destFile, backupFile);
}

// pmSafelyCopyFile; without ask a failed copy is not offered again.
bool PutInPlace(const wxString& tempFile, const wxString& destFile, const wxString& backupFile,
                bool keepBackup, wxWindow* parent, bool ask, bool sync = true)
{
    if (!backupFile.empty() && wxFileExists(backupFile))
        wxRemoveFile(backupFile);

    // The destination stays in place until the new content replaces it. When
    // no backup can be made the save still goes ahead: the user asked for the
    // new content, and the destination is never left empty.
    if (keepBackup && !backupFile.empty() && IsRegularFile(destFile))
        MakeBackup(destFile, backupFile);

    // A device, pipe or socket under the destination's name is no file to
    // replace; a regular file or a link is.
    struct stat destStat;
    if (lstat(destFile.fn_str(), &destStat) == 0 && IsSpecialFile(destStat))
    {
        errno = EEXIST;
        return false;
    }

    // Only a regular file may become the destination (never a folder, a link
    // or a device given by mistake).
    int error = EINVAL;
    if (IsPlainFile(tempFile))
    {
        if (sync)
            SyncFile(tempFile);
        if (std::rename(tempFile.fn_str(), destFile.fn_str()) == 0)
            return true;
        error = errno;
    }

    for (;;)
    {
        if (CopyIntoPlace(tempFile, destFile))
        {
            wxRemoveFile(tempFile);
            return true;
        }
        if (!ask || !AskToRetry(wxEmptyString, _("Sorry, could not write to %s.\nTry again?"),
                                wxEmptyString, _("File Saving"), destFile, parent))
        {
            // Why the first attempt failed, for the caller's message.
            errno = error;
            return false;
        }
    }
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

namespace
{
// pmCreateTempFileBeside with target's lstat already taken: targetStat is
// null when target is no regular file. A file replacing a regular one is made
// private and then given that file's bits before anything is written to it;
// any other gets 0666 less the creation mask from the kernel itself, so the
// mask is never asked for (and a mask changed meanwhile still counts).
wxString CreateTempBeside(const wxString& target, const struct stat* targetStat, wxFile& file)
{
    if (target.empty())
    {
        errno = ENOENT;
        return wxString();
    }
    const mode_t createMode = targetStat ? 0600 : 0666;
    const wxString folder = wxPathOnly(target);
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        wxString name = target + wxT(".tmp-") + RandomTag();
        int fd = open(name.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createMode);
        if (fd < 0 && errno == ENAMETOOLONG)
        {
            // A name at the length limit leaves no room for the suffix.
            name = (folder.empty() ? wxString() : folder + wxT("/")) + wxT(".qs-") + RandomTag() +
                   wxT(".tmp");
            fd = open(name.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createMode);
        }
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            return wxString();
        }
        if (targetStat && fchmod(fd, targetStat->st_mode & 07777) != 0)
        {
            const int error = errno;
            close(fd);
            unlink(name.fn_str());
            errno = error;
            return wxString();
        }
        file.Attach(fd);
        return name;
    }
    errno = EEXIST;
    return wxString();
}

// Target's status when it is a regular file, else null.
const struct stat* RegularFileStat(const wxString& target, struct stat& st)
{
    return !target.empty() && lstat(target.fn_str(), &st) == 0 && S_ISREG(st.st_mode) ? &st : nullptr;
}
} // namespace

wxString pmCreateTempFileBeside(const wxString& target, wxFile& file)
{
    struct stat st;
    return CreateTempBeside(target, RegularFileStat(target, st), file);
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

bool pmSafelyCreateTempFile(wxFile** file, wxString& tempName, const wxString& target,
                            wxWindow* parent, const wxString& message, const wxString& caption)
{
    if (!file)
        return false;
    *file = nullptr;
    for (;;)
    {
        wxFile* made = new wxFile;
        tempName = pmCreateTempFileBeside(target, *made);
        if (!tempName.empty())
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

pmSyncLater::pmSyncLater()
{
    sm_syncLaterDepth++;
}

pmSyncLater::~pmSyncLater()
{
    if (--sm_syncLaterDepth > 0)
        return;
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

namespace
{
// Writes the data to the new temporary file (taking the file), gets it to the
// disk and renames it over target; the temporary goes again on failure.
pmWriteResult WriteAndPutInPlace(wxFile* file, const wxString& temp, const wxString& target,
                                 const char* data, size_t length, wxWindow* parent, bool ask)
{
    int error = pmWriteAllAndClose(*file, data, length, true) ? 0 : errno;
    delete file;
    if (error == 0 && !PutInPlace(temp, target, wxEmptyString, false, parent, ask))
        error = errno ? errno : EIO;
    if (error != 0)
    {
        unlink(temp.fn_str());
        errno = error;
        return pmWRITE_FAILED;
    }
    return pmWRITE_DONE;
}
} // namespace

pmWriteResult pmWriteFileThroughTemp(const wxString& target, const char* data, size_t length,
                                     bool askToRetry, wxWindow* parent, const wxString& message,
                                     const wxString& caption)
{
    wxFile* file = nullptr;
    wxString temp;
    if (askToRetry)
    {
        if (!pmSafelyCreateTempFile(&file, temp, target, parent, message, caption))
            return pmWRITE_NOT_CREATED;
    }
    else
    {
        file = new wxFile;
        temp = pmCreateTempFileBeside(target, *file);
        if (temp.empty())
        {
            const int error = errno;
            delete file;
            errno = error;
            return pmWRITE_NOT_CREATED;
        }
    }

    return WriteAndPutInPlace(file, temp, target, data, length, parent, askToRetry);
}

namespace
{
// A file that is not there yet is made without a name in its folder and
// named once whole: the folder changes once, as for a plain creation,
// instead of for a temporary file and again for its rename. False, nothing
// left behind, where the file system cannot or the name was taken meanwhile.
bool PutNewFile(const wxString& target, const char* data, size_t length)
{
#ifdef O_TMPFILE
    const wxString folder = wxPathOnly(target);
    const int fd = open(folder.empty() ? "." : static_cast<const char*>(folder.fn_str()),
                        O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < length)
    {
        const ssize_t n = write(fd, data + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    // Named through the descriptor's entry in /proc: naming by the
    // descriptor itself needs a privilege.
    char self[40];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    const wxCharBuffer name = target.fn_str();
    bool named = done == length && linkat(AT_FDCWD, self, AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0;
    // A close that fails may mean bytes that never arrived: the name goes again.
    if (close(fd) != 0 && named)
    {
        unlink(name);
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
} // namespace

pmWriteResult pmWriteGeneratedFile(const wxString& target, const char* data, size_t length, wxString* keptAs,
                                   bool foundMissing)
{
    // Thousands of these run in a row, so each step is taken once: one look
    // at the target gives both its bits and whether it may be replaced, and
    // the temporary file, new and made without following links, is renamed
    // without another look.
    if (keptAs)
        keptAs->clear();
    struct stat st;
    bool exists = !target.empty() && !foundMissing && lstat(target.fn_str(), &st) == 0;
    if (!target.empty() && !exists && (foundMissing || errno == ENOENT))
    {
        if (PutNewFile(target, data, length))
            return pmWRITE_DONE;
        // Maybe made by someone else meanwhile.
        exists = lstat(target.fn_str(), &st) == 0;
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
    const wxString temp = CreateTempBeside(target, plain ? &st : nullptr, file);
    if (temp.empty())
        return pmWRITE_NOT_CREATED;
    int error = pmWriteAllAndClose(file, data, length, false) ? 0 : errno;
    if (error == 0 && keep)
    {
        // Swapping the two names keeps the previous content at no cost: the
        // temporary name now holds it.
        if (renameat2(AT_FDCWD, temp.fn_str(), AT_FDCWD, target.fn_str(), RENAME_EXCHANGE) == 0)
        {
            *keptAs = temp;
            return pmWRITE_DONE;
        }
        // Where the file system cannot swap, a link or a copy keeps it.
        if (errno != ENOENT)
        {
            *keptAs = pmKeepCopyBeside(target);
            if (keptAs->empty())
                error = errno ? errno : EIO;
        }
    }
    if (error == 0)
    {
        if (std::rename(temp.fn_str(), target.fn_str()) == 0)
            return pmWRITE_DONE;
        // Where a rename cannot do it, the same steps as any other save.
        error = errno;
        if (CopyIntoPlace(temp, target))
            error = 0;
    }
    unlink(temp.fn_str());
    if (error != 0 && keptAs && !keptAs->empty())
    {
        // The target was not replaced: its copy is not needed.
        unlink(keptAs->fn_str());
        keptAs->clear();
    }
    errno = error;
    return error == 0 ? pmWRITE_DONE : pmWRITE_FAILED;
}

wxString pmKeepCopyBeside(const wxString& path)
{
    const std::string name(path.fn_str());
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const wxString kept = path + wxT(".tmp-") + RandomTag();
        const std::string keptName(kept.fn_str());
        // A hard link keeps the content under the new name at no cost.
        if (link(name.c_str(), keptName.c_str()) == 0)
            return kept;
        if (errno == EEXIST)
            continue;
        // No links here: a copy of the bytes.
        FILE* in = std::fopen(name.c_str(), "rb");
        if (!in)
            return wxString();
        FILE* out = std::fopen(keptName.c_str(), "wxb");
        bool ok = out != nullptr;
        char buffer[65536];
        size_t n;
        while (ok && (n = std::fread(buffer, 1, sizeof(buffer), in)) > 0)
            ok = std::fwrite(buffer, 1, n, out) == n;
        ok = ok && !std::ferror(in);
        const int error = errno;
        std::fclose(in);
        if (out && std::fclose(out) != 0)
            ok = false;
        if (ok)
            return kept;
        if (out)
            std::remove(keptName.c_str());
        errno = error ? error : EIO;
        return wxString();
    }
    errno = EEXIST;
    return wxString();
}

namespace
{
// What the opening and closing functions do differently for each kind of
// file object; the retry loop and the checks around the close are shared.
wxFileOutputStream* OpenForWriting(const wxString& fileName, wxFileOutputStream*)
{
    wxLogNull noLog;
    return new pmCheckedFileOutputStream(fileName);
}

wxFile* OpenForWriting(const wxString& fileName, wxFile*)
{
    return new wxFile(fileName, wxFile::write);
}

wxFFile* OpenForWriting(const wxString& fileName, wxFFile*)
{
    return new wxFFile(fileName, wxT("w"));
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
    return CopyIntoPlace(source, destFile, true);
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
            wxArrayString found;
            // Read with the names as bytes: a project folder holds thousands
            // of files, and only the few with ".tmp" in their names matter.
            if (DIR* dir = opendir(folder.fn_str()))
            {
                while (const dirent* item = readdir(dir))
                {
                    if (!std::strstr(item->d_name, ".tmp") || item->d_type == DT_DIR)
                        continue;
                    const wxString entry(item->d_name, *wxConvFileName);
                    const wxString base = LeftoverBase(entry);
                    if (!base.empty() && ours(folder, base))
                        found.Add(entry);
                }
                closedir(dir);
            }
            for (const wxString& entry : found)
            {
                const wxString path = folder + wxT("/") + entry;
                struct stat st;
                if (lstat(path.fn_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(path.fn_str()) == 0)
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
