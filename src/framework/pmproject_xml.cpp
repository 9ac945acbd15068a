// The XML form of the project index.

#include "framework/pmproject.h"
#include "framework/pmproject_index.h"

#include "framework/pmdocview.h"
#include "framework/pmprojman.h"

#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
const char kNamespace[] = "https://quillstack.org/xml/project";

// Characters XML 1.0 cannot hold at all.
bool IsXmlChar(wxUniChar c)
{
    wxUint32 v = c.GetValue();
    if (v < 0x20)
        return v == 0x09 || v == 0x0A || v == 0x0D;
    if (v >= 0xD800 && v <= 0xDFFF)
        return false;
    return v != 0xFFFE && v != 0xFFFF && v <= 0x10FFFF;
}

// Writes the text in the conversion; false when it cannot be represented.
bool OutputString(wxOutputStream& stream, const wxString& text, const wxMBConv* conv)
{
    if (text.empty())
        return true;
    const wxMBConv& use = conv ? *conv : static_cast<const wxMBConv&>(wxConvUTF8);
    wxCharBuffer bytes = text.mb_str(use);
    if (!bytes.data() || (bytes.length() == 0 && !text.empty()))
    {
        wxLogError(_("Problem converting string, please check encoding settings."));
        return false;
    }
    stream.Write(bytes.data(), bytes.length());
    return stream.IsOk();
}

// Writes the text escaped; characters XML cannot hold are left out, a
// carriage return goes as a reference so that it survives a reader's
// line-end normalisation.
bool OutputStringEnt(wxOutputStream& stream, const wxString& text, const wxMBConv* conv)
{
    wxString plain;
    bool ok = true;
    auto flush = [&]() {
        ok = OutputString(stream, plain, conv) && ok;
        plain.clear();
    };
    auto entity = [&](const char* ent) {
        flush();
        ok = OutputString(stream, wxString::FromAscii(ent), nullptr) && ok;
    };
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
    {
        wxUniChar c = *it;
        if (c == wxT('"'))
            entity("&quot;");
        else if (c == wxT('&'))
            entity("&amp;");
        else if (c == wxT('<'))
            entity("&lt;");
        else if (c == wxT('>'))
            entity("&gt;");
        else if (c == wxT('\r'))
            entity("&#13;");
        else if (IsXmlChar(c))
            plain += c;
    }
    flush();
    return ok;
}

bool OutputIndentation(wxOutputStream& stream, int level)
{
    std::string line("\n");
    line.append(size_t(level) * 2, ' ');
    stream.Write(line.data(), line.size());
    return stream.IsOk();
}

wxString StripValuePiece(wxString text)
{
    if (text.EndsWith(wxT("\n")))
        text.RemoveLast();
    if (text.StartsWith(wxT("\"")))
        text.erase(0, 1);
    if (text.EndsWith(wxT("\"")))
        text.RemoveLast();
    return text;
}
} // namespace

bool pmProject::WriteXMLAttribute(wxOutputStream& stream, const wxMBConv* conv,
                                  const wxVariant& value, int level)
{
    const wxString type = value.GetType();
    bool ok = OutputIndentation(stream, level);
    ok = OutputString(stream, wxT("<") + type + wxT(" name=\""), nullptr) && ok;
    ok = OutputStringEnt(stream, value.GetName(), conv) && ok;
    ok = OutputString(stream, wxT("\">"), nullptr) && ok;
    if (type == wxT("string"))
    {
        ok = OutputString(stream, wxT("\""), nullptr) && ok;
        ok = OutputStringEnt(stream, value.GetString(), conv) && ok;
        ok = OutputString(stream, wxT("\""), nullptr) && ok;
    }
    else if (type == wxT("bool"))
        ok = OutputString(stream, value.GetBool() ? wxT("1") : wxT("0"), nullptr) && ok;
    else if (type == wxT("double"))
        ok = OutputString(stream, wxString::Format(wxT("%.14g"), value.GetDouble()), nullptr) && ok;
    else
        ok = OutputStringEnt(stream, value.GetString(), conv) && ok;
    ok = OutputString(stream, wxT("</") + type + wxT(">"), nullptr) && ok;
    return ok;
}

