/*
 * Tests the text-editor page document against real files: naming, attributes, encodings, loading,
 * saving, searching, cloning and its part in choosing the contents page. Many of the tests take a
 * project from the fixture, add a page under the help root and compare the page's state with the
 * bytes on disk. Saving has two stages: the page's own save checks its text and hands it to the
 * project, and the project's save writes the file. The loaded flag ties these together, because a
 * page without a loaded body has nothing to write. Tests therefore drop that flag to force a fresh
 * read, and set the modified flag to give a save something to do.
 */
#include "helpfixture.h"

#include "framework/pmencoding.h"
#include "framework/pmlistof.h"
#include "support/logcapture.h"
#include "utils/checkedcast.h"

#include <wx/filename.h>
#include <wx/txtstrm.h>
#include <wx/sstream.h>

using HelpPage = HelpFixture;

// Each round plants a file under the next number, so the page must move on by one more. With the
// counter at 2 and an empty base name, doc-0003.htd is taken and the page gets doc-0004.htd.
TEST_F(HelpPage, NewPageGetsANumberedSourceFileFromTheBaseName)
{
    heProject* project = NewProject();
    ASSERT_NE(project, nullptr);
    // An empty base name falls back to doc-, a base name without a hyphen gets one, and one that
    // already ends in a hyphen is not given a second.
    struct Case
    {
        const wxChar* base;
        const wxChar* prefix;
    };
    const Case cases[] = {
        {wxT(""), wxT("doc-")},
        {wxT("chapter-"), wxT("chapter-")},
        {wxT("chapter"), wxT("chapter-")},
    };
    for (const Case& c : cases)
    {
        project->m_documentBaseName = c.base;
        // The next number is taken on disk already: it is skipped.
        wxString taken = wxString::Format(wxT("%s%04ld.htd"), c.prefix, project->GetNameCounter() + 1);
        ASSERT_TRUE(qsWriteBytes(dir.File(taken), "x"));
        heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(manager->CreateNewDocument(
            wxT("Page"), pageTemplate, project->GetHelpRootNode(), nullptr, wxEmptyString));
        ASSERT_NE(page, nullptr);
        // Built only after the page exists, because creating it moves the counter. Read earlier,
        // the counter would still give a number below the taken one.
        wxString expected =
            wxString::Format(wxT("%s%04ld.htd"), c.prefix, project->GetNameCounter());
        EXPECT_EQ(page->GetFilename(), expected) << c.base;
        EXPECT_NE(page->GetFilename(), taken);
        // Its file comes with the project's save; until then it is on the
        // list of files that giving up the changes removes.
        EXPECT_FALSE(wxFileExists(page->GetFullPath()));
        EXPECT_NE(project->GetAddList().Index(page->GetFullPath()), wxNOT_FOUND);
        EXPECT_NE(project->GetAddList().Index(page->GetOutputHtmlFilename()), wxNOT_FOUND);
        EXPECT_FALSE(page->IsModified());
        ASSERT_TRUE(project->Save());
        EXPECT_TRUE(wxFileExists(page->GetFullPath()));
    }
}

TEST_F(HelpPage, PageNumbersArePaddedToFourDigits)
{
    heProject* project = NewProject();
    ASSERT_NE(project, nullptr);
    // The two special documents took doc-0001 and doc-0002.
    wxArrayString names;
    // The five pages run from 0003 to 0007, so names[0] and names[4] check both ends of the
    // sequence.
    for (int i = 0; i < 5; ++i)
    {
        heTextEditorDocument* page = AddPage(project->GetHelpRootNode(), wxT("Page"), wxT("x"));
        ASSERT_NE(page, nullptr);
        names.Add(page->GetFilename());
    }
    EXPECT_EQ(names[0], wxT("doc-0003.htd"));
    EXPECT_EQ(names[4], wxT("doc-0007.htd"));
    EXPECT_TRUE(wxFileExists(dir.File(wxT("doc-0007.htd"))));
}

