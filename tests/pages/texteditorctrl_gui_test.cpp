// The page source editor's colouring after edits and its word wrap when a
// position is shown before the editor is laid out.

#include "pages/texteditorctrl.h"
#include "support/screenshot.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{
// A page with every kind of text the colouring tells apart, in German and
// Chinese with typographic quotes.
wxString SamplePage()
{
    return wxString::FromUTF8(
        "<h2 class=\"topic\">\xe2\x80\x9e" "Gr\xc3\xbc\xc3\x9f" "e\xe2\x80\x9c</h2>\n"
        "<!-- ein Kommentar -->\n"
        "<p>Text mit &amp; und <a href='seite.htm#x'>\xe9\x93\xbe\xe6\x8e\xa5</a> 42.</p>\n"
        "<p>Zweiter Absatz.</p>\n"
        "<p>Ende.</p>\n");
}

// A frame with an editor, destroyed with the object.
struct EditorFrame
{
    explicit EditorFrame(bool show, const wxSize& size = wxSize(640, 400))
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxT("editor"));
        editor = new heTextEditorCtrl(nullptr, frame, wxID_ANY);
        frame->SetClientSize(size);
        if (show)
        {
            frame->Show();
            qsLetWindowsSettle(3);
        }
    }
    ~EditorFrame() { frame->Destroy(); }

    wxFrame* frame;
    heTextEditorCtrl* editor;
};

// The styles the editor gives its whole text when it colours it at once.
std::string StylesOf(heTextEditorCtrl* editor)
{
    std::string styles;
    for (int i = 0; i < editor->GetLength(); i++)
        styles += char(editor->GetStyleAt(i));
    return styles;
}

// Where two runs of styles first differ, or -1: a page's worth of styles
// would fill the failure report.
long FirstDifference(const std::string& a, const std::string& b)
{
    const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return at.first == a.end() && at.second == b.end() ? -1 : long(at.first - a.begin());
}

std::string FreshStyles(const wxString& text)
{
    EditorFrame fresh(false);
    fresh.editor->SetValue(text);
    fresh.editor->Colourise(0, -1);
    return StylesOf(fresh.editor);
}
} // namespace

TEST(PageSourceEditor, ColoursAfterEditsAnywhereAreThoseOfTheWholeTextColouredAfresh)
{
    // An edit at a place marked by a piece of the page: text put in at the
    // marker's start, or the marker taken out.
    const struct
    {
        const char* name;
        const char* marker;
        const char* inserted; // null: the marker is deleted
    } edits[] = {
        {"a tag typed at the start", "<h2", "<b>fett</b> "},
        {"a comment opened in the middle", "<p>Zweiter", "<!-- "},
        {"a comment's end taken away", " -->", nullptr},
        {"a quote opened inside a tag", "seite.htm", "\""},
        {"an entity typed at the end", "Ende.", "&auml;\xe2\x80\x9d"},
        {"a line break inside a tag", "class=", "\n"},
        {"a tag's start taken away", "<a href", nullptr},
    };
    EditorFrame shown(true);
    heTextEditorCtrl* editor = shown.editor;
    for (const auto& e : edits)
    {
        SCOPED_TRACE(e.name);
        editor->SetValue(SamplePage());
        editor->Colourise(0, -1);
        qsLetWindowsSettle(1);
        const wxString marker = wxString::FromUTF8(e.marker);
        const int at = editor->FindText(0, editor->GetLength(), marker, wxSTC_FIND_MATCHCASE);
        ASSERT_GE(at, 0);
        if (e.inserted)
            editor->InsertText(at, wxString::FromUTF8(e.inserted));
        else
            editor->DeleteRange(at, int(heTextEditorCtrl::TextLength(marker)));
        // Painted as the window paints after a key: the page is all on the
        // screen, so what it shows is every style there is.
        editor->Update();
        qsLetWindowsSettle(2);
        EXPECT_EQ(FirstDifference(StylesOf(editor), FreshStyles(editor->GetValue())), -1);
    }
}

TEST(PageSourceEditor, ALongPageIsColouredBeyondWhatIsShownWhileTheWindowIdles)
{
    wxString text;
    for (int i = 0; i < 3000; i++)
        text += SamplePage();
    const std::string fresh = FreshStyles(text);
    const struct
    {
        const char* name;
        int wrap;
    } cases[] = {
        {"wrapped", wxSTC_WRAP_WORD},
        {"not wrapped", wxSTC_WRAP_NONE},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EditorFrame shown(true);
        heTextEditorCtrl* editor = shown.editor;
        editor->SetWrap(c.wrap);
        editor->SetValue(text);
        // Only its start is on the screen; the rest follows while idle.
        for (int round = 0; round < 200 && editor->GetEndStyled() < editor->GetLength(); round++)
            qsLetWindowsSettle(1);
        EXPECT_EQ(editor->GetEndStyled(), editor->GetLength());
        EXPECT_EQ(FirstDifference(StylesOf(editor), fresh), -1);
    }
}

