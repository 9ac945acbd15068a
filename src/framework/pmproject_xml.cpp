// The XML form of the project index.

#include "framework/pmlistof.h"
#include "framework/pmproject.h"
#include "framework/pmproject_index.h"

#include "framework/pmdocview.h"
#include "framework/pmprojman.h"

#include <wx/any.h>
#include <wx/file.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/strconv.h>
#include <wx/wfstream.h>

#include <expat.h>

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <functional>
#include <future>
#include <typeinfo>
#include <string>
#include <system_error>
#include <memory>
#include <vector>

namespace
{
const char kNamespace[] = "https://quillstack.org/xml/project";

// Appends the code point as UTF-8.
void AppendUtf8(std::string& out, wxUint32 v)
{
    if (v < 0x80)
        out += char(v);
    else if (v < 0x800)
    {
        out += char(0xC0 | (v >> 6));
        out += char(0x80 | (v & 0x3F));
    }
    else if (v < 0x10000)
    {
        out += char(0xE0 | (v >> 12));
        out += char(0x80 | ((v >> 6) & 0x3F));
        out += char(0x80 | (v & 0x3F));
    }
    else
    {
        out += char(0xF0 | (v >> 18));
        out += char(0x80 | ((v >> 12) & 0x3F));
        out += char(0x80 | ((v >> 6) & 0x3F));
        out += char(0x80 | (v & 0x3F));
    }
}

// Appends the text in the conversion (none: UTF-8); false when it cannot
// be represented.
bool AppendString(std::string& out, const wxString& text, const wxMBConv* conv)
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
    out.append(bytes.data(), bytes.length());
    return true;
}

// The reference a character is written as, or null for none.
const char* EntityOf(wxUint32 c)
{
    switch (c)
    {
    case '"':
        return "&quot;";
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    // A carriage return goes as a reference so that it survives a
    // reader's line-end normalisation.
    case '\r':
        return "&#13;";
    default:
        return nullptr;
    }
}

// Appends the text escaped; characters XML cannot hold are left out.
// Without a conversion the text is UTF-8, made here a character at a time:
// a big project has many values to write, most of them plain ASCII.
bool AppendEscaped(std::string& out, const wxString& text, const wxMBConv* conv)
{
    if (conv)
    {
        wxString plain;
        bool ok = true;
        for (const wxUniChar c : text)
        {
            const char* entity = EntityOf(c.GetValue());
            if (entity)
            {
                ok = AppendString(out, plain, conv) && ok;
                plain.clear();
                out += entity;
            }
            else if (pmIndexHolds(c))
                plain += c;
        }
        return AppendString(out, plain, conv) && ok;
    }
    out.reserve(out.size() + text.length());
    for (const wxUniChar c : text)
    {
        const wxUint32 v = c.GetValue();
        const char* entity = EntityOf(v);
        if (entity)
            out += entity;
        else if (v >= 0x20 && v < 0x80)
            out += char(v);
        else if (pmIndexHolds(c))
            AppendUtf8(out, v);
    }
    return true;
}

// What was appended goes to the stream once it is large (or with all, at
// once): the index is written in a few large pieces. False when the stream
// failed or took less than it was given.
const size_t kPieceBytes = size_t(1) << 20;

bool WriteOut(wxOutputStream& stream, std::string& bytes, bool all = true)
{
    if (bytes.empty() || (!all && bytes.size() < kPieceBytes))
        return true;
    size_t done = 0;
    while (done < bytes.size())
    {
        stream.Write(bytes.data() + done, bytes.size() - done);
        const size_t wrote = stream.LastWrite();
        if (wrote == 0 || !stream.IsOk())
            break;
        done += wrote;
    }
    const bool ok = done == bytes.size();
    bytes.clear();
    return ok;
}

void AppendIndentation(std::string& out, int level)
{
    out += '\n';
    out.append(size_t(level) * 2, ' ');
}

// The kinds of value the index holds, told apart by the type of their data
// rather than by the name GetType makes afresh for every value.
enum class ValueKind
{
    String,
    Long,
    Bool,
    Double,
    Other
};

ValueKind KindOf(const wxVariant& value)
{
    static const std::type_info& string = typeid(*wxVariant(wxString()).GetData());
    static const std::type_info& number = typeid(*wxVariant(0L).GetData());
    static const std::type_info& flag = typeid(*wxVariant(false).GetData());
    static const std::type_info& real = typeid(*wxVariant(0.0).GetData());
    const wxVariantData* data = value.GetData();
    if (!data)
        return ValueKind::Other;
    const std::type_info& type = typeid(*data);
    if (type == string)
        return ValueKind::String;
    if (type == number)
        return ValueKind::Long;
    if (type == flag)
        return ValueKind::Bool;
    if (type == real)
        return ValueKind::Double;
    return ValueKind::Other;
}

// A number's value, read through wxAny: the variant's own reading names the
// value's type first, in a string made afresh for every value.
long NumberOf(const wxVariant& value)
{
    wxAny any;
    long number = 0;
    if (value.GetData()->GetAsAny(&any) && any.GetAs(&number))
        return number;
    return value.GetLong();
}

