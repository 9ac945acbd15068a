/*
 * Path and file helpers, ending in a check that keeps file access within one folder. The early
 * functions mostly work on the text of a path, while the later ones list, create, search or change
 * what is on disk. The volume functions and the recent-file loader share one prefix test that
 * respects component boundaries. qsFolderBounds resolves its root once, on construction, then
 * resolves the links of each path it is asked about and compares the result with that root as
 * text. When it remembers folders, its const checks fill a map of resolved parents, so its answers
 * rely on the links in those folders staying as they were.
 */
#include "utils/fileutils.h"

#include "utils/datautils.h"
#include "utils/launcher.h"

#include <wx/config.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <cwctype>

namespace
{

// A backslash counts on Unix too, so callers such as MkDirRecursively also split there.
bool IsSeparator(wxUniChar c)
{
    return c == wxT('/') || c == wxT('\\');
}

// True when path is the folder itself or lies below it: the prefix must end
// at a component boundary, so "/a/bc" is not under "/a/b".
bool HasFolderPrefix(const wxString& path, const wxString& folder, bool ignoreCase)
{
    // An empty folder matches nothing. MakeRelative, where an empty base means the root, tests for
    // that before it calls.
    if (folder.empty() || path.length() < folder.length())
        return false;
    wxString head = path.Left(folder.length());
    if (ignoreCase ? !head.IsSameAs(folder, false) : head != folder)
        return false;
    // For the folder "/a/b", the character at index 4 decides: "/a/b/c" has a slash there and
    // passes, "/a/bc" has a "c" and fails. Equal lengths are tested first, so the index stays
    // within the path.
    return path.length() == folder.length() || IsSeparator(folder.Last()) ||
           IsSeparator(path[folder.length()]);
}

// The volumes this platform offers, as the toolkit's drive list gives them:
// on Unix the root alone.
void ListVolumes(wxArrayString& paths, wxArrayString& names)
{
    paths.Add(wxT("/"));
    names.Add(wxT("/"));
}

// The mask belongs to the whole process and can be read only by setting it, so it is put back at
// once. A mask of 022 gives 0644.
int DefaultFileMode()
{
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~static_cast<int>(mask);
}

// Lists every file below folder, links included as files and never followed.
void ListFilesRecursively(const wxString& folder, wxArrayString& files)
{
    wxDir dir(folder);
    // A folder that cannot be opened adds nothing, and the walk goes on with its siblings.
    if (!dir.IsOpened())
        return;
    wxString name;
    wxArrayString subs;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN | wxDIR_NO_FOLLOW);
         more; more = dir.GetNext(&name))
        files.Add(folder + wxT("/") + name);
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_DIRS | wxDIR_HIDDEN | wxDIR_NO_FOLLOW);
         more; more = dir.GetNext(&name))
        subs.Add(name);
    // Subfolders are entered after both listings are done, so a folder's own files come before
    // those further down.
    for (const wxString& sub : subs)
        ListFilesRecursively(folder + wxT("/") + sub, files);
}

} // namespace

// ---- file names and extensions ----

bool FileUtilities::StripExtension(wxString& path, const wxString& extensions)
{
    // Found here as the toolkit's splitting finds it, without splitting the
    // whole path: every page's output name is made through here, several
    // times for each page of a generation. A name that starts with its dot
    // has no extension.
    const size_t dot = path.find_last_of(wxT('.'));
    if (dot == wxString::npos || dot == 0 || path[dot - 1] == wxT('/'))
        return false;
    // The last dot may belong to a folder: in "/a.b/c" it is at 2 and the last slash at 4, so
    // there is nothing to strip.
    const size_t slash = path.find_last_of(wxT('/'));
    if (slash != wxString::npos && slash > dot)
        return false;
    const wxString ext = path.substr(dot + 1);
    if (!extensions.empty() && extensions.Find(ext) == wxNOT_FOUND)
        return false;
    // A trailing dot is no extension: "name." keeps it and the result is false.
    if (ext.empty())
        return false;
    path.Truncate(dot);
    return true;
}

wxString FileUtilities::GetExtension(const wxString& path)
{
    // The result has no dot and keeps its case; callers that compare it lower it themselves.
    wxString ext;
    wxFileName::SplitPath(path, nullptr, nullptr, &ext, wxPATH_NATIVE);
    return ext;
}

