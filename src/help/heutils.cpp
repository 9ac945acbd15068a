/*
 * Small helpers for opening, copying and writing files, trimming paths, storing colours and fonts
 * as text, and arranging windows. An archive copy runs from heCopyFromZip through CreateTarget to
 * heCreateNoFollow, which makes the file. Both write functions send their result through
 * TellWriteResult, which relies on errno still being that of the failed write. The colour and font
 * readers take what their writing counterparts produce, and fall back to zeros or defaults for
 * pieces they cannot use instead of failing.
 */
#include "help/heutils.h"

#include "framework/pmapppath.h"
#include "framework/pmsafesave.h"
#include "utils/fileutils.h"
#include "utils/heldfolder.h"
#include "utils/launcher.h"

#include <wx/bookctrl.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/splitter.h>
#include <wx/tokenzr.h>

#include <fcntl.h>

// ---- launching ----

namespace
{
bool HasScheme(const wxString& location, const wxChar* scheme)
{
    const size_t n = wxStrlen(scheme);
    return location.length() >= n && location.Left(n).Lower() == scheme;
}
} // namespace

bool heViewHTMLFile(const wxString& location)
{
    if (location.empty())
        return false;
    wxString url = location;
    if (!HasScheme(location, wxT("file:")) && !HasScheme(location, wxT("http:")) &&
        !HasScheme(location, wxT("https:")))
        url = wxNativePathToURL(location);
    // The launcher hands the URL over as one argument, never through a shell.
    return qsGetLauncher().OpenURL(url);
}

bool heInvokeAppForFile(const wxString& path)
{
    return pmInvokeAppForFile(path);
}

// ---- archive copies ----

namespace
{
// Compares whole path segments: "a/../b" climbs out, while "a..b/c" does not.
bool ClimbsOut(const wxString& path)
{
    wxStringTokenizer tokens(path, wxT("/"));
    while (tokens.HasMoreTokens())
    {
        if (tokens.GetNextToken() == wxT(".."))
            return true;
    }
    return false;
}

// Refuses a target before touching the disk. On success file owns the descriptor and closes it; on
// failure file stays unopened.
bool CreateTarget(const wxString& target, wxFile& file)
{
    if (target.empty() || ClimbsOut(target) || wxDirExists(target))
        return false;
    const int fd = heCreateNoFollow(target);
    if (fd < 0)
        return false;
    file.Attach(fd);
    return true;
}
} // namespace

// Returns a descriptor the caller must close, or -1. An existing file is emptied.
int heCreateNoFollow(const wxString& path)
{
    int flags = O_WRONLY | O_CREAT | O_TRUNC;
#ifdef O_NOFOLLOW
    // Makes the open fail when the last name itself is a symbolic link.
    flags |= O_NOFOLLOW;
#endif
#ifdef O_CLOEXEC
    // Keeps the descriptor from being inherited by programs started later.
    flags |= O_CLOEXEC;
#endif
    // In its folder held open: below a project's folder no link on the way
    // is followed either.
    qsFilePlace place;
    if (!place.Open(path))
        return -1;
    // The name is looked up relative to the held folder, so renaming or swapping a folder on the
    // path in the meantime cannot redirect it. The process's umask narrows the 0666.
    return ::openat(place.GetDir(), place.GetName(), flags, 0666);
}

// The target is created before the source is opened, so after a false result an empty or partial
// target may remain.
bool heCopyFromZip(const wxString& location, const wxString& target)
{
    wxFile out;
    if (!CreateTarget(target, out))
        return false;

    wxFileSystem fs;
    wxFSFile* in = fs.OpenFile(location, wxFS_READ);
    if (!in)
        return false;

    wxInputStream* stream = in->GetStream();
    bool ok = stream != nullptr;
    char buffer[8192];
    while (ok)
    {
        stream->Read(buffer, sizeof buffer);
        const size_t got = stream->LastRead();
        // Written before the end is tested, because the last read can bring bytes and the end
        // together: an entry of 10000 bytes comes as 8192, then 1808 with Eof set.
        if (got > 0 && out.Write(buffer, got) != got)
            ok = false;
        // Must come before the IsOk test below, since a stream at its end is no longer IsOk and a
        // complete copy would count as failed.
        if (stream->Eof())
            break;
        // A damaged entry shows as a read error rather than the end.
        if (got == 0 || !stream->IsOk())
            ok = false;
    }
    // The file object owns its stream, so stream is gone after this.
    delete in;
    // Closing can report a write error that came late, so it counts towards the result.
    if (!out.Close())
        ok = false;
    return ok;
}

