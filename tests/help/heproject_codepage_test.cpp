// The MS HTML Help project, contents and index files in the code page of the
// book's language, as the MS tools and chmcmd read them: a table of languages
// and texts, compiled with chmcmd and unpacked again.

#include "generatedbook.h"
#include "help/heids.h"
#include "help/heimport_page.h"
#include "help/hereport.h"
#include "outputfixture.h"
#include "utils/encodings.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include <map>

namespace
{
// Reads the bytes in the given code page and then resolves character references, so a search finds
// a text whether it was written as bytes or as "&#...;". Bytes the code page cannot convert give
// an empty string, so the search fails there; wxLogNull only keeps the conversion's log message
// out of the test output.
wxString Decode(const std::string& bytes, const char* codePage)
{
    wxLogNull quiet;
    return heUnescapeSitemapValue(wxString(bytes.data(), wxCSConv(codePage), bytes.size()));
}

// The shell returns 0 only when both commands are found, because "&&" stops at the first one that
// is missing. The tests ask once and leave out just their compile step when the answer is no.
bool HaveChmTools()
{
    return qsRunProgram({"sh", "-c", "command -v chmcmd && command -v extract_chmLib"}) == 0;
}
} // namespace

// Adds nothing to the fixture: it gives these tests their own suite name. The project, its pages
// welcome and grand, and the folder dir come from the base.
class HelpCodePages : public OutputFixture
{
};

