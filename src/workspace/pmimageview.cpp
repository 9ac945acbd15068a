#include "workspace/pmimageview.h"
#include "framework/pmapppath.h"
#include "framework/pmcommandids.h"
#include "utils/checkedcast.h"
#include "framework/pmimageblock.h"
#include "framework/pmproject.h"
#include "framework/pmprojman.h"
#include "framework/pmsafesave.h"
#include "ui/besttoolbar.h"
#include "utils/busy.h"
#include "utils/heldfolder.h"
#include "utils/prompt.h"
#include "workspace/pmframe.h"
#include "workspace/pmheader.h"
#include "workspace/pmimage.h"
#include "workspace/pmimageprops.h"

#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/dcbuffer.h>
#include <wx/filename.h>
#include <wx/generic/statusbr.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/settings.h>

#include "workspace/art/imgcopy.xpm"
#include "workspace/art/imgeditimage.xpm"
#include "workspace/art/imgopen.xpm"
#include "workspace/art/imgpaste.xpm"
#include "workspace/art/imgsave.xpm"
#include "workspace/art/imgswitch.xpm"

wxIMPLEMENT_DYNAMIC_CLASS(pmImageViewerWindow, wxScrolledWindow);
wxIMPLEMENT_CLASS(pmImageViewContainerWindow, pmViewContainerWindow);
wxIMPLEMENT_DYNAMIC_CLASS(pmImageNoteView, pmView);

namespace
{
const int kToolbarId = 611;
const int kExportId = 631;
const int kZoomId = 633;
const int kFullScreenId = 634;
const int kEditExternallyId = 635;
const int kImportId = pmID_IMPORT;
const int kPropertiesId = pmID_DOCUMENT_PROPERTIES;

const wxChar* const kImportWildcard =
    wxT("PNG files (*.png)|*.png|GIF files (*.gif)|*.gif|JPEG files (*.jpg)|*.jp*|TIFF files "
        "(*.tif)|*.tif|BMP files (*.bmp)|*.bmp|XPM files (*.xpm)|*.xpm");

} // namespace

// ---------------------------------------------------------------------------
// Rules

wxRect pmComputePictureRect(const wxSize& client, const wxSize& picture, long zoom, bool icon)
{
    const int cw = client.x;
    const int ch = client.y;
    int width = picture.x + 2;
    int height = picture.y + 2;
    if (!icon)
    {
        double scale = 1.0;
        if (zoom == -1)
        {
            double sx = picture.x > cw ? double(cw - 2) / picture.x : 1.0;
            double sy = picture.y > ch ? double(ch - 2) / picture.y : 1.0;
            scale = wxMin(sx, sy);
        }
        else if (zoom >= 1 && zoom <= 500)
            scale = zoom / 100.0;
        width = int(picture.x * scale) + 2;
        height = int(picture.y * scale) + 2;
    }
    return wxRect(wxMax(0, (cw - width) / 2), wxMax(0, (ch - height) / 2), width, height);
}

bool pmParseZoomText(const wxString& text, long& zoom)
{
    if (text == _("Fit window"))
    {
        zoom = -1;
        return true;
    }
    wxString number = text;
    number.Replace(wxT("%"), wxEmptyString);
    long value = 0;
    if (!number.ToLong(&value) || value <= 0)
        return false;
    zoom = value;
    return true;
}

wxString pmZoomText(long zoom)
{
    if (zoom == -1)
        return _("Fit window");
    return wxString::Format(wxT("%ld%%"), zoom);
}

pmImageContainerLayout pmComputeImageContainerLayout(const wxSize& clientSize, int headerHeight,
                                                     int toolbarHeight, int statusHeight)
{
    pmImageContainerLayout layout;
    wxRect free(0, 0, clientSize.x, clientSize.y);
    if (headerHeight >= 0)
    {
        layout.header = wxRect(0, free.y, clientSize.x, headerHeight);
        free.y += headerHeight;
        free.height -= headerHeight;
    }
    if (toolbarHeight >= 0)
    {
        layout.toolbar = wxRect(0, free.y, clientSize.x, toolbarHeight);
        free.y += toolbarHeight;
        free.height -= toolbarHeight;
    }
    if (statusHeight >= 0)
        free.height -= statusHeight;
    free.height = wxMax(0, free.height);
    layout.client = free;
    if (statusHeight >= 0)
        layout.status = wxRect(0, free.GetBottom() + 1, clientSize.x, statusHeight);
    return layout;
}

