// The Page, Index and Macros pages inside the settings dialog: what OK saves
// (the macro database and header, the keyword index file), what Cancel puts
// back, and that pages sharing control ids never answer for each other.

#include "app/appwindowfixture.h"
#include "app/heindexsettingsdlg.h"
#include "app/hemacrosettingsdlg.h"
#include "app/hepagesettingsdlg.h"
#include "app/settingsdlg.h"
#include "help/heutils.h"
#include "pages/tagtree.h"
#include "support/dialogdriver.h"
#include "utils/checkedcast.h"

#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/listbox.h>

#include <algorithm>
#include <functional>

namespace
{
// Drives one page of the real settings dialog at a time: Run opens the dialog, hands the page to
// the test's lambda and ends through the dialog's own OK or Cancel handler. The test then compares
// the project, its files and their modification times with what it noted before. Select and
// SetCheck look controls up beneath the given page, because one id can exist on several pages.
// Untouched means something only for a file that Age has dated before Run.
class SettingsDialogPages : public AppWindowFixture
{
protected:
    // Opens the dialog on a page, lets drive act on that page, then closes
    // it with OK (as the toolkit runs it: the handler, then its own
    // validation and transfer) or Cancel.
    void Run(const wxString& title, bool ok, const std::function<void(wxWindow* page)>& drive)
    {
        // wxTEST_DIALOG intercepts ShowModal, so no event loop waits for a user; the lambda runs
        // instead, and the id it returns stands for the button pressed.
        wxTEST_DIALOG(core->GetSettings()->ShowSettingsDialog(title, frame),
                      qsExpectDriven<heSettingsDialog>([&](heSettingsDialog* dialog) {
                          wxBookCtrlBase* book = dialog->GetBookCtrl();
                          const int index = heFindNotebookPage(book, title);
                          // ASSERT macros contain a bare return and cannot be used in a lambda
                          // that returns an id. The check is therefore repeated as an if, and a
                          // missing page still lets the dialog be closed in the normal way.
                          EXPECT_GE(index, 0) << title;
                          if (index >= 0)
                              drive(book->GetPage(size_t(index)));
                          wxCommandEvent event(wxEVT_BUTTON, ok ? wxID_OK : wxID_CANCEL);
                          if (!ok)
                          {
                              dialog->OnCancel(event);
                              return wxID_CANCEL;
                          }
                          dialog->OnOK(event);
                          // The results of the validation and the transfer are not looked at here;
                          // a page that refuses shows up in the caller's checks.
                          dialog->Validate();
                          dialog->TransferDataFromWindow();
                          return wxID_OK;
                      }));
    }

    // SetSelection sends no event, so the wxEVT_LISTBOX of a real click is built by hand; without
    // it the page's handler would not run for the new row.
    static void Select(wxWindow* page, int id, int row)
    {
        wxListBox* list = pmCheckedCast<wxListBox>(page->FindWindow(id));
        // A failed ASSERT leaves only this helper; the calling test goes on with the failure
        // recorded.
        ASSERT_NE(list, nullptr) << id;
        list->SetSelection(row);
        wxCommandEvent event(wxEVT_LISTBOX, id);
        event.SetEventObject(list);
        event.SetInt(row);
        list->GetEventHandler()->ProcessEvent(event);
    }

    // SetValue sends no wxEVT_CHECKBOX, so the page notices the new state only where it reads the
    // box itself, in an update handler or a data transfer.
    static void SetCheck(wxWindow* page, int id, bool value)
    {
        wxCheckBox* box = pmCheckedCast<wxCheckBox>(page->FindWindow(id));
        ASSERT_NE(box, nullptr) << id;
        box->SetValue(value);
    }

    // Older modification times, so that any write shows.
    static void Age(const wxString& path)
    {
        // A whole second on a fixed day, so that Untouched can compare for equality. Both
        // functions must use the same date.
        const wxDateTime longAgo(1, wxDateTime::Jan, 2001);
        wxFileName(path).SetTimes(nullptr, &longAgo, nullptr);
    }

    // Holds only for a path that Age has dated. A write moves the time to the present and makes
    // this false, even when the bytes stay the same.
    static bool Untouched(const wxString& path)
    {
        return wxFileName(path).GetModificationTime() == wxDateTime(1, wxDateTime::Jan, 2001);
    }
};
} // namespace

