#include "help/heindexfile.h"

#include "help/heimport_page.h"
#include "help/hesitemapnodes.h"
#include "help/heutils.h"
#include "utils/busy.h"
#include "utils/encodings.h"
#include "utils/fileutils.h"
#include "utils/htmlparser.h"
#include "utils/prompt.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/hashmap.h>
#include <wx/intl.h>
#include <wx/listimpl.cpp>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/strconv.h>

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>

WX_DEFINE_LIST(heKeywordDefList);

wxIMPLEMENT_CLASS(heKeywordDef, wxObject);
wxIMPLEMENT_DYNAMIC_CLASS(heIndexFile, wxObject);

namespace
{
const wxChar* const kParamIndent = wxT("             <PARAM NAME=\"");
} // namespace

wxString heEscapeSitemapValue(const wxString& text)
{
    // Most values (every page name of a large book) have nothing to escape.
    if (text.find_first_of(wxT("&\"<>")) == wxString::npos)
        return text;
    wxString out;
    out.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
    {
        const wxUniChar ch = *it;
        if (ch == wxT('&'))
            out << wxT("&amp;");
        else if (ch == wxT('"'))
            out << wxT("&quot;");
        else if (ch == wxT('<'))
            out << wxT("&lt;");
        else if (ch == wxT('>'))
            out << wxT("&gt;");
        else
            out << ch;
    }
    return out;
}

wxString heEscapeSitemapValueAscii(const wxString& text)
{
    const wxString escaped = heEscapeSitemapValue(text);
    if (escaped.IsAscii())
        return escaped;
    wxString out;
    out.reserve(escaped.length());
    for (wxUniChar ch : escaped)
    {
        if (ch.GetValue() < 0x80)
            out << ch;
        else
            out << wxT("&#") << wxString::Format(wxT("%u"), unsigned(ch.GetValue())) << wxT(";");
    }
    return out;
}

// The parser hands attribute values over as written; sitemap files by any
// tool may hold character references in them.
wxString heUnescapeSitemapValue(const wxString& text)
{
    return FileUtilities::DecodeCharacterReferences(text);
}

