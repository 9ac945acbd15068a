#ifndef QS_APP_HTMLFRAME_H
#define QS_APP_HTMLFRAME_H

// The application's frames: the main window (tool notebook with the project
// tree, catalog and search pages, the insertion panel, the document client
// area, two toolbars) and the undocked document frames, which carry only the
// bars and their document container. Commands are in htmlframe_commands.cpp.

#include "app/hecommandids.h"
#include "workspace/pmframe.h"

#include <functional>

class heAppCore;
class heGenerationRun;
class heProject;
class heReportDialog;
class heAttributeEditorContainer;
class heHtmlWindow;
class heTagTreeCtrl;
class heTextEditorView;
class pmDocument;
class pmProject;
class wxBestToolBar;
class wxDialog;
class wxNotebook;
class wxBookCtrlEvent;
class wxSplitterWindow;
class wxTextCtrl;
class wxTreeEvent;

class HtmlEditorFrame : public pmFrame
{
    wxDECLARE_CLASS(HtmlEditorFrame);

public:
    HtmlEditorFrame(wxFrame* parent, int id, const wxString& title,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = wxDEFAULT_FRAME_STYLE);
    ~HtmlEditorFrame() override;

    bool CreateMainFrameWindows();
    void LayoutWindows() override;
    // Undo and Redo right after Replace All act on every document it changed,
    // before the focused editor's own history.
    bool ProcessEvent(wxEvent& event) override;
    void InitToolBar(wxToolBar* toolBar);
    void InitFormattingToolBar();
    // After the element catalog changed: the Insert menu and the formatting
    // toolbar are made again from it, so every item names an element that
    // exists and new elements are offered at once.
    void RebuildCatalogCommands();
    void ShowSearchTab(bool select);
    // The new page just shown comes up on its Edit tab.
    void ShowNewPageEditor();

    pmDocument* GetFrameDocument();
    // The page view shown in this frame, its notebook and its preview and
    // raw output windows; null when the frame shows no page.
    heTextEditorView* GetFramePageView();
    wxNotebook* GetContentNotebook();
    heHtmlWindow* GetHtmlPreviewWindow();
    wxTextCtrl* GetRawHtmlWindow();
    // The insertion panel: this frame's, else the main frame's.
    heAttributeEditorContainer* GetAttributeContainerWindow();

    wxNotebook* GetNotebookWindow() const { return m_notebook; }
    wxSplitterWindow* GetLeftSplitterWindow() const { return m_leftSplitter; }
    heTagTreeCtrl* GetTagTreeWindow() const { return m_tagTree; }
    wxTextCtrl* GetSearchTextCtrl() const { return m_searchText; }
    wxBestToolBar* GetFormattingToolBar() const { return m_formattingToolBar; }
    wxDialog* GetFindReplaceDialog() const { return m_findReplaceDialog; }
    void SetFindReplaceDialog(wxDialog* dialog) { m_findReplaceDialog = dialog; }

    // What closing the main window records in the settings: its state, its
    // rectangle when it is neither maximized nor iconized, and the sash of
    // the insertion panel when the panel is shown.
    void StoreFrameSettings(bool maximized, bool iconized);

    // ---- Closing and layout ----
    void OnCloseWindow(wxCloseEvent& event);
    void OnSize(wxSizeEvent& event);

