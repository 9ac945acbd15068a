/*
 * Finds link values in HTML and CSS text as spans of start and length, and works out which file of
 * a folder tree each one names. The HTML scan hands style elements and style attributes to the CSS
 * scan with bounds in the same text, so every span is a position in the text the caller passed. A
 * value is then split and decoded, joined to the page's folder and compared with a path; a rename
 * runs the other way, from a new path to a relative link that is escaped again. Nothing is kept
 * between calls, and the searches append to the caller's vectors without clearing them.
 */
#include "help/helinks.h"

#include "help/heimport_page.h"
#include "help/heindexfile.h"
#include "utils/fileutils.h"

#include <wx/arrstr.h>
#include <wx/ffile.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include <algorithm>

namespace
{
bool IsSpace(wxUniChar c)
{
    return c == wxT(' ') || c == wxT('\t') || c == wxT('\n') || c == wxT('\r') || c == wxT('\f');
}

bool IsAsciiLetter(wxUniChar c)
{
    return (c >= wxT('a') && c <= wxT('z')) || (c >= wxT('A') && c <= wxT('Z'));
}

// Whether lower (a lower-cased copy of the text) holds what at position at.
bool HasAt(const wxString& lower, size_t at, const wxString& what)
{
    // compare() clips at the end of the text, so a tail shorter than what counts as different. The
    // position itself must not lie beyond the end.
    return lower.compare(at, what.length(), what) == 0;
}

// Whether text holds what (lower-case ASCII) at position at, in any ASCII case.
bool HasAtNoCase(const wxString& text, size_t at, const wxChar* what)
{
    // Works on the string's own buffer and makes no copy; at may equal the length but not exceed
    // it.
    const wxStringCharType* t = text.wx_str() + at;
    const wxStringCharType* end = text.wx_str() + text.length();
    for (; *what; ++what, ++t)
    {
        // Text that ends before what does is no match; this test has to come before the character
        // is read.
        if (t == end)
            return false;
        wxStringCharType c = *t;
        if (c >= 'A' && c <= 'Z')
            c = wxStringCharType(c - 'A' + 'a');
        if (c != wxStringCharType(*what))
            return false;
    }
    return true;
}

// The characters from .. to of text with ASCII letters made lower case.
void LowerAscii(const wxString& text, size_t from, size_t to, wxString& out)
{
    // Replaces what out held, so a caller can use one string for many names. The character at to
    // is not included.
    out.assign(text, from, to - from);
    for (wxString::iterator it = out.begin(); it != out.end(); ++it)
    {
        const wxChar c = *it;
        if (c >= wxT('A') && c <= wxT('Z'))
            *it = wxChar(c - wxT('A') + wxT('a'));
    }
}

// Expects a name already in lower case, as LowerAscii leaves it.
bool IsLinkAttribute(const wxString& name)
{
    return name == wxT("href") || name == wxT("src") || name == wxT("background") || name == wxT("data") ||
           name == wxT("poster");
}

// An empty value such as href="" gives no span, so later steps can count on a length above zero.
void AddLink(std::vector<heLinkSpan>& links, size_t start, size_t end, const wxString& tag,
             const wxString& attribute)
{
    if (end > start)
        links.push_back({start, end - start, tag, attribute});
}

// A quoted or bare value from at; sets the value's bounds and returns the
// position after it.
size_t ReadCssValue(const wxString& css, size_t at, size_t to, wxUniChar stop, size_t& start, size_t& end)
{
    // A quoted value may hold the stop character: in url("a)b.png") the bracket belongs to the
    // name. Without a closing quote the value runs to the limit.
    if (at < to && (css[at] == wxT('"') || css[at] == wxT('\'')))
    {
        const wxUniChar quote = css[at];
        start = at + 1;
        end = start;
        while (end < to && css[end] != quote)
            end++;
        return end < to ? end + 1 : to;
    }
    // A bare value ends before the stop character, and blanks at its end are cut off. In "url(
    // a.png )" the caller starts at 5, the scan stops at the bracket at 11, and the value is 5 to
    // 10.
    start = at;
    end = at;
    while (end < to && css[end] != stop && !(stop == wxT(';') && IsSpace(css[end])))
        end++;
    size_t after = end;
    while (end > start && IsSpace(css[end - 1]))
        end--;
    // The position of the untrimmed end, so the caller goes on at the stop character and does not
    // read the blanks again.
    return after;
}

wxString DecodePercent(const wxString& text)
{
    if (text.Find(wxT('%')) == wxNOT_FOUND)
        return text;
    // Escapes are gathered as bytes and decoded together, because one character may take several:
    // "%C3%9F" is two bytes and one "ß". A "%" without two hex digits after it stays as written.
    std::string bytes;
    for (size_t i = 0; i < text.length(); i++)
    {
        const wxUniChar c = text[i];
        unsigned long value = 0;
        if (c == wxT('%') && i + 2 < text.length() && wxIsxdigit(text[i + 1]) && wxIsxdigit(text[i + 2]) &&
            text.Mid(i + 1, 2).ToULong(&value, 16))
        {
            bytes += char(value);
            i += 2;
            continue;
        }
        // The character's string outlives its bytes, which may be its own.
        const wxString one(c);
        const wxScopedCharBuffer utf8 = one.utf8_str();
        bytes.append(utf8.data(), utf8.length());
    }
    // FromUTF8 gives an empty string for bytes that are not valid UTF-8. "au%DFen" is such a case
    // and is read as Latin-1, giving "außen".
    wxString decoded = wxString::FromUTF8(bytes.data(), bytes.size());
    // Escapes of a single-byte code page, as old tools wrote them.
    return decoded.empty() && !bytes.empty() ? wxString(bytes.data(), wxConvISO8859_1, bytes.size())
                                              : decoded;
}

// The 0 turns off wxSplit's default escape character, the backslash, which would otherwise change
// how a name holding one is split.
wxArrayString SplitPath(const wxString& path)
{
    return wxSplit(path, wxT('/'), 0);
}
} // namespace

