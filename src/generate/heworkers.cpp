// The one pool of generation's workers: shares of short work handed to
// threads kept between calls, and work done on many threads but taken in
// order on the calling one.

#include "generate/heworkers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
std::atomic<unsigned> s_jobs{0};
} // namespace

unsigned heGenerationJobs()
{
    const unsigned set = s_jobs.load();
    if (set)
        return set;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores ? cores : 1;
}

void heSetGenerationJobs(unsigned jobs)
{
    s_jobs.store(jobs);
}

namespace
{
// Threads kept for the shares of heRunInShares: a generation hands out work
// in shares several times, and starting and ending a thread for each share
// cost more than the share itself on a busy machine.
class ShareWorkers
{
public:
    ShareWorkers() = default;
    ShareWorkers(const ShareWorkers&) = delete;
    ShareWorkers& operator=(const ShareWorkers&) = delete;

    ~ShareWorkers()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }

    // Runs run(share) for every share, share 0 on the calling thread, and
    // returns once all are done. False, and nothing run, while the workers
    // are at work for someone else (another thread, or a share asking for
    // shares of its own).
    bool TryRun(size_t shares, const std::function<void(size_t)>& run)
    {
        std::unique_lock<std::mutex> busy(m_busy, std::try_to_lock);
        if (!busy.owns_lock())
            return false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            while (m_threads.size() + 1 < shares)
                m_threads.emplace_back([this] { Work(); });
            m_run = &run;
            m_next = 1;
            m_shares = shares;
            m_left = shares - 1;
        }
        m_wake.notify_all();
        run(0);
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_left == 0; });
        m_run = nullptr;
        return true;
    }

private:
    void Work()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;)
        {
            m_wake.wait(lock, [this] { return m_stop || (m_run && m_next < m_shares); });
            if (m_stop)
                return;
            const size_t share = m_next++;
            const std::function<void(size_t)>* run = m_run;
            lock.unlock();
            (*run)(share);
            lock.lock();
            if (--m_left == 0)
                m_done.notify_all();
        }
    }

    std::mutex m_busy;    // held by the one run the workers serve
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::vector<std::thread> m_threads;
    const std::function<void(size_t)>* m_run = nullptr;
    size_t m_next = 0, m_shares = 0, m_left = 0;
    bool m_stop = false;
};
} // namespace

void heRunInShares(size_t count, unsigned jobs, const std::function<void(size_t)>& work)
{
    // A share of at least 64, so that few items stay on the calling thread.
    const size_t shares = std::min<size_t>(std::max(jobs, 1u), (count + 63) / 64);
    const std::function<void(size_t)> run = [&](size_t share) {
        for (size_t i = count * share / shares; i < count * (share + 1) / shares; ++i)
            work(i);
    };
    if (shares <= 1)
    {
        if (shares == 1)
            run(0);
        return;
    }
    static ShareWorkers workers;
    if (workers.TryRun(shares, run))
        return;
    std::vector<std::thread> threads;
    for (size_t share = 1; share < shares; ++share)
        threads.emplace_back(run, share);
    run(0);
    for (std::thread& thread : threads)
        thread.join();
}

void heRunInOrder(size_t count, unsigned jobs, size_t ahead, const std::function<void(size_t)>& work,
                  const std::function<bool(size_t)>& take)
{
    heRunInOrder(count, jobs, ahead, [](size_t) { return true; }, work, take);
}

