// The steps of a generation, each judged by the ledger: the pages, the
// contents and project files, the book and the reference check.

#include "generate/hegenerate.h"

#include "framework/pmattributes.h"
#include "framework/pmlistof.h"
#include "framework/pmprojman.h"
#include "generate/hebook.h"
#include "generate/hebytes.h"
#include "generate/hecheck.h"
#include "generate/hegenrun.h"
#include "generate/hehash.h"
#include "generate/hekept.h"
#include "generate/heoutputkeeper.h"
#include "generate/hepagenames.h"
#include "generate/hepagewalk.h"
#include "generate/heworkers.h"
#include "help/heids.h"
#include "help/heimport_page.h"
#include "help/heprogress.h"
#include "help/heproject.h"
#include "help/hereport.h"
#include "help/texteditor.h"
#include "utils/busy.h"
#include "utils/checkedcast.h"
#include "utils/fileutils.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <typeinfo>
#include <unordered_set>

namespace
{
// Every way out of a generation leaves the project in the book format, which
// is what the page definitions expect between generations.
class FormatReset
{
public:
    explicit FormatReset(heProject& project) : m_project(project) {}
    ~FormatReset() { m_project.SetCurrentHelpFormat(heFORMAT_WXHTML); }
    FormatReset(const FormatReset&) = delete;
    FormatReset& operator=(const FormatReset&) = delete;

private:
    heProject& m_project;
};

// What a generation holds for its length only is let go however it ends.
class GenerationEnd
{
public:
    explicit GenerationEnd(heKeptGeneration& kept) : m_kept(kept) {}
    ~GenerationEnd() { m_kept.EndGeneration(); }
    GenerationEnd(const GenerationEnd&) = delete;
    GenerationEnd& operator=(const GenerationEnd&) = delete;

private:
    heKeptGeneration& m_kept;
};

// Puts the process's working folder back however the book step ends.
class WorkingFolderKeeper
{
public:
    WorkingFolderKeeper() : m_saved(wxGetCwd()) {}
    ~WorkingFolderKeeper()
    {
        if (!m_saved.empty())
            wxSetWorkingDirectory(m_saved);
    }
    WorkingFolderKeeper(const WorkingFolderKeeper&) = delete;
    WorkingFolderKeeper& operator=(const WorkingFolderKeeper&) = delete;

private:
    wxString m_saved;
};

const std::type_info& TypeOf(const wxVariant& value)
{
    const wxVariantData* data = value.GetData();
    return typeid(*data);
}

// Folds in attribute values by name, type and value, as the project file
// tells them apart.
void HashValues(const pmVariantArray& values, size_t& h)
{
    // The kinds of value told by their class, not by the names of their
    // types, which are made as strings for every value asked.
    static const std::type_info& longType = TypeOf(wxVariant(0L));
    static const std::type_info& stringType = TypeOf(wxVariant(wxString()));
    for (size_t i = 0; i < values.GetCount(); i++)
    {
        const wxVariant& value = values[i];
        h = heHashHeld(h, value.GetName());
        const wxVariantData* data = value.GetData();
        if (data && typeid(*data) == longType)
            h = heHashNumber(h, uint64_t(value.GetLong()));
        else if (data && typeid(*data) == stringType)
            h = heHashHeld(h, value.GetString());
        else
            h = heHashHeld(h, value.GetType() + wxT(":") + value.MakeString());
    }
}

// The documents under doc in the order the project file holds them, each
// followed by a null where its children end, so that a move between levels
// tells.
void ListDocuments(pmDocument* doc, std::vector<pmDocument*>& list)
{
    list.push_back(doc);
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
        ListDocuments(child, list);
    list.push_back(nullptr);
}

std::string Utf8(const wxString& text)
{
    const wxScopedCharBuffer bytes = text.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

// Notes in entry that a step wrote path and looks at what it holds now: the
// bytes it just wrote, read back once.
void NoteWritten(heLedger& ledger, heLedgerEntry& entry, const wxString& path)
{
    const uint32_t file = ledger.File(path, false);
    uint64_t hash = 0;
    ledger.LookOne(file, nullptr);
    if (ledger.HashNow(file, hash))
        entry.uses.push_back({file, heLedgerUse::Written, hash});
    else
        entry.failed = true;
}

// Notes in entry that a step read path (followed by links), or found none.
void NoteRead(heLedger& ledger, heLedgerEntry& entry, const wxString& path)
{
    const uint32_t file = ledger.File(path, true);
    uint64_t hash = 0;
    ledger.LookOne(file, nullptr);
    if (ledger.HashNow(file, hash))
        entry.uses.push_back({file, heLedgerUse::Read, hash});
    else if (!ledger.ExistsNow(file))
        entry.uses.push_back({file, heLedgerUse::Missing, 0});
    else
        entry.failed = true;   // there but no plain file: never vouched for
}

// Notes in entry that a step looked for path: read for what it says (a
// stylesheet, read for the files it names), or only found there or not.
void NoteThere(heLedger& ledger, heLedgerEntry& entry, const wxString& path, bool read)
{
    if (read)
    {
        NoteRead(ledger, entry, path);
        return;
    }
    const uint32_t file = ledger.File(path, true);
    ledger.LookOne(file, nullptr);
    entry.uses.push_back({file, ledger.ExistsNow(file) ? heLedgerUse::Present : heLedgerUse::Missing, 0});
}

// A key of every page's output name and links, in page order: what the
// contents, the book's list of files and the reference check are made from
// besides the project's tree.
size_t LinksKey(heGenerationRun& run)
{
    // The same for the steps after the pages, which take none in.
    heKeptGeneration& kept = *run.Kept();
    if (kept.linksKeyKnown)
        return kept.linksKey;
    // Each page's part on every core, folded in in page order.
    const heTreePages& tree = heTreePagesOf(run);
    std::vector<size_t> keys(tree.pages.size(), 1);
    heRunInShares(tree.pages.size(), run.Jobs(), [&](size_t i) {
        size_t key = 0;
        if (heLinksKeyOf(run, *tree.pages[i], key))
            keys[i] = key;
    });
    size_t h = heHashStart;
    for (size_t i = 0; i < tree.pages.size(); ++i)
    {
        h = heHashHeld(h, tree.names[i]->relative);
        h = heHashNumber(h, keys[i]);
    }
    kept.linksKey = h;
    kept.linksKeyKnown = !kept.linksByPage.empty();
    return h;
}

// The output names of the generation's pages, for the project's lists and
// contents: read only, on any thread.
heOutputNameProvider TreeNames(heGenerationRun& run)
{
    const heTreePages& tree = heTreePagesOf(run);
    return [&tree](const heTextEditorDocument& page) -> const wxString* {
        const size_t at = tree.IndexOf(&page);
        return at == SIZE_MAX ? nullptr : &tree.names[at]->relative;
    };
}

// The pages' output names, as a set to look names up in: made once a
// generation, for the steps that ask.
class OutputNames
{
public:
    explicit OutputNames(heGenerationRun& run) : m_names(run.Kept()->pageOutputNames)
    {
        heKeptGeneration& kept = *run.Kept();
        if (kept.pageOutputNamesKnown)
            return;
        const heTreePages& tree = heTreePagesOf(run);
        kept.pageOutputNames.clear();
        kept.pageOutputNames.reserve(tree.names.size());
        for (const hePageName* name : tree.names)
            kept.pageOutputNames.insert(ViewOf(name->relative));
        kept.pageOutputNamesKnown = true;
    }
    size_t count(const wxString& name) const { return m_names.count(ViewOf(name)); }

private:
    using View = std::basic_string_view<wxStringCharType>;
    static View ViewOf(const wxString& name) { return View(name.wx_str(), name.length()); }
    // Views of the names the generation's tree holds, which outlive this.
    const std::unordered_set<View>& m_names;
};

OutputNames PageOutputs(heGenerationRun& run)
{
    return OutputNames(run);
}

// The settings and tree the contents and project files are made from: in a
// run that only reads its project (the command line) the project file's
// bytes, which hold them all and are far quicker to key at ten thousand
// pages; else the documents as they are in memory, saved or not.
size_t SettingsKey(heGenerationRun& run)
{
    heProject& project = run.Project();
    pmProjectManager* manager = pmGetProjectManager();
    if (manager && manager->GetOpenReadOnly() && !project.IsModified())
    {
        // Through the ledger, which the command line has read it into
        // while the pages were made.
        heLedger& ledger = run.Ledger();
        const uint32_t file = ledger.File(project.GetFilename(), true);
        ledger.LookOne(file, nullptr);
        uint64_t hash = 0;
        if (ledger.HashNow(file, hash))
            return heHashNumber(heHashMore(heHashStart, "file", 4), hash);
    }
    // Made once a generation: nothing of the tree changes while it runs.
    heKeptGeneration& kept = *run.Kept();
    if (!kept.settingsKeyKnown)
    {
        const size_t key = heSettingsAndTreeKey(project);
        kept.settingsKey = key ? heHashNumber(heHashMore(heHashStart, "memory", 6), key) : 0;
        kept.settingsKeyKnown = true;
    }
    return kept.settingsKey;
}

// What the contents and project files of the run's format are made from
// besides the files they read: 0 when they are made from memory and never
// known current.
size_t FilesParams(heGenerationRun& run, const wxString& indexFile)
{
    heProject& project = run.Project();
    // Keywords changed in memory and not saved are not in the index file:
    // the files are made from memory, and not known current afterwards.
    const size_t settings = project.IsKeywordIndexChanged() ? 0 : SettingsKey(run);
    run.Kept()->filesSettings = settings;
    if (!settings)
        return 0;
    size_t params = heHashNumber(heHashStart, uint64_t(run.Format()));
    params = heHashNumber(params, settings);
    params = heHashNumber(params, LinksKey(run));
    for (const wxString& text :
         {project.GetFilename(), project.GetProjectFolder(), indexFile, project.GetEffectiveHTMLEncoding(),
          project.GetKeywordIndexEncoding(), project.GetHelpCodePage()})
        params = heHashMore(params, text);
    return params;
}

// The book's list of files and whether one was left out, as the ledger's
// entry of the contents and project files holds them in bytes; false when
// they cannot be read. The window reads them again only when they changed,
// and gives its own list then (list points to the list read, in names or
// kept for the next generation).
bool ReadFilesList(heGenerationRun& run, const std::string& bytes, wxArrayString& names,
                   const wxArrayString*& list, bool& leftOut)
{
    heKeptGeneration& kept = *run.Kept();
    if (run.KeepsForNext() && !kept.filesListBytes.empty() && kept.filesListBytes == bytes)
    {
        list = &kept.filesList;
        leftOut = kept.filesLeftOut;
        return true;
    }
    list = &names;
    heByteReader in(bytes, 0, bytes.size());
    names = in.Names();
    leftOut = in.Flag();
    if (!in.Ok())
        return false;
    if (run.KeepsForNext())
    {
        kept.filesListBytes = bytes;
        kept.filesList = names;
        kept.filesLeftOut = leftOut;
    }
    return true;
}

// The files said again when the ledger finds them current, names and
// leftOut taken from what it kept of the book's list; false when they are
// to be made.
bool FilesCurrent(heGenerationRun& run, const std::string& key, size_t params, bool remember,
                  wxArrayString& names, const wxArrayString*& list, bool& leftOut)
{
    heLedger& ledger = run.Ledger();
    heLedgerEntry* entry = ledger.Find(key);
    heVerdict verdict;
    if (remember && params)
        verdict = ledger.Judge(entry, params);
    else
        verdict.remake = heRemake::Forced;
    if (verdict.Current())
    {
        // A file left out for leading outside the folder is in no list to
        // look at again: the files are made afresh while one is.
        if (!ReadFilesList(run, entry->extra, names, list, leftOut) || leftOut)
            verdict.remake = heRemake::Failed;
    }
    run.Judged(key, verdict);
    if (!verdict.Current())
        return false;
    run.Say(entry->said);
    return true;
}

// The book's list of files: the page outputs and what they use, and whether
// one was left out for leading outside the folder; with what the ledger's
// entry of the contents and project files keeps of it: the names that are
// no page output, and the list in bytes.
struct BookList
{
    wxArrayString names;
    bool leftOut = false;
    wxArrayString others;
    std::string bytes;
};

// What the ledger's entry keeps of list, made from its names.
void KeepOfList(heGenerationRun& run, BookList& list)
{
    if (!list.names.empty())
    {
        const OutputNames outputs = PageOutputs(run);
        for (const wxString& name : list.names)
            if (!outputs.count(name))
                list.others.Add(name);
    }
    hePutNames(list.bytes, list.names);
    hePutU64(list.bytes, list.leftOut);
}

// The book's list reads the tree and the files the pages use, none of which
// the contents and project files change: it is made on a thread of its own
// while they are written, taking the pages' links as learnt, and so is what
// the ledger keeps of it (the main thread asks the set of page outputs of
// no one meanwhile). An empty list for a format without a book.
std::future<BookList> StartBookList(heGenerationRun& run)
{
    if (run.Format() != heFORMAT_WXHTML)
    {
        std::promise<BookList> none;
        BookList list;
        KeepOfList(run, list);
        none.set_value(std::move(list));
        return none.get_future();
    }
    // The pages' names are found here: the list's thread only reads them.
    return std::async(std::launch::async, [&run, names = TreeNames(run)] {
        heProject& project = run.Project();
        BookList list;
        project.GetHTMLFiles(project.GetHelpRootNode(), list.names, true, &list.leftOut,
                             [&run](const heTextEditorDocument& page) { return heLearntLinksOf(run, page); },
                             names);
        KeepOfList(run, list);
        return list;
    });
}

// The ledger's entry of the files just made: what they were made from,
// what was said, the files written and read, and the book's list, which a
// run that finds them current takes from it. The window keeps the list
// (taken from listed) for its next generation; list points to it then.
void RecordFiles(heGenerationRun& run, const std::string& key, size_t params, bool failed,
                 std::vector<heReportItem> said, BookList& listed, wxArrayString& names,
                 const wxArrayString*& list, bool& leftOut)
{
    heProject& project = run.Project();
    heLedger& ledger = run.Ledger();
    const int code = run.Format();
    const wxString indexFile = project.GetKeywordIndexFilename();
    heLedgerEntry& made = ledger.Start(key);
    made.params = params;
    made.said = std::move(said);
    made.failed = failed || !params;
    const wxString stem = project.GetProjectFolder() + wxT("/") + project.GetOutputBaseName();
    const wxString msStem = project.GetProjectFolder() + wxT("/") + project.GetMSHelpBaseName();
    for (const wxString& file : {msStem + wxT("_alias.h"), msStem + wxT("_ids.h"), stem + wxT(".hhp"),
                                 (code == heFORMAT_MSHTML ? msStem : stem) + wxT(".hhc")})
        NoteWritten(ledger, made, file);
    // The index under the name the MS tools find it by, when that is another.
    if (code == heFORMAT_MSHTML && msStem != stem && wxFileExists(indexFile))
        NoteWritten(ledger, made, msStem + wxT(".hhk"));
    NoteRead(ledger, made, indexFile);
    // The files the pages use that are no page output (stylesheets are read
    // for what they use, and the project file lists what is there), and
    // those an imported project listed.
    const wxString folder = project.GetProjectFolder() + wxT("/");
    for (const wxString& name : listed.others)
        NoteThere(ledger, made, folder + name, name.Lower().EndsWith(wxT(".css")));
    for (const wxString& name : project.m_chmFiles)
        NoteThere(ledger, made, folder + name, false);
    made.extra = listed.bytes;
    leftOut = listed.leftOut;
    if (!run.KeepsForNext())
    {
        names.swap(listed.names);
        list = &names;
        return;
    }
    heKeptGeneration& kept = *run.Kept();
    kept.filesListBytes = std::move(listed.bytes);
    kept.filesList.swap(listed.names);
    kept.filesLeftOut = listed.leftOut;
    list = &kept.filesList;
}

// The contents and project files of the run's format, and the keyword index
// when there is none: made, or said again when the ledger finds them
// current. list points to the files the book lists (page outputs and what
// they use): names, or the window's own list of them, which stands until
// the generation ends. whole is cleared when a file could not be made whole.
bool FilesStep(heGenerationRun& run, bool remember, wxArrayString& names, const wxArrayString*& list,
               bool& leftOut, bool& whole)
{
    list = &names;
    const wxString indexFile = run.Project().GetKeywordIndexFilename();
    const std::string key = "files:" + std::to_string(run.Format());
    // The window keeps the room: its next generations grow into it, where
    // trimming would move every row again after each page added.
    if (!run.KeepsForNext())
        run.Ledger().TrimRows();
    heLearnPageLinks(run);
    const size_t params = FilesParams(run, indexFile);
    if (FilesCurrent(run, key, params, remember, names, list, leftOut))
        return true;
    list = &names;
    std::future<BookList> listing = StartBookList(run);
    std::vector<heReportItem> said;
    bool written;
    {
        heGenerationRun::Collect collect(run, said);
        written = heMakeGeneratedFiles(run, indexFile, whole);
    }
    BookList listed = listing.get();
    if (!written)
    {
        run.Ledger().Remove(key);
        return false;
    }
    RecordFiles(run, key, params, !whole || !remember, std::move(said), listed, names, list, leftOut);
    return true;
}

// What the reference check of a book is made from besides the pages' links:
// the book's names, what was deleted, the keyword index, and the sources of
// the pages it spoke of (their lines are read from them).
size_t CheckParams(heGenerationRun& run, const wxArrayString& archived, const wxArrayString& spoken)
{
    heProject& project = run.Project();
    heLedger& ledger = run.Ledger();
    size_t params = heHashNumber(heHashStart, uint64_t(run.Format()));
    params = heHashNumber(params, LinksKey(run));
    params = heHashMore(params, project.GetProjectFolder());
    for (const wxString& name : archived)
        params = heHashHeld(params, name);
    params = heHashMore(params, "\x2", 1);
    for (const wxString& deleted : project.GetDeleteList())
        params = heHashMore(params, deleted);
    // The keyword index through the ledger, whose looks vouch for a file
    // read before.
    uint64_t indexHash = 0;
    const uint32_t index = ledger.File(project.GetKeywordIndexFilename(), true);
    ledger.LookOne(index, run.Looks());
    params = heHashNumber(params, ledger.HashNow(index, indexHash) ? indexHash : 0);
    params = heHashMore(params, project.GetKeywordIndexEncoding());
    for (const wxString& source : spoken)
    {
        uint64_t hash = 0;
        const uint32_t file = ledger.File(source, true);
        ledger.LookOne(file, nullptr);
        params = heHashNumber(params, ledger.HashNow(file, hash) ? hash : 0);
    }
    return params;
}

// Whether the check of the run's format stands as the ledger keeps it
// (always made again without a book, whose files are looked at each time).
heVerdict CheckVerdict(heGenerationRun& run, const std::string& key, const wxArrayString* archived)
{
    heLedger& ledger = run.Ledger();
    heLedgerEntry* entry = ledger.Find(key);
    heVerdict verdict;
    verdict.remake = heRemake::Forced;
    if (archived && entry)
    {
        heByteReader in(entry->extra, 0, entry->extra.size());
        const wxArrayString spoken = in.Names();
        if (in.Ok())
            verdict = ledger.Judge(entry, CheckParams(run, *archived, spoken));
    }
    // A page changed in memory may have other lines than its source.
    if (verdict.Current())
        for (heTextEditorDocument* page : heTreePagesOf(run).pages)
            if (page->IsModified())
                verdict.remake = heRemake::InMemory;
    return verdict;
}

// The reference check of a book, judged once the book's names are known
// and, unless it stands, made on a thread of its own while the book is
// written: it reads the pages' links as learnt, the book's names and the
// files on disk, none of which writing the book changes, and what it finds
// is said only when it is taken, in its place after the book's words. Made
// so only where the main thread runs no event loop meanwhile (no progress
// is shown) and every page's links are learnt, so that it reads nothing the
// book's step changes.
class CheckAhead
{
public:
    ~CheckAhead()
    {
        if (m_done.valid())
            m_done.wait();
    }

    void Start(heGenerationRun& run, const std::string& key, const wxArrayString& archived)
    {
        if (run.WantsProgress() || !AllLinksLearnt(run))
            return;
        m_archived = archived;
        m_verdict = CheckVerdict(run, key, &m_archived);
        m_judged = true;
        if (m_verdict.Current())
            return;
        m_side = std::make_unique<heGenerationRun>(run, heGenerationRun::Beside());
        m_side->SetSink([this](const heReportItem& item) { m_said.push_back(item); });
        // The ledger is the book step's meanwhile: the index is looked at now.
        m_index = heLookAtKeywordIndex(run);
        m_done = std::async(std::launch::async,
                            [this] { heCheckReferences(*m_side, &m_archived, &m_told, &m_index, &m_besides); });
    }

    // The verdict judged for a book of these names; false when none was.
    bool Judged(const wxArrayString& archived, heVerdict& verdict) const
    {
        if (!m_judged || archived != m_archived)
            return false;
        verdict = m_verdict;
        return true;
    }

    // What it found for a book of these names, once it is done; false when
    // it was not made for them. besides: see heCheckReferences.
    bool Take(const wxArrayString& archived, std::vector<heReportItem>& said, std::set<wxString>& told,
              std::vector<wxString>& besides)
    {
        if (!m_done.valid())
            return false;
        m_done.get();
        if (archived != m_archived)
            return false;
        said = std::move(m_said);
        told = std::move(m_told);
        besides = std::move(m_besides);
        return true;
    }

private:
    static bool AllLinksLearnt(heGenerationRun& run)
    {
        const auto& learnt = run.Kept()->linksByPage;
        for (const heTextEditorDocument* page : heTreePagesOf(run).pages)
            if (!learnt.find(page))
                return false;
        return true;
    }

    wxArrayString m_archived;
    bool m_judged = false;
    heVerdict m_verdict;
    std::unique_ptr<heGenerationRun> m_side;
    std::vector<heReportItem> m_said;
    std::set<wxString> m_told;
    std::vector<wxString> m_besides;
    heKeywordIndexLook m_index;
    std::future<void> m_done;
};

// The ledger's entry of the check of the book just made: what it said, the
// sources of the pages it spoke of, and the files it looked for. besides:
// the book's names that are no page's output, in order.
void RecordCheck(heGenerationRun& run, const std::string& key, const wxArrayString& archived,
                 std::vector<heReportItem> said, const std::set<wxString>& told,
                 const std::vector<wxString>& besides)
{
    heLedger& ledger = run.Ledger();
    wxArrayString spoken;
    for (const wxString& source : told)
        spoken.Add(source);
    heLedgerEntry& kept = ledger.Start(key);
    kept.params = CheckParams(run, archived, spoken);
    kept.said = std::move(said);
    hePutNames(kept.extra, spoken);
    // What the book names besides the pages is looked for on disk: a file
    // that appears or goes changes what the check finds.
    const wxString folder = run.Project().GetProjectFolder() + wxT("/");
    for (const wxString& name : besides)
        NoteThere(ledger, kept, folder + name, false);
}

// The reference check of the book (or, for MS HTML Help and the single
// files, of the files on disk, which it looks at each time): said again while
// what it was made from stands. ahead: the check judged and made while the
// book was written, taken when it was for these names.
void CheckStep(heGenerationRun& run, const wxArrayString* archived, CheckAhead* ahead = nullptr)
{
    const std::string key = "check:" + std::to_string(run.Format());
    heVerdict verdict;
    if (!archived || !ahead || !ahead->Judged(*archived, verdict))
        verdict = CheckVerdict(run, key, archived);
    run.Judged(key, verdict);
    if (verdict.Current())
    {
        run.Say(run.Ledger().Find(key)->said);
        // The window's next check judges again only what changes from now
        // on, against what this one would have judged: made once, unsaid.
        if (run.KeepsForNext() && !run.Kept()->references[run.Format()])
        {
            std::vector<heReportItem> unsaid;
            std::set<wxString> told;
            heGenerationRun::Collect collect(run, unsaid);
            heCheckReferences(run, archived, &told);
        }
        return;
    }
    std::vector<heReportItem> said;
    std::set<wxString> told;
    std::vector<wxString> besides;
    {
        heGenerationRun::Collect collect(run, said);
        std::vector<heReportItem> found;
        if (archived && ahead && ahead->Take(*archived, found, told, besides))
            run.Say(found);
        else
            heCheckReferences(run, archived, &told, nullptr, &besides);
    }
    if (archived)
        RecordCheck(run, key, *archived, std::move(said), told, besides);
    else
        run.Ledger().Remove(key);
}

// What the book is made from besides the files it holds: its path, its
// entry time when fixed, the names it holds and how its own files are made.
size_t BookParams(heGenerationRun& run, const wxArrayString& names, bool withIndex)
{
    heProject& project = run.Project();
    time_t entryTime = 0;
    const bool timeFixed = heBookEntryTimeFixed(entryTime);
    size_t params = heHashMore(heHashStart, project.GetBookPath());
    params = heHashNumber(params, withIndex);
    params = heHashNumber(params, timeFixed ? uint64_t(entryTime) + 1 : 0);
    params = heHashMore(params, project.GetBookBaseName());
    params = heHashMore(params, project.GetKeywordIndexEncoding());
    params = heHashNumber(params, uint64_t(project.GetCHMContentsEncoding()));
    for (const wxString& name : names)
        params = heHashHeld(params, name);
    return params;
}

// The book said again when the ledger finds it current, bookNames taken
// from what it kept; false when it is to be made. The window's bookNames
// stand while the ledger keeps what they were written as.
bool BookCurrent(heGenerationRun& run, const std::string& key, size_t params, bool leftOut,
                 wxArrayString& bookNames)
{
    heLedgerEntry* entry = run.Ledger().Find(key);
    heVerdict verdict = run.Ledger().Judge(entry, params);
    if (leftOut)
        verdict.remake = heRemake::Failed;   // a file left out is in no list to look at again
    run.Judged(key, verdict);
    if (!verdict.Current())
        return false;
    run.Say(entry->said);
    if (run.KeepsForNext())
    {
        heKeptGeneration& kept = *run.Kept();
        if (!kept.bookExtraBytes.empty() && kept.bookExtraBytes == entry->extra)
            return true;
        kept.bookExtraBytes.clear();
    }
    heByteReader in(entry->extra, 0, entry->extra.size());
    bookNames = in.Names();
    return in.Ok();
}

// Whether two books' extras say the same but for their names.
bool SameExtra(const heBookExtra& a, const heBookExtra& b)
{
    return a.charset == b.charset && a.bookPath == b.bookPath && a.folder == b.folder && a.base == b.base &&
           a.bookBase == b.bookBase && a.indexPath == b.indexPath && a.encoding == b.encoding;
}

// The names of entries in bookNames, filled in place: the window's strings
// from its last book are written over, not made again. True when they
// changed.
bool FillBookNames(const std::vector<heArchiveEntry>& entries, wxArrayString& bookNames)
{
    const size_t count = entries.size();
    const bool resized = bookNames.GetCount() != count;
    if (bookNames.GetCount() > count)
        bookNames.RemoveAt(count, bookNames.GetCount() - count);
    else if (count > bookNames.capacity())
    {
        // The toolkit's array copies every string as it grows: a fresh one
        // takes them over, with room for pages added later.
        wxArrayString grown;
        grown.Alloc(count + count / 16);
        grown.SetCount(bookNames.GetCount());
        for (size_t i = 0; i < bookNames.GetCount(); ++i)
            grown[i].swap(bookNames[i]);
        bookNames.swap(grown);
    }
    bookNames.SetCount(count);
    bool changed = resized;
    for (size_t i = 0; i < count; ++i)
    {
        if (bookNames[i] != entries[i].name)
        {
            bookNames[i] = entries[i].name;
            changed = true;
        }
    }
    return changed;
}

// What the command line needs to make the book again without the project.
// The window makes its bytes again only when what they hold changed: its
// bookNames clear them when they do.
std::string BookExtra(heGenerationRun& run, const wxArrayString& bookNames, bool withIndex)
{
    heProject& project = run.Project();
    heBookExtra extra;
    extra.bookPath = project.GetBookPath();
    extra.folder = project.GetProjectFolder();
    extra.base = project.GetOutputBaseName();
    extra.bookBase = project.GetBookBaseName();
    extra.indexPath = withIndex ? project.GetKeywordIndexFilename() : wxString();
    extra.encoding = project.GetKeywordIndexEncoding();
    extra.charset = project.GetCHMContentsEncoding();
    if (!run.KeepsForNext())
        return heWriteBookExtra(extra, bookNames);
    heKeptGeneration& kept = *run.Kept();
    if (kept.bookExtraBytes.empty() || !SameExtra(extra, kept.bookExtraFrom))
    {
        kept.bookExtraBytes = heWriteBookExtra(extra, bookNames);
        kept.bookExtraFrom = std::move(extra);
    }
    return kept.bookExtraBytes;
}

// The book: made from its entries unless the ledger finds it current.
// bookNames receives the names of its entries (the window's kept ones,
// in the window); check is started on them once they are known.
bool BookStep(heGenerationRun& run, const wxArrayString& names, bool leftOut, bool withIndex,
              wxArrayString& bookNames, CheckAhead& check, heBookWritten& written)
{
    heProject& project = run.Project();
    const wxString bookPath = project.GetBookPath();
    const std::string key = "book:" + Utf8(bookPath);
    const size_t params = BookParams(run, names, withIndex);
    if (BookCurrent(run, key, params, leftOut, bookNames))
        return true;
    std::vector<heReportItem> said;
    bool archived = false;
    std::vector<heArchiveEntry> alone;
    std::vector<heArchiveEntry>& entries = run.KeepsForNext() ? run.Kept()->bookEntries : alone;
    std::vector<uint64_t> hashes;
    {
        heGenerationRun::Collect collect(run, said);
        heMakeBookEntries(run, withIndex, names, entries);
        if (FillBookNames(entries, bookNames) && run.KeepsForNext())
            run.Kept()->bookExtraBytes.clear();
        check.Start(run, "check:" + std::to_string(run.Format()), bookNames);
        const qsFolderBounds bounds(project.GetProjectFolder());
        archived =
            project.CheckWritePath(bookPath) && heWriteBook(run, bookPath, entries, bounds, &hashes, &written);
    }
    if (!archived)
    {
        run.Ledger().Remove(key);
        return false;
    }
    heRecordBook(run, key, params, entries, hashes, bookPath, std::move(said),
                 BookExtra(run, bookNames, withIndex), leftOut, written, true);
    // What was made for this book only is not held until the next.
    for (heArchiveEntry& one : entries)
        if (one.made)
        {
            one.bytes = std::string();
            one.zipped.reset();
            one.shared.reset();
        }
    return true;
}

bool SingleFile(heGenerationRun& run)
{
    heProject& project = run.Project();
    const int code = run.Format();
    wxString target = project.GetSingleFileTargetFilename();
    if (target.empty())
        target = project.GetProjectFolder() + wxT("/") + project.GetOutputBaseName() +
                 (code == heFORMAT_PEGHELP ? wxT("_peghelp.htm") : wxT("_monolithic.html"));
    project.SetTargetFilename(target);
    // A page that could not be made stops the generation: the single file
    // would hold an old or no version of it.
    const bool pagesMade = heUpdatePages(run);
    const bool written = pagesMade && run.Step(0, 0, wxString::Format(_("Writing %s"), target)) &&
                         project.GenerateMonolithicHtmlFile(code, target, run);
    if (written)
        CheckStep(run, nullptr);
    if (run.Cancelled())
        return false;
    // Back to multi-file form, so the page outputs serve the other formats.
    run.SetFormat(heFORMAT_WXHTML);
    project.SetCurrentHelpFormat(heFORMAT_WXHTML);
    const bool restored = heUpdatePages(run);
    return written && restored;
}
} // namespace

void heRecordBook(heGenerationRun& run, const std::string& key, size_t params,
                  const std::vector<heArchiveEntry>& entries, const std::vector<uint64_t>& hashes,
                  const wxString& bookPath, std::vector<heReportItem> said, std::string extra, bool failed,
                  heBookWritten& written, bool later)
{
    heLedger& ledger = run.Ledger();
    heLedgerEntry& made = ledger.Start(key);
    made.params = params;
    made.said = std::move(said);
    made.failed = failed;
    made.uses.reserve(entries.size() + 1);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const heArchiveEntry& one = entries[i];
        // A made entry (the index as the book holds it) reads its file.
        const uint32_t file = i < written.files.size() && written.files[i] != UINT32_MAX
                                  ? written.files[i]
                                  : ledger.File(one.source, true);
        if (!one.made && i < hashes.size() && hashes[i])
            made.uses.push_back({file, heLedgerUse::Read, hashes[i]});
        else
            NoteRead(ledger, made, one.source);
    }
    if (written.known)
    {
        const uint32_t file = ledger.File(bookPath, false);
        made.uses.push_back({file, heLedgerUse::Written, written.hash});
        if (!written.hashComing.valid())
            ledger.Wrote(file, written.stamp, written.hash, written.takenBy);
    }
    else
        NoteWritten(ledger, made, bookPath);
    made.extra = std::move(extra);
    if (!later)
        heSettleBook(run, key, bookPath, written);
}

