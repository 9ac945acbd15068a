// The output driver and the MS HTML Help and book writers: golden files,
// topic mapping, what is (not) written, and failures that must not pass as
// success.

#include "generate/hebook.h"
#include "generate/hegenerate.h"
#include "help/heids.h"
#include "help/hereport.h"
#include "outputfixture.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <algorithm>
#include <map>
#include <set>

namespace
{
std::string Golden(const char* name)
{
    return qsReadBytes(qsTestData(wxString(wxT("help/output/")) + wxString::FromUTF8(name)));
}

// Every file under the folder with its bytes, to see that nothing changed.
std::map<wxString, std::string> Snapshot(const wxString& folder)
{
    std::map<wxString, std::string> files;
    wxArrayString names;
    wxDir::GetAllFiles(folder, &names, wxEmptyString, wxDIR_FILES | wxDIR_DIRS);
    for (const wxString& name : names)
        files[name] = qsReadBytes(name);
    return files;
}

bool Contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The bytes of one entry of a zip archive; empty when it is not there.
std::string ZipEntryBytes(const wxString& path, const wxString& name)
{
    wxFFileInputStream file(path);
    wxZipInputStream zip(file, wxConvUTF8);
    std::string bytes;
    while (wxZipEntry* entry = zip.GetNextEntry())
    {
        const bool wanted = entry->GetName(wxPATH_UNIX) == name;
        delete entry;
        if (!wanted)
            continue;
        char buffer[4096];
        while (zip.Read(buffer, sizeof buffer).LastRead() > 0)
            bytes.append(buffer, zip.LastRead());
        break;
    }
    return bytes;
}

void SetTime(const wxString& path, const wxDateTime& when)
{
    ASSERT_TRUE(wxFileName(path).SetTimes(&when, &when, nullptr)) << path;
}
} // namespace

class HelpOutput : public OutputFixture
{
protected:
    // The book's contents file made from the entries made ahead, as a batch
    // run makes it, is the file made from scratch, on disk and for the book:
    // made receives it, entries the size of the entries made ahead.
    void ExpectContentsMadeAheadAsFromScratch(std::string& made, size_t& entries)
    {
        const std::shared_ptr<heContentsAhead> ahead = project->MakeContentsAhead();
        ASSERT_TRUE(ahead);
        entries = ahead->entries.size();
        const wxArrayString topics = ahead->topics;
        const wxArrayInt ids = ahead->ids;
        ScopedSink sink(*project, heFORMAT_WXHTML);
        ASSERT_TRUE(project->GenerateHHCFile(heFORMAT_WXHTML, topics, ids, sink));
        made = Read("guide.hhc");
        std::string forBook;
        ASSERT_TRUE(project->GenerateHHCFile(heFORMAT_WXHTML, topics, ids, sink, ahead,
                                             [&forBook](const wxString&, std::string bytes) { forBook = bytes; }));
        EXPECT_TRUE(made == Read("guide.hhc"));
        EXPECT_TRUE(made == forBook);
    }
};

TEST_F(HelpOutput, TopicNamesAreCleanedCharacterByCharacter)
{
    struct Case
    {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"Main Topic-1: Intro (ver 2.0)", L"Main_Topic_1_Intro_(ver_20)"},
        {L"say \"hi\" it's", L"say_hi_its"},
        {L"a?b!c+d<e>f/g\\h", L"abcdefgh"},
        {L"x:y;z.w,v", L"xyzwv"},
        {L"Keep_[these]{}*&%#=\u00e9", L"Keep_[these]{}*&%#=\u00e9"},
        {L"  --  ", L"______"},
        {L"MiXeD Case", L"MiXeD_Case"},
        {L"", L""},
    };
    for (const Case& c : cases)
    {
        wxString topic(c.in);
        heEnsureTopicValid(topic);
        EXPECT_EQ(topic, wxString(c.out)) << wxString(c.in);
    }
}

TEST_F(HelpOutput, TopicMappingNumbersPagesWithTopicsFromTheIdStart)
{
    wxArrayString topics, files;
    wxArrayInt ids;
    int next = project->GetTopicIdStart();
    project->GenerateTopicMapping(project->GetProjectRootNode(), topics, files, ids, next);

    // Hidden has no topic name: it gets no id and uses none up.
    ASSERT_EQ(4u, topics.GetCount());
    const wxString expectTopics[] = {wxT("Main_Topic_1_Intro_(ver_20)"), wxT("A_b"), wxT("A_b"),
                                     wxT("Grand")};
    heTextEditorDocument* pages[] = {welcome, chapter, child, grand};
    for (size_t i = 0; i < 4; i++)
    {
        EXPECT_EQ(expectTopics[i], topics[i]);
        EXPECT_EQ(pages[i]->GetRelativeOutputHtmlFilename(true), files[i]);
        EXPECT_EQ(500 + int(i), ids[i]);
    }
    EXPECT_EQ(504, next);
    // The page keeps its own topic name; only the copy is cleaned.
    EXPECT_EQ(wxString(wxT("Main Topic-1: Intro (ver 2.0)")), welcome->GetTopicName());
}

