// The project index in its binary, XML and configuration forms: bytes,
// round trips, damaged files and the save protocol around them.

#include "indexbytes.h"
#include "indexfixture.h"

#include "framework/pmproject_index.h"
#include "support/logcapture.h"
#include "framework/pmxmlconfig.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <random>

namespace
{
// Little-endian pieces of the binary form, for files made by hand.
using namespace indexbytes;

bool XmlLintAccepts(const wxString& path)
{
    std::string err;
    int rc = qsRunProgram({"xmllint", "--noout", std::string(path.utf8_str())}, nullptr, &err);
    if (rc != 0)
        ADD_FAILURE() << err;
    return rc == 0;
}

bool Contains(const std::string& haystack, const std::string& needle)
{
    return haystack.find(needle) != std::string::npos;
}
} // namespace

class ProjectIndexTest : public IndexFixture
{
};

TEST_F(ProjectIndexTest, EmptyProjectWritesTheGoldenBytes)
{
    pmProject* project = NewProject(wxT("empty.qsx"));
    ASSERT_TRUE(project);
    project->SetFileFormat(1);
    FixDates(project);
    ASSERT_TRUE(project->SaveIndex(project->GetFilename()));
    std::string bytes = qsReadBytes(project->GetFilename());
    if (getenv("QS_WRITE_GOLDEN"))
        qsWriteBytes(qsTestData(wxT("index/empty.qsx")), bytes);
    EXPECT_EQ(bytes, qsReadBytes(qsTestData(wxT("index/empty.qsx"))));
    // Magic first, then the project list with doc_count 2, then the data
    // root's record before the project root's.
    EXPECT_EQ(bytes.substr(0, 14), Str("guide-utf8"));
    EXPECT_TRUE(Contains(bytes, LongRec("doc_count", 2)));
    size_t data = bytes.find(StrRec("type", "data-document"));
    size_t root = bytes.find(StrRec("type", "root-document"));
    ASSERT_NE(data, std::string::npos);
    ASSERT_NE(root, std::string::npos);
    EXPECT_LT(data, root);
    EXPECT_EQ(bytes.substr(bytes.size() - End().size()), End());
}

TEST_F(ProjectIndexTest, BinaryRoundTripGivesIdenticalBytesAndTree)
{
    pmProject* project = MakeSample(wxT("book.qsx"));
    ASSERT_TRUE(project);
    const wxString outline = Outline(project->GetProjectRootNode());
    const wxString path = project->GetFilename();
    ASSERT_TRUE(project->SaveIndex(path));
    const std::string first = qsReadBytes(path);
    ASSERT_TRUE(project->Close());

    pmProject* again = manager->Open(path, false);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->IsModified());
    EXPECT_TRUE(again->IsProjectNamed());
    EXPECT_EQ(again->GetFileFormat(), 1);
    EXPECT_EQ(Outline(again->GetProjectRootNode()), outline);
    EXPECT_EQ(again->GetTitle(), wxString::FromUTF8("Guide \xc3\xa9t\xc3\xa9 \xe2\x82\xac"));
    ASSERT_TRUE(again->SaveIndex(path));
    EXPECT_EQ(qsReadBytes(path), first);
    EXPECT_EQ(qsReadBytes(path + wxT(".bak")), first);
    EXPECT_FALSE(wxFileExists(path + wxT(".tmp")));
}

TEST_F(ProjectIndexTest, BinaryToXmlToBinaryKeepsEveryDocumentAndAttribute)
{
    pmProject* project = MakeSample(wxT("book.qsx"));
    ASSERT_TRUE(project);
    const wxString path = project->GetFilename();
    ASSERT_TRUE(project->SaveIndex(path));
    const std::string binary = qsReadBytes(path);

    project->SetFileFormat(2);
    const wxString xmlPath = dir.File(wxT("book-xml.qsx"));
    ASSERT_TRUE(project->SaveIndex(xmlPath));
    EXPECT_TRUE(XmlLintAccepts(xmlPath));
    ASSERT_TRUE(project->Close());

    pmProject* fromXml = manager->Open(xmlPath, false);
    ASSERT_TRUE(fromXml);
    EXPECT_EQ(fromXml->GetFileFormat(), 2);
    fromXml->SetFileFormat(1);
    const wxString back = dir.File(wxT("book-back.qsx"));
    ASSERT_TRUE(fromXml->SaveIndex(back));
    EXPECT_EQ(qsReadBytes(back), binary);
}

