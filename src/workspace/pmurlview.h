/*
 * Splits the link note's display between a view, which follows the document's life, and a panel,
 * which owns the controls and copies values in both directions. The view reaches the fields
 * through the panel's getters, which return null until the panel's CreateWindows has run. Two text
 * control classes report edits, so that the note is marked modified as the user types.
 */
#ifndef QS_WORKSPACE_PMURLVIEW_H
#define QS_WORKSPACE_PMURLVIEW_H

// The view of a web link note: the address with a Go button that opens it
// in the browser, and the description below.

#include "framework/pmdocview.h"

#include <wx/panel.h>
#include <wx/textctrl.h>

class wxBestToolBar;
class wxBitmapButton;
class wxStaticText;
class wxUpdateUIEvent;
class pmURLDocument;

// The single-line address field; each change of its text marks the note modified.
class pmURLTextCtrl : public wxTextCtrl
{
public:
    pmURLTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                  const wxSize& size, long style);
    void OnTextUpdated(wxCommandEvent& event);

private:
    wxDECLARE_EVENT_TABLE();
};

// Handles text events only under the description id defined with the implementation.
class pmURLDescriptionTextCtrl : public wxTextCtrl
{
public:
    pmURLDescriptionTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value,
                             const wxPoint& pos, const wxSize& size, long style);
    void OnTextUpdated(wxCommandEvent& event);

private:
    wxDECLARE_EVENT_TABLE();
};

class pmURLView;

// Construction leaves the controls null; CreateWindows must follow before any transfer.
class pmURLPanel : public wxPanel
{
public:
    pmURLPanel(wxWindow* parent, wxWindowID id);

    virtual bool CreateWindows();
    virtual bool TransferDataToDocument(pmDocument* doc);
    virtual bool TransferDataToView(pmDocument* doc);
    virtual void DoPanelLayout() {}

    void SetView(pmURLView* view) { m_view = view; }
    pmURLView* GetView() const { return m_view; }
    pmURLTextCtrl* GetURLTextCtrl() const { return m_urlCtrl; }
    pmURLDescriptionTextCtrl* GetDescriptionTextCtrl() const { return m_descriptionCtrl; }
    wxBitmapButton* GetGoButton() const { return m_goButton; }

private:
    // Set by the view after it creates the panel; null until then.
    pmURLView* m_view;
    wxStaticText* m_urlLabel;
    pmURLTextCtrl* m_urlCtrl;
    wxBitmapButton* m_goButton;
    wxStaticText* m_descriptionLabel;
    pmURLDescriptionTextCtrl* m_descriptionCtrl;
};

class pmURLView : public pmView
{
    wxDECLARE_DYNAMIC_CLASS(pmURLView);

public:
    pmURLView();

    bool Activate() override;
    bool Deactivate(bool hide) override;
    bool TransferDataToDocument(pmDocument* doc) override;
    bool TransferDataToView(pmDocument* doc) override;
    bool CreateWindows(pmContainerWindow* container) override;
    bool DestroyWindows(pmContainerWindow* container) override;
    bool SetFocus() override;
    void RefreshAppearance() override;
    void InitToolBar(wxBestToolBar*) {}

    // Serves both the Go button and Enter in the address field.
    void OnGo(wxCommandEvent& event);
    void OnUpdateGo(wxUpdateUIEvent& event);

    pmURLPanel* GetURLPanel() const { return m_panel; }

private:
    // Owned by the view's window and reset to null when that is destroyed.
    pmURLPanel* m_panel;
    // True while the fields hold this view's note.
    bool m_active;

    wxDECLARE_EVENT_TABLE();
};

#endif
