#ifndef QS_UTILS_FILEUTILS_H
#define QS_UTILS_FILEUTILS_H

// File-system functions of the utility library: static operations only.

#include <wx/arrstr.h>
#include <wx/datstrm.h>
#include <wx/filename.h>
#include <wx/longlong.h>
#include <wx/string.h>

#include <string>
#include <unordered_map>

struct stat;

class wxConfigBase;
class wxFFile;
class wxFile;
class wxFileHistory;
class wxFileOutputStream;
class wxInputStream;
class wxMBConv;
class wxOutputStream;
class wxWindow;

class FileUtilities
{
public:
    // ---- file names, paths and folders ----

    // Removes the last extension when the list is empty or holds it as a
    // substring (case-sensitive); true when something was removed.
    static bool StripExtension(wxString& path, const wxString& extensions = wxEmptyString);
    static wxString GetExtension(const wxString& path);
    // Compares in lower case; the extension is given without its dot.
    static bool HasExtension(const wxString& path, const wxString& extension);
    static void EnsureExtension(wxString& path, const wxString& extension);
    // Any out-pointer may be null. An extension holding a quote, blank or
    // "-" is not taken as one.
    static bool SplitPath(const wxString& path, wxString* folder, wxString* name,
                          wxString* extension, wxPathFormat format = wxPATH_NATIVE);
    static bool IsWild(const wxString& name);
    static wxString GetForbiddenFilenameCharacters();
    static bool ContainsForbiddenFilenameCharacters(const wxString& name);
    static wxString MakeValidFilename(const wxString& text, bool keepSpaces, bool keepDots,
                                      bool keepNonAscii);

    static bool RemoveTrailingSeparator(wxString& path);
    static wxString AppendPaths(const wxString& first, const wxString& second,
                                const wxString& separator = wxT("/"));
    static bool IsAbsolutePath(const wxString& path);
    // The result is left unchanged when false is returned.
    static bool MakeRelativeTo(const wxString& path, const wxString& folder, wxString& result);
    // Only paths below the base folder (whole components) lose the base.
    static wxString MakeRelative(const wxString& path, const wxString& base);
    static wxString MakeAbsolute(const wxString& path, const wxString& base);
    // Whether path lies below folder by its name alone ("." and ".." taken
    // away, links not followed): what acts on the name itself (removing it)
    // stays inside that way.
    static bool IsInsideFolder(const wxString& folder, const wxString& path);

    // True for an existing folder or file.
    static bool DirExists(const wxString& path);
    static bool DriveExists(const wxString& path);
    static bool MkDirRecursively(const wxString& path);
    // Symbolic links inside are removed, never followed.
    static bool RemoveDirRecursively(const wxString& folder);
    static bool GetSubFolders(const wxString& folder, wxArrayString& names,
                              const wxString& wildcard = wxEmptyString);
    // Shows the folder in the system's file browser (through the launcher).
    static bool ExploreFolder(const wxString& folder);
    static wxString GetTempDirectory();
    static wxString GetDocumentDirectory();
    static wxString GetDownloadDirectory();
    static wxString GetUserAppDataDirectory(const wxString& appName, int flag, bool create);
    static wxString GetAppConfigPath(const wxString& name, int flag);

    static wxArrayString SplitCommand(const wxString& commandLine);
    static wxString FindInPath(const wxString& fileName);
    static wxString FindAppPath(const wxString& argv0, const wxString& cwd,
                                const wxString& envVariable, const wxString& appName);

    static bool IsReadOnly(const wxString& file);
    static bool IsDirReadOnly(const wxString& folder);
    static int GetFileMode(const wxString& path);
    // Setuid and setgid bits are never set.
    static bool Chmod(const wxString& path, int mode, int flag = 0);
    static bool FindAndChmod(const wxString& folder, const wxString& fileName, int mode,
                             int flag = 0);

    static bool GetAvailableDrives(wxArrayString& paths, wxArrayString& names, bool skipRoot);
    static bool GetVolumeFromFilename(const wxString& path, wxString& volume);
    static bool SplitVolume(const wxString& path, wxString& rest, wxString& volume);
    static bool GetFilenameSubstitutingVolume(const wxString& path, wxString& result,
                                              const wxString& newVolume,
                                              const wxString& oldVolume, bool isFile);
    // The caller sets the configuration's current group first.
    static void FileHistoryLoadWithVolumeSubstitution(wxFileHistory& history,
                                                      wxConfigBase& config,
                                                      const wxString& newVolume,
                                                      const wxString& oldVolume);
    static bool FileHistoryClear(wxFileHistory& history);

    // ---- copying files and streams ----

