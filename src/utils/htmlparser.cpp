// The tokenizer of the lenient HTML parser and its file, string and stream entry points.

#include "utils/htmlparser.h"

#include <wx/stream.h>
#include <wx/strconv.h>
#include <wx/file.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/txtstrm.h>
#include <wx/wxcrt.h>

#include <climits>
#include <memory>
#include <string>

namespace
{

// Makes the conversion an encoding name asks for; null when the name is
// unknown, so that a bad name fails the read instead of decoding wrongly.
std::unique_ptr<wxMBConv> MakeConversion(const wxString& encoding)
{
    if (encoding.empty())
        return std::unique_ptr<wxMBConv>(new wxMBConvUTF8);
    std::unique_ptr<wxCSConv> conv(new wxCSConv(encoding));
    if (!conv->IsOk())
        return nullptr;
    return std::unique_ptr<wxMBConv>(conv.release());
}

bool ReadFileBytes(const wxString& filename, std::string& bytes)
{
    wxFile file;
    if (!file.Open(filename, wxFile::read))
        return false;

    char block[65536];
    for (;;)
    {
        const ssize_t got = file.Read(block, sizeof block);
        if (got == wxInvalidOffset)
            return false;
        if (got == 0)
            break;
        bytes.append(block, static_cast<size_t>(got));
    }
    return true;
}

} // namespace

wxSimpleHtmlParser::wxSimpleHtmlParser()
    : m_topLevel(nullptr), m_pos(0), m_length(0), m_currentStyle(nullptr), m_preDepth(0)
{
}

wxSimpleHtmlParser::~wxSimpleHtmlParser()
{
    Clear();
}

void wxSimpleHtmlParser::Clear()
{
    delete m_topLevel;
    m_topLevel = nullptr;
    // Its memory goes too: a parser kept after a big file holds nothing.
    std::wstring().swap(m_text);
    m_pos = 0;
    m_length = 0;
}

bool wxSimpleHtmlParser::ParseFile(const wxString& filename, const wxString& encoding)
{
    std::unique_ptr<wxMBConv> conv = MakeConversion(encoding);
    if (!conv)
    {
        wxLogError(_("Failed to convert file \"%s\" to Unicode."), filename);
        return false;
    }

    // The file is read and decoded here rather than by the toolkit's text
    // file reader, which takes undecodable bytes for an empty file: callers
    // that try one encoding after another must see that as a failure.
    std::string bytes;
    if (!ReadFileBytes(filename, bytes))
        return false;
    if (!Decode(bytes.data(), bytes.size(), *conv))
    {
        wxLogError(_("Failed to convert file \"%s\" to Unicode."), filename);
        return false;
    }
    ParseHtml(m_topLevel);
    m_currentStyle = nullptr;
    return true;
}

bool wxSimpleHtmlParser::BeginBytes(const char* bytes, size_t length, const wxString& encoding)
{
    std::unique_ptr<wxMBConv> conv = MakeConversion(encoding);
    return conv && Decode(bytes, length, *conv);
}

void wxSimpleHtmlParser::BeginText(const wxString& text)
{
    std::wstring copy(text.ToStdWstring());
    Begin(copy);
}

bool wxSimpleHtmlParser::ParseNext(wxSimpleHtmlTag* parent)
{
    if (Eof() || !parent)
        return false;
    ParseStep(parent);
    return true;
}

