// Engine entry, options, reading, writing and the step loop.

#include "gpp/gpp.h"
#include "gpp/gpprun.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <cstdio>

namespace
{
// Runs the preprocessor inside the test process, collects what it reports, and tests its options,
// input, output and result codes. gppRunPage puts the page syntax before the options and hands on
// to gppRun, which writes the files to a temporary folder, calls gppRunArgs and reads the output
// back. During the engine call gppRunArgs points g_current at its result, and the two message
// functions add to it through Record. This pointer and the plain-runs switch are globals, so two
// runs must not overlap.
GppResult* g_current = nullptr;
// Copied into the settings at the start of each gppRunArgs call, so a change takes effect from the
// next run on.
bool g_plainRuns = true;

// The member pointer picks errors or warnings, so one function serves both kinds. The bare text
// goes there, and a copy with its place goes to located.
void Record(std::vector<std::string> GppResult::*list, const char* message, const char* file, int line)
{
    // Outside a run there may be no collector; such a message is dropped.
    if (!g_current)
        return;
    (g_current->*list).push_back(message);
    // Errors and warnings share this list in the order they arrive, which the two separate lists
    // cannot show.
    g_current->located.push_back(std::string(file) + ":" + std::to_string(line) + ": " + message);
}
}   // namespace

extern "C" void gppBugMessage(const char* message, const char* fileName, int line)
{
    Record(&GppResult::errors, message, fileName, line);
}

extern "C" void gppWarningMessage(const char* message, const char* fileName, int line)
{
    Record(&GppResult::warnings, message, fileName, line);
}

// The empty strings hold places: seven arguments belong to -M and nine to -U, and leaving one out
// would shift those after it. The first one of -U is empty, so a macro is called by its bare name,
// as in X(1,2); the closing backslash is the quote character.
std::vector<std::string> gppPageSyntax()
{
    return {"+n", "-M", "\\n#\\w", "\\n", " ", " ", "\\n", "", "",
            "-U", "", "", "(", ",", ")", "(", ")", "#", "\\"};
}

// Stays in force for later runs, so a test that turns it off has to turn it on again.
void gppSetPlainRuns(bool on)
{
    g_plainRuns = on;
}

// Gives back the earlier collector so that the caller can restore it. gppRunArgs sets its own and
// leaves null behind, so a collector set here does not outlast such a call.
GppResult* gppSetCollector(GppResult* r)
{
    GppResult* previous = g_current;
    g_current = r;
    return previous;
}

