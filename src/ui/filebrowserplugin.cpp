/*
 * Recognises image files by extension, draws their previews and keeps the scaled pictures in a
 * cache. For an image, DoRenderPreview takes the picture from an up-to-date cache item or loads
 * and shrinks it, draws it centred in a sunken frame, and hands the result back through the cache
 * item pointer. An item is current as long as the file's modification time equals the recorded
 * one. The cache owns its items and drops them in the order they were added. The image plug-in
 * also keeps the palette of its last picture, which OnActivate applies again on 8-bit displays.
 */
#include "ui/filebrowserplugin.h"

#include "ui/effects.h"
#include "ui/filebrowser.h"
#include "utils/checkedcast.h"

#include <wx/artprov.h>
#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/gdicmn.h>
#include <wx/log.h>
#include <wx/palette.h>
#include <wx/quantize.h>
#include <wx/settings.h>

#include <algorithm>

wxIMPLEMENT_CLASS(wxFileBrowserCacheItem, wxObject);
wxIMPLEMENT_CLASS(wxFileBrowserCacheItemImage, wxFileBrowserCacheItem);
wxIMPLEMENT_ABSTRACT_CLASS(wxFileBrowserCacheBase, wxObject);
wxIMPLEMENT_DYNAMIC_CLASS(wxFileBrowserCache, wxFileBrowserCacheBase);
wxIMPLEMENT_ABSTRACT_CLASS(wxFileBrowserPlugin, wxObject);
wxIMPLEMENT_DYNAMIC_CLASS(wxFileBrowserPluginDefault, wxFileBrowserPlugin);
wxIMPLEMENT_DYNAMIC_CLASS(wxFileBrowserPluginImage, wxFileBrowserPlugin);

// Looks up the lower-cased last extension in the table, so "photo.tar.PNG" is found as "png". The
// file itself is not read, so its content may still turn out not to load.
int wxDetermineImageType(const wxString& fileName)
{
    static const struct
    {
        const wxChar* ext;
        wxBitmapType type;
    } types[] = {
        {wxT("jpg"), wxBITMAP_TYPE_JPEG}, {wxT("jpeg"), wxBITMAP_TYPE_JPEG}, {wxT("tif"), wxBITMAP_TYPE_TIFF},
        {wxT("tiff"), wxBITMAP_TYPE_TIFF}, {wxT("gif"), wxBITMAP_TYPE_GIF},  {wxT("bmp"), wxBITMAP_TYPE_BMP},
        {wxT("png"), wxBITMAP_TYPE_PNG},   {wxT("pnm"), wxBITMAP_TYPE_PNM},  {wxT("pcx"), wxBITMAP_TYPE_PCX},
        {wxT("xpm"), wxBITMAP_TYPE_XPM},
    };
    const wxString ext = wxFileName(fileName).GetExt().Lower();
    for (const auto& t : types)
        if (ext == t.ext)
            return t.type;
    return -1;
}

// A 400 by 200 picture in a 100 by 100 area has ratios 0.25 and 0.5. The smaller, 0.25, gives 100
// by 50, while 0.5 would make it 200 wide.
double wxPreviewScaleFactor(const wxSize& picture, const wxSize& area)
{
    // Guards the divisions below against an empty picture.
    if (picture.x <= 0 || picture.y <= 0)
        return 1.0;
    if (picture.x <= area.x && picture.y <= area.y)
        return 1.0;
    // A negative side of the area counts as 0. The factor is then 0, and wxPreviewScaledSize still
    // returns 1 by 1.
    const double byWidth = double(std::max(area.x, 0)) / picture.x;
    const double byHeight = double(std::max(area.y, 0)) / picture.y;
    return std::min(byWidth, byHeight);
}

wxSize wxPreviewScaledSize(const wxSize& picture, const wxSize& area)
{
    const double scale = wxPreviewScaleFactor(picture, area);
    if (scale == 1.0)
        return picture;
    // The lower limit matters for very flat pictures: 1024 by 2 in 128 by 128 has the factor
    // 0.125, so the height of 0.25 truncates to 0 and is raised to 1. Rescaling needs sides above
    // zero.
    return wxSize(std::max(int(picture.x * scale), 1), std::max(int(picture.y * scale), 1));
}

