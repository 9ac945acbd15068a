/*
 * Implements a wxConfigBase store on a parsed XML tree, where "path" elements are groups and
 * "value" elements are entries. Apart from the binary ones, the typed reads and writes convert
 * between value and text and meet in DoRead and DoWrite, which find the entry by key. m_groupTag
 * and m_path describe the same current group and must move together; wxConfigPathChanger shifts
 * them for a key that holds a path and puts them back afterwards. DoWrite changes the tree in
 * memory and sets m_changed; Flush, which the destructor calls for a changed store, brings the
 * tree to disk.
 */
#include "framework/pmxmlconfig.h"

#include "framework/pmattributes.h"

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/strconv.h>
#include <wx/stream.h>

#include <iomanip>
#include <locale>
#include <sstream>
#include <vector>

static const wxChar* const pmXML_GROUP = wxT("path");
static const wxChar* const pmXML_ENTRY = wxT("value");

// Matches the stored type name exactly, case included: "Integer" is known, "integer" gives
// Type_Unknown, which the typed reads then refuse.
static wxConfigBase::EntryType pmXMLTypeFromName(const wxString& name)
{
    if (name == wxT("string"))
        return wxConfigBase::Type_String;
    if (name == wxT("Integer"))
        return wxConfigBase::Type_Integer;
    if (name == wxT("bool"))
        return wxConfigBase::Type_Boolean;
    if (name == wxT("Float"))
        return wxConfigBase::Type_Float;
    return wxConfigBase::Type_Unknown;
}

// Must stay the inverse of pmXMLTypeFromName: DoWrite compares the stored name with the type it is
// given, so a name that did not map back would make an entry impossible to overwrite.
static wxString pmXMLTypeName(wxConfigBase::EntryType type)
{
    switch (type)
    {
        case wxConfigBase::Type_String: return wxT("string");
        case wxConfigBase::Type_Integer: return wxT("Integer");
        case wxConfigBase::Type_Boolean: return wxT("bool");
        case wxConfigBase::Type_Float: return wxT("Float");
        default: return wxT("unknown");
    }
}

// The text node holding an element's value: the first text node after the
// element, before the closing tag that ends it.
static pmSimpleHtmlTag* pmXMLFindValueText(pmSimpleHtmlTag* element)
{
    // Stopping at the closing tag keeps an empty entry from taking its neighbour's text: the
    // search from the first of two entries, the first empty and the second holding x, gives null
    // and not x.
    for (pmSimpleHtmlTag* t = element->GetNext(); t; t = t->GetNext())
    {
        if (t->GetType() == pmSimpleHtmlTag::pmSIMPLEHTML_CLOSE)
            break;
        if (t->GetType() == pmSimpleHtmlTag::pmSIMPLEHTML_TEXT)
            return t;
    }
    return nullptr;
}

// Whether the file holds a text, a quoted string or a word longer than
// pmMaxValueBytes, as the parser reads them. Looked for in the bytes before
// the parser makes the whole file into wide text, several copies of it; a
// file with a value far too long is then refused after reading no more than
// the limit's length of it.
static bool pmXMLHasOverlongValue(const wxString& fileName)
{
    wxFFile file(fileName, wxT("rb"));
    if (!file.IsOpened())
        return false;
    // The run length and both flags live outside the read loop, so a value that crosses from one
    // 64 KB block into the next is still measured whole.
    std::vector<char> buffer(64 * 1024);
    size_t run = 0;
    bool inTag = false, quoted = false;
    for (;;)
    {
        const size_t got = file.Read(buffer.data(), buffer.size());
        // Nothing more to read, be it the end or a read error, counts as no overlong value found.
        if (got == 0)
            return false;
        for (size_t i = 0; i < got; i++)
        {
            const char c = buffer[i];
            // Text runs to the next tag; a string to its closing quote; a
            // name or unquoted value to a space, "=" or the end of its tag.
            bool ends;
            if (quoted)
                ends = c == '"';
            else if (inTag)
                ends = c == '"' || c == '<' || c == '>' || c == ' ' || c == '\t' || c == '\n' || c == '=';
            else
                ends = c == '<';
            if (ends)
            {
                // A quote changes only the string state, so inTag is still true after the closing
                // quote; "<" enters a tag, ">" leaves it, and a space or "=" stays in it. For
                // <value name="ab">xyz< the runs are 5, 4, 2 and 3. A ">" inside a string ends
                // nothing, and a quote in text is an ordinary character. A run of exactly
                // pmMaxValueBytes passes; one byte more is refused.
                if (c == '"')
                    quoted = !quoted;
                else
                    inTag = c != '>';
                run = 0;
            }
            // Line ends are read as one line feed.
            else if (c != '\r' && ++run > pmMaxValueBytes)
                return true;
        }
    }
}

