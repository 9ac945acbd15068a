// The page view in the main window: editing, the modified mark, positions in
// text beyond ASCII, the preview, page properties, new pages from the page
// template, find and replace over pages, and the page link picker.

#include "app/appwindowfixture.h"
#include "app/hecommandids.h"
#include "pages/hehtmlwindow.h"
#include "app/hepagetemplate.h"
#include "utils/checkedcast.h"
#include "help/macrodb.h"
#include "help/texteditor.h"
#include "pages/findreplace.h"
#include "pages/pageproperties.h"
#include "pages/tagdb.h"
#include "pages/texteditorctrl.h"
#include "pages/texteditorview.h"
#include "pages/urlselector.h"

#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/dataobj.h>
#include <wx/ffile.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>

namespace
{
// Gives the file's bytes unchanged, line ends included. A file that cannot be opened gives an
// empty string, so a check that must tell missing from empty needs wxFileExists as well.
std::string ReadFile(const wxString& path)
{
    std::string bytes;
    wxFFile file(path, wxT("rb"));
    if (file.IsOpened() && file.Length() >= 0)
    {
        bytes.resize(size_t(file.Length()));
        // The address of the first byte is taken just for a string that has one. The outer resize
        // cuts the string to what was really read.
        if (!bytes.empty())
            bytes.resize(file.Read(&bytes[0], bytes.size()));
    }
    return bytes;
}

// Creates the file or replaces its content. The file is closed when the function returns, so the
// bytes can be read back at once.
void WriteFile(const wxString& path, const std::string& bytes)
{
    wxFFile file(path, wxT("wb"));
    file.Write(bytes.data(), bytes.size());
}

// Turns a UTF-8 literal into a wxString. Bytes that are not valid UTF-8 would give an empty
// string, so raw bytes such as ISO-8859-1 go through WriteFile instead.
wxString U(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}
} // namespace

// Opens the sample project for each test and collects the pages directly under its help root. The
// tests change these pages through the document, the view or the find dialog and compare what
// control, document, project and file hold.
class PageEditing : public AppWindowFixture
{
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        project = OpenSample();
        ASSERT_TRUE(project);
        pmDocument* root = project->GetHelpRootNode();
        // Takes direct children only, in their order in the tree, and passes over documents of
        // other types. Tests that need pages deeper down walk the project with FindNextDocument.
        for (wxList::compatibility_iterator node = root->GetChildren().GetFirst(); node;
             node = node->GetNext())
            if (heTextEditorDocument* page =
                    pmCheckedCast<heTextEditorDocument>(static_cast<pmDocument*>(node->GetData())))
                pages.push_back(page);
        // The tests use pages[0] to pages[2] without checking again.
        ASSERT_GE(pages.size(), 3u);
    }

    void TearDown() override
    {
        // The find data is static and outlives the test, so the search text would otherwise turn
        // up in the next one.
        heFindReplaceDialog::sm_findData.SetFindString(wxEmptyString);
        // The frame can be missing when SetUp failed. It lets go of the dialog before that is
        // destroyed, so it keeps no pointer to a dead window, and both happen while the frame
        // still exists.
        if (wxDialog* dialog = frame ? frame->GetFindReplaceDialog() : nullptr)
        {
            frame->SetFindReplaceDialog(nullptr);
            dialog->Destroy();
        }
        AppWindowFixture::TearDown();
    }

    // Shows the page and returns its view, or null when the page has no view of this type. Whether
    // showing worked is not reported separately, so callers test the view.
    heTextEditorView* Display(heTextEditorDocument* page)
    {
        manager()->ShowDocument(page, true, nullptr);
        qsLetWindowsSettle(3);
        return pmCheckedCast<heTextEditorView>(page->GetView());
    }

    // Shows the page with the given text, saved and unmodified.
    heTextEditorCtrl* Edit(heTextEditorDocument* page, const wxString& text)
    {
        // The document is changed directly and marked by hand before it is saved. Its own Save
        // leaves the text with the project; the project's Save then writes the file, so both are
        // needed for a clean start.
        page->Load();
        page->SetText(text);
        page->SetModified(true);
        page->Save();
        EXPECT_TRUE(project->Save());
        heTextEditorView* view = Display(page);
        return view ? view->GetTextCtrl() : nullptr;
    }

    // Null until SetUp has opened the sample. Tests that close the project must not use this
    // pointer or the pages afterwards.
    heProject* project = nullptr;
    std::vector<heTextEditorDocument*> pages;
};