    // ---- Commands ----
    void OnAbout(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnContextHelp(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnNew(wxCommandEvent& event);
    void OnRecentFile(wxCommandEvent& event);
    void OnNewDocument(wxCommandEvent& event);
    void OnNewNoteAny(wxCommandEvent& event);
    void OnToggleFolder(wxCommandEvent& event);
    void OnProperties(wxCommandEvent& event);
    void OnShowHTMLEditorTab(wxCommandEvent& event);
    void OnShowHTMLPreviewTab(wxCommandEvent& event);
    void OnShowRawHTMLTab(wxCommandEvent& event);
    void OnImportImages(wxCommandEvent& event);
    void OnImportMacros(wxCommandEvent& event);
    void OnImportHtmlFiles(wxCommandEvent& event);
    void OnExportTemplate(wxCommandEvent& event);
    void OnExportPageTemplate(wxCommandEvent& event);
    void OnExportHtmlSite(wxCommandEvent& event);
    void OnImportHHP(wxCommandEvent& event);
    void OnUpdateExportHtmlSite(wxUpdateUIEvent& event);
    void OnSettings(wxCommandEvent& event);
    void OnSearchSettings(wxCommandEvent& event);
    void OnWordWrap(wxCommandEvent& event);
    void OnSearch(wxCommandEvent& event);
    void OnSearchFirst(wxCommandEvent& event);
    void OnSearchNext(wxCommandEvent& event);
    void OnSearchPrevious(wxCommandEvent& event);
    void OnSearchLast(wxCommandEvent& event);
    void OnGenerateMSHTML(wxCommandEvent& event);
    void OnGenerateWXHTML(wxCommandEvent& event);
    void OnGenerateHTML(wxCommandEvent& event);
    void OnGenerateHTP(wxCommandEvent& event);
    void OnShowMSHTML(wxCommandEvent& event);
    void OnShowWXHTML(wxCommandEvent& event);
    void OnShowHTML(wxCommandEvent& event);
    void OnRebuildHTMLFiles(wxCommandEvent& event);
    void OnShowMainToolBar(wxCommandEvent& event);
    void OnShowFormattingToolBar(wxCommandEvent& event);
    void OnToggleAttributeEditor(wxCommandEvent& event);
    void OnShowStatusBar(wxCommandEvent& event);
    void OnShowAttributeDescription(wxCommandEvent& event);
    void OnFind(wxCommandEvent& event);
    void OnFindReplace(wxCommandEvent& event);
    void OnVisitWebSite(wxCommandEvent& event);
    void OnInsertElement(wxCommandEvent& event);
    void OnInsertURL(wxCommandEvent& event);
    void OnInsertColour(wxCommandEvent& event);
    void OnInsertImage(wxCommandEvent& event);
    void OnAutoComplete(wxCommandEvent& event);
    void OnAutoCompleteMenu(wxCommandEvent& event);
    void OnSelChanged(wxTreeEvent& event);
    void OnTagTreeDClick(wxCommandEvent& event);
    void OnToolNotebookSelected(wxBookCtrlEvent& event);
    void OnContentNotebookSelected(wxBookCtrlEvent& event);

    void OnUpdateNewDocument(wxUpdateUIEvent& event);
    void OnUpdateToggleFolder(wxUpdateUIEvent& event);
    void OnUpdateProperties(wxUpdateUIEvent& event);
    void OnUpdateProjectSelected(wxUpdateUIEvent& event);
    void OnUpdateFramePage(wxUpdateUIEvent& event);
    void OnUpdateWordWrap(wxUpdateUIEvent& event);
    void OnUpdateSearch(wxUpdateUIEvent& event);
    void OnUpdateSearchFirst(wxUpdateUIEvent& event);
    void OnUpdateSearchNext(wxUpdateUIEvent& event);
    void OnUpdateSearchPrevious(wxUpdateUIEvent& event);
    void OnUpdateSearchLast(wxUpdateUIEvent& event);
    void OnUpdateShowOutput(wxUpdateUIEvent& event);
    void OnUpdateToggleAttributeEditor(wxUpdateUIEvent& event);
    void OnUpdateShowStatusBar(wxUpdateUIEvent& event);
    void OnUpdateShowAttributeDescription(wxUpdateUIEvent& event);

    // Runs work (a generation or a rebuild of project) under a progress with
    // Cancel, keeping the previous outputs until it is over; a cancelled run
    // leaves them as they were. Then says in the status bar what was done
    // (done, or failed when work returned false), and shows what the work
    // found in the result list. Returns work's result (false when cancelled,
    // which wasCancelled then tells).
    bool RunOutputWork(heProject* project, const wxString& title, const std::function<bool(heGenerationRun&)>& work,
                       const wxString& done, const wxString& failed, bool* wasCancelled = nullptr);
    // The result list of the last generation; null before the first one
    // that found something.
    heReportDialog* GetReportDialog() const { return m_reportDialog; }

    // The file that a show command (1093, 1094, 1097) opens for the
    // project: its folder, its base name and the command's ending; for
    // 1097 the single-file target when one was chosen.
    static wxString GetOutputFileName(pmProject* project, int commandId);

protected:
    wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) override;

private:
    void MakeStatusBar();
    void MakeMainToolBar();
    void ShowContentTab(int page);
    // The selected project's single-file output after asking where.
    void GenerateSingleFile(const wxString& message, int format);
    void ExportProjectTemplate();
    // The folder the template export dialogs start in.
    wxString GetTemplateExportFolder();

    wxNotebook* m_notebook;
    wxSplitterWindow* m_leftSplitter;
    heAttributeEditorContainer* m_attributeContainer;
    heTagTreeCtrl* m_tagTree;
    wxBestToolBar* m_formattingToolBar;
    wxTextCtrl* m_searchText;
    wxDialog* m_findReplaceDialog;
    heReportDialog* m_reportDialog = nullptr;

    wxDECLARE_EVENT_TABLE();
};


#endif
