// The client area, its containers, views and the title header: what the
// manager shows where, views reused from a container's cache, switching
// between one and several documents, docking and undocking, and renaming a
// document in its title header.

#include "framework/pmcommandids.h"
#include "windowfixture.h"

#include "workspace/pmnavbar.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

// Supplies the runtime class information that lets the view be created from its class info. This
// and the static flag below may be defined in only one source file of a program.
wxIMPLEMENT_DYNAMIC_CLASS(qsNoteView, pmView);
// One flag shared by all note views and kept between tests: a test that clears it must set it
// again, or later displays are refused too.
bool qsNoteView::sm_allowUndisplay = true;

// Two notes of the same type and a folder of another are the smallest set that shows both a view
// being reused and a view being exchanged for one of another class.
class ClientArea : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        project = NewProject(wxT("guide.qsx"));
        ASSERT_NE(project, nullptr);
        root = project->GetProjectRootNode();
        first = AddNote(root, wxT("First"));
        second = AddNote(root, wxT("Second"));
        folder = AddFolder(root, wxT("Chapter"));
        // A fatal failure during set-up makes the test framework skip the test body, so the tests
        // use these pointers without checking them again.
        ASSERT_TRUE(first && second && folder);
    }

    // Answers false when the view now shown refuses to give way, so callers check the result
    // before they look at the document's view.
    bool Display(pmDocument* doc) { return manager->DisplayDocument(doc, area, true, nullptr); }

    pmProject* project = nullptr;
    pmDocument* root = nullptr;
    pmTextNoteDocument* first = nullptr;
    pmTextNoteDocument* second = nullptr;
    pmHTMLFolderDocument* folder = nullptr;
};

// Follows one view object through four displays by comparing its address and its counters, which
// tells a reused view from a new one that merely looks the same.
TEST_F(ClientArea, SingleDocumentModeReusesTheCachedViewOfTheSameClass)
{
    ASSERT_TRUE(Display(first));
    qsNoteView* view = pmCheckedCast<qsNoteView>(first->GetView());
    ASSERT_NE(view, nullptr);
    pmContainerWindow* transient = area->GetTransientContainer();
    EXPECT_EQ(view->GetContainerWindow(), transient);
    // Making and showing the view has already moved these counters, so the later checks compare
    // with the values taken here and not with fixed numbers.
    const int made = view->windowsMade;
    const int questions = view->saveQuestions;

    // Displaying the shown document again changes nothing.
    ASSERT_TRUE(Display(first));
    EXPECT_EQ(first->GetView(), view);
    EXPECT_EQ(view->saveQuestions, questions);

    // A second note of the same type: the same view, its windows kept.
    ASSERT_TRUE(Display(second));
    EXPECT_EQ(second->GetView(), view);
    // The view has changed hands: the object lives on with the second note, while the first note
    // no longer has a view at all.
    EXPECT_EQ(first->GetView(), nullptr);
    EXPECT_EQ(view->windowsMade, made);
    // Leaving the first note asks about saving exactly once more. The view is not told to hide,
    // since it goes straight on with the second note.
    EXPECT_EQ(view->saveQuestions, questions + 1);
    EXPECT_FALSE(view->lastHide);

    // Another type gets its own view; the note view waits hidden in the cache.
    ASSERT_TRUE(Display(folder));
    EXPECT_NE(folder->GetView(), nullptr);
    EXPECT_TRUE(view->lastHide);
    EXPECT_FALSE(view->GetWindow()->IsShown());
    EXPECT_NE(transient->GetViewCache().Find(view), nullptr);

    ASSERT_TRUE(Display(first));
    EXPECT_EQ(first->GetView(), view);
    // The count of windows made is still the first one, so the view came back out of the cache
    // with its old windows and was not built again.
    EXPECT_EQ(view->windowsMade, made);
    EXPECT_TRUE(view->GetWindow()->IsShown());
    // The count leaves out the transient container, so it is zero although a document is on show.
    EXPECT_EQ(area->GetContainerCount(), 0);
    EXPECT_EQ(frame->GetTitle(), wxT("Quillstack - [First*]"));  // a new note, never saved
}

TEST_F(ClientArea, AViewThatRefusesToGiveWayKeepsItsDocumentShown)
{
    ASSERT_TRUE(Display(first));
    qsNoteView::sm_allowUndisplay = false;
    // The shown view is asked before the second note gets one, so a refusal leaves the first note
    // in place and the second without a view.
    EXPECT_FALSE(Display(second));
    EXPECT_EQ(ShownDocument(), first);
    EXPECT_EQ(second->GetView(), nullptr);
    qsNoteView::sm_allowUndisplay = true;
    EXPECT_TRUE(Display(second));
    EXPECT_EQ(ShownDocument(), second);
}

TEST_F(ClientArea, UndisplayingWithoutKeepingDeletesTheViewAfterItLeftTheCache)
{
    ASSERT_TRUE(Display(first));
    // Only the address is kept for the searches below. The view is deleted by the undisplay, so
    // its container has to be read before that and the pointer must not be followed afterwards.
    pmView* view = first->GetView();
    pmContainerWindow* container = view->GetContainerWindow();
    ASSERT_TRUE(manager->UndisplayDocument(first, area, false, true, true));
    EXPECT_EQ(container->GetViewCache().Find(view), nullptr);
    EXPECT_EQ(pmView::GetViews().Find(view), nullptr);
    // The document has no view left, so a second undisplay answers false and does no further work.
    EXPECT_FALSE(manager->UndisplayDocument(first, area, false, true, true));
}