TEST_F(HelpOutput, PageForOutputNameIsFoundExactly)
{
    EXPECT_EQ(grand, project->GetDocumentForHtmlFile(grand->GetRelativeOutputHtmlFilename(true)));
    EXPECT_EQ(child, project->GetDocumentForHtmlFile(child->GetRelativeOutputHtmlFilename(true),
                                                     chapter));
    EXPECT_EQ(nullptr, project->GetDocumentForHtmlFile(welcome->GetRelativeOutputHtmlFilename(true),
                                                       chapter));
    EXPECT_EQ(nullptr,
              project->GetDocumentForHtmlFile(grand->GetRelativeOutputHtmlFilename(true).Upper()));
    EXPECT_EQ(nullptr, project->GetDocumentForHtmlFile(wxT("none.htm")));
}

// The files of both MS HTML Help codes against goldens written from the
// formats' tables.
TEST_F(HelpOutput, MSHelpProjectFilesMatchTheGoldenFiles)
{
    ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_MSHTML, false, false, wxEmptyString));
    EXPECT_EQ(2, project->GetCurrentHelpFormat());
    EXPECT_EQ(Golden("guide_code3.hhp"), Read("guide.hhp"));
    EXPECT_EQ(Golden("guide_code3.hhc"), Read("guide.hhc"));
    EXPECT_EQ(Golden("guide.hhk"), Read("guide.hhk"));
    EXPECT_EQ(Golden("guide_alias.h"), Read("guide_alias.h"));
    EXPECT_EQ(Golden("guide_ids.h"), Read("guide_ids.h"));
    EXPECT_FALSE(wxFileExists(dir.File(wxT("guide.htb"))));
    EXPECT_FALSE(wxFileExists(dir.File(wxT("guide.chm"))));
}

TEST_F(HelpOutput, BookProjectFilesMatchTheGoldenFiles)
{
    ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString));
    EXPECT_EQ(2, project->GetCurrentHelpFormat());
    EXPECT_EQ(Golden("guide_code2.hhp"), Read("guide.hhp"));
    EXPECT_EQ(Golden("guide_code2.hhc"), Read("guide.hhc"));
    EXPECT_EQ(Golden("guide.hhk"), Read("guide.hhk"));
    EXPECT_EQ(Golden("guide_alias.h"), Read("guide_alias.h"));
    EXPECT_EQ(Golden("guide_ids.h"), Read("guide_ids.h"));
    EXPECT_TRUE(wxFileExists(dir.File(wxT("guide.htb"))));
    // The book's own index, in its charset and undeclared, as its reader wants it.
    EXPECT_EQ(Golden("guide_book.hhk"), ZipEntryBytes(dir.File(wxT("guide.htb")), wxT("guide.hhk")));
    EXPECT_EQ(Golden("guide_code2.hhp"), ZipEntryBytes(dir.File(wxT("guide.htb")), wxT("guide.hhp")));
}

TEST_F(HelpOutput, ProjectWithoutPagesWritesEmptyListsAndNoIndexField)
{
    heProject* empty = NewProject(wxT("empty.qsx"));
    ASSERT_NE(empty, nullptr);
    ASSERT_TRUE(GenerateHHP(*empty, heFORMAT_WXHTML));
    ASSERT_TRUE(GenerateHHC(*empty, heFORMAT_WXHTML, wxArrayString(), wxArrayInt()));
    const std::string hhp = Read("empty.hhp");
    EXPECT_NE(std::string::npos, hhp.find("\nDefault topic=\n")) << hhp;
    EXPECT_NE(std::string::npos, hhp.find("Help=,\"empty.hhc\",,\"\",,,,,,0x2420,")) << hhp;
    EXPECT_EQ(std::string::npos, hhp.find("Index file=")) << hhp;
    EXPECT_NE(std::string::npos, hhp.find("[FILES]\n\n[ALIAS]")) << hhp;
    EXPECT_NE(std::string::npos, Read("empty.hhc").find("<UL>\n</UL>\n")) << Read("empty.hhc");
}

TEST_F(HelpOutput, DefaultTopicIsTheContentsPage)
{
    struct Case
    {
        const char* what;
        bool defaultWelcome, defaultGrand, linkWelcome;
        heTextEditorDocument** expected;
    } cases[] = {
        // Two default pages: the later one in depth-first order.
        {"two defaults", true, true, true, &grand},
        // No default page: the first page whose icon is linked to it.
        {"first linked", false, false, true, &welcome},
        {"skips unlinked", false, false, false, &child},
    };
    for (const Case& c : cases)
    {
        welcome->SetDefaultPage(c.defaultWelcome);
        grand->SetDefaultPage(c.defaultGrand);
        welcome->SetIconLinkedToPage(c.linkWelcome);
        ASSERT_TRUE(GenerateHHP(*project, heFORMAT_MSHTML));
        const std::string expected = "\nDefault topic=" + Rel(*c.expected) + "\n";
        EXPECT_NE(std::string::npos, Read("guide.hhp").find(expected)) << c.what;
    }
    // No contents page at all: the first page listed.
    for (heTextEditorDocument* page : {welcome, chapter, child, hidden, grand})
    {
        page->SetDefaultPage(false);
        page->SetIconLinkedToPage(false);
    }
    ASSERT_TRUE(GenerateHHP(*project, heFORMAT_MSHTML));
    EXPECT_NE(std::string::npos, Read("guide.hhp").find("\nDefault topic=" + Rel(welcome) + "\n"));
}

