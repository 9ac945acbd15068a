/*
 * Checks the file browser's data side without opening a window: the item cache, the recognition of
 * image files, the scaling of previews and the table of named properties. The cache tests build
 * heap items through one helper, hand them to a cache, then look at its count and at what FindItem
 * returns. Recognition and scaling run through tables of inputs with expected results. Each test
 * makes its own objects, so none depends on another having run.
 */
#include "ui/filebrowser.h"
#include "ui/filebrowserplugin.h"

#include "support/testenv.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <utime.h>

namespace
{
// The tests do not delete what this returns: they pass it to AddItem and leave it with the cache.
wxFileBrowserCacheItem* Item(const wxString& name)
{
    wxFileBrowserCacheItem* item = new wxFileBrowserCacheItem;
    item->SetFilename(name);
    return item;
}
}

TEST(FileBrowserCache, HoldsFiftyOneItemsAndEvictsTheOldestFirst)
{
    wxFileBrowserCache cache;
    ASSERT_EQ(cache.GetMaxCount(), 50);
    for (int i = 0; i < 51; i++)
        cache.AddItem(Item(wxString::Format("/p/%d.png", i)));
    EXPECT_EQ(cache.GetCount(), 51u);
    EXPECT_NE(cache.FindItem("/p/0.png"), nullptr) << "the 51st item evicts nothing";

    // With 51 items held, one more pushes out exactly one: 0 goes, 1 to 51 stay and the count is
    // still 51.
    cache.AddItem(Item("/p/51.png"));
    EXPECT_EQ(cache.GetCount(), 51u);
    EXPECT_EQ(cache.FindItem("/p/0.png"), nullptr) << "the 52nd item evicts the oldest";
    EXPECT_NE(cache.FindItem("/p/1.png"), nullptr);
    EXPECT_NE(cache.FindItem("/p/51.png"), nullptr);

    // Eviction goes by insertion, not by use: looking an item up does not save it.
    cache.FindItem("/p/1.png");
    cache.AddItem(Item("/p/52.png"));
    EXPECT_EQ(cache.FindItem("/p/1.png"), nullptr);

    cache.ClearCache();
    EXPECT_EQ(cache.GetCount(), 0u);
}

TEST(FileBrowserCache, KeysAreExactPathsAndRemovalNeedsAHeldName)
{
    wxFileBrowserCache cache;
    wxFileBrowserCacheItem* lower = Item("/p/a.png");
    wxFileBrowserCacheItem* upper = Item("/p/A.png");
    cache.AddItem(lower);
    cache.AddItem(upper);
    // Two files whose names differ only in case are two files.
    EXPECT_EQ(cache.FindItem("/p/a.png"), lower);
    EXPECT_EQ(cache.FindItem("/p/A.png"), upper);

    wxFileBrowserCacheItem stranger;
    stranger.SetFilename("/p/b.png");
    EXPECT_FALSE(cache.RemoveItem(&stranger)) << "an item not in the cache is left alone";
    EXPECT_EQ(cache.GetCount(), 2u);

    // The pointer is only used as an argument here; the checks after it go by path and do not
    // touch the removed item.
    EXPECT_TRUE(cache.RemoveItem(lower));
    EXPECT_EQ(cache.FindItem("/p/a.png"), nullptr);
    EXPECT_EQ(cache.FindItem("/p/A.png"), upper);
}

TEST(FileBrowserCache, AnItemIsOutOfDateOnceItsFileChanges)
{
    qsTempDir dir;
    const wxString path = dir.File("pic.png");
    ASSERT_TRUE(qsWriteBytes(path, "x"));

    wxFileBrowserCacheItem item;
    item.SetFilename(path);
    EXPECT_TRUE(item.IsCacheUpToDate()) << "no recorded time counts as up to date";
    item.SetModifiedTime();
    EXPECT_NE(item.GetModifiedTime(), 0);
    EXPECT_TRUE(item.IsCacheUpToDate());

    // Sets the file's time 100 seconds back instead of waiting for a later one. An older time than
    // the recorded one must count as a change too, so a plain "newer than" comparison would fail
    // here.
    struct utimbuf times;
    times.actime = times.modtime = item.GetModifiedTime() - 100;
    ASSERT_EQ(utime(path.fn_str(), &times), 0);
    EXPECT_FALSE(item.IsCacheUpToDate());
}