// Fills in the result code and the messages but not out, since the output file is named in args
// and only the caller knows where it is.
GppResult gppRunArgs(const std::vector<std::string>& args, gppIncludeCache* cache)
{
    GppResult r;
    // The engine is started like a program, so the first argument is the program's name and the
    // options begin at the second.
    std::vector<std::string> all = {"gpp"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of all, which must not grow or change until the run is
    // over.
    for (std::string& a : all)
        argv.push_back(&a[0]);
    // Ends the array as for main, but is not counted in the number of arguments passed.
    argv.push_back(nullptr);
    g_current = &r;
    gppRunSettings settings;
    settings.plainRuns = g_plainRuns;
    r.code = gppMainMemory(cache, static_cast<int>(all.size()), argv.data(), nullptr, 0, nullptr, nullptr,
                           nullptr, &settings);
    // r ends with this call, so the message functions must not be left pointing at it.
    g_current = nullptr;
    return r;
}

// Each call has a temporary folder of its own, so runs share no files. The output and input
// arguments are put after the caller's options.
GppResult gppRun(const std::string& input, const std::vector<std::string>& options,
                 const std::vector<std::pair<std::string, std::string>>& files, const std::string& inputName)
{
    qsTempDir dir;
    for (const auto& f : files)
    {
        // A name may hold folders, so the missing ones are made before the file is written.
        wxFileName name(dir.File(wxString::FromUTF8(f.first)));
        name.Mkdir(wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        qsWriteBytes(name.GetFullPath(), f.second);
    }
    wxString in = dir.File(wxString::FromUTF8(inputName));
    wxString out = dir.File("out.txt");
    qsWriteBytes(in, input);
    std::vector<std::string> args = options;
    args.push_back("-o");
    args.push_back(std::string(out.utf8_str()));
    args.push_back(std::string(in.utf8_str()));
    GppResult r = gppRunArgs(args);
    r.out = qsReadBytes(out);
    return r;
}

// The options come after the page syntax and so add to it or change it, as when a test gives +c
// for comments.
GppResult gppRunPage(const std::string& input, const std::vector<std::string>& options,
                     const std::vector<std::pair<std::string, std::string>>& files)
{
    std::vector<std::string> all = gppPageSyntax();
    all.insert(all.end(), options.begin(), options.end());
    return gppRun(input, all, files);
}

// Compares whole messages; a part of one does not count as found.
bool gppHas(const std::vector<std::string>& messages, const std::string& text)
{
    for (const std::string& m : messages)
        if (m == text)
            return true;
    return false;
}

namespace
{
struct OptionCase
{
    const char* what;
    std::vector<std::string> options;
    std::string input;
    std::string expected;
};

TEST(GppOptions, EachOptionChangesTheRunAsDescribed)
{
    // These run in the engine's default syntax unless the options change it. With -DX=#2#1, X(1,2)
    // gives 21, the second argument before the first. The body <#Y> given before -H still becomes
    // y, because definitions are read once the options are known. With +cqqq the braces go but the
    // b between them stays.
    const OptionCase cases[] = {
        {"-D with a value", {"-DX=a"}, "X\n", "a\n"},
        {"-D as a separate argument", {"-D", "X=b"}, "X\n", "b\n"},
        {"-D with backslash-n gives a two-line body", {"-DX=a\\nb"}, "X\n", "a\nb\n"},
        {"-D with just a name gives an empty body", {"-DX"}, "[X]\n", "[]\n"},
        {"-D with named parameters", {"-DX(a,b)=a-b"}, "X(1,2)\n", "1-2\n"},
        {"-D with numbered references", {"-DX=#2#1"}, "X(1,2)\n", "21\n"},
        {"-D takes the syntax in force after the options", {"-DX=<#Y>", "-DY=y", "-H"}, "<#X>\n", "y\n"},
        {"a later -D replaces an earlier one", {"-DX=1", "-DX=2"}, "X\n", "2\n"},
        {"-n keeps the line feed that ends a meta-macro", {"-n"}, "#define X 1\nX\n", "\n1\n"},
        {"+n drops it again", {"-n", "+n"}, "#define X 1\nX\n", "1\n"},
        {"-C reads C", {"-C"}, "a /* c */ b // d\n\"/*\"\n", "a  b \n\"/*\"\n"},
        {"-H reads HTML syntax", {"-H"}, "<#define X|1><#X>\n", "1\n"},
        {"-T reads TeX syntax", {"-T"}, "\\define{X}{1}\\X\n", "1\n"},
        {"-P reads Prolog", {"-P"}, "#define X 1\nX /*a*/ +/*b\n", "\n1 /*a*/ +/*b\n"},
        {"+c adds a comment", {"+c", "{", "}"}, "a{b}c\n", "ac\n"},
        {"+c with a modifier", {"+cqqq", "{", "}"}, "a{b}c\n", "abc\n"},
        {"+s adds a string that protects its content", {"+s", "'", "'", "", "-DX=1"}, "X'X'\n", "1'X'\n"},
        {"-c removes a comment", {"-C", "-c", "/*"}, "a/*b*/\n", "a/*b*/\n"},
        {"-s removes a string", {"-C", "-s", "\"", "-DX=1"}, "\"X\"\n", "\"1\"\n"},
        {"-x allows nothing more", {"-x"}, "a\n", "a\n"},
        {"unknown options are ignored", {"-q", "+q"}, "a\n", "a\n"},
        {"-U changes the user syntax and, alone, the meta syntax",
         {"-U", "@", "", "[", ";", "]", "[", "]", "$", "\\"},
         "@define[X;$1.$2]@X[a;b]\n", "a.b\n"},
        {"-M after -U keeps its own meta syntax",
         {"-U", "@", "", "[", ";", "]", "[", "]", "$", "\\", "-M", "%", "\\n", " ", " ", "\\n", "", ""},
         "%define X y\n@X\n", "y\n"},
    };
    for (const OptionCase& c : cases)
    {
        GppResult r = gppRun(c.input, c.options);
        EXPECT_EQ(r.out, c.expected) << c.what;
        // An option could give the right text and still complain, so the errors are checked apart
        // from the output.
        EXPECT_TRUE(r.errors.empty()) << c.what << ": " << (r.errors.empty() ? "" : r.errors[0]);
    }
}

TEST(GppOptions, DosLineEndsWriteCarriageReturnsAndReadingDropsThem)
{
    EXPECT_EQ(gppRun("a\r\nb\r\n", {}).out, "a\nb\n");
    // Carriage returns are dropped on reading and put in on writing; if they were kept, each line
    // here would end in two of them.
    EXPECT_EQ(gppRun("a\r\nb\r\n", {"-z"}).out, "a\r\nb\r\n");
    EXPECT_EQ(gppRun("a\nb\n", {"-z", "+z"}).out, "a\nb\n");
}

TEST(GppOptions, InvalidDefineDeclarationIsReportedAndDefinesWhatWasRead)
{
    GppResult r = gppRun("X(1)|X\n", {"-DX(a b)=1"});
    EXPECT_TRUE(gppHas(r.errors, "invalid syntax in -D declaration"));
    // The = is missing after the parameters. The error is reported, yet Y is defined with an empty
    // body, so [Y] comes out as [] and not unchanged.
    GppResult r2 = gppRun("[Y]\n", {"-DY(a)x"});
    EXPECT_TRUE(gppHas(r2.errors, "invalid syntax in -D declaration"));
    EXPECT_EQ(r2.out, "[]\n");
}

TEST(GppOptions, IncludeFoldersDefaultToUsrIncludeOnlyWithoutIOrNostdinc)
{
    qsTempDir inc;
    qsWriteBytes(inc.File("mine.h"), "mine\n");
    std::string folder(inc.Path().utf8_str());
    // Without -I a name relative to /usr/include is found there.
    EXPECT_FALSE(gppRunPage("#include <stdio.h>\n").out.empty());
    EXPECT_TRUE(gppHas(gppRunPage("#include <stdio.h>\n", {"-nostdinc"}).errors, "Requested include file not found"));
    // Giving a folder with -I takes the place of /usr/include: stdio.h, found a moment ago, is now
    // missing, while mine.h is read.
    GppResult withI = gppRunPage("#include <stdio.h>\n#include <mine.h>\n", {"-I" + folder});
    EXPECT_TRUE(gppHas(withI.errors, "Requested include file not found"));
    EXPECT_EQ(withI.out, "mine\n");
}

TEST(GppOptions, AnEleventhIncludeFolderIsRefused)
{
    std::vector<std::string> opts;
    for (int i = 0; i < 11; ++i)
        opts.push_back("-I/nonexistent" + std::to_string(i));
    // The folders need not exist, as it is their number that is refused. Ten fit, and the eleventh
    // brings exactly one error.
    GppResult r = gppRun("a\n", opts);
    EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), "too many include directories"), 1);
}

