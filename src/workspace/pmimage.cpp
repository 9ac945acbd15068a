/*
 * Keeps a picture as a note: loads and encodes it, makes small JPEG previews, exports it to HTML,
 * exchanges it with the clipboard and applies changes of name, size or format. The file name's
 * extension decides the format when reading and writing. Save puts encoded bytes into the project,
 * which writes them when it is itself saved, and Load looks for such pending bytes before it turns
 * to the disk. Previews, copied-in originals and plain renames touch the disk at once, so code
 * that changes a file name must keep the project's add, delete and stored-content lists in step.
 */
#include "workspace/pmimage.h"

#include "framework/pmapppath.h"
#include "framework/pmencoding.h"
#include "framework/pmimageblock.h"
#include "framework/pmproject.h"
#include "framework/pmprojman.h"
#include "framework/pmsafesave.h"
#include "ui/xpmwriter.h"
#include "utils/busy.h"
#include "utils/checkedcast.h"
#include "utils/fileutils.h"
#include "utils/heldfolder.h"
#include "workspace/pmimageprops.h"

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/palette.h>
#include <wx/quantize.h>
#include <wx/txtstrm.h>
#include <wx/wfstream.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

wxIMPLEMENT_DYNAMIC_CLASS(pmImageNoteDocument, pmDocument);
wxIMPLEMENT_CLASS(pmImageNoteTemplate, pmDocumentTemplate);

// The format of a new note that has no source picture, or one of an unrecognised type.
int pmImageNoteDocument::sm_defaultImageType = wxBITMAP_TYPE_PNG;

namespace
{
const wxChar* const kPreviewSuffix = wxT(".prv.jpg");

// FNV-1a of the path's UTF-8 bytes: a stable tag that keeps the previews of
// same-named pictures from different folders apart.
wxString PathTag(const wxString& path)
{
    std::uint32_t hash = 2166136261u;
    const wxScopedCharBuffer bytes = path.utf8_str();
    for (size_t i = 0; i < bytes.length(); ++i)
    {
        hash ^= static_cast<unsigned char>(bytes.data()[i]);
        hash *= 16777619u;
    }
    // Always eight hex digits, padded with zeros. The tag is part of the preview's file name, so a
    // change to the hash would leave existing previews unfound.
    return wxString::Format(wxT("%08x"), static_cast<unsigned>(hash));
}

// Sub-second modification time, so that a picture saved in the same second
// as its preview still counts as newer. False when the file has none.
bool ModificationTime(const wxString& path, std::filesystem::file_time_type& time)
{
    // The error_code form reports a missing file through the return value and does not throw.
    std::error_code error;
    time = std::filesystem::last_write_time(std::filesystem::path(path.fn_str().data()), error);
    return !error;
}

// The console build has no clipboard: the toolkit's needs a GUI application.
bool ClipboardUsable()
{
    // The order matters: wxTheClipboard is touched only after the application is known to be a GUI
    // one.
    wxAppConsole* app = wxAppConsole::GetInstance();
    return app && app->IsGUI() && wxTheClipboard;
}

wxWindow* DialogParent()
{
    pmProjectManager* manager = pmGetProjectManager();
    return manager ? manager->GetMainFrame() : nullptr;
}

// The toolkit writes GIF only from an image with a palette: the picture's
// own colours when there are at most 256, else a reduced set.
bool GiveGifPalette(wxImage& image)
{
    if (image.HasPalette())
        return true;
    // GIF has no partial transparency. This comes before the count because it rewrites pixels, and
    // the mask colour then needs a palette entry too.
    if (image.HasAlpha())
        image.ConvertAlphaToMask();
    std::map<std::uint32_t, int> colours;
    const unsigned char* data = image.GetData();
    const size_t pixels = size_t(image.GetWidth()) * size_t(image.GetHeight());
    // Stops at the 257th distinct colour: by then the picture needs reducing, and the map stays
    // small for a photograph.
    for (size_t i = 0; i < pixels && colours.size() <= 256; ++i)
    {
        const unsigned char* p = data + 3 * i;
        // Packs a colour as 0xRRGGBB, so 255, 128, 0 becomes 0xff8000; the shifts below take it
        // apart again.
        colours.emplace((std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2], 0);
    }
    if (colours.size() <= 256)
    {
        unsigned char red[256], green[256], blue[256];
        int n = 0;
        for (const auto& colour : colours)
        {
            red[n] = (colour.first >> 16) & 0xff;
            green[n] = (colour.first >> 8) & 0xff;
            blue[n] = colour.first & 0xff;
            ++n;
        }
        wxPalette palette;
        if (!palette.Create(n, red, green, blue))
            return false;
        image.SetPalette(palette);
        return true;
    }
    wxImage reduced;
    if (!wxQuantize::Quantize(image, reduced, 256, nullptr, wxQUANTIZE_FILL_DESTINATION_IMAGE) ||
        !reduced.HasPalette())
        return false;
    // Replaces the caller's image with the reduced one, so pass a copy if the full colours are
    // still needed.
    image = reduced;
    return true;
}

} // namespace

