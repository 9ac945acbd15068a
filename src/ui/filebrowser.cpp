/*
 * Joins a folder tree and a preview pane in a splitter. A tree selection finds a plugin for the
 * file, the plugin draws into the pane's bitmap, and a selection event then reports the result.
 * Create builds both panes through the factory and sets the cache last. The plugins, the factory
 * and a cache made here belong to the browser and are deleted in Clear. The pane keeps the bitmap
 * and the bare file name, so for painting the name and for clicks it climbs to the browser and
 * asks for the plugin again.
 */
#include "ui/filebrowser.h"

#include "ui/filebrowserplugin.h"
#include "ui/uiutils.h"
#include "utils/busy.h"
#include "utils/checkedcast.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/treectrl.h>

#include <algorithm>

wxDEFINE_EVENT(wxEVT_COMMAND_FILE_BROWSER_SELECTION_CHANGED, wxFileBrowserEvent);

wxIMPLEMENT_DYNAMIC_CLASS(wxFileBrowserEvent, wxNotifyEvent);
wxIMPLEMENT_DYNAMIC_CLASS(wxFileBrowserWindowFactory, wxObject);
wxIMPLEMENT_DYNAMIC_CLASS(wxFileBrowserWindow, wxSplitterWindow);
wxIMPLEMENT_DYNAMIC_CLASS(wxFileBrowserPreviewWindow, wxScrolledWindow);

namespace
{
// The band under the picture that holds the name, and the margin around it.
const int kNameHeight = 30;
const int kMargin = 5;
}

// ---- property table ----

wxVariant* wxBrowserPropertyTable::FindProperty(const wxString& name) const
{
    // A linear search with an exact, case-sensitive match. The variant found still belongs to the
    // table, and Clear ends its life.
    for (wxObjectList::compatibility_iterator node = GetFirst(); node; node = node->GetNext())
    {
        wxVariant* value = static_cast<wxVariant*>(node->GetData());
        if (value->GetName() == name)
            return value;
    }
    return nullptr;
}

wxVariant wxBrowserPropertyTable::GetProperty(const wxString& name) const
{
    const wxVariant* value = FindProperty(name);
    // The caller gets a copy, so changing it does not change the table. A missing name and a
    // stored null variant look the same here.
    return value ? *value : wxNullVariant;
}

void wxBrowserPropertyTable::SetProperty(const wxString& name, const wxVariant& value)
{
    if (wxVariant* existing = FindProperty(name))
    {
        *existing = value;
        // Assigning a variant copies its name too, so the key has to be put back or later searches
        // would miss this entry.
        existing->SetName(name);
        return;
    }
    wxVariant* added = new wxVariant(value);
    added->SetName(name);
    Append(added);
}

wxVariant* wxBrowserPropertyTable::AddProperty(const wxString& name)
{
    // An existing property keeps its value; a new one starts as a null variant for the caller to
    // fill through the pointer.
    if (wxVariant* existing = FindProperty(name))
        return existing;
    wxVariant* added = new wxVariant;
    added->SetName(name);
    Append(added);
    return added;
}

void wxBrowserPropertyTable::Clear()
{
    // The list holds plain pointers and its own Clear drops the nodes alone, so the variants are
    // deleted first.
    for (wxObjectList::compatibility_iterator node = GetFirst(); node; node = node->GetNext())
        delete static_cast<wxVariant*>(node->GetData());
    wxList::Clear();
}

// ---- folder tree ----

void wxFileBrowserDirCtrl::RefreshDir(const wxTreeItemId& item)
{
    wxTreeCtrl* tree = GetTreeCtrl();
    if (!tree || !item.IsOk())
        return;
    tree->Collapse(item);
    // ExpandDir reads a folder only when it is marked as not expanded. CollapseDir drops the
    // children and resets that mark, so without it the old listing would stay; the final Expand
    // opens the tree item again.
    CollapseDir(item);
    ExpandDir(item);
    tree->Expand(item);
}

// ---- factory ----

wxGenericDirCtrl* wxFileBrowserWindowFactory::CreateDirWindow(wxWindow* parent, long browserStyle,
                                                              const wxString& filter, int filterIndex)
{
    long style = wxBORDER_SUNKEN | wxDIRCTRL_3D_INTERNAL | wxDIRCTRL_SELECT_FIRST;
    // Files are left out unless asked for, and then a selection can only be a folder.
    if (!(browserStyle & wxFB_SHOW_FILES))
        style |= wxDIRCTRL_DIR_ONLY;
    if (browserStyle & wxFB_SHOW_FILTER)
        style |= wxDIRCTRL_SHOW_FILTERS;
    wxFileBrowserDirCtrl* tree = new wxFileBrowserDirCtrl(parent, 6002, wxEmptyString, wxDefaultPosition,
                                                          wxDefaultSize, style, filter, filterIndex,
                                                          wxT("treeCtrl"));
    tree->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    return tree;
}

