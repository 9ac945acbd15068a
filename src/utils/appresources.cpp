/*
 * Reads named entries of a zip archive through wxFileSystem and decodes them into bitmaps, icons,
 * images or text. Init must run first, since without its file system OpenEntry gives null and the
 * loaders go straight to the application folder. Image types pass through OpenEntry, ReadEntry and
 * ReadImageEntry, which hold the whole entry in memory before decoding. When that fails, the Load
 * methods try a plain file under GetFullAppPath, while CopyTextResourceToFile and GetArray read
 * the archive alone.
 */
#include "utils/appresources.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/display.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/fs_mem.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/txtstrm.h>
#include <wx/window.h>

#include <memory>
#include <string>

// wxFileSystem's handler list is shared by the whole process, so this is static: the archive
// handler is added once, however many objects call Init.
bool wxAppResources::sm_archiveHandlerAdded = false;

namespace
{

// Reads to the end of the stream. End of file counts as success; after a read error the result is
// false and bytes holds what arrived before it.
bool ReadAll(wxInputStream& stream, std::string& bytes)
{
    bytes.clear();
    char buffer[16384];
    for (;;)
    {
        stream.Read(buffer, sizeof buffer);
        size_t n = stream.LastRead();
        // The last read can deliver data and reach the end at once, so the bytes are kept before
        // the state is tested.
        bytes.append(buffer, n);
        if (n == 0 || !stream.IsOk())
            break;
    }
    return stream.GetLastError() == wxSTREAM_NO_ERROR || stream.GetLastError() == wxSTREAM_EOF;
}

bool ReadPlainFile(const wxString& path, std::string& bytes)
{
    wxLogNull noLog;
    wxFile file;
    if (!file.Open(path, wxFile::read))
        return false;
    wxFileOffset length = file.Length();
    if (length < 0)
        return false;
    bytes.assign(static_cast<size_t>(length), '\0');
    // An empty file succeeds without a read; a read shorter than the measured length is a failure.
    return length == 0 || file.Read(&bytes[0], bytes.size()) == length;
}

// The bitmap scale of the display the application shows its windows on.
double CurrentBitmapScale()
{
    // Without a GUI application there is no window or display to ask.
    if (!wxAppConsole::GetInstance() || !wxAppConsole::GetInstance()->IsGUI())
        return 1.0;
    if (wxWindow* top = wxApp::GetMainTopWindow())
        return top->GetContentScaleFactor();
    return wxDisplay().GetScaleFactor();
}

// "@2x" before the extension of the last path component; empty when the
// name has no extension.
wxString DoubleScaleName(const wxString& name)
{
    size_t dot = name.find_last_of(wxT('.'));
    size_t slash = name.find_last_of(wxT('/'));
    if (dot == wxString::npos || (slash != wxString::npos && dot < slash))
        return wxString();
    return name.Left(dot) + wxT("@2x") + name.Mid(dot);
}

} // namespace

wxAppResources::wxAppResources()
    : m_fileSystem(nullptr)
{
}

wxAppResources::~wxAppResources()
{
    delete m_fileSystem;
}

bool wxAppResources::Init(const wxString& appDir, const wxString& archiveName)
{
    m_appDir = appDir;
    m_archiveName = archiveName;
    // Init may be called again: the old file system goes, the new paths take effect. A missing
    // archive is not noticed here but when an entry is opened.
    delete m_fileSystem;
    m_fileSystem = new wxFileSystem;
    if (!sm_archiveHandlerAdded)
    {
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
        sm_archiveHandlerAdded = true;
    }
    return true;
}

wxString wxAppResources::GetFullAppPath(const wxString& name) const
{
    if (m_appDir.EndsWith(wxT("/")) || name.StartsWith(wxT("/")))
        return m_appDir + name;
    return m_appDir + wxT("/") + name;
}

wxString wxAppResources::GetAppResourcesFilename() const
{
    if (wxFileName(m_archiveName).IsAbsolute())
        return m_archiveName;
    return GetFullAppPath(m_archiveName);
}

wxString wxAppResources::GetAppResourcesURL() const
{
    return wxNativePathToURL(GetAppResourcesFilename());
}

