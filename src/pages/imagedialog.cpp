/*
 * Turns a picture picked on disk or in a project's documents into the text a page stores, or into
 * a list of files to import. heChooseImage runs the dialog and hands its result to
 * heImageAttributeValue, which may import the file first. Inside the dialog a notebook holds a
 * file browser and a document tree, and AddCandidate reads whichever page is showing, for both Add
 * and the single choice. The dialog's constructor asks heImageStartFolder where to open, and OnOK
 * stores the folder it ends in, both through one static map keyed by project file name. OnOK must
 * run before GetMultipleSelection has anything to give.
 */
#include "pages/imagedialog.h"

#include "framework/pmimageblock.h"
#include "framework/pmlistof.h"
#include "framework/pmprojman.h"
#include "framework/pmroot.h"
#include "help/heproject.h"
#include "pages/pagehost.h"
#include "ui/effects.h"
#include "ui/filebrowser.h"
#include "ui/filebrowserplugin.h"
#include "ui/uiutils.h"
#include "utils/busy.h"
#include "utils/checkedcast.h"
#include "utils/fileutils.h"
#include "utils/prompt.h"
#include "workspace/pmimage.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <map>

namespace
{
// These ids tie the controls made in CreateControls to the event table. ID_LIST is also how
// GetListBox finds the list, which import mode alone creates.
enum
{
    ID_FILE_BROWSER = 10033,
    ID_NOTEBOOK = 10034,
    ID_LIST = 10035,
    ID_ADD = 10036,
    ID_REMOVE = 10037,
    ID_ADD_ALL = 10038,
    ID_REMOVE_ALL = 10039,
    ID_PROMPT = 10040,
    ID_PATH = 10041,
    ID_LIST_LABEL = 5105
};

bool UsingTooltips()
{
    return heGetPageHost().UsingTooltips();
}

// The context help text is set whatever the tooltip setting; tips decides just the hover text.
// Callers read the setting once and pass it in.
void SetHelp(wxWindow* window, const wxString& text, bool tips)
{
    window->SetHelpText(text);
    if (tips)
        window->SetToolTip(text);
}

// Expands "~", takes out "." and "..", and makes a relative path absolute from the working
// directory. The work is on the text, so the path need not exist: "/p/images/../a.png" becomes
// "/p/a.png".
wxString CanonicalPath(const wxString& path)
{
    wxFileName name(path);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE);
    return name.GetFullPath();
}
}

// ---- path rules ----

bool heIsSamePath(const wxString& a, const wxString& b)
{
    // The strings are compared as given, without CanonicalPath, so "/p/a.png" and "/p/./a.png"
    // count as different.
    return wxFileName::IsCaseSensitive() ? a == b : a.CmpNoCase(b) == 0;
}

bool heIsPathInsideFolder(const wxString& path, const wxString& folder)
{
    // A "~" the writer typed counts as the home folder here.
    if (path.empty() || folder.empty())
        return false;
    // Both sides are made canonical first, so "/p/images/../x.png" is judged as "/p/x.png" and not
    // as something under "/p/images". Empty strings have to be refused before this, because
    // normalizing one would yield the working directory.
    return FileUtilities::IsInsideFolder(CanonicalPath(folder), CanonicalPath(path));
}

namespace
{
// Both paths are made absolute before they are compared, and the result has forward slashes on
// each platform, as page markup needs. "/p/images/sub/x.png" seen from "/p/pages" gives
// "../images/sub/x.png". When no relative form exists, as between two Windows drives, the full
// path comes back.
wxString RelativeTo(const wxString& path, const wxString& folder)
{
    wxFileName name(CanonicalPath(path));
    name.MakeRelativeTo(CanonicalPath(folder));
    return name.GetFullPath(wxPATH_UNIX);
}
}

