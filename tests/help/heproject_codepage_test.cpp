// The MS HTML Help project, contents and index files in the code page of the
// book's language, as the MS tools and chmcmd read them: a table of languages
// and texts, compiled with chmcmd and unpacked again.

#include "generatedbook.h"
#include "help/heids.h"
#include "help/hereport.h"
#include "outputfixture.h"

#include <wx/log.h>
#include <wx/strconv.h>

namespace
{
wxString Decode(const std::string& bytes, const char* codePage)
{
    wxLogNull quiet;
    return heUnescapeSitemapValue(wxString(bytes.data(), wxCSConv(codePage), bytes.size()));
}

bool HaveChmTools()
{
    return qsRunProgram({"sh", "-c", "command -v chmcmd && command -v extract_chmLib"}) == 0;
}
} // namespace

class HelpCodePages : public OutputFixture
{
};

TEST_F(HelpCodePages, ProjectContentsAndIndexAreWrittenInTheCodePageOfTheLanguage)
{
    const struct
    {
        const char* what;
        int lcid;
        const char* codePage;
        const char* declared;
        const char* title;
        const char* page;
        const char* keyword;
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
    };
    const bool compile = HaveChmTools();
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
        index.Clear();
        heKeywordDef* def = new heKeywordDef(keyword);
        def->AddURL(pageName, welcome->GetRelativeOutputHtmlFilename(true));
        def->AddURL(wxT("Grand"), grand->GetRelativeOutputHtmlFilename(true));
        index.AddKeyword(def);
        ASSERT_TRUE(project->SaveKeywordIndex());

        heReport report;
        {
            heReportScope scope(report);
            ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_MSHTML, false, false, wxEmptyString));
        }
        const wxString written = c.written ? wxString::FromUTF8(c.written) : title;
        const std::string hhp = Read("guide.hhp");
        EXPECT_NE(std::string::npos, hhp.find(wxString::Format(wxT("\nLanguage=0x%x "), c.lcid).utf8_string()));
        EXPECT_NE(wxNOT_FOUND, Decode(hhp, c.codePage).Find(wxT("\nTitle=") + written + wxT("\n")));
        size_t told = 0;
        for (const heReportItem& item : report.GetItems())
        {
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
            EXPECT_EQ(c.written != nullptr, bytes.find("&#") != std::string::npos) << file;
            EXPECT_NE(wxNOT_FOUND, Decode(bytes, c.codePage).Find(file[8] == 'c' ? pageName : keyword)) << file;
        }

        if (!compile)
            continue;
        const wxString extracted = dir.File(wxT("extracted"));
        wxFileName::Rmdir(extracted, wxPATH_RMDIR_RECURSIVE);
        std::string output;
        ASSERT_TRUE(CompileAndExtract(dir.Path(), extracted, output, wxT("guide.hhp"))) << output;
        EXPECT_NE(wxNOT_FOUND, Decode(qsReadBytes(extracted + wxT("/guide.hhc")), c.codePage).Find(pageName));
        EXPECT_NE(wxNOT_FOUND, Decode(qsReadBytes(extracted + wxT("/guide.hhk")), c.codePage).Find(keyword));
        // The compiled book keeps the title in the code page, for the viewer
        // to read with the language.
        wxLogNull quiet;
        const wxCharBuffer titleBytes = written.mb_str(wxCSConv(c.codePage));
        EXPECT_NE(std::string::npos, qsReadBytes(extracted + wxT("/#SYSTEM")).find(titleBytes.data()));
    }
    if (!compile)
        GTEST_SKIP() << "chmcmd or extract_chmLib is not installed";
}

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
    EXPECT_NE(std::string::npos, now.find("VALUE=\"Gr\xf6\xdf" "e \x93q\x94\"")) << now;
    heIndexFile reread;
    reread.LoadFile(dir.File(wxT("guide.hhk")), wxT("utf-8"));
    ASSERT_EQ(1u, reread.GetKeywordCount());
    EXPECT_EQ(wxString::FromUTF8("Gr\xc3\xb6\xc3\x9f" "e \xe2\x80\x9cq\xe2\x80\x9d"), reread.GetKeyword(0)->GetKeyword());

    // Written once: the next generation finds it as it should be.
    ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_MSHTML, false, false, wxEmptyString));
    EXPECT_EQ(now, Read("guide.hhk"));
}
