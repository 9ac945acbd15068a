// Where messages point: the file and the line of the construct they are
// about, whatever the engine has read by then; and which of them the warning
// level lets through.

#include "gpp/gpp.h"
#include "gpp/gpprun.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct Told
{
    const char* file;
    int line;
    const char* text;
    bool warning;
};

std::string Located(const Told& t)
{
    return std::string(t.file) + ":" + std::to_string(t.line) + ": " + t.text;
}

// "file:line: message" of every report, the file without its folder.
std::vector<std::string> WithoutFolders(const std::vector<std::string>& located)
{
    std::vector<std::string> told;
    for (const std::string& m : located)
        told.push_back(m.substr(m.rfind('/', m.find(':')) + 1));
    return told;
}

const char* const kDiv = "Division by zero in expression";
const char* const kMissing = "Missing argument in meta-macro";
const char* const kIfOpen = "#if without #endif";

struct Case
{
    const char* what;
    std::string input;   // in.txt
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> options;
    std::vector<Told> told;   // at the default warning level, in order
};

TEST(GppMessages, EveryMessageNamesTheLineOfItsConstructAndLevelZeroKeepsOnlyErrors)
{
    const Case cases[] = {
        // The last line of an included file, with no line feed after it.
        {"a faulty #if on the last line of an include", "a\n#include \"inc.h\"\nb\n",
         {{"inc.h", "one\ntwo\n#if 1/0"}}, {},
         {{"inc.h", 3, kDiv, false}, {"inc.h", 3, kIfOpen, true}}},
        {"a faulty #if on the only line of an include", "#include \"inc.h\"\n", {{"inc.h", "#if 1/0\n#endif"}}, {},
         {{"inc.h", 1, kDiv, false}}},
        {"an open call on the last line of an include", "#include \"inc.h\"\nafter\n",
         {{"inc.h", "#define F(a) <a>\nx\nF(1"}}, {},
         {{"inc.h", 3, "Call of macro F not closed before the end of the input", true}}},
        {"a meta-macro without argument on the last line of an include", "#include \"inc.h\"\n",
         {{"inc.h", "x\n#undef"}}, {}, {{"inc.h", 2, kMissing, false}}},
        {"the same with a final line feed", "#include \"inc.h\"\n", {{"inc.h", "x\n#undef\n"}}, {},
         {{"inc.h", 2, kMissing, false}}},
        // The input itself: the line feed that ends the construct is read
        // before the message, and must not move it a line down.
        {"a fault in the input", "a\nb\n#undef\nc\n", {}, {}, {{"in.txt", 3, kMissing, false}}},
        {"a fault on the input's last line", "a\n#else", {}, {}, {{"in.txt", 2, "#else without #if", false}}},
        {"includes two deep, and the line after coming back", "top\n#include \"a.h\"\n#undef\n",
         {{"a.h", "#include \"b.h\"\n#eval 1/0\n"}, {"b.h", "b\n#undef"}}, {},
         {{"b.h", 2, kMissing, false}, {"a.h", 2, kDiv, false}, {"in.txt", 3, kMissing, false}}},
        // Text in memory: a body at the line of its call, an argument where
        // it stands.
        {"a fault in a macro body", "#define F(a) #eval a/0\nx\nF(1)\n", {}, {}, {{"in.txt", 3, kDiv, false}}},
        {"faults in arguments over several lines", "#define F(a,b) [a|b]\nF(\n#eval 1/0\n,\nx\n#undef\n)\n", {},
         {}, {{"in.txt", 3, kDiv, false}, {"in.txt", 6, kMissing, false}}},
        {"a fault in an argument of a call in an include", "#include \"inc.h\"\n",
         {{"inc.h", "#define F(a) a\nF(x,\n#undef\n)"}}, {}, {{"inc.h", 3, kMissing, false}}},
        {"a comment left open in an include", "#include \"inc.h\"\n", {{"inc.h", "a\nb /* open\nc"}},
         {"+c", "/*", "*/"}, {{"inc.h", 2, "Input ended while scanning a comment/string", false}}},
        // Conditionals inside the condition of another.
        {"an #if in an #if expression left open", "a\n#if #if 1\nb\n", {}, {}, {{"in.txt", 2, kIfOpen, true}}},
        {"an #ifdef in an #if expression left open", "#include \"inc.h\"\n", {{"inc.h", "a\n#if #ifdef X"}}, {},
         {{"inc.h", 2, kIfOpen, true}}},
        {"an #if in an #ifeq argument left open", "#define C #if 1\n#ifeq C x\ny\n", {}, {},
         {{"in.txt", 2, "#ifeq without #endif", true}}},
        {"an #if in an #if expression closed once", "#if #if 1\n#endif\n", {}, {}, {{"in.txt", 1, kIfOpen, true}}},
        {"an #if in an #if expression closed twice", "#if #if 1\n#endif\n#endif\n", {}, {}, {}},
        // The warnings of expressions.
        {"a defined macro of the writer's", "x\n#define defined(a) 1\n#if 1\n#endif\n", {}, {},
         {{"in.txt", 3, "the defined(...) macro is already defined", true}}},
        {"defined redefined inside an expression", "x\n#if #define defined 1\n#endif\n", {}, {},
         {{"in.txt", 2, "the defined(...) macro was redefined in expression", true}}},
        {"extra arguments", "#define X\n#undef X Y\n#ifndef X Y\n#endif Z\n", {}, {},
         {{"in.txt", 2, "Extra argument to #undef ignored", true},
          {"in.txt", 3, "Extra argument to #ifndef ignored", true},
          {"in.txt", 4, "Extra argument to #endif ignored", true}}},
    };
    for (const Case& c : cases)
    {
        for (const char* level : {"", "0"})
        {
            std::vector<std::string> options = c.options;
            if (*level)
                options.insert(options.end(), {"--warninglevel", level});
            const GppResult r = gppRunPage(c.input, options, c.files);
            std::vector<std::string> expected;
            for (const Told& t : c.told)
            {
                if (!*level || !t.warning)
                    expected.push_back(Located(t));
            }
            EXPECT_EQ(WithoutFolders(r.located), expected) << c.what << (*level ? " at level 0" : "");
            if (*level)
            {
                EXPECT_TRUE(r.warnings.empty()) << c.what;
            }
        }
    }
}

TEST(GppMessages, AnIncludeTakenFromTheCacheTellsTheSameLines)
{
    // The same bytes included by a second run come from the cache, with
    // the messages and open conditionals they gave the first time.
    qsTempDir dir;
    qsWriteBytes(dir.File("inc.h"), "#define X\n#undef X Y\n#if #if 1");
    qsWriteBytes(dir.File("in.txt"), "a\n#include \"inc.h\"\nb\n");
    gppIncludeCache* cache = gppNewIncludeCache();
    std::vector<std::string> first;
    for (int run = 0; run < 2; ++run)
    {
        std::vector<std::string> args = gppPageSyntax();
        args.insert(args.end(), {"-o", std::string(dir.File("out.txt").utf8_str()),
                                 std::string(dir.File("in.txt").utf8_str())});
        const GppResult r = gppRunArgs(args, cache);
        EXPECT_EQ(WithoutFolders(r.located),
                  (std::vector<std::string>{"inc.h:2: Extra argument to #undef ignored", "inc.h:3: #if without #endif"}))
            << "run " << run;
    }
    gppDeleteIncludeCache(cache);
}
}   // namespace
