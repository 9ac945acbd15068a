/*
 * Reads HTML or simple XML text into a tree of tags and writes such a tree back as indented UTF-8
 * text. ParseFile decodes a file for ParseString, which drops the old tree, makes a root and lets
 * ParseHtml descend from it while the small readers move the shared position m_pos forward. Open
 * tag, text and close tag are separate nodes: a b element around the text hi becomes three
 * siblings, and elements nested in b become its children. A parent owns its children and
 * attributes, so deleting the root frees the tree.
 */
#include "framework/pmhtmlparser.h"

#include "framework/pmsafesave.h"

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/strconv.h>
#include <wx/filename.h>
#include <wx/textfile.h>
#include <wx/wfstream.h>

#include <cerrno>
#include <cwctype>
#include <vector>

// ---------------------------------------------------------------------------
// Stream insertion

wxOutputStream& operator<<(wxOutputStream& stream, const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    if (utf8.length() > 0)
        stream.Write(utf8.data(), utf8.length());
    return stream;
}

wxOutputStream& operator<<(wxOutputStream& stream, long value)
{
    return stream << wxString::Format(wxT("%ld"), value);
}

wxOutputStream& operator<<(wxOutputStream& stream, char c)
{
    // A lone byte is taken as a Latin-1 character.
    return stream << wxString(wxUniChar(static_cast<unsigned char>(c)));
}

// ---------------------------------------------------------------------------
// pmSimpleHtmlAttribute

static void pmAppendAttribute(wxString& out, const pmSimpleHtmlAttribute& attr)
{
    out << pmSimpleHtmlParser::EncodeSpecialChars(attr.GetName());
    // An empty value leaves just the name, so alt="" is written as a bare alt. A quote inside the
    // value becomes &quot; and cannot end it early.
    if (!attr.GetValue().empty())
        out << wxT("=\"") << pmSimpleHtmlParser::EncodeSpecialChars(attr.GetValue()) << wxT("\"");
}

void pmSimpleHtmlAttribute::Write(wxOutputStream& stream) const
{
    wxString out;
    pmAppendAttribute(out, *this);
    stream << out;
}

// ---------------------------------------------------------------------------
// pmSimpleHtmlTag

pmSimpleHtmlTag::pmSimpleHtmlTag(const wxString& name, int type)
    : m_name(name), m_type(type), m_attributes(nullptr), m_children(nullptr),
      m_lastChild(nullptr), m_next(nullptr), m_parent(nullptr)
{
}

pmSimpleHtmlTag::~pmSimpleHtmlTag()
{
    ClearAttributes();
    ClearChildren();
}

void pmSimpleHtmlTag::ClearAttributes()
{
    // Iterative: a tag may carry very many attributes.
    while (m_attributes)
    {
        pmSimpleHtmlAttribute* next = m_attributes->GetNextAttribute();
        delete m_attributes;
        m_attributes = next;
    }
}

void pmSimpleHtmlTag::ClearChildren()
{
    // Siblings are freed in a loop so that long sibling chains cost no stack.
    while (m_children)
    {
        pmSimpleHtmlTag* next = m_children->m_next;
        m_children->m_next = nullptr;
        delete m_children;
        m_children = next;
    }
    m_lastChild = nullptr;
}

void pmSimpleHtmlTag::AppendTag(pmSimpleHtmlTag* tag)
{
    if (!tag)
        return;
    // Takes ownership of tag. Its old links are overwritten without unlinking, so it must not
    // still sit in another list. m_lastChild spares the walk to the end and is null exactly when
    // there are no children.
    tag->m_parent = this;
    tag->m_next = nullptr;
    if (m_lastChild)
        m_lastChild->m_next = tag;
    else
        m_children = tag;
    m_lastChild = tag;
}

void pmSimpleHtmlTag::AppendTagAfterUs(pmSimpleHtmlTag* tag)
{
    if (!tag)
        return;
    tag->m_parent = m_parent;
    tag->m_next = m_next;
    m_next = tag;
    // When this was the last child, m_lastChild has to move along, or the next AppendTag would
    // overwrite m_next here and cut tag out of the list.
    if (m_parent && m_parent->m_lastChild == this)
        m_parent->m_lastChild = tag;
}

