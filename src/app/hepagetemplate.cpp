/*
 * Makes help pages with initial content and writes a page's content out as a template file. A new
 * document is created under one of two display names, then OnNewDocument may fill it from the
 * template file named in the settings; pasting instead builds a page straight from clipboard text.
 * Text from a file is decoded, and exported text encoded, with an encoding taken from the page's
 * project, so both of these need one.
 */
#include "app/hepagetemplate.h"

#include "app/htmleditor.h"
#include "utils/checkedcast.h"
#include "framework/pmsafesave.h"
#include "help/heimport_page.h"
#include "help/heproject.h"
#include "help/texteditor.h"
#include "pages/pagebytes.h"
#include "pages/texteditorctrl.h"
#include "pages/texteditorview.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filename.h>
#include <wx/strconv.h>

wxIMPLEMENT_CLASS(heTextEditorTemplate, pmDocumentTemplate);

heTextEditorTemplate::heTextEditorTemplate(wxClassInfo* documentClass, wxClassInfo* viewClass,
                                           const wxString& displayName, const wxString& typeName,
                                           const wxString& defaultExtension, bool visible)
    : pmDocumentTemplate(documentClass, viewClass, displayName, typeName, defaultExtension, visible)
{
    // These replace the single name passed to the base class. CreateDocumentForName compares
    // against the second string literally, so the two have to stay the same.
    SetDisplayName(wxT("HTML document"), 0);
    SetDisplayName(wxT("HTML folder"), 1);
    m_displayNameCount = 2;
}

pmDocument* heTextEditorTemplate::CreateDocumentForName(const wxString& displayName)
{
    pmDocument* doc = CreateDocument();
    heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc);
    if (page && displayName == wxT("HTML folder"))
        page->SetFolder(true);
    return doc;
}

// Each failed check returns with the page as it was created: a missing template file or bytes that
// cannot be decoded give no message.
void heTextEditorTemplate::OnNewDocument(pmDocument* parent, pmDocument* document)
{
    heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(document);
    heAppCore* app = heGetAppCore();
    if (!page || !parent || !app || !app->GetSettings()->m_usePageTemplate)
        return;
    heProject* project = pmCheckedCast<heProject>(parent->GetProject());
    if (!project)
        return;
    pmDocument* resources = project->GetResourceRootNode();
    // Covers the resources node itself as well as everything below it.
    if (resources && (parent == resources || parent->IsDescendant(resources)))
        return;
    const wxString path = app->GetSettings()->m_pageTemplate;
    if (path.empty() || !wxFileExists(path))
        return;
    std::string bytes;
    wxString text;
    if (!heReadFileBytes(path, bytes) ||
        !heDecodePageBytes(bytes.data(), bytes.size(), project->GetHTMLEncoding(), text))
        return;
    heTextEditorView* view = pmCheckedCast<heTextEditorView>(page->GetView());
    // With an editor open the text goes into its control. Otherwise the document holds it and is
    // marked loaded, since a page not marked so would be loaded from its file when needed, as
    // heExportPageTemplate does.
    if (view && view->GetTextCtrl())
        view->GetTextCtrl()->SetValue(text);
    else
    {
        page->SetLoaded(true);
        page->SetText(text);
    }
    page->SetModified(true);
}

bool heTextEditorTemplate::CanPasteNewFromClipboard()
{
    if (!wxTheClipboard->Open())
        return false;
    // The answer is kept in a variable so that the clipboard can be closed before returning; left
    // open, it could block other programs.
    const bool text = wxTheClipboard->IsSupported(wxDF_TEXT) ||
                      wxTheClipboard->IsSupported(wxDF_UNICODETEXT);
    wxTheClipboard->Close();
    return text;
}

wxString heTitleFromClipboardText(const wxString& text)
{
    wxString title = text;
    // Trimming comes first, so leading empty lines do not yield an empty title. Then
    // "Brew\r\nMash" is cut at the line feed and again at the carriage return, giving "Brew". A
    // title of 40 characters stays whole, while one of 41 becomes 43 with the dots.
    title.Trim(false).Trim(true);
    title = title.BeforeFirst(wxT('\n')).BeforeFirst(wxT('\r'));
    if (title.length() > 40)
        title = title.Left(40) + wxT("...");
    return title;
}

pmDocument* heTextEditorTemplate::PasteNewFromClipboard()
{
    if (!wxTheClipboard->Open())
        return nullptr;
    if (!wxTheClipboard->IsSupported(wxDF_TEXT) && !wxTheClipboard->IsSupported(wxDF_UNICODETEXT))
    {
        wxTheClipboard->Close();
        return nullptr;
    }
    wxTextDataObject data;
    // The text is copied into the data object, so the clipboard can be closed before the page is
    // made.
    wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    const wxString text = data.GetText();
    heTextEditorDocument* page = new heTextEditorDocument(heTitleFromClipboardText(text));
    page->SetText(text);
    page->SetLoaded(true);
    return page;
}
bool heExportPageTemplate(heTextEditorDocument* page, const wxString& path)
{
    if (!page)
        return false;
    // GetText below needs the page in memory, so one of the two branches has to succeed.
    if (page->IsLoaded())
    {
        if (page->IsModified() && !page->Save())
            return false;
    }
    else if (!page->Load())
        return false;
    heProject* project = pmCheckedCast<heProject>(page->GetProject());
    if (!project)
        return false;
    // The same bytes as the page's own source.
    std::string bytes;
    // Encoding comes before any writing, so text that does not fit the encoding never touches the
    // file.
    if (!heEncodePageSource(page->GetText(), project->GetEffectiveHTMLEncoding(), bytes, nullptr))
        return false;
    return pmWriteFileThroughTemp(path, bytes.data(), bytes.size(), false) == pmWRITE_DONE;
}
