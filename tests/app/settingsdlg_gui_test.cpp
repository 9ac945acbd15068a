// The settings dialog with its General and Project pages and the encodings
// dialog, driven as a person would: opened by the frame's commands, edited
// through its controls, closed with OK or Cancel.

#include "app/hecommandids.h"
#include "appwindowfixture.h"

#include "app/encodingsdlg.h"
#include "app/generalsettings.h"
#include "pages/hehtmlwindow.h"
#include "app/ppoptionsvalidator.h"
#include "app/projectsettings.h"
#include "app/settingsdlg.h"
#include "help/heutils.h"
#include "help/preprocessoptionscases.h"
#include "pages/texteditorctrl.h"
#include "utils/checkedcast.h"
#include "help/texteditor.h"
#include "pages/texteditorview.h"
#include "support/dialogdriver.h"
#include "support/envguard.h"
#include "ui/fontselector.h"
#include "utils/encodings.h"
#include "workspace/pmimage.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/panel.h>
#include <wx/checkbox.h>
#include <wx/cshelp.h>
#include <wx/choice.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace
{
// The callable given to either expectation receives the dialog that is about to run modally, and
// the id it returns becomes the result of that modal call. No real modal loop runs, so a driver
// has to do by hand whatever the loop would have done. The drivers of the encodings dialog
// therefore call TransferDataToWindow before they touch a control.
typedef qsExpectDriven<heSettingsDialog> ExpectSettings;
typedef qsExpectDriven<heEncodingsDialog> ExpectEncodings;

// The dialog's OK as the toolkit runs it: the handler, then the toolkit's
// own transfer from the pages.
int PressOK(heSettingsDialog* dialog)
{
    // The results of Validate and TransferDataFromWindow are dropped, and wxID_OK is returned even
    // if a page refuses its input. This helper therefore suits only tests in which OK is expected
    // to go through; a test of a refusal calls OnOK itself and looks at the event, as
    // APageThatRefusesItsInputKeepsEveryEditOut does.
    wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
    dialog->OnOK(event);
    dialog->Validate();
    dialog->TransferDataFromWindow();
    return wxID_OK;
}

// Calls the handler directly and transfers nothing from the pages. Whatever the record or the
// project held before the dialog opened has to come back through OnCancel alone.
int PressCancel(heSettingsDialog* dialog)
{
    wxCommandEvent event(wxEVT_BUTTON, wxID_CANCEL);
    dialog->OnCancel(event);
    return wxID_CANCEL;
}

// Gives null when no page carries the title. Control calls FindWindow on what it gets, so a title
// passed straight on to it must be one the book has.
wxWindow* PageNamed(heSettingsDialog* dialog, const wxString& title)
{
    const int index = heFindNotebookPage(dialog->GetBookCtrl(), title);
    return index < 0 ? nullptr : dialog->GetBookCtrl()->GetPage(size_t(index));
}

// Finds a control by id and checks its type with one cast, so a missing id and a control of
// another class both give null. An ASSERT macro can't be used in a function that returns a value,
// so the failure is only recorded here. Callers use the pointer at once, and the recorded id then
// tells which control was wanted.
template <class T>
T* Control(wxWindow* page, int id)
{
    T* control = pmCheckedCast<T>(page->FindWindow(id));
    EXPECT_NE(control, nullptr) << "no control " << id;
    return control;
}

// Every file below folder with its modification time and size.
std::map<wxString, std::pair<time_t, wxULongLong>> FolderState(const wxString& folder)
{
    // The keys are full paths from a recursive listing, so comparing two of these maps shows files
    // that were added or removed as well as changed ones. The times are whole seconds: a rewrite
    // within the same second that keeps the size would go unnoticed, and a caller has to let the
    // clock move on first.
    std::map<wxString, std::pair<time_t, wxULongLong>> state;
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files);
    for (const wxString& file : files)
    {
        wxFileName name(file);
        state[file] = {name.GetModificationTime().GetTicks(), name.GetSize()};
    }
    return state;
}

// The window, the project manager, the settings record and the scripted prompter come from the
// base fixture. The helpers here open the settings dialog modally, so once WithDialog returns the
// dialog has been answered and the test can look at what reached the record or the project.
class SettingsDialogTest : public AppWindowFixture
{
protected:
    // Opens the dialog through the settings record and hands it to drive.
    void WithDialog(const wxString& pageTitle, std::function<int(heSettingsDialog*)> drive)
    {
        // The call that opens the dialog runs inside the macro, which catches the modal dialog and
        // hands it to drive. A call that opens no dialog, or one of another class, fails the test.
        wxTEST_DIALOG(core->GetSettings()->ShowSettingsDialog(pageTitle, frame),
                      ExpectSettings(drive));
    }

    heTextEditorDocument* FirstPage(heProject* project)
    {
        // Only the direct children of the help root are looked at. A page below another kind of
        // document is not found, and a root without a page among its children gives null, so
        // callers assert on the result.
        pmDocument* root = project->GetHelpRootNode();
        for (wxList::compatibility_iterator node = root->GetChildren().GetFirst(); node;
             node = node->GetNext())
            if (heTextEditorDocument* page =
                    pmCheckedCast<heTextEditorDocument>(static_cast<pmDocument*>(node->GetData())))
                return page;
        return nullptr;
    }
};

