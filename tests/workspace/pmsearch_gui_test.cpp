// Searching the open projects, stepping through the hits, and the search
// windows: the result list with its sorting, the search field and the
// ready-made search bar.

#include "framework/pmcommandids.h"
#include "utils/checkedcast.h"
#include "windowfixture.h"

#include "framework/pmsearchdata.h"
#include "workspace/pmreportctrl.h"
#include "workspace/pmsearchwin.h"

#include <wx/fileconf.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <vector>

class SearchFixture : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        config = new wxFileConfig(wxEmptyString, wxEmptyString, dir.File(wxT("search.ini")),
                                  wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
        manager->SetConfig(config, true);
        Options(true, false, false);
        list = new pmSearchReportCtrl(frame, pmID_SEARCH_LIST, wxDefaultPosition, wxSize(400, 200),
                                      wxLC_REPORT);
        manager->SetListCtrl(list);
        project = NewProject(wxT("story.qsx"));
        ASSERT_NE(project, nullptr);
        chapters = AddFolder(project->GetProjectRootNode(), wxT("Chapters"));
        opening = AddNote(chapters, wxT("Opening"));
        lantern = AddNote(chapters, wxT("Lantern Night"));
        closing = AddNote(project->GetProjectRootNode(), wxT("Closing"));
        ASSERT_TRUE(chapters && opening && lantern && closing);
        Write(opening, wxT("the Lantern glows"));
        Write(closing, wxT("nothing to see"));
    }

    void TearDown() override
    {
        manager->ClearSearchResults();
        manager->SetListCtrl(nullptr);
        WindowFixture::TearDown();
    }

    void Options(bool ignoreCase, bool titlesOnly, bool underSelection)
    {
        config->Write(wxT("Search/SearchIgnoreCase"), ignoreCase);
        config->Write(wxT("Search/SearchTitlesOnly"), titlesOnly);
        config->Write(wxT("Search/SearchUnderSelection"), underSelection);
    }

    void Write(pmTextNoteDocument* doc, const wxString& text)
    {
        doc->SetText(text);
        doc->SetLoaded(true);
        doc->SetModified(true);
        ASSERT_TRUE(doc->Save());
    }

    // The titles the list shows, top to bottom.
    wxString Rows() const
    {
        wxString rows;
        for (long row = 0; row < list->GetItemCount(); row++)
            rows += (row ? wxT(", ") : wxT("")) + list->GetItemText(row);
        return rows;
    }

    long SelectedRows() const { return list->GetSelectedItemCount(); }

    wxFileConfig* config = nullptr;
    pmSearchReportCtrl* list = nullptr;
    pmProject* project = nullptr;
    pmHTMLFolderDocument* chapters = nullptr;
    pmTextNoteDocument* opening = nullptr;
    pmTextNoteDocument* lantern = nullptr;
    pmTextNoteDocument* closing = nullptr;
};

TEST_F(SearchFixture, TheOptionsDecideWhichDocumentsAreFound)
{
    const struct
    {
        const char* text;
        bool ignoreCase, titlesOnly;
        const char* rows;
    } cases[] = {
        // Everything but the root and the project's root, titles only or not.
        {"*", true, true, "Chapters, Opening, Lantern Night, Closing"},
        {"*", false, false, "Chapters, Opening, Lantern Night, Closing"},
        // The empty text is in every title.
        {"", true, true, "Chapters, Opening, Lantern Night, Closing"},
        {"lantern", true, true, "Lantern Night"},
        {"lantern", true, false, "Opening, Lantern Night"},
        {"lantern", false, false, ""},
        {"Lantern", false, false, "Opening, Lantern Night"},
        {"glows", true, true, ""},
        {"GLOWS", true, false, "Opening"},
        {"story", true, false, ""},
    };
    for (const auto& c : cases)
    {
        Options(c.ignoreCase, c.titlesOnly, false);
        const wxString rows = wxString::FromUTF8(c.rows);
        EXPECT_EQ(manager->Search(wxString::FromUTF8(c.text)), !rows.empty()) << c.text;
        EXPECT_EQ(Rows(), rows) << c.text << " " << c.ignoreCase << c.titlesOnly;
        EXPECT_EQ(manager->GetSearchResults().GetCount(), size_t(list->GetItemCount()));
    }
}

