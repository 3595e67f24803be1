// The hex codec on any bytes: encoding and decoding give back what went in, and bad text raises its error
// instead of reading or writing out of bounds.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/hex.h"

namespace {

// Each input is used twice: first as raw bytes, encoded by two functions that must agree and
// decoded by two more, then as text handed straight to the decoders. A broken rule ends in abort,
// which the catch blocks cannot swallow.
void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

// Takes G to Z too, so for a text such as "GG" either an error or an exact round trip passes.
bool IsDigitOrCapital(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string hex = norvello::StrToHex(bytes);
  Require(hex.size() == 2 * size, "not two digits a byte");
  Require(norvello::HexToStr(hex) == bytes, "StrToHex does not decode back");
  Require(norvello::MemToHex(data, static_cast<int32_t>(size)) == hex, "MemToHex differs from StrToHex");
  // The extra last byte is a guard that must stay 0xA5; it also gives data() a real address at
  // size 0.
  std::vector<uint8_t> block(size + 1, 0xA5);
  norvello::HexToMem(hex, block.data(), static_cast<int32_t>(size));
  Require(std::string(block.begin(), block.end() - 1) == bytes && block.back() == 0xA5, "HexToMem");

  // The bytes as text.
  const bool decodable = std::all_of(bytes.begin(), bytes.end(), IsDigitOrCapital);
  try {
    const std::string decoded = norvello::HexToStr(bytes);
    if (!decodable) Require(decoded == bytes, "text that is no hex changed");
    // An odd last character is left out: "12A" compares 3 / 2 * 2 = 2 characters, "12".
    if (decodable) Require(norvello::StrToHex(decoded) == bytes.substr(0, bytes.size() / 2 * 2), "round trip");
  } catch (const std::runtime_error&) {
    Require(decodable, "text that is no hex raised");
  }
  std::vector<uint8_t> out(size / 2 + 1, 0x5A);
  try {
    norvello::HexToMem(bytes, out.data(), static_cast<int32_t>(size / 2));
  } catch (const std::runtime_error&) {
  }
  Require(out.back() == 0x5A, "HexToMem wrote past its block");
  // Five characters make two bytes, so asking for three must raise.
  try {
    norvello::HexToMem(bytes, out.data(), static_cast<int32_t>(size / 2 + 1));
    Require(false, "a wrong size went through");
  } catch (const std::runtime_error&) {
  }
  return 0;
}
