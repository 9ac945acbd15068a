/*
 * Turns CSS text into rule nodes that can be looked up, merged and copied, and takes selectors and
 * property values apart. A sheet loads its text with Start and then scans it through one shared
 * position, so it handles one text at a time. Parsed rules pass through AddStyle, which uses a
 * selector to decide between merging and appending to the child list that owns them. A rule built
 * from declaration text borrows a temporary sheet as its scanner. The property value parser works
 * independently of the sheets and can write its values back as text.
 */
#include "utils/htmlstyle.h"

#include "utils/datautils.h"

#include <wx/arrimpl.cpp>
#include <wx/richtext/richtextbuffer.h>

// Generates the array's member functions, so it must come after arrimpl.cpp and after the full
// definition of wxCSSProperty. The array stores copies of the objects added to it.
WX_DEFINE_OBJARRAY(wxCSSPropertyArray);

namespace
{

wxString Trimmed(const wxString& text)
{
    wxString result(text);
    return result.Trim(true).Trim(false);
}

bool IsCssBlank(wxUniChar ch)
{
    return ch == wxT(' ') || ch == wxT('\t') || ch == wxT('\n');
}

// The first selector of a rule, taken apart.
wxSimpleHtmlSelector FirstSelector(const wxSimpleHtmlTag* rule)
{
    wxSimpleHtmlSelector selector(rule->GetName());
    // Parse also selects the current text, on which IsSimpleDefinition relies. Its result can be
    // ignored, because a combined selector is recognised from that same text.
    selector.Parse(0);
    return selector;
}

} // namespace

// ---- wxSimpleHtmlStyleSheet ----

wxSimpleHtmlStyleSheet::wxSimpleHtmlStyleSheet(const wxString& name)
    : wxSimpleHtmlTag(name, wxSIMPLEHTML_STYLESHEET), m_pos(-1), m_length(0)
{
}

// Until this runs, the position is -1 and Eof() holds. The text goes into the sheet's own m_text,
// which hides the member of the same name in the base node.
void wxSimpleHtmlStyleSheet::Start(const wxString& text)
{
    m_text = text;
    m_pos = 0;
    m_length = static_cast<int>(text.length());
}

// A different character, or the end of the text, leaves the position alone. That makes delimiters
// optional for the parsing loops.
void wxSimpleHtmlStyleSheet::Consume(wxUniChar ch)
{
    if (GetChar() == static_cast<int>(ch.GetValue()))
        ++m_pos;
}

// The -1 for a position outside the text equals no character, so callers can compare the result
// without testing for the end first.
int wxSimpleHtmlStyleSheet::GetChar(int i) const
{
    if (i < 0 || i >= m_length)
        return -1;
    return static_cast<int>(m_text[i].GetValue());
}

bool wxSimpleHtmlStyleSheet::IsWhitespace(int ch)
{
    return ch == 9 || ch == 10 || ch == 13 || ch == 32;
}

// Compares without regard to case and moves the position only after a full match, so a failed
// attempt can be followed by another token.
bool wxSimpleHtmlStyleSheet::Matches(const wxString& token, bool consume)
{
    const int length = static_cast<int>(token.length());
    // Checked before any indexing: with three characters left, "@import" fails here without
    // reading past the end.
    if (m_pos < 0 || m_length - m_pos < length)
        return false;
    for (int i = 0; i < length; ++i)
    {
        const wxUniChar a = m_text[m_pos + i];
        const wxUniChar b = token[i];
        if (a != b && wxTolower(a) != wxTolower(b))
            return false;
    }
    if (consume)
        m_pos += length;
    return true;
}

// Either quote may open the string, and the other kind may then appear inside it. For 'ab' at
// position 0 the search stops at 3, two characters are appended to out, and the position becomes
// 4. Without a closing quote the rest of the text is taken.
bool wxSimpleHtmlStyleSheet::ReadString(wxString& out)
{
    const int quote = GetChar();
    if (quote != wxT('"') && quote != wxT('\''))
        return false;
    int pos = m_pos + 1;
    while (pos < m_length && GetChar(pos) != quote)
        ++pos;
    out += m_text.substr(m_pos + 1, pos - m_pos - 1);
    m_pos = pos < m_length ? pos + 1 : pos;
    return true;
}

