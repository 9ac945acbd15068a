// The project index readers against hostile files: nesting depth, loops,
// long values, entity declarations, and the XML reader's streaming details
// (values after child elements, other encodings, pieces of text).

#include "indexbytes.h"
#include "indexfixture.h"

#include "framework/pmproject_index.h"
#include "framework/pmxmlconfig.h"

#include <wx/log.h>
#include <wx/mstream.h>

#include <functional>
#include <string>

namespace
{
using namespace indexbytes;

// The older configuration form: every document in a group of its own, all
// side by side, chained by their "parent" entries.
std::string LegacyChain(int depth)
{
    std::string text = "<?xml version=\"1.0\" ?>\n\n<path name=\"Header\">\n<value name=\"AppName\" "
                       "type=\"string\">Q</value>\n</path>\n<path name=\"projtree\">\n"
                       "<path name=\"r\"><value name=\"type\" type=\"string\">root-document</value>"
                       "<value name=\"parent\" type=\"Integer\">0</value><value name=\"id\" "
                       "type=\"Integer\">2</value></path>\n";
    for (int n = 1; n <= depth; n++)
        text += "<path name=\"g" + std::to_string(n) +
                "\"><value name=\"type\" type=\"string\">folder-document</value><value name=\"title\" "
                "type=\"string\">f" +
                std::to_string(n) + "</value><value name=\"parent\" type=\"Integer\">" +
                std::to_string(n == 1 ? 2 : n + 1) + "</value><value name=\"id\" type=\"Integer\">" +
                std::to_string(n + 2) + "</value></path>\n";
    return text + "</path>\n";
}

// The older configuration form with one page, titled title, and an extra
// entry in its header.
std::string LegacyPage(const std::string& title, const std::string& extra = "")
{
    return "<?xml version=\"1.0\" ?>\n\n<path name=\"Header\">\n<value name=\"AppName\" "
           "type=\"string\">Q</value>" + extra + "\n</path>\n<path name=\"projtree\">\n"
           "<path name=\"r\"><value name=\"type\" type=\"string\">root-document</value>"
           "<value name=\"parent\" type=\"Integer\">0</value><value name=\"id\" type=\"Integer\">2</value></path>\n"
           "<path name=\"p\"><value name=\"type\" type=\"string\">text-document</value><value name=\"title\" "
           "type=\"string\">" + title + "</value><value name=\"parent\" type=\"Integer\">2</value>"
           "<value name=\"id\" type=\"Integer\">3</value></path>\n</path>\n";
}

std::string Repeat(const std::string& piece, size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (size_t i = 0; i < times; i++)
        text += piece;
    return text;
}

int Depth(pmDocument* root)
{
    int depth = 0;
    for (pmDocument* doc = root; doc->GetChildren().GetCount(); depth++)
        doc = static_cast<pmDocument*>(doc->GetChildren().GetFirst()->GetData());
    return depth;
}
} // namespace

class IndexLimitsTest : public IndexFixture
{
protected:
    // Opens the bytes as a project file; the message shown, or empty.
    pmProject* OpenBytes(const std::string& bytes, wxString& message)
    {
        const wxString path = dir.File(wxT("hostile.qsx"));
        EXPECT_TRUE(qsWriteBytes(path, bytes));
        const size_t before = prompter->Asked().size();
        pmProject* project = manager->Open(path, false);
        message = prompter->Asked().size() > before ? prompter->Asked()[before].message
                                                     : wxString();
        return project;
    }
};

TEST_F(IndexLimitsTest, NestingUpToTheLimitOpensAndDeeperIsRefusedWithItsMessage)
{
    const wxString tooDeep = wxT("An error occurred loading the project file. Its documents are "
                                 "nested more than 1000 levels deep.");
    const struct
    {
        const char* form;
        std::function<std::string(int)> make;
    } forms[] = {
        {"binary", [](int depth) { return BinaryChain(depth, "text-folder-document", false); }},
        {"binary, children first",
         [](int depth) { return BinaryChain(depth, "text-folder-document", true); }},
        {"XML", [](int depth) { return XmlChain(depth, "text-folder-document"); }},
        {"configuration", LegacyChain},
    };
    for (const auto& form : forms)
    {
        wxString message;
        pmProject* project = OpenBytes(form.make(pmMaxIndexDepth), message);
        ASSERT_TRUE(project) << form.form << ": " << message;
        EXPECT_EQ(Depth(project->GetProjectRootNode()), pmMaxIndexDepth) << form.form;
        project->SetModified(false);
        ASSERT_TRUE(project->Close());

        EXPECT_EQ(OpenBytes(form.make(pmMaxIndexDepth + 1), message), nullptr) << form.form;
        EXPECT_EQ(message, tooDeep) << form.form;
        EXPECT_EQ(manager->GetProjects().GetCount(), 0u) << form.form;
    }
    // A chain a hundred times deeper is refused as plainly (the linking and
    // the depth check are linear; the benchmark times them).
    wxString message;
    EXPECT_EQ(OpenBytes(BinaryChain(100000, "text-folder-document", true), message), nullptr);
    EXPECT_EQ(message, tooDeep);
}

