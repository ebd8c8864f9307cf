#pragma once

#include "products/vesk/ui/SingletonSlot.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

// The face's two typefaces, a regular and a light cut of one family, loaded
// once from the artwork folder. Text falls back to the kit's font when a face
// file is missing. Message thread only.
namespace vesk::ui::type
{
inline constexpr const char* kRegularFaceFile = "type_archivo_regular.ttf";
inline constexpr const char* kLightFaceFile = "type_archivo_light.ttf";

class Faces : public juce::DeletedAtShutdown
{
public:
    // The process's faces from the artwork folder; created on first call. A
    // call made while it is being created gets null.
    static Faces* getInstance();

    // Faces made from font file bytes (empty bytes leave that face out).
    Faces (juce::MemoryBlock regularBytes, juce::MemoryBlock lightBytes);
    // Faces from the two face files of any artwork folder.
    explicit Faces (const juce::File& folder);
    ~Faces() override;

    // The regular face at a height in logical pixels, else the kit's regular font.
    juce::Font regular (float height) const;
    // The light face, else regular (height).
    juce::Font light (float height) const;

    juce::Typeface::Ptr regularTypeface() const { return regularFace; }
    juce::Typeface::Ptr lightTypeface() const { return lightFace; }

private:
    // The typefaces are made from this memory and keep pointing into it.
    juce::MemoryBlock regularData, lightData;
    juce::Typeface::Ptr regularFace, lightFace;

    static SingletonSlot<Faces> slot;

    JUCE_DECLARE_NON_COPYABLE (Faces)
};

// Faces::getInstance()->regular (height), or the kit's font without faces.
juce::Font regularFont (float height);
juce::Font lightFont (float height);
} // namespace vesk::ui::type
