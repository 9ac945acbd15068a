// Dialogs as a Linux desktop expects them: Escape closes Settings and the
// New Project Wizard as their Cancel does, pressed on a real display in
// their real modal loop, and no two controls shown together in any dialog
// share a mnemonic.

#include "app/appwindowfixture.h"
#include "app/encodingsdlg.h"
#include "app/generalsettings.h"
#include "app/hecommandids.h"
#include "app/henewprojwizard.h"
#include "app/hereportdlg.h"
#include "app/hetemplatedlg.h"
#include "app/hewelcome.h"
#include "app/settingsdlg.h"
#include "framework/pmrecovery.h"
#include "help/hewalk.h"
#include "help/texteditor.h"
#include "pages/imagedialog.h"
#include "pages/pageproperties.h"
#include "pages/urlselector.h"
#include "support/envguard.h"
#include "support/windowmanager.h"
#include "workspace/pmimage.h"
#include "workspace/pmimageprops.h"
#include "workspace/pmnewdocdlg.h"
#include "workspace/pmrecoverydlg.h"

#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/dir.h>
#include <wx/fdrepdlg.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/tglbtn.h>
#include <wx/uiaction.h>
#include <wx/wizard.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace
{
// The key of a label's mnemonic in lower case; 0 when it has none ("&&"
// is an ampersand, and a sign after a lone one is no key).
wxChar MnemonicOf(const wxString& label)
{
    // The bound is i + 1 < length, so an ampersand at the very end is not looked at ("Ends with &"
    // gives 0) and an empty label falls straight through to 0.
    for (size_t i = 0; i + 1 < label.length(); ++i)
    {
        if (label[i] != wxT('&'))
            continue;
        if (label[i + 1] == wxT('&'))
        {
            // Steps over the second sign of the pair, or it would be taken for a lone ampersand.
            // In "Tom && &Jerry" the pair is at 4 and 5, the search goes on at 6, and the
            // ampersand at 7 gives j.
            ++i;
            continue;
        }
        // The first lone ampersand decides, even when the answer is 0; later ones are not tried.
        return wxIsalnum(label[i + 1]) ? wxChar(wxTolower(label[i + 1])) : 0;
    }
    return 0;
}

// A list and not a set: two controls with the very same label must both be counted, since they
// share its key.
typedef std::vector<wxString> Labels;

// The labels of a control that may carry mnemonics.
void AddLabels(wxWindow* window, Labels& labels)
{
    // A radio box draws its choices itself, so they are read from the box, beside its title, and
    // not met as child controls.
    if (wxRadioBox* box = wxDynamicCast(window, wxRadioBox))
    {
        labels.push_back(box->GetLabel());
        for (unsigned i = 0; i < box->GetCount(); ++i)
            labels.push_back(box->GetString(i));
        return;
    }
    // Labels without a mnemonic are taken too; SharedMnemonics drops them by their key 0.
    if (wxDynamicCast(window, wxButton) || wxDynamicCast(window, wxCheckBox) ||
        wxDynamicCast(window, wxRadioButton) || wxDynamicCast(window, wxStaticText) ||
        wxDynamicCast(window, wxStaticBox) || wxDynamicCast(window, wxToggleButton))
        labels.push_back(window->GetLabel());
}

// Every set of labels shown together below window: its own controls with
// one page of each book, and one step of a wizard, at a time. Hidden
// controls show nothing; pages not shown now will be.
std::vector<Labels> Groups(wxWindow* window);

// Walks the controls below window depth first. Labels that show at the same time go to own,
// however deep the panels nest; alternatives, of which one shows at a time, are put aside in books
// and steps for Groups to combine. It does not go into those pages itself.
void Gather(wxWindow* window, Labels& own, std::vector<std::vector<wxWindow*>>& books,
            std::vector<wxWindow*>& steps)
{
    for (wxWindow* child : window->GetChildren())
    {
        // wxWidgets lists a dialog or frame among its parent's children, but it is a window of its
        // own and its labels are not shown inside this one.
        if (child->IsTopLevel())
            continue;
        // Books and wizard steps are sorted out before the visibility test below: the pages not
        // selected are hidden, and that test would lose them.
        if (wxBookCtrlBase* book = wxDynamicCast(child, wxBookCtrlBase))
        {
            std::vector<wxWindow*> pages;
            for (size_t i = 0; i < book->GetPageCount(); ++i)
                pages.push_back(book->GetPage(i));
            books.push_back(pages);
            continue;
        }
        if (wxDynamicCast(child, wxWizardPage))
        {
            steps.push_back(child);
            continue;
        }
        // IsShown tells the window's own flag, not whether it can be seen on the display. So the
        // controls of an unselected page, or of a dialog never shown, still count, while a control
        // hidden by itself drops out with all below it.
        if (!child->IsShown())
            continue;
        AddLabels(child, own);
        Gather(child, own, books, steps);
    }
}

std::vector<Labels> Groups(wxWindow* window)
{
    Labels own;
    std::vector<std::vector<wxWindow*>> books;
    std::vector<wxWindow*> steps;
    Gather(window, own, books, steps);
    // The steps exclude one another as the pages of a book do, so they are handled as one more
    // book.
    if (!steps.empty())
        books.push_back(steps);
    // Starts from the window's own labels alone; without books that single group is the result.
    std::vector<Labels> groups{own};
    for (const std::vector<wxWindow*>& pages : books)
    {
        // Each book multiplies the groups by its pages: two pages in one book and three in another
        // give six groups, if no page holds a book itself. The call of Groups for the page brings
        // in nested books the same way.
        std::vector<Labels> next;
        for (const Labels& group : groups)
            for (wxWindow* page : pages)
                for (const Labels& inside : Groups(page))
                {
                    Labels merged = group;
                    merged.insert(merged.end(), inside.begin(), inside.end());
                    next.push_back(merged);
                }
        groups = next;
    }
    return groups;
}

// "name: "a" and "b" share x", one line for each key two labels shown
// together share.
std::vector<std::string> SharedMnemonics(const wxString& name, wxWindow* window)
{
    std::vector<std::string> found;
    // The window's own labels are copied into every group, so a clash between two of them turns up
    // once for each combination of pages. This set lets a line through once, while found keeps the
    // order.
    std::set<std::string> said;
    for (const Labels& group : Groups(window))
    {
        std::map<wxChar, Labels> byKey;
        // The key 0 counts as false here, so labels without a mnemonic never meet under a common
        // key.
        for (const wxString& label : group)
            if (const wxChar key = MnemonicOf(label))
                byKey[key].push_back(label);
        for (const auto& entry : byKey)
        {
            if (entry.second.size() < 2)
                continue;
            std::string line = std::string(name.utf8_str()) + ": " + std::string(wxString(entry.first).utf8_str()) +
                               " in";
            // Three labels on one key make one line with three names, not three pairs. The
            // ampersands are left in, to show where each key comes from.
            for (const wxString& label : entry.second)
                line += " \"" + std::string(label.utf8_str()) + "\"";
            if (said.insert(line).second)
                found.push_back(line);
        }
    }
    return found;
}

class DialogKeys : public AppWindowFixture
{
protected:
    void SetUp() override
    {
        // Made before the base fixture sets up and released after it has torn down, so that it is
        // there for the whole life of the windows between.
        wm.reset(new qsWindowManager);
        AppWindowFixture::SetUp();
    }

    void TearDown() override
    {
        AppWindowFixture::TearDown();
        wm.reset();
    }

    std::unique_ptr<qsWindowManager> wm;
};

// Runs open, which shows a modal dialog of class T in its own loop and
// returns when the dialog is gone. Once the dialog is up and has the
// keyboard, before(dialog) acts as the writer, then Escape is pressed.
// Returns the code the dialog ended with; wxID_ABORT when Escape left it
// open (the test closes it after a while, so that nothing waits).
template <class T>
int PressEscapeIn(const std::function<void()>& open, const std::function<void(T*)>& before)
{
    int code = wxID_NONE;
    int ticks = 0;
    int pressedAt = -1;
    T* seen = nullptr;
    wxTimer timer;
    // The call of open blocks in the dialog's modal loop, so the work is done from this timer,
    // which that loop serves. Each tick does one stage: find the dialog, wait for the keyboard and
    // press Escape, then watch the time. The handler uses this function's locals by reference.
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ++ticks;
        if (!seen)
        {
            for (wxWindow* window : wxTopLevelWindows)
                if (T* dialog = dynamic_cast<T*>(window))
                    if (dialog->IsShown() && dialog->IsModal())
                        seen = dialog;
            if (!seen)
                return;
            // The code is read as the dialog hides, because the dialog may be destroyed by the
            // time open returns. Skip lets its other handlers see the event.
            seen->Bind(wxEVT_SHOW, [&code, &seen](wxShowEvent& event) {
                if (!event.IsShown())
                    code = seen->GetReturnCode();
                event.Skip();
            });
            seen->Raise();
            return;
        }
        // The simulated key goes to whatever window has the keyboard, so it waits until the focus
        // lies inside this dialog. FindFocus may give null and is tested first.
        if (pressedAt < 0 && wxWindow::FindFocus() && wxGetTopLevelParent(wxWindow::FindFocus()) == seen)
        {
            if (before)
                before(seen);
            wxUIActionSimulator().Char(WXK_ESCAPE);
            pressedAt = ticks;
        }
        // Left open, or never given the keyboard: closed by the test.
        if ((pressedAt >= 0 && ticks > pressedAt + 30) || ticks > 100)
        {
            // At 50 ms a tick, this comes about a second and a half after the key, or about five
            // seconds after the start if no key was pressed. The timer is stopped first so that
            // EndModal is not called again on the next tick.
            timer.Stop();
            seen->EndModal(wxID_ABORT);
        }
    });
    // Must run before open, which does not return while the dialog is up.
    timer.Start(50);
    open();
    timer.Stop();
    return code;
}
} // namespace

