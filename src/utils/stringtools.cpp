/*
 * Matches text against pattern lists, parses text from the front, sorts names by their digit runs
 * and maps help topics to numbers. A matcher splits its patterns once and then tries them in
 * order. The parser's calls share m_text, each starting where the last one stopped. The sorter's
 * settings are static and so hold for every sort. CreateMapping must fill the topic maps before
 * the lookups find anything.
 */
#include "utils/stringtools.h"

#include "utils/appresources.h"

#include <wx/tokenzr.h>

#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

// ---- wxStringMatch ----

wxStringMatch::wxStringMatch(const wxString& patterns, const wxString& separator, bool trim)
{
    Init();
    if (trim)
        m_flags |= Trim;
    m_separator = separator;
    Compile(patterns, trim);
}

wxStringMatch::wxStringMatch(const wxString& patterns, long flags, const wxString& separator)
{
    Init();
    m_separator = separator;
    m_flags = flags;
    Compile(patterns, (flags & Trim) != 0);
}

void wxStringMatch::Init()
{
    m_flags = 0;
    m_inverted = false;
    m_separator = wxT("|");
}

bool wxStringMatch::Compile(const wxString& patterns, bool trim)
{
    Clear();
    wxString rest = patterns;
    // With AllowInvert, a "!" at the very front turns the whole list round: "!a|b" matches what
    // neither a nor b fits.
    if ((m_flags & AllowInvert) && rest.StartsWith(wxT("!"), &rest))
        m_inverted = true;
    wxStringTokenizer pieces(rest, m_separator);
    while (pieces.HasMoreTokens())
    {
        wxString piece = pieces.GetNextToken();
        if (trim)
            piece.Trim(true).Trim(false);
        m_patterns.Add(piece);
    }
    return true;
}

void wxStringMatch::Copy(const wxStringMatch& other)
{
    m_patterns = other.m_patterns;
    m_flags = other.m_flags;
    m_inverted = other.m_inverted;
}

void wxStringMatch::Clear()
{
    m_patterns.Clear();
    m_inverted = false;
}

bool wxStringMatch::Matches(const wxString& text) const
{
    for (const wxString& pattern : m_patterns)
        if (DataUtilities::MatchesWild(pattern, text))
            return !m_inverted;
    // No pattern fitted. An empty list thus matches nothing, and an inverted empty one everything.
    return m_inverted;
}

// ---- wxStringParser ----

bool wxStringParser::StartCharacterIs(const wchar_t& ch) const
{
    return !m_text.empty() && m_text[0] == ch;
}

wxUniChar wxStringParser::GetFirst() const
{
    return m_text.empty() ? wxUniChar(0) : m_text[0];
}

wxUniChar wxStringParser::ConsumeFirst()
{
    if (m_text.empty())
        return 0;
    const wxUniChar first = m_text[0];
    m_text.erase(0, 1);
    return first;
}

// Moves characters from m_text to out up to stop, a quote or a blank; running out of text is no
// failure. A quoted string keeps its blanks, and a symbol its quotes.
bool wxStringParser::ConsumeUntil(wxString& out, const wxString& stop, bool quoted, bool symbol)
{
    while (!m_text.empty())
    {
        // Tested first, so stop ends a quoted string too; it stays in m_text for the caller.
        if (!stop.empty() && m_text.StartsWith(stop))
            break;
        const wxUniChar ch = m_text[0];
        if (ch == wxT('"') && !symbol)
        {
            ConsumeFirst();
            break;
        }
        if (ch == wxT(' ') && !quoted)
        {
            // A symbol takes the blank that ends it; a string leaves it.
            if (symbol)
                ConsumeFirst();
            break;
        }
        if (ch == wxT('\\'))
        {
            // Only \" is an escape: the backslash goes here and the quote below, before the loop
            // could take it for the end. In \\" the first backslash is copied and the second
            // belongs to the quote.
            if (m_text.length() >= 2 && m_text[1] == wxT('"'))
            {
                out += wxT('"');
                m_text.erase(0, 1);  // the quote goes below
            }
            else
                out += wxT('\\');
        }
        else
            out += ch;
        ConsumeFirst();
    }
    return true;
}

