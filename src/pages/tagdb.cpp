/*
 * Implements an in-memory catalog of HTML elements and entities: it looks them up, reorders and
 * groups them, and builds the text inserted into a page. A database holds definitions, each
 * definition holds its attributes, and both lists hold raw pointers that this code deletes itself,
 * so copying clones every object and Clear() must delete before it unlinks. A definition refers to
 * its group by name only, while group names and their descriptions sit in two arrays that share an
 * index and must change together. The edit methods here leave the modified flag alone.
 */
#include "pages/tagdb.h"

#include <wx/listimpl.cpp>

// These macros generate the delete code for the list nodes, so they have to come after
// listimpl.cpp and after the full class definitions in tagdb.h.
WX_DEFINE_LIST(heTagAttributeList);
WX_DEFINE_LIST(heTagDefList);

// Gives run-time type information only; objects of these classes cannot be created from a class
// name.
wxIMPLEMENT_CLASS(heTagAttribute, wxObject);
wxIMPLEMENT_CLASS(heTagAttributes, wxObject);
wxIMPLEMENT_CLASS(heTagDef, wxObject);
wxIMPLEMENT_CLASS(heTagDb, wxObject);

// ---------------------------------------------------------------------------
// heTagAttribute

heTagAttribute::heTagAttribute(const wxString& name, const wxString& value,
                               const wxString& description, const wxString& type, bool use)
    : m_name(name), m_value(value), m_type(type), m_description(description), m_use(use),
      m_supportedByIE(true), m_supportedByWxHTML(true)
{
}

heTagAttribute::heTagAttribute(const heTagAttribute& attr)
    : wxObject(), m_use(true), m_supportedByIE(true), m_supportedByWxHTML(true)
{
    Copy(attr);
}

heTagAttribute& heTagAttribute::operator=(const heTagAttribute& attr)
{
    Copy(attr);
    return *this;
}

void heTagAttribute::Copy(const heTagAttribute& attr)
{
    m_name = attr.m_name;
    m_value = attr.m_value;
    m_constraints = attr.m_constraints;
    m_type = attr.m_type;
    m_description = attr.m_description;
    m_use = attr.m_use;
    m_supportedByIE = attr.m_supportedByIE;
    m_supportedByWxHTML = attr.m_supportedByWxHTML;
}

// Every field counts, the use and support flags included, so attributes that would insert the same
// text can still differ.
bool heTagAttribute::operator==(const heTagAttribute& attr) const
{
    return m_name == attr.m_name && m_value == attr.m_value &&
           m_constraints == attr.m_constraints && m_type == attr.m_type &&
           m_description == attr.m_description && m_use == attr.m_use &&
           m_supportedByIE == attr.m_supportedByIE &&
           m_supportedByWxHTML == attr.m_supportedByWxHTML;
}

// ---------------------------------------------------------------------------
// heTagAttributes

heTagAttributes::heTagAttributes() = default;

heTagAttributes::heTagAttributes(const heTagAttributes& attrs) : wxObject()
{
    Copy(attrs);
}

heTagAttributes::~heTagAttributes()
{
    Clear();
}

heTagAttributes& heTagAttributes::operator=(const heTagAttributes& attrs)
{
    // Copy() appends, so the old attributes are cleared first to make this a replacement. Without
    // the self check, Clear() would delete the source.
    if (&attrs != this)
    {
        Clear();
        Copy(attrs);
    }
    return *this;
}

void heTagAttributes::Copy(const heTagAttributes& attrs)
{
    // A copy of itself would append while walking.
    if (&attrs == this)
    {
        // Goes through a temporary list, so a list A B copied into itself ends as A B A B.
        heTagAttributes copy(attrs);
        Copy(copy);
        return;
    }
    for (const heTagAttribute* attr : attrs.m_attributes)
        m_attributes.Append(new heTagAttribute(*attr));
}

// Order matters: the same attributes in another sequence are not equal.
bool heTagAttributes::operator==(const heTagAttributes& attrs) const
{
    if (m_attributes.GetCount() != attrs.m_attributes.GetCount())
        return false;
    auto other = attrs.m_attributes.begin();
    for (const heTagAttribute* attr : m_attributes)
    {
        // The iterator yields a pointer, hence the double dereference. The equal counts checked
        // above keep it from running past the end.
        if (*attr != **other)
            return false;
        ++other;
    }
    return true;
}

void heTagAttributes::AddAttribute(heTagAttribute* attr)
{
    m_attributes.Append(attr);
}

void heTagAttributes::RemoveAttribute(heTagAttribute* attr)
{
    // Frees the list node and not the attribute, because the list is not told to own its contents.
    m_attributes.DeleteObject(attr);
}

