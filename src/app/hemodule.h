#ifndef QS_APP_HEMODULE_H
#define QS_APP_HEMODULE_H

// Hands the project file commands (open, new, the recent files) of every
// frame to the main frame, so undocked document frames offer them too.

#include "framework/pmmodule.h"

class heModule : public pmModule
{
    wxDECLARE_DYNAMIC_CLASS(heModule);

public:
    heModule() = default;

    bool OnInit() override { return true; }
    bool OnInitUI() override { return true; }
    void OnExit() override {}

    void OnOpen(wxCommandEvent& event);
    void OnNew(wxCommandEvent& event);
    void OnRecentFile(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};

#endif
