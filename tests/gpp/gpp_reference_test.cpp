// Our engine against Debian's gpp 2.27 (/usr/bin/gpp) on the same inputs and
// options: the outputs must be byte for byte the same, except in the listed
// cases where our engine is meant to differ.

#include "support/testenv.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/utils.h>

#include <filesystem>

namespace
{
// The program that supplies the expected output: RunBoth writes a case's files to a folder, starts
// this program and our driver on the same in.txt and returns both results for the tests to
// compare. SetUp skips the tests when it is not installed, so such a machine reports skipped tests
// and not failures.
const char* const kReference = "/usr/bin/gpp";

// Finds our command line program from the build folder, since the tests compare whole program runs
// and not calls into the engine.
std::string Driver()
{
    wxString build;
    // A variable that is set but empty counts as not set; otherwise the path would become
    // "/tools/gppdriver".
    if (wxGetEnv("QS_BUILD_DIR", &build) && !build.empty())
        return std::string(build.utf8_str()) + "/tools/gppdriver";
    // Without the variable: the test program lives in <build>/tests.
    std::error_code ec;
    // With the error code argument a failure gives an empty path instead of an exception.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Going up twice drops the program's name and then its folder: /b/tests/prog gives /b and then
    // /b/tools/gppdriver.
    return (exe.parent_path().parent_path() / "tools" / "gppdriver").string();
}

// The page syntax in the front end's order (-M before -U) and in the order the
// reference program accepts (it refuses -M before -U).
const std::vector<std::string> kPageOurs = {"+n", "-M", "\\n#\\w", "\\n", " ", " ", "\\n", "", "",
                                            "-U", "", "", "(", ",", ")", "(", ")", "#", "\\"};
// Holds the same groups as kPageOurs, -M with its seven strings and -U with its nine, only in the
// other order. A change to one list has to be made in the other too, or the outputs differ because
// of the syntax and not the engine.
const std::vector<std::string> kPageReference = {"+n", "-U", "", "", "(", ",", ")", "(", ")", "#", "\\",
                                                 "-M", "\\n#\\w", "\\n", " ", " ", "\\n", "", ""};

// Filled by position in the tables below, so the order of the fields must not change without
// changing every entry.
struct Case
{
    const char* what;
    bool page;   // page syntax in front of the options
    // Only an option that is exactly "@DIR" is replaced by the folder of the run; inside a longer
    // option the mark stays as written.
    std::vector<std::string> options;
    // Here "@DIR" is replaced wherever it occurs, so an #include can name a file by its full path.
    std::string input;
    // Names are relative to the folder of the run, and the contents are written unchanged, without
    // replacing "@DIR".
    std::vector<std::pair<std::string, std::string>> files;
};

struct Outputs
{
    // Only our program's error text is kept; it helps to explain a failure in IntendedDifferences.
    std::string ours, reference, oursErr;
    int oursCode = 0, referenceCode = 0;
};

// The caller owns the folder, because it may need the path afterwards to build the expected text.
// Both programs get the same path to in.txt, so file names in include markers can match byte for
// byte.
Outputs RunBoth(const Case& c, const qsTempDir& dir)
{
    for (const auto& f : c.files)
        qsWriteBytes(dir.File(f.first), f.second);
    std::string in(dir.File("in.txt").utf8_str());
    std::string input = c.input;
    // Each pass replaces one mark of four characters and searches again from the front. This ends
    // only because the folder's path does not itself contain the mark.
    for (size_t at; (at = input.find("@DIR")) != std::string::npos;)
        input.replace(at, 4, std::string(dir.Path().utf8_str()));
    // Written after the case's own files, so in.txt always holds the input even if a case lists a
    // file of that name.
    qsWriteBytes(dir.File("in.txt"), input);
    std::vector<std::string> ours = {Driver()}, ref = {kReference};
    if (c.page)
    {
        ours.insert(ours.end(), kPageOurs.begin(), kPageOurs.end());
        ref.insert(ref.end(), kPageReference.begin(), kPageReference.end());
    }
    for (const std::string& o : c.options)
    {
        std::string v = o;
        if (v == "@DIR")
            v = std::string(dir.Path().utf8_str());
        ours.push_back(v);
        ref.push_back(v);
    }
    ours.push_back(in);
    ref.push_back(in);
    Outputs r;
    r.oursCode = qsRunProgram(ours, &r.ours, &r.oursErr);
    r.referenceCode = qsRunProgram(ref, &r.reference);
    return r;
}

class GppReference : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running at all, so RunBoth is not reached
        // without the reference program.
        if (!wxFileName::FileExists(kReference))
            GTEST_SKIP() << "Debian gpp is not installed";
    }
};