// One attribute of a document or the project, appended to out.
bool AppendXMLAttribute(std::string& out, const wxMBConv* conv, const wxVariant& value, int level)
{
    const ValueKind kind = KindOf(value);
    std::string other;
    const char* tag = "string";
    if (kind == ValueKind::Long)
        tag = "long";
    else if (kind == ValueKind::Bool)
        tag = "bool";
    else if (kind == ValueKind::Double)
        tag = "double";
    else if (kind == ValueKind::Other)
    {
        other = value.GetType().utf8_string();
        tag = other.c_str();
    }
    AppendIndentation(out, level);
    out += '<';
    out += tag;
    out += " name=\"";
    bool ok = AppendEscaped(out, value.GetName(), conv);
    out += "\">";
    if (kind == ValueKind::String)
    {
        out += '"';
        ok = AppendEscaped(out, value.GetString(), conv) && ok;
        out += '"';
    }
    else if (kind == ValueKind::Bool)
        out += value.GetBool() ? '1' : '0';
    // Most values are numbers: written without the variant's formatting.
    else if (kind == ValueKind::Long)
        out += std::to_string(NumberOf(value));
    else if (kind == ValueKind::Double)
        ok = AppendString(out, wxString::Format(wxT("%.14g"), value.GetDouble()), nullptr) && ok;
    else
        ok = AppendEscaped(out, value.GetString(), conv) && ok;
    out += "</";
    out += tag;
    out += '>';
    return ok;
}
} // namespace

bool pmProject::WriteXMLProjectAttributes(std::string& out, const wxMBConv* conv, int level)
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
        ok = AppendXMLAttribute(out, conv, *value, level) && ok;
    return ok;
}

bool pmProject::WriteXMLDocuments(std::string& out, wxOutputStream& stream, const wxMBConv* conv,
                                  pmDocument* doc, int level)
{
    AppendIndentation(out, level);
    out += "<document>";
    bool ok = true;
    pmVariantArray values;
    doc->EnumerateAttributes(values);
    for (size_t i = 0; i < values.GetCount(); i++)
        if (values[i].GetName() != wxT("parent"))
            ok = AppendXMLAttribute(out, conv, values[i], level + 1) && ok;
    ok = WriteOut(stream, out, false) && ok;
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
        ok = WriteXMLDocuments(out, stream, conv, child, level + 1) && ok;
    AppendIndentation(out, level);
    out += "</document>";
    return ok;
}

bool pmProject::SaveIndexXML(const wxString& filename)
{
    wxFileOutputStream file(filename);
    return file.IsOk() && SaveIndexXML(file);
}

bool pmProject::SaveIndexXML(wxFileOutputStream& file)
{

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

    std::string out;
    out.reserve(kPieceBytes + kPieceBytes / 4);
    bool ok = AppendString(out,
                           wxString::Format(wxT("<?xml version=\"%s\" encoding=\"%s\"?>%s"), wxT("1.0"),
                                            encodingName, wxT("\n")),
                           nullptr);
    ok = AppendString(out,
                      wxString::Format(wxT("<corvantic-project version=\"1.0.0.0\" xmlns=\"%s\">"), kNamespace),
                      nullptr) &&
         ok;
    AppendIndentation(out, 1);
    ok = AppendString(out, wxT("<header>"), conv) && ok;
    ok = WriteXMLProjectAttributes(out, conv, 2) && ok;
    AppendIndentation(out, 1);
    ok = AppendString(out, wxT("</header>"), conv) && ok;
    AppendIndentation(out, 1);
    ok = AppendString(out, wxT("<data>"), conv) && ok;
    if (m_dataRoot)
        ok = WriteXMLDocuments(out, file, conv, m_dataRoot, 2) && ok;
    AppendIndentation(out, 1);
    ok = AppendString(out, wxT("</data>"), conv) && ok;
    out += '\n';
    AppendIndentation(out, 1);
    ok = AppendString(out, wxT("<documents>"), conv) && ok;
    if (m_projectRoot)
        ok = WriteXMLDocuments(out, file, conv, m_projectRoot, 2) && ok;
    AppendIndentation(out, 1);
    ok = AppendString(out, wxT("</documents>"), conv) && ok;
    out += "\n\n</corvantic-project>\n";
    ok = WriteOut(file, out) && ok;
    // A text that could not be converted, or a failed write, fails the save
    // rather than leaving a file with pieces missing.
    return file.Close() && ok;
}

namespace
{
// Sizes the reader accepts. What the program writes stays far below both:
// about 500 bytes a document, and titles and page headers of a few KB.
const wxFileOffset kMaxIndexFileBytes = wxFileOffset(256) * 1024 * 1024;
const size_t kMaxIndexValueBytes = pmMaxValueBytes;
const size_t kReadChunk = 64 * 1024;

wxString TooLargeFileMessage()
{
    return wxString::Format(_("It is larger than %d MB."), int(kMaxIndexFileBytes >> 20));
}

// The longest comment, instruction or reference read: a value of the
// longest kind with room around it. A tag may be longer, as long as each of
// its names and attribute values is no longer than a value.
const size_t kMaxMarkupBytes = kMaxIndexValueBytes + 64 * 1024;

// Finds how much of what was read may go to the parser. The parser takes a
// tag, comment or instruction only whole, and reads it again from its first
// byte whenever it is given more: a long one handed over piece by piece costs
// time that grows with the square of its length. Held back until it ends,
// each is read once; one whose name or attribute value grows past what the
// reader takes fails at once, before the rest of it is read.
// Only ASCII bytes are looked at, which every encoding the reader takes keeps
// as they are; a misjudged place costs time, never a wrong reading.
class MarkupSplitter
{
public:
    // Looks at the next bytes; false when a markup item grows too long.
    bool Scan(const char* bytes, size_t length)
    {
        for (size_t i = 0; i < length; i++, m_pos++)
        {
            const char c = bytes[i];
            switch (m_state)
            {
            case kText:
                if (c == '<' || c == '&')
                {
                    m_state = c == '<' ? kOpen : kReference;
                    m_start = m_pos;
                }
                continue;
            case kReference:
                if (c == ';')
                    m_state = kText;
                else if (c == '<')
                {
                    m_state = kOpen;
                    m_start = m_pos;
                }
                break;
            case kOpen:
                m_quote = 0;
                m_inReference = false;
                m_run = 0;
                m_opening.clear();
                m_state = c == '!' ? kBang : c == '?' ? kInstruction : kTag;
                if (m_state == kTag)
                    TagByte(c);
                break;
            case kBang:
                m_opening += c;
                if (m_opening == "--")
                    m_state = kComment;
                else if (m_opening == "[CDATA[")
                    m_state = kCdata;
                else if (std::strncmp("--", m_opening.c_str(), m_opening.size()) != 0 &&
                         std::strncmp("[CDATA[", m_opening.c_str(), m_opening.size()) != 0)
                {
                    m_state = kTag;
                    TagByte(c);
                }
                break;
            case kComment:
            case kInstruction:
            case kCdata:
                if (c == '>' && ((m_state == kComment && m_last[0] == '-' && m_last[1] == '-') ||
                                 (m_state == kInstruction && m_last[1] == '?') ||
                                 (m_state == kCdata && m_last[0] == ']' && m_last[1] == ']')))
                    m_state = kText;
                break;
            case kTag:
                TagByte(c);
                break;
            }
            m_last[0] = m_last[1];
            m_last[1] = c;
            if (m_state == kTag ? m_run > kMaxIndexValueBytes : Held() && m_pos - m_start >= kMaxMarkupBytes)
                return false;
        }
        return true;
    }

