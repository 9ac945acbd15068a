// Opening and saving a help project, its macros and keyword index, and the
// special documents "Help Files" and "Resources".

#include "framework/pmlistof.h"
#include "help/heproject.h"

#include "framework/pmprojman.h"
#include "framework/pmcommandids.h"
#include "framework/pmsavecommit.h"
#include "help/heprogress.h"
#include "help/hereport.h"
#include "help/heservices.h"
#include "workspace/pmhtmldoc.h"
#include "workspace/pmhtmlfolder.h"
#include "utils/checkedcast.h"
#include "utils/fileutils.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include <cerrno>

bool heProject::SaveIndex(const wxString& filename)
{
    m_keywordIndexStaged = false;
    const bool saved = pmProject::SaveIndex(filename);
    if (saved && m_keywordIndexStaged)
    {
        KeywordIndex().MarkSaved();
        m_keywordIndexChanged = false;
    }
    m_keywordIndexStaged = false;
    return saved;
}

bool heProject::OnSaveStep(size_t done, size_t total)
{
    return heProgressStep(done, total, [done, total] {
        return wxString::Format(_("Saving file %zu of %zu"), done + 1, total);
    });
}

bool heProject::StageProjectFiles(const wxString& filename, pmSaveCommit& commit)
{
    if (!m_keywordIndexChanged)
        return true;
    // Beside the index being saved, which is not yet the project's own
    // index when it is saved under a new name.
    wxString name = filename;
    FileUtilities::StripExtension(name, wxEmptyString);
    wxString problem;
    const wxString path = ResolveWritePath(name + wxT(".hhk"), nullptr, &problem, wxPathOnly(filename));
    std::string bytes;
    if (path.empty())
    {
        wxLogError(wxT("%s"), problem);
        return true;
    }
    if (!KeywordIndex().MakeFileBytes(path, GetHelpCodePage(), m_chmContentsEncoding, bytes))
        return true;
    for (;;)
    {
        bool staged;
        int error = 0;
        {
            wxLogNull quiet;
            errno = 0;
            staged = commit.Stage(path, bytes.data(), bytes.size());
            error = errno;
        }
        if (staged)
        {
            m_keywordIndexStaged = true;
            return true;
        }
        pmProjectManager* manager = pmGetProjectManager();
        const int answer = manager ? manager->OnProjectSaveFailure(this, path, error) : pmSAVE_CANCEL;
        // Closing without saving leaves everything to the recovery copy, as
        // a failed index does.
        if (answer == pmSAVE_CONTINUE && IsSavingToClose())
            SetLeaveToRecovery(true);
        if (answer == pmSAVE_CANCEL || (answer == pmSAVE_CONTINUE && IsSavingToClose()))
            return false;
        if (answer == pmSAVE_CONTINUE)
            return true;
    }
}

void heProject::KeywordIndexChanged()
{
    m_keywordIndexChanged = true;
    SetModified(true);
}

bool heProject::SaveMacros(bool byUser)
{
    // A read-only project keeps its macros in memory only.
    if (IsReadOnly())
        return true;
    if (!CheckWritePath(GetMacroFilename()) || !CheckWritePath(GetMacroHeaderFilename()))
        return false;
    return m_macroDb.SaveFile(GetMacroFilename(), m_quoteSymbol, byUser);
}

void heProject::OnNewProject()
{
    SaveMacros();
}

void heProject::OnDeleteDocument(pmDocument* doc)
{
    heGetAppServices().ForgetFindDocument(doc);
}

bool heProject::DoFindReplace(bool replace)
{
    return heGetAppServices().DoFindReplace(this, replace);
}

namespace
{
// Whether a file of the project may be read: it is missing, or lies below
// folder with its links followed. A refused one is told.
bool ReadableInProject(const wxString& path, const wxString& folder)
{
    if (qsFolderBounds(folder).AllowsRead(path))
        return true;
    heReportWarning(path, 0, _("It lies outside the project folder and is not read."));
    return false;
}
} // namespace

bool heProject::OpenIndex(const wxString& filename)
{
    if (!wxFileExists(filename) && !OpensFromRecoveryAlone(filename))
    {
        pmProjectManager* manager = pmGetProjectManager();
        if (manager)
            manager->MsgBox(_("Sorry, could not find this file."), _("Quillstack Open File"),
                            wxOK | wxICON_EXCLAMATION, nullptr, -1, -1);
        return false;
    }
    // The macros and the keyword index go into every output: they are read
    // only when they lie in the project's folders, links followed.
    const bool macrosInside = ReadableInProject(GetMacroFilename(), GetProjectFolder());
    if (macrosInside && wxFileExists(GetMacroFilename()))
        m_macroDb.LoadFile(GetMacroFilename());

    // An index that names no HTML encoding was written when every project
    // started in ISO-8859-1; its pages are in that.
    m_htmlEncoding = wxT("iso-8859-1");
    if (!pmProject::OpenIndex(filename))
        return false;
    // Only beside a project that opened: a file that is none gets nothing
    // written next to it.
    // The header is made from the macros, as the outputs are: a project
    // opened read-only gets it too, and its macro file stays as it is.
    if (macrosInside && !wxFileExists(GetMacroHeaderFilename()))
    {
        // A macro file read only in part makes no header either.
        if (IsReadOnly() && !m_macroDb.GetLoadFailed())
            m_macroDb.SaveMacroHeaderFile(GetMacroHeaderFilename(), m_quoteSymbol);
        else
            SaveMacros();
    }

    if (wxFileExists(GetKeywordIndexFilename()) &&
        ReadableInProject(GetKeywordIndexFilename(), wxPathOnly(GetFilename())))
    {
        m_pendingIndexPath = GetKeywordIndexFilename();
        m_pendingIndexEncoding = GetKeywordIndexEncoding();
        m_keywordIndexPending = true;
        // The window reads it now, so that what it finds wrong is told at the open.
        pmProjectManager* manager = pmGetProjectManager();
        if (!manager || !manager->GetOpenReadOnly())
            KeywordIndex();
    }

    // Options from a file someone else may have written pass the check that
    // typed ones pass; what is refused is told now in the window (a run of
    // the command line tells it with what its generation says).
    pmProjectManager* opener = pmGetProjectManager();
    if (!opener || !opener->GetOpenReadOnly())
        TellRefusedOptions();
    else
        GetUsablePreprocessorOptions();
    FindSpecialDocuments(true);
    return true;
}