TEST_F(HelpOutput, LanguageLineForAnUnknownCodeEndsAfterTheBlank)
{
    project->SetCHMContentsLannguage(0x7777);
    ASSERT_TRUE(GenerateHHP(*project, heFORMAT_MSHTML));
    EXPECT_NE(std::string::npos, Read("guide.hhp").find("\nLanguage=0x7777 \nDefault Font=")) << Read("guide.hhp");
    project->SetCHMContentsLannguage(1033);
    ASSERT_TRUE(GenerateHHP(*project, heFORMAT_MSHTML));
    EXPECT_NE(std::string::npos, Read("guide.hhp").find("\nLanguage=0x409 English (United States)\n"));
}

TEST_F(HelpOutput, ProjectFileEncodingFollowsTheCode)
{
    project->SetTitle(wxT("Caf\u00e9 \u0416"));
    // The book's project file is in the pages' encoding, the system one included.
    project->SetHTMLEncoding(wxT("utf-8"));
    ASSERT_TRUE(GenerateHHP(*project, heFORMAT_WXHTML));
    EXPECT_NE(std::string::npos, Read("guide.hhp").find("\nTitle=Caf\xc3\xa9 \xd0\x96\n"));
    project->SetHTMLEncoding(wxT("<System>"));
    ASSERT_TRUE(GenerateHHP(*project, heFORMAT_WXHTML));
    EXPECT_NE(std::string::npos, Read("guide.hhp").find("\nTitle=Caf\xc3\xa9 \xd0\x96\n"));
    // The MS compiler reads its file in the code page of the language
    // (windows-1252 for English), which cannot hold the Cyrillic letter: it
    // is written as "?", and the writer is told which text it was.
    heReport report;
    {
        heReportScope scope(report);
        ASSERT_TRUE(GenerateHHP(*project, heFORMAT_MSHTML));
    }
    EXPECT_NE(std::string::npos, Read("guide.hhp").find("\nTitle=Caf\xe9 ?\n"));
    ASSERT_EQ(1u, report.GetItems().size());
    EXPECT_EQ(project->GetFilename(), report.GetItems()[0].page);
    EXPECT_NE(wxNOT_FOUND, report.GetItems()[0].text.Find(wxT("Title=Caf\u00e9 \u0416")));
    project->SetTitle(wxT("Caf\u00e9"));
    ASSERT_TRUE(GenerateHHP(*project, heFORMAT_MSHTML));
    EXPECT_NE(std::string::npos, Read("guide.hhp").find("\nTitle=Caf\xe9\n"));
}

TEST_F(HelpOutput, GeneratingTheBookTwiceRemakesNothingAndKeepsTheIndex)
{
    ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString));
    const std::string index = Read("guide.hhk");
    const std::vector<std::string> entries = ZipEntries(dir.File(wxT("guide.htb")));
    ASSERT_FALSE(entries.empty());

    // Outputs newer than their sources and the macro header stay as they are.
    const wxDateTime base = wxDateTime::Now() - wxTimeSpan::Hours(1);
    SetTime(project->GetMacroHeaderFilename(), base);
    std::map<heTextEditorDocument*, std::string> before;
    for (heTextEditorDocument* page : {welcome, chapter, child, hidden, grand})
    {
        SetTime(page->GetFullPath(), base);
        SetTime(page->GetOutputHtmlFilename(), base + wxTimeSpan::Minutes(1));
        before[page] = qsReadBytes(page->GetOutputHtmlFilename());
    }
    // A keyword index the user edited since is not replaced by page titles.
    project->GetKeywordIndex().Clear();
    heKeywordDef* def = new heKeywordDef(wxT("compost"));
    def->AddURL(wxT("Welcome"), welcome->GetRelativeOutputHtmlFilename(true));
    project->GetKeywordIndex().AddKeyword(def);
    ASSERT_TRUE(project->SaveKeywordIndex());
    const std::string edited = Read("guide.hhk");
    ASSERT_NE(index, edited);

    ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString));
    EXPECT_EQ(edited, Read("guide.hhk"));
    for (heTextEditorDocument* page : {welcome, chapter, child, hidden, grand})
    {
        wxDateTime modified;
        ASSERT_TRUE(wxFileName(page->GetOutputHtmlFilename()).GetTimes(nullptr, &modified, nullptr));
        EXPECT_EQ(base + wxTimeSpan::Minutes(1), modified) << page->GetName();
        EXPECT_EQ(before[page], qsReadBytes(page->GetOutputHtmlFilename()));
    }
    EXPECT_EQ(entries, ZipEntries(dir.File(wxT("guide.htb"))));
}

