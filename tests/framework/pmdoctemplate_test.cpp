/*
 * Checks how document templates describe, create and find documents, and what the project tree's
 * built-in nodes allow. The first two tests use templates on the stack and call them directly,
 * with no manager involved. The fixture tests go through the manager instead: a template is made
 * with new, passed to AddTemplate, and then reached by lookup or through CreateNewDocument. The
 * last test builds a project with one folder and compares types, parents and permissions across
 * the manager root, the project root, the data root and that folder.
 */
#include "docfixture.h"

#include "workspace/pmhtmlfolder.h"

#include <wx/sstream.h>
#include <wx/txtstrm.h>

TEST(DocumentTemplate, DisplayNamesGrowWithTheHighestSlotSet)
{
    pmDocumentTemplate temp(wxCLASSINFO(pmFolderDocument), nullptr, wxT("Folder"),
                            wxT("folder-document"), wxT("png"), true);
    EXPECT_EQ(temp.GetDisplayNameCount(), 1);
    EXPECT_EQ(temp.GetDisplayName(0), wxT("Folder"));
    EXPECT_EQ(temp.GetDisplayName(1), wxEmptyString);
    // The count is the highest slot in use plus one, so filling slot 3 takes it from 1 to 4, and
    // the skipped slots 1 and 2 read as empty strings. Slot 50 lies beyond what the template
    // accepts: the call changes nothing and the count stays 4.
    temp.SetDisplayName(wxT("Other"), 3);
    EXPECT_EQ(temp.GetDisplayNameCount(), 4);
    EXPECT_EQ(temp.GetDisplayName(2), wxEmptyString);
    EXPECT_EQ(temp.GetDisplayName(3), wxT("Other"));
    temp.SetDisplayName(wxT("ignored"), 50);
    EXPECT_EQ(temp.GetDisplayNameCount(), 4);
}

TEST(DocumentTemplate, MakesDocumentsFromClassInformation)
{
    pmDocumentTemplate temp(wxCLASSINFO(pmFolderDocument), nullptr, wxT("Folder"),
                            wxT("my-folder"), wxT("png"), true);
    // The caller owns what CreateDocument returns, hence the unique_ptr. The document takes the
    // template's type name, my-folder, in place of the one its class starts with.
    std::unique_ptr<pmDocument> made(temp.CreateDocument());
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->IsKindOf(wxCLASSINFO(pmFolderDocument)));
    EXPECT_EQ(made->GetTypeName(), wxT("my-folder"));

    // Extension matching here ignores case, so PNG fits the template's png, while jpg yields null.
    // The new document keeps its class's own folder-document type.
    std::unique_ptr<pmDocument> byExt(temp.CreateDocumentForExtension(wxT("PNG")));
    ASSERT_TRUE(byExt);
    EXPECT_EQ(byExt->GetTypeName(), wxT("folder-document")) << "only CreateDocument sets the type";
    EXPECT_EQ(temp.CreateDocumentForExtension(wxT("jpg")), nullptr);
    // The template was built with a null view class, so there is nothing to instantiate and the
    // result is null, not an error.
    EXPECT_EQ(temp.CreateView(), nullptr);

    // A class without a creator makes nothing.
    pmDocumentTemplate abstract(wxCLASSINFO(pmDocument), nullptr, wxT("x"), wxT("x"), wxT("x"),
                                false);
    EXPECT_EQ(abstract.CreateDocument(), nullptr);

    pmDocumentTemplate withView(wxCLASSINFO(pmFolderDocument), wxCLASSINFO(pmHTMLFolderView),
                                wxT("Folder"), wxT("f"), wxEmptyString, true);
    std::unique_ptr<pmView> view(withView.CreateView());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetName(), wxT("HTML Folder View"));
}

TEST_F(DocFixture, TemplatesAreFoundByExactKeysInRegistrationOrder)
{
    // Shares its class and type name with the fixture's folderTemplate and differs in extension.
    // Lookups by type and by class therefore have two candidates and must return the one
    // registered earlier, while the extension fol singles out this one.
    auto* second = new pmDocumentTemplate(wxCLASSINFO(pmFolderDocument), nullptr, wxT("Folder"),
                                          wxT("folder-document"), wxT("fol"), true);
    manager->AddTemplate(second);
    EXPECT_EQ(manager->FindTemplateByType(wxT("folder-document")), folderTemplate);
    EXPECT_EQ(manager->FindTemplateByType(wxT("Folder-Document")), nullptr);
    EXPECT_EQ(manager->FindTemplateByInfo(wxCLASSINFO(pmFolderDocument)), folderTemplate);
    EXPECT_EQ(manager->FindTemplateByExtension(wxT("fol")), second);
    EXPECT_EQ(manager->FindTemplateByExtension(wxT("TXT")), nullptr);
    EXPECT_EQ(manager->FindTemplateByDisplayName(wxT("Text document")), noteTemplate);
}

