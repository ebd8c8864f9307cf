#pragma once

#include "shared/services/presets/Preset.h"
#include "shared/services/presets/Status.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The ".tqpreset" text format: pure functions, no file or shared state.
namespace talvane::presets
{
// Checks a preset name; on success `trimmed` holds it without surrounding
// blanks, on failure `trimmed` is empty and the code is invalidName.
Status validateName (const std::string& name, std::string& trimmed);

// Writes the whole file into `text`; on failure `text` stays empty.
Status serializePreset (const Preset& preset, std::string& text);

// Reads the version, product and name lines from `pos`, advancing past each.
Status parseHeader (std::string_view data, std::size_t& pos, std::string& product, std::string& name);

// Reads a whole file that must belong to `product`; on failure `out` is empty.
Status parsePreset (std::string_view data, std::string_view product, Preset& out);

// FNV-1a 64 from the format's own offset basis.
std::uint64_t presetChecksum (std::string_view bytes) noexcept;

namespace detail
{
// The lowest `digits` hexadecimal digits of the value, lowercase, most significant first.
void appendHex (std::string& out, std::uint64_t value, int digits);

// 1 to 16 lowercase hexadecimal digits; anything else fails.
bool parseLowerHex (std::string_view digits, std::uint64_t& value) noexcept;

bool isValidProductCode (std::string_view code) noexcept;
bool isValidParamId (std::string_view id) noexcept;
bool isValidExtraKey (std::string_view key) noexcept;

void escapeValue (std::string_view value, std::string& out);

// Undoes escapeValue exactly; false for any other escape or a result
// longer than the extra value limit.
bool unescapeValue (std::string_view escaped, std::string& out);
} // namespace detail
} // namespace talvane::presets