TEST_F(DialogKeys, EscapeClosesSettingsAsCancelDoesAndPutsTheRecordBack)
{
    heSettings& settings = *core->GetSettings();
    const bool tipsBefore = settings.m_showToolTips;
    const int code = PressEscapeIn<heSettingsDialog>([this] { Command(heID_SETTINGS); },
                                                     [](heSettingsDialog* dialog) {
                                                         // An edit on the General page, as the writer makes it.
                                                         wxCheckBox* tips = pmCheckedCast<wxCheckBox>(
                                                             dialog->GetGeneralPage()->FindWindow(1510));
                                                         // A failed ASSERT leaves only this lambda; Escape is
                                                         // still pressed and the dialog still closes.
                                                         ASSERT_TRUE(tips);
                                                         tips->SetValue(!tips->GetValue());
                                                         // SetValue sends no event in wxWidgets, so the click
                                                         // is made by hand for the page's handlers to run as
                                                         // they would for a writer.
                                                         wxCommandEvent click(wxEVT_CHECKBOX, 1510);
                                                         click.SetEventObject(tips);
                                                         click.SetInt(tips->GetValue());
                                                         tips->GetEventHandler()->ProcessEvent(click);
                                                     });
    EXPECT_EQ(code, wxID_CANCEL);
    EXPECT_EQ(settings.m_showToolTips, tipsBefore);
}

