// After a generation: every reference of the output that leads to nothing it
// holds is told, with the page (or contents entry, or keyword) it stands in.
// Deleting a page leaves the links to it behind; nothing else would say so.

#include "help/heids.h"
#include "help/heproject.h"

#include "help/heimport_page.h"
#include "help/heindexfile.h"
#include "help/hepagerun.h"
#include "help/helinks.h"
#include "help/hereport.h"
#include "help/hewalk.h"
#include "help/hezipbook.h"
#include "help/texteditor.h"
#include "utils/checkedcast.h"
#include "utils/fileutils.h"
#include "workspace/pmurl.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{
// The line of the page source that holds value, so the writer is taken to
// the link; 0 when the source does not hold it as written (a macro made it).
int LineInSource(heTextEditorDocument* page, const wxString& value)
{
    wxString text = page->IsLoaded() ? page->GetText() : wxString();
    if (!page->IsLoaded())
    {
        std::string bytes;
        wxLogNull quiet;
        if (!heReadFileBytes(page->GetFullPath(), bytes))
            return 0;
        heProject* project = page->GetHelpProject();
        wxCSConv conv(project ? project->GetEffectiveHTMLEncoding() : wxString(wxT("utf-8")));
        text = wxString(bytes.data(), conv.IsOk() ? static_cast<const wxMBConv&>(conv) : wxConvISO8859_1,
                        bytes.size());
    }
    size_t at = text.find(value);
    if (at == wxString::npos)
    {
        // A macro call that makes the link most often names the page
        // without its extension: the name standing as a word of its own.
        const wxString stem = wxFileName(value.Left(FileUtilities::FindLinkPathEnd(value))).GetName();
        auto wordChar = [](wxUniChar c) { return wxIsalnum(c) || c == wxT('_') || c == wxT('-'); };
        for (size_t from = 0; stem.length() >= 3 && (at = text.find(stem, from)) != wxString::npos;
             from = at + 1)
        {
            const size_t end = at + stem.length();
            if ((at == 0 || !wordChar(text[at - 1])) && (end >= text.length() || !wordChar(text[end])))
                break;
        }
        if (at == wxString::npos)
            return 0;
    }
    return 1 + int(std::count(text.begin(), text.begin() + at, wxUniChar('\n')));
}

// "the link to value leads nowhere" and the like: what the output misses is
// named when the reference does not say it as it stands.
wxString Nowhere(const wxString& said, const wxString& value, const wxString& name)
{
    if (value == name)
        return said;
    return wxString::Format(_("%s: the output holds no %s"), said, name);
}
} // namespace

// What a generation wrote, and whether a reference finds it there.
class heOutputContents
{
public:
    heOutputContents(const wxString& projectFolder, const wxString& base, const wxArrayString& deleted,
                     const wxArrayString* archived)
        : m_projectFolder(projectFolder), m_base(base), m_deleted(deleted.begin(), deleted.end())
    {
        if (archived)
        {
            // The book's names are looked up where they are, in name order,
            // not copied: a book of many thousand entries is checked at the
            // end of a generation, when the most is held.
            m_archived = archived;
            m_archivedOrder.resize(archived->size());
            for (size_t i = 0; i < m_archivedOrder.size(); ++i)
                m_archivedOrder[i] = i;
            std::sort(m_archivedOrder.begin(), m_archivedOrder.end(),
                      [archived](size_t a, size_t b) { return (*archived)[a] < (*archived)[b]; });
        }
    }

    void AddPage(const wxString& name)
    {
        if (m_base == m_projectFolder)
            m_pages.insert(name);
    }

    // Whether a reference that is a page's output name as it stands, read in
    // the folder references are resolved from, finds that page: most
    // references of a large project are, and need no resolving then.
    bool HoldsPageNamed(const wxString& value) const
    {
        if (value.empty() || value[0] == wxT('.'))
            return false;
        for (wxUniChar c : value)
            if (!(wxIsalnum(c) && c.IsAscii()) && c != wxT('-') && c != wxT('_') && c != wxT('.'))
                return false;
        return m_pages.count(value) != 0;
    }

    // name: relative to the folder references are resolved from, with "/".
    // Asked by several workers at once once the pages are added.
    bool Holds(const wxString& name)
    {
        if (m_pages.count(name))
            return true;
        if (m_archived && !Archived(name))
            return false;
        {
            std::lock_guard<std::mutex> lock(m_seenMutex);
            auto known = m_seen.find(name);
            if (known != m_seen.end())
                return known->second;
        }
        const wxString full = m_base + wxT("/") + name;
        // The output of a page deleted since the last save is still on disk.
        const bool held = !m_deleted.count(full) && wxFileName::FileExists(full);
        std::lock_guard<std::mutex> lock(m_seenMutex);
        m_seen[name] = held;
        return held;
    }

    // Resolves a reference written in a file of folder (relative, "/");
    // false for one that names no local file. outside: it climbs out.
    bool Resolve(const wxString& folder, const wxString& value, wxString& name, bool& outside) const
    {
        wxString path, rest;
        outside = false;
        if (!heSplitLocalLink(value, path, rest))
            return false;
        if (!heJoinRelativePath(folder, path, name))
        {
            outside = m_base == m_projectFolder;
            return outside;
        }
        return true;
    }

private:
    wxString m_projectFolder;
    wxString m_base;
    std::set<wxString> m_deleted;
    bool Archived(const wxString& name) const
    {
        const auto at = std::lower_bound(m_archivedOrder.begin(), m_archivedOrder.end(), name,
                                         [this](size_t i, const wxString& n) { return (*m_archived)[i] < n; });
        return at != m_archivedOrder.end() && (*m_archived)[*at] == name;
    }

