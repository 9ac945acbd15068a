// Keeping a project and its folder consistent: orphan files, recovery.

#include "framework/pmlistof.h"
#include "framework/pmproject.h"

#include "framework/pmdoctemplate.h"
#include "framework/pmdocview.h"
#include "framework/pmprojman.h"
#include "utils/busy.h"
#include "utils/heldfolder.h"
#include "workspace/pmtextfolder.h"
#include "workspace/pmtreectrl.h"

#include <wx/choicdlg.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <unordered_set>

namespace
{
// Names are stored in lower case, so lookups must lower theirs too. A document without a file adds
// nothing, but its children are still visited. Null is accepted, so a project lacking one of its
// roots needs no special case.
void CollectFilenames(pmDocument* doc, std::unordered_set<std::wstring>& names)
{
    if (!doc)
        return;
    if (!doc->GetFilename().empty())
        names.insert(doc->GetFilename().Lower().ToStdWstring());
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
        CollectFilenames(child, names);
}
} // namespace

bool pmProject::IsProjectOwnFile(const wxString& name) const
{
    // Files other parts of the program keep beside the index: the macro
    // database and its header, the generated help files, the index's own
    // backup and temporary file, all named after the project.
    static const wxChar* const fixed[] = {wxT("macros.db"), wxT("macros.h"), wxT("_alias.h"),
                                          wxT("_ids.h")};
    for (const wxChar* f : fixed)
        if (name.IsSameAs(f, false))
            return true;
    if (pmProjectLock::IsLockFileName(name))
        return true;
    wxFileName index(m_filename);
    // Without an index name the prefix built below would be a bare "." and would claim every file
    // whose name starts with a dot.
    if (index.GetFullName().empty())
        return false;
    // The dot in the prefix matters: with an index manual.xyz, both manual.bak and Manual.tmp
    // count as the project's own, while manual2.txt does not.
    wxString lower = name.Lower();
    return lower == index.GetFullName().Lower() ||
           lower.StartsWith(index.GetName().Lower() + wxT("."));
}

bool pmProject::Clean(wxWindow* parent)
{
    return Clean(wxArrayString(), parent);
}

// Finds files in the project folder that no document refers to and lets the user delete or adopt
// them. The result is true on every path, including a cancel; files that could not be deleted are
// reported by message only.
bool pmProject::Clean(const wxArrayString& keepExtensions, wxWindow* parent)
{
    pmProjectManager* manager = pmGetProjectManager();
    if (!manager)
        return true;
    const wxString folder = GetProjectFolder();
    const wxString caption = manager->GetAppTitle() + wxT(" ") + _("Maintenance");

    std::unordered_set<std::wstring> owned;
    CollectFilenames(m_projectRoot, owned);
    CollectFilenames(m_dataRoot, owned);

    wxArrayString files;
    // wxDIR_FILES alone keeps the search out of subfolders and leaves hidden files unlisted.
    if (wxDir::Exists(folder))
        wxDir::GetAllFiles(folder, &files, wxT("*.*"), wxDIR_FILES);
    files.Sort();
    wxArrayString orphans;
    wxString text;
    for (size_t i = 0; i < files.GetCount(); i++)
    {
        wxFileName file(files[i]);
        wxString name = file.GetFullName();
        wxString ext = file.GetExt().Lower();
        // The extension is lowered but then compared with case, so keepExtensions must hold
        // lower-case entries without a dot.
        if (owned.count(name.Lower().ToStdWstring()) || ToBeDeleted(name) ||
            name.Contains(wxT(".prv.jpg")) || keepExtensions.Index(ext, true) != wxNOT_FOUND ||
            IsProjectOwnFile(name))
            continue;
        orphans.Add(name);
        text << name << wxT(" ");
    }

    if (orphans.IsEmpty())
    {
        manager->MsgBox(wxString::Format(_("There were no files to clean up in %s."),
                                         GetProjectName()),
                        caption, wxOK | wxICON_INFORMATION, parent, -1, -1);
        return true;
    }
    wxString message = wxString::Format(_("Orphan files were found in project %s:"), GetProjectName());
    message << wxT("\n\n") << text << wxT("\n\n")
            << _("Delete these files (Yes), add to project (No), or do nothing (Cancel)?\nYou will "
                 "be prompted for which files to delete or add, with a chance to cancel.");
    int answer = manager->MsgBox(message, caption, wxYES_NO | wxCANCEL | wxICON_QUESTION, parent,
                                 -1, -1);
    if (answer != wxYES && answer != wxNO)
        return true;

    wxArrayInt selections;
    // When recovering, all orphans start ticked; when deleting, none do, so each removal has to be
    // picked by hand.
    if (answer == wxNO)
        for (size_t i = 0; i < orphans.GetCount(); i++)
            selections.Add(int(i));
    if (!manager->AskMultipleChoice(answer == wxYES ? _("Which files do you wish to remove?")
                                                    : _("Which files do you wish to recover?"),
                                    _("Project Cleanup"), orphans, selections, parent))
        return true;
    // Puts the picks back in the sorted order of the orphans: 4, 1 becomes 1, 4. Indexes outside
    // the list are dropped in the loop below.
    selections.Sort([](int* a, int* b) { return *a - *b; });
    wxArrayString chosen;
    for (size_t i = 0; i < selections.GetCount(); i++)
        if (selections[i] >= 0 && size_t(selections[i]) < orphans.GetCount())
            chosen.Add(orphans[selections[i]]);
    if (chosen.IsEmpty())
        return true;

    qsBusyCursor busy;
    if (answer == wxYES)
    {
        wxString failed;
        for (size_t i = 0; i < chosen.GetCount(); i++)
        {
            wxString path = folder + wxT("/") + chosen[i];
            // A path that CheckWritePath refuses is never passed to qsRemoveFile. Either failure
            // is noted and the loop carries on with the remaining files.
            if (!CheckWritePath(path) || !qsRemoveFile(path))
                failed << chosen[i] << wxT("\n");
        }
        if (!failed.empty())
            manager->MsgBox(_("These files could not be deleted:") + wxString(wxT("\n\n")) + failed,
                            caption, wxOK | wxICON_EXCLAMATION, parent, -1, -1);
    }
    else if (RecoverFiles(chosen))
        manager->MsgBox(_("See the folder 'Recovered Files' for the recovered files."), caption,
                        wxOK | wxICON_INFORMATION, parent, -1, -1);
    return true;
}

