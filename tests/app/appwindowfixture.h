#ifndef QS_TESTS_APP_APPWINDOWFIXTURE_H
#define QS_TESTS_APP_APPWINDOWFIXTURE_H

// The application's start-up steps run on a core of the test's own (the
// test main keeps its application object): the build's application folder,
// default settings, the main frame as the program makes it, scripted answers
// and a recording launcher. The sample project is copied to a temporary
// folder before it is opened, so the build's copy never changes.

#include "app/htmleditor.h"
#include "app/heinsertids.h"
#include "app/htmlframe.h"
#include "framework/pmprojman.h"
#include "framework/pmroot.h"
#include "help/heproject.h"
#include "help/heprojman.h"
#include "pages/tagdb.h"
#include "pages/urlselector.h"
#include "support/dialogdriver.h"
#include "support/logcapture.h"
#include "support/screenshot.h"
#include "support/testenv.h"
#include "ui/besttoolbar.h"
#include "utils/checkedcast.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/menu.h>
#include <wx/sysopt.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

// The page link picker, answered with the page of that title (a test
// failure when the picker does not offer it).
inline qsExpectDriven<heURLSelectorDialog> qsPickPage(const wxString& title)
{
    return qsExpectDriven<heURLSelectorDialog>([title](heURLSelectorDialog* picker) {
        wxTreeCtrl* tree = picker->GetTree();
        std::vector<wxTreeItemId> pending{tree->GetRootItem()};
        while (!pending.empty())
        {
            const wxTreeItemId item = pending.back();
            pending.pop_back();
            auto* data = dynamic_cast<heURLSelectorData*>(tree->GetItemData(item));
            if (data && data->GetDocument() && data->GetDocument()->GetName() == title)
            {
                tree->SelectItem(item);
                return wxID_OK;
            }
            wxTreeItemIdValue cookie;
            for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk();
                 child = tree->GetNextChild(item, cookie))
                pending.push_back(child);
        }
        ADD_FAILURE() << "no page " << title;
        return wxID_CANCEL;
    });
}

class qsAppCore : public heAppCore
{
public:
    qsAppCore() { m_gui = true; }
};

class AppWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        log.reset(new qsLogCapture);
        // The program adds this at start-up; the resources are read through it.
        static bool archives = false;
        if (!archives)
            wxFileSystem::AddHandler(new wxArchiveFSHandler);
        archives = true;
        // As start-up sets it: files are told apart by their extension, so
        // that the help viewer shows its pages as HTML.
        wxSystemOptions::SetOption(wxT("filesys.no-mimetypesmanager"), 1);
        prompter.reset(new qsScriptedPrompter);
        prompter->SetDefaultAnswer(wxNO);
        launcher.reset(new qsRecordingLauncher);
        core.reset(new qsAppCore);
        core->SetAppDir(wxString::FromUTF8(std::getenv("QS_BUILD_DIR")) + wxT("/Resources"));
        core->CreateManager();
        core->GetSettings()->Init();
        Configure(*core->GetSettings());
        core->PrepareManager(WithHelp());
        core->GetProjectManager()->SetKeepRecentFiles(false);
        frame = core->CreateMainFrame();
        manager()->InitializeRoot();
        manager()->DisplayDocument(manager()->GetRootNode(), true, nullptr);
        frame->Show();
        qsLetWindowsSettle(3);
    }

    void TearDown() override
    {
        if (manager())
        {
            manager()->Close(true);
            manager()->ClearAllViews();
            manager()->SetTreeCtrl(nullptr);
            manager()->SetListCtrl(nullptr);
            manager()->SetSplitterWindow(nullptr);
        }
        if (frame)
            frame->Destroy();
        frame = nullptr;
        wxTheApp->SetTopWindow(nullptr);
        qsLetWindowsSettle(3);
        core.reset();
        launcher.reset();
        prompter.reset();
        // Errors nobody expected are faults of the window code.
        for (const wxString& message : log->errors)
            ADD_FAILURE() << "logged: " << message;
        log.reset();
    }

    // Settings a test wants before the frame is made.
    virtual void Configure(heSettings&) {}
    // Whether the program's own help book is loaded, as start-up does.
    virtual bool WithHelp() const { return false; }

    heProjectManager* manager() const { return core ? core->GetProjectManager() : nullptr; }

    // A copy of the sample in the folder name, opened.
    heProject* OpenSample(const wxString& name = wxT("Taletracks"))
    {
        const std::string sample =
            std::string(std::getenv("QS_BUILD_DIR")) + "/Resources/Samples/Taletracks";
        std::filesystem::copy(sample, std::string(dir.File(name).utf8_str()),
                              std::filesystem::copy_options::recursive);
        return pmCheckedCast<heProject>(manager()->Open(dir.File(name + wxT("/taletracks.qsx")), true));
    }

    // The files of a folder with their bytes, page outputs left out (showing
    // a page makes its output again).
    static std::map<wxString, std::string> OwnFiles(const wxString& folder)
    {
        std::map<wxString, std::string> files;
        wxArrayString paths;
        wxDir::GetAllFiles(folder, &paths, wxEmptyString, wxDIR_FILES | wxDIR_DIRS);
        for (const wxString& path : paths)
            if (!path.EndsWith(wxT(".htm")))
                files[path] = qsReadBytes(path);
        return files;
    }

    // The first document of that title at or below from, in tree order.
    pmDocument* FindTitled(pmDocument* from, const wxString& title)
    {
        for (pmDocument* doc = from; doc; doc = manager()->FindNextDocument(doc, from))
            if (doc->GetName() == title)
                return doc;
        return nullptr;
    }

    // What the frame's update handlers say of a command.
    bool Enabled(int id)
    {
        wxUpdateUIEvent event(id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
        return !event.GetSetEnabled() || event.GetEnabled();
    }

    bool Checked(int id)
    {
        wxUpdateUIEvent event(id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
        return event.GetChecked();
    }

    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }

    pmDocument* Shown() { return frame->GetFrameDocument(); }

    // The Insert menu and the formatting toolbar against the catalog: each
    // command id has its menu item (a group's id its submenu) named after
    // the element, found by that id, and a tool, shown under the element's
    // name, exactly when the element asks for one. The tools checked.
    size_t ExpectInsertCommandsFollowTheCatalog()
    {
        heTagDb& db = *core->GetTagDb();
        wxMenuBar* bar = frame->GetMenuBar();
        wxBestToolBar* tools = frame->GetFormattingToolBar();
        size_t checkedTools = 0;
        for (const heInsertCommand& command : heGetInsertCommands(db))
        {
            wxMenuItem* item = bar->FindItem(command.id);
            EXPECT_TRUE(item) << command.id;
            if (!item)
                continue;
            if (!command.tag)
            {
                EXPECT_TRUE(item->IsSubMenu()) << command.id;
                continue;
            }
            EXPECT_EQ(item->GetItemLabelText(), command.tag->GetName());
            EXPECT_EQ(heFindTagForCommand(db, command.id), command.tag);
            wxAuiToolBarItem* tool = tools ? tools->FindTool(command.id) : nullptr;
            EXPECT_EQ(tool != nullptr, tools && command.tag->GetShowOnToolbar())
                << command.tag->GetName();
            if (tool)
            {
                EXPECT_EQ(tool->GetShortHelp(), command.tag->GetName());
                checkedTools++;
            }
        }
        return checkedTools;
    }

    qsTempDir dir;
    std::unique_ptr<qsLogCapture> log;
    std::unique_ptr<qsScriptedPrompter> prompter;
    std::unique_ptr<qsRecordingLauncher> launcher;
    std::unique_ptr<qsAppCore> core;
    HtmlEditorFrame* frame = nullptr;
};

#endif
