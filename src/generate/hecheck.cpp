// After a generation: every reference of the output that leads to nothing it
// holds is told, with the page (or contents entry, or keyword) it stands in.
// Deleting a page leaves the links to it behind; nothing else would say so.

#include "generate/hecheck.h"

#include "generate/hebook.h"
#include "generate/hehash.h"
#include "generate/hegenrun.h"
#include "generate/hekept.h"
#include "generate/hepagewalk.h"
#include "generate/heworkers.h"
#include "help/heids.h"
#include "help/heimport_page.h"
#include "help/heindexfile.h"
#include "help/heproject.h"
#include "help/helinks.h"
#include "help/hereport.h"
#include "help/hewalk.h"
#include "help/texteditor.h"
#include "utils/checkedcast.h"
#include "utils/fileutils.h"
#include "workspace/pmurl.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include <algorithm>
#include <memory>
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
        : m_projectFolder(projectFolder), m_base(base), m_deletedList(deleted), m_deleted(deleted.begin(), deleted.end())
    {
        if (archived)
        {
            // Kept with the check's memory, which outlives the names it was
            // handed; looked up in name order.
            m_hasArchived = true;
            m_archived = *archived;
            m_archivedOrder.resize(m_archived.size());
            for (size_t i = 0; i < m_archivedOrder.size(); ++i)
                m_archivedOrder[i] = i;
            std::sort(m_archivedOrder.begin(), m_archivedOrder.end(),
                      [this](size_t a, size_t b) { return m_archived[a] < m_archived[b]; });
        }
    }

    // Whether these contents were made from the same folders, deleted
    // outputs and book names.
    bool MadeFrom(const wxString& projectFolder, const wxString& base, const wxArrayString& deleted,
                  const wxArrayString* archived) const
    {
        if (projectFolder != m_projectFolder || base != m_base || deleted != m_deletedList ||
            (archived != nullptr) != m_hasArchived)
            return false;
        return !archived || *archived == m_archived;
    }

    void AddPage(const wxString& name)
    {
        if (m_base == m_projectFolder)
            m_pages.insert(name);
    }

    // Whether every file looked for on disk is still there or still missing.
    bool DiskAsSeen() const
    {
        for (const auto& seen : m_seen)
            if (OnDisk(m_base + wxT("/") + seen.first) != seen.second)
                return false;
        return true;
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
        if (m_hasArchived && !Archived(name))
            return false;
        {
            std::lock_guard<std::mutex> lock(m_seenMutex);
            auto known = m_seen.find(name);
            if (known != m_seen.end())
                return known->second;
        }
        const bool held = OnDisk(m_base + wxT("/") + name);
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
    wxArrayString m_deletedList;
    std::set<wxString> m_deleted;
    bool Archived(const wxString& name) const
    {
        const auto at = std::lower_bound(m_archivedOrder.begin(), m_archivedOrder.end(), name,
                                         [this](size_t i, const wxString& n) { return m_archived[i] < n; });
        return at != m_archivedOrder.end() && m_archived[*at] == name;
    }
    // The output of a page deleted since the last save is still on disk.
    bool OnDisk(const wxString& full) const { return !m_deleted.count(full) && wxFileName::FileExists(full); }

    bool m_hasArchived = false;
    wxArrayString m_archived;   // the book's entry names, when there is a book
    std::vector<size_t> m_archivedOrder;
    // Looked up for every link of every page: hashed, so that the check
    // grows with the links, not faster.
    std::unordered_set<wxString, wxStringHash, wxStringEqual> m_pages;
    std::unordered_map<wxString, bool, wxStringHash, wxStringEqual> m_seen;
    std::mutex m_seenMutex;
};

// What the last check of one output format judged, against which targets.
// While the targets stand (the pages' output names, the book's names, the
// files looked for on disk, the keyword index file), a page whose links are
// those judged before finds what it found then, and the keywords likewise:
// a generation after a small change judges again only what changed.
struct heReferenceMemory
{
    struct Finding
    {
        wxString value, shown, text;
    };
    struct PageJudged
    {
        bool known = false;   // judged from links with that key
        size_t linksKey = 0;
        std::vector<Finding> found;
    };
    std::unique_ptr<heOutputContents> output;
    // Every page's file name and output name, in page order.
    std::vector<wxString> filenames, relatives;
    std::vector<PageJudged> pages;
    // The keyword index file judged, and what was said of it.
    bool keywordsKnown = false;
    wxString indexPath, indexEncoding;
    size_t indexHash = 0;
    std::vector<wxString> keywordsSaid;
};

namespace
{
using LinksKnown = std::vector<std::shared_ptr<const heOutputLinks>>;

// The pages and link documents below the help root, in the tree's order.
void CollectDocuments(heProject& project, std::vector<heTextEditorDocument*>& pages,
                      std::vector<pmURLDocument*>& links)
{
    pmDocument* helpRoot = project.GetHelpRootNode() ? project.GetHelpRootNode() : project.GetProjectRootNode();
    heWalkDocuments(helpRoot, [&](pmDocument* doc) {
        if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc))
            pages.push_back(page);
        else if (pmURLDocument* link = pmCheckedCast<pmURLDocument>(doc))
            links.push_back(link);
    });
}

