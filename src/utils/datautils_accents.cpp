/*
 * Folds text one character at a time through a shared static map, which the first call fills from
 * a compiled-in table and later calls only read.
 */
#include "utils/datautils.h"

wxGeneralPurposeStringHashMap DataUtilities::sm_accentNormalizerHashMap;

namespace
{
struct AccentFold
{
    wxUint32 code;
    const char* replacement;
};

const AccentFold kAccentFolds[] = {
#include "utils/accenttable.inc"
};
}

wxString DataUtilities::RemoveAccents(const wxString& text, bool singleLettersOnly)
{
    if (sm_accentNormalizerHashMap.empty())
        InitializeRemoveAccents();

    wxString result;
    result.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
    {
        const wxUniChar ch = *it;
        wxGeneralPurposeStringHashMap::const_iterator found =
            sm_accentNormalizerHashMap.find(wxString(ch));
        // With singleLettersOnly, a character whose replacement is not exactly one letter long is
        // copied unchanged, so the result keeps the length of the input.
        if (found == sm_accentNormalizerHashMap.end()
            || (singleLettersOnly && found->second.length() != 1))
            result += ch;
        else
            result += found->second;
    }
    return result;
}

void DataUtilities::InitializeRemoveAccents()
{
    for (const AccentFold& fold : kAccentFolds)
        sm_accentNormalizerHashMap[wxString(wxUniChar(fold.code))] = wxString::FromAscii(fold.replacement);
}
