// A page walk keeps what including the macro header gave from one page to the
// next; every output must still be the bytes the page gives when it is made
// on its own.

#include "help/heids.h"
#include "generate/hekept.h"
#include "generate/hepagewalk.h"
#include "samplefixture.h"

#include "support/logcapture.h"

#include <wx/regex.h>

#include <map>
#include <string>
#include <vector>

namespace
{
void CollectPages(pmDocument* doc, std::vector<heTextEditorDocument*>& pages)
{
    if (!doc)
        return;
    if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc))
        pages.push_back(page);
    for (wxList::compatibility_iterator node = doc->GetChildren().GetFirst(); node; node = node->GetNext())
        CollectPages(static_cast<pmDocument*>(node->GetData()), pages);
}

using Outputs = std::map<std::string, std::string>;

// Output name to its bytes, with the log's text under the key "log" (the
// random tags of the working files' names taken out).
Outputs ReadOutputs(const std::vector<heTextEditorDocument*>& pages, const qsLogCapture& log)
{
    Outputs out;
    for (heTextEditorDocument* page : pages)
        out[std::string(page->GetRelativeOutputHtmlFilename(true).utf8_str())] =
            qsReadBytes(page->GetOutputHtmlFilename());
    wxString text = log.Text();
    wxRegEx(wxT("\\.tmp-[A-Za-z0-9]+")).ReplaceAll(&text, wxT(".tmp"));
    out["log"] = std::string(text.utf8_str());
    return out;
}

// Each page made alone, outside a walk: nothing is carried between pages.
Outputs MadeAlone(heProject* project)
{
    std::vector<heTextEditorDocument*> pages;
    CollectPages(project->GetHelpRootNode(), pages);
    qsLogCapture log;
    for (heTextEditorDocument* page : pages)
        page->MakeHtmlOutputFile(true);
    return ReadOutputs(pages, log);
}

Outputs MadeInOneWalk(heProject* project)
{
    std::vector<heTextEditorDocument*> pages;
    CollectPages(project->GetHelpRootNode(), pages);
    qsLogCapture log;
    project->UpdateHTML(true);
    return ReadOutputs(pages, log);
}

// Compares entry by entry, so a failure names the page.
void ExpectSameOutputs(const Outputs& alone, const Outputs& walk, const std::string& what)
{
    ASSERT_EQ(alone.size(), walk.size()) << what;
    for (const auto& entry : alone)
    {
        auto it = walk.find(entry.first);
        ASSERT_NE(it, walk.end()) << what << ": " << entry.first;
        EXPECT_EQ(entry.second, it->second) << what << ": " << entry.first;
    }
}
} // namespace

class SampleRebuild : public SampleFixture
{
};

TEST_F(SampleRebuild, EveryOutputOfAWalkIsTheOutputOfThePageMadeAlone)
{
    // Multi-file and single-file definitions take different branches of the
    // sample's macro header.
    for (int format : {2, 1})
    {
        project->SetCurrentHelpFormat(format);
        project->SetTargetFilename(folder + wxT("/taletracks_monolithic.html"));
        const Outputs alone = MadeAlone(project);
        const Outputs walk = MadeInOneWalk(project);
        ExpectSameOutputs(alone, walk, "format " + std::to_string(format));
        EXPECT_GT(alone.size(), 3u);
    }
    project->SetCurrentHelpFormat(heFORMAT_WXHTML);
}

class GeneratedRebuild : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        project = NewProject();
        ASSERT_NE(project, nullptr);
        project->m_usePageHeaderFooter = true;
        project->m_pageHeader = wxT("<TITLE>_HELP_TITLE</TITLE>\nHEAD(_HELP_TOPIC)\n");
        project->m_pageFooter = wxT("<HR>FOOT\n");
        project->m_customPreprocessorOptions = wxT("-D EDITION=2");
        pmDocument* root = project->GetHelpRootNode();
        ASSERT_NE(root, nullptr);
        // Pages that use the header's macros, define their own over them,
        // take them away, and test what only some pages define.
        const wxChar* bodies[] = {
            wxT("<P>NAME and TERM(one, two) in EDITION</P>\n<IMG SRC=\"pic.png\">\n"),
            wxT("#define NAME <B>Own name</B>\n<P>NAME TERM(a,b)</P>\n"),
            wxT("#undef TERM\n<P>TERM(a,b) NAME</P>\n"),
            wxT("<P>BREAKING</P>\n#ifdef COUNTED\n<P>counted COUNTED</P>\n#endif\n"),
            wxT("#define FOOT <I>own foot</I>\n<P>plain</P>\n<LINK rel=\"stylesheet\" href=\"style.css\">\n")
                wxT("<P style=\"background: url(bg.png)\">x</P><A href=\"other.htm\">other</A>\n"),
            wxT("#include \"macros.h\"\n<P>again NAME</P>\n"),
            wxT("<P>unclosed TERM(a</P>\n"),
        };
        pmDocument* parent = root;
        int n = 0;
        for (int round = 0; round < 3; ++round)
            for (const wxChar* body : bodies)
            {
                heTextEditorDocument* page = AddPage(parent, wxString::Format(wxT("Page %d"), n++), body);
                ASSERT_NE(page, nullptr);
                // Every third page starts a new level, so parents differ.
                if (n % 3 == 0)
                    parent = page;
                if (n % 4 == 0)
                    page->SetPageBreak(true);
            }
        WriteHeader(wxT("A"));
        ASSERT_TRUE(qsWriteBytes(dir.File(wxT("style.css")), "P { background: url(img/in-css.png) }\n"));
        for (const wxChar* name : {wxT("pic.png"), wxT("bg.png")})
            ASSERT_TRUE(qsWriteBytes(dir.File(name), "png"));
    }

    // A macro header whose result depends on the page's own definitions.
    void WriteHeader(const wxString& flavour)
    {
        const wxString text =
            wxT("#define NAME <B>Name ") + flavour + wxT("</B>\n") +
            wxT("#define TERM(a, b) <I>a</I>/<I>b</I>\n") +
            wxT("#define FOOT <SMALL>") + flavour + wxT("</SMALL>\n") +
            wxT("#ifdef _PAGE_BREAK\n#define BREAKING <HR class=\"break\">\n#else\n#define BREAKING\n#endif\n") +
            wxT("#ifdef _HELP_PARENT_FILE\n#define HEAD(t) <A href=\"_HELP_PARENT_FILE\">up from t</A>\n") +
            wxT("#else\n#define HEAD(t) <B>top t</B>\n#endif\n") +
            wxT("#ifndef COUNTED\n#define COUNTED 1\n#endif\n") +
            wxT("#if EDITION == 2\nsecond edition\n#endif\n");
        ASSERT_TRUE(qsWriteBytes(project->GetMacroHeaderFilename(), std::string(text.utf8_str())));
    }

    heProject* project = nullptr;
};

