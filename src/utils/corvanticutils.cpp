/*
 * Gives callers of the older class names the current file and archive operations by passing most
 * calls straight on to FileUtilities and ArchiveUtilities. A few operations have their own rules
 * here: the temp folder, the charset search, the cleaning of file names and the encoding of zip
 * entry names. The auto-save part works on a group of the caller's wxConfigBase: each static call
 * enters the group through a guard, scans its "document|copy" values and leaves again. Only the
 * time of the last save lives in an object, and recording a copy in the configuration does not
 * move it.
 */
#include "utils/corvanticutils.h"

#include <wx/confbase.h>
#include <wx/ffile.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/utils.h>

#include <cstring>

// ---- CorvanticFileUtilities: the operations that behave as the namesakes' ----

bool CorvanticFileUtilities::FilesEqual(const wxString& first, const wxString& second)
{
    // The class prefix is needed: an unqualified call would find this method first and recurse
    // without end. The same holds for the other forwarders that share their target's name.
    return FileUtilities::FilesEqual(first, second);
}

bool CorvanticFileUtilities::RenameOrCopyFile(const wxString& source, const wxString& target)
{
    return FileUtilities::RenameOrCopyFile(source, target);
}

bool CorvanticFileUtilities::CopyFile(const wxString& source, const wxString& target, int flags)
{
    return FileUtilities::CopyFile(source, target, flags);
}

bool CorvanticFileUtilities::SplitPath(const wxString& path, wxString* folder, wxString* name,
                                       wxString* extension, wxPathFormat format)
{
    return FileUtilities::SplitPath(path, folder, name, extension, format);
}

wxString CorvanticFileUtilities::GetDownloadDirectory()
{
    return FileUtilities::GetDownloadDirectory();
}

wxString CorvanticFileUtilities::GetDocumentDirectory()
{
    return FileUtilities::GetDocumentDirectory();
}

bool CorvanticFileUtilities::DirExists(const wxString& path)
{
    return FileUtilities::DirExists(path);
}

bool CorvanticFileUtilities::Chmod(const wxString& path, int mode, int flag)
{
    return FileUtilities::Chmod(path, mode, flag);
}

int CorvanticFileUtilities::GetFileMode(const wxString& path)
{
    return FileUtilities::GetFileMode(path);
}

bool CorvanticFileUtilities::FindAndChmod(const wxString& folder, const wxString& fileName,
                                          int mode, int flag)
{
    return FileUtilities::FindAndChmod(folder, fileName, mode, flag);
}

bool CorvanticFileUtilities::MkDirRecursively(const wxString& path)
{
    return FileUtilities::MkDirRecursively(path);
}

bool CorvanticFileUtilities::RemoveDirRecursively(const wxString& folder)
{
    return FileUtilities::RemoveDirRecursively(folder);
}

wxString CorvanticFileUtilities::AppendPaths(const wxString& first, const wxString& second,
                                             const wxString& separator)
{
    // The separator is handed over explicitly, so a call that leaves it out gets the "/" declared
    // as default in this class, whatever default FileUtilities may have.
    return FileUtilities::AppendPaths(first, second, separator);
}

bool CorvanticFileUtilities::RemoveTrailingSeparator(wxString& path)
{
    return FileUtilities::RemoveTrailingSeparator(path);
}

bool CorvanticFileUtilities::HasExtension(const wxString& path, const wxString& extension)
{
    return FileUtilities::HasExtension(path, extension);
}

wxString CorvanticFileUtilities::GetExtension(const wxString& path)
{
    return FileUtilities::GetExtension(path);
}

void CorvanticFileUtilities::EnsureExtension(wxString& path, const wxString& extension)
{
    FileUtilities::EnsureExtension(path, extension);
}

bool CorvanticFileUtilities::StripExtension(wxString& path, const wxString& extensions)
{
    return FileUtilities::StripExtension(path, extensions);
}

bool CorvanticFileUtilities::IsReadOnly(const wxString& path)
{
    return FileUtilities::IsReadOnly(path);
}

bool CorvanticFileUtilities::IsAbsolutePath(const wxString& path)
{
    return FileUtilities::IsAbsolutePath(path);
}