    // How many of the bytes seen so far may go to the parser: all before the
    // markup item in progress. The text of a section of character data goes
    // on as it comes; the parser passes it on in pieces.
    unsigned long long GetSafeEnd() const { return Held() ? m_start : m_pos; }

private:
    enum State
    {
        kText,
        kReference,
        kOpen,
        kBang,
        kComment,
        kInstruction,
        kCdata,
        kTag
    };

    bool Held() const { return m_state != kText && m_state != kCdata; }

    // m_run counts the bytes of the name or attribute value in progress, at
    // most as many as the parser makes of them: a reference counts one byte
    // and a carriage return none (line ends are normalised), so a value is
    // never refused for its escaping.
    void TagByte(char c)
    {
        if (m_quote)
        {
            if (c == m_quote)
            {
                m_quote = 0;
                m_run = 0;
            }
            else if (m_inReference)
                m_inReference = c != ';';
            else if (c == '&')
            {
                m_inReference = true;
                m_run++;
            }
            else if (c != '\r')
                m_run++;
        }
        else if (c == '"' || c == '\'')
        {
            m_quote = c;
            m_inReference = false;
            m_run = 0;
        }
        else if (c == '>')
            m_state = kText;
        else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '=' || c == '/')
            m_run = 0;
        else
            m_run++;
    }

    State m_state = kText;
    unsigned long long m_pos = 0;     // bytes seen
    unsigned long long m_start = 0;   // where the markup item in progress began
    char m_quote = 0;
    bool m_inReference = false;   // inside a reference in an attribute value
    size_t m_run = 0;             // bytes of the tag's name or value in progress
    char m_last[2] = {0, 0};
    std::string m_opening;            // what follows "<!", while it may open a comment or a section
};

// Whether a value's name is the one given: told by its length first, since
// a document has many values and few of them are asked for.
template <size_t N>
bool IsNamed(const wxString& name, const wxChar (&wanted)[N])
{
    return name.length() == N - 1 && std::wmemcmp(name.wx_str(), wanted, N - 1) == 0;
}

// The number a value holds. Nearly every value of an index is a few digits,
// read here without the conversion to the locale's bytes that the general
// reading makes; any other text goes to that reading.
template <typename Reader>
long PlainNumber(const wxString& text, Reader general)
{
    const size_t length = text.length();
    const size_t first = length > 0 && text[0] == wxT('-') ? 1 : 0;
    if (length == first || length - first > 9)
        return long(general(text));
    long number = 0;
    for (size_t i = first; i < length; i++)
    {
        const wxUint32 c = text[i].GetValue();
        if (c < '0' || c > '9')
            return long(general(text));
        number = number * 10 + long(c - '0');
    }
    return first ? -number : number;
}

// A value whose name is moved in rather than copied: a name may be as long
// as a value.
class NamedVariant : public wxVariant
{
public:
    template <typename T>
    NamedVariant(const T& value, wxString& name) : wxVariant(value)
    {
        m_name.swap(name);
    }
};

// The form this program writes, read without the general parser: one
// declaration of UTF-8, elements whose attribute values need no
// normalising, text with the five named references and &#9;, &#10; and
// &#13;, no comments, instructions, sections or declarations, no carriage
// return. A file outside this form, or not well-formed, goes to the general
// parser, which then reads it as it always has; within the form both give
// the reader the same elements, attributes and text.
class CanonicalScanner
{
public:
    enum Result
    {
        kDone,
        kStopped,     // the sink stopped it
        kOutside      // not in the form
    };

