#ifndef QS_PAGES_TAGEDITORDLG_H
#define QS_PAGES_TAGEDITORDLG_H

// The "Elements" page of the settings dialog: edits a working copy of the
// application's element catalog. Groups and elements are changed through the
// catalog tree, which keeps its items and the copy in step; the fields of the
// selected element are bound to it with validators, its attributes shown in
// the attribute grid. The settings dialog takes the copy over on OK when the
// page may have changed it and it differs from the application's catalog.

#include "pages/tagdb.h"

#include <wx/panel.h>

class heAttributeEditorGrid;
class heTagTreeCtrl;
class wxButton;
class wxCheckBox;
class wxStaticBox;
class wxTextCtrl;
class wxTreeEvent;
class wxUpdateUIEvent;

class heTagEditorDialog : public wxPanel
{
    wxDECLARE_CLASS(heTagEditorDialog);

public:
    enum
    {
        ID_GRID = 2400,
        ID_TREE = 2401,
        ID_ADD_GROUP = 2402,
        ID_ADD_TAG = 2403,
        ID_RENAME = 2405,
        ID_MOVE_TAG = 2406,
        ID_DELETE = 2407,
        ID_DESCRIPTION = 2408,
        ID_ADD_ATTRIBUTE = 2410,
        ID_DELETE_ATTRIBUTE = 2411,
        ID_SUPPORTED_IE = 2412,
        ID_SUPPORTED_WXHTML = 2413,
        ID_NEEDS_TERMINATOR = 2415,
        ID_REAL_NAME = 2416,
        ID_MOVE_UP = 2417,
        ID_MOVE_DOWN = 2418,
        ID_ATTRIBUTE_UP = 2419,
        ID_ATTRIBUTE_DOWN = 2420,
        ID_SHORTCUT = 2421,
        ID_SHOW_ON_TOOLBAR = 2422
    };

    explicit heTagEditorDialog(wxWindow* parent);
    ~heTagEditorDialog() override;

    // The working copy, which the settings dialog takes over.
    heTagDb& GetTagDb() { return m_tagDb; }
    bool PossiblyModified() const { return m_possiblyModified; }

    void InitDialog() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    void ClearGrid();
    void FillGrid(heTagDef* def);

    heTagTreeCtrl* GetTreeCtrl() const { return m_tree; }
    heAttributeEditorGrid* GetGrid() const { return m_grid; }
    heTagDef* GetCurrentTag() const { return m_currentTag; }
    const wxString& GetCurrentGroupName() const { return m_currentGroupName; }

    void OnSelChanged(wxTreeEvent& event);
    void OnAddGroup(wxCommandEvent& event);
    void OnAddTag(wxCommandEvent& event);
    void OnRename(wxCommandEvent& event);
    void OnMoveTag(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnMoveUp(wxCommandEvent& event);
    void OnMoveDown(wxCommandEvent& event);
    void OnAddAttribute(wxCommandEvent& event);
    void OnDeleteAttribute(wxCommandEvent& event);
    void OnAttributeUp(wxCommandEvent& event);
    void OnAttributeDown(wxCommandEvent& event);

    void OnUpdateGroupOrTag(wxUpdateUIEvent& event);
    void OnUpdateTagSelected(wxUpdateUIEvent& event);
    void OnUpdateDeleteAttribute(wxUpdateUIEvent& event);
    void OnUpdateMoveUp(wxUpdateUIEvent& event);
    void OnUpdateMoveDown(wxUpdateUIEvent& event);
    void OnUpdateAttributeUp(wxUpdateUIEvent& event);
    void OnUpdateAttributeDown(wxUpdateUIEvent& event);

private:
    void CreateControls();
    void InitGrid();
    // Unbinds every field from the element or group shown and empties it.
    void UnbindFields();
    void MoveItem(bool up);
    void MoveAttribute(bool up);
    bool IsGroupSelected() const;
    bool IsTagSelected() const;

    heTagDb m_tagDb;
    heTagDef* m_currentTag;
    bool m_possiblyModified;
    wxStaticBox* m_attributesBox;
    wxString m_currentGroupName;
    wxString m_currentGroupDescription;

    heTagTreeCtrl* m_tree;
    heAttributeEditorGrid* m_grid;
    wxTextCtrl* m_description;
    wxTextCtrl* m_realName;
    wxTextCtrl* m_shortcut;
    wxCheckBox* m_supportedByIE;
    wxCheckBox* m_supportedByWxHTML;
    wxCheckBox* m_needsTerminator;
    wxCheckBox* m_showOnToolbar;

    wxDECLARE_EVENT_TABLE();
};

#endif
