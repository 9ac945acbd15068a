/*
 * Builds a tabbed notebook whose pages are chosen by bit flags. The constructor makes the tree
 * page first and the search page second, and hands the tree and the result list to the project
 * manager. The manager may be null: the asked-for pages are still built, but without theme art,
 * without registration and with an empty title on the tree page.
 */
#include "workspace/pmworkspace.h"

#include "framework/pmapppath.h"
#include "framework/pmcommandids.h"
#include "framework/pmprojman.h"
#include "ui/uitheme.h"
#include "workspace/pmreportctrl.h"
#include "workspace/pmsearchwin.h"
#include "workspace/pmtreectrl.h"

#include <wx/aui/framemanager.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

wxIMPLEMENT_DYNAMIC_CLASS(pmWorkspace, wxAuiNotebook);

// wxIMPLEMENT_DYNAMIC_CLASS creates objects through this constructor; it makes no pages.
pmWorkspace::pmWorkspace() : m_treePageSizer(nullptr)
{
}

pmWorkspace::pmWorkspace(wxWindow* parent, pmProjectManager* manager, wxWindowID id, int pages,
                         wxImageList*)
    : wxAuiNotebook(parent, id, wxDefaultPosition, wxDefaultSize,
                    wxAUI_NB_TOP | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE |
                        wxAUI_NB_TAB_EXTERNAL_MOVE | wxAUI_NB_SCROLL_BUTTONS |
                        wxAUI_NB_MIDDLE_CLICK_CLOSE | wxBORDER_NONE),
      m_treePageSizer(nullptr)
{
    m_mgr.SetFlags(wxAUI_MGR_ALLOW_FLOATING | wxAUI_MGR_TRANSPARENT_HINT | wxAUI_MGR_HINT_FADE |
                   wxAUI_MGR_NO_VENETIAN_BLINDS_FADE | wxAUI_MGR_LIVE_RESIZE);
    wxUITheme* theme = manager ? manager->GetUITheme() : nullptr;
    // Without an enabled theme the notebook keeps the toolkit's default tab art.
    if (theme && theme->IsEnabled())
        SetArtProvider(theme->GetAuiTabArt());
    // The size is changed on a copy, so the shared normal font stays as it is: with a 10-point
    // normal font the notebook uses 8 points.
    wxFont font = *wxNORMAL_FONT;
    font.SetPointSize(font.GetPointSize() - 2);
    SetFont(font);

    // The flags are tested bit by bit, so a value of 3 makes both pages and 0 makes none.
    if (pages & pmWORKSPACE_TREE_PAGE)
    {
        pmWrapperPanel* page = new pmWrapperPanel(this, wxID_ANY, wxDefaultPosition,
                                                  wxDefaultSize, wxCLIP_CHILDREN);
        m_treePageSizer = new wxBoxSizer(wxVERTICAL);
        pmTreeCtrl* tree = new pmTreeCtrl(page, pmID_TREE_CTRL, wxDefaultPosition, wxDefaultSize,
                                          wxSUNKEN_BORDER | wxCLIP_CHILDREN | wxTR_HAS_BUTTONS);
        m_treePageSizer->Add(tree, 1, wxEXPAND);
        page->SetSizer(m_treePageSizer);
        if (manager)
            manager->SetTreeCtrl(tree);
        wxString title = manager ? manager->GetStandardTerminology(5, false) : wxString();
        // An empty title, as a null manager gives, has no first character to raise, so it is left
        // alone.
        if (!title.empty())
            title[0] = wxToupper(title[0]);
        // The last argument selects the page, so the tree is in front when both pages exist; the
        // search page is added unselected.
        AddPage(page, title, true);
    }
    if (pages & pmWORKSPACE_SEARCH_PAGE)
    {
        wxPanel* page = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxCLIP_CHILDREN);
        wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
        pmSearchReportCtrl* list = new pmSearchReportCtrl(page, pmID_SEARCH_LIST, wxDefaultPosition,
                                                          wxDefaultSize,
                                                          wxSUNKEN_BORDER | wxLC_REPORT);
        sizer->Add(list, 1, wxEXPAND);
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        // Without wxTE_PROCESS_ENTER the field would send no text-enter event when Enter is
        // pressed.
        pmSearchTextCtrl* field = new pmSearchTextCtrl(page, pmID_SEARCH_FIELD, wxEmptyString,
                                                       wxDefaultPosition, wxSize(80, -1),
                                                       wxTE_PROCESS_ENTER);
        field->SetHelpText(
            _("Type your search text and then press Enter for a One-Off Search."));
        row->Add(field, 1, wxALIGN_CENTER_VERTICAL);
        sizer->Add(row, 0, wxEXPAND);
        page->SetSizer(sizer);
        if (manager)
            manager->SetListCtrl(list);
        AddPage(page, _("Search"), false);
    }
}

bool pmWorkspace::SetPageText(size_t page, const wxString& text)
{
    return wxAuiNotebook::SetPageText(page, text);
}

wxString pmWorkspace::GetPageText(size_t) const
{
    return wxString();
}