wxFileBrowserPreviewWindow* wxFileBrowserWindowFactory::CreatePreviewWindow(wxWindow* parent, long)
{
    return new wxFileBrowserPreviewWindow(parent, 6001, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE,
                                          wxT("fileBrowserPreviewWindow"));
}

wxWindow* wxFileBrowserWindowFactory::CreatePreviewContainerWindow(wxWindow*, long)
{
    // Null tells Create to put the preview pane straight into the splitter. A factory that returns
    // a window here gets the pane created as that window's child.
    return nullptr;
}

// ---- browser window ----

wxBEGIN_EVENT_TABLE(wxFileBrowserWindow, wxSplitterWindow)
    EVT_TREE_SEL_CHANGED(wxID_ANY, wxFileBrowserWindow::OnTreeSelChanged)
wxEND_EVENT_TABLE()

void wxFileBrowserWindow::Init()
{
    // Sets the pointers to null without freeing anything, so it is meant for a fresh object and
    // not for a reset after Create.
    m_browserStyle = wxFB_DEFAULT_STYLE;
    m_dirCtrl = nullptr;
    m_previewWindow = nullptr;
    m_cache = nullptr;
    m_ownsCache = false;
    m_factory = nullptr;
    m_previewContainer = nullptr;
    m_singleFilePreviewSize = HiDPI::Scale(wxSize(200, 200));
    m_filterIndex = 0;
    // First in the list means last to be asked, since FindPlugin searches from the end.
    m_plugins.Append(new wxFileBrowserPluginDefault);
}

wxFileBrowserWindow::~wxFileBrowserWindow()
{
    Clear();
}

bool wxFileBrowserWindow::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                 long style, long browserStyle, const wxString& filter, int filterIndex,
                                 wxFileBrowserCacheBase* cache, wxFileBrowserWindowFactory* factory,
                                 const wxString& name)
{
    // On this failure neither the factory nor the cache has been taken over, so both still belong
    // to the caller.
    if (!wxSplitterWindow::Create(parent, id, pos, size, style, name))
        return false;
    m_filter = filter;
    m_filterIndex = filterIndex;
    // Owned from here on even when the caller supplied it: Clear deletes it, so it must come from
    // new and must not be shared between browsers.
    m_factory = factory ? factory : new wxFileBrowserWindowFactory;
    m_browserStyle = browserStyle;

    m_dirCtrl = m_factory->CreateDirWindow(this, m_browserStyle, m_filter, m_filterIndex);
    wxWindow* container = m_factory->CreatePreviewContainerWindow(this, m_browserStyle);
    m_previewWindow = m_factory->CreatePreviewWindow(container ? container : this, m_browserStyle);
    // The window that fills the right half of the splitter: the container when there is one, else
    // the pane itself.
    m_previewContainer = container ? container : static_cast<wxWindow*>(m_previewWindow);

    if (m_dirCtrl)
        m_dirCtrl->SetHelpText(_("Shows files and folders."));
    if (m_previewWindow)
        m_previewWindow->SetHelpText(_("Shows a preview of the selected file."));
    if (m_dirCtrl && m_previewContainer)
        SplitVertically(m_dirCtrl, m_previewContainer, HiDPI::Scale(200));

    // A supplied cache stays the caller's and must outlive its use here; m_ownsCache marks the one
    // made below for deletion.
    if (cache)
        m_cache = cache;
    else
    {
        m_cache = new wxFileBrowserCache;
        m_ownsCache = true;
    }
    return true;
}

// Frees what the browser owns and resets the pointers, so a second call finds nothing to delete.
// The default plugin goes as well, and FindPlugin then returns null until another is added.
void wxFileBrowserWindow::Clear()
{
    for (wxObjectList::compatibility_iterator node = m_plugins.GetFirst(); node; node = node->GetNext())
        delete static_cast<wxFileBrowserPlugin*>(node->GetData());
    m_plugins.Clear();
    if (m_ownsCache)
        delete m_cache;
    m_cache = nullptr;
    m_ownsCache = false;
    delete m_factory;
    m_factory = nullptr;
}

