#ifndef QS_GENERATE_HEKEPT_H
#define QS_GENERATE_HEKEPT_H

// What one project's generations keep: the ledger, and what spares a
// generation after a small change the work of finding again what did not
// change (looks at files told by the kernel, the previous book with its
// directory known, the keyword index read and converted, the book's entry
// list, what the reference check judged). The window keeps one for each
// project it shows, held by the project between generations; a run that
// keeps nothing for a next one (the command line) has one of its own for
// its length, and lets go of what only a next run would use.

#include "generate/hebook.h"
#include "generate/heledger.h"
#include "generate/hepagenames.h"
#include "help/heproject.h"

#include <algorithm>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class heFileLooks;
class heTextEditorDocument;
struct heReferenceMemory;

class heKeptGeneration : public heGenerationMemo
{
public:
    // keepsForNext: kept by the window for its next generations.
    explicit heKeptGeneration(bool keepsForNext);
    ~heKeptGeneration() override;
    heKeptGeneration(const heKeptGeneration&) = delete;
    heKeptGeneration& operator=(const heKeptGeneration&) = delete;

    bool KeepsForNext() const { return m_keepsForNext; }

    heLedger ledger;

    // The looks at files told by the kernel what changed; null where none
    // can be had, and for a run that keeps nothing.
    heFileLooks* Looks();

    // The previous book, its directory known, while it is the file at its
    // path; null for a run that keeps nothing.
    heZipPrevious* Book();

    // The page outputs noted for the book in this generation.
    heBookOutputs bookOutputs;
    bool collectBookOutputs = false;
    // The book's entries of the last generation, filled again for the next.
    std::vector<heArchiveEntry> bookEntries;
    // The keyword index read ahead for the book, and the last one read whole.
    std::shared_ptr<heIndexReadAhead> indexAhead, indexKept;
    // The last keyword index file parsed in this generation, with what
    // identified the file then.
    std::string indexFileKey;
    std::shared_ptr<const heIndexFile> indexFileRead;
    // The book's step and the check made beside it both read the index.
    std::mutex indexFileLock;
    // The contents entries made while a full rebuild made the pages.
    std::shared_ptr<heContentsAhead> contentsAhead;
    // The same while they are still being made.
    std::shared_future<std::shared_ptr<heContentsAhead>> contentsComing;
    // The book's contents file made whole on the same thread, with its
    // compressed form for the book, once contentsComing is ready; its path
    // is empty when it was not made so.
    struct ContentsFile
    {
        wxString path;
        std::string bytes;
        std::shared_ptr<const heZipData> zipped;
    };
    std::shared_ptr<ContentsFile> contentsFile;
    // What the reference check of each output format judged last.
    std::map<int, std::shared_ptr<heReferenceMemory>> references;
    // The links of page outputs unpacked from the ledger, by output.
    std::unordered_map<std::string, std::shared_ptr<const heOutputLinks>> links;
    // The same by page, with the key of each page's links, looked up once
    // for the steps after a walk (see heLearnPageLinks); let go when a page
    // is taken in and when the generation ends.
    // A run that keeps nothing for a next one unpacks them where used from
    // the page's ledger entry, which holds them packed (in UTF-8, a
    // fraction of their size unpacked): not copied, since the entry stays
    // as it is until its page is taken in again.
    struct PageLinks
    {
        std::shared_ptr<const heOutputLinks> links;
        const heLedgerEntry* entry = nullptr;
        bool keyKnown = false;
        size_t key = 0;
    };
    // What was learnt of the help tree's pages, beside them in the tree's
    // order and found through their places by address: learnt on every
    // core at once, with no map of thousands of pages filled one by one.
    class LearntLinks
    {
    public:
        using Places = std::vector<std::pair<const heTextEditorDocument*, size_t>>;
        // What was learnt of page since the last Clear; null when nothing.
        const PageLinks* find(const heTextEditorDocument* page) const
        {
            if (!m_known)
                return nullptr;
            const auto found = std::lower_bound(m_places.begin(), m_places.end(), std::make_pair(page, size_t(0)));
            return found != m_places.end() && found->first == page ? &m_links[found->second] : nullptr;
        }
        // Learns links, one for each page whose place places tell (in the
        // order of the pages' addresses, see heTreePages::index).
        void Learn(const Places& places, std::vector<PageLinks>& links)
        {
            m_places = places;
            m_links.swap(links);
            m_known = true;
        }
        // What was learnt is held until the next Learn: its room is used again.
        void Clear() { m_known = false; }
        bool empty() const { return !m_known || m_links.empty(); }
        // The room the last Learn left, for the next one to fill.
        void TakeRoom(std::vector<PageLinks>& links)
        {
            m_known = false;
            m_links.swap(links);
        }