// Stops in front of the stop character, which is left for Consume. The result is true even when
// nothing was read, so callers have to look at out, which is appended to and not cleared.
bool wxSimpleHtmlStyleSheet::ReadLiteral(wxString& out, const wxString& stopChars,
                                         bool whitespaceAllowed)
{
    if (m_pos < 0)
        return true;
    const int start = m_pos;
    while (m_pos < m_length)
    {
        const wxUniChar ch = m_text[m_pos];
        if (stopChars.find(ch) != wxString::npos)
            break;
        if (!whitespaceAllowed && IsWhitespace(static_cast<int>(ch.GetValue())))
            break;
        ++m_pos;
    }
    out += m_text.substr(start, m_pos - start);
    return true;
}

int wxSimpleHtmlStyleSheet::SkipBlanksAndComments(int pos) const
{
    if (pos < 0)
        pos = 0;
    // Blanks and comments can alternate, so passes repeat until one moves nothing. A blank, a
    // comment and another blank take two passes, and the third returns.
    for (;;)
    {
        const int before = pos;
        while (pos < m_length && IsWhitespace(GetChar(pos)))
            ++pos;
        // The search for the end starts behind both opening characters, so the star of the opening
        // mark cannot also count as part of the closing one.
        if (pos + 1 < m_length && m_text[pos] == wxT('/') && m_text[pos + 1] == wxT('*'))
        {
            // An unterminated comment runs to the end.
            const size_t end = m_text.find(wxT("*/"), pos + 2);
            pos = end == wxString::npos ? m_length : static_cast<int>(end) + 2;
        }
        if (pos == before)
            return pos;
    }
}

// Works on the caller's position and leaves the scanner's own where it is.
bool wxSimpleHtmlStyleSheet::EatWhitespace(int& pos)
{
    pos = SkipBlanksAndComments(pos);
    return true;
}

bool wxSimpleHtmlStyleSheet::EatWhitespace(bool consume)
{
    if (m_pos < 0)
        return true;
    const int start = m_pos;
    m_pos = SkipBlanksAndComments(m_pos);
    // Without consume, the scan steps back onto the last skipped character. It does not when
    // nothing was skipped, when "<" comes next, or when that last character was a line feed.
    if (!consume && m_pos > start && GetChar() != wxT('<') && GetChar(m_pos - 1) != wxT('\n'))
        --m_pos;
    return true;
}

