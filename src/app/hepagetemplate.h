#ifndef QS_APP_HEPAGETEMPLATE_H
#define QS_APP_HEPAGETEMPLATE_H

// The help page's document template (new pages from the user's page
// template file or from clipboard text) and page template files written
// from a page.

#include "framework/pmdoctemplate.h"

#include <wx/string.h>

class heTextEditorDocument;

class heTextEditorTemplate : public pmDocumentTemplate
{
    wxDECLARE_CLASS(heTextEditorTemplate);

public:
    heTextEditorTemplate(wxClassInfo* documentClass, wxClassInfo* viewClass,
                         const wxString& displayName, const wxString& typeName,
                         const wxString& defaultExtension, bool visible);

    pmDocument* PasteNewFromClipboard() override;
    bool CanPasteNewFromClipboard() override;
    pmDocument* CreateDocumentForName(const wxString& displayName) override;
    // Fills a new page from the page template file when the settings ask
    // for it; never below the project's "Resources".
    void OnNewDocument(pmDocument* parent, pmDocument* document) override;
};

// The title of a page made from clipboard text: the first line, without
// blanks around it, cut to 40 characters and "...".
wxString heTitleFromClipboardText(const wxString& text);

// Saves a modified page first (loads one not yet loaded), then writes the
// template through a temporary file beside path. False, with path left as it
// was, when the page cannot be saved or loaded, it has no project, the text
// cannot be put in the encoding, or the file cannot be written.
bool heExportPageTemplate(heTextEditorDocument* page, const wxString& path);

#endif