void wxFileBrowserDrawName(wxDC& dc, const wxString& name, const wxRect& rect)
{
    if (name.empty())
        return;
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(name, &w, &h);
    dc.SetClippingRegion(rect);
    // A name wider than the rectangle gets offset 0, so its beginning stays visible and its end is
    // clipped. In a width of 100, a 60 wide name starts at 20 and a 140 wide one at 0.
    dc.DrawText(name, rect.x + std::max(rect.width - w, 0) / 2, rect.y + std::max(rect.height - h, 0) / 2);
    dc.DestroyClippingRegion();
}

// ---- cache ----

bool wxFileBrowserCacheItem::IsCacheUpToDate() const
{
    // Zero means that no time could be recorded, and such an item counts as current.
    if (m_modifiedTime == 0)
        return true;
    wxLogNull quiet;
    // Tests for equality and not for newer, so a file replaced by an older copy is noticed too. A
    // deleted file yields -1, which does not match a recorded time; the log is silenced because
    // that case is expected.
    return wxFileModificationTime(m_fileName) == m_modifiedTime;
}

void wxFileBrowserCacheItem::SetModifiedTime()
{
    wxLogNull quiet;
    const time_t t = wxFileModificationTime(m_fileName);
    // A failed query is stored as 0, the value IsCacheUpToDate takes as "nothing recorded".
    m_modifiedTime = t == time_t(-1) ? 0 : t;
}

wxFileBrowserCache::~wxFileBrowserCache()
{
    ClearCache();
}

void wxFileBrowserCache::ClearCache()
{
    for (wxFileBrowserCacheItem* item : m_items)
        delete item;
    m_items.clear();
}

wxFileBrowserCacheItem* wxFileBrowserCache::FindItem(const wxString& fileName)
{
    for (wxFileBrowserCacheItem* item : m_items)
        if (item->GetFilename() == fileName)
            return item;
    return nullptr;
}

bool wxFileBrowserCache::AddItem(wxFileBrowserCacheItem* item)
{
    if (!item)
        return false;
    // The test comes before the insertion. With a maximum of 50 the list grows to 51 items, and
    // from then on each addition frees the front one. Lookups do not reorder the list, so age
    // counts and not use. Pointers to an evicted item become invalid.
    if (m_items.size() > size_t(m_maxCount))
    {
        delete m_items.front();
        m_items.pop_front();
    }
    m_items.push_back(item);
    return true;
}

bool wxFileBrowserCache::RemoveItem(wxFileBrowserCacheItem* item)
{
    if (!item)
        return false;
    for (auto it = m_items.begin(); it != m_items.end(); ++it)
    {
        // Matches by name and not by pointer. If the argument is the held item, it is freed here
        // and the caller must not touch it again; a different object with the same name remains
        // the caller's.
        if ((*it)->GetFilename() == item->GetFilename())
        {
            // The held item is the one to free: deleting only the caller's
            // would leak it when the two differ.
            wxFileBrowserCacheItem* held = *it;
            m_items.erase(it);
            delete held;
            return true;
        }
    }
    return false;
}

// ---- plug-ins ----

bool wxFileBrowserPlugin::DrawFilename(wxFileBrowserWindow*, const wxString& fileName, wxDC& dc,
                                       const wxRect& rect)
{
    wxFileBrowserDrawName(dc, fileName, rect);
    return true;
}

bool wxFileBrowserPluginDefault::RecogniseFileType(wxFileBrowserWindow*, const wxString&) const
{
    return true;
}