bool FileUtilities::HasExtension(const wxString& path, const wxString& extension)
{
    return GetExtension(path).Lower() == extension.Lower();
}

// The extension is given without its dot. Only the path's own is lowered before the comparison, so
// with "htm" the path "a.HTM" stays as it is, while "a" becomes "a.htm". An empty path stays
// empty.
void FileUtilities::EnsureExtension(wxString& path, const wxString& extension)
{
    if (path.empty())
        return;
    wxString ext = GetExtension(path).Lower();
    if (ext.empty() || ext != extension)
    {
        StripExtension(path);
        path << wxT(".") << extension;
    }
}

bool FileUtilities::SplitPath(const wxString& path, wxString* folder, wxString* name,
                              wxString* extension, wxPathFormat format)
{
    wxFileName::SplitPath(path, folder, name, extension, format);
    // Text after the dot that holds a quote, a space or a hyphen does not count as an extension.
    // The name is left as the split made it: "notes.my draft" gives "notes" and an empty
    // extension.
    if (extension && extension->find_first_of(wxT("\" -")) != wxString::npos)
        extension->clear();
    return true;
}

bool FileUtilities::IsWild(const wxString& name)
{
    return name.find_first_of(wxT("*?")) != wxString::npos;
}

// The Windows set is used on every platform, being the stricter one, with the control characters 1
// to 31 added.
wxString FileUtilities::GetForbiddenFilenameCharacters()
{
    wxString chars = wxFileName::GetForbiddenChars(wxPATH_WIN);
    for (int c = 1; c <= 31; ++c)
        chars += wxUniChar(c);
    return chars;
}

// Meant for a bare name: the Windows set includes both slashes, so a path with folders in it is
// reported as well.
bool FileUtilities::ContainsForbiddenFilenameCharacters(const wxString& name)
{
    return name.find_first_of(GetForbiddenFilenameCharacters()) != wxString::npos;
}

// Slashes, quotes and commas vanish, while other unwanted characters turn into underscores.
// Without keepSpaces, "a/b (c)" first becomes "ab_(c)" and then "ab__c_". Different texts can end
// up with the same name, so a caller that needs unique names must check for that itself.
wxString FileUtilities::MakeValidFilename(const wxString& text, bool keepSpaces, bool keepDots,
                                          bool keepNonAscii)
{
    wxString s = text;
    s.Replace(wxT("\\"), wxEmptyString);
    s.Replace(wxT("/"), wxEmptyString);
    if (!keepSpaces)
        s.Replace(wxT(" "), wxT("_"));
    if (!keepDots)
        s.Replace(wxT("."), wxT("_"));
    s.Replace(wxT("\""), wxEmptyString);
    s.Replace(wxT("'"), wxEmptyString);
    s.Replace(wxT(","), wxEmptyString);

    static const wxString replaced = wxT("()*?%$!{}[]+~#:;@<>|&^`");
    for (wxString::iterator it = s.begin(); it != s.end(); ++it)
        if (replaced.Find(*it) != wxNOT_FOUND)
            *it = wxT('_');

    if (!keepNonAscii)
    {
        // This must come before the loop, which would otherwise turn accented letters into
        // underscores before their accents could be taken off.
        s = DataUtilities::RemoveAccents(s);
        for (wxString::iterator it = s.begin(); it != s.end(); ++it)
            if (static_cast<wxUint32>((*it).GetValue()) > 128)
                *it = wxT('_');
    }
    return s;
}

// ---- paths ----

bool FileUtilities::RemoveTrailingSeparator(wxString& path)
{
    // One separator goes at most: "/a//" becomes "/a/", and "/" becomes empty.
    if (!path.empty() && IsSeparator(path.Last()))
        path.RemoveLast();
    return true;
}

wxString FileUtilities::AppendPaths(const wxString& first, const wxString& second,
                                    const wxString& separator)
{
    // These two tests also ensure that Last() and second[0] below are not asked of an empty
    // string.
    if (first.empty())
        return second;
    if (second.empty())
        return first;
    if (IsSeparator(first.Last()) || IsSeparator(second[0]))
        return first + second;
    return first + separator + second;
}

bool FileUtilities::IsAbsolutePath(const wxString& path)
{
    if (path.empty())
        return false;
    wxString p = path;
    // A drive prefix is swapped for a slash so that the Unix test accepts it: "C:\x" is tested as
    // "//x". "C:x" counts as absolute too, since the slash goes in front of whatever follows the
    // colon.
    if (p.length() > 1 && p[1] == wxT(':'))
        p = wxT("/") + p.Mid(2);
    p.Replace(wxT("\\"), wxT("/"));
    return wxIsAbsolutePath(p);
}

