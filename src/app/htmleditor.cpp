#include "app/htmleditor.h"

#include "app/hehelpviewer.h"

#include "app/heartprovider.h"
#include "app/hemodule.h"
#include "app/henewprojwizard.h"
#include "app/heprogressdlg.h"
#include "framework/pmprojectlock.h"
#include "generate/hebatch.h"
#include "generate/hegenerate.h"
#include "generate/hegenrun.h"
#include "generate/hekept.h"
#include "generate/heworkers.h"
#include "generate/hehash.h"
#include "help/heids.h"
#include "help/hereport.h"
#include "pages/attributecontainer.h"
#include "pages/findreplace.h"
#include "pages/tagtree.h"
#include "pages/texteditorview.h"
#include "app/hewelcome.h"
#include "app/htmlframe.h"
#include "app/heutf8names.h"

#include "framework/pmapppath.h"
#include "ui/uiutils.h"
#include "ui/uiutils_display.h"
#include "framework/pmmodule.h"
#include "framework/pmrecovery.h"
#include "help/heproject.h"
#include "help/heprojman.h"
#include "utils/checkedcast.h"
#include "utils/prompt.h"
#include "framework/pmroot.h"
#include "workspace/pmcontain.h"
#include "qsbuildconfig.h"

#include <wx/cshelp.h>
#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/html/helpctrl.h>
#include <wx/html/htmprint.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/sysopt.h>
#include <wx/utils.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// How often the recovery copies catch up with the writer's work, in
// milliseconds: well inside the half minute a crash may cost.
const int kRecoveryInterval = 5000;

// One line on standard error, named by the program as command-line tools
// name themselves.
void Report(const wxString& text)
{
    const std::string line = "quillstack: " + std::string(text.utf8_str()) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

// A command line that asks for nothing the program can do: what is wrong,
// and where to read what would work.
void ReportUsageError(const wxString& text)
{
    Report(text);
    std::fputs("Try 'quillstack --help' for more information.\n", stderr);
    std::fflush(stderr);
}

// A message of several lines as one: the lines joined after their sentence
// ends, a name and what is said of it joined by a colon.
wxString OneLine(const wxString& message)
{
    wxString line;
    for (wxString part : wxSplit(message, wxT('\n'), wxT('\0')))
    {
        part.Trim().Trim(false);
        if (part.empty())
            continue;
        if (!line.empty())
            line += wxString(wxT(".!?:")).Contains(line.Last()) ? wxT(" ") : wxT(": ");
        line += part;
    }
    return line;
}

// A batch run has nobody to answer: each message is one line on standard
// error, each question gets the safe answer, with a display as without.
class BatchPrompter : public qsPrompter
{
public:
    BatchPrompter() : m_previous(qsSetPrompter(this)) {}
    ~BatchPrompter() override { qsSetPrompter(m_previous); }
    BatchPrompter(const BatchPrompter&) = delete;
    BatchPrompter& operator=(const BatchPrompter&) = delete;

    int Ask(const wxString& message, const wxString&, long style, wxWindow*) override
    {
        Report(OneLine(message));
        ++m_said;
        return qsDefaultAnswer(style);
    }
    wxString AskFileName(const wxString&, const wxString&, const wxString&, bool,
                         wxWindow*) override
    {
        return wxString();
    }
    wxString AskText(const wxString&, const wxString&, const wxString& defaultValue,
                     wxWindow*) override
    {
        return defaultValue;
    }
    wxArrayString AskFileNames(const wxString&, const wxString&, const wxString&,
                               wxWindow*) override
    {
        return wxArrayString();
    }
    wxColour AskColour(const wxString&, const wxColour&, wxWindow*) override { return wxColour(); }

    int Said() const { return m_said; }

private:
    qsPrompter* m_previous;
    int m_said = 0;
};

void Print(const wxString& text)
{
    std::fputs(text.utf8_str(), stdout);
    std::fflush(stdout);
}

void UseStderrLog()
{
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxLog::DisableTimestamp();
}

// A key of what every output of a batch run depends on besides the files it
// reads: where it was started, the language it speaks and the time zone of the
// times it writes. The book's entry time is the book's alone: the generation
// keys it itself. A rebuild leaves what the run after it finds: it has no key
// of its own.
size_t BatchRunKey(const wxString& inputFile, const wxString& appDir)
{
    size_t h = heHashMore(heHashStart, inputFile);
    h = heHashMore(h, wxGetCwd());
    h = heHashMore(h, appDir);
    for (const wxChar* name : {wxT("LANG"), wxT("LANGUAGE"), wxT("LC_ALL"), wxT("LC_MESSAGES"), wxT("LC_CTYPE"),
                               wxT("TZ"), wxT("QUILLSTACKDIR"), wxT("HOME"), wxT("XDG_CONFIG_HOME"),
                               wxT("XDG_CACHE_HOME")})
    {
        wxString value;
        const bool set = wxGetEnv(name, &value);
        h = heHashMore(h, wxString::Format(wxT("%s %d "), name, set) + value);
    }
    return h;
}

// A run without windows says what went wrong the way Report does, so each
// failure (a page that could not be made, with its reason) is one line that
// names the program.
class heBatchLogFormatter : public wxLogFormatter
{
public:
    wxString Format(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) const override
    {
        if (level == wxLOG_Warning)
            return wxT("quillstack: warning: ") + msg;
        return wxT("quillstack: ") + msg;
    }
};

void UseBatchLog()
{
    UseStderrLog();
    delete wxLog::GetActiveTarget()->SetFormatter(new heBatchLogFormatter);
}

// What a batch run says of a step's findings: a line of the log each, as
// it comes.
void BatchSay(const heReportItem& item)
{
    heReportSay(item);
}

// Boolean fields of the settings record by key, for the help project's
// questions.
struct BoolSetting
{
    const wxChar* key;
    bool heSettings::*field;
};

const BoolSetting kBoolSettings[] = {
    {wxT("Search/IgnoreCase"), &heSettings::m_searchIgnoreCase},
    {wxT("Search/TitlesOnly"), &heSettings::m_searchTitlesOnly},
    {wxT("Search/UnderSelection"), &heSettings::m_searchUnderSelection},
    {wxT("Search/ShowList"), &heSettings::m_searchShowList},
    {wxT("Search/MatchWholeWord"), &heSettings::m_searchMatchWholeWord},
    {wxT("Misc/ShowToolTips"), &heSettings::m_showToolTips},
    {wxT("Misc/LoadLastDocument"), &heSettings::m_loadLastDocument},
    {wxT("Misc/ShowWelcomeDialog"), &heSettings::m_showWelcomeDialog},
    {wxT("Misc/ShowFancyTitles"), &heSettings::m_showFancyTitles},
    {wxT("Misc/ViewAfterGenerating"), &heSettings::m_viewAfterGenerating},
    {wxT("Misc/UsePageTemplate"), &heSettings::m_usePageTemplate},
    {wxT("Misc/MultipleProjectsOpen"), &heSettings::m_multipleProjectsOpen},
    {wxT("Misc/WordWrap"), &heSettings::m_wordWrap},
    {wxT("Misc/SaveAsXML"), &heSettings::m_saveAsXML},
    {wxT("Misc/ShowDocumentCreationDialog"), &heSettings::m_showDocumentCreationDialog},
};

// Puts the process back in the folder it was in when a step ends, whatever
// the step did with it.
class KeepWorkingFolder
{
public:
    KeepWorkingFolder() : m_folder(wxGetCwd()) {}
    ~KeepWorkingFolder() { Restore(); }
    void Restore()
    {
        if (!m_folder.empty() && wxGetCwd() != m_folder)
            wxSetWorkingDirectory(m_folder);
    }

private:
    wxString m_folder;
};
} // namespace

