// Draws the saturator's control artwork (knob film strips, ember ring frames,
// push buttons and the small-knob collar) as PNG files and writes one C++
// source per group that embeds them, with a name lookup in the form JUCE's
// BinaryData uses ("knob_hero_045_png").
//
//   vorrel_art <png folder> <source folder>
//
// Geometry the editor relies on: a knob cap's radius is 0.3301 of the image
// width about (0.5, 0.48524) of the image; a button's radius is 0.4032258 of
// the width about (0.5, 0.52).

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr float kKnobSpan = 0.3301f;
constexpr float kKnobCentreY = 0.48524f;
constexpr float kButtonSpan = 0.4032258f;
constexpr float kButtonCentreY = 0.52f;
constexpr float kStartAngle = -0.75f * juce::MathConstants<float>::pi; // straight up is 0, clockwise
constexpr float kSweep = 1.5f * juce::MathConstants<float>::pi;

const juce::Colour cream (0xffe8e4da);
const juce::Colour red (0xffff1e2d);

juce::Image blank (int w, int h)
{
    return juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
}

juce::Point<float> polar (juce::Point<float> c, float radius, float angle)
{
    return { c.x + radius * std::sin (angle), c.y - radius * std::cos (angle) };
}

void softShadow (juce::Graphics& g, juce::Point<float> c, float r)
{
    for (int i = 6; i >= 1; --i)
    {
        const float grow = r * (1.0f + 0.035f * (float)i);
        g.setColour (juce::Colours::black.withAlpha (0.07f));
        g.fillEllipse (c.x - grow, c.y - grow + 0.06f * r, 2.0f * grow, 2.0f * grow);
    }
}

// A dark machined knob with a knurled skirt and a cream pointer at `angle`.
juce::Image knobFrame (int size, float angle, bool hero)
{
    auto image = blank (size, size);
    juce::Graphics g (image);
    const juce::Point<float> c (0.5f * (float)size, kKnobCentreY * (float)size);
    const float r = kKnobSpan * (float)size;

    softShadow (g, c, r);

    // Skirt: knurled ring.
    g.setGradientFill (
        juce::ColourGradient (juce::Colour (0xff3a3d42), c.x, c.y - r, juce::Colour (0xff0c0d0f), c.x, c.y + r, false));
    g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    const int ridges = hero ? 48 : 28;
    for (int i = 0; i < ridges; ++i)
    {
        const float a = angle + juce::MathConstants<float>::twoPi * (float)i / (float)ridges;
        const float light = 0.5f + 0.5f * std::cos (a + 0.8f);
        g.setColour (juce::Colours::white.withAlpha (0.05f + 0.12f * light));
        g.drawLine (juce::Line<float> (polar (c, 0.86f * r, a), polar (c, 0.99f * r, a)), hero ? 1.6f : 1.1f);
    }

    // Cap: brushed dome with a soft top-left light.
    const float cap = 0.82f * r;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4e54), c.x - 0.4f * cap, c.y - 0.5f * cap,
                                             juce::Colour (0xff141518), c.x + 0.6f * cap, c.y + 0.8f * cap, true));
    g.fillEllipse (c.x - cap, c.y - cap, 2.0f * cap, 2.0f * cap);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawEllipse (c.x - cap, c.y - cap, 2.0f * cap, 2.0f * cap, 1.2f);
    for (int ring = 1; ring <= 5; ++ring)
    {
        const float rr = cap * (0.18f * (float)ring);
        g.setColour (juce::Colours::white.withAlpha (0.025f));
        g.drawEllipse (c.x - rr, c.y - rr, 2.0f * rr, 2.0f * rr, 0.8f);
    }
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.16f), c.x, c.y - cap,
                                             juce::Colours::transparentWhite, c.x, c.y, false));
    g.fillEllipse (c.x - 0.7f * cap, c.y - 0.95f * cap, 1.4f * cap, 0.9f * cap);

    // Pointer: a cream line with a red tip on the hero knob.
    const float width = hero ? 0.055f * r : 0.075f * r;
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawLine (juce::Line<float> (polar (c, 0.3f * cap, angle), polar (c, 0.96f * cap, angle)), width + 2.0f);
    g.setColour (cream);
    g.drawLine (juce::Line<float> (polar (c, 0.3f * cap, angle), polar (c, 0.94f * cap, angle)), width);
    if (hero)
    {
        g.setColour (red);
        g.drawLine (juce::Line<float> (polar (c, 0.74f * cap, angle), polar (c, 0.94f * cap, angle)), width);
    }
    return image;
}