void heTagAttributes::Clear()
{
    // The list's own Clear() frees only nodes, so the attributes must be deleted first or they
    // would leak.
    for (heTagAttribute* attr : m_attributes)
        delete attr;
    m_attributes.Clear();
}

heTagAttribute* heTagAttributes::FindAttribute(const wxString& name) const
{
    for (heTagAttribute* attr : m_attributes)
    {
        if (attr->GetName() == name)
            return attr;
    }
    return nullptr;
}

wxString heTagAttributes::FindAttributeValue(const wxString& name) const
{
    const heTagAttribute* attr = FindAttribute(name);
    // An empty result means either no such attribute or one whose value is empty; use
    // FindAttribute() to tell them apart.
    return attr ? attr->GetValue() : wxString();
}

heTagAttribute* heTagAttributes::FindOrCreateAttribute(const wxString& name)
{
    heTagAttribute* attr = FindAttribute(name);
    if (!attr)
    {
        // A new attribute starts out in use, so GetTagStart() writes it even while its value is
        // still empty.
        attr = new heTagAttribute(name, wxEmptyString, wxEmptyString, wxEmptyString, true);
        m_attributes.Append(attr);
    }
    return attr;
}

void heTagAttributes::SetAttribute(const wxString& name, const wxString& value)
{
    // The lookup never gives null, since it adds a missing attribute at the end of the list.
    FindOrCreateAttribute(name)->SetValue(value);
}

void heTagAttributes::MoveAttributeUpOrDown(int index, bool up)
{
    const int count = int(m_attributes.GetCount());
    // An index out of range or a move past either end does nothing. This also guarantees the
    // neighbour that the code below dereferences.
    if (index < 0 || index >= count || (up && index == 0) || (!up && index == count - 1))
        return;
    heTagAttributeList::compatibility_iterator node = m_attributes.Item(index);
    heTagAttribute* attr = node->GetData();
    if (up)
    {
        heTagAttributeList::compatibility_iterator before = node->GetPrevious();
        m_attributes.Erase(node);
        m_attributes.Insert(before, attr);
        return;
    }
    // Insert() places an item before a node, so moving down needs the node two places on. In A B
    // C, moving index 0 down takes C, unlinks A and inserts it before C, giving B A C. Moving
    // index 1 down finds no such node and appends, giving A C B.
    heTagAttributeList::compatibility_iterator after = node->GetNext()->GetNext();
    m_attributes.Erase(node);
    if (after)
        m_attributes.Insert(after, attr);
    else
        m_attributes.Append(attr);
}

// ---------------------------------------------------------------------------
// heTagDef

heTagDef::heTagDef(const wxString& name, const wxString& description, const wxString& body,
                   const wxString& parameters)
    : m_name(name), m_description(description), m_supportedByIE(true),
      m_supportedByWxHTML(true), m_needsTerminator(true), m_body(body), m_parameters(parameters),
      m_showOnToolbar(false)
{
}

heTagDef::heTagDef(const heTagDef& def)
    : wxObject(), m_supportedByIE(true), m_supportedByWxHTML(true), m_needsTerminator(true),
      m_showOnToolbar(false)
{
    Copy(def);
}

heTagDef& heTagDef::operator=(const heTagDef& def)
{
    Copy(def);
    return *this;
}

void heTagDef::Copy(const heTagDef& def)
{
    if (&def == this)
        return;
    m_name = def.m_name;
    m_realName = def.m_realName;
    m_description = def.m_description;
    // Assignment replaces the old attributes; calling Copy() on the list would add to them.
    m_attributes = def.m_attributes;
    m_supportedByIE = def.m_supportedByIE;
    m_supportedByWxHTML = def.m_supportedByWxHTML;
    m_group = def.m_group;
    m_needsTerminator = def.m_needsTerminator;
    m_body = def.m_body;
    m_parameters = def.m_parameters;
    m_showOnToolbar = def.m_showOnToolbar;
    m_shortcut = def.m_shortcut;
}

bool heTagDef::operator==(const heTagDef& def) const
{
    return m_name == def.m_name && m_realName == def.m_realName &&
           m_description == def.m_description && m_attributes == def.m_attributes &&
           m_supportedByIE == def.m_supportedByIE &&
           m_supportedByWxHTML == def.m_supportedByWxHTML && m_group == def.m_group &&
           m_needsTerminator == def.m_needsTerminator && m_body == def.m_body &&
           m_parameters == def.m_parameters && m_showOnToolbar == def.m_showOnToolbar &&
           m_shortcut == def.m_shortcut;
}

// The empty check comes first because there is no first character to read in an empty name.
bool heTagDef::IsEntity() const
{
    return !m_realName.empty() && m_realName[0] == wxT('&');
}