// ---------------------------------------------------------------------------

bool pmXMLHelperParser::IsCloseTagNeeded(const wxString& name) const
{
    // The comparison ignores case, so "PATH" and "Value" count too.
    return name.CmpNoCase(pmXML_GROUP) == 0 || name.CmpNoCase(pmXML_ENTRY) == 0;
}

// ---------------------------------------------------------------------------

pmXMLConfig::pmXMLConfig(const wxString& appName, const wxString& vendorName,
                         const wxString& localFilename, const wxString& globalFilename)
    : wxConfigBase(appName, vendorName, localFilename, globalFilename, 0),
      m_groupTag(nullptr), m_changed(false)
{
    m_fileName = localFilename;
    // Without a file name the application name serves as one, provided an application object
    // exists; otherwise the name stays empty and the store is never written.
    if (m_fileName.empty() && wxAppConsole::GetInstance())
        m_fileName = GetAppName();
    if (!m_fileName.empty() && wxFileName::Exists(m_fileName))
    {
        // A refused file leaves the parser empty. Init then supplies an empty tree to work on, and
        // m_valueTooLong makes Flush refuse, so that tree cannot replace the file's content.
        m_valueTooLong = pmXMLHasOverlongValue(m_fileName);
        if (!m_valueTooLong)
            m_parser.ParseFile(m_fileName);
    }
    Init();
}

pmXMLConfig::pmXMLConfig(wxInputStream& stream)
    : m_groupTag(nullptr), m_changed(false)
{
    wxMemoryOutputStream bytes;
    bytes.Write(stream);
    const size_t size = bytes.GetSize();
    wxString text;
    // An empty stream leaves text empty, and there is nothing to convert.
    if (size > 0)
    {
        wxCharBuffer buf(size);
        bytes.CopyTo(buf.data(), size);
        // Same detection as for files, so a store we wrote reads back whatever the locale.
        text = wxString(buf.data(), wxConvAuto(), size);
    }
    // The pair must be replaced before the single "\r": "a\r\nb" becomes "a\nb", while the other
    // order would give two line feeds.
    text.Replace(wxT("\r\n"), wxT("\n"));
    text.Replace(wxT("\r"), wxT("\n"));
    m_parser.ParseString(text);
    m_fileName = GetAppName();
    Init();
}

pmXMLConfig::~pmXMLConfig()
{
    // The tree must be written before it is cleared below. A failure is logged by Flush, as no
    // caller is left to hear of it.
    if (m_changed && !m_fileName.empty())
        Flush();
    m_parser.Clear();
}

// Has to run after parsing or clearing. It provides a top-level tag where there is none and takes
// the current group from the tree as it now stands. With a file name whose file does not exist,
// m_changed starts true, so the destructor writes the file even if no entry was set.
void pmXMLConfig::Init()
{
    if (!m_parser.GetTopLevelTag())
    {
        m_parser.ParseString(wxT("<?xml version=\"1.0\" ?>\n"));
        // Never replace an existing file we could not read by an empty one.
        m_changed = m_fileName.empty() || !wxFileName::Exists(m_fileName);
    }
    else
        m_changed = false;
    SetRootPath();
}

