/*
 * Moves bytes between files, streams and folder trees. Stream copies run through loops with a
 * 1024-byte buffer, while the whole-file copy builds a temporary file beside the target and
 * renames it over the target at the end. The folder copies collect names first, hand each file to
 * that whole-file copy and call themselves for sub-folders. The bare stream loops return true
 * whatever happened, so their callers judge success by the output stream, whereas the whole-file
 * copy returns false on a failed read, write or close.
 */
#include "utils/fileutils.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/stream.h>
#include <wx/wfstream.h>

#include <sys/stat.h>

#include <cstring>

namespace
{

// Copies up to count bytes; returns how many were written.
size_t CopyCounted(wxInputStream& in, wxOutputStream& out, size_t count)
{
    static char buffer[1024];
    size_t copied = 0;
    while (count > 0)
    {
        // With full reads, a count of 2500 is taken as 1024, 1024 and 452 bytes, so nothing beyond
        // count is consumed from the input.
        size_t chunk = count < sizeof buffer ? count : sizeof buffer;
        in.Read(buffer, chunk);
        size_t got = in.LastRead();
        if (got == 0)
            break;
        out.Write(buffer, got);
        // The total grows by what the output accepted while count falls by what was read, so a
        // short write shows as a total below the requested count.
        copied += out.LastWrite();
        count -= got;
    }
    return copied;
}

// The temporary name for a new version of target, beside it so that a
// rename can put it in place at once.
wxString SiblingPrefix(const wxString& target)
{
    // "docs/a.txt" gives "docs/a.txt." and a bare "a.txt" gives "./a.txt.". The folder part must
    // not be missing: without one the temporary file would land in the system's temporary folder,
    // possibly on another file system, where a rename cannot reach the target.
    wxFileName fn(target);
    wxString folder = fn.GetPath();
    if (folder.empty())
        folder = fn.IsAbsolute() ? wxString(wxT("/")) : wxString(wxT("."));
    return folder + wxT("/") + fn.GetFullName() + wxT(".");
}

wxArrayString ListEntries(const wxString& folder, const wxString& pattern, int flags)
{
    // The names are gathered before the caller acts on them, so files created during a copy cannot
    // disturb the listing. A folder that cannot be opened gives the same empty list as an empty
    // one; callers that must tell them apart open the folder themselves first.
    wxArrayString names;
    wxDir dir(folder);
    if (!dir.IsOpened())
        return names;
    wxString name;
    for (bool more = dir.GetFirst(&name, pattern, flags); more; more = dir.GetNext(&name))
        names.Add(name);
    return names;
}

} // namespace

bool FileUtilities::CopyFileToStream(wxOutputStream& out, const wxString& path)
{
    // The length is taken once, up front, and is both the limit for the copy and the measure of
    // success. Bytes added to the file afterwards are not copied.
    wxFileOffset length;
    {
        wxFile file;
        if (!file.Open(path, wxFile::read))
            return false;
        length = file.Length();
        if (length == wxInvalidOffset)
            return false;
    }
    wxFileInputStream in(path);
    if (!in.IsOk())
        return false;
    size_t copied = CopyCounted(in, out, static_cast<size_t>(length));
    // A short copy or a failed stream means a damaged entry in the output.
    return copied == static_cast<size_t>(length) && out.IsOk();
}

bool FileUtilities::BufferedCopy(wxInputStream& in, wxOutputStream& out, size_t count)
{
    CopyCounted(in, out, count);
    return true;
}

bool FileUtilities::BufferedCopy2(wxInputStream& in, wxOutputStream& out, wxLongLong count)
{
    static char buffer[1024];
    while (count > 0)
    {
        // The narrowing to long happens only below 1024, so it cannot lose digits of a large
        // count. A zero or negative count never enters the loop.
        size_t chunk = count < wxLongLong(sizeof buffer) ? static_cast<size_t>(count.ToLong())
                                                         : sizeof buffer;
        in.Read(buffer, chunk);
        size_t got = in.LastRead();
        if (got == 0)
            break;
        out.Write(buffer, got);
        count -= static_cast<long>(got);
    }
    return true;
}

bool FileUtilities::BufferedCopy(wxInputStream& in, wxOutputStream& out)
{
    static char buffer[1024];
    if (in.Eof())
        return true;
    for (;;)
    {
        in.Read(buffer, sizeof buffer);
        size_t got = in.LastRead();
        // The read that reaches the end may still deliver bytes, so they are written before the
        // end is tested.
        if (got > 0)
            out.Write(buffer, got);
        if (in.Eof())
            break;
        // An input that fails without reporting its end would otherwise keep this loop running
        // forever.
        if (got == 0 && !in.IsOk())
            break;
    }
    return true;
}

