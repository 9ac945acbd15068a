#ifndef QS_UTILS_QSPHASETIMER_H
#define QS_UTILS_QSPHASETIMER_H
// TEMPORARY: phase timeline under QS_PHASES; removed before finishing.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>
inline void qsPhase(const char* what)
{
    static const bool on = std::getenv("QS_PHASES") != nullptr;
    if (!on)
        return;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    timespec cpu;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    std::fprintf(stderr, "PHASE %10.3f cpu %8.3f %s\n", now.tv_sec * 1e3 + now.tv_nsec / 1e6,
                 cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6, what);
}
#endif
