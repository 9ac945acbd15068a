// Syntax specifiers, sequence matching, comments and strings, standard modes
// and the #mode meta-macro.

#include "gpp/gpp_internal.h"

#include <cstring>

namespace gpp
{

namespace
{
// Class code of a backslash letter in a specifier, 0 when it is none.
unsigned char ClassCode(char d)
{
    switch (d)
    {
    case 'b': return kBlanks1;
    case 'w': return kBlanks0;
    case 'B': return kSpaces1;
    case 'W': return kSpaces0;
    case 'a': return kAlpha;
    case 'A': return kAlphaSpace;
    case '#': return kDigit;
    case 'i': return kIdChar;
    case 't': return kTab;
    case 'n':
    case 'r': return kNewline;
    case 'o': return kOpChar;
    case 'O': return kOpParChar;
    default: return 0;
    }
}

bool IsAlpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

const char* const kDefaultOps = "+-*/\\^<>=`~:.?@#&!%|";
}   // namespace

std::string Engine::ParseSpecifier(const char* text, size_t len, bool modeString, bool checkStart)
{
    std::string r;
    if (checkStart && len > 0 && !IsDelim(static_cast<unsigned char>(text[0])))
        Bug("character not allowed to start a syntax specifier");
    for (size_t i = 0; i < len; ++i)
    {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ' ')
        {
            r += static_cast<char>(kBlanks1);
            continue;
        }
        if (c == '\\' && i + 1 < len)
        {
            char d = text[i + 1];
            if (d == '!' && i + 2 < len)
            {
                char e = text[i + 2];
                if (e == 'w' || e == 'W')
                {
                    Bug("\\w and \\W cannot be negated");
                    i += 2;
                    continue;
                }
                unsigned char code = ClassCode(e);
                if (code)
                {
                    r += static_cast<char>(code | kNegated);
                    i += 2;
                    continue;
                }
            }
            unsigned char code = ClassCode(d);
            if (code)
            {
                r += static_cast<char>(code);
                ++i;
                continue;
            }
            if (modeString)
            {
                if (d == '"' || d == '\\')
                    r += d;
                else
                    Bug("unknown escape sequence in syntax specifier");
                ++i;
                continue;
            }
            r += '\\';
            continue;
        }
        if ((c < 32 && c != '\t' && c != '\n') || (c >= 128 && c < 160))
        {
            Bug("character not allowed in syntax specifier");
            continue;
        }
        r += static_cast<char>(c);
    }
    return r;
}

void Engine::MakeCharsetSubset(Charset& set, const std::string& spec)
{
    set.Clear();
    const size_t n = spec.size();
    for (size_t i = 0; i < n; ++i)
    {
        unsigned char c = static_cast<unsigned char>(spec[i]);
        if (IsClassItem(c) && c != '\t' && c != '\n')
        {
            if (c & kNegated)
            {
                Bug("negated special sequences not allowed in charset specifications");
                continue;
            }
            switch (c)
            {
            case kBlanks1:
                set.Add(' ');
                set.Add('\t');
                break;
            case kSpaces1:
                set.Add(' ');
                set.Add('\t');
                set.Add('\n');
                break;
            case kAlpha:
            case kAlphaSpace:
                for (int k = 'a'; k <= 'z'; ++k)
                    set.Add(static_cast<unsigned char>(k));
                for (int k = 'A'; k <= 'Z'; ++k)
                    set.Add(static_cast<unsigned char>(k));
                if (c == kAlphaSpace)
                {
                    set.Add(' ');
                    set.Add('\t');
                    set.Add('\n');
                }
                break;
            case kDigit:
                for (int k = '0'; k <= '9'; ++k)
                    set.Add(static_cast<unsigned char>(k));
                break;
            default:
                Bug("special sequence not allowed in charset specification");
                set.Add(' ');
                set.Add('\t');
                set.Add('\n');
                break;
            }
            continue;
        }
        if (i + 2 < n && spec[i + 1] == '-')
        {
            unsigned char d = static_cast<unsigned char>(spec[i + 2]);
            if (d >= c && !IsClassItem(d) && d >= 32)
            {
                for (unsigned k = c; k <= d; ++k)
                    set.Add(static_cast<unsigned char>(k));
                i += 2;
                continue;
            }
        }
        set.Add(c);
    }
}