bool FileUtilities::CopyStreamToFile(wxInputStream& in, const wxString& path, size_t count)
{
    wxFileOutputStream out(path);
    if (!out.IsOk())
        return false;
    BufferedCopy(in, out, count);
    // The state is taken before closing, and Close() stands first in the return so that it runs
    // even after a failed write. Both must be good for a true result.
    bool ok = out.IsOk();
    return out.Close() && ok;
}

bool FileUtilities::CopyStreamToFile2(wxInputStream& in, const wxString& path, wxLongLong count)
{
    wxFileOutputStream out(path);
    if (!out.IsOk())
        return false;
    BufferedCopy2(in, out, count);
    bool ok = out.IsOk();
    return out.Close() && ok;
}

bool FileUtilities::CopyFile(const wxString& source, const wxString& target, int flags)
{
    struct stat st;
    // Without CopyFile_IgnorePermissions an unreadable mode ends the copy here, before anything is
    // created.
    bool haveMode = stat(source.fn_str(), &st) == 0;
    if (!haveMode && !(flags & CopyFile_IgnorePermissions))
    {
        wxLogSysError(_("Impossible to get permissions for file '%s'"), source);
        return false;
    }

    wxFile in;
    if (!in.Open(source, wxFile::read))
        return false;

    if (wxFileName::Exists(target) && !(flags & CopyFile_Overwrite))
    {
        wxLogSysError(_("Impossible to overwrite the file '%s'"), target);
        return false;
    }

    // The new content goes to a file beside the target and replaces it by a
    // rename, so the old target stays whole until the copy is complete.
    wxFile out;
    // Creates the file and opens it through out in one step; an empty name means that this failed.
    wxString temp = wxFileName::CreateTempFileName(SiblingPrefix(target), &out);
    if (temp.empty())
        return false;
    // Every failure after this point leaves through here, so no temporary file stays behind.
    // Messages are logged before the call, since closing and removing could change the system
    // error they report.
    auto fail = [&]() {
        out.Close();
        wxRemoveFile(temp);
        return false;
    };

    char buffer[4096];
    for (;;)
    {
        ssize_t got = in.Read(buffer, sizeof buffer);
        if (got == wxInvalidOffset)
            return fail();
        if (got == 0)
            break;
        if (out.Write(buffer, static_cast<size_t>(got)) != static_cast<size_t>(got))
            return fail();
    }
    // Closing can report a write error that was held back until then, so both results are checked
    // before the target is touched.
    if (!in.Close() || !out.Close())
        return fail();

    // The mask keeps the permission and sticky bits and drops setuid and setgid: 04755 becomes
    // 0755. The mode is set before the rename, so the target never appears under its name with the
    // temporary file's permissions.
    mode_t mode = haveMode ? (st.st_mode & 01777) : 0666;
    if (chmod(temp.fn_str(), mode) != 0 && !(flags & CopyFile_IgnorePermissions))
    {
        wxLogSysError(_("Impossible to set permissions for the file '%s'"), target);
        return fail();
    }
    if (wxRename(temp, target) != 0)
    {
        wxLogSysError(_("Impossible to overwrite the file '%s'"), target);
        return fail();
    }
    return true;
}

bool FileUtilities::RenameOrCopyFile(const wxString& source, const wxString& target)
{
    // A rename replaces the target in one step; the target is never removed
    // first, so a failure keeps it.
    if (wxRename(source, target) == 0)
        return true;
    // A rename fails between file systems, for example, and then the content is copied instead.
    // The source is removed only after the copy has fully succeeded.
    if (CopyFile(source, target, CopyFile_Overwrite | CopyFile_IgnorePermissions))
    {
        wxRemoveFile(source);
        return true;
    }
    wxLogError(_("Could not rename %s to %s."), source, target);
    return false;
}

bool FileUtilities::CopyDir(const wxString& sourceFolder, const wxString& targetFolder,
                            bool skipExisting, const wxString& wildcard, int folderFlags)
{
    if (!wxDirExists(sourceFolder))
        return false;
    if (!wxDirExists(targetFolder) && !wxMkdir(targetFolder, 0777))
        return false;

    // A failed file or sub-folder is remembered here and the copy goes on with the rest. Files
    // passed over by skipExisting do not count as failures.
    bool ok = true;
    // Links are listed as files and never entered, so a link to a parent
    // folder cannot make the copy go round forever.
    wxArrayString files = ListEntries(sourceFolder, wildcard,
                                      (folderFlags & ~wxDIR_DIRS) | wxDIR_NO_FOLLOW);
    for (const wxString& name : files)
    {
        wxString target = targetFolder + wxT("/") + name;
        if (skipExisting && wxFileExists(target))
            continue;
        if (folderFlags & wxDIR_DIRS)
        {
            wxString folder = wxPathOnly(target);
            if (!folder.empty() && !wxDirExists(folder))
                MkDirRecursively(folder);
        }
        if (!CopyFile(sourceFolder + wxT("/") + name, target,
                      CopyFile_Overwrite | CopyFile_IgnorePermissions))
            ok = false;
    }

    if (folderFlags & wxDIR_DIRS)
    {
        // The wildcard selects files only. Sub-folders are listed with "*", so they are entered,
        // and created in the target, even when their names do not match it.
        wxArrayString subs = ListEntries(sourceFolder, wxT("*"),
                                         (folderFlags & ~wxDIR_FILES) | wxDIR_NO_FOLLOW);
        for (const wxString& sub : subs)
            if (!CopyDir(sourceFolder + wxT("/") + sub, targetFolder + wxT("/") + sub,
                         skipExisting, wildcard, folderFlags))
                ok = false;
    }
    return ok;
}