void wxFileBrowserWindow::AddBrowserPlugin(wxFileBrowserPlugin* plugin)
{
    // Ownership passes to the list. The same plugin added twice would be deleted twice in Clear.
    if (plugin)
        m_plugins.Append(plugin);
}

wxFileBrowserPlugin* wxFileBrowserWindow::FindPlugin(const wxString& fileName)
{
    // Runs from the newest plugin to the oldest, so one added later can take over a file type that
    // an earlier one also recognises.
    for (wxObjectList::compatibility_iterator node = m_plugins.GetLast(); node; node = node->GetPrevious())
    {
        wxFileBrowserPlugin* plugin = static_cast<wxFileBrowserPlugin*>(node->GetData());
        if (plugin->RecogniseFileType(this, fileName))
            return plugin;
    }
    return nullptr;
}

wxString wxFileBrowserWindow::GetSelection() const
{
    // Empty when a folder is selected, whereas GetDirSelection returns the selected path for
    // folders and files alike.
    return m_dirCtrl ? m_dirCtrl->GetFilePath() : wxString();
}

wxString wxFileBrowserWindow::GetDirSelection() const
{
    return m_dirCtrl ? m_dirCtrl->GetPath() : wxString();
}

void wxFileBrowserWindow::SetSelection(const wxString& path)
{
    if (m_dirCtrl)
        m_dirCtrl->SetPath(path);
}

void wxFileBrowserWindow::SetDirSelection(const wxString& path)
{
    if (m_dirCtrl)
        m_dirCtrl->SetPath(path);
}

void wxFileBrowserWindow::SetFilter(const wxString& filter)
{
    // Create overwrites the stored filter with its own argument, so a value set before it does not
    // last.
    m_filter = filter;
    if (m_dirCtrl)
        m_dirCtrl->SetFilter(filter);
}

void wxFileBrowserWindow::SetFilterIndex(int filterIndex)
{
    m_filterIndex = filterIndex;
    if (m_dirCtrl)
        m_dirCtrl->SetFilterIndex(filterIndex);
}

void wxFileBrowserWindow::SizeWindows()
{
    wxSplitterWindow::SizeWindows();
}

void wxFileBrowserWindow::OnTreeSelChanged(wxTreeEvent& event)
{
    // The tree may select an item while Create is still at work, before the members for the two
    // panes are assigned; such an event is dropped.
    if (!m_dirCtrl || !m_dirCtrl->GetTreeCtrl() || !m_previewWindow || !event.GetItem().IsOk())
        return;
    const wxDirItemData* data =
        static_cast<const wxDirItemData*>(m_dirCtrl->GetTreeCtrl()->GetItemData(event.GetItem()));

    // The old file's plugin hears of the change before the new file's plugin is told of its
    // selection.
    if (!m_currentFile.empty())
    {
        if (wxFileBrowserPlugin* previous = FindPlugin(m_currentFile))
            previous->OnDeselectFile(this, m_currentFile);
    }

    bool isFolder;
    wxFileBrowserCacheItem* item = nullptr;
    wxString path;
    if (!data || data->m_isDir)
    {
        // An item without data is treated like a folder for the preview, but is reported with
        // isFolder false and an empty path.
        m_previewWindow->RenderBlankPreview();
        m_previewWindow->SetPreviewFilename(wxEmptyString);
        isFolder = data ? data->m_isDir : false;
        path = data ? data->m_path : wxString();
    }
    else
    {
        isFolder = false;
        m_currentFile = data->m_path;
        path = m_currentFile;
        wxFileBrowserPlugin* plugin = FindPlugin(m_currentFile);
        if (!plugin)
        {
            m_previewWindow->SetPreviewFilename(wxEmptyString);
            m_previewWindow->RenderBlankPreview();
        }
        else
        {
            plugin->OnSelectFile(this, m_currentFile);
            // Kept apart from item, which RenderPreview takes by reference: comparing the two
            // afterwards shows whether the plugin used the cached item or made a new one.
            wxFileBrowserCacheItem* oldItem = m_cache ? m_cache->FindItem(m_currentFile) : nullptr;
            item = oldItem;
            m_previewWindow->SetPreviewFilename(m_currentFile);
            if (m_previewWindow->RenderPreview(m_currentFile, plugin, item))
            {
                // A new item takes the place of the old one. When the plugin reused the cached
                // item the pointers are equal and the cache is left as it is.
                if (m_cache && item && item != oldItem)
                {
                    if (oldItem)
                        m_cache->RemoveItem(oldItem);
                    m_cache->AddItem(item);
                }
                else if (!m_cache && item != oldItem)
                {
                    // Nowhere to keep it: the event must not carry a freed item.
                    delete item;
                    item = nullptr;
                }
            }
            else
            {
                // A declined render may still have handed back a new item.
                if (item != oldItem)
                    delete item;
                // The event still carries the cached item, if there was one, although the pane
                // turns blank.
                item = oldItem;
                m_previewWindow->RenderBlankPreview();
            }
        }
    }

    wxRect picture, name, total;
    m_previewWindow->DetermineRegions(picture, name, total);
    // Scroll units are 10 pixels. A 200 by 200 preview gives a total of 210 by 245, hence 21 by 24
    // units, the division dropping the last 5 pixels.
    m_previewWindow->SetScrollbars(10, 10, total.width / 10, total.height / 10);
    m_previewWindow->Scroll(0, 0);
    m_previewWindow->Refresh(true);

    wxFileBrowserEvent changed(wxEVT_COMMAND_FILE_BROWSER_SELECTION_CHANGED, GetId(), isFolder, item);
    changed.SetEventObject(this);
    changed.SetString(path);
    // Handlers run before this returns. The item in the event is borrowed, so they must not delete
    // it.
    GetEventHandler()->ProcessEvent(changed);
}

