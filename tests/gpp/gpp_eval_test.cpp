// The arithmetic evaluator behind #eval and #if.

#include "gpp/gpprun.h"

#include <gtest/gtest.h>

namespace
{
// The text in before is put ahead of the #eval line, so macros defined there apply to the
// expression. The line feed ending the #eval line goes with the directive, so expected results
// carry none.
std::string Eval(const std::string& expr, const std::string& before = "")
{
    return gppRunPage(before + "#eval " + expr + "\n").out;
}

// Text that doesn't evaluate comes out unchanged, as "(1" and "+5" do. Division and remainder
// group tightly: 2*3/4 is 0 because 3/4 is taken first, and 8/4%3 is 8 because 4%3 gives 1. Two
// numbers compare by value, so 2 < 10 holds; with 1a on one side the comparison is textual and 2 <
// 1a fails. Results wrap at 32 bits.
TEST(GppEval, ExpressionTable)
{
    const struct
    {
        const char* expr;
        const char* result;
    } cases[] = {
        {"1+2*3", "7"},       {"(1+2)*3", "9"},     {"10-2-3", "5"},      {"2*3/4", "0"},
        {"8/4%3", "8"},       {"-5", "-5"},         {"3 - -5", "3 - -5"}, {"3-(-5)", "8"},
        {"+5", "+5"},         {"0x10", "16"},       {"010", "8"},         {"abc == abc", "1"},
        {"abc < abd", "1"},   {"ab < abc", "1"},    {"2 < 10", "1"},      {"2 < 1a", "0"},
        {"length(hello world)", "11"}, {"yes", "yes"}, {"!0", "1"},        {"~0", "-1"},
        {"1 || 0", "1"},      {"0 && 1", "0"},      {"6 & 3", "2"},       {"6 | 3", "7"},
        {"6 ^ 3", "5"},       {"7 % 3", "1"},       {"-7 / 2", "-3"},     {"3 != 4", "1"},
        {"3 >= 3", "1"},      {"3 > 3", "0"},       {"3 <= 2", "0"},      {"2147483647+1", "-2147483648"},
        {"0xFFFFFFFF", "-1"}, {"65536*65536", "0"}, {"(1", "(1"},         {"length(a", "length(a"},
        {"1 + 2", "3"},       {"1 +", "1 +"},       {"abc = abc", "abc = abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c.expr), c.result) << c.expr;
}

TEST(GppEval, DefinedExistsOnlyDuringAnExpression)
{
    EXPECT_EQ(Eval("defined(X)"), "0");
    EXPECT_EQ(Eval("defined(X)", "#define X\n"), "1");
    EXPECT_EQ(Eval("defined(X) && defined(Y)", "#define X\n"), "0");
    // The leading 0 is the #eval result; the #ifdef that follows finds no macro and the last line
    // stays plain text.
    GppResult after = gppRunPage("#eval defined(X)\n#ifdef defined\nleft\n#endif\ndefined(X)\n");
    EXPECT_EQ(after.out, "0defined(X)\n");
    // A page's own macro of that name wins over the built-in one, at the cost of a warning.
    GppResult own = gppRunPage("#define defined(a) 7\n#eval defined(X)\n");
    EXPECT_EQ(own.out, "7");
    EXPECT_TRUE(gppHas(own.warnings, "the defined(...) macro is already defined"));
}

TEST(GppEval, MacrosAreExpandedBeforeEvaluation)
{
    EXPECT_EQ(Eval("N*2", "#define N 21\n"), "42");
    EXPECT_EQ(Eval("SQ(3)", "#define SQ(x) (x*x)\n"), "9");
}

TEST(GppEval, DivisionFaultsAreReportedAndLeaveTheText)
{
    // The last two divide the smallest int by -1, whose quotient 2147483648 doesn't fit, so they
    // get the same message as a zero divisor.
    const char* exprs[] = {"7/0", "7%0", "(-2147483647-1)/(-1)", "(-2147483647-1)%(-1)"};
    for (const char* e : exprs)
    {
        GppResult r = gppRunPage(std::string("#eval ") + e + "\n");
        EXPECT_EQ(r.out, e);
        EXPECT_EQ(r.errors, std::vector<std::string>{"Division by zero in expression"}) << e;
    }
    // The failed expression stays as the text 1/0, and a condition counts text other than 0 as
    // true.
    GppResult cond = gppRunPage("#if 1/0\nshown\n#endif\n");
    EXPECT_EQ(cond.out, "shown\n");
}

TEST(GppEval, DeepExpressionsFailInsteadOfExhaustingTheStack)
{
    std::string deep = std::string(200000, '(') + "1" + std::string(200000, ')');
    EXPECT_EQ(Eval(deep), deep);
    std::string bangs = std::string(100000, '!') + "0";
    std::string flat;
    for (int i = 0; i < 200000; ++i)
        flat += "1+";
    flat += "1";
    EXPECT_EQ(Eval(flat), flat);   // too much work: fails quickly, does not hang
    EXPECT_EQ(Eval(bangs), bangs);
    // Moderate nesting must still evaluate, so the depth limit can't be set too low.
    EXPECT_EQ(Eval(std::string(20, '(') + "1" + std::string(20, ')')), "1");
}
}   // namespace
