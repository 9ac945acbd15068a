// The note views in a main frame: each kind is shown, edited, left and shown
// again, saved, and read back after the project is opened again.
#include "noteviewfixture.h"

// ---------------------------------------------------------------------------
// Text notes

TEST_F(NoteViews, TextNoteEditSurvivesLeavingSavingAndReopening)
{
    pmTextNoteDocument* note = AddNote(project->GetProjectRootNode(), wxT("Shopping"));
    ASSERT_NE(note, nullptr);
    // The view exists once the note has been shown, so it is fetched after this call and not
    // before.
    Show(note);
    pmTextNoteView* view = pmCheckedCast<pmTextNoteView>(note->GetView());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetTextCtrl(), nullptr);
    EXPECT_TRUE(view->GetWindow()->IsShown());

    // SetValue sends a change event, which is what marks the note modified. Offset 5 is the start
    // of the second line, just after "eggs" and its line break.
    view->GetTextCtrl()->SetValue(wxT("eggs\nmilk \u00e9clair"));
    view->GetTextCtrl()->SetInsertionPoint(5);
    EXPECT_TRUE(note->IsModified());
    qsSaveScreenshot(frame, wxT("note_text"));

    Leave();
    // Leaving hands the text to the project; the file gets it with the
    // project's save.
    EXPECT_FALSE(note->IsModified());
    std::string held;
    // ReadContent returns what the project holds for a file name even though no such file exists
    // yet; nothing has been saved in this test so far.
    ASSERT_EQ(project->ReadContent(note->GetFilename(), held), pmCONTENT_READ);
    EXPECT_EQ(wxString::FromUTF8(held.c_str()), wxT("eggs\nmilk \u00e9clair"));
    EXPECT_FALSE(wxFileExists(note->GetFullPath()));
    EXPECT_EQ(note->GetInsertionPoint(), 5);

    // The same view and control serve the note again, so the pointers taken above stay in use.
    // Filling the control from the held text must not count as an edit.
    Show(note);
    EXPECT_EQ(view->GetTextCtrl()->GetValue(), wxT("eggs\nmilk \u00e9clair"));
    EXPECT_EQ(view->GetTextCtrl()->GetInsertionPoint(), 5);
    EXPECT_FALSE(note->IsModified());

    // This last edit is neither left nor saved by hand: Reopen has to carry it to the file. After
    // that call the test works with the returned document alone, not with the earlier note or
    // view.
    view->GetTextCtrl()->AppendText(wxT("\nbread"));
    pmTextNoteDocument* again = pmCheckedCast<pmTextNoteDocument>(Reopen(wxT("Shopping")));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetContent(), wxT("eggs\nmilk \u00e9clair\nbread"));
}

