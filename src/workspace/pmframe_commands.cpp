// The framework's commands: the last routing stage before the frame's own
// table. Each handler picks the document, view or client area and leaves
// the work to the project manager.

#include "framework/pmcommandids.h"
#include "workspace/pmframe.h"

#include "utils/checkedcast.h"
#include "framework/pmdocview.h"
#include "framework/pmproject.h"
#include "framework/pmprojman.h"
#include "framework/pmroot.h"
#include "workspace/pmcontain.h"

#include <wx/app.h>
#include <wx/aui/auibook.h>

namespace
{
// Hands out the manager by reference without a null test, so a caller needs the manager to exist
// already. ProjectOpen and TreeSelection test the pointer first because they must also answer when
// there is none.
pmProjectManager& Manager()
{
    return *pmGetProjectManager();
}

// False both when there is no manager and when its project list is empty; the pointer test has to
// come first because Manager() dereferences it.
bool ProjectOpen()
{
    return pmGetProjectManager() && !Manager().GetProjects().IsEmpty();
}

// Null means there is nothing to act on, either because no manager exists or because it reports no
// selection. Callers test this one result before they use the document.
pmDocument* TreeSelection()
{
    return pmGetProjectManager() ? Manager().SelectedForCommand() : nullptr;
}

// The question cut and delete ask before they take a document away.
bool ConfirmDelete(pmDocument* doc)
{
    // Only wxYES confirms; every other result of the box leaves the document alone.
    return Manager().MsgBox(wxString::Format(_("Are you sure you wish to delete %s?"),
                                             doc->GetName()),
                            _("Delete Document"), wxYES_NO | wxICON_EXCLAMATION, nullptr, -1,
                            -1) == wxYES;
}

// Where a paste lands: into the selection when it takes the clipboard
// document, else beside it in its parent. False when neither is allowed.
bool FindPastePlace(pmDocument*& parent, pmDocument*& before)
{
    // parent and before are written only on the paths that return true, so callers set them to
    // null first and use them only after success.
    pmDocument* selection = TreeSelection();
    if (!selection || !Manager().GetTreeClipboard())
        return false;
    // Pasting into the selection is tried first, so a selection that accepts the clipboard
    // document wins even when its parent would accept it too.
    if (Manager().CanPasteNote(selection, nullptr))
    {
        parent = selection;
        // The pair handed back is the very pair CanPasteNote has just approved: the selection as
        // parent and no sibling to stand before.
        before = nullptr;
        return true;
    }
    // Second choice, with the selection as the sibling. If B is selected under P and B cannot take
    // the clipboard document but P can, the result is parent = P and before = B. A selection
    // without a parent fails here.
    if (selection->GetParent() && Manager().CanPasteNote(selection->GetParent(), selection))
    {
        parent = selection->GetParent();
        before = selection;
        return true;
    }
    return false;
}

// A title can be edited when the document exists, is not the root document, is not locked and has
// bit 0 of its title mode clear. A mode of 2 therefore passes, while 1 and 3 are refused. The null
// test must stay first because the later tests call into the document.
bool CanEditTitle(pmDocument* doc)
{
    return doc && !pmCheckedCast<pmRootDocument>(doc) && !doc->GetLocked() &&
           !(doc->GetTitleMode() & 1);
}

// Pairs a tree command with the test that enables it, so that the menu state and the action for
// one id come from the same table row.
struct TreeCommand
{
    // OnTreeCommand drops the returned bool, so a command that reports failure has no further
    // effect here.
    bool (pmProjectManager::*run)();
    bool (pmProjectManager::*can)();
};

// In id order from 800: paste before, paste after, paste as child, swap with
// previous, swap with next, cut, copy, delete, rename.
const TreeCommand sTreeCommands[] = {
    {&pmProjectManager::TreePasteBefore, &pmProjectManager::TreeCanPasteBefore},
    {&pmProjectManager::TreePasteAfter, &pmProjectManager::TreeCanPasteAfter},
    {&pmProjectManager::TreePasteAsChild, &pmProjectManager::TreeCanPasteAsChild},
    {&pmProjectManager::TreeSwapPrevious, &pmProjectManager::TreeCanSwapPrevious},
    {&pmProjectManager::TreeSwapNext, &pmProjectManager::TreeCanSwapNext},
    {&pmProjectManager::TreeCut, &pmProjectManager::TreeCanCut},
    {&pmProjectManager::TreeCopy, &pmProjectManager::TreeCanCopy},
    {&pmProjectManager::TreeDelete, &pmProjectManager::TreeCanDelete},
    {&pmProjectManager::TreeRename, &pmProjectManager::TreeCanRename},
};

// Turns a command id into its table row, or null when the id lies outside the tree range. Both
// users of the result treat null as nothing to run or enable.
const TreeCommand* FindTreeCommand(int id)
{
    // Both ends belong to the range, so the table needs one row for each id from pmID_TREE_FIRST
    // to pmID_TREE_LAST. Widening the range without adding a row would let the index run past the
    // end of the array.
    if (id < pmID_TREE_FIRST || id > pmID_TREE_LAST)
        return nullptr;
    // The row is the distance from the first id: with the range starting at 800, id 805 gives
    // index 5, which is TreeCut, and 808 gives index 8, TreeRename. Reordering rows would silently
    // attach commands to the wrong ids.
    return &sTreeCommands[id - pmID_TREE_FIRST];
}

// Separate from TreeCommand because the search tests are const members, and a pointer to a const
// member function does not convert to a pointer to a non-const one.
struct SearchStep
{
    bool (pmProjectManager::*run)();
    bool (pmProjectManager::*can)() const;
};

// Works as FindTreeCommand does: null for an id outside the range, else the row at the id's
// distance from pmID_SEARCH_FIRST.
const SearchStep* FindSearchStep(int id)
{
    // The rows must follow the ids, which have to be consecutive: pmID_SEARCH_FIRST + 2 picks
    // SearchPrevious, and pmID_SEARCH_NEXT must be the first id plus 3.
    static const SearchStep steps[] = {
        {&pmProjectManager::SearchFirst, &pmProjectManager::CanSearchFirst},
        {&pmProjectManager::SearchLast, &pmProjectManager::CanSearchLast},
        {&pmProjectManager::SearchPrevious, &pmProjectManager::CanSearchPrevious},
        {&pmProjectManager::SearchNext, &pmProjectManager::CanSearchNext},
    };
    if (id < pmID_SEARCH_FIRST || id > pmID_SEARCH_NEXT)
        return nullptr;
    return &steps[id - pmID_SEARCH_FIRST];
}
} // namespace

