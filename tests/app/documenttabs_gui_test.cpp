// Documents in tabs: the General setting switches the document area between
// one document at a time and a tab per document at once, the setting is kept
// for the next start, and in tabs undocking works and comes back home.

#include "app/appwindowfixture.h"
#include "app/hecommandids.h"
#include "app/settingsdlg.h"
#include "help/texteditor.h"
#include "support/dialogdriver.h"
#include "workspace/pmcontain.h"
#include "workspace/pmnavbar.h"

#include <wx/bookctrl.h>
#include <wx/checkbox.h>

namespace
{
typedef qsExpectDriven<heSettingsDialog> ExpectSettings;

class DocumentTabs : public AppWindowFixture
{
protected:
    // The General page's tabs box set to on, then OK.
    void ChooseTabs(bool on)
    {
        wxTEST_DIALOG(Command(heID_SETTINGS), ExpectSettings([&](heSettingsDialog* dialog) {
                          wxWindow* page = dialog->GetBookCtrl()->GetPage(0);
                          wxCheckBox* box = pmCheckedCast<wxCheckBox>(page->FindWindow(2228));
                          EXPECT_TRUE(box);
                          if (!box)
                              return wxID_CANCEL;
                          EXPECT_EQ(box->GetLabelText(), wxT("Show documents in tabs"));
                          box->SetValue(on);
                          wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                          dialog->OnOK(ok);
                          dialog->Validate();
                          dialog->TransferDataFromWindow();
                          return wxID_OK;
                      }));
        qsLetWindowsSettle(5);
    }

    pmMultiDocumentContainerWindow* Area() { return frame->GetMultiDocumentContainerWindow(); }

    std::vector<heTextEditorDocument*> Pages(heProject* project)
    {
        std::vector<heTextEditorDocument*> pages;
        for (wxList::compatibility_iterator node = project->GetHelpRootNode()->GetChildren().GetFirst();
             node; node = node->GetNext())
            if (heTextEditorDocument* page =
                    pmCheckedCast<heTextEditorDocument>(static_cast<pmDocument*>(node->GetData())))
                pages.push_back(page);
        return pages;
    }
};

class DocumentTabsAtStart : public DocumentTabs
{
protected:
    void Configure(heSettings& settings) override { settings.m_showDocumentsInTabs = true; }
};
} // namespace

TEST_F(DocumentTabs, TheSettingSwitchesTheDocumentAreaAtOnce)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    const std::vector<heTextEditorDocument*> pages = Pages(project);
    ASSERT_GE(pages.size(), 2u);
    ASSERT_TRUE(manager()->ShowDocument(pages[0], true, nullptr));
    qsLetWindowsSettle(3);
    EXPECT_FALSE(manager()->GetMultiDocumentMode());
    EXPECT_FALSE(Enabled(pmID_TOGGLE_DOCKING)) << "one document at a time: nowhere to undock from";

    ChooseTabs(true);
    EXPECT_TRUE(core->GetSettings()->m_showDocumentsInTabs);
    EXPECT_TRUE(manager()->GetMultiDocumentMode());
    EXPECT_TRUE(Area()->GetMultipleDocumentMode());
    ASSERT_TRUE(Area()->GetNavigationBar());
    EXPECT_TRUE(Area()->GetNavigationBar()->IsShown());
    // The page shown before is shown still, and each page gets a tab.
    EXPECT_EQ(Shown(), pages[0]);
    ASSERT_TRUE(manager()->ShowDocument(pages[1], true, nullptr));
    qsLetWindowsSettle(5);
    EXPECT_EQ(Area()->GetContainerCount(), 2);
    EXPECT_EQ(Shown(), pages[1]);
    EXPECT_TRUE(Enabled(pmID_TOGGLE_DOCKING));
    frame->SetSize(1100, 720);
    EXPECT_FALSE(qsSaveScreenshot(frame, wxT("app_main_window_tabs")).empty());

    // Undocked into a window of its own, then the setting switched off:
    // the page comes home, and one document is shown at a time again.
    // The page's window fills its own frame below the formatting bar, as
    // large as it was in the main window.
    const wxSize docked = pages[1]->GetView()->GetContainerWindow()->GetSize();
    Command(pmID_TOGGLE_DOCKING);
    qsLetWindowsSettle(5);
    ASSERT_TRUE(pages[1]->GetView());
    EXPECT_FALSE(pages[1]->GetView()->GetDocked());
    pmFrame* own = pages[1]->GetView()->GetUndockedFrame();
    ASSERT_TRUE(own);
    qsLetWindowsSettle(10);
    const wxSize client = own->GetClientSize();
    EXPECT_GE(client.x, docked.x * 9 / 10);
    const wxRect area = own->GetMultiDocumentContainerWindow()->GetRect();
    EXPECT_EQ(area.width, client.x);
    EXPECT_EQ(area.GetBottom() + 1, client.y) << "the page's window ends above the frame's foot";
    EXPECT_GT(area.y, 0) << "the formatting bar covers the page's window";
    pmContainerWindow* container = pages[1]->GetView()->GetContainerWindow();
    ASSERT_TRUE(container);
    EXPECT_TRUE(container->IsShownOnScreen());
    EXPECT_GE(container->GetSize().y, area.height * 9 / 10);
    EXPECT_FALSE(qsSaveScreenshot(own, wxT("app_undocked_page")).empty());
    ChooseTabs(false);
    EXPECT_FALSE(manager()->GetMultiDocumentMode());
    EXPECT_FALSE(Area()->GetMultipleDocumentMode());
    EXPECT_FALSE(Area()->GetNavigationBar()->IsShown());
    for (heTextEditorDocument* page : pages)
    {
        EXPECT_TRUE(!page->GetView() || page->GetView()->GetDocked()) << page->GetName();
    }
    EXPECT_FALSE(Enabled(pmID_TOGGLE_DOCKING));
    EXPECT_EQ(wxTopLevelWindows.GetCount(), 1u) << "the undocked window is gone";
}

TEST_F(DocumentTabs, TheSettingIsKeptForTheNextStart)
{
    ChooseTabs(true);
    ASSERT_TRUE(core->GetSettings()->SaveConfig());
    heSettings later;
    later.Init();
    ASSERT_TRUE(later.LoadConfig(false));
    EXPECT_TRUE(later.m_showDocumentsInTabs);
}

TEST_F(DocumentTabsAtStart, AWindowStartedWithTheSettingShowsTabs)
{
    EXPECT_TRUE(manager()->GetMultiDocumentMode());
    EXPECT_TRUE(Area()->GetMultipleDocumentMode());
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    const std::vector<heTextEditorDocument*> pages = Pages(project);
    ASSERT_GE(pages.size(), 1u);
    ASSERT_TRUE(manager()->ShowDocument(pages[0], true, nullptr));
    qsLetWindowsSettle(3);
    EXPECT_TRUE(Enabled(pmID_TOGGLE_DOCKING));
}
