#ifndef QS_PAGES_IMAGEDIALOG_H
#define QS_PAGES_IMAGEDIALOG_H

// The image dialog: pictures picked from the file system (with previews) or
// from the image notes of open projects, either collected in a list for an
// import or chosen one at a time for a page.

#include <wx/dialog.h>
#include <wx/splitter.h>
#include <wx/treectrl.h>

class heProject;
class pmDocument;
class pmProject;
class wxFileBrowserWindow;
class wxListBox;
class wxTextCtrl;
class wxNotebook;

enum heImageBrowserStyle
{
    heIMAGE_BROWSER_IMPORT = 0,   // collect any number of files in a list
    heIMAGE_BROWSER_CHOOSE = 1    // pick one picture
};

// Whether path lies inside folder: compared as paths, so "/p/images2" is not
// inside "/p/images", and with the file system's letter case rules.
bool heIsPathInsideFolder(const wxString& path, const wxString& folder);
// Whether two paths name the same file under the file system's case rules.
bool heIsSamePath(const wxString& a, const wxString& b);

// What an image attribute gets for the picture at path: for a picture inside
// the project folder its path relative to pageFolder ("images/sub/x.png");
// for one outside, after the writer agrees to import it, the name the import
// stored it under (a numbered copy when the name was taken). Empty when path
// names no file, the writer declines or the import fails. Without a project
// the file name. An empty pageFolder means the project folder.
wxString heImageAttributeValue(wxWindow* parent, heProject* project, const wxString& path,
                               const wxString& pageFolder = wxEmptyString);

// The image picker of the insertion panel: the dialog in choice mode, then
// heImageAttributeValue on the choice. Empty when cancelled.
wxString heChooseImage(wxWindow* parent, heProject* project, const wxString& pageFolder = wxEmptyString);

// Where the image dialog starts for project: the folder last chosen in it
// for that project while the program runs, else lastChosen when it lies in
// the project's folder, else the project's folder; without a project,
// lastChosen or the home folder.
wxString heImageStartFolder(pmProject* project, const wxString& lastChosen = wxEmptyString);
// Remembers folder as the one last chosen in the image dialog for project.
void heRememberImageFolder(pmProject* project, const wxString& folder);

// The picture of an image note, fitted into the window and framed.
class heImagePreviewWindow : public wxWindow
{
    wxDECLARE_DYNAMIC_CLASS(heImagePreviewWindow);

public:
    heImagePreviewWindow() = default;
    heImagePreviewWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                         const wxSize& size = wxDefaultSize, long style = 0);

    // False for an unknown type (the preview stays) or a failed load (none stays).
    bool LoadFile(const wxString& path);
    void ClearImage();
    void RenderPreview(wxDC& dc, const wxBitmap& bitmap);
    const wxBitmap& GetBitmap() const { return m_bitmap; }

    void OnPaint(wxPaintEvent& event);

private:
    wxBitmap m_bitmap;

    wxDECLARE_EVENT_TABLE();
};

class heImageSelectorData : public wxTreeItemData
{
public:
    explicit heImageSelectorData(pmDocument* doc) : m_doc(doc) {}
    pmDocument* GetDocument() const { return m_doc; }

private:
    pmDocument* m_doc;   // not owned; null for the "Projects" root
};

// A tree of the documents that lead to image notes, beside a preview.
class heProjectImageBrowserWindow : public wxSplitterWindow
{
    wxDECLARE_DYNAMIC_CLASS(heProjectImageBrowserWindow);

public:
    heProjectImageBrowserWindow() = default;
    heProjectImageBrowserWindow(pmProject* project, heImageBrowserStyle style, wxWindow* parent,
                                wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                                const wxSize& size = wxDefaultSize, long splitterStyle = wxSP_3D);
    ~heProjectImageBrowserWindow() override;
    heProjectImageBrowserWindow(const heProjectImageBrowserWindow&) = delete;
    heProjectImageBrowserWindow& operator=(const heProjectImageBrowserWindow&) = delete;