namespace
{
// How a conversion turns single bytes into characters, when it does so one
// byte at a time whatever comes around them: then a file is decoded through
// this table instead of the conversion, which for a large index or contents
// file costs many times more. A byte the table lacks (0 for it) sends the
// file to the conversion: one of a multi-byte sequence, or one the charset
// leaves undefined.
struct ByteTable
{
    bool usable = false;   // ASCII stays ASCII, and bytes read alone read so in a run
    wchar_t chars[256];
};

ByteTable MakeByteTable(const wxMBConv& conv)
{
    ByteTable table;
    table.chars[0] = 0;
    bool alone[256] = {true};
    for (int i = 1; i < 256; i++)
    {
        const char byte = char(i);
        wchar_t wide[4] = {0, 0, 0, 0};
        alone[i] = conv.ToWChar(wide, 4, &byte, 1) == 1 && wide[0] != 0;
        table.chars[i] = alone[i] ? wide[0] : 0;
    }
    // Each byte alone is not enough: a stateful or multi-byte encoding reads
    // some bytes differently after others. The runs must decode to the same.
    auto sameInARun = [&](int from, int to) {
        std::string run;
        std::wstring expected;
        for (int i = from; i < to; i++)
            if (alone[i])
            {
                run += char(i);
                expected += table.chars[i];
            }
        std::wstring wide(run.size() + 1, L'\0');
        return conv.ToWChar(&wide[0], wide.size(), run.data(), run.size()) == run.size() &&
               wide.compare(0, run.size(), expected) == 0;
    };
    bool ascii = true;
    for (int i = 1; i < 128 && ascii; i++)
        ascii = alone[i] && table.chars[i] == wchar_t(i);
    table.usable = ascii && sameInARun(1, 128) && sameInARun(1, 256);
    return table;
}
} // namespace

bool wxSimpleHtmlParser::Decode(const char* bytes, size_t length, const wxMBConv& conv)
{
    std::wstring text;
    if (length > 0)
    {
        // Making the table takes a few hundred conversions: worth it for a large file only.
        const size_t kTableFrom = 32 * 1024;
        ByteTable table;
        if (length >= kTableFrom)
            table = MakeByteTable(conv);
        bool direct = table.usable;
        if (direct)
        {
            // Lines end at LF, CR LF or a lone CR; they are joined with LF.
            text.reserve(length);
            for (size_t i = 0; i < length; i++)
            {
                const unsigned char byte = static_cast<unsigned char>(bytes[i]);
                if (byte == '\r')
                {
                    text.push_back(L'\n');
                    if (i + 1 < length && bytes[i + 1] == '\n')
                        i++;
                }
                else if (byte == 0 || table.chars[byte] != 0)
                    text.push_back(table.chars[byte]);
                else
                {
                    direct = false;
                    break;
                }
            }
        }
        if (!direct)
        {
            text.clear();
            const size_t len = conv.ToWChar(nullptr, 0, bytes, length);
            if (len == wxCONV_FAILED)
                return false;
            // Decoded where the parser reads it, and the line ends made one in
            // place: the text of a large file is the bulk of what a parse holds.
            text.resize(len);
            conv.ToWChar(&text[0], len, bytes, length);

            // Lines end at LF, CR LF or a lone CR; they are joined with LF.
            wchar_t* chars = &text[0];
            size_t out = 0;
            for (size_t i = 0; i < len; i++)
            {
                if (chars[i] == L'\r')
                {
                    chars[out++] = L'\n';
                    if (i + 1 < len && chars[i + 1] == L'\n')
                        i++;
                }
                else
                {
                    chars[out++] = chars[i];
                }
            }
            text.resize(out);
        }
        // A line end at the very end of the file does not count.
        if (!text.empty() && text.back() == L'\n')
            text.pop_back();
    }
    Begin(text);
    return true;
}

bool wxSimpleHtmlParser::ParseStream(wxInputStream& stream, const wxString& encoding)
{
    std::unique_ptr<wxMBConv> conv = MakeConversion(encoding);
    // An unknown name still reads the stream, as UTF-8, since this call
    // cannot fail.
    if (!conv)
        conv.reset(new wxMBConvUTF8);

    wxTextInputStream input(stream, wxT(" \t"), *conv);
    wxString text;
    for (;;)
    {
        wxString line = input.ReadLine();
        // The reader tells the end (or a read error) only after trying to
        // read past it; a final line end must not add an empty line.
        const bool atEnd = !stream.IsOk();
        if (!(atEnd && line.empty()))
        {
            text += line;
            text += wxT('\n');
        }
        if (atEnd)
            break;
    }
    return ParseString(text);
}

bool wxSimpleHtmlParser::ParseString(const wxString& str)
{
    std::wstring text(str.ToStdWstring());
    Begin(text);
    ParseHtml(m_topLevel);
    m_currentStyle = nullptr;
    return true;
}

