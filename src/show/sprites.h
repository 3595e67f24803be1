// The sprite images of a show: the ship sheet the program carries, and the explosion and crater strips
// filled from the frame files.
#pragma once

#include <filesystem>
#include <string>

#include "combat/canvas.h"
#include "common/image.h"

namespace norvello {

// The ship sheet built into the program (320 x 528; see show/ship_sheet_data.h).
Image BuiltInShipSheet();

// Sizes the sprite images for a show: FileScratch 64 x 64, ExplosionStrip ExpFrameCount x 64 wide and 64
// high, CraterStrip 192 x 48; ShipSheet receives the built-in sheet.
void PrepareSpriteImages(SpriteImages& sprites);

// Where a frame file is read from: the working folder, or else `fallback_dir` (the program's folder).
std::filesystem::path FindFrameFile(const std::string& name, const std::filesystem::path& fallback_dir);

// Loads "KADR1.BMP".."KADR10.BMP" into frames 0..9 of ExplosionStrip and "CRATER1.BMP".."CRATER4.BMP" into
// craters 0..3 of CraterStrip, each through FileScratch, copying its top-left 64 x 64 (48 x 48) pixels; a
// smaller file gives black beyond its edges. The first file that cannot be loaded throws FrameFileError
// (show/show_port.h) naming it; the files before it stay loaded.
void LoadFrameFiles(SpriteImages& sprites, const std::filesystem::path& fallback_dir);

}  // namespace norvello