// ---- preview window ----

wxBEGIN_EVENT_TABLE(wxFileBrowserPreviewWindow, wxScrolledWindow)
    EVT_PAINT(wxFileBrowserPreviewWindow::OnPaint)
    EVT_ERASE_BACKGROUND(wxFileBrowserPreviewWindow::OnEraseBackground)
    EVT_SIZE(wxFileBrowserPreviewWindow::OnSize)
    EVT_MOUSE_EVENTS(wxFileBrowserPreviewWindow::OnMouseEvent)
    EVT_MAGNIFY(wxFileBrowserPreviewWindow::OnMouseEvent)
wxEND_EVENT_TABLE()

bool wxFileBrowserPreviewWindow::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                        const wxSize& size, long style, const wxString& name)
{
    // The buffered paint DC needs this style, and it is set before the window exists so that the
    // system never erases the background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The picture is centred, so any change of size moves it and a partial repaint would leave
    // pieces of the old position.
    return wxScrolledWindow::Create(parent, id, pos, size, style | wxFULL_REPAINT_ON_RESIZE, name);
}

wxFileBrowserWindow* wxFileBrowserPreviewWindow::FindBrowser() const
{
    // Climbs the whole chain because a preview container may stand between the pane and the
    // browser. Null when the pane is used outside a browser.
    for (wxWindow* w = GetParent(); w; w = w->GetParent())
        if (wxFileBrowserWindow* browser = pmCheckedCast<wxFileBrowserWindow>(w))
            return browser;
    return nullptr;
}

wxSize wxFileBrowserPreviewWindow::PreviewSize() const
{
    wxFileBrowserWindow* browser = FindBrowser();
    return browser ? browser->GetSingleFilePreviewSize() : HiDPI::Scale(wxSize(200, 200));
}

void wxFileBrowserPreviewWindow::MakeBitmap()
{
    const wxSize size = PreviewSize();
    // The bitmap is reused while the size stays the same and still holds the last picture, so both
    // render methods clear it before drawing.
    if (!m_previewBitmap.IsOk() || m_previewBitmap.GetSize() != size)
        m_previewBitmap.Create(size, 24);
}

