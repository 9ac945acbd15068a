/*
 * Ties a folder tree, a preview pane, drawing plug-ins and a preview cache into one splitter
 * window. A factory makes the panes, and the browser window holds the pointers that connect them.
 * A selection in the tree arrives at OnTreeSelChanged, FindPlugin matches a file name to a
 * plug-in, and the preview window's RenderPreview takes the path, that plug-in and a cache item.
 * Callers learn of a new selection through wxFileBrowserEvent. The named properties are state that
 * callers and plug-ins can share, since the plug-in methods are handed the browser window.
 */
#ifndef QS_UI_FILEBROWSER_H
#define QS_UI_FILEBROWSER_H

// A two-pane window for picking files: a folder tree on the left and a
// preview of the selected file on the right, drawn by plug-ins
// (filebrowserplugin.h).

#include <wx/treectrl.h>
#include <wx/dirctrl.h>
#include <wx/event.h>
#include <wx/list.h>
#include <wx/scrolwin.h>
#include <wx/splitter.h>
#include <wx/variant.h>

class wxFileBrowserCacheBase;
class wxFileBrowserCacheItem;
class wxFileBrowserPlugin;
class wxFileBrowserPreviewWindow;

// Browser style bits: files in the tree, and the tree's filter list.
enum
{
    wxFB_SHOW_FILES = 0x100,
    wxFB_SHOW_FILTER = 0x4000,
    // The default contains the files bit but not the filter bit: 0xF00 & 0x100 is 0x100, while
    // 0xF00 & 0x4000 is 0. A caller that wants the filter list has to add wxFB_SHOW_FILTER itself.
    wxFB_DEFAULT_STYLE = 0xF00
};

// Reports a selection. As a wxNotifyEvent it is also a command event, so it can travel up from the
// browser to parent windows. Every constructor argument has a default because the dynamic class
// macro needs a default constructor.
class wxFileBrowserEvent : public wxNotifyEvent
{
    wxDECLARE_DYNAMIC_CLASS(wxFileBrowserEvent);

public:
    wxFileBrowserEvent(wxEventType type = wxEVT_NULL, int id = 0, bool isFolder = false,
                       wxFileBrowserCacheItem* cacheItem = nullptr)
        : wxNotifyEvent(type, id), m_isFolder(isFolder), m_cacheItem(cacheItem)
    {
    }

    bool IsFolder() const { return m_isFolder; }
    wxFileBrowserCacheItem* GetCacheItem() const { return m_cacheItem; }
    // The copy shares the cache item pointer instead of duplicating the item. A handler that runs
    // later, or keeps the event, must allow for the cache having freed the item by then:
    // wxFileBrowserCache deletes items on eviction, removal and clearing.
    wxEvent* Clone() const override { return new wxFileBrowserEvent(*this); }

private:
    bool m_isFolder;
    wxFileBrowserCacheItem* m_cacheItem;   // not owned
};

wxDECLARE_EVENT(wxEVT_COMMAND_FILE_BROWSER_SELECTION_CHANGED, wxFileBrowserEvent);

// Named values, searched by exact name in insertion order; owns them.
class wxBrowserPropertyTable : public wxList
{
public:
    wxBrowserPropertyTable() = default;
    // Calls the Clear declared in this class, which hides the one in wxList.
    ~wxBrowserPropertyTable() override { Clear(); }
    // Not copyable, because two tables holding the same value pointers would both free them.
    wxBrowserPropertyTable(const wxBrowserPropertyTable&) = delete;
    wxBrowserPropertyTable& operator=(const wxBrowserPropertyTable&) = delete;

    wxVariant GetProperty(const wxString& name) const;
    void SetProperty(const wxString& name, const wxVariant& value);
    // Tests for the entry and not for its content, so a property that holds a null variant still
    // counts as present.
    bool HasProperty(const wxString& name) const { return FindProperty(name) != nullptr; }
    wxVariant* AddProperty(const wxString& name);
    // The result points at the table's own value, so it must not be deleted by the caller or used
    // after Clear.
    wxVariant* FindProperty(const wxString& name) const;
    void Clear();
};