wxString CorvanticFileUtilities::MakeRelative(const wxString& path, const wxString& base)
{
    return FileUtilities::MakeRelative(path, base);
}

wxString CorvanticFileUtilities::MakeAbsolute(const wxString& path, const wxString& base)
{
    return FileUtilities::MakeAbsolute(path, base);
}

bool CorvanticFileUtilities::ExploreFolder(const wxString& folder)
{
    return FileUtilities::ExploreFolder(folder);
}

bool CorvanticFileUtilities::DriveExists(const wxString& path)
{
    return FileUtilities::DriveExists(path);
}

bool CorvanticFileUtilities::GetAvailableDrives(wxArrayString& paths, wxArrayString& names,
                                                bool skipRoot)
{
    return FileUtilities::GetAvailableDrives(paths, names, skipRoot);
}

bool CorvanticFileUtilities::GetVolumeFromFilename(const wxString& path, wxString& volume)
{
    return FileUtilities::GetVolumeFromFilename(path, volume);
}

bool CorvanticFileUtilities::SplitVolume(const wxString& path, wxString& rest, wxString& volume)
{
    return FileUtilities::SplitVolume(path, rest, volume);
}

// Both volumes are plain strings, with the new one before the old one; a call with the two swapped
// still compiles.
bool CorvanticFileUtilities::GetFilenameSubstitutingVolume(const wxString& path, wxString& result,
                                                           const wxString& newVolume,
                                                           const wxString& oldVolume, bool isFile)
{
    return FileUtilities::GetFilenameSubstitutingVolume(path, result, newVolume, oldVolume,
                                                        isFile);
}

void CorvanticFileUtilities::FileHistoryLoadWithVolumeSubstitution(wxFileHistory& history,
                                                                   wxConfigBase& config,
                                                                   const wxString& newVolume,
                                                                   const wxString& oldVolume)
{
    FileUtilities::FileHistoryLoadWithVolumeSubstitution(history, config, newVolume, oldVolume);
}

bool CorvanticFileUtilities::BufferedCopy(wxInputStream& in, wxOutputStream& out, size_t count)
{
    return FileUtilities::BufferedCopy(in, out, count);
}

bool CorvanticFileUtilities::BufferedCopy(wxInputStream& in, wxOutputStream& out)
{
    return FileUtilities::BufferedCopy(in, out);
}

bool CorvanticFileUtilities::CopyFileToStream(wxOutputStream& out, const wxString& path)
{
    return FileUtilities::CopyFileToStream(out, path);
}

bool CorvanticFileUtilities::CopyStreamToFile(wxInputStream& in, const wxString& path,
                                              size_t count)
{
    return FileUtilities::CopyStreamToFile(in, path, count);
}

bool CorvanticFileUtilities::CopyDir(const wxString& sourceFolder, const wxString& targetFolder,
                                     bool skipExisting, const wxString& wildcard, int folderFlags)
{
    return FileUtilities::CopyDir(sourceFolder, targetFolder, skipExisting, wildcard, folderFlags);
}

// The older copy moved the previous file away before the new one was in
// place; it shares the safe replacement now, which never leaves the target
// missing.
bool CorvanticFileUtilities::SafelyCopyFile(const wxString& tempFile, const wxString& target,
                                            const wxString& backupName, bool keepBackup,
                                            wxWindow* parent)
{
    return FileUtilities::SafelyCopyFile(tempFile, target, backupName, keepBackup, parent);
}

// The pointer is taken by reference, so whatever FileUtilities stores in it arrives in the
// caller's own variable.
bool CorvanticFileUtilities::SafelyCreateFileOutputStream(wxFileOutputStream*& stream,
                                                          const wxString& path, wxWindow* parent,
                                                          const wxString& message,
                                                          const wxString& caption)
{
    return FileUtilities::SafelyCreateFileOutputStream(stream, path, parent, message, caption);
}

// The type of the caller's pointer variable alone picks between this overload and the wxFile one,
// so the argument must be a real variable of that type and not a null literal.
bool CorvanticFileUtilities::SafelyCreateFile(wxFFile*& file, const wxString& path,
                                              wxWindow* parent, const wxString& message,
                                              const wxString& caption)
{
    return FileUtilities::SafelyCreateFile(file, path, parent, message, caption);
}