    // Sink: bool Start(const char* name, const char** atts), bool End(),
    // bool Text(const char*, size_t); false stops. Checking makes sure that
    // every byte is in the form; a second pass over bytes already checked
    // may leave that out.
    template <typename Sink>
    static Result Scan(const char* data, size_t size, Sink& sink, bool check)
    {
        static const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        const size_t declared = sizeof(kDeclaration) - 1;
        if (size < declared || std::memcmp(data, kDeclaration, declared) != 0)
            return kOutside;
        const char* p = data + declared;
        const char* const end = data + size;
        std::vector<std::pair<const char*, size_t>> open;   // names of the open elements
        bool rootSeen = false;
        // Names and values as they stand in the bytes; the sink gets them
        // ended by a zero, in one piece of memory used again for every tag.
        struct Range
        {
            const char* begin;
            const char* end;
        };
        std::vector<Range> attributes;
        std::string scratch;
        std::vector<const char*> pointers;
        while (p < end)
        {
            if (*p != '<')
            {
                // Text up to the next tag.
                const char* next = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)));
                if (!next)
                    next = end;
                if (open.empty())
                {
                    // Outside the root only white space.
                    for (const char* c = p; c < next; ++c)
                        if (*c != ' ' && *c != '\t' && *c != '\n')
                            return kOutside;
                }
                else
                {
                    if (check && !CharactersInForm(p, next, false))
                        return kOutside;
                    if (!EmitText(p, next, sink))
                        return kStopped;
                }
                p = next;
                continue;
            }
            ++p;
            if (p < end && *p == '/')
            {
                ++p;
                const char* nameEnd = NameEnd(p, end);
                if (open.empty() || nameEnd == end || *nameEnd != '>' ||
                    size_t(nameEnd - p) != open.back().second ||
                    std::memcmp(p, open.back().first, open.back().second) != 0)
                    return kOutside;
                open.pop_back();
                p = nameEnd + 1;
                if (!sink.End())
                    return kStopped;
                continue;
            }
            const char* const name = p;
            const char* const nameEnd = NameEnd(p, end);
            if (nameEnd == p || nameEnd == end || (open.empty() && rootSeen))
                return kOutside;
            p = nameEnd;
            attributes.clear();
            for (;;)
            {
                const char* spaced = p;
                while (p < end && (*p == ' ' || *p == '\t' || *p == '\n'))
                    ++p;
                if (p == end)
                    return kOutside;
                if (*p == '>' || *p == '/')
                    break;
                if (p == spaced)
                    return kOutside;
                const char* attrEnd = NameEnd(p, end);
                if (attrEnd == p || attrEnd + 1 >= end || attrEnd[0] != '=' ||
                    (attrEnd[1] != '"' && attrEnd[1] != '\''))
                    return kOutside;
                const char quote = attrEnd[1];
                const char* value = attrEnd + 2;
                const char* valueEnd = static_cast<const char*>(std::memchr(value, quote, size_t(end - value)));
                if (!valueEnd || (check && !CharactersInForm(value, valueEnd, true)))
                    return kOutside;
                for (size_t i = 0; check && i < attributes.size(); i += 2)
                    if (attributes[i].end - attributes[i].begin == attrEnd - p &&
                        std::memcmp(attributes[i].begin, p, size_t(attrEnd - p)) == 0)
                        return kOutside;
                attributes.push_back({p, attrEnd});
                attributes.push_back({value, valueEnd});
                p = valueEnd + 1;
            }
            const bool empty = *p == '/';
            if (empty && (p + 1 == end || p[1] != '>'))
                return kOutside;
            p += empty ? 2 : 1;
            rootSeen = true;
            if (sink.WantsNames())
            {
                scratch.assign(name, nameEnd);
                scratch += '\0';
                for (const Range& range : attributes)
                {
                    scratch.append(range.begin, range.end);
                    scratch += '\0';
                }
                pointers.clear();
                for (size_t at = 0; at < scratch.size(); at = scratch.find('\0', at) + 1)
                    pointers.push_back(scratch.data() + at);
                pointers.push_back(nullptr);
                if (!sink.Start(pointers[0], pointers.data() + 1))
                    return kStopped;
            }
            if (empty)
            {
                if (!sink.End())
                    return kStopped;
            }
            else
                open.emplace_back(name, size_t(nameEnd - name));
        }
        return rootSeen && open.empty() ? kDone : kOutside;
    }

