// General-purpose helpers of the help utilities: rectangles, stream and block
// copies, association lists, durations, wrapped text, list controls,
// whitespace, words, temporary folders and the attribute record codec.

#include "help/heutils.h"

#include "framework/pmapppath.h"
#include "framework/pmattributes.h"
#include "framework/pmimageblock.h"
#include "ui/uiutils.h"
#include "utils/fileutils.h"

#include <wx/bookctrl.h>
#include <wx/cshelp.h>
#include <wx/dc.h>
#include <wx/event.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/wfstream.h>

#include <algorithm>
#include <vector>

// ---- images and rectangles ----

wxBitmapType heDetermineImageType(const wxString& fileName)
{
    // The framework's table knows a few types more than this one.
    const int type = pmDetermineImageType(fileName);
    // The shared lookup decides by name and this switch narrows its answer, so a type added there
    // still comes out as wxBITMAP_TYPE_INVALID here until it gets a case of its own.
    switch (type)
    {
    case wxBITMAP_TYPE_JPEG:
    case wxBITMAP_TYPE_GIF:
    case wxBITMAP_TYPE_BMP:
    case wxBITMAP_TYPE_PNG:
    case wxBITMAP_TYPE_PCX:
    case wxBITMAP_TYPE_TIFF:
        return static_cast<wxBitmapType>(type);
    default:
        return wxBITMAP_TYPE_INVALID;
    }
}

bool hePtInRect(const wxPoint& point, const wxRect& rect)
{
    // Both far edges count as inside: with x 10 and width 5, a point at 15 passes, while wxRect's
    // own right edge is 14. heWhollyContains relies on this.
    return point.x >= rect.x && point.y >= rect.y && point.x <= rect.x + rect.width &&
           point.y <= rect.y + rect.height;
}

bool heWhollyContains(const wxRect& outer, const wxRect& inner)
{
    // These are the edges just past the last pixel, x plus width. Since hePtInRect accepts that
    // edge too, a rectangle wholly contains itself.
    const int right = inner.x + inner.width;
    const int bottom = inner.y + inner.height;
    return hePtInRect(wxPoint(inner.x, inner.y), outer) && hePtInRect(wxPoint(right, inner.y), outer) &&
           hePtInRect(wxPoint(inner.x, bottom), outer) && hePtInRect(wxPoint(right, bottom), outer);
}

wxRect heCombineRectangles(const wxRect& a, const wxRect& b)
{
    // Works on edges, then turns them back into a size: (0, 0, 10, 10) and (20, 5, 10, 10) give
    // right 30 and bottom 15, so (0, 0, 30, 15). A rectangle of zero size still counts by its
    // position.
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return wxRect(left, top, right - left, bottom - top);
}

// ---- streams and blocks ----

bool heBufferedCopy(wxInputStream& in, wxOutputStream& out, size_t count)
{
    char buffer[1024];
    while (count > 0)
    {
        // Asks for no more than is left, so the source is never read past count: 2500 bytes go as
        // 1024, 1024 and 452. A read may bring less than asked; the loop goes on with what came.
        in.Read(buffer, std::min(sizeof buffer, count));
        const size_t got = in.LastRead();
        // A short source is a failed copy, not a shorter one.
        if (got == 0)
            return false;
        if (out.Write(buffer, got).LastWrite() != got)
            return false;
        // got never exceeds what was asked for, which never exceeds count, so this unsigned value
        // cannot wrap below zero.
        count -= got;
    }
    return out.IsOk();
}

bool heCopyFileToStream(wxOutputStream& out, const wxString& fileName)
{
    // Silences wxWidgets' log messages until the function returns; the caller learns of a failure
    // from the result alone.
    wxLogNull quiet;
    return FileUtilities::CopyFileToStream(out, fileName);
}

bool heCopyStreamToFile(wxInputStream& in, const wxString& fileName, size_t count)
{
    wxLogNull quiet;
    wxFileOutputStream out(fileName);
    if (!out.IsOk())
        return false;
    const bool copied = heBufferedCopy(in, out, count);
    // Close stands first so that the && cannot skip it after a failed copy. Its own result counts
    // as well, since an error may show only when the file is closed.
    return out.Close() && copied;
}

std::unique_ptr<unsigned char[]> heReadBlock(wxInputStream& stream, size_t size)
{
    return pmReadBlock(stream, size);
}

std::unique_ptr<unsigned char[]> heReadBlock(const wxString& fileName, size_t size)
{
    return pmReadBlock(fileName, size);
}