TEST_F(ClientArea, SwitchingModesMovesTheShownDocumentBetweenContainers)
{
    ASSERT_TRUE(Display(first));
    ASSERT_FALSE(area->GetNavigationBar()->IsShown());
    // Measured while the navigation bar is hidden; both the reduced area and the one restored at
    // the end are compared with it.
    const wxRect whole = area->GetContainerArea();

    manager->SetMultiDocumentMode(true);
    EXPECT_TRUE(area->GetMultipleDocumentMode());
    EXPECT_TRUE(area->GetNavigationBar()->IsShown());
    ASSERT_EQ(area->GetContainerCount(), 1);
    // The document on show when the mode changes is carried over into the first container of its
    // own and becomes the current one.
    EXPECT_EQ(first->GetView()->GetContainerWindow(), area->GetContainerWindow(0));
    EXPECT_EQ(area->GetCurrentContainer(), area->GetContainerWindow(0));
    // The bar takes its height from the bottom of the area. With 500 pixels in all and a bar of
    // 28, the containers get 472 and the bar starts at y 472.
    EXPECT_EQ(area->GetContainerArea().height,
              whole.height - area->GetNavigationBar()->GetSize().y);
    EXPECT_EQ(area->GetNavigationBar()->GetPosition(), wxPoint(0, area->GetContainerArea().height));

    // Each note gets a container of its own; a folder page stays transient.
    ASSERT_TRUE(Display(second));
    EXPECT_EQ(area->GetContainerCount(), 2);
    EXPECT_NE(first->GetView(), nullptr);
    ASSERT_TRUE(Display(folder));
    EXPECT_EQ(folder->GetView()->GetContainerWindow(), area->GetTransientContainer());
    EXPECT_EQ(area->GetContainerCount(), 2);
    // The transient container has no place in the numbered list, so looking up its index gives -1
    // even while it shows the folder.
    EXPECT_EQ(area->GetContainerWindowIndex(area->GetTransientContainer()), -1);
    // Makes the second note current again, since the current document is the one that survives the
    // change of mode below.
    ASSERT_TRUE(Display(second));

    // Back to one document: every per-document view goes, the current
    // document is shown again in the transient container.
    pmView* firstView = first->GetView();
    manager->SetMultiDocumentMode(false);
    EXPECT_FALSE(area->GetNavigationBar()->IsShown());
    EXPECT_EQ(area->GetContainerCount(), 0);
    EXPECT_EQ(first->GetView(), nullptr);
    // The old address is only searched for in the list of all views; the view itself is gone by
    // now.
    EXPECT_EQ(pmView::GetViews().Find(firstView), nullptr);
    EXPECT_EQ(ShownDocument(), second);
    EXPECT_EQ(second->GetView()->GetContainerWindow(), area->GetTransientContainer());
    EXPECT_EQ(area->GetContainerArea(), whole);
    EXPECT_EQ(manager->SelectedForCommand(), second);

    // Setting the same mode again changes nothing.
    pmView* secondView = second->GetView();
    // The unchanged view pointer shows that a repeated call returns early and does not tear down
    // and rebuild the display.
    manager->SetMultiDocumentMode(false);
    EXPECT_EQ(second->GetView(), secondView);
}

TEST_F(ClientArea, ClosingContainersShowsTheFirstRemainingOrNone)
{
    manager->SetMultiDocumentMode(true);
    ASSERT_TRUE(Display(first));
    ASSERT_TRUE(Display(second));
    // Both containers are read while the notes still have views; after the closing steps there is
    // no view left to ask.
    pmContainerWindow* firstContainer = first->GetView()->GetContainerWindow();
    pmContainerWindow* secondContainer = second->GetView()->GetContainerWindow();
    ASSERT_EQ(area->GetCurrentContainer(), secondContainer);
    // Showing the container that is already current counts as success, not as a refusal.
    EXPECT_TRUE(area->ShowContainer(secondContainer, true, false));

    // Closing a container that is not current keeps the current one.
    wxCommandEvent close(wxEVT_MENU, pmID_CLOSE_DOCUMENT);
    ASSERT_TRUE(area->ShowContainer(firstContainer, true, false));
    // The event is handled before the call returns, so the effects of the close command can be
    // checked at once without letting the windows settle.
    frame->GetEventHandler()->ProcessEvent(close);
    EXPECT_EQ(first->GetView(), nullptr);
    EXPECT_EQ(area->GetContainerCount(), 1);
    EXPECT_EQ(area->GetCurrentContainer(), secondContainer);

    // The transient container is not one of the numbered ones, so asking to close it removes
    // nothing and answers the container that is current.
    EXPECT_EQ(area->CloseContainer(area->GetTransientContainer()), secondContainer);
    manager->UndisplayDocument(second, area, false, true, true);
    EXPECT_EQ(area->GetContainerCount(), 0);
    EXPECT_EQ(area->GetCurrentContainer(), nullptr);
    // No containers are left, so 5 and 3 are both out of range. Closing by such an index answers
    // null and showing by it answers false.
    EXPECT_EQ(area->CloseContainer(5), nullptr);
    EXPECT_FALSE(area->ShowContainer(3, true, false));
}

// Display calls are guarded against running inside one another. Had the guard stayed set after an
// early return, the later displays here would do nothing and their documents would get no view.
TEST_F(ClientArea, TheDisplayGuardIsReleasedOnEveryPath)
{
    ASSERT_TRUE(Display(first));
    // A refused display leaves early; the next one still runs.
    qsNoteView::sm_allowUndisplay = false;
    EXPECT_FALSE(Display(second));
    qsNoteView::sm_allowUndisplay = true;

    // A display asked for while one is under way returns at once.
    qsNoteView* view = pmCheckedCast<qsNoteView>(first->GetView());
    bool nested = false;
    // The note view is reused for the second note, so this hook runs in the middle of that
    // display. It writes to a local variable and is therefore cleared as soon as the display
    // returns.
    view->onActivate = [&] { nested = Display(folder); };
    ASSERT_TRUE(Display(second));
    view->onActivate = nullptr;
    // The inner call answers true although the folder got no view: during a running display, true
    // does not mean that the document is shown.
    EXPECT_TRUE(nested);
    EXPECT_EQ(folder->GetView(), nullptr);
    EXPECT_EQ(ShownDocument(), second);
    EXPECT_TRUE(Display(folder));
    EXPECT_NE(folder->GetView(), nullptr);
}

