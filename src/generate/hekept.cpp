// What a project's generations keep between them.

#include "generate/hekept.h"

#include "generate/hecheck.h"
#include "generate/hefilelooks.h"
#include "generate/hezipbook.h"

// Holds what a project's generations use again, made when first asked for. EndGeneration drops
// what belongs to one generation, and more when no next run will use it. Saving and freeing go on
// threads of their own, so after SaveAside the ledger is to be left alone until WaitSaved returns.
heKeptGeneration::heKeptGeneration(bool keepsForNext) : m_keepsForNext(keepsForNext) {}

heKeptGeneration::~heKeptGeneration()
{
    // The save uses the ledger, a member, and a thread still joinable when destroyed would end the
    // program.
    WaitSaved();
    for (std::thread& thread : m_letting)
        thread.join();
}

void heKeptGeneration::LetGo(std::shared_ptr<void> held)
{
    m_letting.emplace_back([held = std::move(held)]() mutable { held.reset(); });
}

void heKeptGeneration::SaveAside(std::function<void(heLedger&)> save)
{
    // One save at a time: the one before is finished first.
    WaitSaved();
    m_saving = std::async(std::launch::async, [this, save = std::move(save)]() { save(ledger); });
}

void heKeptGeneration::WaitSaved()
{
    // get leaves the future invalid, so a second wait returns at once; what the save threw comes
    // out here.
    if (m_saving.valid())
        m_saving.get();
}

heFileLooks* heKeptGeneration::Looks()
{
    if (!m_keepsForNext)
        return nullptr;
    if (!m_looksTried)
    {
        // Noted before the attempt, so that a Create that gave null is not tried again.
        m_looksTried = true;
        m_looks = heFileLooks::Create();
    }
    return m_looks.get();
}

heZipPrevious* heKeptGeneration::Book()
{
    if (!m_keepsForNext)
        return nullptr;
    if (!m_book)
        m_book = std::make_unique<heZipPrevious>();
    return m_book.get();
}

void heKeptGeneration::EndGeneration()
{
    collectBookOutputs = false;
    bookOutputs.outputs.Restart(m_keepsForNext);
    bookOutputs.coming.clear();
    indexAhead.reset();
    contentsAhead.reset();
    contentsComing = {};
    contentsFile.reset();
    indexFileKey.clear();
    indexFileRead.reset();
    linksByPage.Clear();
    linksKeyKnown = false;
    treePages.reset();
    pageOutputNames.clear();
    pageOutputNamesKnown = false;
    if (!m_keepsForNext)
    {
        struct Held
        {
            std::vector<heArchiveEntry> bookEntries;
            std::unordered_map<std::string, std::shared_ptr<const heOutputLinks>> links;
            std::map<int, std::shared_ptr<heReferenceMemory>> references;
        };
        // Swapping moves no elements and leaves the members empty; the freeing is left to LetGo's
        // thread.
        auto held = std::make_shared<Held>();
        held->bookEntries.swap(bookEntries);
        held->links.swap(links);
        held->references.swap(references);
        LetGo(std::move(held));
    }
}

heKeptGeneration& heKeptFor(heProject& project)
{
    // Null also for a memo of another type, which is then replaced.
    heKeptGeneration* kept = dynamic_cast<heKeptGeneration*>(project.GetGenerationMemo());
    if (kept)
        kept->WaitSaved();
    else
    {
        auto made = std::make_unique<heKeptGeneration>(true);
        kept = made.get();
        project.SetGenerationMemo(std::move(made));
    }
    return *kept;
}