bool heWriteBlock(wxOutputStream& stream, unsigned char* data, size_t size)
{
    return pmWriteBlock(stream, data, size);
}

bool heWriteBlock(const wxString& fileName, unsigned char* data, size_t size)
{
    return pmWriteBlock(fileName, data, size);
}

// ---- association lists ----

namespace
{
wxObject* Partner(const wxList& from, const wxList& to, wxObject* object)
{
    // IndexOf gives the first position, so of two pairs with the same object only the earlier is
    // found. The second test covers lists of unequal length, where the position has no partner.
    const int index = from.IndexOf(object);
    if (index == wxNOT_FOUND || static_cast<size_t>(index) >= to.GetCount())
        return nullptr;
    return to.Item(static_cast<size_t>(index))->GetData();
}
} // namespace

wxObject* heFindAssociation(const wxList& keys, const wxList& values, wxObject* key)
{
    return Partner(keys, values, key);
}

wxObject* heFindReverseAssociation(const wxList& keys, const wxList& values, wxObject* value)
{
    return Partner(values, keys, value);
}

void heAddAssociation(wxList& keys, wxList& values, wxObject* key, wxObject* value)
{
    // Both lists grow together, which keeps partners at equal positions; removing from one alone
    // would shift every later pair. An existing key is not replaced, and its older pair goes on
    // being the one found.
    keys.Append(key);
    values.Append(value);
}

void heCalculateHMS(long milliseconds, int& hours, int& minutes, int& seconds)
{
    // Each part is cut, not rounded, and hours do not wrap at 24: 3725900 ms gives 1 hour, 125900
    // ms left for 2 minutes, and 5900 ms past the full minute for 5 seconds.
    hours = static_cast<int>(milliseconds / 3600000L);
    minutes = static_cast<int>((milliseconds % 3600000L) / 60000L);
    seconds = static_cast<int>((milliseconds % 60000L) / 1000L);
}

void heCopyList(wxList& to, const wxList& from)
{
    // Counted first, so appending a list to itself ends.
    const size_t count = from.GetCount();
    wxList::compatibility_iterator node = from.GetFirst();
    for (size_t i = 0; i < count && node; ++i, node = node->GetNext())
        to.Append(node->GetData());
}

// ---- wrapped text ----

bool heFormatText(wxDC& dc, const wxString& text, const wxRect& rect, int flags)
{
    return UIUtilities::FormatText(dc, text, rect, flags);
}

// ---- list controls ----

namespace
{
bool HasItem(wxListCtrl* list, long item)
{
    // Also turns away -1, the "no item" answer of wxListCtrlGetSelection, so that result can be
    // passed straight on.
    return list && item >= 0 && item < list->GetItemCount();
}
} // namespace

wxString wxListCtrlGetItemTextColumn(wxListCtrl* list, long item, int column)
{
    // The column count is checked in report view only, as the other views have no columns to
    // count.
    if (!HasItem(list, item) || column < 0 ||
        (list->InReportView() && column >= list->GetColumnCount()))
        return wxString();
    wxListItem info;
    info.SetId(item);
    info.SetColumn(column);
    // The mask tells GetItem which fields to fill in; without it the text would not be fetched.
    info.SetMask(wxLIST_MASK_TEXT);
    if (!list->GetItem(info))
        return wxString();
    return info.GetText();
}

