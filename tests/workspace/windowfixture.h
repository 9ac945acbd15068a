/*
 * Gives window tests a complete main frame and a way to see what the manager does to a view. SetUp
 * makes the scripted helpers and the manager, registers the templates and then builds the frame,
 * whose last step displays the root document. Tests add documents through the manager and ask the
 * client area which view is on show. The note view counts calls in public fields and can be told,
 * through a static flag, to refuse to leave its document. TearDown keeps the manager alive until
 * the windows are gone.
 */
#ifndef QS_TESTS_WORKSPACE_WINDOWFIXTURE_H
#define QS_TESTS_WORKSPACE_WINDOWFIXTURE_H

// A main frame as the application builds it (a splitter with the project
// tree and the document client area), a project manager with a folder page
// type and a note type whose view records what the manager asks of it, and
// scripted answers (No unless a test says otherwise) and a recording
// launcher, so that no test waits for a person or starts a browser.

#include "framework/pmcommandids.h"
#include "utils/checkedcast.h"
#include "framework/pmdoctemplate.h"
#include "framework/pmmodule.h"
#include "framework/pmproject.h"
#include "framework/pmprojman.h"
#include "framework/pmroot.h"
#include "support/screenshot.h"
#include "support/testenv.h"
#include "workspace/pmcontain.h"
#include "workspace/pmframe.h"
#include "workspace/pmheader.h"
#include "workspace/pmhtmlfolder.h"
#include "workspace/pmsplitwin.h"
#include "workspace/pmtextnote.h"
#include "workspace/pmtreectrl.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/textctrl.h>

#include <functional>
#include <memory>
#include <vector>

// A note view that records the manager's calls. The note's text is shown
// in a text control under the title header.
class qsNoteView : public pmView
{
    // Views are made from a wxClassInfo, so the class needs wxWidgets' run-time type information
    // and a default constructor. The macro has to be matched by wxIMPLEMENT_DYNAMIC_CLASS in one
    // source file.
    wxDECLARE_DYNAMIC_CLASS(qsNoteView);

public:
    qsNoteView() : pmView(wxT("Note View")) {}

    bool Activate() override
    {
        // The count goes up before the hook runs and before the test for a window, so the hook
        // sees the new number and an activation that fails is counted too.
        activations++;
        if (onActivate)
            onActivate();
        if (!m_window)
            return false;
        m_window->Show();
        if (pmViewContainerWindow* panel = pmCheckedCast<pmViewContainerWindow>(m_window))
            panel->ShowHeader(GetDocument()->GetEffectiveName());
        // ChangeValue sets the text without sending a text event, so showing a note is not taken
        // for typing.
        if (pmTextNoteDocument* note = pmCheckedCast<pmTextNoteDocument>(GetDocument()))
            m_text->ChangeValue(note->GetContent());
        return true;
    }
    bool Deactivate(bool hide) override
    {
        deactivations++;
        lastHide = hide;
        if (hide && m_window)
            m_window->Hide();
        return true;
    }
    bool SaveBeforeUndisplay(pmDocument*) override
    {
        // The answer is static because the manager creates the views itself: a test can set it
        // before a view exists. SetUp puts it back to true for the next test.
        saveQuestions++;
        return sm_allowUndisplay;
    }
    bool CreateWindows(pmContainerWindow* container) override
    {
        windowsMade++;
        // The panel is the view's window and the text control is its child. Until m_window is set
        // here, Activate returns false.
        pmViewContainerWindow* panel = new pmViewContainerWindow(container, wxID_ANY);
        panel->SetView(this);
        m_text = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxTE_MULTILINE);
        panel->SetContainerClientWindow(m_text);
        m_window = panel;
        return true;
    }
    bool DestroyWindows(pmContainerWindow*) override
    {
        // Destroying the panel deletes the text control inside it as well, so both pointers are
        // cleared. The other methods test them and so keep away from windows that are gone.
        if (m_window)
            m_window->Destroy();
        m_window = nullptr;
        m_text = nullptr;
        return true;
    }
    bool SetFocus() override
    {
        if (m_text)
            m_text->SetFocus();
        return true;
    }

    wxTextCtrl* GetTextCtrl() const { return m_text; }
    pmHeaderWindow* GetHeader() const
    {
        pmViewContainerWindow* panel = pmCheckedCast<pmViewContainerWindow>(m_window);
        return panel ? panel->GetHeaderWindow() : nullptr;
    }

    int activations = 0;
    int deactivations = 0;
    int saveQuestions = 0;
    int windowsMade = 0;
    bool lastHide = false;
    std::function<void()> onActivate;
    static bool sm_allowUndisplay;

