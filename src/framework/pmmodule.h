/*
 * Defines the hooks through which modules take part in start-up, configuration, menus, project
 * events and searches, and the two walks that call them. A caller hands a walk a function that
 * calls one hook, and the bool it returns decides whether the next module is asked. Hooks that can
 * veto default to true and hooks that claim something to false, so a module that overrides neither
 * lets the walk go on.
 */
#ifndef QS_FRAMEWORK_PMMODULE_H
#define QS_FRAMEWORK_PMMODULE_H

// Modules: hook objects that every module class contributes once, kept in
// a registry ordered by priority (highest first).

#include "framework/pmattributes.h"

#include <wx/event.h>
#include <wx/list.h>

class pmModule;
class pmProject;
class pmProjectManager;
class pmSearchData;
class wxConfigBase;
class wxMenuBar;
class wxToolBar;
class wxWindow;
class pmSettingsDialog;

WX_DECLARE_LIST(pmModule, pmModuleList);

class pmModule : public wxEvtHandler
{
    // RegisterModules finds subclasses through this class information; one it is to create needs a
    // dynamic class declaration of its own and a default constructor.
    wxDECLARE_ABSTRACT_CLASS(pmModule);

public:
    explicit pmModule(int priority = 50) : m_priority(priority) {}
    ~pmModule() override = default;

    virtual bool OnInit() = 0;
    virtual bool OnInitUI() = 0;
    virtual void OnExit() = 0;
    virtual bool AddSettingsPages(pmSettingsDialog*, wxWindow*) { return true; }
    virtual bool LoadConfig(wxConfigBase&) { return true; }
    virtual bool SaveConfig(wxConfigBase&) { return true; }
    virtual bool AddPermanentMenuItems(wxMenuBar*, bool) { return true; }
    virtual bool AddPermanentToolBarItems(wxToolBar*, bool) { return true; }
    virtual bool ProjectEnumerateAttributes(pmProject*, pmVariantArray&) { return true; }
    // Asked about attribute names the project does not know itself; true claims the value and ends
    // the walk.
    virtual bool ProjectRecogniseAttribute(pmProject*, const wxVariant&) { return false; }
    virtual bool OnProjectCreate(pmProject*) { return true; }
    virtual bool OnProjectNewPre(pmProject*, const wxString&) { return true; }
    virtual bool OnProjectNewPost(pmProject*, const wxString&) { return true; }
    virtual bool OnProjectOpenPre(pmProject*, const wxString&) { return true; }
    virtual bool OnProjectOpenPost(pmProject*, const wxString&) { return true; }
    virtual bool OnProjectOpenPostDisplay(pmProject*, const wxString&) { return true; }
    // False ends the save before the index is written.
    virtual bool OnProjectSavePre(pmProject*, const wxString&) { return true; }
    virtual bool OnProjectSavePost(pmProject*, const wxString&) { return true; }
    virtual bool OnProjectClosePre(pmProject*) { return true; }
    virtual bool OnProjectClosePost(pmProject*) { return true; }
    // The result is ignored. After a Close the project's document roots are already deleted and
    // null here.
    virtual bool OnProjectDestroy(pmProject*) { return true; }
    virtual bool OnCloseMainWindow() { return true; }
    virtual bool OnSearch(const wxString&, int, pmProjectManager*) { return false; }
    virtual bool DisplaySearchItem(const pmSearchData&) { return false; }
    virtual bool OnFileReadOnly(pmProject*, const wxString&) { return false; }

    int GetPriority() const { return m_priority; }
    bool Init() { return OnInit(); }
    void Exit() { OnExit(); }

    static void RegisterModules();
    static void RegisterModule(pmModule* module);
    static bool UnregisterModule(pmModule* module);
    static bool InitializeModules();
    static void CleanUpModules();
    static pmModule* FindModule(wxClassInfo* info);
    static pmModuleList& GetModules() { return m_modules; }

protected:
    // Read when a module is registered; a later change does not move it in the list.
    int m_priority;

    static pmModuleList m_modules;
};

// Calls fn on every module in registry order while it returns true; false
// when a module stopped the walk.
template <typename Fn>
bool pmForEachModuleWhileTrue(Fn fn)
{
    // The next node is taken after fn returns, so fn must not unregister the module it was given.
    for (pmModuleList::compatibility_iterator node = pmModule::GetModules().GetFirst(); node;
         node = node->GetNext())
    {
        if (!fn(node->GetData()))
            return false;
    }
    return true;
}

// Calls fn on every module until one returns true; whether one did.
template <typename Fn>
bool pmForEachModuleUntilTrue(Fn fn)
{
    for (pmModuleList::compatibility_iterator node = pmModule::GetModules().GetFirst(); node;
         node = node->GetNext())
    {
        if (fn(node->GetData()))
            return true;
    }
    // Also the answer for an empty registry, where the other walk returns true.
    return false;
}

#endif
