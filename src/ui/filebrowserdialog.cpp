/*
 * Builds the dialog around a browser window and turns its selection into a modal result. Create
 * lays out the message, the browser and the buttons, and must succeed before ShowModal is called.
 * OnOK closes the dialog only when a file is selected. Activation and the first idle moment of a
 * modal run both lead to NotifyActivate, which finds the plug-in for the selected file and calls
 * its OnActivate.
 */
#include "ui/filebrowserdialog.h"

#include "ui/filebrowserplugin.h"
#include "ui/uiutils.h"
#include "utils/prompt.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

wxIMPLEMENT_CLASS(wxFileBrowserDialog, wxDialog);

wxBEGIN_EVENT_TABLE(wxFileBrowserDialog, wxDialog)
    EVT_BUTTON(wxID_OK, wxFileBrowserDialog::OnOK)
    EVT_SIZE(wxFileBrowserDialog::OnSize)
    EVT_ACTIVATE(wxFileBrowserDialog::OnActivate)
    EVT_IDLE(wxFileBrowserDialog::OnIdle)
wxEND_EVENT_TABLE()

void wxFileBrowserDialog::Init()
{
    m_browser = nullptr;
    // Scaled for the display here, whereas SetBrowserSize stores its argument unchanged. A size
    // set before Create is the one the browser is created with.
    m_browserSize = HiDPI::Scale(wxSize(450, 250));
    m_firstIdle = false;
}

bool wxFileBrowserDialog::Create(wxWindow* parent, const wxString& title, const wxString& message,
                                 const wxPoint& pos, const wxSize& size, long style, long browserStyle,
                                 const wxString& filter, int filterIndex, wxFileBrowserCacheBase* cache,
                                 wxFileBrowserWindowFactory* factory)
{
    if (!wxDialog::Create(parent, 6003, title, pos, size, style | wxRESIZE_BORDER, wxT("dialog")))
        return false;

    wxBoxSizer* main = new wxBoxSizer(wxVERTICAL);
    if (!message.empty())
    {
        main->Add(new wxStaticText(this, wxID_STATIC, message, wxDefaultPosition, wxDefaultSize, 0,
                                   wxT("staticText")),
                  0, wxEXPAND | wxALL, 8);
        main->Add(new wxStaticLine(this, wxID_STATIC), 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    }

    m_browser = CreateBrowserWindow(this, 6000, wxDefaultPosition, m_browserSize,
                                    wxCLIP_CHILDREN | wxBORDER_NONE | wxSP_3DSASH | wxSP_LIVE_UPDATE,
                                    browserStyle, filter, filterIndex, cache, factory,
                                    wxT("fileBrowserWindow"));
    // On failure m_browser stays null, and GetSelection then returns an empty string.
    if (!m_browser)
        return false;
    // Proportion 1 gives the browser all the extra height when the dialog grows; the other rows
    // keep theirs.
    main->Add(m_browser, 1, wxEXPAND | wxALL, 8);
    main->Add(new wxStaticLine(this, wxID_STATIC), 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    wxButton* cancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
    cancel->SetHelpText(_("Cancels the dialog."));
    buttons->Add(cancel, 0, wxALL, 8);
    wxButton* ok = new wxButton(this, wxID_OK, _("OK"));
    ok->SetHelpText(_("Confirms the current selection."));
    buttons->Add(ok, 0, wxALL, 8);
    // Runs before Fit so that buttons added by a derived dialog count towards its size.
    OnAddCustomButtons(buttons);
    main->Add(buttons, 0, wxALIGN_CENTRE_HORIZONTAL);

    ok->SetDefault();
    SetSizer(main);
    // Fit and Centre take the place of the size and position passed to wxDialog::Create.
    main->Fit(this);
    Centre(wxBOTH);
    Layout();
    return true;
}

wxFileBrowserWindow* wxFileBrowserDialog::CreateBrowserWindow(wxWindow* parent, wxWindowID id,
                                                              const wxPoint& pos, const wxSize& size,
                                                              long style, long browserStyle,
                                                              const wxString& filter, int filterIndex,
                                                              wxFileBrowserCacheBase* cache,
                                                              wxFileBrowserWindowFactory* factory,
                                                              const wxString& name)
{
    wxFileBrowserWindow* browser = new wxFileBrowserWindow;
    // Created in two steps so that a failure can be seen and the window object freed.
    if (!browser->Create(parent, id, pos, size, style, browserStyle, filter, filterIndex, cache, factory, name))
    {
        delete browser;
        return nullptr;
    }
    return browser;
}

int wxFileBrowserDialog::ShowModal()
{
    // Armed for each modal run, so the plug-in is told once the dialog has started idling, even
    // without a fresh activation event.
    m_firstIdle = true;
    const int result = wxDialog::ShowModal();
    // Disarms the flag in case the dialog closed before any idle event came.
    m_firstIdle = false;
    return result;
}

void wxFileBrowserDialog::SetBrowserSize(const wxSize& size)
{
    m_browserSize = size;
    if (!m_browser || !GetSizer())
        return;
    // Fit works from the minimum sizes the sizer holds, so the new one has to be set first or the
    // dialog would keep its old size.
    GetSizer()->SetItemMinSize(m_browser, size);
    GetSizer()->Fit(this);
    Centre(wxBOTH);
}

void wxFileBrowserDialog::OnOK(wxCommandEvent&)
{
    // The selection is also empty for a folder, so OK on a folder shows the message and leaves the
    // dialog open.
    if (GetSelection().empty())
    {
        qsAsk(_("Please select a file."), _("File Browser"), wxOK | wxICON_EXCLAMATION, this);
        return;
    }
    EndModal(wxID_OK);
}

void wxFileBrowserDialog::OnSize(wxSizeEvent& event)
{
    // Skipping lets the toolkit's own handler run, which lays out the sizer.
    event.Skip();
}

void wxFileBrowserDialog::NotifyActivate()
{
    const wxString path = GetSelection();
    if (path.empty() || !m_browser)
        return;
    if (wxFileBrowserPlugin* plugin = m_browser->FindPlugin(path))
        plugin->OnActivate(m_browser, path);
}

void wxFileBrowserDialog::OnActivate(wxActivateEvent& event)
{
    if (event.GetActive())
        NotifyActivate();
    event.Skip();
}

void wxFileBrowserDialog::OnIdle(wxIdleEvent& event)
{
    if (m_firstIdle)
    {
        // Cleared before the call, so an idle event raised while the plug-in runs does not notify
        // it again.
        m_firstIdle = false;
        NotifyActivate();
    }
    event.Skip();
}