TEST_F(ProjectIndexTest, XmlIndexLayoutEscapingAndOrder)
{
    pmProject* project = NewProject(wxT("x.qsx"));
    ASSERT_TRUE(project);
    project->SetFileFormat(2);
    // Quotes, markup, a carriage return and a control character XML 1.0
    // cannot hold.
    const wxString awkward = wxT("\"a & b\"\r\nline\x01<end>");
    project->SetTitle(awkward);
    project->SetDescription(wxEmptyString);
    AddNote(project->GetProjectRootNode(), wxT("note\n"), wxT("x"));
    FixDates(project);
    const wxString path = project->GetFilename();
    ASSERT_TRUE(project->SaveIndex(path));
    EXPECT_TRUE(XmlLintAccepts(path));
    const std::string text = qsReadBytes(path);
    EXPECT_EQ(text.substr(0, 39), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    EXPECT_TRUE(Contains(text, "<string name=\"title\">\"&quot;a &amp; b&quot;&#13;\nline&lt;end&gt;\"</string>"));
    EXPECT_TRUE(Contains(text, "<string name=\"description\">\"\"</string>"));
    EXPECT_FALSE(Contains(text, "doc_count"));
    EXPECT_FALSE(Contains(text, "name=\"parent\""));
    EXPECT_FALSE(Contains(text, "name=\"id\""));
    EXPECT_LT(text.find("\"author\""), text.find("\"description\""));
    EXPECT_LT(text.find("\"html_path\""), text.find("\"name_counter\""));
    EXPECT_LT(text.find("\"name_counter\""), text.find("\"title\""));
    EXPECT_TRUE(Contains(text, "</data>\n\n  <documents>"));
    const std::string tail = "\n  </documents>\n\n</corvantic-project>\n";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    ASSERT_TRUE(project->Close());

    pmProject* again = manager->Open(path, false);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetTitle(), wxT("\"a & b\"\r\nline<end>"));
    EXPECT_EQ(again->GetDescription(), wxEmptyString);
    ASSERT_TRUE(DocFixture::Child(again->GetProjectRootNode(), 0));
    EXPECT_EQ(DocFixture::Child(again->GetProjectRootNode(), 0)->GetName(), wxT("note\n"));
}