// Follows typed text from the control to the document, to the project and to the file, then back
// through a reopened project.
TEST_F(PageEditing, TypedTextReachesTheFileAfterLeavingAndComingBack)
{
    heTextEditorDocument* page = pages[0];
    heTextEditorView* view = Display(page);
    ASSERT_TRUE(view && view->GetTextCtrl());
    // Three tabs: 0 edits, 1 shows the preview and 2 the raw HTML.
    EXPECT_EQ(view->GetNotebook()->GetPageCount(), 3u);
    EXPECT_EQ(view->GetNotebook()->GetSelection(), 0);
    heTextEditorCtrl* editor = view->GetTextCtrl();
    // Filling the editor with the page's text must not count as an edit, or Undo would empty the
    // page.
    EXPECT_FALSE(editor->CanUndo());
    EXPECT_EQ(editor->GetInsertionPoint(), 0);
    const wxString original = editor->GetValue();

    // Simulated keys go to the window that has the keyboard focus, so the frame is raised and the
    // editor focused first. Where the display gives no focus, the typing cannot be tested.
    frame->Raise();
    editor->SetFocus();
    qsLetWindowsSettle(3);
    if (wxWindow::FindFocus() != editor)
        GTEST_SKIP() << "the display gives no keyboard focus";
    wxUIActionSimulator sim;
    // The caret stands at position 0, so the typed text is expected before the original.
    sim.Text("Typed ");
    qsLetWindowsSettle(5);
    EXPECT_TRUE(page->IsModified());
    EXPECT_EQ(editor->GetValue(), wxT("Typed ") + original);
    qsSaveScreenshot(frame, wxT("pages_editor"));

    // Showing another page makes the program leave this one, and its modified mark goes. The view
    // is then asked for again instead of using the earlier pointer.
    Display(pages[1]);
    EXPECT_FALSE(page->IsModified());
    view = Display(page);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetTextCtrl()->GetValue(), wxT("Typed ") + original);

    // Left, the text waits in the project; Yes as it closes writes it.
    const wxString path = page->GetFullPath();
    // Both names are copied before the project is closed, since page and project cannot be asked
    // afterwards.
    const wxString projectFile = project->GetFilename();
    EXPECT_EQ(wxString::FromUTF8(ReadFile(path)), original);
    // The answer is queued first because the question comes up inside Close.
    prompter->Answer(wxYES);
    ASSERT_TRUE(manager()->Close(true));
    qsLetWindowsSettle(3);
    EXPECT_EQ(wxString::FromUTF8(ReadFile(path)), wxT("Typed ") + original);
    // Opening gives a new project object with new documents, so the page has to be looked up again
    // by its path.
    heProject* again = pmCheckedCast<heProject>(manager()->Open(projectFile, true));
    ASSERT_TRUE(again);
    pmDocument* root = again->GetProjectRootNode();
    heTextEditorDocument* reopened = nullptr;
    // The walk starts at the root, which is not examined itself, and ends at the first page with
    // the path or when no document follows.
    for (pmDocument* d = manager()->FindNextDocument(root, root); d && !reopened;
         d = manager()->FindNextDocument(d, root))
        if (d->GetFullPath() == path)
            reopened = pmCheckedCast<heTextEditorDocument>(d);
    ASSERT_TRUE(reopened);
    view = Display(reopened);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetTextCtrl()->GetValue(), wxT("Typed ") + original);

    // A new font is applied from the page's text: caret at the start,
    // nothing to undo, the page still modified.
    view->GetTextCtrl()->GotoPos(3);
    // The caret at 3 and an insertion that can be undone are the state that UpdateFont has to
    // reset. Without them the next two checks would pass even if it did nothing to caret or
    // history.
    view->GetTextCtrl()->AddText(wxT("more "));
    view->UpdateFont();
    EXPECT_EQ(view->GetTextCtrl()->GetInsertionPoint(), 0);
    EXPECT_FALSE(view->GetTextCtrl()->CanUndo());
    EXPECT_TRUE(view->GetTextCtrl()->GetValue().Contains(wxT("more ")));
    EXPECT_TRUE(reopened->IsModified());
    // A title edit in the header is a change of the page.
    reopened->SetModified(false);
    // The mark was cleared just before, so it can only come from the title edit.
    EXPECT_TRUE(view->OnChangeTitle(wxT("Renamed title")));
    EXPECT_TRUE(reopened->IsModified());
    EXPECT_EQ(reopened->GetName(), wxT("Renamed title"));
}

