#include "app/hewelcome.h"

#include "app/htmleditor.h"
#include "framework/pmprojman.h"
#include "ui/uiutils.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/valgen.h>

heWelcomeHtmlWindow::heWelcomeHtmlWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                         const wxSize& size, long style)
    : wxAboutDialogHtmlWindow(parent, id, pos, size, style)
{
}

wxString heResolveWelcomeLink(const wxString& href, const wxString& appDir)
{
    const wxString target = href.BeforeFirst(wxT('#'));
    if (target.empty() || UIUtilities::HasURLScheme(target) || wxFileName(target).IsAbsolute())
        return target;
    wxFileName name(target);
    name.MakeAbsolute(appDir);
    return name.GetFullPath();
}

void heWelcomeHtmlWindow::OnLinkClicked(const wxHtmlLinkInfo& link)
{
    heAppCore* app = heGetAppCore();
    const wxString target =
        heResolveWelcomeLink(link.GetHref(), app ? app->GetAppDir() : wxString());
    if (!target.empty())
        UIUtilities::ViewHTMLFile(target);
}

wxBEGIN_EVENT_TABLE(heWelcomeDialog, wxDialog)
    EVT_BUTTON(wxID_CANCEL, heWelcomeDialog::OnClose)
    EVT_BUTTON(heID_WELCOME_OPEN, heWelcomeDialog::OnOpenFile)
    EVT_BUTTON(heID_WELCOME_OPEN_LAST, heWelcomeDialog::OnOpenLastFile)
    EVT_BUTTON(heID_WELCOME_NEW, heWelcomeDialog::OnNewFile)
    EVT_BUTTON(heID_WELCOME_SAMPLE, heWelcomeDialog::OnOpenSampleFile)
    EVT_BUTTON(heID_WELCOME_HELP, heWelcomeDialog::OnBrowseHelp)
    EVT_BUTTON(heID_WELCOME_TIPS, heWelcomeDialog::OnTips)
wxEND_EVENT_TABLE()

wxString heGetWelcomePageText()
{
    wxString text;
    if (heAppCore* app = heGetAppCore())
        app->LoadTextResource(text, wxT("welcome.htm"), false);
    if (text.empty())
        text = wxT("<html><head><title>Warning</title></head><body><P>Sorry, could not find "
                   "resource for Welcome dialog<P></body></html>");
    text.Replace(wxT("$VERSION$"), wxString::Format(wxT("%.2f"), heGetVersion()));
    text.Replace(wxT("$DATE$"), heGetBuildDate());
    return text;
}

heWelcomeDialog::heWelcomeDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                                 const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    AddControls(this);
    Centre(wxBOTH);
}

bool heWelcomeDialog::AddControls(wxWindow* parent)
{
    UIUtilities::SetStandardWindowVariant(this);
    heAppCore* app = heGetAppCore();

    heWelcomeHtmlWindow* html = new heWelcomeHtmlWindow(
        parent, heID_WELCOME_HTML, wxDefaultPosition, wxSize(420, 330), wxBORDER_RAISED);
    html->SetBorders(5);
    // Relative references resolve in the resources, never through the
    // process's working folder.
    if (app)
        html->SetBaseLocation(wxFileExists(app->GetAppResourcesFilename())
                                  ? app->GetResourceLocation()
                                  : app->GetAppDir());
    html->SetPage(heGetWelcomePageText());

    wxBoxSizer* outer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    outer->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    row->Add(html, 0, wxEXPAND | wxALL, 5);
    wxBoxSizer* buttons = new wxBoxSizer(wxVERTICAL);
    row->Add(buttons, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);

    const struct
    {
        int id;
        const char* label;
    } kButtons[] = {
        {heID_WELCOME_SAMPLE, "&Open sample project"},
        {heID_WELCOME_NEW, "Create &new project..."},
        {heID_WELCOME_OPEN_LAST, "Open last &project"},
        {heID_WELCOME_OPEN, "Open &existing project..."},
        {heID_WELCOME_HELP, "&Browse online help"},
        {wxID_CANCEL, "&Close dialog"},
    };
    for (const auto& entry : kButtons)
        buttons->Add(new wxButton(parent, entry.id, wxGetTranslation(entry.label)), 0,
                     wxEXPAND | wxALL, 5);

    wxCheckBox* again =
        new wxCheckBox(parent, heID_WELCOME_SHOW_AGAIN, _("&Show this dialog next time"));
    if (app)
        again->SetValidator(wxGenericValidator(&app->GetSettings()->m_showWelcomeDialog));
    outer->Add(again, 0, wxLEFT | wxBOTTOM, 10);

    pmProjectManager* manager = pmGetProjectManager();
    if (!manager || manager->GetFileHistory().GetCount() == 0)
        FindWindow(heID_WELCOME_OPEN_LAST)->Disable();

    SetAutoLayout(true);
    SetSizer(outer);
    Layout();
    outer->Fit(this);
    outer->SetSizeHints(this);
    TransferDataToWindow();
    return true;
}

void heWelcomeDialog::EndWith(int id)
{
    EndModal(id);
    TransferDataFromWindow();
    if (wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr)
        top->Update();
}

void heWelcomeDialog::OnClose(wxCommandEvent&)
{
    EndWith(wxID_CANCEL);
}

void heWelcomeDialog::OnOpenFile(wxCommandEvent&)
{
    EndWith(heID_WELCOME_OPEN);
}

void heWelcomeDialog::OnOpenLastFile(wxCommandEvent&)
{
    EndWith(heID_WELCOME_OPEN_LAST);
}

void heWelcomeDialog::OnNewFile(wxCommandEvent&)
{
    EndWith(heID_WELCOME_NEW);
}

void heWelcomeDialog::OnOpenSampleFile(wxCommandEvent&)
{
    EndWith(heID_WELCOME_SAMPLE);
}

void heWelcomeDialog::OnBrowseHelp(wxCommandEvent&)
{
    if (heAppCore* app = heGetAppCore())
        app->ShowHelp(wxEmptyString);
}