TEST_F(ProjectIndexTest, XmlIndexReadsAlikeInTheWrittenFormOrOutsideIt)
{
    // The file's own form is read without the general parser: what both make
    // of a file, read from the file and from a stream (always the general
    // parser), must be the same project, the same failure and reason.
    pmProject* sample = MakeSample(wxT("form.qsx"));
    ASSERT_TRUE(sample);
    sample->SetFileFormat(2);
    ASSERT_TRUE(sample->SaveIndex(sample->GetFilename()));
    const std::string whole = qsReadBytes(sample->GetFilename());
    ASSERT_TRUE(sample->Close());
    auto replacedIn = [&](std::string text, const std::string& from, const std::string& to, bool all = false) {
        size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        while (at != std::string::npos)
        {
            text.replace(at, from.size(), to);
            at = all ? text.find(from, at + to.size()) : std::string::npos;
        }
        return text;
    };
    auto replaced = [&](const std::string& from, const std::string& to, bool all = false) {
        return replacedIn(whole, from, to, all);
    };
    const std::string eAcute = "\xc3\xa9";
    const std::string climbing = replaced("\"text-document\"</string>",
                                          "\"text-document\"</string><string name=\"filename\">"
                                          "\"../au\xc3\x9f" "en.txt\"</string>");
    // Documents one in another deeper than a file may nest them.
    std::string tooDeep = "\"text-document\"</string>";
    for (int i = 0; i <= pmMaxIndexDepth; i++)
        tooDeep += "<document><string name=\"type\">\"text-document\"</string>";
    for (int i = 0; i <= pmMaxIndexDepth; i++)
        tooDeep += "</document>";
    const struct
    {
        const char* label;
        std::string bytes;
        bool inForm;
        bool opens;
        const char* says = "";   // part of what is logged
    } cases[] = {
        {"as written", whole, true, true},
        {"single quotes, an empty element",
         replaced("<string name=\"author\">", "<long name='unknown'/><string name='author'>"), true, true},
        {"a tab and a line feed by reference", replaced("\"A. Writer\"", "\"A.&#9;Wri&#10;ter&apos;\""), true,
         true},
        // What the documents say of their values is said the same way.
        {"a file name that climbs out of the folder", climbing, true, true, "../au\xc3\x9f" "en.txt"},
        // What reading a file outside the form says or finds wrong is said
        // once, by the general parser's reading alone.
        {"a file name that climbs out of the folder, and a tab in an attribute value",
         replacedIn(climbing, "name=\"author\"", "name=\"aut\thor\""), false, true, "../au\xc3\x9f" "en.txt"},
        {"a control character, then documents nested too deep",
         replacedIn(replaced("A. Writer", "A.\x01Writer"), "\"text-document\"</string>", tooDeep), false,
         false},
        {"a comment", replaced("<header>", "<header><!-- \xe2\x80\x9e" "Kommentar\xe2\x80\x9c -->"), false, true},
        {"CRLF line ends", replaced("\n", "\r\n", true), false, true},
        {"a character reference by number", replaced(eAcute, "&#233;"), false, true},
        {"a CDATA section", replaced("\"A. Writer\"", "<![CDATA[\"A. <Writer>\"]]>"), false, true},
        {"a byte order mark", "\xef\xbb\xbf" + whole, false, true},
        {"the encoding in lower case", replaced("encoding=\"UTF-8\"", "encoding=\"utf-8\""), false, true},
        {"Latin-1 declared", replaced("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\""), false, true},
        {"a tab in an attribute value", replaced("name=\"author\"", "name=\"aut\thor\""), false, true},
        {"a namespaced element name", replaced("<header>", "<q:header xmlns:q=\"urn:q\"></q:header><header>"),
         false, true},
        {"an end tag that does not match", replaced("</header>", "</heading>"), false, false},
        {"a byte that is no UTF-8", replaced(eAcute, "\xe9"), false, false},
        {"an overlong UTF-8 sequence", replaced(eAcute, "\xc0\xa9"), false, false},
        {"a control character", replaced("A. Writer", "A.\x01Writer"), false, false},
        {"]]> in text", replaced("A. Writer", "A. ]]> Writer"), false, false},
        {"an unknown entity", replaced("A. Writer", "A. &eacute; Writer"), false, false},
        {"an attribute twice", replaced("name=\"author\"", "name=\"author\" name=\"x\""), false, false},
        {"a second root", whole + "<corvantic-project/>", false, false},
        {"cut short", whole.substr(0, whole.size() / 2), false, false},
    };
    struct Reading
    {
        bool opened;
        wxString problem;
        wxString said;
        std::string saved;
        size_t children;
    };
    const wxString file = dir.File(wxString::FromUTF8("F\xc3\xa4lle \xe2\x80\x9e" "form\xe2\x80\x9c.qsx"));
    const wxString again = dir.File(wxT("again.qsx"));
    auto read = [&](const std::string& bytes, bool fromFile) {
        pmProject* fresh = manager->CreateProject();
        Reading reading;
        qsLogCapture log;
        if (fromFile)
            reading.opened = fresh->OpenIndexXML(file);
        else
        {
            wxMemoryInputStream memory(bytes.data(), bytes.size());
            reading.opened = fresh->OpenIndexXML(memory);
        }
        reading.problem = fresh->GetIndexProblem();
        reading.said = log.Text();
        reading.children = fresh->GetProjectRootNode()->GetChildren().GetCount();
        if (reading.opened)
        {
            FixDates(fresh);
            EXPECT_TRUE(fresh->SaveIndexXML(again));
            reading.saved = qsReadBytes(again);
        }
        fresh->SetModified(false);
        EXPECT_TRUE(fresh->Close());
        return reading;
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(pmIsIndexXMLInWrittenForm(c.bytes.data(), c.bytes.size()), c.inForm) << c.label;
        ASSERT_TRUE(qsWriteBytes(file, c.bytes)) << c.label;
        const Reading fast = read(c.bytes, true);
        const Reading general = read(c.bytes, false);
        EXPECT_EQ(fast.opened, c.opens) << c.label;
        EXPECT_EQ(general.opened, c.opens) << c.label;
        EXPECT_EQ(fast.problem, general.problem) << c.label;
        EXPECT_EQ(fast.said, general.said) << c.label;
        EXPECT_TRUE(fast.said.Contains(wxString::FromUTF8(c.says))) << c.label << ": " << fast.said;
        EXPECT_EQ(fast.children, general.children) << c.label;
        EXPECT_EQ(fast.saved, general.saved) << c.label;
        EXPECT_EQ(fast.children, c.opens ? 2u : 0u) << c.label;
    }
}

TEST_F(ProjectIndexTest, XmlTextTheEncodingCannotHoldFailsTheSave)
{
    pmProject* project = NewProject(wxT("latin.qsx"));
    ASSERT_TRUE(project);
    project->SetFileFormat(2);
    project->SetXmlEncoding(wxT("ISO-8859-1"));
    project->SetTitle(wxString::FromUTF8("caf\xc3\xa9"));
    const wxString path = project->GetFilename();
    ASSERT_TRUE(project->SaveIndex(path));
    EXPECT_TRUE(XmlLintAccepts(path));
    EXPECT_TRUE(Contains(qsReadBytes(path), "caf\xe9"));

    project->SetTitle(wxString::FromUTF8("\xe2\x82\xac uro"));
    project->SetModified(true);
    wxLogNull quiet;
    prompter->Answer(wxCANCEL);   // the save-failure question
    EXPECT_FALSE(project->SaveIndex(path));
    EXPECT_TRUE(project->IsModified());
    EXPECT_TRUE(Contains(qsReadBytes(path), "caf\xe9"));
}