void pmDrawBorder(wxDC& dc, const wxRect& rect)
{
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(rect);
}

// ---------------------------------------------------------------------------
// pmImageViewerWindow

wxBEGIN_EVENT_TABLE(pmImageViewerWindow, wxScrolledWindow)
    EVT_CHAR(pmImageViewerWindow::OnChar)
    EVT_PAINT(pmImageViewerWindow::OnPaint)
    EVT_ERASE_BACKGROUND(pmImageViewerWindow::OnEraseBackground)
    EVT_SIZE(pmImageViewerWindow::OnSize)
    EVT_LEFT_DOWN(pmImageViewerWindow::OnLeftDown)
wxEND_EVENT_TABLE()

pmImageViewerWindow::pmImageViewerWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                         const wxSize& size, long style)
    : m_view(nullptr)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, style | wxHSCROLL | wxVSCROLL | wxFULL_REPAINT_ON_RESIZE,
           wxT("panel"));
}

pmImageNoteDocument* pmImageViewerWindow::GetImageDocument() const
{
    return m_view ? m_view->GetImageDocument() : nullptr;
}

bool pmImageViewerWindow::GetPictureRect(wxRect& rect) const
{
    pmImageNoteDocument* doc = GetImageDocument();
    if (!doc)
        return false;
    const wxSize client = GetClientSize();
    if (doc->GetIcon().IsOk())
    {
        rect = pmComputePictureRect(client, doc->GetIcon().GetSize(), -1, true);
        return true;
    }
    if (!doc->GetBitmap().IsOk())
        return false;
    rect = pmComputePictureRect(client, doc->GetBitmap().GetSize(), doc->GetZoomLevel(), false);
    return true;
}

void pmImageViewerWindow::UpdateScrollbarSizes()
{
    if (!m_view)
        return;
    pmImageNoteDocument* doc = GetImageDocument();
    wxRect rect;
    if (doc && doc->GetBitmap().IsOk() && !doc->GetIcon().IsOk() && doc->GetZoomLevel() != -1 &&
        GetPictureRect(rect))
        SetScrollbars(1, 1, rect.width, rect.height, 0, 0);
    else
        SetScrollbars(0, 0, 0, 0, 0, 0);
}

void pmImageViewerWindow::EraseBackground(const wxRect&, wxDC& dc)
{
    const wxColour grey(128, 128, 128);
    dc.SetBrush(wxBrush(grey, wxBRUSHSTYLE_SOLID));
    dc.SetPen(wxPen(grey, 1, wxPENSTYLE_SOLID));
    const wxSize size = GetClientSize();
    dc.DrawRectangle(0, 0, size.x, size.y);
}

void pmImageViewerWindow::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    wxRect rect;
    bool havePicture = GetPictureRect(rect);
    EraseBackground(rect, dc);
    DoPrepareDC(dc);
    pmImageNoteDocument* doc = GetImageDocument();
    if (!doc || !havePicture)
        return;
    if (doc->GetIcon().IsOk())
    {
        pmDrawBorder(dc, rect);
        dc.DrawIcon(doc->GetIcon(), rect.x + 1, rect.y + 1);
        return;
    }
    const wxRect inner(rect.x + 1, rect.y + 1, wxMax(0, rect.width - 2), wxMax(0, rect.height - 2));
    const wxBitmap& bitmap = doc->GetBitmap();
    if ((!m_cachedBitmap.IsOk() || m_cachedBitmap.GetSize() != inner.GetSize()) &&
        inner.width > 0 && inner.height > 0)
    {
        if (bitmap.GetSize() == inner.GetSize())
            m_cachedBitmap = bitmap;
        else
            m_cachedBitmap = wxBitmap(bitmap.ConvertToImage().Scale(inner.width, inner.height,
                                                                    wxIMAGE_QUALITY_NORMAL));
    }
    if (m_cachedBitmap.IsOk())
    {
        pmDrawBorder(dc, rect);
        dc.DrawBitmap(m_cachedBitmap, inner.x, inner.y, true);
    }
}

