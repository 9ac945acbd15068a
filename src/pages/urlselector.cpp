/*
 * Lets the user pick a project page and an anchor in it, and keeps the resulting link in m_url.
 * The constructor builds the controls and then fills the tree, which needs them. A choice in the
 * tree runs RefreshCombobox, then RefreshPreview: the first reads the fragment out of the old
 * m_url, the second writes the new link, so the other order would lose the fragment. A changed
 * anchor runs RefreshPreview alone. The anchors come from the page's output file, which is brought
 * up to date before it is read.
 */
#include "pages/urlselector.h"

#include "generate/hepagewalk.h"

#include "framework/pmlistof.h"
#include "utils/checkedcast.h"
#include "framework/pmhtmlparser.h"
#include "framework/pmprojman.h"
#include "help/heimport_page.h"
#include "help/heindexfile.h"
#include "help/heproject.h"
#include "help/texteditor.h"
#include "pages/pagebytes.h"
#include "pages/pagehost.h"
#include "pages/hepageids.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxIMPLEMENT_CLASS(heURLSelectorDialog, wxDialog);

wxBEGIN_EVENT_TABLE(heURLSelectorDialog, wxDialog)
    EVT_COMBOBOX(heID_URL_ANCHOR, heURLSelectorDialog::OnSelAnchor)
    EVT_TREE_SEL_CHANGED(heID_URL_TREE, heURLSelectorDialog::OnTreeSelect)
    EVT_BUTTON(wxID_HELP, heURLSelectorDialog::OnHelp)
wxEND_EVENT_TABLE()

heURLSelectorDialog::heURLSelectorDialog(heProject* project, const wxString& url, wxWindow* parent,
                                         wxWindowID id, const wxString& caption, const wxPoint& pos,
                                         const wxSize& size, long style)
    : m_url(url), m_selectedDocument(nullptr), m_project(project), m_tree(nullptr)
{
    // Extra styles such as the context help button have to be set before Create makes the window.
    SetExtraStyle(wxWS_EX_CONTEXTHELP);
    Create(parent, id, caption, pos, size, style, wxT("dialog"));
    CreateControls();
    if (pmProjectManager* manager = pmGetProjectManager())
        m_tree->SetImageList(&manager->GetImageList());
    FillTree(url);
    Centre(wxBOTH);
}

heURLSelectorDialog::~heURLSelectorDialog()
{
    // The list belongs to the project manager, so the tree lets go of it here.
    if (m_tree)
        m_tree->SetImageList(nullptr);
}

void heURLSelectorDialog::CreateControls()
{
    const bool tips = heGetPageHost().UsingTooltips();
    auto help = [tips](wxWindow* w, const wxString& text) {
        w->SetHelpText(text);
        if (tips)
            w->SetToolTip(text);
    };
    wxBoxSizer* outer = new wxBoxSizer(wxVERTICAL);
    SetSizer(outer);
    wxBoxSizer* box = new wxBoxSizer(wxVERTICAL);
    outer->Add(box, 1, wxGROW | wxALL, 5);

    box->Add(new wxStaticText(this, wxID_STATIC,
                              _("Please select a document, and optionally a fragment identifier.")),
             0, wxALIGN_LEFT | wxALL, 5);
    m_tree = new wxTreeCtrl(this, heID_URL_TREE, wxDefaultPosition, wxSize(400, 260),
                            wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxBORDER_SUNKEN,
                            wxDefaultValidator, wxT("treeCtrl"));
    help(m_tree, _("Browse to choose a URL from project resources."));
    box->Add(m_tree, 1, wxGROW | wxALL, 5);

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    box->Add(row, 0, wxGROW, 0);
    wxBoxSizer* left = new wxBoxSizer(wxVERTICAL);
    row->Add(left, 1, wxGROW, 0);
    left->Add(new wxStaticText(this, wxID_STATIC, _("&Fragment:")), 0, wxALIGN_LEFT | wxLEFT | wxRIGHT | wxTOP, 5);
    // Read-only, so a fragment can only be one of the anchors found in the page, or none.
    wxComboBox* combo = new wxComboBox(this, heID_URL_ANCHOR, wxEmptyString, wxDefaultPosition, wxSize(100, -1),
                                       0, nullptr, wxCB_READONLY | wxCB_DROPDOWN,
                                       wxDefaultValidator, wxT("comboBox"));
    help(combo, _("Select a fragment name for the selected HTML page."));
    left->Add(combo, 0, wxGROW | wxALL, 5);
    wxBoxSizer* right = new wxBoxSizer(wxVERTICAL);
    row->Add(right, 1, wxGROW, 0);
    right->Add(new wxStaticText(this, wxID_STATIC, _("&Identifier:")), 0, wxALIGN_LEFT | wxLEFT | wxRIGHT | wxTOP, 5);
    wxTextCtrl* field = new wxTextCtrl(this, heID_URL_FIELD, wxEmptyString, wxDefaultPosition, wxSize(80, -1),
                                       wxTE_READONLY);
    help(field, _("Displays the selected URL."));
    right->Add(field, 0, wxGROW | wxALL, 5);

    box->Add(new wxStaticLine(this, wxID_STATIC), 0, wxGROW | wxALL, 5);
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    box->Add(buttons, 0, wxGROW, 0);
    wxButton* helpButton = new wxButton(this, wxID_HELP, _("&Help"));
    help(helpButton, _("Shows the online help for this dialog."));
    buttons->Add(helpButton, 0, wxALL, 10);
    buttons->AddStretchSpacer(1);
    wxButton* cancel = new wxButton(this, wxID_CANCEL, _("&Cancel"));
    help(cancel, _("Cancels the operation."));
    buttons->Add(cancel, 0, wxALL, 10);
    wxButton* ok = new wxButton(this, wxID_OK, _("&OK"));
    help(ok, _("Confirms the selection."));
    ok->SetDefault();
    buttons->Add(ok, 0, wxALL, 10);

    outer->Fit(this);
    outer->SetSizeHints(this);
}