TEST_F(NoteViews, OnlyChangesOfTheTextMarkANoteModified)
{
    pmTextNoteDocument* note = AddNote(project->GetProjectRootNode(), wxT("Keys"));
    ASSERT_NE(note, nullptr);
    Show(note);
    pmTextNoteView* view = pmCheckedCast<pmTextNoteView>(note->GetView());
    ASSERT_NE(view, nullptr);
    pmTextNoteCtrl* ctrl = view->GetTextCtrl();
    // ChangeValue sets the text without a change event, unlike SetValue, so the starting text does
    // not pass for an edit.
    ctrl->ChangeValue(wxT("first line\nsecond line\nthird line"));
    frame->Raise();
    ctrl->SetFocus();
    qsLetWindowsSettle(10);
    // Simulated keys go to whichever window has the focus. Without it the rows would type into
    // something else and fail for no reason of the note's.
    if (wxWindow::FindFocus() != ctrl)
        GTEST_SKIP() << "the display gives the note no keyboard focus";
    qsPutClipboardText(wxT("PASTED"));

    wxUIActionSimulator sim;
    // The rows share one control and run in order, so each starts with the text, caret, selection
    // and clipboard that the row before it left. Moving or adding a row can change what the later
    // ones act on.
    const struct
    {
        const char* what;
        std::function<void()> act;
        bool modifies;
    } rows[] = {
        {"right arrow", [&] { sim.Char(WXK_RIGHT); }, false},
        {"home", [&] { sim.Char(WXK_HOME); }, false},
        {"end", [&] { sim.Char(WXK_END); }, false},
        {"page down", [&] { sim.Char(WXK_PAGEDOWN); }, false},
        {"page up", [&] { sim.Char(WXK_PAGEUP); }, false},
        {"shift+left selects", [&] { sim.Char(WXK_LEFT, wxMOD_SHIFT); }, false},
        {"control+c copies", [&] { sim.Char('c', wxMOD_CONTROL); }, false},
        {"typing", [&] { sim.Char('x'); }, true},
        {"backspace", [&] { sim.Char(WXK_BACK); }, true},
        {"control+v pastes from the system clipboard", [&] { sim.Char('v', wxMOD_CONTROL); },
         true},
        {"the paste command",
         [&] {
             wxCommandEvent paste(wxEVT_MENU, wxID_PASTE);
             ctrl->GetEventHandler()->ProcessEvent(paste);
         },
         true},
        {"the cut command with a selection",
         [&] {
             // A cut with nothing selected would change no text, and the row expects a change.
             ctrl->SetSelection(0, 3);
             wxCommandEvent cut(wxEVT_MENU, wxID_CUT);
             ctrl->GetEventHandler()->ProcessEvent(cut);
         },
         true},
        {"middle-click pastes the selection",
         [&] {
             // Selecting text offers it for a middle-click paste, and the pause lets that offer
             // take effect before the click. The pointer is placed in screen coordinates, ten
             // pixels above the control's lower edge.
             ctrl->SetSelection(0, 4);
             qsLetWindowsSettle(3);
             const wxRect rect = ctrl->GetScreenRect();
             sim.MouseMove(rect.x + rect.width / 2, rect.y + rect.height - 10);
             sim.MouseClick(wxMOUSE_BTN_MIDDLE);
         },
         true},
        {"dropping text",
         [&] {
             // What a drop does to the control: the text changes under a
             // change event, as for any other edit.
             ctrl->WriteText(wxT("dropped"));
         },
         true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        const wxString before = ctrl->GetValue();
        // The mark is cleared for every row, so that an earlier edit cannot pass for this one.
        // Simulated input arrives through the event loop, hence the wait after the action.
        note->SetModified(false);
        row.act();
        qsLetWindowsSettle(10);
        EXPECT_EQ(note->IsModified(), row.modifies);
        // Comparing the text as well proves that the action had its effect: a key that never
        // arrived would otherwise look like a harmless one.
        EXPECT_EQ(ctrl->GetValue() != before, row.modifies);
    }
    // The control keeps no undo history on this toolkit; where it does, an
    // undo is a change like any other.
    note->SetModified(false);
    if (ctrl->CanUndo())
    {
        ctrl->Undo();
        qsLetWindowsSettle(5);
        EXPECT_TRUE(note->IsModified());
    }
}

TEST_F(NoteViews, AFailedSaveKeepsTheTextAndTheModifiedMark)
{
    pmTextNoteDocument* note = AddNote(project->GetProjectRootNode(), wxT("Blocked"));
    ASSERT_NE(note, nullptr);
    // Saving first creates the note's file, which must exist for the removal below to succeed and
    // for a folder to take its place.
    ASSERT_TRUE(manager->Save(true));
    Show(note);
    pmTextNoteView* view = pmCheckedCast<pmTextNoteView>(note->GetView());
    ASSERT_NE(view, nullptr);
    // A folder where the note's file should go: no write can succeed, even as root.
    const wxString path = note->GetFullPath();
    ASSERT_TRUE(wxRemoveFile(path));
    ASSERT_TRUE(wxMkdir(path));

    view->GetTextCtrl()->SetValue(wxT("words that must not be lost"));
    Leave();
    // The project's save cannot write the note: "continue anyway" (No)
    // leaves its text waiting in the project, which stays unsaved.
    prompter->SetDefaultAnswer(wxNO);
    // Questions asked before this point are left out, so the check below proves that this save
    // asked one.
    const size_t asked = prompter->Asked().size();
    // The save reports success because the writer chose to go on. That the note was not written
    // shows only in the project's modified mark.
    EXPECT_TRUE(manager->Save(true));
    ASSERT_GT(prompter->Asked().size(), asked);
    EXPECT_EQ(prompter->Asked().back().caption, wxT("Saving Problem"));
    EXPECT_TRUE(project->IsModified());
    EXPECT_TRUE(wxDirExists(path));

    // The text has to come from the project here, since the path names a folder and holds nothing
    // to read.
    Show(note);
    EXPECT_EQ(view->GetTextCtrl()->GetValue(), wxT("words that must not be lost"));

    // Once the way is clear the same text reaches the file.
    Leave();
    ASSERT_TRUE(wxRmdir(path));
    EXPECT_TRUE(manager->Save(true));
    EXPECT_FALSE(project->IsModified());
    // Nothing was typed since the failed save, so these words are the ones the project kept.
    EXPECT_EQ(qsReadFileText(path), wxT("words that must not be lost"));
}

TEST_F(NoteViews, ImportReplacesTheWholeTextAndMarksTheNote)
{
    pmTextNoteDocument* note = AddNote(project->GetProjectRootNode(), wxT("Imported"));
    ASSERT_NE(note, nullptr);
    Show(note);
    pmTextNoteView* view = pmCheckedCast<pmTextNoteView>(note->GetView());
    ASSERT_NE(view, nullptr);
    view->GetTextCtrl()->ChangeValue(wxT("old text"));
    // With "old" selected, an import that replaced just the selection would leave " text" behind
    // the new words.
    view->GetTextCtrl()->SetSelection(0, 3);
    // The mark is cleared so that the one found after the import can come from the import alone.
    note->SetModified(false);

    const wxString source = dir.File(wxT("in.txt"));
    {
        // The inner block closes the file, so its bytes are written out before the import reads
        // them.
        wxFFile file(source, wxT("wb"));
        file.Write(wxString(wxT("caf\u00e9 new")), wxConvUTF8);
    }
    EXPECT_TRUE(view->CanImport());
    prompter->AnswerFile(source);
    EXPECT_TRUE(view->Import(frame));
    EXPECT_EQ(view->GetTextCtrl()->GetValue(), wxT("caf\u00e9 new"));
    EXPECT_TRUE(note->IsModified());

    // Cancelled, or a file that is not there: nothing changes.
    note->SetModified(false);
    // An empty path is how the file question is answered when the writer cancels.
    prompter->AnswerFile(wxEmptyString);
    EXPECT_FALSE(view->Import(frame));
    prompter->AnswerFile(dir.File(wxT("missing.txt")));
    EXPECT_FALSE(view->Import(frame));
    EXPECT_FALSE(note->IsModified());
    EXPECT_EQ(view->GetTextCtrl()->GetValue(), wxT("caf\u00e9 new"));
}

TEST_F(NoteViews, ATextFolderIsEditedLikeANote)
{
    // The test registers its own template for text folders, which ties the type name and the fol
    // extension to the document and view classes.
    pmDocumentTemplate* folders = new pmTextFolderTemplate(
        wxCLASSINFO(pmTextFolderDocument), wxCLASSINFO(pmTextFolderView), wxT("Text folder"),
        wxT("text-folder-document"), wxT("fol"));
    manager->AddTemplate(folders);
    pmTextFolderDocument* folder = pmCheckedCast<pmTextFolderDocument>(Add(folders, wxT("Box")));
    ASSERT_NE(folder, nullptr);
    Show(folder);
    pmTextFolderView* view = pmCheckedCast<pmTextFolderView>(folder->GetView());
    ASSERT_NE(view, nullptr);
    view->GetTextCtrl()->SetValue(wxT("folder words"));
    // Offset 7 is the start of "words". A caret away from the start is needed to show that the 0
    // found later is a reset and not a leftover.
    view->GetTextCtrl()->SetInsertionPoint(7);
    EXPECT_TRUE(folder->IsModified());
    qsSaveScreenshot(frame, wxT("note_text_folder"));
    Leave();
    EXPECT_FALSE(folder->IsModified());
    ASSERT_TRUE(manager->Save(true));
    // The file is compared after the project's save, since leaving the folder has only handed the
    // text over.
    EXPECT_EQ(qsReadFileText(folder->GetFullPath()), wxT("folder words"));
    Show(folder);
    EXPECT_EQ(view->GetTextCtrl()->GetValue(), wxT("folder words"));
    // No caret is kept for folders.
    EXPECT_EQ(view->GetTextCtrl()->GetInsertionPoint(), 0);
    pmTextFolderDocument* again = pmCheckedCast<pmTextFolderDocument>(Reopen(wxT("Box")));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetContent(), wxT("folder words"));
}

