// wxHTML help book: the archive writer and the lists of what goes into a
// book or a project template.

#include "help/heproject.h"

#include "framework/pmsafesave.h"
#include "framework/pmcast.h"
#include "help/heimport_page.h"
#include "help/heindexfile.h"
#include "help/helinks.h"
#include "help/texteditor.h"
#include "utils/fileutils.h"

#include <wx/datetime.h>
#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/tokenzr.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace
{
// Whether an entry name would be stored as an absolute path or climb above
// the archive's root; such a name could write outside the folder a reader
// unpacks the book into.
bool LeavesArchiveRoot(const wxString& name)
{
    if (name.empty() || name[0] == wxT('/') || name[0] == wxT('\\'))
        return true;
    if (name.length() > 1 && name[1] == wxT(':'))
        return true;
    int depth = 0;
    wxStringTokenizer parts(name, wxT("/\\"), wxTOKEN_RET_EMPTY_ALL);
    while (parts.HasMoreTokens())
    {
        const wxString part = parts.GetNextToken();
        if (part == wxT(".."))
        {
            if (--depth < 0)
                return true;
        }
        else if (!part.empty() && part != wxT("."))
            depth++;
    }
    return false;
}

void AddOnce(wxArrayString& list, const wxString& name)
{
    if (list.Index(name, true) == wxNOT_FOUND)
        list.Add(name);
}

// Calls visit for doc and every document below it, parents first, without
// recursion: a deep tree must not exhaust the stack.
template <class Visit>
void WalkDocuments(pmDocument* doc, Visit visit)
{
    std::vector<pmDocument*> pending;
    if (doc)
        pending.push_back(doc);
    while (!pending.empty())
    {
        pmDocument* current = pending.back();
        pending.pop_back();
        visit(current);
        const size_t at = pending.size();
        for (wxList::compatibility_iterator node = current->GetChildren().GetFirst(); node; node = node->GetNext())
            pending.push_back(static_cast<pmDocument*>(node->GetData()));
        std::reverse(pending.begin() + at, pending.end());
    }
}

// The text of a generated page or stylesheet, empty when it cannot be read.
wxString ReadText(const wxString& path)
{
    wxLogNull quiet;
    wxFFile file(path, wxT("rb"));
    if (!file.IsOpened() || file.Length() <= 0 || file.Length() > 64 * 1024 * 1024)
        return wxString();
    std::string bytes(size_t(file.Length()), '\0');
    if (file.Read(&bytes[0], bytes.size()) != bytes.size())
        return wxString();
    return heDecodeHtmlBytes(bytes, FileUtilities::FindHtmlEncoding(path), wxString());
}

// Adds the files a page output or a stylesheet (relative name with "/")
// uses: pictures, stylesheets, scripts and what stylesheets refer to; never
// the pages it leads to, nor anything outside the project folder. viaStyles
// gathers the existing files that only style text (a stylesheet, a style
// element or attribute) refers to.
void AddUsedFiles(const wxString& folder, const wxString& relative, bool css, wxArrayString& list,
                  std::set<wxString>& scanned, wxArrayString* viaStyles = nullptr)
{
    std::vector<std::pair<wxString, bool>> pending(1, std::make_pair(relative, css));
    while (!pending.empty())
    {
        const std::pair<wxString, bool> item = pending.back();
        pending.pop_back();
        if (!scanned.insert(item.first).second)
            continue;
        const wxString text = ReadText(folder + wxT("/") + item.first);
        std::vector<heLinkSpan> links;
        if (item.second)
            heFindCssLinks(text, 0, text.length(), links);
        else
            heFindHtmlLinks(text, links);
        for (const heLinkSpan& link : links)
        {
            if (link.tag == wxT("a") || link.tag == wxT("area") || link.tag == wxT("iframe") ||
                link.tag == wxT("frame"))
                continue;
            const wxString value = text.Mid(link.start, link.length);
            wxString path, rest, name;
            if (!heSplitLocalLink(value, path, rest))
            {
                // An absolute path names a file all the same: it is listed as
                // written, and the archive refuses it aloud.
                wxString written = heUnescapeSitemapValue(value);
                written.Trim(true).Trim(false);
                if (written.StartsWith(wxT("/")) || written.StartsWith(wxT("\\")))
                    AddOnce(list, written.BeforeFirst(wxT('?')).BeforeFirst(wxT('#')));
                continue;
            }
            if (!heJoinRelativePath(heFolderOf(item.first), path, name))
            {
                // So is one that climbs out of the project folder.
                const wxString folderOfItem = heFolderOf(item.first);
                AddOnce(list, folderOfItem.empty() ? path : folderOfItem + wxT("/") + path);
                continue;
            }
            AddOnce(list, name);
            if (viaStyles && link.tag.empty() && wxFileExists(folder + wxT("/") + name))
                AddOnce(*viaStyles, name);
            if (name.Lower().EndsWith(wxT(".css")))
                pending.push_back(std::make_pair(name, true));
        }
    }
}
} // namespace