// The keys act on the view's note: while the view is inactive there is none.
void pmImageViewerWindow::OnChar(wxKeyEvent& event)
{
    if (!m_view || !m_view->IsActive())
        return;
    const int key = event.GetKeyCode();
    if (event.ControlDown() && (key == 'c' || key == 'C' || key == 3))
        m_view->Copy();
    else if ((event.ControlDown() && (key == 'v' || key == 'V' || key == 22)) ||
             (event.ShiftDown() && key == WXK_INSERT))
        m_view->Paste();
}

void pmImageViewerWindow::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    event.Skip();
}

// ---------------------------------------------------------------------------
// pmImageViewContainerWindow

pmImageViewContainerWindow::pmImageViewContainerWindow(wxWindow* parent, wxWindowID id,
                                                       const wxPoint& pos, const wxSize& size,
                                                       long style)
    : pmViewContainerWindow(parent, id, pos, size, style), m_statusBar(nullptr)
{
    m_statusBar = new wxStatusBarGeneric(this, wxID_ANY, wxSTB_DEFAULT_STYLE, wxT("statusBar"));
    m_statusBar->SetFieldsCount(1);
}

void pmImageViewContainerWindow::DoLayout()
{
    pmHeaderWindow* header = GetHeaderWindow();
    int headerHeight = -1;
    if (header && header->IsShown())
    {
        wxClientDC dc(this);
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        headerHeight = 2 * dc.GetTextExtent(header->GetText()).y;
    }
    wxWindow* toolbar = GetView() ? GetView()->GetToolbar() : nullptr;
    const int toolbarHeight = toolbar && toolbar->IsShown() ? toolbar->GetSize().y : -1;
    const int statusHeight = m_statusBar ? m_statusBar->GetSize().y : -1;
    pmImageContainerLayout layout =
        pmComputeImageContainerLayout(GetClientSize(), headerHeight, toolbarHeight, statusHeight);
    if (headerHeight >= 0)
        header->SetSize(layout.header);
    if (toolbarHeight >= 0)
        toolbar->SetSize(layout.toolbar);
    wxWindow* client = GetContainerClientWindow();
    if (client && client->IsShown())
        client->SetSize(layout.client);
    if (m_statusBar)
        m_statusBar->SetSize(layout.status);
}

// ---------------------------------------------------------------------------
// pmImageNoteTarget

bool pmImageNoteTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files)
{
    if (files.empty() || !m_view)
        return true;
    wxWindow* frame = m_view->GetUndockedFrame();
    if (!frame)
    {
        pmProjectManager* manager = pmGetProjectManager();
        frame = manager ? manager->GetMainFrame() : nullptr;
    }
    if (frame)
        frame->Raise();
    m_view->ImportImage(frame, files[0]);
    return true;
}

// ---------------------------------------------------------------------------
// pmImageNoteView

wxBEGIN_EVENT_TABLE(pmImageNoteView, pmView)
    EVT_MENU(wxID_CUT, pmImageNoteView::OnIgnore)
    EVT_MENU(wxID_COPY, pmImageNoteView::OnCopy)
    EVT_MENU(wxID_PASTE, pmImageNoteView::OnPaste)
    EVT_MENU(kExportId, pmImageNoteView::OnExport)
    EVT_MENU(kEditExternallyId, pmImageNoteView::OnEditExternally)
    EVT_MENU(kFullScreenId, pmImageNoteView::OnIgnore)
    EVT_TEXT(kZoomId, pmImageNoteView::OnZoom)
    EVT_COMBOBOX(kZoomId, pmImageNoteView::OnZoom)
    EVT_UPDATE_UI(wxID_CUT, pmImageNoteView::OnUpdateCut)
    EVT_UPDATE_UI(wxID_COPY, pmImageNoteView::OnUpdateCopy)
    EVT_UPDATE_UI(wxID_PASTE, pmImageNoteView::OnUpdatePaste)
    EVT_UPDATE_UI(kExportId, pmImageNoteView::OnUpdateEnabled)
    EVT_UPDATE_UI(kEditExternallyId, pmImageNoteView::OnUpdateEnabled)
    EVT_UPDATE_UI(kFullScreenId, pmImageNoteView::OnUpdateEnabled)
    EVT_UPDATE_UI(kZoomId, pmImageNoteView::OnUpdateEnabled)
wxEND_EVENT_TABLE()

pmImageNoteView::pmImageNoteView() : pmView(wxT("Image")), m_imageWindow(nullptr), m_active(false)
{
}