// Cancel comes first and OK second on the same project, so the second round also shows that the
// cancelled edits left nothing behind to clash with, such as a GREETING that is already there.
TEST_F(SettingsDialogPages, MacrosEditedInTheDialogAreSavedOnOkOnly)
{
    heProject* project = OpenSample();
    ASSERT_NE(project, nullptr);
    const wxString db = project->GetMacroFilename();
    const wxString header = project->GetMacroHeaderFilename();
    // A copy, because both rounds are compared with the database as it was before the first one.
    const heMacroDb original = project->GetMacroDb();
    const std::string dbBytes = qsReadBytes(db);
    const std::string headerBytes = qsReadBytes(header);

    auto edit = [this](wxWindow* page) {
        // The answer is queued before the click, since the click asks for the name straight away.
        prompter->AnswerText(wxT("GREETING"));
        qsClick(page, 2303);
        // These fields, 2306 for the parameters and 2301 for the body, now belong to the macro
        // just added. The line break in the body tests that the header still holds a macro the
        // preprocessor accepts.
        qsType(page, 2306, wxT("who"));
        qsType(page, 2301, wxT("<P>Hello, who!</P>\n<P>again</P>"));
        // Renaming the first macro keeps its body.
        Select(page, 2302, 0);
        // The rename applies to the row just selected. Leaving GREETING has also moved its typed
        // texts into the page's copy.
        prompter->AnswerText(wxT("RENAMED_FIRST"));
        qsClick(page, 2311);
    };

    for (bool ok : {false, true})
    {
        SCOPED_TRACE(ok);
        Age(db);
        Age(header);
        Run(wxT("Macros"), ok, edit);
        if (!ok)
        {
            EXPECT_TRUE(project->GetMacroDb() == original);
            // The time catches a rewrite with identical content, which the byte comparison below
            // would miss.
            EXPECT_TRUE(Untouched(db));
            EXPECT_TRUE(Untouched(header));
            EXPECT_EQ(qsReadBytes(db), dbBytes);
            EXPECT_EQ(qsReadBytes(header), headerBytes);
            continue;
        }
        // A cleared flag tells that the save has happened, so the file read back must equal what
        // the project holds.
        EXPECT_FALSE(project->GetMacroDb().GetModified());
        heMacroDb reread;
        ASSERT_TRUE(reread.LoadFile(db));
        EXPECT_TRUE(reread == project->GetMacroDb());
        ASSERT_NE(reread.FindMacro(wxT("RENAMED_FIRST")), nullptr);
        EXPECT_EQ(reread.FindMacro(wxT("RENAMED_FIRST"))->GetBody(),
                  original.GetMacros().GetFirst()->GetData()->GetBody());
        ASSERT_NE(reread.FindMacro(wxT("GREETING")), nullptr);

        // The header is C the C preprocessor reads, with the new macro.
        qsWriteBytes(dir.File(wxT("use.c")),
                     "#include \"" + std::string(header.utf8_str()) + "\"\nGREETING(Ann) APPVERSION\n");
        std::string out, err;
        // With -E the compiler stops after preprocessing and with -P it leaves out line markers,
        // so out is the expanded text. GREETING(Ann) replaces who by Ann and must give "Hello,
        // Ann!".
        EXPECT_EQ(qsRunProgram({"cc", "-E", "-P", std::string(dir.File(wxT("use.c")).utf8_str())}, &out, &err), 0)
            << err;
        EXPECT_NE(out.find("Hello, Ann!"), std::string::npos) << out;
        // This word stands after the line break in the body, so finding it shows that the second
        // line is part of the macro too.
        EXPECT_NE(out.find("again"), std::string::npos) << out;

        // The main window's catalog lists the project's macros as they are now.
        heTagTreeCtrl* tree = frame->GetTagTreeWindow();
        ASSERT_NE(tree, nullptr);
        const wxTreeItemId group = tree->GetMacrosGroupItem();
        ASSERT_TRUE(group.IsOk());
        wxArrayString listed;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree->GetFirstChild(group, cookie); item.IsOk();
             item = tree->GetNextChild(group, cookie))
            listed.Add(tree->GetItemText(item));
        // Equal counts rule out leftovers, such as the old name of the renamed macro beside the
        // new one.
        EXPECT_EQ(listed.size(), project->GetMacroDb().GetMacroCount());
        EXPECT_NE(listed.Index(wxT("GREETING")), wxNOT_FOUND);
        EXPECT_NE(listed.Index(wxT("RENAMED_FIRST")), wxNOT_FOUND);
    }
}

