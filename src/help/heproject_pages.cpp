// Walks over the help tree's pages: the contents page and the page outputs.

#include "help/heproject.h"

#include "framework/pmprojman.h"
#include "help/hefilelooks.h"
#include "help/heids.h"
#include "help/hepagerun.h"
#include "help/heprogress.h"
#include "help/hewalk.h"
#include "help/texteditor.h"
#include "utils/checkedcast.h"
#include "utils/fileutils.h"
#include "gpp/gpp.h"

#include <wx/filefn.h>

#include <future>

namespace
{
// The index page among pages in the order of the tree: the last default
// page, else the first whose icon links to it.
class IndexPagePick
{
public:
    void Consider(heTextEditorDocument* page)
    {
        if (!m_candidate && page->GetIconLinkedToPage())
            m_candidate = page;
        if (page->IsDefaultPage())
            m_candidate = page;
    }
    heTextEditorDocument* Picked() const { return m_candidate; }

private:
    heTextEditorDocument* m_candidate = nullptr;
};
} // namespace

heTextEditorDocument* heProject::GetIndexDocument()
{
    if (m_inPageWalk)
        return m_walkIndexDocument;
    pmProjectManager* manager = pmGetProjectManager();
    pmDocument* root = m_helpRootNode ? m_helpRootNode : GetProjectRootNode();
    if (!manager || !root)
        return nullptr;
    IndexPagePick pick;
    for (pmDocument* doc = manager->FindNextDocument(root, root); doc;
         doc = manager->FindNextDocument(doc, root))
    {
        if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc))
            pick.Consider(page);
    }
    return pick.Picked();
}

size_t heProject::CountPages(pmDocument* doc)
{
    size_t count = 0;
    heWalkDocuments(doc, [&count](pmDocument* current) {
        if (pmCheckedCast<heTextEditorDocument>(current))
            ++count;
    });
    return count;
}

void heProject::ForgetPageOutputs()
{
    // What the reference check judged of those outputs goes with them.
    ForgetReferenceChecks();
    heWalkDocuments(GetProjectRootNode(), [](pmDocument* current) {
        if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(current))
            page->ForgetOutput();
    });
}

std::shared_ptr<heContentsAhead> heProject::MakeContentsAhead()
{
    // Only reads the tree: a link entry that would load its file is left to
    // the generation itself.
    auto ahead = std::make_shared<heContentsAhead>();
    ahead->code = heFORMAT_WXHTML;
    ahead->root = m_helpRootNode;
    const size_t pageCount = CountPages(GetProjectRootNode());
    ahead->topics.Alloc(pageCount);
    ahead->ids.Alloc(pageCount);
    ahead->entries.reserve(pageCount * 224);
    wxArrayString files;
    files.Alloc(pageCount);
    int nextId = m_topicIdStart;
    GenerateTopicMapping(GetProjectRootNode(), ahead->topics, files, ahead->ids, nextId);
    if (!GenerateHHCFile(heFORMAT_WXHTML, ahead->entries, m_helpRootNode, 1, ahead->topics, ahead->ids, false))
        return nullptr;
    return ahead;
}

heFileLooks* heProject::FileLooks()
{
    if (!KeepsForNextRun())
        return nullptr;
    if (!m_fileLooksTried)
    {
        m_fileLooksTried = true;
        m_fileLooks = heFileLooks::Create();
    }
    return m_fileLooks.get();
}

bool heProject::UpdateHTML(bool force)
{
    return UpdateHTML(m_helpRootNode ? m_helpRootNode : GetProjectRootNode(), force);
}

bool heProject::UpdateHTML(pmDocument* doc, bool force)
{
    if (!doc)
        return true;
    const bool justMade = !force && m_pagesJustMadeFormat == m_currentHelpFormat &&
                          doc == (m_helpRootNode ? m_helpRootNode : GetProjectRootNode());
    m_pagesJustMadeFormat = -1;
    if (justMade)
        return true;
    // A walk the writer stopped made nothing whole.
    if (heProgressCancelled())
        return false;
    std::vector<heTextEditorDocument*> pages;
    heWalkDocuments(doc, [&pages](pmDocument* current) {
        if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(current))
            pages.push_back(page);
    });
    const bool outermost = !m_inPageWalk;
    // Most pages of a walk are noted for the book as current, one at a time.
    if (outermost && m_collectBookOutputs)
        m_bookOutputs.outputs.Reserve(pages.size());
    if (outermost)
    {
        // The walk over the whole help tree has its pages in the tree's
        // order already: the index page is picked among them, not by a
        // second walk through the manager.
        if (doc == (m_helpRootNode ? m_helpRootNode : GetProjectRootNode()) && pmGetProjectManager())
        {
            IndexPagePick pick;
            for (heTextEditorDocument* page : pages)
                if (page != doc)
                    pick.Consider(page);
            m_walkIndexDocument = pick.Picked();
        }
        else
            m_walkIndexDocument = GetIndexDocument();
        m_inPageWalk = true;
        m_includeCache.reset(gppNewIncludeCache(), gppDeleteIncludeCache);
        // A book follows: its index entry is made while the pages are, from
        // the index file as it stands (the book takes it only if it still does).
        const wxString indexFile = GetKeywordIndexFilename();
        if (m_collectBookOutputs && !m_indexAhead && wxFileExists(indexFile) &&
            qsFolderBounds(wxPathOnly(GetFilename())).AllowsRead(indexFile))
            ReadKeywordIndexAhead(indexFile);
    }
    // A full rebuild for a book: the book's contents entries are made on a
    // thread of their own meanwhile, from the tree the pages leave as it is.
    std::future<std::shared_ptr<heContentsAhead>> contents;
    if (outermost)
    {
        m_contentsAhead.reset();
        if (force && m_collectBookOutputs && heGenerationJobs() > 1)
            contents = std::async(std::launch::async, [this] { return MakeContentsAhead(); });
    }
    const bool ok = heMakePageOutputs(*this, pages, force, heGenerationJobs());
    if (contents.valid())
    {
        std::shared_ptr<heContentsAhead> made = contents.get();
        if (ok)
            m_contentsAhead = std::move(made);
    }
    if (outermost)
    {
        m_inPageWalk = false;
        m_includeCache.reset();
    }
    return ok;
}
