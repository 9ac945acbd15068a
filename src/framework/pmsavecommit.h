#ifndef QS_FRAMEWORK_PMSAVECOMMIT_H
#define QS_FRAMEWORK_PMSAVECOMMIT_H

// A project save that changes many files as one: each new content is
// written beside its file under a temporary name, the whole set reaches the
// disk with one flush of the file system, the index takes its new form, and
// only then do the files take their names. A save that fails or is killed
// at any step leaves the project as at its last save or as at this one; the
// steps are described where they are taken (pmsavecommit.cpp).

#include "utils/heldfolder.h"

#include <wx/string.h>

#include <sys/stat.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class wxWindow;

// Whether the project's saved index names a file (a full path): such a file
// is never removed on a record's word.
using pmNamedByIndex = std::function<bool(const wxString& path)>;

// What became of a commit record found beside an index.
struct pmRecordOutcome
{
    enum Kind
    {
        NONE,     // there is none
        BUSY,     // another process is committing that save now
        FINISHED, // the save it records was finished or undone
        PARTIAL,  // finished but for files that could not take their names; the record stays
        REFUSED,  // refused whole and set aside: nothing in it was done
        LEFT      // not carried out here: left as it is for an open for editing
    };
    Kind kind = NONE;
    // What the writer is told; empty when there is nothing to tell.
    wxString message;
};

class pmSaveCommit
{
public:
    // The save of the index file indexFile; every file it changes lies in
    // the index's folder or below it.
    explicit pmSaveCommit(const wxString& indexFile);
    // What was staged and not committed goes again.
    ~pmSaveCommit();
    pmSaveCommit(const pmSaveCommit&) = delete;
    pmSaveCommit& operator=(const pmSaveCommit&) = delete;

    // Writes target's next content under a temporary name beside it;
    // target itself is not touched. False, errno set, when that failed or
    // when something other than a file stands in target's place (a folder,
    // a device), which the new content could not replace. Target's folder
    // is reached from the index's folder held open without following any
    // link (a link on the way: ELOOP) and stays open until the commit, so
    // the file takes its name in the folder its temporary was made in,
    // whatever is renamed meanwhile.
    bool Stage(const wxString& target, const char* data, size_t length);
    // target (a file the saved index names no more) goes when the save
    // commits; its folder is held as for Stage. False, errno set, when it
    // cannot be reached that way.
    bool StageRemoval(const wxString& target);
    // target, where Look just found nothing, is made at the commit in its
    // place: exclusively, so a file another program puts there meanwhile is
    // never replaced (the commit then fails, see GetAppeared), and whole or
    // not at all. Its folder is held as for Stage; nothing else is looked
    // at now. data stays the caller's and must not change until the commit
    // ends. False, errno set, when the folder cannot be reached.
    bool StageNew(const wxString& target, const char* data, size_t length);
    size_t GetStagedCount() const { return m_renames.size(); }
    // How a record that an earlier save left is dealt with when this save
    // finds one (see FinishInterrupted); by default it is left, and this
    // save does not commit.
    void SetRecordHandling(bool carryOut, const pmNamedByIndex& named)
    {
        m_carryOut = carryOut;
        m_named = named;
    }
    // What is at target now (a link as the link), looked at in its folder
    // held as for Stage; false, errno set, when nothing is there or it
    // cannot be reached.
    bool Look(const wxString& target, struct stat& st);
    // Whether the regular file target, looked at in its held folder, is
    // marked read-only: no write bit, or no write permission here.
    bool IsReadOnly(const wxString& target);
    // The same for the file whose status Look gave as st just before.
    bool IsReadOnly(const wxString& target, const struct stat& st);
    // The status of target right after the commit gave it its staged
    // content; false when it did not.
    bool GetCommitted(const wxString& target, struct stat& st) const;

    // Puts the index written whole to indexTemp in place (its previous form
    // kept as backup when keepBackup), then every staged file. False when
    // the index could not be put in place: then nothing changed and the
    // staged files are gone. After the index is in place the save stands;
    // a file that then cannot take its name stays under its temporary name
    // and is put in place when the project is next opened.
    bool Commit(const wxString& indexTemp, const wxString& backup, bool keepBackup,
                wxWindow* parent = nullptr);
    // Removes every staged file, and every file StageNew made.
    void Abandon();
    // After a failed commit: the file it failed at (empty when the index
    // itself failed), and the targets of StageNew where another program
    // made a file first, left as they are.
    const wxString& GetFailedTarget() const { return m_failedTarget; }
    const std::vector<wxString>& GetAppeared() const { return m_appeared; }

