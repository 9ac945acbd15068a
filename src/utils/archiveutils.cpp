#include "utils/archiveutils.h"

#include "utils/fileutils.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/progdlg.h>
#include <wx/sstream.h>
#include <wx/tarstrm.h>
#include <wx/tokenzr.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>
#include <wx/zstream.h>

#include <sys/stat.h>

#include <cstring>
#include <memory>

namespace
{

// Names that could place a file anywhere but under the target folder, on
// this system or on the one that will read the folder later.
bool IsSafeEntryName(const wxString& name)
{
    if (name.empty() || name[0] == wxT('/') || name.find(wxT('\\')) != wxString::npos)
        return false;
    if (name.length() >= 2 && name[1] == wxT(':') &&
        ((name[0] >= wxT('a') && name[0] <= wxT('z')) || (name[0] >= wxT('A') && name[0] <= wxT('Z'))))
        return false;
    wxStringTokenizer parts(name, wxT("/"));
    while (parts.HasMoreTokens())
        if (parts.GetNextToken() == wxT(".."))
            return false;
    return true;
}

// The toolkit drops a leading "/" from entry names, so an absolute name only
// shows in the archive's own header: the zip local header at the entry's
// offset, the tar header in the block before the entry's data. Names that
// only an extended tar header carries are not seen here; the toolkit still
// keeps those below the target folder.
bool RawZipNameIsAbsolute(wxFile& file, wxFileOffset offset)
{
    unsigned char header[31];
    if (!file.IsOpened() || offset < 0 || file.Seek(offset) == wxInvalidOffset ||
        file.Read(header, sizeof header) != static_cast<ssize_t>(sizeof header))
        return false;
    if (header[0] != 'P' || header[1] != 'K' || header[2] != 3 || header[3] != 4)
        return false;
    unsigned nameLength = header[26] | (header[27] << 8);
    return nameLength > 0 && (header[30] == '/' || header[30] == '\\');
}

bool RawTarNameIsAbsolute(wxFile& file, wxFileOffset dataOffset)
{
    unsigned char header[512];
    if (!file.IsOpened() || dataOffset < 512 || file.Seek(dataOffset - 512) == wxInvalidOffset ||
        file.Read(header, sizeof header) != static_cast<ssize_t>(sizeof header))
        return false;
    bool ustar = std::memcmp(header + 257, "ustar", 5) == 0;
    return header[0] == '/' || (ustar && header[345] == '/');
}

// True when a folder or the file along the name, below the target folder,
// is a symbolic link: writing there could land anywhere.
bool LeadsThroughLink(const wxString& folder, const wxString& name)
{
    wxString path = folder;
    wxStringTokenizer parts(name, wxT("/"));
    while (parts.HasMoreTokens())
    {
        path << wxT("/") << parts.GetNextToken();
        struct stat st;
        if (lstat(path.fn_str(), &st) != 0)
            return false;   // nothing further down exists yet
        if (S_ISLNK(st.st_mode))
            return true;
    }
    return false;
}

// Checks an entry name before extraction; a refusal is logged.
bool AcceptEntry(const wxString& folder, const wxString& name, const wxString& archive,
                 bool rawAbsolute)
{
    if (rawAbsolute || !IsSafeEntryName(name))
    {
        wxLogWarning(_("Skipped the entry %s of %s: it would be written outside the target folder."),
                     name, archive);
        return false;
    }
    if (LeadsThroughLink(folder, name))
    {
        wxLogWarning(_("Skipped the entry %s of %s: its path leads through a symbolic link."),
                     name, archive);
        return false;
    }
    return true;
}

bool ReportStep(wxProgressDialog* progress, int step, const wxString& name)
{
    return !progress || progress->Update(step, wxString::Format(_("Writing %s"), name));
}

bool MakeFolderFor(const wxString& path)
{
    wxString folder = wxPathOnly(path);
    return folder.empty() || wxDirExists(folder) || FileUtilities::MkDirRecursively(folder);
}

// Copies the current entry of an archive stream into a new file. A damaged
// or truncated entry shows as a read error of the archive stream.
bool CopyArchiveEntry(wxInputStream& archive, const wxString& path, size_t size)
{
    if (!FileUtilities::CopyStreamToFile(archive, path, size))
        return false;
    // Reading on to the entry's end makes the zip stream check the CRC.
    char probe;
    archive.Read(&probe, 1);
    return archive.LastRead() == 0 && archive.GetLastError() != wxSTREAM_READ_ERROR;
}

} // namespace