namespace
{
// An absolute path that normalising would not change: no "//", "." or ".."
// parts.
bool IsPlainAbsolute(const wxString& path)
{
    if (!path.StartsWith(wxT("/")) || path.Find(wxT("//")) != wxNOT_FOUND || path.Find(wxT("/./")) != wxNOT_FOUND ||
        path.Find(wxT("/../")) != wxNOT_FOUND || path.EndsWith(wxT("/.")) || path.EndsWith(wxT("/..")))
        return false;
    return true;
}
} // namespace

// Compares names only and follows no links; qsFolderBounds is the check that does. The folder
// itself is not inside itself.
bool FileUtilities::IsInsideFolder(const wxString& folder, const wxString& path)
{
    if (folder.empty() || path.empty())
        return false;
    // The common case without the normalising, which costs an import of
    // thousands of files much of its time.
    if (IsPlainAbsolute(folder) && IsPlainAbsolute(path))
    {
        // The closing slash keeps "/a/bc" out of "/a/b".
        const wxString prefix = folder.EndsWith(wxT("/")) ? folder : folder + wxT("/");
        return path.StartsWith(prefix) && path.length() > prefix.length();
    }
    // DirName takes the whole string as folders. Built as a file name, the last component would be
    // missing from GetPath below, and the prefix would be the parent folder.
    wxFileName dir = wxFileName::DirName(folder);
    dir.MakeAbsolute();
    dir.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    wxFileName file(path);
    file.MakeAbsolute();
    file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    const wxString prefix = dir.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
    const wxString full = file.GetFullPath();
    return full.StartsWith(prefix) && full.length() > prefix.length();
}

// The result is written only on success. Unlike MakeRelative, this can climb: "/a/x" against
// "/a/b" gives "../x".
bool FileUtilities::MakeRelativeTo(const wxString& path, const wxString& folder,
                                   wxString& result)
{
    wxString rest;
    // A path below the folder needs only its prefix cut off, which avoids building a wxFileName.
    if (path.StartsWith(folder + wxT("/"), &rest))
    {
        result = rest;
        return true;
    }
    wxFileName fn(path);
    if (!fn.MakeRelativeTo(folder, wxPATH_NATIVE))
        return false;
    result = fn.GetFullPath();
    return true;
}

// A path that does not lie below the base comes back whole, with forward slashes, so the result
// may still be absolute. The same goes for a path equal to the base.
wxString FileUtilities::MakeRelative(const wxString& path, const wxString& base)
{
    if (path.empty())
        return path;
    wxString p = path;
    p.Replace(wxT("\\"), wxT("/"));
    if (!IsAbsolutePath(p))
        return p;
    wxString b = base;
    b.Replace(wxT("\\"), wxT("/"));
    if (b.length() >= p.length())
        return p;
    if (!p.StartsWith(b))
        return p;
    // An empty base stands for the root, below which every absolute path lies.
    if (!b.empty() && !HasFolderPrefix(p, b, false))
        return p;
    // For "/a/b/c" and the base "/a/b" this takes "/c", and the slash is then dropped to leave
    // "c".
    wxString rest = p.Mid(b.length());
    if (rest.StartsWith(wxT("/")))
        rest.Remove(0, 1);
    return rest;
}

wxString FileUtilities::MakeAbsolute(const wxString& path, const wxString& base)
{
    wxString p = path;
    p.Replace(wxT("\\"), wxT("/"));
    // An empty path stays empty instead of turning into the base folder.
    if (p.empty() || IsAbsolutePath(p))
        return p;
    return base + wxT("/") + p;
}

// ---- folders ----

bool FileUtilities::DirExists(const wxString& path)
{
    return wxDirExists(path) || wxFileExists(path);
}

bool FileUtilities::DriveExists(const wxString& path)
{
    return wxDirExists(path);
}