TEST_F(HelpPage, AttributesRoundTripAndMissingOnesKeepTheirDefaults)
{
    heTextEditorDocument fresh;
    EXPECT_TRUE(fresh.GetUseHeaderFooter());
    EXPECT_TRUE(fresh.GetPageBreak());
    EXPECT_FALSE(fresh.IsDefaultPage());
    EXPECT_TRUE(fresh.GetIconLinkedToPage());
    EXPECT_TRUE(fresh.IsVisibleInContents());
    EXPECT_EQ(fresh.GetTypeName(), wxT("text-editor-document"));
    EXPECT_EQ(fresh.GetIconName(), wxT("htmldoc"));

    // A number other than 0 or 1 is accepted for a flag and reads as true. The return value tells
    // whether the name was recognised, which is why the unknown is-hidden gives false.
    EXPECT_TRUE(fresh.RecogniseAttribute(wxVariant(5L, wxT("is-visible-in-contents"))));
    EXPECT_TRUE(fresh.IsVisibleInContents());
    EXPECT_FALSE(fresh.RecogniseAttribute(wxVariant(1L, wxT("is-hidden"))));

    heTextEditorDocument page(wxT("T"));
    // The flags whose defaults were checked above get the opposite value here. An attribute lost
    // on the way to the copy would then show up as its default.
    page.SetFolder(true);
    page.SetIconLinkedToPage(false);
    page.SetVisibleInContents(false);
    page.SetDefaultPage(true);
    page.SetTopicName(wxT("intro_topic"));
    page.SetUseHeaderFooter(false);
    page.SetPageBreak(false);
    pmVariantArray values;
    page.EnumerateAttributes(values);
    static const wxChar* const order[] = {wxT("is-folder"), wxT("link-icon-to-page"),
                                          wxT("is-visible-in-contents"), wxT("is-default-page"),
                                          wxT("topic-name"), wxT("use-header-footer"),
                                          wxT("page-break")};
    ASSERT_GE(values.GetCount(), 7u);
    // The page's own seven attributes must come last and in this order, after whatever is listed
    // before them. With 10 values in all, first is 3. The check above keeps the unsigned
    // subtraction from wrapping round when there are fewer than 7.
    size_t first = values.GetCount() - 7;
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(values[first + i].GetName(), order[i]);

    heTextEditorDocument copy;
    // Every listed value is fed back, not just the last seven, so the copy must recognise each
    // name that enumeration writes.
    for (size_t i = 0; i < values.GetCount(); ++i)
        EXPECT_TRUE(copy.RecogniseAttribute(values[i])) << values[i].GetName();
    EXPECT_TRUE(copy.IsFolder());
    EXPECT_EQ(copy.GetIconName(), wxT("htmlfolder"));
    EXPECT_FALSE(copy.GetIconLinkedToPage());
    EXPECT_FALSE(copy.IsVisibleInContents());
    EXPECT_TRUE(copy.IsDefaultPage());
    EXPECT_EQ(copy.GetTopicName(), wxT("intro_topic"));
    EXPECT_FALSE(copy.GetUseHeaderFooter());
    EXPECT_FALSE(copy.GetPageBreak());
}