void heRunInOrder(size_t count, unsigned jobs, size_t ahead, const std::function<bool(size_t)>& prepare,
                  const std::function<void(size_t)>& work, const std::function<bool(size_t)>& take)
{
    if (jobs <= 1 || count <= 1)
    {
        for (size_t i = 0; i < count; ++i)
        {
            if (prepare(i))
                work(i);
            if (!take(i))
                return;
        }
        return;
    }
    // Most items need little or no work: the hand-over is kept to an atomic
    // flag each, and a thread sleeps only when it must wait. The taker and
    // the workers wait on conditions of their own, and the workers waiting
    // for room are woken once a stretch of items was prepared or taken (or
    // the taker must wait itself), not for every item: waking every thread
    // for each of thousands of items cost more than the items.
    std::unique_ptr<std::atomic<bool>[]> done(new std::atomic<bool>[count]);
    std::unique_ptr<std::atomic<bool>[]> wanted(new std::atomic<bool>[count]);
    for (size_t i = 0; i < count; ++i)
    {
        done[i].store(false, std::memory_order_relaxed);
        wanted[i].store(false, std::memory_order_relaxed);
    }
    std::atomic<size_t> next{0};
    std::atomic<size_t> prepared{0};
    std::atomic<bool> stop{false};
    std::atomic<int> workersAsleep{0};
    std::atomic<bool> takerAsleep{false};
    std::mutex mutex;
    std::condition_variable workersWake, takerWake;
    ahead = std::max<size_t>(ahead, 1);
    const size_t stretch = std::max<size_t>(ahead / 8, 1);
    const auto wakeWorkers = [&] {
        if (workersAsleep.load() > 0)
        {
            std::lock_guard<std::mutex> lock(mutex);
            workersWake.notify_all();
        }
    };
    const auto worker = [&] {
        for (;;)
        {
            const size_t i = next.fetch_add(1);
            if (i >= count)
                return;
            const auto ready = [&] { return stop.load() || i < prepared.load(); };
            if (!ready())
            {
                std::unique_lock<std::mutex> lock(mutex);
                ++workersAsleep;
                workersWake.wait(lock, ready);
                --workersAsleep;
            }
            if (stop.load())
                return;
            if (wanted[i].load())
                work(i);
            done[i].store(true);
            if (takerAsleep.load())
            {
                std::lock_guard<std::mutex> lock(mutex);
                takerWake.notify_one();
            }
        }
    };
    std::vector<std::thread> threads;
    const size_t workers = std::min<size_t>(jobs, count);
    threads.reserve(workers);
    for (size_t t = 0; t < workers; ++t)
        threads.emplace_back(worker);
    size_t madeReady = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // Prepared ahead of what is taken, on this thread: what the workers
        // may do next.
        const size_t until = std::min(count, i + ahead);
        size_t at = prepared.load();
        if (at < until)
        {
            for (; at < until; ++at)
                wanted[at].store(prepare(at));
            prepared.store(at);
            if (at - madeReady >= stretch || at == count)
            {
                madeReady = at;
                wakeWorkers();
            }
        }
        if (!done[i].load())
        {
            wakeWorkers();
            std::unique_lock<std::mutex> lock(mutex);
            takerAsleep.store(true);
            takerWake.wait(lock, [&] { return done[i].load(); });
            takerAsleep.store(false);
        }
        if (!take(i))
        {
            stop.store(true);
            // Every waiting worker must see the stop.
            std::lock_guard<std::mutex> lock(mutex);
            workersWake.notify_all();
            break;
        }
    }
    for (std::thread& t : threads)
        t.join();
}

void heRunInTurns(size_t count, unsigned jobs, const std::function<void(size_t)>& work)
{
    // Few enough items that no thread is left with much at the end, enough
    // that the counter is not fought over for each.
    constexpr size_t chunk = 16;
    std::atomic<size_t> next{0};
    heRunInShares(count, jobs, [&](size_t) {
        // Called once for each item of the thread's share; once the items
        // are taken, only a read.
        if (next.load(std::memory_order_relaxed) >= count)
            return;
        for (size_t from = next.fetch_add(chunk, std::memory_order_relaxed); from < count;
             from = next.fetch_add(chunk, std::memory_order_relaxed))
        {
            const size_t to = std::min(count, from + chunk);
            for (size_t i = from; i < to; ++i)
                work(i);
        }
    });
}