void Engine::SetDefaultCharsets(Specs& s)
{
    s.op.Clear();
    for (const char* p = kDefaultOps; *p; ++p)
        s.op.Add(static_cast<unsigned char>(*p));
    s.par.Clear();
    for (const char* p = "()[]{}"; *p; ++p)
        s.par.Add(static_cast<unsigned char>(*p));
    s.id.Clear();
    for (int k = 0; k < 128; ++k)
        if (!IsDelim(k))
            s.id.Add(static_cast<unsigned char>(k));
}

Specs& Engine::MutableSpecsAt(size_t index)
{
    SpecsPtr& p = m_specs[index];
    if (p.use_count() > 1)
        p = std::make_shared<Specs>(*p);
    p->scan.ready = false;   // the caller is about to change it
    return *p;
}

Charset Engine::FirstChars(const std::string& seq, size_t from, const Charset& tail, const Specs& s)
{
    // Every character that MatchSequence could accept at the first position,
    // so that any other one makes it fail after looking at that position only.
    Charset r;
    for (size_t k = from; k < seq.size(); ++k)
    {
        const unsigned char x = static_cast<unsigned char>(seq[k]);
        const bool mayBeEmpty = x == kBlanks0 || x == kSpaces0;
        if (!IsClassItem(x))
            r.Add(x);
        else if (x == kBlanks1 || x == kBlanks0)
        {
            r.Add(' ');
            r.Add('\t');
        }
        else if (x == kSpaces1 || x == kSpaces0)
        {
            r.Add(' ');
            r.Add('\t');
            r.Add('\n');
        }
        else if (x == kTab || x == kNewline)
            r.Add(x);
        else
            for (int c = 1; c < 256; ++c)
                if (ClassHasOne(x, c, s))
                    r.Add(static_cast<unsigned char>(c));
        if (!mayBeEmpty)
            return r;
    }
    r.AddAll(tail);
    return r;
}

const ScanCache& Engine::ComputeScan(Specs& s)
{
    ScanCache& sc = s.scan;
    Charset all, none, idStart, refTail;
    for (int c = 0; c < 256; ++c)
    {
        all.Add(static_cast<unsigned char>(c));
        if (!IsDelim(c))
            idStart.Add(static_cast<unsigned char>(c));
    }
    for (int c = '1'; c <= '9'; ++c)
        refTail.Add(static_cast<unsigned char>(c));
    // A start sequence that begins with a class looks at the character before
    // the position for it; the rest is matched from the position.
    auto startChars = [&](const std::string& seq, const Charset& tail) {
        if (seq.empty())
            return tail;
        return FirstChars(seq, IsClassItem(static_cast<unsigned char>(seq[0])) ? 1 : 0, tail, s);
    };
    Charset nameStart = idStart;
    if (s.user.quote)
        nameStart.Add(static_cast<unsigned char>(s.user.quote));
    sc.metaFirst = startChars(s.meta.start, idStart);
    sc.userFirst = startChars(s.user.start, nameStart);
    sc.commentFirst.clear();
    for (const Comment& cm : s.comments)
        sc.commentFirst.push_back(startChars(cm.start, all));
    Charset base;
    base.Add(0);
    if (s.user.quote)
        base.Add(static_cast<unsigned char>(s.user.quote));
    base.AddAll(startChars(s.meta.start, idStart));
    base.AddAll(startChars(s.user.start, none));
    Charset userEmpty = startChars(s.user.start, all);
    sc.userAtName = userEmpty.Has(0);   // only the tail holds 0
    Charset refs = FirstChars(s.user.argRef, 0, refTail, s);
    Charset comments[3];
    for (int amb = 0; amb < 3; ++amb)
    {
        for (const Comment& cm : s.comments)
            if (cm.flags[amb] != 'i')
                comments[amb].AddAll(startChars(cm.start, all));
        for (int off = 0; off < 2; ++off)
            for (int withRefs = 0; withRefs < 2; ++withRefs)
            {
                Charset& t = sc.triggers[amb][off][withRefs];
                t = base;
                if (!off)
                    t.AddAll(comments[amb]);
                if (withRefs)
                    t.AddAll(refs);
            }
    }
    auto argStops = [&](const Mode& m, int amb, bool withSep, Charset& stop) {
        stop.Clear();
        stop.Add(0);
        if (s.user.quote)
            stop.Add(static_cast<unsigned char>(s.user.quote));
        if (withSep && !m.argSep.empty())
            stop.AddAll(FirstChars(m.argSep, 0, all, s));
        stop.AddAll(FirstChars(m.argEnd, 0, all, s));
        stop.AddAll(comments[amb]);
        for (char ch : m.stack)
            stop.Add(static_cast<unsigned char>(ch));
        for (char ch : m.unstack)
            stop.Add(static_cast<unsigned char>(ch));
    };
    argStops(s.user, kAmbMeta, true, sc.argStops[0]);
    argStops(s.user, kAmbUserArgs, true, sc.argStops[1]);
    argStops(s.meta, kAmbMeta, true, sc.argStops[2]);
    argStops(s.meta, kAmbMeta, false, sc.argStops[3]);
    sc.ready = true;
    return sc;
}

