// The sample project in a real frame: the project root's folder page, a
// click on one of its child links, and the child shown in the client area.

#include "helpfixture.h"

#include "utils/checkedcast.h"
#include "framework/pmroot.h"
#include "support/screenshot.h"
#include "workspace/pmcontain.h"
#include "workspace/pmframe.h"
#include "workspace/pmhtmldoc.h"
#include "workspace/pmhtmlfolder.h"
#include "workspace/pmsplitwin.h"
#include "workspace/pmtreectrl.h"

#include <wx/app.h>
#include <wx/html/htmlcell.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

namespace
{
// Shows an HTML note's text under its title header, as a note view does.
class NoteHtmlView : public pmView
{
    // The document template is given this class by its class information and creates views from
    // it, which needs the dynamic class macros and a constructor without arguments.
    wxDECLARE_DYNAMIC_CLASS(NoteHtmlView);

public:
    NoteHtmlView() : pmView(wxT("HTML View")) {}
    // Fills the windows made by CreateWindows from the document the view belongs to. It refuses
    // when the window or the document is not of the expected class. The text is read from the note
    // at each activation, so a changed note shows its new content.
    bool Activate() override
    {
        pmViewContainerWindow* panel = pmCheckedCast<pmViewContainerWindow>(m_window);
        pmHTMLDocument* note = pmCheckedCast<pmHTMLDocument>(GetDocument());
        if (!panel || !note)
            return false;
        panel->Show();
        panel->ShowHeader(note->GetEffectiveName());
        m_html->SetPage(note->GetContent());
        return true;
    }
    bool Deactivate(bool hide) override
    {
        if (hide && m_window)
            m_window->Hide();
        return true;
    }
    // The HTML window is a child of the panel, and the panel is what the view keeps as m_window.
    // Activate and DestroyWindows start from that one pointer.
    bool CreateWindows(pmContainerWindow* container) override
    {
        pmViewContainerWindow* panel = new pmViewContainerWindow(container, wxID_ANY);
        panel->SetView(this);
        m_html = new wxHtmlWindow(panel, wxID_ANY);
        panel->SetContainerClientWindow(m_html);
        m_window = panel;
        return true;
    }
    bool DestroyWindows(pmContainerWindow*) override
    {
        // Destroying the panel takes its child windows with it. The pointer is cleared afterwards,
        // so that a second call or a later Deactivate does not touch a destroyed window.
        if (m_window)
            m_window->Destroy();
        m_window = nullptr;
        return true;
    }
    bool SetFocus() override { return true; }

private:
    wxHtmlWindow* m_html = nullptr;
};

wxIMPLEMENT_DYNAMIC_CLASS(NoteHtmlView, pmView);

wxString ReadResource(const wxString& name)
{
    std::string bytes;
    qsReadBytes(wxString(QS_SOURCE_DIR "/resources/archive/") + name, bytes);
    // The length is passed along, so the text is not cut at a zero byte. wxString gives an empty
    // string when the bytes are not valid UTF-8.
    return wxString::FromUTF8(bytes.data(), bytes.size());
}

// The cell of the page that carries a link, or null.
wxHtmlCell* FindLinkCell(wxHtmlCell* cell, const wxString& href)
{
    for (; cell; cell = cell->GetNext())
    {
        // A container can report the link of a cell inside it. Only a cell without children is
        // accepted, so that the position and size used for the click are those of the linked text
        // itself.
        if (cell->GetLink() && cell->GetLink()->GetHref() == href && !cell->GetFirstChild())
            return cell;
        // Siblings are followed by the loop and children by this call, so the first match in
        // document order wins. A cell without children passes null, for which the loop does not
        // run.
        if (wxHtmlCell* found = FindLinkCell(cell->GetFirstChild(), href))
            return found;
    }
    return nullptr;
}
} // namespace

