// The new-project wizard driven as a person drives it: the proposed file below
// home, the checks of the first step, the three ways of filling a project,
// each made project opening again, and templates that are damaged or hostile.

#include "app/appwindowfixture.h"
#include "app/hecommandids.h"
#include "app/heprogressdlg.h"
#include "support/dialogdriver.h"
#include "app/henewprojwizard.h"
#include "app/hetemplatedlg.h"
#include "help/heservices.h"
#include "help/referencebook.h"
#include "help/macrodb.h"
#include "help/texteditor.h"
#include "pages/texteditorctrl.h"
#include "pages/texteditorview.h"
#include "support/charrefs.h"
#include "support/envguard.h"
#include "support/zipentries.h"
#include "utils/checkedcast.h"
#include "utils/fileutils.h"

#include <wx/cshelp.h>
#include <wx/filehistory.h>
#include <wx/progdlg.h>
#include <wx/statusbr.h>
#include <wx/dir.h>
#include <wx/eventfilter.h>
#include <wx/html/helpdata.h>
#include <wx/mstream.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <memory>
#include <vector>

namespace
{
// Short aliases for the ids of the wizard's controls. They are defined from the program's own
// constants, so a change of an id there needs no change here.
enum
{
    ID_NAME = heID_NEWPROJ_PROJECT_NAME,
    ID_AUTHOR = heID_NEWPROJ_AUTHOR,
    ID_FILE = heID_NEWPROJ_FILENAME,
    ID_CHOOSE_FILE = heID_NEWPROJ_CHOOSE_FILENAME,
    ID_DESCRIPTION = heID_NEWPROJ_DESCRIPTION,
    ID_USE_TEMPLATE = heID_NEWPROJ_USE_TEMPLATE,
    ID_CHOOSE_TEMPLATE = heID_NEWPROJ_CHOOSE_TEMPLATE,
    ID_TEMPLATE_NAME = heID_NEWPROJ_TEMPLATE_NAME,
    ID_IMPORT_HHP = heID_NEWPROJ_IMPORT_HHP,
    ID_CHOOSE_HHP = heID_NEWPROJ_CHOOSE_HHP,
    ID_HHP_NAME = heID_NEWPROJ_HHP_NAME,
    ID_BLANK = heID_NEWPROJ_BLANK
};

// The expectation handed to wxTEST_DIALOG for the wizard. Its callable receives the dialog in
// place of a person and returns the value that ShowModal then reports to the frame.
typedef qsExpectDriven<heNewProjectWizardDialog> ExpectWizard;

// The outline of a document tree: one line per document, indented by depth.
wxString Outline(pmDocument* doc, int depth = 0)
{
    // Walks the children depth first and in order, and puts two spaces before a name for each
    // level. The root itself is not listed. A tree with Intro, Chapter and Second below Chapter
    // gives "Intro\nChapter\n  Second\n", and a root without children gives an empty string, so
    // two trees can be compared as plain text.
    wxString text;
    for (wxList::compatibility_iterator node = doc->GetChildren().GetFirst(); node;
         node = node->GetNext())
    {
        pmDocument* child = static_cast<pmDocument*>(node->GetData());
        text += wxString(wxT(' '), size_t(depth * 2)) + child->GetName() + wxT("\n") +
                Outline(child, depth + 1);
    }
    return text;
}

// The fixture of the wizard tests. HOME points at a temporary folder for the length of each test,
// so the proposed project files land below home and a test can tell exactly what the wizard
// created or left behind. RunNewProject drives the command from start to end, while the other
// helpers fill a page, prepare a template or open a project again.
class NewProjectWizard : public AppWindowFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and HOME is redirected after it; TearDown undoes the
        // two in the reverse order.
        AppWindowFixture::SetUp();
        homeGuard.reset(new qsEnvGuard(wxT("HOME"), &home.Path()));
    }

    void TearDown() override
    {
        homeGuard.reset();
        AppWindowFixture::TearDown();
    }

    // Fills step one and moves on; the wizard is on step two afterwards.
    static void FillStartPage(heNewProjectWizardDialog* dialog, const wxString& name)
    {
        // These values are checked again in the finished projects: the author and the description
        // come back from the saved file. Typing the name here leaves the proposed file at
        // unnamed/unnamed.qsx, which many tests count on; the test in which the file follows the
        // name uses SetValue on the control instead.
        qsType(dialog, ID_NAME, name);
        qsType(dialog, ID_AUTHOR, wxT("Ann Author"));
        qsType(dialog, ID_DESCRIPTION, wxT("What it is about"));
        // When the step refuses its fields, the dialog is still on step one after this click. The
        // tests of name clashes use the helper for just that, so a caller that cares which step is
        // shown has to check the current page itself.
        qsClick(dialog, wxID_FORWARD);
    }

    // The New Project command with the wizard driven by drive, which ends it
    // with Finish or Cancel; returns the project made or null.
    heProject* RunNewProject(std::function<void(heNewProjectWizardDialog*)> drive)
    {
        // The program's module hands New Project to the frame; tests have no
        // modules, so the frame's handler is called as the module calls it.
        wxCommandEvent command(wxEVT_MENU, wxID_NEW);
        // wxTEST_DIALOG catches the modal dialog that OnNew opens and calls the expectation
        // instead of waiting for a user, so the whole wizard runs inside this one statement. An
        // ASSERT that fails within drive leaves only that lambda; the code here and in the test
        // still goes on.
        wxTEST_DIALOG(frame->OnNew(command), ExpectWizard([&](heNewProjectWizardDialog* dialog) {
                          drive(dialog);
                          // Finish or Cancel has set the return code by now. Passing it on lets
                          // the frame act on the outcome as it would after a real modal run.
                          return dialog->GetReturnCode();
                      }));
        // This is the selected project, whoever made it. With no project open, a cancelled wizard
        // gives null, but with one open before, it gives that one. Tests that start with the
        // sample therefore compare the result with sample and not with null.
        return pmCheckedCast<heProject>(manager()->GetSelectedProject());
    }

    // The project saved, closed and opened again.
    heProject* Reopen(heProject* project)
    {
        // The name is copied before Close, because project is not to be used after that. Callers
        // go on with the returned pointer and drop the one they passed in.
        const wxString file = project->GetFilename();
        EXPECT_TRUE(project->Save());
        manager()->Close(true);
        return pmCheckedCast<heProject>(manager()->Open(file, true));
    }

    // A project template of the sample project, made by the window's export.
    wxString ExportSampleTemplate(heProject* sample)
    {
        // The browser labels a template by its file name without the extension, so this file is
        // picked later as "Taletracks".
        const wxString path = templates.File(wxT("Taletracks.htb"));
        // The answer is queued before the command runs, since the command asks for the file while
        // it is running. The sample has to be the open project at that moment, because the command
        // is given no project.
        prompter->AnswerFile(path);
        Command(heID_EXPORT_TEMPLATE);
        EXPECT_TRUE(wxFileName::FileExists(path));
        (void)sample;
        return path;
    }

    // A copy of a template with extra entries and, when damageIndex is set,
    // the index replaced by bytes that are no index.
    wxString CraftTemplate(const wxString& from, const wxString& name,
                           const std::vector<std::pair<wxString, std::string>>& extra,
                           bool damageIndex)
    {
        // The copy goes into the same folder as the good template, so name has to differ from that
        // of from; otherwise the output would overwrite the file still being read.
        const wxString path = templates.File(name);
        wxFFileInputStream in(from);
        wxZipInputStream zipIn(in);
        wxFFileOutputStream out(path);
        wxZipOutputStream zipOut(out);
        while (wxZipEntry* raw = zipIn.GetNextEntry())
        {
            // GetNextEntry hands over ownership of the entry. The unique_ptr frees it in the
            // branch that replaces the index, where it is not passed on.
            std::unique_ptr<wxZipEntry> entry(raw);
            // Only the entry with the index extension is replaced, under its old name. The rest of
            // the archive stays whole, so a refusal can come only from the content of the index.
            if (damageIndex && entry->GetName().EndsWith(wxT(".qsx")))
            {
                zipOut.PutNextEntry(entry->GetName());
                // The space after the last escape matters: without it the letters "da" would be
                // read as further hexadecimal digits. The size written is one less than the array,
                // which leaves out the terminating zero.
                const char garbage[] = "guide-utf8\x07\xff\xff\xff\xff damaged";
                zipOut.Write(garbage, sizeof garbage - 1);
                continue;
            }
            // CopyEntry takes ownership of the entry, hence release, and moves the data over
            // without unpacking and packing it again.
            zipOut.CopyEntry(entry.release(), zipIn);
        }
        for (const auto& entry : extra)
        {
            // The names are passed on just as the caller gives them, including those that begin
            // with "../", as this is how a test makes a template that tries to write outside its
            // project.
            zipOut.PutNextEntry(entry.first);
            zipOut.Write(entry.second.data(), entry.second.size());
        }
        // Closing the zip stream writes the directory of the archive into the file stream, so it
        // has to come before the file is closed. Without it the copy could not be read as a zip.
        zipOut.Close();
        out.Close();
        return path;
    }

    // Picks the template through the browser's custom folder.
    void ChooseTemplateInBrowser(heNewProjectWizardDialog* dialog, const wxString& label,
                                 const wxString& screenshot = wxString())
    {
        // The setting has to be in place before the button is clicked, because the browser that
        // opens shows the templates of this folder on its last page.
        core->GetSettings()->m_customTemplateFolder = templates.Path();
        wxTEST_DIALOG(qsClick(dialog, ID_CHOOSE_TEMPLATE),
                      qsExpectDriven<heTemplateDialog>([&](heTemplateDialog* browser) {
                          wxNotebook* notebook = browser->GetNotebook();
                          // The custom folder is the last page of the notebook. The cast is
                          // unchecked and depends on that order, so a page added behind it would
                          // break this helper.
                          heTemplatePanel* custom = static_cast<heTemplatePanel*>(
                              notebook->GetPage(notebook->GetPageCount() - 1));
                          notebook->SetSelection(notebook->GetPageCount() - 1);
                          const long item = custom->GetListCtrl()->FindItem(-1, label);
                          EXPECT_NE(item, -1) << label;
                          custom->GetListCtrl()->SetItemState(item, wxLIST_STATE_SELECTED,
                                                              wxLIST_STATE_SELECTED);
                          // The preview is requested directly, with the same label as the selected
                          // row, so the panel is filled even though the browser is not on screen.
                          custom->PreviewTemplate(label, heTEMPLATE_PROJECT);
                          if (!screenshot.empty())
                          {
                              // The browser is on screen only while the picture is taken, and only
                              // for callers that pass a file name.
                              browser->Show();
                              qsSaveScreenshot(browser, screenshot);
                              browser->Hide();
                          }
                          // The browser is answered with OK, so the wizard takes over the selected
                          // template. The callers then check the shown name and the stored path.
                          return wxID_OK;
                      }));
    }

    // Each test gets a new, empty folder as its home. Several tests end by checking that "unnamed"
    // does not exist in it, which would mean little in a folder that is shared.
    qsTempDir home;
    // Templates are kept outside home, so they neither change the number of the proposed project
    // folder nor show up in the checks for leftovers.
    qsTempDir templates;
    // Held by pointer so that the change of HOME can begin in SetUp and end in TearDown, and not
    // with the life of the fixture object.
    std::unique_ptr<qsEnvGuard> homeGuard;
};
} // namespace

