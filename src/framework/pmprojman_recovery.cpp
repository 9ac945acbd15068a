// The project manager's side of the recovery copies: bringing them up to
// date, offering those that ended runs left, and leaving unsaved work to
// them when a project closes without it.

#include "framework/pmlistof.h"
#include "framework/pmprojman.h"

#include "framework/pmencoding.h"
#include "framework/pmproject.h"
#include "framework/pmrecovery.h"
#include "workspace/pmrecoverydlg.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/filename.h>
#include <wx/log.h>

void pmProjectManager::UpdateRecoveryCopies()
{
    if (!m_recovery->IsEnabled())
        return;
    for (pmProject* project : pmListOf<pmProject>(m_projects))
    {
        if (project->IsSaving())
            return;
    }
    for (pmView* view : pmListOf<pmView>(pmView::GetViews()))
    {
        pmDocument* doc = view->GetDocument();
        if (doc && doc->GetProject())
            doc->StoreShownEdits();
    }
    for (pmProject* project : pmListOf<pmProject>(m_projects))
    {
        // A read-only project's changes are never brought back into it.
        if (project->IsProjectNamed() && project->IsModified() && !project->IsReadOnly())
            m_recovery->WriteIfBehind(project);
    }
}

void pmProjectManager::OnProjectSaved(pmProject* project)
{
    m_recovery->Remove(project);
    // Content the user chose not to write stays in a copy.
    if (project->IsModified() && project->IsProjectNamed())
        m_recovery->Write(project);
}

void pmProjectManager::OnProjectChangesDiscarded(pmProject* project)
{
    m_recovery->Remove(project);
}

bool pmProjectManager::LeaveToRecovery(pmProject* project)
{
    if (!m_recovery->IsEnabled() || m_recovery->Write(project))
        return true;
    return MsgBox(wxString::Format(_("Sorry, could not write the recovery copy %s: the changes to "
                                     "%s that were not saved would be lost.\nClose anyway?"),
                                   m_recovery->GetCopyPath(project->GetFilename()),
                                   project->GetFilename()),
                  GetAppTitle(), wxYES_NO | wxICON_EXCLAMATION, GetMainFrame(), -1, -1) == wxYES;
}

void pmProjectManager::LeaveAllToRecovery()
{
    m_leavingAllToRecovery = true;
    for (pmProject* project : pmListOf<pmProject>(m_projects))
    {
        project->SaveDocuments(false);
        if (!project->IsModified())
            continue;
        if (project->IsReadOnly())
        {
            // Nothing of it is saved or kept: it closes as after No.
            project->SetModified(false);
            project->DiscardStoredContent();
            project->RemoveAddedFiles();
            project->ClearAddList();
            project->ClearDeleteList();
            continue;
        }
        if (!project->IsProjectNamed() || !m_recovery->IsEnabled() || !m_recovery->Write(project))
        {
            // Without a copy the changes are saved rather than lost.
            project->Save();
            if (!project->IsModified())
                continue;
        }
        // The close that follows asks nothing and changes no file; the
        // files made since the last save stay for the copy.
        project->SetModified(false);
        project->DiscardStoredContent();
        project->ClearAddList();
        project->ClearDeleteList();
    }
    m_leavingAllToRecovery = false;
}

std::vector<pmRecoveryCopy> pmProjectManager::FindUsableRecoveryCopies(const wxString& projectFile)
{
    std::vector<std::pair<wxString, wxString>> refused;
    std::vector<pmRecoveryCopy> copies = m_recovery->FindLeftCopies(projectFile, &refused);
    for (const auto& entry : refused)
    {
        // Kept for a person to look at, under a name no later search finds.
        const wxString kept = entry.first + wxT(".refused");
        {
            wxLogNull quiet;
            wxRenameFile(entry.first, kept, true);
        }
        MsgBox(wxString::Format(_("Sorry, the recovery copy %s cannot be used. %s\nNothing of it "
                                  "is brought back; it is kept as %s."),
                                entry.first, entry.second, kept),
               GetAppTitle(), wxOK | wxICON_EXCLAMATION, GetMainFrame(), -1, -1);
    }
    return copies;
}