// Turns the image into the bytes of a file without writing one; path serves only to name an XPM
// array. Encoding as GIF may change the image passed in. Empty output counts as a failure, so a
// true result always comes with bytes to write.
bool pmEncodeImage(wxImage& image, const wxString& path, int type, std::string& bytes)
{
    bytes.clear();
    if (type == wxBITMAP_TYPE_XPM)
    {
        // The array is named after the picture, not after the temporary file.
        wxString arrayName = wxFileName(path).GetName();
        // The name becomes a C identifier in the XPM text, where spaces and hyphens cannot stand:
        // "my-cat 1.xpm" gives my_cat_1.
        arrayName.Replace(wxT(" "), wxT("_"));
        arrayName.Replace(wxT("-"), wxT("_"));
        wxXPMWriter writer;
        wxString text;
        if (!writer.CreateXPM(image, arrayName, text))
            return false;
        // ASCII apart from the array name, as the XPM writer writes it.
        const wxScopedCharBuffer encoded = text.mb_str(wxConvISO8859_1);
        bytes.assign(encoded.data(), encoded.data() + encoded.length());
    }
    else
    {
        if (type == wxBITMAP_TYPE_GIF && !GiveGifPalette(image))
            return false;
        // Encoded in memory first: some handlers (TIFF) close the stream
        // they are given, which would hide whether the file was written.
        wxMemoryOutputStream memory;
        if (!image.SaveFile(memory, static_cast<wxBitmapType>(type)))
            return false;
        bytes.resize(memory.GetLength());
        if (!bytes.empty())
            memory.CopyTo(&bytes[0], bytes.size());
    }
    return !bytes.empty();
}

// Writes the image through a temporary file beside it; the destination is
// replaced only when the whole picture was written.
bool pmSaveImageSafely(wxImage& image, const wxString& path, int type)
{
    std::string bytes;
    return pmEncodeImage(image, path, type, bytes) &&
           pmWriteFileThroughTemp(path, bytes.data(), bytes.size(), true, DialogParent()) ==
               pmWRITE_DONE;
}

// ---------------------------------------------------------------------------
// pmImageNoteDocument

pmImageNoteDocument::pmImageNoteDocument(const wxString& title)
    : pmDocument(title), m_zoomLevel(100), m_scaleToFit(false)
{
    SetIconName(wxT("image"));
    SetTypeName(wxT("image-document"));
}

// Off without a manager, and off when the setting is missing.
bool pmImageNoteDocument::UseImagePreviews()
{
    pmProjectManager* manager = pmGetProjectManager();
    return manager && manager->GetConfigValueBool(wxT("General/UseImagePreviews"), false);
}

// Goes by the extension alone, ignoring case, and gives -1 for one it does not know. Only the HTML
// export asks here; loading and encoding use pmDetermineImageType, so a format added to this list
// does not reach them.
int pmImageNoteDocument::DetermineImageType(const wxString& path) const
{
    const wxString ext = wxFileName(path).GetExt().Lower();
    if (ext == wxT("jpg") || ext == wxT("jpeg"))
        return wxBITMAP_TYPE_JPEG;
    if (ext == wxT("gif"))
        return wxBITMAP_TYPE_GIF;
    if (ext == wxT("tif") || ext == wxT("tiff"))
        return wxBITMAP_TYPE_TIFF;
    if (ext == wxT("bmp"))
        return wxBITMAP_TYPE_BMP;
    if (ext == wxT("png"))
        return wxBITMAP_TYPE_PNG;
    if (ext == wxT("pnm"))
        return wxBITMAP_TYPE_PNM;
    if (ext == wxT("pcx"))
        return wxBITMAP_TYPE_PCX;
    if (ext == wxT("ico"))
        return wxBITMAP_TYPE_ICO;
    if (ext == wxT("xpm"))
        return wxBITMAP_TYPE_XPM;
    return -1;
}

