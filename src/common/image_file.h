// Reading and writing pictures: BMP and PNG through stb_image.
#pragma once

#include <filesystem>
#include <stdexcept>

#include "common/image.h"

namespace norvello {

// A picture file that cannot be read or written; the message names the file.
class ImageFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A BMP file: 1-, 4- and 8-bit palette, 16-, 24- and 32-bit, bottom-up or top-down. Anything else, a
// missing file and a file shorter than its header promises raise ImageFileError.
Image LoadBmpFile(const std::filesystem::path& file);

// A BMP or a PNG file, told apart by its content.
Image LoadImageFile(const std::filesystem::path& file);

// Writes PNG or BMP (24-bit), chosen by the extension (".png", ".bmp", any letter case).
void SaveImageFile(const std::filesystem::path& file, const Image& image);

// True when SaveImageFile can write a file of that name.
bool IsSavableImageName(const std::filesystem::path& file);

}  // namespace norvello
