#pragma once

#include <string>
#include <string_view>

namespace tocsmith {

// The engine's 8-bit code page: Windows-1252, made lossless. The five bytes
// that Windows-1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for
// the C1 controls with the same numbers, so every byte decodes to a character
// and encodes back to itself. Texts inside the engine are UTF-8.

// True when every byte of `text` is below 0x80 (ASCII is the same in the code
// page and in UTF-8).
bool IsAscii(std::string_view text) noexcept;

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or
// values beyond U+10FFFF).
bool IsValidUtf8(std::string_view text) noexcept;

// Appends the UTF-8 form of the code-page bytes `bytes` to `utf8`.
void AppendCodePageAsUtf8(std::string_view bytes, std::string& utf8);

// Appends the code-page form of the UTF-8 text `utf8` to `bytes`. A character
// that the code page lacks, and every byte of malformed UTF-8, becomes '?'.
void AppendUtf8AsCodePage(std::string_view utf8, std::string& bytes);

// Decodes the UTF-8 character at `pos` and moves `pos` past it; malformed
// input gives U+FFFD and moves past one byte. `pos` must be inside `utf8`.
char32_t NextCodePoint(std::string_view utf8, size_t& pos) noexcept;

// Appends the UTF-8 form of `codePoint` (U+FFFD for surrogates and values
// beyond U+10FFFF).
void AppendUtf8(std::string& utf8, char32_t codePoint);

}  // namespace tocsmith
