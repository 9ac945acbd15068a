#ifndef QS_HELP_HESERVICES_H
#define QS_HELP_HESERVICES_H

// What the help project needs of the page editor and the application shell.
// The application installs its own object at start-up; the defaults here
// work without windows, so help projects can be opened, saved and generated
// headless.

#include <wx/string.h>

class heMacroDb;
class heProject;
class pmDocument;
class pmFrame;
class pmView;
class wxHtmlHelpController;
class wxRect;
class wxWindow;

class heAppServices
{
public:
    virtual ~heAppServices() = default;

    // The application folder; by default the project manager's.
    virtual wxString GetAppDir() const;

    // Reads a named text resource; by default the file of that name in the
    // application folder. False when it cannot be found.
    virtual bool LoadTextResource(wxString& text, const wxString& name, bool flag);

    // A boolean value of the settings record ("Search/IgnoreCase", ...).
    virtual bool GetSettingBool(const wxString& key, bool defaultValue) const;

    virtual void ShowHelp(const wxString&, wxWindow*) {}
    virtual bool ShowSettingsDialog(const wxString&, wxWindow*) { return false; }

    // A new frame of the application's frame class, not shown; null headless.
    virtual pmFrame* CreateAppFrame(wxRect*) { return nullptr; }

    // A fresh viewer for generated help books, owned by the application;
    // null headless.
    virtual wxHtmlHelpController* GetInternalHelpViewer() { return nullptr; }

    // The page view (shows and edits a help page); null headless.
    virtual pmView* CreatePageView() { return nullptr; }

    // Element tree and insertion panel of the main frame.
    virtual void RefreshMacrosGroup(heMacroDb*) {}
    virtual void DeleteMacrosGroup() {}
    virtual void FillTagComboBox() {}
    virtual void ClearAttributeEditor() {}

    // The find dialog over the project's pages.
    virtual bool DoFindReplace(heProject*, bool) { return false; }
    virtual void ForgetFindDocument(pmDocument*) {}
};

// The installed services; a default object when none was installed.
heAppServices& heGetAppServices();

// Installs services (not owned; null restores the default). Returns the
// previous one, or null when the default was in place.
heAppServices* heSetAppServices(heAppServices* services);

#endif