// The ember ring behind the hero knob at heat level 0..20.
juce::Image coalFrame (int size, int level)
{
    auto image = blank (size, size);
    juce::Graphics g (image);
    const juce::Point<float> c (0.5f * (float)size, kKnobCentreY * (float)size);
    const float r = kKnobSpan * (float)size;
    const float heat = (float)level / 20.0f;

    // The bed: a dark ring of ash.
    g.setColour (juce::Colour (0xff0a0a0b).withAlpha (0.85f));
    g.fillEllipse (c.x - 1.16f * r, c.y - 1.16f * r, 2.32f * r, 2.32f * r);

    juce::Random random (20240611);
    const int embers = 64;
    for (int i = 0; i < embers; ++i)
    {
        const float a = juce::MathConstants<float>::twoPi * ((float)i + random.nextFloat() * 0.6f) / (float)embers;
        const float radius = r * (1.03f + 0.1f * random.nextFloat());
        const float size01 = 0.35f + 0.65f * random.nextFloat();
        const float threshold = random.nextFloat(); // embers catch one after another as heat rises
        const float glow = juce::jlimit (0.0f, 1.0f, (heat * 1.25f - threshold * 0.6f));
        const auto p = polar (c, radius, a);
        const float blob = r * 0.045f * size01 * (1.0f + glow);

        const auto core = juce::Colour (0xff2a1410).interpolatedWith (juce::Colour (0xffffb347), glow);
        const auto halo = juce::Colour (0xffff3a1e).withAlpha (0.55f * glow);
        g.setGradientFill (juce::ColourGradient (halo, p.x, p.y, halo.withAlpha (0.0f), p.x + 3.0f * blob, p.y, true));
        g.fillEllipse (p.x - 3.0f * blob, p.y - 3.0f * blob, 6.0f * blob, 6.0f * blob);
        g.setColour (core);
        g.fillEllipse (p.x - blob, p.y - blob, 2.0f * blob, 2.0f * blob);
    }
    return image;
}

enum class ButtonLook
{
    up,
    down,
    lit
};

juce::Image buttonImage (int size, ButtonLook look)
{
    auto image = blank (size, size);
    juce::Graphics g (image);
    const juce::Point<float> c (0.5f * (float)size, kButtonCentreY * (float)size);
    const float r = kButtonSpan * (float)size;
    const bool down = look == ButtonLook::down;

    softShadow (g, c, r);
    g.setGradientFill (
        juce::ColourGradient (juce::Colour (0xff2c2f34), c.x, c.y - r, juce::Colour (0xff08090a), c.x, c.y + r, false));
    g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);

    const float cap = (down ? 0.74f : 0.78f) * r;
    const float drop = down ? 0.04f * r : 0.0f;
    g.setGradientFill (juce::ColourGradient (juce::Colour (down ? 0xff2a2d31 : 0xff50545a), c.x - 0.3f * cap,
                                             c.y - 0.5f * cap + drop, juce::Colour (down ? 0xff0d0e10 : 0xff1a1c1f),
                                             c.x + 0.4f * cap, c.y + 0.8f * cap, true));
    g.fillEllipse (c.x - cap, c.y - cap + drop, 2.0f * cap, 2.0f * cap);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawEllipse (c.x - cap, c.y - cap + drop, 2.0f * cap, 2.0f * cap, 1.5f);

    if (look == ButtonLook::lit)
    {
        g.setGradientFill (
            juce::ColourGradient (red.withAlpha (0.75f), c.x, c.y, red.withAlpha (0.0f), c.x + 1.0f * r, c.y, true));
        g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    }

    // The lamp: a small round lens in the cap's centre.
    const float lens = 0.2f * r;
    const auto lensColour = look == ButtonLook::lit ? juce::Colour (0xffff5a4a) : juce::Colour (0xff3a1416);
    g.setColour (lensColour);
    g.fillEllipse (c.x - lens, c.y - lens + drop, 2.0f * lens, 2.0f * lens);
    g.setColour (juce::Colours::white.withAlpha (look == ButtonLook::lit ? 0.6f : 0.15f));
    g.fillEllipse (c.x - 0.45f * lens, c.y - 0.7f * lens + drop, 0.7f * lens, 0.45f * lens);
    return image;
}

// The metal collar under a small knob, reaching beyond the knob's skirt.
juce::Image collarImage (int size)
{
    auto image = blank (size, size);
    juce::Graphics g (image);
    const juce::Point<float> c (0.5f * (float)size, kKnobCentreY * (float)size);
    const float r = kKnobSpan * (float)size;
    const float outer = 1.2f * r;

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff34373c), c.x, c.y - outer, juce::Colour (0xff0e0f11),
                                             c.x, c.y + outer, false));
    g.fillEllipse (c.x - outer, c.y - outer, 2.0f * outer, 2.0f * outer);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawEllipse (c.x - outer + 0.5f, c.y - outer + 0.5f, 2.0f * outer - 1.0f, 2.0f * outer - 1.0f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.fillEllipse (c.x - 1.02f * r, c.y - 1.02f * r, 2.04f * r, 2.04f * r);
    return image;
}

