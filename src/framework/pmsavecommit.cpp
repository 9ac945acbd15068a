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

void SyncFolder(const wxString& folder, bool wholeFileSystem)
{
    const int fd = open(folder.fn_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    if (wholeFileSystem)
        syncfs(fd);
    else
        fsync(fd);
    close(fd);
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

// FNV-1a, 64 bits: enough to tell one index from another, not a seal.
const unsigned long long kHashStart = 14695981039346656037ULL;

void AddToHash(unsigned long long& hash, const char* data, size_t length)
{
    for (size_t i = 0; i < length; i++)
    {
        hash ^= static_cast<unsigned char>(data[i]);
        hash *= 1099511628211ULL;
    }
}

std::string HashText(unsigned long long hash)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", hash);
    return text;
}

// The size and hash of a plain file's bytes as the record holds them, read
// in pieces: the index of a big project is tens of megabytes.
bool IndexStamp(const wxString& path, std::string& stamp)
{
    const int fd = open(path.fn_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    unsigned long long hash = kHashStart;
    unsigned long long size = 0;
    char buffer[65536];
    while (ok)
    {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            ok = n == 0;
            break;
        }
        AddToHash(hash, buffer, size_t(n));
        size += static_cast<unsigned long long>(n);
    }
    close(fd);
    if (ok)
        stamp = std::to_string(size) + " " + HashText(hash);
    return ok;
}
} // namespace

std::string pmContentHash(const std::string& bytes)
{
    unsigned long long hash = kHashStart;
    AddToHash(hash, bytes.data(), bytes.size());
    return HashText(hash);
}

pmSaveCommit::pmSaveCommit(const wxString& indexFile)
    : m_indexFile(indexFile), m_folder(wxPathOnly(indexFile))
{
}

pmSaveCommit::~pmSaveCommit()
{
    Abandon();
}

wxString pmSaveCommit::GetRecordName(const wxString& indexFile)
{
    return indexFile + wxT(".commit");
}

bool pmSaveCommit::Stage(const wxString& target, const char* data, size_t length)
{
    // A folder, pipe or device in the file's place would refuse the rename
    // only after the index is in place: it is refused now.
    struct stat st;
    const bool there = lstat(target.fn_str(), &st) == 0;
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
        const int fd = open(target.fn_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0 && errno == EPERM)
            return false;
        if (fd >= 0)
            close(fd);
    }
    wxFile file;
    const wxString temp = pmCreateTempFileBeside(target, file);
    if (temp.empty())
        return false;
    struct stat made;
    const bool known = fstat(file.fd(), &made) == 0;
    if (!pmWriteAllAndClose(file, data, length, false))
    {
        const int error = errno;
        unlink(temp.fn_str());
        errno = error;
        return false;
    }
    m_renames.push_back({temp, target});
    if (known)
    {
        bool seen = false;
        for (unsigned long long device : m_devices)
            seen = seen || device == made.st_dev;
        if (!seen)
            m_devices.push_back(made.st_dev);
    }
    return true;
}

void pmSaveCommit::StageRemoval(const wxString& target)
{
    m_removals.push_back(target);
}

bool pmSaveCommit::WriteRecord(const wxString& indexTemp)
{
    const wxString record = GetRecordName(m_indexFile);
    // A record left by a save cut short is dealt with first; one another
    // process is committing now means two saves at once, and this one stops.
    struct stat st;
    if (lstat(record.fn_str(), &st) == 0 && !FinishInterrupted(m_indexFile) && lstat(record.fn_str(), &st) == 0 &&
        S_ISREG(st.st_mode))
    {
        errno = EBUSY;
        return false;
    }
    std::string stamp;
    if (!IndexStamp(indexTemp, stamp))
        return false;
    std::string text = std::string(kRecordHeader) + "\nindex " + stamp + "\n";
    for (const Rename& rename : m_renames)
    {
        const wxString temp = RelativeTo(m_folder, rename.temp);
        const wxString target = RelativeTo(m_folder, rename.target);
        if (!temp.empty() && !target.empty())
            text += "rename\t" + Utf8(temp) + "\t" + Utf8(target) + "\n";
    }
    for (const wxString& removal : m_removals)
    {
        const wxString target = RelativeTo(m_folder, removal);
        if (!target.empty())
            text += "remove\t" + Utf8(target) + "\n";
    }
    text += "end\n";

    // Made under a temporary name and locked before it takes its own, so
    // whoever opens the record finds it locked until this commit ends.
    wxFile file;
    const wxString temp = pmCreateTempFileBeside(record, file);
    if (temp.empty())
        return false;
    const int fd = dup(file.fd());
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        !pmWriteAllAndClose(file, text.data(), text.size(), false) ||
        rename(temp.fn_str(), record.fn_str()) != 0)
    {
        const int error = errno;
        if (fd >= 0)
            close(fd);
        if (file.IsOpened())
            file.Close();
        unlink(temp.fn_str());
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
    unlink(GetRecordName(m_indexFile).fn_str());
    close(m_recordFd);
    m_recordFd = -1;
}