// ---- safe writes ----

namespace
{
// A write's result in this layer's terms; a failure is logged.
heWriteResult TellWriteResult(const wxString& path, pmWriteResult result)
{
    switch (result)
    {
        case pmWRITE_DONE:
            return heWRITE_DONE;
        // Returned without a log line; only a failed write is logged below.
        case pmWRITE_NOT_CREATED:
            return heWRITE_NOT_CREATED;
        case pmWRITE_FAILED:
            break;
    }
    // Saved first because translating and logging may change errno, and put back afterwards for
    // the caller.
    const int error = errno;
    wxLogError(_("Could not save %s (%s)."), path, wxString(wxSysErrorMsgStr(error)));
    errno = error;
    return heWRITE_FAILED;
}
} // namespace

heWriteResult heWriteFileThroughTemp(const wxString& path, const char* data, size_t length,
                                     bool askToRetry, const wxString& message,
                                     const wxString& caption)
{
    pmWriteResult result;
    {
        // The question or the line below says it; the toolkit's own log
        // lines would repeat it.
        wxLogNull quiet;
        // The inner block ends the silence before TellWriteResult runs; otherwise its own error
        // line would be swallowed too.
        result = pmWriteFileThroughTemp(path, data, length, askToRetry, nullptr, message, caption);
    }
    return TellWriteResult(path, result);
}

heWriteResult heWriteGeneratedFile(const wxString& path, const char* data, size_t length)
{
    pmWriteResult result;
    {
        wxLogNull quiet;
        result = pmWriteGeneratedFile(path, data, length);
    }
    return TellWriteResult(path, result);
}

// ---- file names ----

bool heHasExtension(const wxString& fileName, const wxString& extension)
{
    return FileUtilities::HasExtension(fileName, extension);
}

// Cuts prefix off the front of path, ignoring case, and tells whether it did. The extension is
// stripped regardless of that result. With prefix "/a/b", "/a/b/x.htm" becomes "x.htm", or "x"
// when stripping.
bool heTruncateFilename(const wxString& prefix, wxString& path, bool stripExtension)
{
    if (path.empty())
        return false;

    bool removed = false;
    // The prefix must cover whole folder names: "/a/b" is no prefix of "/a/bc/x".
    const size_t n = prefix.length();
    if (n > 0 && path.length() >= n && path.Left(n).Lower() == prefix.Lower())
    {
        const bool prefixEndsWithSeparator = wxFileName::IsPathSeparator(prefix.Last());
        if (prefixEndsWithSeparator)
        {
            path.Remove(0, n);
            removed = true;
        }
        else if (path.length() == n || wxFileName::IsPathSeparator(path[n]))
        {
            // One more than the prefix, to take the separator with it. When path equals prefix
            // there is none, and path just becomes empty.
            path.Remove(0, n + 1);
            removed = true;
        }
    }

    if (stripExtension && !path.empty())
        FileUtilities::StripExtension(path);
    return removed;
}

// ---- colours and fonts ----

wxString heColourToHexString(const wxColour& colour)
{
    // Alpha is not kept. Red 255, green 128, blue 0 gives "FF8000".
    return wxString::Format(wxT("%02X%02X%02X"), static_cast<int>(colour.Red()),
                            static_cast<int>(colour.Green()), static_cast<int>(colour.Blue()));
}