    // False when the file cannot be read completely or the stream has failed.
    static bool CopyFileToStream(wxOutputStream& out, const wxString& path);
    static bool BufferedCopy(wxInputStream& in, wxOutputStream& out, size_t count);
    static bool BufferedCopy2(wxInputStream& in, wxOutputStream& out, wxLongLong count);
    // Copies until the input ends.
    static bool BufferedCopy(wxInputStream& in, wxOutputStream& out);
    static bool CopyStreamToFile(wxInputStream& in, const wxString& path, size_t count);
    static bool CopyStreamToFile2(wxInputStream& in, const wxString& path, wxLongLong count);

    enum
    {
        CopyFile_Overwrite = 1,         // an existing target may be replaced
        CopyFile_IgnorePermissions = 2  // go on when permissions cannot be read or set
    };
    // The target keeps its old content until the new one is complete.
    static bool CopyFile(const wxString& source, const wxString& target, int flags);
    static bool RenameOrCopyFile(const wxString& source, const wxString& target);
    // folderFlags are wxDir flags; with wxDIR_DIRS sub-folders are copied too.
    static bool CopyDir(const wxString& sourceFolder, const wxString& targetFolder,
                        bool skipExisting, const wxString& wildcard, int folderFlags);
    // Stops at the first failure, described in error when given.
    static bool RecursiveCopy(const wxString& sourceFolder, const wxString& targetFolder,
                              wxString* error);
    static bool AppendFile(const wxString& source, const wxString& target);
    static bool FilesEqual(const wxString& first, const wxString& second);

    // ---- declared encodings and encoding guessing ----

    // The encoding named by "encoding=" or "charset=" in the first 1000 bytes,
    // unchecked; "" when none is declared or the file cannot be read.
    static wxString FindHtmlEncoding(const wxString& path);
    // The same for the bytes of a file already read.
    static wxString FindHtmlEncodingInBytes(const std::string& bytes);
    // The "<!DOCTYPE ...>" declaration in the first 1000 bytes, or "".
    static wxString FindDocType(const wxString& path);
    static bool FileHasUTF8Mark(const wxString& path);
    // True when the file has the UTF-8 mark or decodes as UTF-8 throughout.
    static bool IsUTF8(const wxString& path);
    // An encoding name that reads the whole file ("UTF-16", "UTF-8" or
    // "ISO8859-2"), or "" when none does.
    static wxString GuessEncoding(const wxString& path);
    // Repairs text whose UTF-8 bytes were taken one byte per character.
    static wxString TryConvertFromUTF8(const wxString& text);
    // Rewrites a text file from one encoding into another; the file is only
    // replaced once every line has been converted and written.
    static bool ConvertEncoding(const wxString& path, const wxMBConv& source,
                                const wxMBConv& target);

    // ---- safe writing and text files ----

    // Unknown numbers act as Unix; a fixed underlying type makes them
    // values of the type rather than undefined.
    enum TextFileType : int
    {
        TextFileType_None = 0,  // line ends are left as they are
        TextFileType_Native,
        TextFileType_Unix,
        TextFileType_Dos
    };

    // Text writer flag: start a UTF-8 file with a byte-order mark.
    enum
    {
        WriteText_UTF8BOM = 1
    };

    // Makes a new empty file (in the temporary folder unless the prefix names
    // a folder) with the model file's permissions.
    static wxString CreateTempFileName(const wxString& prefix,
                                       const wxString& modelFile = wxEmptyString);
    // These open a file for writing, asking whether to try again when that
    // fails; empty message and caption take the usual texts. On success the
    // caller owns the object, on failure it is null.
    static bool SafelyCreateFileOutputStream(wxFileOutputStream*& stream, const wxString& path,
                                             wxWindow* parent = nullptr,
                                             const wxString& message = wxEmptyString,
                                             const wxString& caption = wxEmptyString);
    static bool SafelyCreateFile(wxFFile*& file, const wxString& path,
                                 wxWindow* parent = nullptr,
                                 const wxString& message = wxEmptyString,
                                 const wxString& caption = wxEmptyString);
    static bool SafelyCreateFile(wxFile*& file, const wxString& path,
                                 wxWindow* parent = nullptr,
                                 const wxString& message = wxEmptyString,
                                 const wxString& caption = wxEmptyString);
    // Puts a finished temporary file in the target's place; the old target
    // stays until then, and under the backup name when asked for.
    static bool SafelyCopyFile(const wxString& tempFile, const wxString& target,
                               const wxString& backupName, bool keepBackup,
                               wxWindow* parent = nullptr);
    // Writes through WriteText1, asking whether to try again on failure.
    static bool WriteText(const wxString& target, const wxString& text,
                          wxWindow* parent = nullptr,
                          const wxString& encoding = wxEmptyString,
                          TextFileType lineEnds = TextFileType_None, int flags = 0);
    static TextFileType ResolveTextFileType(TextFileType type);
    static void ApplyTextFileType(wxString& text, TextFileType type);
    static wxString LoadTextFileIntoString(const wxString& path, const wxMBConv& conv);