TEST_F(GeneratedRebuild, OutputsOfAWalkMatchPagesMadeAloneAlsoAfterTheHeaderChanges)
{
    struct Case
    {
        const char* what;
        const wxChar* header;   // null: the header as it is
        bool cComments;
    };
    const Case cases[] = {
        {"first walk", nullptr, false},
        {"second walk, same header", nullptr, false},
        {"changed header", wxT("B"), false},
        {"C comments", nullptr, true},
        {"changed again", wxT("C"), true},
    };
    Outputs previous;
    for (const Case& c : cases)
    {
        if (c.header)
            WriteHeader(c.header);
        project->m_useCStyleComments = c.cComments;
        const Outputs alone = MadeAlone(project);
        const Outputs walk = MadeInOneWalk(project);
        ExpectSameOutputs(alone, walk, c.what);
        // The header's changes reach the outputs.
        if (c.header)
        {
            EXPECT_NE(alone, previous) << c.what;
        }
        previous = alone;
    }
}

TEST_F(GeneratedRebuild, AHeaderThatCannotBeReadFailsEveryPageOfTheWalk)
{
    ASSERT_TRUE(wxRemoveFile(project->GetMacroHeaderFilename()));
    ASSERT_TRUE(wxMkdir(project->GetMacroHeaderFilename()));
    qsLogCapture log;
    EXPECT_FALSE(project->UpdateHTML(true));
    std::vector<heTextEditorDocument*> pages;
    CollectPages(project->GetHelpRootNode(), pages);
    for (heTextEditorDocument* page : pages)
        EXPECT_NE(log.Text().Find(page->GetRelativeOutputHtmlFilename(true)), wxNOT_FOUND);
}

TEST_F(GeneratedRebuild, TheBookListsTheSameFilesFromTheRebuildAsFromReadingTheOutputs)
{
    ASSERT_TRUE(project->UpdateHTML(true));
    wxArrayString fromRebuild, stylesFromRebuild;
    {
        // The links as the rebuild noted them in the ledger.
        ScopedSink run(*project, heFORMAT_WXHTML);
        heGenerationRun kept(*project, heFORMAT_WXHTML, &heKeptFor(*project));
        const auto links = [&kept](const heTextEditorDocument& page) { return heLinksOf(kept, page); };
        for (heTextEditorDocument* page : heQuickPagesOf(*project))
            ASSERT_TRUE(links(*page)) << page->GetName();
        project->GetHTMLFiles(project->GetHelpRootNode(), fromRebuild, true, nullptr, links);
        project->GetFilesOfStyles(stylesFromRebuild, links, run);
    }
    for (const wxChar* used : {wxT("pic.png"), wxT("style.css"), wxT("bg.png"), wxT("img/in-css.png")})
        EXPECT_NE(fromRebuild.Index(used), wxNOT_FOUND) << used;
    EXPECT_EQ(fromRebuild.Index(wxT("other.htm")), wxNOT_FOUND);

    // Opened again, the project knows nothing of the outputs but the files.
    const wxString file = project->GetFilename();
    ASSERT_TRUE(project->Save());
    ASSERT_TRUE(manager->Close(true));
    heProject* reopened = pmCheckedCast<heProject>(manager->Open(file, false));
    ASSERT_NE(reopened, nullptr);
    wxArrayString fromOutputs, stylesFromOutputs;
    reopened->GetHTMLFiles(reopened->GetHelpRootNode(), fromOutputs, true);
    ScopedSink run(*reopened, heFORMAT_WXHTML);
    reopened->GetFilesOfStyles(stylesFromOutputs, nullptr, run);
    EXPECT_EQ(fromRebuild, fromOutputs);
    EXPECT_EQ(stylesFromRebuild, stylesFromOutputs);
    EXPECT_NE(stylesFromOutputs.Index(wxT("bg.png")), wxNOT_FOUND);
}