namespace
{
bool IsSystemEncoding(const wxString& encoding)
{
    return encoding.empty() || encoding == wxT("<System>");
}

wxString EffectiveEncoding(const wxString& encoding)
{
    return IsSystemEncoding(encoding) ? wxLocale::GetSystemEncodingName() : encoding;
}

// A file that declares its charset is read in it. Files without one (as
// earlier versions wrote them) were written in UTF-8 when the text could not
// be held in the index's own encoding, so a file that is valid UTF-8 with
// characters beyond ASCII is read as UTF-8: text in a single-byte encoding
// almost never is.
wxString ReadingEncoding(const std::string& bytes, const wxString& encoding)
{
    const wxString declared = FileUtilities::FindHtmlEncodingInBytes(bytes);
    if (!declared.empty())
    {
        const wxString name = heDecodingCharsetName(declared);
        wxLogNull quiet;
        if (wxCSConv(name).IsOk())
            return name;
    }
    const wxString named = EffectiveEncoding(encoding);
    if (named.Lower() == wxT("utf-8") || named.Lower() == wxT("utf8"))
        return named;
    if (bytes.empty() || bytes.size() > 64 * 1024 * 1024)
        return named;
    const char* data = bytes.data();
    const size_t length = bytes.size();
    bool beyondAscii = false;
    for (size_t i = 0; i < length && !beyondAscii; i++)
        beyondAscii = static_cast<unsigned char>(data[i]) >= 0x80;
    if (!beyondAscii)
        return named;
    wxMBConvStrictUTF8 utf8;
    if (utf8.ToWChar(nullptr, 0, data, length) == wxCONV_FAILED)
        return named;
    return wxT("utf-8");
}

// One list level from the cursor on: its entries go below parent (the top
// level when null). Ends past the list's closing "UL", or at the end.
void ParseSitemapList(heIndexFile& index, heSitemapNodes& nodes, heKeywordDef* parent, int depth)
{
    static const wxString kLI(wxT("LI")), kUL(wxT("UL")), kObject(wxT("OBJECT")),
        kParam(wxT("PARAM")), kNameAttr(wxT("NAME")), kValueAttr(wxT("VALUE")),
        kName(wxT("Name")), kKeyword(wxT("Keyword")), kLocal(wxT("Local")),
        kSeeAlso(wxT("See Also"));
    heKeywordDef* current = nullptr;
    size_t flattened = 0;
    wxString kind, value;
    while (wxSimpleHtmlTag* node = nodes.SkipText())
    {
        if (node->NameIs(kLI))
        {
            node = nodes.Next();
            node = nodes.SkipText();
            if (node && node->IsOpen() && node->NameIs(kObject))
            {
                nodes.Next();
                node = nodes.SkipText();
            }

            heKeywordDef* entry = nullptr;
            wxString name;
            wxString url;
            wxArrayString seeAlso;
            while (node && node->IsOpen() && node->NameIs(kParam))
            {
                kind.clear();
                node->GetAttributeValue(kind, kNameAttr);
                value.clear();
                node->GetAttributeValue(value, kValueAttr);
                if (value.find(wxT('&')) != wxString::npos)
                    value = heUnescapeSitemapValue(value);
                // Some tools name the keyword itself "Keyword".
                if (kind.CmpNoCase(kName) == 0 || kind.CmpNoCase(kKeyword) == 0)
                {
                    name = value;
                    if (!entry)
                        entry = new heKeywordDef(name);
                }
                else if (kind.CmpNoCase(kLocal) == 0)
                {
                    url = value;
                    if (entry && !name.empty())
                        entry->AddTarget(name, url);
                }
                else if (kind.CmpNoCase(kSeeAlso) == 0 && !value.empty())
                    seeAlso.Add(value);
                nodes.Next();
                node = nodes.SkipText();
            }

            if (entry)
            {
                // A "Local" seen before any "Name" files the page under the
                // keyword itself.
                if (entry->GetTitles().IsEmpty() && !name.empty() && !url.empty())
                    entry->AddTarget(name, url);
                entry->GetSeeAlso() = seeAlso;
                if (parent)
                    parent->AddSubKeyword(entry);
                else
                    index.AddKeyword(entry);
                current = entry;
            }
        }
        else if (node->NameIs(kUL))
        {
            const bool open = !node->IsClose();
            nodes.Next();
            if (!open && flattened == 0)
                return;
            // Past the bound the nested entries join this level, and so
            // does the rest of the level after their list.
            if (!open)
                flattened--;
            else if (depth + 1 >= heMAX_SITEMAP_DEPTH)
                flattened++;
            else
                ParseSitemapList(index, nodes, current ? current : parent, depth + 1);
        }
        else
        {
            nodes.Next();
        }
    }
}

wxWindow* TopWindow()
{
    // dynamic_cast: a console run has an application object that is no wxApp.
    wxApp* app = dynamic_cast<wxApp*>(wxAppConsole::GetInstance());
    return app ? app->GetTopWindow() : nullptr;
}
} // namespace

// ---------------------------------------------------------------------------
// heKeywordDef

heKeywordDef::heKeywordDef(const wxString& keyword) : m_keyword(keyword) {}

heKeywordDef::heKeywordDef(const heKeywordDef& def) : wxObject()
{
    *this = def;
}

heKeywordDef::~heKeywordDef()
{
    ClearSubKeywords();
}

heKeywordDef& heKeywordDef::operator=(const heKeywordDef& def)
{
    if (&def == this)
        return *this;
    m_keyword = def.m_keyword;
    m_urls = def.m_urls;
    m_titles = def.m_titles;
    m_seeAlso = def.m_seeAlso;
    ClearSubKeywords();
    for (const heKeywordDef* sub : def.m_subKeywords)
        m_subKeywords.push_back(new heKeywordDef(*sub));
    return *this;
}