bool wxFileBrowserPreviewWindow::RenderPreview(const wxString& path, wxFileBrowserPlugin* plugin,
                                               wxFileBrowserCacheItem*& cacheItem)
{
    qsBusyCursor busy;
    // The name without its folder, for the line under the picture. It is set even when there is no
    // plugin, in which case the bitmap is left untouched.
    m_previewFilename = wxFileName(path).GetFullName();
    if (!plugin)
        return false;
    wxFileBrowserWindow* browser = FindBrowser();
    MakeBitmap();
    wxMemoryDC dc(m_previewBitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    // The plugin gets the address of the caller's item pointer and may replace it;
    // OnTreeSelChanged settles who frees the result.
    const bool ok = plugin->RenderPreview(browser, path, dc, wxRect(wxPoint(0, 0), m_previewBitmap.GetSize()),
                                          &cacheItem);
    // The bitmap must leave the memory DC before DrawPreview can draw it.
    dc.SelectObject(wxNullBitmap);
    return ok;
}

bool wxFileBrowserPreviewWindow::RenderBlankPreview()
{
    m_previewFilename.clear();
    MakeBitmap();
    wxMemoryDC dc(m_previewBitmap);
    // The same colour as DrawBackground uses, so the empty picture area does not show.
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    dc.SelectObject(wxNullBitmap);
    return true;
}

bool wxFileBrowserPreviewWindow::DetermineRegions(wxRect& pictureRect, wxRect& nameRect, wxRect& totalRect,
                                                  const wxPoint&)
{
    const wxSize client = GetClientSize();
    const wxSize preview = PreviewSize();
    // In a 400 by 400 client area a 200 by 200 preview starts at x 100 and y 82, from (400 - 235)
    // / 2, and the name band at y 287. In a smaller area the maximum holds the start at 0, leaving
    // the rest to scrolling.
    pictureRect = wxRect(std::max((client.x - preview.x) / 2, 0),
                         std::max((client.y - (preview.y + kMargin + kNameHeight)) / 2, 0), preview.x,
                         preview.y);
    nameRect = wxRect(kMargin, pictureRect.y + preview.y + kMargin, client.x - 2 * kMargin, kNameHeight);
    totalRect = wxRect(0, 0, preview.x + 2 * kMargin, preview.y + kMargin + kNameHeight + 2 * kMargin);
    return true;
}

void wxFileBrowserPreviewWindow::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    // Shifts the origin by the scroll position, so the drawing methods can use the unscrolled
    // coordinates of DetermineRegions.
    DoPrepareDC(dc);
    DrawBackground(dc);
    DrawPreview(dc);
}

void wxFileBrowserPreviewWindow::DrawBackground(wxDC& dc)
{
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
}

void wxFileBrowserPreviewWindow::DrawPreview(wxDC& dc)
{
    if (!m_previewBitmap.IsOk())
        return;
    wxRect picture, name, total;
    DetermineRegions(picture, name, total);
    // Centres a bitmap smaller than its region: 150 pixels in 200 start 25 in. A larger one starts
    // at the region's corner.
    dc.DrawBitmap(m_previewBitmap, picture.x + std::max(picture.width - m_previewBitmap.GetWidth(), 0) / 2,
                  picture.y + std::max(picture.height - m_previewBitmap.GetHeight(), 0) / 2, false);
    DrawFilename(dc, m_previewFilename, name);
}

void wxFileBrowserPreviewWindow::DrawFilename(wxDC& dc, const wxString& name, const wxRect& rect)
{
    wxFileBrowserWindow* browser = FindBrowser();
    // The plugin is looked up by the bare name here, not by the full path used on selection, and
    // by an empty string after a blank preview. RecogniseFileType has to cope with both.
    wxFileBrowserPlugin* plugin = browser ? browser->FindPlugin(name) : nullptr;
    if (plugin && plugin->DrawFilename(browser, name, dc, rect))
        return;
    // Used without a browser or a plugin, and when the plugin returns false to decline the
    // drawing.
    wxFileBrowserDrawName(dc, name, rect);
}

void wxFileBrowserPreviewWindow::OnMouseEvent(wxMouseEvent& event)
{
    wxFileBrowserWindow* browser = FindBrowser();
    if (!browser)
        return;
    const bool left = event.GetEventType() == wxEVT_LEFT_DOWN;
    const bool dleft = event.GetEventType() == wxEVT_LEFT_DCLICK;
    const bool right = event.GetEventType() == wxEVT_RIGHT_DOWN;
    if (!left && !dleft && !right)
        return;
    // The path comes from the tree, not from the pane, so with a folder selected it is empty and
    // clicks do nothing.
    const wxString path = browser->GetSelection();
    if (path.empty())
        return;
    wxFileBrowserPlugin* plugin = browser->FindPlugin(path);
    if (!plugin)
        return;
    // The position is in window coordinates, with no scroll offset added.
    if (left)
        plugin->OnLeftClickPreview(browser, path, event.GetPosition());
    else if (dleft)
        plugin->OnDLeftClickPreview(browser, path, event.GetPosition());
    else
        plugin->OnRightClickPreview(browser, path, event.GetPosition());
}

void wxRefreshControls(wxWindow* window)
{
    if (!window)
        return;
    // Reaches the direct children alone; the window itself gets no Refresh call of its own.
    for (wxWindow* child : window->GetChildren())
        child->Refresh();
}