pmImageNoteDocument* pmImageNoteView::GetImageDocument() const
{
    return pmCheckedCast<pmImageNoteDocument>(GetDocument());
}

int pmImageNoteView::Message(const wxString& text, const wxString& caption, long style,
                             wxWindow* parent)
{
    pmProjectManager* manager = pmGetProjectManager();
    return manager ? manager->MsgBox(text, caption, style, parent, -1, -1)
                   : qsAsk(text, caption, style, parent);
}

bool pmImageNoteView::CreateWindows(pmContainerWindow* container)
{
    pmImageViewContainerWindow* window = new pmImageViewContainerWindow(
        container, wxID_ANY, wxPoint(-10, -10), wxSize(6, 6), wxCLIP_CHILDREN | wxNO_BORDER);
    window->Hide();
    m_window = window;
    window->SetView(this);
    wxBestToolBar* toolbar = new wxBestToolBar(window, kToolbarId, wxDefaultPosition,
                                               wxSize(100, 22), wxAUI_TB_HORZ_LAYOUT);
    m_toolbar = toolbar;
    InitToolBar(toolbar);
    m_imageWindow = new pmImageViewerWindow(window, wxID_ANY, wxDefaultPosition, wxSize(100, 100),
                                            pmGetControlBorderStyle() | wxCLIP_CHILDREN);
    m_imageWindow->SetHelpText(_("Displays an image."));
    m_imageWindow->SetDropTarget(new pmImageNoteTarget(this));
    window->SetContainerClientWindow(m_imageWindow);
    return true;
}

void pmImageNoteView::InitToolBar(wxBestToolBar* toolbar)
{
    if (!toolbar)
        return;
    toolbar->AddTool(kImportId, wxEmptyString, wxBitmap(imgopen_xpm), wxNullBitmap, wxITEM_NORMAL,
                     _("Import an image into this document."), wxEmptyString);
    toolbar->AddTool(kExportId, wxEmptyString, wxBitmap(imgsave_xpm), wxNullBitmap, wxITEM_NORMAL,
                     _("Save the image to a new location."), wxEmptyString);
    toolbar->AddSeparator();
    toolbar->AddTool(wxID_COPY, wxEmptyString, wxBitmap(imgcopy_xpm), wxNullBitmap,
                     wxITEM_NORMAL, _("Copy the image to the clipboard."), wxEmptyString);
    toolbar->AddTool(wxID_PASTE, wxEmptyString, wxBitmap(imgpaste_xpm), wxNullBitmap,
                     wxITEM_NORMAL, _("Paste an image from the clipboard."), wxEmptyString);
    toolbar->AddSeparator();
    toolbar->AddTool(kPropertiesId, wxEmptyString, wxBitmap(imgswitch_xpm), wxNullBitmap,
                     wxITEM_NORMAL, _("Show the image properties."), wxEmptyString);
    toolbar->AddSeparator();
    // Built with the others, though no tool shows it.
    wxBitmap editImage(imgeditimage_xpm);
    wxUnusedVar(editImage);
    const wxString choices[] = {_("Fit window"), wxT("10%"), wxT("20%"),  wxT("30%"), wxT("40%"),
                                wxT("50%"),      wxT("60%"), wxT("70%"),  wxT("80%"), wxT("90%"),
                                wxT("100%"),     wxT("150%"), wxT("200%"), wxT("300%")};
    wxComboBox* zoom = new wxComboBox(toolbar, kZoomId, choices[0], wxDefaultPosition,
                                      wxSize(80, -1), WXSIZEOF(choices), choices, wxCB_DROPDOWN);
    zoom->SetSelection(0);
    // The theme's drop-down button takes much of 80 pixels: the box is
    // widened until "100%" shows whole.
    const int width = wxMax(80, zoom->GetSizeFromTextSize(zoom->GetTextExtent(wxT("1000%")).x).x);
    zoom->SetSize(wxSize(width, -1));
    zoom->SetMinSize(wxSize(width, -1));
    toolbar->AddControl(zoom);
    toolbar->Realize();
}

wxComboBox* pmImageNoteView::GetZoomCtrl() const
{
    wxBestToolBar* toolbar = pmCheckedCast<wxBestToolBar>(m_toolbar);
    return toolbar ? pmCheckedCast<wxComboBox>(toolbar->FindControl(kZoomId)) : nullptr;
}