// An empty m_path stands for the root, so SetPath can put a separator and the relative path after
// it without a special case.
void pmXMLConfig::SetRootPath()
{
    m_path.clear();
    m_groupTag = m_parser.GetTopLevelTag();
}

// Makes the group at path current, creating groups that are missing on the way. The relative path
// is joined to the current one before splitting, and wxSplitPath resolves "..": from "/a/b",
// "../c" becomes "/a/b/../c", the parts are a and c, and m_path ends as "/a/c".
void pmXMLConfig::SetPath(const wxString& path)
{
    if (path.empty())
    {
        SetRootPath();
        return;
    }
    wxString full;
    if (path[0] == wxCONFIG_PATH_SEPARATOR)
        full = path;
    else
        full = m_path + wxCONFIG_PATH_SEPARATOR + path;

    wxArrayString parts;
    wxSplitPath(parts, full);

    pmSimpleHtmlTag* tag = m_parser.GetTopLevelTag();
    for (size_t i = 0; i < parts.size(); i++)
    {
        pmSimpleHtmlTag* child = FindChildTagWithName(tag, pmXML_GROUP, parts[i]);
        if (!child)
        {
            child = new pmSimpleHtmlTag(pmXML_GROUP, pmSimpleHtmlTag::pmSIMPLEHTML_OPEN);
            child->AppendAttribute(wxT("name"), parts[i]);
            // The closing tag is a sibling after the opening one, while the group's content
            // becomes children of the opening tag. DoDelete relies on this layout.
            tag->AppendTag(child);
            tag->AppendTag(new pmSimpleHtmlTag(pmXML_GROUP, pmSimpleHtmlTag::pmSIMPLEHTML_CLOSE));
        }
        tag = child;
    }
    m_groupTag = tag;
    m_path.clear();
    for (size_t i = 0; i < parts.size(); i++)
        m_path << wxCONFIG_PATH_SEPARATOR << parts[i];
}

// Looks only at the direct children of parent and returns the first whose name attribute matches
// without regard to case, so "Width" finds "width". A null parent is allowed and finds nothing.
pmSimpleHtmlTag* pmXMLConfig::FindChildTagWithName(pmSimpleHtmlTag* parent, const wxString& tagName,
                                                   const wxString& name)
{
    if (!parent)
        return nullptr;
    for (pmSimpleHtmlTag* t = parent->GetChildren(); t; t = t->GetNext())
    {
        if (t->GetType() != pmSimpleHtmlTag::pmSIMPLEHTML_OPEN || !t->NameIs(tagName))
            continue;
        const pmSimpleHtmlAttribute* attr = t->FindAttribute(wxT("name"));
        if (attr && attr->GetValue().CmpNoCase(name) == 0)
            return t;
    }
    return nullptr;
}

// index is the number of children of this kind already passed, not a position among all tags. With
// index 1 the first match is skipped, the second is returned and index becomes 2. Each call walks
// from the start, so adding or deleting children during a listing shifts what comes next.
bool pmXMLConfig::GetNextChild(const wxString& tagName, wxString& name, long& index) const
{
    if (!m_groupTag || index < 0)
        return false;
    long count = 0;
    for (pmSimpleHtmlTag* t = m_groupTag->GetChildren(); t; t = t->GetNext())
    {
        if (t->GetType() != pmSimpleHtmlTag::pmSIMPLEHTML_OPEN || t->GetName() != tagName)
            continue;
        if (count++ == index)
        {
            index++;
            return t->GetAttributeValue(name, wxT("name"));
        }
    }
    return false;
}

bool pmXMLConfig::GetFirstGroup(wxString& name, long& index) const
{
    index = 0;
    return GetNextGroup(name, index);
}

bool pmXMLConfig::GetNextGroup(wxString& name, long& index) const
{
    return GetNextChild(pmXML_GROUP, name, index);
}

bool pmXMLConfig::GetFirstEntry(wxString& name, long& index) const
{
    index = 0;
    return GetNextEntry(name, index);
}

