#ifndef QS_TESTS_APP_PROGRAMDRIVER_H
#define QS_TESTS_APP_PROGRAMDRIVER_H

// The real program as a child on the test's display, driven as a person
// drives it: found by its window's name, given keys and clicks by xdotool,
// and stopped when the test is done with it (or kills it on purpose).

#include "app/batchfixture.h"
#include "support/testenv.h"

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

inline bool qsXdotool(const std::vector<std::string>& args, std::string* out = nullptr)
{
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return qsRunProgram(argv, out) == 0;
}

inline bool qsHaveXdotool()
{
    std::string path;
    return qsRunProgram({"sh", "-c", "command -v xdotool"}, &path) == 0;
}

inline void qsPause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class qsRunningProgram
{
public:
    // Starts the program (the build's, or the one given) in cwd with HOME
    // and the XDG folders below home.
    qsRunningProgram(const wxString& cwd, const wxString& home, const std::vector<std::string>& args,
                     const std::string& program = ProgramPath())
        : m_pidFile(Utf8(home) + "/program.pid")
    {
        std::vector<std::string> argv = {
            // The shell tells the program's process id before it becomes the
            // program, so a program that does not end can be stopped.
            "sh", "-c", "echo $$ > \"$0\"; exec \"$@\"", m_pidFile, "env", "-u", "QUILLSTACKDIR",
            "-C", Utf8(cwd), "HOME=" + Utf8(home), "XDG_CONFIG_HOME=" + Utf8(home) + "/.config",
            "XDG_DATA_HOME=" + Utf8(home) + "/.local/share", program};
        argv.insert(argv.end(), args.begin(), args.end());
        m_run = std::async(std::launch::async, [argv] {
            ProgramRun run;
            run.status = qsRunProgram(argv, &run.out, &run.err);
            return run;
        });
    }

    ~qsRunningProgram() { Kill(); }
    qsRunningProgram(const qsRunningProgram&) = delete;
    qsRunningProgram& operator=(const qsRunningProgram&) = delete;

    // The program's process id; 0 before it started.
    long Pid() const
    {
        const std::string pid = qsReadBytes(wxString::FromUTF8(m_pidFile));
        return std::atol(pid.c_str());
    }

    bool Ended() const
    {
        return !m_run.valid() ||
               m_run.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }

    // The first visible window whose name matches, waiting up to 20 s; empty
    // when none appeared or the program ended first.
    std::string FindWindow(const std::string& pattern) const
    {
        std::string found;
        for (int i = 0; i < 100 && found.empty() && !Ended(); i++)
        {
            qsXdotool({"search", "--onlyvisible", "--name", pattern}, &found);
            if (found.empty())
                qsPause(200);
        }
        return found.substr(0, found.find('\n'));
    }

    // Sends keys to a window; Xvfb has no window manager to activate
    // windows, focus will do.
    static void Key(const std::string& window, const std::string& keys)
    {
        qsXdotool({"windowfocus", "--sync", window});
        qsXdotool({"key", "--clearmodifiers", keys});
        qsPause(700);
    }

    static void Type(const std::string& window, const std::string& text)
    {
        qsXdotool({"windowfocus", "--sync", window});
        qsXdotool({"type", "--delay", "20", text});
        qsPause(500);
    }

    // A click at a place given as parts of the window's width and height.
    static void Click(const std::string& window, double across, double down)
    {
        std::string geometry;
        qsXdotool({"getwindowgeometry", "--shell", window}, &geometry);
        auto value = [&](const std::string& key) {
            const size_t at = geometry.find(key + "=");
            return at == std::string::npos ? 0 : std::atoi(geometry.c_str() + at + key.size() + 1);
        };
        const int x = value("X") + int(value("WIDTH") * across);
        const int y = value("Y") + int(value("HEIGHT") * down);
        qsXdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
        qsXdotool({"click", "1"});
        qsPause(500);
    }

    // Waits for the program to end by itself; false when it did not.
    bool Wait(int seconds, ProgramRun& run)
    {
        if (!m_run.valid() ||
            m_run.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready)
            return false;
        run = m_run.get();
        return true;
    }

    // Kills the program at once, as a crash ends it.
    void Kill()
    {
        if (Ended())
            return;
        const std::string pid = qsReadBytes(wxString::FromUTF8(m_pidFile));
        if (!pid.empty())
            qsRunProgram({"kill", "-9", pid.substr(0, pid.find('\n'))});
        m_run.wait();
    }

private:
    std::string m_pidFile;
    std::future<ProgramRun> m_run;
};

#endif