TEST_F(GppReference, SameOutputAsTheReferenceProgram)
{
    // inc.h uses the X of the file that includes it, and deep.h includes inc.h in turn, so the
    // search for files is also tried from inside an include.
    const std::vector<std::pair<std::string, std::string>> inc = {
        {"inc.h", "included X\n#define FROMINC yes\n#ifdef X\nX is defined\n#endif\n"},
        {"deep.h", "#include \"inc.h\"\ndeep\n"}};
    // No expected text is given: the reference's output is the expectation. A case therefore has
    // to be one that the reference finishes without an error; those it stops at belong in
    // IntendedDifferences.
    const Case cases[] = {
        {"macros with named and numbered arguments", true, {},
         "#define F(a,b) [a|b]\n#define G #2-#1\n#define K body\nF(1,2) G(x,y) G(x) K(z) F((a,b),c)\n", {}},
        {"nested calls and rescanning", true, {},
         "#define A 1\n#define B A+A\n#define F(x) <x>\nF(B) F(F(A)) B\n", {}},
        {"quote character", true, {}, "#define NAME n\n\\NAME \\\\ \\( a\\bc q\\\\NAME\n", {}},
        {"conditionals", true, {},
         "#define X 1\n#ifdef X\na\n#else\nb\n#endif\n#ifndef X\nc\n#else\nd\n#else\ne\n#endif\n"
         "#ifeq X 1\nf\n#endif\n#ifneq X 2\ng\n#endif\n#if X+1 == 2\nh\n#endif\n#if 0\nF(\n#endif\n)\n",
         {}},
        {"calls in skipped text", true, {}, "#define F(a) a\n#if 0\nF(a,\n#endif\n)\nafter\n", {}},
        {"conditionals inside conditions", true, {},
         "#if #if 1\nx\n#endif\ny\n#endif\n#if #if 0\nx\n#endif\ny\n#endif\nz\n", {}},
        {"an include whose last line has no line feed", true, {"-I", "@DIR"}, "a\n#include \"last.h\"\nb\n",
         {{"last.h", "#define F(a,b) <a|b>\nF(\n1\n,\n2)"}}},
        {"eval", true, {},
         "#eval 1+2*3\n#eval (1+2)*3\n#eval 10-2-3\n#eval 2*3/4\n#eval 8/4%3\n#eval -5\n#eval 3 - -5\n"
         "#eval 0x10 + 010\n#eval abc < abd\n#eval 2 < 1a\n#eval length(hello world)\n#eval ~0\n#eval yes\n",
         {}},
        {"defined in expressions", true, {}, "#define X\n#if defined(X) && !defined(Y)\nok\n#endif\n", {}},
        {"defeval and undef", true, {}, "#define X 5\n#defeval Y X+1\n#define Z X+1\n#undef X\nY Z\n", {}},
        {"includes", true, {"-I", "@DIR"}, "#define X 1\n#include \"inc.h\"\nFROMINC\n#include <deep.h>\n", inc},
        {"include markers", true, {"--includemarker", "# % \"%\" %"},
         "#define X 1\n#include \"@DIR/inc.h\"\nFROMINC\n#if 0\nskipped\n#endif\nend\n", inc},
        {"mode changes", true, {},
         "#mode quote \"@\"\n@\\x\n#mode save\n#mode comment \"{\" \"}\"\na{b}c\n#mode restore\na{b}c\n"
         "#mode string \"[\" \"]\"\n#define S s\nS[S]\n#mode nostring\nS[S]\n#mode preservelf on\n#define P p\nP\n",
         {}},
        {"mode user and meta", true, {},
         "#mode user \"$\" \"\" \"[\" \";\" \"]\" \"[\" \"]\" \"%\" \"\\\\\"\n#define F %2.%1\n$F[a;b] F\n"
         "#mode meta \"\\n@\" \"\\n\" \" \" \" \" \"\\n\" \"\" \"\"\n@define G g\n#define H h\n$G\n",
         {}},
        {"mode charset and standard", true, {},
         "#mode charset op \"+-*\"\n#mode user \"\\o\" \"\" \"(\" \",\" \")\" \"(\" \")\" \"#\" \"\"\n"
         "#define X x\n+X /X\n#mode standard html\n<#define Y|y><#Y>\n",
         {}},
        {"comment modifiers", true, {},
         "#mode comment cci \"[\" \"]\"\n#define F(a) <a>\nF([x]y) [z]\n#mode comment QQQ \"{\" \"}\"\n#define Q q\n{Q}\n",
         {}},
        {"page syntax with C comments", true, {"+c", "/*", "*/"}, "#define X 1\na /* X */ X\n", {}},
        {"HTML mode", false, {"-H"},
         "<#define X|hello>\n<#X> <#define F|[#1,#2]><#F a|b>\n<#ifeq <#X>|hello>eq<#else>ne<#endif>\n", {}},
        {"C mode", false, {"-C"},
         "#define X(a,b) a+b\n/* c X(1,2) */ X(1,2) // c\n\"str X\" 'c'\n#if X(1,2) == 3\nyes\n#endif\nline\\\ncont\n",
         {}},
        {"TeX mode", false, {"-T"}, "\\define{X}{hello}\\X \\define{F}{[#1,#2]}\\F{a}{b} @\\X\n", {}},
        {"Prolog mode", false, {"-P"}, "#define X 1\nX 'X' \"X\" a+/*c*/b % x\n", {}},
        {"default syntax", false, {}, "#define X 1\nX\n", {}},
        {"preserve LF", false, {"-n"}, "#define X 1\nX\n", {}},
        {"DOS line ends", false, {"-z"}, "a\r\nb\n", {}},
        {"command line definitions", false, {"-DX=a\\nb", "-DY(a,b)=a-b", "-DZ"}, "X Y(1,2) [Z]\n", {}},
        {"user comments and strings by option", false, {"+csss", "{", "}", "+sqqq", "[", "]", "", "-DX=1"},
         "a {c} b [s] X\n", {}},
        // Told by our engine, never changed by the telling.
        {"a call left open at the end", true, {}, "#define K(a) <a>\nx K(Ctrl+Q\nmore\n", {}},
        {"conditionals left open at the end", true, {}, "a\n#if 1\nb\n#ifdef X\nc\n", {}},
        {"a conditional left open by an include", true, {"-I", "@DIR"}, "#include \"open.h\"\nafter\n",
         {{"open.h", "#ifndef Y\nin\n"}}},
    };
    for (const Case& c : cases)
    {
        // A new folder for each case, so an #include cannot find a file left by an earlier one.
        qsTempDir dir;
        Outputs o = RunBoth(c, dir);
        // If the reference had failed, its output would be no measure for ours, so this is checked
        // as well as the comparison.
        EXPECT_EQ(o.referenceCode, 0) << c.what << ": the reference program reported an error";
        EXPECT_EQ(o.ours, o.reference) << c.what;
        EXPECT_EQ(o.oursCode, 0) << c.what;
    }
}

