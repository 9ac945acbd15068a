/*
 * Checks the style sheet parser, the styles it builds, the selector parser and the property value
 * parser against literal CSS snippets. Most tests run a table of cases, feeding each text to a
 * fresh object and comparing the result with an expected string. A parsed sheet is a tree whose
 * children are its rules, and Describe flattens that tree so that one comparison covers selectors,
 * attributes and their order. Selectors and property values have their own classes, which are
 * tested without a sheet. The last test calls the sheet's scanner before any text has been given
 * to it.
 */
#include "utils/htmlstyle.h"

#include "utils/strings_testutil.h"

#include <gtest/gtest.h>

#include <wx/richtext/richtextbuffer.h>

#include <memory>
#include <string>

namespace
{

// "selector{name=value;...}" for every rule, in order.
std::string Describe(const wxSimpleHtmlTag& sheet)
{
    // Both loops follow sibling links, so the text shows rules and attributes in stored order,
    // with duplicates kept. A rule without attributes still appears, as "a{}", which sets it apart
    // from a sheet with no rules, which gives "".
    std::string text;
    for (wxSimpleHtmlTag* rule = sheet.GetChildren(); rule; rule = rule->GetNext())
    {
        text += std::string(rule->GetName().utf8_str()) + "{";
        for (wxSimpleHtmlAttribute* a = rule->GetFirstAttribute(); a; a = a->GetNextAttribute())
            text += std::string(a->GetName().utf8_str()) + "=" + std::string(a->GetValue().utf8_str()) + ";";
        text += "}";
    }
    return text;
}

} // namespace

TEST(CssStyleSheet, ParsesStyleSheetText)
{
    struct Case
    {
        const char* text;
        const char* rules;
    };
    // A comma list becomes one rule per name with the last name first, so "h1, h2" yields h2
    // before h1. The @import that ends in ";" is dropped and the b rule after it survives, while
    // the @IMPORT line without ";" leaves no rule at all, not even b. An empty value is kept
    // ("x=;") but an entry with an empty name is not. A block cut off by the end of the text still
    // gives its rule.
    const Case cases[] = {
        { "h1, h2 { color: red }", "h2{color=red;}h1{color=red;}" },
        // a second block for a simple selector merges into the first rule
        { "p { color: red; margin: 0 }\np { color: blue; font: x }",
          "p{color=red;margin=0;color=blue;font=x;}" },
        { "@font-face { font-family: a }\n@font-face { font-family: b }",
          "@font-face{font-family=a;}@font-face{font-family=b;}" },
        { "@import url(x.css);\nb { font-weight: bold; }", "b{font-weight=bold;}" },
        { "@IMPORT url(x.css)\nb { x: y }", "" },
        { "/* c */ a { /* e */ color : red ; /* f */ }", "a{color=red;}" },
        // comments inside a selector are part of its text
        { "a /* d */ { x: 1 }", "a /* d */{x=1;}" },
        { "div p { x: 1 } div p { y: 2 }", "div p{x=1;}div p{y=2;}" },
        { "a { : novalue; x: ; y: 1 }", "a{x=;y=1;}" },
        { ".note { x: 1 }", ".note{x=1;}" },
        { "", "" },
        { "   ", "" },
        { "a { x: 1", "a{x=1;}" },
        { "/* unterminated", "" },
        { "a {}", "a{}" },
    };
    for (const Case& c : cases)
    {
        wxSimpleHtmlStyleSheet sheet;
        // Parsing reports success for every text in the table, even an unterminated comment, so
        // the return value does not tell a caller that the input was malformed.
        EXPECT_TRUE(sheet.ParseStyleDefinitions(wxString::FromUTF8(c.text)));
        EXPECT_EQ(Describe(sheet), c.rules) << c.text;
        EXPECT_EQ(sheet.GetType(), wxSIMPLEHTML_STYLESHEET);
    }
}