// The early returns run from cheapest to most intrusive: no file, no project, already inside the
// project, and last the question and the import. An empty result means the caller has nothing to
// insert.
wxString heImageAttributeValue(wxWindow* parent, heProject* project, const wxString& path,
                               const wxString& pageFolder)
{
    if (path.empty() || !wxFileName::FileExists(path))
        return wxEmptyString;
    if (!project)
        return wxFileName(path).GetFullName();
    const wxString projectFolder = project->GetProjectFolder();
    if (projectFolder.empty())
        return wxFileName(path).GetFullName();
    // The base shapes just the relative text; whether an import is needed is always judged by the
    // project folder. With project "/p" and page folder "/p/pages", "/p/images/x.png" needs no
    // import although it lies outside the page's folder, and gives "../images/x.png".
    const wxString base = pageFolder.empty() ? projectFolder : pageFolder;
    if (heIsPathInsideFolder(path, projectFolder))
        return RelativeTo(path, base);

    pmProjectManager* manager = pmGetProjectManager();
    const wxString question = _("Import this image into the project?");
    const long style = wxYES_NO | wxICON_QUESTION;
    const int answer = manager ? manager->MsgBox(question, _("Import Image"), style, parent, -1, -1)
                               : qsAsk(question, _("Import Image"), style, parent);
    // Any answer but Yes, such as closing the box, counts as declining.
    if (answer != wxYES)
        return wxEmptyString;
    wxString stored;
    // An import that reports success without giving a stored path is treated as failed, since
    // there would be nothing to refer to.
    if (!project->ImportImage(path, &stored) || stored.empty())
        return wxEmptyString;
    // The page has to refer to the stored copy, whose name may differ from that of the picture
    // picked.
    return RelativeTo(stored, base);
}

namespace
{
// The folder last chosen in the image dialog, by project file.
std::map<wxString, wxString>& ChosenFolders()
{
    // A function-local static is built at first use, so callers don't depend on the initialization
    // order of globals. Its contents are lost when the program ends.
    static std::map<wxString, wxString> folders;
    return folders;
}

// Without a project the key is the empty string, so choices made with no project open are
// remembered too, under one shared entry.
wxString ProjectKey(pmProject* project)
{
    return project ? project->GetFilename() : wxString();
}
} // namespace

wxString heImageStartFolder(pmProject* project, const wxString& lastChosen)
{
    const wxString folder = project ? project->GetProjectFolder() : wxString();
    // A remembered folder that has since been deleted is passed over but not erased, so it counts
    // again if it reappears.
    const auto found = ChosenFolders().find(ProjectKey(project));
    if (found != ChosenFolders().end() && wxFileName::DirExists(found->second))
        return found->second;
    // The inside test applies just when the project has a folder. For project folder "/p",
    // "/p/images" is accepted and "/q/images" is not; with no project folder either will do if it
    // exists.
    if (!lastChosen.empty() && wxFileName::DirExists(lastChosen) &&
        (folder.empty() || heIsPathInsideFolder(lastChosen, folder)))
        return lastChosen;
    if (!folder.empty() && wxFileName::DirExists(folder))
        return folder;
    // Also reached when the project has a folder that no longer exists on disk.
    return wxGetHomeDir();
}

void heRememberImageFolder(pmProject* project, const wxString& folder)
{
    // An empty folder leaves the earlier entry alone, so closing the dialog with no valid folder
    // doesn't wipe the memory.
    if (!folder.empty())
        ChosenFolders()[ProjectKey(project)] = folder;
}

// The empty initial folder makes the dialog use heImageStartFolder, and the false makes it open on
// the Resources page.
wxString heChooseImage(wxWindow* parent, heProject* project, const wxString& pageFolder)
{
    heImportImageDialog dialog(wxEmptyString, project, heIMAGE_BROWSER_CHOOSE, false,
                               _("Please choose an image to embed."), parent, _("Image Chooser"));
    if (dialog.ShowModal() != wxID_OK)
        return wxEmptyString;
    // GetSelection reads the live controls, so it has to be called while the dialog object still
    // exists. An OK with nothing picked gives an empty path, which heImageAttributeValue returns
    // as empty.
    return heImageAttributeValue(parent, project, dialog.GetSelection(), pageFolder);
}

// ---- preview ----

wxIMPLEMENT_DYNAMIC_CLASS(heImagePreviewWindow, wxWindow);

wxBEGIN_EVENT_TABLE(heImagePreviewWindow, wxWindow)
    EVT_PAINT(heImagePreviewWindow::OnPaint)
wxEND_EVENT_TABLE()

heImagePreviewWindow::heImagePreviewWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                           const wxSize& size, long style)
{
    Create(parent, id, pos, size, style, wxT("panel"));
}