bool pmImageNoteView::DestroyWindows(pmContainerWindow*)
{
    if (m_window)
        m_window->Destroy();
    m_window = nullptr;
    m_toolbar = nullptr;
    m_imageWindow = nullptr;
    m_active = false;
    return true;
}

bool pmImageNoteView::Activate()
{
    pmImageNoteDocument* doc = GetImageDocument();
    pmImageViewContainerWindow* window = pmCheckedCast<pmImageViewContainerWindow>(m_window);
    if (!doc || !window || !m_imageWindow)
        return false;
    window->ShowHeader(doc->GetEffectiveName());
    m_imageWindow->SetView(this);
    // A picture whose last save failed stays in memory, modified: reading
    // the file again would drop it.
    if (!doc->IsModified() || !doc->GetBitmap().IsOk())
    {
        doc->Load();
        doc->SetModified(false);
    }
    m_active = true;
    m_imageWindow->ClearImageCache();
    m_imageWindow->UpdateScrollbarSizes();
    TransferDataToView(doc);
    window->Show();
    window->DoLayout();
    m_imageWindow->SetFocus();
    m_imageWindow->Refresh();
    return true;
}

bool pmImageNoteView::Deactivate(bool hide)
{
    pmImageNoteDocument* doc = GetImageDocument();
    m_active = false;
    if (m_imageWindow)
    {
        m_imageWindow->ClearImageCache();
        m_imageWindow->SetView(nullptr);
    }
    if (doc)
    {
        if (doc->IsModified() && doc->Save())
            doc->SetModified(false);
        // An unsaved picture stays in memory; a saved one is read again
        // when the note is next shown.
        if (!doc->IsModified())
        {
            doc->SetLoaded(false);
            doc->SetBitmap(wxNullBitmap);
        }
    }
    if (hide && m_window)
        m_window->Hide();
    return true;
}

bool pmImageNoteView::TransferDataToView(pmDocument* document)
{
    pmImageNoteDocument* doc = pmCheckedCast<pmImageNoteDocument>(document);
    if (!doc)
        return false;
    pmImageViewContainerWindow* window = pmCheckedCast<pmImageViewContainerWindow>(m_window);
    if (window && window->GetStatusWindow())
    {
        wxString text;
        if (doc->GetIcon().IsOk())
            text = wxString::Format(wxT("%s %dx%d"), doc->GetFilename(), doc->GetIcon().GetWidth(),
                                    doc->GetIcon().GetHeight());
        else if (doc->GetBitmap().IsOk())
            text = wxString::Format(wxT("%s %dx%d"), doc->GetFilename(),
                                    doc->GetBitmap().GetWidth(), doc->GetBitmap().GetHeight());
        else
            text = doc->GetFilename();
        window->GetStatusWindow()->SetStatusText(text);
    }
    if (wxComboBox* zoom = GetZoomCtrl())
    {
        const wxString text = pmZoomText(doc->GetZoomLevel());
        zoom->ChangeValue(text);
        for (unsigned i = 0; i < zoom->GetCount(); i++)
        {
            if (zoom->GetString(i).IsSameAs(text, false))
            {
                zoom->SetSelection(int(i));
                break;
            }
        }
    }
    if (m_imageWindow && m_active)
    {
        m_imageWindow->UpdateScrollbarSizes();
        m_imageWindow->Refresh();
    }
    return true;
}

bool pmImageNoteView::SetFocus()
{
    if (m_imageWindow)
        m_imageWindow->SetFocus();
    return true;
}

void pmImageNoteView::Redraw()
{
    if (!m_imageWindow)
        return;
    m_imageWindow->UpdateScrollbarSizes();
    m_imageWindow->Refresh();
}

void pmImageNoteView::OnZoom(wxCommandEvent& event)
{
    pmImageNoteDocument* doc = GetImageDocument();
    if (!doc || !m_toolbar || !m_imageWindow)
        return;
    long zoom = 0;
    if (!pmParseZoomText(event.GetString(), zoom))
        return;
    if (zoom != doc->GetZoomLevel())
    {
        doc->SetZoomLevel(zoom);
        Redraw();
    }
}

void pmImageNoteView::OnScaleToFit(wxCommandEvent&)
{
    if (pmImageNoteDocument* doc = GetImageDocument())
    {
        doc->SetScaleToFit(!doc->GetScaleToFit());
        Redraw();
    }
}

