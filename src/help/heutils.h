#ifndef QS_HELP_HEUTILS_H
#define QS_HELP_HEUTILS_H

// Small functions the help application shares between its parts: browser and
// associated-program launching, copies out of archives, file-name tests, the
// text forms of colours and fonts kept in the settings, and window helpers.

#include "utils/appresources.h" // wxNativePathToURL

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/panel.h>
#include <wx/string.h>

class wxBookCtrlBase;
class wxSplitterWindow;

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

#endif