int pmProjectManager::OfferRecoveryCopies(const wxString& projectFile,
                                          const std::vector<pmRecoveryCopy>& copies)
{
    // Each copy holds work of its own run; only one can be brought back, and
    // the others stay unless the writer gives them up.
    int chosen = -1;
    for (size_t i = 0; i < copies.size(); i++)
    {
        const int answer = AskRecovery(projectFile, copies[i], i + 1, copies.size(), chosen < 0);
        if (answer == 1 && chosen < 0)
            chosen = int(i);
        else if (answer == 0)
        {
            wxLogNull quiet;
            wxRemoveFile(copies[i].path);
        }
    }
    return chosen;
}

bool pmProjectManager::ChooseRecovery(const wxString& filename, pmRecoveryCopy& chosen)
{
    const wxString accepted = m_recoveryAccepted;
    m_recoveryAccepted.clear();
    if (!m_offerRecovery || !m_recovery->IsEnabled())
        return false;
    std::vector<pmRecoveryCopy> copies = FindUsableRecoveryCopies(filename);
    if (copies.empty())
        return false;
    int index = -1;
    if (!accepted.empty())
    {
        // Answered when the program started: the others were answered then.
        for (size_t i = 0; i < copies.size() && index < 0; i++)
            if (copies[i].path == accepted)
                index = int(i);
    }
    else
        index = OfferRecoveryCopies(filename, copies);
    if (index < 0)
        return false;
    chosen = std::move(copies[size_t(index)]);
    return true;
}

int pmProjectManager::AskRecovery(const wxString& projectFile, const pmRecoveryCopy& copy,
                                  size_t number, size_t count, bool canBringBack)
{
    if (wxAppConsole::GetInstance() && wxAppConsole::GetInstance()->IsGUI())
    {
        pmRecoveryDialog dialog(GetMainFrame(), projectFile, copy, number, count, canBringBack);
        switch (dialog.ShowModal())
        {
            case wxID_YES: return canBringBack ? 1 : -1;
            case wxID_NO: return 0;
            default: return -1;
        }
    }
    const long buttons = canBringBack ? wxYES_NO | wxCANCEL : wxYES_NO;
    const wxString question =
        canBringBack ? _("Bring it back (Yes), discard it (No), or decide when the project is "
                         "opened next (Cancel)?")
                     : _("Keep it until the project is saved (Yes), or discard it (No)?");
    switch (MsgBox(pmRecoveryDialog::MakeMessage(projectFile, copy, number, count, canBringBack) +
                       wxT("\n\n") + question,
                   GetAppTitle(), buttons | wxICON_QUESTION, GetMainFrame(), -1, -1))
    {
        case wxYES: return canBringBack ? 1 : -1;
        case wxNO: return 0;
        default: return -1;
    }
}

bool pmProjectManager::OfferLeftRecoveryCopies(bool closeOthers)
{
    // With one project open at a time, opening another would save the open
    // one unasked.
    if (!m_offerRecovery || !m_recovery->IsEnabled() || (closeOthers && !m_projects.IsEmpty()))
        return false;
    bool opened = false;
    for (const wxString& projectFile : m_recovery->FindProjectsWithLeftCopies())
    {
        if (IsProjectFilenameUsed(projectFile))
            continue;
        wxString accepted;
        {
            // Let go before the project opens and reads the chosen one again.
            const std::vector<pmRecoveryCopy> copies = FindUsableRecoveryCopies(projectFile);
            const int chosen = OfferRecoveryCopies(projectFile, copies);
            if (chosen < 0)
                continue;
            accepted = copies[size_t(chosen)].path;
        }
        m_recoveryAccepted = accepted;
        if (Open(projectFile, closeOthers))
            opened = true;
        m_recoveryAccepted.clear();
        if (opened && closeOthers)
            break;
    }
    return opened;
}

bool pmProjectManager::IsFileWaiting(const wxString& path) const
{
    for (pmProject* project : pmListOf<pmProject>(m_projects))
    {
        const wxString prefix = project->GetProjectFolder() + wxT("/");
        if (path.StartsWith(prefix) && project->FindStoredContent(path.Mid(prefix.length())))
            return true;
    }
    return false;
}

bool pmProjectManager::ReadProjectContent(const wxString& path, std::string& bytes)
{
    for (pmProject* project : pmListOf<pmProject>(m_projects))
    {
        const wxString prefix = project->GetProjectFolder() + wxT("/");
        if (!path.StartsWith(prefix))
            continue;
        if (const std::string* stored = project->FindStoredContent(path.Mid(prefix.length())))
        {
            bytes = *stored;
            return true;
        }
    }
    return pmReadFileBytes(path, bytes);
}
