#ifndef QS_UTILS_HELDFOLDER_H
#define QS_UTILS_HELDFOLDER_H

// Writing beneath a folder held open. The folder is opened once; every file
// below it is then written, renamed, removed or made relative to that open
// folder, and no link on the way is followed, nor a ".." that leads up: a
// folder below that another program swaps for a link to elsewhere between a
// check and a write can never carry the write out of the held folder. Where
// the kernel resolves names beneath a folder itself (openat2), it does;
// elsewhere each step is an openat with O_NOFOLLOW from the folder before.
//
// Names below a held folder are relative ("sub/page.htd"), in the file
// system's bytes. Full paths reach the held folder through the write roots
// below: while a project is open, or saved, its folder is one, and the safe
// save functions write every file below it through a held folder.

#include <wx/string.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

class qsHeldFolder
{
public:
    qsHeldFolder() = default;
    explicit qsHeldFolder(const wxString& folder) { Open(folder); }
    ~qsHeldFolder() { Close(); }
    qsHeldFolder(const qsHeldFolder&) = delete;
    qsHeldFolder& operator=(const qsHeldFolder&) = delete;
    qsHeldFolder(qsHeldFolder&& other) noexcept;
    qsHeldFolder& operator=(qsHeldFolder&& other) noexcept;

    // Holds folder, reached by its path as it stands (links on the way to
    // it are the writer's own); false, errno set, when it cannot be opened.
    bool Open(const wxString& folder);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    int GetFd() const { return m_fd; }
    const wxString& GetPath() const { return m_path; }

    // path's name below the folder, by name alone ("." parts and doubled
    // slashes dropped); false for a path that does not lie below it, or
    // that climbs with "..".
    bool RelativeName(const wxString& path, std::string& name) const;

    // Each of these resolves name below the folder with no link followed:
    // a link anywhere on the way fails with ELOOP, a ".." or an absolute
    // name with EXDEV. Failures answer -1 or false with errno set.

    // A new descriptor of the folder name names ("" for the held folder).
    int OpenFolder(const std::string& name) const;
    // A new descriptor of the folder that holds name, and name's last part.
    int OpenParent(const std::string& name, std::string& leaf) const;
    // OpenParent, where name lies right in the folder handing over the held
    // descriptor itself, which leaves this closed.
    int TakeParent(const std::string& name, std::string& leaf);
    // Opens the file name; the file itself is never a link followed either.
    int OpenFile(const std::string& name, int flags, mode_t mode = 0) const;
    // What is at name, a link as the link.
    bool Stat(const std::string& name, struct stat& st) const;
    // Renames within the folder; a link at to is replaced, not followed.
    bool Rename(const std::string& from, const std::string& to) const;
    // Removes the file (or link) name; never a folder.
    bool Unlink(const std::string& name) const;
    // Makes the folder name and the folders it lies in, as far as missing.
    bool MakeFolders(const std::string& name, mode_t mode = 0777) const;

    // Whether the kernel resolves names beneath a folder itself; with false
    // the step-by-step way is taken even where it could (for its tests).
    static bool KernelResolves();
    static void SetKernelResolution(bool use);

private:
    int m_fd = -1;
    wxString m_path;
    std::string m_prefix;   // the folder's path, made plain, with a final "/"
};

// While one of these lives, the folder given is a write root: the files
// below it are written, renamed and removed through a held folder (see
// qsOpenPlace). A project's folder is one while the project is open, and
// the folder a save writes to while it writes.
class qsWriteRoot
{
public:
    qsWriteRoot() = default;
    explicit qsWriteRoot(const wxString& folder) { Set(folder); }
    ~qsWriteRoot() { Set(wxString()); }
    qsWriteRoot(const qsWriteRoot&) = delete;
    qsWriteRoot& operator=(const qsWriteRoot&) = delete;

    // Makes folder the root instead of the one before; empty for none.
    void Set(const wxString& folder);
    const wxString& GetFolder() const { return m_folder; }

private:
    wxString m_folder;
};

// When path lies below a write root: holds the root in held and gives
// path's name below it, true. False for a path below none (or when the
// root cannot be opened, errno then set and held closed).
bool qsFindWriteRoot(const wxString& path, qsHeldFolder& held, std::string& name);

// A file's place for the steps of one write: its folder open and its name
// in that folder. Below a write root the folder is reached through the
// held root with no link followed; elsewhere by its path as it stands.
class qsFilePlace
{
public:
    qsFilePlace() = default;
    ~qsFilePlace() { Close(); }
    qsFilePlace(const qsFilePlace&) = delete;
    qsFilePlace& operator=(const qsFilePlace&) = delete;
    qsFilePlace(qsFilePlace&& other) noexcept;
    qsFilePlace& operator=(qsFilePlace&& other) noexcept;

    // For the file path; false, errno set, when its folder cannot be opened
    // (ELOOP: a link stands on the way below a write root).
    bool Open(const wxString& path);
    // For the file name below a held folder.
    bool Open(const qsHeldFolder& held, const std::string& name, const wxString& path);
    // For the folder path itself: GetDir is the folder, GetName empty.
    bool OpenFolder(const wxString& path);
    void Close();

    bool IsOpen() const { return m_dir >= 0; }
    int GetDir() const { return m_dir; }
    const char* GetName() const { return m_leaf.c_str(); }
    const std::string& GetLeaf() const { return m_leaf; }
    const wxString& GetPath() const { return m_path; }
    // Whether the place lies below a write root.
    bool IsHeld() const { return m_held; }

private:
    int m_dir = -1;
    std::string m_leaf;
    wxString m_path;
    bool m_held = false;
};

// The single steps on full paths: below a write root relative to it with no
// link followed, elsewhere as the path stands. errno is set on failure.
bool qsRemoveFile(const wxString& path);
bool qsRenameFile(const wxString& from, const wxString& to);
bool qsMakeFolders(const wxString& path, mode_t mode = 0777);
// lstat: what is at path, a link as the link; below a write root a link on
// the way fails (ELOOP).
bool qsStatFile(const wxString& path, struct stat& st);
// Writes all of data to fd, again where a write was interrupted or took
// part of it; false with errno set (ENOSPC where a write took nothing).
bool qsWriteAll(int fd, const char* data, size_t length);

#endif