// Runs one table of actions, each on the same fresh text, and compares the page's modified mark
// with the expected one.
TEST_F(PageEditing, EveryChangeOfTheTextMarksThePageAndNothingElseDoes)
{
    heTextEditorDocument* page = pages[0];
    heTextEditorCtrl* editor = Edit(page, wxT("hello world\nsecond line"));
    ASSERT_TRUE(editor);
    frame->Raise();
    editor->SetFocus();
    qsLetWindowsSettle(3);
    // Remembered instead of skipping the test, so that the rows without keys or mouse still run on
    // a display that gives no focus.
    const bool focused = wxWindow::FindFocus() == editor;
    // Sends a menu command to the editor itself, without going through the frame's menu.
    auto command = [editor](int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        editor->ProcessWindowEvent(event);
    };
    // Puts text on the clipboard, or on the primary selection that a middle click pastes. The
    // choice is a state of the shared clipboard object, so it is set back before closing;
    // otherwise the next ordinary paste would read the wrong one. The clipboard takes ownership of
    // the data object.
    auto clipboard = [](const wxString& text, bool primary) {
        if (wxTheClipboard->Open())
        {
            wxTheClipboard->UsePrimarySelection(primary);
            wxTheClipboard->SetData(new wxTextDataObject(text));
            wxTheClipboard->UsePrimarySelection(false);
            wxTheClipboard->Close();
        }
    };
    wxUIActionSimulator sim;
    // Rows with needsKeys are passed over without focus. The undo and redo rows clear the mark
    // within act, after their preparing edits, so that only the last command is judged.
    const struct
    {
        const char* what;
        bool needsKeys;
        std::function<void()> act;
        bool modifies;
    } rows[] = {
        {"typing", true, [&] { sim.Char('x'); }, true},
        {"delete", true, [&] { sim.Char(WXK_DELETE); }, true},
        {"backspace", true, [&] { editor->GotoPos(3); sim.Char(WXK_BACK); }, true},
        {"shift+insert", true, [&] { clipboard(wxT("pasted"), false); sim.Char(WXK_INSERT, wxMOD_SHIFT); }, true},
        {"cut", false, [&] { editor->SetSelection(0, 5); command(wxID_CUT); }, true},
        {"paste", false, [&] { clipboard(wxT("pasted"), false); command(wxID_PASTE); }, true},
        {"middle-click paste", true,
         [&] {
             // The text is offered as the primary selection, and the click is aimed at position 2.
             // The simulator wants screen coordinates; the few pixels added move the pointer from
             // the character's corner into the line.
             clipboard(wxT("primary"), true);
             const wxPoint at = editor->ClientToScreen(editor->PointFromPosition(2));
             sim.MouseMove(at + wxPoint(2, 4));
             sim.MouseClick(wxMOUSE_BTN_MIDDLE);
         },
         true},
        {"drop", false,
         [&] {
             // A drop is played by calling the two steps in their order, without a real drag from
             // another window.
             editor->DoDragOver(5, 5, wxDragCopy);
             editor->DoDropText(5, 5, wxT("dropped"));
         },
         true},
        {"duplicate line command", false, [&] { editor->CmdKeyExecute(wxSTC_CMD_LINEDUPLICATE); }, true},
        {"undo", false, [&] { editor->AddText(wxT("z")); page->SetModified(false); command(wxID_UNDO); }, true},
        {"redo", false,
         [&] { editor->AddText(wxT("z")); command(wxID_UNDO); page->SetModified(false); command(wxID_REDO); },
         true},
        {"caret right", true, [&] { sim.Char(WXK_RIGHT); editor->CmdKeyExecute(wxSTC_CMD_LINEDOWN); }, false},
        {"caret placed", false, [&] { editor->GotoPos(4); editor->SetSelection(1, 3); }, false},
        {"copy", false, [&] { editor->SetSelection(0, 5); command(wxID_COPY); }, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        if (row.needsKeys && !focused)
            continue;
        // The order matters: setting the text may itself mark the page, so the mark is cleared
        // last, directly before the action.
        editor->SetValue(wxT("hello world\nsecond line"));
        editor->GotoPos(0);
        editor->SetFocus();
        page->SetModified(false);
        row.act();
        // Simulated keys and clicks arrive as events, so they must be handled before the mark is
        // read.
        qsLetWindowsSettle(5);
        EXPECT_EQ(page->IsModified(), row.modifies);
    }
    // The commands' update state follows the selection and the history.
    editor->SetValue(wxT("abc"));
    // Asks the editor for a command's state with the same kind of event that menus and toolbars
    // use.
    auto enabled = [editor](int id) {
        wxUpdateUIEvent event(id);
        editor->ProcessWindowEvent(event);
        return event.GetEnabled();
    };
    // SetValue has left no selection and no history, so there is nothing to cut and nothing to
    // undo.
    EXPECT_FALSE(enabled(wxID_CUT));
    EXPECT_FALSE(enabled(wxID_UNDO));
    editor->SetSelection(0, 2);
    EXPECT_TRUE(enabled(wxID_CUT));
    EXPECT_TRUE(enabled(wxID_COPY));
    EXPECT_EQ(editor->GetLastPosition(), 3);
    // An empty text is the edge case: the last position must be 0.
    editor->SetValue(wxEmptyString);
    EXPECT_EQ(editor->GetLastPosition(), 0);
    EXPECT_EQ(editor->GetValue(), wxEmptyString);
}

// The editor counts positions in UTF-8 bytes, a plain text control in characters. Each step is
// repeated after prefixes of different byte length, so mixing up the two shows as a shifted
// result.
TEST_F(PageEditing, InsertFindAndReplaceKeepTheirPlaceAfterTextBeyondAscii)
{
    heTextEditorDocument* page = pages[0];
    heTextEditorView* view = Display(page);
    ASSERT_TRUE(view);
    heTextEditorCtrl* editor = view->GetTextCtrl();
    // A tag that needs a terminator is inserted as an opening and a closing element, which is why
    // the x added afterwards lands between them.
    heTagDef bold(wxT("b"));
    bold.SetRealName(wxT("b"));
    bold.SetNeedsTerminator(true);
    heMacroDef macro(wxT("NOTE"));
    // The prefixes take 2, 3, 3 and 1 bytes. With the plain "a", bytes and characters agree, which
    // makes it the comparison case.
    for (const char* prefix : {"é", "€", "中", "a"})
    {
        SCOPED_TRACE(prefix);
        const wxString p = U(prefix);
        // The element lands right after the prefix, the caret between its texts.
        editor->SetValue(p + wxT(" word tail"));
        editor->GotoPos(int(heTextEditorCtrl::TextLength(p)));
        view->InsertTag(&bold);
        editor->AddText(wxT("x"));
        EXPECT_EQ(editor->GetValue(), p + wxT("<b>x</b> word tail"));

        // A macro call around a selection, taken back by one undo.
        editor->SetValue(p + wxT(" word tail"));
        // Start of "word" in editor positions. After "é" it is 2 + 1 = 3, and the selection runs
        // from 3 to 7.
        const long word = heTextEditorCtrl::TextLength(p + wxT(" "));
        editor->SetSelection(word, word + 4);
        // No parameters are given, so the selected text becomes the macro's argument.
        wxArrayString params;
        view->InsertMacro(&macro, params);
        EXPECT_EQ(editor->GetValue(), p + wxT(" NOTE(word) tail"));
        // "NOTE(" is 5 positions, "word" 4 and the closing parenthesis 1, so the caret stands 10
        // after the old start, behind the call.
        EXPECT_EQ(editor->GetInsertionPoint(), word + 10);
        // Removing the selection and inserting the call have to count as one step; otherwise a
        // single Undo would leave half of the change.
        editor->Undo();
        EXPECT_EQ(editor->GetValue(), p + wxT(" word tail"));

        // Find highlights exactly the match; replace puts the new text there.
        editor->SetValue(p + p + wxT(" Word tail"));
        editor->GotoPos(0);
        // The search start is static and keeps its value from earlier searches, so it goes back to
        // 0 along with the caret.
        heFindReplaceDialog::sm_currentStartPosition = 0;
        // With the first flag false the search ignores case and finds "Word"; the second asks for
        // a whole word.
        ASSERT_TRUE(heFindReplaceDialog::FindAndHighlightText(editor, wxT("word"), false, true));
        EXPECT_EQ(editor->GetSelectedText(), wxT("Word"));
        // For "é" the match starts at 2 + 2 + 1 = 5. A count in characters would give 3.
        EXPECT_EQ(editor->GetSelectionStart(), heTextEditorCtrl::TextLength(p + p + wxT(" ")));
        long from = 0, to = 0;
        // The range found is passed on unchanged to Replace, so this also checks that both use the
        // same kind of position.
        editor->GetSelection(&from, &to);
        editor->Replace(from, to, U("wörd"));
        EXPECT_EQ(editor->GetValue(), p + p + U(" wörd tail"));
        // The non-ASCII letter itself can be found and stands as a word.
        editor->GotoPos(0);
        heFindReplaceDialog::sm_currentStartPosition = 0;
        ASSERT_TRUE(heFindReplaceDialog::FindAndHighlightText(editor, p + p, true, true));
        EXPECT_EQ(editor->GetSelectionStart(), 0);
        EXPECT_EQ(editor->GetSelectedText(), p + p);

        // A note's plain text field counts characters.
        wxTextCtrl plain(frame, wxID_ANY, p + wxT(" sword word"), wxDefaultPosition, wxDefaultSize,
                         wxTE_MULTILINE);
        plain.SetInsertionPoint(0);
        heFindReplaceDialog::sm_currentStartPosition = 0;
        // The text holds "sword" first, which a whole-word search has to pass over.
        ASSERT_TRUE(heFindReplaceDialog::FindAndHighlightText(&plain, wxT("word"), false, true));
        long start = 0, end = 0;
        plain.GetSelection(&start, &end);
        // Each prefix is one character here, and " sword " adds 7, so the match starts at 8
        // whatever the prefix takes in bytes.
        EXPECT_EQ(start, long(p.length() + 7));
        EXPECT_EQ(plain.GetStringSelection(), wxT("word"));
    }
}

// Uses the output file's modification time to tell whether the preview was made again or taken as
// it was.
TEST_F(PageEditing, PreviewRemakesTheOutputOnlyWhenItIsStale)
{
    heTextEditorDocument* page = pages[0];
    heTextEditorCtrl* editor = Edit(page, wxT("<p>Shown é</p>"));
    heTextEditorView* view = pmCheckedCast<heTextEditorView>(page->GetView());
    ASSERT_TRUE(editor && view);
    const wxString output = page->GetOutputHtmlFilename();
    // Shown at its Edit tab, a page fills its output tabs only when one of
    // them is looked at, and never with another page's output.
    EXPECT_TRUE(view->GetRawHtmlWindow()->GetValue().empty());
    // SetSelection sends the page-change events just as a click on the tab does, and these make
    // the output and fill the tab.
    view->GetNotebook()->SetSelection(2);
    qsLetWindowsSettle(3);
    ASSERT_TRUE(wxFileExists(output));
    EXPECT_TRUE(view->GetRawHtmlWindow()->GetValue().Contains(wxT("Shown")));
    view->GetNotebook()->SetSelection(0);

    // An output newer than its sources is left alone.
    const wxDateTime later = wxDateTime::Now() + wxTimeSpan::Hours(1);
    // A time one hour ahead makes the output newer than its sources and serves as a marker too: a
    // file written again would carry the present time.
    ASSERT_TRUE(wxFileName(output).SetTimes(nullptr, &later, nullptr));
    view->GetNotebook()->SetSelection(1);
    qsLetWindowsSettle(3);
    EXPECT_EQ(wxFileName(output).GetModificationTime(), later);
    qsSaveScreenshot(frame, wxT("pages_preview"));

    // Typing makes it stale: the preview shows the unsaved text.
    view->GetNotebook()->SetSelection(0);
    // Added in the editor and not saved, so neither the page's file nor the project's text on disk
    // changes.
    editor->GotoPos(0);
    editor->AddText(wxT("<p>Fresh</p>"));
    view->GetNotebook()->SetSelection(2);
    qsLetWindowsSettle(3);
    // The output is still dated an hour ahead, so file times alone would call it fresh. The
    // unsaved edit has to count as well.
    EXPECT_NE(wxFileName(output).GetModificationTime(), later);
    EXPECT_TRUE(view->GetRawHtmlWindow()->GetValue().Contains(wxT("Fresh")));
    EXPECT_TRUE(view->GetHtmlPreviewWindow()->ToText().Contains(wxT("Fresh")));
    view->GetNotebook()->SetSelection(0);

    // Raw HTML shows each byte as the character of its code, up to a zero byte.
    WriteFile(output, std::string("caf\xc3\xa9\0after", 11));
    // The bytes were given with their length, 3 + 2 + 1 + 5 = 11, because the literal alone would
    // end at the zero byte. The two bytes of "é" appear as two characters, and "after" is not
    // shown.
    view->ShowHtmlOutputFile(page, nullptr, true);
    EXPECT_EQ(view->GetRawHtmlWindow()->GetValue(), U("cafÃ©"));
    // Without loading both tabs are emptied; a missing file leaves them.
    view->ShowHtmlOutputFile(page, nullptr, false);
    EXPECT_EQ(view->GetRawHtmlWindow()->GetValue(), wxString());
    WriteFile(output, "<p>again</p>");
    // Fills the tab first, so that the call after the file's removal has a text it must leave in
    // place.
    view->ShowHtmlOutputFile(page, nullptr, true);
    ASSERT_TRUE(wxRemoveFile(output));
    view->ShowHtmlOutputFile(page, nullptr, true);
    EXPECT_EQ(view->GetRawHtmlWindow()->GetValue(), wxT("<p>again</p>"));
}

// Checks first the file name and then the default mark, both through heApplyPageProperties with a
// copy of the properties from before and after the change.
TEST_F(PageEditing, PropertiesRenameWithinTheProjectAndKeepOneDefaultPage)
{
    heTextEditorDocument* page = pages[0];
    heTextEditorDocument* other = pages[1];
    heTextEditorView* view = Display(page);
    ASSERT_TRUE(view);
    {
        // The dialog has a block of its own, so it is gone before the properties are changed
        // below.
        heTextEditorPropertiesDialog dialog(heGetPageProperties(page), frame, wxID_ANY,
                                            wxT("HTML page properties"));
        dialog.Show();
        qsSaveScreenshot(&dialog, wxT("pages_properties"));
        EXPECT_EQ(pmCheckedCast<wxTextCtrl>(dialog.FindWindow(871))->GetValue(), page->GetFilename());
    }

    const wxString folder = project->GetProjectFolder();
    const wxString oldName = page->GetFilename();
    const wxString otherName = other->GetFilename();
    // Kept to prove after each round that no rename has written over the other page.
    const std::string otherBytes = ReadFile(other->GetFullPath());
    // This file exists on disk but belongs to no page, so its name leads to an overwrite question
    // instead of a refusal.
    WriteFile(project->GetFullPath(wxT("stray.htd")), "stray");
    // The rows build on each other: the page keeps the name of the last successful rename, so it
    // goes from its old name to renamed.htd and from there to stray.htd. The refused rows in front
    // leave it where it was.
    const struct
    {
        const char* name;
        int answer;       // to an overwrite question, 0 for none
        bool renamed;
    } rows[] = {
        {"../outside.htd", 0, false},
        {"/tmp/absolute.htd", 0, false},
        {nullptr, 0, false},       // another page's file
        {"stray.htd", wxNO, false},
        {"renamed.htd", 0, true},
        {"stray.htd", wxYES, true},
    };
    for (const auto& row : rows)
    {
        // Null stands for the other page's file name, which is known only once the project is
        // open.
        const wxString name = row.name ? wxString::FromUTF8(row.name) : otherName;
        SCOPED_TRACE(name.utf8_str());
        heTextEditorData before = heGetPageProperties(page);
        heTextEditorData after = before;
        after.m_filename = name;
        // Flipped in each round, so that applying the flags can be seen even when the name is
        // refused.
        after.m_pageBreak = !before.m_pageBreak;
        // An answer is queued just for the rows that expect a question; an unused one would be
        // taken by a later prompt.
        if (row.answer)
            prompter->Answer(row.answer);
        const wxString was = page->GetFullPath();
        // The number must grow by one for a refusal or a question, and stay the same for the plain
        // rename to renamed.htd.
        const size_t asked = prompter->Asked().size();
        heApplyPageProperties(page, before, after, frame);
        // The flags are applied whatever becomes of the name.
        EXPECT_EQ(page->GetPageBreak(), after.m_pageBreak);
        EXPECT_EQ(page->GetFilename() == name, row.renamed);
        // A refusal is said; an existing file is asked about.
        EXPECT_EQ(prompter->Asked().size(), asked + (row.renamed && !row.answer ? 0 : 1));
        if (row.renamed)
        {
            // The page's text goes under the new name; the files follow
            // with the project's save.
            std::string text;
            // Read through the project and not from disk, because the new file need not exist
            // before the project is saved.
            EXPECT_EQ(project->ReadContent(page->GetFilename(), text), pmCONTENT_READ);
        }
        else
            EXPECT_EQ(page->GetFullPath(), was);
        EXPECT_EQ(ReadFile(other->GetFullPath()), otherBytes);
    }
    EXPECT_FALSE(wxFileExists(folder + wxT("/../outside.htd")));
    EXPECT_NE(page->GetFilename(), oldName);
    // After the save just the last name may exist. The first file and the name used in between
    // must both be gone.
    ASSERT_TRUE(project->Save());
    EXPECT_TRUE(wxFileExists(page->GetFullPath()));
    EXPECT_FALSE(wxFileExists(project->GetFullPath(oldName)));
    EXPECT_FALSE(wxFileExists(project->GetFullPath(wxT("renamed.htd"))));
    EXPECT_EQ(ReadFile(other->GetFullPath()), otherBytes);

    // Exactly one default page after each change.
    auto defaults = [this]() {
        // Looks at the collected pages and returns those marked, so that both a missing and a
        // second default page are noticed.
        std::vector<heTextEditorDocument*> found;
        for (heTextEditorDocument* p : pages)
            if (p->IsDefaultPage())
                found.push_back(p);
        return found;
    };
    // Switching a page on moves the mark to it. Switching the marked page off gives the mark to
    // the first other page: page 2 off gives page 0, but page 0 off gives page 1.
    const struct
    {
        size_t page;
        bool on;
        size_t expected;
    } steps[] = {{0, true, 0}, {1, true, 1}, {2, true, 2}, {2, false, 0}, {0, false, 1}};
    for (const auto& step : steps)
    {
        // Read again in each step, because the step before may have changed the mark of this page
        // too.
        heTextEditorData before = heGetPageProperties(pages[step.page]);
        heTextEditorData after = before;
        after.m_defaultPage = step.on;
        heApplyPageProperties(pages[step.page], before, after, frame);
        const std::vector<heTextEditorDocument*> now = defaults();
        ASSERT_EQ(now.size(), 1u);
        EXPECT_EQ(now[0], pages[step.expected]);
    }
}

// Makes pages in three ways, from the template, from the clipboard and by a display name, and
// checks what each one starts with.
TEST_F(PageEditing, NewPagesTakeThePageTemplateExceptUnderResources)
{
    heSettings& settings = *core->GetSettings();
    const wxString templateFile = dir.File(wxT("page-template.htd"));
    // The accented letter is written as its two UTF-8 bytes; the comparison further down shows
    // that they are decoded when the template is read.
    WriteFile(templateFile, "<h1>Template \xc3\xa9</h1>");
    settings.m_pageTemplate = templateFile;
    settings.m_usePageTemplate = true;
    heTextEditorTemplate* temp = nullptr;
    // Looks through the manager's templates for the one that makes pages. If several matched, the
    // last would be used.
    for (wxList::compatibility_iterator node = manager()->GetDocumentTemplates().GetFirst(); node;
         node = node->GetNext())
        if (heTextEditorTemplate* t = pmCheckedCast<heTextEditorTemplate>(node->GetData()))
            temp = t;
    ASSERT_TRUE(temp);
    EXPECT_EQ(temp->GetDisplayNameCount(), 2);

    // With shown set, the container window is passed and the page opens in it. Without, null is
    // passed, so the text must come from the document and not from a view.
    const struct
    {
        pmDocument* parent;
        bool shown;
        bool templated;
    } rows[] = {
        {project->GetHelpRootNode(), false, true},
        {project->GetHelpRootNode(), true, true},
        {project->GetResourceRootNode(), false, false},
    };
    for (const auto& row : rows)
    {
        pmDocument* doc = manager()->CreateNewDocument(
            wxT("New page"), temp, row.parent,
            row.shown ? frame->GetMultiDocumentContainerWindow() : nullptr, wxEmptyString);
        heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc);
        ASSERT_TRUE(page);
        qsLetWindowsSettle(3);
        EXPECT_EQ(page->GetContent(), row.templated ? U("<h1>Template é</h1>") : wxString());
        if (row.shown)
        {
            heTextEditorView* view = pmCheckedCast<heTextEditorView>(page->GetView());
            ASSERT_TRUE(view);
            EXPECT_EQ(view->GetTextCtrl()->GetValue(), U("<h1>Template é</h1>"));
            // The template's text is the page's starting state; Undo must not take it away.
            EXPECT_FALSE(view->GetTextCtrl()->CanUndo());
        }
    }
    // Clipboard text makes a page of its own, titled with its first line.
    if (wxTheClipboard->Open())
    {
        // Leading blanks and a CR LF line break are there on purpose: the title loses both, while
        // the page's text keeps them unchanged.
        wxTheClipboard->SetData(new wxTextDataObject(wxT("  First line\r\nSecond line")));
        wxTheClipboard->Close();
    }
    qsLetWindowsSettle(3);
    EXPECT_TRUE(temp->CanPasteNewFromClipboard());
    heTextEditorDocument* pasted = pmCheckedCast<heTextEditorDocument>(temp->PasteNewFromClipboard());
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->GetName(), wxT("First line"));
    EXPECT_EQ(pasted->GetText(), wxT("  First line\r\nSecond line"));
    // This page was put into no project, so the test deletes it. The same holds for the folder
    // page below.
    delete pasted;

    // A page made as a folder.
    heTextEditorDocument* folder =
        pmCheckedCast<heTextEditorDocument>(temp->CreateDocumentForName(wxT("HTML folder")));
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->IsFolder());
    delete folder;
}