bool FileUtilities::MkDirRecursively(const wxString& path)
{
    if (wxDirExists(path))
        return true;
    wxArrayString parts;
    wxString part;
    for (wxUniChar c : path)
    {
        if (IsSeparator(c))
        {
            parts.Add(part);
            part.clear();
        }
        else
            part += c;
    }
    // The last component has no separator after it, so it is added here, which also guarantees
    // that parts[0] exists. A trailing separator gives an empty last part, and the loop then only
    // finds the folder it has just made.
    parts.Add(part);

    // For an absolute path the first part is empty, so running grows from "" to "/a" and then
    // "/a/b". Folders made before a failure stay.
    wxString running = parts[0];
    for (size_t i = 1; i < parts.size(); ++i)
    {
        running << wxT("/") << parts[i];
        if (!wxDirExists(running) && !wxMkdir(running, 0777))
            return false;
    }
    return true;
}

bool FileUtilities::RemoveDirRecursively(const wxString& folder)
{
    // Names are collected in an inner block so that the directory is closed before the recursion
    // and before the folder itself is removed.
    wxArrayString subs, files;
    {
        wxDir dir(folder);
        if (!dir.IsOpened())
            return false;
        // Hidden entries must go too or the folder cannot be removed; links
        // are removed as files so nothing outside the folder is touched.
        wxString name;
        for (bool more = dir.GetFirst(&name, wxT("*"), wxDIR_DIRS | wxDIR_HIDDEN | wxDIR_NO_FOLLOW);
             more; more = dir.GetNext(&name))
            if (name != wxT(".") && name != wxT(".."))
                subs.Add(name);
        for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN | wxDIR_NO_FOLLOW);
             more; more = dir.GetNext(&name))
            files.Add(name);
    }
    // "ok" stands last in each condition below so that the removal still runs after an earlier
    // failure. As much as possible is deleted, and the result tells whether everything was.
    bool ok = true;
    for (const wxString& sub : subs)
        ok = RemoveDirRecursively(folder + wxT("/") + sub) && ok;
    for (const wxString& file : files)
        ok = wxRemoveFile(folder + wxT("/") + file) && ok;
    return wxRmdir(folder) && ok;
}

bool FileUtilities::GetSubFolders(const wxString& folder, wxArrayString& names,
                                  const wxString& wildcard)
{
    // Tested first because opening a missing folder with wxDir would log an error.
    if (!wxDirExists(folder))
        return false;
    wxDir dir(folder);
    if (!dir.IsOpened())
        return false;
    wxString name;
    // Bare names are appended to whatever the array already holds. Hidden folders are left out, as
    // wxDIR_HIDDEN is not given.
    for (bool more = dir.GetFirst(&name, wildcard, wxDIR_DIRS); more; more = dir.GetNext(&name))
        names.Add(name);
    return true;
}

bool FileUtilities::ExploreFolder(const wxString& folder)
{
    wxArrayString argv;
#ifdef __WXOSX__
    argv.Add(wxT("open"));
#else
    argv.Add(wxT("xdg-open"));
#endif
    argv.Add(folder);
    // The folder is an argument of its own, so no quoting is done here. The result is true
    // whatever becomes of the program.
    qsGetLauncher().Run(argv);
    return true;
}

wxString FileUtilities::GetTempDirectory()
{
    return wxFileName::GetTempDir();
}

// Takes the first of the two folders that is there. Failing both, "Documents" is created, so
// merely asking can change the disk; the home folder is the answer when that does not work.
wxString FileUtilities::GetDocumentDirectory()
{
    wxString home = wxGetHomeDir();
    wxString dir = home + wxT("/My Documents");
    if (DirExists(dir))
        return dir;
    dir = home + wxT("/Documents");
    if (DirExists(dir))
        return dir;
    if (wxMkdir(dir, 0777))
        return dir;
    return home;
}

wxString FileUtilities::GetDownloadDirectory()
{
    return GetDocumentDirectory();
}

wxString FileUtilities::GetUserAppDataDirectory(const wxString& /*appName*/, int /*flag*/,
                                                bool create)
{
    // The toolkit derives this folder from the application's own name, so the name passed in has
    // no effect.
    wxString dir = wxStandardPaths::Get().GetUserDataDir();
    if (dir.empty())
        dir = GetDocumentDirectory();
    // The path is returned even when the folder could not be made.
    if (create && !wxDirExists(dir))
        MkDirRecursively(dir);
    return dir;
}

wxString FileUtilities::GetAppConfigPath(const wxString& /*name*/, int /*flag*/)
{
    return wxEmptyString;
}

// ---- programs and commands ----