bool CorvanticFileUtilities::SafelyCreateFile(wxFile*& file, const wxString& path,
                                              wxWindow* parent, const wxString& message,
                                              const wxString& caption)
{
    return FileUtilities::SafelyCreateFile(file, path, parent, message, caption);
}

bool CorvanticFileUtilities::ConvertFileToCData(const wxString& input, const wxString& output,
                                                bool constant, bool appendZero)
{
    return FileUtilities::ConvertFileToCData(input, output, constant, appendZero);
}

wxArrayString CorvanticFileUtilities::SplitCommand(const wxString& commandLine)
{
    return FileUtilities::SplitCommand(commandLine);
}

wxString CorvanticFileUtilities::FindInPath(const wxString& fileName)
{
    return FileUtilities::FindInPath(fileName);
}

// ---- CorvanticFileUtilities: the operations that differ ----

wxString CorvanticFileUtilities::GetTempDirectory()
{
    wxString folder;
    // A variable that is set but empty counts as missing, so TMP="" falls through to TEMP instead
    // of giving an empty folder. The folder is returned as it stands, without a look at whether it
    // exists.
    if (wxGetEnv(wxT("TMP"), &folder) && !folder.empty())
        return folder;
    if (wxGetEnv(wxT("TEMP"), &folder) && !folder.empty())
        return folder;
    return wxT("/tmp");
}

wxString CorvanticFileUtilities::GetUserAppDataDirectory(const wxString& appName)
{
    return FileUtilities::GetUserAppDataDirectory(appName, 0, true);
}

wxString CorvanticFileUtilities::FindHtmlEncoding(const wxString& path)
{
    // Silences the toolkit's log while this object lives, so a file that cannot be opened gives
    // just an empty answer and no message to the user.
    wxLogNull quiet;
    wxFFile file(path, wxT("r"));
    if (!file.IsOpened())
        return wxEmptyString;
    // One byte more than is ever read, so the terminating zero has room even when all 400 bytes
    // arrive. A shorter or empty file ends at the count that was read.
    char bytes[401];
    const size_t got = file.Read(bytes, 400);
    bytes[got] = 0;
    // Up to the first zero byte, one character per byte.
    const wxString text(bytes, wxConvISO8859_1, std::strlen(bytes));

    // The search is case-sensitive and takes the first match within the bytes read.
    const wxString key = wxT("charset=");
    const size_t at = text.find(key);
    if (at == wxString::npos)
        return wxEmptyString;
    const size_t start = at + key.length();
    // In text/html; charset=utf-8" the key is found at 11, the value starts at 11 + 8 = 19 and the
    // quote stands at 24, so 5 characters, "utf-8", are returned. With no end mark after the
    // value, the rest of the text read is returned.
    const size_t end = text.find_first_of(wxT("\" ;"), start);
    return text.substr(start, end == wxString::npos ? wxString::npos : end - start);
}

// Path separators go too, so this is for a single name and not a path: "/home/u/a.htm" would
// become "homeua.htm". A name made up of removed characters gives an empty string, which the
// caller must be ready for.
wxString CorvanticFileUtilities::MakeValidFilename(const wxString& name, bool keepSpaces)
{
    static const wxString kRemoved = wxT("\\/ \"',()*?%$!{}[]+~#:;@<>|&^`");
    wxString result;
    result.reserve(name.length());
    for (wxUniChar ch : name)
    {
        // The blank is decided by keepSpaces before the list is consulted, so its place in the
        // list has no effect. "a b?.txt" gives "a b.txt" with keepSpaces and "ab.txt" without.
        if (ch == wxT(' ') ? !keepSpaces : kRemoved.find(ch) != wxString::npos)
            continue;
        result += ch;
    }
    return result;
}

// ---- CorvanticArchiveUtilities ----

wxZipEntry* CorvanticArchiveUtilities::FindEntry(wxZipInputStream& zip, const wxString& name)
{
    // The search moves the caller's stream forward, so entries already passed are not found again;
    // looking names up out of archive order takes a newly opened stream. Ownership of the entry
    // goes on to the caller.
    return ArchiveUtilities::FindEntry(zip, name);
}