TEST_F(DialogKeys, EscapeLeavesTheNewProjectWizardAsCancelDoesOnEitherStep)
{
    qsTempDir home;
    qsEnvGuard homeGuard(wxT("HOME"), &home.Path());
    for (bool secondStep : {false, true})
    {
        SCOPED_TRACE(secondStep ? "on the second step" : "on the first step");
        // Starts as true, so that only a false returned by NewProject can satisfy the check below.
        bool made = true;
        const int code = PressEscapeIn<heNewProjectWizardDialog>(
            [&] { made = core->NewProject(frame); },
            [secondStep](heNewProjectWizardDialog* dialog) {
                qsType(dialog, heID_NEWPROJ_PROJECT_NAME, wxString::FromUTF8("Hilfe „Grüße“"));
                if (secondStep)
                    qsClick(dialog, wxID_FORWARD);
            });
        EXPECT_EQ(code, wxID_CANCEL);
        EXPECT_FALSE(made);
        EXPECT_TRUE(manager()->GetProjects().IsEmpty());
        wxArrayString left;
        // Goes down into subdirectories as well; a file found there is named in the failure. Both
        // rounds use the same home, so the first must leave it empty for the second.
        wxDir::GetAllFiles(home.Path(), &left, wxEmptyString, wxDIR_FILES | wxDIR_DIRS);
        EXPECT_TRUE(left.IsEmpty()) << wxJoin(left, wxT('\n'), 0);
    }
}

