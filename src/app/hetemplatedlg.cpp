/*
 * Lets the writer choose a project or page template from notebook pages, one for each template
 * folder, with a preview beside them. The dialog builds its controls first, then a panel per
 * folder, and each panel lists the files of the kinds the flags allow. Selecting an entry leads
 * from the list event to PreviewTemplate(), which finds the file again from its label, fills the
 * dialog's HTML window and stores the path as the dialog's template filename. Panels reach the
 * dialog through GetTemplateDialog(), so it has to be registered before they list files.
 */
#include "app/hetemplatedlg.h"

#include "pages/heimages.h"
#include "app/htmleditor.h"
#include "framework/pmprojman.h"
#include "help/heproject.h"
#include "help/heutils.h"
#include "ui/uiutils.h"
#include "utils/checkedcast.h"
#include "utils/fileutils.h"
#include "utils/prompt.h"

#include <wx/button.h>
#include <wx/dir.h>
#include <wx/dirdlg.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/html/htmlwin.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>
#include <wx/valtext.h>

#include <memory>

namespace
{
enum
{
    ID_PREVIEW = 8500,
    ID_NOTEBOOK = 8501,
    ID_BROWSE = 8502,
    ID_LIST = 8503,
    ID_FOLDER = 8504
};

// A page template larger than this is no page; the preview shows its start.
const size_t kMaxPagePreviewBytes = 4 * 1024 * 1024;

heSettings* Settings()
{
    heAppCore* app = heGetAppCore();
    return app ? app->GetSettings() : nullptr;
}

// The context help is set in either case; the tooltip needs a settings record with its flag on.
void SetHelp(wxWindow* window, const wxString& text)
{
    window->SetHelpText(text);
    if (heSettings* settings = Settings())
        if (settings->m_showToolTips)
            window->SetToolTip(text);
}

// Cuts folder and extension, so "Templates/Letter.htb" becomes "Letter". A "Letter.htd" beside it
// gets the same label, and the kind kept with the list item tells the two apart.
wxString LabelOf(const wxString& path)
{
    wxString label = wxFileNameFromPath(path);
    FileUtilities::StripExtension(label, wxEmptyString);
    return label;
}

// The panel's image list holds pictures of 32 by 32, so an icon of another width is scaled to
// that. A bitmap that gives no usable image is replaced by one of the right size, so that index 1
// of the list is still filled.
wxBitmap PageTemplateIcon()
{
    wxImage image = heGetBuiltInBitmap(wxT("htmldoc")).ConvertToImage();
    if (image.IsOk() && image.GetWidth() != 32)
        image.Rescale(32, 32, wxIMAGE_QUALITY_NEAREST);
    return image.IsOk() ? wxBitmap(image) : wxBitmap(32, 32);
}
} // namespace

// One pointer for the whole program: it serves a single dialog at a time, since a second would
// take it over and the end of either would clear it.
heTemplateDialog* heTemplateDialog::ms_templateDialog = nullptr;

wxBEGIN_EVENT_TABLE(heTemplateDialog, wxDialog)
    EVT_BUTTON(wxID_HELP, heTemplateDialog::OnHelp)
wxEND_EVENT_TABLE()

heTemplateDialog::heTemplateDialog(const wxString& templateFilename, int flags, wxWindow* parent,
                                   wxWindowID id, const wxString& title, const wxPoint& pos,
                                   const wxSize& size, long style)
    : m_notebook(nullptr), m_previewWindow(nullptr), m_templateFilename(templateFilename),
      m_flags(flags)
{
    // Set before AddTemplateGroups(), whose panels ask for the dialog in DisplayFiles() and list
    // nothing when there is none.
    ms_templateDialog = this;
    // The context help style has to be set before the window is created, hence the separate call
    // of Create().
    SetExtraStyle(GetExtraStyle() | wxWS_EX_CONTEXTHELP);
    wxDialog::Create(parent, id, title, pos, size, style | wxRESIZE_BORDER, wxT("dialog"));
    AddControls(this);
    AddTemplateGroups();
    CentreOnParent(wxBOTH);
}