void pmImageNoteView::OnUpdateScaleToFit(wxUpdateUIEvent& event)
{
    pmImageNoteDocument* doc = GetImageDocument();
    event.Check(doc && doc->GetScaleToFit());
}

void pmImageNoteView::OnUpdateCopy(wxUpdateUIEvent& event)
{
    pmImageNoteDocument* doc = GetImageDocument();
    event.Enable(doc && doc->GetBitmap().IsOk());
}

void pmImageNoteView::OnUpdatePaste(wxUpdateUIEvent& event)
{
    bool enable = false;
    if (wxTheClipboard && !wxTheClipboard->IsOpened() && wxTheClipboard->Open())
    {
        enable = wxTheClipboard->IsSupported(wxDF_BITMAP);
        wxTheClipboard->Close();
    }
    event.Enable(enable);
}

bool pmImageNoteView::Copy()
{
    pmImageNoteDocument* doc = GetImageDocument();
    return doc && doc->ClipboardCopy();
}

bool pmImageNoteView::Paste()
{
    pmImageNoteDocument* doc = GetImageDocument();
    return doc && doc->ClipboardPaste();
}

void pmImageNoteView::OnExport(wxCommandEvent&)
{
    Export(m_window);
}

void pmImageNoteView::OnEditExternally(wxCommandEvent&)
{
    EditExternally(m_window);
}

bool pmImageNoteView::Import(wxWindow* parent)
{
    pmImageNoteDocument* doc = GetImageDocument();
    if (!doc)
        return false;
    wxString folder;
    if (doc->GetProject())
        folder = wxPathOnly(doc->GetProject()->GetFilename());
    const wxString wildcard = wxString(kImportWildcard) + wxT("|ICO files (*.ico)|*.ico") +
                              wxT("|All files (*.*)|*.*");
    wxString path = qsAskFileName(_("Import image file"),
                                  folder.empty() ? wxString() : folder + wxFILE_SEP_PATH,
                                  wildcard, false, parent);
    if (path.empty() || !wxFileExists(path))
        return false;
    return ImportImage(parent, path);
}

bool pmImageNoteView::ImportImage(wxWindow* parent, const wxString& path)
{
    pmImageNoteDocument* doc = GetImageDocument();
    pmProject* project = doc ? doc->GetProject() : nullptr;
    if (!doc || !project)
        return false;
    if (doc->DetermineImageType(path) == -1)
    {
        Message(_("Sorry, cannot open this type of image file."), _("Image Import"),
                wxOK | wxICON_EXCLAMATION, parent);
        return false;
    }
    int answer = Message(wxString::Format(_("Importing %s.\nTake a copy of this image (Yes), or "
                                            "link to it (No)?\nIf you link, the original file "
                                            "will be preserved\neven if you delete this document."),
                                          path),
                         _("Image Import"), wxYES_NO | wxCANCEL | wxICON_QUESTION, parent);
    if (answer == wxCANCEL)
        return false;
    const bool copy = answer == wxYES;

    // The old file is given up only once the new picture is in place.
    wxString oldPath;
    const wxString present = doc->GetFullPath();
    if (!present.empty() && wxFileExists(present) && doc->GetOwnsFile() && doc->HasFileInProject())
    {
        if (Message(wxString::Format(_("Remove existing file for this document, %s?"),
                                     doc->GetFilename()),
                    _("Image Import"), wxYES_NO | wxCANCEL | wxICON_QUESTION, parent) != wxYES)
            return false;
        oldPath = present;
    }

    wxString filename;
    const wxString projectFolder = project->GetProjectFolder();
    if (copy)
    {
        wxFileName source(path);
        wxString target = projectFolder + wxFILE_SEP_PATH + source.GetFullName();
        if (wxFileExists(target))
        {
            filename = project->GenerateDocumentFilename(wxT("image"), source.GetExt());
            target = projectFolder + wxFILE_SEP_PATH + filename;
        }
        else
            filename = source.GetFullName();
        bool ok = project->CheckWritePath(target, doc);
        if (ok)
        {
            wxLogNull quiet;
            ok = pmCopyFileIntoPlace(path, target);
        }
        if (!ok)
        {
            Message(_("Sorry, could not copy this image file to the project folder."),
                    _("Image Import"), wxOK | wxICON_EXCLAMATION, parent);
            return false;
        }
        // Made since the last save: giving up the changes takes it away.
        project->AppendToAddList(target);
        doc->SetOwnsFile(true);
    }
    else
    {
        wxFileName source(path);
        source.MakeAbsolute();
        wxFileName relative(source);
        if (relative.MakeRelativeTo(projectFolder))
            filename = relative.GetFullPath(wxPATH_UNIX);
        else
            filename = source.GetFullPath();
        doc->SetOwnsFile(false);
    }
    if (!oldPath.empty() && oldPath != project->GetFullPath(filename))
    {
        // The saved project keeps its file until it is saved again.
        project->ForgetStoredContent(doc->GetFilename());
        project->AppendToDeleteList(oldPath);
        const wxString oldPreview = doc->GetPreviewFilename();
        if (!oldPreview.empty() && wxFileExists(oldPreview))
            project->AppendToDeleteList(oldPreview);
    }

    doc->SetFilename(filename);
    project->SetModified(true);
    project->RemoveFromDeleteList(doc->GetFullPath());
    doc->SetBitmap(wxNullBitmap);
    doc->Load();
    if (doc->GetUseFileNameAsTitle() || doc->GetName() == _("Untitled"))
    {
        doc->SetName(wxFileNameFromPath(filename), true);
        RefreshTitle();
        RefreshHeader();
    }
    TransferDataToView(doc);
    Redraw();
    return true;
}