TEST(DefaultProjectFile, IsANewFolderBelowHomeNumberedPastWhatExists)
{
    struct Case
    {
        std::vector<const wxChar*> folders;
        std::vector<const wxChar*> files;
        const wxChar* expected;
    };
    // The first free name wins, with no number at first and then 1, 2 and so on. With "unnamed"
    // and "unnamed1" taken the result is unnamed2, and the file unnamed.qsx directly in home plays
    // no part. With only "unnamed2" taken the result is plain "unnamed": the search does not
    // continue from the highest number.
    const Case cases[] = {
        {{}, {}, wxT("unnamed/unnamed.qsx")},
        {{wxT("unnamed")}, {}, wxT("unnamed1/unnamed1.qsx")},
        // A file named like the folder blocks it too.
        {{}, {wxT("unnamed")}, wxT("unnamed1/unnamed1.qsx")},
        {{wxT("unnamed"), wxT("unnamed1")}, {wxT("unnamed.qsx")}, wxT("unnamed2/unnamed2.qsx")},
        {{wxT("unnamed2")}, {}, wxT("unnamed/unnamed.qsx")},
    };
    for (const Case& c : cases)
    {
        // A new home for each case, since the folders of one case would otherwise change the
        // numbers in the next.
        qsTempDir home;
        for (const wxChar* folder : c.folders)
            ASSERT_TRUE(wxFileName::Mkdir(home.File(folder)));
        for (const wxChar* file : c.files)
            ASSERT_TRUE(qsWriteBytes(home.File(file), "x"));
        EXPECT_EQ(heNewProjectWizard::DefaultProjectFilename(home.Path()), home.File(c.expected));
        EXPECT_NE(heNewProjectWizard::DefaultProjectFilename(home.Path()), home.Path());
    }
}

TEST_F(NewProjectWizard, StepsCheckTheirFieldsAndCancelMakesNothing)
{
    // Help texts are kept by a help provider, as the program has one.
    wxHelpProvider* previous = wxHelpProvider::Set(new wxSimpleHelpProvider);
    heProject* made = RunNewProject([&](heNewProjectWizardDialog* dialog) {
        dialog->Show();
        // The wizard is reached through this static accessor while its dialog is open. The tests
        // here ask for it only inside the drive function.
        heNewProjectWizard* wizard = heNewProjectWizard::GetNewProjectWizard();
        ASSERT_NE(wizard, nullptr);
        EXPECT_EQ(dialog->GetCurrentPage(), wizard->GetStartPage());
        EXPECT_EQ(qsTextAt(dialog, ID_FILE)->GetValue(), home.File(wxT("unnamed/unnamed.qsx")));
        // The text is searched for among all the static texts of the page and not looked up by an
        // id. Children of another type give null from the checked cast and are passed over.
        bool saysQuillstack = false;
        for (wxWindow* child : wizard->GetStartPage()->GetChildren())
            if (wxStaticText* text = pmCheckedCast<wxStaticText>(child))
                saysQuillstack |= text->GetLabel().Contains(wxT("new Quillstack project."));
        EXPECT_TRUE(saysQuillstack);
        EXPECT_EQ(dialog->GetTitle(), wxT("Create a new Quillstack project"));
        EXPECT_FALSE(dialog->FindWindow(wxID_BACKWARD)->IsEnabled());
        EXPECT_EQ(dialog->FindWindow(wxID_HELP)->GetHelpText(),
                  wxT("Shows the online help for the current wizard dialog."));
        qsSaveScreenshot(dialog, wxT("newproject_wizard_start"));

        // No name: the step stays.
        qsClick(dialog, wxID_FORWARD);
        // The prompter records what the program asks instead of showing it. The list is checked
        // for being empty first, as the lines below take its last element.
        ASSERT_FALSE(prompter->Asked().empty());
        EXPECT_EQ(prompter->Asked().back().message, wxT("Please enter a project name."));
        EXPECT_EQ(prompter->Asked().back().caption, wxT("New Project Wizard"));
        EXPECT_EQ(dialog->GetCurrentPage(), wizard->GetStartPage());

        FillStartPage(dialog, wxT("Manual"));
        EXPECT_EQ(dialog->GetCurrentPage(), wizard->GetTemplatePage());
        // Next and Finish are one button with the id wxID_FORWARD; only its label changes with the
        // step. This is why the tests click wxID_FORWARD both to leave step one and to finish the
        // wizard.
        EXPECT_EQ(dialog->FindWindow(wxID_FORWARD)->GetLabel(), wxT("&Finish"));
        EXPECT_TRUE(dialog->FindWindow(wxID_BACKWARD)->IsEnabled());

        // Blank is preset: the template and HHP controls are off.
        struct Case
        {
            int radio;
            bool templateOn;
            bool hhpOn;
        };
        // Each choice is made on top of the one before it, so the loop also shows that the
        // controls of the earlier way are switched off again: after the template way, the HHP way
        // must turn the template controls off.
        for (const Case& c : {Case{ID_BLANK, false, false}, Case{ID_USE_TEMPLATE, true, false},
                              Case{ID_IMPORT_HHP, false, true}})
        {
            qsChoose(dialog, c.radio);
            for (int id : {ID_CHOOSE_TEMPLATE, ID_TEMPLATE_NAME})
                EXPECT_EQ(qsEnabledAfterUpdate(dialog->FindWindow(id)), c.templateOn) << id;
            for (int id : {ID_CHOOSE_HHP, ID_HHP_NAME})
                EXPECT_EQ(qsEnabledAfterUpdate(dialog->FindWindow(id)), c.hhpOn) << id;
        }
        qsChoose(dialog, ID_USE_TEMPLATE);
        // The result is ignored here. The call brings the button up to date with the radio just
        // chosen, so that the picture shows it in the right state.
        qsEnabledAfterUpdate(dialog->FindWindow(ID_CHOOSE_TEMPLATE));
        qsSaveScreenshot(dialog, wxT("newproject_wizard_finish"));

        // Back keeps what was typed and relabels the forward button.
        qsClick(dialog, wxID_BACKWARD);
        EXPECT_EQ(dialog->GetCurrentPage(), wizard->GetStartPage());
        EXPECT_EQ(qsTextAt(dialog, ID_NAME)->GetValue(), wxT("Manual"));
        EXPECT_EQ(dialog->FindWindow(wxID_FORWARD)->GetLabel(), wxT("&Next >"));
        qsClick(dialog, wxID_CANCEL);
    });
    // Set returns the provider it replaces, so this one statement puts the previous provider back
    // and deletes the one made for the test. It is outside the drive function and so runs even
    // when an assertion in there fails.
    delete wxHelpProvider::Set(previous);
    EXPECT_EQ(made, nullptr);
    EXPECT_TRUE(manager()->GetProjects().IsEmpty());
    // The wizard has proposed a file in this folder and been to its last step, yet the folder must
    // not exist: nothing may be created on disk before Finish.
    EXPECT_FALSE(wxFileName::Exists(home.File(wxT("unnamed"))));
}

