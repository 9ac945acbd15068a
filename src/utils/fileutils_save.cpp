/*
 * Saves text and opens or replaces files, asking the user whether to try again after a failure.
 * Saving text settles line ends and encoding in memory, writes the bytes to a new file beside the
 * target, copies the old target to a backup and then renames the new file over it. That order
 * keeps the target untouched until the rename. The opening operations share one retry loop and
 * differ in the kind of object they hand back.
 */
#include "utils/fileutils.h"

#include "utils/prompt.h"

#include <wx/convauto.h>
#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/textfile.h>
#include <wx/wfstream.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace
{

wxString DefaultRetryMessage()
{
    return _("Sorry, could not write to %s.\nTry again?");
}

// Prefix for a temporary file beside target: a rename then replaces the
// target in one step, which a file in another folder could not do.
wxString SiblingPrefix(const wxString& target)
{
    // A bare "notes.txt" becomes "./notes.txt.", so the temporary name is the target's own name
    // plus a unique ending.
    wxFileName fn(target);
    wxString folder = fn.GetPath();
    if (folder.empty())
        folder = fn.IsAbsolute() ? wxString(wxT("/")) : wxString(wxT("."));
    return folder + wxT("/") + fn.GetFullName() + wxT(".");
}

// Appends, so a byte-order mark already in bytes stays in front, and bytes is unchanged on
// failure. Empty text succeeds with nothing added; a zero length for other text counts as failure.
bool Encode(const wxMBConv& conv, const wxString& text, std::string& bytes)
{
    if (text.empty())
        return true;
    size_t length = 0;
    wxCharBuffer buffer = conv.cWC2MB(text.wc_str(), text.length(), &length);
    if (!buffer.data() || length == 0)
        return false;
    bytes.append(buffer.data(), length);
    return true;
}

// Shared retry loop of the three opening operations.
template <typename Open>
bool OpenWithRetry(const wxString& path, wxWindow* parent, const wxString& message,
                   const wxString& caption, Open open)
{
    wxString text = message.empty() ? DefaultRetryMessage() : message;
    wxString title = caption.empty() ? wxString(_("File Saving Problem")) : caption;
    // Each round calls open again, so open has to clean up after its own failed attempt.
    for (;;)
    {
        if (open())
            return true;
        if (!qsAskYesNo(wxString::Format(text, path), title, parent))
            return false;
    }
}

} // namespace