TEST_F(IndexLimitsTest, LoopsAreBrokenAtTheRecordReadLast)
{
    auto note = [](const std::string& title, long parent, long id) {
        return StrRec("title", title) + StrRec("type", "text-document") +
               StrRec("filename", title + ".txt") + LongRec("parent", parent) +
               LongRec("id", id) + End();
    };
    // a -> c -> b -> a is a loop, d hangs below b, e is its own parent.
    wxString message;
    pmProject* project = OpenBytes(Str("guide-utf8") + LongRec("doc_count", 7) + End() +
                                       Roots() + note("a", 5, 3) + note("b", 3, 4) +
                                       note("c", 4, 5) + note("d", 4, 6) + note("e", 7, 7),
                                   message);
    ASSERT_TRUE(project) << message;
    pmDocument* root = project->GetProjectRootNode();
    EXPECT_EQ(DocFixture::Titles(root), wxT("c,e"));
    pmDocument* c = DocFixture::Child(root, 0);
    EXPECT_EQ(DocFixture::Titles(c), wxT("a"));
    EXPECT_EQ(DocFixture::Titles(DocFixture::Child(c, 0)), wxT("b"));
    EXPECT_EQ(DocFixture::Titles(DocFixture::Child(DocFixture::Child(c, 0), 0)), wxT("d"));
}