void heURLSelectorDialog::FillTree(const wxString& url)
{
    m_tree->DeleteAllItems();
    if (!m_project)
        return;
    pmProjectManager* manager = pmGetProjectManager();
    pmDocument* root = m_project->GetProjectRootNode();
    const int icon = manager && root ? manager->FindIconIndex(root->GetIconName()) : -1;
    wxTreeItemId item = m_tree->AddRoot(m_project->GetProjectName(), icon, icon,
                                        new heURLSelectorData(root));
    if (root)
        FillTree(item, root, url);
    m_tree->Expand(item);
    RefreshCombobox();
    RefreshPreview();
}

// Adds doc and what is below it. A document that is no page gets no item, and its pages hang from
// the nearest item above: a page P inside a non-page document F below the root appears directly
// under the root item. doc must not be null, which the caller tests for the root.
void heURLSelectorDialog::FillTree(const wxTreeItemId& parent, pmDocument* doc, const wxString& url)
{
    pmProjectManager* manager = pmGetProjectManager();
    wxTreeItemId item = parent;
    heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc);
    if (page)
    {
        const int icon = manager ? manager->FindIconIndex(page->GetIconName()) : -1;
        item = m_tree->AppendItem(parent, page->GetName(), icon, icon, new heURLSelectorData(page));
        // The part of the URL after "#" is left out of the comparison: "a.htm#top" is looked up as
        // "a.htm". If several pages match, the last one wins.
        if (page->GetOutputHtmlFilename() == url.BeforeFirst(wxT('#')))
        {
            m_tree->SelectItem(item);
            // Set directly as well, so the refreshes at the end of filling have the page even if
            // no selection event has arrived.
            m_selectedDocument = page;
        }
    }
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
        FillTree(item, child, url);
    if (page && m_tree->ItemHasChildren(item))
        m_tree->Expand(item);
}

void heURLSelectorDialog::OnTreeSelect(wxTreeEvent& event)
{
    // The cast holds because both FillTree methods attach a heURLSelectorData to each item they
    // add.
    heURLSelectorData* data = static_cast<heURLSelectorData*>(m_tree->GetItemData(event.GetItem()));
    if (!data)
        return;
    m_selectedDocument = data->GetDocument();
    RefreshCombobox();
    RefreshPreview();
}

void heURLSelectorDialog::OnSelAnchor(wxCommandEvent&)
{
    RefreshPreview();
}

