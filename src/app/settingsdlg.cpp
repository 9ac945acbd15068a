/*
 * Opens the settings dialog, collects its pages and carries their edits to the application and the
 * selected project. OK first lets each page validate, then transfers the controls, then compares
 * the results with the snapshot, the project and the element catalog, so that only what differs is
 * applied and refreshed. Cancel writes the snapshot back and asks the pages that touched the
 * project to undo it. Both handlers end with Skip, which passes the button event on to the base
 * class to close the dialog.
 */
#include "app/settingsdlg.h"

#include "app/generalsettings.h"
#include "app/htmleditor.h"
#include "app/projectsettings.h"
#include "pages/hehtmlwindow.h"
#include "app/heindexsettingsdlg.h"
#include "app/hemacrosettingsdlg.h"
#include "app/hepagesettingsdlg.h"
#include "app/htmlframe.h"
#include "framework/pmprojman.h"
#include "help/heprojman.h"
#include "help/heproject.h"
#include "help/heutils.h"
#include "pages/tagdb.h"
#include "pages/tageditordlg.h"
#include "pages/tagtree.h"
#include "pages/texteditorview.h"
#include "ui/uiutils.h"
#include "utils/checkedcast.h"

#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/button.h>

#include <vector>

wxIMPLEMENT_CLASS(heSettingsDialog, wxScrollingPropertySheetDialog);

wxBEGIN_EVENT_TABLE(heSettingsDialog, wxScrollingPropertySheetDialog)
    EVT_BUTTON(wxID_OK, heSettingsDialog::OnOK)
    EVT_BUTTON(wxID_CANCEL, heSettingsDialog::OnCancel)
    EVT_BUTTON(wxID_HELP, heSettingsDialog::OnHelp)
wxEND_EVENT_TABLE()

namespace
{
// Dereferences the application core without a test, so the core must exist before a dialog is
// made.
heAppCore& Core()
{
    return *heGetAppCore();
}

// The page views of the open pages.
template <class F>
void ForEachPageView(F visit)
{
    heProjectManager* manager = Core().GetProjectManager();
    if (!manager)
        return;
    // Views of other kinds are passed over, so visit is called only with text editor views.
    for (wxObject* object : manager->GetViews())
        if (heTextEditorView* view = pmCheckedCast<heTextEditorView>(object))
            visit(view);
}
} // namespace

bool heSettings::ShowSettingsDialog(const wxString& pageTitle, wxWindow* parent)
{
    if (!parent)
        parent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    heSettingsDialog* dialog = new heSettingsDialog(parent);
    if (!pageTitle.empty())
    {
        // A negative result means that no tab has this title; the dialog then opens on the page it
        // would show anyway.
        const int page = heFindNotebookPage(dialog->GetBookCtrl(), pageTitle);
        if (page >= 0)
            dialog->GetBookCtrl()->SetSelection(static_cast<size_t>(page));
    }
    const bool ok = dialog->ShowModal() == wxID_OK;
    dialog->Destroy();
    return ok;
}