TEST_F(ProjectIndexTest, OldLatin1GuideFileOpensAndSavesAsUtf8)
{
    const std::string latin1Title = "Caf\xe9 \xfc" "ber";
    std::string bytes = Str("guide");
    bytes += StrRec("title", latin1Title) + LongRec("name_counter", 7) + LongRec("doc_count", 3) + End();
    bytes += StrRec("title", "Data") + StrRec("type", "data-document") + LongRec("parent", 0) +
             LongRec("id", 11) + End();
    bytes += StrRec("title", "Root") + StrRec("type", "root-document") + LongRec("parent", 0) +
             LongRec("id", 12) + End();
    bytes += StrRec("title", "Fa\xe7" "ade") + StrRec("type", "text-document") +
             StrRec("filename", "n0001.txt") + LongRec("parent", 12) + LongRec("id", 13) + End();
    const wxString path = dir.File(wxT("old.qsx"));
    ASSERT_TRUE(qsWriteBytes(path, bytes));

    pmProject* project = manager->Open(path, false);
    ASSERT_TRUE(project);
    EXPECT_EQ(project->GetTitle(), wxString::FromUTF8("Caf\xc3\xa9 \xc3\xbc" "ber"));
    EXPECT_EQ(project->GetNameCounter(), 7);
    EXPECT_EQ(project->GetProjectRootNode()->GetName(), wxT("Root"));
    EXPECT_EQ(project->GetDataRootNode()->GetName(), wxT("Data"));
    pmDocument* note = DocFixture::Child(project->GetProjectRootNode(), 0);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->GetName(), wxString::FromUTF8("Fa\xc3\xa7" "ade"));
    ASSERT_TRUE(project->SaveIndex(path));
    const std::string saved = qsReadBytes(path);
    EXPECT_EQ(saved.substr(0, 14), Str("guide-utf8"));
    EXPECT_TRUE(Contains(saved, StrRec("title", "Fa\xc3\xa7" "ade")));
}

TEST_F(ProjectIndexTest, LegacyConfigurationIndexOpensAndSavesAsXml)
{
    const wxString path = dir.File(wxT("legacy.qsx"));
    {
        pmXMLConfig config(wxT("Quillstack"), wxT("Quillstack"), path, wxEmptyString);
        config.Write(wxT("/Header/AppName"), wxT("Quillstack"));
        config.Write(wxT("/projtree/title"), wxT("Old project"));
        config.Write(wxT("/projtree/name_counter"), 4L);
        config.Write(wxT("/projtree/g1/title"), wxT("Data"));
        config.Write(wxT("/projtree/g1/type"), wxT("data-document"));
        config.Write(wxT("/projtree/g1/parent"), 0L);
        config.Write(wxT("/projtree/g1/id"), 1L);
        config.Write(wxT("/projtree/g2/title"), wxT("Root"));
        config.Write(wxT("/projtree/g2/type"), wxT("root-document"));
        config.Write(wxT("/projtree/g2/parent"), 0L);
        config.Write(wxT("/projtree/g2/id"), 2L);
        config.Write(wxT("/projtree/g2/g3/title"), wxT("Old folder"));
        config.Write(wxT("/projtree/g2/g3/type"), wxT("folder-document"));
        config.Write(wxT("/projtree/g2/g3/parent"), 2L);
        config.Write(wxT("/projtree/g2/g3/id"), 3L);
        config.Write(wxT("/projtree/g2/g3/g4/title"), wxT("$HOME note"));
        config.Write(wxT("/projtree/g2/g3/g4/type"), wxT("text-document"));
        config.Write(wxT("/projtree/g2/g3/g4/parent"), 3L);
        config.Write(wxT("/projtree/g2/g3/g4/id"), 4L);
        config.Flush();
    }
    int subKind = -1;
    pmProject* probe = manager->CreateProject();
    EXPECT_EQ(probe->GetFileType(path, &subKind), 2);
    EXPECT_EQ(subKind, 1);
    delete probe;

    pmProject* project = manager->Open(path, false);
    ASSERT_TRUE(project);
    EXPECT_EQ(project->GetTitle(), wxT("Old project"));
    pmDocument* folder = DocFixture::Child(project->GetProjectRootNode(), 0);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->GetTypeName(), wxT("text-folder-document"));
    ASSERT_TRUE(DocFixture::Child(folder, 0));
    EXPECT_EQ(DocFixture::Child(folder, 0)->GetName(), wxT("$HOME note"));

    project->SetModified(true);
    ASSERT_TRUE(project->Save());
    EXPECT_TRUE(XmlLintAccepts(path));
    EXPECT_TRUE(Contains(qsReadBytes(path), "<corvantic-project"));
}