void wxSimpleHtmlParser::Begin(std::wstring& text)
{
    Clear();
    m_currentStyle = nullptr;
    m_pos = 0;

    m_text.swap(text);
    if (!m_text.empty() && m_text[0] == L'\xFEFF')
        m_text.erase(0, 1);

    // Positions are ints; a longer text is read up to what they can count.
    m_length = m_text.length() > static_cast<size_t>(INT_MAX) ? INT_MAX
                                                               : static_cast<int>(m_text.length());
    m_preDepth = 0;

    m_topLevel = new wxSimpleHtmlTag(wxT("TOPLEVEL"), wxSIMPLEHTML_TOPLEVEL);
}

bool wxSimpleHtmlParser::ParseHtml(wxSimpleHtmlTag* parent)
{
    if (!parent)
        return false;

    while (!Eof())
        ParseStep(parent);
    return true;
}

// One node, or the two of an empty element, or none for a comment.
void wxSimpleHtmlParser::ParseStep(wxSimpleHtmlTag* parent)
{
    if (!IsPreformatted())
        EatWhitespace(false);

    if (IsComment())
    {
        wxSimpleHtmlTag* tag = ParseComment();
        if (tag)
            parent->AppendTag(tag);
    }
    else if (IsDirective())
    {
        wxSimpleHtmlTag* tag = ParseDirective();
        if (tag)
            parent->AppendTag(tag);
    }
    else if (IsTagClose())
    {
        wxSimpleHtmlTag* tag = ParseTagClose();
        if (tag)
        {
            parent->AppendTag(tag);
            if (tag->NameIs(wxT("pre")))
                m_preDepth--;
            if (tag->NameIs(wxT("style")))
                m_currentStyle = nullptr;
        }
    }
    else if (IsTagStartBracket(GetChar()))
    {
        bool emptyElement = false;
        wxSimpleHtmlTag* tag = ParseTagHeader(emptyElement);
        if (tag)
        {
            parent->AppendTag(tag);
            if (tag->NameIs(wxT("style")))
                m_currentStyle = tag;
            if (emptyElement)
                parent->AppendTag(new wxSimpleHtmlTag(tag->GetName(), wxSIMPLEHTML_CLOSE));
            else if (tag->NameIs(wxT("pre")))
                m_preDepth++;
        }
    }
    else if (GetChar() == wxT('&'))
    {
        m_pos++;
        if (IsWhitespace(GetChar()))
        {
            parent->AppendTag(new wxSimpleHtmlTag(wxT("amp"), wxSIMPLEHTML_ENTITY));
        }
        else
        {
            const int start = m_pos;
            while (!Eof() && GetChar() != wxT(';') && !IsWhitespace(GetChar()))
                m_pos++;
            const wxString name(m_text.data() + start, m_pos - start);
            if (!Eof())
                m_pos++;   // the ';' or whitespace that ended it
            parent->AppendTag(new wxSimpleHtmlTag(name, wxSIMPLEHTML_ENTITY));
        }
    }
    else
    {
        wxString text;
        ParseText(text);
        wxSimpleHtmlTag* tag = new wxSimpleHtmlTag(wxT("TEXT"), wxSIMPLEHTML_TEXT);
        tag->SetText(text);
        parent->AppendTag(tag);
    }
}

int wxSimpleHtmlParser::GetChar(unsigned i) const
{
    if (i >= static_cast<unsigned>(m_length))
        return -1;
    return static_cast<int>(m_text[i]);
}

bool wxSimpleHtmlParser::Matches(const wxString& tok, bool consume)
{
    return MatchesText(tok.wc_str(), tok.length(), consume);
}

bool wxSimpleHtmlParser::MatchesText(const wchar_t* tok, size_t len, bool consume)
{
    if (m_pos < 0 || m_pos > m_length || static_cast<size_t>(m_length - m_pos) < len)
        return false;
    for (size_t i = 0; i < len; i++)
    {
        const wxUniChar a = m_text[m_pos + i];
        const wxUniChar b = tok[i];
        if (a != b && wxTolower(a) != wxTolower(b))
            return false;
    }
    if (consume)
        m_pos += static_cast<int>(len);
    return true;
}

