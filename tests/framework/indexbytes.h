#ifndef QS_TESTS_FRAMEWORK_INDEXBYTES_H
#define QS_TESTS_FRAMEWORK_INDEXBYTES_H

// Project index files made byte by byte, for files no writer of ours makes:
// the little-endian pieces of the binary form and chains of nested documents
// in the binary and the XML form; and macro databases, of the same records.

#include <wx/datstrm.h>
#include <wx/defs.h>
#include <wx/mstream.h>

#include <string>

namespace indexbytes
{
inline std::string U32(wxUint32 v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; i++)
        s[i] = char((v >> (8 * i)) & 0xFF);
    return s;
}
inline std::string Str(const std::string& bytes) { return U32(wxUint32(bytes.size())) + bytes; }
inline std::string StrRec(const std::string& name, const std::string& bytes)
{
    return Str(name) + U32(3) + Str(bytes);
}
inline std::string LongRec(const std::string& name, long v)
{
    return Str(name) + U32(1) + U32(wxUint32(v));
}
inline std::string End() { return StrRec("END", "END"); }

// The records of the data root (key 1) and the project root (key 2).
inline std::string Roots()
{
    return StrRec("title", "D") + StrRec("type", "data-document") + LongRec("parent", 0) +
           LongRec("id", 1) + End() + StrRec("title", "R") + StrRec("type", "root-document") +
           LongRec("parent", 0) + LongRec("id", 2) + End();
}

// A binary index holding a chain of depth documents of the type, each the
// child of the one before and titled "f<n>" (with the file "f<n>.htd" when
// withFiles); deepestFirst puts every parent after its child.
inline std::string BinaryChain(int depth, const std::string& type, bool deepestFirst,
                               bool withFiles = false)
{
    std::string text = Str("guide-utf8") + LongRec("doc_count", depth + 2) + End() + Roots();
    for (int k = 1; k <= depth; k++)
    {
        const int n = deepestFirst ? depth + 1 - k : k;
        const std::string title = "f" + std::to_string(n);
        text += StrRec("title", title) + StrRec("type", type) +
                (withFiles ? StrRec("filename", title + ".htd") : std::string()) +
                LongRec("parent", n == 1 ? 2 : n + 1) + LongRec("id", n + 2) + End();
    }
    return text;
}

// The XML index up to the project root's element, and what closes it.
inline std::string XmlHead(const std::string& encoding = "UTF-8")
{
    return "<?xml version=\"1.0\" encoding=\"" + encoding +
           "\"?>\n<corvantic-project version=\"1.0.0.0\">\n<header><string "
           "name=\"title\">\"T\"</string></header>\n<documents><document><string "
           "name=\"type\">\"root-document\"</string><string name=\"title\">\"R\"</string>\n";
}
inline std::string XmlTail() { return "</document></documents></corvantic-project>\n"; }

// An XML index holding a chain of depth documents of the type, titled "f<n>".
inline std::string XmlChain(int depth, const std::string& type)
{
    std::string text = XmlHead();
    for (int n = 1; n <= depth; n++)
        text += "<document><string name=\"type\">\"" + type + "\"</string><string name=\"title\">\"f" +
                std::to_string(n) + "\"</string>";
    for (int n = 1; n <= depth; n++)
        text += "</document>";
    return text + XmlTail();
}
// A macro database holding one macro, BIG, whose body is body.
inline std::string MacroDatabase(const std::string& body)
{
    wxMemoryOutputStream version;
    {
        wxDataOutputStream data(version);
        data.WriteDouble(1.0);
    }
    std::string ten(version.GetLength(), '\0');
    version.CopyTo(&ten[0], ten.size());
    return Str("macrofile-utf8") + ten + LongRec("macro-count", 1) + End() + StrRec("macro-name", "BIG") +
           StrRec("macro-body", body) + StrRec("macro-parameters", "") + StrRec("macro-description", "") + End();
}
} // namespace indexbytes

#endif