// The panels are destroyed by the base class after this body has run. A list event arriving then
// gets a null dialog, and the handlers return instead of using one that is half destroyed.
heTemplateDialog::~heTemplateDialog()
{
    ms_templateDialog = nullptr;
}

bool heTemplateDialog::AddControls(wxWindow* parent)
{
    UIUtilities::SetStandardWindowVariant(this);
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 1, wxEXPAND);

    m_notebook = new wxNotebook(parent, ID_NOTEBOOK, wxDefaultPosition, wxSize(300, -1), 0,
                                wxT("notebook"));
    // The notebook takes the width gained when the dialog grows, while the preview keeps its own.
    // wxFIXED_MINSIZE holds the minimum at the size given above.
    row->Add(m_notebook, 1, wxEXPAND | wxALL | wxFIXED_MINSIZE, 5);
    m_previewWindow = new wxHtmlWindow(parent, ID_PREVIEW, wxDefaultPosition, wxSize(280, 350),
                                       wxHW_SCROLLBAR_AUTO | wxBORDER_SUNKEN, wxT("htmlWindow"));
    m_previewWindow->SetBorders(5);
    row->Add(m_previewWindow, 0, wxEXPAND | wxALL, 5);

    top->Add(new wxStaticLine(parent, wxID_STATIC, wxDefaultPosition, wxSize(20, -1),
                              wxLI_HORIZONTAL),
             0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    top->Add(buttons, 0, wxEXPAND | wxALL, 5);
    wxButton* help = new wxButton(parent, wxID_HELP, _("&Help"));
    buttons->Add(help, 0, wxALL, 5);
    buttons->Add(20, 20, 1);
    wxButton* cancel = new wxButton(parent, wxID_CANCEL, _("&Cancel"));
    buttons->Add(cancel, 0, wxALL, 5);
    wxButton* ok = new wxButton(parent, wxID_OK, _("&OK"));
    ok->SetDefault();
    buttons->Add(ok, 0, wxALL, 5);
    buttons->Add(5, 5);

    SetHelp(m_notebook, wxT("Allows selection from groups of templates or arbitrary files."));
    SetHelp(m_previewWindow, wxT("Shows a description of the selected template."));
    SetHelp(help, wxT("Shows online help for this dialog."));
    SetHelp(cancel, wxT("Cancels the changes on this dialog"));
    SetHelp(ok, wxT("Confirms the changes on this dialog."));

    SetSizer(top);
    top->SetSizeHints(this);
    Fit();
    // Stands until a template is selected. It has to come before the groups are added, as a
    // template preselected there may put its own preview in.
    m_previewWindow->SetPage(GenerateBlankHtml());
    return true;
}

bool heTemplateDialog::AddTemplateGroups()
{
    // Without an application, or without a Templates folder, groups stays empty and the custom
    // page is the only one.
    heAppCore* app = heGetAppCore();
    const wxString templates = app ? app->GetFullAppPath(wxT("Templates")) : wxString();
    wxArrayString groups;
    if (!templates.empty() && wxFileName::DirExists(templates))
    {
        // The first entry is the full path of the Templates folder itself; those after it are bare
        // names of subfolders. The loop below relies on this: with a subfolder "Letters", entry 0
        // becomes the page "General" and entry 1 the page "Letters" for Templates/Letters. Folders
        // deeper down are not looked at.
        groups.Add(templates);
        wxDir dir(templates);
        wxString name;
        for (bool more = dir.IsOpened() && dir.GetFirst(&name, wxT("*"), wxDIR_DIRS); more;
             more = dir.GetNext(&name))
            groups.Add(name);
    }
    for (size_t i = 0; i < groups.GetCount(); i++)
    {
        const wxString folder = i == 0 ? templates : templates + wxT("/") + groups[i];
        heTemplatePanel* panel = new heTemplatePanel(false, folder, m_notebook);
        m_notebook->AddPage(panel, i == 0 ? wxString(_("General")) : groups[i], i == 0);
        // True when the panel lists the template the dialog currently names, so its page comes to
        // the front.
        if (panel->DisplayFiles())
            m_notebook->SetSelection(i);
    }
    heSettings* settings = Settings();
    heTemplatePanel* custom =
        new heTemplatePanel(true, settings ? settings->m_customTemplateFolder : wxString(), m_notebook);
    // Added after the groups, so its index is the page count less one. A remembered folder that no
    // longer exists gives an empty list, and Browse can set another.
    m_notebook->AddPage(custom, _("Custom location"), false);
    if (custom->DisplayFiles())
        m_notebook->SetSelection(m_notebook->GetPageCount() - 1);
    return true;
}