namespace
{
// The switches, in the order --help lists them.
struct Switch
{
    wxChar shortName;
    const wxChar* longName;
    const char* description;
    const wxChar* argument = nullptr;   // the name of its argument, when it takes one
};

const Switch kSwitches[] = {
    {wxT('r'), wxT("rebuild"), "rebuild the HTML file of every page"},
    {wxT('w'), wxT("wxhtml"), "generate the wxHTML help book (.htb)"},
    {wxT('c'), wxT("chm"), "generate the MS HTML Help project files (.hhp, .hhc, .hhk)"},
    {wxT('j'), wxT("jobs"), "make N pages at once (0: as many as the machine has cores)", wxT("N")},
    {wxT('h'), wxT("help"), "display this help and exit"},
    {wxT('v'), wxT("version"), "output version information and exit"},
};

// Sets what the switch asks for; true when it ends the parse (help, version).
bool Apply(wxChar name, heCommandLine& line)
{
    switch (name)
    {
        case wxT('h'):
            line.outcome = heCommandLine::Help;
            return true;
        case wxT('v'):
            line.outcome = heCommandLine::Version;
            return true;
        case wxT('r'):
            line.rebuild = true;
            break;
        case wxT('w'):
            line.wxhtml = true;
            break;
        case wxT('c'):
            line.chm = true;
            break;
        default:
            break;
    }
    return false;
}

heCommandLine Failed(const wxString& error)
{
    heCommandLine line;
    line.outcome = heCommandLine::Error;
    line.error = error;
    return line;
}

// The argument of a switch that takes one; false when it is no fit.
bool ApplyArgument(const Switch& s, const wxString& value, heCommandLine& line)
{
    if (s.shortName != wxT('j'))
        return false;
    unsigned long jobs = 0;
    const bool digits = !value.empty() && value.find_first_not_of(wxT("0123456789")) == wxString::npos;
    if (!digits || !value.ToULong(&jobs) || jobs > 4096)
        return false;
    line.jobs = int(jobs);
    return true;
}

heCommandLine BadArgument(const Switch& s, const wxString& value)
{
    return Failed(wxString::Format(wxT("invalid argument '%s' for '--%s'"), value, s.longName));
}
} // namespace

wxString heGetVersion()
{
    return wxT(QS_VERSION);
}

wxString heVersionText()
{
    return wxT("quillstack ") + heGetVersion() + wxT("\nCopyright (C) Corvantic Software\n");
}

