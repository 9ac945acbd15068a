// Files included at the top level of the input, kept across runs: what one
// run learnt from including the macro header is given to the next runs in
// place of reading and preprocessing it again.

#include "gpp/gpp.h"
#include "gpp/gpp_internal.h"

namespace gpp
{

namespace
{
// Compares every field of Mode. A field added to the struct has to be added here and in AddMode
// too, or a record made under another syntax would pass as matching.
bool SameMode(const Mode& a, const Mode& b)
{
    return a.start == b.start && a.end == b.end && a.argStart == b.argStart && a.argSep == b.argSep &&
           a.argEnd == b.argEnd && a.stack == b.stack && a.unstack == b.unstack && a.argRef == b.argRef &&
           a.quote == b.quote;
}

bool SameCharset(const Charset& a, const Charset& b)
{
    return std::memcmp(a.bits, b.bits, sizeof a.bits) == 0;
}
}   // namespace

bool SameSpecs(const Specs& a, const Specs& b)
{
    // The scan cache is left out because it is worked out from the other fields. Comments are
    // compared in list order, since they are tried newest first: the same entries in another order
    // are another syntax.
    if (!SameMode(a.user, b.user) || !SameMode(a.meta, b.meta) || a.preserveLF != b.preserveLF ||
        !SameCharset(a.op, b.op) || !SameCharset(a.par, b.par) || !SameCharset(a.id, b.id) ||
        a.comments.size() != b.comments.size())
        return false;
    for (size_t i = 0; i < a.comments.size(); ++i)
    {
        const Comment& x = a.comments[i];
        const Comment& y = b.comments[i];
        if (x.start != y.start || x.end != y.end || x.quote != y.quote || x.warn != y.warn ||
            std::memcmp(x.flags, y.flags, sizeof x.flags) != 0)
            return false;
    }
    return true;
}

bool SameMacro(const Macro* a, const Macro* b)
{
    // Holds for one shared object and also for two nulls. Null stands for no macro of that name,
    // so absent matches absent and, by the next test, never matches a definition.
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    if (a->name != b->name || a->body != b->body || a->argNames != b->argNames || a->argMode != b->argMode ||
        a->definedInComment != b->definedInComment || a->hasParamList != b->hasParamList)
        return false;
    if (a->specs == b->specs)
        return true;
    return a->specs && b->specs && SameSpecs(*a->specs, *b->specs);
}

// Everything of the options that can change what including a file gives.
std::string Engine::SettingsKey() const
{
    std::string k;
    for (bool b : {m_dosMode, m_autoSwitch, m_execAllowed, m_noCurIncFirst, m_curDirIncLast, m_hasMarker})
        k += b ? '1' : '0';
    k += std::to_string(m_warningLevel);
    // A null byte closes the level and each folder, and one more ends the folder list. Folders "a"
    // and "bc" therefore give another key than "ab" and "c".
    k += '\0';
    for (const std::string& d : m_includeDirs)
        k += d + '\0';
    k += '\0';
    k += std::to_string(m_markerSlots);
    for (const std::string& p : m_markerPieces)
        k += '\0' + p;
    return k;
}

bool Engine::RecordHolds(const IncludeRecord& r)
{
    // The file's bytes are not compared here, only the state around it. levels has one flag for
    // each level from 0 to the current one, hence the + 1: at m_iflevel 2 a record needs three
    // flags.
    if (!r.usable || r.settings != SettingsKey() || !SameSpecs(r.syntax, *m_specs.back()) ||
        r.ifOverflow != m_ifOverflow || r.levels.size() != static_cast<size_t>(m_iflevel) + 1)
        return false;
    for (size_t i = 0; i < r.levels.size(); ++i)
        if (r.levels[i] != m_commented[i])
            return false;
    // Taking it must not pass a limit that reading the file would have hit.
    if (m_written + r.written > kMaxOutput || m_expansions + r.expansions > kMaxExpansions)
        return false;
    // PeekMacro is const, so the check itself adds nothing to the names asked or noted. A use with
    // a null macro means the name was undefined then, and it must still be undefined now.
    for (const auto& use : r.uses)
        if (!SameMacro(PeekMacro(use.first).get(), use.second.get()))
            return false;
    return true;
}

void Engine::Replay(const IncludeRecord& r)
{
    for (const IncludeRecord::Message& m : r.messages)
    {
        // The file name and line are those stored with the message, not the current position, so
        // the report reads as it did when the file was really read.
        Tell(m.error, m.text.c_str(), m.file.c_str(), m.line);
    }
    if (!r.out.empty())
    {
        m_mainOut.Put(r.out.data(), r.out.size());
        FlushOutput(m_mainOut);
    }
    // Put does not count characters, so the totals that the limits are checked against are brought
    // forward here by what reading the file would have cost.
    m_written += r.written;
    m_expansions += r.expansions;
    for (const auto& change : r.changed)
    {
        // Deleting first clears whatever this run had under the name. A null second then leaves it
        // deleted; otherwise the macro object held by the record is handed on, not a copy of it.
        DeleteMacro(change.first);
        if (change.second)
            DefineMacro(change.second);
    }
    // The inverse of the + 1 used when the flags were saved: three flags, for levels 0 to 2, make
    // m_iflevel 2.
    m_iflevel = static_cast<int>(r.levelsAfter.size()) - 1;
    for (size_t i = 0; i < r.levelsAfter.size(); ++i)
        m_commented[i] = r.levelsAfter[i];
    m_ifOverflow = r.ifOverflowAfter;
    for (size_t i = 0; i < r.openedAfter.size(); ++i)
    {
        // Entry 0 belongs to the level just above lowLevel: with lowLevel 1, two entries fill
        // levels 2 and 3. Levels up to lowLevel keep the openings this run noted itself.
        Opening& o = m_opened[r.lowLevel + 1 + static_cast<int>(i)];
        o.keyword = r.openedAfter[i].keyword;
        o.file = r.openedAfter[i].file;
        o.line = r.openedAfter[i].line;
        o.inCondition = r.openedAfter[i].inCondition;
    }
    // Only ever sets the flag, so a failure from earlier in this run is not lost.
    if (r.failed)
        m_failed = true;
}

void Engine::StartRecording(IncludeRecord& r)
{
    // out, messages and changed are appended to while recording and are not cleared here, so r
    // must come in with them empty. It must also stay in place until FinishRecording, as
    // m_recording and the output tap point into it.
    r.usable = false;   // until it is complete
    r.headerKeysMade = false;
    r.definedKeys.clear();
    m_recordSpoiled = false;
    r.settings = SettingsKey();
    r.syntax = *m_specs.back();
    r.levels.assign(m_commented, m_commented + m_iflevel + 1);
    r.ifOverflow = m_ifOverflow;
    m_recording = &r;
    m_noted.clear();
    m_changed.clear();
    // The totals run over the whole run, so their starting values are kept and FinishRecording
    // takes the difference: 1000 characters before and 1300 after give the record 300.
    m_recordWritten = m_written;
    m_recordExpansions = m_expansions;
    // The flag is set aside and cleared so that r.failed tells of this file alone. FinishRecording
    // joins the two again.
    m_failedBeforeRecord = m_failed;
    m_failed = false;
    m_recordLowLevel = m_iflevel;
    m_mainOut.tap = &r.out;
}

void Engine::FinishRecording(IncludeRecord& r)
{
    m_mainOut.tap = nullptr;
    m_recording = nullptr;
    r.written = m_written - m_recordWritten;
    r.expansions = m_expansions - m_recordExpansions;
    r.failed = m_failed;
    m_failed = m_failed || m_failedBeforeRecord;
    // Definitions are looked up only now, so a macro set several times is stored once in its final
    // form, and one set and then removed is stored as null. The set has no fixed order, which does
    // no harm since each name occurs once.
    for (const std::string& name : m_changed)
    {
        auto it = m_macroIndex.find(name);
        r.changed.emplace_back(name, it == m_macroIndex.end() ? nullptr : m_macros[it->second]);
    }
    r.levelsAfter.assign(m_commented, m_commented + m_iflevel + 1);
    r.ifOverflowAfter = m_ifOverflow;
    r.lowLevel = m_recordLowLevel;
    r.openedAfter.clear();
    // If the file was included at level 2, closed one conditional and opened two, the low level is
    // 1 and levels 2 and 3 are stored. keyword is kept as a bare pointer, so it must point to text
    // that outlives the run.
    for (int level = m_recordLowLevel + 1; level <= m_iflevel; ++level)
        r.openedAfter.push_back(
            {m_opened[level].keyword, m_opened[level].file, m_opened[level].line, m_opened[level].inCondition});
    // A run that stopped inside the file leaves only part of its effects here, so such a record is
    // never offered for reuse.
    r.usable = !m_stopped && !m_recordSpoiled;
}

void Engine::NoteMessage(bool error, const char* message, const std::string& file, int line)
{
    if (m_recording)
        m_recording->messages.push_back({error, message, file, line});
}

namespace
{
// Keys of what a header gave: 64-bit FNV-1a over the parts, each closed by
// its length so that no two sequences of parts run together.
class Key
{
public:
    Key& Add(const void* data, size_t length)
    {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < length; ++i)
            m_h = (m_h ^ p[i]) * 0x100000001b3ull;
        // Closing with the length keeps "ab" then "c" apart from "a" then "bc", whose bytes alone
        // are the same.
        return Number(length);
    }
    Key& Add(const std::string& text) { return Add(text.data(), text.size()); }
    Key& Number(uint64_t n)
    {
        // Eight bytes go in, lowest first, whatever the size of the value, so the key does not
        // depend on the machine's byte order.
        for (int i = 0; i < 8; ++i)
            m_h = (m_h ^ ((n >> (8 * i)) & 0xff)) * 0x100000001b3ull;
        return *this;
    }
    // 0 is kept for a removed macro, so a hash that happens to be 0 is given as 1.
    uint64_t Value() const { return m_h ? m_h : 1; }

private:
    uint64_t m_h = 0xcbf29ce484222325ull;
};

void AddMode(Key& k, const Mode& m)
{
    for (const std::string* part : {&m.start, &m.end, &m.argStart, &m.argSep, &m.argEnd, &m.stack, &m.unstack, &m.argRef})
        k.Add(*part);
    k.Number(uint64_t(m.quote));
}

void AddSpecs(Key& k, const Specs& s)
{
    AddMode(k, s.user);
    AddMode(k, s.meta);
    // The count goes in before the entries, so that the end of the list is part of the key.
    k.Number(s.comments.size());
    for (const Comment& c : s.comments)
    {
        k.Add(c.start).Add(c.end).Number(uint64_t(c.quote)).Number(uint64_t(c.warn));
        k.Add(c.flags, sizeof c.flags);
    }
    k.Number(s.preserveLF);
    for (const Charset* set : {&s.op, &s.par, &s.id})
        k.Add(set->bits, sizeof set->bits);
}

// A key of everything SameMacro compares.
uint64_t MacroKey(const Macro* m)
{
    if (!m)
        return 0;
    Key k;
    k.Add(m->name).Add(m->body).Number(m->argNames.size());
    for (const std::string& arg : m->argNames)
        k.Add(arg);
    // Going through int64_t extends the sign, so -1 and -2 become large values that no count of
    // named arguments can equal.
    k.Number(uint64_t(int64_t(m->argMode))).Number(m->definedInComment).Number(m->hasParamList);
    k.Number(m->specs ? 1 : 0);
    if (m->specs)
        AddSpecs(k, *m->specs);
    return k.Value();
}

// A key of all a record holds but the macros it set and what it wrote (and
// the size of that, and the expansions, which count only against limits).
uint64_t RestKey(const IncludeRecord& r)
{
    Key k;
    k.Add(r.settings);
    AddSpecs(k, r.syntax);
    k.Number(r.levels.size());
    for (bool level : r.levels)
        k.Number(level);
    k.Number(uint64_t(int64_t(r.ifOverflow)));
    k.Number(r.uses.size());
    for (const auto& use : r.uses)
        k.Add(use.first).Number(MacroKey(use.second.get()));
    k.Number(r.messages.size());
    for (const IncludeRecord::Message& m : r.messages)
        k.Number(m.error).Add(m.text).Add(m.file).Number(uint64_t(int64_t(m.line)));
    k.Number(r.levelsAfter.size());
    for (bool level : r.levelsAfter)
        k.Number(level);
    k.Number(uint64_t(int64_t(r.ifOverflowAfter))).Number(uint64_t(int64_t(r.lowLevel)));
    k.Number(r.openedAfter.size());
    // The keyword is hashed as text, not as a pointer, so the key depends on what it says and not
    // on where it is stored.
    for (const IncludeRecord::Opening& o : r.openedAfter)
        k.Add(std::string(o.keyword)).Add(o.file).Number(uint64_t(int64_t(o.line))).Number(o.inCondition);
    k.Number(r.failed);
    return k.Value();
}
}   // namespace