bool CreateZipArchive(const wxString& archive, const wxArrayString& sources,
                      const wxArrayString& names)
{
    // Made beside the archive and put in its place whole: a failed write keeps
    // the previous archive, and a link standing there is replaced, not written
    // through. Entries that are refused are told and fail the call, but the
    // archive without them is still put in place.
    wxFile made;
    const wxString temp = pmCreateTempFileBeside(archive, made);
    if (temp.empty())
        return false;
    wxFileOutputStream* file = new wxFileOutputStream(made.Detach());

    bool result = true;
    bool whole = true;
    {
        wxZipOutputStream zip(*file, -1, wxConvUTF8);
        for (size_t i = 0; i < sources.GetCount() && i < names.GetCount(); i++)
        {
            if (LeavesArchiveRoot(names[i]))
            {
                wxLogError(_("Could not add %s to archive."), sources[i]);
                result = false;
                continue;
            }
            if (!wxFileExists(sources[i]))
                continue;
            if (!zip.PutNextEntry(names[i], wxDateTime::Now()) ||
                !FileUtilities::CopyFileToStream(zip, sources[i]) || !zip.IsOk())
            {
                wxLogError(_("Could not add %s to archive."), sources[i]);
                whole = false;
            }
        }
        if (!zip.Close())
            whole = false;
    }
    if (!file->IsOk())
        whole = false;
    if (!file->Close())
        whole = false;
    delete file;
    if (whole && !pmReplaceFile(temp, archive))
    {
        wxLogError(_("Could not save %s (%s)."), archive, wxString(wxSysErrorMsgStr(errno)));
        whole = false;
    }
    if (!whole)
    {
        wxLogNull quiet;
        wxRemoveFile(temp);
    }
    return result && whole;
}

bool heProject::GetHTMLFiles(pmDocument* doc, wxArrayString& list, bool scanImages)
{
    const wxString folder = GetProjectFolder();
    std::set<wxString> scanned;
    WalkDocuments(doc, [&](pmDocument* current) {
        heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(current);
        if (!page)
            return;
        const wxString output = page->GetRelativeOutputHtmlFilename(true);
        list.Add(output);
        if (scanImages)
            AddUsedFiles(folder, output, false, list, scanned);
    });
    return true;
}

void heProject::GetFilesOfStyles(wxArrayString& list)
{
    const wxString folder = GetProjectFolder();
    std::set<wxString> scanned;
    wxArrayString all;
    WalkDocuments(m_helpRootNode, [&](pmDocument* current) {
        if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(current))
            AddUsedFiles(folder, page->GetRelativeOutputHtmlFilename(true), false, all, scanned, &list);
    });
}

bool heProject::GetProjectFiles(pmDocument* doc, wxArrayString& list)
{
    AddOnce(list, wxFileNameFromPath(GetMacroFilename()));
    AddOnce(list, wxFileNameFromPath(GetMacroHeaderFilename()));
    AddOnce(list, wxFileNameFromPath(GetFilename()));
    return GetProjectFiles1(doc, list);
}

bool heProject::GetProjectFiles1(pmDocument* doc, wxArrayString& list)
{
    WalkDocuments(doc, [&](pmDocument* current) {
        if (!current->GetFilename().empty())
            AddOnce(list, current->GetFilename());
    });
    return true;
}

bool heProject::GetProjectURLs(wxArrayString& titles, wxArrayString& urls)
{
    return GetProjectURLs1(m_helpRootNode, titles, urls);
}

bool heProject::GetProjectURLs1(pmDocument* doc, wxArrayString& titles, wxArrayString& urls)
{
    WalkDocuments(doc, [&](pmDocument* current) {
        if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(current))
        {
            titles.Add(page->GetName());
            urls.Add(page->GetRelativeOutputHtmlFilename(true));
        }
    });
    return true;
}
