/*
 * Edits a help project's keyword index in a panel with two lists: the keywords, and the titles and
 * URLs of the selected one. The panel works on m_indexFile, which is filled from the selected
 * project before the controls are made. Row numbers tie everything together: a row in the keyword
 * list is a position in the index, and a row in the URL list is a position in the keyword's two
 * parallel arrays. The button handlers therefore change the index and the lists in step, and then
 * mark the index as modified. Button states are left to the update handlers at the end.
 */
#include "app/heindexsettingsdlg.h"

#include "app/hesettingspage.h"
#include "app/htmlframe.h"
#include "framework/pmdocview.h"
#include "help/heproject.h"
#include "help/heprojman.h"
#include "pages/urlselector.h"
#include "ui/uiutils.h"
#include "utils/busy.h"
#include "utils/prompt.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace
{
enum
{
    ID_KEYWORDS = 2500,
    ID_ADD = 2501,
    ID_ADD_FROM_PROJECT = 2502,
    ID_ADD_ALL_TITLES = 2503,
    ID_RENAME = 2504,
    ID_DELETE = 2505,
    ID_CLEAR_ALL = 2506,
    ID_URLS = 2507,
    ID_ADD_URL = 2508,
    ID_DELETE_URL = 2509,
    ID_EDIT_URL = 2510
};
} // namespace

wxIMPLEMENT_CLASS(heIndexSettingsDialog, wxPanel);

// wxWidgets sends the update events repeatedly while the program is idle, so the handlers that
// change the lists don't have to enable or disable buttons themselves.
wxBEGIN_EVENT_TABLE(heIndexSettingsDialog, wxPanel)
    EVT_LISTBOX(ID_KEYWORDS, heIndexSettingsDialog::OnKeywordListSelect)
    EVT_BUTTON(ID_ADD, heIndexSettingsDialog::OnAdd)
    EVT_BUTTON(ID_ADD_FROM_PROJECT, heIndexSettingsDialog::OnAddFromProject)
    EVT_BUTTON(ID_ADD_ALL_TITLES, heIndexSettingsDialog::OnAddAllTitles)
    EVT_BUTTON(ID_DELETE, heIndexSettingsDialog::OnDelete)
    EVT_BUTTON(ID_RENAME, heIndexSettingsDialog::OnRename)
    EVT_BUTTON(ID_CLEAR_ALL, heIndexSettingsDialog::OnClearAll)
    EVT_BUTTON(ID_ADD_URL, heIndexSettingsDialog::OnAddURL)
    EVT_BUTTON(ID_DELETE_URL, heIndexSettingsDialog::OnDeleteURL)
    EVT_BUTTON(ID_EDIT_URL, heIndexSettingsDialog::OnEditURL)
    EVT_UPDATE_UI(ID_ADD, heIndexSettingsDialog::OnUpdateAdd)
    EVT_UPDATE_UI(ID_ADD_FROM_PROJECT, heIndexSettingsDialog::OnUpdateAddFromProject)
    EVT_UPDATE_UI(ID_ADD_ALL_TITLES, heIndexSettingsDialog::OnUpdateAddAllTitles)
    EVT_UPDATE_UI(ID_DELETE, heIndexSettingsDialog::OnUpdateDelete)
    EVT_UPDATE_UI(ID_RENAME, heIndexSettingsDialog::OnUpdateRename)
    EVT_UPDATE_UI(ID_CLEAR_ALL, heIndexSettingsDialog::OnUpdateClearAll)
    EVT_UPDATE_UI(ID_KEYWORDS, heIndexSettingsDialog::OnUpdateKeywords)
    EVT_UPDATE_UI(ID_ADD_URL, heIndexSettingsDialog::OnUpdateAddURL)
    EVT_UPDATE_UI(ID_DELETE_URL, heIndexSettingsDialog::OnUpdateDeleteURL)
    EVT_UPDATE_UI(ID_EDIT_URL, heIndexSettingsDialog::OnUpdateEditURL)
