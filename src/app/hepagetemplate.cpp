#include "app/hepagetemplate.h"

#include "framework/pmsafesave.h"
#include "help/heproject.h"
#include "help/texteditor.h"

#include <wx/strconv.h>

bool heExportPageTemplate(heTextEditorDocument* page, const wxString& path)
{
    if (!page)
        return false;
    if (page->IsLoaded())
    {
        if (page->IsModified() && !page->Save())
            return false;
    }
    else if (!page->Load())
        return false;
    heProject* project = wxDynamicCast(page->GetProject(), heProject);
    if (!project)
        return false;
    const wxString& text = page->GetText();
    wxCSConv conv(project->GetEffectiveHTMLEncoding());
    const wxCharBuffer bytes = text.mb_str(conv);
    // A text the encoding cannot hold converts to nothing.
    if (!text.empty() && bytes.length() == 0)
        return false;
    return pmWriteFileThroughTemp(path, bytes.data(), bytes.length(), false) == pmWRITE_DONE;
}