TEST_F(SettingsDialogTest, OpensOnThePageItsCommandNames)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    // The title has to match exactly: "project" and "Foo" both end on General, the page used when
    // no title fits. The frame commands and the direct calls share one table, so every way in goes
    // through the same checks.
    const struct
    {
        const char* name;
        std::function<void()> open;
        const char* page;
    } cases[] = {
        {"Settings command", [this] { Command(heID_SETTINGS); }, "General"},
        {"search settings command", [this] { Command(heID_SEARCH_SETTINGS); }, "General"},
        {"project properties", [this] { manager()->ViewProjectProperties(frame); }, "Project"},
        {"exact title", [this] { core->GetSettings()->ShowSettingsDialog(wxT("Project"), frame); },
         "Project"},
        {"other case", [this] { core->GetSettings()->ShowSettingsDialog(wxT("project"), frame); },
         "General"},
        {"no such page", [this] { core->GetSettings()->ShowSettingsDialog(wxT("Foo"), frame); },
         "General"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The checks live inside the driver and would be skipped without a word if it never ran,
        // so the flag proves that it did.
        bool shown = false;
        wxTEST_DIALOG(c.open(), ExpectSettings([&](heSettingsDialog* dialog) {
                          shown = true;
                          wxBookCtrlBase* book = dialog->GetBookCtrl();
                          EXPECT_EQ(book->GetPageText(size_t(book->GetSelection())), c.page);
                          EXPECT_EQ(dialog->GetTitle(), core->GetSettings()->GetAppName() + wxT(" Settings"));
                          EXPECT_EQ(dialog->GetParent(), frame);
                          EXPECT_EQ(dialog->GetAffirmativeId(), wxID_OK);
                          EXPECT_EQ(book->GetPageText(0), wxT("General"));
                          EXPECT_EQ(book->GetPageText(1), wxT("Project"));
                          EXPECT_TRUE(dialog->FindWindow(wxID_HELP));
                          // Leaving with Cancel keeps one row's dialog from storing anything that
                          // the next row would then open with.
                          return PressCancel(dialog);
                      }));
        EXPECT_TRUE(shown);
    }
}

TEST_F(SettingsDialogTest, GeneralPageShowsTheRecordAndOkStoresTheEdits)
{
    heSettings& record = *core->GetSettings();
    struct Box
    {
        int id;
        bool heSettings::*field;
    };
    // Each row ties a check box id to the record's member through a pointer to member, so one loop
    // can compare, flip and check them all. A new option needs only a row here. The four passes
    // over the preview sizes flip each box four times, which covers both directions whatever the
    // starting value was.
    const Box boxes[] = {
        {2202, &heSettings::m_loadLastDocument},   {2226, &heSettings::m_multipleProjectsOpen},
        {2203, &heSettings::m_showWelcomeDialog},  {1510, &heSettings::m_showToolTips},
        {2225, &heSettings::m_viewAfterGenerating}, {2210, &heSettings::m_showDocumentCreationDialog},
        {2230, &heSettings::m_searchIgnoreCase},   {2231, &heSettings::m_searchTitlesOnly},
        {2232, &heSettings::m_searchUnderSelection}, {2228, &heSettings::m_showDocumentsInTabs},
    };
    // Preview sizes: the stored one, the radio button it checks (0: none
    // of ours need be), the one chosen and what is stored after OK.
    const struct
    {
        int stored;
        int checked;
        int chosen;
        int after;
    } sizes[] = {{3, 2207, 2204, 0}, {0, 2204, 2208, 4}, {2, 2206, 2205, 1}, {7, 0, 0, 0}};
    // The five radio buttons run from 2204 to 2208 and stand for the sizes 0 to 4. In the first
    // row, stored 3 checks 2204 + 3 = 2207, and choosing 2204 stores 0. In the last row, stored 7
    // lies beyond the buttons and none is chosen, and OK then stores 0.
    for (const auto& size : sizes)
    {
        SCOPED_TRACE(size.stored);
        record.m_htmlPreviewSize = size.stored;
        std::vector<bool> before;
        for (const Box& box : boxes)
            before.push_back(record.*box.field);
        WithDialog(wxEmptyString, [&](heSettingsDialog* dialog) {
            wxWindow* page = PageNamed(dialog, wxT("General"));
            // A checked value of 0 ends the loop before its first turn, so the row with the size
            // out of range makes no claim about which button is on.
            for (int id = 2204; size.checked && id <= 2208; ++id)
                EXPECT_EQ(Control<wxRadioButton>(page, id)->GetValue(), id == size.checked) << id;
            if (size.chosen)
                qsChoose(page, size.chosen);
            for (const Box& box : boxes)
            {
                // The box is compared with the record before it is flipped, and the record is
                // still unchanged at that point because nothing is transferred until PressOK.
                // Flipping first would make the comparison fail.
                wxCheckBox* check = Control<wxCheckBox>(page, box.id);
                EXPECT_EQ(check->GetValue(), record.*box.field) << box.id;
                check->SetValue(!check->GetValue());
            }
            return PressOK(dialog);
        });
        EXPECT_EQ(record.m_htmlPreviewSize, size.after);
        for (size_t i = 0; i < WXSIZEOF(boxes); ++i)
            EXPECT_NE(record.*boxes[i].field, before[i]) << boxes[i].id;
    }
}

TEST_F(SettingsDialogTest, TooltipsFollowTheSettingWhileHelpTextsStay)
{
    // The program installs one at start-up; help texts are kept by it.
    if (!wxHelpProvider::Get())
        wxHelpProvider::Set(new wxSimpleHelpProvider);
    for (bool tips : {true, false})
    {
        SCOPED_TRACE(tips);
        // The setting is put in the record before the dialogs are built, and both dialogs are
        // built anew for each value. Nothing here asks an open dialog to follow a change of the
        // setting.
        core->GetSettings()->m_showToolTips = tips;
        heSettingsDialog* dialog = new heSettingsDialog(frame);
        for (const wxString& title : {wxString(wxT("General")), wxString(wxT("Project"))})
        {
            wxWindow* page = PageNamed(dialog, title);
            ASSERT_TRUE(page);
            EXPECT_FALSE(page->GetHelpText().empty());
            for (wxWindow* child : page->GetChildren())
            {
                // Static labels, static boxes and the two buttons 624 and 2408 are left out of
                // both checks. Every other direct child of a page must have a help text, so a
                // control added to either page without one fails here with its id in the trace.
                if (child->GetId() == wxID_STATIC || pmCheckedCast<wxStaticBox>(child) ||
                    child->GetId() == 624 || child->GetId() == 2408)
                    continue;
                SCOPED_TRACE(child->GetId());
                EXPECT_FALSE(child->GetHelpText().empty());
                // "Show help file after generating" never has one.
                const bool expectTip = tips && child->GetId() != 2225;
                EXPECT_EQ(child->GetToolTip() != nullptr, expectTip);
            }
        }
        dialog->Destroy();

        heEncodingsDialog* encodings = new heEncodingsDialog(nullptr, frame);
        // The toolkit's ids are enumerators while the others are plain ints. The casts give the
        // braced list one element type, without which the loop would not compile.
        for (int id : {3402, 3403, 3404, int(wxID_HELP), int(wxID_CANCEL), int(wxID_OK)})
        {
            SCOPED_TRACE(id);
            wxWindow* control = encodings->FindWindow(id);
            ASSERT_TRUE(control);
            EXPECT_FALSE(control->GetHelpText().empty());
            EXPECT_EQ(control->GetToolTip() != nullptr, tips);
        }
        encodings->Destroy();
    }
}

