// A page file that another program changed (an editor, a checkout) since the
// project read or last saved it is never replaced by the next save without a
// question: the writer keeps the file and sees it, replaces it, or cancels
// the save. A file written again with the same bytes asks nothing, nor does
// the project's own save.

#include "helpfixture.h"

#include "framework/pmsavecommit.h"

#include <wx/filename.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
std::string U8(const wxString& text)
{
    return std::string(text.utf8_str());
}

// Another process writes bytes to path (empty bytes and remove: it removes it).
void OtherProgramWrites(const wxString& path, const wxString& bytes, bool remove = false)
{
    const std::vector<std::string> argv =
        remove ? std::vector<std::string>{"rm", "-f", "--", U8(path)}
               : std::vector<std::string>{"sh", "-c", "printf '%s' \"$1\" > \"$2\"", "sh", U8(bytes), U8(path)};
    ASSERT_EQ(qsRunProgram(argv), 0);
}

class ChangedOnDisk : public HelpFixture
{
protected:
    // A saved project in its own folder with one page, read since.
    heTextEditorDocument* SavedPage(const wxString& folder)
    {
        project = NewProject(folder + wxT("/hilfe „Ü“.qsx"));
        if (!project)
            return nullptr;
        heTextEditorDocument* page = AddPage(project->GetHelpRootNode(), wxT("Seite „Ä“"), wxT("<p>gelesen</p>"));
        if (!page || project->IsModified())
            return nullptr;
        page->SetLoaded(false);
        page->Load();
        return page;
    }

    void Edit(heTextEditorDocument* page, const wxString& text)
    {
        page->SetText(text);
        page->SetModified(true);
        page->Save();
    }

    heProject* project = nullptr;
};
} // namespace

TEST_F(ChangedOnDisk, ASaveAsksBeforeReplacingAPageFileAnotherProgramChanged)
{
    const wxString outside = wxT("<p>von außen „geändert“</p>");
    const wxString here = wxT("<p>hier geändert 中文</p>");
    const struct
    {
        const char* what;
        bool removed;      // the other program removed the file
        int answer;
        bool saved;
        const wxChar* file;      // what the file holds afterwards (null: none)
        const wxChar* shown;     // the page's text afterwards
        bool unsaved;
    } cases[] = {
        {"keep the file and show it", false, wxYES, true, outside.wc_str(), outside.wc_str(), false},
        {"replace it", false, wxNO, true, here.wc_str(), here.wc_str(), false},
        {"cancel", false, wxCANCEL, false, outside.wc_str(), here.wc_str(), true},
        {"removed, keep it so", true, wxYES, true, nullptr, wxT(""), false},
        {"removed, write it again", true, wxNO, true, here.wc_str(), here.wc_str(), false},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        heTextEditorDocument* page = SavedPage(wxString::Format(wxT("fall %d"), n++));
        ASSERT_TRUE(page);
        const wxString path = page->GetFullPath();
        OtherProgramWrites(path, outside, c.removed);
        Edit(page, here);

        const size_t asked = prompter->Asked().size();
        prompter->Answer(c.answer);
        EXPECT_EQ(project->Save(), c.saved);
        ASSERT_EQ(prompter->Asked().size(), asked + 1);
        const wxString question = prompter->Asked().back().message;
        EXPECT_NE(question.Find(path), wxNOT_FOUND) << question;
        EXPECT_NE(question.Find(wxT("\"Seite „Ä“\"")), wxNOT_FOUND) << question;
        EXPECT_NE(question.Find(c.removed ? wxT("removed") : wxT("changed on disk")), wxNOT_FOUND) << question;

        if (c.file)
        {
            EXPECT_EQ(qsReadBytes(path), U8(c.file));
        }
        else
        {
            EXPECT_FALSE(wxFileName::Exists(path));
        }
        EXPECT_EQ(page->GetText(), c.shown);
        EXPECT_EQ(project->IsModified(), c.unsaved);
        EXPECT_EQ(page->HasUnsavedChanges(), c.unsaved);
        EXPECT_FALSE(wxFileExists(pmSaveCommit::GetRecordName(project->GetFilename())));

        // Once the writer has chosen, the file as it now is is the one read.
        if (c.saved)
        {
            Edit(page, wxT("<p>noch einmal</p>"));
            EXPECT_TRUE(project->Save());
            EXPECT_EQ(prompter->Asked().size(), asked + 1);
            EXPECT_EQ(qsReadBytes(path), "<p>noch einmal</p>");
        }
        project->DiscardStoredContent();
        project->SetModified(false);
        ASSERT_TRUE(project->Close());
    }
}

TEST_F(ChangedOnDisk, NoQuestionWhenNothingAnotherProgramWroteWouldBeLost)
{
    const struct
    {
        const char* what;
        std::function<void(const wxString& path)> meanwhile;
    } cases[] = {
        {"the file untouched", [](const wxString&) {}},
        {"the same bytes written again", [](const wxString& path) { OtherProgramWrites(path, wxT("<p>gelesen</p>")); }},
        {"the project's own saves in between", [this](const wxString&) {
             auto* page = pmCheckedCast<heTextEditorDocument>(
                 static_cast<pmDocument*>(project->GetHelpRootNode()->GetChildren().GetFirst()->GetData()));
             for (const wxChar* text : {wxT("<p>eins</p>"), wxT("<p>zwei</p>")})
             {
                 Edit(page, text);
                 ASSERT_TRUE(project->Save());
             }
         }},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        heTextEditorDocument* page = SavedPage(wxString::Format(wxT("ruhig %d"), n++));
        ASSERT_TRUE(page);
        c.meanwhile(page->GetFullPath());
        const size_t asked = prompter->Asked().size();
        Edit(page, wxT("<p>neu</p>"));
        EXPECT_TRUE(project->Save());
        EXPECT_EQ(prompter->Asked().size(), asked);
        EXPECT_EQ(qsReadBytes(page->GetFullPath()), "<p>neu</p>");
        ASSERT_TRUE(project->Close());
    }
}
