// Plain text is copied in runs and looked at closely only where something can
// start. The runs must change nothing: output, messages with their lines and
// the result are the same as when every character goes through the full step.

#include "gpp/gpp_internal.h"
#include "gpp/gpprun.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>

namespace
{
// One starting syntax for the engine: the options go to gppRun, the name appears only in failure
// messages. The first two tests pass inputs and a Syntax to ExpectSameBothWays, which runs each
// input with plain runs off, then on, and compares output, messages and code, so they need no
// expected text. The last test checks line numbers that can be counted by hand instead.
struct Syntax
{
    const char* name;
    std::vector<std::string> options;
};

// The page syntax is the base of three entries and the others leave it out, so text that starts
// something under one syntax is often plain under another.
std::vector<Syntax> Syntaxes()
{
    std::vector<std::string> page = gppPageSyntax();
    std::vector<std::string> pageC = page;
    pageC.insert(pageC.end(), {"+c", "/*", "*/"});
    std::vector<std::string> marker = page;
    // Markers write line numbers and file names into the output itself, so a run that miscounts
    // line feeds shows in out and not only in the messages.
    marker.insert(marker.end(), {"-includemarker", "# % \"%\" %"});
    return {{"page", page},
            {"page with C comments", pageC},
            {"page with include markers", marker},
            {"default", {}},
            {"default keeping line feeds", {"-n"}},
            {"HTML", {"-H"}},
            {"C", {"-C"}},
            {"TeX", {"-T"}},
            {"Prolog", {"-P"}},
            {"DOS line ends and a string", {"-z", "+s", "'", "'", "\\"}}};
}

// What FROMINC gives depends on the input: where F(a,b) has the body [a|b] it becomes [9|8]. The
// #else has no #if in this file, which provokes a message from inside the include.
const std::vector<std::pair<std::string, std::string>> kFiles = {
    {"inc.h", "in X\n#define FROMINC F(9,8)\nFROMINC\n#else\n"}};

// Each run has a folder of its own: its name is taken out of file names.
std::string WithoutFolder(const std::string& text)
{
    // Matches from a slash up to the last part of the path, so "/tmp/a1/in.txt:3" becomes
    // "in.txt:3". Blanks, quotes, colons and line feeds end a match, which keeps it from
    // swallowing text in front of the path. It is static because building a regex costs far more
    // than using it.
    static const std::regex folder("/[^ \"\n:]*/(in\\.txt|inc\\.h)");
    return std::regex_replace(text, folder, "$1");
}

// Runs the input both ways and checks that nothing differs.
void ExpectSameBothWays(const std::string& input, const Syntax& syntax, const std::string& what)
{
    // The switch holds for the runs that follow it, so it is set before each one. The order
    // matters too: the function ends with plain runs on, and later tests start from that.
    gppSetPlainRuns(false);
    GppResult steps = gppRun(input, syntax.options, kFiles);
    gppSetPlainRuns(true);
    GppResult runs = gppRun(input, syntax.options, kFiles);
    EXPECT_EQ(WithoutFolder(runs.out), WithoutFolder(steps.out)) << what << " in " << syntax.name;
    // The loop below indexes both lists with one counter, so a difference in size has to stop
    // here. ASSERT leaves only this function; the caller goes on with its next input.
    ASSERT_EQ(runs.located.size(), steps.located.size()) << what << " in " << syntax.name;
    for (size_t i = 0; i < runs.located.size(); ++i)
        EXPECT_EQ(WithoutFolder(runs.located[i]), WithoutFolder(steps.located[i])) << what << " in " << syntax.name;
    EXPECT_EQ(runs.code, steps.code) << what << " in " << syntax.name;
}

TEST(GppPlainRuns, TrickyTextGivesWhatTheFullStepGives)
{
    const std::string chunk(4090, 'a');
    // Long plain runs, each ending in a call, so that names fall across the
    // ends of what has been read.
    const std::string longName = "L" + std::string(38, 'n');
    std::string acrossEnds = "#define " + longName + " x\n";
    // Row k is 4072 + 7 * k characters long, so the name lands at a shifting offset in whatever
    // pieces the input is read in. The 30 character prefix of the 39 character name is no macro
    // and must stay as it is.
    for (int k = 0; k < 60; ++k)
        acrossEnds += std::string(4000 + 7 * k, 'w') + " " + longName + " " + longName.substr(0, 30) + "\n";
    const struct
    {
        const char* what;
        // A std::string rather than a C string, because the NUL case gives its length of 7
        // explicitly and would otherwise end after "ab c".
        std::string input;
    } cases[] = {
        {"names that share a first character and length with a macro",
         "#define Sx 1\n#define F(a,b) [a|b]\nSy Sx Sxx S F F(1,2) Fx(1) x F\n"},
        {"a quote character inside and after identifiers", "#define ab X\na\\b ab\\ a\\\\b \\ab ab\\\nab"},
        {"bytes above 127 are identifier characters", "#define \xe9t\xe9 summer\n\xe9t\xe9 \xe9t\xe9s \xff\xe9t\xe9\n"},
        {"a comment start inside an identifier", "#mode comment \"b\" \"c\"\nabcd bcd xbx b\n#define K k\nKbK\n"},
        {"a class before a start sequence", "#mode comment \"\\b%\" \"\\n\"\na%b c %d\n x % y\n"},
        {"a comment that may match empty text", "#mode comment \"\\w\" \"\"\nabc def\n"},
        {"a zero-width user start", "#mode user \"\\w\" \"\\w\" \"(\" \",\" \")\" \"(\" \")\" \"#\" \"\"\n#define X x\nX y X(1)\n"},
        {"charset changes", "#mode charset id \"a-z\"\n#mode user \"\\i\" \"\" \"(\" \",\" \")\" \"(\" \")\" \"#\" \"\"\n"
                            "#define Q q\nQ aQ 9Q\n#mode charset op \"+\"\n#mode user \"\\o\" \"\" \"(\" \",\" \")\" \"(\" \")\" \"#\" \"\"\n+Q -Q\n"},
        {"syntax changed and restored", "#define X x\n#mode save\n#mode quote \"@\"\n#mode string \"[\" \"]\"\n@X [X] \\X\n"
                                        "#mode restore\n@X [X] \\X\n#mode nostring\n#mode nocomment\n[X]\n"},
        {"argument references and named parameters", "#define F(a,b) a#1b ab a_b #2\n#define G #1#3 \\#2 #\nF(x,y) G(p,q) G\n"},
        {"a macro named like a parameter", "#define a A\n#define F(a) a and aa\nF(1) a\n"},
        {"passing the argument list on", "#define K body \nK(z) K (z) K(\n"},
        {"calls whose arguments hold comments and strings",
         "#define F(a) <a>\n#mode string \"'\" \"'\"\nF('x,y') F(/*c,*/d) F((a,b),c)\n"},
        {"skipped text", "#define X x\n#if 0\nX F(\n#else\nX\n#endif\n#ifdef Y\nZ\n#endif\n"},
        {"include and a message inside it", "#define X x\n#include \"inc.h\"\nX FROMINC\n"},
        {"the input ends in an identifier", "#define Xyz 1\nabc Xyz"},
        {"the input ends in an argument list", "#define F(a) a\nF(abc, d"},
        {"a NUL byte", std::string("ab c\0 d", 7)},
        {"carriage returns", "#define X x\r\nX\r\na\rb\r\n"},
        {"macro names across the ends of what has been read", acrossEnds},
        {"a macro name across the end of the first chunk", "#define " + chunk + "bcdef x\n" + chunk + "bcdef\n"},
        {"an identifier longer than a chunk", std::string(10000, 'q') + " " + chunk + "\n#define Q 1\nQ\n"},
        {"a meta-macro right after a chunk of text", chunk + "\n#define X x\nX\n" + chunk + "X\n#undef\n"},
        {"long HTML text with calls", "<#define T|<b>#1</b>>" + chunk + "<#T x>" + chunk + "<#T <#T y>>\n"},
    };
    // Cases written for one syntax run under the others as well. Their output may make little
    // sense there, but both ways must still agree on it.
    for (const Syntax& syntax : Syntaxes())
        for (const auto& c : cases)
            ExpectSameBothWays(c.input, syntax, c.what);
}

TEST(GppPlainRuns, RandomTextGivesWhatTheFullStepGives)
{
    // Pieces of every construct, glued at random: a fixed seed, so a failure
    // can be repeated.
    const std::vector<std::string> pieces = {
        "a", "b", "X", "F", "foo", "bar_9", "\xe9t\xe9", "\\", "\\\\", "\\X", "#", "#1", "#2", "(", ")", ",", "|",
        "<", ">", "<#", "<#X>", "\"", "'", "/*", "*/", "//", "%", "{", "}", "@", "$", "~", " ", "\t", "\n", "\n",
        "\r\n", std::string(70, 'x'), "\n#define X x\n", "\n#define F(a,b) [a|b]\n", "\n#define G #2-#1\n",
        "\n#undef X\n", "\n#ifdef X\n", "\n#else\n", "\n#endif\n", "\n#if X\n", "\n#ifeq X x\n", "\n#eval 1+2\n",
        "\n#include \"inc.h\"\n", "\n#mode quote \"@\"\n", "\n#mode comment \"{\" \"}\"\n",
        "\n#mode string \"[\" \"]\"\n", "\n#mode save\n", "\n#mode restore\n",
        "\n#mode user \"$\" \"\" \"[\" \";\" \"]\" \"[\" \"]\" \"%\" \"\\\\\"\n", "\n#mode standard html\n",
        "\n#mode charset id \"a-z\"\n", "\n#mode nocomment\n", "\n#mode preservelf on\n", "F(1,2)", "G(x,y)",
        "F(", "X(z)", "<#define Y|y>", "<#Y>", "<#X a|b>", "\\define{Z}{z}", "\\Z", "$F[1;2]",
        "\n#define L(a) a\n", "L((a,b))", "L(/*c*/x)", "\n#defeval D X\n", "D",
        "\n#mode comment cci \"[\" \"]\"\n", "\n#mode comment QQQ \"{{\" \"}}\"\n", "{{X}}"};
    const std::vector<Syntax> syntaxes = Syntaxes();
    // The raw numbers of mt19937 are fixed by the C++ standard, those of the library's
    // distributions are not. Taking remainders of raw numbers therefore gives the same inputs with
    // every standard library.
    std::mt19937 random(15);
    for (int k = 0; k < 400; ++k)
    {
        // About one input in eight has 300 to 1799 pieces, to get past a single read; the rest
        // have 1 to 60. None is empty.
        const size_t count = random() % 8 == 0 ? 300 + random() % 1500 : 1 + random() % 60;
        std::string input;
        for (size_t i = 0; i < count; ++i)
            input += pieces[random() % pieces.size()];
        ExpectSameBothWays(input, syntaxes[random() % syntaxes.size()], "random text " + std::to_string(k));
        // Stops at the first input that differs, so its report is not buried. The k in the message
        // names it, and a new run reaches the same input at the same k.
        if (HasFailure())
            break;
    }
}

TEST(GppPlainRuns, MessagesAndMarkersAfterLongTextCountTheLines)
{
    std::string body;
    for (int i = 0; i < 3000; ++i)
        body += "line " + std::to_string(i) + " with words and X here\n";
    GppResult r = gppRunPage("#define X x\n" + body + "#undef\n#include \"inc.h\"\n" + body + "#endif\nlast\n",
                             {"-includemarker", "%@%@%"}, {{"inc.h", body + "#else\nend of inc\n"}});
    ASSERT_EQ(r.located.size(), 3u);
    EXPECT_NE(r.located[0].find("/in.txt:3002: Missing argument in meta-macro"), std::string::npos) << r.located[0];
    EXPECT_NE(r.located[1].find("/inc.h:3001: #else without #if"), std::string::npos) << r.located[1];
    EXPECT_NE(r.located[2].find("/in.txt:6004: #endif without #if"), std::string::npos) << r.located[2];
    // The marker after the include carries the including file's line.
    EXPECT_NE(r.out.find("end of inc\n3004 "), std::string::npos);
    EXPECT_EQ(r.out.substr(r.out.size() - 5), "last\n");
}
}   // namespace
