/*
 * Works out folders on disk, hands files to the program registered for them, converts paths and
 * colours, and supplies a few window pieces. The folder searches are chains of fallbacks: a
 * candidate is tried, and the first that fits is returned. Opening a file runs from extension to
 * registered command to argument vector to launcher, and stops at the first step that fails. The
 * panel and the validator act through their event tables, on size and key events, while the window
 * helpers keep no state between calls.
 */
#include "framework/pmapppath.h"

#include "utils/launcher.h"
#include "utils/prompt.h"
#include "qsbuildconfig.h"

#include <wx/cmdline.h>
#include <wx/dc.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/intl.h>
#include <wx/mimetype.h>
#include <wx/settings.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

const wxChar pm_g_unixPathString[] = wxT("/");
const wxChar pm_g_nativePathString[] = wxT("/");

wxString pmFindAppPath(const wxString& argv0, const wxString& cwd,
                       const wxString& appVariableName, const wxString& appName)
{
    if (!appVariableName.empty())
    {
        // The variable's value is returned as it stands, with no check that the folder exists. A
        // variable that is set but empty counts as unset.
        wxString value;
        if (wxGetEnv(appVariableName, &value) && !value.empty())
            return value;
    }

    if (wxIsAbsolutePath(argv0))
        return wxPathOnly(argv0);

    // A relative argv0 is tried against the start folder before PATH. With cwd "/work" and argv0
    // "bin/app" the candidate is "/work/bin/app", and the result is "/work/bin" if that file
    // exists.
    if (!cwd.empty())
    {
        wxString dir = cwd;
        if (!dir.EndsWith(wxT("/")))
            dir += wxT("/");
        // Not normalised: a "./" in argv0 stays in the result.
        const wxString candidate = dir + argv0;
        if (wxFileExists(candidate))
            return wxPathOnly(candidate);

        if (!appName.empty())
        {
            // Reached only when the candidate file is missing. The bundle folder is tested, but
            // the Contents/MacOS folder inside it is not.
            const wxString bundle = dir + appName + wxT(".app");
            if (wxDirExists(bundle))
                return bundle + wxT("/") + wxT("Contents/MacOS");
        }
    }

    wxPathList pathList;
    pathList.AddEnvList(wxT("PATH"));
    const wxString found = pathList.FindAbsoluteValidPath(argv0);
    if (!found.empty())
        return wxPathOnly(found);
    return wxString();
}

wxString pmFindProgramFolder(const wxString& appVariableName, const wxString& argv0,
                             const wxString& cwd)
{
    wxString value;
    if (!appVariableName.empty() && wxGetEnv(appVariableName, &value) && !value.empty())
        return value;
    const wxString executable = wxStandardPaths::Get().GetExecutablePath();
    if (!executable.empty() && wxIsAbsolutePath(executable))
        return wxPathOnly(executable);
    // The variable has already been tried, so both names are passed empty: this skips the variable
    // and bundle steps and leaves argv0, cwd and PATH.
    return pmFindAppPath(argv0, cwd, wxString(), wxString());
}

wxString pmFindResourceFolder(const wxString& programFolder, const wxString& configuredFolder)
{
    // The ".." is left in the result: "/opt/app/bin" gives "/opt/app/bin/../Resources". Callers
    // that compare or display the path get it in that form.
    const wxString built = programFolder + wxT("/../Resources");
    if (wxDirExists(built))
        return built;
    const wxString installed = programFolder + wxT("/../share/quillstack");
    if (wxDirExists(installed))
        return installed;
    if (!configuredFolder.empty() && wxDirExists(configuredFolder))
        return configuredFolder;
    return built;
}

wxString pmFindResourceFolder(const wxString& programFolder)
{
    return pmFindResourceFolder(programFolder, wxT(QS_INSTALL_APPDIR));
}

