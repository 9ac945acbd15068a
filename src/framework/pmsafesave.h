#ifndef QS_FRAMEWORK_PMSAFESAVE_H
#define QS_FRAMEWORK_PMSAFESAVE_H

// Safe saving: a file that matters is written to a temporary file first and
// only then put in place of the real one, so a failed save never costs the
// previous content. Each write's steps are taken in the file's folder held
// open; below a project's folder (a write root, see utils/heldfolder.h) that
// folder is reached without following any link, so a link on the way fails
// the write (ELOOP) instead of carrying it elsewhere.
//
// A writer's sequence:
//   1. make the temporary file beside the destination with
//      pmSafelyCreateTempOutputStream or pmSafelyCreateTempFile (the user may
//      retry when it cannot be made);
//   2. write everything, then close it with pmSafelyCloseFileOutputStream /
//      pmSafelyCloseFile, which tell whether every write and the close worked;
//   3. only then call pmSafelyCopyFile to replace the destination.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <sys/stat.h>

#include <functional>
#include <string>

class wxFFile;
class wxFile;
class wxFileOutputStream;
class wxWindow;

// Why a write ended with the system error error, in the writer's words
// ("a folder is in its place", "permission denied", "the disk is full").
wxString pmDescribeWriteError(int error);
// The same for a read ("a folder is in its place", "permission denied").
wxString pmDescribeReadError(int error);

// Creates an empty file with a unique name, starting with prefix, in the
// system's temporary folder and returns its path (empty on failure). The file
// gets likeFile's permission bits, or 0666 less the creation mask when likeFile
// is empty or has no status, so that renaming it over likeFile keeps them.
wxString pmCreateTempFileName(const wxString& prefix, const wxString& likeFile);

// Makes a new, empty file in target's folder to receive target's next content
// and opens it for writing in file. Its name is target's with ".tmp-" and six
// random letters and digits appended; it is created with O_EXCL and
// O_NOFOLLOW, so no file or link already there (a document's file, a link to
// somewhere else) is ever opened or truncated. It takes target's permission
// bits when target is a regular file, else 0666 less the creation mask.
// Returns its path; empty, with errno set, when it cannot be made.
wxString pmCreateTempFileBeside(const wxString& target, wxFile& file);
// The same for the file name in a folder held open (a descriptor): the new
// file's name in that folder in tempName. False, errno set, when none could
// be made.
bool pmCreateTempFileIn(int folder, const std::string& name, std::string& tempName, wxFile& file);
// The same where the status of what stands at name was just looked at:
// target, null for nothing (only its mode is read).
bool pmCreateTempFileIn(int folder, const std::string& name, const struct stat* target, std::string& tempName,
                        wxFile& file);

// pmCreateTempFileBeside with the retry question of the opening functions
// below (formatted with target). On success tempName holds the new file's
// path and the caller owns the new object: a checked stream (see
// pmSafelyCloseFileOutputStream) or a wxFile.
bool pmSafelyCreateTempOutputStream(wxFileOutputStream** stream, wxString& tempName,
                                    const wxString& target, wxWindow* parent = nullptr,
                                    const wxString& message = wxEmptyString,
                                    const wxString& caption = wxEmptyString);
bool pmSafelyCreateTempFile(wxFile** file, wxString& tempName, const wxString& target,
                            wxWindow* parent = nullptr, const wxString& message = wxEmptyString,
                            const wxString& caption = wxEmptyString);

// Writes all length bytes to the open file and closes it, once; with sync the
// data reaches the disk first. False, errno set, when any of it failed; the
// file is closed either way.
bool pmWriteAllAndClose(wxFile& file, const char* data, size_t length, bool sync);

// How pmWriteFileThroughTemp ended.
enum pmWriteResult
{
    pmWRITE_DONE,
    pmWRITE_NOT_CREATED, // the temporary file could not be made; nothing changed
    pmWRITE_FAILED       // writing or replacing failed; target is as it was
};

// Writes length bytes to target through a temporary file beside it and
// pmSafelyCopyFile, so target changes in one step or not at all, and a link
// standing in target's place is replaced rather than written through. With
// askToRetry the user may try again when the temporary file cannot be made.
// No temporary file stays behind; after a failure errno tells why.
pmWriteResult pmWriteFileThroughTemp(const wxString& target, const char* data, size_t length,
                                     bool askToRetry, wxWindow* parent = nullptr,
                                     const wxString& message = wxEmptyString,
                                     const wxString& caption = wxEmptyString);

// pmWriteFileThroughTemp without a question and without forcing the data to
// the disk first, for files the program makes again from their sources
// whenever asked (page outputs): thousands of them are written in one run,
// and waiting for the disk on each would cost more than making them.
// With keptAs, the file or link target was stays under a new name beside
// it, given back in keptAs (empty when there was none), so that it can be
// put back; after a failure target is as it was and keptAs empty.
// foundMissing: the caller found nothing at target just before, so it is not
// looked at again (what appears there meanwhile is still never written over
// unseen).
pmWriteResult pmWriteGeneratedFile(const wxString& target, const char* data, size_t length,
                                   wxString* keptAs = nullptr, bool foundMissing = false);