heSettingsDialog::heSettingsDialog(wxWindow* parent)
    : m_generalPage(nullptr),
      m_macroPage(nullptr),
      m_elementsPage(nullptr),
      m_projectPage(nullptr),
      m_indexPage(nullptr),
      m_pagePage(nullptr)
{
    UIUtilities::SetStandardWindowVariant(this);
    Create(parent, wxID_ANY, Core().GetSettings()->GetAppName() + wxT(" Settings"),
           wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER,
           wxT("dialog"));
    SetExtraStyle(GetExtraStyle() | wxDIALOG_EX_CONTEXTHELP);
    CreateButtons(wxOK | wxCANCEL | wxHELP);

    // Copied before the pages are made, so nothing a page does to the record can get into the copy
    // that Cancel restores.
    m_snapshot = *Core().GetSettings();

    // Made in this order: General, Project, Page, Macros, Index, Elements.
    wxBookCtrlBase* book = GetBookCtrl();
    m_generalPage = new heGeneralSettingsDialog(book);
    m_projectPage = new heProjectSettingsDialog(book);
    m_pagePage = new hePageSettingsDialog(book, 2500, wxDefaultPosition, wxSize(400, 300),
                                          wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    m_macroPage = new heMacroSettingsDialog(book);
    m_indexPage = new heIndexSettingsDialog(book);
    m_elementsPage = new heTagEditorDialog(book);

    // Tabs in this order: General, Project, Page, Index, Macros, Elements.
    AddSettingsPage(m_generalPage, _("General"));
    AddSettingsPage(m_projectPage, _("Project"));
    AddSettingsPage(m_pagePage, _("Page"));
    AddSettingsPage(m_indexPage, _("Index"));
    AddSettingsPage(m_macroPage, _("Macros"));
    AddSettingsPage(m_elementsPage, _("Elements"));

    // Follows the adding of the pages, as the sheet is sized to its contents; centring then works
    // with the final size.
    LayoutDialog(wxBOTH);
    Centre(wxBOTH);
}

void heSettingsDialog::AddSettingsPage(wxWindow* page, const wxString& title)
{
    if (!page)
        return;
    GetBookCtrl()->AddPage(page, title, false);
    // Filled at once, so a page holds its data from the constructor on, before the dialog is
    // shown.
    page->TransferDataToWindow();
}

std::vector<wxWindow*> heSettingsDialog::GetPagesInTransferOrder() const
{
    std::vector<wxWindow*> pages;
    // The casts are needed because a braced list must have a single element type. Null pages are
    // dropped here, so callers can use the result without testing it.
    for (wxWindow* page : {static_cast<wxWindow*>(m_generalPage), static_cast<wxWindow*>(m_projectPage),
                           static_cast<wxWindow*>(m_pagePage), static_cast<wxWindow*>(m_macroPage),
                           static_cast<wxWindow*>(m_elementsPage), static_cast<wxWindow*>(m_indexPage)})
        if (page)
            pages.push_back(page);
    return pages;
}

bool heSettingsDialog::TransferDataToWindow()
{
    for (wxWindow* page : GetPagesInTransferOrder())
        page->TransferDataToWindow();
    return true;
}

bool heSettingsDialog::TransferDataFromWindow()
{
    // The pages' results are not looked at here. A page that wants to keep the dialog open has to
    // refuse in Validate, which OnOK asks beforehand.
    for (wxWindow* page : GetPagesInTransferOrder())
        page->TransferDataFromWindow();
    return true;
}

void heSettingsDialog::OnOK(wxCommandEvent& event)
{
    // A page that refuses its input keeps the dialog open before anything
    // reaches the record or the project.
    for (wxWindow* page : GetPagesInTransferOrder())
        if (!page->Validate())
            return;
    // Has to come before everything below, which reads the edits from the pages and the record and
    // not from the controls.
    TransferDataFromWindow();
    heSettings& record = *Core().GetSettings();
    pmProject* project = Core().GetProjectManager() ? Core().GetProjectManager()->GetSelectedProject()
                                                    : nullptr;
    // Both pointers are kept: the title refresh works with any project, while macros and index
    // need a heProject.
    heProject* helpProject = pmCheckedCast<heProject>(project);

    // Macros: an edited copy replaces the project's and is saved at once.
    bool macrosChanged = false;
    if (helpProject && m_macroPage && m_macroPage->GetMacroDb() != helpProject->GetMacroDb())
    {
        // The modified flag is set after the assignment, so nothing the copy brings with it can
        // clear the flag before the save.
        helpProject->GetMacroDb() = m_macroPage->GetMacroDb();
        helpProject->GetMacroDb().SetModified(true);
        heMacroSettingsDialog::SaveMacrosIfNecessary();
        macrosChanged = true;
    }

    // Called on its own line and not inside the condition below, where a change of the macros
    // would short-circuit it and the elements would not be applied.
    const bool elementsChanged = ApplyElementsPage();

    HtmlEditorFrame* frame = Core().GetMainFrame();
    heTagTreeCtrl* tree = frame ? frame->GetTagTreeWindow() : nullptr;
    if (macrosChanged || elementsChanged)
    {
        Core().FillTagComboBox();
        // Rebuilding the tree drops the project's macros from it, so they
        // come back after a change of the elements too.
        if (tree)
            tree->Populate();
        if (tree && helpProject)
            tree->RefreshMacrosGroup(helpProject->GetMacroDb());
    }
    // Undocked page frames have their own Insert menu and toolbar.
    if (elementsChanged)
        for (wxWindow* window : wxTopLevelWindows)
            if (HtmlEditorFrame* appFrame = pmCheckedCast<HtmlEditorFrame>(window))
                appFrame->RebuildCatalogCommands();

    // ApplyChanges does the writing and also tells whether it wrote, so the title is refreshed
    // only after a real change.
    if (project && m_projectPage && m_projectPage->ApplyChanges())
        project->RefreshProjectTitle();

    // The snapshot still holds the values from opening and the record the new ones, so open pages
    // are touched only if the font or preview size differs.
    if (heFontToString(m_snapshot.EditWindowFont()) != heFontToString(record.EditWindowFont()))
        ForEachPageView([](heTextEditorView* view) { view->UpdateFont(); });
    if (m_snapshot.m_htmlPreviewSize != record.m_htmlPreviewSize)
        ForEachPageView([&record](heTextEditorView* view) {
            if (heHtmlWindow* preview = view->GetHtmlPreviewWindow())
                preview->SetFontSize(record.m_htmlPreviewSize);
        });

    // Index: a copy flagged changed replaces the project's; its file
    // changes with the project's save, like every other file of it.
    if (helpProject && m_indexPage && m_indexPage->GetIndexFile().GetModified())
    {
        // The project gets a copy, so the page's own index can go away with the dialog.
        helpProject->GetKeywordIndex() = m_indexPage->GetIndexFile();
        helpProject->KeywordIndexChanged();
    }

    event.Skip();
}

bool heSettingsDialog::ApplyElementsPage()
{
    // The page's quick answer comes first, then a comparison of the contents. An edit that was
    // taken back again thus ends with false, and the catalog is neither replaced nor saved.
    if (!m_elementsPage || !m_elementsPage->PossiblyModified())
        return false;
    heTagDb& catalog = *Core().GetTagDb();
    if (m_elementsPage->GetTagDb() == catalog)
        return false;
    // The insertion panel lets go of the element it shows before the
    // catalog's elements are replaced.
    Core().ClearAttributeEditor();
    catalog = m_elementsPage->GetTagDb();
    catalog.SetModified(true);
    // Falls back to the user's settings folder when the application folder
    // cannot be written; a failure is logged, which the user sees.
    heSaveAppTagDb(catalog, Core().GetAppDir());
    return true;
}

void heSettingsDialog::OnCancel(wxCommandEvent& event)
{
    *Core().GetSettings() = m_snapshot;
    // The pages undo their own changes to the project, which the settings record restored above
    // does not cover.
    if (m_projectPage)
        m_projectPage->RestoreProject();
    if (m_pagePage)
        m_pagePage->RestoreProjectSettings();
    if (m_macroPage)
        m_macroPage->RestoreProjectSettings();
    // Runs after the pages have put the project back, so that cancelled macro edits are not what
    // gets saved.
    heMacroSettingsDialog::SaveMacrosIfNecessary();
    event.Skip();
}

wxString heSettingsDialog::GetHelpSection(const wxString& pageTitle)
{
    static const struct
    {
        const wxChar* page;
        const wxChar* section;
    } sections[] = {
        {wxT("General"), wxT("General settings dialog")},
        {wxT("Project"), wxT("Project settings dialog")},
        {wxT("Page"), wxT("Page settings dialog")},
        {wxT("Macros"), wxT("Macro settings dialog")},
        {wxT("Elements"), wxT("Element settings dialog")},
        {wxT("Index"), wxT("Keyword index settings dialog")},
    };
    // The title must match exactly: "Index" gives "Keyword index settings dialog", while an
    // unlisted title gives an empty string, for which OnHelp shows nothing.
    for (const auto& entry : sections)
        if (pageTitle == entry.page)
            return entry.section;
    return wxString();
}

void heSettingsDialog::OnHelp(wxCommandEvent&)
{
    wxBookCtrlBase* book = GetBookCtrl();
    const int current = book->GetSelection();
    // Tested before the cast below, which would turn the negative wxNOT_FOUND into a huge page
    // number.
    if (current == wxNOT_FOUND)
        return;
    const wxString section = GetHelpSection(book->GetPageText(static_cast<size_t>(current)));
    if (!section.empty())
        heGetAppServices().ShowHelp(section, this);
}
