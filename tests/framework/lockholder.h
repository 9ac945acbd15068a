#ifndef QS_TESTS_FRAMEWORK_LOCKHOLDER_H
#define QS_TESTS_FRAMEWORK_LOCKHOLDER_H

// Another instance holding a project: a child process that takes the lock
// of an index file and keeps it until it is told to let go, ends, or is
// killed.

#include "framework/pmprojectlock.h"

#include <wx/string.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

class qsLockHolder
{
public:
    enum End
    {
        LetsGo,     // releases the lock, then ends
        JustEnds,   // ends without releasing it
        IsKilled    // killed with SIGKILL, as a crash ends it
    };

    // Starts the child; content, when given, replaces what the lock file
    // says of its holder once the lock is taken.
    explicit qsLockHolder(const wxString& indexFile, const std::string& content = std::string())
    {
        // Converted before the fork: the child only makes system calls
        // and the lock's own.
        const std::string lockFile(pmProjectLock::LockFileFor(indexFile).fn_str());
        int ready[2], orders[2];
        if (pipe(ready) != 0 || pipe(orders) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0)
        {
            close(ready[0]);
            close(orders[1]);
            pmProjectLock lock;
            char taken = lock.Acquire(indexFile, wxT("Quillstack")) == pmLOCK_TAKEN ? 'y' : 'n';
            if (taken == 'y' && !content.empty())
            {
                const int fd = open(lockFile.c_str(), O_WRONLY | O_TRUNC);
                if (fd < 0 || write(fd, content.data(), content.size()) != ssize_t(content.size()))
                    taken = 'n';
                if (fd >= 0)
                    close(fd);
            }
            if (write(ready[1], &taken, 1) != 1)
                _exit(2);
            char order = 0;
            if (read(orders[0], &order, 1) == 1 && order == 'r')
                lock.Release();
            _exit(0);
        }
        close(ready[1]);
        close(orders[0]);
        m_orders = orders[1];
        char taken = 0;
        m_holding = m_pid > 0 && read(ready[0], &taken, 1) == 1 && taken == 'y';
        close(ready[0]);
    }

    ~qsLockHolder() { Stop(IsKilled); }
    qsLockHolder(const qsLockHolder&) = delete;
    qsLockHolder& operator=(const qsLockHolder&) = delete;

    bool Holding() const { return m_holding; }
    pid_t Pid() const { return m_pid; }

    void Stop(End end)
    {
        if (m_pid <= 0)
            return;
        if (end == IsKilled)
            kill(m_pid, SIGKILL);
        else
        {
            const char order = end == LetsGo ? 'r' : 'x';
            if (write(m_orders, &order, 1) != 1)
                kill(m_pid, SIGKILL);
        }
        int status = 0;
        waitpid(m_pid, &status, 0);
        close(m_orders);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_orders = -1;
    bool m_holding = false;
};

#endif