void heSettleBook(heGenerationRun& run, const std::string& key, const wxString& bookPath, heBookWritten& written)
{
    if (!written.hashComing.valid())
        return;
    const std::optional<uint64_t> hash = written.hashComing.get();
    heLedger& ledger = run.Ledger();
    heLedgerEntry* made = ledger.Find(key);
    if (!made)
        return;
    const uint32_t file = ledger.File(bookPath, false);
    if (!hash)
    {
        made->failed = true;
        return;
    }
    ledger.Wrote(file, written.stamp, *hash, written.takenBy);
    for (heLedgerUse& use : made->uses)
        if (use.kind == heLedgerUse::Written && use.file == file)
            use.hash = *hash;
}

size_t heSettingsAndTreeKey(heProject& project)
{
    pmVariantArray values;
    project.EnumerateAttributes(values);
    size_t h = heHashStart;
    HashValues(values, h);
    std::vector<pmDocument*> lists[2];
    pmDocument* roots[2] = {project.GetDataRootNode(), project.GetProjectRootNode()};
    for (int r = 0; r < 2; ++r)
        if (roots[r])
            ListDocuments(roots[r], lists[r]);
    // Listing a document's values numbers the tree when a parent has no
    // number yet: done here, before the workers read the documents.
    bool numbered = true;
    for (const std::vector<pmDocument*>& list : lists)
        for (pmDocument* doc : list)
            if (doc && doc != roots[0] && doc != roots[1] && doc->GetParent() &&
                doc->GetParent()->GetLinkKey() == 0)
                numbered = false;
    if (!numbered)
        project.AssignLinkKeys();
    // What the project file would hold of each document, every attribute
    // but the parent's number, which the nesting says instead. Each document
    // is hashed on its own, on every core, and the hashes are folded in in
    // the tree's order.
    std::vector<const pmDocument*> all;
    // For each entry that is no document: 2 where a list starts, 1 where a
    // document's children end.
    std::vector<long> marks;
    for (const std::vector<pmDocument*>& list : lists)
    {
        all.push_back(nullptr);
        marks.push_back(2L);
        for (const pmDocument* doc : list)
        {
            all.push_back(doc);
            marks.push_back(doc ? 0L : 1L);
        }
    }
    std::vector<size_t> keys(all.size());
    heRunInShares(all.size(), heGenerationJobs(), [&](size_t i) {
        if (!all[i])
            return;
        pmAttributeHash one;
        all[i]->HashAttributes(one);
        keys[i] = one.Value();
    });
    pmAttributeHash tree;
    for (size_t i = 0; i < all.size(); ++i)
    {
        if (marks[i])
            tree.Add(marks[i]);
        else
            tree.Add(static_cast<long long>(keys[i]));
    }
    h = heHashNumber(h, uint64_t(tree.Value()));
    return h ? h : 1;
}

