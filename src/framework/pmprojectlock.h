#ifndef QS_FRAMEWORK_PMPROJECTLOCK_H
#define QS_FRAMEWORK_PMPROJECTLOCK_H

// One writer per project: the lock an instance holds while a project is open
// for editing, and the stamp of the index file that tells a save whether
// someone else replaced the index since it was opened or last saved here.

#include <wx/string.h>

#include <cstdint>
#include <string>

// Who holds a project, as its lock file tells.
struct pmLockHolder
{
    wxString program;
    long processId = 0;
    wxString host;
    wxString user;

    // "Quillstack (process 4242) of user anna on werk7", or a sentence
    // part saying that the holder did not say who it is.
    wxString Describe() const;
};

enum pmLockResult : int
{
    pmLOCK_TAKEN,           // this object holds it now
    pmLOCK_FREE,            // nobody holds it (only from Probe)
    pmLOCK_HELD_HERE,       // another project object of this process holds it
    pmLOCK_HELD_ELSEWHERE,  // another process holds it
    pmLOCK_UNAVAILABLE      // no lock file can be had (a read-only folder, a folder in its place)
};

// The lock of one project index file: a lock file beside the index, locked
// with flock on an open descriptor, so that it ends with the process and a
// crash leaves no stale lock. The file names the holder.
class pmProjectLock
{
public:
    pmProjectLock() = default;
    ~pmProjectLock() { Release(); }
    pmProjectLock(pmProjectLock&& other) noexcept;
    pmProjectLock& operator=(pmProjectLock&& other) noexcept;
    pmProjectLock(const pmProjectLock&) = delete;
    pmProjectLock& operator=(const pmProjectLock&) = delete;

    // Takes the lock of indexFile, letting go of any lock held before;
    // program names this program in the lock file. holder, when given, is
    // filled for pmLOCK_HELD_ELSEWHERE. The lock file is only ever a plain
    // file of one name: a link in its place, or a file with a second name
    // elsewhere, loses that name (what it leads to is never touched) and a
    // lock file of its own is made. For pmLOCK_UNAVAILABLE problem, when
    // given, says why when something else stands there (a folder, a pipe);
    // it stays empty when the folder merely cannot be written.
    pmLockResult Acquire(const wxString& indexFile, const wxString& program,
                         pmLockHolder* holder = nullptr, wxString* problem = nullptr);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    // Whether this object holds the lock of indexFile.
    bool HoldsFor(const wxString& indexFile) const;

    // Who holds the lock of indexFile, without taking it.
    static pmLockResult Probe(const wxString& indexFile, pmLockHolder* holder = nullptr);
    // The lock file of an index file: hidden, beside it, its folder's links
    // followed so that every name of the folder finds the same lock.
    static wxString LockFileFor(const wxString& indexFile);
    // Whether a file name (without folder) is that of a lock file.
    static bool IsLockFileName(const wxString& name);

private:
    int m_fd = -1;
    std::string m_path;
};

// What an index file on disk was when it was opened or last saved here.
struct pmIndexStamp
{
    bool known = false;
    long long size = 0;
    std::uint64_t hash = 0;

    // Takes the stamp of file; unknown when it is not there or cannot be read.
    void Take(const wxString& file);
    // Whether file now holds something else than it held when the stamp was
    // taken (its size or a hash of its bytes differ). A file that is gone,
    // or a stamp never taken, has nothing to lose.
    bool ChangedOn(const wxString& file) const;
};

#endif
