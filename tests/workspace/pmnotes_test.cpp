/*
 * Checks text notes, text folders and generated folder pages through their document classes, with
 * no view opened. Saving has two stages: a document's Save hands its text to the project, and the
 * project's Save writes the files, so a test that looks at bytes on disk must save the project
 * first. Clearing a document's loaded mark makes the next content call read the stored text again,
 * which is how the tests get past text still in memory.
 */
#include "../framework/docfixture.h"

#include "framework/pmencoding.h"
#include "workspace/pmhtmlfolder.h"
#include "workspace/pmtextfolder.h"

TEST_F(DocFixture, TextNoteFilesHoldTheTextAsUtf8)
{
    pmProject* project = NewProject(wxT("notes.qsx"));
    pmTextNoteDocument* ascii = AddNote(project->GetProjectRootNode(), wxT("a"), wxT("abc"));
    // The literal is five UTF-8 bytes for three characters, so comparing bytes below would catch a
    // save in a one-byte or wide encoding.
    pmTextNoteDocument* accented =
        AddNote(project->GetProjectRootNode(), wxT("b"), wxString::FromUTF8("\xc3\xa9t\xc3\xa9"));
    ASSERT_TRUE(project->Save());
    EXPECT_EQ(qsReadBytes(ascii->GetFullPath()), "abc");
    EXPECT_TRUE(ascii->GetFilename().StartsWith(wxT("doc-")));
    EXPECT_TRUE(ascii->GetFilename().EndsWith(wxT(".txt")));

    EXPECT_EQ(qsReadBytes(accented->GetFullPath()), "\xc3\xa9t\xc3\xa9");
    EXPECT_EQ(accented->GetContent(), wxString::FromUTF8("\xc3\xa9t\xc3\xa9"));

    // Bytes that are not UTF-8 come back as ISO-8859-1.
    qsWriteBytes(ascii->GetFullPath(), "caf\xe9");
    // Without this the text already in memory would be returned. The lone byte e9 at the end
    // starts no complete UTF-8 sequence, so the whole file is read the other way.
    ascii->SetLoaded(false);
    EXPECT_EQ(ascii->GetContent(), wxString(wxT("caf\u00e9")));

    // A missing file is not a load failure: Load succeeds and the old text gives way to an empty
    // one.
    wxRemoveFile(accented->GetFullPath());
    accented->SetLoaded(false);
    EXPECT_TRUE(accented->Load());
    EXPECT_TRUE(accented->GetText().empty());

    // The result is the offset of the match, or -1. A last argument of 1 ignores case, so CAF
    // matches at 0; with 0 the case must agree.
    EXPECT_EQ(ascii->SearchContent(wxT("CAF"), 0, 1), 0);
    EXPECT_EQ(ascii->SearchContent(wxT("CAF"), 0, 0), -1);

    // The note's own values are counted from the end, so attributes listed before them may change
    // in number. The size check must come first, since n - 4 would wrap around on a shorter array.
    pmVariantArray values;
    ascii->EnumerateAttributes(values);
    ASSERT_GE(values.GetCount(), 4u);
    size_t n = values.GetCount();
    EXPECT_EQ(values[n - 4].GetString(), wxT("Arial"));
    EXPECT_EQ(values[n - 3].GetLong(), 10);
    EXPECT_EQ(values[n - 2].GetLong(), 74);
    EXPECT_EQ(values[n - 1].GetName(), wxT("insertionpoint"));
}

