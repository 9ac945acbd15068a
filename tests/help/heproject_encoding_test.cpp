// Text a project's encoding cannot hold: new projects take UTF-8, older
// indexes keep the encoding they meant, and a page with a character its
// project's single-byte encoding cannot hold is saved all the same: with
// character references, or with the whole project switched to UTF-8.

#include "encodingcases.h"
#include "helpfixture.h"

#include "support/charrefs.h"
#include "support/logcapture.h"

#include <wx/filename.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <vector>

namespace
{
std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

// The index file without its line that names the HTML encoding, or with
// another value there.
bool RewriteEncodingLine(const wxString& index, const char* value)
{
    std::string bytes = qsReadBytes(index);
    const size_t at = bytes.find("<string name=\"html-encoding\">");
    if (at == std::string::npos)
        return false;
    const size_t end = bytes.find('\n', at);
    bytes.replace(at, end - at + 1,
                  value ? std::string("<string name=\"html-encoding\">\"") + value + "\"</string>\n"
                        : std::string());
    return qsWriteBytes(index, bytes);
}

} // namespace

using PageEncoding = HelpFixture;

TEST_F(PageEncoding, ACharacterTheEncodingCannotHoldIsAskedAboutOnceAndNoWritesReferences)
{
    heProject* project = NewProject();
    ASSERT_NE(project, nullptr);
    for (size_t e = 0; e < WXSIZEOF(kPageEncodings); e++)
    {
        project->SetHTMLEncoding(kPageEncodings[e]);
        for (const auto& row : kTypedTexts)
        {
            const wxString text(row.text);
            const wxUint32 unheld = row.unheld[e];
            SCOPED_TRACE(Utf8(kPageEncodings[e] + wxString(wxT(" ")) + text));
            const wxString body = wxT("<p>") + text + wxT("</p>\n");
            const size_t asked = prompter->Asked().size();
            heTextEditorDocument* page = AddPage(project->GetHelpRootNode(), wxT("Seite \u00bbeins\u00ab"), body);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(project->GetHTMLEncoding(), kPageEncodings[e]) << "No keeps the encoding";
            ASSERT_EQ(prompter->Asked().size(), asked + (unheld ? 1 : 0));
            const std::string bytes = qsReadBytes(page->GetFullPath());
            EXPECT_EQ(qsShownText(bytes, kPageEncodings[e]), body) << bytes;
            if (unheld)
            {
                const wxString& message = prompter->Asked().back().message;
                EXPECT_NE(message.Find(wxT("\"Seite \u00bbeins\u00ab\"")), wxNOT_FOUND) << message;
                EXPECT_NE(message.Find(wxString::Format(wxT("(U+%04X)"), unsigned(unheld))), wxNOT_FOUND) << message;
                EXPECT_NE(message.Find(kPageEncodings[e]), wxNOT_FOUND) << message;
                EXPECT_NE(message.Find(wxString::FromUTF8(qsReference(unheld))), wxNOT_FOUND) << message;
                // One reference for the code point, also beyond the BMP.
                EXPECT_NE(bytes.find(qsReference(unheld)), std::string::npos) << bytes;
            }
            EXPECT_EQ(bytes.find("&#5535"), std::string::npos) << "no surrogate halves";
            EXPECT_FALSE(page->IsModified());

            // Read back, held text is as typed; the rest as its references.
            page->SetLoaded(false);
            ASSERT_TRUE(page->Load());
            if (!unheld)
                EXPECT_EQ(page->GetText(), body);
            else
                EXPECT_EQ(qsShownText(Utf8(page->GetText()), wxT("utf-8")), body);

            // The output shows the same text.
            ASSERT_TRUE(page->MakeHtmlOutputFile(true));
            const std::string output = qsReadBytes(page->GetOutputHtmlFilename());
            EXPECT_NE(qsShownText(output, kPageEncodings[e]).Find(body), wxNOT_FOUND) << output;
        }
    }
}

