/*
 * Holds the fixed user-facing sentences as compile-time C strings, so a message is worded in one
 * place and paired with a status code where the failure is raised. Some are fragments to which the
 * caller adds text.
 */
#pragma once

namespace talvane::presets::messages
{
// Sentences the preset service shows the user, by status code.

// invalidName
inline constexpr const char* notValidText = "That name is not valid text.";
// Given for an empty name and for one made of blanks only.
inline constexpr const char* needsName = "A preset needs a name.";
inline constexpr const char* controlCharacters = "Preset names cannot contain control characters.";
// The 64 repeats kMaxNameCodePoints, so both must change together; it counts code points, not
// bytes.
inline constexpr const char* nameTooLong = "Preset names can be up to 64 characters.";
inline constexpr const char* onlyDots = "Please use letters or numbers in the name.";
// serializePreset gives this instead of trimming silently.
inline constexpr const char* mustBeTrimmed = "The name must be trimmed before saving.";
inline constexpr const char* notAFileName = "That name cannot be used as a file name.";

// noFolder
inline constexpr const char* noFolder = "Could not find a place to keep presets.";

// writeFailed
inline constexpr const char* writeFailed = "Could not write the preset. Check the presets folder and free space.";
inline constexpr const char* renameFailed = "Could not rename the preset.";
inline constexpr const char* deleteFailed = "Could not delete the preset.";

// readFailed, missing, notInStore
inline constexpr const char* readFailed = "Could not read the preset.";
inline constexpr const char* missing = "The preset file is missing.";
inline constexpr const char* notInStore = "That is not one of this plugin's presets.";

// tooLarge
inline constexpr const char* fileTooLarge = "That file is too large to be a preset.";
inline constexpr const char* presetTooLarge = "The preset is too large to save.";
// Covers both limits: more than 4096 parameters or more than 16 extras.
inline constexpr const char* tooManySettings = "Too many settings to save.";
// Used for a bad key and for a value over its limit alike.
inline constexpr const char* extraNotSaved = "An extra could not be saved: "; // followed by the key

// damaged
inline constexpr const char* damaged = "The preset file is damaged.";
// Given when the first line lacks the prefix or a version of at least 1.
inline constexpr const char* notAPreset = "This is not a Talvane preset.";
inline constexpr const char* badProductCode = "Bad product code.";
// Raised for an invalid ID as well as for infinity or NaN.
inline constexpr const char* paramNotSaved = "A parameter could not be saved: "; // followed by the ID

// wrongProduct, newerVersion
inline constexpr const char* wrongProduct = "This preset belongs to a different plugin.";
inline constexpr const char* newerVersion = "This preset was saved by a newer version of the plugin.";

// nameTaken: the name between straight double quotes
inline constexpr const char* nameTakenStart = "A preset called \"";
inline constexpr const char* nameTakenEnd = "\" already exists.";

// notOnMessageThread
inline constexpr const char* notOnMessageThread = "Presets must be loaded from the plugin window.";
} // namespace talvane::presets::messages