wxEND_EVENT_TABLE()

heIndexSettingsDialog::heIndexSettingsDialog(wxWindow* parent)
    : m_keywordList(nullptr), m_urlList(nullptr)
{
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
           wxT("panel"));
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    // This must come before CreateControls, which ends by filling the lists from m_indexFile. With
    // no project selected the index stays as constructed and the lists stay empty.
    if (heProject* project = heGetSelectedHelpProject())
        m_indexFile = project->GetKeywordIndex();
    // Filling the index is not an edit; from here on the flag is set by the button handlers.
    m_indexFile.SetModified(false);
    CreateControls();
}

heIndexSettingsDialog::~heIndexSettingsDialog() = default;

void heIndexSettingsDialog::CreateControls()
{
    // A page of the settings dialog takes the dialog's font: its own small
    // variant would make that smaller again.
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* box = new wxStaticBoxSizer(wxVERTICAL, this, _("Index"));
    // The controls are made children of the static box, as wxWidgets expects for what lies inside
    // one. Their command events still reach this panel, because they climb from parent to parent.
    wxWindow* boxWindow = box->GetStaticBox();
    top->Add(box, 1, wxEXPAND | wxALL, 5);

    box->Add(new wxStaticText(boxWindow, wxID_STATIC, _("&Keywords:")), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    wxBoxSizer* keywordRow = new wxBoxSizer(wxHORIZONTAL);
    box->Add(keywordRow, 0, wxEXPAND);
    // The list must not be given wxLB_SORT: GetSelectedKeyword uses the row number as a position
    // in the index, and sorting would make it return the wrong keyword.
    m_keywordList = new wxListBox(boxWindow, ID_KEYWORDS, wxDefaultPosition, wxSize(140, 100), 0, nullptr,
                                  wxLB_SINGLE | wxLB_HSCROLL);
    keywordRow->Add(m_keywordList, 1, wxEXPAND | wxALL, 5);
    wxBoxSizer* buttons = new wxBoxSizer(wxVERTICAL);
    keywordRow->Add(buttons, 0, wxEXPAND);

    struct Button
    {
        int id;
        wxString label;
        wxString help;
    };
    // Built on each call so that the labels and help texts are in the language in use; the buttons
    // appear in the order of the rows.
    const Button keywordButtons[] = {
        {ID_ADD, _("&Add..."), _("Click to add a new keyword by typing its name.")},
        {ID_ADD_FROM_PROJECT, _("Add from &project..."), _("Click to show a URL browser to select a new keyword.")},
        {ID_ADD_ALL_TITLES, _("Add all &titles"), _("Click to add all the titles in your HTML files as keywords.")},
        {ID_RENAME, _("Re&name"), _("Click to rename the selected keyword.")},
        {ID_DELETE, _("&Delete"), _("Click to delete the selected keyword.")},
        {ID_CLEAR_ALL, _("C&lear all"), _("Click to clear all keywords.")},
    };
    for (const Button& b : keywordButtons)
    {
        wxButton* button = new wxButton(boxWindow, b.id, b.label);
        buttons->Add(button, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
        heSetControlHelp(button, b.help);
    }

    box->Add(new wxStaticText(boxWindow, wxID_STATIC, _("&URLs:")), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    m_urlList = new wxListBox(boxWindow, ID_URLS, wxDefaultPosition, wxSize(80, 100), 0, nullptr,
                              wxLB_SINGLE | wxLB_HSCROLL);
    box->Add(m_urlList, 1, wxEXPAND | wxALL, 5);

    wxBoxSizer* urlButtons = new wxBoxSizer(wxHORIZONTAL);
    box->Add(urlButtons, 0, wxALIGN_CENTER_HORIZONTAL);
    const Button topicButtons[] = {
        {ID_ADD_URL, _("Add U&RL..."), _("Click to add a URL for the selected keyword.")},
        {ID_DELETE_URL, _("D&elete URL"), _("Click to delete the selected URL.")},
        {ID_EDIT_URL, _("Ed&it URL..."), _("Click to replace the selected URL with one from the project.")},
    };
    for (const Button& b : topicButtons)
    {
        wxButton* button = new wxButton(boxWindow, b.id, b.label);
        urlButtons->Add(button, 0, wxALL, 5);
        heSetControlHelp(button, b.help);
    }

    heSetControlHelp(m_keywordList, _("Lists the keywords currently defined for this project."));
    heSetControlHelp(m_urlList, _("Lists the URLs for the selected keyword."));

    SetSizer(top);
    SetAutoLayout(true);
    // Called last because it fills both lists, which must exist by then.
    InitDialog();
}

bool heIndexSettingsDialog::TransferDataToWindow()
{
    return wxPanel::TransferDataToWindow();
}

bool heIndexSettingsDialog::TransferDataFromWindow()
{
    return wxPanel::TransferDataFromWindow();
}

// Replaces the standard version, which would send an event that leads to a data transfer; this one
// just fills the lists. It appends without clearing first, so it relies on the keyword list being
// empty.
void heIndexSettingsDialog::InitDialog()
{
    if (!heGetSelectedHelpProject() || m_indexFile.GetKeywordCount() == 0)
        return;
    for (const heKeywordDef* keyword : m_indexFile.GetKeywords())
        m_keywordList->Append(keyword->GetKeyword());
    // Selecting a row from code sends no selection event, so the URL list has to be filled by
    // hand. The same holds wherever SetSelection is followed by FillFromSelection.
    m_keywordList->SetSelection(0);
    FillFromSelection();
}

// Rebuilds the URL list for the selected keyword; with none selected the list is left empty. Row i
// shows entry i of both arrays, which the delete and edit handlers rely on. If the arrays differ
// in length, the rows stop at the shorter one. Refilling also drops the selection in the URL list.
void heIndexSettingsDialog::FillFromSelection()
{
    m_urlList->Clear();
    const heKeywordDef* keyword = GetSelectedKeyword();
    if (!keyword)
        return;
    const wxArrayString& titles = keyword->GetTitles();
    const wxArrayString& urls = keyword->GetURLs();
    for (size_t i = 0; i < titles.size() && i < urls.size(); i++)
        m_urlList->Append(FormatDisplayedURL(titles[i], urls[i]));
}

// For display only: "Setup" and "setup.htm" give "Setup  -  setup.htm". The handlers go back to
// the arrays by row number and never take this text apart.
wxString heIndexSettingsDialog::FormatDisplayedURL(const wxString& title, const wxString& url)
{
    return wxString::Format(wxT("%s  -  %s"), title, url);
}

bool heIndexSettingsDialog::SaveIndexIfNecessary()
{
    heProject* project = heGetSelectedHelpProject();
    if (!project || !project->GetKeywordIndex().GetModified())
        return false;
    project->KeywordIndexChanged();
    return true;
}

// The comparison is exact and respects case, so "Index" and "index" count as two keywords. A
// rename passes its own keyword as the exception, so that it is not compared with itself.
bool heIndexSettingsDialog::IsKeywordUsed(const wxString& text, const heKeywordDef* except) const
{
    for (const heKeywordDef* keyword : m_indexFile.GetKeywords())
        if (keyword != except && keyword->GetKeyword() == text)
            return true;
    return false;
}

// Turns the selected row into the keyword at the same position in the index. Null means that no
// row is selected, and callers test for it.
heKeywordDef* heIndexSettingsDialog::GetSelectedKeyword() const
{
    const int sel = m_keywordList->GetSelection();
    if (sel == wxNOT_FOUND)
        return nullptr;
    return m_indexFile.GetKeyword(static_cast<size_t>(sel));
}

// Lets the user choose a page of the project. The title and URL are written only on success;
// cancelling, choosing something without a document or getting an empty URL returns false and
// leaves both strings alone. The title is the document's name.
bool heIndexSettingsDialog::PickTopic(heProject* project, wxString& title, wxString& url)
{
    heURLSelectorDialog picker(project, wxEmptyString, this, wxID_ANY, _("URL selector"), wxDefaultPosition,
                               wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
    if (picker.ShowModal() != wxID_OK)
        return false;
    pmDocument* doc = picker.GetDocumentSelection();
    if (!doc || picker.GetURLSelection().empty())
        return false;
    title = doc->GetName();
    url = picker.GetURLSelection();
    return true;
}

// Adds the keyword to the index and to the end of the list, selects it and shows its URLs. The row
// numbers stay right only if AddKeyword also puts it last. Marking the index as modified is left
// to the caller.
void heIndexSettingsDialog::AppendKeyword(heKeywordDef* keyword)
{
    m_indexFile.AddKeyword(keyword);
    m_keywordList->Append(keyword->GetKeyword());
    m_keywordList->SetSelection(static_cast<int>(m_keywordList->GetCount()) - 1);
    FillFromSelection();
}

void heIndexSettingsDialog::OnKeywordListSelect(wxCommandEvent& WXUNUSED(event))
{
    TransferDataFromWindow();
    FillFromSelection();
}

void heIndexSettingsDialog::OnAdd(wxCommandEvent& WXUNUSED(event))
{
    // The button is disabled without a project, but that state is refreshed only at idle time, so
    // the handlers check again.
    if (!heGetSelectedHelpProject())
        return;
    const wxString text = qsAskText(_("Please enter a new keyword or phrase."), _("New keyword"), wxEmptyString, this);
    if (text.empty())
        return;
    // A name already in use ends the command after the message; the user has to press the button
    // again to try another.
    if (IsKeywordUsed(text))
    {
        qsAsk(_("Please choose a name that has not been used."), _("New keyword"), wxOK | wxICON_INFORMATION, this);
        return;
    }
    // The new keyword has no URLs yet, so the URL list becomes empty until one is added.
    AppendKeyword(new heKeywordDef(text));
    m_indexFile.SetModified(true);
}

void heIndexSettingsDialog::OnAddFromProject(wxCommandEvent& WXUNUSED(event))
{
    heProject* project = heGetSelectedHelpProject();
    if (!project)
        return;
    wxString title, url;
    if (!PickTopic(project, title, url))
        return;
    // The page's title becomes the keyword, and the page itself its first URL.
    heKeywordDef* keyword = new heKeywordDef(title);
    keyword->AddURL(title, url);
    AppendKeyword(keyword);
    m_indexFile.SetModified(true);
}

void heIndexSettingsDialog::OnAddAllTitles(wxCommandEvent& WXUNUSED(event))
{
    heProject* project = heGetSelectedHelpProject();
    if (!project)
        return;
    {
        // The inner block limits the life of this object to the long loop.
        qsBusyCursor busy;
        wxArrayString titles, urls;
        project->GetProjectURLs(titles, urls);
        for (size_t i = 0; i < titles.size() && i < urls.size(); i++)
        {
            // A title that is a keyword already gets the page as one more
            // topic, so running this twice adds nothing.
            heKeywordDef* existing = nullptr;
            // The search also sees keywords added earlier in this loop, so pages that share a
            // title end up under one keyword. With titles "Intro", "Setup", "Intro" and an empty
            // index, two keywords are made and the third page becomes another target of "Intro".
            // Each title walks the index, so 1000 new, distinct titles cost about 500,000
            // comparisons.
            for (heKeywordDef* keyword : m_indexFile.GetKeywords())
                if (keyword->GetKeyword() == titles[i])
                {
                    existing = keyword;
                    break;
                }
            if (existing)
            {
                existing->AddTarget(titles[i], urls[i]);
                continue;
            }
            heKeywordDef* keyword = new heKeywordDef(titles[i]);
            keyword->AddURL(titles[i], urls[i]);
            m_indexFile.AddKeyword(keyword);
            // Appended directly and not through AppendKeyword, which would select the row and
            // refill the URL list for each title.
            m_keywordList->Append(titles[i]);
        }
    }
    // An empty list has no last row to select; this happens when the project gave no titles and
    // there were no keywords before.
    if (!m_keywordList->IsEmpty())
    {
        m_keywordList->SetSelection(static_cast<int>(m_keywordList->GetCount()) - 1);
        FillFromSelection();
    }
    m_indexFile.SetModified(true);
}

void heIndexSettingsDialog::OnDelete(wxCommandEvent& WXUNUSED(event))
{
    if (!heGetSelectedHelpProject())
        return;
    heKeywordDef* keyword = GetSelectedKeyword();
    if (!keyword)
        return;
    // Taken before anything is removed, since the row and the keyword must go together.
    const int sel = m_keywordList->GetSelection();
    // The keyword leaves the index before it is deleted, so the index doesn't hold a pointer to
    // freed memory. The delete relies on RemoveKeyword not freeing the object.
    m_indexFile.RemoveKeyword(keyword);
    delete keyword;
    m_keywordList->Delete(static_cast<unsigned int>(sel));
    // Selection moves to the first remaining row. If none remains, GetSelectedKeyword returns null
    // and the refill below just clears the URL list.
    if (!m_keywordList->IsEmpty())
        m_keywordList->SetSelection(0);
    FillFromSelection();
    m_indexFile.SetModified(true);
}

void heIndexSettingsDialog::OnRename(wxCommandEvent& WXUNUSED(event))
{
    if (!heGetSelectedHelpProject())
        return;
    heKeywordDef* keyword = GetSelectedKeyword();
    if (!keyword)
        return;
    const wxString text =
        qsAskText(_("Please enter a keyword or phrase."), _("New keyword"), keyword->GetKeyword(), this);
    // Confirming the old name counts as no change, so the index isn't marked as modified.
    if (text.empty() || text == keyword->GetKeyword())
        return;
    if (IsKeywordUsed(text, keyword))
    {
        qsAsk(_("Please choose a name that has not been used."), _("Rename keyword"), wxOK | wxICON_INFORMATION,
              this);
        return;
    }
    // The same object is renamed in place, so it keeps its URLs and its position, and replacing
    // the text of that one row is enough.
    keyword->SetKeyword(text);
    m_keywordList->SetString(static_cast<unsigned int>(m_keywordList->GetSelection()), text);
    m_indexFile.SetModified(true);
}

void heIndexSettingsDialog::OnClearAll(wxCommandEvent& WXUNUSED(event))
{
    if (!heGetSelectedHelpProject())
        return;
    // Both lists mirror the index, so they are emptied with it; rows left behind would stand for
    // positions that no longer exist.
    m_indexFile.Clear();
    m_urlList->Clear();
    m_keywordList->Clear();
    m_indexFile.SetModified(true);
}

void heIndexSettingsDialog::OnAddURL(wxCommandEvent& WXUNUSED(event))
{
    heProject* project = heGetSelectedHelpProject();
    heKeywordDef* keyword = GetSelectedKeyword();
    if (!project || !keyword)
        return;
    wxString title, url;
    if (!PickTopic(project, title, url))
        return;
    // The pointer taken before the picker opened is still good here: the picker is modal, so the
    // user can't delete the keyword from this panel meanwhile.
    keyword->AddURL(title, url);
    FillFromSelection();
    // The refill left no row selected; the last one is chosen because the new URL is expected at
    // the end.
    if (!m_urlList->IsEmpty())
        m_urlList->SetSelection(static_cast<int>(m_urlList->GetCount()) - 1);
    m_indexFile.SetModified(true);
}

void heIndexSettingsDialog::OnDeleteURL(wxCommandEvent& WXUNUSED(event))
{
    heKeywordDef* keyword = GetSelectedKeyword();
    const int row = m_urlList->GetSelection();
    if (!keyword || row == wxNOT_FOUND)
        return;
    wxArrayString& titles = keyword->GetTitles();
    wxArrayString& urls = keyword->GetURLs();
    // The row must exist in both arrays, since the two entries are removed as a pair. Removing row
    // 1 of A, B, C leaves A, C in the titles, and the URLs have to shift in the same way to stay
    // matched.
    if (static_cast<size_t>(row) >= titles.size() || static_cast<size_t>(row) >= urls.size())
        return;
    titles.RemoveAt(static_cast<size_t>(row));
    urls.RemoveAt(static_cast<size_t>(row));
    FillFromSelection();
    m_indexFile.SetModified(true);
}

void heIndexSettingsDialog::OnEditURL(wxCommandEvent& WXUNUSED(event))
{
    heProject* project = heGetSelectedHelpProject();
    heKeywordDef* keyword = GetSelectedKeyword();
    const int row = m_urlList->GetSelection();
    if (!project || !keyword || row == wxNOT_FOUND)
        return;
    // These are references into the keyword, so the assignments below change the keyword itself.
    wxArrayString& titles = keyword->GetTitles();
    wxArrayString& urls = keyword->GetURLs();
    if (static_cast<size_t>(row) >= titles.size() || static_cast<size_t>(row) >= urls.size())
        return;
    wxString title, url;
    if (!PickTopic(project, title, url))
        return;
    // Written only after the picker has succeeded, so cancelling keeps the old pair. The entry
    // keeps its position, which is why one row is updated and the list isn't refilled.
    titles[static_cast<size_t>(row)] = title;
    urls[static_cast<size_t>(row)] = url;
    m_urlList->SetString(static_cast<unsigned int>(row), FormatDisplayedURL(title, url));
    m_indexFile.SetModified(true);
}

void heIndexSettingsDialog::OnUpdateAdd(wxUpdateUIEvent& event)
{
    event.Enable(heGetSelectedHelpProject() != nullptr);
}

void heIndexSettingsDialog::OnUpdateAddFromProject(wxUpdateUIEvent& event)
{
    event.Enable(heGetSelectedHelpProject() != nullptr);
}

void heIndexSettingsDialog::OnUpdateAddAllTitles(wxUpdateUIEvent& event)
{
    event.Enable(heGetSelectedHelpProject() != nullptr);
}

void heIndexSettingsDialog::OnUpdateDelete(wxUpdateUIEvent& event)
{
    // Needs a selected keyword as well as a project, the same condition under which OnDelete goes
    // ahead.
    event.Enable(heGetSelectedHelpProject() && m_keywordList->GetSelection() != wxNOT_FOUND);
}

void heIndexSettingsDialog::OnUpdateRename(wxUpdateUIEvent& event)
{
    event.Enable(heGetSelectedHelpProject() && m_keywordList->GetSelection() != wxNOT_FOUND);
}

void heIndexSettingsDialog::OnUpdateClearAll(wxUpdateUIEvent& event)
{
    event.Enable(heGetSelectedHelpProject() != nullptr);
}

void heIndexSettingsDialog::OnUpdateKeywords(wxUpdateUIEvent& event)
{
    // This entry is for the keyword list itself, which is greyed out when no help project is
    // selected.
    event.Enable(heGetSelectedHelpProject() != nullptr);
}

void heIndexSettingsDialog::OnUpdateAddURL(wxUpdateUIEvent& event)
{
    event.Enable(heGetSelectedHelpProject() && m_keywordList->GetSelection() != wxNOT_FOUND);
}

void heIndexSettingsDialog::OnUpdateDeleteURL(wxUpdateUIEvent& event)
{
    // Testing the URL row is enough, because the URL list has rows only while a keyword is
    // selected.
    event.Enable(heGetSelectedHelpProject() && m_urlList->GetSelection() != wxNOT_FOUND);
}

void heIndexSettingsDialog::OnUpdateEditURL(wxUpdateUIEvent& event)
{
    event.Enable(heGetSelectedHelpProject() && m_urlList->GetSelection() != wxNOT_FOUND);
}