private:
    // Names of ASCII letters, digits and the marks names may hold; the first
    // is no digit, mark or colon.
    static const char* NameEnd(const char* p, const char* end)
    {
        const char* start = p;
        const size_t kLongest = 256;
        while (p < end && size_t(p - start) < kLongest)
        {
            const char c = *p;
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
            const bool other = (c >= '0' && c <= '9') || c == '-' || c == '.';
            if (!(letter || (p > start && other)))
                break;
            ++p;
        }
        return size_t(p - start) >= kLongest ? start : p;
    }

    // The length of the character UTF-8 starts at p, 0 when it is not one
    // that XML 1.0 holds (or not a character at all).
    static size_t CharacterAt(const unsigned char* p, const unsigned char* end)
    {
        const unsigned char c = *p;
        if (c < 0x80)
            return c >= 0x20 || c == '\t' || c == '\n' ? 1 : 0;
        size_t length;
        wxUint32 value;
        if (c >= 0xC2 && c <= 0xDF)
        {
            length = 2;
            value = c & 0x1F;
        }
        else if (c >= 0xE0 && c <= 0xEF)
        {
            length = 3;
            value = c & 0x0F;
        }
        else if (c >= 0xF0 && c <= 0xF4)
        {
            length = 4;
            value = c & 0x07;
        }
        else
            return 0;
        if (size_t(end - p) < length)
            return 0;
        for (size_t i = 1; i < length; ++i)
        {
            if ((p[i] & 0xC0) != 0x80)
                return 0;
            value = (value << 6) | (p[i] & 0x3F);
        }
        const wxUint32 least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF) ||
            value == 0xFFFE || value == 0xFFFF)
            return 0;
        return length;
    }

    // Text between tags: characters XML holds, references of the form, and
    // never "]]>". An attribute value: the same, but with no reference, tab
    // or line feed, which the general parser would replace.
    static bool CharactersInForm(const char* from, const char* to, bool attribute)
    {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(from);
        const unsigned char* const end = reinterpret_cast<const unsigned char*>(to);
        while (p < end)
        {
            const unsigned char c = *p;
            if (c >= 0x20 && c < 0x80 && c != '&' && c != '>' && c != '<')
            {
                ++p;
                continue;
            }
            size_t length = 0;
            if (attribute)
                length = c == '&' || c == '<' || c == '\t' || c == '\n' ? 0 : CharacterAt(p, end);
            else if (c == '&')
                length = ReferenceLength(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(end));
            else if (c == '>' && p - reinterpret_cast<const unsigned char*>(from) >= 2 && p[-1] == ']' &&
                     p[-2] == ']')
                length = 0;
            else
                length = CharacterAt(p, end);
            if (length == 0)
                return false;
            p += length;
        }
        return true;
    }

    struct Reference
    {
        const char* text;
        size_t length;
        char byte;
    };

    static const Reference* FindReference(const char* p, const char* end)
    {
        static const Reference kReferences[] = {
            {"&quot;", 6, '"'}, {"&amp;", 5, '&'},  {"&lt;", 4, '<'},   {"&gt;", 4, '>'},
            {"&apos;", 6, '\''}, {"&#13;", 5, '\r'}, {"&#10;", 5, '\n'}, {"&#9;", 4, '\t'},
        };
        for (const Reference& reference : kReferences)
            if (size_t(end - p) >= reference.length && std::memcmp(p, reference.text, reference.length) == 0)
                return &reference;
        return nullptr;
    }

    static size_t ReferenceLength(const char* p, const char* end)
    {
        const Reference* reference = FindReference(p, end);
        return reference ? reference->length : 0;
    }

    // Hands the text on: the runs between references as they stand, each
    // reference as the byte it stands for.
    template <typename Sink>
    static bool EmitText(const char* p, const char* end, Sink& sink)
    {
        while (p < end)
        {
            const char* amp = static_cast<const char*>(std::memchr(p, '&', size_t(end - p)));
            const char* runEnd = amp ? amp : end;
            if (runEnd > p && !sink.Text(p, size_t(runEnd - p)))
                return false;
            if (!amp)
                break;
            const Reference* reference = FindReference(amp, end);
            if (!reference)
                return false;
            if (!sink.Text(&reference->byte, 1))
                return false;
            p = amp + reference->length;
        }
        return true;
    }
};

// Checks the form and nothing else.
struct FormCheck
{
    bool WantsNames() const { return false; }
    bool Start(const char*, const char**) { return true; }
    bool End() { return true; }
    bool Text(const char*, size_t) { return true; }
};

// What is logged while it is held, logged as it was once it is let go, or
// dropped.
class HeldLog : public wxLog
{
public:
    HeldLog() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~HeldLog() override { Drop(); }
    HeldLog(const HeldLog&) = delete;
    HeldLog& operator=(const HeldLog&) = delete;

    void Drop()
    {
        if (m_holding)
            wxLog::SetActiveTarget(m_previous);
        m_holding = false;
        m_records.clear();
    }

    void LetGo()
    {
        std::vector<Record> records;
        records.swap(m_records);
        Drop();
        for (const Record& record : records)
            wxLog::OnLog(record.level, record.text, record.info);
    }

    // What other threads logged waits for the target it was meant for.
    void Flush() override {}

protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo& info) override
    {
        m_records.push_back({level, text, info});
    }

private:
    struct Record
    {
        wxLogLevel level;
        wxString text;
        wxLogRecordInfo info;
    };
    wxLog* m_previous;
    bool m_holding = true;
    std::vector<Record> m_records;
};

// Reads the XML form as the parser goes, keeping no tree of the file: the
// documents are made as their elements end or their first child begins.
class XmlIndexReader
{
public:
    explicit XmlIndexReader(pmProject& project) : m_project(project) {}

    bool Read(wxInputStream& stream)
    {
        XML_Parser parser = XML_ParserCreate(nullptr);
        if (!parser)
            return false;
        m_parser = parser;
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, OnStart, OnEnd);
        XML_SetCharacterDataHandler(parser, OnText);
        XML_SetCdataSectionHandler(parser, OnCdataStart, OnCdataEnd);
        XML_SetCommentHandler(parser, OnComment);
        XML_SetProcessingInstructionHandler(parser, OnInstruction);
        XML_SetEntityDeclHandler(parser, OnEntityDecl);
        XML_SetUnknownEncodingHandler(parser, OnUnknownEncoding, nullptr);