// Most commands have two entries, one to run them and one to set their menu state. An event
// handled here goes no further unless the handler calls Skip. Exit and the recent files have no
// state entry, so this table leaves their items as they are. Undo, redo and find have only a state
// entry, which greys them out when no earlier routing stage has answered. The range macros include
// both end ids.
wxBEGIN_EVENT_TABLE(pmFrameEventHandler, wxEvtHandler)
    EVT_MENU(wxID_CLOSE, pmFrameEventHandler::OnClose)
    EVT_UPDATE_UI(wxID_CLOSE, pmFrameEventHandler::OnUpdateProjectOpen)
    EVT_MENU(wxID_EXIT, pmFrameEventHandler::OnExit)
    EVT_MENU(pmID_CLOSE_FRAME, pmFrameEventHandler::OnCloseFrame)
    EVT_UPDATE_UI(pmID_CLOSE_FRAME, pmFrameEventHandler::OnUpdateAlwaysEnabled)
    EVT_MENU(pmID_TOGGLE_DOCKING, pmFrameEventHandler::OnToggleDocking)
    EVT_UPDATE_UI(pmID_TOGGLE_DOCKING, pmFrameEventHandler::OnUpdateToggleDocking)
    EVT_MENU(wxID_OPEN, pmFrameEventHandler::OnOpen)
    EVT_UPDATE_UI(wxID_OPEN, pmFrameEventHandler::OnUpdateAlwaysEnabled)
    EVT_MENU(pmID_ADD_PROJECT, pmFrameEventHandler::OnAdd)
    EVT_UPDATE_UI(pmID_ADD_PROJECT, pmFrameEventHandler::OnUpdateAlwaysEnabled)
    EVT_MENU(pmID_CLOSE_ALL, pmFrameEventHandler::OnCloseAll)
    EVT_UPDATE_UI(pmID_CLOSE_ALL, pmFrameEventHandler::OnUpdateProjectOpen)
    EVT_MENU(wxID_NEW, pmFrameEventHandler::OnNew)
    EVT_UPDATE_UI(wxID_NEW, pmFrameEventHandler::OnUpdateAlwaysEnabled)
    EVT_MENU(wxID_SAVE, pmFrameEventHandler::OnSave)
    EVT_UPDATE_UI(wxID_SAVE, pmFrameEventHandler::OnUpdateProjectOpen)
    EVT_MENU(wxID_SAVEAS, pmFrameEventHandler::OnSaveAs)
    EVT_UPDATE_UI(wxID_SAVEAS, pmFrameEventHandler::OnUpdateProjectOpen)
    EVT_MENU(wxID_PRINT, pmFrameEventHandler::OnPrint)
    EVT_UPDATE_UI(wxID_PRINT, pmFrameEventHandler::OnUpdatePrint)
    EVT_MENU(wxID_PREVIEW, pmFrameEventHandler::OnPrintPreview)
    EVT_UPDATE_UI(wxID_PREVIEW, pmFrameEventHandler::OnUpdatePrint)
    EVT_MENU(wxID_PRINT_SETUP, pmFrameEventHandler::OnPageSetup)
    EVT_UPDATE_UI(wxID_PRINT_SETUP, pmFrameEventHandler::OnUpdateAlwaysEnabled)
    EVT_MENU(pmID_IMPORT, pmFrameEventHandler::OnImport)
    EVT_UPDATE_UI(pmID_IMPORT, pmFrameEventHandler::OnUpdateImport)
    EVT_MENU(pmID_PREVIOUS_DOCUMENT, pmFrameEventHandler::OnPreviousDocument)
    EVT_UPDATE_UI(pmID_PREVIOUS_DOCUMENT, pmFrameEventHandler::OnUpdatePreviousDocument)
    EVT_MENU(pmID_NEXT_DOCUMENT, pmFrameEventHandler::OnNextDocument)
    EVT_UPDATE_UI(pmID_NEXT_DOCUMENT, pmFrameEventHandler::OnUpdateNextDocument)
    EVT_MENU(pmID_DELETE_DOCUMENT, pmFrameEventHandler::OnDeleteDocument)
    EVT_UPDATE_UI(pmID_DELETE_DOCUMENT, pmFrameEventHandler::OnUpdateDeleteDocument)
    EVT_MENU(wxID_COPY, pmFrameEventHandler::OnCopy)
    EVT_UPDATE_UI(wxID_COPY, pmFrameEventHandler::OnUpdateCopy)
    EVT_MENU(wxID_CUT, pmFrameEventHandler::OnCut)
    EVT_UPDATE_UI(wxID_CUT, pmFrameEventHandler::OnUpdateCut)
    EVT_MENU(wxID_PASTE, pmFrameEventHandler::OnPaste)
    EVT_UPDATE_UI(wxID_PASTE, pmFrameEventHandler::OnUpdatePaste)
    EVT_MENU(pmID_EDIT_TITLE, pmFrameEventHandler::OnEditTitle)
    EVT_UPDATE_UI(pmID_EDIT_TITLE, pmFrameEventHandler::OnUpdateEditTitle)
    EVT_MENU(pmID_PASTE_NEW_DOCUMENT, pmFrameEventHandler::OnPasteNewDocument)
    EVT_UPDATE_UI(pmID_PASTE_NEW_DOCUMENT, pmFrameEventHandler::OnUpdatePasteNewDocument)
    EVT_MENU(pmID_NEW_DOCUMENT, pmFrameEventHandler::OnNewDocument)
    EVT_UPDATE_UI(pmID_NEW_DOCUMENT, pmFrameEventHandler::OnUpdateNewDocument)
    EVT_MENU(pmID_CLEAN_PROJECT, pmFrameEventHandler::OnCleanProject)
    EVT_UPDATE_UI(pmID_CLEAN_PROJECT, pmFrameEventHandler::OnUpdateCleanProject)
    EVT_MENU_RANGE(pmID_TREE_FIRST, pmID_TREE_LAST, pmFrameEventHandler::OnTreeCommand)
    EVT_UPDATE_UI_RANGE(pmID_TREE_FIRST, pmID_TREE_LAST, pmFrameEventHandler::OnUpdateTreeCommand)
    EVT_MENU(pmID_DOCUMENT_PROPERTIES, pmFrameEventHandler::OnDocumentProperties)
    EVT_UPDATE_UI(pmID_DOCUMENT_PROPERTIES, pmFrameEventHandler::OnUpdateDocumentProperties)
    EVT_MENU(pmID_PROJECT_PROPERTIES, pmFrameEventHandler::OnProjectProperties)
    EVT_UPDATE_UI(pmID_PROJECT_PROPERTIES, pmFrameEventHandler::OnUpdateProjectProperties)
    EVT_MENU(pmID_CLOSE_DOCUMENT, pmFrameEventHandler::OnCloseDocument)
    EVT_UPDATE_UI(pmID_CLOSE_DOCUMENT, pmFrameEventHandler::OnUpdateCloseDocument)
    EVT_MENU(pmID_TOGGLE_MULTIPLE_DOCUMENTS, pmFrameEventHandler::OnToggleMultipleDocumentMode)
    EVT_UPDATE_UI(pmID_TOGGLE_MULTIPLE_DOCUMENTS,
                  pmFrameEventHandler::OnUpdateToggleMultipleDocumentMode)
    EVT_MENU(pmID_SORT_CHILDREN, pmFrameEventHandler::OnSortChildren)
    EVT_UPDATE_UI(pmID_SORT_CHILDREN, pmFrameEventHandler::OnUpdateSortChildren)
    EVT_MENU_RANGE(wxID_FILE1, wxID_FILE9, pmFrameEventHandler::OnRecentFile)
    EVT_UPDATE_UI(wxID_UNDO, pmFrameEventHandler::OnUpdateAlwaysDisabled)
    EVT_UPDATE_UI(wxID_REDO, pmFrameEventHandler::OnUpdateAlwaysDisabled)
    EVT_UPDATE_UI(wxID_FIND, pmFrameEventHandler::OnUpdateAlwaysDisabled)
    EVT_UPDATE_UI(pmID_TREE_DISABLED, pmFrameEventHandler::OnUpdateAlwaysDisabled)
    EVT_MENU(pmID_ONE_OFF_SEARCH, pmFrameEventHandler::OnOneOffSearch)
    EVT_UPDATE_UI(pmID_ONE_OFF_SEARCH, pmFrameEventHandler::OnUpdateOneOffSearch)
    EVT_MENU_RANGE(pmID_SEARCH_FIRST, pmID_SEARCH_NEXT, pmFrameEventHandler::OnSearchStep)
    EVT_UPDATE_UI_RANGE(pmID_SEARCH_FIRST, pmID_SEARCH_NEXT,
                        pmFrameEventHandler::OnUpdateSearchStep)
    EVT_AUINOTEBOOK_ALLOW_DND(wxID_ANY, pmFrameEventHandler::OnNotebookAllowDND)
    EVT_AUINOTEBOOK_PAGE_CLOSE(wxID_ANY, pmFrameEventHandler::OnNotebookPageClose)
