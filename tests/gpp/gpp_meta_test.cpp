// Meta-macros and user macro calls.

#include "gpp/gpprun.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

namespace
{
// One page run with default options: the whole output and the complete list of errors it must
// give.
struct Case
{
    const char* what;
    std::string input;
    std::string expected;
    // In the order they are reported; an empty list means the run must report no error.
    std::vector<std::string> errors;
};

// Both comparisons are exact, so a stray line feed or an additional error fails the case. Warnings
// aren't compared here; tests that care about them look in r.warnings themselves.
void RunPageCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
    {
        GppResult r = gppRunPage(c.input);
        EXPECT_EQ(r.out, c.expected) << c.what;
        EXPECT_EQ(r.errors, c.errors) << c.what;
    }
}

TEST(GppMeta, DefinitionsAndCalls)
{
    // A definition line takes its line feed with it, so only the calls leave output. A reference
    // without an argument gives nothing: with the body #2-#1, G(x,y) is y-x and G(x) is -x. When
    // the closing parenthesis is missing, the name alone is replaced and the rest stays as text,
    // hence [](1 for F(1. #defeval fixes X+1 as 5+1 while X is defined, whereas #define looks X up
    // at the call, after it is gone.
    RunPageCases({
        {"a name alone defines an empty body", "#define E\n[E]\n", "[]\n", {}},
        {"named parameters", "#define F(a,b) [a|b]\nF(1,2)\n", "[1|2]\n", {}},
        {"numbered references", "#define G #2-#1\nG(x,y) G(x)\n", "y-x -x\n", {}},
        {"a blank before the parenthesis puts it in the body", "#define H (x) body\nH\n", "(x) body\n", {}},
        {"a body without references passes the list on", "#define K body\nK(z)\n", "body(z)\n", {}},
        {"an empty parameter list takes any call", "#define F() x\nF() F(a) F\n", "x x x\n", {}},
        {"arguments nest in parentheses", "#define F(x) [x]\nF((a,b),c)\n", "[(a,b)]\n", {}},
        {"arguments are expanded before the body", "#define A 1\n#define F(x) <x>\nF(A)\n", "<1>\n", {}},
        {"bodies are rescanned", "#define A 1\n#define B A+A\nB\n", "1+1\n", {}},
        {"a quoted macro name is written itself", "#define NAME n\n\\NAME\n", "NAME\n", {}},
        {"a quoted reference is written literally", "#define F(a) \\#1 #1\nF(x)\n", "#1 x\n", {}},
        {"a name inside a longer word is no call", "#define c X\nabc a\\bc\n", "abc abc\n", {}},
        {"undefined names stay", "foo(1,2)\n", "foo(1,2)\n", {}},
        {"an unfinished call counts as a call without arguments", "#define F(a) [a]\nF(1\n", "[](1\n", {}},
        {"undef removes a macro", "#define X 1\n#undef X\nX\n", "X\n", {}},
        {"defeval expands at definition", "#define X 5\n#defeval Y X+1\n#undef X\nY\n", "5+1\n", {}},
        {"define keeps the body unexpanded", "#define X 5\n#define Y X+1\n#undef X\nY\n", "X+1\n", {}},
        {"redefinition replaces", "#define X 1\n#define X 2\nX\n", "2\n", {}},
        {"a non-identifier name is reported and used", "#define a-b 1\na-b\n", "a-b\n",
         {"#define requires an identifier (A-Z,a-z,0-9,_ only)"}},
        {"parameter names must be identifiers", "#define F(a,1+) x\n", "",
         {"#define with named args needs identifiers as arg names"}},
        {"a parameter list followed by text", "#define F(a)x\nF(1)\n", "x\n\n",
         {"#define/#defeval requires an identifier or a single macro call"}},
        {"missing argument", "#define\n#undef\n", "",
         {"Missing argument in meta-macro", "Missing argument in meta-macro"}},
        {"a meta-macro name alone in text is plain", "#defined X\n", "#defined X\n", {}},
    });
}

