/*
 * Posts messages from a second thread and checks that they come out in order and that the wake
 * descriptor is readable while they wait.
 */
#include "platform/PostQueue.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <thread>

namespace platform {
namespace {

// A timeout of 0 asks for the present state without blocking.
bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) == 1;
}

TEST(PostQueue, KeepsPostingOrderAcrossThreadsAndWakesThePoller) {
    PostQueue q;
    EXPECT_FALSE(Readable(q.WakeFd()));
    std::thread worker([&] {
        for (UINT i = 0; i < 100; ++i) q.Post({7, 0x400 + i, i, LPARAM(i)});
    });
    worker.join();
    EXPECT_TRUE(Readable(q.WakeFd()));
    std::vector<PostedMessage> taken = q.TakeAll();
    ASSERT_EQ(taken.size(), 100u);
    for (UINT i = 0; i < 100; ++i) EXPECT_EQ(taken[i].message, 0x400 + i);
    // Taking the messages must also quiet the descriptor, or a polling loop would spin.
    EXPECT_FALSE(Readable(q.WakeFd()));
    EXPECT_TRUE(q.TakeAll().empty());
}

}  // namespace
}  // namespace platform
