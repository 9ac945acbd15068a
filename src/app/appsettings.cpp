/*
 * Keeps the program's settings between runs in a configuration file in the user's settings folder.
 * One table ties a key, a kind and a field together, and loading and saving both walk it, so the
 * two cannot drift apart; the colour, the font, the running mark and the project list are handled
 * beside it. Paths inside the application folder are stored relative to it and made absolute again
 * on loading. A replaceable host supplies the application folder and the project list. Old
 * settings files have to be moved before anything writes the new store, because a file already at
 * the new place stops the move.
 */
#include "app/appsettings.h"

#include "framework/pmapppath.h"
#include "framework/pmimageblock.h"
#include "framework/pmprojman.h"
#include "framework/pmsafesave.h"
#include "help/heutils.h"
#include "pages/tagdb.h"

#include <wx/fileconf.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <memory>

wxIMPLEMENT_DYNAMIC_CLASS(heSettings, wxObject);

// ---- host ----

wxString heSettingsHost::GetFullAppPath(const wxString& name)
{
    // An empty name gives the folder with a closing "/".
    const wxString folder = pmFindProgramFolder(wxT("QUILLSTACKDIR"), wxString(), wxString());
    return pmFindResourceFolder(folder) + wxT("/") + name;
}

// Hands out the manager's own list while a manager exists, so loading and saving work on the live
// history. Without one the host's list stands in, and nothing here carries its names over to a
// manager made later.
wxArrayString& heSettingsHost::GetProjectFiles()
{
    pmProjectManager* manager = pmGetProjectManager();
    return manager ? manager->GetProjectFiles() : m_projectFiles;
}

namespace
{
// The host in use until another is set. s_host points here at the start and is not null at any
// time, so heGetSettingsHost can dereference it unchecked.
heSettingsHost s_defaultHost;
heSettingsHost* s_host = &s_defaultHost;
} // namespace

heSettingsHost& heGetSettingsHost()
{
    return *s_host;
}

// Swaps the host and returns the one before, with null standing for the default host. Passing the
// returned value back in therefore restores the earlier state in both cases. The host is not owned
// here and must stay alive while it is set.
heSettingsHost* heSetSettingsHost(heSettingsHost* host)
{
    heSettingsHost* previous = s_host == &s_defaultHost ? nullptr : s_host;
    s_host = host ? host : &s_defaultHost;
    return previous;
}

// ---- the store ----