wxEND_EVENT_TABLE()

// ---- projects and frames ----

void pmFrameEventHandler::OnClose(wxCommandEvent&)
{
    // The main frame leaves the choice of project to the manager, whereas an undocked frame closes
    // the project that owns the document it shows.
    if (IsMainFrame())
    {
        Manager().CloseProject();
        return;
    }
    pmView* view = GetView();
    pmDocument* doc = view ? view->GetDocument() : nullptr;
    // The view, its document or the document's project may each be missing; nothing is closed
    // then.
    if (doc && doc->GetProject())
        doc->GetProject()->Close();
}

void pmFrameEventHandler::OnExit(wxCommandEvent&)
{
    // Asks as closing the window does: only a close nobody can refuse (the
    // session ends) goes without the question.
    if (wxTheApp && wxTheApp->GetTopWindow())
        wxTheApp->GetTopWindow()->Close(false);
}

void pmFrameEventHandler::OnCloseFrame(wxCommandEvent&)
{
    // Passing true forces the close, so a close handler cannot veto it, unlike the request that
    // OnExit makes.
    if (m_frame)
        m_frame->Close(true);
}

void pmFrameEventHandler::OnToggleDocking(wxCommandEvent&)
{
    pmView* view = GetView();
    // The test is repeated from OnUpdateToggleDocking because a command event can arrive without
    // the menu state having been refreshed first.
    if (!view || !Manager().CanToggleDocking(view))
        return;
    // The view's current state picks the direction, so the same command undocks a docked document
    // and docks an undocked one.
    if (view->GetDocked())
        Manager().Undock(view->GetDocument(), nullptr);
    else
        Manager().Dock(view->GetDocument());
}

