#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talvane::presets::detail
{
// Decodes one strict UTF-8 sequence at `pos`. On success advances `pos` past
// it and sets `codePoint`; on failure leaves `pos` unchanged. Over-long forms,
// surrogates and values above U+10FFFF are refused.
bool decodeUtf8 (std::string_view text, std::size_t& pos, char32_t& codePoint) noexcept;

bool isValidUtf8 (std::string_view text) noexcept;

// Appends the UTF-8 form of a code point that is not a surrogate and at most U+10FFFF.
void appendUtf8 (std::string& out, char32_t codePoint);
} // namespace talvane::presets::detail
