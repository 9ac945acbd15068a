// Single HTML file and PegHelp outputs. Being written; placeholder so the
// output driver links meanwhile.

#include "help/heproject.h"

#include <wx/file.h>

bool heProject::GenerateMonolithicHtmlFile(int, const wxString&)
{
    return false;
}

bool heProject::GenerateMonolithicHtmlFile(pmDocument*, wxFile&, int)
{
    return false;
}

bool heProject::OutputPegHelpKeywords(wxString&, const wxString&, pmDocument*)
{
    return false;
}