void pmSimpleHtmlTag::RemoveChild(pmSimpleHtmlTag* child)
{
    if (!child)
        return;
    // The list is linked one way, so the walk keeps the predecessor to close the gap. The child is
    // deleted with its descendants; a tag that is not a direct child is left alone.
    pmSimpleHtmlTag* prev = nullptr;
    for (pmSimpleHtmlTag* t = m_children; t; prev = t, t = t->m_next)
    {
        if (t != child)
            continue;
        if (prev)
            prev->m_next = t->m_next;
        else
            m_children = t->m_next;
        if (m_lastChild == t)
            m_lastChild = prev;
        t->m_next = nullptr;
        t->m_parent = nullptr;
        delete t;
        return;
    }
}

void pmSimpleHtmlTag::AppendAttribute(const wxString& name, const wxString& value)
{
    pmSimpleHtmlAttribute* attr = new pmSimpleHtmlAttribute(name, value);
    if (!m_attributes)
    {
        m_attributes = attr;
        return;
    }
    // Walks to the end so attributes keep their source order. Duplicates are kept too, and
    // FindAttribute then returns the first.
    pmSimpleHtmlAttribute* last = m_attributes;
    while (last->GetNextAttribute())
        last = last->GetNextAttribute();
    last->SetNextAttribute(attr);
}

pmSimpleHtmlAttribute* pmSimpleHtmlTag::FindAttribute(const wxString& name) const
{
    for (pmSimpleHtmlAttribute* a = m_attributes; a; a = a->GetNextAttribute())
        if (a->GetName().CmpNoCase(name) == 0)
            return a;
    return nullptr;
}

bool pmSimpleHtmlTag::HasAttribute(const wxString& name) const
{
    return FindAttribute(name) != nullptr;
}

bool pmSimpleHtmlTag::HasAttribute(const wxString& name, const wxString& value) const
{
    const pmSimpleHtmlAttribute* a = FindAttribute(name);
    return a && a->GetValue().CmpNoCase(value) == 0;
}

bool pmSimpleHtmlTag::GetAttributeValue(wxString& value, const wxString& name) const
{
    // value stays as it was when the attribute is missing; an attribute without a value gives true
    // and an empty string.
    const pmSimpleHtmlAttribute* a = FindAttribute(name);
    if (!a)
        return false;
    value = a->GetValue();
    return true;
}

int pmSimpleHtmlTag::GetAttributeCount() const
{
    int n = 0;
    for (pmSimpleHtmlAttribute* a = m_attributes; a; a = a->GetNextAttribute())
        n++;
    return n;
}

pmSimpleHtmlAttribute* pmSimpleHtmlTag::GetAttribute(int n) const
{
    if (n < 0)
        return nullptr;
    pmSimpleHtmlAttribute* a = m_attributes;
    while (a && n-- > 0)
        a = a->GetNextAttribute();
    return a;
}

int pmSimpleHtmlTag::GetChildCount() const
{
    int n = 0;
    for (pmSimpleHtmlTag* t = m_children; t; t = t->m_next)
        n++;
    return n;
}

pmSimpleHtmlTag* pmSimpleHtmlTag::GetChild(int n) const
{
    if (n < 0)
        return nullptr;
    pmSimpleHtmlTag* t = m_children;
    while (t && n-- > 0)
        t = t->m_next;
    return t;
}

wxString pmSimpleHtmlTag::GetTagText() const
{
    // An element holding only text has no children after parsing, because ParseHtml puts the text
    // beside it. This then returns an empty string, and FindTextUntilTagClose is the way to that
    // text.
    if (m_children)
    {
        wxString text;
        for (pmSimpleHtmlTag* t = m_children; t; t = t->m_next)
            text += t->GetTagText();
        return text;
    }
    if (m_type == pmSIMPLEHTML_TEXT)
        return m_text;
    return wxEmptyString;
}

pmSimpleHtmlTag* pmSimpleHtmlTag::FindTag(const wxString& name, const wxString& attributeName,
                                          bool recurse)
{
    // Looks at this tag and its later siblings before going deeper, so a match on this level wins
    // over a nested one. To go on after a hit, start from its next sibling, since the search
    // includes this tag itself.
    for (pmSimpleHtmlTag* t = this; t; t = t->m_next)
    {
        if (t->NameIs(name) && (attributeName.empty() || t->HasAttribute(attributeName)))
            return t;
    }
    if (!recurse)
        return nullptr;
    for (pmSimpleHtmlTag* t = this; t; t = t->m_next)
    {
        if (t->m_children)
        {
            pmSimpleHtmlTag* found = t->m_children->FindTag(name, attributeName, true);
            if (found)
                return found;
        }
    }
    return nullptr;
}

