// The sample project shipped with the program opens through the project
// manager and gives every help output, with its macros expanded.

#include "help/heids.h"
#include "samplefixture.h"

#include "workspace/pmhtmldoc.h"
#include "utils/checkedcast.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/image.h>

namespace
{
// Walks the tree depth first and adds a page before its children, so pages ends up in the order of
// the tree. A node of another class adds nothing itself, but its children are still visited. The
// vector is appended to and not cleared, so a caller starts with an empty one.
void CollectPages(pmDocument* doc, std::vector<heTextEditorDocument*>& pages)
{
    if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc))
        pages.push_back(page);
    for (wxList::compatibility_iterator node = doc->GetChildren().GetFirst(); node;
         node = node->GetNext())
        CollectPages(static_cast<pmDocument*>(node->GetData()), pages);
}
// The macro header continues a body on the next line, so expansions come
// with line breaks around them; compare with whitespace runs made one blank.
std::string Squashed(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        // A blank is dropped when nothing has been written yet or when the last character written
        // is a blank. So "\n a \t\nb" becomes "a b", while a run at the end still leaves one
        // blank: "a\n\n" becomes "a ".
        bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\r';
        if (blank && (out.empty() || out.back() == ' '))
            continue;
        out += blank ? ' ' : c;
    }
    return out;
}
} // namespace

// Adds the list of help pages to the opened sample. The pointers are borrowed from the project's
// document tree, so they hold only while that project is open and none of its pages is deleted.
class SampleProject : public SampleFixture
{
protected:
    void SetUp() override
    {
        SampleFixture::SetUp();
        // An ASSERT returns only from the function it stands in, so a failure in the base SetUp
        // comes back here like a success. Without this check the lines below could go through a
        // project that was not opened.
        if (HasFatalFailure())
            return;
        ASSERT_NE(project->GetHelpRootNode(), nullptr);
        CollectPages(project->GetHelpRootNode(), pages);
    }

    // Gives the first page in tree order with exactly this title, or null. Callers that go through
    // the result assert it first.
    heTextEditorDocument* Page(const wxString& title)
    {
        for (heTextEditorDocument* page : pages)
            if (page->GetName() == title)
                return page;
        return nullptr;
    }

    std::vector<heTextEditorDocument*> pages;
};

// Pages, keywords and folders are checked against lower bounds here, the macros against an exact
// count. The exact number of pages is checked by the test of the resources.
TEST_F(SampleProject, OpensWithItsPagesMacrosKeywordsAndContentsPage)
{
    EXPECT_EQ(project->GetProjectName(), wxT("Taletracks Help"));
    EXPECT_GE(pages.size(), 10u);
    EXPECT_EQ(project->GetMacroDb().GetMacroCount(), 5u);
    EXPECT_NE(project->GetMacroDb().FindMacro(wxT("APPNAME")), nullptr);
    EXPECT_GE(project->GetKeywordIndex().GetKeywordCount(), 5u);
    ASSERT_NE(project->GetIndexDocument(), nullptr);
    EXPECT_EQ(project->GetIndexDocument()->GetName(), wxT("Welcome to Taletracks"));
    int folders = 0;
    for (heTextEditorDocument* page : pages)
    {
        EXPECT_TRUE(wxFileExists(page->GetFullPath())) << page->GetName();
        folders += page->IsFolder() ? 1 : 0;
    }
    EXPECT_GE(folders, 2);
    EXPECT_TRUE(wxFileExists(folder + wxT("/images/taletracks.png")));
}