wxArrayString FileUtilities::SplitCommand(const wxString& commandLine)
{
    // Splits at white space without a shell: no variables or wildcards are expanded.
    wxArrayString args;
    const wxString& s = commandLine;
    const size_t n = s.length();
    size_t i = 0;
    for (;;)
    {
        while (i < n && std::iswspace(static_cast<wint_t>(s[i].GetValue())))
            ++i;
        if (i >= n)
            break;
        // A quote has a meaning only at the start of an argument. a"b c" therefore splits into a"b
        // and c", quotes kept, while "b c" in quotes is one argument.
        wxUniChar quote = 0;
        if (s[i] == wxT('"') || s[i] == wxT('\''))
            quote = s[i++];
        wxString arg;
        bool unfinished = false;
        while (i < n)
        {
            wxUniChar c = s[i];
            if (c == wxT('\\'))
            {
                if (i + 1 >= n)
                {
                    // A backslash with nothing after it makes the argument incomplete. That
                    // argument is dropped, and those before it are kept.
                    unfinished = true;
                    ++i;
                    break;
                }
                arg += s[i + 1];
                i += 2;
                continue;
            }
            if (quote != 0)
            {
                if (c == quote)
                {
                    // The closing quote ends the argument even when no space follows: "a"b gives
                    // two arguments, a and b.
                    ++i;
                    break;
                }
            }
            else if (std::iswspace(static_cast<wint_t>(c.GetValue())))
                break;
            arg += c;
            ++i;
        }
        // A quoted empty string is kept as an empty argument, and an unclosed quote takes
        // everything up to the end.
        if (!unfinished)
            args.Add(arg);
    }
    return args;
}

wxString FileUtilities::FindInPath(const wxString& fileName)
{
    // PATH is read again on each call, so a change to it takes effect at once.
    wxPathList list;
    list.AddEnvList(wxT("PATH"));
    return list.FindValidPath(fileName);
}

wxString FileUtilities::FindAppPath(const wxString& argv0, const wxString& cwd,
                                    const wxString& envVariable, const wxString& appName)
{
    if (!envVariable.empty())
    {
        // The environment has the first say, and its value is returned as it stands, without a
        // look at whether the folder exists.
        wxString value;
        if (wxGetEnv(envVariable, &value) && !value.empty())
            return value;
    }
    if (wxIsAbsolutePath(argv0))
        return wxPathOnly(argv0);
    if (!cwd.empty())
    {
        wxString folder = cwd;
        if (!folder.EndsWith(wxT("/")))
            folder += wxT("/");
        // A program started by a relative name: "bin/app" from "/home/u" gives "/home/u/bin".
        wxString candidate = folder + argv0;
        if (wxFileExists(candidate))
            return wxPathOnly(candidate);
        if (!appName.empty())
        {
            wxString bundle = folder + appName + wxT(".app");
            if (wxDirExists(bundle))
                return bundle + wxT("/Contents/MacOS");
        }
    }
    // What is left is a bare name that the shell would have looked up in PATH. Empty when it is
    // not there either.
    wxPathList list;
    list.AddEnvList(wxT("PATH"));
    wxString found = list.FindAbsoluteValidPath(argv0);
    return found.empty() ? wxString() : wxPathOnly(found);
}

// ---- permissions ----

bool FileUtilities::IsReadOnly(const wxString& file)
{
    // A missing file is not read-only. access() judges by the real user, not the effective one,
    // and also reports a file system mounted read-only.
    return wxFileExists(file) && access(file.fn_str(), W_OK) != 0;
}

bool FileUtilities::IsDirReadOnly(const wxString& folder)
{
    return wxDirExists(folder) && !wxFileName::IsDirWritable(folder);
}

int FileUtilities::GetFileMode(const wxString& path)
{
    struct stat st;
    // A path that cannot be examined gets the mode a new file would have. Otherwise the whole
    // st_mode is returned with its file type bits, such as 0100644 for a plain file; Chmod masks
    // those off.
    if (path.empty() || stat(path.fn_str(), &st) != 0)
        return DefaultFileMode();
    return static_cast<int>(st.st_mode);
}

// The mask 01777 keeps the permission bits and the sticky bit, so a mode straight from GetFileMode
// can be passed: 0104755 is applied as 0755.
bool FileUtilities::Chmod(const wxString& path, int mode, int /*flag*/)
{
    // Setuid and setgid bits are dropped: a mode read from one file must
    // never make another file run with raised rights.
    if (chmod(path.fn_str(), static_cast<mode_t>(mode & 01777)) == 0)
        return true;
    wxLogSysError(_("Failed to set file permission for %s"), path);
    return false;
}