bool heProjectFileHash(heProject& project, size_t& hash)
{
    return heHashFile(project.GetFilename(), hash);
}

bool heMakeGeneratedFiles(heGenerationRun& run, const wxString& indexFile, bool& whole)
{
    heProject& project = run.Project();
    const int code = run.Format();
    wxArrayString topics, files;
    wxArrayInt ids;
    int nextId = project.GetTopicIdStart();
    // Reserved: past a few thousand entries the toolkit's arrays grow by a
    // fixed step, copying every string each time.
    const size_t pageCount = heProject::CountPages(project.GetProjectRootNode());
    topics.Alloc(pageCount);
    files.Alloc(pageCount);
    ids.Alloc(pageCount);
    project.GenerateTopicMapping(project.GetProjectRootNode(), topics, files, ids, nextId);
    whole = project.GenerateAliasAndMap(topics, files, ids, run);

    // Keywords edited and not yet saved are never replaced by the titles.
    if (!wxFileExists(indexFile) && !project.IsKeywordIndexChanged())
    {
        heIndexFile& index = project.GetKeywordIndex();
        index.Clear();
        wxArrayString titles, urls;
        project.GetProjectURLs(titles, urls);
        index.AddAllTitles(titles, urls);
        run.KeepPrevious(indexFile);
        // Made by the generation, read-only or not, as its other files are.
        if (!index.SaveFile(indexFile, project.GetHelpCodePage(), project.GetCHMContentsEncoding()))
            whole = false;
    }
    // An index that is a link to a file elsewhere is left out of the project
    // file (silently there) and of the book.
    const bool indexInside = qsFolderBounds(wxPathOnly(project.GetFilename())).AllowsRead(indexFile);
    if (!indexInside)
        run.Warning(indexFile, 0, _("It lies outside the project folder and is left out."));
    else if (code == heFORMAT_MSHTML && !project.UpdateKeywordIndexCodePage(run))
        whole = false;
    // The MS tools find the index by the name the project file gives it.
    const wxString named = project.GetProjectFolder() + wxT("/") + project.GetMSHelpBaseName() + wxT(".hhk");
    if (code == heFORMAT_MSHTML && indexInside && named != indexFile && wxFileExists(indexFile))
    {
        std::string bytes;
        if (!heReadFileBytes(indexFile, bytes) || !run.WriteOutput(named, bytes.data(), bytes.size()))
            whole = false;
    }

    heKeptGeneration& kept = *run.Kept();
    // The project file asks only what the pages use.
    const auto links = [&run](const heTextEditorDocument& page) { return heUsedLinksOf(run, page); };
    const heOutputNameProvider names = TreeNames(run);
    // It is made while the contents made with the pages may still be
    // coming; they are written after it, as they always are.
    const bool projectFile = project.GenerateHHPFile(code, run, links, names);
    if (!kept.contentsAhead && kept.contentsComing.valid())
        kept.contentsAhead = kept.contentsComing.get();
    kept.contentsComing = {};
    const std::shared_ptr<heKeptGeneration::ContentsFile> file = std::move(kept.contentsFile);
    if (!projectFile)
        return false;
    // Made whole with the entries, from the same tree and topics: written
    // as it is, and the book takes its compressed form.
    if (kept.contentsAhead && file && !file->path.empty() &&
        kept.contentsAhead->Matches(code, project.GetHelpRootNode(), topics, ids))
    {
        kept.contentsAhead.reset();
        if (!run.WriteOutput(file->path, file->bytes.data(), file->bytes.size()))
            return false;
        if (file->zipped)
            heNoteBookFileZipped(run, file->path, file->zipped);
        else
            heNoteBookFileWritten(run, file->path, std::move(file->bytes));
        return true;
    }
    return project.GenerateHHCFile(code, topics, ids, run, std::move(kept.contentsAhead),
                                   [&run](const wxString& path, std::string bytes) {
                                       heNoteBookFileWritten(run, path, std::move(bytes));
                                   },
                                   names);
}

