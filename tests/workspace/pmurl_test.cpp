/*
 * Checks a document type that holds a web address and a description, from its record on disk to
 * searching, cloning, opening in a browser and HTML output. The fixture adds a template for the
 * type to the manager it inherits, and AddLink makes a filled document under a given parent. A
 * document's own Save leaves its record with the project, and the project's Save puts it on disk,
 * so a test that looks at the file saves both. Saving, searching and HTML output release the
 * description again, which is why the tests ask IsLoaded.
 */
#include "../framework/docfixture.h"

#include "framework/pmattributes.h"
#include "workspace/pmurl.h"
#include "utils/checkedcast.h"

#include <wx/filename.h>
#include <wx/mstream.h>
#include <wx/txtstrm.h>

namespace
{
class URLFixture : public DocFixture
{
protected:
    void SetUp() override
    {
        // The base has to run first: manager is inherited, and the template can be added only once
        // it exists.
        DocFixture::SetUp();
        urlTemplate = new pmURLNoteTemplate(wxCLASSINFO(pmURLDocument), nullptr,
                                            wxT("URL document"), wxT("url-document"), wxT("qsu"));
        manager->AddTemplate(urlTemplate);
    }

    pmURLDocument* AddLink(pmDocument* parent, const wxString& title, const wxString& url,
                           const wxString& text)
    {
        pmURLDocument* link = pmCheckedCast<pmURLDocument>(
            manager->CreateNewDocument(title, urlTemplate, parent, nullptr, wxEmptyString));
        if (link)
        {
            // Load comes before the setters so that reading the document cannot replace the values
            // set here. After Save the document is neither modified nor loaded, so a caller that
            // wants to edit it has to load it again.
            link->Load();
            link->SetURL(url);
            link->SetText(text);
            link->SetModified(true);
            link->Save();
        }
        return link;
    }

    pmURLNoteTemplate* urlTemplate = nullptr;
};

// The non-ASCII characters are spelled as UTF-8 bytes, two for the e with an acute accent and
// three for the euro sign, so the value does not depend on how the compiler reads the source file.
const char* const kAddress = "http://example.org/caf\xc3\xa9?q=\xe2\x82\xac";
} // namespace