TEST_F(SettingsDialogTest, ImageFormatsOfferedAreOnesImageNotesCanWriteAndReadBack)
{
    const wxArrayString offered = heGeneralSettingsDialog::GetImageFormatChoices();
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered[0], wxT("PNG"));
    for (const wxString& format : offered)
    {
        SCOPED_TRACE(format.utf8_str());
        WithDialog(wxT("General"), [&](heSettingsDialog* dialog) {
            wxChoice* choice = Control<wxChoice>(PageNamed(dialog, wxT("General")), 2211);
            EXPECT_TRUE(choice->SetStringSelection(format));
            return PressOK(dialog);
        });
        EXPECT_EQ(core->GetSettings()->m_defaultImageFormat, format);
        // The type is asked for only after OK has stored the format, so this also checks that the
        // name offered in the list leads to a type that can be written.
        const int type = pmImageNoteDocument::GetDefaultImageType();
        wxImage image(5, 3);
        // Only part of the picture is coloured and only its size is compared after reading it
        // back. Comparing pixels would fail for a format that loses detail when it compresses.
        image.SetRGB(wxRect(0, 0, 2, 3), 0, 120, 240);
        const wxString path = dir.File(wxT("note.") + format.Lower());
        ASSERT_TRUE(pmSaveImageSafely(image, path, type));
        wxImage back;
        ASSERT_TRUE(back.LoadFile(path)) << "written but not readable";
        EXPECT_EQ(back.GetSize(), image.GetSize());
    }

    // A format the program cannot read back is not offered.
    if (wxImageHandler* handler = wxImage::FindHandler(wxBITMAP_TYPE_PNG))
    {
        // The list of image handlers belongs to the whole process, and removing a handler deletes
        // it. A new one is added right after the check, because otherwise later tests in the same
        // run could neither read nor write PNG. The list takes ownership of the new handler.
        wxImage::RemoveHandler(handler->GetName());
        EXPECT_EQ(heGeneralSettingsDialog::GetImageFormatChoices().Index(wxT("PNG")), wxNOT_FOUND);
        wxImage::AddHandler(new wxPNGHandler);
    }
}

TEST_F(SettingsDialogTest, CancelPutsTheRecordBackAsItWasOpened)
{
    heSettings& record = *core->GetSettings();
    // The starting values differ from what the driver sets: size 2 against 4, false against true,
    // GIF against PNG. An edit that Cancel failed to take back would therefore show in every one
    // of the final checks.
    record.m_htmlPreviewSize = 2;
    record.m_searchTitlesOnly = false;
    record.m_defaultImageFormat = wxT("GIF");
    const wxString font = heFontToString(record.EditWindowFont());
    WithDialog(wxEmptyString, [&](heSettingsDialog* dialog) {
        wxWindow* page = PageNamed(dialog, wxT("General"));
        qsChoose(page, 2208);
        Control<wxCheckBox>(page, 2231)->SetValue(true);
        EXPECT_EQ(Control<wxChoice>(page, 2211)->GetStringSelection(), wxT("GIF"));
        Control<wxChoice>(page, 2211)->SetStringSelection(wxT("PNG"));
        // The pages' edits reached the record before the user changed
        // their mind (as a page that writes at once would do).
        page->TransferDataFromWindow();
        record.EditWindowFont() = wxFont(31, wxFONTFAMILY_ROMAN, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_BOLD);
        // Button 2208 stands for 2208 - 2204 = 4. Seeing it in the record proves that the edits
        // had really arrived; without that, the checks after Cancel would pass even if OnCancel
        // restored nothing.
        EXPECT_EQ(record.m_htmlPreviewSize, 4);
        return PressCancel(dialog);
    });
    EXPECT_EQ(record.m_htmlPreviewSize, 2);
    EXPECT_FALSE(record.m_searchTitlesOnly);
    EXPECT_EQ(record.m_defaultImageFormat, wxT("GIF"));
    EXPECT_EQ(heFontToString(record.EditWindowFont()), font);
}

TEST_F(SettingsDialogTest, APageThatRefusesItsInputKeepsEveryEditOut)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    heSettings& record = *core->GetSettings();
    // The font the General page is bound to cannot be used.
    record.EditWindowFont() = wxNullFont;
    record.m_searchTitlesOnly = false;
    const wxString title = project->GetTitle();
    prompter->SetDefaultAnswer(wxOK);
    // The dialog is built here rather than through WithDialog, since PressOK would go on to
    // transfer the pages after the refusal and so hide whether OnOK had kept the edits out.
    heSettingsDialog* dialog = new heSettingsDialog(frame);
    Control<wxCheckBox>(PageNamed(dialog, wxT("General")), 2231)->SetValue(true);
    qsType(PageNamed(dialog, wxT("Project")), 2400, wxT("Never taken"));
    wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
    dialog->OnOK(event);
    // The dialog stays open: the toolkit does not get the event.
    EXPECT_FALSE(event.GetSkipped());
    ASSERT_EQ(prompter->Asked().size(), 1u);
    EXPECT_EQ(prompter->Asked()[0].message, wxT("The font is invalid."));
    // The check box and the title were both valid input. They stay out as well, so every page has
    // to be checked before the first one is allowed to store anything, and the user gets one
    // message for the whole attempt.
    EXPECT_FALSE(record.m_searchTitlesOnly);
    EXPECT_EQ(project->GetTitle(), title);
    EXPECT_FALSE(project->IsModified());
    dialog->Destroy();
}

TEST_F(SettingsDialogTest, OkWithoutChangesWritesNothingAndLeavesTheProjectUnmodified)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    ASSERT_FALSE(project->IsModified());
    const wxString folder = project->GetProjectFolder();
    const auto before = FolderState(folder);
    wxSleep(1);   // a write would show in the modification times
    // Both pages are opened in turn, each with its own OK. The dialog holds all pages whichever is
    // in front, so this also shows that OK from one page does not mark the project through another
    // page's untouched fields.
    for (const char* page : {"General", "Project"})
        WithDialog(page, [](heSettingsDialog* dialog) { return PressOK(dialog); });
    EXPECT_FALSE(project->IsModified());
    EXPECT_EQ(FolderState(folder), before);
}