// ---------------------------------------------------------------------------
// Web link notes

TEST_F(NoteViews, WebLinkNoteEditsOpensAndReadsBack)
{
    pmURLDocument* link = pmCheckedCast<pmURLDocument>(Add(urlTemplate, wxT("Link")));
    ASSERT_NE(link, nullptr);
    Show(link);
    pmURLView* view = pmCheckedCast<pmURLView>(link->GetView());
    ASSERT_NE(view, nullptr);
    pmURLPanel* panel = view->GetURLPanel();
    ASSERT_NE(panel, nullptr);
    // Showing the link fills both fields of the panel, and that must not be taken for typing.
    EXPECT_FALSE(link->IsModified());

    // Go is offered only with an address.
    wxUpdateUIEvent update(661);
    // The view answers the update request for the Go command. A fresh event is used for the second
    // request below, because this one keeps the disabled answer it was given.
    view->ProcessEvent(update);
    EXPECT_FALSE(update.GetEnabled());

    // Blanks, an ampersand and angle brackets are in the address because they are easily changed
    // on the way to the launcher or into a file.
    panel->GetURLTextCtrl()->SetValue(wxT("example.org/a b?x=1&y=<2>"));
    panel->GetDescriptionTextCtrl()->SetValue(wxT("A page\nwith notes"));
    EXPECT_TRUE(link->IsModified());
    qsSaveScreenshot(frame, wxT("note_weblink"));

    wxUpdateUIEvent enabled(661);
    view->ProcessEvent(enabled);
    EXPECT_TRUE(enabled.GetEnabled());

    // The Go button and Enter in the address field open the address through
    // the launcher, scheme added.
    wxCommandEvent click(wxEVT_BUTTON, 661);
    // The events are made by hand and name their control as the source, as real ones would, so no
    // focus or mouse is needed.
    click.SetEventObject(panel->GetGoButton());
    panel->GetGoButton()->GetEventHandler()->ProcessEvent(click);
    wxCommandEvent enter(wxEVT_TEXT_ENTER, 660);
    enter.SetEventObject(panel->GetURLTextCtrl());
    panel->GetURLTextCtrl()->GetEventHandler()->ProcessEvent(enter);
    ASSERT_EQ(launcher->urls.size(), 2u);
    EXPECT_EQ(launcher->urls[0], wxT("http://example.org/a b?x=1&y=<2>"));
    EXPECT_EQ(launcher->urls[1], launcher->urls[0]);

    // A scheme that would run code in the browser is never handed on.
    panel->GetURLTextCtrl()->SetValue(wxT("javascript:alert(1)"));
    panel->GetGoButton()->GetEventHandler()->ProcessEvent(click);
    // The count stays at the two earlier launches, and the refusal is silent: no question is put
    // to the writer.
    EXPECT_EQ(launcher->urls.size(), 2u);
    EXPECT_TRUE(prompter->Asked().empty());

    // No browser could be started: the writer is told, not left waiting.
    panel->GetURLTextCtrl()->SetValue(wxT("example.org"));
    // The launcher's result stands for a browser that fails to start. It is set back right after
    // the click so that later launches succeed again.
    launcher->result = false;
    panel->GetGoButton()->GetEventHandler()->ProcessEvent(click);
    launcher->result = true;
    ASSERT_EQ(prompter->Asked().size(), 1u);
    // The message names the address with its scheme added, not the text as typed.
    EXPECT_TRUE(prompter->Asked()[0].message.StartsWith(
        wxT("Sorry, no web browser could be started for http://example.org.")))
        << prompter->Asked()[0].message;

    // Quotation marks in the address and a line break in the description must both survive being
    // stored and read back.
    panel->GetURLTextCtrl()->SetValue(wxT("https://example.org/?q=\"x\""));
    Leave();
    EXPECT_FALSE(link->IsModified());
    Show(link);
    EXPECT_EQ(panel->GetURLTextCtrl()->GetValue(), wxT("https://example.org/?q=\"x\""));
    EXPECT_EQ(panel->GetDescriptionTextCtrl()->GetValue(), wxT("A page\nwith notes"));
    EXPECT_FALSE(link->IsModified());

    pmURLDocument* again = pmCheckedCast<pmURLDocument>(Reopen(wxT("Link")));
    ASSERT_NE(again, nullptr);
    // The address and the description are filled in by Load, so it has to run before they are
    // asked for on a newly opened document.
    ASSERT_TRUE(again->Load());
    EXPECT_EQ(again->GetURL(), wxT("https://example.org/?q=\"x\""));
    EXPECT_EQ(again->GetText(), wxT("A page\nwith notes"));
}

