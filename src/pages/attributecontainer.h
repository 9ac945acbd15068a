#ifndef QS_PAGES_ATTRIBUTECONTAINER_H
#define QS_PAGES_ATTRIBUTECONTAINER_H

// The insertion panel below the catalog tree: pick an element or a macro,
// set its attributes or parameters in the grid, read its description, insert
// it into the page of a frame. It also completes a name typed left of the
// caret and holds the value pickers (image, file, colour, page link) that the
// grid and the Insert menu use. It keeps no document state: every operation
// asks the frame again.

#include <wx/arrstr.h>
#include <wx/panel.h>

class HtmlEditorFrame;
class heAttributeEditorGrid;
class heMacroDef;
class heProject;
class heTagAttribute;
class heTagDef;
class heTextEditorView;
class pmView;
class wxComboBox;
class wxGridEvent;
class wxHtmlWindow;
class wxMenu;

// The word left of the caret that autocompletion works on: where it
// begins (the "<" included when there is one) and whether it is an element
// being typed ("<" before it, or "&" without the final ";").
struct heAutoCompleteWord
{
    wxString word;
    long from = 0;
    bool typingElement = false;
};
// text is the editor's text up to the caret, as characters.
heAutoCompleteWord heFindAutoCompleteWord(const wxString& text);

// The element display name a combo entry stands for: "<NAME>" and "&NAME;"
// give NAME; empty for any other text.
wxString heTagNameFromComboEntry(const wxString& entry);

class heAttributeEditorContainer : public wxPanel
{
    wxDECLARE_CLASS(heAttributeEditorContainer);

public:
    heAttributeEditorContainer(wxWindow* parent, wxWindowID id,
                               const wxPoint& pos = wxDefaultPosition,
                               const wxSize& size = wxDefaultSize,
                               long style = wxTAB_TRAVERSAL);
    ~heAttributeEditorContainer() override;

    void CreateControls(wxWindow* parent);
    void ShowDescriptionWindow(bool show);

    void FillTagComboBox();
    void ShowTag(heTagDef* tag, bool selectInCombo);
    void ShowMacro(heMacroDef* macro, bool selectInCombo);
    void ClearEditor();
    static wxString MakeTagString(const heTagDef* tag);
    static wxString MakeMacroString(const heMacroDef* macro);

    heTagDef* FindTagForSelection();
    heMacroDef* FindMacroForSelection();
    heTagAttribute* FindSelectedTagAttribute(heTagDef* tag, int& row);

    bool CanEditDetails(heTagDef* tag, heTagAttribute* attr);
    bool CanEditDetails();
    bool EditDetails(heTagDef* tag, heTagAttribute* attr, int row, int col, wxWindow* parent);

    wxString InsertImage(wxWindow* parent, heProject* project, const wxString& value);
    wxString InsertFile(wxWindow* parent, heProject* project, const wxString& value);
    wxString InsertColour(wxWindow* parent, const wxString& value);
    wxString InsertURL(wxWindow* parent, heProject* project, const wxString& value);

    bool InsertTag(heTagDef* tag, bool useGrid, HtmlEditorFrame* frame);
    bool InsertMacro(heMacroDef* macro, bool useGrid, HtmlEditorFrame* frame);
    bool InsertText(const wxString& text, HtmlEditorFrame* frame);
    bool AutoComplete(HtmlEditorFrame* frame);
    bool ShowAutoCompleteMenu(const wxArrayString& names, long pos, HtmlEditorFrame* frame);
    void DoAutoCompleteMenu(int id);
    pmView* GetCurrentTextEditorView(HtmlEditorFrame* frame);

    heAttributeEditorGrid* GetGrid() const { return m_grid; }
    wxComboBox* GetComboBox() const { return m_combo; }
    wxHtmlWindow* GetDescriptionWindow() const { return m_description; }
    wxMenu* GetAutoCompleteMenu() const { return m_autoCompleteMenu; }
    const wxArrayString& GetAutoCompleteCandidates() const { return m_candidates; }
    // The page of the last description shown, as written into the pane.
    const wxString& GetDescriptionSource() const { return m_descriptionSource; }

    void OnTagComboSelect(wxCommandEvent& event);
    void OnInsertTag(wxCommandEvent& event);
    void OnEditDetails(wxCommandEvent& event);
    void OnSelectCell(wxGridEvent& event);
    void OnUpdateEditDetails(wxUpdateUIEvent& event);
    void OnUpdateInsertTag(wxUpdateUIEvent& event);

private:
    heTextEditorView* GetPageView(HtmlEditorFrame* frame);
    void ShowDescription(const wxString& body);
    // The combo's selected entry; empty without a selection.
    wxString GetComboSelection() const;
    void SelectComboEntry(const wxString& entry);

    heAttributeEditorGrid* m_grid;
    wxComboBox* m_combo;
    wxHtmlWindow* m_description;
    wxMenu* m_autoCompleteMenu;
    wxArrayString m_candidates;
    wxString m_descriptionSource;

    wxDECLARE_EVENT_TABLE();
};

#endif