TEST(GppInput, MissingInputGivesAnEmptyOutputFileAndOneError)
{
    qsTempDir dir;
    std::string out(dir.File("out.txt").utf8_str());
    GppResult r = gppRunArgs({"-o", out, std::string(dir.File("missing.txt").utf8_str())});
    EXPECT_EQ(r.errors, std::vector<std::string>{"Cannot open input file"});
    std::string bytes;
    // This form tells whether the file could be read, so an empty output file is told apart from
    // none at all.
    EXPECT_TRUE(qsReadBytes(dir.File("out.txt"), bytes));
    EXPECT_EQ(bytes, "");
}

TEST(GppInput, ANulByteEndsTheInput)
{
    // The length is given because the string would otherwise stop at the NUL itself. What follows
    // the NUL is lost, the line feed included.
    EXPECT_EQ(gppRun(std::string("ab\0cd\n", 6), {}).out, "ab");
}

TEST(GppInput, QuoteCharacterDropsItselfAndProtectsTheNext)
{
    // With the page syntax the quote character is a backslash.
    EXPECT_EQ(gppRunPage("a\\\\b \\(x\\) \\q\n").out, "a\\b (x) q\n");
    // The quoted name is not looked up as a macro, while the same name after it is.
    EXPECT_EQ(gppRunPage("#define NAME n\n\\NAME NAME\n").out, "NAME n\n");
}