bool pmImageNoteView::Export(wxWindow* parent)
{
    pmImageNoteDocument* doc = GetImageDocument();
    if (!doc)
        return false;
    const wxString wildcard = wxString(kImportWildcard) + wxT("|All files (*.*)|*.*");
    wxString target = qsAskFileName(_("Export image file"), wxFileNameFromPath(doc->GetFilename()),
                                    wildcard, true, parent);
    if (target.empty())
        return true;
    const int type = doc->DetermineImageType(target);
    if (type == -1)
    {
        Message(_("Sorry, cannot save this type of image file."), _("Image Export"),
                wxOK | wxICON_EXCLAMATION, parent);
        return false;
    }
    qsBusyCursor busy;
    if (doc->IsModified())
        doc->Save();
    // The picture as the project has it, changes not saved yet included.
    const wxString source = doc->GetFullPath();
    std::string bytes;
    const bool read = !source.empty() && doc->ReadContent(bytes) == pmCONTENT_READ;
    wxLogNull quiet;
    if (doc->DetermineImageType(source) == type && read)
    {
        if (pmWriteFileThroughTemp(target, bytes.data(), bytes.size(), false) != pmWRITE_DONE)
        {
            Message(_("Sorry, could not copy this image file."), _("Image Export"),
                    wxOK | wxICON_EXCLAMATION, parent);
            return false;
        }
        return true;
    }
    wxImage image;
    wxMemoryInputStream memory(bytes.data(), bytes.size());
    if (!read ||
        !image.LoadFile(memory, static_cast<wxBitmapType>(doc->DetermineImageType(source))))
    {
        Message(_("Sorry, could not open this image file."), _("Image Export"),
                wxOK | wxICON_EXCLAMATION, parent);
        return false;
    }
    // A type without an encoder must not leave an empty file behind.
    if ((!wxImage::FindHandler(static_cast<wxBitmapType>(type)) && type != wxBITMAP_TYPE_XPM) ||
        !pmSaveImageSafely(image, target, type))
    {
        Message(_("Sorry, could not save this image file."), _("Image Export"),
                wxOK | wxICON_EXCLAMATION, parent);
        return false;
    }
    return true;
}

bool pmImageNoteView::EditExternally(wxWindow* parent)
{
    pmImageNoteDocument* doc = GetImageDocument();
    if (!doc)
        return false;
    if (doc->IsModified())
        doc->Save();
    const wxString path = doc->GetFullPath();
    if (doc->GetFilename().empty() || path.empty() || !wxFileExists(path))
    {
        Message(_("Sorry, could not edit this image file."), _("Edit Image"),
                wxOK | wxICON_EXCLAMATION, parent);
        return false;
    }
    wxFileName file(path);
    file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE);
    return pmInvokeAppForFile(file.GetFullPath());
}

