// The File menu as a writer looks for things in it: New Project and the
// toolbar's New start the new-project wizard, Import offers the MS HTML Help
// import, printing, preview, page setup, the web-site export and Save As are
// there and enabled where they can act, and a key runs one command only.

#include "app/appwindowfixture.h"
#include "app/hecommandids.h"
#include "app/henewprojwizard.h"
#include "support/dialogdriver.h"
#include "support/envguard.h"
#include "workspace/pmtreectrl.h"

#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <map>

namespace
{
typedef qsExpectDriven<heNewProjectWizardDialog> ExpectWizard;

class FileMenu : public AppWindowFixture
{
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        homeGuard.reset(new qsEnvGuard(wxT("HOME"), &home.Path()));
    }

    void TearDown() override
    {
        homeGuard.reset();
        AppWindowFixture::TearDown();
    }

    // The menu of the main frame's menu bar with that title.
    wxMenu* Menu(const wxString& title)
    {
        wxMenuBar* bar = frame->GetMenuBar();
        const int index = bar->FindMenu(title);
        return index == wxNOT_FOUND ? nullptr : bar->GetMenu(size_t(index));
    }

    // The labels of a menu, top to bottom, separators as "-".
    static wxArrayString Labels(wxMenu* menu)
    {
        wxArrayString labels;
        for (wxMenuItem* item : menu->GetMenuItems())
            labels.Add(item->IsSeparator() ? wxString(wxT("-")) : item->GetItemLabelText());
        return labels;
    }

    // Runs a command as the menus and the toolbar send it, through the
    // frame's whole routing, expecting the wizard; drive acts in it.
    void ExpectWizardFrom(int id, std::function<void(heNewProjectWizardDialog*)> drive)
    {
        wxTEST_DIALOG(Command(id), ExpectWizard([&](heNewProjectWizardDialog* dialog) {
                          drive(dialog);
                          return wxID_CANCEL;
                      }));
    }

    // The File menu opened by its key, as a writer opens it.
    void OpenFileMenu()
    {
        frame->Raise();
        frame->SetFocus();
        qsLetWindowsSettle(5);
        wxUIActionSimulator sim;
        sim.Char('f', wxMOD_ALT);
        qsLetWindowsSettle(20);
    }

    void CloseMenus()
    {
        wxUIActionSimulator sim;
        sim.Char(WXK_ESCAPE);
        sim.Char(WXK_ESCAPE);
        qsLetWindowsSettle(10);
    }

    qsTempDir home;
    std::unique_ptr<qsEnvGuard> homeGuard;
};
} // namespace

TEST_F(FileMenu, NewProjectFromTheMenuAndTheToolbarStartsTheWizard)
{
    ASSERT_TRUE(frame->GetMenuBar()->FindItem(wxID_NEW));
    ASSERT_TRUE(frame->GetToolBar());
    ASSERT_TRUE(frame->GetToolBar()->FindById(wxID_NEW));
    bool shown = false;
    ExpectWizardFrom(wxID_NEW, [&](heNewProjectWizardDialog* dialog) {
        shown = true;
        EXPECT_EQ(dialog->GetCurrentPage(), heNewProjectWizard::GetNewProjectWizard()->GetStartPage());
    });
    EXPECT_TRUE(shown);
    // Nothing was asked for a bare project on the way, and nothing made.
    EXPECT_TRUE(prompter->Asked().empty());
    EXPECT_TRUE(manager()->GetProjects().IsEmpty());
}

