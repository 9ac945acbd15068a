/*
 * Shows a page's generated HTML in a read-only window under a header with the page's name.
 * CreateWindows builds the panel and the HTML window inside it; each Activate then makes the
 * output file and loads it, so the preview follows the page whenever the view is activated.
 */
#include "app/hepreviewview.h"

#include "app/hehtmlwindow.h"
#include "framework/pmcast.h"
#include "help/heproject.h"
#include "help/texteditor.h"
#include "workspace/pmcontain.h"

#include <wx/filename.h>

wxIMPLEMENT_DYNAMIC_CLASS(hePreviewView, pmView);

hePreviewView::hePreviewView() : pmView(wxT("Page Preview")), m_html(nullptr)
{
}

bool hePreviewView::CreateWindows(pmContainerWindow* container)
{
    pmViewContainerWindow* panel = new pmViewContainerWindow(container, wxID_ANY);
    panel->SetView(this);
    m_html = new heHtmlWindow(panel, wxID_ANY);
    m_html->SetContainerWindow(container);
    panel->SetContainerClientWindow(m_html);
    m_window = panel;
    return true;
}

bool hePreviewView::DestroyWindows(pmContainerWindow*)
{
    // Destroying the panel takes the HTML window inside it along, so both pointers are cleared.
    if (m_window)
        m_window->Destroy();
    m_window = nullptr;
    m_html = nullptr;
    return true;
}

bool hePreviewView::Activate()
{
    if (!m_window)
        return false;
    m_window->Show();
    heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(GetDocument());
    if (!page)
        return true;
    if (pmViewContainerWindow* panel = pmCheckedCast<pmViewContainerWindow>(m_window))
        panel->ShowHeader(page->GetEffectiveName());
    // Has to precede ShowOutputFile, which reads the file made here.
    page->MakeHtmlOutputFile(false);
    const wxString output = page->GetOutputHtmlFilename();
    heProject* project = pmCheckedCast<heProject>(page->GetProject());
    if (!project || !m_html->ShowOutputFile(output, project->GetEffectiveHTMLEncoding()))
        m_html->SetPage(wxEmptyString);
    return true;
}

bool hePreviewView::Deactivate(bool hide)
{
    if (hide && m_window)
        m_window->Hide();
    return true;
}

bool hePreviewView::SetFocus()
{
    if (m_html)
        m_html->SetFocus();
    return true;
}
