#include "help/heimport_page.h"

#include "framework/pmencoding.h"

#include "help/heindexfile.h"

#include <wx/ffile.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

namespace
{
// windows-1252 at 0x80-0x9F; 0 where the code page has no character.
const wxUint32 kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

wxString DecodeCp1252(const char* data, size_t length)
{
    // Filled as wide characters and made a string once: every page output
    // is decoded for the book.
    wxWCharBuffer wide(length);
    wchar_t* out = wide.data();
    for (size_t i = 0; i < length; i++)
    {
        const unsigned char byte = static_cast<unsigned char>(data[i]);
        wxUint32 code = byte;
        if (byte >= 0x80 && byte < 0xA0)
            code = kCp1252High[byte - 0x80] ? kCp1252High[byte - 0x80] : 0xFFFD;
        out[i] = wchar_t(code);
    }
    return wxString(out, length);
}

// UTF-8 (no overlong forms, surrogates or code points past U+10FFFF);
// with bad, each byte that starts no such character is read as U+FFFD and
// counted there, else such a byte gives false. Written out because the
// toolkit's converter costs a big import much of its time, and the
// system's lets code points past U+10FFFF through.
bool DecodeUtf8(const char* data, size_t length, wxString& text, size_t* bad = nullptr)
{
    // No byte gives more than one character: written in place, not appended
    // one at a time, and straight into the text rather than copied there
    // whole (every page output is read here to note its links).
    text.clear();
    text.resize(length);
    wxString::iterator o = text.begin();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* const end = p + length;
    while (p < end)
    {
        const unsigned char lead = *p;
        if (lead < 0x80)
        {
            *o = wxUniChar(wxUint32(lead));
            ++o;
            ++p;
            continue;
        }
        size_t more = 0;
        wxUint32 code = 0;
        wxUint32 least = 0;
        bool valid = true;
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            more = 1;
            code = lead & 0x1F;
            least = 0x80;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            more = 2;
            code = lead & 0x0F;
            least = 0x800;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            more = 3;
            code = lead & 0x07;
            least = 0x10000;
        }
        else
            valid = false;
        if (valid && size_t(end - p) <= more)
            valid = false;
        for (size_t k = 1; valid && k <= more; ++k)
        {
            if ((p[k] & 0xC0) != 0x80)
                valid = false;
            code = (code << 6) | (p[k] & 0x3F);
        }
        if (valid && (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
            valid = false;
        if (!valid)
        {
            if (!bad)
            {
                text.clear();
                return false;
            }
            ++*bad;
            code = 0xFFFD;
            more = 0;
        }
        *o = wxUniChar(code);
        ++o;
        p += more + 1;
    }
    text.resize(size_t(o - text.begin()));
    return true;
}

// UTF-8 of text, the same way around.
void EncodeUtf8(const wxString& text, std::string& out)
{
    out.reserve(out.size() + text.length());
    for (wxUniChar c : text)
    {
        wxUint32 code = c.GetValue();
        // What no UTF-8 holds is written as the replacement character.
        if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            code = 0xFFFD;
        if (code < 0x80)
            out += char(code);
        else if (code < 0x800)
        {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
        else
        {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }
}

bool IsLatinFamily(const wxString& name)
{
    return name == wxT("windows-1252") || name == wxT("iso-8859-1") || name == wxT("us-ascii");
}

bool IsWordChar(wxUniChar c)
{
    return (c >= wxT('a') && c <= wxT('z')) || (c >= wxT('A') && c <= wxT('Z')) ||
           (c >= wxT('0') && c <= wxT('9')) || c == wxT('_');
}

// The code page that holds what a charset's name declares: pages declared
// as a subset often use characters of the whole code page, as the
// browsers that showed them allowed.
wxString DecodingName(const wxString& normal)
{
    static const struct
    {
        const wxChar* declared;
        const wxChar* read;
    } supersets[] = {
        {wxT("gb2312"), wxT("CP936")},     {wxT("gbk"), wxT("CP936")},        {wxT("x-gbk"), wxT("CP936")},
        {wxT("euc-cn"), wxT("CP936")},     {wxT("cp936"), wxT("CP936")},      {wxT("windows-936"), wxT("CP936")},
        {wxT("big5"), wxT("CP950")},       {wxT("cp950"), wxT("CP950")},      {wxT("shift_jis"), wxT("CP932")},
        {wxT("shift-jis"), wxT("CP932")},  {wxT("sjis"), wxT("CP932")},       {wxT("x-sjis"), wxT("CP932")},
        {wxT("cp932"), wxT("CP932")},      {wxT("euc-kr"), wxT("CP949")},     {wxT("ks_c_5601-1987"), wxT("CP949")},
        {wxT("cp949"), wxT("CP949")},      {wxT("windows-949"), wxT("CP949")}, {wxT("tis-620"), wxT("CP874")},
        {wxT("windows-874"), wxT("CP874")},
    };
    for (const auto& row : supersets)
        if (normal == row.declared)
            return row.read;
    return normal;
}

void AppendReference(std::string& out, wxUint32 code)
{
    out += "&#" + std::to_string(code) + ";";
}
} // namespace

namespace
{
// The name as the project stores it, without asking whether it is known.
wxString CharsetAlias(const wxString& name)
{
    wxString normal = name.Lower();
    normal.Trim(true).Trim(false);
    if (normal == wxT("cp1252") || normal == wxT("x-cp1252") || normal == wxT("windows1252"))
        normal = wxT("windows-1252");
    else if (normal == wxT("utf8"))
        normal = wxT("utf-8");
    else if (normal == wxT("latin1") || normal == wxT("latin-1") || normal == wxT("iso8859-1") ||
             normal == wxT("iso_8859-1") || normal == wxT("l1"))
        normal = wxT("iso-8859-1");
    else if (normal == wxT("ascii") || normal == wxT("us_ascii"))
        normal = wxT("us-ascii");
    return normal;
}
} // namespace

wxString heNormaliseCharsetName(const wxString& name)
{
    const wxString normal = CharsetAlias(name);
    if (normal.empty())
        return normal;
    // Whether the toolkit knows a charset is asked once per name: setting a
    // converter up costs more than decoding a page, and every page output
    // read asks it (on several threads at once).
    static std::mutex mutex;
    static std::map<wxString, bool> known;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = known.find(normal);
        if (found != known.end())
            return found->second ? normal : wxString();
    }
    bool ok;
    {
        wxLogNull quiet;
        ok = wxCSConv(normal).IsOk();
    }
    std::lock_guard<std::mutex> lock(mutex);
    known.emplace(normal, ok);
    return ok ? normal : wxString();
}

wxString heDecodingCharsetName(const wxString& name)
{
    return DecodingName(CharsetAlias(name));
}

bool heIsMultiByteCharset(const wxString& charset)
{
    const wxString read = DecodingName(CharsetAlias(charset));
    return read == wxT("CP936") || read == wxT("CP950") || read == wxT("CP932") || read == wxT("CP949") ||
           read == wxT("euc-jp") || read == wxT("gb18030");
}

bool heIsUtf8BeyondAscii(const std::string& bytes)
{
    bool beyond = false;
    for (char c : bytes)
    {
        if (static_cast<unsigned char>(c) >= 0x80)
        {
            beyond = true;
            break;
        }
    }
    if (!beyond)
        return false;
    wxMBConvStrictUTF8 utf8;
    return utf8.ToWChar(nullptr, 0, bytes.data(), bytes.size()) != wxCONV_FAILED;
}

namespace
{
// The text of bytes in a charset the system's converter knows by its
// decoding name; every byte it does not explain becomes U+FFFD and is
// counted in bad. False when the converter does not know the charset.
bool DecodeThroughIconv(const std::string& bytes, const wxString& name, wxString& text, size_t& bad)
{
    bad = 0;
    const iconv_t conv = iconv_open("WCHAR_T", DecodingName(name).utf8_str());
    if (conv == iconv_t(-1))
        return false;
    std::vector<wchar_t> out(bytes.size() + 16);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    size_t used = 0;
    // What the converter holds back (cp1258 a letter a combining mark may
    // follow) is given up before a replacement and at the end.
    auto flush = [&conv, &out, &used] {
        if (out.size() - used < 8)
            out.resize(out.size() + 16);
        char* to = reinterpret_cast<char*>(out.data() + used);
        size_t outLeft = (out.size() - used) * sizeof(wchar_t);
        iconv(conv, nullptr, nullptr, &to, &outLeft);
        used = out.size() - outLeft / sizeof(wchar_t);
    };
    while (inLeft > 0)
    {
        char* to = reinterpret_cast<char*>(out.data() + used);
        size_t outLeft = (out.size() - used) * sizeof(wchar_t);
        const size_t done = iconv(conv, &in, &inLeft, &to, &outLeft);
        used = out.size() - outLeft / sizeof(wchar_t);
        if (done != size_t(-1))
            break;
        if (errno == E2BIG)
        {
            out.resize(out.size() * 2);
            continue;
        }
        // A byte the charset does not explain, or a character cut off at
        // the end: one replacement character, and on after that byte.
        flush();
        if (used == out.size())
            out.resize(out.size() * 2);
        out[used++] = wchar_t(0xFFFD);
        bad++;
        in++;
        inLeft--;
    }
    flush();
    iconv_close(conv);
    text = wxString(out.data(), used);
    return true;
}

wxString DecodeCp1252Counted(const std::string& bytes, size_t& bad)
{
    wxString text = DecodeCp1252(bytes.data(), bytes.size());
    bad = size_t(std::count(text.begin(), text.end(), wxUniChar(0xFFFD)));
    return text;
}
} // namespace

wxString heDecodeLeniently(const std::string& bytes, const wxString& charset, size_t& bad)
{
    const wxString name = CharsetAlias(charset);
    wxString text;
    if (name == wxT("utf-8"))
    {
        bad = 0;
        DecodeUtf8(bytes.data(), bytes.size(), text, &bad);
        return text;
    }
    if (name.empty() || IsLatinFamily(name) || !DecodeThroughIconv(bytes, name, text, bad))
        return DecodeCp1252Counted(bytes, bad);
    return text;
}

namespace
{
// The text of the bytes in one charset (its decoding name), with the bytes
// it does not explain as U+FFFD, counted in bad; false when the charset
// cannot be read at all.
bool DecodeIn(const std::string& bytes, const wxString& name, wxString& text, size_t& bad)
{
    bad = 0;
    if (name == wxT("utf-8"))
        return DecodeUtf8(bytes.data(), bytes.size(), text, &bad);
    if (IsLatinFamily(name))
    {
        text = DecodeCp1252Counted(bytes, bad);
        return true;
    }
    return DecodeThroughIconv(bytes, name, text, bad);
}
} // namespace

wxString heDecodePageBytes(const std::string& bytes, const wxString& declared, const std::vector<wxString>& fallbacks,
                           hePageDecoding* how)
{
    hePageDecoding unused;
    hePageDecoding& result = how ? *how : unused;
    result = hePageDecoding();
    const char* data = bytes.data();
    const size_t length = bytes.size();
    const std::string* source = &bytes;
    std::string unmarked;
    wxString text;
    wxString own = declared;
    if (length >= 3 && static_cast<unsigned char>(data[0]) == 0xEF &&
        static_cast<unsigned char>(data[1]) == 0xBB && static_cast<unsigned char>(data[2]) == 0xBF)
    {
        // The mark says UTF-8 louder than any declaration.
        unmarked.assign(bytes, 3, std::string::npos);
        source = &unmarked;
        own = wxT("utf-8");
    }
    else if (length >= 2 && ((static_cast<unsigned char>(data[0]) == 0xFF && static_cast<unsigned char>(data[1]) == 0xFE) ||
                             (static_cast<unsigned char>(data[0]) == 0xFE && static_cast<unsigned char>(data[1]) == 0xFF)))
    {
        const bool little = static_cast<unsigned char>(data[0]) == 0xFF;
        wxLogNull quiet;
        wxMBConvUTF16LE le;
        wxMBConvUTF16BE be;
        const wxMBConv& conv = little ? static_cast<const wxMBConv&>(le) : static_cast<const wxMBConv&>(be);
        text = wxString(data + 2, conv, length - 2);
        if (!text.empty() || length == 2)
        {
            result.charset = little ? wxT("utf-16le") : wxT("utf-16be");
            return text;
        }
    }

    // The charsets to try, each once: what the page says (UTF-8 when it says
    // nothing), the fall-backs, windows-1252.
    const wxString named = heNormaliseCharsetName(own);
    std::vector<wxString> tried;
    auto add = [&tried](const wxString& name) {
        if (name.empty())
            return;
        const wxString key = IsLatinFamily(name) ? wxString(wxT("windows-1252")) : name;
        if (std::find(tried.begin(), tried.end(), key) == tried.end())
            tried.push_back(key);
    };
    add(named.empty() ? wxString(wxT("utf-8")) : named);
    for (const wxString& fallback : fallbacks)
        add(heNormaliseCharsetName(fallback));
    add(wxT("windows-1252"));

    wxString best;
    size_t bestBad = 0;
    wxString bestName;
    for (const wxString& name : tried)
    {
        size_t bad = 0;
        if (!DecodeIn(*source, name, text, bad))
            continue;
        if (bad == 0)
        {
            result.charset = name;
            result.asDeclared = named.empty() || name == tried.front();
            return text;
        }
        if (bestName.empty() || bad < bestBad)
        {
            best.swap(text);
            bestBad = bad;
            bestName = name;
        }
    }
    result.charset = bestName;
    result.asDeclared = named.empty() || bestName == tried.front();
    result.unexplained = bestBad;
    return best;
}

wxString heDecodeHtmlBytes(const std::string& bytes, const wxString& declared, const wxString& fallback)
{
    return heDecodePageBytes(bytes, declared, std::vector<wxString>(1, fallback));
}

wxString heProtectFromPreprocessor(const wxString& text, wxChar quote, bool cComments,
                                   const std::set<wxString>& names)
{
    wxString out;
    out.reserve(text.length() + text.length() / 16);
    // Most words are no name: those of another length or first letter are
    // passed by without a look-up (a big import has millions of words).
    size_t shortest = wxString::npos;
    size_t longest = 0;
    std::set<wxUniChar> firsts;
    for (const wxString& name : names)
    {
        if (name.empty())
            continue;
        shortest = std::min(shortest, name.length());
        longest = std::max(longest, name.length());
        firsts.insert(name[0]);
    }
    const size_t n = text.length();
    size_t i = 0;
    while (i < n)
    {
        const wxUniChar c = text[i];
        if (IsWordChar(c) && (i == 0 || !IsWordChar(text[i - 1])))
        {
            size_t end = i;
            while (end < n && IsWordChar(text[end]))
                end++;
            const size_t length = end - i;
            if (length >= shortest && length <= longest && firsts.count(c) && names.count(text.Mid(i, length)))
                out << quote;
            out.append(text, i, length);
            i = end;
            continue;
        }
        const bool lineStart = i == 0 || text[i - 1] == wxT('\n');
        if (c == quote || (c == wxT('#') && lineStart) ||
            (cComments && c == wxT('/') && i + 1 < n && text[i + 1] == wxT('*')))
            out << quote;
        out << c;
        i++;
    }
    return out;
}

const std::set<wxString>& hePageDefinitionNames()
{
    static const std::set<wxString> names = {
        wxT("_PAGE_BREAK"),          wxT("_HELP_TITLE"),         wxT("_HELP_FILE"),
        wxT("_HELP_TOPIC"),          wxT("_HELP_INDEX_FILE"),    wxT("_HELP_INDEX_TITLE"),
        wxT("_HELP_INDEX_TOPIC"),    wxT("_HELP_NEXT_FILE"),     wxT("_HELP_NEXT_TITLE"),
        wxT("_HELP_NEXT_TOPIC"),     wxT("_HELP_PREVIOUS_FILE"), wxT("_HELP_PREVIOUS_TITLE"),
        wxT("_HELP_PREVIOUS_TOPIC"), wxT("_HELP_PARENT_FILE"),   wxT("_HELP_PARENT_TITLE"),
        wxT("_HELP_PARENT_TOPIC"),   wxT("_FORMAT_HTML"),        wxT("_FORMAT_PEGHELP"),
        wxT("_FORMAT_WXHTML"),       wxT("_FORMAT_MSHTML"),      wxT("_FORMAT_SINGLE_FILE"),
        wxT("_FORMAT_MULTI_FILE"),   wxT("_TOPIC_NAME"),         wxT("_HTML_ENCODING"),
        wxT("_HREF"),
    };
    return names;
}

namespace
{
// One whole conversion, from the converter's first state to its last: a
// converter that holds a character back (cp1258 waits for a combining mark
// to follow) gives it up at the end.
bool ConvertWhole(iconv_t conv, const char* data, size_t length, std::string& out)
{
    iconv(conv, nullptr, nullptr, nullptr, nullptr);
    out.assign(length * 2 + 16, '\0');
    char* in = const_cast<char*>(data);
    size_t inLeft = length;
    size_t used = 0;
    bool flushing = false;
    for (;;)
    {
        char* to = &out[used];
        size_t outLeft = out.size() - used;
        const size_t done =
            flushing ? iconv(conv, nullptr, nullptr, &to, &outLeft) : iconv(conv, &in, &inLeft, &to, &outLeft);
        used = out.size() - outLeft;
        if (done == size_t(-1))
        {
            if (errno != E2BIG)
                return false;
            out.resize(out.size() * 2);
            continue;
        }
        if (flushing)
            break;
        flushing = true;
    }
    out.resize(used);
    return true;
}
} // namespace

struct heHeldEncoder::Converters
{
    std::unique_ptr<wxCSConv> writer;
    iconv_t reader = iconv_t(-1);
    // Where the system's converter does not know the name: the toolkit's own.
    std::unique_ptr<wxCSConv> readerOfToolkit;

    ~Converters()
    {
        if (reader != iconv_t(-1))
            iconv_close(reader);
    }
};

heHeldEncoder::heHeldEncoder(const wxString& encoding) : m_converters(new Converters)
{
    wxLogNull quiet;
    m_converters->writer.reset(new wxCSConv(encoding));
    for (const wxString& name : {heDecodingCharsetName(encoding), encoding})
    {
        if (m_converters->reader == iconv_t(-1) && !name.empty())
            m_converters->reader = iconv_open("WCHAR_T", name.utf8_str());
    }
    if (m_converters->reader == iconv_t(-1))
        m_converters->readerOfToolkit.reset(new wxCSConv(encoding));
}

heHeldEncoder::~heHeldEncoder() = default;

bool heHeldEncoder::IsOk() const
{
    return m_converters->writer->IsOk() &&
           (m_converters->reader != iconv_t(-1) || m_converters->readerOfToolkit->IsOk());
}

bool heHeldEncoder::EncodeWhole(const wxString& text, std::string& bytes)
{
    if (!IsOk())
        return false;
    wxLogNull quiet;
    size_t length = 0;
    const wxCharBuffer written = m_converters->writer->cWC2MB(text.wc_str(), text.length(), &length);
    if (!written.data() || length == wxCONV_FAILED)
        return false;
    if (m_converters->reader != iconv_t(-1))
    {
        std::string read;
        if (!ConvertWhole(m_converters->reader, written.data(), length, read) ||
            read.size() != text.length() * sizeof(wchar_t) ||
            std::memcmp(read.data(), text.wc_str(), read.size()) != 0)
            return false;
    }
    else if (wxString(written.data(), *m_converters->readerOfToolkit, length) != text)
        return false;
    bytes.assign(written.data(), length);
    return true;
}

bool heHeldEncoder::EncodeCharacter(wxUint32 code, std::string& bytes)
{
    auto found = m_asked.find(code);
    if (found == m_asked.end())
    {
        std::string held;
        if (!EncodeWhole(wxString(wxUniChar(code)), held))
            held.clear();
        found = m_asked.emplace(code, std::move(held)).first;
    }
    bytes = found->second;
    return !bytes.empty();
}

std::string heEncodeWithReferences(const wxString& text, const wxString& encoding,
                                   wxUint32* firstUnheld)
{
    wxUint32 unheld = 0;
    auto reference = [&unheld](std::string& out, wxUint32 code) {
        if (!unheld)
            unheld = code;
        AppendReference(out, code);
    };
    std::string out;
    // The common encodings without the system converter, which is slow
    // for every page of a large import.
    const wxString name = CharsetAlias(encoding);
    if (name == wxT("utf-8"))
        EncodeUtf8(text, out);
    else if (IsLatinFamily(name))
    {
        const wxUint32 limit = name == wxT("us-ascii") ? 0x80 : 0x100;
        const bool cp1252 = name == wxT("windows-1252");
        out.reserve(text.length());
        for (wxUniChar c : text)
        {
            const wxUint32 code = c.GetValue();
            // windows-1252 has printable characters where Latin-1 has its C1 controls.
            if (cp1252 && code >= 0x80 && code < 0xA0)
            {
                reference(out, code);
                continue;
            }
            if (code < limit)
            {
                out += char(code);
                continue;
            }
            const wxUint32* high = cp1252 ? std::find(std::begin(kCp1252High), std::end(kCp1252High), code)
                                          : std::end(kCp1252High);
            if (high != std::end(kCp1252High))
                out += char(0x80 + (high - std::begin(kCp1252High)));
            else
                reference(out, code);
        }
    }
    else
    {
        heHeldEncoder held(encoding);
        if (!held.IsOk())
        {
            const wxScopedCharBuffer utf8 = text.utf8_str();
            out.assign(utf8.data(), utf8.length());
        }
        else if (!held.EncodeWhole(text, out))
        {
            // Character by character: only what the encoding cannot hold
            // becomes a reference.
            out.clear();
            out.reserve(text.length());
            std::string bytes;
            for (wxUniChar c : text)
            {
                const wxUint32 code = c.GetValue();
                if (code < 0x80)
                    out += char(code);
                else if (held.EncodeCharacter(code, bytes))
                    out += bytes;
                else
                    reference(out, code);
            }
        }
    }
    if (firstUnheld)
        *firstUnheld = unheld;
    return out;
}

wxString heHtmlTitleOfText(const wxString& html)
{
    const wxString lower = html.Lower();
    const size_t open = lower.find(wxT("<title"));
    if (open == wxString::npos)
        return wxString();
    const size_t start = lower.find(wxT('>'), open);
    if (start == wxString::npos)
        return wxString();
    size_t end = lower.find(wxT("</title"), start);
    if (end == wxString::npos)
        end = html.length();
    wxString title;
    bool inTag = false;
    bool blank = false;
    for (size_t i = start + 1; i < end; i++)
    {
        const wxUniChar c = html[i];
        if (c == wxT('<'))
            inTag = true;
        else if (c == wxT('>'))
            inTag = false;
        else if (!inTag)
        {
            const bool space = c == wxT(' ') || c == wxT('\t') || c == wxT('\n') || c == wxT('\r');
            if (space)
                blank = !title.empty();
            else
            {
                if (blank)
                    title << wxT(' ');
                blank = false;
                title << c;
            }
        }
    }
    return heUnescapeSitemapValue(title);
}

bool heReadFileBytes(const wxString& path, std::string& bytes)
{
    return pmReadFileBytes(path, bytes);
}
