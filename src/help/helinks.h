#ifndef QS_HELP_HELINKS_H
#define QS_HELP_HELINKS_H

// The local links of HTML pages and stylesheets: where they are in the text
// and which file of a folder tree they name. The imports rewrite them when
// pages are renamed; the help book gathers the files they name.

#include <wx/string.h>

#include <vector>

// One link value in a text: the characters start .. start + length, without
// the quotes around them.
struct heLinkSpan
{
    size_t start;
    size_t length;
    wxString tag;       // lower-case tag name; empty for a stylesheet's url() or @import
    wxString attribute; // lower-case attribute name; empty for a stylesheet's url() or @import
};

// The link values of an HTML text: the href, src, background and data
// attributes of its tags, and the url() and @import references of its style
// elements and style attributes. Comments and scripts are skipped.
void heFindHtmlLinks(const wxString& html, std::vector<heLinkSpan>& links);

// The url() and @import references of a stylesheet text between from and to.
void heFindCssLinks(const wxString& css, size_t from, size_t to, std::vector<heLinkSpan>& links);

// A link that names a file a page or stylesheet uses (a picture, a
// stylesheet, a script), never one that leads to another page.
struct heUsedLink
{
    wxString value;     // as written
    bool inStyle;       // in style text (a stylesheet, a style element or attribute)
};

// The links of a page output: the files it uses, and the pages it leads to.
struct heOutputLinks
{
    std::vector<heUsedLink> used;
    std::vector<wxString> pages;
};

// Larger pages and stylesheets are not searched for the files they use.
const size_t heMaxScannedFileBytes = 64 * 1024 * 1024;

// The text of a generated page or stylesheet in the charset it declares;
// empty when it cannot be read or is larger than heMaxScannedFileBytes.
wxString heReadLinkedText(const wxString& path);

// The used links of a page's HTML text, or of a stylesheet when css.
void heFindUsedLinks(const wxString& text, bool css, std::vector<heUsedLink>& links);

// In one reading of a page's HTML text: its used links, and the values of
// the links that lead to other pages (a, area, frame, iframe).
void heFindPageLinks(const wxString& html, std::vector<heUsedLink>& used, std::vector<wxString>& toPages);

// A link value split into the path it names (character references and
// %-escapes decoded, backslashes made "/") and the rest ("?query#anchor" as
// written). False for a value that names no local file: empty, only an
// anchor, a scheme ("http:", "mailto:", "javascript:"), an absolute path or
// a drive.
bool heSplitLocalLink(const wxString& value, wxString& path, wxString& rest);

// Joins a folder and a relative path (both with "/", the folder relative to
// some root, empty for the root itself) and resolves "." and "..". False
// when the result would leave the root or is empty.
bool heJoinRelativePath(const wxString& folder, const wxString& relative, wxString& joined);

// The relative link from files in folder to the file path, both relative to
// the same root and with "/".
wxString heRelativeLink(const wxString& folder, const wxString& path);

// The folder part of a relative path with "/", empty at the root.
wxString heFolderOf(const wxString& path);

// A link of an HTML text that names a file which is to have another name,
// and the value that names the new one (its "?query#anchor" kept).
struct heLinkRename
{
    size_t start;
    size_t length;
    wxString value;
};

// The links of html, a page whose output lies in folder (relative to the
// root, with "/"), that name oldPath, with their values for newPath (both
// relative to the root, with "/"). Letter case does not tell names apart,
// as the help readers do not. Values that escaped blanks ("%20") keep
// doing so; "&" and quotes are written as character references.
void heFindLinksToRename(const wxString& html, const wxString& folder, const wxString& oldPath,
                         const wxString& newPath, std::vector<heLinkRename>& renames);

#endif
