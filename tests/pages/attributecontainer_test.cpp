// The insertion panel's text rules: which word left of the caret
// autocompletion works on, and which element a combo entry names.

#include "pages/attributecontainer.h"

#include <gtest/gtest.h>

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
