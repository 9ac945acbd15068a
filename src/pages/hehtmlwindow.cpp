/*
 * Shows HTML in a wxHtmlWindow and turns link clicks into navigation inside the project. A clicked
 * href is reduced to a project-relative page name, looked up through the container's view,
 * document and project, and the document found is shown by the project manager. Until a container
 * is set, links to other pages do nothing, while links within the page still work. Text size comes
 * from a fixed table.
 */
#include "pages/hehtmlwindow.h"

#include "utils/checkedcast.h"
#include "framework/pmprojman.h"
#include "help/heproject.h"
#include "help/heutils.h"
#include "help/texteditor.h"
#include "pages/pagehost.h"
#include "ui/uiutils.h"
#include "workspace/pmcontain.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/tokenzr.h>
#include <wx/uri.h>

namespace
{
const int kPreviewSizes[5][7] = {
    {6, 7, 9, 12, 14, 16, 19},
    {8, 9, 12, 14, 16, 19, 22},
    {9, 12, 14, 18, 24, 30, 36},
    {14, 16, 18, 24, 32, 38, 45},
    {16, 20, 24, 32, 38, 45, 50},
};
} // namespace

const int* heGetPreviewFontSizes(int size)
{
    // Clamps to the table's rows, so -3 gives row 0 and 9 gives row 4. The result points into
    // static storage and must not be freed.
    return kPreviewSizes[size < 0 ? 0 : size > 4 ? 4 : size];
}

bool heResolvePreviewLink(const wxString& href, wxString& page, wxString& anchor)
{
    // The anchor is split off before decoding, so an escaped "%23" stays part of the page name. It
    // is filled in even when the function returns false.
    const wxString target = href.BeforeFirst(wxT('#'), &anchor);
    page.clear();
    if (target.empty() || UIUtilities::HasURLScheme(target) || target.StartsWith(wxT("/")))
        return false;
    const wxString decoded = wxURI::Unescape(target);
    wxArrayString steps;
    wxStringTokenizer tokens(decoded, wxT("/"), wxTOKEN_RET_EMPTY_ALL);
    while (tokens.HasMoreTokens())
    {
        const wxString step = tokens.GetNextToken();
        if (step.empty() || step == wxT("."))
            continue;
        if (step == wxT(".."))
        {
            if (steps.empty())
                return false;
            // A ".." drops the step before it: "a/b/../c.htm#top" gives page "a/c.htm" and anchor
            // "top".
            steps.RemoveAt(steps.GetCount() - 1);
            continue;
        }
        steps.Add(step);
    }
    if (steps.empty())
        return false;
    page = wxJoin(steps, wxT('/'), 0);
    return true;
}

heHtmlWindow::heHtmlWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           long style)
    : wxHtmlWindow(parent, id, pos, size, style, wxT("htmlWindow")), m_container(nullptr)
{
    SetBorders(5);
    SetFontSize(heGetPageHost().GetPreviewSize());
}

void heHtmlWindow::SetFontSize(int size)
{
    SetFonts(wxEmptyString, wxEmptyString, heGetPreviewFontSizes(size));
}

void heHtmlWindow::OnLinkClicked(const wxHtmlLinkInfo& link)
{
    wxString page;
    wxString anchor;
    if (link.GetHref().BeforeFirst(wxT('#')).empty())
    {
        wxHtmlWindow::OnLinkClicked(link);
        return;
    }
    if (!m_container || !heResolvePreviewLink(link.GetHref(), page, anchor))
        return;
    pmView* view = m_container->GetView();
    heProject* project =
        view && view->GetDocument() ? pmCheckedCast<heProject>(view->GetDocument()->GetProject())
                                    : nullptr;
    heTextEditorDocument* doc = project ? project->GetDocumentForHtmlFile(page) : nullptr;
    if (!doc)
        return;
    // The document must be shown first, because the anchor is then looked up in the page this
    // window holds.
    pmGetProjectManager()->ShowDocument(doc, true, nullptr);
    if (!anchor.empty())
        wxHtmlWindow::OnLinkClicked(wxHtmlLinkInfo(wxT("#") + anchor, wxEmptyString));
}

bool heHtmlWindow::ScrollToAnchor(const wxString& anchor)
{
    // Keeps wxWidgets from reporting a missing anchor to the user; the return value tells it
    // instead.
    wxLogNull quiet;
    if (!wxHtmlWindow::ScrollToAnchor(anchor))
        return false;
    int x = 0;
    int y = 0;
    GetViewStart(&x, &y);
    // One scroll unit back leaves a little space above the anchor, unless the view is already at
    // the top.
    if (y > 0)
        Scroll(x, y - 1);
    return true;
}

bool heHtmlWindow::ShowOutputFile(const wxString& path, const wxString& encoding)
{
    wxFFile file(path, wxT("rb"));
    wxString text;
    // The file is ours: no guessing of its type from the system's tables.
    if (!file.IsOpened() || !file.ReadAll(&text, wxCSConv(encoding)))
        return false;
    // Must come before SetPage, which resolves relative pictures while parsing. False marks the
    // path as a file, so its folder becomes the base.
    m_FS->ChangePathTo(wxFileSystem::FileNameToURL(wxFileName(path)), false);
    SetPage(text);
    return true;
}

void heHtmlWindow::ShowDisabled()
{
    const wxString colour = heColourToHexString(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    SetPage(wxT("<HTML><HEAD></HEAD><BODY BGCOLOR=\"#") + colour + wxT("\"></BODY></HTML>"));
}
