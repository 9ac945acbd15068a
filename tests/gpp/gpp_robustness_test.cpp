// Input that must neither crash nor hang the engine.

#include "gpp/gpprun.h"

#include <gtest/gtest.h>

namespace
{
TEST(GppRobustness, RecursiveMacrosStopAtTheDepthBoundWithAMessage)
{
    const char* inputs[] = {"#define X X\nX\n", "#define A A A\nA\n", "#define F(a) F(a)\nF(1)\n"};
    for (const char* in : inputs)
    {
        GppResult r = gppRunPage(in);
        EXPECT_TRUE(gppHas(r.errors, "Too many nested macro calls or includes")) << in;
        EXPECT_NE(r.code, 0);
    }
}

TEST(GppRobustness, AFileIncludingItselfStops)
{
    GppResult r = gppRunPage("#include \"self.h\"\n", {}, {{"self.h", "x\n#include \"self.h\"\n"}});
    EXPECT_TRUE(gppHas(r.errors, "Too many nested macro calls or includes"));
}

TEST(GppRobustness, RunsAreIndependentWhenRepeated)
{
    const std::string input = "#define X 1\n#if X\nyes\n#endif\n#mode save\n#mode quote \"@\"\n@\\\n";
    std::string first = gppRunPage(input).out;
    for (int i = 0; i < 3; ++i)
    {
        // A run that ends early in the middle of everything leaves nothing behind.
        gppRunPage("#ifdef A\n#mode save\n#define B B\nB\n");
        EXPECT_EQ(gppRunPage(input).out, first);
    }
}

TEST(GppRobustness, ModeRestoreOnAnEmptyStackIsBounded)
{
    std::string in;
    for (int i = 0; i < 20; ++i)
        in += "#mode restore\n";
    in += "\\x\n";
    GppResult r = gppRunPage(in);
    EXPECT_EQ(r.errors.size(), 20u);
    EXPECT_EQ(r.out.substr(r.out.size() - 2), "x\n");
}

TEST(GppRobustness, SyntaxThatMatchesNothingStillAdvances)
{
    // A comment whose start and end can both match empty text must not loop.
    GppResult r = gppRunPage("#mode comment \"\\w\" \"\"\nabc\n");
    EXPECT_EQ(r.out, "\nabc\n");
    GppResult r2 = gppRunPage("#mode user \"\\w\" \"\\w\" \"\" \"\" \"\" \"\" \"\" \"#\" \"\"\n#define X x\nX y\n");
    EXPECT_EQ(r2.out.substr(r2.out.size() - 4), "x y\n");
}
}   // namespace
