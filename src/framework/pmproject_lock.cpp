// One writer per project: the lock a project opened for editing holds,
// opening read-only when another instance holds it, and the check at the
// start of every save.

#include "framework/pmproject.h"

#include "framework/pmprojman.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/intl.h>

namespace
{
// The program's name in the lock file.
wxString ProgramName()
{
    // Each source is tried only when the one before is missing or empty, so the lock file is never
    // given an empty program name.
    pmProjectManager* manager = pmGetProjectManager();
    if (manager && !manager->GetAppTitle().empty())
        return manager->GetAppTitle();
    if (wxAppConsole::GetInstance() && !wxAppConsole::GetInstance()->GetAppName().empty())
        return wxAppConsole::GetInstance()->GetAppName();
    return wxT("quillstack");
}

// Without a project manager nothing can be shown and the answer is wxNO, so the questions below,
// which test for wxYES, then decline: the project is not opened, or the save is cancelled.
int Say(const wxString& message, long style)
{
    pmProjectManager* manager = pmGetProjectManager();
    return manager ? manager->MsgBox(message, manager->GetAppTitle(), style,
                                     manager->GetMainFrame(), -1, -1)
                   : wxNO;
}
} // namespace

// The result says whether to go on opening, and readOnly says how. True with readOnly false does
// not prove that a lock is held, as the unavailable case below shows. The lock stays in the
// caller's object until AdoptLock moves it into the project.
bool pmProject::LockForOpening(const wxString& filename, pmProjectLock& lock, bool& readOnly, wxString* why)
{
    pmProjectManager* manager = pmGetProjectManager();
    readOnly = false;
    if (why)
        why->clear();
    pmLockHolder holder;
    if (manager && manager->GetOpenReadOnly())
    {
        // Generation writes only its outputs: a build script is not stopped
        // by a window that edits the project, but it learns of it.
        readOnly = true;
        // Probe only asks who holds the file, so this path leaves the caller's lock untouched.
        if (pmProjectLock::Probe(filename, &holder) == pmLOCK_HELD_ELSEWHERE)
            Say(wxString::Format(_("%s is open for editing in %s: the help is made from its saved "
                                   "files."),
                                 filename, holder.Describe()),
                wxOK | wxICON_INFORMATION);
        return true;
    }
    wxString problem;
    switch (lock.Acquire(filename, ProgramName(), &holder, &problem))
    {
        // Held within this same program: no read-only copy is offered, and the opening simply
        // ends.
        case pmLOCK_HELD_HERE:
            Say(_("Sorry, this project is already in use.\nPlease choose another project."),
                wxOK | wxICON_EXCLAMATION);
            return false;
        case pmLOCK_HELD_ELSEWHERE:
            if (Say(wxString::Format(_("%s is open for editing in %s.\n\nOpen it read-only (Yes): "
                                       "it can be read and help made from it, but nothing is saved "
                                       "into it. Or do not open it (No)?"),
                                     filename, holder.Describe()),
                    wxYES_NO | wxICON_QUESTION) != wxYES)
                return false;
            // The reason in why stays empty here, unlike for an unusable lock file.
            readOnly = true;
            return true;
        case pmLOCK_UNAVAILABLE:
            // Something else in the lock file's place: editing without the
            // lock would let a second instance edit too.
            if (!problem.empty())
            {
                readOnly = true;
                if (why)
                    *why = problem;
                Say(wxString::Format(_("%s is opened read-only, since its lock file cannot be used: %s.\n"
                                       "Remove that, then open the project again to edit it."),
                                     filename, problem),
                    wxOK | wxICON_EXCLAMATION);
            }
            // Without a lock file (a read-only folder) the project opens as
            // before; the check before every save still guards the index.
            return true;
        default:
            return true;
    }
}

void pmProject::AdoptLock(pmProjectLock& lock)
{
    // A read-only opening arrives with an unheld lock; m_lock is then left as it is.
    if (lock.IsHeld())
        m_lock = std::move(lock);
}