// Whether what the references may lead to stands as the memory judged it;
// when not, the memory starts afresh from the pages as they are.
bool KeepTargets(heReferenceMemory& memory, heProject& project, const std::vector<heTextEditorDocument*>& pages,
                 const wxString& base, const wxArrayString* archived)
{
    const wxString folder = project.GetProjectFolder();
    // A page's output name follows from its file name alone.
    bool namesStand = memory.filenames.size() == pages.size();
    for (size_t i = 0; namesStand && i < pages.size(); ++i)
        namesStand = pages[i]->GetFilename() == memory.filenames[i];
    if (namesStand && memory.output && memory.output->MadeFrom(folder, base, project.GetDeleteList(), archived) &&
        memory.output->DiskAsSeen())
        return true;
    memory.output.reset(new heOutputContents(folder, base, project.GetDeleteList(), archived));
    memory.filenames.clear();
    memory.relatives.clear();
    memory.filenames.reserve(pages.size());
    memory.relatives.reserve(pages.size());
    for (heTextEditorDocument* page : pages)
    {
        memory.filenames.push_back(page->GetFilename());
        memory.relatives.push_back(page->GetRelativeOutputHtmlFilename(true));
        memory.output->AddPage(memory.relatives.back());
    }
    memory.pages.assign(pages.size(), heReferenceMemory::PageJudged());
    memory.keywordsKnown = false;
    return false;
}

// A page is judged again when its links are not those judged before (or
// not known: they are read from its output then); every page when the
// targets changed. known: each page's links, when the run knows them.
std::vector<size_t> PagesToJudge(heGenerationRun& run, const std::vector<heTextEditorDocument*>& pages,
                                 const heReferenceMemory& memory, bool targetsStand, LinksKnown& known)
{
    std::vector<size_t> judge;
    judge.reserve(targetsStand ? 0 : pages.size());
    known.assign(pages.size(), nullptr);
    for (size_t i = 0; i < pages.size(); ++i)
    {
        // A run that keeps nothing for a next one unpacks them where judged.
        if (run.KeepsForNext())
            known[i] = heLinksOf(run, *pages[i]);
        size_t key = 0;
        if (targetsStand && heLinksKeyOf(run, *pages[i], key) && memory.pages[i].known &&
            memory.pages[i].linksKey == key)
            continue;
        judge.push_back(i);
    }
    return judge;
}

// What one page's references lead to nothing of output, in words: its
// links known, or read from its output. pageFolder: where its references
// are read from (empty: the folder of the output's pages).
void JudgePage(heOutputContents& output, heTextEditorDocument* page, const wxString& pageFolder,
               const heOutputLinks* known, std::vector<heReferenceMemory::Finding>& found)
{
    found.clear();
    std::vector<heUsedLink> readUsed;
    std::vector<wxString> readPages;
    const std::vector<heUsedLink>* used = known ? &known->used : nullptr;
    const std::vector<wxString>* toPages = known ? &known->pages : nullptr;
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
        heReferenceMemory::Finding finding;
        finding.value = value;
        finding.shown = FileUtilities::DecodeCharacterReferences(value);
        const wxString& shown = finding.shown;
        if (outside)
            finding.text = wxString::Format(_("%s leads outside the project folder"), shown);
        else if (isPage)
            finding.text = Nowhere(wxString::Format(_("the link to %s leads nowhere"), shown), shown, name);
        else
            finding.text = Nowhere(wxString::Format(_("%s is missing"), shown), shown, name);
        found.push_back(std::move(finding));
    };
    for (const wxString& value : *toPages)
        check(value, true);
    for (const heUsedLink& link : *used)
        check(link.value, false);
}

// The links of a page judged on a worker, for a run that keeps nothing for
// a next one: unpacked there, and let go once judged. Only read: no worker
// changes what is learnt.
std::shared_ptr<const heOutputLinks> LinksToJudge(heGenerationRun& run, const heTextEditorDocument& page)
{
    return run.KeepsForNext() ? nullptr : heLinksOf(run, page);
}

// The pages' references are looked up on the workers, each a run of
// neighbouring pages (a page's links may be unpacked there). Most pages
// find everything: handing them over one by one cost more than looking
// their links up. single: every page's references are read from one folder.
void JudgePages(heGenerationRun& run, const std::vector<heTextEditorDocument*>& pages, heReferenceMemory& memory,
                const std::vector<size_t>& judge, const LinksKnown& known, bool single)
{
    // A few pages are judged on this thread: the workers are not asked for.
    const unsigned jobs = judge.size() > 64 ? run.Jobs() : 1;
    std::vector<char> keyed(judge.size(), 0);
    std::vector<size_t> keys(judge.size(), 0);
    for (size_t j = 0; j < judge.size(); ++j)
        keyed[j] = heLinksKeyOf(run, *pages[judge[j]], keys[j]);
    heRunInShares(judge.size(), jobs, [&](size_t j) {
        const size_t i = judge[j];
        heReferenceMemory::PageJudged& judged = memory.pages[i];
        judged.known = keyed[j] != 0;
        judged.linksKey = keys[j];
        const wxString pageFolder = single ? wxString() : heFolderOf(memory.relatives[i]);
        const std::shared_ptr<const heOutputLinks> links = known[i] ? known[i] : LinksToJudge(run, *pages[i]);
        JudgePage(*memory.output, pages[i], pageFolder, links.get(), judged.found);
    });
}

