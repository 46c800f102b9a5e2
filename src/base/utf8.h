#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sorlen::base {

// Length of the valid UTF-8 sequence at the start of text and its code point, or 0 when
// the text is empty or its first byte does not begin one (overlong forms, surrogates and
// values beyond U+10FFFF are not valid).
std::size_t DecodeUtf8(std::string_view text, std::uint32_t& code);

// Number of code points in text; every byte that begins no valid sequence counts as one.
std::size_t CountCodePoints(std::string_view text);

// The text without white space at either end, white space as Unicode defines it (blanks,
// tabs, line breaks, no-break and ideographic spaces, ...). Invalid bytes are kept.
std::string_view TrimUnicodeSpace(std::string_view text);

}  // namespace sorlen::base