// ---------------------------------------------------------------- matching

bool Engine::ClassHasOne(unsigned char item, int c, const Specs& s)
{
    if (item & kNegated)
        return c != 0 && !ClassHasOne(static_cast<unsigned char>(item & ~kNegated), c, s);
    switch (item)
    {
    case kBlanks1: return c == ' ' || c == '\t';
    case kBlanks0:
    case kSpaces0: return true;
    case kSpaces1: return IsWhite(c);
    case kAlpha: return IsAlpha(c);
    case kAlphaSpace: return IsAlpha(c) || IsWhite(c);
    case kDigit: return c >= '0' && c <= '9';
    case kIdChar: return c != 0 && s.id.Has(static_cast<unsigned char>(c));
    case kOpChar: return c != 0 && s.op.Has(static_cast<unsigned char>(c));
    case kOpParChar:
        return c != 0 && (s.op.Has(static_cast<unsigned char>(c)) || s.par.Has(static_cast<unsigned char>(c)));
    default: return c == item;
    }
}

bool Engine::MatchSequence(Context& ctx, const std::string& seq, size_t pos, size_t& end, size_t from)
{
    for (size_t k = from; k < seq.size(); ++k)
    {
        unsigned char x = static_cast<unsigned char>(seq[k]);
        if (!IsClassItem(x))
        {
            if (GetChar(ctx, pos) != x)
                return false;
            ++pos;
            continue;
        }
        switch (x)
        {
        case kBlanks1:
        case kSpaces1:
        case kBlanks0:
        case kSpaces0:
        {
            bool nl = x == kSpaces1 || x == kSpaces0;
            size_t start = pos;
            for (;;)
            {
                int c = GetChar(ctx, pos);
                if (c == ' ' || c == '\t' || (nl && c == '\n'))
                    ++pos;
                else
                    break;
            }
            if ((x == kBlanks1 || x == kSpaces1) && pos == start)
                return false;
            break;
        }
        default:
        {
            int c = GetChar(ctx, pos);
            if (c == 0 || !ClassHasOne(x, c))
                return false;
            ++pos;
        }
        }
    }
    end = pos;
    return true;
}

bool Engine::MatchStartSequence(Context& ctx, const std::string& seq, size_t pos, size_t& end)
{
    if (seq.empty())
    {
        end = pos;
        return true;
    }
    unsigned char x = static_cast<unsigned char>(seq[0]);
    if (!IsClassItem(x))
        return MatchSequence(ctx, seq, pos, end);
    // A leading class looks at the character before the position.
    if (pos == 0 || !ClassHasOne(x, GetChar(ctx, pos - 1)))
        return false;
    return MatchSequence(ctx, seq, pos, end, 1);
}

bool Engine::MatchEndSequence(Context& ctx, const std::string& seq, size_t pos, size_t& end)
{
    if (seq.empty())
    {
        end = pos;
        return true;
    }
    if (GetChar(ctx, pos) == 0 && seq.size() == 1 && seq[0] == '\n')
    {
        end = pos;
        return true;
    }
    if (!MatchSequence(ctx, seq, pos, end))
        return false;
    if (m_specs.back()->preserveLF && end > pos && IsWhite(GetChar(ctx, end - 1)))
        --end;
    return true;
}