TEST(GppInput, InputEndingInsideACommentEndsWithOneError)
{
    GppResult r = gppRunPage("a /* never closed\nmore\n", {"+c", "/*", "*/"});
    // The text before the comment is kept, and nothing from its opening on is written.
    EXPECT_EQ(r.out, "a ");
    EXPECT_EQ(r.errors, std::vector<std::string>{"Input ended while scanning a comment/string"});
}

TEST(GppInput, WhatTheInputLeavesUnfinishedIsToldWhereItBegan)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> options;
        std::string input;
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> told;   // "file:line: message", file without its folder
    };
    const Case cases[] = {
        {"a call whose arguments run to the end", {}, "#define KEY(k) <k>\nbefore\nx KEY(Ctrl+Q\nafter\n", {},
         {"in.txt:3: Call of macro KEY not closed before the end of the input"}},
        {"conditionals still open, outermost first", {}, "a\n#if 1\nb\n#ifndef Y\nc\n#ifdef X\nd\n", {},
         {"in.txt:2: #if without #endif", "in.txt:4: #ifndef without #endif", "in.txt:6: #ifdef without #endif"}},
        {"closed conditionals and calls say nothing", {}, "#define F(a) a\n#ifdef X\nF(1)\n#endif\nF(2\n)\n", {}, {}},
        {"a call in skipped text is not told", {}, "#define F(a) a\n#if 0\nF(x\n", {},
         {"in.txt:2: #if without #endif"}},
        {"a conditional an included file leaves open", {}, "one\n#include \"a.h\"\nrest\n",
         {{"a.h", "x\n#ifeq A B\n"}}, {"a.h:2: #ifeq without #endif"}},
        {"a comment left open", {"+c", "/*", "*/"}, "a\nb /* open\nc\nd\n", {},
         {"in.txt:2: Input ended while scanning a comment/string"}},
        {"a missing include, at its own line", {}, "x\n#include \"nope.h\"\ny\n", {},
         {"in.txt:2: Requested include file not found"}},
        {"warning level 0 keeps quiet", {"--warninglevel", "0"}, "#define F(a) a\nF(x\n#ifdef Y\n", {}, {}},
    };
    for (const Case& c : cases)
    {
        GppResult r = gppRunPage(c.input, c.options, c.files);
        std::vector<std::string> told;
        // Cuts the folder off: the search for the last slash starts at the first colon and goes
        // back, so "/tmp/d/in.txt:3: text" becomes "in.txt:3: text". Searching from the end would
        // stop at the slash in "comment/string".
        for (const std::string& m : r.located)
            told.push_back(m.substr(m.rfind('/', m.find(':')) + 1));
        EXPECT_EQ(told, c.told) << c.what;
    }
}