TEST_F(IndexLimitsTest, XmlValuesAndDeclarationsBeyondWhatAnIndexHoldsAreRefused)
{
    const std::string big(16 * 1024 * 1024 + 1, 'x');
    const std::string fine(4 * 1024 * 1024, 'y');
    const struct
    {
        const char* label;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"a value over 16 MB",
         XmlHead() + "<string name=\"filename\">" + big + "</string>" + XmlTail(),
         "An error occurred loading the project file. It holds a value longer than 16 MB."},
        {"a value over 16 MB in pieces",
         XmlHead() + "<string name=\"filename\">" + big.substr(0, 9000000) + "<![CDATA[" +
             big.substr(9000000) + "]]></string>" + XmlTail(),
         "An error occurred loading the project file. It holds a value longer than 16 MB."},
        {"an element's attribute over 16 MB",
         XmlHead() + "<string name=\"" + big + "\">\"x\"</string>" + XmlTail(),
         "An error occurred loading the project file. It holds a value longer than 16 MB."},
        {"an attribute far over 16 MB, stopped before its end",
         XmlHead() + "<document><string name=\"title\" other=\"" + big + big + "\">\"x\"</string></document>" +
             XmlTail(),
         "An error occurred loading the project file. It holds a value longer than 16 MB."},
        {"a document element's attribute over 16 MB, single-quoted",
         XmlHead() + "<document note='" + big + "'></document>" + XmlTail(),
         "An error occurred loading the project file. It holds a value longer than 16 MB."},
        {"the root element's attribute over 16 MB",
         "<?xml version=\"1.0\"?>\n<corvantic-project version=\"" + big + "\"></corvantic-project>\n",
         "An error occurred loading the project file. It holds a value longer than 16 MB."},
        {"an attribute over 16 MB of an element the reader skips",
         XmlHead() + "<string name=\"title\"><b class=\"" + big + "\"/>\"t\"</string>" + XmlTail(),
         "An error occurred loading the project file. It holds a value longer than 16 MB."},
        {"an attribute over 16 MB once its references are read",
         XmlHead() + "<string name=\"title\" note=\"" + Repeat("&#65;", big.size()) + "\">\"t\"</string>" +
             XmlTail(),
         "An error occurred loading the project file. It holds a value longer than 16 MB."},
        {"an element name over 16 MB", XmlHead() + "<" + big + "/>" + XmlTail(),
         "An error occurred loading the project file. It holds a value longer than 16 MB."},
        {"an attribute name over 16 MB", XmlHead() + "<document " + big + "=\"x\"></document>" + XmlTail(),
         "An error occurred loading the project file. It holds a value longer than 16 MB."},
        {"a comment far over 16 MB", XmlHead() + "<!--" + big + big + "-->" + XmlTail(),
         "An error occurred loading the project file. It holds a value longer than 16 MB."},
        {"a configuration value over 16 MB", LegacyPage(big),
         "An error occurred loading the project file. It holds a value longer than 16 MB."},
        {"a configuration entry's name over 16 MB, stopped before its end",
         LegacyPage("t", "<value name=\"" + big + big + "\" type=\"string\">x</value>"),
         "An error occurred loading the project file. It holds a value longer than 16 MB."},
        {"a binary value over 16 MB",
         Str("guide-utf8") + LongRec("doc_count", 2) + StrRec("title", big) + End() + Roots(),
         "An error occurred loading the project file. It holds a value longer than 16 MB."},
        {"an entity declaration",
         "<?xml version=\"1.0\"?><!--<corvantic-project-->\n<!DOCTYPE corvantic-project [<!ENTITY a \"aaaa\">]>\n"
         "<corvantic-project><header><string name=\"title\">&a;</string></header></corvantic-project>",
         "An error occurred loading the project file. It declares entities."},
        {"a damaged file", XmlHead() + "<document>", "An error occurred loading the project file."},
    };
    for (const auto& c : cases)
    {
        wxString message;
        EXPECT_EQ(OpenBytes(c.bytes, message), nullptr) << c.label;
        EXPECT_EQ(message, wxString::FromUTF8(c.message)) << c.label;
        EXPECT_EQ(manager->GetProjects().GetCount(), 0u) << c.label;
    }
    // Long values below the limit are read whole.
    wxString message;
    pmProject* project = OpenBytes(
        XmlHead() + "<document><string name=\"type\">\"text-document\"</string><string "
                    "name=\"title\">\"" + fine + "\"</string></document>" + XmlTail(),
        message);
    ASSERT_TRUE(project) << message;
    ASSERT_TRUE(DocFixture::Child(project->GetProjectRootNode(), 0));
    EXPECT_EQ(DocFixture::Child(project->GetProjectRootNode(), 0)->GetName(), wxString(fine));
    project->SetModified(false);
    ASSERT_TRUE(project->Close());
    // So are values, names and attributes of the longest length, several of
    // them in one element, and attributes longer only as written.
    const std::string longest(16 * 1024 * 1024, 'z');
    const std::string half(8 * 1024 * 1024, 'h');
    const struct
    {
        const char* label;
        std::string bytes;
        std::string title;   // of the document read
    } accepted[] = {
        {"an attribute", XmlHead() + "<document><string name=\"type\" note=\"" + longest +
                             "\">\"text-document\"</string><string name=\"title\">\"t\"</string></document>" +
                             XmlTail(), "t"},
        {"the name of a value", XmlHead() + "<document><string name=\"type\">\"text-document\"</string><string "
                                            "name=\"" + longest + "\">\"x\"</string><string name=\"title\">\"t\"</string>"
                                            "</document>" + XmlTail(), "t"},
        {"three attributes of one element",
         XmlHead() + "<document a=\"" + half + "\" b='" + half + "' c=\"" + half +
             "\"><string name=\"type\">\"text-document\"</string><string name=\"title\">\"t\"</string></document>" +
             XmlTail(), "t"},
        {"an attribute of references",
         XmlHead() + "<document note=\"" + Repeat("&amp;", 4 * 1024 * 1024) + Repeat("\r\n", 4 * 1024 * 1024) +
             "\"><string name=\"type\">\"text-document\"</string><string name=\"title\">\"t\"</string></document>" +
             XmlTail(), "t"},
        {"a value", XmlHead() + "<document><string name=\"type\">\"text-document\"</string><string "
                                "name=\"title\">\"" + longest + "\"</string></document>" + XmlTail(), longest},
        {"a configuration value", LegacyPage(longest), longest},
        {"a binary value", Str("guide-utf8") + LongRec("doc_count", 3) + End() + Roots() + StrRec("title", longest) +
                               StrRec("type", "text-document") + LongRec("parent", 2) + LongRec("id", 3) + End(), longest},
    };
    for (const auto& a : accepted)
    {
        project = OpenBytes(a.bytes, message);
        ASSERT_TRUE(project) << a.label << ": " << message;
        pmDocument* doc = DocFixture::Child(project->GetProjectRootNode(), 0);
        ASSERT_TRUE(doc) << a.label;
        EXPECT_TRUE(doc->GetName() == wxString(a.title)) << a.label;
        project->SetModified(false);
        ASSERT_TRUE(project->Close());
    }
}

