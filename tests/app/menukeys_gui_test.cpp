// Every key a menu shows runs that menu's command wherever the focus is in
// the main window (the page editor, its preview, the project tree, a text
// note) and never types into the page or the note. The keys are read from
// the menu bar as the program builds it, so a key added to a menu is tested
// without changing this file.

#include "app/appwindowfixture.h"
#include "app/hecommandids.h"
#include "help/texteditor.h"
#include "pages/hehtmlwindow.h"
#include "pages/texteditorctrl.h"
#include "pages/texteditorview.h"
#include "support/windowmanager.h"
#include "workspace/pmtextnote.h"
#include "workspace/pmtextnoteview.h"
#include "workspace/pmtreectrl.h"

#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/uiaction.h>

#include <memory>
#include <vector>

namespace
{
struct MenuKey
{
    int id;
    int flags;   // wxACCEL_*
    int keyCode;
    wxString label;
};

void CollectKeys(wxMenu* menu, std::vector<MenuKey>& keys)
{
    for (wxMenuItem* item : menu->GetMenuItems())
    {
        if (item->GetSubMenu())
        {
            CollectKeys(item->GetSubMenu(), keys);
            continue;
        }
        std::unique_ptr<wxAcceleratorEntry> entry(wxAcceleratorEntry::Create(item->GetItemLabel()));
        if (entry)
            keys.push_back({item->GetId(), entry->GetFlags(), entry->GetKeyCode(), item->GetItemLabel()});
    }
}

int Modifiers(int flags)
{
    return ((flags & wxACCEL_CTRL) ? wxMOD_CONTROL : 0) | ((flags & wxACCEL_ALT) ? wxMOD_ALT : 0) |
           ((flags & wxACCEL_SHIFT) ? wxMOD_SHIFT : 0);
}

// Stands in front of the frame and takes every menu command that reaches
// it, so that the commands are seen without being carried out.
class CommandRecorder : public wxEvtHandler
{
public:
    bool ProcessEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_MENU)
        {
            ids.push_back(event.GetId());
            return true;
        }
        return wxEvtHandler::ProcessEvent(event);
    }

    std::vector<int> ids;
};

class MenuKeys : public AppWindowFixture
{
protected:
    void SetUp() override
    {
        wm.reset(new qsWindowManager);
        AppWindowFixture::SetUp();
    }

    void TearDown() override
    {
        if (recorder && frame)
            frame->RemoveEventHandler(recorder.get());
        recorder.reset();
        AppWindowFixture::TearDown();
        wm.reset();
    }

    bool Focus(wxWindow* window)
    {
        frame->Raise();
        window->SetFocus();
        qsLetWindowsSettle(5);
        return wxWindow::FindFocus() == window;
    }

    std::unique_ptr<qsWindowManager> wm;
    std::unique_ptr<CommandRecorder> recorder;
};
} // namespace

TEST_F(MenuKeys, EveryMenuKeyRunsItsCommandAndNeverTypes)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    pmDocument* note = manager()->CreateNewDocument(
        wxT("Notizen – „Entwurf“"), manager()->FindTemplateByType(wxT("text-document")),
        project->GetHelpRootNode(), manager()->GetCurrentMultiDocumentContainerWindow(), wxEmptyString);
    ASSERT_TRUE(note);
    heTextEditorDocument* page =
        pmCheckedCast<heTextEditorDocument>(FindTitled(project->GetHelpRootNode(), wxT("Chapters and Scenes")));
    ASSERT_TRUE(page);

    std::vector<MenuKey> keys;
    wxMenuBar* bar = frame->GetMenuBar();
    for (size_t i = 0; i < bar->GetMenuCount(); i++)
        CollectKeys(bar->GetMenu(i), keys);
    // The two keys writers lost their typing to are among them.
    auto has = [&](int id) {
        return std::any_of(keys.begin(), keys.end(), [id](const MenuKey& k) { return k.id == id; });
    };
    ASSERT_TRUE(has(pmID_EDIT_TITLE));
    ASSERT_TRUE(has(heID_PROPERTIES));
    // Keypad Enter is the same key as Return.
    for (size_t i = 0, n = keys.size(); i < n; i++)
        if (keys[i].keyCode == WXK_RETURN)
            keys.push_back({keys[i].id, keys[i].flags, WXK_NUMPAD_ENTER, keys[i].label + wxT(" (keypad)")});

    // Each place the focus can be, with the text that must not change.
    struct Place
    {
        const char* name;
        pmDocument* shown;
        std::function<wxWindow*()> window;
    };
    auto pageView = [&] { return pmCheckedCast<heTextEditorView>(page->GetView()); };
    const Place places[] = {
        {"page editor", page, [&]() -> wxWindow* { return pageView()->GetTextCtrl(); }},
        {"preview", page,
         [&]() -> wxWindow* {
             // The Preview tab, clicked: the keys go to the preview.
             pageView()->GetNotebook()->SetSelection(1);
             qsLetWindowsSettle(5);
             EXPECT_EQ(wxWindow::FindFocus(), pageView()->GetHtmlPreviewWindow());
             return pageView()->GetHtmlPreviewWindow();
         }},
        {"project tree", page, [&]() -> wxWindow* { return manager()->GetTreeCtrl(); }},
        {"text note", note,
         [&]() -> wxWindow* { return pmCheckedCast<pmTextNoteView>(note->GetView())->GetTextCtrl(); }},
    };
    wxUIActionSimulator sim;
    for (const Place& place : places)
    {
        SCOPED_TRACE(place.name);
        ASSERT_TRUE(manager()->ShowDocument(place.shown, true, nullptr));
        qsLetWindowsSettle(5);
        if (pmTextNoteView* noteView = pmCheckedCast<pmTextNoteView>(note->GetView()))
            noteView->GetTextCtrl()->ChangeValue(wxT("Grüße an „alle“\n中文"));
        wxWindow* target = place.window();
        ASSERT_TRUE(target);
        if (!Focus(target))
            GTEST_SKIP() << "the display gives no keyboard focus";
        const auto text = [&] {
            if (heTextEditorView* view = pageView())
                return view->GetTextCtrl()->GetText();
            pmTextNoteView* noteView = pmCheckedCast<pmTextNoteView>(note->GetView());
            return noteView ? noteView->GetTextCtrl()->GetValue() : wxString();
        };
        const wxString before = text();
        if (!recorder)
        {
            recorder.reset(new CommandRecorder);
            frame->PushEventHandler(recorder.get());
        }
        for (const MenuKey& key : keys)
        {
            SCOPED_TRACE(key.label.utf8_string());
            if (wxWindow::FindFocus() != target)
            {
                ASSERT_TRUE(Focus(target));
            }
            // What the command's menu item would say now.
            const bool enabled = Enabled(key.id);
            recorder->ids.clear();
            sim.Char(key.keyCode, Modifiers(key.flags));
            qsLetWindowsSettle(3);
            if (enabled)
            {
                EXPECT_EQ(recorder->ids, std::vector<int>{key.id});
            }
            else
            {
                EXPECT_TRUE(recorder->ids.empty()) << "a command that cannot run ran";
                // Its key may be Alt with a menu's underlined letter and
                // have opened that menu.
                sim.Char(WXK_ESCAPE);
                qsLetWindowsSettle(3);
            }
            EXPECT_EQ(text(), before) << "the key typed into the text";
        }
    }
    // The page and the note are as they were.
    EXPECT_FALSE(page->IsModified());
}