TEST_F(DialogKeys, NoTwoControlsShownTogetherShareAMnemonic)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    heTextEditorDocument* page = nullptr;
    heWalkDocuments(project->GetHelpRootNode(), [&page](pmDocument* doc) {
        if (!page)
            page = pmCheckedCast<heTextEditorDocument>(doc);
    });
    ASSERT_TRUE(page);
    manager()->ShowDocument(page, true, nullptr);
    qsLetWindowsSettle(3);

    // Clashes are gathered over all the dialogs and reported at the end, so one run names them
    // all.
    std::vector<std::string> shared;
    auto walk = [&shared](const wxString& name, wxWindow* dialog) {
        // Some dialogs below are never shown, so the transfer that wxWidgets makes when a dialog
        // is initialised is asked for here, before the labels are read.
        dialog->TransferDataToWindow();
        const std::vector<std::string> found = SharedMnemonics(name, dialog);
        shared.insert(shared.end(), found.begin(), found.end());
    };
    size_t walked = 0;
    // Through the commands that open them.
    const struct
    {
        const char* name;
        std::function<void()> open;
    } opened[] = {
        {"Settings", [this] { Command(heID_SETTINGS); }},
        {"New Document", [this] { Command(heID_NEW_DOCUMENT); }},
        {"Page properties", [this] { Command(heID_PROPERTIES); }},
        {"Image Chooser (import)", [this] { Command(heID_IMPORT_IMAGES); }},
        {"Image Chooser (picture for a page)", [&] { heChooseImage(frame, project); }},
    };
    for (const auto& entry : opened)
    {
        bool seen = false;
        // The hook takes the place of the modal loop: the lambda is handed the dialog, and the
        // cancel code it returns is what the opening command gets back.
        wxTEST_DIALOG(entry.open(), qsExpectDriven<wxDialog>([&](wxDialog* dialog) {
                          seen = true;
                          walk(wxString::FromUTF8(entry.name), dialog);
                          return wxID_CANCEL;
                      }));
        EXPECT_TRUE(seen) << entry.name;
        // Adds 1 or 0, so a dialog that did not open also shows in the total below.
        walked += seen;
    }
    wxCommandEvent command(wxEVT_MENU, wxID_NEW);
    wxTEST_DIALOG(frame->OnNew(command), qsExpectDriven<heNewProjectWizardDialog>([&](heNewProjectWizardDialog* wizard) {
                      walk(wxT("New Project Wizard"), wizard);
                      ++walked;
                      return wxID_CANCEL;
                  }));
    // Modeless, or opened where a test cannot reach them by a command.
    Command(heID_FIND_REPLACE);
    if (wxDialog* find = core->GetFindDialog())
    {
        walk(wxT("Find and replace"), find);
        ++walked;
        find->Destroy();
    }
    pmRecoveryCopy copy;
    copy.path = dir.File(wxT("copy.qsr"));
    pmImageData image;
    image.m_title = image.m_filename = wxT("map.png");
    image.m_type = wxBITMAP_TYPE_PNG;
    image.m_width = 40;
    image.m_height = 30;
    // Holds functions and not dialogs, so that each is built only when its turn comes. They use
    // image and copy by reference, which must outlive the loop.
    const std::vector<std::pair<wxString, std::function<wxDialog*()>>> made = {
        {wxT("Image properties"),
         [&] { return new pmImagePropertiesDialog(image, frame, wxID_ANY, wxT("Image properties")); }},
        {wxT("Link to a page"), [&] { return new heURLSelectorDialog(project, wxEmptyString, frame); }},
        {wxT("Templates"),
         [this] { return new heTemplateDialog(wxEmptyString, heTEMPLATE_PROJECT | heTEMPLATE_PAGE, frame); }},
        {wxT("Encodings"), [&] { return new heEncodingsDialog(project, frame); }},
        {wxT("Welcome"), [this] { return new heWelcomeDialog(frame, wxID_ANY, wxT("Welcome")); }},
        {wxT("Generation results"), [this] { return new heReportDialog(frame); }},
        {wxT("Recovery"),
         [&] { return new pmRecoveryDialog(frame, project->GetFilename(), copy, 1, 2, true); }},
    };
    for (const auto& entry : made)
    {
        wxDialog* dialog = entry.second();
        walk(entry.first, dialog);
        ++walked;
        dialog->Destroy();
    }
    // Destroy only marks a top-level window for deletion at idle time; this lets the pending ones
    // go before the test ends.
    qsLetWindowsSettle(3);
    // The 2 stands for the wizard and the find dialog: 5 + 2 + 7 makes 14. Without this a dialog
    // that failed to appear would pass as one without clashes.
    EXPECT_EQ(walked, WXSIZEOF(opened) + 2 + made.size());
    for (const std::string& line : shared)
        ADD_FAILURE() << line;
}

TEST(Mnemonics, TheKeyOfALabelIsTheSignAfterItsLoneAmpersand)
{
    // A key of 0 means that no mnemonic is expected. The last label is split in two literals
    // because the e after \x9f would otherwise be read as a further hex digit.
    const struct
    {
        const char* label;
        wxChar key;
    } cases[] = {
        {"&File", wxT('f')},     {"Save &As...", wxT('a')}, {"Tom && Jerry", 0},
        {"Tom && &Jerry", wxT('j')}, {"No key", 0},        {"Ends with &", 0},
        {"& space", 0},          {"Gr\xc3\xb6\xc3\x9f" "e &1", wxT('1')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MnemonicOf(wxString::FromUTF8(c.label)), c.key) << c.label;
}