TEST_F(GppReference, LongAndTrickyTextMatchesTheReference)
{
    // Text long enough to be read in several pieces, with names and calls
    // where the pieces end, and what can start or stop inside identifiers.
    const std::string name = "L" + std::string(38, 'n');
    std::string across = "#define " + name + " x\n#define F(a,b) <a|b>\n";
    std::string html = "<#define T|<b>#1</b>>";
    std::string dos;
    // The filler grows with k, so names, calls and line ends fall at different offsets from row to
    // row. In the HTML rows the second call has a quote character in front of it.
    for (int k = 0; k < 60; ++k)
    {
        across += std::string(4000 + 7 * k, 'w') + " " + name + " F(1," + name + ") " + name.substr(0, 30) + "\n";
        html += std::string(1000 + 13 * k, 'h') + " <#T " + std::to_string(k) + "> \\<#T>\n";
        dos += "line " + std::to_string(k) + " " + std::string(300, 'd') + "\r\n";
    }
    // FROMINC is defined after all the long text of inc.h, so it is known later only if the
    // include was read to its end.
    const std::vector<std::pair<std::string, std::string>> inc = {{"inc.h", across + "#define FROMINC yes\n"}};
    const Case cases[] = {
        {"names that share a first character and length with a macro", true, {},
         "#define Sx 1\n#define F(a,b) [a|b]\nSy Sx Sxx S F(1,2) Fx(1) x\n", {}},
        {"quote characters in and around identifiers", true, {}, "#define ab X\na\\b ab\\ a\\\\b \\ab ab\\\nab\n", {}},
        {"bytes above 127 in names", true, {}, "#define \xe9t\xe9 summer\n\xe9t\xe9 \xe9t\xe9s \xff\xe9t\xe9\n", {}},
        {"a comment start inside identifiers", true, {"+c", "/*", "*/", "-DX=1"}, "abc/*x*/def ab/*\n*/c X/**/X\n", {}},
        {"names and calls where the pieces read end", true, {}, across, {}},
        {"the same in plain text", false, {}, across, {}},
        {"long HTML text with calls", false, {"-H"}, html, {}},
        {"long lines with carriage returns", true, {"-DX=x"}, "X " + dos + "X\n", {}},
        {"include markers after long text", true, {"--includemarker", "# % \"%\" %"},
         across + "#include \"@DIR/inc.h\"\n" + across + "FROMINC\n", inc},
    };
    for (const Case& c : cases)
    {
        qsTempDir dir;
        Outputs o = RunBoth(c, dir);
        EXPECT_EQ(o.referenceCode, 0) << c.what << ": the reference program reported an error";
        // A plain comparison with the two sizes in the message: EXPECT_EQ would print both texts,
        // and across alone is over 250,000 bytes.
        EXPECT_TRUE(o.ours == o.reference) << c.what << " (" << o.ours.size() << " bytes, reference " << o.reference.size() << ")";
        EXPECT_EQ(o.oursCode, 0) << c.what;
    }
}

