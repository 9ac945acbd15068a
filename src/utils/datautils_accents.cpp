#include "utils/datautils.h"

// Placeholder until the fold table is generated: folds nothing.
wxGeneralPurposeStringHashMap DataUtilities::sm_accentNormalizerHashMap;

wxString DataUtilities::RemoveAccents(const wxString& text)
{
    return text;
}

void DataUtilities::InitializeRemoveAccents()
{
}