TEST_F(SettingsDialogTest, FontAndPreviewSizeChangesReachTheOpenPages)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    heTextEditorDocument* page = FirstPage(project);
    ASSERT_TRUE(page);
    ASSERT_TRUE(manager()->ShowDocument(page, true, nullptr));
    qsLetWindowsSettle(5);
    heTextEditorView* view = pmCheckedCast<heTextEditorView>(page->GetView());
    ASSERT_TRUE(view);
    heHtmlWindow* preview = view->GetHtmlPreviewWindow();
    ASSERT_TRUE(preview);
    preview->SetPage(wxT("<p>Some text to measure, long enough to wrap a few times in the "
                         "preview window when the text is large.</p>"));
    // The record and the preview window are both set to the smallest size before measuring. If
    // they differed, the first OK could change the preview as well, and the check that a font
    // change leaves its height alone would fail for the wrong reason.
    core->GetSettings()->m_htmlPreviewSize = 0;
    preview->SetFontSize(0);
    // The height of the laid-out page stands in for the font size. The paragraph is long enough to
    // wrap, so larger text needs more lines and grows the height clearly.
    const int smallHeight = preview->GetInternalRepresentation()->GetHeight();
    const int oldPoints = view->GetTextCtrl()->StyleGetSize(wxSTC_STYLE_DEFAULT);

    // Only the font: the editor follows, the preview does not.
    const wxFont font(oldPoints + 7, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    WithDialog(wxT("General"), [&](heSettingsDialog* dialog) {
        wxFontSelectorCtrl* selector =
            Control<wxFontSelectorCtrl>(PageNamed(dialog, wxT("General")), 2227);
        wxFontData data = selector->GetFontData();
        data.SetChosenFont(font);
        selector->SetFontData(data);
        return PressOK(dialog);
    });
    EXPECT_EQ(view->GetTextCtrl()->StyleGetSize(wxSTC_STYLE_DEFAULT), oldPoints + 7);
    EXPECT_EQ(preview->GetInternalRepresentation()->GetHeight(), smallHeight);

    // Only the preview size.
    WithDialog(wxT("General"), [&](heSettingsDialog* dialog) {
        qsChoose(PageNamed(dialog, wxT("General")), 2208);
        return PressOK(dialog);
    });
    EXPECT_EQ(core->GetSettings()->m_htmlPreviewSize, 4);
    EXPECT_GT(preview->GetInternalRepresentation()->GetHeight(), smallHeight);
}

TEST_F(SettingsDialogTest, ProjectPageHandsItsEditsToTheProject)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    const int oldFormat = project->GetFileFormat();
    // The rows run one after another on the same project, and each leaves its value behind. The
    // three topic id rows give 1200, then 77 from "77abc", then 0 from "abc". The Cancel check at
    // the end relies on that last 0 and on the title from the first row, so changing or reordering
    // rows changes what it must expect.
    const struct
    {
        const char* name;
        int id;
        wxString text;
        std::function<bool(heProject*)> check;
    } cases[] = {
        {"title", 2400, wxT("New title"), [](heProject* p) { return p->GetTitle() == wxT("New title"); }},
        {"author", 2401, wxT("A. Writer"), [](heProject* p) { return p->GetAuthor() == wxT("A. Writer"); }},
        {"description", 2402, wxT("What it is"),
         [](heProject* p) { return p->GetDescription() == wxT("What it is"); }},
        {"topic id start", 2410, wxT("1200"), [](heProject* p) { return p->GetTopicIdStart() == 1200; }},
        {"topic id start read by its digits", 2410, wxT("77abc"),
         [](heProject* p) { return p->GetTopicIdStart() == 77; }},
        {"topic id start without digits", 2410, wxT("abc"),
         [](heProject* p) { return p->GetTopicIdStart() == 0; }},
        {"base name", 2411, wxT("chapter"),
         [](heProject* p) { return p->GetDocumentBaseName() == wxT("chapter"); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared before each dialog, so that a set flag afterwards can only come from this row's
        // edit and not from the one before it.
        project->SetModified(false);
        WithDialog(wxT("Project"), [&](heSettingsDialog* dialog) {
            wxWindow* page = PageNamed(dialog, wxT("Project"));
            EXPECT_EQ(Control<wxTextCtrl>(page, 2407)->GetValue(), project->GetFilename());
            qsType(page, c.id, c.text);
            return PressOK(dialog);
        });
        EXPECT_TRUE(c.check(project));
        EXPECT_TRUE(project->IsModified());
        EXPECT_EQ(project->GetFileFormat(), oldFormat);
    }

    // The index file form: the check box shows XML, and clearing it asks
    // for the binary form.
    for (int format : {2, 1})
    {
        SCOPED_TRACE(format);
        // The form is set before the modified flag is cleared, so only the OK that follows can
        // raise the flag. Format 2 must show a ticked box, and clearing it gives 1; format 1 must
        // show an empty box, and ticking it gives 2.
        project->SetFileFormat(format);
        project->SetModified(false);
        WithDialog(wxT("Project"), [&](heSettingsDialog* dialog) {
            wxCheckBox* xml = Control<wxCheckBox>(PageNamed(dialog, wxT("Project")), 2409);
            EXPECT_EQ(xml->GetValue(), format == 2);
            xml->SetValue(format != 2);
            return PressOK(dialog);
        });
        EXPECT_EQ(project->GetFileFormat(), format == 2 ? 1 : 2);
        EXPECT_TRUE(project->IsModified());
    }

    // Cancel keeps the project's own values.
    project->SetModified(false);
    WithDialog(wxT("Project"), [&](heSettingsDialog* dialog) {
        wxWindow* page = PageNamed(dialog, wxT("Project"));
        qsType(page, 2400, wxT("Cancelled title"));
        qsType(page, 2410, wxT("999"));
        return PressCancel(dialog);
    });
    EXPECT_EQ(project->GetTitle(), wxT("New title"));
    EXPECT_EQ(project->GetTopicIdStart(), 0);
    EXPECT_FALSE(project->IsModified());
}

TEST_F(SettingsDialogTest, ProjectPageWithoutAProjectIsDisabledAndDoesNothing)
{
    heSettingsDialog* dialog = new heSettingsDialog(frame);
    heProjectSettingsDialog* page = dialog->GetProjectPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->GetProject(), nullptr);
    // The controls are disabled by update events, which normally arrive when the program is idle.
    // The test sends them itself, down through all children; without this call the controls would
    // still be in the state they were built in.
    page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    for (int id : std::initializer_list<int>{heID_PROJECT_FILENAME, heID_PROJECT_TITLE,
                                             heID_PROJECT_AUTHOR, heID_PROJECT_DESCRIPTION,
                                             heID_PROJECT_SAVE_AS_XML, heID_PROJECT_ENCODINGS,
                                             pmID_CLEAN_PROJECT})
        EXPECT_FALSE(page->FindWindow(id)->IsEnabled()) << id;
    // These two fields stay enabled even without a project, so ApplyChanges has to cope with them.
    // It reports false here, since there is no project to take their values.
    for (int id : {heID_PROJECT_TOPIC_ID_START, heID_PROJECT_BASE_NAME})
        EXPECT_TRUE(page->FindWindow(id)->IsEnabled()) << id;
    EXPECT_FALSE(page->ApplyChanges());
    // Neither handler opens a dialog or asks anything.
    qsClick(page, 2408);
    qsClick(page, 624);
    EXPECT_TRUE(prompter->Asked().empty());
    dialog->Destroy();
}

