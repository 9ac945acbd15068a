// After a generation: every reference of the output that leads to nothing it
// holds is told, with the page (or contents entry, or keyword) it stands in.
// Deleting a page leaves the links to it behind; nothing else would say so.

#include "generate/hecheck.h"

#include "generate/hebook.h"
#include "generate/hegenrun.h"
#include "generate/hekept.h"
#include "generate/hepagenames.h"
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
#include <iterator>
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

namespace
{
// Names given again and again in an order, each held with how often it is
// given. Told them again, only the stretch between what stayed at the start
// and what stayed at the end is looked up: after a small change that costs
// in proportion to the change, not to the names.
class heHeldNames
{
public:
    size_t count(const wxString& name) const { return m_held.count(name); }

    // Takes the names given as they are now; came receives each name held
    // now and not before, went each held before and not now. False when
    // they are those last taken, in the same order.
    template <class At>
    bool Take(size_t count, const At& at, std::vector<wxString>& came, std::vector<wxString>& went)
    {
        const size_t was = m_order.size();
        size_t front = 0;
        while (front < count && front < was && m_order[front]->first == at(front))
            ++front;
        size_t back = 0;
        while (back < count - front && back < was - front && m_order[was - 1 - back]->first == at(count - 1 - back))
            ++back;
        if (front == count && front == was)
            return false;
        if (m_held.empty())
            m_held.reserve(count);
        // The names given in the stretch are counted before those it held
        // are let go: one that only moved is never taken for gone.
        std::vector<Entry*> middle;
        middle.reserve(count - front - back);
        for (size_t i = front; i < count - back; ++i)
        {
            Entry& entry = *m_held.try_emplace(at(i)).first;
            if (entry.second.count++ == 0)
                came.push_back(at(i));
            middle.push_back(&entry);
        }
        for (size_t i = front; i < was - back; ++i)
        {
            if (--m_order[i]->second.count != 0)
                continue;
            went.push_back(m_order[i]->first);
            m_held.erase(went.back());
        }
        m_order.erase(m_order.begin() + ptrdiff_t(front), m_order.begin() + ptrdiff_t(was - back));
        m_order.insert(m_order.begin() + ptrdiff_t(front), middle.begin(), middle.end());
        return true;
    }

    // Marks name, when held, as one the other list holds too.
    void Mark(const wxString& name, bool other)
    {
        const auto held = m_held.find(name);
        if (held != m_held.end())
            held->second.other = other;
    }

    // The names in order that are not marked.
    std::vector<wxString> Unmarked() const
    {
        std::vector<wxString> names;
        for (const Entry* entry : m_order)
            if (!entry->second.other)
                names.push_back(entry->first);
        return names;
    }

private:
    struct Held
    {
        uint32_t count = 0;
        bool other = false;
    };
    // Looked up for every link of every page: hashed, so that the check
    // grows with the links, not faster.
    using Map = std::unordered_map<wxString, Held, wxStringHash, wxStringEqual>;
    using Entry = Map::value_type;
    Map m_held;
    // The entries of m_held in the order given.
    std::vector<Entry*> m_order;
};
} // namespace

// What a generation wrote, and whether a reference finds it there. Kept
// from one check of a format to the next, and told what the next one holds
// then: the names whose being held changed are what the pages that lead to
// them are judged again for.
class heOutputContents
{
public:
    heOutputContents(const wxString& projectFolder, const wxString& base, const wxArrayString& deleted,
                     bool hasArchived)
        : m_projectFolder(projectFolder), m_base(base), m_deletedList(deleted), m_deleted(deleted.begin(), deleted.end()),
          m_hasArchived(hasArchived)
    {
    }

    // Whether these contents read references from the same folders, and of
    // a book or not.
    bool MadeFrom(const wxString& projectFolder, const wxString& base, bool hasArchived) const
    {
        return projectFolder == m_projectFolder && base == m_base && hasArchived == m_hasArchived;
    }

