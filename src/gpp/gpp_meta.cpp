// Meta-macros (define, conditionals, include, eval, mode ...) and user macro calls.

#include "gpp/gpp.h"
#include "gpp/gpp_internal.h"

#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

namespace gpp
{

namespace
{
// The words that can follow the start sequence of a meta-macro. FindKeyword turns text into one of
// these and ParsePossibleMeta switches on it; kNone is the answer for any other word, and the text
// is then left for other readings.
enum Keyword
{
    kDefine,
    kUndef,
    kIfdef,
    kIfndef,
    kElse,
    kEndif,
    kInclude,
    kExec,
    kDefeval,
    kIfeq,
    kIfneq,
    kEval,
    kIf,
    kModeKw,
    kNone
};

// Takes a pointer and a length because the word lies in the middle of the input buffer with no
// terminator. The match is exact and case-sensitive, so "Define" and "defined" both give kNone.
Keyword FindKeyword(const char* s, size_t n)
{
    static const struct
    {
        std::string_view name;
        Keyword kw;
    } table[] = {{"define", kDefine}, {"undef", kUndef},   {"ifdef", kIfdef}, {"ifndef", kIfndef},
                 {"else", kElse},     {"endif", kEndif},   {"include", kInclude}, {"exec", kExec},
                 {"defeval", kDefeval}, {"ifeq", kIfeq},  {"ifneq", kIfneq}, {"eval", kEval},
                 {"if", kIf},         {"mode", kModeKw}};
    const std::string_view word(s, n);
    for (const auto& e : table)
        if (e.name == word)
            return e.kw;
    return kNone;
}

// True when a syntax sequence consists of nothing but blank classes and tabs; an empty sequence
// passes and a newline does not. FindMetaArgs uses it to tell separators that are mere white space
// from visible ones such as a comma.
bool BlankOnlySeq(const std::string& seq)
{
    for (unsigned char x : seq)
        if (x != kBlanks1 && x != kBlanks0 && x != kSpaces1 && x != kSpaces0 && x != kTab)
            return false;
    return true;
}

// A syntax item written out as text (for passing an argument list on).
std::string PlainText(const std::string& seq)
{
    std::string r;
    for (unsigned char x : seq)
    {
        // Tab and newline are tested by name so that they are kept as themselves even if
        // IsClassItem counts them. Of the remaining class items, kBlanks1 and kSpaces1 come out as
        // one space and the others as nothing.
        if (!IsClassItem(x) || x == kTab || x == kNewline)
            r += static_cast<char>(x);
        else if (x == kBlanks1 || x == kSpaces1)
            r += ' ';
    }
    return r;
}
}   // namespace

// ---------------------------------------------------------------- macro table

MacroPtr Engine::PeekMacro(std::string_view name) const
{
    // m_macroIndex gives the position of a macro in m_macros. A name that is not defined gives a
    // null pointer. Unlike FindMacro, this leaves no trace of the lookup.
    auto it = m_macroIndex.find(name);
    return it == m_macroIndex.end() ? MacroPtr() : m_macros[it->second];
}

// A lookup that counts as a use of the name. Ask is told whether or not a macro was found, and
// during a recording the first lookup of a name is kept with its result. A null result is kept
// too, because a file that saw a name undefined depends on that as well.
MacroPtr Engine::FindMacro(std::string_view name)
{
    MacroPtr m = PeekMacro(name);
    Ask(name);
    // A recorded file depends on what it finds under names it has not set itself.
    if (m_recording && m_noted.insert(std::string(name)).second)
        m_recording->uses.emplace_back(std::string(name), m);
    return m;
}

// Keeps m_nameShapes in step with the macro table: for a first byte, bit n of the mask is set
// while some macro has that first byte and length n. Lengths of 63 and more share bit 63.
// DefineMacro calls this with 1 and DeleteMacro with -1, and the two must stay paired.
void Engine::CountShape(std::string_view name, int delta)
{
    if (name.empty())
        return;
    const unsigned char first = static_cast<unsigned char>(name[0]);
    const uint32_t len = name.size() < 63 ? static_cast<uint32_t>(name.size()) : 63;
    // The first byte and the capped length form the index: "foo" has first byte 0x66 and length 3,
    // which gives 0x6603. Several macros can share a shape, so a count is needed to know when the
    // last one has gone and its bit may be cleared.
    uint32_t& n = m_shapeCounts[first << 8 | len];
    // A delta of -1 is converted to unsigned and the sum wraps round, so 1 becomes 0. Taking away
    // a shape that was not counted before would leave a huge count and a bit that stays set.
    n += delta;
    if (n)
        m_nameShapes[first] |= uint64_t(1) << len;
    else
        m_nameShapes[first] &= ~(uint64_t(1) << len);
}

// Puts a macro into the table in place of any earlier one of the same name. Removing the old one
// first keeps one index entry to a name and the shape counts right.
void Engine::DefineMacro(std::shared_ptr<Macro> m)
{
    NoteChange(m->name);
    DeleteMacro(m->name);
    m_macros.push_back(std::move(m));
    // The key is a view of the name inside the Macro object itself. Growth of m_macros moves the
    // pointers and not the objects, so the key stays good, but the name of a macro must not change
    // while it is in the table.
    m_macroIndex[std::string_view(m_macros.back()->name)] = m_macros.size() - 1;
    CountShape(m_macros.back()->name, 1);
}

// Removes a macro in constant time by moving the last one into its place, so the order of m_macros
// is not the order of definition. An unknown name gives false and leaves the table as it was.
bool Engine::DeleteMacro(std::string_view name)
{
    NoteChange(name);
    auto it = m_macroIndex.find(name);
    if (it == m_macroIndex.end())
        return false;
    size_t idx = it->second;
    // The key points into the name of the macro, so the entry has to go while that macro is still
    // held by m_macros.
    m_macroIndex.erase(it);
    CountShape(m_macros[idx]->name, -1);
    size_t last = m_macros.size() - 1;
    if (idx != last)
    {
        // With five macros and idx 1, the macro at 4 is copied to 1, its index entry is set to 1,
        // and pop_back drops the spare copy at 4. Without the new entry the moved macro would be
        // looked up at a place that no longer exists.
        m_macros[idx] = m_macros[last];
        m_macroIndex[std::string_view(m_macros[idx]->name)] = idx;
    }
    m_macros.pop_back();
    return true;
}

// Tells whether a body refers to its arguments by number: 0 if the argument reference sequence is
// followed by a digit from 1 to 9, otherwise -1. The result serves as argMode of a macro defined
// without a parameter list. With "#" as the sequence, "a#1" gives 0 while "a#0" and "a#x" give -1.
int Engine::LookupArgRefs(const std::string& body, const Specs& s) const
{
    const std::string& ref = s.user.argRef;
    if (ref.empty())
        return -1;
    Context t;
    t.buf.reserve(body.size() + 1);
    // The leading newline gives the first character of the body one before it, the same layout
    // ParsePossibleUser builds for a body. The scan therefore starts at 1.
    t.buf.push_back('\n');
    t.buf += body;
    // The matching functions are not const, though here they work on the local context t. The cast
    // lets this method remain const for its callers.
    Engine* self = const_cast<Engine*>(this);
    const int q = s.user.quote;
    for (size_t p = 1; p < t.buf.size(); ++p)
    {
        unsigned char c = static_cast<unsigned char>(t.buf[p]);
        // A quoted character cannot start a reference, so the quote and what follows it are passed
        // over together. A quote of 0 means that the syntax has none.
        if (q && c == q)
        {
            ++p;
            continue;
        }
        size_t e;
        if (self->MatchSequence(t, ref, p, e))
        {
            int d = self->GetChar(t, e);
            if (d >= '1' && d <= '9')
                return 0;
        }
    }
    return -1;
}

// Reads NAME, NAME=body or NAME(a,b)=body. From "f(x,y)=x+y" come the name "f", the parameters "x"
// and "y", an argMode of 2 and the body "x+y". A name without "=" gets an empty body.
void Engine::ParseCmdlineDefine(const char* text)
{
    std::string t;
    for (const char* p = text; *p; ++p)
    {
        // A backslash and an n written as two characters stand for a newline, which lets one
        // option carry a body of several lines. Looking at p[1] is fine at the last character,
        // since the terminator is there.
        if (p[0] == '\\' && p[1] == 'n')
        {
            t += '\n';
            ++p;
        }
        else
            t += *p;
    }
    auto m = std::make_shared<Macro>();
    size_t i = t.find_first_of("(=");
    m->name = t.substr(0, i);
    bool ok = true;
    if (i != std::string::npos && t[i] == '(')
    {
        m->hasParamList = true;
        ++i;
        for (;;)
        {
            size_t s = i;
            while (i < t.size() && !IsDelim(static_cast<unsigned char>(t[i])))
                ++i;
            if (i >= t.size() || (t[i] != ',' && t[i] != ')'))
            {
                ok = false;
                break;
            }
            std::string pn = t.substr(s, i - s);
            // An empty name between the brackets is dropped when it stands alone, so "f()" has no
            // parameters. Next to a comma it is kept, as in "f(a,)", so that the later positions
            // still fit the arguments of a call.
            if (!pn.empty() || t[i] == ',' || !m->argNames.empty())
                m->argNames.push_back(pn);
            if (t[i++] == ')')
                break;
        }
    }
    if (ok && i < t.size())
    {
        if (t[i] == '=')
            m->body = t.substr(i + 1);
        else
            ok = false;
    }
    if (!ok)
        Bug("invalid syntax in -D declaration");
    m->argMode = static_cast<int>(m->argNames.size());
    DefineMacro(m);   // syntax and references are settled once all options are read
}

// ---------------------------------------------------------------- scanning

size_t Engine::IdentEnd(Context& c, size_t pos, bool withQuote)
{
    // Without withQuote the quote character gets no special treatment. Names of user macros are
    // read with it, keywords and macro parameters without.
    const int q = withQuote ? m_specs.back()->user.quote : 0;
    for (;;)
    {
        size_t at = c.off + pos;
        // Reads straight from the buffer where it can and calls GetChar for what lies beyond it.
        // pos counts from the offset of the context, not from the start of the buffer.
        int ch = at < c.buf.size() ? static_cast<unsigned char>(c.buf[at]) : GetChar(c, pos);
        if (ch == 0)
            break;
        if (q && ch == q)
        {
            // A quoted character belongs to the identifier if it could stand in one unquoted.
            // Before a delimiter or the end of input, the identifier ends in front of the quote.
            // If nothing fits at all, the position passed in comes back, and callers take that as
            // no identifier.
            int d = GetChar(c, pos + 1);
            if (d == 0 || IsDelim(d))
                break;
            pos += 2;
            continue;
        }
        if (IsDelim(ch))
            break;
        ++pos;
    }
    return pos;
}

// Splits an argument list into ranges, from just behind its start sequence to its end sequence,
// and sets after to the position behind it. Separators inside nested brackets, comments or quotes
// do not count: with the usual brackets and comma, "a,g(b,c))" gives "a" and "g(b,c)". An empty
// list gives one empty range, not none. False means that the input ended first.
bool Engine::CollectArgs(const Mode& m, size_t pos, int ambience, std::vector<Range>& out, size_t& after)
{
    int depth = 0;
    size_t start = pos;
    const int q = m_specs.back()->user.quote;
    bool tooMany = false;
    // Arguments beyond the hundredth are reported once and dropped. The scan still goes on,
    // because the end of the call has to be found for the text behind it to be read properly.
    auto push = [&](size_t e) {
        if (out.size() >= 100)
        {
            if (!tooMany)
                Bug("too many macro parameters");
            tooMany = true;
            return;
        }
        out.push_back(Range{start, e});
    };
    // The mode is the current record's user syntax.
    const Charset& stops = Scan(*m_specs.back()).argStops[ambience == kAmbUserArgs ? 1 : 0];
    for (;;)
    {
        pos = SkipPlain(stops, pos);
        int c = GetChar(pos);
        if (c == 0)
            return false;
        size_t e;
        if (depth == 0)
        {
            // A sequence made of optional blanks can match without taking in anything. Accepting
            // such a match would leave pos where it is and the loop would not end.
            if (!m.argSep.empty() && MatchSequence(m.argSep, pos, e) && e > pos)
            {
                push(pos);
                pos = start = e;
                continue;
            }
            // Tested before the bracket counting below, since the end sequence is often also a
            // closing bracket. At depth 0 it ends the list; deeper down it closes a nested pair.
            if (MatchSequence(m.argEnd, pos, e))
            {
                push(pos);
                after = e;
                return true;
            }
        }
        if (q && c == q)
        {
            // Steps over the quoted character too, unless the input ends right behind the quote.
            pos += GetChar(pos + 1) ? 2 : 1;
            continue;
        }
        size_t ce = SkipComment(*C, pos, ambience);
        if (ce)
        {
            pos = ce;
            continue;
        }
        if (m.stack.find(static_cast<char>(c)) != std::string::npos)
            ++depth;
        else if (m.unstack.find(static_cast<char>(c)) != std::string::npos)
            --depth;
        else if (!IsDelim(c))
        {
            // A name is skipped as a whole, so no separator or comment is looked for in the middle
            // of it.
            pos = IdentEnd(*C, pos, false);
            continue;
        }
        ++pos;
    }
}

// True when a range holds nothing but white space and comments; an empty range counts too. The
// plain test comes first and spares the removal of comments for text that is blank already.
bool Engine::BlankOnly(const Range& r)
{
    std::string t = Substr(r);
    bool blank = true;
    for (char c : t)
        if (!IsWhite(static_cast<unsigned char>(c)))
            blank = false;
    if (blank)
        return true;
    for (char c : RemoveComments(t, kAmbMeta))
        if (!IsWhite(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Finds the arguments of a meta-macro from the position behind its keyword. It fills in up to two
// ranges, their number and the position behind the whole. False means that neither an argument
// start nor an end fits here, so the text is no meta-macro. Input that ends too early is reported,
// and what was found up to there is used.
bool Engine::FindMetaArgs(int keyword, size_t pos, MetaArgs& a)
{
    // Nothing is processed while the arguments are found, so the record stays.
    Specs& cur = *m_specs.back();
    const Mode& M = cur.meta;
    const Mode& U = cur.user;
    const int q = U.quote;
    size_t p, e;
    if (!MatchSequence(M.argStart, pos, p))
    {
        // Without an argument start, the meta-macro can still be complete with no arguments, as a
        // bare #else is.
        if (!MatchEndSequence(M.end, pos, e))
            return false;
        a.n = 0;
        a.end = e;
        return true;
    }
    // Steps over what cannot hold a separator; returns false at the end of the input.
    int depth = 0;
    const Charset* stops = &Scan(cur).argStops[2];
    auto step = [&](size_t& at) -> bool {
        size_t to = SkipPlain(*stops, at);
        // Returning straight after the skip gives the caller a chance to test for a separator or
        // the end at the new place before that character is consumed.
        if (to != at)
        {
            at = to;
            return true;
        }
        int c = GetChar(at);
        if (c == 0)
            return false;
        if (q && c == q)
        {
            at += GetChar(at + 1) ? 2 : 1;
            return true;
        }
        size_t ce = SkipComment(*C, at, kAmbMeta);
        if (ce)
        {
            at = ce;
            return true;
        }
        if (M.stack.find(static_cast<char>(c)) != std::string::npos)
            ++depth;
        else if (M.unstack.find(static_cast<char>(c)) != std::string::npos)
            --depth;
        else if (!IsDelim(c))
        {
            at = IdentEnd(*C, at, false);
            return true;
        }
        ++at;
        return true;
    };
    // Reads the second argument, which runs to the end sequence at depth 0 and takes in further
    // separators. With blanks as the separator, "#define X a b" has "a b" as its second argument.
    // The depth starts again at 0, so brackets left open in the first argument have no effect
    // here.
    auto scanSecond = [&](size_t from) {
        size_t at = from;
        depth = 0;
        stops = &Scan(cur).argStops[3];   // separators no longer count
        for (;;)
        {
            if (depth == 0 && MatchEndSequence(M.argEnd, at, e))
            {
                a.a2 = Range{from, at};
                a.end = e;
                break;
            }
            if (!step(at))
            {
                Bug("unfinished macro");
                a.a2 = Range{from, at};
                a.end = at;
                break;
            }
        }
        a.n = 2;
    };

    a.a1.start = p;
    bool done = false;
    // A definition with a parameter list is tried first, because a separator inside the list would
    // otherwise split the first argument. The list is read with the user syntax, the rest with the
    // meta syntax. If this form does not fit, the general scan below starts over from p.
    if ((keyword == kDefine || keyword == kDefeval) && !U.argStart.empty())
    {
        size_t ie = IdentEnd(*C, p, false);
        size_t r, after;
        std::vector<Range> params;
        if (ie > p && MatchSequence(U.argStart, ie, r) && CollectArgs(U, r, kAmbMeta, params, after))
        {
            a.hasParamList = true;
            a.params = std::move(params);
            // The first argument ends at the name, so that the list, kept apart in params, does
            // not become part of it.
            a.a1.end = ie;
            size_t s;
            if (!M.argSep.empty() && MatchSequence(M.argSep, after, s))
                scanSecond(s);
            else if (MatchEndSequence(M.argEnd, after, e))
            {
                a.n = 1;
                a.end = e;
            }
            else
            {
                Bug("#define/#defeval requires an identifier or a single macro call");
                a.n = 1;
                a.end = after;
            }
            done = true;
        }
    }
    if (!done)
    {
        size_t at = p;
        for (;;)
        {
            if (depth == 0)
            {
                size_t s;
                // As in CollectArgs, a separator that matches without taking anything in is not
                // accepted.
                if (!M.argSep.empty() && MatchSequence(M.argSep, at, s) && s > at)
                {
                    a.a1.end = at;
                    scanSecond(s);
                    break;
                }
                if (MatchEndSequence(M.argEnd, at, e))
                {
                    a.a1.end = at;
                    a.end = e;
                    a.n = 1;
                    break;
                }
            }
            if (!step(at))
            {
                Bug("unfinished macro argument");
                a.a1.end = at;
                a.end = at;
                a.n = 1;
                break;
            }
        }
    }
    // With blank separators, trailing white space looks like an argument. These two steps take it
    // back, and their order matters as the first can lead to the second: "#define X" followed by
    // blanks falls from 2 to 1, and "#endif" followed by blanks from 1 to 0. With a visible
    // separator such as a comma, an empty argument counts as given.
    if (a.n == 2 && BlankOnlySeq(M.argSep) && BlankOnly(a.a2))
        a.n = 1;
    if (a.n == 1 && !a.hasParamList && BlankOnlySeq(M.argStart) && BlankOnly(a.a1))
        a.n = 0;
    return true;
}

// Opens a conditional level and notes where, for ReportOpenLevels. Callers go on to judge the
// condition when this returns true and the new level is not already skipped.
bool Engine::OpenLevel(const char* message, const char* keyword)
{
    // Conditionals too deep for the table are merely counted. Once one has overflowed, those
    // inside it must be counted too, so that the matching #endif lines take the count down before
    // they touch m_iflevel.
    if (m_ifOverflow > 0 || m_iflevel >= kMaxIfLevels - 1)
    {
        Bug(message);
        ++m_ifOverflow;
        return false;
    }
    ++m_iflevel;
    // A level starts in the state of the one around it. Inside skipped text it is therefore
    // skipped from the start, and its condition is not worked out.
    m_commented[m_iflevel] = m_commented[m_iflevel - 1];
    Opening& o = m_opened[m_iflevel];
    o.keyword = keyword;
    o.file = C->fileName ? *C->fileName : std::string("stdin");
    o.line = CurrentLine();
    o.inCondition = m_conditionArgs > 0;
    return true;
}

// Reports the conditionals still open, outermost first, at the place where each was opened.
void Engine::ReportOpenLevels()
{
    for (int level = 1; level <= m_iflevel; ++level)
    {
        const Opening& o = m_opened[level];
        // One opened while a condition was worked out belongs to that
        // conditional, which is told already.
        if (o.inCondition)
            continue;
        Report(false, (std::string(o.keyword) + " without #endif").c_str(), o.file, o.line);
    }
}


// ---------------------------------------------------------------- meta-macros

bool Engine::ParsePossibleMeta()
{
    // Positions count from the reading point, and the text to be recognised starts at 1. A false
    // return comes before any ShiftIn, so the same text can still be tried as something else.
    Specs& cur = *m_specs.back();
    size_t p;
    // The set of possible first characters turns most text away before the full match is tried.
    if (!Scan(cur).metaFirst.Has(static_cast<unsigned char>(GetChar(1))) || !MatchStartSequence(cur.meta.start, 1, p))
        return false;
    size_t ke = IdentEnd(*C, p, false);
    if (ke == p)
        return false;
    // The word is read straight from the buffer, which relies on IdentEnd having just gone over
    // all of it.
    Keyword kw = FindKeyword(C->buf.data() + C->off + p, ke - p);
    if (kw == kNone)
        return false;
    // Taken now: what the meta-macro does may change the syntax.
    const bool endsAtNewline = !cur.meta.argEnd.empty() && cur.meta.argEnd[0] == '\n';

    size_t copyIndex = 0;
    if (kw == kModeKw)
    {
        // While #mode reads its arguments, double-quoted strings hold together.
        auto copy = std::make_shared<Specs>(cur);
        copy->preserveLF = true;
        Comment str;
        str.start = "\"";
        str.end = "\"";
        str.quote = '\\';
        str.warn = '\n';
        str.flags[0] = str.flags[1] = str.flags[2] = 's';
        // An existing comment kind that starts with a double quote is overwritten, so that two
        // kinds with the same start do not compete.
        bool replaced = false;
        for (Comment& c : copy->comments)
            if (c.start == str.start)
            {
                c = str;
                replaced = true;
            }
        if (!replaced)
            copy->comments.push_back(str);
        PushSpecs(copy);
        // The place of the copy in m_specs. PopSpecsTo(copyIndex) takes the copy away with
        // whatever lies above it, and this has to happen on failure as well as at the end.
        copyIndex = m_specs.size() - 1;
    }
    MetaArgs a;
    if (!FindMetaArgs(kw, ke, a))
    {
        if (kw == kModeKw)
            PopSpecsTo(copyIndex);
        return false;
    }
    // Compared with m_written at the end: a meta-macro that swallowed its newline and wrote
    // nothing may have to put one out to keep the output lines in step.
    const unsigned long long writtenBefore = m_written;
    const bool needsArg = kw != kElse && kw != kEndif;
    // Expressions may contain the separator, so #if and #eval use the text from the first argument
    // to the end of the second. With blanks as the separator, "1 + 2" is split into "1" and "+ 2",
    // and this range joins them again.
    const Range expr{a.a1.start, a.n == 2 ? a.a2.end : a.a1.end};

    // A conditional without its argument still opens a level, or its #endif would close the one
    // around it. The level keeps the state it inherited.
    if (needsArg && a.n == 0)
    {
        Bug("Missing argument in meta-macro");
        if (kw == kIfdef || kw == kIfndef)
            OpenLevel("Too many nested #ifdefs", kw == kIfdef ? "#ifdef" : "#ifndef");
        else if (kw == kIfeq || kw == kIfneq)
            OpenLevel("Too many nested #ifeqs", kw == kIfeq ? "#ifeq" : "#ifneq");
        else if (kw == kIf)
            OpenLevel("Too many nested #ifs", "#if");
    }
    else
        switch (kw)
        {
        case kDefine:
        case kDefeval:
        {
            // In skipped text nothing is defined, undefined, included or evaluated. The
            // conditionals do their counting regardless, so that nesting stays right.
            if (Skipping())
                break;
            std::string name = Trim(Substr(a.a1));
            if (!IsIdentifier(name))
                Bug(kw == kDefine ? "#define requires an identifier (A-Z,a-z,0-9,_ only)"
                                  : "#defeval requires an identifier (A-Z,a-z,0-9,_ only)");
            auto m = std::make_shared<Macro>();
            m->name = name;
            if (a.n == 2)
            {
                std::string raw = Substr(a.a2);
                // #define keeps the text as written apart from comments, and macros in it are
                // expanded at the call. #defeval expands now: if B is 5, "#defeval A B" stores
                // "5", and a later change of B does not reach A.
                m->body = kw == kDefine ? RemoveComments(raw, kAmbMeta) : ProcessText(raw, kAmbMeta, OriginAt(a.a2.start));
            }
            // argMode tells ParsePossibleUser how to treat a call. A positive value is the number
            // of named parameters; 0 means an empty list or references by number; -1 means that
            // the body refers to no arguments.
            if (a.hasParamList)
            {
                m->hasParamList = true;
                // CollectArgs gives one empty range for "()", which here means no parameters
                // rather than one without a name.
                bool emptyList = a.params.size() == 1 && Trim(Substr(a.params[0])).empty();
                if (!emptyList)
                    for (const Range& r : a.params)
                    {
                        std::string pn = Trim(Substr(r));
                        if (!IsIdentifier(pn))
                            Bug(kw == kDefine ? "#define with named args needs identifiers as arg names"
                                              : "#defeval with named args needs identifiers as arg names");
                        m->argNames.push_back(pn);
                    }
                m->argMode = static_cast<int>(m->argNames.size());
            }
            else
                m->argMode = LookupArgRefs(m->body, S());
            // The body is read at each call under the syntax in force here, whatever the syntax is
            // at the place of the call.
            m->specs = m_specs.back();
            m->definedInComment = C->inComment;
            DefineMacro(m);
            break;
        }
        case kUndef:
        {
            if (Skipping())
                break;
            if (a.n == 2)
                Warning("Extra argument to #undef ignored");
            std::string name = Trim(Substr(a.a1));
            if (!IsIdentifier(name))
                Bug("#undef requires an identifier (A-Z,a-z,0-9,_ only)");
            DeleteMacro(name);
            break;
        }
        case kIfdef:
        case kIfndef:
        {
            // Nothing more is done if the level did not fit or lies in skipped text, so a skipped
            // condition gives no messages and looks up no names.
            if (!OpenLevel("Too many nested #ifdefs", kw == kIfdef ? "#ifdef" : "#ifndef") || m_commented[m_iflevel])
                break;
            if (a.n == 2)
                Warning(kw == kIfdef ? "Extra argument to #ifdef ignored" : "Extra argument to #ifndef ignored");
            std::string name = Trim(Substr(a.a1));
            if (!IsIdentifier(name))
                Bug(kw == kIfdef ? "#ifdef requires an identifier (A-Z,a-z,0-9,_ only)"
                                 : "#ifndef requires an identifier (A-Z,a-z,0-9,_ only)");
            // FindMacro and not PeekMacro, because the outcome of the condition makes the recorded
            // file depend on this name, defined or not.
            bool defined = static_cast<bool>(FindMacro(name));
            m_commented[m_iflevel] = kw == kIfdef ? !defined : defined;
            break;
        }
        case kIfeq:
        case kIfneq:
        {
            if (!OpenLevel("Too many nested #ifeqs", kw == kIfeq ? "#ifeq" : "#ifneq") || m_commented[m_iflevel])
                break;
            if (a.n != 2)
            {
                Bug(kw == kIfeq ? "#ifeq requires two arguments" : "#ifneq requires two arguments");
                break;
            }
            // While this is above 0, OpenLevel marks new levels as opened inside a condition, and
            // ReportOpenLevels leaves those out.
            ++m_conditionArgs;
            std::string x = ProcessText(Substr(a.a1), kAmbMeta, OriginAt(a.a1.start));
            std::string y = ProcessText(Substr(a.a2), kAmbMeta, OriginAt(a.a2.start));
            --m_conditionArgs;
            auto ltrim = [](std::string& s) {
                size_t i = 0;
                while (i < s.size() && IsWhite(static_cast<unsigned char>(s[i])))
                    ++i;
                s.erase(0, i);
            };
            auto rtrim = [](std::string& s) {
                while (!s.empty() && IsWhite(static_cast<unsigned char>(s.back())))
                    s.pop_back();
            };
            ltrim(x);
            ltrim(y);
            // The comparison is of text with outer white space removed, so " a " equals "a" but
            // "01" differs from "1". If one side is empty by now, trimming the end of the other
            // could not change the result, as it holds at least one character that is not white.
            if (!x.empty() && !y.empty())
            {
                rtrim(x);
                rtrim(y);
            }
            bool equal = x == y;
            m_commented[m_iflevel] = kw == kIfeq ? !equal : equal;
            break;
        }
        case kIf:
        {
            if (!OpenLevel("Too many nested #ifs", "#if") || m_commented[m_iflevel])
                break;
            ++m_conditionArgs;
            // Just the exact result "0" skips the text; any other result, a number or not, keeps
            // it.
            const bool skip = ArithmEval(Substr(expr), OriginAt(expr.start)) == "0";
            --m_conditionArgs;
            m_commented[m_iflevel] = skip;
            break;
        }
        case kElse:
        case kEndif:
        {
            if (a.n > 0 && !Skipping())
                Warning(kw == kElse ? "Extra argument to #else ignored" : "Extra argument to #endif ignored");
            // Levels counted as overflow are the innermost ones, so they are settled first. Their
            // #else has no effect, since there is no entry for it to flip.
            if (m_ifOverflow > 0)
            {
                if (kw == kEndif)
                    --m_ifOverflow;
                break;
            }
            if (m_iflevel == 0)
            {
                Bug(kw == kElse ? "#else without #if" : "#endif without #if");
                break;
            }
            // Closing a level notes the lowest one reached during a recording, which shows how far
            // the file closed conditionals it did not open. An #else flips its level when the text
            // around it is being read; inside skipped text both branches stay skipped.
            if (kw == kEndif)
            {
                --m_iflevel;
                if (m_recording && m_iflevel < m_recordLowLevel)
                    m_recordLowLevel = m_iflevel;
            }
            else if (!m_commented[m_iflevel - 1])
                m_commented[m_iflevel] = !m_commented[m_iflevel];
            break;
        }
        case kInclude:
        {
            if (Skipping())
                break;
            if (a.n == 2)
                Warning("Extra argument to #include ignored");
            std::string name = Trim(Substr(a.a1));
            // Quotes and angle brackets are taken off alike, and both forms are searched for in
            // the same way. The length test keeps a lone quote from being taken for a pair.
            if (name.size() >= 2 && ((name.front() == '"' && name.back() == '"') ||
                                     (name.front() == '<' && name.back() == '>')))
                name = name.substr(1, name.size() - 2);
            if (name.empty())
            {
                Bug("Missing file name in #include");
                break;
            }
            // The line is taken before ShiftIn moves on, so that a missing file is reported where
            // the #include stands.
            const int line = CurrentLine();
            ShiftIn(a.end);   // the rest of this context waits behind the included file
            // The arguments are already behind the reading point, so the ShiftIn after the switch
            // is given the starting position and has nothing more to pass over.
            a.end = 1;
            DoInclude(name, line);
            break;
        }
        case kExec:
            // Running commands from page text is never allowed, -x or not;
            // the output then lacks what the command would have written.
            if (!Skipping())
            {
                Bug("running commands from pages is not supported");
                m_failed = true;
            }
            break;
        case kEval:
            if (Skipping())
                break;
            SendOut(ArithmEval(Substr(expr), OriginAt(expr.start)));
            break;
        case kModeKw:
        {
            if (Skipping())
                break;
            std::string second;
            if (a.n == 2)
                second = Substr(a.a2);
            ProcessModeCommand(Substr(a.a1), a.n == 2 ? &second : nullptr, OriginAt(a.a2.start), copyIndex);
            break;
        }
        case kNone: break;
        }
    // The argument ranges are positions relative to the reading point, so they can be read up to
    // here and not after.
    ShiftIn(a.end);
    if (kw == kModeKw)
        PopSpecsTo(copyIndex);
    // An include has written its markers, yet its own line still needs one.
    if (m_hasMarker && (m_written == writtenBefore || kw == kInclude) && !S().preserveLF && endsAtNewline)
        OutChar('\n');
    return true;
}

// ---------------------------------------------------------------- includes

namespace
{
// Describes the open file rather than its path, so that the answer belongs to what will be read
// even if the name has since been given to another file. The time of the last status change is
// included because it moves on even when size and modification time are set back.
bool IdentityOf(FILE* f, FileIdentity& identity)
{
    struct stat st;
    if (fstat(fileno(f), &st) != 0)
        return false;
    identity.device = st.st_dev;
    identity.inode = st.st_ino;
    identity.size = static_cast<unsigned long long>(st.st_size);
    identity.modified = st.st_mtim;
    identity.changed = st.st_ctim;
    return true;
}
}   // namespace

// Tells whether an opened file lies inside the read root; with no root set the answer is no.
// Positive answers are kept in the cache together with the identity of the file, while a refusal
// is worked out afresh next time. The caller can pass an identity it already has to save another
// look at the file.
bool Engine::LiesBelowReadRoot(const std::string& path, FILE* f, const FileIdentity* known) const
{
    if (m_readRoot.empty())
        return false;
    FileIdentity opened;
    const bool identified = m_cache && (known ? (opened = *known, true) : IdentityOf(f, opened));
    // The zero character cannot occur in a path and so keeps the two parts apart. Without it, root
    // "/a" with path "b/c" and root "/ab" with path "/c" would share a key.
    const std::string key = m_readRoot + '\0' + path;
    if (identified)
    {
        // The very file found inside before (an edit since makes it another).
        auto known = m_cache->inside.find(key);
        if (known != m_cache->inside.end() && known->second == opened)
            return true;
    }
    if (!LiesBelowReadRootNow(path, f))
        return false;
    if (identified)
        m_cache->inside[key] = opened;
    return true;
}

bool Engine::LiesBelowReadRootNow(const std::string& path, FILE* f) const
{
    // Resolves symbolic links and ".." parts, so that the comparison below is about the real place
    // and not the spelling. Called with a null buffer, realpath allocates the result, which has to
    // be freed here.
    char* real = realpath(path.c_str(), nullptr);
    if (!real)
        return false;
    const std::string resolved(real);
    std::free(real);
    // A comparison of text, which counts on m_readRoot being a resolved path as well. The root
    // itself does not count as lying below it.
    if (resolved.size() <= m_readRoot.size() || resolved.compare(0, m_readRoot.size(), m_readRoot) != 0)
        return false;
    // The file opened is the one the resolved path names now.
    struct stat named, opened;
    // Device and inode together name a file. If the path was pointed elsewhere between opening and
    // resolving, the two differ and the file is refused.
    return stat(resolved.c_str(), &named) == 0 && fstat(fileno(f), &opened) == 0 &&
           named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

// Searches for an include file and returns it open, with the path it was found under; the caller
// then owns it. The name must not be empty. A null result with refused set means that a file was
// found but lies outside the read root.
FILE* Engine::OpenInclude(const std::string& name, std::string& path, bool& refused, FileIdentity& identity,
                          bool& identified)
{
    refused = false;
    identified = false;
    bool stop = false;
    auto tryOpen = [&](const std::string& p) -> FILE* {
        // Set by a refusal, which makes the remaining steps of the search return without looking.
        if (stop)
            return nullptr;
        FILE* f = std::fopen(p.c_str(), "rb");
        // Reports the path tried, hit or miss, before the read root is considered.
        if (m_settings && m_settings->looked)
            m_settings->looked(m_settings->lookedUser, p.c_str(), f != nullptr);
        // Looked at once: the check below the read root and the include
        // cache ask the same of the file opened.
        identified = f && m_cache && m_readsKept && IdentityOf(f, identity);
        if (f && m_readsKept && !LiesBelowReadRoot(p, f, identified ? &identity : nullptr))
        {
            // What the name finds first is what it means: no other folder is
            // tried in its place.
            std::fclose(f);
            refused = true;
            stop = true;
            return nullptr;
        }
        if (f)
            path = p;
        return f;
    };
    if (name[0] == '/')
        return tryOpen(name);
    const std::string& from = *C->fileName;
    size_t slash = from.rfind('/');
    // A relative name is taken from the folder of the including file: "y.h" included from
    // "a/b/x.h" becomes "a/b/y.h". If that file has no folder in its name, the name is used as it
    // is.
    std::string here = slash == std::string::npos ? name : from.substr(0, slash + 1) + name;
    FILE* f = nullptr;
    // The folder of the including file comes first by default, after the include folders with
    // m_curDirIncLast, and not at all if m_noCurIncFirst is set without it.
    if (!m_noCurIncFirst && !m_curDirIncLast && (f = tryOpen(here)))
        return f;
    for (const std::string& d : m_includeDirs)
        if ((f = tryOpen(d + "/" + name)))
            return f;
    if (m_curDirIncLast && (f = tryOpen(here)))
        return f;
    return nullptr;
}

namespace
{
// The whole of a regular file of reasonable size, read from the start; the
// file is then rewound for the normal reading.
bool ReadWhole(FILE* f, std::string& bytes)
{
    // The limit is 16 times 2 to the 20th, or 16777216 bytes. Larger files, and pipes or devices,
    // which could not be rewound, are processed without a record.
    const size_t kMaxCached = size_t(16) << 20;
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<unsigned long long>(st.st_size) > kMaxCached)
        return false;
    // One byte more than the reported size lets fread run into the end of the file. The count it
    // returns is then the true length, and bytes is cut to it.
    bytes.resize(static_cast<size_t>(st.st_size) + 1);
    const size_t n = std::fread(&bytes[0], 1, bytes.size(), f);
    bytes.resize(n);
    const bool whole = n <= kMaxCached && !std::ferror(f);
    std::clearerr(f);
    // The rewind comes first in the condition so that it happens even if the reading failed, as
    // the caller may go on to process the same file from its start.
    return std::fseek(f, 0, SEEK_SET) == 0 && whole;
}
}   // namespace

// Finds a file and either replays what it gave in an earlier run or processes it in a context of
// its own. After EnterNested has succeeded, both ways must reach LeaveNested and write the marker
// that leads back to the including file.
bool Engine::DoInclude(const std::string& name, int line)
{
    std::string path;
    bool refused = false;
    FileIdentity identity;
    bool opened = false;
    FILE* f = OpenInclude(name, path, refused, identity, opened);
    if (!f)
    {
        // Told at the line of the #include, where the writer has to look.
        if (refused)
            BugAt(("Requested include file " + name + " lies outside the project folder").c_str(), line);
        else
            BugAt("Requested include file not found", line);
        m_failed = true;
        return false;
    }
    if (!EnterNested())
    {
        std::fclose(f);
        return false;
    }
    // A record under way holds the bytes of its own file and not of those it includes, so a nested
    // include spoils it.
    if (m_recording)
        m_recordSpoiled = true;
    // The first file included at the top level of the input is the header
    // the run was asked about.
    const bool header = m_settings && m_settings->header && !m_headerSeen && !m_recording && m_depth == 1 &&
                        C->out == &m_mainOut;
    // Set after header has been worked out; the other way round, the first file could not be
    // recognised as the header.
    if (m_depth == 1)
        m_headerSeen = true;
    // A file included at the top level of the input into the output file may
    // be known from an earlier run.
    IncludeRecord* record = nullptr;
    std::string bytes;
    const bool cached = m_cache && !m_recording && m_depth == 1 && C->out == &m_mainOut;
    const bool identified = cached && (opened || IdentityOf(f, identity));
    // Without a usable cache this iterator belongs to no map and must not be compared or followed.
    // The tests of cached and identified further on see to that.
    auto known = cached ? m_cache->records.find(path) : std::map<std::string, IncludeRecord>::iterator();
    // The same file unchanged since it was recorded is not read again; any
    // other is read and compared.
    const bool unchanged = identified && known != m_cache->records.end() && known->second.identityKnown &&
                           known->second.identity == identity;
    // If the file cannot be read whole, it is processed in the ordinary way and no record is made.
    if (cached && (unchanged || ReadWhole(f, bytes)))
    {
        if (known != m_cache->records.end() && (unchanged || known->second.bytes == bytes) &&
            RecordHolds(known->second))
        {
            // A file that was touched but has the same bytes gets its new identity here, so that
            // the next run need not read it to find that out.
            known->second.identityKnown = identified;
            known->second.identity = identity;
            std::fclose(f);
            // What it looked up is asked by the run that takes it.
            for (const auto& use : known->second.uses)
                Ask(use.first);
            Replay(known->second);
            if (header)
                TakeHeader(path, &known->second);
            ++m_cache->reused;
            LeaveNested();
            WriteIncludeMarker(C->lineno, *C->fileName, "2");
            return true;
        }
        // A record that does not hold is made again, from the file as it is.
        if (unchanged && !ReadWhole(f, bytes))
        {
            m_cache->records.erase(known);
            known = m_cache->records.end();
        }
        else
        {
            // The entry is emptied before use, so nothing of an old record is left in it. The
            // pointer stays good during the run because entries of a std::map do not move.
            record = &m_cache->records[path];
            *record = IncludeRecord();
            record->bytes = std::move(bytes);
            record->identityKnown = identified;
            record->identity = identity;
            StartRecording(*record);
        }
    }
    // Comes after StartRecording so that it is part of what is recorded: the branch that replays a
    // record writes the closing marker itself but not this one.
    WriteIncludeMarker(1, path, "1");
    Context ctx;
    ctx.name = path;
    // Points into ctx itself, so the context must stay where it is while it is in use.
    ctx.fileName = &ctx.name;
    ctx.in = f;
    ctx.fromFile = true;
    ctx.inEnded = false;
    ctx.lineno = 0;
    ctx.out = C->out;
    ctx.ambience = kAmbFile;
    const size_t savedSize = m_specs.size();
    const size_t savedFloor = m_specsFloor;
    // The file gets an entry of its own on the syntax stack, and PopSpecsTo takes it away
    // afterwards with any others left on top. The floor is raised to that entry for the same span
    // and then put back.
    PushSpecs(m_specs.back());
    m_specsFloor = m_specs.size() - 1;
    if (m_autoSwitch && path.size() >= 2 && path[path.size() - 2] == '.' &&
        (path.back() == 'h' || path.back() == 'c'))
        SetStandardMode(MutableS(), "C");
    RunContext(ctx);
    PopSpecsTo(savedSize);
    m_specsFloor = savedFloor;
    if (record)
        FinishRecording(*record);
    if (header)
        TakeHeader(path, record);
    LeaveNested();
    WriteIncludeMarker(C->lineno, *C->fileName, "2");
    return true;
}

// ---------------------------------------------------------------- user macros

bool Engine::ParsePossibleUser()
{
    // Processing the arguments may change the current record; nothing of it
    // is looked at after that but whether its end sequence was empty.
    Specs& cur = *m_specs.back();
    const Mode& U = cur.user;
    size_t p;
    // As with meta-macros, a test of the first character turns most text away cheaply.
    if (!Scan(cur).userFirst.Has(static_cast<unsigned char>(GetChar(1))) || !MatchStartSequence(U.start, 1, p))
        return false;
    size_t ie = IdentEnd(*C, p, true);
    if (ie == p)
        return false;
    std::string_view name(C->buf.data() + C->off + p, ie - p);
    size_t e;
    // Inside a body with named parameters, those names come before macros of the same name. Their
    // values were expanded before the body was started and are sent out as they are. A parameter
    // for which the call gave no argument yields nothing.
    if (C->namedArgs)
    {
        const std::vector<std::string>& names = *C->namedArgs;
        for (size_t i = 0; i < names.size(); ++i)
        {
            if (name != names[i])
                continue;
            if (!MatchEndSequence(U.end, ie, e))
                break;
            if (C->args && i < C->args->size())
                SendOut((*C->args)[i]);
            ShiftIn(e);
            return true;
        }
    }
    // This pointer keeps the macro alive to the end of the call, even if an argument or the body
    // undefines or redefines it.
    MacroPtr m = FindMacro(name);
    if (!m)
        return false;
    size_t endPos = 0;
    // A call can end in two ways: after its argument list, or with the user end sequence directly
    // behind the name. The second is tested now because it decides what happens if no complete
    // list follows.
    const bool endOk = MatchEndSequence(U.end, ie, endPos);
    std::vector<Range> ranges;
    bool haveArgs = false;
    size_t after = endPos, as;
    if (MatchSequence(U.argStart, ie, as))
    {
        if (CollectArgs(U, as, kAmbUserArgs, ranges, after))
            haveArgs = true;
        else
        {
            // The arguments ran to the end of a file: what follows the call
            // is not what the writer meant it to be.
            if (C->in && !Skipping())
                Warning(("Call of macro " + m->name + " not closed before the end of the input").c_str());
            if (!endOk)
                return false;
        }
    }
    else if (!endOk)
        return false;
    if (!haveArgs)
        after = endPos;

    // A macro with this mode tells whether the name given as its one argument is defined, and
    // sends out 1 or 0. With any other number of arguments the text is not taken as a call.
    if (m->argMode == -2)
    {
        if (!haveArgs || ranges.size() != 1)
            return false;
        std::string arg = Trim(RemoveComments(Substr(ranges[0]), kAmbUserArgs));
        SendOut(FindMacro(arg) ? "1" : "0");
        ShiftIn(after);
        return true;
    }
    // With nothing to expand, the arguments are dropped unprocessed, so macros inside them are not
    // called either.
    if (m->body.empty())
    {
        ShiftIn(after);
        return true;
    }
    // The count is not lowered when a call ends, so it limits the total number of expansions,
    // while EnterNested watches their depth.
    if (++m_expansions > kMaxExpansions)
    {
        Bug("Too many macro expansions");
        m_stopped = true;
        return true;
    }
    const bool userEndEmpty = U.end.empty();
    // What the body gives is told at the line of the call, what an
    // argument gives where it stands.
    const int callLine = CurrentLine();
    // Texts and origins are copied first, because the ranges mean nothing once ShiftIn has moved
    // past the call.
    std::vector<std::string> raw;
    std::vector<Origin> origins;
    raw.reserve(ranges.size());
    origins.reserve(ranges.size());
    for (const Range& r : ranges)
    {
        raw.push_back(Substr(r));
        origins.push_back(OriginAt(r.start));
    }
    ShiftIn(after);
    std::vector<std::string> vals;
    vals.reserve(raw.size());
    // Arguments are expanded before the syntax of the macro is pushed, so they are read under the
    // syntax of the caller.
    for (size_t i = 0; i < raw.size(); ++i)
        vals.push_back(ProcessText(raw[i], kAmbUserArgs, origins[i]));

    const SpecsPtr& ms = m->specs ? m->specs : m_specs.back();
    // If a macro has no parameters and its body refers to none, the arguments of its call are
    // handed on. With f defined as g and the usual brackets and comma, "f(1,2)" is run as
    // "g(1,2)", which calls g.
    const bool passOn = m->argMode == -1 && haveArgs && userEndEmpty;
    Context ctx;
    ctx.buf.push_back('\n');
    if (passOn)
    {
        std::string body = m->body;
        // White space left at the end of the body would come between the name and the argument
        // list and could keep them from being read as a call.
        while (!body.empty() && IsWhite(static_cast<unsigned char>(body.back())))
            body.pop_back();
        ctx.buf += body;
        ctx.buf += PlainText(ms->user.argStart);
        for (size_t i = 0; i < vals.size(); ++i)
        {
            if (i)
                ctx.buf += PlainText(ms->user.argSep);
            ctx.buf += vals[i];
        }
        ctx.buf += PlainText(ms->user.argEnd);
    }
    else
        ctx.buf += m->body;
    ctx.fileName = C->fileName;
    ctx.lineno = callLine;
    ctx.args = &vals;
    // Null unless the macro has named parameters, which makes a nested call skip the search
    // through parameter names.
    ctx.namedArgs = m->argMode > 0 ? &m->argNames : nullptr;
    ctx.inComment = m->definedInComment;
    ctx.ambience = kAmbMeta;
    ctx.mayHaveArgs = !passOn;
    ctx.out = C->out;
    // The call has already been taken from the input, so true is returned even though it gives no
    // output.
    if (!EnterNested())
        return true;
    const size_t savedSize = m_specs.size();
    const size_t savedFloor = m_specsFloor;
    // The body runs under the syntax kept with the macro, or the current one if none was kept.
    // Changes to the stack made while it runs are undone by PopSpecsTo.
    PushSpecs(ms);
    m_specsFloor = m_specs.size() - 1;
    RunContext(ctx);
    PopSpecsTo(savedSize);
    m_specsFloor = savedFloor;
    LeaveNested();
    return true;
}

}   // namespace gpp