// The type is checked before the old bitmap is dropped, which is why an unknown type leaves the
// preview alone while a failed decode empties it. OnSelect relies on the false result to clear the
// window in either case.
bool heImagePreviewWindow::LoadFile(const wxString& path)
{
    qsBusyCursor busy;
    const int type = pmDetermineImageType(path);
    if (type == -1)
        return false;
    m_bitmap = wxBitmap();
    wxImage image;
    {
        // Keeps wxWidgets from showing its own error messages for a broken picture. The braces end
        // the silence as soon as the load is done.
        wxLogNull quiet;
        if (!image.LoadFile(path, wxBitmapType(type)) || !image.IsOk())
        {
            Refresh();
            return false;
        }
    }
    // The two pixels taken off each side leave room for the edge RenderPreview draws around the
    // bitmap. Scaling is done once, for the client size at this moment; painting uses m_bitmap as
    // it is, so a later resize moves the picture without rescaling it.
    const wxRect area = wxRect(GetClientSize()).Deflate(2);
    const wxSize fitted = wxPreviewScaledSize(image.GetSize(), area.GetSize());
    if (fitted != image.GetSize())
        image.Rescale(fitted.x, fitted.y, wxIMAGE_QUALITY_NORMAL);
    m_bitmap = wxBitmap(image);
    Refresh();
    return true;
}

void heImagePreviewWindow::ClearImage()
{
    // Skips the repaint when no picture is showing.
    if (!m_bitmap.IsOk())
        return;
    m_bitmap = wxBitmap();
    Refresh();
}

void heImagePreviewWindow::OnPaint(wxPaintEvent&)
{
    // The paint DC has to be created even when there is nothing to draw: on Windows it validates
    // the damaged area, and without it paint events would keep coming.
    wxPaintDC dc(this);
    RenderPreview(dc, m_bitmap);
}

// Draws into the DC it is given but centres by this window's client size. With no valid bitmap it
// returns before touching the DC.
void heImagePreviewWindow::RenderPreview(wxDC& dc, const wxBitmap& bitmap)
{
    if (!bitmap.IsOk())
        return;
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetLogicalFunction(wxCOPY);
    dc.SetPen(wxPen(face));
    dc.SetBrush(wxBrush(face));
    dc.SetBackground(wxBrush(face));
    dc.Clear();
    const wxRect area = wxRect(GetClientSize()).Deflate(2);
    // Half of the spare space goes before the picture. A client area of 200 by 150 deflates to 196
    // by 146 at (2, 2), so a 100 by 80 bitmap lands at x = 2 + 96 / 2 = 50 and y = 2 + 66 / 2 =
    // 35. The max keeps a bitmap larger than the area at its top left corner instead of at a
    // negative offset.
    const int x = area.x + std::max(area.width - bitmap.GetWidth(), 0) / 2;
    const int y = area.y + std::max(area.height - bitmap.GetHeight(), 0) / 2;
    dc.DrawBitmap(bitmap, x, y, false);
    // The frame lies two pixels outside the bitmap on each side; for the 100 by 80 bitmap at (50,
    // 35) it is 104 by 84 at (48, 33).
    wxEffects().DrawSunkenEdge(dc, wxRect(x - 2, y - 2, bitmap.GetWidth() + 4, bitmap.GetHeight() + 4), 1);
}

// ---- project image browser ----

wxIMPLEMENT_DYNAMIC_CLASS(heProjectImageBrowserWindow, wxSplitterWindow);

// The tree is created with wxID_ANY, so its selection events are caught by type as they travel up
// to this window.
wxBEGIN_EVENT_TABLE(heProjectImageBrowserWindow, wxSplitterWindow)
    EVT_TREE_SEL_CHANGED(wxID_ANY, heProjectImageBrowserWindow::OnSelect)
wxEND_EVENT_TABLE()

heProjectImageBrowserWindow::heProjectImageBrowserWindow(pmProject* project, heImageBrowserStyle style,
                                                         wxWindow* parent, wxWindowID id,
                                                         const wxPoint& pos, const wxSize& size,
                                                         long splitterStyle)
    : m_project(project), m_style(style)
{
    // The window must exist before its children, and the tree before it is filled. FillTree also
    // reads m_project and m_style, which the initializer list has set by now.
    Create(parent, id, pos, size, splitterStyle, wxT("splitter"));
    CreateControls();
    FillTree();
}

// Child windows are destroyed later, by the base class, so m_tree can still be used here. It is
// null in an object that was default constructed and never given controls.
heProjectImageBrowserWindow::~heProjectImageBrowserWindow()
{
    // The list belongs to the manager.
    if (m_tree)
        m_tree->SetImageList(nullptr);
}

void heProjectImageBrowserWindow::CreateControls()
{
    const bool tips = UsingTooltips();
    m_tree = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTR_DEFAULT_STYLE,
                            wxDefaultValidator, wxT("treeCtrl"));
    // SetImageList leaves ownership with the manager, where AssignImageList would make the tree
    // delete the list.
    if (pmProjectManager* manager = pmGetProjectManager())
        m_tree->SetImageList(&manager->GetImageList());
    m_preview = new heImagePreviewWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    SetHelp(m_tree, _("Select an image resource, which will be previewed in the right-hand window."), tips);
    SetHelp(m_preview, _("Previews an image resource."), tips);
    SplitVertically(m_tree, m_preview, 200);
}

