/*
 * Checks the bounded queue that passes delivery tasks to their takers: first in, first out, with a
 * refusal when it is full or closed. Pop waits while the queue is open and empty, and gives no
 * value once it is closed and drained. Tests with a waiting taker run Pop on a second thread and
 * read its result through a future.
 */
#include "application/service/delivery_queue.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

namespace sorlen::application::service {
namespace {

DeliveryTask Task(const std::string& key) {
  domain::ElectronicReceipt receipt;
  receipt.AccessKey = key;
  return {std::make_shared<const domain::ElectronicReceipt>(receipt), base::Context::Background()};
}

TEST(DeliveryQueueTest, FullQueueRefusesTheNewTaskAndKeepsTheQueuedOnesInOrder) {
  DeliveryQueue queue(2);
  EXPECT_EQ(queue.TryPush(Task("a")), DeliveryQueue::Offer::kQueued);
  EXPECT_EQ(queue.TryPush(Task("b")), DeliveryQueue::Offer::kQueued);
  EXPECT_EQ(queue.TryPush(Task("c")), DeliveryQueue::Offer::kFull);

  EXPECT_EQ(queue.Pop()->receipt->AccessKey, "a");
  EXPECT_EQ(queue.TryPush(Task("d")), DeliveryQueue::Offer::kQueued);  // room again
  EXPECT_EQ(queue.Pop()->receipt->AccessKey, "b");
  EXPECT_EQ(queue.Pop()->receipt->AccessKey, "d");
}

TEST(DeliveryQueueTest, ClosedQueueRefusesTasksButHandsOutTheQueuedOnesThenEnds) {
  DeliveryQueue queue(5);
  ASSERT_EQ(queue.TryPush(Task("a")), DeliveryQueue::Offer::kQueued);
  queue.Close();
  EXPECT_EQ(queue.TryPush(Task("b")), DeliveryQueue::Offer::kClosed);
  EXPECT_EQ(queue.Pop()->receipt->AccessKey, "a");
  EXPECT_FALSE(queue.Pop().has_value());
  EXPECT_FALSE(queue.Pop().has_value());
}

TEST(DeliveryQueueTest, CloseWakesATakerWaitingOnAnEmptyQueue) {
  DeliveryQueue queue(5);
  // Close may run before or after the other thread enters Pop, and both orders must end without a
  // value. A lost wake-up would leave get() blocked.
  auto taken = std::async(std::launch::async, [&] { return queue.Pop(); });
  queue.Close();
  EXPECT_FALSE(taken.get().has_value());
}

TEST(DeliveryQueueTest, ATaskPushedLaterReachesAWaitingTaker) {
  DeliveryQueue queue(5);
  auto taken = std::async(std::launch::async, [&] { return queue.Pop(); });
  ASSERT_EQ(queue.TryPush(Task("late")), DeliveryQueue::Offer::kQueued);
  EXPECT_EQ(taken.get()->receipt->AccessKey, "late");
}

}  // namespace
}  // namespace sorlen::application::service
