#ifndef QS_UI_FILEBROWSERPLUGIN_H
#define QS_UI_FILEBROWSERPLUGIN_H

// What the file browser knows about files: plug-ins that recognise a file by
// its name and draw its preview, and the cache that keeps rendered previews
// between selections.

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/object.h>
#include <wx/string.h>

#include <list>

class wxDC;
class wxFileBrowserWindow;
class wxPalette;

// The bitmap type for a file's extension (letter case ignored), -1 for none.
int wxDetermineImageType(const wxString& fileName);

// The factor that fits a picture into an area: 1 when it fits already (a
// small picture is never enlarged), else the smaller of the two side ratios,
// so that neither side overflows.
double wxPreviewScaleFactor(const wxSize& picture, const wxSize& area);
// The picture's size after that factor, truncated to whole pixels (at least 1).
wxSize wxPreviewScaledSize(const wxSize& picture, const wxSize& area);
// A file name in the system's text colour and GUI font, centred in rect and
// cut off at its edges; nothing for an empty name.
void wxFileBrowserDrawName(wxDC& dc, const wxString& name, const wxRect& rect);

// A rendered preview kept for one file; out of date once the file changes.
class wxFileBrowserCacheItem : public wxObject
{
    wxDECLARE_CLASS(wxFileBrowserCacheItem);

public:
    wxFileBrowserCacheItem() : m_modifiedTime(0) {}

    // True when the file's time still is the recorded one, or none was recorded.
    virtual bool IsCacheUpToDate() const;
    // Records the file's current modification time.
    virtual void SetModifiedTime();

    void SetFilename(const wxString& fileName) { m_fileName = fileName; }
    const wxString& GetFilename() const { return m_fileName; }
    time_t GetModifiedTime() const { return m_modifiedTime; }

private:
    wxString m_fileName;
    time_t m_modifiedTime;
};

class wxFileBrowserCacheItemImage : public wxFileBrowserCacheItem
{
    wxDECLARE_CLASS(wxFileBrowserCacheItemImage);

public:
    // The image as scaled for the preview.
    void SetImage(const wxImage& image) { m_image = image; }
    const wxImage& GetImage() const { return m_image; }
    // The size of the picture in its file.
    void SetOriginalSize(const wxSize& size) { m_originalSize = size; }
    const wxSize& GetOriginalSize() const { return m_originalSize; }

private:
    wxImage m_image;
    wxSize m_originalSize;
};

class wxFileBrowserCacheBase : public wxObject
{
    wxDECLARE_ABSTRACT_CLASS(wxFileBrowserCacheBase);

public:
    wxFileBrowserCacheBase() : m_maxCount(50) {}

    int GetMaxCount() const { return m_maxCount; }

    virtual void ClearCache() = 0;
    virtual wxFileBrowserCacheItem* FindItem(const wxString& fileName) = 0;
    // The cache owns the item from then on.
    virtual bool AddItem(wxFileBrowserCacheItem* item) = 0;
    virtual bool RemoveItem(wxFileBrowserCacheItem* item) = 0;

protected:
    int m_maxCount;
};

// Items keyed by their full path (exact comparison), oldest first; once more
// than the maximum count are held, adding evicts the oldest.
class wxFileBrowserCache : public wxFileBrowserCacheBase
{
    wxDECLARE_DYNAMIC_CLASS(wxFileBrowserCache);

public:
    wxFileBrowserCache() = default;
    ~wxFileBrowserCache() override;
    wxFileBrowserCache(const wxFileBrowserCache&) = delete;
    wxFileBrowserCache& operator=(const wxFileBrowserCache&) = delete;

    void ClearCache() override;
    wxFileBrowserCacheItem* FindItem(const wxString& fileName) override;
    bool AddItem(wxFileBrowserCacheItem* item) override;
    // Deletes the item held under the item's file name; false when there is none.
    bool RemoveItem(wxFileBrowserCacheItem* item) override;

    size_t GetCount() const { return m_items.size(); }

private:
    std::list<wxFileBrowserCacheItem*> m_items;
};

class wxFileBrowserPlugin : public wxObject
{
    wxDECLARE_ABSTRACT_CLASS(wxFileBrowserPlugin);

public:
    // By name only: the file is not opened.
    virtual bool RecogniseFileType(wxFileBrowserWindow* browser, const wxString& fileName) const = 0;
    // Draws into dc within rect. cacheItem, when given, points to the cache's
    // item for the file (or null); a plug-in may reuse it or store a new one.
    virtual bool RenderPreview(wxFileBrowserWindow* browser, const wxString& fileName, wxDC& dc,
                               const wxRect& rect, wxFileBrowserCacheItem** cacheItem) = 0;
    // Draws the name centred and clipped in rect; always true.
    virtual bool DrawFilename(wxFileBrowserWindow* browser, const wxString& fileName, wxDC& dc,
                              const wxRect& rect);
    virtual bool OnSelectFile(wxFileBrowserWindow*, const wxString&) { return false; }
    virtual bool OnDeselectFile(wxFileBrowserWindow*, const wxString&) { return false; }
    virtual bool OnLeftClickPreview(wxFileBrowserWindow*, const wxString&, const wxPoint&) { return false; }
    virtual bool OnDLeftClickPreview(wxFileBrowserWindow*, const wxString&, const wxPoint&) { return false; }
    virtual bool OnRightClickPreview(wxFileBrowserWindow*, const wxString&, const wxPoint&) { return false; }
    virtual bool OnActivate(wxFileBrowserWindow*, const wxString&) { return false; }
};

// Accepts every file; draws a crossed button-face square.
class wxFileBrowserPluginDefault : public wxFileBrowserPlugin
{
    wxDECLARE_DYNAMIC_CLASS(wxFileBrowserPluginDefault);

public:
    bool RecogniseFileType(wxFileBrowserWindow* browser, const wxString& fileName) const override;
    bool RenderPreview(wxFileBrowserWindow* browser, const wxString& fileName, wxDC& dc,
                       const wxRect& rect, wxFileBrowserCacheItem** cacheItem) override;
};

// Image files, shown scaled to fit and framed; a file that does not load
// shows the missing-image picture.
class wxFileBrowserPluginImage : public wxFileBrowserPlugin
{
    wxDECLARE_DYNAMIC_CLASS(wxFileBrowserPluginImage);

public:
    wxFileBrowserPluginImage() : m_palette(nullptr) {}
    ~wxFileBrowserPluginImage() override;
    wxFileBrowserPluginImage(const wxFileBrowserPluginImage&) = delete;
    wxFileBrowserPluginImage& operator=(const wxFileBrowserPluginImage&) = delete;

    bool RecogniseFileType(wxFileBrowserWindow* browser, const wxString& fileName) const override;
    bool RenderPreview(wxFileBrowserWindow* browser, const wxString& fileName, wxDC& dc,
                       const wxRect& rect, wxFileBrowserCacheItem** cacheItem) override;
    bool OnDLeftClickPreview(wxFileBrowserWindow* browser, const wxString& fileName,
                             const wxPoint& pt) override;
    bool OnActivate(wxFileBrowserWindow* browser, const wxString& fileName) override;

    // Previews fileName through the picture in imageFileName.
    virtual bool DoRenderPreview(wxFileBrowserWindow* browser, const wxString& fileName,
                                 const wxString& imageFileName, wxDC& dc, const wxRect& rect,
                                 wxFileBrowserCacheItem** cacheItem);

private:
    wxPalette* m_palette;
};

#endif