void wxListCtrlSelectItem(wxListCtrl* list, long item, bool deselectOthers)
{
    if (!HasItem(list, item))
        return;
    if (deselectOthers)
    {
        // The search starts after the item given, so -1 begins at the top and each round goes on
        // behind the item just cleared.
        long selected = -1;
        while ((selected = list->GetNextItem(selected, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1)
        {
            // The wanted item is left alone, so one already selected does not pass through a
            // deselection first.
            if (selected != item)
                list->SetItemState(selected, 0, wxLIST_STATE_SELECTED);
        }
    }
    // The last argument limits the change to the selected bit; the focus stays where it was.
    list->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

long wxListCtrlGetSelection(wxListCtrl* list)
{
    if (!list)
        return -1;
    // With several items selected this is the topmost one.
    return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

int wxListCtrlFindColumn(wxListCtrl* list, int x)
{
    if (!list)
        return 0;
    int right = 0;
    for (int i = 0; i < list->GetColumnCount(); ++i)
    {
        // right is the running right edge of column i. With widths 50, 80 and 60 the edges are 50,
        // 130 and 190: x 100 falls in column 1, and so does x 50, because an edge belongs to the
        // next column.
        right += list->GetColumnWidth(i);
        if (x < right)
            return i;
    }
    // Past the last column the answer equals that for the first, so callers cannot tell the two
    // apart.
    return 0;
}

// ---- text ----

wxString heStripWhitespace(const wxString& text, int flags, bool lineEndsOnly)
{
    const wxChar* const strip = lineEndsOnly ? wxT("\r\n") : wxT(" \t\r\n");
    wxString result = text;
    if (flags & heSTRIP_LEADING)
    {
        const size_t first = result.find_first_not_of(strip);
        // Text made up of strippable characters alone has no first other character and is erased
        // whole. The trailing step below then works on an empty string, where npos again leads to
        // an empty result.
        result.erase(0, first == wxString::npos ? result.length() : first);
    }
    if (flags & heSTRIP_TRAILING)
    {
        const size_t last = result.find_last_not_of(strip);
        result.erase(last == wxString::npos ? 0 : last + 1);
    }
    return result;
}

wxString wxGetTempDir()
{
    wxString dir;
    // A variable that is set but empty counts as not set. Whether the folder exists is not
    // checked.
    if (wxGetEnv(wxT("TMP"), &dir) && !dir.empty())
        return dir;
    if (wxGetEnv(wxT("TEMP"), &dir) && !dir.empty())
        return dir;
    return wxT("/tmp");
}

bool heReadAttributeValue(wxVariant& value, pmDataInputStream& stream, bool utf8)
{
    return pmReadAttributeValue(value, stream, utf8);
}

bool heWriteAttributeValue(const wxVariant& value, wxDataOutputStream& stream)
{
    return pmWriteAttributeValue(value, stream);
}

bool heWriteAttributeEnd(wxDataOutputStream& stream)
{
    return pmWriteAttributeEnd(stream);
}

bool heMatchString(const wxString& text, const wxString& word, bool wholeWord)
{
    // find would report an empty word at position 0 of any text, so it is ruled out first.
    if (word.empty())
        return false;
    size_t pos = text.find(word);
    if (!wholeWord)
        return pos != wxString::npos;
    // Every occurrence is tried: "cat" is a whole word in "concatenate cat".
    for (; pos != wxString::npos; pos = text.find(word, pos + 1))
    {
        const size_t end = pos + word.length();
        // The ends of the text count as boundaries, as does anything but a letter or digit: "cat"
        // is a whole word in "cat_1". In "concatenate cat" the match at 3 fails on the "n" before
        // it, and the one at 12 passes.
        const bool before = pos > 0 && wxIsalnum(text[pos - 1]);
        const bool after = end < text.length() && wxIsalnum(text[end]);
        if (!before && !after)
            return true;
    }
    return false;
}

wxString heFindAppPath(const wxString& argv0, const wxString& cwd, const wxString& appVariableName)
{
    return pmFindAppPath(argv0, cwd, appVariableName, wxEmptyString);
}

wxString wxURLToNativePath(const wxString& url)
{
    return pmURLToNativePath(url);
}

// ---- windows ----

void heAddContextHelpButton(wxWindow* parent, wxSizer* sizer, int sizerBorder, int sizerFlags)
{
    if (!parent || !sizer)
        return;
    // The button belongs to parent, which destroys it; the sizer only lays it out.
    wxContextHelpButton* button =
        new wxContextHelpButton(parent, wxID_CONTEXT_HELP, wxDefaultPosition, wxSize(20, 20));
    button->SetHelpText(_("Invokes context-sensitive help for the clicked-on window."));
    sizer->Add(button, 0, sizerFlags, sizerBorder);
    sizer->AddSpacer(sizerBorder);
}

void heSetMenuLabelOptimally(wxUpdateUIEvent& event, const wxString& label)
{
    // The event merely records the text; wxWidgets applies it to the menu item after the handler
    // has returned.
    event.SetText(label);
}

wxWindow* heNotebookGetSelectedPage(wxBookCtrlBase* book)
{
    if (!book || book->GetSelection() == wxNOT_FOUND)
        return nullptr;
    return book->GetCurrentPage();
}

bool heFontEnumerator::OnFacename(const wxString& faceName)
{
    m_faceNames.Add(faceName);
    // Returning true keeps the enumeration going; false would end it after this name. Names from a
    // second enumeration are added to those already collected.
    return true;
}