// ---------------------------------------------------------------- comments

void Engine::AddComment(Specs& s, const char* modifier, const std::string& start, const std::string& end,
                        int quote, int warn)
{
    if (start.empty())
    {
        Bug("Comment/string start delimiter must be non-empty");
        return;
    }
    Comment c;
    c.start = start;
    c.end = end;
    c.quote = quote;
    c.warn = warn;
    size_t len = std::strlen(modifier);
    bool bad = len != 3;
    for (size_t i = 0; i < 3; ++i)
    {
        char f = i < len ? modifier[i] : 'c';
        if (f == 'I')
            f = 'i';
        if (!std::strchr("cqsCQSi", f) || f == 0)
        {
            bad = true;
            f = 'c';
        }
        c.flags[i] = f;
    }
    if (bad)
        Bug("Invalid comment/string modifier");
    for (Comment& old : s.comments)
    {
        if (old.start == start)
        {
            if (old.end != end)
                Bug("Conflicting comment/string delimiter specifications");
            old = c;
            return;
        }
    }
    s.comments.push_back(c);
}

void Engine::RemoveComment(Specs& s, const std::string& start)
{
    for (size_t i = 0; i < s.comments.size(); ++i)
        if (s.comments[i].start == start)
        {
            s.comments.erase(s.comments.begin() + static_cast<long>(i));
            return;
        }
}

int Engine::FindCommentAt(Context& ctx, size_t pos, int ambience, size_t& startEnd)
{
    Specs& cur = *m_specs.back();
    const std::vector<Comment>& cs = cur.comments;
    if (cs.empty())
        return -1;
    const std::vector<Charset>& firsts = Scan(cur).commentFirst;
    const unsigned char at = static_cast<unsigned char>(GetChar(ctx, pos));
    for (size_t i = cs.size(); i-- > 0;)
    {
        if (cs[i].flags[ambience] == 'i' || !firsts[i].Has(at))
            continue;
        if (MatchStartSequence(ctx, cs[i].start, pos, startEnd))
            return static_cast<int>(i);
    }
    return -1;
}

void Engine::FindCommentEnd(Context& ctx, const Comment& cm, size_t pos, bool processed, size_t& contentEnd,
                            size_t& after)
{
    int q = processed ? m_specs.back()->user.quote : 0;
    bool warned = false;
    const size_t start = pos;
    for (;;)
    {
        size_t e;
        if (MatchEndSequence(ctx, cm.end, pos, e))
        {
            contentEnd = pos;
            after = e;
            return;
        }
        int c = GetChar(ctx, pos);
        if (c == 0)
        {
            // Told where it began: that is where the writer has to look.
            if (&ctx == C)
                BugAt("Input ended while scanning a comment/string", LineAt(ctx, start));
            contentEnd = after = pos;
            return;
        }
        if ((cm.quote && c == cm.quote) || (q && c == q))
        {
            pos += GetChar(ctx, pos + 1) ? 2 : 1;
            continue;
        }
        if (cm.warn && c == cm.warn && !warned)
        {
            warned = true;
            if (m_warningLevel > 1 && &ctx == C)
                Warning("possible comment/string termination problem");
        }
        ++pos;
    }
}

size_t Engine::SkipComment(Context& ctx, size_t pos, int ambience)
{
    if (ctx.inComment)
        return 0;
    size_t se;
    int idx = FindCommentAt(ctx, pos, ambience, se);
    if (idx < 0)
        return 0;
    Comment cm = m_specs.back()->comments[static_cast<size_t>(idx)];
    char f = cm.flags[ambience];
    size_t ce, after;
    FindCommentEnd(ctx, cm, se, f == 'C' || f == 'Q' || f == 'S', ce, after);
    return after > pos ? after : 0;
}

