#ifndef QS_PAGES_TEXTEDITORVIEW_H
#define QS_PAGES_TEXTEDITORVIEW_H

// The view of a help page: a notebook with the source editor ("Edit"), the
// page output in a preview ("Preview") and as bytes ("Raw HTML").

#include "framework/pmdocview.h"
#include "help/hereport.h"

#include <wx/arrstr.h>

#include <vector>

class heHtmlWindow;
class heMacroDef;
class heTagDef;
class heTextEditorCtrl;
class heTextEditorDocument;
class wxNotebook;
class wxPanel;
class wxStaticText;
class wxTextCtrl;

class heTextEditorView : public pmView
{
    wxDECLARE_DYNAMIC_CLASS(heTextEditorView);

public:
    heTextEditorView();

    bool Activate() override;
    bool Deactivate(bool hide) override;
    bool TransferDataToDocument(pmDocument* doc) override;
    bool TransferDataToView(pmDocument* doc) override;
    void SetSavePoint() override;
    bool CreateWindows(pmContainerWindow* container) override;
    bool DestroyWindows(pmContainerWindow* container) override;
    bool SetFocus() override;
    bool OnChangeTitle(const wxString& title) override;
    bool CanImport() const override { return true; }
    bool Import(wxWindow* parent) override;
    bool ShowProperties(wxWindow* parent) override;
    bool CanShowProperties() const override { return true; }

    // Shows the page's output file in the Preview and Raw HTML tabs (load
    // true), or empties both; a missing output file leaves them as they are.
    bool ShowHtmlOutputFile(heTextEditorDocument* page, pmContainerWindow* container, bool load);
    // Brings the page's output up to date and shows it, with what making it
    // found (or, when it was current, what making it last found) above the
    // preview.
    void RefreshOutput();
    // Shows items above the preview; none hides the notice.
    void ShowPreviewReport(const std::vector<heReportItem>& items);
    // The notice above the preview and its text.
    wxPanel* GetPreviewNotice() const { return m_notice; }
    wxStaticText* GetPreviewNoticeText() const { return m_noticeText; }
    // Brings the Edit tab to the front: what changes the page's text is seen
    // where it lands.
    void ShowEditTab();
    bool InsertTag(heTagDef* tag);
    bool InsertMacro(heMacroDef* macro, wxArrayString& params);
    void UpdateFont();
    void UpdateWordWrap();

    heTextEditorCtrl* GetTextCtrl() const { return m_editor; }
    wxNotebook* GetNotebook() const { return m_notebook; }
    heHtmlWindow* GetHtmlPreviewWindow() const { return m_preview; }
    wxTextCtrl* GetRawHtmlWindow() const { return m_raw; }

private:
    heTextEditorDocument* GetPage() const;

    heTextEditorCtrl* m_editor;
    wxNotebook* m_notebook;
    heHtmlWindow* m_preview;
    wxTextCtrl* m_raw;
    wxPanel* m_notice = nullptr;
    wxStaticText* m_noticeText = nullptr;
};

// The text InsertTag and InsertMacro put into the page, and where the caret
// goes, for a selection from..to (equal: no selection) with the given
// start and end texts; positions in editor units.
struct heInsertion
{
    wxString before;     // inserted at beforeAt
    long beforeAt = 0;
    wxString after;      // inserted at afterAt (after "before" was inserted)
    long afterAt = 0;
    long caret = 0;
};
heInsertion heTagInsertion(long from, long to, const wxString& start, const wxString& end);
heInsertion heMacroInsertion(long from, long to, const wxString& name, const wxArrayString& params);

#endif
