#ifndef QS_PAGES_ATTRIBUTECONTAINER_H
#define QS_PAGES_ATTRIBUTECONTAINER_H

// The insertion panel below the catalog tree: pick an element or a macro,
// set its attributes or parameters in the grid, read its description, insert
// it into the page of a frame. It also completes a name typed left of the
// caret and holds the value pickers (image, file, colour, page link) that the
// grid and the Insert menu use. It keeps no document state: every operation
// asks the frame again.

#include "pages/tagdb.h"

#include <wx/arrstr.h>
#include <wx/panel.h>

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

class heAttributeEditorGrid;
class heMacroDef;
class heProject;
class heTextEditorCtrl;
class heTextEditorView;
class pmDocument;
class pmFrame;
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

// What Insert > URL and Insert > Image Resource put into a page: a link
// around the selected source, or, with nothing selected, around the linked
// page's title; an image element with an empty alternative text.
wxString heLinkMarkup(const wxString& href, const wxString& selection, const wxString& title);
wxString heImageMarkup(const wxString& src);

// A start tag in a page's text as the editor holds it (UTF-8): the
// element's name as written and the tag's place, "<" to ">" included, in
// bytes.
struct heStartTag
{
    wxString name;
    long from = 0;
    long to = 0;
};

// Tells of an element name (ASCII, any case) whether its elements end with
// an end tag; names it does not know are taken to.
using heHasEndTag = std::function<bool(std::string_view name)>;

// The element that the caret (a byte position) stands in or immediately
// after: the one whose start or end tag it is inside or right after, else
// the innermost element that encloses it. False when there is none.
bool heFindElementAt(std::string_view text, long caret, const heHasEndTag& hasEndTag,
                     heStartTag& found);

// The start tag of the element whose inserted name is name (any case) that
// the caret stands in or immediately after: in or right after its start tag
// or its end tag, or, for an element with an end tag, anywhere between the
// two (the innermost one). False when the caret is in no such element.
bool heFindStartTagAt(std::string_view text, long caret, const wxString& name, bool hasEndTag,
                      heStartTag& found);

// The attributes written in a start tag, in order: each name as written and
// its value without quotes (empty for a bare name).
std::vector<std::pair<wxString, wxString>> heStartTagAttributes(const wxString& startTag);

// The catalog element as a start tag writes it: the attributes the tag
// has are used, with their written values; the others are not used.
heTagDef heTagAsWritten(const heTagDef& tag, const wxString& startTag);

// The start tag with the attributes whose use flag is set in tag given
// their values: one the tag already has is replaced where it stands (left
// as written when its value is the same), a new one goes before the closing
// ">". Every other attribute stays as written.
wxString heUpdateStartTag(const wxString& startTag, const heTagDef& tag);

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
    // Insert > URL and Insert > Image Resource: the picked page or image
    // goes into the frame's page as a link or an image element; false when
    // nothing was inserted.
    bool InsertLink(pmFrame* frame, heProject* project);
    bool InsertImageElement(pmFrame* frame, heProject* project);
    // The insert button with the caret in or right after an element of the
    // selected kind: that element's start tag takes the grid's attributes,
    // in one undo step. False, and nothing changed, when the caret is in no
    // such element.
    bool UpdateTagAtCaret(pmFrame* frame);
    // Shows the catalog element that the editor's caret stands in or right
    // after, with its attributes as written; the panel stays as it is where
    // the caret is in no element of the catalog.
    void FollowCaret(heTextEditorCtrl* editor);

    bool InsertTag(heTagDef* tag, bool useGrid, pmFrame* frame);
    bool InsertMacro(heMacroDef* macro, bool useGrid, pmFrame* frame);
    bool InsertText(const wxString& text, pmFrame* frame);
    bool AutoComplete(pmFrame* frame);
    bool ShowAutoCompleteMenu(const wxArrayString& names, long pos, pmFrame* frame);
    void DoAutoCompleteMenu(int id);
    pmView* GetCurrentTextEditorView(pmFrame* frame);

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
    // The frame's page view, its Edit tab brought to the front: everything
    // that asks for it is about to change the page's text there.
    heTextEditorView* GetPageViewToEdit(pmFrame* frame);
    void ShowDescription(const wxString& body);
    void ShowTagDescription(const heTagDef* tag);
    // The combo's selected entry; empty without a selection.
    wxString GetComboSelection() const;
    void SelectComboEntry(const wxString& entry);
    // The page link picker; page receives the chosen page (null when none).
    wxString PickPageLink(wxWindow* parent, heProject* project, const wxString& value,
                          pmDocument** page);

    heAttributeEditorGrid* m_grid;
    wxComboBox* m_combo;
    wxHtmlWindow* m_description;
    wxMenu* m_autoCompleteMenu;
    wxArrayString m_candidates;
    wxString m_descriptionSource;
    // The element FollowCaret showed last: the grid is filled again only
    // when the caret reaches another one, or the tag was changed.
    heStartTag m_followed;
    wxString m_followedTag;

    wxDECLARE_EVENT_TABLE();
};

#endif
