// Writing nodes back as markup, copying nodes, the list queries and the
// nesting-level counter of the lenient HTML parser.

#include "utils/htmlparser.h"

#include <wx/stream.h>
#include <wx/strconv.h>
#include <wx/wfstream.h>

namespace
{

// Strings go out in the system's multibyte form. Text that form cannot hold
// is written as UTF-8 rather than dropped.
wxOutputStream& operator<<(wxOutputStream& stream, const wxString& str)
{
    if (str.empty())
        return stream;
    wxCharBuffer buf = str.mb_str(wxConvLibc);
    // Empty strings have already returned, so a zero length here means that the conversion failed.
    if (buf.length() == 0)
        buf = str.utf8_str();
    if (buf.length() > 0)
        stream.Write(buf.data(), buf.length());
    return stream;
}

} // namespace

// ---- attributes -----------------------------------------------------------

wxSimpleHtmlAttribute::wxSimpleHtmlAttribute(const wxSimpleHtmlAttribute& attr)
    : m_next(nullptr)
{
    Copy(attr);
}

// The link to the next attribute is not taken over, so the target keeps its place in its own list.
void wxSimpleHtmlAttribute::Copy(const wxSimpleHtmlAttribute& attr)
{
    m_name = attr.m_name;
    m_value = attr.m_value;
}

void wxSimpleHtmlAttribute::Write(wxOutputStream& stream)
{
    wxString markup;
    AppendTo(markup);
    stream << markup;
}

void wxSimpleHtmlAttribute::AppendTo(wxString& markup) const
{
    markup << m_name;
    // An empty value leaves the bare name: "checked" stays as it is, while "width" with 5 becomes
    // width="5".
    if (!m_value.empty())
        markup << wxT("=\"") << m_value << wxT("\"");
}

// ---- nodes ----------------------------------------------------------------

wxSimpleHtmlTag::wxSimpleHtmlTag(const wxSimpleHtmlTag& tag)
{
    // Copy starts by freeing the old lists, so their pointers must be null before it runs.
    Init();
    Copy(tag);
}

void wxSimpleHtmlTag::Copy(const wxSimpleHtmlTag& tag)
{
    // Copying a node onto itself would delete what is to be copied.
    if (&tag == this)
        return;

    // The link to the next sibling is left out on purpose of this list: a copy stands alone until
    // it is appended somewhere, though it still names the original's parent.
    m_name = tag.m_name;
    m_type = tag.m_type;
    m_level = tag.m_level;
    m_parent = tag.m_parent;
    m_text = tag.m_text;

    ClearAttributes();
    // Keeping the tail at hand avoids the walk to the end that AppendAttribute makes for every
    // attribute.
    wxSimpleHtmlAttribute* last = nullptr;
    for (wxSimpleHtmlAttribute* attr = tag.m_attributes; attr; attr = attr->m_next)
    {
        wxSimpleHtmlAttribute* copy = new wxSimpleHtmlAttribute(*attr);
        if (last)
            last->m_next = copy;
        else
            m_attributes = copy;
        last = copy;
    }

    // Copied children belong to this node, so their parent is this node and
    // not the original.
    ClearChildren();
    // The copy constructor comes back here for the child's own children, so the whole subtree is
    // duplicated. AppendTag then replaces the parent pointer that the child's copy brought along.
    for (wxSimpleHtmlTag* child = tag.m_children; child; child = child->m_next)
        AppendTag(new wxSimpleHtmlTag(*child));
}

// Writes depth first: the node's own markup, then its children in list order. Closing tags are
// nodes of their own, so an opening tag does not write one.
void wxSimpleHtmlTag::Write(wxOutputStream& stream)
{
    // The node's own markup is gathered first so that it is converted once.
    wxString markup;
    switch (m_type)
    {
    case wxSIMPLEHTML_TEXT:
        markup = m_text;
        break;
    case wxSIMPLEHTML_OPEN:
        markup << wxT("<") << m_name;
        if (m_attributes)
        {
            markup << wxT(" ");
            AppendAttributes(markup);
        }
        markup << wxT(">\n");
        break;
    case wxSIMPLEHTML_CLOSE:
        markup << wxT("</") << m_name << wxT(">\n");
        break;
    case wxSIMPLEHTML_DIRECTIVE:
        // The blank after the name is written whether or not attributes follow, unlike for opening
        // tags.
        markup << wxT("<!") << m_name << wxT(" ");
        AppendAttributes(markup);
        markup << wxT(">\n");
        break;
    case wxSIMPLEHTML_ENTITY:
        markup << wxT("&") << m_name << wxT(";");
        break;
    // Other node types have no markup of their own, but their children are still written below.
    default:
        break;
    }
    stream << markup;

    for (wxSimpleHtmlTag* child = m_children; child; child = child->m_next)
        child->Write(stream);
}

