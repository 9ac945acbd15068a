// Fuzz target for the preprocessor engine: the data holds an option vector
// (arguments separated by 0x01, ended by a NUL) and then the input text.
// Options that would name files are left out so the fuzzer writes nothing
// outside its own files. Each input is run three ways that must agree: with
// plain text copied in runs, with every character taken step by step, and
// included through the include cache that an earlier run filled.

#include "gpp/gpp.h"
#include "gpp/gpp_internal.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
std::string g_messages;

std::string ReadAll(const std::string& path)
{
    std::string r;
    if (FILE* f = std::fopen(path.c_str(), "rb"))
    {
        char b[4096];
        for (size_t n; (n = std::fread(b, 1, sizeof b, f)) > 0;)
            r.append(b, n);
        std::fclose(f);
    }
    return r;
}

struct Run
{
    int code;
    std::string out, messages;
    bool operator!=(const Run& o) const { return code != o.code || out != o.out || messages != o.messages; }
};
}   // namespace

extern "C" void gppBugMessage(const char* message, const char* file, int line)
{
    g_messages += std::string("E ") + message + " " + file + ":" + std::to_string(line) + "\n";
}

extern "C" void gppWarningMessage(const char* message, const char* file, int line)
{
    g_messages += std::string("W ") + message + " " + file + ":" + std::to_string(line) + "\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string base = "/tmp/qs_fuzz_gpp_" + std::to_string(getpid());
    static const std::string inPath = base + ".in";
    static const std::string outPath = base + ".out";
    static const std::string pagePath = base + ".page";

    std::string all(reinterpret_cast<const char*>(data), size);
    size_t nul = all.find('\0');
    std::string opts = nul == std::string::npos ? std::string() : all.substr(0, nul);
    std::string text = nul == std::string::npos ? all : all.substr(nul + 1);

    std::vector<std::string> args = {"gpp", "-nostdinc"};
    if (!opts.empty() && (opts[0] & 1))
    {
        const char* page[] = {"+n", "-M", "\\n#\\w", "\\n", " ", " ", "\\n", "", "",
                              "-U", "", "", "(", ",", ")", "(", ")", "#", "\\"};
        args.insert(args.end(), std::begin(page), std::end(page));
    }
    size_t start = 0;
    while (start < opts.size())
    {
        size_t end = opts.find('\x01', start);
        if (end == std::string::npos)
            end = opts.size();
        std::string a = opts.substr(start, end - start);
        start = end + 1;
        // Parameters of earlier options may be anything; a bare word would be
        // an input file and -o/-O an output file, so those are dropped.
        bool isParam = false;
        if (args.size() > 2)
        {
            const std::string& prev = args.back();
            isParam = prev == "-D" || prev == "-I" || prev == "-c" || prev == "-s" || prev == "-includemarker" ||
                      prev == "-warninglevel" || prev.compare(0, 2, "+c") == 0 || prev.compare(0, 2, "+s") == 0 ||
                      prev == "-M" || prev == "-U";
        }
        if (a == "-o" || a == "-O" || a == "-I" || (a.compare(0, 2, "-I") == 0))
            continue;
        if (!isParam && (a.empty() || (a[0] != '-' && a[0] != '+')))
            continue;
        args.push_back(a);
    }
    // Trailing option parameters must not swallow the output and input options.
    for (int i = 0; i < 10; ++i)
        args.push_back("-q");

    FILE* f = std::fopen(inPath.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    // The page includes the text as its header, with the text after it again.
    f = std::fopen(pagePath.c_str(), "wb");
    if (!f)
        return 0;
    const std::string page = "#include \"" + inPath + "\"\n" + text;
    std::fwrite(page.data(), 1, page.size(), f);
    std::fclose(f);
    args.push_back("-o");
    args.push_back(outPath);
    auto run = [&](const std::string& input, gppIncludeCache* cache, bool plainRuns = true) {
        std::vector<std::string> all = args;
        all.push_back(input);
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        g_messages.clear();
        Run r;
        gppRunSettings settings;
        settings.plainRuns = plainRuns;
        r.code = gppMainMemory(cache, static_cast<int>(all.size()), argv.data(), nullptr, 0, nullptr, nullptr,
                               nullptr, &settings);
        r.out = ReadAll(outPath);
        r.messages = g_messages;
        return r;
    };
    const Run runs = run(inPath, nullptr);
    const Run steps = run(inPath, nullptr, false);
    if (runs != steps)
        std::abort();
    gppIncludeCache* cache = gppNewIncludeCache();
    const Run first = run(pagePath, cache);
    const Run again = run(pagePath, cache);
    gppDeleteIncludeCache(cache);
    if (first != again)
        std::abort();
    return 0;
}
