#ifndef QS_FRAMEWORK_PMRECOVERY_H
#define QS_FRAMEWORK_PMRECOVERY_H

// The recovery copy: the unsaved state of an open project (its structure
// and the content of every document not saved yet), kept in one file in the
// user's data folder while the program runs, so that a run that ends without
// saving (a crash, a power cut, a file that cannot be written) loses nothing.

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

class pmProject;
class wxTimer;

// What one recovery copy holds.
struct pmRecoveryData
{
    // The project index file it belongs to, as an absolute path.
    wxString projectPath;
    // The process of the run that wrote it.
    long processId = 0;
    wxDateTime written;
    // Whether the structure or settings had changed since the last save.
    bool structureChanged = false;
    // The binary project index of that moment.
    std::string index;
    // Files made since the last save and files to go at the next save,
    // relative to the project folder.
    wxArrayString added;
    wxArrayString deleted;
    // Unsaved content by document file name.
    std::map<wxString, std::string> content;
};

// The bytes of a recovery copy; content, when given, stands for the data's
// own (a project's unsaved content, which need not be copied first).
std::string pmEncodeRecovery(const pmRecoveryData& data,
                             const std::map<wxString, std::string>* content = nullptr);

// Reads a recovery copy. With a non-empty projectPath the copy must belong
// to that project. False, with problem saying why in a sentence of its own,
// for anything but a whole copy written by this program for that project.
bool pmDecodeRecovery(const std::string& bytes, const wxString& projectPath, pmRecoveryData& data,
                      wxString& problem);

// pmDecodeRecovery of the file at path, read in one pass into data with no
// second copy of what it holds. Only a regular file of this user's is read,
// never one reached through a link; a copy too large for the memory there is
// is refused like a damaged one. With headerOnly only the project it belongs
// to is read (data.projectPath), and nothing of it is checked further.
bool pmReadRecoveryCopy(const wxString& path, const wxString& projectPath, pmRecoveryData& data,
                        wxString& problem, bool headerOnly = false);

// Whether the file lists of a copy fit the project with that index file, so
// that applying them changes nothing a writer did not change: a file to be
// deleted at the save is one of a document of the saved index that the
// copy's structure no longer has, a file made since the save (deleted when
// the changes are given up) one of a document the copy's structure has and
// the saved index has not, and no name reaches outside the project folder
// (links followed) or names the index, its backup or the macro files. False,
// with problem saying which name and why.
bool pmCheckRecoveryLists(const wxString& projectFile, const pmRecoveryData& data,
                          wxString& problem);

// The folder recovery copies live in: the "quillstack/recovery" folder of
// the user's data folder ($XDG_DATA_HOME, else ~/.local/share).
wxString pmDefaultRecoveryFolder();

// A recovery copy found on disk.
struct pmRecoveryCopy
{
    wxString path;
    pmRecoveryData data;
};

// Keeps the recovery copies of the open projects of this run, and finds
// those that earlier runs left.
class pmRecoveryKeeper
{
public:
    pmRecoveryKeeper();
    ~pmRecoveryKeeper();

    // An empty folder switches recovery copies off (batch runs, most tests).
    void SetFolder(const wxString& folder) { m_folder = folder; }
    const wxString& GetFolder() const { return m_folder; }
    bool IsEnabled() const { return !m_folder.empty(); }

    // Whether the folder may keep copies: a folder of this user's that no one
    // else can write to, not a link (made so, 0700, when create is set and it
    // is missing). Otherwise no copy is written or read there until it is
    // mended, and the writer is told why, once a run.
    bool UseFolder(bool create) const;

    // Starts or stops bringing the copies up to date every interval
    // milliseconds. Starting first removes the temporary files that writes
    // of copies left when their run was killed.
    void Start(int interval);
    void Stop();

    // Removes the temporary files of copies whose writing never ended: this
    // user's regular files named as the writing names them, of runs that
    // are not going. Returns how many went.
    int RemoveLeftTemporaryFiles() const;

    // The copy this run keeps for a project file.
    wxString GetCopyPath(const wxString& projectFile) const;

    // Writes the project's copy through the safe writer; false when it could
    // not be written.
    bool Write(pmProject* project);
    // Writes the copy unless it already holds the project's present state.
    bool WriteIfBehind(pmProject* project);
    // Removes this run's copy of the project and those that ended runs left
    // for it.
    void Remove(pmProject* project);
    void Remove(const wxString& projectFile);
    void Forget(pmProject* project)
    {
        m_written.erase(project);
        m_indexes.erase(project);
    }

    // Copies of the project file left by runs that have ended, newest
    // first, each read whole and its file lists checked against the project.
    // Copies that cannot be used are listed in refused with the reason, and
    // left alone.
    std::vector<pmRecoveryCopy> FindLeftCopies(
        const wxString& projectFile,
        std::vector<std::pair<wxString, wxString>>* refused = nullptr) const;
    // The project files that left copies, for runs that have ended.
    wxArrayString FindProjectsWithLeftCopies() const;

    // The absolute, normal form of a project file name that keys its copies.
    static wxString KeyPath(const wxString& projectFile);

    // Whether a run that wrote a copy is still going (another instance of
    // the program): its copies are neither offered nor removed.
    static bool IsRunning(long processId);

private:
    wxString CopyPrefix(const wxString& projectFile) const;
    // The copies named for the project file, of runs that have ended.
    wxArrayString LeftCopyPaths(const wxString& projectFile) const;

    // The project's index as the last copy held it: made again only when the
    // structure changed, or after a while for changes nothing announced.
    struct IndexCache
    {
        unsigned long structure = 0;
        long long made = 0;
        std::string index;
    };

    wxString m_folder;
    // Whether this run has said that the folder is not used.
    mutable bool m_folderTold = false;
    std::map<pmProject*, unsigned long> m_written;
    std::map<pmProject*, IndexCache> m_indexes;
    wxTimer* m_timer = nullptr;
};

// The state of a project as a recovery copy holds it; without content, its
// unsaved content is left out, and a given index stands for the project's.
pmRecoveryData pmMakeRecoveryData(pmProject* project, bool withContent = true,
                                  const std::string* index = nullptr);

// Names joined for a message, the list cut short after a few.
wxString pmListNames(const wxArrayString& names);

// Lines that tell what a recovery copy brings back, for the offer.
wxString pmDescribeRecovery(const pmRecoveryData& data);

#endif
