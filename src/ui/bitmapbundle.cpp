/*
 * Picks, loads or scales the bitmap of a picture that suits a requested size. A bundle collects
 * items of size, name and kind; LoadIfNecessary fetches an item's pixels on first use and keeps
 * them there. Requests by size go through FindOrCreateBitmapIndex, which weighs a double-size item
 * on dense screens, an exact width, the nearest width the HiDPI rules accept, and last a scaled
 * copy of the widest item. Bitmaps made on the way are stored in the bundle for later requests.
 * Matching goes by width alone.
 */
#include "ui/bitmapbundle.h"

#include "ui/uiutils.h"

#include <wx/artprov.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// Size choice

bool HiDPI::FindNearestWidths(const wxArrayInt& widths, int width, int& smaller,
                              int& smallerPercent, int& larger, int& largerPercent)
{
    // The results are indexes into widths, with -1 for none, and distances in percent of the width
    // asked for. Widths 16, 24 and 32 with 20 asked give indexes 0 and 1, both at 20 percent.
    smaller = larger = -1;
    smallerPercent = largerPercent = 0;
    if (width <= 0 || widths.IsEmpty())
        return false;
    for (size_t i = 0; i < widths.GetCount(); ++i)
    {
        const int candidate = widths[i];
        // Both tests admit equality, so an exact match is the smaller and the larger at once, at 0
        // percent. The list need not be sorted, and the first of equal widths wins.
        if (candidate <= width && (smaller == -1 || candidate > widths[smaller]))
            smaller = int(i);
        if (candidate >= width && (larger == -1 || candidate < widths[larger]))
            larger = int(i);
    }
    auto percent = [width](int candidate) {
        return int(std::lround(std::abs(width - candidate) * 100.0 / width));
    };
    if (smaller != -1)
        smallerPercent = percent(widths[smaller]);
    if (larger != -1)
        largerPercent = percent(widths[larger]);
    return smaller != -1 || larger != -1;
}

// Returns 0 for the smaller candidate, 1 for the larger and -1 for neither. Mode 0 refuses
// everything, and mode 1 takes a candidate at any distance, the preferred side if there are two.
// Mode 2 takes the nearer of two unequally distant ones at any distance; the remaining modes take
// it only within the threshold.
int HiDPI::ChooseNearest(bool hasSmaller, int smallerPercent, bool hasLarger, int largerPercent)
{
    const int mode = GetBitmapScaleMode();
    const int threshold = GetBitmapScaleThreshold();
    const bool chooseSmaller = GetBitmapChooseSmaller();
    if (mode == 0 || (!hasSmaller && !hasLarger))
        return -1;
    if (hasSmaller && hasLarger)
    {
        if (mode == 1)
            return chooseSmaller ? 0 : 1;
        if (smallerPercent != largerPercent)
        {
            const int nearer = smallerPercent < largerPercent ? 0 : 1;
            const int distance = std::min(smallerPercent, largerPercent);
            // With the smaller at 20 percent and the larger at 60, mode 2 returns 0 whatever the
            // threshold, the modes above it only if the threshold is at least 20.
            return mode == 2 || distance <= threshold ? nearer : -1;
        }
        // On a tie the threshold binds mode 2 as well, and the preferred side decides only after
        // that.
        if (smallerPercent > threshold)
            return -1;
        return chooseSmaller ? 0 : 1;
    }
    // With a candidate on one side only, mode 1 alone ignores the threshold.
    const int distance = hasSmaller ? smallerPercent : largerPercent;
    if (mode != 1 && distance > threshold)
        return -1;
    return hasSmaller ? 0 : 1;
}

wxSize HiDPI::FindNearestSize(const wxSize& size, const wxArrayInt& widths)
{
    int smaller, smallerPercent, larger, largerPercent;
    if (!FindNearestWidths(widths, size.x, smaller, smallerPercent, larger, largerPercent))
        return size;
    const int choice = ChooseNearest(smaller != -1, smallerPercent, larger != -1, largerPercent);
    if (choice == -1)
        return size;
    const int width = widths[choice == 0 ? smaller : larger];
    // Only widths are listed, so the answer is square whatever height was asked for.
    return wxSize(width, width);
}

