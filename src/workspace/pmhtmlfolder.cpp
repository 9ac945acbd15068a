/*
 * Builds a page of HTML from a folder's children and shows it in a window that sits on a
 * separately painted background. The view asks the document for the page text, the document may
 * pour it into its template's own HTML, and the HTML window turns a click on a numbered link back
 * into the child at that position. A page goes up in two passes: activation draws the plain list,
 * and the background window's idle handler then has it drawn again with previews. Colour, texture
 * and size limits come from the template, looked up at each use, so callers must cope with its
 * absence.
 */
#include "workspace/pmhtmlfolder.h"

#include "framework/pmproject.h"
#include "framework/pmprojman.h"
#include "framework/pmroot.h"
#include "utils/checkedcast.h"

#include "framework/pmapppath.h"
#include "framework/pmencoding.h"
#include "ui/effects.h"
#include "workspace/pmcontain.h"
#include "workspace/pmheader.h"

#include <wx/dcclient.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/html/htmlcell.h>
#include <wx/settings.h>
#include <wx/txtstrm.h>

wxIMPLEMENT_DYNAMIC_CLASS(pmHTMLFolderDocument, pmFolderDocument);
wxIMPLEMENT_CLASS(pmHTMLFolderTemplate, pmDocumentTemplate);
wxIMPLEMENT_DYNAMIC_CLASS(pmHTMLFolderView, pmView);

// Shared by all folder pages and read while a container window is being built, so a change reaches
// only the windows made afterwards.
long pmHTMLFolderTemplate::sm_htmlBorderStyle = wxBORDER_NONE;

pmHTMLFolderDocument::pmHTMLFolderDocument(const wxString& title) : pmFolderDocument(title)
{
    SetIconName(wxT("folder"));
    SetTypeName(wxT("html-folder-document"));
    SetTransient(true);
}

// A new folder counts as loaded at once. Otherwise the view's Activate would call Load, which
// clears the modified flag set here.
bool pmHTMLFolderDocument::CreateNewDocument()
{
    SetCreationDate(wxDateTime::Now());
    if (GetProject())
        GetProject()->SetModified(true);
    SetModified(true);
    SetLoaded(true);
    CopyOriginalFile();
    return true;
}

// Writes no file itself. The view's TransferDataToDocument marks the document loaded, and both
// flags are then dropped, so the next activation goes through Load again.
bool pmHTMLFolderDocument::Save()
{
    if (GetView())
        GetView()->TransferDataToDocument(this);
    if (IsLoaded())
    {
        SetModified(false);
        SetLoaded(false);
    }
    return true;
}

// There is nothing to read: GetContent generates the page from the child list each time, so
// loading is only a change of flags.
bool pmHTMLFolderDocument::Load()
{
    SetModified(false);
    SetLoaded(true);
    return true;
}

// Returns a new document for the caller to own. The file name is carried over explicitly only
// while a drag is being pasted.
pmDocument* pmHTMLFolderDocument::Clone()
{
    pmHTMLFolderDocument* doc = new pmHTMLFolderDocument(GetName());
    doc->CopyObject(*this);
    pmProjectManager* manager = pmGetProjectManager();
    if (manager && manager->GetPasteInDrag())
        doc->m_filename = m_filename;
    return doc;
}

void pmHTMLFolderDocument::CopyObject(const pmHTMLFolderDocument& other)
{
    pmDocument::CopyObject(other);
    m_cwd = other.m_cwd;
}

// The page is generated from the children's names and holds no text of its own to search, so the
// answer is -1 whatever is asked.
long pmHTMLFolderDocument::SearchContent(const wxString&, long, int)
{
    return -1;
}

// Writes the heading alone. The child list is left out; its "$N" links mean something only to
// pmHTMLFolderHTMLWindow.
bool pmHTMLFolderDocument::GenerateHTMLBody(wxTextOutputStream& stream, bool)
{
    return pmFolderDocument::GenerateHTMLHeading(stream);
}