bool pmSimpleHtmlTag::FindTextUntilTagClose(wxString& text, const wxString& name)
{
    // Appends to what text already holds and does not look into children. Started at an open tag b
    // followed by the text hi and the close tag b, it adds hi and stops. Without a close tag it
    // runs to the end of the list and still returns true.
    for (pmSimpleHtmlTag* t = this; t; t = t->m_next)
    {
        if (t->m_type == pmSIMPLEHTML_CLOSE && t->NameIs(name))
            break;
        if (t->m_type == pmSIMPLEHTML_TEXT)
            text += t->m_text;
    }
    return true;
}

void pmSimpleHtmlTag::Write(wxOutputStream& stream)
{
    // Fresh state per call: an unbalanced earlier write must not shift this one.
    // Collected first: streams without a buffer would see many tiny writes.
    WriteState state;
    wxString out;
    DoWrite(out, state);
    stream << out;
}

void pmSimpleHtmlTag::WriteAttributes(wxString& out) const
{
    for (pmSimpleHtmlAttribute* a = m_attributes; a; a = a->GetNextAttribute())
    {
        pmAppendAttribute(out, *a);
        if (a->GetNextAttribute())
            out << wxT(" ");
    }
}

void pmSimpleHtmlTag::DoWrite(wxString& out, WriteState& state)
{
    switch (m_type)
    {
        case pmSIMPLEHTML_TEXT:
            out << pmSimpleHtmlParser::EncodeSpecialChars(m_text);
            break;
        case pmSIMPLEHTML_OPEN:
            out << wxString(wxT('\t'), state.level) << wxT("<")
                   << pmSimpleHtmlParser::EncodeSpecialChars(m_name);
            if (m_attributes)
            {
                out << wxT(" ");
                WriteAttributes(out);
            }
            // Children start on a new line. Without them, text and close tag follow on the same
            // line, and sameLine tells the CLOSE case to leave out its tabs. For a around b around
            // hi, the lines are: open a; a tab, then b, hi and the close of b; close a.
            if (m_children)
                out << wxT(">\n");
            else
            {
                out << wxT(">");
                state.sameLine = true;
            }
            state.level++;
            break;
        case pmSIMPLEHTML_CLOSE:
            // The open tag was written before its increment, so the decrement comes first to line
            // the two up. It stops at zero because a tree may hold more close tags than open ones.
            if (state.level > 0)
                state.level--;
            if (state.level > 0 && !state.sameLine)
                out << wxString(wxT('\t'), state.level);
            out << wxT("</") << pmSimpleHtmlParser::EncodeSpecialChars(m_name) << wxT(">\n");
            state.sameLine = false;
            break;
        case pmSIMPLEHTML_DIRECTIVE:
            out << wxT("<!") << pmSimpleHtmlParser::EncodeSpecialChars(m_name) << wxT(" ");
            WriteAttributes(out);
            out << wxT(">\n");
            break;
        case pmSIMPLEHTML_XMLDECL:
            out << wxT("<?") << pmSimpleHtmlParser::EncodeSpecialChars(m_name) << wxT(" ");
            WriteAttributes(out);
            out << wxT(">\n\n");
            break;
        default:
            break;
    }
    for (pmSimpleHtmlTag* t = m_children; t; t = t->m_next)
        t->DoWrite(out, state);
}

// ---------------------------------------------------------------------------
// pmSimpleHtmlParser

pmSimpleHtmlParser::pmSimpleHtmlParser()
    : m_topLevel(nullptr), m_pos(0), m_length(0), m_tooDeep(false)
{
}

pmSimpleHtmlParser::~pmSimpleHtmlParser()
{
    Clear();
}

bool pmSimpleHtmlParser::IsCloseTagNeeded(const wxString& name) const
{
    // HTML lets the end tag of P be left out, so ParseHtml does not descend into a P and wait for
    // its close.
    return name.CmpNoCase(wxT("P")) != 0;
}

void pmSimpleHtmlParser::Clear()
{
    delete m_topLevel;
    m_topLevel = nullptr;
    m_text.clear();
    m_pos = 0;
    m_length = 0;
    m_tooDeep = false;
}