void heFindCssLinks(const wxString& css, size_t from, size_t to, std::vector<heLinkSpan>& links)
{
    to = std::min(to, css.length());
    // The copy starts at from, so its positions are smaller than those in css by from; i counts in
    // css and at in the copy.
    const wxString lower = css.Mid(from, to - from).Lower();
    size_t i = from;
    while (i < to)
    {
        const size_t at = i - from;
        if (HasAt(lower, at, wxT("/*")))
        {
            const size_t end = lower.find(wxT("*/"), at + 2);
            i = end == wxString::npos ? to : from + end + 2;
            continue;
        }
        if (HasAt(lower, at, wxT("url(")))
        {
            size_t p = i + 4;
            while (p < to && IsSpace(css[p]))
                p++;
            size_t start, end;
            // After a quoted value i stands at the closing bracket or a blank before it, which the
            // next rounds step over.
            i = ReadCssValue(css, p, to, wxT(')'), start, end);
            AddLink(links, start, end, wxString(), wxString());
            continue;
        }
        if (HasAt(lower, at, wxT("@import")))
        {
            size_t p = i + 7;
            while (p < to && IsSpace(css[p]))
                p++;
            // "@import url(...)" is read as url() on the next round.
            if (p < to && (css[p] == wxT('"') || css[p] == wxT('\'')))
            {
                size_t start, end;
                i = ReadCssValue(css, p, to, wxT(';'), start, end);
                AddLink(links, start, end, wxString(), wxString());
                continue;
            }
            i = p;
            continue;
        }
        i++;
    }
}