// All rows share one project, so each row sets the language, title, page name and index again,
// generates, and then checks the project file, the contents and the index, and last the compiled
// book.
TEST_F(HelpCodePages, ProjectContentsAndIndexAreWrittenInTheCodePageOfTheLanguage)
{
    // The texts are UTF-8 bytes. A literal is split where a hex escape is followed by a letter
    // that is itself a hex digit: "\x9f" "en" in one piece would read the "e" as part of the
    // escape.
    const struct
    {
        const char* what;
        int lcid;
        const char* codePage;
        // The charset name the HTML files must declare. It can differ from the converter's name in
        // codePage: cp949 is declared as ks_c_5601-1987.
        const char* declared;
        const char* title;
        const char* page;
        const char* keyword;
        // Null means the code page holds the title unchanged. A value also marks the row as one
        // that expects a warning and references in both the contents and the index, so its page
        // name and keyword need characters the code page lacks too.
        const char* written; // the title as the project file holds it
    } cases[] = {
        {"German", 0x407, "cp1252", "windows-1252",
         "Brauhaus \xe2\x80\x9eGr\xc3\xb6\xc3\x9f" "en\xe2\x80\x9c \xe2\x80\x93 Bier\xe2\x80\x99s \xe2\x80\xa6 \xe2\x84\xa2 5 \xe2\x82\xac",
         "W\xc3\xbcrze \xe2\x80\x9ckalt\xe2\x80\x9d", "Maische \xe2\x80\x94 5 \xe2\x82\xac", nullptr},
        {"French", 0x40C, "cp1252", "windows-1252", "L\xe2\x80\x99\xc3\xa9t\xc3\xa9 \xc2\xab caf\xc3\xa9 \xc2\xbb",
         "Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9" "e", "\xc5\x93uvre", nullptr},
        {"Czech", 0x405, "cp1250", "windows-1250", "N\xc3\xa1pov\xc4\x9b" "da \xe2\x80\x93 P\xc5\x99\xc3\xadli\xc5\xa1",
         "\xc4\x8c" "e\xc5\xa1tina", "\xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd k\xc5\xaf\xc5\x88", nullptr},
        {"Russian", 0x419, "cp1251", "windows-1251", "\xd0\xa1\xd0\xbf\xd1\x80\xd0\xb0\xd0\xb2\xd0\xba\xd0\xb0",
         "\xd0\x9a\xd0\xbb\xd1\x8e\xd1\x87", "\xd0\x9f\xd0\xb8\xd0\xb2\xd0\xbe", nullptr},
        {"Greek", 0x408, "cp1253", "windows-1253", "\xce\x92\xce\xbf\xce\xae\xce\xb8\xce\xb5\xce\xb9\xce\xb1",
         "\xce\x9b\xce\xad\xce\xbe\xce\xb7", "\xce\x9c\xcf\x80\xcf\x8d\xcf\x81\xce\xb1", nullptr},
        {"Japanese", 0x411, "cp932", "shift_jis", "\xe3\x83\x98\xe3\x83\xab\xe3\x83\x97",
         "\xe3\x82\xad\xe3\x83\xbc\xe3\x83\xaf\xe3\x83\xbc\xe3\x83\x89", "\xe3\x83\x93\xe3\x83\xbc\xe3\x83\xab", nullptr},
        {"Simplified Chinese", 0x804, "cp936", "gb2312", "\xe5\xb8\xae\xe5\x8a\xa9\xe6\x89\x8b\xe5\x86\x8c",
         "\xe5\x85\xb3\xe9\x94\xae\xe8\xaf\x8d", "\xe5\x95\xa4\xe9\x85\x92", nullptr},
        {"Korean", 0x412, "cp949", "ks_c_5601-1987", "\xeb\x8f\x84\xec\x9b\x80\xeb\xa7\x90",
         "\xed\x82\xa4\xec\x9b\x8c\xeb\x93\x9c", "\xeb\xa7\xa5\xec\xa3\xbc", nullptr},
        {"Traditional Chinese", 0x404, "cp950", "big5", "\xe8\xaa\xaa\xe6\x98\x8e\xe6\x89\x8b\xe5\x86\x8a",
         "\xe9\x97\x9c\xe9\x8d\xb5\xe5\xad\x97", "\xe5\x95\xa4\xe9\x85\x92", nullptr},
        // What the code page cannot hold: a reference in the contents and
        // the index, a "?" in the project file, and a warning.
        {"Chinese in a German book", 0x407, "cp1252", "windows-1252", "Hilfe \xe5\xb8\xae\xe5\x8a\xa9",
         "Seite \xe9\xa1\xb5", "Bier \xe5\x95\xa4\xe9\x85\x92", "Hilfe ??"},
        // Nor what it holds only as a look-alike: the yen sign would be a
        // backslash, the overline a tilde, the wave dash a full-width tilde.
        {"Look-alikes in a Japanese book", 0x411, "cp932", "shift_jis",
         "\xe4\xbe\xa1\xe6\xa0\xbc \xc2\xa5" "500 \xe3\x80\x9c \xe2\x80\xbe",
         "\xe3\x83\x9a\xe3\x83\xbc\xe3\x82\xb8 \xc2\xa5", "\xc2\xa5" "100 \xe3\x80\x9c \xe2\x80\x96",
         "\xe4\xbe\xa1\xe6\xa0\xbc ?500 ? ?"},
    };
    const bool compile = HaveChmTools();
    // The pages stay in UTF-8 for every row, so a code page found in the help files can only come
    // from the language.
    project->SetHTMLEncoding(wxT("utf-8"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const wxString title = wxString::FromUTF8(c.title);
        const wxString pageName = wxString::FromUTF8(c.page);
        const wxString keyword = wxString::FromUTF8(c.keyword);
        project->SetCHMContentsLannguage(c.lcid);
        project->SetTitle(title);
        welcome->SetName(pageName);
        heIndexFile& index = project->GetKeywordIndex();
        // Without this the keywords of earlier rows would stay in the index. A Russian one in a
        // Greek book would become a reference and fail the check that a row without a written
        // title has none.
        index.Clear();
        heKeywordDef* def = new heKeywordDef(keyword);
        def->AddURL(pageName, welcome->GetRelativeOutputHtmlFilename(true));
        def->AddURL(wxT("Grand"), grand->GetRelativeOutputHtmlFilename(true));
        index.AddKeyword(def);
        ASSERT_TRUE(project->SaveKeywordIndex());

        heReport report;
        {
            // The scope closes before the report is read, so it holds just what the generation
            // told.
            heReportScope scope(report);
            ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_MSHTML, false, false, wxEmptyString));
        }
        const wxString written = c.written ? wxString::FromUTF8(c.written) : title;
        const std::string hhp = Read("guide.hhp");
        // The number is in lower-case hex, so 0x40C is sought as "Language=0x40c ". The space at
        // the end keeps a longer number from matching.
        EXPECT_NE(std::string::npos, hhp.find(wxString::Format(wxT("\nLanguage=0x%x "), c.lcid).utf8_string()));
        EXPECT_NE(wxNOT_FOUND, Decode(hhp, c.codePage).Find(wxT("\nTitle=") + written + wxT("\n")));
        size_t told = 0;
        for (const heReportItem& item : report.GetItems())
        {
            // Only messages that quote the original title count; others are passed over. Such a
            // message must belong to the project file and also show the title as it was written.
            if (item.text.Find(title) != wxNOT_FOUND)
            {
                told++;
                EXPECT_EQ(project->GetFilename(), item.page);
                EXPECT_NE(wxNOT_FOUND, item.text.Find(written));
            }
        }
        EXPECT_EQ(c.written ? 1u : 0u, told);

        const std::string declaration = std::string("content=\"text/html; charset=") + c.declared + "\"";
        for (const char* file : {"guide.hhc", "guide.hhk"})
        {
            const std::string bytes = Read(file);
            EXPECT_NE(std::string::npos, bytes.find(declaration)) << file;
            // Checked both ways: a row with a written title must have a reference, and a row
            // without one must have none at all, so even dashes and curly quotes have to be there
            // as bytes of the code page.
            EXPECT_EQ(c.written != nullptr, bytes.find("&#") != std::string::npos) << file;
            // The character at index 8, after the eight of "guide.hh", tells the two files apart:
            // "c" is the contents, which list the page, and "k" the index, which lists the
            // keyword.
            EXPECT_NE(wxNOT_FOUND, Decode(bytes, c.codePage).Find(file[8] == 'c' ? pageName : keyword)) << file;
        }

        if (!compile)
            continue;
        const wxString extracted = dir.File(wxT("extracted"));
        // Files left by the row before could otherwise satisfy the checks below. The result is
        // ignored because the folder does not exist the first time.
        wxFileName::Rmdir(extracted, wxPATH_RMDIR_RECURSIVE);
        std::string output;
        ASSERT_TRUE(CompileAndExtract(dir.Path(), extracted, output, wxT("guide.hhp"))) << output;
        EXPECT_NE(wxNOT_FOUND, Decode(qsReadBytes(extracted + wxT("/guide.hhc")), c.codePage).Find(pageName));
        EXPECT_NE(wxNOT_FOUND, Decode(qsReadBytes(extracted + wxT("/guide.hhk")), c.codePage).Find(keyword));
        // The compiled book keeps the title in the code page, for the viewer
        // to read with the language.
        wxLogNull quiet;
        // Converted from the written title, not the original: all its characters are in the code
        // page, so the conversion gives its full bytes. #SYSTEM is binary, so those bytes are
        // searched for directly instead of decoding the file.
        const wxCharBuffer titleBytes = written.mb_str(wxCSConv(c.codePage));
        EXPECT_NE(std::string::npos, qsReadBytes(extracted + wxT("/#SYSTEM")).find(titleBytes.data()));
    }
    // Skipping comes after the loop, so the generated files of every row are checked even without
    // the tools.
    if (!compile)
        GTEST_SKIP() << "chmcmd or extract_chmLib is not installed";
}