// Searches depth first and stops at the first match. doc itself counts, so an image note passes
// without having children.
bool heProjectImageBrowserWindow::HasChildOfKind(pmDocument* doc, wxClassInfo* classInfo)
{
    if (!doc)
        return false;
    if (doc->IsKindOf(classInfo))
        return true;
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
        if (HasChildOfKind(child, classInfo))
            return true;
    return false;
}

// Choice mode shows m_project alone, with its root node as the tree's root. Import mode puts the
// other open projects under a "Projects" item and leaves m_project out.
void heProjectImageBrowserWindow::FillTree()
{
    m_tree->DeleteAllItems();
    pmProjectManager* manager = pmGetProjectManager();
    if (m_style == heIMAGE_BROWSER_CHOOSE)
    {
        if (m_project)
            FillTree(wxTreeItemId(), m_project->GetProjectRootNode());
    }
    else
    {
        const int icon = manager ? manager->ItemImageFor(wxT("toplevel")) : -1;
        // The null document marks this item as one that stands for no document; OnSelect then
        // leaves nothing selected and clears the preview.
        const wxTreeItemId root = m_tree->AddRoot(_("Projects"), icon, icon, new heImageSelectorData(nullptr));
        if (manager)
        {
            for (pmProject* project : pmListOf<pmProject>(manager->GetProjects()))
            {
                if (project != m_project)
                    FillTree(root, project->GetProjectRootNode());
            }
        }
    }
    // In choice mode without a project, or with no image note in it, the tree has no root at all,
    // so the item is tested before use.
    const wxTreeItemId root = m_tree->GetRootItem();
    if (root.IsOk() && m_tree->GetChildrenCount(root, true) > 0)
        m_tree->Expand(root);
}

void heProjectImageBrowserWindow::FillTree(const wxTreeItemId& parent, pmDocument* doc)
{
    // Cuts off any branch that holds no image note, so a folder shown in the tree always leads to
    // at least one. This also ends the recursion on a null document.
    if (!doc || !HasChildOfKind(doc, wxCLASSINFO(pmImageNoteDocument)))
        return;
    wxString label = doc->GetName();
    // The project's root node is labelled with the project's name instead of its own.
    if (doc->IsKindOf(wxCLASSINFO(pmProjectRootNode)) && doc->GetProject())
        label = doc->GetProject()->GetProjectName();
    pmProjectManager* manager = pmGetProjectManager();
    const int icon = manager ? manager->ItemImageFor(doc->GetIconName()) : -1;
    // The tree takes ownership of this object and deletes it with the item; the document it points
    // to stays with its project.
    heImageSelectorData* data = new heImageSelectorData(doc);
    // An invalid parent means doc becomes the root of the tree, which is how choice mode starts
    // the recursion.
    const wxTreeItemId item = parent.IsOk() ? m_tree->AppendItem(parent, label, icon, icon, data)
                                            : m_tree->AddRoot(label, icon, icon, data);
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
        FillTree(item, child);
    // Done after the children are added, as an item without children has nothing to expand.
    if (doc->IsFolder() && m_tree->GetChildrenCount(item, false) > 0)
        m_tree->Expand(item);
}

void heProjectImageBrowserWindow::OnSelect(wxTreeEvent& event)
{
    if (!event.GetItem().IsOk())
        return;
    const heImageSelectorData* data = static_cast<const heImageSelectorData*>(m_tree->GetItemData(event.GetItem()));
    // Set for folders as well as image notes, because Add All works on a selected folder. Code
    // that needs a picture goes through SelectedImageNote.
    m_selectedDoc = data ? data->GetDocument() : nullptr;
    if (m_selectedDoc && m_selectedDoc->IsKindOf(wxCLASSINFO(pmImageNoteDocument)))
    {
        const wxString path = m_selectedDoc->GetFullPath();
        if (!path.empty() && wxFileName::FileExists(path) && m_preview->LoadFile(path))
            return;
    }
    // Reached for folders, the "Projects" item, missing files and failed loads. LoadFile keeps the
    // old picture for an unknown type, so without this the preview could show a picture that isn't
    // the selected one.
    m_preview->ClearImage();
}

// ---- dialog ----