TEST_F(NewProjectWizard, TemplateOrHHPBranchWithoutAFileMakesNothing)
{
    const struct
    {
        // The message for a missing file is the same in both places, as the hint on the page and
        // as the text of the question after Finish, so one string per way is enough.
        int radio;
        const wxChar* missing;
    } cases[] = {
        {ID_USE_TEMPLATE, wxT("To finish, choose the template to start from.")},
        {ID_IMPORT_HHP, wxT("To finish, choose the MS HTML Help project (.hhp) to import.")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.radio);
        heProject* made = RunNewProject([&](heNewProjectWizardDialog* dialog) {
            FillStartPage(dialog, wxT("Nothing"));
            heNewProjectWizard* wizard = heNewProjectWizard::GetNewProjectWizard();
            wxWindow* finish = dialog->FindWindow(wxID_FORWARD);
            wxWindow* missing = dialog->FindWindow(heID_NEWPROJ_MISSING);
            ASSERT_TRUE(finish && missing);
            // Blank needs nothing more.
            EXPECT_TRUE(qsEnabledAfterUpdate(finish));
            EXPECT_EQ(missing->GetLabel(), wxT(""));
            // The chosen way without its file: Finish waits, and the page says why.
            qsChoose(dialog, c.radio);
            EXPECT_FALSE(qsEnabledAfterUpdate(finish));
            EXPECT_EQ(missing->GetLabel(), c.missing);
            if (c.radio == ID_IMPORT_HHP)
                qsSaveScreenshot(dialog, wxT("newproject_wizard_import_waits"));
            // Finish reached anyway (Enter) says so and keeps what was typed.
            const size_t asked = prompter->Asked().size();
            qsClick(dialog, wxID_FORWARD);
            EXPECT_EQ(dialog->GetCurrentPage(), wizard->GetTemplatePage());
            ASSERT_EQ(prompter->Asked().size(), asked + 1);
            EXPECT_EQ(prompter->Asked().back().message, c.missing);
            EXPECT_EQ(wizard->m_projectName, wxT("Nothing"));
            // Given its file, the way can finish.
            if (c.radio == ID_USE_TEMPLATE)
                wizard->m_templatePath = templates.File(wxT("some.htb"));
            else
                qsTextAt(dialog, ID_HHP_NAME)->ChangeValue(home.File(wxT("some.hhp")));
            // Neither file exists. A named file is enough to enable Finish at this stage; the
            // content of a template or an HHP file matters only once the wizard is finished.
            EXPECT_TRUE(qsEnabledAfterUpdate(finish));
            EXPECT_EQ(missing->GetLabel(), wxT(""));
            qsClick(dialog, wxID_CANCEL);
        });
        EXPECT_EQ(made, nullptr);
        EXPECT_TRUE(manager()->GetProjects().IsEmpty());
        EXPECT_FALSE(wxFileName::Exists(home.File(wxT("unnamed"))));
    }
}

TEST_F(NewProjectWizard, BlankProjectIsMadeInItsFolderAndOpensAgain)
{
    heProject* made = RunNewProject([&](heNewProjectWizardDialog* dialog) {
        FillStartPage(dialog, wxT("Blank Book"));
        // Blank is the preset way, so the second step can be finished without choosing anything.
        qsClick(dialog, wxID_FORWARD);
    });
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetFilename(), home.File(wxT("unnamed/unnamed.qsx")));
    ASSERT_NE(made->GetHelpRootNode(), nullptr);
    ASSERT_NE(made->GetResourceRootNode(), nullptr);
    EXPECT_TRUE(wxFileName::FileExists(home.File(wxT("unnamed/macros.h"))));

    // The fields are compared after a round trip through the file, which shows that they were
    // written and not merely held in memory. From here on made is replaced by again.
    heProject* again = Reopen(made);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetTitle(), wxT("Blank Book"));
    EXPECT_EQ(again->GetAuthor(), wxT("Ann Author"));
    EXPECT_EQ(again->GetDescription(), wxT("What it is about"));
    EXPECT_NE(again->GetHelpRootNode(), nullptr);
}

TEST_F(NewProjectWizard, ABlankProjectMakesHelpThatCompilesAndLoads)
{
    std::string found;
    // "command -v" fails when the program is not found. The test is skipped before any project is
    // made, as its main checks need the compiler.
    if (qsRunProgram({"sh", "-c", "command -v chmcmd"}, &found) != 0)
        GTEST_SKIP() << "chmcmd is not installed (Debian fp-utils)";
    heProject* made = RunNewProject([&](heNewProjectWizardDialog* dialog) {
        FillStartPage(dialog, wxT("Field Guide"));
        qsClick(dialog, wxID_FORWARD);
    });
    ASSERT_NE(made, nullptr);
    // A new project frames no page with a header of its own.
    EXPECT_FALSE(made->GetUsePageHeaderFooter());
    // Two pages, as the writer makes them from the menu.
    std::vector<pmDocument*> pages;
    // The second body has no heading, an accented letter and a bare ampersand, so the generated
    // files have to cope with a page that is not tidy markup.
    for (const wxChar* body : {wxT("<h1>Birds</h1>\n<p>Of the shore.</p>\n"), wxT("<p>Caf\u00e9 & more</p>\n")})
    {
        // The help root is shown before each new page, so the second page is made from the root
        // again and not from the first page, which is the one shown after the first pass.
        ASSERT_TRUE(manager()->ShowDocument(made->GetHelpRootNode(), true, nullptr));
        Command(heID_NEW_HTML_PAGE);
        heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(Shown());
        ASSERT_TRUE(page);
        page->SetText(body);
        // The text is set on the document and not typed into its editor, so the test marks the
        // change itself before it saves.
        page->SetModified(true);
        ASSERT_TRUE(page->Save());
        pages.push_back(page);
    }
    ASSERT_TRUE(made->Save());

    Command(heID_GENERATE_MSHTML);
    Command(heID_GENERATE_WXHTML);
    const wxString folder = made->GetProjectFolder();
    for (pmDocument* doc : pages)
    {
        heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc);
        const std::string out = qsReadBytes(page->GetOutputHtmlFilename());
        // Calling rfind with position 0 is a test for how the text starts: a result of 0 means
        // that nothing comes before this header. The charset value is left open.
        EXPECT_EQ(out.rfind("<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=", 0), 0u)
            << out;
        EXPECT_NE(out.find("<title>" + std::string(page->GetName().utf8_str()) + "</title>"), std::string::npos)
            << out;
        EXPECT_NE(out.find("</body>\n</html>\n"), std::string::npos) << out;
    }
    std::string out, err;
    // The folder reaches the shell as argument $1 and is quoted there, so spaces or special
    // characters in the path are not interpreted. The "sh" behind the script fills $0. The exit
    // status is that of chmcmd, because exec replaces the shell.
    ASSERT_EQ(qsRunProgram({"sh", "-c", "cd \"$1\" && exec chmcmd unnamed.hhp", "sh",
                            std::string(folder.utf8_str())},
                           &out, &err),
              0)
        << out << err;
    // The output is searched as well as the exit status, so an error that the compiler only prints
    // also fails the test.
    EXPECT_EQ(out.find("Error"), std::string::npos) << out;
    EXPECT_GT(wxFileName::GetSize(folder + wxT("/unnamed.chm")), 1000u);

    // The toolkit's help reader takes the book, with a title for each page.
    wxHtmlHelpData data;
    ASSERT_TRUE(data.AddBook(folder + wxT("/unnamed.htb")));
    const wxHtmlHelpDataItems& contents = data.GetContentsArray();
    // The book may list more than the two pages, so only a minimum is asked for; the loop below
    // then looks up each page by name.
    ASSERT_GE(contents.size(), pages.size());
    wxArrayString names;
    for (size_t i = 0; i < contents.size(); i++)
        names.Add(contents[i].name);
    for (pmDocument* page : pages)
        EXPECT_NE(names.Index(page->GetName()), wxNOT_FOUND) << page->GetName();
}

