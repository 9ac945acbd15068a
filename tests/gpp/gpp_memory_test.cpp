// Runs over text in memory give what the same run over files gives: the
// same output bytes, the same messages with the same names and lines, and
// includes found beside the name the text is read as.

#include "gpp/gpp.h"
#include "gpp/gpprun.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

namespace
{
std::vector<char*> Argv(std::vector<std::string>& all)
{
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    return argv;
}

// The engine in memory: the arguments as given, the input read as the file
// inputName.
GppResult RunInMemory(const std::vector<std::string>& args, const std::string& input, const std::string& inputName,
                      gppIncludeCache* cache = nullptr)
{
    GppResult r;
    std::vector<std::string> all = {"gpp"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv = Argv(all);
    GppResult* previous = gppSetCollector(&r);
    r.code = gppMainMemory(cache, static_cast<int>(all.size()), argv.data(), input.data(), input.size(),
                           inputName.c_str(), &r.out);
    gppSetCollector(previous);
    return r;
}

struct MemoryCase
{
    const char* what;
    std::string input;
};
} // namespace

TEST(GppMemory, TextInMemoryGivesWhatTheSameFileGives)
{
    const MemoryCase cases[] = {
        {"plain text and a macro", "#define X <b>x</b>\nA X and X(1)\n"},
        {"carriage returns are dropped", "#define X 1\r\nX\r\nend\r\n"},
        {"a zero byte ends the input", std::string("X before\0after X\n", 17)},
        {"an include beside the input", "#include \"beside.h\"\nY\n"},
        {"a missing include names the input and its line", "one\ntwo\n#include \"missing.h\"\nY\n"},
        {"an unclosed call", "#define F(a) [a]\nF(open\n"},
        {"an empty input", ""},
        {"no final line feed", "#define X 1\nX"},
    };
    qsTempDir dir;
    ASSERT_TRUE(qsWriteBytes(dir.File("beside.h"), "#define Y from beside\n"));
    const std::string in = std::string(dir.File("in.txt").utf8_str());
    const std::string out = std::string(dir.File("out.txt").utf8_str());
    std::vector<std::string> options = gppPageSyntax();
    options.push_back("-DX=ex");
    for (const MemoryCase& c : cases)
    {
        ASSERT_TRUE(qsWriteBytes(dir.File("in.txt"), c.input));
        std::vector<std::string> args = options;
        args.insert(args.end(), {"-o", out, in});
        GppResult fromFile = gppRunArgs(args);
        fromFile.out = qsReadBytes(dir.File("out.txt"));

        // The file now holds something else: only the memory can give the text.
        ASSERT_TRUE(qsWriteBytes(dir.File("in.txt"), "wrong\n"));
        GppResult fromMemory = RunInMemory(options, c.input, in);
        EXPECT_EQ(fromMemory.out, fromFile.out) << c.what;
        EXPECT_EQ(fromMemory.located, fromFile.located) << c.what;
        EXPECT_EQ(fromMemory.code, fromFile.code) << c.what;
    }
}

TEST(GppMemory, FilesNamedInTheArgumentsStillTakeThePlaceOfTheMemory)
{
    qsTempDir dir;
    const std::string in = std::string(dir.File("in.txt").utf8_str());
    const std::string out = std::string(dir.File("out.txt").utf8_str());
    ASSERT_TRUE(qsWriteBytes(dir.File("in.txt"), "from the file\n"));

    GppResult input = RunInMemory({in}, "from memory\n", "memory.txt");
    EXPECT_EQ(input.out, "from the file\n");

    GppResult output = RunInMemory({"-o", out}, "from memory\n", "memory.txt");
    EXPECT_EQ(output.out, "");
    EXPECT_EQ(qsReadBytes(dir.File("out.txt")), "from memory\n");
    EXPECT_EQ(output.code, 0);
}

TEST(GppMemory, TheCacheServesRunsInMemory)
{
    qsTempDir dir;
    ASSERT_TRUE(qsWriteBytes(dir.File("macros.h"), "#define NAME header\n"));
    const std::string in = std::string(dir.File("page.htm").utf8_str());
    gppIncludeCache* cache = gppNewIncludeCache();
    std::vector<std::string> options = gppPageSyntax();
    for (const char* page : {"#include \"macros.h\"\nNAME one\n", "#include \"macros.h\"\nNAME two\n"})
    {
        GppResult cached = RunInMemory(options, page, in, cache);
        GppResult plain = RunInMemory(options, page, in);
        EXPECT_EQ(cached.out, plain.out) << page;
        EXPECT_NE(cached.out.find("header"), std::string::npos) << cached.out;
    }
    gppDeleteIncludeCache(cache);
}