wxString pmHTMLFolderDocument::GetSmallHTMLIconName() const
{
    return GetHTMLIconName(wxT("ArtFolder"));
}

namespace
{
// Finds the template by the document's run-time class. The result is null without a manager or
// when the class has no template of this type, and callers then fall back to built-in defaults.
pmHTMLFolderTemplate* FindFolderTemplate(const pmDocument* doc)
{
    pmProjectManager* manager = pmGetProjectManager();
    if (!manager)
        return nullptr;
    return pmCheckedCast<pmHTMLFolderTemplate>(manager->FindTemplateByInfo(doc->GetClassInfo()));
}
} // namespace

// Fills in a copy of the template's HTML, or builds a plain page when the template has none. The
// children are put in last, so a child that happens to be named $DOCNAME$ is shown as it is and
// not expanded.
wxString pmHTMLFolderDocument::GetContent(bool full)
{
    pmHTMLFolderTemplate* temp = FindFolderTemplate(this);
    if (temp && !temp->GetHTMLText().empty())
    {
        wxString page = temp->GetHTMLText();
        page.Replace(wxT("$DOCNAME$"), pmEscapeHTMLText(GetEffectiveName()));
        page.Replace(wxT("$CHILDREN$"), GetChildContent(full));
        return page;
    }
    wxString page = wxT("<html>");
    page << wxT("<body bgcolor=\"#FFFFFF\" TEXT=\"#000000\" VLINK=\"#000000\" LINK=\"#000000\" "
                "ALINK=\"#000000\">\n");
    page << GetTitleContent() << wxT("<P>\n") << GetChildContent(full) << wxT("</body></html>");
    return page;
}

wxString pmHTMLFolderDocument::GetTitleContent()
{
    return wxT("<H3>") + pmEscapeHTMLText(GetEffectiveName()) + wxT("</H3>");
}

// Lists all the children, then, for a full page, adds a two-column table of previews. The number
// in a link is the child's position in GetChildren, which is how OnLinkClicked finds it again;
// both loops must therefore count the same list in the same order.
wxString pmHTMLFolderDocument::GetChildContent(bool full)
{
    pmProjectManager* manager = pmGetProjectManager();
    wxString prefix = manager ? manager->GetResourcePrefix() : wxString();
    bool usePreviews = true;
    if (manager)
    {
        // Previews stay on when the setting is missing or is not a bool.
        wxVariant value(true);
        if (manager->GetConfigValue(wxT("General/UseImagePreviews"), value) &&
            value.GetType() == wxT("bool"))
            usePreviews = value.GetBool();
    }

    wxString html;
    bool anyPreview = false;
    int i = 0;
    for (wxList::compatibility_iterator node = GetChildren().GetFirst(); node;
         node = node->GetNext(), i++)
    {
        pmDocument* child = static_cast<pmDocument*>(node->GetData());
        html << wxT("<img src=\"") << prefix << child->GetSmallHTMLIconName()
             << wxT("\"> &nbsp;&nbsp;") << wxT("<a href=\"$") << i << wxT("\">")
             << pmEscapeHTMLText(child->GetEffectiveName()) << wxT("</a><br>\n");
        if (child->ProvidesPreview() && usePreviews)
            anyPreview = true;
    }

    // GetPreviewHTML can be slow, since an image note may load and scale its picture there, so the
    // quick pass stops before this. Testing anyPreview avoids an empty table under the list.
    if (anyPreview && full)
    {
        html << wxT("<p>") << wxT("<center><hr><table border=0 align=center>\n");
        int cells = 0;
        // The variable j counts every child, cells only those with a preview. If children 1 and 3
        // of four have previews, they fill one row and still link to $1 and $3.
        int j = 0;
        for (wxList::compatibility_iterator node = GetChildren().GetFirst(); node;
             node = node->GetNext(), j++)
        {
            pmDocument* child = static_cast<pmDocument*>(node->GetData());
            if (!child->ProvidesPreview())
                continue;
            wxString link = wxString::Format(wxT("$%d"), j);
            if (cells % 2 == 0)
                html << wxT("<tr>\n");
            html << wxT("<td width=200 align=center>\n") << child->GetPreviewHTML(link)
                 << wxT("<p>") << wxT("<a href=\"") << link << wxT("\">")
                 << pmEscapeHTMLText(child->GetEffectiveName()) << wxT("</a>\n")
                 << wxT("</td>\n");
            cells++;
            if (cells % 2 == 0)
                html << wxT("</tr>\n");
        }
        // Closes a half-filled row. With three previews the loop opens rows at counts 0 and 2 but
        // closes only the first, at count 2.
        if (cells % 2 == 1)
            html << wxT("</tr>");
        html << wxT("</table></center>\n");
    }
    return html;
}