void Engine::TakeHeader(const std::string& path, IncludeRecord* record)
{
    gppHeaderUse& header = *m_settings->header;
    // Reset first: with no usable record the caller is left with known false, and names are not
    // collected. m_settings and its header must be set, as neither is tested here.
    header = gppHeaderUse();
    if (!record || !record->usable)
        return;
    // The keys are worked out once for each recording and kept in the record; StartRecording
    // clears the mark when the record is filled anew.
    if (!record->headerKeysMade)
    {
        record->restKey = RestKey(*record);
        record->definedKeys.reserve(record->changed.size());
        for (const auto& change : record->changed)
            record->definedKeys.emplace_back(change.first, MacroKey(change.second.get()));
        record->headerKeysMade = true;
    }
    header.known = true;
    header.path = path;
    header.bytes = record->bytes;
    header.rest = record->restKey;
    header.out = record->out;
    header.defined = record->definedKeys;
    m_asking = true;
}

void Engine::FinishHeader()
{
    if (!m_settings || !m_settings->header)
        return;
    gppHeaderUse& header = *m_settings->header;
    // Near a limit, what the header wrote or expanded may decide whether the
    // run gets through: then it is no header whose macros alone count.
    if (!header.known || m_stopped || m_written > kMaxOutput / 4 || m_expansions > kMaxExpansions / 4)
    {
        // With the ordinary limits the cut lies at 1 GiB written or 12,500,000 expansions, counted
        // over the whole run and not the header alone.
        header = gppHeaderUse();
        return;
    }
    header.asked.reserve(m_asked.Size());
    for (size_t i = 0; i < m_asked.Size(); ++i)
        header.asked.emplace_back(m_asked.At(i));
}

