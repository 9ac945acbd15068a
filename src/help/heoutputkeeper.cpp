#include "help/heoutputkeeper.h"

#include <wx/log.h>
#include <wx/translation.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <thread>

namespace
{
heOutputKeeper* s_keeper = nullptr;

// Kept copies no longer needed go in the background when a run noted many
// outputs: deleting thousands, even letting go of their names, would
// otherwise hold up the window at the end of the work. A few go at once.
const size_t kDiscardAtOnce = 100;

// What a keeper noted, handed on when it ends.
struct heNotedOutputs
{
    std::vector<std::pair<wxString, wxString>> kept;
    std::unordered_set<wxString, wxStringHash, wxStringEqual> seen;
};

class heDiscarder
{
public:
    ~heDiscarder() { Wait(); }

    void Discard(heNotedOutputs noted)
    {
        Wait();
        if (noted.kept.size() <= kDiscardAtOnce)
        {
            Delete(noted);
            return;
        }
        m_pending = std::move(noted);
        try
        {
            m_thread = std::thread([this] {
                Delete(m_pending);
                m_pending = heNotedOutputs();
            });
        }
        catch (const std::system_error&)
        {
            Delete(m_pending);   // no thread to be had: here and now, then
            m_pending = heNotedOutputs();
        }
    }

    void Wait()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    static void Delete(const heNotedOutputs& noted)
    {
        for (const auto& one : noted.kept)
            if (!one.second.empty())
                unlink(one.second.fn_str());
    }

    heNotedOutputs m_pending;   // the thread's, until it is joined
    std::thread m_thread;
};

heDiscarder& Discarder()
{
    // Lives to the end of the program, which waits for the last deletions.
    static heDiscarder discarder;
    return discarder;
}
} // namespace

heOutputKeeper::heOutputKeeper() : m_previous(s_keeper)
{
    s_keeper = this;
    // What the last work kept is gone before this one starts.
    heWaitForDiscardedOutputs();
}

heOutputKeeper::~heOutputKeeper()
{
    if (s_keeper == this)
        s_keeper = m_previous;
    heNotedOutputs noted;
    noted.kept = std::move(m_noted);
    noted.seen = std::move(m_seen);
    Discarder().Discard(std::move(noted));
}

void heOutputKeeper::Note(const wxString& path)
{
    if (!m_active)
        return;
    if (!m_seen.insert(path).second)
        return;
    struct stat st;
    wxString kept;
    if (lstat(path.fn_str(), &st) == 0)
    {
        // What is not a plain file is never replaced by the writers anyway.
        if (!S_ISREG(st.st_mode))
            return;
        kept = pmKeepCopyBeside(path);
        if (kept.empty())
            return;
    }
    m_noted.emplace_back(path, kept);
}

pmWriteResult heOutputKeeper::Write(const wxString& path, const char* data, size_t length)
{
    // What is written twice keeps only what it had first.
    if (!m_active || m_seen.count(path))
        return pmWriteGeneratedFile(path, data, length);
    wxString kept;
    const pmWriteResult result = pmWriteGeneratedFile(path, data, length, &kept);
    if (result == pmWRITE_DONE)
        NoteWritten(path, kept);
    return result;
}

void heOutputKeeper::NoteWritten(const wxString& path, const wxString& kept)
{
    if (!m_seen.insert(path).second)
        return;
    m_noted.emplace_back(path, kept);
}

bool heOutputKeeper::Restore()
{
    m_active = false;
    bool all = true;
    for (auto it = m_noted.rbegin(); it != m_noted.rend(); ++it)
    {
        const std::string path(it->first.fn_str());
        if (it->second.empty())
        {
            if (unlink(path.c_str()) != 0 && errno != ENOENT)
                all = false;
            continue;
        }
        if (rename(std::string(it->second.fn_str()).c_str(), path.c_str()) != 0)
        {
            // Never lost: it stays where it was kept.
            wxLogError(_("Could not put back the previous %s; it is kept as %s."), it->first, it->second);
            all = false;
        }
        it->second.clear();
    }
    return all;
}

heOutputKeeper* heCurrentOutputKeeper()
{
    return s_keeper;
}

void heKeepPreviousOutput(const wxString& path)
{
    if (s_keeper)
        s_keeper->Note(path);
}

void heWaitForDiscardedOutputs()
{
    Discarder().Wait();
}

pmWriteResult heWriteKeptOutput(const wxString& path, const char* data, size_t length)
{
    return s_keeper ? s_keeper->Write(path, data, length) : pmWriteGeneratedFile(path, data, length);
}