namespace
{
const wxChar kVendorName[] = wxT("Corvantic Software");
const wxChar kStoreName[] = wxT("quillstack");

// Tells ReadEntry and WriteEntry which type the untyped field pointer of an Entry is cast to:
// bool, int, or wxString for both String and Path. A kind that does not match its member's type
// would read and write memory as the wrong type, and the compiler cannot notice.
enum class Kind
{
    Bool,
    Int,
    String,
    Path   // a file or folder: stored relative when it lies in the application folder
};

// One stored setting. The field function finds the member in whichever settings object it is
// given, so a single constant table serves all of them.
struct Entry
{
    const wxChar* key;
    Kind kind;
    void* (*field)(heSettings&);
};

// A lambda that captures nothing converts to the plain function pointer Entry holds. Unlike a
// pointer to member it can also reach inside a member, as m_frameRect.x does.
#define QS_FIELD(member) [](heSettings& s) -> void* { return &s.member; }

// The keys read by LoadConfig and written by SaveConfig, in their order; the
// colour and the font have text forms of their own and are handled apart.
const Entry kEntries[] = {
    {wxT("Files/LastFile"), Kind::Path, QS_FIELD(m_lastFile)},
    {wxT("Files/DocumentDir"), Kind::Path, QS_FIELD(m_documentDir)},
    {wxT("Files/ExportDir"), Kind::Path, QS_FIELD(m_exportDir)},
    {wxT("Files/CustomTemplateFolder"), Kind::Path, QS_FIELD(m_customTemplateFolder)},
    {wxT("Files/PageTemplate"), Kind::Path, QS_FIELD(m_pageTemplate)},
    {wxT("Files/ImageDir"), Kind::Path, QS_FIELD(m_imageDir)},
    {wxT("Search/IgnoreCase"), Kind::Bool, QS_FIELD(m_searchIgnoreCase)},
    {wxT("Search/TitlesOnly"), Kind::Bool, QS_FIELD(m_searchTitlesOnly)},
    {wxT("Search/UnderSelection"), Kind::Bool, QS_FIELD(m_searchUnderSelection)},
    {wxT("Search/ShowList"), Kind::Bool, QS_FIELD(m_searchShowList)},
    {wxT("Search/MatchWholeWord"), Kind::Bool, QS_FIELD(m_searchMatchWholeWord)},
    {wxT("Misc/FrameStatus"), Kind::Int, QS_FIELD(m_frameStatus)},
    {wxT("Misc/BrowserFilterIndex"), Kind::Int, QS_FIELD(m_browserFilterIndex)},
    {wxT("Misc/ExportFilterIndex"), Kind::Int, QS_FIELD(m_exportFilterIndex)},
    {wxT("Misc/ShowToolTips"), Kind::Bool, QS_FIELD(m_showToolTips)},
    {wxT("Misc/LastDocument"), Kind::String, QS_FIELD(m_lastDocument)},
    {wxT("Misc/LoadLastDocument"), Kind::Bool, QS_FIELD(m_loadLastDocument)},
    {wxT("Misc/ShowWelcomeDialog"), Kind::Bool, QS_FIELD(m_showWelcomeDialog)},
    {wxT("Misc/ShowFancyTitles"), Kind::Bool, QS_FIELD(m_showFancyTitles)},
    {wxT("Misc/ShowTrayIcon"), Kind::Bool, QS_FIELD(m_showTrayIcon)},
    {wxT("Misc/HelpWorkshopDir"), Kind::String, QS_FIELD(m_helpWorkshopDir)},
    {wxT("Misc/ViewAfterGenerating"), Kind::Bool, QS_FIELD(m_viewAfterGenerating)},
    {wxT("Misc/GenerationJobs"), Kind::Int, QS_FIELD(m_generationJobs)},
    {wxT("Misc/UsePageTemplate"), Kind::Bool, QS_FIELD(m_usePageTemplate)},
    {wxT("Misc/MultipleProjectsOpen"), Kind::Bool, QS_FIELD(m_multipleProjectsOpen)},
    {wxT("Misc/WordWrap"), Kind::Bool, QS_FIELD(m_wordWrap)},
    {wxT("Misc/SaveAsXML"), Kind::Bool, QS_FIELD(m_saveAsXML)},
    {wxT("Misc/ShowDocumentCreationDialog"), Kind::Bool, QS_FIELD(m_showDocumentCreationDialog)},
    {wxT("Misc/DefaultImageFormat"), Kind::String, QS_FIELD(m_defaultImageFormat)},
    {wxT("Windows/ShowToolBar"), Kind::Bool, QS_FIELD(m_showToolBar)},
    {wxT("Windows/ShowFormattingToolBar"), Kind::Bool, QS_FIELD(m_showFormattingToolBar)},
    {wxT("Windows/ShowDocToolBar"), Kind::Bool, QS_FIELD(m_showDocToolBar)},
    {wxT("Windows/ShowStatusBar"), Kind::Bool, QS_FIELD(m_showStatusBar)},
    {wxT("Windows/ShowAttributeEditor"), Kind::Bool, QS_FIELD(m_showAttributeEditor)},
    {wxT("Windows/ShowAttributeDescription"), Kind::Bool, QS_FIELD(m_showAttributeDescription)},
    {wxT("Windows/ShowDocumentsInTabs"), Kind::Bool, QS_FIELD(m_showDocumentsInTabs)},
    {wxT("Windows/WindowX"), Kind::Int, QS_FIELD(m_frameRect.x)},
    {wxT("Windows/WindowY"), Kind::Int, QS_FIELD(m_frameRect.y)},
    {wxT("Windows/WindowWidth"), Kind::Int, QS_FIELD(m_frameRect.width)},
    {wxT("Windows/WindowHeight"), Kind::Int, QS_FIELD(m_frameRect.height)},
    {wxT("Windows/ShowSplashScreen"), Kind::Bool, QS_FIELD(m_showSplashScreen)},
    {wxT("Windows/SmallToolbar"), Kind::Bool, QS_FIELD(m_smallToolbar)},
    {wxT("Windows/MainSashSize"), Kind::Int, QS_FIELD(m_mainSashSize)},
    {wxT("Windows/ToolWindowSashSize"), Kind::Int, QS_FIELD(m_toolWindowSashSize)},
    {wxT("Style/BackgroundStyle"), Kind::String, QS_FIELD(m_backgroundStyle)},
    {wxT("Style/BackgroundBitmap"), Kind::Path, QS_FIELD(m_backgroundBitmap)},
    {wxT("Style/HtmlPreviewSize"), Kind::Int, QS_FIELD(m_htmlPreviewSize)},
};

#undef QS_FIELD

const wxChar kBackgroundColourKey[] = wxT("Style/BackgroundColour");
const wxChar kEditWindowFontKey[] = wxT("Style/EditWindowFont");
// 1 while a marked run is going on, 0 after SaveConfig. LoadConfig reads what the run before left
// here.
const wxChar kRunningProgramKey[] = wxT("Misc/RunningProgram");
// The leading "/" makes the group absolute. Once SetPath has moved there, relative keys such as
// "Misc/WordWrap" would resolve below it, so the table's entries are handled first.
const wxChar kProjectHistoryPath[] = wxT("/ProjectFileHistory");

// Each call parses the file afresh into an object the caller owns. What is written to it reaches
// the file on Flush or when the object is destroyed.
std::unique_ptr<wxFileConfig> MakeConfig()
{
    return heOpenSettingsStore();
}

// Before a write only: runs that only read leave the home folder as it was.
void MakeStoreFolder()
{
    const wxString folder = wxPathOnly(heGetSettingsFilePath());
    if (!wxFileName::DirExists(folder))
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
}

// Values that are not numbers leave the field as it was.
bool ReadLong(wxConfigBase& config, const wxString& key, long& value)
{
    // The number is read as text first so that a bad value can be told from a good one: " 12 "
    // gives 12, while "12px" or an empty text fails and value is not touched.
    wxString text;
    long number;
    if (!config.Read(key, &text) || !text.Strip(wxString::both).ToLong(&number))
        return false;
    value = number;
    return true;
}

// A key that is absent or unusable leaves the field alone, so whatever the record held before the
// load, such as the constructor's default, stays in force.
void ReadEntry(wxConfigBase& config, const Entry& entry, heSettings& settings)
{
    void* field = entry.field(settings);
    long number;
    switch (entry.kind)
    {
        // WriteEntry stores 1 or 0, but any number other than 0 reads as true.
        case Kind::Bool:
            if (ReadLong(config, entry.key, number))
                *static_cast<bool*>(field) = number != 0;
            break;
        case Kind::Int:
            // A long can be wider than an int. A stored 3000000000 is passed over here instead of
            // being cut down to some other number.
            if (ReadLong(config, entry.key, number) && number >= INT_MIN && number <= INT_MAX)
                *static_cast<int*>(field) = static_cast<int>(number);
            break;
        case Kind::String:
            config.Read(entry.key, static_cast<wxString*>(field));
            break;
        case Kind::Path:
        {
            wxString text;
            if (config.Read(entry.key, &text))
                *static_cast<wxString*>(field) = heLoadAppPath(text);
            break;
        }
    }
}

// The inverse of ReadEntry: a new Kind needs a case in both. The settings are not const only
// because the field functions take them so, and nothing in them is changed.
void WriteEntry(wxConfigBase& config, const Entry& entry, heSettings& settings)
{
    void* field = entry.field(settings);
    switch (entry.kind)
    {
        case Kind::Bool:
            config.Write(entry.key, *static_cast<bool*>(field) ? 1L : 0L);
            break;
        case Kind::Int:
            config.Write(entry.key, static_cast<long>(*static_cast<int*>(field)));
            break;
        case Kind::String:
            config.Write(entry.key, *static_cast<wxString*>(field));
            break;
        case Kind::Path:
            config.Write(entry.key, heStoreAppPath(*static_cast<wxString*>(field)));
            break;
    }
}
// The highest n of the "project<n>" entries in the current group, or -1.
long LastProjectIndex(wxConfigBase& config)
{
    // Starting at -1 makes an empty group come out as a count of 0 once the caller adds one.
    long last = -1;
    wxString name;
    long cookie;
    for (bool more = config.GetFirstEntry(name, cookie); more;
         more = config.GetNextEntry(name, cookie))
    {
        // Only names that are "project" followed by digits count: "project12" gives 12, while
        // "project" and "project1a" are passed over. The digit test is needed since ToLong alone
        // would also take a sign. An index too large for a long fails in ToLong and is skipped
        // too.
        wxString digits;
        long index;
        if (name.StartsWith(wxT("project"), &digits) && !digits.empty() &&
            digits.find_first_not_of(wxT("0123456789")) == wxString::npos &&
            digits.ToLong(&index) && index > last)
            last = index;
    }
    return last;
}
} // namespace

