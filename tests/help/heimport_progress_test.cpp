// Imports of big books tell their progress, and Cancel at any step of the
// import or of its first save leaves the project folder and the project as
// they were. A book of a thousand pages comes through whole.

#include "generatedbook.h"
#include "referencebook.h"

#include "framework/pmlistof.h"
#include "help/heprogress.h"
#include "workspace/pmurl.h"

#include <wx/filename.h>

#include <functional>

namespace
{
// Says stop at the first step whose words start with prefix, once it has
// seen skip of them; records every step's words.
class StoppingProgress : public heProgress
{
public:
    StoppingProgress(const wxString& prefix, size_t skip) : m_prefix(prefix), m_skip(skip) {}

    bool Update(size_t done, size_t total, const std::function<wxString()>& what) override
    {
        const wxString words = what();
        steps.push_back(words);
        EXPECT_TRUE(total == 0 || done < total) << words;
        if (!m_prefix.empty() && words.StartsWith(m_prefix) && m_skip-- == 0)
        {
            stopped = true;
            return false;
        }
        return true;
    }

    std::vector<wxString> steps;
    bool stopped = false;

private:
    wxString m_prefix;
    size_t m_skip;
};

// Link entries (anchored contents entries) and pages below doc.
void Count(pmDocument* doc, size_t& links, size_t& pages)
{
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
    {
        if (pmCheckedCast<pmURLDocument>(child))
            ++links;
        if (pmCheckedCast<heTextEditorDocument>(child))
            ++pages;
        Count(child, links, pages);
    }
}
} // namespace

class ImportProgress : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        // The contents entries that lead into pages are link documents.
        manager->AddTemplate(new pmDocumentTemplate(wxCLASSINFO(pmURLDocument), nullptr, wxT("URL document"),
                                                    wxT("url-document"), wxT("prl"), true));
    }
};

TEST_F(ImportProgress, CancelAtAnyStepLeavesTheProjectAndItsFolderAsBefore)
{
    const wxString book = dir.File(wxT("Bücher/Handbuch „neu“"));
    ASSERT_TRUE(generatedbook::Write(book));
    const struct
    {
        const char* phase;
        const char* prefix;
        size_t skip;
    } cases[] = {
        {"first contents entry", "Contents entry", 0},
        {"a later contents entry", "Contents entry", 5},
        {"first page written", "Page", 0},
        {"a later page written", "Page", 3},
        {"a page read for what it links", "Reading file", 2},
        {"the pages' character set", "Character set of page", 0},
        {"a file the pages use", "File", 2},
        {"the first save", "Saving file", 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.phase);
        heProject* project = NewProject(wxT("Projekt „Ü“/hilfe.qsx"));
        ASSERT_NE(project, nullptr);
        const wxString folder = project->GetProjectFolder();
        ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        // A file of the writer's own in the folder they chose stays.
        ASSERT_TRUE(qsWriteBytes(folder + wxT("/notizen.txt"), "meine Notizen"));
        auto before = Snapshot(folder);
        const size_t children = project->GetHelpRootNode()->GetChildren().GetCount();
        const wxArrayString added = project->GetAddList();

        StoppingProgress progress(wxString::FromUTF8(c.prefix), c.skip);
        bool imported;
        bool saved = false;
        {
            heProgressScope scope(progress);
            qsLogCapture log;
            imported = project->ImportFromHHP(book + wxT("/manual.hhp"));
            if (imported)
            {
                // A cancelled save writes nothing: the files of the import
                // stay for its caller to take back with the folder.
                before = Snapshot(folder);
                project->SetModified(true);
                saved = project->Save();
            }
            EXPECT_TRUE(scope.IsCancelled());
        }
        EXPECT_TRUE(progress.stopped);
        EXPECT_FALSE(imported && saved);

        auto after = Snapshot(folder);
        // The name the save took stays held by the project.
        after.erase(wxT(".hilfe.qsx.lock"));
        EXPECT_EQ(after, before);
        if (!imported)
        {
            // The tree and the lists of the project hold nothing of the book.
            EXPECT_EQ(project->GetHelpRootNode()->GetChildren().GetCount(), children);
            EXPECT_EQ(project->GetAddList(), added);
            EXPECT_EQ(project->GetKeywordIndex().GetKeywordCount(), 0u);
        }
        EXPECT_FALSE(wxFileExists(project->GetFilename()));

        project->DiscardStoredContent();
        project->SetModified(false);
        ASSERT_TRUE(project->Close());
        wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    }
}