wxZipEntry* ArchiveUtilities::FindEntry(wxZipInputStream& zip, const wxString& name)
{
    for (;;)
    {
        std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry());
        if (!entry)
            return nullptr;
        if (entry->GetInternalName() == name)
            return entry.release();
    }
}

bool ArchiveUtilities::BufferedCopy(wxInputStream& in, wxOutputStream& out, size_t count)
{
    return FileUtilities::BufferedCopy(in, out, count);
}

bool ArchiveUtilities::CopyStreamToFile(wxInputStream& in, const wxString& path, size_t count)
{
    return FileUtilities::CopyStreamToFile(in, path, count);
}

bool ArchiveUtilities::CopyEntryToFile(wxZipInputStream& zip, const wxString& path,
                                       wxZipEntry& entry)
{
    if (!zip.OpenEntry(entry))
        return false;
    return CopyArchiveEntry(zip, path, zip.GetSize());
}

bool ArchiveUtilities::CopyEntryToText(wxZipInputStream& zip, wxString& text, wxZipEntry& entry)
{
    if (!zip.OpenEntry(entry))
        return false;
    wxStringOutputStream out(&text, wxConvUTF8);
    FileUtilities::BufferedCopy(zip, out);
    return zip.GetLastError() != wxSTREAM_READ_ERROR;
}

bool ArchiveUtilities::UnzipTo(const wxString& zipFile, const wxString& folder,
                               wxProgressDialog* progress, wxMBConv& names)
{
    wxFFileInputStream in(zipFile, wxT("rb"));
    if (!in.IsOk())
        return false;
    wxZipInputStream zip(in, names);
    if (!zip.IsOk())
        return false;
    wxFile raw(zipFile);

    bool refused = false;
    int step = 0;
    for (;; ++step)
    {
        std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry());
        if (!entry)
            break;
        if (entry->IsDir())
            continue;
        wxString name = entry->GetInternalName();
        if (!AcceptEntry(folder, name, zipFile, RawZipNameIsAbsolute(raw, entry->GetOffset())))
        {
            refused = true;
            continue;
        }
        if (!ReportStep(progress, step, name))
            return false;
        wxString target = folder + wxT("/") + name;
        if (!zip.OpenEntry(*entry) || !MakeFolderFor(target) ||
            !CopyArchiveEntry(zip, target, zip.GetSize()))
        {
            wxLogError(_("Could not extract %s from %s."), name, zipFile);
            return false;
        }
    }
    // A damaged central directory ends the listing early.
    return !refused && zip.GetLastError() != wxSTREAM_READ_ERROR;
}

bool ArchiveUtilities::UntarTo(const wxString& tarFile, const wxString& folder,
                               wxProgressDialog* progress)
{
    wxFFileInputStream in(tarFile, wxT("rb"));
    if (!in.IsOk())
        return false;
    wxTarInputStream tar(in, wxConvLocal);
    wxFile raw(tarFile);

    bool refused = false;
    int step = 0;
    for (;; ++step)
    {
        std::unique_ptr<wxTarEntry> entry(tar.GetNextEntry());
        if (!entry)
            break;
        // Links, folders and devices are passed over: only data is unpacked,
        // so no link made here can redirect a later entry.
        if (entry->GetTypeFlag() != wxTAR_REGTYPE)
            continue;
        wxString name = entry->GetInternalName();
        if (!AcceptEntry(folder, name, tarFile, RawTarNameIsAbsolute(raw, entry->GetOffset())))
        {
            refused = true;
            continue;
        }
        if (!ReportStep(progress, step, name))
            return false;
        wxString target = folder + wxT("/") + name;
        if (!MakeFolderFor(target) || !CopyArchiveEntry(tar, target, entry->GetSize()))
        {
            wxLogError(_("Could not extract %s from %s."), name, tarFile);
            return false;
        }
        // Permission bits only: setuid, setgid and sticky bits from an
        // archive never reach the disk.
        FileUtilities::Chmod(target, entry->GetMode() & 0777);
    }
    return !refused && tar.GetLastError() != wxSTREAM_READ_ERROR;
}