// Runs one dialog through find, replace and replace all over three prepared pages, then closes it
// and opens another to see what is kept.
TEST_F(PageEditing, FindAndReplaceRunOverThePages)
{
    heTextEditorDocument* a = pages[0];
    heTextEditorDocument* b = pages[1];
    heTextEditorDocument* c = pages[2];
    pmDocument* root = project->GetProjectRootNode();
    // Every other page of the project, nested ones included, gets a text without the search words,
    // so matches and counts come from a, b and c alone.
    for (pmDocument* d = manager()->FindNextDocument(root, root); d;
         d = manager()->FindNextDocument(d, root))
        if (heTextEditorDocument* p = pmCheckedCast<heTextEditorDocument>(d);
            p && p != a && p != b && p != c)
        {
            p->Load();
            p->SetText(wxT("nothing here"));
            p->SetModified(true);
            p->Save();
        }
    // The pages are prepared in reverse so that a is displayed last and the first search begins
    // there.
    Edit(c, U("é word\nbeta"));
    Edit(b, wxT("swordfish beta"));
    Edit(a, wxT("alpha\nbeta C:\\new"));
    heSettings& settings = *core->GetSettings();
    settings.m_searchIgnoreCase = true;
    Command(heID_FIND_REPLACE);
    qsLetWindowsSettle(3);
    heFindReplaceDialog* dialog = dynamic_cast<heFindReplaceDialog*>(frame->GetFindReplaceDialog());
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->IsFindReplace());
    qsSaveScreenshot(dialog, wxT("pages_find"));

    // Messages such as "No more matches." can come up during the searches, so they are answered by
    // default instead of one by one.
    prompter->SetDefaultAnswer(wxOK);
    // Sends the event the dialog would send for its buttons. The direction is set to down in each
    // call, so the callers pass just the flags they are about.
    auto send = [dialog](wxEventType type, const char* find, const char* replace, int flags) {
        wxFindDialogEvent event(type, dialog->GetId());
        event.SetEventObject(dialog);
        event.SetFindString(U(find));
        event.SetReplaceString(U(replace));
        event.SetFlags(flags | wxFR_DOWN);
        dialog->GetEventHandler()->ProcessEvent(event);
        qsLetWindowsSettle(3);
    };
    // Reads the selection from the page shown at the moment, which a search may have changed.
    // Without a page view the result is empty.
    auto selected = [this]() {
        heTextEditorView* view = pmCheckedCast<heTextEditorView>(Shown() ? Shown()->GetView() : nullptr);
        return view ? view->GetTextCtrl()->GetSelectedText() : wxString();
    };

    // "\n" in the dialog is a line break.
    send(wxEVT_FIND, "a\\nb", "", wxFR_MATCHCASE);
    // The dialog got a backslash and an n. The match runs over the line end of a: the last letter
    // of "alpha", the break and the first letter of "beta".
    EXPECT_EQ(Shown(), a);
    EXPECT_EQ(selected(), wxT("a\nb"));
    // The escaped form finds a backslash and n.
    send(wxEVT_FIND_NEXT, "C:\\\\new", "", 0);
    // The dialog got two backslashes before "new", which stand for one, so the n after them is an
    // ordinary letter.
    EXPECT_EQ(selected(), wxT("C:\\new"));
    EXPECT_TRUE(settings.m_searchIgnoreCase) << "the project search's setting is its own";

    // A whole word passes the page that has it only inside a longer word.
    const size_t asked = prompter->Asked().size();
    // Page b has "word" only within "swordfish", so the search has to go on from a, past b, to c.
    send(wxEVT_FIND, "word", "", wxFR_WHOLEWORD);
    EXPECT_EQ(Shown(), c);
    EXPECT_EQ(selected(), wxT("word"));
    heTextEditorCtrl* editor = pmCheckedCast<heTextEditorView>(c->GetView())->GetTextCtrl();
    EXPECT_EQ(editor->GetSelectionStart(), heTextEditorCtrl::TextLength(U("é ")));
    // Unlike the case choice, the whole-word choice is carried into the settings.
    EXPECT_TRUE(settings.m_searchMatchWholeWord);

    // Replace takes the highlighted match, then looks for the next one.
    ASSERT_EQ(manager()->GetSelectedDocument(0), c);
    // Replace works on the highlighted match in the selected page, so both are made sure of before
    // it is sent.
    ASSERT_EQ(editor->GetSelectedText(), wxT("word"));
    send(wxEVT_FIND_REPLACE, "word", "wört", wxFR_WHOLEWORD);
    EXPECT_EQ(editor->GetValue(), U("é wört\nbeta"));
    EXPECT_TRUE(c->IsModified());
    ASSERT_GT(prompter->Asked().size(), asked);
    EXPECT_EQ(prompter->Asked().back().message, wxT("No more matches."));

    // Replace with nothing highlighted does nothing.
    editor->SetSelection(0, 0);
    // Although "beta" is on the page, an empty selection means there is no match to replace.
    send(wxEVT_FIND_REPLACE, "beta", "x", 0);
    EXPECT_EQ(editor->GetValue(), U("é wört\nbeta"));

    send(wxEVT_FIND_REPLACE_ALL, "beta", "gamma", wxFR_WHOLEWORD);
    // "beta" stands once as a whole word in each of a, b and c, which makes three.
    EXPECT_EQ(prompter->Asked().back().message, wxT("3 replacements made."));
    Display(pages.back());
    // Compared with the documents' content and not with an editor, so the replacement must have
    // reached pages that are not on the screen.
    EXPECT_EQ(a->GetContent(), wxT("alpha\ngamma C:\\new"));
    EXPECT_EQ(b->GetContent(), wxT("swordfish gamma"));
    EXPECT_EQ(c->GetContent(), U("é wört\ngamma"));

    // Closing keeps the choices for the next dialog.
    send(wxEVT_FIND_CLOSE, "", "", wxFR_MATCHCASE);
    qsLetWindowsSettle(3);
    EXPECT_FALSE(frame->GetFindReplaceDialog());
    Command(heID_FIND);
    qsLetWindowsSettle(3);
    // The old dialog is gone, so the pointer is taken anew. Opened by Find, the dialog offers no
    // replacing, while the static find data still holds the case flag sent on closing.
    dialog = dynamic_cast<heFindReplaceDialog*>(frame->GetFindReplaceDialog());
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->IsFindReplace());
    EXPECT_TRUE(heFindReplaceDialog::sm_findData.GetFlags() & wxFR_MATCHCASE);
}