bool FileUtilities::RecursiveCopy(const wxString& sourceFolder, const wxString& targetFolder,
                                  wxString* error)
{
    if (!wxDirExists(targetFolder) && !wxMkdir(targetFolder, 0777))
    {
        if (error)
            *error = wxString::Format(_("Could not create folder %s"), targetFolder);
        return false;
    }

    auto openFailed = [&]() {
        if (error)
            *error = wxString::Format(_("Could not open folder %s"), sourceFolder);
        return false;
    };

    wxArrayString files;
    {
        // Silences the log for the opening and listing only; messages from the file copies below
        // still appear. The folder is opened once just as a test, because the listing itself does
        // not report failure.
        wxLogNull quiet;
        if (!wxDir(sourceFolder).IsOpened())
            return openFailed();
        // Hidden entries are not listed without wxDIR_HIDDEN, so they are not copied.
        files = ListEntries(sourceFolder, wxT("*"), wxDIR_FILES | wxDIR_NO_FOLLOW);
    }
    for (const wxString& name : files)
    {
        wxString source = sourceFolder + wxT("/") + name;
        if (!CopyFile(source, targetFolder + wxT("/") + name,
                      CopyFile_Overwrite | CopyFile_IgnorePermissions))
        {
            if (error)
                *error = wxString::Format(_("Could not copy %s"), source);
            return false;
        }
    }

    wxArrayString subs;
    {
        wxLogNull quiet;
        if (!wxDir(sourceFolder).IsOpened())
            return openFailed();
        subs = ListEntries(sourceFolder, wxT("*"), wxDIR_DIRS | wxDIR_NO_FOLLOW);
    }
    // The level that fails fills in error, and the levels above return at once without overwriting
    // it. What was copied before stays in the target.
    for (const wxString& sub : subs)
        if (!RecursiveCopy(sourceFolder + wxT("/") + sub, targetFolder + wxT("/") + sub, error))
            return false;
    return true;
}

bool FileUtilities::AppendFile(const wxString& source, const wxString& target)
{
    // The source is opened first so that a missing one creates no target.
    wxFFile in(source, wxT("rb"));
    if (!in.IsOpened())
        return false;
    wxFFile out(target, wxT("ab"));
    if (!out.IsOpened())
        return false;
    if (!out.SeekEnd())
        return false;

    char buffer[4096];
    while (!in.Eof())
    {
        size_t got = in.Read(buffer, sizeof buffer);
        if (in.Error())
            return false;
        if (got == 0)
            break;
        if (out.Write(buffer, got) != got)
            return false;
    }
    // Buffered bytes may reach the file only on closing, so the result of Close() decides. A
    // failure part way leaves the bytes already appended in the target.
    return out.Close();
}

bool FileUtilities::FilesEqual(const wxString& first, const wxString& second)
{
    static char buffer1[1024];
    static char buffer2[1024];

    // A file that cannot be opened or read gives false without a message, so false does not prove
    // that the contents differ.
    wxLogNull quiet;
    wxFile a;
    if (!a.Open(first, wxFile::read))
        return false;
    wxFile b;
    if (!b.Open(second, wxFile::read))
        return false;
    wxFileOffset length = a.Length();
    // Different lengths settle the answer without reading. Two empty files skip the loop and count
    // as equal.
    if (length == wxInvalidOffset || length != b.Length())
        return false;

    wxFileOffset remaining = length;
    while (remaining > 0)
    {
        size_t chunk = remaining < wxFileOffset(sizeof buffer1) ? static_cast<size_t>(remaining)
                                                                : sizeof buffer1;
        // Both reads must fill the whole chunk, otherwise the comparison would run over bytes left
        // from an earlier round.
        if (a.Read(buffer1, chunk) != static_cast<ssize_t>(chunk) ||
            b.Read(buffer2, chunk) != static_cast<ssize_t>(chunk))
            return false;
        if (memcmp(buffer1, buffer2, chunk) != 0)
            return false;
        remaining -= static_cast<wxFileOffset>(chunk);
    }
    return true;
}
