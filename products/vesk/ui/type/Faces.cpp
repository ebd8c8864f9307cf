/*
 * Loads two typefaces from font bytes and hands out fonts at a requested height, with a fallback
 * at each step. The free functions go through the shared instance, whose slot creates it on demand
 * and is released by the destructor.
 */
#include "products/vesk/ui/type/Faces.h"

#include "products/vesk/ui/art/ArtLocator.h"
#include "shared/ui/GlassFonts.h"

namespace vesk::ui::type
{
namespace
{
juce::MemoryBlock readFaceFile (const juce::File& folder, const char* name)
{
    juce::MemoryBlock bytes;
    // The result is ignored: a file that can't be read leaves the block empty, and the constructor
    // then skips that face.
    folder.getChildFile (name).loadFileAsData (bytes);
    return bytes;
}
} // namespace

SingletonSlot<Faces> Faces::slot;

Faces* Faces::getInstance()
{
    return slot.get ([] { return new Faces (art::readFile (kRegularFaceFile), art::readFile (kLightFaceFile)); });
}

Faces::Faces (juce::MemoryBlock regularBytes, juce::MemoryBlock lightBytes)
    : regularData (std::move (regularBytes)), lightData (std::move (lightBytes))
{
    // Reads from the member, not the moved-from argument, because the typeface keeps using this
    // memory.
    if (regularData.getSize() > 0)
        regularFace = juce::Typeface::createSystemTypefaceFor (regularData.getData(), regularData.getSize());
    if (lightData.getSize() > 0)
        lightFace = juce::Typeface::createSystemTypefaceFor (lightData.getData(), lightData.getSize());
}

Faces::Faces (const juce::File& folder)
    : Faces (readFaceFile (folder, kRegularFaceFile), readFaceFile (folder, kLightFaceFile))
{
}

Faces::~Faces()
{
    // Runs for every Faces, including those built directly from bytes or a folder.
    slot.release (this);
}

juce::Font Faces::regular (float height) const
{
    if (regularFace != nullptr)
        return juce::Font (regularFace).withHeight (height);
    return vantor4::glass::makeFont (height, false);
}

juce::Font Faces::light (float height) const
{
    if (lightFace != nullptr)
        return juce::Font (lightFace).withHeight (height);
    // Falls back in two steps: the regular face first, then the kit's font if that is missing too.
    return regular (height);
}

juce::Font regularFont (float height)
{
    // Null while the instance is still being created, so text drawn at that moment uses the kit's
    // font.
    const auto* faces = Faces::getInstance();
    return faces != nullptr ? faces->regular (height) : vantor4::glass::makeFont (height, false);
}

juce::Font lightFont (float height)
{
    const auto* faces = Faces::getInstance();
    return faces != nullptr ? faces->light (height) : vantor4::glass::makeFont (height, false);
}
} // namespace vesk::ui::type
