#ifndef QS_APP_HTMLEDITOR_H
#define QS_APP_HTMLEDITOR_H

// The application object: start-up, the command line and batch generation,
// exit, the application folder with its resources, and the document types.
// The state lives in heAppCore so that the same start-up runs on a windowed
// application object (HtmlEditorApp) and, when no display can be opened, on a
// console one (heConsoleApp) for help, version and batch runs.

#include "app/appsettings.h"
#include "help/heservices.h"
#include "pages/pagehost.h"
#include "pages/tagdb.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/string.h>

#include <future>
#include <memory>

class HtmlEditorFrame;
class heProject;
class pmProject;
class heProjectManager;
class wxMenu;
class wxMenuBar;
class pmHTMLFolderTemplate;
class wxFileSystem;
class wxHtmlHelpController;
class wxHtmlEasyPrinting;

// The program's version, "1.25", as the build configuration names it.
wxString heGetVersion();
// What --version prints: "quillstack 1.25" and the copyright line.
wxString heVersionText();
// What --help prints: the synopsis, the switches, the exit statuses.
wxString heUsageText();

// What the command line asks for.
struct heCommandLine
{
    enum Outcome
    {
        Run,    // a batch run or the interactive start
        Help,   // the usage text was asked for
        Version,
        Error   // a command line that asks for nothing the program can do
    };

    Outcome outcome = Run;
    bool rebuild = false;   // "-r"
    bool wxhtml = false;    // "-w"
    bool chm = false;       // "-c"
    int jobs = -1;          // "-j N": pages made at once (0: as many as cores); -1 when not given
    wxString inputFile;     // absolute, empty when none was given
    wxString error;         // for Error: what is wrong, one line

    bool IsBatch() const { return !inputFile.empty() && (rebuild || wxhtml || chm); }
};

// Parses the arguments (argv[0] is the program) by the usual conventions of
// the command line: short switches that may be grouped ("-rw"), long ones
// that may be shortened while unambiguous, "--" before a file name that
// starts with "-", switches before or after the file. The first --help or
// --version met wins; a bad switch, a second file or a step without a file
// is an Error. A relative input file is made absolute against cwd. Prints
// nothing.
heCommandLine heParseCommandLine(int argc, wxChar** argv, const wxString& cwd);

// Whether the arguments, as the process got them, may open the main window:
// false for --help, --version and a batch run, which then start without
// opening a display at all. A command line that fails to parse may still
// hold switches of the window toolkit's own, so it goes the window's way.
bool heCommandLineMayOpenWindow(int argc, char** argv);

class heAppCore : public heAppServices, public heSettingsHost, public hePageHost
{
public:
    // Exit statuses of runs that end in start-up.
    enum
    {
        ExitOk = 0,
        ExitFailed = 1,   // a batch step failed
        ExitUsage = 2     // a bad command line
    };

    heAppCore();
    ~heAppCore() override;
    heAppCore(const heAppCore&) = delete;
    heAppCore& operator=(const heAppCore&) = delete;

    // The start-up; true when the event loop should run. gui says whether a
    // display is open. When it returns false, GetExitCode says how the
    // process ends.
    bool DoInit(int argc, wxChar** argv, bool gui);
    // The exit steps after a run that entered the event loop.
    int DoExit();
    int GetExitCode() const { return m_exitCode; }