TEST(GppInput, AnIncludeLeftOpenIsToldOnEveryRunThatUsesTheCache)
{
    qsTempDir dir;
    qsWriteBytes(dir.File("open.h"), "#ifdef Z\n");
    qsWriteBytes(dir.File("in.txt"), "#include \"open.h\"\ntext\n");
    gppIncludeCache* cache = gppNewIncludeCache();
    // The first run fills the cache and the second can take the header from it; the message must
    // name open.h and its line both times.
    for (int run = 0; run < 2; ++run)
    {
        std::vector<std::string> args = gppPageSyntax();
        args.insert(args.end(), {"-o", std::string(dir.File("out.txt").utf8_str()),
                                 std::string(dir.File("in.txt").utf8_str())});
        GppResult r = gppRunArgs(args, cache);
        ASSERT_EQ(r.located.size(), 1u) << "run " << run;
        EXPECT_NE(r.located[0].find("open.h:1: #ifdef without #endif"), std::string::npos) << r.located[0];
        // Z is not defined, so the conditional left open by the header hides the page's own text
        // as well.
        EXPECT_EQ(qsReadBytes(dir.File("out.txt")), "") << "run " << run;
    }
    gppDeleteIncludeCache(cache);
}

TEST(GppInput, MessagesCarryTheFileNameAndTheLineOfTheirConstruct)
{
    GppResult r = gppRunPage("a\nb\n#undef\nc\n");
    ASSERT_EQ(r.located.size(), 1u);
    EXPECT_NE(r.located[0].find("in.txt:3: Missing argument in meta-macro"), std::string::npos) << r.located[0];
}

TEST(GppOutput, UnwritableOutputIsReportedAndNothingIsWritten)
{
    qsTempDir dir;
    wxString in = dir.File("in.txt");
    qsWriteBytes(in, "#define X 1\nX\n");
    std::string bad(dir.File("missing/out.txt").utf8_str());
    GppResult r = gppRunArgs({"-o", bad, std::string(in.utf8_str())});
    // Comparing the whole list also shows that no second error follows from the failed opening.
    EXPECT_EQ(r.errors, std::vector<std::string>{"Cannot create output file"});
    EXPECT_NE(r.code, 0);
    EXPECT_FALSE(wxFileName::Exists(dir.File("missing/out.txt")));
}

TEST(GppResultCode, TheResultFailsExactlyWhenTheOutputIsNotWhole)
{
    // Only the end of the output is compared. An empty outputEnd fits whatever was written, so for
    // the nesting limit just the code and the error count.
    struct Case
    {
        const char* what;
        std::string input;
        std::vector<std::pair<std::string, std::string>> files;
        const char* error;   // the one error reported, or null
        int code;
        std::string outputEnd;
    };
    // A stray #else is an error in the messages but leaves the code at 0, as the output is whole.
    // A missing include gives 1 even though the text after it is still written, and even when it
    // is missed from inside another included file.
    const Case cases[] = {
        {"a clean run", "#define X 1\nX\n", {}, nullptr, 0, "1\n"},
        {"a syntax fault is reported and the run goes on", "#else\nb\n", {}, "#else without #if", 0, "b\n"},
        {"a missing include fails the run after the rest was written", "#include \"nope.h\"\nafter\n", {},
         "Requested include file not found", 1, "after\n"},
        {"a missing include inside an included file", "#include \"a.h\"\nafter\n",
         {{"a.h", "#include \"gone.h\"\nin a\n"}}, "Requested include file not found", 1, "in a\nafter\n"},
        {"the nesting limit", "#define X X\nX\n", {}, "Too many nested macro calls or includes", 1, ""},
    };
    for (const Case& c : cases)
    {
        GppResult r = gppRunPage(c.input, {}, c.files);
        EXPECT_EQ(r.code, c.code) << c.what;
        if (c.error)
            EXPECT_EQ(r.errors, std::vector<std::string>{c.error}) << c.what;
        else
            EXPECT_TRUE(r.errors.empty()) << c.what;
        // Needed before the subtraction below: with an output shorter than the expected end the
        // unsigned difference would wrap and substr would throw.
        ASSERT_GE(r.out.size(), c.outputEnd.size()) << c.what;
        EXPECT_EQ(r.out.substr(r.out.size() - c.outputEnd.size()), c.outputEnd) << c.what;
    }
    qsTempDir dir;
    std::string out(dir.File("out.txt").utf8_str());
    EXPECT_EQ(gppRunArgs({"-o", out, std::string(dir.File("missing.txt").utf8_str())}).code, 1) << "missing input";
}