TEST_F(SearchFixture, UnderTheSelectionOnlyItsSubtreeIsSearched)
{
    Options(true, true, true);
    SelectInTree(chapters);
    EXPECT_TRUE(manager->Search(wxT("*")));
    EXPECT_EQ(Rows(), wxT("Chapters, Opening, Lantern Night"));
}

TEST_F(SearchFixture, ARowShowsTitleDateAndParentWithTheDocumentsIcon)
{
    opening->SetCreationDate(wxDateTime(3, wxDateTime::Mar, 2024));
    lantern->SetCreationDate(wxDateTime());
    Options(true, true, false);
    ASSERT_TRUE(manager->Search(wxT("n")));
    EXPECT_EQ(Rows(), wxT("Opening, Lantern Night, Closing"));
    EXPECT_EQ(list->GetItemText(0, 1), wxDateTime(3, wxDateTime::Mar, 2024).FormatDate());
    EXPECT_EQ(list->GetItemText(1, 1), wxT("??"));
    EXPECT_EQ(list->GetItemText(0, 2), wxT("story/Chapters"));
    EXPECT_EQ(list->GetItemText(2, 2), wxT("story"));
    auto* hit = reinterpret_cast<pmSearchData*>(list->GetItemData(0));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GetObject(), opening);
    EXPECT_EQ(hit->GetIconName(), opening->GetIconName());
}

TEST_F(SearchFixture, SteppingWalksTheHitsAndStopsAtTheEnds)
{
    Options(true, false, false);
    ASSERT_TRUE(manager->Search(wxT("o")));
    ASSERT_EQ(Rows(), wxT("Opening, Closing"));
    // The first hit is shown at once, its row selected.
    EXPECT_EQ(ShownDocument(), opening);
    EXPECT_EQ(SelectedRows(), 1);
    EXPECT_FALSE(manager->CanSearchPrevious());
    EXPECT_TRUE(manager->CanSearchNext());

    EXPECT_TRUE(manager->SearchNext());
    EXPECT_EQ(ShownDocument(), closing);
    EXPECT_FALSE(manager->CanSearchNext());
    // At the end the last hit is shown again.
    EXPECT_TRUE(manager->SearchNext());
    EXPECT_EQ(ShownDocument(), closing);
    EXPECT_TRUE(manager->SearchPrevious());
    EXPECT_EQ(ShownDocument(), opening);
    EXPECT_TRUE(manager->SearchLast());
    EXPECT_EQ(ShownDocument(), closing);
    EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 1);
    EXPECT_EQ(SelectedRows(), 1);
    EXPECT_TRUE(manager->SearchFirst());
    EXPECT_EQ(ShownDocument(), opening);
    EXPECT_EQ(tree->GetDocument(tree->GetSelection()), opening);

    manager->ClearSearchResults();
    EXPECT_EQ(list->GetItemCount(), 0);
    for (bool can : {manager->CanSearchFirst(), manager->CanSearchLast(),
                     manager->CanSearchNext(), manager->CanSearchPrevious()})
        EXPECT_FALSE(can);
    EXPECT_FALSE(manager->SearchFirst());
    EXPECT_FALSE(manager->SearchNext());
}