bool CorvanticArchiveUtilities::BufferedCopy(wxInputStream& in, wxOutputStream& out, size_t count)
{
    // Goes by way of the file class to FileUtilities, not to the ArchiveUtilities function of the
    // same name; CopyStreamToFile below does likewise.
    return CorvanticFileUtilities::BufferedCopy(in, out, count);
}

bool CorvanticArchiveUtilities::CopyStreamToFile(wxInputStream& in, const wxString& path,
                                                 size_t count)
{
    return CorvanticFileUtilities::CopyStreamToFile(in, path, count);
}

bool CorvanticArchiveUtilities::CopyEntryToFile(wxZipInputStream& zip, const wxString& path,
                                                wxZipEntry& entry)
{
    return ArchiveUtilities::CopyEntryToFile(zip, path, entry);
}

bool CorvanticArchiveUtilities::UnzipTo(const wxString& zipFile, const wxString& folder,
                                        wxProgressDialog* progress)
{
    // The conversion must be named here, because the default of ArchiveUtilities is UTF-8.
    // GetZipEntryCount passes the same one, so counting and extracting read an archive's names
    // alike.
    return ArchiveUtilities::UnzipTo(zipFile, folder, progress, wxConvLocal);
}

int CorvanticArchiveUtilities::GetZipEntryCount(const wxString& zipFile)
{
    return ArchiveUtilities::GetZipEntryCount(zipFile, wxConvLocal);
}

bool CorvanticArchiveUtilities::GUnzipTo(const wxString& gzipFile, const wxString& outputFile)
{
    return ArchiveUtilities::GUnzipTo(gzipFile, outputFile);
}

bool CorvanticArchiveUtilities::UntarTo(const wxString& tarFile, const wxString& folder,
                                        wxProgressDialog* progress)
{
    return ArchiveUtilities::UntarTo(tarFile, folder, progress);
}

bool CorvanticArchiveUtilities::CopyTo(const wxString& base, const wxArrayString& files,
                                       const wxString& folder, wxProgressDialog* progress)
{
    return ArchiveUtilities::CopyTo(base, files, folder, progress);
}

// ---- CorvanticAutoSave ----

namespace
{

// For "/u/a.htm|/u/a-autosave.htm" this gives "/u/a.htm", and CopyPart gives the other side. A
// value with no bar comes back whole from both.
wxString DocumentPart(const wxString& value)
{
    return value.BeforeFirst(wxT('|'));
}

wxString CopyPart(const wxString& value)
{
    return value.AfterLast(wxT('|'));
}

// Enters the group for the guard's life, coming back to the path one above.
class GroupScope
{
public:
    // The group should be one level below the current path: from /App, "Saves" leads to /App/Saves
    // and back to /App, while "A/B" would come back only as far as /App/A. The configuration must
    // outlive the guard.
    GroupScope(wxConfigBase& config, const wxString& group) : m_config(config)
    {
        m_config.SetPath(group);
    }
    ~GroupScope() { m_config.SetPath(wxT("..")); }
    // A copied guard would go up a second time when destroyed and leave the configuration one
    // level too high.
    GroupScope(const GroupScope&) = delete;
    GroupScope& operator=(const GroupScope&) = delete;

private:
    wxConfigBase& m_config;
};

} // namespace

// Creation counts as a save, so a new object waits out a full interval before ShouldAutoSave can
// answer true.
CorvanticAutoSave::CorvanticAutoSave() : m_lastSaved(wxGetLocalTime())
{
}

// Looks only at the entries directly in the current group, so the caller must have entered it
// beforehand. Paths are compared as exact strings: another spelling of the same file counts as
// another document.
wxString CorvanticAutoSave::FindEntry(wxConfigBase& config, const wxString& documentPath)
{
    wxString key;
    long cookie;
    for (bool more = config.GetFirstEntry(key, cookie); more; more = config.GetNextEntry(key, cookie))
    {
        if (DocumentPart(config.Read(key, wxEmptyString)) == documentPath)
            return key;
    }
    return wxEmptyString;
}

wxString CorvanticAutoSave::GetAutoSaveFileName(const wxString& documentPath)
{
    wxString folder, name, extension;
    wxFileName::SplitPath(documentPath, &folder, &name, &extension, wxPATH_NATIVE);
    // Only the last extension is split off, so /u/a.tar.gz gives /u/a.tar-autosave.gz. The slash
    // and the dot are added in every case, so the path should have both a folder and an extension.
    return folder + wxT("/") + name + wxT("-autosave") + wxT(".") + extension;
}

