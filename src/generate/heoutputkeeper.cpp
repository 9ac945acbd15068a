#include "generate/heoutputkeeper.h"

#include "utils/heldfolder.h"

#include <wx/log.h>
#include <wx/translation.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace
{
heOutputKeeper* s_keeper = nullptr;

const char kHiddenPrefix[] = ".qs-discard-";

// Deletes the hidden folders of kept copies no longer needed, one after the
// other, on a thread of its own: deleting thousands of files would
// otherwise hold up the window at the end of the work. It also looks there
// for what runs killed before their deletions were over left behind.
class heDiscarder
{
public:
    ~heDiscarder()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    // Deletes the files of folder, then the folder.
    void Discard(std::string folder) { Hand(Job{std::move(folder), std::string(), false}); }

    // Deletes the hidden folders of earlier runs in folder, but the one
    // named own.
    void DiscardLeftovers(std::string folder, std::string own)
    {
        Hand(Job{std::move(folder), std::move(own), true});
    }

    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_idle.wait(lock, [this] { return m_pending.empty() && !m_busy; });
    }

private:
    struct Job
    {
        std::string folder;
        std::string own;
        bool leftovers;
    };

    void Hand(Job job)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_thread.joinable() && !m_stopping)
        {
            try
            {
                m_thread = std::thread([this] { Run(); });
            }
            catch (const std::system_error&)
            {
                lock.unlock();
                Do(job);   // no thread to be had: here and now, then
                return;
            }
        }
        m_pending.push_back(std::move(job));
        m_wake.notify_all();
    }

    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;)
        {
            m_wake.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
            // At the end of the program what is left is still deleted.
            if (m_pending.empty())
                return;
            const Job job = std::move(m_pending.front());
            m_pending.pop_front();
            m_busy = true;
            lock.unlock();
            Do(job);
            lock.lock();
            m_busy = false;
            if (m_pending.empty())
                m_idle.notify_all();
        }
    }

    static void Do(const Job& job)
    {
        if (!job.leftovers)
        {
            Delete(job.folder);
            return;
        }
        for (const std::string& leftover : Leftovers(job.folder, job.own))
            Delete(leftover);
    }

    static void Delete(const std::string& folder)
    {
        // Only what lies in it; nothing is followed out of it.
        const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dir < 0)
            return;
        if (DIR* entries = fdopendir(dir))
        {
            std::vector<std::string> names;
            while (const dirent* entry = readdir(entries))
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    names.push_back(entry->d_name);
            for (const std::string& name : names)
                unlinkat(dirfd(entries), name.c_str(), 0);
            closedir(entries);
        }
        else
            close(dir);
        rmdir(folder.c_str());
    }

    // The hidden folders of earlier runs in folder, but the one named own:
    // folders (never links) of our name, with its six-letter tag. They hold
    // nothing anyone needs: a hidden folder is made only once the copies in
    // it are no longer wanted.
    static std::vector<std::string> Leftovers(const std::string& folder, const std::string& own)
    {
        std::vector<std::string> found;
        DIR* entries = opendir(folder.c_str());
        if (!entries)
            return found;
        const size_t prefix = sizeof(kHiddenPrefix) - 1;
        while (const dirent* entry = readdir(entries))
        {
            const std::string name = entry->d_name;
            struct stat st;
            if (name.size() == prefix + 6 && name.compare(0, prefix, kHiddenPrefix) == 0 &&
                fstatat(dirfd(entries), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
            {
                std::string path = folder + "/" + name;
                if (path != own)
                    found.push_back(std::move(path));
            }
        }
        closedir(entries);
        return found;
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_pending;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_thread;
};

heDiscarder& Discarder()
{
    // Lives to the end of the program, which waits for the last deletions.
    static heDiscarder discarder;
    return discarder;
}

// Has what runs that ended before their deletions were over (the program
// killed) left in folder deleted too, but the hidden folder own. Looked for
// once in a folder while the program runs: this program's own are handed to
// the discarder as they are made, and reading a folder of thousands of
// pages after every generation would cost more than a small change does.
void DiscardLeftovers(const wxString& folder, const std::string& own)
{
    const std::string path(folder.fn_str());
    {
        static std::mutex mutex;
        static std::unordered_set<std::string> looked;
        std::lock_guard<std::mutex> lock(mutex);
        if (!looked.insert(path).second)
            return;
    }
    Discarder().DiscardLeftovers(path, own);
}
} // namespace

heOutputKeeper::heOutputKeeper(const wxString& hideIn) : m_hideIn(hideIn), m_previous(s_keeper)
{
    s_keeper = this;
}

heOutputKeeper::~heOutputKeeper()
{
    if (s_keeper == this)
        s_keeper = m_previous;
    Discard();
}

void heOutputKeeper::Discard()
{
    // Once the work is said to be done, nothing of the program's stands
    // among the writer's files: the copies are renamed into one hidden
    // folder (cheap, in the same file system), and what cannot go there
    // (nowhere to hide, a folder link to another file system) is deleted
    // here and now.
    std::string hidden;
    int dir = -1;
    size_t moved = 0;
    for (const Noted& one : m_all.noted)
    {
        if (one.kept.empty())
            continue;
        const wxString keptName(one.kept.data(), one.kept.size());
        if (hidden.empty() && !m_hideIn.empty())
        {
            std::string name(m_hideIn.fn_str());
            name += std::string("/") + kHiddenPrefix + "XXXXXX";
            if (mkdtemp(&name[0]))
            {
                dir = open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (dir >= 0)
                    hidden = name;
                else
                    rmdir(name.c_str());
            }
            if (hidden.empty())
                m_hideIn.clear();   // tried once
        }
        // The copy is reached through its folder held as every write is:
        // never through a link swapped in on the way.
        qsFilePlace kept;
        if (dir >= 0 && kept.Open(keptName) &&
            renameat(kept.GetDir(), kept.GetName(), dir, std::to_string(moved).c_str()) == 0)
        {
            ++moved;
            continue;
        }
        qsRemoveFile(keptName);
    }
    m_all = NotedAll();
    if (dir < 0)
        return;
    close(dir);
    // What a run that ended before its deletions were over (the program
    // killed) left behind goes too.
    DiscardLeftovers(m_hideIn, hidden);
    Discarder().Discard(std::move(hidden));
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
