#ifndef QS_APP_HEINDEXSETTINGSDLG_H
#define QS_APP_HEINDEXSETTINGSDLG_H

// The "Index" page of the settings dialog: the selected project's keyword
// index, edited on a copy that the dialog takes over on OK when the copy was
// changed.

#include "help/heindexfile.h"

#include <wx/panel.h>

class heProject;
class wxListBox;

class heIndexSettingsDialog : public wxPanel
{
    wxDECLARE_CLASS(heIndexSettingsDialog);

public:
    explicit heIndexSettingsDialog(wxWindow* parent);
    ~heIndexSettingsDialog() override;

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;
    void InitDialog() override;

    void CreateControls();
    void FillFromSelection();

    static wxString FormatDisplayedURL(const wxString& title, const wxString& url);
    // Hands the project's own keyword index, when it is flagged modified,
    // to the project's next save.
    static bool SaveIndexIfNecessary();

    // The working copy.
    heIndexFile& GetIndexFile() { return m_indexFile; }

    // The one rule for keyword texts already in use: the exact text, as the
    // index file holds it. except is a keyword that does not count.
    bool IsKeywordUsed(const wxString& text, const heKeywordDef* except = nullptr) const;

    void OnKeywordListSelect(wxCommandEvent& event);
    void OnAdd(wxCommandEvent& event);
    void OnAddFromProject(wxCommandEvent& event);
    void OnAddAllTitles(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnRename(wxCommandEvent& event);
    void OnClearAll(wxCommandEvent& event);
    void OnAddURL(wxCommandEvent& event);
    void OnDeleteURL(wxCommandEvent& event);
    void OnEditURL(wxCommandEvent& event);

    void OnUpdateAdd(wxUpdateUIEvent& event);
    void OnUpdateAddFromProject(wxUpdateUIEvent& event);
    void OnUpdateAddAllTitles(wxUpdateUIEvent& event);
    void OnUpdateDelete(wxUpdateUIEvent& event);
    void OnUpdateRename(wxUpdateUIEvent& event);
    void OnUpdateClearAll(wxUpdateUIEvent& event);
    void OnUpdateKeywords(wxUpdateUIEvent& event);
    void OnUpdateAddURL(wxUpdateUIEvent& event);
    void OnUpdateDeleteURL(wxUpdateUIEvent& event);
    void OnUpdateEditURL(wxUpdateUIEvent& event);

private:
    // The selected keyword of the copy, or null.
    heKeywordDef* GetSelectedKeyword() const;
    // Runs the page link picker; false unless it ended with OK, a page and a
    // link.
    bool PickTopic(heProject* project, wxString& title, wxString& url);
    // Appends a keyword to the copy and the list, selects it and shows it.
    void AppendKeyword(heKeywordDef* keyword);

    heIndexFile m_indexFile;
    wxListBox* m_keywordList;
    wxListBox* m_urlList;

    wxDECLARE_EVENT_TABLE();
};

#endif