// Builds the main window by hand: templates first, then the frame with its splitter, tree and
// document area, then the root document, and last a copy of the sample opened through the manager.
// The tests begin with the project already on show.
class TaletracksWindow : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        for (const wxChar* name : {wxT("helpfiles.htm"), wxT("resources.htm")})
            services.resources[name] = ReadResource(name);
        services.appDir = wxString(QS_SOURCE_DIR "/resources");
        manager->SetTitleStyle(20);
        manager->SetDocumentTitleColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
        manager->SetMultiDocumentMode(false);
        manager->AddTemplate(new pmDocumentTemplate(wxCLASSINFO(pmHTMLDocument),
                                                    wxCLASSINFO(NoteHtmlView),
                                                    wxT("HTML information document"),
                                                    wxT("html-document"), wxT("htn"), false));
        const struct
        {
            wxClassInfo* doc;
            const wxChar* type;
            const wxChar* page;
        } folders[] = {
            {wxCLASSINFO(pmRootDocument), wxT("root-document"), wxT("root.htm")},
            {wxCLASSINFO(pmProjectRootNode), wxT("project-root-document"), wxT("project.htm")},
        };
        for (const auto& f : folders)
        {
            // The root and the project root share the view class and differ in the HTML page they
            // show. The type name serves for the description as well.
            pmHTMLFolderTemplate* temp = new pmHTMLFolderTemplate(
                f.doc, wxCLASSINFO(pmRootView), f.type, f.type, wxEmptyString, false);
            temp->SetVerticalAlignment(1);
            temp->SetHTMLText(ReadResource(f.page));
            temp->SetCwd(wxString(QS_SOURCE_DIR "/resources/archive"));
            manager->AddTemplate(temp);
        }

        // The windows are made from the outside in, because each needs its parent: the splitter
        // lies in the frame, and the tree and the document area lie in the splitter. The tree gets
        // 240 of the frame's 960 pixels.
        frame = new pmFrame(nullptr, wxID_ANY, wxT("Quillstack"), wxPoint(0, 0), wxSize(960, 640));
        pmSplitterWindow* splitter = new pmSplitterWindow(frame, wxID_ANY);
        tree = new pmTreeCtrl(splitter, 503, wxDefaultPosition, wxDefaultSize,
                              wxTR_HAS_BUTTONS | wxSUNKEN_BORDER);
        area = new pmMultiDocumentContainerWindow(false, splitter, wxID_ANY, wxDefaultPosition,
                                                  wxSize(300, 300), wxNO_BORDER | wxCLIP_CHILDREN);
        splitter->SplitVertically(tree, area, 240);
        manager->SetSplitterWindow(splitter);
        manager->SetTreeCtrl(tree);
        frame->SetMultiDocumentContainerWindow(area);
        wxTheApp->SetTopWindow(frame);
        frame->Show();
        frame->LayoutWindows();
        // Comes after the manager and the frame have been told of the tree, the splitter and the
        // document area, so that the root finds its windows in place.
        manager->InitializeRoot();

        folder = dir.File(wxT("Taletracks"));
        // The test opens a copy in its own directory, so whatever the program writes beside the
        // project leaves the sample in the build tree as it was.
        ASSERT_EQ(qsRunProgram({"cp", "-r", QS_BINARY_DIR "/Resources/Samples/Taletracks",
                                std::string(folder.utf8_str())}),
                  0);
        project = pmCheckedCast<heProject>(manager->Open(folder + wxT("/taletracks.qsx"), false));
        ASSERT_NE(project, nullptr);
    }

    void TearDown() override
    {
        // Documents and views are closed while their windows still exist, and the manager lets go
        // of the tree and the splitter before the frame destroys them. A frame is deleted only
        // when the event loop is idle, so the windows are given time to go before the base fixture
        // is taken down.
        manager->Close(true);
        manager->ClearAllViews();
        manager->SetTreeCtrl(nullptr);
        manager->SetSplitterWindow(nullptr);
        frame->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        qsLetWindowsSettle(3);
        HelpFixture::TearDown();
    }

    pmDocument* Shown() const
    {
        pmContainerWindow* container = area->GetCurrentContainer();
        // Null when no container is current or when the current one has no view, so a test can
        // compare the result directly with the document it expects.
        return container && container->GetView() ? container->GetView()->GetDocument() : nullptr;
    }

    pmFrame* frame = nullptr;
    pmTreeCtrl* tree = nullptr;
    pmMultiDocumentContainerWindow* area = nullptr;
    wxString folder;
    heProject* project = nullptr;
};

TEST_F(TaletracksWindow, TheProjectRootsPageLeadsToItsChildren)
{
    pmDocument* root = project->GetProjectRootNode();
    // No command has been given yet: opening the project alone has to select its root and show it.
    ASSERT_EQ(Shown(), root);
    EXPECT_EQ(manager->SelectedForCommand(), root);
    EXPECT_EQ(frame->GetTitle(), wxT("Quillstack - [Taletracks Help]"));

    pmHTMLFolderView* view = pmCheckedCast<pmHTMLFolderView>(root->GetView());
    ASSERT_NE(view, nullptr);
    qsLetWindowsSettle(5);
    EXPECT_TRUE(view->GetDisplayFull());
    pmHTMLFolderHTMLWindow* page = view->GetHtmlContainerWindow()->GetHtmlWindow();
    const wxString text = page->ToText();
    EXPECT_TRUE(text.Contains(wxT("Taletracks Help"))) << text;
    EXPECT_TRUE(text.Contains(wxT("Help Files")));
    EXPECT_TRUE(text.Contains(wxT("Resources")));
    qsSaveScreenshot(frame, wxT("taletracks_project_page"));

    // A click on the second child's link, through the toolkit.
    ASSERT_EQ(root->GetChildren().GetCount(), 2u);
    pmDocument* resources = static_cast<pmDocument*>(root->GetChildren().Item(1)->GetData());
    ASSERT_EQ(resources->GetName(), wxT("Resources"));
    // The links count the children from zero, so "$1" belongs to Item(1), the second child.
    wxHtmlCell* link = FindLinkCell(page->GetInternalRepresentation(), wxT("$1"));
    ASSERT_NE(link, nullptr);
    int x = 0, y = 0;
    // Cells are placed in the coordinates of the whole page. The middle of the cell is taken and
    // moved by the scroll offset: a cell of 100 by 20 at (40, 900) has its middle at (90, 910),
    // which lies at (90, 310) in a window scrolled down by 600. ClientToScreen then gives the
    // point the mouse needs.
    page->CalcScrolledPosition(link->GetAbsPos().x + link->GetWidth() / 2,
                               link->GetAbsPos().y + link->GetHeight() / 2, &x, &y);
    wxUIActionSimulator mouse;
    mouse.MouseMove(page->ClientToScreen(wxPoint(x, y)));
    qsLetWindowsSettle(3);
    // The click lands where the pointer is. The pause before it lets the window handle the
    // movement, and the one after it lets the new document be shown.
    mouse.MouseClick();
    qsLetWindowsSettle(5);
    EXPECT_EQ(Shown(), resources);
    EXPECT_EQ(manager->SelectedForCommand(), resources);
    EXPECT_EQ(frame->GetTitle(), wxT("Quillstack - [Resources]"));
    qsSaveScreenshot(frame, wxT("taletracks_resources_note"));
}