bool heKeywordDef::operator==(const heKeywordDef& def) const
{
    if (m_keyword != def.m_keyword || m_urls != def.m_urls || m_titles != def.m_titles ||
        m_seeAlso != def.m_seeAlso || m_subKeywords.size() != def.m_subKeywords.size())
        return false;
    for (size_t i = 0; i < m_subKeywords.size(); i++)
    {
        if (!(*m_subKeywords[i] == *def.m_subKeywords[i]))
            return false;
    }
    return true;
}

namespace
{
// Most keywords list one page. An array's first growth makes room for
// sixteen strings, which for an index of many thousand keywords would be
// most of the memory it holds.
void AppendPair(wxArrayString& titles, wxArrayString& urls, const wxString& title,
                const wxString& url)
{
    if (titles.IsEmpty())
        titles.Alloc(1);
    if (urls.IsEmpty())
        urls.Alloc(1);
    titles.Add(title);
    urls.Add(url);
}
} // namespace

bool heKeywordDef::AddURL(const wxString& title, const wxString& url)
{
    if (m_titles.Index(title, true) != wxNOT_FOUND)
        return false;
    AppendPair(m_titles, m_urls, title, url);
    return true;
}

bool heKeywordDef::AddTarget(const wxString& title, const wxString& url)
{
    for (size_t i = 0; i < m_titles.GetCount() && i < m_urls.GetCount(); i++)
    {
        if (m_titles[i] == title && m_urls[i] == url)
            return false;
    }
    AppendPair(m_titles, m_urls, title, url);
    return true;
}

void heKeywordDef::AddSubKeyword(heKeywordDef* def)
{
    if (def)
        m_subKeywords.push_back(def);
}

void heKeywordDef::ClearSubKeywords()
{
    for (heKeywordDef* sub : m_subKeywords)
        delete sub;
    m_subKeywords.clear();
}

void heKeywordDef::ForEach(const std::function<void(heKeywordDef&)>& visit)
{
    std::vector<heKeywordDef*> pending(1, this);
    while (!pending.empty())
    {
        heKeywordDef* def = pending.back();
        pending.pop_back();
        visit(*def);
        pending.insert(pending.end(), def->m_subKeywords.rbegin(), def->m_subKeywords.rend());
    }
}

// ---------------------------------------------------------------------------
// heIndexFile

heIndexFile::heIndexFile() : m_modified(false), m_loadFailed(false) {}

heIndexFile::heIndexFile(const heIndexFile& index)
    : wxObject(), m_modified(false), m_loadFailed(false)
{
    Copy(index);
}

heIndexFile::~heIndexFile()
{
    Clear();
}

void heIndexFile::AddKeyword(heKeywordDef* def)
{
    if (def)
        m_keywords.Append(def);
}

bool heIndexFile::RemoveKeyword(heKeywordDef* def)
{
    return m_keywords.DeleteObject(def);
}

void heIndexFile::Clear()
{
    for (heKeywordDefList::iterator it = m_keywords.begin(); it != m_keywords.end(); ++it)
        delete *it;
    m_keywords.Clear();
}

heKeywordDef* heIndexFile::GetKeyword(size_t i) const
{
    if (i >= m_keywords.GetCount())
        return nullptr;
    return m_keywords.Item(i)->GetData();
}

heKeywordDef* heIndexFile::FindKeyword(const wxString& text) const
{
    const wxString wanted = text.Upper();
    for (heKeywordDefList::const_iterator it = m_keywords.begin(); it != m_keywords.end(); ++it)
    {
        if ((*it)->GetKeyword().Upper() == wanted)
            return *it;
    }
    return nullptr;
}

void heIndexFile::Copy(const heIndexFile& index)
{
    if (&index == this)
        return;
    Clear();
    for (heKeywordDefList::const_iterator it = index.m_keywords.begin();
         it != index.m_keywords.end(); ++it)
        m_keywords.Append(new heKeywordDef(**it));
}

