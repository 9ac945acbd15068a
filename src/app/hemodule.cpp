/*
 * Forwards the open, new and recent-file menu commands from the module's event table to the main
 * frame. While there is no application core or no main frame, the lookup gives null and the
 * command does nothing.
 */
#include "app/hemodule.h"

#include "app/htmleditor.h"
#include "app/htmlframe.h"

wxIMPLEMENT_DYNAMIC_CLASS(heModule, pmModule);

wxBEGIN_EVENT_TABLE(heModule, pmModule)
    EVT_MENU(wxID_OPEN, heModule::OnOpen)
    EVT_MENU(wxID_NEW, heModule::OnNew)
    EVT_MENU_RANGE(wxID_FILE1, wxID_FILE9, heModule::OnRecentFile)
wxEND_EVENT_TABLE()

namespace
{
HtmlEditorFrame* MainFrame()
{
    heAppCore* app = heGetAppCore();
    return app ? app->GetMainFrame() : nullptr;
}
} // namespace

void heModule::OnOpen(wxCommandEvent& event)
{
    if (HtmlEditorFrame* frame = MainFrame())
        frame->OnOpen(event);
}

void heModule::OnNew(wxCommandEvent& event)
{
    if (HtmlEditorFrame* frame = MainFrame())
        frame->OnNew(event);
}

void heModule::OnRecentFile(wxCommandEvent& event)
{
    if (HtmlEditorFrame* frame = MainFrame())
        frame->OnRecentFile(event);
}
