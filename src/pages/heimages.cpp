/*
 * Keeps the program's built-in XPM pictures in one table and hands them out by name, as raw data,
 * a bitmap or an icon. Both wxWidgets versions go through the same raw lookup, so they accept the
 * same names and treat an unknown one alike: the caller gets an empty object, not an error. A new
 * picture needs both an include above and a row in the table.
 */
#include "pages/heimages.h"

// The data are static arrays in the included files; this is the one unit
// that includes them.
#include "pages/art/arrow_down.xpm"
#include "pages/art/arrow_up.xpm"
#include "pages/art/bluefolder.xpm"
#include "pages/art/book.xpm"
#include "pages/art/circle.xpm"
#include "pages/art/clock.xpm"
#include "pages/art/copy.xpm"
#include "pages/art/cut.xpm"
#include "pages/art/delete.xpm"
#include "pages/art/dots.xpm"
#include "pages/art/down.xpm"
#include "pages/art/easel.xpm"
#include "pages/art/edit.xpm"
#include "pages/art/find.xpm"
#include "pages/art/folder1.xpm"
#include "pages/art/helpback.xpm"
#include "pages/art/helpbook.xpm"
#include "pages/art/helpbook_tool.xpm"
#include "pages/art/helpdown.xpm"
#include "pages/art/helpforward.xpm"
#include "pages/art/helpicon.xpm"
#include "pages/art/helpoptions.xpm"
#include "pages/art/helppage.xpm"
#include "pages/art/helproot.xpm"
#include "pages/art/helpsidepanel.xpm"
#include "pages/art/helpup.xpm"
#include "pages/art/helpuplevel.xpm"
#include "pages/art/htmldoc.xpm"
#include "pages/art/htmldoc_tool.xpm"
#include "pages/art/htmleditor.xpm"
#include "pages/art/hyperlink.xpm"
#include "pages/art/insert_tag.xpm"
#include "pages/art/journal.xpm"
#include "pages/art/macro.xpm"
#include "pages/art/magnify.xpm"
#include "pages/art/new.xpm"
#include "pages/art/open.xpm"
#include "pages/art/paste.xpm"
#include "pages/art/preview_html.xpm"
#include "pages/art/project.xpm"
#include "pages/art/pushpin.xpm"
#include "pages/art/raw_html.xpm"
#include "pages/art/redo.xpm"
#include "pages/art/run_wxhtml.xpm"
#include "pages/art/save.xpm"
#include "pages/art/switch.xpm"
#include "pages/art/tag.xpm"
#include "pages/art/taggroup.xpm"
#include "pages/art/undo.xpm"
#include "pages/art/up.xpm"
#include "pages/art/yellowdiamond.xpm"

namespace
{
// Pairs each lookup name with its XPM array. The names are the array names without "_xpm", which
// is why C++ keywords such as "delete", "new" and "switch" can serve as names. No name occurs
// twice, so the order of rows does not affect the result.
const struct
{
    const char* name;
    const char* const* data;
} sm_images[] = {
    {"arrow_down", arrow_down_xpm},
    {"arrow_up", arrow_up_xpm},
    {"bluefolder", bluefolder_xpm},
    {"book", book_xpm},
    {"circle", circle_xpm},
    {"clock", clock_xpm},
    {"copy", copy_xpm},
    {"cut", cut_xpm},
    {"delete", delete_xpm},
    {"dots", dots_xpm},
    {"down", down_xpm},
    {"easel", easel_xpm},
    {"edit", edit_xpm},
    {"find", find_xpm},
    {"folder1", folder1_xpm},
    {"helpback", helpback_xpm},
    {"helpbook", helpbook_xpm},
    {"helpbook_tool", helpbook_tool_xpm},
    {"helpdown", helpdown_xpm},
    {"helpforward", helpforward_xpm},
    {"helpicon", helpicon_xpm},
    {"helpoptions", helpoptions_xpm},
    {"helppage", helppage_xpm},
    {"helproot", helproot_xpm},
    {"helpsidepanel", helpsidepanel_xpm},
    {"helpup", helpup_xpm},
    {"helpuplevel", helpuplevel_xpm},
    {"htmldoc", htmldoc_xpm},
    {"htmldoc_tool", htmldoc_tool_xpm},
    {"htmleditor", htmleditor_xpm},
    {"hyperlink", hyperlink_xpm},
    {"insert_tag", insert_tag_xpm},
    {"journal", journal_xpm},
    {"macro", macro_xpm},
    {"magnify", magnify_xpm},
    {"new", new_xpm},
    {"open", open_xpm},
    {"paste", paste_xpm},
    {"preview_html", preview_html_xpm},
    {"project", project_xpm},
    {"pushpin", pushpin_xpm},
    {"raw_html", raw_html_xpm},
    {"redo", redo_xpm},
    {"run_wxhtml", run_wxhtml_xpm},
    {"save", save_xpm},
    {"switch", switch_xpm},
    {"tag", tag_xpm},
    {"taggroup", taggroup_xpm},
    {"undo", undo_xpm},
    {"up", up_xpm},
    {"yellowdiamond", yellowdiamond_xpm},
};
} // namespace

// Walks the table from the start and returns the first row whose name is equal. The pointer refers
// to static data: it stays valid for the whole run and the caller must not free it.
const char* const* heGetBuiltInImageData(const wxString& name)
{
    for (const auto& image : sm_images)
    {
        // The comparison is exact and case-sensitive, without a file extension: "book" is found,
        // "Book" and "book.xpm" are not.
        if (name == image.name)
            return image.data;
    }
    // Null is the only sign of an unknown or empty name, so callers using the raw data have to
    // test for it.
    return nullptr;
}

wxBitmap heGetBuiltInBitmap(const wxString& name)
{
    const char* const* data = heGetBuiltInImageData(name);
    // The test keeps a null pointer away from the XPM constructor. An unknown name gives a bitmap
    // whose IsOk() is false, which callers can check. A known name has its XPM data parsed again
    // on every call, as nothing is cached here.
    return data ? wxBitmap(data) : wxBitmap();
}

wxIcon heGetBuiltInIcon(const wxString& name)
{
    const char* const* data = heGetBuiltInImageData(name);
    // Same rule as for bitmaps: an unknown name gives an icon whose IsOk() is false.
    return data ? wxIcon(data) : wxIcon();
}
