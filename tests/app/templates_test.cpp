// The templates that come with Quillstack, in the assembled application
// folder: every project template makes a project with pages and macros that
// generates a help book, and every page template is readable page text.

#include "help/heids.h"
#include "help/helpfixture.h"
#include "support/logcapture.h"

#include "workspace/pmhtmldoc.h"

#include <wx/dir.h>
#include <wx/filename.h>

// Runs on the built resource folder rather than on fixtures of its own. Both tests collect paths
// through Find, assert that the list is not empty, so that a missing folder fails instead of
// passing with no iterations, and then walk it.
class ShippedTemplates : public HelpFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the next statement already uses the manager.
        HelpFixture::SetUp();
        manager->AddTemplate(new pmDocumentTemplate(wxCLASSINFO(pmHTMLDocument), nullptr,
                                                    wxT("HTML information document"),
                                                    wxT("html-document"), wxT("htn"), false));
    }

    wxArrayString Find(const wxString& pattern)
    {
        // GetAllFiles goes down into subfolders and gives full paths in whatever order the file
        // system has. Sorting keeps the numbered output folders below the same from run to run.
        wxArrayString files;
        wxDir::GetAllFiles(folder, &files, pattern);
        files.Sort();
        return files;
    }

    const wxString folder = wxT(QS_BINARY_DIR "/Resources/Templates");
};

TEST_F(ShippedTemplates, EveryProjectTemplateMakesAProjectThatGenerates)
{
    const wxArrayString templates = Find(wxT("*.htb"));
    ASSERT_FALSE(templates.IsEmpty()) << folder;
    int n = 0;
    for (const wxString& path : templates)
    {
        SCOPED_TRACE(path.ToStdString());
        heProject* made = new heProject(false);
        manager->AddProject(made);
        // Set before the template is loaded, so that the title check further down shows that
        // loading does not replace it.
        made->SetTitle(wxT("From the template"));
        // A folder for each project, made0, made1 and so on, keeps the made.htb of one template
        // from satisfying the file check of the next.
        made->SetFilename(dir.File(wxString::Format(wxT("made%d/made.qsx"), n++)));
        qsLogCapture log;
        // A failed ASSERT leaves the whole test, so later templates are not tried; a failed EXPECT
        // lets the loop go on.
        ASSERT_TRUE(made->LoadFromTemplate(path));
        EXPECT_TRUE(log.errors.empty()) << log.Text();
        made->SetProjectNamed(true);
        ASSERT_TRUE(made->SaveMacros());

        EXPECT_EQ(made->GetTitle(), wxT("From the template"));
        EXPECT_GE(made->GetMacroDb().GetMacroCount(), 1u);
        ASSERT_NE(made->GetHelpRootNode(), nullptr);
        EXPECT_GE(made->GetHelpRootNode()->GetChildren().GetCount(), 3u);
        ASSERT_TRUE(made->Save());
        EXPECT_TRUE(made->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString));
        EXPECT_TRUE(wxFileExists(wxFileName(made->GetFilename()).GetPathWithSep() + wxT("made.htb")));
        EXPECT_TRUE(prompter->Asked().empty());
    }
}

TEST_F(ShippedTemplates, EveryPageTemplateIsPageText)
{
    const wxArrayString pages = Find(wxT("*.htd"));
    ASSERT_FALSE(pages.IsEmpty()) << folder;
    for (const wxString& path : pages)
    {
        const std::string bytes = qsReadBytes(path);
        EXPECT_NE(bytes.find("<H2>_HELP_TITLE</H2>"), std::string::npos) << path;
        // Page sources hold the body only; the frame comes from the project.
        EXPECT_EQ(bytes.find("<BODY"), std::string::npos) << path;
        // Read as unsigned, so a byte such as 0xE4 counts as 228 and fails.
        for (unsigned char c : bytes)
            EXPECT_LT(c, 128u) << path << ": plain ASCII reads the same in every page encoding";
    }
}