// Drops spaces, brackets, ampersands, semicolons and commas from the display name and lowers the
// rest: "Heading 1 (H1)" gives "heading1h1.xpm". Renaming an element therefore changes the picture
// it looks for.
wxString heTagDef::GetIconName() const
{
    wxString name;
    for (wxUniChar c : m_name)
    {
        if (c != wxT(' ') && c != wxT('(') && c != wxT(')') && c != wxT('&') && c != wxT(';') &&
            c != wxT(','))
            name += c;
    }
    return name.Lower() + wxT(".xpm");
}

wxString heTagDef::GetToolTipHelp(int maxLength) const
{
    // A negative length counts as zero; converted directly it would become a huge limit.
    const size_t limit = maxLength < 0 ? 0 : size_t(maxLength);
    wxString help = m_description.BeforeFirst(wxT('\n')).BeforeFirst(wxT('\r'));
    // Shortens in stages, each only if the text is still too long: to the first sentence, then to
    // the first comma, then by a hard cut. With a limit of 20, "Sets bold text, or strong. Used
    // often" becomes "Sets bold text, or strong." (26 characters) and then "Sets bold text." (15).
    if (help.length() > limit && help.Find(wxT('.')) != wxNOT_FOUND)
        help = help.BeforeFirst(wxT('.')) + wxT(".");
    if (help.length() > limit && help.Find(wxT(',')) != wxNOT_FOUND)
        help = help.BeforeFirst(wxT(',')) + wxT(".");
    // The dots come on top of the limit, so the result can be three characters longer than
    // maxLength.
    if (help.length() > limit)
        help = help.Left(limit) + wxT("...");
    return help;
}

// An entity such as "&nbsp;" goes in without angle brackets. An element A with an attribute href
// in use and the value x gives <A href="x">; attributes not in use are left out.
wxString heTagDef::GetTagStart() const
{
    const bool entity = IsEntity();
    wxString text;
    if (!entity)
        text << wxT("<");
    text << m_realName;
    for (const heTagAttribute* attr : m_attributes.GetList())
    {
        if (attr->GetUseAttribute())
            text << wxT(" ") << attr->GetName() << wxT("=\"") << attr->GetValue() << wxT("\"");
    }
    if (!entity)
        text << wxT(">");
    return text;
}

wxString heTagDef::GetTagEnd() const
{
    // Looks at neither IsEntity() nor the terminator flag, so the caller must decide whether an
    // end tag is wanted.
    return wxT("</") + m_realName + wxT(">");
}

// ---------------------------------------------------------------------------
// heTagDb

heTagDb::heTagDb() : m_modified(false)
{
}

// A copy starts unmodified, whereas assignment leaves the target's own flag as it was.
heTagDb::heTagDb(const heTagDb& db) : wxObject(), m_modified(false)
{
    Copy(db);
}

heTagDb::~heTagDb()
{
    Clear();
}

heTagDb& heTagDb::operator=(const heTagDb& db)
{
    Copy(db);
    return *this;
}

void heTagDb::Copy(const heTagDb& db)
{
    // Clear() below would otherwise delete the very definitions about to be copied.
    if (&db == this)
        return;
    Clear();
    for (const heTagDef* def : db.m_tags)
        m_tags.Append(new heTagDef(*def));
    m_groups = db.m_groups;
    m_groupDescriptions = db.m_groupDescriptions;
}

bool heTagDb::operator==(const heTagDb& db) const
{
    if (m_tags.GetCount() != db.m_tags.GetCount() || m_groups != db.m_groups ||
        m_groupDescriptions != db.m_groupDescriptions)
        return false;
    auto other = db.m_tags.begin();
    for (const heTagDef* def : m_tags)
    {
        if (*def != **other)
            return false;
        ++other;
    }
    return true;
}

void heTagDb::AddTag(heTagDef* def)
{
    m_tags.Append(def);
}

void heTagDb::RemoveTag(heTagDef* def)
{
    m_tags.DeleteObject(def);
}

void heTagDb::Clear()
{
    for (heTagDef* def : m_tags)
        delete def;
    m_tags.Clear();
    m_groups.Clear();
    m_groupDescriptions.Clear();
}

// With duplicate names, which AddTag() does not prevent, the first in list order is found.
heTagDef* heTagDb::FindTag(const wxString& name) const
{
    const wxString wanted = name.Upper();
    for (heTagDef* def : m_tags)
    {
        if (def->GetName().Upper() == wanted)
            return def;
    }
    return nullptr;
}

bool heTagDb::FindTagsByRealName(const wxString& realName, wxArrayString& names) const
{
    // Earlier contents of names are lost even when nothing matches. Several display names can
    // share one inserted name, so all of them are collected.
    names.Clear();
    for (const heTagDef* def : m_tags)
    {
        if (def->GetRealName().IsSameAs(realName, false))
            names.Add(def->GetName());
    }
    return !names.IsEmpty();
}