// A save that cannot write its file is played through first and then repeated with the obstacle
// gone; after that the import gets bad and good input.
TEST_F(PageEditing, FailedSavesKeepTheEditsAndBadImportsChangeNothing)
{
    heTextEditorDocument* page = pages[0];
    heTextEditorCtrl* editor = Edit(page, wxT("on disk"));
    ASSERT_TRUE(editor);
    editor->GotoPos(0);
    editor->AddText(wxT("unsaved "));
    ASSERT_TRUE(page->IsModified());
    const wxString path = page->GetFullPath();
    ASSERT_TRUE(wxRemoveFile(path));
    // A folder with the page's name makes writing fail whatever rights the user has.
    ASSERT_TRUE(wxFileName::Mkdir(path));
    // Leaving the page hands its text to the project, which is the one that writes it.
    Display(pages[1]);
    // The project's save cannot write the page: "continue anyway" (No)
    // leaves its text waiting in the project.
    prompter->SetDefaultAnswer(wxNO);
    const size_t asked = prompter->Asked().size();
    // Save reports success because going on was chosen, so its result does not tell that a page
    // was not written. The project's modified mark does, and it must stay set.
    EXPECT_TRUE(project->Save());
    ASSERT_GT(prompter->Asked().size(), asked);
    EXPECT_NE(prompter->Asked().back().message.Find(path), wxNOT_FOUND);
    EXPECT_TRUE(project->IsModified());
    EXPECT_TRUE(wxDirExists(path));
    // Coming back shows the text held by the project, since the path leads to a folder.
    heTextEditorView* view = Display(page);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetTextCtrl()->GetValue(), wxT("unsaved on disk"));
    // Errors logged by the blocked write are expected here and are dropped before the save that
    // must succeed.
    log->errors.clear();
    // Frees the name, so that the next save can write the text that was waiting.
    wxFileName::Rmdir(path);
    Display(pages[1]);
    EXPECT_TRUE(project->Save());
    EXPECT_FALSE(project->IsModified());
    EXPECT_EQ(ReadFile(path), "unsaved on disk");

    // Import: a folder, a missing file and an unknown encoding change nothing.
    editor = Display(page)->GetTextCtrl();
    heTextEditorView* shown = pmCheckedCast<heTextEditorView>(page->GetView());
    const wxString text = dir.File(wxT("import.txt"));
    // The byte E9 is "é" in ISO-8859-1 but not valid UTF-8 before a blank, so the later import
    // succeeds only with the right encoding. The blank at the end keeps the imported text apart
    // from the old.
    WriteFile(text, "imported \xe9 ");
    for (const wxString& choice : {dir.Path(), dir.File(wxT("missing.txt"))})
    {
        prompter->AnswerFile(choice);
        const size_t asked = prompter->Asked().size();
        EXPECT_FALSE(shown->Import(frame));
        EXPECT_FALSE(page->IsModified());
        EXPECT_EQ(editor->GetValue(), wxT("unsaved on disk"));
        EXPECT_GT(prompter->Asked().size(), asked);
    }
    // An unknown encoding has to be refused before the editor's text is touched.
    EXPECT_FALSE(editor->LoadFile(text, wxT("no-such-encoding")));
    EXPECT_EQ(editor->GetValue(), wxT("unsaved on disk"));
    // A readable file goes before the text, in the project's encoding, and
    // cannot be undone.
    project->SetHTMLEncoding(wxT("ISO-8859-1"));
    prompter->AnswerFile(text);
    EXPECT_TRUE(shown->Import(frame));
    EXPECT_TRUE(page->IsModified());
    // The caret's place plays no part in the expected result: the imported text stands in front of
    // the whole old text.
    EXPECT_EQ(editor->GetValue(), U("imported é unsaved on disk"));
    EXPECT_FALSE(editor->CanUndo());
    project->SetHTMLEncoding(wxT("utf-8"));
}

