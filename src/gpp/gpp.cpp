// The preprocessor's entry, options, reading, writing and the step loop.

#include "gpp/gpp.h"
#include "gpp/gpp_internal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace gpp
{

namespace
{
// Bytes asked for by one TakeIn. ScanPlain tops the buffer up when less than this lies ahead and
// SkipPlain when less than half of it does, so a name seldom runs up to the edge of what has been
// taken in.
const size_t kReadChunk = 4096;
const size_t kFlushAt = 65536;
}   // namespace

bool IsIdentifier(const std::string& s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (IsDelim(c))
            return false;
    return true;
}

// Text that is all white gives an empty string: a runs up to b, and the b > a test then keeps the
// second loop from going below it.
std::string Trim(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && IsWhite(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && IsWhite(static_cast<unsigned char>(s[b - 1])))
        --b;
    return s.substr(a, b - a);
}

Engine::Engine(gppIncludeCache* cache) : m_cache(cache)
{
    for (bool& b : m_commented)
        b = false;
}

Engine::~Engine()
{
    // Main returns early when the options stop the run, and an exception skips its last steps too,
    // so output still buffered is written and an owned file closed here. After a normal run this
    // second call finds no file and nothing buffered.
    CloseOutput();
}

// ---------------------------------------------------------------- messages

void Engine::Report(bool error, const char* message, const std::string& file, int line)
{
    // Warning level 0 silences every warning, whichever part of the engine gives it.
    if (m_stopped || (!error && m_warningLevel <= 0))
        return;
    NoteMessage(error, message, file, line);
    Tell(error, message, file.c_str(), line);
}

void Engine::Tell(bool error, const char* message, const char* file, int line)
{
    // A message function in the settings takes the place of gppBugMessage and gppWarningMessage; a
    // message is not given to both.
    if (m_settings && m_settings->message)
        m_settings->message(m_settings->user, error, message, file, line);
    else if (error)
        gppBugMessage(message, file, line);
    else
        gppWarningMessage(message, file, line);
}

namespace
{
const std::string kStdin = "stdin";
}   // namespace

void Engine::Bug(const char* message)
{
    BugAt(message, CurrentLine());
}

void Engine::Warning(const char* message)
{
    WarningAt(message, CurrentLine());
}

int Engine::CurrentLine() const
{
    // Position 0 is the character consumed last and position 1 the next to be parsed, so messages
    // name the line of what comes next. Before a context is set the line is 1.
    return C ? LineAt(*C, 1) : 1;
}

void Engine::BugAt(const char* message, int line)
{
    Report(true, message, C && C->fileName ? *C->fileName : kStdin, line);
}

void Engine::WarningAt(const char* message, int line)
{
    Report(false, message, C && C->fileName ? *C->fileName : kStdin, line);
}

int Engine::LineAt(const Context& c, size_t pos) const
{
    if (!c.fromFile)
    {
        // Text that is no piece of a file reports one fixed line, however many line feeds it
        // holds.
        if (!c.piece)
            return c.lineno;
        const size_t to = std::min(c.off + pos, c.buf.size());
        // In a piece, the line feeds between lineFrom and the position are added to the line the
        // piece began on. The inner min keeps the range from running backwards when the position
        // lies before lineFrom.
        return c.lineno + static_cast<int>(std::count(c.buf.begin() + static_cast<std::ptrdiff_t>(std::min(c.lineFrom, to)),
                                                      c.buf.begin() + static_cast<std::ptrdiff_t>(to), '\n'));
    }
    // Line feeds are counted up to what has been read; those from pos on
    // are not yet behind it.
    const size_t at = c.off + pos;
    if (at >= c.end)
    {
        // Past all that was read: the last line, not the empty one after a
        // final line feed.
        int line = 1 + c.lineno - c.firstLineno;
        if (c.inEnded && c.end == c.buf.size() && c.end > 0 && c.buf[c.end - 1] == '\n' && line > 1)
            --line;
        return line;
    }
    const char* b = c.buf.data();
    // c.lineno already counts each line feed before c.end, so those from the position on are taken
    // off again. With "a\nb\nc" read whole, lineno has gone from 1 to 3; at b one line feed still
    // follows, which gives 1 + 3 - 1 - 1 = 2.
    int after = 0;
    for (const char* p = b + at; (p = static_cast<const char*>(std::memchr(p, '\n', b + c.end - p)));)
    {
        ++after;
        ++p;
    }
    return 1 + c.lineno - c.firstLineno - after;
}

// ---------------------------------------------------------------- input

int Engine::ReadAt(Context& c, size_t want)
{
    // A stopped run reads as the end of input, so that loops waiting for a 0 come to an end.
    if (m_stopped)
        return 0;
    if (!c.in)
    {
        c.end = c.buf.size();
        return want < c.end ? static_cast<unsigned char>(c.buf[want]) : 0;
    }
    // One TakeIn may add nothing, for instance when a chunk holds only carriage returns, so this
    // goes on until the position is there or the input has ended.
    while (want >= c.buf.size() && !c.inEnded)
        TakeIn(c);
    // Only what has been asked for counts as read. The buffer may hold more, and line numbers must
    // not run ahead to it.
    MarkRead(c, want + 1);
    return want < c.end ? static_cast<unsigned char>(c.buf[want]) : 0;
}

void Engine::TakeIn(Context& c)
{
    // Growing the buffer may move it. Pointers into c.buf taken before this call are no longer
    // valid, which is why ScanPlain and SkipPlain fetch theirs afterwards.
    const size_t old = c.buf.size();
    c.buf.resize(old + kReadChunk);
    char* p = &c.buf[old];
    const size_t n = std::fread(p, 1, kReadChunk, c.in);
    // Carriage returns are dropped and a NUL byte ends the input.
    size_t w = n;
    // A chunk with neither byte stays as it was read: w equals n and the loop below does not run.
    // Otherwise the kept bytes are moved down over the dropped ones, so that "a\r\nb" becomes
    // "a\nb" and w ends at 3.
    if (std::memchr(p, '\r', n) || std::memchr(p, 0, n))
        w = 0;
    for (size_t r = w; r < n; ++r)
    {
        char ch = p[r];
        if (ch == '\r')
            continue;
        if (ch == 0)
        {
            c.inEnded = true;
            break;
        }
        p[w++] = ch;
    }
    c.buf.resize(old + w);
    if (n == 0)
    {
        c.inEnded = true;
        if (std::ferror(c.in))
        {
            // A file that cannot be read (a folder, a failing disk) must not pass for an empty one.
            Bug("Cannot read input file");
            // Reporting alone does not decide the result; this flag makes Main return 1 although
            // parsing goes on with what was read.
            m_failed = true;
        }
    }
}

void Engine::MarkRead(Context& c, size_t upTo)
{
    if (upTo > c.buf.size())
        upTo = c.buf.size();
    // The read mark only moves forward. Looking again at an earlier position must not count its
    // line feeds twice.
    if (upTo <= c.end)
        return;
    const char* b = c.buf.data();
    // Parsing mostly moves on by a few characters, where a plain loop costs less than calls to
    // memchr.
    if (upTo - c.end < 16)
    {
        for (size_t i = c.end; i < upTo; ++i)
            c.lineno += b[i] == '\n';
        c.end = upTo;
        return;
    }
    for (const char* p = b + c.end; (p = static_cast<const char*>(std::memchr(p, '\n', b + upTo - p)));)
    {
        ++c.lineno;
        ++p;
    }
    c.end = upTo;
}

// Makes position n - 1 the new position 0, so n is one more than the number of characters
// consumed: ShiftIn(2) consumes one, and ShiftIn(1) consumes none. Callers pass the position of
// the next character they want to parse.
void Engine::ShiftIn(size_t n)
{
    if (n == 0)
        return;
    Context& c = *C;
    // Make sure what is consumed has been read, then keep character n-1 as position 0.
    GetChar(c, n - 1);
    size_t have = c.end - c.off;
    if (n - 1 >= have)
        n = have;   // ran past the end: keep the last character
    c.off += n - 1;
    // The consumed front is dropped only when it is over 4096 bytes and more than half the buffer.
    // Each erase then moves fewer bytes than it frees, which keeps the cost in step with the
    // input. Indexes and pointers into c.buf do not survive this, while positions relative to
    // c.off do.
    if (c.off > 4096 && c.off * 2 > c.buf.size())
    {
        if (c.piece)
        {
            // The line feeds dropped from the front still count.
            c.lineno = LineAt(c, 0);
            c.lineFrom = 0;
        }
        c.buf.erase(0, c.off);
        c.end -= c.off;
        c.off = 0;
    }
}

std::string Engine::Substr(size_t from, size_t to)
{
    if (to <= from)
        return std::string();
    // Reads as far as the last character wanted before the bounds are worked out; a range that
    // runs past the end of the input is cut short there.
    GetChar(to - 1);
    Context& c = *C;
    size_t have = c.end - c.off;
    if (from >= have)
        return std::string();
    if (to > have)
        to = have;
    return c.buf.substr(c.off + from, to - from);
}

// ---------------------------------------------------------------- output

void Engine::FlushOutput(Output& o)
{
    // The data of a memory output is its result, which ProcessText hands back, so it stays where
    // it is.
    if (o.memory || o.data.empty())
        return;
    bool ok = true;
    if (o.sink)
        o.sink->append(o.data);
    else if (o.file)
        ok = std::fwrite(o.data.data(), 1, o.data.size(), o.file) == o.data.size();
    if (o.alsoStdout && std::fwrite(o.data.data(), 1, o.data.size(), stdout) != o.data.size())
        ok = false;
    // Cleared even after a failed write, so that a later flush does not send the same bytes again.
    o.data.clear();
    if (!ok)
        OutputFailed();
}

void Engine::OutputFailed()
{
    // A cut output must never pass for a whole one: report it once and stop.
    if (!m_stopped)
        Bug("Cannot write output file");
    m_failed = true;
    m_stopped = true;
}

void Engine::OutChar(char ch)
{
    if (m_stopped)
        return;
    if (m_commented[m_iflevel])
    {
        // With include markers, skipped lines still give their line feeds so
        // that line numbers stay aligned.
        if (!(m_hasMarker && ch == '\n' && !C->out->memory))
            return;
    }
    Output& o = *C->out;
    // Memory outputs keep carriage returns and are not counted in m_written. Both are dealt with
    // when the text reaches the main output, so that nothing is counted twice on its way through
    // nested contexts.
    if (o.memory)
    {
        if (o.data.size() >= kMaxMemoryOutput)
        {
            Bug("Out of memory");
            m_stopped = true;
            return;
        }
        o.data.push_back(ch);
        return;
    }
    if (ch == '\r')
        return;
    // Counted before the -z carriage return is added, so a line end counts as one character in
    // either mode.
    if (++m_written > kMaxOutput)
    {
        Bug("Out of memory");
        m_stopped = true;
        return;
    }
    if (ch == '\n' && m_dosMode)
        o.Put('\r');
    o.Put(ch);
    if (o.data.size() >= kFlushAt)
        FlushOutput(o);
}

void Engine::SendOut(const char* s, size_t n)
{
    // With include markers, skipped text still goes through the loop below, where OutChar lets its
    // line feeds pass.
    if (m_stopped || (m_commented[m_iflevel] && !m_hasMarker))
        return;
    Output& o = *C->out;
    if (!m_commented[m_iflevel])
    {
        // Whole runs where no character needs OutChar's care.
        if (o.memory)
        {
            // A run that would reach the limit is not refused here. It goes through OutChar one
            // character at a time, which fills the output up to the limit and then reports it.
            if (o.data.size() + n < kMaxMemoryOutput)
            {
                o.data.append(s, n);
                return;
            }
        }
        else if (!m_dosMode && m_written + n <= kMaxOutput && !std::memchr(s, '\r', n))
        {
            m_written += n;
            o.Put(s, n);
            if (o.data.size() >= kFlushAt)
                FlushOutput(o);
            return;
        }
    }
    for (size_t i = 0; i < n && !m_stopped; ++i)
        OutChar(s[i]);
}

// Writes the text between two positions without its quote characters; a quoted character is
// written as it is, even when it is the quote itself. With a backslash as quote, a\bc gives the
// run a, then b, then the run c. A quote at the very end is dropped.
void Engine::SendOutQuoted(size_t from, size_t to)
{
    if (to <= from)
        return;
    int q = S().user.quote;
    // Brings the whole range into the buffer first, so that the runs below can be sent straight
    // from it.
    GetChar(to - 1);
    Context& c = *C;
    for (size_t p = from; p < to; ++p)
    {
        size_t run = p;
        while (run < to && c.off + run < c.end && static_cast<unsigned char>(c.buf[c.off + run]) != q)
            ++run;
        if (run > p)
        {
            SendOut(c.buf.data() + c.off + p, run - p);
            p = run;
            if (p >= to)
                break;
        }
        int ch = GetChar(p);
        if (q && ch == q)
        {
            ++p;
            if (p >= to)
                break;
            ch = GetChar(p);
        }
        OutChar(static_cast<char>(ch));
    }
}

bool Engine::OpenOutput(const char* name, bool alsoStdout)
{
    CloseOutput();
    // Assigned in place, since the top context holds a pointer to m_mainOut. The fresh value also
    // drops a memory sink set earlier, so an output file named in the options takes precedence
    // over it.
    m_mainOut = Output();
    FILE* f = std::fopen(name, "wb");
    if (!f)
        return false;
    m_mainOut.file = f;
    m_mainOut.ownsFile = true;
    m_mainOut.alsoStdout = alsoStdout;
    return true;
}

void Engine::CloseOutput()
{
    FlushOutput(m_mainOut);
    bool ok = true;
    // The C library buffers too, so a full disk may show only at fclose or fflush. Both results
    // count as write failures.
    if (m_mainOut.ownsFile && m_mainOut.file)
        ok = std::fclose(m_mainOut.file) == 0;
    else if (m_mainOut.file)
        ok = std::fflush(m_mainOut.file) == 0 && !std::ferror(m_mainOut.file);
    if (m_mainOut.alsoStdout && std::fflush(stdout) != 0)
        ok = false;
    // Forgotten before a failure is reported, so that another call cannot close the same file
    // again.
    m_mainOut.file = nullptr;
    m_mainOut.ownsFile = false;
    m_mainOut.alsoStdout = false;
    if (!ok)
        OutputFailed();
}

void Engine::WriteIncludeMarker(int line, const std::string& file, const char* flag)
{
    if (!m_hasMarker)
        return;
    std::string values[3] = {std::to_string(line), file, flag};
    std::string text;
    for (size_t i = 0; i < m_markerPieces.size(); ++i)
    {
        text += m_markerPieces[i];
        if (i < static_cast<size_t>(m_markerSlots))
            text += values[i];
    }
    text += '\n';
    SendOut(text);
}

// ---------------------------------------------------------------- contexts

bool Engine::EnterNested()
{
    if (m_stopped)
        return false;
    // A call that returns true has to be matched by LeaveNested; one that returns false has not
    // raised the depth.
    if (m_depth >= kMaxDepth)
    {
        // Runaway recursion (a macro or file that uses itself): end the run.
        Bug("Too many nested macro calls or includes");
        m_stopped = true;
        return false;
    }
    ++m_depth;
    return true;
}

void Engine::RunContext(Context& ctx)
{
    // C points at the caller's local context while it runs and must be put back before that
    // context goes out of scope.
    Context* saved = C;
    C = &ctx;
    ProcessContext();
    C = saved;
}

void Engine::ProcessContext()
{
    Context& c = *C;
    // A file starts with an empty buffer. The line feed put in front serves as position 0, so the
    // first real character is at position 1 and has a line start before it. Setting c.end past it
    // keeps it out of the line count.
    if (c.buf.size() == c.off)
    {
        c.buf.push_back('\n');
        c.end = c.buf.size();
    }
    c.firstLineno = c.lineno;
    while (!c.eof && !m_stopped)
        ParseText();
    if (c.in)
    {
        // The context owns its stream from here on and closes it at the end, except for stdin,
        // which belongs to the process.
        if (c.in != stdin)
            std::fclose(c.in);
        c.in = nullptr;
        c.inEnded = true;
    }
}

// Taken before the text at pos is consumed, because the context moves on and the line could not be
// found later. The piece flag says whether line feeds inside the text advance its line, which
// holds for text from a file or from a piece of one.
Origin Engine::OriginAt(size_t pos) const
{
    Origin o;
    o.line = C ? LineAt(*C, pos) : 1;
    o.piece = C && (C->fromFile || C->piece);
    return o;
}

void Engine::ProcessTextInto(const std::string& text, int ambience, bool inComment, Output* out, const Origin& from)
{
    // Empty text is tested first, so that no nesting level is taken that this return would leave
    // open.
    if (text.empty() || !EnterNested())
        return;
    Context ctx;
    ctx.buf.reserve(text.size() + 1);
    // Stands for the character already consumed, as in ProcessContext; the text itself begins at
    // position 1.
    ctx.buf.push_back('\n');
    ctx.buf += text;
    ctx.fileName = C->fileName;
    ctx.lineno = from.line;
    ctx.piece = from.piece;
    ctx.args = C->args;
    ctx.namedArgs = C->namedArgs;
    ctx.inComment = inComment;
    ctx.mayHaveArgs = C->mayHaveArgs;
    ctx.ambience = ambience;
    ctx.out = out;
    RunContext(ctx);
    LeaveNested();
}

std::string Engine::ProcessText(const std::string& text, int ambience, const Origin& from)
{
    Output out;
    out.memory = true;
    ProcessTextInto(text, ambience, C->inComment, &out, from);
    // A member of a local object is not moved on return by itself; without std::move the whole
    // text would be copied. When the run was stopped midway, this is the part made so far.
    return std::move(out.data);
}

namespace
{
// End of the identifier that starts at i: the next delimiter or stop character.
size_t NameEnd(const char* b, size_t i, size_t n, char stop)
{
    // Starts after i, so the result is at least i + 1 and callers move on even when the first
    // character is a stop character.
    size_t j = i + 1;
    while (j < n && !IsDelim(b[j]) && b[j] != stop)
        ++j;
    return j;
}
}   // namespace

// Copies a run of text in which nothing can start at any step: every step
// there would write one delimiter or one identifier that names no macro.
// Returns false when the first step needs the full treatment.
bool Engine::ScanPlain()
{
    Context& c = *C;
    Specs& s = *m_specs.back();
    const ScanCache& sc = Scan(s);
    const bool refs = c.mayHaveArgs && !s.user.argRef.empty();
    // The characters that may start something depend on the ambience, on being inside a comment
    // and on whether argument references count here, so each combination has its own set.
    const Charset& trig = sc.triggers[c.ambience][c.inComment ? 1 : 0][refs ? 1 : 0];
    const bool names = sc.userAtName;
    const char q = static_cast<char>(s.user.quote);
    // Tops up by one chunk at most. An identifier that still reaches the edge is left to the full
    // step, which reads on as far as it needs.
    if (!c.in)
        c.end = c.buf.size();
    else if (!c.inEnded && c.buf.size() - c.off < kReadChunk)
        TakeIn(c);
    const char* b = c.buf.data();
    const size_t n = c.buf.size();
    const bool whole = !c.in || c.inEnded;   // nothing lies beyond n
    size_t i = c.off + 1;
    while (i < n)
    {
        const unsigned char ch = static_cast<unsigned char>(b[i]);
        if (trig.Has(ch))
            break;
        if (IsDelim(ch))
        {
            ++i;
            continue;
        }
        const size_t j = NameEnd(b, i, n, q);
        if (j < n)
        {
            if (b[j] == q)
                break;   // the quote character joins what follows to the identifier
        }
        else if (!whole)
            break;   // the identifier may go on in what is not taken in yet
        // A file being recorded looks up every name, so that it knows which
        // macros it would have called.
        if (names && (m_recording || MayBeMacro(b + i, j - i) || IsArgName(c, b + i, j - i)))
            break;
        // A run whose names are asked asks this one, as the full step would
        // when it finds no macro of that name.
        if (names && m_asking)
            Ask(std::string_view(b + i, j - i));
        i = j;
    }
    const size_t start = c.off + 1;
    // Nothing was passed over, so ParseText must take the full step; returning true here would
    // repeat the same scan for ever.
    if (i == start)
        return false;
    SendOut(b + start, i - start);
    // i is the first character not dealt with, and it becomes position 1. With c.off at 10 and i
    // at 15, the characters 11 to 14 were sent and ShiftIn(5) moves c.off to 14.
    ShiftIn(i - c.off);
    return true;
}

// Steps over what an argument scan would step over one by one: delimiters
// that cannot start anything there, and whole identifiers. Returns the
// position where a closer look is needed.
size_t Engine::SkipPlain(const Charset& stops, size_t pos)
{
    Context& c = *C;
    if (m_stopped)
        return pos;
    if (!c.in)
        c.end = c.buf.size();
    else if (!c.inEnded && c.off + pos + kReadChunk / 2 > c.buf.size())
        TakeIn(c);
    const char* b = c.buf.data();
    const size_t n = c.buf.size();
    const bool whole = !c.in || c.inEnded;
    size_t i = c.off + pos;
    if (i >= n)
        return pos;
    // The furthest character a scan going one by one would have looked at. LineAt depends on how
    // far the input counts as read, so the mark must not be set to all that was taken in.
    size_t seen = i;
    while (i < n)
    {
        const unsigned char ch = static_cast<unsigned char>(b[i]);
        seen = i;
        if (stops.Has(ch))
            break;
        if (IsDelim(ch))
        {
            ++i;
            continue;
        }
        const size_t j = NameEnd(b, i, n, 0);
        if (j < n)
            seen = j;
        else if (!whole)
            break;
        else
            seen = n - 1;
        i = j;
    }
    MarkRead(c, seen + 1);
    return i - c.off;
}

// One step at position 1 of the current context.
void Engine::ParseText()
{
    // The settings may turn the fast path off; the steps below then deal with all the text by
    // themselves.
    if ((!m_settings || m_settings->plainRuns) && ScanPlain())
        return;
    int c = GetChar(1);
    if (c == 0)
    {
        C->eof = true;
        return;
    }
    // The order decides what wins when sequences overlap: comments, then meta macros, user macros,
    // argument references, quotes, and plain text last. Inside a comment no further comment is
    // looked for.
    if (!C->inComment && TryComment())
        return;
    if (ParsePossibleMeta() || ParsePossibleUser())
        return;
    if (C->mayHaveArgs && !S().user.argRef.empty())
    {
        size_t p;
        if (MatchSequence(S().user.argRef, 1, p))
        {
            // A reference has a single digit, so with # as argRef, #12 is argument 1 followed by
            // the character 2. A number beyond the arguments given writes nothing, but the
            // reference is still consumed.
            int d = GetChar(p);
            if (d >= '1' && d <= '9')
            {
                size_t n = static_cast<size_t>(d - '0');
                if (C->args && n <= C->args->size())
                    SendOut((*C->args)[n - 1]);
                ShiftIn(p + 1);
                return;
            }
        }
    }
    int q = S().user.quote;
    if (q && c == q)
    {
        int d = GetChar(2);
        if (d == 0)
        {
            ShiftIn(2);
            return;
        }
        // A quoted delimiter is written and passed over together with its quote, so it cannot
        // start anything at the next step.
        if (IsDelim(d))
        {
            OutChar(static_cast<char>(d));
            ShiftIn(3);
            return;
        }
        // A quoted letter starts an identifier that is written whole.
    }
    else if (IsDelim(c))
    {
        OutChar(static_cast<char>(c));
        ShiftIn(2);
        return;
    }
    // The identifier is consumed whole. Otherwise the next step would start at its second letter,
    // and the end of xfoo could be looked up as foo.
    size_t e = IdentEnd(*C, 1, true);
    SendOutQuoted(1, e);
    ShiftIn(e);
}

// ---------------------------------------------------------------- options

namespace
{
bool Is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }
}   // namespace