// The toolkit's folder tree, able to read one folder again.
class wxFileBrowserDirCtrl : public wxGenericDirCtrl
{
public:
    wxFileBrowserDirCtrl(wxWindow* parent, wxWindowID id, const wxString& dir, const wxPoint& pos,
                         const wxSize& size, long style, const wxString& filter, int defaultFilter,
                         const wxString& name)
        : wxGenericDirCtrl(parent, id, dir, pos, size, style, filter, defaultFilter, name)
    {
    }

    void RefreshDir(const wxTreeItemId& item);
};

// Makes the panes; a caller may derive to put its own tree or preview in.
class wxFileBrowserWindowFactory : public wxObject
{
    // The browser window deletes its factory, so pass one made with new and never give the same
    // one to two windows. Overrides of the three methods decide which classes the panes have.
    wxDECLARE_DYNAMIC_CLASS(wxFileBrowserWindowFactory);

public:
    virtual wxGenericDirCtrl* CreateDirWindow(wxWindow* parent, long browserStyle,
                                              const wxString& filter, int filterIndex);
    virtual wxFileBrowserPreviewWindow* CreatePreviewWindow(wxWindow* parent, long browserStyle);
    // A window to hold the preview window, or null for none.
    virtual wxWindow* CreatePreviewContainerWindow(wxWindow* parent, long browserStyle);
};

class wxFileBrowserWindow : public wxSplitterWindow
{
    wxDECLARE_DYNAMIC_CLASS(wxFileBrowserWindow);

public:
    // Leaves the window uncreated, so that Create can be called separately and its result checked.
    // The longer constructor below drops that result, which is why wxFileBrowserDialog uses this
    // one.
    wxFileBrowserWindow() { Init(); }
    wxFileBrowserWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                        const wxSize& size = wxDefaultSize, long style = wxSP_3D,
                        long browserStyle = wxFB_DEFAULT_STYLE, const wxString& filter = wxT("*.*"),
                        int filterIndex = 0, wxFileBrowserCacheBase* cache = nullptr,
                        wxFileBrowserWindowFactory* factory = nullptr,
                        const wxString& name = wxT("fileBrowserWindow"))
    {
        Init();
        Create(parent, id, pos, size, style, browserStyle, filter, filterIndex, cache, factory, name);
    }
    ~wxFileBrowserWindow() override;
    wxFileBrowserWindow(const wxFileBrowserWindow&) = delete;
    wxFileBrowserWindow& operator=(const wxFileBrowserWindow&) = delete;

    // The window owns factory (also one the caller gives); a given cache stays the caller's.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxSP_3D,
                long browserStyle = wxFB_DEFAULT_STYLE, const wxString& filter = wxT("*.*"),
                int filterIndex = 0, wxFileBrowserCacheBase* cache = nullptr,
                wxFileBrowserWindowFactory* factory = nullptr,
                const wxString& name = wxT("fileBrowserWindow"));

    // The window owns the plug-in; later plug-ins take precedence.
    void AddBrowserPlugin(wxFileBrowserPlugin* plugin);
    // Precedence makes the order of adding matter. wxFileBrowserPluginDefault accepts every name,
    // so it has to be added before the specific plug-ins: with the default first and the image
    // plug-in second, "a.png" goes to the image plug-in and "a.txt" falls back to the default.
    // Added last, the default would take both.
    wxFileBrowserPlugin* FindPlugin(const wxString& fileName);

    // The selected file, empty when a folder is selected.
    wxString GetSelection() const;
    wxString GetDirSelection() const;
    void SetSelection(const wxString& path);
    void SetDirSelection(const wxString& path);
    void SetFilter(const wxString& filter);
    void SetFilterIndex(int filterIndex);

    wxGenericDirCtrl* GetDirCtrl() const { return m_dirCtrl; }
    wxFileBrowserPreviewWindow* GetFileBrowserPreviewWindow() const { return m_previewWindow; }
    wxFileBrowserCacheBase* GetCache() const { return m_cache; }
    wxSize GetSingleFilePreviewSize() const { return m_singleFilePreviewSize; }
    long GetBrowserStyle() const { return m_browserStyle; }

    // The property calls forward to m_properties, so the values live as long as this window or
    // until ClearProperties.
    wxVariant GetProperty(const wxString& name) const { return m_properties.GetProperty(name); }
    void SetProperty(const wxString& name, const wxVariant& value) { m_properties.SetProperty(name, value); }
    bool HasProperty(const wxString& name) const { return m_properties.HasProperty(name); }
    wxVariant* AddProperty(const wxString& name) { return m_properties.AddProperty(name); }
    wxVariant* FindProperty(const wxString& name) const { return m_properties.FindProperty(name); }
    void ClearProperties() { m_properties.Clear(); }

    // Frees the plug-ins, a cache the window made, and the factory.
    void Clear();
    // The splitter calls this virtual method to lay out its two panes, for instance after the sash
    // has moved.
    void SizeWindows() override;

    void OnTreeSelChanged(wxTreeEvent& event);