TEST_F(SettingsDialogTest, EncodingsDialogChangesOnlyWhatTheUserChose)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    // The rows of the two lists are used as indexes further down, so the first entries are pinned
    // here. If the order of a list changed, the test would stop at these lines instead of failing
    // later on a puzzling code.
    const wxArrayString charsets = wxEncodingEnumerator::GetWindowsCharsetNames();
    const wxArrayString languages = wxEncodingEnumerator::GetWindowsLanguageNames();
    ASSERT_EQ(charsets[0], wxT("UTF-8"));
    ASSERT_EQ(languages[0], wxT("System Default Language"));
    const int ansi = charsets.Index(wxT("ANSI"));
    ASSERT_NE(ansi, wxNOT_FOUND);
    ASSERT_GT(wxEncodingEnumerator::GetEncodingNamesCount(), 1u);
    // "<System>" opens on the first entry; the second is a real change.
    const wxString second = wxEncodingEnumerator::GetEncodingName(1);

    // Each row gives the three starting values, what the user picks, how the dialog ends and what
    // the project must hold then. A project counts as changed only if a stored value differs:
    // picking ANSI moves the selection to another row, but its code is 0 like that of UTF-8, so
    // nothing is marked.
    const struct
    {
        const char* name;
        wxString html;
        int charset;
        int language;
        std::function<void(heEncodingsDialog*)> choose;
        int result;
        wxString htmlAfter;
        int charsetAfter;
        int languageAfter;
        bool changed;
    } cases[] = {
        {"system encoding, nothing chosen", wxT("<System>"), 0, 1033, nullptr, wxID_OK,
         wxT("<System>"), 0, 1033, false},
        {"no encoding, nothing chosen", wxEmptyString, 0, 1033, nullptr, wxID_OK, wxEmptyString, 0,
         1033, false},
        {"ANSI shares UTF-8's code", wxT("utf-8"), 0, 1033,
         [ansi](heEncodingsDialog* d) { Control<wxChoice>(d, 3403)->SetSelection(ansi); }, wxID_OK,
         wxT("utf-8"), 0, 1033, false},
        {"unknown language kept", wxT("utf-8"), 0, 54321, nullptr, wxID_OK, wxT("utf-8"), 0, 54321,
         false},
        {"a new HTML encoding", wxT("<System>"), 0, 1033,
         [](heEncodingsDialog* d) { Control<wxChoice>(d, 3402)->SetSelection(1); }, wxID_OK, second,
         0, 1033, true},
        {"a new language", wxT("utf-8"), 0, 1033,
         [](heEncodingsDialog* d) { Control<wxChoice>(d, 3404)->SetSelection(0); }, wxID_OK,
         wxT("utf-8"), 0, wxEncodingEnumerator::GetWindowsLanguageCode(0), true},
        {"cancelled", wxT("utf-8"), 0, 1033,
         [](heEncodingsDialog* d) {
             // Each of these rows differs from what the dialog opened with, but the selections
             // stay in the controls: the driver transfers them only for OK.
             Control<wxChoice>(d, 3402)->SetSelection(3);
             Control<wxChoice>(d, 3403)->SetSelection(2);
             Control<wxChoice>(d, 3404)->SetSelection(4);
         },
         wxID_CANCEL, wxT("utf-8"), 0, 1033, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        project->SetHTMLEncoding(c.html);
        project->SetCHMContentsEncoding(c.charset);
        project->SetCHMContentsLannguage(c.language);
        project->SetModified(false);
        const wxString index = project->GetKeywordIndexFilename();
        const wxDateTime longAgo(1, wxDateTime::Jan, 2001);
        // The index file is dated far back, so any write during the dialog shows as a newer time
        // without a pause in the test. Null leaves the access and creation times alone. The time
        // is then read back from the file, so the later comparisons use what the file system
        // really stored.
        wxFileName(index).SetTimes(nullptr, &longAgo, nullptr);
        const wxDateTime indexTime = wxFileName(index).GetModificationTime();

        WithDialog(wxT("Project"), [&](heSettingsDialog* dialog) {
            // The encodings dialog opens from a button of the Project page while the settings
            // dialog is still being driven, so one expectation runs inside the other. The inner
            // one has finished before the checks below it run.
            wxTEST_DIALOG(qsClick(PageNamed(dialog, wxT("Project")), 2408),
                          ExpectEncodings([&](heEncodingsDialog* encodings) {
                              EXPECT_EQ(encodings->GetId(), 3400);
                              EXPECT_EQ(encodings->GetTitle(), wxT("Encodings"));
                              EXPECT_EQ(encodings->GetParent(), dialog);
                              encodings->TransferDataToWindow();
                              // A project code no row carries shows no selection.
                              EXPECT_EQ(Control<wxChoice>(encodings, 3404)->GetSelection(),
                                        wxEncodingEnumerator::FindWindowsLanguageForCode(c.language));
                              // Every row starts with charset code 0, which more than one entry
                              // carries. The first of them is selected, and so choosing ANSI is a
                              // visible move that leaves the code as it was.
                              EXPECT_EQ(Control<wxChoice>(encodings, 3403)->GetSelection(), 0);
                              if (c.choose)
                                  c.choose(encodings);
                              if (c.result == wxID_OK)
                                  encodings->TransferDataFromWindow();
                              return c.result;
                          }));
            // The project takes the encodings as soon as the inner dialog ends with OK, before the
            // settings dialog itself is answered. The checks after WithDialog then show that the
            // outer OK neither loses them nor marks an unchanged project.
            EXPECT_EQ(project->GetHTMLEncoding(), c.htmlAfter);
            EXPECT_EQ(project->GetCHMContentsEncoding(), c.charsetAfter);
            EXPECT_EQ(project->GetCHMContentsLanguage(), c.languageAfter);
            EXPECT_EQ(project->IsModified(), c.changed);
            // The keyword index waits for the project's save to be written
            // in the new encoding.
            EXPECT_EQ(wxFileName(index).GetModificationTime(), indexTime);
            EXPECT_EQ(project->IsKeywordIndexChanged(), c.changed);
            return PressOK(dialog);
        });
        EXPECT_EQ(project->GetHTMLEncoding(), c.htmlAfter);
        EXPECT_EQ(project->IsModified(), c.changed);
        EXPECT_EQ(wxFileName(index).GetModificationTime(), indexTime);
        if (c.changed)
        {
            // Only this save may write the index: its time must now differ from the old one, and
            // the mark that it was waiting must be gone.
            ASSERT_TRUE(project->Save());
            EXPECT_NE(wxFileName(index).GetModificationTime(), indexTime);
            EXPECT_FALSE(project->IsKeywordIndexChanged());
        }
    }
}