int Engine::Main(int argc, char** argv)
{
    if (m_settings && m_settings->header)
    {
        *m_settings->header = gppHeaderUse();
        // The header is described from its record, which a cache keeps.
        if (!m_cache)
        {
            m_ownCache.reset(new gppIncludeCache);
            m_cache = m_ownCache.get();
        }
    }
    // Defaults of a run.
    auto first = std::make_shared<Specs>();
    SetDefaultCharsets(*first);
    m_specs.push_back(first);
    SetStandardMode(*first, "default");

    Context top;
    top.name = "stdin";
    top.fileName = &top.name;
    top.in = stdin;
    top.fromFile = true;
    top.inEnded = false;
    top.lineno = 1;
    top.out = &m_mainOut;
    top.ambience = kAmbFile;
    C = &top;
    m_mainOut.file = stdout;
    if (m_memOutput)
    {
        m_mainOut.file = nullptr;
        m_mainOut.sink = m_memOutput;
    }
    if (m_memInput)
    {
        // Read through the same path as a file, so line ends and line
        // numbers come out the same.
        top.name = m_memInputName ? m_memInputName : "stdin";
        top.in = fmemopen(const_cast<char*>(m_memInput), m_memInputLength, "rb");
        top.inEnded = top.in == nullptr;
        if (!top.in)
        {
            Bug("Cannot open input file");
            m_failed = true;
        }
    }

    bool metaGiven = false;
    bool includeGiven = false;
    // Takes the following argument as a value, and moves i only when there is one. An option whose
    // value is missing at the end of the list is therefore ignored.
    auto next = [&](int& i) -> const char* { return (i + 1 < argc && argv[i + 1]) ? argv[++i] : nullptr; };

    for (int i = 1; i < argc && argv[i] && !m_stopped; ++i)
    {
        const char* a = argv[i];
        if (a[0] == '-' || a[0] == '+')
        {
            // Long options may be written with one dash or two.
            const char* l = (a[0] == '-' && a[1] == '-') ? a + 1 : a;
            if (Is(l, "-nostdinc"))
                m_noStdInc = true;
            else if (Is(l, "-nocurinc"))
                m_noCurIncFirst = true;
            else if (Is(l, "-curdirinclast"))
                m_curDirIncLast = true;
            else if (Is(l, "-includemarker"))
            {
                const char* f = next(i);
                if (!f)
                    continue;
                m_hasMarker = true;
                m_markerPieces.assign(1, std::string());
                m_markerSlots = 0;
                bool refused = false;
                for (const char* p = f; *p; ++p)
                {
                    if (*p == '%' || *p == '?')
                    {
                        // Substitutions after the third are dropped from the marker and reported
                        // once per option; the rest of the format is still used.
                        if (m_markerSlots == 3)
                        {
                            if (!refused)
                                Bug("only 3 substitutions allowed in -includemarker");
                            refused = true;
                            continue;
                        }
                        ++m_markerSlots;
                        m_markerPieces.emplace_back();
                    }
                    else if (*p == '@')
                        m_markerPieces.back() += ' ';
                    else if (*p == '\\' && p[1])
                        m_markerPieces.back() += *++p;
                    else
                        m_markerPieces.back() += *p;
                }
            }
            else if (Is(l, "-warninglevel"))
            {
                const char* n = next(i);
                if (n)
                    m_warningLevel = std::atoi(n);
            }
            else if (Is(a, "-C"))
                SetStandardMode(MutableS(), "C", true);
            else if (a[0] == '-' && a[1] == 'D')
            {
                const char* d = a[2] ? a + 2 : next(i);
                if (d)
                    ParseCmdlineDefine(d);
            }
            else if (Is(a, "-H"))
                SetStandardMode(MutableS(), "HTML", true);
            else if (a[0] == '-' && a[1] == 'I')
            {
                const char* d = a[2] ? a + 2 : next(i);
                if (!d)
                    continue;
                includeGiven = true;
                if (m_includeDirs.size() >= 10)
                    Bug("too many include directories");
                else
                    m_includeDirs.push_back(d);
            }
            else if (Is(a, "-M") || Is(a, "-U"))
            {
                bool user = a[1] == 'U';
                int need = user ? 9 : 7;
                const char* items[9] = {};
                int got = 0;
                while (got < need && i + 1 < argc && argv[i + 1])
                    items[got++] = argv[++i];
                // With fewer than 7 or 9 values left the option changes nothing, but the arguments
                // already taken are used up.
                if (got < need)
                    continue;
                Specs& s = MutableS();
                Mode& m = user ? s.user : s.meta;
                m.start = Strnl(items[0]);
                m.end = Strnl(items[1]);
                m.argStart = Strnl(items[2]);
                m.argSep = Strnl(items[3]);
                m.argEnd = Strnl(items[4]);
                m.stack = Strnl(items[5]);
                m.unstack = Strnl(items[6]);
                if (user)
                {
                    m.argRef = Strnl(items[7]);
                    // An empty last value gives 0 here, which the parser treats as having no quote
                    // character.
                    m.quote = static_cast<unsigned char>(items[8][0]);
                    // Without a -M before it, -U sets the meta syntax as well. A -M keeps its own
                    // syntax whichever of the two comes first.
                    if (!metaGiven)
                        s.meta = s.user;
                }
                else
                    metaGiven = true;
            }
            else if (Is(a, "-O") || Is(a, "-o"))
            {
                const char* f = next(i);
                if (!f)
                    continue;
                if (!OpenOutput(f, a[1] == 'O'))
                {
                    Bug("Cannot create output file");
                    m_stopped = true;
                }
            }
            else if (Is(a, "-P"))
                SetStandardMode(MutableS(), "Prolog", true);
            else if (Is(a, "-T"))
                SetStandardMode(MutableS(), "TeX", true);
            else if (Is(a, "-c") || Is(a, "-s"))
            {
                const char* d = next(i);
                if (d)
                    RemoveComment(MutableS(), Strnl(d));
            }
            else if (Is(a, "-m"))
                m_autoSwitch = true;
            else if (Is(a, "-n"))
                MutableS().preserveLF = true;
            else if (Is(a, "-x"))
                m_execAllowed = true;
            else if (Is(a, "-z"))
                m_dosMode = true;
            else if (a[0] == '+' && a[1] == 'c')
            {
                const char* st = next(i);
                const char* en = st ? next(i) : nullptr;
                if (en)
                    AddComment(MutableS(), a[2] ? a + 2 : "ccc", Strnl(st), Strnl(en, false), 0, 0);
            }
            else if (Is(a, "+n"))
                MutableS().preserveLF = false;
            else if (a[0] == '+' && a[1] == 's')
            {
                const char* st = next(i);
                const char* en = st ? next(i) : nullptr;
                const char* qu = en ? next(i) : nullptr;
                if (qu)
                    AddComment(MutableS(), a[2] ? a + 2 : "sss", Strnl(st), Strnl(en, false),
                               static_cast<unsigned char>(qu[0]), 0);
            }
            else if (Is(a, "+z"))
                m_dosMode = false;
            // Anything else starting with "-" or "+" is ignored.
        }
        else
        {
            // The last input file named is the one processed; those before it are closed unread.
            if (top.in && top.in != stdin)
                std::fclose(top.in);
            top.name = a;
            top.in = std::fopen(a, "rb");
            top.inEnded = top.in == nullptr;
            top.lineno = 1;
            if (!top.in)
            {
                Bug("Cannot open input file");
                m_failed = true;
            }
        }
    }
    if (m_stopped)
    {
        if (top.in && top.in != stdin)
            std::fclose(top.in);
        top.in = nullptr;
        return 1;
    }
    if (!m_noStdInc && !includeGiven)
        m_includeDirs.assign(1, "/usr/include");
    // Definitions from the command line take the syntax in force after all options.
    for (auto& m : m_macros)
    {
        if (m->specs)
            continue;
        m->specs = m_specs.back();
        if (!m->hasParamList)
            m->argMode = LookupArgRefs(m->body, S());
    }
    WriteIncludeMarker(1, *top.fileName, "");
    ProcessContext();
    // ProcessContext leaves C alone, but the messages of ReportOpenLevels and CloseOutput take
    // their file and line from it, so it must point at the top context.
    C = &top;
    ReportOpenLevels();
    // Has to come before the result is worked out: a failed flush or close sets m_failed, and the
    // caller would otherwise get 0 for a cut output.
    CloseOutput();
    FinishHeader();
    return m_stopped || m_failed ? 1 : 0;
}

}   // namespace gpp

int gppMain(int argc, char** argv)
{
    return gppMainCached(nullptr, argc, argv);
}

int gppMainCached(gppIncludeCache* cache, int argc, char** argv)
{
    // With neither input nor output given, the engine keeps stdin and stdout unless the arguments
    // name files.
    return gppMainMemory(cache, argc, argv, nullptr, 0, nullptr, nullptr);
}

int gppMainMemory(gppIncludeCache* cache, int argc, char** argv, const char* input, size_t length,
                  const char* inputName, std::string* output, const char* readRoot,
                  const gppRunSettings* settings)
{
    int result = 1;
    try
    {
        gpp::Engine engine(cache);
        engine.UseSettings(settings);
        if (input || output)
            engine.UseMemory(input, length, inputName, output);
        if (readRoot)
            engine.KeepReadsBelow(readRoot);
        result = engine.Main(argc, argv);
    }
    catch (const std::bad_alloc&)
    {
        // The engine is already destroyed when control arrives here, so the message uses the
        // settings passed in and a fixed place instead of a current file and line.
        if (settings && settings->message)
            settings->message(settings->user, true, "Out of memory", "stdin", 0);
        else
            gppBugMessage("Out of memory", "stdin", 0);
        result = 1;
    }
    return result;
}