TEST_F(ProjectIndexTest, FilesThatAreNoIndexAreRefusedWithTheirMessage)
{
    struct Case
    {
        const char* bytes;
        size_t size;
        const char* message;  // its first line
        bool namesTheFile;    // told before the file is read into a project
    } cases[] = {
        {"ab", 2, "Sorry, cannot open this project file.", true},
        {"\x04\x00\x00\x00junk", 8, "Sorry, this is not a valid project file.", true},
        {"<?xml version=\"1.0\"?><other/>", 29, "Sorry, this is not a valid project file.", true},
        {"<?xml version=\"1.0\"?><corvantic-project><header>", 48,
         "An error occurred loading the project file.", false},
    };
    for (const Case& c : cases)
    {
        const wxString path = dir.File(wxT("bad.qsx"));
        ASSERT_TRUE(qsWriteBytes(path, std::string(c.bytes, c.size)));
        size_t before = prompter->Asked().size();
        EXPECT_EQ(manager->Open(path, false), nullptr) << c.message;
        ASSERT_GT(prompter->Asked().size(), before);
        const wxString message = prompter->Asked()[before].message;
        EXPECT_EQ(message.BeforeFirst(wxT('\n')), wxString::FromUTF8(c.message));
        EXPECT_EQ(message.Contains(path), c.namesTheFile) << message;
        EXPECT_EQ(manager->GetProjects().GetCount(), 0u);
    }
}

TEST_F(ProjectIndexTest, EveryTruncationOfAnIndexIsRefusedWithoutHarm)
{
    pmProject* project = MakeSample(wxT("cut.qsx"));
    ASSERT_TRUE(project);
    ASSERT_TRUE(project->SaveIndex(project->GetFilename()));
    const std::string whole = qsReadBytes(project->GetFilename());
    ASSERT_TRUE(project->Close());
    // Every cut through the reader itself, and a spread of cuts through the
    // whole open protocol with its message.
    for (size_t cut = 0; cut < whole.size(); cut++)
    {
        pmProject* fresh = manager->CreateProject();
        wxMemoryInputStream mem(whole.data(), cut);
        pmDataInputStream in(mem, wxConvUTF8);
        EXPECT_FALSE(fresh->OpenIndex(mem, in)) << "cut at " << cut;
        EXPECT_EQ(fresh->GetProjectRootNode()->GetChildren().GetCount(), 0u);
        fresh->SetModified(false);
        ASSERT_TRUE(fresh->Close());
    }
    const wxString path = dir.File(wxT("piece.qsx"));
    for (size_t cut = 0; cut < whole.size(); cut += 97)
    {
        ASSERT_TRUE(qsWriteBytes(path, whole.substr(0, cut)));
        pmProject* opened = manager->Open(path, false);
        EXPECT_EQ(opened, nullptr) << "cut at " << cut;
        if (opened)
            opened->Close();
        ASSERT_EQ(manager->GetProjects().GetCount(), 0u);
    }
}

TEST_F(ProjectIndexTest, DamagedCountsAndLinksStopOrKeepRecords)
{
    auto roots = [] {
        return StrRec("title", "D") + StrRec("type", "data-document") + LongRec("parent", 0) +
               LongRec("id", 1) + End() + StrRec("title", "R") + StrRec("type", "root-document") +
               LongRec("parent", 0) + LongRec("id", 2) + End();
    };
    auto note = [](const char* title, long parent, long id) {
        return StrRec("title", title) + StrRec("type", "text-document") +
               StrRec("filename", std::string(title) + ".txt") + LongRec("parent", parent) +
               LongRec("id", id) + End();
    };
    const wxString path = dir.File(wxT("d.qsx"));
    // Counts that do not match the records, and a string length past the end.
    for (long count : {-1L, 5L, 0x7FFFFFFFL})
    {
        ASSERT_TRUE(qsWriteBytes(path, Str("guide-utf8") + LongRec("doc_count", count) + End() +
                                           roots() + note("a", 2, 3)));
        EXPECT_EQ(manager->Open(path, false), nullptr) << count;
    }
    ASSERT_TRUE(qsWriteBytes(path, Str("guide-utf8") + LongRec("doc_count", 3) + End() + roots() +
                                       Str("title") + U32(3) + U32(0xFFFFFF00u) + "x"));
    EXPECT_EQ(manager->Open(path, false), nullptr);
    EXPECT_EQ(manager->GetProjects().GetCount(), 0u);

    // A record whose parent is missing, records that point at each other,
    // and one whose type no template knows: the known documents stay, under
    // the project root.
    ASSERT_TRUE(qsWriteBytes(
        path, Str("guide-utf8") + LongRec("doc_count", 7) + End() + roots() + note("lost", 99, 3) +
                  note("x", 5, 4) + note("y", 4, 5) +
                  StrRec("title", "u") + StrRec("type", "no-such-type") + LongRec("parent", 2) +
                  LongRec("id", 6) + End() + note("child-of-unknown", 6, 7)));
    pmProject* project = manager->Open(path, false);
    ASSERT_TRUE(project);
    EXPECT_EQ(DocFixture::Titles(project->GetProjectRootNode()), wxT("lost,y,child-of-unknown"));
    EXPECT_EQ(DocFixture::Titles(DocFixture::Child(project->GetProjectRootNode(), 1)), wxT("x"));
    EXPECT_TRUE(project->FindDocumentForFilename(wxT("lost.txt")));
}

