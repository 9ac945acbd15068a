#ifndef QS_UTILS_CORVANTICUTILS_H
#define QS_UTILS_CORVANTICUTILS_H

// The older, maker-prefixed copies of the file and archive functions, with
// the auto-save bookkeeping and duplicate removal that came with them. Each
// operation behaves as its FileUtilities or ArchiveUtilities namesake except
// where a comment says otherwise.

#include "utils/archiveutils.h"
#include "utils/fileutils.h"

#include <wx/arrstr.h>
#include <wx/filename.h>
#include <wx/longlong.h>
#include <wx/string.h>

class wxConfigBase;
class wxFFile;
class wxFile;
class wxFileHistory;
class wxFileOutputStream;
class wxInputStream;
class wxOutputStream;
class wxProgressDialog;
class wxWindow;
class wxZipEntry;
class wxZipInputStream;

class CorvanticFileUtilities
{
public:
    static bool FilesEqual(const wxString& first, const wxString& second);
    static bool RenameOrCopyFile(const wxString& source, const wxString& target);
    static bool CopyFile(const wxString& source, const wxString& target, int flags);
    static bool SplitPath(const wxString& path, wxString* folder, wxString* name,
                          wxString* extension, wxPathFormat format = wxPATH_NATIVE);
    // "TMP", else "TEMP", else "/tmp"; the toolkit is not asked.
    static wxString GetTempDirectory();
    static wxString GetDownloadDirectory();
    static wxString GetDocumentDirectory();
    static bool DirExists(const wxString& path);
    // The per-user data folder, made when it is missing.
    static wxString GetUserAppDataDirectory(const wxString& appName);
    static bool Chmod(const wxString& path, int mode, int flag = 0);
    static int GetFileMode(const wxString& path);
    static bool FindAndChmod(const wxString& folder, const wxString& fileName, int mode,
                             int flag = 0);
    static bool MkDirRecursively(const wxString& path);
    static bool RemoveDirRecursively(const wxString& folder);
    static wxString AppendPaths(const wxString& first, const wxString& second,
                                const wxString& separator = wxT("/"));
    static bool RemoveTrailingSeparator(wxString& path);
    static bool HasExtension(const wxString& path, const wxString& extension);
    static wxString GetExtension(const wxString& path);
    static void EnsureExtension(wxString& path, const wxString& extension);
    static bool StripExtension(wxString& path, const wxString& extensions = wxEmptyString);
    static bool IsReadOnly(const wxString& path);
    static bool IsAbsolutePath(const wxString& path);
    static wxString MakeRelative(const wxString& path, const wxString& base);
    static wxString MakeAbsolute(const wxString& path, const wxString& base);
    static bool ExploreFolder(const wxString& folder);
    static bool DriveExists(const wxString& path);
    static bool GetAvailableDrives(wxArrayString& paths, wxArrayString& names, bool skipRoot);
    static bool GetVolumeFromFilename(const wxString& path, wxString& volume);
    static bool SplitVolume(const wxString& path, wxString& rest, wxString& volume);
    static bool GetFilenameSubstitutingVolume(const wxString& path, wxString& result,
                                              const wxString& newVolume,
                                              const wxString& oldVolume, bool isFile);
    static void FileHistoryLoadWithVolumeSubstitution(wxFileHistory& history,
                                                      wxConfigBase& config,
                                                      const wxString& newVolume,
                                                      const wxString& oldVolume);
    static bool BufferedCopy(wxInputStream& in, wxOutputStream& out, size_t count);
    static bool BufferedCopy(wxInputStream& in, wxOutputStream& out);
    static bool CopyFileToStream(wxOutputStream& out, const wxString& path);
    static bool CopyStreamToFile(wxInputStream& in, const wxString& path, size_t count);
    static bool CopyDir(const wxString& sourceFolder, const wxString& targetFolder,
                        bool skipExisting, const wxString& wildcard, int folderFlags);
    static bool SafelyCopyFile(const wxString& tempFile, const wxString& target,
                               const wxString& backupName, bool keepBackup,
                               wxWindow* parent = nullptr);
    static bool SafelyCreateFileOutputStream(wxFileOutputStream*& stream, const wxString& path,
                                             wxWindow* parent = nullptr,
                                             const wxString& message = wxEmptyString,
                                             const wxString& caption = wxEmptyString);
    static bool SafelyCreateFile(wxFFile*& file, const wxString& path, wxWindow* parent = nullptr,
                                 const wxString& message = wxEmptyString,
                                 const wxString& caption = wxEmptyString);
    static bool SafelyCreateFile(wxFile*& file, const wxString& path, wxWindow* parent = nullptr,
                                 const wxString& message = wxEmptyString,
                                 const wxString& caption = wxEmptyString);
    // Only "charset=" in the first 400 bytes; the value runs to a double
    // quote, blank or ";".
    static wxString FindHtmlEncoding(const wxString& path);
    // Removes the characters that are unsafe in file names; dots and
    // letters above 128 stay, nothing becomes "_".
    static wxString MakeValidFilename(const wxString& name, bool keepSpaces);
    static bool ConvertFileToCData(const wxString& input, const wxString& output, bool constant,
                                   bool appendZero);
    static wxArrayString SplitCommand(const wxString& commandLine);
    static wxString FindInPath(const wxString& fileName);

private:
    CorvanticFileUtilities() = delete;
};