TEST_F(SampleProject, ResourcesHoldANoteOfEveryKind)
{
    pmDocument* resources = project->GetResourceRootNode();
    ASSERT_NE(resources, nullptr);
    const struct
    {
        const char* title;
        wxClassInfo* kind;
        const char* content; // what the note's file holds
    } notes[] = {
        {"Notes for Writers", wxCLASSINFO(pmTextNoteDocument), "Speak to the reader"},
        {"Release Checklist", wxCLASSINFO(pmHTMLDocument), "<H3>Before a release</H3>"},
        {"Outline Window Sketch", wxCLASSINFO(pmImageNoteDocument), nullptr},
        {"Taletracks Web Site", wxCLASSINFO(pmURLDocument), "https://taletracks.example.org/"},
    };
    // This has to stop the test when it fails: the loop below uses the child's position as an
    // index into notes, and a fifth child would read past the end of the table.
    ASSERT_EQ(resources->GetChildren().GetCount(), WXSIZEOF(notes));
    size_t i = 0;
    for (wxList::compatibility_iterator node = resources->GetChildren().GetFirst(); node;
         node = node->GetNext(), i++)
    {
        pmDocument* doc = static_cast<pmDocument*>(node->GetData());
        SCOPED_TRACE(notes[i].title);
        EXPECT_EQ(doc->GetName(), wxString::FromUTF8(notes[i].title));
        // Compares the class information itself, so a document of a class derived from the
        // expected one does not pass.
        EXPECT_EQ(doc->GetClassInfo(), notes[i].kind);
        ASSERT_TRUE(wxFileExists(doc->GetFullPath()));
        // The picture has no text to search and carries null here; it is loaded as an image after
        // the loop.
        if (notes[i].content)
        {
            ASSERT_TRUE(doc->Load());
            EXPECT_NE(doc->SearchContent(wxString::FromUTF8(notes[i].content).Lower(), 0, 1), -1);
        }
    }
    // The picture is a picture, with the preview the program shows in lists.
    auto* picture = pmCheckedCast<pmImageNoteDocument>(
        static_cast<pmDocument*>(resources->GetChildren().Item(2)->GetData()));
    ASSERT_NE(picture, nullptr);
    // The image handlers are one list for the whole process, and wxImage owns a handler once it is
    // added. The look-up keeps a second PNG handler from being added.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image;
    ASSERT_TRUE(image.LoadFile(picture->GetFullPath(), wxBITMAP_TYPE_PNG));
    EXPECT_GT(image.GetWidth(), 32);
    EXPECT_TRUE(wxFileExists(picture->GetPreviewFilename()));
    // Notes are not pages: the help contents stay the pages alone.
    EXPECT_EQ(pages.size(), 12u);
}

TEST_F(SampleProject, PageOutputsHoldTheExpandedMacros)
{
    ASSERT_TRUE(project->UpdateHTML(true));
    for (heTextEditorDocument* page : pages)
    {
        std::string out = qsReadBytes(page->GetOutputHtmlFilename());
        ASSERT_FALSE(out.empty()) << page->GetName();
        // The macros with arguments are searched with their opening parenthesis, so that a call
        // left unexpanded is found while the bare word in running text is not. "_HELP_" covers the
        // whole family of definitions that begin with it.
        for (const char* name : {"APPNAME", "APPVERSION", "TIP(", "MENU(", "KEY(", "_HREF(", "_HELP_"})
            EXPECT_EQ(out.find(name), std::string::npos) << name << " in " << page->GetName() << "\n" << out;
    }
    // Fatal, because the three results of Page are used without a check below.
    ASSERT_TRUE(Page(wxT("Welcome to Taletracks")) && Page(wxT("Your First Story")) &&
                Page(wxT("Installing Taletracks")));
    std::string welcome = Squashed(qsReadBytes(Page(wxT("Welcome to Taletracks"))->GetOutputHtmlFilename()));
    EXPECT_NE(welcome.find("<B>Taletracks</B> 2.1 helps you"), std::string::npos) << welcome;
    EXPECT_NE(welcome.find("<IMG SRC=\"images/taletracks.png\""), std::string::npos) << welcome;
    std::string first = Squashed(qsReadBytes(Page(wxT("Your First Story"))->GetOutputHtmlFilename()));
    EXPECT_NE(first.find("<B>File &gt; New Story</B>"), std::string::npos) << first;
    EXPECT_NE(first.find("<KBD>Ctrl+S</KBD>"), std::string::npos) << first;
    EXPECT_NE(first.find("<a href=\"writing-chapters.htm\">chapters and scenes</a>"), std::string::npos)
        << first;
    std::string installing = Squashed(qsReadBytes(Page(wxT("Installing Taletracks"))->GetOutputHtmlFilename()));
    EXPECT_NE(installing.find("<P CLASS=\"tip\"><I>Tip:</I> You can keep"), std::string::npos) << installing;
}