TEST_F(SettingsDialogTest, EncodingsChosenSurviveSavingAndReopeningInEitherForm)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    const wxString file = project->GetFilename();
    for (bool xml : {false, true})
    {
        SCOPED_TRACE(xml);
        // The two passes choose different rows in all three lists, 1, 4 and 7 first and then 2, 3
        // and 5. The second pass could otherwise succeed on values that the first had left in the
        // file.
        const int html = xml ? 2 : 1;
        const int charset = xml ? 3 : 4;
        const int language = xml ? 5 : 7;
        WithDialog(wxT("Project"), [&](heSettingsDialog* dialog) {
            wxWindow* page = PageNamed(dialog, wxT("Project"));
            Control<wxCheckBox>(page, 2409)->SetValue(xml);
            wxTEST_DIALOG(qsClick(page, 2408), ExpectEncodings([&](heEncodingsDialog* encodings) {
                              encodings->TransferDataToWindow();
                              Control<wxChoice>(encodings, 3402)->SetSelection(html);
                              Control<wxChoice>(encodings, 3403)->SetSelection(charset);
                              Control<wxChoice>(encodings, 3404)->SetSelection(language);
                              encodings->TransferDataFromWindow();
                              return wxID_OK;
                          }));
            return PressOK(dialog);
        });
        ASSERT_TRUE(project->IsModified());
        ASSERT_TRUE(project->Save());
        // Closing and opening again makes the values come from the file and not from memory. The
        // old project pointer must not be used after the close, so it is replaced by the newly
        // opened one, and the file name was taken before the loop.
        ASSERT_TRUE(project->Close());
        project = pmCheckedCast<heProject>(manager()->Open(file, true));
        ASSERT_TRUE(project);
        EXPECT_EQ(project->GetFileFormat(), xml ? 2 : 1);
        EXPECT_EQ(project->GetHTMLEncoding(), wxEncodingEnumerator::GetEncodingName(size_t(html)));
        EXPECT_EQ(project->GetCHMContentsEncoding(),
                  wxEncodingEnumerator::GetWindowsCharsetCode(size_t(charset)));
        EXPECT_EQ(project->GetCHMContentsLanguage(),
                  wxEncodingEnumerator::GetWindowsLanguageCode(size_t(language)));
    }
}

TEST_F(SettingsDialogTest, CancelUndoesEncodingsChangedOnTheProjectPage)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    project->SetHTMLEncoding(wxT("<System>"));
    project->SetCHMContentsLannguage(1033);
    // The index is written with the starting encodings before its bytes are read, so the
    // comparison at the end is against a file that already matches the project's state.
    ASSERT_TRUE(project->SaveKeywordIndex());
    project->SetModified(false);
    const wxString index = project->GetKeywordIndexFilename();
    const std::string bytes = qsReadBytes(index);
    const int english = wxEncodingEnumerator::FindWindowsLanguageForCode(1033);
    // Changed once, or changed and changed back: Cancel leaves the project
    // and its index as they were.
    typedef std::vector<std::pair<int, int>> Rows;   // charset and language rows chosen
    // The second run chooses rows 3 and 5, then goes back to row 0 and the row of code 1033. The
    // values then equal the starting ones while the project is still marked as modified, so Cancel
    // has to restore the flag too and can't judge by comparing values.
    for (const Rows& runs : {Rows{{3, 5}}, Rows{{3, 5}, {0, english}}})
    {
        SCOPED_TRACE(runs.size());
        WithDialog(wxT("Project"), [&](heSettingsDialog* dialog) {
            for (const auto& rows : runs)
                wxTEST_DIALOG(qsClick(PageNamed(dialog, wxT("Project")), 2408),
                              ExpectEncodings([&](heEncodingsDialog* encodings) {
                                  encodings->TransferDataToWindow();
                                  Control<wxChoice>(encodings, 3403)->SetSelection(rows.first);
                                  Control<wxChoice>(encodings, 3404)->SetSelection(rows.second);
                                  encodings->TransferDataFromWindow();
                                  return wxID_OK;
                              }));
            EXPECT_TRUE(project->IsModified());
            return PressCancel(dialog);
        });
        EXPECT_EQ(project->GetHTMLEncoding(), wxT("<System>"));
        EXPECT_EQ(project->GetCHMContentsEncoding(), 0);
        EXPECT_EQ(project->GetCHMContentsLanguage(), 1033);
        EXPECT_FALSE(project->IsModified());
        EXPECT_EQ(qsReadBytes(index), bytes);
    }
}