TEST_F(NewProjectWizard, ANewProjectTakesTextOutsideLatin1TypedIntoItsPages)
{
    heProject* made = RunNewProject([&](heNewProjectWizardDialog* dialog) {
        FillStartPage(dialog, wxT("Field Guide"));
        qsClick(dialog, wxID_FORWARD);
    });
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetHTMLEncoding(), wxT("utf-8"));
    // The first case mixes letters that Latin-1 has with quotes, a euro sign and a dash that it
    // lacks. The second is Chinese and ends in a character above U+FFFF, which takes four bytes in
    // UTF-8, so an encoding limited to shorter sequences would lose it.
    const struct
    {
        const wxChar* title;
        const wxChar* typed;
    } typed[] = {
        {wxT("Gr\u00fc\u00dfe"), wxT("<p>\u201EZitat\u201C kostet 5 \u20AC \u2013 \u00bbgut\u00ab.</p>\n")},
        {wxT("\u5E2E\u52A9"), wxT("<p>\u4E2D\u6587\u5E2E\u52A9 \U0001F600</p>\n")},
    };
    std::vector<heTextEditorDocument*> pages;
    for (const auto& t : typed)
    {
        ASSERT_TRUE(manager()->ShowDocument(made->GetHelpRootNode(), true, nullptr));
        Command(heID_NEW_HTML_PAGE);
        heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(Shown());
        ASSERT_TRUE(page);
        // Named as the writer names it, through the rename question.
        prompter->AnswerText(t.title);
        ASSERT_TRUE(manager()->RenameDocument(page));
        ASSERT_EQ(page->GetName(), t.title);
        heTextEditorView* view = pmCheckedCast<heTextEditorView>(page->GetView());
        ASSERT_TRUE(view && view->GetTextCtrl());
        // Typed into the page's editor.
        view->GetTextCtrl()->AddText(t.typed);
        qsLetWindowsSettle(2);
        EXPECT_TRUE(page->IsModified());
        pages.push_back(page);
    }
    pages[0]->SetDefaultPage(true);
    qsSaveScreenshot(frame, wxT("app_new_project_any_text"));

    // Saved from the File menu: nothing to ask, every page as typed.
    const size_t asked = prompter->Asked().size();
    Command(wxID_SAVE);
    EXPECT_EQ(prompter->Asked().size(), asked);
    EXPECT_FALSE(made->IsModified());
    // The files are compared byte for byte with the UTF-8 form of what was typed, so a replaced
    // character, a changed line end or an added header would be noticed.
    for (size_t i = 0; i < pages.size(); i++)
        EXPECT_EQ(qsReadBytes(pages[i]->GetFullPath()), std::string(wxString(typed[i].typed).utf8_str()));

    Command(heID_GENERATE_WXHTML);
    Command(heID_GENERATE_MSHTML);
    const wxString folder = made->GetProjectFolder();
    const wxString base = made->GetOutputBaseName();
    const std::string baseName(base.utf8_str());
    // The toolkit's help reader takes the book with both titles, and each
    // page inside it shows the text.
    wxHtmlHelpData data;
    ASSERT_TRUE(data.AddBook(folder + wxT("/") + base + wxT(".htb")));
    wxArrayString names;
    const wxHtmlHelpDataItems& contents = data.GetContentsArray();
    for (size_t i = 0; i < contents.size(); i++)
        names.Add(contents[i].name);
    // The reader above is asked only for the titles. For the text itself the archive is opened
    // separately, as a map from entry name to bytes, and the relative output name of a page is its
    // key.
    const std::map<std::string, std::string> book = qsZipEntryBytes(folder + wxT("/") + base + wxT(".htb"));
    for (size_t i = 0; i < pages.size(); i++)
    {
        EXPECT_NE(names.Index(typed[i].title), wxNOT_FOUND) << wxString(typed[i].title).utf8_str();
        const auto entry = book.find(std::string(pages[i]->GetRelativeOutputHtmlFilename(true).utf8_str()));
        ASSERT_NE(entry, book.end());
        EXPECT_NE(qsShownText(entry->second, wxT("utf-8")).Find(typed[i].typed), wxNOT_FOUND) << entry->second;
    }

    // The MS HTML Help files compile, and the pages come out of the result
    // as they went in.
    std::string found;
    // The skip comes only here, so a machine without these two programs still runs all the checks
    // of typing, saving and the toolkit's book.
    if (qsRunProgram({"sh", "-c", "command -v chmcmd && command -v extract_chmLib"}, &found) != 0)
        GTEST_SKIP() << "chmcmd or extract_chmLib is not installed (Debian fp-utils, libchm-bin)";
    const std::string where(folder.utf8_str());
    std::string out, err;
    ASSERT_EQ(qsRunProgram({"sh", "-c", "cd \"$1\" && exec chmcmd \"$2\"", "sh", where, baseName + ".hhp"}, &out, &err), 0)
        << out << err;
    // The pages are unpacked from the compiled file into a folder of their own. What is read below
    // has therefore been through the compiler and is not the generated page that lies beside it.
    ASSERT_EQ(qsRunProgram({"extract_chmLib", where + "/" + baseName + ".chm", where + "/extracted"}, &out, &err), 0)
        << out << err;
    for (size_t i = 0; i < pages.size(); i++)
    {
        const std::string page =
            qsReadBytes(folder + wxT("/extracted/") + pages[i]->GetRelativeOutputHtmlFilename(true));
        EXPECT_NE(qsShownText(page, wxT("utf-8")).Find(typed[i].typed), wxNOT_FOUND) << page;
    }
}

