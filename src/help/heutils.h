#ifndef QS_HELP_HEUTILS_H
#define QS_HELP_HEUTILS_H

// Small functions the help application shares between its parts: browser and
// associated-program launching, copies out of archives, file-name tests, the
// text forms of colours and fonts kept in the settings, and window helpers.

#include "utils/appresources.h" // wxNativePathToURL

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/fontenum.h>
#include <wx/gdicmn.h>
#include <wx/list.h>
#include <wx/panel.h>
#include <wx/string.h>

#include <memory>

class pmDataInputStream;
class wxBookCtrlBase;
class wxDataOutputStream;
class wxDC;
class wxInputStream;
class wxListCtrl;
class wxOutputStream;
class wxSizer;
class wxSplitterWindow;
class wxUpdateUIEvent;
class wxVariant;

// Opens a web address or a local page in the user's browser. "file:",
// "http:" and "https:" locations are passed on as they are; anything else is
// a file path and goes as its file URL. False when the browser could not be
// started.
bool heViewHTMLFile(const wxString& location);

// Opens the file in the program the system associates with its extension;
// tells the user when there is none.
bool heInvokeAppForFile(const wxString& path);

// Copies a file-system location (a plain file or a "#zip:" entry) to target.
// The target must be a plain file path: one that climbs with "..", a symbolic
// link or a folder is refused. False when the target cannot be created, the
// source cannot be opened (the target is then left empty) or the copy fails.
bool heCopyFromZip(const wxString& location, const wxString& target);

// Creates or truncates path for writing without following a symbolic link
// in its place, so the bytes land in the named file and nowhere else. The
// open descriptor, or -1 with errno set.
int heCreateNoFollow(const wxString& path);

// How heWriteFileThroughTemp ended.
enum heWriteResult
{
    heWRITE_DONE,
    heWRITE_NOT_CREATED, // the temporary file could not be made; nothing changed
    heWRITE_FAILED       // logged; the old file is as it was
};

// Writes length bytes to path through a new temporary file beside it
// (pmWriteFileThroughTemp), so that the old file stays until the new one is
// complete and has replaced it, and a link in path's place is replaced, never
// written through. With askToRetry the user may try again when the temporary
// file cannot be made (message and caption as pmSafelyCreateFile takes them,
// formatted with path); without, that is only the result. A failed write,
// close or replacement leaves no temporary file and is logged as
// "Could not save %s (%s)." with the system's reason; errno keeps it.
heWriteResult heWriteFileThroughTemp(const wxString& path, const char* data, size_t length,
                                     bool askToRetry, const wxString& message = wxEmptyString,
                                     const wxString& caption = wxEmptyString);
// The same without a question, for files every generation makes again
// (pmWriteGeneratedFile: not forced to the disk first).
heWriteResult heWriteGeneratedFile(const wxString& path, const char* data, size_t length);

// Whether the name's extension equals extension, ignoring letter case.
bool heHasExtension(const wxString& fileName, const wxString& extension);

// Removes the folder prefix (compared in lower case) and its separator from
// path, and optionally the extension; true when the prefix was removed.
bool heTruncateFilename(const wxString& prefix, wxString& path, bool stripExtension);

// "RRGGBB" in upper case, and back; digits that are missing or not
// hexadecimal read as 0.
wxString heColourToHexString(const wxColour& colour);
wxColour heHexStringToColour(const wxString& text);

// "size,family,style,weight,underlined,face", and back.
wxString heFontToString(const wxFont& font);
wxFont heStringToFont(const wxString& text);

// The first page whose title is exactly title, or -1.
int heFindNotebookPage(wxBookCtrlBase* book, const wxString& title);

// Shows both panes split at sashPosition, or only the one(s) asked for.
// sashPosition keeps its value across the unsplit.
void heSplitUnsplitWindow(wxSplitterWindow* splitter, bool vertical, wxWindow* first,
                          wxWindow* second, bool showFirst, bool showSecond, int& sashPosition);

// A panel that keeps its one child filling it.
class heWrapperPanel : public wxPanel
{
public:
    heWrapperPanel(wxWindow* parent, wxWindowID id = wxID_ANY,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = 0);

    void SetChild(wxWindow* child) { m_child = child; }
    wxWindow* GetChild() const { return m_child; }

    void OnSize(wxSizeEvent& event);

private:
    wxWindow* m_child = nullptr; // not owned

    wxDECLARE_EVENT_TABLE();
};

// ---- general-purpose helpers ----

// JPEG, GIF, BMP, PNG, PCX or TIFF from the extension (any case);
// wxBITMAP_TYPE_INVALID for anything else.
wxBitmapType heDetermineImageType(const wxString& fileName);

