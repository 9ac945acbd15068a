/*
 * Collects described file patterns and turns them into the filter string a wxFileDialog takes, or
 * tests an extension against them. AddWildcard appends to three parallel arrays, so one index
 * gives an entry's description, pattern list and flags, and the two const queries read them in the
 * order added. MakeFilter uses none of this state and builds a single entry straight from
 * extensions.
 */
#include "ui/wildcardhelper.h"

#include "utils/datautils.h"

bool wxWildcardHelper::AddWildcard(const wxString& description, const wxString& wildcard,
                                   int flags)
{
    m_descriptions.Add(description);
    m_wildcards.Add(wildcard);
    m_flags.Add(flags);
    return true;
}

wxString wxWildcardHelper::GetWildcards(const wxString& allDescription, int flags) const
{
    wxString entries;
    for (size_t i = 0; i < m_descriptions.size(); ++i)
    {
        if (!entries.empty())
            entries += wxT("|");
        entries += m_descriptions[i];
        if (!(m_flags[i] & WILDCARD_NO_PATTERN_IN_DESCRIPTION))
            entries += wxT(" (") + m_wildcards[i] + wxT(")");
        entries += wxT("|") + m_wildcards[i];
    }
    if (allDescription.empty())
        return entries;
    // Escape character 0 stops wxJoin from putting backslashes before semicolons already inside a
    // wildcard: "*.png;*.jpg" and "*.gif" give "*.png;*.jpg;*.gif".
    const wxString all = wxJoin(m_wildcards, wxT(';'), 0);
    wxString allEntry = allDescription;
    if (!(flags & ALL_ENTRY_NO_PATTERNS))
        allEntry += wxT(" (") + all + wxT(")");
    allEntry += wxT("|") + all;
    if (entries.empty())
        return allEntry;
    return flags & ALL_ENTRY_FIRST ? allEntry + wxT("|") + entries
                                   : entries + wxT("|") + allEntry;
}

bool wxWildcardHelper::IsExtensionValid(const wxString& extension) const
{
    const wxString name = wxT("dummy.") + extension.Lower();
    for (const wxString& wildcard : m_wildcards)
        for (const wxString& pattern : DataUtilities::StringToArray(wildcard, wxT(";")))
        {
            const wxString lower = pattern.Lower();
            // A catch-all matches any name, so counting it would make every extension valid.
            if (lower == wxT("*.*") || lower == wxT("*"))
                continue;
            if (name.Matches(lower))
                return true;
        }
    return false;
}

wxString wxWildcardHelper::MakeFilter(const wxString& description, const wxArrayString& extensions)
{
    // Extensions come without the dot: "Images" with png and jpg gives "Images
    // (*.png;*.jpg)|*.png;*.jpg".
    wxArrayString patterns;
    for (const wxString& extension : extensions)
        patterns.Add(wxT("*.") + extension);
    const wxString joined = wxJoin(patterns, wxT(';'), 0);
    return description + wxT(" (") + joined + wxT(")|") + joined;
}