// Alignment 2 has its lowest bit clear, which DoLayout reads as centred; an odd value puts the
// page at the top. The maximum size is large enough not to limit an ordinary window.
pmHTMLFolderTemplate::pmHTMLFolderTemplate(wxClassInfo* documentClass, wxClassInfo* viewClass,
                                           const wxString& displayName,
                                           const wxString& typeName,
                                           const wxString& defaultExtension, bool visible)
    : pmDocumentTemplate(documentClass, viewClass, displayName, typeName, defaultExtension,
                         visible),
      m_maxHtmlSize(10000, 10000),
      m_minHtmlBorder(0),
      m_useBackgroundBitmap(false),
      m_verticalAlignment(2)
{
}

wxColour pmHTMLFolderTemplate::GetBackgroundColour() const
{
    // Asked lazily: the system colours need the GUI to be up.
    if (m_backgroundColour.IsOk())
        return m_backgroundColour;
    return wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
}

// ---------------------------------------------------------------------------
// The view

pmHTMLFolderView::pmHTMLFolderView()
    : pmView(wxT("HTML Folder View")), m_htmlContainerWindow(nullptr), m_displayFull(true)
{
}

// The background window is a child of the panel, so destroying the panel later takes it along. Its
// constructor already asks this view for the document to pick a colour, and uses the system colour
// if there is none yet.
bool pmHTMLFolderView::CreateWindows(pmContainerWindow* container)
{
    pmViewContainerWindow* panel = new pmViewContainerWindow(
        container, wxID_ANY, wxPoint(-20, -20), wxSize(10, 10), wxNO_BORDER | wxCLIP_CHILDREN);
    m_window = panel;
    panel->SetView(this);
    m_htmlContainerWindow = new pmHtmlContainerWindow(this, panel, wxID_ANY, wxDefaultPosition,
                                                      wxSize(100, 100), pmGetControlBorderStyle());
    panel->SetContainerClientWindow(m_htmlContainerWindow);
    return true;
}

bool pmHTMLFolderView::Activate()
{
    pmDocument* doc = GetDocument();
    if (!doc)
        return false;
    pmViewContainerWindow* panel = pmCheckedCast<pmViewContainerWindow>(m_window);
    if (m_window)
        m_window->Show();
    if (panel)
    {
        // The root nodes show their name on the page itself.
        if (pmCheckedCast<pmRootDocument>(doc))
            panel->HideHeader();
        else
            panel->ShowHeader(doc->GetEffectiveName());
    }
    if (doc->IsLoaded())
        UpdateDisplay(false);
    else
    {
        // Clearing the modified flag after loading keeps the mere opening of a folder from making
        // Deactivate save it.
        doc->Load();
        UpdateDisplay(false);
        doc->SetModified(false);
    }
    if (m_htmlContainerWindow)
        m_htmlContainerWindow->Show();
    return true;
}

bool pmHTMLFolderView::Deactivate(bool hide)
{
    pmDocument* doc = GetDocument();
    if (doc && doc->IsModified() && doc->IsLoaded())
    {
        doc->Save();
        doc->SetModified(false);
    }
    if (hide && m_window)
        m_window->Hide();
    // A hidden page is not rebuilt at idle time.
    m_displayFull = true;
    return true;
}

bool pmHTMLFolderView::TransferDataToDocument(pmDocument* doc)
{
    if (doc)
        doc->SetLoaded(true);
    return true;
}