// Works out the name from the current file name and project, without touching the disk. Code that
// renames a picture must therefore ask for the old preview's name before it sets the new file
// name.
wxString pmImageNoteDocument::GetPreviewFilename() const
{
    const wxString picture = GetFullPath();
    if (picture.empty())
        return wxString();
    wxFileName name(picture);
    const pmProject* project = GetProject();
    const wxString folder = project ? project->GetProjectFolder() : wxString();
    wxFileName beside(name);
    beside.ClearExt();
    const wxString besidePath = beside.GetFullPath() + kPreviewSuffix;
    // In a project at /notes, /notes/a/cat.png has its preview at /notes/a/cat.prv.jpg, while a
    // linked /pics/cat.png gets /notes/cat_ plus the eight-digit tag and the suffix. Without a
    // project folder the preview goes beside the picture.
    if (folder.empty() ||
        (FileUtilities::IsInsideFolder(folder, picture) && !project->ResolveWritePath(besidePath).empty()))
        return besidePath;
    // A picture linked from elsewhere, or reached through a folder link, gets
    // its preview in the project folder: nothing is written or deleted beside
    // files the project does not own.
    return folder + wxT("/") + name.GetName() + wxT("_") + PathTag(name.GetFullPath()) +
           kPreviewSuffix;
}

bool pmImageNoteDocument::CreateNewDocument()
{
    pmProject* project = GetProject();
    if (!project)
        return false;
    m_scaleToFit = false;

    // The source picture's format is tried first, then the default type, and png is the last
    // resort, so the new file always has an extension.
    wxString ext;
    if (!m_copySourcePath.empty())
        ext = pmDetermineImageExtension(pmDetermineImageType(m_copySourcePath));
    if (ext.empty())
        ext = pmDetermineImageExtension(sm_defaultImageType);
    if (ext.empty())
        ext = wxT("png");

    StartNewFile(wxT("image"), ext);
    // Must follow StartNewFile, since the preview's name comes from the file name. If an earlier
    // note of that name was removed, its preview may still be listed for deletion, and the
    // project's save would take the new one.
    project->RemoveFromDeleteList(GetPreviewFilename());

    if (GetUseFileNameAsTitle())
        SetName(GetFilename(), true);
    SetModified(true);
    // The result is ignored: a note without a source picture is valid and simply has no picture
    // yet.
    CopyOriginalFile();
    return true;
}

// Deletes nothing itself; it puts the files on the project's delete list. A note with no project
// or no file name has nothing to remove and counts as a success.
bool pmImageNoteDocument::RemoveFile()
{
    pmProject* project = GetProject();
    if (!project || m_filename.empty())
        return true;
    // A linked picture stays where it is, even when its path happens to lead
    // into the project folder.
    if (GetOwnsFile() && HasFileInProject())
        project->AppendToDeleteList(GetFullPath());
    if (UseImagePreviews())
    {
        const wxString preview = GetPreviewFilename();
        if (!preview.empty())
            project->AppendToDeleteList(preview);
    }
    return true;
}

// Returns true without setting the loaded flag when there is no file name, path or file, because a
// note that has no picture yet is not an error. Check IsLoaded, not the result, to learn whether a
// picture is there.
bool pmImageNoteDocument::Load()
{
    qsBusyCursor busy;
    if (m_filename.empty())
        return true;
    // The same path Save writes to.
    const wxString path = GetFullPath();
    if (path.empty())
        return true;
    const std::string* unsaved = GetProject() ? GetProject()->FindStoredContent(m_filename) : nullptr;
    if (!unsaved && !wxFileExists(path))
        return true;

    const int type = pmDetermineImageType(path);
    bool ok;
    wxImage image;
    if (unsaved)
    {
        // A picture changed since the last save is in the project, not in the file.
        wxMemoryInputStream memory(unsaved->data(), unsaved->size());
        ok = image.LoadFile(memory, static_cast<wxBitmapType>(type)) && image.IsOk();
        // An icon goes into m_icon and leaves m_bitmap alone. Save, previews and clipboard copy
        // all test m_bitmap, so a freshly loaded icon takes no part in them.
        if (ok && type == wxBITMAP_TYPE_ICO)
        {
            m_icon.CopyFromBitmap(wxBitmap(image));
            ok = m_icon.IsOk();
        }
        else if (ok)
        {
            m_bitmap = wxBitmap(image);
            ok = m_bitmap.IsOk();
        }
    }
    else if (type == wxBITMAP_TYPE_ICO)
        ok = m_icon.LoadFile(path, wxBITMAP_TYPE_ICO);
    else
    {
        ok = image.LoadFile(path, static_cast<wxBitmapType>(type)) && image.IsOk();
        if (ok)
            m_bitmap = wxBitmap(image);
        ok = ok && m_bitmap.IsOk();
    }
    if (ok)
    {
        SetModified(false);
        // Must be set before MakePreview, which calls Load on a note that is not loaded; the two
        // would otherwise call each other without end.
        SetLoaded(true);
        if (UseImagePreviews())
            MakePreview(false);
    }
    return ok;
}

