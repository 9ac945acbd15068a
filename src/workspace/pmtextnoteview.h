#ifndef QS_WORKSPACE_PMTEXTNOTEVIEW_H
#define QS_WORKSPACE_PMTEXTNOTEVIEW_H

// The views of text notes and text folders: a multi-line text control under
// the title header. The control holds the working copy while the note is
// shown; every change of its text marks the note modified, nothing else does.

#include "framework/pmdocview.h"

#include <wx/arrstr.h>
#include <wx/textctrl.h>

class wxBestToolBar;
class wxComboBox;
class pmViewContainerWindow;

// The nearest window, from the given one up through its parents, that is a
// view container; null when there is none.
pmViewContainerWindow* pmGetContainerWindow(wxWindow* window);
// The document of that container's view; null when there is none.
pmDocument* pmGetContainerDocument(wxWindow* window);

class pmTextNoteCtrl : public wxTextCtrl
{
public:
    pmTextNoteCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                   const wxSize& size, long style);

    void OnCut(wxCommandEvent& event);
    void OnPaste(wxCommandEvent& event);
    void OnTextUpdated(wxCommandEvent& event);

private:
    void MarkModified();

    wxDECLARE_EVENT_TABLE();
};

class pmTextNoteView : public pmView
{
    wxDECLARE_DYNAMIC_CLASS(pmTextNoteView);

public:
    pmTextNoteView();

    bool Activate() override;
    bool Deactivate(bool hide) override;
    bool TransferDataToDocument(pmDocument* doc) override;
    bool TransferDataToView(pmDocument* doc) override;
    bool CreateWindows(pmContainerWindow* container) override;
    bool DestroyWindows(pmContainerWindow* container) override;
    bool SetFocus() override;
    void RefreshAppearance() override;
    bool CanImport() const override { return true; }
    bool Import(wxWindow* parent) override;

    void InitToolBar(wxBestToolBar* toolbar);
    void OnPointSize(wxCommandEvent& event);
    void OnFacename(wxCommandEvent& event);
    // The focused title header edit field, else the editing control.
    wxWindow* GetFocusTextCtrl() const;

    pmTextNoteCtrl* GetTextCtrl() const { return m_textCtrl; }
    const wxArrayString& GetFacenames() const { return m_facenames; }

protected:
    // The note's text and fields, for either kind of document this view shows.
    virtual bool SetDocumentText(pmDocument* doc, const wxString& text);
    void ApplyStandardFont();

    pmTextNoteCtrl* m_textCtrl;
    wxComboBox* m_pointSizeCtrl;
    wxComboBox* m_facenameCtrl;
    wxArrayString m_facenames;
    // True while the control holds this view's document's text: a save of
    // a note whose view is not shown must not take the empty control's text.
    bool m_active;

    wxDECLARE_EVENT_TABLE();
};

class pmTextFolderView : public pmTextNoteView
{
    wxDECLARE_DYNAMIC_CLASS(pmTextFolderView);

public:
    pmTextFolderView();

    bool TransferDataToView(pmDocument* doc) override;

protected:
    bool SetDocumentText(pmDocument* doc, const wxString& text) override;
};

#endif
