#include "framework/pmprojman.h"

#include "framework/pmcommandids.h"
#include "framework/pmdoctemplate.h"
#include "framework/pmencoding.h"
#include "framework/pmlistof.h"
#include "framework/pmmodule.h"
#include "framework/pmproject.h"
#include "framework/pmrecovery.h"
#include "framework/pmroot.h"
#include "framework/pmsafesave.h"
#include "framework/pmsearchdata.h"
#include "utils/busy.h"
#include "utils/launcher.h"
#include "utils/prompt.h"
#include "utils/promptwords.h"
#include "workspace/pmcontain.h"
#include "workspace/pmframe.h"
#include "workspace/pmtreectrl.h"
#include "utils/checkedcast.h"

#include <wx/app.h>
#include <wx/aui/framemanager.h>
#include <wx/cmdline.h>
#include <wx/confbase.h>
#include <wx/filename.h>
#include <wx/settings.h>
#include <wx/utils.h>

wxIMPLEMENT_DYNAMIC_CLASS(pmProjectManager, wxObject);

pmProjectManager* pmProjectManager::sm_projectManager = nullptr;
int pmProjectManager::sm_processEventStyle = 2;

pmProjectManager* pmGetProjectManager()
{
    return pmProjectManager::sm_projectManager;
}

pmProjectManager::pmProjectManager()
    : m_rootNode(nullptr),
      m_projectNameCounter(1),
      m_previewSize(128, 128),
      m_rootView(nullptr),
      m_imageList(16, 16),
      m_searchPosition(nullptr),
      m_treeClipboard(nullptr),
      m_clipboardProject(nullptr),
      m_docSplitter(nullptr),
      m_topSplitter(nullptr),
      m_treeCtrl(nullptr),
      m_listCtrl(nullptr),
      m_workspace(nullptr),
      m_outputWindow(nullptr),
      m_htmlPrinting(nullptr),
      m_fileHistory(9, 5051),
      m_separateDataFolder(false),
      m_multiDocumentMode(true),
      m_mainWindowRect(-1, -1, -1, -1),
      m_defaultMainWindowRect(-1, -1, -1, -1),
      m_mainWindowStatus(0),
      m_workspaceSplitterSize(200),
      m_topSplitterSize(300),
      m_config(nullptr),
      m_ownsConfig(true),
      m_titleColour(140, 172, 179),
      m_createClientAreaNotebook(false),
      m_ioMethod(1),
      m_pasteInDrag(false),
      m_uiTheme(nullptr),
      m_titleStyle(27),
      m_dockingAllowed(true),
      m_autoSetFrameTitle(true),
      m_exportFlags(0)
{
    // Registered before the root node is made, so that CreateRootNode may
    // already use pmGetProjectManager().
    sm_projectManager = this;
    m_recovery = new pmRecoveryKeeper;
    m_rootNode = CreateRootNode();
}

pmProjectManager::~pmProjectManager()
{
    // Projects still open lose their objects with the manager, never their
    // files; their roots must go before the root node that links them.
    while (wxList::compatibility_iterator node = m_projects.GetFirst())
    {
        pmProject* project = static_cast<pmProject*>(node->GetData());
        m_projects.Erase(node);
        delete project;
    }
    ClearSearchResults();
    ClearAllViews();
    ClearClipboard();
    if (m_rootNode)
    {
        pmDocument* root = m_rootNode;
        m_rootNode = nullptr;
        root->DeleteDocument(pmDELETE_OBJECTS);
    }
    ClearTemplates();
    delete m_auiManager;
    m_auiManager = nullptr;
    if (m_config && m_ownsConfig)
        delete m_config;
    m_config = nullptr;
    delete m_recovery;
    m_recovery = nullptr;
    if (sm_projectManager == this)
        sm_projectManager = nullptr;
}

pmRootDocument* pmProjectManager::CreateRootNode()
{
    return new pmRootDocument;
}

void pmProjectManager::SetConfig(wxConfigBase* config, bool owns)
{
    if (m_config && m_ownsConfig && m_config != config)
        delete m_config;
    m_config = config;
    m_ownsConfig = owns;
}