bool wxSimpleHtmlStyleSheet::ParseStyleDefinitions(const wxString& text)
{
    static const wchar_t* const kSkippedRules[] = { L"@namespace", L"@charset", L"@import",
                                                    L"@fontdef" };
    Start(text);
    while (!Eof())
    {
        EatWhitespace();
        if (Eof())
            break;

        bool skipped = false;
        for (const wchar_t* rule : kSkippedRules)
        {
            // Tried without consuming, since the jump below starts from the current position
            // anyway.
            if (Matches(rule, false))
            {
                const size_t semicolon = m_text.find(wxT(';'), m_pos);
                // Such a rule is dropped up to and including its semicolon; without one, the rest
                // of the text goes with it.
                m_pos = semicolon == wxString::npos ? m_length : static_cast<int>(semicolon) + 1;
                skipped = true;
                break;
            }
        }
        if (skipped)
            continue;

        wxString selectorText;
        // Blanks must be allowed here, because selectors such as "div p" or "h1, h2" contain them.
        ReadLiteral(selectorText, wxT("{"), true);
        selectorText = Trimmed(selectorText);
        // A missing selector ends the whole parse. Rules added before it stay in the sheet, and
        // the result is still true.
        if (selectorText.empty())
            break;
        const wxArrayString selectors = DataUtilities::StringToArray(selectorText, wxT(","));
        if (selectors.empty())
            break;

        // The rule has no owner until AddStyle takes it, so no path may leave between here and
        // there. It carries the first selector; the others get copies later.
        wxSimpleHtmlStyle* rule = new wxSimpleHtmlStyle(selectors[0], wxEmptyString, true);
        EatWhitespace();
        Consume(wxT('{'));
        while (!Eof() && GetChar() != wxT('}'))
        {
            EatWhitespace();
            if (Eof() || GetChar() == wxT('}'))
                break;
            wxString name;
            ReadLiteral(name, wxT(":"), true);
            EatWhitespace();
            Consume(wxT(':'));
            name = Trimmed(name);
            EatWhitespace();
            wxString value;
            // A closing brace ends the value as well, so the last declaration needs no semicolon.
            // The brace itself stays for the loop condition: "color : red }" gives "color" and
            // "red".
            ReadLiteral(value, wxT(";}"), true);
            value = Trimmed(value);
            EatWhitespace();
            Consume(wxT(';'));
            EatWhitespace();
            // A declaration without a name, such as ": red;", is read past but not stored.
            if (!name.empty())
                rule->AppendAttribute(name, value);
        }
        Consume(wxT('}'));

        // Several of these rules may stand side by side, one for each font. Their name would pass
        // as a simple selector, so merging would fold them into one.
        if (selectorText == wxT("@font-face"))
        {
            AddStyle(rule, false);
            continue;
        }
        // The copies have to be made before the rule itself is handed over, because merging
        // deletes it. For "h1,h2,h3" the order of adding is therefore h2, h3, h1.
        for (size_t i = 1; i < selectors.size(); ++i)
        {
            wxSimpleHtmlStyle* copy = new wxSimpleHtmlStyle(*rule);
            copy->SetName(selectors[i]);
            AddStyle(copy, true);
        }
        AddStyle(rule, true);
    }
    return true;
}

// The rule is filled in place and not added to this sheet, so its ownership does not change.
bool wxSimpleHtmlStyleSheet::ParseInlineStyle(wxSimpleHtmlStyle* rule, const wxString& text)
{
    rule->ClearAttributes();
    Start(text);
    while (!Eof())
    {
        EatWhitespace();
        wxString name;
        ReadLiteral(name, wxT(":"), false);
        name = Trimmed(name);
        // Text made of blanks alone leaves nothing to read, and the loop ends here instead of
        // storing a nameless declaration.
        if (name.empty())
            break;
        EatWhitespace();
        Consume(wxT(':'));
        EatWhitespace();
        wxString value;
        ReadLiteral(value, wxT(";}"), true);
        value = Trimmed(value);
        Consume(wxT(';'));
        EatWhitespace();
        rule->AppendAttribute(name, value);
    }
    return true;
}

// After a call with merge the pointer may already be deleted, so callers must not use it again.
// Selectors such as "div p" or "a:hover" are appended even if the same one is present.
void wxSimpleHtmlStyleSheet::AddStyle(wxSimpleHtmlStyle* rule, bool merge)
{
    if (merge && FirstSelector(rule).IsSimpleDefinition())
    {
        wxSimpleHtmlStyle* existing = FindClass(rule->GetName());
        if (existing)
        {
            Merge(existing, rule);
            delete rule;
            return;
        }
    }
    AppendTag(rule);
}

wxSimpleHtmlStyle* wxSimpleHtmlStyleSheet::FindClass(const wxString& name) const
{
    const wxString dotted = wxT(".") + name;
    // Rules are tried in sheet order and names are compared with case. The cast relies on the
    // sheet having no children other than wxSimpleHtmlStyle nodes.
    for (wxSimpleHtmlTag* rule = GetChildren(); rule; rule = rule->GetNext())
        if (rule->GetName() == name || rule->GetName() == dotted)
            return static_cast<wxSimpleHtmlStyle*>(rule);
    return nullptr;
}