private:
    void Init();

    long m_browserStyle;
    wxList m_plugins;
    wxGenericDirCtrl* m_dirCtrl;
    wxFileBrowserPreviewWindow* m_previewWindow;
    wxFileBrowserCacheBase* m_cache;
    // Tells a cache the window made from one the caller passed in. Clear may free only the former,
    // and a caller's cache must outlive its use by this window.
    bool m_ownsCache;
    wxFileBrowserWindowFactory* m_factory;
    wxWindow* m_previewContainer;
    wxSize m_singleFilePreviewSize;
    wxString m_currentFile;
    wxString m_filter;
    int m_filterIndex;
    wxBrowserPropertyTable m_properties;

    wxDECLARE_EVENT_TABLE();
};

// Shows the picture rendered for the selected file with its name beneath.
class wxFileBrowserPreviewWindow : public wxScrolledWindow
{
    wxDECLARE_DYNAMIC_CLASS(wxFileBrowserPreviewWindow);

public:
    wxFileBrowserPreviewWindow() = default;
    wxFileBrowserPreviewWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                               const wxSize& size = wxDefaultSize, long style = wxBORDER_NONE,
                               const wxString& name = wxT("fileBrowserPreviewWindow"))
    {
        Create(parent, id, pos, size, style, name);
    }

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxBORDER_NONE,
                const wxString& name = wxT("fileBrowserPreviewWindow"));

    void SetPreviewFilename(const wxString& name) { m_previewFilename = name; }
    const wxString& GetPreviewFilename() const { return m_previewFilename; }
    const wxBitmap& GetPreviewBitmap() const { return m_previewBitmap; }

    // The item is passed as a reference to a pointer so that one created by the plug-in can reach
    // the caller. wxFileBrowserPluginImage creates an item when it is given a null one.
    bool RenderPreview(const wxString& path, wxFileBrowserPlugin* plugin,
                       wxFileBrowserCacheItem*& cacheItem);
    bool RenderBlankPreview();
    bool DetermineRegions(wxRect& pictureRect, wxRect& nameRect, wxRect& totalRect,
                          const wxPoint& offset = wxPoint(0, 0));
    void DrawPreview(wxDC& dc);
    void DrawBackground(wxDC& dc);
    void DrawFilename(wxDC& dc, const wxString& name, const wxRect& rect);

    void OnPaint(wxPaintEvent& event);
    // Empty, and the event is not skipped, so the toolkit does not wipe the window before each
    // paint. That avoids flicker, but it leaves painting the background to the drawing code.
    void OnEraseBackground(wxEraseEvent&) {}
    void OnSize(wxSizeEvent& event) { event.Skip(); }
    void OnMouseEvent(wxMouseEvent& event);

private:
    wxFileBrowserWindow* FindBrowser() const;
    wxSize PreviewSize() const;
    void MakeBitmap();

    wxBitmap m_previewBitmap;
    wxString m_previewFilename;

    wxDECLARE_EVENT_TABLE();
};

// Refreshes every child of window.
void wxRefreshControls(wxWindow* window);

#endif