TEST_F(FileMenu, ImportOffersTheMSHtmlHelpImportOfTheWizard)
{
    wxMenu* file = Menu(wxT("File"));
    ASSERT_TRUE(file);
    wxMenuItem* import = file->FindItem(heID_IMPORT_MENU);
    ASSERT_TRUE(import && import->GetSubMenu());
    EXPECT_EQ(wxJoin(Labels(import->GetSubMenu()), '|'),
              wxT("Import File...|Import HTML Files...|-|Import Images...|Import Macros...|-|"
                  "MS HTML Help Project..."));
    // Reachable with no project open: it makes one.
    EXPECT_TRUE(Enabled(heID_IMPORT_HHP));

    bool reached = false;
    ExpectWizardFrom(heID_IMPORT_HHP, [&](heNewProjectWizardDialog* dialog) {
        qsType(dialog, heID_NEWPROJ_PROJECT_NAME, wxT("Imported"));
        qsClick(dialog, wxID_FORWARD);
        heNewProjectWizard* wizard = heNewProjectWizard::GetNewProjectWizard();
        ASSERT_EQ(dialog->GetCurrentPage(), wizard->GetTemplatePage());
        wxRadioButton* importHHP = pmCheckedCast<wxRadioButton>(dialog->FindWindow(heID_NEWPROJ_IMPORT_HHP));
        ASSERT_TRUE(importHHP);
        EXPECT_TRUE(importHHP->GetValue());
        EXPECT_TRUE(qsEnabledAfterUpdate(dialog->FindWindow(heID_NEWPROJ_CHOOSE_HHP)));
        reached = true;
    });
    EXPECT_TRUE(reached);
    EXPECT_TRUE(manager()->GetProjects().IsEmpty());

    // The submenu open, as the writer sees it.
    OpenFileMenu();
    wxUIActionSimulator sim;
    sim.Char('i');
    qsLetWindowsSettle(20);
    EXPECT_FALSE(qsSaveScreenPicture(wxT("app_import_menu")).empty());
    CloseMenus();
}

TEST_F(FileMenu, PrintingExportAndSaveAsAreInTheMenuAndEnabledWhereTheyCanAct)
{
    wxMenu* file = Menu(wxT("File"));
    ASSERT_TRUE(file);
    const wxArrayString labels = Labels(file);
    for (const wxChar* label : {wxT("Save Project As..."), wxT("Print Source Preview"), wxT("Print Source..."),
                                wxT("Page Setup...")})
        EXPECT_NE(labels.Index(label), wxNOT_FOUND) << label;
    wxMenuItem* exportItem = file->FindItem(heID_EXPORT_MENU);
    ASSERT_TRUE(exportItem && exportItem->GetSubMenu());
    EXPECT_NE(Labels(exportItem->GetSubMenu()).Index(wxT("Project Listing as HTML...")), wxNOT_FOUND);

    struct Row
    {
        int id;
        bool withoutProject;
        bool projectSelected;
    };
    // Page setup needs nothing; printing needs a selected document with
    // something in it; the export and Save As need a project.
    const Row rows[] = {
        {wxID_PRINT_SETUP, true, true},
        {wxID_PRINT, false, true},
        {wxID_PREVIEW, false, true},
        {heID_EXPORT_HTML_SITE, false, true},
        {wxID_SAVEAS, false, true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Enabled(row.id), row.withoutProject) << "no project: " << row.id;
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    ASSERT_TRUE(manager()->ShowDocument(project->GetProjectRootNode(), true, nullptr));
    qsLetWindowsSettle(3);
    for (const Row& row : rows)
        EXPECT_EQ(Enabled(row.id), row.projectSelected) << "project: " << row.id;

    // The menu open, as the writer sees it.
    OpenFileMenu();
    EXPECT_FALSE(qsSaveScreenPicture(wxT("app_file_menu")).empty());
    CloseMenus();
}

TEST_F(FileMenu, TheHtmlSiteExportAndSaveAsWriteWhereTheWriterSays)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    ASSERT_TRUE(manager()->ShowDocument(project->GetProjectRootNode(), true, nullptr));

    const wxString site = dir.File(wxT("site"));
    prompter->AnswerFile(site);
    Command(heID_EXPORT_HTML_SITE);
    EXPECT_TRUE(wxFileExists(site + wxT("/index.htm")));
    EXPECT_TRUE(wxFileExists(site + wxT("/toolbar.htm")));

    // The copy carries the project's own files along: macros and keywords.
    const wxString copy = dir.File(wxT("copy/renamed.qsx"));
    ASSERT_TRUE(wxFileName::Mkdir(dir.File(wxT("copy"))));
    prompter->AnswerFile(copy);
    Command(wxID_SAVEAS);
    EXPECT_EQ(project->GetFilename(), copy);
    for (const wxChar* name : {wxT("renamed.qsx"), wxT("macros.db"), wxT("macros.h"), wxT("renamed.hhk"),
                               wxT("welcome.htd")})
        EXPECT_TRUE(wxFileExists(dir.File(wxT("copy/")) + name)) << name;
    EXPECT_EQ(qsReadBytes(dir.File(wxT("copy/macros.db"))), qsReadBytes(dir.File(wxT("Taletracks/macros.db"))));
    // The project keeps its name in the tree.
    EXPECT_EQ(manager()->GetTreeCtrl()->GetItemText(project->GetProjectRootNode()->GetTreeItem()),
              project->GetProjectName());
    EXPECT_EQ(project->GetProjectName(), wxT("Taletracks Help"));
}

