// Fuzz target for the preprocessor engine: the data holds an option vector
// (arguments separated by 0x01, ended by a NUL) and then the input text.
// Options that would name files are left out so the fuzzer writes nothing
// outside its own two files.

#include "gpp/gpp.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" void gppBugMessage(const char*, const char*, int) {}
extern "C" void gppWarningMessage(const char*, const char*, int) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string base = "/tmp/qs_fuzz_gpp_" + std::to_string(getpid());
    static const std::string inPath = base + ".in";
    static const std::string outPath = base + ".out";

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
    args.push_back("-o");
    args.push_back(outPath);
    args.push_back(inPath);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    gppMain(static_cast<int>(args.size()), argv.data());
    return 0;
}
