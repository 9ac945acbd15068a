#ifndef QS_APP_APPSETTINGS_H
#define QS_APP_APPSETTINGS_H

// The application's preferences for the whole run and their configuration
// store: one wxFileConfig per access, written back at exit, with a marker that
// notices a run that did not end cleanly.

#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/object.h>
#include <wx/string.h>

#include <memory>

class wxFileConfig;
class wxWindow;

// The settings file, "quillstack.conf" in the user's settings folder
// ($XDG_CONFIG_HOME/quillstack, ~/.config/quillstack when unset).
wxString heGetSettingsFilePath();
// The store on that file, values read as written (no variables expanded).
std::unique_ptr<wxFileConfig> heOpenSettingsStore();

// A path into the application folder as the part below it, so that the
// setting still holds when the installation moves; any other path as it is.
wxString heStoreAppPath(const wxString& path);
// The reverse: a relative value names something in the application folder.
wxString heLoadAppPath(const wxString& value);

// Moves the store and the user's catalog from where earlier versions kept
// them (~/.Quillstack, $XDG_CONFIG_HOME/Quillstack/tags.db) into the settings
// folder, each only when the new place has none yet; an old file goes once
// its copy is checked. Empty when all went well, else one line per file
// that could not be moved.
wxString heMoveOldSettings();

// What the record needs from the rest of the application. The application
// object installs its own; the default one serves a record on its own (the
// folder from "QUILLSTACKDIR" or the program's folder, a list of its own).
class heSettingsHost
{
public:
    virtual ~heSettingsHost() = default;

    // A name relative to the application folder as a full path.
    virtual wxString GetFullAppPath(const wxString& name);
    // The project manager's list of the projects open at the end of a run;
    // a list of the host's own while there is no manager.
    virtual wxArrayString& GetProjectFiles();
    // Told the image type of new image notes after loading.
    virtual void SetDefaultImageType(int WXUNUSED(type)) {}

private:
    wxArrayString m_projectFiles;
};

// The host in use; installing null restores the default. Returns the
// previous one (null for the default).
heSettingsHost& heGetSettingsHost();
heSettingsHost* heSetSettingsHost(heSettingsHost* host);

class heSettings : public wxObject
{
public:
    heSettings();
    heSettings(const heSettings& other);
    ~heSettings() override = default;

    heSettings& operator=(const heSettings& other);
    // Every field but the two names, which are fixed.
    void Copy(const heSettings& other);

    // Defaults that depend on the application folder.
    bool Init();
    // markRunning false reads without writing the running marker, for runs
    // that must leave the store untouched.
    bool LoadConfig(bool markRunning = true);
    bool SaveConfig();

    wxString GetAppName() const { return m_appName; }
    wxString GetShortAppName() const { return m_shortAppName; }

    // The bitmap type of "Misc/DefaultImageFormat", -1 when unknown.
    int GetDefaultImageFormat() const;

    wxString FindHtmlHelpDir() const { return wxString(); }

    // "Style/EditWindowFont". Made when first asked for: making a font
    // starts the font machinery (fontconfig reads every font the system
    // has), which a run without windows never needs.
    wxFont& EditWindowFont();
    const wxFont& EditWindowFont() const;

    // Opens the settings dialog on the page with that tab title (the first
    // page when none has it) over parent, the top window when null. True
    // when it was closed with OK.
    bool ShowSettingsDialog(const wxString& pageTitle, wxWindow* parent);

    // Public so that the settings pages can bind validators to them.
    wxString m_documentDir;             // "Files/DocumentDir"
    wxString m_lastDocument;            // "Misc/LastDocument"
    bool m_showToolBar;                 // "Windows/ShowToolBar"
    bool m_showFormattingToolBar;       // "Windows/ShowFormattingToolBar"
    bool m_smallToolbar;                // "Windows/SmallToolbar"
    wxRect m_frameRect;                 // "Windows/WindowX", "WindowY", "WindowWidth", "WindowHeight"
    wxString m_backgroundStyle;         // "Style/BackgroundStyle"
    wxColour m_backgroundColour;        // "Style/BackgroundColour"
    wxString m_backgroundBitmap;        // "Style/BackgroundBitmap"
    bool m_showSplashScreen;            // "Windows/ShowSplashScreen"
    wxString m_lastFile;                // "Files/LastFile"
    bool m_loadLastDocument;            // "Misc/LoadLastDocument"
    bool m_showToolTips;                // "Misc/ShowToolTips"
    int m_browserFilterIndex;           // "Misc/BrowserFilterIndex"
    int m_exportFilterIndex;            // "Misc/ExportFilterIndex"
    int m_frameStatus;                  // "Misc/FrameStatus": 1 normal, 2 iconized, 3 maximized
    wxString m_exportDir;               // "Files/ExportDir"
    bool m_showWelcomeDialog;           // "Misc/ShowWelcomeDialog"
    int m_mainSashSize;                 // "Windows/MainSashSize"
    int m_toolWindowSashSize;           // "Windows/ToolWindowSashSize"
    bool m_showTrayIcon;                // "Misc/ShowTrayIcon"
    bool m_searchIgnoreCase;            // "Search/IgnoreCase"
    bool m_searchMatchWholeWord;        // "Search/MatchWholeWord"
    bool m_searchTitlesOnly;            // "Search/TitlesOnly"
    bool m_searchUnderSelection;        // "Search/UnderSelection"
    bool m_searchShowList;              // "Search/ShowList"
    bool m_showFancyTitles;             // "Misc/ShowFancyTitles"
    bool m_showDocToolBar;              // "Windows/ShowDocToolBar"
    bool m_viewAfterGenerating;         // "Misc/ViewAfterGenerating"
    int m_generationJobs;               // "Misc/GenerationJobs": pages made at once, 0 as many as cores
    wxString m_helpWorkshopDir;         // "Misc/HelpWorkshopDir"
    wxString m_customTemplateFolder;    // "Files/CustomTemplateFolder"
    wxString m_pageTemplate;            // "Files/PageTemplate"
    bool m_usePageTemplate;             // "Misc/UsePageTemplate"
    bool m_multipleProjectsOpen;        // "Misc/MultipleProjectsOpen"
    bool m_showStatusBar;               // "Windows/ShowStatusBar"
    bool m_showAttributeDescription;    // "Windows/ShowAttributeDescription"
    bool m_showAttributeEditor;         // "Windows/ShowAttributeEditor"
    bool m_showDocumentsInTabs;         // "Windows/ShowDocumentsInTabs": multiple-document mode
    int m_htmlPreviewSize;              // "Style/HtmlPreviewSize": 0 to 4
    bool m_wordWrap;                    // "Misc/WordWrap"
    bool m_saveAsXML;                   // "Misc/SaveAsXML"
    bool m_showDocumentCreationDialog;  // "Misc/ShowDocumentCreationDialog"
    wxString m_defaultImageFormat;      // "Misc/DefaultImageFormat"
    wxString m_imageDir;                // "Files/ImageDir"

    // Whether the previous run ended through the exit steps; read with the
    // unclean-exit marker, never stored.
    bool m_lastRunEnded = true;

private:
    // The font once made; until then the text it is read from, empty for the default.
    mutable wxFont m_editWindowFont;
    mutable bool m_editWindowFontMade = false;
    wxString m_editWindowFontText;

    wxString m_appName;
    wxString m_shortAppName;

    wxDECLARE_DYNAMIC_CLASS(heSettings);
};

#endif
