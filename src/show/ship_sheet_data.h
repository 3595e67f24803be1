// The ship sheet that Korvane carries, drawn by the asset generator (tools/) at build time.
#pragma once

#include <cstdint>

namespace norvello {

inline constexpr int32_t kShipSheetWidth = 320;
inline constexpr int32_t kShipSheetHeight = 528;

// Row by row from the top, each pixel 0x00BBGGRR; 0 (pure black) is transparent.
extern const uint32_t kShipSheetPixels[kShipSheetWidth * kShipSheetHeight];

}  // namespace norvello