// A hand-edited index may give a page an icon its folder flag does not
// imply, or no flag at all: what was read is what every later save writes,
// not an icon the flag makes up when the project is opened again.
TEST_F(HelpPage, APageKeepsTheIconItsIndexGaveThroughSavesAndOpens)
{
    // A given icon wins over the flag, even when the two disagree, as with folder and "0". Only
    // without an icon does the flag decide: "1" gives htmlfolder, and no flag gives htmldoc.
    const struct
    {
        const char* icon; // null: none given
        const char* folder; // null: no flag given
        const char* kept;
    } cases[] = {
        {"htmlfolder", nullptr, "htmlfolder"},
        {"folder", nullptr, "folder"},
        {"folder", "0", "folder"},
        {"htmldoc", "1", "htmldoc"},
        {"htmlfolder", "1", "htmlfolder"},
        {nullptr, "1", "htmlfolder"},
        {nullptr, nullptr, "htmldoc"},
    };
    const std::string sample =
        qsReadBytes(wxString::FromUTF8(QS_SOURCE_DIR "/resources/Samples/Taletracks/taletracks.qsx"));
    const std::string filename = "<string name=\"filename\">\"getting-started.htd\"</string>";
    const std::string icon = "<string name=\"icon-name\">\"htmlfolder\"</string>";
    const std::string folder = "<long name=\"is-folder\">1</long>";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.icon ? c.icon : "-") + " " + (c.folder ? c.folder : "-"));
        // The page "Getting Started" with no file name, the icon and flag of the case.
        std::string index = sample;
        // The title is found first and the later searches start from it, so equal strings in
        // earlier entries stay untouched. All edits fall behind this offset, which therefore stays
        // valid. If one of the strings is missing from the sample, find gives npos and erase or
        // replace throws instead of quietly testing the wrong index.
        const size_t page = index.find("\"Getting Started\"");
        ASSERT_NE(page, std::string::npos);
        index.erase(index.find(filename, page), filename.size());
        index.replace(index.find(icon, page), icon.size(),
                      c.icon ? "<string name=\"icon-name\">\"" + std::string(c.icon) + "\"</string>" : "");
        index.replace(index.find(folder, page), folder.size(),
                      c.folder ? "<long name=\"is-folder\">" + std::string(c.folder) + "</long>" : "");
        // Each case gets a folder of its own, and the file name holds a space and non-ASCII
        // characters, so opening and saving must cope with such a path as well.
        qsTempDir where;
        const wxString file = where.File(wxString::FromUTF8("Hilfe „neu“.qsx"));
        ASSERT_TRUE(qsWriteBytes(file, index));
        // The first round reads the hand-edited index; the second and third read what the round
        // before saved. An icon made up on opening or on saving would show by then.
        for (int round = 0; round < 3; ++round)
        {
            SCOPED_TRACE(round);
            heProject* project = pmCheckedCast<heProject>(manager->Open(file, false));
            ASSERT_NE(project, nullptr);
            pmDocument* found = nullptr;
            for (pmDocument* doc : pmListOf<pmDocument>(project->GetHelpRootNode()->GetChildren()))
                if (doc->GetName() == wxT("Getting Started"))
                    found = doc;
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->GetIconName(), wxString::FromUTF8(c.kept));
            EXPECT_TRUE(found->GetFilename().empty());
            // The null test comes first because a std::string must not be built from a null
            // pointer. A missing flag thus counts as not being a folder.
            EXPECT_EQ(found->IsFolder(), c.folder && std::string(c.folder) == "1");
            // Marked as modified so that the save does not depend on a freshly opened project
            // counting as changed. The flag is cleared again before closing so that no pending
            // change stands in the way.
            project->SetModified(true);
            ASSERT_TRUE(project->Save());
            project->SetModified(false);
            ASSERT_TRUE(project->Close());
        }
    }
}

TEST_F(HelpPage, OutputNamesAndEffectiveTopicName)
{
    // The extension is replaced by .htm, or added when there is none, as with page. The slashes
    // flag affects only the separators: sub\page.htd gives sub/page.htm with it and keeps the
    // backslash without it.
    struct Case
    {
        const wxChar* stored;
        bool slashes;
        const wxChar* relative;
    };
    const Case cases[] = {
        {wxT("sub\\page.htd"), true, wxT("sub/page.htm")},
        {wxT("sub\\page.htd"), false, wxT("sub\\page.htm")},
        {wxT("page"), true, wxT("page.htm")},
        {wxT("doc-0012.htd"), true, wxT("doc-0012.htm")},
    };
    for (const Case& c : cases)
    {
        heTextEditorDocument page;
        page.SetFilename(c.stored);
        EXPECT_EQ(page.GetRelativeOutputHtmlFilename(c.slashes), c.relative) << c.stored;
    }
    heTextEditorDocument page;
    page.SetFilename(wxT("guide/intro.htd"));
    // Without a topic name of its own, the page derives one from its file name: the extension goes
    // and the separator becomes a hyphen. A name that was set is returned as it is.
    EXPECT_EQ(page.GetEffectiveTopicName(), wxT("guide-intro"));
    page.SetTopicName(wxT("Own"));
    EXPECT_EQ(page.GetEffectiveTopicName(), wxT("Own"));

    heProject* project = NewProject();
    ASSERT_NE(project, nullptr);
    heTextEditorDocument* added = AddPage(project->GetHelpRootNode(), wxT("P"), wxEmptyString);
    ASSERT_NE(added, nullptr);
    wxString expected = added->GetFullPath();
    // Four characters are the length of .htd, so what remains is the full path up to the dot, to
    // which the output extension is added.
    expected.RemoveLast(4);
    EXPECT_EQ(added->GetOutputHtmlFilename(), expected + wxT(".htm"));
}