bool pmXMLConfig::GetNextEntry(wxString& name, long& index) const
{
    return GetNextChild(pmXML_ENTRY, name, index);
}

// For a group with one entry and a subgroup of two, the entry count is 1, or 3 when recursive.
// group must not be null; both callers check that.
size_t pmXMLConfig::CountChildren(const pmSimpleHtmlTag* group, const wxString& tagName,
                                  bool recursive) const
{
    size_t n = 0;
    for (pmSimpleHtmlTag* t = group->GetChildren(); t; t = t->GetNext())
    {
        if (t->GetType() != pmSimpleHtmlTag::pmSIMPLEHTML_OPEN)
            continue;
        if (t->GetName() == tagName)
            n++;
        if (recursive && t->GetName() == pmXML_GROUP)
            n += CountChildren(t, tagName, true);
    }
    return n;
}

size_t pmXMLConfig::GetNumberOfEntries(bool recursive) const
{
    return m_groupTag ? CountChildren(m_groupTag, pmXML_ENTRY, recursive) : 0;
}

size_t pmXMLConfig::GetNumberOfGroups(bool recursive) const
{
    return m_groupTag ? CountChildren(m_groupTag, pmXML_GROUP, recursive) : 0;
}

bool pmXMLConfig::HasGroup(const wxString& name) const
{
    return FindChildTagWithName(m_groupTag, pmXML_GROUP, name) != nullptr;
}

bool pmXMLConfig::HasEntry(const wxString& name) const
{
    return FindChildTagWithName(m_groupTag, pmXML_ENTRY, name) != nullptr;
}

// Type_Unknown comes back both for a missing entry and for a type name that is not recognised, so
// it does not prove absence.
wxConfigBase::EntryType pmXMLConfig::GetEntryType(const wxString& name) const
{
    wxString value;
    EntryType type;
    if (!DoRead(name, value, type))
        return Type_Unknown;
    return type;
}

bool pmXMLConfig::DoRead(const wxString& key, wxString& value, EntryType& type) const
{
    // Must stand before m_groupTag is used: it makes the key's group current for as long as it
    // lives, and path.Name() is the last part of the key.
    wxConfigPathChanger path(this, key);
    pmSimpleHtmlTag* tag = FindChildTagWithName(m_groupTag, pmXML_ENTRY, path.Name());
    if (!tag)
        return false;
    wxString typeName;
    // An entry without a type is treated as absent, whereas one without text is found and reads as
    // an empty string.
    if (!tag->GetAttributeValue(typeName, wxT("type")))
        return false;
    type = pmXMLTypeFromName(typeName);
    const pmSimpleHtmlTag* text = pmXMLFindValueText(tag);
    value = text ? text->GetText() : wxString();
    return true;
}

// An entry keeps the type it was first written with: a write of another type fails and leaves the
// old value.
bool pmXMLConfig::DoWrite(const wxString& key, const wxString& value, EntryType type)
{
    wxConfigPathChanger path(this, key);
    const wxString& name = path.Name();
    // The name is empty when the key ends in a separator, as "a/" does.
    if (name.empty() || !m_groupTag)
        return false;
    pmSimpleHtmlTag* tag = FindChildTagWithName(m_groupTag, pmXML_ENTRY, name);
    if (tag)
    {
        wxString typeName;
        if (!tag->GetAttributeValue(typeName, wxT("type")) || pmXMLTypeFromName(typeName) != type)
            return false;
        pmSimpleHtmlTag* text = pmXMLFindValueText(tag);
        if (text)
            text->SetText(value);
        else
        {
            // The new text has to stand between the opening tag and its closing tag, or
            // pmXMLFindValueText would not find it.
            text = new pmSimpleHtmlTag(wxT("TEXT"), pmSimpleHtmlTag::pmSIMPLEHTML_TEXT);
            text->SetText(value);
            tag->AppendTagAfterUs(text);
        }
        m_changed = true;
        return true;
    }
    // A new entry is three siblings in the order opening tag, text, closing tag; reading and
    // deleting depend on that order.
    tag = new pmSimpleHtmlTag(pmXML_ENTRY, pmSimpleHtmlTag::pmSIMPLEHTML_OPEN);
    tag->AppendAttribute(wxT("name"), name);
    tag->AppendAttribute(wxT("type"), pmXMLTypeName(type));
    m_groupTag->AppendTag(tag);
    pmSimpleHtmlTag* text = new pmSimpleHtmlTag(wxT("TEXT"), pmSimpleHtmlTag::pmSIMPLEHTML_TEXT);
    text->SetText(value);
    m_groupTag->AppendTag(text);
    m_groupTag->AppendTag(new pmSimpleHtmlTag(pmXML_ENTRY, pmSimpleHtmlTag::pmSIMPLEHTML_CLOSE));
    m_changed = true;
    return true;
}