void pmFrameEventHandler::OnOpen(wxCommandEvent&)
{
    // The flag is the only difference from OnAdd, which makes the same call with false.
    Manager().Open(true);
}

void pmFrameEventHandler::OnAdd(wxCommandEvent&)
{
    Manager().Open(false);
}

void pmFrameEventHandler::OnCloseAll(wxCommandEvent&)
{
    Manager().Close(true);
}

void pmFrameEventHandler::OnNew(wxCommandEvent&)
{
    Manager().New(false);
}

void pmFrameEventHandler::OnSave(wxCommandEvent&)
{
    Manager().Save(true);
}

void pmFrameEventHandler::OnSaveAs(wxCommandEvent&)
{
    Manager().SaveAs();
}

void pmFrameEventHandler::OnPrint(wxCommandEvent&)
{
    Manager().Print();
}

void pmFrameEventHandler::OnPrintPreview(wxCommandEvent&)
{
    Manager().PrintPreview();
}

void pmFrameEventHandler::OnPageSetup(wxCommandEvent&)
{
    Manager().PageSetup();
}

void pmFrameEventHandler::OnImport(wxCommandEvent&)
{
    // CanImport is asked again at the moment of running, since the state shown on the menu may be
    // out of date.
    if (Manager().CanImport())
        Manager().Import(m_frame);
}