bool Engine::TryComment()
{
    // Processing a comment's text may change the record: nothing of it is
    // looked at after that.
    Specs& cur = *m_specs.back();
    const std::vector<Comment>& cs = cur.comments;
    const std::vector<Charset>& firsts = Scan(cur).commentFirst;
    const int amb = C->ambience;
    const unsigned char at = static_cast<unsigned char>(GetChar(1));
    for (size_t i = cs.size(); i-- > 0;)
    {
        const Comment& cm = cs[i];
        char f = cm.flags[amb];
        if (f == 'i' || !firsts[i].Has(at))
            continue;
        size_t p;
        if (!MatchStartSequence(cm.start, 1, p))
            continue;
        size_t ce, after;
        FindCommentEnd(*C, cm, p, f == 'C' || f == 'Q' || f == 'S', ce, after);
        if (after <= 1)
            continue;
        switch (f)
        {
        case 'c':
            if (m_hasMarker)
            {
                std::string all = Substr(1, after);
                for (char ch : all)
                    if (ch == '\n')
                        OutChar('\n');
            }
            break;
        case 'q': SendOut(Substr(p, ce)); break;
        case 's': SendOut(Substr(1, after)); break;
        case 'C':
        {
            Output sink;
            sink.memory = true;
            ProcessTextInto(Substr(p, ce), amb, true, &sink, OriginAt(p));
            break;
        }
        case 'Q': ProcessTextInto(Substr(p, ce), amb, true, C->out, OriginAt(p)); break;
        case 'S':
        {
            std::string endDelim = Substr(ce, after);
            SendOut(Substr(1, p));
            ProcessTextInto(Substr(p, ce), amb, true, C->out, OriginAt(p));
            SendOut(endDelim);
            break;
        }
        }
        ShiftIn(after);
        return true;
    }
    return false;
}

std::string Engine::RemoveComments(const std::string& text, int ambience)
{
    if (text.empty() || m_specs.back()->comments.empty())
        return text;
    Context t;
    t.buf.reserve(text.size() + 1);
    t.buf.push_back('\n');
    t.buf += text;
    std::string r;
    int q = m_specs.back()->user.quote;
    size_t p = 1;
    for (;;)
    {
        int c = GetChar(t, p);
        if (c == 0)
            break;
        size_t se;
        int idx = FindCommentAt(t, p, ambience, se);
        if (idx >= 0)
        {
            Comment cm = m_specs.back()->comments[static_cast<size_t>(idx)];
            char f = cm.flags[ambience];
            size_t ce, after;
            FindCommentEnd(t, cm, se, f == 'C' || f == 'Q' || f == 'S', ce, after);
            if (after > p)
            {
                if (f != 'c')
                    r.append(t.buf, p, after - p);
                p = after;
                continue;
            }
        }
        if (q && c == q && GetChar(t, p + 1))
        {
            r.append(t.buf, p, 2);
            p += 2;
            continue;
        }
        r += static_cast<char>(c);
        ++p;
    }
    return r;
}

// ---------------------------------------------------------------- standard modes