// As in the other typed reads, value is set only on success, so after false the caller's variable
// is as it was.
bool pmXMLConfig::DoReadString(const wxString& key, wxString* value) const
{
    wxString text;
    EntryType type;
    if (!DoRead(key, text, type) || type != Type_String)
        return false;
    *value = text;
    return true;
}

bool pmXMLConfig::DoReadLong(const wxString& key, long* value) const
{
    wxString text;
    EntryType type;
    if (!DoRead(key, text, type) || type != Type_Integer)
        return false;
    // Starting from 0 gives an Integer entry with empty text a defined value.
    long l = 0;
    text.ToLong(&l);
    *value = l;
    return true;
}

bool pmXMLConfig::DoReadInt(const wxString& key, int* value) const
{
    long l;
    if (!DoReadLong(key, &l))
        return false;
    *value = static_cast<int>(l);
    return true;
}

// The form with a decimal point is tried first because DoWriteDouble writes it; "1.5" is then read
// alike under any locale.
bool pmXMLConfig::DoReadDouble(const wxString& key, double* value) const
{
    wxString text;
    EntryType type;
    if (!DoRead(key, text, type) || type != Type_Float)
        return false;
    double d = 0;
    // Files written under a locale with a decimal comma still read.
    if (!text.ToCDouble(&d))
        text.ToDouble(&d);
    *value = d;
    return true;
}

// Only the exact text "FALSE" is false; other text, an empty one included, reads as true.
bool pmXMLConfig::DoReadBool(const wxString& key, bool* value) const
{
    wxString text;
    EntryType type;
    if (!DoRead(key, text, type) || type != Type_Boolean)
        return false;
    *value = text != wxT("FALSE");
    return true;
}

bool pmXMLConfig::DoReadBinary(const wxString&, wxMemoryBuffer*) const
{
    return false;
}

bool pmXMLConfig::DoWriteString(const wxString& key, const wxString& value)
{
    return DoWrite(key, value, Type_String);
}

bool pmXMLConfig::DoWriteLong(const wxString& key, long value)
{
    return DoWrite(key, wxString::Format(wxT("%ld"), value), Type_Integer);
}

// Shares the type Integer with DoWriteLong, so a number written by one can be read as int or long.
bool pmXMLConfig::DoWriteInt(const wxString& key, int value)
{
    return DoWrite(key, wxString::Format(wxT("%d"), value), Type_Integer);
}

bool pmXMLConfig::DoWriteDouble(const wxString& key, double value)
{
    // "%f" in the C locale: the file must not depend on the user's decimal separator.
    std::ostringstream text;
    // A new stream takes the global locale, which could bring a decimal comma or digit grouping.
    text.imbue(std::locale::classic());
    // Six decimals are kept: 0.1234567 is stored as 0.123457.
    text << std::fixed << std::setprecision(6) << value;
    return DoWrite(key, wxString::FromAscii(text.str().c_str()), Type_Float);
}

bool pmXMLConfig::DoWriteBool(const wxString& key, bool value)
{
    return DoWrite(key, value ? wxT("TRUE") : wxT("FALSE"), Type_Boolean);
}