void pmFrameEventHandler::OnCleanProject(wxCommandEvent&)
{
    // Acts on the manager's selected project, not on the project of the document this frame shows;
    // with none selected nothing happens.
    if (pmProject* project = Manager().GetSelectedProject())
        project->Clean(nullptr);
}

void pmFrameEventHandler::OnProjectProperties(wxCommandEvent&)
{
    Manager().ViewProjectProperties(m_frame);
}

void pmFrameEventHandler::OnRecentFile(wxCommandEvent& event)
{
    wxFileHistory& history = Manager().GetFileHistory();
    // Menu ids become list positions by subtracting the history's base id: with a base of
    // wxID_FILE1, wxID_FILE3 gives position 2.
    const int position = event.GetId() - history.GetBaseId();
    // The event table accepts nine ids however many files are remembered. With two entries only
    // positions 0 and 1 pass, and a higher one is ignored instead of being looked up. The cast
    // keeps the comparison signed.
    if (position >= 0 && position < int(history.GetCount()))
        Manager().Open(history.GetHistoryFile(position), true);
}

// Shared by close, close all, save and save as, which all need at least one open project.
void pmFrameEventHandler::OnUpdateProjectOpen(wxUpdateUIEvent& event)
{
    event.Enable(ProjectOpen());
}

