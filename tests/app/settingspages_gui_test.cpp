// The Index, Page and Macros pages of the settings dialog, each driven on its
// own in a plain dialog: what they show, the rules for names, what they write
// into their working copies and the project, and what Cancel puts back.

#include "app/appwindowfixture.h"
#include "help/heids.h"
#include "support/dialogdriver.h"
#include "app/heindexsettingsdlg.h"
#include "app/hemacrosettingsdlg.h"
#include "app/hepagesettingsdlg.h"
#include "pages/urlselector.h"
#include "utils/checkedcast.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

#include <memory>

namespace
{
// Hosts a single settings page in a plain dialog, so that its rules can be tested without the
// other pages or the settings dialog's OK. MakePage builds and fills the page, and the helpers
// read its rows and enabled states or send the events a click would send. Tests call
// TransferDataFromWindow and RestoreProjectSettings themselves to store or undo edits. m_host is
// the dialog around the current page; destroying it destroys the page as well.
class SettingsPages : public AppWindowFixture
{
protected:
    // The host is a child window of the frame, so it goes before the base fixture takes the frame
    // down.
    void TearDown() override
    {
        if (m_host)
            CloseHost();
        AppWindowFixture::TearDown();
    }

    // A page made as the settings dialog makes it, in a plain dialog of its
    // own, shown (not modally) so that pictures can be taken.
    template <class Page, class... Args>
    Page* MakePage(Args... args)
    {
        m_host = new wxDialog(frame, wxID_ANY, wxT("Page"), wxDefaultPosition, wxDefaultSize,
                              wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
        // The host is the page's parent and so owns it. Further arguments are handed on to the
        // page's constructor, such as the 2500 for hePageSettingsDialog.
        Page* page = new Page(m_host, args...);
        wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(page, 1, wxEXPAND);
        // Set before the sizer is fitted, so that the host opens at no less than this size.
        sizer->SetMinSize(wxSize(520, 480));
        m_host->SetSizerAndFit(sizer);
        // The controls get their values here, so a test that prepares the project or the settings
        // must do it before MakePage.
        page->TransferDataToWindow();
        m_host->Show();
        qsLetWindowsSettle(3);
        return page;
    }

    // Needs a host to be there. Pages from MakePage must not be used afterwards, and the null
    // keeps TearDown from destroying the host again.
    void CloseHost()
    {
        m_host->Destroy();
        m_host = nullptr;
    }

    // The sample project with the titles and output files of its pages.
    heProject* OpenSampleWithPages(wxArrayString& titles, wxArrayString& urls)
    {
        heProject* project = OpenSample();
        if (project)
            project->GetProjectURLs(titles, urls);
        // An ASSERT cannot be used in a function that returns a value, so callers repeat this
        // check before they index the arrays. The two arrays run in parallel: urls[i] is the
        // output file of the page titled titles[i].
        EXPECT_GT(titles.size(), 3u);
        return project;
    }

    wxListBox* List(wxWindow* page, int id) { return pmCheckedCast<wxListBox>(page->FindWindow(id)); }

    // Selects a row as a click does.
    void SelectRow(wxWindow* page, int id, int row)
    {
        wxListBox* list = List(page, id);
        ASSERT_NE(list, nullptr);
        // This changes the row without telling the page, which switches to it only on the event
        // sent below.
        list->SetSelection(row);
        wxCommandEvent event(wxEVT_LISTBOX, id);
        event.SetEventObject(list);
        event.SetInt(row);
        list->GetEventHandler()->ProcessEvent(event);
    }

    // Lets the control's update handler run before reading the state, so no idle time is needed
    // after a change. A missing control is recorded as a failure and reported as disabled, so a
    // test that expects false does not pass on it.
    bool Enabled(wxWindow* page, int id)
    {
        wxWindow* window = page->FindWindow(id);
        EXPECT_NE(window, nullptr) << id;
        return window && qsEnabledAfterUpdate(window);
    }

    // A list that is missing gives the same empty array as a list without rows.
    wxArrayString Rows(wxWindow* page, int id)
    {
        wxListBox* list = List(page, id);
        return list ? list->GetStrings() : wxArrayString();
    }


    wxDialog* m_host = nullptr;
};

// The keyword index page ids.
enum
{
    // A test below runs through the ids from KEYWORDS to EDIT_URL by value, so they have to stay
    // consecutive.
    KEYWORDS = 2500,
    ADD = 2501,
    ADD_FROM_PROJECT = 2502,
    ADD_ALL_TITLES = 2503,
    RENAME = 2504,
    DELETE_KEYWORD = 2505,
    CLEAR_ALL = 2506,
    URLS = 2507,
    ADD_URL = 2508,
    DELETE_URL = 2509,
    EDIT_URL = 2510
};

// Keeps the stored order, so comparing the result with the list box rows checks the order too.
wxArrayString KeywordTexts(const heIndexFile& index)
{
    wxArrayString texts;
    for (const heKeywordDef* keyword : index.GetKeywords())
        texts.Add(keyword->GetKeyword());
    return texts;
}
} // namespace

TEST_F(SettingsPages, IndexPageShowsTheProjectsKeywordsAndTopics)
{
    heProject* project = OpenSample();
    ASSERT_NE(project, nullptr);
    heIndexSettingsDialog* page = MakePage<heIndexSettingsDialog>();
    const heIndexFile& index = project->GetKeywordIndex();
    ASSERT_GT(index.GetKeywordCount(), 1u);
    EXPECT_EQ(Rows(page, KEYWORDS), KeywordTexts(index));
    EXPECT_EQ(List(page, KEYWORDS)->GetSelection(), 0);
    // Each topic row: title, two blanks, a hyphen, two blanks, URL.
    const heKeywordDef* first = index.GetKeyword(0);
    wxArrayString expected;
    for (size_t i = 0; i < first->GetTitles().size(); i++)
        expected.Add(first->GetTitles()[i] + wxT("  -  ") + first->GetURLs()[i]);
    EXPECT_EQ(Rows(page, URLS), expected);
    EXPECT_EQ(heIndexSettingsDialog::FormatDisplayedURL(wxT("A"), wxT("a.htm#x")), wxT("A  -  a.htm#x"));
    // Filling the page must not flag the working copy, since an index that is flagged is what the
    // dialog's OK takes over.
    EXPECT_FALSE(page->GetIndexFile().GetModified());
    EXPECT_TRUE(page->GetIndexFile() == index);

    struct Rule
    {
        int id;
        bool withUrlSelection;
        bool enabled;
    };
    // Deleting and editing a topic need a selected topic and so appear twice, once without and
    // once with a selection. The other controls are expected to work with just the keyword
    // selected at the start.
    const Rule rules[] = {
        {KEYWORDS, false, true},   {ADD, false, true},        {ADD_FROM_PROJECT, false, true},
        {ADD_ALL_TITLES, false, true}, {CLEAR_ALL, false, true}, {RENAME, false, true},
        {DELETE_KEYWORD, false, true}, {ADD_URL, false, true},   {DELETE_URL, false, false},
        {EDIT_URL, false, false},  {DELETE_URL, true, true},  {EDIT_URL, true, true},
    };
    for (const Rule& rule : rules)
    {
        // No event is needed here, because Enabled runs the update handler, which looks at the
        // list's selection afresh.
        List(page, URLS)->SetSelection(rule.withUrlSelection ? 0 : wxNOT_FOUND);
        EXPECT_EQ(Enabled(page, rule.id), rule.enabled) << rule.id << " " << rule.withUrlSelection;
    }
    List(page, URLS)->SetSelection(wxNOT_FOUND);
    qsSaveScreenshot(m_host, wxT("settings_index_page"));
}

TEST_F(SettingsPages, PagesWithoutAProjectAreEmptyAndDisabled)
{
    {
        heIndexSettingsDialog* page = MakePage<heIndexSettingsDialog>();
        EXPECT_TRUE(Rows(page, KEYWORDS).empty());
        for (int id = KEYWORDS; id <= EDIT_URL; id++)
        {
            // The topic list is passed over; the test expects nothing of its state.
            if (id != URLS)
            {
                EXPECT_FALSE(Enabled(page, id)) << id;
            }
        }
        // A click that slips through changes nothing.
        prompter->AnswerText(wxT("orphan"));
        qsClick(page, ADD);
        // The answer "orphan" was ready, so a handler that went ahead without a project would
        // leave one keyword here.
        EXPECT_EQ(page->GetIndexFile().GetKeywordCount(), 0u);
        CloseHost();
    }
    {
        heMacroSettingsDialog* page = MakePage<heMacroSettingsDialog>();
        EXPECT_TRUE(Rows(page, 2302).empty());
        // Covers the range without a gap. A number in it with no control would fail too, as
        // Enabled records a missing window.
        for (int id = 2300; id <= 2311; id++)
            EXPECT_FALSE(Enabled(page, id)) << id;
        CloseHost();
    }
    {
        hePageSettingsDialog* page = MakePage<hePageSettingsDialog>(2500);
        // The page template is the application's and stays editable.
        const std::pair<int, bool> rules[] = {{2501, true}, {2502, true}, {2503, false},
                                              {2504, false}, {2505, false}, {2507, false}, {2508, false}};
        // The header and footer controls belong to the project, so without one they are disabled,
        // while the template box and its text field are not.
        for (const auto& rule : rules)
            EXPECT_EQ(Enabled(page, rule.first), rule.second) << rule.first;
    }
}

// Keywords are compared exactly, so a different case or a trailing blank makes a new one: "help"
// and "Help " are both accepted beside "Help". Macro names, tested further down, ignore case
// instead.
TEST_F(SettingsPages, KeywordAddAndRenameRefuseOnlyTheExactTextInUse)
{
    heProject* project = OpenSample();
    ASSERT_NE(project, nullptr);
    // A small fixed index replaces the sample's. The pages change only their copies of it, so each
    // case starts again from "Help|other".
    project->GetKeywordIndex().Clear();
    project->GetKeywordIndex().AddKeyword(new heKeywordDef(wxT("Help")));
    project->GetKeywordIndex().AddKeyword(new heKeywordDef(wxT("other")));
    struct Case
    {
        int button;
        int row;              // selected keyword before the click
        const wxChar* typed;  // empty: the prompt was cancelled
        // Null when the text is to be accepted or the prompt was cancelled.
        const wxChar* refusedCaption;
        // The keywords expected after the click, joined with a bar.
        const wxChar* keywords;
    };
    // In the rename cases row 1 is "other": "Help" is refused because row 0 has it, "help" is
    // accepted, and "other" itself is neither refused nor counted as a change.
    const Case cases[] = {
        {ADD, 0, wxT("Help"), wxT("New keyword"), wxT("Help|other")},
        {ADD, 0, wxT("help"), nullptr, wxT("Help|other|help")},
        {ADD, 0, wxT("Help "), nullptr, wxT("Help|other|Help ")},
        {ADD, 0, wxT(""), nullptr, wxT("Help|other")},
        {RENAME, 1, wxT("Help"), wxT("Rename keyword"), wxT("Help|other")},
        {RENAME, 1, wxT("help"), nullptr, wxT("Help|help")},
        {RENAME, 0, wxT("HELP"), nullptr, wxT("HELP|other")},
        {RENAME, 1, wxT("other"), nullptr, wxT("Help|other")},
        {RENAME, 1, wxT(""), nullptr, wxT("Help|other")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(wxString::Format(wxT("%d '%s'"), c.button, c.typed).utf8_string());
        heIndexSettingsDialog* page = MakePage<heIndexSettingsDialog>();
        SelectRow(page, KEYWORDS, c.row);
        prompter->AnswerText(c.typed);
        // Counted just before the click: one more record is the prompt alone, two more are the
        // prompt and the message that refuses the text.
        const size_t asked = prompter->Asked().size();
        qsClick(page, c.button);
        // The text prompt is recorded too.
        ASSERT_GE(prompter->Asked().size(), asked + 1);
        const bool refused = prompter->Asked().size() > asked + 1;
        EXPECT_EQ(refused, c.refusedCaption != nullptr);
        if (refused && c.refusedCaption)
        {
            EXPECT_EQ(prompter->Asked().back().message, wxT("Please choose a name that has not been used."));
            EXPECT_EQ(prompter->Asked().back().caption, c.refusedCaption);
        }
        EXPECT_EQ(wxJoin(KeywordTexts(page->GetIndexFile()), '|'), c.keywords);
        // The list box has to follow the working copy, also after a refusal.
        EXPECT_EQ(wxJoin(Rows(page, KEYWORDS), '|'), c.keywords);
        // The flag must agree with the content, so a cancelled, refused or unchanged name may not
        // set it.
        const bool changed = wxJoin(KeywordTexts(page->GetIndexFile()), '|') != wxT("Help|other");
        EXPECT_EQ(page->GetIndexFile().GetModified(), changed);
        // The project's own index is untouched until the dialog's OK.
        EXPECT_EQ(wxJoin(KeywordTexts(project->GetKeywordIndex()), '|'), wxT("Help|other"));
        CloseHost();
    }
}

TEST_F(SettingsPages, AddAllTitlesAddsEveryPageOnceAndNoExactDuplicates)
{
    wxArrayString titles, urls;
    heProject* project = OpenSampleWithPages(titles, urls);
    ASSERT_NE(project, nullptr);
    ASSERT_GT(titles.size(), 3u);
    heIndexSettingsDialog* page = MakePage<heIndexSettingsDialog>();
    // Starts from an empty copy, so that the expected list depends on the page titles and the one
    // typed keyword alone.
    qsClick(page, CLEAR_ALL);
    // A keyword that is already a page title keeps its place and gains the page.
    prompter->AnswerText(titles[1]);
    qsClick(page, ADD);
    qsClick(page, ADD_ALL_TITLES);
    // The second click must add nothing, as each title and each page is already in the index.
    qsClick(page, ADD_ALL_TITLES);
    const heIndexFile& copy = page->GetIndexFile();
    EXPECT_TRUE(copy.GetModified());
    wxArrayString expected;
    expected.Add(titles[1]);
    // The true makes the search case-sensitive, so titles that differ only in case stay apart. For
    // titles A, B, C the typed keyword is B, and the expected order is B, A, C.
    for (size_t i = 0; i < titles.size(); i++)
        if (expected.Index(titles[i], true) == wxNOT_FOUND)
            expected.Add(titles[i]);
    EXPECT_EQ(KeywordTexts(copy), expected);
    EXPECT_EQ(Rows(page, KEYWORDS), expected);
    // Each page is listed once, under the keyword of its title.
    size_t topics = 0;
    for (const heKeywordDef* keyword : copy.GetKeywords())
    {
        for (size_t i = 0; i < keyword->GetURLs().size(); i++)
        {
            const int at = urls.Index(keyword->GetURLs()[i]);
            ASSERT_NE(at, wxNOT_FOUND) << keyword->GetURLs()[i];
            // The position of the URL leads to the page's title, which must be the keyword the
            // topic is filed under.
            EXPECT_EQ(titles[at], keyword->GetKeyword());
            EXPECT_EQ(keyword->GetTitles()[i], keyword->GetKeyword());
        }
        topics += keyword->GetURLs().size();
    }
    // Pages that share a title share a keyword with several topics. Adding up the topics shows
    // that no page was lost or listed twice on the way.
    EXPECT_EQ(topics, urls.size());
    // The last keyword is selected and its topics shown.
    EXPECT_EQ(List(page, KEYWORDS)->GetSelection(), int(expected.size()) - 1);
    EXPECT_EQ(Rows(page, URLS).size(), copy.GetKeyword(expected.size() - 1)->GetURLs().size());
}

TEST_F(SettingsPages, TopicsComeFromTheLinkPicker)
{
    wxArrayString titles, urls;
    heProject* project = OpenSampleWithPages(titles, urls);
    ASSERT_NE(project, nullptr);
    ASSERT_GT(titles.size(), 3u);
    heIndexSettingsDialog* page = MakePage<heIndexSettingsDialog>();
    qsClick(page, CLEAR_ALL);
    EXPECT_TRUE(Rows(page, KEYWORDS).empty());
    EXPECT_TRUE(page->GetIndexFile().GetModified());

    // A keyword named after a page, with that page as its topic; twice gives
    // two keywords.
    for (int round = 0; round < 2; round++)
        wxTEST_DIALOG(qsClick(page, ADD_FROM_PROJECT), qsPickPage(titles[0]));
    ASSERT_EQ(page->GetIndexFile().GetKeywordCount(), 2u);
    // Points into the page's working copy, so later checks see each edit through it. It must not
    // be used once this keyword is deleted, which is why the last checks go back to the page.
    const heKeywordDef* keyword = page->GetIndexFile().GetKeyword(1);
    EXPECT_EQ(keyword->GetKeyword(), titles[0]);
    EXPECT_EQ(wxJoin(keyword->GetURLs(), '|'), urls[0]);
    // The keyword added last is selected, so the topic commands below work on it and not on its
    // twin.
    EXPECT_EQ(List(page, KEYWORDS)->GetSelection(), 1);
    EXPECT_EQ(wxJoin(Rows(page, URLS), '|'), titles[0] + wxT("  -  ") + urls[0]);

    // Add URL: a new title is appended and selected; a title already listed
    // leaves the topics as they were.
    wxTEST_DIALOG(qsClick(page, ADD_URL), qsPickPage(titles[1]));
    wxTEST_DIALOG(qsClick(page, ADD_URL), qsPickPage(titles[0]));
    EXPECT_EQ(wxJoin(keyword->GetTitles(), '|'), titles[0] + wxT("|") + titles[1]);
    EXPECT_EQ(wxJoin(keyword->GetURLs(), '|'), urls[0] + wxT("|") + urls[1]);
    // Row 1 is the topic appended for titles[1]; picking the listed titles[0] afterwards has not
    // moved the selection.
    EXPECT_EQ(List(page, URLS)->GetSelection(), 1);

    // Edit URL replaces the selected row; a cancelled picker changes nothing.
    List(page, URLS)->SetSelection(0);
    wxTEST_DIALOG(qsClick(page, EDIT_URL), qsPickPage(titles[2]));
    EXPECT_EQ(wxJoin(keyword->GetTitles(), '|'), titles[2] + wxT("|") + titles[1]);
    EXPECT_EQ(Rows(page, URLS)[0], titles[2] + wxT("  -  ") + urls[2]);
    wxTEST_DIALOG(qsClick(page, EDIT_URL),
                  qsExpectDriven<heURLSelectorDialog>([](heURLSelectorDialog*) { return wxID_CANCEL; }));
    EXPECT_EQ(wxJoin(keyword->GetTitles(), '|'), titles[2] + wxT("|") + titles[1]);

    // Delete URL removes the row from both lists and leaves no row selected.
    List(page, URLS)->SetSelection(1);
    qsClick(page, DELETE_URL);
    // The topics were titles[2] and titles[1], so removing row 1 leaves the one that Edit URL put
    // in.
    EXPECT_EQ(wxJoin(keyword->GetURLs(), '|'), urls[2]);
    EXPECT_EQ(List(page, URLS)->GetSelection(), wxNOT_FOUND);

    // Deleting a keyword selects the first one left and shows its topics.
    qsClick(page, DELETE_KEYWORD);
    EXPECT_EQ(page->GetIndexFile().GetKeywordCount(), 1u);
    EXPECT_EQ(List(page, KEYWORDS)->GetSelection(), 0);
    // The keyword left is the first of the twins. Its one topic is still titles[0], which shows
    // that the edits above did not reach it.
    EXPECT_EQ(wxJoin(Rows(page, URLS), '|'), titles[0] + wxT("  -  ") + urls[0]);
    qsClick(page, DELETE_KEYWORD);
    EXPECT_TRUE(Rows(page, URLS).empty());
    EXPECT_EQ(List(page, KEYWORDS)->GetSelection(), wxNOT_FOUND);
}

namespace
{
enum
{
    MACRO_NAME = 2300,
    MACRO_BODY = 2301,
    MACRO_LIST = 2302,
    MACRO_ADD = 2303,
    MACRO_DELETE = 2304,
    MACRO_DESCRIPTION = 2305,
    MACRO_PARAMETERS = 2306,
    CUSTOM_OPTIONS = 2307,
    QUOTE_SYMBOL = 2308,
    USE_PREPROCESSOR = 2309,
    MACRO_RENAME = 2311
};

// Joins the names in stored order. The bar cannot be part of a valid macro name, so the string
// stays unambiguous.
wxString MacroNames(const heMacroDb& db)
{
    wxArrayString names;
    for (const heMacroDef* def : db.GetMacros())
        names.Add(def->GetName());
    return wxJoin(names, '|');
}
} // namespace

// A macro name must be an identifier of plain ASCII letters, digits and underscores, and must
// differ from the others by more than case. So FOO is refused beside Foo, while bar may become
// Bar, since it would clash only with itself.
TEST_F(SettingsPages, MacroNamesAreCheckedOnEntry)
{
    heProject* project = OpenSample();
    ASSERT_NE(project, nullptr);
    // The pages work on copies, so each case finds this pair of macros unchanged.
    project->GetMacroDb().Clear();
    project->GetMacroDb().AddMacro(new heMacroDef(wxT("Foo"), wxT("1")));
    project->GetMacroDb().AddMacro(new heMacroDef(wxT("bar"), wxT("2")));
    const wxString invalid = wxT("Please enter a name that starts with a letter or an underscore and holds only "
                                 "letters, digits and underscores.");
    const wxString used = wxT("Please choose a name that has not been used.");
    struct Case
    {
        int button;
        const wxChar* typed;
        const wxChar* message;  // null: accepted or nothing asked
        const wxChar* caption;
        const wxChar* names;
    };
    // An empty text stands for a cancelled prompt: no message follows and the names stay as they
    // are.
    const Case cases[] = {
        {MACRO_ADD, wxT("_ok9"), nullptr, nullptr, wxT("Foo|bar|_ok9")},
        {MACRO_ADD, wxT("FOO"), used.wc_str(), wxT("New macro"), wxT("Foo|bar")},
        {MACRO_ADD, wxT("9lives"), invalid.wc_str(), wxT("New macro"), wxT("Foo|bar")},
        {MACRO_ADD, wxT("two words"), invalid.wc_str(), wxT("New macro"), wxT("Foo|bar")},
        {MACRO_ADD, wxT("a-b"), invalid.wc_str(), wxT("New macro"), wxT("Foo|bar")},
        {MACRO_ADD, wxT("\u00c9t\u00e9"), invalid.wc_str(), wxT("New macro"), wxT("Foo|bar")},
        {MACRO_ADD, wxT(""), nullptr, nullptr, wxT("Foo|bar")},
        {MACRO_RENAME, wxT("Bar"), nullptr, nullptr, wxT("Foo|Bar")},
        {MACRO_RENAME, wxT("foo"), used.wc_str(), wxT("Rename macro"), wxT("Foo|bar")},
        {MACRO_RENAME, wxT("1x"), invalid.wc_str(), wxT("Rename macro"), wxT("Foo|bar")},
        {MACRO_RENAME, wxT("bar"), nullptr, nullptr, wxT("Foo|bar")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(wxString::Format(wxT("%d '%s'"), c.button, c.typed).utf8_string());
        heMacroSettingsDialog* page = MakePage<heMacroSettingsDialog>();
        // Row 1 is bar, the macro that the rename cases act on; for the add cases the row makes no
        // difference.
        SelectRow(page, MACRO_LIST, 1);
        prompter->AnswerText(c.typed);
        const size_t asked = prompter->Asked().size();
        qsClick(page, c.button);
        // The text prompt is recorded too.
        ASSERT_GE(prompter->Asked().size(), asked + 1);
        // The name prompt accounts for one new record, so a second one is the message about the
        // name.
        const bool told = prompter->Asked().size() > asked + 1;
        EXPECT_EQ(told, c.message != nullptr);
        if (told && c.message)
        {
            EXPECT_EQ(prompter->Asked().back().message, c.message);
            EXPECT_EQ(prompter->Asked().back().caption, c.caption);
        }
        EXPECT_EQ(MacroNames(page->GetMacroDb()), c.names);
        EXPECT_EQ(wxJoin(Rows(page, MACRO_LIST), '|'), c.names);
        // Refused and cancelled names leave the flag unset, and so does renaming bar to bar.
        EXPECT_EQ(page->GetMacroDb().GetModified(), wxString(c.names) != wxT("Foo|bar"));
        CloseHost();
    }
}

TEST_F(SettingsPages, MacroEditsStayInTheCopyUntilTakenOver)
{
    heProject* project = OpenSample();
    ASSERT_NE(project, nullptr);
    ASSERT_GT(project->GetMacroDb().GetMacroCount(), 1u);
    const heMacroDb original = project->GetMacroDb();
    heMacroSettingsDialog* page = MakePage<heMacroSettingsDialog>();
    EXPECT_EQ(MacroNames(page->GetMacroDb()), MacroNames(original));
    EXPECT_EQ(List(page, MACRO_LIST)->GetSelection(), 0);
    // Taken from the copy and not from the project, so it keeps the values from before the edits.
    const heMacroDef* first = original.GetMacros().GetFirst()->GetData();
    EXPECT_EQ(qsTextAt(page, MACRO_NAME)->GetValue(), first->GetName());
    EXPECT_EQ(qsTextAt(page, MACRO_BODY)->GetValue(), first->GetBody());
    EXPECT_EQ(qsTextAt(page, MACRO_PARAMETERS)->GetValue(), first->GetParameters());
    qsSaveScreenshot(m_host, wxT("settings_macros_page"));

    // Edits of the macro shown reach the copy when another one is selected;
    // line breaks in the body stay.
    qsType(page, MACRO_BODY, wxT("line one\nline two"));
    qsType(page, MACRO_PARAMETERS, wxT("a, b"));
    qsType(page, MACRO_DESCRIPTION, wxT("two lines"));
    SelectRow(page, MACRO_LIST, 1);
    // Looked up in the page's copy after the change of row, because that change is what stores the
    // typed texts.
    const heMacroDef* edited = page->GetMacroDb().GetMacros().GetFirst()->GetData();
    EXPECT_EQ(edited->GetBody(), wxT("line one\nline two"));
    EXPECT_EQ(edited->GetParameters(), wxT("a, b"));
    EXPECT_EQ(edited->GetDescription(), wxT("two lines"));
    // The page works on a copy of its own, so storing the texts there must leave the project's
    // database equal to the original.
    EXPECT_TRUE(project->GetMacroDb() == original);
    EXPECT_FALSE(page->GetMacroDb() == original);

    // Adding and deleting a macro again leaves the copy as the project's.
    heMacroSettingsDialog* fresh = MakePage<heMacroSettingsDialog>();
    prompter->AnswerText(wxT("SCRATCH"));
    qsClick(fresh, MACRO_ADD);
    EXPECT_EQ(qsTextAt(fresh, MACRO_NAME)->GetValue(), wxT("SCRATCH"));
    EXPECT_TRUE(Enabled(fresh, MACRO_BODY));
    qsClick(fresh, MACRO_DELETE);
    EXPECT_TRUE(fresh->GetMacroDb() == original);
    // After a deletion the keyword page selects the first row left, but this list ends without a
    // selection. The fields therefore have to be emptied and disabled, or they would still show
    // the deleted macro.
    EXPECT_EQ(List(fresh, MACRO_LIST)->GetSelection(), wxNOT_FOUND);
    for (int id : {MACRO_NAME, MACRO_BODY, MACRO_PARAMETERS, MACRO_DESCRIPTION})
    {
        EXPECT_EQ(qsTextAt(fresh, id)->GetValue(), wxT("")) << id;
        EXPECT_FALSE(Enabled(fresh, id)) << id;
    }
    EXPECT_FALSE(Enabled(fresh, MACRO_DELETE));
    EXPECT_FALSE(Enabled(fresh, MACRO_RENAME));
    // Adding needs no selected macro, so it is still possible in this state.
    EXPECT_TRUE(Enabled(fresh, MACRO_ADD));
}

TEST_F(SettingsPages, TakenOverMacrosWriteADatabaseAndAHeaderThatCompiles)
{
    heProject* project = OpenSample();
    ASSERT_NE(project, nullptr);
    const wxString db = project->GetMacroFilename();
    const wxString header = project->GetMacroHeaderFilename();
    const std::string oldHeader = qsReadBytes(header);

    // A project whose database is not flagged writes nothing.
    EXPECT_FALSE(heMacroSettingsDialog::SaveMacrosIfNecessary());
    EXPECT_EQ(qsReadBytes(header), oldHeader);

    heMacroSettingsDialog* page = MakePage<heMacroSettingsDialog>();
    prompter->AnswerText(wxT("GREETING"));
    qsClick(page, MACRO_ADD);
    qsType(page, MACRO_PARAMETERS, wxT("who"));
    qsType(page, MACRO_BODY, wxT("<P>Hello, who!</P>\n<P>Bye</P>"));
    // GREETING is still the selected macro, so no change of row has stored its texts yet; this
    // transfer does it.
    page->TransferDataFromWindow();
    // What the dialog's OK does with a copy that differs.
    ASSERT_FALSE(page->GetMacroDb() == project->GetMacroDb());
    project->GetMacroDb() = page->GetMacroDb();
    // SaveMacrosIfNecessary goes by this flag. It returns true when it has written the files, and
    // it clears the flag.
    project->GetMacroDb().SetModified(true);
    EXPECT_TRUE(heMacroSettingsDialog::SaveMacrosIfNecessary());
    EXPECT_FALSE(project->GetMacroDb().GetModified());

    heMacroDb reread;
    EXPECT_TRUE(reread.LoadFile(db));
    EXPECT_TRUE(reread == page->GetMacroDb());
    ASSERT_NE(reread.FindMacro(wxT("GREETING")), nullptr);
    // The line break has to survive the trip through the database file.
    EXPECT_EQ(reread.FindMacro(wxT("GREETING"))->GetBody(), wxT("<P>Hello, who!</P>\n<P>Bye</P>"));

    // The C preprocessor reads the header and expands the new macro.
    qsWriteBytes(dir.File(wxT("use.c")), "#include \"" + std::string(header.utf8_str()) + "\"\nGREETING(Ann)\n");
    std::string out, err;
    // The -E and -P options leave just the expanded text in out, where Ann must have taken the
    // place of who.
    EXPECT_EQ(qsRunProgram({"cc", "-E", "-P", std::string(dir.File(wxT("use.c")).utf8_str())}, &out, &err), 0) << err;
    EXPECT_NE(out.find("Hello, Ann!"), std::string::npos) << out;
}

TEST_F(SettingsPages, PreprocessorOptionsMarkTheProjectAndCancelPutsThemBack)
{
    heProject* project = OpenSample();
    ASSERT_NE(project, nullptr);
    // Starts from a clean flag, so that a set one can be put down to the page.
    project->SetModified(false);
    const wxString options = project->m_customPreprocessorOptions;
    const wxString quote = project->m_quoteSymbol;
    const bool use = project->m_usePreprocessor;

    heMacroSettingsDialog* page = MakePage<heMacroSettingsDialog>();
    // Storing unchanged values must not mark the project, or pressing OK after just looking would
    // ask for a save.
    page->TransferDataFromWindow();
    EXPECT_FALSE(project->IsModified());

    qsType(page, CUSTOM_OPTIONS, wxT("-DEXTRA=1"));
    qsType(page, QUOTE_SYMBOL, wxT("`"));
    pmCheckedCast<wxCheckBox>(page->FindWindow(USE_PREPROCESSOR))->SetValue(!use);
    // The macros have a working copy, but these options go straight into the project. That is why
    // the page must be able to restore them.
    page->TransferDataFromWindow();
    EXPECT_TRUE(project->IsModified());
    EXPECT_EQ(project->m_customPreprocessorOptions, wxT("-DEXTRA=1"));
    EXPECT_EQ(project->m_quoteSymbol, wxT("`"));
    EXPECT_EQ(project->m_usePreprocessor, !use);

    // Puts back the three options and the modified state from before the edits. The flag was clear
    // then, so it must be clear again.
    page->RestoreProjectSettings();
    EXPECT_FALSE(project->IsModified());
    EXPECT_EQ(project->m_customPreprocessorOptions, options);
    EXPECT_EQ(project->m_quoteSymbol, quote);
    EXPECT_EQ(project->m_usePreprocessor, use);
}

namespace
{
// These numbers overlap with the keyword page's: 2504 is HEADER here and RENAME there. A control
// therefore has to be looked up from its own page.
enum
{
    USE_PAGE_TEMPLATE = 2501,
    PAGE_TEMPLATE = 2502,
    USE_HEADER_FOOTER = 2503,
    HEADER = 2504,
    FOOTER = 2505,
    CHOOSE_TEMPLATE = 2506,
    HEADER_FOOTER_LABEL = 2507,
    FORMAT = 2508
};

// Sends no event, which is enough here: the page reads the box in its update handlers and when its
// data is transferred.
void Check(wxWindow* page, int id, bool value)
{
    wxCheckBox* box = pmCheckedCast<wxCheckBox>(page->FindWindow(id));
    ASSERT_NE(box, nullptr) << id;
    box->SetValue(value);
}

// Unlike Check this has to send the event by hand, because the page exchanges the header and
// footer texts when it handles wxEVT_CHOICE, and SetSelection does not cause one.
void ChooseFormat(wxWindow* page, int index)
{
    wxChoice* choice = pmCheckedCast<wxChoice>(page->FindWindow(FORMAT));
    ASSERT_NE(choice, nullptr);
    choice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, FORMAT);
    event.SetEventObject(choice);
    event.SetInt(index);
    choice->GetEventHandler()->ProcessEvent(event);
}
} // namespace

TEST_F(SettingsPages, PageSettingsEnableByTheirCheckBoxes)
{
    heProject* project = OpenSample();
    ASSERT_NE(project, nullptr);
    struct Case
    {
        bool useTemplate;
        bool useHeaderFooter;
        int id;
        bool enabled;
    };
    // The two boxes work independently. The template box governs only the Choose button, and the
    // template's text field stays enabled with the box off; the other box governs the format, both
    // texts and their label.
    const Case cases[] = {
        {false, false, USE_PAGE_TEMPLATE, true}, {false, false, PAGE_TEMPLATE, true},
        {false, false, CHOOSE_TEMPLATE, false},  {true, false, CHOOSE_TEMPLATE, true},
        {false, false, USE_HEADER_FOOTER, true}, {false, false, FORMAT, false},
        {false, false, HEADER, false},           {false, false, FOOTER, false},
        {false, false, HEADER_FOOTER_LABEL, false}, {false, true, FORMAT, true},
        {false, true, HEADER, true},             {false, true, FOOTER, true},
        {false, true, HEADER_FOOTER_LABEL, true},
    };
    hePageSettingsDialog* page = MakePage<hePageSettingsDialog>(2500);
    for (const Case& c : cases)
    {
        // Both boxes are set for each case, so one page serves them all and their order does not
        // matter.
        Check(page, USE_PAGE_TEMPLATE, c.useTemplate);
        Check(page, USE_HEADER_FOOTER, c.useHeaderFooter);
        EXPECT_EQ(Enabled(page, c.id), c.enabled) << c.id << " " << c.useTemplate << c.useHeaderFooter;
    }
    Check(page, USE_HEADER_FOOTER, true);
    qsSaveScreenshot(m_host, wxT("settings_page_page"));
}

// One pair of text fields serves several kinds of output. A change of kind stores the texts shown
// under the old kind and then loads those of the new one; the other way round the typed header
// would be lost.
TEST_F(SettingsPages, HeaderAndFooterTextsGoToTheKindChosen)
{
    heProject* project = OpenSample();
    ASSERT_NE(project, nullptr);
    project->m_usePageHeaderFooter = true;
    // Marked texts, so that the fields show clearly which kind they hold.
    project->m_documentHeaderHTP = wxT("<htp head>");
    project->m_documentFooterHTP = wxT("<htp foot>");
    const wxString header = project->m_pageHeader;
    const wxString footer = project->m_pageFooter;
    project->SetModified(false);

    hePageSettingsDialog* page = MakePage<hePageSettingsDialog>(2500);
    EXPECT_EQ(qsTextAt(page, HEADER)->GetValue(), project->m_pageHeader);
    // A transfer without edits must leave the project unmarked, also with header and footer in
    // use.
    page->TransferDataFromWindow();
    EXPECT_FALSE(project->IsModified());

    qsType(page, HEADER, wxT("typed header"));
    ChooseFormat(page, 3);
    EXPECT_EQ(page->GetFormatIndex(), 3);
    EXPECT_EQ(project->m_pageHeader, wxT("typed header"));
    // The footer was not typed into, so storing both fields must write back the text it already
    // had.
    EXPECT_EQ(project->m_pageFooter, footer);
    EXPECT_EQ(qsTextAt(page, HEADER)->GetValue(), wxT("<htp head>"));
    EXPECT_EQ(qsTextAt(page, FOOTER)->GetValue(), wxT("<htp foot>"));
    EXPECT_TRUE(project->IsModified());

    qsType(page, FOOTER, wxT("new htp foot"));
    // The transfer goes to the kind chosen at the time, so the footer lands in the HTP text and
    // not in m_pageFooter.
    page->TransferDataFromWindow();
    EXPECT_EQ(project->m_documentFooterHTP, wxT("new htp foot"));

    // Cancel puts every text and the modified state back.
    page->RestoreProjectSettings();
    EXPECT_FALSE(project->IsModified());
    EXPECT_EQ(project->m_documentFooterHTP, wxT("<htp foot>"));
    EXPECT_EQ(project->m_pageHeader, header);
    // The fields are refilled too; otherwise a later transfer would write the abandoned footer
    // into the project again.
    EXPECT_EQ(qsTextAt(page, FOOTER)->GetValue(), wxT("<htp foot>"));
}

// The page template belongs to the application's settings and not to the project, so the page has
// to load and store it in both rounds alike.
TEST_F(SettingsPages, PageTemplateSettingsAreKeptWithOrWithoutAProject)
{
    heSettings* settings = core->GetSettings();
    for (bool withProject : {false, true})
    {
        SCOPED_TRACE(withProject);
        if (withProject)
        {
            ASSERT_NE(OpenSample(), nullptr);
        }
        // Set again in each round, because the transfer of the first one leaves the new values in
        // the shared settings.
        settings->m_usePageTemplate = false;
        settings->m_pageTemplate = wxT("/old/page.htd");
        hePageSettingsDialog* page = MakePage<hePageSettingsDialog>(2500);
        EXPECT_EQ(qsTextAt(page, PAGE_TEMPLATE)->GetValue(), wxT("/old/page.htd"));
        Check(page, USE_PAGE_TEMPLATE, true);
        qsType(page, PAGE_TEMPLATE, wxT("/new/page.htd"));
        page->TransferDataFromWindow();
        EXPECT_TRUE(settings->m_usePageTemplate);
        EXPECT_EQ(settings->m_pageTemplate, wxT("/new/page.htd"));
        CloseHost();
    }
}

TEST_F(SettingsPages, TakenOverIndexWritesAKeywordFileThatHelpToolsRead)
{
    wxArrayString titles, urls;
    heProject* project = OpenSampleWithPages(titles, urls);
    ASSERT_NE(project, nullptr);
    ASSERT_GT(titles.size(), 3u);
    heIndexSettingsDialog* page = MakePage<heIndexSettingsDialog>();
    // Texts that need escaping in the file.
    prompter->AnswerText(wxT("Quotes \"and\" <angles> & more"));
    qsClick(page, ADD);
    wxTEST_DIALOG(qsClick(page, ADD_URL), qsPickPage(titles[1]));
    // Rename works on the selected keyword, so the selection goes back to the first one, away from
    // the keyword just added.
    SelectRow(page, KEYWORDS, 0);
    prompter->AnswerText(wxT("Renamed first"));
    qsClick(page, RENAME);
    ASSERT_TRUE(page->GetIndexFile().GetModified());

    // What the dialog's OK does with a flagged copy.
    project->GetKeywordIndex() = page->GetIndexFile();
    // Writes the index file directly, so the test does not need to save the whole project.
    ASSERT_TRUE(project->SaveKeywordIndex());
    const wxString hhk = project->GetKeywordIndexFilename();
    heIndexFile reread;
    // The file has to be read in the encoding the project uses for it, or characters outside ASCII
    // could differ.
    reread.LoadFile(hhk, project->GetKeywordIndexEncoding());
    EXPECT_TRUE(reread == page->GetIndexFile());
    EXPECT_EQ(reread.GetKeyword(0)->GetKeyword(), wxT("Renamed first"));

    std::string out, err;
    EXPECT_EQ(qsRunProgram({"xmllint", "--html", "--noout", std::string(hhk.utf8_str())}, &out, &err), 0) << err;
    // Only messages that contain the word error count here, so warnings are let through.
    EXPECT_EQ(err.find("error"), std::string::npos) << err;

    // The MS HTML Help compiler takes the project with this index.
    ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_MSHTML, false, false, wxEmptyString));
    const wxString folder = wxPathOnly(project->GetFilename());
    const std::string base = std::string(project->GetOutputBaseName().utf8_str());
    // The shell changes to the project's folder before it starts chmcmd. Folder and base name
    // arrive as $1 and $2, so blanks in the path need no quoting of their own, and the extra "sh"
    // fills $0.
    EXPECT_EQ(qsRunProgram({"sh", "-c", "cd \"$1\" && exec chmcmd \"$2.hhp\"", "sh",
                            std::string(folder.utf8_str()), base},
                           &out, &err),
              0)
        << out << err;
    // Checked as well as the exit code, so that the compiler has to have left its output file in
    // the project's folder.
    EXPECT_TRUE(wxFileExists(folder + wxT("/") + project->GetOutputBaseName() + wxT(".chm"))) << out;
}