TEST_F(IndexLimitsTest, XmlMarkupCutAtAnyReadBoundaryReadsTheSame)
{
    // The reader reads 64 KB at a time and hands the parser only whole tags,
    // comments and instructions: "<", ">", quotes and "-" inside them, and
    // sections of character data, may fall on any side of a boundary.
    const std::string items =
        "<document kind=\"a>b\" other='c\"d'><string name=\"type\">\"text-document\"</string>"
        "<?note a>b?c?><!-- c > - d -> e - --><string name=\"title\"><![CDATA[\"t]]]]><![CDATA[>\"]]>"
        "&#65;&amp;</string></document>";
    for (size_t shift = 0; shift < items.size() + 8; shift++)
    {
        const std::string head = XmlHead();
        const size_t pad = 64 * 1024 - head.size() - 7 - items.size() + shift;
        wxString message;
        pmProject* project = OpenBytes(head + "<!--" + std::string(pad, 'p') + "-->" + items + XmlTail(), message);
        ASSERT_TRUE(project) << shift << ": " << message;
        pmDocument* doc = DocFixture::Child(project->GetProjectRootNode(), 0);
        ASSERT_TRUE(doc) << shift;
        EXPECT_EQ(doc->GetName(), wxT("t]]>A&")) << shift;
        project->SetModified(false);
        ASSERT_TRUE(project->Close());
    }
}

TEST_F(IndexLimitsTest, XmlReaderKeepsTheRulesOfTheWholeTreeWhileStreaming)
{
    // Values after a child element still belong to their document; text and
    // CDATA pieces are trimmed one by one; a comment splits a piece; the
    // data root's element without a type leaves its title alone; a second
    // element in a section and unknown types are ignored; the ISO-8859-15
    // euro sign is byte A4.
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n<corvantic-project>\n"
        "<header><string name=\"title\">\"Caf\xe9 \xa4\"</string>"
        "<string name=\"author\">\"A\"<!-- x -->\"B\"</string>"
        "<colour name=\"author\">red</colour></header>\n"
        "<data><document><string name=\"title\">\"no type\"</string></document></data>\n"
        "<documents><document><string name=\"type\">\"root-document\"</string>\n"
        "  <document><string name=\"type\">\"text-folder-document\"</string>\n"
        "    <document><string name=\"type\">\"text-document\"</string>"
        "<string name=\"title\">\"inner\"</string></document>\n"
        "    <string name=\"title\">\"late title\"</string>\n"
        "  </document>\n"
        "  <document><string name=\"type\">\"text-document\"</string>"
        "<string name=\"title\"><![CDATA[\"a<b\"]]>\"c\"\n</string></document>\n"
        "  <document><string name=\"title\">\"typeless\"</string>"
        "<document><string name=\"type\">\"text-document\"</string></document></document>\n"
        "</document><document><string name=\"type\">\"root-document\"</string>"
        "<string name=\"title\">\"second\"</string></document></documents>\n"
        "</corvantic-project>\n";
    wxString message;
    pmProject* project = OpenBytes(text, message);
    ASSERT_TRUE(project) << message;
    EXPECT_EQ(project->GetTitle(), wxString::FromUTF8("Caf\xc3\xa9 \xe2\x82\xac"));
    EXPECT_EQ(project->GetAuthor(), wxT("AB"));
    EXPECT_EQ(project->GetDataRootNode()->GetName(), wxEmptyString);
    pmDocument* root = project->GetProjectRootNode();
    EXPECT_EQ(DocFixture::Titles(root), wxT("late title,a<bc"));
    EXPECT_EQ(DocFixture::Titles(DocFixture::Child(root, 0)), wxT("inner"));
}