    pmDocument* GetSelection() const { return m_selectedDoc; }
    wxTreeCtrl* GetTreeCtrl() const { return m_tree; }
    heImagePreviewWindow* GetPreviewWindow() const { return m_preview; }

    void FillTree();
    void FillTree(const wxTreeItemId& parent, pmDocument* doc);
    // Whether doc or one of its descendants is of that class.
    static bool HasChildOfKind(pmDocument* doc, wxClassInfo* classInfo);

    void OnSelect(wxTreeEvent& event);

private:
    void CreateControls();

    wxTreeCtrl* m_tree = nullptr;
    heImagePreviewWindow* m_preview = nullptr;
    pmDocument* m_selectedDoc = nullptr;
    pmProject* m_project = nullptr;
    heImageBrowserStyle m_style = heIMAGE_BROWSER_IMPORT;

    wxDECLARE_EVENT_TABLE();
};

class heImportImageDialog : public wxDialog
{
    wxDECLARE_DYNAMIC_CLASS(heImportImageDialog);

public:
    heImportImageDialog() = default;
    heImportImageDialog(const wxString& initialFolder, pmProject* project, heImageBrowserStyle style,
                        bool filesPageFirst, const wxString& prompt, wxWindow* parent,
                        const wxString& title, const wxPoint& pos = wxDefaultPosition,
                        const wxSize& size = wxDefaultSize,
                        long dialogStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    void CreateControls(bool filesPageFirst);

    // Choice mode: the chosen picture's full path, or empty.
    wxString GetSelection() const;
    // Import mode, after OK: the listed files, top to bottom.
    wxArrayString GetMultipleSelection() const { return m_chosen; }
    // The browser's file when its extension names a known picture type.
    wxString GetSelectedImageFilename() const;
    // The folder the browser points at, when it exists.
    wxString GetSelectedImageFolder() const;
    void SetFolder(const wxString& folder);
    // Shows the file or folder a typed path names (a leading "~" is the
    // home folder, a relative path is taken from the folder shown); false
    // when there is none.
    bool GoToPath(const wxString& typed);

    wxTextCtrl* GetPathCtrl() const { return m_path; }
    wxNotebook* GetNotebook() const { return m_notebook; }
    wxFileBrowserWindow* GetFileBrowser() const { return m_fileBrowser; }
    heProjectImageBrowserWindow* GetProjectImageBrowser() const { return m_projectBrowser; }
    wxListBox* GetListBox() const;

    void OnOK(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnAdd(wxCommandEvent& event);
    void OnAddAll(wxCommandEvent& event);
    void OnRemove(wxCommandEvent& event);
    void OnRemoveAll(wxCommandEvent& event);
    void OnUpdateAdd(wxUpdateUIEvent& event);
    void OnUpdateAddAll(wxUpdateUIEvent& event);
    void OnUpdateRemove(wxUpdateUIEvent& event);
    void OnUpdateRemoveAll(wxUpdateUIEvent& event);
    void OnPathEntered(wxCommandEvent& event);
    void OnBrowserSelection(wxCommandEvent& event);

private:
    bool OnFilesPage() const;
    pmDocument* SelectedImageNote() const;
    // The picture Add would list (and choice mode chooses), or empty.
    wxString AddCandidate() const;
    // Appends path unless the list holds it.
    void AddToList(const wxString& path);

    wxNotebook* m_notebook = nullptr;
    wxFileBrowserWindow* m_fileBrowser = nullptr;
    heProjectImageBrowserWindow* m_projectBrowser = nullptr;
    wxTextCtrl* m_path = nullptr;
    wxArrayString m_chosen;
    pmProject* m_project = nullptr;
    heImageBrowserStyle m_style = heIMAGE_BROWSER_IMPORT;
    wxString m_prompt;

    wxDECLARE_EVENT_TABLE();
};

#endif