TEST_F(HelpPage, SourcesRoundTripInTheProjectEncoding)
{
    heProject* project = NewProject();
    ASSERT_NE(project, nullptr);
    const wxString body = wxT("<P>Caf\u00e9 cr\u00e8me \u00fcber</P>\n");
    struct Case
    {
        const wxChar* encoding;
        std::string bytes;
    };
    // The same body gives different bytes: é is the single byte E9 in ISO-8859-1 and the pair C3
    // A9 in UTF-8. The literals are split before "ber" because b and e are hex digits and would
    // otherwise be read as part of the escape.
    const Case cases[] = {
        {wxT("iso-8859-1"), "<P>Caf\xe9 cr\xe8me \xfc" "ber</P>\n"},
        {wxT("utf-8"), "<P>Caf\xc3\xa9 cr\xc3\xa8me \xc3\xbc" "ber</P>\n"},
    };
    for (const Case& c : cases)
    {
        project->SetHTMLEncoding(c.encoding);
        heTextEditorDocument* page = AddPage(project->GetHelpRootNode(), wxT("P"), body);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(qsReadBytes(page->GetFullPath()), c.bytes) << c.encoding;
        // Both the text and the flag are cleared, so the comparison after loading can succeed only
        // if the body was really read back from disk.
        page->SetText(wxEmptyString);
        page->SetLoaded(false);
        EXPECT_TRUE(page->Load());
        EXPECT_EQ(page->GetText(), body) << c.encoding;
        EXPECT_FALSE(wxFileExists(page->GetFullPath() + wxT(".tmp")));
    }
    // The system encoding (UTF-8 in the tests) for an empty value and "<System>".
    for (const wxChar* encoding : {wxT(""), wxT("<System>")})
    {
        project->SetHTMLEncoding(encoding);
        heTextEditorDocument* page = AddPage(project->GetHelpRootNode(), wxT("P"), body);
        ASSERT_NE(page, nullptr);
        page->SetLoaded(false);
        EXPECT_TRUE(page->Load());
        EXPECT_EQ(page->GetText(), body);
    }
}

TEST_F(HelpPage, SavingWithoutALoadedBodyWritesNothing)
{
    heProject* project = NewProject();
    ASSERT_NE(project, nullptr);
    heTextEditorDocument* page = AddPage(project->GetHelpRootNode(), wxT("P"), wxT("kept"));
    ASSERT_NE(page, nullptr);
    // An empty text with the loaded flag off stands for a body not read yet, not for an emptied
    // page. If the save took it for content, the file would lose "kept". The second save repeats
    // the check in whatever state the first one left.
    page->SetText(wxEmptyString);
    page->SetLoaded(false);
    page->SetModified(true);
    EXPECT_TRUE(page->Save());
    EXPECT_TRUE(page->Save());
    EXPECT_EQ(qsReadBytes(page->GetFullPath()), "kept");
    EXPECT_FALSE(wxFileExists(page->GetFullPath() + wxT(".tmp")));
}

TEST_F(HelpPage, ASourceThatCannotBeDecodedIsNotLoadedAndNeverOverwritten)
{
    heProject* project = NewProject();
    ASSERT_NE(project, nullptr);
    project->SetHTMLEncoding(wxT("utf-8"));
    heTextEditorDocument* page = AddPage(project->GetHelpRootNode(), wxT("P"), wxEmptyString);
    ASSERT_NE(page, nullptr);
    // The bytes FF and FE occur nowhere in valid UTF-8, so decoding must fail. The page then stays
    // unloaded, and the save below succeeds without writing, which leaves the undecodable bytes
    // for the user to recover.
    const std::string bad = "<P>\xff\xfe broken</P>";
    ASSERT_TRUE(qsWriteBytes(page->GetFullPath(), bad));
    page->SetLoaded(false);
    EXPECT_FALSE(page->Load());
    EXPECT_FALSE(page->IsLoaded());
    page->SetModified(true);
    EXPECT_TRUE(page->Save());
    EXPECT_EQ(qsReadBytes(page->GetFullPath()), bad);
}