// Leaves the cache item pointer alone, since this drawing is cheap to repeat and holds nothing
// from the file.
bool wxFileBrowserPluginDefault::RenderPreview(wxFileBrowserWindow*, const wxString&, wxDC& dc,
                                               const wxRect& rect, wxFileBrowserCacheItem**)
{
    dc.SetLogicalFunction(wxCOPY);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetPen(wxPen(face, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(face));
    dc.DrawRectangle(rect.x, rect.y, rect.width + 1, rect.height + 1);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT), 1, wxPENSTYLE_SOLID));
    dc.DrawLine(rect.GetLeft(), rect.GetTop(), rect.GetRight(), rect.GetBottom());
    dc.DrawLine(rect.GetLeft(), rect.GetBottom(), rect.GetRight(), rect.GetTop());
    return true;
}

wxFileBrowserPluginImage::~wxFileBrowserPluginImage()
{
    delete m_palette;
}

bool wxFileBrowserPluginImage::RecogniseFileType(wxFileBrowserWindow*, const wxString& fileName) const
{
    return wxDetermineImageType(fileName) != -1;
}

bool wxFileBrowserPluginImage::RenderPreview(wxFileBrowserWindow* browser, const wxString& fileName,
                                             wxDC& dc, const wxRect& rect,
                                             wxFileBrowserCacheItem** cacheItem)
{
    return DoRenderPreview(browser, fileName, fileName, dc, rect, cacheItem);
}

// Tries the toolkit's art first, rescales it if it has another size, and draws its own picture if
// there is none, so the result is 32 by 32 in each case.
static wxImage MissingImagePicture()
{
    wxImage image = wxArtProvider::GetBitmap(wxART_MISSING_IMAGE, wxART_OTHER, wxSize(32, 32))
                        .ConvertToImage();
    if (image.IsOk() && image.GetWidth() == 32 && image.GetHeight() == 32)
        return image;
    if (image.IsOk())
        return image.Rescale(32, 32, wxIMAGE_QUALITY_NORMAL);
    // No art at all: a white square with a red cross says the same.
    image.Create(32, 32);
    image.SetRGB(wxRect(0, 0, 32, 32), 255, 255, 255);
    // Running i from 4 to 27 leaves a margin of 4 pixels: one stroke goes from (4, 4) to (27, 27),
    // the other from (27, 4) to (4, 27).
    for (int i = 4; i < 28; i++)
    {
        image.SetRGB(i, i, 200, 0, 0);
        image.SetRGB(31 - i, i, 200, 0, 0);
    }
    return image;
}