// ---------------------------------------------------------------------------
// Docking

class Docking : public ClientArea
{
protected:
    // Docking needs the mode for several documents, so it is set before the first note is
    // displayed and the note gets a container of its own.
    void SetUp() override
    {
        ClientArea::SetUp();
        manager->SetMultiDocumentMode(true);
        ASSERT_TRUE(Display(first));
    }

    // The same command does opposite things depending on the target: sent to the main frame it
    // undocks the current note, sent to an undocked frame it docks that note back. The answer
    // tells whether a handler took the event.
    bool Command(wxWindow* target, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        return target->GetEventHandler()->ProcessEvent(event);
    }
};

TEST_F(Docking, ANoteUndocksIntoAFrameOfItsOwnAndDocksBack)
{
    ASSERT_TRUE(Command(frame, pmID_TOGGLE_DOCKING));
    // Read after the command, so that the test does not depend on the same view object surviving
    // the move to another frame.
    pmView* view = first->GetView();
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(view->GetDocked());
    pmFrame* undocked = view->GetUndockedFrame();
    ASSERT_NE(undocked, nullptr);
    EXPECT_TRUE(undocked->IsShown());
    EXPECT_FALSE(undocked->IsMainFrame());
    EXPECT_EQ(undocked->GetTitle(), wxT("Quillstack - [First*]"));  // never saved
    EXPECT_EQ(view->GetContainerWindow()->FindFrame(), undocked);
    // The main window keeps no empty container behind for a note that has left it.
    EXPECT_EQ(area->GetContainerCount(), 0);
    EXPECT_TRUE(manager->GetViews().Find(view) != nullptr);
    qsSaveScreenshot(undocked, wxT("workspace_undocked_note"));

    // Undocking again or docking a docked document changes nothing.
    EXPECT_TRUE(manager->Undock(first, nullptr));
    EXPECT_EQ(first->GetView()->GetUndockedFrame(), undocked);

    // The dock command in the undocked frame brings it back.
    ASSERT_TRUE(Command(undocked, pmID_TOGGLE_DOCKING));
    // The way back is finished only once pending events have run, so the view is looked up after
    // that and not straight after the command.
    qsLetWindowsSettle(3);
    ASSERT_NE(first->GetView(), nullptr);
    EXPECT_TRUE(first->GetView()->GetDocked());
    EXPECT_EQ(first->GetView()->GetContainerWindow()->FindFrame(), frame);
    EXPECT_EQ(area->GetContainerCount(), 1);
    pmView* docked = first->GetView();
    EXPECT_TRUE(manager->Dock(first));
    EXPECT_EQ(first->GetView(), docked);
}

TEST_F(Docking, MovingAnUndockedFrameOverTheMainClientAreaDocksItAtIdleTime)
{
    // Forty pixels to the right of the main frame, so that the undocked frame starts clear of the
    // client area.
    wxRect place(frame->GetRect().GetRight() + 40, 40, 300, 200);
    ASSERT_TRUE(manager->Undock(first, &place));
    pmFrame* undocked = first->GetView()->GetUndockedFrame();
    ASSERT_NE(undocked, nullptr);
    EXPECT_TRUE(undocked->GetJustUndocked());

    // The area's position is relative to its parent, so the parent has to do the conversion to
    // screen coordinates.
    const wxRect areaRect(area->GetParent()->ClientToScreen(area->GetPosition()), area->GetSize());
    // The dock probe lies half the frame's width in and five down. For an area at x 100 and 600
    // wide, the frame goes to 100 + 300 - 150 = 250 and its probe to 250 + 150 = 400, the middle,
    // 25 below the top edge.
    const wxPoint over(areaRect.x + areaRect.width / 2 - 150, areaRect.y + 20);

    // Just undocked: the first moves only place the frame.
    undocked->Move(over);
    // The move event is sent by hand, so the check need not wait for the window system to report
    // the move.
    wxMoveEvent early(over, undocked->GetId());
    undocked->GetEventHandler()->ProcessEvent(early);
    EXPECT_FALSE(undocked->GetDockPending());
    qsLetWindowsSettle(3);
    // Settling ends the just-undocked state; from here on a move over the client area counts as a
    // wish to dock.
    EXPECT_FALSE(undocked->GetJustUndocked());
    ASSERT_FALSE(first->GetView()->GetDocked());

    // Away from the main client area nothing is pending.
    undocked->Move(place.GetPosition());
    wxMoveEvent away(place.GetPosition(), undocked->GetId());
    undocked->GetEventHandler()->ProcessEvent(away);
    EXPECT_FALSE(undocked->GetDockPending());

    undocked->Move(over);
    wxMoveEvent moved(over, undocked->GetId());
    undocked->GetEventHandler()->ProcessEvent(moved);
    // The move handler only notes the request. The docking itself follows when the windows settle,
    // so the frame is not taken apart inside its own event.
    EXPECT_TRUE(undocked->GetDockPending());
    qsLetWindowsSettle(3);
    ASSERT_NE(first->GetView(), nullptr);
    EXPECT_TRUE(first->GetView()->GetDocked());
}

