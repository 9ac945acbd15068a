// Syntax specifiers, comments and strings, standard modes and #mode.

#include "gpp/gpprun.h"

#include <gtest/gtest.h>

namespace
{
// One input with the output and the errors it must give, run through gppRunPage by RunPageCases.
// Most tests here are tables of these, whose inputs change the syntax with #mode and then use it,
// so that the output shows what was recognised. Errors are compared as a whole list in order, and
// an empty list means that none may be reported; warnings are not compared.
struct Case
{
    const char* what;
    std::string input;
    std::string expected;
    std::vector<std::string> errors;
};

// In the expected texts a #mode line leaves its line feed behind, while a #define line takes its
// own along unless preservelf is on. That is why most of them begin with one "\n" for each #mode
// line.
void RunPageCases(const std::vector<Case>& cases, const std::vector<std::string>& options = {})
{
    for (const Case& c : cases)
    {
        GppResult r = gppRunPage(c.input, options);
        EXPECT_EQ(r.out, c.expected) << c.what;
        EXPECT_EQ(r.errors, c.errors) << c.what;
    }
}

// The first of the nine strings is what starts a call, so each case varies that one. With "@ " the
// text "@ \t X" is a call and "@X" is not. A class at the front only looks at the character before
// the call and leaves it in the output: with "\\o" the text "+X" gives "+x".
TEST(GppSyntax, SpecifierNotationMatchesItsClasses)
{
    // Each case sets a user syntax through #mode and calls X (body "x").
    RunPageCases({
        {"a blank is one or more blanks or tabs",
         "#mode user \"@ \" \"\" \"(\" \",\" \")\" \"(\" \")\" \"#\" \"\"\n#define X x\n@ \t X @X\n", "\nx @X\n", {}},
        {"\\w is zero or more", "#mode user \"@\\w\" \"\" \"(\" \",\" \")\" \"(\" \")\" \"#\" \"\"\n#define X x\n@X @  X\n",
         "\nx x\n", {}},
        {"\\B also crosses newlines",
         "#mode user \"@\\B\" \"\" \"(\" \",\" \")\" \"(\" \")\" \"#\" \"\"\n#define X x\n@\nX\n", "\nx\n", {}},
        {"\\# is one digit", "#mode user \"@\\#\" \"\" \"(\" \",\" \")\" \"(\" \")\" \"#\" \"\"\n#define X x\n@1X @X\n",
         "\nx @X\n", {}},
        {"\\a is one letter", "#mode user \"@\\a\" \"\" \"(\" \",\" \")\" \"(\" \")\" \"#\" \"\"\n#define X x\n@qX\n",
         "\nx\n", {}},
        {"a leading class looks at the character before",
         "#mode user \"\\n@\" \"\" \"(\" \",\" \")\" \"(\" \")\" \"#\" \"\"\n#define X x\n@X @X\n", "\nx @X\n", {}},
        {"a negated class takes one character outside it",
         "#mode user \"@\\!#\" \"\" \"(\" \",\" \")\" \"(\" \")\" \"#\" \"\"\n#define X x\n@aX @1X\n", "\nx @1X\n", {}},
        {"\\o is an operator character", "#mode user \"\\o\" \"\" \"(\" \",\" \")\" \"(\" \")\" \"#\" \"\"\n#define X x\n+X aX\n",
         "\n+x aX\n", {}},
        {"\\w cannot be negated", "#mode user \"@\\!w\" \"\" \"(\" \",\" \")\" \"(\" \")\" \"#\" \"\"\n",
         "\n", {"\\w and \\W cannot be negated"}},
        {"a letter cannot start a specifier", "#mode user \"a\" \"\" \"(\" \",\" \")\" \"(\" \")\" \"#\" \"\"\n", "\n",
         {"character not allowed to start a syntax specifier"}},
        {"unknown escapes are refused in #mode strings",
         "#mode user \"@\\q\" \"\" \"(\" \",\" \")\" \"(\" \")\" \"#\" \"\"\n", "\n",
         {"unknown escape sequence in syntax specifier"}},
        {"control characters are refused", "#mode user \"@\x01\" \"\" \"(\" \",\" \")\" \"(\" \")\" \"#\" \"\"\n", "\n",
         {"character not allowed in syntax specifier"}},
        {"an unterminated string", "#define Q \"@\n#mode quote Q\n", "\n", {"unterminated string in #mode command"}},
    });
}

// The first case shows both halves of the rule: the #define stays in the output and X is not
// defined, so the next line keeps its X. The last case ends at the end of the input in place of a
// line feed.
TEST(GppSyntax, MetaSyntaxOfThePagesNeedsALineStart)
{
    RunPageCases({
        {"#define after text is plain text", "a #define X 1\nX\n", "a #define X 1\nX\n", {}},
        {"blanks after the # are allowed", "#  define X 1\nX\n", "1\n", {}},
        {"a meta-macro on the last line without a line feed still ends", "#define X 1\nX\n#undef X", "1\n", {}},
    });
}

// A modifier has three letters, one for each place. With "cci" the first two drop the text from
// definitions and call arguments, so F([x]y) gives <y> and the body x[com]y gives xy, while the
// third leaves [z] in running text alone.
TEST(GppSyntax, CommentModifiersActPerAmbience)
{
    // In the last case the error does not stop the change: the new end "]" is in force, so {b] is
    // dropped and "ac" remains. With the old end the comment would have run on over the c.
    RunPageCases({
        {"c drops", "#mode comment \"{\" \"}\"\na{b}c\n", "\nac\n", {}},
        {"q writes the content", "#mode comment qqq \"{\" \"}\"\na{b}c\n", "\nabc\n", {}},
        {"s writes delimiters too and does not expand",
         "#define X 1\n#mode string \"{\" \"}\"\nX{X}\n", "\n1{X}\n", {}},
        {"Q expands and drops the delimiters", "#define X 1\n#mode comment QQQ \"{\" \"}\"\n{X}\n", "\n1\n", {}},
        {"S expands and keeps the delimiters", "#define X 1\n#mode string SSS \"{\" \"}\"\n{X}\n", "\n{1}\n", {}},
        {"C expands for its effects only", "#mode comment CCC \"{\" \"}\"\n{\n#define Y 2\n}Y\n", "\n2\n", {}},
        {"cci is not recognised in files but removed from arguments",
         "#mode comment cci \"[\" \"]\"\n#define F(a) <a>\nF([x]y) [z]\n#define G x[com]y\nG\n",
         "\n<y> [z]\nxy\n", {}},
        {"the quote character of a string steps over its end",
         "#mode string \"{\" \"}\" \"!\"\na{b!}c}d\n", "\na{b!}c}d\n", {}},
        {"a dropped comment hides a macro name", "#define X 1\n#mode comment \"{\" \"}\"\n{X}X\n", "\n1\n", {}},
        {"an invalid modifier counts as c", "#mode comment xyz \"{\" \"}\"\na{b}c\n", "\nac\n",
         {"Invalid comment/string modifier"}},
        {"an empty start is refused", "#mode comment \"\" \"}\"\n", "\n",
         {"Comment/string start delimiter must be non-empty"}},
        {"a second end for the same start conflicts", "#mode comment \"{\" \"}\"\n#mode comment \"{\" \"]\"\na{b]c\n",
         "\n\nac\n", {"Conflicting comment/string delimiter specifications"}},
    });
}

TEST(GppSyntax, StringWarningCharacterGivesOneWarning)
{
    // The fourth string is the warning character, here a line feed. The string in this input holds
    // two of them, yet one warning is expected, and the text itself is written unchanged.
    GppResult r = gppRunPage("#mode string \"{\" \"}\" \"\" \"\\n\"\na{b\nc\nd}e\n");
    EXPECT_EQ(r.out, "\na{b\nc\nd}e\n");
    EXPECT_EQ(r.warnings, std::vector<std::string>{"possible comment/string termination problem"});
    // This string also holds a line feed, so the missing warning comes from the lower warning
    // level and not from the input.
    GppResult quiet = gppRunPage("#mode string \"{\" \"}\" \"\" \"\\n\"\na{b\nc}\n", {"-warninglevel", "1"});
    EXPECT_TRUE(quiet.warnings.empty());
}

// Each sub-command is checked through its effect on the lines after it. After push, quote "@" and
// pop, for example, "\\@" gives "@", because the backslash is the quote character again. The error
// cases check that a refused command still leaves only its line feed.
TEST(GppSyntax, ModeSubCommands)
{
    // The case with more than ten strings passes eleven and expects two errors in this order:
    // first the one about the number of strings, then the sub-command's own.
    RunPageCases({
        {"quote with no string removes the quote character", "#mode quote\n\\x\n", "\n\\x\n", {}},
        {"quote sets another character", "#mode quote \"@\"\n@\\x\n", "\n\\x\n", {}},
        {"save and restore", "#mode save\n#mode quote \"@\"\n@x\\y\n#mode restore\n@x\\y\n", "\n\nx\\y\n\n@xy\n", {}},
        {"push and pop are the same", "#mode push\n#mode quote \"@\"\n#mode pop\n\\@\n", "\n\n\n@\n", {}},
        {"restore without save changes nothing", "#mode restore\n\\x\n", "\nx\n", {"#mode restore without #mode save"}},
        {"standard html", "#mode standard html\n<#define X|1><#X>\n", "\n1\n", {}},
        {"an unknown standard mode", "#mode standard nosuch\n", "\n", {"unknown standard mode"}},
        {"user requires nine strings", "#mode user \"@\"\n", "\n", {"#mode user requires 9 arguments"}},
        {"meta from seven strings", "#mode meta \"\\n@\" \"\\n\" \" \" \" \" \"\\n\" \"\" \"\"\n@define X 1\n#define\nX\n",
         "\n#define\n1\n", {}},
        {"meta requires seven strings", "#mode meta \"@\"\n", "\n", {"#mode meta requires 7 arguments"}},
        {"preservelf on keeps the line feed", "#mode preservelf ON\n#define X 1\nX\n", "\n\n1\n", {}},
        {"preservelf with a wrong word", "#mode preservelf maybe\n", "\n", {"#mode preservelf requires on/off argument"}},
        {"nocomment with a start removes that one", "#mode comment \"{\" \"}\"\n#mode nocomment \"{\"\na{b}\n",
         "\n\na{b}\n", {}},
        {"nostring without a string removes all", "#mode string \"{\" \"}\"\n#mode nostring\n#define X 1\n{X}\n",
         "\n\n{1}\n", {}},
        {"charset op without a range", "#mode charset op \"+-*\"\n#mode user \"\\o\" \"\" \"(\" \",\" \")\" \"(\" \")\" \"#\" \"\"\n#define X x\n+X -X *X /X\n",
         "\n\n+x -x *x /X\n", {}},
        {"charset with an unknown name", "#mode charset foo \"a\"\n", "\n", {"unknown charset subset name in #mode charset"}},
        {"charset id with a range", "#mode charset id \"a-c\"\n#mode user \"@\\i\" \"\" \"(\" \",\" \")\" \"(\" \")\" \"#\" \"\"\n#define X x\n@bX @dX\n",
         "\n\nx @dX\n", {}},
        {"an unknown sub-command", "#mode frobnicate\n", "\n", {"unrecognized #mode command"}},
        {"a sub-command that is not one word", "#mode a+b\n", "\n", {"invalid #mode syntax"}},
        {"trailing data", "#mode quote \"@\" x\n", "\n", {"syntax error in #mode command (missing \" or trailing data)"}},
        {"more than ten strings", "#mode nocomment \"@\" \"@\" \"@\" \"@\" \"@\" \"@\" \"@\" \"@\" \"@\" \"@\" \"@\"\n", "\n",
         {"too many arguments in #mode command", "syntax error in #mode nocomment/nostring"}},
        {"the second argument is expanded first", "#define Q \"@\"\n#mode quote Q\n@\\\n", "\n\\\n", {}},
    });
}

TEST(GppSyntax, ModeChangesEndWithTheIncludedFileOrMacroBody)
{
    // The include makes "@" the quote character, but only until the file ends: the backslash in
    // the next line is taken as a quote character again and disappears.
    GppResult r = gppRunPage("#include \"inc.h\"\n\\x\n", {}, {{"inc.h", "#mode quote \"@\"\n"}});
    EXPECT_EQ(r.out, "\nx\n");
    // A restore in a file that saved nothing cannot drop the file's own record.
    GppResult r2 = gppRunPage("#mode save\n#mode quote \"@\"\n#include \"inc.h\"\n@\\x\n#mode restore\n\\x\n", {},
                              {{"inc.h", "#mode restore\n"}});
    EXPECT_EQ(r2.errors, std::vector<std::string>{"#mode restore without #mode save"});
    // The failed restore in inc.h leaves "@" in force, so "@\\x" gives "\\x". The outer file's
    // restore then finds its own record and brings the backslash back, so the last line gives "x".
    EXPECT_EQ(r2.out, "\n\n\n\\x\n\nx\n");
}

// Uses gppRun and not gppRunPage, so that the page syntax is not mixed into the standard mode
// being checked.
TEST(GppSyntax, StandardModesByOption)
{
    struct M
    {
        // Must not be empty, since the first option names the mode in a failure message.
        std::vector<std::string> opts;
        std::string input, expected;
    };
    // The quote character differs by mode: in the HTML row the backslash keeps <#F> from being
    // called, in the TeX row "@" does this for \\F. In the Prolog row a'F' is a string and stays,
    // but the quote after the digit in 1'F opens none, so F becomes x. The // comment in the C row
    // goes without its line feed.
    const M modes[] = {
        {{"-C"}, "#define F(a) (a)\n/* x */F(1) // y\n'F' \"F\"\n", "\n(1) \n'F' \"F\"\n"},
        {{"-H"}, "<#define F|[#1]><#F a> \\<#F>\n", "[a] <#F>\n"},
        {{"-T"}, "\\define{F}{[#1]}\\F{a} @\\F\n", "[a] \\F\n"},
        {{"-P"}, "#define F x\nF a'F' 1'F\n", "\nx a'F' 1'x\n"},
    };
    for (const M& m : modes)
        EXPECT_EQ(gppRun(m.input, m.opts).out, m.expected) << m.opts[0];
}
}   // namespace