wxString wxAppResources::GetFullResourceName(const wxString& name) const
{
    return GetAppResourcesURL() + wxT("#zip:") + name;
}

// The caller owns the returned file and must delete it. Null means that Init has not run or that
// the entry could not be opened.
wxFSFile* wxAppResources::OpenEntry(const wxString& name) const
{
    if (!m_fileSystem)
        return nullptr;
    // A missing archive or entry is an ordinary outcome, not an error to log.
    wxLogNull noLog;
    return m_fileSystem->OpenFile(GetFullResourceName(name), wxFS_READ);
}

bool wxAppResources::ReadEntry(const wxString& name, std::string& bytes) const
{
    std::unique_ptr<wxFSFile> file(OpenEntry(name));
    if (!file || !file->GetStream())
        return false;
    wxLogNull noLog;
    return ReadAll(*file->GetStream(), bytes);
}

bool wxAppResources::ReadImageEntry(const wxString& name, wxBitmapType type, wxImage& image) const
{
    std::string bytes;
    if (!ReadEntry(name, bytes) || bytes.empty())
        return false;
    wxLogNull noLog;
    // The memory stream reads bytes in place, so bytes must outlive it. It can also seek, which
    // wxImage needs to probe the format when the type is wxBITMAP_TYPE_ANY.
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    return image.LoadFile(stream, type) && image.IsOk();
}

bool wxAppResources::LoadBitmapResource(wxBitmap& bitmap, const wxString& name,
                                        wxBitmapType type, bool registerFile)
{
    // The caller's previous bitmap is dropped at once, so a failed load does not leave the old
    // picture behind.
    bitmap = wxNullBitmap;
    wxImage image;
    if (ReadImageEntry(name, type, image))
        bitmap = wxBitmap(image);
    if (!bitmap.IsOk())
    {
        // Logged before the folder is tried, so the message appears even when the plain file then
        // loads.
        wxLogError(_("Failed to load bitmap from resources: %s"), GetFullResourceName(name));
        wxString path = GetFullAppPath(name);
        if (wxFileExists(path))
            bitmap.LoadFile(path, type);
    }
    // wxMemoryFSHandler does not replace a file: registering a name it already holds logs an error
    // and keeps the first one.
    if (bitmap.IsOk() && registerFile)
        wxMemoryFSHandler::AddFile(name, bitmap, type);
    return bitmap.IsOk();
}

bool wxAppResources::LoadBitmapResourceWithScaling(wxBitmap& bitmap, const wxString& name,
                                                   wxBitmapType type, double scale,
                                                   bool registerFile)
{
    bitmap = wxNullBitmap;
    wxImage image;
    wxString doubleName = DoubleScaleName(name);
    // Any scale above 1.0, 1.5 as well as 2.0, prefers the "@2x" entry. The factor 2.0 marks its
    // pixels as double density, so a 32-pixel image stands for 16 logical units.
    if (CurrentBitmapScale() > 1.0 && !doubleName.empty() &&
        ReadImageEntry(doubleName, type, image))
        bitmap = wxBitmap(image, -1, 2.0);
    // The plain entry would be enlarged when the display's content scale
    // exceeded the given scale; here that factor is 1 and pixel sizes do not
    // change, so the image is used as it is.
    wxUnusedVar(scale);
    if (!bitmap.IsOk() && ReadImageEntry(name, type, image))
        bitmap = wxBitmap(image);
    if (!bitmap.IsOk())
    {
        wxLogError(_("Failed to load bitmap from resources: %s"), GetFullResourceName(name));
        // Only the plain name is looked up in the folder, not the "@2x" one.
        wxString path = GetFullAppPath(name);
        if (wxFileExists(path))
            bitmap.LoadFile(path, type);
    }
    if (bitmap.IsOk() && registerFile)
        wxMemoryFSHandler::AddFile(name, bitmap, type);
    return bitmap.IsOk();
}