TEST_F(HelpOutput, SingleFileCodesLeaveThePagesInMultiFileForm)
{
    project->m_pageHeader = wxT("#ifdef _FORMAT_SINGLE_FILE\nSINGLE\n#endif\n")
                            wxT("#ifdef _FORMAT_MULTI_FILE\nMULTI\n#endif\n");
    project->m_pageFooter = wxEmptyString;
    for (int code : {1, 4})
    {
        EXPECT_TRUE(project->GenerateHelpFile(code, true, false, wxEmptyString)) << code;
        EXPECT_EQ(2, project->GetCurrentHelpFormat());
        for (heTextEditorDocument* page : {welcome, chapter, child, hidden, grand})
        {
            const std::string out = qsReadBytes(page->GetOutputHtmlFilename());
            EXPECT_NE(std::string::npos, out.find("MULTI")) << code << out;
            EXPECT_EQ(std::string::npos, out.find("SINGLE")) << code << out;
        }
    }
    EXPECT_EQ(dir.File(wxT("guide_peghelp.htm")), project->GetTargetFilename());
    // No book and no MS HTML Help files for these codes.
    EXPECT_FALSE(wxFileExists(dir.File(wxT("guide.hhp"))));
    EXPECT_FALSE(wxFileExists(dir.File(wxT("guide.htb"))));
}

TEST_F(HelpOutput, UnknownCodesWriteNothing)
{
    const auto before = Snapshot(dir.Path());
    for (int code : {0, 5, -1})
    {
        EXPECT_FALSE(project->GenerateHelpFile(code, true, true, dir.File(wxT("t.htb")))) << code;
        EXPECT_EQ(2, project->GetCurrentHelpFormat());
    }
    EXPECT_EQ(before, Snapshot(dir.Path()));
}

TEST_F(HelpOutput, BookEntriesArePagesImagesOnceAndTheHelpFiles)
{
    ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString));
    // pic.png is referred to three times, Pic.png is another file, the empty
    // and missing SRC add nothing, and sub/missing.png does not exist.
    const std::vector<std::string> expected = {
        Rel(welcome), "pic.png", Rel(chapter), Rel(child), "Pic.png", Rel(hidden), Rel(grand),
        "guide.hhp",  "guide.hhc", "guide.hhk"};
    EXPECT_EQ(expected, ZipEntries(dir.File(wxT("guide.htb"))));

    wxArrayString listed;
    project->GetHTMLFiles(project->GetHelpRootNode(), listed, true);
    EXPECT_NE(wxNOT_FOUND, listed.Index(wxT("sub/missing.png")));
    EXPECT_EQ(1u, std::count(listed.begin(), listed.end(), wxString(wxT("pic.png"))));

    wxArrayString pagesOnly;
    project->GetHTMLFiles(project->GetHelpRootNode(), pagesOnly, false);
    EXPECT_EQ(5u, pagesOnly.GetCount());
}

TEST_F(HelpOutput, TemplateHoldsTheProjectFilesOnceEach)
{
    project->SaveIndex(project->GetFilename());
    const wxString target = dir.File(wxT("export/guide-template.htb"));
    ASSERT_TRUE(wxFileName::Mkdir(dir.File(wxT("export"))));
    ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, true, target));
    EXPECT_FALSE(wxFileExists(dir.File(wxT("guide.htb"))));
    const std::vector<std::string> entries = ZipEntries(target);
    for (const char* name : {"guide.qsx", "macros.db", "macros.h", "pic.png", "guide.hhp",
                             "guide.hhc", "guide.hhk"})
        EXPECT_EQ(1, std::count(entries.begin(), entries.end(), std::string(name))) << name;
    for (heTextEditorDocument* page : {welcome, chapter, child, hidden, grand})
    {
        EXPECT_TRUE(Contains(entries, Rel(page)));
        EXPECT_TRUE(Contains(entries, std::string(page->GetFilename().utf8_str())));
    }
    // Every document file of the project tree is in it, also the special ones.
    wxArrayString files;
    project->GetProjectFiles1(project->GetProjectRootNode(), files);
    for (const wxString& name : files)
        EXPECT_TRUE(Contains(entries, std::string(name.utf8_str()))) << name;
    std::set<std::string> unique(entries.begin(), entries.end());
    EXPECT_EQ(unique.size(), entries.size());

    // The first entries are still the book's, then the project's own files.
    wxArrayString list;
    project->GetProjectFiles(project->GetProjectRootNode(), list);
    ASSERT_GE(list.GetCount(), 3u);
    EXPECT_EQ(wxString(wxT("macros.db")), list[0]);
    EXPECT_EQ(wxString(wxT("macros.h")), list[1]);
    EXPECT_EQ(wxString(wxT("guide.qsx")), list[2]);
}