// Gives the dialog an initial link and checks which page, which anchor and which link it makes of
// it, once with preprocessed and once with copied output.
TEST_F(PageEditing, TheLinkPickerOffersAnchorsInTheProjectEncoding)
{
    project->SetHTMLEncoding(wxT("ISO-8859-1"));
    heTextEditorDocument* page = pages[1];
    // The page moves into a subfolder so that its links need a folder part. The file is moved
    // first and the name set next, so that Load finds it at the new place.
    ASSERT_TRUE(wxFileName::Mkdir(project->GetFullPath(wxT("sub"))));
    ASSERT_TRUE(wxRenameFile(page->GetFullPath(), project->GetFullPath(wxT("sub/page.htd"))));
    page->SetFilename(wxT("sub/page.htd"));
    page->Load();
    // Three anchors could be read here, but the empty name must be left out. The capital letters
    // in the tag must not matter, and an id counts as well as a name.
    page->SetText(U("<h1>Caf\u00e9</h1><A Name=\"caf\u00e9\"></A><a name=\"\"></a><p id=\"second\">x</p>"));
    page->SetModified(true);
    ASSERT_TRUE(page->Save());
    for (bool preprocess : {true, false})
    {
        SCOPED_TRACE(preprocess ? "preprocessed" : "copied");
        // The setting is given in the form of a named attribute, and the next line makes sure it
        // was taken.
        project->RecogniseAttribute(wxVariant(long(preprocess), wxT("use-preprocessor")));
        ASSERT_EQ(project->GetUsePreprocessor(), preprocess);
        // Made anew in each round, because the dialog's anchors have to match the kind of output
        // just chosen.
        ASSERT_TRUE(page->MakeHtmlOutputFile(true));
        // Copied, the output is ISO-8859-1: one byte for the accented letter;
        // preprocessed, a character reference.
        EXPECT_NE(ReadFile(page->GetOutputHtmlFilename()).find(preprocess ? "caf&#233;" : "caf\xe9"),
                  std::string::npos);

        // The initial value is the output file's full path, with or without an anchor; the link
        // expected is relative to the project. A fragment of -1 means that no page is preselected.
        const struct
        {
            wxString initial;
            int fragment;  // preselected entry: 0 "<none>"
            wxString link;
        } rows[] = {
            {page->GetOutputHtmlFilename() + U("#caf\u00e9"), 1, U("sub/page.htm#caf\u00e9")},
            {page->GetOutputHtmlFilename() + wxT("#missing"), 0, wxT("sub/page.htm")},
            {page->GetOutputHtmlFilename(), 0, wxT("sub/page.htm")},
            {wxEmptyString, -1, wxEmptyString},
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.initial.utf8_str());
            // A new dialog for each row, so that no selection is carried over from the one before.
            heURLSelectorDialog dialog(project, row.initial, frame, wxID_ANY, wxT("Choose a page"));
            wxComboBox* combo = pmCheckedCast<wxComboBox>(dialog.FindWindow(3001));
            ASSERT_TRUE(combo);
            EXPECT_EQ(dialog.GetURLSelection(), row.link);
            if (row.fragment < 0)
            {
                // Without a page there are no anchors to choose from, and the remaining checks do
                // not apply.
                EXPECT_FALSE(combo->IsEnabled());
                EXPECT_EQ(dialog.GetDocumentSelection(), nullptr);
                continue;
            }
            EXPECT_EQ(dialog.GetDocumentSelection(), page);
            EXPECT_EQ(combo->GetCount(), 3u);
            EXPECT_EQ(combo->GetString(2), wxT("second"));
            EXPECT_EQ(combo->GetSelection(), row.fragment);
            if (row.fragment == 1)
            {
                dialog.Show();
                qsSaveScreenshot(&dialog, wxT("pages_link_picker"));
                // Choosing "<none>" gives the page alone.
                combo->SetSelection(0);
                // Setting a selection in code sends no event, so the dialog is told by hand, as if
                // the user had chosen the entry.
                wxCommandEvent event(wxEVT_COMBOBOX, 3001);
                dialog.GetEventHandler()->ProcessEvent(event);
                EXPECT_EQ(dialog.GetURLSelection(), wxT("sub/page.htm"));
            }
        }
    }
    // Only pages appear: the tree holds the root and the project's pages.
    heURLSelectorDialog dialog(project, wxEmptyString, frame, wxID_ANY, wxT("Choose a page"));
    // Counts the pages at all depths of the project. The tree must hold one entry more, for its
    // root, so another document type in it would break the sum.
    size_t pageCount = 0;
    for (pmDocument* d = manager()->FindNextDocument(project->GetProjectRootNode(), project->GetProjectRootNode()); d;
         d = manager()->FindNextDocument(d, project->GetProjectRootNode()))
        pageCount += pmCheckedCast<heTextEditorDocument>(d) != nullptr;
    EXPECT_EQ(dialog.GetTree()->GetCount(), pageCount + 1);
    project->SetHTMLEncoding(wxT("utf-8"));
}