bool pmProject::WriteXMLProjectAttributes(wxOutputStream& stream, const wxMBConv* conv, int level)
{
    pmVariantArray values;
    EnumerateAttributes(values);
    for (size_t i = 0; i < values.GetCount(); i++)
        if (values[i].GetName() == wxT("doc_count"))
        {
            values.RemoveAt(i);
            break;
        }
    // A stable sort keeps equal names in the order they were given.
    std::vector<const wxVariant*> sorted;
    for (size_t i = 0; i < values.GetCount(); i++)
        sorted.push_back(&values[i]);
    std::stable_sort(sorted.begin(), sorted.end(), [](const wxVariant* a, const wxVariant* b) {
        return a->GetName().CmpNoCase(b->GetName()) < 0;
    });
    bool ok = true;
    for (const wxVariant* value : sorted)
        ok = WriteXMLAttribute(stream, conv, *value, level) && ok;
    return ok;
}

bool pmProject::WriteXMLDocuments(wxOutputStream& stream, const wxMBConv* conv, pmDocument* doc,
                                  int level)
{
    bool ok = OutputIndentation(stream, level);
    ok = OutputString(stream, wxT("<document>"), nullptr) && ok;
    pmVariantArray values;
    doc->EnumerateAttributes(values);
    for (size_t i = 0; i < values.GetCount(); i++)
        if (values[i].GetName() != wxT("parent"))
            ok = WriteXMLAttribute(stream, conv, values[i], level + 1) && ok;
    for (wxList::compatibility_iterator node = doc->GetChildren().GetFirst(); node;
         node = node->GetNext())
        ok = WriteXMLDocuments(stream, conv, static_cast<pmDocument*>(node->GetData()), level + 1) &&
             ok;
    ok = OutputIndentation(stream, level) && ok;
    ok = OutputString(stream, wxT("</document>"), nullptr) && ok;
    return ok;
}

bool pmProject::SaveIndexXML(const wxString& filename)
{
    wxFileOutputStream file(filename);
    if (!file.IsOk())
        return false;

    wxString encodingName = wxT("UTF-8");
    std::unique_ptr<wxCSConv> made;
    const wxMBConv* conv = nullptr;
    const wxString wanted = GetXmlEncoding();
    if (wanted == wxT("<System>"))
    {
        made.reset(new wxCSConv(wxT("UTF-8")));
        conv = made.get();
    }
    else if (!wanted.empty() && !wanted.IsSameAs(wxT("UTF-8"), false))
    {
        encodingName = wanted;
        made.reset(new wxCSConv(wanted));
        if (!made->IsOk())
            return false;
        conv = made.get();
    }

    bool ok;
    {
        wxBufferedOutputStream out(file);
        ok = OutputString(out,
                          wxString::Format(wxT("<?xml version=\"%s\" encoding=\"%s\"?>%s"),
                                           wxT("1.0"), encodingName, wxT("\n")),
                          nullptr);
        ok = OutputString(out,
                          wxString::Format(wxT("<corvantic-project version=\"1.0.0.0\" xmlns=\"%s\">"),
                                           kNamespace),
                          nullptr) &&
             ok;
        ok = OutputIndentation(out, 1) && ok;
        ok = OutputString(out, wxT("<header>"), conv) && ok;
        ok = WriteXMLProjectAttributes(out, conv, 2) && ok;
        ok = OutputIndentation(out, 1) && ok;
        ok = OutputString(out, wxT("</header>"), conv) && ok;
        ok = OutputIndentation(out, 1) && ok;
        ok = OutputString(out, wxT("<data>"), conv) && ok;
        if (m_dataRoot)
            ok = WriteXMLDocuments(out, conv, m_dataRoot, 2) && ok;
        ok = OutputIndentation(out, 1) && ok;
        ok = OutputString(out, wxT("</data>"), conv) && ok;
        ok = OutputString(out, wxT("\n"), nullptr) && ok;
        ok = OutputIndentation(out, 1) && ok;
        ok = OutputString(out, wxT("<documents>"), conv) && ok;
        if (m_projectRoot)
            ok = WriteXMLDocuments(out, conv, m_projectRoot, 2) && ok;
        ok = OutputIndentation(out, 1) && ok;
        ok = OutputString(out, wxT("</documents>"), conv) && ok;
        ok = OutputString(out, wxT("\n\n</corvantic-project>\n"), nullptr) && ok;
        ok = out.Close() && out.IsOk() && ok;
    }
    // A text that could not be converted, or a failed write, fails the save
    // rather than leaving a file with pieces missing.
    return file.Close() && ok;
}