bool pmSimpleHtmlParser::ParseString(const wxString& text)
{
    // Clear also resets m_pos and m_tooDeep from the last parse, so it comes first. When the
    // result is false, the tree read so far stays in m_topLevel until the next Clear.
    Clear();
    m_text = text;
    m_length = static_cast<int>(m_text.length());
    m_topLevel = new pmSimpleHtmlTag(wxT("TOPLEVEL"), pmSimpleHtmlTag::pmSIMPLEHTML_TOPLEVEL);
    return ParseHtml(m_topLevel, 0);
}

static bool pmReadTextLines(const wxString& fileName, const wxMBConv& conv, wxString& text)
{
    // A folder opens like a file and states a length of 2^63 bytes, which
    // the toolkit would try to allocate.
    if (!wxFileName::FileExists(fileName))
        return false;
    wxTextFile file;
    if (!file.Open(fileName, conv))
        return false;
    // Joining with a line feed makes files with CR LF and with LF line ends parse alike. An empty
    // file gives empty text and true.
    text.clear();
    for (size_t i = 0; i < file.GetLineCount(); i++)
    {
        if (i > 0)
            text += wxT('\n');
        text += file.GetLine(i);
    }
    return true;
}

bool pmSimpleHtmlParser::ParseFile(const wxString& fileName)
{
    wxString text;
    bool ok;
    {
        wxLogNull noLog;    // the Latin-1 retry below reports real failures
        wxConvAuto autoConv;
        ok = pmReadTextLines(fileName, autoConv, text);
    }
    if (!ok)
    {
        // Latin-1 has to be the second try: it has a character for each byte value, so it would
        // also accept UTF-8 and turn one é into two characters.
        wxCSConv latin1(wxFONTENCODING_ISO8859_1);
        ok = pmReadTextLines(fileName, latin1, text);
    }
    if (!ok)
        return false;
    return ParseString(text);
}

void pmSimpleHtmlParser::Write(wxOutputStream& stream)
{
    if (m_topLevel)
        m_topLevel->Write(stream);
}

bool pmSimpleHtmlParser::WriteFile(const wxString& fileName)
{
    // Written beside the file and moved over it, so a failed write leaves the
    // previous file whole. Failures are returned with errno set for the
    // caller's message, so the toolkit's own messages are held back.
    wxLogNull noLog;
    wxMemoryOutputStream memory;
    Write(memory);
    const size_t length = memory.GetLength();
    std::vector<char> bytes(length);
    if (length)
        memory.CopyTo(bytes.data(), length);
    return pmWriteFileThroughTemp(fileName, bytes.data(), length, false) == pmWRITE_DONE;
}

wxString pmSimpleHtmlParser::EncodeSpecialChars(const wxString& text)
{
    wxString s(text);
    // The ampersand goes first; replaced later, it would hit the entities just made and turn &lt;
    // into &amp;lt;.
    s.Replace(wxT("&"), wxT("&amp;"));
    s.Replace(wxT(">"), wxT("&gt;"));
    s.Replace(wxT("<"), wxT("&lt;"));
    s.Replace(wxT("\""), wxT("&quot;"));
    s.Replace(wxT("'"), wxT("&apos;"));
    return s;
}

void pmSimpleHtmlParser::DecodeSpecialChars(wxString& text)
{
    if (text.find(wxT('&')) == wxString::npos)
        return;
    text.Replace(wxT("&gt;"), wxT(">"));
    text.Replace(wxT("&lt;"), wxT("<"));
    text.Replace(wxT("&quot;"), wxT("\""));
    text.Replace(wxT("&apos;"), wxT("'"));
    // Last, so that &amp;lt; ends as the text &lt; and is not decoded a second time into a
    // less-than sign.
    text.Replace(wxT("&amp;"), wxT("&"));
}

int pmSimpleHtmlParser::GetChar(int index) const
{
    // Minus one marks a position outside the text, so callers can peek past the end without
    // checking; IsAlpha and IsNumeric reject it.
    if (index < 0 || index >= m_length)
        return -1;
    return static_cast<int>(m_text[static_cast<size_t>(index)].GetValue());
}

void pmSimpleHtmlParser::EatWhitespace()
{
    while (!Eof())
    {
        const int ch = GetChar(m_pos);
        if (ch != wxT('\t') && ch != wxT('\n') && ch != wxT('\r') && ch != wxT(' '))
            break;
        m_pos++;
    }
}