// The tree selection at the time of closing decides: a selected document returns to the main
// window, any other simply loses its view.
TEST_F(Docking, ClosingAnUndockedFrameDocksTheSelectedDocumentAndDropsAnyOther)
{
    ASSERT_TRUE(manager->Undock(first, nullptr));
    pmFrame* undocked = first->GetView()->GetUndockedFrame();
    SelectInTree(first);
    EXPECT_TRUE(undocked->Close());
    qsLetWindowsSettle(3);
    ASSERT_NE(first->GetView(), nullptr);
    EXPECT_TRUE(first->GetView()->GetDocked());

    ASSERT_TRUE(manager->Undock(first, nullptr));
    // Undocking again can give a new frame, and the earlier one has been closed, so the pointer
    // must be fetched afresh.
    undocked = first->GetView()->GetUndockedFrame();
    SelectInTree(second);
    EXPECT_TRUE(undocked->Close());
    qsLetWindowsSettle(3);
    EXPECT_EQ(first->GetView(), nullptr);
}

TEST(DockProbe, HalfTheWidthInAndFiveDownMustLieStrictlyInside)
{
    // Half the width is rounded down: 301 / 2 = 150, so x is 100 + 150 = 250 and y is 50 + 5 = 55.
    // In the next row 51 / 2 = 25 gives -101 + 25 = -76.
    EXPECT_EQ(pmDockProbePoint(wxRect(100, 50, 301, 200)), wxPoint(250, 55));
    EXPECT_EQ(pmDockProbePoint(wxRect(-101, 0, 51, 10)), wxPoint(-76, 5));
    const wxRect area(0, 0, 100, 100);
    struct Row
    {
        wxPoint probe;
        bool inside;
    };
    // The edges do not count as inside: 0 and 100 are refused, while 1 and 99 are accepted.
    for (const Row& row : {Row{{50, 50}, true}, Row{{0, 50}, false}, Row{{100, 50}, false},
                           Row{{1, 1}, true}, Row{{99, 99}, true}, Row{{50, 100}, false}})
    {
        EXPECT_EQ(pmIsDockProbeInside(row.probe, area), row.inside)
            << row.probe.x << "," << row.probe.y;
    }
}

TEST_F(Docking, DockingIsOfferedOnlyForNonRootViewsInMultipleDocumentMode)
{
    EXPECT_TRUE(manager->CanToggleDocking(first->GetView()));
    ASSERT_TRUE(Display(root));
    EXPECT_FALSE(manager->CanToggleDocking(root->GetView()));
    manager->SetMultiDocumentMode(false);
    // Displayed again because the change of mode removes the views of the separate containers, and
    // the check needs a view to ask about.
    ASSERT_TRUE(Display(first));
    EXPECT_FALSE(manager->CanToggleDocking(first->GetView()));
}

// ---------------------------------------------------------------------------
// The title header

class TitleHeader : public ClientArea
{
protected:
    void SetUp() override
    {
        ClientArea::SetUp();
        ASSERT_TRUE(Display(first));
        view = pmCheckedCast<qsNoteView>(first->GetView());
        ASSERT_NE(view, nullptr);
        // The header belongs to the view. A test that changes the mode or undocks the note must
        // fetch both again before it uses them.
        header = view->GetHeader();
        ASSERT_NE(header, nullptr);
        ASSERT_TRUE(header->IsShown());
    }

    // Hands the event straight to the header's handler, so neither the real pointer nor the
    // display matters. The position is in the header's own coordinates.
    void Mouse(wxEventType type, const wxPoint& at)
    {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(header);
        header->GetEventHandler()->ProcessEvent(event);
    }

    // The pointer jumps to the release point in a single motion event, so the header sees one move
    // and no steps in between.
    void Drag(const wxPoint& press, const wxPoint& release)
    {
        Mouse(wxEVT_LEFT_DOWN, press);
        Mouse(wxEVT_MOTION, release);
        Mouse(wxEVT_LEFT_UP, release);
    }

    void PressMoveRelease(int dx) { Drag(wxPoint(40, 5), wxPoint(40 + dx, 5)); }

    qsNoteView* view = nullptr;
    pmHeaderWindow* header = nullptr;
};

TEST_F(TitleHeader, AClickEditsTheTitleAndADragUndocksWhereDockingIsPossible)
{
    struct Row
    {
        bool multiple;
        bool locked;
        int titleMode;
        int dx;
        bool edits;
        bool undocks;
    };
    // A move of 2 is still a click and one of 3 is a drag. While only one document is shown there
    // is nothing to undock, so even 60 ends in editing. A lock or title mode 1 prevents editing,
    // but a lock does not prevent undocking.
    const std::vector<Row> rows = {
        {false, false, 0, 0, true, false},  {false, false, 0, 2, true, false},
        {false, false, 0, 60, true, false}, {false, true, 0, 0, false, false},
        {false, false, 1, 0, false, false}, {true, false, 0, 2, true, false},
        {true, false, 0, 3, false, true},   {true, true, 0, 60, false, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "multiple " << row.multiple << " locked " << row.locked
                                        << " mode " << row.titleMode << " dx " << row.dx);
        manager->SetMultiDocumentMode(row.multiple);
        ASSERT_TRUE(Display(first));
        // Changing the mode between rows can replace the view, so the view and its header are
        // fetched again for each row.
        view = pmCheckedCast<qsNoteView>(first->GetView());
        header = view->GetHeader();
        first->SetLocked(row.locked);
        first->SetTitleMode(row.titleMode);
        PressMoveRelease(row.dx);
        EXPECT_EQ(header->GetDragState(), 0);
        EXPECT_FALSE(header->GetDragOutline().IsShown());
        // Looked up again after the release, since undocking may have given the note another view.
        pmView* shown = first->GetView();
        EXPECT_EQ(!shown->GetDocked(), row.undocks);
        if (row.undocks)
        {
            // Docked back so that the next row starts from the main window again.
            manager->Dock(first);
        }
        else
        {
            EXPECT_EQ(header->IsEditing(), row.edits);
            // Cancelling closes the field without renaming, so the title stays the same for all
            // rows.
            header->CancelEditCtrl();
        }
        first->SetLocked(false);
        first->SetTitleMode(0);
        qsLetWindowsSettle(2);
    }
}