class CorvanticArchiveUtilities
{
public:
    static wxZipEntry* FindEntry(wxZipInputStream& zip, const wxString& name);
    static bool BufferedCopy(wxInputStream& in, wxOutputStream& out, size_t count);
    static bool CopyStreamToFile(wxInputStream& in, const wxString& path, size_t count);
    static bool CopyEntryToFile(wxZipInputStream& zip, const wxString& path, wxZipEntry& entry);
    // Entry names are read in the system's local multibyte encoding.
    static bool UnzipTo(const wxString& zipFile, const wxString& folder,
                        wxProgressDialog* progress);
    static int GetZipEntryCount(const wxString& zipFile);
    static bool GUnzipTo(const wxString& gzipFile, const wxString& outputFile);
    static bool UntarTo(const wxString& tarFile, const wxString& folder,
                        wxProgressDialog* progress);
    static bool CopyTo(const wxString& base, const wxArrayString& files, const wxString& folder,
                       wxProgressDialog* progress);

private:
    CorvanticArchiveUtilities() = delete;
};

// Bookkeeping for auto-saved copies of documents: in a configuration group,
// "AutoSaveN" entries map a document's path to its copy's ("doc|copy").
class CorvanticAutoSave
{
public:
    CorvanticAutoSave();

    static bool RecordAutoSaveInfo(const wxString& group, wxConfigBase& config,
                                   const wxString& documentPath, const wxString& autoSavePath);
    // The key of the entry for the document in the current group, or "".
    static wxString FindEntry(wxConfigBase& config, const wxString& documentPath);
    // /home/u/a.htm gives /home/u/a-autosave.htm.
    static wxString GetAutoSaveFileName(const wxString& documentPath);
    static bool ClearAutoSaveInfo(const wxString& group, wxConfigBase& config,
                                  const wxString& documentPath);
    static bool ClearAllAutoSaveInfo(const wxString& group, wxConfigBase& config);
    static bool GetAutoSaveFilesToRecover(const wxString& group, wxConfigBase& config,
                                          wxArrayString& documentPaths,
                                          wxArrayString& autoSavePaths);

    void RecordLastSaved();
    // Strictly more than minutes since the last recorded save (or since the
    // object was made); never for 0 or fewer minutes.
    bool ShouldAutoSave(long minutes) const;

    wxLongLong GetLastSaved() const { return m_lastSaved; }
    void SetLastSaved(const wxLongLong& seconds) { m_lastSaved = seconds; }

private:
    wxLongLong m_lastSaved;  // local time in seconds
};

class CorvanticDataUtilities
{
public:
    // Sorts the array and removes repeated strings; true when any went.
    static bool Dedupe(wxArrayString& array);

private:
    CorvanticDataUtilities() = delete;
};

#endif