TEST_F(HelpOutput, GenerationLeavesTheWorkingFolderAsItWas)
{
    const wxString start = wxGetCwd();
    ASSERT_NE(start, dir.Path());
    EXPECT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString));
    EXPECT_EQ(start, wxGetCwd());
    EXPECT_TRUE(project->GenerateHelpFile(heFORMAT_MSHTML, false, false, wxEmptyString));
    EXPECT_EQ(start, wxGetCwd());
    // The book step failing (a folder where the book goes) changes nothing either.
    ASSERT_TRUE(wxRemoveFile(dir.File(wxT("guide.htb"))));
    ASSERT_TRUE(wxFileName::Mkdir(dir.File(wxT("guide.htb"))));
    EXPECT_FALSE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString));
    EXPECT_EQ(start, wxGetCwd());
}

// Each file the driver writes, replaced by a folder: the result is false.
TEST_F(HelpOutput, FilesThatCannotBeWrittenMakeGenerationFail)
{
    struct Case
    {
        const char* blocked;
        int code;
        bool laterWritten; // the files after it are still written
    } cases[] = {
        // Every file is made beside its place and moved there: a folder in
        // the way is a failed write, told in the log.
        {"guide_alias.h", 3, true},
        {"guide_ids.h", 2, true},
        {"guide.hhp", 3, false},
        {"guide.hhc", 2, false},
        {"guide.htb", 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.blocked);
        for (const char* name : {"guide_alias.h", "guide_ids.h", "guide.hhp", "guide.hhc", "guide.htb"})
            if (wxFileExists(dir.File(name)))
                wxRemoveFile(dir.File(name));
        const wxString blocked = dir.File(wxString::FromUTF8(c.blocked));
        ASSERT_TRUE(wxFileName::Mkdir(blocked));
        qsLogCapture log;
        EXPECT_FALSE(project->GenerateHelpFile(c.code, true, false, wxEmptyString));
        EXPECT_EQ(2, project->GetCurrentHelpFormat());
        if (std::string(c.blocked) != "guide.htb")
        {
            EXPECT_TRUE(log.Contains(wxT("Could not save ") + blocked)) << log.Text();
        }
        EXPECT_TRUE(wxFileName::DirExists(blocked)) << "a folder in the way stays a folder";
        if (c.laterWritten)
            EXPECT_TRUE(wxFileExists(dir.File(wxT("guide.hhc"))));
        else
            EXPECT_FALSE(wxFileExists(dir.File(c.code == heFORMAT_WXHTML ? wxT("guide.htb") : wxT("guide.hhc"))));
        ASSERT_TRUE(wxFileName::Rmdir(blocked));
    }
}

TEST_F(HelpOutput, HeadersAreInTheCodePageOfTheLanguageAndATopicItCannotHoldIsTold)
{
    // The MS compiler reads the alias header with the project file.
    const struct
    {
        int language;
        const char* alias; // grand's line in the alias header
        const char* ids;
        bool told;
    } cases[] = {
        {0x409, "?ar=doc-0007.htm\n", "#define ?ar 503\n", true},
        {0x419, "\xc6" "ar=doc-0007.htm\n", "#define \xc6" "ar 503\n", false},
        {0x804, "\xa7\xa8" "ar=doc-0007.htm\n", "#define \xa7\xa8" "ar 503\n", false},
    };
    grand->SetTopicName(wxT("\u0416ar"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.language);
        project->SetCHMContentsLannguage(c.language);
        heReport report;
        qsLogCapture log;
        {
            heReportScope scope(report);
            EXPECT_TRUE(project->GenerateHelpFile(heFORMAT_MSHTML, false, false, wxEmptyString));
        }
        EXPECT_TRUE(log.errors.empty()) << log.Text();
        const std::string alias = Read("guide_alias.h");
        EXPECT_EQ(0u, alias.find("Main_Topic_1_Intro_(ver_20)=doc-0003.htm\n"));
        EXPECT_NE(std::string::npos, alias.find(c.alias));
        EXPECT_NE(std::string::npos, Read("guide_ids.h").find(c.ids));
        bool named = false;
        for (const heReportItem& item : report.GetItems())
            named = named || (item.page == grand->GetFullPath() && item.text.Find(wxT("guide_alias.h")) != wxNOT_FOUND &&
                              item.text.Find(wxT("\u0416ar=doc-0007.htm")) != wxNOT_FOUND);
        EXPECT_EQ(c.told, named);
    }
}

