// MS HTML Help project (".hhp") and contents (".hhc") files. The same two
// files, with a few differences, go into the wxHTML help book.

#include "framework/pmlistof.h"
#include "help/heids.h"
#include "help/heproject.h"

#include "utils/checkedcast.h"
#include "help/heimport_page.h"
#include "help/heoutputsink.h"
#include "help/heplainutf8.h"
#include "help/hereport.h"
#include "help/texteditor.h"
#include "utils/encodings.h"
#include "utils/fileutils.h"
#include "workspace/pmurl.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <wx/filefn.h>
#include <wx/hashset.h>

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{
// Contents lines are indented by depth up to here and no further, so the
// file grows with the number of entries, not with their nesting.
const int kMaxIndentDepth = 16;

// How many characters of contents entries are made before they are flushed,
// where a flush is asked for: few enough to stay in the processor's cache.
const size_t kContentsPiece = 32768;

// Whether text holds a line break or other control character.
bool HasControl(const wxString& text)
{
    const wxStringCharType* chars = text.wx_str();
    return std::any_of(chars, chars + text.length(),
                       [](wxStringCharType ch) { return wxUint32(ch) < 0x20 || wxUint32(ch) == 0x7F; });
}

// A value on one line of the project file: a line break or other control
// character would start a line of its own (a "Compiled file=" of a title's
// choosing), so each becomes a blank.
wxString HHPValue(const wxString& text)
{
    if (!HasControl(text))
        return text;
    wxString out;
    out.reserve(text.length());
    for (wxUniChar ch : text)
        out << ((ch.GetValue() < 0x20 || ch.GetValue() == 0x7F) ? wxUniChar(wxT(' ')) : ch);
    return out;
}

// The same appended to text, a line of its own: a name without such a
// character (nearly every one) is not copied first.
void AppendHHPLine(wxString& text, const wxString& value)
{
    if (HasControl(value))
        text << HHPValue(value);
    else
        text << value;
    text << wxT('\n');
}

// A field between double quotes in the [WINDOWS] line: no quote may end it early.
wxString HHPQuotedField(const wxString& text)
{
    wxString out = HHPValue(text);
    out.Replace(wxT("\""), wxEmptyString);
    return out;
}

// A window name stands before "=" and is a field of its own.
wxString HHPWindowName(const wxString& name)
{
    wxString out = HHPQuotedField(name);
    for (const wxChar* bad : {wxT("="), wxT(","), wxT("["), wxT("]")})
        out.Replace(bad, wxEmptyString);
    out.Trim(true).Trim(false);
    return out.empty() ? wxString(wxT("Help")) : out;
}

// The parameters of a contents entry or of the contents' properties that an
// imported book had and the writer does not make itself, from their
// "name=value" lines.
void AppendKeptParams(wxString& text, const wxString& indent, const wxArrayString& lines)
{
    for (const wxString& line : lines)
    {
        if (line.Find(wxT('=')) == wxNOT_FOUND)
            continue;
        text << indent << wxT("<param name=\"") << heEscapeSitemapValue(line.BeforeFirst(wxT('=')))
             << wxT("\" value=\"") << heEscapeSitemapValue(line.AfterFirst(wxT('='))) << wxT("\">\n");
    }
}

bool HasKeptParam(const wxArrayString& lines, const wxString& name)
{
    for (const wxString& line : lines)
    {
        if (line.BeforeFirst(wxT('=')).CmpNoCase(name) == 0)
            return true;
    }
    return false;
}

} // namespace

