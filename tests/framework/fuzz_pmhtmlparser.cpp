// Parses arbitrary text with both nesting rules, walks and writes the tree,
// parses the written form again, and reads it as a configuration store.
#include "framework/pmhtmlparser.h"
#include "framework/pmxmlconfig.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
// Returns the bytes the parser writes for its tree. An empty result skips the copy, as there is
// nothing to copy into.
std::string Written(pmSimpleHtmlParser& parser)
{
    wxMemoryOutputStream out;
    parser.Write(out);
    std::string bytes(out.GetSize(), '\0');
    if (!bytes.empty())
        out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

// Recurses into children but loops over siblings, so stack use grows with nesting depth and not
// with the number of tags. The looked-up values are dropped; the calls only have to survive. first
// must not be null, which is why callers test for children before calling.
void Walk(pmSimpleHtmlTag* first)
{
    wxString text;
    first->FindTextUntilTagClose(text, wxT("value"));
    for (pmSimpleHtmlTag* t = first; t; t = t->GetNext())
    {
        wxString value;
        t->GetAttributeValue(value, wxT("name"));
        t->HasAttribute(wxT("type"), wxT("string"));
        // For a tag without attributes the index is 0 - 1, so a lookup outside the list is tried
        // as well.
        t->GetAttribute(t->GetAttributeCount() - 1);
        if (t->GetChildren())
            Walk(t->GetChildren());
    }
}

void Parse(pmSimpleHtmlParser& parser, const wxString& text)
{
    parser.ParseString(text);
    pmSimpleHtmlTag* top = parser.GetTopLevelTag();
    if (!top)
        abort();
    top->GetTagText();
    top->FindTag(wxT("value"), wxT("name"), true);
    if (top->GetChildren())
        Walk(top->GetChildren());

    // What we write must parse again and write as UTF-8 text.
    const std::string written = Written(parser);
    // FromUTF8 gives an empty string for invalid UTF-8, so bytes that turn into no text mean the
    // writer produced a broken encoding.
    const wxString again = wxString::FromUTF8(written.data(), written.size());
    if (!written.empty() && again.empty())
        abort();
    // The second pass uses the XML helper rules whichever parser came in, and its output is not
    // compared with the first.
    pmXMLHelperParser reparsed;
    reparsed.ParseString(again);
    Written(reparsed);
}

// Reads each entry as all four types, whatever its stored type, then descends. The depth test
// comes after the entries, so a group at depth 9 still has its entries read but its subgroups are
// not entered.
void ReadGroup(pmXMLConfig& config, int depth)
{
    config.GetNumberOfEntries(true);
    config.GetNumberOfGroups(true);
    wxString name;
    long index;
    for (bool more = config.GetFirstEntry(name, index); more; more = config.GetNextEntry(name, index))
    {
        wxString s;
        long l;
        double d;
        bool b;
        config.GetEntryType(name);
        config.Read(name, &s);
        config.Read(name, &l);
        config.Read(name, &d);
        config.Read(name, &b);
    }
    if (depth > 8)
        return;
    const wxString here = config.GetPath();
    for (bool more = config.GetFirstGroup(name, index); more; more = config.GetNextGroup(name, index))
    {
        // Such names would be taken as path syntax: ".." would lead back up instead of into a
        // subgroup.
        if (name.empty() || name.Contains(wxT("/")) || name == wxT(".") || name == wxT(".."))
            continue;
        config.SetPath(name);
        ReadGroup(config, depth + 1);
        // The path must be back at this group before GetNextGroup continues the enumeration. An
        // empty path is replaced by "/".
        config.SetPath(here.empty() ? wxString(wxT("/")) : here);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    wxLogNull quiet;

    // Every byte a character, so any input reaches the parser.
    const wxString text = wxString::From8BitData(reinterpret_cast<const char*>(data), size);
    pmSimpleHtmlParser html;
    Parse(html, text);
    pmXMLHelperParser xml;
    Parse(xml, text);

    wxMemoryInputStream in(data, size);
    pmXMLConfig config(in);
    ReadGroup(config, 0);
    // Deletes and renames change only the tree; nothing is written.
    wxString name;
    long index;
    if (config.GetFirstEntry(name, index))
    {
        // An entry "a" becomes "ax" and is then deleted under the new name.
        config.RenameEntry(name, name + wxT("x"));
        config.DeleteEntry(name + wxT("x"));
    }
    if (config.GetFirstGroup(name, index))
        config.DeleteGroup(name);
    // Reading once more walks the tree after the removals, where a stale link would show.
    ReadGroup(config, 0);
    return 0;
}
