// The arithmetic evaluator behind #eval and #if: a recursive splitter that
// works on text, with comparisons that fall back to comparing text.

#include "gpp/gpp_internal.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace gpp
{

namespace
{
// Deeper expressions than this fail instead of exhausting the stack, and an
// expression that needs more scanning than this fails instead of hanging.
const int kMaxEvalDepth = 1000;
// 1 << 26 is 67,108,864 steps, one for each character SpliceInfix looks at. All levels of one
// Evaluator share them, since each level may scan its text again for each of the 16 operators.
const long kMaxEvalWork = 1L << 26;

// Finds the rightmost occurrence of op outside parentheses in [start, end).
bool SpliceInfix(const std::string& s, size_t start, size_t end, const char* op, size_t& at, long& work)
{
    const size_t len = std::strlen(op);
    int depth = 0;
    for (size_t i = end; i-- > start;)
    {
        // False means either no match or no work left; the caller tells them apart by work being
        // below zero.
        if (--work < 0)
            return false;
        char c = s[i];
        if (c == ')')
            ++depth;
        else if (c == '(')
        {
            // An opening parenthesis without a partner to its right encloses the rest of the
            // range, so nothing further left can be outside it.
            if (--depth < 0)
                return false;
        }
        if (depth == 0 && i + len <= end && s.compare(i, len, op) == 0)
        {
            at = i;
            return true;
        }
    }
    return false;
}

void TrimRange(const std::string& s, size_t& start, size_t& end)
{
    while (start < end && IsWhite(static_cast<unsigned char>(s[start])))
        ++start;
    while (end > start && IsWhite(static_cast<unsigned char>(s[end - 1])))
        --end;
}

bool ParseNumber(const std::string& s, size_t start, size_t end, int32_t& v)
{
    if (start >= end)
        return false;
    std::string t = s.substr(start, end - start);
    char* stop = nullptr;
    errno = 0;
    // Base 0 reads "0x1F" as 31 and "010" as 8. The whole range must be used up, so "12ab" is no
    // number.
    long long n = std::strtoll(t.c_str(), &stop, 0);
    if (stop != t.c_str() + t.size() || stop == t.c_str())
        return false;
    // Keeps the low 32 bits: 4294967295 becomes -1.
    v = static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(n)));
    return true;
}

class Evaluator
{
public:
    Evaluator(Engine& engine, const std::string& s) : m_engine(engine), m_s(s) {}

    bool Eval(size_t start, size_t end, int32_t& result)
    {
        // Depth is counted before the test and taken back on both ways out, so it stays right for
        // the sibling part evaluated next.
        if (++m_depth > kMaxEvalDepth || m_work < 0)
        {
            --m_depth;
            return false;
        }
        bool ok = DoEval(start, end, result);
        --m_depth;
        return ok;
    }

private:
    bool DoEval(size_t start, size_t end, int32_t& result)
    {
        TrimRange(m_s, start, end);
        if (start >= end)
            return false;
        // Loosest binding first: the operator split on first is applied last, so 1+2*3 splits at
        // "+" and gives 7. A longer operator must come before its own prefix, or ">=" would be
        // split at ">".
        static const char* const ops[] = {"||", "&&", "|", "^", "&", "!=", "==", ">=", ">", "<=", "<",
                                          "+",  "-",  "*", "/", "%"};
        for (const char* op : ops)
        {
            size_t at;
            if (!SpliceInfix(m_s, start, end, op, at, m_work))
            {
                if (m_work < 0)
                    return false;
                continue;
            }
            // A minus at the very start is a sign, left for the unary case below. In "-3-2" the
            // rightmost one is found instead, giving -3 - 2 = -5.
            if (op[0] == '-' && at == start)
                continue;
            const size_t rstart = at + std::strlen(op);
            int32_t l = 0, r = 0;
            // Splitting at the rightmost operator groups to the left: 7-2-1 is (7-2)-1 = 4. Both
            // sides are evaluated even for || and &&; there is no short circuit.
            bool lok = Eval(start, at, l);
            bool rok = Eval(rstart, end, r);
            // The test of op[1] picks out "!=" and "=="; for a one-character operator it reads the
            // closing null.
            const bool compare = op[0] == '<' || op[0] == '>' || op[1] == '=';
            if (compare && (!lok || !rok))
            {
                // Not numbers on both sides: compare the texts byte by byte.
                size_t ls = start, le = at, rs = rstart, re = end;
                TrimRange(m_s, ls, le);
                TrimRange(m_s, rs, re);
                size_t ln = le - ls, rn = re - rs;
                int c = std::memcmp(m_s.data() + ls, m_s.data() + rs, ln < rn ? ln : rn);
                // When one text begins the other, the shorter sorts first: "ab" is less than
                // "abc".
                if (c == 0)
                    c = ln < rn ? -1 : (ln > rn ? 1 : 0);
                result = Compare(op, c);
                return true;
            }
            if (!lok || !rok)
                return false;
            return Apply(op, l, r, result);
        }
        char c = m_s[start];
        // Reached only when no binary operator was split off, so a unary one binds tighter: !0==1
        // is (!0)==1, which gives 1.
        if (c == '!' || c == '-' || c == '~')
        {
            int32_t v;
            if (!Eval(start + 1, end, v))
                return false;
            if (c == '!')
                result = v == 0;
            else if (c == '-')
                result = static_cast<int32_t>(0u - static_cast<uint32_t>(v));
            else
                result = ~v;
            return true;
        }
        if (end - start >= 7 && m_s.compare(start, 7, "length(") == 0)
        {
            if (m_s[end - 1] != ')')
                return false;
            // Counts the characters between the parentheses as they stand, blanks included:
            // "length(abc)" is 11 long, and 10 - 7 = 3.
            result = static_cast<int32_t>(end - 1 - (start + 7));
            return true;
        }
        if (c == '(')
        {
            if (m_s[end - 1] != ')')
                return false;
            // Operators inside the parentheses were hidden from the splitter by its depth count;
            // stripping the outer pair brings them into view.
            return Eval(start + 1, end - 1, result);
        }
        return ParseNumber(m_s, start, end, result);
    }