// ---- where the store is ----

wxString heGetSettingsFilePath()
{
    // This name decides where existing settings are found: the user's settings folder followed by
    // "/quillstack.conf". With another name the program would start from its defaults.
    return heGetUserSettingsFolder() + wxT("/") + kStoreName + wxT(".conf");
}

std::unique_ptr<wxFileConfig> heOpenSettingsStore()
{
    // The folder is made by the store when it first writes.
    auto config = std::make_unique<wxFileConfig>(
        kStoreName, kVendorName, heGetSettingsFilePath(), wxEmptyString,
        wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE, wxConvAuto());
    // Values come back exactly as they were stored. With expansion on, a path or name containing
    // "$" could be changed on reading.
    config->SetExpandEnvVars(false);
    // A new store is the writer's alone; one that is there keeps its mode
    // through every write (the toolkit's temporary file takes it over).
    config->SetUmask(0077);
    return config;
}

namespace
{
// The application folder as a path to compare with, ending in "/".
wxString AppFolderPrefix()
{
    // Normalized as heStoreAppPath normalizes its path, since the two are compared as text. The
    // host may give a relative folder, so this one is made absolute as well.
    wxFileName folder = wxFileName::DirName(heGetSettingsHost().GetFullAppPath(wxEmptyString));
    folder.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return folder.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
}
} // namespace

