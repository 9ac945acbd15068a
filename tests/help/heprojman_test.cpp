#include "helpfixture.h"
#include "utils/checkedcast.h"

using HelpProjectManager = HelpFixture;

TEST_F(HelpProjectManager, AnswersTheSearchAndPreviewSettings)
{
    services.settings[wxT("Search/UnderSelection")] = true;
    services.settings[wxT("Search/IgnoreCase")] = false;
    services.settings[wxT("Search/TitlesOnly")] = true;
    struct Case
    {
        const wxChar* key;
        bool value;
    };
    const Case cases[] = {
        {wxT("Search/SearchUnderSelection"), true},
        {wxT("Search/SearchIgnoreCase"), false},
        {wxT("Search/SearchTitlesOnly"), true},
        {wxT("General/UseImagePreviews"), true},
    };
    for (const Case& c : cases)
    {
        wxVariant value;
        EXPECT_TRUE(manager->GetConfigValue(c.key, value)) << c.key;
        EXPECT_EQ(value.GetBool(), c.value) << c.key;
    }
    services.settings[wxT("General/UseImagePreviews")] = false;
    wxVariant value;
    EXPECT_TRUE(manager->GetConfigValue(wxT("General/UseImagePreviews"), value));
    EXPECT_TRUE(value.GetBool());
    EXPECT_FALSE(manager->GetConfigValue(wxT("Misc/Other"), value));
}

TEST_F(HelpProjectManager, MakesHelpProjectsAndRefreshesTheMacroListsOnSelection)
{
    std::unique_ptr<pmProject> made(manager->CreateProject());
    ASSERT_NE(pmCheckedCast<heProject>(made.get()), nullptr);

    manager->OnSelProject(made.get());
    manager->OnSelProject(nullptr);
    pmProject plain(false);
    manager->OnSelProject(&plain);
    const wxChar* expected[] = {wxT("refresh-macros"), wxT("fill-tags"), wxT("clear-editor"),
                                wxT("delete-macros"),  wxT("fill-tags"), wxT("clear-editor"),
                                wxT("delete-macros"),  wxT("fill-tags"), wxT("clear-editor")};
    ASSERT_EQ(services.calls.size(), 9u);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(services.calls[i], expected[i]) << i;
}

TEST_F(HelpProjectManager, HelpAndPropertiesGoToTheApplication)
{
    EXPECT_TRUE(manager->OnHelp(wxT("topic.htm"), nullptr));
    EXPECT_TRUE(manager->ViewProjectProperties(nullptr));
    ASSERT_EQ(services.calls.size(), 2u);
    EXPECT_EQ(services.calls[0], wxT("help:topic.htm"));
    EXPECT_EQ(services.calls[1], wxT("settings:Project"));
    EXPECT_EQ(manager->CreateUndockedFrame(nullptr), nullptr);
}

// A project opened or made by a path relative to the working folder keeps
// its full path: it writes its own files from any working folder after.
TEST_F(HelpProjectManager, AProjectByARelativePathWritesItsBookFromAnyWorkingFolder)
{
    const wxString before = wxGetCwd();
    const wxString parent = dir.File(wxT("Eltern \xe4"));
    ASSERT_TRUE(wxFileName::Mkdir(parent + wxT("/elsewhere"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    {
        heProject* made = pmCheckedCast<heProject>(manager->New(parent + wxT("/Projekt \xf6/help.qsx"), false));
        ASSERT_NE(made, nullptr);
        ASSERT_NE(AddPage(made->GetHelpRootNode(), wxT("Seite"), wxT("<p>\xe4</p>")), nullptr);
        ASSERT_TRUE(manager->Close(true));
    }
    for (bool open : {true, false})
    {
        SCOPED_TRACE(open ? "opened" : "made");
        ASSERT_TRUE(wxSetWorkingDirectory(parent));
        const wxString relative = open ? wxT("Projekt \xf6/help.qsx") : wxT("./Neu/../Neu/help.qsx");
        heProject* project = pmCheckedCast<heProject>(open ? manager->Open(relative, false)
                                                           : manager->New(relative, false));
        ASSERT_TRUE(wxSetWorkingDirectory(parent + wxT("/elsewhere")));
        ASSERT_NE(project, nullptr);
        const wxString folder = parent + (open ? wxT("/Projekt \xf6") : wxT("/Neu"));
        EXPECT_EQ(project->GetFilename(), folder + wxT("/help.qsx"));
        EXPECT_EQ(project->GetProjectFolder(), folder);
        if (!open)
        {
            ASSERT_NE(AddPage(project->GetHelpRootNode(), wxT("Seite"), wxT("<p>\xe4</p>")), nullptr);
        }
        EXPECT_TRUE(project->UpdateHTML(true) && project->GenerateHelpFile(2, false, false, wxString()));
        EXPECT_TRUE(wxFileName::FileExists(folder + wxT("/help.htb")));
        EXPECT_TRUE(project->Save());
        ASSERT_TRUE(manager->Close(true));
    }
    wxSetWorkingDirectory(before);
}