bool FileUtilities::FindAndChmod(const wxString& folder, const wxString& fileName, int mode,
                                 int flag)
{
    wxArrayString files;
    ListFilesRecursively(folder, files);
    bool any = false;
    for (const wxString& file : files)
    {
        // The name must match exactly, case included, at any depth. The listing includes links,
        // and wxFileExists drops those that point nowhere.
        if (wxFileName(file).GetFullName() != fileName || !wxFileExists(file))
            continue;
        // One success is enough for a true result; Chmod logs each failure.
        if (Chmod(file, mode, flag))
            any = true;
    }
    return any;
}

// ---- volumes and the recent-file history ----

bool FileUtilities::GetAvailableDrives(wxArrayString& paths, wxArrayString& names, bool skipRoot)
{
    // The arrays run in parallel: a path and its name share an index, so they are added or skipped
    // together.
    wxArrayString allPaths, allNames;
    ListVolumes(allPaths, allNames);
    for (size_t i = 0; i < allPaths.size(); ++i)
    {
        if (skipRoot && allPaths[i] == wxT("/"))
            continue;
        paths.Add(allPaths[i]);
        names.Add(allNames[i]);
    }
    return true;
}

bool FileUtilities::GetVolumeFromFilename(const wxString& path, wxString& volume)
{
    wxArrayString paths, names;
    ListVolumes(paths, names);
    wxString best;
    // The longest match wins, so a volume mounted inside another is preferred to the outer one.
    // The root is passed over because every absolute path lies below it; when nothing else
    // matches, the result is false and the caller's volume is untouched.
    for (const wxString& v : paths)
        if (v != wxT("/") && v.length() > best.length() && HasFolderPrefix(path, v, false))
            best = v;
    if (best.empty())
        return false;
    volume = best;
    return true;
}

bool FileUtilities::SplitVolume(const wxString& path, wxString& rest, wxString& volume)
{
    wxString found;
    if (!GetVolumeFromFilename(path, found))
        return false;
    volume = found;
    // With the volume "/media/d", "/media/d/x/y" leaves "x/y".
    rest = path.Mid(found.length());
    if (rest.StartsWith(wxT("/")))
        rest.Remove(0, 1);
    return true;
}

bool FileUtilities::GetFilenameSubstitutingVolume(const wxString& path, wxString& result,
                                                  const wxString& newVolume,
                                                  const wxString& oldVolume, bool isFile)
{
    // An old volume of one character, such as the root, is refused, as it would match nearly every
    // path.
    if (path.empty() || !IsAbsolutePath(path) || oldVolume.empty() || newVolume.empty() ||
        oldVolume.length() == 1)
        return false;
    if (!HasFolderPrefix(path, oldVolume, true))
        return false;
    // With "E:" replaced by "/media/e", "E:\docs\a.x" leaves "docs\a.x" here and ends as
    // "/media/e/docs/a.x". The old volume is matched without regard to case.
    wxString rest = path.Mid(oldVolume.length());
    if (!rest.empty() && IsSeparator(rest[0]))
        rest.Remove(0, 1);
    result = AppendPaths(newVolume, rest, wxT("/"));
    result.Replace(wxT("\\"), wxT("/"));
    // The result is already filled in at this point, even when the answer is false because nothing
    // is there.
    return isFile ? wxFileExists(result) : wxDirExists(result);
}

void FileUtilities::FileHistoryLoadWithVolumeSubstitution(wxFileHistory& history,
                                                          wxConfigBase& config,
                                                          const wxString& newVolume,
                                                          const wxString& oldVolume)
{
    wxArrayString taken;
    // Keys start at "file1" and are read from the config's current group, so the caller must have
    // selected it. The first missing or empty key ends the list.
    for (int i = 1; i <= history.GetMaxFiles(); ++i)
    {
        wxString key = wxString::Format(wxT("file%d"), i);
        wxString value;
        if (!config.Read(key, &value) || value.empty())
            break;
        if (wxFileExists(value))
        {
            taken.Add(value);
            continue;
        }
        wxString moved;
        // An entry found on neither volume is left out of the history, but its key stays in the
        // config. A moved one is written back, so the next load finds it directly.
        if (GetFilenameSubstitutingVolume(value, moved, newVolume, oldVolume, true))
        {
            taken.Add(moved);
            config.Write(key, moved);
        }
    }
    // Adding puts an entry first, so the oldest goes in first.
    for (size_t i = taken.size(); i > 0; --i)
        history.AddFileToHistory(taken[i - 1]);
}