// ---------------------------------------------------------------------------
// Set-up

bool pmProjectManager::Initialize(const wxString& appDir)
{
    m_appDir = appDir;
    pmModule::RegisterModules();
    pmModule::InitializeModules();
    return true;
}

void pmProjectManager::Cleanup()
{
    pmModule::CleanUpModules();
    if (m_config)
        m_config->Flush();
}

wxFrame* pmProjectManager::GetMainFrame() const
{
    // A console run has an application object that is no GUI application.
    // dynamic_cast: the toolkit's cast converts before it checks the type.
    wxApp* app = dynamic_cast<wxApp*>(wxAppConsole::GetInstance());
    return app ? dynamic_cast<wxFrame*>(app->GetTopWindow()) : nullptr;
}

pmMultiDocumentContainerWindow* pmProjectManager::GetMultiDocumentContainerWindowForFrame(
    wxFrame* frame)
{
    pmFrame* pm = pmCheckedCast<pmFrame>(frame);
    return pm ? pm->GetMultiDocumentContainerWindow() : nullptr;
}

// ---------------------------------------------------------------------------
// Templates

bool pmProjectManager::AddTemplate(pmDocumentTemplate* temp)
{
    m_templates.Append(temp);
    return true;
}

pmDocumentTemplate* pmProjectManager::FindTemplateByInfo(wxClassInfo* info)
{
    for (pmDocumentTemplate* temp : pmListOf<pmDocumentTemplate>(m_templates))
    {
        if (temp->GetDocumentClassInfo() == info)
            return temp;
    }
    return nullptr;
}

pmDocumentTemplate* pmProjectManager::FindTemplateByType(const wxString& typeName)
{
    for (pmDocumentTemplate* temp : pmListOf<pmDocumentTemplate>(m_templates))
    {
        if (temp->GetTypeName() == typeName)
            return temp;
    }
    return nullptr;
}

pmDocumentTemplate* pmProjectManager::FindTemplateByExtension(const wxString& extension)
{
    for (pmDocumentTemplate* temp : pmListOf<pmDocumentTemplate>(m_templates))
    {
        if (temp->GetDefaultExtension() == extension)
            return temp;
    }
    return nullptr;
}

pmDocumentTemplate* pmProjectManager::FindTemplateByDisplayName(const wxString& displayName)
{
    for (pmDocumentTemplate* temp : pmListOf<pmDocumentTemplate>(m_templates))
    {
        if (temp->GetDisplayName(0) == displayName)
            return temp;
    }
    return nullptr;
}

void pmProjectManager::ClearTemplates()
{
    for (pmDocumentTemplate* temp : pmListOf<pmDocumentTemplate>(m_templates))
        delete temp;
    m_templates.Clear();
}

// ---------------------------------------------------------------------------
// Projects

pmProject* pmProjectManager::CreateProject()
{
    return new pmProject(true);
}

wxString pmProjectManager::GetNewProjectName()
{
    return wxString::Format(wxT("project%d"), m_projectNameCounter++);
}

bool pmProjectManager::IsProjectFilenameUsed(const wxString& filename) const
{
    for (pmProject* project : pmListOf<pmProject>(m_projects))
    {
        if (project->GetFilename() == filename)
            return true;
    }
    return false;
}

bool pmProjectManager::AddProject(pmProject* project)
{
    if (m_rootNode && project->GetProjectRootNode())
        m_rootNode->AddChild(project->GetProjectRootNode(), nullptr);
    m_projects.Append(project);
    return true;
}

bool pmProjectManager::RemoveProject(pmProject* project)
{
    if (m_rootNode && project->GetProjectRootNode() &&
        project->GetProjectRootNode()->GetParent() == m_rootNode)
        m_rootNode->RemoveChild(project->GetProjectRootNode());
    if (m_recovery)
        m_recovery->Forget(project);
    return m_projects.DeleteObject(project);
}

bool pmProjectManager::ProjectExists(pmProject* project)
{
    return m_projects.Find(project) != nullptr;
}

