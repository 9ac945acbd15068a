#ifndef QS_APP_HEPAGETEMPLATE_H
#define QS_APP_HEPAGETEMPLATE_H

// A page template file: the page's source text as the page holds it, in the
// project's HTML encoding, without a byte-order mark.

#include <wx/string.h>

class heTextEditorDocument;

// Saves a modified page first (loads one not yet loaded), then writes the
// template through a temporary file beside path. False, with path left as it
// was, when the page cannot be saved or loaded, it has no project, the text
// cannot be put in the encoding, or the file cannot be written.
bool heExportPageTemplate(heTextEditorDocument* page, const wxString& path);

#endif
