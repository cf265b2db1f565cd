// The desk's queue: first in, first out, with the parts of a drag put before
// everything queued, whether or not anything was taken off the front first.
#include <gtest/gtest.h>

#include <vector>

#include "host/desk/fifo.h"

namespace {

using host::desk::Fifo;

std::vector<int> drained(Fifo<int>& q) {
    std::vector<int> out;
    while (!q.empty()) out.push_back(q.pop_front());
    return out;
}

TEST(DeskQueue, TakesItemsInTheOrderGivenWithFrontPushesFirst) {
    Fifo<int> q;
    q.push_front(2);  // nothing yet taken off the front
    q.push_front(1);
    q.push_back(3);
    EXPECT_EQ(q.size(), 3u);
    EXPECT_EQ(q.pop_front(), 1);
    q.push_front(0);  // into the room the taken item left
    q.push_back(4);
    EXPECT_EQ(drained(q), (std::vector<int>{0, 2, 3, 4}));
    // Emptied, it starts again from its first room.
    q.push_back(5);
    q.push_back(6);
    EXPECT_EQ(q.front(), 5);
    EXPECT_EQ(drained(q), (std::vector<int>{5, 6}));
    q.push_back(7);
    q.clear();
    EXPECT_TRUE(q.empty());
}

}  // namespace
