/*
 * Prints a labelled line of elapsed, process and thread times, in milliseconds, to standard error.
 */
#ifndef QS_UTILS_QSPHASETIMER_H
#define QS_UTILS_QSPHASETIMER_H
// TEMPORARY: phase timeline under QS_PHASES; removed before finishing.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>
inline void qsPhase(const char* what)
{
    // Looked up once, at the first call; even an empty value turns it on.
    static const bool on = std::getenv("QS_PHASES") != nullptr;
    if (!on)
        return;
    timespec now;
    // Counts from an arbitrary start: only differences between lines mean something.
    clock_gettime(CLOCK_MONOTONIC, &now);
    timespec cpu;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    timespec own;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &own);
    std::fprintf(stderr, "PHASE %10.3f cpu %8.3f %s [thread %.1f]\n", now.tv_sec * 1e3 + now.tv_nsec / 1e6,
                 cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6, what, own.tv_sec * 1e3 + own.tv_nsec / 1e6);
}
#endif
