#include "help/heoutputkeeper.h"

#include <wx/log.h>
#include <wx/translation.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace
{
heOutputKeeper* s_keeper = nullptr;

// A hard link keeps the previous content under a new name at no cost; where
// links cannot be made, a copy does. The name is one a leftover temporary
// file would have, so a crash leaves nothing that is not cleaned like one.
bool KeepAside(const std::string& path, std::string& kept)
{
    static std::mt19937 random{std::random_device{}()};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        kept = path + ".tmp-";
        for (int i = 0; i < 6; ++i)
            kept += letters[random() % (sizeof(letters) - 1)];
        if (link(path.c_str(), kept.c_str()) == 0)
            return true;
        if (errno == EEXIST)
            continue;
        // No links here: a copy of the bytes.
        FILE* in = std::fopen(path.c_str(), "rb");
        if (!in)
            return false;
        FILE* out = std::fopen(kept.c_str(), "wxb");
        bool ok = out != nullptr;
        char buffer[65536];
        size_t n;
        while (ok && (n = std::fread(buffer, 1, sizeof(buffer), in)) > 0)
            ok = std::fwrite(buffer, 1, n, out) == n;
        ok = ok && !std::ferror(in);
        std::fclose(in);
        if (out && std::fclose(out) != 0)
            ok = false;
        if (!ok)
            std::remove(kept.c_str());
        return ok;
    }
    return false;
}
} // namespace

heOutputKeeper::heOutputKeeper() : m_previous(s_keeper)
{
    s_keeper = this;
}

heOutputKeeper::~heOutputKeeper()
{
    if (s_keeper == this)
        s_keeper = m_previous;
    for (const auto& noted : m_noted)
        if (!noted.second.empty())
            unlink(noted.second.fn_str());
}

void heOutputKeeper::Note(const wxString& path)
{
    if (!m_active)
        return;
    if (!m_seen.insert(path).second)
        return;
    const std::string name(path.fn_str());
    struct stat st;
    std::string kept;
    if (lstat(name.c_str(), &st) == 0)
    {
        // What is not a plain file is never replaced by the writers anyway.
        if (!S_ISREG(st.st_mode) || !KeepAside(name, kept))
            return;
    }
    m_noted.emplace_back(path, wxString(kept.c_str(), *wxConvFileName));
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

void heKeepPreviousOutput(const wxString& path)
{
    if (s_keeper)
        s_keeper->Note(path);
}