TEST_F(FileMenu, EachKeyRunsOneCommand)
{
    // No two items of the menu bar carry the same key.
    std::map<wxString, int> keys;
    std::function<void(wxMenu*)> collect = [&](wxMenu* menu) {
        for (wxMenuItem* item : menu->GetMenuItems())
        {
            if (item->GetSubMenu())
                collect(item->GetSubMenu());
            std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
            if (!accel)
                continue;
            const wxString key = accel->ToString();
            EXPECT_EQ(keys.count(key), 0u) << key << " on " << item->GetId() << " and " << keys[key];
            keys[key] = item->GetId();
        }
    };
    for (size_t i = 0; i < frame->GetMenuBar()->GetMenuCount(); i++)
        collect(frame->GetMenuBar()->GetMenu(i));
    // Nor two items of one menu the same underlined letter: the letter
    // would stop at the first and never run the second.
    auto noSharedLetter = [](const wxArrayString& labels) {
        std::map<wxUniChar, wxString> letters;
        for (wxString label : labels)
        {
            label = label.BeforeFirst(wxT('\t'));
            for (size_t at = label.find(wxT('&')); at != wxString::npos && at + 1 < label.length();
                 at = label.find(wxT('&'), at + 2))
            {
                if (label[at + 1] == wxT('&'))
                    continue;
                const wxUniChar letter = wxToupper(label[at + 1]);
                EXPECT_EQ(letters.count(letter), 0u)
                    << wxString(letter) << " in " << label << " and " << letters[letter];
                letters[letter] = label;
                break;
            }
        }
    };
    std::function<void(wxMenu*)> mnemonics = [&](wxMenu* menu) {
        wxArrayString labels;
        for (wxMenuItem* item : menu->GetMenuItems())
        {
            if (item->GetSubMenu())
                mnemonics(item->GetSubMenu());
            labels.Add(item->GetItemLabel());
        }
        noSharedLetter(labels);
    };
    wxArrayString titles;
    for (size_t i = 0; i < frame->GetMenuBar()->GetMenuCount(); i++)
    {
        mnemonics(frame->GetMenuBar()->GetMenu(i));
        titles.Add(frame->GetMenuBar()->GetMenuLabel(i));
    }
    noSharedLetter(titles);
    // New Project shows a key of its own, not the desktop's Ctrl+N, which
    // is New Document's.
    EXPECT_EQ(keys[wxT("Ctrl+N")], heID_NEW_DOCUMENT);
    EXPECT_EQ(keys[wxT("Ctrl+Shift+N")], wxID_NEW);

    // Pressed as a writer presses it, the key opens the wizard.
    frame->Raise();
    frame->SetFocus();
    qsLetWindowsSettle(5);
    bool shown = false;
    wxTEST_DIALOG(
        {
            wxUIActionSimulator sim;
            sim.Char('n', wxMOD_CONTROL | wxMOD_SHIFT);
            qsLetWindowsSettle(20);
        },
        ExpectWizard([&](heNewProjectWizardDialog*) {
            shown = true;
            return wxID_CANCEL;
        }));
    EXPECT_TRUE(shown);
}
