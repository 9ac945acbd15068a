// Pictures imported into a project as image notes.

#include "help/heproject.h"

#include "framework/pmprojman.h"
#include "framework/pmsafesave.h"
#include "utils/fileutils.h"
#include "workspace/pmimage.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

// Adds pictures to the project as image notes, copying each into the project folder unless it is
// already there. ImportImage settles the parent folder and a free file name, copies the file, and
// only then creates the note, so a failed copy leaves the document tree unchanged.
pmDocument* heProject::AddImageNote(pmDocument* parent, const wxString& title, const wxString& filename)
{
    pmImageNoteDocument* note = new pmImageNoteDocument(title);
    if (parent)
        parent->AddChild(note, nullptr);
    note->SetProject(this);
    note->SetFilename(filename);
    note->SetCreationDate(wxDateTime::Now());
    note->SetModified(false);
    return note;
}

bool heProject::ImportImages(wxWindow*, const wxArrayString& paths)
{
    // Results are not collected: one failed picture does not stop the rest.
    for (const wxString& path : paths)
        ImportImage(path);
    return true;
}

bool heProject::ImportImage(const wxString& path, wxString* storedPath)
{
    pmDocument* resourceRoot = m_resourceRootNode ? m_resourceRootNode : GetProjectRootNode();
    pmDocument* parent = resourceRoot;
    pmProjectManager* manager = pmGetProjectManager();
    pmDocument* selected = manager ? manager->SelectedForCommand() : nullptr;
    // The selection is used only if it is a folder under the resource root; otherwise the note
    // goes to the root itself.
    if (selected && resourceRoot && selected->IsFolder() && selected->IsDescendant(resourceRoot))
        parent = selected;

    wxFileName source(path);
    source.MakeAbsolute();
    // Both paths are brought to the same absolute form, because they are compared as text below.
    source.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    wxFileName target(GetProjectFolder(), source.GetFullName());
    target.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);

    bool copied = false;
    // A picture already in the project folder gets a second note, not a copy.
    if (target.GetFullPath() != source.GetFullPath())
    {
        // Kept from before the loop so numbers do not pile up: logo.png becomes logo1.png, then
        // logo2.png, not logo12.png.
        const wxString stem = target.GetName();
        const bool hasExt = target.HasExt();
        const wxString ext = target.GetExt();
        for (int n = 1; target.Exists(); ++n)
        {
            target.SetName(stem + wxString::Format(wxT("%d"), n));
            if (hasExt)
                target.SetExt(ext);
        }
        if (!CheckWritePath(target.GetFullPath()))
            return false;
        bool ok;
        {
            wxLogNull quiet;
            ok = pmCopyFileIntoPlace(source.GetFullPath(), target.GetFullPath());
        }
        if (!ok)
        {
            wxLogError(_("Could not copy %s to %s"), path, target.GetFullPath());
            return false;
        }
        copied = true;
    }

    pmDocument* note = AddImageNote(parent, target.GetName(), target.GetFullName());
    SetModified(true);
    // Only a file this import made may be taken back when the project is
    // closed unsaved; the one already there belongs to the project.
    if (copied)
        AppendToAddList(target.GetFullPath());
    if (manager)
        manager->AssociateDocument(note, parent);
    // Filled in only on success; after a failure the caller's string is untouched.
    if (storedPath)
        *storedPath = target.GetFullPath();
    return true;
}
