#ifndef QS_UTILS_DATAUTILS_H
#define QS_UTILS_DATAUTILS_H

// Value functions of the utility library: static operations only.

#include <wx/hashmap.h>
#include <wx/string.h>

WX_DECLARE_STRING_HASH_MAP(wxString, wxGeneralPurposeStringHashMap);

class DataUtilities
{
public:
    // ---- accent folding ----

    // Folds accented and related Latin letters to plain ASCII letters. With
    // singleLettersOnly, letters that would become two letters stay as they are.
    static wxString RemoveAccents(const wxString& text, bool singleLettersOnly = false);
    // Fills the fold table; called on first use.
    static void InitializeRemoveAccents();

    static wxGeneralPurposeStringHashMap sm_accentNormalizerHashMap;

private:
    DataUtilities() = delete;
};

#endif