    // The windowed start after the manager is ready: the main frame, the
    // root document, then the welcome dialog, the file given or the last
    // projects.
    bool StartWindows(const wxString& inputFile);
    // The main frame with its child windows, the top window; not shown.
    HtmlEditorFrame* CreateMainFrame();
    bool CreateWindows(HtmlEditorFrame* frame);
    // Carries out the welcome dialog's answer.
    void DoWelcomeChoice(int choice);
    // Copies the sample of the application folder into the user's documents
    // (the installed one may not be written) and opens the copy, saying
    // where it went; null, with a message, when that failed.
    pmProject* OpenSampleProject();
    // The menu bar of the main frame or of an undocked document frame.
    wxMenuBar* CreateMenuBar(bool documentFrame);
    // The Insert menu: the catalog's groups of elements, then the pickers.
    wxMenu* CreateInsertMenu();
    // True when a new project was made. importHHP starts the wizard with
    // the MS HTML Help import chosen.
    bool NewProject(wxWindow* parent, bool importHHP = false);
    HtmlEditorFrame* GetMainFrame() const;
    pmFrame* CreateAppFrame(wxRect* rect) override;
    pmView* CreatePageView() override;
    bool DoFindReplace(heProject* project, bool replace) override;
    void ForgetFindDocument(pmDocument* doc) override;
    // The main frame's catalog tree and insertion panel; nothing without them.
    void RefreshMacrosGroup(heMacroDb* db) override;
    void DeleteMacrosGroup() override;
    void FillTagComboBox() override;
    void ClearAttributeEditor() override;
    // Runs the window-independent start-up steps after the settings: help,
    // catalog, manager, resources and templates. Only windows use the
    // catalog: a batch run goes without it.
    void PrepareManager(bool withHelp, bool withCatalog = true);
    // When start-up found the element catalog missing or damaged, the
    // writer is told once, over parent, which file and what to do.
    void TellCatalogProblem(wxWindow* parent);
    const wxString& GetCatalogProblem() const { return m_catalogProblem; }

    // The batch steps on one project file: open it, then "-r", "-w", "-c" in
    // this order, each only when asked. False when anything failed; the
    // reason is on standard error. The working folder is left as it was.
    // The ledger the run keeps may still be written when it returns: the
    // next run, WaitForLedger and the core's end wait for it.
    bool RunBatch(const wxString& inputFile, bool rebuild, bool wxhtml, bool chm);
    void WaitForLedger();

    // ---- accessors ----
    wxString GetAppDir() const override { return m_appDir; }
    void SetAppDir(const wxString& dir) { m_appDir = dir; }
    heSettings* GetSettings() { return &m_settings; }
    heTagDb* GetTagDb() override { return &m_tagDb; }
    heProjectManager* GetProjectManager() const { return m_projectManager.get(); }
    wxHtmlHelpController* GetHelpController() const { return m_helpController.get(); }
    wxFileSystem* GetFileSystem() const { return m_fileSystem.get(); }
    bool UsingTooltips() const override { return m_settings.m_showToolTips; }

    // ---- the application folder and its resources ----
    wxString GetFullAppPath(const wxString& name) override;
    virtual wxString GetAppResourcesFilename();
    // The resource archive as the file system reaches it, and an entry in it
    // when a name is given ("file:...quillstack.bin#zip:name").
    wxString GetResourceLocation(const wxString& name = wxEmptyString);
    wxString GetTemplateFolder();
    virtual bool LoadBitmapResource(wxBitmap& bitmap, const wxString& name, wxBitmapType type,
                                    bool addToMemoryFS);
    virtual bool LoadImageResource(wxImage& image, const wxString& name, wxBitmapType type,
                                   bool addToMemoryFS);
    bool LoadTextResource(wxString& text, const wxString& name, bool addToMemoryFS) override;
    virtual bool CopyTextResourceToFile(const wxString& name, const wxString& filename);
    bool GetMemoryTextResource(const wxString&, wxString&) { return false; }

    virtual bool LoadConfig();
    virtual bool SaveConfig();

    // Start-up steps: the manager's names and logo; the document types.
    bool AddResources();
    bool AddTemplates();

    // ---- what the help project and the settings ask of the application ----
    bool GetSettingBool(const wxString& key, bool defaultValue) const override;
    void SetDefaultImageType(int type) override;
    void ShowHelp(const wxString& topic, wxWindow*) override { ShowHelp(topic); }
    bool ShowSettingsDialog(const wxString& pageTitle, wxWindow* parent) override
    {
        return m_gui && m_settings.ShowSettingsDialog(pageTitle, parent);
    }