bool wxSimpleHtmlParser::IsString() const
{
    const int ch = GetChar();
    return ch == wxT('"') || ch == wxT('\'');
}

bool wxSimpleHtmlParser::IsWord() const
{
    return IsAlpha(GetChar());
}

bool wxSimpleHtmlParser::EatWhitespace(bool consume)
{
    const int start = m_pos;
    while (!Eof() && IsWhitespace(GetChar()))
        m_pos++;
    // Leaving the last whitespace character lets the text that follows
    // keep one separating blank.
    if (!consume && m_pos > start)
        m_pos--;
    return true;
}

bool wxSimpleHtmlParser::EatWhitespace(int& pos)
{
    if (pos < 0)
        pos = 0;
    while (!Eof(pos) && IsWhitespace(GetChar(static_cast<unsigned>(pos))))
        pos++;
    return true;
}

bool wxSimpleHtmlParser::ReadWord(wxString& str, bool consume)
{
    int pos = m_pos;
    int ch = GetChar();
    if (!(IsAlpha(ch) || ch == wxT(':')))
        return false;

    while (!Eof(pos))
    {
        ch = GetChar(static_cast<unsigned>(pos));
        if (!(ch == wxT(':') || IsWordChar(ch)))
            break;
        pos++;
    }
    str.append(m_text.data() + m_pos, pos - m_pos);
    if (consume)
        m_pos = pos;
    return true;
}

bool wxSimpleHtmlParser::ReadString(wxString& str, bool consume)
{
    const int quote = GetChar();
    if (quote != wxT('"') && quote != wxT('\''))
        return false;

    const int start = m_pos + 1;
    int pos = start;
    while (!Eof(pos) && GetChar(static_cast<unsigned>(pos)) != quote)
        pos++;
    str.append(m_text.data() + start, pos - start);
    if (!Eof(pos))
        pos++;   // the closing quote
    if (consume)
        m_pos = pos;
    return true;
}

bool wxSimpleHtmlParser::ReadNumber(wxString& str, bool consume)
{
    int pos = m_pos;
    if (!IsNumeric(GetChar()))
        return false;

    while (!Eof(pos) && IsNumeric(GetChar(static_cast<unsigned>(pos))))
        pos++;
    str.append(m_text.data() + m_pos, pos - m_pos);
    if (consume)
        m_pos = pos;
    return true;
}

bool wxSimpleHtmlParser::ReadLiteral(wxString& str, bool consume)
{
    int pos = m_pos;
    while (!Eof(pos))
    {
        const int ch = GetChar(static_cast<unsigned>(pos));
        if (IsWhitespace(ch) || IsTagEndBracket(ch) || ch == wxT('='))
            break;
        pos++;
    }
    if (pos > m_pos)
        str.append(m_text.data() + m_pos, pos - m_pos);
    if (consume)
        m_pos = pos;
    return true;
}

wxSimpleHtmlTag* wxSimpleHtmlParser::ParseComment()
{
    MatchesText(L"<!--", 4, true);

    const int start = m_pos;
    int end = m_length;
    while (!Eof())
    {
        if (MatchesText(L"-->", 3, true))
        {
            end = m_pos - 3;
            break;
        }
        m_pos++;
    }

    // Style sheets are often hidden from old browsers inside a comment.
    if (!m_currentStyle)
        return nullptr;
    wxSimpleHtmlTag* tag = new wxSimpleHtmlTag(wxT("TEXT"), wxSIMPLEHTML_TEXT);
    tag->SetText(wxString(m_text.data() + start, end - start));
    return tag;
}

wxSimpleHtmlTag* wxSimpleHtmlParser::ParseDirective()
{
    MatchesText(L"<!", 2, true);
    EatWhitespace();
    wxString word;
    ReadWord(word, true);
    EatWhitespace();

    wxSimpleHtmlTag* tag = new wxSimpleHtmlTag(word, wxSIMPLEHTML_DIRECTIVE);
    ParseAttributes(tag);
    EatWhitespace();
    if (IsTagEndBracket(GetChar()))
        m_pos++;
    return tag;
}

