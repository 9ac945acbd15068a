// What a project's generations keep between them.

#include "generate/hekept.h"

#include "generate/hecheck.h"
#include "generate/hefilelooks.h"
#include "generate/hezipbook.h"

heKeptGeneration::heKeptGeneration(bool keepsForNext) : m_keepsForNext(keepsForNext) {}

heKeptGeneration::~heKeptGeneration() = default;

heFileLooks* heKeptGeneration::Looks()
{
    if (!m_keepsForNext)
        return nullptr;
    if (!m_looksTried)
    {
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
    indexFileKey.clear();
    indexFileRead.reset();
    if (!m_keepsForNext)
    {
        std::vector<heArchiveEntry>().swap(bookEntries);
        links.clear();
        references.clear();
    }
}

heKeptGeneration& heKeptFor(heProject& project)
{
    heKeptGeneration* kept = dynamic_cast<heKeptGeneration*>(project.GetGenerationMemo());
    if (!kept)
    {
        auto made = std::make_unique<heKeptGeneration>(true);
        kept = made.get();
        project.SetGenerationMemo(std::move(made));
    }
    return *kept;
}