    // ---- what the page editor asks of the application ----
    bool GetWordWrap() const override { return m_settings.m_wordWrap; }
    wxFont GetEditorFont() const override { return m_settings.EditWindowFont(); }
    int GetPreviewSize() const override { return m_settings.m_htmlPreviewSize; }
    bool GetShowAttributeDescription() const override { return m_settings.m_showAttributeDescription; }
    bool GetSearchMatchWholeWord() const override { return m_settings.m_searchMatchWholeWord; }
    bool GetSearchIgnoreCase() const override { return m_settings.m_searchIgnoreCase; }
    void SetSearchMatchWholeWord(bool on) override { m_settings.m_searchMatchWholeWord = on; }
    pmFrame* GetTopFrame() override;
    pmDocument* GetFrameDocument(pmFrame* frame) override;
    void SelectEditorTab() override;
    heAttributeEditorContainer* GetInsertionPanel() override;
    wxDialog* GetFindDialog() override;
    void SetFindDialog(wxDialog* dialog) override;
    std::unique_ptr<heProgress> MakeProgress(const wxString& title) override;

    // ---- help ----
    // An empty topic shows the contents of the application's help book;
    // when the book could not be loaded, a message names where it should be.
    bool ShowHelp(const wxString& topic);
    // The application's help book, quillstack.htb in the application folder.
    wxString GetManualPath();
    // A new help viewer with the application's help book, when it loads.
    void LoadManual();
    void ClearHelpController();
    // A fresh viewer for generated books (the previous one goes); null
    // without a display.
    wxHtmlHelpController* GetInternalHelpViewer() override;
    void CleanUpInternalHelpViewer();

    // Makes the project manager and the file system (start-up step 2), and
    // installs this object's services; also used by tests that drive the
    // steps one by one.
    void CreateManager();
    // Frees what start-up built, saving nothing.
    void Release();

protected:
    wxString m_appDir;
    // What start-up makes; Release frees all but the file system, in the
    // order it names them.
    std::unique_ptr<heProjectManager> m_projectManager;
    std::unique_ptr<wxHtmlHelpController> m_helpController;
    std::unique_ptr<wxHtmlHelpController> m_internalHelpViewer;
    std::unique_ptr<wxFileSystem> m_fileSystem;
    // Printing and print preview of documents; it keeps the page setup.
    std::unique_ptr<wxHtmlEasyPrinting> m_htmlPrinting;
    heSettings m_settings;
    heTagDb m_tagDb;
    wxString m_catalogProblem;
    pmHTMLFolderTemplate* m_helpFilesTemplate;
    pmHTMLFolderTemplate* m_resourcesTemplate;
    bool m_gui;
    bool m_markRunning;
    bool m_installed;
    bool m_manualLoaded;
    heAppServices* m_previousServices;
    heSettingsHost* m_previousHost;
    hePageHost* m_previousPageHost;
    int m_exitCode;
    // The last batch run's ledger being written while the program ends.
    std::future<bool> m_ledgerSaving;
    static heAppCore* sm_current;

    friend heAppCore* heGetAppCore();

private:
    // Loads the recent-file list from its store, or saves it there.
    void UseFileHistoryStore(bool load);
};

class HtmlEditorApp : public wxApp, public heAppCore
{
public:
    HtmlEditorApp() = default;

    bool OnInit() override;
    int OnExit() override;
    // The desktop's requests to open or print a file; this toolkit port
    // has no such hooks, so nothing calls them here.
    virtual void MacOpenFile(const wxString& fileName);
    virtual void MacPrintFile(const wxString&) {}
    // Not the toolkit's argument-less hook: nothing calls this one.
    virtual void MacNewFile(const wxString& fileName);

    wxDECLARE_EVENT_TABLE();
};

// The application object of runs without a display: the command line only.
class heConsoleApp : public wxAppConsole, public heAppCore
{
public:
    heConsoleApp() = default;

    bool OnInit() override;
    int OnExit() override;
};

// The running application's state: the one whose manager is made (a test's
// own core), else the application object's; null when there is none.
// The program defines wxGetApp (main.cpp), so that test mains with their
// own application object can link everything else.
heAppCore* heGetAppCore();

// wxEntryStart for the windows. The program draws nothing with OpenGL, and
// GDK would otherwise load the GL driver as it opens the display (a
// software renderer alone is tens of MB resident): it is turned off for the
// start unless the user set GDK_GL, and the environment is given back so
// that programs started later do not inherit it.
bool heStartWindowToolkit(int& argc, char** argv);

// The process entry: runs the windowed application when a display can be
// opened, else the console one; returns the exit status.
int heRunApplication(int argc, char** argv);

#endif