    // Takes the files deleted since the last save as they are now; changed
    // receives the hash of each name whose file came onto the list or left
    // it: only what is looked for on disk under those names can change.
    void TakeDeleted(const wxArrayString& deleted, std::vector<size_t>& changed)
    {
        if (deleted == m_deletedList)
            return;
        std::set<wxString> now(deleted.begin(), deleted.end());
        std::vector<wxString> differ;
        std::set_symmetric_difference(m_deleted.begin(), m_deleted.end(), now.begin(), now.end(),
                                      std::back_inserter(differ));
        const wxString prefix = m_base + wxT("/");
        for (const wxString& full : differ)
        {
            wxString name;
            if (!full.StartsWith(prefix, &name))
                continue;
            changed.push_back(NameHash(name));
            std::lock_guard<std::mutex> lock(m_seenMutex);
            m_seen.erase(name);
        }
        m_deletedList = deleted;
        m_deleted.swap(now);
    }

    // Takes the pages' output names and the book's entry names as they are
    // now; changed receives the hash (NameHash) of each name whose being
    // held they changed.
    void Update(const std::vector<const wxString*>& pages, const wxArrayString* archived,
                std::vector<size_t>& changed)
    {
        std::vector<wxString> came, went;
        if (m_base == m_projectFolder &&
            m_pages.Take(pages.size(), [&pages](size_t i) -> const wxString& { return *pages[i]; }, came, went))
        {
            // A book's name that came or went as a page's output.
            for (const std::vector<wxString>* names : {&came, &went})
                for (const wxString& name : *names)
                {
                    changed.push_back(NameHash(name));
                    m_archived.Mark(name, m_pages.count(name) != 0);
                }
            m_besidesKnown = false;
        }
        came.clear();
        went.clear();
        if (m_hasArchived && archived &&
            m_archived.Take(archived->size(), [archived](size_t i) -> const wxString& { return (*archived)[i]; },
                            came, went))
        {
            for (const wxString& name : came)
            {
                changed.push_back(NameHash(name));
                m_archived.Mark(name, m_pages.count(name) != 0);
            }
            for (const wxString& name : went)
                changed.push_back(NameHash(name));
            m_besidesKnown = false;
        }
    }