// Blanks go between attributes and not after the last, so the caller can put the closing bracket
// straight behind them.
void wxSimpleHtmlTag::AppendAttributes(wxString& markup) const
{
    for (wxSimpleHtmlAttribute* attr = m_attributes; attr; attr = attr->m_next)
    {
        attr->AppendTo(markup);
        if (attr->m_next)
            markup << wxT(" ");
    }
}

// Children take precedence: a node that has any returns their joined texts and ignores its own. A
// leaf that is not a text node contributes an empty string.
wxString wxSimpleHtmlTag::GetTagText() const
{
    if (m_children)
    {
        wxString text;
        for (wxSimpleHtmlTag* child = m_children; child; child = child->m_next)
            text += child->GetTagText();
        return text;
    }
    if (m_type == wxSIMPLEHTML_TEXT)
        return m_text;
    return wxEmptyString;
}

int wxSimpleHtmlTag::GetAttributeCount() const
{
    int count = 0;
    for (wxSimpleHtmlAttribute* attr = m_attributes; attr; attr = attr->m_next)
        count++;
    return count;
}

int wxSimpleHtmlTag::GetChildCount() const
{
    int count = 0;
    for (wxSimpleHtmlTag* child = m_children; child; child = child->m_next)
        count++;
    return count;
}

// An index past the end gives null, because the walk stops when the list does. With two
// attributes, index 2 takes two steps and lands on null. Every call starts from the head, so
// following the links is cheaper for a full pass.
wxSimpleHtmlAttribute* wxSimpleHtmlTag::GetAttribute(int i) const
{
    if (i < 0)
        return nullptr;
    wxSimpleHtmlAttribute* attr = m_attributes;
    for (; attr && i > 0; i--)
        attr = attr->m_next;
    return attr;
}

// Same walk and same null results as GetAttribute, over direct children.
wxSimpleHtmlTag* wxSimpleHtmlTag::GetChild(int i) const
{
    if (i < 0)
        return nullptr;
    wxSimpleHtmlTag* child = m_children;
    for (; child && i > 0; i--)
        child = child->m_next;
    return child;
}

bool wxSimpleHtmlTag::HasAttribute(const wxString& name) const
{
    return FindAttribute(name) != nullptr;
}

// The value is compared without regard to case. A missing attribute gives false even when an empty
// value is asked for.
bool wxSimpleHtmlTag::HasAttribute(const wxString& name, const wxString& value) const
{
    wxSimpleHtmlAttribute* attr = FindAttribute(name);
    return attr && attr->GetValue().CmpNoCase(value) == 0;
}

// A missing attribute and an empty one look alike here; the overload that returns bool tells them
// apart.
wxString wxSimpleHtmlTag::GetAttributeValue(const wxString& attrName) const
{
    wxSimpleHtmlAttribute* attr = FindAttribute(attrName);
    return attr ? attr->GetValue() : wxString();
}

// Adds to whatever text already holds, starting with this node itself and going along its siblings
// without entering children. The result is true even if no matching closing tag turns up, in which
// case the text of all remaining siblings has been gathered.
bool wxSimpleHtmlTag::FindTextUntilTagClose(wxString& text, const wxString& tagName) const
{
    for (const wxSimpleHtmlTag* tag = this; tag; tag = tag->m_next)
    {
        if (tag->m_type == wxSIMPLEHTML_CLOSE && tag->NameIs(tagName))
            break;
        if (tag->m_type == wxSIMPLEHTML_TEXT)
            text += tag->m_text;
    }
    return true;
}

// Siblings are linked forwards only, so the parent's list is searched from its head. The first
// child, or a node that is not in that list, gives null.
wxSimpleHtmlTag* wxSimpleHtmlTag::GetPrevious(wxSimpleHtmlTag* parent) const
{
    if (!parent)
        return nullptr;
    for (wxSimpleHtmlTag* child = parent->m_children; child; child = child->m_next)
    {
        if (child->m_next == this)
            return child;
    }
    return nullptr;
}

// ---- parser-level writing and list helpers --------------------------------

void wxSimpleHtmlParser::Write(wxOutputStream& stream)
{
    if (m_topLevel)
        m_topLevel->Write(stream);
}

// The result reports whether the file could be opened. With no parsed tree the file is still
// created, but nothing is written to it.
bool wxSimpleHtmlParser::WriteFile(wxString& filename)
{
    wxFileOutputStream stream(filename);
    if (!stream.IsOk())
        return false;
    Write(stream);
    return true;
}

