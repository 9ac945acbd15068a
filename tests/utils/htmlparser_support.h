#ifndef QS_TESTS_UTILS_HTMLPARSER_SUPPORT_H
#define QS_TESTS_UTILS_HTMLPARSER_SUPPORT_H

// Compact dumps of parsed node lists, so that tables of cases can show the
// expected nodes side by side with their input.

#include "utils/htmlparser.h"

#include <wx/mstream.h>

#include <string>

// One line per node is too long for tables; nodes are joined with "|":
//   T"text"   <name[attr=value][bare]>   </name>   <!name[..]>   &name;
// Characters outside printable ASCII are shown as \n, \t, \r or \u{hex}.
inline std::string qsHtmlEscape(const wxString& s)
{
    std::string out;
    for (wxString::const_iterator it = s.begin(); it != s.end(); ++it)
    {
        const wxUint32 c = static_cast<wxUint32>((*it).GetValue());
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (c < 0x20 || c > 0x7e)
        {
            char buf[16];
            std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c));
            out += buf;
        }
        else
            out += static_cast<char>(c);
    }
    return out;
}

// A test name made of the words of a case's description.
inline std::string qsHtmlCaseName(const char* what)
{
    std::string name;
    bool upper = true;
    for (const char* p = what; *p; p++)
    {
        const char c = *p;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        {
            name += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            upper = false;
        }
        else
            upper = true;
    }
    return name;
}

inline std::string qsHtmlDumpNode(const wxSimpleHtmlTag* tag)
{
    std::string attrs;
    for (int i = 0; i < tag->GetAttributeCount(); i++)
    {
        const wxSimpleHtmlAttribute* a = tag->GetAttribute(i);
        attrs += "[" + qsHtmlEscape(a->GetName());
        if (!a->GetValue().empty())
            attrs += "=" + qsHtmlEscape(a->GetValue());
        attrs += "]";
    }
    const std::string name = qsHtmlEscape(tag->GetName());
    switch (tag->GetType())
    {
    case wxSIMPLEHTML_TEXT:
        return "T\"" + qsHtmlEscape(tag->GetText()) + "\"";
    case wxSIMPLEHTML_OPEN:
        return "<" + name + attrs + ">";
    case wxSIMPLEHTML_CLOSE:
        return "</" + name + ">";
    case wxSIMPLEHTML_DIRECTIVE:
        return "<!" + name + attrs + ">";
    case wxSIMPLEHTML_ENTITY:
        return "&" + name + ";";
    default:
        return "?" + std::to_string(tag->GetType()) + name;
    }
}

inline std::string qsHtmlDump(const wxSimpleHtmlParser& parser)
{
    std::string out;
    if (!parser.GetTopLevelTag())
        return "(none)";
    for (wxSimpleHtmlTag* t = parser.GetTopLevelTag()->GetChildren(); t; t = t->GetNext())
    {
        if (!out.empty())
            out += "|";
        out += qsHtmlDumpNode(t);
    }
    return out;
}

inline std::string qsHtmlParseDump(const wxString& html)
{
    wxSimpleHtmlParser parser;
    parser.ParseString(html);
    return qsHtmlDump(parser);
}

// The bytes that Write puts out for the parser's nodes.
inline std::string qsHtmlWritten(wxSimpleHtmlParser& parser)
{
    wxMemoryOutputStream out;
    parser.Write(out);
    std::string bytes(out.GetLength(), '\0');
    if (!bytes.empty())
        out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

#endif