TEST_F(SearchFixture, ADeletedDocumentTakesItsHitAndRowAlong)
{
    Options(true, true, false);
    ASSERT_TRUE(manager->Search(wxT("*")));
    ASSERT_TRUE(manager->SearchNext()); // on Opening
    ASSERT_EQ(ShownDocument(), opening);

    manager->DeleteNote(opening);
    EXPECT_EQ(Rows(), wxT("Chapters, Lantern Night, Closing"));
    for (wxList::compatibility_iterator node = manager->GetSearchResults().GetFirst(); node;
         node = node->GetNext())
        EXPECT_NE(static_cast<pmSearchData*>(node->GetData())->GetObject(), nullptr);
    // The position moved on to the next hit.
    ASSERT_NE(manager->GetSearchPosition(), nullptr);
    EXPECT_EQ(static_cast<pmSearchData*>(manager->GetSearchPosition()->GetData())->GetObject(),
              lantern);
    EXPECT_TRUE(manager->SearchNext());
    EXPECT_EQ(ShownDocument(), closing);

    // A folder takes its children's hits with it; the last hit going
    // leaves no position.
    manager->DeleteNote(chapters);
    manager->DeleteNote(closing);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_TRUE(manager->GetSearchResults().IsEmpty());
    EXPECT_EQ(manager->GetSearchPosition(), nullptr);
    EXPECT_FALSE(manager->SearchNext());
}

TEST_F(SearchFixture, TheStatusLineCountsTheHitsWhenThereIsOne)
{
    Options(true, true, false);
    // Without a status bar nothing is written and nothing fails.
    ASSERT_EQ(frame->GetStatusBar(), nullptr);
    EXPECT_TRUE(manager->Search(wxT("Closing")));

    frame->CreateStatusBar(1);
    const struct
    {
        const char* text;
        const char* status;
    } cases[] = {
        {"Closing", "1 document found."},
        {"n", "3 documents found."},
        {"zebra", "No documents found."},
    };
    for (const auto& c : cases)
    {
        manager->Search(wxString::FromUTF8(c.text));
        EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), wxString::FromUTF8(c.status))
            << c.text;
    }
}

TEST_F(SearchFixture, AModuleAddsHitsOfItsOwnAndMayShowThem)
{
    class Finder : public pmModule
    {
    public:
        Finder() : pmModule(0) {}
        bool OnInit() override { return true; }
        bool OnInitUI() override { return true; }
        void OnExit() override {}
        bool OnSearch(const wxString& text, int flags, pmProjectManager* m) override
        {
            seenText = text;
            seenFlags = flags;
            return m->AddSearchItem(pmSearchData(wxT("Aardvark entry"), wxT("??"), wxT("glossary"),
                                                 wxT("text"), &marker));
        }
        bool DisplaySearchItem(const pmSearchData& hit) override
        {
            shown = hit.GetTitle();
            return hit.GetObject() == &marker;
        }
        wxObject marker;
        wxString seenText, shown;
        int seenFlags = 0;
    };
    Finder* finder = new Finder;
    pmModule::RegisterModule(finder);
    Options(true, true, false);
    ASSERT_TRUE(manager->Search(wxT("Zzz")));
    EXPECT_EQ(finder->seenText, wxT("Zzz"));
    EXPECT_EQ(finder->seenFlags, 1 | 2 | 16);
    EXPECT_EQ(Rows(), wxT("Aardvark entry"));
    EXPECT_EQ(finder->shown, wxT("Aardvark entry"));
}

TEST_F(SearchFixture, ClickingCreatedSortsByDateAscendingEveryTime)
{
    opening->SetCreationDate(wxDateTime(1, wxDateTime::Feb, 2021));
    lantern->SetCreationDate(wxDateTime(1, wxDateTime::Jan, 2020));
    closing->SetCreationDate(wxDateTime(1, wxDateTime::Mar, 2022));
    chapters->SetCreationDate(wxDateTime());
    Options(true, true, false);
    ASSERT_TRUE(manager->Search(wxT("*")));
    for (int click = 0; click < 2; click++)
    {
        wxListEvent event(wxEVT_LIST_COL_CLICK, pmID_SEARCH_LIST);
        event.m_col = 1;
        event.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(event);
        EXPECT_EQ(Rows(), wxT("Chapters, Lantern Night, Opening, Closing")) << click;
    }
    list->SortByColumn(0);
    EXPECT_EQ(Rows(), wxT("Chapters, Closing, Lantern Night, Opening"));
    list->SortByColumn(2);
    EXPECT_EQ(Rows(), wxT("Chapters, Closing, Lantern Night, Opening"));
}

