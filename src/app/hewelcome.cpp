/*
 * Builds the modal dialog shown at start-up and holds the file and link work that goes with it.
 * The constructor lays out the page, buttons and checkbox; a button that ends the dialog goes
 * through EndWith, and the id it passes comes back from ShowModal to heAppCore, which acts on it
 * only then. The checkbox is tied to the application's settings record by a validator, so the
 * choice travels without a handler of its own. The folder and copy functions need no window:
 * heAppCore calls them in turn once the sample has been chosen.
 */
#include "app/hewelcome.h"

#include "app/htmleditor.h"
#include "framework/pmprojman.h"
#include "ui/uiutils.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stdpaths.h>
#include <wx/valgen.h>

#include <filesystem>
#include <system_error>

heWelcomeHtmlWindow::heWelcomeHtmlWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                         const wxSize& size, long style)
    : wxAboutDialogHtmlWindow(parent, id, pos, size, style)
{
}

wxString heResolveWelcomeLink(const wxString& href, const wxString& appDir)
{
    // A link that is only a fragment, such as "#top", leaves an empty target here, and
    // OnLinkClicked then does nothing.
    const wxString target = href.BeforeFirst(wxT('#'));
    if (target.empty() || UIUtilities::HasURLScheme(target) || wxFileName(target).IsAbsolute())
        return target;
    wxFileName name(target);
    // With appDir "/opt/app", "docs/a.htm#x" becomes "/opt/app/docs/a.htm".
    name.MakeAbsolute(appDir);
    return name.GetFullPath();
}

wxString heGetDocumentsFolder()
{
    // Both paths go through wxFileName so that a trailing slash on one of them can't make equal
    // folders compare as different.
    const wxString home = wxFileName::DirName(wxGetHomeDir()).GetPath();
    const wxString documents = wxFileName::DirName(wxStandardPaths::Get().GetDocumentsDir()).GetPath();
    if (documents.empty() || documents == home)
    {
        const wxString usual = home + wxT("/Documents");
        if (wxFileName::DirExists(usual))
            return usual;
        return home;
    }
    return documents;
}

wxString heCopySampleFolder(const wxString& sampleFolder, const wxString& intoFolder,
                            wxString& error)
{
    namespace fs = std::filesystem;
    std::error_code code;
    const fs::path source(sampleFolder.utf8_str().data());
    if (!fs::is_directory(source, code))
    {
        error = wxString::Format(_("the sample project %s is missing"), sampleFolder);
        return wxString();
    }
    if (!fs::is_directory(fs::path(intoFolder.utf8_str().data()), code) &&
        !fs::create_directories(fs::path(intoFolder.utf8_str().data()), code))
    {
        error = wxString::FromUTF8(code.message());
        return wxString();
    }
    // DirName takes the whole path as folders, so the last of them is the sample's own name; the
    // path must have at least one.
    const wxString name = wxFileName::DirName(sampleFolder).GetDirs().Last();
    // Made with the name it will keep, so nothing else can take it meanwhile.
    wxString target;
    // create_directory returns false with no error code when the folder already exists, and only
    // that case moves on to the next number. With "Taletracks" and "Taletracks 2" present, n
    // reaches 3 and "Taletracks 3" is made. A real error ends the search at once, and so does a
    // taken name once n is past 1000.
    for (int n = 1; target.empty(); ++n)
    {
        const wxString candidate =
            intoFolder + wxT("/") + name + (n > 1 ? wxString::Format(wxT(" %d"), n) : wxString());
        if (fs::create_directory(fs::path(candidate.utf8_str().data()), code))
            target = candidate;
        else if (code || n > 1000)
        {
            error = wxString::FromUTF8((code ? code : std::make_error_code(std::errc::file_exists))
                                           .message());
            return wxString();
        }
    }
    const fs::path copy(target.utf8_str().data());
    // The target folder exists by now, so the contents of source land directly in it rather than
    // in a nested folder.
    fs::copy(source, copy, fs::copy_options::recursive, code);
    if (!code)
    {
        // Rights are added to those already there: a file of mode 0444 becomes 0644, a folder of
        // 0555 becomes 0755. A folder gets its rights before the iterator steps down into it.
        for (fs::recursive_directory_iterator it(copy, code), end; !code && it != end;
             it.increment(code))
            fs::permissions(it->path(),
                            it->is_directory() ? fs::perms::owner_all
                                               : fs::perms::owner_read | fs::perms::owner_write,
                            fs::perm_options::add, code);
    }
    if (code)
    {
        error = wxString::FromUTF8(code.message());
        // The reason is already stored in error, so a failing clean-up can't replace it.
        std::error_code ignored;
        fs::remove_all(copy, ignored);
        return wxString();
    }
    return target;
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
    // The text being empty is the test, which covers both a failed load and a run with no
    // application object.
    if (text.empty())
        text = wxT("<html><head><title>Warning</title></head><body><P>Sorry, could not find "
                   "resource for Welcome dialog<P></body></html>");
    text.Replace(wxT("$VERSION$"), heGetVersion());
    return text;
}

heWelcomeDialog::heWelcomeDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                                 const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    AddControls(this);
    // Centred last, because AddControls fits the dialog to its contents and so changes its size.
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
    // Comes after the base location, since setting the page parses it and its relative references
    // are looked up then.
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
    // The table's order is the order on screen. Labels are translated here, when each button is
    // made.
    for (const auto& entry : kButtons)
        buttons->Add(new wxButton(parent, entry.id, wxGetTranslation(entry.label)), 0,
                     wxEXPAND | wxALL, 5);

    wxCheckBox* again =
        new wxCheckBox(parent, heID_WELCOME_SHOW_AGAIN, _("&Show this dialog next time"));
    // The validator keeps a pointer to the setting itself: TransferDataToWindow reads it into the
    // checkbox, and EndWith writes it back.
    if (app)
        again->SetValidator(wxGenericValidator(&app->GetSettings()->m_showWelcomeDialog));
    outer->Add(again, 0, wxLEFT | wxBOTTOM, 10);

    pmProjectManager* manager = pmGetProjectManager();
    // FindWindow searches the dialog's children, so the buttons must exist by now and parent must
    // be the dialog or a window inside it.
    if (!manager || manager->GetFileHistory().GetCount() == 0)
        FindWindow(heID_WELCOME_OPEN_LAST)->Disable();

    SetAutoLayout(true);
    SetSizer(outer);
    Layout();
    // The size follows the contents, whatever size the constructor was given, and the next call
    // makes it the minimum too.
    outer->Fit(this);
    outer->SetSizeHints(this);
    TransferDataToWindow();
    return true;
}

// Must run while ShowModal is active. EndModal only asks the modal loop to stop, so the controls
// still exist and the checkbox can be read after it. Each ending passes here, so clearing the
// checkbox counts even when the dialog is just closed.
void heWelcomeDialog::EndWith(int id)
{
    EndModal(id);
    TransferDataFromWindow();
    if (wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr)
        top->Update();
}

void heWelcomeDialog::OnClose(wxCommandEvent&)
{
    // Escape arrives here too, as a press of the wxID_CANCEL button; heAppCore does nothing for
    // this id.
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

// Does not call EndWith, so the dialog stays open and another button can still be chosen.
void heWelcomeDialog::OnBrowseHelp(wxCommandEvent&)
{
    if (heAppCore* app = heGetAppCore())
        app->ShowHelp(wxEmptyString);
}
