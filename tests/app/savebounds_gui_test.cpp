// The window's Save never writes a page through a link in the project
// folder to a folder elsewhere, tells the writer which page it left, and
// says nothing is saved.

#include "appwindowfixture.h"

#include "framework/pmlistof.h"
#include "help/texteditor.h"

#include <wx/statusbr.h>

#include <unistd.h>

namespace
{
class SaveBoundsWindow : public AppWindowFixture
{
};

heTextEditorDocument* FirstPage(pmDocument* doc)
{
    if (auto* page = pmCheckedCast<heTextEditorDocument>(doc))
        return page;
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
        if (heTextEditorDocument* page = FirstPage(child))
            return page;
    return nullptr;
}
} // namespace

TEST_F(SaveBoundsWindow, SaveLeavesAPageBehindAFolderLinkUnwrittenAndSaysWhichOne)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    const wxString index = project->GetFilename();
    heTextEditorDocument* page = FirstPage(project->GetHelpRootNode());
    ASSERT_TRUE(page);
    const wxString title = page->GetName();
    const wxString file = wxT("kapitel/") + wxFileNameFromPath(page->GetFilename());
    ASSERT_TRUE(project->RenameDocumentFile(page->GetFilename(), file));
    page->SetFilename(file);
    Command(wxID_SAVE);
    ASSERT_FALSE(project->IsModified());
    ASSERT_TRUE(manager()->CloseProject());

    // The folder goes elsewhere and a link takes its place, as an unpacked
    // archive may have it.
    const wxString folder = wxPathOnly(index);
    const wxString elsewhere = dir.File(wxT("Ablage „extern“"));
    ASSERT_TRUE(wxRenameFile(folder + wxT("/kapitel"), elsewhere));
    ASSERT_EQ(symlink("../Ablage „extern“", (folder + wxT("/kapitel")).utf8_str()), 0);
    const std::string before = qsReadBytes(elsewhere + wxT("/") + wxFileNameFromPath(file));

    project = pmCheckedCast<heProject>(manager()->Open(index, true));
    ASSERT_TRUE(project);
    Command(wxID_SAVE);
    ASSERT_EQ(frame->GetStatusBar()->GetStatusText(0), wxT("Saved."));
    page = pmCheckedCast<heTextEditorDocument>(project->FindDocumentForFilename(file));
    ASSERT_TRUE(page);
    page->Load();
    page->SetText(wxT("<p>Neuer Text über „Grenzen“</p>"));
    page->SetModified(true);
    page->Save();
    const size_t asked = prompter->Asked().size();
    prompter->Answer(wxOK);
    Command(wxID_SAVE);

    EXPECT_EQ(qsReadBytes(elsewhere + wxT("/") + wxFileNameFromPath(file)), before);
    // Nothing said saved, not even what the save before said.
    EXPECT_NE(frame->GetStatusBar()->GetStatusText(0), wxT("Saved."));
    ASSERT_EQ(prompter->Asked().size(), asked + 1);
    const wxString message = prompter->Asked().back().message;
    EXPECT_NE(message.Find(folder + wxT("/") + file), wxNOT_FOUND) << message;
    EXPECT_NE(message.Find(wxT("\"") + title + wxT("\"")), wxNOT_FOUND) << message;
    // The text is not lost: it waits, and closing asks about it.
    EXPECT_TRUE(project->IsModified());
    EXPECT_NE(project->DescribeUnsavedChanges().Find(title), wxNOT_FOUND);
    EXPECT_FALSE(wxFileExists(index + wxT(".commit")));
    qsSaveMessageScreenshot(frame, message, prompter->Asked().back().caption, prompter->Asked().back().style,
                            wxT("save_refused_through_link"));
    project->DiscardStoredContent();
    project->SetModified(false);
}
