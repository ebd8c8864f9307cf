#pragma once

#include <string>

namespace daskel::analysis
{
// Whether a user preset's "profile" extra may be parsed: 11 to 16384 bytes,
// "<PROFILE " first and "/>" last, printable ASCII without "!", "&" or "?",
// with "<" and ">" only at the two ends.
bool isValidProfileText (const std::string& text);
} // namespace daskel::analysis