// Runs before anything is written, and true lets the save go on. The lock is obtained before the
// disk stamp is compared, so another instance that respects the lock cannot save between the two
// steps. CommitSave completes the pair once the file is written.
bool pmProject::PrepareSave(const wxString& filename)
{
    // Only a save over the project's own file is subject to the read-only and changed-on-disk
    // checks; Save As under another name passes both, but still needs the lock.
    const bool own = IsProjectNamed() && filename == GetFilename();
    if (own && m_readOnly)
    {
        Say(m_readOnlyWhy.empty()
                ? wxString::Format(_("Sorry, %s was opened read-only, since another instance of the "
                                     "program held it for editing: nothing is saved into it.\nSave As "
                                     "keeps the changes as a project of their own."),
                                   filename)
                : wxString::Format(_("Sorry, %s was opened read-only, since its lock file cannot be used: "
                                     "%s. Nothing is saved into it.\nSave As keeps the changes as a project "
                                     "of their own."),
                                   filename, m_readOnlyWhy),
            wxOK | wxICON_EXCLAMATION);
        return false;
    }
    // The lock for a new name is kept in m_newLock, apart from m_lock, so a Save As that fails
    // leaves the current file's lock in place. If an earlier attempt got the lock but was not
    // committed, m_newLock still holds it and it is not acquired again.
    if (!m_lock.HoldsFor(filename) && !m_newLock.HoldsFor(filename))
    {
        pmLockHolder holder;
        wxString problem;
        switch (m_newLock.Acquire(filename, ProgramName(), &holder, &problem))
        {
            case pmLOCK_HELD_ELSEWHERE:
                Say(wxString::Format(_("Sorry, %s is open for editing in %s, and is not replaced.\n"
                                       "Close it there first, or save under another name."),
                                     filename, holder.Describe()),
                    wxOK | wxICON_EXCLAMATION);
                return false;
            // Neither lock of this project holds the file at this point, so the holder is another
            // project in this program.
            case pmLOCK_HELD_HERE:
                Say(wxString::Format(_("Sorry, %s is the project file of another open project, "
                                     "and is not replaced.\nPlease choose another filename."),
                                     filename),
                    wxOK | wxICON_EXCLAMATION);
                return false;
            case pmLOCK_UNAVAILABLE:
                // An empty problem means there is simply no lock to be had; the save goes on,
                // guarded by the stamp check below.
                if (problem.empty())
                    break;
                Say(wxString::Format(_("Sorry, %s is not saved, since its lock file cannot be used: %s.\n"
                                       "Remove that, or save under another name."),
                                     filename, problem),
                    wxOK | wxICON_EXCLAMATION);
                return false;
            default:
                break;
        }
    }
    if (own && m_indexStamp.ChangedOn(filename))
    {
        if (Say(wxString::Format(_("The project file %s was changed on disk since it was opened "
                                   "or last saved here, by another instance of the program or "
                                   "another program.\n\nReplace it with the project as it is here "
                                   "(Yes), or cancel the save (No)? After No nothing is saved, and "
                                   "the changes here stay open."),
                                 filename),
                wxYES_NO | wxICON_EXCLAMATION) != wxYES)
            return false;
        // The writer chose to replace this version: not asked again.
        m_indexStamp.Take(filename);
    }
    return true;
}

// To be called after the index is written. Saving a.x as b.x leaves b.x's lock in m_newLock; it
// moves into m_lock here, replacing the one for a.x, and the next save of b.x finds it there. A
// plain save under a lock already in m_lock moves nothing. The file on disk is remembered last, so
// that the version just written is the one later saves start from.
void pmProject::CommitSave(const wxString& filename)
{
    if (m_newLock.HoldsFor(filename))
        m_lock = std::move(m_newLock);
    RememberIndexOnDisk(filename);
}
