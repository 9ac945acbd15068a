/*
 * Shows an HTML page in a dialog that fits itself to the page and has a Close button. Create
 * stores its arguments, then AddControls makes the HTML window, loads the page, measures it and
 * lays out the dialog around it. A click on a link with one of the listed schemes goes from the
 * HTML window to its parent dialog, which opens it through the launcher; other links are followed
 * inside the window.
 */
#include "ui/htmlaboutdlg.h"

#include "ui/uiutils.h"
#include "utils/checkedcast.h"
#include "utils/launcher.h"
#include "utils/prompt.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/html/htmlcell.h>
#include <wx/intl.h>
#include <wx/sizer.h>

wxAboutDialogHtmlWindow::wxAboutDialogHtmlWindow(wxWindow* parent, wxWindowID id,
                                                 const wxPoint& pos, const wxSize& size,
                                                 long style)
    : wxHtmlWindow(parent, id, pos, size, style, wxT("htmlWindow"))
{
    // AddControls allows for this border on both sides with its 10 extra pixels, so the two
    // numbers must change together.
    SetBorders(5);
}

// The true given to ChangePathTo marks the location as a folder; otherwise its last part would be
// taken for a file name and dropped. An empty location changes nothing.
void wxAboutDialogHtmlWindow::SetBaseLocation(const wxString& location)
{
    if (location.empty())
        return;
    // A folder becomes a URL, so that "#" or "%" in its name stay part of it.
    if (wxFileName::DirExists(location))
        m_FS->ChangePathTo(wxFileSystem::FileNameToURL(wxFileName::DirName(location)), true);
    else
        m_FS->ChangePathTo(location, true);
}

void wxAboutDialogHtmlWindow::OnLinkClicked(const wxHtmlLinkInfo& link)
{
    const wxString target = link.GetHref();
    for (const wxChar* scheme : {wxT("http:"), wxT("https:"), wxT("ftp:"), wxT("mailto:"),
                                 wxT("file:")})
    {
        if (target.Contains(scheme))
        {
            wxHtmlAboutDialog* dialog = pmCheckedCast<wxHtmlAboutDialog>(GetParent());
            // The fragment is cut off, so "page.htm#top" is opened as "page.htm".
            if (dialog)
                dialog->ViewHTMLFile(target.BeforeFirst(wxT('#')));
            return;
        }
    }
    wxHtmlWindow::OnLinkClicked(link);
}

wxHtmlAboutDialog::wxHtmlAboutDialog(const wxString& htmlText, const wxString& caption,
                                     wxWindow* parent, const wxSize& htmlWindowSize,
                                     wxWindowID id, const wxPoint& pos, const wxSize& size,
                                     long style, const wxString& baseLocation)
{
    // Leaves m_htmlWindow null if Create fails before it adds the controls.
    Init();
    Create(htmlText, caption, parent, htmlWindowSize, id, pos, size, style, baseLocation);
}

bool wxHtmlAboutDialog::Create(const wxString& htmlText, const wxString& caption,
                               wxWindow* parent, const wxSize& htmlWindowSize, wxWindowID id,
                               const wxPoint& pos, const wxSize& size, long style,
                               const wxString& baseLocation)
{
    UIUtilities::SetStandardWindowVariant(this);
    if (!wxDialog::Create(parent, id, caption, pos, size, style, wxT("dialog")))
        return false;
    // These members must be set before AddControls, which reads them.
    m_htmlText = htmlText;
    m_htmlWindowSize = htmlWindowSize;
    m_baseLocation = baseLocation;
    AddControls(this);
    // Done last, because AddControls changes the dialog's size.
    Centre(wxBOTH);
    return true;
}

void wxHtmlAboutDialog::Init()
{
    m_htmlWindow = nullptr;
}

void wxHtmlAboutDialog::AddControls(wxWindow* parent)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);

    // The width given here is the one the text is wrapped to; the final size comes from the page.
    // With no scrollbars, what does not fit could not be reached.
    m_htmlWindow = new wxAboutDialogHtmlWindow(parent, wxID_ANY, wxDefaultPosition,
                                               m_htmlWindowSize,
                                               wxHW_SCROLLBAR_NEVER | wxBORDER_THEME);
    // Must come before SetPage, which resolves relative image paths against this location while it
    // parses.
    m_htmlWindow->SetBaseLocation(m_baseLocation);
    m_htmlWindow->SetPage(m_htmlText);
    // The window takes the size of the laid-out page.
    const wxHtmlContainerCell* cell = m_htmlWindow->GetInternalRepresentation();
    // A page laid out at 300 by 200 gives a window of 310 by 210.
    const wxSize fitted(cell->GetWidth() + 10, cell->GetHeight() + 10);
    m_htmlWindow->SetSize(fitted);
    // Also makes this the minimum size, which the sizer respects.
    m_htmlWindow->SetInitialSize(fitted);
    sizer->Add(m_htmlWindow, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    // With wxID_CANCEL, wxDialog closes on the button and on Escape without a handler here.
    wxButton* close = new wxButton(parent, wxID_CANCEL, _("Close"));
    close->SetDefault();
    close->SetFocus();
    sizer->Add(close, 0, wxALIGN_RIGHT | wxALL, 5);

    parent->SetAutoLayout(true);
    parent->SetSizer(sizer);
    parent->Layout();
    sizer->Fit(parent);
    sizer->SetSizeHints(parent);
}

bool wxHtmlAboutDialog::ViewHTMLFile(const wxString& url)
{
    // The address goes to the browser as one argument, as it stands: a web
    // address stays one, and nothing in it can change what is started.
    if (qsGetLauncher().OpenURL(url))
        return true;
    qsAsk(_("Could not determine the command for running the browser."), _("Browsing problem"),
          wxOK | wxICON_EXCLAMATION, nullptr);
    return false;
}