TEST_F(NewProjectWizard, ExistingFileIsReplacedOnlyWhenAgreedAndNeverAnOpenProjectsIndex)
{
    heProject* sample = OpenSample();
    ASSERT_NE(sample, nullptr);
    const wxString sampleIndex = sample->GetFilename();
    // Kept as bytes before the wizard runs, to prove later that a refused choice did not touch the
    // open project's index at all.
    const std::string sampleBytes = qsReadBytes(sampleIndex);
    const wxString other = home.File(wxT("old/old.qsx"));
    ASSERT_TRUE(wxFileName::Mkdir(home.File(wxT("old"))));
    ASSERT_TRUE(qsWriteBytes(other, "old index"));

    // The open project's index: refused, whatever is answered.
    prompter->SetDefaultAnswer(wxYES);
    heProject* made = RunNewProject([&](heNewProjectWizardDialog* dialog) {
        prompter->AnswerFile(sampleIndex);
        qsClick(dialog, ID_CHOOSE_FILE);
        EXPECT_EQ(qsTextAt(dialog, ID_FILE)->GetValue(), sampleIndex);
        const size_t asked = prompter->Asked().size();
        FillStartPage(dialog, wxT("Clash"));
        ASSERT_GT(prompter->Asked().size(), asked);
        EXPECT_TRUE(prompter->Asked().back().message.Contains(wxT("open project")));
        EXPECT_EQ(dialog->GetCurrentPage(), heNewProjectWizard::GetNewProjectWizard()->GetStartPage());
        qsClick(dialog, wxID_CANCEL);
    });
    // The selected project is returned, and after Cancel that is still the sample, which also
    // shows that it was not closed.
    EXPECT_EQ(made, sample);
    EXPECT_EQ(qsReadBytes(sampleIndex), sampleBytes);

    // Another existing file typed in: asked; No keeps the step, Yes replaces.
    for (int answer : {wxNO, wxYES})
    {
        prompter->SetDefaultAnswer(answer);
        made = RunNewProject([&](heNewProjectWizardDialog* dialog) {
            // The path is set in the wizard and then transferred to the page. Without the transfer
            // the field would still show the proposed file, and leaving the step would work with
            // that.
            heNewProjectWizard::GetNewProjectWizard()->m_projectFilename = other;
            dialog->GetCurrentPage()->TransferDataToWindow();
            const size_t asked = prompter->Asked().size();
            FillStartPage(dialog, wxT("Replacing"));
            ASSERT_GT(prompter->Asked().size(), asked);
            // The first new question is looked at by its index and not with back(), since other
            // questions may follow it once the step has been passed.
            EXPECT_TRUE(prompter->Asked()[asked].message.Contains(wxT("already exists")));
            if (answer == wxNO)
            {
                EXPECT_EQ(dialog->GetCurrentPage(),
                          heNewProjectWizard::GetNewProjectWizard()->GetStartPage());
                qsClick(dialog, wxID_CANCEL);
            }
            else
                qsClick(dialog, wxID_FORWARD);
        });
        if (answer == wxNO)
        {
            EXPECT_EQ(qsReadBytes(other), "old index");
        }
    }
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetFilename(), other);
    EXPECT_EQ(made->GetTitle(), wxT("Replacing"));
    // The sample was saved and closed to make room, its index kept.
    EXPECT_TRUE(wxFileName::FileExists(sampleIndex));
}

TEST_F(NewProjectWizard, ExportedTemplateGivesTheSamePagesAndMacros)
{
    heProject* sample = OpenSample();
    ASSERT_NE(sample, nullptr);
    // Writes the header file of the macros, whose bytes are read below and later compared with
    // those of the new project.
    ASSERT_TRUE(sample->SaveMacros(true));
    // The outline, the macro count and the header are taken as values now, because the sample is
    // no longer open once the new project has been made.
    const wxString pages = Outline(sample->GetHelpRootNode());
    const size_t macros = sample->GetMacroDb().GetMacroCount();
    // With no macros in the sample, the comparison of the counts would hold even if the template
    // lost them all.
    ASSERT_GT(macros, 0u);
    const std::string header = qsReadBytes(sample->GetMacroHeaderFilename());
    ASSERT_FALSE(header.empty());
    const wxString path = ExportSampleTemplate(sample);

    heProject* made = RunNewProject([&](heNewProjectWizardDialog* dialog) {
        FillStartPage(dialog, wxT("From Template"));
        qsChoose(dialog, ID_USE_TEMPLATE);
        ChooseTemplateInBrowser(dialog, wxT("Taletracks"), wxT("template_browser_preview"));
        EXPECT_EQ(qsTextAt(dialog, ID_TEMPLATE_NAME)->GetValue(), wxT("Taletracks"));
        EXPECT_EQ(heNewProjectWizard::GetNewProjectWizard()->m_templatePath, path);
        // Opened again, the browser keeps the template chosen.
        wxTEST_DIALOG(qsClick(dialog, ID_CHOOSE_TEMPLATE),
                      qsExpectDriven<heTemplateDialog>([&](heTemplateDialog* browser) {
                          wxNotebook* notebook = browser->GetNotebook();
                          EXPECT_EQ(notebook->GetSelection(), int(notebook->GetPageCount() - 1));
                          EXPECT_EQ(browser->GetTemplateFilename(), path);
                          return wxID_OK;
                      }));
        EXPECT_EQ(heNewProjectWizard::GetNewProjectWizard()->m_templatePath, path);
        qsClick(dialog, wxID_FORWARD);
    });
    ASSERT_NE(made, nullptr);
    // The new project has replaced the sample, so the outline compared below cannot come from the
    // sample by mistake.
    EXPECT_EQ(manager()->GetProjects().GetCount(), 1u);
    EXPECT_EQ(made->GetTitle(), wxT("From Template"));
    EXPECT_EQ(Outline(made->GetHelpRootNode()), pages);
    EXPECT_EQ(made->GetMacroDb().GetMacroCount(), macros);
    EXPECT_EQ(qsReadBytes(made->GetMacroHeaderFilename()), header);
    EXPECT_EQ(made->GetMacroHeaderFilename(), home.File(wxT("unnamed/macros.h")));

    heProject* again = Reopen(made);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetTitle(), wxT("From Template"));
    EXPECT_EQ(Outline(again->GetHelpRootNode()), pages);
    EXPECT_EQ(again->GetMacroDb().GetMacroCount(), macros);
}

TEST_F(NewProjectWizard, HostileTemplatesAreRefusedOrContained)
{
    heProject* sample = OpenSample();
    ASSERT_NE(sample, nullptr);
    const wxString good = ExportSampleTemplate(sample);
    // The sample is closed so that an empty project list and a null result really mean that no
    // project was made from the template.
    manager()->Close(true);

    struct Case
    {
        const wxChar* name;
        std::vector<std::pair<wxString, std::string>> extra;
        bool damageIndex;
        bool made;
    };
    // The two cases differ in outcome. Entries that point outside do not prevent the project,
    // which is made without them, while a template whose index cannot be read gives no project at
    // all.
    const Case cases[] = {
        {wxT("escape.htb"), {{wxT("../evil"), "evil"}, {wxT("../../evil2"), "evil"}}, false, true},
        {wxT("damaged.htb"), {}, true, false},
    };
    for (const Case& c : cases)
    {
        const wxString path = CraftTemplate(good, c.name, c.extra, c.damageIndex);
        wxString label = c.name;
        // Changes label in place, so "escape.htb" becomes "escape", which then serves as the
        // project name and as the text in failure messages.
        FileUtilities::StripExtension(label, wxEmptyString);
        const size_t asked = prompter->Asked().size();
        heProject* made = RunNewProject([&](heNewProjectWizardDialog* dialog) {
            FillStartPage(dialog, label);
            qsChoose(dialog, ID_USE_TEMPLATE);
            // A damaged index cannot be chosen in the browser; set it as if
            // it had been chosen before it was damaged.
            heNewProjectWizard::GetNewProjectWizard()->m_templatePath = path;
            qsClick(dialog, wxID_FORWARD);
        });
        // The project folder is home/unnamed. From there "../evil" would lead to home/evil, and
        // "../../evil2" to a file beside home, which is why the second check looks in the parent
        // of home.
        EXPECT_FALSE(wxFileName::Exists(home.File(wxT("evil"))));
        EXPECT_FALSE(wxFileName::Exists(wxPathOnly(home.Path()) + wxT("/evil2")));
        if (c.made)
        {
            ASSERT_NE(made, nullptr) << label;
            EXPECT_FALSE(made->GetHelpRootNode()->GetChildren().IsEmpty());
            manager()->Close(true);
        }
        else
        {
            EXPECT_EQ(made, nullptr) << label;
            EXPECT_TRUE(manager()->GetProjects().IsEmpty()) << label;
            ASSERT_GT(prompter->Asked().size(), asked);
            EXPECT_EQ(prompter->Asked().back().caption, wxT("Create from template"));
            EXPECT_FALSE(wxFileName::Exists(home.File(wxT("unnamed")))) << label;
        }
        // The folder of the project made is removed so that the next case is offered "unnamed"
        // again. Otherwise it would get "unnamed1", and the check for a leftover folder would find
        // the one from this case.
        wxFileName::Rmdir(home.File(wxT("unnamed")), wxPATH_RMDIR_RECURSIVE);
    }
}

