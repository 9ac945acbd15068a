#include "framework/pmsavecommit.h"

#include "framework/pmencoding.h"
#include "framework/pmproject.h"
#include "framework/pmsafesave.h"
#include "utils/fileutils.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>

// How a save commits (the order every step below keeps):
//
//   1. Stage: each changed or new file is written in full under a new
//      temporary name beside it ("name.htd.tmp-XXXXXX"); nothing the saved
//      index names is touched. The index is written to its own temporary.
//   2. Record: "<index>.commit" lists every temporary with the name it is
//      to take, the files to remove, and the size and hash of the new
//      index. It is locked while this process commits.
//   3. One flush of each file system written to (syncfs) makes the staged
//      files, the new index and the record durable together, instead of
//      one wait for the disk per file.
//   4. The index is renamed into place (its previous form kept as .bak):
//      this is the moment the save happens. The folder is flushed so the
//      rename is on disk before any file below changes.
//   5. The temporaries are renamed over their files, the removed files go,
//      and the record goes last.
//
// Killed before step 4, the index on disk is the old one: the next open
// finds the record, sees the index does not match it and removes the
// temporaries, so every file is as at the last save. Killed after step 4,
// the index matches the record and the open finishes the renames and
// removals, so every file is as at this save. Never is a page new while its
// index is old, or an index naming a file that is still a temporary once
// the project is open again. A failure before step 4 (a full disk) removes
// the temporaries at once.