heIndexFile& heProject::KeywordIndex()
{
    if (m_keywordIndexPending)
    {
        m_keywordIndexPending = false;
        m_keywordIndex.LoadFile(m_pendingIndexPath, m_pendingIndexEncoding);
    }
    return m_keywordIndex;
}

bool heProject::SaveAs()
{
    const wxString before = GetFilename();
    const bool hadKeywordIndex = wxFileExists(GetKeywordIndexFilename());
    if (!pmProject::SaveAs())
        return false;
    if (GetFilename() == before)
        return true;
    bool ok = SaveMacros();
    if (hadKeywordIndex)
        ok = SaveKeywordIndex() && ok;
    return ok;
}

void heProject::FindSpecialDocuments(bool foldersToo)
{
    pmDocument* root = GetProjectRootNode();
    m_helpRootNode = root;
    m_resourceRootNode = root;
    if (root)
    {
        for (pmDocument* child : pmListOf<pmDocument>(root->GetChildren()))
        {
            if (!pmCheckedCast<pmHTMLDocument>(child) &&
                !(foldersToo && pmCheckedCast<pmHTMLFolderDocument>(child)))
                continue;
            if (child->GetName() == wxT("Help Files"))
                m_helpRootNode = child;
            else if (child->GetName() == wxT("Resources"))
                m_resourceRootNode = child;
        }
    }
    ResetSpecialDocuments();

    pmProjectManager* manager = pmGetProjectManager();
    if (manager && m_helpRootNode && !m_helpRootNode->GetChildren().IsEmpty())
        manager->ExpandDocument(manager->GetTreeCtrl(), m_helpRootNode, 1);
}

void heProject::LoadSpecialTexts(wxString& helpText, wxString& resourceText)
{
    heAppServices& services = heGetAppServices();
    if (!services.LoadTextResource(helpText, wxT("helpfiles.htm"), false))
        helpText = wxT("<HTML><BODY>Help Files</BODY></HTML>");
    if (!services.LoadTextResource(resourceText, wxT("resources.htm"), false))
        resourceText = wxT("<HTML><BODY>Resources</BODY></HTML>");
}

wxString heProject::GetPreferredChildType(pmDocument* parent) const
{
    for (pmDocument* doc = parent; doc; doc = doc->GetParent())
    {
        if (doc == m_helpRootNode)
            return wxT("text-editor-document");
        if (doc == m_resourceRootNode)
            return wxT("text-document");
    }
    return wxString();
}

bool heProject::CreateSpecialDocuments()
{
    wxString texts[2];
    LoadSpecialTexts(texts[0], texts[1]);
    static const wxChar* const titles[2] = {wxT("Help Files"), wxT("Resources")};
    static const wxChar* const icons[2] = {wxT("helproot"), wxT("pushpin")};
    pmDocument* made[2] = {nullptr, nullptr};
    pmDocument* root = GetProjectRootNode();
    wxString appDir = heGetAppServices().GetAppDir();
    for (int i = 0; i < 2; ++i)
    {
        pmHTMLDocument* doc = new pmHTMLDocument(titles[i]);
        if (root)
            root->AddChild(doc, nullptr);
        doc->SetProject(this);
        doc->SetText(texts[i]);
        doc->CreateNewDocument();
        doc->SetLocked(true);
        doc->SetIconName(icons[i]);
        doc->SetCwd(appDir);
        made[i] = doc;
    }
    m_helpRootNode = made[0];
    m_resourceRootNode = made[1];
    return true;
}

bool heProject::ResetSpecialDocuments()
{
    wxString texts[2];
    LoadSpecialTexts(texts[0], texts[1]);
    pmDocument* roots[2] = {m_helpRootNode, m_resourceRootNode};
    wxString appDir = heGetAppServices().GetAppDir();
    for (int i = 0; i < 2; ++i)
    {
        pmHTMLDocument* doc = pmCheckedCast<pmHTMLDocument>(roots[i]);
        if (!doc)
            continue;
        doc->SetCwd(appDir);
        doc->Load();
        doc->SetText(texts[i]);
        if (doc->GetView())
            doc->GetView()->TransferDataToView(doc);
    }
    return true;
}