void pmFrameEventHandler::OnUpdateAlwaysEnabled(wxUpdateUIEvent& event)
{
    event.Enable(true);
}

// Reached only when the focused control, the view and the modules have left the item unanswered,
// so a control that supports undo, for instance, can still enable it.
void pmFrameEventHandler::OnUpdateAlwaysDisabled(wxUpdateUIEvent& event)
{
    event.Enable(false);
}

void pmFrameEventHandler::OnUpdateToggleDocking(wxUpdateUIEvent& event)
{
    // Uses the same view and the same test as OnToggleDocking, so the item is enabled exactly when
    // the command would act.
    pmView* view = GetView();
    event.Enable(view && Manager().CanToggleDocking(view));
}

// One rule serves both print and print preview.
void pmFrameEventHandler::OnUpdatePrint(wxUpdateUIEvent& event)
{
    event.Enable(Manager().CanPrint());
}

void pmFrameEventHandler::OnUpdateImport(wxUpdateUIEvent& event)
{
    event.Enable(Manager().CanImport());
}

void pmFrameEventHandler::OnUpdateCleanProject(wxUpdateUIEvent& event)
{
    event.Enable(Manager().GetSelectedProject() != nullptr);
}

void pmFrameEventHandler::OnUpdateProjectProperties(wxUpdateUIEvent& event)
{
    event.Enable(Manager().CanViewProjectProperties());
}

// ---- documents ----
// Copy, cut and delete take the document selected in the tree, as their
// enable rules and paste do: a child shown through its viewable ancestor is
// never confused with that ancestor.

void pmFrameEventHandler::OnPreviousDocument(wxCommandEvent&)
{
    // Stepping works on this frame's client area, so each frame moves through documents by itself
    // and the tree selection is not consulted here.
    Manager().PreviousDocument(m_multiDocumentWindow);
}

void pmFrameEventHandler::OnNextDocument(wxCommandEvent&)
{
    Manager().NextDocument(m_multiDocumentWindow);
}

void pmFrameEventHandler::OnUpdatePreviousDocument(wxUpdateUIEvent& event)
{
    pmView* view = GetView();
    pmDocument* doc = view ? view->GetDocument() : nullptr;
    // Enabled by actually looking for a neighbour of the shown document and discarding what is
    // found; a frame without a view or document disables the item.
    event.Enable(doc && Manager().FindPreviousDocument(doc) != nullptr);
}

void pmFrameEventHandler::OnUpdateNextDocument(wxUpdateUIEvent& event)
{
    pmView* view = GetView();
    pmDocument* doc = view ? view->GetDocument() : nullptr;
    event.Enable(doc && Manager().FindNextDocument(doc, nullptr) != nullptr);
}

void pmFrameEventHandler::OnDeleteDocument(wxCommandEvent&)
{
    pmDocument* doc = TreeSelection();
    // The order matters: the user is asked only after the manager has said the delete is possible.
    // The question comes from the manager's ConfirmDeleteNote, while OnCut uses the local
    // ConfirmDelete.
    if (doc && Manager().CanDeleteNote(doc) && Manager().ConfirmDeleteNote(doc))
        Manager().DeleteNote(doc);
}

void pmFrameEventHandler::OnUpdateDeleteDocument(wxUpdateUIEvent& event)
{
    pmDocument* doc = TreeSelection();
    event.Enable(doc && Manager().CanDeleteNote(doc));
}

void pmFrameEventHandler::OnCopy(wxCommandEvent&)
{
    pmDocument* doc = TreeSelection();
    if (doc && Manager().CanCopyNote(doc))
        Manager().CopyNote(doc);
}