// What was found is told in page order, with its line in the source.
void TellPageFindings(heGenerationRun& run, const std::vector<heTextEditorDocument*>& pages,
                      const heReferenceMemory& memory, std::set<wxString>* told)
{
    for (size_t i = 0; i < pages.size(); ++i)
    {
        heTextEditorDocument* page = pages[i];
        // The line is looked for every time: the text may have moved.
        for (const heReferenceMemory::Finding& finding : memory.pages[i].found)
        {
            int line = LineInSource(page, finding.shown);
            if (line == 0 && finding.shown != finding.value)
                line = LineInSource(page, finding.value);
            run.Warning(page->GetFullPath(), line, finding.text);
            if (told)
                told->insert(page->GetFullPath());
        }
    }
}

// The contents: entries of link documents name their target themselves.
void CheckContentsEntries(heGenerationRun& run, const std::vector<pmURLDocument*>& links, heOutputContents& output)
{
    for (pmURLDocument* link : links)
    {
        wxString name;
        bool outside;
        if (!output.Resolve(wxString(), link->GetURL(), name, outside) || (!outside && output.Holds(name)))
            continue;
        run.Warning(link->GetFullPath(), 0,
                    wxString::Format(_("the contents entry \"%s\" leads nowhere: the output holds no %s"),
                                     link->GetName(), link->GetURL()));
    }
}

// What the keywords of the index file lead to nothing of output, in words.
std::vector<wxString> JudgeKeywords(const heIndexFile& index, heOutputContents& output)
{
    std::vector<wxString> said;
    index.ForEachKeyword([&](const heKeywordDef& keyword) {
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
            said.push_back(wxString::Format(_("the keyword \"%s\" leads nowhere: the output holds no %s"),
                                            keyword.GetKeyword(), url));
        }
    });
    return said;
}

// The keyword index as the output carries it: judged again when its file
// or encoding changed, and told of the index file, whose name the writer
// knows.
void CheckKeywords(heGenerationRun& run, heReferenceMemory& memory)
{
    heProject& project = run.Project();
    const wxString indexFile = project.GetKeywordIndexFilename();
    if (!wxFileName::FileExists(indexFile))
        return;
    // Hashed before it is read: a file changed meanwhile is read again next time.
    const wxString encoding = project.GetKeywordIndexEncoding();
    size_t indexHash = 0;
    const bool hashed = heHashFile(indexFile, indexHash);
    if (!(hashed && memory.keywordsKnown && memory.indexHash == indexHash && memory.indexPath == indexFile &&
          memory.indexEncoding == encoding))
    {
        memory.keywordsKnown = false;
        const std::shared_ptr<const heIndexFile> index = heReadKeywordIndexFile(run, indexFile, true);
        memory.keywordsSaid = JudgeKeywords(*index, *memory.output);
        memory.keywordsKnown = hashed && !index->GetLoadFailed();
        memory.indexHash = indexHash;
        memory.indexPath = indexFile;
        memory.indexEncoding = encoding;
    }
    for (const wxString& said : memory.keywordsSaid)
        run.Warning(indexFile, 0, said);
}
} // namespace

void heCheckReferences(heGenerationRun& run, const wxArrayString* archived, std::set<wxString>* told)
{
    heProject& project = run.Project();
    const int code = run.Format();
    const bool single = code == heFORMAT_SINGLE_HTML || code == heFORMAT_PEGHELP;
    // In a single file every page's references are read from the file's folder.
    wxString base = project.GetProjectFolder();
    if (single && !project.GetTargetFilename().empty())
        base = wxFileName(project.GetTargetFilename()).GetPath();

    std::vector<heTextEditorDocument*> pages;
    std::vector<pmURLDocument*> links;
    CollectDocuments(project, pages, links);

    // A run that only reads its project (the command line) checks once and
    // keeps nothing for a next time.
    std::shared_ptr<heReferenceMemory>& kept = run.Kept()->references[code];
    if (!kept)
        kept = std::make_shared<heReferenceMemory>();
    heReferenceMemory& memory = *kept;
    const bool targetsStand = KeepTargets(memory, project, pages, base, archived);

    LinksKnown known;
    const std::vector<size_t> judge = PagesToJudge(run, pages, memory, targetsStand, known);
    JudgePages(run, pages, memory, judge, known, single);
    TellPageFindings(run, pages, memory, told);

    if (code != heFORMAT_WXHTML && code != heFORMAT_MSHTML)
        return;
    CheckContentsEntries(run, links, *memory.output);
    CheckKeywords(run, memory);
}