TEST_F(HelpOutput, ImagesOutsideTheProjectNeverBecomeEntries)
{
    // The project lives one folder down, so "../" leads to a real file.
    heProject* inner = NewProject(wxT("inner/inner.qsx"));
    ASSERT_NE(inner, nullptr);
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("outside.png")), "secret"));
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("inner/in.png")), "in"));
    const wxString absolute = dir.File(wxT("outside.png"));
    heTextEditorDocument* page =
        AddPage(inner->GetHelpRootNode(), wxT("Page"),
                wxT("<img src=\"../outside.png\"><img src=\"") + absolute +
                    wxT("\"><img src=\"sub/../in.png\"><img src=\"in.png\">\n"));
    ASSERT_NE(page, nullptr);

    qsLogCapture log;
    EXPECT_FALSE(inner->GenerateHelpFile(heFORMAT_WXHTML, true, false, wxEmptyString));
    const std::vector<std::string> entries = ZipEntries(dir.File(wxT("inner/inner.htb")));
    EXPECT_TRUE(Contains(entries, "in.png"));
    
    EXPECT_TRUE(Contains(entries, "inner.hhp"));
    for (const std::string& entry : entries)
    {
        EXPECT_NE(0u, entry.find("..")) << entry;
        EXPECT_NE('/', entry[0]) << entry;
    }
    const auto said = [&](const wxString& path) {
        return std::find(log.errors.begin(), log.errors.end(),
                         wxT("Could not add ") + path + wxT(" to archive.")) != log.errors.end();
    };
    EXPECT_TRUE(said(dir.File(wxT("inner")) + wxT("/../outside.png")));
    EXPECT_TRUE(said(dir.File(wxT("inner")) + wxT("/") + absolute));
}

TEST_F(HelpOutput, ZipArchiveSkipsMissingSourcesAndReplacesTheOldArchive)
{
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("a.txt")), "alpha"));
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("out.zip")), "old archive bytes"));
    wxArrayString sources, names;
    sources.Add(dir.File(wxT("a.txt")));
    names.Add(wxT("first/a.txt"));
    sources.Add(dir.File(wxT("none.txt")));
    names.Add(wxT("none.txt"));
    sources.Add(dir.File(wxT("a.txt")));
    names.Add(wxT("caf\u00e9.txt"));
    ASSERT_TRUE(CreateZipArchive(dir.File(wxT("out.zip")), sources, names));
    const std::vector<std::string> expected = {"first/a.txt", "caf\xc3\xa9.txt"};
    EXPECT_EQ(expected, ZipEntries(dir.File(wxT("out.zip"))));
    EXPECT_FALSE(CreateZipArchive(dir.File(wxT("missing/out.zip")), sources, names));
}

TEST_F(HelpOutput, ShowingAFileThatIsNoBookUsesTheAssociatedProgram)
{
    qsRecordingLauncher launcher;
    // No program is known for the extension: the user is told.
    const size_t asked = prompter->Asked().size();
    EXPECT_FALSE(heProject::ShowHelpFile(dir.File(wxT("guide.qsnone")), false, false));
    ASSERT_EQ(asked + 1, prompter->Asked().size());
    EXPECT_EQ(wxString(wxT("Application Invocation")), prompter->Asked().back().caption);
    // A book with no viewer available headless: false, nothing started.
    EXPECT_FALSE(heProject::ShowHelpFile(dir.File(wxT("guide.htb")), true, true));
    EXPECT_TRUE(launcher.runs.empty());
}

namespace
{
// Counts the requests for the internal help viewer, which shows a book.
class ViewerCountingServices : public RecordingServices
{
public:
    wxHtmlHelpController* GetInternalHelpViewer() override
    {
        ++viewerRequests;
        return nullptr;
    }
    int viewerRequests = 0;
};
} // namespace

TEST_F(HelpOutput, OnlyABookThatWasMadeIsShownAndItsNameNeedsTheProjectFilesFlag)
{
    ViewerCountingServices counting;
    heSetAppServices(&counting);
    struct Restore
    {
        RecordingServices* services;
        ~Restore() { heSetAppServices(services); }
    } restore{&services};
    qsRecordingLauncher launcher;
    const wxString book = dir.File(wxT("guide.htb"));
    const wxString named = dir.File(wxT("other.htb"));

    // A name given without the flag is not used.
    ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxT("other.htb")));
    EXPECT_TRUE(wxFileExists(book));
    EXPECT_FALSE(wxFileExists(named));
    EXPECT_EQ(counting.viewerRequests, 0);
    ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, true, wxT("other.htb")));
    EXPECT_TRUE(wxFileExists(named)) << "a relative name lies in the project folder";

    // Made and asked to show: the viewer is asked for.
    project->GenerateHelpFile(heFORMAT_WXHTML, true, false, wxEmptyString);
    EXPECT_EQ(counting.viewerRequests + int(launcher.runs.size() + launcher.urls.size()), 1);

    // Not made (a folder where the book goes): nothing is shown.
    counting.viewerRequests = 0;
    launcher.runs.clear();
    launcher.urls.clear();
    ASSERT_TRUE(wxRemoveFile(book));
    ASSERT_TRUE(wxFileName::Mkdir(book));
    {
        qsLogCapture log;
        EXPECT_FALSE(project->GenerateHelpFile(heFORMAT_WXHTML, true, false, wxEmptyString));
    }
    EXPECT_EQ(counting.viewerRequests, 0);
    EXPECT_TRUE(launcher.runs.empty());
    EXPECT_TRUE(launcher.urls.empty());
    ASSERT_TRUE(wxFileName::Rmdir(book));

    // Nor when a page could not be made.
    wxRemoveFile(welcome->GetOutputHtmlFilename());
    ASSERT_TRUE(wxFileName::Mkdir(welcome->GetOutputHtmlFilename()));
    {
        qsLogCapture log;
        welcome->SetModified(true);
        EXPECT_FALSE(project->GenerateHelpFile(heFORMAT_WXHTML, true, false, wxEmptyString));
        EXPECT_TRUE(log.Contains(wxT("could not make ") + welcome->GetRelativeOutputHtmlFilename(true)));
    }
    EXPECT_FALSE(wxFileExists(book));
    EXPECT_EQ(counting.viewerRequests, 0);
}