wxSize HiDPI::FindNearestStandardSize(const wxSize& size)
{
    static const int standard[] = {16, 24, 32, 48, 64, 128};
    wxArrayInt widths;
    for (int width : standard)
        widths.Add(width);
    return FindNearestSize(size, widths);
}

// ---------------------------------------------------------------------------
// qsBitmapBundle

namespace
{
// A copy of the image that keeps its masked pixels transparent when scaled.
wxImage ScalableImage(const wxBitmap& bitmap)
{
    wxImage image = bitmap.ConvertToImage();
    // InitAlpha turns the mask into an alpha channel. Scaling with a bare mask could blend the
    // mask colour into the edges.
    if (image.HasMask() && !image.HasAlpha())
        image.InitAlpha();
    return image;
}
} // namespace

qsBitmapBundle::qsBitmapBundle(const wxString& name, int kind, int size1, int size2, int size3,
                               int size4, int size5, int size6)
{
    Add(name, kind, size1, size2, size3, size4, size5, size6);
}

qsBitmapBundle::qsBitmapBundle(const wxString& displayName, const wxString& resourceName,
                               int kind, int size1, int size2, int size3, int size4, int size5,
                               int size6)
{
    Add(displayName, resourceName, kind, size1, size2, size3, size4, size5, size6);
}

qsBitmapBundle::qsBitmapBundle(const wxString& name, int kind, const wxSize& size1,
                               const wxSize& size2, const wxSize& size3, const wxSize& size4,
                               const wxSize& size5, const wxSize& size6)
{
    Add(name, kind, size1, size2, size3, size4, size5, size6);
}

qsBitmapBundle::qsBitmapBundle(const wxString& displayName, const wxString& resourceName,
                               int kind, const wxSize& size1, const wxSize& size2,
                               const wxSize& size3, const wxSize& size4, const wxSize& size5,
                               const wxSize& size6)
{
    Add(displayName, resourceName, kind, size1, size2, size3, size4, size5, size6);
}

void qsBitmapBundle::Add(const wxString& name, int kind, int size1, int size2, int size3,
                         int size4, int size5, int size6)
{
    Add(name, name, kind, size1, size2, size3, size4, size5, size6);
}

void qsBitmapBundle::Add(const wxString& displayName, const wxString& resourceName, int kind,
                         int size1, int size2, int size3, int size4, int size5, int size6)
{
    // A side of 0 or less marks an unused slot, which the wxSize overload skips.
    auto square = [](int side) { return side > 0 ? wxSize(side, side) : wxDefaultSize; };
    Add(displayName, resourceName, kind, square(size1), square(size2), square(size3),
        square(size4), square(size5), square(size6));
}

void qsBitmapBundle::Add(const wxString& name, int kind, const wxSize& size1,
                         const wxSize& size2, const wxSize& size3, const wxSize& size4,
                         const wxSize& size5, const wxSize& size6)
{
    Add(name, name, kind, size1, size2, size3, size4, size5, size6);
}

void qsBitmapBundle::Add(const wxString& displayName, const wxString& resourceName, int kind,
                         const wxSize& size1, const wxSize& size2, const wxSize& size3,
                         const wxSize& size4, const wxSize& size5, const wxSize& size6)
{
    // The name is replaced by each call, so the last one stands and labels bitmaps added or made
    // later. The items keep the resource name, by which they are loaded.
    m_name = displayName;
    for (const wxSize& size : {size1, size2, size3, size4, size5, size6})
    {
        if (size != wxDefaultSize)
            m_items.push_back(wxBitmapBundleItem(size, resourceName, kind));
    }
}

void qsBitmapBundle::AddBitmap(const wxBitmap& bitmap)
{
    // This kind has no loader in LoadIfNecessary, so the item is only as good as the bitmap passed
    // in.
    wxBitmapBundleItem item(wxSize(HiDPI::GetScaledBitmapWidth(bitmap),
                                   HiDPI::GetScaledBitmapHeight(bitmap)),
                            m_name, qsBUNDLE_BITMAP);
    item.m_bitmap = bitmap;
    m_items.push_back(item);
}