TEST_F(SettingsDialogTest, CleanOffersOnlyStrayFilesAndNeverRunsInTheHomeFolder)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    const wxString folder = project->GetProjectFolder();
    ASSERT_TRUE(qsWriteBytes(folder + wxT("/stray.txt"), "left over"));
    ASSERT_TRUE(qsWriteBytes(folder + wxT("/kept.html"), "<p>kept</p>"));
    ASSERT_TRUE(qsWriteBytes(folder + wxT("/kept.htm"), "<p>kept</p>"));
    ASSERT_TRUE(qsWriteBytes(folder + wxT("/kept.htb"), "book"));

    for (bool home : {false, true})
    {
        SCOPED_TRACE(home);
        // The first pass points HOME at a folder that is not the project's, the second at the
        // project folder itself. The same click must then lead to a list of files in one case and
        // to a refusal that names none of them in the other.
        const wxString homeValue = home ? folder : wxString(wxT("/nonexistent-home"));
        qsEnvGuard guard(wxT("HOME"), &homeValue);
        EXPECT_EQ(heProjectSettingsDialog::IsHomeFolder(folder), home);
        // The old prompter is destroyed before the new one is built; a single reset with a new
        // object would do it the other way round. Each pass thus starts with an empty list of
        // questions, and the count of one below holds for that pass alone.
        prompter.reset();
        prompter.reset(new qsScriptedPrompter);
        prompter->Answer(wxCANCEL);
        WithDialog(wxT("Project"), [](heSettingsDialog* dialog) {
            qsClick(PageNamed(dialog, wxT("Project")), 624);
            return PressCancel(dialog);
        });
        ASSERT_EQ(prompter->Asked().size(), 1u);
        const wxString message = prompter->Asked()[0].message;
        if (home)
        {
            EXPECT_TRUE(message.Contains(wxT("home folder"))) << message;
            EXPECT_FALSE(message.Contains(wxT("stray.txt")));
        }
        else
        {
            EXPECT_TRUE(message.Contains(wxT("stray.txt"))) << message;
            // The three kept files were written by this test just like stray.txt, yet they must
            // not be offered, nor may the project's own index, keyword and macro files. The user's
            // Cancel then has to leave even the stray file in place, which the last line checks.
            for (const wxChar* own : {wxT("kept.html"), wxT("kept.htm"), wxT("kept.htb"), wxT("macros.db"), wxT("macros.h"),
                                      wxT("taletracks.qsx"), wxT("taletracks.hhk")})
                EXPECT_FALSE(message.Contains(own)) << own;
        }
    }
    EXPECT_TRUE(wxFileExists(folder + wxT("/stray.txt")));
}

TEST_F(SettingsDialogTest, ControlIdsAnswerOnlyOnTheirOwnPage)
{
    // Another page that uses the Project and General pages' ids: the
    // Project page's handlers must act on its own controls only. Without a
    // project they would disable the stranger's; with one, its buttons
    // would open the encodings dialog or the clean-up.
    for (bool withProject : {false, true})
    {
        SCOPED_TRACE(withProject);
        if (withProject)
        {
            ASSERT_TRUE(OpenSample());
        }
        heSettingsDialog* dialog = new heSettingsDialog(frame);
        wxBookCtrlBase* book = dialog->GetBookCtrl();
        wxPanel* other = new wxPanel(book);
        std::vector<wxWindow*> foreign;
        // The strangers are plain check boxes and buttons, whatever class the real control with
        // that id has. A handler that looked a control up by id across the whole dialog could
        // therefore also meet one of the wrong type.
        for (int id : {2400, 2402, 2409, 2211, 2227})
            foreign.push_back(new wxCheckBox(other, id, wxT("same id")));
        for (int id : std::initializer_list<int>{heID_PROJECT_ENCODINGS, pmID_CLEAN_PROJECT})
            foreign.push_back(new wxButton(other, id, wxT("same id")));
        book->AddPage(other, wxT("Other"));

        dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        wxWindow* project = PageNamed(dialog, wxT("Project"));
        for (wxWindow* window : foreign)
        {
            const int id = window->GetId();
            SCOPED_TRACE(id);
            EXPECT_TRUE(window->IsEnabled());
            // Ids 2211 and 2227 belong to the General page, so the Project page has no control for
            // them and is skipped. For the others, its own control must follow whether a project
            // is open, while the stranger with the same id stays enabled in both passes.
            if (wxWindow* own = project->FindWindow(id))
            {
                EXPECT_EQ(own->IsEnabled(), withProject);
            }
            for (size_t i = 0; i < book->GetPageCount(); ++i)
            {
                if (book->GetPage(i) != other)
                {
                    EXPECT_NE(book->GetPage(i)->FindWindow(id), window);
                }
            }
        }

        bool encodingsShown = false;
        // No dialog is expected from this click. Optional lets the macro accept that, since an
        // expectation left unmet would otherwise fail the test. If the dialog did open, the driver
        // would close it and set the flag that is checked below.
        wxTEST_DIALOG(qsClick(other, 2408), ExpectEncodings([&](heEncodingsDialog*) {
                                                encodingsShown = true;
                                                return wxID_CANCEL;
                                            }).Optional());
        qsClick(other, 624);
        EXPECT_FALSE(encodingsShown);
        EXPECT_TRUE(prompter->Asked().empty());
        dialog->Destroy();
        // A top-level window's Destroy takes effect only once events are processed, so the first
        // pass's dialog gets its chance to go before the second pass builds another with the same
        // ids.
        qsLetWindowsSettle(2);
    }
}

