#ifndef QS_HELP_HEPROJMAN_H
#define QS_HELP_HEPROJMAN_H

// The application's project manager: makes help projects and answers the
// framework's settings queries from the application's settings. What it
// shows goes through the application services (heservices.h).

#include "framework/pmprojman.h"

class heProject;

class heProjectManager : public pmProjectManager
{
public:
    heProjectManager() = default;
    ~heProjectManager() override;

    bool OnHelp(const wxString& topic, wxWindow* window) override;
    bool ViewProjectProperties(wxWindow* parent) override;
    // A frame of the application's frame class, not shown; the application
    // gives it its document container. Null without a display.
    pmFrame* CreateUndockedFrame(wxRect* rect) override;
    pmProject* CreateProject() override;
    bool GetConfigValue(const wxString& key, wxVariant& value) override;
    void OnCompleteSearch() override {}
    void OnSelProject(pmProject* project) override;
};

// The selected project when it is a help project, else null.
heProject* heGetSelectedHelpProject();

#endif