TEST_F(NoteViews, WebLinkFailedSaveKeepsWhatWasTyped)
{
    pmURLDocument* link = pmCheckedCast<pmURLDocument>(Add(urlTemplate, wxT("Blocked link")));
    ASSERT_NE(link, nullptr);
    // As with the text note, the file must exist before a folder can take its place.
    ASSERT_TRUE(manager->Save(true));
    Show(link);
    pmURLView* view = pmCheckedCast<pmURLView>(link->GetView());
    ASSERT_NE(view, nullptr);
    const wxString path = link->GetFullPath();
    ASSERT_TRUE(wxRemoveFile(path));
    ASSERT_TRUE(wxMkdir(path));
    // Both fields are changed, since the link's content is made of the two together and either
    // could be lost by itself.
    view->GetURLPanel()->GetDescriptionTextCtrl()->SetValue(wxT("keep me"));
    view->GetURLPanel()->GetURLTextCtrl()->SetValue(wxT("www.example.org"));
    Leave();
    // "Continue anyway" when the project's save cannot write the link.
    prompter->SetDefaultAnswer(wxNO);
    EXPECT_TRUE(manager->Save(true));
    EXPECT_TRUE(project->IsModified());
    EXPECT_TRUE(wxDirExists(path));
    // Showing the note again does not read the old file over the text.
    Show(link);
    EXPECT_EQ(view->GetURLPanel()->GetDescriptionTextCtrl()->GetValue(), wxT("keep me"));
    EXPECT_EQ(view->GetURLPanel()->GetURLTextCtrl()->GetValue(), wxT("www.example.org"));
    // Removing the folder succeeds only if it is empty, so this also shows that the failed save
    // left nothing inside it.
    EXPECT_TRUE(wxRmdir(path));
}

