#ifndef QS_HELP_HEIMPORT_PAGE_H
#define QS_HELP_HEIMPORT_PAGE_H

// An HTML file of another tool made a page source: read in the charset it
// declares, protected from the preprocessor so that the page rebuild gives
// its text back unchanged, and written in the project's encoding.

#include <wx/string.h>

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

// A charset name as the project stores it ("cp1252" becomes "windows-1252",
// "utf8" "utf-8"); empty when the toolkit cannot convert it.
wxString heNormaliseCharsetName(const wxString& name);

// How the bytes of an HTML file were read.
struct hePageDecoding
{
    wxString charset;       // the charset they were read in
    bool asDeclared = true; // false when they declare a charset that does not explain them
    size_t unexplained = 0; // bytes no charset tried explains, each read as U+FFFD
};

// The text of an HTML file's bytes: a byte order mark wins, then the declared
// charset when it explains every byte (with no declaration, UTF-8 when the
// bytes are UTF-8), then the first fall-back charset that does, then
// windows-1252. When none explains every byte, the one that leaves the
// fewest unexplained, each of those as U+FFFD. Latin-1 and ASCII
// declarations are read as windows-1252, as browsers do, so that quotes and
// dashes never become C1 control characters. how, when given, tells which.
wxString heDecodePageBytes(const std::string& bytes, const wxString& declared, const std::vector<wxString>& fallbacks,
                           hePageDecoding* how = nullptr);

// heDecodePageBytes with one fall-back charset (none when empty).
wxString heDecodeHtmlBytes(const std::string& bytes, const wxString& declared, const wxString& fallback);

// The name to decode text of the named charset with: the code page that
// holds it ("gb2312" gives "CP936"), else the name itself.
wxString heDecodingCharsetName(const wxString& name);

// Whether the charset takes more than one byte for a character of its
// script (the East Asian code pages), so that its bytes cannot be told from
// UTF-8 by their validity alone.
bool heIsMultiByteCharset(const wxString& charset);

// The text of bytes in the named charset, where the declared name of a
// subset is read as the code page that holds it ("gb2312" as cp936); every
// byte the charset does not explain becomes U+FFFD and is counted in bad.
// An unknown charset reads as windows-1252.
wxString heDecodeLeniently(const std::string& bytes, const wxString& charset, size_t& bad);

// Whether the bytes are UTF-8 with at least one character beyond ASCII.
bool heIsUtf8BeyondAscii(const std::string& bytes);

// The text with everything the page syntax would take for its own escaped
// with the quote character: the quote character itself, a "#" that starts a
// line, "/*" when C-style comments are on, and the whole words in names
// (macros and page definitions). The preprocessor gives the text back.
wxString heProtectFromPreprocessor(const wxString& text, wxChar quote, bool cComments,
                                   const std::set<wxString>& names);

// The names a page's text meets in the preprocessor besides the project's
// own macros: the page definitions and the built-in macro.
const std::set<wxString>& hePageDefinitionNames();

// Text in an encoding, a character written only where its bytes read back
// as that character: the converter writes some characters a code page lacks
// as look-alikes (cp932 the yen sign as a backslash, the wave dash as the
// full-width tilde), which would change the text unseen. Read back as the
// program reads the encoding (heDecodingCharsetName).
class heHeldEncoder
{
public:
    explicit heHeldEncoder(const wxString& encoding);
    ~heHeldEncoder();
    bool IsOk() const;
    // The bytes of the whole text; false when a character of it is not held.
    bool EncodeWhole(const wxString& text, std::string& bytes);
    // The bytes of one character; false when the encoding cannot hold it.
    bool EncodeCharacter(wxUint32 code, std::string& bytes);

private:
    struct Converters;
    std::unique_ptr<Converters> m_converters;
    // Characters asked already: their bytes, empty when not held.
    std::unordered_map<wxUint32, std::string> m_asked;
};

// The text in the named encoding; a character the encoding cannot hold is
// written as its numeric character reference (one for the code point, also
// beyond the Basic Multilingual Plane), as is one it holds only as a
// look-alike (heHeldEncoder). firstUnheld, when given, gets the
// first character so written, 0 when there was none.
std::string heEncodeWithReferences(const wxString& text, const wxString& encoding,
                                   wxUint32* firstUnheld = nullptr);

// The bytes of a file; false when it cannot be read whole.
bool heReadFileBytes(const wxString& path, std::string& bytes);

// The text of the TITLE element of an HTML text, references decoded and
// blanks collapsed; empty when there is none.
wxString heHtmlTitleOfText(const wxString& html);

#endif
