// Runs the built-in preprocessor with this program's command line, so that it
// can be tried and compared on files with any options.

#include "gpp/gpp.h"

#include <cstdio>

namespace
{
int g_errors = 0;
}

extern "C" void gppBugMessage(const char* message, const char* fileName, int line)
{
    ++g_errors;
    std::fprintf(stderr, "%s:%d: error: %s.\n", fileName, line, message);
}

extern "C" void gppWarningMessage(const char* message, const char* fileName, int line)
{
    std::fprintf(stderr, "%s:%d: warning: %s.\n", fileName, line, message);
}

int main(int argc, char** argv)
{
    int result = gppMain(argc, argv);
    return result != 0 ? result : (g_errors ? 1 : 0);
}
