#ifndef QS_UTILS_STRINGTOOLS_H
#define QS_UTILS_STRINGTOOLS_H

// Wildcard pattern lists, a front-consuming string parser, sorting of file
// names by their numbers, and the mapping of help topics between books.

#include "utils/datautils.h"

#include <wx/arrstr.h>
#include <wx/hashmap.h>
#include <wx/object.h>
#include <wx/string.h>

// Patterns given as one string with a separator; a text matches the list
// when it matches any pattern.
class wxStringMatch : public wxObject
{
public:
    enum
    {
        Trim = 1,        // trim each pattern at both ends
        AllowInvert = 2  // a leading "!" of the pattern string inverts the answer
    };

    wxStringMatch() { Init(); }
    explicit wxStringMatch(const wxString& patterns, const wxString& separator = wxT("|"),
                           bool trim = false);
    wxStringMatch(const wxString& patterns, long flags, const wxString& separator = wxT("|"));
    ~wxStringMatch() override {}

    void Init();
    bool Compile(const wxString& patterns, bool trim);
    // Takes the patterns, flags and inverted mark, not the separator.
    void Copy(const wxStringMatch& other);
    void Clear();
    bool Matches(const wxString& text) const;

    const wxArrayString& GetPatterns() const { return m_patterns; }
    bool IsInverted() const { return m_inverted; }

private:
    wxArrayString m_patterns;
    wxString m_separator;
    long m_flags;
    bool m_inverted;
};

// Takes quoted strings, symbols and characters off the front of a text.
class wxStringParser
{
public:
    explicit wxStringParser(const wxString& text = wxEmptyString) : m_text(text) {}

    void SetText(const wxString& text) { m_text = text; }
    // What is still to be parsed.
    const wxString& GetText() const { return m_text; }

    bool StartCharacterIs(const wchar_t& ch) const;
    wxUniChar GetFirst() const;
    wxUniChar ConsumeFirst();
    // A string up to a blank, or the whole of a double-quoted one; \" stands
    // for a quote. Stops before the stop text.
    bool ConsumeString(wxString& out, const wxString& stop = wxEmptyString);
    // A blank-separated symbol; the blank after it is consumed.
    bool ConsumeSymbol(wxString& out, const wxString& stop = wxEmptyString);
    bool ConsumeSpace();

private:
    // The loop of ConsumeString and ConsumeSymbol.
    bool ConsumeUntil(wxString& out, const wxString& stop, bool quoted, bool symbol);

    wxString m_text;
};

// Sorts file names by the number at their start or end.
class wxStringSorter
{
public:
    enum
    {
        Ordering_None = 0,
        Ordering_String = 1,
        Ordering_Prefix = 2,
        Ordering_Suffix = 3,
        Ordering_Mixed = 4  // prefix when both have one, else suffix, else string
    };

    static void Sort(wxArrayString& names);
    static int Cmp(const wxString& a, const wxString& b);
    // The leading digit run, and the trailing one before the last extension.
    static wxString GetPrefix(const wxString& name);
    static wxString GetSuffix(const wxString& name);
    static bool GetFullPath() { return sm_fullPath; }

    static int sm_ordering;
    // The names are full paths; only the file-name part counts.
    static bool sm_fullPath;

private:
    wxStringSorter() = delete;
};

WX_DECLARE_STRING_HASH_MAP(long, wxHelpTopicMappingStringToLongHashMap);

// Translates topic names and the ids of an older help book into the ids of a
// newer one, from topic map lists ("#define name id" lines) in resource
// archives.
class wxHelpTopicMapping
{
public:
    bool CreateMapping(const wxString& folder, const wxString& oldArchive,
                       const wxString& newArchive, const wxString& oldEntry,
                       const wxString& newEntry, const wxString& bookName);
    // At least three blank-separated words: the second is the name, the
    // third the id.
    static bool ReadTopic(const wxString& line, wxString& name, int& id);
    // The id itself while nothing is mapped; -1 for an id not mapped.
    long MapTopic(long oldId) const;
    bool IsValid() const { return !m_oldToNew.empty(); }
    long GetTopic(const wxString& name) const;
    wxString GetBookForTopic(long id) const;
    void Clear();

private:
    wxLongToLongHashMap m_oldToNew;
    wxHelpTopicMappingStringToLongHashMap m_topicIds;
    wxGeneralPurposeStringHashMap m_books;
};

#endif
