// Showing documents in containers. The containers and frames come with the
// workspace windows; without them nothing is shown, and taking a view down
// still works, so documents can be deleted and projects closed headless.

#include "framework/pmproject.h"
#include "framework/pmprojman.h"
#include "framework/pmroot.h"
#include "workspace/pmcontain.h"

bool pmProjectManager::AddView(pmView* view)
{
    if (!m_views.Find(view))
        m_views.Append(view);
    return true;
}

bool pmProjectManager::RemoveView(pmView* view)
{
    return m_views.DeleteObject(view);
}

bool pmProjectManager::ClearAllViews()
{
    while (wxList::compatibility_iterator node = m_views.GetFirst())
    {
        pmView* view = static_cast<pmView*>(node->GetData());
        if (view->GetDocument())
            UndisplayDocument(view->GetDocument(), view->GetMultiDocumentContainerWindow(), false,
                              true, true);
        m_views.DeleteObject(view);
    }
    if (m_rootView && m_rootView->GetDocument())
        UndisplayDocument(m_rootView->GetDocument(), nullptr, false, true, true);
    return true;
}

bool pmProjectManager::DisplayDocument(pmDocument*, pmMultiDocumentContainerWindow*, bool,
                                       pmDocument*)
{
    return false;
}

bool pmProjectManager::DisplayDocument(pmDocument* doc, bool selectInTree, pmDocument* treeDoc)
{
    wxFrame* frame = GetMainFrame();
    pmMultiDocumentContainerWindow* where =
        frame ? GetMultiDocumentContainerWindowForFrame(frame) : nullptr;
    return where ? DisplayDocument(doc, where, selectInTree, treeDoc) : false;
}

bool pmProjectManager::UndisplayDocument(pmDocument* doc, pmMultiDocumentContainerWindow*,
                                         bool keepView, bool, bool deactivateArgument)
{
    pmView* view = doc ? doc->GetView() : nullptr;
    if (!view || !view->GetContainerWindow())
        return false;
    view->EndEditTitle();
    pmContainerWindow* container = view->GetContainerWindow();
    if (view == m_rootView)
        m_rootView = nullptr;
    else
        RemoveView(view);
    view->Deactivate(deactivateArgument);
    view->SetDocument(nullptr);
    doc->SetView(nullptr);
    if (container->GetView() == view)
        container->SetView(nullptr);
    if (!keepView)
    {
        view->DestroyWindows(container);
        if (doc->GetProject())
            doc->GetProject()->RemoveView(view);
        container->GetViewCache().DeleteObject(view);
        delete view;
    }
    return true;
}

bool pmProjectManager::ShowDocument(pmDocument* doc, bool selectInTree, pmDocument* child)
{
    if (!doc)
        return false;
    if (!child && !doc->IsViewable())
    {
        child = doc;
        doc = doc->GetViewableDocument();
        if (!doc)
            return false;
    }
    if (!GetMainFrame())
        return false;
    if (!DisplayDocument(doc, selectInTree, child))
        return false;
    if (doc->GetView())
        doc->GetView()->ShowChildDocument(child ? child : doc);
    return true;
}

bool pmProjectManager::Dock(pmDocument* doc)
{
    return doc && doc->GetView() && doc->GetView()->GetDocked();
}

bool pmProjectManager::Undock(pmDocument*, wxRect*)
{
    return false;
}

bool pmProjectManager::CanToggleDocking(pmView* view) const
{
    return view && m_dockingAllowed && GetMainFrame();
}

void pmProjectManager::UpdateViewLayouts()
{
}