wxIMPLEMENT_DYNAMIC_CLASS(heImportImageDialog, wxDialog);

wxBEGIN_EVENT_TABLE(heImportImageDialog, wxDialog)
    EVT_BUTTON(wxID_OK, heImportImageDialog::OnOK)
    EVT_BUTTON(wxID_HELP, heImportImageDialog::OnHelp)
    EVT_BUTTON(ID_ADD, heImportImageDialog::OnAdd)
    EVT_BUTTON(ID_ADD_ALL, heImportImageDialog::OnAddAll)
    EVT_BUTTON(ID_REMOVE, heImportImageDialog::OnRemove)
    EVT_BUTTON(ID_REMOVE_ALL, heImportImageDialog::OnRemoveAll)
    EVT_UPDATE_UI(ID_ADD, heImportImageDialog::OnUpdateAdd)
    EVT_UPDATE_UI(ID_ADD_ALL, heImportImageDialog::OnUpdateAddAll)
    EVT_UPDATE_UI(ID_REMOVE, heImportImageDialog::OnUpdateRemove)
    EVT_UPDATE_UI(ID_REMOVE_ALL, heImportImageDialog::OnUpdateRemoveAll)
    EVT_TEXT_ENTER(ID_PATH, heImportImageDialog::OnPathEntered)
    EVT_COMMAND(ID_FILE_BROWSER, wxEVT_COMMAND_FILE_BROWSER_SELECTION_CHANGED,
                heImportImageDialog::OnBrowserSelection)
wxEND_EVENT_TABLE()

heImportImageDialog::heImportImageDialog(const wxString& initialFolder, pmProject* project,
                                         heImageBrowserStyle style, bool filesPageFirst,
                                         const wxString& prompt, wxWindow* parent, const wxString& title,
                                         const wxPoint& pos, const wxSize& size, long dialogStyle)
    : m_project(project), m_style(style), m_prompt(prompt)
{
    // The extra style is set before Create because the context help button can't be added to an
    // existing window. Blocking events keeps the dialog's command events from reaching the parent
    // window's handlers.
    UIUtilities::SetStandardWindowVariant(this);
    SetExtraStyle(wxWS_EX_CONTEXTHELP | wxWS_EX_BLOCK_EVENTS);
    Create(parent, wxID_ANY, title, pos, size, dialogStyle, wxT("dialog"));
    CreateControls(filesPageFirst);
    // Never the file system's root: the project's pictures are near it.
    m_fileBrowser->SetDirSelection(initialFolder.empty() ? heImageStartFolder(project) : initialFolder);
    // ChangeValue, unlike SetValue, sends no text event. The field shows what the browser reports,
    // which may be written differently from the folder asked for.
    m_path->ChangeValue(m_fileBrowser->GetDirSelection());
    Centre(wxBOTH);
    // The tree is scrolled to what it selects once it has its size.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        // Lets other handlers of the show event run too.
        event.Skip();
        // CallAfter puts the scrolling off until the current event has been handled. The control
        // is looked up again then, as it or its selection may be absent.
        if (event.IsShown())
            CallAfter([this] {
                wxTreeCtrl* tree = m_fileBrowser->GetDirCtrl() ? m_fileBrowser->GetDirCtrl()->GetTreeCtrl() : nullptr;
                if (tree && tree->GetSelection().IsOk())
                    tree->EnsureVisible(tree->GetSelection());
            });
    });
}

