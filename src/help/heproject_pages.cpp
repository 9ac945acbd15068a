// Walks over the help tree's pages: the contents page and the page outputs.

#include "help/heproject.h"

#include "framework/pmprojman.h"
#include "help/texteditor.h"
#include "utils/checkedcast.h"
#include "gpp/gpp.h"

heTextEditorDocument* heProject::GetIndexDocument()
{
    if (m_inPageWalk)
        return m_walkIndexDocument;
    pmProjectManager* manager = pmGetProjectManager();
    pmDocument* root = m_helpRootNode ? m_helpRootNode : GetProjectRootNode();
    if (!manager || !root)
        return nullptr;
    heTextEditorDocument* candidate = nullptr;
    for (pmDocument* doc = manager->FindNextDocument(root, root); doc;
         doc = manager->FindNextDocument(doc, root))
    {
        heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc);
        if (!page)
            continue;
        if (!candidate && page->GetIconLinkedToPage())
            candidate = page;
        if (page->IsDefaultPage())
            candidate = page;
    }
    return candidate;
}

bool heProject::UpdateHTML(bool force)
{
    return UpdateHTML(m_helpRootNode ? m_helpRootNode : GetProjectRootNode(), force);
}

bool heProject::UpdateHTML(pmDocument* doc, bool force)
{
    if (!doc)
        return true;
    const bool outermost = !m_inPageWalk;
    if (outermost)
    {
        m_walkIndexDocument = GetIndexDocument();
        m_inPageWalk = true;
        m_includeCache.reset(gppNewIncludeCache(), gppDeleteIncludeCache);
    }
    // Every page is tried; the result says whether all of them were made.
    bool ok = true;
    if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc))
        ok = page->MakeHtmlOutputFile(force);
    for (wxList::compatibility_iterator node = doc->GetChildren().GetFirst(); node;
         node = node->GetNext())
        ok = UpdateHTML(static_cast<pmDocument*>(node->GetData()), force) && ok;
    if (outermost)
    {
        m_inPageWalk = false;
        m_includeCache.reset();
    }
    return ok;
}