TEST_F(ProjectIndexTest, FailedIndexWriteIsNoSaveWhateverTheAnswer)
{
    pmProject* project = MakeSample(wxT("fail.qsx"));
    ASSERT_TRUE(project);
    const wxString path = project->GetFilename();
    ASSERT_TRUE(project->SaveIndex(path));
    const std::string before = qsReadBytes(path);
    const wxString queued = dir.File(wxT("queued.txt"));
    ASSERT_TRUE(qsWriteBytes(queued, "x"));
    project->AppendToDeleteList(queued);
    project->SetModified(true);
    manager->GetFileHistory().RemoveFileFromHistory(0);
    // A disk that takes no more bytes makes every write fail.
    qsFileSizeLimit full(8);
    for (int answer : {wxNO, wxCANCEL})
    {
        prompter->SetDefaultAnswer(wxNO);
        prompter->Answer(answer);   // the failure question
        EXPECT_FALSE(project->SaveIndex(path));
        EXPECT_EQ(prompter->Pending(), 0u);
        EXPECT_TRUE(project->IsModified());
        EXPECT_TRUE(wxFileExists(queued));
        EXPECT_EQ(project->GetDeleteList().GetCount(), 1u);
        EXPECT_EQ(manager->GetFileHistory().GetCount(), 0u);
        EXPECT_EQ(qsReadBytes(path), before);
    }
}

TEST_F(ProjectIndexTest, AnXmlIndexOfManyPiecesIsWrittenWholeOrIsNoSave)
{
    // The XML form goes to the disk in large pieces: a value larger than one
    // piece must arrive whole, and a disk that takes only part of it must
    // fail the save and keep the index before it.
    pmProject* project = NewProject(wxT("groß „Index“.qsx"));
    ASSERT_TRUE(project);
    project->SetFileFormat(2);
    const wxString path = project->GetFilename();
    ASSERT_TRUE(project->SaveIndex(path));
    const std::string small = qsReadBytes(path);
    wxString line = wxString::FromUTF8("Zeile mit „Anführungszeichen“, 中文 & <Markup>\n");
    wxString description;
    while (description.length() < 3 * 1024 * 1024 / 2)
        description += line;
    const struct
    {
        const char* what;
        long limit;   // 0: none
        bool saved;
    } cases[] = {
        {"the disk takes part of it", 1024 * 1024, false},
        {"the disk takes it all", 0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        project->SetDescription(description);
        project->SetModified(true);
        bool saved;
        {
            std::unique_ptr<qsFileSizeLimit> full(c.limit ? new qsFileSizeLimit(c.limit) : nullptr);
            wxLogNull quiet;
            if (!c.saved)
                prompter->Answer(wxCANCEL);   // the save-failure question
            saved = project->SaveIndex(path);
        }
        EXPECT_EQ(saved, c.saved);
        if (!c.saved)
        {
            EXPECT_EQ(prompter->Pending(), 0u);
            EXPECT_EQ(qsReadBytes(path), small);
            EXPECT_TRUE(project->IsModified());
            continue;
        }
        EXPECT_TRUE(XmlLintAccepts(path));
        ASSERT_TRUE(project->Close());
        pmProject* again = manager->Open(path, false);
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->GetDescription() == description);
    }
}

TEST_F(ProjectIndexTest, BackupsFollowTheSettingAndSaveNamesAProject)
{
    pmProject* project = MakeSample(wxT("b.qsx"));
    ASSERT_TRUE(project);
    const wxString path = project->GetFilename();
    ASSERT_TRUE(project->SaveIndex(path));
    ASSERT_TRUE(project->SaveIndex(path));
    EXPECT_TRUE(wxFileExists(path + wxT(".bak")));
    EXPECT_EQ(manager->GetFileHistory().GetHistoryFile(0), path);

    project->SetProjectNamed(false);
    EXPECT_FALSE(project->Save());   // no name chosen
    EXPECT_FALSE(project->IsProjectNamed());
    scripted->savePath = dir.File(wxT("named.qsx"));
    EXPECT_TRUE(project->Save());
    EXPECT_TRUE(project->IsProjectNamed());
    EXPECT_EQ(project->GetFilename(), scripted->savePath);
}