TEST_F(NoteViews, AddressesOnTheClipboardMakeWebLinkNotes)
{
    // Blanks and line breaks around an address are trimmed, the case of WWW does not matter, and a
    // network share counts as an address. Plain words and text running over several lines are
    // refused, and so is the last row, whose address is 7 + 150 = 157 characters long.
    const struct
    {
        wxString text;
        wxString address; // empty: no note
    } rows[] = {
        {wxT("  https://example.org/page\n"), wxT("https://example.org/page")},
        {wxT("WWW.example.org"), wxT("WWW.example.org")},
        {wxT("\\\\server\\share"), wxT("\\\\server\\share")},
        {wxT("just some words"), wxT("")},
        {wxT("http://a\n\n\nb"), wxT("")},
        {wxT("http://") + wxString(150, wxT('x')), wxT("")},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.text);
        qsPutClipboardText(row.text);
        // The pasted document belongs to no project yet, so the test owns it and deletes it at the
        // end of each round.
        std::unique_ptr<pmDocument> made(urlTemplate->PasteNewFromClipboard());
        pmURLDocument* doc = pmCheckedCast<pmURLDocument>(made.get());
        if (row.address.empty())
        {
            EXPECT_EQ(doc, nullptr);
            continue;
        }
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->GetURL(), row.address);
        // The trimmed address also serves as the name of the new note.
        EXPECT_EQ(doc->GetName(), row.address);
        EXPECT_EQ(doc->GetTypeName(), wxT("url-document"));
    }
}

// ---------------------------------------------------------------------------
// HTML notes

TEST_F(NoteViews, HTMLNoteShowsItsTextAgainstItsOwnFolder)
{
    pmHTMLDocument* note = pmCheckedCast<pmHTMLDocument>(Add(htmlTemplate, wxT("Info")));
    ASSERT_NE(note, nullptr);
    const wxString pictures = dir.File(wxT("pictures"));
    ASSERT_TRUE(wxMkdir(pictures));
    ASSERT_TRUE(qsStripes(40, 20).SaveFile(pictures + wxT("/dot.png"), wxBITMAP_TYPE_PNG));
    // The note is left first, so its text and folder are set while it is not on show and the next
    // Show has to build the page from them.
    Leave();
    note->SetText(wxT("<h2>Information</h2><p>A picture: <img src=\"dot.png\"></p>"));
    // The picture is named without a path, so it can be found only if the page is resolved against
    // this folder.
    note->SetCwd(pictures);
    note->SetModified(true);
    // The current folder of the process is noted to show that the view uses a base folder of its
    // own and does not switch the whole program to the note's folder.
    const wxString cwd = wxGetCwd();

    Show(note);
    pmHTMLView* view = pmCheckedCast<pmHTMLView>(note->GetView());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetHtmlWindow(), nullptr);
    EXPECT_EQ(view->GetHtmlWindow()->GetName(), wxT("htmlWindow"));
    EXPECT_TRUE(view->GetHtmlWindow()->ToText().Contains(wxT("Information")));
    EXPECT_EQ(view->GetHtmlWindow()->GetBaseFolder(), pictures);
    EXPECT_EQ(wxGetCwd(), cwd);
    EXPECT_FALSE(view->CanImport());
    qsSaveScreenshot(frame, wxT("note_html"));

    Leave();
    EXPECT_FALSE(note->IsModified());
    Show(note);
    EXPECT_TRUE(view->GetHtmlWindow()->ToText().Contains(wxT("Information")));

    pmHTMLDocument* again = pmCheckedCast<pmHTMLDocument>(Reopen(wxT("Info")));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->GetContent().Contains(wxT("<h2>Information</h2>")));
    // The folder is kept along with the text; without it the picture would no longer be found
    // after reopening.
    EXPECT_EQ(again->GetCwd(), pictures);
}

TEST_F(NoteViews, PastedTextMakesAnHTMLNoteWithATitleFromItsFirstLine)
{
    // The title drops the two blanks and is cut from 57 to 40 characters plus the dots, while the
    // note keeps the text exactly as pasted, blanks and carriage return included.
    const wxString text = wxT("  ") + wxString(57, wxT('a')) + wxT("\r\nsecond line");
    qsPutClipboardText(text);
    EXPECT_TRUE(htmlTemplate->CanPasteNewFromClipboard());
    std::unique_ptr<pmDocument> made(htmlTemplate->PasteNewFromClipboard());
    pmHTMLDocument* note = pmCheckedCast<pmHTMLDocument>(made.get());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetName(), wxString(40, wxT('a')) + wxT("..."));
    EXPECT_EQ(note->GetText(), text);
    // The pasted text counts as loaded, since it exists in memory and not yet in a file.
    EXPECT_TRUE(note->IsLoaded());

    ASSERT_TRUE(wxTheClipboard->Open());
    // The clipboard takes ownership of the data object, so it is not deleted here. The bitmap
    // replaces the text, and the template must then refuse to make a note.
    wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(qsStripes(4, 4))));
    wxTheClipboard->Close();
    EXPECT_FALSE(htmlTemplate->CanPasteNewFromClipboard());
    EXPECT_EQ(htmlTemplate->PasteNewFromClipboard(), nullptr);
}