    static int32_t Compare(const char* op, int c)
    {
        // c is below, at or above zero as the left side is less than, equal to or greater than the
        // right, for texts and numbers alike. What is left at the end is "<".
        if (std::strcmp(op, "!=") == 0)
            return c != 0;
        if (std::strcmp(op, "==") == 0)
            return c == 0;
        if (std::strcmp(op, ">=") == 0)
            return c >= 0;
        if (std::strcmp(op, ">") == 0)
            return c > 0;
        if (std::strcmp(op, "<=") == 0)
            return c <= 0;
        return c < 0;
    }

    bool Apply(const char* op, int32_t l, int32_t r, int32_t& result)
    {
        // Unsigned arithmetic wraps where signed would be undefined: 2147483647 + 1 gives
        // -2147483648.
        const uint32_t ul = static_cast<uint32_t>(l), ur = static_cast<uint32_t>(r);
        switch (op[0])
        {
        // A second character marks the logical form, which gives 0 or 1: 2 && 1 is 1, while 2 & 1
        // is 0.
        case '|': result = op[1] ? (l || r) : static_cast<int32_t>(ul | ur); return true;
        case '&': result = op[1] ? (l && r) : static_cast<int32_t>(ul & ur); return true;
        case '^': result = static_cast<int32_t>(ul ^ ur); return true;
        case '+': result = static_cast<int32_t>(ul + ur); return true;
        case '-': result = static_cast<int32_t>(ul - ur); return true;
        case '*': result = static_cast<int32_t>(ul * ur); return true;
        case '/':
        case '%':
            // The lowest value divided by -1 would be 2147483648, which int32_t cannot hold, so it
            // takes the same failing path as a zero divisor.
            if (r == 0 || (l == INT32_MIN && r == -1))
            {
                m_engine.Bug("Division by zero in expression");
                return false;
            }
            result = op[0] == '/' ? l / r : l % r;
            return true;
        default: break;
        }
        if (op[0] == '!' || op[0] == '=' || op[0] == '<' || op[0] == '>')
        {
            result = Compare(op, l < r ? -1 : (l > r ? 1 : 0));
            return true;
        }
        return false;
    }

    Engine& m_engine;
    const std::string& m_s;
    int m_depth = 0;
    long m_work = kMaxEvalWork;
};
}   // namespace

bool Engine::DoArithmEval(const std::string& s, size_t start, size_t end, int32_t& result)
{
    // Each call makes a new Evaluator and so has a full work budget of its own. The evaluator
    // keeps a reference to s, which must stay unchanged meanwhile.
    Evaluator ev(*this, s);
    return ev.Eval(start, end, result);
}

std::string Engine::ArithmEval(const std::string& text, const Origin& from)
{
    // Remembers who made the macro: an evaluation nested in the text finds the outer one's and
    // must leave it in place, since the rest of the outer text may still need it.
    bool created = false;
    if (MacroPtr known = FindMacro("defined"))
    {
        // Our own from the expression around this one is no user's macro.
        if (known->argMode != -2)
            Warning("the defined(...) macro is already defined");
    }
    else
    {
        auto m = std::make_shared<Macro>();
        m->name = "defined";
        m->argMode = -2;
        m->specs = m_specs.back();
        DefineMacro(m);
        created = true;
    }
    std::string processed = ProcessText(text, kAmbMeta, from);
    if (created)
    {
        // Looked up again because processing the text may have replaced or removed the macro. Only
        // one that still has argMode -2 is deleted, so a definition made by the text survives.
        MacroPtr m = FindMacro("defined");
        if (!m || m->argMode != -2)
            Warning("the defined(...) macro was redefined in expression");
        else
            DeleteMacro("defined");
    }
    int32_t v;
    // Text that is no valid expression is no error here: "1 + 2" comes back as "3", while "abc"
    // comes back as it was after macro processing.
    if (DoArithmEval(processed, 0, processed.size(), v))
        return std::to_string(v);
    return processed;
}

}   // namespace gpp