TEST(CssStyleSheet, MergedRulesKeepTheirFirstValueFirst)
{
    wxSimpleHtmlStyleSheet sheet;
    sheet.ParseStyleDefinitions(wxT("p { color: red } p { color: blue }"));
    wxSimpleHtmlStyle* p = sheet.FindClass(wxT("p"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetAttributeValue(wxT("color")), wxT("red"));
    // Merging appends instead of overwriting: the single p rule holds color twice, and a lookup by
    // name stops at the first entry, red. This differs from the CSS cascade, where the later
    // declaration would win.
    EXPECT_EQ(p->GetAttributeCount(), 2);
    EXPECT_EQ(sheet.GetChildCount(), 1);
}

TEST(CssStyleSheet, ParsesInlineStyles)
{
    struct Case
    {
        const char* text;
        const char* rules;
    };
    // The colon is optional, since "color red" reads the same as "color: red". Blanks around names
    // and values are trimmed, blanks inside a value stay, and so do quotes.
    const Case cases[] = {
        { "color: red; margin : 0 1px", "r{color=red;margin=0 1px;}" },
        { "  font-family: 'A B'  ", "r{font-family='A B';}" },
        { "color red", "r{color=red;}" },
        { "", "r{}" },
        // a name runs up to ":" or white space, so a stray ";" joins it
        { "a:1;;b:2", "r{a=1;;b=2;}" },
    };
    for (const Case& c : cases)
    {
        wxSimpleHtmlStyleSheet sheet;
        // The rule starts with "old: 1", and no expected text contains it. This proves that
        // ParseInlineStyle replaces the earlier attributes instead of adding to them, and that an
        // empty text clears them.
        wxSimpleHtmlStyle* rule = new wxSimpleHtmlStyle(wxT("r"), wxT("old: 1"));
        // Describe walks the children of the sheet, so the rule has to be added before its
        // attributes can show up in the comparison.
        sheet.AddStyle(rule, false);
        EXPECT_TRUE(sheet.ParseInlineStyle(rule, wxString::FromUTF8(c.text)));
        EXPECT_EQ(Describe(sheet), c.rules) << c.text;
    }
}

TEST(CssStyleSheet, FindsClassesWithAndWithoutParents)
{
    wxSimpleHtmlStyleSheet sheet;
    sheet.ParseStyleDefinitions(wxT("p.note { a: 1 } .tip { b: 2 } warn { c: 3 } div p { d: 4 }"));

    // Without a parents array, a name finds a rule written as ".tip" or as plain "warn", but
    // "note" does not find "p.note"; that one needs its full text.
    EXPECT_EQ(sheet.FindClass(wxT("tip")), sheet.GetChild(1));
    EXPECT_EQ(sheet.FindClass(wxT("warn")), sheet.GetChild(2));
    EXPECT_EQ(sheet.FindClass(wxT("note")), nullptr);
    EXPECT_EQ(sheet.FindClass(wxT("p.note")), sheet.GetChild(0));

    wxArrayString parents;
    // The seeded entry shows whether the array is written to. Finding "tip", which has no parent,
    // leaves it alone, while finding "note" through "p.note" replaces the content: the result is
    // "p", not "untouched|p".
    parents.Add(wxT("untouched"));
    EXPECT_EQ(sheet.FindClass(wxT("tip"), parents), sheet.GetChild(1));
    EXPECT_EQ(qsJoin(parents), "untouched");
    EXPECT_EQ(sheet.FindClass(wxT("note"), parents), sheet.GetChild(0));
    EXPECT_EQ(qsJoin(parents), "p");
    // A parent is not a match by itself: neither "p.note" nor "div p" answers a search for "p".
    EXPECT_EQ(sheet.FindClass(wxT("p"), parents), nullptr);
}

TEST(CssStyleSheet, CombinesClassesAndMakesTheStandardSheet)
{
    wxSimpleHtmlStyleSheet sheet;
    sheet.ParseStyleDefinitions(wxT("span.big { size: 20 } p.big { size: 30 } .red { color: red }"));
    // The names are separated by blanks, and a double blank does no harm. A name without a rule,
    // here "missing", is skipped and does not make the call fail.
    wxSimpleHtmlStyle* combined = sheet.CreateCombinedClass(wxT("big  red missing"), wxT("both"));
    ASSERT_NE(combined, nullptr);
    EXPECT_EQ(combined->GetParent(), &sheet);
    // The combined rule is appended as the last child. The substr check below relies on that,
    // because it compares everything from "both" to the end of the description.
    EXPECT_EQ(sheet.GetChild(sheet.GetChildCount() - 1), combined);
    // the first prefix that finds a rule wins: span. before p.
    EXPECT_EQ(Describe(sheet).substr(Describe(sheet).find("both")), "both{size=20;color=red;}");

    // The caller owns the sheet that CreateStandardSheet returns, hence the unique_ptr.
    std::unique_ptr<wxSimpleHtmlStyleSheet> standard(wxSimpleHtmlStyleSheet::CreateStandardSheet());
    EXPECT_EQ(standard->GetName(), wxT("StyleSheet"));
    EXPECT_EQ(standard->GetChildCount(), 13);
    EXPECT_EQ(standard->FindClass(wxT("body"))->GetAttributeValue(wxT("font-family")),
              wxT("'Times New Roman'"));
    EXPECT_EQ(standard->FindClass(wxT("caption"))->GetAttributeCount(), 3);
    EXPECT_EQ(standard->FindClass(wxT("blockquote"))->GetAttributeValue(wxT("margin-left")),
              wxT("1cm"));
}

TEST(CssStyle, CopiesRichTextAttributesAndExtraFacts)
{
    // The third argument sets the flag. It is false here because a copy comes out with true, so a
    // flag that was carried over would be noticed.
    wxSimpleHtmlStyle style(wxT("h1"), wxT("color: red"), false);
    EXPECT_EQ(style.GetType(), wxSIMPLEHTML_STYLE);
    EXPECT_FALSE(style.GetFlag());
    EXPECT_FALSE(style.HasRichTextAttr());
    // Reading the rich text attributes is allowed when none were set; the result then simply has
    // no text colour.
    EXPECT_FALSE(style.GetRichTextAttr().HasTextColour());

    wxRichTextAttr attr;
    attr.SetTextColour(*wxRED);
    style.SetRichTextAttr(attr);
    wxSimpleHtmlExtraCSSInfo info;
    EXPECT_EQ(info.GetValue(), 0);
    info.SetValue(7);
    style.SetExtraCSSInfo(info);

    wxSimpleHtmlStyle copy(style);
    EXPECT_TRUE(copy.GetFlag());  // the flag is not copied
    EXPECT_EQ(copy.GetName(), wxT("h1"));
    EXPECT_EQ(copy.GetAttributeValue(wxT("color")), wxT("red"));
    EXPECT_EQ(copy.GetRichTextAttr().GetTextColour(), *wxRED);
    EXPECT_EQ(copy.GetExtraCSSInfo().GetValue(), 7);

    wxSimpleHtmlStyle plain;
    // Copy takes its argument as the source, so the empty style overwrites the filled one.
    // Attributes, rich text data and the extra value all go back to their defaults; nothing is
    // merged.
    copy.Copy(plain);
    EXPECT_FALSE(copy.HasRichTextAttr());
    EXPECT_EQ(copy.GetExtraCSSInfo().GetValue(), 0);
    EXPECT_EQ(copy.GetAttributeCount(), 0);
}

TEST(CssSelector, TakesSelectorsApart)
{
    struct Case
    {
        const char* text;
        int index;
        bool parsed;
        const char* className;
        const char* pseudo;
        const char* attrName;
        const char* attrValue;
        const char* ns;
        bool isClass;
        bool simple;
    };
    // The index picks one piece of a comma list, with the blanks around it removed: index 1 of
    // "h1, .x , h3" is "x". Texts with a descendant blank or ">" are refused and leave every field
    // empty. IsClass holds for a bare ".note" but not for "a.b", which names an element too. A
    // pseudo class, an attribute or a namespace makes a selector not simple.
    const Case cases[] = {
        { "a.b:hover", 0, true, "a.b", "hover", "", "", "", false, false },
        { "input[type=text]", 0, true, "input", "", "type", "text", "", false, false },
        { "input[disabled]", 0, true, "input", "", "disabled", "", "", false, false },
        { "div p", 0, false, "", "", "", "", "", false, false },
        { "a>b", 0, false, "", "", "", "", "", false, false },
        { ".note", 0, true, "note", "", "", "", "", true, true },
        { "svg|rect", 0, true, "rect", "", "", "", "svg", false, false },
        { "h1, .x , h3", 1, true, "x", "", "", "", "", true, true },
        { "h1, .x , h3", 2, true, "h3", "", "", "", "", false, true },
        { "p", 0, true, "p", "", "", "", "", false, true },
    };
    for (const Case& c : cases)
    {
        wxSimpleHtmlSelector selector(c.text);
        EXPECT_EQ(selector.Parse(c.index), c.parsed) << c.text;
        EXPECT_EQ(selector.GetClassName(), c.className) << c.text;
        EXPECT_EQ(selector.GetPseudoClass(), c.pseudo) << c.text;
        EXPECT_EQ(selector.GetAttributeName(), c.attrName) << c.text;
        EXPECT_EQ(selector.GetAttributeValue(), c.attrValue) << c.text;
        EXPECT_EQ(selector.GetNamespace(), c.ns) << c.text;
        EXPECT_EQ(selector.IsClass(), c.isClass) << c.text;
        EXPECT_EQ(selector.IsSimpleDefinition(), c.simple) << c.text;
    }

    wxSimpleHtmlSelector list(wxT("a, b,c"));
    EXPECT_EQ(list.GetSelectorCount(), 3);
    EXPECT_TRUE(list.IsMultiple());
    // Nothing had been selected before this call, so the text that stays is the empty one. An
    // index out of range is ignored and not clamped to the last piece.
    list.SetCurrentSelectorIndex(5);  // past the end: the current text stays
    EXPECT_EQ(list.GetCurrentSelector(), wxEmptyString);
    EXPECT_FALSE(wxSimpleHtmlSelector(wxT("a")).IsMultiple());

    wxSimpleHtmlSelector classes(wxT("p.note.tip"));
    classes.Parse(0);
    EXPECT_TRUE(classes.HasParentClasses());
    EXPECT_EQ(qsJoin(classes.GetAllClasses()), "p|note|tip");
    EXPECT_EQ(classes.GetLeafClass(), wxT("tip"));
    wxSimpleHtmlSelector leading(wxT(".solo"));
    leading.Parse(0);
    // The empty first element stands for the missing element name before the dot, so ".solo" gives
    // two entries and the class is the second.
    EXPECT_EQ(qsJoin(leading.GetAllClasses()), "|solo");
    EXPECT_EQ(leading.GetLeafClass(), wxT("solo"));
    wxSimpleHtmlSelector trailing(wxT("p."));
    trailing.Parse(0);
    // With nothing after the last dot there is no leaf to cut off, and the whole text comes back,
    // dot included.
    EXPECT_EQ(trailing.GetLeafClass(), wxT("p."));
}

TEST(CssPropertyParser, SplitsValuesIntoAlternatives)
{
    struct Case
    {
        const char* text;
        bool split;
        size_t alternatives;
        const char* composed;
        const char* composedSingle;
    };
    // Commas separate alternatives and blanks separate the values within one, so "1px solid   red"
    // is a single alternative. Composing writes one blank between values and none around commas.
    // The empty text has no alternative, but a text of blanks has one, although both compose to
    // "".
    const Case cases[] = {
        { "'Times New Roman', serif", false, 2, "\"Times New Roman\",serif", "'Times New Roman',serif" },
        { "\"A\" b,c   ,d", false, 3, "\"A\" b,c,d", "'A' b,c,d" },
        { "1px solid   red", false, 1, "1px solid red", "1px solid red" },
        { "a,,b", true, 3, "a,,b", "a,,b" },
        { "a'b c'd e", false, 1, "a'b c'd e", "a'b c'd e" },
        { "", false, 0, "", "" },
        { "  ", false, 1, "", "" },
    };
    for (const Case& c : cases)
    {
        wxCSSPropertyParser parser;
        EXPECT_TRUE(parser.Parse(wxString::FromUTF8(c.text), c.split));
        EXPECT_EQ(parser.GetAlternatives().size(), c.alternatives) << c.text;
        EXPECT_EQ(parser.Compose(false), c.composed) << c.text;
        EXPECT_EQ(parser.Compose(true), c.composedSingle) << c.text;
    }

    wxCSSPropertyParser fonts;
    fonts.Parse(wxT("'Times New Roman',serif"));
    // The reference points into the list held by fonts, so fonts must not be parsed again while it
    // is in use.
    const wxCSSProperty& first = fonts.GetAlternatives()[0];
    ASSERT_EQ(first.GetCount(), 1u);
    // The quotes are not part of the value; the kind remembers them, which lets Compose put back
    // either style of quote.
    EXPECT_EQ(first.GetValue(0), wxT("Times New Roman"));
    EXPECT_EQ(first.GetKind(0), wxCSSProperty::Quoted);
    EXPECT_EQ(fonts.GetAlternatives()[1].GetKind(0), wxCSSProperty::Plain);

    wxArrayString values;
    values.Add(wxT("kept"));
    // The result, 2, equals the size of the array after the call, "kept" included, although only
    // one value was added. Values of the second alternative, serif, are left out.
    EXPECT_EQ(fonts.GetFirstAlternativePropertyValues(wxEmptyString, values), 2u);
    EXPECT_EQ(qsJoin(values), "kept|Times New Roman");
    wxCSSPropertyParser empty;
    wxArrayString none;
    EXPECT_EQ(empty.GetFirstAlternativePropertyValues(wxEmptyString, none), 0u);
    EXPECT_TRUE(none.empty());

    // trailing spaces keep the values before them, and later alternatives
    // are still read
    wxCSSPropertyParser trailing;
    trailing.Parse(wxT("a b   , c"), true);
    ASSERT_EQ(trailing.GetAlternatives().size(), 2u);
    EXPECT_EQ(trailing.GetAlternatives()[0].GetCount(), 2u);
    EXPECT_EQ(trailing.GetAlternatives()[1].GetValue(0), wxT("c"));

    // One parser is reused, so each Parse must discard the previous result. Equality ignores
    // spacing and the style of quote.
    wxCSSPropertyParser same;
    same.Parse(wxT("'Times New Roman' , serif"));
    EXPECT_TRUE(same == fonts);
    same.Parse(wxT("\"Times New Roman\", serif"));
    EXPECT_TRUE(same == fonts);
    same.Parse(wxT("Times, serif"));
    EXPECT_FALSE(same == fonts);
}

TEST(CssPropertyParser, ReadsStringsAndUrls)
{
    int pos = 0;
    wxString out;
    EXPECT_TRUE(wxCSSPropertyParser::EatString(out, wxT(';'), wxT("a'b;c';rest"), pos));
    EXPECT_EQ(out, wxT("a'b;c'"));
    // The ";" at index 3 is inside quotes and does not end the string; the one at index 6 does,
    // and the position moves just past it to 7.
    EXPECT_EQ(pos, 7);
    out.clear();
    // The assignment resets the position and passes the same variable by reference. The result is
    // false because no ";" was found, yet the text read so far is still delivered.
    EXPECT_FALSE(wxCSSPropertyParser::EatString(out, wxT(';'), wxT("abc"), pos = 0));
    EXPECT_EQ(out, wxT("abc"));

    pos = 0;
    // False means the text ended before anything but white space turned up; the position has moved
    // to the end all the same.
    EXPECT_FALSE(wxCSSPropertyParser::EatWhitespace(wxT(" \t\n"), pos));
    EXPECT_EQ(pos, 3);
    pos = 0;
    EXPECT_TRUE(wxCSSPropertyParser::EatWhitespace(wxT("  x"), pos));
    EXPECT_EQ(pos, 2);

    struct Case
    {
        const char* text;
        const char* url;
    };
    const Case cases[] = {
        { "url('a b.png')", "a b.png" }, { "  pic.gif  ", "pic.gif" }, { "url(\"x.png\")", "x.png" },
        { "url(y.png)", "y.png" },       { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(wxCSSPropertyParser::GetURL(c.text), c.url) << c.text;
}

TEST(CssStyleSheet, ScannerReadsItsOwnText)
{
    wxSimpleHtmlStyleSheet sheet;
    // before any text the position is before the start
    EXPECT_EQ(sheet.GetChar(), -1);
    EXPECT_TRUE(sheet.Eof());
    wxString out;
    EXPECT_TRUE(sheet.ReadLiteral(out, wxT(";"), true));
    EXPECT_TRUE(out.empty());

    // The rule is a local object that was never added to the sheet; ParseInlineStyle only needs
    // the pointer.
    wxSimpleHtmlStyle rule;
    sheet.ParseInlineStyle(&rule, wxEmptyString);  // sets an empty text
    int pos = 0;
    // On an empty text this returns true, unlike the wxCSSPropertyParser function of the same
    // name, which returns false when it runs out of text.
    EXPECT_TRUE(sheet.EatWhitespace(pos));
    EXPECT_EQ(pos, 0);
}