    // The book's entry names that are no page's output, in the book's
    // order: found again only when either changed.
    const std::vector<wxString>& BesidesPages()
    {
        if (!m_besidesKnown)
            m_besides = m_archived.Unmarked();
        m_besidesKnown = true;
        return m_besides;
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
        if (m_hasArchived && !m_archived.count(name))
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

    // The hash a name's change is told by.
    static size_t NameHash(const wxString& name) { return wxStringHash()(name); }

private:
    // The output of a page deleted since the last save is still on disk.
    bool OnDisk(const wxString& full) const { return !m_deleted.count(full) && wxFileName::FileExists(full); }

    wxString m_projectFolder;
    wxString m_base;
    wxArrayString m_deletedList;
    std::set<wxString> m_deleted;
    bool m_hasArchived = false;
    // The pages' output names, and the book's entry names, each marked
    // when it is a page's output too.
    heHeldNames m_pages, m_archived;
    std::vector<wxString> m_besides;
    bool m_besidesKnown = false;
    std::unordered_map<wxString, bool, wxStringHash, wxStringEqual> m_seen;
    std::mutex m_seenMutex;
};

// What the last check of one output format judged, against which targets.
// While the targets stand (the pages' output names, the book's names, the
// files looked for on disk, the keyword index file), a page whose links are
// those judged before finds what it found then, and the keywords likewise:
// a generation after a small change judges again only what changed, and
// what leads to a name that came or went.
struct heReferenceMemory
{
    struct Finding
    {
        wxString value, shown, text;
    };
    struct PageJudged
    {
        bool known = false;   // judged from links with that key
        const heTextEditorDocument* page = nullptr;
        wxString filename;    // the page's then, which its output name follows from
        size_t linksKey = 0;
        std::vector<Finding> found;
        // The hashes of the names its references led to, in order.
        std::vector<size_t> names;
    };
    std::unique_ptr<heOutputContents> output;
    // In page order.
    std::vector<PageJudged> pages;
    // The keyword index file judged, what was said of it and the hashes of
    // the names its keywords led to, in order.
    bool keywordsKnown = false;
    wxString indexPath, indexEncoding;
    size_t indexHash = 0;
    std::vector<wxString> keywordsSaid;
    std::vector<size_t> keywordNames;
};

namespace
{
using LinksKnown = std::vector<std::shared_ptr<const heOutputLinks>>;

// The link documents below the help root, in the tree's order.
void CollectLinks(heProject& project, std::vector<pmURLDocument*>& links)
{
    pmDocument* helpRoot = project.GetHelpRootNode() ? project.GetHelpRootNode() : project.GetProjectRootNode();
    heWalkDocuments(helpRoot, [&](pmDocument* doc) {
        if (pmURLDocument* link = pmCheckedCast<pmURLDocument>(doc))
            links.push_back(link);
    });
}

// Whether a sorted list of name hashes holds one of changed (sorted).
bool LeadsToAny(const std::vector<size_t>& names, const std::vector<size_t>& changed)
{
    // A few names changed (a tree edit) are looked for, not walked along
    // with every page's names.
    if (changed.size() * 8 < names.size())
    {
        for (const size_t name : changed)
            if (std::binary_search(names.begin(), names.end(), name))
                return true;
        return false;
    }
    size_t i = 0, j = 0;
    while (i < names.size() && j < changed.size())
    {
        if (names[i] == changed[j])
            return true;
        if (names[i] < changed[j])
            ++i;
        else
            ++j;
    }
    return false;
}

// Brings the memory to the pages and targets as they are: each page keeps
// what was judged of it while its file name stands; the targets take the
// names now. False when everything is judged afresh (the folders or the
// files on disk changed); else changed holds the hashes of the names whose
// being held changed, in order.
bool KeepTargets(heReferenceMemory& memory, heProject& project, const heTreePages& tree, const wxString& base,
                 const wxArrayString* archived, std::vector<size_t>& changed)
{
    const wxString folder = project.GetProjectFolder();
    // A page removed puts its file on the list of deleted ones: what was
    // looked for on disk under that name is looked for again, not all.
    std::vector<size_t> deleted;
    bool stand = memory.output && memory.output->MadeFrom(folder, base, archived != nullptr);
    if (stand)
        memory.output->TakeDeleted(project.GetDeleteList(), deleted);
    stand = stand && memory.output->DiskAsSeen();
    if (!stand)
    {
        memory.output.reset(new heOutputContents(folder, base, project.GetDeleteList(), archived != nullptr));
        memory.pages.clear();
    }
    // The pages that stand where they stood at the start and at the end
    // keep what was judged of them there; those between are found again by
    // page, where they stand now: a tree edit costs what it moved.
    std::vector<heReferenceMemory::PageJudged>& pages = memory.pages;
    const size_t was = pages.size(), now = tree.pages.size();
    size_t front = 0;
    while (front < was && front < now && pages[front].page == tree.pages[front])
        ++front;
    size_t back = 0;
    while (back < was - front && back < now - front && pages[was - 1 - back].page == tree.pages[now - 1 - back])
        ++back;
    if (front != was || was != now)
    {
        std::vector<heReferenceMemory::PageJudged> middle(now - front - back);
        for (size_t i = front; i < was - back; ++i)
        {
            const size_t at = tree.IndexOf(pages[i].page);
            if (at >= front && at < now - back && !middle[at - front].page)
                middle[at - front] = std::move(pages[i]);
        }
        if (pages.capacity() >= now)
        {
            pages.erase(pages.begin() + ptrdiff_t(front), pages.begin() + ptrdiff_t(was - back));
            pages.insert(pages.begin() + ptrdiff_t(front), std::make_move_iterator(middle.begin()),
                         std::make_move_iterator(middle.end()));
        }
        else
        {
            // Moved one by one into room for a few pages more: the vector's
            // own growth would copy every page's findings.
            std::vector<heReferenceMemory::PageJudged> spliced;
            spliced.reserve(now + now / 64 + 16);
            for (size_t i = 0; i < front; ++i)
                spliced.push_back(std::move(pages[i]));
            for (heReferenceMemory::PageJudged& judged : middle)
                spliced.push_back(std::move(judged));
            for (size_t i = was - back; i < was; ++i)
                spliced.push_back(std::move(pages[i]));
            pages.swap(spliced);
        }
    }
    // A page found nowhere before, or under another file name, is judged
    // afresh.
    for (size_t i = 0; i < now; ++i)
        if (pages[i].page != tree.pages[i] || pages[i].filename != tree.names[i]->filename)
        {
            pages[i] = heReferenceMemory::PageJudged();
            pages[i].page = tree.pages[i];
            pages[i].filename = tree.names[i]->filename;
        }
    std::vector<const wxString*> relatives(tree.names.size());
    for (size_t i = 0; i < relatives.size(); ++i)
        relatives[i] = &tree.names[i]->relative;
    changed.clear();
    memory.output->Update(relatives, archived, changed);
    if (stand)
        changed.insert(changed.end(), deleted.begin(), deleted.end());
    std::sort(changed.begin(), changed.end());
    if (!stand)
        memory.keywordsKnown = false;
    return stand;
}

// A page is judged again when its links are not those judged before (or
// not known: they are read from its output then), when one of them led to
// a name that came or went, and every page when the targets changed.
// known: each page's links, when the run knows them.
std::vector<size_t> PagesToJudge(heGenerationRun& run, const heTreePages& tree, const heReferenceMemory& memory,
                                 bool targetsStand, const std::vector<size_t>& changed, LinksKnown& known)
{
    std::vector<size_t> judge;
    known.assign(tree.pages.size(), nullptr);
    for (size_t i = 0; i < tree.pages.size(); ++i)
    {
        const heReferenceMemory::PageJudged& judged = memory.pages[i];
        size_t key = 0;
        if (targetsStand && judged.known && heLinksKeyOf(run, *tree.pages[i], key) && judged.linksKey == key &&
            !LeadsToAny(judged.names, changed))
            continue;
        // A run that keeps nothing for a next one unpacks them where judged.
        if (run.KeepsForNext())
            known[i] = heLinksOf(run, *tree.pages[i]);
        judge.push_back(i);
    }
    return judge;
}

// What one page's references lead to nothing of output, in words: its
// links known, or read from its output. pageFolder: where its references
// are read from (empty: the folder of the output's pages). names receives
// the hashes of the names its references led to, in order.
// Whether value, read from folder, leads to something the output lacks:
// a name within the project it does not hold, or (outside) a place beyond
// the project folder. names receives the hash of each name within the
// project it leads to; name the name it leads to.
bool LeadsToNothingHeld(heOutputContents& output, const wxString& folder, const wxString& value,
                        std::vector<size_t>& names, wxString& name, bool& outside)
{
    if (folder.empty() && output.HoldsPageNamed(value))
    {
        names.push_back(heOutputContents::NameHash(value));
        return false;
    }
    if (!output.Resolve(folder, value, name, outside))
        return false;
    if (outside)
        return true;
    names.push_back(heOutputContents::NameHash(name));
    return !output.Holds(name);
}

// The names in order, each once.
void SortOnce(std::vector<size_t>& names)
{
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
}

void JudgePage(heOutputContents& output, heTextEditorDocument* page, const wxString& pageFolder,
               const heOutputLinks* known, std::vector<heReferenceMemory::Finding>& found, std::vector<size_t>& names)
{
    found.clear();
    names.clear();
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
        wxString name;
        bool outside;
        if (!LeadsToNothingHeld(output, pageFolder, value, names, name, outside) || !told.insert(value).second)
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
    SortOnce(names);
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
void JudgePages(heGenerationRun& run, const heTreePages& tree, heReferenceMemory& memory,
                const std::vector<size_t>& judge, const LinksKnown& known, bool single)
{
    // A few pages are judged on this thread: the workers are not asked for.
    const unsigned jobs = judge.size() > 64 ? run.Jobs() : 1;
    std::vector<char> keyed(judge.size(), 0);
    std::vector<size_t> keys(judge.size(), 0);
    for (size_t j = 0; j < judge.size(); ++j)
        keyed[j] = heLinksKeyOf(run, *tree.pages[judge[j]], keys[j]);
    heRunInShares(judge.size(), jobs, [&](size_t j) {
        const size_t i = judge[j];
        heReferenceMemory::PageJudged& judged = memory.pages[i];
        judged.known = keyed[j] != 0;
        judged.linksKey = keys[j];
        const wxString pageFolder = single ? wxString() : heFolderOf(tree.names[i]->relative);
        const std::shared_ptr<const heOutputLinks> links = known[i] ? known[i] : LinksToJudge(run, *tree.pages[i]);
        JudgePage(*memory.output, tree.pages[i], pageFolder, links.get(), judged.found, judged.names);
    });
}

// What was found is told in page order, with its line in the source.
void TellPageFindings(heGenerationRun& run, const heTreePages& tree, const heReferenceMemory& memory,
                      std::set<wxString>* told)
{
    for (size_t i = 0; i < tree.pages.size(); ++i)
    {
        if (memory.pages[i].found.empty())
            continue;
        heTextEditorDocument* page = tree.pages[i];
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

// What the keywords of the index file lead to nothing of output, in words;
// names receives the hashes of the names they led to, in order.
std::vector<wxString> JudgeKeywords(const heIndexFile& index, heOutputContents& output, std::vector<size_t>& names)
{
    std::vector<wxString> said;
    names.clear();
    index.ForEachKeyword([&](const heKeywordDef& keyword) {
        std::set<wxString> told;
        for (const wxString& url : keyword.GetURLs())
        {
            wxString name;
            bool outside;
            if (!LeadsToNothingHeld(output, wxString(), url, names, name, outside) || !told.insert(url).second)
                continue;
            said.push_back(wxString::Format(_("the keyword \"%s\" leads nowhere: the output holds no %s"),
                                            keyword.GetKeyword(), url));
        }
    });
    SortOnce(names);
    return said;
}

// The keyword index as the output carries it: judged again when its file
// or encoding changed or a name a keyword led to came or went, and told of
// the index file, whose name the writer knows.
void CheckKeywords(heGenerationRun& run, heReferenceMemory& memory, const std::vector<size_t>& changed,
                   const heKeywordIndexLook& look)
{
    heProject& project = run.Project();
    const wxString& indexFile = look.file;
    if (!look.exists)
        return;
    // Hashed before it is read: a file changed meanwhile is read again next
    // time.
    const wxString encoding = project.GetKeywordIndexEncoding();
    const bool hashed = look.hashed;
    const uint64_t indexHash = look.hash;
    if (!(hashed && memory.keywordsKnown && memory.indexHash == indexHash && memory.indexPath == indexFile &&
          memory.indexEncoding == encoding && !LeadsToAny(memory.keywordNames, changed)))
    {
        memory.keywordsKnown = false;
        const std::shared_ptr<const heIndexFile> index = heReadKeywordIndexFile(run, indexFile, true);
        memory.keywordsSaid = JudgeKeywords(*index, *memory.output, memory.keywordNames);
        memory.keywordsKnown = hashed && !index->GetLoadFailed();
        memory.indexHash = indexHash;
        memory.indexPath = indexFile;
        memory.indexEncoding = encoding;
    }
    for (const wxString& said : memory.keywordsSaid)
        run.Warning(indexFile, 0, said);
}
} // namespace

heKeywordIndexLook heLookAtKeywordIndex(heGenerationRun& run)
{
    heKeywordIndexLook look;
    look.file = run.Project().GetKeywordIndexFilename();
    look.exists = wxFileName::FileExists(look.file);
    if (!look.exists)
        return look;
    // Through the ledger, whose looks vouch for a file read before.
    heLedger& ledger = run.Ledger();
    const uint32_t file = ledger.File(look.file, true);
    ledger.LookOne(file, run.Looks());
    look.hashed = ledger.HashNow(file, look.hash);
    return look;
}

void heCheckReferences(heGenerationRun& run, const wxArrayString* archived, std::set<wxString>* told,
                       const heKeywordIndexLook* index, std::vector<wxString>* besides)
{
    heProject& project = run.Project();
    const int code = run.Format();
    const bool single = code == heFORMAT_SINGLE_HTML || code == heFORMAT_PEGHELP;
    // In a single file every page's references are read from the file's folder.
    wxString base = project.GetProjectFolder();
    if (single && !project.GetTargetFilename().empty())
        base = wxFileName(project.GetTargetFilename()).GetPath();

    const heTreePages& tree = heTreePagesOf(run);

    // A run that only reads its project (the command line) checks once and
    // keeps nothing for a next time.
    std::shared_ptr<heReferenceMemory>& kept = run.Kept()->references[code];
    if (!kept)
        kept = std::make_shared<heReferenceMemory>();
    heReferenceMemory& memory = *kept;
    std::vector<size_t> changed;
    const bool targetsStand = KeepTargets(memory, project, tree, base, archived, changed);

    LinksKnown known;
    const std::vector<size_t> judge = PagesToJudge(run, tree, memory, targetsStand, changed, known);
    JudgePages(run, tree, memory, judge, known, single);
    TellPageFindings(run, tree, memory, told);
    if (besides && archived && !single)
        *besides = memory.output->BesidesPages();

    if (code != heFORMAT_WXHTML && code != heFORMAT_MSHTML)
        return;
    std::vector<pmURLDocument*> links;
    CollectLinks(project, links);
    CheckContentsEntries(run, links, *memory.output);
    CheckKeywords(run, memory, changed, index ? *index : heLookAtKeywordIndex(run));
}