void heTagDb::MoveTagUpOrDown(const wxString& name, bool up)
{
    heTagDef* def = FindTag(name);
    if (!def)
        return;
    // The list mixes all groups, so a move looks for the nearest element of the same group and
    // passes over the others. Group names are compared exactly here.
    const wxString group = def->GetGroup();
    heTagDefList::compatibility_iterator node = m_tags.Find(def);
    if (up)
    {
        heTagDefList::compatibility_iterator earlier;
        for (heTagDefList::compatibility_iterator n = node->GetPrevious(); n; n = n->GetPrevious())
        {
            if (n->GetData()->GetGroup() == group)
            {
                earlier = n;
                break;
            }
        }
        // Already the first of its group, so the list stays as it is.
        if (!earlier)
            return;
        m_tags.Erase(node);
        m_tags.Insert(earlier, def);
        return;
    }
    heTagDefList::compatibility_iterator later = node->GetNext();
    while (later && later->GetData()->GetGroup() != group)
        later = later->GetNext();
    m_tags.Erase(node);
    // To land after the found element, the moved one is inserted before that element's successor,
    // or appended if there is none. With A and B in one group and X in another, moving A down in A
    // X B gives X B A.
    if (later && later->GetNext())
        m_tags.Insert(later->GetNext(), def);
    else
        m_tags.Append(def);
}

// Ignores case and gives the first match; the index is valid for both the names and the
// descriptions.
int heTagDb::FindGroupIndex(const wxString& name) const
{
    for (size_t i = 0; i < m_groups.GetCount(); i++)
    {
        if (m_groups[i].IsSameAs(name, false))
            return int(i);
    }
    return wxNOT_FOUND;
}

bool heTagDb::GroupExists(const wxString& name) const
{
    return FindGroupIndex(name) != wxNOT_FOUND;
}

void heTagDb::AddGroup(const wxString& name, const wxString& description)
{
    // A name that differs only in case counts as present, and the existing description is kept.
    if (GroupExists(name))
        return;
    m_groups.Add(name);
    m_groupDescriptions.Add(description);
}

void heTagDb::RenameGroup(const wxString& oldName, const wxString& newName)
{
    const int index = FindGroupIndex(oldName);
    if (index == wxNOT_FOUND)
        return;
    // The group keeps its position, and with it its description.
    m_groups[index] = newName;
    for (heTagDef* def : m_tags)
    {
        if (def->GetGroup() == oldName)
            def->SetGroup(newName);
    }
}

void heTagDb::RemoveGroup(const wxString& name)
{
    const int index = FindGroupIndex(name);
    if (index == wxNOT_FOUND)
        return;
    m_groups.RemoveAt(index);
    m_groupDescriptions.RemoveAt(index);
    heTagDefList::compatibility_iterator node = m_tags.GetFirst();
    while (node)
    {
        // The next node is fetched first, because Erase() frees the current one.
        heTagDefList::compatibility_iterator next = node->GetNext();
        heTagDef* def = node->GetData();
        if (def->GetGroup() == name)
        {
            m_tags.Erase(node);
            delete def;
        }
        node = next;
    }
}

void heTagDb::MoveGroupUpOrDown(const wxString& name, bool up)
{
    // The search is exact because the name passed in is what gets put back, so the stored spelling
    // survives the move.
    const int index = m_groups.Index(name, true);
    const int count = int(m_groups.GetCount());
    if (index == wxNOT_FOUND || (up && index == 0) || (!up && index == count - 1))
        return;
    // Copied before the removal, which would destroy the original.
    const wxString description = m_groupDescriptions[index];
    m_groups.RemoveAt(index);
    m_groupDescriptions.RemoveAt(index);
    if (up)
    {
        m_groups.Insert(name, index - 1);
        m_groupDescriptions.Insert(description, index - 1);
    }
    else if (index + 1 < int(m_groups.GetCount()))
    {
        // After the removal the later groups have shifted down by one, so index + 1 lies just past
        // the old neighbour. In A B C, moving A leaves B C and inserts at 1, giving B A C; moving
        // B leaves A C, where 2 is past the end, so it is added last.
        m_groups.Insert(name, index + 1);
        m_groupDescriptions.Insert(description, index + 1);
    }
    else
    {
        m_groups.Add(name);
        m_groupDescriptions.Add(description);
    }
}

wxString heTagDb::FindGroupDescription(const wxString& name) const
{
    const int index = FindGroupIndex(name);
    return index == wxNOT_FOUND ? wxString() : m_groupDescriptions[index];
}

void heTagDb::SetGroupDescription(const wxString& name, const wxString& description)
{
    const int index = FindGroupIndex(name);
    // An unknown group is ignored, not created.
    if (index != wxNOT_FOUND)
        m_groupDescriptions[index] = description;
}
