#ifndef QS_GPP_GPP_INTERNAL_H
#define QS_GPP_GPP_INTERNAL_H

// State and internal services of one preprocessor run. Everything lives in one
// Engine object made by gppMain, so runs never share anything.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct gppIncludeCache;
struct gppRunSettings;

namespace gpp
{

// Items of a syntax sequence in internal form: ordinary characters stand for
// themselves, classes are codes below 32 (tab and newline are their own
// class), and a negated class has the top bit set. Users cannot write these
// codes, since control characters and bytes 128-159 are refused in specifiers.
enum : unsigned char
{
    kBlanks1 = 1,   // one or more blanks or tabs
    kBlanks0 = 2,   // zero or more blanks or tabs
    kSpaces1 = 3,   // one or more blanks, tabs or newlines
    kSpaces0 = 4,   // zero or more blanks, tabs or newlines
    kAlpha = 5,
    kAlphaSpace = 6,
    kDigit = 7,
    kIdChar = 8,
    kTab = '\t',
    kNewline = '\n',
    kOpChar = 11,
    kOpParChar = 12,
    kNegated = 0x80
};

inline bool IsClassItem(unsigned char x) { return x < 32 || (x >= 128 && x < 160); }

struct Charset
{
    uint64_t bits[4] = {0, 0, 0, 0};
    bool Has(unsigned char c) const { return (bits[c >> 6] >> (c & 63)) & 1; }
    void Add(unsigned char c) { bits[c >> 6] |= uint64_t(1) << (c & 63); }
    void Clear() { bits[0] = bits[1] = bits[2] = bits[3] = 0; }
    void AddAll(const Charset& o)
    {
        for (int i = 0; i < 4; ++i)
            bits[i] |= o.bits[i];
    }
};

// What the plain-text scanner needs to know of a syntax record: the characters
// that may start a comment, string, meta-macro, macro call or argument
// reference at the position being looked at. A copied record has to work it out
// again, so copying yields an empty cache.
struct ScanCache
{
    bool ready = false;
    bool userAtName = false;   // a macro name may start right at the position
    // Per [ambience][comment recognition off][argument references allowed].
    Charset triggers[3][2][2];
    // Where an argument scan needs a closer look: user macro arguments in
    // ambience 0 and 1, then the first and the second argument of a meta-macro.
    Charset argStops[4];
    // What may stand at the position when a comment (by index), a meta-macro
    // or a macro call starts there.
    std::vector<Charset> commentFirst;
    Charset metaFirst, userFirst;