void qsBitmapBundle::Copy(const qsBitmapBundle& other)
{
    m_items = other.m_items;
    m_name = other.m_name;
}

void qsBitmapBundle::Sort()
{
    // Stable, because FindBitmap takes the first item of a width: equal widths must keep the order
    // they were added in. Indexes obtained before sorting may no longer fit.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const wxBitmapBundleItem& a, const wxBitmapBundleItem& b) {
                         return a.m_size.x < b.m_size.x;
                     });
}

// Returns whether the item has a valid bitmap afterwards. A failed load leaves the item without
// one, so the next request tries again.
bool qsBitmapBundle::LoadIfNecessary(wxBitmapBundleItem& item)
{
    if (item.m_bitmap.IsOk())
        return true;
    if (item.m_kind == qsBUNDLE_ART)
    {
        wxBitmap bitmap = wxArtProvider::GetBitmap(item.m_name, wxT("wxART_OTHER_C"),
                                                   item.m_size);
        if (!bitmap.IsOk())
            return false;
        item.m_bitmap = bitmap;
        // The art provider may supply another size than the one requested. The item takes the real
        // size, so later searches by width go by what is there.
        item.m_size = wxSize(HiDPI::GetScaledBitmapWidth(bitmap),
                             HiDPI::GetScaledBitmapHeight(bitmap));
        return true;
    }
    if (item.m_kind == qsBUNDLE_PNG_DATA && item.m_data && item.m_dataLength > 0)
    {
        // The stream reads the item's bytes in place, so they must stay alive until the image has
        // been loaded.
        wxMemoryInputStream stream(item.m_data, size_t(item.m_dataLength));
        wxImage image;
        if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG))
            return false;
        item.m_bitmap = wxBitmap(image, -1, 1.0);
        return item.m_bitmap.IsOk();
    }
    return false;
}

wxBitmap qsBitmapBundle::GetBitmap(unsigned long index)
{
    if (index >= m_items.size())
        return wxNullBitmap;
    LoadIfNecessary(m_items[index]);
    // A failed load shows only as an invalid bitmap, so callers have to check IsOk.
    return m_items[index].m_bitmap;
}

wxBitmap qsBitmapBundle::GetFirstBitmap()
{
    return m_items.empty() ? wxNullBitmap : GetBitmap(0ul);
}

wxBitmap qsBitmapBundle::GetBitmap(const wxSize& size)
{
    const int index = FindOrCreateBitmapIndex(size);
    return index == -1 ? wxNullBitmap : m_items[index].m_bitmap;
}

wxBitmap qsBitmapBundle::GetBitmap(const wxSize& size, wxWindow* window)
{
    return GetBitmap(HiDPI::Scale(size, window));
}

wxIcon qsBitmapBundle::GetIcon(const wxSize& size)
{
    wxIcon icon;
    const wxBitmap bitmap = GetBitmap(size);
    // Without a valid bitmap the icon stays empty, and callers can test it with IsOk.
    if (bitmap.IsOk())
        icon.CopyFromBitmap(bitmap);
    return icon;
}

wxIcon qsBitmapBundle::GetIcon(const wxSize& size, wxWindow* window)
{
    return GetIcon(HiDPI::Scale(size, window));
}

int qsBitmapBundle::FindBitmap(const wxSize& size) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        // Heights are not compared, and items not yet loaded count with their declared size.
        if (m_items[i].m_size.x == size.x)
            return int(i);
    }
    return -1;
}

int qsBitmapBundle::FindLargestBitmap() const
{
    int largest = -1;
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        if (largest == -1 || m_items[i].m_size.x > m_items[largest].m_size.x)
            largest = int(i);
    }
    return largest;
}

bool qsBitmapBundle::FindNearestBitmaps(int width, int& smaller, int& smallerPercent,
                                        int& larger, int& largerPercent) const
{
    // The widths are listed in item order, so the indexes that come back are also indexes into
    // m_items.
    wxArrayInt widths;
    for (const wxBitmapBundleItem& item : m_items)
        widths.Add(item.m_size.x);
    return HiDPI::FindNearestWidths(widths, width, smaller, smallerPercent, larger,
                                    largerPercent);
}