heIndexFile& heIndexFile::operator=(const heIndexFile& index)
{
    Copy(index);
    return *this;
}

void heIndexFile::ForEachKeyword(const std::function<void(heKeywordDef&)>& visit)
{
    for (heKeywordDefList::iterator it = m_keywords.begin(); it != m_keywords.end(); ++it)
        (*it)->ForEach(visit);
}

void heIndexFile::ForEachKeyword(const std::function<void(const heKeywordDef&)>& visit) const
{
    // The walk changes nothing; the keywords only hand themselves out as they are.
    const_cast<heIndexFile*>(this)->ForEachKeyword([&visit](heKeywordDef& keyword) { visit(keyword); });
}

bool heIndexFile::operator==(const heIndexFile& index) const
{
    if (GetKeywordCount() != index.GetKeywordCount())
        return false;
    // The other's keywords by their upper-cased text, the first of equal
    // ones, as FindKeyword finds them: made once, not looked for along the
    // list for each keyword.
    std::unordered_map<wxString, const heKeywordDef*, wxStringHash, wxStringEqual> others;
    others.reserve(index.GetKeywordCount());
    for (const heKeywordDef* def : index.m_keywords)
        others.emplace(def->GetKeyword().Upper(), def);
    for (const heKeywordDef* def : m_keywords)
    {
        const auto other = others.find(def->GetKeyword().Upper());
        if (other == others.end() || !(*other->second == *def))
            return false;
    }
    return true;
}

void heIndexFile::EatText(wxSimpleHtmlTag*& node)
{
    while (node && node->NameIs(wxT("TEXT")))
        node = node->GetNext();
}

bool heIndexFile::LoadFile(const wxString& path, const wxString& encoding)
{
    Clear();
    m_loadFailed = false;
    qsBusyCursor busy;

    if (!wxFileName::FileExists(path))
    {
        if (wxFileName::Exists(path))
        {
            m_loadFailed = true;
            wxLogError(_("Sorry, could not read the keyword index %s."), path);
        }
        return true;
    }

    // The file is read once, and its nodes are handled as the parser makes
    // them: an index of many thousand keywords is never held as a node list.
    wxSimpleHtmlParser parser;
    bool parsed;
    bool empty;
    {
        std::string bytes;
        parsed = heReadFileBytes(path, bytes);
        empty = bytes.empty();
        wxLogNull quiet;
        parsed = parsed && parser.BeginBytes(bytes.data(), bytes.size(), ReadingEncoding(bytes, encoding));
    }
    heSitemapNodes nodes(parser);
    if (parsed)
    {
        static const wxString kUL(wxT("UL"));
        while (nodes.Get() && !nodes.Get()->NameIs(kUL))
            nodes.Next();
    }
    if (!parsed || !nodes.Get())
    {
        // An empty file holds nothing to lose; anything else that is not an
        // index must survive the next save.
        if (!parsed || !empty)
        {
            m_loadFailed = true;
            wxLogError(_("Sorry, could not read the keyword index %s."), path);
        }
        return true;
    }
    nodes.Next();
    ParseSitemapList(*this, nodes, nullptr, 0);
    return true;
}

wxSimpleHtmlTag* heIndexFile::ParseHHKList(wxSimpleHtmlTag* node)
{
    heSitemapNodes nodes(node);
    ParseSitemapList(*this, nodes, nullptr, 0);
    return nodes.Get();
}

wxString heIndexFile::GetFileText(int charsetCode, const wxString& declaredCharset) const
{
    return MakeFileText(charsetCode, declaredCharset, false);
}

wxString heIndexFile::GetBookFileText(int charsetCode) const
{
    return MakeFileText(charsetCode, wxString(), true);
}