TEST_F(TitleHeader, PressAndHoldShowsTheDragOutlineWhileDocking)
{
    manager->SetMultiDocumentMode(true);
    ASSERT_TRUE(Display(first));
    header = pmCheckedCast<qsNoteView>(first->GetView())->GetHeader();
    Mouse(wxEVT_LEFT_DOWN, wxPoint(40, 5));
    Mouse(wxEVT_MOTION, wxPoint(42, 5));
    // State 1 means pressed but not yet moved far enough: from 40 to 42 is only two pixels, so no
    // outline is shown.
    EXPECT_EQ(header->GetDragState(), 1);
    EXPECT_FALSE(header->GetDragOutline().IsShown());
    Mouse(wxEVT_MOTION, wxPoint(90, 40));
    EXPECT_EQ(header->GetDragState(), 2);
    EXPECT_TRUE(header->GetDragOutline().IsShown());
    // The outline starts where the view's window is and follows the mouse.
    const wxRect start = header->GetDragOutline().GetRect();
    // The first motion that counts as a drag only brings up the outline at the window's present
    // place; the distance already covered shows from the next motion on.
    EXPECT_EQ(start, wxRect(header->GetParent()->ClientToScreen(wxPoint(0, 0)),
                            header->GetParent()->GetSize()));
    Mouse(wxEVT_MOTION, wxPoint(100, 60));
    // The offset is measured from the press and not from the last motion: (100, 60) - (40, 5) =
    // (60, 55).
    EXPECT_EQ(header->GetDragOutline().GetRect().GetPosition(),
              start.GetPosition() + wxPoint(60, 55));
    qsSaveScreenshot(frame, wxT("workspace_drag_outline"), false);
    Mouse(wxEVT_LEFT_UP, wxPoint(100, 60));
    EXPECT_FALSE(header->GetDragOutline().IsShown());
    ASSERT_FALSE(first->GetView()->GetDocked());
    EXPECT_EQ(first->GetView()->GetUndockedFrame()->GetPosition(),
              start.GetPosition() + wxPoint(60, 55));
}

TEST_F(TitleHeader, DraggingAnUndockedTitleMovesItsFrameAndDocksItOverTheMainDocument)
{
    manager->SetMultiDocumentMode(true);
    ASSERT_TRUE(Display(first));
    wxRect place(frame->GetRect().GetRight() + 40, 40, 300, 200);
    ASSERT_TRUE(manager->Undock(first, &place));
    ASSERT_TRUE(Display(second));
    qsLetWindowsSettle(3);
    pmFrame* undocked = first->GetView()->GetUndockedFrame();
    ASSERT_NE(undocked, nullptr);
    // The fixture's header may belong to a view that no longer exists, so the one of the undocked
    // view takes its place.
    header = pmCheckedCast<qsNoteView>(first->GetView())->GetHeader();
    pmContainerWindow* mainDocument = area->GetCurrentContainer();
    ASSERT_NE(mainDocument, nullptr);
    const wxPoint press(40, 5);
    // The release point that lands on a screen point, in header coordinates.
    auto releaseAt = [&](const wxPoint& screen) {
        return press + (screen - header->ClientToScreen(press));
    };

    // Released below the main window: the frame only follows the mouse.
    const wxPoint start = undocked->GetPosition();
    Drag(press, releaseAt(header->ClientToScreen(press) + wxPoint(0, 400)));
    qsLetWindowsSettle(3);
    ASSERT_NE(first->GetView(), nullptr);
    EXPECT_FALSE(first->GetView()->GetDocked());
    // The frame moves by the whole distance between press and release, here 400 pixels straight
    // down.
    EXPECT_EQ(undocked->GetPosition(), start + wxPoint(0, 400));

    // Released over the document the main window shows: docked back. The
    // frame moves with the mouse first, so the point that counts is where
    // the mouse was let go, not where that point is once the frame moved.
    Drag(press,
         releaseAt(mainDocument->ClientToScreen(wxPoint(mainDocument->GetSize().x / 2, 20))));
    qsLetWindowsSettle(3);
    ASSERT_NE(first->GetView(), nullptr);
    EXPECT_TRUE(first->GetView()->GetDocked());
    EXPECT_EQ(first->GetView()->GetContainerWindow()->FindFrame(), frame);
}

