/*
 * Drives a TimerQueue with times passed in by hand, so nothing sleeps. Set takes a window, an id,
 * a period and the present time; TakeDue returns what is due and arms it again.
 */
#include "platform/TimerQueue.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

std::vector<std::uintptr_t> Ids(const std::vector<TimerQueue::Due>& due) {
    std::vector<std::uintptr_t> ids;
    for (const auto& d : due) ids.push_back(d.id);
    return ids;
}

TEST(TimerQueue, RepeatsUntilKilledAndSettingAgainReplaces) {
    TimerQueue q;
    q.Set(1, 6, 20, 0);
    q.Set(1, 7, 500, 0);
    EXPECT_EQ(q.MsUntilNext(0), 20);
    EXPECT_TRUE(q.TakeDue(19).empty());
    EXPECT_EQ(Ids(q.TakeDue(20)), std::vector<std::uintptr_t>{6});
    EXPECT_EQ(Ids(q.TakeDue(40)), std::vector<std::uintptr_t>{6});
    q.Set(1, 6, 100, 40);  // same window and id: the old timer is gone
    EXPECT_TRUE(q.TakeDue(60).empty());
    // The new period counts from the time of setting, so 40 + 100 is 140.
    EXPECT_EQ(Ids(q.TakeDue(140)), std::vector<std::uintptr_t>{6});
    q.Kill(1, 6);
    EXPECT_FALSE(q.IsSet(1, 6));
    // Due at exactly 500, which already counts.
    EXPECT_EQ(Ids(q.TakeDue(500)), std::vector<std::uintptr_t>{7});
}

TEST(TimerQueue, ALateTimerFiresOnceAndOldestFirst) {
    TimerQueue q;
    q.Set(1, 6, 20, 0);
    q.Set(2, 6, 10, 0);  // same id on another window is another timer
    EXPECT_EQ(Ids(q.TakeDue(1000)), (std::vector<std::uintptr_t>{6, 6}));
    EXPECT_TRUE(q.TakeDue(1005).empty()) << "missed periods are not made up";
    // The 10 ms timer that fired late at 1000 is next due at 1010.
    EXPECT_EQ(q.MsUntilNext(1005), 5);
    q.KillAll(2);
    EXPECT_FALSE(q.IsSet(2, 6));
    EXPECT_TRUE(q.IsSet(1, 6));
    q.KillAll(1);
    // With no timer left there is no waiting time at all, not a zero.
    EXPECT_FALSE(q.MsUntilNext(0).has_value());
}

}  // namespace
}  // namespace platform