wxSimpleHtmlStyle* wxSimpleHtmlStyleSheet::FindClass(const wxString& name,
                                                     wxArrayString& parentClasses) const
{
    for (wxSimpleHtmlTag* rule = GetChildren(); rule; rule = rule->GetNext())
    {
        const wxSimpleHtmlSelector selector = FirstSelector(rule);
        if (!selector.IsSimpleDefinition())
            continue;
        // This matches "note" itself and also ".note", whose dot Parse removes. In that case
        // parentClasses is left as the caller passed it.
        if (selector.GetClassName() == name)
            return static_cast<wxSimpleHtmlStyle*>(rule);
        if (selector.HasParentClasses())
        {
            wxArrayString classes = selector.GetAllClasses();
            // For "p.note" and the name "note", the classes are "p" and "note"; the last one
            // matches and "p" is handed back as the parent.
            if (!classes.empty() && classes.Last() == name)
            {
                classes.RemoveAt(classes.size() - 1);
                parentClasses = classes;
                return static_cast<wxSimpleHtmlStyle*>(rule);
            }
        }
    }
    return nullptr;
}

// The two rules must be different: appending to the list being walked would never reach its end. A
// name declared in both stays twice, the target's entry first.
void wxSimpleHtmlStyleSheet::Merge(wxSimpleHtmlStyle* target, const wxSimpleHtmlStyle* source)
{
    for (wxSimpleHtmlAttribute* attr = source->GetFirstAttribute(); attr;
         attr = attr->GetNextAttribute())
        target->AppendAttribute(attr->GetName(), attr->GetValue());
}

wxSimpleHtmlStyle* wxSimpleHtmlStyleSheet::CreateCombinedClass(const wxString& classes,
                                                               const wxString& name)
{
    static const wchar_t* const kPrefixes[] = { L"", L"span.", L"p.", L"div.", L"img." };
    wxString list(classes);
    list.Replace(wxT("  "), wxT(" "));
    wxSimpleHtmlStyle* combined = new wxSimpleHtmlStyle;
    combined->SetName(name);
    for (const wxString& className : DataUtilities::StringToArray(list, wxT(" ")))
    {
        // The first prefix that finds a rule wins, so each class contributes at most one rule. The
        // empty prefix also covers ".note", through FindClass; "p.note" is reached at the third
        // attempt. Classes without a rule add nothing.
        for (const wchar_t* prefix : kPrefixes)
        {
            if (wxSimpleHtmlStyle* found = FindClass(prefix + className))
            {
                Merge(combined, found);
                break;
            }
        }
    }
    // Appended directly and not through AddStyle, which might merge the new rule away and leave
    // the returned pointer dangling.
    AppendTag(combined);
    return combined;
}

wxSimpleHtmlStyleSheet* wxSimpleHtmlStyleSheet::CreateStandardSheet()
{
    static const wchar_t* const kRules[][2] = {
        { L"body", L"font-family:'Times New Roman';margin-bottom:8pt;" },
        { L"p", L"font-size:12pt;" },
        { L"h1", L"font-size:18pt;font-weight:bold;margin-top:8pt;" },
        { L"h2", L"font-size:16pt;font-weight:bold;margin-top:8pt;" },
        { L"h3", L"font-size:14pt;font-weight:bold;margin-top:8pt;" },
        { L"h4", L"font-size:12pt;font-weight:bold;margin-top:8pt;" },
        { L"h5", L"font-size:10pt;font-weight:bold;margin-top:8pt;" },
        { L"h6", L"font-size:8pt;font-weight:bold;margin-top:8pt;" },
        { L"td", L"margin-bottom:0;" },
        { L"th", L"margin-bottom:0;" },
        { L"caption", L"margin-bottom:0;margin-top:0;text-align:center;" },
        { L"center", L"text-align:center;" },
        { L"blockquote", L"margin-left:1cm;" },
    };
    wxSimpleHtmlStyleSheet* sheet = new wxSimpleHtmlStyleSheet(wxT("StyleSheet"));
    // The constructor parses the declarations before the rule is added, so "body" arrives with two
    // attributes, font-family and margin-bottom.
    for (const auto& rule : kRules)
        sheet->AddStyle(new wxSimpleHtmlStyle(rule[0], rule[1], true), true);
    return sheet;
}

// ---- wxSimpleHtmlStyle ----

void wxSimpleHtmlStyle::InitStyle()
{
    // Must be null before Copy, SetRichTextAttr or the destructor looks at it.
    m_richTextAttr = nullptr;
    m_flag = true;
    m_extraInfo.Init();
}