        bool ok = true;
        wxFileOffset total = 0;
        std::vector<char> buffer(kReadChunk);
        MarkupSplitter splitter;
        // Bytes read but not yet given to the parser, and how many were given.
        std::string held;
        unsigned long long given = 0;
        for (;;)
        {
            stream.Read(buffer.data(), buffer.size());
            const size_t got = stream.LastRead();
            total += wxFileOffset(got);
            if (total > kMaxIndexFileBytes)
            {
                Fail(TooLargeFileMessage());
                ok = false;
                break;
            }
            const bool last = got == 0;
            if (got == 0 && stream.GetLastError() != wxSTREAM_EOF &&
                stream.GetLastError() != wxSTREAM_NO_ERROR)
            {
                ok = false;
                break;
            }
            if (!splitter.Scan(buffer.data(), got))
            {
                Fail(pmValueTooLongMessage());
                ok = false;
                break;
            }
            const char* bytes = buffer.data();
            size_t count = got;
            if (!held.empty() || (!last && splitter.GetSafeEnd() < given + got))
            {
                held.append(buffer.data(), got);
                bytes = held.data();
                count = last ? held.size() : size_t(splitter.GetSafeEnd() - given);
            }
            if (count > 0 || last)
            {
                if (XML_Parse(parser, bytes, int(count), last) != XML_STATUS_OK || m_failed)
                {
                    ok = false;
                    break;
                }
                given += count;
                if (!held.empty())
                    held.erase(0, count);
            }
            if (last)
                break;
        }
        XML_ParserFree(parser);
        m_parser = nullptr;
        ok = ok && !m_failed && m_sawRoot;
        if (!ok)
            Discard();
        return ok;
    }

    // Reads bytes of the form the program writes without the general
    // parser; false when they are not in that form, and then nothing was
    // read. ok tells how the reading went otherwise.
    bool ReadInForm(const char* data, size_t size, bool& ok)
    {
        // The form is checked on a thread of its own while the bytes are
        // read, the project's start waiting for neither alone. The scan
        // stays within the bytes whatever they hold; what it read of a file
        // outside the form is undone before anything is said of it, and
        // the general parser reads it again from the start.
        std::future<bool> inForm;
        try
        {
            inForm = std::async(std::launch::async, [data, size] { return pmIsIndexXMLInWrittenForm(data, size); });
        }
        catch (const std::system_error&)
        {
            // No thread to be had: checked after the reading instead.
        }
        m_holdProblem = true;
        HeldLog held;
        struct Sink
        {
            bool WantsNames() const { return true; }
            XmlIndexReader& reader;
            bool Start(const char* name, const char** atts)
            {
                reader.Start(name, atts);
                return !reader.m_failed;
            }
            bool End()
            {
                reader.End();
                return !reader.m_failed;
            }
            bool Text(const char* s, size_t len)
            {
                reader.Text(s, int(len));
                return !reader.m_failed;
            }
        } sink{*this};
        CanonicalScanner::Scan(data, size, sink, false);
        m_holdProblem = false;
        if (!(inForm.valid() ? inForm.get() : pmIsIndexXMLInWrittenForm(data, size)))
        {
            held.Drop();
            Discard();
            m_stack.clear();
            m_depth = 0;
            m_skip = 0;
            m_failed = false;
            m_sawRoot = false;
            m_heldProblem.clear();
            return false;
        }
        held.LetGo();
        if (m_failed)
            m_project.SetIndexProblem(m_heldProblem);
        ok = !m_failed && m_sawRoot;
        if (!ok)
            Discard();
        return true;
    }

