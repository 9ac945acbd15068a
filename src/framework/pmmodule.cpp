/*
 * Builds the module registry from wxWidgets' run-time class information and drives the start and
 * shutdown of the modules in it. RegisterModules creates an object of each dynamic class derived
 * from pmModule, InitializeModules then starts them in priority order, and CleanUpModules exits
 * and deletes them. The read-only file hook, installed during static initialization, walks the
 * same list.
 */
#include "framework/pmmodule.h"

#include "framework/pmencoding.h"
#include "utils/checkedcast.h"

#include <wx/listimpl.cpp>

WX_DEFINE_LIST(pmModuleList);

wxIMPLEMENT_ABSTRACT_CLASS(pmModule, wxEvtHandler);

pmModuleList pmModule::m_modules;

namespace
{
bool OfferReadOnlyFile(pmProject* project, const wxString& fileName)
{
    return pmForEachModuleUntilTrue(
        [&](pmModule* m) { return m->OnFileReadOnly(project, fileName); });
}

// Read-only files reach the modules through the encoding helpers' hook.
struct ReadOnlyConnection
{
    ReadOnlyConnection() { pmSetReadOnlyHandler(&OfferReadOnlyFile); }
} s_readOnlyConnection;
} // namespace

void pmModule::RegisterModules()
{
    const wxClassInfo* moduleInfo = wxCLASSINFO(pmModule);
    for (wxClassInfo::const_iterator it = wxClassInfo::begin_classinfo();
         it != wxClassInfo::end_classinfo(); ++it)
    {
        const wxClassInfo* info = *it;
        if (info == moduleInfo || !info->IsKindOf(moduleInfo) || !info->IsDynamic())
            continue;
        pmModule* module = pmCheckedCast<pmModule>(info->CreateObject());
        if (module)
            RegisterModule(module);
    }
}

// Inserts before the first module of equal or lower priority, so among equals the latest
// registered comes first: a new 50 put into 80, 50, 20 gives 80, new 50, 50, 20.
void pmModule::RegisterModule(pmModule* module)
{
    for (pmModuleList::compatibility_iterator node = m_modules.GetFirst(); node;
         node = node->GetNext())
    {
        if (node->GetData()->GetPriority() <= module->GetPriority())
        {
            m_modules.Insert(node, module);
            return;
        }
    }
    m_modules.Append(module);
}

bool pmModule::UnregisterModule(pmModule* module)
{
    return m_modules.DeleteObject(module);
}

bool pmModule::InitializeModules()
{
    for (pmModuleList::compatibility_iterator node = m_modules.GetFirst(); node;
         node = node->GetNext())
    {
        if (!node->GetData()->Init())
        {
            // Undoes the start in reverse order: if the third module fails, the second exits, then
            // the first. The failed one gets no Exit.
            for (pmModuleList::compatibility_iterator back = node->GetPrevious(); back;
                 back = back->GetPrevious())
                back->GetData()->Exit();
            return false;
        }
    }
    return true;
}

void pmModule::CleanUpModules()
{
    for (pmModuleList::compatibility_iterator node = m_modules.GetFirst(); node;
         node = node->GetNext())
        node->GetData()->Exit();
    // The list owns its modules just for this Clear; left on, UnregisterModule would also delete
    // the module it takes out.
    m_modules.DeleteContents(true);
    m_modules.Clear();
    m_modules.DeleteContents(false);
}

pmModule* pmModule::FindModule(wxClassInfo* info)
{
    for (pmModuleList::compatibility_iterator node = m_modules.GetFirst(); node;
         node = node->GetNext())
    {
        if (node->GetData()->IsKindOf(info))
            return node->GetData();
    }
    return nullptr;
}