// Moves the caller's pointer itself, which ends up null when text nodes run to the end of the
// list. Nodes are recognised by the name TEXT, not by their type.
void wxSimpleHtmlParser::EatText(wxSimpleHtmlTag** tag)
{
    if (!tag)
        return;
    while (*tag && (*tag)->NameIs(wxT("TEXT")))
        *tag = (*tag)->GetNext();
}

namespace
{

bool IsBlank(wxUniChar ch)
{
    return ch == wxT('\t') || ch == wxT('\n') || ch == wxT('\r') || ch == wxT(' ');
}

} // namespace

// Strips leading blanks across a run of text nodes. A node that becomes empty stays in the list
// and the next one is tried; the first with text left ends the run. Two nodes holding a line feed
// and "  ab" become an empty one and "ab".
void wxSimpleHtmlParser::EatWhitespaceTagsAfter(wxSimpleHtmlTag* tag)
{
    if (!tag)
        return;
    for (wxSimpleHtmlTag* next = tag->GetNext(); next && next->NameIs(wxT("TEXT"));
         next = next->GetNext())
    {
        const wxString& text = next->GetText();
        if (text.empty())
            continue;
        size_t i = 0;
        while (i < text.length() && IsBlank(text[i]))
            i++;
        next->SetText(text.Mid(i));
        if (!next->GetText().empty())
            break;
    }
}

// Removes at most one line feed: two in a row leave one. A single empty text node in front is
// stepped over, since EatWhitespaceTagsAfter can leave such nodes behind.
void wxSimpleHtmlParser::EatNewLineAfter(wxSimpleHtmlTag* tag)
{
    if (!tag)
        return;
    wxSimpleHtmlTag* next = tag->GetNext();
    if (!next || !next->NameIs(wxT("TEXT")))
        return;
    if (next->GetText().empty())
        next = next->GetNext();
    if (next && next->NameIs(wxT("TEXT")) && next->GetText().StartsWith(wxT("\n")))
        next->SetText(next->GetText().Mid(1));
}

// ---- nesting levels -------------------------------------------------------

int wxSimpleHtmlRecursionHelper::StartTag(const wxString& tagName)
{
    // The two arrays run in parallel, so an index found in m_names is also valid in m_counts. The
    // look-up respects case.
    int i = m_names.Index(tagName, true);
    if (i == wxNOT_FOUND)
    {
        m_names.Add(tagName);
        m_counts.Add(0);
        i = static_cast<int>(m_names.GetCount()) - 1;
    }
    return ++m_counts[i];
}

int wxSimpleHtmlRecursionHelper::EndTag(const wxString& tagName)
{
    const int i = m_names.Index(tagName, true);
    if (i == wxNOT_FOUND)
        return 0;
    // Returns the count before lowering it, so a closing tag gets the level of its opening tag.
    // Two nested "div" elements open at 1 and 2 and close at 2 and 1.
    return m_counts[i]--;
}

int wxSimpleHtmlRecursionHelper::GetTagCount(const wxString& tagName) const
{
    const int i = m_names.Index(tagName, true);
    return i == wxNOT_FOUND ? 0 : m_counts[i];
}

void wxSimpleHtmlRecursionHelper::AssignLevels(wxSimpleHtmlParser& parser)
{
    wxSimpleHtmlTag* top = parser.GetTopLevelTag();
    if (!top)
        return;
    // Opening and closing tags are expected side by side as direct children of the top node;
    // deeper nodes get no level. Counts already held by this helper carry on, so a fresh document
    // needs a fresh helper.
    for (wxSimpleHtmlTag* tag = top->GetChildren(); tag; tag = tag->GetNext())
    {
        if (tag->IsOpen())
            tag->SetLevel(StartTag(tag->GetName()));
        else if (tag->IsClose())
            tag->SetLevel(EndTag(tag->GetName()));
    }
}

// Levels must have been assigned first. If the tag is not a deeper opening tag of that name, the
// pointer stays put. On success it moves behind the matching closing tag. When no closing tag is
// found the result is also false, but the pointer is null, so callers must check it.
bool wxSimpleHtmlRecursionHelper::SkipDeeperElement(wxSimpleHtmlTag** tag, const wxString& tagName,
                                                    int level)
{
    if (!tag || !*tag)
        return false;
    wxSimpleHtmlTag* start = *tag;
    if (!start->IsOpen() || !start->NameIs(tagName) || start->GetLevel() <= level)
        return false;

    for (wxSimpleHtmlTag* node = start; node; node = node->GetNext())
    {
        // Comparing levels keeps a nested element of the same name from ending the skip early:
        // from an opening tag at level 2, a closing tag at level 3 is passed over.
        if (node->IsClose() && node->NameIs(tagName) && node->GetLevel() == start->GetLevel())
        {
            *tag = node->GetNext();
            return true;
        }
    }
    *tag = nullptr;
    return false;
}