bool pmXMLConfig::DoWriteBinary(const wxString&, const wxMemoryBuffer&)
{
    return false;
}

// Refuses a new name that is already taken among the same kind of children. Since names match
// without regard to case, "width" cannot become "Width": the search finds the entry itself.
bool pmXMLConfig::Rename(const wxString& tagName, const wxString& oldName, const wxString& newName)
{
    pmSimpleHtmlTag* tag = FindChildTagWithName(m_groupTag, tagName, oldName);
    if (!tag || FindChildTagWithName(m_groupTag, tagName, newName))
        return false;
    // The attribute exists, since tag was found by it.
    tag->FindAttribute(wxT("name"))->SetValue(newName);
    return true;
}

bool pmXMLConfig::RenameEntry(const wxString& oldName, const wxString& newName)
{
    return Rename(pmXML_ENTRY, oldName, newName);
}

bool pmXMLConfig::RenameGroup(const wxString& oldName, const wxString& newName)
{
    return Rename(pmXML_GROUP, oldName, newName);
}

bool pmXMLConfig::DoDelete(const wxString& key, const wxString& tagName)
{
    wxConfigPathChanger path(this, key);
    pmSimpleHtmlTag* tag = FindChildTagWithName(m_groupTag, tagName, path.Name());
    if (!tag)
        return false;
    pmSimpleHtmlTag* parent = tag->GetParent();
    // The element's text follows it, up to the closing tag that ended it; in a
    // malformed file that tag may carry another name, and nothing after it
    // belongs to this element.
    while (pmSimpleHtmlTag* next = tag->GetNext())
    {
        // The type is taken before the removal because next is not to be touched after it. An
        // opening tag ends the loop, as it belongs to another element.
        const int type = next->GetType();
        if (type != pmSimpleHtmlTag::pmSIMPLEHTML_TEXT && type != pmSimpleHtmlTag::pmSIMPLEHTML_CLOSE)
            break;
        parent->RemoveChild(next);
        if (type == pmSimpleHtmlTag::pmSIMPLEHTML_CLOSE)
            break;
    }
    // The opening tag goes last, since the loop above reaches the following siblings through it.
    parent->RemoveChild(tag);
    return true;
}

bool pmXMLConfig::DeleteEntry(const wxString& key, bool)
{
    // An emptied group stays: the current path may point into it.
    return DoDelete(key, pmXML_ENTRY);
}

bool pmXMLConfig::DeleteGroup(const wxString& key)
{
    return DoDelete(key, pmXML_GROUP);
}

// Empties the store and removes its file. The object can still be used in memory, but with its
// name cleared neither Flush nor the destructor writes a file again.
bool pmXMLConfig::DeleteAll()
{
    m_parser.Clear();
    // The pointer led into the tree just cleared; Init sets it anew.
    m_groupTag = nullptr;
    if (!m_fileName.empty() && wxFileName::Exists(m_fileName) && !wxRemoveFile(m_fileName))
        wxLogSysError(_("can't delete user configuration file '%s'"), m_fileName);
    m_fileName.clear();
    Init();
    return true;
}

// Refuses to write when the file was not read whole, because the tree would then replace the file
// with less than it held.
bool pmXMLConfig::Flush(bool)
{
    if (m_fileName.empty())
        return false;
    if (m_valueTooLong)
    {
        wxLogError(_("Could not save %s (%s)."), m_fileName, pmValueTooLongMessage());
        return false;
    }
    if (IsIncomplete())
    {
        wxLogError(_("Could not save %s: it nests deeper than %d levels and was read only in part."),
                   m_fileName, pmSimpleHtmlParser::sm_maxDepth);
        return false;
    }
    if (!m_parser.WriteFile(m_fileName))
    {
        // The system error is fetched at once, before another call can change it.
        const wxString reason = wxSysErrorMsgStr(wxSysErrorCode());
        wxLogError(_("Could not save %s (%s)."), m_fileName, reason);
        return false;
    }
    return true;
}