void heTemplateDialog::OnHelp(wxCommandEvent&)
{
    if (heAppCore* app = heGetAppCore())
        app->ShowHelp(wxT("Template selector dialog"));
}

wxString heTemplateDialog::GenerateBlankHtml()
{
    return wxString(wxT("<H3>Template browser</H3>\n")) +
           wxT("Please select a template group, and a template.\n") +
           wxT("The <b>General</b> group contains files in the Templates folder,\n") +
           wxT("and any folders under Templates are shown as further groups.<p>\n") +
           wxT("The <b>Custom location</b> group allows you to choose templates\n") +
           wxT("at an arbitrary location.\n");
}

wxString heTemplateDialog::GenerateHtml(const wxString& path, const wxString& description,
                                        int kind)
{
    const wxString name = LabelOf(path);
    wxString html = wxT("<HTML><BODY>\n");
    if (kind == heTEMPLATE_PROJECT || kind == heTEMPLATE_PAGE)
        html += wxT("<H3>") + name + wxT("</H3>\n");
    else
        html += wxT("<H3>Unknown template: ") + name + wxT("</H3>\n");
    wxString text = description;
    // The pair goes first, so that a CR LF line end gives one paragraph mark; replacing the single
    // characters first would give two.
    text.Replace(wxT("\r\n"), wxT("<P>"));
    text.Replace(wxT("\n"), wxT("<P>"));
    text.Replace(wxT("\r"), wxT("<P>"));
    return html + text + wxT("</BODY></HTML>");
}

// ---- one group ----

wxBEGIN_EVENT_TABLE(heTemplatePanel, wxPanel)
    EVT_BUTTON(ID_BROWSE, heTemplatePanel::OnBrowse)
    EVT_LIST_ITEM_SELECTED(wxID_ANY, heTemplatePanel::OnFileSelected)
    EVT_LIST_ITEM_DESELECTED(wxID_ANY, heTemplatePanel::OnFileDeselected)
wxEND_EVENT_TABLE()

heTemplatePanel::heTemplatePanel(bool custom, const wxString& folder, wxWindow* parent,
                                 wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
              wxT("panel")),
      m_folder(folder), m_custom(custom), m_imageList(32, 32, true, 2), m_listCtrl(nullptr)
{
    // The order counts: DisplayFiles() uses picture 0 for projects and 1 for pages.
    m_imageList.Add(heGetBuiltInBitmap(wxT("htmleditor")));
    m_imageList.Add(PageTemplateIcon());
    AddControls();
}

// Members are destroyed before the base class destroys the child windows, so the list control
// would otherwise outlive the image list it points to.
heTemplatePanel::~heTemplatePanel()
{
    // The image list is ours, not the list's.
    if (m_listCtrl)
        m_listCtrl->SetImageList(nullptr, wxIMAGE_LIST_NORMAL);
}

void heTemplatePanel::AddControls()
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    if (m_custom)
    {
        sizer->Add(new wxStaticText(this, wxID_STATIC, _("Custom &folder:")), 0,
                   wxLEFT | wxRIGHT | wxTOP, 5);
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        sizer->Add(row, 0, wxEXPAND);
        wxTextCtrl* field = new wxTextCtrl(this, ID_FOLDER, wxEmptyString, wxDefaultPosition,
                                           wxSize(80, -1), wxTE_READONLY);
        row->Add(field, 1, wxALL, 5);
        row->Add(new wxButton(this, ID_BROWSE, _("&Browse...")), 0, wxALL, 5);
        // The validator keeps a pointer to m_folder, not a copy of the text, so OnBrowse() has
        // only to change m_folder and transfer it again.
        field->SetValidator(wxTextValidator(wxFILTER_NONE, &m_folder));
        field->TransferDataToWindow();
    }
    m_listCtrl = new wxListCtrl(this, ID_LIST, wxDefaultPosition, wxDefaultSize,
                                wxLC_ICON | wxLC_SORT_ASCENDING | wxBORDER_SUNKEN,
                                wxDefaultValidator, wxT("listCtrl"));
    m_listCtrl->SetImageList(&m_imageList, wxIMAGE_LIST_NORMAL);
    sizer->Add(m_listCtrl, 1, wxEXPAND | wxALL, 5);
    SetSizer(sizer);
}

