// A save that did not end: its record is finished or undone by an open for
// editing, said by every other, and never trusted further than the project
// itself vouches for what it names.

#include "framework/pmproject.h"

#include "framework/pmdocview.h"
#include "framework/pmprojman.h"

#include <wx/frame.h>
#include <wx/log.h>

#include <sys/stat.h>

#include <memory>
#include <set>
#include <utility>

void pmProject::HandleCommitRecord(const wxString& filename, bool carryOut)
{
    const pmRecordOutcome outcome = pmSaveCommit::FinishInterrupted(filename, carryOut, NamesFile(filename));
    if (outcome.message.empty())
        return;
    pmProjectManager* manager = pmGetProjectManager();
    if (manager)
        manager->MsgBox(outcome.message, manager->GetAppTitle(), wxOK | wxICON_EXCLAMATION,
                        manager->GetMainFrame(), -1, -1);
    else
        wxLogWarning(wxT("%s"), outcome.message);
}

pmNamedByIndex pmProject::NamesFile(const wxString& filename) const
{
    using FileId = std::pair<unsigned long long, unsigned long long>;
    struct Known
    {
        bool made = false;
        std::set<FileId> files;
    };
    // Gathered when first asked: most opens and saves find no record.
    auto known = std::make_shared<Known>();
    const wxString folder = GetProjectFolderFor(filename);
    const wxString indexFolder = wxPathOnly(filename);
    return [this, known, folder, indexFolder](const wxString& path) {
        if (!known->made)
        {
            known->made = true;
            // A file is known by what it is, not by how it is spelt: a link
            // or another spelling of a document's file is that file.
            for (const auto& entry : MapDocumentsByFilename())
            {
                const wxString file = JoinPath(folder, entry.first);
                struct stat st;
                if (lstat(file.fn_str(), &st) == 0)
                    known->files.insert({st.st_dev, st.st_ino});
                if (stat(file.fn_str(), &st) == 0)
                    known->files.insert({st.st_dev, st.st_ino});
            }
        }
        if (wxPathOnly(path) == indexFolder && IsProjectOwnFile(wxFileNameFromPath(path)))
            return true;
        struct stat st;
        return (lstat(path.fn_str(), &st) == 0 && known->files.count({st.st_dev, st.st_ino})) ||
               (stat(path.fn_str(), &st) == 0 && known->files.count({st.st_dev, st.st_ino}));
    };
}