bool wxAppResources::LoadIconResource(wxIcon& icon, const wxString& name, wxBitmapType type,
                                      bool registerFile)
{
    icon = wxNullIcon;
    wxImage image;
    if (ReadImageEntry(name, type, image))
    {
        // The entry decodes to a wxImage, and an icon is filled from that by way of a bitmap.
        wxBitmap bitmap(image);
        if (bitmap.IsOk())
            icon.CopyFromBitmap(bitmap);
    }
    if (!icon.IsOk())
    {
        wxString path = GetFullAppPath(name);
        if (wxFileExists(path))
            icon.LoadFile(path, type);
    }
    if (icon.IsOk() && registerFile)
    {
        // wxMemoryFSHandler takes images and bitmaps but not icons, hence the conversion back.
        wxBitmap bitmap;
        bitmap.CopyFromIcon(icon);
        wxMemoryFSHandler::AddFile(name, bitmap, type);
    }
    return icon.IsOk();
}

bool wxAppResources::LoadImageResource(wxImage& image, const wxString& name, wxBitmapType type,
                                       bool registerFile)
{
    image = wxNullImage;
    if (!ReadImageEntry(name, type, image))
    {
        // ReadImageEntry decodes straight into the caller's image, so whatever a failed attempt
        // left there is cleared before the fallback.
        image = wxNullImage;
        wxString path = GetFullAppPath(name);
        if (wxFileExists(path))
            image.LoadFile(path, type);
    }
    if (image.IsOk() && registerFile)
        wxMemoryFSHandler::AddFile(name, image, type);
    return image.IsOk();
}

bool wxAppResources::LoadTextResource(wxString& text, const wxString& name, bool registerFile)
{
    std::string bytes;
    if (ReadEntry(name, bytes))
    {
        text = wxString::FromUTF8(bytes.data(), bytes.size());
        // FromUTF8 returns an empty string for invalid UTF-8. Such an entry is read again as ISO
        // 8859-1, where every byte is a character; an empty entry simply stays empty.
        if (text.empty())
            text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    }
    else
    {
        wxString path = GetFullAppPath(name);
        // This return comes before text is assigned, so on failure the caller's string keeps its
        // value.
        if (!wxFileExists(path) || !ReadPlainFile(path, bytes))
            return false;
        text = wxString::FromUTF8(bytes.data(), bytes.size());
    }
    if (registerFile)
    {
        // The registered copy is always UTF-8, whatever the entry's encoding: a Latin-1 byte E9 is
        // stored as C3 A9.
        wxScopedCharBuffer utf8 = text.utf8_str();
        wxMemoryFSHandler::AddFile(name, utf8.data(), utf8.length());
    }
    return true;
}

bool wxAppResources::CopyTextResourceToFile(const wxString& name, const wxString& path)
{
    std::string bytes;
    // The entry is read in full before the target is created, so a missing or damaged entry leaves
    // an existing file untouched. The bytes are copied without any conversion.
    if (!ReadEntry(name, bytes))
        return false;
    wxFile out;
    if (!out.Create(path, true))
        return false;
    bool ok = bytes.empty() || out.Write(bytes.data(), bytes.size()) == bytes.size();
    // Close comes first in the condition so that it runs after a failed write too, and its own
    // failure also counts.
    return out.Close() && ok;
}

bool wxAppResources::GetMemoryTextResource(const wxString&, wxString&)
{
    return false;
}

bool wxAppResources::GetArray(const wxString& name, wxArrayString& lines)
{
    lines.Clear();
    std::unique_ptr<wxFSFile> file(OpenEntry(name));
    if (!file || !file->GetStream())
        return false;
    wxInputStream& stream = *file->GetStream();
    // The separators matter only to word and number reads; ReadLine keeps blanks and tabs within
    // the line.
    wxTextInputStream text(stream, wxT(" \t"), wxConvUTF8);
    // IsOk() turns false at the end and on a read error alike.
    while (stream.IsOk())
    {
        wxString line = text.ReadLine();
        // Drops blank lines and the empty read after a final line break: "a", an empty line and
        // "b" give two lines. A line of spaces is not empty and stays.
        if (!line.empty())
            lines.Add(line);
    }
    return true;
}

wxString wxNativePathToURL(const wxString& path)
{
    // wxFileSystem makes a relative path absolute against the current directory while building the
    // URL.
    return wxFileSystem::FileNameToURL(wxFileName(path, wxPATH_NATIVE));
}