private:
    enum Kind
    {
        kRoot,
        kHeader,
        kSection,
        kDocument,
        kAttribute
    };

    enum ValueKind
    {
        kNoValue,    // a tag of no kind of value: no value
        kString,
        kBool,
        kDouble,
        kLong
    };

    struct Frame
    {
        Kind kind;
        bool dataSection = false;
        // a section: whether its first element was seen
        bool sawElement = false;
        // a document element
        int depth = 0;
        pmDocument* parent = nullptr;     // null for a section's root element
        bool made = false;
        bool ignored = false;
        pmDocument* doc = nullptr;
        pmVariantArray values;
        wxString title, type;
        // an attribute element: its kind of value, by its tag
        ValueKind value = kNoValue;
        wxString name, text;
        std::string piece;
        bool inCdata = false;
        size_t size = 0;   // bytes of the value in the pieces ended so far

        // Made ready for another element; the strings keep their room.
        void Reset(Kind as)
        {
            kind = as;
            dataSection = false;
            sawElement = false;
            depth = 0;
            parent = nullptr;
            made = false;
            ignored = false;
            doc = nullptr;
            values.Clear();
            title.clear();
            type.clear();
            value = kNoValue;
            name.clear();
            text.clear();
            piece.clear();
            inCdata = false;
            size = 0;
        }
    };

    static XmlIndexReader* Self(void* data) { return static_cast<XmlIndexReader*>(data); }

    static void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** atts)
    {
        Self(data)->Start(name, atts);
    }
    static void XMLCALL OnEnd(void* data, const XML_Char*) { Self(data)->End(); }
    static void XMLCALL OnText(void* data, const XML_Char* s, int len) { Self(data)->Text(s, len); }
    static void XMLCALL OnCdataStart(void* data) { Self(data)->Cdata(true); }
    static void XMLCALL OnCdataEnd(void* data) { Self(data)->Cdata(false); }
    static void XMLCALL OnComment(void* data, const XML_Char*) { Self(data)->EndPiece(); }
    static void XMLCALL OnInstruction(void* data, const XML_Char*, const XML_Char*)
    {
        Self(data)->EndPiece();
    }
    // An index never declares entities; expanding them is how a small file
    // becomes a huge one.
    static void XMLCALL OnEntityDecl(void* data, const XML_Char*, int, const XML_Char*, int,
                                     const XML_Char*, const XML_Char*, const XML_Char*,
                                     const XML_Char*)
    {
        Self(data)->Fail(_("It declares entities."));
    }

    // Single-byte encodings the parser does not know itself, through the
    // toolkit's conversions.
    static int XMLCALL OnUnknownEncoding(void*, const XML_Char* name, XML_Encoding* info)
    {
        wxCSConv conv(wxString::FromUTF8(name));
        if (!conv.IsOk())
            return XML_STATUS_ERROR;
        for (int i = 0; i < 256; i++)
        {
            const char byte[2] = {char(i), 0};
            wchar_t wide[4] = {0, 0, 0, 0};
            const size_t n = i == 0 ? 1 : conv.ToWChar(wide, 4, byte, 1);
            info->map[i] = n == 1 && (i == 0 || wide[0] != 0) ? int(wide[0]) : -1;
        }
        info->data = nullptr;
        info->convert = nullptr;
        info->release = nullptr;
        return XML_STATUS_OK;
    }

    void Fail(const wxString& problem)
    {
        if (!m_failed && m_holdProblem)
            m_heldProblem = problem;
        else if (!m_failed)
            m_project.SetIndexProblem(problem);
        m_failed = true;
        if (m_parser)
            XML_StopParser(m_parser, XML_FALSE);
    }

    void Start(const XML_Char* name, const XML_Char** atts)
    {
        if (m_failed || !AttributesFit(atts))
            return;
        EndPiece();
        if (m_skip > 0)
        {
            m_skip++;
            return;
        }
        const char* const tag = name;
        if (m_depth == 0)
        {
            if (std::strcmp(tag, "corvantic-project") != 0)
            {
                Fail(wxEmptyString);
                return;
            }
            m_sawRoot = true;
            Push(kRoot);
            return;
        }
        Frame& top = Top();
        switch (top.kind)
        {
        case kRoot:
            if (std::strcmp(tag, "header") == 0)
                Push(kHeader);
            else if (std::strcmp(tag, "data") == 0 || std::strcmp(tag, "documents") == 0)
                Push(kSection).dataSection = std::strcmp(tag, "data") == 0;
            else
                m_skip = 1;
            break;
        case kHeader:
            PushAttribute(tag, atts);
            break;
        case kSection:
            // Only the section's first element is read, whatever its name.
            if (top.sawElement)
            {
                m_skip = 1;
                break;
            }
            top.sawElement = true;
            PushDocument(nullptr, 0, top.dataSection);
            break;
        case kDocument:
            if (std::strcmp(tag, "document") == 0)
            {
                Make(top);
                if (top.ignored)
                {
                    m_skip = 1;
                    break;
                }
                // Children of a document no template knows go under the
                // root of their section, so their files are still owned.
                pmDocument* parent = top.doc ? top.doc : SectionRoot(top.dataSection);
                if (!parent)
                {
                    m_skip = 1;
                    break;
                }
                if (top.depth + 1 > pmMaxIndexDepth)
                {
                    Fail(pmIndexTooDeepMessage());
                    break;
                }
                PushDocument(parent, top.depth + 1, top.dataSection);
            }
            else if (top.ignored)
                m_skip = 1;
            else
                PushAttribute(tag, atts);
            break;
        case kAttribute:
            // Only the attribute element's own text counts.
            m_skip = 1;
            break;
        }
    }

    void End()
    {
        if (m_failed)
            return;
        if (m_skip > 0)
        {
            m_skip--;
            return;
        }
        if (m_depth == 0)
            return;
        EndPiece();
        if (m_failed)
            return;
        Frame& top = Top();
        if (top.kind == kAttribute)
            FinishAttribute(top);
        else if (top.kind == kDocument)
            Make(top);
        m_depth--;
    }

    void Text(const XML_Char* s, int len)
    {
        if (m_failed || m_skip > 0 || m_depth == 0 || Top().kind != kAttribute)
            return;
        Frame& top = Top();
        // Each piece still loses up to three marks (a line feed and two
        // quotes); EndPiece checks the exact length.
        if (top.size + top.piece.size() + size_t(len) > kMaxIndexValueBytes + 3)
        {
            Fail(pmValueTooLongMessage());
            return;
        }
        top.piece.append(s, size_t(len));
    }

    void Cdata(bool starts)
    {
        if (m_failed || m_skip > 0)
            return;
        EndPiece();
        if (m_depth > 0 && Top().kind == kAttribute)
            Top().inCdata = starts;
    }

    // Ends a run of text: one text or CDATA node of the value. A text node of
    // white space only does not count; of every node, one trailing line feed,
    // then one leading and one trailing double quote are dropped.
    void EndPiece()
    {
        if (m_failed || m_depth == 0 || Top().kind != kAttribute)
            return;
        Frame& top = Top();
        if (top.piece.empty() && !top.inCdata)
            return;
        const bool blank = !top.inCdata &&
                           top.piece.find_first_not_of(" \t\r\n") == std::string::npos;
        if (!blank)
        {
            // The marks dropped are ASCII, so they go before the decoding.
            const std::string& piece = top.piece;
            size_t begin = 0, end = piece.size();
            if (end > begin && piece[end - 1] == '\n')
                end--;
            if (end > begin && piece[begin] == '"')
                begin++;
            if (end > begin && piece[end - 1] == '"')
                end--;
            top.size += end - begin;
            if (top.size > kMaxIndexValueBytes)
            {
                Fail(pmValueTooLongMessage());
                return;
            }
            // The parser hands on UTF-8 only.
            pmAppendUTF8(top.text, piece.data() + begin, end - begin);
        }
        top.piece.clear();
    }

    Frame& Top() { return m_stack[m_depth - 1]; }

    // The frames of elements that ended are used again: most elements are
    // values, and their strings then need no new room.
    Frame& Push(Kind kind)
    {
        if (m_depth == m_stack.size())
            m_stack.emplace_back();
        Frame& frame = m_stack[m_depth++];
        frame.Reset(kind);
        return frame;
    }

    void PushDocument(pmDocument* parent, int depth, bool dataSection)
    {
        Frame& frame = Push(kDocument);
        frame.parent = parent;
        frame.depth = depth;
        frame.dataSection = dataSection;
    }

    void PushAttribute(const char* tag, const XML_Char** atts)
    {
        Frame& frame = Push(kAttribute);
        // Told apart once here, not by its name again when it ends.
        frame.value = std::strcmp(tag, "string") == 0 ? kString
                      : std::strcmp(tag, "long") == 0 ? kLong
                      : std::strcmp(tag, "bool") == 0 ? kBool
                      : std::strcmp(tag, "double") == 0 ? kDouble
                                                      : kNoValue;
        for (const XML_Char** a = atts; a && a[0]; a += 2)
            if (std::strcmp(a[0], "name") == 0)
            {
                pmAppendUTF8(frame.name, a[1], std::strlen(a[1]));
                break;
            }
    }

    // Whether every attribute of an element is of a length the reader takes.
    bool AttributesFit(const XML_Char** atts)
    {
        for (const XML_Char** a = atts; a && a[0]; a += 2)
            if (std::strlen(a[1]) > kMaxIndexValueBytes)
            {
                Fail(pmValueTooLongMessage());
                return false;
            }
        return true;
    }

    pmDocument* SectionRoot(bool dataSection) const
    {
        return dataSection ? m_project.GetDataRootNode() : m_project.GetProjectRootNode();
    }

    void FinishAttribute(Frame& attribute)
    {
        const ValueKind type = attribute.value;
        if (type == kNoValue)
            return;
        Frame& owner = m_stack[m_depth - 2];
        if (owner.kind != kHeader && (owner.kind != kDocument || owner.ignored))
            return;
        // Made where the document's list keeps it, with no copy between.
        std::unique_ptr<wxVariant> made;
        if (type == kString)
            made.reset(new NamedVariant(attribute.text, attribute.name));
        else if (type == kBool)
            made.reset(new NamedVariant((PlainNumber(attribute.text, wxAtoi) != 0), attribute.name));
        else if (type == kDouble)
            made.reset(new NamedVariant(wxAtof(attribute.text), attribute.name));
        else
            made.reset(new NamedVariant(PlainNumber(attribute.text, wxAtol), attribute.name));
        const wxVariant& value = *made;
        const wxString& name = value.GetName();
        if (owner.kind == kHeader)
        {
            m_project.RecogniseAttribute(value);
            return;
        }
        if (!owner.made)
        {
            // Only a section's root takes its title from here.
            if (!owner.parent && IsNamed(name, wxT("title")))
                pmGetVariantString(value, owner.title);
            else if (IsNamed(name, wxT("type")))
                pmGetVariantString(value, owner.type);
            owner.values.Add(made.release());
            return;
        }
        // A value after the first child element: applied as it comes.
        if (!owner.parent)
        {
            if (name == wxT("title") && owner.doc)
                owner.doc->SetName(value.GetString(), false);
        }
        else if (owner.doc)
            owner.doc->RecogniseAttribute(value);
    }

    // Makes the document of an element from the values read so far.
    void Make(Frame& frame)
    {
        if (frame.made)
            return;
        frame.made = true;
        if (frame.type.empty())
        {
            frame.ignored = true;
            return;
        }
        if (!frame.parent)
        {
            frame.doc = SectionRoot(frame.dataSection);
            if (frame.doc)
                frame.doc->SetName(frame.title, false);
        }
        else
        {
            frame.doc = pmMakeIndexDocument(&m_project, frame.values, wxT("text-folder-document"));
            if (frame.doc)
            {
                frame.parent->AddChild(frame.doc, nullptr);
                if (frame.depth == 1)
                    m_topLevel.push_back(frame.doc);
            }
        }
        frame.values.Clear();
    }

    // After a failure the project gets none of what was read.
    void Discard()
    {
        for (pmDocument* doc : m_topLevel)
            doc->DeleteDocument(pmDELETE_OBJECTS);
        m_topLevel.clear();
    }

    pmProject& m_project;
    XML_Parser m_parser = nullptr;
    std::vector<Frame> m_stack;
    size_t m_depth = 0;     // frames in use
    std::vector<pmDocument*> m_topLevel;
    int m_skip = 0;
    bool m_failed = false;
    bool m_sawRoot = false;
    // Said only once the form is known: a file outside it is read again.
    bool m_holdProblem = false;
    wxString m_heldProblem;
};
} // namespace