// Blanks in front are not skipped, unlike in ConsumeSymbol: on " a" it stops at once with out
// empty.
bool wxStringParser::ConsumeString(wxString& out, const wxString& stop)
{
    out.clear();
    const bool quoted = StartCharacterIs(wxT('"'));
    if (quoted)
        ConsumeFirst();
    return ConsumeUntil(out, stop, quoted, false);
}

bool wxStringParser::ConsumeSymbol(wxString& out, const wxString& stop)
{
    out.clear();
    ConsumeSpace();
    return ConsumeUntil(out, stop, false, true);
}

bool wxStringParser::ConsumeSpace()
{
    size_t blanks = 0;
    while (blanks < m_text.length() && m_text[blanks] == wxT(' '))
        ++blanks;
    m_text.erase(0, blanks);
    return true;
}

// ---- wxStringSorter ----

int wxStringSorter::sm_ordering = wxStringSorter::Ordering_None;
bool wxStringSorter::sm_fullPath = false;

namespace
{

bool IsDigit(wxUniChar ch)
{
    return ch >= wxT('0') && ch <= wxT('9');
}

// Long digit runs stop at the largest int instead of wrapping round.
int RunValue(const wxString& digits)
{
    long long value = 0;
    for (wxUniChar ch : digits)
    {
        value = value * 10 + (ch.GetValue() - wxT('0'));
        // Checked at each digit, so the next multiplication cannot overflow value. An empty run
        // gives 0.
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}

// With full paths on, digits in folder names must not count: "10/2.wav" is judged as "2.wav".
wxString NamePart(const wxString& name)
{
    return wxStringSorter::GetFullPath() ? name.AfterLast(wxT('/')) : name;
}

int Sign(int a, int b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

int SortCompare(const wxString& a, const wxString& b)
{
    return wxStringSorter::Cmp(a, b);
}

} // namespace

wxString wxStringSorter::GetPrefix(const wxString& name)
{
    size_t end = 0;
    while (end < name.length() && IsDigit(name[end]))
        ++end;
    return name.substr(0, end);
}

// Takes the digits that end the stem: "take12.wav" gives "12". Only the last ending is cut, so
// "a1.tar.gz" gives none.
wxString wxStringSorter::GetSuffix(const wxString& name)
{
    const size_t dot = name.rfind(wxT('.'));
    const wxString stem = dot == wxString::npos ? name : name.substr(0, dot);
    size_t start = stem.length();
    while (start > 0 && IsDigit(stem[start - 1]))
        --start;
    return stem.substr(start);
}

int wxStringSorter::Cmp(const wxString& a, const wxString& b)
{
    if (sm_ordering == Ordering_String)
        return a.Cmp(b);
    const wxString nameA = NamePart(a);
    const wxString nameB = NamePart(b);
    const wxString prefixA = GetPrefix(nameA);
    const wxString prefixB = GetPrefix(nameB);
    const wxString suffixA = GetSuffix(nameA);
    const wxString suffixB = GetSuffix(nameB);
    // A name without digits at the end counts as 0 here, level with one that ends in 0.
    if (sm_ordering == Ordering_Suffix)
        return Sign(RunValue(suffixA), RunValue(suffixB));
    if (sm_ordering == Ordering_Prefix)
        return Sign(RunValue(prefixA), RunValue(prefixB));
    // Compared as numbers, so "2b" comes before "10a". When either name has no leading digits, the
    // trailing ones are tried, then the whole text.
    if (!prefixA.empty() && !prefixB.empty())
        return Sign(RunValue(prefixA), RunValue(prefixB));
    if (!suffixA.empty() && !suffixB.empty())
        return Sign(RunValue(suffixA), RunValue(suffixB));
    return a.Cmp(b);
}

void wxStringSorter::Sort(wxArrayString& names)
{
    // The list keeps its order, though Cmp called directly still compares by number in this mode.
    if (sm_ordering == Ordering_None)
        return;
    names.Sort(SortCompare);
}

// ---- wxHelpTopicMapping ----

bool wxHelpTopicMapping::ReadTopic(const wxString& line, wxString& name, int& id)
{
    // Runs of blanks count as one. "#define intro 12" gives the name intro and the id 12; the
    // first word is not looked at.
    wxStringTokenizer words(line, wxT(" "), wxTOKEN_STRTOK);
    wxArrayString parts;
    while (words.HasMoreTokens() && parts.size() < 3)
        parts.Add(words.GetNextToken());
    if (parts.size() < 3)
        return false;
    name = parts[1];
    // A leading decimal number, as "%d" reads it; 0 when there is none.
    const wxScopedCharBuffer digits = parts[2].utf8_str();
    const long value = std::strtol(digits.data(), nullptr, 10);
    id = value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : static_cast<int>(value));
    return true;
}

// Fills the maps from the new entry when it has lines, else from the old one, and fails only when
// the old entry cannot be read. Nothing is cleared first: a second call adds to the first.
bool wxHelpTopicMapping::CreateMapping(const wxString& folder, const wxString& oldArchive,
                                       const wxString& newArchive, const wxString& oldEntry,
                                       const wxString& newEntry, const wxString& bookName)
{
    wxAppResources oldResources;
    oldResources.Init(folder, oldArchive);
    wxAppResources newResources;
    newResources.Init(folder, newArchive);

    wxArrayString oldLines;
    if (!oldResources.GetArray(oldEntry, oldLines))
        return false;
    wxArrayString newLines;
    const bool useNew = !newArchive.empty() && newResources.GetArray(newEntry, newLines) &&
                        !newLines.empty();

    auto record = [&](const wxString& name, int id) {
        m_topicIds[name] = id;
        if (!bookName.empty())
            m_books[wxString::Format(wxT("%d"), id)] = bookName;
    };

    std::vector<std::pair<wxString, int>> oldTopics;
    wxString name;
    int id;
    for (const wxString& line : oldLines)
    {
        if (!ReadTopic(line, name, id))
            continue;
        oldTopics.emplace_back(name, id);
        if (!useNew)
            record(name, id);
    }
    if (!useNew)
        return true;

    std::vector<std::pair<wxString, int>> newTopics;
    for (const wxString& line : newLines)
    {
        if (!ReadTopic(line, name, id))
            continue;
        newTopics.emplace_back(name, id);
        record(name, id);
    }
    // Joins both lists by name: intro as 12 in the old and 40 in the new gives m_oldToNew[12] =
    // 40. A name listed twice in the old entry counts with its first id.
    for (const auto& topic : newTopics)
    {
        for (const auto& old : oldTopics)
        {
            if (old.first == topic.first)
            {
                m_oldToNew[old.second] = topic.second;
                break;
            }
        }
    }
    return true;
}

long wxHelpTopicMapping::MapTopic(long oldId) const
{
    // With no pairs recorded, ids pass unchanged; otherwise an old id without a partner gives -1.
    if (m_oldToNew.empty())
        return oldId;
    wxLongToLongHashMap::const_iterator found = m_oldToNew.find(oldId);
    return found == m_oldToNew.end() ? -1 : found->second;
}

long wxHelpTopicMapping::GetTopic(const wxString& name) const
{
    wxHelpTopicMappingStringToLongHashMap::const_iterator found = m_topicIds.find(name);
    return found == m_topicIds.end() ? -1 : found->second;
}

wxString wxHelpTopicMapping::GetBookForTopic(long id) const
{
    // %ld writes the same digits as the %d that record used for the key.
    wxGeneralPurposeStringHashMap::const_iterator found =
        m_books.find(wxString::Format(wxT("%ld"), id));
    return found == m_books.end() ? wxString() : found->second;
}

void wxHelpTopicMapping::Clear()
{
    m_oldToNew.clear();
    m_topicIds.clear();
    m_books.clear();
}
