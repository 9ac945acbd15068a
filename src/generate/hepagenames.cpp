// The names of pages a generation asks for, kept between generations.

#include "generate/hepagenames.h"

#include "generate/hegenrun.h"
#include "generate/hekept.h"
#include "generate/hepagewalk.h"
#include "help/heproject.h"
#include "help/texteditor.h"

#include <algorithm>
#include <cstdint>

void hePageNames::SetFolder(const wxString& folder)
{
    if (folder == m_folder)
        return;
    // Of compares only file names, so entries made for the old folder would otherwise pass as
    // current.
    m_names.clear();
    m_folder = folder;
}

const hePageName& hePageNames::Of(const heTextEditorDocument& page)
{
    // A new page gets an entry with an empty key, which makes the test below fill it. Later
    // insertions don't move entries, so references handed out earlier hold.
    hePageName& name = m_names[&page];
    if (name.key.empty() || name.filename != page.GetFilename())
    {
        name.filename = page.GetFilename();
        name.relative = page.GetRelativeOutputHtmlFilename(true);
        name.key = hePageKey(page);
        const wxScopedCharBuffer output = page.GetOutputHtmlFilename().utf8_str();
        name.output.assign(output.data(), output.length());
    }
    return name;
}

void hePageNames::LetGoOfOthers(size_t pagesNow)
{
    // With 1000 pages now, nothing goes until more than 3024 names are held.
    if (m_names.size() > 2 * pagesNow + 1024)
        m_names.clear();
}

size_t heTreePages::IndexOf(const heTextEditorDocument* page) const
{
    // Position 0 sorts lowest for a page, so the search lands on its first entry.
    const auto found = std::lower_bound(index.begin(), index.end(), std::make_pair(page, size_t(0)));
    return found != index.end() && found->first == page ? found->second : SIZE_MAX;
}

const heTreePages& heTreePagesOf(heGenerationRun& run)
{
    heKeptGeneration& kept = *run.Kept();
    if (kept.treePages)
        return *kept.treePages;
    auto tree = std::make_unique<heTreePages>();
    tree->pages = heQuickPagesOf(run.Project());
    // Must come before the loop takes addresses of names, since clearing the map would leave them
    // dangling.
    kept.pageNames.LetGoOfOthers(tree->pages.size());
    tree->names.reserve(tree->pages.size());
    tree->index.reserve(tree->pages.size());
    for (size_t i = 0; i < tree->pages.size(); ++i)
    {
        tree->names.push_back(&kept.pageNames.Of(*tree->pages[i]));
        tree->index.emplace_back(tree->pages[i], i);
    }
    std::sort(tree->index.begin(), tree->index.end());
    kept.treePages = std::move(tree);
    return *kept.treePages;
}

// The reference lasts until SetFolder or LetGoOfOthers clears the names; run.Kept() must not be
// null.
const hePageName& heNamesOf(heGenerationRun& run, const heTextEditorDocument& page)
{
    return run.Kept()->pageNames.Of(page);
}