bool pmImageNoteDocument::Save()
{
    // An unchanged picture is never re-encoded: a copy or a save would
    // otherwise cost a JPEG quality and a GIF its frames.
    if (m_filename.empty() || !m_bitmap.IsOk() || !IsModified())
        return true;
    if (!HasFileInProject())
    {
        // A linked picture belongs to someone else: it is read, never written.
        wxLogWarning(_("The picture %s lies outside the project folder; it is not written."),
                     m_filename);
        // Cleared although nothing was written, so that the warning does not come back at every
        // save.
        SetModified(false);
        return true;
    }
    const wxString path = GetFullPath();
    if (path.empty())
        return true;
    // The picture reaches its file when the project is saved.
    std::string bytes;
    // On failure the modified flag stays set, so a later save tries again.
    if (!EncodePicture(path, bytes) || !StoreContent(std::move(bytes)))
    {
        wxLogError(_("Could not save %s (%s)."), path, GetName());
        return false;
    }
    SetModified(false);
    return true;
}

// Encodes the current bitmap even when it is unchanged, unlike Save. Fails for a linked picture
// and when there is no bitmap.
bool pmImageNoteDocument::SerializeContent(std::string& bytes)
{
    return !m_filename.empty() && HasFileInProject() && EncodePicture(GetFullPath(), bytes);
}

// Uses path only for the format and the XPM array name; no file is written. It works on an image
// converted from the bitmap, so colour reduction for GIF does not reach m_bitmap.
bool pmImageNoteDocument::EncodePicture(const wxString& path, std::string& bytes)
{
    qsBusyCursor busy;
    if (!m_bitmap.IsOk())
        return false;
    wxImage image = m_bitmap.ConvertToImage();
    if (!image.IsOk())
        return false;
    const int type = pmDetermineImageType(path);
    // The quality option is meant for the JPEG writer: 90 for the picture itself, against 60 for
    // previews.
    if (type != wxBITMAP_TYPE_XPM)
        image.SetOption(wxIMAGE_OPTION_QUALITY, 90);
    return pmEncodeImage(image, path, type, bytes);
}

bool pmImageNoteDocument::CopyOriginalFile()
{
    // A picture comes into the project folder at once, on the list of files
    // made since the last save: the pages that show it find it there, and
    // giving up the changes takes it away again.
    std::string bytes;
    const wxString dest = GetFullPath();
    // The destination is checked before the source is read, so a refused path costs no reading.
    if (dest.empty() || (GetProject() && !GetProject()->CheckWritePath(dest, this)) || !ReadCopySource(bytes))
        return false;
    pmWriteResult written;
    {
        wxLogNull quiet;
        written = pmWriteFileThroughTemp(dest, bytes.data(), bytes.size(), false);
    }
    if (written != pmWRITE_DONE)
        return false;
    // Keeps a path from being listed twice when the same picture is copied in again.
    if (GetProject() && GetProject()->GetAddList().Index(dest, true) == wxNOT_FOUND)
        GetProject()->AppendToAddList(dest);
    if (IsLoaded())
    {
        // Dropped before reloading: if the new file cannot be read, the note then counts as not
        // loaded and the old picture does not pass for the new one.
        SetLoaded(false);
        Load();
    }
    return true;
}

