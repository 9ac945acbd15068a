// The one pool of generation's workers: shares of short work handed to
// threads kept between calls, and work done on many threads but taken in
// order on the calling one.

#include "generate/heworkers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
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

namespace
{
// Runs work(i) for every item on up to jobs threads, share 0 on the calling
// one. Each thread takes runs of piece neighbouring items from a common
// counter rather than a fixed part: on a busy machine a thread descheduled
// for a while leaves the runs it has not begun to those running.
void RunInPieces(size_t count, unsigned jobs, size_t piece, const std::function<void(size_t)>& work)
{
    // A share of at least 64, so that few items stay on the calling thread.
    const size_t shares = std::min<size_t>(std::max(jobs, 1u), (count + 63) / 64);
    std::atomic<size_t> next{0};
    const std::function<void(size_t)> run = [&](size_t) {
        for (size_t from = next.fetch_add(piece, std::memory_order_relaxed); from < count;
             from = next.fetch_add(piece, std::memory_order_relaxed))
        {
            const size_t to = std::min(count, from + piece);
            for (size_t i = from; i < to; ++i)
                work(i);
        }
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
} // namespace

void heRunInShares(size_t count, unsigned jobs, const std::function<void(size_t)>& work)
{
    // Pieces of a few per thread: the counter is not fought over, and a
    // descheduled thread holds back little.
    const size_t threads = std::max<size_t>(1, std::min<size_t>(std::max(jobs, 1u), count));
    RunInPieces(count, jobs, std::max<size_t>(16, count / (threads * 8)), work);
}

void heRunInOrder(size_t count, unsigned jobs, size_t ahead, const std::function<void(size_t)>& work,
                  const std::function<bool(size_t)>& take)
{
    heRunInOrder(count, jobs, ahead, [](size_t) { return true; }, work, take);
}

namespace
{
// The hand-over of heRunInOrder between the calling thread and its workers.
// Most items need little or no work: the hand-over is kept to an atomic
// flag each, and a thread sleeps only when it must wait. The taker and the
// workers wait on conditions of their own, and the workers waiting for room
// are woken once a stretch of items was prepared or taken (or the taker
// must wait itself), not for every item: waking every thread for each of
// thousands of items cost more than the items.
class InOrder
{
public:
    InOrder(size_t count, size_t ahead, const std::function<bool(size_t)>& prepare,
            const std::function<void(size_t)>& work, const std::function<bool(size_t)>& take);
    InOrder(const InOrder&) = delete;
    InOrder& operator=(const InOrder&) = delete;

    // Starts up to jobs workers and takes the items here, in order.
    void Run(unsigned jobs);

private:
    void Work();
    void PrepareAhead(size_t i);
    void WaitFor(size_t i);
    void StopWorkers();
    void WakeWorkers();

    const size_t m_count;
    const size_t m_ahead;
    const size_t m_stretch;
    const std::function<bool(size_t)>& m_prepare;
    const std::function<void(size_t)>& m_work;
    const std::function<bool(size_t)>& m_take;
    std::unique_ptr<std::atomic<bool>[]> m_done;
    std::unique_ptr<std::atomic<bool>[]> m_wanted;
    std::atomic<size_t> m_next{0};
    std::atomic<size_t> m_prepared{0};
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_workersAsleep{0};
    // The item the taker sleeps for, none when it does not: only the worker
    // that finishes that item wakes it, not each worker finishing another.
    std::atomic<size_t> m_takerWaitsFor{SIZE_MAX};
    std::mutex m_mutex;
    std::condition_variable m_workersWake, m_takerWake;
    size_t m_madeReady = 0;   // the items prepared when the workers were last woken for a stretch
};

InOrder::InOrder(size_t count, size_t ahead, const std::function<bool(size_t)>& prepare,
                 const std::function<void(size_t)>& work, const std::function<bool(size_t)>& take)
    : m_count(count),
      m_ahead(std::max<size_t>(ahead, 1)),
      m_stretch(std::max<size_t>(m_ahead / 8, 1)),
      m_prepare(prepare),
      m_work(work),
      m_take(take),
      m_done(new std::atomic<bool>[count]),
      m_wanted(new std::atomic<bool>[count])
{
    for (size_t i = 0; i < count; ++i)
    {
        m_done[i].store(false, std::memory_order_relaxed);
        m_wanted[i].store(false, std::memory_order_relaxed);
    }
}

void InOrder::Run(unsigned jobs)
{
    std::vector<std::thread> threads;
    const size_t workers = std::min<size_t>(jobs, m_count);
    threads.reserve(workers);
    for (size_t t = 0; t < workers; ++t)
        threads.emplace_back([this] { Work(); });
    for (size_t i = 0; i < m_count; ++i)
    {
        PrepareAhead(i);
        if (!m_done[i].load())
            WaitFor(i);
        if (!m_take(i))
        {
            StopWorkers();
            break;
        }
    }
    for (std::thread& t : threads)
        t.join();
}

// A worker: the next item once prepared, worked where it has work, until the items run out or the run stops.
void InOrder::Work()
{
    for (;;)
    {
        const size_t i = m_next.fetch_add(1);
        if (i >= m_count)
            return;
        const auto ready = [this, i] { return m_stop.load() || i < m_prepared.load(); };
        if (!ready())
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            ++m_workersAsleep;
            m_workersWake.wait(lock, ready);
            --m_workersAsleep;
        }
        if (m_stop.load())
            return;
        if (m_wanted[i].load())
            m_work(i);
        m_done[i].store(true);
        if (m_takerWaitsFor.load() == i)
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_takerWake.notify_one();
        }
    }
}

// Items prepared on this thread ahead of item i, the one taken next: what the workers may do next.
void InOrder::PrepareAhead(size_t i)
{
    const size_t until = std::min(m_count, i + m_ahead);
    size_t at = m_prepared.load();
    if (at >= until)
        return;
    for (; at < until; ++at)
        m_wanted[at].store(m_prepare(at));
    m_prepared.store(at);
    if (at - m_madeReady >= m_stretch || at == m_count)
    {
        m_madeReady = at;
        WakeWorkers();
    }
}

// The taker sleeps until item i is done, having woken the workers so that none waits for room meanwhile.
void InOrder::WaitFor(size_t i)
{
    WakeWorkers();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_takerWaitsFor.store(i);
    m_takerWake.wait(lock, [this, i] { return m_done[i].load(); });
    m_takerWaitsFor.store(SIZE_MAX);
}

// Work not begun is not begun: every waiting worker must see the stop.
void InOrder::StopWorkers()
{
    m_stop.store(true);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_workersWake.notify_all();
}

// Wakes the workers waiting for room, when any is asleep.
void InOrder::WakeWorkers()
{
    if (m_workersAsleep.load() > 0)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_workersWake.notify_all();
    }
}
} // namespace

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
    InOrder order(count, ahead, prepare, work, take);
    order.Run(jobs);
}

void heRunInTurns(size_t count, unsigned jobs, const std::function<void(size_t)>& work)
{
    // Few enough items that no thread is left with much at the end, enough
    // that the counter is not fought over for each.
    RunInPieces(count, jobs, 16, work);
}