// ---------------------------------------------------------------------------
// Image notes

TEST_F(NoteViews, ImageNoteShowsZoomsAndKeepsAnEditAcrossReopening)
{
    pmImageNoteDocument* note = AddPicture(qsStripes(300, 200), wxT("image0001.png"));
    ASSERT_NE(note, nullptr);
    Show(note);
    pmImageNoteView* view = ImageView(note);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(note->GetBitmap().IsOk());
    pmImageViewContainerWindow* window =
        pmCheckedCast<pmImageViewContainerWindow>(view->GetWindow());
    ASSERT_NE(window, nullptr);
    // The status bar gives the note's name and the picture's size in pixels, not its size at the
    // current zoom.
    EXPECT_EQ(window->GetStatusWindow()->GetStatusText(), wxT("image0001.png 300x200"));
    wxComboBox* zoom = view->GetZoomCtrl();
    ASSERT_NE(zoom, nullptr);
    // The zoom box is compared with the note's level and not with a fixed value, so the level a
    // new picture starts with is left open.
    EXPECT_EQ(zoom->GetValue(), pmZoomText(note->GetZoomLevel()));
    // Header above toolbar above viewer above status bar.
    const wxRect header = window->GetHeaderWindow()->GetRect();
    const wxRect tools = view->GetToolbar()->GetRect();
    const wxRect viewer = view->GetImageWindow()->GetRect();
    const wxRect status = window->GetStatusWindow()->GetRect();
    EXPECT_LE(header.GetBottom(), tools.GetTop());
    EXPECT_LE(tools.GetBottom(), viewer.GetTop());
    EXPECT_LE(viewer.GetBottom(), status.GetTop());
    // GetBottom is the last pixel row inside a rectangle, hence the 1 taken off the height of the
    // client area.
    EXPECT_EQ(status.GetBottom(), window->GetClientSize().y - 1);
    qsSaveScreenshot(frame, wxT("note_image_fit"));

    // Zero, negative and non-numeric entries leave the level at 250, and the percent sign is
    // optional. Fit window is stored as -1 and has no scroll bars. The widths follow from the
    // 300-pixel picture plus 2: 300 x 2.5 + 2 = 752 and 300 x 1.5 + 2 = 452. At 600 the level is
    // kept, but the expected width is 300 + 2 = 302.
    const struct
    {
        const wxChar* typed;
        long zoom;
        int scrollWidth; // 0: no scroll bars
    } rows[] = {
        {wxT("250"), 250, 752},    {wxT("0"), 250, 752},     {wxT("-5"), 250, 752},
        {wxT("abc"), 250, 752},    {wxT("150%"), 150, 452},  {wxT("Fit window"), -1, 0},
        {wxT("600%"), 600, 302},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.typed);
        // Setting the box sends a text event as typing does, so the zoom follows without Enter
        // being pressed.
        zoom->SetValue(row.typed);
        qsLetWindowsSettle(3);
        EXPECT_EQ(note->GetZoomLevel(), row.zoom);
        int unitX = 0;
        int unitY = 0;
        view->GetImageWindow()->GetScrollPixelsPerUnit(&unitX, &unitY);
        // A scroll unit of zero means that the window does not scroll in that direction.
        EXPECT_EQ(unitX, row.scrollWidth ? 1 : 0);
        if (row.scrollWidth)
        {
            // A scrolled area is at least as wide as the visible one, so in a wide frame the
            // client width is the value to expect.
            EXPECT_EQ(view->GetImageWindow()->GetVirtualSize().x,
                      wxMax(row.scrollWidth, view->GetImageWindow()->GetClientSize().x));
        }
        // Zooming is no edit.
        EXPECT_FALSE(note->IsModified());
    }
    // The level is set to 200 as a value to look for after leaving and reopening.
    zoom->SetValue(wxT("200%"));
    qsLetWindowsSettle(3);
    qsSaveScreenshot(frame, wxT("note_image_zoom200"));

    // The edit: a paste of another picture.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(qsStripes(64, 48))));
    wxTheClipboard->Close();
    wxUpdateUIEvent canPaste(wxID_PASTE);
    // Paste is offered because the clipboard now holds a bitmap; the size check below shows that
    // the pasted picture replaced the old one whole.
    view->ProcessEvent(canPaste);
    EXPECT_TRUE(canPaste.GetEnabled());
    wxCommandEvent paste(wxEVT_MENU, wxID_PASTE);
    view->ProcessEvent(paste);
    EXPECT_TRUE(note->IsModified());
    EXPECT_EQ(note->GetBitmap().GetSize(), wxSize(64, 48));
    Leave();
    EXPECT_FALSE(note->IsModified());
    Show(note);
    EXPECT_EQ(note->GetBitmap().GetSize(), wxSize(64, 48));
    EXPECT_EQ(note->GetZoomLevel(), 200);
    EXPECT_EQ(zoom->GetValue(), wxT("200%"));

    pmImageNoteDocument* again =
        pmCheckedCast<pmImageNoteDocument>(Reopen(wxT("image0001.png")));
    ASSERT_NE(again, nullptr);
    // The file is decoded straight from disk, so the check does not depend on the document's own
    // loading.
    wxImage disk(again->GetFullPath(), wxBITMAP_TYPE_PNG);
    EXPECT_EQ(disk.GetSize(), wxSize(64, 48));
    EXPECT_EQ(again->GetZoomLevel(), 200);
}

