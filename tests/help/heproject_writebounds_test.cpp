// A project folder holding a link to a folder elsewhere: saving, a
// picture's properties, its preview and the project template never write,
// make, rename or remove a file through it, and say which document and which
// file they left alone; a save that meets the link stands not at all.

#include "helpfixture.h"

#include "framework/pmsavecommit.h"
#include "help/heids.h"
#include "support/logcapture.h"
#include "workspace/pmimage.h"
#include "workspace/pmimageprops.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <map>
#include <unistd.h>

namespace
{
class WriteBounds : public HelpFixture
{
protected:
    // A saved project in "Projekt „Ü“" whose pages sub/page.htd,
    // sub/old.htd and sub/gone.htd and picture sub/bild.png with its preview
    // were then moved with their folder to elsewhere, "sub" becoming a link
    // to it (relative or absolute).
    heProject* ProjectWithLink(bool absoluteLink)
    {
        project = NewProject(wxT("Projekt „Ü“/hilfe.qsx"));
        if (!project)
            return nullptr;
        pmDocument* root = project->GetProjectRootNode();
        for (const wxString& name : {wxString(wxT("page")), wxString(wxT("old")), wxString(wxT("gone"))})
        {
            heTextEditorDocument* page = AddPage(root, wxT("Seite ") + name, wxT("<p>gespeichert</p>"));
            const wxString file = wxT("sub/") + name + wxT(".htd");
            if (!page || !project->RenameDocumentFile(page->GetFilename(), file))
                return nullptr;
            page->SetFilename(file);
        }
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxInitAllImageHandlers();
        wxImage image(4, 3);
        image.SetRGB(wxRect(0, 0, 4, 3), 200, 30, 30);
        if (!image.SaveFile(dir.File(wxT("Projekt „Ü“/sub/bild.png")), wxBITMAP_TYPE_PNG))
            return nullptr;
        auto* picture = new pmImageNoteDocument(wxT("Bild"));
        picture->SetProject(project);
        picture->SetFilename(wxT("sub/bild.png"));
        root->AddChild(picture, nullptr);
        picture->SetParent(root);
        services.settings[wxT("General/UseImagePreviews")] = true;
        if (!picture->Load() || !wxFileExists(dir.File(wxT("Projekt „Ü“/sub/bild.prv.jpg"))))
            return nullptr;
        if (!project->Save())
            return nullptr;
        elsewhere = dir.File(absoluteLink ? wxT("anderswo absolut") : wxT("anderswo"));
        const wxString sub = dir.File(wxT("Projekt „Ü“/sub"));
        if (!wxRenameFile(sub, elsewhere) ||
            symlink(absoluteLink ? elsewhere.utf8_str().data() : "../anderswo", sub.utf8_str()) != 0)
            return nullptr;
        return project;
    }

    heTextEditorDocument* Page(const wxString& file)
    {
        return pmCheckedCast<heTextEditorDocument>(project->FindDocumentForFilename(file));
    }

    pmImageNoteDocument* Picture()
    {
        return pmCheckedCast<pmImageNoteDocument>(project->FindDocumentForFilename(wxT("sub/bild.png")));
    }

    heProject* project = nullptr;
    wxString elsewhere;
};
} // namespace

