// wxHTML help book: the archive writer and the lists of what goes into a
// book or a project template.

#include "help/heproject.h"

#include "framework/pmsafesave.h"
#include "help/texteditor.h"
#include "utils/fileutils.h"
#include "utils/htmlparser.h"
#include "framework/pmcast.h"

#include <wx/datetime.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/tokenzr.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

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
    if (!doc)
        return true;
    if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc))
    {
        list.Add(page->GetRelativeOutputHtmlFilename(true));
        if (scanImages)
        {
            wxSimpleHtmlParser parser;
            bool parsed;
            {
                wxLogNull quiet;
                parsed = parser.ParseFile(page->GetOutputHtmlFilename(), wxEmptyString);
            }
            if (parsed && parser.GetTopLevelTag())
            {
                for (wxSimpleHtmlTag* tag = parser.GetTopLevelTag()->GetChildren(); tag;
                     tag = tag->GetNext())
                {
                    if (!tag->IsOpen() || !tag->NameIs(wxT("IMG")))
                        continue;
                    wxSimpleHtmlAttribute* src = tag->FindAttribute(wxT("SRC"));
                    if (src && !src->GetValue().empty())
                        AddOnce(list, src->GetValue());
                }
            }
        }
    }
    for (wxList::compatibility_iterator node = doc->GetChildren().GetFirst(); node;
         node = node->GetNext())
        GetHTMLFiles(static_cast<pmDocument*>(node->GetData()), list, scanImages);
    return true;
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
    if (!doc)
        return true;
    if (!doc->GetFilename().empty())
        AddOnce(list, doc->GetFilename());
    for (wxList::compatibility_iterator node = doc->GetChildren().GetFirst(); node;
         node = node->GetNext())
        GetProjectFiles1(static_cast<pmDocument*>(node->GetData()), list);
    return true;
}

bool heProject::GetProjectURLs(wxArrayString& titles, wxArrayString& urls)
{
    return GetProjectURLs1(m_helpRootNode, titles, urls);
}

bool heProject::GetProjectURLs1(pmDocument* doc, wxArrayString& titles, wxArrayString& urls)
{
    if (!doc)
        return true;
    if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc))
    {
        titles.Add(page->GetName());
        urls.Add(page->GetRelativeOutputHtmlFilename(true));
    }
    for (wxList::compatibility_iterator node = doc->GetChildren().GetFirst(); node;
         node = node->GetNext())
        GetProjectURLs1(static_cast<pmDocument*>(node->GetData()), titles, urls);
    return true;
}