TEST_F(NoteViews, ViewerKeysActOnlyWhileTheViewIsActive)
{
    pmImageNoteDocument* note = AddPicture(qsStripes(30, 20), wxT("keys.png"));
    ASSERT_NE(note, nullptr);
    Show(note);
    pmImageNoteView* view = ImageView(note);
    ASSERT_NE(view, nullptr);
    pmImageViewerWindow* viewer = view->GetImageWindow();
    // With text on the clipboard first, a bitmap found after the key press can only have come from
    // the viewer's copy.
    qsPutClipboardText(wxT("not a picture"));

    // Hands a character event with the control key down directly to the viewer, so the result does
    // not depend on keyboard focus.
    auto press = [viewer](int key) {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = key;
        event.m_controlDown = true;
        event.SetEventObject(viewer);
        viewer->GetEventHandler()->ProcessEvent(event);
    };
    press('c');
    ASSERT_TRUE(wxTheClipboard->Open());
    EXPECT_TRUE(wxTheClipboard->IsSupported(wxDF_BITMAP));
    wxTheClipboard->Close();

    Leave();
    EXPECT_FALSE(view->IsActive());
    qsPutClipboardText(wxT("still text"));
    // The inactive view's viewer may still get keys: they do nothing.
    viewer->SetView(view);
    press('c');
    press('v');
    ASSERT_TRUE(wxTheClipboard->Open());
    // The clipboard still holds text, so the copy did nothing, and the unmodified note shows the
    // same for the paste.
    EXPECT_FALSE(wxTheClipboard->IsSupported(wxDF_BITMAP));
    wxTheClipboard->Close();
    EXPECT_FALSE(note->IsModified());
    // A viewer with no view at all may get a key too. There is no result to compare: the press
    // just has to return.
    viewer->SetView(nullptr);
    press('c');
}

TEST_F(NoteViews, CopyPutsABitmapThatAnotherProcessReads)
{
    // The environment variable takes precedence, and the program's first argument is the fallback.
    // Without a program file to start there is no second process, so the test is skipped.
    const char* self = std::getenv("QS_SELF_BINARY");
    wxString program = self ? wxString(self) : wxString(wxTheApp->argv[0]);
    if (!wxFileExists(program))
        GTEST_SKIP() << "the test program cannot find itself";
    pmImageNoteDocument* note = AddPicture(qsStripes(48, 32), wxT("clip.png"));
    ASSERT_NE(note, nullptr);
    Show(note);
    pmImageNoteView* view = ImageView(note);
    ASSERT_NE(view, nullptr);
    wxUpdateUIEvent canCopy(wxID_COPY);
    view->ProcessEvent(canCopy);
    EXPECT_TRUE(canCopy.GetEnabled());
    wxCommandEvent copy(wxEVT_MENU, wxID_COPY);
    view->ProcessEvent(copy);

    // The second process reads the clipboard while this one serves it.
    const wxString report = dir.File(wxT("clipboard.txt"));
    wxExecuteEnv env;
    // The child gets exactly the environment passed to it, so the current one is copied first;
    // with the report path alone it would lack settings such as the display to connect to.
    wxGetEnvMap(&env.env);
    env.env[wxT("QS_CLIPBOARD_REPORT")] = report;
    wxArrayString argv;
    argv.Add(program);
    argv.Add(wxT("--gtest_filter=ClipboardReader.ReportsTheBitmapOnTheClipboard"));
    // These pointers refer to the strings in argv, which must stay unchanged until the program has
    // been started. The list has to end with a null pointer.
    std::vector<const wxChar*> args;
    for (const wxString& arg : argv)
        args.push_back(arg.wc_str());
    args.push_back(nullptr);
    wxProcess* process = new wxProcess();
    // A detached process object deletes itself when the child ends, so it is not deleted here.
    process->Detach();
    long pid = wxExecute(args.data(), wxEXEC_ASYNC, process, &env);
    ASSERT_NE(pid, 0);
    // Events must keep running during the wait, because this process has to answer the child's
    // request for the bitmap; a blocking wait would leave the child without an answer. The pauses
    // give up after 600 x 50 ms = 30 seconds, plus the time spent on events.
    for (int i = 0; i < 600 && wxProcess::Exists(int(pid)); i++)
    {
        qsLetWindowsSettle(1);
        wxMilliSleep(50);
    }
    EXPECT_EQ(qsReadFileText(report), wxT("bitmap 48x32"));
}

