// Page outputs: framing, page definitions and the up-to-date rule, run
// through the real preprocessor.

#include "help/heids.h"
#include "help/macrodb.h"
#include "generate/hegenrun.h"
#include "generate/hekept.h"
#include "generate/hepagewalk.h"
#include "helpfixture.h"

#include "support/logcapture.h"
#include "utils/fileutils.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace
{
// Joins the definitions to one string, in the order MakeDefines gives them, as "NAME=value;". The
// order lets a test compare several neighbours at once, and the closing semicolon tells an empty
// value, "_HELP_FILE=;", from a longer one.
wxString Defines(heTextEditorDocument* page)
{
    wxArrayString names, values;
    page->MakeDefines(names, values);
    wxString out;
    for (size_t i = 0; i < names.size(); ++i)
        out << names[i] << wxT("=") << values[i] << wxT(";");
    return out;
}

// A page output as help readers get it when the page brings no document of
// its own: in a whole document with the page's title and the charset.
std::string InDocument(const std::string& title, const std::string& body,
                       const std::string& charset = "iso-8859-1")
{
    // The body stands directly between the BODY tags' lines, so a body passed in has to bring its
    // own final line break.
    return "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + charset +
           "\">\n<title>" + title + "</title>\n</head>\n<body>\n" + body + "</body>\n</html>\n";
}

// Sets the access and modification times and leaves the creation time alone. The ASSERT ends this
// helper only, not the test that calls it.
void SetTime(const wxString& path, const wxDateTime& when)
{
    ASSERT_TRUE(wxFileName(path).SetTimes(&when, &when, nullptr)) << path;
}
} // namespace

// A project with four pages: contents, folder with child inside it, and hidden. Read depth first,
// that order gives the pages their previous and next neighbours, which the tests work out from it.
// The page header set here writes the definitions into the output, so a test can read from a
// finished page what it was given.
class PageOutput : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        project = NewProject();
        ASSERT_NE(project, nullptr);
        // A project kept in Latin-1, as every project once began.
        project->SetHTMLEncoding(wxT("iso-8859-1"));
        project->m_usePageHeaderFooter = true;
        // Each conditional writes its line only when the name is defined, so an output without
        // "PREV=" shows that the page had no previous one. The last line has no conditional: a
        // name that is not defined stays in the output as it is written here.
        project->m_pageHeader =
            wxT("<TITLE>_HELP_TITLE</TITLE>\n")
            wxT("#ifdef _HELP_PARENT_FILE\nUP=_HELP_PARENT_FILE\n#endif\n")
            wxT("#ifdef _HELP_PREVIOUS_FILE\nPREV=_HELP_PREVIOUS_FILE\n#endif\n")
            wxT("#ifdef _HELP_NEXT_FILE\nNEXT=_HELP_NEXT_FILE\n#endif\n")
            wxT("INDEX=_HELP_INDEX_FILE TOPIC=_HELP_TOPIC ENC=_HTML_ENCODING\n");
        project->m_pageFooter = wxT("\n<!-- end -->\n");
        pmDocument* root = project->GetHelpRootNode();
        contents = AddPage(root, wxT("Contents"), wxT("<P>Welcome to the caf\u00e9.</P>\n"));
        // The title carries what is hardest to pass through a preprocessor: an accent, a "#" and
        // double quotes. It reaches its own page as the title and its neighbours through their
        // definitions.
        folder = AddPage(root, wxT("Caf\u00e9 #1 \"quoted\""), wxT("<P>Folder</P>\n"));
        child = AddPage(folder, wxT("Child"), wxT("<P>Child</P>\n"));
        hidden = AddPage(root, wxT("Hidden"), wxT("<P>Hidden</P>\n"));
        ASSERT_TRUE(contents && folder && child && hidden);
        contents->SetDefaultPage(true);
        folder->SetFolder(true);
        // Leaves the page out of the contents but not out of the chain of pages: the tests still
        // expect it as the page after child.
        hidden->SetVisibleInContents(false);
    }

    std::string Output(heTextEditorDocument* page) { return qsReadBytes(page->GetOutputHtmlFilename()); }
    // Gives the macro name that body (none: removes it), as the macro
    // editor does, and writes the macro header.
    void SetMacro(const wxString& name, const wxString& body)
    {
        // A known name gets the new body, or is removed when the body is empty. An unknown name is
        // added, so removing takes effect only for a macro that exists.
        heMacroDb& macros = project->GetMacroDb();
        if (heMacroDef* def = macros.FindMacro(name))
        {
            if (body.empty())
                macros.RemoveMacro(def);
            else
                def->SetBody(body);
        }
        else
            macros.AddMacro(new heMacroDef(name, body));
        macros.SetModified(true);
        ASSERT_TRUE(project->SaveMacros(true));
    }
    // The form in which a page's output is named in the definitions, for comparing with what the
    // header wrote after "UP=", "PREV=", "NEXT=" and "INDEX=".
    std::string Rel(heTextEditorDocument* page)
    {
        return std::string(page->GetRelativeOutputHtmlFilename(true).utf8_str());
    }

    heProject* project = nullptr;
    heTextEditorDocument* contents = nullptr;
    heTextEditorDocument* folder = nullptr;
    heTextEditorDocument* child = nullptr;
    heTextEditorDocument* hidden = nullptr;
};