int qsBitmapBundle::FindIndexOfNearestSize(const wxSize& size) const
{
    int smaller, smallerPercent, larger, largerPercent;
    if (!FindNearestBitmaps(size.x, smaller, smallerPercent, larger, largerPercent))
        return -1;
    const int choice =
        HiDPI::ChooseNearest(smaller != -1, smallerPercent, larger != -1, largerPercent);
    return choice == -1 ? -1 : (choice == 0 ? smaller : larger);
}

int qsBitmapBundle::FindOrCreateBitmapIndex(const wxSize& size)
{
    const int exact = FindBitmap(size);
    const double scale = HiDPI::GetBitmapScale();
    // For 16 asked on a scale above 1, this looks for an item 32 wide.
    const int twice = scale > 1 ? FindBitmap(wxSize(size.x * 2, size.y * 2)) : -1;
    if (twice != -1)
    {
        // The exact item falls short if it is missing, not loaded yet, or has no more pixels than
        // its scaled width, which would look coarse on a dense screen.
        const bool exactWanting =
            exact == -1 || !m_items[exact].m_bitmap.IsOk() ||
            HiDPI::GetScaledBitmapWidth(m_items[exact].m_bitmap) ==
                m_items[exact].m_bitmap.GetWidth();
        if (exactWanting && LoadIfNecessary(m_items[twice]))
        {
            const wxBitmap& source = m_items[twice].m_bitmap;
            wxImage image = source.ConvertToImage();
            // A source with a scale factor of its own need not have twice the requested size in
            // pixels, so it is resampled to that.
            if (HiDPI::GetScaledBitmapWidth(source) != source.GetWidth())
            {
                image = ScalableImage(source);
                image.Rescale(size.x * 2, size.y * 2, wxIMAGE_QUALITY_HIGH);
            }
            // At factor 2, an image 32 pixels wide counts as 16 wide but keeps its full detail.
            wxBitmap doubled(image, -1, 2.0);
            if (exact != -1)
            {
                // Replacing the bitmap in place keeps the item's index and avoids a second item of
                // the same width.
                m_items[exact].m_bitmap = doubled;
                return exact;
            }
            wxBitmapBundleItem item(size, m_name, qsBUNDLE_BITMAP);
            item.m_bitmap = doubled;
            m_items.push_back(item);
            return int(m_items.size()) - 1;
        }
    }
    if (exact != -1)
    {
        LoadIfNecessary(m_items[exact]);
        return exact;
    }
    const int nearest = FindIndexOfNearestSize(size);
    if (nearest != -1)
    {
        // The nearest item is handed out at its own size; scaling happens only when the rules
        // refuse every item.
        LoadIfNecessary(m_items[nearest]);
        return nearest;
    }
    // Shrinking from the widest item loses the least detail. An empty bundle ends here with -1.
    const int widest = FindLargestBitmap();
    if (widest == -1 || !LoadIfNecessary(m_items[widest]))
        return -1;
    // This refers into m_items, so it has to be read before the new item is appended.
    const wxBitmap& source = m_items[widest].m_bitmap;
    const double factor = scale > 1 ? 2.0 : 1.0;
    wxImage image = ScalableImage(source);
    const int width = int(size.x * factor);
    // The height follows the source's proportions, not size.y. A 64 by 32 source with 16 asked at
    // factor 2 gives 32 by 16 pixels.
    const int height = int(std::lround(size.x * factor / image.GetWidth() * image.GetHeight()));
    // A very flat source can round to height 0, which Rescale does not accept.
    image.Rescale(width, std::max(1, height), wxIMAGE_QUALITY_HIGH);
    // Filed under the size asked for, not the pixel size, so that FindBitmap finds it for the next
    // such request.
    wxBitmapBundleItem item(size, m_name, qsBUNDLE_BITMAP);
    item.m_bitmap = wxBitmap(image, -1, factor);
    m_items.push_back(item);
    return int(m_items.size()) - 1;
}