    ScanCache() = default;
    ScanCache(const ScanCache&) {}
    ScanCache& operator=(const ScanCache&)
    {
        ready = false;
        return *this;
    }
};

struct Mode
{
    std::string start, end, argStart, argSep, argEnd, stack, unstack, argRef;
    int quote = 0;   // quote character, 0 for none
};

struct Comment
{
    std::string start, end;
    int quote = 0;
    int warn = 0;
    char flags[3] = {'c', 'c', 'c'};   // per ambience: meta/body, user args, files
};

struct Specs
{
    Mode user, meta;
    std::vector<Comment> comments;   // oldest first; tried newest first
    bool preserveLF = false;
    Charset op, par, id;
    ScanCache scan;
};
using SpecsPtr = std::shared_ptr<Specs>;

struct Macro
{
    std::string name;
    std::string body;
    std::vector<std::string> argNames;
    int argMode = -1;   // -2 defined test, -1 no references, 0 numbered, n named
    SpecsPtr specs;
    bool definedInComment = false;
    bool hasParamList = false;
};
using MacroPtr = std::shared_ptr<const Macro>;

struct Output
{
    FILE* file = nullptr;
    bool ownsFile = false;
    bool alsoStdout = false;
    bool memory = false;
    std::string data;           // memory text, or file bytes not yet written
    std::string* tap = nullptr;   // also gets every byte meant for the file
    std::string* sink = nullptr;  // takes the place of the file
    void Put(char c)
    {
        data.push_back(c);
        if (tap)
            tap->push_back(c);
    }
    void Put(const char* s, size_t n)
    {
        data.append(s, n);
        if (tap)
            tap->append(s, n);
    }
};

// What including one file at the top level of the input did, kept so that a
// later run can take it instead of reading the file again. It holds only when
// that run includes the same bytes in the same state.
// Which file a path opened, told apart without reading it: the same file,
// unchanged, has the same identity.
struct FileIdentity
{
    unsigned long long device = 0, inode = 0, size = 0;
    timespec modified{}, changed{};
    bool operator==(const FileIdentity& o) const
    {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

struct IncludeRecord
{
    bool usable = false;   // not when the file included others or ended the run
    std::string bytes;
    bool identityKnown = false;
    FileIdentity identity;   // of the file whose bytes these are
    // The state it was included in.
    std::string settings;
    Specs syntax;
    std::vector<bool> levels;   // skipping flags up to the current conditional level
    int ifOverflow = 0;
    std::vector<std::pair<std::string, MacroPtr>> uses;   // macros it looked up before it changed them
    // What it did.
    std::string out;
    unsigned long long written = 0;
    long expansions = 0;
    struct Message
    {
        bool error;
        std::string text, file;
        int line;
    };
    std::vector<Message> messages;
    std::vector<std::pair<std::string, std::shared_ptr<Macro>>> changed;   // final definitions; null: deleted
    std::vector<bool> levelsAfter;
    int ifOverflowAfter = 0;
    // Where the conditionals it left open began: the levels above lowLevel.
    int lowLevel = 0;
    struct Opening
    {
        const char* keyword;
        std::string file;
        int line;
        bool inCondition;
    };
    std::vector<Opening> openedAfter;
    bool failed = false;
    // What a run that takes it as its header is told of it (see
    // gppHeaderUse), made when first asked: the same for every page.
    bool headerKeysMade = false;
    uint64_t restKey = 0;
    std::vector<std::pair<std::string, uint64_t>> definedKeys;
};

// Names, each held once, in the order first given: a run notes every word
// of its input here, so it is one flat table of their bytes, not a node and
// a string for each.
class NameSet
{
public:
    // False when name was held already.
    bool Insert(std::string_view name);
    size_t Size() const { return m_order.size(); }
    std::string_view At(size_t i) const { return View(m_order[i]); }

private:
    struct Slot
    {
        uint64_t hash = 0;   // 0: empty
        size_t at = 0, size = 0;
    };
    static uint64_t Hash(std::string_view name);
    std::string_view View(const Slot& s) const { return std::string_view(m_bytes.data() + s.at, s.size); }
    void Grow();

    std::string m_bytes;
    std::vector<Slot> m_slots;
    std::vector<Slot> m_order;
};

enum Ambience { kAmbMeta = 0, kAmbUserArgs = 1, kAmbFile = 2 };

// Where a text processed in memory stands, for the lines messages name: a
// piece of a file's own text counts its line feeds from the line it begins
// on; any other text (a macro's body) stays at the line of its construct.
struct Origin
{
    int line = 1;
    bool piece = false;
};

struct Context
{
    // Position p is buf[off + p]. A file's bytes are taken into buf in chunks,
    // but only those below `end` count as read: line feeds are counted as the
    // reading reaches them, so that messages give the same line numbers however
    // far the chunks run ahead. A text in memory is read whole.
    std::string buf;
    size_t off = 0;
    size_t end = 0;
    // A file's line feeds read so far (its first line is firstLineno); a
    // text in memory has the line it begins on (Origin).
    int lineno = 1;
    int firstLineno = 1;   // lineno before the first line feed of a file was read
    bool fromFile = false;
    bool piece = false;      // a piece of a file's text: line feeds from lineFrom on count
    size_t lineFrom = 1;
    const std::string* fileName = nullptr;   // the file's own name or that of the one it came from
    std::string name;                        // a file's name
    FILE* in = nullptr;
    bool inEnded = true;      // no more bytes to take in from the file
    const std::vector<std::string>* args = nullptr;
    const std::vector<std::string>* namedArgs = nullptr;
    Output* out = nullptr;
    bool eof = false;
    bool inComment = false;
    int ambience = kAmbFile;
    bool mayHaveArgs = false;
};

struct Range
{
    size_t start = 0, end = 0;
};

class Engine
{
public:
    explicit Engine(gppIncludeCache* cache = nullptr);
    ~Engine();
    int Main(int argc, char** argv);
    // Before Main: the input is these bytes, read as the file name, and the
    // output goes to *output unless an option names an output file.
    void UseMemory(const char* input, size_t length, const char* name, std::string* output)
    {
        m_memInput = input;
        m_memInputLength = length;
        m_memInputName = name;
        m_memOutput = output;
    }

    // Before Main: where messages go and how the run steps.
    void UseSettings(const gppRunSettings* settings) { m_settings = settings; }

    // Before Main: includes are read only from below this resolved folder
    // (ending in "/").
    void KeepReadsBelow(const char* root)
    {
        m_readRoot = root;
        m_readsKept = true;
    }

    // --- messages (gpp.cpp)
    void Bug(const char* message);
    void Warning(const char* message);
    // At a given line of the current input instead of the construct's.
    void BugAt(const char* message, int line);
    void WarningAt(const char* message, int line);
    void Report(bool error, const char* message, const std::string& file, int line);
    // Hands a message to the run's receiver, or to the process's callbacks.
    void Tell(bool error, const char* message, const char* file, int line);
    // The line of position pos of a file's context (1 for its first line); a
    // text in memory has the line it was made at.
    int LineAt(const Context& c, size_t pos) const;
    // The line of the construct being handled: messages name it. Position 1
    // stays at its start until the construct is consumed.
    int CurrentLine() const;

    // --- input and output (gpp.cpp)
    int GetChar(Context& c, size_t pos)
    {
        size_t want = c.off + pos;
        return want < c.end ? static_cast<unsigned char>(c.buf[want]) : ReadAt(c, want);
    }
    int GetChar(size_t pos) { return GetChar(*C, pos); }
    int ReadAt(Context& c, size_t want);
    void TakeIn(Context& c);
    void MarkRead(Context& c, size_t upTo);
    bool ScanPlain();
    size_t SkipPlain(const Charset& stops, size_t pos);
    void ShiftIn(size_t n);
    void OutChar(char ch);
    void SendOut(const char* s, size_t n);
    void SendOut(const std::string& s) { SendOut(s.data(), s.size()); }
    void SendOutQuoted(size_t from, size_t to);   // with the quote rule
    std::string Substr(size_t from, size_t to);
    std::string Substr(const Range& r) { return Substr(r.start, r.end); }
    // Where the text from position pos of the current context stands.
    Origin OriginAt(size_t pos) const;
    std::string ProcessText(const std::string& text, int ambience, const Origin& from);
    void ProcessTextInto(const std::string& text, int ambience, bool inComment, Output* out, const Origin& from);
    void ProcessContext();
    void RunContext(Context& ctx);
    void ParseText();
    bool EnterNested();
    void LeaveNested() { --m_depth; }
    void WriteIncludeMarker(int line, const std::string& file, const char* flag);
    void FlushOutput(Output& o);
    void OutputFailed();
    bool OpenOutput(const char* name, bool alsoStdout);
    void CloseOutput();

    // --- syntax (gpp_syntax.cpp)
    std::string ParseSpecifier(const char* text, size_t len, bool modeString, bool checkStart);
    std::string Strnl(const char* text, bool checkStart = true)
    {
        return ParseSpecifier(text, std::char_traits<char>::length(text), false, checkStart);
    }
    void MakeCharsetSubset(Charset& set, const std::string& spec);
    bool ClassHasOne(unsigned char item, int c) const { return ClassHasOne(item, c, *m_specs.back()); }
    static bool ClassHasOne(unsigned char item, int c, const Specs& s);
    static Charset FirstChars(const std::string& seq, size_t from, const Charset& tail, const Specs& s);
    const ScanCache& Scan(Specs& s) { return s.scan.ready ? s.scan : ComputeScan(s); }
    const ScanCache& ComputeScan(Specs& s);
    bool MatchSequence(Context& c, const std::string& seq, size_t pos, size_t& end, size_t from = 0);
    bool MatchStartSequence(Context& c, const std::string& seq, size_t pos, size_t& end);
    bool MatchEndSequence(Context& c, const std::string& seq, size_t pos, size_t& end);
    bool MatchSequence(const std::string& seq, size_t pos, size_t& end) { return MatchSequence(*C, seq, pos, end); }
    bool MatchStartSequence(const std::string& seq, size_t pos, size_t& end) { return MatchStartSequence(*C, seq, pos, end); }
    bool MatchEndSequence(const std::string& seq, size_t pos, size_t& end) { return MatchEndSequence(*C, seq, pos, end); }
    void AddComment(Specs& s, const char* modifier, const std::string& start, const std::string& end,
                    int quote, int warn);
    void RemoveComment(Specs& s, const std::string& start);
    bool SetStandardMode(Specs& s, const std::string& name, bool fromOption = false);
    static void SetDefaultCharsets(Specs& s);
    // Finds a comment or string that starts at pos, active in the ambience;
    // returns its index or -1. wantRemovable restricts to "c" ones.
    int FindCommentAt(Context& c, size_t pos, int ambience, size_t& startEnd);
    void FindCommentEnd(Context& c, const Comment& cm, size_t pos, bool processed, size_t& contentEnd,
                        size_t& after);
    bool TryComment();
    size_t SkipComment(Context& c, size_t pos, int ambience);   // 0 when none there
    std::string RemoveComments(const std::string& text, int ambience);
    void ProcessModeCommand(const std::string& sub, const std::string* argText, const Origin& argFrom,
                            size_t& copyIndex);

    // --- meta-macros and user macros (gpp_meta.cpp)
    bool ParsePossibleMeta();
    bool ParsePossibleUser();
    size_t IdentEnd(Context& c, size_t pos, bool withQuote);
    MacroPtr FindMacro(std::string_view name);   // noted while a file is recorded
    MacroPtr PeekMacro(std::string_view name) const;
    // Cheap test before the table is searched: is there a macro with this
    // first character and length?
    bool MayBeMacro(const char* name, size_t len) const
    {
        return (m_nameShapes[static_cast<unsigned char>(name[0])] >> (len < 63 ? len : 63)) & 1;
    }
    void CountShape(std::string_view name, int delta);
    static bool IsArgName(const Context& c, const char* name, size_t len)
    {
        if (c.namedArgs)
            for (const std::string& a : *c.namedArgs)
                if (a.size() == len && std::memcmp(a.data(), name, len) == 0)
                    return true;
        return false;
    }
    void DefineMacro(std::shared_ptr<Macro> m);
    bool DeleteMacro(std::string_view name);
    int LookupArgRefs(const std::string& body, const Specs& s) const;
    void ParseCmdlineDefine(const char* text);
    bool DoInclude(const std::string& name, int line);
    struct MetaArgs
    {
        int n = 0;
        Range a1, a2;
        size_t end = 0;
        bool hasParamList = false;
        std::vector<Range> params;
    };
    bool FindMetaArgs(int keyword, size_t pos, MetaArgs& a);
    bool CollectArgs(const Mode& m, size_t pos, int ambience, std::vector<Range>& out, size_t& after);
    bool BlankOnly(const Range& r);
    bool OpenLevel(const char* message, const char* keyword);
    // Tells of every conditional still open when the input has ended.
    void ReportOpenLevels();
    // The first file the name opens in the search order; refused tells that
    // it was there but lies outside the folder reads are kept in.
    // identity: what fstat said of the file opened, when identified.
    FILE* OpenInclude(const std::string& name, std::string& path, bool& refused, FileIdentity& identity,
                      bool& identified);
    // known: the file's identity when already looked at.
    bool LiesBelowReadRoot(const std::string& path, FILE* f, const FileIdentity* known = nullptr) const;
    bool LiesBelowReadRootNow(const std::string& path, FILE* f) const;

    // --- files included at the top level, kept across runs (gpp_cache.cpp)
    std::string SettingsKey() const;
    bool RecordHolds(const IncludeRecord& r);
    void Replay(const IncludeRecord& r);
    void StartRecording(IncludeRecord& r);
    void FinishRecording(IncludeRecord& r);
    void NoteMessage(bool error, const char* message, const std::string& file, int line);
    void NoteChange(std::string_view name);
    // The header's record described for the run's settings, and from then on
    // every name asked of the table noted (see gppHeaderUse).
    void TakeHeader(const std::string& path, IncludeRecord* record);
    void Ask(std::string_view name)
    {
        if (m_asking)
            m_asked.Insert(name);
    }
    void FinishHeader();

    // --- arithmetic (gpp_eval.cpp)
    std::string ArithmEval(const std::string& text, const Origin& from);
    bool DoArithmEval(const std::string& s, size_t start, size_t end, int32_t& result);

    // --- state
    Specs& S() { return *m_specs.back(); }
    Specs& MutableSpecsAt(size_t index);
    Specs& MutableS() { return MutableSpecsAt(m_specs.size() - 1); }
    void PushSpecs(const SpecsPtr& s) { m_specs.push_back(s); }
    void PopSpecsTo(size_t size)
    {
        if (m_specs.size() > size)
            m_specs.resize(size);
    }
    bool Skipping() const { return m_commented[m_iflevel]; }

    Context* C = nullptr;
    std::vector<SpecsPtr> m_specs;
    size_t m_specsFloor = 0;   // lowest record a "#mode restore" may drop is above this

    gppIncludeCache* m_cache = nullptr;
    const gppRunSettings* m_settings = nullptr;
    const char* m_memInput = nullptr;
    size_t m_memInputLength = 0;
    const char* m_memInputName = nullptr;
    std::string* m_memOutput = nullptr;
    IncludeRecord* m_recording = nullptr;
    std::unordered_set<std::string> m_noted;     // names used or changed by the file being recorded
    std::unordered_set<std::string> m_changed;   // names it changed
    unsigned long long m_recordWritten = 0;
    long m_recordExpansions = 0;
    bool m_failedBeforeRecord = false;
    int m_recordLowLevel = 0;   // lowest conditional level reached while recording
    bool m_recordSpoiled = false;   // the file included others: its record would depend on them
    // The header asked about (gppRunSettings::header): seen once the first
    // top-level include is met; its cache when the run was given none.
    bool m_headerSeen = false;
    std::unique_ptr<gppIncludeCache> m_ownCache;
    bool m_asking = false;   // names asked of the table are noted
    NameSet m_asked;

    std::vector<std::shared_ptr<Macro>> m_macros;
    std::unordered_map<std::string_view, size_t> m_macroIndex;
    uint64_t m_nameShapes[256] = {};   // bit n: some name of length n (63: longer) starts with the character
    std::unordered_map<uint32_t, uint32_t> m_shapeCounts;

    static const int kMaxIfLevels = 50;
    bool m_commented[kMaxIfLevels];
    int m_iflevel = 0;
    int m_ifOverflow = 0;   // conditionals opened beyond the last level
    // Where each open conditional began, so one left open can be told.
    struct Opening
    {
        const char* keyword = "";
        std::string file;
        int line = 0;
        bool inCondition = false;   // opened while the condition of another was worked out
    };
    Opening m_opened[kMaxIfLevels];
    int m_conditionArgs = 0;   // conditions being worked out

    std::vector<std::string> m_includeDirs;
    std::string m_readRoot;
    bool m_readsKept = false;
    int m_warningLevel = 2;
    bool m_dosMode = false;
    bool m_autoSwitch = false;
    bool m_execAllowed = false;
    bool m_noStdInc = false;
    bool m_noCurIncFirst = false;
    bool m_curDirIncLast = false;
    bool m_hasMarker = false;
    std::vector<std::string> m_markerPieces;   // text between the placeholders
    int m_markerSlots = 0;

    Output m_mainOut;
    bool m_stopped = false;   // the run ended early; everything unwinds
    bool m_failed = false;    // the output is not what the input asked for (missing input or include, failed write)
    int m_depth = 0;
    long m_expansions = 0;
    unsigned long long m_written = 0;   // characters written to files ("produced nothing" checks)
};

inline bool IsWhite(int c) { return c == ' ' || c == '\t' || c == '\n'; }

// Identifier characters are letters, digits, "_" and every byte from 128 up.
struct DelimTable
{
    bool is[256];
    constexpr DelimTable() : is()
    {
        for (int u = 0; u < 256; ++u)
            is[u] = u < 128 && !((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_');
    }
};
inline constexpr DelimTable kDelims;
inline bool IsDelim(int c) { return kDelims.is[static_cast<unsigned char>(c)]; }
bool IsIdentifier(const std::string& s);
std::string Trim(const std::string& s);

// Limits that keep hostile input from exhausting the stack, the time or the memory.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
const int kMaxDepth = 60;
const long kMaxExpansions = 20000;
const size_t kMaxMemoryOutput = size_t(4) << 20;
const unsigned long long kMaxOutput = 16ull << 20;
#else
const int kMaxDepth = 400;
const long kMaxExpansions = 50000000L;
const size_t kMaxMemoryOutput = size_t(512) << 20;
const unsigned long long kMaxOutput = 4ull << 30;
#endif

bool SameSpecs(const Specs& a, const Specs& b);
bool SameMacro(const Macro* a, const Macro* b);

}   // namespace gpp

struct gppIncludeCache
{
    std::map<std::string, gpp::IncludeRecord> records;   // by the path the file was opened under
    long reused = 0;                                      // includes taken from here
    // Files found below the folder reads are kept in, by the folder and the
    // path opened: the same file opened again needs no second walk of its path.
    std::map<std::string, gpp::FileIdentity> inside;
};

#endif
