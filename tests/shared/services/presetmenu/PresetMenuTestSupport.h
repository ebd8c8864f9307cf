#pragma once

#include "shared/services/presetmenu/UserPresetMenu.h"
#include "shared/services/presets/PresetTextFormat.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ParameterOnlyProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>
#include <deque>
#include <memory>

// Alert windows are desktop windows even before they show, so tests that
// open dialogs need a display (Xvfb in CI).
#define TALVANE_SKIP_WITHOUT_DISPLAY()                                                                                 \
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())                                           \
    GTEST_SKIP() << "dialogs need a display"

namespace talvane::test
{
// A processor with a few kinds of parameter, a bypass and an excluded one.
class PresetTestProcessor : public talvane::test::ParameterOnlyProcessor
{
public:
    PresetTestProcessor()
    {
        addParameter (mix = new juce::AudioParameterFloat ("mix", "Mix", 0.0f, 100.0f, 50.0f));
        addParameter (decay = new juce::AudioParameterFloat (
                          "decay", "Decay", juce::NormalisableRange<float> (0.1f, 20.0f, 0.0f, 0.4f), 2.0f));
        addParameter (mode = new juce::AudioParameterChoice ("mode", "Mode", juce::StringArray{ "A", "B", "C" }, 1));
        addParameter (excluded = new juce::AudioParameterFloat ("killDry", "Kill dry", 0.0f, 1.0f, 0.0f));
        addParameter (longId = new juce::AudioParameterFloat (juce::String::repeatedString ("x", 129), "Long", 0.0f,
                                                              1.0f, 0.25f));
        addParameter (bypass = new juce::AudioParameterBool ("bypass", "Bypass", false));
    }

    juce::AudioProcessorParameter* getBypassParameter() const override { return bypass; }


    // Held as the base class, whose value calls are public.
    juce::RangedAudioParameter* mix = nullptr;
    juce::RangedAudioParameter* decay = nullptr;
    juce::RangedAudioParameter* mode = nullptr;
    juce::RangedAudioParameter* excluded = nullptr;
    juce::RangedAudioParameter* longId = nullptr;
    juce::RangedAudioParameter* bypass = nullptr;
};

// One dialog the menu opened, answered by the test.
struct PendingDialog
{
    std::unique_ptr<juce::AlertWindow> window;
    std::function<void (int)> onResult;

    juce::String title() const { return window->getName(); }
    // The alert keeps its message only in its accessible description: "<title>. <message>".
    juce::String message() const { return window->getDescription().substring (title().length() + 2); }
    juce::TextEditor* nameField() const { return window->getTextEditor ("name"); }

    juce::StringArray buttons() const
    {
        juce::StringArray names;
        for (auto* child : window->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                names.add (button->getButtonText());
        return names;
    }

    void answer (int result)
    {
        if (onResult)
            onResult (result);
    }
};

// A menu over the test processor whose presets live in a temporary folder and
// whose dialogs queue up for the test to answer.
struct MenuRig
{
    explicit MenuRig (bool withFolder = true)
    {
        menu = std::make_unique<presets::UserPresetMenu> (makeAdapter (withFolder), &owner);
        menu->dialogLauncher = [this] (juce::AlertWindow* w, std::function<void (int)> onResult) {
            dialogs.push_back ({ std::unique_ptr<juce::AlertWindow> (w), std::move (onResult) });
        };
        menu->onPresetsChanged = [this] { ++changes; };
        menu->onPresetLoaded = [this] (const juce::String& name) { loaded.add (name); };
    }

    presets::Adapter makeAdapter (bool withFolder)
    {
        presets::Adapter a;
        a.processor = &processor;
        a.productCode = "Tst1";
        a.productName = "Test Product";
        a.excludedIds = { "killDry" };
        a.keepCurrentValue = [this] (const std::string& id) { return keepMix && id == "mix"; };
        a.beforeLoad = [this] { hooks.add ("before"); };
        a.afterLoad = [this] { hooks.add ("after"); };
        a.shownPreset = &cell;
        if (withFolder)
            a.extraFolders = { folder.get().getFullPathName().toStdString() };
        return a;
    }

    PendingDialog takeDialog()
    {
        if (dialogs.empty())
            return {};
        auto d = std::move (dialogs.front());
        dialogs.pop_front();
        return d;
    }

    juce::File presetFile (const juce::String& stem) const { return folder.get().getChildFile (stem + ".tqpreset"); }

    juce::Array<juce::File> files() const { return folder.get().findChildFiles (juce::File::findFiles, false, "*"); }

    // Writes a preset file directly, as another instance would have saved it.
    void writePreset (const std::string& name, std::vector<presets::ParamValue> params,
                      const juce::String& stem = {}) const
    {
        presets::Preset p;
        p.product = "Tst1";
        p.name = name;
        p.params = std::move (params);
        std::string text;
        const auto s = presets::serializePreset (p, text);
        jassert (s.isOk());
        presetFile (stem.isEmpty() ? juce::String::fromUTF8 (name.c_str()) : stem)
            .replaceWithData (text.data(), text.size());
    }

    TempFolder folder;
    PresetTestProcessor processor;
    presets::SharedName cell;
    juce::Component owner;
    std::unique_ptr<presets::UserPresetMenu> menu;
    std::deque<PendingDialog> dialogs;
    juce::StringArray hooks, loaded;
    int changes = 0;
    bool keepMix = false;
};

inline juce::uint32 bitsOf (float v)
{
    juce::uint32 b;
    std::memcpy (&b, &v, sizeof b);
    return b;
}
} // namespace talvane::test
