#include "generate/heoutputkeeper.h"

#include "utils/heldfolder.h"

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

using heNotedOutputs = heOutputKeeper::NotedAll;

class heDiscarder
{
public:
    ~heDiscarder() { Wait(); }

    void Discard(heNotedOutputs noted)
    {
        Wait();
        if (noted.noted.size() <= kDiscardAtOnce)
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
        for (const auto& one : noted.noted)
            if (!one.kept.empty())
                qsRemoveFile(wxString(one.kept.data(), one.kept.size()));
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
    Discarder().Discard(std::move(m_all));
}

std::wstring_view heOutputKeeper::Take(wxString& text)
{
    if (text.empty())
        return std::wstring_view();
    m_all.names.emplace_back();
    m_all.names.back().swap(text);
    return View(m_all.names.back());
}

std::wstring_view heOutputKeeper::See(const wxString& path)
{
    wxString copy(path);
    const std::wstring_view stored = Take(copy);
    m_all.seen.insert(stored);
    return stored;
}

void heOutputKeeper::Add(const wxString& path, wxString& kept)
{
    // A kept copy is named after its file with a tag behind: the file's
    // name is the start of the kept one and is not held twice.
    const size_t length = path.length();
    if (kept.length() > length && kept.compare(0, length, path) == 0)
    {
        const std::wstring_view both = Take(kept);
        m_all.seen.insert(both.substr(0, length));
        m_all.noted.push_back(Noted{both.substr(0, length), both});
        return;
    }
    const std::wstring_view seen = See(path);
    m_all.noted.push_back(Noted{seen, Take(kept)});
}

void heOutputKeeper::Note(const wxString& path)
{
    if (!Wants(path))
        return;
    struct stat st;
    wxString kept;
    if (lstat(path.fn_str(), &st) == 0)
    {
        // What is not a plain file is never replaced by the writers anyway.
        if (!S_ISREG(st.st_mode))
        {
            See(path);
            return;
        }
        kept = pmKeepCopyBeside(path);
        if (kept.empty())
        {
            See(path);
            return;
        }
    }
    Add(path, kept);
}

pmWriteResult heOutputKeeper::Write(const wxString& path, const char* data, size_t length)
{
    // What is written twice keeps only what it had first.
    if (!Wants(path))
        return pmWriteGeneratedFile(path, data, length);
    wxString kept;
    const pmWriteResult result = pmWriteGeneratedFile(path, data, length, &kept);
    if (result == pmWRITE_DONE)
        NoteWritten(path, std::move(kept));
    return result;
}

void heOutputKeeper::NoteWritten(const wxString& path, wxString&& kept)
{
    if (!m_all.seen.count(View(path)))
        Add(path, kept);
}

bool heOutputKeeper::Restore()
{
    m_active = false;
    bool all = true;
    for (auto it = m_all.noted.rbegin(); it != m_all.noted.rend(); ++it)
    {
        const wxString name(it->path.data(), it->path.size());
        if (it->kept.empty())
        {
            if (!qsRemoveFile(name) && errno != ENOENT)
                all = false;
            continue;
        }
        const wxString kept(it->kept.data(), it->kept.size());
        if (!qsRenameFile(kept, name))
        {
            // Never lost: it stays where it was kept.
            wxLogError(_("Could not put back the previous %s; it is kept as %s."), name, kept);
            all = false;
        }
        it->kept = std::wstring_view();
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
