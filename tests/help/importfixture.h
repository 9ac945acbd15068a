#ifndef QS_TESTS_HELP_IMPORTFIXTURE_H
#define QS_TESTS_HELP_IMPORTFIXTURE_H

// What the import tests share: files written with their folders, the help
// tree as an outline, and a snapshot of every file below a folder.

#include "helpfixture.h"
#include "support/logcapture.h"
#include "utils/checkedcast.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <map>
#include <string>
#include <vector>

inline bool WriteFileAt(const wxString& path, const std::string& bytes)
{
    wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return qsWriteBytes(path, bytes);
}

// One line per document below doc: indent, title, [file name] and the flags
// F (shown as folder), D (default page), H (hidden from the contents), and
// "heading" for a folder the contents shows by its name.
inline wxString Outline(pmDocument* doc, int depth = 0)
{
    wxString text;
    if (!doc)
        return text;
    for (wxList::compatibility_iterator node = doc->GetChildren().GetFirst(); node;
         node = node->GetNext())
    {
        pmDocument* child = static_cast<pmDocument*>(node->GetData());
        text += wxString(wxT(' '), size_t(depth * 2)) + child->GetName() + wxT(" [") +
                child->GetFilename() + wxT("]");
        if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(child))
        {
            if (page->IsFolder())
                text += wxT(" F");
            if (page->IsDefaultPage())
                text += wxT(" D");
            if (!page->IsVisibleInContents())
                text += wxT(" H");
        }
        if (child->IsFolder() && child->IsContentsHeading())
            text += wxT(" heading");
        text += wxT("\n");
        text += Outline(child, depth + 1);
    }
    return text;
}

// Every file below folder (relative name with "/") with its bytes.
inline std::map<wxString, std::string> Snapshot(const wxString& folder, const wxString& skip = wxString())
{
    std::map<wxString, std::string> files;
    wxArrayString paths;
    wxDir::GetAllFiles(folder, &paths, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    for (const wxString& path : paths)
    {
        wxString relative = path.Mid(folder.length() + 1);
        if (!skip.empty() && relative.StartsWith(skip + wxT("/")))
            continue;
        files[relative] = qsReadBytes(path);
    }
    return files;
}

#endif
