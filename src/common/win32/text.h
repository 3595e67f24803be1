// Windows only: text between the system's UTF-16 and our UTF-8, and the system's words for an error code.
// Paths never pass through a narrow string of the ANSI code page, so that any user name works.
#pragma once

#include <string>
#include <string_view>

namespace norvello {

// UTF-8 as UTF-16; a byte that belongs to no UTF-8 character becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view text);
// A message for the user, ours or the system's: UTF-8 as above, but text that is not UTF-8 at all (the C
// library's and some system messages come in the ANSI code page) is read in the ANSI code page instead.
std::wstring WideFromMessage(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

// The system's message for a Win32 error code (GetLastError), in UTF-8 without the closing period and line
// end; "error N" when the system has no text for it.
std::string SystemErrorText(unsigned long code);

}  // namespace norvello