wxString heUsageText()
{
    wxString text = wxT("Usage: quillstack [OPTION]... [PROJECT]\n"
                        "Write HTML help. With a project file (.qsx) and -r, -w or -c, work on it\n"
                        "without a window, in the order of the list below; with a project file\n"
                        "alone, or with nothing, open the main window.\n\n");
    for (const Switch& s : kSwitches)
    {
        const wxString name = s.argument ? wxString::Format(wxT("%s=%s"), s.longName, s.argument)
                                         : wxString(s.longName);
        text += wxString::Format(wxT("  -%c, --%-10s %s\n"), s.shortName, name,
                                 wxString::FromUTF8(s.description));
    }
    text += wxT("\nGenerated files are written beside the project file. The window needs a\n"
                "display; the switches do not.\n\n"
                "Exit status:\n"
                " 0  if everything asked for was done,\n"
                " 1  if the project could not be opened or a step failed,\n"
                " 2  if the command line asks for nothing the program can do.\n");
    return text;
}

heCommandLine heParseCommandLine(int argc, wxChar** argv, const wxString& cwd)
{
    heCommandLine result;
    wxArrayString files;
    bool switchesEnd = false;
    for (int i = 1; i < argc; ++i)
    {
        const wxString arg = argv[i];
        if (switchesEnd || arg.length() < 2 || arg[0] != wxT('-'))
        {
            files.Add(arg);
            continue;
        }
        if (arg == wxT("--"))
        {
            switchesEnd = true;
            continue;
        }
        if (arg[1] != wxT('-'))
        {
            for (size_t k = 1; k < arg.length(); ++k)
            {
                const Switch* found = nullptr;
                for (const Switch& s : kSwitches)
                    if (s.shortName == arg[k])
                        found = &s;
                if (!found)
                    return Failed(wxString::Format(wxT("invalid option -- '%s'"),
                                                   wxString(arg[k])));
                if (found->argument)
                {
                    // The rest of the group, or else the next argument.
                    wxString value = arg.Mid(k + 1);
                    if (value.empty())
                    {
                        if (i + 1 >= argc)
                            return Failed(wxString::Format(wxT("option requires an argument -- '%s'"),
                                                           wxString(arg[k])));
                        value = argv[++i];
                    }
                    if (!ApplyArgument(*found, value, result))
                        return BadArgument(*found, value);
                    break;
                }
                if (Apply(found->shortName, result))
                    return result;
            }
            continue;
        }
        // A long switch, or the start of one's name when only one has it.
        const wxString name = arg.Mid(2).BeforeFirst(wxT('='));
        std::vector<const Switch*> found;
        for (const Switch& s : kSwitches)
        {
            const wxString longName = s.longName;
            if (longName == name)
            {
                found.assign(1, &s);
                break;
            }
            if (longName.StartsWith(name))
                found.push_back(&s);
        }
        if (found.empty())
            return Failed(wxString::Format(wxT("unrecognized option '%s'"), arg));
        if (found.size() > 1)
        {
            wxString names;
            for (const Switch* s : found)
                names += wxString::Format(wxT(" '--%s'"), s->longName);
            return Failed(wxString::Format(wxT("option '%s' is ambiguous; possibilities:%s"), arg,
                                           names));
        }
        if (found[0]->argument)
        {
            wxString value;
            if (arg.Contains(wxT("=")))
                value = arg.AfterFirst(wxT('='));
            else if (i + 1 < argc)
                value = argv[++i];
            else
                return Failed(wxString::Format(wxT("option '--%s' requires an argument"), found[0]->longName));
            if (!ApplyArgument(*found[0], value, result))
                return BadArgument(*found[0], value);
            continue;
        }
        if (arg.Contains(wxT("=")))
            return Failed(wxString::Format(wxT("option '--%s' doesn't allow an argument"),
                                           found[0]->longName));
        if (Apply(found[0]->shortName, result))
            return result;
    }
    if (files.size() > 1)
        return Failed(wxString::Format(wxT("extra operand '%s'"), files[1]));
    if (files.empty() && (result.rebuild || result.wxhtml || result.chm))
        return Failed(wxT("-r, -w and -c need a project file"));
    if (!files.empty())
    {
        wxFileName name(files[0], wxPATH_NATIVE);
        name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE |
                           wxPATH_NORM_LONG,
                       cwd);
        result.inputFile = name.GetFullPath();
    }
    return result;
}

