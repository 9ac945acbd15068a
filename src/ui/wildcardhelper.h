#ifndef QS_UI_WILDCARDHELPER_H
#define QS_UI_WILDCARDHELPER_H

// File-dialog filters built from described wildcards, and the test whether
// an extension is one of them.

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

class wxWildcardHelper
{
public:
    // Entry flag: the pattern is not repeated in the description.
    enum { WILDCARD_NO_PATTERN_IN_DESCRIPTION = 1 };
    // GetWildcards flags: the all-files entry first; without its pattern list.
    enum { ALL_ENTRY_FIRST = 2, ALL_ENTRY_NO_PATTERNS = 8 };

    bool AddWildcard(const wxString& description, const wxString& wildcard, int flags = 0);
    size_t GetCount() const { return m_descriptions.size(); }

    // "Description (pattern)|pattern|..." with an entry of every pattern
    // when allDescription is given.
    wxString GetWildcards(const wxString& allDescription = wxEmptyString, int flags = 0) const;
    // Whether a file with this extension matches one of the patterns; the
    // catch-all patterns do not count.
    bool IsExtensionValid(const wxString& extension) const;

    static wxString MakeFilter(const wxString& description, const wxArrayString& extensions);

private:
    wxArrayString m_descriptions;
    wxArrayString m_wildcards;
    wxArrayInt m_flags;
};

#endif