TEST_F(PageEncoding, YesSwitchesEveryPageSourceToUtf8AndNothingIsLost)
{
    heProject* project = NewProject(wxT("Br\u00e4u haus/help.qsx"));
    ASSERT_NE(project, nullptr);
    project->SetHTMLEncoding(wxT("iso-8859-1"));
    pmDocument* root = project->GetHelpRootNode();
    // On disk in Latin-1 and not loaded.
    const wxString onDisk = wxT("<p>Gr\u00fc\u00dfe</p>\n");
    heTextEditorDocument* saved = AddPage(root, wxT("Saved"), onDisk);
    // Handed to the project, not written yet.
    heTextEditorDocument* pending = AddPage(root, wxT("Pending"), wxT("<p>x</p>"));
    // Never written at all: its file does not exist.
    heTextEditorDocument* empty = AddPage(root, wxT("Empty"), wxEmptyString);
    ASSERT_TRUE(saved && pending && empty);
    ASSERT_TRUE(wxRemoveFile(empty->GetFullPath()));
    ASSERT_EQ(qsReadBytes(saved->GetFullPath()), "<p>Gr\xfc\xdf" "e</p>\n");
    saved->SetText(wxEmptyString);
    saved->SetLoaded(false);
    const wxString pendingText = wxT("<p>\u00c6r\u00f8 \u00a9</p>");
    pending->SetText(pendingText);
    pending->SetModified(true);
    ASSERT_TRUE(pending->Save());
    pending->SetText(wxEmptyString);
    pending->SetLoaded(false);
    ASSERT_TRUE(project->Save());
    ASSERT_TRUE(prompter->Asked().empty());

    const wxString typed = wxT("<p>\u201E\u4E2D\u6587\u201C \U0001F600</p>\n");
    heTextEditorDocument* page = AddPage(root, wxT("Typed"), wxEmptyString);
    ASSERT_NE(page, nullptr);
    page->SetText(typed);
    page->SetModified(true);
    prompter->Answer(wxYES);
    ASSERT_TRUE(page->Save());
    ASSERT_EQ(prompter->Asked().size(), 1u);
    EXPECT_EQ(project->GetHTMLEncoding(), wxT("utf-8"));
    EXPECT_TRUE(project->IsModified());
    // Nothing is written before the project is saved.
    EXPECT_EQ(qsReadBytes(saved->GetFullPath()), "<p>Gr\xfc\xdf" "e</p>\n");

    ASSERT_TRUE(project->Save());
    EXPECT_EQ(prompter->Asked().size(), 1u);
    EXPECT_EQ(qsReadBytes(saved->GetFullPath()), Utf8(onDisk));
    EXPECT_EQ(qsReadBytes(pending->GetFullPath()), Utf8(pendingText));
    EXPECT_EQ(qsReadBytes(page->GetFullPath()), Utf8(typed));
    EXPECT_FALSE(wxFileExists(empty->GetFullPath()));
    EXPECT_NE(qsReadBytes(project->GetFilename()).find("\"utf-8\""), std::string::npos);

    // Opened again, every page reads as typed.
    const wxString file = project->GetFilename();
    const std::vector<std::pair<wxString, wxString>> expected = {
        {wxT("Saved"), onDisk}, {wxT("Pending"), pendingText}, {wxT("Typed"), typed}};
    manager->Close(true);
    heProject* again = pmCheckedCast<heProject>(manager->Open(file, true));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetHTMLEncoding(), wxT("utf-8"));
    for (const auto& item : expected)
    {
        heTextEditorDocument* reread =
            pmCheckedCast<heTextEditorDocument>(again->FindDocumentForTitle(item.first, true));
        ASSERT_NE(reread, nullptr) << Utf8(item.first);
        EXPECT_EQ(reread->GetContent(), item.second) << Utf8(item.first);
    }
}

TEST_F(PageEncoding, ASourceThatCannotBeReadKeepsTheEncodingAndSavesWithReferences)
{
    heProject* project = NewProject();
    ASSERT_NE(project, nullptr);
    project->SetHTMLEncoding(wxT("koi8-r"));
    heTextEditorDocument* other = AddPage(project->GetHelpRootNode(), wxT("Other"), wxT("x"));
    ASSERT_NE(other, nullptr);
    other->SetLoaded(false);
    // A folder where its source should be.
    ASSERT_TRUE(wxRemoveFile(other->GetFullPath()));
    ASSERT_TRUE(wxFileName::Mkdir(other->GetFullPath()));

    heTextEditorDocument* page = AddPage(project->GetHelpRootNode(), wxT("Typed"), wxEmptyString);
    ASSERT_NE(page, nullptr);
    page->SetText(wxT("\u4E2D"));
    page->SetModified(true);
    prompter->Answer(wxYES);
    ASSERT_TRUE(page->Save());
    ASSERT_EQ(prompter->Asked().size(), 2u);
    EXPECT_NE(prompter->Asked().back().message.Find(other->GetFullPath()), wxNOT_FOUND);
    EXPECT_EQ(project->GetHTMLEncoding(), wxT("koi8-r"));
    ASSERT_TRUE(project->Save());
    EXPECT_EQ(qsReadBytes(page->GetFullPath()), qsReference(0x4E2D));
    EXPECT_TRUE(wxFileName::DirExists(other->GetFullPath()));
}