// Run by the test above as a second process; skipped on its own.
TEST(ClipboardReader, ReportsTheBitmapOnTheClipboard)
{
    const char* report = std::getenv("QS_CLIPBOARD_REPORT");
    if (!report)
        GTEST_SKIP() << "run as a second process by the copy test";
    // This answer stands if the clipboard cannot be opened or holds no usable bitmap, so the
    // waiting test finds a readable reason in the report and not an empty file.
    wxString answer = wxT("no bitmap");
    if (wxTheClipboard->Open())
    {
        wxBitmapDataObject data;
        // The format is asked for before the data is fetched, and the bitmap is checked before its
        // size is used.
        if (wxTheClipboard->IsSupported(wxDF_BITMAP) && wxTheClipboard->GetData(data) &&
            data.GetBitmap().IsOk())
            answer = wxString::Format(wxT("bitmap %dx%d"), data.GetBitmap().GetWidth(),
                                      data.GetBitmap().GetHeight());
        wxTheClipboard->Close();
    }
    wxFFile file(report, wxT("wb"));
    file.Write(answer);
}

TEST_F(NoteViews, PicturesAndHTMLNotesKeepUnsavedContentWhenTheSaveFails)
{
    pmImageNoteDocument* picture = AddPicture(qsStripes(30, 20), wxT("blocked.png"));
    ASSERT_NE(picture, nullptr);
    pmHTMLDocument* html = pmCheckedCast<pmHTMLDocument>(Add(htmlTemplate, wxT("Blocked info")));
    ASSERT_NE(html, nullptr);
    // Both files have to exist before folders can be put in their place.
    ASSERT_TRUE(manager->Save(true));

    // The picture: a pasted bitmap; the HTML note: a new text.
    Show(picture);
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(qsStripes(64, 48))));
    wxTheClipboard->Close();
    ASSERT_TRUE(ImageView(picture)->Paste());
    // Showing the HTML note takes the picture off the screen, so the pasted bitmap is handed to
    // the project here; the Leave below does the same for the HTML text.
    Show(html);
    html->SetText(wxT("<p>unsaved</p>"));
    html->SetModified(true);
    Leave();

    // Neither file can be written: each is asked about, and "continue
    // anyway" leaves its content waiting in the project.
    const wxString paths[] = {picture->GetFullPath(), html->GetFullPath()};
    for (const wxString& path : paths)
    {
        ASSERT_TRUE(wxRemoveFile(path)) << path;
        ASSERT_TRUE(wxMkdir(path)) << path;
    }
    prompter->SetDefaultAnswer(wxNO);
    const size_t asked = prompter->Asked().size();
    EXPECT_TRUE(manager->Save(true));
    EXPECT_TRUE(project->IsModified());
    for (const wxString& path : paths)
    {
        size_t named = 0;
        // Each comparison adds 0 or 1, so the sum is the number of new questions that name this
        // path. Exactly one is expected: neither failure is passed over, and none is asked about
        // twice.
        for (size_t i = asked; i < prompter->Asked().size(); i++)
            named += prompter->Asked()[i].message.Find(path) != wxNOT_FOUND;
        EXPECT_EQ(named, 1u) << path;
        EXPECT_TRUE(wxDirExists(path)) << path;
    }
    Show(picture);
    // The original picture was 30x20, so 64x48 shows that the pasted one came back from the
    // project.
    EXPECT_EQ(picture->GetBitmap().GetSize(), wxSize(64, 48));
    Show(html);
    EXPECT_EQ(html->GetText(), wxT("<p>unsaved</p>"));

    // Once the way is clear both reach their files.
    Leave();
    // The folders are removed only after the notes are left, and the save that follows writes both
    // from what the project holds.
    for (const wxString& path : paths)
        ASSERT_TRUE(wxRmdir(path)) << path;
    EXPECT_TRUE(manager->Save(true));
    EXPECT_FALSE(project->IsModified());
    EXPECT_EQ(wxImage(paths[0], wxBITMAP_TYPE_PNG).GetSize(), wxSize(64, 48));
    // The file is searched for the text and not compared whole, since it may hold more than the
    // text alone.
    EXPECT_NE(qsReadBytes(paths[1]).find("<p>unsaved</p>"), std::string::npos);
}