bool pmProject::RecoverFiles(const wxArrayString& filenames)
{
    SetModified(true);
    pmProjectManager* manager = pmGetProjectManager();
    pmDocument* folder = FindDocumentForTitle(_("Recovered Files"), false);
    // A project itself titled "Recovered Files" would match with its root; that match is dropped
    // so that a real folder is made beneath it.
    if (folder == m_projectRoot)
        folder = nullptr;
    // Without a template for text folders, or without a manager, no folder is made and the root
    // takes the files directly.
    if (!folder && m_projectRoot && manager &&
        manager->FindTemplateByType(wxT("text-folder-document")))
    {
        pmTextFolderDocument* made = new pmTextFolderDocument(_("Recovered Files"));
        made->SetTypeName(wxT("text-folder-document"));
        m_projectRoot->AddChild(made, nullptr);
        made->SetParent(m_projectRoot);
        made->SetProject(this);
        made->CreateNewDocument();
        manager->AssociateDocument(manager->GetTreeCtrl(), made, m_projectRoot);
        folder = made;
    }
    if (!folder)
        folder = m_projectRoot;
    if (!folder)
        return false;
    bool ok = AddFilesToDocument(folder, filenames);
    SetModified(true);
    // The folder may have no tree item, so it is checked before expanding.
    if (manager && manager->GetTreeCtrl() && folder->GetTreeItem().IsOk())
        manager->GetTreeCtrl()->Expand(folder->GetTreeItem());
    return ok;
}

// Creates one document per file name under the parent. A file for which no template yields a
// document is passed over, and the result is still true.
bool pmProject::AddFilesToDocument(pmDocument* parent, const wxArrayString& filenames)
{
    pmProjectManager* manager = pmGetProjectManager();
    if (!manager || !parent)
        return true;
    for (size_t i = 0; i < filenames.GetCount(); i++)
    {
        wxString path, name, ext;
        wxFileName::SplitPath(filenames[i], &path, &name, &ext);
        // Files come back whatever the case of their extension ("PIC.PNG").
        pmDocumentTemplate* temp = manager->FindTemplateByExtension(ext);
        // Runs only when the direct lookup found nothing. The test for an empty extension keeps a
        // file without one from matching a template whose default extension is empty as well.
        for (wxList::compatibility_iterator node = manager->GetDocumentTemplates().GetFirst();
             !temp && !ext.empty() && node; node = node->GetNext())
        {
            pmDocumentTemplate* candidate = static_cast<pmDocumentTemplate*>(node->GetData());
            if (candidate->GetDefaultExtension().IsSameAs(ext, false))
                temp = candidate;
        }
        pmDocument* doc = temp ? temp->CreateDocumentForExtension(ext) : nullptr;
        if (!doc)
            continue;
        if (doc->GetTypeName().empty())
            doc->SetTypeName(temp->GetTypeName());
        if (doc->GetName().empty())
            doc->SetName(_("Untitled"), false);
        doc->SetProject(this);
        // The name is stored as given. Clean passes bare file names, the same form it looks up
        // among the owned names, so a recovered file is no longer an orphan on the next run.
        doc->SetFilename(filenames[i]);
        parent->AddChild(doc, nullptr);
        doc->SetParent(parent);
        doc->SetCreationDate(wxDateTime::Now());
        manager->AssociateDocument(manager->GetTreeCtrl(), doc, parent);
    }
    return true;
}
