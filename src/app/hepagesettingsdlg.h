#ifndef QS_APP_HEPAGESETTINGSDLG_H
#define QS_APP_HEPAGESETTINGSDLG_H

// The "Page" page of the settings dialog: the application's page template
// and the selected project's page headers and footers for each kind of
// output. The project's texts are edited in place; the page remembers them
// as they were, so that Cancel can put them back.

#include <wx/panel.h>

class heProject;
class wxChoice;
class wxTextCtrl;

class hePageSettingsDialog : public wxPanel
{
    wxDECLARE_DYNAMIC_CLASS(hePageSettingsDialog);

public:
    hePageSettingsDialog();
    hePageSettingsDialog(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                         const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    void CreateControls();
    void SetValidators();
    static bool ShowToolTips();

    // Puts the project's header and footer texts, its header-and-footer
    // flag and its modified state back as they were when the page was made.
    void RestoreProjectSettings();

    const wxString& GetPageTemplateFilename() const { return m_pageTemplateFilename; }
    bool GetUsePageTemplate() const { return m_usePageTemplate; }
    int GetFormatIndex() const { return m_formatIndex; }

    void OnPageSettingsUsePageTemplateClick(wxCommandEvent& event);
    void OnPageSettingsUsePageTemplateUpdate(wxUpdateUIEvent& event);
    void OnPageSettingsPageTemplateUpdate(wxUpdateUIEvent& event);
    void OnPageSettingsChooseTemplateClick(wxCommandEvent& event);
    void OnPageSettingsChooseTemplateUpdate(wxUpdateUIEvent& event);
    void OnPageSettingsUseAutomaticHeaderFooterClick(wxCommandEvent& event);
    void OnPageSettingsUseAutomaticHeaderFooterUpdate(wxUpdateUIEvent& event);
    void OnPageSettingsFormatSelected(wxCommandEvent& event);
    void OnPageSettingsFormatUpdate(wxUpdateUIEvent& event);
    void OnPageSettingsHeaderFooterStaticUpdate(wxUpdateUIEvent& event);
    void OnPageSettingsHeaderTextUpdate(wxUpdateUIEvent& event);
    void OnPageSettingsFooterTextUpdate(wxUpdateUIEvent& event);

private:
    // The nine project values the page edits, as noted at a moment.
    struct ProjectValues
    {
        wxString texts[8];
        bool useHeaderFooter = false;
        bool operator!=(const ProjectValues& other) const;
    };
    static ProjectValues NoteProjectValues(const heProject& project);
    static void PutProjectValues(heProject& project, const ProjectValues& values);

    bool IsUsingHeaderFooter() const;

    wxString m_pageTemplateFilename;
    bool m_usePageTemplate;
    int m_formatIndex;

    heProject* m_project;       // selected when the page was made
    ProjectValues m_original;
    bool m_originalModified;

    wxTextCtrl* m_templateField;
    wxTextCtrl* m_headerField;
    wxTextCtrl* m_footerField;
    wxChoice* m_formatChoice;

    wxDECLARE_EVENT_TABLE();
};

#endif