namespace
{
const char kRecordHeader[] = "quillstack-commit 1";

std::string Utf8(const wxString& text)
{
    const wxScopedCharBuffer bytes = text.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

// name relative to folder (which has no final "/"), or empty when it does
// not lie below it.
wxString RelativeTo(const wxString& folder, const wxString& name)
{
    const wxString prefix = folder + wxT("/");
    return name.StartsWith(prefix) ? name.Mid(prefix.length()) : wxString();
}

// Whether temp is a temporary name the program makes beside target.
bool IsTemporaryOf(const wxString& temp, const wxString& target)
{
    const wxString prefix = target + wxT(".tmp-");
    if (temp.length() != prefix.length() + 6 || !temp.StartsWith(prefix))
        return false;
    for (size_t i = prefix.length(); i < temp.length(); ++i)
    {
        const wxUniChar c = temp[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

bool IsPlainFile(const wxString& path, struct stat* out = nullptr)
{
    struct stat st;
    if (lstat(path.fn_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (out)
        *out = st;
    return true;
}

bool ReadAll(int fd, std::string& bytes)
{
    bytes.clear();
    char buffer[65536];
    for (;;)
    {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes.append(buffer, size_t(n));
    }
}

// Lets this process hold open as many files as the system allows it.
bool RaiseOpenFileLimit()
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max)
        return false;
    limit.rlim_cur = limit.rlim_max;
    return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// The index's size and hash as the record holds them.
std::string IndexStamp(const std::string& bytes)
{
    return std::to_string(bytes.size()) + " " + pmContentHash(bytes);
}
} // namespace

std::string pmContentHash(const std::string& bytes)
{
    // FNV-1a, 64 bits: enough to tell one index from another, not a seal.
    unsigned long long hash = 14695981039346656037ULL;
    for (unsigned char c : bytes)
    {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", hash);
    return text;
}

pmSaveCommit::pmSaveCommit(const wxString& indexFile)
    : m_indexFile(indexFile), m_folder(wxPathOnly(indexFile)), m_writeRoot(wxPathOnly(indexFile))
{
    m_root.Open(m_folder);
}

pmSaveCommit::~pmSaveCommit()
{
    Abandon();
    for (const HeldSubfolder& held : m_held)
        close(held.fd);
}

wxString pmSaveCommit::GetRecordName(const wxString& indexFile)
{
    return indexFile + wxT(".commit");
}

bool pmSaveCommit::Place(const wxString& target, size_t& folder, std::string& name)
{
    std::string relative;
    if (!m_root.IsOpen())
        return false;
    if (!m_root.RelativeName(target, relative))
    {
        errno = EXDEV;
        return false;
    }
    const size_t slash = relative.rfind('/');
    const std::string within = slash == std::string::npos ? std::string() : relative.substr(0, slash);
    name = slash == std::string::npos ? relative : relative.substr(slash + 1);
    auto known = m_heldByName.find(within);
    if (known != m_heldByName.end())
    {
        folder = known->second;
        return true;
    }
    // Opened once and kept to the end: a folder renamed meanwhile, or
    // swapped for a link, is still the one written to. A project of more
    // folders than a process may hold open by default may hold more.
    int fd = m_root.OpenFolder(within);
    if (fd < 0 && errno == EMFILE && RaiseOpenFileLimit())
        fd = m_root.OpenFolder(within);
    if (fd < 0)
        return false;
    m_held.push_back(HeldSubfolder{within, fd});
    folder = m_held.size() - 1;
    m_heldByName.emplace(within, folder);
    return true;
}

bool pmSaveCommit::Stage(const wxString& target, const char* data, size_t length)
{
    size_t folder = 0;
    std::string name;
    if (!Place(target, folder, name))
        return false;
    const int dir = m_held[folder].fd;
    // A folder, pipe or device in the file's place would refuse the rename
    // only after the index is in place: it is refused now.
    struct stat st;
    const bool there = fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (there && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
    {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EEXIST;
        return false;
    }
    // Nor may a file that not even the administrator may replace (made
    // immutable or append-only): opening it to write, which changes
    // nothing, tells.
    if (there && S_ISREG(st.st_mode))
    {
        const int fd = openat(dir, name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0 && errno == EPERM)
            return false;
        if (fd >= 0)
            close(fd);
    }
    wxFile file;
    std::string tempName;
    if (!pmCreateTempFileIn(dir, name, tempName, file))
        return false;
    if (!pmWriteAllAndClose(file, data, length, false))
    {
        const int error = errno;
        unlinkat(dir, tempName.c_str(), 0);
        errno = error;
        return false;
    }
    const wxString within = wxPathOnly(target);
    const wxString temp = (within.empty() ? wxString() : within + wxT("/")) + wxString(tempName.c_str(), *wxConvFileName);
    m_renames.push_back({temp, target, folder, tempName, name});
    return true;
}

bool pmSaveCommit::Look(const wxString& target, struct stat& st)
{
    size_t folder = 0;
    std::string name;
    return Place(target, folder, name) && fstatat(m_held[folder].fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool pmSaveCommit::IsReadOnly(const wxString& target)
{
    size_t folder = 0;
    std::string name;
    struct stat st;
    if (!Place(target, folder, name) || fstatat(m_held[folder].fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode))
        return false;
    // A file nobody may write is read-only also for the administrator,
    // whom the system lets write it anyway: its owner marked it so.
    return (st.st_mode & 0222) == 0 || faccessat(m_held[folder].fd, name.c_str(), W_OK, AT_EACCESS) != 0;
}

bool pmSaveCommit::GetCommitted(const wxString& target, struct stat& st) const
{
    auto found = m_committed.find(target);
    if (found == m_committed.end())
        return false;
    st = found->second;
    return true;
}

bool pmSaveCommit::StageRemoval(const wxString& target)
{
    size_t folder = 0;
    std::string name;
    if (!Place(target, folder, name))
        return false;
    m_removals.push_back({target, folder, name});
    return true;
}

bool pmSaveCommit::WriteRecord(const wxString& indexTemp)
{
    const wxString record = GetRecordName(m_indexFile);
    const std::string recordName(wxFileNameFromPath(record).fn_str());
    const int root = m_root.GetFd();
    // A record left by a save cut short is dealt with first; one another
    // process is committing now means two saves at once, and this one stops.
    struct stat st;
    if (fstatat(root, recordName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !FinishInterrupted(m_indexFile) &&
        fstatat(root, recordName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
    {
        errno = EBUSY;
        return false;
    }
    std::string index;
    if (!pmReadFileBytes(indexTemp, index))
        return false;
    std::string text = std::string(kRecordHeader) + "\nindex " + IndexStamp(index) + "\n";
    for (const Rename& rename : m_renames)
    {
        const wxString temp = RelativeTo(m_folder, rename.temp);
        const wxString target = RelativeTo(m_folder, rename.target);
        if (!temp.empty() && !target.empty())
            text += "rename\t" + Utf8(temp) + "\t" + Utf8(target) + "\n";
    }
    for (const Removal& removal : m_removals)
    {
        const wxString target = RelativeTo(m_folder, removal.target);
        if (!target.empty())
            text += "remove\t" + Utf8(target) + "\n";
    }
    text += "end\n";

    // Made under a temporary name and locked before it takes its own, so
    // whoever opens the record finds it locked until this commit ends.
    wxFile file;
    std::string temp;
    if (!pmCreateTempFileIn(root, recordName, temp, file))
        return false;
    const int fd = dup(file.fd());
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        !pmWriteAllAndClose(file, text.data(), text.size(), false) ||
        renameat(root, temp.c_str(), root, recordName.c_str()) != 0)
    {
        const int error = errno;
        if (fd >= 0)
            close(fd);
        if (file.IsOpened())
            file.Close();
        unlinkat(root, temp.c_str(), 0);
        errno = error;
        return false;
    }
    m_recordFd = fd;
    return true;
}

void pmSaveCommit::RemoveRecord()
{
    if (m_recordFd < 0)
        return;
    const std::string recordName(wxFileNameFromPath(GetRecordName(m_indexFile)).fn_str());
    unlinkat(m_root.GetFd(), recordName.c_str(), 0);
    close(m_recordFd);
    m_recordFd = -1;
}

void pmSaveCommit::SyncHeld()
{
    // One flush for everything written so far, on each file system: every
    // staged file lies in a held folder, the index and the record in the
    // index's own.
    std::vector<unsigned long long> done;
    auto sync = [&](int fd) {
        struct stat st;
        if (fd < 0 || fstat(fd, &st) != 0)
            return;
        for (unsigned long long device : done)
            if (device == st.st_dev)
                return;
        done.push_back(st.st_dev);
        syncfs(fd);
    };
    sync(m_root.GetFd());
    for (const HeldSubfolder& held : m_held)
        sync(held.fd);
}

bool pmSaveCommit::Commit(const wxString& indexTemp, const wxString& backup, bool keepBackup,
                          wxWindow* parent)
{
    // The index alone changes in one step by itself.
    if (m_renames.empty() && m_removals.empty())
        return pmSafelyCopyFile(indexTemp, m_indexFile, backup, keepBackup, parent);
    if (!m_root.IsOpen() || !WriteRecord(indexTemp))
    {
        const int error = m_root.IsOpen() ? errno : ENOENT;
        Abandon();
        errno = error;
        return false;
    }
    SyncHeld();

    // The moment of the save.
    if (!pmSafelyCopyFile(indexTemp, m_indexFile, backup, keepBackup, parent))
    {
        const int error = errno;
        Abandon();
        errno = error;
        return false;
    }
    fsync(m_root.GetFd());

    bool whole = true;
    for (const Rename& rename : m_renames)
    {
        const int dir = m_held[rename.folder].fd;
        struct stat now;
        if (renameat(dir, rename.tempName.c_str(), dir, rename.name.c_str()) == 0)
        {
            if (fstatat(dir, rename.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0)
                m_committed[rename.target] = now;
            continue;
        }
        if (pmCopyFileIntoPlace(rename.temp, rename.target))
        {
            unlinkat(dir, rename.tempName.c_str(), 0);
            continue;
        }
        // The saved index names it: it stays, and the next open puts it in place.
        wxLogError(_("Could not put %s in place; its new content is kept as %s."), rename.target,
                   rename.temp);
        whole = false;
    }
    m_renames.clear();
    for (const Removal& removal : m_removals)
    {
        const int dir = m_held[removal.folder].fd;
        struct stat gone;
        if (fstatat(dir, removal.name.c_str(), &gone, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(gone.st_mode))
            unlinkat(dir, removal.name.c_str(), 0);
    }
    m_removals.clear();
    if (whole)
        RemoveRecord();
    else if (m_recordFd >= 0)
    {
        close(m_recordFd);
        m_recordFd = -1;
    }
    return true;
}

void pmSaveCommit::Abandon()
{
    for (const Rename& rename : m_renames)
        unlinkat(m_held[rename.folder].fd, rename.tempName.c_str(), 0);
    m_renames.clear();
    m_removals.clear();
    RemoveRecord();
}

bool pmSaveCommit::FinishInterrupted(const wxString& indexFile)
{
    const wxString record = GetRecordName(indexFile);
    const int fd = open(record.fn_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat held, named;
    // Another process committing holds the lock; the record it has since
    // replaced or removed is none to act on.
    if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        lstat(record.fn_str(), &named) != 0 || named.st_ino != held.st_ino || named.st_dev != held.st_dev)
    {
        close(fd);
        return false;
    }
    std::string text;
    const bool read = ReadAll(fd, text);

    const wxString folder = wxPathOnly(indexFile);
    const wxString indexName = wxFileNameFromPath(indexFile);
    const qsFolderBounds bounds(folder);
    // Every step is taken in the folder held open, with no link followed.
    const qsHeldFolder root(folder);
    auto name = [&root](const wxString& path) {
        std::string relative;
        return root.RelativeName(path, relative) ? relative : std::string("/");
    };
    auto plain = [&](const wxString& path) {
        struct stat st;
        return root.Stat(name(path), st) && S_ISREG(st.st_mode);
    };
    wxArrayString lines = wxStringTokenize(wxString::FromUTF8(text.data(), text.size()), wxT("\n"),
                                           wxTOKEN_RET_EMPTY_ALL);
    const bool ours = read && lines.GetCount() >= 2 && lines[0] == wxString::FromUTF8(kRecordHeader);
    bool ended = false;
    for (const wxString& line : lines)
        ended = ended || line == wxT("end");
    // A record cut short was never followed by the index's rename.
    const bool complete = ours && ended;

    bool committed = false;
    if (complete && lines[1].StartsWith(wxT("index ")))
    {
        std::string index;
        committed = IsPlainFile(indexFile) && pmReadFileBytes(indexFile, index) &&
                    Utf8(lines[1].Mid(6)) == IndexStamp(index);
    }

    // Every name is checked as a save's own would be: inside the folder with
    // links followed, never the index or its backup, a temporary only of
    // the program's own pattern and only a plain file.
    auto usable = [&](const wxString& name, wxString& path) {
        if (!pmProject::IsSafeRelativeName(name) || name == indexName || name == indexName + wxT(".bak"))
            return false;
        path = pmProject::JoinPath(folder, name);
        return bounds.AllowsWrite(path);
    };
    bool whole = true;
    for (size_t i = 2; ours && i < lines.GetCount(); ++i)
    {
        const wxArrayString fields = wxSplit(lines[i], wxT('\t'), 0);
        wxString temp, target;
        if (fields.GetCount() == 3 && fields[0] == wxT("rename"))
        {
            if (!IsTemporaryOf(fields[1], fields[2]) || !usable(fields[1], temp) || !usable(fields[2], target) ||
                !plain(temp))
                continue;
            if (!committed)
                root.Unlink(name(temp));
            // A file that cannot take its name now keeps its content for
            // the next open, with the record.
            else if (!root.Rename(name(temp), name(target)))
                whole = false;
        }
        else if (fields.GetCount() == 2 && fields[0] == wxT("remove") && committed)
        {
            const wxString leaf = wxFileNameFromPath(fields[1]);
            if (leaf == wxT("macros.db") || leaf == wxT("macros.h") || !usable(fields[1], target))
                continue;
            struct stat st;
            if (root.Stat(name(target), st) && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
                root.Unlink(name(target));
        }
    }
    if (committed && root.IsOpen())
        fsync(root.GetFd());
    if (whole)
        root.Unlink(name(record));
    close(fd);
    return true;
}