pmDocument* pmProjectManager::GetSelectedDocument(int mode) const
{
    if (!m_treeCtrl)
        return nullptr;
    wxTreeItemId item = m_treeCtrl->GetSelection();
    pmDocument* doc = m_treeCtrl->GetDocument(item);
    if (doc && mode == 1)
        return doc->GetViewableDocument();
    return doc;
}

pmProject* pmProjectManager::GetSelectedProject() const
{
    pmDocument* doc = SelectedForCommand();
    if (doc)
        return doc->GetProject();
    if (m_projects.GetCount() == 1)
        return static_cast<pmProject*>(m_projects.GetFirst()->GetData());
    return nullptr;
}

namespace
{
// A project's file by its full path: every check of where it may write
// compares with its folder, whatever the working folder is then.
wxString AbsoluteProjectPath(const wxString& filename)
{
    if (filename.empty() || wxIsAbsolutePath(filename))
        return filename;
    wxFileName name(filename);
    name.MakeAbsolute();
    return name.GetFullPath();
}
} // namespace

pmProject* pmProjectManager::Open(const wxString& given, bool closeOthers)
{
    const wxString filename = AbsoluteProjectPath(given);
    qsBusyCursor busy;
    if (IsProjectFilenameUsed(filename))
    {
        MsgBox(_("Sorry, this project is already in use.\nPlease choose another project."),
               GetAppTitle(), wxOK | wxICON_EXCLAMATION, GetMainFrame(), -1, -1);
        return nullptr;
    }
    // Something that is not a project changes nothing: the open projects
    // stay, and no project is made for it.
    wxString reason;
    bool invalid = false;
    // A new project that was never saved has no file, only its copy.
    const bool unsaved = !wxFileExists(filename) && !wxDirExists(filename) && m_offerRecovery &&
                         m_recovery->IsEnabled() && !m_recovery->FindLeftCopies(filename).empty();
    if (!unsaved && !pmProject::CheckIndexFile(filename, &reason, &invalid))
    {
        pmProject::ShowOpenFailure(filename, reason, invalid);
        return nullptr;
    }
    // Asked before anything is closed: another instance may hold it.
    pmProjectLock lock;
    bool readOnly = false;
    wxString readOnlyWhy;
    if (!pmProject::LockForOpening(filename, lock, readOnly, &readOnlyWhy))
        return nullptr;
    if (closeOthers)
    {
        if (!SaveModifiedAll())
            return nullptr;
        Close(false);
    }
    // A copy that an ended run left is chosen before anything is read, so
    // that the project opens with it whole or without it.
    // A read-only project brings nothing back: what it changes is never saved.
    pmRecoveryCopy recovered;
    const bool recover = !readOnly && ChooseRecovery(filename, recovered);
    if (unsaved && !recover)
    {
        pmProject::CheckIndexFile(filename, &reason, &invalid);
        pmProject::ShowOpenFailure(filename, reason, invalid);
        return nullptr;
    }
    pmProject* project = CreateProject();
    if (!project)
        return nullptr;
    project->SetFilename(filename);
    project->SetReadOnly(readOnly, readOnlyWhy);
    project->AdoptLock(lock);
    if (recover)
        project->SetRecoveredState(&recovered.data);
    const bool opened = project->OpenIndex(filename);
    project->SetRecoveredState(nullptr);
    if (opened)
    {
        // What the status bar said belonged to the project that was open before.
        SetStatusMessage(wxEmptyString);
        AddToRecentFiles(filename);
        if (recover)
        {
            // This run's copy takes over from the one brought back.
            wxRemoveFile(recovered.path);
            m_recovery->Write(project);
        }
        return project;
    }
    // Closing must not ask anything about a project that never opened.
    project->SetModified(false);
    // A veto after the roots went leaves a project no list holds any more.
    if (!project->Close())
        delete project;
    return nullptr;
}