TEST_F(SearchFixture, MixedRowsSortTheSameWayWhateverOrderTheyCameIn)
{
    opening->SetCreationDate(wxDateTime(1, wxDateTime::Feb, 2021));
    lantern->SetCreationDate(wxDateTime(1, wxDateTime::Jan, 2020));
    wxObject moduleThing;
    // Module hits with titles that interleave with the documents' in both
    // letter cases, so that a comparison that is not a strict weak order
    // would show.
    std::vector<pmSearchData> hits = {
        {wxT("Opening"), wxT(""), wxT(""), wxT(""), opening},
        {wxT("Lantern Night"), wxT(""), wxT(""), wxT(""), lantern},
        {wxT("lantern"), wxT(""), wxT(""), wxT(""), &moduleThing},
        {wxT("b"), wxT(""), wxT(""), wxT(""), nullptr},
        {wxT("Zed"), wxT(""), wxT(""), wxT(""), &moduleThing},
    };
    for (int column : {0, 1, 2, 7})
    {
        std::vector<pmSearchData*> input;
        for (pmSearchData& hit : hits)
            input.push_back(&hit);
        std::sort(input.begin(), input.end());
        const std::vector<pmSearchData*> expected = pmSortSearchHits(input, column, *manager);
        ASSERT_EQ(expected.size(), hits.size());
        do
        {
            EXPECT_EQ(pmSortSearchHits(input, column, *manager), expected) << column;
        } while (std::next_permutation(input.begin(), input.end()));
        // Documents keep the column's order among themselves.
        auto at = [&](pmDocument* doc) {
            return std::find_if(expected.begin(), expected.end(),
                                [&](pmSearchData* h) { return h->GetObject() == doc; }) -
                   expected.begin();
        };
        if (column == 1)
        {
            EXPECT_LT(at(lantern), at(opening));
        }
        // Module hits go by title without regard to case.
        const wxString order = [&] {
            wxString titles;
            for (pmSearchData* h : expected)
            {
                if (!pmCheckedCast<pmDocument>(h->GetObject()))
                    titles += h->GetTitle() + wxT(";");
            }
            return titles;
        }();
        EXPECT_EQ(order, wxT("b;lantern;Zed;")) << column;
    }
}

TEST_F(SearchFixture, SelectingARowShowsItsDocumentAndSetSelectionKeepsOneRow)
{
    Options(true, true, false);
    ASSERT_TRUE(manager->Search(wxT("*")));
    for (long row : {2L, 0L, 3L})
    {
        list->SetSelection(row);
        EXPECT_EQ(SelectedRows(), 1);
        EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), row);
    }
    wxListEvent event(wxEVT_LIST_ITEM_SELECTED, pmID_SEARCH_LIST);
    event.m_itemIndex = 2;
    event.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(ShownDocument(), lantern);
    EXPECT_EQ(tree->GetDocument(tree->GetSelection()), lantern);
}

TEST_F(SearchFixture, TheListHasItsColumnsAndLetsGoOfTheManager)
{
    const struct
    {
        const char* heading;
        int width;
    } columns[] = {{"Title", 100}, {"Created", 100}, {"Parent", 200}};
    ASSERT_EQ(list->GetColumnCount(), 3);
    for (int i = 0; i < 3; i++)
    {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(i, item);
        EXPECT_EQ(item.GetText(), wxString::FromUTF8(columns[i].heading));
        EXPECT_EQ(list->GetColumnWidth(i), columns[i].width);
    }
    EXPECT_EQ(list->GetImageList(wxIMAGE_LIST_SMALL), &manager->GetImageList());
    EXPECT_EQ(list->GetName(), wxT("listCtrl"));
    pmSearchReportCtrl* spare = new pmSearchReportCtrl(frame, pmID_SEARCH_LIST);
    manager->SetListCtrl(spare);
    delete spare;
    EXPECT_EQ(manager->GetListCtrl(), nullptr);
    manager->SetListCtrl(list);
}