struct Resource
{
    juce::String name; // "knob_hero_000_png"
    juce::MemoryBlock png;
};

juce::MemoryBlock encode (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

// h = h * 31 + c over the name, as JUCE's BinaryData lookup hashes it.
juce::uint32 nameHash (const juce::String& name)
{
    juce::uint32 h = 0;
    for (auto p = name.toRawUTF8(); *p != 0; ++p)
        h = 31 * h + (juce::uint32) (unsigned char)*p;
    return h;
}

bool writeGroup (const std::vector<Resource>& resources, const juce::String& group, const juce::File& file)
{
    juce::MemoryOutputStream text;
    text << "// Generated by vorrel_art at build time. Do not edit.\n\n"
         << "#include \"products/vorrel/ui/VorrelArt.h\"\n\n"
         << "#include <cstdint>\n#include <cstring>\n\n"
         << "namespace vorrel::art::detail\n{\n";
    for (size_t i = 0; i < resources.size(); ++i)
    {
        const auto& png = resources[i].png;
        text << "static const unsigned char data" << (int)i << "[] = {";
        const auto* bytes = static_cast<const unsigned char*> (png.getData());
        for (size_t b = 0; b < png.getSize(); ++b)
        {
            if (b % 40 == 0)
                text << "\n";
            text << (int)bytes[b] << ",";
        }
        text << "};\n";
    }
    text << "\nconst char* " << group << " (const char* name, int& size)\n{\n"
         << "    std::uint32_t h = 0;\n"
         << "    for (auto p = name; *p != 0; ++p)\n"
         << "        h = 31 * h + (std::uint32_t)(unsigned char)*p;\n"
         << "    switch (h)\n    {\n";
    for (size_t i = 0; i < resources.size(); ++i)
        text << "    case 0x" << juce::String::toHexString ((juce::int64)nameHash (resources[i].name)) << "u:\n"
             << "        if (std::strcmp (name, \"" << resources[i].name << "\") == 0)\n"
             << "        {\n            size = (int)sizeof (data" << (int)i << ");\n"
             << "            return reinterpret_cast<const char*> (data" << (int)i << ");\n        }\n"
             << "        break;\n";
    text << "    default:\n        break;\n    }\n    size = 0;\n    return nullptr;\n}\n"
         << "} // namespace vorrel::art::detail\n";
    return file.replaceWithData (text.getData(), text.getDataSize());
}

void add (std::vector<Resource>& group, const juce::String& name, const juce::Image& image, const juce::File& folder)
{
    group.push_back ({ name, encode (image) });
    folder.getChildFile (name.upToLastOccurrenceOf ("_png", false, false) + ".png")
        .replaceWithData (group.back().png.getData(), group.back().png.getSize());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: vorrel_art <png folder> <source folder>\n");
        return 2;
    }
    const juce::File pngFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File sourceFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    pngFolder.createDirectory();
    sourceFolder.createDirectory();

    std::vector<Resource> hero, small, rest;
    for (int n = 0; n <= 90; ++n)
        add (hero, juce::String::formatted ("knob_hero_%03d_png", n),
             knobFrame (256, kStartAngle + kSweep * (float)n / 90.0f, true), pngFolder);
    for (int n = 0; n <= 60; ++n)
        add (small, juce::String::formatted ("knob_small_%03d_png", n),
             knobFrame (128, kStartAngle + kSweep * (float)n / 60.0f, false), pngFolder);
    for (int n = 0; n <= 20; ++n)
        add (rest, juce::String::formatted ("coal_%03d_png", n), coalFrame (256, n), pngFolder);
    add (rest, "button_up_png", buttonImage (124, ButtonLook::up), pngFolder);
    add (rest, "button_down_png", buttonImage (124, ButtonLook::down), pngFolder);
    add (rest, "button_lit_png", buttonImage (124, ButtonLook::lit), pngFolder);
    add (rest, "collar_small_png", collarImage (128), pngFolder);

    const bool written = writeGroup (hero, "findHero", sourceFolder.getChildFile ("VorrelArtHero.cpp")) &&
                         writeGroup (small, "findSmall", sourceFolder.getChildFile ("VorrelArtSmall.cpp")) &&
                         writeGroup (rest, "findOther", sourceFolder.getChildFile ("VorrelArtOther.cpp"));
    if (!written)
    {
        std::fprintf (stderr, "vorrel_art: could not write the sources\n");
        return 1;
    }
    return 0;
}
