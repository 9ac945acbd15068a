#ifndef QS_TESTS_SUPPORT_WINDOWMANAGER_H
#define QS_TESTS_SUPPORT_WINDOWMANAGER_H

// A window manager on the test's display while it lives, as a writer's
// desktop has one: openbox, started unless one runs already, and stopped
// (by its process id) afterwards. Placement, stacking and focus of windows
// are the window manager's under it, as they are for a writer.

#include "support/testenv.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

inline bool qsHaveProgram(const char* name)
{
    std::string path;
    return qsRunProgram({"sh", "-c", std::string("command -v ") + name}, &path) == 0;
}

inline bool qsWindowManagerRuns()
{
    std::string out;
    qsRunProgram({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, &out);
    return out.find("window id") != std::string::npos;
}

class qsWindowManager
{
public:
    qsWindowManager()
    {
        if (qsWindowManagerRuns() || !qsHaveProgram("openbox"))
            return;
        std::string pid;
        qsRunProgram({"sh", "-c", "openbox >/dev/null 2>&1 & echo $!"}, &pid);
        m_pid = std::atoi(pid.c_str());
        for (int i = 0; i < 50 && !qsWindowManagerRuns(); i++)
            Pause();
    }
    ~qsWindowManager()
    {
        if (m_pid <= 0)
            return;
        qsRunProgram({"kill", std::to_string(m_pid)});
        for (int i = 0; i < 50 && qsWindowManagerRuns(); i++)
            Pause();
    }
    qsWindowManager(const qsWindowManager&) = delete;
    qsWindowManager& operator=(const qsWindowManager&) = delete;

    // The window manager's process id when this one started it, else 0.
    int Pid() const { return m_pid; }

private:
    static void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }

    int m_pid = 0;
};

#endif