TEST_F(ProjectIndexTest, CloseVetoedAfterTheRootsLeavesNoRootlessProjectListed)
{
    class Veto : public pmModule
    {
    public:
        bool OnInit() override { return true; }
        bool OnInitUI() override { return true; }
        void OnExit() override {}
        bool OnProjectClosePost(pmProject*) override { return false; }
    };
    pmModule::RegisterModule(new Veto);
    pmProject* project = MakeSample(wxT("v.qsx"));
    ASSERT_TRUE(project);
    project->SetModified(false);
    EXPECT_FALSE(project->Close());
    EXPECT_FALSE(manager->ProjectExists(project));
    for (wxList::compatibility_iterator node = manager->GetProjects().GetFirst(); node;
         node = node->GetNext())
        EXPECT_TRUE(static_cast<pmProject*>(node->GetData())->GetProjectRootNode());
    delete project;
}

// A child saving over and over is killed at random moments; whatever moment
// it died at, the index on disk is one whole version.
TEST_F(ProjectIndexTest, KilledSaveLeavesTheOldOrTheNewIndexWhole)
{
    pmProject* project = MakeSample(wxT("crash.qsx"));
    ASSERT_TRUE(project);
    const wxString path = project->GetFilename();
    ASSERT_TRUE(project->SaveIndex(path));
    const std::string oldVersion = qsReadBytes(path);
    project->SetTitle(wxT("New version with a longer title than before"));
    ASSERT_TRUE(project->SaveIndex(path));
    const std::string newVersion = qsReadBytes(path);
    ASSERT_TRUE(qsWriteBytes(path, oldVersion));

    std::mt19937 random(1234);
    for (int round = 0; round < 40; round++)
    {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            for (;;)
                project->SaveIndex(path);
        }
        usleep(500 + random() % 20000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const std::string now = qsReadBytes(path);
        ASSERT_TRUE(now == oldVersion || now == newVersion) << "round " << round;
        const wxString copy = dir.File(wxT("copy.qsx"));
        ASSERT_TRUE(qsWriteBytes(copy, now));
        pmProject* opened = manager->Open(copy, false);
        ASSERT_TRUE(opened);
        opened->SetModified(false);
        opened->Close();
    }
}

TEST_F(ProjectIndexTest, CleanOffersOnlyFilesNothingOwns)
{
    pmProject* project = MakeSample(wxT("clean.qsx"));
    ASSERT_TRUE(project);
    ASSERT_TRUE(project->SaveIndex(project->GetFilename()));
    ASSERT_TRUE(project->SaveIndex(project->GetFilename()));
    pmDocument* note = DocFixture::Child(project->GetProjectRootNode(), 1);
    ASSERT_TRUE(note);
    for (const char* name : {"clean.qsx.tmp", "macros.db", "macros.h", "clean.hhk", "clean.htb",
                             "pic.prv.jpg", "orphan.txt", "PIC.PNG", "keep.htm"})
        ASSERT_TRUE(qsWriteBytes(dir.File(wxString::FromUTF8(name)), "x"));
    ASSERT_TRUE(qsWriteBytes(dir.File(note->GetFilename().Upper()), "x"));
    // A data-root document owns its file too.
    pmDocument* data = AddNote(project->GetDataRootNode(), wxT("data"), wxT("d"));
    ASSERT_TRUE(data);

    wxArrayString keep;
    keep.Add(wxT("htm"));
    prompter->Answer(wxNO).Answer(wxOK);
    scripted->pick.Clear();
    ASSERT_TRUE(project->Clean(keep, nullptr));
    wxArrayString offered = scripted->lastChoices;
    offered.Sort();
    EXPECT_EQ(wxJoin(offered, ' '), wxT("PIC.PNG orphan.txt"));
    EXPECT_EQ(scripted->lastChoiceMessage, wxT("Which files do you wish to recover?"));
    // The text file is recovered, the picture no template takes is not.
    pmDocument* recovered = project->FindDocumentForTitle(wxT("Recovered Files"), false);
    ASSERT_TRUE(recovered);
    EXPECT_EQ(DocFixture::Titles(recovered), wxT("Untitled"));
    EXPECT_EQ(prompter->Asked().back().message,
              wxT("See the folder 'Recovered Files' for the recovered files."));

    // Deleting: a file that cannot go is reported.
    ASSERT_TRUE(wxFileName::Mkdir(dir.File(wxT("stuck.dat"))));
    prompter->Answer(wxYES).Answer(wxOK);
    scripted->pick.Clear();
    scripted->pick.Add(0);
    ASSERT_TRUE(project->Clean(nullptr));
    EXPECT_FALSE(wxFileExists(dir.File(wxT("PIC.PNG"))));
}