TEST(GppResultCode, AnOutputThatCannotBeWrittenFailsTheRunWithOneMessage)
{
    // Writing to this device fails as if the disk were full; not every system has it.
    if (!wxFileName::Exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    qsTempDir dir;
    wxString in = dir.File("in.txt");
    // A small output fails only when the file is closed, a large one while it is written.
    for (size_t size : {size_t(10), size_t(1) << 20})
    {
        qsWriteBytes(in, "#define X x\n" + std::string(size, 'a') + "\nX\n");
        GppResult r = gppRunArgs({"-o", "/dev/full", std::string(in.utf8_str())});
        EXPECT_EQ(r.code, 1) << size;
        // A large output could fail at many writes and again on closing, but the run must report
        // it just once.
        EXPECT_EQ(r.errors, std::vector<std::string>{"Cannot write output file"}) << size;
    }
}

TEST(GppOutput, IncludeMarkersFollowTheFormat)
{
    GppResult r = gppRunPage("#define X 7\n#include \"inc.h\"\nX\n", {"-includemarker", "# % \"%\" %"},
                             {{"inc.h", "in X\n"}});
    const std::string in = "in.txt";
    ASSERT_EQ(r.errors.size(), 0u);
    // Start marker, an empty line for the definition, the include's markers
    // around its text, an empty line for the include line itself.
    EXPECT_NE(r.out.find("# 1 \""), std::string::npos);
    // The 1 after inc.h marks entering the file, and the 2 after in.txt below marks coming back.
    // The included text sees the page's macros, so "in X" is written as "in 7".
    EXPECT_NE(r.out.find("inc.h\" 1\nin 7\n# 3 \""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("in.txt\" 2\n\n7\n"), std::string::npos) << r.out;
}

TEST(GppOutput, AFourthMarkerPlaceholderIsRefused)
{
    GppResult r = gppRun("a\n", {"-includemarker", "%?%%@\\%"});
    EXPECT_TRUE(gppHas(r.errors, "only 3 substitutions allowed in -includemarker"));
    // line, name, flag (empty), the fourth dropped; @ is a blank, \% a literal %.
    EXPECT_EQ(r.out.substr(0, 1), "1");
    EXPECT_NE(r.out.find(" %\n"), std::string::npos) << r.out;
}

TEST(GppRuns, NothingSurvivesFromOneRunToTheNext)
{
    // Leaves behind as much as one run can: a macro, another quote character, silenced warnings,
    // no standard folder and DOS line ends. The second run looks for a trace of each.
    GppResult first = gppRunPage("#define LEFT 1\n#mode quote \"@\"\n", {"-warninglevel", "0", "-nostdinc", "-z"});
    ASSERT_TRUE(first.errors.empty());
    GppResult second = gppRunPage("LEFT \\x\n#undef A B\n#include <wait.h>\n");
    // LEFT unchanged shows that the macro is gone, and \x written as x shows that the backslash
    // quotes again.
    EXPECT_EQ(second.out.substr(0, 7), "LEFT x\n");
    EXPECT_EQ(second.out.find('\r'), std::string::npos);
    EXPECT_TRUE(gppHas(second.warnings, "Extra argument to #undef ignored"));
    // A wait.h that was not found would be told at in.txt and fail here. Messages placed in the
    // system's own headers are let through, since their content differs between systems.
    for (const std::string& m : second.located)   // wait.h was found in /usr/include
        EXPECT_TRUE(m.find("/in.txt:") == std::string::npos || m.find("Extra argument") != std::string::npos) << m;
}
}   // namespace