TEST_F(SearchFixture, TheSearchFieldAndTheSearchBarRunTheSearch)
{
    Options(true, true, false);
    pmSearchContainerWindow* bar =
        new pmSearchContainerWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(500, 32));
    bar->SetSize(500, 32);
    bar->DoLayout();
    const struct
    {
        int id;
        int x;
    } places[] = {{pmID_ONE_OFF_SEARCH, 302}, {pmID_SEARCH_FIRST, 334}, {pmID_SEARCH_PREVIOUS, 366}, {pmID_SEARCH_NEXT, 398}, {pmID_SEARCH_LAST, 430}, {pmID_SEARCH_OPTIONS, 462}};
    for (const auto& p : places)
    {
        wxWindow* button = bar->FindWindow(p.id);
        ASSERT_NE(button, nullptr) << p.id;
        EXPECT_EQ(button->GetRect(), wxRect(p.x, 4, 30, 24)) << p.id;
    }
    EXPECT_EQ(bar->GetTextCtrl()->GetRect(), wxRect(4, 4, 296, 24));
    EXPECT_EQ(bar->GetTextCtrl()->GetToolTipText(),
              wxT("Type your search text and press <return> or Go"));
    EXPECT_EQ(bar->FindWindow(pmID_SEARCH_NEXT)->GetToolTipText(),
              wxT("Go to the next document that Quillstack found"));

    // Enter in an empty field searches for the empty text: every document.
    wxCommandEvent enter(wxEVT_TEXT_ENTER, pmID_SEARCH_FIELD);
    enter.SetEventObject(bar->GetTextCtrl());
    bar->GetTextCtrl()->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(list->GetItemCount(), 4);

    bar->GetTextCtrl()->ChangeValue(wxT("Opening"));
    wxCommandEvent go(wxEVT_BUTTON, pmID_ONE_OFF_SEARCH);
    go.SetEventObject(bar->FindWindow(pmID_ONE_OFF_SEARCH));
    bar->FindWindow(pmID_ONE_OFF_SEARCH)->GetEventHandler()->ProcessEvent(go);
    EXPECT_EQ(Rows(), wxT("Opening"));

    // The stepping buttons follow the manager's tests.
    bar->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(bar->FindWindow(pmID_SEARCH_FIRST)->IsEnabled());
    EXPECT_FALSE(bar->FindWindow(pmID_SEARCH_NEXT)->IsEnabled());
    EXPECT_FALSE(bar->FindWindow(pmID_SEARCH_PREVIOUS)->IsEnabled());
    bar->Destroy();
}

TEST_F(SearchFixture, EveryNoteTypeFindsItsTextWhateverTheCase)
{
    // Each content search honours the ignore-case flag.
    Options(true, false, false);
    Write(closing, wxT("MiXeD Case Words"));
    ASSERT_EQ(closing->SearchContent(wxT("mixed case"), 0, 3), 0) << closing->GetText();
    const char* patterns[] = {"mixed case", "MIXED CASE", "MiXeD Case"};
    for (const char* pattern : patterns)
    {
        ASSERT_TRUE(manager->Search(wxString::FromUTF8(pattern))) << pattern;
        EXPECT_EQ(Rows(), wxT("Closing")) << pattern;
    }
    Options(false, false, false);
    EXPECT_FALSE(manager->Search(wxT("mixed case")));
    EXPECT_TRUE(manager->Search(wxT("MiXeD Case")));
}