bool Engine::SetStandardMode(Specs& s, const std::string& name, bool fromOption)
{
    if (!fromOption)
    {
        SetDefaultCharsets(s);
        s.comments.clear();
    }
    auto setMode = [&](Mode& m, const char* st, const char* en, const char* as, const char* sep,
                       const char* ae, const char* stack, const char* unstack) {
        m.start = Strnl(st);
        m.end = Strnl(en);
        m.argStart = Strnl(as);
        m.argSep = Strnl(sep);
        m.argEnd = Strnl(ae);
        m.stack = Strnl(stack);
        m.unstack = Strnl(unstack);
    };
    if (name == "default")
    {
        setMode(s.user, "", "", "(", ",", ")", "(", ")");
        s.user.argRef = "#";
        s.user.quote = '\\';
        setMode(s.meta, "#", "\\n", " ", " ", "\\n", "(", ")");
        s.meta.argRef = "#";
        s.meta.quote = 0;
        if (!fromOption)
            s.preserveLF = false;
        return true;
    }
    if (name == "C" || name == "cpp" || name == "Prolog" || name == "prolog")
    {
        bool prolog = name[0] == 'P' || name[0] == 'p';
        setMode(s.user, "", "", "(", ",", ")", "(", ")");
        s.user.argRef = "#";
        s.user.quote = 0;
        setMode(s.meta, "\\n#\\w", "\\n", " ", " ", "\\n", "", "");
        s.meta.argRef = "#";
        s.meta.quote = 0;
        s.preserveLF = true;
        if (!prolog)
        {
            AddComment(s, "ccc", Strnl("/*"), Strnl("*/", false), 0, 0);
            AddComment(s, "ccc", Strnl("//"), Strnl("\\n"), 0, 0);
            AddComment(s, "ccc", Strnl("\\\\n"), "", 0, 0);
            AddComment(s, "sss", Strnl("\""), Strnl("\""), '\\', '\n');
            AddComment(s, "sss", Strnl("'"), Strnl("'"), '\\', '\n');
        }
        else
        {
            s.op.Clear();
            for (const char* p = kDefaultOps; *p; ++p)
                if (*p != '!' && *p != '%' && *p != '|')
                    s.op.Add(static_cast<unsigned char>(*p));
            AddComment(s, "css", Strnl("\\!o/*"), Strnl("*/", false), 0, 0);
            AddComment(s, "cii", Strnl("\\\\n"), "", 0, 0);
            AddComment(s, "css", Strnl("%"), Strnl("\\n"), 0, 0);
            AddComment(s, "sss", Strnl("\""), Strnl("\""), 0, '\n');
            AddComment(s, "sss", Strnl("\\!#'"), Strnl("'"), 0, '\n');
        }
        return true;
    }
    if (name == "TeX" || name == "tex")
    {
        setMode(s.user, "\\", "", "{", "}{", "}", "{", "}");
        s.user.argRef = "#";
        s.user.quote = '@';
        s.meta = s.user;
        if (!fromOption)
            s.preserveLF = false;
        return true;
    }
    if (name == "HTML" || name == "html")
    {
        setMode(s.user, "<#", ">", "\\B", "|", ">", "<", ">");
        s.user.argRef = "#";
        s.user.quote = '\\';
        s.meta = s.user;
        if (!fromOption)
            s.preserveLF = false;
        return true;
    }
    Bug("unknown standard mode");
    return false;
}

// ---------------------------------------------------------------- #mode

