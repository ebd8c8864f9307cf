// The synthesizer's artwork folder: the writer that draws the images on every
// core, the contract files and the version file.

#include "tools/hwart/VeskArt.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace talvane::hwart::vesk
{
ArtFolder::ArtFolder (juce::File destination) : folder (std::move (destination)) {}

// Only queues the work; nothing is drawn until write(). The pixel size is rounded to whole numbers
// while the exact scale is kept, so 25.5 units at 3.6 become 92 px.
void ArtFolder::addJob (const juce::String& file, float width, float height, float scale, bool opaque, Draw draw)
{
    jobs.push_back (
        { file, juce::roundToInt (width * scale), juce::roundToInt (height * scale), scale, opaque, std::move (draw) });
}

void ArtFolder::image (const juce::String& name, float width, float height, Draw draw, bool large)
{
    recordSize (name, width, height);
    // `draw` is copied here, not moved, because a large image queues a second job with it. The two
    // jobs may then run at the same time on different threads.
    addJob (name + "_x2.png", width, height, 2.0f, false, draw);
    if (large)
        addJob (name + "_x36.png", width, height, 3.6f, false, draw);
}

void ArtFolder::lightMap (const juce::String& name, float width, float height, Draw draw)
{
    recordSize (name, width, height);
    addJob (name + "_x2.png", width, height, 2.0f, true, std::move (draw));
}

void ArtFolder::plainImage (const juce::String& fileName, int pixels, Draw draw)
{
    // Scale 1 means the callback draws in real pixels. No size is recorded, so these files get no
    // contract entry from here.
    jobs.push_back ({ fileName, pixels, pixels, 1.0f, false, std::move (draw) });
}

void ArtFolder::recordSize (const juce::String& name, float width, float height)
{
    // Sizes from the contracts spare the plug-in decoding a master to learn one.
    contract (name, name.startsWith ("knob_")).setProperty ("size_1x", juce::Array<juce::var>{ width, height });
}

// Finds the entry or creates it, so repeated calls for one name add properties to the same object.
// The map owns that object and the reference is only borrowed.
juce::DynamicObject& ArtFolder::contract (const juce::String& name, bool knobs)
{
    auto& map = knobs ? *knobAssets : *assets;
    if (!map.hasProperty (name))
        map.setProperty (name, new juce::DynamicObject());
    return *map.getProperty (name).getDynamicObject();
}

bool ArtFolder::write() const
{
    if (!folder.createDirectory())
        return false;

    // Each job draws into its own image and encodes its own PNG.
    std::atomic<size_t> next{ 0 };
    std::atomic<bool> failed{ false };
    const auto worker = [&]
    {
        // The atomic counter hands each index to exactly one thread, and a worker stops once it
        // draws an index past the end. More threads than jobs is therefore harmless.
        for (size_t i = next++; i < jobs.size(); i = next++)
        {
            const auto& job = jobs[i];
            juce::Image image (job.opaque ? juce::Image::RGB : juce::Image::ARGB, job.width, job.height, true,
                               juce::SoftwareImageType());
            {
                juce::Graphics g (image);
                if (job.opaque)
                    g.fillAll (juce::Colours::black);
                // The transform lets one callback serve every scale in unscaled units. It is set
                // after the black fill, which covers the whole image anyway.
                g.addTransform (juce::AffineTransform::scale (job.scale));
                job.draw (g);
            }
            juce::MemoryOutputStream png;
            const auto file = folder.getChildFile (job.file);
            // The file is replaced only if encoding succeeded. A failure is noted but does not
            // stop the other jobs.
            if (!juce::PNGImageFormat().writeImageToStream (image, png) ||
                !file.replaceWithData (png.getData(), png.getDataSize()))
                failed = true;
        }
    };
    std::vector<std::thread> threads;
    // hardware_concurrency may return 0 when the count is unknown, and without a worker no image
    // would be drawn.
    const unsigned count = juce::jmax (1u, std::thread::hardware_concurrency());
    for (unsigned t = 0; t < count; ++t)
        threads.emplace_back (worker);
    // The workers use local variables by reference, so all must end before `failed` is read or the
    // function returns.
    for (auto& thread : threads)
        thread.join();

    const auto writeJson = [this] (const char* name, const juce::DynamicObject::Ptr& map)
    {
        auto root = new juce::DynamicObject();
        root->setProperty ("assets", juce::var (map.get()));
        return folder.getChildFile (name).replaceWithText (juce::JSON::toString (juce::var (root)) + "\n");
    };
    // The chain stops at the first failure, so the version file is written last and only once
    // every image and both contracts are in place.
    return !failed && writeJson ("contracts.json", assets) && writeJson ("contracts_knobs.json", knobAssets) &&
           folder.getChildFile ("vesk-art-version.txt").replaceWithText (juce::String (kArtVersionText) + "\n");
}

juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    // Angle 0 is straight up and grows clockwise; pi / 2 gives the point to the right of the
    // centre.
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

juce::Path arcBand (juce::Point<float> centre, float inner, float outer, float from, float to)
{
    juce::Path band;
    band.addCentredArc (centre.x, centre.y, outer, outer, 0.0f, from, to, true);
    // The inner arc runs backwards and continues the same sub-path, so closing it yields one ring
    // segment.
    band.addCentredArc (centre.x, centre.y, inner, inner, 0.0f, to, from, false);
    band.closeSubPath();
    return band;
}

void softDisc (juce::Graphics& g, juce::Point<float> centre, float radius, float spread, juce::Colour colour)
{
    // A shadow or glow: a disc whose edge fades over `spread`.
    juce::ColourGradient fade (colour, centre, colour.withAlpha (0.0f), centre.translated (radius + spread, 0.0f),
                               true);
    // Keeps the colour solid up to `radius`: with radius 30 and spread 10 the fade starts at 0.75.
    // The two must add up to more than zero.
    fade.addColour (juce::jlimit (0.0, 1.0, (double)(radius / (radius + spread))), colour);
    g.setGradientFill (fade);
    g.fillEllipse (centre.x - radius - spread, centre.y - radius - spread, 2.0f * (radius + spread),
                   2.0f * (radius + spread));
}

bool drawVesk (const juce::File& folder)
{
    // The add calls only fill the job list. Callbacks run inside write(), so whatever they capture
    // has to outlive the function that queued them.
    ArtFolder art (folder);
    addFaceArt (art);
    addKnobArt (art);
    addKeyArt (art);
    addControlArt (art);
    return art.write();
}
} // namespace talvane::hwart::vesk