// Does nothing, because the page reaches the window through UpdateDisplay.
bool pmHTMLFolderView::TransferDataToView(pmDocument*)
{
    return true;
}

// Both pointers are cleared because the inner window goes with the panel, and the other methods
// test them before use.
bool pmHTMLFolderView::DestroyWindows(pmContainerWindow*)
{
    if (m_window)
        m_window->Destroy();
    m_window = nullptr;
    m_htmlContainerWindow = nullptr;
    return true;
}

bool pmHTMLFolderView::SetFocus()
{
    if (m_htmlContainerWindow && m_htmlContainerWindow->GetHtmlWindow())
        m_htmlContainerWindow->GetHtmlWindow()->SetFocus();
    return true;
}

// The base class goes first, so that the page is rebuilt from the state it leaves behind.
bool pmHTMLFolderView::OnChangeTitle(const wxString& title)
{
    bool ok = pmView::OnChangeTitle(title);
    UpdateDisplay(true);
    return ok;
}

// Picks up the template's colour and repeats the layout; the page text is not generated again.
void pmHTMLFolderView::RefreshAppearance()
{
    if (!m_htmlContainerWindow)
        return;
    m_htmlContainerWindow->RefreshWindow();
    m_htmlContainerWindow->DoLayout();
}

wxWindow* pmHTMLFolderView::GetFocusTextCtrl() const
{
    pmViewContainerWindow* panel = pmCheckedCast<pmViewContainerWindow>(m_window);
    pmHeaderWindow* header = panel ? panel->GetHeaderWindow() : nullptr;
    wxWindow* focus = wxWindow::FindFocus();
    return header && focus && focus == header->GetEditCtrl() ? focus : nullptr;
}

// The flag is recorded before the checks on document type and window. Even if nothing can be
// drawn, a full request is then marked as done and the idle handler does not repeat it for ever.
void pmHTMLFolderView::UpdateDisplay(bool full)
{
    pmHTMLFolderDocument* doc = pmCheckedCast<pmHTMLFolderDocument>(GetDocument());
    if (!GetDocument())
        return;
    m_displayFull = full;
    if (!doc || !m_htmlContainerWindow)
        return;
    // The document's folder comes before the template's. One that no longer exists on disk is
    // passed over, and with neither the page gets no base folder.
    wxString folder;
    pmHTMLFolderTemplate* temp = FindFolderTemplate(doc);
    if (!doc->GetCwd().empty() && wxDirExists(doc->GetCwd()))
        folder = doc->GetCwd();
    else if (temp && !temp->GetCwd().empty() && wxDirExists(temp->GetCwd()))
        folder = temp->GetCwd();
    m_htmlContainerWindow->GetHtmlWindow()->SetPageIn(doc->GetContent(full), folder);
    m_htmlContainerWindow->DoLayout();
}

// ---------------------------------------------------------------------------
// Layout and links

int pmParseChildLink(const wxString& href, int childCount)
{
    // A lone "$" has no number and is refused here.
    if (href.length() < 2 || href[0] != wxT('$'))
        return -1;
    long number = 0;
    for (size_t i = 1; i < href.length(); i++)
    {
        if (href[i] < wxT('0') || href[i] > wxT('9'))
            return -1;
        // Testing after each digit keeps the number below childCount before the next
        // multiplication, so a long run of digits is turned away early. With 12 children "$11"
        // gives 11, "$12" gives -1 and "$007" gives 7.
        number = number * 10 + (href[i] - wxT('0'));
        if (number >= childCount)
            return -1;
    }
    return int(number);
}

