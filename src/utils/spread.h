#ifndef QS_UTILS_SPREAD_H
#define QS_UTILS_SPREAD_H

// Work spread over the machine's cores: tens of thousands of files, each
// made, read or converted by itself, leave the other cores idle on one
// thread.

#include <cstddef>
#include <functional>

// Runs work(i) for every i below count, on as many threads as the machine
// has cores (at most a bound, and none for fewer than perThread items each),
// the calling thread among them; returns once every one is done. work runs
// on several threads at once for different i: it touches nothing another i
// does, and shows the writer nothing (messages are said afterwards, on the
// calling thread).
void qsRunSpread(size_t count, const std::function<void(size_t)>& work, size_t perThread = 1);

#endif
