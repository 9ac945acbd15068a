// Nodes and attributes of the lenient HTML parser: ownership, lists and look-ups.

#include "utils/htmlparser.h"

wxSimpleHtmlAttribute::wxSimpleHtmlAttribute(const wxString& name, const wxString& value)
    : m_name(name), m_value(value), m_next(nullptr)
{
}

wxSimpleHtmlTag::wxSimpleHtmlTag(const wxString& tagName, int tagType)
{
    Init();
    m_name = tagName;
    m_type = tagType;
}

wxSimpleHtmlTag::wxSimpleHtmlTag()
{
    Init();
}

// Deleting a child runs this destructor for its own children in turn, so a node takes its whole
// subtree with it. Its siblings belong to the parent and stay.
wxSimpleHtmlTag::~wxSimpleHtmlTag()
{
    ClearAttributes();
    ClearChildren();
}

// The pointers are raw, so this must run in a constructor before anything walks or clears the
// lists.
void wxSimpleHtmlTag::Init()
{
    m_name.clear();
    m_type = wxSIMPLEHTML_UNDEFINED;
    m_level = 0;
    m_attributes = nullptr;
    m_children = nullptr;
    m_lastChild = nullptr;
    m_next = nullptr;
    m_parent = nullptr;
}

// Takes ownership of the node. Its m_next is left alone, so it must arrive unlinked: a leftover
// link would pull other nodes into this list.
void wxSimpleHtmlTag::AppendTag(wxSimpleHtmlTag* tag)
{
    if (!tag)
        return;
    if (m_lastChild)
        m_lastChild->m_next = tag;
    else
        m_children = tag;
    m_lastChild = tag;
    tag->m_parent = this;
}

// Duplicate names are kept in the order they arrive, and FindAttribute then returns the earliest.
void wxSimpleHtmlTag::AppendAttribute(const wxString& name, const wxString& value)
{
    wxSimpleHtmlAttribute* attr = new wxSimpleHtmlAttribute(name, value);
    if (!m_attributes)
    {
        m_attributes = attr;
        return;
    }
    wxSimpleHtmlAttribute* last = m_attributes;
    while (last->m_next)
        last = last->m_next;
    last->m_next = attr;
}

void wxSimpleHtmlTag::ClearAttributes()
{
    wxSimpleHtmlAttribute* attr = m_attributes;
    while (attr)
    {
        // The link has to be read before the delete frees the attribute that holds it.
        wxSimpleHtmlAttribute* next = attr->m_next;
        delete attr;
        attr = next;
    }
    m_attributes = nullptr;
}

void wxSimpleHtmlTag::ClearChildren()
{
    // Walked as a list, not recursively along the siblings, so long pages
    // do not run the stack dry.
    wxSimpleHtmlTag* child = m_children;
    while (child)
    {
        wxSimpleHtmlTag* next = child->m_next;
        delete child;
        child = next;
    }
    m_children = nullptr;
    m_lastChild = nullptr;
}

wxSimpleHtmlAttribute* wxSimpleHtmlTag::FindAttribute(const wxString& name) const
{
    for (wxSimpleHtmlAttribute* attr = m_attributes; attr; attr = attr->m_next)
    {
        if (attr->GetName().CmpNoCase(name) == 0)
            return attr;
    }
    return nullptr;
}

// The value is left untouched when the attribute is absent, so a caller can preset a default. An
// attribute with an empty value still gives true.
bool wxSimpleHtmlTag::GetAttributeValue(wxString& value, const wxString& attrName) const
{
    wxSimpleHtmlAttribute* attr = FindAttribute(attrName);
    if (!attr)
        return false;
    value = attr->GetValue();
    return true;
}

// Looks at the later siblings, not at this node or at children. An empty attrName accepts a tag by
// its name alone.
wxSimpleHtmlTag* wxSimpleHtmlTag::FindTag(const wxString& tagName, const wxString& attrName) const
{
    for (wxSimpleHtmlTag* tag = m_next; tag; tag = tag->m_next)
    {
        if (tag->NameIs(tagName) && (attrName.empty() || tag->FindAttribute(attrName)))
            return tag;
    }
    return nullptr;
}