wxSimpleHtmlStyle::wxSimpleHtmlStyle() : wxSimpleHtmlTag(wxEmptyString, wxSIMPLEHTML_STYLE)
{
    InitStyle();
}

wxSimpleHtmlStyle::wxSimpleHtmlStyle(const wxString& selector, const wxString& declarations,
                                     bool flag)
    : wxSimpleHtmlTag(selector, wxSIMPLEHTML_STYLE)
{
    InitStyle();
    m_flag = flag;
    if (!declarations.empty())
    {
        // The sheet serves only as a scanner. The attributes are created in this rule and the rule
        // is not made a child, so nothing of it goes when the sheet is destroyed.
        wxSimpleHtmlStyleSheet sheet(wxT("StyleSheet"));
        sheet.ParseInlineStyle(this, declarations);
    }
}

wxSimpleHtmlStyle::wxSimpleHtmlStyle(const wxSimpleHtmlStyle& style)
    : wxSimpleHtmlTag(wxEmptyString, wxSIMPLEHTML_STYLE)
{
    // Has to precede Copy, which deletes the old attribute object. It also sets the flag, which
    // Copy does not take from the source.
    InitStyle();
    Copy(style);
}

wxSimpleHtmlStyle::~wxSimpleHtmlStyle()
{
    // Attributes and children are freed afterwards by the base destructor.
    delete m_richTextAttr;
}

void wxSimpleHtmlStyle::Copy(const wxSimpleHtmlStyle& style)
{
    // Without this test, copying a rule onto itself would free the attribute object and then read
    // from it.
    if (&style == this)
        return;
    delete m_richTextAttr;
    // Each rule owns its own object, so sharing the pointer would lead to a double delete.
    m_richTextAttr = style.m_richTextAttr ? new wxRichTextAttr(*style.m_richTextAttr) : nullptr;
    m_extraInfo = style.m_extraInfo;
    wxSimpleHtmlTag::Copy(style);
}

void wxSimpleHtmlStyle::SetRichTextAttr(const wxRichTextAttr& attr)
{
    if (!m_richTextAttr)
        m_richTextAttr = new wxRichTextAttr;
    *m_richTextAttr = attr;
}

wxRichTextAttr wxSimpleHtmlStyle::GetRichTextAttr() const
{
    return m_richTextAttr ? *m_richTextAttr : wxRichTextAttr();
}

// ---- wxSimpleHtmlSelector ----

wxSimpleHtmlSelector::wxSimpleHtmlSelector(const wxString& selectors)
{
    // The text is merely stored here. The current selector stays empty until Parse or
    // SetCurrentSelectorIndex picks one.
    Init();
    SetSelectors(selectors);
}

void wxSimpleHtmlSelector::Init()
{
    m_currentIndex = 0;
    m_flag1 = m_flag2 = m_flag3 = m_isClass = false;
}

int wxSimpleHtmlSelector::GetSelectorCount() const
{
    // Counts commas, so "h1,h2,h3" gives 3 and an empty text still gives 1.
    return static_cast<int>(m_fullText.Freq(wxT(','))) + 1;
}

void wxSimpleHtmlSelector::SetCurrentSelectorIndex(int index)
{
    m_currentIndex = index;
    if (m_fullText.empty())
        return;
    // A lone selector is taken whole and untrimmed, whatever the index.
    if (!IsMultiple())
    {
        m_currentText = m_fullText;
        return;
    }
    // An escape character of 0 keeps a backslash from hiding a comma. An index outside the list
    // leaves the previously chosen selector in place.
    const wxArrayString selectors = wxSplit(m_fullText, wxT(','), 0);
    if (index >= 0 && static_cast<size_t>(index) < selectors.size())
        m_currentText = Trimmed(selectors[index]);
}

void wxSimpleHtmlSelector::Reset()
{
    m_className.clear();
    m_further.clear();
    m_namespace.clear();
    m_attributeName.clear();
    m_attributeValue.clear();
    m_pseudoClass.clear();
    m_flag1 = m_flag2 = m_flag3 = m_isClass = false;
}