TEST_F(ProjectIndexTest, RecoveryFindsTemplatesWhateverTheCaseOfTheExtension)
{
    pmProject* project = NewProject(wxT("r.qsx"));
    ASSERT_TRUE(project);
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("NOTE.TXT")), "x"));
    wxArrayString files;
    files.Add(wxT("NOTE.TXT"));
    files.Add(wxT("other.xyz"));
    ASSERT_TRUE(project->RecoverFiles(files));
    ASSERT_TRUE(project->RecoverFiles(files));
    pmDocument* folder = DocFixture::Child(project->GetProjectRootNode(), 0);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->GetName(), wxT("Recovered Files"));
    EXPECT_EQ(project->GetProjectRootNode()->GetChildren().GetCount(), 1u);
    EXPECT_EQ(DocFixture::Titles(folder), wxT("Untitled,Untitled"));
    EXPECT_EQ(DocFixture::Child(folder, 0)->GetFilename(), wxT("NOTE.TXT"));
    EXPECT_EQ(DocFixture::Child(folder, 0)->GetTypeName(), wxT("text-document"));
}

TEST_F(ProjectIndexTest, SettingsWithoutStoreUseDefaultsAndRecentLists)
{
    EXPECT_TRUE(manager->GetConfigValueBool(wxT("Search/SearchIgnoreCase"), true));
    EXPECT_FALSE(manager->GetConfigValueBool(wxT("Search/SearchIgnoreCase"), false));
    EXPECT_EQ(manager->GetConfigValueLong(wxT("X/Y"), 42), 42);
    EXPECT_FALSE(manager->SetConfigValue(wxT("X/Y"), true));
    EXPECT_FALSE(manager->SaveConfig());

    EXPECT_EQ(pmProjectManager::DefaultMainWindowRect(wxRect(0, 0, 1440, 900)),
              wxRect(144, 90, 1152, 720));
    EXPECT_EQ(pmProjectManager::DefaultMainWindowRect(wxRect(0, 0, 1024, 600)),
              wxRect(0, 0, 1024, 600));

    EXPECT_FALSE(manager->LoadLastProject());
    EXPECT_FALSE(manager->LoadProjects());
    manager->GetProjectFiles().Add(dir.File(wxT("gone.qsx")));
    EXPECT_TRUE(manager->LoadProjects());
    EXPECT_EQ(manager->GetProjects().GetCount(), 0u);

    pmProject* project = MakeSample(wxT("recent.qsx"));
    ASSERT_TRUE(project);
    ASSERT_TRUE(project->SaveIndex(project->GetFilename()));
    manager->SaveProjects();
    ASSERT_EQ(manager->GetProjectFiles().GetCount(), 1u);
    EXPECT_EQ(manager->GetProjectFiles()[0], project->GetFilename());
    project->SetModified(false);
    ASSERT_TRUE(project->Close());
    EXPECT_TRUE(manager->LoadLastProject());
    EXPECT_EQ(manager->GetProjects().GetCount(), 1u);
    manager->ClearFileHistory();
    EXPECT_EQ(manager->GetFileHistory().GetCount(), 0u);
}

TEST_F(ProjectIndexTest, SettingsComeFromAnAttachedStore)
{
    wxFileConfig* config = new wxFileConfig(wxT("q"), wxT("q"), dir.File(wxT("q.ini")),
                                            wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    manager->SetConfig(config, true);
    EXPECT_TRUE(manager->SetConfigValue(wxT("General/LeaveProjectBackups"), false));
    EXPECT_FALSE(manager->GetConfigValueBool(wxT("General/LeaveProjectBackups"), true));
    pmProject* project = MakeSample(wxT("nobak.qsx"));
    ASSERT_TRUE(project);
    ASSERT_TRUE(project->SaveIndex(project->GetFilename()));
    ASSERT_TRUE(project->SaveIndex(project->GetFilename()));
    EXPECT_FALSE(wxFileExists(project->GetFilename() + wxT(".bak")));

    manager->SetMainWindowRect(wxRect(10, 20, 300, 400));
    EXPECT_TRUE(manager->SaveConfig());
    manager->SetMainWindowRect(wxRect(-1, -1, -1, -1));
    EXPECT_TRUE(manager->LoadConfig());
    EXPECT_EQ(manager->GetMainWindowRect(), wxRect(10, 20, 300, 400));
    EXPECT_TRUE(manager->GetConfigValueBool(wxT("FindReplace/WrapFind"), false));
}
