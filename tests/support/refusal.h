// The reason of a refused operation, for tests of what the code refuses and says why.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace norvello::testing {

// Refusal<Error>(action): the message of the Error that action throws; fails the test when it throws none.
template <typename Error, typename Action>
std::string Refusal(Action&& action) {
  try {
    action();
  } catch (const Error& e) {
    return e.what();
  }
  ADD_FAILURE() << "went through, where a refusal was expected";
  return {};
}

}  // namespace norvello::testing