// Returns true when an up-to-date preview exists or a new one was written. Unless forced, it
// compares file times first and so avoids decoding the picture when nothing has changed.
bool pmImageNoteDocument::MakePreview(bool force)
{
    if (m_filename.empty())
        return false;
    const wxString picture = GetFullPath();
    const wxString preview = GetPreviewFilename();
    if (picture.empty() || preview.empty())
        return false;

    // Bytes waiting in the project are newer than the picture file, so file times say nothing and
    // the preview is made again.
    const bool unsaved = GetProject() && GetProject()->FindStoredContent(m_filename);
    if (!force && !unsaved && wxFileExists(preview))
    {
        wxLogNull quiet;
        std::filesystem::file_time_type pictureTime, previewTime;
        // Equal times count as up to date; only a picture with a later time makes the preview
        // stale.
        bool known = ModificationTime(preview, previewTime);
        // A picture without a time (no file yet) does not make the preview stale.
        if (known && (!ModificationTime(picture, pictureTime) || pictureTime <= previewTime))
            return true;
    }

    if (!IsLoaded())
        Load();
    if (!IsLoaded() || !m_bitmap.IsOk())
        return false;

    wxImage image = m_bitmap.ConvertToImage();
    if (!image.IsOk() || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return false;
    pmProjectManager* manager = pmGetProjectManager();
    const wxSize size = manager ? manager->GetPreviewSize() : wxSize(128, 128);
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    // The smaller ratio makes both sides fit, and the cap at 1 keeps small pictures from being
    // enlarged. For a 128 by 128 preview, 1024 by 512 gives 0.125 and so 128 by 64, while 60 by 40
    // stays as it is.
    double factor = std::min(double(size.x) / w, double(size.y) / h);
    factor = std::min(factor, 1.0);
    // A very thin picture keeps at least one pixel across.
    const int newWidth = std::max(1, int(w * factor));
    const int newHeight = std::max(1, int(h * factor));
    image.Rescale(newWidth, newHeight, wxIMAGE_QUALITY_NORMAL);
    image.SetOption(wxIMAGE_OPTION_QUALITY, 60);
    if (GetProject() && !GetProject()->CheckWritePath(preview, this))
        return false;
    return pmSaveImageSafely(image, preview, wxBITMAP_TYPE_JPEG);
}

// Brings the preview up to date and returns it as a linked image. The string is empty when no
// preview can be had; a folder page then still shows the child's name in that cell. The link is
// the caller's, for instance "$3".
wxString pmImageNoteDocument::GetPreviewHTML(const wxString& link)
{
    if (m_filename.empty())
        return wxString();
    const wxString preview = GetPreviewFilename();
    if (preview.empty() || !MakePreview(false) || !wxFileExists(preview))
        return wxString();
    return wxT("<a href=\"") + link + wxT("\"><img border=0 src=\"") + pmNativePathToURL(preview) +
           wxT("\"></a>\n");
}

bool pmImageNoteDocument::GenerateHTMLBody(wxTextOutputStream& stream, bool useFileURL)
{
    // Written before any check, so the heading is already in the stream when the method returns
    // false.
    GenerateHTMLHeading(stream);
    if (m_filename.empty())
        return false;
    const wxString path = GetFullPath();
    const int type = DetermineImageType(path);

    long w = 0;
    long h = 0;
    // The size comes from the bitmap in memory when there is one. Otherwise the file is decoded
    // just to learn it, and one that cannot be read ends the export of this note.
    if (IsLoaded() && m_bitmap.IsOk())
    {
        w = m_bitmap.GetWidth();
        h = m_bitmap.GetHeight();
    }
    else
    {
        if (type == -1 || path.empty())
            return false;
        wxImage image;
        if (!image.LoadFile(path, static_cast<wxBitmapType>(type)) || !image.IsOk())
            return false;
        w = image.GetWidth();
        h = image.GetHeight();
    }

    stream << wxT("<center>\n") << wxT("<img src=\"");
    pmProjectManager* manager = pmGetProjectManager();
    // With this flag bit the file's bytes are embedded in the page as base64, and useFileURL is
    // not consulted.
    if (manager && (manager->GetExportFlags() & 2))
    {
        stream << wxT("data:") << pmGetImageMimeType(type) << wxT(";base64,");
        wxULongLong size = wxFileName::GetSize(path);
        if (size != wxInvalidSize && size > 0)
        {
            std::unique_ptr<unsigned char[]> data = pmReadBlock(path, size_t(size.GetValue()));
            if (data)
            {
                std::unique_ptr<wchar_t[]> text =
                    pmEncodeImageBase64(data.get(), size_t(size.GetValue()));
                if (text)
                    stream << wxString(text.get());
            }
        }
    }
    else if (useFileURL)
        stream << pmEscapeHTMLText(pmNativePathToURL(path));
    else
        stream << pmEscapeHTMLText(m_filename);
    stream << wxT("\"");

    // Only the displayed size is limited; the file is unchanged. The longer side becomes 500 and
    // the other follows, so 1000 by 400 is shown at 500 by 200.
    if (w > 500 || h > 500)
    {
        const long longer = std::max(w, h);
        stream << wxT(" width=") << wxString::Format(wxT("%ld"), w * 500 / longer)
               << wxT(" height=") << wxString::Format(wxT("%ld"), h * 500 / longer);
    }
    stream << wxT(">\n") << wxT("</center><P>\n");
    return true;
}

wxString pmImageNoteDocument::GetSmallHTMLIconName() const
{
    return GetHTMLIconName(wxT("ArtImage"));
}

pmDocument* pmImageNoteDocument::Clone()
{
    pmImageNoteDocument* doc = new pmImageNoteDocument(GetName());
    doc->CopyObject(*this);
    doc->m_scaleToFit = m_scaleToFit;
    doc->m_bitmap = m_bitmap;
    doc->m_icon = m_icon;
    // A move inside the tree reuses the same picture file.
    pmProjectManager* manager = pmGetProjectManager();
    if (manager && manager->GetPasteInDrag())
    {
        doc->m_filename = m_filename;
        // With the file itself shared there is no source left to copy from.
        doc->m_copySourcePath.clear();
    }
    return doc;
}

bool pmImageNoteDocument::EnumerateAttributes(pmVariantArray& values)
{
    pmDocument::EnumerateAttributes(values);
    // RecogniseAttribute looks for this exact name, so the two must be changed together or the
    // zoom is lost on reading back.
    values.Add(wxVariant(m_zoomLevel, wxT("zoom-level")));
    return true;
}

void pmImageNoteDocument::HashAttributes(pmAttributeHash& hash) const
{
    pmDocument::HashAttributes(hash);
    // Hashes the same value that EnumerateAttributes writes; an attribute added there belongs here
    // as well.
    hash.Add(m_zoomLevel);
}

bool pmImageNoteDocument::RecogniseAttribute(const wxVariant& value)
{
    // The base class gets the first try, and only names it does not know reach the test below.
    if (pmDocument::RecogniseAttribute(value))
        return true;
    if (value.GetName() == wxT("zoom-level"))
    {
        m_zoomLevel = value.GetLong();
        return true;
    }
    return false;
}

bool pmImageNoteDocument::ClipboardCopy()
{
    qsBusyCursor busy;
    if (!m_bitmap.IsOk() || !ClipboardUsable() || wxTheClipboard->IsOpened() ||
        !wxTheClipboard->Open())
        return false;
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    bool ok = wxTheClipboard->SetData(new wxBitmapDataObject(m_bitmap));
    wxTheClipboard->Close();
    return ok;
}

bool pmImageNoteDocument::ClipboardPaste()
{
    qsBusyCursor busy;
    if (!ClipboardUsable() || wxTheClipboard->IsOpened() || !wxTheClipboard->Open())
        return false;
    if (!wxTheClipboard->IsSupported(wxDF_BITMAP))
    {
        wxTheClipboard->Close();
        return false;
    }
    wxBitmapDataObject data;
    bool got = wxTheClipboard->GetData(data);
    // Closed as soon as the data is fetched, before the result is judged, so no early return can
    // leave it open.
    wxTheClipboard->Close();
    const wxBitmap bitmap = data.GetBitmap();
    if (!got || !bitmap.IsOk())
        return false;

    m_bitmap = bitmap;
    // The pasted picture is the content now: a later load must not put the
    // file's older picture back in its place.
    SetLoaded(true);
    SetModified(true);
    if (GetView())
        GetView()->TransferDataToView(this);
    // The preview is forced because the picture file has not changed, and by file times the old
    // preview would still look fresh.
    if (UseImagePreviews())
        MakePreview(true);
    return true;
}

// ---------------------------------------------------------------------------
// Applying the image properties

bool pmIsPlainFileName(const wxString& name)
{
    // Both separators are refused on every platform: "cat.png" can pass, but "a/cat.png",
    // "a\cat.png" and ".." cannot.
    return !name.empty() && name.find_first_of(wxT("/\\")) == wxString::npos &&
           name != wxT("..") && name != wxT(".") && pmProject::IsSafeRelativeName(name);
}

// Works in the order rename, resample, convert, retitle, and stops at the first refusal; steps
// already done stay done. Resampling comes before converting so that the converted file has the
// new size. newData is a copy because the type and title are corrected on the way.
pmImagePropertiesResult pmApplyImageProperties(pmImageNoteDocument& doc, pmProject& project,
                                               const pmImageData& oldData, pmImageData newData,
                                               const pmImagePropertiesSteps& steps)
{
    pmImagePropertiesResult result;
    const int newType = pmDetermineImageType(newData.m_filename);
    if (newType == -1)
    {
        result.outcome = pmImagePropertiesOutcome::UnknownType;
        return result;
    }
    newData.m_type = newType;

    // Rename within the same type.
    if (newData.m_filename != oldData.m_filename && newType == oldData.m_type &&
        wxFileExists(doc.GetFullPath()))
    {
        if (!pmIsPlainFileName(newData.m_filename))
        {
            result.outcome = pmImagePropertiesOutcome::BadName;
            return result;
        }
        const wxString newPath = project.GetFullPath(newData.m_filename);
        // Both paths are checked because a rename changes the old place as well as the new one.
        if (!project.CheckWritePath(newPath, &doc) || !project.CheckWritePath(doc.GetFullPath(), &doc))
        {
            result.outcome = pmImagePropertiesOutcome::RenameFailed;
            return result;
        }
        bool rename = true;
        if (wxFileExists(newPath))
        {
            // Another note's picture is never overwritten.
            pmDocument* owner = project.FindDocumentForFilename(newData.m_filename);
            if (owner && owner != &doc)
            {
                result.outcome = pmImagePropertiesOutcome::NameTaken;
                return result;
            }
            // Without a callback the overwrite is taken as agreed. A "no" skips only the rename;
            // the size and title changes still follow.
            rename = !steps.confirmOverwrite || steps.confirmOverwrite(newPath);
            if (rename)
                qsRemoveFile(newPath);
        }
        if (rename)
        {
            // When the title is the file name, the callback does the whole rename. A missing
            // callback counts as a refusal.
            if (doc.GetUseFileNameAsTitle())
            {
                if (!steps.renameByTitle || !steps.renameByTitle(newData.m_filename))
                {
                    result.outcome = pmImagePropertiesOutcome::TitleRenameRefused;
                    return result;
                }
            }
            else
            {
                const wxString preview = doc.GetPreviewFilename();
                // A refused rename stops here: a conversion would write under
                // the name that was refused.
                if (!qsRenameFile(doc.GetFullPath(), newPath))
                {
                    result.outcome = pmImagePropertiesOutcome::RenameFailed;
                    return result;
                }
                // The preview was named after the old file, and its name was fetched before the
                // rename. The new name gets a preview of its own when one is next needed.
                if (!preview.empty() && wxFileExists(preview) && project.CheckWritePath(preview, &doc))
                    qsRemoveFile(preview);
                doc.SetFilename(newData.m_filename);
            }
            project.SetModified(true);
        }
    }

    // Resample.
    const bool icon = oldData.m_type == wxBITMAP_TYPE_ICO;
    // Runs only for a real change to a positive size. The new bitmap is marked modified, so that
    // Save encodes it if no conversion follows.
    if (!icon && doc.GetBitmap().IsOk() &&
        (newData.m_width != oldData.m_width || newData.m_height != oldData.m_height) &&
        newData.m_width > 0 && newData.m_height > 0)
    {
        wxImage image = doc.GetBitmap().ConvertToImage();
        image.Rescale(newData.m_width, newData.m_height, wxIMAGE_QUALITY_HIGH);
        doc.SetBitmap(wxBitmap(image));
        doc.SetModified(true);
        result.resampled = true;
    }

    // Convert.
    if (!icon && newType != oldData.m_type && doc.GetBitmap().IsOk())
    {
        wxString extension;
        // The handler's own extension replaces the one typed, so a PNG renamed to "cat.jpeg"
        // becomes cat.jpg.
        if (wxImageHandler* handler = wxImage::FindHandler(static_cast<wxBitmapType>(newType)))
            extension = handler->GetExtension();
        else if (newType == wxBITMAP_TYPE_XPM)
            extension = wxT("xpm");
        if (extension.empty())
            result.outcome = pmImagePropertiesOutcome::NoWriterForType;
        else
        {
            wxFileName name(newData.m_filename, wxPATH_UNIX);
            name.SetExt(extension);
            const wxString newName = name.GetFullPath(wxPATH_UNIX);
            const wxString oldName = doc.GetFilename();
            const wxString oldPath = doc.GetFullPath();
            const wxString newPath = project.GetFullPath(newName);
            std::string bytes;
            // Encoding comes before any change to the name or lists, so a failure here leaves the
            // note pointing at its old file.
            if (!pmIsPlainFileName(newName) || newPath.empty() || !doc.EncodePicture(newPath, bytes))
            {
                result.outcome = pmImagePropertiesOutcome::ConvertFailed;
                return result;
            }
            // The converted picture and the old file's removal wait for the
            // project's save, like every other change.
            const wxString oldPreview = doc.GetPreviewFilename();
            // The name is set first because stored content is looked up under the note's current
            // file name.
            doc.SetFilename(newName);
            doc.StoreContent(std::move(bytes));
            // The bytes are already stored, so Save need not encode the picture a second time.
            doc.SetModified(false);
            project.SetModified(true);
            // Converting from PNG to JPEG and back before a save leaves the PNG path listed for
            // deletion, and the project's save would then remove the picture just made.
            project.RemoveFromDeleteList(newPath);
            if (!oldPath.empty() && oldPath != newPath)
            {
                // Bytes still waiting under the old name would otherwise be written as a file that
                // no note uses.
                project.ForgetStoredContent(oldName);
                if (wxFileExists(oldPath))
                    project.AppendToDeleteList(oldPath);
            }
            // Preview names leave out the picture's extension, so cat.png and cat.jpg in the same
            // project folder share cat.prv.jpg. It is listed for deletion only when the name
            // really changed.
            if (!oldPreview.empty() && oldPreview != doc.GetPreviewFilename() &&
                wxFileExists(oldPreview))
                project.AppendToDeleteList(oldPreview);
            newData.m_title = newName;
        }
    }

    // After a conversion the title is the new file name. The second test avoids marking the
    // project modified when the note already has that name.
    if (newData.m_title != oldData.m_title && newData.m_title != doc.GetName())
    {
        doc.SetName(newData.m_title, false);
        project.SetModified(true);
        result.retitled = true;
    }
    return result;
}

// ---------------------------------------------------------------------------
// pmImageNoteTemplate

pmImageNoteTemplate::pmImageNoteTemplate(wxClassInfo* documentClass, wxClassInfo* viewClass,
                                         const wxString& displayName, const wxString& typeName,
                                         const wxString& defaultExtension)
    : pmDocumentTemplate(documentClass, viewClass, displayName, typeName, defaultExtension, true)
{
}

// Opens the clipboard only for the test and closes it again; ClipboardPaste gives up if it finds
// it still open.
bool pmImageNoteTemplate::CanPasteNewFromClipboard()
{
    if (!ClipboardUsable() || wxTheClipboard->IsOpened() || !wxTheClipboard->Open())
        return false;
    bool ok = wxTheClipboard->IsSupported(wxDF_BITMAP);
    wxTheClipboard->Close();
    return ok;
}

pmDocument* pmImageNoteTemplate::PasteNewFromClipboard()
{
    if (!CanPasteNewFromClipboard())
        return nullptr;
    pmImageNoteDocument* doc = pmCheckedCast<pmImageNoteDocument>(CreateDocument());
    if (!doc)
        return nullptr;
    doc->SetName(_("Untitled"), false);
    // Nothing else holds the new document yet, so after a failed paste it has to be deleted here.
    if (!doc->ClipboardPaste())
    {
        delete doc;
        return nullptr;
    }
    return doc;
}

pmDocument* pmImageNoteTemplate::CreateDocumentForExtension(const wxString& extension)
{
    static const wxChar* const known[] = {wxT("BMP"), wxT("JPG"), wxT("PNG"),
                                          wxT("GIF"), wxT("ICO"), wxT("TIF")};
    for (const wxChar* ext : known)
    {
        // Expects the extension without its dot and ignores case.
        if (extension.IsSameAs(ext, false))
            return new pmImageNoteDocument(wxEmptyString);
    }
    return nullptr;
}