size_t heIndexFile::EstimateFileLength() const
{
    size_t estimate = 1024;
    ForEachKeyword([&estimate](const heKeywordDef& def) {
        const size_t entries = std::max<size_t>(1, def.GetTitles().GetCount());
        size_t names = def.GetKeyword().length() * entries;
        for (const wxString& title : def.GetTitles())
            names += title.length();
        for (const wxString& url : def.GetURLs())
            names += url.length();
        estimate += entries * 160 + names + def.GetSeeAlso().size() * 64 + (def.GetSubKeywords().empty() ? 0 : 32);
    });
    return estimate;
}

wxString heIndexFile::MakeFileText(int charsetCode, const wxString& declaredCharset, bool book) const
{
    // Reserved near its final size: grown by doubling, the text of a large
    // index would take up to three times its size while it is copied.
    wxString whole;
    whole.reserve(EstimateFileLength());
    MakeFileText(charsetCode, declaredCharset, book, [&whole](wxString& part) {
        whole += part;
        part.clear();
    });
    return whole;
}

void heIndexFile::MakeFileText(int charsetCode, const wxString& declaredCharset, bool book,
                               const std::function<void(wxString&)>& take) const
{
    // Handed over in parts: a large index is never held whole as text.
    const size_t kPart = 64 * 1024;
    wxString text;
    text.reserve(kPart + 4096);
    text << wxT("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n")
         << wxT("<HTML>\n<HEAD>\n");
    if (!declaredCharset.empty())
        text << wxT("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=") << declaredCharset
             << wxT("\">\n");
    text << wxT("<meta name=\"GENERATOR\" content=\"Corvantic Quillstack\">\n")
         << wxT("<!-- Sitemap 1.0 -->\n</HEAD><BODY>\n")
         << wxT("<OBJECT type=\"text/site properties\">\n")
         << wxT("    <param name=\"Font\" value=\"MS Sans Serif,8,") << charsetCode
         << wxT("\">\n")
         << wxT("</OBJECT>\n")
         << wxT("<UL>\n");

    auto local = [book](const wxString& url) {
        return book ? heEscapeSitemapValueAscii(url) : heEscapeSitemapValue(url);
    };
    auto seeAlso = [&text](const heKeywordDef* def) {
        for (const wxString& other : def->GetSeeAlso())
            text << kParamIndent << wxT("See Also\" VALUE=\"") << heEscapeSitemapValue(other)
                 << wxT("\">\n");
    };

    // Sub-keywords follow their keyword in a list of their own; the lines
    // are not indented by depth, so the text grows with the entries only.
    struct Pending
    {
        const heKeywordDef* def;
        bool closeList;
    };
    std::vector<Pending> pending;
    for (heKeywordDefList::const_reverse_iterator it = m_keywords.rbegin(); it != m_keywords.rend(); ++it)
        pending.push_back({*it, false});
    while (!pending.empty())
    {
        const Pending item = pending.back();
        pending.pop_back();
        if (item.closeList)
        {
            text << wxT("    </UL>\n");
            continue;
        }
        if (text.length() >= kPart)
            take(text);
        const heKeywordDef* def = item.def;
        const wxArrayString& titles = def->GetTitles();
        const wxArrayString& urls = def->GetURLs();
        const wxString name = heEscapeSitemapValue(def->GetKeyword());
        auto open = [&text, &name]() {
            text << wxT("    <LI> <OBJECT TYPE=\"text/sitemap\">\n")
                 << kParamIndent << wxT("Name\" VALUE=\"") << name << wxT("\">\n");
        };
        if (book && titles.GetCount() > 1)
        {
            // One entry per page, under the keyword's name; the first holds
            // the references to other keywords.
            for (size_t i = 0; i < titles.GetCount(); i++)
            {
                open();
                if (titles[i] != def->GetKeyword())
                    text << kParamIndent << wxT("Name\" VALUE=\"") << heEscapeSitemapValue(titles[i])
                         << wxT("\">\n");
                text << kParamIndent << wxT("Local\" VALUE=\"")
                     << local(i < urls.GetCount() ? urls[i] : wxString()) << wxT("\">\n");
                if (i == 0)
                    seeAlso(def);
                text << wxT("         </OBJECT>\n");
            }
        }
        else
        {
            open();
            // The short form reads back with the keyword as title, so it only
            // serves a page listed under the keyword itself.
            if (titles.GetCount() == 1 && titles[0] == def->GetKeyword())
            {
                text << kParamIndent << wxT("Local\" VALUE=\"") << local(urls[0]) << wxT("\">\n");
            }
            else
            {
                for (size_t i = 0; i < titles.GetCount(); i++)
                {
                    text << kParamIndent << wxT("Name\" VALUE=\"") << heEscapeSitemapValue(titles[i])
                         << wxT("\">\n")
                         << kParamIndent << wxT("Local\" VALUE=\"")
                         << local(i < urls.GetCount() ? urls[i] : wxString()) << wxT("\">\n");
                }
            }
            seeAlso(def);
            text << wxT("         </OBJECT>\n");
        }
        const std::vector<heKeywordDef*>& subs = def->GetSubKeywords();
        if (!subs.empty())
        {
            text << wxT("    <UL>\n");
            pending.push_back({nullptr, true});
            for (std::vector<heKeywordDef*>::const_reverse_iterator sub = subs.rbegin(); sub != subs.rend(); ++sub)
                pending.push_back({*sub, false});
        }
    }

    text << wxT("</UL>\n") << wxT("</BODY></HTML>\n");
    take(text);
}