void heURLSelectorDialog::RefreshCombobox()
{
    wxComboBox* combo = pmCheckedCast<wxComboBox>(FindWindow(heID_URL_ANCHOR));
    if (!combo)
        return;
    combo->Clear();
    heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(m_selectedDocument);
    if (page)
    {
        // Anchors are read from the output and not from the source, so the output must be current
        // first.
        heMakePageNow(*page);
        wxArrayString anchors;
        if (GetAnchors(page->GetOutputHtmlFilename(), anchors))
        {
            combo->Enable();
            combo->Append(_("<none>"));
            combo->Append(anchors);
            const wxString fragment = m_url.AfterFirst(wxT('#'));
            const int index = fragment.empty() ? wxNOT_FOUND : anchors.Index(fragment);
            combo->SetSelection(index == wxNOT_FOUND ? 0 : index + 1);
            return;
        }
    }
    combo->Disable();
}

void heURLSelectorDialog::RefreshPreview()
{
    wxTextCtrl* field = pmCheckedCast<wxTextCtrl>(FindWindow(heID_URL_FIELD));
    wxComboBox* combo = pmCheckedCast<wxComboBox>(FindWindow(heID_URL_ANCHOR));
    heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(m_selectedDocument);
    if (page)
    {
        // For "x.htm" with item "b" selected the link is "x.htm#b". A combo box emptied by
        // RefreshCombobox has no items, so no fragment is added.
        wxString link = page->GetRelativeOutputHtmlFilename(true);
        // Item 0 is "<none>": a link to the top of the page.
        if (combo && combo->GetCount() > 0 && combo->GetSelection() > 0)
            link << wxT('#') << combo->GetString(unsigned(combo->GetSelection()));
        m_url = link;
        if (field)
        {
            field->ChangeValue(link);
            field->Enable();
        }
        return;
    }
    m_url.clear();
    if (field)
    {
        field->ChangeValue(wxEmptyString);
        field->Disable();
    }
}

// False covers an unreadable file, bytes that are not text in the encoding, HTML that does not
// parse and a page without anchors; RefreshCombobox disables the list for each of these.
bool heURLSelectorDialog::GetAnchors(const wxString& filename, wxArrayString& anchors)
{
    std::string bytes;
    if (!heReadFileBytes(filename, bytes))
        return false;
    wxString text;
    const wxString encoding = m_project ? m_project->GetEffectiveHTMLEncoding() : wxString(wxT("UTF-8"));
    if (!heDecodePageBytes(bytes.data(), bytes.size(), encoding, text))
        return false;
    pmSimpleHtmlParser parser;
    if (!parser.ParseString(text) || !parser.GetTopLevelTag())
        return false;
    GetAnchors(parser.GetTopLevelTag()->GetChildren(), anchors);
    return !anchors.IsEmpty();
}

namespace
{
// An element with the same NAME and ID, or an anchor repeated in the page, gives one entry; the
// first place in the page sets its position in the list.
void AddAnchor(const wxString& name, wxArrayString& anchors)
{
    if (!name.empty() && anchors.Index(name) == wxNOT_FOUND)
        anchors.Add(name);
}
} // namespace

// Walks siblings in a loop and children by recursion, so the names come in document order and the
// depth of calls follows the nesting of tags.
void heURLSelectorDialog::GetAnchors(pmSimpleHtmlTag* first, wxArrayString& anchors)
{
    for (pmSimpleHtmlTag* tag = first; tag; tag = tag->GetNext())
    {
        if (tag->GetType() == pmSimpleHtmlTag::pmSIMPLEHTML_OPEN)
        {
            // The preprocessor writes letters beyond ASCII as character
            // references, which name the same anchor.
            wxString name;
            if (tag->NameIs(wxT("A")) && tag->GetAttributeValue(name, wxT("NAME")))
                AddAnchor(heUnescapeSitemapValue(name), anchors);
            // An ID on any element is a link target, while NAME counts only on A. With NAME "a"
            // and ID "b" on one A tag, both are listed.
            if (tag->GetAttributeValue(name, wxT("ID")))
                AddAnchor(heUnescapeSitemapValue(name), anchors);
        }
        GetAnchors(tag->GetChildren(), anchors);
    }
}

void heURLSelectorDialog::OnHelp(wxCommandEvent&)
{
    heGetPageHost().ShowHelp(_("URL selector dialog"), this);
}
