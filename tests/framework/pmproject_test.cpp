#include "docfixture.h"

#include <wx/filename.h>

TEST_F(DocFixture, DocumentIdsArePaddedToFourDigits)
{
    pmProject* project = NewProject(wxT("ids.qsx"));
    const struct
    {
        long counter;
        const char* next;
    } cases[] = {{0, "0001"}, {9, "0010"}, {998, "0999"}, {9999, "10000"}, {12344, "12345"}};
    for (const auto& c : cases)
    {
        project->RecogniseAttribute(wxVariant(c.counter, wxT("name_counter")));
        EXPECT_EQ(project->GenerateDocumentId(), c.next);
    }
}

TEST_F(DocFixture, NewFileNamesSkipFilesThatExist)
{
    pmProject* project = NewProject(wxT("files.qsx"));
    for (int i = 1; i <= 3; i++)
        qsWriteBytes(dir.File(wxString::Format(wxT("doc-%04d.htn"), i)), "x");
    EXPECT_EQ(project->GenerateDocumentFilename(wxT("doc-"), wxT("htn")), wxT("doc-0004.htn"));
    EXPECT_EQ(project->GetNameCounter(), 4);
}

TEST_F(DocFixture, ProjectNameAndFolderComeFromTheIndexFile)
{
    pmProject* project = NewProject(wxT("manual.qsx"));
    project->SetFilename(wxT("/a/b/manual.qsx"));
    EXPECT_EQ(project->GetProjectName(), wxT("manual"));
    EXPECT_EQ(project->GetProjectFolder(), wxT("/a/b"));
    manager->SetSeparateDataFolder(true);
    EXPECT_EQ(project->GetProjectFolder(), wxT("/a/b/manual.dat"));
    manager->SetSeparateDataFolder(false);
    project->SetTitle(wxT("User Manual"));
    EXPECT_EQ(project->GetProjectName(), wxT("User Manual"));

    const struct
    {
        const wxChar* name;
        const wxChar* path;
    } paths[] = {
        {wxT("doc-0001.txt"), wxT("/a/b/doc-0001.txt")},
        {wxT("img/../a.png"), wxT("/a/b/a.png")},
        {wxT("./x/./y.txt"), wxT("/a/b/x/y.txt")},
        {wxT("~/notes.txt"), wxT("/a/b/~/notes.txt")},
        {wxT("/etc/passwd"), wxT("/etc/passwd")},
        {wxT(""), wxT("")},
    };
    for (const auto& p : paths)
        EXPECT_EQ(project->GetFullPath(p.name), p.path) << p.name;
    project->SetFilename(dir.File(wxT("manual.qsx")));
}

TEST_F(DocFixture, NamesFromOutsideTheProjectFolderAreNeverQueuedForDeletion)
{
    qsTempDir outside;
    const wxString victim = outside.File(wxT("victim.txt"));
    qsWriteBytes(victim, "keep me");
    pmProject* project = NewProject(wxT("safe.qsx"));
    pmTextNoteDocument* note = AddNote(project->GetProjectRootNode(), wxT("n"), wxT("text"));

    const wxString hostile[] = {victim, wxT("../") + outside.Path().AfterLast(wxT('/')) +
                                            wxT("/victim.txt"),
                                wxT("~/victim.txt")};
    for (const wxString& name : hostile)
    {
        EXPECT_FALSE(pmProject::IsSafeRelativeName(name)) << name;
        note->RecogniseAttribute(wxVariant(name, wxT("filename")));
        note->RemoveFile();
    }
    project->AppendToAddList(victim);
    EXPECT_EQ(project->GetAddList().Index(victim), wxNOT_FOUND);
    for (size_t i = 0; i < project->GetDeleteList().GetCount(); i++)
        EXPECT_TRUE(project->GetDeleteList()[i].StartsWith(dir.Path()))
            << project->GetDeleteList()[i];
    project->RemoveDeletedFiles();
    project->RemoveAddedFiles();
    EXPECT_EQ(qsReadBytes(victim), "keep me");
    EXPECT_TRUE(pmProject::IsSafeRelativeName(wxT("img/pic.png")));
}

TEST_F(DocFixture, NewProjectAttributesAndCounts)
{
    pmProject* project = NewProject(wxT("fresh.qsx"));
    pmVariantArray values;
    project->EnumerateAttributes(values);
    const char* keys[] = {"name_counter", "html_path", "title", "author", "description",
                          "doc_count"};
    ASSERT_EQ(values.GetCount(), 6u);
    for (size_t i = 0; i < 6; i++)
        EXPECT_EQ(values[i].GetName(), keys[i]);
    EXPECT_EQ(values[0].GetLong(), 0);
    EXPECT_EQ(values[5].GetLong(), 2) << "the two roots";
    EXPECT_TRUE(project->RecogniseAttribute(wxVariant(99L, wxT("doc_count"))));
    EXPECT_EQ(project->GetCount(), 2);

    pmDocument* f = AddFolder(project->GetProjectRootNode(), wxT("F"));
    AddFolder(f, wxT("G"));
    AddFolder(project->GetDataRootNode(), wxT("hidden"));
    EXPECT_EQ(project->GetCount(), 5);

    project->AssignUniqueIdentifiers();
    EXPECT_EQ(project->GetProjectRootNode()->GetId(), 0);
    EXPECT_EQ(f->GetId(), 1);
    EXPECT_EQ(Child(f, 0)->GetId(), 2);
}

TEST_F(DocFixture, ToBeDeletedComparesFileNamesIgnoringCase)
{
    pmProject* project = NewProject(wxT("del.qsx"));
    project->AppendToDeleteList(dir.File(wxT("doc-0007.txt")));
    EXPECT_TRUE(project->ToBeDeleted(wxT("DOC-0007.TXT")));
    EXPECT_FALSE(project->ToBeDeleted(wxT("doc-0008.txt")));
    EXPECT_TRUE(project->RemoveFromDeleteList(dir.File(wxT("doc-0007.txt"))));
    EXPECT_FALSE(project->ToBeDeleted(wxT("doc-0007.txt")));
}

TEST_F(DocFixture, ClientDataIsKeptPerClassAndOwned)
{
    pmProject* project = NewProject(wxT("client.qsx"));
    pmProjectClientDataStore& store = project->GetClientDataStore();
    wxObject* first = new pmFolderDocument(wxT("a"));
    store.SetClientData(wxCLASSINFO(pmFolderDocument), first);
    EXPECT_EQ(store.GetClientData(wxCLASSINFO(pmFolderDocument)), first);
    EXPECT_EQ(store.GetClientData(wxCLASSINFO(pmDocument)), nullptr) << "exact class only";
    wxObject* second = new pmFolderDocument(wxT("b"));
    store.SetClientData(wxCLASSINFO(pmFolderDocument), second);
    EXPECT_EQ(store.GetClientData(wxCLASSINFO(pmFolderDocument)), second);
    store.DestroyClientData(wxCLASSINFO(pmFolderDocument));
    EXPECT_EQ(store.GetClientData(wxCLASSINFO(pmFolderDocument)), nullptr);
}
