// Any text through the real program: pages typed into projects kept in
// UTF-8 and in single-byte encodings are saved (with either answer to the
// question about characters the encoding cannot hold), rebuilt and generated
// as a help book and MS HTML Help files by the command line, and opened again.

#include "app/batchfixture.h"
#include "help/encodingcases.h"
#include "support/charrefs.h"
#include "support/zipentries.h"

#include <map>
#include <vector>

namespace
{
// The charset a page output declares in its head.
std::string DeclaredCharset(const std::string& page)
{
    const size_t at = page.find("charset=");
    if (at == std::string::npos)
        return std::string();
    const size_t end = page.find('"', at);
    return page.substr(at + 8, end - at - 8);
}

// A character reference to half of a surrogate pair, which is no character.
bool HasSurrogateReference(const std::string& page)
{
    for (size_t at = page.find("&#"); at != std::string::npos; at = page.find("&#", at + 2))
    {
        const unsigned long code = std::strtoul(page.c_str() + at + 2, nullptr, 10);
        if (code >= 0xD800 && code <= 0xDFFF)
            return true;
    }
    return false;
}
} // namespace

class PageTextBatch : public HelpFixture
{
protected:
    // A manager of its own, as a new run of the program has.
    void Restart()
    {
        HelpFixture::TearDown();
        HelpFixture::SetUp();
    }
    qsTempDir home;
};

TEST_F(PageTextBatch, EveryTextSurvivesSaveRebuildBothGenerationsAndReopening)
{
    for (size_t e = 0; e < WXSIZEOF(kPageEncodings); e++)
    {
        const wxString encoding = kPageEncodings[e];
        bool anyUnheld = false;
        for (const auto& row : kTypedTexts)
            anyUnheld = anyUnheld || row.unheld[e] != 0;
        for (const int answer : {wxNO, wxYES})
        {
            if (answer == wxYES && !anyUnheld)
                continue;
            const bool switched = answer == wxYES;
            SCOPED_TRACE(Utf8(encoding) + (switched ? " switched" : " kept"));
            const wxString name = encoding + (switched ? wxT(" switched") : wxT(" kept")) + wxT(" B\u00fccher");
            const wxString folder = dir.File(name);
            heProject* project = NewProject(name + wxT("/help.qsx"));
            ASSERT_NE(project, nullptr);
            project->SetHTMLEncoding(encoding);
            std::vector<wxString> bodies, titles, outputs, names;
            for (const auto& row : kTypedTexts)
            {
                titles.push_back(wxString::Format(wxT("Page %zu"), titles.size() + 1));
                bodies.push_back(wxT("<h1>") + titles.back() + wxT("</h1>\n<p>") + wxString(row.text) +
                                 wxT("</p>\n"));
                heTextEditorDocument* page = AddPage(project->GetHelpRootNode(), titles.back(), wxEmptyString);
                ASSERT_NE(page, nullptr);
                if (titles.size() == 1)
                    page->SetDefaultPage(true);
                page->SetText(bodies.back());
                page->SetModified(true);
                outputs.push_back(page->GetOutputHtmlFilename());
                names.push_back(page->GetRelativeOutputHtmlFilename(true));
            }
            prompter->SetDefaultAnswer(answer);
            ASSERT_TRUE(manager->Save(true));
            EXPECT_EQ(prompter->Asked().size(), anyUnheld ? 1u : 0u);
            const wxString kept = switched ? wxString(wxT("utf-8")) : encoding;
            EXPECT_EQ(project->GetHTMLEncoding(), kept);
            const wxString projectFile = project->GetFilename();

            // The program opens the files itself.
            Restart();
            const ProgramRun run = RunProgram({"-r", "-w", "-c", Utf8(projectFile)}, folder, home.Path());
            EXPECT_EQ(run.status, 0) << run.All();
            const std::map<std::string, std::string> book = qsZipEntryBytes(folder + wxT("/help.htb"));
            const std::string helpProject = qsReadBytes(folder + wxT("/help.hhp"));
            for (size_t i = 0; i < bodies.size(); i++)
            {
                SCOPED_TRACE(Utf8(titles[i]));
                const std::string output = qsReadBytes(outputs[i]);
                EXPECT_EQ(DeclaredCharset(output), Utf8(kept)) << output;
                EXPECT_NE(qsShownText(output, kept).Find(bodies[i]), wxNOT_FOUND) << output;
                EXPECT_FALSE(HasSurrogateReference(output)) << output;
                // The book holds that page, and the MS HTML Help project lists it.
                const auto entry = book.find(Utf8(names[i]));
                ASSERT_NE(entry, book.end());
                EXPECT_EQ(entry->second, output);
                EXPECT_NE(helpProject.find(Utf8(names[i])), std::string::npos) << helpProject;
            }

            // Opened again, each page holds what was typed: as typed where
            // the encoding holds it, else as its character references.
            heProject* again = pmCheckedCast<heProject>(manager->Open(projectFile, true));
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(again->GetHTMLEncoding(), kept);
            for (size_t i = 0; i < bodies.size(); i++)
            {
                heTextEditorDocument* page =
                    pmCheckedCast<heTextEditorDocument>(again->FindDocumentForTitle(titles[i], true));
                ASSERT_NE(page, nullptr);
                const wxString text = page->GetContent();
                if (switched || kTypedTexts[i].unheld[e] == 0)
                    EXPECT_EQ(text, bodies[i]);
                else
                    EXPECT_EQ(qsShownText(Utf8(text), wxT("utf-8")), bodies[i]);
            }
            manager->Close(true);
        }
    }
}