    // The record of a commit in progress beside the index.
    static wxString GetRecordName(const wxString& indexFile);
    // Run when a project opens and before it is saved: a save of indexFile
    // that was cut short is finished when its index was put in place, else
    // its temporary files are removed. Only with carryOut (the project is
    // open for editing here, under its lock); otherwise a record is left as
    // it is and said. The record is read like any outside input: only a
    // plain file of bounded size, names made canonical, nothing the index
    // names removed, nothing but the save's own temporaries (of the size and
    // content the record gives) renamed. A record that fails any check is
    // refused whole and set aside under a name of its own.
    static pmRecordOutcome FinishInterrupted(const wxString& indexFile, bool carryOut,
                                             const pmNamedByIndex& named);
    // Whether a record of an unfinished save, or one set aside as refused,
    // lies beside indexFile: the temporary files it names are not leftovers.
    static bool HasRecord(const wxString& indexFile);
    // Whether new files may be written unnamed and then given their name
    // where the file system allows; with false the temporary name and a
    // rename that never replaces serve everywhere (for their tests).
    static void SetUnnamedFiles(bool use);

private:
    // A staged file: its final path, and its folder (an index into m_held)
    // with its two names there; once committed, its status right after.
    // A file StageNew made has no temporary name, and its bytes are the
    // caller's until it is made.
    struct Rename
    {
        wxString target;
        unsigned long long size = 0;
        std::string hash;
        size_t folder = 0;
        std::string tempName;
        std::string name;
        bool committed = false;
        struct stat status = {};
        const char* data = nullptr;
        bool create = false;
    };
    struct Removal
    {
        wxString target;
        size_t folder = 0;
        std::string name;
    };
    // A folder held to the commit. Where a save looks at many of its files,
    // what is in it is read once instead of looked up name by name.
    struct HeldSubfolder
    {
        std::string name;
        int fd = -1;
        size_t looks = 0;
        size_t entries = 0; // about how many, by the folder's size
        std::shared_ptr<std::unordered_set<std::string>> listed;
    };
    bool WriteRecord(const wxString& indexTemp);
    void RemoveRecord();
    // The folder of target, held open, and target's name in it; false,
    // errno set, when target lies outside the index's folder or a link
    // stands on the way.
    bool Place(const wxString& target, size_t& folder, std::string& name);
    // The full path of a staged file's temporary.
    static wxString TempPath(const Rename& rename);
    void SyncHeld();
    // The names in the folder open at fd; null when it cannot be read whole.
    static std::shared_ptr<std::unordered_set<std::string>> ListFolder(int fd);
    // Makes every file StageNew named, on several threads; false, errno
    // set, when one could not be made (those made then go again).
    bool MakeNew();
    void RemoveMade();

    wxString m_indexFile;
    wxString m_folder;
    // Every path below the index's folder is written through it held open.
    qsWriteRoot m_writeRoot;
    qsHeldFolder m_root;
    std::vector<HeldSubfolder> m_held;
    std::map<std::string, size_t> m_heldByName;
    // The target Place found last: a file is looked at, checked and staged
    // in turn.
    wxString m_placed;
    size_t m_placedFolder = 0;
    std::string m_placedName;
    std::deque<Rename> m_renames;
    std::vector<Removal> m_removals;
    // The renames once committed, in the order staged; GetCommitted looks on
    // from where it found the last one, as its callers ask in that order.
    std::deque<Rename> m_done;
    mutable size_t m_doneNext = 0;
    wxString m_failedTarget;
    std::vector<wxString> m_appeared;
    int m_recordFd = -1;
    bool m_carryOut = false;
    pmNamedByIndex m_named;
};

// What stands at a name whose status gave mode, for a message: "a folder",
// "a named pipe (FIFO)", "a device" …
wxString pmDescribeFileKind(unsigned int mode);

// A hash of bytes for the commit record: it tells whether the index on disk
// is the one a record was written for.
std::string pmContentHash(const std::string& bytes);

#endif
