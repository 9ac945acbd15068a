// A keyword added in the settings reaches the keyword index file only with
// the project's save: closing without saving leaves the file as it was,
// and a save killed or failed before its index never leaves it half new.

#include "helpfixture.h"

namespace
{
class SaveKeywords : public HelpFixture
{
};
} // namespace

TEST_F(SaveKeywords, TheKeywordIndexChangesOnlyWithTheProjectsSave)
{
    // The answer to "Do you want to save changes", and whether the keyword
    // "Überblick „neu“" is in the file afterwards.
    const struct
    {
        int answer;
        bool saved;
    } cases[] = {{wxNO, false}, {wxYES, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.answer == wxYES ? "Yes" : "No");
        heProject* project = NewProject(wxT("Stichwörter/hilfe.qsx"));
        ASSERT_TRUE(project);
        AddPage(project->GetHelpRootNode(), wxT("Start"), wxT("<p>Start</p>"));
        project->GetKeywordIndex().AddKeyword(new heKeywordDef(wxT("Anfang")));
        ASSERT_TRUE(project->SaveKeywordIndex());
        ASSERT_TRUE(project->Save());
        const wxString hhk = project->GetKeywordIndexFilename();
        const std::string before = qsReadBytes(hhk);

        project->GetKeywordIndex().AddKeyword(new heKeywordDef(wxT("Überblick „neu“")));
        project->KeywordIndexChanged();
        EXPECT_EQ(qsReadBytes(hhk), before);
        EXPECT_TRUE(project->IsModified());

        prompter->Answer(c.answer);
        ASSERT_TRUE(project->Close());
        heIndexFile reread;
        reread.LoadFile(hhk, wxT("utf-8"));
        EXPECT_EQ(reread.FindKeyword(wxT("Überblick „neu“")) != nullptr, c.saved);
        EXPECT_NE(reread.FindKeyword(wxT("Anfang")), nullptr);
        if (!c.saved)
        {
            EXPECT_EQ(qsReadBytes(hhk), before);
        }
        wxFileName::Rmdir(dir.File(wxT("Stichwörter")), wxPATH_RMDIR_RECURSIVE);
    }
}

TEST_F(SaveKeywords, AFailedSaveLeavesTheKeywordIndexAsItWas)
{
    heProject* project = NewProject(wxT("hilfe.qsx"));
    ASSERT_TRUE(project);
    AddPage(project->GetHelpRootNode(), wxT("Start"), wxT("<p>Start</p>"));
    ASSERT_TRUE(project->SaveKeywordIndex());
    ASSERT_TRUE(project->Save());
    const wxString hhk = project->GetKeywordIndexFilename();
    const std::string before = qsReadBytes(hhk);
    project->GetKeywordIndex().AddKeyword(new heKeywordDef(wxT("Neu")));
    project->KeywordIndexChanged();
    // A folder in the index's place: the index cannot be put there.
    const wxString index = project->GetFilename();
    ASSERT_TRUE(wxRemoveFile(index));
    ASSERT_TRUE(wxMkdir(index));
    prompter->SetDefaultAnswer(wxCANCEL);
    EXPECT_FALSE(project->Save());
    prompter->SetDefaultAnswer(wxNO);
    EXPECT_EQ(qsReadBytes(hhk), before);
    EXPECT_TRUE(project->IsKeywordIndexChanged());
    ASSERT_TRUE(wxRmdir(index));
    ASSERT_TRUE(project->Save());
    EXPECT_NE(qsReadBytes(hhk), before);
    EXPECT_FALSE(project->IsKeywordIndexChanged());
}