TEST_F(NewProjectWizard, HHPProjectIsImportedAndOpensAgain)
{
    qsTempDir source;
    // A small book with one entry of each kind: Intro has a page, Chapter has a name but no page,
    // and Second sits in a list below Chapter. That gives the outline "Intro\nChapter\n  Second\n"
    // expected below.
    ASSERT_TRUE(qsWriteBytes(source.File(wxT("book.hhp")),
                             "[OPTIONS]\nContents file=toc.hhc\nDefault topic=intro.htm\n"
                             "Title=Imported\n\n[FILES]\nintro.htm\nsecond.htm\n"));
    ASSERT_TRUE(qsWriteBytes(source.File(wxT("toc.hhc")),
                             "<HTML><BODY><UL>\n"
                             "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Intro\">"
                             "<param name=\"Local\" value=\"intro.htm\"></OBJECT>\n"
                             "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Chapter\"></OBJECT>\n"
                             "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Second\">"
                             "<param name=\"Local\" value=\"second.htm\"></OBJECT></UL>\n"
                             "</UL></BODY></HTML>\n"));
    ASSERT_TRUE(qsWriteBytes(source.File(wxT("intro.htm")), "<title>Intro</title>Hello"));
    ASSERT_TRUE(qsWriteBytes(source.File(wxT("second.htm")), "<title>Second</title>More"));

    heProject* made = RunNewProject([&](heNewProjectWizardDialog* dialog) {
        FillStartPage(dialog, wxT("From HHP"));
        qsChoose(dialog, ID_IMPORT_HHP);
        prompter->AnswerFile(source.File(wxT("book.hhp")));
        qsClick(dialog, ID_CHOOSE_HHP);
        EXPECT_EQ(qsTextAt(dialog, ID_HHP_NAME)->GetValue(), source.File(wxT("book.hhp")));
        qsClick(dialog, wxID_FORWARD);
    });
    ASSERT_NE(made, nullptr);
    // The import takes the title the HHP file gives.
    EXPECT_EQ(made->GetTitle(), wxT("Imported"));
    EXPECT_EQ(made->GetAuthor(), wxT("Ann Author"));
    EXPECT_EQ(Outline(made->GetHelpRootNode()), wxT("Intro\nChapter\n  Second\n"));
    EXPECT_TRUE(wxFileName::FileExists(home.File(wxT("unnamed/unnamed.qsx"))));
    // The heading is a folder of the help tree, kept as a heading.
    pmDocument* chapter = made->FindDocumentForTitle(wxT("Chapter"), true);
    ASSERT_NE(chapter, nullptr);
    EXPECT_TRUE(chapter->IsFolder() && chapter->IsContentsHeading());
    qsSaveScreenshot(frame, wxT("newproject_imported_heading"));

    // The project is closed without another save, which Reopen would do. What is opened next is
    // exactly what the import itself wrote.
    manager()->Close(true);
    heProject* again =
        pmCheckedCast<heProject>(manager()->Open(home.File(wxT("unnamed/unnamed.qsx")), true));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetTitle(), wxT("Imported"));
    EXPECT_EQ(Outline(again->GetHelpRootNode()), wxT("Intro\nChapter\n  Second\n"));
    chapter = again->FindDocumentForTitle(wxT("Chapter"), true);
    ASSERT_NE(chapter, nullptr);
    EXPECT_TRUE(chapter->IsFolder() && chapter->IsContentsHeading());
}

TEST_F(NewProjectWizard, HHPBranchThatCannotSaveSaysSoAndLeavesNothing)
{
    qsTempDir source;
    ASSERT_TRUE(qsWriteBytes(source.File(wxT("book.hhp")),
                             "[OPTIONS]\nContents file=toc.hhc\n\n[FILES]\nintro.htm\n"));
    ASSERT_TRUE(qsWriteBytes(source.File(wxT("toc.hhc")),
                             "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Intro\">"
                             "<param name=\"Local\" value=\"intro.htm\"></OBJECT></UL>"));
    ASSERT_TRUE(qsWriteBytes(source.File(wxT("intro.htm")), "<title>Intro</title>Hello"));
    // A folder where the index goes: the save cannot write it.
    ASSERT_TRUE(wxFileName::Mkdir(home.File(wxT("blocked/blocked.qsx")), 0777, wxPATH_MKDIR_FULL));

    heProject* made = RunNewProject([&](heNewProjectWizardDialog* dialog) {
        heNewProjectWizard::GetNewProjectWizard()->m_projectFilename = home.File(wxT("blocked/blocked.qsx"));
        // Stands for an agreement to replace this path, which already exists, so that the first
        // step lets it pass and the failure comes at the save.
        heNewProjectWizard::GetNewProjectWizard()->m_replaceConfirmed = home.File(wxT("blocked/blocked.qsx"));
        dialog->GetCurrentPage()->TransferDataToWindow();
        FillStartPage(dialog, wxT("Blocked"));
        qsChoose(dialog, ID_IMPORT_HHP);
        // The path is put into both the wizard and the text field, so the two agree when the step
        // is finished.
        heNewProjectWizard::GetNewProjectWizard()->m_hhpFilename = source.File(wxT("book.hhp"));
        qsTextAt(dialog, ID_HHP_NAME)->ChangeValue(source.File(wxT("book.hhp")));
        qsClick(dialog, wxID_FORWARD);
    });
    EXPECT_EQ(made, nullptr);
    EXPECT_TRUE(manager()->GetProjects().IsEmpty());
    ASSERT_FALSE(prompter->Asked().empty());
    EXPECT_TRUE(prompter->Asked().back().message.Contains(wxT("could not save")));
    // Only what was there before stays.
    wxArrayString left;
    // GetAllFiles goes down into the folders but lists only files. The folder blocked.qsx, which
    // the test made itself, is therefore not in the list, and an empty list means that the import
    // removed what it had written.
    wxDir::GetAllFiles(home.File(wxT("blocked")), &left);
    EXPECT_TRUE(left.IsEmpty()) << wxJoin(left, ' ');
    // The log's save errors were expected here.
    log->errors.clear();
}