TEST_F(ImportProgress, StepsCountUpThroughEachPartOfTheImportAndItsSave)
{
    const wxString book = dir.File(wxT("book"));
    ASSERT_TRUE(generatedbook::Write(book));
    heProject* project = NewProject(wxT("project/help.qsx"));
    ASSERT_NE(project, nullptr);
    StoppingProgress progress(wxString(), 0);
    {
        heProgressScope scope(progress);
        qsLogCapture log;
        ASSERT_TRUE(project->ImportFromHHP(book + wxT("/manual.hhp")));
        project->SetModified(true);
        ASSERT_TRUE(project->Save());
    }
    // Each part's steps in order, the first and the last with their counts.
    const struct
    {
        const char* first;
        const char* last;
    } parts[] = {
        {"Contents entry 1 of 13", "Contents entry 13 of 13"},
        {"Page 1 of 8: Widget Manual", "Page 8 of 8: Appendix"},
        {"File 1 of ", nullptr},
        {"Saving file 1 of ", nullptr},
    };
    size_t at = 0;
    for (const auto& part : parts)
    {
        SCOPED_TRACE(part.first);
        const wxString first = wxString::FromUTF8(part.first);
        while (at < progress.steps.size() && !progress.steps[at].StartsWith(first))
            ++at;
        ASSERT_LT(at, progress.steps.size());
        if (part.last)
        {
            const wxString last = wxString::FromUTF8(part.last);
            while (at < progress.steps.size() && !progress.steps[at].StartsWith(last))
                ++at;
            EXPECT_LT(at, progress.steps.size());
        }
    }
}

TEST_F(ImportProgress, ABookOfAThousandPagesComesThroughWholeAndSavesWhole)
{
    referencebook::Shape shape;
    shape.pages = 1000;
    shape.anchoredEntries = 9000;
    shape.plainEntries = 40;
    shape.keywords = 1500;
    shape.pageBytes = 2048;
    const wxString book = dir.File(wxT("referenz"));
    ASSERT_TRUE(referencebook::Make(std::string(book.utf8_str()), shape));
    heProject* project = NewProject(wxT("Projekt groß/hilfe.qsx"));
    ASSERT_NE(project, nullptr);
    {
        qsLogCapture log;
        ASSERT_TRUE(project->ImportFromHHP(book + wxT("/index.hhp")));
        EXPECT_TRUE(log.errors.empty()) << log.Text();
    }
    project->SetModified(true);
    ASSERT_TRUE(project->Save());

    size_t links = 0;
    size_t pages = 0;
    Count(project->GetHelpRootNode(), links, pages);
    EXPECT_EQ(pages, 1000u);
    // The anchored entries and the entries that name a page again lead into
    // the pages.
    EXPECT_EQ(links, 9000u + 40u + 1u);
    EXPECT_EQ(project->GetKeywordIndex().GetKeywordCount(), 1500u);
    // A page and an anchored entry in their places.
    const wxString outline = Outline(project->GetHelpRootNode());
    EXPECT_NE(outline.Find(wxT("\nstruct 7 [struct_0007.htd] F\n  widget_call 7 [")), wxNOT_FOUND);
    pmURLDocument* entry = pmCheckedCast<pmURLDocument>(project->FindDocumentForTitle(wxT("widget_call 1007"), true));
    ASSERT_NE(entry, nullptr);
    const wxString url = entry->GetURL();
    EXPECT_EQ(url, wxString::FromUTF8(("struct_0007.htm#" + referencebook::Anchor(1007)).c_str()));
    // Every page, whichever share of the work it was read and written in,
    // is its own, with its links to the other pages renamed with them.
    for (int n = 0; n < shape.pages; ++n)
    {
        const std::string source =
            qsReadBytes(project->GetProjectFolder() + wxString::Format(wxT("/struct_%04d.htd"), n));
        ASSERT_NE(source.find("struct " + std::to_string(n) + " Reference"), std::string::npos) << n;
        EXPECT_EQ(source.find(".html\""), std::string::npos) << n;
        EXPECT_NE(source.find(".htm\""), std::string::npos) << n;
    }

    // Opened again, the saved project is the one imported.
    const wxString index = project->GetFilename();
    ASSERT_TRUE(project->Close());
    heProject* opened = pmCheckedCast<heProject>(manager->Open(index, false));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(Outline(opened->GetHelpRootNode()), outline);
    pmURLDocument* reopened = pmCheckedCast<pmURLDocument>(opened->FindDocumentForTitle(wxT("widget_call 1007"), true));
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->Load());
    EXPECT_EQ(reopened->GetURL(), url);
}