bool pmProject::ReadXMLAttribute(wxXmlNode* element, wxVariant& value)
{
    const wxString type = element->GetName();
    const wxString name = element->GetAttribute(wxT("name"), wxEmptyString);
    wxString text;
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE)
            text += StripValuePiece(child->GetContent());
    if (type == wxT("string"))
        value = wxVariant(text, name);
    else if (type == wxT("bool"))
        value = wxVariant(wxAtoi(text) != 0, name);
    else if (type == wxT("double"))
        value = wxVariant(wxAtof(text), name);
    else if (type == wxT("long"))
        value = wxVariant(wxAtol(text), name);
    else
        return false;
    return true;
}

bool pmProject::ReadXMLProjectAttributes(wxXmlNode* header)
{
    for (wxXmlNode* child = header->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        wxVariant value;
        if (ReadXMLAttribute(child, value))
            RecogniseAttribute(value);
    }
    return true;
}

bool pmProject::ReadXMLDocuments(wxXmlNode* element, pmDocument* parent, bool dataSection)
{
    pmVariantArray values;
    wxString title, type;
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() == wxT("document"))
            continue;
        wxVariant value;
        if (!ReadXMLAttribute(child, value))
            continue;
        if (value.GetName() == wxT("title"))
            title = value.GetString();
        else if (value.GetName() == wxT("type"))
            type = value.GetString();
        values.Add(value);
    }
    if (type.empty())
        return true;

    pmDocument* sectionRoot = dataSection ? m_dataRoot : m_projectRoot;
    pmDocument* doc = nullptr;
    if (parent)
    {
        doc = pmMakeIndexDocument(this, values, wxT("text-folder-document"));
        if (doc)
        {
            parent->AddChild(doc, nullptr);
            doc->SetParent(parent);
        }
    }
    else
    {
        doc = sectionRoot;
        if (doc)
            doc->SetName(title, false);
    }
    // Children of a document no template knows stay in the project, under
    // the root of their section, so their files are still owned.
    pmDocument* childParent = doc ? doc : sectionRoot;
    if (!childParent)
        return true;
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == wxT("document"))
            ReadXMLDocuments(child, childParent, dataSection);
    return true;
}

bool pmProject::OpenIndexXML(const wxString& filename)
{
    wxFileInputStream file(filename);
    if (!file.IsOk())
        return false;
    wxBufferedInputStream buffered(file);
    return OpenIndexXML(buffered);
}

bool pmProject::OpenIndexXML(wxInputStream& stream)
{
    wxLogNull quiet;
    wxXmlDocument xml;
    if (!xml.Load(stream, wxT("UTF-8")))
        return false;
    wxXmlNode* root = xml.GetRoot();
    if (!root || root->GetType() != wxXML_ELEMENT_NODE || root->GetName() != wxT("corvantic-project"))
        return false;
    for (wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (child->GetName() == wxT("header"))
            ReadXMLProjectAttributes(child);
        else if (child->GetName() == wxT("data") || child->GetName() == wxT("documents"))
        {
            wxXmlNode* first = child->GetChildren();
            while (first && first->GetType() != wxXML_ELEMENT_NODE)
                first = first->GetNext();
            if (first)
                ReadXMLDocuments(first, nullptr, child->GetName() == wxT("data"));
        }
    }
    return true;
}