// Builds both pages and the path row in either mode; the list and its four buttons are added for
// an import alone. The constructor uses m_fileBrowser and m_path right after this call.
void heImportImageDialog::CreateControls(bool filesPageFirst)
{
    const bool tips = UsingTooltips();
    const bool importing = m_style == heIMAGE_BROWSER_IMPORT;

    // Tall enough in both modes for the whole preview and the file name under it.
    m_notebook = new wxNotebook(this, ID_NOTEBOOK, wxDefaultPosition,
                                importing ? wxSize(500, 300) : wxSize(500, 375), 0, wxT("notebook"));
    m_fileBrowser = new wxFileBrowserWindow(m_notebook, ID_FILE_BROWSER, wxPoint(0, 0), wxSize(500, 300),
                                            wxSP_3DSASH, wxFB_DEFAULT_STYLE, wxT("*.*"), 0, nullptr,
                                            nullptr, wxT("fileBrowserWindow"));
    m_projectBrowser = new heProjectImageBrowserWindow(m_project, m_style, m_notebook, wxID_ANY,
                                                       wxDefaultPosition, wxSize(400, 200),
                                                       wxBORDER_NONE | wxSP_3D | wxSP_NO_XP_THEME);
    // The page order matters: OnFilesPage takes index 0 for Files, and GoToPath selects index 0.
    // The last argument decides which page is in front at the start.
    m_notebook->AddPage(m_fileBrowser, _("Files"), filesPageFirst);
    m_notebook->AddPage(m_projectBrowser, _("Resources"), !filesPageFirst);
    m_fileBrowser->SetSashPosition(250);
    m_fileBrowser->AddBrowserPlugin(new wxFileBrowserPluginImage);

    wxBoxSizer* outer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* inner = new wxBoxSizer(wxVERTICAL);
    outer->Add(inner, 1, wxEXPAND | wxALL, 5);

    wxStaticText* promptText = new wxStaticText(this, ID_PROMPT, wxString(wxT('X'), 59));
    inner->Add(promptText, 0, wxALL, 5);
    // A path typed or pasted takes the browser there (Enter).
    wxBoxSizer* pathRow = new wxBoxSizer(wxHORIZONTAL);
    pathRow->Add(new wxStaticText(this, wxID_STATIC, _("&Path:")), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 5);
    // Without wxTE_PROCESS_ENTER the field would send no enter event, and Enter would go to the
    // default button instead of OnPathEntered.
    m_path = new wxTextCtrl(this, ID_PATH, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    SetHelp(m_path, _("Type the path of a folder or a picture and press Enter to go there."), tips);
    pathRow->Add(m_path, 1, wxALIGN_CENTRE_VERTICAL);
    inner->Add(pathRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    inner->Add(m_notebook, 1, wxEXPAND | wxALL, 5);

    if (importing)
    {
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        inner->Add(row, 0, wxEXPAND);
        wxBoxSizer* group = new wxBoxSizer(wxVERTICAL);
        row->Add(group, 1, wxEXPAND);
        group->Add(new wxStaticText(this, ID_LIST_LABEL, _("&Images to import:")), 0, wxLEFT | wxRIGHT | wxTOP, 5);
        wxListBox* list = new wxListBox(this, ID_LIST, wxDefaultPosition, wxSize(120, 130), 0, nullptr,
                                        wxLB_SINGLE | wxLB_HSCROLL, wxDefaultValidator, wxT("listBox"));
        SetHelp(list, _("Shows all the images you have chosen."), tips);
        group->Add(list, 1, wxEXPAND | wxALL, 5);

        wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
        row->Add(column, 0, wxALIGN_CENTRE_VERTICAL);
        // One row for each list button; the ids must match those in the event table, for both the
        // clicks and the enabling.
        const struct
        {
            int id;
            wxString label, help;
        } buttons[] = {
            {ID_ADD, _("<< &Add"), _("Adds the selected image to the list.")},
            {ID_ADD_ALL, _("<<< Add a&ll"), _("Adds all images in the selected folder to the list.")},
            {ID_REMOVE, _("&Remove >>"), _("Removes the selected image from the list.")},
            {ID_REMOVE_ALL, _("Remo&ve All >>>"), _("Removes all images from the list.")},
        };
        for (const auto& b : buttons)
        {
            wxButton* button = new wxButton(this, b.id, b.label);
            SetHelp(button, b.help, tips);
            column->Add(button, 0, wxEXPAND | wxALL, 5);
        }
    }

    wxBoxSizer* bottom = new wxBoxSizer(wxHORIZONTAL);
    inner->Add(bottom, 0, wxEXPAND);
    wxButton* help = new wxButton(this, wxID_HELP, _("&Help"));
    SetHelp(help, _("Shows online help for this dialog."), tips);
    bottom->Add(help, 0, wxALL, 10);
    bottom->AddStretchSpacer();
    wxButton* cancel = new wxButton(this, wxID_CANCEL, _("&Cancel"));
    SetHelp(cancel, _("Cancels the operation."), tips);
    bottom->Add(cancel, 0, wxALL, 10);
    wxButton* ok = new wxButton(this, wxID_OK, _("&OK"));
    SetHelp(ok, _("Confirms the choices you made in this dialog."), tips);
    bottom->Add(ok, 0, wxALL, 10);
    ok->SetDefault();

    promptText->SetLabel(m_prompt);
    SetAutoLayout(true);
    SetSizer(outer);
    outer->Fit(this);
    // Makes the fitted size the smallest the dialog can be resized to.
    outer->SetSizeHints(this);
}

// No member keeps the list, so it is looked up by id on each call. Callers test for null, which is
// what choice mode relies on.
wxListBox* heImportImageDialog::GetListBox() const
{
    return pmCheckedCast<wxListBox>(FindWindow(ID_LIST));
}

bool heImportImageDialog::OnFilesPage() const
{
    return m_notebook && m_notebook->GetSelection() == 0;
}

wxString heImportImageDialog::GetSelectedImageFilename() const
{
    if (!m_fileBrowser)
        return wxEmptyString;
    const wxString path = m_fileBrowser->GetSelection();
    // A type of -1 means not a known picture, so a text file selected in the browser gives an
    // empty string and leaves Add disabled.
    return !path.empty() && pmDetermineImageType(path) != -1 ? path : wxString();
}

// A selected folder is returned itself, and a selected file gives the folder holding it:
// "/p/a/x.png" gives "/p/a". The directory selection is used just when nothing is selected. The
// result is empty or an existing folder.
wxString heImportImageDialog::GetSelectedImageFolder() const
{
    if (!m_fileBrowser)
        return wxEmptyString;
    const wxString file = m_fileBrowser->GetSelection();
    if (!file.empty())
    {
        if (wxFileName::DirExists(file))
            return file;
        const wxString folder = wxFileName(file).GetPath();
        return wxFileName::DirExists(folder) ? folder : wxString();
    }
    const wxString folder = m_fileBrowser->GetDirSelection();
    return folder.empty() || wxFileName::DirExists(folder) ? folder : wxString();
}

void heImportImageDialog::SetFolder(const wxString& folder)
{
    if (m_fileBrowser)
        m_fileBrowser->SetDirSelection(folder);
}

wxString heImportImageDialog::GetSelection() const
{
    // Import mode always gets an empty string here; its result comes from GetMultipleSelection.
    return m_style == heIMAGE_BROWSER_CHOOSE ? AddCandidate() : wxString();
}

pmDocument* heImportImageDialog::SelectedImageNote() const
{
    pmDocument* doc = m_projectBrowser ? m_projectBrowser->GetSelection() : nullptr;
    return doc && doc->IsKindOf(wxCLASSINFO(pmImageNoteDocument)) ? doc : nullptr;
}

// Shared by OnAdd and GetSelection, so both modes agree on what counts as picked. On the Resources
// page the note's path is returned without a check that the file exists; heImageAttributeValue
// makes that check for a choice.
wxString heImportImageDialog::AddCandidate() const
{
    if (OnFilesPage())
        return GetSelectedImageFilename();
    pmDocument* note = SelectedImageNote();
    return note ? note->GetFullPath() : wxString();
}

void heImportImageDialog::AddToList(const wxString& path)
{
    wxListBox* list = GetListBox();
    if (!list || path.empty())
        return;
    // Compares by heIsSamePath, so where letter case doesn't matter "/p/A.png" is not added after
    // "/p/a.png". Repeated adds therefore change nothing.
    for (unsigned i = 0; i < list->GetCount(); i++)
        if (heIsSamePath(list->GetString(i), path))
            return;
    list->Append(path);
}

bool heImportImageDialog::GoToPath(const wxString& typed)
{
    wxString text = typed;
    text.Trim(true).Trim(false);
    if (text.empty() || !m_fileBrowser)
        return false;
    // Mid(1) drops the "~" and keeps the slash: with home "/home/w", "~/pics" becomes
    // "/home/w/pics". A form like "~name" is not touched here.
    if (text == wxT("~") || text.StartsWith(wxT("~/")))
        text = wxGetHomeDir() + text.Mid(1);
    wxFileName name(text);
    // With "/p/a" shown, "../x.png" leads to "/p/x.png". When no folder is shown, the empty base
    // makes the working directory the starting point.
    if (name.IsRelative())
        name.MakeAbsolute(GetSelectedImageFolder());
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    const wxString path = name.GetFullPath();
    // Tested before any control is changed, so a wrong path leaves the page, the browser and the
    // typed text as they were.
    if (!wxFileName::Exists(path))
        return false;
    // The Files page is brought to the front so that AddCandidate reads the browser that is about
    // to be moved.
    m_notebook->SetSelection(0);
    m_fileBrowser->SetSelection(path);
    m_path->ChangeValue(path);
    return true;
}

void heImportImageDialog::OnPathEntered(wxCommandEvent&)
{
    if (!GoToPath(m_path->GetValue()))
        wxBell();
}

void heImportImageDialog::OnBrowserSelection(wxCommandEvent& event)
{
    // An empty string from the browser doesn't wipe what is in the field.
    if (m_path && !event.GetString().empty())
        m_path->ChangeValue(event.GetString());
    event.Skip();
}

void heImportImageDialog::OnOK(wxCommandEvent& event)
{
    // A path typed but not yet gone to is what the writer chose.
    if (m_path && OnFilesPage())
    {
        const wxString typed = m_path->GetValue();
        // Text that matches what the browser already has selected needs no navigation. Anything
        // else is gone to before the lines below read the browser.
        if (!typed.empty() && typed != m_fileBrowser->GetSelection() && typed != m_fileBrowser->GetDirSelection())
            GoToPath(typed);
    }
    // Comes after GoToPath, so the folder remembered is the one just typed.
    heRememberImageFolder(m_project, GetSelectedImageFolder());
    // Copies the list's strings into m_chosen, which GetMultipleSelection returns without needing
    // the list box. In choice mode there is no list and m_chosen stays empty.
    if (wxListBox* list = GetListBox())
        for (unsigned i = 0; i < list->GetCount(); i++)
            m_chosen.Add(list->GetString(i));
    // Passes the click on to wxDialog, which validates and closes the dialog; without it OK would
    // leave the dialog open.
    event.Skip();
}

void heImportImageDialog::OnHelp(wxCommandEvent&)
{
    heGetPageHost().ShowHelp(_("Image selector dialog"), this);
}

void heImportImageDialog::OnAdd(wxCommandEvent&)
{
    AddToList(AddCandidate());
}

// Takes what lies directly in the selected folder, on disk or in the project, and doesn't go down
// into subfolders. AddToList drops empty paths and duplicates, so pressing the button twice is
// harmless.
void heImportImageDialog::OnAddAll(wxCommandEvent&)
{
    if (OnFilesPage())
    {
        const wxString folder = GetSelectedImageFolder();
        if (folder.empty())
            return;
        // A folder that can't be read adds nothing and shows no system error message.
        wxLogNull quiet;
        wxDir dir(folder);
        if (!dir.IsOpened())
            return;
        wxString name;
        // wxDIR_FILES alone leaves out subfolders and hidden files.
        for (bool more = dir.GetFirst(&name, wxT("*.*"), wxDIR_FILES); more; more = dir.GetNext(&name))
        {
            const wxString path = folder + wxT("/") + name;
            if (pmDetermineImageType(path) != -1)
                AddToList(path);
        }
        return;
    }
    pmDocument* doc = m_projectBrowser ? m_projectBrowser->GetSelection() : nullptr;
    if (!doc || !doc->IsFolder())
        return;
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
    {
        if (child->IsKindOf(wxCLASSINFO(pmImageNoteDocument)))
            AddToList(child->GetFullPath());
    }
}

void heImportImageDialog::OnRemove(wxCommandEvent&)
{
    wxListBox* list = GetListBox();
    // The index is tested first because wxNOT_FOUND is negative and would turn into a huge
    // position when made unsigned.
    if (list && list->GetSelection() != wxNOT_FOUND)
        list->Delete(unsigned(list->GetSelection()));
}

void heImportImageDialog::OnRemoveAll(wxCommandEvent&)
{
    if (wxListBox* list = GetListBox())
        list->Clear();
}

// Uses the same sources as AddCandidate, so the button is enabled when a known picture type or an
// image note is selected.
void heImportImageDialog::OnUpdateAdd(wxUpdateUIEvent& event)
{
    if (OnFilesPage())
    {
        event.Enable(!GetSelectedImageFilename().empty());
        return;
    }
    event.Enable(SelectedImageNote() != nullptr);
}

// Asks for a folder and doesn't look inside it, so the button can be enabled for a folder without
// pictures, where OnAddAll then adds nothing.
void heImportImageDialog::OnUpdateAddAll(wxUpdateUIEvent& event)
{
    if (OnFilesPage())
    {
        event.Enable(!GetSelectedImageFolder().empty());
        return;
    }
    pmDocument* doc = m_projectBrowser ? m_projectBrowser->GetSelection() : nullptr;
    event.Enable(doc && doc->IsFolder());
}

void heImportImageDialog::OnUpdateRemove(wxUpdateUIEvent& event)
{
    wxListBox* list = GetListBox();
    // Enabled just when OnRemove would find a selected row to delete.
    event.Enable(list && list->GetSelection() != wxNOT_FOUND);
}

void heImportImageDialog::OnUpdateRemoveAll(wxUpdateUIEvent& event)
{
    wxListBox* list = GetListBox();
    event.Enable(list && list->GetCount() > 0);
}