TEST_F(DocFixture, RefusedChildShowsTheTemplatesMessageAndMakesNothing)
{
    // Vetoes every parent and fills in the message, which lets the test follow that text from the
    // template through CreateNewDocument to the prompter.
    class Picky : public pmDocumentTemplate
    {
    public:
        Picky()
            : pmDocumentTemplate(wxCLASSINFO(pmFolderDocument), nullptr, wxT("Picky"),
                                 wxT("picky"), wxEmptyString, true)
        {
        }
        bool CanCreateAsChild(pmDocument*, pmDocument*, const wxString&, const wxString&,
                              wxString& message) override
        {
            message = wxT("Not here.");
            return false;
        }
    };
    auto* picky = new Picky;
    manager->AddTemplate(picky);
    pmProject* project = NewProject(wxT("p.qsx"));
    pmDocument* root = project->GetProjectRootNode();
    EXPECT_EQ(manager->CreateNewDocument(wxT("x"), picky, root, nullptr, wxEmptyString), nullptr);
    // Asserted, not just expected, because the next two lines index element 0 and must not run on
    // an empty list.
    ASSERT_EQ(prompter->Asked().size(), 1u);
    EXPECT_EQ(prompter->Asked()[0].message, wxT("Not here."));
    EXPECT_EQ(prompter->Asked()[0].caption, wxT("Document Creation Problem"));
    EXPECT_TRUE(root->GetChildren().IsEmpty());
}

TEST_F(DocFixture, FixedNodesCarryTheirTypesAndRules)
{
    // The manager root is the parent of the project root, but the data root has no parent and
    // makes no view object, so walking down from the manager root does not reach it.
    pmProject* project = NewProject(wxT("p.qsx"));
    pmDocument* root = manager->GetRootNode();
    pmDocument* projectRoot = project->GetProjectRootNode();
    pmDocument* data = project->GetDataRootNode();
    pmDocument* folder = AddFolder(projectRoot, wxT("F"));

    EXPECT_EQ(root->GetName(), wxT("Projects"));
    EXPECT_TRUE(root->IsTransient());
    EXPECT_EQ(root->GetIconName(), wxT("toplevel"));
    EXPECT_EQ(projectRoot->GetTypeName(), wxT("root-document"));
    EXPECT_EQ(projectRoot->GetIconName(), wxT("project"));
    EXPECT_TRUE(projectRoot->GetLocked());
    EXPECT_EQ(projectRoot->GetParent(), root);
    EXPECT_EQ(data->GetTypeName(), wxT("data-document"));
    EXPECT_EQ(data->GetParent(), nullptr);
    EXPECT_EQ(data->CreateViewObject(), nullptr);

    EXPECT_TRUE(folder->IsFolder());
    EXPECT_TRUE(root->IsFolder());
    EXPECT_TRUE(projectRoot->IsFolder());
    EXPECT_TRUE(folder->IsLoaded());
    EXPECT_TRUE(folder->IsModified());
    EXPECT_TRUE(folder->GetCreationDate().IsValid());
    EXPECT_TRUE(folder->GetFilename().empty());

    // One cut column serves both CanCut and CanDelete, as the two answers agree for these nodes.
    const struct
    {
        pmDocument* doc;
        bool cut, copy;
    } rules[] = {{root, false, false}, {projectRoot, false, false}, {folder, true, true}};
    for (const auto& r : rules)
    {
        EXPECT_EQ(r.doc->CanCut(), r.cut) << r.doc->GetName();
        EXPECT_EQ(r.doc->CanDelete(), r.cut) << r.doc->GetName();
        EXPECT_EQ(r.doc->CanCopy(), r.copy) << r.doc->GetName();
    }
    // Locking removes cutting and deleting but leaves copying. The project root is locked too, yet
    // it also refuses to be copied, so that refusal does not come from the lock.
    folder->SetLocked(true);
    EXPECT_FALSE(folder->CanCut());
    EXPECT_FALSE(folder->CanDelete());
    EXPECT_TRUE(folder->CanCopy());

    wxStringOutputStream out;
    wxTextOutputStream text(out);
    EXPECT_TRUE(root->GenerateHTMLBody(text, false));
    EXPECT_TRUE(projectRoot->GenerateHTMLBody(text, false));
    EXPECT_FALSE(data->GenerateHTMLBody(text, false));
    // Text must be pushed through to the string stream before it is inspected; otherwise the
    // emptiness check could pass while output was still pending. Both roots report true without
    // writing a body, whereas the data root reports false.
    text.Flush();
    EXPECT_TRUE(out.GetString().empty());
    EXPECT_EQ(projectRoot->GetSmallHTMLIconName(), wxT("project.gif"));
    EXPECT_EQ(folder->GetSmallHTMLIconName(), wxT("folder.gif"));
}