TEST(PageSourceEditor, APlaceShownBeforeTheEditorHasASizeIsInViewOnceItHasWrappedAtItsWidth)
{
    // Long lines, so that wrapping at no width would make dozens of lines of
    // each and at the editor's width a few.
    wxString text;
    const wxString line = wxString::FromUTF8(
        "<p>Ein \xe2\x80\x9elanger\xe2\x80\x9c Absatz \xe4\xb8\xad\xe6\x96\x87 mit vielen W\xc3\xb6rtern, "
        "die eine Zeile weit \xc3\xbc" "ber den Rand des Fensters hinaus f\xc3\xbcllen, so dass sie umbricht, "
        "wenn das Fenster umbricht.</p>\n");
    for (int i = 0; i < 400; i++)
        text += line;
    text += wxT("<p>last</p>");

    const struct
    {
        const char* name;
        int wrap;
    } cases[] = {
        {"wrapped", wxSTC_WRAP_WORD},
        {"not wrapped", wxSTC_WRAP_NONE},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // As a page's view is made in the shown window: the editor exists,
        // but its container has not laid it out yet.
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("editor"));
        std::unique_ptr<wxFrame, void (*)(wxFrame*)> destroy(frame, [](wxFrame* f) { f->Destroy(); });
        wxPanel* panel = new wxPanel(frame);
        frame->SetClientSize(640, 400);
        frame->Show();
        qsLetWindowsSettle(3);
        heTextEditorCtrl* editor = new heTextEditorCtrl(nullptr, panel, wxID_ANY, wxEmptyString,
                                                        wxDefaultPosition, wxSize(0, 0));
        ASSERT_EQ(editor->GetClientSize().x, 0);
        editor->SetWrap(c.wrap);
        editor->SetValue(text);
        // The last line selected as a Find selects its hit.
        const int lastLine = editor->GetLineCount() - 1;
        const int from = editor->PositionFromLine(lastLine);
        editor->ShowPosition(from);
        editor->SetSelection(from, editor->GetLength());
        EXPECT_EQ(editor->GetWrapMode(), wxSTC_WRAP_NONE);

        editor->SetSize(panel->GetClientSize());
        qsLetWindowsSettle(5);
        ASSERT_GT(editor->GetClientSize().x, 0);
        EXPECT_EQ(editor->GetWrapMode(), c.wrap);
        EXPECT_EQ(editor->GetWrap(), c.wrap);
        EXPECT_EQ(editor->GetSelectionStart(), from);
        EXPECT_EQ(editor->GetSelectionEnd(), editor->GetLength());
        // The caret's line is on the screen.
        const int caretRow = editor->VisibleFromDocLine(lastLine);
        EXPECT_GE(caretRow, editor->GetFirstVisibleLine());
        EXPECT_LT(caretRow, editor->GetFirstVisibleLine() + editor->LinesOnScreen());
        // A long line takes a few rows at the editor's width, one unwrapped.
        if (c.wrap == wxSTC_WRAP_WORD)
        {
            EXPECT_GT(editor->WrapCount(lastLine - 1), 1);
            EXPECT_LT(editor->WrapCount(lastLine - 1), 6);
        }
        else
        {
            EXPECT_EQ(editor->WrapCount(lastLine - 1), 1);
        }
        qsSaveScreenshot(frame,
                         wxString::Format(wxT("pages_editor_end_%s"), c.wrap ? "wrapped" : "unwrapped"));
    }
}

TEST(PageSourceEditor, TheLineNumberMarginHoldsTheLastLinesNumberAsLinesComeAndGo)
{
    EditorFrame shown(true);
    heTextEditorCtrl* editor = shown.editor;
    auto fits = [editor](int line) {
        return editor->GetMarginWidth(0) >
               editor->TextWidth(wxSTC_STYLE_LINENUMBER, wxString::Format(wxT("%d"), line));
    };
    const struct
    {
        const char* name;
        int lines; // of the text put in
        int added; // then typed as line breaks at its end
    } cases[] = {
        {"a short page", 5, 0},
        {"ninety-nine lines and one more", 99, 1},
        {"hundreds of lines", 400, 0},
        {"tens of thousands of lines", 20000, 0},
        {"line breaks typed past ten thousand", 9990, 20},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        wxString text;
        for (int i = 1; i < c.lines; i++)
            text += wxString::FromUTF8("<p>Zeile \xe2\x80\x9e" "f\xc3\xbc" "r\xe2\x80\x9c</p>\n");
        editor->SetValue(text);
        ASSERT_EQ(editor->GetLineCount(), c.lines);
        EXPECT_TRUE(fits(c.lines));
        const int before = editor->GetMarginWidth(0);
        if (c.added == 0)
            continue;
        for (int i = 0; i < c.added; i++)
            editor->InsertText(editor->GetLength(), wxT("\n"));
        EXPECT_TRUE(fits(c.lines + c.added));
        EXPECT_GT(editor->GetMarginWidth(0), before);
        // Undone, the margin is as narrow as before.
        while (editor->CanUndo())
            editor->Undo();
        EXPECT_EQ(editor->GetLineCount(), c.lines);
        EXPECT_EQ(editor->GetMarginWidth(0), before);
    }
    editor->DocumentEnd();
    qsLetWindowsSettle(2);
    qsSaveScreenshot(shown.frame, wxT("pages_editor_line_numbers"));
}