// Fills the list afresh and tells whether the dialog's current template is in it. Without a dialog
// or an existing folder the list stays empty and the result is false.
bool heTemplatePanel::DisplayFiles()
{
    m_listCtrl->DeleteAllItems();
    heTemplateDialog* dialog = heTemplateDialog::GetTemplateDialog();
    if (!dialog || m_folder.empty() || !wxFileName::DirExists(m_folder))
        return false;

    // Letter case of the extension does not matter: "A.HTB" is a template.
    wxArrayString files;
    wxDir dir(m_folder);
    wxString name;
    for (int kind : {heTEMPLATE_PROJECT, heTEMPLATE_PAGE})
    {
        // Each kind is a bit in the dialog's flags: a dialog opened for pages only lists no .htb
        // files.
        if (!(dialog->GetFlags() & kind))
            continue;
        const wxChar* extension = kind == heTEMPLATE_PROJECT ? wxT("htb") : wxT("htd");
        for (bool more = dir.IsOpened() && dir.GetFirst(&name, wxT("*"), wxDIR_FILES); more;
             more = dir.GetNext(&name))
            if (heHasExtension(name, extension))
                files.Add(m_folder + wxT("/") + name);
    }

    bool selected = false;
    for (const wxString& path : files)
    {
        const int kind = heHasExtension(path, wxT("htb")) ? heTEMPLATE_PROJECT : heTEMPLATE_PAGE;
        // The control sorts by label, so the item may land before others already there; the index
        // returned is the one to use from here on.
        const long item = m_listCtrl->InsertItem(m_listCtrl->GetItemCount(), LabelOf(path),
                                                 kind == heTEMPLATE_PROJECT ? 0 : 1);
        // Stored before the item is selected below, because OnFileSelected() reads the kind back
        // from here.
        m_listCtrl->SetItemData(item, kind);
        // Paths are compared as text: the filename must be written as this folder, a slash and the
        // name, in the same letter case, to be found.
        if (path == dialog->GetTemplateFilename())
        {
            m_listCtrl->SetItemState(item, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                     wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
            selected = true;
        }
    }
    return selected;
}

void heTemplatePanel::OnBrowse(wxCommandEvent&)
{
    wxDirDialog dialog(this, _("Choose a custom folder."), m_folder, wxDD_DEFAULT_STYLE,
                       wxDefaultPosition, wxDefaultSize, wxT("wxDirCtrl"));
    if (dialog.ShowModal() != wxID_OK)
        return;
    m_folder = dialog.GetPath();
    if (wxWindow* field = FindWindow(ID_FOLDER))
        field->TransferDataToWindow();
    // The next dialog's custom page starts with the folder kept here.
    if (heSettings* settings = Settings())
        settings->m_customTemplateFolder = m_folder;
    DisplayFiles();
}

// Starts from the label plus the plain extension and lets a match in the folder replace it: for
// "Letter" and htd, the guess "Letter.htd" gives way to an existing "Letter.HTD". With no match
// the guess itself is returned, so callers must check that the file exists.
wxString heTemplatePanel::FindTemplateFile(const wxString& label, const wxString& extension) const
{
    // The label lost the extension's letter case; find the file again.
    wxString path = m_folder + wxT("/") + label + wxT(".") + extension;
    wxDir dir(m_folder);
    wxString name;
    for (bool more = dir.IsOpened() && dir.GetFirst(&name, label + wxT(".*"), wxDIR_FILES); more;
         more = dir.GetNext(&name))
        if (heHasExtension(name, extension) && LabelOf(name) == label)
            path = m_folder + wxT("/") + name;
    return path;
}

void heTemplatePanel::OnFileSelected(wxListEvent& event)
{
    // When the event carries no text, the list supplies the label.
    PreviewTemplate(event.GetText().empty() ? m_listCtrl->GetItemText(event.GetIndex())
                                            : event.GetText(),
                    int(m_listCtrl->GetItemData(event.GetIndex())));
}

wxString heTemplatePanel::DecodePageTemplate(const std::string& bytes, const wxString& encoding)
{
    if (encoding.empty() || encoding == wxT("<System>"))
    {
        wxString text;
        for (char c : bytes)
        {
            if (c == 0)
                break;
            // Each byte becomes the character of the same number. The cast keeps byte 0xE9 at 233;
            // where char is signed, it would otherwise turn negative.
            text += wchar_t(static_cast<unsigned char>(c));
        }
        return text;
    }
    wxCSConv conv(encoding);
    return wxString(bytes.data(), conv, bytes.size());
}

void heTemplatePanel::PreviewTemplate(const wxString& label, int kind)
{
    heTemplateDialog* dialog = heTemplateDialog::GetTemplateDialog();
    if (!dialog)
        return;
    if (kind == heTEMPLATE_PAGE)
    {
        const wxString path = FindTemplateFile(label, wxT("htd"));
        if (!wxFileName::FileExists(path))
        {
            dialog->GetInfoWindow()->SetPage(wxEmptyString);
            dialog->SetTemplateFilename(path);
            return;
        }
        wxFFile file;
        {
            // Keeps a failed open from showing a log message; the braces end the silence before
            // the file is read.
            wxLogNull quiet;
            if (!file.Open(path, wxT("rb")))
                return;
        }
        // Made at full size to read into, then cut to what was read: a file of 10 bytes leaves 10,
        // a larger one than the limit only its start.
        std::string bytes(kMaxPagePreviewBytes, '\0');
        bytes.resize(file.Read(&bytes[0], bytes.size()));
        // A page template is decoded with the encoding of the project selected in the manager, as
        // none is taken from the file itself.
        pmProjectManager* manager = pmGetProjectManager();
        heProject* project =
            manager ? pmCheckedCast<heProject>(manager->GetSelectedProject()) : nullptr;
        dialog->GetInfoWindow()->SetPage(
            DecodePageTemplate(bytes, project ? project->GetHTMLEncoding() : wxString()));
        dialog->SetTemplateFilename(path);
    }
    else if (kind == heTEMPLATE_PROJECT)
    {
        const wxString path = FindTemplateFile(label, wxT("htb"));
        if (!wxFileName::FileExists(path))
            return;
        // A project outside the manager's list, gone when the preview is made.
        std::unique_ptr<heProject> project(new heProject(false));
        const heProject::TemplateIndexResult read =
            heProject::ReadTemplateIndexOnly(path, *project);
        if (read == heProject::TemplateIndexMissing)
        {
            qsAsk(_("Could not find a project index file (.qsx) in this file."),
                  _("Template Preview"), wxOK | wxICON_INFORMATION, this);
            return;
        }
        // The index was there but could not be read: the filename is cleared, so that the dialog
        // does not go on naming a template.
        if (read != heProject::TemplateIndexRead)
        {
            dialog->SetTemplateFilename(wxEmptyString);
            return;
        }
        wxString description = project->GetDescription();
        if (description.empty())
            description = _("No description found for this template.");
        dialog->GetInfoWindow()->SetPage(
            heTemplateDialog::GenerateHtml(path, description, heTEMPLATE_PROJECT));
        dialog->SetTemplateFilename(path);
    }
}

void heTemplatePanel::OnFileDeselected(wxListEvent&)
{
    heTemplateDialog* dialog = heTemplateDialog::GetTemplateDialog();
    if (!dialog)
        return;
    // Preview and filename go back together, so the dialog names no template while it shows the
    // general text.
    dialog->GetInfoWindow()->SetPage(heTemplateDialog::GenerateBlankHtml());
    dialog->SetTemplateFilename(wxEmptyString);
}