TEST_F(NewProjectWizard, ImportOfABigBookShowsProgressAndCancelLeavesNothingBehind)
{
    // A book of a few hundred pages, each with its anchored entries.
    qsTempDir source;
    referencebook::Shape shape;
    shape.pages = 300;
    shape.anchoredEntries = 1200;
    shape.plainEntries = 20;
    shape.keywords = 300;
    shape.pageBytes = 2048;
    ASSERT_TRUE(referencebook::Make(std::string(source.Path().utf8_str()), shape));
    const wxString book = source.File(wxT("index.hhp"));

    // Timing and observer belong to the class and not to one dialog, so they outlast a test. The
    // destructor restores them on every way out, including a failed ASSERT, and so no later dialog
    // calls an observer that refers to variables already gone.
    struct ProgressReset
    {
        ~ProgressReset()
        {
            heProgressDialog::SetTiming(1000, 100);
            heProgressDialog::SetObserver(nullptr);
        }
    } reset;
    // The dialog comes up at once (the work takes over a second on a busy
    // machine anyway), and every step is shown.
    heProgressDialog::SetTiming(0, 0);

    // Cancel in the middle of the pages being written, and in the middle of
    // the first save; into a folder the wizard makes, and into one the
    // writer chose that holds a file of theirs.
    const struct
    {
        const char* step;
        bool ownFolder;
    } cases[] = {
        {"Page 150 of 300", false},
        {"Saving file 800 of ", false},
        {"Page 150 of 300", true},
        {"Saving file 800 of ", true},
    };
    bool pictured = false;
    for (const auto& c : cases)
    {
        const wxString cancelAt = wxString::FromUTF8(c.step);
        SCOPED_TRACE(std::string(c.step) + (c.ownFolder ? " into the writer's folder" : " into a new folder"));
        // The writer's folder has a space, an umlaut and typographic quotes in its name, so the
        // clean-up also has to handle such a path.
        const wxString folder = c.ownFolder ? home.File(wxT("Mein Ordner „Ü“")) : home.File(wxT("unnamed"));
        const wxString index = folder + (c.ownFolder ? wxT("/hilfe.qsx") : wxT("/unnamed.qsx"));
        if (c.ownFolder)
        {
            ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
            ASSERT_TRUE(qsWriteBytes(folder + wxT("/notizen.txt"), "meine Notizen"));
        }

        std::vector<wxString> steps;
        bool cancelled = false;
        // Called at every step from inside the running import. It refers to steps and cancelled,
        // which live only for this pass, so it is taken away again after the wizard returns.
        heProgressDialog::SetObserver([&](heProgressDialog& progress) {
            wxGenericProgressDialog* dialog = progress.GetDialog();
            ASSERT_NE(dialog, nullptr);
            steps.push_back(dialog->GetMessage());
            // The status bar tells the same step as the dialog.
            EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), steps.back());
            // The picture is wanted once for the whole test. An empty result from the screenshot
            // leaves the flag unset, so a later pass tries again.
            if (!pictured && steps.back().StartsWith(wxT("Page 100 of")))
                pictured = !qsSaveScreenshot(dialog, wxT("import_progress")).empty();
            // The flag keeps the button from being clicked a second time should another step with
            // the same beginning follow.
            if (!cancelled && steps.back().StartsWith(cancelAt))
            {
                cancelled = true;
                wxWindow* cancel = dialog->FindWindow(wxID_CANCEL);
                ASSERT_TRUE(cancel);
                // The click is sent as an event straight to the button and handled before the
                // observer returns, so the cancel falls exactly on this step and does not depend
                // on timing.
                wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
                click.SetEventObject(cancel);
                cancel->GetEventHandler()->ProcessEvent(click);
            }
        });
        heProject* made = RunNewProject([&](heNewProjectWizardDialog* dialog) {
            if (c.ownFolder)
            {
                heNewProjectWizard::GetNewProjectWizard()->m_projectFilename = index;
                dialog->GetCurrentPage()->TransferDataToWindow();
            }
            FillStartPage(dialog, wxT("Großes Buch"));
            qsChoose(dialog, ID_IMPORT_HHP);
            prompter->AnswerFile(book);
            qsClick(dialog, ID_CHOOSE_HHP);
            qsClick(dialog, wxID_FORWARD);
        });
        qsLetWindowsSettle(3);
        heProgressDialog::SetObserver(nullptr);

        EXPECT_TRUE(cancelled);
        ASSERT_FALSE(steps.empty());
        EXPECT_TRUE(steps.front().StartsWith(wxT("Contents entry 1 of "))) << steps.front();
        // The last step seen is the one at which Cancel was clicked, so no later step was
        // reported.
        EXPECT_TRUE(steps.back().StartsWith(cancelAt)) << steps.back();
        // No project, no project file, no page, no folder of ours; the
        // writer's own file stays where it was.
        EXPECT_EQ(made, nullptr);
        EXPECT_TRUE(manager()->GetProjects().IsEmpty());
        EXPECT_FALSE(wxFileName::Exists(index));
        if (c.ownFolder)
        {
            wxArrayString left;
            // The flags are spelled out to include hidden files and subfolders, so a temporary
            // file left anywhere below the writer's folder would raise the count above one.
            wxDir::GetAllFiles(folder, &left, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
            ASSERT_EQ(left.GetCount(), 1u) << wxJoin(left, wxT('\n'), 0);
            EXPECT_EQ(left[0], folder + wxT("/notizen.txt"));
            EXPECT_EQ(qsReadBytes(folder + wxT("/notizen.txt")), "meine Notizen");
        }
        else
        {
            EXPECT_FALSE(wxFileName::Exists(folder));
        }
        wxFileHistory& history = manager()->GetFileHistory();
        // A project that was never made must not be offered among the recent files.
        for (size_t i = 0; i < history.GetCount(); ++i)
            EXPECT_NE(history.GetHistoryFile(i), index);
        EXPECT_TRUE(frame->GetStatusBar()->GetStatusText().EndsWith(wxT("cancelled: no project was made.")))
            << frame->GetStatusBar()->GetStatusText();
        // Each case starts without its folder. For the proposed path this also keeps the name at
        // "unnamed" and not "unnamed1".
        wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    }
    EXPECT_TRUE(pictured);

    // Let through, the same book is made whole.
    heProject* made = RunNewProject([&](heNewProjectWizardDialog* dialog) {
        FillStartPage(dialog, wxT("Großes Buch"));
        qsChoose(dialog, ID_IMPORT_HHP);
        prompter->AnswerFile(book);
        qsClick(dialog, ID_CHOOSE_HHP);
        qsClick(dialog, wxID_FORWARD);
    });
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(heProject::CountPages(made->GetHelpRootNode()), 300u);
    EXPECT_TRUE(wxFileName::FileExists(home.File(wxT("unnamed/unnamed.qsx"))));
    // The import has saved the project already, so the writer has nothing left to save.
    EXPECT_FALSE(made->IsModified());
}

TEST_F(NewProjectWizard, CancelOfAnImportStopsAtOnceKeepsTheOpenProjectAndPaintsWhileItsFilesGo)
{
    // One project open at a time: the one open before must still be open
    // after Cancel, at any stage of the import; let through, the new one
    // takes its place.
    core->GetSettings()->m_multipleProjectsOpen = false;
    heProject* sample = OpenSample();
    ASSERT_NE(sample, nullptr);
    const wxString sampleFile = sample->GetFilename();
    const std::string sampleBytes = qsReadBytes(sampleFile);
    qsTempDir source;
    referencebook::Shape shape;
    shape.pages = 400;
    shape.anchoredEntries = 400;
    shape.plainEntries = 10;
    shape.keywords = 100;
    shape.pageBytes = 1024;
    ASSERT_TRUE(referencebook::Make(std::string(source.Path().utf8_str()), shape));
    const wxString book = source.File(wxT("index.hhp"));

    struct ProgressReset
    {
        ~ProgressReset()
        {
            heProgressDialog::SetTiming(1000, 100);
            heProgressDialog::SetObserver(nullptr);
        }
    } reset;
    heProgressDialog::SetTiming(0, 0);
    // The main window's paintings from the Cancel on.
    struct PaintCounter : wxEventFilter
    {
        int FilterEvent(wxEvent& event) override
        {
            wxWindow* window = wxDynamicCast(event.GetEventObject(), wxWindow);
            // A painted child counts too, since its top-level parent is the frame. The progress
            // dialog is a top-level window of its own, so its repaints do not count.
            if (counting && event.GetEventType() == wxEVT_PAINT && window && wxGetTopLevelParent(window) == frame)
                ++paints;
            return Event_Skip;
        }
        wxWindow* frame = nullptr;
        bool counting = false;
        int paints = 0;
    } counter;
    counter.frame = frame;
    // The filter is registered by address, so it must be removed before counter goes out of scope.
    wxEvtHandler::AddFilter(&counter);

    // Cancel while the contents is read, while the pages are written, while
    // the new project is saved and while its pages are made.
    const struct
    {
        const char* step;
        bool afterSaving;
        bool filesWritten; // thousands of them, which take a while to remove
    } stages[] = {{"Contents entry 200 of ", false, false},
                  {"Page 200 of ", false, true},
                  {"Saving file 300 of ", false, true},
                  {"Page 100 of ", true, true}};
    for (const auto& stage : stages)
    {
        const char* at = stage.step;
        SCOPED_TRACE(at);
        const wxString cancelAt = wxString::FromUTF8(at);
        bool cancelled = false;
        size_t stepsAfter = 0;
        bool savedSeen = false;
        counter.paints = 0;
        heProgressDialog::SetObserver([&](heProgressDialog& progress) {
            const wxString step = progress.GetDialog()->GetMessage();
            // Once Cancel has been clicked the observer only counts. Any number above zero means
            // that the import went on working.
            if (cancelled)
            {
                ++stepsAfter;
                return;
            }
            // The pages are made after the project is saved.
            const bool saving = step.StartsWith(wxT("Saving file"));
            const bool afterSaving = savedSeen && !saving;
            savedSeen = savedSeen || saving;
            if (!step.StartsWith(cancelAt) || afterSaving != stage.afterSaving)
                return;
            cancelled = true;
            // Counting starts before the click and ends when the command has returned, so it
            // covers the removal of the files wherever that happens in between.
            counter.counting = true;
            wxWindow* cancel = progress.GetDialog()->FindWindow(wxID_CANCEL);
            ASSERT_TRUE(cancel);
            wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
            click.SetEventObject(cancel);
            cancel->GetEventHandler()->ProcessEvent(click);
        });
        heProject* made = RunNewProject([&](heNewProjectWizardDialog* dialog) {
            FillStartPage(dialog, wxString::FromUTF8("Großes Buch 帮助"));
            qsChoose(dialog, ID_IMPORT_HHP);
            prompter->AnswerFile(book);
            qsClick(dialog, ID_CHOOSE_HHP);
            qsClick(dialog, wxID_FORWARD);
        });
        counter.counting = false;
        heProgressDialog::SetObserver(nullptr);
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(stepsAfter, 0u) << "the work went on after Cancel";
        if (stage.filesWritten)
        {
            EXPECT_GT(counter.paints, 0) << "the window was not painted while the import's files were removed";
        }
        // The project open before is open and shown as it was.
        EXPECT_EQ(made, sample);
        // One project, and the same object as before: the sample was neither closed and opened
        // again nor joined by a half-made one.
        ASSERT_EQ(manager()->GetProjects().GetCount(), 1u);
        EXPECT_EQ(manager()->GetProjects().GetFirst()->GetData(), sample);
        EXPECT_EQ(qsReadBytes(sampleFile), sampleBytes);
        // The cleared folder also matters for the next stage, which is offered the same name
        // again.
        EXPECT_FALSE(wxFileName::Exists(home.File(wxT("unnamed"))));
        EXPECT_TRUE(frame->GetStatusBar()->GetStatusText().EndsWith(wxT("cancelled: no project was made.")))
            << frame->GetStatusBar()->GetStatusText();
    }
    wxEvtHandler::RemoveFilter(&counter);

    heProject* made = RunNewProject([&](heNewProjectWizardDialog* dialog) {
        FillStartPage(dialog, wxString::FromUTF8("Großes Buch 帮助"));
        qsChoose(dialog, ID_IMPORT_HHP);
        prompter->AnswerFile(book);
        qsClick(dialog, ID_CHOOSE_HHP);
        qsClick(dialog, wxID_FORWARD);
    });
    ASSERT_NE(made, nullptr);
    // The sample has given way here. Its pointer is used only for comparison from now on.
    EXPECT_NE(made, sample);
    EXPECT_EQ(heProject::CountPages(made->GetHelpRootNode()), 400u);
    ASSERT_EQ(manager()->GetProjects().GetCount(), 1u);
    EXPECT_EQ(manager()->GetProjects().GetFirst()->GetData(), made);
}

