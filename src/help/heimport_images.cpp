// Pictures imported into a project as image notes.

#include "help/heproject.h"

#include "framework/pmprojman.h"

pmDocument* heProject::AddImageNote(pmDocument*, const wxString&, const wxString&)
{
    return nullptr;
}