TEST_F(HelpPage, Utf8SourcesKeepEveryByteAndRefuseWhatIsNotUtf8)
{
    heProject* project = NewProject();
    ASSERT_NE(project, nullptr);
    // Each spelling of the name takes the same way.
    const wxChar* const names[] = {wxT("utf-8"), wxT("UTF-8"), wxT("utf8")};
    // The loading cases cover sequences of two, three and four bytes up to U+10FFFF (F4 8F BF BF),
    // a byte order mark and plain ASCII. The refused ones are an impossible byte, a lone
    // continuation byte, two cut sequences, an overlong slash (C0 AF), an encoded surrogate (ED A0
    // 80) and a value just past the limit, U+110000 (F4 90 80 80).
    const struct
    {
        std::string bytes;
        bool loads;
    } cases[] = {
        {"<P>Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf</P>\n", true},
        {"\xef\xbb\xbf<P>marked</P>", true},
        {"plain", true},
        {"<P>\xff</P>", false},
        {"<P>\x80</P>", false},
        {"<P>cut \xc3", false},
        {"<P>\xe2\x82</P>", false},
        {"<P>\xc0\xaf</P>", false},
        {"<P>\xed\xa0\x80</P>", false},
        {"<P>\xf4\x90\x80\x80</P>", false},
    };
    heTextEditorDocument* page = AddPage(project->GetHelpRootNode(), wxT("P"), wxEmptyString);
    ASSERT_NE(page, nullptr);
    for (const wxChar* name : names)
    {
        project->SetHTMLEncoding(name);
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << name << " " << testing::PrintToString(c.bytes));
            ASSERT_TRUE(qsWriteBytes(page->GetFullPath(), c.bytes));
            page->SetLoaded(false);
            // A new capture for each case, so the count starts at zero: a refused source must
            // report exactly one error and a good one none.
            qsLogCapture log;
            EXPECT_EQ(page->Load(), c.loads);
            EXPECT_EQ(log.errors.size(), c.loads ? 0u : 1u);
            if (!c.loads)
                continue;
            EXPECT_EQ(page->GetText(), wxString::FromUTF8(c.bytes.data(), c.bytes.size()));
            // Saved again, the file gets back the very bytes it had.
            ASSERT_TRUE(wxRemoveFile(page->GetFullPath()));
            // With the file removed, the bytes compared below can come only from this save. For
            // the marked case they include the three bytes of the byte order mark, so loading must
            // not drop it.
            page->SetModified(true);
            EXPECT_TRUE(page->Save());
            EXPECT_TRUE(project->Save());
            EXPECT_EQ(qsReadBytes(page->GetFullPath()), c.bytes);
        }
    }
    // A character UTF-8 cannot hold is not saved, and the file stays.
    ASSERT_TRUE(qsWriteBytes(page->GetFullPath(), "kept"));
    page->SetText(wxString(wxT("a")) + wxChar(0xD800));
    // The last case above was refused and left the page unloaded. Without this flag the save would
    // skip the page and succeed, and the surrogate would not be tested at all.
    page->SetLoaded(true);
    page->SetModified(true);
    qsLogCapture log;
    EXPECT_FALSE(page->Save());
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_TRUE(page->IsModified());
    // The refused text was not handed over, so the project has nothing to write for this page and
    // its own save still succeeds.
    EXPECT_TRUE(project->Save());
    EXPECT_EQ(qsReadBytes(page->GetFullPath()), "kept");
}

TEST_F(HelpPage, ASourceThatIsNoFileIsNotLoadedAndNeverReplaced)
{
    heProject* project = NewProject();
    ASSERT_NE(project, nullptr);
    heTextEditorDocument* page = AddPage(project->GetHelpRootNode(), wxT("P"), wxT("x"));
    ASSERT_NE(page, nullptr);
    // A folder where the source should be: nothing there can be read.
    ASSERT_TRUE(wxRemoveFile(page->GetFullPath()));
    ASSERT_TRUE(wxFileName::Mkdir(page->GetFullPath()));
    page->SetText(wxEmptyString);
    page->SetLoaded(false);
    qsLogCapture log;
    EXPECT_FALSE(page->Load());
    EXPECT_FALSE(page->IsLoaded());
    EXPECT_EQ(log.errors.size(), 1u);
    page->SetModified(true);
    // The result is left unchecked on purpose of the test: what counts is that the folder is still
    // there afterwards.
    page->Save();
    EXPECT_TRUE(wxFileName::DirExists(page->GetFullPath()));

    // A page whose file does not exist yet starts empty.
    ASSERT_TRUE(wxFileName::Rmdir(page->GetFullPath()));
    page->SetLoaded(false);
    EXPECT_TRUE(page->Load());
    EXPECT_TRUE(page->IsLoaded());
    EXPECT_TRUE(page->GetText().empty());
}