// Generates three times over one index file: the wxHTML format must leave its bytes alone, the
// first MS HTML Help run must convert it, and the second must change nothing more.
TEST_F(HelpCodePages, AnIndexWrittenBeforeItDeclaredACodePageIsWrittenAgainForTheMSTools)
{
    // As earlier versions wrote it: UTF-8, nothing declared.
    const std::string earlier =
        "<HTML><HEAD></HEAD><BODY><UL>\n<LI> <OBJECT type=\"text/sitemap\">"
        "<param name=\"Name\" value=\"Gr\xc3\xb6\xc3\x9f" "e \xe2\x80\x9cq\xe2\x80\x9d\">"
        "<param name=\"Local\" value=\"doc-0003.htm\"></OBJECT>\n</UL></BODY></HTML>\n";
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("guide.hhk")), earlier));
    project->SetCHMContentsLannguage(0x407);

    // The book leaves it as it is.
    ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString));
    EXPECT_EQ(earlier, Read("guide.hhk"));

    ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_MSHTML, false, false, wxEmptyString));
    const std::string now = Read("guide.hhk");
    EXPECT_NE(std::string::npos, now.find("charset=windows-1252\""));
    // The letters that took two bytes each in UTF-8 now take one, and the curly quotes are \x93
    // and \x94. The capital VALUE, lower-case in the earlier text, shows that the entry was
    // written anew.
    EXPECT_NE(std::string::npos, now.find("VALUE=\"Gr\xf6\xdf" "e \x93q\x94\"")) << now;
    heIndexFile reread;
    // The encoding passed here is UTF-8 although the file is now in windows-1252, so the keyword
    // reads correctly only if the charset declared in the file takes precedence.
    reread.LoadFile(dir.File(wxT("guide.hhk")), wxT("utf-8"));
    ASSERT_EQ(1u, reread.GetKeywordCount());
    EXPECT_EQ(wxString::FromUTF8("Gr\xc3\xb6\xc3\x9f" "e \xe2\x80\x9cq\xe2\x80\x9d"), reread.GetKeyword(0)->GetKeyword());

    // Written once: the next generation finds it as it should be.
    ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_MSHTML, false, false, wxEmptyString));
    EXPECT_EQ(now, Read("guide.hhk"));
}

