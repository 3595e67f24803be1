// The atomic file tests' fixture: a file in a private folder; shared by the tests of every system.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "scratch.h"

namespace norvello::testing {

class AtomicFileTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return dir_.path() / "file"; }
  ScratchDir dir_;
};

}  // namespace norvello::testing