// Cancel drops the page's edits, but a database that was flagged before the dialog opened is still
// written. With flagged false the aged time stays, with true the file is rewritten, and the flag
// is clear after both.
TEST_F(SettingsDialogPages, CancelSavesOnlyMacrosTheProjectHadFlaggedItself)
{
    heProject* project = OpenSample();
    ASSERT_NE(project, nullptr);
    const wxString db = project->GetMacroFilename();
    for (bool flagged : {false, true})
    {
        SCOPED_TRACE(flagged);
        project->GetMacroDb().SetModified(flagged);
        Age(db);
        // Nothing is touched on the page, so a write can only come from the flag set above.
        Run(wxT("Macros"), false, [](wxWindow*) {});
        EXPECT_EQ(Untouched(db), !flagged);
        EXPECT_FALSE(project->GetMacroDb().GetModified());
    }
}

// The macros are written by OK itself, while the index is only marked as changed and waits for the
// project's save. Each case works on the index the one before it left, so "clear all" has to come
// last: it leaves no keyword to rename.
TEST_F(SettingsDialogPages, KeywordIndexEditedInTheDialogIsWrittenWithTheProjectsSaveOnly)
{
    heProject* project = OpenSample();
    ASSERT_NE(project, nullptr);
    const wxString hhk = project->GetKeywordIndexFilename();
    const size_t count = project->GetKeywordIndex().GetKeywordCount();
    ASSERT_GT(count, 1u);
    struct Case
    {
        const char* name;
        bool ok;
        std::function<void(wxWindow*)> edit;
        size_t keywordsAfter;
    };
    const Case cases[] = {
        {"cancelled rename", false,
         [this](wxWindow* page) {
             prompter->AnswerText(wxT("Renamed & <quoted>"));
             qsClick(page, 2504);
         },
         count},
        {"rename", true,
         [this](wxWindow* page) {
             // The ampersand and the angle brackets need escaping in the HTML index file, which
             // the reread and xmllint below put to the test.
             prompter->AnswerText(wxT("Renamed & <quoted>"));
             qsClick(page, 2504);
         },
         count},
        // Changes that end where they started still rewrite the file.
        {"added and deleted", true,
         [this](wxWindow* page) {
             prompter->AnswerText(wxT("scratch"));
             qsClick(page, 2501);
             qsClick(page, 2505);
         },
         count},
        {"clear all", true, [](wxWindow* page) { qsClick(page, 2506); }, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Age(hhk);
        // Read anew for each case, because the save at the end of the previous one has rewritten
        // the file.
        const std::string saved = qsReadBytes(hhk);
        Run(wxT("Index"), c.ok, c.edit);
        EXPECT_EQ(project->GetKeywordIndex().GetKeywordCount(), c.keywordsAfter);
        // OK changes the project, never its file before the project is saved.
        EXPECT_TRUE(Untouched(hhk));
        EXPECT_EQ(qsReadBytes(hhk), saved);
        EXPECT_EQ(project->IsKeywordIndexChanged(), c.ok);
        if (!c.ok)
            continue;
        EXPECT_TRUE(project->IsModified());
        Command(wxID_SAVE);
        EXPECT_FALSE(project->IsModified());
        // The file was dated before the dialog opened and was still untouched after OK, so the new
        // time comes from this save.
        EXPECT_FALSE(Untouched(hhk));
        heIndexFile reread;
        reread.LoadFile(hhk, project->GetKeywordIndexEncoding());
        EXPECT_TRUE(reread == project->GetKeywordIndex());
        std::string out, err;
        EXPECT_EQ(qsRunProgram({"xmllint", "--html", "--noout", std::string(hhk.utf8_str())}, &out, &err), 0)
            << err;
        // Complaints about the markup go to stderr, so an empty err asks for more than the exit
        // code does.
        EXPECT_EQ(err, "");
    }
}

// The pages write into the live project while the dialog is open, and Cancel has to undo that.
// Each cancelled part asserts inside its lambda that the push took place; otherwise the checks
// afterwards would pass with nothing to undo.
TEST_F(SettingsDialogPages, CancelPutsBackWhatThePagesPushedIntoTheProject)
{
    heProject* project = OpenSample();
    ASSERT_NE(project, nullptr);
    project->m_usePageHeaderFooter = true;
    // Cleared after the field above is set, so that a flag seen later comes from the pages.
    project->SetModified(false);
    // A reference to the live project, so the checks after each Run read current values through
    // it, while texts, quote and options are copies of the old ones.
    const heProject& p = *project;
    const wxString texts[] = {p.m_pageHeader, p.m_pageFooter, p.m_documentHeaderHTP, p.m_documentFooterHTP};
    const wxString quote = p.m_quoteSymbol;
    const wxString options = p.m_customPreprocessorOptions;
    const bool usePreprocessor = p.m_usePreprocessor;
    const wxString qsx = project->GetFilename();
    Age(qsx);

    Run(wxT("Page"), false, [&](wxWindow* page) {
        qsType(page, 2504, wxT("changed header"));
        qsType(page, 2505, wxT("changed footer"));
        // Choosing another kind pushes the texts into the project at once.
        wxChoice* choice = pmCheckedCast<wxChoice>(page->FindWindow(2508));
        ASSERT_NE(choice, nullptr);
        choice->SetSelection(3);
        wxCommandEvent event(wxEVT_CHOICE, 2508);
        event.SetInt(3);
        choice->GetEventHandler()->ProcessEvent(event);
        ASSERT_EQ(project->m_pageHeader, wxT("changed header"));
        // Field 2505 now shows the footer of the kind just chosen, so this text is meant for
        // m_documentFooterHTP and not for m_pageFooter.
        qsType(page, 2505, wxT("changed htp footer"));
        SetCheck(page, 2503, false);
    });
    EXPECT_EQ(p.m_pageHeader, texts[0]);
    EXPECT_EQ(p.m_pageFooter, texts[1]);
    EXPECT_EQ(p.m_documentHeaderHTP, texts[2]);
    EXPECT_EQ(p.m_documentFooterHTP, texts[3]);
    EXPECT_TRUE(p.m_usePageHeaderFooter);
    EXPECT_FALSE(project->IsModified());

    // The Macros page pushes its options into the project on a change of macro.
    Run(wxT("Macros"), false, [&](wxWindow* page) {
        qsType(page, 2307, wxT("-DEXTRA=1"));
        qsType(page, 2308, wxT("`"));
        // The opposite of the present value, so that a restored setting can be told from a pushed
        // one.
        SetCheck(page, 2309, !usePreprocessor);
        Select(page, 2302, 1);
        ASSERT_EQ(project->m_quoteSymbol, wxT("`"));
        ASSERT_TRUE(project->IsModified());
    });
    EXPECT_EQ(p.m_quoteSymbol, quote);
    EXPECT_EQ(p.m_customPreprocessorOptions, options);
    EXPECT_EQ(p.m_usePreprocessor, usePreprocessor);
    EXPECT_FALSE(project->IsModified());
    EXPECT_TRUE(Untouched(qsx));

    // The same edits with OK stay, and the project is to be saved.
    Run(wxT("Macros"), true, [&](wxWindow* page) { qsType(page, 2308, wxT("`")); });
    EXPECT_EQ(p.m_quoteSymbol, wxT("`"));
    EXPECT_TRUE(project->IsModified());
}

TEST_F(SettingsDialogPages, PagesSharingIdsAnswerOnlyForTheirOwnControls)
{
    heProject* project = OpenSample();
    ASSERT_NE(project, nullptr);
    project->m_usePageHeaderFooter = true;
    // Built directly and not through Run, because the test compares two pages side by side and
    // needs neither OK nor Cancel.
    heSettingsDialog* dialog = new heSettingsDialog(frame);
    wxBookCtrlBase* book = dialog->GetBookCtrl();
    wxWindow* pagePage = book->GetPage(size_t(heFindNotebookPage(book, wxT("Page"))));
    wxWindow* indexPage = book->GetPage(size_t(heFindNotebookPage(book, wxT("Index"))));
    // Without a keyword selected the Index page disables its Rename (2504),
    // Delete (2505) and Add URL (2508); the Page page's header, footer and
    // format choice carry the same ids and stay enabled.
    pmCheckedCast<wxListBox>(indexPage->FindWindow(2500))->SetSelection(wxNOT_FOUND);
    // Update events normally come when the application is idle. Sending them through the whole
    // window tree now makes the enabled states current before they are checked.
    dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    for (int id : {2504, 2505, 2508})
    {
        SCOPED_TRACE(id);
        EXPECT_FALSE(indexPage->FindWindow(id)->IsEnabled());
        EXPECT_TRUE(pagePage->FindWindow(id)->IsEnabled());
        // FindWindow searches beneath the window it is called on, so one id must give two
        // different controls.
        EXPECT_NE(pagePage->FindWindow(id), indexPage->FindWindow(id));
    }
    // The other way round: the header and footer switched off disables
    // them, while the Index page's buttons follow their own rules.
    SetCheck(pagePage, 2503, false);
    Select(indexPage, 2500, 0);
    dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    for (int id : {2504, 2505, 2508})
    {
        SCOPED_TRACE(id);
        EXPECT_TRUE(indexPage->FindWindow(id)->IsEnabled());
        EXPECT_FALSE(pagePage->FindWindow(id)->IsEnabled());
    }
    // A click on the Page page's Choose button (2506) is no Clear all.
    const size_t keywords = project->GetKeywordIndex().GetKeywordCount();
    SetCheck(pagePage, 2501, true);
    // The click opens a dialog of its own, which is cancelled at once; the box above was checked
    // because Choose is enabled only with it.
    wxTEST_DIALOG(qsClick(pagePage, 2506), qsExpectDriven<wxDialog>([](wxDialog*) { return wxID_CANCEL; }));
    auto* index = static_cast<heIndexSettingsDialog*>(indexPage);
    // Clear all would empty the page's working copy, not the project's index, so the copy is what
    // has to be counted.
    EXPECT_EQ(index->GetIndexFile().GetKeywordCount(), keywords);
    EXPECT_FALSE(index->GetIndexFile().GetModified());
    dialog->Destroy();
    // Destroy only queues a top-level window for deletion; handling events here lets the dialog go
    // before the fixture is taken down.
    qsLetWindowsSettle(2);
}

TEST_F(SettingsDialogPages, EveryPageReadsInTheDialogsFont)
{
    ASSERT_NE(OpenSample(), nullptr);
    heSettingsDialog* dialog = new heSettingsDialog(frame);
    const double size = dialog->GetFont().GetFractionalPointSize();
    // Returns the smallest font size in a window and everything beneath it. The lambda calls
    // itself for the children, which is why it is a named std::function captured by reference.
    std::function<double(wxWindow*)> smallest = [&](wxWindow* window) {
        double least = window->GetFont().GetFractionalPointSize();
        for (wxWindow* child : window->GetChildren())
            least = std::min(least, smallest(child));
        return least;
    };
    wxBookCtrlBase* book = dialog->GetBookCtrl();
    for (size_t i = 0; i < book->GetPageCount(); i++)
    {
        SCOPED_TRACE(book->GetPageText(i).utf8_string());
        // The margin of 0.01 absorbs rounding of fractional sizes: in a dialog of 10 points a
        // control of 9.995 passes and one of 9 fails.
        EXPECT_GE(smallest(book->GetPage(i)), size - 0.01) << "smaller than the dialog's text";
    }
    dialog->Destroy();
}

TEST_F(SettingsDialogPages, Pictures)
{
    heProject* project = OpenSample();
    ASSERT_NE(project, nullptr);
    project->m_usePageHeaderFooter = true;
    heSettingsDialog* dialog = new heSettingsDialog(frame);
    dialog->Show();
    dialog->TransferDataToWindow();
    wxBookCtrlBase* book = dialog->GetBookCtrl();
    for (const wxChar* title : {wxT("Page"), wxT("Index"), wxT("Macros")})
    {
        const int index = heFindNotebookPage(book, title);
        ASSERT_GE(index, 0) << title;
        book->SetSelection(size_t(index));
        // The page just turned to has to be laid out and painted before the picture is taken.
        qsLetWindowsSettle(5);
        EXPECT_FALSE(qsSaveScreenshot(dialog, wxString(wxT("settings_")) + wxString(title).Lower()).empty());
    }
    dialog->Destroy();
}