TEST(TextNote, PastedTitleIsTheFirstLineCutAtFortyCharacters)
{
    // Only a cut title gets the dots: 57 characters become 40 plus "...", while exactly 40 stay as
    // they are. Leading blanks and the carriage return are dropped.
    const struct
    {
        wxString text;
        wxString title;
    } cases[] = {
        {wxString(57, wxT('x')) + wxT("\nmore"), wxString(40, wxT('x')) + wxT("...")},
        {wxString(40, wxT('y')), wxString(40, wxT('y'))},
        {wxT("  words\r\nsecond"), wxT("words")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pmTextNoteTemplate::TitleFromText(c.text), c.title);
}

TEST_F(DocFixture, FolderPageListsChildrenWithEscapedNames)
{
    pmProject* project = NewProject(wxT("page.qsx"));
    pmHTMLFolderDocument folder(wxT("Empty <one>"));
    EXPECT_EQ(folder.GetContent(true),
              wxT("<html><body bgcolor=\"#FFFFFF\" TEXT=\"#000000\" VLINK=\"#000000\" "
                  "LINK=\"#000000\" ALINK=\"#000000\">\n<H3>Empty &lt;one&gt;</H3><P>\n"
                  "</body></html>"));

    pmDocument* parent = AddFolder(project->GetProjectRootNode(), wxT("P"));
    AddFolder(parent, wxT("A & B"));
    AddNote(parent, wxT("Note"), wxT("t"));
    pmHTMLFolderDocument* page = new pmHTMLFolderDocument(wxT("Page"));
    project->GetProjectRootNode()->AddChild(page, nullptr);
    page->SetProject(project);
    // The page borrows the children of the other folder for one call. Clearing its list afterwards
    // leaves them to their real parent, and is why $CHILDREN$ expands to nothing further down.
    for (auto node = parent->GetChildren().GetFirst(); node; node = node->GetNext())
        page->GetChildren().Append(node->GetData());
    wxString children = page->GetChildContent(true);
    page->GetChildren().Clear();
    // Links are numbered by position from $0, and the icon depends on the kind of child.
    EXPECT_EQ(children, wxT("<img src=\"folder.gif\"> &nbsp;&nbsp;<a href=\"$0\">A &amp; B</a><br>\n"
                            "<img src=\"text.gif\"> &nbsp;&nbsp;<a href=\"$1\">Note</a><br>\n"));

    auto* temp = new pmHTMLFolderTemplate(wxCLASSINFO(pmHTMLFolderDocument), nullptr,
                                          wxT("Folder page"), wxT("html-folder-document"),
                                          wxEmptyString, true);
    temp->SetHTMLText(wxT("$DOCNAME$|$DOCNAME$|$CHILDREN$"));
    manager->AddTemplate(temp);
    // The template's own HTML text now replaces the built-in page, with each $DOCNAME$ filled in.
    EXPECT_EQ(page->GetContent(true), wxT("Page|Page|"));
    // Generated content is not searched, although the name does occur in it.
    EXPECT_EQ(page->SearchContent(wxT("Page"), 0, 1), -1);
}

TEST_F(DocFixture, TextFolderKeepsItsTextInAFolFile)
{
    pmProject* project = NewProject(wxT("tf.qsx"));
    pmTextFolderDocument* folder = new pmTextFolderDocument(wxT("Recovered Files"));
    project->GetProjectRootNode()->AddChild(folder, nullptr);
    folder->SetProject(project);
    ASSERT_TRUE(folder->CreateNewDocument());
    EXPECT_TRUE(folder->GetFilename().EndsWith(wxT(".fol")));
    // Written with the project, not before.
    EXPECT_FALSE(wxFileExists(folder->GetFullPath()));
    ASSERT_TRUE(project->Save());
    EXPECT_TRUE(wxFileExists(folder->GetFullPath()));
    EXPECT_TRUE(folder->IsFolder());
    EXPECT_EQ(folder->GetTypeName(), wxT("text-folder-document"));
    folder->Load();
    folder->SetText(wxT("notes"));
    folder->SetModified(true);
    ASSERT_TRUE(folder->Save());
    // The folder's Save succeeded but only passed the text on; the file is still the empty one
    // from the first project save.
    EXPECT_EQ(qsReadBytes(folder->GetFullPath()), "");
    ASSERT_TRUE(project->Save());
    EXPECT_EQ(qsReadBytes(folder->GetFullPath()), "notes");
}

namespace
{
int s_readOnlyOffers = 0;

// Declines the offer, so the save that made it fails. The count lives outside because the handler
// receives just a project and a string.
bool CountReadOnlyOffer(pmProject*, const wxString&)
{
    ++s_readOnlyOffers;
    return false;
}
} // namespace

TEST_F(DocFixture, TextNoteSavesThatFailKeepTheOldFileAndTheUnsavedText)
{
    pmProject* project = NewProject(wxT("notes.qsx"));
    pmTextNoteDocument* note = AddNote(project->GetProjectRootNode(), wxT("n"), wxT("old note"));
    ASSERT_TRUE(note);
    ASSERT_TRUE(project->Save());
    const wxString path = note->GetFullPath();
    ASSERT_EQ(qsReadBytes(path), "old note");

    // The disk takes only 10 bytes of the new text: the save fails whole.
    note->Load();
    note->SetText(wxT("a new note that is longer than ten bytes"));
    note->SetModified(true);
    EXPECT_TRUE(note->Save());
    {
        // The limit ends with this block, so later saves can write in full. The new text has 40
        // bytes; writing straight into the old file would have left "a new note" there.
        qsFileSizeLimit full(10);
        prompter->Answer(wxCANCEL); // the save failure question
        EXPECT_FALSE(project->Save());
    }
    EXPECT_EQ(qsReadBytes(path), "old note");
    EXPECT_TRUE(project->IsModified());
    EXPECT_EQ(note->GetContent(), wxT("a new note that is longer than ten bytes"));

    // A read-only note file is offered to the read-only handler once per try.
    if (!qsMakeImmutable(path))
        GTEST_SKIP() << "this file system cannot make a file immutable";
    pmReadOnlyHandler previous = pmSetReadOnlyHandler(CountReadOnlyOffer);
    s_readOnlyOffers = 0;
    prompter->Answer(wxCANCEL);
    EXPECT_FALSE(project->Save());
    EXPECT_EQ(s_readOnlyOffers, 1);
    // The handler and the file's immutable mark are both put back before the last save, which then
    // writes the waiting text without it being set again.
    pmSetReadOnlyHandler(previous);
    qsMakeImmutable(path, false);
    EXPECT_EQ(qsReadBytes(path), "old note");
    EXPECT_TRUE(project->Save());
    EXPECT_EQ(qsReadBytes(path), "a new note that is longer than ten bytes");
}

TEST_F(DocFixture, SearchingAnUnshownModifiedNoteKeepsItsUnsavedText)
{
    pmProject* project = NewProject(wxT("notes.qsx"));
    pmTextNoteDocument* note = AddNote(project->GetProjectRootNode(), wxT("n"), wxT("on disk"));
    ASSERT_TRUE(note);
    note->Load();
    note->SetText(wxT("Unsaved words"));
    note->SetModified(true);
    ASSERT_FALSE(note->IsDisplayed());
    // A match at 0 and none for "disk" show that the search used the text in memory and did not
    // reload.
    EXPECT_EQ(note->SearchContent(wxT("unsaved"), 0, 1), 0);
    EXPECT_EQ(note->SearchContent(wxT("disk"), 0, 1), -1);
    EXPECT_TRUE(note->IsLoaded());
    EXPECT_TRUE(note->IsModified());
    EXPECT_EQ(note->GetText(), wxT("Unsaved words"));
    // A note that was not loaded is read for the search and given back.
    note->SetModified(false);
    note->SetLoaded(false);
    EXPECT_EQ(note->SearchContent(wxT("DISK"), 0, 1), 3);
    EXPECT_FALSE(note->IsLoaded());
}