namespace
{
// Collects the paths passed to the handler below. It lives outside the test because the handler
// receives only the project and the file name, so a test must clear it before counting.
std::vector<wxString> s_offeredReadOnly;
// Chooses the handler's answer: false declines the offer, true lifts the immutable flag.
bool s_makeWritable = false;

// Plays the part of a program that makes a read-only file writable on request. It returns true
// only when chattr succeeded, so a true answer means that the file can now be written.
bool OfferReadOnly(pmProject*, const wxString& fileName)
{
    s_offeredReadOnly.push_back(fileName);
    if (!s_makeWritable)
        return false;
    return qsRunProgram({"chattr", "-i", std::string(fileName.utf8_str())}) == 0;
}
} // namespace

TEST_F(HelpPage, AReadOnlySourceKeepsTheEditsModifiedAndSaysSo)
{
    heProject* project = NewProject();
    ASSERT_NE(project, nullptr);
    heTextEditorDocument* page = AddPage(project->GetHelpRootNode(), wxT("P"), wxT("old"));
    ASSERT_NE(page, nullptr);
    const std::string path(page->GetFullPath().utf8_str());
    // Root writes any file mode: only an immutable file is read-only here.
    if (qsRunProgram({"chattr", "+i", path}) != 0)
        GTEST_SKIP() << "this file system cannot make a file immutable";
    // Undoes the set-up on every way out, including the early return of a failed ASSERT. Otherwise
    // later tests would keep this handler, and the file would stay immutable and could not be
    // deleted with its folder.
    struct Restore
    {
        std::string path;
        // Filled by the very call that installs OfferReadOnly, so creating the object switches the
        // handler and destroying it switches back.
        pmReadOnlyHandler previous;
        ~Restore()
        {
            pmSetReadOnlyHandler(previous);
            qsRunProgram({"chattr", "-i", path});
        }
    } restore{path, pmSetReadOnlyHandler(OfferReadOnly)};
    ASSERT_TRUE(pmIsReadOnly(page->GetFullPath()));
    s_offeredReadOnly.clear();
    s_makeWritable = false;

    page->SetText(wxT("edited"));
    page->SetModified(true);
    // Succeeds although the file is read-only, because the page only hands its text to the
    // project. The obstacle is met when the project writes.
    EXPECT_TRUE(page->Save());
    // The project's save offers the file and, still read-only, asks whether
    // to replace it: No saves the rest and keeps the edits waiting.
    prompter->Answer(wxNO);
    EXPECT_TRUE(project->Save());
    ASSERT_FALSE(prompter->Asked().empty());
    EXPECT_NE(prompter->Asked().back().message.Find(page->GetFullPath()), wxNOT_FOUND);
    EXPECT_NE(prompter->Asked().back().message.Find(wxT("read-only")), wxNOT_FOUND);
    EXPECT_TRUE(project->IsModified());
    // The content now comes from the waiting edits, while the file still holds "old": declining
    // has lost neither.
    EXPECT_EQ(page->GetContent(), wxT("edited"));
    EXPECT_EQ(qsReadBytes(page->GetFullPath()), "old");
    EXPECT_EQ(s_offeredReadOnly.size(), 1u);
    // Yes, and the file that cannot be replaced is said before anything
    // changes; Cancel ends the save.
    prompter->Answer(wxYES).Answer(wxCANCEL);
    EXPECT_FALSE(project->Save());
    EXPECT_NE(prompter->Asked().back().message.Find(page->GetFullPath()), wxNOT_FOUND);
    EXPECT_TRUE(project->IsModified());
    EXPECT_EQ(qsReadBytes(page->GetFullPath()), "old");
    s_offeredReadOnly.clear();

    // Made writable when offered (checked out, say), the edits are written.
    s_makeWritable = true;
    // This time the handler lifts the flag when offered the file, and the edits waiting since the
    // first attempt are written without being set again.
    EXPECT_TRUE(project->Save());
    EXPECT_FALSE(project->IsModified());
    EXPECT_EQ(qsReadBytes(page->GetFullPath()), "edited");
}