bool ArchiveUtilities::GUnzipTo(const wxString& gzipFile, const wxString& outputFile)
{
    wxFFileInputStream in(gzipFile, wxT("rb"));
    if (!in.IsOk())
        return false;
    wxZlibInputStream unzip(in, wxZLIB_AUTO);
    wxFFileOutputStream out(outputFile, wxT("wb"));
    if (!out.IsOk())
        return false;
    FileUtilities::BufferedCopy(unzip, out);
    bool ok = out.IsOk() && unzip.GetLastError() != wxSTREAM_READ_ERROR;
    return out.Close() && ok;
}

bool ArchiveUtilities::AcceptZipEntry(const wxString& zipFile, const wxZipEntry& entry,
                                      const wxString& folder)
{
    wxFile raw(zipFile);
    return AcceptEntry(folder, entry.GetInternalName(), zipFile,
                       RawZipNameIsAbsolute(raw, entry.GetOffset()));
}

int ArchiveUtilities::GetZipEntryCount(const wxString& zipFile, wxMBConv& names)
{
    wxFFileInputStream in(zipFile, wxT("rb"));
    if (!in.IsOk())
        return 0;
    wxZipInputStream zip(in, names);
    return zip.GetTotalEntries();
}

bool ArchiveUtilities::ExtractImage(const wxString& location, wxImage& image, wxBitmapType type)
{
    wxFileSystem fs;
    std::unique_ptr<wxFSFile> file(fs.OpenFile(location, wxFS_READ));
    if (!file || !file->GetStream())
        return false;
    return image.LoadFile(*file->GetStream(), type, -1);
}

bool ArchiveUtilities::CopyTo(const wxString& base, const wxArrayString& files,
                              const wxString& folder, wxProgressDialog* progress)
{
    for (size_t i = 0; i < files.size(); ++i)
    {
        wxFileName relative(files[i]);
        relative.MakeRelativeTo(base);
        wxString relativePath = relative.GetFullPath();
        if (!ReportStep(progress, static_cast<int>(i), relativePath))
            return false;
        wxString target = folder + wxT("/") + relativePath;
        if (!MakeFolderFor(target) || !wxCopyFile(files[i], target, true))
            return false;
    }
    return true;
}

bool ArchiveUtilities::CreateZipArchive(const wxString& zipFile, const wxArrayString& files,
                                        const wxArrayString& names)
{
    if (names.size() < files.size())
        return false;
    if (wxFileExists(zipFile))
        wxRemoveFile(zipFile);
    wxFFileOutputStream out(zipFile, wxT("wb"));
    if (!out.IsOk())
        return false;

    bool failed = false;
    {
        wxZipOutputStream zip(out, -1, wxConvUTF8);
        for (size_t i = 0; i < files.size(); ++i)
        {
            if (!wxFileExists(files[i]))
                continue;
            if (!zip.PutNextEntry(names[i], wxDateTime::Now(), wxInvalidOffset) ||
                !FileUtilities::CopyFileToStream(zip, files[i]))
            {
                wxLogError(_("Could not add %s to archive."), files[i]);
                failed = true;
            }
        }
        // The central directory is written here; without it nothing can
        // read the archive.
        if (!zip.Close())
            failed = true;
    }
    if (!out.Close())
        failed = true;
    return !failed;
}