bool heIndexFile::MakeFileBytes(const wxString& path, const wxString& encoding, int charsetCode,
                                std::string& out) const
{
    if (m_loadFailed && m_keywords.IsEmpty())
    {
        wxLogError(_("Could not save %s (%s)."), path,
                   _("the file could not be read, and it is not replaced by an empty one"));
        return false;
    }

    wxString written = EffectiveEncoding(encoding);
    bool known;
    {
        wxLogNull quiet;
        known = wxCSConv(heDecodingCharsetName(written)).IsOk();
    }
    if (!known)
    {
        wxLogError(_("Sorry, could not convert text in the HHK file to %s. Writing in UTF-8 instead."), encoding);
        written = wxT("utf-8");
    }
    // Each part of the text is encoded as it is made.
    const wxString writtenIn = heDecodingCharsetName(written);
    out.clear();
    out.reserve(EstimateFileLength());
    MakeFileText(charsetCode, wxEncodingEnumerator::GetDeclaredCodePageName(written), false,
                 [&out, &writtenIn](wxString& part) {
                     out += heEncodeWithReferences(part, writtenIn);
                     part.clear();
                 });
    return true;
}

void heIndexFile::MarkSaved()
{
    m_modified = false;
    m_loadFailed = false;
}

bool heIndexFile::SaveFile(const wxString& path, const wxString& encoding, int charsetCode)
{
    std::string bytes;
    if (!MakeFileBytes(path, encoding, charsetCode, bytes))
        return false;

    switch (heWriteFileThroughTemp(path, bytes.data(), bytes.length(), false))
    {
    case heWRITE_DONE:
        break;
    case heWRITE_NOT_CREATED:
        qsAsk(wxString::Format(_("Sorry, could not open %s"), path), _("File Export Problem"),
              wxOK | wxICON_EXCLAMATION, TopWindow());
        return false;
    case heWRITE_FAILED:
        return false;
    }

    MarkSaved();
    return true;
}

void heIndexFile::AddAllTitles(const wxArrayString& titles, const wxArrayString& urls)
{
    for (size_t i = 0; i < titles.GetCount(); i++)
    {
        heKeywordDef* def = new heKeywordDef(titles[i]);
        def->AddURL(titles[i], i < urls.GetCount() ? urls[i] : wxString());
        AddKeyword(def);
    }
    m_modified = true;
}