TEST_F(TitleHeader, EnterAndLeavingTheFieldRenameEscapeKeepsTheTitle)
{
    enum Ending
    {
        Enter,
        FocusLoss,
        Escape
    };
    struct Row
    {
        Ending ending;
        const char* typed;
        const char* title;
    };
    // The rows build on each other: the escaped one expects the title the row before it left. In
    // the first, the form feed, bell and escape characters go but the visible "[1m" stays. The
    // literals are split where a letter such as f or e would otherwise be read as part of the
    // hexadecimal escape.
    const std::vector<Row> rows = {
        // Pasted control characters are not kept, nor shown as kept.
        {Enter, "Er\xc3\xb6" "ffnung \f\xe2\x80\x9e" "eins\a\xe2\x80\x9c \x1b[1m\xe6\xa0\x87\xe9\xa2\x98",
         "Er\xc3\xb6" "ffnung \xe2\x80\x9e" "eins\xe2\x80\x9c [1m\xe6\xa0\x87\xe9\xa2\x98"},
        {Enter, "Opening", "Opening"},
        {FocusLoss, "Prologue", "Prologue"},
        {Escape, "Never", "Prologue"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.typed);
        ASSERT_TRUE(view->EditTitle());
        ASSERT_TRUE(header->IsEditing());
        pmTitleTextCtrl* edit = header->GetEditCtrl();
        edit->SetValue(wxString::FromUTF8(row.typed));
        if (row.ending == Enter)
        {
            wxCommandEvent enter(wxEVT_TEXT_ENTER, edit->GetId());
            enter.SetEventObject(edit);
            edit->GetEventHandler()->ProcessEvent(enter);
        }
        else if (row.ending == FocusLoss)
        {
            // Sent by hand, so the field counts as left even on a display that never gave it the
            // keyboard focus.
            wxFocusEvent lost(wxEVT_KILL_FOCUS, edit->GetId());
            lost.SetEventObject(edit);
            edit->GetEventHandler()->ProcessEvent(lost);
        }
        else
        {
            wxKeyEvent key(wxEVT_KEY_DOWN);
            key.m_keyCode = WXK_ESCAPE;
            key.SetEventObject(edit);
            edit->GetEventHandler()->ProcessEvent(key);
        }
        EXPECT_FALSE(header->IsEditing());
        // The name, the header and the tree item must agree after each ending, as a rename has to
        // reach all three.
        EXPECT_EQ(first->GetName(), wxString::FromUTF8(row.title));
        EXPECT_EQ(header->GetText(), wxString::FromUTF8(row.title));
        EXPECT_EQ(tree->GetItemText(first->GetTreeItem()), wxString::FromUTF8(row.title));
        if (&row == &rows.front())
            qsSaveScreenshot(frame, wxT("workspace_header_pasted_title"));
    }
    EXPECT_EQ(frame->GetTitle(), wxT("Quillstack - [Prologue*]"));  // renamed, not saved
    EXPECT_TRUE(project->IsModified());
}

TEST_F(TitleHeader, ARefusedRenameKeepsTheOldTitleShown)
{
    // Notes named after their files: a name whose file exists is refused.
    noteTemplate->SetUseFileNameAsTitle(true);
    // Puts a file under the wanted name, so that the rename below meets one that already exists.
    ASSERT_TRUE(qsWriteBytes(project->GetFullPath(wxT("taken.txt")), "x"));
    const wxString before = header->GetText();
    ASSERT_TRUE(view->EditTitle());
    header->GetEditCtrl()->SetValue(wxT("taken.txt"));
    // The answer is prepared beforehand because the question comes up inside the next call. Hiding
    // the field takes its text over as the new title, whereas cancelling it drops the text.
    prompter->Answer(wxOK);
    header->HideEditCtrl();
    ASSERT_EQ(prompter->Asked().size(), 1u);
    EXPECT_EQ(prompter->Asked()[0].message, wxT("Sorry, this filename already exists."));
    EXPECT_FALSE(header->IsEditing());
    EXPECT_EQ(header->GetText(), before);
    EXPECT_EQ(first->GetName(), before);
    noteTemplate->SetUseFileNameAsTitle(false);
}

TEST_F(TitleHeader, ANoteNamedAfterItsFileTakesItsFileAlongWhenRenamed)
{
    noteTemplate->SetUseFileNameAsTitle(true);
    ASSERT_TRUE(qsWriteBytes(project->GetFullPath(wxT("taken.txt")), "other"));
    struct Row
    {
        const char* title;
        bool written; // the note's file exists before the rename
        bool accepted;
        const char* message; // empty: no question
    };
    // Each row starts from the name the last accepted one left. The first gives the note its
    // present name, so nothing has to move; the second removes the file first, so only the name
    // can change; the last meets the other file and is refused.
    const std::vector<Row> rows = {
        {"First", true, true, ""},
        {"draft.txt", false, true, ""},
        {"final.txt", true, true, ""},
        {"taken.txt", true, false, "Sorry, this filename already exists."},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.title);
        // Taken before the rename, because both change with it and the old path is needed to see
        // whether the file has moved.
        const wxString oldName = first->GetName();
        const wxString oldFile = first->GetFullPath();
        if (row.written)
        {
            ASSERT_TRUE(qsWriteBytes(oldFile, "note"));
        }
        else if (wxFileExists(oldFile))
        {
            ASSERT_TRUE(wxRemoveFile(oldFile));
        }
        // The prompter's list grows over the rows, so the number of new questions is counted from
        // here.
        const size_t asked = prompter->Asked().size();
        const bool questioned = *row.message != '\0';
        if (questioned)
            prompter->Answer(wxOK);
        const wxString title = wxString::FromUTF8(row.title);
        EXPECT_EQ(view->OnChangeTitle(title), row.accepted);
        ASSERT_EQ(prompter->Asked().size(), asked + (questioned ? 1 : 0));
        if (questioned)
        {
            EXPECT_EQ(prompter->Asked().back().message, wxString::FromUTF8(row.message));
        }
        const wxString newFile = project->GetFullPath(title);
        if (!row.accepted)
        {
            EXPECT_EQ(first->GetName(), oldName);
            EXPECT_EQ(first->GetFullPath(), oldFile);
            // A refusal must touch neither file: the one in the way keeps its own content and the
            // note's file stays where it was.
            EXPECT_EQ(qsReadBytes(newFile), "other");
            EXPECT_EQ(qsReadBytes(oldFile), "note");
            continue;
        }
        EXPECT_EQ(first->GetName(), title);
        if (title == oldName)
            continue;
        EXPECT_EQ(first->GetFullPath(), newFile);
        EXPECT_EQ(header->GetText(), title);
        EXPECT_FALSE(wxFileExists(oldFile));
        // An unwritten note gets only a new name; no file appears for it.
        EXPECT_EQ(wxFileExists(newFile), row.written);
        if (row.written)
        {
            EXPECT_EQ(qsReadBytes(newFile), "note");
        }
    }
    noteTemplate->SetUseFileNameAsTitle(false);
}

