// Draws the Gendle Compressor's "r2" skin: 46 PNG layers (knob faces and
// dials of three sizes, each at density 1 and 2) and the look description
// r2.json with the geometry the skin store reads.
//
//   gendle_skin <output folder> <resources.cpp> <resources.h>
//
// The resources source is a table of the JUCE binary-data kind (namespace
// GendleSkinData): every file under its resource name (the file name without
// "@", "." written "_") with its bytes, byte count and original file name.
//
// Every layer is drawn on the frame grid of its asset, scaled by the density:
// pointers and the knob light point to twelve o'clock, dial rings and ticks
// cover 144 degrees either side of twelve o'clock and leave the bottom open.

#include "tools/artwork/EmbeddedBytes.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstdio>

namespace
{
struct Asset
{
    const char* name;
    float frame;
    float px;
    const char* centreX;
    const char* centreY;
    const char* capX; // null: not given (the centre)
    const char* capY;
    float skirtR; // 0: not given
};

// The values the store reads, written out exactly as the look carries them.
const Asset kAssets[] = {
    { "knob_hero", 132.0f, 88.0f, "66.0", "66.00006294250488", "66.0", "58.72323274612427", 44.0f },
    { "knob_secondary", 96.0f, 64.0f, "48.0", "48.000060081481934", "48.0", "42.70782279968262", 32.0f },
    { "knob_small", 57.0f, 38.0f, "28.499999999999996", "28.500061154365536", "28.499999999999996",
      "25.357793569564816", 19.0f },
    { "dial_hero", 132.0f, 88.0f, "66.0", "66.00006294250488", nullptr, nullptr, 0.0f },
    { "dial_secondary", 96.0f, 64.0f, "48.0", "48.000060081481934", nullptr, nullptr, 0.0f },
};

constexpr float kTiltDegrees = -16.0f;
constexpr float kTravelDegrees = 144.0f;

float number (const char* text)
{
    return juce::String (text).getFloatValue();
}

// A point at `radius` along `degrees` from twelve o'clock, clockwise.
juce::Point<float> polar (juce::Point<float> centre, float radius, float degrees)
{
    const float a = juce::degreesToRadians (degrees);
    return { centre.x + radius * std::sin (a), centre.y - radius * std::cos (a) };
}

void drawKnobLayer (juce::Graphics& g, const Asset& asset, const juce::String& layer)
{
    const juce::Point<float> centre (number (asset.centreX), number (asset.centreY));
    const juce::Point<float> cap (number (asset.capX), number (asset.capY));
    const float skirt = asset.skirtR;
    const float capR = skirt * 0.74f;

    if (layer == "body")
    {
        // Skirt with knurled edge, then the raised cap seen from slightly above.
        g.setColour (juce::Colour (0xff08090b));
        g.fillEllipse (
            juce::Rectangle<float> (skirt * 2.0f + 4.0f, skirt * 2.0f + 4.0f).withCentre (centre.translated (0, 2)));
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3f47), centre.x, centre.y - skirt,
                                                 juce::Colour (0xff121418), centre.x, centre.y + skirt, false));
        g.fillEllipse (juce::Rectangle<float> (skirt * 2.0f, skirt * 2.0f).withCentre (centre));
        g.setColour (juce::Colour (0x40000000));
        for (int i = 0; i < 60; ++i)
            g.drawLine (juce::Line<float> (polar (centre, skirt * 0.86f, i * 6.0f), polar (centre, skirt, i * 6.0f)),
                        0.7f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a505a), cap.x, cap.y - capR,
                                                 juce::Colour (0xff1b1e23), cap.x, cap.y + capR, false));
        g.fillEllipse (juce::Rectangle<float> (capR * 2.0f, capR * 2.0f * 0.96f).withCentre (cap));
        g.setColour (juce::Colour (0x30ffffff));
        g.drawEllipse (juce::Rectangle<float> (capR * 2.0f, capR * 2.0f * 0.96f).withCentre (cap).reduced (0.5f), 0.8f);
        return;
    }

    if (layer == "env")
    {
        // A soft reflection across the top of the cap.
        juce::ColourGradient sheen (juce::Colour (0x90ffffff), cap.x - capR * 0.3f, cap.y - capR * 0.8f,
                                    juce::Colour (0x00ffffff), cap.x - capR * 0.3f, cap.y + capR * 0.2f, false);
        g.setGradientFill (sheen);
        g.fillEllipse (juce::Rectangle<float> (capR * 1.5f, capR * 0.9f)
                           .withCentre (cap.translated (-capR * 0.15f, -capR * 0.45f)));
        return;
    }

    // Pointer layers: a bar from near the cap centre to its rim at twelve o'clock.
    const float width = std::max (1.5f, skirt * 0.09f);
    const juce::Rectangle<float> bar (cap.x - width * 0.5f, cap.y - capR * 0.92f, width, capR * 0.62f);
    if (layer == "ptr_dark")
    {
        g.setColour (juce::Colour (0xff0b0c0f));
        g.fillRoundedRectangle (bar, width * 0.5f);
    }
    else if (layer == "ptr_idle")
    {
        g.setColour (juce::Colour (0xffd9d3c6));
        g.fillRoundedRectangle (bar, width * 0.5f);
    }
    else if (layer == "light")
    {
        // A glowing bar: the store tints it additively in the accent.
        for (int i = 3; i >= 0; --i)
        {
            g.setColour (juce::Colours::white.withAlpha (i == 0 ? 1.0f : 0.18f));
            g.fillRoundedRectangle (bar.expanded ((float)i * width * 0.35f), width * 0.5f + (float)i);
        }
    }
}