void heFindHtmlLinks(const wxString& html, std::vector<heLinkSpan>& links)
{
    // Names are compared in ASCII case only, as HTML does; no lower-cased
    // copy of the whole text is made, since every page output is searched.
    const size_t n = html.length();
    wxString tag, name;
    size_t i = 0;
    while (i < n)
    {
        const size_t lt = html.find(wxT('<'), i);
        if (lt == wxString::npos)
            break;
        i = lt;
        // Comments go first, because the general rule for "<!" below ends at the first ">", which
        // may lie inside the comment.
        if (HasAtNoCase(html, i, wxT("<!--")))
        {
            const size_t end = html.find(wxT("-->"), i + 4);
            i = end == wxString::npos ? n : end + 3;
            continue;
        }
        if (i + 1 >= n || !IsAsciiLetter(html[i + 1]))
        {
            // Declarations, processing instructions and end tags hold no links and are skipped to
            // their ">". Any other "<", as in "a < b", is plain text and only that character is
            // passed.
            if (i + 1 < n && (html[i + 1] == wxT('!') || html[i + 1] == wxT('?') || html[i + 1] == wxT('/')))
            {
                const size_t end = html.find(wxT('>'), i);
                i = end == wxString::npos ? n : end + 1;
            }
            else
                i++;
            continue;
        }

        size_t p = i + 1;
        while (p < n && !IsSpace(html[p]) && html[p] != wxT('>') && html[p] != wxT('/'))
            p++;
        LowerAscii(html, i + 1, p, tag);
        bool ended = false;
        while (p < n)
        {
            // A "/" between attributes counts as a blank, so "<img/>" reaches its ">" in the same
            // way as "<img>".
            while (p < n && (IsSpace(html[p]) || html[p] == wxT('/')))
                p++;
            if (p >= n)
                break;
            if (html[p] == wxT('>'))
            {
                p++;
                ended = true;
                break;
            }
            const size_t nameStart = p;
            while (p < n && !IsSpace(html[p]) && html[p] != wxT('=') && html[p] != wxT('>') &&
                   !(html[p] == wxT('/') && p + 1 < n && html[p + 1] == wxT('>')))
                p++;
            // Only a stray "=" gets here with an empty name. It must be stepped over, or the loop
            // would stand still.
            if (p == nameStart)
            {
                p++;
                continue;
            }
            LowerAscii(html, nameStart, p, name);
            size_t q = p;
            while (q < n && IsSpace(html[q]))
                q++;
            // An attribute without a value, such as async: p still stands behind its name, where
            // the next round looks for another attribute.
            if (q >= n || html[q] != wxT('='))
                continue;
            q++;
            while (q < n && IsSpace(html[q]))
                q++;
            size_t start, end;
            if (q < n && (html[q] == wxT('"') || html[q] == wxT('\'')))
            {
                // The value runs to the same kind of quote, so a ">" inside it does not end the
                // tag. If the quote is never closed, the value takes the rest of the text and the
                // scan ends.
                const size_t close = html.find(html[q], q + 1);
                start = q + 1;
                end = close == wxString::npos ? n : close;
                p = close == wxString::npos ? n : close + 1;
            }
            else
            {
                // A "/" does not end a bare value, since src=img/a.png is one path.
                start = q;
                while (q < n && !IsSpace(html[q]) && html[q] != wxT('>'))
                    q++;
                end = q;
                p = q;
            }
            if (IsLinkAttribute(name))
                AddLink(links, start, end, tag, name);
            else if (name == wxT("style"))
                heFindCssLinks(html, start, end, links);
        }
        i = p;
        // What these elements hold is not markup: a "<img" inside a script string must not count
        // as a tag. A tag cut off by the end of the text has no content to skip.
        if (ended && (tag == wxT("style") || tag == wxT("script")))
        {
            const wxString closing = wxT("</") + tag;
            size_t end = i;
            // Other "</" sequences are passed until one is followed by this element's name in any
            // letter case.
            while ((end = html.find(wxT("</"), end)) != wxString::npos && !HasAtNoCase(html, end, closing.wx_str()))
                end += 2;
            if (end == wxString::npos)
                end = n;
            if (tag == wxT("style"))
                heFindCssLinks(html, i, end, links);
            // Stands at the closing tag, which the next round skips like other end tags.
            i = end;
        }
    }
}

bool heSplitLocalLink(const wxString& value, wxString& path, wxString& rest)
{
    wxString raw = value;
    raw.Trim(true).Trim(false);
    // "au&#223;en.png" is the picture "außen.png", not "au" and an anchor.
    size_t cut = FileUtilities::FindLinkPathEnd(raw);
    if (cut == wxString::npos)
        cut = raw.length();
    // The cut is made on the value as written, so rest keeps its character references and can be
    // put back into the page unchanged.
    const wxString written = raw.Left(cut);
    rest = raw.Mid(cut);
    if (written.empty())
        return false;
    const wxString unescaped = heUnescapeSitemapValue(written);
    // Tested before %-escapes are decoded, so "a%3Ab.htm" is a file name with a colon and not a
    // scheme. The leading slash also covers "//host/page".
    if (unescaped.StartsWith(wxT("/")) || unescaped.StartsWith(wxT("\\")))
        return false;
    // A scheme or a drive: letters before a ":" that comes before any "/".
    const size_t colon = unescaped.find(wxT(':'));
    // With no slash at all the search gives npos, which is greater than any position, so
    // "mailto:x" is refused while "a/b:c" passes.
    if (colon != wxString::npos && unescaped.find_first_of(wxT("/\\")) > colon)
        return false;
    path = DecodePercent(unescaped);
    // Comes after the decoding, so a backslash written as "%5C" becomes a "/" too.
    path.Replace(wxT("\\"), wxT("/"));
    return !path.empty();
}

bool heJoinRelativePath(const wxString& folder, const wxString& relative, wxString& joined)
{
    wxArrayString parts;
    // Both paths go through one list of parts, so ".." in the link takes away parts of the folder:
    // "a/b" and "../c.htm" give "a/c.htm".
    for (const wxString* piece : {&folder, &relative})
    {
        for (const wxString& part : SplitPath(*piece))
        {
            if (part.empty() || part == wxT("."))
                continue;
            if (part == wxT(".."))
            {
                // Nothing is left to go up from, as with "a" and "../../x.htm". joined is not
                // touched when the result is false.
                if (parts.IsEmpty())
                    return false;
                parts.RemoveAt(parts.GetCount() - 1);
                continue;
            }
            parts.Add(part);
        }
    }
    if (parts.IsEmpty())
        return false;
    joined = wxJoin(parts, wxT('/'), 0);
    return true;
}