TEST(GppMeta, Conditionals)
{
    // The blank at the end of B's body doesn't count for #ifeq. With X undefined, the two #else
    // lines show b and then hide c, since each one flips the state. In the case with F in skipped
    // text, the arguments are still read up to the parenthesis, and the #endif among them closes
    // the level, so output resumes right after the call with its line feed.
    RunPageCases({
        {"ifdef and else", "#define X\n#ifdef X\na\n#else\nb\n#endif\n", "a\n", {}},
        {"ifndef", "#ifndef X\na\n#endif\n", "a\n", {}},
        {"else twice switches twice", "#ifdef X\na\n#else\nb\n#else\nc\n#endif\n", "b\n", {}},
        {"nested skipping stays skipped", "#ifdef X\n#ifndef X\na\n#else\nb\n#endif\n#endif\nc\n", "c\n", {}},
        {"ifeq compares processed texts", "#define A 1\n#define B 1 \n#ifeq A B\nyes\n#else\nno\n#endif\n", "yes\n", {}},
        {"ifneq", "#ifneq a b\nyes\n#endif\n", "yes\n", {}},
        {"ifeq needs two arguments", "#ifeq a\nx\n#endif\n", "x\n", {"#ifeq requires two arguments"}},
        {"if counts any text but 0 as true", "#if yes\na\n#endif\n#if 0\nb\n#endif\n#if 1-1\nc\n#endif\n", "a\n", {}},
        {"endif at level 0 is reported and ignored", "#endif\na\n", "a\n", {"#endif without #if"}},
        {"else at level 0 is reported and ignored", "#else\na\n", "a\n", {"#else without #if"}},
        {"calls are still read in skipped text", "#define F(a) a\n#if 0\nF(a,\n#endif\n)\nafter\n", "\nafter\n", {}},
        {"a conditional without argument still opens a level", "#ifdef\n#endif\na\n", "a\n",
         {"Missing argument in meta-macro"}},
    });
    // Surplus text after a conditional or #undef is dropped with a warning rather than an error,
    // and level 0 silences it.
    GppResult r = gppRunPage("#ifdef X Y\n#endif\n#else z\n#endif q\n#undef X Y\n");
    EXPECT_TRUE(gppHas(r.warnings, "Extra argument to #ifdef ignored"));
    EXPECT_TRUE(gppHas(r.warnings, "Extra argument to #undef ignored"));
    GppResult quiet = gppRunPage("#ifdef X Y\n#endif\n", {"-warninglevel", "0"});
    EXPECT_TRUE(quiet.warnings.empty());
}

// Levels beyond the limit are reported but still counted, so that their #endif lines find a
// partner. Otherwise the surplus #endif lines would close outer levels too early.
TEST(GppMeta, FiftiethNestedConditionalIsReportedAndMatchingStaysBalanced)
{
    std::string in;
    // None of these names is defined, so each condition holds and the text inside is written.
    for (int i = 0; i < 52; ++i)
        in += "#ifndef X" + std::to_string(i) + "\n";
    in += "deep\n";
    // As many #endif lines as levels opened. The hidden part after them shows that skipping works
    // again once the nesting is back at zero.
    for (int i = 0; i < 52; ++i)
        in += "#endif\n";
    in += "#ifdef NOTHING\nhidden\n#endif\nafter\n";
    GppResult r = gppRunPage(in);
    EXPECT_EQ(r.out, "deep\nafter\n");
    // The 50th, 51st and 52nd levels are refused, which leaves 49 accepted.
    EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), "Too many nested #ifdefs"), 3);
    EXPECT_FALSE(gppHas(r.errors, "#endif without #if"));
    // A hundred levels opened by #if and #ifeq in turn and never closed, so both kinds run past
    // the limit and each is reported under its own name.
    GppResult ifs = gppRunPage(std::string(60 * 6, ' ').replace(0, 0, "") + [] {
        std::string s;
        for (int i = 0; i < 50; ++i)
            s += "#if 1\n#ifeq a a\n";
        return s;
    }());
    EXPECT_TRUE(gppHas(ifs.errors, "Too many nested #ifs"));
    EXPECT_TRUE(gppHas(ifs.errors, "Too many nested #ifeqs"));
}

