#include "platform/Workers.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

namespace {

// The program's own workers, kept for as long as it runs: a thread keeps the memory it was given
// for its work, so the next window that reads on every core finds it there instead of taking it
// from the system page by page again.
QThreadPool &workerPool()
{
    static QThreadPool *pool = [] {
        auto *created = new QThreadPool(QCoreApplication::instance());
        created->setExpiryTimeout(-1);
        created->setMaxThreadCount(std::max(QThread::idealThreadCount() - 1, 1));
        return created;
    }();
    return *pool;
}

qsizetype helperCount(qsizetype pieces)
{
    return std::clamp<qsizetype>(pieces, 0, workerPool().maxThreadCount());
}

} // namespace

Workers::Workers(qsizetype count, std::function<void(WorkQueue &)> worker)
    : m_queue(std::max<qsizetype>(count, 0)), m_worker(std::move(worker)), m_helpersDone(helperCount(count))
{
    for (qsizetype helper = helperCount(count); helper > 0; --helper)
        workerPool().start([this] {
            run();
            m_helpersDone.count_down();
        });
}

Workers::~Workers()
{
    if (!m_finished)
        waitForHelpers();
}

void Workers::finish()
{
    run();
    waitForHelpers();
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
}

void Workers::run()
{
    try {
        m_worker(m_queue);
    } catch (...) {
        const std::lock_guard lock(m_failureLock);
        if (!m_failure)
            m_failure = std::current_exception();
    }
}

void Workers::waitForHelpers()
{
    m_helpersDone.wait();
    m_finished = true;
}