private:
    wxTextCtrl* m_text = nullptr;
};

// Records the projects the commands ask to open.
class qsTestManager : public pmProjectManager
{
public:
    pmProject* Open(const wxString& filename, bool closeOthers) override
    {
        // The name is recorded before the base class tries to open the file, so an attempt that
        // fails is listed too.
        opened.push_back(filename);
        return pmProjectManager::Open(filename, closeOthers);
    }
    using pmProjectManager::Open;

    std::vector<wxString> opened;
};

class WindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qsNoteView::sm_allowUndisplay = true;
        prompter.reset(new qsScriptedPrompter);
        prompter->SetDefaultAnswer(wxNO);
        launcher.reset(new qsRecordingLauncher);
        manager.reset(new qsTestManager);
        manager->SetAppTitle(wxT("Quillstack"));
        manager->SetProjectExtension(wxT("qsx"));
        manager->SetIOMethod(0);
        manager->SetTitleStyle(20);
        manager->SetMultiDocumentMode(false);
        noteTemplate = new pmTextNoteTemplate(wxCLASSINFO(pmTextNoteDocument),
                                              NoteViewClass(), wxT("Text document"),
                                              wxT("text-document"), wxT("txt"));
        manager->AddTemplate(noteTemplate);
        folderTemplate = AddFolderTemplate(wxCLASSINFO(pmHTMLFolderDocument),
                                           wxCLASSINFO(pmHTMLFolderView), wxT("Folder"),
                                           wxT("html-folder-document"));
        AddFolderTemplate(wxCLASSINFO(pmRootDocument), wxCLASSINFO(pmRootView), wxT("Root node"),
                          wxT("root-document"));
        AddFolderTemplate(wxCLASSINFO(pmProjectRootNode), wxCLASSINFO(pmRootView),
                          wxT("Project Root node"), wxT("project-root-document"));
        // The frame comes last, because building it displays the root document, and that needs the
        // templates and the manager's settings in place.
        MakeMainFrame();
    }

    // The view text notes get; the recording view unless a fixture shows
    // them in their own.
    virtual wxClassInfo* NoteViewClass() const { return wxCLASSINFO(qsNoteView); }

    void TearDown() override
    {
        // Projects and views go first, while the frame and the scripted answers still exist. The
        // manager then gives up its tree and splitter before the frame takes them with it, and the
        // settle call lets the queued deletion happen before the manager itself goes.
        manager->Close(true);
        manager->ClearAllViews();
        manager->SetTreeCtrl(nullptr);
        manager->SetSplitterWindow(nullptr);
        if (frame)
            frame->Destroy();
        frame = nullptr;
        wxTheApp->SetTopWindow(nullptr);
        qsLetWindowsSettle(3);
        manager.reset();
        pmModule::CleanUpModules();
        launcher.reset();
        prompter.reset();
    }

    pmHTMLFolderTemplate* AddFolderTemplate(wxClassInfo* doc, wxClassInfo* view,
                                            const wxString& name, const wxString& type)
    {
        pmHTMLFolderTemplate* temp =
            new pmHTMLFolderTemplate(doc, view, name, type, wxEmptyString, false);
        temp->SetVerticalAlignment(1);
        manager->AddTemplate(temp);
        return temp;
    }

    // The main frame as the application lays it out: tree and client area
    // in the manager's splitter, the frame the application's top window.
    void MakeMainFrame()
    {
        frame = new pmFrame(nullptr, wxID_ANY, wxT("Quillstack"), wxPoint(20, 20), wxSize(900, 600));
        splitter = new pmSplitterWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(900, 600));
        tree = new pmTreeCtrl(splitter, pmID_TREE_CTRL, wxDefaultPosition, wxDefaultSize,
                              wxTR_HAS_BUTTONS | wxSUNKEN_BORDER);
        // The area starts in the mode the manager already has, so that mode has to be set before
        // MakeMainFrame is called.
        area = new pmMultiDocumentContainerWindow(manager->GetMultiDocumentMode(), splitter,
                                                  wxID_ANY, wxDefaultPosition, wxSize(300, 300),
                                                  wxNO_BORDER | wxCLIP_CHILDREN);
        splitter->SplitVertically(tree, area, 220);
        manager->SetSplitterWindow(splitter);
        manager->SetTreeCtrl(tree);
        frame->SetMultiDocumentContainerWindow(area);
        wxTheApp->SetTopWindow(frame);
        frame->Show();
        // LayoutWindows sizes the splitter the manager knows, so it has to follow
        // SetSplitterWindow.
        frame->LayoutWindows();
        manager->InitializeRoot();
        manager->DisplayDocument(manager->GetRootNode(), area, true, nullptr);
    }

    pmProject* NewProject(const wxString& name)
    {
        return manager->New(dir.File(name), false);
    }

    pmTextNoteDocument* AddNote(pmDocument* parent, const wxString& title)
    {
        // The result is null when no document was made, so a caller has to be ready for that.
        return pmCheckedCast<pmTextNoteDocument>(
            manager->CreateNewDocument(title, noteTemplate, parent, area, wxEmptyString));
    }

    pmHTMLFolderDocument* AddFolder(pmDocument* parent, const wxString& title)
    {
        return pmCheckedCast<pmHTMLFolderDocument>(
            manager->CreateNewDocument(title, folderTemplate, parent, area, wxEmptyString));
    }

    // Selects a document in the tree the way the manager does, without the
    // tree displaying it.
    void SelectInTree(pmDocument* doc)
    {
        // The flag has to cover the SelectItem call, whose selection event would otherwise display
        // the document, and it is cleared straight after so that later selections act normally.
        tree->SetSuppressDisplay(true);
        tree->SelectItem(doc->GetTreeItem());
        tree->SetSuppressDisplay(false);
    }

    pmView* Shown() const
    {
        // A client area without a current container gives null, and ShownDocument passes it on, so
        // a test can compare with nullptr directly.
        pmContainerWindow* container = area->GetCurrentContainer();
        return container ? container->GetView() : nullptr;
    }

    pmDocument* ShownDocument() const
    {
        pmView* view = Shown();
        return view ? view->GetDocument() : nullptr;
    }

    // Declared first and so destroyed last: the folder outlives the manager and the projects whose
    // files lie in it.
    qsTempDir dir;
    std::unique_ptr<qsScriptedPrompter> prompter;
    std::unique_ptr<qsRecordingLauncher> launcher;
    std::unique_ptr<qsTestManager> manager;
    pmTextNoteTemplate* noteTemplate = nullptr;
    pmHTMLFolderTemplate* folderTemplate = nullptr;
    // Destroying the frame deletes the splitter, the tree and the area with it, so those three
    // pointers must not be used after TearDown.
    pmFrame* frame = nullptr;
    pmSplitterWindow* splitter = nullptr;
    pmTreeCtrl* tree = nullptr;
    pmMultiDocumentContainerWindow* area = nullptr;
};

#endif