TEST_F(HelpPage, AFailedSaveKeepsTheOldFileAndTheModifiedFlag)
{
    heProject* project = NewProject();
    ASSERT_NE(project, nullptr);
    heTextEditorDocument* page = AddPage(project->GetHelpRootNode(), wxT("P"), wxT("old"));
    ASSERT_NE(page, nullptr);

    // Text no encoding holds: a lone surrogate.
    page->SetText(wxString(wxT("\u0416")) + wxChar(0xDC00));
    page->SetModified(true);
    // Encoding fails before anything is handed on, so the file is untouched and the modified flag
    // remains to show that the text is unsaved.
    EXPECT_FALSE(page->Save());
    EXPECT_TRUE(page->IsModified());
    EXPECT_EQ(qsReadBytes(page->GetFullPath()), "old");

    // The text is held by the project; the project's save writes it.
    page->SetText(wxT("new"));
    EXPECT_TRUE(page->Save());
    // A temporary file that cannot be made (the folder takes no new file):
    // the user is asked, and cancels.
    {
        // The lock lasts until the end of this block, so the folder is writable again for the next
        // part. Where the lock cannot be set, the checks are skipped.
        qsImmutable locked(project->GetProjectFolder());
        if (locked.IsOk())
        {
            // The number of questions so far, to prove that the save asked a new one. Otherwise
            // the last entry might be an old question.
            size_t asked = prompter->Asked().size();
            prompter->Answer(wxCANCEL);
            EXPECT_FALSE(project->Save());
            EXPECT_EQ(qsReadBytes(page->GetFullPath()), "old");
            ASSERT_GT(prompter->Asked().size(), asked);
            // The folder takes no new file: the reason is the permission.
            EXPECT_TRUE(prompter->Asked().back().message.StartsWith(
                wxT("Could not save ") + page->GetFullPath() + wxT(": the file or its folder is locked against any change.\n")))
                << prompter->Asked().back().message.utf8_str();
            EXPECT_EQ(prompter->Asked().back().caption, wxT("Saving Problem"));
        }
    }
    // A disk that fills up while the page is written.
    {
        // In force only inside this block. The failed write must leave "old" whole, and the save
        // after the block must succeed with the text still held, without another page save.
        qsFileSizeLimit full(2);
        prompter->Answer(wxCANCEL);
        EXPECT_FALSE(project->Save());
        EXPECT_TRUE(project->IsModified());
    }
    EXPECT_EQ(qsReadBytes(page->GetFullPath()), "old");
    EXPECT_TRUE(project->Save());
    EXPECT_FALSE(project->IsModified());
    EXPECT_EQ(qsReadBytes(page->GetFullPath()), "new");
}

TEST_F(HelpPage, SearchIgnoringCaseLoadsAndReleasesTheBody)
{
    heProject* project = NewProject();
    ASSERT_NE(project, nullptr);
    heTextEditorDocument* page =
        AddPage(project->GetHelpRootNode(), wxT("P"), wxT("<P>x</P>\n<table border=1>"));
    ASSERT_NE(page, nullptr);
    page->SetText(wxEmptyString);
    page->SetLoaded(false);
    // The first line has 8 characters and a line break, so < is at 9 and table at 10. A start of
    // 99, past the end of the 25 characters, gives the same result. With 0 as the last argument
    // the capitals do not match and the result is -1.
    EXPECT_EQ(page->SearchContent(wxT("TABLE"), 0, 1), 10);
    EXPECT_EQ(page->SearchContent(wxT("TABLE"), 99, 1), 10);
    EXPECT_EQ(page->SearchContent(wxT("TABLE"), 0, 0), -1);
    // The search had to read the body from disk to find anything, yet it must leave the page as it
    // found it, unloaded and with no text.
    EXPECT_FALSE(page->IsLoaded());
    EXPECT_TRUE(page->GetText().empty());
}

