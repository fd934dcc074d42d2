#pragma once

#include <QtGlobal>

#include <atomic>
#include <exception>
#include <functional>
#include <latch>
#include <mutex>

// Many independent pieces of work (reading hundreds of small files, say) shared among the
// processor's cores. Each worker takes the next piece from one queue until none is left, so a
// large piece holds up one worker only while the others go on with the rest.
class WorkQueue
{
public:
    explicit WorkQueue(qsizetype count) : m_count(count) { }

    // The next piece's index, or false when every piece has been taken.
    bool take(qsizetype &index)
    {
        index = m_next.fetch_add(1, std::memory_order_relaxed);
        return index < m_count;
    }

private:
    std::atomic<qsizetype> m_next { 0 };
    const qsizetype m_count;
};

// Runs worker on the other cores from construction on, all taking from one queue of count
// pieces, while the calling thread goes on with work of its own; finish() makes the calling
// thread a worker too and returns when every worker has returned. A worker keeps what it reuses
// from piece to piece (a table to read into) as its own locals, and writes each piece's result to
// that piece's own place, which the caller reads only after finish(). An exception thrown by a
// worker is thrown again by finish(). What the workers use must outlive this object, whose
// destruction waits for them. A worker never starts workers of its own.
class Workers
{
public:
    Workers(qsizetype count, std::function<void(WorkQueue &)> worker);
    ~Workers();
    Workers(const Workers &) = delete;
    Workers &operator=(const Workers &) = delete;

    void finish();

private:
    void run();
    void waitForHelpers();

    WorkQueue m_queue;
    const std::function<void(WorkQueue &)> m_worker;
    std::latch m_helpersDone;
    std::mutex m_failureLock;
    std::exception_ptr m_failure;
    bool m_finished = false;
};
