/*
 * Hands out the indexes below count from one atomic counter to the calling thread and its helpers,
 * so a slow item holds up only its own thread.
 */
#include "utils/spread.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
// More threads than this only wait on the file system's locks.
const size_t kMostThreads = 8;
} // namespace

void qsRunSpread(size_t count, const std::function<void(size_t)>& work, size_t perThread)
{
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    // With 16 cores, 100 items and perThread 30, min(16, 8, 3) gives 3 threads, two of them
    // helpers.
    const size_t threads = std::min({cores, kMostThreads, std::max<size_t>(1, count / std::max<size_t>(1, perThread))});
    std::atomic<size_t> next{0};
    auto take = [&]() {
        for (size_t i; (i = next.fetch_add(1)) < count;)
            work(i);
    };
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    for (size_t t = 1; t < threads; ++t)
        helpers.emplace_back(take);
    take();
    for (std::thread& helper : helpers)
        helper.join();
}
