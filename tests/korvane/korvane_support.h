// Helpers of Korvane's tests: BMP files made from bytes and a working-folder guard.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/bmp_bytes.h"
#include "common/scratch.h"

namespace norvello::testing {

// Makes `dir` the working folder for the guard's lifetime.
class WorkingDir {
 public:
  explicit WorkingDir(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~WorkingDir() { std::filesystem::current_path(old_); }
  WorkingDir(const WorkingDir&) = delete;
  WorkingDir& operator=(const WorkingDir&) = delete;

 private:
  std::filesystem::path old_;
};

}  // namespace norvello::testing