namespace
{
// A missing or non-hexadecimal character counts as 0, so short text still gives a colour: "FF"
// reads as full red with no green or blue.
int HexDigit(const wxString& text, size_t index)
{
    if (index >= text.length())
        return 0;
    const wxChar c = text[index];
    if (c >= wxT('0') && c <= wxT('9'))
        return c - wxT('0');
    if (c >= wxT('A') && c <= wxT('F'))
        return c - wxT('A') + 10;
    if (c >= wxT('a') && c <= wxT('f'))
        return c - wxT('a') + 10;
    return 0;
}

// "1F" gives 1 * 16 + 15 = 31.
unsigned char HexByte(const wxString& text, size_t index)
{
    return static_cast<unsigned char>(HexDigit(text, index) * 16 + HexDigit(text, index + 1));
}

// The stored text keeps the old weight codes for normal, light and bold, so
// files written by earlier versions read the same.
const long kLegacyNormal = 90;
const long kLegacyLight = 91;
const long kLegacyBold = 92;

// Weights other than the three named ones are stored as their own number, for example 500.
long WeightToCode(int weight)
{
    switch (weight)
    {
        case wxFONTWEIGHT_NORMAL:
            return kLegacyNormal;
        case wxFONTWEIGHT_LIGHT:
            return kLegacyLight;
        case wxFONTWEIGHT_BOLD:
            return kLegacyBold;
        default:
            return weight;
    }
}

int CodeToWeight(long code)
{
    switch (code)
    {
        case kLegacyNormal:
            return wxFONTWEIGHT_NORMAL;
        case kLegacyLight:
            return wxFONTWEIGHT_LIGHT;
        case kLegacyBold:
            return wxFONTWEIGHT_BOLD;
        default:
            // The legacy codes lie below wxFONTWEIGHT_THIN (100), so they cannot be mistaken for a
            // numeric weight. Numbers outside the toolkit's range become normal.
            if (code >= wxFONTWEIGHT_THIN && code <= wxFONTWEIGHT_MAX)
                return static_cast<int>(code);
            return wxFONTWEIGHT_NORMAL;
    }
}

// Leaves value alone when the piece is missing or no number, which is how the defaults set in
// heStringToFont survive.
bool ReadNumber(const wxArrayString& pieces, size_t index, long& value)
{
    long v;
    if (index >= pieces.size() || !pieces[index].Strip(wxString::both).ToLong(&v))
        return false;
    value = v;
    return true;
}
} // namespace

wxColour heHexStringToColour(const wxString& text)
{
    return wxColour(HexByte(text, 0), HexByte(text, 2), HexByte(text, 4), wxALPHA_OPAQUE);
}

// The order of the fields is the file format: heStringToFont reads them by position, with the face
// name last.
wxString heFontToString(const wxFont& font)
{
    if (!font.IsOk())
        return wxString();
    return wxString::Format(wxT("%d,%d,%d,%ld,%d,%s"), font.GetPointSize(),
                            static_cast<int>(font.GetFamily()), static_cast<int>(font.GetStyle()),
                            WeightToCode(font.GetNumericWeight()), font.GetUnderlined() ? 1 : 0,
                            font.GetFaceName());
}