TEST(FileBrowserPlugins, ImageTypesAreKnownByExtensionInAnyCase)
{
    // Only the text after the last dot of the file name counts. "png" has no dot, "a.png.txt" ends
    // in another extension, and in "/x.png/readme" the dot belongs to the folder.
    const struct
    {
        const char* name;
        int type;
    } cases[] = {
        {"a.jpg", wxBITMAP_TYPE_JPEG},  {"a.JPG", wxBITMAP_TYPE_JPEG}, {"a.jpeg", wxBITMAP_TYPE_JPEG},
        {"a.jpe", -1},                  {"a.tif", wxBITMAP_TYPE_TIFF}, {"a.TIFF", wxBITMAP_TYPE_TIFF},
        {"a.gif", wxBITMAP_TYPE_GIF},   {"a.bmp", wxBITMAP_TYPE_BMP},  {"/x.y/a.Png", wxBITMAP_TYPE_PNG},
        {"a.pnm", wxBITMAP_TYPE_PNM},   {"a.pcx", wxBITMAP_TYPE_PCX},  {"a.xpm", wxBITMAP_TYPE_XPM},
        {"png", -1},                    {"a.png.txt", -1},             {"/x.png/readme", -1},
    };
    wxFileBrowserPluginImage image;
    wxFileBrowserPluginDefault fallback;
    for (const auto& c : cases)
    {
        EXPECT_EQ(wxDetermineImageType(c.name), c.type) << c.name;
        // The null first argument shows that the name alone decides. The image plugin must accept
        // exactly the names that have a bitmap type, while the default one takes every name in the
        // table.
        EXPECT_EQ(image.RecogniseFileType(nullptr, c.name), c.type != -1) << c.name;
        EXPECT_TRUE(fallback.RecogniseFileType(nullptr, c.name)) << c.name;
    }
}

TEST(FileBrowserPlugins, PreviewsFitBothSidesAndAreNeverEnlarged)
{
    // The smaller of the two side ratios scales both sides. 100x300 in 196x196 gives 196/300 =
    // 0.653, so 65x196. For 1000x1 the factor 0.196 would leave no height, yet one pixel is kept.
    const struct
    {
        wxSize picture, area, shown;
    } cases[] = {
        {{400, 200}, {196, 196}, {196, 98}},
        {{200, 400}, {196, 196}, {98, 196}},
        {{196, 196}, {196, 196}, {196, 196}},
        {{150, 100}, {196, 196}, {150, 100}},
        {{500, 500}, {196, 196}, {196, 196}},
        {{400, 100}, {196, 196}, {196, 49}},
        {{100, 300}, {196, 196}, {65, 196}},
        // A wide picture in a flat area: the height limits it, not its width.
        {{300, 200}, {400, 100}, {150, 100}},
        // A tall picture in a narrow area: the width limits it.
        {{200, 300}, {100, 400}, {100, 150}},
        {{1000, 1}, {196, 196}, {196, 1}},
    };
    for (const auto& c : cases)
    {
        const wxSize shown = wxPreviewScaledSize(c.picture, c.area);
        EXPECT_EQ(shown, c.shown) << c.picture.x << "x" << c.picture.y << " in " << c.area.x << "x"
                                  << c.area.y;
        EXPECT_TRUE(shown.x <= c.area.x && shown.y <= c.area.y) << "overflows its area";
    }
    // The ratios are 400/300 = 1.33 and 100/200 = 0.5, and the smaller wins. In the next line both
    // exceed 1, so the factor stops at 1.
    EXPECT_DOUBLE_EQ(wxPreviewScaleFactor({300, 200}, {400, 100}), 0.5);
    EXPECT_DOUBLE_EQ(wxPreviewScaleFactor({150, 100}, {196, 196}), 1.0);
    EXPECT_DOUBLE_EQ(wxPreviewScaleFactor({0, 0}, {196, 196}), 1.0) << "an empty picture is left alone";
}

TEST(FileBrowserProperties, NamesAreExactAndSettingReplacesTheValue)
{
    wxBrowserPropertyTable table;
    // Asking for an unknown name gives a null variant, not an error.
    EXPECT_TRUE(table.GetProperty("size").IsNull());
    table.SetProperty("size", wxVariant(10L));
    table.SetProperty("Size", wxVariant(wxString("big")));
    table.SetProperty("size", wxVariant(20L));
    EXPECT_EQ(table.GetCount(), 2u);
    EXPECT_EQ(table.GetProperty("size").GetLong(), 20);
    EXPECT_EQ(table.GetProperty("size").GetName(), "size");
    EXPECT_EQ(table.GetProperty("Size").GetString(), "big");

    // The returned pointer leads to the stored value, so adding the name again must give the same
    // address.
    wxVariant* added = table.AddProperty("colour");
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->IsNull());
    EXPECT_EQ(table.AddProperty("colour"), added) << "an existing name is not added twice";
    EXPECT_TRUE(table.HasProperty("colour"));
    EXPECT_FALSE(table.HasProperty("COLOUR"));

    table.Clear();
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_EQ(table.FindProperty("size"), nullptr);
}