bool pmSimpleHtmlParser::Matches(const wxString& text, bool consume)
{
    const int len = static_cast<int>(text.length());
    if (m_pos + len > m_length)
        return false;
    // The plain compare settles an exact match without building the substring; only a mismatch
    // pays for ignoring case.
    if (m_text.compare(static_cast<size_t>(m_pos), static_cast<size_t>(len), text) != 0 &&
        m_text.Mid(static_cast<size_t>(m_pos), static_cast<size_t>(len)).CmpNoCase(text) != 0)
        return false;
    if (consume)
        m_pos += len;
    return true;
}

bool pmSimpleHtmlParser::IsAlpha(int ch)
{
    return ch >= 0 && std::iswalpha(static_cast<wint_t>(ch)) != 0;
}

bool pmSimpleHtmlParser::IsNumeric(int ch)
{
    return (ch >= wxT('0') && ch <= wxT('9')) || ch == wxT('-') || ch == wxT('.');
}

bool pmSimpleHtmlParser::IsWordChar(int ch)
{
    return IsAlpha(ch) || ch == wxT('-') || ch == wxT('_') || IsNumeric(ch);
}

bool pmSimpleHtmlParser::ReadWord(wxString& word, bool eatIt)
{
    // A word begins with a letter but may go on with digits, so h1 is read whole. On false, word
    // and m_pos are unchanged; with eatIt false, m_pos stays put.
    int pos = m_pos;
    if (!IsAlpha(GetChar(pos)))
        return false;
    pos++;
    while (pos < m_length && IsWordChar(GetChar(pos)))
        pos++;
    word = m_text.Mid(static_cast<size_t>(m_pos), static_cast<size_t>(pos - m_pos));
    DecodeSpecialChars(word);
    if (eatIt)
        m_pos = pos;
    return true;
}

bool pmSimpleHtmlParser::ReadString(wxString& str, bool eatIt)
{
    if (!IsString())
        return false;
    int pos = m_pos + 1;
    const int start = pos;
    // The end is looked for in the raw text and entities are decoded afterwards, so a &quot;
    // inside does not end the string. Without a closing quote it runs to the end of the text.
    while (pos < m_length && GetChar(pos) != wxT('"'))
        pos++;
    str = m_text.Mid(static_cast<size_t>(start), static_cast<size_t>(pos - start));
    DecodeSpecialChars(str);
    if (pos < m_length)
        pos++;  // the closing quote
    if (eatIt)
        m_pos = pos;
    return true;
}

bool pmSimpleHtmlParser::ReadNumber(wxString& str, bool eatIt)
{
    int pos = m_pos;
    while (pos < m_length && IsNumeric(GetChar(pos)))
        pos++;
    if (pos == m_pos)
        return false;
    str = m_text.Mid(static_cast<size_t>(m_pos), static_cast<size_t>(pos - m_pos));
    DecodeSpecialChars(str);
    if (eatIt)
        m_pos = pos;
    return true;
}

bool pmSimpleHtmlParser::ReadLiteral(wxString& str, bool eatIt)
{
    int pos = m_pos;
    while (pos < m_length)
    {
        const int ch = GetChar(pos);
        if (ch == wxT('\t') || ch == wxT('\n') || ch == wxT('\r') || ch == wxT(' ') ||
            ch == wxT('>') || ch == wxT('='))
            break;
        pos++;
    }
    // Unlike ReadWord and ReadNumber, this succeeds with an empty string when it already stands on
    // a blank, a closing bracket or an equals sign.
    str = m_text.Mid(static_cast<size_t>(m_pos), static_cast<size_t>(pos - m_pos));
    DecodeSpecialChars(str);
    if (eatIt)
        m_pos = pos;
    return true;
}

void pmSimpleHtmlParser::EatComment()
{
    m_pos += 4;     // "<!--"
    // An unclosed comment swallows the rest of the text. Comments are not stored, so they are gone
    // when the tree is written back.
    while (!Eof() && !Matches(wxT("-->"), true))
        m_pos++;
}

void pmSimpleHtmlParser::ParseAttributes(pmSimpleHtmlTag* tag)
{
    while (!Eof() && !IsTagEndBracket())
    {
        EatWhitespace();
        wxString name, value;
        if (IsString())
            ReadString(name);
        else if (IsNumeric(GetChar(m_pos)))
            ReadNumber(name);
        else
        {
            ReadLiteral(name);
            EatWhitespace();
            // Blanks are allowed on both sides of the equals sign. If something else follows the
            // name, it is left for the next turn as an attribute of its own.
            if (GetChar(m_pos) == wxT('='))
            {
                m_pos++;
                EatWhitespace();
                if (IsString())
                    ReadString(value);
                else if (!Eof() && !IsTagEndBracket())
                    ReadLiteral(value);
            }
        }
        // Blanks before the closing bracket lead to a turn with an empty literal, which must not
        // become an attribute.
        if (!name.empty())
            tag->AppendAttribute(name, value);
    }
}