uint64_t NameSet::Hash(std::string_view name)
{
    // Words are short: a byte at a time costs less than any call.
    uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : name)
        h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    // The table index is taken from the low bits, so the high half is folded into them. The result
    // 0 is avoided because it marks an empty slot.
    h ^= h >> 32;
    return h ? h : 1;
}

void NameSet::Grow()
{
    // Starting at 256 and doubling keeps the size a power of two, which the mask relies on. The
    // names held are all different, so placing them again needs the stored hashes only and no
    // comparison of text.
    std::vector<Slot> slots(m_slots.empty() ? 256 : m_slots.size() * 2);
    const size_t mask = slots.size() - 1;
    for (const Slot& s : m_order)
    {
        size_t i = s.hash & mask;
        while (slots[i].hash)
            i = (i + 1) & mask;
        slots[i] = s;
    }
    m_slots.swap(slots);
}

bool NameSet::Insert(std::string_view name)
{
    // At most half the slots are filled, so a search always meets an empty one and ends. With 256
    // slots the 129th name gives 258 and makes the table grow. It must happen before the mask is
    // taken.
    if ((m_order.size() + 1) * 2 > m_slots.size())
        Grow();
    const uint64_t hash = Hash(name);
    const size_t mask = m_slots.size() - 1;
    size_t i = hash & mask;
    for (; m_slots[i].hash; i = (i + 1) & mask)
        if (m_slots[i].hash == hash && View(m_slots[i]) == name)
            return false;
    Slot s;
    s.hash = hash;
    // An offset is stored, not a pointer, because appending may move m_bytes. For the same reason
    // a view from At does not outlast a later Insert.
    s.at = m_bytes.size();
    s.size = name.size();
    m_bytes.append(name.data(), name.size());
    m_slots[i] = s;
    m_order.push_back(s);
    return true;
}

void Engine::NoteChange(std::string_view name)
{
    // Asked names are collected whether or not a file is being recorded, so this comes before the
    // early return.
    Ask(name);
    if (!m_recording)
        return;
    std::string n(name);
    m_noted.insert(n);
    m_changed.insert(n);
}

}   // namespace gpp

gppIncludeCache* gppNewIncludeCache()
{
    return new gppIncludeCache;
}

void gppDeleteIncludeCache(gppIncludeCache* cache)
{
    delete cache;
}
