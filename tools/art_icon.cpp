// The programs' icon: a ship drawn at each size Windows asks for, in the
// ICO format (32-bit images with an alpha channel and the 1-bit mask older readers use).
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "tools/art.h"

namespace norvello::art {
namespace {

// The ship of the first band, its nose to the top right as frame 5 (45 degrees) lies in the sheet.
constexpr int32_t kIconLevel = 0;
constexpr int32_t kIconFrame = 5;

void Put16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// One image of the icon as it is stored: a BITMAPINFOHEADER of twice the height, the BGRA rows and the
// mask rows, both from the bottom up.
std::string EncodeEntry(const IconPicture& p) {
  std::string out;
  const uint32_t mask_stride = static_cast<uint32_t>(((p.size + 31) / 32) * 4);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(p.size));
  Put32(out, static_cast<uint32_t>(2 * p.size));
  Put16(out, 1);   // planes
  Put16(out, 32);  // bits per pixel
  Put32(out, 0);   // BI_RGB
  Put32(out, static_cast<uint32_t>(p.size * p.size * 4) + mask_stride * static_cast<uint32_t>(p.size));
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  for (int32_t y = p.size - 1; y >= 0; --y)
    for (int32_t x = 0; x < p.size; ++x) Put32(out, p.argb[static_cast<size_t>(y) * p.size + x]);
  for (int32_t y = p.size - 1; y >= 0; --y) {
    std::string row(mask_stride, '\0');
    for (int32_t x = 0; x < p.size; ++x)
      if ((p.argb[static_cast<size_t>(y) * p.size + x] >> 24) == 0)
        row[x / 8] |= static_cast<char>(0x80 >> (x % 8));
    out += row;
  }
  return out;
}

}  // namespace

IconPicture DrawIcon(int32_t size) {
  return DrawShip(kIconLevel, kIconFrame, size);
}

std::string EncodeIco(const std::vector<IconPicture>& pictures) {
  std::string head, body;
  Put16(head, 0);
  Put16(head, 1);  // an icon, not a cursor
  Put16(head, static_cast<uint32_t>(pictures.size()));
  const uint32_t first_offset = 6 + 16 * static_cast<uint32_t>(pictures.size());
  for (const IconPicture& p : pictures) {
    const std::string entry = EncodeEntry(p);
    head.push_back(static_cast<char>(p.size >= 256 ? 0 : p.size));  // 0 stands for 256
    head.push_back(static_cast<char>(p.size >= 256 ? 0 : p.size));
    head.push_back(0);  // no palette
    head.push_back(0);
    Put16(head, 1);
    Put16(head, 32);
    Put32(head, static_cast<uint32_t>(entry.size()));
    Put32(head, first_offset + static_cast<uint32_t>(body.size()));
    body += entry;
  }
  return head + body;
}

}  // namespace norvello::art