void pmFrameEventHandler::OnUpdateCopy(wxUpdateUIEvent& event)
{
    pmDocument* doc = TreeSelection();
    // The menu state asks the document itself, while OnCopy asks the manager's CanCopyNote. A
    // change to the copy rule has to consider both places; cut is split in the same way.
    event.Enable(doc && doc->CanCopy());
}

void pmFrameEventHandler::OnCut(wxCommandEvent&)
{
    pmDocument* doc = TreeSelection();
    // The permission test comes before the question, so nobody is asked about a cut that would be
    // refused. Answering anything but yes leaves the document in place.
    if (doc && Manager().CanCutNote(doc) && ConfirmDelete(doc))
        Manager().CutNote(doc);
}

void pmFrameEventHandler::OnUpdateCut(wxUpdateUIEvent& event)
{
    pmDocument* doc = TreeSelection();
    event.Enable(doc && doc->CanCut());
}

void pmFrameEventHandler::OnPaste(wxCommandEvent&)
{
    pmDocument* parent = nullptr;
    pmDocument* before = nullptr;
    // OnUpdatePaste calls the same search, so the item is enabled exactly when a place exists, and
    // the paste uses the place that was approved.
    if (FindPastePlace(parent, before))
        Manager().PasteNote(parent, before);
}

void pmFrameEventHandler::OnUpdatePaste(wxUpdateUIEvent& event)
{
    pmDocument* parent = nullptr;
    pmDocument* before = nullptr;
    event.Enable(FindPastePlace(parent, before));
}

void pmFrameEventHandler::OnEditTitle(wxCommandEvent&)
{
    // Title editing starts from this frame's client area, unlike copy, cut and delete, which start
    // from the tree selection.
    Manager().EditTitle(m_multiDocumentWindow);
}

void pmFrameEventHandler::OnUpdateEditTitle(wxUpdateUIEvent& event)
{
    pmView* view = GetView();
    // Judges the document shown in this frame; CanEditTitle accepts the null that a view without a
    // document gives.
    event.Enable(view && CanEditTitle(view->GetDocument()));
}

void pmFrameEventHandler::OnPasteNewDocument(wxCommandEvent&)
{
    Manager().PasteNewNote(m_multiDocumentWindow);
}

void pmFrameEventHandler::OnUpdatePasteNewDocument(wxUpdateUIEvent& event)
{
    // Asks the manager without naming a client area, so the answer does not depend on which frame
    // is asking.
    event.Enable(Manager().CanPasteNewNote(nullptr));
}

void pmFrameEventHandler::OnNewDocument(wxCommandEvent&)
{
    Manager().NewDocument(m_frame, m_multiDocumentWindow);
}

void pmFrameEventHandler::OnUpdateNewDocument(wxUpdateUIEvent& event)
{
    event.Enable(Manager().CanCreateNewDocument());
}

void pmFrameEventHandler::OnTreeCommand(wxCommandEvent& event)
{
    // The parentheses around the member access are required because a call binds tighter than the
    // .* operator. The can test is not repeated here, so the run method is called whenever the id
    // has a row.
    if (const TreeCommand* command = FindTreeCommand(event.GetId()))
        (Manager().*(command->run))();
}

void pmFrameEventHandler::OnUpdateTreeCommand(wxUpdateUIEvent& event)
{
    const TreeCommand* command = FindTreeCommand(event.GetId());
    // An id without a row disables the item, and the short circuit keeps the null row from being
    // used.
    event.Enable(command && (Manager().*(command->can))());
}

void pmFrameEventHandler::OnDocumentProperties(wxCommandEvent&)
{
    pmDocument* doc = TreeSelection();
    // The view belongs to the document selected in the tree, which need not be the one this frame
    // shows. If the document has no view, there is nothing to ask for properties.
    pmView* view = doc ? doc->GetView() : nullptr;
    if (view && view->CanShowProperties())
        view->ShowProperties(m_frame);
}

void pmFrameEventHandler::OnUpdateDocumentProperties(wxUpdateUIEvent& event)
{
    pmDocument* doc = TreeSelection();
    pmView* view = doc ? doc->GetView() : nullptr;
    event.Enable(view && view->CanShowProperties());
}