bool pmProjectManager::Open(bool closeOthers)
{
    wxString filename = AskOpenProjectFilename();
    if (filename.empty())
        return false;
    if (IsProjectFilenameUsed(filename))
    {
        MsgBox(_("Sorry, this project is already in use.\nPlease choose another project."),
               GetAppTitle(), wxOK | wxICON_EXCLAMATION, GetMainFrame(), -1, -1);
        return false;
    }
    return Open(filename, closeOthers) != nullptr;
}

bool pmProjectManager::New(bool closeOthers)
{
    wxString filename = AskNewProjectFilename();
    if (filename.empty())
        return false;
    return New(filename, closeOthers) != nullptr;
}

pmProject* pmProjectManager::New(const wxString& given, bool closeOthers)
{
    const wxString filename = AbsoluteProjectPath(given);
    if (closeOthers)
    {
        if (!SaveModifiedAll())
            return nullptr;
        Close(false);
    }
    pmProject* project = CreateProject();
    if (!project)
        return nullptr;
    pmForEachModuleWhileTrue([&](pmModule* m) {
        m->OnProjectCreate(project);
        return true;
    });
    // The project extension replaces whatever was typed, before any
    // question about replacing an existing file names that file.
    wxFileName name(filename);
    name.SetExt(GetProjectExtension());
    if (project->InitNewProject(name.GetFullPath()))
    {
        SetStatusMessage(wxEmptyString);
        return project;
    }
    project->SetModified(false);
    // A veto after the roots went leaves a project no list holds any more.
    if (!project->Close())
        delete project;
    return nullptr;
}

bool pmProjectManager::Save(bool noQuestions)
{
    // Nothing open, nothing saved: opening a project asks this first, and
    // "Saved." would stand beside the questions the opening asks.
    if (m_projects.IsEmpty())
        return true;
    // What an earlier save said does not stand beside a save that fails.
    SetStatusMessage(wxEmptyString);
    qsBusyCursor busy;
    bool saved = true;
    wxArrayString unsaved;
    for (pmProject* project : pmListOf<pmProject>(m_projects))
    {
        if (!project->SaveDocuments(false))
            return false;
        // A read-only project has said that it saves nothing; the others
        // are saved all the same.
        if (!project->SaveModified(!noQuestions))
        {
            if (!project->IsReadOnly())
                return false;
            saved = false;
        }
        else
            WX_APPEND_ARRAY(unsaved, project->GetUnsavedDocumentNames());
    }
    // The titles' modified marks follow what is now saved.
    RefreshTitles();
    // A save that skipped pages says which stay unsaved, so that the
    // writer does not take it for a whole one.
    if (!unsaved.IsEmpty())
        SetStatusMessage(wxString::Format(_("Saved, except the changes to %s: they are not saved yet."),
                                          pmListNames(unsaved)));
    else if (saved)
        SetStatusMessage(_("Saved."));
    return saved;
}

void pmProjectManager::SetStatusMessage(const wxString& text)
{
    wxFrame* frame = GetMainFrame();
    if (frame && frame->GetStatusBar())
        frame->SetStatusText(text, 0);
}

bool pmProjectManager::SaveModifiedAll()
{
    return Save(true);
}

bool pmProjectManager::SaveAs()
{
    pmProject* project = GetSelectedProject();
    if (!project)
        return false;
    const bool saved = project->SaveAs();
    // The titles' modified marks follow what is now saved, as after Save.
    RefreshTitles();
    return saved;
}

bool pmProjectManager::Close(bool)
{
    wxList::compatibility_iterator node = m_projects.GetFirst();
    while (node)
    {
        wxList::compatibility_iterator next = node->GetNext();
        pmProject* project = static_cast<pmProject*>(node->GetData());
        if (!project->Close())
            return false;
        node = next;
    }
    ClearClipboard();
    return true;
}

bool pmProjectManager::CloseProject()
{
    qsBusyCursor busy;
    pmProject* project = GetSelectedProject();
    return project ? project->Close() : false;
}

bool pmProjectManager::CanExportHTML()
{
    return GetSelectedProject() != nullptr;
}

bool pmProjectManager::ExportHTML()
{
    pmProject* project = GetSelectedProject();
    return project ? project->ExportHTML() : false;
}