bool wxSimpleHtmlSelector::Parse(int index)
{
    SetCurrentSelectorIndex(index);
    // Clears the parts left by an earlier call, so a combined selector that fails below reports
    // empty ones.
    Reset();
    if (m_currentText.find_first_of(wxT(" >+")) != wxString::npos)
        return false;

    // Parts are cut off from the outside in, each step working on what the last one left.
    // "svg|a:hover" gives the namespace "svg", then the pseudo class "hover", and leaves "a" as
    // the class name.
    wxString rest = m_currentText;
    const size_t bar = rest.find(wxT('|'));
    if (bar != wxString::npos)
    {
        m_namespace = rest.substr(0, bar);
        rest = rest.substr(bar + 1);
    }
    const size_t colon = rest.find(wxT(':'));
    if (colon != wxString::npos)
    {
        m_pseudoClass = rest.substr(colon + 1);
        rest = rest.substr(0, colon);
    }
    const size_t bracket = rest.find(wxT('['));
    if (bracket != wxString::npos)
    {
        m_className = rest.substr(0, bracket);
        const size_t close = rest.find(wxT(']'), bracket + 1);
        // For "a[href=x]" the condition is "href=x", split below into name and value. Without a
        // closing bracket it runs to the end; without an equals sign it is all name.
        const wxString condition = rest.substr(
            bracket + 1, close == wxString::npos ? wxString::npos : close - bracket - 1);
        const size_t equals = condition.find(wxT('='));
        if (equals != wxString::npos)
        {
            m_attributeName = condition.substr(0, equals);
            m_attributeValue = condition.substr(equals + 1);
        }
        else
            m_attributeName = condition;
    }
    else
        m_className = rest;

    // StartsWith stores the remainder only on a match, so "p.note" keeps its full text while
    // ".note" becomes "note" and is marked as a class.
    if (m_className.StartsWith(wxT("."), &m_className))
        m_isClass = true;
    return true;
}

bool wxSimpleHtmlSelector::IsSimpleDefinition() const
{
    // Judges the current text, so a selector must have been chosen first. A dot is not in the set:
    // "p.note" counts as simple, "a:hover" does not.
    return m_currentText.find_first_of(wxT(" >+[:|")) == wxString::npos;
}

wxArrayString wxSimpleHtmlSelector::GetAllClasses() const
{
    return DataUtilities::StringToArray(m_currentText, wxT("."));
}

wxString wxSimpleHtmlSelector::GetLeafClass() const
{
    // "p.note" gives "note". With no dot, or no usable last part, the result is the class name,
    // which Parse must have filled.
    if (HasParentClasses())
    {
        const wxArrayString classes = GetAllClasses();
        if (classes.size() >= 2 && !classes.Last().empty())
            return classes.Last();
    }
    return m_className;
}

// ---- wxCSSProperty ----

void wxCSSProperty::Copy(const wxCSSProperty& property)
{
    m_values = property.m_values;
    m_kinds = property.m_kinds;
}

void wxCSSProperty::AddValue(const wxString& value, int kind)
{
    // Both arrays grow together, so one index serves for a value and its kind.
    m_values.Add(value);
    m_kinds.Add(kind);
}

bool wxCSSProperty::operator==(const wxCSSProperty& property) const
{
    if (GetCount() != property.GetCount())
        return false;
    // The kind counts as well: a quoted Arial differs from a plain one.
    for (size_t i = 0; i < GetCount(); ++i)
        if (m_values[i] != property.m_values[i] || m_kinds[i] != property.m_kinds[i])
            return false;
    return true;
}

// ---- wxCSSPropertyParser ----

