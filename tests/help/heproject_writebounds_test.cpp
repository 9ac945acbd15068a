// A project folder holding a link to a folder elsewhere: saving never
// writes, makes, renames or removes a file through it, and says which
// document and which file it left alone.

#include "helpfixture.h"

#include "framework/pmsavecommit.h"
#include "support/logcapture.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <map>
#include <unistd.h>

namespace
{
std::map<wxString, std::string> FilesUnder(const wxString& folder)
{
    std::map<wxString, std::string> files;
    wxArrayString names;
    wxDir::GetAllFiles(folder, &names, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    for (const wxString& name : names)
        files[name] = qsReadBytes(name);
    return files;
}

class WriteBounds : public HelpFixture
{
protected:
    // A saved project in "Projekt „Ü“" whose pages sub/page.htd,
    // sub/old.htd and sub/gone.htd were then moved with their folder to
    // elsewhere, "sub" becoming a link to it (relative or absolute).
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

    heProject* project = nullptr;
    wxString elsewhere;
};
} // namespace

TEST_F(WriteBounds, SavingNeverWritesMakesRenamesOrRemovesThroughAFolderLink)
{
    // What the writer did before saving, and the file the refusal names.
    const struct
    {
        const char* what;
        std::function<void()> act;
        const char* named;
        const char* document;
    } actions[] = {
        {"write", [this]() {
             heTextEditorDocument* page = Page(wxT("sub/page.htd"));
             page->Load();
             page->SetText(wxT("<p>geändert</p>"));
             page->SetModified(true);
             page->Save();
         }, "sub/page.htd", "Seite page"},
        {"create", [this]() {
             heTextEditorDocument* made = pmCheckedCast<heTextEditorDocument>(manager->CreateNewDocument(
                 wxT("Neue Seite"), pageTemplate, project->GetProjectRootNode(), nullptr, wxEmptyString));
             made->SetText(wxT("<p>neu</p>"));
             made->SetModified(true);
             made->Save();
             ASSERT_TRUE(project->RenameDocumentFile(made->GetFilename(), wxT("sub/neu.htd")));
             made->SetFilename(wxT("sub/neu.htd"));
         }, "sub/neu.htd", "Neue Seite"},
        {"rename", [this]() {
             heTextEditorDocument* page = Page(wxT("sub/old.htd"));
             ASSERT_TRUE(project->RenameDocumentFile(page->GetFilename(), wxT("sub/renamed.htd")));
             page->SetFilename(wxT("sub/renamed.htd"));
         }, "sub/renamed.htd", "Seite old"},
        {"delete", [this]() { Page(wxT("sub/gone.htd"))->Delete(); }, "sub/gone.htd", nullptr},
    };
    for (bool absoluteLink : {false, true})
        for (const auto& a : actions)
        {
            SCOPED_TRACE(std::string(a.what) + (absoluteLink ? " through an absolute link" : " through a relative link"));
            ASSERT_TRUE(ProjectWithLink(absoluteLink));
            const auto before = FilesUnder(elsewhere);
            a.act();
            const size_t asked = prompter->Asked().size();
            qsLogCapture log;
            prompter->SetDefaultAnswer(wxOK);
            EXPECT_TRUE(project->Save());
            prompter->SetDefaultAnswer(wxNO);

            EXPECT_EQ(FilesUnder(elsewhere), before);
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
            if (a.document)
            {
                EXPECT_TRUE(project->IsModified());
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