bool wxFileBrowserPluginImage::DoRenderPreview(wxFileBrowserWindow*, const wxString& fileName,
                                               const wxString& imageFileName, wxDC& dc,
                                               const wxRect& rect, wxFileBrowserCacheItem** cacheItem)
{
    wxImage image;
    bool fromCache = false;
    // Reused only if the item is current, is an image item and holds a valid image; otherwise the
    // file is loaded again.
    if (cacheItem && *cacheItem && (*cacheItem)->IsCacheUpToDate())
    {
        if (wxFileBrowserCacheItemImage* cached = pmCheckedCast<wxFileBrowserCacheItemImage>(*cacheItem))
        {
            if (cached->GetImage().IsOk())
            {
                image = cached->GetImage();
                fromCache = true;
            }
        }
    }
    wxSize originalSize;
    // The 2 pixels on each side are room for the frame. For a 100 by 100 rect at the origin, inner
    // is 96 by 96 at (2, 2); a picture that fills it gets a frame from (0, 0) that is 100 by 100.
    const wxRect inner = wxRect(rect).Deflate(2);
    if (!fromCache)
    {
        const int type = wxDetermineImageType(imageFileName);
        // Leaves before anything is drawn or cached, so false means that dc and the item are
        // untouched.
        if (type == -1)
            return false;
        bool loaded;
        {
            wxLogNull quiet;
            loaded = image.LoadFile(imageFileName, wxBitmapType(type)) && image.IsOk();
        }
        // The substitute is handled like a loaded picture from here on, and so is cached as well.
        if (!loaded)
            image = MissingImagePicture();
        // Taken before Rescale, which changes image in place.
        originalSize = image.GetSize();
        const wxSize scaled = wxPreviewScaledSize(image.GetSize(), inner.GetSize());
        if (scaled != image.GetSize())
            image.Rescale(scaled.x, scaled.y, wxIMAGE_QUALITY_NORMAL);
    }

    dc.SetLogicalFunction(wxCOPY);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetBackground(wxBrush(face));
    dc.SetPen(wxPen(face));
    dc.SetBrush(wxBrush(face));
    dc.Clear();

    static const bool eightBit = wxDisplayDepth() == 8;
    // Kept apart from image so that the colour reduction below affects only what is drawn; the
    // cache receives the unreduced picture.
    wxImage shown = image;
    if (eightBit)
    {
        // The palette belongs to the previous picture. If quantizing fails it stays null, and the
        // picture is drawn without one.
        delete m_palette;
        m_palette = nullptr;
        wxImage reduced;
        wxPalette* palette = nullptr;
        if (wxQuantize::Quantize(image, reduced, &palette, 236, nullptr,
                                 wxQUANTIZE_INCLUDE_WINDOWS_COLOURS | wxQUANTIZE_RETURN_8BIT_DATA |
                                     wxQUANTIZE_FILL_DESTINATION_IMAGE))
        {
            shown = reduced;
            if (palette)
                m_palette = new wxPalette(*palette);
        }
        // Quantize allocates this palette for the caller. m_palette holds its own copy, so the
        // original is released here.
        delete palette;
    }
    wxBitmap bitmap(shown);
    const int left = inner.x + std::max(inner.width - shown.GetWidth(), 0) / 2;
    const int top = inner.y + std::max(inner.height - shown.GetHeight(), 0) / 2;
    if (bitmap.IsOk())
    {
        wxMemoryDC source;
        if (eightBit && m_palette)
        {
            source.SetPalette(*m_palette);
            dc.SetPalette(*m_palette);
        }
        source.SelectObject(bitmap);
        // The last argument turns on the mask, so masked parts of the picture show the button-face
        // colour cleared above.
        dc.Blit(left, top, bitmap.GetWidth(), bitmap.GetHeight(), &source, 0, 0, wxCOPY, true);
        // A bitmap must be deselected from its memory DC before it is destroyed.
        source.SelectObject(wxNullBitmap);
    }
    wxEffects().DrawSunkenEdge(dc, wxRect(left - 2, top - 2, shown.GetWidth() + 4, shown.GetHeight() + 4), 1);

    if (cacheItem)
    {
        if (!*cacheItem)
        {
            // The new item goes back through the pointer and is not added to a cache here, so the
            // caller has to take it over. The name is set before the time because SetModifiedTime
            // reads the file by that name.
            wxFileBrowserCacheItemImage* item = new wxFileBrowserCacheItemImage;
            item->SetFilename(fileName);
            item->SetModifiedTime();
            *cacheItem = item;
        }
        // An outdated image item is refilled in place, so pointers to it stay valid. An item of
        // another class is left as it is.
        if (!fromCache)
        {
            if (wxFileBrowserCacheItemImage* item = pmCheckedCast<wxFileBrowserCacheItemImage>(*cacheItem))
            {
                item->SetOriginalSize(originalSize);
                item->SetImage(image);
                item->SetModifiedTime();
            }
        }
    }
    return true;
}

bool wxFileBrowserPluginImage::OnDLeftClickPreview(wxFileBrowserWindow* browser, const wxString&,
                                                   const wxPoint&)
{
    // A double click accepts the file the way OK does, but only if the browser's direct parent is
    // a dialog running modally, since EndModal is valid only then.
    wxDialog* dialog = browser ? pmCheckedCast<wxDialog>(browser->GetParent()) : nullptr;
    if (dialog && dialog->IsModal())
        dialog->EndModal(wxID_OK);
    return true;
}

bool wxFileBrowserPluginImage::OnActivate(wxFileBrowserWindow* browser, const wxString&)
{
    // The palette is set only after a preview on an 8-bit display, so elsewhere activation has
    // nothing to do.
    if (m_palette && browser && browser->GetFileBrowserPreviewWindow())
    {
        wxClientDC dc(browser->GetFileBrowserPreviewWindow());
        dc.SetPalette(*m_palette);
    }
    return true;
}