bool wxCSSPropertyParser::Parse(const wxString& text, bool split)
{
    Clear();
    if (text.empty())
        return true;
    const wxArrayString alternatives = split ? DataUtilities::SplitString(text, wxT(","))
                                             : DataUtilities::StringToArray(text, wxT(","));
    for (const wxString& alternative : alternatives)
    {
        wxCSSProperty property;
        int pos = 0;
        // A true result guarantees that a character exists at pos, which makes the indexing below
        // valid.
        while (EatWhitespace(alternative, pos))
        {
            const wxUniChar ch = alternative[pos];
            wxString value;
            if (ch == wxT('\'') || ch == wxT('"'))
            {
                // The opening quote is stepped over first; otherwise EatString would take it for
                // the terminator and return an empty value.
                ++pos;
                EatString(value, ch, alternative, pos);
                property.AddValue(value, wxCSSProperty::Quoted);
            }
            else
            {
                // "1px solid red" becomes three plain values. Quotes inside a plain value protect
                // blanks, so url('a b.png') stays in one piece.
                EatString(value, wxT(' '), alternative, pos);
                property.AddValue(value, wxCSSProperty::Plain);
            }
        }
        m_alternatives.Add(property);
    }
    return true;
}

// Spacing is normalised: one blank between values and a bare comma between alternatives, however
// the source was laid out.
wxString wxCSSPropertyParser::Compose(bool singleQuotes) const
{
    const wxString quote = singleQuotes ? wxT("'") : wxT("\"");
    wxString result;
    for (size_t a = 0; a < m_alternatives.size(); ++a)
    {
        if (a > 0)
            result += wxT(",");
        const wxCSSProperty& property = m_alternatives[a];
        for (size_t i = 0; i < property.GetCount(); ++i)
        {
            if (i > 0)
                result += wxT(" ");
            if (property.GetKind(i) == wxCSSProperty::Quoted)
                result += quote + property.GetValue(i) + quote;
            else
                result += property.GetValue(i);
        }
    }
    return result;
}

size_t wxCSSPropertyParser::GetFirstAlternativePropertyValues(const wxString& /*unused*/,
                                                             wxArrayString& values) const
{
    if (m_alternatives.empty())
        return 0;
    const wxCSSProperty& first = m_alternatives[0];
    // Adds to the caller's array without clearing it, so the returned size includes entries that
    // were there before.
    for (size_t i = 0; i < first.GetCount(); ++i)
        values.Add(first.GetValue(i));
    return values.size();
}

bool wxCSSPropertyParser::EatWhitespace(const wxString& text, int& pos)
{
    const int length = static_cast<int>(text.length());
    if (pos < 0)
        pos = 0;
    while (pos < length && IsCssBlank(text[pos]))
        ++pos;
    return pos < length;
}

bool wxCSSPropertyParser::EatString(wxString& out, wxUniChar terminator, const wxString& text,
                                    int& pos)
{
    const int length = static_cast<int>(text.length());
    if (pos < 0)
        pos = 0;
    bool inSingle = false;
    bool inDouble = false;
    while (pos < length)
    {
        const wxUniChar ch = text[pos++];
        // Tested before the quote handling, so a quote passed as terminator ends the value instead
        // of toggling a flag. The terminator is consumed but not copied; other quotes are copied.
        if (ch == terminator && !inSingle && !inDouble)
            return true;
        if (ch == wxT('\''))
            inSingle = !inSingle;
        else if (ch == wxT('"'))
            inDouble = !inDouble;
        out += ch;
    }
    return false;
}

wxString wxCSSPropertyParser::GetURL(const wxString& text)
{
    wxString url = Trimmed(text);
    // The wrapper has to go before the quotes, which only then stand at the ends: url('a.png')
    // becomes 'a.png') and then 'a.png' before the last two steps leave a.png. A value without the
    // wrapper passes through the same steps.
    url.Replace(wxT("url("), wxEmptyString);
    if (url.EndsWith(wxT(")")))
        url.RemoveLast();
    if (url.StartsWith(wxT("'")) || url.StartsWith(wxT("\"")))
        url.erase(0, 1);
    if (url.EndsWith(wxT("'")) || url.EndsWith(wxT("\"")))
        url.RemoveLast();
    return url;
}

bool wxCSSPropertyParser::operator==(const wxCSSPropertyParser& parser) const
{
    if (m_alternatives.size() != parser.m_alternatives.size())
        return false;
    for (size_t i = 0; i < m_alternatives.size(); ++i)
        if (!(m_alternatives[i] == parser.m_alternatives[i]))
            return false;
    return true;
}
