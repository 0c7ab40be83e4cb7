/*
 * Checks the bit layout of generated 64-bit ids and how the generator reacts to its clock. Most
 * tests hand it a FakeClock whose microseconds they change between calls, which makes exact ids
 * predictable. The clock can stand still, jump back or tick on each read, covering sequence
 * numbers, a clock error and the wait for a new millisecond. The last test uses the shared
 * generator instead and can therefore check only order and the worker bits.
 */
#include "common/base/errors.h"
#include "common/base/snowflake.h"

#include <gtest/gtest.h>

namespace app {
namespace {

// The clock counts microseconds, so this is exactly 1000 ms after the epoch, at the very start of
// a millisecond.
constexpr int64_t kFirstSecondMicros = (Snowflake::kEpochMs + 1000) * 1000;

// A clock the test sets by hand; once ticking, every read moves it on by 100 µs.
struct FakeClock {
    int64_t micros = kFirstSecondMicros;
    bool ticking = false;
    int reads = 0;
    Snowflake::Clock clock() {
        // The lambda keeps a pointer to this object, so the FakeClock must outlive the generator
        // and stay where it is.
        return [this] {
            ++reads;
            const int64_t now = micros;
            if (ticking) {
                micros += 100;
            }
            return now;
        };
    }
};

TEST(Snowflake, LaysOutTimeWorkerAndSequence) {
    FakeClock time;
    Snowflake ids(time.clock());
    const int64_t first = ids.id();
    // 1000 ms sit above bit 22, worker 1 adds 1 << 12 = 4096, and the sequence starts at 0.
    EXPECT_EQ(first, (int64_t(1000) << 22) + 4096);
    EXPECT_EQ(ids.id(), first + 1);
    time.micros += 999; // still the same millisecond
    EXPECT_EQ(ids.id(), first + 2);
    time.micros += 1;
    EXPECT_EQ(ids.id(), (int64_t(1001) << 22) + 4096);
}

TEST(Snowflake, The4097thIdInOneMillisecondWaitsForTheNext) {
    FakeClock time;
    Snowflake ids(time.clock());
    int64_t last = 0;
    for (int i = 0; i < 4096; ++i) {
        last = ids.id();
    }
    EXPECT_EQ(last, (int64_t(1000) << 22) + 4096 + 4095);
    // A clock standing still would keep the generator waiting forever. At 100 µs a read, the 11th
    // ticking read is the first in the next millisecond.
    time.ticking = true;
    EXPECT_EQ(ids.id(), (int64_t(1001) << 22) + 4096);
    EXPECT_GT(time.reads, 4097 + 5); // it polled the clock until the millisecond turned
}

TEST(Snowflake, RefusesAClockThatWentBackAndRecoversLater) {
    FakeClock time;
    Snowflake ids(time.clock());
    const int64_t first = ids.id();
    // 5000 µs back is the 5 milliseconds named in the message.
    time.micros -= 5000;
    try {
        ids.id();
        FAIL() << "expected an error";
    } catch (const ArgumentError& e) {
        EXPECT_STREQ(e.what(), "Clock moved backwards. Refusing to generate id for 5 milliseconds");
    }
    time.micros += 5000;
    EXPECT_EQ(ids.id(), first + 1); // the state was kept: same millisecond, next sequence
}

TEST(Snowflake, BuildIdKeepsAGivenId) {
    FakeClock time;
    Snowflake ids(time.clock());
    EXPECT_EQ(ids.buildId(42), 42);
    EXPECT_EQ(ids.buildId(std::nullopt), (int64_t(1000) << 22) + 4096);
}

TEST(Snowflake, GlobalIdsIncrease) {
    const int64_t a = snowflake().id();
    const int64_t b = snowflake().id();
    EXPECT_GT(b, a);
    // Bits 12 to 21 hold the worker number, and 1023 masks those ten bits.
    EXPECT_EQ((a >> 12) & 1023, 1);
}

} // namespace
} // namespace app
