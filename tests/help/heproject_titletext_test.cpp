// Titles and names hold only what the saved project index can hold, from the
// moment they are set, whichever way they come in: pasted control characters
// never reach the outputs, so a generation before the save makes what the
// project opened again makes.

#include "help/helpfixture.h"
#include "support/envguard.h"
#include "support/logcapture.h"
#include "support/zipentries.h"
#include "workspace/pmhtmldoc.h"

#include <wx/dir.h>

#include <functional>
#include <map>
#include <string>

namespace
{
struct TitleCase
{
    const char* what;
    wxString typed;
    wxString kept;
};

// Pasted text, around it what writers type; tab, line feed and carriage
// return are kept, as the index keeps them.
const TitleCase kTitles[] = {
    {"a form feed", wxT("Seite\fEins"), wxT("SeiteEins")},
    {"a bell inside German quotes", wxT("\u201eGr\u00fc\u00dfe\a\u201c"), wxT("\u201eGr\u00fc\u00dfe\u201c")},
    {"an escape sequence inside typographic quotes", wxT("\u201cFarbe \x1b[31mrot\u201d"),
     wxT("\u201cFarbe [31mrot\u201d")},
    {"Chinese with a form feed and a bell", wxT("\u300c\u7ae0\u8282\f\u6807\u9898\a\u300d"),
     wxT("\u300c\u7ae0\u8282\u6807\u9898\u300d")},
    {"no characters at all", wxT("\u00ab\uFFFE\x01\x1f\uFFFF\u00bb"), wxT("\u00ab\u00bb")},
    {"a tab and a line end", wxT("Spalte\teins\r\nzwei"), wxT("Spalte\teins\r\nzwei")},
};

// How a title comes to a page: made with it (the new page, an import),
// set on it (the tree's label, Edit Title, the page's properties) or read
// from an index.
enum class Way
{
    Made,
    Set,
    Read
};

// Every file a generation makes, and every entry of the book.
std::map<std::string, std::string> Made(const wxString& folder, const wxString& book)
{
    std::map<std::string, std::string> made;
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, wxEmptyString, wxDIR_FILES);
    for (const wxString& file : files)
    {
        const wxString ext = file.AfterLast(wxT('.'));
        if (ext == wxT("htm") || ext == wxT("hhc") || ext == wxT("hhp") || ext == wxT("hhk") || ext == wxT("h"))
            made[std::string(file.Mid(folder.length()).utf8_str())] = qsReadBytes(file);
    }
    for (const auto& entry : qsZipEntryBytes(book))
        made["book:" + entry.first] = entry.second;
    return made;
}

void RemoveOutputs(const wxString& folder)
{
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, wxEmptyString, wxDIR_FILES);
    for (const wxString& file : files)
    {
        const wxString ext = file.AfterLast(wxT('.'));
        if (ext == wxT("htm") || ext == wxT("hhc") || ext == wxT("hhp") || ext == wxT("htb") || ext == wxT("h"))
            wxRemoveFile(file);
    }
}
} // namespace

class TitleText : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        manager->AddTemplate(new pmDocumentTemplate(wxCLASSINFO(pmHTMLDocument), nullptr, wxT("HTML note"),
                                                    wxT("html-document"), wxT("htn"), true));
    }

    bool Generate(heProject* project)
    {
        qsLogCapture log;
        const bool book = project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString);
        const bool chm = project->GenerateHelpFile(heFORMAT_MSHTML, false, false, wxEmptyString);
        log.Text();
        return book && chm;
    }
};

