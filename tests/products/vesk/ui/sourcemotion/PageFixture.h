#pragma once

#include "products/vesk/ui/frame/PagePlate.h"
#include "products/vesk/ui/obj/WordControls.h"
#include "tests/products/vesk/ui/ControlsFixture.h"
#include "tests/support/FindComponent.h"

#include <gtest/gtest.h>

// A page on the face at a width (1280 or 1920), over the real processor;
// snapshots go to vesk-sourcemotion-snapshots/ in the working folder.
namespace vesk::ui::pages_test
{
struct PageFixture : controls_test::ControlsFixture
{
    // Adds the page to the face at the face's current width.
    void mount (frame::PagePlate& page, int width = 1280)
    {
        face.setSize (width, juce::roundToInt (width * 860.0 / 1280.0));
        face.addAndMakeVisible (page);
        layoutPage (page);
    }

    void layoutPage (frame::PagePlate& page)
    {
        const auto s = (float)face.getWidth() / 1280.0f;
        page.setBounds (layout::toLocal (page.glassBounds (layout::face()), juce::Point<int>(), s));
    }

    // Paints the face (and the page, and any glass given) to a PNG; returns the image.
    juce::Image snapshot (const juce::String& name, juce::Component* glass = nullptr)
    {
        if (glass != nullptr)
        {
            const auto s = (float)face.getWidth() / 1280.0f;
            face.addAndMakeVisible (*glass);
            glass->setBounds (layout::toLocal ({ 64, 144, 528, 528 }, juce::Point<int>(), s));
        }
        auto image = face.createComponentSnapshot (face.getLocalBounds(), true, 1.0f);
        const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("vesk-sourcemotion-snapshots");
        folder.createDirectory();
        const auto file = folder.getChildFile (name + "-" + juce::String (face.getWidth()) + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
        return image;
    }

    // A click on a word of a row of tabs.
    static void selectTab (obj::WordTabs& tabs, int i)
    {
        tabs.mouseDown (controls_test::press (tabs, tabs.cell (i).getCentre()));
    }

    template <typename T> T* byId (juce::Component& root, const juce::String& id)
    {
        return talvane::test::findComponent<T> (root, [&] (const T& c) { return c.getName() == id; });
    }

    // Runs a knob's value text and parser from its record.
    static juce::String shown (const obj::KnobA& knob, float v) { return knob.getSpec().format (v).joined(); }
    static std::optional<float> typed (const obj::KnobA& knob, const juce::String& text)
    {
        return knob.getSpec().parse (text);
    }
};
} // namespace vesk::ui::pages_test