void Engine::ProcessModeCommand(const std::string& subRaw, const std::string* argText, const Origin& argFrom,
                                size_t& copyIndex)
{
    std::string sub = Trim(subRaw);
    if (!IsIdentifier(sub))
    {
        Bug("invalid #mode syntax");
        return;
    }
    std::string text = argText ? ProcessText(*argText, kAmbMeta, argFrom) : std::string();
    // Optional bare word, then up to 10 strings in double quotes.
    std::string word;
    bool hasWord = false;
    std::vector<std::string> strs;
    size_t i = 0, n = text.size();
    while (i < n && IsWhite(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < n && text[i] != '"')
    {
        size_t s = i;
        while (i < n && !IsWhite(static_cast<unsigned char>(text[i])))
            ++i;
        word = text.substr(s, i - s);
        hasWord = true;
    }
    for (;;)
    {
        while (i < n && IsWhite(static_cast<unsigned char>(text[i])))
            ++i;
        if (i >= n)
            break;
        if (text[i] != '"')
        {
            Bug("syntax error in #mode command (missing \" or trailing data)");
            return;
        }
        if (strs.size() == 10)
        {
            Bug("too many arguments in #mode command");
            break;
        }
        size_t s = ++i;
        while (i < n && text[i] != '"')
            i += (text[i] == '\\' && i + 1 < n) ? 2 : 1;
        if (i >= n)
        {
            Bug("unterminated string in #mode command");
            return;
        }
        strs.push_back(text.substr(s, i - s));
        ++i;
    }
    auto spec = [&](size_t k, bool checkStart = true) {
        return ParseSpecifier(strs[k].data(), strs[k].size(), true, checkStart);
    };
    auto firstChar = [&](size_t k) -> int {
        std::string v = spec(k, false);
        return v.empty() ? 0 : static_cast<unsigned char>(v[0]);
    };
    const size_t target = copyIndex - 1;
    auto T = [&]() -> Specs& { return MutableSpecsAt(target); };

    if (sub == "quote")
    {
        if (hasWord || strs.size() > 1)
            Bug("syntax error in #mode quote command");
        if (hasWord)
            return;
        T().user.quote = strs.empty() ? 0 : firstChar(0);
    }
    else if (sub == "comment" || sub == "string")
    {
        bool comment = sub == "comment";
        if (strs.size() < 2 || strs.size() > 4)
        {
            Bug(comment ? "syntax error in #mode comment command" : "syntax error in #mode string command");
            if (strs.size() < 2)
                return;
        }
        std::string modifier = hasWord ? word : (comment ? "ccc" : "sss");
        std::string st = spec(0), en = spec(1, false);
        int q = strs.size() > 2 ? firstChar(2) : 0;
        int w = strs.size() > 3 ? firstChar(3) : 0;
        AddComment(T(), modifier.c_str(), st, en, q, w);
    }
    else if (sub == "save" || sub == "push")
    {
        if (hasWord || !strs.empty())
            Bug("too many arguments to #mode save");
        m_specs.insert(m_specs.begin() + static_cast<long>(copyIndex), std::make_shared<Specs>(*m_specs[target]));
        ++copyIndex;
    }
    else if (sub == "restore" || sub == "pop")
    {
        if (hasWord || !strs.empty())
            Bug("too many arguments to #mode restore");
        // Only records saved at this level may go: the one a file or macro
        // body pushed for itself stays until that file or body ends.
        if (target <= m_specsFloor)
        {
            Bug("#mode restore without #mode save");
            return;
        }
        m_specs.erase(m_specs.begin() + static_cast<long>(target));
        --copyIndex;
    }
    else if (sub == "standard")
    {
        if (!hasWord || !strs.empty())
            Bug("syntax error in #mode standard");
        if (!hasWord)
            return;
        SetStandardMode(T(), word);
    }
    else if (sub == "user")
    {
        if (hasWord || strs.size() != 9)
            Bug("#mode user requires 9 arguments");
        if (strs.size() < 9)
            return;
        Mode& m = T().user;
        m.start = spec(0);
        m.end = spec(1);
        m.argStart = spec(2);
        m.argSep = spec(3);
        m.argEnd = spec(4);
        m.stack = spec(5);
        m.unstack = spec(6);
        m.argRef = spec(7);
        m.quote = firstChar(8);
    }
    else if (sub == "meta")
    {
        if (hasWord && word == "user" && strs.empty())
        {
            Specs& t = T();
            std::string ref = t.meta.argRef;
            int quote = t.meta.quote;
            t.meta = t.user;
            t.meta.argRef = ref;
            t.meta.quote = quote;
            return;
        }
        if (hasWord || strs.size() != 7)
            Bug("#mode meta requires 7 arguments");
        if (strs.size() < 7)
            return;
        Mode& m = T().meta;
        m.start = spec(0);
        m.end = spec(1);
        m.argStart = spec(2);
        m.argSep = spec(3);
        m.argEnd = spec(4);
        m.stack = spec(5);
        m.unstack = spec(6);
    }
    else if (sub == "preservelf")
    {
        if (!hasWord || !strs.empty())
            Bug("syntax error in #mode preservelf");
        if (!hasWord)
            return;
        std::string w;
        for (char c : word)
            w += static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
        if (w == "on" || w == "1")
            T().preserveLF = true;
        else if (w == "off" || w == "0")
            T().preserveLF = false;
        else
            Bug("#mode preservelf requires on/off argument");
    }
    else if (sub == "nocomment" || sub == "nostring")
    {
        if (hasWord || strs.size() > 1)
            Bug("syntax error in #mode nocomment/nostring");
        if (hasWord)
            return;
        if (strs.empty())
            T().comments.clear();
        else
            RemoveComment(T(), spec(0));
    }
    else if (sub == "charset")
    {
        if (!hasWord || strs.size() != 1)
            Bug("syntax error in #mode charset");
        if (!hasWord || strs.empty())
            return;
        std::string w;
        for (char c : word)
            w += static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
        Charset* set = nullptr;
        if (w == "op")
            set = &T().op;
        else if (w == "par")
            set = &T().par;
        else if (w == "id")
            set = &T().id;
        if (!set)
        {
            Bug("unknown charset subset name in #mode charset");
            return;
        }
        std::string v = spec(0, false);
        MakeCharsetSubset(*set, v);
    }
    else
        Bug("unrecognized #mode command");
}

}   // namespace gpp