namespace
{
// Stands in for the file name while the toolkit expands the registered
// command, so the real name is never part of a command line.
const wxChar kFilePlaceholder[] = wxT("QSFILEPLACEHOLDER7F3A");

// Splits the expanded command into an argument vector and puts the file name
// in place of the placeholder. A command that needs a shell (redirection,
// pipes, several commands) or does not take the file as an argument cannot be
// run this way.
bool BuildArguments(const wxString& command, const wxString& fileName, wxArrayString& argv)
{
    // Splitting comes before the file name is put in, so a name with spaces or quotes stays one
    // argument: "viewer PLACEHOLDER" with "/tmp/a b.txt" becomes "viewer" and "/tmp/a b.txt".
    argv = wxCmdLineParser::ConvertStringToArgs(command, wxCMD_LINE_SPLIT_UNIX);
    static const wxChar* const shellTokens[] = {wxT("<"), wxT(">"), wxT(">>"), wxT("|"),
                                                wxT("||"), wxT("&"), wxT("&&"), wxT(";")};
    bool hasFile = false;
    for (wxString& arg : argv)
    {
        // The token test looks at the argument before the replacement below, so a file that is
        // itself named "&" is not mistaken for a shell operator.
        for (const wxChar* token : shellTokens)
        {
            if (arg == token)
                return false;
        }
        if (arg.Replace(kFilePlaceholder, fileName) > 0)
            hasFile = true;
    }
    // Without the placeholder in some argument the program would start without the file, so such a
    // command is refused, as is one with no program name.
    return hasFile && !argv.empty() && !argv[0].empty();
}
} // namespace

bool pmInvokeAppForFile(const wxString& fileName)
{
    wxString ext;
    wxFileName::SplitPath(fileName, nullptr, nullptr, &ext);

    wxFileType* fileType = nullptr;
    // A name without an extension skips the lookup and ends in the message below. That is the only
    // failure here that tells the user; the later ones just return false.
    if (!ext.empty() && wxTheMimeTypesManager)
        fileType = wxTheMimeTypesManager->GetFileTypeFromExtension(ext);
    if (!fileType)
    {
        qsAsk(wxString::Format(_("Sorry, could not determine what application to invoke for extension %s\nYou may need to edit your MIME types."),
                               ext),
              _("Application Invocation"), wxOK | wxICON_EXCLAMATION);
        return false;
    }

    wxString command;
    const bool haveCommand = fileType->GetOpenCommand(
        &command, wxFileType::MessageParameters(kFilePlaceholder, wxEmptyString));
    // The lookup hands over ownership of the object, so it is deleted as soon as the command has
    // been copied out, ahead of the early returns.
    delete fileType;
    if (!haveCommand || command.empty())
        return false;

    wxArrayString argv;
    if (!BuildArguments(command, fileName, argv))
        return false;
    return qsGetLauncher().Run(argv);
}

bool pmStripExtension(wxString& fileName, const wxString& extensionList)
{
    wxString ext;
    wxFileName::SplitPath(fileName, nullptr, nullptr, &ext);
    if (!extensionList.empty() && extensionList.Find(ext) == wxNOT_FOUND)
        return false;
    // A non-empty list lets an empty extension through, since an empty string is found in any
    // text. Without this test the truncation would cut the last character of a name that has no
    // extension.
    if (ext.empty())
        return false;
    // The extra one is the dot: "notes.tar.gz" has 12 characters and the extension "gz", so 9 are
    // kept and "notes.tar" remains.
    fileName.Truncate(fileName.length() - ext.length() - 1);
    return true;
}

wxString pmNativePathToURL(const wxString& path)
{
    return wxFileSystem::FileNameToURL(wxFileName(path));
}

wxString pmURLToNativePath(const wxString& url)
{
    return wxFileSystem::URLToFileName(url).GetFullPath();
}

long pmGetControlBorderStyle()
{
    return wxBORDER_THEME;
}

void pmApplyThemeColours(wxWindow* WXUNUSED(window))
{
}

void pmAddContextHelpButton(wxWindow* WXUNUSED(window), wxSizer* WXUNUSED(sizer),
                            int WXUNUSED(sizerBorder), int WXUNUSED(sizerFlags))
{
}

// Alpha is dropped. Red 255, green 128, blue 0 gives "FF8000", which pmStringToColour turns back
// into the same opaque colour.
wxString pmColourToHexString(const wxColour& colour)
{
    return wxString::Format(wxT("%02X%02X%02X"), static_cast<int>(colour.Red()),
                            static_cast<int>(colour.Green()), static_cast<int>(colour.Blue()));
}

wxColour pmStringToColour(const wxString& text)
{
    wxColour colour(text);
    // The toolkit's conversion takes upper-case digits only and asserts on
    // anything else, so the digits are checked first.
    const wxString hex = text.Upper();
    if (!colour.IsOk() && hex.length() == 6 &&
        hex.find_first_not_of(wxT("0123456789ABCDEF")) == wxString::npos)
        colour.Set(static_cast<unsigned char>(wxHexToDec(hex.Mid(0, 2))),
                   static_cast<unsigned char>(wxHexToDec(hex.Mid(2, 2))),
                   static_cast<unsigned char>(wxHexToDec(hex.Mid(4, 2))), wxALPHA_OPAQUE);
    // Callers always get a valid colour, so unreadable text cannot be told from a real black.
    if (!colour.IsOk())
        colour = *wxBLACK;
    return colour;
}