TEST_F(WriteBounds, SavingNeverWritesMakesRenamesOrRemovesThroughAFolderLink)
{
    // What the writer did before saving, the file the refusal names, and
    // whether the save met the link (and then stood not at all, every change
    // kept unsaved).
    const struct
    {
        const char* what;
        std::function<void()> act;
        const char* named;
        const char* document;
        bool refused;
    } actions[] = {
        {"write", [this]() {
             heTextEditorDocument* page = Page(wxT("sub/page.htd"));
             page->Load();
             page->SetText(wxT("<p>geändert</p>"));
             page->SetModified(true);
             page->Save();
         }, "sub/page.htd", "Seite page", true},
        {"create", [this]() {
             heTextEditorDocument* made = pmCheckedCast<heTextEditorDocument>(manager->CreateNewDocument(
                 wxT("Neue Seite"), pageTemplate, project->GetProjectRootNode(), nullptr, wxEmptyString));
             made->SetText(wxT("<p>neu</p>"));
             made->SetModified(true);
             made->Save();
             ASSERT_TRUE(project->RenameDocumentFile(made->GetFilename(), wxT("sub/neu.htd")));
             made->SetFilename(wxT("sub/neu.htd"));
         }, "sub/neu.htd", "Neue Seite", true},
        {"rename", [this]() {
             heTextEditorDocument* page = Page(wxT("sub/old.htd"));
             ASSERT_TRUE(project->RenameDocumentFile(page->GetFilename(), wxT("sub/renamed.htd")));
             page->SetFilename(wxT("sub/renamed.htd"));
         }, "sub/renamed.htd", "Seite old", true},
        {"delete", [this]() { Page(wxT("sub/gone.htd"))->Delete(); }, "sub/gone.htd", nullptr, true},
        // The picture and the preview beside it stay where the link leads.
        {"delete a picture", [this]() { Picture()->Delete(); }, "sub/bild.png", nullptr, true},
        {"rename a picture in its properties", [this]() {
             pmImageNoteDocument* picture = Picture();
             const pmImageData old = pmImageData::FromDocument(*picture);
             pmImageData renamed = old;
             renamed.m_filename = wxT("umbenannt.png");
             const pmImagePropertiesResult result =
                 pmApplyImageProperties(*picture, *project, old, renamed, pmImagePropertiesSteps());
             EXPECT_FALSE(result.Succeeded());
             EXPECT_EQ(picture->GetFilename(), wxT("sub/bild.png"));
             EXPECT_FALSE(wxFileExists(project->GetProjectFolder() + wxT("/umbenannt.png")));
         }, "sub/bild.png", "Bild", false},
        // A new project from a template, made in a folder that holds the
        // same link: the template's pages there are not unpacked.
        {"unpack a template", [this]() {
             const wxString archive = dir.File(wxT("vorlage.htb"));
             {
                 wxFFileOutputStream out(archive, wxT("wb"));
                 wxZipOutputStream zip(out, -1, wxConvUTF8);
                 const std::string index = qsReadBytes(project->GetFilename());
                 zip.PutNextEntry(wxT("hilfe.qsx"));
                 zip.Write(index.data(), index.size());
                 zip.PutNextEntry(wxT("sub/page.htd"));
                 zip.Write("<p>Vorlage</p>", 14);
                 ASSERT_TRUE(zip.Close() && out.Close());
             }
             project->SetModified(false);
             ASSERT_TRUE(project->Close());
             const wxString folder = dir.File(wxT("Projekt „Ü“/neu"));
             ASSERT_TRUE(wxMkdir(folder));
             ASSERT_EQ(symlink(elsewhere.utf8_str(), (folder + wxT("/sub")).utf8_str()), 0);
             auto* made = new heProject(false);
             manager->AddProject(made);
             made->SetFilename(folder + wxT("/neu.qsx"));
             made->SetProjectNamed(true);
             project = made;
             EXPECT_TRUE(made->LoadFromTemplate(archive));
         }, "sub/page.htd", "Seite page", false},
    };
    for (bool absoluteLink : {false, true})
        for (const auto& a : actions)
        {
            SCOPED_TRACE(std::string(a.what) + (absoluteLink ? " through an absolute link" : " through a relative link"));
            ASSERT_TRUE(ProjectWithLink(absoluteLink));
            const auto before = qsFilesUnder(elsewhere);
            const size_t asked = prompter->Asked().size();
            qsLogCapture log;
            a.act();
            prompter->SetDefaultAnswer(wxOK);
            EXPECT_EQ(project->Save(), !a.refused);
            prompter->SetDefaultAnswer(wxNO);

            EXPECT_EQ(qsFilesUnder(elsewhere), before);
            // Told once, with the file and the document when there is one.
            wxString told = log.Text();
            for (size_t i = asked; i < prompter->Asked().size(); ++i)
                told << prompter->Asked()[i].message << wxT("\n");
            const wxString file = project->GetProjectFolder() + wxT("/") + wxString::FromUTF8(a.named);
            EXPECT_NE(told.Find(file), wxNOT_FOUND) << told;
            EXPECT_NE(told.Find(wxT("outside the project folder")), wxNOT_FOUND) << told;
            if (a.document)
            {
                EXPECT_NE(told.Find(wxString::FromUTF8(a.document)), wxNOT_FOUND) << told;
            }
            // What could not be written stays unsaved, nothing is lost.
            if (a.refused)
            {
                EXPECT_TRUE(project->IsModified());
                EXPECT_NE(told.Find(wxT("Nothing is saved")), wxNOT_FOUND) << told;
            }
            EXPECT_FALSE(wxFileExists(pmSaveCommit::GetRecordName(project->GetFilename())));

            project->DiscardStoredContent();
            project->SetModified(false);
            ASSERT_TRUE(project->Close());
            wxFileName::Rmdir(dir.File(wxT("Projekt „Ü“")), wxPATH_RMDIR_RECURSIVE);
            wxFileName::Rmdir(elsewhere, wxPATH_RMDIR_RECURSIVE);
        }
}

TEST_F(WriteBounds, TheOneCheckResolvesNamesAndFullPathsAndNamesTheDocument)
{
    ASSERT_TRUE(ProjectWithLink(false));
    heTextEditorDocument* page = Page(wxT("sub/page.htd"));
    const wxString folder = project->GetProjectFolder();
    ASSERT_TRUE(wxMkdir(dir.File(wxT("Projekt „Ü“/echt"))));
    ASSERT_EQ(symlink("nirgends", dir.File(wxT("Projekt „Ü“/lose.htd")).utf8_str()), 0);
    const struct
    {
        wxString name;
        wxString expected; // empty: refused
    } cases[] = {
        {wxT("echt/seite.htd"), folder + wxT("/echt/seite.htd")},
        {wxT("neu/tief/seite.htd"), folder + wxT("/neu/tief/seite.htd")},
        {folder + wxT("/echt/ausgabe.htm"), folder + wxT("/echt/ausgabe.htm")},
        {wxT("sub/page.htd"), wxString()},
        {folder + wxT("/sub/page.htm"), wxString()},
        {wxT("../anderswo/page.htd"), wxString()},
        {wxT("lose.htd"), wxString()},
        {wxT("/etc/passwd"), wxString()},
        {wxString(), wxString()},
    };
    for (const auto& c : cases)
    {
        wxString problem;
        EXPECT_EQ(project->ResolveWritePath(c.name, page, &problem), c.expected) << c.name;
        if (c.expected.empty() && !c.name.empty())
        {
            EXPECT_NE(problem.Find(wxT("\"Seite page\"")), wxNOT_FOUND) << problem;
        }
    }
}
