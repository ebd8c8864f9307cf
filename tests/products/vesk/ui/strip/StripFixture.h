/*
 * Builds the strip's parts over one processor, places them on the test face and offers helpers to
 * add and clear modulation routes. The bed and the octave cheek work on the same keyboard object,
 * and the controls are handed the sill, macro row and Out cheek they install into. Nothing here
 * follows a resize: a test that changes the face's size must call layOut() again.
 */
#pragma once

#include "products/vesk/ui/editor/PerformanceControls.h"
#include "products/vesk/ui/frame/KeyBed.h"
#include "products/vesk/ui/frame/MacroRow.h"
#include "products/vesk/ui/frame/OctaveCheek.h"
#include "products/vesk/ui/frame/OutCheek.h"
#include "products/vesk/ui/frame/Sill.h"
#include "tests/products/vesk/ui/ControlsFixture.h"
#include "tests/support/RepaintCounter.h"

#include <memory>
#include <set>

// The strip's parts placed on a chassis face as the frame places them, over
// the real processor; the editor's controls installed on request.
namespace vesk::ui::strip_test
{
struct Strip
{
    explicit Strip (VeskAudioProcessor& p)
        : keyboard (p.keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard), sill (p), macroRow (p),
          keyBed (keyboard), octaveCheek (keyboard), outCheek (p), controls (p, sill, macroRow, outCheek)
    {
    }

    void addTo (juce::Component& face)
    {
        // The face does not own these parts. The keyboard is absent from the list because the key
        // bed receives it.
        for (juce::Component* c :
             std::initializer_list<juce::Component*>{ &sill, &macroRow, &keyBed, &octaveCheek, &outCheek })
            face.addAndMakeVisible (c);
        layOut (face);
    }

    void layOut (juce::Component& face)
    {
        // Width alone sets the scale: a face 1120 wide gives 0.875, whatever its height.
        const float s = (float)face.getWidth() / 1280.0f;
        const auto& f = layout::face();
        const auto at = [s] (juce::Rectangle<int> r) { return layout::toLocal (r, juce::Point<int>(), s); };
        sill.setBounds (at (f.sill));
        macroRow.setBounds (at (f.macroRow));
        keyBed.setBounds (at ({ 136, 720, 1008, 140 }));
        octaveCheek.setBounds (at (f.octaveCheek));
        outCheek.setBounds (at (f.outCheek));
    }

    // Declaration order matters: the keyboard comes before the bed and cheek built on it, and the
    // controls come last because they take three of the parts above.
    VeskKeyboard keyboard;
    frame::Sill sill;
    frame::MacroRow macroRow;
    frame::KeyBed keyBed;
    frame::OctaveCheek octaveCheek;
    frame::OutCheek outCheek;
    editor::PerformanceControls controls;
};

struct StripFixture : controls_test::ControlsFixture
{
    Strip strip{ *processor };

    StripFixture() { strip.addTo (face); }

    // Adds a modulation route to the state as the sound would carry it.
    void addRoute (int slot, const juce::String& src, const juce::String& dst, bool mute = false)
    {
        auto routes = tree().state.getOrCreateChildWithName ("MODROUTES", nullptr);
        juce::ValueTree route ("ROUTE");
        route.setProperty ("slot", slot, nullptr).setProperty ("src", src, nullptr).setProperty ("dst", dst, nullptr);
        route.setProperty ("mute", mute, nullptr);
        routes.appendChild (route, nullptr);
    }

    void clearRoutes()
    {
        // Only looks the child up, so clearing a state without routes does not create an empty
        // list.
        auto routes = tree().state.getChildWithName ("MODROUTES");
        if (routes.isValid())
            routes.removeAllChildren (nullptr);
    }
};
} // namespace vesk::ui::strip_test