    const wxArrayString* m_archived = nullptr;   // the book's entry names, when there is a book
    std::vector<size_t> m_archivedOrder;
    // Looked up for every link of every page: hashed, so that the check
    // grows with the links, not faster.
    std::unordered_set<wxString, wxStringHash, wxStringEqual> m_pages;
    std::unordered_map<wxString, bool, wxStringHash, wxStringEqual> m_seen;
    std::mutex m_seenMutex;
};

void heProject::CheckReferences(int code, const wxArrayString* archived)
{
    const wxString folder = GetProjectFolder();
    const bool single = code == heFORMAT_SINGLE_HTML || code == heFORMAT_PEGHELP;
    // In a single file every page's references are read from the file's folder.
    wxString base = folder;
    if (single && !GetTargetFilename().empty())
        base = wxFileName(GetTargetFilename()).GetPath();
    heOutputContents output(folder, base, GetDeleteList(), archived);

    std::vector<heTextEditorDocument*> pages;
    std::vector<wxString> relatives;
    pmDocument* helpRoot = m_helpRootNode ? m_helpRootNode : GetProjectRootNode();
    heWalkDocuments(helpRoot, [&](pmDocument* doc) {
        if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc))
        {
            pages.push_back(page);
            relatives.push_back(page->GetRelativeOutputHtmlFilename(true));
            output.AddPage(relatives.back());
        }
    });

    // The pages' references are looked up on the workers, each a run of
    // neighbouring pages (a page's links may be unpacked there); what is
    // found is told here afterwards, in page order, with its line in the
    // source. Most pages find everything: handing them over one by one cost
    // more than looking their links up.
    struct Finding
    {
        wxString value, shown, text;
    };
    std::vector<std::vector<Finding>> found(pages.size());
    const unsigned jobs = heGenerationJobs();
    heRunInShares(pages.size(), jobs, [&](size_t i) {
        heTextEditorDocument* page = pages[i];
        const wxString pageFolder = single ? wxString() : heFolderOf(relatives[i]);
        std::vector<heUsedLink> readUsed;
        std::vector<wxString> readPages;
        const std::vector<heUsedLink>* used = page->GetOutputLinks();
        const std::vector<wxString>* toPages = page->GetOutputPageLinks();
        if (!used || !toPages)
        {
            heFindPageLinks(heReadLinkedText(page->GetOutputHtmlFilename()), readUsed, readPages);
            used = &readUsed;
            toPages = &readPages;
        }
        std::set<wxString> told;
        auto check = [&](const wxString& value, bool isPage) {
            if (pageFolder.empty() && output.HoldsPageNamed(value))
                return;
            wxString name;
            bool outside;
            if (!output.Resolve(pageFolder, value, name, outside) || (!outside && output.Holds(name)))
                return;
            if (!told.insert(value).second)
                return;
            // The output writes what lies beyond ASCII as references; the
            // writer wrote, and is told, the characters themselves.
            Finding finding;
            finding.value = value;
            finding.shown = FileUtilities::DecodeCharacterReferences(value);
            const wxString& shown = finding.shown;
            if (outside)
                finding.text = wxString::Format(_("%s leads outside the project folder"), shown);
            else if (isPage)
                finding.text = Nowhere(wxString::Format(_("the link to %s leads nowhere"), shown), shown, name);
            else
                finding.text = Nowhere(wxString::Format(_("%s is missing"), shown), shown, name);
            found[i].push_back(std::move(finding));
        };
        for (const wxString& value : *toPages)
            check(value, true);
        for (const heUsedLink& link : *used)
            check(link.value, false);
    });
    for (size_t i = 0; i < pages.size(); ++i)
    {
        heTextEditorDocument* page = pages[i];
        for (const Finding& finding : found[i])
        {
            int line = LineInSource(page, finding.shown);
            if (line == 0 && finding.shown != finding.value)
                line = LineInSource(page, finding.value);
            heReportWarning(page->GetFullPath(), line, finding.text);
        }
        std::vector<Finding>().swap(found[i]);
    }

    if (code != heFORMAT_WXHTML && code != heFORMAT_MSHTML)
        return;

    // The contents: entries of link documents name their target themselves.
    heWalkDocuments(helpRoot, [&](pmDocument* doc) {
        pmURLDocument* link = pmCheckedCast<pmURLDocument>(doc);
        if (!link)
            return;
        wxString name;
        bool outside;
        if (!output.Resolve(wxString(), link->GetURL(), name, outside) || (!outside && output.Holds(name)))
            return;
        heReportWarning(link->GetFullPath(), 0,
                        wxString::Format(_("the contents entry \"%s\" leads nowhere: the output holds no %s"),
                                         link->GetName(), link->GetURL()));
    });

    // The keyword index as the output carries it.
    const wxString indexFile = GetKeywordIndexFilename();
    if (!wxFileName::FileExists(indexFile))
        return;
    const std::shared_ptr<const heIndexFile> index = ReadKeywordIndexFile(indexFile, true);
    index->ForEachKeyword([&](const heKeywordDef& keyword) {
        std::set<wxString> told;
        for (const wxString& url : keyword.GetURLs())
        {
            if (output.HoldsPageNamed(url))
                continue;
            wxString name;
            bool outside;
            if (!output.Resolve(wxString(), url, name, outside) || (!outside && output.Holds(name)) ||
                !told.insert(url).second)
                continue;
            // Told of the index file, whose name the writer knows.
            heReportWarning(indexFile, 0,
                            wxString::Format(_("the keyword \"%s\" leads nowhere: the output holds no %s"),
                                             keyword.GetKeyword(), url));
        }
    });
}
