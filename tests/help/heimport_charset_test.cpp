// Pages of a book in its own code page, declared as that, not at all, or
// as another charset (a theme that writes UTF-8 into every page whatever
// the language): imported, each keeps every character, in the page source
// and in the page made from it. The bytes windows-1252 leaves undefined
// (Persian and Russian letters, the zero-width non-joiner) are among them.

#include "bookfixtures.h"

#include "help/heimport_page.h"

#include <wx/strconv.h>

namespace
{
struct CodePage
{
    const char* name;     // for the trace
    const char* language; // the project file's Language
    const char* iconv;    // the charset the bytes are in
    const char* right;    // the declaration that names it
    const char* text;     // the page's text, UTF-8
};

const CodePage kCodePages[] = {
    {"Russian", "0x419 Russian", "CP1251", "windows-1251",
     "\xd0\xa0\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9 \xd1\x82\xd0\xb5\xd0\xba\xd1\x81\xd1\x82: "
     "\xd0\x83 \xd0\x8c \xd0\x8f \xd1\x92 \xd1\x9c \xe2\x80\x94 \xc2\xab\xd1\x91\xd0\xbb\xd0\xba\xd0\xb0\xc2\xbb "
     "\xe2\x84\x96" "5"}, // Русский текст: Ѓ Ќ Џ ђ ќ — «ёлка» №5
    {"Persian", "0x429 Persian", "CP1256", "windows-1256",
     "\xd9\x81\xd8\xa7\xd8\xb1\xd8\xb3\xd9\x8a: \xd9\xbe \xda\x86 \xda\xaf \xda\x98 \xda\xa9 "
     "\xd9\x85\xd9\x8a\xe2\x80\x8c\xd8\xae\xd9\x88\xd8\xa7\xd9\x87\xd9\x85\xd8\x8c \xd8\x9f"}, // فارسي: پ چ گ ژ ک مي‌خواهم، ؟
    {"Japanese", "0x411 Japanese", "CP932", "shift_jis",
     "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe3\x83\x9a\xe3\x83\xbc\xe3\x82\xb8\xef\xbc\x9a"
     "\xe3\x80\x8c\xef\xbd\xb6\xef\xbe\x80\xef\xbd\xb6\xef\xbe\x85\xe3\x80\x8d\xe2\x91\xa0\xef\xbd\x9e"}, // 日本語のページ：「ｶﾀｶﾅ」①～
    {"French", "0x40C French", "CP1252", "windows-1252",
     "Caf\xc3\xa9 \xe2\x80\x9e" "citation\xe2\x80\x9c \xe2\x80\x93 \xe2\x82\xac" "5, na\xc3\xafve \xc5\x92uvre"}, // Café „citation“ – €5, naïve Œuvre
};

std::string InCharset(const wxString& text, const char* charset)
{
    wxCSConv conv(charset);
    const wxCharBuffer bytes = conv.cWC2MB(text.wc_str(), text.length(), nullptr);
    return bytes.data() ? std::string(bytes.data(), bytes.length()) : std::string();
}

// The text of bytes written in the named charset, with the numeric
// references that stand for what it cannot hold.
wxString Read(const std::string& bytes, const wxString& charset)
{
    wxCSConv conv(heDecodingCharsetName(charset));
    return FileUtilities::DecodeCharacterReferences(wxString(bytes.data(), conv, bytes.size()));
}

wxString PageText(const wxString& meta, const wxString& text)
{
    return wxT("<!DOCTYPE html>\n<html><head>") + meta + wxT("<title>P</title></head>\n<body>\n<p>") + text +
           wxT("</p>\n</body></html>\n");
}
} // namespace

class ImportedCodePage : public ImportedBookFixture
{
protected:
    // A book of one page in the language's code page, imported into a new
    // project; the page's bytes are given.
    bool ImportPage(const wxString& name, const char* language, const std::string& page)
    {
        book = dir.File(name + wxT("-book"));
        project = NewProject(name + wxT("-project/help.qsx"));
        return project && WriteFileAt(book + wxT("/b.hhp"), std::string("[OPTIONS]\nContents file=b.hhc\nLanguage=") +
                                                               language + "\nDefault topic=p.htm\n\n[FILES]\np.htm\n") &&
               WriteFileAt(book + wxT("/b.hhc"), "<HTML><BODY><UL><LI><OBJECT type=\"text/sitemap\">"
                                                 "<param name=\"Name\" value=\"P\"><param name=\"Local\" "
                                                 "value=\"p.htm\"></OBJECT></UL></BODY></HTML>\n") &&
               WriteFileAt(book + wxT("/p.htm"), page) && ImportCopied(wxT("b.hhp"));
    }
};