TEST_F(URLFixture, RecordFileRoundTripsANonAsciiAddress)
{
    pmProject* project = NewProject(wxT("links.qsx"));
    pmURLDocument* link = AddLink(project->GetProjectRootNode(), wxT("Link"),
                                  wxString::FromUTF8(kAddress), wxString::FromUTF8("d\xc3\xa9tail"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetTypeName(), wxT("url-document"));
    EXPECT_EQ(link->GetIconName(), wxT("url"));
    EXPECT_TRUE(link->GetFilename().StartsWith(wxT("url")));
    EXPECT_TRUE(link->GetFilename().EndsWith(wxT(".prl")));
    EXPECT_FALSE(link->IsModified());
    EXPECT_FALSE(link->IsLoaded());
    EXPECT_FALSE(wxFileExists(link->GetFullPath() + wxT(".tmp")));
    ASSERT_TRUE(project->Save());

    // The file is one attribute list, in a fixed record order.
    std::string bytes = qsReadBytes(link->GetFullPath());
    // The stream reads straight from the string's buffer without copying it, so bytes has to
    // outlive in and data.
    wxMemoryInputStream in(bytes.data(), bytes.size());
    pmDataInputStream data(in);
    pmVariantArray records;
    ASSERT_TRUE(pmReadAttributeList(records, data, true));
    const char* const names[] = {"encoding", "text", "type", "facename", "pointsize", "family", "url"};
    // This has to stop the test on a wrong count, because the loop indexes names by record and the
    // checks below reach up to records[6].
    ASSERT_EQ(records.GetCount(), WXSIZEOF(names));
    for (size_t i = 0; i < records.GetCount(); ++i)
        EXPECT_EQ(records[i].GetName(), wxString(names[i]));
    EXPECT_EQ(records[0].GetString(), wxT("utf8"));
    EXPECT_EQ(records[2].GetString(), wxT("url-document"));
    EXPECT_EQ(records[6].GetString(), wxString::FromUTF8(kAddress));

    // A second document with the same project and file name gets its values from what was saved,
    // not from the first one's memory.
    pmURLDocument copy(wxT("Copy"));
    copy.SetProject(project);
    copy.SetFilename(link->GetFilename());
    ASSERT_TRUE(copy.Load());
    EXPECT_TRUE(copy.IsLoaded());
    EXPECT_EQ(copy.GetURL(), wxString::FromUTF8(kAddress));
    EXPECT_EQ(copy.GetText(), wxString::FromUTF8("d\xc3\xa9tail"));
    EXPECT_EQ(copy.GetPointSize(), 10);
}

TEST_F(URLFixture, SearchFindsTheAddressThenTheDescription)
{
    pmProject* project = NewProject(wxT("search.qsx"));
    pmURLDocument* link = AddLink(project->GetProjectRootNode(), wxT("Link"),
                                  wxT("https://Example.org/Docs"), wxT("Manual PAGES"));
    ASSERT_NE(link, nullptr);
    const struct
    {
        const wxChar* text;
        int flags;
        long pos;
    } cases[] = {
        {wxT("Example"), 0, 8}, {wxT("example"), 0, -1}, {wxT("example"), 1, 8},
        {wxT("DOCS"), 1, 20},   {wxT("PAGES"), 0, 7},    {wxT("pages"), 0, -1},
        {wxT("pages"), 1, 7},   {wxT("absent"), 1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(link->SearchContent(c.text, 0, c.flags), c.pos) << c.text << " " << c.flags;
    // A description read only for the search is released again.
    EXPECT_FALSE(link->IsLoaded());

    // One held in memory with edits is searched as it is and kept.
    link->Load();
    link->SetText(wxT("unsaved words"));
    link->SetModified(true);
    // "unsaved " is 8 characters long. Had the search read the saved description again, it would
    // have looked through "Manual PAGES" and returned -1.
    EXPECT_EQ(link->SearchContent(wxT("words"), 0, 0), 8);
    EXPECT_EQ(link->GetText(), wxT("unsaved words"));
    EXPECT_TRUE(link->IsLoaded());
}

TEST_F(URLFixture, FailedSaveNeverCountsAsWritten)
{
    // Answers to the save failure question, and whether the project's save
    // went on without the link.
    const struct
    {
        std::vector<int> answers;
        bool saved;
    } cases[] = {
        {{wxCANCEL}, false},      // cancel
        {{wxNO}, true},           // continue without it
        {{wxYES, wxCANCEL}, false}, // retry, then cancel
    };
    pmProject* project = NewProject(wxT("fail.qsx"));
    pmURLDocument* link = AddLink(project->GetProjectRootNode(), wxT("Link"),
                                  wxT("http://a.example/"), wxT("old"));
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(project->Save());
    wxString path = link->GetFullPath();
    ASSERT_TRUE(wxRemoveFile(path));
    // A directory under the link's own file name makes writing that file fail in each round.
    ASSERT_TRUE(wxFileName::Mkdir(path));
    for (const auto& c : cases)
    {
        // As the view hands over what the user typed.
        link->SetLoaded(true);
        link->SetURL(wxT("http://b.example/"));
        link->SetText(wxT("new"));
        link->SetModified(true);
        EXPECT_TRUE(link->Save());
        // The prompter keeps the questions of earlier rounds, so counting starts from here. The
        // retry case expects two failure questions, one per answer.
        size_t asked = prompter->Asked().size();
        for (int answer : c.answers)
            prompter->Answer(answer);
        EXPECT_EQ(project->Save(), c.saved);
        EXPECT_EQ(prompter->Pending(), 0u);
        size_t failures = 0;
        for (size_t i = asked; i < prompter->Asked().size(); ++i)
            failures += prompter->Asked()[i].caption == wxT("Saving Problem");
        EXPECT_EQ(failures, c.answers.size());
        // What was not written waits in the project, never counted as saved.
        EXPECT_TRUE(project->IsModified());
        EXPECT_NE(project->FindStoredContent(link->GetFilename()), nullptr);
        // Marking the link unloaded makes Load fetch the text afresh. It can get "new" only from
        // the content stored in the project, since the path is a directory.
        link->SetLoaded(false);
        EXPECT_TRUE(link->Load());
        EXPECT_EQ(link->GetText(), wxT("new"));
        EXPECT_TRUE(wxDirExists(path));
        EXPECT_FALSE(wxFileExists(path + wxT(".tmp")));
    }
}

TEST_F(URLFixture, CloneKeepsTheFileNameOnlyWhileDragging)
{
    pmProject* project = NewProject(wxT("clone.qsx"));
    pmURLDocument* link = AddLink(project->GetProjectRootNode(), wxT("Link"),
                                  wxT("ftp://files.example/"), wxT("about"));
    ASSERT_NE(link, nullptr);

    std::unique_ptr<pmDocument> plain(link->Clone());
    auto* plainLink = pmCheckedCast<pmURLDocument>(plain.get());
    ASSERT_NE(plainLink, nullptr);
    EXPECT_TRUE(plainLink->GetFilename().empty());
    EXPECT_EQ(plainLink->GetURL(), wxT("ftp://files.example/"));
    EXPECT_EQ(plainLink->GetText(), wxT("about"));
    EXPECT_EQ(plainLink->GetName(), wxT("Link"));

    manager->SetPasteInDrag(true);
    std::unique_ptr<pmDocument> dragged(link->Clone());
    manager->SetPasteInDrag(false);
    EXPECT_EQ(dragged->GetFilename(), link->GetFilename());
}

TEST(URLDocument, BrowserGetsOnlyWebMailAndFileAddresses)
{
    const struct
    {
        const wxChar* url;
        const wxChar* address;
    } cases[] = {
        {wxT("https://example.org"), wxT("https://example.org")},
        {wxT("HTTP://example.org"), wxT("HTTP://example.org")},
        {wxT("mailto:a@example.org"), wxT("mailto:a@example.org")},
        {wxT("file:///tmp/a.htm"), wxT("file:///tmp/a.htm")},
        {wxT("ftp://files.example"), wxT("ftp://files.example")},
        {wxT("example.org/page"), wxT("http://example.org/page")},
        {wxT("example.org:8080/x"), wxT("http://example.org:8080/x")},
        {wxT("javascript:alert(1)"), wxT("")},
        {wxT("smb://server/share"), wxT("")},
        {wxT("  "), wxT("")},
    };
    qsRecordingLauncher launcher;
    for (const auto& c : cases)
    {
        EXPECT_EQ(pmURLDocument::BrowserAddress(c.url), wxString(c.address)) << c.url;
        pmURLDocument doc(wxT("d"));
        doc.SetURL(c.url);
        size_t before = launcher.urls.size();
        EXPECT_EQ(doc.OpenInBrowser(), *c.address != 0) << c.url;
        EXPECT_EQ(launcher.urls.size(), before + (*c.address ? 1 : 0)) << c.url;
    }
}

TEST_F(URLFixture, HtmlOutputEscapesTheAddress)
{
    pmProject* project = NewProject(wxT("html.qsx"));
    pmURLDocument* link = AddLink(project->GetProjectRootNode(), wxT("A & B"),
                                  wxT("http://x.example/?a=1&b=\"><script>"), wxT("text"));
    ASSERT_NE(link, nullptr);
    wxMemoryOutputStream out;
    {
        // The text stream has a block of its own so that it is done with the memory stream before
        // the buffer is read.
        wxTextOutputStream text(out, wxEOL_UNIX, wxConvUTF8);
        EXPECT_TRUE(link->GenerateHTMLBody(text, true));
    }
    wxString html(static_cast<const char*>(out.GetOutputStreamBuffer()->GetBufferStart()),
                  wxConvUTF8, out.GetSize());
    // The same escaped form is expected in the href and as the visible text; a bare quote would
    // end the attribute early.
    const wxString escaped = wxT("http://x.example/?a=1&amp;b=&quot;&gt;&lt;script&gt;");
    EXPECT_EQ(html, wxT("<H3>A &amp; B</H3>\n<a href=\"") + escaped + wxT("\" target=\"_new\">") +
                        escaped + wxT("</a>\n<br>\ntext<P>\n"));
    EXPECT_FALSE(link->IsLoaded());
}