namespace
{
// Every code page the MS HTML Help files are written in: that of each
// language the program offers, with the first such language.
std::map<wxString, int> WrittenCodePages()
{
    std::map<wxString, int> pages;
    for (size_t i = 0; i < wxEncodingEnumerator::GetWindowsLanguageCount(); ++i)
    {
        const int lcid = wxEncodingEnumerator::GetWindowsLanguageCode(i);
        // emplace does not replace an entry that exists, so later languages with the same code
        // page leave the first one in place.
        pages.emplace(wxEncodingEnumerator::GetCodePageOfLanguage(lcid), lcid);
    }
    return pages;
}
} // namespace

// Tries each character in each code page through both writers, heEncodeWithReferences for the
// contents and index and HelpCodePageBytes for the project file. It keeps no table of which page
// holds what: the results must read back correctly and the two writers must agree.
TEST_F(HelpCodePages, ACharacterIsWrittenInTheCodePageOnlyWhereItReadsBackAsItself)
{
    // Characters a converter writes as look-alikes in one code page or
    // another ("best fit"), beside characters that code pages hold.
    const wchar_t* characters[] = {
        L"\u00a5",  L"\u203e", L"\u301c", L"\u2016", L"\u2212", L"\u00a2", L"\u00a3", L"\u00ac", L"\u2014",
        L"\u2225",  L"\uff5e", L"\uffe0", L"\uffe1", L"\uffe2", L"\u0340", L"\u0341", L"\u1fee", L"\u20a9",
        L"\u00e9",  L"\u00df", L"\u20ac", L"\u201e", L"\u0416", L"\u03a9", L"\u05d0", L"\u0627", L"\u0e01",
        L"\u0111",  L"\u65e5", L"\u5e2e", L"\ud55c", L"\u8aaa", L"\u30d8",
    };
    const std::map<wxString, int> codePages = WrittenCodePages();
    // Guards against a short or empty list of languages, with which the loop below would prove
    // little or nothing.
    EXPECT_GE(codePages.size(), 14u);
    for (const auto& codePage : codePages)
    {
        SCOPED_TRACE(codePage.first.utf8_string());
        project->SetCHMContentsLannguage(codePage.second);
        // The language stands for its code page from here on. If it led to another one, the rest
        // of the round would test the wrong page.
        ASSERT_EQ(project->GetHelpCodePage(), codePage.first);
        const wxString name = heDecodingCharsetName(codePage.first);
        // As the program reads the code page, every byte explained.
        auto readBack = [&name](const std::string& bytes) {
            // Counts the bytes the decoder could not explain. It must stay 0, so bytes that are
            // invalid in the code page cannot pass as text.
            size_t bad = 0;
            const wxString text = heDecodeLeniently(bytes, name, bad);
            EXPECT_EQ(0u, bad);
            return text;
        };
        size_t written = 0;
        for (const wchar_t* character : characters)
        {
            const wxString c(character);
            SCOPED_TRACE(wxString::Format(wxT("U+%04X"), unsigned(c[0].GetValue())).utf8_string());
            // The letters on both sides show that the neighbours survive, for instance that a
            // double-byte character does not swallow the "b".
            const wxString text = wxT("a") + c + wxT("b");
            // The contents and the index: the character itself, or its reference.
            const std::string bytes = heEncodeWithReferences(text, name);
            // References are decimal: U+00A5 between the letters gives "a&#165;b".
            const std::string reference = "a&#" + std::to_string(c[0].GetValue()) + ";b";
            EXPECT_EQ(text, heUnescapeSitemapValue(readBack(bytes)));
            // Anything but the reference counts as held, since the check above has already shown
            // that it reads back as the same text.
            if (bytes != reference)
                written++;

            // The project file: the character itself, or "?" and a warning.
            heReport report;
            std::string line;
            {
                heReportScope scope(report);
                ScopedSink sink(*project, heFORMAT_MSHTML);
                line = project->HelpCodePageBytes(wxT("Title=") + text, wxT("the project file"), sink);
            }
            const wxString read = readBack(line);
            // The report decides what to expect. Silence means the line must read back unchanged.
            // A warning means exactly one message, a "?" in place of the character, and a
            // reference from the other writer: for the yen sign in a Japanese book, "Title=a?b"
            // and "a&#165;b".
            if (report.GetItems().empty())
                EXPECT_EQ(wxT("Title=") + text, read);
            else
            {
                EXPECT_EQ(wxT("Title=a?b"), read);
                EXPECT_EQ(1u, report.GetItems().size());
                EXPECT_EQ(bytes, reference);
            }
        }
        // Each holds some of them.
        EXPECT_GE(written, 2u);
    }

    // The look-alikes a Japanese book met.
    project->SetCHMContentsLannguage(0x411);
    // The loop above accepts either outcome if both writers agree. Here the outcome is fixed:
    // U+203E must become "&#8254;" in the contents and index and "?" in the project file.
    for (const wchar_t* character : {L"\u00a5", L"\u203e", L"\u301c"})
    {
        const wxString c(character);
        EXPECT_EQ(heEncodeWithReferences(c, wxT("CP932")), "&#" + std::to_string(c[0].GetValue()) + ";");
        heReport report;
        heReportScope scope(report);
        ScopedSink sink(*project, heFORMAT_MSHTML);
        EXPECT_EQ(project->HelpCodePageBytes(c, wxT("x"), sink), "?");
    }
}