namespace
{
// The keyword index for the book that follows is read while the pages are
// made: a large one takes as long as a share of them.
void ReadIndexAheadForBook(heGenerationRun& run)
{
    heProject& project = run.Project();
    heKeptGeneration& kept = *run.Kept();
    const wxString indexFile = project.GetKeywordIndexFilename();
    if (!kept.indexAhead && wxFileExists(indexFile) &&
        qsFolderBounds(wxPathOnly(project.GetFilename())).AllowsRead(indexFile))
        heReadKeywordIndexAhead(run, indexFile);
}

// A book made as a project template: the project's own files too, at
// bookName (relative: in the project folder) or where the project says.
bool TemplateBook(heGenerationRun& run, const wxString& bookName, bool withIndex)
{
    heProject& project = run.Project();
    const wxString folder = project.GetProjectFolder();
    wxString bookPath = project.GetBookPath();
    if (!bookName.empty())
    {
        wxFileName name(bookName);
        if (name.IsRelative())
            name.MakeAbsolute(folder);
        bookPath = name.GetFullPath();
    }
    std::vector<heArchiveEntry> entries;
    heMakeTemplateEntries(run, withIndex, entries);
    const qsFolderBounds bounds(folder);
    return CreateZipArchive(bookPath, entries, &bounds, &run);
}

// What the book was made of is let go before the reference check: for a
// large project it is most of what is held.
void LetGoBookOutputs(heGenerationRun& run)
{
    heKeptGeneration& kept = *run.Kept();
    if (run.KeepsForNext())
    {
        // The names of a large generation before a small one are freed on
        // a thread of their own: the window's session holds no thread for it.
        if (std::shared_ptr<void> held = kept.bookOutputs.outputs.RestartKeeping())
            std::thread([held = std::move(held)]() mutable { held.reset(); }).detach();
    }
    else
    {
        auto held = std::make_shared<heNotedOutputs>();
        std::swap(*held, kept.bookOutputs.outputs);
        kept.LetGo(std::move(held));
    }
    kept.bookOutputs.coming.clear();
}

// The book and, once it is written, its reference check; false when the
// book could not be written.
bool BookAndCheck(heGenerationRun& run, const wxArrayString& names, bool leftOut, bool withIndex)
{
    wxArrayString alone;
    wxArrayString& bookNames = run.KeepsForNext() ? run.Kept()->bookNames : alone;
    CheckAhead check;
#ifdef __GLIBC__
    // What the pages' workers freed goes back to the system before the
    // book, the step that holds the most. Not in the window: its next
    // generation would take it back, and the trim costs as much as a small
    // generation's book.
    if (!run.KeepsForNext())
        malloc_trim(0);
#endif
    heBookWritten written;
    const bool archived = BookStep(run, names, leftOut, withIndex, bookNames, check, written);
    LetGoBookOutputs(run);
    if (archived)
        CheckStep(run, &bookNames, &check);
    // The book's hash, when it is read after the book was written, is
    // taken in once the check is done.
    const wxString bookPath = run.Project().GetBookPath();
    heSettleBook(run, "book:" + Utf8(bookPath), bookPath, written);
    return archived;
}
} // namespace

