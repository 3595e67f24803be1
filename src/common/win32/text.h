// Windows only: text between the system's UTF-16 and our UTF-8, and the system's words for an error code.
// Paths never pass through a narrow string of the ANSI code page, so that any user name works.
#pragma once

#include <string>
#include <string_view>

namespace norvello {

std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

// The system's message for a Win32 error code (GetLastError), in UTF-8 without the closing period and line
// end; "error N" when the system has no text for it.
std::string SystemErrorText(unsigned long code);

}  // namespace norvello