bool pmProjectManager::CanViewProjectProperties()
{
    return GetSelectedProject() != nullptr;
}

bool pmProjectManager::ViewProjectProperties(wxWindow* parent)
{
    pmProject* project = GetSelectedProject();
    if (!project)
        return false;
    wxString text = _("Project name: ") + project->GetProjectName() + wxT("\n") +
                    _("Filename: ") + project->GetFilename();
    MsgBox(text, _("Project Properties"), wxOK | wxICON_INFORMATION, parent, -1, -1);
    return true;
}

// ---------------------------------------------------------------------------
// Identifiers and temporary files

void pmProjectManager::AssignIdentifiers()
{
    long id = 1;
    for (pmDocument* doc = m_rootNode; doc; doc = FindNextDocument(doc, nullptr))
        doc->SetId(id++);
}

pmDocument* pmProjectManager::FindDocumentById(long id)
{
    for (pmDocument* doc = m_rootNode; doc; doc = FindNextDocument(doc, nullptr))
    {
        if (doc->GetId() == id)
            return doc;
    }
    return nullptr;
}

void pmProjectManager::DeleteTemporaryFiles()
{
    for (size_t i = 0; i < m_temporaryFiles.GetCount(); i++)
    {
        if (wxFileExists(m_temporaryFiles[i]))
            wxRemoveFile(m_temporaryFiles[i]);
    }
    m_temporaryFiles.Clear();
}

// ---------------------------------------------------------------------------
// Messages, save failures, appearance and terms

int pmProjectManager::MsgBox(const wxString& message, const wxString& caption, long style,
                             wxWindow* parent, int, int)
{
    return qsAsk(message, caption, style, parent);
}

namespace
{
// The save-failure question's answer: try again, cancel, or go on without
// the file. While a project closes, going on means closing without
// what could not be written, which the recovery copy keeps. The buttons
// say what each does.
int AskSaveFailure(pmProjectManager* manager, wxWindow* parent, const wxString& message,
                   const wxString& goOn)
{
    qsButtonWords words(_("Try Again"), goOn);
    int answer = manager->MsgBox(message, _("Saving Problem"),
                                 wxYES_NO | wxCANCEL | wxICON_QUESTION, parent, -1, -1);
    if (answer == wxCANCEL)
        return pmSAVE_CANCEL;
    if (answer == wxYES)
        return pmSAVE_RETRY;
    return pmSAVE_CONTINUE;
}

wxString CouldNotSave(const wxString& filename, int error)
{
    return wxString::Format(_("Could not save %s: %s."), filename, pmDescribeWriteError(error));
}
} // namespace

int pmProjectManager::OnDocumentSaveFailure(pmDocument* doc, const wxString& filename, int error)
{
    wxWindow* parent = nullptr;
    if (doc && doc->GetView() && doc->GetView()->GetContainerWindow())
        parent = wxGetTopLevelParent(doc->GetView()->GetContainerWindow());
    if (!parent)
        parent = GetMainFrame();
    pmProject* project = doc ? doc->GetProject() : nullptr;
    const wxString why = CouldNotSave(filename, error);
    if (project && project->IsSavingToClose() && m_recovery->IsEnabled())
        return AskSaveFailure(
            this, parent,
            why + wxT("\n") +
                wxString::Format(_("Closing without the changes to \"%s\" keeps them in the recovery "
                                   "copy %s, offered when the project is opened again. Cancel keeps "
                                   "the project open."),
                                 doc->GetName(), m_recovery->GetCopyPath(project->GetFilename())),
            _("Close Without Them"));
    const wxString name = doc ? wxString::Format(wxT("\"%s\""), doc->GetName()) : filename;
    return AskSaveFailure(
        this, parent,
        why + wxT("\n") +
            wxString::Format(_("Skipping this page saves the rest and keeps the changes to %s "
                               "unsaved. Cancel stops the save."),
                             name),
        _("Skip This Page"));
}

