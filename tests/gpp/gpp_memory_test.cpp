// Runs over text in memory give what the same run over files gives: the
// same output bytes, the same messages with the same names and lines, and
// includes found beside the name the text is read as.

#include "gpp/gpp.h"
#include "gpp/gpprun.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>

#include <unistd.h>

#include <map>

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
                      gppIncludeCache* cache = nullptr, const char* readRoot = nullptr)
{
    GppResult r;
    std::vector<std::string> all = {"gpp"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv = Argv(all);
    GppResult* previous = gppSetCollector(&r);
    r.code = gppMainMemory(cache, static_cast<int>(all.size()), argv.data(), input.data(), input.size(),
                           inputName.c_str(), &r.out, readRoot);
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

TEST(GppMemory, IncludesAreReadOnlyFromBelowTheReadRoot)
{
    qsTempDir top;
    const wxString project = top.File("project");
    const wxString outside = top.File("outside");
    ASSERT_TRUE(wxMkdir(project) && wxMkdir(outside) && wxMkdir(project + "/inc"));
    ASSERT_TRUE(qsWriteBytes(outside + "/secret.txt", "SECRET\n"));
    ASSERT_TRUE(qsWriteBytes(project + "/inside.h", "inside\n"));
    ASSERT_TRUE(qsWriteBytes(project + "/inc/deep.h", "deep\n"));
    ASSERT_EQ(symlink("../outside/secret.txt", (project + "/linked.h").utf8_str()), 0);
    ASSERT_EQ(symlink("inside.h", (project + "/alias.h").utf8_str()), 0);
    ASSERT_EQ(symlink("../outside", (project + "/away").utf8_str()), 0);
    const std::string root = std::string(project.utf8_str()) + "/";
    const std::string secret = std::string(outside.utf8_str()) + "/secret.txt";
    const std::string in = root + "page.htm";
    const struct
    {
        const char* what;
        std::string input;
        std::vector<std::string> options;
        std::string out;        // what reaches the output
        std::string refused;    // the name refused; empty: none
    } cases[] = {
        {"a file beside the input", "#include \"inside.h\"\n", {}, "inside\n", ""},
        {"a file below it", "#include \"inc/deep.h\"\n", {}, "deep\n", ""},
        {"a link to a file inside", "#include \"alias.h\"\n", {}, "inside\n", ""},
        {"an include folder inside", "#include \"deep.h\"\n", {"-I" + root + "inc"}, "deep\n", ""},
        {"an absolute path outside", "#include \"" + secret + "\"\n", {}, "", secret},
        {"a climb out", "#include \"../outside/secret.txt\"\n", {}, "", "../outside/secret.txt"},
        {"a link to a file outside", "#include \"linked.h\"\n", {}, "", "linked.h"},
        {"a linked folder leading out", "#include \"away/secret.txt\"\n", {}, "", "away/secret.txt"},
        {"an include folder outside", "#include \"secret.txt\"\n", {"-I" + std::string(outside.utf8_str())},
         "", "secret.txt"},
        {"an include folder outside found before one inside", "#include \"inside.h\"\n",
         {"-nocurinc", "-I" + std::string(outside.utf8_str()), "-I" + root}, "inside\n", ""},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> options = gppPageSyntax();
        options.insert(options.end(), c.options.begin(), c.options.end());
        const GppResult r = RunInMemory(options, "a\n" + c.input + "b\n", in, nullptr, root.c_str());
        EXPECT_EQ(r.out, "a\n" + c.out + "b\n") << c.what;
        EXPECT_EQ(r.out.find("SECRET"), std::string::npos) << c.what;
        if (c.refused.empty())
        {
            EXPECT_EQ(r.code, 0) << c.what;
            EXPECT_TRUE(r.errors.empty()) << c.what << ": " << (r.errors.empty() ? "" : r.errors[0]);
        }
        else
        {
            EXPECT_EQ(r.code, 1) << c.what;
            EXPECT_TRUE(gppHas(r.errors, "Requested include file " + c.refused + " lies outside the project folder"))
                << c.what << ": " << (r.errors.empty() ? "" : r.errors[0]);
            EXPECT_TRUE(gppHas(r.located, in + ":2: Requested include file " + c.refused +
                                              " lies outside the project folder"))
                << c.what << ": " << (r.located.empty() ? "" : r.located[0]);
        }
    }
    // Without a root the engine reads what the name finds.
    EXPECT_EQ(RunInMemory(gppPageSyntax(), "#include \"linked.h\"\n", in).out, "SECRET\n");
    // An empty root lets nothing in.
    EXPECT_EQ(RunInMemory(gppPageSyntax(), "#include \"inside.h\"\n", in, nullptr, "").code, 1);
}

namespace
{
void NoteLook(void* user, const char* path, bool found)
{
    static_cast<std::vector<std::string>*>(user)->push_back(std::string(found ? "+" : "-") + path);
}
} // namespace

// What an output depends on besides its input: every file an include opened
// and every place it looked first and found nothing, so that a file appearing
// there later is known to change the output. A run that takes an include from
// the cache still tells the look that found it.
TEST(GppMemory, EveryPlaceAnIncludeLookedAtIsTold)
{
    qsTempDir dir;
    ASSERT_TRUE(wxMkdir(dir.File("inc")) && wxMkdir(dir.File("sub")));
    ASSERT_TRUE(qsWriteBytes(dir.File("inc/a.h"), "#define A from inc\n"));
    ASSERT_TRUE(qsWriteBytes(dir.File("inc/b.h"), "#define B from inc\n"));
    ASSERT_TRUE(qsWriteBytes(dir.File("sub/b.h"), "#define B beside\n"));
    const std::string root = std::string(dir.Path().utf8_str());
    const std::string inputName = root + "/sub/page.htm";
    struct Case
    {
        const char* what;
        std::string input;
        std::vector<std::string> looks;
    } cases[] = {
        {"found on the include path after a miss beside the input", "#include \"a.h\"\nA\n",
         {"-" + root + "/sub/a.h", "+" + root + "/inc/a.h"}},
        {"found beside the input first", "#include \"b.h\"\nB\n", {"+" + root + "/sub/b.h"}},
        {"missing everywhere", "#include \"none.h\"\n",
         {"-" + root + "/sub/none.h", "-" + root + "/inc/none.h"}},
        {"no include, nothing looked at", "plain text\n", {}},
    };
    gppIncludeCache* cache = gppNewIncludeCache();
    for (int round = 0; round < 2; ++round)
    {
        for (const Case& c : cases)
        {
            std::vector<std::string> looks;
            gppRunSettings settings;
            settings.looked = NoteLook;
            settings.lookedUser = &looks;
            std::vector<std::string> all = {"gpp"};
            for (const std::string& a : gppPageSyntax())
                all.push_back(a);
            all.push_back("-I" + root + "/inc");
            std::vector<char*> argv = Argv(all);
            std::string out;
            GppResult r;
            GppResult* previous = gppSetCollector(&r);
            gppMainMemory(cache, static_cast<int>(all.size()), argv.data(), c.input.data(), c.input.size(),
                          inputName.c_str(), &out, nullptr, &settings);
            gppSetCollector(previous);
            EXPECT_EQ(looks, c.looks) << c.what << (round ? " (from the cache)" : "");
        }
    }
    gppDeleteIncludeCache(cache);
}

namespace
{
// One run of a page's input (its header included on the first line, then
// the line that ends what the header wrote, then the body) with the header
// described; what came out after that line.
struct HeaderRun
{
    gppHeaderUse header;
    std::string body;   // the output after the line that ends the header's
    std::string said;
};

HeaderRun RunWithHeader(const std::string& root, const std::string& body, gppIncludeCache* cache,
                        bool plainRuns = true)
{
    const std::string input = "#include \"kopf.h\"\n@@ENDE@@\n" + body;
    const std::string inputName = root + "/seite.htm";
    std::vector<std::string> all = {"gpp"};
    for (const std::string& a : gppPageSyntax())
        all.push_back(a);
    std::vector<char*> argv = Argv(all);
    HeaderRun run;
    gppRunSettings settings;
    settings.header = &run.header;
    settings.plainRuns = plainRuns;
    std::string out;
    GppResult r;
    GppResult* previous = gppSetCollector(&r);
    gppMainMemory(cache, static_cast<int>(all.size()), argv.data(), input.data(), input.size(), inputName.c_str(),
                  &out, nullptr, &settings);
    gppSetCollector(previous);
    const size_t end = out.find("@@ENDE@@\n");
    run.body = end == std::string::npos ? out : out.substr(end + 9);
    for (const std::string& line : r.located)
        run.said += line + "\n";
    return run;
}

// The ledger's rule on what the engine tells: the run after holds what the
// run before gave when the header gives the same besides its macros and
// every macro under a name asked is the same.
bool SameForTheNamesAsked(const gppHeaderUse& before, const gppHeaderUse& after)
{
    if (!before.known || !after.known || before.rest != after.rest)
        return false;
    std::map<std::string, uint64_t> a(before.defined.begin(), before.defined.end());
    std::map<std::string, uint64_t> b(after.defined.begin(), after.defined.end());
    for (const std::string& name : before.asked)
    {
        const auto x = a.find(name), y = b.find(name);
        if ((x == a.end()) != (y == b.end()) || (x != a.end() && x->second != y->second))
            return false;
    }
    return true;
}
} // namespace

// A page's output depends on its macro header only through the state the
// header leaves and the macros the page asks for: the engine tells which,
// and whenever the header changes only in other macros the body comes out
// the same. Names asked include those no macro had, those a macro's body or
// an include taken from the cache looked up, and those a condition tested.
TEST(GppMemory, ThePagesOutputDependsOnlyOnTheHeaderMacrosItAsksFor)
{
    qsTempDir dir;
    const std::string root = std::string(dir.Path().utf8_str());
    ASSERT_TRUE(qsWriteBytes(dir.File("fuss.inc"), "<P>Fuß: GRUSS</P>\n"));
    const std::string base = "#define GRUSS „Grüß Gott“\n\n\n#define NAME(x) <B>x</B>\n\n\n#define UNBENUTZT 1\n\n\n"
                             "#define KETTE GRUSS und mehr\n\n\n";
    const struct
    {
        const char* what;
        std::string body;
        std::string header;   // the header after; the one before is base
        bool holds;
    } cases[] = {
        {"a macro the page does not call changed", "<P>GRUSS NAME(Welt)</P>\n",
         base + "#define UNBENUTZT 2\n\n\n", true},
        {"a blank line more in the header", "<P>GRUSS</P>\n", base + "\n\n", true},
        {"a macro the page calls changed", "<P>GRUSS</P>\n", base + "#define GRUSS Servus\n\n\n", false},
        {"a macro added that the page names", "<P>NEU und GRUSS</P>\n", base + "#define NEU neu\n\n\n", false},
        {"a macro added that a condition tests", "#ifdef SCHALTER\n<P>an</P>\n#endif\n",
         base + "#define SCHALTER\n\n\n", false},
        {"a macro changed that a called macro's body calls", "<P>KETTE</P>\n", base + "#define GRUSS Moin\n\n\n",
         false},
        {"a macro changed that an included file calls", "#include \"fuss.inc\"\n", base + "#define GRUSS Moin\n\n\n",
         false},
        {"a macro removed that the page calls", "<P>NAME(x)</P>\n", base + "#undef NAME\n", false},
        {"a conditional left open by the header", "<P>GRUSS</P>\n", base + "#ifdef NIE\n", false},
    };
    for (const bool cached : {false, true})
    {
        for (const auto& c : cases)
        {
            gppIncludeCache* cache = cached ? gppNewIncludeCache() : nullptr;
            ASSERT_TRUE(qsWriteBytes(dir.File("kopf.h"), base));
            // Twice with a cache: the second takes the header and the include from it.
            HeaderRun before = RunWithHeader(root, c.body, cache);
            if (cached)
                before = RunWithHeader(root, c.body, cache);
            ASSERT_TRUE(before.header.known) << c.what;
            EXPECT_EQ(before.header.bytes, base) << c.what;
            ASSERT_TRUE(qsWriteBytes(dir.File("kopf.h"), c.header));
            const HeaderRun after = RunWithHeader(root, c.body, cache);
            const bool holds = SameForTheNamesAsked(before.header, after.header);
            EXPECT_EQ(holds, c.holds) << c.what << (cached ? " (cached)" : "");
            if (holds)
            {
                EXPECT_EQ(after.body, before.body) << c.what << (cached ? " (cached)" : "");
                EXPECT_EQ(after.said, before.said) << c.what << (cached ? " (cached)" : "");
            }
            else
            {
                EXPECT_TRUE(after.body != before.body || after.said != before.said)
                    << c.what << (cached ? " (cached)" : "") << ": the same body " << after.body;
            }
            if (cache)
                gppDeleteIncludeCache(cache);
        }
    }
}

// Plain text is passed over in runs, yet every name in it is asked as the
// full step asks it, in the same order; and a header taken from the cache is
// described as the one read.
TEST(GppMemory, NamesAreAskedAsTheFullStepAsksThem)
{
    qsTempDir dir;
    const std::string root = std::string(dir.Path().utf8_str());
    ASSERT_TRUE(qsWriteBytes(dir.File("kopf.h"), "#define GRUSS „Grüß Gott“\n#define NAME(x) <B>x</B>\n#define LEER\n"));
    const struct
    {
        const char* what;
        std::string body;
    } cases[] = {
        {"words and macros", "<P>Straße GRUSS und NAME(Welt) überall</P>\n"},
        {"names no macro has, some twice", "Erst zweit Erst dritt\nzweit\n"},
        {"quoted and odd names", "a\\GRUSS b \\\"x\\\" «Zitat» 中文 NAME\n"},
        {"a condition and a skipped part", "#ifdef SCHALTER\nverborgen Wort\n#else\nsichtbar\n#endif\n"},
        {"a macro's argument", "NAME(innen GRUSS außen)\n"},
        {"a name at the end of the input", "nur LEER"},
    };
    for (const auto& c : cases)
    {
        const HeaderRun full = RunWithHeader(root, c.body, nullptr, false);
        const HeaderRun plain = RunWithHeader(root, c.body, nullptr, true);
        ASSERT_TRUE(full.header.known) << c.what;
        EXPECT_EQ(plain.header.asked, full.header.asked) << c.what;
        EXPECT_EQ(plain.body, full.body) << c.what;
        gppIncludeCache* cache = gppNewIncludeCache();
        for (int round = 0; round < 2; ++round)
        {
            const HeaderRun cached = RunWithHeader(root, c.body, cache);
            EXPECT_EQ(cached.header.asked, full.header.asked) << c.what << " round " << round;
            EXPECT_EQ(cached.header.rest, full.header.rest) << c.what << " round " << round;
            EXPECT_EQ(cached.header.defined, full.header.defined) << c.what << " round " << round;
            EXPECT_EQ(cached.header.bytes, full.header.bytes) << c.what << " round " << round;
        }
        gppDeleteIncludeCache(cache);
    }
}