bool hePlainUtf8(const wxString& text, wxCharBuffer& bytes)
{
    const wxStringCharType* chars = text.wx_str();
    const size_t length = text.length();
    size_t size = 0;
    for (size_t i = 0; i < length; ++i)
    {
        const wxUint32 c = wxUint32(chars[i]);
        if (c == 0 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            return false;
        size += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    }
    if (!bytes.extend(size))
        return false;
    char* out = bytes.data();
    for (size_t i = 0; i < length; ++i)
    {
        const wxUint32 c = wxUint32(chars[i]);
        if (c < 0x80)
            *out++ = char(c);
        else if (c < 0x800)
        {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            *out++ = char(0xE0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        }
        else
        {
            *out++ = char(0xF0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3F));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        }
    }
    return true;
}

namespace
{
// Whether an encoding's name is UTF-8's.
bool IsUtf8Name(const wxString& encoding)
{
    return encoding.CmpNoCase(wxT("utf-8")) == 0 || encoding.CmpNoCase(wxT("utf8")) == 0;
}

// The contents' bytes in UTF-8 from entries made ahead, which are UTF-8
// already: head, the entries as they stand, tail. False, with the entries
// left as they were, where head or tail hold what UTF-8 does not write as
// it stands.
bool AheadInUtf8(const wxString& head, heContentsAhead& ahead, const wxString& tail, std::string& bytes)
{
    wxCharBuffer headBytes, tailBytes;
    if (!hePlainUtf8(head, headBytes) || !hePlainUtf8(tail, tailBytes))
        return false;
    // In the entries' own room, which was made with some to spare: a large
    // book's are not copied into fresh memory.
    std::string& whole = ahead.entries;
    whole.insert(0, headBytes.data(), headBytes.length());
    whole.append(tailBytes.data(), tailBytes.length());
    bytes.swap(whole);
    std::string().swap(whole);
    return true;
}

// Converts text; false when the encoding is unknown or cannot hold the text.
bool Encode(const wxString& text, const wxString& encoding, wxCharBuffer& bytes)
{
    // UTF-8, the usual case, without the system converter: the contents of a
    // large book are megabytes, which it takes a character at a time.
    if (IsUtf8Name(encoding) && hePlainUtf8(text, bytes))
        return true;
    wxLogNull quiet;
    wxCSConv conv(encoding);
    if (!conv.IsOk())
        return false;
    bytes = text.mb_str(conv);
    return text.empty() || bytes.length() > 0;
}
// What the sections of the project file name alike.
struct HHPNames
{
    int code = 0;
    wxString window;         // the default window
    wxString msBase;         // the MS HTML Help files' base name
    wxString named;          // the contents and index files' where the project file is read
    wxString defaultTopic;
    bool haveIndex = false;
};

// [OPTIONS]: an imported project's own values of the options the writer has
// defaults for, and its further options after the writer's.
void AppendOptions(wxString& text, const heProject& project, const HHPNames& names)
{
    std::map<wxString, wxString> own;
    wxArrayString further;
    for (const wxString& line : project.m_chmOptions)
    {
        const wxString key = line.BeforeFirst(wxT('=')).Lower();
        if (key == wxT("compatibility") || key == wxT("full-text search") || key == wxT("compiled file"))
            own[key] = line.AfterFirst(wxT('='));
        else
            further.Add(line);
    }
    auto option = [&own](const wxChar* key, const wxString& otherwise) {
        auto found = own.find(key);
        return found == own.end() ? otherwise : found->second;
    };

    text << wxT("[OPTIONS]\n")
         << wxT("Compatibility=") << HHPValue(option(wxT("compatibility"), wxT("1.1"))) << wxT("\n")
         << wxT("Full-text search=") << HHPValue(option(wxT("full-text search"), wxT("Yes"))) << wxT("\n")
         << wxT("Contents file=") << names.named << wxT(".hhc\n")
         << wxT("Compiled file=") << HHPValue(option(wxT("compiled file"), names.msBase + wxT(".chm"))) << wxT("\n")
         << wxT("Default Window=") << names.window << wxT("\n")
         << wxT("Default topic=") << HHPValue(names.defaultTopic) << wxT("\n");
    if (names.code == heFORMAT_MSHTML)
    {
        wxString language;
        const int index = wxEncodingEnumerator::FindWindowsLanguageForCode(project.m_chmContentsLanguage);
        if (index >= 0)
            language = wxEncodingEnumerator::GetWindowsLanguageName(index);
        text << wxString::Format(wxT("Language=0x%x "), project.m_chmContentsLanguage) << HHPValue(language)
             << wxT("\n");
        text << wxT("Default Font=MS Sans Serif,8,")
             << wxString::Format(wxT("%d"), project.m_chmContentsEncoding) << wxT("\n");
    }
    else
        text << wxT("Charset=")
             << wxEncodingEnumerator::GetEncodingForWindowsCharsetCode(project.m_chmContentsEncoding)
             << wxT("\n");
    if (names.haveIndex)
        text << wxT("Index file=") << names.named << wxT(".hhk\n");
    text << wxT("Title=") << HHPValue(project.GetTitle()) << wxT("\n");
    for (const wxString& line : further)
        text << HHPValue(line) << wxT("\n");
}

// [WINDOWS]: a kept definition names this project's contents and index
// files and keeps every other field as it was read; the default window is
// defined when none of them is it.
void AppendWindows(wxString& text, const heProject& project, const HHPNames& names)
{
    text << wxT("\n[WINDOWS]\n");
    const wxString contents = HHPQuotedField(names.named) + wxT(".hhc");
    const wxString index = HHPQuotedField(names.named) + wxT(".hhk");
    bool defaultDefined = false;
    for (const wxString& line : project.m_chmWindows)
    {
        const wxString name = HHPWindowName(line.BeforeFirst(wxT('=')));
        std::vector<wxString> fields = heSplitWindowFields(line.AfterFirst(wxT('=')));
        if (fields.size() > 1 && !fields[1].empty())
            fields[1] = wxT("\"") + contents + wxT("\"");
        if (fields.size() > 2 && !fields[2].empty())
            fields[2] = names.haveIndex ? wxT("\"") + index + wxT("\"") : wxString();
        text << name << wxT("=");
        for (size_t i = 0; i < fields.size(); i++)
            text << (i ? wxT(",") : wxT("")) << HHPValue(fields[i]);
        text << wxT("\n");
        defaultDefined = defaultDefined || name == names.window;
    }
    if (defaultDefined)
        return;
    text << names.window << wxT("=,\"") << contents << wxT("\",");
    if (names.haveIndex)
        text << wxT("\"") << index << wxT("\"");
    text << wxT(",\"") << HHPQuotedField(names.defaultTopic) << wxT("\",,,,,,0x2420,,0x380e,,,,,0,,,\n");
}

// [FILES]: the pages, the files their styles use, and the files the
// imported project listed that no page leads to (pictures a script shows),
// as long as they are here; each once.
void AppendFiles(wxString& text, heProject& project, const wxArrayString& pages, const heLinksProvider& links,
                 heOutputSink& sink, const heOutputNameProvider& names)
{
    text << wxT("\n[FILES]\n");
    // The pages are listed once each already.
    for (const wxString& page : pages)
        AppendHHPLine(text, page);
    wxArrayString styled;
    project.GetFilesOfStyles(styled, links, sink, names);
    if (styled.IsEmpty() && project.m_chmFiles.IsEmpty())
        return;
    std::unordered_set<wxString, wxStringHash, wxStringEqual> listed(pages.begin(), pages.end());
    for (const wxString& name : styled)
    {
        if (listed.insert(name).second)
            text << HHPValue(name) << wxT("\n");
    }
    const wxString folder = project.GetProjectFolder();
    for (const wxString& name : project.m_chmFiles)
    {
        if (wxFileExists(folder + wxT("/") + name) && listed.insert(name).second)
            text << HHPValue(name) << wxT("\n");
    }
}

// [TEXT POPUPS] when the imported project had them, [ALIAS] and [MAP].
void AppendPopupsAndIds(wxString& text, const heProject& project, const HHPNames& names)
{
    if (!project.m_chmTextPopups.IsEmpty())
    {
        text << wxT("\n[TEXT POPUPS]\n");
        for (const wxString& name : project.m_chmTextPopups)
            text << HHPValue(name) << wxT("\n");
    }
    text << wxT("\n[ALIAS]\n")
         << wxT("#include \"") << names.msBase << wxT("_alias.h\"\n")
         << wxT("\n[MAP]\n")
         << wxT("#include \"") << names.msBase << wxT("_ids.h\"\n");
    for (const wxString& line : project.m_chmMapIds)
        text << HHPValue(line) << wxT("\n");
}

// The book's reader takes the project file in the charset its "Charset"
// line names, that of the contents, except the names of files: those it
// takes byte for byte as Latin-1. False when the text cannot be converted.
bool BookProjectBytes(const heProject& project, wxString text, const wxString& defaultTopic, heOutputSink& sink,
                      std::string& bytes)
{
    const wxString contentsEncoding =
        wxEncodingEnumerator::GetEncodingForWindowsCharsetCode(project.m_chmContentsEncoding);
    const wxString encoding = contentsEncoding.empty() ? project.GetEffectiveHTMLEncoding() : contentsEncoding;
    const wxString topicLine = wxT("\nDefault topic=") + HHPValue(defaultTopic) + wxT("\n");
    const size_t topicAt = text.find(topicLine);
    wxCharBuffer part;
    if (!defaultTopic.IsAscii() && topicAt != wxString::npos)
    {
        const wxString topic = HHPValue(defaultTopic);
        wxCharBuffer latin1;
        if (Encode(topic, wxT("iso-8859-1"), latin1) && Encode(text.Left(topicAt + 15), encoding, part))
        {
            bytes.assign(part.data(), part.length());
            bytes.append(latin1.data(), latin1.length());
            text = text.Mid(topicAt + 15 + topic.length());
        }
        else
            sink.Warning(project.GetFilename(), 0,
                         wxString::Format(_("The help book's viewer cannot open its start page %s: it reads "
                                            "the names of files in Latin-1."),
                                          defaultTopic));
    }
    if (!Encode(text, encoding, part))
    {
        wxLogError(_("Sorry, could not convert text in the HHP file to %s."), encoding);
        return false;
    }
    bytes.append(part.data(), part.length());
    return true;
}
} // namespace

std::vector<wxString> heSplitWindowFields(const wxString& definition)
{
    // Commas inside a quoted field or between "[" and "]" (the window's
    // position) do not end a field.
    std::vector<wxString> fields(1);
    bool quoted = false;
    int bracket = 0;
    for (wxUniChar c : definition)
    {
        if (c == wxT('"'))
            quoted = !quoted;
        else if (!quoted && c == wxT('['))
            bracket++;
        else if (!quoted && c == wxT(']') && bracket > 0)
            bracket--;
        else if (!quoted && bracket == 0 && c == wxT(','))
        {
            fields.emplace_back();
            continue;
        }
        fields.back() << c;
    }
    return fields;
}

bool heProject::GenerateHHPFile(int code, heOutputSink& sink, const heLinksProvider& links,
                                const heOutputNameProvider& outputNames)
{
    const wxString path = GetProjectFolder() + wxT("/") + GetOutputBaseName() + wxT(".hhp");

    wxArrayString pages;
    GetHTMLFiles(m_helpRootNode, pages, false, nullptr, nullptr, outputNames);
    HHPNames names;
    names.code = code;
    if (heTextEditorDocument* contents = GetIndexDocument())
        names.defaultTopic = contents->GetRelativeOutputHtmlFilename(true);
    else if (!pages.IsEmpty())
        names.defaultTopic = pages[0];
    // An index that is a link to a file elsewhere is not named (the output
    // driver tells).
    names.haveIndex = wxFileExists(GetKeywordIndexFilename()) &&
                      qsFolderBounds(wxPathOnly(GetFilename())).AllowsRead(GetKeywordIndexFilename());
    names.window = HHPWindowName(m_defaultWindow);
    names.msBase = GetMSHelpBaseName();
    names.named = code == heFORMAT_WXHTML ? GetBookBaseName() : names.msBase;

    wxString text;
    AppendOptions(text, *this, names);
    AppendWindows(text, *this, names);
    AppendFiles(text, *this, pages, links, sink, outputNames);
    AppendPopupsAndIds(text, *this, names);

    std::string bytes;
    if (code == heFORMAT_MSHTML)
        bytes = HelpCodePageBytes(text, _("the MS HTML Help project file"), sink);
    else if (!BookProjectBytes(*this, std::move(text), names.defaultTopic, sink, bytes))
        return false;
    return sink.WriteOutput(path, bytes.data(), bytes.length());
}

std::string heProject::HelpCodePageBytes(const wxString& text, const wxString& file, heOutputSink& sink)
{
    // The MS tools read the project file and the headers it includes in the
    // code page of the help language. A line holding a character the code
    // page cannot hold is written with "?" in its place and told, with the
    // page it names.
    const wxString codePage = GetHelpCodePage();
    heHeldEncoder held(heDecodingCharsetName(codePage));
    std::string bytes;
    if (held.EncodeWhole(text, bytes))
        return bytes;

    bool first = true;
    std::string converted;
    for (const wxString& line : wxSplit(text, wxT('\n'), 0))
    {
        if (!first)
            bytes += '\n';
        first = false;
        if (held.EncodeWhole(line, converted))
        {
            bytes += converted;
            continue;
        }
        wxString written;
        for (wxUniChar c : line)
        {
            const bool holds = c.IsAscii() || held.EncodeCharacter(c.GetValue(), converted);
            if (c.IsAscii())
                bytes += char(c.GetValue());
            else
                bytes += holds ? converted : std::string("?");
            written << (holds ? c : wxUniChar(wxT('?')));
        }
        const wxString value = line.Find(wxT('=')) == wxNOT_FOUND ? line : line.AfterFirst(wxT('='));
        const heTextEditorDocument* page = GetDocumentForHtmlFile(value);
        sink.Warning(page ? page->GetFullPath() : GetFilename(), 0,
                     wxString::Format(_("The code page of the help language (%s) cannot hold \"%s\"; %s "
                                        "has \"%s\"."),
                                      codePage, line, file, written) +
                         wxT(" ") +
                         _("Choose a CHM contents file language whose code page holds it (Settings, Project, "
                           "Edit Encodings...), or change the text."));
    }
    return bytes;
}

bool heContentsAhead::Matches(int forCode, const pmDocument* from, const wxArrayString& withTopics,
                              const wxArrayInt& withIds) const
{
    if (forCode != code || from != root || withTopics != topics || withIds.GetCount() != ids.GetCount())
        return false;
    for (size_t i = 0; i < ids.GetCount(); ++i)
        if (ids[i] != withIds[i])
            return false;
    return true;
}

namespace
{
// The contents file's lines after its entries.
const wxChar* const kContentsTail = wxT("</UL>\n</BODY></HTML>\n");

// The contents file's lines before its entries.
void AppendContentsHead(wxString& text, const heProject& project, int code)
{
    text << wxT("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<HTML>\n<HEAD>\n");
    if (code == heFORMAT_MSHTML)
        text << wxT("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=")
             << wxEncodingEnumerator::GetDeclaredCodePageName(project.GetHelpCodePage()) << wxT("\">\n");
    text << wxT("<meta name=\"GENERATOR\" content=\"Quillstack\">\n<!-- Sitemap 1.0 -->\n")
         << wxT("</HEAD><BODY>\n<OBJECT type=\"text/site properties\">\n");
    if (code == heFORMAT_MSHTML && !HasKeptParam(project.m_chmContentsProperties, wxT("Font")))
        text << wxT("<param name=\"Font\" value=\"MS Sans Serif,8,")
             << wxString::Format(wxT("%d"), project.m_chmContentsEncoding) << wxT("\">\n");
    AppendKeptParams(text, wxEmptyString, project.m_chmContentsProperties);
    text << wxT("</OBJECT>\n<UL>\n");
}

wxString ContentsPath(const heProject& project, int code)
{
    return project.GetProjectFolder() + wxT("/") +
           (code == heFORMAT_MSHTML ? project.GetMSHelpBaseName() : project.GetOutputBaseName()) + wxT(".hhc");
}

// The charset the book's project file names, which its reader takes the
// contents in.
wxString ContentsEncoding(const heProject& project)
{
    const wxString encoding = wxEncodingEnumerator::GetEncodingForWindowsCharsetCode(project.m_chmContentsEncoding);
    return encoding.empty() ? project.GetEffectiveHTMLEncoding() : encoding;
}
} // namespace

bool heProject::HHCBytesAhead(int code, const wxArrayString& topics, const wxArrayInt& ids, heContentsAhead& ahead,
                              wxString& path, std::string& bytes)
{
    // The entries are UTF-8 already: a book's largest file is not widened
    // and written again when it is to be UTF-8.
    if (code == heFORMAT_MSHTML || !ahead.Matches(code, m_helpRootNode, topics, ids) ||
        !IsUtf8Name(ContentsEncoding(*this)))
        return false;
    wxString head;
    AppendContentsHead(head, *this, code);
    if (!AheadInUtf8(head, ahead, kContentsTail, bytes))
        return false;
    path = ContentsPath(*this, code);
    return true;
}

bool heProject::GenerateHHCFile(int code, const wxArrayString& topics, const wxArrayInt& ids, heOutputSink& sink,
                                std::shared_ptr<heContentsAhead> ahead,
                                const std::function<void(const wxString& path, std::string bytes)>& bookFile,
                                const heOutputNameProvider& names)
{
    const wxString path = ContentsPath(*this, code);

    // Made while the pages were, from the same tree and topics: taken as it is.
    if (ahead)
    {
        wxString made;
        std::string plain;
        if (HHCBytesAhead(code, topics, ids, *ahead, made, plain))
        {
            if (!sink.WriteOutput(path, plain.data(), plain.length()))
                return false;
            if (bookFile)
                bookFile(path, std::move(plain));
            return true;
        }
    }
    // The MS tools read the contents in the code page of the help language;
    // the book's reader in the charset its project file names.
    const wxString codePage = GetHelpCodePage();
    const wxString encoding = ContentsEncoding(*this);

    const bool madeAhead = ahead && ahead->Matches(code, m_helpRootNode, topics, ids);
    wxString text;
    // About what an entry takes: a large book's contents are megabytes,
    // which grown a step at a time are copied over and over.
    if (!madeAhead)
        text.reserve(1024 + CountPages(m_helpRootNode) * 224);
    AppendContentsHead(text, *this, code);
    if (madeAhead)
        ahead->TakeEntriesInto(text, 64);
    else
        GenerateHHCFile(code, text, m_helpRootNode, 1, topics, ids, true, names);
    text << kContentsTail;

    if (code == heFORMAT_MSHTML)
    {
        const std::string bytes = heEncodeWithReferences(text, heDecodingCharsetName(codePage));
        return sink.WriteOutput(path, bytes.data(), bytes.length());
    }
    wxCharBuffer bytes;
    if (!Encode(text, encoding, bytes))
    {
        wxLogError(_("Sorry, could not convert text in the HHC file to %s. Writing in UTF-8 instead."),
                   encoding);
        bytes = text.utf8_str();
    }
    wxString().swap(text);
    if (!sink.WriteOutput(path, bytes.data(), bytes.length()))
        return false;
    // The book that follows takes it compressed from memory.
    if (bookFile)
        bookFile(path, std::string(bytes.data(), bytes.length()));
    return true;
}

bool heProject::GenerateHHCFile(int code, wxString& text, pmDocument* doc, int depth,
                                const wxArrayString& topics, const wxArrayInt& ids, bool mayLoad,
                                const heOutputNameProvider& names, const std::function<void(wxString& text)>& flush)
{
    // Walked with a stack of its own: a deep tree must not exhaust the call stack.
    struct Pending
    {
        pmDocument* doc;
        int depth;
        bool closeList; // only the indent of the list to close
    };
    std::vector<Pending> pending;
    auto pushChildren = [&pending](pmDocument* parent, int childDepth) {
        std::vector<pmDocument*> children;
        for (pmDocument* child : pmListOf<pmDocument>(parent->GetChildren()))
            children.push_back(child);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back({*it, childDepth, false});
    };
    // The first page of a topic name gives its id, as a search of the list would.
    std::unordered_map<wxString, int, wxStringHash, wxStringEqual> idOfTopic;
    if (code == heFORMAT_WXHTML)
    {
        for (size_t i = topics.GetCount(); i-- > 0;)
        {
            if (i < ids.GetCount())
                idOfTopic[topics[i]] = ids[i];
        }
    }
    if (doc)
        pending.push_back({doc, depth, false});
    while (!pending.empty())
    {
        if (flush && text.length() >= kContentsPiece)
            flush(text);
        const Pending item = pending.back();
        pending.pop_back();
        const wxString indent(wxT(' '), size_t(2 * std::min(item.depth, kMaxIndentDepth)));
        if (item.closeList)
        {
            text << indent << wxT("</UL>\n");
            continue;
        }

        // A page, or a link entry (an anchor inside a page, a web address).
        wxString local;
        bool entry = false;
        heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(item.doc);
        if (page && page->IsVisibleInContents())
        {
            entry = true;
            if (page->GetIconLinkedToPage())
            {
                const wxString* kept = names ? names(*page) : nullptr;
                local = kept ? *kept : page->GetRelativeOutputHtmlFilename(true);
                if (!page->GetContentsAnchor().empty())
                    local << wxT("#") << page->GetContentsAnchor();
            }
        }
        else if (pmURLDocument* link = pmCheckedCast<pmURLDocument>(item.doc))
        {
            if (link->GetURL().empty() && !link->IsLoaded())
            {
                if (!mayLoad)
                    return false;
                wxLogNull quiet;
                link->Load();
            }
            entry = true;
            local = link->GetURL();
        }
        else if (item.doc->IsFolder() && item.doc->IsContentsHeading())
            entry = true;   // a heading: its name and no target
        if (!entry)
        {
            pushChildren(item.doc, item.depth);
            continue;
        }

        text << indent << wxT("<LI><OBJECT type=\"text/sitemap\">\n");
        text << indent << wxT("    <param name=\"Name\" value=\"") << heEscapeSitemapValue(item.doc->GetName())
             << wxT("\">\n");
        // The book's reader takes file names byte for byte as Latin-1.
        if (!local.empty())
            text << indent << wxT("    <param name=\"Local\" value=\"")
                 << (code == heFORMAT_WXHTML ? heEscapeSitemapValueAscii(local) : heEscapeSitemapValue(local))
                 << wxT("\">\n");
        if (code == heFORMAT_WXHTML && page && !page->GetTopicName().empty())
        {
            wxString topic = page->GetTopicName();
            heEnsureTopicValid(topic);
            auto found = idOfTopic.find(topic);
            if (found != idOfTopic.end())
                text << indent << wxT("    <param name=\"ID\" value=")
                     << wxString::Format(wxT("%d"), found->second) << wxT(">\n");
        }
        if (!item.doc->GetContentsParams().empty())
            AppendKeptParams(text, indent + wxT("    "), wxSplit(item.doc->GetContentsParams(), wxT('\n'), 0));
        text << indent << wxT("    </OBJECT>\n");

        if (!item.doc->GetChildren().IsEmpty())
        {
            text << indent << wxT("<UL>\n");
            pending.push_back({nullptr, item.depth, true});
            pushChildren(item.doc, item.depth + 1);
        }
    }
    return true;
}
