#ifndef QS_GENERATE_HEWORKERS_H
#define QS_GENERATE_HEWORKERS_H

// The workers of a generation: how many, and the two ways work is handed to
// them.

#include <cstddef>
#include <functional>

// How many workers a run has: the number set, or with 0 (the default) as
// many as the machine has cores.
unsigned heGenerationJobs();
void heSetGenerationJobs(unsigned jobs);

// Runs work(i) for i from 0 to count - 1 on up to jobs threads and hands each
// index to take(i) on the calling thread in order, as soon as its work is
// done. take returning false stops the run: work not begun is not begun.
// ahead bounds how far the work may run ahead of take.
void heRunInOrder(size_t count, unsigned jobs, size_t ahead, const std::function<void(size_t)>& work,
                  const std::function<bool(size_t)>& take);

// The same with prepare(i) called on the calling thread, in order, before
// work(i) may begin (no more than ahead items before the one taken next);
// work(i) is done only where prepare(i) says there is work.
void heRunInOrder(size_t count, unsigned jobs, size_t ahead, const std::function<bool(size_t)>& prepare,
                  const std::function<void(size_t)>& work, const std::function<bool(size_t)>& take);

// Runs work(i) for i from 0 to count - 1 on up to jobs threads, each taking
// runs of neighbouring indexes from a common counter, and returns when all
// are done: for work too short to be handed over one index at a time (a
// look at a file). A thread that starts late, or is descheduled, leaves the
// runs it has not begun to the others.
void heRunInShares(size_t count, unsigned jobs, const std::function<void(size_t)>& work);

// The same in runs of a few indexes, for work of uneven cost.
void heRunInTurns(size_t count, unsigned jobs, const std::function<void(size_t)>& work);

#endif