// Builds a font from as many pieces as can be read. Text "9" gives only a size, which is then
// raised to 10; family, style, weight and underline keep the defaults below.
wxFont heStringToFont(const wxString& text)
{
    long size = 12;
    long family = wxFONTFAMILY_SWISS;
    long style = wxFONTSTYLE_NORMAL;
    long weight = kLegacyNormal;
    long underlined = 0;
    wxString face;

    // The null escape character turns escaping off, so a backslash in a face name stays as it is.
    const wxArrayString pieces = wxSplit(text, wxT(','), wxT('\0'));
    ReadNumber(pieces, 0, size);
    ReadNumber(pieces, 1, family);
    ReadNumber(pieces, 2, style);
    ReadNumber(pieces, 3, weight);
    ReadNumber(pieces, 4, underlined);
    if (pieces.size() > 5)
        face = pieces[5];

    // Sizes up to 7, negative ones included, become 8, and 9 becomes 10. The upper limit also
    // keeps the later cast to int in range.
    if (size <= 7)
        size = 8;
    else if (size == 9)
        size = 10;
    else if (size > 1000)
        size = 1000;
    // Codes the toolkit does not know would make an invalid font.
    if (family < wxFONTFAMILY_DEFAULT || family > wxFONTFAMILY_TELETYPE)
        family = wxFONTFAMILY_SWISS;
    if (style != wxFONTSTYLE_NORMAL && style != wxFONTSTYLE_ITALIC && style != wxFONTSTYLE_SLANT)
        style = wxFONTSTYLE_NORMAL;

    wxFontInfo info(static_cast<int>(size));
    info.Family(static_cast<wxFontFamily>(family))
        .Style(static_cast<wxFontStyle>(style))
        .Weight(CodeToWeight(weight))
        .Underlined(underlined != 0)
        .FaceName(face)
        .Encoding(wxFONTENCODING_DEFAULT);
    return wxFont(info);
}

// ---- windows ----

int heFindNotebookPage(wxBookCtrlBase* book, const wxString& title)
{
    if (!book)
        return -1;
    const size_t count = book->GetPageCount();
    for (size_t i = 0; i < count; ++i)
    {
        // Titles must match exactly, case included; of several equal titles the first page wins.
        if (book->GetPageText(i) == title)
            return static_cast<int>(i);
    }
    return -1;
}

// Shows both panes or one, working from the splitter's present state, so it can be called
// repeatedly. With a null splitter or pane it does nothing.
void heSplitUnsplitWindow(wxSplitterWindow* splitter, bool vertical, wxWindow* first,
                          wxWindow* second, bool showFirst, bool showSecond, int& sashPosition)
{
    if (!splitter || !first || !second)
        return;

    if (showFirst && showSecond)
    {
        if (splitter->IsSplit())
        {
            // Already split: only the sash moves, and the panes stay where they are.
            splitter->SetSashPosition(sashPosition);
            return;
        }
        // After showing only the second pane, it is the splitter's first window.
        if (splitter->GetWindow1() && splitter->GetWindow1() != first)
            splitter->ReplaceWindow(splitter->GetWindow1(), first);
        first->Show(true);
        second->Show(true);
        if (vertical)
            splitter->SplitVertically(first, second, sashPosition);
        else
            splitter->SplitHorizontally(first, second, sashPosition);
        return;
    }

    // Handlers of the unsplit may record a sash position; ours stays.
    const int remembered = sashPosition;
    // The pane that stays in the splitter when it is not split.
    wxWindow* keep = showFirst ? first : second;
    // Unsplit takes the window to remove, hence the reversed choice. A splitter that was never
    // filled needs Initialize, and one holding the other pane needs an exchange.
    if (splitter->IsSplit())
        splitter->Unsplit(showFirst ? second : first);
    else if (!splitter->GetWindow1())
        splitter->Initialize(keep);
    else if (splitter->GetWindow1() != keep)
        splitter->ReplaceWindow(splitter->GetWindow1(), keep);
    sashPosition = remembered;

    // Set for both panes whichever branch ran, since exchanging windows does not settle which of
    // them is visible.
    first->Show(showFirst);
    second->Show(showSecond);
}

wxBEGIN_EVENT_TABLE(heWrapperPanel, wxPanel)
    EVT_SIZE(heWrapperPanel::OnSize)
wxEND_EVENT_TABLE()

heWrapperPanel::heWrapperPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                               const wxSize& size, long WXUNUSED(style))
    : wxPanel(parent, id, pos, size, wxNO_BORDER | wxTAB_TRAVERSAL, wxT("panel"))
{
}

// Keeps the child filling the whole client area. The check covers size events that come while no
// child is set.
void heWrapperPanel::OnSize(wxSizeEvent& WXUNUSED(event))
{
    if (m_child)
    {
        const wxSize size = GetClientSize();
        m_child->SetSize(0, 0, size.x, size.y, wxSIZE_AUTO);
    }
}
