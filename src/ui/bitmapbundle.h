#ifndef QS_UI_BITMAPBUNDLE_H
#define QS_UI_BITMAPBUNDLE_H

// One image in several sizes, loaded on demand, and the choice of the size
// that best serves a request (shared with HiDPI::FindNearestSize). The
// toolkit has a class of a similar purpose; this one keeps the program's own
// loading kinds and size rules.

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/string.h>

#include <vector>

class wxWindow;

// Where an item's bitmap comes from.
enum
{
    qsBUNDLE_BITMAP = 1,   // made from a bitmap
    qsBUNDLE_ART = 2,      // an art provider id
    qsBUNDLE_RESOURCE = 3, // not loaded on this platform
    qsBUNDLE_PNG_DATA = 5  // PNG data in memory
};

class wxBitmapBundleItem
{
public:
    wxBitmapBundleItem() = default;
    wxBitmapBundleItem(const wxSize& size, const wxString& name, int kind)
        : m_size(size), m_name(name), m_kind(kind)
    {
    }

    wxSize m_size = wxDefaultSize;
    wxString m_name;
    wxBitmap m_bitmap;
    const void* m_data = nullptr;
    int m_dataLength = 0;
    int m_kind = 0;
};

class qsBitmapBundle
{
public:
    qsBitmapBundle() = default;
    qsBitmapBundle(const wxString& name, int kind, int size1, int size2 = 0, int size3 = 0,
                   int size4 = 0, int size5 = 0, int size6 = 0);
    qsBitmapBundle(const wxString& displayName, const wxString& resourceName, int kind,
                   int size1, int size2 = 0, int size3 = 0, int size4 = 0, int size5 = 0,
                   int size6 = 0);
    qsBitmapBundle(const wxString& name, int kind, const wxSize& size1,
                   const wxSize& size2 = wxDefaultSize, const wxSize& size3 = wxDefaultSize,
                   const wxSize& size4 = wxDefaultSize, const wxSize& size5 = wxDefaultSize,
                   const wxSize& size6 = wxDefaultSize);
    qsBitmapBundle(const wxString& displayName, const wxString& resourceName, int kind,
                   const wxSize& size1, const wxSize& size2 = wxDefaultSize,
                   const wxSize& size3 = wxDefaultSize, const wxSize& size4 = wxDefaultSize,
                   const wxSize& size5 = wxDefaultSize, const wxSize& size6 = wxDefaultSize);

    // Store the name and add one square item per size above 0.
    void Add(const wxString& name, int kind, int size1, int size2 = 0, int size3 = 0,
             int size4 = 0, int size5 = 0, int size6 = 0);
    void Add(const wxString& displayName, const wxString& resourceName, int kind, int size1,
             int size2 = 0, int size3 = 0, int size4 = 0, int size5 = 0, int size6 = 0);
    // The same with sizes; wxDefaultSize ones are skipped.
    void Add(const wxString& name, int kind, const wxSize& size1,
             const wxSize& size2 = wxDefaultSize, const wxSize& size3 = wxDefaultSize,
             const wxSize& size4 = wxDefaultSize, const wxSize& size5 = wxDefaultSize,
             const wxSize& size6 = wxDefaultSize);
    void Add(const wxString& displayName, const wxString& resourceName, int kind,
             const wxSize& size1, const wxSize& size2 = wxDefaultSize,
             const wxSize& size3 = wxDefaultSize, const wxSize& size4 = wxDefaultSize,
             const wxSize& size5 = wxDefaultSize, const wxSize& size6 = wxDefaultSize);

    void AddBitmap(const wxBitmapBundleItem& item) { m_items.push_back(item); }
    void AddBitmap(const wxBitmap& bitmap);
    size_t GetCount() const { return m_items.size(); }
    const wxBitmapBundleItem& GetItem(size_t index) const { return m_items[index]; }
    const wxString& GetName() const { return m_name; }
    void Copy(const qsBitmapBundle& other);
    void Sort();

    wxBitmap GetBitmap(unsigned long index);
    wxBitmap GetFirstBitmap();
    wxBitmap GetBitmap(const wxSize& size);
    wxBitmap GetBitmap(const wxSize& size, wxWindow* window);
    wxIcon GetIcon(const wxSize& size);
    wxIcon GetIcon(const wxSize& size, wxWindow* window);

    int FindBitmap(const wxSize& size) const;
    int FindLargestBitmap() const;
    // Item indices of the nearest smaller-or-equal and larger-or-equal
    // widths (-1 for none), each with its distance in percent.
    bool FindNearestBitmaps(int width, int& smaller, int& smallerPercent, int& larger,
                            int& largerPercent) const;
    int FindIndexOfNearestSize(const wxSize& size) const;
    int FindOrCreateBitmapIndex(const wxSize& size);

    static bool LoadIfNecessary(wxBitmapBundleItem& item);

private:
    std::vector<wxBitmapBundleItem> m_items;
    wxString m_name;
};

#endif
