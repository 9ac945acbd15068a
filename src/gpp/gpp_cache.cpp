// Files included at the top level of the input, kept across runs: what one
// run learnt from including the macro header is given to the next runs in
// place of reading and preprocessing it again.

#include "gpp/gpp.h"
#include "gpp/gpp_internal.h"

namespace gpp
{

namespace
{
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
    if (!r.usable || r.settings != SettingsKey() || !SameSpecs(r.syntax, *m_specs.back()) ||
        r.ifOverflow != m_ifOverflow || r.levels.size() != static_cast<size_t>(m_iflevel) + 1)
        return false;
    for (size_t i = 0; i < r.levels.size(); ++i)
        if (r.levels[i] != m_commented[i])
            return false;
    // Taking it must not pass a limit that reading the file would have hit.
    if (m_written + r.written > kMaxOutput || m_expansions + r.expansions > kMaxExpansions)
        return false;
    for (const auto& use : r.uses)
        if (!SameMacro(PeekMacro(use.first).get(), use.second.get()))
            return false;
    return true;
}

void Engine::Replay(const IncludeRecord& r)
{
    for (const IncludeRecord::Message& m : r.messages)
    {
        Tell(m.error, m.text.c_str(), m.file.c_str(), m.line);
    }
    if (!r.out.empty())
    {
        m_mainOut.Put(r.out.data(), r.out.size());
        FlushOutput(m_mainOut);
    }
    m_written += r.written;
    m_expansions += r.expansions;
    for (const auto& change : r.changed)
    {
        DeleteMacro(change.first);
        if (change.second)
            DefineMacro(change.second);
    }
    m_iflevel = static_cast<int>(r.levelsAfter.size()) - 1;
    for (size_t i = 0; i < r.levelsAfter.size(); ++i)
        m_commented[i] = r.levelsAfter[i];
    m_ifOverflow = r.ifOverflowAfter;
    for (size_t i = 0; i < r.openedAfter.size(); ++i)
    {
        Opening& o = m_opened[r.lowLevel + 1 + static_cast<int>(i)];
        o.keyword = r.openedAfter[i].keyword;
        o.file = r.openedAfter[i].file;
        o.line = r.openedAfter[i].line;
        o.inCondition = r.openedAfter[i].inCondition;
    }
    if (r.failed)
        m_failed = true;
}

void Engine::StartRecording(IncludeRecord& r)
{
    r.usable = false;   // until it is complete
    m_recordSpoiled = false;
    r.settings = SettingsKey();
    r.syntax = *m_specs.back();
    r.levels.assign(m_commented, m_commented + m_iflevel + 1);
    r.ifOverflow = m_ifOverflow;
    m_recording = &r;
    m_noted.clear();
    m_changed.clear();
    m_recordWritten = m_written;
    m_recordExpansions = m_expansions;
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
    for (const std::string& name : m_changed)
    {
        auto it = m_macroIndex.find(name);
        r.changed.emplace_back(name, it == m_macroIndex.end() ? nullptr : m_macros[it->second]);
    }
    r.levelsAfter.assign(m_commented, m_commented + m_iflevel + 1);
    r.ifOverflowAfter = m_ifOverflow;
    r.lowLevel = m_recordLowLevel;
    r.openedAfter.clear();
    for (int level = m_recordLowLevel + 1; level <= m_iflevel; ++level)
        r.openedAfter.push_back(
            {m_opened[level].keyword, m_opened[level].file, m_opened[level].line, m_opened[level].inCondition});
    r.usable = !m_stopped && !m_recordSpoiled;
}

void Engine::NoteMessage(bool error, const char* message, const std::string& file, int line)
{
    if (m_recording)
        m_recording->messages.push_back({error, message, file, line});
}

void Engine::NoteChange(std::string_view name)
{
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
