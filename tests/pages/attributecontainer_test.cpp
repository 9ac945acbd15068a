// The insertion panel's text rules: which word left of the caret
// autocompletion works on, and which element a combo entry names.

#include "pages/attributecontainer.h"
#include "pages/tagdb.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

TEST(AutoCompleteWord, IsReadLeftOfTheCaretUpToABoundary)
{
    struct Case
    {
        const char* text;
        const char* word;
        long from;
        bool typingElement;
    };
    const Case cases[] = {
        {"x <b", "b", 2, true},
        {"x b", "b", 2, false},
        {"x b   ", "b", 2, false},             // blanks before the caret go with the word
        {"<p>NOTE", "NOTE", 3, false},        // ">" ends the word and stays
        {"line\n<i", "i", 5, true},
        {"one\r\ntwo", "two", 5, false},
        {"&amp", "&amp", 0, true},             // an entity without ";" is being typed
        {"&amp;", "&amp;", 0, false},
        {"a&amp", "a&amp", 0, false},
        {"x <", "", 2, true},
        {"", "", 0, false},
        {"   ", "", 0, false},
        // 21 characters at most: the "<" further left is never reached.
        {"<abcdefghijklmnopqrstuvwxy", "efghijklmnopqrstuvwxy", 5, false},
        {"<abcdefghijklmnopqrstu", "abcdefghijklmnopqrstu", 1, false},
        {"<abcdefghijklmnopqrst", "abcdefghijklmnopqrst", 0, true},
        {"\xC3\xA9 <b\xC3\xA9", "b\xC3\xA9", 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const heAutoCompleteWord found = heFindAutoCompleteWord(wxString::FromUTF8(c.text));
        EXPECT_EQ(found.word, wxString::FromUTF8(c.word));
        EXPECT_EQ(found.from, c.from);
        EXPECT_EQ(found.typingElement, c.typingElement);
    }
}

TEST(ComboEntry, NamesTheElementBetweenItsMarks)
{
    struct Case
    {
        const char* entry;
        const char* name;
    };
    const Case cases[] = {
        {"<Bold>", "Bold"},
        {"<Sample output>", "Sample output"},
        {"<a>b>", "a>b"},       // up to the last ">"
        {"&amp;", "amp"},
        {"&nbsp", "nbsp"},
        {"NOTE()", ""},         // a macro
        {"Bold", ""},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(heTagNameFromComboEntry(wxString::FromUTF8(c.entry)), wxString::FromUTF8(c.name));
    }
}

TEST(InsertMarkup, LinksWrapTheSelectionOrTheTitleAndImagesGetAnEmptyAlt)
{
    struct Case
    {
        const char* href;
        const char* selection;
        const char* title;
        const char* markup;
    };
    const Case cases[] = {
        {"doc-0006.htm", "these words", "Chapters", "<a href=\"doc-0006.htm\">these words</a>"},
        {"doc-0006.htm", "", "Chapters", "<a href=\"doc-0006.htm\">Chapters</a>"},
        // The selection is source already; a title is plain text.
        {"a.htm", "<b>bold</b> &amp; more", "x", "<a href=\"a.htm\"><b>bold</b> &amp; more</a>"},
        {"a.htm#top", "", "Fish & <Chips>", "<a href=\"a.htm#top\">Fish &amp; &lt;Chips&gt;</a>"},
        {"say \"hi\".htm", "", "t", "<a href=\"say &quot;hi&quot;.htm\">t</a>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.markup);
        EXPECT_EQ(heLinkMarkup(wxString::FromUTF8(c.href), wxString::FromUTF8(c.selection),
                               wxString::FromUTF8(c.title)),
                  wxString::FromUTF8(c.markup));
    }
    EXPECT_EQ(heImageMarkup(wxT("images/display.png")),
              wxT("<img src=\"images/display.png\" alt=\"\">"));
    EXPECT_EQ(heImageMarkup(wxT("a&b.png")), wxT("<img src=\"a&amp;b.png\" alt=\"\">"));
}

namespace
{
// A text with "|" for the caret: the text without it (UTF-8) and the
// caret's byte position.
std::pair<std::string, long> WithCaret(const char* marked)
{
    std::string text(marked);
    const size_t caret = text.find('|');
    text.erase(caret, 1);
    return {text, long(caret)};
}

std::string TagText(const std::string& text, const heStartTag& tag)
{
    return text.substr(size_t(tag.from), size_t(tag.to - tag.from));
}

// A catalog link element: href and title used, target not.
heTagDef LinkElement(const wxString& href)
{
    heTagDef link(wxT("Link"));
    link.SetRealName(wxT("a"));
    link.GetAttributes().AddAttribute(new heTagAttribute(wxT("href"), href));
    link.GetAttributes().AddAttribute(
        new heTagAttribute(wxT("target"), wxT("_top"), wxEmptyString, wxEmptyString, false));
    link.GetAttributes().AddAttribute(new heTagAttribute(wxT("title"), wxT("Go")));
    return link;
}
} // namespace

TEST(ElementAtCaret, IsTheInnermostOfItsNameAroundTheCaret)
{
    struct Case
    {
        const char* text; // "|" marks the caret and is taken out
        const char* name;
        bool hasEndTag;
        const char* startTag; // empty: none found
    };
    const Case cases[] = {
        {"<p><a href=\"x\">th|ere</a></p>", "a", true, "<a href=\"x\">"},
        {"<p><A HREF=x>there</A>|</p>", "a", true, "<A HREF=x>"},  // right after the end tag
        {"<p><A HREF=x>there</A> |</p>", "a", true, ""},           // past it
        {"<p><a h|ref=\"x\">there</a></p>", "a", true, "<a href=\"x\">"},
        {"<p>|<a href=\"x\">there</a></p>", "a", true, ""},       // before the "<"
        {"<a href=\"x\"|>", "a", true, "<a href=\"x\">"},          // just before ">"
        {"<a name=\"o\"><a name=\"i\">i|n</a></a>", "a", true, "<a name=\"i\">"},
        {"<a name=\"o\"><a name=\"i\">in</a> o|ut</a>", "a", true, "<a name=\"o\">"},
        {"<abbr title=\"t\">w|ord</abbr>", "a", true, ""},         // another element
        {"<img src=\"a.png\"> and |more", "img", false, ""},      // no content to be in
        {"<img src=\"a.png\">|", "img", false, "<img src=\"a.png\">"}, // right after it
        {"<img src=\"a>b.png\" al|t=\"\">", "img", false, "<img src=\"a>b.png\" alt=\"\">"},
        {"<br/><a title='1>2' href=y>te|xt</a>", "a", true, "<a title='1>2' href=y>"},
        {"<!-- <a href=\"c\"> -->te|xt", "a", true, ""},          // inside a comment
        {"a < b and <a href=z>c|</a>", "a", true, "<a href=z>"},
        {"<a/>te|xt", "a", true, ""},                              // closed at once
        {"<p>x<b>y</b>|z</p>", "p", true, "<p>"},                  // another just before
        {"<p title=\"Grüße\">Straße <b>fü|r</b></p>", "b", true, "<b>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const auto [text, caret] = WithCaret(c.text);
        heStartTag found;
        const bool ok = heFindStartTagAt(text, caret, wxString::FromUTF8(c.name), c.hasEndTag, found);
        EXPECT_EQ(ok, *c.startTag != 0);
        if (ok)
        {
            EXPECT_EQ(TagText(text, found), c.startTag);
            EXPECT_TRUE(found.name.IsSameAs(wxString::FromUTF8(c.name), false));
        }
    }
}

TEST(ElementAtCaret, TheCaretShowsTheElementItIsInOrJustAfter)
{
    // br and img have no end tag; every other name has one.
    const heHasEndTag ends = [](std::string_view name) { return name != "br" && name != "img"; };
    struct Case
    {
        const char* text;
        const char* startTag; // empty: none
    };
    const Case cases[] = {
        {"<p>te|xt</p>", "<p>"},
        {"<p><b>x</b>|y</p>", "<b>"},                   // just after an end tag
        {"<p>one<br>|two</p>", "<br>"},                 // just after an element without one
        {"<p>one<br> |two</p>", "<p>"},                 // further on: the enclosing one
        {"<p><img src=\"a.png\" al|t=\"\"></p>", "<img src=\"a.png\" alt=\"\">"},
        {"<p>x</p>|", "<p>"},
        {"<p>x</p> |", ""},
        {"<P>x</p|>", "<P>"},                           // in an end tag
        {"<ul><li>one</li><li>t|wo</ul>", "<li>"},
        {"<div><p>open <b>bold</div> |after", ""},      // the end tag closes what it holds
        {"<p>x <!-- <b> --> |y</p>", "<p>"},
        {"plain |text", ""},
        {"<h1 title=\"Grüße – “zitiert”\">Straße|</h1>", "<h1 title=\"Grüße – “zitiert”\">"},
        {"<p>中文|</p>", "<p>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const auto [text, caret] = WithCaret(c.text);
        heStartTag found;
        const bool ok = heFindElementAt(text, caret, ends, found);
        EXPECT_EQ(ok, *c.startTag != 0);
        if (ok)
        {
            EXPECT_EQ(TagText(text, found), c.startTag);
        }
    }
}

TEST(ElementAtCaret, TheGridShowsTheAttributesAsWritten)
{
    const heTagDef link = LinkElement(wxT("page.htm"));

    const wxString tag = wxString::FromUTF8("<A HREF='über.htm' class=x target=main download>");
    const auto written = heStartTagAttributes(tag);
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written[0].first, wxT("HREF"));
    EXPECT_EQ(written[0].second, wxString::FromUTF8("über.htm"));
    EXPECT_EQ(written[1].second, wxT("x"));
    EXPECT_EQ(written[3].first, wxT("download"));
    EXPECT_EQ(written[3].second, wxT(""));

    const heTagDef shown = heTagAsWritten(link, tag);
    const heTagAttributeList& list = shown.GetAttributes().GetList();
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_TRUE(list.Item(0)->GetData()->GetUseAttribute());
    EXPECT_EQ(list.Item(0)->GetData()->GetValue(), wxString::FromUTF8("über.htm"));
    EXPECT_TRUE(list.Item(1)->GetData()->GetUseAttribute());
    EXPECT_EQ(list.Item(1)->GetData()->GetValue(), wxT("main"));
    EXPECT_FALSE(list.Item(2)->GetData()->GetUseAttribute()) << "title is not written";
    // The catalog's own element is left as it was.
    EXPECT_EQ(link.GetAttributes().GetList().Item(0)->GetData()->GetValue(), wxT("page.htm"));

    // Written back unchanged, the tag stays exactly as it was.
    EXPECT_EQ(heUpdateStartTag(tag, shown), tag);
}

TEST(ElementAtCaret, TakesTheUsedAttributesAndKeepsTheOthersAsWritten)
{
    const heTagDef link = LinkElement(wxT("new.htm"));
    struct Case
    {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"<a href=\"old.htm\">", "<a href=\"new.htm\" title=\"Go\">"},
        {"<A  HREF='old.htm'  class=x TARGET=main>", "<A  href=\"new.htm\"  class=x TARGET=main title=\"Go\">"},
        {"<a title=Stop href = old.htm>", "<a title=\"Go\" href=\"new.htm\">"},
        {"<a>", "<a href=\"new.htm\" title=\"Go\">"},
        {"<a download href=\"x\"/>", "<a download href=\"new.htm\" title=\"Go\"/>"},
        {"<a HREF = 'new.htm' title=Go>", "<a HREF = 'new.htm' title=Go>"}, // same values stay
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.before);
        EXPECT_EQ(heUpdateStartTag(wxString::FromUTF8(c.before), link), wxString::FromUTF8(c.after));
    }
}