TEST(GppMeta, IncludeSearchAndMissingFiles)
{
    RunPageCases({
        {"a missing include writes nothing and goes on", "a\n#include \"nowhere.h\"\nb\n", "a\nb\n",
         {"Requested include file not found"}},
        {"an empty name", "#include \"\"\n", "", {"Missing file name in #include"}},
        {"exec never runs", "#exec echo hi\n", "", {"running commands from pages is not supported"}},
        {"eval writes its result", "#eval 1+2\n", "3", {}},
        {"eval in a skipped level writes nothing", "#if 0\n#eval 1+2\n#endif\n", "", {}},
    });
    // Running nothing, with or without -x, the output lacks what the
    // command would have written: the run fails.
    for (const std::vector<std::string>& options : {std::vector<std::string>{"-x"}, std::vector<std::string>{}})
    {
        GppResult x = gppRunPage("a\n#exec touch /tmp/qs-gpp-exec-ran\nb\n", options);
        // Stops the test here if there is no message, since located[0] is read next.
        ASSERT_EQ(x.located.size(), 1u);
        // Told on the line it stands on.
        EXPECT_NE(x.located[0].find("in.txt:2: running commands from pages is not supported"), std::string::npos)
            << x.located[0];
        EXPECT_TRUE(gppHas(x.errors, "running commands from pages is not supported"));
        EXPECT_EQ(x.code, 1);
        // The command would have created this file, so its absence shows that nothing ran, even
        // with -x.
        EXPECT_FALSE(wxFileExists("/tmp/qs-gpp-exec-ran"));
    }
    // In a skipped part #exec is not reported and doesn't fail the run.
    EXPECT_EQ(gppRunPage("#if 0\n#exec echo hi\n#endif\nc\n").code, 0);

    qsTempDir lib;
    qsWriteBytes(lib.File("lib.h"), "from lib\n");
    qsWriteBytes(lib.File("both.h"), "lib both\n");
    std::string libDir(lib.Path().utf8_str());
    // both.h exists beside the input and in the library folder with different text, so the output
    // tells which folder was searched first.
    const std::vector<std::pair<std::string, std::string>> here = {{"both.h", "here both\n"},
                                                                   {"sub/inner.h", "#include \"lib.h\"\ninner\n"}};
    // By default the input's own folder comes before the -I folders; -nocurinc leaves it out, and
    // -curdirinclast moves it behind them.
    EXPECT_EQ(gppRunPage("#include \"both.h\"\n", {"-I" + libDir}, here).out, "here both\n");
    EXPECT_EQ(gppRunPage("#include \"both.h\"\n", {"-nocurinc", "-I" + libDir}, here).out, "lib both\n");
    EXPECT_EQ(gppRunPage("#include <both.h>\n", {"-curdirinclast", "-I" + libDir}, here).out, "lib both\n");
    // lib.h is in neither sub nor the input's folder, so the nested include has to reach it
    // through -I.
    EXPECT_EQ(gppRunPage("#include \"sub/inner.h\"\n", {"-I" + libDir}, here).out, "from lib\ninner\n");
    EXPECT_EQ(gppRunPage("#include " + std::string(lib.File("lib.h").utf8_str()) + "\n").out, "from lib\n");
    // A name without quotes ends at the blank; the rest is ignored with a warning and the file is
    // still included.
    GppResult extra = gppRunPage("#include both.h more\n", {}, here);
    EXPECT_EQ(extra.out, "here both\n");
    EXPECT_TRUE(gppHas(extra.warnings, "Extra argument to #include ignored"));
}

TEST(GppMeta, IncludedFilesShareMacrosAndConditionals)
{
    // The include sees A from the page, and the page sees B from the include. The #ifdef opened in
    // i.h is closed by the page's #endif, so the conditional level must outlast the end of the
    // included file; the empty error list confirms the match.
    GppResult r = gppRunPage("#define A 1\n#include \"i.h\"\nB\n#endif\n", {},
                             {{"i.h", "A\n#define B 2\n#ifdef A\n"}});
    EXPECT_EQ(r.out, "1\n2\n");
    EXPECT_TRUE(r.errors.empty());
}

TEST(GppMeta, AutomaticModeSwitchForCHeaders)
{
    const std::vector<std::pair<std::string, std::string>> files = {{"c.h", "a /* gone */ b\n"},
                                                                    {"c.txt", "a /* kept */ b\n"}};
    // With -m the .h file is read with C comments removed, which leaves the two blanks around the
    // comment. The mode must return to the page's own afterwards, or the comment in c.txt would
    // vanish too.
    EXPECT_EQ(gppRunPage("#include \"c.h\"\n#include \"c.txt\"\n", {"-m"}, files).out, "a  b\na /* kept */ b\n");
    EXPECT_EQ(gppRunPage("#include \"c.h\"\n", {}, files).out, "a /* gone */ b\n");
}

TEST(GppMeta, TooManyArgumentsAreBounded)
{
    std::string call = "F(";
    // Argument n holds the number n-1, so #1 is 0 and #9 is 8.
    for (int i = 0; i < 150; ++i)
        call += std::to_string(i) + (i < 149 ? "," : ")\n");
    GppResult r = gppRunPage("#define F #1.#9\n" + call);
    // The surplus arguments are reported once, not one by one, and the first ones keep their
    // values.
    EXPECT_EQ(r.out, "0.8\n");
    EXPECT_EQ(r.errors, std::vector<std::string>{"too many macro parameters"});
}
}   // namespace