// Keeps the content of the plain file path under a new name beside it, one
// a leftover temporary file would have; empty when that cannot be done.
wxString pmKeepCopyBeside(const wxString& path);

// While one of these lives, files written or put in place safely are not
// forced to the disk one by one: each file system they went to is synced
// once when the last one ends. For work that makes many new files in one go
// (an import), where a wait for the disk per file would cost more than the
// work itself.
class pmSyncLater
{
public:
    pmSyncLater();
    ~pmSyncLater();
    pmSyncLater(const pmSyncLater&) = delete;
    pmSyncLater& operator=(const pmSyncLater&) = delete;

    // The work was given up and what it wrote removed: when the last one
    // ends nothing is synced (a sync of a busy disk can take many seconds,
    // for files that are gone).
    void GiveUp() { m_givenUp = true; }

private:
    bool m_givenUp = false;
};

// Open fileName for writing (created or truncated). When it cannot be opened
// the user is asked whether to try again; false (with a null out-parameter)
// when the user gives up. On success the caller owns the new object. An empty
// message or caption selects the default texts; a message holds one "%s" for
// the file name.
bool pmSafelyCreateFileOutputStream(wxFileOutputStream** stream, const wxString& fileName,
                                    wxWindow* parent = nullptr,
                                    const wxString& message = wxEmptyString,
                                    const wxString& caption = wxEmptyString);
bool pmSafelyCreateFile(wxFile** file, const wxString& fileName, wxWindow* parent = nullptr,
                        const wxString& message = wxEmptyString,
                        const wxString& caption = wxEmptyString);
bool pmSafelyCreateFile(wxFFile** file, const wxString& fileName, wxWindow* parent = nullptr,
                        const wxString& message = wxEmptyString,
                        const wxString& caption = wxEmptyString);

// Close and delete what the opening functions made and set the pointer to
// null. True only when every write and the close succeeded: a full disk or a
// short write makes it false, and the caller must then not replace the
// destination. The stream made by pmSafelyCreateFileOutputStream records
// short and failed writes itself; wxFile users check each Write's count too.
// Streams layered on top (buffered, data) must be flushed and deleted first.
bool pmSafelyCloseFileOutputStream(wxFileOutputStream** stream);
bool pmSafelyCloseFile(wxFile** file);
bool pmSafelyCloseFile(wxFFile** file);

// Replaces destFile by the completely written tempFile; with keepBackup the
// previous destFile is kept as backupFile. The destination is never removed
// first: the backup is a hard link or a copy, and the new content arrives by
// renaming over the destination, or, across file systems, by copying next to
// it and renaming that. An existing backupFile is removed whatever keepBackup
// says. True when destFile now holds the new content; false when the user gave
// up after a failed copy, in which case destFile is as it was and tempFile
// still holds the new content. Only a regular file (not a link, a folder or a
// pipe) ever becomes destFile.
bool pmSafelyCopyFile(const wxString& tempFile, const wxString& destFile,
                      const wxString& backupFile, bool keepBackup, wxWindow* parent = nullptr);

// Copies the regular file source to destFile through a temporary file beside
// destFile, so destFile changes in one step or not at all and a link in its
// place is replaced; the copy takes source's permission bits. False when
// source is no regular file or any step fails.
bool pmCopyFileIntoPlace(const wxString& source, const wxString& destFile);

// pmSafelyCopyFile without a backup and without the question: for files
// filled by someone else (a program writing to the name it was given). False,
// with errno set and tempFile left, when tempFile could not take destFile's
// place.
bool pmReplaceFile(const wxString& tempFile, const wxString& destFile, bool sync = true);

// Tells other instances of the program that this one holds a project whose
// index lies in a folder: a shared lock on the folder while held. The holds of
// one process share one lock per folder.
class pmFolderHold
{
public:
    pmFolderHold() = default;
    ~pmFolderHold() { Release(); }
    pmFolderHold(const pmFolderHold&) = delete;
    pmFolderHold& operator=(const pmFolderHold&) = delete;

    // Holds folder instead of the one held before; false when it could not
    // be held.
    bool Hold(const wxString& folder);
    void Release();

private:
    std::string m_key;
};

// Removes the temporary files that saves of target which never ended (the
// program was killed) left beside it: target's name with ".tmp-" and six
// letters or digits, regular files only. Nothing is removed while another
// instance of the program holds target's folder (see pmFolderHold), since one
// of them may be its save in progress. Returns how many were removed.
int pmRemoveLeftoverTemps(const wxString& target);

// The same for many files at once: each of folders is read once, and a
// leftover goes when ours(folder, name) says the name it was made for
// (base; "*" for the program's short form) is one of the caller's. The
// lock is taken on lockFolder.
int pmRemoveLeftoverTempsIn(const wxString& lockFolder, const wxArrayString& folders,
                            const std::function<bool(const wxString& folder, const wxString& base)>& ours);

#endif
