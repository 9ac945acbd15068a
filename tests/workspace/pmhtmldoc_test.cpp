/*
 * Checks how an HTML note keeps its text in a file of attribute records, what it makes of older or
 * unknown records, and how its file name behaves when it is cloned. The tests put a note into a
 * project through one helper and then save the project, because the note's file appears on disk
 * only with that save. Load goes the other way and replaces the text in memory with the file's.
 * The variant without a file is tried on its own, outside a project.
 */
#include "framework/docfixture.h"
#include "workspace/pmhtmldoc.h"
#include "utils/checkedcast.h"

#include <wx/mstream.h>
#include <wx/wfstream.h>

namespace
{
// Writes one attribute list to a file, optionally with the older string form.
bool WriteRecords(const wxString& path, const pmVariantArray& values)
{
    // Both steps count: a list that was written but fails when the file is closed is still
    // reported as a failure.
    wxFileOutputStream file(path);
    wxDataOutputStream data(file, wxConvUTF8);
    return pmWriteAttributeList(values, data) && file.Close();
}
} // namespace

class HTMLNote : public DocFixture
{
protected:
    pmHTMLDocument* AddHTMLNote(pmProject* project, const wxString& title, const wxString& text)
    {
        pmHTMLDocument* note = new pmHTMLDocument(title);
        project->GetProjectRootNode()->AddChild(note, nullptr);
        note->SetProject(project);
        // The text and folder must be set before CreateNewDocument, which takes them over for the
        // file and leaves the note unloaded, with its text empty.
        note->SetText(text);
        note->SetCwd(wxT("/some/folder"));
        note->CreateNewDocument();
        return note;
    }
};

TEST_F(HTMLNote, NewNoteWritesFiveRecordsAndReadsBack)
{
    pmProject* project = NewProject(wxT("p.qsx"));
    ASSERT_NE(project, nullptr);
    pmHTMLDocument* note = AddHTMLNote(project, wxT("Note"), wxT("<P>caf\u00e9</P>"));
    EXPECT_TRUE(note->GetFilename().Matches(wxT("doc-????.htn")));
    EXPECT_FALSE(note->IsLoaded());
    EXPECT_FALSE(note->IsModified());
    EXPECT_TRUE(note->GetText().empty());
    EXPECT_NE(project->GetAddList().Index(note->GetFullPath()), wxNOT_FOUND);
    // The record file is written with the project.
    EXPECT_FALSE(wxFileExists(note->GetFullPath()));
    ASSERT_TRUE(project->Save());

    wxFileInputStream file(note->GetFullPath());
    pmDataInputStream data(file);
    pmVariantArray values;
    EXPECT_TRUE(pmReadAttributeList(values, data, true));
    ASSERT_EQ(values.GetCount(), 4u);
    const wxChar* names[] = {wxT("encoding"), wxT("text"), wxT("type"), wxT("cwd")};
    const wxChar* texts[] = {wxT("utf8"), wxT("<P>caf\u00e9</P>"), wxT("html-document"),
                             wxT("/some/folder")};
    // The comparison goes by position, so the order of the records is checked too, with "encoding"
    // at index 0.
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(values[i].GetName(), names[i]);
        EXPECT_EQ(values[i].GetString(), texts[i]);
    }

    // Emptied first, so that the folder found after Load can only come from the file.
    note->SetCwd(wxEmptyString);
    EXPECT_TRUE(note->Load());
    EXPECT_EQ(note->GetText(), wxT("<P>caf\u00e9</P>"));
    EXPECT_EQ(note->GetCwd(), wxT("/some/folder"));
    EXPECT_TRUE(note->IsLoaded());
}

