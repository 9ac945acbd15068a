#ifndef QS_WORKSPACE_PMIMAGEVIEW_H
#define QS_WORKSPACE_PMIMAGEVIEW_H

// The view of an image note: a toolbar (import, export, copy, paste,
// properties, zoom), the picture viewer and a status bar under the title
// header; and the viewer that draws the picture on grey at a zoom level.

#include "framework/pmdocview.h"
#include "workspace/pmcontain.h"

#include <wx/dnd.h>
#include <wx/scrolwin.h>

class wxBestToolBar;
class wxComboBox;
class wxStatusBarGeneric;
class wxUpdateUIEvent;
class pmImageNoteDocument;
class pmImageNoteView;
class pmImageData;

// The frame around a picture: client size, picture size, zoom (-1 fits the
// window, 1...500 per cent, anything else 100 per cent); an icon is drawn at
// its own size. The rectangle includes the one-pixel frame on each side.
wxRect pmComputePictureRect(const wxSize& client, const wxSize& picture, long zoom, bool icon);

// The zoom a text of the zoom box asks for: -1 for the fit choice, a
// positive number with or without "%"; false for anything else.
bool pmParseZoomText(const wxString& text, long& zoom);
// The zoom box's text for a zoom level.
wxString pmZoomText(long zoom);

// Where the parts of the image view container go, top to bottom: header
// (height -1: hidden), toolbar (-1: none), the viewer, the status bar
// (-1: none) at the bottom.
struct pmImageContainerLayout
{
    wxRect header;
    wxRect toolbar;
    wxRect client;
    wxRect status;
};
pmImageContainerLayout pmComputeImageContainerLayout(const wxSize& clientSize, int headerHeight,
                                                     int toolbarHeight, int statusHeight);

void pmDrawBorder(wxDC& dc, const wxRect& rect);

class pmImageViewerWindow : public wxScrolledWindow
{
    wxDECLARE_DYNAMIC_CLASS(pmImageViewerWindow);

public:
    pmImageViewerWindow() : m_view(nullptr) {}
    pmImageViewerWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                        long style);

    void SetView(pmImageNoteView* view) { m_view = view; }
    pmImageNoteView* GetView() const { return m_view; }
    void ClearImageCache() { m_cachedBitmap = wxNullBitmap; }
    const wxBitmap& GetCachedBitmap() const { return m_cachedBitmap; }
    void UpdateScrollbarSizes();
    bool GetPictureRect(wxRect& rect) const;
    void EraseBackground(const wxRect& rect, wxDC& dc);

    void OnChar(wxKeyEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent&) {}
    void OnSize(wxSizeEvent& event) { event.Skip(); }
    void OnLeftDown(wxMouseEvent& event);

private:
    pmImageNoteDocument* GetImageDocument() const;

    pmImageNoteView* m_view;
    wxBitmap m_cachedBitmap;

    wxDECLARE_EVENT_TABLE();
};

class pmImageViewContainerWindow : public pmViewContainerWindow
{
    wxDECLARE_CLASS(pmImageViewContainerWindow);

public:
    pmImageViewContainerWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                               const wxSize& size, long style);

    wxStatusBarGeneric* GetStatusWindow() const { return m_statusBar; }
    // The header lies above the toolbar here, and the status bar below all.
    void DoLayout() override;

private:
    wxStatusBarGeneric* m_statusBar;
};

class pmImageNoteTarget : public wxFileDropTarget
{
public:
    explicit pmImageNoteTarget(pmImageNoteView* view) : m_view(view) {}
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    pmImageNoteView* m_view;
};

class pmImageNoteView : public pmView
{
    wxDECLARE_DYNAMIC_CLASS(pmImageNoteView);

public:
    pmImageNoteView();

    bool Activate() override;
    bool Deactivate(bool hide) override;
    bool TransferDataToDocument(pmDocument*) override { return true; }
    bool TransferDataToView(pmDocument* doc) override;
    bool CreateWindows(pmContainerWindow* container) override;
    bool DestroyWindows(pmContainerWindow* container) override;
    bool SetFocus() override;
    bool OnChangeTitle(const wxString& title) override;
    bool CanImport() const override { return true; }
    bool Import(wxWindow* parent) override;
    bool ShowProperties(wxWindow* parent) override;
    bool CanShowProperties() const override { return true; }

    void InitToolBar(wxBestToolBar* toolbar);
    bool ImportImage(wxWindow* parent, const wxString& path);
    bool Export(wxWindow* parent);
    bool EditExternally(wxWindow* parent);
    bool Copy();
    bool Paste();
    // Applies what the properties dialog gave: rename, resample, convert,
    // title, in this order; a refused step stops the later ones.
    bool ApplyImageProperties(const pmImageData& oldData, pmImageData newData,
                              wxWindow* parent);

    pmImageViewerWindow* GetImageWindow() const { return m_imageWindow; }
    pmImageNoteDocument* GetImageDocument() const;
    wxComboBox* GetZoomCtrl() const;
    bool IsActive() const { return m_active; }

    void OnCopy(wxCommandEvent&) { Copy(); }
    void OnPaste(wxCommandEvent&) { Paste(); }
    void OnExport(wxCommandEvent&);
    void OnEditExternally(wxCommandEvent&);
    void OnIgnore(wxCommandEvent&) {}
    void OnZoom(wxCommandEvent& event);
    void OnScaleToFit(wxCommandEvent& event);
    void OnUpdateScaleToFit(wxUpdateUIEvent& event);
    void OnUpdateCut(wxUpdateUIEvent& event) { event.Enable(false); }
    void OnUpdateCopy(wxUpdateUIEvent& event);
    void OnUpdatePaste(wxUpdateUIEvent& event);
    void OnUpdateEnabled(wxUpdateUIEvent&) {}

private:
    void Redraw();
    int Message(const wxString& text, const wxString& caption, long style, wxWindow* parent);

    pmImageViewerWindow* m_imageWindow;
    bool m_active;

    wxDECLARE_EVENT_TABLE();
};

#endif