void drawDialLayer (juce::Graphics& g, const Asset& asset, const juce::String& layer)
{
    const juce::Point<float> centre (number (asset.centreX), number (asset.centreY));
    const float ring = asset.frame * 0.5f - asset.frame * 0.07f;
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, ring, ring, 0.0f, juce::degreesToRadians (-kTravelDegrees),
                       juce::degreesToRadians (kTravelDegrees), true);
    const float thickness = asset.frame * 0.03f;

    if (layer == "shade")
    {
        g.setColour (juce::Colour (0xc0000000));
        g.strokePath (
            arc, juce::PathStrokeType (thickness * 2.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    else if (layer == "hi")
    {
        g.setColour (juce::Colour (0x40e4dfd3));
        for (int i = 0; i <= 24; ++i)
        {
            const float degrees = -kTravelDegrees + (float)i * 2.0f * kTravelDegrees / 24.0f;
            const float inner = ring + thickness * (i % 6 == 0 ? 1.6f : 1.9f);
            g.drawLine (
                juce::Line<float> (polar (centre, inner, degrees), polar (centre, ring + thickness * 3.0f, degrees)),
                i % 6 == 0 ? 1.0f : 0.6f);
        }
        g.setColour (juce::Colour (0x26ffffff));
        g.strokePath (arc, juce::PathStrokeType (0.6f));
    }
    else if (layer == "base")
    {
        g.setColour (juce::Colour (0xffa8a29a));
        g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    }
    else if (layer == "light")
    {
        for (int i = 3; i >= 0; --i)
        {
            g.setColour (juce::Colours::white.withAlpha (i == 0 ? 0.95f : 0.14f));
            g.strokePath (arc, juce::PathStrokeType (thickness * (1.0f + (float)i * 0.9f), juce::PathStrokeType::curved,
                                                     juce::PathStrokeType::butt));
        }
    }
}

bool writeLayer (const juce::File& folder, const Asset& asset, const juce::String& layer, int density)
{
    const int size = juce::roundToInt (asset.frame * (float)density);
    juce::Image image (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale ((float)density));
        if (juce::String (asset.name).startsWith ("knob"))
            drawKnobLayer (g, asset, layer);
        else
            drawDialLayer (g, asset, layer);
    }

    const auto file =
        folder.getChildFile (juce::String ("r2_") + asset.name + "_" + layer + "@" + juce::String (density) + "x.png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

juce::String lookJson()
{
    juce::String text;
    text << "{\n  \"look\": \"r2\",\n  \"renderScale\": 2,\n  \"travel\": 288,\n  \"marks\": 25,\n  \"assets\": {\n";
    for (size_t i = 0; i < std::size (kAssets); ++i)
    {
        const auto& a = kAssets[i];
        const juce::String frame (a.frame, 1);
        text << "    \"" << a.name << "\": {\n"
             << "      \"frame\": [" << frame << ", " << frame << "],\n"
             << "      \"px\": " << juce::String (a.px, 1) << ",\n"
             << "      \"centre\": [" << a.centreX << ", " << a.centreY << "],\n";
        if (a.capX != nullptr)
            text << "      \"capCentre\": [" << a.capX << ", " << a.capY << "],\n"
                 << "      \"skirtR\": " << juce::String (a.skirtR, 1) << ",\n"
                 << "      \"capR\": " << juce::String (a.skirtR * 0.74f, 2) << ",\n"
                 << "      \"pointer\": \"ptr_idle\",\n      \"light\": \"light\",\n      \"env\": \"env\",\n"
                 << "      \"knurl\": 60,\n      \"rb\": 0.5,\n";
        text << "      \"tilt\": " << juce::String (kTiltDegrees, 1) << "\n    }"
             << (i + 1 < std::size (kAssets) ? "," : "") << "\n";
    }
    text << "  }\n}\n";
    return text;
}
} // namespace

juce::String resourceName (const juce::String& fileName)
{
    return fileName.removeCharacters ("@").replaceCharacter ('.', '_');
}

bool writeResources (const juce::Array<juce::File>& files, const juce::File& source, const juce::File& header)
{
    juce::String h;
    h << "// Generated by gendle_skin at build time. Do not edit.\n\n#pragma once\n\n"
      << "namespace GendleSkinData\n{\n"
      << "extern const char* namedResourceList[];\nextern const char* originalFilenames[];\n"
      << "const int namedResourceListSize = " << files.size() << ";\n"
      << "const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes);\n"
      << "const char* getNamedResourceOriginalFilename (const char* resourceNameUTF8);\n"
      << "} // namespace GendleSkinData\n";

    juce::String c;
    c << "// Generated by gendle_skin at build time. Do not edit.\n\n#include \"GendleSkinData.h\"\n\n#include "
         "<cstring>\n\n"
      << "namespace GendleSkinData\n{\n";
    for (int i = 0; i < files.size(); ++i)
    {
        if (!files[i].existsAsFile())
            return false;
        const juce::String label = "talvane_gendle_skin_" + juce::String (i);
        c << talvane::tools::incbinDeclaration (label, files[i]) << "const unsigned char* const data" << i << " = "
          << label << ";\nconst int size" << i << " = " << (int)files[i].getSize() << ";\n";
    }
    c << "\nconst char* namedResourceList[] = {\n";
    for (const auto& file : files)
        c << "    \"" << resourceName (file.getFileName()) << "\",\n";
    c << "};\n\nconst char* originalFilenames[] = {\n";
    for (const auto& file : files)
        c << "    \"" << file.getFileName() << "\",\n";
    c << "};\n\nconst char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes)\n{\n";
    for (int i = 0; i < files.size(); ++i)
        c << "    if (std::strcmp (resourceNameUTF8, namedResourceList[" << i << "]) == 0)\n    {\n"
          << "        dataSizeInBytes = size" << i << ";\n        return reinterpret_cast<const char*> (data" << i
          << ");\n    }\n";
    c << "    dataSizeInBytes = 0;\n    return nullptr;\n}\n\n"
      << "const char* getNamedResourceOriginalFilename (const char* resourceNameUTF8)\n{\n"
      << "    for (int i = 0; i < namedResourceListSize; ++i)\n"
      << "        if (std::strcmp (resourceNameUTF8, namedResourceList[i]) == 0)\n            return "
         "originalFilenames[i];\n"
      << "    return nullptr;\n}\n} // namespace GendleSkinData\n";

    return header.replaceWithText (h) && source.replaceWithText (c);
}

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf (stderr, "usage: gendle_skin <output folder> <resources.cpp> <resources.h>\n");
        return 2;
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const juce::File folder (cwd.getChildFile (argv[1]));
    folder.createDirectory();
    juce::Array<juce::File> files;

    for (const auto& asset : kAssets)
    {
        const bool knob = juce::String (asset.name).startsWith ("knob");
        const juce::StringArray layers = knob ? juce::StringArray ({ "body", "env", "light", "ptr_dark", "ptr_idle" })
                                              : juce::StringArray ({ "base", "hi", "light", "shade" });
        for (const auto& layer : layers)
            for (int density : { 1, 2 })
            {
                if (!writeLayer (folder, asset, layer, density))
                    return 1;
                files.add (folder.getChildFile (juce::String ("r2_") + asset.name + "_" + layer + "@" +
                                                juce::String (density) + "x.png"));
            }
    }

    const auto json = folder.getChildFile ("r2.json");
    if (!json.replaceWithText (lookJson()))
        return 1;
    files.insert (0, json);
    return writeResources (files, cwd.getChildFile (argv[2]), cwd.getChildFile (argv[3])) ? 0 : 1;
}