// Makes a path relative when it lies below the application folder, so that it still fits after the
// folder moves. With the folder /opt/qs/, the path /opt/qs/Samples/a.qsx is stored as
// Samples/a.qsx. /opt/qs-old/a.qsx stays whole, because the prefix ends in "/", and so does the
// folder itself, which would otherwise become an empty value.
wxString heStoreAppPath(const wxString& path)
{
    if (path.empty() || !wxIsAbsolutePath(path))
        return path;
    wxFileName name(path);
    // Without this a path such as /opt/qs/../other/a.qsx would pass for one inside the folder.
    name.Normalize(wxPATH_NORM_DOTS);
    wxString below;
    if (name.GetFullPath().StartsWith(AppFolderPrefix(), &below) && !below.empty())
        return below;
    // The path goes back as it was given, not in its normalized form.
    return path;
}

// Undoes heStoreAppPath: Samples/a.qsx becomes /opt/qs/Samples/a.qsx again. Every relative value
// is taken as lying below the application folder, including one that was relative when it was
// stored. An empty value stays empty, so "not set" does not turn into the folder.
wxString heLoadAppPath(const wxString& value)
{
    if (value.empty() || wxIsAbsolutePath(value))
        return value;
    return AppFolderPrefix() + value;
}

namespace
{
// Copies from to to through a temporary file, checks the copy byte for byte
// and only then removes from. Empty when done, else why not.
wxString MoveFileVerified(const wxString& from, const wxString& to)
{
    std::string bytes;
    // Used when the old file's mode cannot be read: the copy is then for its owner alone.
    mode_t mode = 0600;
    {
        wxFile in;
        wxLogNull quiet;
        if (!in.Open(from) || in.Length() < 0)
            return wxSysErrorMsgStr();
        struct stat st;
        // Only the permission bits are kept, so a regular file's 0100640 gives 0640.
        if (fstat(in.fd(), &st) == 0)
            mode = st.st_mode & 0777;
        bytes.resize(static_cast<size_t>(in.Length()));
        if (!bytes.empty() && in.Read(&bytes[0], bytes.size()) != static_cast<ssize_t>(bytes.size()))
            return wxSysErrorMsgStr();
    }
    const wxString folder = wxPathOnly(to);
    if (!wxFileName::DirExists(folder) &&
        !wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return wxSysErrorMsgStr();
    // The copy has the old file's mode before it holds a byte: settings
    // kept private stay private at their new place.
    {
        wxFile out;
        wxLogNull quiet;
        // The temporary lies beside the target and takes its name only when complete, so a write
        // that breaks off leaves no half-written settings under the real name. On success out is
        // open on it.
        const wxString temp = pmCreateTempFileBeside(to, out);
        if (temp.empty())
            return wxSysErrorMsgStr();
        // The order matters and each step runs only if the one before succeeded: mode, then
        // contents, then the new name.
        if (fchmod(out.fd(), mode) != 0 || !pmWriteAllAndClose(out, bytes.data(), bytes.size(), true) ||
            !pmReplaceFile(temp, to))
        {
            // Saved at once, because the close and the unlink below can overwrite errno and the
            // message would then give the wrong reason.
            const int error = errno;
            // The failure may have come before or after the write step closed the file, so it is
            // closed only if still open.
            if (out.IsOpened())
                out.Close();
            unlink(temp.fn_str());
            return wxSysErrorMsgStr(error);
        }
    }
    // The target is read back under its final name. If it cannot be opened or read, or has another
    // length, this stays empty and so differs from any original that has contents.
    std::string copy;
    {
        wxFile in;
        wxLogNull quiet;
        if (in.Open(to) && in.Length() == static_cast<wxFileOffset>(bytes.size()))
        {
            copy.resize(bytes.size());
            if (!copy.empty() && in.Read(&copy[0], copy.size()) != static_cast<ssize_t>(copy.size()))
                copy.clear();
        }
    }
    if (copy != bytes)
        return _("the copy differs from the original");
    wxLogNull quiet;
    // The first point at which the original is touched; every failure above returns with it still
    // in place.
    wxRemoveFile(from);
    return wxString();
}
} // namespace

// Returns the problems as text, one to a line, or an empty string when there is nothing to report.
// Call it before LoadConfig(true) or SaveConfig: both create the new store, and the old one would
// then be left where it is. Running it again does no harm, since files already moved no longer
// exist at the old place.
wxString heMoveOldSettings()
{
    const wxString folder = heGetUserSettingsFolder();
    // Where earlier versions kept them: the store beside the home folder's
    // other dot files, the catalog in a folder spelt with a capital.
    const wxString oldFolder = wxPathOnly(folder) + wxT("/Quillstack");
    const struct
    {
        wxString from;
        wxString to;
    } moves[] = {
        {wxGetHomeDir() + wxT("/.Quillstack"), heGetSettingsFilePath()},
        {oldFolder + wxT("/tags.db"), heGetUserTagDbPath()},
    };
    wxString problems;
    for (const auto& move : moves)
    {
        // What is already in the new place is the newer; the old file stays.
        if (!wxFileName::FileExists(move.from) || wxFileName::Exists(move.to))
            continue;
        // A failure is noted and the loop goes on, so a settings file that cannot be moved does
        // not hold back the tag catalog.
        const wxString why = MoveFileVerified(move.from, move.to);
        if (!why.empty())
            problems += wxString::Format(_("Could not move %s to %s (%s)."), move.from, move.to,
                                         why) +
                        wxT("\n");
    }
    // Where the user's folder already has the old spelling the two are one and the same, and it
    // must not be removed.
    if (oldFolder != folder && wxFileName::DirExists(oldFolder))
    {
        wxLogNull quiet;
        wxFileName::Rmdir(oldFolder);   // only when nothing else is left in it
    }
    return problems.Trim();
}

// ---- the record ----

heSettings::heSettings()
    : m_showToolBar(true),
      m_showFormattingToolBar(true),
      m_smallToolbar(true),
      m_frameRect(-1, -1, 1200, 800),
      m_backgroundStyle(wxT("Colour")),
      m_backgroundColour(140, 172, 179, wxALPHA_OPAQUE),
      m_backgroundBitmap(wxT("Backgrounds/brushedalum.jpg")),
      m_showSplashScreen(false),
      m_loadLastDocument(true),
      m_showToolTips(true),
      m_browserFilterIndex(0),
      m_exportFilterIndex(0),
      m_frameStatus(1),
      m_showWelcomeDialog(true),
      m_mainSashSize(200),
      m_toolWindowSashSize(420),
      m_showTrayIcon(true),
      m_searchIgnoreCase(true),
      m_searchMatchWholeWord(false),
      m_searchTitlesOnly(false),
      m_searchUnderSelection(false),
      m_searchShowList(true),
      m_showFancyTitles(true),
      m_showDocToolBar(true),
      m_viewAfterGenerating(true),
      m_generationJobs(0),
      m_usePageTemplate(false),
      m_multipleProjectsOpen(false),
      m_showStatusBar(true),
      m_showAttributeDescription(true),
      m_showAttributeEditor(true),
      m_showDocumentsInTabs(false),
      m_htmlPreviewSize(1),
      m_wordWrap(true),
      m_saveAsXML(false),
      m_showDocumentCreationDialog(false),
      m_defaultImageFormat(wxT("PNG")),
      m_appName(wxT("Quillstack")),
      m_shortAppName(wxT("Quillstack"))
{
}

// The two names are copied here because Copy leaves them out. An assignment therefore keeps the
// target's own names, while a new object takes them from its source.
heSettings::heSettings(const heSettings& other)
    : wxObject(),
      m_appName(other.m_appName),
      m_shortAppName(other.m_shortAppName)
{
    Copy(other);
}

heSettings& heSettings::operator=(const heSettings& other)
{
    Copy(other);
    return *this;
}

// Copies member by member, so a new setting needs a line here as well as in the constructor and in
// kEntries. Without it the setting would silently keep its old value when a record is assigned.
void heSettings::Copy(const heSettings& other)
{
    if (&other == this)
        return;
    m_documentDir = other.m_documentDir;
    m_lastDocument = other.m_lastDocument;
    m_showToolBar = other.m_showToolBar;
    m_showFormattingToolBar = other.m_showFormattingToolBar;
    m_smallToolbar = other.m_smallToolbar;
    m_frameRect = other.m_frameRect;
    m_backgroundStyle = other.m_backgroundStyle;
    m_backgroundColour = other.m_backgroundColour;
    m_backgroundBitmap = other.m_backgroundBitmap;
    m_showSplashScreen = other.m_showSplashScreen;
    m_lastFile = other.m_lastFile;
    m_loadLastDocument = other.m_loadLastDocument;
    m_showToolTips = other.m_showToolTips;
    m_browserFilterIndex = other.m_browserFilterIndex;
    m_exportFilterIndex = other.m_exportFilterIndex;
    m_frameStatus = other.m_frameStatus;
    m_exportDir = other.m_exportDir;
    m_showWelcomeDialog = other.m_showWelcomeDialog;
    m_mainSashSize = other.m_mainSashSize;
    m_toolWindowSashSize = other.m_toolWindowSashSize;
    m_showTrayIcon = other.m_showTrayIcon;
    m_searchIgnoreCase = other.m_searchIgnoreCase;
    m_searchMatchWholeWord = other.m_searchMatchWholeWord;
    m_searchTitlesOnly = other.m_searchTitlesOnly;
    m_searchUnderSelection = other.m_searchUnderSelection;
    m_searchShowList = other.m_searchShowList;
    m_showFancyTitles = other.m_showFancyTitles;
    m_showDocToolBar = other.m_showDocToolBar;
    m_viewAfterGenerating = other.m_viewAfterGenerating;
    m_generationJobs = other.m_generationJobs;
    m_helpWorkshopDir = other.m_helpWorkshopDir;
    m_customTemplateFolder = other.m_customTemplateFolder;
    m_pageTemplate = other.m_pageTemplate;
    m_usePageTemplate = other.m_usePageTemplate;
    m_multipleProjectsOpen = other.m_multipleProjectsOpen;
    m_showStatusBar = other.m_showStatusBar;
    m_showAttributeDescription = other.m_showAttributeDescription;
    m_showAttributeEditor = other.m_showAttributeEditor;
    m_showDocumentsInTabs = other.m_showDocumentsInTabs;
    // These three belong together. The flag says whether the font is already made from the text;
    // copied without the font, it would make EditWindowFont return the target's old one.
    m_editWindowFont = other.m_editWindowFont;
    m_editWindowFontMade = other.m_editWindowFontMade;
    m_editWindowFontText = other.m_editWindowFontText;
    m_htmlPreviewSize = other.m_htmlPreviewSize;
    m_wordWrap = other.m_wordWrap;
    m_saveAsXML = other.m_saveAsXML;
    m_showDocumentCreationDialog = other.m_showDocumentCreationDialog;
    m_defaultImageFormat = other.m_defaultImageFormat;
    m_imageDir = other.m_imageDir;
}

// Fills in what needs the host's application folder, which the constructor does not ask for. It
// also empties the document folder, so it belongs before LoadConfig: stored values then replace
// these, whereas a later call would drop the document folder just loaded.
bool heSettings::Init()
{
    m_documentDir.clear();
    if (!wxFileName(m_backgroundBitmap).IsAbsolute())
        m_backgroundBitmap = heGetSettingsHost().GetFullAppPath(m_backgroundBitmap);
    if (m_lastFile.empty())
        m_lastFile = heGetSettingsHost().GetFullAppPath(wxT("Samples/Taletracks/taletracks.qsx"));
    return true;
}

// Overlays the stored values on the record and refills the host's project list. With markRunning
// it also leaves a mark in the store that SaveConfig takes away, which is how the next start
// learns whether this run ended normally.
bool heSettings::LoadConfig(bool markRunning)
{
    {
        // The block ends this reader's life before the store is opened again for the mark. The old
        // mark is read in here, before the new one is written; the other way round every start
        // would look like one after a crash.
        std::unique_ptr<wxFileConfig> config = MakeConfig();

        for (const Entry& entry : kEntries)
            ReadEntry(*config, entry, *this);

        wxString text;
        if (config->Read(kBackgroundColourKey, &text))
            m_backgroundColour = heHexStringToColour(text);
        if (config->Read(kEditWindowFontKey, &text) && !text.empty())
        {
            // Only the text is taken over; EditWindowFont makes the font from it on the next
            // request. An empty text is ignored and leaves the present font.
            m_editWindowFontText = text;
            m_editWindowFontMade = false;
        }

        // Still 1 from the last run: it did not end through the exit steps,
        // so its projects are not reopened.
        long running = 0;
        // A store without this key leaves 0, so a first run counts as following a normal end.
        ReadLong(*config, kRunningProgramKey, running);
        // The override of m_loadLastDocument has to come after the table was read, which would
        // otherwise set it again from the store.
        m_lastRunEnded = running == 0;
        if (running != 0)
            m_loadLastDocument = false;

        config->SetPath(kProjectHistoryPath);
        wxArrayString& projects = heGetSettingsHost().GetProjectFiles();
        // This may be the manager's live list. Emptying it first keeps a second load from adding
        // the same projects twice.
        projects.Clear();
        long count = 0;
        ReadLong(*config, wxT("noProjects"), count);
        // A damaged count must not make start-up read millions of absent
        // entries; those past the last one present would only be empty names.
        count = std::min(count, LastProjectIndex(*config) + 1);
        for (long i = 0; i < count; ++i)
        {
            // Left empty if this index is missing below the highest one, so the projects after a
            // gap keep their positions.
            wxString name;
            config->Read(wxString::Format(wxT("project%ld"), i), &name);
            projects.Add(heLoadAppPath(name));
        }
    }

    if (markRunning)
    {
        MakeStoreFolder();
        // Opened from the file again with only the mark changed, so the other stored values stay
        // as they are.
        std::unique_ptr<wxFileConfig> config = MakeConfig();
        config->Write(kRunningProgramKey, 1L);
        // Written out now, so that the mark is on disk however the run ends.
        config->Flush();
    }

    // Comes after the table was read, since the format name is one of its entries.
    heGetSettingsHost().SetDefaultImageType(GetDefaultImageFormat());
    return true;
}

// Writes every field of the table whether it changed or not, so saving a record that was never
// loaded replaces the stored settings with its defaults.
bool heSettings::SaveConfig()
{
    MakeStoreFolder();
    // Starts from what the file holds, so keys not written below survive the save.
    std::unique_ptr<wxFileConfig> config = MakeConfig();

    for (const Entry& entry : kEntries)
        WriteEntry(*config, entry, *this);
    config->Write(kBackgroundColourKey, heColourToHexString(m_backgroundColour));
    config->Write(kEditWindowFontKey, heFontToString(EditWindowFont()));

    config->Write(kRunningProgramKey, 0L);

    config->SetPath(kProjectHistoryPath);
    const wxArrayString& projects = heGetSettingsHost().GetProjectFiles();
    // Entries of a longer list saved earlier are not deleted. After five projects, a save of three
    // leaves project3 and project4 in the file, and the count of 3 keeps LoadConfig from reading
    // them.
    config->Write(wxT("noProjects"), static_cast<long>(projects.size()));
    for (size_t i = 0; i < projects.size(); ++i)
        config->Write(wxString::Format(wxT("project%zu"), i), heStoreAppPath(projects[i]));
    // The file itself is written when config is destroyed on return.
    return true;
}

// Shares the const version's work. The cast is sound because this object is not const. A caller
// may change the font through the reference, and SaveConfig then stores the changed one, as the
// made flag keeps it from being built anew.
wxFont& heSettings::EditWindowFont()
{
    return const_cast<wxFont&>(static_cast<const heSettings*>(this)->EditWindowFont());
}

// Makes the font on the first request, from the stored text or else as a 10 point fixed-width one,
// and keeps it. Loading and copying settings thus create no font, but SaveConfig does, as it asks
// for the font to write it.
const wxFont& heSettings::EditWindowFont() const
{
    if (!m_editWindowFontMade)
    {
        m_editWindowFont = !m_editWindowFontText.empty() ? heStringToFont(m_editWindowFontText)
                                                         : wxFont(wxFontInfo(10)
                                                                      .Family(wxFONTFAMILY_MODERN)
                                                                      .Style(wxFONTSTYLE_NORMAL)
                                                                      .Weight(wxFONTWEIGHT_NORMAL)
                                                                      .Underlined(false)
                                                                      .Encoding(wxFONTENCODING_DEFAULT));
        m_editWindowFontMade = true;
    }
    return m_editWindowFont;
}

int heSettings::GetDefaultImageFormat() const
{
    // The type is determined from a file name's extension, so the format is dressed up as one:
    // "PNG" is looked up as "dummy.PNG". No such file is needed.
    return pmDetermineImageType(wxT("dummy.") + m_defaultImageFormat);
}