TEST_F(PageOutput, UpdateHTMLMakesEveryPageWithItsDefinitions)
{
    EXPECT_TRUE(project->UpdateHTML(true));
    for (heTextEditorDocument* page : {contents, folder, child, hidden})
    {
        ASSERT_TRUE(wxFileExists(page->GetOutputHtmlFilename())) << page->GetName();
        std::string out = Output(page);
        EXPECT_NE(out.find("INDEX=" + Rel(contents)), std::string::npos) << out;
        EXPECT_NE(out.find("ENC=iso-8859-1"), std::string::npos) << out;
        EXPECT_NE(out.find("<!-- end -->"), std::string::npos) << out;
        EXPECT_EQ(out.find("#include"), std::string::npos) << out;
    }
    // The working files are gone, whatever their names.
    wxArrayString files;
    // Hidden files are asked for too, so a working file with a leading dot would be found. Without
    // the directory flag the search stays in the project's folder itself.
    wxDir::GetAllFiles(project->GetProjectFolder(), &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    for (const wxString& file : files)
        EXPECT_FALSE(file.Contains(wxT(".tmp"))) << file;
    std::string first = Output(contents);
    // The accent comes out as a numeric reference, 233 being the code of é (hex E9), although
    // Latin-1 could hold the letter itself.
    EXPECT_NE(first.find("<P>Welcome to the caf&#233;.</P>"), std::string::npos) << first;
    EXPECT_NE(first.find("NEXT=" + Rel(folder)), std::string::npos);
    // The first page has nothing before it. Nor has it a parent file, since the node above it is
    // the root of the help tree and not a page.
    EXPECT_EQ(first.find("PREV="), std::string::npos);
    EXPECT_EQ(first.find("UP="), std::string::npos);

    // The accented title with "#1" and quotes arrives as written.
    std::string middle = Output(folder);
    EXPECT_NE(middle.find("<TITLE>Caf&#233; #1 \"quoted\"</TITLE>"), std::string::npos) << middle;
    EXPECT_NE(middle.find("PREV=" + Rel(contents)), std::string::npos);
    EXPECT_NE(middle.find("NEXT=" + Rel(child)), std::string::npos);

    std::string inner = Output(child);
    EXPECT_NE(inner.find("UP=" + Rel(folder)), std::string::npos) << inner;
    EXPECT_NE(inner.find("PREV=" + Rel(folder)), std::string::npos);
    // The next page is the next in the walk of the whole tree, not the next sibling: after the
    // last child of a folder comes the page that follows the folder.
    EXPECT_NE(inner.find("NEXT=" + Rel(hidden)), std::string::npos);

    std::string last = Output(hidden);
    EXPECT_EQ(last.find("NEXT="), std::string::npos) << last;
    EXPECT_NE(last.find("PREV=" + Rel(child)), std::string::npos);
    EXPECT_EQ(last.find("UP="), std::string::npos);
}

// The rows run one after another on the same project, so each starts from what the one before
// left, and "that macro changed" needs the row that added it. The macro called Folder touches one
// page because that word stands in its body. ENC touches all of them because the page header
// writes "ENC=" into each.
TEST_F(PageOutput, AnOutputIsMadeAgainExactlyWhenWhatItIsMadeOfHoldsOtherBytes)
{
    ASSERT_TRUE(project->UpdateHTML(true));
    // In the order of the tree, which decides which remade page counts as the first when its
    // reason is checked.
    const std::vector<heTextEditorDocument*> all = {contents, folder, child, hidden};
    const wxString header = project->GetMacroHeaderFilename();
    // An hour ahead, so that a rule comparing file times would take the file for newer than the
    // outputs and fail the row.
    const wxDateTime later = wxDateTime::Now() + wxTimeSpan::Hours(1);
    const struct
    {
        const char* what;
        std::function<void()> change;
        std::vector<heTextEditorDocument*> remade;
        heRemake why;   // of the first page remade
    } cases[] = {
        {"nothing", [] {}, {}, heRemake::None},
        // Times alone say nothing of what a file holds.
        {"a source's time set later", [&] { SetTime(child->GetFullPath(), later); }, {}, heRemake::None},
        {"the macro header's time set later", [&] { SetTime(header, later); }, {}, heRemake::None},
        {"a source written again as it was",
         [&] { ASSERT_TRUE(qsWriteBytes(child->GetFullPath(), qsReadBytes(child->GetFullPath()))); }, {},
         heRemake::None},
        {"a source changed on disk",
         [&] { ASSERT_TRUE(qsWriteBytes(child->GetFullPath(), "<P>Kind „neu“</P>\n")); }, {child},
         heRemake::InputChanged},
        {"a page changed in memory",
         [&] {
             // The new text stays in memory while the run is judged, which is what separates this
             // row from the source changed on disk. It is saved after the check.
             hidden->SetText(hidden->GetText() + wxT("<P>mehr</P>\n"));
             hidden->SetModified(true);
         },
         {hidden}, heRemake::InMemory},
        {"an output written over by another program",
         [&] { ASSERT_TRUE(qsWriteBytes(folder->GetOutputHtmlFilename(), "stale")); }, {folder},
         heRemake::OutputChanged},
        {"an output removed", [&] { ASSERT_TRUE(wxRemoveFile(contents->GetOutputHtmlFilename())); }, {contents},
         heRemake::OutputMissing},
        // What the header writes is no part of a page.
        {"the macro header written with a line more",
         [&] { ASSERT_TRUE(qsWriteBytes(header, qsReadBytes(header) + "\n")); }, {}, heRemake::None},
        // A page depends on the macros it asks for, whether they were there or not.
        {"a macro added that no page names", [&] { SetMacro(wxT("NIRGENDWO"), wxT("<B>nirgends</B>")); }, {},
         heRemake::None},
        {"a macro added that one page names", [&] { SetMacro(wxT("Folder"), wxT("Ordner „neu“")); }, {folder},
         heRemake::InputChanged},
        {"that macro changed", [&] { SetMacro(wxT("Folder"), wxT("Ordner „neuer“")); }, {folder},
         heRemake::InputChanged},
        {"that macro removed", [&] { SetMacro(wxT("Folder"), wxString()); }, {folder}, heRemake::InputChanged},
        // Every page's frame names it.
        {"the macro header changed", [&] { ASSERT_TRUE(qsWriteBytes(header, qsReadBytes(header) + "#define ENC Kodierung\n")); },
         all, heRemake::InputChanged},
        // Its neighbours' titles are theirs, and its own is in it.
        {"a page renamed", [&] { child->SetName(wxT("Kid")); }, {folder, child, hidden}, heRemake::Params},
        {"the page header", [&] { project->m_pageHeader += wxT("<HR>\n"); }, all, heRemake::Params},
        {"the help format", [&] { project->SetCurrentHelpFormat(heFORMAT_MSHTML); }, all, heRemake::Params},
        // Last: the page before the deleted one has a new next page.
        {"a page deleted", [&] { ASSERT_TRUE(hidden->DeleteDocument(pmDELETE_OBJECTS | pmDELETE_FILES)); },
         {child}, heRemake::Params},
    };
    for (const auto& c : cases)
    {
        c.change();
        // The format is read after the change, because one of the rows switches the project to
        // another one and the rows after it have to be judged in that format.
        heGenerationRun run(*project, project->GetCurrentHelpFormat(), &heKeptFor(*project));
        std::map<std::string, heVerdict> judged;
        // The run reports a verdict for a page under its key. They are collected here, so that
        // pages left alone can be checked as well as those made again.
        run.SetListener([&judged](const std::string& key, const heVerdict& verdict) { judged[key] = verdict; });
        EXPECT_TRUE(heUpdatePages(run)) << c.what;
        bool first = true;
        for (heTextEditorDocument* page : all)
        {
            if (page == hidden && std::string(c.what) == "a page deleted")
                continue;
            const heVerdict verdict = judged[hePageKey(*page)];
            const bool remade = std::find(c.remade.begin(), c.remade.end(), page) != c.remade.end();
            EXPECT_EQ(!verdict.Current(), remade) << c.what << ": " << page->GetName() << ": "
                                                  << heDescribeVerdict(verdict);
            // A row names one reason, and it is checked against the first remade page in tree
            // order. For "a page renamed" that is folder, whose definitions changed because its
            // next page has a new title.
            if (remade && first)
            {
                EXPECT_EQ(verdict.remake, c.why) << c.what << ": " << heDescribeVerdict(verdict);
            }
            first = first && !remade;
        }
        // Settled before the next case: the text saved, what it left made.
        if (hidden->IsModified())
        {
            ASSERT_TRUE(hidden->Save());
            ASSERT_TRUE(project->Save());
        }
        EXPECT_TRUE(project->UpdateHTML(false)) << c.what;
    }
}

namespace
{
// The pages of the help tree by title, in the tree's order.
std::vector<heTextEditorDocument*> PagesOf(heProject& project)
{
    // Asked for again at each use and not kept, because the rows of the test below add, move and
    // delete pages.
    return heQuickPagesOf(project);
}

// Gives the first page with this title in tree order, or null when there is none.
heTextEditorDocument* PageTitled(heProject& project, const wxString& title)
{
    for (heTextEditorDocument* page : PagesOf(project))
        if (page->GetName() == title)
            return page;
    return nullptr;
}

// Every page output by its output name, as the folder holds it.
std::map<std::string, std::string> Outputs(heProject& project)
{
    // Keyed by file name and not by page, so two snapshots of the folder can be compared file by
    // file.
    std::map<std::string, std::string> outputs;
    for (heTextEditorDocument* page : PagesOf(project))
        outputs[std::string(page->GetRelativeOutputHtmlFilename(true).utf8_str())] =
            qsReadBytes(page->GetOutputHtmlFilename());
    return outputs;
}
} // namespace

// An edit of the tree changes the definitions of a few pages only: the page
// itself, the pages before and after it where it was and where it is, and
// (for the index page) every page. Only those are made again, and what the
// walk leaves is what making every page afresh leaves.
TEST_F(PageOutput, ATreeEditRemakesOnlyThePagesWhoseDefinitionsItChanges)
{
    pmDocument* root = project->GetHelpRootNode();
    // Contents, Café #1 "quoted" {Child, Zwei „2“, 三}, Hidden, Ende.
    ASSERT_TRUE(AddPage(folder, wxT("Zwei „2“"), wxT("<P>Zwei</P>\n")));
    ASSERT_TRUE(AddPage(folder, wxT("三"), wxT("<P>三</P>\n")));
    ASSERT_TRUE(AddPage(root, wxT("Ende"), wxT("<P>Ende</P>\n")));
    ASSERT_TRUE(project->UpdateHTML(true));
    // A copy of the title, by which the rows find the folder. The row that renames the folder is
    // the last to use it.
    const wxString cafe = folder->GetName();
    // Looks the page up when a row runs, since pages come and go. It uses EXPECT because an ASSERT
    // cannot stand in a function that returns a value; after a failure the caller gets null.
    const auto page = [this](const wxString& title) {
        heTextEditorDocument* found = PageTitled(*project, title);
        EXPECT_NE(found, nullptr) << title;
        return found;
    };
    // An empty title for before passes null, which puts the page at the end of its new parent.
    // That is how "Ende" gets back to its old place after "Hidden".
    const auto move = [this, &page](const wxString& title, pmDocument* parent, const wxString& before) {
        ASSERT_NE(manager->DragMoveDocument(page(title), parent, before.empty() ? nullptr : page(before)), nullptr)
            << title;
    };
    const struct
    {
        const char* what;
        std::function<void()> change;
        // The titles are those after the change. Moving "Ende" into the folder before "Zwei" gives
        // the order Child, Ende, Zwei: Child has a new next page, Ende new neighbours and a new
        // parent, Zwei a new previous page, and Hidden, now last, has lost its next one. Four
        // pages are made again.
        std::set<wxString> remade;   // by title; an empty title: every page
    } cases[] = {
        {"nothing", [] {}, {}},
        {"a page added at the end of a folder", [&] { ASSERT_TRUE(AddPage(page(cafe), wxT("Neu"), wxT("<P>Neu</P>\n"))); },
         {wxT("三"), wxT("Neu"), wxT("Hidden")}},
        {"that page removed", [&] { ASSERT_TRUE(page(wxT("Neu"))->DeleteDocument(pmDELETE_OBJECTS | pmDELETE_FILES)); },
         {wxT("三"), wxT("Hidden")}},
        {"a page moved into a folder", [&] { move(wxT("Ende"), page(cafe), wxT("Zwei „2“")); },
         {wxT("Child"), wxT("Ende"), wxT("Zwei „2“"), wxT("Hidden")}},
        {"the page moved back", [&] { move(wxT("Ende"), root, wxString()); },
         {wxT("Child"), wxT("Ende"), wxT("Zwei „2“"), wxT("Hidden")}},
        {"a page renamed", [&] { page(wxT("Zwei „2“"))->SetName(wxT("Zwo „2“"), true); },
         {wxT("Child"), wxT("Zwo „2“"), wxT("三")}},
        {"a folder renamed: its children name it", [&] { page(cafe)->SetName(wxT("Kapitel"), true); },
         {wxT("Contents"), wxT("Kapitel"), wxT("Child"), wxT("Zwo „2“"), wxT("三")}},
        {"another page made the contents page",
         [&] {
             // The index page is named in the definitions of the whole tree, so this change
             // reaches pages far from the two whose flags are set.
             page(wxT("Contents"))->SetDefaultPage(false);
             page(wxT("Hidden"))->SetDefaultPage(true);
         },
         {wxString()}},
    };
    for (const auto& c : cases)
    {
        c.change();
        std::map<std::string, heVerdict> judged;
        {
            // The run lives in a block of its own, so it is finished before UpdateHTML below
            // starts another one on the same project.
            heGenerationRun run(*project, heFORMAT_WXHTML, &heKeptFor(*project));
            run.SetListener([&judged](const std::string& key, const heVerdict& verdict) { judged[key] = verdict; });
            qsLogCapture log;
            EXPECT_TRUE(heUpdatePages(run)) << c.what << "\n" << log.Text();
        }
        std::set<std::string> remade, expected;
        for (heTextEditorDocument* each : PagesOf(*project))
        {
            const std::string title(each->GetName().utf8_str());
            const auto found = judged.find(hePageKey(*each));
            // A page without a verdict stops the test here. Otherwise a page that the run passed
            // over could be taken for one that was up to date.
            ASSERT_NE(found, judged.end()) << c.what << ": " << title;
            if (!found->second.Current())
                remade.insert(title);
            // The expected titles are gathered from the pages in the tree, which turns the empty
            // title into the full list.
            if (c.remade.count(wxString()) || c.remade.count(each->GetName()))
                expected.insert(title);
        }
        EXPECT_EQ(remade, expected) << c.what;
        // This has to be read before the forced run, which writes the same files again. The
        // comparison then shows whether a page left alone already had the bytes that a fresh run
        // gives it.
        const std::map<std::string, std::string> incremental = Outputs(*project);
        ASSERT_TRUE(project->UpdateHTML(true)) << c.what;
        for (const auto& fresh : Outputs(*project))
            EXPECT_EQ(incremental.at(fresh.first), fresh.second) << c.what << ": " << fresh.first;
    }
}

TEST_F(PageOutput, WithoutItsMacroHeaderAPageIsNotMadeAndKeepsItsOutput)
{
    ASSERT_TRUE(project->UpdateHTML(true));
    const wxString header = project->GetMacroHeaderFilename();
    const std::string before = Output(contents);
    // Kept to put the header back byte for byte at the end, so that the last, unforced call finds
    // its inputs as they were when the output was made.
    const std::string macros = qsReadBytes(header);
    ASSERT_TRUE(wxRemoveFile(header));
    // With and without force the page has to fail: an output that is still there does not count as
    // up to date once the macro header is gone.
    for (const bool force : {false, true})
    {
        qsLogCapture log;
        EXPECT_FALSE(contents->MakeHtmlOutputFile(force)) << force;
        EXPECT_TRUE(log.Contains(wxT("could not make ") + contents->GetRelativeOutputHtmlFilename(true) +
                                 wxT(": Requested include file not found")))
            << log.Text();
        EXPECT_EQ(Output(contents), before) << force;
    }
    ASSERT_TRUE(qsWriteBytes(header, macros));
    EXPECT_TRUE(contents->MakeHtmlOutputFile(false));
    EXPECT_EQ(Output(contents), before);
}

TEST_F(PageOutput, DefinitionsFollowTheHelpFormat)
{
    // The single-file formats name this target file, without its folder, wherever the other
    // formats name a page's own output.
    project->SetTargetFilename(dir.File(wxT("out/single.html")));
    wxString rel = contents->GetRelativeOutputHtmlFilename(true);

    project->SetCurrentHelpFormat(heFORMAT_WXHTML);
    wxString multi = Defines(contents);
    EXPECT_FALSE(multi.Contains(wxT("_PAGE_BREAK")));
    EXPECT_TRUE(multi.Contains(wxT("_HELP_FILE=") + rel + wxT(";")));
    EXPECT_TRUE(multi.Contains(wxT("_HELP_INDEX_FILE=") + rel + wxT(";")));
    // Checks the end of the string and so also the order: the format's name, then multi-file or
    // single-file, then the encoding.
    EXPECT_TRUE(multi.EndsWith(wxT("_FORMAT_WXHTML=1;_FORMAT_MULTI_FILE=1;_HTML_ENCODING=iso-8859-1;")));
    EXPECT_FALSE(multi.Contains(wxT("_HELP_PREVIOUS")));
    EXPECT_FALSE(multi.Contains(wxT("_HELP_PARENT")));

    project->SetCurrentHelpFormat(heFORMAT_MSHTML);
    EXPECT_TRUE(Defines(child).Contains(wxT("_FORMAT_MSHTML=1;_FORMAT_MULTI_FILE=1;")));

    project->SetCurrentHelpFormat(heFORMAT_SINGLE_HTML);
    wxString single = Defines(contents);
    // In a single file the page has no file of its own, so the value is empty, while the index,
    // parent and next definitions lead to the common file.
    EXPECT_TRUE(single.Contains(wxT("_HELP_FILE=;")));
    EXPECT_TRUE(single.Contains(wxT("_HELP_INDEX_FILE=single.html;")));
    // The contents page gets the fixed topic name Main_Contents. Other pages are named after their
    // files, as the check with "my page.htd" below shows.
    EXPECT_TRUE(single.Contains(wxT("_FORMAT_HTML=1;_FORMAT_SINGLE_FILE=1;_TOPIC_NAME=Main_Contents;")));
    wxString childSingle = Defines(child);
    EXPECT_TRUE(childSingle.StartsWith(wxT("_PAGE_BREAK=1;")));
    EXPECT_TRUE(childSingle.Contains(wxT("_HELP_PARENT_FILE=single.html;")));
    // The next page and the parent lie in the same output, so both definitions hold the same file
    // name.
    EXPECT_TRUE(childSingle.Contains(wxT("_HELP_NEXT_FILE=single.html;")));
    // Two steps show in this value: é becomes the reference "&#233;", and then each "#" gets the
    // quote symbol in front, so that the preprocessor takes it as plain text. The doubled
    // backslashes belong to the C++ literal, and the value holds one of each pair.
    EXPECT_TRUE(childSingle.Contains(wxT("_HELP_PARENT_TITLE=Caf&\\#233; \\#1 \"quoted\";")))
        << childSingle;

    project->SetCurrentHelpFormat(heFORMAT_PEGHELP);
    // The topic name is the file name without its extension and with the blank made an underscore:
    // "my page.htd" gives "my_page".
    hidden->SetFilename(wxT("my page.htd"));
    EXPECT_TRUE(Defines(hidden).Contains(wxT("_FORMAT_PEGHELP=1;_FORMAT_SINGLE_FILE=1;_TOPIC_NAME=my_page;")));

    // No contents page: no index definitions.
    for (heTextEditorDocument* page : {contents, folder, child, hidden})
    {
        // Both flags have to go, because without a default page the first page with a linked icon
        // takes its place.
        page->SetDefaultPage(false);
        page->SetIconLinkedToPage(false);
    }
    wxString none = Defines(contents);
    EXPECT_FALSE(none.Contains(wxT("_HELP_INDEX_")));
    // Without the flag the former contents page is treated like the others: it starts on a new
    // sheet and loses its special topic name.
    EXPECT_TRUE(none.Contains(wxT("_PAGE_BREAK=1;")));
    EXPECT_FALSE(none.Contains(wxT("Main_Contents")));
    project->SetCurrentHelpFormat(heFORMAT_WXHTML);
}

TEST_F(PageOutput, AWalkNamesTheIndexPageTheProjectNames)
{
    // In tree order. The row with two linked pages lists hidden before folder and still expects
    // folder, so it is the place in the tree that counts and not the order of the list.
    heTextEditorDocument* const pages[] = {contents, folder, child, hidden};
    const struct
    {
        const char* what;
        std::vector<heTextEditorDocument*> defaults, linked;
        heTextEditorDocument* expected;
    } cases[] = {
        // Two default pages: the later one in the order of the tree.
        {"two defaults", {contents, child}, {}, child},
        {"no default: the first page whose icon is linked to it", {}, {hidden, folder}, folder},
        {"a default beats a linked page before it", {hidden}, {contents}, hidden},
        {"neither", {}, {}, nullptr},
    };
    for (const auto& c : cases)
    {
        for (heTextEditorDocument* page : pages)
        {
            // Both flags are set anew on the four pages for each row, so no choice is carried over
            // from the row before.
            page->SetDefaultPage(std::count(c.defaults.begin(), c.defaults.end(), page) != 0);
            page->SetIconLinkedToPage(std::count(c.linked.begin(), c.linked.end(), page) != 0);
        }
        EXPECT_EQ(project->GetIndexDocument(), c.expected) << c.what;
        ASSERT_TRUE(project->UpdateHTML(true)) << c.what;
        // The blank after the name ends it, so a longer name that begins the same way does not
        // match. Without an index page the header's _HELP_INDEX_FILE is not defined and stays in
        // the output as written.
        const std::string index = c.expected ? "INDEX=" + Rel(c.expected) + " " : "INDEX=_HELP_INDEX_FILE ";
        for (heTextEditorDocument* page : pages)
            EXPECT_NE(Output(page).find(index), std::string::npos) << c.what << ": " << Output(page);
    }
}

TEST_F(PageOutput, FramingDependsOnBothFlagsAndTheFormat)
{
    // The four texts differ, so an output tells which pair it was framed with. There are two pairs
    // because the formats with one file per page and those with a single file have their own.
    project->m_pageHeaderSingle = wxT("SINGLE-HEAD\n");
    project->m_pageFooterSingle = wxT("\nSINGLE-FOOT\n");
    project->m_pageHeader = wxT("MULTI-HEAD\n");
    project->m_pageFooter = wxT("\nMULTI-FOOT\n");

    // What the macro header writes (its blank lines) stays out of the page.
    EXPECT_TRUE(child->MakeHtmlOutputFile(true));
    // The empty line before MULTI-FOOT comes from the body's final line break followed by the one
    // the footer begins with.
    EXPECT_EQ(Output(child), InDocument("Child", "MULTI-HEAD\n<P>Child</P>\n\nMULTI-FOOT\n"));

    // The pages of a single file are parts of one document.
    project->SetCurrentHelpFormat(heFORMAT_PEGHELP);
    EXPECT_TRUE(child->MakeHtmlOutputFile(true));
    // The text is compared as a whole, so it also says that no HTML or BODY element was put around
    // the page.
    EXPECT_EQ(Output(child), "SINGLE-HEAD\n<P>Child</P>\n\nSINGLE-FOOT\n");
    project->SetCurrentHelpFormat(heFORMAT_WXHTML);

    child->SetUseHeaderFooter(false);
    EXPECT_TRUE(child->MakeHtmlOutputFile(true));
    // The page's own flag takes away the header and footer alone. The document around the body is
    // still made.
    EXPECT_EQ(Output(child), InDocument("Child", "<P>Child</P>\n"));

    // A header with a document of its own is left as it is.
    child->SetUseHeaderFooter(true);
    project->m_pageHeader = wxT("<HTML><HEAD><TITLE>_HELP_TITLE</TITLE></HEAD><BODY>\n");
    project->m_pageFooter = wxT("</BODY></HTML>\n");
    EXPECT_TRUE(child->MakeHtmlOutputFile(true));
    EXPECT_EQ(Output(child), "<HTML><HEAD><TITLE>Child</TITLE></HEAD><BODY>\n<P>Child</P>\n</BODY></HTML>\n");
}

TEST(WholeHtmlDocument, APageWithoutADocumentOfItsOwnGetsOne)
{
    const std::string head = "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
                             "charset=utf-8\">\n<title>T</title>\n</head>\n";
    // Each pair is a page and the whole document expected from it, for the title "T" and the
    // charset utf-8. The first two give the same result, because a missing line break at the end
    // of the body is added before the BODY is closed.
    const std::pair<std::string, std::string> cases[] = {
        {"<p>x</p>\n", head + "<body>\n<p>x</p>\n</body>\n</html>\n"},
        {"<p>x</p>", head + "<body>\n<p>x</p>\n</body>\n</html>\n"},
        // A document of its own stays as it is.
        {"<HTML><p>x</p></HTML>", "<HTML><p>x</p></HTML>"},
        {"<Head><title>own</title></Head><p>x</p>", "<Head><title>own</title></Head><p>x</p>"},
        {"<html\nlang=en><p>x</p>", "<html\nlang=en><p>x</p>"},
        // Its own body is kept, without a second one.
        {"<body bgcolor=white><p>x</p></body>", head + "<body bgcolor=white><p>x</p></body>\n</html>\n"},
        // A DOCTYPE (and a byte order mark) stay first.
        {"<!DOCTYPE html>\n<p>x</p>", "<!DOCTYPE html>\n" + head + "<body>\n<p>x</p>\n</body>\n</html>\n"},
        {"\xEF\xBB\xBF<p>x</p>", "\xEF\xBB\xBF" + head + "<body>\n<p>x</p>\n</body>\n</html>\n"},
        // A tag in a comment, or a longer tag name, is no document.
        {"<!-- <html> --><p>x</p>", head + "<body>\n<!-- <html> --><p>x</p>\n</body>\n</html>\n"},
        {"<htmlx><p>x</p>", head + "<body>\n<htmlx><p>x</p>\n</body>\n</html>\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(heWholeHtmlDocument(c.first, wxT("T"), wxT("utf-8")), c.second) << c.first;
}

TEST(WholeHtmlDocument, TheTitleIsEscapedAndWrittenInThePagesEncoding)
{
    // The same é is the single byte E9 in Latin-1 and the two bytes C3 A9 in UTF-8. The euro sign
    // has no place in Latin-1 and becomes a reference to its code, 8364 (hex 20AC).
    const struct
    {
        const wchar_t* title;
        const char* encoding;
        const char* titleElement;
        const char* charset;
    } cases[] = {
        {L"Tom & <Jerry>", "utf-8", "<title>Tom &amp; &lt;Jerry&gt;</title>", "charset=utf-8\""},
        {L"Caf\u00e9 \u20ac", "iso-8859-1", "<title>Caf\xe9 &#8364;</title>", "charset=iso-8859-1\""},
        {L"Caf\u00e9", "utf-8", "<title>Caf\xc3\xa9</title>", "charset=utf-8\""},
        // A name that would end the attribute early keeps only its letters.
        {L"T", "utf-8\"><script>", "<title>T</title>", "charset=utf-8script\""},
    };
    for (const auto& c : cases)
    {
        const std::string got = heWholeHtmlDocument("<p>x</p>", c.title, wxString::FromUTF8(c.encoding));
        EXPECT_NE(got.find(c.titleElement), std::string::npos) << c.encoding << ": " << got;
        // The quote that closes the attribute is part of the expected text, so nothing can follow
        // the charset's name unnoticed.
        EXPECT_NE(got.find(c.charset), std::string::npos) << c.encoding << ": " << got;
    }
    // Encodings that do not write tags as single bytes are left alone.
    const std::string utf16("<\0p\0", 4);
    // The sample is built with its length of 4, since a plain C string would end at the first zero
    // byte. The call has to give back exactly these bytes, without a document around them.
    EXPECT_EQ(heWholeHtmlDocument(utf16, wxT("T"), wxT("utf-16le")), utf16);
}

TEST_F(PageOutput, CustomOptionsReachThePreprocessorButNoOutputFile)
{
    project->m_usePageHeaderFooter = false;
    wxString stray = dir.File(wxT("stray.htm"));
    // Holds one option that must work and one that must not: the definition of PRODUCT shows in
    // the page, while the output named after "-o" may not appear.
    project->m_customPreprocessorOptions = wxT("-D PRODUCT=Widget -o ") + stray;
    child->SetText(wxT("<P>PRODUCT</P>\n"));
    child->SetModified(true);
    // Made without force: the text changed in memory is reason enough to make the page again.
    EXPECT_TRUE(child->MakeHtmlOutputFile(false));
    EXPECT_EQ(Output(child), InDocument("Child", "<P>Widget</P>\n"));
    EXPECT_FALSE(wxFileExists(stray));
}

TEST_F(PageOutput, WithoutPreprocessingTheSourceIsCopied)
{
    project->m_usePreprocessor = false;
    // This text must turn up nowhere. The checks below find the saved source both in the page's
    // file and in the output, so the copy is taken from disk and does not save the page first.
    child->SetText(wxT("<P>not saved</P>"));
    child->SetModified(true);
    EXPECT_TRUE(child->MakeHtmlOutputFile(true));
    EXPECT_EQ(qsReadBytes(child->GetFullPath()), "<P>Child</P>\n");
    // Even a copied page gets a document around it when it brings none of its own.
    EXPECT_EQ(Output(child), InDocument("Child", "<P>Child</P>\n"));
}

TEST_F(PageOutput, AMissingSourceLeavesTheOutputAlone)
{
    // Puts known bytes where the output goes, so that a run which emptied or removed the file
    // before it failed would be noticed.
    ASSERT_TRUE(qsWriteBytes(child->GetOutputHtmlFilename(), "old output"));
    ASSERT_TRUE(wxRemoveFile(child->GetFullPath()));
    EXPECT_FALSE(child->MakeHtmlOutputFile(true));
    EXPECT_EQ(Output(child), "old output");
}

TEST_F(PageOutput, AnUnreadableSourceKeepsTheOldOutputAndIsReported)
{
    // The encoding matters here: FF FE is not valid UTF-8, while in Latin-1 any byte stands for a
    // character and the source could be read.
    project->SetHTMLEncoding(wxT("utf-8"));
    ASSERT_TRUE(qsWriteBytes(child->GetOutputHtmlFilename(), "old output"));
    ASSERT_TRUE(qsWriteBytes(child->GetFullPath(), "\xff\xfe"));
    child->SetText(wxEmptyString);
    // With the text emptied and the page marked as not loaded, the body has to come from the file,
    // where the bad bytes are.
    child->SetLoaded(false);
    EXPECT_FALSE(child->MakeHtmlOutputFile(true));
    EXPECT_EQ(Output(child), "old output");
}

TEST_F(PageOutput, AccentsAndHashesComeOutAsWrittenWhateverTheQuoteSymbol)
{
    project->m_pageHeader = wxT("<TITLE>_HELP_TITLE</TITLE>\n");
    project->m_pageFooter = wxT("\n");
    heMacroDb& macros = project->GetMacroDb();
    macros.AddMacro(new heMacroDef(wxT("CAFE"), wxT("caf\u00e9")));
    macros.AddMacro(new heMacroDef(wxT("SHADE"), wxT("<font color=#1A2B3C>")));
    // A macro with the parameter x: BOX(z) has to give "<b>z #1 &#232;</b>". The argument is put
    // in, while "#1" is left alone and not taken for an operator on a parameter.
    macros.AddMacro(new heMacroDef(wxT("BOX"), wxT("<b>x #1 \u00e8</b>"), wxT("x")));
    child->SetName(wxT("Step #1 na\u00efve"));
    child->SetText(wxT("[CAFE][SHADE][BOX(z)][cr\u00e8me #1 #1A2B3C]\n"));
    child->SetModified(true);
    for (const wxChar* quote : {wxT("\\"), wxT("`"), wxT("$"), wxT("!")})
    {
        // The symbol is changed before the macros are saved, so that the header on disk and the
        // page are made with the same one.
        project->m_quoteSymbol = quote;
        ASSERT_TRUE(project->SaveMacros()) << quote;
        qsLogCapture log;
        EXPECT_TRUE(child->MakeHtmlOutputFile(true)) << quote;
        // Finding the expected text is not enough: a "#" that the preprocessor stumbled over could
        // leave the text whole and still log an error.
        EXPECT_TRUE(log.errors.empty()) << quote << ": " << log.Text();
        const std::string out = Output(child);
        for (const char* expected :
             {"<TITLE>Step #1 na&#239;ve</TITLE>", "caf&#233;", "<font color=#1A2B3C>",
              "<b>z #1 &#232;</b>", "[cr&#232;me #1 #1A2B3C]"})
            EXPECT_NE(out.find(expected), std::string::npos)
                << "quote " << wxString(quote) << " wants " << expected << " in:\n" << out;
    }
}

TEST_F(PageOutput, ARunGivesUnshownBodiesBackAndFindsTheContentsPageAfresh)
{
    // Saved and read back: not loaded until the run needs the body.
    for (heTextEditorDocument* page : {contents, folder, child, hidden})
    {
        // These three calls bring a page into the state of one that was opened with the project
        // and not yet shown: unmodified, not loaded and without text.
        page->SetModified(false);
        page->SetLoaded(false);
        page->SetText(wxEmptyString);
    }
    // The one page with text of its own in memory. It is marked as loaded and modified, so the run
    // has to use this text and may not drop it.
    folder->SetText(wxT("<P>Edited, not saved</P>\n"));
    folder->SetLoaded(true);
    folder->SetModified(true);

    ASSERT_TRUE(project->UpdateHTML(true));
    // The run read the body from the file to make the output and let it go again, so making many
    // pages does not leave their texts in memory.
    EXPECT_FALSE(contents->IsLoaded());
    EXPECT_TRUE(contents->GetText().empty());
    EXPECT_NE(Output(contents).find("Welcome to the caf&#233;."), std::string::npos) << Output(contents);
    // The page being edited keeps its unsaved text.
    EXPECT_TRUE(folder->IsLoaded());
    EXPECT_EQ(folder->GetText(), wxT("<P>Edited, not saved</P>\n"));
    EXPECT_NE(Output(folder).find("Edited, not saved"), std::string::npos);

    // The contents page found for one run is not kept for the next.
    contents->SetDefaultPage(false);
    contents->SetIconLinkedToPage(false);
    folder->SetDefaultPage(true);
    ASSERT_TRUE(project->UpdateHTML(true));
    // Fails if the page found during the run above were remembered, since contents was the index
    // then.
    EXPECT_EQ(project->GetIndexDocument(), folder);
    EXPECT_NE(Output(child).find("INDEX=" + Rel(folder)), std::string::npos) << Output(child);
}

TEST_F(PageOutput, UpdateHTMLReportsAPageThatCouldNotBeMadeAndStillMakesTheOthers)
{
    // A folder where the page's output goes: that page cannot be made.
    ASSERT_TRUE(wxMkdir(child->GetOutputHtmlFilename()));
    qsLogCapture log;
    // The result is false as soon as one page fails, but the walk goes on: folder comes before
    // child in the tree and hidden after it, and both are expected below.
    EXPECT_FALSE(project->UpdateHTML(true));
    EXPECT_TRUE(log.Contains(wxT("could not make ") + child->GetRelativeOutputHtmlFilename(true) +
                             wxT(": ")));
    // A folder does not count as a file here, so this says that nothing was put in the folder's
    // place.
    EXPECT_FALSE(wxFileExists(child->GetOutputHtmlFilename()));
    for (heTextEditorDocument* page : {contents, folder, hidden})
        EXPECT_TRUE(wxFileExists(page->GetOutputHtmlFilename())) << page->GetName();
    // Succeeds only on an empty folder, so nothing may have been left in it. With the obstacle
    // gone the same call makes the four pages.
    ASSERT_TRUE(wxRmdir(child->GetOutputHtmlFilename()));
    EXPECT_TRUE(project->UpdateHTML(true));
}

TEST_F(PageOutput, OutputsNeverReplaceASourceOrWriteThroughALink)
{
    // A source named like its own output is refused and kept.
    heTextEditorDocument* own = AddPage(project->GetHelpRootNode(), wxT("Own"), wxT("<P>own</P>\n"));
    ASSERT_NE(own, nullptr);
    // With this name the source and the output would be one file, and making the page would
    // overwrite what the author wrote.
    own->SetFilename(wxT("own.htm"));
    own->SetModified(true);
    ASSERT_TRUE(own->Save());
    // Another page's source under the name its working file once had.
    const wxString stem = child->GetFilename().BeforeLast(wxT('.'));
    heTextEditorDocument* tmpNamed = AddPage(project->GetHelpRootNode(), wxT("Tmp"), wxT("<P>tmp</P>\n"));
    ASSERT_NE(tmpNamed, nullptr);
    // Shares the stem of child's file and so its output name. The run must not use the ".tmp" name
    // for a working file, because here it is a page's source.
    tmpNamed->SetFilename(stem + wxT(".tmp"));
    tmpNamed->SetModified(true);
    ASSERT_TRUE(tmpNamed->Save());
    ASSERT_TRUE(project->Save());
    // A link where an output goes, and one under an old working-file name.
    const wxString outside = dir.File(wxT("outside.txt"));
    ASSERT_TRUE(qsWriteBytes(outside, "outside"));
    // The result is not looked at, because the output need not exist yet. The name has to be free
    // for the link that is made next.
    wxRemoveFile(contents->GetOutputHtmlFilename());
    ASSERT_EQ(symlink(outside.utf8_str(), contents->GetOutputHtmlFilename().utf8_str()), 0);
    wxString folderStem = folder->GetOutputHtmlFilename();
    FileUtilities::StripExtension(folderStem, wxEmptyString);
    // StripExtension has shortened the path in place, so this link lies beside folder's output
    // under the same stem with ".tmp". A run that wrote a working file there would write through
    // to the outside file.
    ASSERT_EQ(symlink(outside.utf8_str(), (folderStem + wxT(".tmp")).utf8_str()), 0);

    qsLogCapture log;
    EXPECT_FALSE(project->UpdateHTML(true));
    EXPECT_TRUE(log.Contains(wxT("could not make own.htm: the output would replace the page's own source")))
        << log.Text();
    // Exactly one error: own is the only page refused, and the links and the source called ".tmp"
    // do not stop the others.
    ASSERT_EQ(log.errors.size(), 1u) << log.Text();
    EXPECT_EQ(qsReadBytes(own->GetFullPath()), "<P>own</P>\n");
    EXPECT_EQ(qsReadBytes(tmpNamed->GetFullPath()), "<P>tmp</P>\n");
    EXPECT_EQ(qsReadBytes(outside), "outside");
    // Asks for the link itself and does not follow it. It has to be gone, and the next check finds
    // the page in its place, so the output replaced the link instead of writing through it.
    EXPECT_FALSE(wxFileName::Exists(contents->GetOutputHtmlFilename(),
                                    wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_NO_FOLLOW));
    EXPECT_NE(Output(contents).find("Welcome"), std::string::npos);
    // Both pages have the output doc-N.htm (the later one is left there).
    EXPECT_EQ(tmpNamed->GetOutputHtmlFilename(), child->GetOutputHtmlFilename());
    // The page called Tmp comes after child in the tree and is made later, so the shared file ends
    // up with its text.
    EXPECT_NE(Output(tmpNamed).find("<P>tmp</P>"), std::string::npos);
}

TEST_F(PageOutput, WhatThePreprocessorFindsUnfinishedIsToldInThePagesOwnLines)
{
    struct Case
    {
        const char* what;
        const wxChar* body;
        const wxChar* footer;
        std::vector<std::tuple<heReportLevel, int, wxString>> told;   // level, page line, text
    };
    // The same footer as in SetUp. The cases keep bare pointers to its characters, so this string
    // has to live as long as they do.
    const wxString none = wxT("\n<!-- end -->\n");
    const Case cases[] = {
        {"a macro call without its closing parenthesis", wxT("#define KEY(k) <kbd>k</kbd>\nPress KEY(Ctrl+Q to quit.\n"),
         none.wc_str(),
         {{heReportLevel::Warning, 2, wxT("Call of macro KEY not closed before the end of the input")}}},
        {"an #ifdef without #endif", wxT("<P>kept</P>\n#ifdef NOT_DEFINED\n<P>lost</P>\n"), none.wc_str(),
         {{heReportLevel::Warning, 2, wxT("#ifdef without #endif")}}},
        {"a missing include is an error at its line", wxT("<P>a</P>\n\n#include \"gone.h\"\n"), none.wc_str(),
         {{heReportLevel::Error, 3, wxT("#include \"gone.h\": the file was not found")},
          {heReportLevel::Error, 0, wxT("could not make ")}}},
        {"a conditional left open in the footer", wxT("<P>body</P>\n"), wxT("\n#if 1\n"),
         {{heReportLevel::Warning, 0, wxT("page footer, line 2: #if without #endif")}}},
        {"a whole page says nothing", wxT("<P>fine</P>\n"), none.wc_str(), {}},
    };
    for (const Case& c : cases)
    {
        project->m_pageFooter = c.footer;
        child->SetText(c.body);
        child->SetModified(true);
        heReport report;
        {
            // The items are collected as long as this scope lasts, so it is closed before the
            // report is read. The call's result is not checked, because one of the rows is meant
            // to fail.
            heReportScope collect(report);
            child->MakeHtmlOutputFile(true);
        }
        // Fatal, since the loop below indexes the items by the position in told.
        ASSERT_EQ(report.GetItems().size(), c.told.size()) << c.what;
        for (size_t i = 0; i < c.told.size(); ++i)
        {
            const heReportItem& item = report.GetItems()[i];
            EXPECT_EQ(item.level, std::get<0>(c.told[i])) << c.what;
            EXPECT_EQ(item.page, child->GetFullPath()) << c.what;
            EXPECT_EQ(item.line, std::get<1>(c.told[i])) << c.what;
            // Compares the beginning only, so a row can leave out what varies, such as the file
            // name after "could not make ".
            EXPECT_TRUE(item.text.StartsWith(std::get<2>(c.told[i]))) << c.what << ": " << item.text;
        }
    }
}

TEST_F(PageOutput, AnOutputFoundUpToDateTellsItsWarningsAgainOnlyToACollectingReport)
{
    child->SetText(wxT("#ifdef NOT_DEFINED\n<P>lost</P>\n"));
    child->SetModified(true);
    // The page and the project are saved first, so that the unforced calls below find nothing
    // changed and take the output as up to date.
    child->Save();
    ASSERT_TRUE(project->Save());
    qsLogCapture log;
    ASSERT_TRUE(child->MakeHtmlOutputFile(true));
    // Without a report the warning goes to the log, once.
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_TRUE(log.messages[0].Contains(child->GetFullPath() + wxT(":1: #ifdef without #endif")))
        << log.messages[0];
    // Without force the page is current and is not made again, so no second message may reach the
    // log.
    ASSERT_TRUE(child->MakeHtmlOutputFile(false));
    EXPECT_EQ(log.messages.size(), 1u) << "an up-to-date page is not told again to the log";
    heReport report;
    {
        heReportScope collect(report);
        // The same unforced call, now with a report to collect for. The warning comes back with
        // its line, although the page is not made again, so a report lists what is wrong with the
        // up-to-date pages too.
        ASSERT_TRUE(child->MakeHtmlOutputFile(false));
    }
    ASSERT_EQ(report.GetItems().size(), 1u);
    EXPECT_EQ(report.GetItems()[0].line, 1);
}