TEST_F(TitleHeader, TypingThroughTheToolkitRenamesAndEscapeKeepsTheTitle)
{
    // Simulated keys go to whichever window has the focus, so the frame is brought forward before
    // the field is opened.
    frame->Raise();
    qsLetWindowsSettle(3);
    ASSERT_TRUE(view->EditTitle());
    qsLetWindowsSettle(3);
    // Without the focus the keys would land elsewhere and the checks would say nothing about the
    // field, so the test is skipped and not failed.
    if (wxWindow::FindFocus() != header->GetEditCtrl())
        GTEST_SKIP() << "the display gives no keyboard focus";
    wxUIActionSimulator sim;
    sim.Text("Typed");
    sim.Char(WXK_RETURN);
    qsLetWindowsSettle(5);
    EXPECT_FALSE(header->IsEditing());
    // The name is exactly the typed text, so typing has to replace the old title in the field and
    // not add to it.
    EXPECT_EQ(first->GetName(), wxT("Typed"));
    qsSaveScreenshot(frame, wxT("workspace_note_header"));

    // Escape from the keyboard ends editing and keeps the title.
    ASSERT_TRUE(view->EditTitle());
    qsLetWindowsSettle(3);
    sim.Text("Gone");
    sim.Char(WXK_ESCAPE);
    qsLetWindowsSettle(5);
    EXPECT_FALSE(header->IsEditing());
    EXPECT_EQ(first->GetName(), wxT("Typed"));
    EXPECT_EQ(header->GetText(), wxT("Typed"));
}

TEST_F(TitleHeader, EditingIsRefusedForLockedDocumentsAndHiddenHeaders)
{
    first->SetLocked(true);
    EXPECT_FALSE(view->EditTitle());
    EXPECT_FALSE(header->IsEditing());
    first->SetLocked(false);
    // The document is unlocked again first, so the hidden header alone is the reason for this
    // second refusal.
    pmCheckedCast<pmViewContainerWindow>(view->GetWindow())->HideHeader();
    EXPECT_FALSE(view->EditTitle());
    EXPECT_FALSE(header->IsEditing());
}

TEST_F(TitleHeader, AnEmptyTitleStillGetsAFieldOfOneLinesHeight)
{
    // An empty text has no height of its own to measure, so the field's height must not depend on
    // the title alone.
    header->SetText(wxEmptyString);
    header->ShowEditCtrl();
    EXPECT_GT(header->GetEditCtrl()->GetSize().y, 0);
    header->CancelEditCtrl();
}

TEST(HeaderRules, ClickOrDragTextPlacesAndEditField)
{
    struct Move
    {
        wxPoint to;
        bool drag;
    };
    // Three pixels along either axis and in either direction make a drag; two along both, as in
    // (2, -2), do not.
    for (const Move& m : {Move{{0, 0}, false}, Move{{2, -2}, false}, Move{{3, 0}, true},
                          Move{{0, -3}, true}, Move{{-2, 2}, false}})
    {
        EXPECT_EQ(pmIsDragMove(wxPoint(0, 0), m.to), m.drag) << m.to.x << "," << m.to.y;
    }

    struct Place
    {
        wxSize header, text;
        int style;
        wxPoint at;
    };
    // Centred text goes to (200 - 50) / 2 = 75 across and (30 - 10) / 2 = 10 down. In the narrow
    // header the same sums give -5 and 1, and both are raised to 3. A height of 31 still gives 10,
    // since halves are dropped.
    for (const Place& p : {Place{{200, 30}, {50, 10}, 0, {7, 10}},
                           Place{{200, 30}, {50, 10}, pmTITLE_CENTRED, {75, 10}},
                           Place{{40, 12}, {50, 10}, pmTITLE_CENTRED, {3, 3}},
                           Place{{200, 31}, {50, 10}, pmTITLE_BOLD, {7, 10}}})
    {
        EXPECT_EQ(pmHeaderTextPosition(p.header, p.text, p.style), p.at);
    }

    // The field is 1.8 times the text height, 18 for 10 and 27 for 15, and is centred: (40 - 18) /
    // 2 = 11. Where it is taller than the header it starts at 0 and not above the top edge.
    EXPECT_EQ(pmTitleEditRect(wxSize(300, 40), 10), wxRect(0, 11, 300, 18));
    EXPECT_EQ(pmTitleEditRect(wxSize(300, 10), 15), wxRect(0, 0, 300, 27));
}

TEST(ViewContainerLayout, ToolbarHeaderAndClientStackFromTheTop)
{
    struct Row
    {
        int toolbar, header;
        bool text;
        wxRect expectedClient;
    };
    const wxSize size(400, 300);
    // A height of -1 stands for a missing bar. With 25 and 30 the client starts at 55 and keeps
    // 300 - 55 = 245. Text views get a margin of 5 on each side: 30 + 5 = 35 down, 400 - 10 = 390
    // wide and 270 - 10 = 260 high.
    for (const Row& r : {Row{-1, -1, false, {0, 0, 400, 300}}, Row{-1, 30, false, {0, 30, 400, 270}},
                         Row{25, 30, false, {0, 55, 400, 245}}, Row{-1, 30, true, {5, 35, 390, 260}}})
    {
        pmViewContainerLayout layout = pmComputeViewContainerLayout(size, r.toolbar, r.header, r.text);
        EXPECT_EQ(layout.client, r.expectedClient);
        if (r.toolbar >= 0)
        {
            EXPECT_EQ(layout.toolbar, wxRect(0, 0, 400, r.toolbar));
        }
        if (r.header >= 0)
        {
            EXPECT_EQ(layout.header, wxRect(0, r.toolbar >= 0 ? r.toolbar : 0, 400, r.header));
        }
    }
}