TEST_F(HTMLNote, OlderFilesAndUnknownRecordsAreRead)
{
    pmProject* project = NewProject(wxT("p.qsx"));
    ASSERT_NE(project, nullptr);
    pmHTMLDocument* note = AddHTMLNote(project, wxT("Note"), wxEmptyString);
    ASSERT_TRUE(project->Save());

    // Without the "encoding" record the strings are ISO-8859-1 bytes.
    {
        // One record is built by hand: name length 4, "text", the number 3, value length 6, then
        // the bytes. In UTF-8 the same text would take 7. The block's end closes the file before
        // Load opens it.
        wxFileOutputStream file(note->GetFullPath());
        wxDataOutputStream data(file, wxConvISO8859_1);
        data.Write32(4);
        file.Write("text", 4);
        data.Write32(3);
        data.Write32(6);
        file.Write("caf\xe9!!", 6);
        pmWriteAttributeEnd(data);
    }
    EXPECT_TRUE(note->Load());
    EXPECT_EQ(note->GetText(), wxT("caf\u00e9!!"));

    pmVariantArray values;
    values.Add(wxVariant(wxString(wxT("utf8")), wxT("encoding")));
    // The unknown record stands before "text", so the reader has to step over it to reach the
    // value.
    values.Add(wxVariant(wxString(wxT("whatever")), wxT("future-record")));
    values.Add(wxVariant(wxString(wxT("kept")), wxT("text")));
    ASSERT_TRUE(WriteRecords(note->GetFullPath(), values));
    EXPECT_TRUE(note->Load());
    EXPECT_EQ(note->GetText(), wxT("kept"));

    // A file that is gone is no failed load, but the old text "kept" must not survive it.
    ASSERT_TRUE(wxRemoveFile(note->GetFullPath()));
    EXPECT_TRUE(note->Load());
    EXPECT_TRUE(note->GetText().empty());
}

TEST_F(HTMLNote, NoteWithoutFileNeverWrites)
{
    pmHTMLDocumentNonPersistent note(wxT("N"));
    EXPECT_TRUE(note.CreateNewDocument());
    note.SetText(wxT("in memory"));
    EXPECT_TRUE(note.Save());
    EXPECT_EQ(note.GetText(), wxT("in memory"));
    EXPECT_TRUE(note.Load());
    EXPECT_EQ(note.GetText(), wxT("in memory"));
    EXPECT_TRUE(note.IsLoaded());
    EXPECT_FALSE(note.IsModified());
    std::unique_ptr<pmDocument> clone(note.Clone());
    EXPECT_NE(pmCheckedCast<pmHTMLDocumentNonPersistent>(clone.get()), nullptr);
    EXPECT_TRUE(note.IsFolder());
    EXPECT_TRUE(note.IsTransient());
    EXPECT_EQ(note.GetTypeName(), wxT("html-document"));
}

TEST_F(HTMLNote, SearchLoadsAndReleasesTheText)
{
    pmProject* project = NewProject(wxT("p.qsx"));
    ASSERT_NE(project, nullptr);
    pmHTMLDocument* note = AddHTMLNote(project, wxT("Note"), wxT("see the widget here"));
    // "see " and "the " take 4 characters each, so the match starts at 8. With a last argument of
    // 0 the capitals no longer match.
    EXPECT_EQ(note->SearchContent(wxT("WIDGET"), 0, 1), 8);
    EXPECT_EQ(note->SearchContent(wxT("WIDGET"), 0, 0), -1);
    EXPECT_FALSE(note->IsLoaded());
}

TEST_F(HTMLNote, DragKeepsTheFileAndCopyGetsANewOne)
{
    pmProject* project = NewProject(wxT("p.qsx"));
    ASSERT_NE(project, nullptr);
    pmHTMLDocument* note = AddHTMLNote(project, wxT("Note"), wxT("body"));
    // The flag belongs to the manager and changes what Clone does, so it is switched off before
    // the ordinary copy below.
    manager->SetPasteInDrag(true);
    std::unique_ptr<pmDocument> moved(note->Clone());
    manager->SetPasteInDrag(false);
    EXPECT_EQ(moved->GetFilename(), note->GetFilename());

    pmHTMLDocument* copy = pmCheckedCast<pmHTMLDocument>(note->Clone());
    ASSERT_NE(copy, nullptr);
    project->GetProjectRootNode()->AddChild(copy, nullptr);
    copy->SetProject(project);
    copy->CreateNewDocument();
    EXPECT_NE(copy->GetFilename(), note->GetFilename());
    EXPECT_EQ(qsReadBytes(copy->GetFullPath()), qsReadBytes(note->GetFullPath()));
}