bool pmImageNoteView::OnChangeTitle(const wxString& title)
{
    pmImageNoteDocument* doc = GetImageDocument();
    if (!doc)
        return false;
    if (title == doc->GetName())
        return true;
    pmProject* project = doc->GetProject();
    const wxString oldPreview = doc->GetPreviewFilename();
    if (doc->GetUseFileNameAsTitle() && project)
    {
        // A typed name never leads out of the project folder.
        if (!pmIsPlainFileName(title))
        {
            Message(_("Sorry, could not rename file."), _("Rename document"),
                    wxOK | wxICON_EXCLAMATION, nullptr);
            return false;
        }
        const wxString oldPath = doc->GetFullPath();
        const wxString newPath = project->GetFullPath(title);
        if (oldPath != newPath && pmDetermineImageType(oldPath) != pmDetermineImageType(newPath))
        {
            Message(_("Please change the image type using the Properties dialog."),
                    _("Image title change"), wxOK | wxICON_EXCLAMATION, nullptr);
            return false;
        }
    }
    // The rename itself (refusing an existing file) and the title.
    if (!pmView::OnChangeTitle(title))
        return false;
    if (!oldPreview.empty() && oldPreview != doc->GetPreviewFilename() && wxFileExists(oldPreview) &&
        (!project || project->CheckWritePath(oldPreview, doc)))
        qsRemoveFile(oldPreview);
    TransferDataToView(doc);
    return true;
}

bool pmImageNoteView::ShowProperties(wxWindow* parent)
{
    pmImageNoteDocument* doc = GetImageDocument();
    if (!doc)
        return false;
    if (!doc->GetBitmap().IsOk() && !doc->GetIcon().IsOk())
    {
        Message(_("The properties can only be shown when a valid image has been imported or "
                  "pasted."),
                _("Image Properties"), wxOK | wxICON_EXCLAMATION, parent);
        return false;
    }
    pmImageData oldData = pmImageData::FromDocument(*doc);
    pmImagePropertiesDialog dialog(oldData, parent, wxID_ANY, _("Image properties"));
    if (dialog.ShowModal() != wxID_OK)
        return false;
    return ApplyImageProperties(oldData, dialog.GetImageData(), parent);
}

bool pmImageNoteView::ApplyImageProperties(const pmImageData& oldData, pmImageData newData,
                                           wxWindow* parent)
{
    pmImageNoteDocument* doc = GetImageDocument();
    pmProject* project = doc ? doc->GetProject() : nullptr;
    if (!doc || !project)
        return false;
    pmImagePropertiesSteps steps;
    steps.confirmOverwrite = [this, parent](const wxString& path) {
        return Message(wxString::Format(_("Overwrite existing file %s?"), path), _("File rename"),
                       wxYES_NO | wxICON_QUESTION, parent) != wxNO;
    };
    steps.renameByTitle = [this](const wxString& title) { return OnChangeTitle(title); };
    const pmImagePropertiesResult result =
        pmApplyImageProperties(*doc, *project, oldData, std::move(newData), steps);

    if (result.resampled)
    {
        if (m_imageWindow)
            m_imageWindow->ClearImageCache();
        Redraw();
    }
    const long info = wxOK | wxICON_INFORMATION;
    switch (result.outcome)
    {
        case pmImagePropertiesOutcome::Applied:
        case pmImagePropertiesOutcome::TitleRenameRefused:
            break;
        case pmImagePropertiesOutcome::NoWriterForType:
        case pmImagePropertiesOutcome::ConvertFailed:
            Message(_("Sorry, could not save the file to this format."), _("Image Properties"), info,
                    parent);
            break;
        case pmImagePropertiesOutcome::UnknownType:
            Message(_("Sorry, could not determine the file type for this filename."),
                    _("Image Properties"), info, parent);
            break;
        case pmImagePropertiesOutcome::BadName:
        case pmImagePropertiesOutcome::RenameFailed:
            Message(_("Sorry, could not rename the file."), _("Image Properties"), info, parent);
            break;
        case pmImagePropertiesOutcome::NameTaken:
            Message(_("Sorry, this filename already exists."), _("Rename document"),
                    wxOK | wxICON_EXCLAMATION, parent);
            break;
    }
    if (!result.Succeeded())
        return false;
    if (result.retitled)
    {
        RefreshHeader();
        RefreshTitle();
    }
    TransferDataToView(doc);
    return true;
}