bool CorvanticAutoSave::RecordAutoSaveInfo(const wxString& group, wxConfigBase& config,
                                           const wxString& documentPath,
                                           const wxString& autoSavePath)
{
    GroupScope scope(config, group);
    // A document already recorded keeps its key and has its value overwritten, so saving it
    // repeatedly does not pile up entries.
    wxString key = FindEntry(config, documentPath);
    // Skipped entirely when a key was found. Otherwise the lowest free number is taken, filling
    // gaps left by cleared entries: with AutoSave0 and AutoSave2 present the new key is AutoSave1.
    for (int n = 0; key.empty(); ++n)
    {
        const wxString candidate = wxString::Format(wxT("AutoSave%d"), n);
        if (!config.Exists(candidate))
            key = candidate;
    }
    const wxString copy = autoSavePath.empty() ? GetAutoSaveFileName(documentPath) : autoSavePath;
    // The bar is what the readers split at, so neither path may contain one. Nothing is flushed
    // here; when the entry reaches permanent storage is up to the configuration object and its
    // owner.
    config.Write(key, documentPath + wxT("|") + copy);
    return true;
}

// Forgets the record only; the auto-saved file itself stays on disk. The answer is true as well
// when the document had no entry.
bool CorvanticAutoSave::ClearAutoSaveInfo(const wxString& group, wxConfigBase& config,
                                          const wxString& documentPath)
{
    GroupScope scope(config, group);
    const wxString key = FindEntry(config, documentPath);
    if (!key.empty() && config.Exists(key))
        config.DeleteEntry(key, false);
    return true;
}

bool CorvanticAutoSave::ClearAllAutoSaveInfo(const wxString& group, wxConfigBase& config)
{
    // No guard is used, since the group is named from outside and deleted with all it holds. The
    // answer is the configuration's own, and the saved copies stay on disk.
    return config.DeleteGroup(group);
}

// Fills two parallel arrays: the same index holds a document and its copy. Old contents are
// dropped first, so an empty group leaves both empty and gives false.
bool CorvanticAutoSave::GetAutoSaveFilesToRecover(const wxString& group, wxConfigBase& config,
                                                  wxArrayString& documentPaths,
                                                  wxArrayString& autoSavePaths)
{
    GroupScope scope(config, group);
    documentPaths.Clear();
    autoSavePaths.Clear();
    wxString key;
    long cookie;
    // Every entry is taken, whatever its key, so the group should hold nothing but auto-save
    // records. Whether the copies still exist is left to the caller.
    for (bool more = config.GetFirstEntry(key, cookie); more; more = config.GetNextEntry(key, cookie))
    {
        const wxString value = config.Read(key, wxEmptyString);
        documentPaths.Add(DocumentPart(value));
        autoSavePaths.Add(CopyPart(value));
    }
    return !documentPaths.empty();
}

// The owner calls this after each save; the static recording functions have no object and cannot
// reset the clock.
void CorvanticAutoSave::RecordLastSaved()
{
    m_lastSaved = wxGetLocalTime();
}

bool CorvanticAutoSave::ShouldAutoSave(long minutes) const
{
    if (minutes <= 0)
        return false;
    // The sum is done in 64 bits, so a large number of minutes does not overflow a 32-bit long.
    // With a save at second 1000 and 5 minutes, the limit is 1300: second 1300 gives false, 1301
    // gives true.
    return wxLongLong(wxGetLocalTime()) > m_lastSaved + wxLongLong(minutes) * 60;
}

// ---- CorvanticDataUtilities ----

bool CorvanticDataUtilities::Dedupe(wxArrayString& array)
{
    const size_t before = array.size();
    // Brings equal strings next to each other, which the comparison of neighbours below depends
    // on. The caller's order is lost even when nothing is removed.
    array.Sort();
    // Starts at 1 so that a previous element exists; an empty or one-element array skips the loop.
    for (size_t i = 1; i < array.size();)
    {
        if (array[i] == array[i - 1])
            array.RemoveAt(i);
        else
            ++i;
    }
    return array.size() != before;
}