bool pmSimpleHtmlParser::ParseHtml(pmSimpleHtmlTag* current, int depth)
{
    if (!current)
        return false;
    while (!Eof())
    {
        EatWhitespace();
        // The tests go from special to general: a comment also begins like a directive, and each
        // kind of markup begins with the plain opening bracket, so that branch comes last among
        // them.
        if (IsComment())
        {
            EatComment();
        }
        else if (IsDirective())
        {
            m_pos += 2;
            EatWhitespace();
            wxString name;
            ReadWord(name);
            EatWhitespace();
            pmSimpleHtmlTag* tag = new pmSimpleHtmlTag(name, pmSimpleHtmlTag::pmSIMPLEHTML_DIRECTIVE);
            ParseAttributes(tag);
            EatWhitespace();
            if (IsTagEndBracket())
                m_pos++;
            current->AppendTag(tag);
        }
        else if (IsXMLDeclaration())
        {
            m_pos += 2;
            EatWhitespace();
            wxString name;
            ReadWord(name);
            pmSimpleHtmlTag* tag = new pmSimpleHtmlTag(name, pmSimpleHtmlTag::pmSIMPLEHTML_XMLDECL);
            ParseAttributes(tag);
            EatWhitespace();
            if (IsTagEndBracket())
                m_pos++;
            current->AppendTag(tag);
        }
        else if (IsTagClose())
        {
            m_pos += 2;
            EatWhitespace();
            wxString name;
            ReadWord(name);
            EatWhitespace();
            if (!Eof())
                m_pos++;    // normally '>'
            pmSimpleHtmlTag* tag = new pmSimpleHtmlTag(name, pmSimpleHtmlTag::pmSIMPLEHTML_CLOSE);
            if (IsCloseTagNeeded(name))
            {
                // At the root this close tag matches nothing opened, and the parse ends with
                // false. The tag is not in the tree yet, so it is freed here.
                if (!current->GetParent())
                {
                    delete tag;
                    return false;
                }
                // The close tag goes beside its open tag, and returning resumes the parent's
                // level. Names are not compared: the first close tag other than P ends the
                // innermost open element.
                current->GetParent()->AppendTag(tag);
                return true;
            }
            current->AppendTag(tag);
        }
        else if (IsTagStartBracket())
        {
            m_pos++;
            EatWhitespace();
            wxString name;
            ReadWord(name);
            EatWhitespace();
            pmSimpleHtmlTag* tag = new pmSimpleHtmlTag(name, pmSimpleHtmlTag::pmSIMPLEHTML_OPEN);
            ParseAttributes(tag);
            EatWhitespace();
            if (IsTagEndBracket())
                m_pos++;
            // Appended before descending, because the nested call adds text and close tag through
            // GetParent, and because a failed parse then leaves the tag owned by the tree.
            current->AppendTag(tag);
            if (IsCloseTagNeeded(name))
            {
                // Each nested level costs a stack frame here and again in the destructor and
                // DoWrite, so depth is capped. The root runs at depth 0, and sm_maxDepth is the
                // deepest call allowed. m_tooDeep tells this failure from a stray close tag.
                if (depth + 1 > sm_maxDepth)
                {
                    m_tooDeep = true;
                    return false;
                }
                if (!ParseHtml(tag, depth + 1))
                    return false;
            }
        }
        else
        {
            const int start = m_pos;
            while (!Eof() && !IsTagStartBracket())
                m_pos++;
            wxString text = m_text.Mid(static_cast<size_t>(start), static_cast<size_t>(m_pos - start));
            DecodeSpecialChars(text);
            pmSimpleHtmlTag* tag = new pmSimpleHtmlTag(wxT("TEXT"), pmSimpleHtmlTag::pmSIMPLEHTML_TEXT);
            tag->SetText(text);
            // Inside an element the text joins the parent's list, which puts it beside the open
            // tag; the root has no parent and takes the text itself.
            if (current->GetParent())
                current->GetParent()->AppendTag(tag);
            else
                current->AppendTag(tag);
        }
    }
    // Reaching the end of the text is success at each depth, so elements left open are accepted.
    return true;
}