TEST_F(HelpPage, FolderFlagClonesAndRemoval)
{
    heProject* project = NewProject();
    ASSERT_NE(project, nullptr);
    heTextEditorDocument* page = AddPage(project->GetHelpRootNode(), wxT("Folder"), wxT("body"));
    ASSERT_NE(page, nullptr);
    page->SetFolder(true);
    EXPECT_EQ(page->GetIconName(), wxT("htmlfolder"));
    EXPECT_EQ(page->GetPastePreference(nullptr), 2);
    EXPECT_TRUE(page->IsFolder());
    page->SetTopicName(wxT("topic"));
    page->SetPageBreak(false);

    // The caller owns what Clone returns, hence the unique_ptr; copy only borrows the same object.
    // The clone carries text and attributes but no file name, so that two pages do not share one
    // source.
    std::unique_ptr<pmDocument> clone(page->Clone());
    heTextEditorDocument* copy = pmCheckedCast<heTextEditorDocument>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetText(), wxT("body"));
    EXPECT_EQ(copy->GetTopicName(), wxT("topic"));
    EXPECT_TRUE(copy->IsFolder());
    EXPECT_FALSE(copy->GetPageBreak());
    EXPECT_TRUE(copy->GetFilename().empty());
    // While a drag is under way the clone stands for the moved page itself and keeps the file
    // name. The flag belongs to the manager and is reset at once so that later clones are ordinary
    // copies.
    manager->SetPasteInDrag(true);
    std::unique_ptr<pmDocument> moved(page->Clone());
    manager->SetPasteInDrag(false);
    EXPECT_EQ(moved->GetFilename(), page->GetFilename());

    page->SetFolder(false);
    EXPECT_EQ(page->GetIconName(), wxT("htmldoc"));
    EXPECT_EQ(page->GetPastePreference(nullptr), 0);

    // Removal puts both the source and its HTML output on the project's delete list.
    EXPECT_TRUE(page->RemoveFile());
    EXPECT_NE(project->GetDeleteList().Index(page->GetFullPath()), wxNOT_FOUND);
    EXPECT_NE(project->GetDeleteList().Index(page->GetOutputHtmlFilename()), wxNOT_FOUND);
}

TEST_F(HelpPage, HTMLBodyShowsTheSourceAsText)
{
    heProject* project = NewProject();
    ASSERT_NE(project, nullptr);
    heTextEditorDocument* page = AddPage(project->GetHelpRootNode(), wxT("Title"), wxT("<B>x</B>"));
    ASSERT_NE(page, nullptr);
    // With the flag off, generating the body has to load the source itself, and the last check
    // expects it to be released again afterwards.
    page->SetLoaded(false);
    wxStringOutputStream out;
    wxTextOutputStream text(out);
    EXPECT_TRUE(page->GenerateHTMLBody(text, false));
    // Flushed first so that the string holds everything written. The markup must then appear
    // escaped, as text to read, beneath a heading with the page's title.
    text.Flush();
    EXPECT_NE(out.GetString().Find(wxT("&lt;B&gt;x&lt;/B&gt;")), wxNOT_FOUND);
    EXPECT_NE(out.GetString().Find(wxT("<H3>Title</H3>")), wxNOT_FOUND);
    EXPECT_FALSE(page->IsLoaded());
}

TEST_F(HelpPage, ContentsPageIsTheLastDefaultPageElseTheFirstLinkedOne)
{
    heProject* project = NewProject();
    ASSERT_NE(project, nullptr);
    pmDocument* root = project->GetHelpRootNode();
    EXPECT_EQ(project->GetIndexDocument(), nullptr);
    heTextEditorDocument* a = AddPage(root, wxT("A"), wxEmptyString);
    heTextEditorDocument* b = AddPage(root, wxT("B"), wxEmptyString);
    heTextEditorDocument* c = AddPage(b, wxT("C"), wxEmptyString);
    ASSERT_TRUE(a && b && c);
    // With its icon unlinked, A is passed over and the choice falls to B, the first linked page.
    a->SetIconLinkedToPage(false);
    EXPECT_EQ(project->GetIndexDocument(), b);
    // The default flag outweighs the link: A is chosen although it is still unlinked. C, marked
    // next, then replaces it because it comes later in the tree, even though it is nested under B.
    a->SetDefaultPage(true);
    EXPECT_EQ(project->GetIndexDocument(), a);
    c->SetDefaultPage(true);
    EXPECT_EQ(project->GetIndexDocument(), c);
    // With no page linked and none marked as default, neither rule finds a candidate and the
    // result is null, as it was for the empty project.
    b->SetIconLinkedToPage(false);
    c->SetIconLinkedToPage(false);
    a->SetDefaultPage(false);
    c->SetDefaultPage(false);
    EXPECT_EQ(project->GetIndexDocument(), nullptr);
}
