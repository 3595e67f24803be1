// The picture loaders on any bytes, huge declared sizes included: a picture within the limits, or an
// ImageFileError that names the file; never a crash, a hang or gigabytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/image_file.h"

namespace {

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

void Load(const uint8_t* data, size_t size, const norvello::ImageLimits& limits) {
  try {
    const norvello::Image image = norvello::DecodeImageBytes("fuzz.png", data, size, limits);
    Require(image.Width() > 0 && image.Height() > 0, "a picture without pixels");
    Require(image.Width() <= limits.max_side && image.Height() <= limits.max_side, "a side beyond the limit");
    Require(int64_t{image.Width()} * image.Height() <= limits.max_pixels, "more pixels than the limit");
  } catch (const norvello::ImageFileError& e) {
    const std::string message = e.what();
    Require(message.find("\"fuzz.png\"") != std::string::npos, "a message that does not name the file");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Load(data, size, norvello::kFrameFileLimits);
  Load(data, size, norvello::kPictureLimits);
  return 0;
}