// A folder that takes no new file: the project file cannot even be started,
// the user is told which, and the one already there stays.
TEST_F(HelpOutput, AFolderThatTakesNoNewFileKeepsTheProjectFileAndSaysSo)
{
    ASSERT_TRUE(GenerateHHP(*project, heFORMAT_MSHTML));
    const std::string before = Read("guide.hhp");
    project->SetTitle(wxT("Changed"));
    if (!qsMakeImmutable(dir.Path()))
        GTEST_SKIP() << "this file system has no immutable flag";
    const size_t asked = prompter->Asked().size();
    const bool made = GenerateHHP(*project, heFORMAT_MSHTML);
    qsMakeImmutable(dir.Path(), false);
    EXPECT_FALSE(made);
    ASSERT_EQ(asked + 1, prompter->Asked().size());
    EXPECT_EQ(wxT("Sorry, could not open ") + dir.File(wxT("guide.hhp")), prompter->Asked().back().message);
    EXPECT_EQ(wxString(wxT("File Export Problem")), prompter->Asked().back().caption);
    EXPECT_EQ(before, Read("guide.hhp"));
}

TEST_F(HelpOutput, TheBookNamesItsOwnFilesInAsciiAndTellsAStartPageItsViewerCannotOpen)
{
    // A start page whose name is beyond Latin-1: the book is made and the
    // writer is told why its viewer will not open that page.
    project->SetHTMLEncoding(wxT("utf-8"));
    welcome->SetFilename(wxT("\u5e2e\u52a9.htd"));
    welcome->SetModified(true);
    ASSERT_TRUE(welcome->Save());
    heReport report;
    {
        heReportScope scope(report);
        ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString));
    }
    bool told = false;
    for (const heReportItem& item : report.GetItems())
        told = told || item.text.Find(wxT("cannot open its start page \u5e2e\u52a9.htm")) != wxNOT_FOUND;
    EXPECT_TRUE(told);
    const std::vector<std::string> entries = ZipEntries(dir.File(wxT("guide.htb")));
    EXPECT_TRUE(Contains(entries, "\xe5\xb8\xae\xe5\x8a\xa9.htm"));
    EXPECT_TRUE(Contains(entries, "guide.hhk"));

    // Made last: a new project takes the fixture's place.
    const struct
    {
        const char* project;
        const char* entries;
    } names[] = {
        {"guide 2", "guide 2"},
        {"\xe2\x80\x9e" "Bier\xe2\x80\x9c Brauhaus-Gr\xc3\xb6\xc3\x9f" "en", "Bier Brauhaus-Grossen"},
        {"Caf\xc3\xa9 \xc3\x86sop \xc4\x8c" "e\xc5\xa1tina \xc5\x92uvre", "Cafe AEsop Cestina OEuvre"},
        {"\xe5\xb8\xae\xe5\x8a\xa9", "book"},
    };
    for (const auto& n : names)
    {
        heProject* book = NewProject(wxString::FromUTF8(n.project) + wxT(".qsx"));
        ASSERT_NE(nullptr, book);
        EXPECT_EQ(wxString::FromUTF8(n.entries), book->GetBookBaseName()) << n.project;
    }
}

