/*
 * Turns the JSON text of contract files into Contract values keyed by image name. mergeContracts
 * parses the text, finds the object that holds the images and passes each entry to parseContract.
 * There the order of the reads is the rule of precedence: a later member overwrites what an
 * earlier one set, and some fallbacks apply only if nothing before them did. The small helpers
 * check kind and length before any array is indexed.
 */
#include "products/vesk/ui/art/ArtContracts.h"

namespace vesk::ui::art
{
namespace
{
// False for anything that is not an object, so nested lookups need no check of their own.
bool hasMember (const juce::var& object, const char* name)
{
    auto* dynamic = object.getDynamicObject();
    return dynamic != nullptr && dynamic->hasProperty (name);
}

// An array member of at least `count` entries, else null.
const juce::Array<juce::var>* arrayMember (const juce::var& object, const char* name, int count)
{
    if (!hasMember (object, name))
        return nullptr;
    // The pointer refers to data held by `object` and must not outlive it.
    const auto* array = object[name].getArray();
    return array != nullptr && array->size() >= count ? array : nullptr;
}

juce::Rectangle<float> rectangleOf (const juce::Array<juce::var>& values)
{
    return { (float)values[0], (float)values[1], (float)values[2], (float)values[3] };
}
} // namespace

bool isContractFile (const juce::String& fileName)
{
    return fileName.startsWith ("contracts") && fileName.endsWithIgnoreCase (".json");
}

Contract parseContract (const juce::var& object)
{
    Contract c;

    // The size has three sources, the last valid one winning. A "px" of [200, 100] is at double
    // size and gives 100 x 50; a frame1xPx of 64 then makes it 64 x 64, and size_1x overrides
    // both.
    if (hasMember (object, "masters"))
        if (const auto* px = arrayMember (object["masters"]["x2"], "px", 2))
        {
            c.size1x = { (float)(*px)[0] / 2.0f, (float)(*px)[1] / 2.0f };
            c.hasSize = true;
        }

    const float frame = hasMember (object, "frame1xPx") ? (float)object["frame1xPx"] : 0.0f;
    if (frame > 0.0f)
    {
        c.size1x = { frame, frame };
        c.hasSize = true;
    }

    if (const auto* size = arrayMember (object, "size_1x", 2))
    {
        c.size1x = { (float)(*size)[0], (float)(*size)[1] };
        c.hasSize = true;
    }

    // "anchor" is read second and so wins when both are present.
    for (const auto* name : { "baseCentreFrac", "anchor" })
        if (const auto* pivot = arrayMember (object, name, 2))
            c.pivot = { (float)(*pivot)[0], (float)(*pivot)[1] };

    const float skirt = hasMember (object, "skirtRadiusFrac") ? (float)object["skirtRadiusFrac"] : 0.0f;
    // Radius to diameter: 0.4 gives 0.8.
    if (skirt > 0.0f)
        c.contentFrac = 2.0f * skirt;

    // Replaces the skirt's value: a knob of 48 in a frame of 64 gives 0.75.
    const float knob = hasMember (object, "knobPx") ? (float)object["knobPx"] : 0.0f;
    if (knob > 0.0f && frame > 0.0f)
        c.contentFrac = knob / frame;

    if (hasMember (object, "content_frac"))
        c.contentFrac = (float)object["content_frac"];

    if (hasMember (object, "frames"))
        c.frames = (int)object["frames"];

    if (hasMember (object, "margin1xPx"))
        c.margin = (float)object["margin1xPx"];

    // With several present, the last valid one in this list is kept.
    for (const auto* name : { "cutRect1xPx", "rockerRect1xPx", "thumbRect1xPx" })
        if (const auto* cut = arrayMember (object, name, 4))
        {
            c.cutRect = rectangleOf (*cut);
            c.hasCut = true;
        }

    // Depends on the margin and the rectangles above having been read already; either of them
    // rules the slit out.
    if (!c.hasCut && c.margin <= 0.0f)
        if (const auto* slit = arrayMember (object, "slitRect1xPx", 4))
        {
            c.cutRect = rectangleOf (*slit);
            c.hasCut = true;
        }

    const float outer = hasMember (object, "outerDiameter1xPx") ? (float)object["outerDiameter1xPx"] : 0.0f;
    if (!c.hasCut && c.hasSize && outer > 0.0f)
    {
        // A square centred in the image, which is why a size is required: 100 x 80 with a diameter
        // of 60 gives (20, 10, 60, 60).
        c.cutRect = { c.size1x.width / 2.0f - outer / 2.0f, c.size1x.height / 2.0f - outer / 2.0f, outer, outer };
        c.hasCut = true;
    }
    return c;
}

void mergeContracts (const juce::String& jsonText, std::map<juce::String, Contract>& contracts)
{
    const auto root = juce::JSON::parse (jsonText);
    if (root.getDynamicObject() == nullptr)
        return;
    const auto assets =
        hasMember (root, "assets") && root["assets"].getDynamicObject() != nullptr ? root["assets"] : root;
    for (const auto& member : assets.getDynamicObject()->getProperties())
    {
        const auto name = member.name.toString();
        // Skips names with a leading underscore and members that are not objects, so plain values
        // may sit beside the images.
        if (member.value.getDynamicObject() != nullptr && !name.startsWith ("_"))
            contracts[name] = parseContract (member.value);
    }
}
} // namespace vesk::ui::art