wxSimpleHtmlTag* wxSimpleHtmlParser::ParseTagClose()
{
    MatchesText(L"</", 2, true);
    EatWhitespace();
    wxString word;
    ReadWord(word, true);
    EatWhitespace();
    m_pos++;
    return new wxSimpleHtmlTag(word, wxSIMPLEHTML_CLOSE);
}

wxSimpleHtmlTag* wxSimpleHtmlParser::ParseTagHeader(bool& emptyElement)
{
    if (!IsTagStartBracket(GetChar()))
        return nullptr;

    emptyElement = false;
    m_pos++;
    EatWhitespace();
    if (GetChar() == wxT('?'))
        m_pos++;

    wxString word;
    ReadWord(word, true);
    EatWhitespace();

    wxSimpleHtmlTag* tag = new wxSimpleHtmlTag(word, wxSIMPLEHTML_OPEN);
    ParseAttributes(tag);
    EatWhitespace();

    const int ch = GetChar();
    if ((ch == wxT('/') || ch == wxT('?')) && IsTagEndBracket(GetChar(static_cast<unsigned>(m_pos + 1))))
    {
        m_pos += 2;
        emptyElement = true;
    }
    else if (IsTagEndBracket(ch))
    {
        m_pos++;
    }
    return tag;
}

bool wxSimpleHtmlParser::ParseText(wxString& text)
{
    const int start = m_pos;
    bool tabs = false;
    while (!Eof())
    {
        const int ch = GetChar();
        if (IsTagStartBracket(ch) || ch == wxT('&'))
            break;
        tabs = tabs || ch == wxT('\t');
        m_pos++;
    }
    if (!tabs || IsPreformatted())
    {
        text.append(m_text.data() + start, m_pos - start);
        return true;
    }
    wxString run(m_text.data() + start, m_pos - start);
    run.Replace(wxT("\t"), wxEmptyString);
    text += run;
    return true;
}

bool wxSimpleHtmlParser::ParseAttributes(wxSimpleHtmlTag* tag)
{
    for (;;)
    {
        const int current = GetChar();
        if (Eof() || current == wxT('/') || current == wxT('?') || IsTagEndBracket(current))
            break;

        EatWhitespace();
        const int ch = GetChar();
        if (IsString())
        {
            // The quoted identifiers of a document type declaration.
            wxString name;
            ReadString(name, true);
            tag->AppendAttribute(name, wxEmptyString);
        }
        else if (IsNumeric(ch))
        {
            wxString name;
            ReadNumber(name, true);
            tag->AppendAttribute(name, wxEmptyString);
        }
        else if (ch == wxT('/') || ch == wxT('?'))
        {
            break;
        }
        else
        {
            wxString name;
            wxString value;
            ReadLiteral(name, true);
            EatWhitespace();
            if (GetChar() == wxT('='))
            {
                m_pos++;
                EatWhitespace();
                if (IsString())
                    ReadString(value, true);
                else if (!Eof() && !IsTagEndBracket(GetChar()))
                    ReadLiteral(value, true);
            }
            if (!name.empty())
                tag->AppendAttribute(name, value);
        }
    }
    return true;
}

bool wxSimpleHtmlParser::IsWhitespace(int ch)
{
    return ch == 9 || ch == 10 || ch == 13 || ch == 32;
}

bool wxSimpleHtmlParser::IsAlpha(int ch)
{
    return ch >= 0 && wxIsalpha(static_cast<wxChar>(ch));
}

bool wxSimpleHtmlParser::IsNumeric(int ch)
{
    return ch >= 0 && (wxIsdigit(static_cast<wxChar>(ch)) || ch == wxT('-') || ch == wxT('.'));
}

bool wxSimpleHtmlParser::IsWordChar(int ch)
{
    return IsAlpha(ch) || ch == wxT('-') || ch == wxT('_') || IsNumeric(ch);
}