TEST_F(ClientArea, FrameTitlesFollowTheShownDocument)
{
    // Saved, so that only the marks set below show.
    ASSERT_TRUE(project->Save());
    // Without a document, or with the manager's own root, the title is the application name alone,
    // with no brackets.
    EXPECT_EQ(manager->GetFrameTitle(nullptr), wxT("Quillstack"));
    EXPECT_EQ(manager->GetFrameTitle(manager->GetRootNode()), wxT("Quillstack"));
    EXPECT_EQ(manager->GetFrameTitle(first), wxT("Quillstack - [First]"));
    first->SetModified(true);
    EXPECT_EQ(manager->GetFrameTitle(first), wxT("Quillstack - [First*]"));
    ASSERT_TRUE(Display(first));
    EXPECT_EQ(frame->GetTitle(), wxT("Quillstack - [First*]"));
    first->SetModified(false);
    // Brings the caption up to date after the mark was cleared without a new display.
    manager->RefreshTitles();
    EXPECT_EQ(frame->GetTitle(), wxT("Quillstack - [First]"));
    // Without automatic titles nothing changes the caption.
    manager->SetAutoSetFrameTitle(false);
    ASSERT_TRUE(Display(second));
    // The second note is on show, yet the caption still names the first, because the display no
    // longer writes to it.
    EXPECT_EQ(frame->GetTitle(), wxT("Quillstack - [First]"));
    manager->SetAutoSetFrameTitle(true);
}

TEST_F(ClientArea, ShowingADocumentOfAnotherFrameRaisesThatFrame)
{
    manager->SetMultiDocumentMode(true);
    ASSERT_TRUE(Display(first));
    ASSERT_TRUE(manager->Undock(first, nullptr));
    pmFrame* undocked = first->GetView()->GetUndockedFrame();
    qsLetWindowsSettle(2);
    ASSERT_TRUE(manager->ShowDocument(first, true, nullptr));
    // Showing the document only leaves a request on its frame; the frame is raised and the request
    // cleared while the windows settle.
    EXPECT_TRUE(undocked->GetRaise());
    qsLetWindowsSettle(2);
    EXPECT_FALSE(undocked->GetRaise());
    EXPECT_FALSE(first->GetView()->GetDocked());
}

TEST_F(ClientArea, DisplayingAnUndockedDocumentInTheMainWindowLeavesBothFramesAlone)
{
    // As the next-document command does when the next one lives undocked.
    manager->SetMultiDocumentMode(true);
    ASSERT_TRUE(Display(first));
    ASSERT_TRUE(manager->Undock(first, nullptr));
    // Gives the main window a current document of its own, so that a wrong switch there would be
    // noticed.
    ASSERT_TRUE(Display(second));
    pmFrame* undocked = first->GetView()->GetUndockedFrame();
    ASSERT_NE(undocked, nullptr);
    pmContainerWindow* mainCurrent = area->GetCurrentContainer();
    pmContainerWindow* undockedContainer = first->GetView()->GetContainerWindow();

    // The call succeeds because the document is already on show in its own frame; it is not pulled
    // into the area passed in.
    ASSERT_TRUE(Display(first));
    EXPECT_EQ(area->GetCurrentContainer(), mainCurrent);
    EXPECT_TRUE(mainCurrent->IsShown());
    EXPECT_EQ(ShownDocument(), second);
    EXPECT_EQ(undocked->GetMultiDocumentContainerWindow()->GetCurrentContainer(),
              undockedContainer);
    EXPECT_TRUE(undockedContainer->IsShown());
    EXPECT_EQ(undockedContainer->FindFrame(), undocked);
    EXPECT_FALSE(first->GetView()->GetDocked());
}

TEST_F(ClientArea, ViewLayoutsFollowTheToolbarSetting)
{
    ASSERT_TRUE(Display(first));
    wxWindow* window = first->GetView()->GetWindow();
    // Shrunk to a size no layout would give, so only a real new layout can bring it back to the
    // container's client size.
    window->SetSize(1, 1);
    manager->UpdateViewLayouts();
    EXPECT_EQ(window->GetSize(), first->GetView()->GetContainerWindow()->GetClientSize());
}

TEST_F(ClientArea, AnUndockedFrameThatShowsNothingClosesAtTheUsersRequest)
{
    // No view is passed, so the frame has no document to dock or undisplay when it is closed.
    pmFrame* empty = manager->CreateUndockedFrame(nullptr);
    ASSERT_NE(empty, nullptr);
    empty->Show();
    EXPECT_TRUE(empty->Close());
    // Closing only schedules the frame for destruction, so the pointer can still be compared here
    // but must not be used once the windows have settled.
    EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(empty));
    qsLetWindowsSettle(3);
}

TEST_F(TitleHeader, TheHeaderIsTwoTextLinesHighAndFilledWithTheTitleColourUnlessTold)
{
    wxClientDC dc(header);
    // Text height depends on the font, so the measuring context gets the default interface font
    // before the two-line height is worked out.
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    EXPECT_EQ(header->GetSize().y, 2 * dc.GetTextExtent(header->GetText()).y);

    const wxColour title(200, 40, 40);
    manager->SetDocumentTitleColour(title);
    // Reads a pixel five from the right end at half height, clear of a short title that starts on
    // the left. A failed screenshot gives an invalid colour, which does not equal the title
    // colour.
    auto colourAtRightEnd = [&](const wxString& name) {
        header->Refresh();
        wxImage image(qsSaveScreenshot(header, name));
        if (!image.IsOk())
            return wxColour();
        const int x = image.GetWidth() - 5, y = image.GetHeight() / 2;
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    EXPECT_EQ(colourAtRightEnd(wxT("workspace_header_filled")), title);
    // The flag is combined with the style value 20 and dropped again at the end, so the two
    // pictures differ only in the background setting.
    manager->SetTitleStyle(20 | pmTITLE_NO_BACKGROUND);
    EXPECT_NE(colourAtRightEnd(wxT("workspace_header_plain")), title);
    manager->SetTitleStyle(20);
}