TEST_F(SampleProject, GivesEveryHelpOutput)
{
    // Pairs a format code with the main file that format leaves in the project's folder. The
    // outputs have different names, so the four runs can share the folder and be inspected after
    // the loop.
    struct Case
    {
        int code;
        const wxChar* file;
    } cases[] = {
        {1, wxT("taletracks_monolithic.html")},
        {2, wxT("taletracks.htb")},
        {3, wxT("taletracks.hhp")},
        {4, wxT("taletracks_peghelp.htm")},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(project->GenerateHelpFile(c.code, false, false, wxEmptyString)) << c.code;
        EXPECT_GT(wxFileName::GetSize(folder + wxT("/") + c.file), 0u) << c.code;
    }
    std::string single = Squashed(qsReadBytes(folder + wxT("/taletracks_monolithic.html")));
    EXPECT_NE(single.find("<B>Taletracks</B> 2.1 helps you"), std::string::npos) << single;
    // In the single file a link to another page becomes a jump inside the document:
    // "writing-chapters.htm" turns into "#writing-chapters". The next check makes sure that the
    // jump has a target.
    EXPECT_NE(single.find("<a href=\"#writing-chapters\">chapters and scenes</a>"), std::string::npos) << single;
    EXPECT_NE(single.find("<A NAME=\"writing-chapters\">"), std::string::npos) << single;
    std::string err;
    EXPECT_EQ(qsRunProgram({"xmllint", "--html", "--noout",
                            std::string((folder + wxT("/taletracks_monolithic.html")).utf8_str())},
                           nullptr, &err),
              0)
        << err;
    std::string list;
    // The .htb book is a zip archive, so its listing shows whether the pages, the picture and the
    // contents and index files were packed.
    ASSERT_EQ(qsRunProgram({"unzip", "-l", std::string((folder + wxT("/taletracks.htb")).utf8_str())}, &list), 0);
    for (const char* entry : {"welcome.htm", "writing-chapters.htm", "images/taletracks.png", "taletracks.hhc",
                              "taletracks.hhk"})
        EXPECT_NE(list.find(entry), std::string::npos) << entry << "\n" << list;
}

TEST_F(SampleProject, WithoutTheHeaderItsPagesAreStillWholeDocumentsThatCompile)
{
    std::string found;
    // The shell's "command -v" ends with a status other than 0 when the program is not on the
    // path, and the test is then skipped instead of failing.
    if (qsRunProgram({"sh", "-c", "command -v chmcmd"}, &found) != 0)
        GTEST_SKIP() << "chmcmd is not installed (Debian fp-utils)";
    project->m_usePageHeaderFooter = false;
    ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_MSHTML, false, false, wxEmptyString));
    for (heTextEditorDocument* page : pages)
    {
        const std::string out = qsReadBytes(page->GetOutputHtmlFilename());
        // Searching backwards from position 0 can match only at the very start, so this says that
        // the output begins with the document's head.
        EXPECT_EQ(out.rfind("<html>\n<head>\n", 0), 0u) << out;
        EXPECT_NE(out.find("<title>" + std::string(page->GetName().utf8_str()) + "</title>"), std::string::npos)
            << out;
        EXPECT_NE(out.find("charset=" + std::string(project->GetEffectiveHTMLEncoding().utf8_str())),
                  std::string::npos)
            << out;
    }
    std::string out, err;
    // The folder is handed over as an argument and read as "$1", so blanks or quotes in its path
    // cannot change the script; the "sh" before it fills $0. A cd that fails gives a status other
    // than 0 and chmcmd is not started.
    ASSERT_EQ(qsRunProgram({"sh", "-c", "cd \"$1\" && exec chmcmd taletracks.hhp", "sh",
                            std::string(folder.utf8_str())},
                           &out, &err),
              0)
        << out << err;
    EXPECT_EQ(out.find("Error"), std::string::npos) << out;
    EXPECT_GT(wxFileName::GetSize(folder + wxT("/taletracks.chm")), 10000u);
}
