#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <utility>
#include <vector>

// What the plate's pages share to hold controls other than knobs: each is
// owned with the design rectangle it is laid out at.
namespace vesk::ui::pages
{
struct PlacedControl
{
    std::unique_ptr<juce::Component> control;
    juce::Rectangle<int> bounds; // 1x design pixels
};

// Makes a bound control (SlideSelector, SwitchKey, IndexDial: anything built
// from the tree and its Spec with a `layoutBounds`), adds it to the page as a
// hidden child and appends it with its design bounds to `others`.
template <typename Control>
Control& addControl (juce::Component& page, std::vector<PlacedControl>& others,
                     juce::AudioProcessorValueTreeState& tree, typename Control::Spec spec)
{
    auto owned = std::make_unique<Control> (tree, std::move (spec));
    auto& control = *owned;
    page.addChildComponent (control);
    others.push_back ({ std::move (owned), control.layoutBounds });
    return control;
}
} // namespace vesk::ui::pages
