// Output driver. Being written; placeholder so the command line links
// meanwhile.

#include "help/heproject.h"

bool heProject::GenerateHelpFile(int, bool, bool, const wxString&)
{
    return false;
}