bool FileUtilities::FileHistoryClear(wxFileHistory& history)
{
    // Removing the first entry moves the others up, so index 0 is right each time.
    while (history.GetCount() > 0)
        history.RemoveFileFromHistory(0);
    return true;
}

// ---- qsFolderBounds ----

namespace
{
// The path with every link followed; empty when it does not exist.
std::string RealPath(const char* path)
{
    if (!path || !*path)
        return std::string();
    // Given a null buffer, realpath allocates the result, which must go back through free() once
    // copied.
    char* real = realpath(path, nullptr);
    if (!real)
        return std::string();
    std::string resolved(real);
    free(real);
    return resolved;
}

// Also empty when the name cannot be converted to the file system's encoding; RealPath then gives
// an empty result and the checks refuse the path.
std::string NativeName(const wxString& path)
{
    if (path.empty())
        return std::string();
    const wxCharBuffer name = path.fn_str();
    return name.data() ? std::string(name.data()) : std::string();
}

// Where the last component of an absolute path starts; npos when the path
// is not absolute or ends in a component a folder cannot be told from
// ("", "." or "..").
size_t LeafStart(const std::string& path)
{
    // "/a/b.x" gives 3 and "/x" gives 1, while "/a/" gives npos.
    if (path.empty() || path[0] != '/')
        return std::string::npos;
    const size_t slash = path.rfind('/');
    const size_t leaf = slash + 1;
    if (leaf == path.size() || path.compare(leaf, std::string::npos, ".") == 0 ||
        path.compare(leaf, std::string::npos, "..") == 0)
        return std::string::npos;
    return leaf;
}

std::string JoinResolved(const std::string& folder, const std::string& path, size_t leaf)
{
    std::string joined = folder;
    // A resolved folder ends in a slash only when it is the root, which would otherwise give
    // "//x".
    if (joined.empty() || joined.back() != '/')
        joined += '/';
    joined.append(path, leaf, std::string::npos);
    return joined;
}
} // namespace

qsFolderBounds::qsFolderBounds(const wxString& folder) : m_folder(folder)
{
    // The closing slash lets a plain prefix comparison respect component boundaries. A folder that
    // does not exist leaves the root empty, and both Holds and CheckWrite then refuse everything.
    m_root = RealPath(NativeName(folder).c_str());
    if (!m_root.empty() && m_root.back() != '/')
        m_root += '/';
}

const std::string* qsFolderBounds::RememberedFolder(const std::string& folder) const
{
    auto known = m_folders.find(folder);
    if (known != m_folders.end())
        return &known->second;
    // The key is the folder without its closing slash, so for "/x" it is empty and stands for the
    // root.
    std::string resolved = RealPath(folder.empty() ? "/" : folder.c_str());
    // Failures are not remembered, so a folder created later is still found.
    if (resolved.empty())
        return nullptr;
    return &m_folders.emplace(folder, std::move(resolved)).first->second;
}

std::string qsFolderBounds::Resolved(const std::string& path, const struct stat* found) const
{
    // Without remembering, or when the last component cannot be told apart, the whole path is
    // resolved by the system.
    const size_t leaf = m_remember ? LeafStart(path) : std::string::npos;
    if (leaf == std::string::npos)
        return RealPath(path.c_str());
    // A file that is no link is where its folder is.
    struct stat st;
    // The caller's data must come from lstat. Data from stat would describe a link's target, the
    // link would pass for a plain file, and where it leads would go unchecked.
    if (found)
        st = *found;
    else if (lstat(path.c_str(), &st) != 0)
        return std::string();
    if (S_ISLNK(st.st_mode))
        return RealPath(path.c_str());
    // The slash before the leaf is cut off too: "/a/b.x" has its leaf at 3, so the folder is "/a".
    const std::string* folder = RememberedFolder(path.substr(0, leaf - 1));
    return folder ? JoinResolved(*folder, path, leaf) : RealPath(path.c_str());
}

bool qsFolderBounds::Holds(const wxString& path) const
{
    if (m_root.empty())
        return false;
    const std::string resolved = Resolved(NativeName(path));
    // The root ends in a slash and a resolved folder does not, so the folder itself, "/p" against
    // "/p/", is not held.
    return resolved.size() > m_root.size() && resolved.compare(0, m_root.size(), m_root) == 0;
}