bool heCommandLineMayOpenWindow(int argc, char** argv)
{
    // Only the switches decide, and they are ASCII; every other word stands
    // for a file name of its own, whatever its bytes, so nothing is
    // converted before the toolkit sets up its conversions.
    std::vector<std::wstring> words;
    for (int i = 0; i < argc; ++i)
    {
        const char* arg = argv[i];
        bool ascii = true;
        for (const char* c = arg; *c; ++c)
            ascii = ascii && static_cast<unsigned char>(*c) < 0x80;
        words.push_back(ascii ? wxString::FromAscii(arg).ToStdWstring() : std::wstring(L"file"));
    }
    std::vector<wxChar*> pointers;
    for (std::wstring& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    const heCommandLine line = heParseCommandLine(argc, pointers.data(), wxT("/"));
    switch (line.outcome)
    {
        case heCommandLine::Help:
        case heCommandLine::Version:
            return false;
        case heCommandLine::Run:
            return !line.IsBatch();
        case heCommandLine::Error:
            break;
    }
    return true;
}

// ---- heAppCore ----

heAppCore::heAppCore()
    : m_helpFilesTemplate(nullptr),
      m_resourcesTemplate(nullptr),
      m_gui(false),
      m_markRunning(true),
      m_installed(false),
      m_manualLoaded(false),
      m_previousServices(nullptr),
      m_previousHost(nullptr),
      m_previousPageHost(nullptr),
      m_exitCode(ExitOk)
{
}

heAppCore::~heAppCore()
{
    Release();
    WaitForLedger();
}

void heAppCore::CreateManager()
{
    if (!m_installed)
    {
        m_previousServices = heSetAppServices(this);
        m_previousHost = heSetSettingsHost(this);
        m_previousPageHost = heSetPageHost(this);
        m_installed = true;
        sm_current = this;
    }
    if (!m_projectManager)
        m_projectManager = std::make_unique<heProjectManager>();
    if (!m_fileSystem)
        m_fileSystem = std::make_unique<wxFileSystem>();
}

void heAppCore::Release()
{
    if (m_projectManager)
    {
        // Open projects lose their objects, never their files: nothing is
        // saved here.
        m_projectManager->SetHTMLPrinting(nullptr);
        m_projectManager.reset();
        pmModule::CleanUpModules();
    }
    m_htmlPrinting.reset();
    m_helpFilesTemplate = nullptr;
    m_resourcesTemplate = nullptr;
    ClearHelpController();
    CleanUpInternalHelpViewer();
    if (m_installed)
    {
        if (&heGetAppServices() == this)
            heSetAppServices(m_previousServices);
        if (&heGetSettingsHost() == this)
            heSetSettingsHost(m_previousHost);
        if (&heGetPageHost() == this)
            heSetPageHost(m_previousPageHost);
        m_installed = false;
        if (sm_current == this)
            sm_current = nullptr;
    }
}

bool heAppCore::DoInit(int argc, wxChar** argv, bool gui)
{
    m_gui = gui;
    m_exitCode = ExitOk;
    // The help project's members that generate hand the work on to it.
    heInstallGeneration();

    wxSystemOptions::SetOption(wxT("mac.listctrl.always_use_generic"), 1);
    wxSystemOptions::SetOption(wxT("msw.remap"), 0);
    wxSystemOptions::SetOption(wxT("msw.notebook.themed-background"), 0);
    wxSystemOptions::SetOption(wxT("msw.window.no-clip-children"), 1);
    wxSystemOptions::SetOption(wxT("osx.toolbar.expanded"), 1);
    wxSystemOptions::SetOption(wxT("filesys.no-mimetypesmanager"), 1);

    CreateManager();
    wxLog::DisableTimestamp();

    const wxString cwd = wxGetCwd();
    heCommandLine commandLine = heParseCommandLine(argc, argv, cwd);
    switch (commandLine.outcome)
    {
        case heCommandLine::Error:
            ReportUsageError(commandLine.error);
            m_exitCode = ExitUsage;
            Release();
            return false;
        case heCommandLine::Help:
            Print(heUsageText());
            m_exitCode = ExitOk;
            Release();
            return false;
        case heCommandLine::Version:
            Print(heVersionText());
            m_exitCode = ExitOk;
            Release();
            return false;
        case heCommandLine::Run:
            break;
    }
    if (!m_gui && !commandLine.IsBatch())
    {
        ReportUsageError(wxT("cannot open a display; without one, only -r, -w or -c with a "
                             "project file can run"));
        m_exitCode = ExitUsage;
        Release();
        return false;
    }
    const bool batch = commandLine.IsBatch();
    const bool windows = m_gui && !batch;
    // Messages of a run that shows no window have nowhere else to go.
    if (!windows)
        UseBatchLog();
    if (m_gui)
        wxHelpProvider::Set(new wxSimpleHelpProvider);
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    wxImage::AddHandler(new wxGIFHandler);
    wxImage::AddHandler(new wxXPMHandler);
    if (m_gui)
        wxArtProvider::Push(new heArtProvider);
    wxFileSystem::AddHandler(new wxArchiveFSHandler);

    const wxString programPath = argc > 0 ? wxString(argv[0]) : wxString();
    m_appDir = pmFindResourceFolder(pmFindProgramFolder(wxT("QUILLSTACKDIR"), programPath, cwd));

    // Only a run that goes on to the event loop reaches the exit steps that
    // clear the running marker again; every other run leaves the store alone.
    m_markRunning = windows;
    const wxString notMoved = heMoveOldSettings();
    if (!notMoved.empty())
        wxLogWarning(wxT("%s"), notMoved);
    m_settings.Init();
    LoadConfig();
    // The command line's number of workers for this run only; the setting's otherwise.
    heSetGenerationJobs(unsigned(commandLine.jobs >= 0 ? commandLine.jobs : std::max(0, m_settings.m_generationJobs)));
    PrepareManager(windows, windows);

    if (batch)
    {
        m_projectManager->SetKeepRecentFiles(false);
        // Rebuilding and generating write outputs, never the project's own
        // files: a window that edits the project does not stop a build.
        m_projectManager->SetOpenReadOnly(true);
        m_exitCode = RunBatch(commandLine.inputFile, commandLine.rebuild, commandLine.wxhtml,
                              commandLine.chm)
                         ? ExitOk
                         : ExitFailed;
        wxLog::FlushActive();
        Release();
        // Written while the rest was let go.
        WaitForLedger();
        return false;
    }
    return StartWindows(commandLine.inputFile);
}

void heAppCore::PrepareManager(bool withHelp, bool withCatalog)
{
    if (withHelp && !m_helpController)
        LoadManual();
    // The user's copy of the catalog comes first; start-up goes on with an
    // empty catalog when no file can be used, and the windows say so.
    if (withCatalog)
        m_catalogProblem = heLoadAppTagDb(m_tagDb, m_appDir);
    if (m_gui)
        m_projectManager->SetDocumentTitleColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    m_projectManager->SetTitleStyle(20);
    // The module takes New, Open and the recent files of every frame (New
    // starts the wizard). Storing its class information links it in, so the
    // manager finds it among the modules; a bare mention is optimised away,
    // and then New made a bare project instead.
    static const wxClassInfo* volatile moduleClass = nullptr;
    moduleClass = wxCLASSINFO(heModule);
    (void)moduleClass;
    m_projectManager->Initialize(wxEmptyString);
    m_projectManager->SetIOMethod(m_settings.m_saveAsXML ? 1 : 2);
    m_projectManager->SetMultiDocumentMode(m_settings.m_showDocumentsInTabs);
    AddResources();
    AddTemplates();
}

HtmlEditorFrame* heAppCore::CreateMainFrame()
{
    wxRect rect = m_settings.m_frameRect;
    UIDisplayUtilities::FixWindowRectForAvailableDisplays(rect);
    // With no remembered place the window manager would put the frame where
    // it likes, under openbox low enough to hide the status bar: keep it
    // within the first display's free area and centred there.
    if (rect.GetPosition() == wxDefaultPosition && rect.width > 0 && rect.height > 0 &&
        wxDisplay::GetCount() > 0)
    {
        const wxRect area = wxDisplay(0u).GetClientArea();
        rect.width = std::min(rect.width, area.width);
        rect.height = std::min(rect.height, area.height);
        rect.x = area.x + (area.width - rect.width) / 2;
        rect.y = area.y + (area.height - rect.height) / 2;
    }
    HtmlEditorFrame* frame = new HtmlEditorFrame(nullptr, wxID_ANY, m_settings.GetAppName(),
                                                 rect.GetPosition(), rect.GetSize(),
                                                 wxDEFAULT_FRAME_STYLE);
    frame->GetFrameEventHandler().SetMainFrame(true);
    if (wxApp* app = dynamic_cast<wxApp*>(wxAppConsole::GetInstance()))
        app->SetTopWindow(frame);
    CreateWindows(frame);
    // Documents print and preview through the toolkit's HTML printing, which
    // keeps the page setup between prints.
    if (!m_htmlPrinting)
        m_htmlPrinting = std::make_unique<wxHtmlEasyPrinting>(_("Printing"), frame);
    m_projectManager->SetHTMLPrinting(m_htmlPrinting.get());
    if (m_settings.m_frameStatus == 2)
        frame->Iconize();
    else if (m_settings.m_frameStatus == 3)
        frame->Maximize();
    return frame;
}

bool heAppCore::CreateWindows(HtmlEditorFrame* frame)
{
    return frame->CreateMainFrameWindows();
}

HtmlEditorFrame* heAppCore::GetMainFrame() const
{
    wxApp* app = dynamic_cast<wxApp*>(wxAppConsole::GetInstance());
    return app ? pmCheckedCast<HtmlEditorFrame>(app->GetTopWindow()) : nullptr;
}

pmFrame* heAppCore::GetTopFrame()
{
    return GetMainFrame();
}

pmDocument* heAppCore::GetFrameDocument(pmFrame* frame)
{
    HtmlEditorFrame* editorFrame = pmCheckedCast<HtmlEditorFrame>(frame);
    return editorFrame ? editorFrame->GetFrameDocument() : nullptr;
}

heAttributeEditorContainer* heAppCore::GetInsertionPanel()
{
    HtmlEditorFrame* frame = GetMainFrame();
    return frame ? frame->GetAttributeContainerWindow() : nullptr;
}

void heAppCore::SelectEditorTab()
{
    HtmlEditorFrame* frame = GetMainFrame();
    // Changing the tab focuses its page, which activates the main window:
    // only done when the page is not already in sight.
    wxNotebook* notebook = frame ? frame->GetContentNotebook() : nullptr;
    if (notebook && notebook->GetSelection() != 0)
        notebook->ChangeSelection(0);
}

wxDialog* heAppCore::GetFindDialog()
{
    HtmlEditorFrame* frame = GetMainFrame();
    return frame ? frame->GetFindReplaceDialog() : nullptr;
}

void heAppCore::SetFindDialog(wxDialog* dialog)
{
    if (HtmlEditorFrame* frame = GetMainFrame())
        frame->SetFindReplaceDialog(dialog);
}

std::unique_ptr<heProgress> heAppCore::MakeProgress(const wxString& title)
{
    HtmlEditorFrame* frame = GetMainFrame();
    if (!frame)
        return nullptr;
    return std::unique_ptr<heProgress>(new heProgressDialog(frame, title));
}

pmFrame* heAppCore::CreateAppFrame(wxRect* rect)
{
    if (!m_gui)
        return nullptr;
    HtmlEditorFrame* frame =
        new HtmlEditorFrame(nullptr, wxID_ANY, _("Undocked Frame"),
                            rect ? rect->GetPosition() : wxDefaultPosition,
                            rect ? rect->GetSize() : wxDefaultSize, wxDEFAULT_FRAME_STYLE);
    frame->SetMultiDocumentContainerWindow(new pmMultiDocumentContainerWindow(
        false, frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN));
    return frame;
}

pmView* heAppCore::CreatePageView()
{
    return m_gui ? new heTextEditorView : nullptr;
}

bool heAppCore::DoFindReplace(heProject*, bool replace)
{
    return m_gui && heFindReplaceDialog::Open(replace);
}

void heAppCore::ForgetFindDocument(pmDocument* doc)
{
    heFindReplaceDialog::ForgetDocument(doc);
}

void heAppCore::RefreshMacrosGroup(heMacroDb* db)
{
    HtmlEditorFrame* frame = GetMainFrame();
    heTagTreeCtrl* tree = frame ? frame->GetTagTreeWindow() : nullptr;
    if (tree && db)
        tree->RefreshMacrosGroup(*db);
}

void heAppCore::DeleteMacrosGroup()
{
    HtmlEditorFrame* frame = GetMainFrame();
    if (heTagTreeCtrl* tree = frame ? frame->GetTagTreeWindow() : nullptr)
        tree->DeleteMacrosGroup();
}

void heAppCore::FillTagComboBox()
{
    HtmlEditorFrame* frame = GetMainFrame();
    if (heAttributeEditorContainer* panel = frame ? frame->GetAttributeContainerWindow() : nullptr)
        panel->FillTagComboBox();
}

void heAppCore::ClearAttributeEditor()
{
    HtmlEditorFrame* frame = GetMainFrame();
    if (heAttributeEditorContainer* panel = frame ? frame->GetAttributeContainerWindow() : nullptr)
        panel->ClearEditor();
}

void heAppCore::UseFileHistoryStore(bool load)
{
    std::unique_ptr<wxFileConfig> config = heOpenSettingsStore();
    config->SetPath(wxT("FileHistory/"));
    // The toolkit's own keys ("file1" …), with paths into the application
    // folder kept relative as every other setting keeps them.
    wxFileHistory& history = m_projectManager->GetFileHistory();
    if (load)
    {
        // Through a store in memory only: adding files one by one would tell
        // the desktop's recent-files list of each again.
        wxFileConfig resolved(wxEmptyString, wxEmptyString, wxEmptyString, wxEmptyString, 0);
        wxString file;
        const size_t most = static_cast<size_t>(history.GetMaxFiles());
        for (size_t i = 1; i <= most &&
                           config->Read(wxString::Format(wxT("file%zu"), i), &file) && !file.empty();
             ++i)
            resolved.Write(wxString::Format(wxT("file%zu"), i), heLoadAppPath(file));
        history.Load(resolved);
    }
    else
    {
        for (size_t i = 0; i < static_cast<size_t>(history.GetMaxFiles()); ++i)
            config->Write(wxString::Format(wxT("file%zu"), i + 1),
                          i < history.GetCount() ? heStoreAppPath(history.GetHistoryFile(i))
                                                 : wxString());
    }
}

bool heAppCore::StartWindows(const wxString& inputFile)
{
    HtmlEditorFrame* frame = CreateMainFrame();
    UseFileHistoryStore(true);
    m_projectManager->InitializeRoot();
    m_projectManager->DisplayDocument(m_projectManager->GetRootNode(), true, nullptr);

    frame->SendSizeEvent(0);
    // On the screen before the welcome dialog, which must come above it.
    UIUtilities::ShowOnScreen(frame);
    frame->Update();
    TellCatalogProblem(frame);

    // While windows run, unsaved work is kept in recovery copies, brought
    // up to date every few seconds, and a copy an ended run left is offered
    // when its project opens.
    pmRecoveryKeeper& recovery = m_projectManager->GetRecovery();
    recovery.SetFolder(pmDefaultRecoveryFolder());
    recovery.Start(kRecoveryInterval);
    m_projectManager->SetOfferRecovery(true);

    if (!inputFile.empty())
        m_projectManager->Open(inputFile, true);
    // A run that did not end may have left work of projects not asked for.
    bool recovered = false;
    if (!m_settings.m_lastRunEnded)
        recovered = m_projectManager->OfferLeftRecoveryCopies(!m_settings.m_multipleProjectsOpen);
    if (!inputFile.empty() || recovered)
        return true;
    if (m_settings.m_showWelcomeDialog)
    {
        heWelcomeDialog dialog(frame, wxID_ANY,
                               wxString(_("Welcome to ")) + m_settings.GetShortAppName());
        DoWelcomeChoice(dialog.ShowModal());
    }
    else if (m_settings.m_loadLastDocument)
        m_projectManager->LoadProjects();
    return true;
}

void heAppCore::TellCatalogProblem(wxWindow* parent)
{
    if (m_catalogProblem.empty())
        return;
    const wxString message = m_catalogProblem;
    m_catalogProblem.clear();
    qsAsk(message, m_settings.GetAppName(), wxOK | wxICON_EXCLAMATION, parent);
}

void heAppCore::DoWelcomeChoice(int choice)
{
    switch (choice)
    {
        case heID_WELCOME_OPEN:
            m_projectManager->Open(!m_settings.m_multipleProjectsOpen);
            break;
        case heID_WELCOME_OPEN_LAST:
            if (!m_settings.m_multipleProjectsOpen || !m_projectManager->LoadProjects())
                m_projectManager->LoadLastProject();
            break;
        case heID_WELCOME_NEW:
            NewProject(GetMainFrame());
            break;
        case heID_WELCOME_SAMPLE:
            OpenSampleProject();
            break;
        default:
            break;
    }
}

pmProject* heAppCore::OpenSampleProject()
{
    wxFileName sample(GetFullAppPath(wxT("Samples/Taletracks")), wxEmptyString);
    sample.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    const wxString documents = heGetDocumentsFolder();
    wxString error;
    const wxString copy = heCopySampleFolder(sample.GetPath(), documents, error);
    if (copy.empty())
    {
        qsAsk(wxString::Format(_("Sorry, the sample project could not be copied into %s: %s."),
                               documents, error),
              m_settings.GetAppName(), wxOK | wxICON_EXCLAMATION, GetMainFrame());
        return nullptr;
    }
    pmProject* project = m_projectManager->Open(copy + wxT("/taletracks.qsx"), true);
    HtmlEditorFrame* frame = GetMainFrame();
    if (project && frame && frame->GetStatusBar())
        frame->SetStatusText(wxString::Format(_("The sample project was copied to %s."), copy));
    return project;
}

bool heAppCore::NewProject(wxWindow* parent, bool importHHP)
{
    if (!m_projectManager || !m_gui)
        return false;
    heProject* project = new heProject(false);
    bool made = false;
    {
        heNewProjectWizard wizard(parent, project);
        if (importHHP)
            wizard.ChooseImportHHP();
        made = wizard.Run(nullptr);
    }
    if (!made)
    {
        // Never registered, or taken back out by the wizard.
        project->ClearAddList();
        delete project;
    }
    return made;
}

bool heAppCore::RunBatch(const wxString& inputFile, bool rebuild, bool wxhtml, bool chm)
{
    WaitForLedger();
    KeepWorkingFolder keep;
    if (!m_projectManager)
        return false;
    // Every step writes beside the project file: in a folder that cannot be
    // written each would fail in turn, after a question nobody can answer.
    const wxString folder = wxPathOnly(inputFile);
    if (wxFileExists(inputFile) && access(folder.fn_str(), W_OK) != 0)
    {
        const int why = errno;
        Report(wxString::Format(wxT("cannot write to the project folder %s: %s"), folder,
                                wxSysErrorMsgStr(why)));
        return false;
    }

    // A run of the book alone whose ledger vouches for what it would make
    // says again what its steps said, without loading the project; one that
    // finds only a few pages' files changed remakes just those. Another
    // instance that holds the project would be told of. What another user
    // could have put in the cache is never read: without a cache folder of
    // this user's own, everything is made afresh and nothing kept.
    wxString cacheProblem;
    const bool useCache = heCheckGenerationCache(cacheProblem);
    if (!cacheProblem.empty())
        heReportWarning(wxEmptyString, 0, cacheProblem);
    heBatchRequest request;
    request.projectFile = inputFile;
    request.rebuild = rebuild;
    request.wxhtml = wxhtml;
    request.chm = chm;
    request.useCache = useCache;
    request.runKey = BatchRunKey(inputFile, m_appDir);
    request.extraInputs = {heGetSettingsFilePath()};
    request.say = &BatchSay;
    request.processEnds = true;
    const bool free = pmProjectLock::Probe(inputFile) == pmLOCK_FREE;
    if (free && heQuickBatch(request, &m_ledgerSaving))
    {
        wxLog::FlushActive();
        return true;
    }

    BatchPrompter prompter;
    heProject* project = nullptr;
    {
        pmProject* opened = m_projectManager->Open(inputFile, true);
        keep.Restore();
        project = pmCheckedCast<heProject>(opened);
    }
    if (!project)
    {
        // Said once: the opening may have told why already.
        if (prompter.Said() == 0)
            Report(wxString::Format(wxT("could not open the project %s"), inputFile));
        return false;
    }

    bool ok = true;
    heGenerationRun run(*project, heFORMAT_WXHTML);
    run.SetSink(&BatchSay);
    heBatchBegin(run, request);
    // The pages are still made, with the macro header the folder holds, but a
    // script must learn that the macros it keeps could not be read.
    if (project->GetMacroDb().GetLoadFailed())
    {
        Report(wxString::Format(wxT("the macro file %s could not be read completely"),
                                project->GetMacroFilename()));
        ok = false;
    }
    if (rebuild)
    {
        // The book generated next takes the outputs made here from memory.
        run.Kept()->collectBookOutputs = wxhtml;
        bool done = heRebuildPages(run);
        keep.Restore();
        if (!done)
        {
            Report(wxT("rebuilding the HTML files failed"));
            ok = false;
        }
        else
        {
            // The generation after it need not look at every page again.
            run.Kept()->pagesJustMadeFormat = heFORMAT_WXHTML;
        }
    }
    // Generation brings the pages up to date itself.
    if (wxhtml)
    {
        bool done = heGenerate(run);
        keep.Restore();
        if (!done)
        {
            Report(wxT("generating the wxHTML help book failed"));
            ok = false;
        }
    }
    if (chm)
    {
        run.SetFormat(heFORMAT_MSHTML);
        bool done = heGenerate(run);
        keep.Restore();
        if (!done)
        {
            Report(wxT("generating the MS HTML Help files failed"));
            ok = false;
        }
    }
    wxLog::FlushActive();
    m_ledgerSaving = heBatchEnd(run, request, ok && free);
    return ok;
}

void heAppCore::WaitForLedger()
{
    if (m_ledgerSaving.valid())
        m_ledgerSaving.wait();
}

int heAppCore::DoExit()
{
    if (m_projectManager)
    {
        m_projectManager->DeleteTemporaryFiles();
        SaveConfig();
        UseFileHistoryStore(false);
    }
    Release();
    return 0;
}

bool heAppCore::LoadConfig()
{
    return m_settings.LoadConfig(m_markRunning);
}

bool heAppCore::SaveConfig()
{
    return m_settings.SaveConfig();
}

bool heAppCore::GetSettingBool(const wxString& key, bool defaultValue) const
{
    for (const BoolSetting& setting : kBoolSettings)
        if (key == setting.key)
            return m_settings.*setting.field;
    return defaultValue;
}

// ---- the application objects ----

wxBEGIN_EVENT_TABLE(HtmlEditorApp, wxApp)
wxEND_EVENT_TABLE()

bool HtmlEditorApp::OnInit()
{
    return DoInit(argc, argv, true);
}

int HtmlEditorApp::OnExit()
{
    DoExit();
    return wxApp::OnExit();
}

void HtmlEditorApp::MacOpenFile(const wxString& fileName)
{
    if (m_projectManager)
        m_projectManager->Open(fileName, true);
}

void HtmlEditorApp::MacNewFile(const wxString&)
{
    NewProject(GetTopWindow());
}

bool heConsoleApp::OnInit()
{
    return DoInit(argc, argv, false);
}

int heConsoleApp::OnExit()
{
    DoExit();
    return wxAppConsole::OnExit();
}

heAppCore* heAppCore::sm_current = nullptr;

heAppCore* heGetAppCore()
{
    if (heAppCore::sm_current)
        return heAppCore::sm_current;
    return dynamic_cast<heAppCore*>(wxAppConsole::GetInstance());
}

namespace
{
// Not the toolkit's wxCreateApp: programs that link this library with an
// application object of their own (the GUI tests) define that one.
wxAppConsole* heCreateApp()
{
    wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "your program");
    return new HtmlEditorApp;
}


wxAppConsole* CreateConsoleApp()
{
    wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "your program");
    return new heConsoleApp;
}