TEST_F(PageEncoding, OneSaveOfTheProjectAsksOnceAndTheRecoveryCopyNever)
{
    heProject* project = NewProject();
    ASSERT_NE(project, nullptr);
    project->SetHTMLEncoding(wxT("windows-1252"));
    std::vector<heTextEditorDocument*> pages;
    for (const wxChar* title : {wxT("One"), wxT("Two")})
    {
        pages.push_back(AddPage(project->GetHelpRootNode(), title, wxEmptyString));
        ASSERT_NE(pages.back(), nullptr);
        pages.back()->SetText(wxString(title) + wxT(" \u0416 \u20AC"));
        pages.back()->SetModified(true);
    }
    // The recovery copy takes the edits as references, asking nothing.
    EXPECT_TRUE(pages[0]->StoreShownEdits());
    EXPECT_TRUE(prompter->Asked().empty());
    EXPECT_TRUE(pages[0]->IsModified());

    // What the writer's Save does: the documents, then the project.
    ASSERT_TRUE(manager->Save(true));
    EXPECT_EQ(prompter->Asked().size(), 1u);
    for (heTextEditorDocument* page : pages)
        EXPECT_EQ(qsReadBytes(page->GetFullPath()),
                  Utf8(page->GetName()) + " " + qsReference(0x416) + " \x80") << Utf8(page->GetName());
    // The next save asks again.
    pages[1]->SetModified(true);
    ASSERT_TRUE(manager->Save(true));
    EXPECT_EQ(prompter->Asked().size(), 2u);

    // A close nobody can refuse (the session ends) asks nothing.
    pages[0]->SetText(wxT("\u4E2D"));
    pages[0]->SetModified(true);
    manager->LeaveAllToRecovery();
    EXPECT_EQ(prompter->Asked().size(), 2u);
    EXPECT_FALSE(pages[0]->IsModified());
}

TEST_F(PageEncoding, AnEncodingTheToolkitDoesNotKnowIsWrittenAsAsciiWithReferences)
{
    heProject* project = NewProject();
    ASSERT_NE(project, nullptr);
    project->SetHTMLEncoding(wxT("x-no-such-encoding"));
    heTextEditorDocument* page = AddPage(project->GetHelpRootNode(), wxT("P"), wxT("<p>caf\u00e9</p>"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(prompter->Asked().size(), 1u);
    EXPECT_EQ(qsReadBytes(page->GetFullPath()), "<p>caf&#233;</p>");
}

TEST_F(PageEncoding, NewProjectsTakeUtf8AndOlderIndexesKeepWhatTheyMeant)
{
    heProject* fresh = NewProject(wxT("source/help.qsx"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetHTMLEncoding(), wxT("utf-8"));
    fresh->SetFileFormat(2);
    ASSERT_TRUE(fresh->Save());
    const wxString index = fresh->GetFilename();
    const std::string written = qsReadBytes(index);
    manager->Close(true);

    // An index is read as it is; one that names nothing, or an empty or
    // system value, was written when ISO-8859-1 was every project's.
    const struct
    {
        const char* value; // null: the line is missing
        const wxChar* opened;
    } indexes[] = {
        {"windows-1252", wxT("windows-1252")},
        {"utf-8", wxT("utf-8")},
        {nullptr, wxT("iso-8859-1")},
        {"", wxT("iso-8859-1")},
        {"&lt;System&gt;", wxT("iso-8859-1")},
    };
    for (const auto& c : indexes)
    {
        SCOPED_TRACE(c.value ? c.value : "(none)");
        ASSERT_TRUE(qsWriteBytes(index, written));
        ASSERT_TRUE(RewriteEncodingLine(index, c.value));
        heProject* opened = pmCheckedCast<heProject>(manager->Open(index, true));
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->GetHTMLEncoding(), c.opened);
        manager->Close(true);
    }

    // A template that names none makes a UTF-8 project; one that names an
    // encoding makes a project in that.
    for (const char* value : {static_cast<const char*>(nullptr), "koi8-r"})
    {
        SCOPED_TRACE(value ? value : "(none)");
        ASSERT_TRUE(qsWriteBytes(index, written));
        ASSERT_TRUE(RewriteEncodingLine(index, value));
        const wxString archive = dir.File(wxT("template.htb"));
        {
            wxFFileOutputStream out(archive, wxT("wb"));
            wxZipOutputStream zip(out, -1, wxConvUTF8);
            zip.PutNextEntry(wxT("base.qsx"));
            const std::string bytes = qsReadBytes(index);
            zip.Write(bytes.data(), bytes.size());
            ASSERT_TRUE(zip.Close() && out.Close());
        }
        heProject* made = new heProject(false);
        manager->AddProject(made);
        made->SetFilename(dir.File(value ? wxT("koi/made.qsx") : wxT("plain/made.qsx")));
        ASSERT_TRUE(made->LoadFromTemplate(archive));
        EXPECT_EQ(made->GetHTMLEncoding(), value ? wxT("koi8-r") : wxT("utf-8"));
        manager->Close(true);
    }
}