    private:
        Places m_places;
        std::vector<PageLinks> m_links;
        bool m_known = false;
    };
    LearntLinks linksByPage;
    // A key of every page's output name and links as learnt, while they are.
    bool linksKeyKnown = false;
    size_t linksKey = 0;
    // The key of the settings and the tree in this generation, once made;
    // the one the last contents and project files were judged with; and
    // whether the contents are made ahead while the pages are, since the
    // tree changed since.
    bool settingsKeyKnown = false;
    size_t settingsKey = 0;
    size_t filesSettings = 0;
    bool contentsWanted = false;
    // Set by a walk that made every page whole for a format just now (a
    // batch rebuild before its book): the next walk over them passes them
    // over without looking.
    int pagesJustMadeFormat = -1;
    // For the window: the list of files the ledger's entry of the contents
    // and project files holds, read from the bytes beside it; and what the
    // book's entry holds for the command line, made from the fields beside
    // it. Read or made again only when those change.
    std::string filesListBytes;
    wxArrayString filesList;
    bool filesLeftOut = false;
    heBookExtra bookExtraFrom;   // but its names: those are bookNames
    std::string bookExtraBytes;
    // The names of the last book's entries, filled again in place for the
    // next; bookExtraBytes, while not empty, hold them.
    wxArrayString bookNames;
    // The names of pages, kept between generations (see hepagenames.h), and
    // the help tree's pages of this generation with them, once asked for.
    hePageNames pageNames;
    std::unique_ptr<heTreePages> treePages;
    // The room of the last walk's slots, filled again by the next walk:
    // made anew, thousands of them were a part of every generation.
    std::shared_ptr<void> walkRoom;
    // The same of the book writer's items.
    std::shared_ptr<void> bookRoom;
    // The tree's page output names as a set, views of pageNames, made once
    // a generation by the first step that asks.
    std::unordered_set<std::basic_string_view<wxStringCharType>> pageOutputNames;
    bool pageOutputNamesKnown = false;

    // Lets go of what is held for one generation only.
    void EndGeneration();

    // Lets go of held on a thread of its own (done before this is gone):
    // freeing what thousands of pages left costs more than the steps that
    // follow, which need none of it.
    void LetGo(std::shared_ptr<void> held);

    // Writes the ledger to the program's cache on a thread of its own once
    // a generation's outputs are written, so that the window is free at
    // once; whatever uses the ledger next waits for it (heKeptFor does).
    // An older ledger left by a crash meanwhile only vouches for outputs by
    // their hashes, which no longer match what was written since.
    void SaveAside(std::function<void(heLedger&)> save);
    void WaitSaved();

private:
    std::vector<std::thread> m_letting;
    std::future<void> m_saving;
    bool m_keepsForNext;
    std::unique_ptr<heFileLooks> m_looks;
    bool m_looksTried = false;
    std::unique_ptr<heZipPrevious> m_book;
};

// What the window keeps for project, made when it has none yet.
heKeptGeneration& heKeptFor(heProject& project);

#endif