bool DisplayNamed()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}
} // namespace

bool heStartWindowToolkit(int& argc, char** argv)
{
    const bool quietGL = std::getenv("GDK_GL") == nullptr;
    if (quietGL)
        setenv("GDK_GL", "disable", 0);
    const bool started = wxEntryStart(argc, argv);
    if (quietGL)
        unsetenv("GDK_GL");
    return started;
}

int heRunApplication(int argc, char** argv)
{
    heUseUtf8Names();
    bool started = false;
    // Opening a display costs a batch run more than its start otherwise does,
    // and a run that shows nothing has no use for one.
    if (DisplayNamed() && heCommandLineMayOpenWindow(argc, argv))
    {
        // A display that cannot be opened is not an error: the command line
        // runs without one.
        wxLogNull quiet;
        wxApp::SetInitializerFunction(heCreateApp);
        started = heStartWindowToolkit(argc, argv);
    }
    if (!started)
    {
        wxApp::SetInitializerFunction(CreateConsoleApp);
        started = wxEntryStart(argc, argv);
    }
    if (!started)
    {
        std::fprintf(stderr, "quillstack: the toolkit could not be started\n");
        return heAppCore::ExitFailed;
    }

    int status;
    wxAppConsole* app = wxAppConsole::GetInstance();
    if (app->CallOnInit())
    {
        status = app->OnRun();
        app->OnExit();
    }
    else
    {
        heAppCore* core = heGetAppCore();
        status = core ? core->GetExitCode() : heAppCore::ExitFailed;
    }
    wxEntryCleanup();
    return status;
}