TEST_F(IndexLimitsTest, XmlValueTextIsTrimmedPieceByPiece)
{
    // What is between a value element's tags, and the value read from it:
    // each text or CDATA piece loses one final line feed, then one leading
    // and one trailing double quote.
    const struct
    {
        const char* label;
        const char* xml;
        const char* value;   // UTF-8
    } cases[] = {
        {"quoted", "\"a b\"", "a b"},
        {"a lone quote", "\"", ""},
        {"two quotes", "\"\"", ""},
        {"three quotes", "\"\"\"", "\""},
        {"unquoted", "plain", "plain"},
        {"quote at one end only", "\"left", "left"},
        {"a final line feed goes before the quote", "\"x\"\n", "x"},
        {"only one line feed goes", "\"x\"\n\n", "x\"\n"},
        {"a line feed inside stays", "\"a\nb\"", "a\nb"},
        {"quotes as references are quotes", "&quot;q&quot;", "q"},
        {"a carriage return reference stays", "\"a&#13;\"", "a\r"},
        {"escaped markup", "\"&lt;b&gt; &amp;\"", "<b> &"},
        {"accents beside the quotes", "\"\xc3\xa9t\xc3\xa9\"", "\xc3\xa9t\xc3\xa9"},
        {"a character beyond the basic plane", "\"\xf0\x9f\x98\x80\"", "\xf0\x9f\x98\x80"},
        {"blank text is no piece", "  \n ", ""},
        {"blank text beside a piece", " <![CDATA[\"c\"]]> ", "c"},
        {"blank CDATA is a piece", "<![CDATA[ ]]>", " "},
        {"an empty CDATA is an empty piece", "\"a\"<![CDATA[]]>\"b\"", "ab"},
        {"a comment splits the text", "\"a<!-- -->b\"", "ab"},
        {"an element inside is left out", "\"a<i>x</i>b\"", "ab"},
        {"empty", "", ""},
    };
    for (const auto& c : cases)
    {
        wxString message;
        pmProject* project = OpenBytes(
            XmlHead() + "<document><string name=\"type\">\"text-document\"</string><string "
                        "name=\"title\">" + c.xml + "</string></document>" + XmlTail(),
            message);
        ASSERT_TRUE(project) << c.label << ": " << message;
        pmDocument* doc = DocFixture::Child(project->GetProjectRootNode(), 0);
        ASSERT_TRUE(doc) << c.label;
        EXPECT_EQ(doc->GetName(), wxString::FromUTF8(c.value)) << c.label;
        project->SetModified(false);
        ASSERT_TRUE(project->Close()) << c.label;
    }
}

TEST_F(IndexLimitsTest, EveryCutOfAnXmlIndexLeavesTheProjectEmpty)
{
    pmProject* project = MakeSample(wxT("cut.qsx"));
    ASSERT_TRUE(project);
    project->SetFileFormat(2);
    ASSERT_TRUE(project->SaveIndex(project->GetFilename()));
    const std::string whole = qsReadBytes(project->GetFilename());
    ASSERT_TRUE(project->Close());
    for (size_t cut = 0; cut + 1 < whole.size(); cut += 7)
    {
        pmProject* fresh = manager->CreateProject();
        wxMemoryInputStream mem(whole.data(), cut);
        EXPECT_FALSE(fresh->OpenIndexXML(mem)) << "cut at " << cut;
        EXPECT_EQ(fresh->GetProjectRootNode()->GetChildren().GetCount(), 0u) << "cut at " << cut;
        fresh->SetModified(false);
        ASSERT_TRUE(fresh->Close());
    }
}

TEST_F(IndexLimitsTest, ConfigurationNestedPastTheParserIsRefusedAndNeverWrittenBack)
{
    std::string text = "<?xml version=\"1.0\" ?>\n\n<path name=\"Header\">\n<value name=\"AppName\" "
                       "type=\"string\">Q</value>\n</path>\n<path name=\"projtree\">\n";
    for (int n = 0; n < pmSimpleHtmlParser::sm_maxDepth; n++)
        text += "<path name=\"g\">";
    text += "<value name=\"type\" type=\"string\">folder-document</value>";
    for (int n = 0; n <= pmSimpleHtmlParser::sm_maxDepth; n++)
        text += "</path>";
    wxString message;
    EXPECT_EQ(OpenBytes(text, message), nullptr);
    EXPECT_EQ(message,
              wxT("An error occurred loading the project file. It nests more than 1000 levels deep."));
    const wxString path = dir.File(wxT("hostile.qsx"));
    EXPECT_EQ(qsReadBytes(path), text);

    // The store itself keeps what it read but never writes it over the file.
    {
        wxLogNull quiet;
        pmXMLConfig config(wxT("app"), wxT("vendor"), path, wxEmptyString);
        EXPECT_TRUE(config.IsIncomplete());
        EXPECT_EQ(config.Read(wxT("/Header/AppName"), wxEmptyString), wxT("Q"));
        EXPECT_TRUE(config.Write(wxT("/Header/Other"), wxT("x")));
        EXPECT_FALSE(config.Flush());
    }
    EXPECT_EQ(qsReadBytes(path), text);
}