// Built on HelpFixture because each row makes a project of its own, under the file name being
// tested.
class HelpFileNames : public HelpFixture
{
};

// Each row names a project, generates it, and follows the resulting base name through the project
// file, the files on disk, the program's list of its own files and, for ASCII names, the compiled
// book.
TEST_F(HelpFileNames, TheFilesTheProjectFileNamesTakeANameItsCodePageHolds)
{
    const struct
    {
        const char* what;
        const char* file;   // the project file, in a folder of its own
        int lcid;
        // A name the code page holds in full stays as it is, umlauts included. One character it
        // lacks changes the whole name: that character is dropped and the umlauts become plain
        // letters, giving "hilfe-grusse-". If nothing is left, the name is "book". The space at
        // the end of "Preise " stays.
        const char* named;  // the name of the contents, index, compiled file and headers
    } cases[] = {
        {"Chinese in a Western book's name", "hilfe-gr\xc3\xbc\xc3\x9f" "e-\xe6\x89\x8b\xe5\x86\x8c.qsx", 0x407,
         "hilfe-grusse-"},
        {"nothing but Chinese in a Western book's name", "\xe6\x89\x8b\xe5\x86\x8c.qsx", 0x409, "book"},
        {"a name the code page holds", "Gr\xc3\xbc\xc3\x9f" "e.qsx", 0x407, "Gr\xc3\xbc\xc3\x9f" "e"},
        {"Japanese in a Japanese book", "\xe3\x83\x98\xe3\x83\xab\xe3\x83\x97.qsx", 0x411,
         "\xe3\x83\x98\xe3\x83\xab\xe3\x83\x97"},
        {"a yen sign the code page holds only as a backslash", "Preise \xc2\xa5.qsx", 0x411, "Preise "},
    };
    const bool compile = HaveChmTools();
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A numbered folder for each row keeps the output files apart; the same number names the
        // folder for the extracted book.
        const wxString within = wxString::Format(wxT("Projekt %d"), ++n);
        const wxString folder = dir.File(within);
        ASSERT_TRUE(wxFileName::Mkdir(folder));
        const wxString file = wxString::FromUTF8(c.file);
        heProject* project = NewProject(within + wxT("/") + file);
        ASSERT_TRUE(project);
        const wxString base = file.BeforeLast(wxT('.'));
        const wxString named = wxString::FromUTF8(c.named);
        project->SetCHMContentsLannguage(c.lcid);
        // The title takes the same characters as the file name, so a row whose name does not fit
        // can also bring a warning about its title. The checks of the report below allow for that.
        project->SetTitle(base);
        heTextEditorDocument* page = AddPage(project->GetHelpRootNode(), wxT("Willkommen"), wxT("<P>Hallo</P>\n"));
        ASSERT_TRUE(page);
        page->SetTopicName(wxT("Start"));
        heKeywordDef* def = new heKeywordDef(wxT("Gruss"));
        def->AddURL(page->GetName(), page->GetRelativeOutputHtmlFilename(true));
        project->GetKeywordIndex().AddKeyword(def);
        ASSERT_TRUE(project->SaveKeywordIndex());
        EXPECT_EQ(named, project->GetMSHelpBaseName());

        heReport report;
        {
            heReportScope scope(report);
            ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_MSHTML, false, false, wxEmptyString));
        }
        // The project file keeps the project's name; what it names is there.
        const std::string hhp = qsReadBytes(folder + wxT("/") + base + wxT(".hhp"));
        ASSERT_FALSE(hhp.empty());
        wxLogNull quiet;
        // Decoded as a whole in the project's code page. If that failed the text would be empty,
        // and each search below would fail with it.
        const wxString text(hhp.data(), wxCSConv(heDecodingCharsetName(project->GetHelpCodePage())), hhp.size());
        for (const wxString& line : {wxT("Contents file=") + named + wxT(".hhc"), wxT("Index file=") + named + wxT(".hhk"),
                                     wxT("Compiled file=") + named + wxT(".chm"),
                                     wxT("#include \"") + named + wxT("_alias.h\""),
                                     wxT("#include \"") + named + wxT("_ids.h\"")})
            EXPECT_NE(wxNOT_FOUND, text.Find(wxT("\n") + line + wxT("\n"))) << line << "\n" << text;
        // Made by the program: a clean-up offers none of them as orphans.
        for (const wxChar* made : {wxT(".hhc"), wxT(".hhk"), wxT("_alias.h"), wxT("_ids.h")})
        {
            // Both are needed: the file must exist under the adapted name, and the project must
            // recognise that name, which can differ from its own, as one it made.
            EXPECT_TRUE(wxFileExists(folder + wxT("/") + named + made)) << made;
            EXPECT_TRUE(project->IsProjectOwnFile(named + made)) << made;
        }
        EXPECT_NE(std::string::npos, qsReadBytes(folder + wxT("/") + named + wxT(".hhk")).find("Gruss"));
        // Only the title can be told of: no name of a file is cut.
        for (const heReportItem& item : report.GetItems())
            EXPECT_TRUE(item.text.StartsWith(wxT("The code page of the help language"))) << item.text;
        // The message must quote the "Title=" line. A warning about a "Contents file=" line would
        // begin the same way and pass the loop above, but fails here. An empty report passes both.
        for (const heReportItem& item : report.GetItems())
            EXPECT_NE(wxNOT_FOUND, item.text.Find(wxT("\"Title="))) << item.text;

        // chmcmd takes the names as bytes, which on this system name files
        // in UTF-8: it finds those that are plain ASCII.
        if (compile && named.IsAscii())
        {
            const wxString extracted = dir.File(wxString::Format(wxT("extracted %d"), n));
            std::string output;
            ASSERT_TRUE(CompileAndExtract(folder, extracted, output, base + wxT(".hhp"))) << output;
            // Checked beside the success of the run, so that a file the compiler reports as
            // missing fails the test here.
            EXPECT_EQ(std::string::npos, output.find("Can't find")) << output;
            EXPECT_TRUE(wxFileExists(folder + wxT("/") + named + wxT(".chm")));
            EXPECT_NE(std::string::npos, qsReadBytes(extracted + wxT("/") + named + wxT(".hhc")).find("Willkommen"));
            EXPECT_NE(std::string::npos, qsReadBytes(extracted + wxT("/") + named + wxT(".hhk")).find("Gruss"));
        }
        // Closed before the next row makes its project. The pointers to the project and its page
        // are not used after this.
        ASSERT_TRUE(manager->Close(true));
    }
    if (!compile)
        GTEST_SKIP() << "chmcmd or extract_chmLib is not installed";
}