int pmProjectManager::OnProjectSaveFailure(pmProject* project, const wxString& filename, int error)
{
    const wxString why = CouldNotSave(filename, error);
    if (project && project->IsSavingToClose() && m_recovery->IsEnabled())
        return AskSaveFailure(
            this, GetMainFrame(),
            why + wxT("\n") +
                wxString::Format(_("Closing without saving keeps the project's changes in the "
                                   "recovery copy %s, offered when it is opened again. Cancel "
                                   "keeps the project open."),
                                 m_recovery->GetCopyPath(project->GetFilename())),
            _("Close Without Saving"));
    return AskSaveFailure(this, GetMainFrame(),
                          why + wxT("\n") + _("Skipping this file leaves it as it was. Cancel stops the save."),
                          _("Skip This File"));
}

wxFont pmProjectManager::GetStandardFont(int)
{
    return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
}

wxColour pmProjectManager::GetStandardColour(int kind)
{
    if (kind == 4)
        return wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    if (kind == 3)
        return m_titleColour;
    return wxColour();
}

wxString pmProjectManager::GetStandardTerminology(int kind, bool capitalise)
{
    wxString term;
    switch (kind)
    {
    case 5: term = _("projects"); break;
    case 6: term = _("project"); break;
    case 7: term = _("documents"); break;
    case 8: term = _("document"); break;
    default: break;
    }
    if (capitalise && !term.empty())
        term[0] = wxToupper(term[0]);
    return term;
}

void pmProjectManager::RefreshAppearance()
{
    for (pmView* view : pmListOf<pmView>(pmView::GetViews()))
        view->RefreshAppearance();
}

wxString pmProjectManager::GetHTMLIconName(const wxString& artName)
{
    static const struct
    {
        const wxChar* art;
        const wxChar* file;
    } table[] = {
        {wxT("ArtFolder"), wxT("folder.gif")},   {wxT("ArtImage"), wxT("image.gif")},
        {wxT("ArtText"), wxT("text.gif")},       {wxT("ArtURL"), wxT("url.gif")},
        {wxT("ArtProject"), wxT("project.gif")}, {wxT("ArtShortcut"), wxT("shortcut.gif")},
    };
    for (const auto& entry : table)
    {
        if (artName == entry.art)
            return entry.file;
    }
    return wxT("none.gif");
}

// ---------------------------------------------------------------------------
// Questions with a default for runs without a person

// The file questions go through the prompt seam: the toolkit's file dialog
// where windows run, a scripted answer in tests, no answer in batch runs.
namespace
{
wxString ProjectWildcard(pmProjectManager& manager)
{
    const wxString ext = manager.GetProjectExtension();
    return wxString::Format(_("%s files (*.%s)|*.%s"),
                            manager.GetStandardTerminology(6, true), ext, ext);
}
} // namespace

wxString pmProjectManager::AskOpenProjectFilename()
{
    return qsAskFileName(wxString::Format(_("Open %s File"), GetStandardTerminology(6, true)),
                         wxEmptyString, ProjectWildcard(*this), false, GetMainFrame());
}

wxString pmProjectManager::AskNewProjectFilename()
{
    return qsAskFileName(wxString::Format(_("New %s File"), GetStandardTerminology(6, true)),
                         wxEmptyString, ProjectWildcard(*this), true, GetMainFrame());
}

wxString pmProjectManager::AskSaveProjectFilename(const wxString& title, const wxString& current)
{
    return qsAskFileName(title, current, wxT("*.") + GetProjectExtension(), true, GetMainFrame());
}

wxString pmProjectManager::AskText(const wxString& message, const wxString& caption,
                                  const wxString& defaultValue)
{
    return qsAskText(message, caption, defaultValue, nullptr);
}

long pmProjectManager::ExecuteFile(const wxString& command, wxWindow*)
{
    // Started as an argument vector through the launcher, never by a shell.
    wxArrayString argv = wxCmdLineParser::ConvertStringToArgs(command, wxCMD_LINE_SPLIT_UNIX);
    if (argv.IsEmpty())
        return 0;
    return qsGetLauncher().Run(argv) ? 1 : 0;
}

bool pmProjectManager::ViewHTMLFile(const wxString& path)
{
    return pmViewHTMLFile(path);
}
