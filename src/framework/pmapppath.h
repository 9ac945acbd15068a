#ifndef QS_FRAMEWORK_PMAPPPATH_H
#define QS_FRAMEWORK_PMAPPPATH_H

// Finding the application's folder, opening a file in the program registered
// for it, file: URLs, and a few small pieces for windows.

#include <wx/colour.h>
#include <wx/fontenum.h>
#include <wx/gdicmn.h>
#include <wx/list.h>
#include <wx/panel.h>
#include <wx/string.h>
#include <wx/valgen.h>

class wxDC;
class wxSizer;
class wxWindow;

// Defined for code that wants to spell out the separator; both are "/".
extern const wxChar pm_g_unixPathString[];
extern const wxChar pm_g_nativePathString[];

// The folder that holds the program: the environment variable's value when it
// is set, else worked out from argv0, the current folder and PATH. Empty when
// nothing fits.
wxString pmFindAppPath(const wxString& argv0, const wxString& cwd,
                       const wxString& appVariableName, const wxString& appName);

// The folder of the running program: the environment variable's value when
// it is set, else the real folder of the executable as the system reports it
// (links followed, so a program started through a link in another folder
// still finds its own), else what pmFindAppPath works out from argv0.
wxString pmFindProgramFolder(const wxString& appVariableName, const wxString& argv0,
                             const wxString& cwd);

// The application folder of the program in programFolder: "Resources" beside
// it in a build tree, else "share/quillstack" under the prefix it was
// installed into, else configuredFolder (the folder the build was configured
// to install it in). The first when none exists, so messages name a folder.
wxString pmFindResourceFolder(const wxString& programFolder, const wxString& configuredFolder);
wxString pmFindResourceFolder(const wxString& programFolder);

// Opens the file with the program registered for its extension, started
// through the launcher with the file name as one argument.
bool pmInvokeAppForFile(const wxString& fileName);

// Removes the last extension when it is in extensionList (substring test) or
// the list is empty; true when something was removed.
bool pmStripExtension(wxString& fileName, const wxString& extensionList);

wxString pmNativePathToURL(const wxString& path);
wxString pmURLToNativePath(const wxString& url);

long pmGetControlBorderStyle();
void pmApplyThemeColours(wxWindow* window);
void pmAddContextHelpButton(wxWindow* window, wxSizer* sizer, int sizerBorder, int sizerFlags);

// "RRGGBB" in upper case, without "#".
wxString pmColourToHexString(const wxColour& colour);
// A colour name or notation, else six hexadecimal digits, else black.
wxColour pmStringToColour(const wxString& text);

// A two-pixel sunken frame on rect in the system's 3-D colours.
void pmDrawSunkenRect(wxDC& dc, const wxRect& rect);

// A panel that keeps its one child filling it; without a child its sizer
// does the layout.
class pmWrapperPanel : public wxPanel
{
public:
    pmWrapperPanel(wxWindow* parent, int id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = 0);

    void SetChildWindow(wxWindow* child) { m_childWindow = child; }
    wxWindow* GetChildWindow() const { return m_childWindow; }

    void OnSize(wxSizeEvent& event);

protected:
    wxWindow* m_childWindow;

    wxDECLARE_EVENT_TABLE();
};

// A validator for text controls that accept only digits.
class pmIntValidator : public wxGenericValidator
{
public:
    explicit pmIntValidator(int* value);
    pmIntValidator(const pmIntValidator& other);

    wxObject* Clone() const override;
    bool Validate(wxWindow* parent) override;

    void OnChar(wxKeyEvent& event);

private:
    wxDECLARE_EVENT_TABLE();
};

// Collects the face names the enumeration reports.
class pmFontEnumerator : public wxFontEnumerator
{
public:
    bool OnFacename(const wxString& faceName) override;

    wxStringList& GetFacenames() { return m_faceNames; }

private:
    wxStringList m_faceNames;
};

#endif