// Here border is the total for both sides, already doubled by DoLayout. For a client of 800 by
// 600, no effective maximum, border 20 and content 300, the width is 780 and x is 10; centred, the
// height is 318 and y is 141, otherwise y is 0 and the height 600. A client smaller than the
// border gives a width of 0, not a negative one.
wxRect pmFolderPageRect(const wxSize& client, const wxSize& maxSize, int border, bool centred,
                        int contentHeight)
{
    const int width = wxMax(0, wxMin(maxSize.x, client.x - border));
    const int limit = wxMax(0, wxMin(maxSize.y, client.y - border));
    const int content = wxMin(contentHeight + 18, limit);
    const int x = (client.x - width) / 2;
    if (centred)
        return wxRect(x, (client.y - content) / 2, width, content);
    return wxRect(x, 0, width, client.y);
}

pmHTMLFolderHTMLWindow::pmHTMLFolderHTMLWindow(wxWindow* parent, wxWindowID id,
                                               const wxPoint& pos, const wxSize& size, long style)
    : wxHtmlWindow(parent, id, pos, size, style, wxT("htmlWindow"))
{
    SetBorders(10);
}

void pmHTMLFolderHTMLWindow::SetPageIn(const wxString& page, const wxString& folder)
{
    m_baseFolder = folder;
    // Without a folder of its own the page must not resolve against the
    // previous page's.
    m_FS->ChangePathTo(folder.empty() ? wxString()
                                      : wxFileName::DirName(folder).GetPath(wxPATH_GET_SEPARATOR),
                       true);
    // The path must be set before this call, because images are opened while the page is being
    // parsed.
    SetPage(page);
}

// The project manager is offered the link first and may take it over. What remains is either a
// child link or something to open outside.
void pmHTMLFolderHTMLWindow::OnLinkClicked(const wxHtmlLinkInfo& link)
{
    const wxString href = link.GetHref();
    pmProjectManager* manager = pmGetProjectManager();
    if (href.empty() || (manager && manager->OnLinkClicked(href)))
        return;
    if (href[0] == wxT('$'))
    {
        // An HTML note uses this same window directly inside its panel. The cast then gives null
        // and a "$" link does nothing.
        pmHtmlContainerWindow* container = pmCheckedCast<pmHtmlContainerWindow>(GetParent());
        pmDocument* doc = container && container->GetView() ? container->GetView()->GetDocument()
                                                            : nullptr;
        if (!doc || !manager)
            return;
        const int index = pmParseChildLink(href, int(doc->GetChildren().GetCount()));
        if (index >= 0)
            manager->ShowDocument(static_cast<pmDocument*>(doc->GetChildren().Item(index)->GetData()),
                                  true, nullptr);
        // A child link ends here even when its number is out of range, so it is not mistaken for a
        // file name.
        return;
    }
    // The anchor is cut off before the target is opened; a link that is only an anchor leaves
    // nothing to open.
    wxString target = href.BeforeFirst(wxT('#'));
    if (target.empty())
        return;
    // Anything without "://" is taken as a path. With the base folder /notes, "guide/a.html"
    // becomes /notes/guide/a.html.
    if (!target.Lower().Contains(wxT("://")))
    {
        wxFileName file(target, wxPATH_UNIX);
        if (file.IsRelative() && !m_baseFolder.empty())
            file.MakeAbsolute(m_baseFolder);
        target = file.GetFullPath();
    }
    pmViewHTMLFile(target);
}

// ---------------------------------------------------------------------------
// The page's background window

wxBEGIN_EVENT_TABLE(pmHtmlContainerWindow, wxWindow)
    EVT_PAINT(pmHtmlContainerWindow::OnPaint)
    EVT_ERASE_BACKGROUND(pmHtmlContainerWindow::OnEraseBackground)
    EVT_SIZE(pmHtmlContainerWindow::OnSize)
    EVT_IDLE(pmHtmlContainerWindow::OnIdle)
    EVT_SYS_COLOUR_CHANGED(pmHtmlContainerWindow::OnColourChange)
wxEND_EVENT_TABLE()