void pmFrameEventHandler::OnCloseDocument(wxCommandEvent&)
{
    // Follows the chain from client area to current container to view, stopping at the first null,
    // so a frame without a client area or with an empty container closes nothing.
    pmContainerWindow* container =
        m_multiDocumentWindow ? m_multiDocumentWindow->GetCurrentContainer() : nullptr;
    pmView* view = container ? container->GetView() : nullptr;
    if (view && view->GetDocument())
        Manager().UndisplayDocument(view->GetDocument(), m_multiDocumentWindow, false, true, true);
}

void pmFrameEventHandler::OnUpdateCloseDocument(wxUpdateUIEvent& event)
{
    pmContainerWindow* container =
        m_multiDocumentWindow ? m_multiDocumentWindow->GetCurrentContainer() : nullptr;
    pmView* view = container ? container->GetView() : nullptr;
    // Enabled only in multiple document mode and only for a shown document other than the
    // manager's root node. The leading pointer tests guard the calls after them, so their order
    // must stay.
    event.Enable(m_multiDocumentWindow && m_multiDocumentWindow->GetMultipleDocumentMode() &&
                 view && view->GetDocument() &&
                 view->GetDocument() != Manager().GetRootNode());
}

void pmFrameEventHandler::OnToggleMultipleDocumentMode(wxCommandEvent&)
{
    // The mode is read from the manager and written back inverted. It is held there and not in the
    // frame, so the command means the same from every frame.
    Manager().SetMultiDocumentMode(!Manager().GetMultiDocumentMode());
}

void pmFrameEventHandler::OnUpdateToggleMultipleDocumentMode(wxUpdateUIEvent& event)
{
    // Sets only the check mark; Enable is not called, so the item's enabled state is left as it
    // was.
    event.Check(Manager().GetMultiDocumentMode());
}

void pmFrameEventHandler::OnSortChildren(wxCommandEvent&)
{
    Manager().SortChildren();
}

void pmFrameEventHandler::OnUpdateSortChildren(wxUpdateUIEvent& event)
{
    // No frame, view or client area is passed, so the manager alone decides what would be sorted.
    event.Enable(Manager().CanSortChildren());
}

// ---- search ----

void pmFrameEventHandler::OnOneOffSearch(wxCommandEvent& event)
{
    // The frame's own table shows the search page.
    event.Skip();
}

void pmFrameEventHandler::OnUpdateOneOffSearch(wxUpdateUIEvent& event)
{
    // Although OnOneOffSearch passes its command on to the frame's table, the menu state is
    // settled here, because this handler does not skip.
    event.Enable(Manager().CanSearch());
}

void pmFrameEventHandler::OnSearchStep(wxCommandEvent& event)
{
    // An id outside the four steps gives null and is ignored; otherwise the row's method runs and
    // its bool result is dropped.
    if (const SearchStep* step = FindSearchStep(event.GetId()))
        (Manager().*(step->run))();
}

void pmFrameEventHandler::OnUpdateSearchStep(wxUpdateUIEvent& event)
{
    const SearchStep* step = FindSearchStep(event.GetId());
    // Reads the same row as OnSearchStep, so the state always belongs to the step that would run.
    event.Enable(step && (Manager().*(step->can))());
}

// ---- the notebook of the framework's own layout ----

void pmFrameEventHandler::OnNotebookAllowDND(wxAuiNotebookEvent& event)
{
    // wxAuiNotebook refuses tabs dragged in from another notebook unless a handler explicitly
    // allows them; without this call such a drop would do nothing.
    event.Allow();
}

void pmFrameEventHandler::OnNotebookPageClose(wxAuiNotebookEvent& event)
{
    // The veto keeps the notebook from removing the page itself when its close button is used.
    // Without it a page could vanish without going through the manager, which OnCloseDocument
    // relies on to take a document off display.
    event.Veto();
}