TEST_F(ImportedCodePage, EveryCharacterOfAPageInTheBooksCodePageIsKeptWhateverItDeclares)
{
    struct Declaration
    {
        const char* name;
        const char* charset; // nullptr: the code page's own name
        bool right;
    };
    const Declaration declarations[] = {{"none", "", true}, {"right", nullptr, true}, {"wrong", "UTF-8", false}};
    int n = 0;
    for (const CodePage& page : kCodePages)
    {
        for (const Declaration& declaration : declarations)
        {
            SCOPED_TRACE(std::string(page.name) + ", declaration " + declaration.name);
            const wxString charset = wxString::FromUTF8(declaration.charset ? declaration.charset : page.right);
            const wxString meta =
                charset.empty() ? wxString() : wxT("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=") +
                                                   charset + wxT("\">");
            const wxString expected = PageText(meta, wxString::FromUTF8(page.text));
            const std::string bytes = InCharset(expected, page.iconv);
            ASSERT_FALSE(bytes.empty());
            ASSERT_TRUE(ImportPage(wxString::Format(wxT("p%d"), n++), page.language, bytes)) << importLog;

            // The source and the page made from it, both in the project's
            // encoding, hold the page's text character for character.
            const wxString encoding = project->GetEffectiveHTMLEncoding();
            EXPECT_EQ(Read(Project(wxT("p.htd")), encoding), expected) << encoding;
            ASSERT_TRUE(project->UpdateHTML(true));
            EXPECT_EQ(Read(Project(wxT("p.htm")), encoding), expected) << encoding;

            // The page read in another charset than it declares is named;
            // none is read with a byte lost.
            EXPECT_EQ(importLog.Contains(wxT("p.htm declares the charset")), !declaration.right) << importLog;
            EXPECT_FALSE(importLog.Contains(wxT("explains"))) << importLog;
        }
    }
}

TEST_F(ImportedCodePage, BytesNoCharsetExplainsAreNamed)
{
    // Bytes of no code page in a Russian book, declared UTF-8: 0x98 is in
    // neither windows-1251 nor UTF-8, 0x81 not in windows-1252.
    ASSERT_TRUE(ImportPage(wxT("odd"), "0x419 Russian",
                           "<html><head><meta charset=\"utf-8\"><title>P</title></head><body>\xcf \x98\x81</body></html>"));
    EXPECT_TRUE(importLog.Contains(wxT("The page p.htm holds 1 bytes that no charset it was tried in explains")))
        << importLog;
    EXPECT_TRUE(importLog.Contains(wxT("it was read as cp1251"))) << importLog;
}

TEST(PageBytes, DeclaredCharsetThenTheFallBacksThenWindows1252)
{
    const struct
    {
        const char* what;
        std::string bytes;
        const char* declared;
        std::vector<wxString> fallbacks;
        const char* text; // UTF-8
        const char* readAs;
        bool asDeclared;
        size_t unexplained;
    } cases[] = {
        {"UTF-8 as declared", "\xd0\x9f", "utf-8", {wxT("cp1251")}, "\xd0\x9f", "utf-8", true, 0},
        {"no declaration, UTF-8", "\xd0\x9f", "", {wxT("cp1251")}, "\xd0\x9f", "utf-8", true, 0},
        {"no declaration, the fall-back", "\xcf", "", {wxT("cp1251")}, "\xd0\x9f", "cp1251", true, 0},
        {"declared UTF-8, the fall-back", "\xcf\xf0\xe8", "utf-8", {wxT("cp1251")}, "\xd0\x9f\xd1\x80\xd0\xb8", "cp1251", false, 0},
        {"declared Latin-1, the fall-back", "\x81", "iso-8859-1", {wxT("cp1256")}, "\xd9\xbe", "cp1256", false, 0},
        {"the second fall-back", "\x81", "utf-8", {wxT(""), wxT("cp1256")}, "\xd9\xbe", "cp1256", false, 0},
        {"windows-1252 last", "caf\xe9", "utf-8", {wxT("cp932")}, "caf\xc3\xa9", "windows-1252", false, 0},
        {"a mark before a wrong declaration", "\xef\xbb\xbf\xd0\x9f", "windows-1251", {}, "\xd0\x9f", "utf-8", true, 0},
        {"the fewest bytes unexplained", "\xcf \x98\x81", "utf-8", {wxT("cp1251")}, "\xd0\x9f \xef\xbf\xbd\xd0\x83",
         "cp1251", false, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        hePageDecoding how;
        EXPECT_EQ(heDecodePageBytes(c.bytes, wxString::FromUTF8(c.declared), c.fallbacks, &how).utf8_string(), c.text);
        EXPECT_EQ(how.charset, wxString::FromUTF8(c.readAs));
        EXPECT_EQ(how.asDeclared, c.asDeclared);
        EXPECT_EQ(how.unexplained, c.unexplained);
    }
}