TEST_F(TitleText, ATitleHoldsWhatTheIndexCanHoldAndTheOutputsAreThoseOfTheProjectOpenedAgain)
{
    const wxString epoch = wxT("1700000000");
    qsEnvGuard sourceDate(wxT("SOURCE_DATE_EPOCH"), &epoch);
    const wxString folder = dir.File(wxT("Hilfe \u00fcber \u201eTitel\u201c"));
    ASSERT_TRUE(wxMkdir(folder));
    const wxString file = folder + wxT("/handbuch.qsx");
    const wxString book = folder + wxT("/handbuch.htb");

    std::map<std::string, std::string> before;
    {
        heProject* project = pmCheckedCast<heProject>(manager->New(file, false));
        ASSERT_NE(project, nullptr);
        project->m_usePageHeaderFooter = true;
        project->SetTitle(wxT("Handbuch \u201e\f\u00dcbersicht\a\u201c \u624b\u518c"));
        EXPECT_EQ(project->GetTitle(), wxT("Handbuch \u201e\u00dcbersicht\u201c \u624b\u518c"));
        pmDocument* root = project->GetHelpRootNode();
        heTextEditorDocument* folderPage = AddPage(root, wxT("Kapitel\x1b \u201eeins\u201c"), wxT("<P>Kapitel</P>\n"));
        ASSERT_NE(folderPage, nullptr);
        folderPage->SetFolder(true);
        EXPECT_EQ(folderPage->GetName(), wxT("Kapitel \u201eeins\u201c"));
        folderPage->SetTopicName(wxT("kapitel\feins"));
        EXPECT_EQ(folderPage->GetTopicName(), wxT("kapiteleins"));
        for (const TitleCase& c : kTitles)
            for (Way way : {Way::Made, Way::Set, Way::Read})
            {
                SCOPED_TRACE(std::string(c.what) + " " + std::to_string(int(way)));
                heTextEditorDocument* page =
                    AddPage(folderPage, way == Way::Made ? c.typed : wxString(wxT("Platzhalter")),
                            wxT("<P>_HELP_TITLE</P>\n"));
                ASSERT_NE(page, nullptr);
                if (way == Way::Set)
                    page->SetName(c.typed, true);
                else if (way == Way::Read)
                    page->RecogniseAttribute(wxVariant(c.typed, wxT("title")));
                EXPECT_EQ(page->GetName(), c.kept);
            }
        // A note of the project's own tree: its title goes into the index too.
        pmDocument* note = manager->CreateNewDocument(wxT("Notiz\f\u201e\u7b14\u8bb0\u201c"),
                                                      manager->FindTemplateByType(wxT("html-document")),
                                                      project->GetResourceRootNode(), nullptr, wxEmptyString);
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->GetName(), wxT("Notiz\u201e\u7b14\u8bb0\u201c"));
        ASSERT_TRUE(project->Save());

        ASSERT_TRUE(Generate(project));
        before = Made(folder, book);
        ASSERT_TRUE(manager->Close(true));
    }
    ASSERT_FALSE(before.empty());
    RemoveOutputs(folder);

    // Opened again, as at the next start of the program.
    manager.reset();
    manager.reset(new heProjectManager);
    manager->SetAppTitle(wxT("Quillstack"));
    manager->SetProjectExtension(wxT("qsx"));
    manager->AddTemplate(new pmDocumentTemplate(wxCLASSINFO(heTextEditorDocument), nullptr, wxT("HTML document"),
                                                wxT("text-editor-document"), wxT("htd"), true));
    manager->AddTemplate(new pmDocumentTemplate(wxCLASSINFO(pmHTMLDocument), nullptr, wxT("HTML note"),
                                                wxT("html-document"), wxT("htn"), true));
    heProject* reopened = pmCheckedCast<heProject>(manager->Open(file, false));
    ASSERT_NE(reopened, nullptr);
    ASSERT_TRUE(Generate(reopened));
    const std::map<std::string, std::string> after = Made(folder, book);
    EXPECT_EQ(before.size(), after.size());
    for (const auto& made : before)
    {
        const auto again = after.find(made.first);
        ASSERT_NE(again, after.end()) << made.first;
        EXPECT_EQ(made.second, again->second) << made.first;
    }
}