bool pmSaveCommit::Commit(const wxString& indexTemp, const wxString& backup, bool keepBackup,
                          wxWindow* parent)
{
    // The index alone changes in one step by itself.
    if (m_renames.empty() && m_removals.empty())
        return pmSafelyCopyFile(indexTemp, m_indexFile, backup, keepBackup, parent);
    if (!WriteRecord(indexTemp))
    {
        const int error = errno;
        Abandon();
        errno = error;
        return false;
    }
    // One flush for everything written so far, on each file system.
    struct stat st;
    if (stat(m_folder.fn_str(), &st) == 0)
    {
        bool seen = false;
        for (unsigned long long device : m_devices)
            seen = seen || device == st.st_dev;
        if (!seen)
            m_devices.push_back(st.st_dev);
    }
    for (unsigned long long device : m_devices)
    {
        wxString folder = m_folder;
        for (const Rename& rename : m_renames)
        {
            struct stat there;
            if (stat(rename.temp.fn_str(), &there) == 0 && there.st_dev == device)
            {
                folder = wxPathOnly(rename.temp);
                break;
            }
        }
        SyncFolder(folder, true);
    }

    // The moment of the save.
    if (!pmSafelyCopyFile(indexTemp, m_indexFile, backup, keepBackup, parent))
    {
        const int error = errno;
        Abandon();
        errno = error;
        return false;
    }
    SyncFolder(m_folder, false);

    bool whole = true;
    for (const Rename& rename : m_renames)
    {
        if (std::rename(rename.temp.fn_str(), rename.target.fn_str()) == 0)
            continue;
        if (pmCopyFileIntoPlace(rename.temp, rename.target))
        {
            unlink(rename.temp.fn_str());
            continue;
        }
        // The saved index names it: it stays, and the next open puts it in place.
        wxLogError(_("Could not put %s in place; its new content is kept as %s."), rename.target,
                   rename.temp);
        whole = false;
    }
    m_renames.clear();
    for (const wxString& removal : m_removals)
    {
        struct stat gone;
        if (lstat(removal.fn_str(), &gone) == 0 && !S_ISDIR(gone.st_mode))
            unlink(removal.fn_str());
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
        unlink(rename.temp.fn_str());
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
        std::string stamp;
        committed = IsPlainFile(indexFile) && IndexStamp(indexFile, stamp) && Utf8(lines[1].Mid(6)) == stamp;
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
                !IsPlainFile(temp))
                continue;
            if (!committed)
                unlink(temp.fn_str());
            // A file that cannot take its name now keeps its content for
            // the next open, with the record.
            else if (std::rename(temp.fn_str(), target.fn_str()) != 0)
                whole = false;
        }
        else if (fields.GetCount() == 2 && fields[0] == wxT("remove") && committed)
        {
            const wxString leaf = wxFileNameFromPath(fields[1]);
            if (leaf == wxT("macros.db") || leaf == wxT("macros.h") || !usable(fields[1], target))
                continue;
            struct stat st;
            if (lstat(target.fn_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
                unlink(target.fn_str());
        }
    }
    if (committed)
        SyncFolder(folder, false);
    if (whole)
        unlink(record.fn_str());
    close(fd);
    return true;
}