bool heRebuildPages(heGenerationRun& run)
{
    // A batch run's book follows.
    if (run.Kept()->collectBookOutputs && run.Format() == heFORMAT_WXHTML)
        ReadIndexAheadForBook(run);
    const bool forced = run.Forced();
    run.SetForced(true);
    const bool made = heUpdatePages(run);
    run.SetForced(forced);
    return made;
}

bool heGenerate(heGenerationRun& run, bool show, bool includeProjectFiles, const wxString& bookName)
{
    // A run with a progress has it set the cursor once it shows a step:
    // setting it and setting it back cost a pass over every window each,
    // more than short work costs.
    std::optional<qsBusyCursor> busy;
    if (!run.WantsProgress())
        busy.emplace();
    heProject& project = run.Project();
    heKeptGeneration& kept = *run.Kept();
    FormatReset reset(project);
    GenerationEnd end(kept);
    const int code = run.Format();
    project.SetCurrentHelpFormat(code);

    if (code == heFORMAT_SINGLE_HTML || code == heFORMAT_PEGHELP)
        return SingleFile(run);
    if (code != heFORMAT_WXHTML && code != heFORMAT_MSHTML)
        return false;

    const wxString folder = project.GetProjectFolder();
    const wxString indexFile = project.GetKeywordIndexFilename();
    const bool indexInside = qsFolderBounds(wxPathOnly(project.GetFilename())).AllowsRead(indexFile);
    // A book of the outputs (not a template) takes the pages this run makes
    // from memory, and its index entry is made while the pages are.
    const bool forBook = code == heFORMAT_WXHTML && !includeProjectFiles;
    kept.collectBookOutputs = kept.collectBookOutputs || forBook;
    if (forBook)
        ReadIndexAheadForBook(run);
    // The window's contents are made while the pages are when the tree
    // changed since the contents were last judged.
    if (forBook && kept.KeepsForNext() && !project.IsKeywordIndexChanged())
        kept.contentsWanted = SettingsKey(run) != kept.filesSettings;

    // The pages come first: files that list them are not written when one
    // of them could not be made.
    if (!heUpdatePages(run) || !run.Step(0, 0, _("Writing the contents and the project files")))
        return false;

    wxArrayString names;
    bool leftOut = false;
    bool whole = true;
    const wxArrayString* list = &names;
    if (!FilesStep(run, !includeProjectFiles, names, list, leftOut, whole))
        return false;
    if (code == heFORMAT_MSHTML)
    {
        CheckStep(run, nullptr);
        return whole;
    }

    qsBusyCursor busyBook;
    WorkingFolderKeeper keeper;
    wxSetWorkingDirectory(folder);
    const bool withIndex = wxFileExists(indexFile) && indexInside;
    if (includeProjectFiles)
        return TemplateBook(run, bookName, withIndex) && whole;
    const bool ok = BookAndCheck(run, *list, leftOut, withIndex) && whole;
    if (ok && show)
        heProject::ShowHelpFile(project.GetBookPath(), true, false);
    return ok;
}