namespace
{
// The toolkit makes the file with O_EXCL and gives it open; its mode is set
// through that descriptor, never by name.
wxString CreateOpenTempFile(const wxString& prefix, const wxString& modelFile, wxFile& file)
{
    wxString name = wxFileName::CreateTempFileName(prefix, &file);
    if (name.empty())
        return name;
    int mode = FileUtilities::GetFileMode(modelFile);
    // The mask keeps the permission bits and the sticky bit and drops set-user-ID and
    // set-group-ID: 04755 becomes 0755. A failure is only logged, and the name is still returned.
    if (!file.IsOpened() || fchmod(file.fd(), static_cast<mode_t>(mode & 01777)) != 0)
        wxLogSysError(_("Failed to set temporary file permissions"));
    return name;
}

// Every byte written and the file closed, once: a close that fails is never
// followed by another (which would close a descriptor reused meanwhile).
bool WriteAllAndClose(wxFile& file, const std::string& bytes)
{
    bool ok = file.IsOpened();
    size_t done = 0;
    while (ok && done < bytes.size())
    {
        // A write may take fewer bytes than asked: if 4096 of 10000 go out, the next round offers
        // the remaining 5904. An interrupted call is repeated, and a result of 0 counts as failure
        // so that the loop cannot spin.
        ssize_t n = ::write(file.fd(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += size_t(n);
    }
    // Detach takes the descriptor from the wxFile, so its destructor finds nothing left to close.
    // A failed close counts as a failed write, since a write error may first show here.
    if (file.IsOpened() && ::close(file.Detach()) != 0)
        ok = false;
    return ok;
}
} // namespace

// The file exists when this returns, closed by the local wxFile, and the caller has to remove or
// rename it. An empty name means that none was made.
wxString FileUtilities::CreateTempFileName(const wxString& prefix, const wxString& modelFile)
{
    wxFile file;
    return CreateOpenTempFile(prefix, modelFile, file);
}

// Opening empties an existing file at path. After true the caller owns the stream; after false the
// pointer is null. The log is silenced because the prompt tells the user instead.
bool FileUtilities::SafelyCreateFileOutputStream(wxFileOutputStream*& stream,
                                                 const wxString& path, wxWindow* parent,
                                                 const wxString& message,
                                                 const wxString& caption)
{
    stream = nullptr;
    wxLogNull quiet;
    return OpenWithRetry(path, parent, message, caption, [&]() {
        stream = new wxFileOutputStream(path);
        if (stream->IsOk())
            return true;
        delete stream;
        stream = nullptr;
        return false;
    });
}

bool FileUtilities::SafelyCreateFile(wxFFile*& file, const wxString& path, wxWindow* parent,
                                     const wxString& message, const wxString& caption)
{
    file = nullptr;
    return OpenWithRetry(path, parent, message, caption, [&]() {
        file = new wxFFile(path, wxT("w"));
        if (file->IsOpened())
            return true;
        delete file;
        file = nullptr;
        return false;
    });
}

bool FileUtilities::SafelyCreateFile(wxFile*& file, const wxString& path, wxWindow* parent,
                                     const wxString& message, const wxString& caption)
{
    file = nullptr;
    return OpenWithRetry(path, parent, message, caption, [&]() {
        file = new wxFile(path, wxFile::write);
        if (file->IsOpened())
            return true;
        delete file;
        file = nullptr;
        return false;
    });
}

// After true tempFile has been moved or copied into place; after false it is not removed, so the
// new content is not lost. With keepBackup a backup that cannot be made stops the replacement;
// without it no backup is made, and an old file of that name is removed.
bool FileUtilities::SafelyCopyFile(const wxString& tempFile, const wxString& target,
                                   const wxString& backupName, bool keepBackup,
                                   wxWindow* parent)
{
    // The target is never deleted or moved away before the new file takes
    // its place: the backup is a copy, and the replacement a rename.
    if (!backupName.empty() && wxFileExists(target))
    {
        if (keepBackup)
        {
            if (!CopyFile(target, backupName, CopyFile_Overwrite | CopyFile_IgnorePermissions))
            {
                wxLogError(_("Could not rename %s to a backup.\nNot replacing this file."),
                           target);
                return false;
            }
        }
        else if (wxFileExists(backupName))
            wxRemoveFile(backupName);
    }

    {
        wxLogNull quiet;
        if (wxRename(tempFile, target) == 0)
            return true;
    }
    // A rename cannot cross file systems, for instance, so the content is copied instead.
    for (;;)
    {
        if (CopyFile(tempFile, target, CopyFile_Overwrite | CopyFile_IgnorePermissions))
        {
            wxRemoveFile(tempFile);
            return true;
        }
        if (!qsAskYesNo(wxString::Format(DefaultRetryMessage(), target), _("File Saving"),
                        parent))
            return false;
    }
}

bool WriteText1(const wxString& target, const wxString& text, const wxString& encoding,
                FileUtilities::TextFileType lineEnds, int flags)
{
    if (target.empty())
        return false;
    if (FileUtilities::IsReadOnly(target))
    {
        wxLogError(_("%s is not writeable; not writing to this file."), target);
        return false;
    }

    // Encode before any file is made, so a failure leaves nothing behind.
    wxString body = text;
    FileUtilities::ApplyTextFileType(body, lineEnds);
    const bool automatic = encoding.empty() || encoding == wxT("<System>");
    const bool utf8Name = encoding.IsSameAs(wxT("utf-8"), false);
    std::string bytes;
    // The mark goes in first because Encode appends. With this flag, empty text gives a file of
    // just these three bytes.
    if ((flags & FileUtilities::WriteText_UTF8BOM) && (automatic || utf8Name))
        bytes = "\xEF\xBB\xBF";
    if (automatic)
    {
        // wxConvAuto writes UTF-8 when it has read no input, so the mark set above fits.
        wxConvAuto conv;
        if (!Encode(conv, body, bytes))
        {
            wxLogError(_("There was a problem converting to encoding %s while writing to %s."),
                       encoding, target);
            return false;
        }
    }
    else
    {
        wxCSConv conv(encoding);
        std::string encoded;
        if (conv.IsOk() && Encode(conv, body, encoded))
            bytes += encoded;
        else if (utf8Name)
        {
            wxLogError(_("There was a problem converting to encoding %s while writing to %s."),
                       encoding, target);
            return false;
        }
        else
        {
            wxLogError(_("There was a problem converting to encoding %s while writing to %s. "
                         "Using UTF-8 instead."),
                       encoding, target);
            // Reached only when the requested name is not utf-8, so bytes is still empty and
            // carries no mark. The save can then succeed in UTF-8, with the log entry as the sign
            // of the change.
            wxCSConv utf8(wxT("UTF-8"));
            if (!Encode(utf8, body, bytes))
            {
                wxLogError(
                    _("There was a problem converting to encoding %s while writing to %s."),
                    wxString(wxT("UTF-8")), target);
                return false;
            }
        }
    }

    // Written through the descriptor the temporary file was made with, never
    // reopened by name.
    wxString prefix = SiblingPrefix(target);
    wxFile file;
    wxString temp = CreateOpenTempFile(prefix, target, file);
    if (temp.empty() || !file.IsOpened())
    {
        if (!temp.empty())
            wxRemoveFile(temp);
        wxLogError(_("Temporary file %s is not writeable.\nNot replacing %s."),
                   temp.empty() ? prefix : temp, target);
        return false;
    }
    if (!WriteAllAndClose(file, bytes))
    {
        wxRemoveFile(temp);
        wxLogError(_("Could not write to %s."), target);
        return false;
    }

    // The previous version is kept under the backup name until the new one
    // is in place; the target itself is only ever replaced by the rename.
    const wxString backup = target + wxT(".bak");
    // Remembered before the rename, since the target exists after it in any case. Without an
    // earlier target no backup was made, and a file with the backup name is left alone.
    const bool hadTarget = wxFileExists(target);
    if (hadTarget &&
        !FileUtilities::CopyFile(target, backup,
                                 FileUtilities::CopyFile_Overwrite |
                                     FileUtilities::CopyFile_IgnorePermissions))
    {
        wxRemoveFile(temp);
        wxLogError(_("Could not rename %s to a backup.\nNot replacing this file."), target);
        return false;
    }
    if (wxRename(temp, target) != 0)
    {
        // Logged before the removals: the message includes the last system error, which a later
        // call could overwrite.
        wxLogSysError(_("Could not write to %s."), target);
        wxRemoveFile(temp);
        if (hadTarget)
            wxRemoveFile(backup);
        return false;
    }
    if (hadTarget && wxFileExists(backup))
        wxRemoveFile(backup);
    return true;
}

// Each round repeats the whole save from the unchanged text, so a new try encodes again and makes
// a new temporary file. False comes only after the user declines.
bool FileUtilities::WriteText(const wxString& target, const wxString& text, wxWindow* parent,
                              const wxString& encoding, TextFileType lineEnds, int flags)
{
    for (;;)
    {
        if (WriteText1(target, text, encoding, lineEnds, flags))
            return true;
        if (!qsAskYesNo(wxString::Format(_("Could not save %s.\nTry again?"), target),
                        _("File Save Problem"), parent))
            return false;
    }
}

FileUtilities::TextFileType FileUtilities::ResolveTextFileType(TextFileType type)
{
    return type == TextFileType_Native ? TextFileType_Unix : type;
}

void FileUtilities::ApplyTextFileType(wxString& text, TextFileType type)
{
    if (type == TextFileType_None || text.empty())
        return;
    const bool dos = ResolveTextFileType(type) == TextFileType_Dos;
    wxString result;
    result.reserve(text.length() + (dos ? text.length() / 8 : 0));
    for (wxUniChar c : text)
    {
        // Dropping the old \r first keeps \r\n from turning into \r\r\n: "a\r\nb" comes out the
        // same for Dos and as "a\nb" for Unix.
        if (c == wxT('\r'))
            continue;
        if (c == wxT('\n') && dos)
            result += wxT('\r');
        result += c;
    }
    text = result;
}

// A missing or unopened file gives the same empty string as an empty one. Each line is ended with
// \n whatever the file used, so "a\r\nb" loads as "a\nb\n".
wxString FileUtilities::LoadTextFileIntoString(const wxString& path, const wxMBConv& conv)
{
    wxTextFile file;
    if (!wxFileExists(path) || !file.Open(path, conv))
        return wxEmptyString;
    wxString text;
    for (size_t i = 0; i < file.GetLineCount(); ++i)
        text << file.GetLine(i) << wxT("\n");
    return text;
}