pmHtmlContainerWindow::pmHtmlContainerWindow(pmHTMLFolderView* view, wxWindow* parent,
                                             wxWindowID id, const wxPoint& pos,
                                             const wxSize& size, long style)
    : wxWindow(parent, id, pos, size, style, wxT("panel")), m_view(view), m_htmlWindow(nullptr)
{
    SetThemeEnabled(false);
    wxColour colour = GetColour();
    if (!colour.IsOk())
        colour = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    m_htmlWindow = new pmHTMLFolderHTMLWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                              pmHTMLFolderTemplate::GetHtmlBorderStyle());
    SetBackgroundColour(colour);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    pmProjectManager* manager = pmGetProjectManager();
    SetHelpText(wxString::Format(_("Welcome to %s!"),
                                 manager ? manager->GetAppTitle() : wxString()));
}

pmHTMLFolderTemplate* pmHtmlContainerWindow::GetTemplate() const
{
    if (!m_view || !m_view->GetDocument())
        return nullptr;
    return FindFolderTemplate(m_view->GetDocument());
}

wxColour pmHtmlContainerWindow::GetColour() const
{
    pmHTMLFolderTemplate* temp = GetTemplate();
    return temp ? temp->GetBackgroundColour() : wxColour();
}

// The pointer leads into the template's own bitmap: use it at once and do not delete it.
const wxBitmap* pmHtmlContainerWindow::GetBitmapTexture() const
{
    pmHTMLFolderTemplate* temp = GetTemplate();
    if (temp && temp->GetUseBackgroundBitmap() && temp->GetBackgroundBitmap().IsOk())
        return &temp->GetBackgroundBitmap();
    return nullptr;
}

void pmHtmlContainerWindow::RefreshWindow()
{
    wxColour colour = GetColour();
    if (!colour.IsOk())
        colour = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    SetBackgroundColour(colour);
    DoLayout();
    Refresh(true);
}

// Lays the content out at the width the window is about to get, since the height of wrapped text
// depends on it, and then sizes the window to match. The width formula must stay the same as in
// pmFolderPageRect. It has to run after each new page, whose height may differ.
void pmHtmlContainerWindow::DoLayout()
{
    if (!m_htmlWindow)
        return;
    wxSize maxSize(10000, 10000);
    int border = 0;
    bool centred = true;
    if (pmHTMLFolderTemplate* temp = GetTemplate())
    {
        maxSize = temp->GetMaxHtmlSize();
        border = 2 * temp->GetMinHtmlBorderSize();
        centred = (temp->GetVerticalAlignment() & 1) == 0;
    }
    const wxSize client = GetClientSize();
    int contentHeight = 0;
    if (wxHtmlContainerCell* cell = m_htmlWindow->GetInternalRepresentation())
    {
        cell->Layout(wxMax(0, wxMin(maxSize.x, client.x - border)));
        contentHeight = cell->GetHeight();
    }
    m_htmlWindow->SetSize(pmFolderPageRect(client, maxSize, border, centred, contentHeight));
}

void pmHtmlContainerWindow::OnPaint(wxPaintEvent&)
{
    // A paint handler must create its wxPaintDC on every path, so this comes before the early
    // return.
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    if (const wxBitmap* texture = GetBitmapTexture())
    {
        wxEffects().TileBitmap(wxRect(size), dc, *texture);
        return;
    }
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.SetPen(*wxTRANSPARENT_PEN);
    // Drawn one pixel beyond each edge so that no border strip is left unpainted.
    dc.DrawRectangle(-1, -1, size.x + 2, size.y + 2);
}

// Left empty because OnPaint covers the whole client area; erasing first would only flicker.
void pmHtmlContainerWindow::OnEraseBackground(wxEraseEvent&)
{
}

void pmHtmlContainerWindow::OnSize(wxSizeEvent&)
{
    DoLayout();
}

void pmHtmlContainerWindow::OnIdle(wxIdleEvent& event)
{
    // UpdateDisplay sets the flag this tests, so the full page is built once per activation and
    // not at every idle event.
    if (m_view && !m_view->GetDisplayFull())
        m_view->UpdateDisplay(true);
    event.Skip();
}

void pmHtmlContainerWindow::OnColourChange(wxSysColourChangedEvent& event)
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    RefreshWindow();
    // Skipping lets wxWindow's own handler pass the colour change on to the child windows.
    event.Skip();
}
