// The encodings a settings file may come in: bytes as they are (ASCII, UTF-8, the ANSI code page), or
// UTF-16 behind its byte-order mark, as Notepad saves "Unicode" text. A UTF-16 file is held as UTF-8 in
// memory and written back as UTF-16 in the same byte order, mark included.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace norvello {

enum class TextEncoding { kBytes, kUtf16LittleEndian, kUtf16BigEndian };

// Text that cannot be read or written in its encoding; the message says why, without a file name.
class TextEncodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DecodedText {
  std::string text;  // UTF-8 for a UTF-16 file, else the bytes as they are
  TextEncoding encoding = TextEncoding::kBytes;
};

// The bytes of a file as text. A UTF-16 byte-order mark (FF FE or FE FF) chooses UTF-16; the mark is not
// part of the text. Raises TextEncodingError for UTF-16 with an odd number of bytes or a surrogate without
// its pair.
DecodedText DecodeText(std::string_view bytes);

// The inverse of DecodeText. Raises TextEncodingError for UTF-16 when the text is no valid UTF-8.
std::string EncodeText(std::string_view text, TextEncoding encoding);

}  // namespace norvello
