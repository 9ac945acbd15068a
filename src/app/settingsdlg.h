#ifndef QS_APP_SETTINGSDLG_H
#define QS_APP_SETTINGSDLG_H

// The settings dialog: the application's preferences and the selected
// project's settings on one property sheet. The General page writes into
// the settings record, which the dialog snapshots on opening so that Cancel
// can put it back; OK hands the pages' edits to the project and the windows.

#include "app/appsettings.h"
#include "ui/stdbuttonsizer.h"

#include <vector>

class heGeneralSettingsDialog;
class heMacroSettingsDialog;
class heTagEditorDialog;
class heProjectSettingsDialog;
class heIndexSettingsDialog;
class hePageSettingsDialog;
class wxBookCtrlBase;

class heSettingsDialog : public wxScrollingPropertySheetDialog
{
public:
    explicit heSettingsDialog(wxWindow* parent);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);

    // The help section of the page with that tab title; empty for none.
    static wxString GetHelpSection(const wxString& pageTitle);

    heGeneralSettingsDialog* GetGeneralPage() const { return m_generalPage; }
    heProjectSettingsDialog* GetProjectPage() const { return m_projectPage; }
    heTagEditorDialog* GetElementsPage() const { return m_elementsPage; }
    const heSettings& GetSnapshot() const { return m_snapshot; }

private:
    // The pages that exist, in the order their data is transferred:
    // General, Project, Page, Macros, Elements, Index.
    std::vector<wxWindow*> GetPagesInTransferOrder() const;
    // Takes over the Elements page's catalog when it changed and saves it;
    // true when it did.
    bool ApplyElementsPage();
    // Adds a page (null when that page is not made) and fills it.
    void AddSettingsPage(wxWindow* page, const wxString& title);

    heGeneralSettingsDialog* m_generalPage;
    heMacroSettingsDialog* m_macroPage;
    heTagEditorDialog* m_elementsPage;
    heProjectSettingsDialog* m_projectPage;
    heIndexSettingsDialog* m_indexPage;
    hePageSettingsDialog* m_pagePage;
    heSettings m_snapshot;

    wxDECLARE_CLASS(heSettingsDialog);
    wxDECLARE_EVENT_TABLE();
};

#endif