TEST_F(SettingsDialogTest, PreprocessorOptionsThatNameFilesNeverReachTheProject)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    project->m_customPreprocessorOptions = wxT("-C");
    wxTextCtrl* field = new wxTextCtrl(frame, wxID_ANY);
    // SetValidator keeps a copy of the object it is given. The calls below therefore go through
    // GetValidator, as they have to reach the copy that is attached to the field.
    field->SetValidator(
        hePreprocessorOptionsValidator(project, &project->m_customPreprocessorOptions));
    ASSERT_TRUE(field->GetValidator()->TransferToWindow());
    EXPECT_EQ(field->GetValue(), wxT("-C"));

    // The rows depend on their order, because the project's options carry over from one to the
    // next. The refused ones leave "-C" in place, typing "-C" again is accepted but changes
    // nothing and so does not mark the project, and only the last row stores a new value.
    const struct
    {
        const char* typed;
        bool accepted;
        const char* after;
        bool modified;
    } cases[] = {
        {"-o /tmp/elsewhere.html", false, "-C", false},
        {"-I ../../..", false, "-C", false},
        {"chapter.htm", false, "-C", false},
        {"-C", true, "-C", false},
        {"-C -DDRAFT=1", true, "-C -DDRAFT=1", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        prompter.reset();
        prompter.reset(new qsScriptedPrompter);
        prompter->SetDefaultAnswer(wxOK);
        project->SetModified(false);
        field->ChangeValue(wxString::FromUTF8(c.typed));
        EXPECT_EQ(field->GetValidator()->Validate(frame), c.accepted);
        // Counted between the two calls: Validate alone must tell the user about a refusal.
        // TransferFromWindow then has to refuse by itself as well, so the text stays out of the
        // project even when the field is transferred without being validated.
        EXPECT_EQ(prompter->Asked().size(), c.accepted ? 0u : 1u);
        EXPECT_EQ(field->GetValidator()->TransferFromWindow(), c.accepted);
        EXPECT_EQ(project->GetCustomPreprocessorOptions(), wxString::FromUTF8(c.after));
        EXPECT_EQ(project->IsModified(), c.modified);
    }
    field->Destroy();
}

// The field of the settings dialog refuses exactly what the project loader
// refuses, with the same words: both go through the one check.
TEST_F(SettingsDialogTest, TheOptionsFieldRefusesWhatTheProjectLoaderRefuses)
{
    using namespace ppoptionscases;
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    const wxString folder = project->GetProjectFolder();
    // The folders have to exist before the first case is tried, and the same project folder is put
    // into each case's text by Expand. Both the typed options and the expected message are
    // expanded, so they name the same paths.
    ASSERT_TRUE(MakeFolders(folder));
    wxTextCtrl* field = new wxTextCtrl(frame, wxID_ANY);
    field->SetValidator(hePreprocessorOptionsValidator(project, &project->m_customPreprocessorOptions));
    for (const OptionsCase& c : kCases)
    {
        const wxString typed = Expand(c.options, folder);
        SCOPED_TRACE(std::string(typed.utf8_str()));
        prompter.reset();
        prompter.reset(new qsScriptedPrompter);
        prompter->SetDefaultAnswer(wxOK);
        // Set anew for each case, so no case depends on the one before it. After a refusal the
        // project must still hold exactly this text, and after an acceptance the typed one.
        project->m_customPreprocessorOptions = wxT("-C -DBEFORE");
        field->ChangeValue(typed);
        // A null refusedFor marks a case that must be accepted. Otherwise it holds the part of the
        // options that the message has to name.
        EXPECT_EQ(field->GetValidator()->Validate(frame), !c.refusedFor);
        EXPECT_EQ(field->GetValidator()->TransferFromWindow(), !c.refusedFor);
        if (!c.refusedFor)
        {
            EXPECT_TRUE(prompter->Asked().empty());
            EXPECT_EQ(project->GetCustomPreprocessorOptions(), typed);
            continue;
        }
        // Counted after both Validate and TransferFromWindow have refused, so this also shows that
        // the transfer does not tell the user a second time.
        ASSERT_EQ(prompter->Asked().size(), 1u);
        EXPECT_TRUE(prompter->Asked()[0].message.Contains(Expand(c.refusedFor, folder) + wxT(" cannot be used")))
            << prompter->Asked()[0].message;
        EXPECT_EQ(project->GetCustomPreprocessorOptions(), wxT("-C -DBEFORE"));
    }
    field->Destroy();
}

// Records the help sections asked for.
class RecordingServices : public heAppServices
{
public:
    // Keeps the topics in the order they were asked for and opens nothing, so the test can compare
    // the whole sequence at the end.
    void ShowHelp(const wxString& topic, wxWindow*) override { topics.push_back(topic); }
    std::vector<wxString> topics;
};

TEST_F(SettingsDialogTest, HelpShowsTheSectionOfTheCurrentPage)
{
    const struct
    {
        const char* page;
        const char* section;
    } sections[] = {
        {"General", "General settings dialog"},   {"Project", "Project settings dialog"},
        {"Page", "Page settings dialog"},         {"Macros", "Macro settings dialog"},
        {"Elements", "Element settings dialog"},  {"Index", "Keyword index settings dialog"},
        {"index", ""},                            {"Other", ""},
    };
    // The title is matched with its case, so "index" gives an empty section although "Index" has
    // one. Unknown pages such as "Other" give an empty section too.
    for (const auto& s : sections)
        EXPECT_EQ(heSettingsDialog::GetHelpSection(s.page), wxString(s.section)) << s.page;

    RecordingServices services;
    // The recorder lives on this test's stack, so the previous services have to be put back before
    // it goes out of scope. That is done right after the second click, as nothing later asks for
    // help.
    heAppServices* previous = heSetAppServices(&services);
    heSettingsDialog* dialog = new heSettingsDialog(frame);
    dialog->GetBookCtrl()->SetSelection(1);
    qsClick(dialog, wxID_HELP);
    heEncodingsDialog* encodings = new heEncodingsDialog(nullptr, frame);
    qsClick(encodings, wxID_HELP);
    heSetAppServices(previous);
    encodings->Destroy();
    dialog->Destroy();
    EXPECT_EQ(services.topics,
              (std::vector<wxString>{wxT("Project settings dialog"), wxT("Encodings dialog")}));
}

TEST_F(SettingsDialogTest, Pictures)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    heSettingsDialog* dialog = new heSettingsDialog(frame);
    dialog->Show();
    dialog->TransferDataToWindow();
    qsLetWindowsSettle(5);
    // An empty result means that no picture was saved, so the test fails then. It does not compare
    // what the pictures show.
    EXPECT_FALSE(qsSaveScreenshot(dialog, wxT("settings_general")).empty());
    dialog->GetBookCtrl()->SetSelection(1);
    qsLetWindowsSettle(5);
    EXPECT_FALSE(qsSaveScreenshot(dialog, wxT("settings_project")).empty());
    dialog->Destroy();

    heEncodingsDialog* encodings = new heEncodingsDialog(project, frame);
    encodings->TransferDataToWindow();
    encodings->Show();
    qsLetWindowsSettle(5);
    EXPECT_FALSE(qsSaveScreenshot(encodings, wxT("settings_encodings")).empty());
    encodings->Destroy();
}
} // namespace