// Rectangle tests with the edges included.
bool hePtInRect(const wxPoint& point, const wxRect& rect);
bool heWhollyContains(const wxRect& outer, const wxRect& inner);
// The smallest rectangle holding both.
wxRect heCombineRectangles(const wxRect& a, const wxRect& b);

// Stream and file copies; false when fewer bytes than asked could be read or
// written.
bool heBufferedCopy(wxInputStream& in, wxOutputStream& out, size_t count);
bool heCopyFileToStream(wxOutputStream& out, const wxString& fileName);
bool heCopyStreamToFile(wxInputStream& in, const wxString& fileName, size_t count);
// Size bytes; null when they cannot all be read.
std::unique_ptr<unsigned char[]> heReadBlock(wxInputStream& stream, size_t size);
std::unique_ptr<unsigned char[]> heReadBlock(const wxString& fileName, size_t size);
bool heWriteBlock(wxOutputStream& stream, unsigned char* data, size_t size);
bool heWriteBlock(const wxString& fileName, unsigned char* data, size_t size);

// Two parallel lists used as a map: the object at the same position in the
// other list, or null.
wxObject* heFindAssociation(const wxList& keys, const wxList& values, wxObject* key);
wxObject* heFindReverseAssociation(const wxList& keys, const wxList& values, wxObject* value);
void heAddAssociation(wxList& keys, wxList& values, wxObject* key, wxObject* value);

// Splits a duration into whole hours, minutes and seconds.
void heCalculateHMS(long milliseconds, int& hours, int& minutes, int& seconds);

// Appends every element of from to to (the elements are not copied).
void heCopyList(wxList& to, const wxList& from);

// Flags of heFormatText.
enum
{
    heFORMAT_RIGHT = 0x02,
    heFORMAT_CENTRE = 0x04,
    heFORMAT_BOTTOM = 0x10,
    heFORMAT_CENTRE_VERTICAL = 0x20
};

// Draws text word-wrapped into rect, clipped to it. Lines break at blanks,
// line ends and "%n"; "%" before any other character stays with it.
bool heFormatText(wxDC& dc, const wxString& text, const wxRect& rect, int flags);

// List control helpers; out-of-range items and columns give empty answers.
wxString wxListCtrlGetItemTextColumn(wxListCtrl* list, long item, int column);
void wxListCtrlSelectItem(wxListCtrl* list, long item, bool deselectOthers);
long wxListCtrlGetSelection(wxListCtrl* list);
// The column under the horizontal offset x, 0 when none.
int wxListCtrlFindColumn(wxListCtrl* list, int x);

// Flags of heStripWhitespace.
enum
{
    heSTRIP_LEADING = 1,
    heSTRIP_TRAILING = 2
};

// Removes blanks, tabs, carriage returns and line feeds from the ends asked
// for, or only carriage returns and line feeds.
wxString heStripWhitespace(const wxString& text, int flags, bool lineEndsOnly = false);

// "TMP", else "TEMP", else "/tmp".
wxString wxGetTempDir();

// The attribute record codec of the framework's binary files.
bool heReadAttributeValue(wxVariant& value, pmDataInputStream& stream, bool utf8 = true);
bool heWriteAttributeValue(const wxVariant& value, wxDataOutputStream& stream);
bool heWriteAttributeEnd(wxDataOutputStream& stream);

// Whether text contains word (case matters); with wholeWord only where no
// letter or digit stands on either side.
bool heMatchString(const wxString& text, const wxString& word, bool wholeWord);

// The application folder: the environment variable's value when set, else
// the folder of the program found from argv0, the current folder or PATH.
wxString heFindAppPath(const wxString& argv0, const wxString& cwd,
                       const wxString& appVariableName);

// Adds a context help button and a spacer to sizer.
void heAddContextHelpButton(wxWindow* parent, wxSizer* sizer, int sizerBorder = 5,
                            int sizerFlags = wxALL);

void heSetMenuLabelOptimally(wxUpdateUIEvent& event, const wxString& label);

// The selected page window, or null.
wxWindow* heNotebookGetSelectedPage(wxBookCtrlBase* book);

// A "file:" URL back to a native path.
wxString wxURLToNativePath(const wxString& url);

// Collects the face names an enumeration reports.
class heFontEnumerator : public wxFontEnumerator
{
public:
    bool OnFacename(const wxString& faceName) override;

    const wxArrayString& GetFacenames() const { return m_faceNames; }

private:
    wxArrayString m_faceNames;
};

#endif