namespace
{
// The help project's members that generate, for callers that hold no run of
// their own: what is said goes to the report scope in place (else the log),
// the progress in place is told, and the output keeper in place keeps.
class LegacyProgress : public heProgress
{
public:
    bool Update(size_t done, size_t total, const std::function<wxString()>& what) override
    {
        return heProgressStep(done, total, what);
    }
};

void Bridge(heGenerationRun& run, LegacyProgress& progress)
{
    run.SetSink([](const heReportItem& item) {
        heReportSay(item);
    });
    if (heProgressWanted())
        run.SetProgress(&progress);
    run.SetKeeper(heCurrentOutputKeeper());
}

heKeptGeneration* KeptOf(heProject& project)
{
    return heProject::KeepsForNextRun() ? &heKeptFor(project) : nullptr;
}

bool GenerateForProject(heProject& project, int code, bool show, bool includeProjectFiles, const wxString& bookName)
{
    heGenerationRun run(project, code, KeptOf(project));
    LegacyProgress progress;
    Bridge(run, progress);
    return heGenerate(run, show, includeProjectFiles, bookName);
}

bool UpdatePagesForProject(heProject& project, pmDocument* doc, bool force)
{
    heGenerationRun run(project, project.GetCurrentHelpFormat(), KeptOf(project));
    LegacyProgress progress;
    Bridge(run, progress);
    run.SetForced(force);
    return heUpdatePages(run, doc);
}
bool MakePageForProject(heTextEditorDocument& page, bool force)
{
    std::vector<heReportItem> said;
    bool current = false;
    const bool made = heMakePageNow(page, &said, force, &current);
    // An output found current tells its findings again only to a report
    // that collects them, not to the log a second time.
    if (current && !heIsReportCollected())
        return made;
    for (const heReportItem& item : said)
    {
        heReportSay(item);
    }
    return made;
}
} // namespace

void heInstallGeneration()
{
    heGenerationService service;
    service.generateHelpFile = &GenerateForProject;
    service.updatePages = &UpdatePagesForProject;
    service.makePage = &MakePageForProject;
    heSetGenerationService(service);
}
