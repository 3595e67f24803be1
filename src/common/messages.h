// The texts of the utility units' errors, kept together so that they can be found, changed and
// translated in one place (the program's resource strings).
#pragma once

namespace norvello::messages {

inline constexpr char kFailedToMakeHex[] = "Failed to make HEX from %d";
inline constexpr char kFailedToExtractHex[] = "Failed to extract HEX from %s. Extracted: %d";
inline constexpr char kWrongMemorySize[] = "Wrong memory size: %d does not equals %d";
inline constexpr char kFailedToFindFolderPath[] = "Failed to find folder path";
inline constexpr char kAssertionFailure[] = "Assertion failure";

}  // namespace norvello::messages