wxString heRelativeLink(const wxString& folder, const wxString& path)
{
    wxArrayString from;
    for (const wxString& part : SplitPath(folder))
    {
        if (!part.empty())
            from.Add(part);
    }
    const wxArrayString to = SplitPath(path);
    size_t common = 0;
    // The last part of path is the file name and never counts as a common folder: from folder
    // "a/b" to a file "a/b" the link is "../b", not empty.
    while (common < from.GetCount() && common + 1 < to.GetCount() && from[common] == to[common])
        common++;
    wxString link;
    // One step up for each folder not shared. From "a/b" to "a/c/d.htm" only "a" is common, so the
    // link is "../c/d.htm".
    for (size_t i = common; i < from.GetCount(); i++)
        link << wxT("../");
    for (size_t i = common; i < to.GetCount(); i++)
    {
        if (i > common)
            link << wxT("/");
        link << to[i];
    }
    return link;
}

wxString heFolderOf(const wxString& path)
{
    const int slash = path.Find(wxT('/'), true);
    return slash == wxNOT_FOUND ? wxString() : path.Left(size_t(slash));
}

void heFindLinksToRename(const wxString& html, const wxString& folder, const wxString& oldPath,
                         const wxString& newPath, std::vector<heLinkRename>& renames)
{
    std::vector<heLinkSpan> spans;
    heFindHtmlLinks(html, spans);
    for (const heLinkSpan& span : spans)
    {
        const wxString value = html.Mid(span.start, span.length);
        wxString path, rest, joined;
        // Each call fills what the next one needs, so the order is fixed. Values that name no
        // local file, or one outside the root, drop out here.
        if (!heSplitLocalLink(value, path, rest) || !heJoinRelativePath(folder, path, joined) ||
            !joined.IsSameAs(oldPath, false))
            continue;
        wxString link = heRelativeLink(folder, newPath);
        if (value.Find(wxT('%')) != wxNOT_FOUND)
            link.Replace(wxT(" "), wxT("%20"));
        // "&" goes before the quotes, or the "&" of "&quot;" would be escaped once more.
        link.Replace(wxT("&"), wxT("&amp;"));
        link.Replace(wxT("\""), wxT("&quot;"));
        // rest is added after the escaping because it is already in written form. Positions refer
        // to the unchanged html and ascend, so replacing from the last to the first keeps the
        // earlier ones valid.
        renames.push_back({span.start, span.length, link + rest});
    }
}

namespace
{
void SortLinks(const wxString& text, const std::vector<heLinkSpan>& spans, std::vector<heUsedLink>& used,
               std::vector<wxString>* toPages)
{
    for (const heLinkSpan& span : spans)
    {
        if (span.tag == wxT("a") || span.tag == wxT("area") || span.tag == wxT("iframe") ||
            span.tag == wxT("frame"))
        {
            // Without a list for them, links that lead to pages are dropped.
            if (toPages)
                toPages->push_back(text.Mid(span.start, span.length));
            continue;
        }
        // Spans from CSS carry no tag name, and that is how style text is recognised here.
        used.push_back({text.Mid(span.start, span.length), span.tag.empty()});
    }
}
} // namespace

void heFindUsedLinks(const wxString& text, bool css, std::vector<heUsedLink>& links)
{
    std::vector<heLinkSpan> spans;
    if (css)
        heFindCssLinks(text, 0, text.length(), spans);
    else
        heFindHtmlLinks(text, spans);
    SortLinks(text, spans, links, nullptr);
}

void heFindPageLinks(const wxString& html, std::vector<heUsedLink>& used, std::vector<wxString>& toPages)
{
    std::vector<heLinkSpan> spans;
    heFindHtmlLinks(html, spans);
    SortLinks(html, spans, used, &toPages);
}

wxString heReadLinkedText(const wxString& path)
{
    // Silences wxWidgets' log messages until the function returns; a file that cannot be read
    // shows only as an empty result.
    wxLogNull quiet;
    wxFFile file(path, wxT("rb"));
    // Also keeps out an empty file and a length that could not be found, which is negative; the
    // size is checked before memory is taken for it.
    if (!file.IsOpened() || file.Length() <= 0 || file.Length() > wxFileOffset(heMaxScannedFileBytes))
        return wxString();
    std::string bytes(size_t(file.Length()), '\0');
    if (file.Read(&bytes[0], bytes.size()) != bytes.size())
        return wxString();
    return heDecodeHtmlBytes(bytes, FileUtilities::FindHtmlEncoding(path), wxString());
}