// Spares the lstat when the caller has already made one, as a folder listing may have.
bool qsFolderBounds::Holds(const wxString& path, const struct stat& found) const
{
    if (m_root.empty())
        return false;
    const std::string resolved = Resolved(NativeName(path), &found);
    return resolved.size() > m_root.size() && resolved.compare(0, m_root.size(), m_root) == 0;
}

bool qsFolderBounds::AllowsRead(const wxString& path) const
{
    // Inside the folder reading is allowed. Outside it, only a path at which lstat finds nothing
    // passes, since there is no file to read.
    if (Holds(path))
        return true;
    // A dangling link counts as there: what it points at may appear later.
    struct stat st;
    const wxCharBuffer name = path.fn_str();
    return name.data() && lstat(name.data(), &st) != 0;
}

// The path with links followed as far as it exists; the missing tail is
// appended as it stands. Empty when it cannot be told safely (a dangling
// link, a "." or ".." in the missing tail, an unnamed path).
std::string qsFolderBounds::ResolvedForWrite(const std::string& path, bool looked, const struct stat* found) const
{
    if (path.empty())
        return std::string();
    // A file about to be made is not there yet: its parent tells (one call
    // instead of a failing walk of the whole path).
    struct stat st;
    // "looked" says that the caller has already called lstat: a null "found" then means nothing is
    // there. Without it, "found" is ignored and the call is made here.
    if (looked ? found != nullptr : lstat(path.c_str(), &st) == 0)
    {
        if (looked)
            st = *found;
        if (m_remember && !S_ISLNK(st.st_mode))
        {
            const size_t leaf = LeafStart(path);
            const std::string* folder =
                leaf == std::string::npos ? nullptr : RememberedFolder(path.substr(0, leaf - 1));
            if (folder)
                return JoinResolved(*folder, path, leaf);
        }
        // Empty when there, yet not resolvable: a dangling link or a loop.
        return RealPath(path.c_str());
    }
    // Closing slashes are dropped so that "/a/new/" has the leaf "new"; the root keeps its only
    // one.
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const size_t slash = trimmed.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    const std::string leaf = trimmed.substr(slash + 1);
    if (leaf.empty() || leaf == "." || leaf == "..")
        return std::string();
    // The recursion climbs one component at a time until something exists, at the latest the root.
    // If "/p" links to "/q" and "new" is missing, "/p/new/x" resolves to "/q/new/x".
    const std::string parentName = slash == 0 ? std::string("/") : trimmed.substr(0, slash);
    std::string parent;
    if (m_remember)
    {
        // Only a folder that exists is remembered; a missing one is walked.
        auto known = m_folders.find(parentName);
        if (known != m_folders.end())
            parent = known->second;
        else
        {
            parent = ResolvedForWrite(parentName);
            struct stat folder;
            // stat follows links, so a link to a folder is remembered too. A missing parent is
            // not, because it may yet be created as a link to somewhere else.
            if (!parent.empty() && stat(parentName.c_str(), &folder) == 0 && S_ISDIR(folder.st_mode))
                m_folders.emplace(parentName, parent);
        }
    }
    else
        parent = ResolvedForWrite(parentName);
    // A parent that could not be resolved makes the whole path unresolvable, so the refusal passes
    // up through each level.
    if (parent.empty())
        return std::string();
    if (parent.back() != '/')
        parent += '/';
    return parent + leaf;
}

bool qsFolderBounds::CheckWrite(const wxString& path, bool looked, const struct stat* found) const
{
    if (m_root.empty() || path.empty())
        return false;
    // ResolvedForWrite finds a parent by its slash, so a relative name is first completed from the
    // working directory as it is at this call.
    wxString absolute = path;
    if (!wxIsAbsolutePath(absolute))
        absolute = wxGetCwd() + wxT("/") + absolute;
    const wxCharBuffer name = absolute.fn_str();
    if (!name.data() || !*name.data())
        return false;
    const std::string resolved = ResolvedForWrite(name.data(), looked, found);
    // The same comparison as in Holds: the target must lie below the root and cannot be the root
    // folder itself. An empty result fails here as well.
    return resolved.size() > m_root.size() && resolved.compare(0, m_root.size(), m_root) == 0;
}
