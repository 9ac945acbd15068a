/*
 * Compiles the program's pictures into the executable and hands them out by name. One table pairs
 * each name with its XPM data; a single lookup searches it, and the bitmap and icon functions
 * build their objects from what the lookup returns. Nothing is cached, so each call makes a new
 * object. An unknown name is an ordinary result, given as a null pointer or an invalid object.
 */
#include "app/heimages.h"

// The data are static arrays in the included files; this is the one unit
// that includes them.
#include "app/art/arrow_down.xpm"
#include "app/art/arrow_up.xpm"
#include "app/art/bluefolder.xpm"
#include "app/art/book.xpm"
#include "app/art/circle.xpm"
#include "app/art/clock.xpm"
#include "app/art/copy.xpm"
#include "app/art/cut.xpm"
#include "app/art/delete.xpm"
#include "app/art/dots.xpm"
#include "app/art/down.xpm"
#include "app/art/easel.xpm"
#include "app/art/edit.xpm"
#include "app/art/find.xpm"
#include "app/art/folder1.xpm"
#include "app/art/helpback.xpm"
#include "app/art/helpbook.xpm"
#include "app/art/helpbook_tool.xpm"
#include "app/art/helpdown.xpm"
#include "app/art/helpforward.xpm"
#include "app/art/helpicon.xpm"
#include "app/art/helpoptions.xpm"
#include "app/art/helppage.xpm"
#include "app/art/helproot.xpm"
#include "app/art/helpsidepanel.xpm"
#include "app/art/helpup.xpm"
#include "app/art/helpuplevel.xpm"
#include "app/art/htmldoc.xpm"
#include "app/art/htmldoc_tool.xpm"
#include "app/art/htmleditor.xpm"
#include "app/art/hyperlink.xpm"
#include "app/art/insert_tag.xpm"
#include "app/art/journal.xpm"
#include "app/art/macro.xpm"
#include "app/art/magnify.xpm"
#include "app/art/new.xpm"
#include "app/art/open.xpm"
#include "app/art/paste.xpm"
#include "app/art/preview_html.xpm"
#include "app/art/project.xpm"
#include "app/art/pushpin.xpm"
#include "app/art/raw_html.xpm"
#include "app/art/redo.xpm"
#include "app/art/run_wxhtml.xpm"
#include "app/art/save.xpm"
#include "app/art/switch.xpm"
#include "app/art/tag.xpm"
#include "app/art/taggroup.xpm"
#include "app/art/undo.xpm"
#include "app/art/up.xpm"
#include "app/art/yellowdiamond.xpm"

namespace
{
// The table holds pointers to the raw data and not bitmaps, since bitmaps need the toolkit to be
// running, while these pointers can be fixed at compile time. A new picture needs both its include
// above and a row here; the name is what callers pass, without the _xpm ending.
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

// A linear search for an exact match, so "Book" doesn't find "book". The data returned is static:
// it stays valid for the whole run and must not be freed by the caller.
const char* const* heGetBuiltInImageData(const wxString& name)
{
    for (const auto& image : sm_images)
    {
        if (name == image.name)
            return image.data;
    }
    return nullptr;
}

wxBitmap heGetBuiltInBitmap(const wxString& name)
{
    const char* const* data = heGetBuiltInImageData(name);
    // The XPM constructor needs real data, so an unknown name takes the default constructor
    // instead; callers can test the result with IsOk().
    return data ? wxBitmap(data) : wxBitmap();
}

wxIcon heGetBuiltInIcon(const wxString& name)
{
    const char* const* data = heGetBuiltInImageData(name);
    // Same rule as for bitmaps: an unknown name gives an icon for which IsOk() is false.
    return data ? wxIcon(data) : wxIcon();
}