TEST_F(GppReference, IntendedDifferences)
{
    struct Difference
    {
        Case c;
        // The exact output expected of our program, in which "@DIR" stands for the folder until
        // the loop below replaces it.
        std::string ours;
        const char* reason;
    };
    // In the division case the line feed after #eval belongs to the meta-macro and is taken with
    // it, which is why b follows 7/0 directly.
    const Difference cases[] = {
        {{"an error", true, {}, "a\n#undef\nb\n", {}},
         "a\nb\n",
         "errors are reported and the run goes on; the reference program stops at the first one"},
        {{"division by zero", true, {}, "#eval 7/0\nb\n", {}},
         "7/0b\n",
         "a division by zero is reported and leaves the expression's text; the reference stops"},
        {{"exec", true, {"-x"}, "#exec echo ran\nb\n", {}},
         "b\n",
         "#exec never runs a command, -x or not; the reference runs it"},
        {{"marker of a relative include", true, {"--includemarker", "%@%"}, "#include \"inc.h\"\n", {{"inc.h", "i\n"}}},
         "1 @DIR/in.txt\n1 @DIR/inc.h\ni\n2 @DIR/in.txt\n\n",
         "an included file is known by the name it was opened under (with its folder), so the files it "
         "includes are looked for beside it; the reference keeps the name as written"},
    };
    for (const Difference& d : cases)
    {
        qsTempDir dir;
        Outputs o = RunBoth(d.c, dir);
        std::string expected = d.ours;
        for (size_t at; (at = expected.find("@DIR")) != std::string::npos;)
            expected.replace(at, 4, std::string(dir.Path().utf8_str()));
        EXPECT_EQ(o.ours, expected) << d.c.what << " (" << d.reason << ")\n" << o.oursErr << " code " << o.oursCode;
        // The reference must still differ. If the outputs become equal, the entry is no longer a
        // difference and belongs with the cases that match.
        EXPECT_NE(o.ours, o.reference) << d.c.what;
    }
    // Meta syntax before user syntax: the front end's order, which the reference refuses.
    qsTempDir dir;
    // Only our program is run here. The #define line leaves nothing in the output and X becomes 1,
    // so the meta and the user syntax both work when given in this order.
    qsWriteBytes(dir.File("in.txt"), "#define X 1\nX\n");
    std::vector<std::string> args = {Driver()};
    args.insert(args.end(), kPageOurs.begin(), kPageOurs.end());
    args.push_back(std::string(dir.File("in.txt").utf8_str()));
    std::string out;
    EXPECT_EQ(qsRunProgram(args, &out), 0);
    EXPECT_EQ(out, "1\n");
}
}   // namespace
