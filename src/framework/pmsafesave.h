#ifndef QS_FRAMEWORK_PMSAFESAVE_H
#define QS_FRAMEWORK_PMSAFESAVE_H

// Safe saving: a file that matters is written to a temporary file first and
// only then put in place of the real one, so a failed save never costs the
// previous content.
//
// A writer's sequence:
//   1. open the temporary file with pmSafelyCreateFileOutputStream or
//      pmSafelyCreateFile (the user may retry when it cannot be opened);
//   2. write everything, then close it with pmSafelyCloseFileOutputStream /
//      pmSafelyCloseFile, which tell whether every write and the close worked;
//   3. only then call pmSafelyCopyFile to replace the destination.

#include <wx/string.h>

class wxFFile;
class wxFile;
class wxFileOutputStream;
class wxWindow;

// Creates an empty file with a unique name, starting with prefix, in the
// system's temporary folder and returns its path (empty on failure). The file
// gets likeFile's permission bits, or 0666 less the creation mask when likeFile
// is empty or has no status, so that renaming it over likeFile keeps them.
wxString pmCreateTempFileName(const wxString& prefix, const wxString& likeFile);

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
// still holds the new content.
bool pmSafelyCopyFile(const wxString& tempFile, const wxString& destFile,
                      const wxString& backupFile, bool keepBackup, wxWindow* parent = nullptr);

#endif
