// Waiting in a test for what another process or thread makes true: always within a bound, so that a fault
// fails the test with what it waited for instead of hanging it until the test runner kills it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace norvello::testing {

// Polls `condition` until it holds or `timeout` is up. The result fails an ASSERT_TRUE/EXPECT_TRUE with
// `what` and the time waited. The bound is for a machine under load, not a speed goal: a test that must not
// hang needs one, and a generous one costs nothing when the condition comes on time.
template <typename Condition>
::testing::AssertionResult WaitUntil(Condition&& condition, std::chrono::milliseconds timeout,
                                     const std::string& what,
                                     std::chrono::milliseconds poll = std::chrono::milliseconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return ::testing::AssertionSuccess();
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(poll);
  }
  // Asked once more: the time may have been spent away from this thread just as the condition came true.
  if (condition()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "gave up waiting for " << what << " after " << timeout.count() << " ms";
}

}  // namespace norvello::testing