void pmDrawSunkenRect(wxDC& dc, const wxRect& rect)
{
    const int x = rect.x;
    const int y = rect.y;
    // Right and bottom are the last pixels inside the rectangle: x 0 with width 10 gives 9.
    // DrawLine leaves out its end point, so the highlight lines run one further to fill the corner
    // pixel.
    const int right = rect.x + rect.width - 1;
    const int bottom = rect.y + rect.height - 1;

    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW), 1));
    dc.DrawLine(x, y, right, y);
    dc.DrawLine(x, y, x, bottom);

    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW), 1));
    dc.DrawLine(x + 1, y + 1, right - 1, y + 1);
    dc.DrawLine(x + 1, y + 1, x + 1, bottom - 1);

    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT), 1));
    dc.DrawLine(x, bottom, right + 1, bottom);
    dc.DrawLine(right, y, right, bottom + 1);

    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT), 1));
    dc.DrawLine(x + 1, bottom - 1, right, bottom - 1);
    dc.DrawLine(right - 1, y + 1, right - 1, bottom);

    dc.SetPen(wxNullPen);
}

wxBEGIN_EVENT_TABLE(pmWrapperPanel, wxPanel)
    EVT_SIZE(pmWrapperPanel::OnSize)
wxEND_EVENT_TABLE()

pmWrapperPanel::pmWrapperPanel(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size,
                               long WXUNUSED(style))
    : wxPanel(parent, id, pos, size, wxCLIP_CHILDREN, wxT("panel")), m_childWindow(nullptr)
{
}

void pmWrapperPanel::OnSize(wxSizeEvent& event)
{
    // With no child the event is skipped on, so the default sizer layout still runs. With a child
    // it is consumed here, and the child is stretched over the client area.
    if (!m_childWindow)
    {
        event.Skip();
        return;
    }
    const wxSize client = GetClientSize();
    m_childWindow->SetSize(0, 0, client.x, client.y, wxSIZE_AUTO);
}

wxBEGIN_EVENT_TABLE(pmIntValidator, wxGenericValidator)
    EVT_CHAR(pmIntValidator::OnChar)
wxEND_EVENT_TABLE()

pmIntValidator::pmIntValidator(int* value) : wxGenericValidator(value)
{
}

pmIntValidator::pmIntValidator(const pmIntValidator& other) : wxGenericValidator(other)
{
}

// Windows keep a clone of the validator they are given, so this must return the derived type; a
// plain base copy would lose the key filter and the digit check.
wxObject* pmIntValidator::Clone() const
{
    return new pmIntValidator(*this);
}

void pmIntValidator::OnChar(wxKeyEvent& event)
{
    if (m_validatorWindow)
    {
        const int key = event.GetKeyCode();
        const bool digit = key >= '0' && key <= '9';
        // Codes below 32 (backspace, tab, return), 127 (delete) and those above 300 (arrows,
        // function keys) pass, so editing and navigation keep working. Returning without Skip is
        // what keeps a refused key out of the control.
        if (key >= 32 && key <= 300 && key != 127 && !digit)
        {
            if (!wxValidator::IsSilent())
                wxBell();
            return;
        }
    }
    event.Skip();
}

bool pmIntValidator::Validate(wxWindow* WXUNUSED(parent))
{
    // A disabled control must not block its dialog, so it counts as valid whatever it holds.
    if (!m_validatorWindow || !m_validatorWindow->IsEnabled())
        return true;
    // Meant for text controls; any other window is judged by its label.
    wxString text;
    if (wxTextEntry* entry = dynamic_cast<wxTextEntry*>(m_validatorWindow))
        text = entry->GetValue();
    else
        text = m_validatorWindow->GetLabel();
    // An optional sign and at least one digit; the toolkit's IsNumber()
    // accepts the empty text.
    size_t start = 0;
    if (!text.empty() && (text[0] == wxT('-') || text[0] == wxT('+')))
        start = 1;
    // Catches the empty text and a lone sign: "-" has length 1 and start 1. "+12" goes on, and its
    // two digits are checked.
    if (text.length() <= start)
        return false;
    for (size_t i = start; i < text.length(); ++i)
    {
        if (text[i] < wxT('0') || text[i] > wxT('9'))
            return false;
    }
    return true;
}

bool pmFontEnumerator::OnFacename(const wxString& faceName)
{
    m_faceNames.Add(faceName.wc_str());
    // Returning true asks the enumeration to go on; false would end it after the first face.
    return true;
}