    // ---- URL and text conversions ----

    static wxString URLToNativePath(const wxString& url);
    static wxString NativePathToURL(const wxString& path);
    // Percent-decodes (UTF-8, else ISO-8859-1); "" for a malformed escape.
    static wxString UnescapeURI(const wxString& text);
    // Decodes "%" followed by a decimal digit and a hexadecimal digit into
    // one character; any other "%" stays as it is.
    static wxString ConvertFromPercentEncoding(const wxString& text);
    // Decodes the character references of an HTML attribute value: numeric
    // ones and &amp; &lt; &gt; &quot; &apos;. Anything else stays as written.
    static wxString DecodeCharacterReferences(const wxString& text);
    // Where the path of a link value as written in HTML ends: at its first
    // "?" or "#", where the "#" that opens a character reference ("&#223;")
    // is part of the path. npos when nothing follows the path.
    static size_t FindLinkPathEnd(const wxString& value);
    // Splits at the last "#" unless it begins a numeric character reference;
    // true when an anchor was split off.
    static bool SplitURLAnchor(const wxString& url, wxString& file, wxString& anchor);
    // Re-indents an XML file; the file is replaced only by the finished copy.
    static bool TidyXML(const wxString& path);
    // Writes the input's bytes as a C array named after the input file.
    static bool ConvertFileToCData(const wxString& input, const wxString& output,
                                   bool constant, bool appendZero);

private:
    FileUtilities() = delete;
};

// A folder that files are read from only when they really lie inside it:
// a path counts when, with every symbolic link followed, it names an existing
// file below the folder's own resolved path. A link to elsewhere, or a ".."
// that leads out, is outside. The folder is resolved once, when made.
class qsFolderBounds
{
public:
    explicit qsFolderBounds(const wxString& folder);

    const wxString& GetFolder() const { return m_folder; }
    // The folder with its links followed and a final "/"; empty when it
    // does not exist, and then nothing is inside.
    const std::string& GetResolved() const { return m_root; }
    bool Holds(const wxString& path) const;
    // The same for a path the caller has just looked at with lstat, found
    // being what it found there: one look less for each page source read.
    bool Holds(const wxString& path, const struct stat& found) const;
    // Holds for a path that exists; true for one that does not (there is
    // nothing to read, so nothing is read from outside).
    bool AllowsRead(const wxString& path) const;
    // For a file about to be written, renamed or deleted: true only when the
    // path, with every link followed as far as it exists, lies below the
    // folder. A missing file counts by its nearest existing parent; a dangling
    // link does not count, since writing it would create what it points at.
    bool AllowsWrite(const wxString& path) const { return CheckWrite(path, false, nullptr); }
    // The same for a path the caller has just looked at with lstat: found is
    // what it found there, null for nothing. Saves a look where thousands of
    // files are written.
    bool AllowsWrite(const wxString& path, const struct stat* found) const { return CheckWrite(path, true, found); }

    // From now on the folders that checked files lie in are resolved once and
    // remembered, so that a file that is no link costs one look instead of a
    // walk of its whole path: for the thousands of files of one generation,
    // whose folders do not move meanwhile. The bounds object must then not be
    // shared between threads.
    void RememberFolders() { m_remember = true; }

private:
    std::string Resolved(const std::string& path, const struct stat* found = nullptr) const;
    bool CheckWrite(const wxString& path, bool looked, const struct stat* found) const;
    std::string ResolvedForWrite(const std::string& path, bool looked = false,
                                 const struct stat* found = nullptr) const;
    const std::string* RememberedFolder(const std::string& folder) const;

    wxString m_folder;
    std::string m_root;
    bool m_remember = false;
    mutable std::unordered_map<std::string, std::string> m_folders;
};

// With it on a "%", decodes the two hexadecimal digits after it and leaves it
// on the second one; -1 when either is missing or no hexadecimal digit.
int wxURIDecodeEscape(wxString::const_iterator& it, const wxString::const_iterator& end);
// 0 to 15 for a hexadecimal digit in either case, else -1.
int wxURICharToHex(wxUniChar ch);

// A data reader that also reads the older string form: a byte count and that
// many ISO-8859-1 bytes. Counts are checked against what the stream holds.
class wxDataInputStreamEx : public wxDataInputStream
{
public:
    wxDataInputStreamEx(wxInputStream& stream, const wxMBConv& conv = wxConvUTF8)
        : wxDataInputStream(stream, conv)
    {
    }

    // true: the toolkit's form in the stream's conversion; false: the older
    // 8-bit form. "" when the stream ends before the count is read.
    wxString ReadStringEx(bool utf8);
};

// The text writer behind FileUtilities::WriteText: writes once, no questions.
bool WriteText1(const wxString& target, const wxString& text, const wxString& encoding,
                FileUtilities::TextFileType lineEnds, int flags);

#endif