bool pmIsIndexXMLInWrittenForm(const char* data, size_t size)
{
    FormCheck check;
    return CanonicalScanner::Scan(data, size, check, true) == CanonicalScanner::kDone;
}

bool pmProject::OpenIndexXML(const wxString& filename)
{
    // The file whole, for the reading of the program's own form; one that
    // cannot be read so, or changes meanwhile, is read as a stream.
    {
        wxFile whole;
        bool opened;
        {
            // The stream below says why a file cannot be read.
            wxLogNull quiet;
            opened = whole.Open(filename);
        }
        const wxFileOffset length = opened ? whole.Length() : -1;
        if (length > 0 && length <= kMaxIndexFileBytes)
        {
            const size_t size = size_t(length);
            // Memory of its own rather than the allocator's: a block this
            // large, once freed, would make the allocator keep every smaller
            // block the run frees afterwards, and the peak of a large
            // generation would grow by it.
            void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
            if (mapped != MAP_FAILED)
            {
                std::unique_ptr<char, std::function<void(char*)>> bytes(
                    static_cast<char*>(mapped), [size](char* at) { munmap(at, size); });
                char more;
                if (whole.Read(bytes.get(), size) == ssize_t(size) && whole.Read(&more, 1) == 0)
                {
                    XmlIndexReader reader(*this);
                    bool ok = false;
                    if (reader.ReadInForm(bytes.get(), size, ok))
                        return ok;
                    wxMemoryInputStream memory(bytes.get(), size);
                    return reader.Read(memory);
                }
            }
        }
    }
    wxFileInputStream file(filename);
    if (!file.IsOk())
        return false;
    if (file.GetLength() > kMaxIndexFileBytes)
    {
        SetIndexProblem(TooLargeFileMessage());
        return false;
    }
    return OpenIndexXML(file);
}

bool pmProject::OpenIndexXML(wxInputStream& stream)
{
    XmlIndexReader reader(*this);
    return reader.Read(stream);
}