TEST_F(HelpOutput, BookContentsHoldNamesInTheirCharsetByteForByte)
{
    // The charset of the contents (0 is UTF-8, 1 Latin-1; one it does not
    // know leaves the pages' encoding), the name of a page, its bytes.
    struct Case
    {
        int charset;
        const wchar_t* pages;
        const wchar_t* name;
        const char* bytes;
        const wchar_t* conversion;   // what the system converter is asked for
    };
    const Case cases[] = {
        {0, L"iso-8859-1", L"Gr\u00fc\u00dfe \u201eZitat\u201c \u4e2d\u6587",
         "Gr\xc3\xbc\xc3\x9f" "e \xe2\x80\x9eZitat\xe2\x80\x9c \xe4\xb8\xad\xe6\x96\x87", L"utf-8"},
        {0, L"utf-8", L"\u00c4rger \U0001F600", "\xc3\x84rger \xf0\x9f\x98\x80", L"utf-8"},
        {-77, L"UTF-8", L"Stra\u00dfe \u00bbeins\u00ab", "Stra\xc3\x9f" "e \xc2\xbb" "eins\xc2\xab", L"utf-8"},
        {1, L"utf-8", L"Gr\u00fc\u00dfe", "Gr\xfc\xdf" "e", L"iso-8859-1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(wxString::Format(wxT("%d %s"), c.charset, c.pages));
        project->SetCHMContentsEncoding(c.charset);
        project->SetHTMLEncoding(c.pages);
        chapter->SetName(c.name);
        ASSERT_TRUE(GenerateHHC(*project, heFORMAT_WXHTML, wxArrayString(), wxArrayInt()));
        const std::string hhc = Read("guide.hhc");
        EXPECT_NE(std::string::npos, hhc.find(std::string("<param name=\"Name\" value=\"") + c.bytes + "\">\n"))
            << hhc;
        // The whole file is what the system converter writes for its text.
        const wxCSConv conv(c.conversion);
        const wxString text(hhc.data(), conv, hhc.size());
        ASSERT_FALSE(text.empty());
        const wxCharBuffer again = text.mb_str(conv);
        EXPECT_EQ(hhc, std::string(again.data(), again.length()));
        // Made from the entries made while the pages were.
        std::string made;
        size_t entries = 0;
        ExpectContentsMadeAheadAsFromScratch(made, entries);
    }
}

// Contents made ahead are made a piece at a time: a tree whose contents
// take several pieces, with nested folders and German and Chinese names
// that cross the pieces' ends, gives the file made whole.
TEST_F(HelpOutput, ContentsMadeAheadInPiecesAreTheContentsMadeWhole)
{
    project->SetCHMContentsEncoding(0);
    pmDocument* part = chapter;
    for (int i = 0; i < 600; ++i)
    {
        if (i % 50 == 0)
            part = AddPage(i % 100 == 0 ? chapter : part, wxString::Format(wxT("Teil %d „Größe“ 部分"), i),
                           wxT("<P>Teil</P>\n"));
        ASSERT_NE(part, nullptr);
        ASSERT_NE(AddPage(part, wxString::Format(wxT("Seite %d – „Grüße“ 第%d页 ßüöä"), i, i), wxT("<P>x</P>\n")),
                  nullptr);
    }
    std::string whole;
    size_t entries = 0;
    ExpectContentsMadeAheadAsFromScratch(whole, entries);
    // Several pieces' worth.
    EXPECT_GT(entries, 100000u);
    EXPECT_NE(whole.find("Seite 599 \xe2\x80\x93 \xe2\x80\x9eGr\xc3\xbc\xc3\x9f" "e"), std::string::npos);
}

TEST_F(HelpOutput, ProjectFileHashFollowsItsBytesNotItsTimes)
{
    const wxString path = project->GetFilename();
    // Larger than the pieces it is read in, so that a change past the first
    // piece counts too.
    std::string bytes(700 * 1024, 'a');
    for (size_t i = 0; i < bytes.size(); i += 97)
        bytes[i] = char('a' + i % 26);
    ASSERT_TRUE(qsWriteBytes(path, bytes));
    size_t first = 0;
    ASSERT_TRUE(heProjectFileHash(*project, first));
    struct Change
    {
        const char* what;
        size_t at;          // the byte changed (npos: none, the file only written again)
        bool sameHash;
    };
    const Change changes[] = {
        {"written again unchanged", std::string::npos, true},
        {"first byte", 0, false},
        {"a byte in the second piece", 300 * 1024, false},
        {"the last byte", bytes.size() - 1, false},
    };
    for (const Change& c : changes)
    {
        SCOPED_TRACE(c.what);
        std::string changed = bytes;
        if (c.at != std::string::npos)
            changed[c.at] = changed[c.at] == 'Z' ? 'Y' : 'Z';
        ASSERT_TRUE(qsWriteBytes(path, changed));
        // A new time, so that the stamp alone never decides.
        const wxDateTime when = wxDateTime::Now() + wxTimeSpan::Seconds(long(c.at % 1000) + 5);
        SetTime(path, when);
        size_t hash = 0;
        ASSERT_TRUE(heProjectFileHash(*project, hash));
        EXPECT_EQ(c.sameHash, hash == first);
    }
    // One byte more: the hash differs from the same bytes without it.
    ASSERT_TRUE(qsWriteBytes(path, bytes + "a"));
    size_t longer = 0;
    ASSERT_TRUE(heProjectFileHash(*project, longer));
    EXPECT_NE(first, longer);
    // A folder in the file's place has no hash.
    ASSERT_TRUE(wxRemoveFile(path));
    ASSERT_TRUE(wxMkdir(path));
    size_t none = 0;
    EXPECT_FALSE(heProjectFileHash(*project, none));
    ASSERT_TRUE(wxRmdir(path));
}
