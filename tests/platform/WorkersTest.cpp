#include "platform/Workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Every piece is done once, by whichever worker takes it, while the caller goes on with its own
// work; and every worker has returned when the results are read.
TEST(WorkersTest, EveryPieceIsDoneOnceWhileTheCallerWorks)
{
    for (const qsizetype count : { qsizetype(0), qsizetype(1), qsizetype(3), qsizetype(2'000) }) {
        SCOPED_TRACE(count);
        std::vector<int> done(size_t(count), 0);
        std::atomic<int> running { 0 };
        std::atomic<int> started { 0 };
        Workers workers(count, [&](WorkQueue &queue) {
            ++running;
            ++started;
            for (qsizetype piece = 0; queue.take(piece);)
                ++done[size_t(piece)];
            --running;
        });
        // The caller's own work before it joins in.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        workers.finish();
        EXPECT_EQ(running.load(), 0);
        EXPECT_GE(started.load(), 1); // the calling thread at least
        EXPECT_EQ(std::count(done.begin(), done.end(), 1), count);
    }
}

TEST(WorkersTest, AWorkersFailureIsThrownOnceAllHaveReturned)
{
    std::atomic<int> running { 0 };
    std::atomic<int> taken { 0 };
    Workers workers(500, [&](WorkQueue &queue) {
        ++running;
        for (qsizetype piece = 0; queue.take(piece);) {
            ++taken;
            if (piece == 7) {
                --running;
                throw std::runtime_error("piece 7");
            }
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        --running;
    });
    try {
        workers.finish();
        FAIL() << "the failure was not thrown";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "piece 7");
    }
    EXPECT_EQ(running.load(), 0);
    // The others went on: only the piece that failed was left undone.
    EXPECT_EQ(taken.load(), 500);
}

// A caller that fails before it finishes (its own work threw) leaves no worker behind on what it
// is about to destroy.
TEST(WorkersTest, LeftWithoutFinishingItWaitsForTheWorkers)
{
    std::atomic<int> done { 0 };
    {
        std::vector<int> results(300, 0);
        Workers workers(qsizetype(results.size()), [&](WorkQueue &queue) {
            for (qsizetype piece = 0; queue.take(piece);) {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
                results[size_t(piece)] = 1;
                ++done;
            }
        });
    }
    // Without the caller's help the other threads did every piece.
    EXPECT_EQ(done.load(), 300);
}

} // namespace