TEST_F(NewProjectWizard, MakingRoomClosesOthersOnlyWhenOneProjectMayBeOpen)
{
    // Both settings run through the same steps, so the difference in the number of open projects
    // can come only from the setting.
    for (bool multiple : {true, false})
    {
        core->GetSettings()->m_multipleProjectsOpen = multiple;
        heProject* sample = OpenSample();
        ASSERT_NE(sample, nullptr);
        const wxString name = multiple ? wxT("Beside") : wxT("Alone");
        heProject* made = RunNewProject([&](heNewProjectWizardDialog* dialog) {
            FillStartPage(dialog, name);
            qsClick(dialog, wxID_FORWARD);
        });
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetTitle(), name);
        EXPECT_EQ(manager()->GetProjects().GetCount(), multiple ? 2u : 1u) << name;
        // The pointer is only looked for in the list and not followed, which matters because the
        // sample has been closed when multiple is false.
        EXPECT_EQ(manager()->GetProjects().Find(sample) != nullptr, multiple) << name;
        // The sample was saved as it closed; the new project is not saved.
        EXPECT_NE(frame->GetStatusBar()->GetStatusText(), _("Saved.")) << name;
        // Everything is closed and both project folders are removed, so the second pass opens a
        // new sample and is offered "unnamed" again.
        manager()->Close(true);
        wxFileName::Rmdir(dir.File(wxT("Taletracks")), wxPATH_RMDIR_RECURSIVE);
        wxFileName::Rmdir(home.File(wxT("unnamed")), wxPATH_RMDIR_RECURSIVE);
    }
}

namespace
{
// Records the help sections asked for.
class RecordingServices : public heAppServices
{
public:
    // Only the topic is kept and no help window opens, so the test can compare the sections in the
    // order in which they were asked for.
    void ShowHelp(const wxString& topic, wxWindow*) override { topics.push_back(topic); }
    std::vector<wxString> topics;
};
} // namespace

TEST_F(NewProjectWizard, HelpShowsTheSectionOfTheCurrentStep)
{
    RecordingServices services;
    // The program keeps a pointer to services, which lives on the stack of this test, so the
    // previous object is put back before the test ends.
    heAppServices* previous = heSetAppServices(&services);
    RunNewProject([&](heNewProjectWizardDialog* dialog) {
        dialog->Show();
        qsClick(dialog, wxID_HELP);
        FillStartPage(dialog, wxT("Manual"));
        qsClick(dialog, wxID_HELP);
        qsClick(dialog, wxID_CANCEL);
    });
    heSetAppServices(previous);
    EXPECT_EQ(services.topics, (std::vector<wxString>{wxT("New Project Wizard Start Page"),
                                                      wxT("New Project Wizard Finish Page")}));
}

TEST(DefaultProjectFile, IsNamedAfterTheProject)
{
    struct Case
    {
        const char* name;
        std::vector<const wxChar*> folders;
        const char* expected;
    };
    // Letters become small, and a run of spaces, hyphens and other signs becomes one hyphen, with
    // none left at either end: "  Brew -- Master 2! " gives "brew-master-2". Letters such as é
    // stay. From "../../etc" only "etc" remains, so a name cannot lead out of home. A name with
    // nothing usable falls back to "unnamed", and a taken folder gets a number without a hyphen.
    const Case cases[] = {
        {"Brew Master", {}, "brew-master/brew-master.qsx"},
        {"  Brew -- Master 2! ", {}, "brew-master-2/brew-master-2.qsx"},
        {"caf\xC3\xA9 guide", {}, "caf\xC3\xA9-guide/caf\xC3\xA9-guide.qsx"},
        {"../../etc", {}, "etc/etc.qsx"},
        {"***", {}, "unnamed/unnamed.qsx"},
        {"", {}, "unnamed/unnamed.qsx"},
        {"Brew Master", {wxT("brew-master")}, "brew-master1/brew-master1.qsx"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        qsTempDir home;
        for (const wxChar* folder : c.folders)
            ASSERT_TRUE(wxFileName::Mkdir(home.File(folder)));
        EXPECT_EQ(heNewProjectWizard::DefaultProjectFilename(home.Path(), wxString::FromUTF8(c.name)),
                  home.File(wxString::FromUTF8(c.expected)));
    }
}

TEST_F(NewProjectWizard, TheFileNameFollowsTheProjectNameUntilTheWriterPicksOne)
{
    heProject* made = RunNewProject([&](heNewProjectWizardDialog* dialog) {
        wxTextCtrl* name = qsTextAt(dialog, ID_NAME);
        wxTextCtrl* file = qsTextAt(dialog, ID_FILE);
        ASSERT_TRUE(name && file);
        // SetValue sends the text event typing sends.
        name->SetValue(wxT("Brew Master"));
        EXPECT_EQ(file->GetValue(), home.File(wxT("brew-master/brew-master.qsx")));
        // The second name replaces the first proposal completely, so the file is worked out anew
        // from the current name each time and nothing is appended to the old one.
        name->SetValue(wxT("Brewing Guide"));
        EXPECT_EQ(file->GetValue(), home.File(wxT("brewing-guide/brewing-guide.qsx")));

        // The folder "books" does not exist in home. Picking a file there is accepted on this step
        // without creating anything.
        const wxString chosen = home.File(wxT("books/mine.qsx"));
        prompter->AnswerFile(chosen);
        qsClick(dialog, ID_CHOOSE_FILE);
        EXPECT_EQ(file->GetValue(), chosen);
        // The same name gave brew-master/brew-master.qsx above. Now it must change nothing, as the
        // file has been picked by hand.
        name->SetValue(wxT("Brew Master"));
        EXPECT_EQ(file->GetValue(), chosen) << "the writer's choice stays";
        qsClick(dialog, wxID_CANCEL);
    });
    EXPECT_EQ(made, nullptr);
}
